// The three deaths of the human zako: by shots, flung by a blast, and slammed against
// a wall or the screen. Each ends in End once its last motion has played.
#include "game/enemy/ZakoHuman.h"

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"

const float g_ZakoBase_Bomb_Grav = 98.0f;

namespace {

constexpr int kDeathBank = 210;
constexpr int kDeathSound = 76537;  // five sounds from here
constexpr float kBombTimeOut = 150.0f;
constexpr float kWallTimeOut = 120.0f;
// The drop of a wall death that hit a floor, a ceiling or the screen starts late.
constexpr float kWallDropStart = 12.0f;
constexpr float kWallBounce = -0.12f;

int IntBits() { return int(ZellRandomStep(&_zell_random_seed_int)); }

// Blast types 0 to 7 (5 draws a variant), then the variants 0 to 3.
constexpr SHumanFlightRow kBomb[12] = {
    {115, 116, 1.0f / 101.0f, 2.161f}, {117, 118, 1.0f / 51.0f, 0.508f},  {119, 120, 1.0f / 90.0f, 1.265f},
    {121, 122, 1.0f / 116.0f, 1.124f}, {123, 124, 1.0f / 81.0f, 1.629f},  {0, 0, 0.0f, 0.0f},
    {111, 112, 1.0f / 95.0f, 0.89f},   {113, 114, 1.0f / 110.0f, 0.795f}, {103, 104, 1.0f / 107.0f, 1.214f},
    {105, 106, 1.0f / 55.0f, 1.78f},   {107, 108, 1.0f / 108.0f, 1.247f}, {109, 110, 1.0f / 48.0f, 2.055f},
};

constexpr SHumanFlightRow kWall[12] = {
    {185, 186, 1.0f / 120.0f, 4.85f}, {187, 188, 1.0f / 100.0f, 9.227f}, {187, 188, 1.0f / 100.0f, 9.227f},
    {189, 190, 1.0f / 99.0f, 7.626f}, {191, 192, 1.0f / 47.0f, 1.03f},   {0, 0, 0.0f, 0.0f},
    {189, 190, 1.0f / 99.0f, 7.626f}, {189, 190, 1.0f / 99.0f, 7.626f},  {183, 184, 1.0f / 95.0f, 7.41f},
    {185, 186, 1.0f / 120.0f, 4.85f}, {189, 190, 1.0f / 99.0f, 7.626f},  {185, 186, 1.0f / 120.0f, 4.85f},
};

// Blast types outside 0-4, 6 and 7 (5 and anything unknown) pick a variant.
bool DrawsVariant(int blastType) { return blastType < 0 || blastType > 7 || blastType == 5; }

const SHumanFlightRow& Row(const SHumanFlightRow* table, int blastType, int variant)
{
    return DrawsVariant(blastType) ? table[8 + (variant & 3)] : table[blastType];
}

} // namespace

const SHumanFlightRow& ZakoHuman_BombRow(int blastType, int variant) { return Row(kBomb, blastType, variant); }
const SHumanFlightRow& ZakoHuman_WallRow(int blastType, int variant) { return Row(kWall, blastType, variant); }
const SHumanFlightRow& ZakoHuman_StyleBombRow(const SHumanDeathStyle& style, int blastType, int variant)
{
    return Row(style.m_pBombRows, blastType, variant);
}

// A body flung this close to the camera hits the screen; the thud of a landing.
const SHumanDeathStyle& CZakoHuman::DeathStyle() const
{
    static const SHumanDeathStyle human = {kDeathBank, kBomb, 8.0f, 0.24f, 3.0f};
    return human;
}

// ---- 13 DEAD ----

void CZakoHuman::Dead_Init()
{
    m_RepelPriority = 0;
    const int row = GetNodeName(m_LastHitPart);
    int motion;
    switch (row) {
    case 1:
        motion = 137;
        m_bReaction = 0;
        break;
    case 2:
        motion = 141;
        m_bReaction = 0;
        break;
    case 5: motion = (IntBits() & 1) ? 138 : 139; break;
    case 6: motion = (IntBits() & 1) ? 140 : 139; break;
    default: {
        static constexpr int kAny[10] = {125, 126, 127, 130, 131, 132, 133, 135, 134, 136};
        const int k = ZellRandomI(10);
        motion = kAny[k];
        if (k == 2)
            m_bDeathPose = 1;  // the corpse reacts to one more shot
        if (k == 5)
            m_bReaction = 0;
        break;
    }
    }
    ChangeMotion(motion, 0, 0.0f, 1.0f, kDeathBank);
    ZakoHumanNeighbours()->Shake(row == 0 ? 1.0f : 0.5f, 5.0f, 2);
    InitBlendParam();
    StepFlag(3) = 0;
    SetDeadEffect();
    ReleaseCatch();
    m_LynchSlot = -1;
    m_bPushDownAttack = 0;
    m_bStop = 0;
}

void CZakoHuman::Dead_Exec()
{
    // The thud once the body has come down.
    if (StepFlag(3) == 0 && m_HeightOffset < DeathStyle().m_ThudHeight) {
        StepFlag(3) = 1;
        m_bDeadFade = 1;
        ZakoHumanNeighbours()->SePlay(kDeathSound + ZellRandomI(5));
        ZakoHumanNeighbours()->Shake(DeathStyle().m_ThudShake, 8.0f, 2);
    }
    if (m_bEnded) {
        SetMode(ENEMYMODE_End);
        m_bDeathPose = 0;
    }
}

// ---- 14 DEAD_BOMB ----

void CZakoHuman::DeadBomb_Init()
{
    m_bFloorSnap = 0;
    SetFlightTime(0.0f);
    StepFlag(2) = 0;
    if (DrawsVariant(m_BombType))
        m_BlastVariant = IntBits() & 3;
    const SHumanDeathStyle& style = DeathStyle();
    const SHumanFlightRow& row = ZakoHuman_StyleBombRow(style, m_BombType, m_BlastVariant);
    ChangeMotion(row.m_Flight, 0, 0.0f, 1.0f, style.m_BombBank);
    SetLandHeight(row.m_LandingHeight);
    m_Main.m_nLoopCount = 1;
    m_RepelPriority = 0;
    InitBlendParam();
    StepFlag(3) = 0;
    ReleaseCatch();
    m_LynchSlot = -1;
    m_bPushDownAttack = 0;
    m_bStop = 0;
}

// The flight under gravity; the drop of this step, or 0 when gravity waits.
float CZakoHuman::FlightStep(bool dropsNow)
{
    const float step = FrameRateMgr_GetDiffByVcntf();
    const float t0 = FlightTime(), t1 = t0 + step;
    SetFlightTime(t1);
    SetLandFloor(GetFloorHeight(0));
    KfVectorNNGL p;
    GetPos(p);
    p += m_BombVec * step;
    const float drop = dropsNow ? (t1 * t1 - t0 * t0) * g_ZakoBase_Bomb_Grav / 3600.0f : 0.0f;
    p.y -= drop;
    p.w = 1.0f;
    SetPosQuick(p);
    return drop;
}

// On the floor: the landing motion from its start fraction, the thud and the fade.
bool CZakoHuman::LandIfDown(const SHumanFlightRow& row, int bank)
{
    KfVectorNNGL p;
    GetPos(p);
    if (p.y > LandFloor() + LandHeight())
        return false;
    p.y = LandFloor();
    SetBasePosQuick(p);
    StepFlag(2) = 1;
    m_bDeadFade = 1;
    ZakoHumanNeighbours()->SePlay(kDeathSound + ZellRandomI(5));
    ZakoHumanNeighbours()->Shake(DeathStyle().m_ThudShake, 8.0f, 2);
    ChangeMotion(row.m_Landing, 0, row.m_LandingStart, 1.0f, bank);
    m_Main.m_nLoopCount = 1;
    m_bFloorSnap = 1;
    return true;
}

void CZakoHuman::DeadBomb_Exec()
{
    if (StepFlag(2) == 1) {
        if (m_bEnded)
            SetMode(ENEMYMODE_End);
        return;
    }
    if (m_StateTimer >= kBombTimeOut)
        SetMode(ENEMYMODE_End);
    const float drop = FlightStep(true);
    const float rise = m_BombVec.y * FrameRateMgr_GetDiffByVcntf();
    // A wall that is steep enough, or one met still rising, or the screen itself.
    const bool wall = m_WallCheck[1] && (m_WallVec.y < 0.25f || rise > drop);
    const SHumanDeathStyle& style = DeathStyle();
    if (wall || GetDistance() < style.m_ScreenDistance) {
        KfVectorNNGL p;
        GetPos(p);
        p.y -= rise;
        SetPos(p, 1);
        SetMode(ENEMYMODE_Dead_wall);
        ZakoHumanNeighbours()->SePlay(kDeathSound + ZellRandomI(5));
        return;
    }
    LandIfDown(ZakoHuman_StyleBombRow(style, m_BombType, m_BlastVariant), style.m_BombBank);
}

// ---- 15 DEAD_WALL ----

void CZakoHuman::DeadWall_Init()
{
    m_bFloorSnap = 0;
    StepFlag(2) = 0;
    if (m_WallVec.y > -0.25f && m_WallVec.y < 0.25f) {
        // Off a wall it bounces back at 12 % of its speed, keeping its vertical way.
        m_BombVec = m_BombVec * kWallBounce;
        m_BombVec.y = -m_BombVec.y;
        SetFlightTime(0.0f);
    } else {
        SetFlightTime(kWallDropStart);
        m_BombVec.Set(0.0f, 0.0f, 0.0f);
    }
    if (DrawsVariant(m_BombType))
        m_BlastVariant = IntBits() & 3;
    if (m_BombType == 7)
        m_Rot.y = (m_Rot.y + 32768) & 0xFFFF;
    const SHumanFlightRow& row = ZakoHuman_WallRow(m_BombType, m_BlastVariant);
    ChangeMotion(row.m_Flight, 0, 0.0f, 1.0f, kDeathBank);
    SetLandHeight(row.m_LandingHeight);
    m_Main.m_nLoopCount = 1;
    m_RepelPriority = 0;
}

void CZakoHuman::DeadWall_Exec()
{
    if (StepFlag(2) == 1) {
        if (m_bEnded)
            SetMode(ENEMYMODE_End);
        return;
    }
    if (m_StateTimer >= kWallTimeOut)
        SetMode(ENEMYMODE_End);
    FlightStep(FlightTime() >= 0.0f);
    LandIfDown(ZakoHuman_WallRow(m_BombType, m_BlastVariant), kDeathBank);
}

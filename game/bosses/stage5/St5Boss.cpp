/*
 * Runs the stage-5 boss, which circles the camera, wears a separately animated cloak and carries
 * six bits. The constructor sets up models, collision triangles, camera lock and sound players.
 * Each frame EnemyPre derives the phase from the life left, EnemyMain moves the boss, then turns
 * it, then places the bits and runs the state, and Draw draws the cloak and updates the collision
 * corners. GetStateHandler also reaches the attack states, for which the last section holds
 * building blocks. The charge, aura and bit timers are globals, reset by the constructor, so the
 * code serves one such boss at a time.
 */
#include "game/bosses/stage5/St5Boss.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage5/St5BossAcr.h"
#include "game/enemy/Difficulty.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

int32_t sbCST5BOSSACR_CHARGE_Flg = 0;
float sfCST5BOSSACR_CHARGE_Time = 0.0f;
int32_t sbCST5BOSSACR_AURA01_Flg = 0;
float sfCST5BOSSACR_AURA01_Time = 0.0f;
// The ATKCharge flags are latches: ChargeAt sets one when it starts that side's charge and does
// nothing for the side while it stays set.
int32_t sbCST5BOSSACR_BIT_ATKChargeL = 0, sbCST5BOSSACR_BIT_ATKChargeR = 0;
int32_t sbCST5BOSSACR_BIT_ChargeL = 0, sbCST5BOSSACR_BIT_ChargeR = 0;
int32_t sbCST5BOSSACR_BIT_DischargeL = 0, sbCST5BOSSACR_BIT_DischargeR = 0;
// Where the bits are between hand and orbit: 0 is at the hand, 1 is on the orbit. Even bits follow
// L and odd bits follow R.
float sfCST5BOSSACR_BIT_TimeL = 0.0f, sfCST5BOSSACR_BIT_TimeR = 0.0f;
float sfEnmLockCamSpeed = 0.0f;
float sfEnmLockNowCamSpeed_Org = 0.0f, sfEnmLockNowCamSpeed_Tgt = 0.0f, sfEnmLockNowCamSpeed_Now = 0.0f;

namespace {

// Builds pairs of body motion and cloak motion. Rows 0 to 18 run from 7 and 8 to 43 and 44, rows
// 19 to 24 are body motions 45 to 50 with -1 for no cloak motion, and rows 25 to 30 run from 51
// and 52 to 61 and 62.
constexpr std::array<std::array<int32_t, 2>, 31> MotionTable()
{
    std::array<std::array<int32_t, 2>, 31> t{};
    for (int k = 0; k < 31; ++k) {
        if (k <= 18)
            t[size_t(k)] = {7 + 2 * k, 8 + 2 * k};
        else if (k <= 24)
            t[size_t(k)] = {45 + (k - 19), -1};
        else
            t[size_t(k)] = {51 + 2 * (k - 25), 52 + 2 * (k - 25)};
    }
    return t;
}
constexpr auto kMotionTable = MotionTable();

} // namespace

const int32_t st5bmottbl[31][2] = {
#define ROW(k) {kMotionTable[k][0], kMotionTable[k][1]}
    ROW(0),  ROW(1),  ROW(2),  ROW(3),  ROW(4),  ROW(5),  ROW(6),  ROW(7),  ROW(8),  ROW(9),  ROW(10),
    ROW(11), ROW(12), ROW(13), ROW(14), ROW(15), ROW(16), ROW(17), ROW(18), ROW(19), ROW(20), ROW(21),
    ROW(22), ROW(23), ROW(24), ROW(25), ROW(26), ROW(27), ROW(28), ROW(29), ROW(30),
#undef ROW
};

// Indices into m_vColliVertex. Neighbouring triangles name the same corners, so the surface stays
// closed when the cloak moves.
const int8_t kSt5BossTriangle[ST5BOSS_TRIANGLES][3] = {
    {3, 9, 10},   {3, 4, 10},   {4, 10, 11},  {4, 5, 11},   {6, 12, 13},  {6, 7, 13},   {7, 13, 14},
    {7, 8, 14},   {8, 14, 15},  {8, 9, 15},   {9, 15, 16},  {9, 10, 16},  {10, 16, 17}, {10, 11, 17},
    {12, 18, 19}, {12, 13, 19}, {13, 19, 20}, {13, 14, 20}, {14, 20, 21}, {14, 15, 21}, {15, 21, 22},
    {15, 16, 22}, {16, 22, 23}, {16, 17, 23}, {21, 27, 28}, {21, 22, 28}, {22, 28, 29}, {22, 23, 29},
    {5, 11, 31},  {5, 30, 31},  {11, 17, 32}, {11, 31, 32}, {17, 23, 33}, {17, 32, 33}, {23, 29, 34},
    {23, 33, 34},
};

namespace {

using C = CST5BOSSAI;

constexpr SEnemyStateRow<CST5BOSSAI> kSt5Quiet[] = {
    {ST5BOSS_WAIT, {&C::WAIT_Init, &C::WAIT_Exec, &C::Nothing}},
    {ST5BOSS_PRESTART, {&C::Nothing, &C::PRESTART_Exec, &C::Nothing}},
};
// The sets below hold only a first state and a count, so the rows must cover consecutive states in
// order; a gap would shift the handlers after it.
static_assert(EnemyStateRows_Span(kSt5Quiet, ST5BOSS_WAIT, ST5BOSS_PRESTART));
constexpr SEnemyStateRow<CST5BOSSAI> kSt5After[] = {
    {ST5BOSS_OTHERMODEWAIT, {&C::Nothing, &C::OTHERMODEWAIT_Exec, &C::Nothing}},
};
static_assert(EnemyStateRows_Span(kSt5After, ST5BOSS_OTHERMODEWAIT, ST5BOSS_OTHERMODEWAIT));
const auto kSt5QuietTable = EnemyStateHandlers_Of(kSt5Quiet);
const auto kSt5AfterTable = EnemyStateHandlers_Of(kSt5After);
const SEnemyStateSet kSt5QuietSet = {ST5BOSS_WAIT, int32_t(kSt5QuietTable.size()), kSt5QuietTable.data()};
const SEnemyStateSet kSt5AfterSet = {ST5BOSS_OTHERMODEWAIT, int32_t(kSt5AfterTable.size()), kSt5AfterTable.data()};

// 65536 units make a full turn: 65536 / 360 is about 182.04, so 90 degrees become 16384.
constexpr float kDegToAngle = 182.04445f;
constexpr int kGameEnv = 5;
constexpr int kBodyItem = 0, kDamagedBodyItem = 2, kCloakItem = 1, kDamagedCloakItem = 3;
constexpr int kCameraBank = 162, kCameraItem = 15;
constexpr float kCameraFrames = 10.0f;
constexpr int kCamEnemyLock = 2;
constexpr float kLockSpeed = 0.6f;
constexpr float kWaitTime = 150.0f;
constexpr float kCloakBlend = 24.0f;
constexpr float kCapsuleHalf = 10.0f, kCapsuleRadius = 15.0f;
constexpr float kDrawCentreDrop = 4.44f;
constexpr float kLift = 0.1f;
constexpr float kHeightCurveSpeed = 2.0f, kRadiusCurveSpeed = 1.59f;
// Shares of the way between orbit and hand per call: about 60 calls to draw the bits in and about
// 30 to send them out.
constexpr float kChargeStep = 1.0f / 60.0f, kDischargeStep = 1.0f / 30.0f;
constexpr int kMarkerNode = ST5BOSS_CENTER_NODE;

float Step() { return FrameRateMgr_GetDiffByVcntf(); }
bool Paused() { return g_CPauseMgr.GetLevel() != 0; }
int DegToAngle(float deg) { return int(deg * kDegToAngle); }
bool Ratio2() { return ConfigMgr_GetScreenRatio() == 2; }

// A coin toss, 0 or 1, handed to St5Boss_NextState as its draw.
int ZellBit0() { return int(ZellRandomStep(&_zell_random_seed_int) & 1u); }

} // namespace

// ---- Tracks ----

void SSt5Track::MoveValue(float to, float frames)
{
    // The move begins at the value reached so far, so an order given in the middle of another move
    // causes no jump.
    start = value;
    target = to;
    duration = frames;
    time = 0.0f;
    ratio = 0.0f;
    enabled = 1.0f;
}

void SSt5Track::MoveAmp(float to, float frames, float degreesPerFrame)
{
    // The swing's angle is left as it is, so the wave continues from its present phase and only
    // its size and speed change.
    ampStart = amp;
    ampTarget = to;
    curveDuration = frames;
    curveTime = 0.0f;
    speed = degreesPerFrame;
    curveEnabled = 1;
}

namespace {
float Advance(float t, float d, float step) { return t < d ? std::min(t + step, d) : t; }
// A duration of 0 counts as finished, which avoids the division and puts the track on its target
// at the next step.
float Ratio(float t, float d) { return d > 0.0f ? std::clamp(t / d, 0.0f, 1.0f) : 1.0f; }
} // namespace

// Advances the base value and the size of the swing separately, each over its own duration.
// Example: a radius sent from 200 to 180 in 120 frames stands at 190 after 60, while a swing
// growing from 0 to 20 in the same time has reached 10.
void St5BossTrack_Step(SSt5Track& t, float step)
{
    if (t.enabled != 0.0f) {
        t.time = Advance(t.time, t.duration, step);
        t.ratio = Ratio(t.time, t.duration);
        t.value = t.target * t.ratio + (1.0f - t.ratio) * t.start;
    }
    if (t.curveEnabled) {
        // The angle turns by the same amount at each call; the step scales only the two timers.
        t.angle += DegToAngle(t.speed);
        t.curveTime = Advance(t.curveTime, t.curveDuration, step);
        const float r = Ratio(t.curveTime, t.curveDuration);
        t.amp = t.ampTarget * r + (1.0f - r) * t.ampStart;
    }
    t.output = KfCos(t.angle) * t.amp;
}

// ---- Tables ----

float St5Boss_Vital(int difficulty, bool both)
{
    static const float kVital[32] = {1.2f,  1.19f, 1.19f, 1.18f, 1.18f, 1.17f, 1.17f, 1.16f, 1.15f, 1.14f, 1.13f,
                                     1.11f, 1.09f, 1.06f, 1.03f, 1.0f,  0.7f,  0.69f, 0.68f, 0.68f, 0.67f, 0.67f,
                                     0.66f, 0.66f, 0.65f, 0.64f, 0.63f, 0.62f, 0.6f,  0.58f, 0.56f, 0.54f};
    const int d = std::clamp(difficulty, 0, 15);
    // The first 16 entries are for one player, the next 16 for both. Both players at difficulty 3
    // read entry 19, which is 0.68.
    return kVital[(both ? 16 : 0) + d];
}

float St5Boss_StateFactor(int state)
{
    switch (state) {
    case ST5BOSS_ATK01A: return 1.35f;
    case ST5BOSS_ATK01B: return 0.95f;
    case ST5BOSS_ATK02: return 0.55f;
    case ST5BOSS_ATK03: return 0.55f;
    case ST5BOSS_ATK04: return 0.6f;
    default: return 1.0f;
    }
}

// Chooses the attack that follows the present state. In phases 0 to 2 no attack follows itself:
// after ATK01A in phase 0, a draw of 1 gives ATK03 and a draw of 0 gives ATK01B. Phase 2
// alternates ATK03 and ATK04 and uses no draw. A state that is not an attack of phase 0 or 1 leads
// to ATK01A.
int St5Boss_NextState(int phase, int state, int (*draw)())
{
    // An attack takes two consecutive state numbers, and both count as the same attack here.
    auto is = [state](int attack) { return state == attack || state == attack + 1; };
    switch (phase) {
    case 0:
        if (is(ST5BOSS_ATK01A))
            return draw() ? ST5BOSS_ATK03 : ST5BOSS_ATK01B;
        if (is(ST5BOSS_ATK01B))
            return draw() ? ST5BOSS_ATK03 : ST5BOSS_ATK01A;
        if (is(ST5BOSS_ATK03))
            return draw() ? ST5BOSS_ATK01A : ST5BOSS_ATK01B;
        return ST5BOSS_ATK01A;
    case 1:
        if (is(ST5BOSS_ATK01A))
            return draw() ? ST5BOSS_ATK02 : ST5BOSS_ATK03;
        if (is(ST5BOSS_ATK02))
            return draw() ? ST5BOSS_ATK01A : ST5BOSS_ATK03;
        if (is(ST5BOSS_ATK03))
            return draw() ? ST5BOSS_ATK01A : ST5BOSS_ATK02;
        return ST5BOSS_ATK01A;
    case 2: return is(ST5BOSS_ATK03) ? ST5BOSS_ATK04 : ST5BOSS_ATK03;
    default: return ST5BOSS_ATK01A;
    }
}

// ---- Construction and destruction ----

CBossBase* St5Boss_Create(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
{
    return new (std::nothrow) CST5BOSSAI(parent, param, slot);
}

// The order of the numbered steps matters. Models come before the look is chosen, the marker
// before OffCancelMode, which writes through its pointer, and the camera is read before the boss
// is placed. The position is set before the rotation and the bits, since both start from it.
CST5BOSSAI::CST5BOSSAI(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
    : CBossBase(parent, param, slot), m_fMaxHP(0.0f), m_bWeakPointOpen(0), m_HeightTrack{}, m_RadiusTrack{},
      m_iPhase(0), m_iCancelHits(0), m_bWhirlPushed(0), m_fWhirlPushTime(0.0f), m_iTornadoFade(0),
      m_fTornadoFadeTime(0.0f), m_bFirstAttack(0), m_hChargeSE(-1), m_bChargeSENone(1), m_bChargeSEOn(0),
      m_hMantSE(-1), m_bMantSENone(1), m_bMantSEOn(0), m_hWhirlSE(-1), m_bWhirlSENone(1), m_bWhirlSEOn(0),
      m_fDamageVoiceWait(0.0f), m_bDamagedLook(0), m_iAtkStep(0), m_fStateTime(0.0f), m_bTurnDir(0),
      m_bEarlyMotionEnd(0), m_bCircle(0), m_bCircleStop(0), m_bCancelMode(0), m_bDead(0), m_fCircleSpeed(0.0f),
      m_fCircleSpeedTgt(0.0f), m_fCircleAccelFrames(60.0f), m_fCircleSpeedTbl{0.4f, 0.5f, 0.7f},
      m_fCircleStopDec(0.0f), m_iYaw(0), m_vInterpEnd{}, m_vInterpStart{}, m_iRotX(0), m_iRotY(0), m_iRotZ(0),
      m_fJumpHeight(500.0f), m_fInterpRate(0.0f), m_fInterpSpeed(0.0f), m_fJumpRate(0.0f), m_fJumpSpeed(0.0f),
      m_bHighSwing(0), m_bHitImmune(0), m_bNoReaction(0), m_iDashEffectCount(0), m_iPosMode(0), m_bAtkDealt(0),
      m_fVolleyStart(0.0f), m_bVolleyShot{}, m_vColliVertex{}, m_ColliPart{}, m_mBit{}, m_mBitBase{},
      m_iBitAngle{}, m_vBitOrbit{}, m_bBitDir{}, m_fBitAngSpeed{}, m_fBitSpin{}, m_DrawCentre{}
{
    // 1. Tracks: the boss starts 20 below the camera's height, 200 away.
    m_HeightTrack.target = m_HeightTrack.start = m_HeightTrack.value = -20.0f;
    m_HeightTrack.amp = 20.0f;
    m_RadiusTrack.target = m_RadiusTrack.start = m_RadiusTrack.value = 200.0f;
    // 2. Corners and triangles.
    for (KfVectorNNGL& v : m_vColliVertex)
        v = KfPoint(0.0f, 0.0f, 0.0f);
    // The triangles receive the addresses of the corners rather than positions, so the corner
    // array must stay where it is for as long as they live.
    for (int i = 0; i < ST5BOSS_TRIANGLES; ++i) {
        const int8_t* t = kSt5BossTriangle[i];
        m_ColliPart[i] = new (std::nothrow)
            CCharaCollisionSt5Boss(&m_vColliVertex[t[0]], &m_vColliVertex[t[1]], &m_vColliVertex[t[2]]);
    }
    for (int i = 0; i < ST5BOSS_BITS; ++i) {
        KfUnitMatrix(&m_mBit[i]);
        KfUnitMatrix(&m_mBitBase[i]);
        m_vBitOrbit[i] = KfPoint(0.0f, 0.0f, 0.0f);
    }
    // 3.
    m_fMaxHP = 240.0f * Difficulty_GetBossHPRate();
    m_bFirstAttack = 1;
    // 4. Body models: the normal and damaged ones of the boss's bank.
    for (HyObject3D*& o : m_pDispObj)
        if (o) {
            // Objects already in the display slots are destroyed first, because the assignments
            // below overwrite the pointers.
            o->Destroy();
            o = nullptr;
        }
    // The named pointer and the display slot refer to one object, so it must be released through
    // only one of them.
    m_pNormalModel = m_pDispObj[0] = DataMgr_DuplicateObject3D(ST5BOSS_BANK, kBodyItem);
    m_pDamagedModel = m_pDispObj[1] = DataMgr_DuplicateObject3D(ST5BOSS_BANK, kDamagedBodyItem);
    InitNormal();
    m_bDead = 0;
    // 5. The cloak.
    if (CST5BOSSCLOAK* cloak = new (std::nothrow) CST5BOSSCLOAK) {
        // No member keeps the new cloak. Later code reaches it through
        // CST5BOSSCLOAK::ms_pCST5BOSSCLOAK and tests that for null, so the boss also works without
        // a cloak.
        cloak->m_nModelBank = ST5BOSS_BANK;
        cloak->m_pHyObject = DataMgr_DuplicateObject3D(ST5BOSS_BANK, kCloakItem);
        cloak->m_pDispObj[0] = DataMgr_DuplicateObject3D(ST5BOSS_BANK, kCloakItem);
        cloak->m_pDispObj[1] = DataMgr_DuplicateObject3D(ST5BOSS_BANK, kDamagedCloakItem);
        if (cloak->m_pDispObj[0])
            St5Boss_SwitchTarget(*cloak, cloak->m_pDispObj[0]);
        cloak->SetHokanFrame(kCloakBlend);
    }
    // 6.
    m_RadiusTrack.MoveValue(180.0f, 120.0f);
    m_RadiusTrack.MoveAmp(20.0f, 120.0f, kRadiusCurveSpeed);
    // 7.
    m_bTurnDir = KfRandom(1.0f) > 0.5f ? 1 : 0;
    ChangeMotion(53, 0, 0.0f, 1.0f, ST5BOSS_BANK, 0);
    m_bEarlyMotionEnd = 0;
    if (CST5BOSSCLOAK* cloak = CST5BOSSCLOAK::ms_pCST5BOSSCLOAK) {
        cloak->SetHokanFrame(kCloakBlend);
        cloak->ChangeMotion(54, 1, 0.0f, 1.0f, ST5BOSS_BANK, 0);
    }
    // 8.
    CalcCorners();
    // 9. No holder is alive yet.
    for (CST5BOSSACR** p : {&spCST5BOSSACR_KNIFE01A, &spCST5BOSSACR_KNIFE01B, &spCST5BOSSACR_KNIFE02,
                            &spCST5BOSSACR_SHOCK01, &spCST5BOSSACR_TORNADO, &spCST5BOSSACR_AURA01,
                            &spCST5BOSSACR_AURA02})
        *p = nullptr;
    std::fill(std::begin(spCST5BOSSACR_BIT), std::end(spCST5BOSSACR_BIT), nullptr);
    sbCST5BOSSACR_CHARGE_Flg = sbCST5BOSSACR_AURA01_Flg = 0;
    sfCST5BOSSACR_CHARGE_Time = sfCST5BOSSACR_AURA01_Time = 0.0f;
    sbCST5BOSSACR_BIT_ATKChargeL = sbCST5BOSSACR_BIT_ATKChargeR = 0;
    sbCST5BOSSACR_BIT_ChargeL = sbCST5BOSSACR_BIT_ChargeR = 0;
    sbCST5BOSSACR_BIT_DischargeL = sbCST5BOSSACR_BIT_DischargeR = 0;
    sfCST5BOSSACR_BIT_TimeL = sfCST5BOSSACR_BIT_TimeR = 0.0f;
    // 10.
    LockSpeeds(kLockSpeed);
    sfEnmLockCamSpeed = kLockSpeed;
    // 11.
    GaugeEndFrame();
    // 12.
    m_pPointMarker = &m_PointMarkerB;
    ArmMarker();
    // 13. The camera turns to its start and locks on the boss at once.
    if (pCamCtrlMgr) {
        pCamCtrlMgr->SetCamMotion(kCameraBank, kCameraItem, 0, kCameraFrames, nullptr, 0);
        pCamCtrlMgr->SetCamMotionFrame(0.0f, 0, kCameraFrames);
    }
    // The starting values stand in when the camera calls change nothing: a view from the origin
    // along +z.
    KfVectorNNGL eye = KfPoint(0.0f, 0.0f, 0.0f), target = KfPoint(0.0f, 0.0f, 1.0f);
    CamCtrlMgr_GetCamPosition(&eye);
    CamCtrlMgr_GetCamTarget(&target);
    // The yaw is measured from x towards z, matching the cosine for x and sine for z in
    // CalcAndSetPos. A view along +z gives 16384, and the boss appears straight ahead of the
    // camera.
    m_iYaw = KfArcTan2(target.z - eye.z, target.x - eye.x);
    CalcAndSetPos();
    CalcAndSetRotatiton();
    if (pCamCtrlMgr) {
        pCamCtrlMgr->SetCamCtrlMode(kCamEnemyLock, 0, kCameraFrames);
        // The lock keeps the boss while it lives and starts from rest.
        pCamCtrlMgr->m_Work->modeFlag = 1;
        pCamCtrlMgr->m_Work->lockSpeed = 0.0f;
        CamCtrlMgr_SetEnmLockCamSpeed(sfEnmLockCamSpeed);
        CamCtrlMgr_SetEnmLockNowCamSpeed(sfEnmLockNowCamSpeed_Now);
    }
    // 14. The rise of the wait state.
    m_HeightTrack.MoveValue(200.0f, kWaitTime);
    m_HeightTrack.MoveAmp(10.0f, kWaitTime, kHeightCurveSpeed);
    // 15.
    OffCancelMode();
    // 16. The bits.
    KfVectorNNGL base;
    GetBasePosQuick(base);
    for (int i = 0; i < ST5BOSS_BITS; ++i) {
        // Spreads the bits 60 degrees apart: bit 1 starts at 10922 and bit 5 at 54613.
        m_iBitAngle[i] = int(float(i) * 360.0f / 6.0f * kDegToAngle);
        KfUnitMatrix(&m_mBit[i]);
        KfTranslateMatrix(&m_mBit[i], &m_mBit[i], &base);
        KfUnitMatrix(&m_mBitBase[i]);
        RandomBitOrbit(i);
    }
    MakeBitPos();
    // 17. Loop sounds on players of their own.
    m_fDamageVoiceWait = 0.0f;
    m_bChargeSEOn = m_bMantSEOn = m_bWhirlSEOn = 0;
    m_hChargeSE = SoundMgr_SeGetPlyHandle();
    // A negative handle means no player was free. PlayLoop and StopLoop then leave this sound
    // alone.
    m_bChargeSENone = m_hChargeSE < 0;
    m_hMantSE = SoundMgr_SeGetPlyHandle();
    m_bMantSENone = m_hMantSE < 0;
    m_hWhirlSE = SoundMgr_SeGetPlyHandle();
    m_bWhirlSENone = m_hWhirlSE < 0;
    // 18, 19.
    Switch_Init();
    // This length belongs to the collision manager rather than the boss, which is why the
    // destructor sets the normal reach again.
    AttackColliMgr_SetShotLength(ST5BOSS_SHOT_REACH);
}

// Gives back what the constructor and the frame steps took: the shot length, the sound players,
// the effect holders, the cloak and the collision triangles.
CST5BOSSAI::~CST5BOSSAI()
{
    AttackColliMgr_SetShotLength(ST5BOSS_SHOT_REACH_NORMAL);
    for (int32_t* h : {&m_hChargeSE, &m_hMantSE, &m_hWhirlSE})
        if (*h >= 0) {
            SoundMgr_SeFreePlyHandle(*h);
            *h = -1;
        }
    for (CST5BOSSACR** p : {&spCST5BOSSACR_KNIFE01A, &spCST5BOSSACR_KNIFE01B, &spCST5BOSSACR_KNIFE02,
                            &spCST5BOSSACR_SHOCK01, &spCST5BOSSACR_TORNADO, &spCST5BOSSACR_AURA01,
                            &spCST5BOSSACR_AURA02})
        St5BossAcr_Kill(p);
    for (CST5BOSSACR*& p : spCST5BOSSACR_BIT)
        St5BossAcr_Kill(&p);
    // Deleting a null pointer does nothing, so a cloak that was not created needs no test.
    delete CST5BOSSCLOAK::ms_pCST5BOSSCLOAK;
    Switch_Exit();
    for (int i = ST5BOSS_TRIANGLES - 1; i >= 0; --i) {
        delete m_ColliPart[i];
        m_ColliPart[i] = nullptr;
    }
}

void CST5BOSSAI::Kill()
{
    KillFamily();
    CBossBase::Kill();
}

// Asks the boss's own sets first, then the four attacks, and the base class last. The first
// handler found wins, so a state listed here takes the place of a base state with the same number.
const SEnemyStateHandler* CST5BOSSAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kSt5QuietSet, state))
        return h;
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kSt5AfterSet, state))
        return h;
    for (auto find : {&St5Boss_Atk01Handler, &St5Boss_Atk02Handler, &St5Boss_Atk03Handler, &St5Boss_Atk04Handler})
        if (const SEnemyStateHandler* h = find(state))
            return h;
    return CBossBase::GetStateHandler(state);
}

// Gives a bit a new flat ellipse. With draws from 0 up to the argument, the half axes are 30 to 50
// and 2.5 to 12.5, the bit travels 1 to 12.9 degrees per call either way round, and the ellipse
// itself turns by up to 3.9 degrees per call.
void CST5BOSSAI::RandomBitOrbit(int i)
{
    const float rx = 30.0f + KfRandom(20.0f);
    const float rz = 2.5f + KfRandom(10.0f);
    m_vBitOrbit[i] = KfPoint(rx, 0.0f, rz);
    m_bBitDir[i] = KfRandom(1.0f) > 0.5f ? 1 : 0;
    m_fBitAngSpeed[i] = 1.0f + KfRandom(11.9f);
    m_fBitSpin[i] = KfRandom(3.9f);
}

// Borrows the bar's player to evaluate the last frame of another animation bank, then restores
// bank and frame and evaluates again, so the animation in progress is not lost. A negative end
// frame is read as 0.
void CST5BOSSAI::GaugeEndFrame()
{
    CCsPlayer& bar = m_HpGaugeLine;
    const int oldBank = bar.GetAnimBankNo();
    const float oldFrame = bar.GetFrame();
    bar.SetAnimBankNo(Ratio2() ? 0 : 4);
    bar.SetFrame(float(std::max(bar.GetEndFrame(), 0)));
    bar.CalcScene(false);
    bar.SetAnimBankNo(oldBank);
    bar.SetFrame(oldFrame);
    bar.CalcScene(false);
}

void CST5BOSSAI::ArmMarker()
{
    m_PointMarkerFlag = 1;
    m_PointMarkerNode = kMarkerNode;
    m_PointMarkerOffset = KfPoint(0.0f, 0.0f, 0.0f);
    m_pPointMarker = &m_PointMarkerB;
    m_pPointMarker->SetAnimBankNo(Ratio2() ? 0 : 3);
    m_pPointMarker->SetLoop(false);
    m_pPointMarker->SetFrame(0.0f);
}

// ---- Frame ----

void CST5BOSSAI::EnemyPre()
{
    CBossBase::EnemyPre();
    // With a maximum of 240, phase 0 lasts while life is above 168 and phase 1 while it is above
    // 96; phase 2 is the rest. Life exactly on a limit belongs to the later phase.
    m_iPhase = m_HP > 0.7f * m_fMaxHP ? 0 : m_HP > 0.4f * m_fMaxHP ? 1 : 2;
    m_DispHpFloor = 0.0f;
    // The speeds are handed to the camera again each frame, so an attack changes them just by
    // writing the globals.
    CamCtrlMgr_SetEnmLockCamSpeed(sfEnmLockCamSpeed);
    CamCtrlMgr_SetEnmLockNowCamSpeed(sfEnmLockNowCamSpeed_Now);
    if (CST5BOSSCLOAK::ms_pCST5BOSSCLOAK)
        CST5BOSSCLOAK::ms_pCST5BOSSCLOAK->Pre();
}

// Moves one hand's bits between hand and orbit by changing its time. Charging lowers the time to 0
// and then hides the bits, discharging raises it to 1. The loop goes in twos, so firstBit 0 covers
// bits 0, 2 and 4, and firstBit 1 covers 1, 3 and 5.
void CST5BOSSAI::BitStep(int32_t& charge, int32_t& discharge, float& time, int firstBit)
{
    if (charge) {
        time -= kChargeStep;
        if (time <= 0.0f) {
            charge = 0;
            time = 0.0f;
            // Both hands share one charge sound, so the side that arrives first ends it.
            StopCharge();
            for (int i = firstBit; i < ST5BOSS_BITS; i += 2)
                if (spCST5BOSSACR_BIT[i])
                    spCST5BOSSACR_BIT[i]->m_hidden = 1;
        }
    }
    if (discharge) {
        // Testing before adding keeps the time from passing 1, which would carry the bits beyond
        // their orbit.
        if (time + kDischargeStep < 1.0f) {
            time += kDischargeStep;
        } else {
            discharge = 0;
            time = 1.0f;
        }
    }
}

// Does nothing while the game is paused, so the timers, the orbit and the bits all stand still
// together.
void CST5BOSSAI::EnemyMain()
{
    if (Paused())
        return;
    const float step = Step();
    // 1.
    if (m_fDamageVoiceWait > 0.0f)
        m_fDamageVoiceWait = std::max(m_fDamageVoiceWait - step, 0.0f);
    // 2. Missing holders.
    if (!spCST5BOSSACR_AURA01)
        new (std::nothrow) CST5BOSSACR_AURA01(this, &m_DrawMatrix, m_pTarget, &spCST5BOSSACR_AURA01);
    if (!spCST5BOSSACR_AURA02)
        new (std::nothrow) CST5BOSSACR_AURA02(this, &m_DrawMatrix, m_pTarget, &spCST5BOSSACR_AURA02);
    // A null pointer is the sign that a holder is missing, so one that has ended and cleared its
    // pointer is replaced on the next frame. Each bit's holder is given its own matrix, which
    // MakeBitPos refreshes.
    for (int i = 0; i < ST5BOSS_BITS; ++i)
        if (!spCST5BOSSACR_BIT[i])
            new (std::nothrow) CST5BOSSACR_BIT(this, &m_mBit[i], i, &spCST5BOSSACR_BIT[i]);
    // 3.
    if (m_State == ST5BOSS_OTHERMODEWAIT) {
        // In this state the orbit is left out and the boss just rises by 0.1 a frame from where it
        // stands.
        KfVectorNNGL p;
        GetBasePosQuick(p);
        p.y += kLift;
        SetBasePosQuick(p);
    } else {
        // Changes the yaw that CalcAndSetPos reads, so it has to run first; the other way round
        // the boss would trail its orbit by a frame.
        CircleMove();
        CalcAndSetPos();
    }
    // 4.
    CalcAndSetRotatiton();
    MakeBitPos();
    CBossBase::EnemyMain();
    // 5.
    KfVectorNNGL base;
    GetBasePosQuick(base);
    // An upright capsule around the root: its axis is 20 long and its radius 15, so it is 50 high
    // with the round ends.
    m_Capsule.p0 = KfPoint(base.x, base.y - kCapsuleHalf, base.z);
    m_Capsule.p1 = KfPoint(base.x, base.y + kCapsuleHalf, base.z);
    m_Capsule.radius = kCapsuleRadius;
    // 6.
    if (CST5BOSSCLOAK::ms_pCST5BOSSCLOAK)
        CST5BOSSCLOAK::ms_pCST5BOSSCLOAK->Main();
    // 7.
    m_fStateTime += step;
    // 8.
    if (sbCST5BOSSACR_CHARGE_Flg) {
        sfCST5BOSSACR_CHARGE_Time -= step;
        if (sfCST5BOSSACR_CHARGE_Time <= 0.0f) {
            sfCST5BOSSACR_CHARGE_Time = 0.0f;
            sbCST5BOSSACR_CHARGE_Flg = 0;
        }
    }
    // 9.
    if (sbCST5BOSSACR_AURA01_Flg) {
        sfCST5BOSSACR_AURA01_Time -= step;
        if (sfCST5BOSSACR_AURA01_Time <= 0.0f) {
            sfCST5BOSSACR_AURA01_Time = 0.0f;
            sbCST5BOSSACR_AURA01_Flg = 0;
            // The aura that ReqDischarge hid is shown again after its 145 frames, 25 after the 120
            // of the charge timer. The pointer is tested because the holder may have ended in
            // between.
            if (spCST5BOSSACR_AURA01)
                spCST5BOSSACR_AURA01->m_hidden = 0;
        }
    }
    // 10, 11. Fixed steps a frame: they do not follow the frame step.
    BitStep(sbCST5BOSSACR_BIT_ChargeL, sbCST5BOSSACR_BIT_DischargeL, sfCST5BOSSACR_BIT_TimeL, 0);
    BitStep(sbCST5BOSSACR_BIT_ChargeR, sbCST5BOSSACR_BIT_DischargeR, sfCST5BOSSACR_BIT_TimeR, 1);
}

void CST5BOSSAI::Draw()
{
    CBossBase::Draw();
    CST5BOSSCLOAK* cloak = CST5BOSSCLOAK::ms_pCST5BOSSCLOAK;
    if (cloak && cloak->m_pTarget) {
        // A copy, because the rotation must not go into m_DrawCentre, which is kept as a pure
        // position.
        KfMatrixNNGL m = *GetDrawMatrixSt5Boss();
        KfRotateMatrixXYZ(&m, &m, m_iRotX, m_iRotY, m_iRotZ);
        if (HyEnv* env = EnvMgr_SetEnv(kGameEnv)) {
            env->SetCurrentMatrix(&m);
            cloak->m_pTarget->Draw();
        }
    }
    // Done after drawing, so the collision corners follow the cloak's pose even in a frame where
    // the cloak had no model to draw.
    CalcCorners();
}

// ---- Attack choice, cancel window, looks ----

void CST5BOSSAI::SetNextState() { SetState(St5Boss_NextState(m_iPhase, m_State, &ZellBit0), STATELV_NORMAL); }

// Opens the cancel window with a gauge of the given size times the difficulty's life rate. A
// product of 0 or less leaves the old gauge and its success flag as they were, while the displays
// and m_bCancelMode are still switched on.
void CST5BOSSAI::OnCancelMode(float size)
{
    const float g = size * Difficulty_GetBossHPRate();
    if (g > 0.0f) {
        m_CancelHpMax = m_CancelHp = g;
        m_CancelSuccess = 0;
    }
    ArmMarker();
    // The line stands a tenth of full life below the present life: at 0.8 of the maximum it is
    // drawn at 0.7.
    SetHpCancelLine(m_fMaxHP > 0.0f ? m_HP / m_fMaxHP - 0.1f : 0.0f);
    m_CancelDispFlag = 1;
    m_CancelGaugeFrame.SetAnimBankNo(Ratio2() ? 1 : 4);
    m_CancelGaugeFrame.SetLoop(false);
    m_CancelGaugeFrame.SetFrame(0.0f);
    m_CancelGaugeBar.SetAnimBankNo(Ratio2() ? 0 : 3);
    m_CancelGaugeBar.SetFrame(0.0f);
    m_CancelGaugeBar.CalcScene(false);
    m_CancelGaugeBar.SetAnimBankNo(Ratio2() ? 1 : 4);
    m_CancelGaugeBar.SetFrame(0.0f);
    m_CancelGaugeBar.CalcScene(false);
    m_bCancelMode = 1;
}

// Closes the window by starting the closing animation on frame, bar and marker. It writes through
// m_pPointMarker without a test, so ArmMarker must have run before.
void CST5BOSSAI::OffCancelMode()
{
    const int vanish = Ratio2() ? 2 : 5;
    m_CancelGaugeFrame.SetAnimBankNo(vanish);
    m_CancelGaugeFrame.SetLoop(false);
    m_CancelGaugeFrame.SetFrame(0.0f);
    m_CancelGaugeBar.SetAnimBankNo(vanish);
    m_CancelGaugeBar.SetFrame(0.0f);
    m_bCancelMode = 0;
    m_pPointMarker->SetAnimBankNo(vanish);
    m_pPointMarker->SetLoop(false);
    m_pPointMarker->SetFrame(0.0f);
    GaugeEndFrame();
}

void CST5BOSSAI::InitNormal()
{
    if (m_pNormalModel)
        SetUpPoseTarget(m_pNormalModel);
    // Cleared even when there is no normal model, so the next call of ChoiceDamaged can act again.
    m_bDamagedLook = 0;
}

void CST5BOSSAI::ChoiceNormal()
{
    if (m_bDamagedLook)
        InitNormal();
}

void CST5BOSSAI::ChoiceDamaged()
{
    // Leaving early makes the mask effect and the sound play once per change of look, however
    // often an attack asks for it.
    if (m_bDamagedLook)
        return;
    if (m_pDamagedModel)
        SetUpPoseTarget(m_pDamagedModel);
    m_bDamagedLook = 1;
    new (std::nothrow) CST5BOSSACR_MASK(this, &m_DrawMatrix, m_pDamagedModel);
    SoundMgr_SePlay(75553, 1.0f);
}

// Motion sets m_bEarlyMotionEnd: a normal motion counts as over when it is near its end, which
// lets the next one blend in, and a hard one only at its real end.
int CST5BOSSAI::ChkMotionEnd() const { return m_bEarlyMotionEnd ? m_bNearEnd : m_bEnded; }

// ---- Quiet states ----

void CST5BOSSAI::WAIT_Init()
{
    // EnemyMain keeps adding to this time in every state, so a state that waits has to start it
    // from 0 itself.
    m_fStateTime = 0.0f;
    SoundMgr_SePlay(ST5BOSS_SE(5), 1.0f);
    PlayMant();
}

void CST5BOSSAI::WAIT_Exec()
{
    // 150 frames, the same length as the rise that the constructor gives the height track.
    if (m_fStateTime >= kWaitTime)
        SetState(ST5BOSS_PRESTART, STATELV_NORMAL);
}

void CST5BOSSAI::PRESTART_Exec()
{
    // Lasts a single step: the cloak sound stops, the bits are sent out and the first attack
    // begins.
    StopMant();
    ReqDischarge();
    SetState(ST5BOSS_ATK01A, STATELV_NORMAL);
}

// Repeated on each step of the state, so missiles launched while it lasts are removed too.
void CST5BOSSAI::OTHERMODEWAIT_Exec() { EnemyMgr_KillMissileAll(); }

// ---- Movement and placement ----

void CST5BOSSAI::CalcInterp()
{
    if (m_fInterpRate < 1.0f)
        m_fInterpRate = std::min(m_fInterpRate + m_fInterpSpeed, 1.0f);
}

void CST5BOSSAI::CalcJump()
{
    if (m_fJumpRate < 1.0f)
        m_fJumpRate = std::min(m_fJumpRate + m_fJumpSpeed, 1.0f);
}

// Half a sine wave, finished when the rate reaches 0.8 because of the factor 1.25. The peak comes
// at rate 0.4, where half of 32768 is a quarter turn and the height is the full m_fJumpHeight; the
// last fifth stays at 0.
float CST5BOSSAI::CalcAtk02Ypos() const
{
    return KfSin(int(std::min(m_fJumpRate * 1.25f, 1.0f) * 32768.0f)) * m_fJumpHeight;
}

// frames must be above 0, as it divides. With 50 the rate grows by 0.02 per call, so the peak
// comes after 20 calls and the landing after 40.
void CST5BOSSAI::InitAtk02Ypos(float frames)
{
    m_fJumpRate = 0.0f;
    m_fJumpSpeed = 1.0f / frames;
}

// Works out the root position for the frame. Mode 0 puts it on a circle around the camera at the
// radius track's distance, mode 1 follows the straight line set up by InitInterp, and mode 2 adds
// the jump arc to that line. The height track is added in all three, so bobbing goes on during a
// dash.
void CST5BOSSAI::CalcAndSetPos()
{
    const float step = Step();
    St5BossTrack_Step(m_RadiusTrack, step);
    KfVectorNNGL p = KfPoint(0.0f, 0.0f, 0.0f);
    if (m_iPosMode == 0) {
        CamCtrlMgr_GetCamPosition(&p);
        const float r = m_RadiusTrack.Sum();
        p.x += KfCos(m_iYaw) * r;
        p.z += KfSin(m_iYaw) * r;
    } else {
        CalcInterp();
        KfInterpolateVector(&p, &m_vInterpStart, &m_vInterpEnd, m_fInterpRate);
        if (m_iPosMode == 2)
            p.y += CalcAtk02Ypos();
    }
    // Runs after the jump height has been read, so the first frame of a jump still uses rate 0 and
    // starts on the ground.
    CalcJump();
    St5BossTrack_Step(m_HeightTrack, step);
    p.y += m_HeightTrack.Sum();
    p.w = 1.0f;
    SetBasePosQuick(p);
}

// Turns the boss to face the camera. It needs this frame's position, so it must come after
// CalcAndSetPos or the rise in OTHERMODEWAIT.
void CST5BOSSAI::CalcAndSetRotatiton()
{
    KfVectorNNGL eye = KfPoint(0.0f, 0.0f, 0.0f), base;
    CamCtrlMgr_GetCamPosition(&eye);
    GetBasePosQuick(base);
    KfVectorNNGL d = KfPoint(eye.x - base.x, eye.y - base.y, eye.z - base.z);
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // With the camera exactly on the boss the difference stays zero, which avoids dividing by 0.
    if (len > 0.0f)
        d = KfPoint(d.x / len, d.y / len, d.z / len);
    m_iRotY = KfArcTan2(d.x, d.z);
    float c, h;
    // Takes sine with x or cosine with z, whichever is larger for this heading, so the pitch is
    // not worked out from a value near 0. For a direction of (0, 0.6, 0.8) the heading is 0 and
    // the pitch about -36.9 degrees.
    if ((m_iRotY + 8192) & 0x4000) {
        c = KfSin(m_iRotY);
        h = d.x;
    } else {
        c = KfCos(m_iRotY);
        h = d.z;
    }
    m_iRotX = KfArcTan2(-d.y * c, h);
    // When c is negative both arguments above have changed sign and the angle is half a turn off;
    // this brings it back into the signed 16-bit range.
    if (c < 0.0f)
        m_iRotX = int(int16_t(m_iRotX - 32768));
    m_Rot.x = m_iRotX;
    m_Rot.y = m_iRotY;
    m_Rot.z = m_iRotZ;
}

// Returns the address of m_DrawCentre, which the next call overwrites. The matrix holds only the
// position of the turned centre, so callers copy it and apply the boss's rotation themselves.
KfMatrixNNGL* CST5BOSSAI::GetDrawMatrixSt5Boss()
{
    // The node's own matrix, in the model's space: the root position is added below,
    // once (the enemy's node query answers in world space and would add it twice).
    KfMatrixNNGL node;
    KfUnitMatrix(&node);
    CMotionUnion::GetNodeMatrix(node, ST5BOSS_CENTER_NODE);
    KfVectorNNGL t;
    KfGetMatrixTranslation(&t, &node);
    t.y -= kDrawCentreDrop;
    t.w = 1.0f;
    KfMatrixNNGL turn;
    KfUnitMatrix(&turn);
    KfRotateMatrixXYZ(&turn, &turn, m_iRotX, m_iRotY, m_iRotZ);
    // Moving after the rotation makes the offset turn with the boss; the turned offset is then
    // read back out of the matrix.
    KfTranslateMatrix(&turn, &turn, &t);
    KfVectorNNGL turned;
    KfGetMatrixTranslation(&turned, &turn);
    KfVectorNNGL root;
    GetBasePosQuick(root);
    const KfVectorNNGL at = KfPoint(root.x + turned.x, root.y + turned.y, root.z + turned.z);
    KfUnitMatrix(&m_DrawCentre);
    KfTranslateMatrix(&m_DrawCentre, &m_DrawCentre, &at);
    return &m_DrawCentre;
}

// Uses the same matrix and rotation as the cloak's drawing, so the triangles lie on the cloak as
// it is seen. Without a cloak the corners keep their last positions.
void CST5BOSSAI::CalcCorners()
{
    CST5BOSSCLOAK* cloak = CST5BOSSCLOAK::ms_pCST5BOSSCLOAK;
    if (!cloak)
        return;
    KfMatrixNNGL m = *GetDrawMatrixSt5Boss();
    KfRotateMatrixXYZ(&m, &m, m_iRotX, m_iRotY, m_iRotZ);
    for (int i = 0; i < ST5BOSS_CLOAK_CORNERS; ++i) {
        const KfVectorNNGL local = cloak->GetCalcedVector(i);
        KfCalcPoint(&m_vColliVertex[i], &m, &local);
        m_vColliVertex[i].w = 1.0f;
    }
}

void CST5BOSSAI::GetCenterPos(KfVectorNNGL& out) { GetNodePos(out, ST5BOSS_CENTER_NODE); }

// ---- Orbit, dash, bits, loop sounds ----

void CST5BOSSAI::CircleMove()
{
    // While stopping, the speed falls by a fixed amount per call. Below 0.01 it is set to 0 and
    // the circling ends, because subtracting further would turn the boss backwards.
    if (m_bCircleStop) {
        const float v = m_fCircleSpeed - m_fCircleStopDec;
        if (v < 0.01f) {
            m_fCircleSpeed = 0.0f;
            m_bCircle = 0;
            return;
        }
        m_fCircleSpeed = v;
    }
    if (!m_bCircle)
        return;
    // Speeds up in equal parts, so a target of 0.4 degrees is reached from rest in about 60 calls,
    // and the minimum keeps rounding from passing it.
    if (!m_bCircleStop && m_fCircleSpeed < m_fCircleSpeedTgt)
        m_fCircleSpeed = std::min(m_fCircleSpeed + m_fCircleSpeedTgt / m_fCircleAccelFrames, m_fCircleSpeedTgt);
    const int d = DegToAngle(m_fCircleSpeed);
    m_iYaw += m_bTurnDir ? d : -d;
}

// The orbit runs down over the given number of frames, which must not be 0. A speed of 0.5 over 50
// frames loses 0.01 per call.
void CST5BOSSAI::ReqCircleStop(float frames)
{
    m_bCircleStop = 1;
    m_fCircleStopDec = m_fCircleSpeed / frames;
}

// Sets up a dash from the present point of the circle to one roughly opposite, at the same radius,
// past the camera. The yaw is moved to the end point at once, so a return to mode 0 resumes the
// orbit from there. With arc set, angleStep is ignored.
void CST5BOSSAI::InitInterp(float frames, const int* angleStep, unsigned arc)
{
    const float r = m_RadiusTrack.Sum();
    KfVectorNNGL eye = KfPoint(0.0f, 0.0f, 0.0f);
    CamCtrlMgr_GetCamPosition(&eye);
    m_vInterpStart = KfPoint(eye.x + KfCos(m_iYaw) * r, eye.y, eye.z + KfSin(m_iYaw) * r);
    if (arc) {
        m_iPosMode = 2;
        // Half a turn is 0x8000, and these values lie 5.6 degrees to either side of it, so the
        // path passes beside the camera rather than through it. The plain dash below uses 11.25
        // degrees.
        m_iYaw += m_bTurnDir ? 0x8400 : 0x7C00;
    } else {
        m_iPosMode = 1;
        m_iYaw += angleStep ? *angleStep : m_bTurnDir ? 0x8800 : 0x7800;
    }
    m_vInterpEnd = KfPoint(eye.x + KfCos(m_iYaw) * r, eye.y, eye.z + KfSin(m_iYaw) * r);
    m_fInterpSpeed = 1.0f / frames;
    m_fInterpRate = 0.0f;
}

// Places each bit between its hand and its orbit by that side's time, then moves the orbit on by
// one call. It has to run after the boss's position is set.
void CST5BOSSAI::MakeBitPos()
{
    // Each bit's place in its hand node's frame.
    static const KfVectorNNGL pos[ST5BOSS_BITS] = {
        {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 5, 1}, {0, 0, -5, 1}, {0, 0, 10, 1}, {0, 0, -10, 1},
    };
    KfVectorNNGL base;
    GetBasePosQuick(base);
    for (int i = 0; i < ST5BOSS_BITS; ++i) {
        // The spin builds up in m_mBitBase from call to call, and the offset goes into a separate
        // matrix so that it does not build up as well.
        KfRotateMatrixZ(&m_mBitBase[i], &m_mBitBase[i], DegToAngle(m_fBitSpin[i]));
        const KfVectorNNGL off =
            KfPoint(KfCos(m_iBitAngle[i]) * m_vBitOrbit[i].x, 0.0f, KfSin(m_iBitAngle[i]) * m_vBitOrbit[i].z);
        KfMatrixNNGL moved;
        KfTranslateMatrix(&moved, &m_mBitBase[i], &off);
        KfVectorNNGL v;
        KfGetMatrixTranslation(&v, &moved);
        const int a = DegToAngle(m_fBitAngSpeed[i]);
        m_iBitAngle[i] += m_bBitDir[i] ? a : -a;
        const KfVectorNNGL orbit = KfPoint(base.x + v.x, base.y + v.y, base.z + v.z);
        KfMatrixNNGL hand;
        GetNodeMatrix(hand, (i & 1) ? ST5BOSS_HAND_R_NODE : ST5BOSS_HAND_L_NODE);
        KfTranslateMatrix(&hand, &hand, &pos[i]);
        KfVectorNNGL handPoint;
        KfGetMatrixTranslation(&handPoint, &hand);
        const float t = (i & 1) ? sfCST5BOSSACR_BIT_TimeR : sfCST5BOSSACR_BIT_TimeL;
        KfVectorNNGL at;
        // At time 0 the bit sits at the hand and at 1 on the orbit; 0.25 puts it a quarter of the
        // way out.
        KfInterpolateVector(&at, &handPoint, &orbit, t);
        at.w = 1.0f;
        KfUnitMatrix(&m_mBit[i]);
        KfTranslateMatrix(&m_mBit[i], &m_mBit[i], &at);
    }
}

// Sends the bits out from the hands. The charge flags are cleared along with it, as BitStep would
// otherwise pull the time down while the discharge raises it. Bits hidden at the end of a charge
// are shown again with new random orbits.
void CST5BOSSAI::ReqDischarge()
{
    sfCST5BOSSACR_CHARGE_Time = 120.0f;
    sbCST5BOSSACR_CHARGE_Flg = 1;
    if (spCST5BOSSACR_AURA01) {
        spCST5BOSSACR_AURA01->m_hidden = 1;
        sfCST5BOSSACR_AURA01_Time = 145.0f;
        sbCST5BOSSACR_AURA01_Flg = 1;
    }
    sfCST5BOSSACR_BIT_TimeL = sfCST5BOSSACR_BIT_TimeR = 0.0f;
    sbCST5BOSSACR_BIT_DischargeL = sbCST5BOSSACR_BIT_DischargeR = 1;
    sbCST5BOSSACR_BIT_ChargeL = sbCST5BOSSACR_BIT_ChargeR = 0;
    PlayCharge();
    for (int i = 0; i < ST5BOSS_BITS; ++i) {
        RandomBitOrbit(i);
        if (spCST5BOSSACR_BIT[i])
            spCST5BOSSACR_BIT[i]->m_hidden = 0;
    }
    SoundMgr_SePlay(ST5BOSS_SE(1), 1.0f);
}

// Starts a loop once; while the flag is on further calls do nothing, so a state may call it on
// each step without restarting the sound.
void CST5BOSSAI::PlayLoop(int32_t handle, int32_t none, int32_t& on, int cue)
{
    if (none || on)
        return;
    on = 1;
    SoundMgr_SeStart(handle, ST5BOSS_SE(cue), 1.0f);
}

void CST5BOSSAI::StopLoop(int32_t handle, int32_t none, int32_t& on)
{
    if (none || !on)
        return;
    on = 0;
    SoundMgr_SeStop(handle);
}

void CST5BOSSAI::PlayCharge() { PlayLoop(m_hChargeSE, m_bChargeSENone, m_bChargeSEOn, 0); }
void CST5BOSSAI::PlayMant() { PlayLoop(m_hMantSE, m_bMantSENone, m_bMantSEOn, 4); }
void CST5BOSSAI::PlayWhirl() { PlayLoop(m_hWhirlSE, m_bWhirlSENone, m_bWhirlSEOn, 6); }
void CST5BOSSAI::StopCharge() { StopLoop(m_hChargeSE, m_bChargeSENone, m_bChargeSEOn); }
void CST5BOSSAI::StopMant() { StopLoop(m_hMantSE, m_bMantSENone, m_bMantSEOn); }
void CST5BOSSAI::StopWhirl() { StopLoop(m_hWhirlSE, m_bWhirlSENone, m_bWhirlSEOn); }

// ---- Building blocks of the attacks ----

void CST5BOSSAI::HeightTo(float a, float d, float w, float e)
{
    m_HeightTrack.MoveValue(a, d);
    m_HeightTrack.MoveAmp(w, e, kHeightCurveSpeed);
}

void CST5BOSSAI::RadiusTo(float a, float d, float w, float e)
{
    m_RadiusTrack.MoveValue(a, d);
    m_RadiusTrack.MoveAmp(w, e, kRadiusCurveSpeed);
}

// Changes only the distance, leaving the swing and its speed as they were.
void CST5BOSSAI::RadiusTo(float a, float d) { m_RadiusTrack.MoveValue(a, d); }

// Starts the orbit again from rest and cancels a stop in progress. The target is the phase's table
// speed times k: in phase 1 a k of 2 gives 0.5 x 2 = 1 degree per call. A phase outside 0 to 2
// uses the first speed.
void CST5BOSSAI::CircleRestart(float k)
{
    const int phase = (m_iPhase >= 0 && m_iPhase <= 2) ? m_iPhase : 0;
    m_fCircleSpeedTgt = m_fCircleSpeedTbl[phase] * k;
    m_fCircleSpeed = 0.0f;
    m_fCircleAccelFrames = 60.0f;
    m_bCircle = 1;
    m_bCircleStop = 0;
}

// Sets present, start and target speed together, so no change between them is left pending;
// EnemyPre passes the result to the camera.
void CST5BOSSAI::LockSpeeds(float v)
{
    sfEnmLockCamSpeed = sfEnmLockNowCamSpeed_Org = sfEnmLockNowCamSpeed_Tgt = sfEnmLockNowCamSpeed_Now = v;
}

// Starts a body motion and, if given, its cloak motion. A negative cloak number, as in rows 19 to
// 24 of the motion table, lets the cloak go on with what it is playing.
void CST5BOSSAI::Motion(int body, int cloak, bool hard, float speed)
{
    ChangeMotion(body, hard ? 0 : 1, 0.0f, speed, ST5BOSS_BANK, 0);
    m_bEarlyMotionEnd = hard ? 0 : 1;
    if (CST5BOSSCLOAK* c = CST5BOSSCLOAK::ms_pCST5BOSSCLOAK; c && cloak >= 0) {
        c->SetHokanFrame(kCloakBlend);
        c->ChangeMotion(cloak, 1, 0.0f, 1.0f, ST5BOSS_BANK, 0);
    }
}

void CST5BOSSAI::EntryMotion()
{
    // The entry motion matches the direction of the orbit: row 28 is the pair 57 and 58, row 29
    // the pair 59 and 60.
    const int32_t* row = st5bmottbl[m_bTurnDir ? 28 : 29];
    Motion(row[0], row[1]);
}

// Meant to be called on each step of an attack. Once the state's time reaches a side's moment,
// that side stops discharging and draws its bits in; the latch prevents a second start. The two
// sides are timed separately, so they may charge one after the other.
void CST5BOSSAI::ChargeAt(float tLeft, float tRight)
{
    if (!sbCST5BOSSACR_BIT_ATKChargeL && m_fStateTime >= tLeft) {
        sbCST5BOSSACR_BIT_DischargeL = 0;
        sbCST5BOSSACR_BIT_ATKChargeL = 1;
        sbCST5BOSSACR_BIT_ChargeL = 1;
    }
    if (!sbCST5BOSSACR_BIT_ATKChargeR && m_fStateTime >= tRight) {
        sbCST5BOSSACR_BIT_DischargeR = 0;
        sbCST5BOSSACR_BIT_ATKChargeR = 1;
        sbCST5BOSSACR_BIT_ChargeR = 1;
    }
}

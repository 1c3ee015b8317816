/*
 * Keeps the zako, the single boss, the missiles and the effect sets in fixed slots and steers the
 * enemies as a crowd. The EnemyMgr_ functions reach the manager through pEnemyMgr, which the
 * constructor sets, and do nothing or give a fixed answer while it is null. Main runs the timers,
 * reports to the players' side when more enemies jump, catch or push down than at the last report,
 * and shares the zako out between two players as targets; MainOut pushes overlapping zako apart.
 * Live counts are read afresh from the enemies' own flags, while m_NumCatching and its like hold
 * the last report, so comparing the two shows a start or an end.
 */
#include "game/enemy/EnemyMgr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <new>

#include "game/effect/AvpDiamante.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/enemy/EnemySpawnTable.h"
#include "game/enemy/Missile.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/mode/MgrSetupHost.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/Seam.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/player/PlayerMgrNeighbours.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyEnv.h"
#include "kf_varn/KfMath.h"

CEnemyMgr* pEnemyMgr = nullptr;

namespace {

// The manager asks about players and missiles through this holder instead of calling their classes
// directly, so EnemyMgrNeighbours_Install can put another object in place of the methods defined
// below.
CSeam<CEnemyMgrNeighbours> s_neighbours;

bool Paused() { return g_CPauseMgr.GetLevel() != 0; }
float Step() { return FrameRateMgr_GetDiffByVcntf(); }

constexpr int kNodeHandA = 27;
constexpr int kNodeHandB = 38;
constexpr int kNodeLive = 31;
// First of three consecutive sound ids: SetTaigunSE adds a kind from 0 to 2, so 76554 to 76556 can
// play.
constexpr int kTaigunFirstSe = 76554;
constexpr float kTargetRebalanceTime = 90.0f;
// Up to this many present zako leave the crowd timer standing; only those above it run the timer
// down.
constexpr int kCrowdFree = 10;
constexpr float kCrowdTimeBase = 1800.0f;
// The push-down the players' manager is told of: its kind word, time, growth, gauge
// and maximum.
constexpr int kPushDownKind = 0x700;
constexpr float kPushDownGrowth = 1.0f;
constexpr float kPushDownGauge = 5.0f;
constexpr float kPushDownGaugeMax = 10.0f;
constexpr float kPushDownPowerTime = 600.0f;
constexpr float kJumpLandingReach = 1.2f;

KfVectorNNGL Zero()
{
    KfVectorNNGL v;
    v.Set(0.0f, 0.0f, 0.0f);
    v.w = 1.0f;
    return v;
}

} // namespace

int CEnemyMgrNeighbours::NowPlayer() { return pPlayerMgr ? pPlayerMgr->GetNowPlayer(0) : -1; }
int CEnemyMgrNeighbours::CanDamagePlayers() { return pPlayerMgr ? pPlayerMgr->CanDamagePlayer(2) : 0; }
int CEnemyMgrNeighbours::IsCatched() { return PlMgr_IsCatched(); }
float CEnemyMgrNeighbours::SwingRate() { return PlMgr_GetSwingRate(); }
void CEnemyMgrNeighbours::ReleasePlayer() { PlMgr_ReleasePlayer(); }

// The output is filled before the manager is asked, so without a player manager the caller still
// gets a defined point, the origin with w = 1. SetZakoTarget relies on that, as it computes with
// both positions unchecked.
void CEnemyMgrNeighbours::PlayerPosition(int player, KfVectorNNGL* out)
{
    *out = Zero();
    if (pPlayerMgr)
        pPlayerMgr->GetPlayerPosition(out, player, 1.0f, 0);
}

int CEnemyMgrNeighbours::DamagePlayer(int player, int kind) { return pPlayerMgr ? pPlayerMgr->DamagePlayer(player, kind) : 0; }

void CEnemyMgrNeighbours::JumpingEnemy(int catchKind)
{
    if (pPlayerMgr)
        pPlayerMgr->JumpingEnemy(2, catchKind);
}

void CEnemyMgrNeighbours::CatchPlayer(int catchKind, int gaugeClass, float factor, float limit, int cameraMotion,
                                      int cameraIndex, float cameraArgument)
{
    if (pPlayerMgr)
        pPlayerMgr->CatchPlayer(2, catchKind, gaugeClass, factor, limit, cameraMotion, cameraIndex, -1,
                                cameraArgument);
}

// The player manager refuses the push-down while no player plays or it holds one
// already; only a push-down it took moves the camera.
void CEnemyMgrNeighbours::StartPushDown()
{
    if (!pPlayerMgr ||
        !pPlayerMgr->StartPushDown(kPushDownKind, 0.0f, kPushDownGrowth, kPushDownGauge, kPushDownGaugeMax))
        return;
    pPlayerMgr->SetShakeSprite();
    // The push-down has already been taken by the player manager here; a missing camera manager
    // only costs the camera mode and the shake.
    if (!pCamCtrlMgr)
        return;
    pCamCtrlMgr->SetCamCtrlMode(CAMCTRL_MODE_PUSHDOWN, 0, 10.0f);
    KfVectorNNGL amplitude = KfDirection(0.0f, -0.5f, 1.0f);
    pCamCtrlMgr->SetShake(&amplitude, 10.0f, 1024, 2, 0.0f);
}

void CEnemyMgrNeighbours::PushDownAttackPlayer()
{
    if (pPlayerMgr)
        pPlayerMgr->PushDownAttackPlayer(2);
}

void CEnemyMgrNeighbours::InputPushDownPower(float power) { PlMgr_InputPushDownPower(power); }

int CEnemyMgrNeighbours::MissileFlying(CMissile* missile) { return missile->m_State == MISSILE_FLYING ? 1 : 0; }
void CEnemyMgrNeighbours::MissileVanish(CMissile* missile) { missile->Vanish(); }

int CEnemyMgrNeighbours::MissilePos(CMissile* missile, KfVectorNNGL* out)
{
    missile->GetPos(*out);
    return 1;
}

CEnemyMgrNeighbours* EnemyMgrNeighbours() { return s_neighbours.Get(); }
void EnemyMgrNeighbours_Install(CEnemyMgrNeighbours* neighbours) { s_neighbours.Install(neighbours); }

// Swaps the new factory in and returns the one it replaced, so a caller can put the old one back
// later. A type out of range changes nothing and returns null, which looks the same as replacing
// an empty entry.
EnemyZakoFactory EnemyMgr_SetZakoFactory(int type, EnemyZakoFactory make)
{
    if (type < 0 || type >= ENEMYMGR_ZAKO_TYPES)
        return nullptr;
    std::swap(g_EnemyZakoFactory[type], make);
    return make;
}

EnemyBossFactory EnemyMgr_SetBossFactory(int type, EnemyBossFactory make)
{
    if (type < ENEMYMGR_ZAKO_TYPES || type >= ENEMYMGR_TYPE_NUM)
        return nullptr;
    // Boss types follow the zako types in one numbering, so the boss table is indexed from the
    // first boss type: type ENEMYMGR_ZAKO_TYPES is entry 0.
    std::swap(g_EnemyBossFactory[type - ENEMYMGR_ZAKO_TYPES], make);
    return make;
}

// An enemy with HP counts unless it is still before the shutter. One with m_bSaigomade set counts
// until its mode is End, even at 0 HP or before the shutter. NumPresent, and through it the crowd
// timer, rests on this rule.
bool EnemyMgr_IsPresent(const CEnemyBase* e)
{
    if (e->m_HP > 0.0f && !e->m_bBeforeShutter)
        return true;
    return e->m_bSaigomade && e->m_Mode != ENEMYMODE_End;
}

// ---- Creation and slots ----

CEnemyMgr::CEnemyMgr(MlTask* parent) : MlTask(parent)
{
    std::fill(std::begin(m_pZako), std::end(m_pZako), nullptr);
    m_pBoss = nullptr;
    std::fill(std::begin(m_pMissile), std::end(m_pMissile), nullptr);
    m_CatchKind = -1;
    m_NumJumping = m_NumCatching = 0;
    m_CrowdTimer = 0.0f;
    m_bThrowing = 0;
    m_TargetTimer = 0.0f;
    m_NumPushDown = m_NumPushDownAttack = 0;
    m_bPushDownEnd = m_bPushDownEndLast = 0;
    m_PushDownTime = 0.0f;
    m_bAttackLock = 0;
    m_pAttacker = nullptr;
    m_AttackerDist = 0.0f;
    m_AttackTimer = 0.0f;
    m_pThrower = nullptr;
    m_PushDownTimer = 0.0f;
    m_LynchCenter = Zero();
    m_CatchCamMotion[0] = m_CatchCamMotion[1] = -1;
    m_CatchCamArg = -1.0f;
    m_CatchGaugeClass = 12;
    m_CatchFactor = 1.0f;
    m_GachaLimitTime = 0.0f;
    m_bBeforeShutterMoveOK = 1;
    m_TaigunHandle = -1;
    m_TaigunTime = 0.0f;
    m_NumLynchPerson = 1;
    std::fill(std::begin(m_pDiamante), std::end(m_pDiamante), nullptr);
    std::fill(std::begin(m_pBlood), std::end(m_pBlood), nullptr);
    m_bDirectCatch = 0;
    m_pDirectCatcher = nullptr;
    m_TextureLODBias = -2.0f;
    m_SavedTextureLODBias = 0.0f;
    // The newest manager becomes the global one. The destructor therefore clears the pointer only
    // if it still names the object being destroyed.
    pEnemyMgr = this;
}

CEnemyMgr::~CEnemyMgr()
{
    // Cleared before the children go, so an EnemyMgr_ function that a dying child calls finds no
    // manager and takes its null path instead of working on a half-destroyed object.
    if (pEnemyMgr == this)
        pEnemyMgr = nullptr;
    // The child tasks (the zako and the boss, their projectiles and effects) may hold
    // trunks of the effect sets, which read the sets' data as they end: they go first.
    while (MlTask* child = GetChild()) {
        // A child is killed before it is deleted unless that has been done already. The loop asks
        // for the first child again each time, so it depends on the delete taking the child out of
        // this task's list.
        if (!child->IsKilled())
            child->Kill();
        delete child;
    }
    for (CAvpDiamante*& d : m_pDiamante) {
        delete d;
        d = nullptr;
    }
    if (m_TaigunHandle != -1) {
        SoundMgr_SeStop(m_TaigunHandle);
        SoundMgr_SeFreePlyHandle(m_TaigunHandle);
        m_TaigunHandle = -1;
    }
}

// The result of new is not kept here: the constructor stores the object in pEnemyMgr, and if the
// allocation fails that pointer stays as it was. The host is told in either case, before the
// manager exists.
void new_EnemyMgr(MlTask* parent)
{
    MgrSetupHost()->Created("new_EnemyMgr", parent);
    // A host installed by a test stands in for the enemy manager.
    if (!MgrSetupHost_IsTestHost())
        new (std::nothrow) CEnemyMgr(parent);
}

// Takes the lowest free slot: with slots 0 and 1 held and 2 empty, the zako goes to 2 even if
// later slots are in use. Returns 0 without creating anything when the slots are full, the type is
// not a zako type or no factory is set for it.
int CEnemyMgr::CreateZako(SEnemyCreateParam* param)
{
    int slot = 0;
    while (slot < ENEMYMGR_ZAKO_MAX && m_pZako[slot])
        ++slot;
    if (slot == ENEMYMGR_ZAKO_MAX)
        return 0;
    const int type = param->m_Type;
    if (type < 0 || type >= ENEMYMGR_ZAKO_TYPES || !g_EnemyZakoFactory[type])
        return 0;
    CZakoBase* zako = g_EnemyZakoFactory[type](this, param, &m_pZako[slot]);
    if (!zako)
        return 0;
    // The factory was handed the slot's address, so after a failed Init the slot is emptied
    // explicitly; a pointer left there would be walked by each loop over m_pZako.
    if (!zako->Init()) {
        delete zako;
        m_pZako[slot] = nullptr;
        return 0;
    }
    m_pZako[slot] = zako;
    zako->m_MgrSlot = slot;
    return 1;
}

// There is one boss slot, and a second boss is refused while it is held. Zako types are refused
// too, since the factory index is the type minus ENEMYMGR_ZAKO_TYPES.
int CEnemyMgr::CreateBoss(SEnemyCreateParam* param)
{
    if (m_pBoss)
        return 0;
    const int type = param->m_Type;
    if (type < ENEMYMGR_ZAKO_TYPES || type >= ENEMYMGR_TYPE_NUM || !g_EnemyBossFactory[type - ENEMYMGR_ZAKO_TYPES])
        return 0;
    CBossBase* boss = g_EnemyBossFactory[type - ENEMYMGR_ZAKO_TYPES](this, param, &m_pBoss);
    if (!boss)
        return 0;
    if (!boss->Init()) {
        delete boss;
        m_pBoss = nullptr;
        return 0;
    }
    m_pBoss = boss;
    return 1;
}

// Returns the slot index that the missile must hand back to ReleaseMissile, or -1 when all slots
// are held. The slot only records the pointer; the manager does not delete missiles through it.
int CEnemyMgr::SetUpMissile(CMissile* missile)
{
    for (int i = 0; i < ENEMYMGR_MISSILE_MAX; ++i)
        if (!m_pMissile[i]) {
            m_pMissile[i] = missile;
            return i;
        }
    return -1;
}

// Expects an index that SetUpMissile gave out, not its -1. Returns 1 if the slot held a missile
// and 0 if it was already empty, so a second release of the same slot does no harm as long as
// nobody has taken it since.
int CEnemyMgr::ReleaseMissile(int slot)
{
    const int held = m_pMissile[slot] ? 1 : 0;
    m_pMissile[slot] = nullptr;
    return held;
}

int CEnemyMgr::SetDiamante(int type, int bank, int dataItem, int resourceItem)
{
    if (type < 0 || type >= ENEMYMGR_TYPE_NUM)
        return 0;
    // The old set goes before the new one is loaded, so a failed load leaves the type with no set
    // at all rather than with the previous one. Pointers from an earlier GetDiamante for this type
    // are no longer valid after this.
    DeleteDiamante(type);
    // The enemies play their effects through effect players of their own, so the set
    // starts no trunks. Load selects the shader flag tables around the build and
    // refuses items that are not an ABDA and an ABRS chunk.
    CAvpDiamante* set = new (std::nothrow) CAvpDiamante(0);
    if (!set)
        return 0;
    set->Load(bank, dataItem, resourceItem);
    if (!set->m_ready) {
        delete set;
        return 0;
    }
    m_pDiamante[type] = set;
    return 1;
}

CAvpDiamante* CEnemyMgr::GetDiamante(int type)
{
    return type >= 0 && type < ENEMYMGR_TYPE_NUM ? m_pDiamante[type] : nullptr;
}

int CEnemyMgr::DeleteDiamante(int type)
{
    if (type < 0 || type >= ENEMYMGR_TYPE_NUM)
        return 0;
    delete m_pDiamante[type];
    m_pDiamante[type] = nullptr;
    return 1;
}

void CEnemyMgr::SetCatchCameraMotion(int a, int b, float x)
{
    m_CatchCamMotion[0] = a;
    m_CatchCamMotion[1] = b;
    m_CatchCamArg = x;
}

void CEnemyMgr::SetEnemyTextureLODBias(unsigned on)
{
    EnvMgr_BracketTextureLODBias(on, m_TextureLODBias, &m_SavedTextureLODBias);
}

// Starts one of the three sounds for a limited time, replacing the one still playing. A time of
// zero or less is refused before anything is touched, so it cannot be used to stop the sound; Main
// does that when the time runs out.
int CEnemyMgr::SetTaigunSE(int kind, float time)
{
    if (time <= 0.0f)
        return 0;
    if (m_TaigunHandle != -1) {
        SoundMgr_SeStop(m_TaigunHandle);
        SoundMgr_SeFreePlyHandle(m_TaigunHandle);
    }
    m_TaigunHandle = SoundMgr_SeGetPlyHandle();
    if (m_TaigunHandle == -1)
        return 0;
    m_TaigunTime = time;
    // Kinds 0 to 2 are played as asked, for example kind 1 gives 76555; other values ask for a
    // random pick. The random stream moves only in that second case.
    if (kind < 0 || kind > 2)
        kind = int(ZellRandomStep(&_zell_random_seed_int) % 3u);
    SoundMgr_SeStart(m_TaigunHandle, kTaigunFirstSe + kind, 1.0f);
    return 1;
}

// ---- Counts and queries ----

int CEnemyMgr::NumJumping()
{
    int n = m_pBoss && m_pBoss->m_bJumping ? 1 : 0;
    for (CZakoBase* z : m_pZako)
        if (z && z->m_bJumping)
            ++n;
    return n;
}

int CEnemyMgr::NumCatching()
{
    int n = m_pBoss && m_pBoss->m_bCatching ? 1 : 0;
    for (CZakoBase* z : m_pZako)
        if (z && z->m_bCatching)
            ++n;
    return n;
}

int CEnemyMgr::NumAttacking()
{
    int n = m_pBoss && m_pBoss->m_bAttack ? 1 : 0;
    for (CZakoBase* z : m_pZako)
        if (z && z->m_bAttack)
            ++n;
    return n;
}

// Zako at 0 HP are left out even if their flag is still set, while the boss counts by its flag
// alone. NumPushDownAttack follows the same rule; the jump, catch and attack counts do not look at
// HP.
int CEnemyMgr::NumPushDown()
{
    int n = m_pBoss && m_pBoss->m_bPushDown ? 1 : 0;
    for (CZakoBase* z : m_pZako)
        if (z && z->m_HP > 0.0f && z->m_bPushDown)
            ++n;
    return n;
}

int CEnemyMgr::NumPushDownAttack()
{
    int n = m_pBoss && m_pBoss->m_bPushDownAttack ? 1 : 0;
    for (CZakoBase* z : m_pZako)
        if (z && z->m_HP > 0.0f && z->m_bPushDownAttack)
            ++n;
    return n;
}

int CEnemyMgr::NumLynch()
{
    int n = 0;
    for (CZakoBase* z : m_pZako)
        if (z && z->m_Mode == ENEMYMODE_Lynch)
            ++n;
    return n;
}

int CEnemyMgr::NumPresent()
{
    int n = 0;
    for (CZakoBase* z : m_pZako)
        if (z && EnemyMgr_IsPresent(z))
            ++n;
    return n;
}

// The distance is measured from the camera, not from a player. ENEMYMGR_FAR is both the start
// value and the upper limit, so it comes back when there is no camera position, no enemy to
// measure, or none nearer than that. The boss is measured whatever its HP.
float CEnemyMgr::NearestDistance(unsigned withBoss)
{
    KfVectorNNGL camera;
    if (!CamCtrlMgr_GetCamPosition(&camera))
        return ENEMYMGR_FAR;
    float nearest = ENEMYMGR_FAR;
    auto consider = [&](CEnemyBase* e) {
        KfVectorNNGL p;
        e->GetPos(p);
        KfVectorNNGL d = p - camera;
        d.w = 0.0f;
        nearest = std::min(nearest, KfGetVectorScalar(&d));
    };
    for (CZakoBase* z : m_pZako)
        if (z && z->m_HP > 0.0f)
            consider(z);
    if (withBoss && m_pBoss)
        consider(m_pBoss);
    return nearest;
}

float CEnemyMgr::GetBossNowHP() { return m_pBoss ? m_pBoss->m_HP : 0.0f; }

// With needHP zero, a boss that exists counts as alive even at 0 HP.
int CEnemyMgr::IsBossAlive(unsigned needHP) { return m_pBoss && (!needHP || m_pBoss->m_HP > 0.0f) ? 1 : 0; }

float CEnemyMgr::GetThrowingEnemyFrameNo()
{
    return m_bThrowing && m_pThrower ? m_pThrower->GetFrameNo() : 0.0f;
}

int CEnemyMgr::GetThrowingEnemyNodeCenter(KfVectorNNGL* out, int node, float frame)
{
    out->x = out->y = out->z = 0.0f;
    if (!m_bThrowing || !m_pThrower)
        return 0;
    // A mirrored thrower has its sides exchanged, so a request for node 27 must read node 38 and
    // the other way round; other nodes stay as they are.
    if (m_pThrower->m_bMirror)
        node = FlipZakoNode(node);
    // This node is read without the frame argument; the others are taken at the frame the caller
    // names.
    if (node == kNodeLive)
        m_pThrower->GetNodePos(*out, node);
    else
        m_pThrower->GetNodePosByFrameNo(*out, node, frame);
    return 1;
}

int CEnemyMgr::FlipZakoNode(int node)
{
    if (node == kNodeHandA)
        return kNodeHandB;
    if (node == kNodeHandB)
        return kNodeHandA;
    return node;
}

float CEnemyMgr::GetEnemyCamWeight(KfVectorNNGL* sum, CEnemyBase* e, float radius, unsigned strict)
{
    float w = radius <= 0.0f ? 0.0f : std::max(0.0f, (radius - e->GetDistance()) / radius);
    w *= e->m_CamWeight;
    w = strict ? std::max(w, 0.0f) : std::max(w, 0.1f);
    if (e->m_FacingSide != 2)
        w *= w;
    KfVectorNNGL c;
    e->GetCenterPos(c);
    sum->x += c.x * w;
    sum->y += c.y * w;
    sum->z += c.z * w;
    return w;
}

int CEnemyMgr::GetEnemyCenter(KfVectorNNGL* out, float radius, unsigned strict, unsigned withBoss)
{
    *out = Zero();
    out->x = out->y = out->z = 0.0f;
    float total = 0.0f;
    for (CZakoBase* z : m_pZako)
        if (z && z->m_HP > 0.0f)
            total += GetEnemyCamWeight(out, z, radius, strict);
    if (withBoss && m_pBoss)
        total += GetEnemyCamWeight(out, m_pBoss, radius, strict);
    // Without strict a weight never falls to zero, so a zero total here means that no zako has HP
    // and no boss was taken in. With strict it can also mean that the enemies are all out of the
    // radius, and the answer is then simply 0.
    if (total <= 0.0f) {
        if (strict || NumPresent() == 0)
            return 0;
        // Only zako without HP (staying to the end) are present: their centre, however
        // far they are.
        out->x = out->y = out->z = 0.0f;
        for (CZakoBase* z : m_pZako)
            if (z)
                total += GetEnemyCamWeight(out, z, radius, strict);
        if (total <= 0.0f)
            return 0;
    }
    const float inv = 1.0f / total;
    out->x *= inv;
    out->y *= inv;
    out->z *= inv;
    return 1;
}

int CEnemyMgr::IsNowSpecialMode()
{
    return NumPushDownAttack() > 0 || NumLynch() > 0 || NumCatching() > 0 ? 1 : 0;
}

// True from the moment the last catching enemy drops its flag until ReportRises stores the new
// count of 0. It therefore has to be asked before the next Main that is not paused.
int CEnemyMgr::IsCatchEnd() { return m_NumCatching > 0 && NumCatching() == 0 ? 1 : 0; }

// Once a push-down has lasted longer than 600, the power grows in proportion to its length: at 900
// an input of 2 becomes 3. Up to 600 it is passed on unchanged.
void CEnemyMgr::InputPushDownPower(float x)
{
    if (m_PushDownTime > kPushDownPowerTime)
        x *= m_PushDownTime / kPushDownPowerTime;
    s_neighbours->InputPushDownPower(x);
}

// ---- Frame steps ----

void CEnemyMgr::Main()
{
    const bool paused = Paused();
    const float step = Step();
    if (m_AttackTimer > 0.0f && !paused)
        m_AttackTimer -= step;
    // This timer is held while any zako is in lynch mode. Unlike the attack timer above, it does
    // not look at the pause level.
    if (m_PushDownTimer > 0.0f && NumLynch() == 0)
        m_PushDownTimer -= step;

    // Measures one unbroken stretch of push-down, however many enemies take part in turn; the
    // first step without any sets it back to zero. InputPushDownPower scales by it.
    if (NumPushDown() > 0)
        m_PushDownTime += step;
    else
        m_PushDownTime = 0.0f;
    const int present = NumPresent();
    // The timer runs faster the bigger the crowd: 13 present zako take 3 off per unit of step, 11
    // take 1 off, and 10 or fewer leave it alone.
    if (present > kCrowdFree)
        m_CrowdTimer -= float(present - kCrowdFree) * step;
    // The timer starts at 0, so the first step with more than ten present already draws a new
    // period. A random value of 0.5 gives 1800, 0 gives 1260.
    if (m_CrowdTimer < 0.0f)
        m_CrowdTimer = (0.7f + 0.6f * ZellRandomF()) * kCrowdTimeBase;

    if (m_TaigunTime > 0.0f) {
        m_TaigunTime -= step;
        if (m_TaigunTime <= 0.0f && m_TaigunHandle != -1) {
            SoundMgr_SeStop(m_TaigunHandle);
            SoundMgr_SeFreePlyHandle(m_TaigunHandle);
            m_TaigunHandle = -1;
        }
    }

    // While paused the stored counts stay as they were, so a rise that happens during the pause is
    // still found and reported on the first step after it.
    if (!paused)
        ReportRises();
    SpreadTargets();
    // With the field empty the waiting time is dropped, so the next group can be rebalanced at
    // once.
    if (present == 0)
        m_TargetTimer = 0.0f;
}

// Compares the live counts with those of the last call and reports only rises, once per kind:
// going from 1 to 3 jumping enemies makes one call. The stored counts are updated at the end,
// after all comparisons; IsCatchEnd reads them as the previous state.
void CEnemyMgr::ReportRises()
{
    const int jumping = NumJumping();
    const int catching = NumCatching();
    const int pushDown = NumPushDown();
    const int pushDownAttack = NumPushDownAttack();
    if (jumping > m_NumJumping)
        s_neighbours->JumpingEnemy(m_CatchKind);
    if (catching > m_NumCatching) {
        // The camera motion needs both numbers. If either is negative, all three camera values go
        // out as -1, so a half-set pair is never passed on.
        const bool motion = m_CatchCamMotion[0] >= 0 && m_CatchCamMotion[1] >= 0;
        s_neighbours->CatchPlayer(m_CatchKind, m_CatchGaugeClass, m_CatchFactor, m_GachaLimitTime,
                                  motion ? m_CatchCamMotion[0] : -1, motion ? m_CatchCamMotion[1] : -1,
                                  motion ? m_CatchCamArg : -1.0f);
    }
    if (pushDown > m_NumPushDown)
        s_neighbours->StartPushDown();
    if (pushDownAttack > m_NumPushDownAttack)
        s_neighbours->PushDownAttackPlayer();
    m_NumPushDown = pushDown;
    m_NumPushDownAttack = pushDownAttack;
    // Shifts the end flag by one step. Once m_bPushDownEnd is set, EnemyMgr_IsPushDownEnd stays
    // true past the next call of this method and turns false at the second, so a caller that asks
    // before or after Main in the frame still sees it.
    m_bPushDownEndLast = m_bPushDownEnd;
    m_bPushDownEnd = 0;
    m_NumCatching = catching;
    m_NumJumping = jumping;
}

// Works only in the two enemy-lock camera modes; in others neither the targets nor the timer move.
void CEnemyMgr::SpreadTargets()
{
    const int mode = CamCtrlMgr_GetCamCtrlMode();
    if (mode != CAMCTRL_MODE_ENMLOCK && mode != CAMCTRL_MODE_MOTION_ENMLOCK)
        return;
    if (!Paused())
        m_TargetTimer = std::max(0.0f, m_TargetTimer - Step());
    int none = 0, c0 = 0, c1 = 0;
    for (CZakoBase* z : m_pZako)
        if (z) {
            none += z->m_TargetPlayer == 2;
            c0 += z->m_TargetPlayer == 0;
            c1 += z->m_TargetPlayer == 1;
        }
    // A zako with target 2 has no player yet and is served at once. An uneven split waits for the
    // timer and needs a difference of at least two: 3 against 2 is left alone, 4 against 2 calls
    // SetZakoTarget and then holds off for 90.
    if (none > 0 || (std::abs(c0 - c1) > 1 && m_TargetTimer <= 0.0f)) {
        SetZakoTarget();
        m_TargetTimer = kTargetRebalanceTime;
    }
}

// Works in two passes: position decides first, for zako that already have a target as well, and
// only those still without one are then given out by number.
void CEnemyMgr::SetZakoTarget()
{
    int c0 = 0, c1 = 0;
    for (CZakoBase* z : m_pZako)
        if (z) {
            c0 += z->m_TargetPlayer == 0;
            c1 += z->m_TargetPlayer == 1;
        }
    KfVectorNNGL p0, p1;
    s_neighbours->PlayerPosition(0, &p0);
    s_neighbours->PlayerPosition(1, &p1);
    KfVectorNNGL m;
    m.Set((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f, (p0.z + p1.z) * 0.5f);
    auto dot = [](const KfVectorNNGL& a, const KfVectorNNGL& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    for (CZakoBase* z : m_pZako) {
        if (!z)
            continue;
        KfVectorNNGL e;
        z->GetPos(e);
        // The vector from the midpoint to a player points outward, so a positive product means the
        // zako stands on the far side of that player, away from the other. With the players at x =
        // -1 and x = 1, a zako at x = -3 gives (-2)(-1) = 2 and goes to player 0; one at x = 0
        // fails both tests and keeps its target. If both players share one spot the products are
        // zero and nothing changes here.
        if (dot(e - p0, p0 - m) > 0.0f) {
            z->m_TargetPlayer = 0;
            ++c0;
        } else if (dot(e - p1, p1 - m) > 0.0f) {
            z->m_TargetPlayer = 1;
            ++c1;
        }
    }
    for (CZakoBase* z : m_pZako)
        if (z && z->m_TargetPlayer == 2) {
            // On a tie the zako goes to player 0, and the tally is raised each time, so several
            // zako without a target alternate instead of all choosing the same player.
            if (c1 < c0) {
                z->m_TargetPlayer = 1;
                ++c1;
            } else {
                z->m_TargetPlayer = 0;
                ++c0;
            }
        }
}

void CEnemyMgr::MainOut()
{
    if (Paused())
        return;
    PushApartSoft();
    PushApartFirm();
}

// Only the zako of one kind take part, so each pass first gathers them (slot order
// kept) and then visits the pairs of that list.
void CEnemyMgr::PushApartSoft()
{
    // Cannot overflow, as it has room for as many entries as there are zako slots.
    CZakoBase* list[ENEMYMGR_ZAKO_MAX];
    int n = 0;
    for (CZakoBase* z : m_pZako)
        if (z && z->m_HP > 0.0f && z->m_FamilyWord == ZAKO_REPEL_SOFT)
            list[n++] = z;
    const float step = Step();
    for (int i = 0; i < n; ++i) {
        CZakoBase* a = list[i];
        for (int j = i + 1; j < n; ++j) {
            CZakoBase* b = list[j];
            // Distances come from m_PrevPos while the pushes go to m_Pos, so moving one pair does
            // not change what later pairs measure. Only x and z count; height is ignored.
            const float dx = b->m_PrevPos.x - a->m_PrevPos.x;
            const float dz = b->m_PrevPos.z - a->m_PrevPos.z;
            const float reach = 0.75f * (a->m_Capsule.radius + b->m_Capsule.radius);
            const float dd = dx * dx + dz * dz;
            // Compared as squares to spare the root for pairs that are far apart. The zero test
            // also keeps the division by d below from failing for two zako on the same spot.
            if (dd <= 0.0f || dd >= reach * reach)
                continue;
            const float d = std::sqrt(dd);
            // Equal priorities move both zako, unequal ones only the lower, so the rate is doubled
            // to part them equally fast. With radii 1 and 1 the reach is 1.5; at distance 1 and
            // step 1, two equals move 0.02 each, while a lower one moves 0.04 alone.
            const float rate = a->m_RepelPriority == b->m_RepelPriority ? 0.04f : 0.08f;
            const float k = (reach - d) / d * step * rate;
            const float px = dx * k, pz = dz * k;
            // The zako with the higher priority stands still and the other gives way. From
            // priority 8 up a zako is not moved at all, so two of those can stay overlapped.
            if (b->m_RepelPriority < 8 && b->m_RepelPriority <= a->m_RepelPriority) {
                b->m_Pos.x += px;
                b->m_Pos.z += pz;
            }
            if (a->m_RepelPriority < 8 && a->m_RepelPriority <= b->m_RepelPriority) {
                a->m_Pos.x -= px;
                a->m_Pos.z -= pz;
            }
        }
    }
}

// Differs from the soft pass in several ways: it works in all three axes, uses the full sum of the
// radii, reads the current m_Pos, so earlier pairs affect later ones, and does not scale by the
// step. Zako at 0 HP still take part until their mode is End.
void CEnemyMgr::PushApartFirm()
{
    CZakoBase* list[ENEMYMGR_ZAKO_MAX];
    int n = 0;
    for (CZakoBase* z : m_pZako)
        if (z && z->m_bRepel && z->m_Mode != ENEMYMODE_End && z->m_FamilyWord == ZAKO_REPEL_FIRM)
            list[n++] = z;
    for (int i = 0; i < n; ++i) {
        CZakoBase* a = list[i];
        for (int j = i + 1; j < n; ++j) {
            CZakoBase* b = list[j];
            KfVectorNNGL u = a->m_Pos - b->m_Pos;
            u.w = 0.0f;
            const float d = KfGetVectorScalar(&u);
            const float reach = a->m_Capsule.radius + b->m_Capsule.radius;
            if (d >= reach)
                continue;
            // Two zako on one spot have no direction to part in: they stay.
            if (d > 0.0f) {
                // Each zako moves a quarter of the overlap, so one pass halves it. With radii 1
                // and 1 at distance 1, both move 0.25 and end up 1.5 apart.
                const float k = (reach - d) * 0.25f / d;
                a->m_Pos.x += u.x * k;
                a->m_Pos.y += u.y * k;
                a->m_Pos.z += u.z * k;
                b->m_Pos.x -= u.x * k;
                b->m_Pos.y -= u.y * k;
                b->m_Pos.z -= u.z * k;
            }
        }
    }
}

// ---- Free functions ----

#define EMGR(expr, none) (pEnemyMgr ? (expr) : (none))

namespace {

// Cancels what the zako holds and kills it; 1.
int Remove(CEnemyBase* e)
{
    pEnemyMgr->CancelDirectCatch(e);
    pEnemyMgr->ThrowingCancel(e);
    e->Kill();
    return 1;
}

// Removes the zako the predicate picks and returns 1 if there was at least one. The boss is not
// looked at, so the kill functions built on this leave it alone.
template <class Pred> int RemoveZako(Pred pred)
{
    if (!pEnemyMgr)
        return 0;
    int any = 0;
    for (CZakoBase* z : pEnemyMgr->m_pZako)
        if (z && pred(z))
            any |= Remove(z);
    return any;
}

int InScreen(CEnemyBase* e) { return e->IsInScreen(0.01f); }

// The weighted centre of the lynch and of the push-down attack: nearer enemies count
// more, every one at least 0.1.
void AddCrowdWeight(CEnemyBase* e, KfVectorNNGL* out, float* total, bool forLynch)
{
    KfVectorNNGL c;
    if (forLynch)
        e->GetCenterPosForLynch(c);
    else
        e->GetCenterPos(c);
    // The radius is fixed at 100 here: distance 60 with m_CamWeight 1 gives 0.4, distance 150
    // gives the floor of 0.1.
    const float w = std::max(0.1f, std::max(0.0f, (100.0f - e->GetDistance()) / 100.0f) * e->m_CamWeight);
    out->x += c.x * w;
    out->y += c.y * w;
    out->z += c.z * w;
    *total += w;
}

int CrowdCentre(KfVectorNNGL* out, float total)
{
    // Since an added enemy weighs at least 0.1, a zero total means nobody was added; the caller's
    // output then keeps its zeros.
    if (total <= 0.0f)
        return 0;
    out->x /= total;
    out->y /= total;
    out->z /= total;
    return 1;
}

} // namespace

int EnemyMgr_CreateZako(SEnemyCreateParam* param) { return EMGR(pEnemyMgr->CreateZako(param), 0); }
int EnemyMgr_CreateBoss(SEnemyCreateParam* param) { return EMGR(pEnemyMgr->CreateBoss(param), 0); }

// The boss is told to vanish rather than killed, and its slot is not cleared here.
int EnemyMgr_KillBoss()
{
    if (!pEnemyMgr || !pEnemyMgr->m_pBoss)
        return 0;
    pEnemyMgr->m_pBoss->Vanish();
    return 1;
}

float EnemyMgr_GetBossNowHP() { return EMGR(pEnemyMgr->GetBossNowHP(), 0.0f); }
int EnemyMgr_KillZakoAll() { return RemoveZako([](CZakoBase*) { return true; }); }
int EnemyMgr_KillZakoFromID(int id) { return RemoveZako([id](CZakoBase* z) { return z->m_EventId == id; }); }
int EnemyMgr_KillZakoBackAll() { return RemoveZako([](CZakoBase* z) { return !InScreen(z); }); }

int EnemyMgr_KillZakoBackFromID(int id)
{
    return RemoveZako([id](CZakoBase* z) { return z->m_EventId == id && !InScreen(z); });
}

// Returns 1 if at least one enemy with this event id accepted the mode. A 0 can mean that none has
// the id or that those with it refused.
int EnemyMgr_ChangeModeAll(int id, int mode)
{
    if (!pEnemyMgr)
        return 0;
    int any = 0;
    for (CZakoBase* z : pEnemyMgr->m_pZako)
        if (z && z->m_EventId == id)
            any |= z->SetMode(mode) ? 1 : 0;
    if (CBossBase* b = pEnemyMgr->m_pBoss; b && b->m_EventId == id)
        any |= b->SetMode(mode) ? 1 : 0;
    return any;
}

int EnemyMgr_ChangeStateAll(int id, int state)
{
    if (!pEnemyMgr)
        return 0;
    int any = 0;
    for (CZakoBase* z : pEnemyMgr->m_pZako)
        if (z && z->m_EventId == id)
            any |= z->SetState(state, STATELV_EVENT) ? 1 : 0;
    // The boss gets the request at a different state level from the zako above, so the same state
    // number may be accepted by one and refused by the other.
    if (CBossBase* b = pEnemyMgr->m_pBoss; b && b->m_EventId == id)
        any |= b->SetState(state, STATELV_BOSS) ? 1 : 0;
    return any;
}

void EnemyMgr_ReleaseCatched()
{
    if (!pEnemyMgr)
        return;
    constexpr int kReleasedAlways = 164;
    // Zako with event id 164 go through the release whether or not they are catching. The flags
    // are cleared before ReleaseCatchMsg, so the enemy handles the message as one that no longer
    // holds anybody.
    for (CZakoBase* z : pEnemyMgr->m_pZako)
        if (z && (z->m_bCatching || z->m_EventId == kReleasedAlways)) {
            z->m_bJumping = z->m_bCatching = 0;
            pEnemyMgr->CancelDirectCatch(z);
            z->ReleaseCatchMsg();
        }
    if (CBossBase* b = pEnemyMgr->m_pBoss; b && b->m_bCatching) {
        // The boss lets go as an enemy does on its own: both words and its direct catch.
        b->m_bJumping = b->m_bCatching = 0;
        pEnemyMgr->CancelDirectCatch(b);
        b->ReleaseCatchMsg();
    }
}

// Marks the enemies that exist now by clearing m_bGameScene. EnemyMgr_FinishCrossFade kills those
// still marked, so enemies created between the two calls survive if their flag is set.
void EnemyMgr_StartCrossFade()
{
    if (!pEnemyMgr)
        return;
    for (CZakoBase* z : pEnemyMgr->m_pZako)
        if (z)
            z->m_bGameScene = 0;
    if (pEnemyMgr->m_pBoss)
        pEnemyMgr->m_pBoss->m_bGameScene = 0;
}

void EnemyMgr_FinishCrossFade()
{
    if (!pEnemyMgr)
        return;
    for (CZakoBase* z : pEnemyMgr->m_pZako)
        if (z && !z->m_bGameScene)
            z->Kill();
    if (CBossBase* b = pEnemyMgr->m_pBoss; b && !b->m_bGameScene)
        b->Kill();
}

void EnemyMgr_BeforeShutterMoveEnable()
{
    if (pEnemyMgr)
        pEnemyMgr->m_bBeforeShutterMoveOK = 1;
}

// Also puts the zako before the shutter into wait mode. Enabling again only sets the flag and does
// not give them their former mode back.
void EnemyMgr_BeforeShutterMoveDisable()
{
    if (!pEnemyMgr)
        return;
    pEnemyMgr->m_bBeforeShutterMoveOK = 0;
    for (CZakoBase* z : pEnemyMgr->m_pZako)
        if (z && z->m_bBeforeShutter)
            z->SetMode(ENEMYMODE_Wait);
}

void EnemyMgr_BeforeShutterAllVanish() { RemoveZako([](CZakoBase* z) { return z->m_bBeforeShutter != 0; }); }
void EnemyMgr_OpenedShutterAllVanish() { RemoveZako([](CZakoBase* z) { return z->m_ShutterOpened != 0; }); }

// Counts zako that EnemyMgr_IsPresent passes over, so NumPresent can be 0 while this is not.
int EnemyMgr_NumZakoCntBeforeShutter()
{
    if (!pEnemyMgr)
        return 0;
    int n = 0;
    for (CZakoBase* z : pEnemyMgr->m_pZako)
        if (z && z->m_HP > 0.0f && z->m_bBeforeShutter)
            ++n;
    return n;
}

// Here and in the next two, -1 means that there is no manager, as opposed to 0 for nobody; the
// lynch count answers 0 in both cases.
int EnemyMgr_GetNumAttack() { return EMGR(pEnemyMgr->NumAttacking(), -1); }
int EnemyMgr_GetNumJump() { return EMGR(pEnemyMgr->NumJumping(), -1); }
int EnemyMgr_GetNumCatched() { return EMGR(pEnemyMgr->NumCatching(), -1); }
int EnemyMgr_GetNumLynch() { return EMGR(pEnemyMgr->NumLynch(), 0); }
int EnemyMgr_GetNumLynchPerson() { return EMGR(pEnemyMgr->m_NumLynchPerson, 1); }
int EnemyMgr_IsNowSpecialMode() { return EMGR(pEnemyMgr->IsNowSpecialMode(), 0); }
int EnemyMgr_IsCatchEnd() { return EMGR(pEnemyMgr->IsCatchEnd(), 0); }
int EnemyMgr_IsPushDownEnd() { return EMGR(pEnemyMgr->m_bPushDownEnd || pEnemyMgr->m_bPushDownEndLast ? 1 : 0, 0); }
int EnemyMgr_IsThrowing() { return EMGR(pEnemyMgr->m_bThrowing, 0); }
float EnemyMgr_GetThrowingEnemyFrameNo() { return EMGR(pEnemyMgr->GetThrowingEnemyFrameNo(), 0.0f); }
float EnemyMgr_GetDistanceNearestZako(unsigned withBoss) { return EMGR(pEnemyMgr->NearestDistance(withBoss), ENEMYMGR_FAR); }

// Takes zako by their mode alone, without asking for HP, and leaves the boss out. Returns 0 with
// x, y and z zeroed when none is in lynch mode; without a manager the output is not touched.
int EnemyMgr_GetLynchEnemyCenter(KfVectorNNGL* out)
{
    if (!pEnemyMgr)
        return 0;
    out->x = out->y = out->z = 0.0f;
    float total = 0.0f;
    for (CZakoBase* z : pEnemyMgr->m_pZako)
        if (z && z->m_Mode == ENEMYMODE_Lynch)
            AddCrowdWeight(z, out, &total, true);
    return CrowdCentre(out, total);
}

int EnemyMgr_GetPushDownAttackEnemyCenter(KfVectorNNGL* out)
{
    if (!pEnemyMgr)
        return 0;
    out->x = out->y = out->z = 0.0f;
    float total = 0.0f;
    for (CZakoBase* z : pEnemyMgr->m_pZako)
        if (z && z->m_HP > 0.0f && z->m_bPushDownAttack)
            AddCrowdWeight(z, out, &total, false);
    if (CBossBase* b = pEnemyMgr->m_pBoss; b && b->m_bPushDownAttack)
        AddCrowdWeight(b, out, &total, false);
    return CrowdCentre(out, total);
}

// Refuses a jump when another living zako of category 7 is already jumping to a spot within 1.2 of
// the target, so that two do not land on each other. A landing 1.0 away refuses, one 1.5 away does
// not. The asking enemy is skipped, or its own jump could block it.
int EnemyMgr_CanJumpAttack(CEnemyBase* enemy, KfVectorNNGL* target)
{
    if (!pEnemyMgr)
        return 0;
    constexpr int kSmallAnimal = 7;
    for (CZakoBase* z : pEnemyMgr->m_pZako) {
        if (!z || z == enemy || z->m_HP <= 0.0f || z->m_Category != kSmallAnimal)
            continue;
        KfVectorNNGL landing;
        if (!s_neighbours->IsJumpAttack(z, &landing))
            continue;
        KfVectorNNGL d = landing - *target;
        d.w = 0.0f;
        if (KfGetVectorScalar(&d) <= kJumpLandingReach)
            return 0;
    }
    return 1;
}

int EnemyMgr_SetUpMissile(CMissile* missile) { return EMGR(pEnemyMgr->SetUpMissile(missile), -1); }

void EnemyMgr_ReleaseMissile(int slot)
{
    if (pEnemyMgr)
        pEnemyMgr->ReleaseMissile(slot);
}

// Counts missiles in flight, which can be fewer than the held slots: a missile in another state
// keeps its slot until it is released.
int EnemyMgr_GetNumMissileCnt()
{
    if (!pEnemyMgr)
        return -1;
    int n = 0;
    for (CMissile* m : pEnemyMgr->m_pMissile)
        if (m && s_neighbours->MissileFlying(m))
            ++n;
    return n;
}

// Asks the registered missiles to vanish, in whatever state they are, and returns 1 if there was
// one. The slots are not cleared by this loop; that is left to ReleaseMissile.
int EnemyMgr_KillMissileAll()
{
    if (!pEnemyMgr)
        return 0;
    int any = 0;
    for (CMissile* m : pEnemyMgr->m_pMissile)
        if (m) {
            s_neighbours->MissileVanish(m);
            any = 1;
        }
    return any;
}

int EnemyMgr_SetDiamante(int type, int bank, int dataItem, int resourceItem)
{
    return EMGR(pEnemyMgr->SetDiamante(type, bank, dataItem, resourceItem), 0);
}

int EnemyMgr_DeleteDiamante(int type) { return EMGR(pEnemyMgr->DeleteDiamante(type), 0); }

int EnemyMgr_DeleteDiamanteAll()
{
    if (!pEnemyMgr)
        return 0;
    for (int type = 0; type < ENEMYMGR_TYPE_NUM; ++type)
        pEnemyMgr->DeleteDiamante(type);
    return 1;
}

// Only stores the value; it is used at the next call of SetEnemyTextureLODBias.
void EnemyMgr_SetEnemyTextureLODBiasParam(float bias)
{
    if (pEnemyMgr)
        pEnemyMgr->m_TextureLODBias = bias;
}

int EnemyMgr_SetTaigunSE(int kind, float time) { return EMGR(pEnemyMgr->SetTaigunSE(kind, time), 0); }
void EnemyMgr_LynchRedStart() {}
void EnemyMgr_LynchRedEnd() {}

// The lock is a single flag, not a count, so one unlock ends it however many times it was set.
void EnemyMgr_AttackLock()
{
    if (pEnemyMgr)
        pEnemyMgr->m_bAttackLock = 1;
}

void EnemyMgr_AttackUnlock()
{
    if (pEnemyMgr)
        pEnemyMgr->m_bAttackLock = 0;
}

int EnemyMgr_GetCatchPermission(CEnemyBase* enemy) { return EMGR(pEnemyMgr->GetCatchPermission(enemy), 0); }

int EnemyMgr_GetPushDownPermission(CEnemyBase* enemy, int place)
{
    return EMGR(pEnemyMgr->GetPushDownPermission(enemy, place), 0);
}

int EnemyMgr_GetPushDownAttackPermission(CEnemyBase* enemy)
{
    return EMGR(pEnemyMgr->GetPushDownAttackPermission(enemy), 0);
}

void EnemyMgr_PushDownEnd(unsigned convert)
{
    if (pEnemyMgr)
        pEnemyMgr->PushDownEnd(convert);
}

void EnemyMgr_GrantPushDownAttack()
{
    if (pEnemyMgr)
        pEnemyMgr->EndEachPushDown(1);
}

int EnemyMgr_SetPlayerDamage(int target, int kind, CEnemyBase* enemy)
{
    return EMGR(pEnemyMgr->SetPlayerDamage(target, kind, enemy), 0);
}

// ---- What the player manager asks ----

int CPlayerMgrNeighbours::IsCatchEnd() { return EnemyMgr_IsCatchEnd(); }
// The player manager's questions go to the free functions rather than to pEnemyMgr, so they can be
// asked while there is no enemy manager.
int CPlayerMgrNeighbours::GetNumPushDown() { return EnemyMgr_GetNumPushDown(); }
int CPlayerMgrNeighbours::GetNumPushDownAttack() { return EnemyMgr_GetNumPushDownAttack(); }
int CPlayerMgrNeighbours::IsThrowing() { return EnemyMgr_IsThrowing(); }
int CPlayerMgrNeighbours::GetNumLynch() { return EnemyMgr_GetNumLynch(); }
void CPlayerMgrNeighbours::ReleaseCatched() { EnemyMgr_ReleaseCatched(); }
void CPlayerMgrNeighbours::PushDownEnd(int pushedDown) { EnemyMgr_PushDownEnd(unsigned(pushedDown)); }
void CPlayerMgrNeighbours::GrantPushDownAttack() { EnemyMgr_GrantPushDownAttack(); }

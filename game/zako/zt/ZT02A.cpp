/*
 * Runs the drum-throwing zako: a state table drives its walking, guarding, throwing, shutter and
 * death states, and the free functions at the top work out the drum's target, arc and spin. States
 * that need a drum call TakeDrum, which creates one as a separate task; DrumMotion then plays
 * matching motions on zako and drum until a throw releases it or it breaks. m_bDrumHeld ties these
 * together: it picks the guarding variants of waiting and walking, and it has to be cleared
 * whenever the drum leaves the hand. Shots arrive in ColliHitMsg, and SetHitBlend_RunJudge or the
 * damage state decides what the zako does next. Apart from the states, two body nodes bob in a
 * cycle that movement and hits speed up.
 */
#include "game/zako/zt/ZT02A.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <new>

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/enemy/ZakoMissiles.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/stage/articles/doors/Shutter.h"
#include "graphics/HyCamera.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"

// Two players start from 4 and any other count from 2, and the difficulty adds 0, 1 or 2. One
// player at difficulty 5 gives 2; two players at difficulty 12 give 4 + 2 = 6.
int Zt02A_MissileHP(int playersNow, int difficulty)
{
    const int band = difficulty <= 5 ? 0 : difficulty <= 11 ? 1 : 2;
    return (playersNow == 2 ? 4 : 2) + band;
}

namespace {

constexpr float kHalf = 22.0f;
// kBottom has to equal kTop - kDrop, here 0.4 - 1.75 = -1.35, or the two halves of the bob would
// not meet and the nodes would jump.
constexpr float kTop = 0.4f, kDrop = 1.75f, kBottom = -1.35f;
// The share of its rate that the bob loses per unit of step, before the floor of 1 applies.
constexpr float kEase = 0.03f;
// The root movement's weights per axis and its scale to a cycle rate.
constexpr float kWeightX = 0.6f, kWeightY = 2.25f, kWeightZ = 0.4f, kRateScale = 15.0f;
// Keeps a division finite, as the flight time's.
constexpr float kTiny = 0.00001f;
// The game's camera, whose up the spin axis is taken across.
constexpr int kGameCamera = 5;
constexpr float kPi = 3.14159265358979f;

// w is cleared by hand because Set is given only x, y and z.
KfVectorNNGL Vec(float x, float y, float z)
{
    KfVectorNNGL v;
    v.Set(x, y, z);
    v.w = 0.0f;
    return v;
}

} // namespace

// Fills the offsets too, so a lift taken before the first Step already fits the phase.
void SZt02ABob::Start(float phase0)
{
    for (int i = 0; i < 2; ++i) {
        phase[i] = phase0;
        rate[i] = 1.0f;
        offset[i] = Offset(phase0);
    }
}

void SZt02ABob::Step(const KfVectorNNGL& rootMove, float step)
{
    const float x = kWeightX * rootMove.x, y = kWeightY * rootMove.y, z = kWeightZ * rootMove.z;
    // Dividing by the step turns a movement per step into a rate, and a zero step gives 0 instead
    // of a division by zero. A root move of 0.2 in y alone over a step of 1 gives 2.25 * 0.2 * 15
    // = 6.75.
    const float speed = step > 0.0f ? std::sqrt(x * x + y * y + z * z) * kRateScale / step : 0.0f;
    for (int i = 0; i < 2; ++i) {
        // The rate jumps up at once and eases off slowly. The phase advances with the raised rate
        // before the easing below, which takes a rate of 2 to 1.94 over a step of 1.
        rate[i] = std::max(rate[i], speed);
        phase[i] += step * rate[i];
        // A single subtraction brings the phase back into the cycle as long as step * rate stays
        // below kCycle.
        if (phase[i] >= kCycle)
            phase[i] -= kCycle;
        rate[i] = std::max(rate[i] * (1.0f - kEase * step), 1.0f);
        offset[i] = Offset(phase[i]);
    }
}

// Raises a slower rate to the kick and leaves a faster one alone, so quick hits do not add up;
// Step then lets the rate ease back to 1.
void SZt02ABob::Kick(float kick)
{
    for (float& r : rate)
        r = std::max(r, kick);
}

// Falls along a parabola and climbs back in a straight line: phase 0 gives 0.4, 11 gives -0.0375,
// 22 gives -1.35, 33 gives -0.475 and 44 is back at 0.4.
float SZt02ABob::Offset(float p)
{
    if (p < kHalf)
        return kTop - kDrop * p * p / (kHalf * kHalf);
    return (p - kHalf) * kDrop / kHalf + kBottom;
}

// The z shift grows as the node sinks: none at the top offset of 0.4, and -1.75 * -0.4 = 0.7 at
// the bottom.
KfVectorNNGL SZt02ABob::Lift(float offset) { return Vec(0.0f, offset, (offset - kTop) * -0.4f); }

SZt02AThrow Zt02A_AimThrow(const KfVectorNNGL& from, const KfVectorNNGL& target)
{
    KfVectorNNGL way = target - from;
    const float length = KfGetVectorScalar(&way);
    // The floor on d keeps the arc and the flight time finite for a very near target. The velocity
    // uses the true length instead, so its speed is ZT02A_THROW_SPEED at any range.
    const float d = std::max(length, ZT02A_MIN_THROW_DISTANCE);
    SZt02AThrow t;
    // Released right at its point the drum has no way to go: it drops where it is.
    t.velocity = length > 0.0f ? way * (ZT02A_THROW_SPEED / length) : Vec(0.0f, 0.0f, 0.0f);
    // With a1 = 12 / d and a2 = -12 / d^2 the arc is back on its line at s = d and peaks halfway
    // at 6 - 3 = 3, whatever the distance.
    t.a1 = 12.0f / d;
    t.a2 = -t.a1 / d;
    // Twice the time needed to cover d at the throw speed, so the flight does not end at the
    // target point.
    t.flightTime = 2.0f * d / (ZT02A_THROW_SPEED + kTiny);
    return t;
}

SZt02AThrow Zt02A_StraightThrow(float yaw)
{
    // The yaw is in radians. The small negative y tilts the throw downwards, and normalizing
    // afterwards makes the speed 1 per unit of time.
    KfVectorNNGL dir = Vec(std::sin(yaw), -0.1f, std::cos(yaw));
    KfNormalizeVector(&dir, &dir);
    SZt02AThrow t;
    t.velocity = dir;
    // The arc meets its line again at s = 150 and peaks at 75 with 6 - 3 = 3; the flight time of
    // about 300 is twice that length at speed 1.
    t.a1 = 0.08f;
    t.a2 = -0.08f / 150.0f;
    t.flightTime = 300.0f / (KfGetVectorScalar(&dir) + kTiny);
    return t;
}

// Aims halfway between camera and player on the level, but the height comes from the camera alone:
// a camera at y = 20 gives 15 wherever the player stands.
KfVectorNNGL Zt02A_TargetPoint(const KfVectorNNGL& camera, const KfVectorNNGL& player)
{
    KfVectorNNGL p = (camera + player) * 0.5f;
    p.y = camera.y - 5.0f;
    return p;
}

// 1 means the second player, 2 means the nearer one, and any other value means the first. At equal
// distances the first player is taken.
int Zt02A_ChooseTarget(int targetPlayer, float distance0, float distance1)
{
    if (targetPlayer == 1 || (targetPlayer == 2 && distance1 < distance0))
        return 1;
    return 0;
}

// Crosses the flight with the camera's up and drops the y part, which gives a level axis across
// the throw: a drum flying along z under an upright camera spins about x. The length is tested
// first because a zero vector cannot be normalized.
KfVectorNNGL Zt02A_SpinAxis(const KfVectorNNGL& velocity, const KfVectorNNGL& cameraUp)
{
    KfVectorNNGL across;
    KfOuterProduct(&across, &velocity, &cameraUp);
    KfVectorNNGL axis = Vec(-across.x, 0.0f, -across.z);
    if (KfGetVectorScalar(&axis) <= 0.0f)
        return Vec(1.0f, 0.0f, 0.0f);  // thrown along the camera's up: any level axis
    KfNormalizeVector(&axis, &axis);
    return axis;
}

// ---- The throw at the players ----

SZt02ATargets Zt02A_Targets(const KfVectorNNGL& from)
{
    KfVectorNNGL camera = Vec(0.0f, 0.0f, 0.0f);
    CamCtrlMgr_GetCamPosition(&camera);
    SZt02ATargets t;
    for (int i = 0; i < 2; ++i) {
        KfVectorNNGL player = Vec(0.0f, 0.0f, 0.0f);
        MissileNeighbours()->PlayerPosition(i, &player);
        t.point[i] = Zt02A_TargetPoint(camera, player);
        t.point[i].w = 1.0f;
        KfVectorNNGL way = t.point[i] - from;
        // Cleared so that w cannot add to the measured distance.
        way.w = 0.0f;
        t.distance[i] = KfGetVectorScalar(&way);
    }
    return t;
}

// Turns a carried drum into a flying one. The state changes only if the drum was still held, while
// the arc, spin and flight time are written in either case.
void Zt02A_Release(CMissileThrown* o, const SZt02AThrow& t)
{
    if (o->m_bHeld) {
        o->m_State = MISSILE_FLYING;
        o->m_bHeld = 0;
    }
    o->m_pReference = nullptr;
    // The release pose is read before DetachMotion, while the carrying motion still places the
    // drum.
    o->GetPosRot(&o->m_ReleasePos, &o->m_ReleaseRot);
    o->DetachMotion();
    o->m_MatrixMode = MISSILE_MATRIX_BUILD;
    o->m_Time = 0.0f;
    o->m_Velocity = t.velocity;
    // The object's arc: a1 s + a2 s^2 above its line.
    o->m_HeightB = t.a1;
    // HeightA takes the square term and HeightB the linear one; swapped, the arc would no longer
    // come back to its line.
    o->m_HeightA = t.a2;
    // The world's up stands in when the game camera does not exist.
    KfVectorNNGL up = Vec(0.0f, 1.0f, 0.0f);
    if (HyCamera* game = CamMgr_GetCameraPtr(kGameCamera))
        game->GetUpVector(&up);
    o->m_SpinAxis = Zt02A_SpinAxis(t.velocity, up);
    o->m_FlightTime = t.flightTime;
}

// The drum must not be null. Its present position feeds both the choice of player and the aim, so
// it is read before Zt02A_Release detaches it.
void Zt02A_ThrowAtPlayers(CMissileThrown* o, int targetPlayer)
{
    ZakoHumanNeighbours()->SePlay(ZT02A_SE_THROW);
    KfVectorNNGL from;
    o->GetPosRot(&from, nullptr);
    const SZt02ATargets t = Zt02A_Targets(from);
    const int i = Zt02A_ChooseTarget(targetPlayer, t.distance[0], t.distance[1]);
    Zt02A_Release(o, Zt02A_AimThrow(from, t.point[i]));
}

// ---- The class ----

namespace {

using C = CZT02AAI;
using H = CZakoHuman;

// THROW_ITEM, THROW_ITEM_NOMOVE and THROW_SPECIAL share one Init and one Exit and differ only in
// their Exec, so whatever that Init changes has to be undone for all three.
constexpr SEnemyStateRow<CZT02AAI> kZt02AStates[] = {
    {ZT02A_WAIT, {&C::ZT02A_WAIT_Init, &C::ZT02A_WAIT_Exec, &H::Nothing}},
    {ZT02A_DEAD, {&C::ZT02A_DEAD_Init, &C::ZT02A_DEAD_Exec, &H::Nothing}},
    {ZT02A_DEAD_BOMB, {&C::ZT02A_DEAD_BOMB_Init, &H::DeadBomb_Exec, &H::FloorSnap_Exit}},
    {ZT02A_DAMAGE, {&C::ZT02A_DAMAGE_Init, &C::ZT02A_DAMAGE_Exec, &H::Priority_Exit}},
    {ZT02A_LYNCH, {&C::ZT02A_LYNCH_Init, &C::ZT02A_LYNCH_Exec, &H::Priority_Exit}},
    {ZT02A_END, {&C::ZT02A_END_Init, &H::Nothing, &H::Nothing}},
    {ZT02A_APPROACH, {&C::ZT02A_APPROACH_Init, &C::ZT02A_APPROACH_Exec, &H::Priority_Exit}},
    {ZT02A_BACKCAMERA, {&C::ZT02A_BACKCAMERA_Init, &C::ZT02A_BACKCAMERA_Exec, &H::Priority_Exit}},
    {ZT02A_ATTACK, {&C::ZT02A_ATTACK_Init, &C::ZT02A_ATTACK_Exec, &C::ZT02A_ATTACK_Exit}},
    {ZT02A_ATTACK_WAIT, {&C::ZT02A_ATTACK_WAIT_Init, &C::ZT02A_ATTACK_WAIT_Exec, &H::Priority_Exit}},
    {ZT02A_RUN, {&C::ZT02A_RUN_Init, &C::ZT02A_RUN_Exec, &H::Priority_Exit}},
    {ZT02A_THROW_ITEM, {&C::ZT02A_THROW_ITEM_Init, &C::ZT02A_THROW_ITEM_Exec, &C::ZT02A_THROW_ITEM_Exit}},
    {ZT02A_THROW_ITEM_NOMOVE,
     {&C::ZT02A_THROW_ITEM_Init, &C::ZT02A_THROW_ITEM_NOMOVE_Exec, &C::ZT02A_THROW_ITEM_Exit}},
    {ZT02A_THROW_WAIT, {&C::ZT02A_THROW_WAIT_Init, &C::ZT02A_THROW_WAIT_Exec, &H::Priority_Exit}},
    {ZT02A_APPROACH_GUARD, {&C::ZT02A_APPROACH_GUARD_Init, &C::ZT02A_APPROACH_GUARD_Exec, &H::Priority_Exit}},
    {ZT02A_DOWN_SHUTTER, {&C::ZT02A_DOWN_SHUTTER_Init, &C::ZT02A_DOWN_SHUTTER_Exec, &H::Priority_Exit}},
    {ZT02A_YOROKE, {&C::ZT02A_YOROKE_Init, &C::ZT02A_YOROKE_Exec, &H::Nothing}},
    {ZT02A_YOROKE_NOMOVE, {&C::ZT02A_YOROKE_NOMOVE_Init, &C::ZT02A_YOROKE_NOMOVE_Exec, &H::Nothing}},
    {ZT02A_THROW, {&C::ZT02A_THROW_Init, &C::ZT02A_THROW_Exec, &C::ZT02A_THROW_Exit}},
    {ZT02A_FORCE_THROW, {&C::ZT02A_FORCE_THROW_Init, &C::ZT02A_FORCE_THROW_Exec, &H::Nothing}},
    {ZT02A_GUARD, {&C::ZT02A_GUARD_Init, &C::ZT02A_GUARD_Exec, &H::Nothing}},
    {ZT02A_RUN_ATTACK, {&C::ZT02A_RUN_ATTACK_Init, &C::ZT02A_RUN_ATTACK_Exec, &H::Priority_Exit}},
    {ZT02A_NOMOVE, {&C::ZT02A_NOMOVE_Init, &C::ZT02A_NOMOVE_Exec, &H::Nothing}},
    {ZT02A_GUARD_THROW, {&C::ZT02A_GUARD_THROW_Init, &C::ZT02A_GUARD_THROW_Exec, &H::Nothing}},
    {ZT02A_THROW_SPECIAL, {&C::ZT02A_THROW_ITEM_Init, &C::ZT02A_THROW_SPECIAL_Exec, &C::ZT02A_THROW_ITEM_Exit}},
    {ZT02A_STAY_SHUTTER, {&C::ZT02A_STAY_SHUTTER_Init, &C::ZT02A_STAY_SHUTTER_Exec, &C::ZT02A_STAY_SHUTTER_Exit}},
    {ZT02A_MACHIBUSE, {&C::ZT02A_MACHIBUSE_Init, &C::ZT02A_MACHIBUSE_Exec, &H::Priority_Exit}},
};
static_assert(EnemyStateRows_Span(kZt02AStates, ZT02A_WAIT, ZT02A_MACHIBUSE));
const auto kZt02ATable = EnemyStateHandlers_Of(kZt02AStates);
// Points into kZt02ATable, which therefore has to be defined above it.
const SEnemyStateSet kZt02ASet = {ZT02A_WAIT, int32_t(kZt02ATable.size()), kZt02ATable.data()};

// The settling of a wait, and of a back-off and a drum decision.
constexpr float kSettle = 36.0f, kLongSettle = 48.0f;
// The drum is thrown at players nearer than this; nearer than the other, a guarding
// zako stops to decide.
constexpr float kDrumReach = 100.0f;
// Rolled each time a decision is reached, not once per state, so a zako that stays in range gets
// further tries.
constexpr float kDrumChance = 0.3f;
constexpr float kDeadShake = 1.8f, kThudShake = 0.432f;
constexpr float kDeadShakeFrames = 5.0f, kThudShakeFrames = 8.0f;
constexpr int kShakeType = 2;
constexpr int kFallSound = 76537;  // five from here
constexpr int kLynchKind = 16;
// Indexed like ZT02A_MOT_THROW, so the two have to keep the same order.
constexpr float kPreThrow[2] = {81.0f, 52.0f};  // by throw motion
constexpr int kThrowCameraBank = 60, kThrowCameraMotion = 16;
constexpr int kLynchType = 3;

// In these modes a shot does not start the hit blend, so a strike, throw, lynch or grab under way
// is not disturbed by it.
bool Holding(int mode)
{
    return mode == ENEMYMODE_Attack || mode == ENEMYMODE_Throw || mode == ENEMYMODE_Lynch || mode == ENEMYMODE_Catch;
}

// The shutter's close calls, through its messages (which answer with them).
void Close(bool success)
{
    // Without a lift shutter on the stage the call does nothing.
    if (CSHUTTER_ST2_LIFT* s = ArticleMgr_GetLiftShutter())
        s->Message(success ? LIFT_MSG_SUCCESS : LIFT_MSG_FAILURE, 0);
}

} // namespace

CZT02AAI::CZT02AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHumanZT(parent, record, slot), m_bDrumHeld(0), m_ShutterPer(0.0f), m_ThrowStep(0), m_ThrowFrame(0)
{
    // A random phase in the falling half of the cycle, so that zako created together do not bob
    // alike.
    m_Bob.Start(ZellRandomF() * 22.0f);
    m_Capsule.radius = ZT02A_BODY_RADIUS;
    m_ShadowBaseSize = ZT02A_SHADOW_SIZE;
    Switch_Init();
}

// The drum is a task of its own and outlives the zako; the hold lets go of it. A drum
// still in the hand stops following the zako's motion, which goes with the zako.
CZT02AAI::~CZT02AAI()
{
    Switch_Exit();
    if (CMissile* drum = m_Drum.Get())
        if (drum->m_pReference == this)
            drum->m_pReference = nullptr;
}

const SEnemyStateHandler* CZT02AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZt02ASet, state))
        return h;
    return CZakoHumanZT::GetStateHandler(state);
}

// Waiting and walking each have a variant for a zako with a drum in hand; the flag is read when
// the mode changes, so it has to be up to date by then.
int CZT02AAI::Change_WaitMode() { return SetState(m_bDrumHeld ? ZT02A_GUARD : ZT02A_WAIT, STATELV_NORMAL); }
int CZT02AAI::Change_WalkMode()
{
    return SetState(m_bDrumHeld ? ZT02A_APPROACH_GUARD : ZT02A_APPROACH, STATELV_NORMAL);
}
int CZT02AAI::Change_RunMode() { return SetState(ZT02A_RUN, STATELV_NORMAL); }
int CZT02AAI::Change_BackMode() { return SetState(ZT02A_BACKCAMERA, STATELV_NORMAL); }
int CZT02AAI::Change_Attack_waitMode() { return SetState(ZT02A_ATTACK_WAIT, STATELV_NORMAL); }
int CZT02AAI::Change_AttackMode() { return SetState(ZT02A_ATTACK, STATELV_NORMAL); }
int CZT02AAI::Change_DamageMode() { return SetState(ZT02A_DAMAGE, STATELV_2); }
int CZT02AAI::Change_ThrowMode() { return ThrowMode(ZT02A_THROW); }
int CZT02AAI::Change_LynchMode() { return SetState(ZT02A_LYNCH, STATELV_NORMAL); }
int CZT02AAI::Change_DeadMode() { return SetState(ZT02A_DEAD, STATELV_DEAD); }
int CZT02AAI::Change_EndMode() { return SetState(ZT02A_END, STATELV_DEAD); }

int CZT02AAI::Change_Dead_bombMode()
{
    const int taken = SetState(ZT02A_DEAD_BOMB, STATELV_DEAD);
    // The flag is cleared only when the state change was taken; a refused one leaves it as it was.
    if (taken && IsSaigomade())
        m_bSaigomade = 0;
    return taken;
}

// Read when TakeDrum creates a drum, so a later change of players or difficulty does not reach
// that drum through here.
int CZT02AAI::GetMissileHP() { return Zt02A_MissileHP(MissileNeighbours()->NowPlayer(), GmMgr_GetGameDifficulty()); }

// The cast relies on TakeDrum putting only CMissileDrum objects into m_Drum. The result can be
// null.
CMissileDrum* CZT02AAI::Drum() const { return static_cast<CMissileDrum*>(m_Drum.Get()); }

// A stagger that began at the shutter still counts as being there, so a shot or a death during it
// is also reported to the shutter.
bool CZT02AAI::AtShutter() const
{
    return m_State == ZT02A_STAY_SHUTTER || (m_State == ZT02A_DAMAGE && m_PrevState == ZT02A_STAY_SHUTTER);
}

bool CZT02AAI::AttackGranted() { return pEnemyMgr && pEnemyMgr->GetAttackPermission(this, 0, 0); }

bool CZT02AAI::ThrowChoice()
{
    // The permission is asked for last, after the cheaper tests have passed. With an attack
    // distance of 40 a player at 39.5 can be thrown and one at 39 cannot. A true result means the
    // mode is already set, so callers must not set another.
    if (LetsThrow() != 1 || !(GetDistance() > GetAttackDist() - 1.0f) || !pEnemyMgr ||
        !pEnemyMgr->GetThrowingPermission(this, 0))
        return false;
    SetMode(ENEMYMODE_Throw);
    return true;
}

void CZT02AAI::DrumDecision(int throwState, int waitState)
{
    // The roll comes before the permission, so about seven calls in ten change nothing and ask
    // nobody.
    if (ZellRandomF() < kDrumChance)
        SetState(AttackGranted() ? throwState : waitState, STATELV_NORMAL);
}

// ---- The drum ----

void CZT02AAI::TakeDrum()
{
    // Creates a drum only when none is stored. If the allocation fails, m_Drum stays empty and the
    // flag below becomes 0, which sends APPROACH_GUARD back to plain walking.
    if (!m_Drum.Get()) {
        if (auto* drum = new (std::nothrow) CMissileDrum(GetParent(), GetMissileHP())) {
            drum->m_pReference = this;
            m_Drum.Hold(drum);
        }
    }
    m_bDrumHeld = m_Drum.Get() ? 1 : 0;
}

// Zako and drum get the same link and start, which keeps the hands and the drum in step. A drum
// already released is left to its own motion.
void CZT02AAI::DrumMotion(int motion, int drumMotion, unsigned link, float start)
{
    ChangeMotion(motion, link, start, 1.0f, -1);
    CMissile* drum = m_Drum.Live();
    if (drum && drum->m_bHeld)
        drum->ChangeMotion(drumMotion, link, start, 1.0f, -1);
}

// The random phase is drawn once and given to both; two draws would put the drum out of step with
// the hands.
void CZT02AAI::PhasedDrumMotion(int motion, int drumMotion) { DrumMotion(motion, drumMotion, 1, 0.99f * ZellRandomF()); }

// Reports a break only once, because it clears the flag that it tests first. The caller has to
// react to that one true result.
bool CZT02AAI::DrumBroken()
{
    if (!m_bDrumHeld)
        return false;
    // A drum shot to pieces is dead until it removes itself; one removed is as broken.
    const CMissile* drum = m_Drum.Get();
    if (drum && !drum->IsDead())
        return false;
    m_bDrumHeld = 0;
    return true;
}

// Clears the flag even if no live drum is left, so calling it again does nothing.
void CZT02AAI::BreakDrum()
{
    if (!m_bDrumHeld)
        return;
    if (CMissile* drum = m_Drum.Live())
        drum->Break();
    m_bDrumHeld = 0;
}

void CZT02AAI::MainOut_Extend()
{
    CMissile* drum = m_Drum.Get();
    // Only a drum in the hand follows the zako's frame and matrix; once thrown it moves by its own
    // flight.
    if (m_bDrumHeld && drum)
        drum->SetFrame(GetFrameNo(), &m_DrawMatrix);
}

void CZT02AAI::Main_Extend()
{
    // Stepped before the early returns, so the bob keeps its rhythm while there are no matrices to
    // move.
    m_Bob.Step(m_RootMotion, FrameRateMgr_GetDiffByVcntf());
    if (!m_pMatShot || !m_pTarget)
        return;
    for (int i = 0; i < 2; ++i) {
        const int node = SZt02ABob::kNodes[i];
        // A skeleton with fewer nodes is skipped instead of being written past its end.
        if (node >= m_pMatShot->nodeCount)
            continue;
        const KfVectorNNGL lift = SZt02ABob::Lift(m_Bob.offset[i]);
        // The matrix is copied first because source and destination would otherwise be the same
        // object.
        KfMatrixNNGL pose = m_pMatShot->nodes[node];
        KfTranslateMatrix(&m_pMatShot->nodes[node], &pose, &lift);
    }
    // Copied after both lifts, so the target receives the bobbed nodes.
    if (m_Main.m_pMotion)
        m_pTarget->CopyNodeMatrix(m_pMatShot->nodes, m_pMatShot->nodeCount);
}

// ---- Hits ----

void CZT02AAI::ColliHitMsg(HitMsgParam* msg)
{
    if (!m_bDamageEnable || m_LifeTimer < m_DrawDelay)
        return;
    // The previous state counts too, because the forced throw goes on in ZT02A_THROW once the
    // player is in front.
    const bool forced = m_State == ZT02A_FORCE_THROW || m_PrevState == ZT02A_FORCE_THROW;
    const bool holding = Holding(m_Mode) || m_bNoDeadByShot || forced;
    const bool untwisted = !holding || forced;
    // The twist is switched off just for the base class's handling of this hit and switched on
    // again right after it.
    if (untwisted)
        m_bWaistTwist = 0;
    CZakoHuman::ColliHitMsg(msg);
    if (untwisted)
        m_bWaistTwist = 1;
    if (msg->m_MsgKind != HITMSG_SHOT)
        return;

    m_Bob.Kick(HitRegion() == 4 ? ZT02A_BOB_KICK_REGION4 : ZT02A_BOB_KICK);
    const bool atShutter = AtShutter();
    if (atShutter)
        if (CSHUTTER_ST2_LIFT* s = ArticleMgr_GetLiftShutter())
            s->Message(LIFT_MSG_REQ1, 0);
    if (m_HP <= 0.0f) {
        // The negated shot direction turns the dying zako towards where the shot came from, and
        // the mask keeps the angle within one turn of 65536. A blast, the turn delay and the turn
        // lock all leave it as it stands.
        if (HitRegion() != ZT_REGION_BLAST && m_LifeTimer >= m_TurnDelay && !m_bTurnLock)
            m_Rot.y = KfArcTan2(-msg->m_Dir[0], -msg->m_Dir[2]) & 0xFFFF;
        // A zako shot dead gives up its catch and its throw here, before the shutter case below
        // can return.
        ReleaseCatch();
        EnemyMgr_ThrowingCancel(this);
        m_bPushDown = 0;
        m_bPushDownAttack = 0;
    }
    // Shot at the shutter while others still wait before one: it staggers and returns.
    if (atShutter && EnemyMgr_NumZakoCntBeforeShutter() > 0) {
        SetMode(ENEMYMODE_Damage);
        return;
    }
    const bool guardedGrab = m_Mode == ENEMYMODE_Catch && m_bNoDeadByShot;
    // The running timer keeps quick shots from restarting the blend each time. A zako with a drum
    // in hand does not blend at all.
    if (!holding && m_bReaction && !m_bDrumHeld && !guardedGrab && !(m_HitTimer > 0.0f)) {
        SetHitBlend();
        m_HitTimer = ZT_HIT_BLEND_GUARD;
    }
}

void CZT02AAI::SetHitBlend_RunJudge()
{
    // Blasts and special modes stop the zako from breaking into a run, but the standing states
    // below are handled before this is looked at.
    const bool ordinary = HitRegion() != ZT_REGION_BLAST && !EnemyMgr_IsNowSpecialMode();
    switch (m_State) {
    case ZT02A_THROW_ITEM_NOMOVE:
        // The throw starts over; without its drum the zako just stands.
        SetState(m_bDrumHeld ? ZT02A_THROW_ITEM_NOMOVE : ZT02A_NOMOVE, STATELV_NORMAL);
        return;
    case ZT02A_YOROKE_NOMOVE:
    case ZT02A_NOMOVE: SetState(ZT02A_NOMOVE, STATELV_NORMAL); return;
    default: break;
    }
    if (!ordinary)
        return;
    if (m_State == ZT02A_DOWN_SHUTTER || m_State == ZT02A_RUN_ATTACK) {
        SetMode(ENEMYMODE_Run);
        return;
    }
    // An angry zako runs only from outside the attack distance; closer in, it keeps its state.
    if (LetsAngry() == 1 && GetDistance() >= GetAttackDist())
        SetMode(ENEMYMODE_Run);
}

// ---- 335 WAIT ----

void CZT02AAI::ZT02A_WAIT_Init()
{
    if (m_bDrumHeld)
        PhasedDrumMotion(ZT02A_MOT_IDLE_DRUM, ZT02A_DRUM_IDLE);
    else
        PhasedMotion(ZT02A_MOT_IDLE);
}

void CZT02AAI::ZT02A_WAIT_Exec()
{
    const int facing = TurnToInvertCamera(ZT_TURN, 0);
    // Nothing is decided until the zako faces the right way, has stood for 36 and no special mode
    // is on.
    if (facing != 1 || m_StateTimer < kSettle || EnemyMgr_IsNowSpecialMode())
        return;
    const float d = GetDistance(), a = GetAttackDist();
    if (!InView() && d < ZT_UNSEEN_TOO_CLOSE) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    if (d >= a) {
        // A drum throw needs the player between the attack distance and 100, the zako on screen
        // and more than 48 in the state. With an attack distance of 40 and a player at 70, a timer
        // of 50 may throw, while one of 40 walks on.
        if (d < kDrumReach && m_bDrumHeld && OnScreen() && m_StateTimer > kLongSettle)
            DrumDecision(ZT02A_THROW_ITEM, ZT02A_THROW_WAIT);
        else
            SetMode(ENEMYMODE_Walk);
        return;
    }
    // A throw is tried first, then a blow, and the attack wait is what remains when both are
    // refused.
    if (!ThrowChoice())
        SetMode(AttackGranted() ? ENEMYMODE_Attack : ENEMYMODE_Attack_wait);
}

// ---- 336 DEAD, 337 DEAD_BOMB ----

void CZT02AAI::ZT02A_DEAD_Init()
{
    m_RepelPriority = ZT_RANK_DEAD;
    // Works only if Init runs while m_State still names the state being left; the damage, throw
    // and shutter Inits rely on the same order.
    const bool atShutter = AtShutter();
    if (m_bDrumHeld) {
        // Makes a new drum if the held one has already gone, so that the death motion has one to
        // move along with.
        TakeDrum();
        DrumMotion(ZT02A_MOT_DEAD[0], ZT02A_DRUM_STAGGER, 1, 0.0f);
    } else if (atShutter) {
        ChangeMotion(ZT02A_MOT_SHUTTER_DEAD, 1, 0.0f, 1.0f, -1);
    } else {
        const uint32_t coin = ZellRandomStep(&_zell_random_seed_int) & 1u;
        // The second motion needs both a 0 from the coin and somebody still living; with no
        // manager or nobody left the first is always taken.
        const bool first = coin == 1 || !pEnemyMgr || LivingCount() == 0;
        ChangeMotion(first ? ZT02A_MOT_DEAD[0] : ZT02A_MOT_DEAD[1], 1, 0.0f, 1.0f, -1);
    }
    // Killed or blown away at the shutter, the shutter closed in time.
    if (atShutter)
        Close(true);
    InitBlendParam();
    // Reset so that the Exec plays the fall's sound and shake once for this death.
    StepFlag(3) = 0;
    SetDeadEffect();
    ZakoHumanNeighbours()->Shake(kDeadShake, kDeadShakeFrames, kShakeType);
    ReleaseCatch();
    m_bPushDownAttack = 0;
    m_LynchSlot = -1;
    m_bStop = 0;
}

void CZT02AAI::ZT02A_DEAD_Exec()
{
    // The drum goes with the falling zako for a while and then breaks; BreakDrum clears the flag,
    // so this happens once.
    if (m_bDrumHeld && m_StateTimer > ZT02A_DRUM_BREAK_TIME)
        BreakDrum();
    if (StepFlag(3) == 0 && m_HeightOffset < ZTALL_DEAD_THUD_HEIGHT) {
        // Set at the first drop below the height, since the body stays low afterwards and would
        // sound again on each Exec.
        StepFlag(3) = 1;
        m_bDeadFade = 1;
        ZakoHumanNeighbours()->SePlay(kFallSound + ZellRandomI(5));
        ZakoHumanNeighbours()->Shake(kThudShake, kThudShakeFrames, kShakeType);
    }
    if (m_bEnded) {
        SetMode(ENEMYMODE_End);
        m_bDeathPose = 0;
    }
}

void CZT02AAI::ZT02A_DEAD_BOMB_Init()
{
    // Breaks the drum at once, while the ordinary death lets it fall with the body first.
    BreakDrum();
    if (AtShutter())
        Close(true);
    DeadBomb_Init();
}

// ---- 338 DAMAGE ----

void CZT02AAI::ZT02A_DAMAGE_Init()
{
    if (m_bDrumHeld) {
        DrumMotion(ZT02A_MOT_STAGGER, ZT02A_DRUM_STAGGER, 0, 0.0f);
        // One loop lets the stagger come to an end, which the Exec waits for.
        m_Main.m_nLoopCount = 1;
        return;
    }
    OwnMotion(ZT02A_MOT_DAMAGE, m_State == ZT02A_STAY_SHUTTER ? 1 : 0, true);
    m_RepelPriority = ZT_RANK_FIXED;
}

void CZT02AAI::ZT02A_DAMAGE_Exec()
{
    if (!m_bNearEnd)
        return;
    const int prev = m_PrevState;
    // Checked before everything else, so a zako hit at the shutter goes back to it even in a
    // special mode.
    if (prev == ZT02A_STAY_SHUTTER) {
        SetState(ZT02A_STAY_SHUTTER, STATELV_NORMAL);
        return;
    }
    // Goes back to the interrupted state if it is in the list and reports whether it did, so each
    // case below can name the states it may resume.
    auto again = [&](std::initializer_list<int> states) {
        for (int s : states)
            if (s == prev) {
                SetState(s, STATELV_NORMAL);
                return true;
            }
        return false;
    };
    // After a blast or in a special mode the list leaves out RUN, and what is not listed ends
    // standing or waiting, so nobody starts to run.
    if (HitRegion() == ZT_REGION_BLAST || EnemyMgr_IsNowSpecialMode()) {
        if (again({ZT02A_THROW_ITEM, ZT02A_THROW_ITEM_NOMOVE, ZT02A_THROW_WAIT, ZT02A_APPROACH_GUARD, ZT02A_GUARD,
                   ZT02A_NOMOVE, ZT02A_GUARD_THROW}))
            return;
        if (prev == ZT02A_YOROKE_NOMOVE)
            SetState(ZT02A_NOMOVE, STATELV_NORMAL);
        else
            SetMode(ENEMYMODE_Wait);
        return;
    }
    if (again({ZT02A_RUN, ZT02A_THROW_ITEM, ZT02A_THROW_ITEM_NOMOVE, ZT02A_THROW_WAIT, ZT02A_APPROACH_GUARD,
               ZT02A_GUARD, ZT02A_GUARD_THROW}))
        return;
    // States not resumed above fall through to a fitting mode: the run-ins run on, the standing
    // ones stand, an angry zako far enough away runs, and the rest walk or wait.
    if (prev == ZT02A_DOWN_SHUTTER || prev == ZT02A_RUN_ATTACK)
        SetMode(ENEMYMODE_Run);
    else if (prev == ZT02A_YOROKE_NOMOVE || prev == ZT02A_NOMOVE)
        SetState(ZT02A_NOMOVE, STATELV_NORMAL);
    else if (LetsAngry() == 1 && GetDistance() >= GetAttackDist())
        SetMode(ENEMYMODE_Run);
    else
        SetMode(prev == ZT02A_APPROACH ? ENEMYMODE_Walk : ENEMYMODE_Wait);
}

// ---- 339 LYNCH, 340 END ----

void CZT02AAI::ZT02A_LYNCH_Init() { LynchBegin(ZT02A_MOT_LYNCH); }

void CZT02AAI::ZT02A_LYNCH_Exec() { LynchExec(ZT02A_LYNCH_FRAME, kLynchKind); }

void CZT02AAI::ZT02A_END_Init()
{
    HoldMotion(true);
    // Catches a drum that the timed break in the death state did not reach.
    BreakDrum();
}

// ---- 341 APPROACH, 342 BACKCAMERA ----

void CZT02AAI::ZT02A_APPROACH_Init()
{
    if (m_bDrumHeld)
        PhasedDrumMotion(ZT02A_MOT_WALK_DRUM, ZT02A_DRUM_WALK);
    else
        PhasedMotion(ZT02A_MOT_WALK);
    m_RepelPriority = ZT_RANK_APPROACH;
}

void CZT02AAI::ZT02A_APPROACH_Exec()
{
    TurnToPlayerForward(0, 0, ZT_FORWARD_WALK);
    const float d = GetDistance(), a = GetAttackDist();
    if (!InView() && d < ZT_UNSEEN_TOO_CLOSE) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    if (d >= a) {
        // Outside the attack distance the approach goes on until MayWalk refuses.
        if (!MayWalk())
            SetMode(ENEMYMODE_Wait);
        return;
    }
    if (!ThrowChoice())
        SetMode(AttackGranted() ? ENEMYMODE_Attack : ENEMYMODE_Attack_wait);
}

void CZT02AAI::ZT02A_BACKCAMERA_Init()
{
    // The walk played backwards.
    const float start = 0.99f * ZellRandomF();
    // DrumMotion cannot be used here because it plays at rate 1. Zako and drum both get -1 and the
    // same start, which keeps them together.
    ChangeMotion(m_bDrumHeld ? ZT02A_MOT_WALK_DRUM : ZT02A_MOT_WALK, 1, start, -1.0f, -1);
    CMissile* drum = m_Drum.Live();
    if (m_bDrumHeld && drum && drum->m_bHeld)
        drum->ChangeMotion(ZT02A_DRUM_WALK, 1, start, -1.0f, -1);
    m_RepelPriority = ZT_RANK_BACK;
}

void CZT02AAI::ZT02A_BACKCAMERA_Exec()
{
    TurnToInvertCamera(ZT_TURN, 0);
    if (OthersBusy()) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    const float d = GetDistance(), a = GetAttackDist();
    // Backs off for at least 48 and until the zako is on screen and far enough away. With an
    // attack distance of 50 and a band of 10, say, 40 still backs off and 41 may leave.
    if (m_StateTimer < kLongSettle || !OnScreen() || !(d > a - ZT_ATTACK_BAND))
        return;
    if (ThrowChoice())
        return;
    if (d < a && AttackGranted())
        SetMode(ENEMYMODE_Attack);
    else
        SetMode(ENEMYMODE_Walk);
}

// ---- 343 ATTACK, 344 ATTACK_WAIT, 345 RUN ----

void CZT02AAI::ZT02A_ATTACK_Init()
{
    OwnMotion(ZT02A_MOT_BLOW, 1, false);
    TurnToPlayer(ZT_TURN, 0);
    // flagA is begun here and passed to BlowLands on each Exec, so it belongs to the blow until
    // the exit.
    BlowBegin(m_Zt.flagA);
}

void CZT02AAI::ZT02A_ATTACK_Exec()
{
    TurnToPlayer(ZT_TURN, 0);
    BlowLands(m_Zt.flagA, ZT02A_BLOW_FRAME, -2);
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

void CZT02AAI::ZT02A_ATTACK_Exit()
{
    BlowEnd();
}

void CZT02AAI::ZT02A_ATTACK_WAIT_Init()
{
    PhasedMotion(ZT02A_MOT_IDLE);
    m_RepelPriority = ZT_RANK_ATTACK_WAIT;
}

void CZT02AAI::ZT02A_ATTACK_WAIT_Exec()
{
    if (OthersBusy()) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    const float d = GetDistance(), a = GetAttackDist();
    if (d < a - ZT_ATTACK_BAND) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    if (d >= a) {
        // A player who steps out of reach ends the wait only when the idle comes round to its end,
        // so a short step back does not break it off.
        if (m_bNearEnd)
            SetMode(ENEMYMODE_Wait);
        return;
    }
    if (!InView()) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    // With throw and blow both refused the zako stays here and asks again on the next Exec.
    if (!ThrowChoice() && AttackGranted())
        SetMode(ENEMYMODE_Attack);
}

void CZT02AAI::ZT02A_RUN_Init()
{
    PhasedMotion(ZT02A_MOT_RUN);
    m_RepelPriority = ZT_RANK_RUN;
}

void CZT02AAI::ZT02A_RUN_Exec()
{
    const int facing = TurnToPlayerForward(0, 0, ZT_FORWARD_WALK);
    const float d = GetDistance(), a = GetAttackDist();
    if (d < a - ZT_ATTACK_BAND) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    if (d >= a)
        return;
    // A last turn towards the player before striking, needed only if the run has not brought the
    // zako round yet.
    if (facing != 1)
        TurnToPlayer(ZT_TURN, 0);
    if (!ThrowChoice())
        SetMode(AttackGranted() ? ENEMYMODE_Attack : ENEMYMODE_Attack_wait);
}

// ---- 346 THROW_ITEM, 347 THROW_ITEM_NOMOVE, 359 THROW_SPECIAL ----

void CZT02AAI::ZT02A_THROW_ITEM_Init()
{
    // The drum has to exist before DrumMotion, which skips a missing one.
    TakeDrum();
    DrumMotion(ZT02A_MOT_LIFT, ZT02A_DRUM_LIFT, 1, 0.0f);
    m_RepelPriority = ZT_RANK_STRIKE;
    m_CamWeight = ZT_ATTACK_CAMERA_WEIGHT;
}

void CZT02AAI::ZT02A_THROW_ITEM_Exec()
{
    // Asked before the throw: a false answer with the flag still set means a living drum, so
    // Drum() below cannot be null.
    if (DrumBroken()) {
        SetState(ZT02A_YOROKE, STATELV_NORMAL);
    } else if (m_bDrumHeld && m_StateTimer >= ZT02A_DRUM_THROW_TIME) {
        Zt02A_ThrowAtPlayers(Drum(), m_TargetPlayer);
        // Cleared in the same step, so the drum is thrown once while the empty-handed motion plays
        // to its end.
        m_bDrumHeld = 0;
    }
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

void CZT02AAI::ZT02A_THROW_ITEM_NOMOVE_Exec()
{
    if (DrumBroken()) {
        // The same throw for a zako that keeps its place: both the break and the end of the motion
        // lead back to standing instead of walking.
        SetState(ZT02A_YOROKE_NOMOVE, STATELV_NORMAL);
    } else if (m_bDrumHeld && m_StateTimer >= ZT02A_DRUM_THROW_TIME) {
        Zt02A_ThrowAtPlayers(Drum(), m_TargetPlayer);
        m_bDrumHeld = 0;
    }
    if (m_bNearEnd)
        SetState(ZT02A_NOMOVE, STATELV_NORMAL);
}

void CZT02AAI::ZT02A_THROW_SPECIAL_Exec()
{
    if (DrumBroken()) {
        SetState(ZT02A_YOROKE, STATELV_NORMAL);
    } else if (m_bDrumHeld && m_StateTimer >= ZT02A_DRUM_THROW_TIME) {
        ZakoHumanNeighbours()->SePlay(ZT02A_SE_THROW);
        // Turns the 65536-step angle into radians, so 16384 becomes a quarter turn. The drum goes
        // where the zako faces, not at a player.
        Zt02A_Release(Drum(), Zt02A_StraightThrow(float(m_Rot.y) * (2.0f * kPi / 65536.0f)));
        m_bDrumHeld = 0;
    }
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

// Gives back the rank and the camera weight that the shared Init raised, also when the lift is cut
// short.
void CZT02AAI::ZT02A_THROW_ITEM_Exit()
{
    m_RepelPriority = ZT_RANK_NORMAL;
    m_CamWeight = 1.0f;
}

// ---- 348 THROW_WAIT, 349 APPROACH_GUARD ----

void CZT02AAI::ZT02A_THROW_WAIT_Init()
{
    TakeDrum();
    PhasedDrumMotion(ZT02A_MOT_IDLE_DRUM, ZT02A_DRUM_IDLE);
    m_RepelPriority = ZT_RANK_ATTACK_WAIT;
}

void CZT02AAI::ZT02A_THROW_WAIT_Exec()
{
    if (OthersBusy()) {
        SetMode(ENEMYMODE_Wait);
    } else if (GetDistance() >= kDrumReach) {
        // Beyond 100 the drum will not reach, so the zako follows with it instead of waiting.
        SetState(ZT02A_APPROACH_GUARD, STATELV_NORMAL);
    } else if (AttackGranted() && OnScreen() && ZellRandomF() < kDrumChance && m_StateTimer > kLongSettle) {
        SetState(ZT02A_THROW_ITEM, STATELV_NORMAL);
    }
    // Comes after the choices above so that a broken drum overrides them, and only while the zako
    // lives, so that the stagger does not replace a death.
    if (DrumBroken() && m_HP > 0.0f)
        SetState(ZT02A_YOROKE, STATELV_NORMAL);
}

void CZT02AAI::ZT02A_APPROACH_GUARD_Init()
{
    TakeDrum();
    PhasedDrumMotion(ZT02A_MOT_WALK_DRUM, ZT02A_DRUM_WALK);
    m_RepelPriority = ZT_RANK_APPROACH;
}

void CZT02AAI::ZT02A_APPROACH_GUARD_Exec()
{
    TurnToPlayer(ZT_TURN, 0);
    // Tested before DrumBroken, which answers false for a zako with no drum and would leave it
    // walking in the guard state.
    if (!m_bDrumHeld) {
        SetMode(ENEMYMODE_Walk);
        return;
    }
    if (DrumBroken()) {
        SetState(ZT02A_YOROKE, STATELV_NORMAL);
        return;
    }
    // It keeps coming until nearer than this, then tries for a throw once it is on screen and
    // settled.
    if (GetDistance() >= ZT_UNSEEN_TOO_CLOSE)
        return;
    if (OnScreen() && m_StateTimer > kLongSettle)
        DrumDecision(ZT02A_THROW_ITEM, ZT02A_THROW_WAIT);
}

// ---- 350 DOWN_SHUTTER, 351 YOROKE, 352 YOROKE_NOMOVE ----

void CZT02AAI::ZT02A_DOWN_SHUTTER_Init()
{
    OwnMotion(ZT02A_MOT_SHUTTER_DOWN, 1, false);
    m_RepelPriority = ZT_RANK_FIXED;
}

void CZT02AAI::ZT02A_DOWN_SHUTTER_Exec()
{
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

void CZT02AAI::ZT02A_YOROKE_Init()
{
    OwnMotion(ZT02A_MOT_STAGGER, 1, false);
    CMissile* drum = m_Drum.Live();
    // After DrumBroken the flag is already 0, so only a drum still in the hand staggers along.
    if (m_bDrumHeld && drum && drum->m_bHeld)
        drum->ChangeMotion(ZT02A_DRUM_STAGGER, 1, 0.0f, 1.0f, -1);
}

void CZT02AAI::ZT02A_YOROKE_Exec()
{
    if (!m_bNearEnd)
        return;
    if (LetsAngry() == 1 && GetDistance() >= GetAttackDist())
        SetMode(ENEMYMODE_Run);
    else
        SetMode(ENEMYMODE_Wait);
}

void CZT02AAI::ZT02A_YOROKE_NOMOVE_Init()
{
    OwnMotion(ZT02A_MOT_STAGGER, 1, false);
    CMissile* drum = m_Drum.Live();
    if (drum && drum->m_bHeld)
        drum->ChangeMotion(ZT02A_DRUM_STAGGER, 1, 0.0f, 1.0f, -1);
}

void CZT02AAI::ZT02A_YOROKE_NOMOVE_Exec()
{
    if (m_bNearEnd)
        SetState(ZT02A_NOMOVE, STATELV_NORMAL);
}

// ---- 353 THROW, 354 FORCE_THROW ----

void CZT02AAI::ZT02A_THROW_Init()
{
    m_ThrowStep = 0;
    int which = 1;
    // A forced throw always uses the second motion; otherwise a roll of 0.5 or more gives the
    // first and a lower one the second.
    if (m_State != ZT02A_FORCE_THROW)
        which = ZellRandomF() >= 0.5f ? 0 : 1;
    OwnMotion(ZT02A_MOT_THROW[which], 1, true);
    m_ThrowFrame = int(ZT02A_THROW_FRAME);
    // The time goes with the chosen motion: 81 for the first and 52 for the second.
    ZakoHumanNeighbours()->PreThrowPlayer(2, kPreThrow[which], kPreThrow[which]);
    m_Zt.flagA = m_Zt.flagB = 0;
    m_CamWeight = ZT_ATTACK_CAMERA_WEIGHT;
    m_RepelPriority = ZT_RANK_FIXED;
}

void CZT02AAI::ZT02A_THROW_Exec()
{
    // Step 0 lasts until the throw frame and step 1 waits for the motion to end, so ThrowPlayer is
    // called just once.
    if (m_ThrowStep == 0) {
        if (GetFrameNo() > float(m_ThrowFrame)) {
            ZakoHumanNeighbours()->ThrowPlayer(2, kThrowCameraBank, kThrowCameraMotion);
            m_ThrowStep = 1;
            // One loop lets the motion end, which the lynch below waits for.
            m_Main.m_nLoopCount = 1;
        } else if (GetFrameNo() > ZT02A_THROW_GUARD_FRAME && !m_Zt.flagA) {
            // The flag raises the guard once, at its frame, and the exit lowers it again.
            m_Zt.flagA = 1;
            Guards(1, 0);
        }
        return;
    }
    // The throw hands over to a lynch through the manager; without one the zako remains in this
    // state.
    if (m_bNearEnd && pEnemyMgr)
        pEnemyMgr->LetsLynch(this, kLynchType);
}

void CZT02AAI::ZT02A_THROW_Exit()
{
    Guards(0, 0);
    m_CamWeight = 1.0f;
    // Gives up the throw however the state ends, so an interrupted throw does not keep it.
    EnemyMgr_ThrowingCancel(this);
    m_RepelPriority = ZT_RANK_NORMAL;
}

void CZT02AAI::ZT02A_FORCE_THROW_Init()
{
    PhasedMotion(ZT02A_MOT_IDLE);
    Guards(1, 0);
}

void CZT02AAI::ZT02A_FORCE_THROW_Exec()
{
    if (!IsFrontCamera(ZT_NARROW_HALF_ANGLE, 0))
        return;
    // The answer is not looked at: with the player in front the zako goes on to throw whether it
    // is granted or not.
    if (pEnemyMgr)
        pEnemyMgr->GetThrowingPermission(this, 1);
    SetMode(ENEMYMODE_Throw);
}

// ---- 355 GUARD, 356 RUN_ATTACK, 357 NOMOVE, 358 GUARD_THROW ----

void CZT02AAI::ZT02A_GUARD_Init()
{
    TakeDrum();
    PhasedDrumMotion(ZT02A_MOT_IDLE_DRUM, ZT02A_DRUM_IDLE);
}

void CZT02AAI::ZT02A_GUARD_Exec()
{
    // The wait may already be over, but the zako does not set out while a special mode lasts.
    if (WaitOver() && !EnemyMgr_IsNowSpecialMode())
        SetState(ZT02A_APPROACH_GUARD, STATELV_NORMAL);
}

void CZT02AAI::ZT02A_RUN_ATTACK_Init()
{
    const bool waits = m_AppearDelay > 0.0f;
    PhasedMotion(waits ? ZT02A_MOT_IDLE : ZT02A_MOT_RUN);
    // flagA is 0 while the zako idles out its delay and 1 once it runs; the Exec starts the run
    // when the wait ends.
    m_Zt.flagA = waits ? 0 : 1;
    m_RepelPriority = ZT_RANK_RUN;
}

void CZT02AAI::ZT02A_RUN_ATTACK_Exec()
{
    TurnToPlayerForward(0, 0, ZT_FORWARD_RUN);
    if (!m_Zt.flagA && WaitOver()) {
        PhasedMotion(ZT02A_MOT_RUN);
        m_Zt.flagA = 1;
    }
    // Judged during the delay as well, so a player who comes near is answered before the run
    // begins.
    const float d = GetDistance(), a = GetAttackDist();
    if (d < a - ZT_ATTACK_BAND) {
        SetMode(ENEMYMODE_Back);
    } else if (d >= a) {
        // An idling zako is spared the MayWalk test, which would otherwise end its delay in Wait.
        if (m_Zt.flagA && !MayWalk())
            SetMode(ENEMYMODE_Wait);
    } else {
        SetMode(AttackGranted() ? ENEMYMODE_Attack : ENEMYMODE_Attack_wait);
    }
}

void CZT02AAI::ZT02A_NOMOVE_Init() { PhasedMotion(ZT02A_MOT_IDLE); }

void CZT02AAI::ZT02A_NOMOVE_Exec()
{
    TurnToPlayer(ZT_TURN, 0);
    // Without a wait it stands until the script moves it.
    if (m_AppearDelay > 0.0f && WaitOver()) {
        SetMode(ENEMYMODE_Walk);
        // A riding zako gets off its mount only once its delay has run out.
        if (m_Mount.m_bRide)
            MountAlight();
    }
}

void CZT02AAI::ZT02A_GUARD_THROW_Init()
{
    TakeDrum();
    PhasedDrumMotion(ZT02A_MOT_IDLE_DRUM, ZT02A_DRUM_IDLE);
}

void CZT02AAI::ZT02A_GUARD_THROW_Exec()
{
    TurnToPlayer(ZT_TURN, 0);
    // With no drum in hand it goes to THROW_WAIT, whose Init takes one.
    if (!m_bDrumHeld) {
        SetState(ZT02A_THROW_WAIT, STATELV_NORMAL);
        return;
    }
    if (DrumBroken()) {
        // A zako already dead keeps its state, so the stagger cannot replace its death.
        if (m_HP > 0.0f)
            SetState(ZT02A_YOROKE_NOMOVE, STATELV_NORMAL);
        return;
    }
    if (GetDistance() < kDrumReach && OnScreen() && m_StateTimer > kLongSettle)
        DrumDecision(ZT02A_THROW_ITEM_NOMOVE, ZT02A_THROW_WAIT);
}

// ---- 360 STAY_SHUTTER, 361 MACHIBUSE ----

void CZT02AAI::ZT02A_STAY_SHUTTER_Init()
{
    m_Mode = ENEMYMODE_None;
    m_RepelPriority = ZT_RANK_FIXED;
    // Back from the damage that interrupted the wait, the wait resumes where it was.
    if (m_State == ZT02A_DAMAGE && m_PrevState == ZT02A_STAY_SHUTTER)
        ChangeMotion(ZT02A_MOT_SHUTTER_WAIT, 1, m_ShutterPer, 1.0f, -1);
    else
        ChangeMotion(ZT02A_MOT_SHUTTER_WAIT, 0, 0.0f, 1.0f, -1);
    // Off while the zako holds its post; the exit turns it on again.
    m_bCanKnockOver = 0;
}

void CZT02AAI::ZT02A_STAY_SHUTTER_Exec()
{
    if (EnemyMgr_NumZakoCntBeforeShutter() > 0)
        return;
    // Nobody waits before a shutter any more: the shutter did not close in time.
    SetState(ZT02A_DOWN_SHUTTER, STATELV_NORMAL);
    // Reports the failed close; a zako that dies at its post sends success instead.
    Close(false);
    m_bSaigomade = 0;
}

void CZT02AAI::ZT02A_STAY_SHUTTER_Exit()
{
    // Keeps how far the motion had played, so that the Init can resume there after a stagger.
    m_ShutterPer = GetFramePer();
    m_RepelPriority = ZT_RANK_NORMAL;
    m_bCanKnockOver = 1;
}

void CZT02AAI::ZT02A_MACHIBUSE_Init()
{
    PhasedMotion(ZT02A_MOT_IDLE);
    m_RepelPriority = ZT_RANK_FIXED;
}

void CZT02AAI::ZT02A_MACHIBUSE_Exec()
{
    // Waits until it is in front of the camera, then attacks if allowed and otherwise goes on as
    // an ordinary waiting zako.
    if (IsFrontCamera(ZT_NARROW_HALF_ANGLE, 0))
        SetMode(AttackGranted() ? ENEMYMODE_Attack : ENEMYMODE_Wait);
}

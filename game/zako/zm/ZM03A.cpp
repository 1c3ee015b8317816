/*
 * Runs the flyer's four states from one handler table. Hovering lasts until the enemy manager
 * grants an attack; the swoop then follows m_HoverCentre, m_Bend and the state timer, while a kill
 * leads to the fall. Both finish in the end state, where m_bPassed tells them apart: a flyer that
 * has flown past is hidden, a fallen one plays its last motion. Each state moves the body by
 * writing the base position itself.
 */
#include "game/zako/zm/ZM03A.h"

#include <algorithm>

#include "game/enemy/Difficulty.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/player/collision/BgColliMgr.h"
#include "kf_varn/KfMath.h"

namespace {

using C = CZM03AAI;

constexpr SEnemyStateRow<CZM03AAI> kZm03AStates[] = {
    {ZM03A_WAIT, {&C::ZM03A_WAIT_Init, &C::ZM03A_WAIT_Exec, nullptr}},
    {ZM03A_DEAD, {&C::ZM03A_DEAD_Init, &C::ZM03A_DEAD_Exec, nullptr}},
    {ZM03A_END, {&C::ZM03A_END_Init, &C::ZM03A_END_Exec, nullptr}},
    {ZM03A_ATTACK, {&C::ZM03A_ATTACK_Init, &C::ZM03A_ATTACK_Exec, &C::ZM03A_ATTACK_Exit}},
};
static_assert(EnemyStateRows_Span(kZm03AStates, ZM03A_WAIT, ZM03A_ATTACK));
const auto kZm03ATable = EnemyStateHandlers_Of(kZm03AStates);
const SEnemyStateSet kZm03ASet = {ZM03A_WAIT, int32_t(kZm03ATable.size()), kZm03ATable.data()};

constexpr float kHoverSpread = 2.0f;
constexpr float kHoverPull = 0.01f;
constexpr float kMaxHover = 2.0f;
constexpr float kHoverWait = 24.0f;
constexpr float kCoolDown = 120.0f;
constexpr float kFallGravity = 0.036f;
constexpr float kWallBand = 0.25f;
constexpr float kWallClear = 0.01f;
constexpr float kEndStart = 1.0f / 3.0f;
constexpr float kAimScale = 0.5f;

float Step() { return FrameRateMgr_GetDiffByVcntf(); }

} // namespace

CZM03AAI::CZM03AAI(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot) : CZakoSmallAnimal(parent, param, slot)
{
    m_bPassed = 0;
    m_TargetSide = 0;
    m_Velocity = m_LastStep = m_FallVelocity = KfPoint(0.0f, 0.0f, 0.0f);
    m_HoverCentre = m_HoverTarget = m_Bend = KfPoint(0.0f, 0.0f, 0.0f);
    const uint32_t flags = param->m_CreateFlag;
    // Flat wins when both flags are set, because it is tested first: the factor is then 0.2.
    m_BendY = ZM03A_BEND_Y[(flags & ZM03A_CF_FLAT) ? 0 : (flags & ZM03A_CF_LOWER) ? 1 : 2];
    m_Speed = Difficulty_GetSmallAnimalSpeed();
    Switch_Init();
    m_Capsule.radius = ZM03A_BODY_RADIUS;
}

CZM03AAI::~CZM03AAI() { Switch_Exit(); }

const SEnemyStateHandler* CZM03AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZm03ASet, state))
        return h;
    return CZakoSmallAnimal::GetStateHandler(state);
}

int CZM03AAI::Change_WaitMode() { return SetState(ZM03A_WAIT, STATELV_NORMAL); }
int CZM03AAI::Change_AttackMode() { return SetState(ZM03A_ATTACK, STATELV_NORMAL); }
int CZM03AAI::Change_DeadMode() { return SetState(ZM03A_DEAD, STATELV_DEAD); }
int CZM03AAI::Change_EndMode() { return SetState(ZM03A_END, STATELV_DEAD); }

void CZM03AAI::GetCenterPos(KfVectorNNGL& out)
{
    out = m_HoverCentre;
    out.w = 1.0f;
}

void CZM03AAI::ColliHitMsg(HitMsgParam* msg)
{
    if (!m_bPassed)
        CZakoSmallAnimal::ColliHitMsg(msg);
}

KfVectorNNGL CZM03AAI::SwoopPoint(float t, const KfVectorNNGL& aim) const
{
    // A straight blend from the centre to the aim plus a sine bow, 32768 being half a turn. At t
    // 0.5 the bow is a full 10 times m_Bend, at 1 it is zero. Past 1 both run on: at 1.2 the point
    // lies a fifth beyond the aim and the bow has swung to the other side, about -5.9 times
    // m_Bend.
    KfVectorNNGL p = m_HoverCentre * (1.0f - t) + aim * t + m_Bend * (KfSin(int(32768.0f * t)) * ZM03A_BOW);
    p.w = 1.0f;
    return p;
}

// ---- 538: hovering ----

void CZM03AAI::ZM03A_WAIT_Init()
{
    KfVectorNNGL root;
    GetBasePos(root);
    const float x = kHoverSpread - KfRandom(2.0f * kHoverSpread);
    const float y = kHoverSpread - KfRandom(2.0f * kHoverSpread);
    const float z = kHoverSpread - KfRandom(2.0f * kHoverSpread);
    m_HoverTarget = KfPoint(root.x + x, root.y + y, root.z + z);
    m_HoverCentre = root;
    m_Velocity = KfPoint(0.0f, 0.0f, 0.0f);
    const int pick = KfRandomI(4);
    const int motion = ZM03A_MOT_HOVER[std::min(pick, 3)];
    const float start = KfRandom(1.0f);
    const float speed = 0.8f + KfRandom(0.4f);
    ChangeMotion(motion, 0, start, speed, ZM03A_BANK, 1);
}

void CZM03AAI::ZM03A_WAIT_Exec()
{
    KfVectorNNGL root;
    GetBasePos(root);
    KfVectorNNGL a = m_HoverTarget - root;
    a.w = 0.0f;
    // A zero vector has no direction to normalise, so a flyer exactly on its target is given a
    // diagonal one.
    if (a.x == 0.0f && a.y == 0.0f && a.z == 0.0f)
        a = KfPoint(1.0f, 1.0f, 1.0f);
    a.w = 0.0f;
    KfNormalizeVector(&a, &a);
    // The pull is the same size at every distance and only the cap below limits the velocity, so
    // the flyer overshoots and swings about the target instead of settling on it.
    a.Mul(kHoverPull);
    m_Velocity.x += 0.9f * a.x;
    m_Velocity.y += a.y;
    m_Velocity.z += 1.1f * a.z;
    m_Velocity.w = 0.0f;
    const float length = KfGetVectorScalar(&m_Velocity);
    if (length > kMaxHover)
        m_Velocity.Mul(kMaxHover / length);
    // Once a frame, whatever the frame step.
    KfVectorNNGL p = root + m_Velocity;
    p.w = 1.0f;
    SetBasePos(p);
    if (m_StateTimer > kHoverWait && (!pEnemyMgr || pEnemyMgr->GetAttackPermissionMini(this, 0, 1.0f)))
        SetMode(ENEMYMODE_Attack);
}

// ---- 539: the fall ----

void CZM03AAI::ZM03A_DEAD_Init()
{
    m_Main.m_fSpeed = 0.0f;
    m_AttackCoolDown = kCoolDown;
    m_RepelPriority = 0;
    m_bAttack = 0;
    BigJoltWithFade();
    DeathCry();
    SetDeadEffect();
    const float r1 = ZellRandomF(), r2 = ZellRandomF(), r3 = ZellRandomF();
    m_FallVelocity = KfPoint(0.3f - 0.6f * r1, 0.1f - 0.2f * r2, 0.3f - 0.6f * r3);
    m_FallVelocity.w = 0.0f;
}

void CZM03AAI::ZM03A_DEAD_Exec()
{
    const float step = Step();
    KfVectorNNGL root;
    GetBasePos(root);
    KfVectorNNGL p = root + m_FallVelocity * step;
    p.w = 1.0f;
    m_FallVelocity.y -= kFallGravity * step;
    IzCollisionSphere sphere;
    sphere.center = m_PrevPos;
    sphere.center.w = 1.0f;
    sphere.radius = m_Capsule.radius;
    KfVectorNNGL to = p, nearest{};
    if (CBgColliMgr::CheckCollision(&sphere, &to, 1, &nearest, COLORDER_02, 0)) {
        const KfVectorNNGL n = CBgCollisionUtil::GetNormCollision();
        if (n.y > -kWallBand && n.y < kWallBand) {
            // The body drops straight down from where it met the wall, held a little
            // more than its radius off it: still touching, the wall would be the
            // nearest contact every frame and hide the floor below.
            m_FallVelocity.x = m_FallVelocity.z = 0.0f;
            const KfVectorNNGL touch = CBgColliMgr::GetInterPos();
            p.x = touch.x + n.x * (m_Capsule.radius + kWallClear);
            p.z = touch.z + n.z * (m_Capsule.radius + kWallClear);
        } else if (n.y > 0.0f && m_FallVelocity.y < 0.0f) {
            // Landing needs downward speed, so a floor touched while the body still rises does not
            // end the fall. The position set here is still written at the end of the method, after
            // the mode change.
            p = CBgColliMgr::GetInterPos();
            p.y += m_Capsule.radius;
            p.w = 1.0f;
            SetMode(ENEMYMODE_End);
        } else if (n.y < 0.0f) {
            m_FallVelocity.y = std::min(m_FallVelocity.y, 0.0f);
        }
    }
    if (m_StateTimer > ZM03A_FALL_FRAMES)
        SetMode(ENEMYMODE_End);
    SetBasePos(p);
}

// ---- 540: end ----

void CZM03AAI::ZM03A_END_Init()
{
    if (m_bPassed) {
        m_bHidden = 1;
        return;
    }
    ChangeMotion(ZM03A_MOT_END, 0, kEndStart, 1.0f, ZM03A_BANK, 1);
    m_Main.m_nLoopCount = 1;
    m_Main.m_fSpeed = 1.0f;
}

void CZM03AAI::ZM03A_END_Exec()
{
    if (m_bPassed)
        return;
    // Once a frame: the body drifts on the way the swoop last went.
    KfVectorNNGL p;
    GetBasePos(p);
    // The step is kept as old minus new, so subtracting it moves onward: going from 5 to 7 gives
    // -2, and the next position is 9. It is zero until a swoop writes it, so a flyer shot down
    // while hovering does not drift.
    p -= m_LastStep;
    p.w = 1.0f;
    SetBasePos(p);
}

// ---- 541: the swoop ----

void CZM03AAI::ZM03A_ATTACK_Init()
{
    GetBasePos(m_HoverCentre);
    m_bBgColi = 0;
    m_bAttack = 1;
    m_TargetSide = KfRandomI(2);
    float length = 0.0f;
    // Rolls again on a zero vector, since its length is the divisor below.
    do {
        m_Bend.x = 1.0f - KfRandom(2.0f);
        m_Bend.y = 1.0f - KfRandom(2.0f);
        m_Bend.z = 1.0f - KfRandom(2.0f);
        m_Bend.w = 0.0f;
        length = KfGetVectorScalar(&m_Bend);
    } while (length == 0.0f);
    m_Bend.Mul(1.0f / length);
    // Applied after normalising, so it limits the vertical bow alone: with 0.2 the path strays at
    // most 2 units up or down from the straight line.
    m_Bend.y *= m_BendY;
}

void CZM03AAI::ZM03A_ATTACK_Exec()
{
    // At m_Speed 1 the strike begins at 100 frames and the pass comes at 120; speed 2 halves both.
    const float t = m_StateTimer * m_Speed / 100.0f;
    KfVectorNNGL aim = KfPoint(0.0f, 0.0f, 0.0f), target = KfPoint(0.0f, 0.0f, 0.0f);
    // The aim is found anew each frame for the side picked in Init, so the path bends after a
    // moving player. It lies 7.5 from that position toward the camera target.
    ZakoMiniNeighbours()->PlayerPosition(m_TargetSide, kAimScale, &aim);
    ZakoMiniNeighbours()->CamTarget(&target);
    KfVectorNNGL toward = target - aim;
    toward.w = 0.0f;
    KfNormalizeVector(&toward, &toward);
    aim += toward * ZM03A_AIM_SHORT;
    aim.w = 1.0f;
    m_HoverTarget = aim;
    const KfVectorNNGL p = SwoopPoint(t, aim);
    // Previous minus current points backward, and the half turn makes it the way of travel: moving
    // along +z gives 0x8000 + 0x8000, which wraps to yaw 0.
    m_Rot.y = (KfArcTan2(m_PrevPos.x - m_Pos.x, m_PrevPos.z - m_Pos.z) + 0x8000) & 0xFFFF;
    KfVectorNNGL at = p;
    SetBasePos(at);
    m_LastStep = m_Pos - p;
    m_LastStep.w = 0.0f;
    if (t >= ZM03A_STRIKE_T)
        EnemyMgr_SetPlayerDamage(-2, ZM03A_STRIKE_KIND, this);
    if (t >= ZM03A_PASS_T) {
        // Flying past is booked as a death with m_bPassed set, so END_Init hides the body and
        // ColliHitMsg ignores later hits.
        m_bNoDeadByShot = 1;
        m_bNoDead = 0;
        SetMode(ENEMYMODE_End);
        m_HP = 0.0f;
        m_bPassed = 1;
    }
}

void CZM03AAI::ZM03A_ATTACK_Exit()
{
    m_bAttack = 0;
    m_AttackCoolDown = kCoolDown;
}

/*
 * Sends a row of ice pieces from one of the boss's hands toward a target. A shape in unit space is
 * fitted between the two points, and a head task walks along it, placing the next piece once the
 * newest has settled and removing the one that held its slot in the ring. The head owns the hit
 * points: pieces pass their hits to it and take their tint from it. Head and pieces point at each
 * other, so a link is cut before either side ends the other, or Forget clears the slot.
 */
#include "game/bosses/stage6/St6IceRock.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "game/bosses/stage6/St6Boss.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/GameMath.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "system/IzCollision.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

// Points in a unit space: z from the hand to the target, x sideways.
const KfVectorNNGL attackRoot[] = {{0, 0, 0, 1}, {0, 0, 1, 1}};
const KfVectorNNGL attackRoot_0[] = {{0, 0, 0, 1}, {1, 0, 0.3f, 1}, {0.1f, 0, 1, 1}};
const KfVectorNNGL attackRoot_1[] = {
    {0, 0, 0, 1}, {0.4f, 0, 0.3f, 1}, {-0.2f, 0, 0.3f, 1}, {0.4f, 0, 0.3f, 1}, {0.1f, 0, 1, 1}};
const KfVectorNNGL attackRoot_2[] = {{0, 0, 0, 1}, {0.4f, 0, 0.5f, 1}, {0, 0, 0.6f, 1}, {0, 0, 1, 1}};
// The longest shape has five points. With both ends doubled, it fills seven entries of
// SMovePoint::point.
struct SRootShape {
    const KfVectorNNGL* points;
    int count;
};
const SRootShape kRoots[ICEROCK_ROOTS] = {
    {attackRoot, int(std::size(attackRoot))},
    {attackRoot_0, int(std::size(attackRoot_0))},
    {attackRoot_1, int(std::size(attackRoot_1))},
    {attackRoot_2, int(std::size(attackRoot_2))},
};
// 30 units sideways a unit of x; along, the distance to the target less DistanceOffset.
const KfVectorNNGL DefaultScale = {30.0f, 1.0f, 1.0f, 0.0f};
// Shorter segments are not interpolated, which keeps the division by their length sound.
constexpr float kShortSegment = 0.001f;
constexpr float kBrokenWait = 40.0f;
// Cap on the damage of one hit, and the full amount for a hit whose part code is -1.
constexpr float kBlast = 50.0f;

} // namespace

// ---- The path ----

bool St6_IceRockPath(SMovePoint& out, int hand, int root, const KfVectorNNGL& handPoint, const KfVectorNNGL& target)
{
    if ((hand != ICEROCK_HAND_LEFT && hand != ICEROCK_HAND_RIGHT) || root < 0 || root >= ICEROCK_ROOTS)
        return false;
    const SRootShape& shape = kRoots[root];
    const int n = shape.count;
    out = SMovePoint{};
    for (int i = 0; i < n; ++i)
        out.point[i + 1].pos = shape.points[i];
    // The ends doubled, so the spline reaches them.
    out.point[0] = out.point[1];
    // The shape's own points are now 1 to n. The extra entries at 0 and n + 1 give the first and
    // last segments the outer neighbours a Catmull-Rom curve needs.
    out.point[n + 1] = out.point[n];
    out.count = n + 2;

    // The right hand uses the same shapes mirrored sideways.
    const float sx = hand == ICEROCK_HAND_RIGHT ? -DefaultScale.x : DefaultScale.x;
    const KfVectorNNGL d = KfDirection(target.x - handPoint.x, target.y - handPoint.y, target.z - handPoint.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfSetMatrixTranslation(&m, &handPoint);
    KfRotateMatrixY(&m, &m, KfArcTan2(d.x, d.z));
    // Points are scaled, then turned about y toward the target, then moved to the hand. With 100
    // units left after DistanceOffset, the left hand's point (0.4, 0, 0.3) lies 12 sideways and 30
    // along. The shapes have no height, so the path stays level with the hand.
    nnScaleMatrix(&m, &m, sx, DefaultScale.y, DefaultScale.z * (length - DistanceOffset));
    for (int i = 0; i < out.count; ++i) {
        KfVectorNNGL p = out.point[i].pos;
        KfCalcPoint(&out.point[i].pos, &m, &p);
        out.point[i].pos.w = 1.0f;
    }
    out.point[0].dist = out.point[1].dist = 0.0f;
    // Distances add up the straight lines between points, not the curve's own length. The entry at
    // n is therefore the length of the whole path.
    for (int j = 2; j <= n; ++j)
        out.point[j].dist =
            out.point[j - 1].dist + IzCollisionDistanceP2P(&out.point[j - 1].pos, &out.point[j].pos);
    out.point[n + 1].dist = out.point[n].dist;
    return true;
}

// Finds the first point beyond `distance` and interpolates from the one before it. With distances
// 0, 40 and 100, a distance of 55 falls in the second segment at (55 - 40) / 60 = 0.25. Values
// outside the path give its first or last point.
KfVectorNNGL St6_IceRockPathPoint(const SMovePoint& path, float distance)
{
    const int n = path.count - 2;
    if (distance <= path.point[1].dist)
        return path.point[1].pos;
    for (int i = 2; i <= n; ++i) {
        if (path.point[i].dist <= distance)
            continue;
        const float segment = path.point[i].dist - path.point[i - 1].dist;
        if (segment < kShortSegment)
            return path.point[i - 1].pos;
        KfVectorNNGL out = path.point[i - 1].pos;
        VectorInterpolateCatmullRom(out, path.point[i - 2].pos, path.point[i - 1].pos, path.point[i].pos,
                                    path.point[i + 1].pos, (distance - path.point[i - 1].dist) / segment);
        out.w = 1.0f;
        return out;
    }
    return path.point[n].pos;
}

void CST6BOSSAI::IceRockCreate(int hand, int root, float hp)
{
    // The hand is checked here as well as in St6_IceRockPath because it indexes ICEROCK_HAND_NODE
    // first.
    if (hand != ICEROCK_HAND_LEFT && hand != ICEROCK_HAND_RIGHT)
        return;
    KfVectorNNGL target = KfPoint(0.0f, 0.0f, 0.0f), handPoint;
    EnemyMgrNeighbours()->PlayerPosition(2, &target);
    GetNodePos(handPoint, ICEROCK_HAND_NODE[hand]);
    SMovePoint path;
    if (St6_IceRockPath(path, hand, root, handPoint, target))
        new (std::nothrow) CIceRockHead(this, path, hp);
}

// ---- The head ----

int32_t CIceRockHead::CreatedNumber = 0;

// m_Length has to be set before Advance, which compares against it. The first piece therefore
// appears at once, one step away from the hand, in slot 1.
CIceRockHead::CIceRockHead(CST6BOSSAI* boss, const SMovePoint& path, float hp)
    : MlTask(boss), CWeaponBase(boss ? &boss->m_Weapon : nullptr), m_pBoss(boss), m_Step(ICEROCK_STEP), m_Path(path),
      m_Distance(0.0f), m_Length(0.0f), m_Reached(0), m_Hp(hp), m_HpFull(hp), m_Index(0), m_pRock{}
{
    ++CreatedNumber;
    m_Length = m_Path.point[m_Path.count - 2].dist;
    Advance();
}

CIceRockHead::~CIceRockHead()
{
    --CreatedNumber;
    for (CIceRock*& rock : m_pRock)
        if (rock) {
            rock->m_pHead = nullptr;
            rock = nullptr;
        }
}

// The end is tested before the step, so the last piece may overshoot and is placed on the end
// point. With a length of 50 and a step of 20, pieces stand at 20, 40 and the end (60), and the
// next call reports the arrival. m_Reached then stops Main from calling again.
void CIceRockHead::Advance()
{
    if (m_Length < m_Distance) {
        m_Reached = 1;
        if (m_pBoss)
            m_pBoss->IceRockReached();
        return;
    }
    // The mask wraps 3 to 0, so the fifth piece takes the slot of the first, which is killed.
    m_Index = (m_Index + 1) & 3;
    if (CIceRock* old = m_pRock[m_Index]) {
        old->m_pHead = nullptr;
        old->Kill();
        m_pRock[m_Index] = nullptr;
    }
    m_Distance += m_Step;
    m_pRock[m_Index] = new (std::nothrow) CIceRock(m_pBoss, this, St6_IceRockPathPoint(m_Path, m_Distance));
}

void CIceRockHead::Main()
{
    if (St6_Paused() || IsKilled())
        return;
    // A piece that could not be made counts as settled: the chain goes on past it.
    const CIceRock* newest = m_pRock[m_Index];
    if ((!newest || newest->m_Settled) && !m_Reached)
        Advance();
}

// Hits count on the newest piece alone. A hit equal to the remaining points leaves 0 without
// breaking the throw; a larger one breaks it and gives the boss's gauge just what was left, so 50
// against 30 counts as 30.
void CIceRockHead::Damage(CIceRock* piece, float x)
{
    if (IsKilled() || piece != m_pRock[m_Index])
        return;
    if (x <= m_Hp) {
        m_Hp -= x;
        if (m_pBoss)
            m_pBoss->CancelDamage(x);
        return;
    }
    if (m_pBoss)
        m_pBoss->CancelDamage(m_Hp);
    m_Hp = 0.0f;
    Destroy();
}

void CIceRockHead::Forget(CIceRock* piece)
{
    for (CIceRock*& rock : m_pRock)
        if (rock == piece)
            rock = nullptr;
}

// The newest piece outlives the head to play its break-up, while the older ones vanish at once.
// m_pHead is cleared first, so Kill does not call back into the ring being walked.
void CIceRockHead::Destroy()
{
    if (IsKilled())
        return;
    for (int i = 0; i < ICEROCK_RING; ++i) {
        CIceRock* rock = m_pRock[i];
        if (!rock)
            continue;
        rock->m_pHead = nullptr;
        m_pRock[i] = nullptr;
        if (i == m_Index) {
            rock->m_State.ChangeState(CIceRock::BrokenStep);
            SoundMgr_SePlay(ST6BOSS_SE(0x1A), 0.0f);
            if (m_pBoss)
                m_pBoss->CreateEffectTask(rock->m_BreakTrunk, rock->m_Matrix);
        } else {
            rock->Kill();
        }
    }
    MlTask::Kill();
}

// The quiet end: the newest piece goes like the others, with no break sound or effect.
void CIceRockHead::Kill()
{
    for (CIceRock*& rock : m_pRock)
        if (rock) {
            rock->m_pHead = nullptr;
            rock->Kill();
            rock = nullptr;
        }
    MlTask::Kill();
}

// ---- The pieces ----

const CIceRock::SDefaultInfo CIceRock::DefaultInfo = {15.0f, 7, 8, 10.0f, {0, 0, 0}, {0, 20.0f, 0}};
int32_t CIceRock::m_CreatedNumber = 0;

const CIceRock::Steps::State CIceRock::StartStep =
    Steps::Step("CIceRock::Start", &CIceRock::Start_Init, &CIceRock::Start_Exec, nullptr);
// There is no run routine: a settled piece stays until its head breaks it or something kills it.
const CIceRock::Steps::State CIceRock::WaitStep =
    Steps::Step("CIceRock::Wait", &CIceRock::Wait_Init, nullptr, &CIceRock::Wait_Exit);
const CIceRock::Steps::State CIceRock::BrokenStep =
    Steps::Step("CIceRock::Broken", &CIceRock::Broken_Init, &CIceRock::Broken_Exec, nullptr);

// The matrix is placed before the camera swing, which reads it, and before the first step, whose
// effect is tied to this piece.
CIceRock::CIceRock(CST6BOSSAI* boss, CIceRockHead* head, const KfVectorNNGL& position)
    : MlTask(boss), CCharaCollision(&m_Capsule, CHARACOLLI_KIND_PART), m_StartWait(DefaultInfo.startWait),
      m_EffectTrunk(DefaultInfo.effectTrunk), m_BreakTrunk(DefaultInfo.breakTrunk), m_Radius(DefaultInfo.radius),
      m_pHead(head), m_pBoss(boss), m_Capsule{}, m_Settled(0), m_State(this), m_Timer(0.0f)
{
    for (int i = 0; i < 3; ++i) {
        m_CapsuleA[i] = DefaultInfo.capsuleA[i];
        m_CapsuleB[i] = DefaultInfo.capsuleB[i];
    }
    KfUnitMatrix(&m_Matrix);
    KfVectorNNGL at = position;
    at.w = 1.0f;
    KfSetMatrixTranslation(&m_Matrix, &at);
    ++m_CreatedNumber;
    CameraSwingPlayerDistance(m_Matrix);
    SoundMgr_SePlay(ST6BOSS_SE(0x0D), 0.0f);
    m_State.ChangeState(StartStep);
}

CIceRock::~CIceRock()
{
    --m_CreatedNumber;
    if (m_pHead)
        m_pHead->Forget(this);
}

void CIceRock::Start_Init()
{
    m_Effect.End();
    // Without an effect set the piece still runs its timers, so later code tests m_trunk before
    // using it.
    if (CAvpDiamante* set = CST6BOSSAI::GetDiamante())
        m_Effect.Start(set, m_EffectTrunk, static_cast<IVehicleMatrix*>(this));
    m_Timer = m_StartWait;
}

void CIceRock::Start_Exec()
{
    m_Timer -= St6_Step();
    if (m_Timer <= 0.0f)
        m_State.ChangeState(WaitStep);
}

// The head has already let go of the piece, so a shot at it now can do no damage.
void CIceRock::Broken_Init()
{
    m_Timer = kBrokenWait;
    m_bDisable = 1;
}

void CIceRock::Broken_Exec()
{
    // Without an effect (no effect set) the piece ends by its timer.
    if (m_Effect.m_trunk && m_Effect.IsEnd()) {
        Kill();
        return;
    }
    m_Timer -= St6_Step();
    if (m_Timer <= 0.0f)
        Kill();
}

void CIceRock::Main()
{
    if (St6_Paused() || IsKilled())
        return;
    m_State.Exec();
    St6_CapsuleOn(m_Capsule, m_Matrix, m_CapsuleA, m_CapsuleB, m_Radius);
    // The ice reddens as the throw's hit points fall.
    if (m_pHead && m_Effect.m_trunk && m_pHead->m_HpFull > 0.0f) {
        const float f = m_pHead->m_Hp / m_pHead->m_HpFull;
        _ackTrunkStatus& s = m_Effect.m_trunk->m_trunkStatus;
        s.colorOverride = 1;
        s.color.r = 1.0f;
        s.color.g = f;
        s.color.b = f;
        s.color.a = 1.0f;
    }
}

void CIceRock::MainOut()
{
    if (!St6_Paused())
        m_Effect.MainOut();
}

void CIceRock::Post()
{
    if (!St6_Paused())
        m_Effect.Post();
}

void CIceRock::Draw()
{
    LightMgr_SetLightScene(4);
    m_Effect.Draw();
}

// Forget empties the ring slot. If this was the newest piece, the head treats the empty slot as
// settled and carries on.
void CIceRock::Kill()
{
    m_Effect.End();
    if (m_pHead) {
        m_pHead->Forget(this);
        m_pHead = nullptr;
    }
    MlTask::Kill();
}

void CIceRock::ColliHitMsg(HitMsgParam* hit)
{
    if (!hit || hit->m_MsgKind != HITMSG_SHOT)
        return;
    SendHitShotMes(hit);
    if (m_pHead) {
        float damage = kBlast;
        // Otherwise the damage is 1 plus the hit's depth, so a depth of 12 gives 13 and a depth of
        // 70 is cut to 50. Older pieces send their hits too, but Damage ignores them.
        if (hit->m_PartCode != -1) {
            const KfVectorNNGL centre = KfPoint(m_Matrix.m[12], m_Matrix.m[13], m_Matrix.m[14]);
            damage = 1.0f + GetColliHitDepth(centre, hit);
        }
        m_pHead->Damage(this, std::min(damage, kBlast));
    }
    SePlayIceHit();
}

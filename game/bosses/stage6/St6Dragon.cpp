/*
 * Flies a boss dragon as a head task with a three-step state machine and a singly linked chain of
 * segment tasks. Once visible, the head runs its step each frame, advances its motion, rebuilds
 * its node matrix and lays a segment when it has moved far enough. Segments store no path of their
 * own: they ask the head for an earlier pose of its motion. Head and segments point at each other,
 * so the side that goes first must cut the links, through ReleaseBodies or Forget. Timers count
 * down by St6_Step and stand still while St6_Paused holds.
 */
#include "game/bosses/stage6/St6Dragon.h"

#include <algorithm>
#include <new>

#include "game/bosses/stage6/St6Boss.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/frame/render/LightMgr.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "system/IzCollision.h"

namespace {

constexpr float kDeadWait = 20.0f;
constexpr float kHitBlendRate = 0.9f;
// Downward speed gained per unit of step. Fall_Exec moves a segment before adding this, so at a
// step of 1 it has dropped about 48 units after 60 frames (0.0272 times the sum of 0 to 59).
constexpr float kGravity = 0.027222222f;
constexpr float kGroundProbe = 100.0f;
constexpr float kFallBase = 60.0f, kFallRange = 120.0f;

KfVectorNNGL Translation(const KfMatrixNNGL& m) { return KfPoint(m.m[12], m.m[13], m.m[14]); }

// An angle draw of the integer stream.
int RandomAngle() { return int(ZellRandomStep(&_zell_random_seed_int) % 65535u); }

} // namespace

// ---- The head ----

int32_t CDragonHead::m_CreatedNumber = 0;

// Step takes the enter, run and leave routines in that order. An undisturbed head goes Wait,
// Start, Dead; one that is shot down is destroyed straight from the step it is in.
const CDragonHead::Steps::State CDragonHead::WaitStep =
    Steps::Step("CDragonHead::Wait", &CDragonHead::Wait_Init, &CDragonHead::Wait_Exec, &CDragonHead::Wait_Exit);
const CDragonHead::Steps::State CDragonHead::StartStep =
    Steps::Step("CDragonHead::Start", &CDragonHead::Start_Init, &CDragonHead::Start_Exec, nullptr);
const CDragonHead::Steps::State CDragonHead::DeadStep =
    Steps::Step("CDragonHead::Dead", &CDragonHead::Dead_Init, &CDragonHead::Dead_Exec, nullptr);

// Object and motion must be set before UpdateMatrix, which reads the head node from them.
// m_LastNodePos then starts at the node itself, so the first distance CreateBody measures is not a
// jump from an unset point.
CDragonHead::CDragonHead(CST6BOSSAI* boss, const SDragonHeadInfo& info)
    : MlTask(boss), CCharaCollision(&m_Capsule, CHARACOLLI_KIND_PART),
      CWeaponBase(boss ? &boss->m_Weapon : nullptr), m_Info(info), m_State(this), m_Capsule{}, m_Hidden(0),
      m_Life(0.0f), m_Wait(0.0f), m_HitBlend(0.0f), m_pFirstBody(nullptr), m_pLastBody(nullptr), m_Travel(0.0f),
      m_LastFrame(0.0f), m_BodyCount(0), m_pBoss(boss)
{
    ++m_CreatedNumber;
    KfUnitMatrix(&m_NodeMatrix);
    m_Object.SetObject(int(m_Info.modelBank), int(m_Info.modelItem), int(m_Info.matBank), int(m_Info.matItem));
    m_Object.SetMotion(int(m_Info.motionBank), int(m_Info.motionItem));
    // The crack is driven by the head's life.
    m_Object.m_MatFrame = 0.0f;
    m_Object.m_MatSpeed = 0.0f;
    m_LastFrame = m_Object.GetMotionFrame();
    m_Life = m_Info.life;
    UpdateMatrix();
    m_LastNodePos = Translation(m_NodeMatrix);
    m_Travel = 0.0f;
    UpdateCollision();
    St6_StartObjectEffect(m_Effect, m_Object, m_Info.effectTrunk);
    m_State.ChangeState(WaitStep);
}

CDragonHead::~CDragonHead()
{
    --m_CreatedNumber;
    ReleaseBodies(BODY_RELEASE);
}

// Empties the chain first and cuts a segment's links before ending it, so its destructor finds no
// head to call Forget on. The next pointer is read before it is cleared. BODY_RELEASE only cuts
// the links: Start_Exec then finds no head and starts the fall by itself.
void CDragonHead::ReleaseBodies(EBodyEnd end)
{
    CDragonBody* body = m_pFirstBody;
    m_pFirstBody = m_pLastBody = nullptr;
    while (body) {
        CDragonBody* next = body->m_pNext;
        body->m_pHead = nullptr;
        body->m_pNext = nullptr;
        if (end == BODY_FALL)
            body->m_State.ChangeState(CDragonBody::FallStep);
        else if (end == BODY_KILL)
            body->Kill();
        body = next;
    }
}

// Removing the first segment moves m_pFirstBody on; removing the last moves m_pLastBody back, to
// null if it was alone, so CreateBody never links a new segment to a dead one. A segment outside
// the chain changes nothing.
void CDragonHead::Forget(CDragonBody* gone)
{
    CDragonBody* previous = nullptr;
    for (CDragonBody* body = m_pFirstBody; body; previous = body, body = body->m_pNext) {
        if (body != gone)
            continue;
        (previous ? previous->m_pNext : m_pFirstBody) = body->m_pNext;
        if (m_pLastBody == body)
            m_pLastBody = previous;
        return;
    }
}

// While m_Hidden is set, Main returns right after the step, so the motion does not advance and no
// segment is laid.
void CDragonHead::Wait_Init()
{
    m_Wait = m_Info.wait;
    m_Hidden = 1;
    m_bDisable = 1;
}

void CDragonHead::Wait_Exec()
{
    m_Wait -= St6_Step();
    if (m_Wait < 0.0f)
        m_State.ReqState(StartStep);
}

void CDragonHead::Wait_Exit()
{
    m_bDisable = 0;
    m_Hidden = 0;
}

// The hit lands endMargin frames before the motion ends: with 120 frames and a margin of 10, at
// frame 110. Moving on to DeadStep keeps it from being dealt again.
void CDragonHead::Start_Exec()
{
    if (m_Object.GetMotionFrame() < m_Object.GetMotionFrameMax() - m_Info.endMargin)
        return;
    EnemyMgr_SetPlayerDamage(m_Info.target, m_Info.attackKind, m_pBoss);
    if (m_pBoss) {
        m_pBoss->m_CancelCount = 0;
        m_pBoss->m_DragonLanded = 1;
    }
    m_State.ReqState(DeadStep);
}

void CDragonHead::Dead_Init()
{
    m_Wait = kDeadWait;
    // From here the boss can no longer end it: it breaks by itself.
    if (m_pOwner) {
        // Both directions are cleared, the owner's slot and the back pointer, so neither side
        // keeps a pointer to the other.
        for (CWeaponBase*& entry : m_pOwner->m_pWeapon)
            if (entry == this)
                entry = nullptr;
        m_pOwner = nullptr;
    }
}

// Ends through Destroy, so the segments fall just as they do when the head is shot down.
void CDragonHead::Dead_Exec()
{
    m_Wait -= St6_Step();
    if (m_Wait < 0.0f) {
        Destroy();
        m_State.EndState();
    }
}

// Segments pass their delay as a negative x. The cap is applied before x is added, so once the
// motion passes frameCap they stop advancing along the path.
void CDragonHead::GetFrameDeltaMatrix(KfMatrixNNGL& out, float x)
{
    m_Object.GetNodeMatrixFrame(out, int(m_Info.headNode), std::min(m_Object.GetMotionFrame(), m_Info.frameCap) + x);
}

// Main repeats this every visible frame, so a flight under way turns with the boss's node, and so
// do the segments, which sample m_Object. Without a boss, the record's offset and rotation apply
// alone.
void CDragonHead::UpdateMatrix()
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    if (m_pBoss)
        m_pBoss->GetNodeMatrix(m, m_Info.bossNode);
    // The boss's node gives the orientation only.
    m.m[12] = m.m[13] = m.m[14] = 0.0f;
    nnTranslateMatrix(&m, &m, m_Info.offset[0], m_Info.offset[1], m_Info.offset[2]);
    KfRotateMatrixXYZ(&m, &m, int16_t(int(m_Info.rot[0] * ST6_DEGREE)), int16_t(int(m_Info.rot[1] * ST6_DEGREE)),
                      int16_t(int(m_Info.rot[2] * ST6_DEGREE)));
    m_Object.SetMatrix(m);
    m_Object.GetNodeMatrix(m_NodeMatrix, int(m_Info.headNode));
}

void CDragonHead::UpdateCollision()
{
    St6_CapsuleOn(m_Capsule, m_NodeMatrix, m_Info.capsuleStart, m_Info.capsuleEnd, m_Info.radius);
}

// Lays at most one segment a call and lastSegment + 1 in all, so a value of 9 allows ten. Distance
// covered before bodyStart is discarded.
void CDragonHead::CreateBody()
{
    if (m_BodyCount > m_Info.lastSegment)
        return;
    const float frame = m_Object.GetMotionFrame();
    const KfVectorNNGL p = Translation(m_NodeMatrix);
    if (frame < m_Info.bodyStart) {
        m_LastFrame = frame;
        m_Travel = 0.0f;
        m_LastNodePos = p;
        return;
    }
    m_Travel += IzCollisionDistanceP2P(&m_LastNodePos, &p);
    m_LastNodePos = p;
    if (!(m_Travel > m_Info.spacing))
        return;
    // The delay makes a segment start at the bodyStart pose: with bodyStart 30, one made at frame
    // 45 gets a delay of 15 and samples frame 30, then frame 45 when the head is at 60.
    CDragonBody* body =
        new (std::nothrow) CDragonBody(m_pBoss, this, m_pLastBody, m_Info.body, frame - m_Info.bodyStart);
    if (body) {
        m_pLastBody = body;
        if (!m_pFirstBody)
            m_pFirstBody = body;
    }
    // The excess is carried over so the spacing does not drift: a travel of 12 with a spacing of
    // 10 leaves 2. A failed allocation is counted too and leaves a gap instead of being retried.
    m_Travel -= m_Info.spacing;
    m_LastFrame = frame;
    ++m_BodyCount;
}

void CDragonHead::Main()
{
    if (St6_Paused() || IsKilled())
        return;
    m_State.Exec();
    // The step may just have destroyed the head, so the kill flag is tested again.
    if (m_Hidden || IsKilled())
        return;
    const float full = m_Info.life > 0.0f ? m_Info.life : 1.0f;
    const float crack = 1.0f - m_Life / full;
    if (!(m_HitBlend > 0.0f)) {
        m_Object.SetMaterialMotionFrameRate(crack);
    } else {
        m_HitBlend -= St6_Step();
        // After a hit, t runs from about 1 down to 0 and the rate moves from the crack toward 0.9,
        // then returns to the crack alone. With a crack of 0.25 and t at 0.5 it is 0.125 + 0.45 =
        // 0.575.
        const float t = m_Info.hitBlend > 0.0f ? m_HitBlend / m_Info.hitBlend : 0.0f;
        m_Object.SetMaterialMotionFrameRate(crack * t + kHitBlendRate * (1.0f - t));
    }
    m_Object.Main();
    // The order matters: the node matrix must follow the advanced motion, and the capsule and
    // CreateBody both read that matrix.
    UpdateMatrix();
    UpdateCollision();
    m_Effect.MainOut();
    CreateBody();
}

void CDragonHead::Draw()
{
    if (!m_Hidden)
        St6_DrawAttacker(m_Object, m_Effect);
}

void CDragonHead::Post()
{
    if (!m_Hidden && !St6_Paused())
        m_Effect.Post();
}

void CDragonHead::Kill()
{
    ReleaseBodies(BODY_RELEASE);
    m_Effect.End();
    MlTask::Kill();
}

// Takes the segments along. They must be killed before Kill, which would merely release them and
// let them fall.
void CDragonHead::KillTask()
{
    ReleaseBodies(BODY_KILL);
    Kill();
}

void CDragonHead::Destroy()
{
    if (IsKilled())
        return;
    St6_Break(m_pBoss, m_Info.breakTrunk, m_NodeMatrix);
    ReleaseBodies(BODY_FALL);
    Kill();
}

void CDragonHead::ColliHitMsg(HitMsgParam* hit)
{
    if (!hit || hit->m_MsgKind != HITMSG_SHOT)
        return;
    SendHitShotMes(hit);
    if (m_Hidden || IsKilled())
        return;
    // Before this frame a shot gives the ice sound and costs no life. Later ones take the same
    // amount from the head's life and the boss's cancel gauge.
    if (m_Object.GetMotionFrame() < m_Info.vulnerableFrom) {
        SePlayIceHit();
        return;
    }
    SoundMgr_SePlay(ST6BOSS_SE(0x10), 0.0f);
    const float d = CalcDamage(hit, m_Life, &m_NodeMatrix);
    m_Life -= d;
    if (m_pBoss)
        m_pBoss->CancelDamage(d);
    m_HitBlend = m_Info.hitBlend;
    if (!(m_Life > 0.0f)) {
        m_Life = 0.0f;
        Destroy();
    }
}

// ---- The body ----

int32_t CDragonBody::m_CreatedNumber = 0;

const CDragonBody::Steps::State CDragonBody::StartStep =
    Steps::Step("CDragonBody::Start", &CDragonBody::Start_Init, &CDragonBody::Start_Exec, &CDragonBody::Start_Exit);
const CDragonBody::Steps::State CDragonBody::FallStep =
    Steps::Step("CDragonBody::Fall", &CDragonBody::Fall_Init, &CDragonBody::Fall_Exec, nullptr);

// Links itself behind `previous`, while the head updates its own first and last pointers. The unit
// matrix stands until Start_Exec fetches the first pose.
CDragonBody::CDragonBody(CST6BOSSAI* boss, CDragonHead* head, CDragonBody* previous, const SDragonBodyInfo& info,
                         float delay)
    : MlTask(boss), CCharaCollision(&m_Capsule, CHARACOLLI_KIND_PART), m_Info(info), m_pHead(head), m_pNext(nullptr),
      m_pBoss(boss), m_Capsule{}, m_Delay(delay), m_Chained(1), m_State(this), m_FallTimer(0.0f),
      m_Velocity(KfDirection(0.0f, 0.0f, 0.0f)), m_SpinAxis(KfDirection(1.0f, 0.0f, 0.0f))
{
    if (previous)
        previous->m_pNext = this;
    ++m_CreatedNumber;
    m_Object.SetObject(int(m_Info.modelBank), int(m_Info.modelItem), int(m_Info.matBank), int(m_Info.matItem));
    m_Object.m_MatFrame = 0.0f;
    m_Object.m_MatSpeed = 0.0f;
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    m_Object.SetMatrix(unit);
    m_State.ChangeState(StartStep);
}

CDragonBody::~CDragonBody()
{
    --m_CreatedNumber;
    if (m_pHead)
        m_pHead->Forget(this);
}

void CDragonBody::Start_Init()
{
    m_Chained = 1;
    m_FallTimer = 0.0f;
}

void CDragonBody::Start_Exec()
{
    // A segment whose head went without letting it fall falls now.
    if (!m_pHead) {
        m_State.ChangeState(FallStep);
        return;
    }
    KfMatrixNNGL m;
    m_pHead->GetFrameDeltaMatrix(m, -m_Delay);
    m_Object.SetMatrix(m);
    const float full = m_pHead->m_Info.life > 0.0f ? m_pHead->m_Info.life : 1.0f;
    m_Object.SetMaterialMotionFrameRate(1.0f - m_pHead->m_Life / full);
}

void CDragonBody::Fall_Init()
{
    // With a draw of 0.5 the fall may last 60 + 60 = 120 steps; landing ends it sooner.
    m_FallTimer = kFallBase + kFallRange * ZellRandomF();
    m_Velocity = KfDirection(0.0f, 0.0f, 0.0f);
    KfMatrixNNGL turn;
    KfUnitMatrix(&turn);
    // Separate declarations fix the order of the three draws; as call arguments their order would
    // be unspecified.
    const int x = RandomAngle(), y = RandomAngle(), z = RandomAngle();
    KfRotateMatrixXYZ(&turn, &turn, x, y, z);
    const KfVectorNNGL axis = KfDirection(1.0f, 0.0f, 0.0f);
    KfCalcPoint(&m_SpinAxis, &turn, &axis);
    m_SpinAxis.w = 0.0f;
    m_Object.m_MatFrame = 0.0f;
}

void CDragonBody::Fall_Exec()
{
    const float step = St6_Step();
    KfMatrixNNGL m;
    m_Object.GetMatrix(m);
    KfVectorNNGL pos = Translation(m);
    pos.x += m_Velocity.x * step;
    pos.y += m_Velocity.y * step;
    pos.z += m_Velocity.z * step;
    m_Velocity.y -= kGravity * step;

    IzCollisionLine line;
    line.origin = pos;
    line.direction = KfDirection(0.0f, -kGroundProbe, 0.0f);
    // The probe reaches 100 units down from the new position. If it finds nothing, the floor is
    // taken as y = 0. With a hit at 5 and a radius of 8, a segment at 12 is raised to 13 and
    // counts as landed.
    const float hitY = CBgColliMgr::CheckCollision(&line, 0, COLORDER_02, 0) ? CBgColliMgr::GetInterPos().y : 0.0f;
    const float ground = hitY + m_Info.radius;
    bool landed = false;
    if (pos.y < ground) {
        pos.y = ground;
        landed = true;
    }
    KfSetMatrixTranslation(&m, &pos);
    KfQuaternionNNGL q;
    KfCreateQuaternion(&q, &m_SpinAxis, int(step * m_Info.spin));
    KfMatrixNNGL spin;
    KfQuaternionToMatrix(&spin, &q);
    nnMultiplyMatrix(&m, &m, &spin);
    m_Object.SetMatrix(m);

    m_FallTimer -= step;
    if (m_FallTimer < 0.0f || landed)
        Burn();
}

// Reached from both the fall and a shot; the kill test keeps the break effect from starting twice.
void CDragonBody::Burn()
{
    if (IsKilled())
        return;
    KfMatrixNNGL m;
    m_Object.GetMatrix(m);
    St6_Break(m_pBoss, m_Info.burnTrunk, m);
    Kill();
}

void CDragonBody::Main()
{
    if (St6_Paused() || IsKilled())
        return;
    m_State.Exec();
    if (IsKilled())
        return;
    m_Object.Main();
    KfMatrixNNGL m;
    m_Object.GetMatrix(m);
    St6_CapsuleOn(m_Capsule, m, m_Info.capsuleStart, m_Info.capsuleEnd, m_Info.radius);
}

void CDragonBody::Draw()
{
    LightMgr_SetLightScene(4);
    m_Object.Draw();
}

// A chained segment stops a shot with the ice sound and takes no harm. Start_Exit clears
// m_Chained, and from then on one shot burns it.
void CDragonBody::ColliHitMsg(HitMsgParam* hit)
{
    if (!hit || hit->m_MsgKind != HITMSG_SHOT)
        return;
    SePlayIceHit();
    SendHitShotMes(hit);
    if (!m_Chained)
        Burn();
}

/*
 * Adds secondary motion in three independent ways. CSwingObject and CSwingJoint are spring points:
 * PreCalc predicts a position from the last velocity, then Calc fits it to length, collision
 * shapes and angle limits, and CSwingBase::Calc turns the fitted point into the next velocity.
 * CSwingJoint leaves the bone geometry to the CJoint it owns. CSinSwing turns pushes from Add into
 * a sine whose height rises and dies away. CFollowBone chains turn gradually towards their
 * parents' rotation, with CFollowTail reading their rest pose from a motion's matrix shot; Init
 * has to come before the first Update. Angles are 16-bit, 65536 to a turn.
 */
#include "game/enemy/motion/SwingJoint.h"

#include <cmath>
#include <cstdint>

#include "game/enemy/motion/MotionUnion.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/GameMath.h"
#include "game/player/collision/AttackColliMgr.h"
#include "kf_varn/KfMath.h"

namespace {

// Gravity's pull a call, and the share of velocity kept from one call to the next.
constexpr float kGravity = 0.027222222f;
constexpr float kKeep = 0.97f;
constexpr float kObjectRadius = 0.1f;
constexpr float kJointRadius = 0.01f;
// What a push out of a solid part leaves of the velocity.
constexpr float kBounce = 0.3f;

KfVectorNNGL Point(const KfMatrixNNGL* m, const KfVectorNNGL& p)
{
    KfVectorNNGL out;
    KfCalcPoint(&out, m, &p);
    return out;
}

KfVectorNNGL Turn(const KfMatrixNNGL* m, const KfVectorNNGL& v)
{
    KfVectorNNGL out;
    KfCalcVector(&out, m, &v);
    return out;
}

float Length(const KfVectorNNGL& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

KfVectorNNGL ToLength(const KfVectorNNGL& v, float length)
{
    // A zero vector has no direction to scale, so it stays zero instead of dividing by 0.
    const float l = Length(v);
    return l > 0.0f ? v * (length / l) : KfDirection(0.0f, 0.0f, 0.0f);
}

// a clamped into [lo, hi] around the wrap of 16-bit angles: past the maximum means
// within half a turn above it. 1 when it clamped.
int ClampAngle(int32_t* a, int lo, int hi)
{
    // With lo -0x2000 and hi 0x2000, 0x3000 gives 0x1000 here and becomes hi. 0xF000, the same
    // angle as -0x1000, gives 0xD000, which is negative as 16 bits, and passes both tests.
    if (int16_t(uint16_t(*a - hi)) > 0) {
        *a = hi;
        return 1;
    }
    // More than half a turn past hi lands here: with the same limits 0xB000 gives 0x3000 and
    // becomes lo. An angle within the limits is left as passed in, not wrapped.
    if (int16_t(uint16_t(lo - *a)) > 0) {
        *a = lo;
        return 1;
    }
    return 0;
}

// The vector (x, y, z) turned by the rotation of angles (x, y, z) about X, then Y, then Z.
KfVectorNNGL Rotated(int ax, int ay, int az, const KfVectorNNGL& v)
{
    KfMatrixNNGL m;
    nnMakeRotateXYZMatrix(&m, ax, ay, az);
    return Turn(&m, v);
}

KfMatrixNNGL Inverse(const KfMatrixNNGL* m)
{
    KfMatrixNNGL out;
    nnInvertMatrix(&out, m);
    return out;
}

// The rotation part alone.
KfMatrixNNGL RotationOf(const KfMatrixNNGL& m)
{
    KfMatrixNNGL r = m;
    r.m[12] = r.m[13] = r.m[14] = 0.0f;
    return r;
}

int VsJoint(KfVectorNNGL* centre, float radius, KfVectorNNGL* out)
{
    return AttackColliMgr_CheckVsJoint(centre, &radius, out);
}

} // namespace

CSwingBase::CSwingBase(float, float massDivisor, float, float damping)
    : m_fMassDiv(massDivisor), m_fStiffness(0.003f), m_fDamping(damping), m_fGravity(1.0f)
{
    m_Pos.Init();
    m_Predict.Init();
    m_Velocity.Init();
    m_Force.Init();
}

// Must run before Calc in each step, because Calc measures against m_Predict how far the
// constraints moved the point.
void CSwingBase::PreCalc(const KfVectorNNGL* point) { m_Predict = *point + m_Velocity; }

void CSwingBase::Calc(const KfVectorNNGL* current, const KfVectorNNGL* rest)
{
    m_Pos = *current;
    const float keep = 1.0f - m_fDamping;
    // What the constraints took from the predicted move is taken from the velocity too. A point
    // held at 0 with velocity 1 and damping 0.1 is predicted at 1, so u is -0.9 and, leaving out
    // spring and gravity, the new velocity is 0.97 - 0.873 = 0.097.
    const KfVectorNNGL u = (*current - m_Predict) * keep;
    const KfVectorNNGL w = (*rest - *current) * (m_fStiffness * keep);
    // The mass divisor weakens the spring and the outside force but not the correction u or
    // gravity, so it does not change how fast a point falls.
    KfVectorNNGL f = u + (w + m_Force) / m_fMassDiv;
    f.y -= kGravity * m_fGravity;
    f *= kKeep;
    // Unhindered and without spring or force, a point with m_fGravity 1 levels off at a fall of
    // about 0.0272 * 0.97 / 0.03 = 0.88 a call.
    m_Velocity = m_Velocity * kKeep + f;
}

CSwingObject::CSwingObject(HyObject3D* object, float a, float massDivisor, float c, float damping, float length,
                           int minX, int maxX, int minZ, int maxZ)
    : CSwingBase(a, massDivisor, c, damping), m_pObject(object), m_fLength(length), m_nAngleX(0), m_nAngleZ(0),
      m_nMinX(minX), m_nMaxX(maxX), m_nMinZ(minZ), m_nMaxZ(maxZ)
{
    // Three units down whatever the length is; the first Calc replaces it with a rod of m_fLength.
    m_Hang = KfDirection(0.0f, -3.0f, 0.0f);
}

void CSwingObject::PreCalc(KfMatrixNNGL* pivot)
{
    // m_Hang moves rigidly with the pivot given here, so the point trails a moving pivot only when
    // Calc is then given a newer matrix.
    const KfVectorNNGL p = Point(pivot, m_Hang);
    CSwingBase::PreCalc(&p);
}

void CSwingObject::Calc(KfMatrixNNGL* pivot)
{
    const KfMatrixNNGL inv = Inverse(pivot);
    KfVectorNNGL rod = ToLength(Point(&inv, m_Predict), m_fLength);
    KfVectorNNGL at = Point(pivot, rod), out;
    if (VsJoint(&at, kObjectRadius, &out)) {
        // The push usually leaves the point at the wrong distance, so it is scaled back to the
        // rod's length. The angle limits come afterwards and have the last word.
        rod = ToLength(Point(&inv, out), m_fLength);
        m_Velocity *= kBounce;
    }
    int ax, az;
    // The rod is negated because angles 0 and 0 stand for hanging straight down, as the rebuild
    // from a downward rod below shows.
    GetAngleZX(-rod.x, -rod.y, -rod.z, &ax, &az);
    const int hitX = ClampAngle(&ax, m_nMinX, m_nMaxX);
    const int hitZ = ClampAngle(&az, m_nMinZ, m_nMaxZ);
    if (hitX || hitZ) {
        rod = Rotated(ax, 0, az, KfDirection(0.0f, -m_fLength, 0.0f));
        // The base step still adds the way from the prediction to the clamped point, so the
        // velocity restarts from that correction, spring and gravity, not from rest.
        m_Velocity.Init();
    }
    m_nAngleX = ax;
    m_nAngleZ = az;
    m_Hang = rod;
    const KfVectorNNGL current = Point(pivot, rod);
    // The spring pulls towards the pivot's own downward axis, which tilts with the pivot, while
    // gravity keeps acting along Y of the outer space.
    const KfVectorNNGL rest = Point(pivot, KfDirection(0.0f, -m_fLength, 0.0f));
    CSwingBase::Calc(&current, &rest);
}

CJoint::CJoint(HyNnMatrixShot* shot, int frameNode, int jointNode, float length, int min1, int max1, int min2,
               int max2)
    : m_pShot(shot), m_nJoint(jointNode), m_nFrame(frameNode), m_fLength(length), m_nMin1(min1), m_nMax1(max1),
      m_nMin2(min2), m_nMax2(max2), m_nTwist(0), m_nRest1(0), m_nRest2(0)
{
    KfUnitMatrix(&m_Bone);
    m_Tip = KfDirection(length, 0.0f, 0.0f);
}

namespace {

// Measured once, at construction, so the shot must already hold a pose with the right bone length.
float NodeDistance(const HyNnMatrixShot* shot, int a, int b)
{
    const float* p = shot->nodes[a].m;
    const float* q = shot->nodes[b].m;
    return Length(KfDirection(q[12] - p[12], q[13] - p[13], q[14] - p[14]));
}

} // namespace

CJoint::CJoint(HyNnMatrixShot* shot, int frameNode, int jointNode, int tipNode, int min1, int max1, int min2,
               int max2)
    : CJoint(shot, frameNode, jointNode, NodeDistance(shot, jointNode, tipNode), min1, max1, min2, max2)
{
}

// The tip's axes come from the frame node and its starting point from the joint node, so the joint
// node's own rotation does not affect the tip.
void CJoint::FrameWorld(KfMatrixNNGL* rotation, KfVectorNNGL* jointPos, const KfMatrixNNGL* base) const
{
    KfMatrixNNGL w;
    nnMultiplyMatrix(&w, base, &m_pShot->nodes[m_nFrame]);
    *rotation = RotationOf(w);
    nnMultiplyMatrix(&w, base, &m_pShot->nodes[m_nJoint]);
    jointPos->Set(w.m[12], w.m[13], w.m[14]);
    jointPos->w = 0.0f;
}

void CJoint::RestTip(KfVectorNNGL* out) const { *out = Rotated(0, m_nRest1, m_nRest2, KfDirection(m_fLength, 0.0f, 0.0f)); }

void CJoint::GetPos(KfVectorNNGL* out, KfMatrixNNGL* base)
{
    KfMatrixNNGL r;
    KfVectorNNGL j;
    FrameWorld(&r, &j, base);
    *out = Turn(&r, m_Tip) + j;
}

void CJoint::GetDefPos(KfVectorNNGL* out, KfMatrixNNGL* base)
{
    KfMatrixNNGL r;
    KfVectorNNGL j, tip;
    FrameWorld(&r, &j, base);
    RestTip(&tip);
    *out = Turn(&r, tip) + j;
}

// Keeps only the direction from the joint to the position: GetPos afterwards returns a point
// m_fLength away along it, not the position passed in.
void CJoint::SetPos(KfVectorNNGL* position, KfMatrixNNGL* base)
{
    KfMatrixNNGL r;
    KfVectorNNGL j;
    FrameWorld(&r, &j, base);
    const KfMatrixNNGL inv = Inverse(&r);
    m_Tip = ToLength(Turn(&inv, *position - j), m_fLength);
}

int CJoint::Calc(unsigned, KfVectorNNGL* side)
{
    int first, second;
    GetAngleZY(m_Tip.x, m_Tip.y, m_Tip.z, &first, &second);
    // The limits are offsets from the rest angles, wrapped to 16 bits: an angle of 0x1000 with a
    // rest of 0xF000 is 0x2000 away, not -0xE000.
    int32_t d1 = int16_t(uint16_t(first - m_nRest1)), d2 = int16_t(uint16_t(second - m_nRest2));
    const int hit1 = ClampAngle(&d1, m_nMin1, m_nMax1);
    const int hit2 = ClampAngle(&d2, m_nMin2, m_nMax2);
    const int hit = hit1 | hit2;
    if (hit)
        m_Tip = Rotated(0, m_nRest1 + d1, m_nRest2 + d2, KfDirection(m_fLength, 0.0f, 0.0f));
    // The base matrix is left out, so m_Bone is a rotation in the shot's space. The frame node
    // must already hold this frame's matrix.
    const KfMatrixNNGL frame = RotationOf(m_pShot->nodes[m_nFrame]);
    const KfVectorNNGL model = Turn(&frame, m_Tip);
    GetAngleZY(model.x, model.y, model.z, &first, &second);
    // The twist about X comes first, while the bone still lies along X; the other two angles then
    // swing it into its direction.
    nnMakeRotateXYZMatrix(&m_Bone, m_nTwist, first, second);
    if (side) {
        const KfMatrixNNGL inv = Inverse(&m_Bone);
        const KfVectorNNGL s = Turn(&inv, *side);
        int roll, unused;
        GetAngleXY(s.x, s.y, s.z, &roll, &unused);
        // The angle is measured from the bone's +Z towards its -Y; turning by it about X
        // brings the side vector onto +Z.
        nnRotateXMatrix(&m_Bone, &m_Bone, roll);
    }
    return hit ? 0 : 1;
}

// Takes the pose now in the shot as the rest pose, with the joint node's X axis as the bone's
// direction. The CSwingJoint constructor calls this, so the shot must be filled before a joint is
// made.
void CJoint::InitDefPos()
{
    const KfMatrixNNGL& node = m_pShot->nodes[m_nJoint];
    const KfVectorNNGL xAxis = KfDirection(node.m[0], node.m[1], node.m[2]);
    const KfMatrixNNGL frameInv = Inverse(&m_pShot->nodes[m_nFrame]);
    const KfVectorNNGL local = Turn(&frameInv, ToLength(xAxis, m_fLength));
    int first, second;
    GetAngleZY(local.x, local.y, local.z, &first, &second);
    m_nRest1 = first;
    m_nRest2 = second;
    RestTip(&m_Tip);

    // The roll from the cosine of the angle between the node's Y axis and that of an
    // unrolled frame along its X axis: cheap, and exact at 0, 90 and 180 degrees.
    int a1, a2;
    GetAngleZY(xAxis.x, xAxis.y, xAxis.z, &a1, &a2);
    const KfVectorNNGL g = Rotated(0, a1, a2, KfDirection(0.0f, 1.0f, 0.0f));
    const KfVectorNNGL s = ToLength(KfDirection(node.m[4], node.m[5], node.m[6]), 1.0f);
    const float c = g.x * s.x + g.y * s.y + g.z * s.z;
    // Cosines 1, 0 and -1 give 0, 0x4000 and 0x8000. In between it is approximate: 60 degrees has
    // cosine 0.5 and gives 0x2000, which is 45 degrees.
    int twist = int(0x4000 - c * 0x4000);
    const KfVectorNNGL cross = KfDirection(g.y * s.z - g.z * s.y, g.z * s.x - g.x * s.z, g.x * s.y - g.y * s.x);
    // The cosine is the same for a roll either way; the cross product points against the bone's X
    // axis when the roll is negative.
    if (cross.x * xAxis.x + cross.y * xAxis.y + cross.z * xAxis.z < 0.0f)
        twist = -twist;
    m_nTwist = twist;
}

CSwingJoint::CSwingJoint(HyNnMatrixShot* shot, int frameNode, int jointNode, float length, float massDivisor, float,
                         float damping, float, int min1, int max1, int min2, int max2, CSwingJoint* previous,
                         CSwingJoint* next)
    : CSwingJoint(new CJoint(shot, frameNode, jointNode, length, min1, max1, min2, max2), massDivisor, damping,
                  previous, next)
{
}

CSwingJoint::CSwingJoint(HyNnMatrixShot* shot, int frameNode, int jointNode, int tipNode, float massDivisor, float,
                         float damping, float, int min1, int max1, int min2, int max2, CSwingJoint* previous,
                         CSwingJoint* next)
    : CSwingJoint(new CJoint(shot, frameNode, jointNode, tipNode, min1, max1, min2, max2), massDivisor, damping,
                  previous, next)
{
}

// Takes ownership of the joint. m_bNeighbours is settled here, so linking m_pPrev or m_pNext later
// does not bring m_Side into use.
CSwingJoint::CSwingJoint(CJoint* joint, float massDivisor, float damping, CSwingJoint* previous, CSwingJoint* next)
    : CSwingBase(0.0f, massDivisor, 0.0f, damping), m_pJoint(joint), m_bNeighbours(previous && next),
      m_pPrev(previous), m_pNext(next)
{
    m_Side.Init();
    m_pJoint->InitDefPos();
}

CSwingJoint::~CSwingJoint() { delete m_pJoint; }

void CSwingJoint::Calc(KfMatrixNNGL* base)
{
    KfVectorNNGL tip, out;
    m_pJoint->SetPos(&m_Predict, base);
    m_pJoint->GetPos(&tip, base);
    if (VsJoint(&tip, kJointRadius, &out)) {
        m_pJoint->SetPos(&out, base);
        m_Velocity *= kBounce;
        m_pJoint->GetPos(&tip, base);
        // Fitting the pushed tip back to the bone's length can move it into a shape again, hence a
        // second test. It does not cut the velocity again.
        if (VsJoint(&tip, kJointRadius, &out))
            m_pJoint->SetPos(&out, base);
    }
    // Limits are applied after collisions and so win over them. A hit halves the velocity, where
    // CSwingObject clears it.
    if (!m_pJoint->Calc(0, m_bNeighbours ? &m_Side : nullptr))
        m_Velocity *= 0.5f;
    KfVectorNNGL rest;
    // Read again because the pushes and the limits may have moved the tip since the last GetPos.
    m_pJoint->GetPos(&tip, base);
    m_pJoint->GetDefPos(&rest, base);
    CSwingBase::Calc(&tip, &rest);
}

void CSinSwing::SetUp(const SSinSwingInfo& info)
{
    m_Info = info;
    Init();
}

void CSinSwing::Init()
{
    m_fPhase = m_fValue = m_fAmp = m_fTarget = 0.0f;
    m_bBackward = 0;
}

void CSinSwing::Add(float x)
{
    m_fTarget += x;
    if (m_fTarget > 1.0f)
        m_fTarget = 1.0f;
}

namespace {

float Toward(float v, float target, float step)
{
    // Landing exactly on the target within one step keeps the value from hopping around it, and
    // lets Update compare the amplitude with 0.
    if (std::fabs(target - v) < step)
        return target;
    return v < target ? v + step : v - step;
}

} // namespace

void CSinSwing::Update()
{
    // After Add(1) with decay 0.1 and amplitude step 0.3, the targets run 0.9, 0.8, 0.7 and the
    // amplitudes 0.3, 0.6, 0.7; from then on both sink together.
    m_fTarget = Toward(m_fTarget, 0.0f, m_Info.m_fDecay);
    m_fAmp = Toward(m_fAmp, m_fTarget, m_Info.m_fAmpStep);
    // Once the swing has died out the phase is reset, so the next push starts from sine 0 without
    // a jump.
    if (m_fAmp == 0.0f) {
        Init();
        return;
    }
    constexpr float kRadians = 6.28318530718f / 65536.0f;
    m_fValue = KfSinM(m_fPhase * kRadians) * m_fAmp;
    // A rate of 1024 takes 64 frame units for a full swing. Only the phase follows the frame step;
    // decay and amplitude change by a fixed amount a call.
    const float step = m_Info.m_fRate * FrameRateMgr_GetDiffByVcntf();
    m_fPhase += m_bBackward ? -step : step;
}

float CSinSwing::Get() const { return m_fValue * (m_fValue >= 0.0f ? m_Info.m_fPlus : m_Info.m_fMinus); }

CFollowBone::CFollowBone() : m_nUnused(0), m_nNode(0), m_fRate(0.1f), m_pParent(nullptr), m_pNext(nullptr)
{
    KfSetQuaternion(&m_Now, 0.0f, 0.0f, 0.0f, 1.0f);
    m_Aim = m_Rest = m_Now;
    m_RestOffset = KfDirection(1.0f, 0.0f, 0.0f);
    m_RestOffset.w = 1.0f;
    KfUnitMatrix(&m_Result);
}

void CFollowBone::SetDefault(const KfMatrixNNGL& local)
{
    KfMatrixToQuaternion(&m_Rest, &local);
    m_RestOffset = KfDirection(local.m[12], local.m[13], local.m[14]);
    m_RestOffset.w = 1.0f;
}

void CFollowBone::SetDefault(const KfQuaternionNNGL& rotation, const KfVectorNNGL& offset)
{
    m_Rest = rotation;
    m_RestOffset = offset;
}

// The rest rotation under the parent's current rotation.
void CFollowBone::ChainAim(KfQuaternionNNGL* out) const
{
    if (m_pParent)
        KfMulQuaternion(out, &m_Rest, &m_pParent->m_Now);
    else
        *out = m_Rest;
}

void CFollowBone::Init()
{
    // Parents must come before their children along m_pNext: each aim reads the m_Now its parent
    // was given earlier in this pass, so the chain starts settled.
    for (CFollowBone* b = this; b; b = b->m_pNext) {
        b->ChainAim(&b->m_Aim);
        b->m_Now = b->m_Aim;
    }
}

void CFollowBone::UpdatePurposeRot()
{
    // Every aim is set before UpdateNowRot turns a bone, so children aim at their parents'
    // rotation from the previous update, which makes a turn travel down the chain with a delay.
    for (CFollowBone* b = this; b; b = b->m_pNext)
        b->ChainAim(&b->m_Aim);
}

void CFollowBone::UpdateNowRot()
{
    for (CFollowBone* b = this; b; b = b->m_pNext) {
        const KfQuaternionNNGL from = b->m_Now;
        // Each call closes the share m_fRate of the remaining turn: at 0.1, 90 degrees become 81,
        // then 72.9. The frame step is not considered.
        KfGetQuaternionSlerp(&b->m_Now, &from, &b->m_Aim, b->m_fRate);
    }
}

void CFollowBone::UpdateResultMatrix()
{
    for (CFollowBone* b = this; b; b = b->m_pNext) {
        // Uses the parent's new matrix, so here too the parent must come earlier in the chain. A
        // bone without a parent sits at its rest offset.
        const KfVectorNNGL at = b->m_pParent ? Point(&b->m_pParent->m_Result, b->m_RestOffset) : b->m_RestOffset;
        KfQuaternionToMatrix(&b->m_Result, &b->m_Now);
        b->m_Result.m[12] = at.x;
        b->m_Result.m[13] = at.y;
        b->m_Result.m[14] = at.z;
    }
}

void CFollowBone::Update()
{
    UpdatePurposeRot();
    UpdateNowRot();
    UpdateResultMatrix();
}

void CFollowTail::Init()
{
    // The bones' node numbers and links must be set by now, as the rest pose and the chain walk
    // depend on them.
    if (!m_pBones || m_nCount <= 0 || !m_pMotion || !m_pMotion->GetMatShot())
        return;
    SetDefaultAll();
    m_pBones[0].Init();
}

void CFollowTail::SetDefaultAll()
{
    HyNnMatrixShot* shot = m_pMotion ? m_pMotion->GetMatShot() : nullptr;
    if (!shot)
        return;
    KfMatrixNNGL p;
    KfUnitMatrix(&p);
    for (int i = 0; i < m_nCount; ++i) {
        CFollowBone& b = m_pBones[i];
        // A bone with a node outside the shot keeps its old rest, and the next valid bone is
        // measured from the last valid one. Array order, not m_pParent, decides what each is
        // relative to.
        if (b.m_nNode < 0 || b.m_nNode >= shot->nodeCount)
            continue;
        const KfMatrixNNGL& n = shot->nodes[b.m_nNode];
        const KfMatrixNNGL inv = Inverse(&p);
        KfMatrixNNGL local;
        nnMultiplyMatrix(&local, &inv, &n);
        b.SetDefault(local);
        p = n;
    }
}

void CFollowTail::Exit()
{
    delete[] m_pBones;
    // Clearing the pointer and count lets the destructor call Exit again after an explicit call.
    m_pBones = nullptr;
    m_nCount = 0;
}

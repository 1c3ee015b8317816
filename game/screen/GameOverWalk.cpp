/*
 * Joins the key lists of the passed check points into one polyline, moves a position along it and
 * paints the trail behind that position, and animates the characters shown on the map.
 * CreateRouteList has to come before StartWalking, which measures the first segment from the
 * stored points. A character gets its place through SetPosAutoRot, which also sets the heading
 * that Main turns it toward. Main sets the motion frame, MainOut reads the root node at that
 * frame, and Draw uses the resulting offset. Pausing stops the steps but not the drawing.
 */
#include "game/screen/GameOverWalk.h"

#include <cmath>
#include <cstdint>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/stage/events/CheckPointMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HyShape.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "system/IzError.h"

namespace {

constexpr int kRootNode = 1;
// Angles are 16-bit, 65536 to a full turn, so this is 90 degrees.
constexpr int kQuarterTurn = 0x4000;
constexpr int kDiscSegments = 8;
// The trail: a bright inner strip over a dark outer one.
constexpr float kInnerHalfWidth = 1.0f, kInnerHeight = 0.12f;
// Lies 0.02 below the inner strip, so the bright one stays on top and the dark one shows as a
// border 0.5 wide on each side.
constexpr float kOuterHalfWidth = 1.5f, kOuterHeight = 0.1f;
// Speeds: routes longer than this walk faster, up to the cap.
constexpr float kLongRoute = 500.0f;
// Reached at a walk limit of 750, since (750 - 500) / 500 + 1 = 1.5.
constexpr float kTopSpeed = 1.5f;
constexpr float kShortRouteStart = 12.0f, kShortRouteSpan = 30.0f;
// Keeps the walk moving on very short routes; the ramp would give less than this below a limit of
// 16.8, and zero or less from 12 down.
constexpr float kSlowestSpeed = 0.16f;

bool Paused() { return g_CPauseMgr.GetLevel() != 0; }

float Step() { return FrameRateMgr_GetDiffByVcntf(); }

// Each channel must lie in 0 to 255, or its bits spill into the next one. Alpha is fixed at full,
// so the trail fades by darkening, not by turning transparent.
uint32_t Argb(float r, float g, float b)
{
    return 0xFF000000u | uint32_t(int(r)) << 16 | uint32_t(int(g)) << 8 | uint32_t(int(b));
}

// One strip of four vertices from a to b, `half` to each side across the segment, at
// height y; nothing for a segment without length (it has no across).
void DrawStrip(float ax, float az, float bx, float bz, float half, float y, uint32_t color)
{
    const float dx = bx - ax, dz = bz - az;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (!(length > 0.0f))
        return;
    // The direction turned a quarter and scaled to `half`: a segment straight along +z with half 1
    // gives (-1, 0), so the vertices lie 1 to each side in x.
    const float nx = -dz / length * half, nz = dx / length * half;
    const KfPolygonVertex v[4] = {{ax + nx, y, az + nz, color},
                                  {ax - nx, y, az - nz, color},
                                  {bx + nx, y, bz + nz, color},
                                  {bx - nx, y, bz - nz, color}};
    if (HyPrimitiveBegin()) {
        HyPrimitiveSetType(KF_PRIMITIVE_POLYGON_3D, 1);
        HyPrimitiveSetPolygonVertex(v, 4, 4);
        HyPrimitiveEnd();
    }
}

} // namespace

// ---- Character ----

CGameOverObj::CGameOverObj(MlTask* parent)
    : MlTask(parent), m_Draw(1), m_Pos(KfPoint(0, 0, 0)), m_PrevPos(KfPoint(0, 0, 0)),
      m_RootOffset(KfPoint(0, 0, 0)), m_TurnSpeed(GAMEOVEROBJ_TURN_SPEED), m_Rot{}, m_TargetRot{}, m_pModel(nullptr),
      m_pMotion(nullptr), m_pModel2(nullptr), m_pMotion2(nullptr), m_MotionFrame(0.0f), m_MotionSpeed(1.0f),
      m_Loop(1), m_RootShown(0), m_pHair(nullptr), m_Hair(0)
{
}

// The models and the hair are owned copies; the motions are only borrowed and so are not deleted.
CGameOverObj::~CGameOverObj()
{
    delete m_pModel;
    delete m_pModel2;
    delete m_pHair;
    m_pModel = m_pModel2 = m_pHair = nullptr;
    m_pMotion = m_pMotion2 = nullptr;
}

// The heading is measured from +z toward +x. A call with an unchanged position keeps the last
// target, so a character that stops does not swing round to angle 0.
void CGameOverObj::SetPosAutoRot(const KfVectorNNGL& pos)
{
    m_PrevPos = m_Pos;
    m_Pos = pos;
    const float dx = m_Pos.x - m_PrevPos.x, dy = m_Pos.y - m_PrevPos.y, dz = m_Pos.z - m_PrevPos.z;
    if (dx * dx + dy * dy + dz * dz > 0.0f)
        m_TargetRot.y = KfArcTan2(dx, dz);
}

// Deleting the former copy first lets this be called again without a leak. If the copy fails, Draw
// leaves the hair out.
void CGameOverObj::SetHairEnable()
{
    delete m_pHair;
    m_pHair = DataMgr_DuplicateObject3D(GAMEOVEROBJ_HAIR_BANK, GAMEOVEROBJ_HAIR_ITEM);
    m_Hair = 1;
}

// Eases toward the target: the step is in proportion to the angle left, m_TurnSpeed at 0x2000 and
// twice that at 0x4000. Within a quarter of m_TurnSpeed it snaps and returns 1.
int CGameOverObj::TurnTo()
{
    // The 16-bit wrap gives the forward turn from 0 to 65535: from 0xF000 to 0x1000 it is 0x2000.
    // Above 0x8000 the way back is shorter.
    const int d = int(uint16_t(m_TargetRot.y - m_Rot.y));
    const int snap = m_TurnSpeed / 4;
    if (d <= snap || d >= 65536 - snap) {
        m_Rot.y = m_TargetRot.y;
        return 1;
    }
    if (d > 0x8000)
        m_Rot.y = (m_Rot.y - m_TurnSpeed * (65536 - d) / 8192) & 0xFFFF;
    else
        m_Rot.y = (m_Rot.y + m_TurnSpeed * d / 8192) & 0xFFFF;
    return 0;
}

// Both models run on one frame counter, taken from the first motion, so `second` has to match it
// in timing. The motion is set before its frame.
void CGameOverObj::SetMotion(HyMotion* motion, HyMotion* second, float speed, int loop, int rootShown)
{
    m_pMotion = motion;
    m_pMotion2 = second;
    m_MotionFrame = motion ? motion->GetStartMotionFrame() : 0.0f;
    m_MotionSpeed = speed;
    m_Loop = loop;
    m_RootShown = rootShown;
    if (m_pModel) {
        m_pModel->SetMotion(motion);
        m_pModel->SetFrameMotion(m_MotionFrame);
    }
    if (m_pModel2) {
        m_pModel2->SetMotion(second);
        m_pModel2->SetFrameMotion(m_MotionFrame);
    }
}

// A character whose model could not be copied stays out of the scene.
void CGameOverObj::Main()
{
    if (!IsReady() || Paused() || !m_pModel)
        return;
    TurnTo();
    if (!m_pMotion)
        return;
    m_MotionFrame += Step() * m_MotionSpeed;
    const float last = m_pMotion->GetMaxMotionFrame();
    // A looping motion restarts at its first frame and drops the overshoot; any other holds its
    // last frame.
    if (m_MotionFrame >= last)
        m_MotionFrame = m_Loop ? m_pMotion->GetStartMotionFrame() : last;
    m_pModel->SetFrameMotion(m_MotionFrame);
    if (m_pModel2)
        m_pModel2->SetFrameMotion(m_MotionFrame);
}

// The walk motions move the root forward; the character stays where it is placed.
void CGameOverObj::MainOut()
{
    if (!IsReady() || Paused() || !m_pModel)
        return;
    KfMatrixNNGL node, turn;
    m_pModel->GetNodeMatrix(&node, kRootNode);
    KfVectorNNGL root;
    KfGetMatrixTranslation(&root, &node);
    // The root's forward travel negated in the model's own axes, then turned by the character's
    // rotation, because Draw applies the offset before it rotates.
    const KfVectorNNGL back = KfPoint(0.0f, 0.0f, -root.z);
    KfUnitMatrix(&turn);
    KfRotateMatrixXYZ(&turn, &turn, m_Rot.x, m_Rot.y, m_Rot.z);
    KfCalcVector(&m_RootOffset, &turn, &back);
    m_RootOffset.w = 1.0f;
}

void CGameOverObj::Draw()
{
    if (!IsReady() || !m_Draw || !m_pModel)
        return;
    EnvMgr_SetEnv(GAMEOVEROBJ_ENV);
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfTranslateMatrix(&m, &m, &m_Pos);
    if (!m_RootShown)
        KfTranslateMatrix(&m, &m, &m_RootOffset);
    KfRotateMatrixXYZ(&m, &m, m_Rot.x, m_Rot.y, m_Rot.z);
    m_pModel->Draw(&m);
    if (m_pModel2)
        m_pModel2->Draw(&m);
    if (m_Hair && m_pHair) {
        KfMatrixNNGL node, hair;
        m_pModel->GetNodeMatrix(&node, GAMEOVEROBJ_HAIR_NODE);
        nnMultiplyMatrix(&hair, &m, &node);
        m_pHair->Draw(&hair);
    }
}

// ---- Route ----

float GameOverRoute_Speed(float walkLimit)
{
    // A limit of 600 gives 1.2, one of 27 gives 0.5, and 42 to 500 gives 1, so both branches meet
    // at 500 without a jump.
    if (walkLimit > kLongRoute)
        return std::fmin((walkLimit - kLongRoute) / kLongRoute + 1.0f, kTopSpeed);
    const float speed = std::fmin((walkLimit - kShortRouteStart) / kShortRouteSpan, 1.0f);
    return speed > kSlowestSpeed ? speed : kSlowestSpeed;
}

CGameOverRoute::CGameOverRoute(MlTask* parent)
    : MlTask(parent), m_PointNum(0), m_Walking(0), m_Segment(0), m_SegmentLength(0.0f), m_Distance(0.0f),
      m_Walked(0.0f), m_ListLength(0.0f), m_TotalLength(0.0f), m_WalkLimit(0.0f), m_WalkPos(KfPoint(0, 0, 0)),
      m_Fade(0), m_FadeValue(1.0f), m_Speed(1.0f), m_Points{}, m_Dropped(0)
{
}

void CGameOverRoute::PushWalkPoint(float x, float z)
{
    // A dropped point adds no length either, so the walk limit counts stored points only.
    if (m_PointNum >= GAMEOVERROUTE_MAX_POINTS) {
        if (m_Dropped++ == 0)
            IzErrorPrint("CGameOverRoute: route points past %d dropped", GAMEOVERROUTE_MAX_POINTS);
        return;
    }
    if (m_PointNum > 0) {
        const float dx = x - m_Points[m_PointNum - 1][0], dz = z - m_Points[m_PointNum - 1][1];
        m_ListLength += std::sqrt(dx * dx + dz * dz);
    }
    m_Points[m_PointNum][0] = x;
    m_Points[m_PointNum][1] = z;
    ++m_PointNum;
}

void CGameOverRoute::AddRouteList(const TROUTEKEYLIST* list)
{
    m_ListLength = 0.0f;
    for (const TROUTEKEYLIST* e = list; e && e->x != ROUTEKEY_END; ++e)
        PushWalkPoint(e->x, e->z);
    m_TotalLength += m_ListLength;
}

void CGameOverRoute::CreateRouteList(const TROUTEKEYLIST* const* table)
{
    m_PointNum = 0;
    m_TotalLength = 0.0f;
    m_ListLength = 0.0f;
    m_Dropped = 0;
    for (int i = 0; i < ROUTEKEY_LISTS; ++i)
        if (pCheckPointMgr && pCheckPointMgr->m_Pass[i] && table)
            AddRouteList(table[i]);
    const float rate = ChkPntMgr_GetPassedRate();
    // Only the last list added is cut by the passed rate: a total of 100 with a last list of 20
    // and a rate of 0.25 gives 100 - 0.75 * 20 = 85.
    m_WalkLimit = m_TotalLength - (1.0f - rate) * m_ListLength;
    m_Speed = GameOverRoute_Speed(m_WalkLimit);
}

float CGameOverRoute::GetWalkingDist(int i) const
{
    if (i < 0 || i + 1 >= m_PointNum || i + 1 >= GAMEOVERROUTE_MAX_POINTS)
        return 0.0f;
    const float dx = m_Points[i + 1][0] - m_Points[i][0], dz = m_Points[i + 1][1] - m_Points[i][1];
    return std::sqrt(dx * dx + dz * dz);
}

void CGameOverRoute::StartWalking()
{
    m_Segment = 0;
    m_Walking = 1;
    m_SegmentLength = GetWalkingDist(0);
    m_Distance = 0.0f;
    m_Walked = 0.0f;
    m_WalkPos = KfPoint(0.0f, 0.0f, 0.0f);
    // Placed on the route's first point at once, not left at the origin: the scene
    // places the characters and its camera from this position before the first step,
    // and the origin lies off the route, so they would stand away from the trail.
    PlaceWalker();
}

void CGameOverRoute::EnableFade()
{
    m_Fade = 1;
    m_FadeValue = 1.0f;
}

// On the current segment by the distance walked along it; a route without a segment
// stands at its one point, or at the origin without any.
void CGameOverRoute::PlaceWalker()
{
    if (m_PointNum < 2) {
        m_WalkPos = m_PointNum == 1 ? KfPoint(m_Points[0][0], 0.0f, m_Points[0][1]) : KfPoint(0.0f, 0.0f, 0.0f);
        return;
    }
    // A zero-length segment counts as finished, which also avoids dividing by zero. The clamp
    // holds the walker on the last point when a step overshoots the route's end.
    float t = m_SegmentLength > 0.0f ? m_Distance / m_SegmentLength : 1.0f;
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    const float* a = m_Points[m_Segment];
    const float* b = m_Points[m_Segment + 1];
    m_WalkPos = KfPoint(a[0] * (1.0f - t) + b[0] * t, 0.0f, a[1] * (1.0f - t) + b[1] * t);
}

void CGameOverRoute::Main()
{
    if (!IsReady() || Paused())
        return;
    if (m_Walking) {
        const float step = Step() * m_Speed;
        m_Distance += step;
        m_Walked += step;
        if (m_PointNum < 2) {
            m_Walking = 0;
        } else {
            // Every segment the step reaches past is left, a zero-length one (where
            // two lists meet at one point) among them.
            while (m_Walking && m_Distance >= m_SegmentLength) {
                // The last segment is m_PointNum - 2, as a segment needs the point after it: three
                // points have segments 0 and 1.
                if (m_Segment < m_PointNum - 2) {
                    m_Distance -= m_SegmentLength;
                    ++m_Segment;
                    m_SegmentLength = GetWalkingDist(m_Segment);
                } else {
                    m_Walking = 0;
                }
            }
        }
        if (m_Walked >= m_WalkLimit)
            m_Walking = 0;
        PlaceWalker();
    }
    if (m_Fade) {
        // Taken off once per unpaused call, not scaled by the frame step as the walk is.
        m_FadeValue -= GAMEOVERROUTE_FADE_STEP;
        if (m_FadeValue < 0.0f)
            m_FadeValue = 0.0f;
    }
}

void CGameOverRoute::Draw()
{
    if (!IsReady())
        return;
    EnvMgr_SetEnv(GAMEOVEROBJ_ENV);
    const float f = m_FadeValue;
    const uint32_t bright = Argb(255.0f * f, 64.0f * f, 16.0f * f);
    const uint32_t dark = Argb(100.0f * f, 24.0f * f, 0.0f);
    auto segment = [&](const float* a, float bx, float bz) {
        DrawStrip(a[0], a[1], bx, bz, kInnerHalfWidth, kInnerHeight, bright);
        DrawCircle(a[0], a[1], kInnerHeight, kInnerHalfWidth, bright);
        DrawStrip(a[0], a[1], bx, bz, kOuterHalfWidth, kOuterHeight, dark);
        DrawCircle(a[0], a[1], kOuterHeight, kOuterHalfWidth, dark);
    };
    if (m_PointNum >= 2) {
        // Segments already left are drawn whole and the current one up to the walker. The discs at
        // the start points round the joints, where strips meeting at an angle leave a gap.
        for (int k = 0; k < m_Segment; ++k)
            segment(m_Points[k], m_Points[k + 1][0], m_Points[k + 1][1]);
        segment(m_Points[m_Segment], m_WalkPos.x, m_WalkPos.z);
    }
    DrawCircle(m_WalkPos.x, m_WalkPos.z, kInnerHeight, kInnerHalfWidth, bright);
    DrawCircle(m_WalkPos.x, m_WalkPos.z, kOuterHeight, kOuterHalfWidth, dark);
}

void DrawCircle(float x, float z, float y, float radius, unsigned int color)
{
    HyEnv* env = _hy_env_current;
    if (!env || !env->GetCurrentMatrix())
        return;
    // Copied by value, because the current matrix is replaced below and has to be put back for
    // whatever is drawn next.
    const KfMatrixNNGL saved = *env->GetCurrentMatrix();
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    const KfVectorNNGL at = KfPoint(x, y, z);
    KfTranslateMatrix(&m, &m, &at);
    KfRotateMatrixX(&m, &m, kQuarterTurn);
    env->SetCurrentMatrix(&m);
    HyPolygon3DDrawCircle(radius, radius, color, 0.0f, 0.0f, color, kDiscSegments, 0);
    env->SetCurrentMatrix(&saved);
}

/*
 * Runs the crane as points joined by distance links and turns the points into matrices for
 * drawing, riders and collision. Messages and shots only set state: the parameter word, the
 * lowering flag, the hit count and the jolt flag. Main then calls CalcCrane, which moves the
 * anchor, integrates and relaxes the points, rebuilds the matrices and the hit capsule, and
 * finally tests for release and for the end. Draw, Pre and GetMountMatrix read what the last step
 * left, so new state shows only after the next unpaused step.
 */
#include "game/stage/articles/carriers/Crane.h"

#include <new>

#include "game/effect/EffectCommon.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/doors/Door.h"
#include "game/stage/articles/doors/Trigger.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"

// Offsets in the lifted placement's frame. Points 1 to 7 start in one spot; the platform's centre
// and corners lie 25 below it.
const float CCRANE01::ControlPointInitialPos[CRANE_POINTS][3] = {
    {0, 0, 0},          {0, -100, 0},          {0, -100, 0},         {0, -100, 0},          {0, -100, 0},
    {0, -100, 0},       {0, -100, 0},          {0, -100, 0},         {0, -125, 0},          {12.5f, -125, 12.5f},
    {12.5f, -125, -12.5f}, {-12.5f, -125, -12.5f}, {-12.5f, -125, 12.5f},
};

const int32_t CCRANE01::ControlPointBind[][2] = {
    {0, 1},                                  // the rope
    {3, 9},  {4, 10}, {5, 11}, {6, 12},      // the slings
    {8, 9},  {8, 10}, {8, 11}, {8, 12},      // centre to corners
    {9, 10}, {10, 11}, {11, 12}, {12, 9},    // the platform's edges
    {7, 8},                                  // the centre link
    {-1, -1},
};

namespace {

KfVectorNNGL Normalized(const KfVectorNNGL& v)
{
    KfVectorNNGL n = v;
    KfNormalizeVector(&n, &n);
    return n;
}

float Length(const KfVectorNNGL& v) { return KfSqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

KfVectorNNGL Cross(const KfVectorNNGL& a, const KfVectorNNGL& b)
{
    KfVectorNNGL c;
    KfOuterProduct(&c, &a, &b);
    return c;
}

HyObject3D* CraneModel(int item) { return DataMgr_DuplicateObject3D(CRANE_BANK, item); }

} // namespace

// The points start 30 above the placement, so on an upright placement lowering by m_LiftUpHeight
// brings the anchor back to placement height.
CCRANE01::CCRANE01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CMountObj(parent, record, slot), CCharaCollision(&m_Capsule, CHARACOLLI_KIND_PROP), m_Capsule{},
      m_StoredRadius(CRANE_RADIUS), m_Hits(0), m_bAttached(1), m_pLoad(nullptr), m_pRope(nullptr), m_bJolt(0),
      m_pLink(nullptr), m_LinkNum(0), m_SwayCount(0), m_bLowering(0), m_bReached(0), m_bEnd(0), m_PlayHandle(-1)
{
    CIArticle_Mistrela::Init(this, 1);
    KfMatrixNNGL start;
    CalcMatrix(&start, false);
    const KfVectorNNGL lift = KfPoint(0.0f, m_LiftUpHeight, 0.0f);
    KfTranslateMatrix(&start, &start, &lift);
    const KfVectorNNGL rest = KfPoint(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < CRANE_POINTS; ++i) {
        const float* o = ControlPointInitialPos[i];
        const KfVectorNNGL offset = KfPoint(o[0], o[1], o[2]);
        ControlPointType& p = m_Point[i];
        KfCalcPoint(&p.pos, &start, &offset);
        p.pos.w = 1.0f;
        p.prev = p.pos;
        p.vel = rest;
        p.fourth = rest;
    }
    int links = 0;
    while (ControlPointBind[links][0] != -1 || ControlPointBind[links][1] != -1)
        ++links;
    // If this allocation fails, m_LinkNum stays 0 and the relaxation loop has nothing to visit.
    m_pLink = new (std::nothrow) Link[size_t(links)];
    if (m_pLink) {
        m_LinkNum = links;
        for (int i = 0; i < links; ++i) {
            Link& l = m_pLink[i];
            l.a = ControlPointBind[i][0];
            l.b = ControlPointBind[i][1];
            // Rest lengths are measured from the start pose, so changing the offset table also
            // changes the links. On an unscaled placement a sling spans (12.5, -25, 12.5), about
            // 30.6.
            l.rest = l.restCopy = Length(m_Point[l.a].pos - m_Point[l.b].pos);
        }
    }
    PlaceCapsule();
    m_Anchor = m_AnchorBase = m_Point[0].pos;
    KfUnitMatrix(&m_LoadMatrix);
    KfUnitMatrix(&m_RopeMatrix);
    KfUnitMatrix(&m_PlatformMatrix);
    m_pLoad = CraneModel(CRANE_LOAD_ITEM);
    m_pRope = CraneModel(CRANE_ROPE_ITEM);
    for (int32_t& flag : m_LinkFlag)
        flag = 1;
}

CCRANE01::~CCRANE01()
{
    for (HyObject3D* model : {m_pLoad, m_pRope})
        if (model)
            model->Destroy();
    delete[] m_pLink;
    FreeSound();
    Release();
}

// The ends lie only 0.1 apart, so the capsule is almost a sphere around the hook block.
void CCRANE01::PlaceCapsule()
{
    m_HookCopy = m_Point[CRANE_HOOK].pos;
    m_Capsule.p0 = m_HookCopy;
    m_Capsule.p1 = m_HookCopy;
    m_Capsule.p1.y += 0.1f;
    m_Capsule.radius = m_StoredRadius;
}

void CCRANE01::FreeSound()
{
    // Only a handle the crane holds is stopped and given back, once.
    if (m_PlayHandle < 0)
        return;
    SoundMgr_SeStop(m_PlayHandle);
    SoundMgr_SeFreePlyHandle(m_PlayHandle);
    m_PlayHandle = -1;
}

void CCRANE01::Message(int type, int)
{
    if (type == CRANE_MSG_SIMULATE) {
        m_Param = CRANE_SIMULATING;
    } else if (type == CRANE_MSG_LOWER) {
        m_bLowering = 1;
        // A repeated message keeps the handle already held instead of taking a second one.
        if (m_PlayHandle < 0) {
            const int handle = SoundMgr_SeGetPlyHandle();
            if (handle >= 0) {
                m_PlayHandle = handle;
                SoundMgr_SeStart(handle, CRANE_SE_LOWER, 0.0f);
            }
        }
    }
}

void CCRANE01::ColliHitMsg(HitMsgParam* hit)
{
    // Several hits between two steps give a single jolt, yet each one adds to m_Hits.
    if (hit->m_MsgKind != HITMSG_SHOT || hit->m_PartCode == -1 || m_Param != CRANE_SIMULATING)
        return;
    m_bJolt = 1;
    ++m_Hits;
    Article_ReportHit(hit->m_Owner);
}

// Pins point 0 to the anchor and copies whole points, velocity included, down the chain. Point 2
// must come first, because 3 to 7 copy it. While the flags are set, the pull of the slings on
// these points is overwritten, so the platform's weight never reaches the hook.
void CCRANE01::CtrlPointFix()
{
    ControlPointType& top = m_Point[0];
    top.pos = top.prev = m_Anchor;
    top.vel = top.fourth = KfPoint(0.0f, 0.0f, 0.0f);
    for (int k = 2; k <= 7; ++k)
        if (m_LinkFlag[k])
            m_Point[k] = m_Point[k == 2 ? CRANE_HOOK : CRANE_LOAD];
}

// With flags 2 to 7 cleared, CtrlPointFix stops copying these points. The slings and the centre
// then fall with the platform, while point 2, which is in no link, falls by gravity alone.
void CCRANE01::Deatach()
{
    if (m_bAttached) {
        SoundMgr_StreamStart(CRANE_STREAM_CHANNEL, CRANE_STREAM_RELEASE);
        m_bAttached = 0;
    }
    ArticleEffect_Start(*this, 0, ArticleMgr_GetMistrelaData(1), CRANE_EFFECT_RELEASE);
    for (int k = 2; k <= 7; ++k)
        m_LinkFlag[k] = 0;
    FreeSound();
}

// Only the anchor's descent and the effect scale with the frame step; the points and the sway
// advance by a fixed amount per call.
void CCRANE01::CalcCrane()
{
    if (Effect_Paused())
        return;
    const float step = Effect_FrameStep();
    if (m_bLowering) {
        m_Anchor.y -= CRANE_LOWER_SPEED * step;
        const float bottom = m_AnchorBase.y - m_LiftUpHeight;
        // Once at the bottom, each later step sinks below it again and is clamped again, so this
        // branch repeats; FreeSound does nothing without a handle.
        if (m_Anchor.y < bottom) {
            m_Anchor.y = bottom;
            m_bReached = 1;
            FreeSound();
        }
    }
    // The sway repeats every 256 steps: count 64 gives 16384, a quarter of the 65536 range.
    // Unsigned arithmetic keeps the angle right even when the product wraps, since 65536 divides 2
    // to the 32nd.
    const unsigned angle = (unsigned(m_SwayCount) * unsigned(CRANE_SWAY_RATE)) % 65536u;
    m_Anchor.x = m_AnchorBase.x - CRANE_SWAY * KfSin(int(angle));
    // While attached, the load's share is overwritten by the copy from the hook; it counts only
    // after the release.
    if (m_bJolt) {
        m_Point[CRANE_HOOK].vel.z += CRANE_GRAVITY;
        m_Point[CRANE_LOAD].vel.z += CRANE_GRAVITY;
    }
    for (ControlPointType& p : m_Point) {
        p.vel.y -= CRANE_GRAVITY;
        p.pos += p.vel;
    }
    // Each link moves both ends by a fifth of its error. A link of rest 25 stretched to 30 gives f
    // = 1 and shrinks to 28. Links also shift pinned points, so the pins are restored before and
    // after every pass.
    for (int pass = 0; pass < CRANE_PASSES; ++pass) {
        CtrlPointFix();
        for (int i = 0; i < m_LinkNum; ++i) {
            const Link& l = m_pLink[i];
            KfVectorNNGL& a = m_Point[l.a].pos;
            KfVectorNNGL& b = m_Point[l.b].pos;
            const KfVectorNNGL dir = Normalized(b - a);
            const float f = (Length(a - b) - l.rest) * CRANE_STIFFNESS;
            b += dir * -f;
            a += dir * f;
        }
        CtrlPointFix();
    }
    // Velocity is taken from the distance really moved, so the link corrections feed into the next
    // step.
    for (ControlPointType& p : m_Point) {
        p.vel = (p.pos - p.prev) * CRANE_DAMPING;
        p.prev = p.pos;
    }

    const KfVectorNNGL& centre = m_Point[CRANE_CENTRE].pos;
    KfUnitMatrix(&m_LoadMatrix);
    KfSetMatrixTranslation(&m_LoadMatrix, &m_Point[CRANE_LOAD].pos);
    // The rows point from the centre to corner 10, to the load point and to corner 9. Those
    // corners lie on the diagonals, so the turn by 8192, an eighth of the circle, lines the axes
    // up with the platform's edges.
    const KfVectorNNGL rows[3] = {Normalized(m_Point[10].pos - centre), Normalized(m_Point[CRANE_LOAD].pos - centre),
                                  Normalized(m_Point[9].pos - centre)};
    for (int r = 0; r < 3; ++r)
        KfSetMatrixRotationRow(&m_LoadMatrix, r, &rows[r]);
    KfRotateMatrixY(&m_LoadMatrix, &m_LoadMatrix, 8192);
    // The load point starts 25 above the centre, so this shift puts the riders' matrix at platform
    // height.
    const KfVectorNNGL down = KfPoint(0.0f, -25.0f, 0.0f);
    KfTranslateMatrix(&m_PlatformMatrix, &m_LoadMatrix, &down);

    ArticleEffect_Run(*this, m_LoadMatrix, step);

    // The rope's direction sets y, and the platform's diagonal only decides the twist around it.
    const KfVectorNNGL y = Normalized(m_Point[0].pos - m_Point[CRANE_HOOK].pos);
    const KfVectorNNGL x =
        Normalized(Cross(m_Point[CRANE_CENTRE].pos - m_Point[10].pos, m_Point[0].pos - m_Point[CRANE_HOOK].pos));
    const KfVectorNNGL z = Normalized(Cross(x, y));
    KfUnitMatrix(&m_RopeMatrix);
    KfSetMatrixRotationRow(&m_RopeMatrix, 0, &x);
    KfSetMatrixRotationRow(&m_RopeMatrix, 1, &y);
    KfSetMatrixRotationRow(&m_RopeMatrix, 2, &z);
    KfSetMatrixTranslation(&m_RopeMatrix, &m_Point[CRANE_HOOK].pos);
    // 100 is the rope's rest length, which puts the matrix origin at the top of the rope.
    const KfVectorNNGL up = KfPoint(0.0f, 100.0f, 0.0f);
    KfTranslateMatrix(&m_RopeMatrix, &m_RopeMatrix, &up);

    PlaceCapsule();
    // The release runs again in every later step; it changes nothing more.
    if (m_Hits > CRANE_RELEASE_HITS)
        Deatach();
    m_bJolt = 0;
    ++m_SwayCount;
    // The attached test is needed: fully lowered, the platform hangs about 155 below m_AnchorBase,
    // already past the limit of 130.
    if (!m_bAttached && centre.y < m_AnchorBase.y - CRANE_FALL - m_LiftUpHeight)
        m_bEnd = 1;
}

void CCRANE01::Main()
{
    if (m_Param == CRANE_SIMULATING)
        CalcCrane();
}

void CCRANE01::Pre()
{
    if (!m_bLowering)
        return;
    // A floor of 44 by 24 in the platform's frame, added again on each call so that it follows the
    // moving matrix.
    static constexpr IzVectorXYZ kQuad[4] = {{-22, 0, 12}, {22, 0, 12}, {-22, 0, -12}, {22, 0, -12}};
    QuadCollisionAdd(&m_PlatformMatrix, &kQuad[0], &kQuad[1], &kQuad[2], &kQuad[3], eMATBG(CRANE_QUAD_MATERIAL),
                     nullptr);
}

void CCRANE01::Post()
{
    if (!Effect_Paused())
        ArticleEffect_Post(*this);
}

void CCRANE01::Draw()
{
    // The hanging parts are drawn as they are: no article texture bias, no shadows.
    if (m_Param == CRANE_SIMULATING) {
        DrawCore(m_pLoad, m_LoadMatrix, ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE, ARTICLE_DRAW_PLAIN);
        DrawCore(GetObj(0), m_RopeMatrix, ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE, ARTICLE_DRAW_PLAIN);
        DrawCore(m_pRope, m_RopeMatrix, ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE, ARTICLE_DRAW_PLAIN);
    } else {
        // Still, the crane stands at its placement.
        DrawCore(ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE);
    }
    ArticleEffect_Queue(*this, 0, SceneEnv());
}

void CCRANE01::Kill()
{
    Release();
    CArticleBase::Kill();
    m_bShotDisable = 1;
}

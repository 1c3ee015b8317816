/*
 * Keeps a crawler stuck to floors, walls and ceilings, and runs the tumble of one that has come
 * loose. The first stick-ray hit fixes m_StickRot, and m_HeadRot turns the body about the up axis
 * this gives; m_UpVec, built from both, then aims the next ray and lifts the body centre off the
 * root. The drawing side reads copies, m_Rot and m_DrawHeadRot, which SurfaceFrameCopy refreshes,
 * so a state that changes the heading must copy it before the matrices are built. Calls to
 * players, camera, sound and effects go through a replaceable neighbour object.
 */
#include "game/zako/zs/ZakoCrawler.h"

#include <algorithm>
#include <cmath>

#include "game/effect/EffectElement.h"
#include "game/enemy/EnemyEffect.h"
#include "game/enemy/EnemyHit.h"
#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/GameMath.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/frame/shared/Seam.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/zako/zs/ZS01ATables.h"
#include "graphics/HyCamera.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyScreen.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

// ---- The neighbours ----

void CCrawlerNeighbours::PlayerPosition(int player, KfVectorNNGL* out)
{
    *out = KfPoint(0.0f, 0.0f, 0.0f);
    if (pPlayerMgr)
        pPlayerMgr->GetPlayerPosition(out, player, 1.0f, 0);
}

int CCrawlerNeighbours::CanDamagePlayer(int player) { return pPlayerMgr ? pPlayerMgr->CanDamagePlayer(player) : 0; }

int CCrawlerNeighbours::CamTarget(KfVectorNNGL* out) { return CamCtrlMgr_GetCamTarget(out); }

void CCrawlerNeighbours::Shake(const KfVectorNNGL& amplitude, float frames, int speed, int kind)
{
    if (!pCamCtrlMgr)
        return;
    // SetShake takes its vector through a non-const pointer, so it gets a local copy and the
    // caller's const amplitude stays out of reach.
    KfVectorNNGL a = amplitude;
    pCamCtrlMgr->SetShake(&a, frames, speed, kind, 0.0f);
}

void CCrawlerNeighbours::SePlay(int id) { SoundMgr_SePlay(id, 0.0f); }

void CCrawlerNeighbours::PlayerPositionScaled(int player, float scale, KfVectorNNGL* out)
{
    *out = KfPoint(0.0f, 0.0f, 0.0f);
    if (pPlayerMgr)
        pPlayerMgr->GetPlayerPosition(out, player, scale, 0);
}

void CCrawlerNeighbours::Effect(int set, int entry, KfMatrixNNGL* matrix)
{
    if (pEnemyEffectMgr)
        pEnemyEffectMgr->CreateEffect(set, entry, matrix, 1);
}

MlTask* CCrawlerNeighbours::CoordinateEffect(CEnemyBase* enemy, int set, int entry, KfMatrixNNGL* matrix, int flags)
{
    return pEnemyEffectMgr ? pEnemyEffectMgr->CreateCoordinateEffect(enemy, set, entry, matrix, flags) : nullptr;
}

int CCrawlerNeighbours::OnScreen(const KfVectorNNGL& point)
{
    constexpr int kGameCamera = 5;
    HyCamera* camera = CamMgr_GetCameraPtr(kGameCamera);
    HyScreen* screen = CamMgr_GetScreenPtr(kGameCamera);
    if (!camera || !screen)
        return 0;
    float x = 0.0f, y = 0.0f;
    return camera->CalculateProjection(nullptr, &point, &x, &y, screen) ? 1 : 0;
}

namespace {

CSeam<CCrawlerNeighbours> s_neighbours;

constexpr int kGameEnv = 5;
constexpr int kFadingSceneEnv = 4;
constexpr float kShadowBaseSize = 1.6f;
constexpr float kShadowBaseSizeWarp = 1.5f;
constexpr int kWarpingType = 29;
constexpr float kShadowLift = 0.03f;
// The body centre sits one capsule radius above the surface, so a full-size sphere would touch the
// ground it crawls on. With a radius of 4 the sphere has 3.7 and clears the surface by 0.3.
constexpr float kSphereShrink = 0.3f;
// Push-out speeds a frame step: a falling or flung body, anything else.
constexpr float kPushDead = 5.0f;
constexpr float kPushAlive = 1.6f;
constexpr float kTooCloseToTurn = 2.0f;
constexpr float kDamageDelay = 5.0f;
// The shadow sits under the mean of the hands and feet.
constexpr int kShadowNodes[4] = {8, 15, 27, 38};

float Step() { return FrameRateMgr_GetDiffByVcntf(); }

float Length(const KfVectorNNGL& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A zero vector comes back as zero instead of being divided by its length, so callers get a
// harmless direction and no NaN.
KfVectorNNGL Normalised(KfVectorNNGL v)
{
    const float l = Length(v);
    if (l > 0.0f)
        v.Mul(1.0f / l);
    v.w = 0.0f;
    return v;
}

// The rotation part of a matrix transposed: the inverse of a pure rotation.
void Transposed(KfMatrixNNGL* out, const KfMatrixNNGL& m)
{
    // Starting from the unit matrix leaves the translation at zero; only the 3x3 part is swapped.
    // The result is an inverse only while the input holds no scale.
    KfUnitMatrix(out);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out->m[c * 4 + r] = m.m[r * 4 + c];
}

void Turn(KfVectorNNGL* v, const KfMatrixNNGL& m)
{
    // With w at 0 a translation in the matrix has no effect, so directions can be turned by a
    // matrix that also places something.
    KfVectorNNGL in = *v;
    in.w = 0.0f;
    KfCalcVector(v, &m, &in);
    v->w = 0.0f;
}

// Where a bone of the shared layout is, as a hit part's name code.
constexpr int kPartNameOfBone[ZAKO_BONE_NUM] = {
    8, 8, 8, 4, 8, 5, 5, 8, 8, 8, 8, 8, 6, 6, 8, 8, 8, 8, 4, 4,
    3, 8, 8, 8, 1, 1, 8, 1, 8, 0, 8, 0, 8, 8, 8, 2, 2, 8, 2,
};
// This name is not in the bone table; it is reached only through node -1 in GetNodeName.
constexpr int kPartNameBlast = 7;
constexpr int kPartNameNone = 8;

} // namespace

CCrawlerNeighbours* CrawlerNeighbours() { return s_neighbours.Get(); }
void CrawlerNeighbours_Install(CCrawlerNeighbours* neighbours) { s_neighbours.Install(neighbours); }

// ---- The tumble ----

int CrawlerTumble_Step(const SCrawlerTumbleStyle& style, const SCrawlerTumbleBody& body, KfVectorNNGL& p,
                       const KfVectorNNGL& q, const KfVectorNNGL& centre, float radius, int wallContact,
                       const KfVectorNNGL& wallNormal)
{
    // Gravity changes the velocity before the root moves, so this frame's travel already includes
    // it. Both velocities are scaled by the frame step, which keeps the fall the same at other
    // frame rates.
    const float step = Step();
    int events = 0;
    body.move.y -= style.gravity * step;
    p += body.move * step;
    p -= body.front * (style.slide * step);
    p.w = 1.0f;

    body.ground.origin = p;
    body.ground.origin.y -= radius * 0.5f;
    body.ground.direction = KfDirection(0.0f, radius, 0.0f);
    body.fall.origin = centre;
    body.fall.origin.w = 1.0f;
    // The direction is this frame's real travel, slide included, and not the velocity. Its length
    // is replaced further down, once it has served to tell whether the body moved at all.
    body.fall.direction = p - q;

    // The wall push-out's report: a wall straight up stops the fall sideways, an
    // overhang met on the way up stops the body.
    if (wallContact && !body.wallHit) {
        // Once wallHit is set this block is skipped, so the push-out reports that wall a single
        // time. The ray test below does not look at wallHit and can still raise the same bit.
        events |= CRAWLER_TUMBLE_WALL;
        if (style.wallStops) {
            body.wallHit = 1;
            body.move = KfDirection(0.0f, 0.0f, 0.0f);
            body.front = KfDirection(0.0f, 0.0f, 0.0f);
        } else if (std::fabs(wallNormal.y) < 0.1f) {
            body.wallHit = 1;
            body.move.y = 0.0f;
        } else if (wallNormal.y < -0.5f && body.move.y > 0.0f) {
            body.wallHit = 1;
            body.move = KfDirection(0.0f, 0.0f, 0.0f);
            body.front = KfDirection(0.0f, 0.0f, 0.0f);
        }
    }

    // A wall across the frame's travel: the body stops a radius off it.
    const float travel = Length(body.fall.direction);
    if (travel > 0.0f) {
        // The ray keeps the travel's direction but gets the body radius as its length, so a wall
        // is noticed as soon as the body's edge would reach it, even when the frame's travel is
        // tiny.
        body.fall.direction.Mul(radius / travel);
        body.fall.direction.w = 0.0f;
        if (CBgColliMgr::CheckCollision(&body.fall, 1, style.order, 0)) {
            const KfVectorNNGL n = Normalised(CBgColliMgr::GetNorm());
            // Steep surfaces only: floors and ceilings, with y at 0.8 or beyond, are left to the
            // ground probe.
            if (n.y > -0.8f && n.y < 0.8f) {
                events |= CRAWLER_TUMBLE_WALL;
                p = CBgColliMgr::GetInterPos() + n * radius;
                p.w = 1.0f;
                body.move = KfDirection(0.0f, 0.0f, 0.0f);
                body.front = KfDirection(0.0f, 0.0f, 0.0f);
            }
        }
    }

    // The ground: a floor met falling bounces the body, a ceiling met rising holds it
    // under.
    if (CBgColliMgr::CheckCollision(&body.ground, 0, style.order, 0)) {
        // GetNorm and GetInterPos take no ray and answer for the latest check, so they must be
        // read before another CheckCollision is made.
        const KfVectorNNGL n = Normalised(CBgColliMgr::GetNorm());
        const KfVectorNNGL hit = CBgColliMgr::GetInterPos();
        if (n.y > 0.5f && body.move.y < 0.0f) {
            p = hit;
            // The whole velocity drops to a fifth and its y turns upward: a fall at -1.0 leaves at
            // 0.2, and one at -0.2 leaves at 0.04, which is under 0.05 and reports the body as
            // settled.
            body.move.Mul(0.2f);
            body.move.y = -body.move.y;
            if (body.bounces <= 0) {
                events |= CRAWLER_TUMBLE_FIRST_BOUNCE;
                ++body.bounces;
            }
            if (body.move.y < 0.05f)
                events |= CRAWLER_TUMBLE_SETTLED;
        } else if (n.y < -0.8f && body.move.y > 0.0f) {
            p = hit;
            // The root hangs below the ceiling by two radii less one: with a radius of 4 and a hit
            // at y 20 it goes to 13. The upward speed is kept, so gravity alone ends the rise.
            p.y = hit.y + 1.0f - 2.0f * radius;
        }
        p.w = 1.0f;
    }
    return events;
}

// ---- Creation ----

CZakoCrawler::CZakoCrawler(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot)
    : CZakoBase(parent, param, slot)
{
    m_Category = CRAWLER_CATEGORY;
    // TerritoryClear compares only crawlers carrying this family word, so a type that changes it
    // no longer keeps its neighbours away.
    m_FamilyWord = ZAKO_REPEL_FIRM;
    m_bLetsCatch = 0;
    m_bFirstContact = 0;
    m_bOnSurface = 0;
    m_bSpecialSurface = 0;
    m_SideVec = KfDirection(0.0f, 0.0f, 0.0f);
    // The up vector needs a length before any surface is known, since CheckStickCollision gives up
    // on a zero one. World up makes the first ray search downward.
    m_UpVec = KfDirection(0.0f, 1.0f, 0.0f);
    m_SurfaceNorm = KfDirection(0.0f, 1.0f, 0.0f);
    m_FrontVec = KfDirection(0.0f, 0.0f, 1.0f);
    m_MoveDir = KfDirection(0.0f, 0.0f, 0.0f);
    // The creation rotation seeds the stick rotation; on a level floor its y angle survives the
    // first contact.
    m_StickRot = m_Rot;
    m_HeadRot.Set(0, 0, 0);
    m_HeadRot.pad = 0;
    m_Territory = m_Pos;
    m_StickDir = CRAWLER_STICK_NONE;
    m_DrawHeadRot.Set(0, 0, 0);
    m_DrawHeadRot.pad = 0;
    m_bQuatBlend = 0;
    KfSetQuaternion(&m_QuatStart, 0.0f, 0.0f, 0.0f, 1.0f);
    m_QuatEnd = m_QuatStart;
    m_QuatParam = 0.0f;
    m_bBgCollision = 1;
    m_bSphereAtRoot = 0;
    m_ColSphere.center = m_Pos;
    m_ColSphere.radius = 0.0f;
    m_bWallContact = 0;
    m_WallNorm = KfDirection(0.0f, 0.0f, 0.0f);
    m_StickRay.origin = m_Pos;
    m_StickRay.direction = KfDirection(0.0f, 0.0f, 0.0f);
    m_FallRay = m_StickRay;
    m_LastHitPart = -1;

    const bool warps = m_Type == kWarpingType;
    m_ShadowBaseSize = warps ? kShadowBaseSizeWarp : kShadowBaseSize;
    m_pShadowObj = DataMgr_DuplicateObject3D(CRAWLER_SHADOW_BANK, warps ? 1 : 0);
    m_pExShadowObj = DataMgr_DuplicateObject3D(ZSALL_BANK, ZSALL_EXSHADOW_ITEM);
}

CZakoCrawler::~CZakoCrawler()
{
    // The base destructor runs after this one, so the pointers are cleared to leave it no
    // destroyed model.
    for (HyObject3D** o : {&m_pShadowObj, &m_pExShadowObj})
        if (*o) {
            (*o)->Destroy();
            *o = nullptr;
        }
}

// ---- Frames ----

int CZakoCrawler::IsActive() const { return m_LifeTimer >= m_TurnDelay && !m_bTurnLock ? 1 : 0; }

void CZakoCrawler::SurfaceMatrix(KfMatrixNNGL* out) const
{
    // The stick rotation goes in first and the heading second, so the heading turns about the
    // surface's up axis and not the world's. Swapping them would tilt a crawler off its wall as it
    // turns.
    KfUnitMatrix(out);
    KfRotateMatrixXYZ(out, out, m_StickRot.x, m_StickRot.y, m_StickRot.z);
    KfRotateMatrixXYZ(out, out, m_HeadRot.x, m_HeadRot.y, m_HeadRot.z);
}

void CZakoCrawler::UpdateUpVector()
{
    KfMatrixNNGL m;
    SurfaceMatrix(&m);
    m_UpVec = KfDirection(0.0f, 1.0f, 0.0f);
    Turn(&m_UpVec, m);
}

void CZakoCrawler::UpdateFrontVector()
{
    KfMatrixNNGL m;
    SurfaceMatrix(&m);
    m_FrontVec = KfDirection(0.0f, 0.0f, 1.0f);
    Turn(&m_FrontVec, m);
}

void CZakoCrawler::BodyMatrix(KfMatrixNNGL* out) const
{
    // While the blend is on, the quaternions replace both rotations entirely, for drawing,
    // collision and RotateVector alike. m_UpVec and m_FrontVec do not follow it, as they come from
    // SurfaceMatrix.
    if (m_bQuatBlend) {
        KfQuaternionNNGL q;
        KfGetQuaternionSlerp(&q, &m_QuatStart, &m_QuatEnd, m_QuatParam);
        KfQuaternionToMatrix(out, &q);
        out->m[12] = out->m[13] = out->m[14] = 0.0f;
        out->m[15] = 1.0f;
        return;
    }
    KfUnitMatrix(out);
    KfRotateMatrixXYZ(out, out, m_Rot.x, m_Rot.y, m_Rot.z);
    KfRotateMatrixXYZ(out, out, m_DrawHeadRot.x, m_DrawHeadRot.y, m_DrawHeadRot.z);
}

void CZakoCrawler::BodyQuaternion(KfQuaternionNNGL* out) const
{
    KfMatrixNNGL m;
    BodyMatrix(&m);
    KfMatrixToQuaternion(out, &m);
}

void CZakoCrawler::RotateVector(KfVectorNNGL* v, unsigned inverse)
{
    KfMatrixNNGL m;
    BodyMatrix(&m);
    if (inverse) {
        KfMatrixNNGL t;
        Transposed(&t, m);
        m = t;
    }
    Turn(v, m);
}

void CZakoCrawler::RotateNodeVector(KfVectorNNGL& v) { RotateVector(&v, 0); }

void CZakoCrawler::StickInverse(KfMatrixNNGL* out) const
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfRotateMatrixXYZ(&m, &m, m_StickRot.x, m_StickRot.y, m_StickRot.z);
    Transposed(out, m);
}

void CZakoCrawler::CalcStickBasedPos(KfVectorNNGL& v)
{
    KfMatrixNNGL inverse;
    StickInverse(&inverse);
    // Turn clears w, so it is put back for callers that pass a point. The turn is about the world
    // origin with no shift, so two points are comparable only when both have been through it.
    const float w = v.w;
    Turn(&v, inverse);
    v.w = w;
}

// ---- Position ----

void CZakoCrawler::GetPos(KfVectorNNGL& out)
{
    // The body centre is one capsule radius along the up vector from the root, which on a ceiling
    // means below it. SetPosQuick undoes exactly this offset.
    GetBasePos(out);
    out += m_UpVec * m_Capsule.radius;
    out.w = 1.0f;
}

void CZakoCrawler::SetPosQuick(KfVectorNNGL& v)
{
    KfVectorNNGL root = v - m_UpVec * m_Capsule.radius;
    root.w = 1.0f;
    // Both the current root and the requested one are set; otherwise a request made earlier in the
    // frame could pull the body back.
    SetBasePosQuick(root);
    SetBasePos(root);
}

// ---- The surface ----

int CZakoCrawler::CheckStickCollision(float reach, eColOrder)
{
    if (!IsActive() || Length(m_UpVec) == 0.0f)
        return 0;
    KfVectorNNGL root;
    GetBasePos(root);
    // The ray starts above the root so that a root slightly sunk into the surface still finds it.
    // With a reach of 6 it runs 10 units: 4 down to the root and 6 beyond.
    m_StickRay.origin = root + m_UpVec * CRAWLER_STICK_LIFT;
    m_StickRay.origin.w = 1.0f;
    m_StickRay.direction = m_UpVec * -(CRAWLER_STICK_LIFT + reach);
    m_StickRay.direction.w = 0.0f;
    const eColOrder order = m_bSpecialSurface ? COLORDER_08 : COLORDER_02;
    if (!CBgColliMgr::CheckCollision(&m_StickRay, 1, order, 0))
        return 0;
    KfVectorNNGL hit = CBgColliMgr::GetInterPos();
    hit.w = 1.0f;
    SetBasePosQuick(hit);
    // Later hits only move the root onto the surface; the rotation and m_SurfaceNorm stay as the
    // first contact set them.
    if (m_bFirstContact)
        return 1;

    // The first surface found decides the orientation for good.
    m_bFirstContact = 1;
    const KfVectorNNGL n = CBgCollisionUtil::GetNormCollision();
    m_SurfaceNorm = n;
    m_SurfaceNorm.w = 0.0f;
    // A level floor needs no tilt, so only x and z are cleared and the y angle is kept. Aiming
    // along a vertical vector would give no usable y angle.
    if (n.x == 0.0f && n.z == 0.0f && n.y > 0.0f) {
        m_StickRot.x = 0;
        m_StickRot.z = 0;
    } else {
        // The angles are aimed into the surface, then x goes back by 0x4000, a quarter of the
        // 0x10000 full turn, so that the body's up and not its front lies along the normal.
        KfVectorNNGL into = -n;
        VectorToRotate(into, m_StickRot);
        m_StickRot.x -= 0x4000;
    }
    UpdateUpVector();
    return 1;
}

void CZakoCrawler::CheckStickDirection()
{
    // On a wall with a sideways heading, front and normal are both level, so their cross product
    // stands upright and its sign tells the two headings apart. On floors and ceilings, or heading
    // straight up a wall, it lies flat and the up vector decides.
    KfOuterProduct(&m_SideVec, &m_FrontVec, &m_SurfaceNorm);
    m_SideVec.w = 0.0f;
    if (m_SideVec.y > 0.5f)
        m_StickDir = CRAWLER_STICK_SIDE_1;
    else if (m_SideVec.y < -0.5f)
        m_StickDir = CRAWLER_STICK_SIDE_2;
    else
        m_StickDir = m_UpVec.y > 0.0f ? CRAWLER_STICK_FLOOR : CRAWLER_STICK_CEILING;
}

int CZakoCrawler::CheckBGCollision()
{
    if (!m_bBgCollision)
        return 0;
    KfVectorNNGL from = m_PrevPos, to;
    GetBasePos(to);
    // Both ends of the sweep are lifted from root to body centre. After the tumble's landing
    // m_bSphereAtRoot leaves them at the root, where the fallen body lies.
    if (!m_bSphereAtRoot) {
        from += m_UpVec * m_Capsule.radius;
        to += m_UpVec * m_Capsule.radius;
    }
    from.w = to.w = 1.0f;
    m_ColSphere.center = to;
    m_ColSphere.radius = m_Capsule.radius - kSphereShrink;
    KfVectorNNGL nearest;
    if (!CBgColliMgr::CheckCollision(&m_ColSphere, &from, 1, &nearest, COLORDER_02, 0))
        return 0;
    const KfVectorNNGL reported = CBgCollisionUtil::GetNormCollision();
    KfVectorNNGL n = Normalised(reported);
    // In the stick frame y is the part of the normal along the body's up, so one band works on any
    // surface: a room's floor counts as a wall to a crawler on that room's wall.
    CalcStickBasedPos(n);
    // The surface under the body or the one it faces, not a wall.
    if (!(n.y > -CRAWLER_WALL_BAND && n.y < CRAWLER_WALL_BAND)) {
        m_bWallContact = 0;
        return 0;
    }
    // Dropping the up part keeps the push parallel to the surface, so it cannot lift the crawler
    // off or press it in.
    n.y = 0.0f;
    KfMatrixNNGL stick;
    KfUnitMatrix(&stick);
    KfRotateMatrixXYZ(&stick, &stick, m_StickRot.x, m_StickRot.y, m_StickRot.z);
    Turn(&n, stick);
    n = Normalised(n);

    const float step = Step();
    float s = m_MoveDist;
    if (m_Mode == ENEMYMODE_Dead || m_Mode == ENEMYMODE_End) {
        // A dead or ending body is pushed only while its velocity points into the wall. Once it
        // moves along or away from it the push is 0, though the contact is still reported.
        const float along = n.x * m_MoveDir.x + n.y * m_MoveDir.y + n.z * m_MoveDir.z;
        s = along < 0.0f ? std::max(s, kPushDead * step) : 0.0f;
    } else {
        // The push is at least as long as the distance moved, so a fast crawler cannot gain on the
        // wall; the floor of 1.6 per frame step also frees one that stands still.
        s = std::max(s, kPushAlive * step);
    }
    // The frame's root is already placed when this runs: the push applies at once and
    // stands as the frame's request as well.
    KfVectorNNGL root = to;
    if (!m_bSphereAtRoot)
        root -= m_UpVec * m_Capsule.radius;
    root += n * s;
    root.w = 1.0f;
    SetBasePosQuick(root);
    SetBasePos(root);
    m_bWallContact = 1;
    // The normal is stored as reported, not flattened, because the tumble reads its y to tell an
    // upright wall from an overhang.
    m_WallNorm = reported;
    return 1;
}

int CZakoCrawler::TurnToVector(KfVectorNNGL& target, unsigned inWorld, KfRotationWIN* rot, unsigned force,
                               unsigned stepwise)
{
    if (!force && !IsActive())
        return 0;
    KfRotationWIN* r = rot ? rot : &m_HeadRot;
    KfVectorNNGL p;
    GetBasePos(p);
    if (!inWorld) {
        CalcStickBasedPos(p);
        // This overwrites the caller's vector, so a caller that needs the world position
        // afterwards must pass a copy.
        CalcStickBasedPos(target);
    }
    KfVectorNNGL d = p - target;
    d.y = 0.0f;
    // Nearly on top of the target the angle would jump about, so the old heading stays and the
    // answer is 0. World-frame calls skip this test.
    if (Length(d) <= kTooCloseToTurn && !inWorld)
        return 0;
    // The difference runs from target to body, so half a turn is added to face the target: a
    // target straight ahead on +z gives 0x8000, plus 0x8000, masked to 0.
    const int a = (KfArcTan2(d.x, d.z) + 0x8000) & 0xFFFF;
    if (!stepwise) {
        r->y = a;
        return 1;
    }
    const int diff = (a - r->y) & 0xFFFF;
    // The difference is taken modulo a full turn, so closeness shows at both ends of the range:
    // from 0x100 to 0xFF00 it is 0xFE00, and the angle snaps.
    if (diff <= CRAWLER_TURN_STEP || diff >= 0x10000 - CRAWLER_TURN_STEP) {
        r->y = a;
        return 1;
    }
    // The shorter way round is taken: a difference of 0xC000 turns by -0x200. The step is per call
    // and not scaled by the frame step.
    r->y = (r->y + (diff <= 0x8000 ? CRAWLER_TURN_STEP : -CRAWLER_TURN_STEP)) & 0xFFFF;
    return 0;
}

// ---- Matrices ----

int CZakoCrawler::CalcCollisionMatrix()
{
    BodyMatrix(&m_CollisionMatrix);
    KfSetMatrixTranslation(&m_CollisionMatrix, &m_Pos);
    return 1;
}

int CZakoCrawler::CalcDrawMatrix()
{
    BodyMatrix(&m_DrawMatrix);
    KfSetMatrixTranslation(&m_DrawMatrix, &m_Pos);
    return 1;
}

void CZakoCrawler::CalcShadowMatrix()
{
    KfVectorNNGL at = KfPoint(0.0f, 0.0f, 0.0f);
    for (int node : kShadowNodes) {
        KfVectorNNGL p;
        GetNodePos(p, node);
        at.x += p.x * 0.25f;
        at.z += p.z * 0.25f;
    }
    // The shadow lies on the floor height even when the body hangs on a wall; the small lift keeps
    // it from flickering into the floor.
    at.y = GetFloorHeight(0) + kShadowLift;
    KfUnitMatrix(&m_ShadowMatrix);
    KfTranslateMatrix(&m_ShadowMatrix, &m_ShadowMatrix, &at);
    nnScaleMatrix(&m_ShadowMatrix, &m_ShadowMatrix, m_ShadowSize, m_ShadowSize, m_ShadowSize);
    KfRotateMatrixXYZ(&m_ShadowMatrix, &m_ShadowMatrix, m_Rot.x, m_Rot.y, m_Rot.z);
}

void CZakoCrawler::SetCapsule()
{
    // Node 31 exists only when the model has more than 31 nodes. Smaller models fall back to a
    // very short upright capsule, so its two ends never coincide.
    const int nodes = m_pTarget ? m_pTarget->GetNodeCount() : 0;
    KfVectorNNGL first, ref;
    if (nodes > 31) {
        GetNodePos(first, 31);
        GetNodePos(ref, 1);
    } else {
        if (nodes >= 2)
            GetNodePos(ref, 1);
        else
            GetPos(ref);
        first = ref;
        first.y += 0.1f;
    }
    const KfVectorNNGL d = first - ref;
    KfVectorNNGL lift = KfDirection(0.0f, m_HeightOffset, 0.0f);
    RotateVector(&lift, 0);
    // The centre takes x and z from node 1 but its height from the root, then rises by the height
    // offset along the body's own up. The node span is laid off both ways, so the segment is twice
    // as long as the distance between the nodes.
    KfVectorNNGL c = KfPoint(ref.x, m_Pos.y, ref.z) + lift;
    m_Capsule.p0 = c + d;
    m_Capsule.p1 = c - d;
    m_Capsule.p0.w = m_Capsule.p1.w = 1.0f;
}

// ---- Hits ----

int CZakoCrawler::PartNameOfBone(int bone)
{
    return bone >= 0 && bone < ZAKO_BONE_NUM ? kPartNameOfBone[bone] : kPartNameNone;
}

int CZakoCrawler::GetNodeName(int node)
{
    if (node == -1)
        return kPartNameBlast;
    int at = -1;
    // The search turns a node number back into its bone position. It does not stop at a match, so
    // the last bone mapped to the node wins; without one, -1 yields the "none" name.
    for (int b = 0; b < ZAKO_BONE_NUM; ++b)
        if (m_BoneTable[b] == node)
            at = b;
    return PartNameOfBone(at);
}

int CZakoCrawler::GetBloodLevel(int node)
{
    if (m_bKilledThisHit)
        return GetNodeName(node) == 0 ? 11 : 9;
    return m_BloodLevel;
}

int CZakoCrawler::GetFinishDmgType(int code) { return code == 0 ? 2 : code == kPartNameBlast ? 0 : 1; }

void CZakoCrawler::ColliHitMsg(HitMsgParam* msg)
{
    CZakoBase::ColliHitMsg(msg);
    if (msg->m_MsgKind != HITMSG_SHOT)
        return;
    m_LastHitPart = msg->m_PartCode;
    CountPartHit(m_LastHitPart);
    // Only a waiting crawler flinches, and only after 5 on the state timer, so shots neither break
    // off an attack nor restart the reaction at once. The part hit is counted either way.
    if (m_Mode == ENEMYMODE_Wait && m_StateTimer >= kDamageDelay)
        SetMode(ENEMYMODE_Damage);
}

void CZakoCrawler::ReleaseCatchMsg() { SetMode(ENEMYMODE_Catch_failure); }

int CZakoCrawler::GetMyNextAttack()
{
    if (!pEnemyMgr)
        return 5;
    // The catch permission is asked only when LetsCatch agrees, and comes before the ordinary
    // attack; 5 is the answer when neither is granted.
    if (LetsCatch() && pEnemyMgr->GetDirectCatchPermission(this, 4, 0))
        return 3;
    return pEnemyMgr->GetAttackPermission(this, 0, 0) ? 4 : 5;
}

// ---- Drawing ----

void CZakoCrawler::Draw()
{
    if (!DrawBody())
        return;
    DrawShadow();
    DrawExShadow(m_pExShadowObj);
}

int CZakoCrawler::DrawBody()
{
    // This runs before the draw check, so damage nodes are updated on frames where the body is not
    // drawn too.
    ShowDamageNodes();
    if (!DrawCheck())
        return 0;
    DrawBefore();
    DrawObjDisp(1);
    DrawAfter();
    if (HyEnv* env = EnvMgr_SetEnv(m_bGameScene ? kGameEnv : kFadingSceneEnv))
        ShadowMgr_ClearShadowCast(env);
    return 1;
}

// ---- Steps the crawling types share ----

void CZakoCrawler::SurfaceFrameCopy()
{
    m_Rot = m_StickRot;
    m_DrawHeadRot = m_HeadRot;
}

void CZakoCrawler::FaceCamera(unsigned inWorld)
{
    KfVectorNNGL camera;
    CrawlerNeighbours()->PlayerPosition(2, &camera);
    TurnToVector(camera, inWorld, nullptr, 0, 0);
}

KfRotationWIN CZakoCrawler::UprightFacing()
{
    KfRotationWIN r;
    r.Set(0, 0, 0);
    r.pad = 0;
    KfVectorNNGL camera;
    CrawlerNeighbours()->PlayerPosition(2, &camera);
    // The turn is not forced, so an inactive crawler gets the zero rotation back.
    TurnToVector(camera, 1, &r, 0, 0);
    return r;
}

int CZakoCrawler::MotionDrift(KfVectorNNGL& p)
{
    KfVectorNNGL d;
    if (!GetMotionDiff(&d))
        return 0;
    // The height is dropped in the motion's own frame, before the turn. On a wall the drift
    // therefore stays in the wall's plane; clearing y afterwards would cancel climbing.
    d.y = 0.0f;
    RotateVector(&d, 0);
    p += d;
    return 1;
}

void CZakoCrawler::RequestDrift()
{
    KfVectorNNGL p;
    GetBasePos(p);
    if (MotionDrift(p))
        SetBasePos(p);
}

bool CZakoCrawler::TerritoryClear(const KfVectorNNGL& probe, float factor)
{
    // Distances keep in a turn: the probe and the territories are compared in the
    // stick frame, turned once for all.
    KfMatrixNNGL inverse;
    StickInverse(&inverse);
    KfVectorNNGL mine;
    KfCalcVector(&mine, &inverse, &probe);
    CEnemyNeighbours* n = EnemyNeighbours();
    for (int slot = 0; slot < ENEMY_ZAKO_SLOTS; ++slot) {
        CEnemyBase* e = n->Zako(slot);
        if (!e || e == this || e->m_HP <= 0.0f)
            continue;
        auto* other = dynamic_cast<CZakoCrawler*>(e);
        if (!other || other->m_FamilyWord != ZAKO_REPEL_FIRM)
            continue;
        KfVectorNNGL theirs;
        other->GetTerritory(theirs);
        KfVectorNNGL local;
        KfCalcVector(&local, &inverse, &theirs);
        const KfVectorNNGL d = local - mine;
        // With two radii of 4 and a factor of 1.5, another territory closer than 12 blocks the
        // probe; one at exactly 12 does not.
        const float limit = (other->m_Capsule.radius + m_Capsule.radius) * factor;
        if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < limit)
            return false;
    }
    return true;
}

namespace {
constexpr int kEndLandSe = 76537; // the first of five landing sounds
constexpr int kEndLandSounds = 5;
constexpr float kEndProbe = 6.0f;
constexpr float kDeadLandBlend = 4.8f;

// The landing sound and the light shake of a body that comes down.
void LandingThud()
{
    CCrawlerNeighbours* n = CrawlerNeighbours();
    n->SePlay(kEndLandSe + ZellRandomI(kEndLandSounds));
    n->Shake(KfDirection(0.0f, 0.24f, 0.0f), 8.0f, 0, 2);
}

} // namespace

void CZakoCrawler::CrawlerDeadLanding()
{
    CrawlerNeighbours()->SePlay(kEndLandSe);
    // The blend is never shorter than the current frame step, so it lasts a whole frame even at a
    // low frame rate.
    SetHokanFrame(std::max(kDeadLandBlend, Step()));
    m_bSphereAtRoot = 1;
    m_bDeadFade = 1;
    LandingThud();
}

void CZakoCrawler::CrawlerEndInit()
{
    EnemyMgr_CancelDirectCatch(this);
    m_bDeadFade = 1;
    LandingThud();
    m_bOnSurface = CheckStickCollision(kEndProbe);
    m_Main.m_nLoopCount = 1;
}

int CZakoCrawler::CrawlerEndExec(int32_t& ended, eColOrder order)
{
    // This stays true on later frames, so the pose is pinned again each time, while the floor snap
    // below goes on running.
    if (m_bNearEnd) {
        ended = 1;
        m_bStop = 1;
        SetFrameNo(GetFrameNo());
    }
    return CrawlerSnapRootToFloor(*this, kEndProbe, order);
}

int CrawlerSnapRootToFloor(CEnemyBase& enemy, float reach, eColOrder order)
{
    KfVectorNNGL root;
    enemy.GetBasePos(root);
    IzCollisionLine probe;
    probe.origin = root;
    probe.origin.w = 1.0f;
    probe.direction = KfDirection(0.0f, reach, 0.0f);
    // The normal is read only after a hit, as it belongs to the latest check. A surface with a
    // normal y of 0.5 or less is no floor, and the root is left alone.
    if (!CBgColliMgr::CheckCollision(&probe, 0, order, 0) || CBgColliMgr::GetNorm().y <= 0.5f)
        return 0;
    KfVectorNNGL hit = CBgColliMgr::GetInterPos();
    hit.w = 1.0f;
    enemy.SetBasePos(hit);
    return 1;
}

/*
 * Moves, draws and breaks the cars of a stage. Messages put motions into the path and sway slots;
 * Pre steps the slots and multiplies them into m_DrawMatrix, which then places the model, its
 * glass and the moving collision mesh. The derived cars call the base Pre first, because their hit
 * shapes are worked out from the state it leaves. A hit, or a message for the player car, starts a
 * glass break that happens once in a car's life and is then stepped along with the matrix.
 */
#include "game/stage/articles/carriers/Car.h"

#include "game/effect/EffectCommon.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/base/ArticleMotion.h"
#include "game/stage/articles/doors/Door.h"
#include "game/stage/articles/doors/Trigger.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

namespace {

constexpr int kCarMotions = 3;
constexpr int kPathNode = 1;
constexpr int kShakeType = 2;
constexpr float kShakeTime = 30.0f;
constexpr float kShakeY = 0.8f;

HyObject3D* CarObject(int object) { return object >= 0 ? DataMgr_DuplicateObject3D(CAR_BANK, object) : nullptr; }

void PlaceCapsuleAt(IzCollisionCapsule* c, const KfVectorNNGL& p, float radius)
{
    c->p0 = p;
    c->p1 = p;
    c->p1.y += 0.1f;
    c->radius = radius;
}

KfVectorNNGL Through(const KfMatrixNNGL& m, float x, float y, float z)
{
    const KfVectorNNGL p = KfPoint(x, y, z);
    KfVectorNNGL out;
    KfCalcPoint(&out, &m, &p);
    out.w = 1.0f;
    return out;
}

} // namespace

// ---- CCAR01 ----

const CarTypeRow CCAR01::TypeTable[5] = {
    {8, {3, 4, 5}, -1, -1, 1},     {10, {7, 8, -1}, 3, -1, 4},    {11, {-1, -1, -1}, -1, 2, 3},
    {12, {-1, -1, -1}, -1, 1, 3}, {-1, {-1, -1, -1}, -1, -1, 2},
};

const CarTypeRow& CCAR01::RowOf(int type)
{
    for (const CarTypeRow& row : TypeTable)
        if (row.type == type)
            return row;
    // This row must stay last, as it serves any unlisted type: type 9, say, ends up here and gets
    // no glass.
    return TypeTable[4];
}

CCAR01::CCAR01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CMountObj(parent, record, slot), m_CarType(record->variant), m_ColliKey(-1), m_pGlass(nullptr),
      m_pGlassBreaking(nullptr), m_pGlassBroken(nullptr), m_bBreaking(0), m_bBreakEnd(0), m_pBreakMotion(nullptr),
      m_BreakFrame(0.0f)
{
    CIArticle_Motion::Init(this, kCarMotions, 0);
    CIArticle_Mistrela::Init(this, 1);
    // The slots are written only when all three were set up; with fewer, the indices could run
    // past the arrays.
    if (CIArticle_Motion::m_Num == kCarMotions) {
        m_pObjIndex[CAR_PATH] = m_pObjIndex[CAR_BODY] = 0;
        ArticleMotion_Put(*this, CAR_BODY, GetObj(0), CAR_BANK, CAR_BODY_ITEM, true);
    }
    KfUnitMatrix(&m_DrawMatrix);
    const CarTypeRow& row = RowOf(m_CarType);
    m_pGlass = CarObject(row.glass[0]);
    m_pGlassBreaking = CarObject(row.glass[1]);
    m_pGlassBroken = CarObject(row.glass[2]);
    if (row.effectAtOnce >= 0)
        ArticleEffect_Start(*this, 0, ArticleMgr_GetMistrelaData(1), row.effectAtOnce);
    KfMatrixNNGL m;
    CalcMatrix(&m, false);
    // A failed creation answers 0, which names no mesh of ours.
    const int key = CBgColliMgr::CreateMoveBgCollision(CAR_BANK, row.mesh, &m, nullptr);
    m_ColliKey = key ? key : -1;
}

CCAR01::~CCAR01()
{
    if (m_ColliKey != -1)
        CBgColliMgr::DestroyBgCollisionMulti(m_ColliKey);
    for (HyObject3D* glass : {m_pGlass, m_pGlassBreaking, m_pGlassBroken})
        if (glass)
            glass->Destroy();
    // Release may have run already in Kill, so it has to stand a second call.
    Release();
}

void CCAR01::CalcFrame()
{
    const float step = Effect_FrameStep();
    for (int i = 0; i < CIArticle_Motion::m_Num; ++i)
        m_pFrame[i] += step;
}

// Multiplies on the right, so each later call works inside the space of the earlier ones. A slot
// with no motion, or a model that cannot give the node's matrix, leaves m as it was, just as a
// unit matrix would.
void CCAR01::MulNode(KfMatrixNNGL* m, int entry) const
{
    if (entry >= CIArticle_Motion::m_Num || !m_ppMotion[entry])
        return;
    HyObject3D* model = m_pObj;
    KfMatrixNNGL local;
    if (!model || !model->m_model ||
        !m_ppMotion[entry]->GetLocalMatrix(&local, model->m_model, m_pFrame[entry], kPathNode))
        return;
    nnMultiplyMatrix(m, m, &local);
}

void CCAR01::CalcDrawMatrix()
{
    CalcFrame();
    Article_WrapSlotFrame(this, CAR_PATH);
    KfMatrixNNGL m;
    // On placement the path is relative to where the prop stands; otherwise it starts from the
    // unit matrix and so gives the world position itself. Sway is applied only in that second
    // case, after the path and before the body.
    if (OnPlacement())
        CalcMatrix(&m, false);
    else
        KfUnitMatrix(&m);
    MulNode(&m, CAR_PATH);
    if (!OnPlacement())
        MulNode(&m, CAR_SWAY);
    Article_WrapSlotFrame(this, CAR_BODY);
    MulNode(&m, CAR_BODY);
    m_DrawMatrix = m;
    // m_bBreaking stays set after the end, while m_bBreakEnd stops the stepping. The finished pane
    // is destroyed and its pointer cleared, so the destructor does not destroy it again.
    if (!m_bBreaking || m_bBreakEnd)
        return;
    m_BreakFrame += Effect_FrameStep();
    if (m_BreakFrame >= Article_MotionLast(m_pBreakMotion)) {
        if (m_pGlassBreaking)
            m_pGlassBreaking->Destroy();
        m_pGlassBreaking = nullptr;
        m_bBreakEnd = 1;
    } else if (m_pGlassBreaking) {
        m_pGlassBreaking->SetFrameMotion(m_BreakFrame);
    }
}

// Answers 1 only for the call that starts the break, which lets callers play the sound and report
// the hit once. A car without breaking glass answers 0 each time.
int CCAR01::StartBreak(int item)
{
    if (m_bBreaking || !m_pGlassBreaking)
        return 0;
    m_pBreakMotion = DataMgr_GetMotion(CAR_BANK, item);
    m_pGlassBreaking->SetMotion(m_pBreakMotion);
    m_BreakFrame = Article_MotionStart(m_pBreakMotion);
    m_bBreakEnd = 0;
    m_bBreaking = 1;
    return 1;
}

void CCAR01::Message(int type, int value)
{
    if (type != CAR_MSG_PATH)
        return;
    ArticleMotion_Put(*this, CAR_PATH, nullptr, CAR_BANK, value, false);
    // Rebuilds the matrix at once, so that it follows the new path before the next Pre. The call
    // steps the frames as well.
    CalcDrawMatrix();
    // Once Kill has freed the effect slot, a late message starts nothing.
    const int trunk = RowOf(m_CarType).effectOnPath;
    if (trunk >= 0)
        ArticleEffect_Start(*this, 0, ArticleMgr_GetMistrelaData(1), trunk);
}

void CCAR01::Pre()
{
    if (Effect_Paused())
        return;
    MlTask::Pre();
    const float step = Effect_FrameStep();
    if (CIArticle_Motion::m_Num == kCarMotions) {
        m_pFrame[CAR_BODY] += step;
        if (m_ppMotion[CAR_SWAY])
            m_pFrame[CAR_SWAY] += step;
    }
    CalcDrawMatrix();
    if (m_ColliKey != -1)
        CBgColliMgr::MoveBg(m_ColliKey, &m_DrawMatrix);
}

void CCAR01::Main()
{
    if (Effect_Paused() || CIArticle_Mistrela::m_Num <= 0 || !m_ppTrunk[0])
        return;
    KfMatrixNNGL root = m_DrawMatrix;
    if (OnPlacement())
        KfUnitMatrix(&root);
    ArticleEffect_Run(*this, root, Effect_FrameStep());
}

void CCAR01::Post()
{
    if (!Effect_Paused())
        ArticleEffect_Post(*this);
}

void CCAR01::Draw()
{
    // The car and its glass are drawn as they are: no article texture bias, no shadows.
    auto draw = [&](HyObject3D* model) {
        DrawCore(model, m_DrawMatrix, ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE, ARTICLE_DRAW_PLAIN);
    };
    draw(m_pObj);
    // The broken pane shows from the start of the break, together with the breaking one until that
    // ends. Null models, from types without glass or a finished break, go to DrawCore too.
    if (m_bBreaking) {
        draw(m_pGlassBreaking);
        draw(m_pGlassBroken);
    } else {
        draw(m_pGlass);
    }
    ArticleEffect_Queue(*this, 0, SceneEnv());
}

void CCAR01::Kill()
{
    Release();
    CArticleBase::Kill();
}

// ---- CTRAILER01 ----

CTRAILER01::CTRAILER01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CCAR01(parent, record, slot), CCharaCollision(&m_Capsule, CHARACOLLI_KIND_PROP), m_Capsule{},
      m_StoredRadius(TRAILER_RADIUS)
{
    // m_DrawMatrix is still the unit matrix here, so the placement position is used until the
    // first Pre.
    PlaceCapsuleAt(&m_Capsule, m_Pos, TRAILER_RADIUS);
}

// The collision base was given the address of the member m_Capsule, so it is disabled before that
// member goes.
CTRAILER01::~CTRAILER01() { m_bDisable = 1; }

void CTRAILER01::Pre()
{
    CCAR01::Pre();
    PlaceCapsuleAt(&m_Capsule, Through(m_DrawMatrix, 0.0f, 19.0f, 25.0f), m_StoredRadius);
}

void CTRAILER01::ColliHitMsg(HitMsgParam* hit)
{
    // A fictitious hit is turned away before StartBreak is called, so it cannot use up the one
    // break.
    if (hit->m_MsgKind == HITMSG_FICTITIOUS || !StartBreak(TRAILER_BREAK_ITEM))
        return;
    SoundMgr_SePlay(CAR_SE_GLASS, 0.0f);
    if (hit->m_PartCode != -1)
        Article_ReportHit(hit->m_Owner);
}

// ---- CPLAYERCAR01 ----

CPLAYERCAR01::CPLAYERCAR01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CCAR01(parent, record, slot), CCharaCollision(&m_Capsule, CHARACOLLI_KIND_PROP), m_Capsule{}, m_RamSphere{},
      m_bRamming(0)
{
    PlaceCapsuleAt(&m_Capsule, m_Pos, PLAYERCAR_RADIUS);
}

CPLAYERCAR01::~CPLAYERCAR01() { m_bDisable = 1; }

void CPLAYERCAR01::CalcFrame()
{
    // The car runs on the rail camera's clock, whatever path the script gave it.
    if (CIArticle_Motion::m_Num == kCarMotions)
        m_pFrame[CAR_PATH] = CamCtrlMgr_GetCamMotionFrame();
}

void CPLAYERCAR01::Pre()
{
    CCAR01::Pre();
    // The ramming sphere goes out every frame while armed, paused or not.
    if (m_bRamming) {
        m_RamSphere.center = Through(m_DrawMatrix, 0.0f, 10.0f, 10.0f);
        m_RamSphere.radius = PLAYERCAR_RAM_RADIUS;
        CAttackRequest r(-1, &m_RamSphere, 0);
        if (g_pCAttackColliMgr)
            g_pCAttackColliMgr->ReqAttack(&r);
    }
    KfMatrixNNGL g;
    // The capsule follows seat 0 and lies along its x axis, 7.5 long between the ends at 3.75 and
    // -3.75.
    GetMountMatrix(0, &g);
    m_Capsule.p0 = Through(g, 3.75f, 11.447f, 0.407f);
    m_Capsule.p1 = Through(g, -3.75f, 11.447f, 0.407f);
    m_Capsule.radius = PLAYERCAR_RADIUS;
}

void CPLAYERCAR01::BreakGlass()
{
    if (!StartBreak(PLAYERCAR_BREAK_ITEM))
        return;
    m_bShotDisable = 1;
    SoundMgr_SePlay(CAR_SE_GLASS, 0.0f);
}

void CPLAYERCAR01::Message(int type, int value)
{
    switch (type) {
    case PLAYERCAR_MSG_SWAY_LOOP: ArticleMotion_Put(*this, CAR_SWAY, nullptr, CAR_BANK, 52, true); break;
    case PLAYERCAR_MSG_SWAY_5: ArticleMotion_Put(*this, CAR_SWAY, nullptr, CAR_BANK, 51, false); break;
    case PLAYERCAR_MSG_SWAY_6: ArticleMotion_Put(*this, CAR_SWAY, nullptr, CAR_BANK, 53, false); break;
    case PLAYERCAR_MSG_RAM_ON: m_bRamming = 1; break;
    case PLAYERCAR_MSG_RAM_OFF: m_bRamming = 0; break;
    case PLAYERCAR_MSG_SHAKE:
        if (pCamCtrlMgr) {
            KfVectorNNGL amplitude = KfDirection(0.0f, kShakeY, 0.0f);
            pCamCtrlMgr->SetShake(&amplitude, kShakeTime, 0, kShakeType, 0.0f);
        }
        break;
    case PLAYERCAR_MSG_BREAK: BreakGlass(); break;
    // The base handles the path message, so it must still be reached for types not listed here.
    default: CCAR01::Message(type, value); break;
    }
}

void CPLAYERCAR01::ColliHitMsg(HitMsgParam* hit)
{
    // BreakGlass returns nothing, so its conditions are checked here first; without that, every
    // later hit would be reported as well.
    if (hit->m_MsgKind == HITMSG_FICTITIOUS || m_bBreaking || !m_pGlassBreaking)
        return;
    BreakGlass();
    if (hit->m_PartCode != -1)
        Article_ReportHit(hit->m_Owner);
}

// The id decides the type behind out: a float for the distance, an int for the bearing. An unknown
// id or a matrix that cannot be inverted leaves the output untouched.
void CPLAYERCAR01::GetParam(int id, void* point, void* out)
{
    if (!point || !out)
        return;
    const KfVectorNNGL& p = *static_cast<const KfVectorNNGL*>(point);
    if (id == PLAYERCAR_PARAM_DISTANCE) {
        const float dx = p.x - m_DrawMatrix.m[12], dy = p.y - m_DrawMatrix.m[13], dz = p.z - m_DrawMatrix.m[14];
        *static_cast<float*>(out) = KfSqrt(dx * dx + dy * dy + dz * dz);
    } else if (id == PLAYERCAR_PARAM_BEARING) {
        KfMatrixNNGL inverse;
        if (!nnInvertMatrix(&inverse, &m_DrawMatrix))
            return;
        KfVectorNNGL local;
        const KfVectorNNGL at = KfPoint(p.x, p.y, p.z);
        // The bearing is measured in the car's own space, so a point on its +z axis has x = 0 and
        // gives 0.
        KfCalcPoint(&local, &inverse, &at);
        *static_cast<int*>(out) = KfArcTan2(local.x, local.z);
    }
}

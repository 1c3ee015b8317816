#include "game/stage/articles/scenery/Crowd.h"

#include <initializer_list>
#include <iterator>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/stage/articles/base/ArticlePut.h"
#include "game/stage/articles/scenery/CrowdTables.h"
#include "game/stage/events/EventData.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "system/IzHeap.h"

namespace {

constexpr int kGameCamera = 5;
// The shadow maps' render environments, one per map of the shadow manager.
constexpr int kShadowEnv[SHADOWMGR_MAP_COUNT] = {2, 3};

bool Paused() { return g_CPauseMgr.GetLevel() > 0; }

// Standing zombies: items of bank 210 for variants 2 to 17; any other variant 227.
constexpr int kStandingFirst = 2;
constexpr int kStandingItems[] = {228, 38, 229, 230, 223, 225, 206, 207, 208, 209, 210, 201, 202, 203, 204, 205};
constexpr int kStandingOther = 227;
constexpr int kStandingCrowdOwnBank = 3;

// The prop's sphere, seen or not by the game camera.
bool Seen(const KfVectorNNGL& feet)
{
    HyCamera* camera = CamMgr_GetCameraPtr(kGameCamera);
    if (!camera)
        return false;
    KfVectorNNGL centre = feet;
    centre.y += CROWD_VIEW_RISE;
    centre.w = 1.0f;
    return camera->CheckInnerSphere(nullptr, &centre, CROWD_VIEW_RADIUS, CamMgr_GetScreenPtr(kGameCamera)) != 0;
}

// The single zombies' draw once the frame is set: the model lit by light scene 2 in
// the scene and, under the prop's placement, into every shadow map that is on.
void DrawSeen(CArticleMotion* a)
{
    a->DrawCore(ARTICLE_LIGHT_SCENE_MOTION, ARTICLE_ENV_SCENE);
    HyObject3D* model = a->GetObj(0);
    if (!pShadowMgr || !model)
        return;
    for (int map = 0; map < SHADOWMGR_MAP_COUNT; ++map) {
        if (!pShadowMgr->m_Work[map].enabled)
            continue;
        HyEnv* e = EnvMgr_SetEnv(kShadowEnv[map]);
        if (!e)
            continue;
        e->_stackAttribute();
        e->GetAttribute()->_setControl(~0u, CROWD_SHADOW_MAP_CONTROL);
        KfMatrixNNGL m;
        a->CalcMatrix(&m);
        e->SetCurrentMatrix(&m);
        model->Draw();
    }
}

// The motion at its frame stepped on; past its end back at its first frame, the
// excess dropped.
float Loop(const HyMotion* motion, float frame, float step)
{
    return Article_StepFrame(frame, step, motion->GetStartMotionFrame(), motion->GetMaxMotionFrame(), false);
}

float RandomPhase(const HyMotion* motion)
{
    const float s = Article_MotionStart(motion);
    return s + (Article_MotionLast(motion) - s) * KfRandom(1.0f);
}

} // namespace

void Crowd_StandingMotion(int variant, bool crowd, int* bank, int* item)
{
    *bank = crowd && variant == kStandingCrowdOwnBank ? CROWD_STANDING_BANK_3 : CROWD_MOTION_BANK;
    const int row = variant - kStandingFirst;
    *item = row >= 0 && row < int(std::size(kStandingItems)) ? kStandingItems[row] : kStandingOther;
}

int Crowd_TravelMotion(int variant)
{
    for (const SCrowdTravelRow& r : g_CrowdTravelRows)
        if (r.variant == variant)
            return r.item;
    return CROWD_TRAVEL_OTHER;
}

float Crowd_TravelFirstFrame(int variant, float start)
{
    for (const SCrowdTravelRow& r : g_CrowdTravelRows)
        if (r.variant == variant)
            return r.absolute ? r.offset : start + r.offset;
    return start;
}

KfVectorNNGL Crowd_RootAt(HyObject3D* model, const HyMotion* motion, float frame)
{
    KfVectorNNGL v;
    v.Set(0.0f, 0.0f, 0.0f);
    v.w = 0.0f;
    // The pose is taken for node 1 only where the model has that node: the model
    // renderer's pose of a node checks no bounds.
    HyNnObject* nn = model && model->m_model ? model->m_model->GetNnObjectWrapper() : nullptr;
    if (!nn || !motion || !motion->m_valid || !motion->m_nnMotion || model->GetNodeCount() <= CROWD_ROOT_NODE)
        return v;
    KfMatrixNNGL m;
    nn->GetNodeMatrixMotion(&m, CROWD_ROOT_NODE, motion->m_nnMotion, frame);
    v.Set(m.m[12], m.m[13], m.m[14]);
    return v;
}

// ---- CZOMBIE00 ----

CZOMBIE00::CZOMBIE00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleMotion(parent, record, slot)
{
    int bank = 0, item = 0;
    Crowd_StandingMotion(m_Variant, false, &bank, &item);
    SetMotion(bank, item);
    m_Frame = RandomPhase(m_pMotion);
}

void CZOMBIE00::Draw()
{
    const bool seen = Seen(m_Pos);
    Article_EnemyTextureBias(1);
    if (!Paused() && m_pMotion) {
        m_Frame = Loop(m_pMotion, m_Frame, FrameRateMgr_GetDiffByVcntf());
        if (seen && m_pObj)
            m_pObj->SetFrameMotion(m_Frame);
    }
    if (seen)
        DrawSeen(this);
    Article_EnemyTextureBias(0);
    ReflectMgr_ForEachActive(CROWD_REFLECT_BIT, [&](int env) { DrawCore(ARTICLE_LIGHT_SCENE_MOTION, env); });
}

// ---- CZOMBIE01 ----

CZOMBIE01::CZOMBIE01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleMotion(parent, record, slot)
{
    SetMotion(CROWD_MOTION_BANK, Crowd_TravelMotion(m_Variant));
    m_Frame = Crowd_TravelFirstFrame(m_Variant, m_Frame);
}

KfVectorNNGL CZOMBIE01::RootOffset(const KfVectorNNGL& node) const
{
    KfVectorNNGL v;
    v.Set(node.x * m_Scale.x, node.y * m_Scale.y, node.z * m_Scale.z);
    v.w = 0.0f;
    KfMatrixNNGL turn;
    KfUnitMatrix(&turn);
    KfRotateMatrixXYZ(&turn, &turn, m_Rot.x, m_Rot.y, m_Rot.z);
    KfCalcVector(&v, &turn, &v);
    return v;
}

void CZOMBIE01::Draw()
{
    // The test follows the body where its walk has taken it, not the prop's origin.
    KfMatrixNNGL pose;
    KfUnitMatrix(&pose);
    if (m_pObj)
        m_pObj->GetNodeMatrix(&pose, CROWD_ROOT_NODE);
    KfVectorNNGL node;
    node.Set(pose.m[12], pose.m[13], pose.m[14]);
    KfVectorNNGL body = RootOffset(node);
    body.x += m_Pos.x, body.y += m_Pos.y, body.z += m_Pos.z;
    const bool seen = Seen(body);
    if (!Paused() && m_pMotion) {
        m_Frame += FrameRateMgr_GetDiffByVcntf();
        if (m_Frame >= m_pMotion->GetMaxMotionFrame()) {
            // The distance walked over the cycle goes into the position, in the
            // horizontal plane only: the pose at the cycle's end, its last frame (a
            // motion that repeats would show its start past the end).
            KfVectorNNGL walked = RootOffset(Crowd_RootAt(m_pObj, m_pMotion, m_pMotion->GetMaxMotionFrame()));
            m_Pos.x += walked.x;
            m_Pos.z += walked.z;
            m_Frame = m_pMotion->GetStartMotionFrame();
        }
        if (seen && m_pObj)
            m_pObj->SetFrameMotion(m_Frame);
    }
    Article_EnemyTextureBias(1);
    if (seen)
        DrawSeen(this);
    Article_EnemyTextureBias(0);
}

// ---- Crowds ----

CArticleCrowd::CArticleCrowd(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot,
                             bool travelling)
    : CArticleMotion(parent, record, slot), m_InstNum(0), m_pInstMatrix(nullptr), m_ppInstMotion(nullptr),
      m_pInstFrame(nullptr)
{
    const int count = record->instanceNum;
    if (count <= 0)
        return;
    m_pInstMatrix = static_cast<KfMatrixNNGL*>(IzHeapAlloc(unsigned(count) * sizeof(KfMatrixNNGL), 0));
    m_ppInstMotion = static_cast<HyMotion**>(IzHeapAlloc(unsigned(count) * sizeof(HyMotion*), 0));
    m_pInstFrame = static_cast<float*>(IzHeapAlloc(unsigned(count) * sizeof(float), 0));
    // A count without records, or without its arrays, leaves the crowd empty: nothing
    // is stepped or drawn of instances that were never placed.
    if (!HasArrays() || !record->instances)
        return;
    // The entry records lie one after another in the script, each as long as its own
    // argument count says; one too short to place an instance ends the list.
    const EventRecord* r = static_cast<const EventRecord*>(record->instances);
    for (int i = 0; i < count && r->count >= CROWD_ENTRY_ARGS; ++i, r = r->Next()) {
        const int32_t* a = r->Args();
        Article_EntryMatrix(&m_pInstMatrix[i], a);
        const int variant = a[0];
        HyMotion* motion = nullptr;
        float frame = 0.0f;
        if (travelling) {
            motion = DataMgr_GetMotion(CROWD_MOTION_BANK, Crowd_TravelMotion(variant));
            frame = Crowd_TravelFirstFrame(variant, Article_MotionStart(motion));
        } else {
            int bank = 0, item = 0;
            Crowd_StandingMotion(variant, true, &bank, &item);
            motion = DataMgr_GetMotion(bank, item);
            // The phases are drawn in creation order, one per instance.
            frame = RandomPhase(motion);
        }
        m_ppInstMotion[i] = motion;
        m_pInstFrame[i] = frame;
        m_InstNum = i + 1;
    }
}

CArticleCrowd::~CArticleCrowd()
{
    for (void** p : {reinterpret_cast<void**>(&m_pInstMatrix), reinterpret_cast<void**>(&m_ppInstMotion),
                     reinterpret_cast<void**>(&m_pInstFrame)}) {
        if (*p)
            IzHeapFree(*p, 0);
        *p = nullptr;
    }
}

void CArticleCrowd::StepOwnMotion(float step)
{
    if (!m_pMotion)
        return;
    m_Frame = Loop(m_pMotion, m_Frame, step);
    if (m_pObj)
        m_pObj->SetFrameMotion(m_Frame);
}

void CArticleCrowd::DrawInstances()
{
    DrawMultiMotion(m_pObj, m_pInstMatrix, HasArrays() ? m_InstNum : 0,
                    const_cast<const HyMotion**>(m_ppInstMotion), m_pInstFrame, 0, 0);
}

void CZOMBIE00_M::Draw()
{
    Article_EnemyTextureBias(1);
    if (!Paused()) {
        const float step = FrameRateMgr_GetDiffByVcntf();
        StepOwnMotion(step);
        for (int i = 0; i < m_InstNum; ++i)
            if (const HyMotion* motion = m_ppInstMotion[i])
                m_pInstFrame[i] = Loop(motion, m_pInstFrame[i], step);
    }
    DrawInstances();
    Article_EnemyTextureBias(0);
    // The reflections get the entry once more, queued into the scene's environment as
    // every multi-pose entry is.
    ReflectMgr_ForEachActive(CROWD_REFLECT_BIT, [&](int) { DrawInstances(); });
}

void CZOMBIE01_M::Draw()
{
    if (!IsDone() || !HasArrays())
        return;
    Article_EnemyTextureBias(1);
    if (!Paused()) {
        const float step = FrameRateMgr_GetDiffByVcntf();
        StepOwnMotion(step);
        for (int i = 0; i < m_InstNum; ++i) {
            const HyMotion* motion = m_ppInstMotion[i];
            if (!motion)
                continue;
            m_pInstFrame[i] += step;
            if (m_pInstFrame[i] < motion->GetMaxMotionFrame())
                continue;
            // Each instance walks on by its own motion's travel, turned and scaled by
            // its own placement, on the floor. The travel is read at the motion's last
            // frame, not at the frame that went past it, which a repeating motion
            // would show back at its start.
            KfMatrixNNGL& m = m_pInstMatrix[i];
            KfVectorNNGL walked = Crowd_RootAt(m_pObj, motion, motion->GetMaxMotionFrame());
            KfCalcVector(&walked, &m, &walked);
            m.m[12] += walked.x;
            m.m[14] += walked.z;
            m_pInstFrame[i] = motion->GetStartMotionFrame();
        }
    }
    DrawInstances();
    Article_EnemyTextureBias(0);
}

/*
 * Places stage props, steps their animation, draws them, and puts up collision quads for two kinds
 * of door. Constructors look up motions from the creation record; messages then change flags,
 * states, speeds or frames that the next pass acts on. The motion props and the morph door step
 * their frame in Draw, while the motion door steps in Main and poses its model in Pre. Both doors
 * build their quads in Pre from the model's node matrices, so the pose has to be set before the
 * quads are added.
 */
#include "game/stage/articles/base/ArticlePut.h"

#include <cstring>
#include <iterator>

#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/events/EventData.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyMorph.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "system/IzHeap.h"

namespace {

bool Paused() { return g_CPauseMgr.GetLevel() > 0; }

// Corners run top then bottom at the low x edge, then the same at the high x edge, in the space of
// the quad's node. The second is turned by 16384, a quarter turn where 32768 stands for pi.
constexpr NodeQuad kMotDoorQuads[] = {
    {1, 0, {{-12, 30, 0.6f}, {-12, 0, 0.6f}, {1, 30, 0.6f}, {1, 0, 0.6f}}},
    {2, 16384, {{-1, 30, 0.6f}, {-1, 0, 0.6f}, {12, 30, 0.6f}, {12, 0, 0.6f}}},
};
constexpr NodeQuad kMmtDoorQuads1[] = {
    {1, 0, {{0, 30, 0}, {0, -0.1f, 0}, {12, 30, 0}, {12, -0.1f, 0}}},
    {2, 0, {{-12, 30, 0}, {-12, -0.1f, 0}, {0.1f, 30, 0}, {0.1f, -0.1f, 0}}},
};
constexpr NodeQuad kMmtDoorQuads2[] = {
    {1, 0, {{-12, 14.5f, 0}, {-12, -14.5f, 0}, {12, 14.5f, 0}, {12, -14.5f, 0}}},
};

// The variant-1 morph door's sounds, each asked for once when its frame is passed.
struct MorphCue {
    float frame;
    int id;
};
constexpr MorphCue kMmtDoorCues[] = {{42.0f, 162074}, {142.0f, 162074}, {265.0f, 162075}};

// The morph door runs a fifth faster in variant 2.
constexpr float kMmtDoorFastShare = 1.0f / 5.0f;
constexpr float kMmtDoorFirstFrame2 = 0.1f;

constexpr int kBgDayItem = 6, kBgNightItem = 8;

void MarkerDraw(const CArticleBase* article)
{
    KfMatrixNNGL m;
    article->CalcMatrix(&m);
    HyEnv* env = EnvMgr_SetEnv(ARTICLE_ENV_SCENE);
    HyObject3D* marker = DataMgr_GetObject3D(ARTICLE_MARKER_BANK, ARTICLE_MARKER_OBJECT);
    if (!env || !marker)
        return;
    env->SetCurrentMatrix(&m);
    LightMgr_SetLightScene(ARTICLE_LIGHT_SCENE_PROP);
    marker->Draw();
}

} // namespace

void Article_EnemyTextureBias(unsigned on)
{
    if (pEnemyMgr)
        pEnemyMgr->SetEnemyTextureLODBias(on);
}

float Article_ArgF(const int32_t* args, int i)
{
    float f;
    static_assert(sizeof f == sizeof args[i]);
    // Copies the bits instead of converting the value, and keeps to the aliasing rules: the word
    // 1065353216 reads as 1.0f.
    std::memcpy(&f, &args[i], sizeof f);
    return f;
}

void Article_EntryMatrix(KfMatrixNNGL* out, const int32_t* args)
{
    // Pi maps to 32768, so 1.0 radian gives 10430.38, cut to 10430; the cut is towards zero, so
    // -1.0 gives -10430.
    auto angle = [&](int i) { return int(Article_ArgF(args, i) * 32768.0f / 3.1415927f); };
    KfVectorNNGL at;
    at.Set(Article_ArgF(args, 2), Article_ArgF(args, 3), Article_ArgF(args, 4));
    at.w = 1.0f;
    KfUnitMatrix(out);
    // Each call multiplies onto what is already there, so a point is scaled first, then rotated,
    // then moved. In another order the scale or rotation would also act on the offset.
    KfTranslateMatrix(out, out, &at);
    KfRotateMatrixXYZ(out, out, angle(5), angle(6), angle(7));
    nnScaleMatrix(out, out, Article_ArgF(args, 8), Article_ArgF(args, 9), Article_ArgF(args, 10));
}

void Article_AddNodeQuad(const KfMatrixNNGL& placement, HyObject3D* model, const NodeQuad& q, int material)
{
    KfMatrixNNGL node, m;
    KfUnitMatrix(&node);
    if (model)
        model->GetNodeMatrix(&node, q.node);
    // Takes a corner from node space to the world. The extra turn is multiplied on afterwards, so
    // it acts about the node's own y axis.
    nnMultiplyMatrix(&m, &placement, &node);
    if (q.turnY)
        KfRotateMatrixY(&m, &m, q.turnY);
    QuadCollisionAdd(&m, &q.corner[0], &q.corner[1], &q.corner[2], &q.corner[3], eMATBG(material), nullptr);
}

// Only MOTDOOR_STATE_REST_A selects the first item: variant 26 gives item 82 from that state and
// 87 from any other. For a variant with no row, *bank and *item stay as the caller set them.
bool MotDoor_Motion(int variant, int state, int* bank, int* item)
{
    for (const MotDoorMotionRow& row : MotDoorMotions)
        if (row.variant == variant) {
            *bank = row.bank;
            *item = state == MOTDOOR_STATE_REST_A ? row.fromRestA : row.otherwise;
            return true;
        }
    return false;
}

bool MotDoor_HasQuads(int variant) { return variant < 24 || variant > 27; }

// ---- Markers ----

void CPRIMITIVEPUT::Draw() { MarkerDraw(this); }
void CPUT01::Draw() { MarkerDraw(this); }

// ---- CMOT00 ----

CMOT00::CMOT00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleMotion(parent, record, slot), m_bFrozen(0)
{
    if (m_Variant == MOT00_VARIANT_FROZEN) {
        // Draw neither steps nor poses the model while it is frozen, so the starting pose is set
        // here.
        m_Frame = Article_MotionStart(m_pMotion);
        if (m_pObj)
            m_pObj->SetFrameMotion(m_Frame);
        m_bFrozen = 1;
    }
}

void CMOT00::Draw()
{
    Article_EnemyTextureBias(1);
    if (!Paused() && !(m_Variant == MOT00_VARIANT_FROZEN && m_bFrozen) && m_pMotion) {
        const bool hold = m_Variant == MOT00_VARIANT_HOLD_A || m_Variant == MOT00_VARIANT_HOLD_B;
        m_Frame = Article_StepFrame(m_Frame, FrameRateMgr_GetDiffByVcntf(), m_pMotion->GetStartMotionFrame(),
                                    m_pMotion->GetMaxMotionFrame(), hold);
        if (m_pObj)
            m_pObj->SetFrameMotion(m_Frame);
    }
    CArticleBase::Draw();
    Article_EnemyTextureBias(0);
}

// Releases a frozen prop for good, as no message freezes it again. Other variants never set the
// flag, so nothing changes for them.
void CMOT00::Message(int message, int)
{
    if (message == MOT00_MSG_PLAY)
        m_bFrozen = 0;
}

// ---- CMOT00_M ----

CMOT00_M::CMOT00_M(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleMotion(parent, record, slot), m_InstNum(0), m_pInstMatrix(nullptr), m_ppInstMotion(nullptr),
      m_pInstFrame(nullptr), m_pInstMode(nullptr)
{
    const int count = record->instanceNum;
    if (count <= 0 || !record->instances)
        return;
    m_pInstMatrix = static_cast<KfMatrixNNGL*>(IzHeapAlloc(unsigned(count) * sizeof(KfMatrixNNGL), 0));
    m_ppInstMotion = static_cast<HyMotion**>(IzHeapAlloc(unsigned(count) * sizeof(HyMotion*), 0));
    m_pInstFrame = static_cast<float*>(IzHeapAlloc(unsigned(count) * sizeof(float), 0));
    m_pInstMode = static_cast<int32_t*>(IzHeapAlloc(unsigned(count) * sizeof(int32_t), 0));
    // If one allocation fails, m_InstNum stays 0, so Draw steps no instance, and the destructor
    // frees whichever arrays were obtained.
    if (!m_pInstMatrix || !m_ppInstMotion || !m_pInstFrame || !m_pInstMode)
        return;
    // The entry commands lie one after another in the script, each as long as its own
    // argument count says. Stepping by that length rather than a fixed one keeps a
    // record of another length from shifting every entry after it; one with too few
    // arguments places nothing, as its missing arguments would lie past its end.
    const EventRecord* r = static_cast<const EventRecord*>(record->instances);
    // A negative argument count ends the walk early. A short record uses up one of the count but
    // no array slot: with three records and the middle one short, the others land in slots 0 and
    // 1.
    for (int i = 0; i < count && r->count >= 0; ++i, r = r->Next()) {
        if (r->count < MOT00M_ENTRY_ARGS)
            continue;
        const int32_t* a = r->Args();
        Article_EntryMatrix(&m_pInstMatrix[m_InstNum], a);
        // Argument 0 is the play mode, 11 and 12 are the motion's bank and item, and 13 is the
        // starting frame, stored as an integer, unlike the placement arguments with their float
        // bits.
        m_pInstMode[m_InstNum] = a[0];
        m_ppInstMotion[m_InstNum] = DataMgr_GetMotion(a[11], a[12]);
        m_pInstFrame[m_InstNum] = float(a[13]);
        ++m_InstNum;
    }
}

CMOT00_M::~CMOT00_M()
{
    for (void* p : {static_cast<void*>(m_pInstMatrix), static_cast<void*>(m_ppInstMotion),
                    static_cast<void*>(m_pInstFrame), static_cast<void*>(m_pInstMode)})
        if (p)
            IzHeapFree(p, 0);
}

void CMOT00_M::Draw()
{
    Article_EnemyTextureBias(1);
    if (!Paused()) {
        const float step = FrameRateMgr_GetDiffByVcntf();
        if (m_pMotion) {
            m_Frame = Article_StepFrame(m_Frame, step, m_pMotion->GetStartMotionFrame(),
                                        m_pMotion->GetMaxMotionFrame(), false);
            if (m_pObj)
                m_pObj->SetFrameMotion(m_Frame);
        }
        for (int i = 0; i < m_InstNum; ++i)
            if (const HyMotion* motion = m_ppInstMotion[i]) {
                const bool hold = m_pInstMode[i] == MOT00_VARIANT_HOLD_A || m_pInstMode[i] == MOT00_VARIANT_HOLD_B;
                m_pInstFrame[i] = Article_StepFrame(m_pInstFrame[i], step, motion->GetStartMotionFrame(),
                                                    motion->GetMaxMotionFrame(), hold);
            }
    }
    const HyMotion** motions = const_cast<const HyMotion**>(m_ppInstMotion);
    DrawMultiMotion(m_pObj, m_pInstMatrix, m_InstNum, motions, m_pInstFrame, 0, 0);
    Article_EnemyTextureBias(0);
    // The reflections get the same entry once more (it goes to the scene's environment
    // as every multi-instance entry does).
    ReflectMgr_ForEachActive(ARTICLE_REFLECT_MULTI,
                      [&](int) { DrawMultiMotion(m_pObj, m_pInstMatrix, m_InstNum, motions, m_pInstFrame, 0, 0); });
}

// ---- CMOTDOOR00 ----

CMOTDOOR00::CMOTDOOR00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleMotion(parent, record, slot), m_bRunning(0)
{
    SetDoorMoveMotion(m_Variant, m_Param);
    m_Frame = Article_MotionStart(m_pMotion);
}

void CMOTDOOR00::SetDoorMoveMotion(int variant, int state)
{
    int bank = 0, item = 0;
    if (!MotDoor_Motion(variant, state, &bank, &item)) {
        m_pMotion = nullptr;
        if (m_pObj)
            m_pObj->SetMotion(nullptr);
        return;
    }
    SetMotion(bank, item);
}

void CMOTDOOR00::Pre()
{
    // The door stays solid while the game is paused: its quads last one frame.
    if (m_pObj)
        m_pObj->SetFrameMotion(m_Frame);
    if (!MotDoor_HasQuads(m_Variant))
        return;
    KfMatrixNNGL m;
    CalcMatrix(&m);
    for (const NodeQuad& q : kMotDoorQuads)
        Article_AddNodeQuad(m, m_pObj, q, MOTDOOR_MATERIAL);
}

void CMOTDOOR00::Main()
{
    if (Paused() || !m_pMotion)
        return;
    m_Frame += float(m_bRunning) * FrameRateMgr_GetDiffByVcntf();
    const float last = m_pMotion->GetMaxMotionFrame();
    // With a last frame of 60, reaching 60 puts the frame back to 59 and turns a moving state into
    // its rest state. A door merely set playing keeps its rest state.
    if (m_Frame >= last) {
        m_Frame = last - 1.0f;
        if (m_Param == MOTDOOR_STATE_TO_A)
            m_Param = MOTDOOR_STATE_REST_A;
        else if (m_Param == MOTDOOR_STATE_TO_B)
            m_Param = MOTDOOR_STATE_REST_B;
    }
}

// A move is accepted only from the opposite side, at rest or already on the way there, so a
// repeated request does not restart the motion. MOTDOOR_MSG_PLAY runs the current motion and
// leaves the state alone.
void CMOTDOOR00::Message(int message, int)
{
    if ((m_Param == MOTDOOR_STATE_REST_A || m_Param == MOTDOOR_STATE_TO_A) && message == MOTDOOR_MSG_TO_B) {
        m_bRunning = 1;
        // The motion has to be chosen before m_Param changes, since the table looks at the state
        // the move starts from. Variant 26 at rest A gets item 82; with MOTDOOR_STATE_TO_B already
        // stored it would get 87.
        SetDoorMoveMotion(m_Variant, m_Param);
        m_Param = MOTDOOR_STATE_TO_B;
    } else if ((m_Param == MOTDOOR_STATE_REST_B || m_Param == MOTDOOR_STATE_TO_B) && message == MOTDOOR_MSG_TO_A) {
        m_bRunning = 1;
        SetDoorMoveMotion(m_Variant, m_Param);
        m_Param = MOTDOOR_STATE_TO_A;
    } else if (message == MOTDOOR_MSG_PLAY) {
        m_bRunning = 1;
    }
}

void CMOTDOOR00::Draw()
{
    DrawCore(ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE);
    ReflectMgr_ForEachActive(ARTICLE_REFLECT_DOOR, [&](int env) { DrawCore(ARTICLE_LIGHT_SCENE_PROP, env); });
}

// ---- CMMTDOOR00 ----

CMMTDOOR00::CMMTDOOR00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleMorph(parent, record, slot), m_Speed(0.0f), m_SoundFlags(0), m_Variant(record->variant)
{
    if (m_Variant != 1 && m_Variant != 2)
        return;
    const int bank = m_Variant == 1 ? MMTDOOR_BANK_1 : MMTDOOR_BANK_2;
    m_pMorphMotion = DataMgr_GetMorphMotion(bank, MMTDOOR_MORPH_MOTION_ITEM);
    m_pMorphTarget = DataMgr_GetMorphTarget(bank, MMTDOOR_MORPH_TARGET_ITEM);
    m_pMotion = DataMgr_GetMotion(bank, MMTDOOR_MOTION_ITEM);
    m_Frame = m_Variant == 2 ? kMmtDoorFirstFrame2 : 0.0f;
    if (!m_pObj)
        return;
    m_pObj->SetMotion(m_pMotion);
    m_pObj->SetMorphMotion(m_pMorphMotion);
    if (m_pMorphMotion && m_pMorphTarget)
        m_pMorphMotion->SetTarget(m_pMorphTarget);
    // After this the frame is applied only in Draw, but Pre also needs a posed model for its node
    // matrices.
    m_pObj->SetFrameMorphMotion(m_Frame);
    if (m_pMotion)
        m_pObj->SetFrameMotion(m_Frame);
}

void CMMTDOOR00::Pre()
{
    const NodeQuad* quads = m_Variant == 1 ? kMmtDoorQuads1 : m_Variant == 2 ? kMmtDoorQuads2 : nullptr;
    const int n = m_Variant == 1 ? 2 : m_Variant == 2 ? 1 : 0;
    KfMatrixNNGL m;
    CalcMatrix(&m);
    for (int i = 0; i < n; ++i)
        Article_AddNodeQuad(m, m_pObj, quads[i], MMTDOOR_MATERIAL);
}

void CMMTDOOR00::Main()
{
    if (Paused() || m_Variant != 1)
        return;
    // Tests for a frame past the cue, not equal to it, because a step can jump over the exact
    // value: 42.0 stays silent and 42.5 sounds the first cue. The bit then keeps it from sounding
    // again on later frames.
    for (int bit = 0; bit < int(std::size(kMmtDoorCues)); ++bit)
        if (!(m_SoundFlags & (1 << bit)) && m_Frame > kMmtDoorCues[bit].frame) {
            m_SoundFlags |= 1 << bit;
            SoundMgr_SePlay(kMmtDoorCues[bit].id, 0.0f);
        }
}

void CMMTDOOR00::Draw()
{
    if (!Paused() && m_pMorphMotion) {
        const float step = FrameRateMgr_GetDiffByVcntf();
        m_Frame += step * m_Speed;
        // Together with the line above, this adds 1.2 frames for a step of 1 at speed 1.
        if (m_Variant == 2)
            m_Frame += m_Speed * step * kMmtDoorFastShare;
        const float last = m_pObj ? m_pObj->GetFrameMorphMotionMax() : m_pMorphMotion->GetMaxMotionFrame();
        if (m_Frame >= last)
            m_Frame = last - 1.0f;
        if (m_pObj) {
            m_pObj->SetFrameMorphMotion(m_Frame);
            if (m_pMotion)
                m_pObj->SetFrameMotion(m_Frame);
        }
    }
    DrawCore(ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE);
}

// Only the sign of the value counts. Zero or more starts the door; a negative one moves variant 2
// to its jump frame without changing the speed, and Draw pulls that frame back if it lies past the
// end.
void CMMTDOOR00::Message(int, int value)
{
    if (value >= 0)
        m_Speed = 1.0f;
    else if (m_Variant == 2)
        m_Frame = MMTDOOR_FRAME_JUMP;
}

// ---- CMOTBG0001 ----

CMOTBG0001::CMOTBG0001(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleMotion(parent, record, slot), m_bRefresh(0)
{
}

void CMOTBG0001::Draw()
{
    float r = 0.0f, g = 0.0f, b = 0.0f;
    // One channel at 0.21 or more is enough for day, so (0.1, 0.25, 0.1) is bright. Without a
    // light manager or an ambient value it counts as night.
    const bool bright = pLightMgr && pLightMgr->GetGlobalAmbient(2, &r, &g, &b) &&
                        (r >= MOTBG_BRIGHT || g >= MOTBG_BRIGHT || b >= MOTBG_BRIGHT);
    if (m_bRefresh) {
        m_bRefresh = 0;
        ChangeModel(bright ? kBgDayItem : kBgNightItem);
    }
    // Each table lists only the models of the wrong time of day, so one that already fits is not
    // changed again every frame. At night item 5 becomes 7, and in daylight 7 goes back to 5; an
    // item in neither table stays.
    if (m_ModelBank == MOTBG_PAIR_BANK)
        for (const MotBgSwap& s : bright ? MotBgDayPairs : MotBgNightPairs)
            if (m_ModelItem == s.from) {
                ChangeModel(s.to);
                break;
            }
    DrawCore(ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE);
    ReflectMgr_ForEachActive(ARTICLE_REFLECT_DOOR, [&](int env) { DrawCore(ARTICLE_LIGHT_SCENE_PROP, env); });
}

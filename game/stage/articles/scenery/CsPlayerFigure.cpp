/*
 * Builds and draws figures of the player for scripted scenes. CPLAYER00 picks its motion from
 * variant and mode when created and does the rest in Draw: it steps the frame, draws the figure
 * and its reflections, then hangs the hand models on the nodes of that pose. What a hand holds,
 * and from which frame, comes from CsPlayer_HandModels; how it sits there comes from
 * CsPlayer_GripMatrix. CCPLAYER00 adds a light choice and drawing rules to the character article.
 */
#include "game/stage/articles/scenery/CsPlayerFigure.h"

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

namespace {

bool Paused() { return g_CPauseMgr.GetLevel() > 0; }

// The mode in which the motion plays from its own first frame and the gun joins later.
constexpr int kOpeningMode = 1;
// Motions of bank 113 by variant: the opening mode's, the other's.
struct FigureMotions {
    int variant, opening, other;
};
constexpr FigureMotions kMotions[] = {{18, 17, 18}, {19, 15, 16}};

struct Grip {
    float x, y, z;
    int rx, ry, rz;
};
constexpr Grip kGrips[] = {
    {0.9329f, -0.2295f, 0.1811f, 16494, -1235, -29192},
    {0.9318f, 0.0f, 0.1141f, 16384, -32768, 0},
    {0.9224f, 0.0f, 0.1198f, 16384, -32768, 0},
};

// The guns of bank 221, the item of bank 213, and the nodes that carry them.
constexpr int kGunBank = 221, kItemBank = 213;
constexpr int kGunNode = 40, kItemNode = 33;
constexpr float kAlways = -1.0f;

} // namespace

void CsPlayer_GripMatrix(KfMatrixNNGL* out, int grip)
{
    KfUnitMatrix(out);
    // Grip 0 or one out of range leaves the unit matrix, so the model sits straight on its node.
    // Grips count from 1: grip 3 reads kGrips[2].
    if (grip < 1 || grip > 3)
        return;
    const Grip& g = kGrips[grip - 1];
    KfVectorNNGL at;
    at.Set(g.x, g.y, g.z);
    at.w = 1.0f;
    KfTranslateMatrix(out, out, &at);
    KfRotateMatrixXYZ(out, out, g.rx, g.ry, g.rz);
}

int CsPlayer_HandModels(int variant, int mode, CsHandModel out[2])
{
    const bool opening = mode == kOpeningMode;
    switch (variant) {
    case 18:
    case 20:
        out[0] = opening ? CsHandModel{kGunBank, 1, kGunNode, 1, 1505.0f} : CsHandModel{kGunBank, 3, kGunNode, 2, kAlways};
        return 1;
    case 19:
        out[0] = CsHandModel{kGunBank, 3, kGunNode, 3, opening ? 800.0f : kAlways};
        out[1] = CsHandModel{kItemBank, 1, kItemNode, 0, kAlways};
        return 2;
    // Nothing is written to out here, so a caller may read only as many entries as the count says.
    default: return 0;
    }
}

// ---- CPLAYER00 ----

CPLAYER00::CPLAYER00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleMotion(parent, record, slot), m_Mode(0)
{
    for (const FigureMotions& f : kMotions)
        if (f.variant == m_Variant) {
            // A variant without a row, such as 20, gets no motion here. The late start is a frame
            // of its own, not an offset from the motion's first frame, and is set after SetMotion
            // so that it stands.
            const bool opening = record->param == kOpeningMode;
            SetMotion(CSPLAYER_MOTION_BANK, opening ? f.opening : f.other);
            if (!opening)
                m_Frame = CSPLAYER_LATE_START;
        }
    m_Mode = record->param;
}

void CPLAYER00::Draw()
{
    if (!Paused() && m_pMotion) {
        m_Frame = Article_StepFrame(m_Frame, FrameRateMgr_GetDiffByVcntf(), m_pMotion->GetStartMotionFrame(),
                                    m_pMotion->GetMaxMotionFrame(), false);
        if (m_pObj)
            m_pObj->SetFrameMotion(m_Frame);
    }
    CArticleBase::Draw();
    ReflectMgr_ForEachActive(CSPLAYER_REFLECT_BIT, [&](int env) { DrawCore(ARTICLE_LIGHT_SCENE, env); });
    // Hand models wait for frames counted from the motion's start, so without a motion none is
    // drawn.
    if (!m_pMotion || !m_pObj)
        return;
    CsHandModel hands[2];
    const int n = CsPlayer_HandModels(m_Variant, m_Mode, hands);
    const float start = m_pMotion->GetStartMotionFrame();
    for (int i = 0; i < n; ++i) {
        const CsHandModel& h = hands[i];
        // With a motion starting at frame 10, variant 18 in the opening mode shows its gun from
        // frame 1515 on (10 + 1505). A negative value skips the test.
        if (h.from >= 0.0f && m_Frame < start + h.from)
            continue;
        // A hand model the bank lacks is left out.
        HyObject3D* held = DataMgr_GetObject3D(h.bank, h.object);
        HyEnv* e = held ? EnvMgr_SetEnv(SceneEnv()) : nullptr;
        if (!e)
            continue;
        KfMatrixNNGL place, node, grip, at, m;
        CalcMatrix(&place);
        m_pObj->GetNodeMatrix(&node, h.node);
        CsPlayer_GripMatrix(&grip, h.grip);
        // Place, node, grip, in this order: the grip is measured in the node's space, and the node
        // in the figure's.
        nnMultiplyMatrix(&at, &place, &node);
        nnMultiplyMatrix(&m, &at, &grip);
        e->SetCurrentMatrix(&m);
        LightMgr_SetLightScene(ARTICLE_LIGHT_SCENE);
        held->Draw();
    }
}

// ---- CCPLAYER00 ----

CCPLAYER00::CCPLAYER00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleCharacter(parent, record, slot), m_Variant(record->variant)
{
    // Other variants keep the light scene the base constructor left.
    if (m_Variant >= 1 && m_Variant <= 4)
        m_LightScene = ARTICLE_LIGHT_SCENE;
}

void CCPLAYER00::Draw()
{
    ReflectMgr_ForEachActive(CSPLAYER_REFLECT_BIT, [&](int env) { CArticleCharacter::Draw(env); });
    // Figures of variants 5 and 6 appear in reflections only.
    if (m_Variant != 5 && m_Variant != 6)
        CArticleCharacter::Draw(ARTICLE_ENV_SCENE);
}

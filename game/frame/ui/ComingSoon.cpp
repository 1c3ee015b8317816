/*
 * Plays a one-shot sprite animation as a task, reports its end to the game manager and kills
 * itself. Pre polls until the bank is loaded, then builds the scene and crops and sets m_Ready,
 * which holds Main and Draw back until then. Main steps the animation and sets m_Done at the end,
 * so the message goes out once and nothing more is drawn.
 */
#include "game/frame/ui/ComingSoon.h"

#include "cellsprite/CellSpriteScene.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/shared/UiHost.h"
#include "kf_varn/KfMath.h"

namespace {

constexpr int kSceneItem = 1;
constexpr int kCropsItem = 10;
constexpr int kTextureItem = 13;
constexpr int kPriority = 5000;
// The game manager's message for "the coming-soon screen has played".
constexpr int kDoneMessage = 10;

} // namespace

CComingSoon::CComingSoon(MlTask* parent)
    : MlTask(parent), m_pScene(nullptr), m_pCrops(nullptr), m_Ready(0), m_Done(0)
{
}

CComingSoon::~CComingSoon()
{
    // The player is a member: unbind it before its scene and crops go.
    m_Player.SetCsScene(nullptr);
    m_Player.SetCsTextures(nullptr);
    delete m_pScene;
    delete m_pCrops;
    // The bank is released last, after the scene and crops built from its items are gone.
    if (g_pJobMgr)
        g_pJobMgr->ReqFreeDataBank(COMINGSOON_BANK, 0);
}

void CComingSoon::Pre()
{
    CUiHost* host = UiHost();
    if (m_Ready || !host->IsLoadDataBank(COMINGSOON_BANK))
        return;
    size_t length = 0;
    const void* scene = host->GetItemBytes(COMINGSOON_BANK, kSceneItem, DATAKIND_CS_SCENE, &length);
    m_pScene = scene ? new CellSprite::CScene(scene, length) : new CellSprite::CScene();
    const void* crops = host->GetItemBytes(COMINGSOON_BANK, kCropsItem, DATAKIND_CS_CROPS, &length);
    m_pCrops = crops ? new CCsTextureCrops(crops, length) : new CCsTextureCrops(nullptr, 0);
    m_pCrops->m_texture = host->GetTexture(COMINGSOON_BANK, kTextureItem);
    m_Player.Initialize(m_pCrops, m_pScene, 0, 1.0f, kPriority);
    unsigned width, height;
    // A SpriteResolution answer of 2 picks animation bank 0, any other answer bank 1; the width
    // and height are not used.
    m_Player.SetAnimBankNo(host->SpriteResolution(&width, &height) == 2 ? 0 : 1);
    m_Player.SetFrame(0);
    m_Ready = 1;
}

void CComingSoon::Main()
{
    if (!m_Ready || m_Done)
        return;
    // The test comes before the step, so the frame that reaches the end is still posed by
    // CalcScene, and the next Main ends the screen.
    if (m_Player.GetFrame() >= float(m_Player.GetEndFrame())) {
        m_Done = 1;
        UiHost()->GmMgrMessage(kDoneMessage);
        Kill();
        return;
    }
    m_Player.NextFrameSkip(1.0f);
    m_Player.CalcScene(false);
}

void CComingSoon::Draw()
{
    if (!m_Ready || m_Done)
        return;
    CUiHost* host = UiHost();
    if (!host->IsEnableRender(COMINGSOON_ENV))
        return;
    host->SetCurrentEnv(COMINGSOON_ENV);
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    m_Player.Draw(&unit);
}

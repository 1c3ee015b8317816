/*
 * Plays one sprite animation and then asks for the next mode. The constructor queues the bank, a
 * subclass's Pre names the scene item and calls BuildWhenLoaded until the sprite exists or the
 * load has failed, Draw advances the animation, and Main watches for its end. A failed bank takes
 * the same way out as a finished animation, so the mode sequence goes on without a picture.
 */
#include "game/screen/SpriteScreen.h"

#include "game/frame/shared/CreditMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/screen/BootSprite.h"
#include "game/screen/ScreenCommon.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfTypes.h"
#include "platform/PlSystem.h"

namespace {

constexpr int kLogoScene = 0;
constexpr int kRatingScene = 2;
constexpr int kCropsItem = 10;

} // namespace

void BootScreen_SetCreditDisplay(int on)
{
    if (pCreditMgr)
        pCreditMgr->m_PanelOn = on;
}

CSpriteScreen::CSpriteScreen(MlTask* parent)
    : MlTask(parent), m_pScene(nullptr), m_pCrops(nullptr), m_pTexture(nullptr), m_BankFailed(0)
{
    SoundMgr_ClearOnGame();
    if (g_pJobMgr)
        g_pJobMgr->ReqEntryDataBank(BOOTSCREEN_BANK, 0, unsigned(DataMgr_GetDataBankBind(BOOTSCREEN_BANK)));
    const KfColorNNGL black = {0.0f, 0.0f, 0.0f, 1.0f};
    HySystemSetBackColor(&black);
    // Every screen of this kind counts as the logo: a rating shown first skips it later.
    PlCreateMarkerFile(MODECTRL_LOGO_MARKER);
}

CSpriteScreen::~CSpriteScreen()
{
    BootScreen_SetCreditDisplay(1);
    // The sprite, scene and crops go before the request that frees the bank they were made from.
    BootSprite_Release(&m_Player, &m_pScene, &m_pCrops);
    if (g_pJobMgr)
        g_pJobMgr->ReqFreeDataBank(BOOTSCREEN_BANK, 0);
}

// Runs on every Pre and does its work once. After a failure it returns at the top, so
// Screen_WaitBanks is not asked again and its error line is not repeated.
void CSpriteScreen::BuildWhenLoaded(int sceneItem)
{
    if (IsReady() || m_BankFailed)
        return;
    const int banks = Screen_WaitBanks(sceneItem == kLogoScene ? "logo" : "rating", {BOOTSCREEN_BANK});
    m_BankFailed = banks == SCREEN_BANKS_FAILED;
    if (banks != SCREEN_BANKS_IN)
        return;
    BootSprite_Build(&m_Player, &m_pScene, &m_pCrops, &m_pTexture, sceneItem, kCropsItem,
                     BootScreen_TextureByLanguage(), BootScreen_AnimBankByRatio());
    // The credit display changes when the picture is ready, not at construction; the destructor
    // sets it back even if this point was never reached.
    BootScreen_SetCreditDisplay(0);
    m_flags |= BOOTSCREEN_READY;
}

void CSpriteScreen::Main()
{
    if (!(IsReady() || m_BankFailed) || g_CPauseMgr.GetLevel() != 0)
        return;
    // Once over, the next mode is asked for every frame until the change kills us.
    if (m_BankFailed || m_Player.GetFrame() >= float(m_Player.GetEndFrame()))
        ModeCtrl_SetNextMode(ModeCtrl_WalkNextMode(GetMainMode()));
}

void CSpriteScreen::Draw()
{
    if (!IsReady())
        return;
    // The animation moves on in the draw pass, so it runs exactly as often as it shows;
    // paused, it is shown standing.
    if (g_CPauseMgr.GetLevel() == 0) {
        m_Player.NextFrameSkip(1.0f);
        m_Player.CalcScene(false);
    }
    BootSprite_Draw(&m_Player);
}

CLogoScreen::CLogoScreen(MlTask* parent) : CSpriteScreen(parent) {}
CLogoScreen::~CLogoScreen() = default;
void CLogoScreen::Pre() { BuildWhenLoaded(kLogoScene); }

CRatingScreen::CRatingScreen(MlTask* parent) : CSpriteScreen(parent) {}
CRatingScreen::~CRatingScreen() { BootScreen_SetCreditDisplay(1); }
void CRatingScreen::Pre() { BuildWhenLoaded(kRatingScene); }

MlTask* NewLOGO() { return BootScreen_MakeModeTask<CLogoScreen>(); }
// Both rating modes use the same class; they differ in the current mode, from which Main works out
// the next one.
MlTask* NewRATING_AD() { return BootScreen_MakeModeTask<CRatingScreen>(); }
MlTask* NewRATING_GO() { return BootScreen_MakeModeTask<CRatingScreen>(); }

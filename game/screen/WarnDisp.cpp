/*
 * Shows a single boot-bank animation, for the warning or for an I/O error. The constructor queues
 * the bank, Pre polls until it is in and builds the sprite, and Main and Draw run it from then on.
 * CJvsErr shares all of this but picks its own scene and animation bank through the virtual
 * getters, and replaces Main with one that has no way out.
 */
#include "game/screen/WarnDisp.h"

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/screen/BootSprite.h"
#include "game/screen/ScreenCommon.h"
#include "platform/PlSystem.h"

#include <new>

int g_JvsErrNo = 0;

namespace {

constexpr int kWarnScene = 9;
constexpr int kJvsErrScene = 4;
constexpr int kCropsItem = 12;
constexpr int kTextureItem = 16;

} // namespace

CWarnDisp::CWarnDisp(MlTask* parent) : CWarnDisp(parent, true) {}

CWarnDisp::CWarnDisp(MlTask* parent, bool marker)
    : MlTask(parent), m_Timer(0.0f), m_pScene(nullptr), m_pCrops(nullptr), m_pTexture(nullptr),
      m_BankFailed(0)
{
    if (g_pJobMgr)
        g_pJobMgr->ReqEntryDataBank(BOOTSCREEN_BANK, 0, unsigned(DataMgr_GetDataBankBind(BOOTSCREEN_BANK)));
    SoundMgr_ClearOnGame();
    // Written when the warning starts, not when it ends: a restart mid-way skips it.
    if (marker)
        PlCreateMarkerFile(MODECTRL_WARNING_MARKER);
}

CWarnDisp::~CWarnDisp() { BootSprite_Release(&m_Player, &m_pScene, &m_pCrops); }

// These getters are called from Pre, not from the constructor, where a virtual call would not yet
// reach CJvsErr's versions.
int CWarnDisp::SceneItem() const { return kWarnScene; }
int CWarnDisp::CropsItem() const { return kCropsItem; }
int CWarnDisp::TextureItem() const { return kTextureItem; }
int CWarnDisp::AnimBank() const { return BootScreen_AnimBankByRatio(); }

void CWarnDisp::Pre()
{
    if (IsReady() || m_BankFailed)
        return;
    // A failure is remembered and ends the polling; a bank still on its way is asked about again
    // on the next call.
    const int banks = Screen_WaitBanks("warning", {BOOTSCREEN_BANK});
    m_BankFailed = banks == SCREEN_BANKS_FAILED;
    if (banks != SCREEN_BANKS_IN)
        return;
    BootSprite_Build(&m_Player, &m_pScene, &m_pCrops, &m_pTexture, SceneItem(), CropsItem(), TextureItem(),
                     AnimBank());
    m_flags |= BOOTSCREEN_READY;
}

void CWarnDisp::Main()
{
    if (g_CPauseMgr.GetLevel() != 0)
        return;
    // Must come before the ready test, because a failed bank never sets the ready bit.
    if (m_BankFailed)
        ModeCtrl_SetNextMode(ModeCtrl_WalkNextMode(GetMainMode()));
    if (!IsReady())
        return;
    m_Player.NextFrameSkip(1.0f);
    m_Player.CalcScene(false);
    // Once over, the next mode is asked for every frame until the change kills us.
    if (m_Timer > WARNDISP_LENGTH)
        ModeCtrl_SetNextMode(ModeCtrl_WalkNextMode(GetMainMode()));
    // Added after the test: with steps of 1, the 602nd ready frame is the first to ask for the
    // next mode.
    m_Timer += FrameRateMgr_GetDiffByVcntf();
}

void CWarnDisp::Draw()
{
    if (IsReady())
        BootSprite_Draw(&m_Player);
}

CJvsErr::CJvsErr(MlTask* parent) : CWarnDisp(parent, false) {}

int CJvsErr::SceneItem() const { return kJvsErrScene; }
// Read once, when Pre builds the sprite; a later change of g_JvsErrNo does not alter the picture.
int CJvsErr::AnimBank() const { return AnimBankOf(g_JvsErrNo, ConfigMgr_GetScreenRatio()); }

// Error 1 gives bank 1 on class 2 and 5 on other classes; error 7 or -1 gives 3 or 7.
int CJvsErr::AnimBankOf(int errorNo, int ratioClass)
{
    const int a = errorNo >= 0 && errorNo <= 2 ? errorNo : 3;
    return ratioClass == 2 ? a : a + 4;
}

void CJvsErr::Main()
{
    if (!IsReady() || g_CPauseMgr.GetLevel() != 0)
        return;
    m_Player.NextFrameSkip(1.0f);
    m_Player.CalcScene(false);
    m_Timer += FrameRateMgr_GetDiffByVcntf();
}

MlTask* NewWARNING() { return BootScreen_MakeModeTask<CWarnDisp>(); }
MlTask* NewJVS_ERR() { return BootScreen_MakeModeTask<CJvsErr>(); }

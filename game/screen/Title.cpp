/*
 * Shows the title as two sprites, an effect and a voice for a fixed time. The constructor creates
 * the fog, effect, light and camera managers with itself as parent and queues two banks, one for
 * the sprites and one for the effect. Pre waits for the job flag and builds everything in a single
 * call, after which Main counts the time and Draw moves the sprites on. When the time is up, Main
 * asks for the next mode and switches the task off.
 */
#include "game/screen/Title.h"

#include "cellsprite/CellSpriteScene.h"
#include "game/effect/AcrPlayMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/render/FogMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/screen/BootSprite.h"
#include "game/screen/ScreenCommon.h"
#include "graphics/HyNnStandardShader.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfTypes.h"

#include <initializer_list>

namespace {

constexpr int kSceneA = 8;
constexpr int kSceneB = 7;
constexpr int kCropsItem = 10;
constexpr int kTextureItem = 13;
constexpr int kEffectData = 0;
constexpr int kEffectResources = 1;
constexpr int kEffectEnv = 5;
constexpr int kVoiceChannel = 1;

void BlackBack()
{
    const KfColorNNGL black = {0.0f, 0.0f, 0.0f, 1.0f};
    HySystemSetBackColor(&black);
}

} // namespace

CTitle::CTitle(MlTask* parent)
    : MlTask(parent), m_Timer(0.0f), m_pCrops(nullptr), m_pTexture(nullptr), m_pSceneA(nullptr), m_pSceneB(nullptr)
{
    SoundMgr_ClearOnGame();
    new_FogMgr(this);
    new_AcrPlayMgr(this);
    new_LightMgr(this);
    FogMgr_FogOff();
    new_CamCtrlMgr(this);
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamCtrlMode(0, 0, 10.0f);
    if (g_pJobMgr) {
        // Cleared before the loads are queued; a flag still up from an earlier load would let Pre
        // build from banks that are not in yet.
        g_pJobMgr->SetFlag(0, 0);
        g_pJobMgr->ReqEntryDataBank(BOOTSCREEN_BANK, 0, unsigned(DataMgr_GetDataBankBind(BOOTSCREEN_BANK)));
        g_pJobMgr->ReqEntryDataBank(TITLE_BANK, 0, unsigned(DataMgr_GetDataBankBind(TITLE_BANK)));
        // Flag 0 rises once both banks are in.
        g_pJobMgr->ReqSetFlag();
    }
    if (pLightMgr) {
        pLightMgr->SetLightExtraType(1, 0, 2, 1.0f, 1.0f, 1.0f, 60.0f);
        pLightMgr->SetLightExtraType(2, 0, 7, 1.0f, 1.0f, 1.0f, 60.0f);
        pLightMgr->SetLightExtraType(4, 0, 1, 1.0f, 1.0f, 1.0f, 60.0f);
        pLightMgr->SetLightExtraType(3, 0, 1, 1.0f, 1.0f, 1.0f, 60.0f);
    }
    BlackBack();
    LightMgr_SetLightUniform1(0.0f, 0.0f, 0.0f, 0.0f);
    LightMgr_SetLightUniform2(1.0f, 1.0f, 1.0f, 4.0f, 0.0f);
}

CTitle::~CTitle()
{
    // The effect plays from the title bank, so it is ended here, ahead of the request that frees
    // that bank.
    AcrPlyMgr_KillAcrPlayAll();
    FogMgr_FogOff();
    BlackBack();
    // Both sprites are unbound first, since they still point at the scenes and crops deleted
    // below.
    BootSprite_Unbind(&m_PlayerA);
    BootSprite_Unbind(&m_PlayerB);
    delete m_pSceneA;
    delete m_pSceneB;
    delete m_pCrops;
    m_pSceneA = m_pSceneB = nullptr;
    m_pCrops = nullptr;
    if (g_pJobMgr) {
        g_pJobMgr->ReqFreeDataBank(TITLE_BANK, 0);
        g_pJobMgr->ReqFreeDataBank(BOOTSCREEN_BANK, 0);
    }
}

void CTitle::Pre()
{
    // The ready bit makes the build happen once. Without a job manager the title never becomes
    // ready, and Main never starts counting.
    if (IsReady() || !g_pJobMgr || !g_pJobMgr->GetFlag())
        return;
    m_pCrops = BootSprite_MakeCrops(BOOTSCREEN_BANK, kCropsItem, kTextureItem, &m_pTexture);
    m_pSceneA = BootSprite_MakeScene(BOOTSCREEN_BANK, kSceneA);
    m_PlayerA.Initialize(m_pCrops, m_pSceneA, 0, 1.0f, BOOTSCREEN_PRIORITY);
    m_pSceneB = BootSprite_MakeScene(BOOTSCREEN_BANK, kSceneB);
    m_PlayerB.Initialize(m_pCrops, m_pSceneB, 0, 1.0f, BOOTSCREEN_PRIORITY);
    // Both sprites use the same animation bank number, 0 on wide screens and 3 on the others, each
    // within its own scene.
    const int bank = Screen_Bank(0, 3);
    m_PlayerA.SetAnimBankNo(bank);
    m_PlayerB.SetAnimBankNo(bank);

    // The braces zero the whole structure, so fields not set below hold 0.
    SAcrPlayCreateParam play{};
    play.id = 0;
    play.mode = 0;
    play.bank = TITLE_BANK;
    play.abdaItem = kEffectData;
    play.abrsItem = kEffectResources;
    play.env = kEffectEnv;
    play.loop = 0;
    AcrPlyMgr_CreateAcrPlay(&play);
    HyNNBuildStandardShader();
    // The voice is started in the same call that sets the ready bit. Main counts time from that
    // bit on, so loading time does not shorten the title.
    SoundMgr_StreamStart(kVoiceChannel, TITLE_VOICE);
    m_flags |= BOOTSCREEN_READY;
}

void CTitle::Main()
{
    if (!IsReady() || g_CPauseMgr.GetLevel() != 0)
        return;
    m_Timer += FrameRateMgr_GetDiffByVcntf();
    if (m_Timer <= TITLE_LENGTH)
        return;
    ModeCtrl_SetNextMode(ModeCtrl_WalkNextMode(GetMainMode()));
    BlackBack();
    // Nothing of the title runs or draws again until the mode change takes it away.
    m_flags |= ML_TASK_FLAG_ALL_OFF;
}

void CTitle::Draw()
{
    if (!IsReady())
        return;
    // Paused, the sprites are shown standing.
    const bool paused = g_CPauseMgr.GetLevel() != 0;
    // Each sprite is advanced and evaluated just before it is drawn, B ahead of A, so the
    // animation moves in step with the draw pass.
    for (CCsPlayer* player : {&m_PlayerB, &m_PlayerA}) {
        if (!paused) {
            player->NextFrameSkip(1.0f);
            player->CalcScene(false);
        }
        BootSprite_Draw(player);
    }
}

MlTask* NewTITLE() { return BootScreen_MakeModeTask<CTitle>(); }

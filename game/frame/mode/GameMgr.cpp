/*
 * Steps a game through its phases: set-up, stage play, continue countdown, stage results, ending,
 * ranking and game over. Main calls Dispatch, which walks through entry phases until it reaches
 * one that waits; NotifyMessage moves the game on from there, checking for most changes that the
 * current phase fits. The same object keeps the difficulty, which rises with play time and falls
 * when a player is hurt or continues, and it owns the countdown sprite's scene. The other managers
 * are created during the first step, not in the constructor.
 */
#include "game/frame/mode/GameMgr.h"

#include "game/bosses/base/BossMgr.h"
#include "game/effect/AcrPlayMgr.h"
#include "game/effect/PEffectMgr.h"
#include "game/enemy/EnemyEffect.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/movie/SofdecMgr.h"
#include "game/frame/render/BlurMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/FogMgr.h"
#include "game/frame/render/GlareMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/CreditMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/background/BgMgr.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "game/frame/ui/TelopMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/player/SubWeapon.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/screen/EndingScreen.h"
#include "game/screen/GameOver.h"
#include "game/screen/PlRankingScreen.h"
#include "game/screen/ResultScreen.h"
#include "game/stage/events/CheckPointMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"

#include <algorithm>
#include <cmath>
#include <new>

CGameMgr* pGameMgr = nullptr;

// How far the difficulty falls when a player is hurt in a boss stage, by stage index: at index 1
// it falls by 2 for a lone player and by 1 with two.
const int BossDamageDiffTable1p[GMMGR_STAGE_COUNT] = {3, 2, 3, 2, 3, 3, 3};
const int BossDamageDiffTable2p[GMMGR_STAGE_COUNT] = {1, 1, 1, 1, 1, 1, 1};
// How far the difficulty rises on GMMGR_MSG_BOSS_CANCELLED, by stage index.
const int BossCancelDiffTable1p[GMMGR_STAGE_COUNT] = {1, 1, 1, 1, 1, 1, 1};
const int BossCancelDiffTable2p[GMMGR_STAGE_COUNT] = {1, 1, 1, 1, 1, 1, 1};

namespace {

constexpr int kGameEnv = 5;
// The last stage's index; a stage above this one is the ending.
constexpr int kLastStage = 5;
// Pause levels: the continue countdown's, and the first one the game manager itself stops at.
constexpr uint16_t kPauseContinue = 2;
constexpr uint16_t kPauseStopsManager = 3;
// The player manager's message that a player continued: (both players, 13).
constexpr int kPlayerMsgContinue = 13;

// Countdown sprite animations: countdown, game over, closing; the 5:3 layout (ratio
// class 2) has its own set at the start of the scene.
int CountAnim(int which) { return ConfigMgr_GetScreenRatio() == 2 ? which : which + 3; }
// Offsets within one layout's set of three: game over is animation 1 at ratio class 2 and
// animation 4 otherwise.
enum { kAnimCountdown, kAnimGameOver, kAnimClosing };

bool TwoPlayers() { return PlMgr_GetNowPlayer(0) == 2; }

// Clamped so that a stage number out of range cannot index past the difficulty tables.
int StageIndex(int stage) { return std::clamp(stage, 0, GMMGR_STAGE_COUNT - 1); }

// Overwrites the level in the slot m_Top selects instead of adding a new one; the mask keeps the
// index within 0..3.
void SetPauseLevel(uint16_t level) { g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = level; }

void ClearBackColor()
{
    const KfColorNNGL clear = {0.0f, 0.0f, 0.0f, 0.0f};
    HySystemSetBackColor(&clear);
}

// Environment 5 current for the framework and the spangle layer; the environment
// manager keeps its own current index.
HyEnv* MakeGameEnvCurrent()
{
    // Read before EnvMgr_SetEnv, so that the index put back below is the one from before the
    // switch.
    const int index = EnvMgr_GetCurrEnv();
    HyEnv* env = EnvMgr_SetEnv(kGameEnv);
    if (g_EnvMgr)
        g_EnvMgr->m_Current = index;
    return env;
}

// A small black quad off the visible area of the game scene, so that the scene has
// something queued (an empty environment 5 is not magnified onto the screen) while
// the full-screen game-over and ending pictures run.
void QueueOffScreenQuad()
{
    if (!MakeGameEnvCurrent())
        return;
    KfPolygonVertex v[4];
    // Bit 0 of i picks x and bit 1 picks y, so the corners run (-10,-10), (-5,-10), (-10,-5),
    // (-5,-5).
    for (int i = 0; i < 4; ++i)
        v[i] = {(i & 1) ? -5.0f : -10.0f, (i & 2) ? -5.0f : -10.0f, -3.0f, 0xFF000000u};
    if (HyPrimitiveBegin()) {
        HyPrimitiveSetType(KF_PRIMITIVE_POLYGON_2D, 1);
        HyPrimitiveSetPolygonVertex(v, 4, 4);
        HyPrimitiveEnd();
    }
}

void FreeModeBanks()
{
    if (!g_pJobMgr)
        return;
    // Waiting loads of load class 3 are dropped and its banks freed. The flush blocks until the
    // whole queue has run, so the banks are gone before the caller goes on.
    g_pJobMgr->ReqFreeAllDataBank(3);
    g_pJobMgr->Flush();
}

void SetCreditPanel(int on)
{
    if (pCreditMgr)
        pCreditMgr->m_PanelOn = on;
}

} // namespace

CGameMgr::CGameMgr(MlTask* parent)
    : MlTask(parent), m_Phase(GMMGR_PHASE_INIT), m_Stage(0), m_Scene(0), m_LastBoss(0),
      m_Difficulty(GMMGR_DIFFICULTY_START), m_DifficultyTimer(0.0f), m_SavedDifficulty(GMMGR_DIFFICULTY_START),
      m_ContinueCount(0.0f), m_pCountScene(nullptr), m_CountShown(0)
{
    // Published at once, so the GmMgr_ calls already answer from this game while GM_INIT_func
    // creates the managers.
    pGameMgr = this;
    g_CPauseMgr.Init();
}

CGameMgr::~CGameMgr()
{
    // The player binds to the scene; it goes first.
    m_CountPlayer.SetCsScene(nullptr);
    delete m_pCountScene;
    m_pCountScene = nullptr;
    InitTips();
    // A newer game may have taken the pointer already; it must not be cleared then.
    if (pGameMgr == this)
        pGameMgr = nullptr;
}

MlTask* NewGAME()
{
    if (!ModeCtrl)
        return nullptr;
    CGameMgr* game = new (std::nothrow) CGameMgr(ModeCtrl);
    // Stored even when the allocation failed, so m_pModeTask is then null, as is the result.
    ModeCtrl->m_pModeTask = game;
    return game;
}

// ---- Per-frame step ----

void CGameMgr::Main()
{
    // The countdown's own level 2 is below this limit, so the continue count keeps running while
    // it is set.
    if (g_CPauseMgr.GetLevel() >= kPauseStopsManager)
        return;
    Dispatch();
    AnimateCountdown();
}

void CGameMgr::Dispatch()
{
    // Entry phases move on to a following phase, which runs in the same frame; the
    // walk ends at a phase that waits, so it is bounded by the number of entries.
    for (;;) {
        // The first frame goes from INIT through STAGE_INIT to PLAY in one call. An entry function
        // behind a "continue" must change m_Phase, or this loop would not end.
        switch (m_Phase) {
        case GMMGR_PHASE_INIT:
            GM_INIT_func();
            continue;
        case GMMGR_PHASE_STAGE_INIT:
            GM_STAGEINIT_func();
            continue;
        case GMMGR_PHASE_GAMEOVER_INIT:
            GM_GMOVRINIT_func();
            continue;
        case GMMGR_PHASE_STAGE_CLEAR_INIT:
            GM_STGCLRINIT_func();
            continue;
        case GMMGR_PHASE_ENDING_INIT:
            GM_ENDINIT_func();
            continue;
        case GMMGR_PHASE_PLRANK_INIT:
            GM_PLRANKINIT_func();
            continue;
        case GMMGR_PHASE_CONTINUE_INIT:
            // Returns instead of going on, so the count starts to fall on the next frame and the
            // full time is shown first.
            GM_CONTINIT_func();
            return;
        case GMMGR_PHASE_PLAY:
            RiseDifficulty();
            return;
        case GMMGR_PHASE_CONTINUE:
            CountDown();
            return;
        default:
            return;
        }
    }
}

void CGameMgr::RiseDifficulty()
{
    // The timer stands still during hold mode and boss stages but keeps the time gathered so far.
    if (PlMgr_IsHoldMode() || BossMgr_GetBossStageState())
        return;
    m_DifficultyTimer += FrameRateMgr_GetDiffByVcntf();
    if (m_DifficultyTimer < GMMGR_DIFFICULTY_RISE_TIME)
        return;
    // Weak players get a slower rise: below 4 life alone, or below 7 with two players, the step is
    // 1 instead of 2.
    const bool weak = PlMgr_GetPlayerLife() < (TwoPlayers() ? 7 : 4);
    m_Difficulty = std::min(m_Difficulty + (weak ? 1 : 2), GMMGR_DIFFICULTY_MAX);
    m_DifficultyTimer = 0.0f;
}

void CGameMgr::CountDown()
{
    m_ContinueCount -= FrameRateMgr_GetDiffByVcntf();
    if (m_ContinueCount > 0.0f) {
        if (m_CountShown && m_pCountScene) {
            const int end = m_CountPlayer.GetEndFrame();
            // The animation follows the time left instead of running by itself, so a hurried or
            // refilled count shows at once. With three quarters of the time gone and an end frame
            // of 200, it stands at frame 150. A negative end frame counts as 0.
            m_CountPlayer.SetFrame((1.0f - m_ContinueCount / GMMGR_CONTINUE_TIME) * float(std::max(end, 0)));
            m_CountPlayer.CalcScene(false);
        }
        return;
    }
    // Game over is entered on the next frame, since Dispatch returns after this call.
    m_Phase = GMMGR_PHASE_GAMEOVER_INIT;
    BlurMgr_SetBlurParam(0.0f);
    PlayCountAnim(CountAnim(kAnimGameOver));
}

void CGameMgr::PlayCountAnim(int anim)
{
    if (!m_pCountScene)
        return;
    m_CountPlayer.SetAnimBankNo(anim);
    m_CountPlayer.SetFrame(0.0f);
    // Applies the new animation's first frame now, so that Draw does not show the pose of the old
    // one.
    m_CountPlayer.CalcScene(false);
}

// Plays game over, then closing, then hides the sprite. The countdown animation is left alone here
// because CountDown sets its frame from the time left.
void CGameMgr::AnimateCountdown()
{
    if (!m_CountShown || !m_pCountScene)
        return;
    const int anim = m_CountPlayer.GetAnimBankNo();
    const bool gameOver = anim == CountAnim(kAnimGameOver);
    if (!gameOver && anim != CountAnim(kAnimClosing))
        return;
    m_CountPlayer.NextFrameSkip(1.0f);
    m_CountPlayer.CalcScene(false);
    if (m_CountPlayer.GetFrame() < float(m_CountPlayer.GetEndFrame()))
        return;
    if (gameOver)
        PlayCountAnim(CountAnim(kAnimClosing));
    else
        m_CountShown = 0;
}

void CGameMgr::Draw()
{
    // The count runs without a scene or crops; only the picture is missing then.
    if (!m_CountShown || !m_pCountScene || !m_CountPlayer.m_crops)
        return;
    if (!g_EnvMgr || !g_EnvMgr->IsEnableRender(GMMGR_COUNT_ENV))
        return;
    EnvMgr_SetEnv(GMMGR_COUNT_ENV);
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    m_CountPlayer.Draw(&unit);
}

// ---- Messages ----

void CGameMgr::LowerDifficulty(int by) { m_Difficulty = std::max(m_Difficulty - by, 0); }

// Answers 1 for any message, including one ignored because the phase does not fit, so the result
// does not tell whether it took effect.
int CGameMgr::NotifyMessage(int message)
{
    const int s = StageIndex(m_Stage);
    switch (message) {
    case GMMGR_MSG_PLAYER_HURT:
        // Outside boss stages a hit costs 2 alone and 1 with two players.
        if (BossMgr_GetBossStageState())
            LowerDifficulty(TwoPlayers() ? BossDamageDiffTable2p[s] : BossDamageDiffTable1p[s]);
        else
            LowerDifficulty(TwoPlayers() ? 1 : 2);
        break;
    case GMMGR_MSG_SAVE_DIFFICULTY:
        // GM_STGCLRINIT_func brings this value back when a stage is cleared.
        m_SavedDifficulty = m_Difficulty;
        break;
    case GMMGR_MSG_BOSS_CANCELLED:
        m_Difficulty = std::min(m_Difficulty + (TwoPlayers() ? BossCancelDiffTable2p[s] : BossCancelDiffTable1p[s]),
                                GMMGR_DIFFICULTY_MAX);
        break;
    case GMMGR_MSG_CONTINUE_OFFER:
        // Taken only during play, so a repeated offer cannot restart a countdown that is already
        // running.
        if (m_Phase == GMMGR_PHASE_PLAY)
            m_Phase = GMMGR_PHASE_CONTINUE_INIT;
        break;
    // A count of 4.6 steps drops to 4. On an exact step nothing changes, so a second hurry without
    // time passing has no effect. Within the last step the count drops to 0 and CountDown ends it
    // on its next call.
    case GMMGR_MSG_HURRY:
        // Cut to the start of the current 1.5-second step.
        if (m_Phase == GMMGR_PHASE_CONTINUE && m_ContinueCount < GMMGR_CONTINUE_HURRY_BELOW)
            m_ContinueCount = std::floor(m_ContinueCount / GMMGR_CONTINUE_STEP) * GMMGR_CONTINUE_STEP;
        break;
    // A credit change during the countdown gives the full time again.
    case GMMGR_MSG_CREDIT_CHANGED:
        if (m_Phase == GMMGR_PHASE_CONTINUE)
            m_ContinueCount = GMMGR_CONTINUE_TIME;
        break;
    case GMMGR_MSG_CONTINUE:
        if (m_Phase == GMMGR_PHASE_CONTINUE_INIT || m_Phase == GMMGR_PHASE_CONTINUE) {
            // Undoes what GM_CONTINIT_func set, the pause level and the event wait; without this
            // the game would stay held after the continue. A continue is accepted even before that
            // entry has run.
            SetPauseLevel(0);
            EvtMgr_SetActiveWait(0);
            m_Phase = GMMGR_PHASE_PLAY;
            LowerDifficulty(3);
            m_CountShown = 0;
            PlMgr_SendMessage(2, kPlayerMsgContinue, 0, 0);
        } else {
            // A continue outside the countdown still lowers the difficulty by the same 3, but
            // leaves the phase and pause level as they are.
            LowerDifficulty(3);
        }
        break;
    case GMMGR_MSG_GAMEOVER_DONE:
        if (m_Phase == GMMGR_PHASE_GAMEOVER) {
            // Here 0 and 1 name a single player and 2 means both, so with 2 both game ends are
            // booked.
            const int players = PlMgr_GetNowPlayer(1);
            if (players == 0 || players == 2)
                ConfigMgr_SetBookPlGameEnd(0);
            if (players == 1 || players == 2)
                ConfigMgr_SetBookPlGameEnd(1);
            ConfigMgr_SetBookGmGameEnd();
            SetCreditPanel(1);
            const int next = ModeCtrl_WalkNextMode(MAINMODE_GAME);
            // A negative result from the walk leaves the next mode unset.
            if (next >= 0)
                ModeCtrl_SetNextMode(next);
        }
        break;
    case GMMGR_MSG_STAGE_CLEAR:
        // Only play can be cleared, so a second message during the results does nothing.
        if (m_Phase == GMMGR_PHASE_PLAY) {
            m_Phase = GMMGR_PHASE_STAGE_CLEAR_INIT;
            BlurMgr_SetBlurParam(1.0f);
        }
        break;
    // Comes after the result screen, or straight from GM_STGCLRINIT_func when the last stage is
    // cleared.
    case GMMGR_MSG_STAGE_DONE:
        BlurMgr_SetBlurParam(0.0f);
        SofdecMgr_Release(0);
        SofdecMgr_Release(1);
        PlMgr_ResetResultMode();
        PlMgr_StageParameterInit();
        if (m_Stage >= kLastStage) {
            m_Phase = GMMGR_PHASE_ENDING_INIT;
            SetCreditPanel(0);
            PlMgr_SetEndingMode();
        } else {
            m_Stage = std::min(m_Stage + 1, GMMGR_STAGE_COUNT - 1);
            m_Scene = 0;
            // The stage number has moved on in either case, but the stage is entered only from the
            // result phase.
            if (m_Phase == GMMGR_PHASE_RESULT)
                m_Phase = GMMGR_PHASE_STAGE_INIT;
        }
        break;
    case GMMGR_MSG_ENDING_DONE:
        PlMgr_SetEndingMode();
        if (m_Phase == GMMGR_PHASE_ENDING)
            m_Phase = GMMGR_PHASE_PLRANK_INIT;
        break;
    case GMMGR_MSG_PLRANK_DONE:
        // A finished game ends through the same game-over entry as a lost one.
        if (m_Phase == GMMGR_PHASE_PLRANK)
            m_Phase = GMMGR_PHASE_GAMEOVER_INIT;
        break;
    // Ignored before the last stage. Once raised, the flag makes CanStartPlayer answer 0 in any
    // phase.
    case GMMGR_MSG_LAST_BOSS:
        if (m_Stage >= kLastStage)
            m_LastBoss = 1;
        break;
    default:
        break;
    }
    return 1;
}

int CGameMgr::CanStartPlayer() const
{
    if (m_LastBoss)
        return 0;
    // The countdown phases count as well as play, since that is when a player may come back in.
    return m_Phase == GMMGR_PHASE_PLAY || m_Phase == GMMGR_PHASE_CONTINUE_INIT || m_Phase == GMMGR_PHASE_CONTINUE;
}

// ---- Phase entries ----

void CGameMgr::SetUpCountdown(CCsTextureCrops* crops, CellSprite::CScene* scene)
{
    // The player lets go of the old scene before it is deleted. The new scene belongs to this
    // object from here on; a null one leaves no countdown picture, which the drawing and animation
    // code checks for.
    m_CountPlayer.SetCsScene(nullptr);
    delete m_pCountScene;
    m_pCountScene = scene;
    if (scene)
        m_CountPlayer.Initialize(crops, scene, 0, 1.0f, GMMGR_COUNT_PRIORITY);
}

int CGameMgr::GM_INIT_func()
{
    SoundMgr_ClearOnGame();
    MakeGameEnvCurrent();
    m_Stage = 0;
    m_Scene = 0;
    // Has to come before PlMgr_GetSpriteCrops, as the player manager is created in here.
    GameInitMgr(this);
    if (CCsTextureCrops* crops = PlMgr_GetSpriteCrops()) {
        // Null when the bank is not loaded or the item is of another kind; the game then goes on
        // without a countdown picture.
        const CDataContainer* item = DataMgr_GetContainer(GMMGR_COUNT_BANK, GMMGR_COUNT_ITEM, DATAKIND_CS_SCENE);
        const void* bytes = item ? item->GetData() : nullptr;
        if (bytes)
            SetUpCountdown(crops, new (std::nothrow) CellSprite::CScene(bytes, item->GetDataSize()));
    }
    m_Phase = GMMGR_PHASE_STAGE_INIT;
    ConfigMgr_SetBookGmGameStart();
    return 1;
}

int CGameMgr::GM_STAGEINIT_func()
{
    // m_Stage and m_Scene must be set by now: GM_INIT_func and the end of a stage both put the
    // scene at 0 first.
    EvtMgr_SetEventTable(m_Stage, m_Scene);
    m_Phase = GMMGR_PHASE_PLAY;
    return 1;
}

int CGameMgr::GM_CONTINIT_func()
{
    m_ContinueCount = GMMGR_CONTINUE_TIME;
    EvtMgr_SetActiveWait(1);
    m_Phase = GMMGR_PHASE_CONTINUE;
    SetPauseLevel(kPauseContinue);
    // Raised even without a scene; the code that uses the sprite tests both.
    m_CountShown = 1;
    if (m_pCountScene) {
        // AnimateCountdown waits for the end frame of the later animations, so they must not wrap
        // round.
        m_CountPlayer.SetLoop(false);
        PlayCountAnim(CountAnim(kAnimCountdown));
    }
    return 0;
}

int CGameMgr::GM_GMOVRINIT_func()
{
    // Reached from a run-out countdown or from the ranking. The event table is cleared before the
    // banks are freed. m_CountShown stays as it is, so the game-over animation begun by CountDown
    // can play on to its end in this phase.
    EvtMgr_ClearEventTable();
    FreeModeBanks();
    ClearBackColor();
    QueueOffScreenQuad();
    // Lifts the level 2 that the countdown left behind.
    SetPauseLevel(0);
    New_GameOver(this);
    m_Phase = GMMGR_PHASE_GAMEOVER;
    return 1;
}

int CGameMgr::GM_STGCLRINIT_func()
{
    EvtMgr_ClearEventTable();
    if (m_Stage < kLastStage) {
        PlMgr_SetResultMode();
        // Drops rises and falls made since the last GMMGR_MSG_SAVE_DIFFICULTY, so the next stage
        // starts from the saved value, or from the start value if none was saved.
        m_Difficulty = m_SavedDifficulty;
        New_ResultScreen(this);
        m_Phase = GMMGR_PHASE_RESULT;
    } else {
        // The last stage has no result screen. This sets the phase to ENDING_INIT, which Dispatch
        // then enters in the same frame.
        NotifyMessage(GMMGR_MSG_STAGE_DONE);
    }
    return 1;
}

int CGameMgr::GM_ENDINIT_func()
{
    // Set before the screen is made, as GMMGR_MSG_ENDING_DONE moves on only from this phase.
    m_Phase = GMMGR_PHASE_ENDING;
    ClearBackColor();
    QueueOffScreenQuad();
    New_Ending(this);
    return 1;
}

int CGameMgr::GM_PLRANKINIT_func()
{
    m_Phase = GMMGR_PHASE_PLRANK;
    New_PlayerRanking(this);
    return 1;
}

// ---- Manager set-up ----

void GameInitMgr(MlTask* parent)
{
    // The managers are handed the game task as their parent. GM_INIT_func runs this once, before
    // the first event table is set.
    new_EvtMgr(parent);
    new_BossMgr(parent);
    new_CamCtrlMgr(parent);
    new_FogMgr(parent);
    new_LightMgr(parent);
    new_PlayerMgr(parent);
    new_BgMgr(parent);
    new_SubWeaponMgr(parent);
    new_EnemyMgr(parent);
    new_EnemyEffectMgr(parent);
    new_ArticleMgr(parent);
    new_TelopMgr(parent);
    new_AcrPlayMgr(parent);
    new_ReflectMgr(parent);
    new_BlurMgr(parent);
    // The glare and post effects live across modes; a game starts them reset and off.
    GlareMgr_CalcCommonParam();
    GlareMgr_Off();
    PEffectMgr_CalcCommonParam();
    PEffectMgr_Off();
    new_SubTitleMgr(parent);
    new_CheckPointMgr(parent);
    new_ShadowMgr(parent);
    new_AttackColliMgr(parent);
    new_BodyColliMgr(parent);
    new_BgColliMgr(parent);
    new_SofdecMgr(parent);
}

// ---- Free functions ----

int GmMgr_GetGameDifficulty() { return pGameMgr ? pGameMgr->m_Difficulty : GMMGR_DIFFICULTY_START; }
int GmMgr_GetSceneNo() { return pGameMgr ? pGameMgr->m_Scene : 0; }

int GmMgr_SetSceneNo(int scene)
{
    if (!pGameMgr)
        return 0;
    // Only stores the number; the event table follows it when GM_STAGEINIT_func next runs.
    pGameMgr->m_Scene = scene;
    return 1;
}

int GmMgr_GetGameMode() { return pGameMgr ? pGameMgr->m_Phase : 0; }
int GmMgr_GetStageNo() { return pGameMgr ? pGameMgr->m_Stage : 0; }
int GmMgr_GetLastBossFlag() { return pGameMgr ? pGameMgr->m_LastBoss : 0; }
int GmMgr_CanStartPlayer() { return pGameMgr ? pGameMgr->CanStartPlayer() : 0; }
int GmMgr_NotifyMessage(int message) { return pGameMgr ? pGameMgr->NotifyMessage(message) : 0; }

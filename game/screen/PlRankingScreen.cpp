/*
 * Shows the players' results after a game as a chain of timed states: panels, meters, total rank,
 * then either the end or, when someone reached the ranking, the name entry. StateMain only
 * requests a state; the next Pre makes the change, running StateExit for the old one and StateInit
 * for the new one. These two steer the players by numbered messages, and the players create or
 * close their meters and total ranks. Nearly all effects share one pending sound, which MainOut
 * plays. Nothing starts before the sprite bank is in, and a failed bank leads straight to the end.
 */
#include "game/screen/PlRankingScreen.h"

#include "audio/ArAdxPort.h"
#include "cellsprite/CellSpriteScene.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "game/screen/NameEntry.h"
#include "game/screen/ScreenCommon.h"
#include "game/screen/ScreenSprite.h"

#include <new>

// Both tables are indexed by comment player * 8 + comment grade and must stay in step: player 1
// with grade 2 gives index 10, subtitle 60 and voice 65577.
const int playerranking_subtitle_tbl[16] = {50, 51, 52, 53, 41, 42, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65};
const int playerranking_subtitle_voice[16] = {65568, 65569, 65570, 65571, 65731, 65732, 65573, 65574,
                                              65575, 65576, 65577, 65578, 65579, 65580, 65581, 65582};

namespace {

constexpr unsigned kReady = 1u << 29;
constexpr int kTitlePriority = 8000;
constexpr int kSpritePriority = 5000;
constexpr int kPanelPriority = 6000;
constexpr int kGradeCount = 8;
constexpr int kStageRanks = 7; // 0-5 and 6, not evaluated
// Frame of a mark's animation at which its sound is due.
constexpr float kMarkFrame = 16.0f;
constexpr int kFirstCountSound = 75633;

// State times, frame units in the state.
constexpr float kIntroTime = 60.0f, kPlayersTime = 170.0f, kMetersTime = 240.0f, kPauseTime = 60.0f;
// The fade starts 60 units before the state's time is up but takes 180 frames, so it goes on into
// the states that follow.
constexpr float kMusicFadeTime = 540.0f, kTotalRankTime = 600.0f, kBannerTime = 40.0f;
constexpr float kAfterEntryTime = 90.0f, kFadeOutTime = 30.0f;
constexpr unsigned kMusicFadeFrames = 180, kNameMusicFadeFrames = 10;

bool Paused() { return g_CPauseMgr.GetLevel() != 0; }
float Step() { return FrameRateMgr_GetDiffByVcntf(); }

} // namespace

// ---- Meter ----

CPlRankingMeter::CPlRankingMeter(CPlRankingScreen* screen, int player, int kind)
    : CResultMeter(screen, &screen->m_PendingSe, &RESULTMETER_RANKING, screen->m_pCrops, player, kind,
                   ResultMeter_Values(screen->m_Info[player], kind))
{
}

// ---- Total rank ----

CPlRankingTtlRank::CPlRankingTtlRank(CPlRankingScreen* screen, int player)
    : MlTask(screen), m_pScreen(screen), m_Timer(0.0f), m_Player(player), m_pCrops(screen->m_pCrops),
      m_pStageScene{}, m_pGradeScene{}, m_FirstRankSePlayed(0), m_SecondGradeSePlayed(0), m_GradeSteps(0),
      m_GradeShown(0), m_CommentDone(0)
{
    for (int s = 0; s < PLRANKING_STAGES; ++s) {
        // Without a player manager each stage shows as not evaluated.
        int r = pPlayerMgr ? pPlayerMgr->GetPlayerParam(player, PLPARAM_STAGE_RANK, s, 0) : RESULT_STAGE_UNRATED;
        // A rank the player could not have stored shows as not evaluated.
        if (r < 0 || r >= kStageRanks)
            r = RESULT_STAGE_UNRATED;
        Screen_Bind(m_StageRank[s], m_pCrops, &m_pStageScene[s], PLRANKING_BANK, PLRANKING_SCENE_STAGE_RANK + s,
                    false, kSpritePriority);
        // Each rank owns two banks in a row, an opening and the one that follows: rank 2 plays 4
        // then 5, or 19 then 20 in the second set.
        Screen_PlayThen(m_StageRank[s], Screen_Bank(2 * r, 15 + 2 * r), Screen_Bank(2 * r + 1, 16 + 2 * r));
    }
    const int grade = screen->m_Info[player].grade;
    // Kept within 0 to 7, since the grade picks the banks here and the number of counting sounds
    // in Main; anything else is shown as 0.
    m_GradeShown = grade >= 0 && grade < kGradeCount ? grade : 0;
    const int g = m_GradeShown;
    for (int k = 0; k < 3; ++k) {
        Screen_Bind(m_GradeSprite[k], m_pCrops, &m_pGradeScene[k], PLRANKING_BANK, PLRANKING_GRADE_SCENES[k], false,
                    kSpritePriority);
        Screen_PlayThen(m_GradeSprite[k], Screen_Bank(2 * g, 17 + 2 * g), Screen_Bank(2 * g + 1, 18 + 2 * g));
        // The three parts of the grade start one after another by these delays, and Main times its
        // sounds by their progress.
        m_GradeSprite[k].m_startDelay = PLRANKING_GRADE_DELAYS[k];
    }
    for (CCsPlayer& s : m_StageRank)
        s.CalcScene(false);
    for (CCsPlayer& s : m_GradeSprite)
        s.CalcScene(false);
}

CPlRankingTtlRank::~CPlRankingTtlRank()
{
    for (int s = 0; s < PLRANKING_STAGES; ++s)
        Screen_Unbind(m_StageRank[s], &m_pStageScene[s]);
    for (int k = 0; k < 3; ++k)
        Screen_Unbind(m_GradeSprite[k], &m_pGradeScene[k]);
}

// Steps 0 to 2 share the first sound, then each step goes one number up: step 3 gives 75634 and
// step 7 gives 75638.
int CPlRankingTtlRank::GradeSound(int step) { return step < 3 ? kFirstCountSound : kFirstCountSound + step - 2; }

// The closing banks lie just behind the opening pairs: 14 after seven ranks of two banks, 16 after
// eight grades of two.
void CPlRankingTtlRank::Close()
{
    for (CCsPlayer& s : m_StageRank)
        Screen_Once(s, Screen_Bank(14, 29));
    for (CCsPlayer& s : m_GradeSprite)
        Screen_Once(s, Screen_Bank(16, 33));
}

void CPlRankingTtlRank::Main()
{
    if (Paused())
        return;
    m_Timer += Step();
    for (CCsPlayer& s : m_StageRank)
        Screen_Advance(s);
    for (CCsPlayer& s : m_GradeSprite)
        Screen_Advance(s);
    // A reference to the screen's single pending sound. When several marks fall in one frame, the
    // one set last below replaces the others.
    int& pending = m_pScreen->m_PendingSe;
    if (!m_FirstRankSePlayed && m_StageRank[0].GetFrame() >= kMarkFrame) {
        m_FirstRankSePlayed = 1;
        pending = PLRANKING_SE_STAGES;
    }
    // One step a frame, one for each ten frames of the first grade sprite.
    if (m_GradeSteps < int(m_GradeSprite[0].GetFrame()) / 10 && m_GradeSteps < kGradeCount - m_GradeShown) {
        // A lower grade number counts longer, 8 minus the grade: grade 5 sounds three times, at
        // frames 10, 20 and 30, and grade 0 eight times. Because the step rises by one a frame, a
        // jump in the animation delays sounds but skips none.
        pending = GradeSound(m_GradeSteps);
        ++m_GradeSteps;
    }
    if (!m_SecondGradeSePlayed && m_GradeSprite[1].GetFrame() >= kMarkFrame) {
        m_SecondGradeSePlayed = 1;
        pending = PLRANKING_SE_MARK;
    }
    // No following bank waits any more, so the third sprite's opening is over. That is the moment
    // for the final sound and the spoken comment.
    if (!m_CommentDone && m_GradeSprite[2].m_nextAnimBank < 0) {
        m_CommentDone = 1;
        pending = PLRANKING_SE_GRADE;
        STMgr_Clear();
        // The comment is chosen once for the whole screen, so the index uses the screen's player
        // and grade and not those of this object.
        const int index = m_pScreen->m_CommentPlayer * kGradeCount + m_pScreen->m_CommentGrade;
        // Keeps an unexpected player or grade from reading outside the two tables; the sound is
        // still played.
        if (index >= 0 && index < 16)
            Screen_RequestSubtitle(playerranking_subtitle_tbl[index], playerranking_subtitle_voice[index],
                                   PLRANKING_SUBTITLE_TIME, PLRANKING_SUBTITLE_DELAY);
    }
}

void CPlRankingTtlRank::Draw()
{
    EnvMgr_SetEnv(PLRANKING_ENV);
    const float x = m_Player == 1 ? Result_Layout().player1X : 0.0f;
    for (CCsPlayer& s : m_StageRank)
        Screen_DrawMoved(s, x);
    for (CCsPlayer& s : m_GradeSprite)
        Screen_DrawMoved(s, x);
}

// ---- Player ----

CPlRankingPlayer::CPlRankingPlayer(CPlRankingScreen* screen, int player)
    : MlTask(screen), m_pScreen(screen), m_Timer(0.0f), m_Player(player), m_Finished(0), m_pCrops(screen->m_pCrops),
      m_pPanelScene(nullptr), m_pMeter{}, m_pTotalRank(nullptr)
{
    // A player who did not take part is finished and never ready: messages and drawing pass it by,
    // and IsEnd counts it as ended.
    if (!screen->m_Info[player].active) {
        m_Finished = 1;
        return;
    }
    Screen_Bind(m_Panel, m_pCrops, &m_pPanelScene, PLRANKING_BANK,
                player == 0 ? PLRANKING_SCENE_PANEL0 : PLRANKING_SCENE_PANEL1, false, kPanelPriority);
    Screen_PlayThen(m_Panel, Screen_Bank(0, 12), Screen_Bank(1, 13));
    m_Panel.CalcScene(false);
    m_flags |= kReady;
}

CPlRankingPlayer::~CPlRankingPlayer() { Screen_Unbind(m_Panel, &m_pPanelScene); }

int CPlRankingPlayer::IsRankIn() const { return m_pScreen->m_Info[m_Player].rankPos >= 0 ? 1 : 0; }

// FadeOut only starts the closing bank, so m_Finished alone is not enough; the panel must also
// have reached its last frame.
int CPlRankingPlayer::IsEnd() const
{
    if (!IsReady())
        return 1;
    if (!m_Finished)
        return 0;
    return m_Panel.GetFrame() >= float(m_Panel.GetEndFrame()) ? 1 : 0;
}

void CPlRankingPlayer::FadeOut()
{
    Screen_Once(m_Panel, Screen_Bank(11, 23));
    m_Finished = 1;
}

// On leaving state 5 message 3 closes the total rank, and message 4 or 5 may close it again within
// the same Pre, before a frame has passed.
void CPlRankingPlayer::CloseTotalRank()
{
    if (m_pTotalRank)
        m_pTotalRank->Close();
}

// Messages follow the screen's states: 0 and 1 open and close the meters around state 3, 2 and 3
// the total rank around state 5. Then 4 ends the screen without a name entry, 5 prepares the entry
// and 6 ends it.
void CPlRankingPlayer::OnMessage(int message)
{
    if (!IsReady())
        return;
    CPlRankingScreen* s = m_pScreen;
    switch (message) {
    case 0:
        // The meters are children of the screen, not of this player, which keeps the pointers to
        // fade them later.
        for (int kind = 0; kind < 3; ++kind)
            m_pMeter[kind] = new (std::nothrow) CPlRankingMeter(s, m_Player, kind);
        break;
    case 1:
        Screen_PlayThen(m_Panel, Screen_Bank(6, 18), Screen_Bank(7, 19));
        for (CPlRankingMeter* m : m_pMeter)
            if (m)
                m->FadeOut();
        break;
    case 2:
        m_pTotalRank = new (std::nothrow) CPlRankingTtlRank(s, m_Player);
        break;
    case 3:
        CloseTotalRank();
        break;
    case 4:
        CloseTotalRank();
        FadeOut();
        break;
    case 5:
        // For the name entry a ranked player's panel changes its picture and stays; the other
        // player's leaves now.
        if (IsRankIn()) {
            Screen_PlayThen(m_Panel, Screen_Bank(9, 21), Screen_Bank(10, 22));
        } else {
            CloseTotalRank();
            FadeOut();
        }
        break;
    case 6:
        // A player outside the ranking already faded at message 5, so its closing is not started a
        // second time.
        if (IsRankIn())
            FadeOut();
        break;
    default:
        break;
    }
}

void CPlRankingPlayer::Main()
{
    if (!IsReady() || Paused())
        return;
    m_Timer += Step();
    Screen_Advance(m_Panel);
}

void CPlRankingPlayer::Draw()
{
    if (!IsReady())
        return;
    EnvMgr_SetEnv(PLRANKING_ENV);
    Screen_DrawMoved(m_Panel, 0.0f);
}

// ---- Screen ----

CPlRankingScreen::CPlRankingScreen(MlTask* parent)
    : MlTask(parent), m_State(0), m_RequestedState(0), m_StateTimer(0.0f), m_TotalTimer(0.0f), m_Info{},
      m_CommentPlayer(0), m_CommentGrade(0), m_pCrops(nullptr), m_pTexture(nullptr), m_pTitleScene(nullptr),
      m_pBannerScene(nullptr), m_pPlayer{}, m_pNameEntry(nullptr), m_PendingSe(-1), m_MusicFadeStarted(0),
      m_BankFailed(0)
{
    // The last stage again (no second bonus), the whole game, the ranking entry.
    Result_SetPlayerRank();
    CalcPlayerRankingInfo(&m_Info[0], 0);
    CalcPlayerRankingInfo(&m_Info[1], 1);
    // Not in the table until the entry puts it there (without rows nobody is).
    m_Info[0].rankPos = m_Info[1].rankPos = -1;
    // Sets rankPos for those who reach the table, so the reset to -1 has to come before it.
    // IsRankIn and the name entry depend on the result.
    PlRanking_EntryRankData(m_Info);
    EvalPlayerComment();
    // Only asks for the bank; Pre waits for it before anything is bound or shown.
    if (g_pJobMgr)
        g_pJobMgr->ReqEntryDataBank(PLRANKING_BANK, 0, unsigned(DataMgr_GetDataBankBind(PLRANKING_BANK)));
}

CPlRankingScreen::~CPlRankingScreen()
{
    // The children die after us (with the task family); they keep only the crops' address.
    Screen_Unbind(m_TitleSprite, &m_pTitleScene);
    Screen_Unbind(m_BannerSprite, &m_pBannerScene);
    // The sprites above use the crops, so they are unbound before the crops are deleted.
    delete m_pCrops;
    m_pCrops = nullptr;
    if (g_pJobMgr)
        g_pJobMgr->ReqFreeDataBank(PLRANKING_BANK, 0);
}

void CPlRankingScreen::EvalPlayerComment() { PlRanking_ChooseComment(m_Info, &m_CommentPlayer, &m_CommentGrade); }

// Decides between state 7 and state 6 after the total rank: one ranked player is enough for the
// name entry.
int CPlRankingScreen::IsRankIn() const
{
    for (const CPlRankingPlayer* p : m_pPlayer)
        if (p && p->IsRankIn())
            return 1;
    return 0;
}

// A player that could not be created counts as ended, so it cannot hold the screen in state 6.
int CPlRankingScreen::IsEnd() const
{
    for (const CPlRankingPlayer* p : m_pPlayer)
        if (p && !p->IsEnd())
            return 0;
    return 1;
}

void CPlRankingScreen::Players(int message)
{
    for (CPlRankingPlayer* p : m_pPlayer)
        if (p)
            p->OnMessage(message);
}

// Runs once on entering a state. State 4 has no entry here: it is a plain pause after the meters
// have been told to leave.
void CPlRankingScreen::StateInit(int state)
{
    switch (state) {
    case 1:
        SoundMgr_StreamStart(0, PLRANKING_MUSIC);
        break;
    case 2:
        m_PendingSe = PLRANKING_SE_PANEL;
        for (int p = 0; p < 2; ++p)
            m_pPlayer[p] = new (std::nothrow) CPlRankingPlayer(this, p);
        break;
    case 3:
        Players(0);
        break;
    case 5:
        Players(2);
        break;
    case 6:
        Players(4);
        break;
    case 7:
        m_PendingSe = PLRANKING_SE_PANEL;
        Players(5);
        Screen_Once(m_BannerSprite, Screen_Bank(2, 5));
        break;
    case 8:
        SoundMgr_StreamStart(0, PLRANKING_NAME_MUSIC);
        // The fade begun in state 5 took the volume towards 0, so it is brought back to full
        // within 10 frames for the new music.
        ArAdxAutoFadeStart(0, kNameMusicFadeFrames, 1.0f, 0);
        // The entry writes its end sound into this screen's pending field, which MainOut plays.
        m_pNameEntry = new (std::nothrow) CNameEntryScreen(this, m_pCrops, m_Info, &m_PendingSe);
        break;
    case 9:
        ArAdxAutoFadeStart(0, kMusicFadeFrames, 0.0f, 1);
        break;
    case 10:
        if (m_pNameEntry)
            m_pNameEntry->FadeOut();
        Players(6);
        break;
    default:
        break;
    }
}

// What state 3 or 5 opened is closed here, before the next state's StateInit runs, so whichever
// state follows finds it already closing.
void CPlRankingScreen::StateExit(int state)
{
    if (state == 3)
        Players(1);
    else if (state == 5)
        Players(3);
}

// The last step on every way out: the music stops, the game manager is told, and the task removes
// itself.
void CPlRankingScreen::End()
{
    SoundMgr_StreamStop(0);
    GmMgr_NotifyMessage(GMMGR_MSG_PLRANK_DONE);
    Kill();
}

// Without its sprites there is nothing to show and no name to enter: the rows the
// evaluation placed still reach the backup memory, then the game goes on as after the
// screen's last state.
void CPlRankingScreen::EndWithoutBank()
{
    for (const TPLRANKPLAYERINFO& info : m_Info)
        if (info.rankPos >= 0) {
            // One request covers the table however many players are in it, so the loop stops at
            // the first.
            ConfigMgr_ReqRankDataUpdate();
            break;
        }
    End();
}

// Times are measured from the entry into the state. A request has no effect until the next Pre, so
// the rest of this frame still belongs to the old state.
void CPlRankingScreen::StateMain()
{
    const float t = m_StateTimer;
    switch (m_State) {
    case 1:
        if (t > kIntroTime)
            m_RequestedState = 2;
        break;
    case 2:
        if (t > kPlayersTime)
            m_RequestedState = 3;
        break;
    case 3:
        if (t > kMetersTime)
            m_RequestedState = 4;
        break;
    case 4:
        if (t > kPauseTime)
            m_RequestedState = 5;
        break;
    case 5:
        // The condition stays true until the state ends, so the flag keeps the fade from being
        // started again each frame.
        if (!m_MusicFadeStarted && t > kMusicFadeTime) {
            m_MusicFadeStarted = 1;
            ArAdxAutoFadeStart(0, kMusicFadeFrames, 0.0f, 1);
        }
        if (t > kTotalRankTime)
            m_RequestedState = IsRankIn() ? 7 : 6;
        break;
    case 6:
        // No fixed time here: the screen waits until the panels have played their closing banks to
        // the end.
        if (IsEnd())
            End();
        break;
    case 7:
        if (t > kBannerTime)
            m_RequestedState = 8;
        break;
    case 8:
        // If the name entry could not be created there is nothing to wait for, and the screen
        // moves on.
        if (!m_pNameEntry || m_pNameEntry->IsEnd())
            m_RequestedState = 9;
        break;
    case 9:
        if (t > kAfterEntryTime)
            m_RequestedState = 10;
        break;
    case 10:
        if (t > kFadeOutTime)
            End();
        break;
    default:
        break;
    }
}

void CPlRankingScreen::Pre()
{
    if (Paused())
        return;
    // The loading phase: it is repeated each frame until the bank is in, and the state timers do
    // not run during it.
    if (!IsReady()) {
        if (m_BankFailed)
            return;
        const int banks = Screen_WaitBanks("player ranking", {PLRANKING_BANK});
        // A failure is remembered, so the wait is not tried again and Main can end the screen.
        m_BankFailed = banks == SCREEN_BANKS_FAILED;
        if (banks != SCREEN_BANKS_IN)
            return;
        m_pCrops = BootSprite_MakeCrops(PLRANKING_BANK, PLRANKING_CROPS_ITEM, PLRANKING_TEXTURE_ITEM);
        m_pTexture = m_pCrops ? m_pCrops->m_texture : nullptr;
        Screen_Bind(m_TitleSprite, m_pCrops, &m_pTitleScene, PLRANKING_BANK, PLRANKING_SCENE_TITLE, false,
                    kTitlePriority);
        Screen_PlayThen(m_TitleSprite, Screen_Bank(0, 3), Screen_Bank(1, 4));
        Screen_Bind(m_BannerSprite, m_pCrops, &m_pBannerScene, PLRANKING_BANK, PLRANKING_SCENE_BANNER, true,
                    kSpritePriority);
        Screen_PlayThen(m_BannerSprite, Screen_Bank(0, 3), Screen_Bank(1, 4));
        m_TitleSprite.CalcScene(false);
        m_BannerSprite.CalcScene(false);
        // State 1 is entered by the same path as the others, in the next Pre, so its StateInit
        // starts the music.
        m_RequestedState = 1;
        m_flags |= kReady;
        return;
    }
    m_StateTimer += Step();
    m_TotalTimer += Step();
    if (m_RequestedState != 0) {
        // Exit comes before entry, and the timer is set to 0 in between, so the new state's times
        // count from this frame.
        StateExit(m_State);
        m_State = m_RequestedState;
        m_RequestedState = 0;
        m_StateTimer = 0.0f;
        StateInit(m_State);
    }
}

void CPlRankingScreen::Main()
{
    if (Paused())
        return;
    // Ended from Main, where its last state ends it.
    if (m_BankFailed) {
        EndWithoutBank();
        return;
    }
    if (!IsReady())
        return;
    StateMain();
}

void CPlRankingScreen::MainOut()
{
    if (!IsReady() || Paused())
        return;
    Screen_Advance(m_TitleSprite);
    Screen_Advance(m_BannerSprite);
    // At most one pending sound is played a frame, the last one stored, and -1 empties the place
    // so it is not repeated. While paused the sound stays stored and follows afterwards.
    if (m_PendingSe >= 0) {
        SoundMgr_SePlay(m_PendingSe, 1.0f);
        m_PendingSe = -1;
    }
}

void CPlRankingScreen::Draw()
{
    if (!IsReady())
        return;
    EnvMgr_SetEnv(PLRANKING_ENV);
    Screen_DrawMoved(m_TitleSprite, 0.0f);
    Screen_DrawMoved(m_BannerSprite, 0.0f);
}

// Gives a null pointer when there is no parent or no memory, so the caller must check the result.
MlTask* New_PlayerRanking(MlTask* parent) { return parent ? new (std::nothrow) CPlRankingScreen(parent) : nullptr; }

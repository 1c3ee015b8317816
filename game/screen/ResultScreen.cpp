/*
 * Runs the stage results as a screen task plus one column task per player. The screen's
 * constructor grades both players and queues the bank. Pre then polls the job flag, and once it is
 * 1 BuildWhenLoaded makes the crops, the title and stage sprites and the columns, in that order
 * because the columns copy the crops pointer and the grades. From then on Pre runs the screen's
 * timer towards preparing the next stage and ending, while each column follows a timer of its own.
 * Columns post sound numbers into the screen's m_PendingSe, which the screen's Main plays and
 * clears.
 */
#include "game/screen/ResultScreen.h"

#include "cellsprite/CellSpriteScene.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/MyApp.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/GameStageBankTable.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "game/screen/ScreenCommon.h"
#include "game/screen/ScreenSprite.h"

#include <new>

// The four tables are parallel, so an entry must keep its place in all of them. Side 1 with rank 2
// gives index 1 * 6 + 2 = 8: text 46 with voice 65736, answered by text 54 with voice 65572.
const int result_subtitle_tbl[12] = {38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
const int result_subtitle_voice[12] = {65728, 65729, 65730, 65731, 65732, 65733,
                                       65734, 65735, 65736, 65737, 65738, 65739};
const int result_subtitle_henji_tbl[12] = {58, 61, 60, 63, 64, 65, 52, 53, 54, 13, 56, 57};
const int result_subtitle_henji_voice[12] = {65575, 65578, 65577, 65580, 65581, 65582,
                                             65570, 65571, 65572, 65556, 65573, 65574};

namespace {

// The same bit that both IsReady methods in the header test; change them together.
constexpr unsigned kReady = 1u << 29;
constexpr int kTitlePriority = 8000;
constexpr int kStagePriority = 5000;
constexpr int kStageDrawPriority = 4000;
constexpr int kPanelPriority = 6000;
constexpr int kSpritePriority = 5000;
// Used as an exclusive bound: stages 0 to 4 pass the check in PrepareNextStage, which also reads
// row m_Stage + 1, so row 5 is the highest one it touches.
constexpr int kLastStageWithResult = 5;
// Frame pacing: 30 frames a second at most while the screen shows, 5 and 10 ticks
// after it.
constexpr unsigned kPacingMin = 10, kPacingMax = 20;
constexpr unsigned kAfterPacingMin = 5, kAfterPacingMax = 10;
// Load classes of the banks a stage loads on request.
constexpr int kRequestClassLow = 2, kRequestClassHigh = 3;

bool Paused() { return g_CPauseMgr.GetLevel() != 0; }

float Step() { return FrameRateMgr_GetDiffByVcntf(); }

bool InRow(const GameStageBankRow& row, int bank)
{
    for (int i = 0; i < row.count; ++i)
        if (row.entries[i].bank == bank)
            return true;
    return false;
}

} // namespace

// ---- Player ----

CResultPlayer::CResultPlayer(CResultScreen* screen, int player)
    : MlTask(screen), m_pScreen(screen), m_Timer(0.0f), m_Player(player), m_Finished(0), m_IntroSePlayed(0),
      m_RankSteps(-1), m_RankSePlayed(0), m_LifeGranted(0), m_StageRank(screen->m_Info[player].stageRank),
      m_BonusLife(screen->m_Info[player].bonusLife), m_pCrops(screen->m_pCrops), m_pPanelScene(nullptr),
      m_pRankCountScene(nullptr), m_pRankMarkScene(nullptr), m_pLifeScene(nullptr), m_pMeter{}, m_CountBanked(0),
      m_CloseBanked(0)
{
    // An inactive player returns before anything is bound. The scene pointers stay null and the
    // ready bit stays clear, so Main and Draw leave at once.
    if (!screen->m_Info[player].active) {
        m_Finished = 1;
        return;
    }
    CCsTextureCrops* crops = m_pCrops;
    Screen_Bind(m_Panel, crops, &m_pPanelScene, RESULT_BANK, player == 0 ? RESULT_SCENE_PANEL0 : RESULT_SCENE_PANEL1,
                false, kPanelPriority);
    // The panel has seven animation banks per ratio class, 0 to 6 for wide and 7 to 13 for the
    // others, hence the offset of 7 in each pair here and in Main.
    Screen_PlayThen(m_Panel, Screen_Bank(0, 7), Screen_Bank(6, 13));
    const int r = m_StageRank;
    Screen_Bind(m_RankCount, crops, &m_pRankCountScene, RESULT_BANK, RESULT_SCENE_RANK_COUNT, true, kSpritePriority);
    // Each rank owns two consecutive banks, an opening one and the one that follows it, and the
    // non-wide set starts 12 later. Rank 3 plays 6 then 7 on a wide screen, 18 then 19 otherwise.
    Screen_PlayThen(m_RankCount, Screen_Bank(2 * r, 12 + 2 * r), Screen_Bank(2 * r + 1, 13 + 2 * r));
    Screen_Bind(m_RankMark, crops, &m_pRankMarkScene, RESULT_BANK, RESULT_SCENE_RANK_MARK, true, kSpritePriority);
    Screen_PlayThen(m_RankMark, Screen_Bank(2 * r, 12 + 2 * r), Screen_Bank(2 * r + 1, 13 + 2 * r));
    // 2 lives, 1 life, none.
    const int life = m_BonusLife >= 2 ? 0 : m_BonusLife == 1 ? 2 : 4;
    // The value above is the first bank of a pair, with the non-wide set 6 later: one bonus life
    // plays 2 then 3 when wide, 8 then 9 otherwise.
    Screen_Bind(m_LifeSprite, crops, &m_pLifeScene, RESULT_BANK, RESULT_SCENE_LIFE, true, kSpritePriority);
    Screen_PlayThen(m_LifeSprite, Screen_Bank(life, 6 + life), Screen_Bank(life + 1, 7 + life));
    for (CCsPlayer* s : {&m_Panel, &m_RankCount, &m_RankMark, &m_LifeSprite})
        s->CalcScene(false);
    // The meters get the screen as parent, not this column, so the column does not delete them.
    // They also receive the address of the screen's pending sound slot.
    for (int kind = 0; kind < 3; ++kind)
        m_pMeter[kind] = new (std::nothrow) CResultMeter(screen, &screen->m_PendingSe, &RESULTMETER_STAGE, crops,
                                                         player, kind, ResultMeter_Values(screen->m_Info[player], kind));
    m_flags |= kReady;
}

// Also correct for an inactive player: its scene pointers are still null, and deleting null does
// nothing. The crops are left alone because the screen owns them.
CResultPlayer::~CResultPlayer()
{
    Screen_Unbind(m_Panel, &m_pPanelScene);
    Screen_Unbind(m_RankCount, &m_pRankCountScene);
    Screen_Unbind(m_RankMark, &m_pRankMarkScene);
    Screen_Unbind(m_LifeSprite, &m_pLifeScene);
}

// Works as a timeline: each sprite holds its first frame until the timer passes its start time,
// then advances on every call. The one-shot flags keep sounds, messages and bank switches from
// repeating, since each time test stays true once passed.
void CResultPlayer::Main()
{
    if (!IsReady() || Paused())
        return;
    m_Timer += Step();
    const float t = m_Timer;
    // There is one slot for the whole screen, so a sound posted before the screen's Main has taken
    // the previous one replaces it.
    int& pending = m_pScreen->m_PendingSe;
    if (t > RESULTPLAYER_INTRO_TIME) {
        if (!m_IntroSePlayed) {
            m_IntroSePlayed = 1;
            pending = RESULT_SE_INTRO;
        }
        m_Panel.NextFrameSkip(1.0f);
    }
    if (t > RESULTPLAYER_COUNT_TIME) {
        // One step each time the count sprite passes ten more frames: 6 - rank steps.
        if (m_RankCount.GetFrame() > float((m_RankSteps + 1) * 10) && m_RankSteps < 5 - m_StageRank) {
            ++m_RankSteps;
            pending = RESULT_SE_COUNT + m_RankSteps;
        }
        // Without the flag the switch would put the panel back to frame 0 on every call and it
        // would never move on.
        if (!m_CountBanked) {
            m_CountBanked = 1;
            Screen_SwitchTo(m_Panel, Screen_Bank(5, 12));
        }
        m_RankCount.NextFrameSkip(1.0f);
    }
    if (t > RESULTPLAYER_MARK_TIME) {
        // A queued bank means the mark is still in its opening bank, so frame 16 is counted there
        // and not in the bank that follows.
        if (!m_RankSePlayed && m_RankMark.m_nextAnimBank >= 0 && m_RankMark.GetFrame() >= 16.0f) {
            m_RankSePlayed = 1;
            pending = RESULT_SE_MARK;
        }
        m_RankMark.NextFrameSkip(1.0f);
    }
    if (t > RESULTPLAYER_LIFE_TIME) {
        // Once the life sprite has played its first bank.
        if (!m_LifeGranted && m_LifeSprite.m_nextAnimBank < 0) {
            m_LifeGranted = 1;
            pending = RESULT_SE_LIFE;
            if (pPlayerMgr) {
                if (m_BonusLife == 1)
                    pPlayerMgr->SendMessage(m_Player, PLMSG_LIFE_UP, 0, 0);
                else if (m_BonusLife == 2)
                    pPlayerMgr->SendMessage(m_Player, PLMSG_LIFE_UP2, 0, 0);
                // Sent whatever the bonus is; with no bonus life it is the one message the player
                // gets, and the sound above plays all the same.
                pPlayerMgr->SendMessage(m_Player, PLMSG_GRENADE_FILL, 0, 0);
            }
        }
        m_LifeSprite.NextFrameSkip(1.0f);
    }
    if (t > RESULTPLAYER_CLOSE_TIME && !m_CloseBanked) {
        m_CloseBanked = 1;
        Screen_SwitchTo(m_Panel, Screen_Bank(1, 8));
    }
    // Comes after the bank switches, so a panel just put on a new bank is evaluated at that bank's
    // frame 0 before it is drawn.
    for (CCsPlayer* s : {&m_Panel, &m_RankCount, &m_RankMark, &m_LifeSprite})
        s->CalcScene(false);
}

void CResultPlayer::Draw()
{
    if (!IsReady())
        return;
    EnvMgr_SetEnv(RESULT_ENV);
    // Each player has a panel scene of its own; the rest of player 1 moves right.
    Screen_DrawMoved(m_Panel, 0.0f);
    const float x = m_Player == 1 ? Result_Layout().player1X : 0.0f;
    Screen_DrawMoved(m_RankCount, x);
    Screen_DrawMoved(m_RankMark, x);
    Screen_DrawMoved(m_LifeSprite, x);
}

// ---- Screen ----

CResultScreen::CResultScreen(MlTask* parent)
    : MlTask(parent), m_Timer(0.0f), m_Info{}, m_Stage(0), m_CommentSide(0), m_CommentRank(0), m_pCrops(nullptr),
      m_pTexture(nullptr), m_pTitleScene(nullptr), m_pStageScene(nullptr), m_pPlayer{}, m_PendingSe(-1),
      m_BanksPrepared(0), m_pStageBanks(GameStageBankTable)
{
    ExtraServerExecTimes = RESULT_EXTRA_SERVER_RUNS;
    m_Stage = GmMgr_GetStageNo();
    // Both grades must be in before the comment is chosen from them, and before the columns are
    // built, which copy the rank and bonus once.
    CalcPlayerInfo(&m_Info[0], 0);
    CalcPlayerInfo(&m_Info[1], 1);
    Result_ChooseComment(m_Info, &m_CommentSide, &m_CommentRank);
    if (g_pJobMgr) {
        // The order matters: the flag is cleared, the load queued, then the raising of the flag
        // queued behind it. A flag left at 1 from earlier would let BuildWhenLoaded run before the
        // bank is in.
        g_pJobMgr->SetFlag(0, 0);
        g_pJobMgr->ReqEntryDataBank(RESULT_BANK, 0, unsigned(DataMgr_GetDataBankBind(RESULT_BANK)));
        g_pJobMgr->ReqSetFlag();
    }
}

CResultScreen::~CResultScreen()
{
    // The players and meters die after us (with the task family); they only keep the
    // crops' address, which their destructors do not read.
    Screen_Unbind(m_TitleSprite, &m_pTitleScene);
    Screen_Unbind(m_StageSprite, &m_pStageScene);
    delete m_pCrops;
    m_pCrops = nullptr;
    if (g_pJobMgr)
        g_pJobMgr->ReqFreeDataBank(RESULT_BANK, 0);
    ExtraServerExecTimes = 0;
}

// Called by Pre on each unpaused frame until the ready bit is set as the last step. Without a job
// manager it returns every time and the screen never becomes ready.
void CResultScreen::BuildWhenLoaded()
{
    if (!g_pJobMgr || g_pJobMgr->GetFlag() != 1)
        return;
    const CDataContainer* c = DataMgr_GetContainer(RESULT_BANK, RESULT_CROPS_ITEM, DATAKIND_CS_CROPS);
    const void* bytes = c ? c->GetData() : nullptr;
    // A missing item gives null bytes and size 0; the test also keeps GetDataSize from being
    // called on a null container.
    m_pCrops = new (std::nothrow) CCsTextureCrops(bytes, bytes ? c->GetDataSize() : 0);
    m_pTexture = DataMgr_GetTexture(RESULT_BANK, RESULT_TEXTURE_ITEM);
    if (m_pCrops)
        m_pCrops->m_texture = m_pTexture;
    Screen_Bind(m_TitleSprite, m_pCrops, &m_pTitleScene, RESULT_BANK, RESULT_SCENE_TITLE, false, kTitlePriority);
    Screen_PlayThen(m_TitleSprite, Screen_Bank(0, 2), Screen_Bank(1, 3));
    Screen_Bind(m_StageSprite, m_pCrops, &m_pStageScene, RESULT_BANK, RESULT_SCENE_STAGE, true, kStagePriority);
    const int s = m_Stage;
    // Stage 4 plays bank 8 then 9 on a wide screen, 20 then 21 otherwise.
    Screen_PlayThen(m_StageSprite, Screen_Bank(2 * s, 12 + 2 * s), Screen_Bank(2 * s + 1, 13 + 2 * s));
    m_StageSprite.m_priority = kStageDrawPriority;
    m_TitleSprite.CalcScene(false);
    m_StageSprite.CalcScene(false);
    for (int p = 0; p < 2; ++p)
        m_pPlayer[p] = new (std::nothrow) CResultPlayer(this, p);
    STMgr_Clear();
    const int index = m_CommentSide * 6 + m_CommentRank;
    // A side and rank outside the tables leave out both the comment and the reply.
    if (index >= 0 && index < 12) {
        Screen_RequestSubtitle(result_subtitle_tbl[index], result_subtitle_voice[index], RESULT_SUBTITLE_TIME,
                               RESULT_COMMENT_DELAY);
        // No delay of its own: the reply waits in a later slot until the comment ahead of it is
        // done.
        if (Screen_RequestSubtitle(result_subtitle_henji_tbl[index], result_subtitle_henji_voice[index],
                                   RESULT_SUBTITLE_TIME, 0.0f) == 0)
            Screen_ShowSubtitleSlot0();
    }
    SoundMgr_StreamStart(0, RESULT_MUSIC);
    FrameRateMgr_ChangeFrameRate(kPacingMin, kPacingMax);
    m_flags |= kReady;
}

// The banks of this stage that the next does not use go, the next stage's banks to
// load ahead come, then the memory they leave is reclaimed.
void CResultScreen::PrepareNextStage()
{
    // Set before the early return, so Pre calls this once even when there is nothing to prepare.
    m_BanksPrepared = 1;
    if (!g_pJobMgr || !m_pStageBanks || m_Stage < 0 || m_Stage >= kLastStageWithResult)
        return;
    const GameStageBankRow& now = m_pStageBanks[m_Stage];
    const GameStageBankRow& next = m_pStageBanks[m_Stage + 1];
    for (int i = 0; i < now.count; ++i) {
        const int bank = now.entries[i].bank;
        // The range test comes before the table read. A bank number out of range gets type -1,
        // which matches neither request class, so it is not freed.
        const int type = bank >= 0 && bank < DATABANK_NUM ? DataBankTypeTable[bank].type : -1;
        // A bank listed for both stages stays loaded, which spares it a free and a fresh load.
        if (!InRow(next, bank) && (type == kRequestClassLow || type == kRequestClassHigh))
            g_pJobMgr->ReqFreeDataBank(bank, 0);
    }
    for (int i = 0; i < next.count; ++i) {
        const GameStageBankEntry& e = next.entries[i];
        // Bit 0 of the flags picks the entries to load ahead. Banks already in, such as those kept
        // by the loop above, are not requested again.
        if ((e.flags & 1) && !DataMgr_IsLoadDataBank(e.bank))
            g_pJobMgr->ReqEntryDataBank(e.bank, 0, unsigned(DataMgr_GetDataBankBind(e.bank)));
    }
    JobMgr_ReqEntryGarbageCollection();
}

void CResultScreen::Pre()
{
    if (Paused())
        return;
    if (!IsReady()) {
        BuildWhenLoaded();
        return;
    }
    m_Timer += Step();
    if (m_Timer > RESULT_PREPARE_TIME && !m_BanksPrepared)
        PrepareNextStage();
    // The next stage's loads run out before the game goes on.
    if (m_Timer > RESULT_END_TIME && JobMgr_GetNumQueuedJob() < 1) {
        FrameRateMgr_ChangeFrameRate(kAfterPacingMin, kAfterPacingMax);
        SoundMgr_StreamStop(0);
        GmMgr_NotifyMessage(GMMGR_MSG_STAGE_DONE);
        Kill();
    }
}

void CResultScreen::Main()
{
    if (!IsReady() || Paused())
        return;
    for (CCsPlayer* s : {&m_TitleSprite, &m_StageSprite}) {
        s->NextFrameSkip(1.0f);
        s->CalcScene(false);
    }
    // At most one sound goes out per call, and -1 marks the slot as empty. While paused, a posted
    // sound waits here.
    if (m_PendingSe >= 0) {
        SoundMgr_SePlay(m_PendingSe, 1.0f);
        m_PendingSe = -1;
    }
}

void CResultScreen::Draw()
{
    if (!IsReady())
        return;
    EnvMgr_SetEnv(RESULT_ENV);
    Screen_DrawMoved(m_TitleSprite, 0.0f);
    Screen_DrawMoved(m_StageSprite, 0.0f);
}

MlTask* New_ResultScreen(MlTask* parent) { return parent ? new (std::nothrow) CResultScreen(parent) : nullptr; }

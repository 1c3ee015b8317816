// The commands that steer the script itself: scene start, waits, conditions, event
// variables, data-bank loading and the system settings.
#include "game/stage/events/EvtMgr.h"

// Before X11's headers (graphics/HySystem.h), whose macros clash with the command table's names.
#include "game/stage/events/EventArgs.h"

#include "game/effect/AcrPlayMgr.h"
#include "game/enemy/EnemyEffect.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/MyApp.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/GameStageBankTable.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/movie/SofdecMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/CreditMgr.h"
#include "game/stage/background/BgMgr.h"
#include "game/bosses/base/BossMgr.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "game/frame/ui/TelopMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/screen/Advertise.h"
#include "game/screen/ResultEval.h"
#include "graphics/HySystem.h"

#include <algorithm>
#include <iterator>

int g_iEndingPattern = 0;

namespace {

using evtarg::Arg;
using evtarg::ArgF;

float Step() { return FrameRateMgr_GetDiffByVcntf(); }

void CamMode(int mode, unsigned ease, float frames)
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamCtrlMode(mode, ease, frames);
}

bool RailMode() { return CamCtrlMgr_GetCamCtrlMode() == CAMCTRL_MODE_MOTION || CamCtrlMgr_GetCamCtrlMode() == CAMCTRL_MODE_MOTION_ENMLOCK; }

// Zako still to be fought: -1 without the enemy manager.
int LiveZako() { return pEnemyMgr ? pEnemyMgr->NumPresent() : -1; }

// Some enemy attacks, jumps, holds a player, pushes down, lynches or throws.
bool EnemiesBusy()
{
    if (!pEnemyMgr)
        return false;
    CEnemyMgr& m = *pEnemyMgr;
    return m.NumAttacking() > 0 || m.NumJumping() > 0 || m.NumCatching() > 0 || m.NumPushDown() > 0 ||
           m.NumPushDownAttack() > 0 || m.NumLynch() > 0 || m.m_bThrowing;
}

void ReqBankLoad(int bank)
{
    if (g_pJobMgr)
        g_pJobMgr->ReqEntryDataBank(bank, 0, DataMgr_GetDataBankBind(bank) ? 1u : 0u);
}

} // namespace

int EvtMgr_StageBankLoad(const GameStageBankRow& row, int mask)
{
    int queued = 0;
    for (int32_t i = 0; i < row.count; ++i) {
        const GameStageBankEntry& e = row.entries[i];
        // A bank whose load failed has been reported; asking again would only read
        // the same file again (a script's own DATABANKLOAD still retries it).
        if ((e.flags & mask) && !DataMgr_IsLoadDataBank(e.bank) && !DataMgr_IsLoadFailed(e.bank)) {
            ReqBankLoad(e.bank);
            ++queued;
        }
    }
    JobMgr_ReqEntryGarbageCollection();
    return queued;
}

// ---- Scene and script ----

int CEvtMgr::EVENT_SCENEINIT_func(int argc, const int32_t* args, unsigned int)
{
    SEventContext* c = m_pCurrent;
    LightMgr_InitLight();
    c->frameCounter = 0.0f;
    c->waitTimer = EVTMGR_TIMER_OFF;
    c->skip = 0;
    c->loopMark = nullptr;
    EnemyMgr_AttackUnlock();
    EnemyMgr_BeforeShutterMoveEnable();
    EnemyMgr_KillBoss();
    EnemyMgr_KillBloodEffect();
    TelopMgr_KillTelopAll();
    BgMgr_SetBgClear();
    PlMgr_Init();
    STMgr_Clear();
    if (pLightMgr) {
        pLightMgr->SetLightExtraType(1, 0, 2, 1.0f, 1.0f, 1.0f, 60.0f);
        pLightMgr->SetLightExtraType(2, 0, 7, 1.0f, 1.0f, 1.0f, 60.0f);
        pLightMgr->SetLightExtraType(4, 0, 1, 1.0f, 1.0f, 1.0f, 60.0f);
        pLightMgr->SetLightExtraType(3, 0, 1, 1.0f, 1.0f, 1.0f, 60.0f);
    }
    LightMgr_SetLightUniform1(0.0f, 0.0f, 0.0f, 0.0f);
    LightMgr_SetLightUniform2(0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    c->kind = Arg(argc, args, 0);
    std::fill(std::begin(c->var), std::end(c->var), EVTMGR_VAR_UNSET);
    return Advance();
}

int CEvtMgr::EVENT_SELECTINIT_func(int argc, const int32_t* args, unsigned int)
{
    m_pCurrent->kind = Arg(argc, args, 0);
    return Advance();
}

int CEvtMgr::EVENT_ALLCLEAR_func(int, const int32_t*, unsigned int)
{
    ClearScriptObjects(false);
    return Advance();
}

int CEvtMgr::EVENT_SETVAR_func(int argc, const int32_t* args, unsigned int)
{
    SetVar(Arg(argc, args, 0, -1), Arg(argc, args, 1));
    return Advance();
}

// ---- Data banks ----

int CEvtMgr::EVENT_DATABANKLOAD_func(int argc, const int32_t* args, unsigned int)
{
    if (argc >= 1)
        ReqBankLoad(args[0]);
    return Advance();
}

int CEvtMgr::EVENT_DATABANKFREE_func(int argc, const int32_t* args, unsigned int)
{
    if (argc >= 1 && g_pJobMgr)
        g_pJobMgr->ReqFreeDataBank(args[0], 0);
    return Advance();
}

int CEvtMgr::EVENT_STAGEBANKLOAD_func(int argc, const int32_t* args, unsigned int)
{
    const int32_t set = Arg(argc, args, 0, -1);
    if (set >= 0 && set < GAMESTAGEBANK_ROWS)
        EvtMgr_StageBankLoad(GameStageBankTable[set], Arg(argc, args, 1, 3));
    return Advance();
}

int CEvtMgr::EVENT_JOBFLUSH_func(int, const int32_t*, unsigned int)
{
    JobMgr_Flush();
    return Advance();
}

// ---- Game manager, enemies, system ----

int CEvtMgr::EVENT_DIFFICULTYMARK_func(int, const int32_t*, unsigned int)
{
    GmMgr_NotifyMessage(GMMGR_MSG_SAVE_DIFFICULTY);
    return Advance();
}

int CEvtMgr::EVENT_LASTBOSS_func(int, const int32_t*, unsigned int)
{
    if (GmMgr_GetStageNo() == 5) {
        GmMgr_NotifyMessage(GMMGR_MSG_LAST_BOSS);
        if (pCreditMgr)
            pCreditMgr->m_PanelOn = 0;
    }
    return Advance();
}

int CEvtMgr::EVENT_ATTACKLOCK_func(int, const int32_t*, unsigned int)
{
    EnemyMgr_AttackLock();
    return Advance();
}

int CEvtMgr::EVENT_ATTACKUNLOCK_func(int, const int32_t*, unsigned int)
{
    EnemyMgr_AttackUnlock();
    return Advance();
}

int CEvtMgr::EVENT_SETFRAMERATE_func(int argc, const int32_t* args, unsigned int)
{
    FrameRateMgr_ChangeFrameRate(unsigned(Arg(argc, args, 0, 5)), unsigned(Arg(argc, args, 1, 20)));
    return Advance();
}

void CEvtMgr::SetExtraServerExec(int rounds) { ExtraServerExecTimes = rounds; }

void CEvtMgr::SetClearBackColor()
{
    const KfColorNNGL back = {0.0f, 0.0f, 0.0f, 0.1f};
    HySystemSetBackColor(&back);
}

int CEvtMgr::EVENT_SETEXTRASERVEREXEC_func(int argc, const int32_t* args, unsigned int)
{
    SetExtraServerExec(Arg(argc, args, 0));
    return Advance();
}

int CEvtMgr::EVENT_SETCREDITDISP_func(int argc, const int32_t* args, unsigned int)
{
    if (pCreditMgr)
        pCreditMgr->m_PanelOn = Arg(argc, args, 0) == EVKW_ON ? 1 : 0;
    return Advance();
}

int CEvtMgr::EVENT_SHOWSERIALID_func(int, const int32_t*, unsigned int)
{
    Advertise_ShowSerialID();
    return Advance();
}

int CEvtMgr::EVENT_DECIDEENDINGPATTERN_func(int, const int32_t*, unsigned int)
{
    Result_SetPlayerRank();
    TPLRANKPLAYERINFO info[2];
    for (int p = 0; p < 2; ++p)
        CalcPlayerRankingInfo(&info[p], p);
    int32_t score = 0;
    bool best = false;
    for (const TPLRANKPLAYERINFO& i : info) {
        if (!i.active)
            continue;
        score += i.totalScore;
        best = best || i.grade == 0 || i.grade == 1;
    }
    if (best) {
        g_iEndingPattern = 2 + ZellRandomI(2);
    } else {
        const int32_t last = score % 10;
        g_iEndingPattern = last == 0 || last == 3 ? 1 : 0;
    }
    return Advance();
}

// ---- Waits ----

int CEvtMgr::EVENT_WAITCAMFRAME_func(int argc, const int32_t* args, unsigned int skipping)
{
    const int32_t a0 = Arg(argc, args, 0, -1);
    const float frame = a0 == -1 ? CamCtrlMgr_GetMaxCamMotionFrame() : float(a0);
    if (skipping) {
        if (pCamCtrlMgr)
            pCamCtrlMgr->SetCamMotionFrame(frame, 0, 10.0f);
        return Advance();
    }
    return CamCtrlMgr_GetCamMotionFrame() >= frame ? Advance() : 0;
}

int CEvtMgr::EVENT_WAIT_func(int argc, const int32_t* args, unsigned int skipping)
{
    SEventContext* c = m_pCurrent;
    const int32_t kind = Arg(argc, args, 0);
    const int32_t a1 = Arg(argc, args, 1);
    const int32_t a2 = Arg(argc, args, 2);
    switch (kind) {
    case EVKW_WAIT_DATA:
        return JobMgr_GetNumQueuedJob() == 0 ? Advance() : 0;
    case EVKW_WAIT_TELOP:
        return skipping || !pTelopMgr || TelopMgr_IsEndTheID(a1) ? Advance() : 0;
    case EVKW_WAIT_ACRPLAY:
        return skipping || !pAcrPlayMgr || AcrPlyMgr_IsEndTheID(a1) ? Advance() : 0;
    case EVKW_WAIT_ZAKO_BOSS:
    case EVKW_WAIT_ZAKO:
    case EVKW_WAIT_ATTACKLOCK: {
        if (skipping) {
            CamMode(CAMCTRL_MODE_MOTION, 0, 10.0f);
            EnemyMgr_KillZakoAll();
            EnemyMgr_KillMissileAll();
            return Advance();
        }
        if (kind == EVKW_WAIT_ATTACKLOCK) {
            if (EnemyMgr_GetDistanceNearestZako(1) >= ArgF(argc, args, 3, 30.0f) && !EnemiesBusy()) {
                CamMode(CAMCTRL_MODE_MOTION, 1, 30.0f);
                EnemyMgr_AttackLock();
                c->attackLockTimer = float(a1);
                return Advance();
            }
        } else if (LiveZako() <= a1) {
            CamMode(CAMCTRL_MODE_MOTION, 1, 30.0f);
            return Advance();
        }
        if (RailMode()) {
            if (kind != EVKW_WAIT_ATTACKLOCK)
                CamCtrlMgr_SetLookBoss(kind == EVKW_WAIT_ZAKO_BOSS ? 1 : 0);
            CamMode(CAMCTRL_MODE_ENMLOCK, 0, 10.0f);
            if (argc >= 3)
                CamCtrlMgr_SetEnmLockCamSpeed(ArgF(argc, args, 2, 0.0f));
        }
        return 0;
    }
    case EVKW_WAIT_FRAMES:
        if (skipping) {
            c->waitTimer = EVTMGR_TIMER_OFF;
            if (a2 == 0)
                CamMode(CAMCTRL_MODE_MOTION, 0, 10.0f);
            return Advance();
        }
        if (c->waitTimer == EVTMGR_TIMER_OFF) {
            if (a2 == 0 && CamCtrlMgr_GetCamCtrlMode() == CAMCTRL_MODE_MOTION)
                CamMode(CAMCTRL_MODE_FIX, 0, 10.0f);
            c->waitTimer = 0.0f;
        } else {
            c->waitTimer += Step();
        }
        if (c->waitTimer < float(a1))
            return 0;
        c->waitTimer = EVTMGR_TIMER_OFF;
        if (a2 == 0)
            CamMode(CAMCTRL_MODE_MOTION, 1, 10.0f);
        return Advance();
    case EVKW_VAR:
        return skipping || GetVar(a1) != EVTMGR_VAR_UNSET ? Advance() : 0;
    case EVKW_WAIT_BOSS_STEP:
        return !skipping && BossMgr_GetBossStageState() != 0 ? Advance() : 0;
    case EVKW_WAIT_BOSS_END:
        return !skipping && BossMgr_IsBossStageEnd() ? Advance() : 0;
    case EVKW_WAIT_CATCH:
        return skipping ? 0 : WaitCatch(argc, args);
    case EVKW_WAIT_CAM_INTERP:
        return !skipping && CamCtrlMgr_GetInterpFlag() == 0 ? Advance() : 0;
    case EVKW_WAIT_PLAYERS: {
        if (skipping)
            return 0;
        const bool all = PlMgr_GetNowPlayer(0) == PlMgr_GetNowPlayer(1);
        if (pCamCtrlMgr)
            pCamCtrlMgr->m_MainWork.railSpeed = all ? 1.0f : 0.0f;
        return all ? Advance() : 0;
    }
    case EVKW_WAIT_FRAMES_ZAKO: {
        // Its skipping form ends the timed wait as 269's does, so that the next timed
        // wait starts afresh.
        if (skipping) {
            c->waitTimer = EVTMGR_TIMER_OFF;
            return Advance();
        }
        if (c->waitTimer == EVTMGR_TIMER_OFF) {
            if (CamCtrlMgr_GetCamCtrlMode() == CAMCTRL_MODE_MOTION) {
                if (LiveZako() > 0) {
                    CamMode(CAMCTRL_MODE_ENMLOCK, 0, 10.0f);
                    if (argc >= 4)
                        CamCtrlMgr_SetEnmLockCamSpeed(ArgF(argc, args, 3, 0.0f));
                } else {
                    CamMode(CAMCTRL_MODE_FIX, 0, 10.0f);
                }
            }
            c->waitTimer = 0.0f;
        } else {
            c->waitTimer += Step();
        }
        if (c->waitTimer < float(a1) && !(LiveZako() <= a2 && EnemyMgr_GetNumMissileCnt() <= a2))
            return 0;
        c->waitTimer = EVTMGR_TIMER_OFF;
        CamMode(CAMCTRL_MODE_MOTION, 1, 30.0f);
        return Advance();
    }
    case EVKW_WAIT_MOVIE:
        return skipping || !SofdecMgr_IsPlay(a1) ? Advance() : 0;
    default:
        // No wait of this kind: it keeps waiting, and stops a skip.
        return 0;
    }
}

// Wait 273: for a caught player to be let go, by effect loops, frames or the rail
// camera's frame; with no player caught it finishes at once.
int CEvtMgr::WaitCatch(int argc, const int32_t* args)
{
    SEventContext* c = m_pCurrent;
    const int32_t sub = Arg(argc, args, 1);
    const int32_t a2 = Arg(argc, args, 2);
    if (!PlMgr_IsCatched()) {
        if (sub == EVKW_CATCH_FRAMES) {
            CamMode(CAMCTRL_MODE_MOTION, 0, 10.0f);
            c->waitTimer = EVTMGR_TIMER_OFF;
        } else if (sub == EVKW_CATCH_CAM_FRAME && pCamCtrlMgr) {
            pCamCtrlMgr->SetCamMotionFrame(float(a2), 1, 30.0f);
        }
        return Advance();
    }
    bool released = false;
    switch (sub) {
    case EVKW_CATCH_EFFECT_LOOPS:
        released = AcrPlyMgr_LoopNumTheID(a2) >= Arg(argc, args, 3);
        break;
    case EVKW_CATCH_FRAMES:
        if (c->waitTimer == EVTMGR_TIMER_OFF) {
            CamMode(CAMCTRL_MODE_NONE, 0, 10.0f);
            c->waitTimer = 0.0f;
        } else {
            c->waitTimer += Step();
        }
        if (c->waitTimer >= float(a2)) {
            CamMode(CAMCTRL_MODE_MOTION, 0, 10.0f);
            c->waitTimer = EVTMGR_TIMER_OFF;
            released = true;
        }
        break;
    case EVKW_CATCH_CAM_FRAME:
        released = CamCtrlMgr_GetCamMotionFrame() >= float(a2);
        break;
    default:
        break;
    }
    if (!released)
        return 0;
    PlMgr_ReleasePlayer();
    return Advance();
}

// ---- Conditions ----

// 1 with *result set when the kind is known; 0 leaves the caller's flag alone.
int CEvtMgr::Condition(int argc, const int32_t* args, int* result)
{
    const int32_t a1 = Arg(argc, args, 1);
    const int32_t a2 = Arg(argc, args, 2);
    switch (Arg(argc, args, 0)) {
    case EVKW_VAR:
        *result = GetVar(a1) == a2;
        return 1;
    case EVKW_IF_CATCH_GAUGE: {
        // Player 0 holds the larger share (ties his) unless only player 1 plays, or
        // player 1 holds it while only player 0 plays.
        if (!pPlayerMgr) {
            *result = 1;
            return 1;
        }
        const int now = pPlayerMgr->GetNowPlayer(0);
        const bool first = pPlayerMgr->m_ShakeTotal[0] >= pPlayerMgr->m_ShakeTotal[1];
        *result = first ? now != 1 : now == 0;
        return 1;
    }
    case EVKW_IF_LANGUAGE:
        *result = ConfigMgr_GetLanguage() == a1;
        return 1;
    case EVKW_IF_REGION:
        *result = ConfigMgr_GetRegion() == a1;
        return 1;
    case EVKW_IF_DIFFICULTY:
        *result = GmMgr_GetGameDifficulty() >= (PlMgr_GetNowPlayer(0) == 2 ? a2 : a1);
        return 1;
    case EVKW_IF_BLOOD:
        *result = ConfigMgr_GetBloodColor() == a1;
        return 1;
    case EVKW_IF_PLAYER_PARAM: {
        int sum = 0;
        if (pPlayerMgr)
            for (int p = 0; p < 2; ++p)
                sum += pPlayerMgr->GetPlayerParam(p, 17, a1, 0);
        *result = sum >= a2;
        return 1;
    }
    case EVKW_IF_ENDING:
        *result = g_iEndingPattern == a1;
        return 1;
    case EVKW_IF_ONE_COIN:
        *result = PlMgr_GetOneCoinFlag() != 0;
        return 1;
    default:
        return 0;
    }
}

int CEvtMgr::EVENT_IF_func(int argc, const int32_t* args, unsigned int)
{
    int result = 0;
    if (Condition(argc, args, &result))
        m_pCurrent->skip = result ? 0 : 1;
    return Advance();
}

#include "game/stage/events/EvtMgr.h"

#include "game/effect/EffectNeighbours.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/mode/MgrSetupHost.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/player/GunMgr.h"
#include "game/player/PlayerMgrNeighbours.h"
#include "game/stage/events/EventCommands.h"
#include "system/IzError.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <new>

CEvtMgr* pEvtMgr = nullptr;

namespace {

const SEventTables kProgramTables = {g_EventData, g_EventDataRows, g_ExtraEventData};
const SEventTables* s_tables = &kProgramTables;

void InitContext(SEventContext* c)
{
    *c = SEventContext{};
    c->waitTimer = EVTMGR_TIMER_OFF;
    c->attackLockTimer = EVTMGR_TIMER_OFF;
    for (SEventLoopSound& s : c->loopSound)
        s.handle = -1;
    std::fill(std::begin(c->var), std::end(c->var), EVTMGR_VAR_UNSET);
}

const EventRecord* RecordAt(const int32_t* script, int32_t words)
{
    return reinterpret_cast<const EventRecord*>(script + words);
}

// The record of a row's first label with the id; the script's start when it has none.
const EventRecord* LabelRecord(const EventTableRow& row, int32_t id)
{
    for (int32_t i = 0; i < row.labelCount; ++i)
        if (row.labels[i].id == id)
            return RecordAt(row.script, row.labels[i].offset);
    return RecordAt(row.script, 0);
}

// Names the script a record lies in, for a log line: the row whose script starts
// nearest below it, with the record's word offset there.
void DescribeRecord(const EventRecord* record, char* out, size_t size)
{
    const int32_t* at = reinterpret_cast<const int32_t*>(record);
    const int32_t* best = nullptr;
    char name[32] = "an unknown script";
    auto consider = [&](const EventTableRow& row, int stage, int index) {
        if (row.script && row.script <= at && (!best || row.script > best)) {
            best = row.script;
            if (stage < 0)
                std::snprintf(name, sizeof name, "extra row %d", index);
            else
                std::snprintf(name, sizeof name, "stage %d scene %d", stage, index);
        }
    };
    for (int stage = 0; stage < kEventStageTables; ++stage)
        for (int32_t scene = 0; scene < s_tables->rows[stage]; ++scene)
            consider(s_tables->stage[stage][scene], stage, scene);
    for (int row = 0; row < kExtraEventRows; ++row)
        consider(s_tables->extra[row], -1, row);
    if (best)
        std::snprintf(out, size, "%s word %d", name, int(at - best));
    else
        std::snprintf(out, size, "%s", name);
}

float Step() { return FrameRateMgr_GetDiffByVcntf(); }

} // namespace

// ---- The command table ----

constexpr EventHandlerRow CEvtMgr::s_Handlers[] = {
    {EVENT_HALT, &CEvtMgr::Halt},
    {EVENT_SCENEINIT, &CEvtMgr::EVENT_SCENEINIT_func},
    {EVENT_SELECTINIT, &CEvtMgr::EVENT_SELECTINIT_func},
    {EVENT_END, &CEvtMgr::Halt},
    {EVENT_ALLCLEAR, &CEvtMgr::EVENT_ALLCLEAR_func},
    {EVENT_DATABANKLOAD, &CEvtMgr::EVENT_DATABANKLOAD_func},
    {EVENT_DATABANKFREE, &CEvtMgr::EVENT_DATABANKFREE_func},
    {EVENT_STAGEBANKLOAD, &CEvtMgr::EVENT_STAGEBANKLOAD_func},
    {EVENT_JOBFLUSH, &CEvtMgr::EVENT_JOBFLUSH_func},
    {9, nullptr},
    {EVENT_BGCLEAR, &CEvtMgr::EVENT_BGCLEAR_func},
    {EVENT_BGMODEL, &CEvtMgr::EVENT_BGMODEL_func},
    {EVENT_BGREFLECTMODEL, &CEvtMgr::EVENT_BGREFLECTMODEL_func},
    {EVENT_BGCHANGETEXMODEL, &CEvtMgr::EVENT_BGCHANGETEXMODEL_func},
    {EVENT_BGSET, &CEvtMgr::EVENT_BGSET_func},
    {EVENT_BGSETMISTRELADATA, &CEvtMgr::EVENT_BGSETMISTRELADATA_func},
    {EVENT_BGADDMISTRELA, &CEvtMgr::EVENT_BGADDMISTRELA_func},
    {EVENT_BGCLEARMISTRELA, &CEvtMgr::EVENT_BGCLEARMISTRELA_func},
    {EVENT_BGSORTGROUP, &CEvtMgr::EVENT_BGSORTGROUP_func},
    {EVENT_REFLECTSTART, &CEvtMgr::EVENT_REFLECTSTART_func},
    {EVENT_REFLECTFINISH, &CEvtMgr::EVENT_REFLECTFINISH_func},
    {EVENT_REFLECTPARAM, &CEvtMgr::EVENT_REFLECTPARAM_func},
    {EVENT_REFLECTDRAW, &CEvtMgr::EVENT_REFLECTDRAW_func},
    {23, nullptr},
    {EVENT_EFFECTMESSAGE, &CEvtMgr::EVENT_EFFECTMESSAGE_func},
    {EVENT_EFFECTCREATE, &CEvtMgr::EVENT_EFFECTCREATE_func},
    {EVENT_EFFECTDESTROY, &CEvtMgr::EVENT_EFFECTDESTROY_func},
    {EVENT_AMBIENTSET, &CEvtMgr::EVENT_AMBIENTSET_func},
    {EVENT_LIGHTSET, &CEvtMgr::EVENT_LIGHTSET_func},
    {EVENT_LIGHTUNIFORM, &CEvtMgr::EVENT_LIGHTUNIFORM_func},
    {EVENT_LIGHTUNIFORMINTER, &CEvtMgr::EVENT_LIGHTUNIFORMINTER_func},
    {EVENT_FOGSET, &CEvtMgr::EVENT_FOGSET_func},
    {EVENT_FOGOFF, &CEvtMgr::EVENT_FOGOFF_func},
    {EVENT_SUBTITLESETUP, &CEvtMgr::EVENT_SUBTITLESETUP_func},
    {34, &CEvtMgr::StepOver},
    {EVENT_SUBTITLE, &CEvtMgr::EVENT_SUBTITLE_func},
    {EVENT_SUBTITLERESTORE, &CEvtMgr::EVENT_SUBTITLERESTORE_func},
    {EVENT_HOLDSTART, &CEvtMgr::EVENT_HOLDSTART_func},
    {EVENT_HOLDEND, &CEvtMgr::EVENT_HOLDEND_func},
    {EVENT_SELECTSTART, &CEvtMgr::EVENT_SELECTSTART_func},
    {EVENT_SELECTEND, &CEvtMgr::EVENT_SELECTEND_func},
    {EVENT_SWTALKSTART, &CEvtMgr::EVENT_SWTALKSTART_func},
    {EVENT_SWTALKEND, &CEvtMgr::EVENT_SWTALKEND_func},
    {EVENT_STAGESPRITESET, &CEvtMgr::EVENT_STAGESPRITESET_func},
    {44, nullptr},
    {45, nullptr},
    {EVENT_SETVAR, &CEvtMgr::EVENT_SETVAR_func},
    {EVENT_CAMMOTION, &CEvtMgr::EVENT_CAMMOTION_func},
    {EVENT_CAMMODE, &CEvtMgr::EVENT_CAMMODE_func},
    {EVENT_CAMSHAKE, &CEvtMgr::EVENT_CAMSHAKE_func},
    {EVENT_CAMCHANGEFRAME, &CEvtMgr::EVENT_CAMCHANGEFRAME_func},
    {EVENT_CAMMOTIONFRAME, &CEvtMgr::EVENT_CAMMOTIONFRAME_func},
    {EVENT_CAMENEMY, &CEvtMgr::EVENT_CAMENEMY_func},
    {EVENT_DIFFICULTYMARK, &CEvtMgr::EVENT_DIFFICULTYMARK_func},
    {EVENT_LASTBOSS, &CEvtMgr::EVENT_LASTBOSS_func},
    {EVENT_BOSSSTAGE, &CEvtMgr::EVENT_BOSSSTAGE_func},
    {EVENT_BOSSSTAGEPARAM, &CEvtMgr::EVENT_BOSSSTAGEPARAM_func},
    {EVENT_SCENECHANGE, &CEvtMgr::SceneChange},
    {EVENT_NEXTSCENE, &CEvtMgr::EVENT_NEXTSCENE_func},
    {EVENT_FINISH, &CEvtMgr::Finish},
    {EVENT_WAIT, &CEvtMgr::EVENT_WAIT_func},
    {EVENT_ATTACKLOCK, &CEvtMgr::EVENT_ATTACKLOCK_func},
    {EVENT_ATTACKUNLOCK, &CEvtMgr::EVENT_ATTACKUNLOCK_func},
    {EVENT_CATCHPLAYER, &CEvtMgr::EVENT_CATCHPLAYER_func},
    {EVENT_RELEASEPLAYER, &CEvtMgr::EVENT_RELEASEPLAYER_func},
    {EVENT_SWINGRATE, &CEvtMgr::EVENT_SWINGRATE_func},
    {EVENT_PUSHDOWNPLAYER, &CEvtMgr::EVENT_PUSHDOWNPLAYER_func},
    {EVENT_DAMAGEPLAYER, &CEvtMgr::EVENT_DAMAGEPLAYER_func},
    {EVENT_PLAYERMSG10, &CEvtMgr::EVENT_PLAYERMSG10_func},
    {EVENT_PLAYERMSG11, &CEvtMgr::EVENT_PLAYERMSG11_func},
    {EVENT_IF, &CEvtMgr::EVENT_IF_func},
    {EVENT_ELSEIF, &CEvtMgr::ElseIf},
    {EVENT_ELSE, &CEvtMgr::Else},
    {EVENT_ENDIF, &CEvtMgr::EndIf},
    {EVENT_LOOP, &CEvtMgr::Loop},
    {EVENT_LOOPEND, &CEvtMgr::LoopEnd},
    {EVENT_ZAKOCREATE, &CEvtMgr::EVENT_ZAKOCREATE_func},
    {EVENT_ZAKODESTROY, &CEvtMgr::EVENT_ZAKODESTROY_func},
    {EVENT_ZAKODESTROYBACK, &CEvtMgr::EVENT_ZAKODESTROYBACK_func},
    {EVENT_ENEMYSTATE, &CEvtMgr::EVENT_ENEMYSTATE_func},
    {EVENT_ENEMYMODE, &CEvtMgr::EVENT_ENEMYMODE_func},
    {EVENT_ENEMYEVTMESSAGE, &CEvtMgr::EVENT_ENEMYEVTMESSAGE_func},
    {EVENT_BOSSCREATE, &CEvtMgr::EVENT_BOSSCREATE_func},
    {EVENT_BOSSDESTROY, &CEvtMgr::EVENT_BOSSDESTROY_func},
    {EVENT_SETTAIGUNSE, &CEvtMgr::EVENT_SETTAIGUNSE_func},
    {EVENT_ARTICLECREATE, &CEvtMgr::EVENT_ARTICLECREATE_func},
    {EVENT_ARTICLEDESTROY, &CEvtMgr::EVENT_ARTICLEDESTROY_func},
    {EVENT_ARTICLEMESSAGE, &CEvtMgr::EVENT_ARTICLEMESSAGE_func},
    {EVENT_ARTICLESETPARAM, &CEvtMgr::EVENT_ARTICLESETPARAM_func},
    {EVENT_ARTICLEMESSAGERANDOM, &CEvtMgr::EVENT_ARTICLEMESSAGERANDOM_func},
    {EVENT_ARTICLESETITEMMISTRELA, &CEvtMgr::EVENT_ARTICLESETITEMMISTRELA_func},
    {EVENT_ARTICLECREATEMULTI, &CEvtMgr::EVENT_ARTICLECREATEMULTI_func},
    {EVENT_ARTICLECREATEMULTIEND, &CEvtMgr::EVENT_ARTICLECREATEMULTIEND_func},
    {EVENT_ARTICLEMULTIENTRY, &CEvtMgr::EVENT_ARTICLEMULTIENTRY_func},
    {EVENT_TELOPCREATE, &CEvtMgr::EVENT_TELOPCREATE_func},
    {EVENT_TELOPDESTROY, &CEvtMgr::EVENT_TELOPDESTROY_func},
    {EVENT_SOUNDREQUEST, &CEvtMgr::EVENT_SOUNDREQUEST_func},
    {EVENT_BGMREQUEST, &CEvtMgr::EVENT_BGMREQUEST_func},
    {EVENT_BGMSTOP, &CEvtMgr::EVENT_BGMSTOP_func},
    {EVENT_LOOPSOUNDREQUEST, &CEvtMgr::EVENT_LOOPSOUNDREQUEST_func},
    {EVENT_LOOPSOUNDSTOP, &CEvtMgr::EVENT_LOOPSOUNDSTOP_func},
    {101, nullptr},
    {EVENT_WAITCAMFRAME, &CEvtMgr::EVENT_WAITCAMFRAME_func},
    {EVENT_WHITEOUT, &CEvtMgr::EVENT_WHITEOUT_func},
    {EVENT_WHITEIN, &CEvtMgr::EVENT_WHITEIN_func},
    {EVENT_BLACKOUT, &CEvtMgr::EVENT_BLACKOUT_func},
    {EVENT_BLACKIN, &CEvtMgr::EVENT_BLACKIN_func},
    {EVENT_FADEOFF, &CEvtMgr::EVENT_FADEOFF_func},
    {EVENT_CREATEBGCOLLISION, &CEvtMgr::EVENT_CREATEBGCOLLISION_func},
    {EVENT_DESTROYBGCOLLISION, &CEvtMgr::EVENT_DESTROYBGCOLLISION_func},
    {EVENT_DESTROYBGCOLLISIONALL, &CEvtMgr::EVENT_DESTROYBGCOLLISIONALL_func},
    {EVENT_SETENEMYCOLLISION, &CEvtMgr::EVENT_SETENEMYCOLLISION_func},
    {112, &CEvtMgr::StepOver},
    {EVENT_SETSUBWEAPONCOLLISION, &CEvtMgr::EVENT_SETSUBWEAPONCOLLISION_func},
    {114, &CEvtMgr::StepOver},
    {EVENT_ENABLESUBWEAPON, &CEvtMgr::EVENT_ENABLESUBWEAPON_func},
    {EVENT_SCREENEFFECTON, &CEvtMgr::EVENT_SCREENEFFECTON_func},
    {EVENT_SCREENEFFECTOFF, &CEvtMgr::EVENT_SCREENEFFECTOFF_func},
    {EVENT_SCREENEFFECTONINTER, &CEvtMgr::EVENT_SCREENEFFECTONINTER_func},
    {EVENT_SCREENEFFECTOFFINTER, &CEvtMgr::EVENT_SCREENEFFECTOFFINTER_func},
    {EVENT_SHADOWON, &CEvtMgr::EVENT_SHADOWON_func},
    {EVENT_SHADOWOFF, &CEvtMgr::EVENT_SHADOWOFF_func},
    {EVENT_SETENEMYMISTRELA, &CEvtMgr::EVENT_SETENEMYMISTRELA_func},
    {EVENT_DESTROYENEMYMISTRELA, &CEvtMgr::EVENT_DESTROYENEMYMISTRELA_func},
    {EVENT_PASSCHECKPOINT, &CEvtMgr::EVENT_PASSCHECKPOINT_func},
    {EVENT_SETSUBCHECKPOINTCOUNT, &CEvtMgr::EVENT_SETSUBCHECKPOINTCOUNT_func},
    {EVENT_PASSSUBCHECKPOINT, &CEvtMgr::EVENT_PASSSUBCHECKPOINT_func},
    {EVENT_SETTEXTURELODBIAS, &CEvtMgr::EVENT_SETTEXTURELODBIAS_func},
    {EVENT_SETFRAMERATE, &CEvtMgr::EVENT_SETFRAMERATE_func},
    {EVENT_SETEXTRASERVEREXEC, &CEvtMgr::EVENT_SETEXTRASERVEREXEC_func},
    {EVENT_SETCREDITDISP, &CEvtMgr::EVENT_SETCREDITDISP_func},
    {EVENT_SHOWSERIALID, &CEvtMgr::EVENT_SHOWSERIALID_func},
    {EVENT_DECIDEENDINGPATTERN, &CEvtMgr::EVENT_DECIDEENDINGPATTERN_func},
    {EVENT_MOVIELOAD, &CEvtMgr::EVENT_MOVIELOAD_func},
    {EVENT_MOVIELOADNEXT, &CEvtMgr::EVENT_MOVIELOADNEXT_func},
    {EVENT_MOVIEPLAY, &CEvtMgr::EVENT_MOVIEPLAY_func},
    {EVENT_MOVIEPAUSE, &CEvtMgr::EVENT_MOVIEPAUSE_func},
    {EVENT_MOVIERELEASE, &CEvtMgr::EVENT_MOVIERELEASE_func},
    {EVENT_EFFECTOFF, &CEvtMgr::EVENT_EFFECTOFF_func},
};

namespace {

template <size_t N> constexpr bool RowsAtTheirCodes(const EventHandlerRow (&rows)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (rows[i].code != int32_t(i))
            return false;
    return N == size_t(kEventCodeCount);
}

} // namespace

EventHandler CEvtMgr::Handler(int32_t code)
{
    static_assert(RowsAtTheirCodes(s_Handlers), "one row a code, in code order");
    return code >= 0 && code < kEventCodeCount ? s_Handlers[code].handler : nullptr;
}

// ---- Life ----

CEvtMgr::CEvtMgr(MlTask* parent) : MlTask(parent)
{
    InitContext(&m_Main);
    InitContext(&m_Second);
    m_pCurrent = &m_Main;
    m_CrossFade = 0;
    m_CrossFadeLeft = 0.0f;
    m_Fade = 0;
    m_FadeKind = 0;
    m_FadeLeft = 0.0f;
    m_FadeDuration = 0.0f;
    m_SceneIndex = -1;
    m_pLabel0 = nullptr;
    m_pReported = nullptr;
    SetExtraServerExec(0);
    pEvtMgr = this;
}

CEvtMgr::~CEvtMgr()
{
    if (pEvtMgr == this)
        pEvtMgr = nullptr;
    SetExtraServerExec(0);
    ClearEventTable();
}

// ---- Frame phases ----

void CEvtMgr::Pre()
{
    if (g_CPauseMgr.GetLevel() != 0)
        return;
    PreProc();
    if (m_CrossFade)
        OnSecond(&CEvtMgr::PreProc);
}

void CEvtMgr::Main()
{
    if (g_CPauseMgr.GetLevel() != 0)
        return;
    MainProc();
    // Read again: the main script may have started the cross-fade a moment ago.
    if (m_CrossFade) {
        OnSecond(&CEvtMgr::MainProc);
        CrossFadeStep();
    }
    FadeMain();
}

// The outgoing scene's script, with its camera: the controller's second work.
void CEvtMgr::OnSecond(int (CEvtMgr::*step)())
{
    m_pCurrent = &m_Second;
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetMainWork(0);
    (this->*step)();
    m_pCurrent = &m_Main;
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetMainWork(1);
}

void CEvtMgr::Draw()
{
    if (g_CPauseMgr.GetLevel() != 0)
        return;
    FadeDraw();
}

int CEvtMgr::PreProc()
{
    m_pCurrent->frameCounter += Step();
    CamCtrlMgr_ExecCamMotionFrame();
    return 1;
}

int CEvtMgr::MainProc()
{
    SEventContext* c = m_pCurrent;
    if (c->mode == 1)
        return 1;
    if (c->attackLockTimer != EVTMGR_TIMER_OFF) {
        c->attackLockTimer -= Step();
        if (c->attackLockTimer <= 0.0f) {
            EnemyMgr_AttackUnlock();
            c->attackLockTimer = EVTMGR_TIMER_OFF;
        }
    }
    RunRecords(0);
    return 1;
}

void CEvtMgr::RunRecords(unsigned int skipping)
{
    // The LOOP the skip passed last: coming back to it means a loop whose waits all
    // finish at once in their skipping form, which would spin to the record bound.
    const EventRecord* loopPassed = nullptr;
    // The scenes entered this frame: a scene change that comes back to one of them went
    // round scenes without a wait, and each round clears and builds a scene again up to
    // the record bound. The frame ends there instead; the scene starts next frame.
    const EventRecord* entered[EVTMGR_SCENES_PER_FRAME];
    int enteredCount = 0;
    for (int run = 0; run < EVTMGR_RECORDS_PER_FRAME; ++run) {
        // A command may have replaced the context's record or the contexts' contents.
        SEventContext* c = m_pCurrent;
        const EventRecord* r = c->record;
        if (!r)
            return;
        const int32_t code = r->code;
        if (c->skip && code != EVENT_SCENECHANGE && (code < EVENT_IF || code > EVENT_ENDIF)) {
            c->record = r->Next();
            continue;
        }
        if (skipping) {
            // The cut scene ends here; the interpreter runs these next frame.
            if (code == EVENT_HALT || code == EVENT_END || code == EVENT_ALLCLEAR || code == EVENT_SCENECHANGE ||
                code == EVENT_FINISH)
                return;
            if (code == EVENT_LOOP) {
                if (r == loopPassed)
                    return;
                loopPassed = r;
            }
        }
        const EventHandler handler = Handler(code);
        if (!handler) {
            ReportStop(r, "a code without command");
            return;
        }
        if (!(this->*handler)(r->count, r->Args(), skipping))
            return;
        // (A scene change stepped over goes on to its next record and enters nothing.)
        const EventRecord* start = m_pCurrent->record;
        if ((code == EVENT_SCENECHANGE || code == EVENT_NEXTSCENE) && start && start != r->Next()) {
            if (enteredCount == EVTMGR_SCENES_PER_FRAME ||
                std::find(entered, entered + enteredCount, start) != entered + enteredCount) {
                ReportStop(start, "a scene entered again in one frame");
                return;
            }
            entered[enteredCount++] = start;
        }
        // HOLDEND gives the players back and ends the skip on itself: the
        // interpreter runs it once more next frame.
        if (skipping && code == EVENT_HOLDEND) {
            c->record = r;
            return;
        }
    }
    ReportStop(m_pCurrent->record, "too many records in one frame");
}

void CEvtMgr::ReportStop(const EventRecord* record, const char* why)
{
    if (!record || record == m_pReported)
        return;
    m_pReported = record;
    char where[64];
    DescribeRecord(record, where, sizeof where);
    IzPrint("EVENT: %s (code %d) stops the frame at %s\n", why, int(record->code), where);
}

// ---- Scripts ----

// A script starts outside any IF block and loop of the script before it: a skip flag
// carried over would step over its start and run past its end, a loop mark would
// jump back into the other script.
void CEvtMgr::Enter(const EventRecord* record)
{
    m_pCurrent->record = record;
    m_pCurrent->skip = 0;
    m_pCurrent->loopMark = nullptr;
}

int CEvtMgr::SetEventTable(int stage, int scene, int)
{
    if (stage < 0 || stage >= kEventStageTables || scene < 0 || scene >= s_tables->rows[stage]) {
        IzPrint("EVENT: no script for stage %d scene %d\n", stage, scene);
        return 0;
    }
    const EventTableRow& row = s_tables->stage[stage][scene];
    Enter(LabelRecord(row, 2));
    if (m_pCurrent == &m_Main) {
        m_SceneIndex = scene;
        m_pLabel0 = LabelRecord(row, 0);
        if (pGunMgr)
            pGunMgr->m_ReqInputMode = GetMainMode() == MAINMODE_DEMO ? GUNMGR_INPUT_REPLAY : GUNMGR_INPUT_LIVE;
    }
    return 1;
}

int CEvtMgr::SetExtraEventTable(int row)
{
    if (row < 0 || row >= kExtraEventRows) {
        IzPrint("EVENT: no extra script %d\n", row);
        return 0;
    }
    Enter(LabelRecord(s_tables->extra[row], 0));
    if (pGunMgr)
        pGunMgr->m_ReqInputMode = GUNMGR_INPUT_LIVE;
    return 1;
}

int CEvtMgr::GetSceneId(int* scene, int* position)
{
    *scene = m_SceneIndex;
    // Without a record (or without a stage script's start) there is no place in one.
    if (!m_Main.record || !m_pLabel0) {
        *position = 0;
        return 1;
    }
    const auto words = reinterpret_cast<const int32_t*>(m_Main.record) - reinterpret_cast<const int32_t*>(m_pLabel0);
    *position = int(uint32_t(words) >> 3);
    return 1;
}

void CEvtMgr::SetVar(int index, int32_t value)
{
    if (index >= 0 && index < EVTMGR_VAR_NUM)
        m_pCurrent->var[index] = value;
}

int32_t CEvtMgr::GetVar(int index) const
{
    return index >= 0 && index < EVTMGR_VAR_NUM ? m_pCurrent->var[index] : EVTMGR_VAR_UNSET;
}

// ---- Flow control ----

int CEvtMgr::Advance()
{
    m_pCurrent->record = m_pCurrent->record->Next();
    return 1;
}

// END and HALT: the context stays on the record and returns to it every frame.
int CEvtMgr::Halt(int, const int32_t*, unsigned int) { return 0; }

int CEvtMgr::Finish(int, const int32_t*, unsigned int)
{
    const int32_t kind = m_pCurrent->kind;
    ClearEventTable();
    switch (kind) {
    case EVENT_KIND_STAGE:
        GmMgr_NotifyMessage(GMMGR_MSG_STAGE_CLEAR);
        break;
    case EVENT_KIND_GAMEOVER:
        m_pCurrent->mode = 1;
        GmMgr_NotifyMessage(GMMGR_MSG_GAMEOVER_DONE);
        break;
    case EVENT_KIND_ADVERTISE:
        m_pCurrent->mode = 1;
        Advertise_Finish_flag = 1;
        break;
    case EVENT_KIND_ENDING:
        m_pCurrent->mode = 1;
        Ending_Finish_flag = 1;
        break;
    default:
        break;
    }
    return 0;
}

// A block's branches run one at most: once one has run, the skip flag says so (2), and
// neither an ELSEIF nor the ELSE after it opens another.
int CEvtMgr::ElseIf(int argc, const int32_t* args, unsigned int skipping)
{
    if (m_pCurrent->skip == 0 || m_pCurrent->skip == EVTMGR_SKIP_DONE) {
        m_pCurrent->skip = EVTMGR_SKIP_DONE;
        return Advance();
    }
    return EVENT_IF_func(argc, args, skipping);
}

int CEvtMgr::Else(int, const int32_t*, unsigned int)
{
    m_pCurrent->skip = m_pCurrent->skip == 1 ? 0 : EVTMGR_SKIP_DONE;
    return Advance();
}

int CEvtMgr::EndIf(int, const int32_t*, unsigned int)
{
    m_pCurrent->skip = 0;
    return Advance();
}

int CEvtMgr::Loop(int, const int32_t*, unsigned int)
{
    m_pCurrent->loopMark = m_pCurrent->record;
    return Advance();
}

int CEvtMgr::LoopEnd(int, const int32_t*, unsigned int)
{
    if (!m_pCurrent->loopMark)
        return Advance();
    m_pCurrent->record = m_pCurrent->loopMark;
    return 1;
}

int CEvtMgr::StepOver(int, const int32_t*, unsigned int) { return Advance(); }

// ---- Free functions ----

void EvtMgr_InstallTables(const SEventTables* tables) { s_tables = tables ? tables : &kProgramTables; }

void new_EvtMgr(MlTask* parent)
{
    MgrSetupHost()->Created("new_EvtMgr", parent);
    if (!MgrSetupHost_IsTestHost())
        new (std::nothrow) CEvtMgr(parent);
}

void EvtMgr_SetEventTable(int stage, int scene)
{
    if (pEvtMgr)
        pEvtMgr->SetEventTable(stage, scene);
}

int EvtMgr_ClearEventTable()
{
    return pEvtMgr ? pEvtMgr->ClearEventTable() : 0;
}

void EvtMgr_SetActiveWait(int wait)
{
    if (pEvtMgr)
        pEvtMgr->m_pCurrent->mode = wait;
}

void EvtMgr_StartExtraScript(int row)
{
    EvtMgr_ClearEventTable();
    if (!pEvtMgr)
        return;
    pEvtMgr->SetExtraEventTable(row);
    pEvtMgr->m_pCurrent->mode = 0;
}

int EvtMgr_EventSkip()
{
    MgrSetupHost()->Called("EvtMgr_EventSkip");
    return pEvtMgr ? pEvtMgr->EventSkip() : 0;
}

int EvtMgr_GetEventMode() { return pEvtMgr ? pEvtMgr->m_pCurrent->mode : 0; }

// ---- What the other managers' seams ask of the script ----

int CEffectNeighbours::EventVarNum() { return pEvtMgr ? EVTMGR_VAR_NUM : 0; }

void CEffectNeighbours::SetEventVar(int index, int value)
{
    if (pEvtMgr)
        pEvtMgr->SetVar(index, value);
}

void CPlayerMgrNeighbours::SetEventWord(int word)
{
    if (pEvtMgr)
        pEvtMgr->SetVar(EVTMGR_VAR_ROUTE, word);
}

int EvtMgr_GetSceneId(int* scene, int* position) { return pEvtMgr ? pEvtMgr->GetSceneId(scene, position) : 0; }

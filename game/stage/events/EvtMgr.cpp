#include "game/stage/events/EvtMgr.h"

#include "game/effect/EffectNeighbours.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/standin/LaterMgrHost.h"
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

#define EVT_CMD(name) &CEvtMgr::EVENT_##name##_func

const EventHandler CEvtMgr::s_Handlers[] = {
    /*   0 */ &CEvtMgr::Halt,
    /*   1 */ EVT_CMD(SCENEINIT),
    /*   2 */ EVT_CMD(SELECTINIT),
    /*   3 */ &CEvtMgr::Halt,
    /*   4 */ EVT_CMD(ALLCLEAR),
    /*   5 */ EVT_CMD(DATABANKLOAD),
    /*   6 */ EVT_CMD(DATABANKFREE),
    /*   7 */ EVT_CMD(STAGEBANKLOAD),
    /*   8 */ EVT_CMD(JOBFLUSH),
    /*   9 */ nullptr,
    /*  10 */ EVT_CMD(BGCLEAR),
    /*  11 */ EVT_CMD(BGMODEL),
    /*  12 */ EVT_CMD(BGREFLECTMODEL),
    /*  13 */ EVT_CMD(BGCHANGETEXMODEL),
    /*  14 */ EVT_CMD(BGSET),
    /*  15 */ EVT_CMD(BGSETMISTRELADATA),
    /*  16 */ EVT_CMD(BGADDMISTRELA),
    /*  17 */ EVT_CMD(BGCLEARMISTRELA),
    /*  18 */ EVT_CMD(BGSORTGROUP),
    /*  19 */ EVT_CMD(REFLECTSTART),
    /*  20 */ EVT_CMD(REFLECTFINISH),
    /*  21 */ EVT_CMD(REFLECTPARAM),
    /*  22 */ EVT_CMD(REFLECTDRAW),
    /*  23 */ nullptr,
    /*  24 */ EVT_CMD(EFFECTMESSAGE),
    /*  25 */ EVT_CMD(EFFECTCREATE),
    /*  26 */ EVT_CMD(EFFECTDESTROY),
    /*  27 */ EVT_CMD(AMBIENTSET),
    /*  28 */ EVT_CMD(LIGHTSET),
    /*  29 */ EVT_CMD(LIGHTUNIFORM),
    /*  30 */ EVT_CMD(LIGHTUNIFORMINTER),
    /*  31 */ EVT_CMD(FOGSET),
    /*  32 */ EVT_CMD(FOGOFF),
    /*  33 */ EVT_CMD(SUBTITLESETUP),
    /*  34 */ &CEvtMgr::StepOver,
    /*  35 */ EVT_CMD(SUBTITLE),
    /*  36 */ EVT_CMD(SUBTITLERESTORE),
    /*  37 */ EVT_CMD(HOLDSTART),
    /*  38 */ EVT_CMD(HOLDEND),
    /*  39 */ EVT_CMD(SELECTSTART),
    /*  40 */ EVT_CMD(SELECTEND),
    /*  41 */ EVT_CMD(SWTALKSTART),
    /*  42 */ EVT_CMD(SWTALKEND),
    /*  43 */ EVT_CMD(STAGESPRITESET),
    /*  44 */ nullptr, nullptr,
    /*  46 */ EVT_CMD(SETVAR),
    /*  47 */ EVT_CMD(CAMMOTION),
    /*  48 */ EVT_CMD(CAMMODE),
    /*  49 */ EVT_CMD(CAMSHAKE),
    /*  50 */ EVT_CMD(CAMCHANGEFRAME),
    /*  51 */ EVT_CMD(CAMMOTIONFRAME),
    /*  52 */ EVT_CMD(CAMENEMY),
    /*  53 */ EVT_CMD(DIFFICULTYMARK),
    /*  54 */ EVT_CMD(LASTBOSS),
    /*  55 */ EVT_CMD(BOSSSTAGE),
    /*  56 */ EVT_CMD(BOSSSTAGEPARAM),
    /*  57 */ &CEvtMgr::SceneChange,
    /*  58 */ EVT_CMD(NEXTSCENE),
    /*  59 */ &CEvtMgr::Finish,
    /*  60 */ EVT_CMD(WAIT),
    /*  61 */ EVT_CMD(ATTACKLOCK),
    /*  62 */ EVT_CMD(ATTACKUNLOCK),
    /*  63 */ EVT_CMD(CATCHPLAYER),
    /*  64 */ EVT_CMD(RELEASEPLAYER),
    /*  65 */ EVT_CMD(SWINGRATE),
    /*  66 */ EVT_CMD(PUSHDOWNPLAYER),
    /*  67 */ EVT_CMD(DAMAGEPLAYER),
    /*  68 */ EVT_CMD(PLAYERMSG10),
    /*  69 */ EVT_CMD(PLAYERMSG11),
    /*  70 */ EVT_CMD(IF),
    /*  71 */ &CEvtMgr::ElseIf,
    /*  72 */ &CEvtMgr::Else,
    /*  73 */ &CEvtMgr::EndIf,
    /*  74 */ &CEvtMgr::Loop,
    /*  75 */ &CEvtMgr::LoopEnd,
    /*  76 */ EVT_CMD(ZAKOCREATE),
    /*  77 */ EVT_CMD(ZAKODESTROY),
    /*  78 */ EVT_CMD(ZAKODESTROYBACK),
    /*  79 */ EVT_CMD(ENEMYSTATE),
    /*  80 */ EVT_CMD(ENEMYMODE),
    /*  81 */ EVT_CMD(ENEMYEVTMESSAGE),
    /*  82 */ EVT_CMD(BOSSCREATE),
    /*  83 */ EVT_CMD(BOSSDESTROY),
    /*  84 */ EVT_CMD(SETTAIGUNSE),
    /*  85 */ EVT_CMD(ARTICLECREATE),
    /*  86 */ EVT_CMD(ARTICLEDESTROY),
    /*  87 */ EVT_CMD(ARTICLEMESSAGE),
    /*  88 */ EVT_CMD(ARTICLESETPARAM),
    /*  89 */ EVT_CMD(ARTICLEMESSAGERANDOM),
    /*  90 */ EVT_CMD(ARTICLESETITEMMISTRELA),
    /*  91 */ EVT_CMD(ARTICLECREATEMULTI),
    /*  92 */ EVT_CMD(ARTICLECREATEMULTIEND),
    /*  93 */ EVT_CMD(ARTICLEMULTIENTRY),
    /*  94 */ EVT_CMD(TELOPCREATE),
    /*  95 */ EVT_CMD(TELOPDESTROY),
    /*  96 */ EVT_CMD(SOUNDREQUEST),
    /*  97 */ EVT_CMD(BGMREQUEST),
    /*  98 */ EVT_CMD(BGMSTOP),
    /*  99 */ EVT_CMD(LOOPSOUNDREQUEST),
    /* 100 */ EVT_CMD(LOOPSOUNDSTOP),
    /* 101 */ nullptr,
    /* 102 */ EVT_CMD(WAITCAMFRAME),
    /* 103 */ EVT_CMD(WHITEOUT),
    /* 104 */ EVT_CMD(WHITEIN),
    /* 105 */ EVT_CMD(BLACKOUT),
    /* 106 */ EVT_CMD(BLACKIN),
    /* 107 */ EVT_CMD(FADEOFF),
    /* 108 */ EVT_CMD(CREATEBGCOLLISION),
    /* 109 */ EVT_CMD(DESTROYBGCOLLISION),
    /* 110 */ EVT_CMD(DESTROYBGCOLLISIONALL),
    /* 111 */ EVT_CMD(SETENEMYCOLLISION),
    /* 112 */ &CEvtMgr::StepOver,
    /* 113 */ EVT_CMD(SETSUBWEAPONCOLLISION),
    /* 114 */ &CEvtMgr::StepOver,
    /* 115 */ EVT_CMD(ENABLESUBWEAPON),
    /* 116 */ EVT_CMD(SCREENEFFECTON),
    /* 117 */ EVT_CMD(SCREENEFFECTOFF),
    /* 118 */ EVT_CMD(SCREENEFFECTONINTER),
    /* 119 */ EVT_CMD(SCREENEFFECTOFFINTER),
    /* 120 */ EVT_CMD(SHADOWON),
    /* 121 */ EVT_CMD(SHADOWOFF),
    /* 122 */ EVT_CMD(SETENEMYMISTRELA),
    /* 123 */ EVT_CMD(DESTROYENEMYMISTRELA),
    /* 124 */ EVT_CMD(PASSCHECKPOINT),
    /* 125 */ EVT_CMD(SETSUBCHECKPOINTCOUNT),
    /* 126 */ EVT_CMD(PASSSUBCHECKPOINT),
    /* 127 */ EVT_CMD(SETTEXTURELODBIAS),
    /* 128 */ EVT_CMD(SETFRAMERATE),
    /* 129 */ EVT_CMD(SETEXTRASERVEREXEC),
    /* 130 */ EVT_CMD(SETCREDITDISP),
    /* 131 */ EVT_CMD(SHOWSERIALID),
    /* 132 */ EVT_CMD(DECIDEENDINGPATTERN),
    /* 133 */ EVT_CMD(MOVIELOAD),
    /* 134 */ EVT_CMD(MOVIELOADNEXT),
    /* 135 */ EVT_CMD(MOVIEPLAY),
    /* 136 */ EVT_CMD(MOVIEPAUSE),
    /* 137 */ EVT_CMD(MOVIERELEASE),
    /* 138 */ EVT_CMD(EFFECTOFF),
};

#undef EVT_CMD

EventHandler CEvtMgr::Handler(int32_t code)
{
    static_assert(std::size(s_Handlers) == EVENT_CODE_COUNT, "one entry a code");
    return code >= 0 && code < EVENT_CODE_COUNT ? s_Handlers[code] : nullptr;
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

void CEvtMgr::Draw() { FadeDraw(); }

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
    LaterMgrHost()->Created("new_EvtMgr", parent);
    if (!LaterMgrHost_IsTestHost())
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
    LaterMgrHost()->Called("EvtMgr_EventSkip");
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

// The event manager: the task that steps the running event script once a frame. Every
// stage scene, the tutorial, the attract loop's advertise sequence and the ending run
// from scripts built into the program image (EventData.h); the manager walks their
// records in place. A command either finishes, and the next record runs in the same
// frame, or it waits, and the same record runs again next frame. Two script contexts:
// the main one and a second one that carries on the outgoing scene's script while a
// scene change cross-fades.
#pragma once

#include <cstdint>

#include "game/stage/events/EventCommands.h"
#include "game/stage/events/EventData.h"
#include "task/MlTask.h"

// Argument values 256 and up that this manager's commands read.
enum EventKeyword : int32_t {
    EVKW_ON = 258,
    EVKW_OFF = 259,
    EVKW_WAIT_DATA = 261,       // wait kinds 261..277
    EVKW_WAIT_TELOP = 262,
    EVKW_WAIT_ACRPLAY = 263,
    EVKW_WAIT_ZAKO_BOSS = 264,
    EVKW_WAIT_ZAKO = 265,
    EVKW_WAIT_ATTACKLOCK = 267,
    EVKW_WAIT_FRAMES = 269,
    EVKW_VAR = 270,             // a wait kind and a condition kind
    EVKW_WAIT_BOSS_STEP = 271,
    EVKW_WAIT_BOSS_END = 272,
    EVKW_WAIT_CATCH = 273,
    EVKW_WAIT_CAM_INTERP = 274,
    EVKW_WAIT_PLAYERS = 275,
    EVKW_WAIT_FRAMES_ZAKO = 276,
    EVKW_WAIT_MOVIE = 277,
    EVKW_CATCH_EFFECT_LOOPS = 278,
    EVKW_CATCH_FRAMES = 279,
    EVKW_CATCH_CAM_FRAME = 280,
    EVKW_CAMFRAME_AT = 280,     // EVENT_CAMMOTIONFRAME: to a frame
    EVKW_CAMFRAME_LAST = 281,   //   to the motion's last frame
    EVKW_CAMENEMY_ROTLIMIT = 282,
    EVKW_CAMENEMY_SPEED = 283,
    EVKW_CAMENEMY_LENGTH = 284,
    EVKW_CAMENEMY_LOOKBOSS = 285,
    EVKW_CAMENEMY_TARGET = 286,
    EVKW_BRANCH_ALWAYS = 290,   // scene changes: 290 always, 291..293 on variable 1
    EVKW_BRANCH_FIRST = 291,
    EVKW_BRANCH_LAST = 293,
    EVKW_HARD_CUT = 294,
    EVKW_LIGHT_OFF = 299,       // EVENT_LIGHTSET kinds 299..307
    EVKW_LIGHT_PARALLEL = 300,
    EVKW_LIGHT_ANGLES = 301,
    EVKW_LIGHT_PARALLEL_EASED = 302,
    EVKW_LIGHT_ANGLES_EASED = 303,
    EVKW_LIGHT_POINT = 304,
    EVKW_LIGHT_MOTION = 305,
    EVKW_LIGHT_EXTRA = 306,
    EVKW_LIGHT_MOTION_KIND = 307,
    EVKW_UNIFORM_1 = 308,
    EVKW_UNIFORM_2 = 309,
    EVKW_SCREEN_GLARE = 310,
    EVKW_SCREEN_MONO = 311,
    EVKW_LODBIAS_BG = 312,
    EVKW_LODBIAS_ENEMY = 313,
    EVKW_IF_CATCH_GAUGE = 316,
    EVKW_SWING_VALUE = 316,     // EVENT_SWINGRATE sources 316..318, destinations 317, 318
    EVKW_SWING_VAR3 = 317,
    EVKW_SWING_PLAYERS = 318,
    EVKW_IF_LANGUAGE = 319,
    EVKW_IF_REGION = 320,
    EVKW_IF_DIFFICULTY = 321,
    EVKW_IF_BLOOD = 322,
    EVKW_IF_PLAYER_PARAM = 323,
    EVKW_IF_ENDING = 324,
    EVKW_IF_ONE_COIN = 325,
};

// The kind word of a context: what a scene change and EVENT_FINISH do.
enum EventScriptKind : int32_t {
    EVENT_KIND_STAGE = 0, // also the tutorial
    EVENT_KIND_GAMEOVER = 1,
    EVENT_KIND_ADVERTISE = 4,
    EVENT_KIND_ENDING = 5,
};

constexpr int EVTMGR_VAR_NUM = 10;
// The skip flag once a branch of the current IF block has run: the later branches are
// stepped over as under a false condition.
constexpr int32_t EVTMGR_SKIP_DONE = 2;
constexpr int EVTMGR_LOOP_SOUNDS = 10;
constexpr int32_t EVTMGR_VAR_UNSET = -99;
// Variable 1: the route branch (291, 292, 293) the world writes for the script.
constexpr int EVTMGR_VAR_ROUTE = 1;
constexpr float EVTMGR_TIMER_OFF = -99.0f;
// More records than all the scripts hold together: a frame that runs this many has
// met a loop whose waits were all stepped over.
constexpr int EVTMGR_RECORDS_PER_FRAME = 100000;
// Scenes one frame may enter, each once.
constexpr int EVTMGR_SCENES_PER_FRAME = 16;
// A scene cross-fade lasts this many frame-step units.
constexpr float EVTMGR_CROSSFADE_FRAMES = 120.0f;
// The screen fades draw in this UI environment.
constexpr int EVTMGR_FADE_ENV = 16;
constexpr float EVTMGR_FADE_DEPTH = -1.51f;
enum EventFadeKind : int32_t { EVTFADE_TO_BLACK = 0, EVTFADE_FROM_BLACK = 1, EVTFADE_TO_WHITE = 2, EVTFADE_FROM_WHITE = 3 };

struct SEventLoopSound {
    int32_t handle; // -1 free
    int32_t id;
};

// The prop being assembled from entries (ARTICLECREATEMULTI .. END).
struct SEventMultiCreate {
    int32_t id;
    int32_t kind;
    int32_t bank;
    int32_t item;
    int32_t count;
    const EventRecord* first;
};

struct SEventContext {
    int32_t mode; // 0 running, 1 finished: the interpreter does nothing
    int32_t kind; // EventScriptKind
    const EventRecord* record; // the record to run next; null: no script
    float frameCounter;
    float waitTimer;       // the timed waits'; EVTMGR_TIMER_OFF when none runs
    float attackLockTimer; // frames left of a wait-267 attack lock; EVTMGR_TIMER_OFF: none
    int32_t skip;          // records are stepped over under a false condition
    const EventRecord* loopMark;
    SEventLoopSound loopSound[EVTMGR_LOOP_SOUNDS];
    SEventMultiCreate multi;
    int32_t var[EVTMGR_VAR_NUM]; // EVTMGR_VAR_UNSET: unset
};
static_assert(sizeof(SEventContext) == 176, "a context is 176 bytes with 32-bit pointers");

// The other managers' side of a scene hand-over and of an event skip's end, in one
// place so that their order is kept. The default calls the managers (each step a no-op
// without its manager); a test installs one that records.
class CEvtMgrNeighbours {
public:
    virtual ~CEvtMgrNeighbours() = default;
    // A hard cut's clean-up after the context's record is gone: the sub-weapon state
    // is reset unless bit 0 of `keep` is set.
    virtual void ClearScene(int32_t keep);
    // The outgoing scene's managers take over their present objects (the reflection
    // of slot 0 ends first).
    virtual void StartCrossFade();
    virtual void SetFadeRate(float rate);
    virtual void FinishCrossFade();
    // A skip has run ahead: subtitles and voices go, and the music too in the ending.
    virtual void SkipEnded(int ending);
};
// Null puts the default back.
void EvtMgrNeighbours_Install(CEvtMgrNeighbours* neighbours);

class CEvtMgr;
// A command: argc the record's count, args its first argument (null for a negative
// count), skipping 1 in the run-ahead of a cut-scene skip. 1: finished (the handler
// moved the record on); 0: stays on the record.
using EventHandler = int (CEvtMgr::*)(int argc, const int32_t* args, unsigned int skipping);
// The command a code runs (null for a code without command).
struct EventHandlerRow {
    int32_t code;
    EventHandler handler;
};

class CEvtMgr : public MlTask {
public:
    explicit CEvtMgr(MlTask* parent);
    ~CEvtMgr() override;

    void Pre() override;
    void Main() override;
    void Draw() override;

    // The label argument is not read: a stage script always starts at label 2.
    int SetEventTable(int stage, int scene, int label = 2);
    int SetExtraEventTable(int row);
    int ClearEventTable();
    int MainProc();
    int PreProc();
    int GetSceneId(int* scene, int* position);

    // The current context's variables: writes outside 0..9 are dropped, reads there
    // answer EVTMGR_VAR_UNSET.
    void SetVar(int index, int32_t value);
    int32_t GetVar(int index) const;

    // ---- Scene hand-over, fades and the event skip (EvtCmdSceneChange.cpp) ----
    int ClearEventTableScene(int32_t keep);
    int StartCrossFade();
    int FinishCrossFade();
    // After both contexts' records of a frame: the fade rate, then the time left.
    void CrossFadeStep();
    void FadeMain();
    void FadeDraw();
    // Runs the script ahead to the end of the cut scene; 1 when it ran, 0 when refused.
    int EventSkip();

    // ---- Commands ----
    int EVENT_SCENEINIT_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SELECTINIT_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ALLCLEAR_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_DATABANKLOAD_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_DATABANKFREE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_STAGEBANKLOAD_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_JOBFLUSH_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SETVAR_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_DIFFICULTYMARK_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_LASTBOSS_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_WAIT_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ATTACKLOCK_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ATTACKUNLOCK_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_IF_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_WAITCAMFRAME_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SETFRAMERATE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SETEXTRASERVEREXEC_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SETCREDITDISP_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SHOWSERIALID_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_DECIDEENDINGPATTERN_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_NEXTSCENE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_WHITEOUT_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_WHITEIN_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_BLACKOUT_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_BLACKIN_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_FADEOFF_func(int argc, const int32_t* args, unsigned int skipping);
    // Camera, reflections, lights, fog, screen, sound, movies, captions, subtitles
    // and the players (EvtCmdPresent.cpp).
    int EVENT_CAMMOTION_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_CAMMODE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_CAMSHAKE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_CAMCHANGEFRAME_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_CAMMOTIONFRAME_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_CAMENEMY_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_REFLECTSTART_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_REFLECTFINISH_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_REFLECTPARAM_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_REFLECTDRAW_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_AMBIENTSET_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_LIGHTSET_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_LIGHTUNIFORM_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_LIGHTUNIFORMINTER_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_FOGSET_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_FOGOFF_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SCREENEFFECTON_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SCREENEFFECTOFF_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SCREENEFFECTONINTER_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SCREENEFFECTOFFINTER_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SHADOWON_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SHADOWOFF_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SETTEXTURELODBIAS_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_EFFECTOFF_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SOUNDREQUEST_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_BGMREQUEST_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_BGMSTOP_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_LOOPSOUNDREQUEST_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_LOOPSOUNDSTOP_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_MOVIELOAD_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_MOVIELOADNEXT_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_MOVIEPLAY_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_MOVIEPAUSE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_MOVIERELEASE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_TELOPCREATE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_TELOPDESTROY_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SUBTITLESETUP_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SUBTITLE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SUBTITLERESTORE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_HOLDSTART_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_HOLDEND_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SELECTSTART_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SELECTEND_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SWTALKSTART_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SWTALKEND_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_STAGESPRITESET_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_CATCHPLAYER_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_RELEASEPLAYER_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SWINGRATE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_PUSHDOWNPLAYER_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_DAMAGEPLAYER_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_PLAYERMSG10_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_PLAYERMSG11_func(int argc, const int32_t* args, unsigned int skipping);
    // Background models, layouts, effects and collision (EvtCmdBackground.cpp).
    int EVENT_BGCLEAR_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_BGMODEL_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_BGREFLECTMODEL_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_BGCHANGETEXMODEL_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_BGSET_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_BGSETMISTRELADATA_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_BGADDMISTRELA_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_BGCLEARMISTRELA_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_BGSORTGROUP_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_CREATEBGCOLLISION_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_DESTROYBGCOLLISION_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_DESTROYBGCOLLISIONALL_func(int argc, const int32_t* args, unsigned int skipping);
    // Effect plays, check points, collision shapes and the sub-weapon (EvtCmdScene.cpp).
    int EVENT_EFFECTMESSAGE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_EFFECTCREATE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_EFFECTDESTROY_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SETENEMYCOLLISION_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SETSUBWEAPONCOLLISION_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ENABLESUBWEAPON_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_PASSCHECKPOINT_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SETSUBCHECKPOINTCOUNT_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_PASSSUBCHECKPOINT_func(int argc, const int32_t* args, unsigned int skipping);
    // Zako, the boss, the horde sound and the enemy types' effect sets (EvtCmdEnemy.cpp).
    int EVENT_ZAKOCREATE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ZAKODESTROY_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ZAKODESTROYBACK_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ENEMYSTATE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ENEMYMODE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ENEMYEVTMESSAGE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_BOSSCREATE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_BOSSDESTROY_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SETTAIGUNSE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_SETENEMYMISTRELA_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_DESTROYENEMYMISTRELA_func(int argc, const int32_t* args, unsigned int skipping);
    // Props and the boss fight scripts (EvtCmdProps.cpp).
    int EVENT_BOSSSTAGE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_BOSSSTAGEPARAM_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ARTICLECREATE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ARTICLEDESTROY_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ARTICLEMESSAGE_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ARTICLESETPARAM_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ARTICLEMESSAGERANDOM_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ARTICLESETITEMMISTRELA_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ARTICLECREATEMULTI_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ARTICLECREATEMULTIEND_func(int argc, const int32_t* args, unsigned int skipping);
    int EVENT_ARTICLEMULTIENTRY_func(int argc, const int32_t* args, unsigned int skipping);

    // The command of a code: null for a code without command (and outside 0..138).
    static EventHandler Handler(int32_t code);

    // ---- Fields ----
    SEventContext* m_pCurrent; // the main context, except while the second is stepped
    SEventContext m_Main;
    SEventContext m_Second;
    int32_t m_CrossFade;
    float m_CrossFadeLeft;
    int32_t m_Fade;
    int32_t m_FadeKind; // 0 to black, 1 from black, 2 to white, 3 from white
    float m_FadeLeft;
    float m_FadeDuration;
    int32_t m_SceneIndex; // of the main script; -1 until one is set
    const EventRecord* m_pLabel0; // the main script's label-0 record
    // The record last reported as stopping its frame, so that a script parked on a
    // code without command says so once, not every frame.
    const EventRecord* m_pReported;

private:
    // Moves the current context past the record it is on; 1.
    int Advance();
    // The current context's records from its record on, until one waits or stops the
    // frame; skipping: the run-ahead of an event skip, which stops where the cut scene
    // ends.
    void RunRecords(unsigned int skipping);
    void Enter(const EventRecord* record);
    // EVENT_SCENECHANGE, run by the interpreter also under the skip flag.
    int SceneChange(int argc, const int32_t* args, unsigned int skipping);
    int StartFade(int32_t kind, int argc, const int32_t* args, unsigned int skipping);
    void OnSecond(int (CEvtMgr::*step)());
    int WaitCatch(int argc, const int32_t* args);
    void ClearScriptObjects(bool wholeTable);
    void StopLoopSounds();
    int Condition(int argc, const int32_t* args, int* result);
    void ReportStop(const EventRecord* record, const char* why);
    // ExtraServerExecTimes and the back colour, written in the one source that takes
    // the X11 headers with them: their macros clash with names of the command table
    // and of the collision data.
    static void SetExtraServerExec(int rounds);
    static void SetClearBackColor();

    // Flow control and the codes the interpreter runs itself.
    int Halt(int argc, const int32_t* args, unsigned int skipping);
    int Finish(int argc, const int32_t* args, unsigned int skipping);
    int ElseIf(int argc, const int32_t* args, unsigned int skipping);
    int Else(int argc, const int32_t* args, unsigned int skipping);
    int EndIf(int argc, const int32_t* args, unsigned int skipping);
    int Loop(int argc, const int32_t* args, unsigned int skipping);
    int LoopEnd(int argc, const int32_t* args, unsigned int skipping);
    // Codes without command whose records are stepped over.
    int StepOver(int argc, const int32_t* args, unsigned int skipping);

    // Indexed by code; every row names its own code.
    static const EventHandlerRow s_Handlers[];
};

extern CEvtMgr* pEvtMgr;

// Set by EVENT_FINISH of an advertise (kind 4) and an ending (kind 5) script; the
// advertise and ending screens clear them when they start (the advertise screen
// holds its flag, game/screen/Advertise.cpp; the ending screen its own,
// game/screen/EndingScreen.cpp).
extern int Advertise_Finish_flag;
extern int Ending_Finish_flag;
// The ending the players earned (EVENT_DECIDEENDINGPATTERN): 0 to 3.
extern int g_iEndingPattern;

// The rows of the extra table.
enum { EVENT_EXTRA_TUTORIAL = 0, EVENT_EXTRA_ADVERTISE = 1, EVENT_EXTRA_ENDING = 2 };

// Makes the event manager under the mode's task (nothing under a test's host).
void new_EvtMgr(MlTask* parent);
// The stage's script starts at its label 2; nothing without the manager.
void EvtMgr_SetEventTable(int stage, int scene);
// ClearEventTable on pEvtMgr; 0 without the manager.
int EvtMgr_ClearEventTable();
// The mode word of the current context: 1 holds the script, 0 lets it go on.
void EvtMgr_SetActiveWait(int wait);
// What the advertise, tutorial and ending screens do: every script stopped, the extra
// script of the row started at its label 0 and running.
void EvtMgr_StartExtraScript(int row);
// The players' cut-scene skip (reported to the later managers' host as well): EventSkip
// on pEvtMgr, 1 when it ran; 0 when refused or without the manager.
int EvtMgr_EventSkip();
// The current context's mode word; 0 without the manager.
int EvtMgr_GetEventMode();
// GetSceneId on pEvtMgr; 0 without it.
int EvtMgr_GetSceneId(int* scene, int* position);

// The script tables the managers read: the program's own unless others are installed
// (null puts the program's back).
struct SEventTables {
    const EventTableRow* const* stage; // kEventStageTables scene tables
    const int32_t* rows;                // their row counts
    const EventTableRow* extra;         // kExtraEventRows rows
};
void EvtMgr_InstallTables(const SEventTables* tables);

struct GameStageBankRow;
// Queues the loads of the row's banks that share a part bit with the mask and are
// neither loaded nor failed in their last load, then a memory reclaim; the number of
// loads queued.
int EvtMgr_StageBankLoad(const GameStageBankRow& row, int mask);

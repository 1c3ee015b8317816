/*
 * Plays a recorded demo under a run of timed captions. The constructor queues the bank and leaves
 * the guns live; Pre waits for the job queue to empty, builds the two caption players, binds the
 * recording and only then asks for the replay. Main then counts unpaused frames in m_Timer and
 * opens the caption at m_CaptionIndex when its time has passed, holding the pause level at 1 until
 * it has closed. Draw shows what Main last posed. The destructor returns input, pause level and
 * frame rate, which outlive the task.
 */
#include "game/screen/Tutorial.h"

#include "cellsprite/CellSpriteScene.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/CreditMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/GunMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/screen/BootSprite.h"
#include "game/screen/ScreenCommon.h"
#include "game/screen/TutorialRecording.h"
#include "game/stage/events/EvtMgr.h"

#include <cstdio>

// Main compares with a strict greater-than, so 1.0 opens the first caption on the second unpaused
// frame. The ninth value lies far beyond TUTORIAL_LENGTH, so the mode moves on before the timer
// gets there. Captions open strictly by index: a value smaller than the one before it would open
// only after the earlier caption has closed.
const float g_fTutirialTiming[TUTORIAL_CAPTIONS] = {1.0f,   200.0f,  350.0f,  540.0f,      870.0f,
                                                    940.0f, 1220.0f, 1370.0f, 100000000.0f};
const int g_iTutorialAnimBanks[TUTORIAL_CAPTIONS][2] = {{0, 1},   {2, 3},   {4, 5},   {6, 7}, {8, 9},
                                                        {10, 11}, {12, 13}, {14, 15}, {0, 0}};
const int g_iTutorialAnimBanks_VGA[TUTORIAL_CAPTIONS][2] = {{16, 17}, {18, 19}, {20, 21}, {22, 23}, {24, 25},
                                                            {26, 27}, {28, 29}, {30, 31}, {0, 0}};
// HasSubCaption looks at the first column of this table alone, for both screen shapes, so the _VGA
// table must have its -1 rows in the same places.
const int g_iTutorialSubAnimBanks[TUTORIAL_CAPTIONS][2] = {{-1, -1}, {-1, -1}, {2, 3},   {0, 1}, {-1, -1},
                                                           {-1, -1}, {4, 5},   {-1, -1}, {0, 0}};
const int g_iTutorialSubAnimBanks_VGA[TUTORIAL_CAPTIONS][2] = {{-1, -1}, {-1, -1}, {8, 9},   {6, 7}, {-1, -1},
                                                               {-1, -1}, {10, 11}, {-1, -1}, {0, 0}};

namespace {

constexpr int kSubCaptionScene = 2;
constexpr int kCaptionScene = 3;
constexpr int kCropsItem = 4;
constexpr int kTextureLanguage0 = 6;
constexpr int kTextureOther = 7;

// Overwrites the current entry of the pause stack instead of pushing a new one; the mask keeps the
// index within 0 to 3.
void SetPauseLevel(uint16_t level) { g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = level; }

void RequestReplay(int mode)
{
    if (pGunMgr)
        pGunMgr->m_ReqInputMode = mode;
}

} // namespace

// The row is emptied first, so a refused recording leaves no old pointers in it. Nothing is
// copied: the pointers lead into `data` and hold only as long as the bank stays loaded. A size of
// 639028 bytes is accepted, 639027 gives 0.
int Tutorial_BindRecording(const void* data, uint32_t size, GunDemoRecord* row)
{
    *row = GunDemoRecord{};
    if (!data || !TutorialRecording_Fits(size))
        return 0;
    const auto* base = static_cast<const uint8_t*>(data);
    row->target = base + TUTREC_TARGET;
    row->button = base + TUTREC_BUTTON;
    row->kfRandom = reinterpret_cast<const uint64_t*>(base + TUTREC_KF_RANDOM);
    row->zellRandom = reinterpret_cast<const uint64_t*>(base + TUTREC_GAME_RANDOM);
    row->unused = base + TUTREC_SIXTH;
    row->swingRate = reinterpret_cast<const float*>(base + TUTREC_SHAKE);
    return 1;
}

CTutorial::CTutorial(MlTask* parent)
    : MlTask(parent), m_Timer(0.0f), m_CaptionTime(0.0f), m_CaptionIndex(0), m_CaptionState(0),
      m_pRecording(nullptr), m_pTexture(nullptr), m_pCrops(nullptr), m_pCaptionScene(nullptr),
      m_pSubCaptionScene(nullptr)
{
    // Fixed seeds give both generators the same starting point on each entry, which a recorded run
    // relies on.
    _zell_random_seed = TUTORIAL_SEED;
    _zell_random_seed_int = TUTORIAL_SEED;
    CreditMgr_ResetStartFlag();
    if (pCreditMgr)
        pCreditMgr->ReqStartFlag(0);
    // Comes before the calls below because RequestReplay does nothing while pGunMgr is null.
    GameInitMgr(this);
    SoundMgr_ClearOnGame();
    EvtMgr_StartExtraScript(EVENT_EXTRA_TUTORIAL);
    PlMgr_SetSelectMode();
    // Live input for now: the replay row is not filled until Pre has found the recording.
    RequestReplay(GUNMGR_INPUT_LIVE);
    LightMgr_SetLightUniform1(0.2f, 0.3f, 0.5f, 0.0f);
    LightMgr_SetLightUniform2(0.5f, 1.0f, 1.0f, 1.5f, 0.0f);
    // Only queues the load. Pre watches the queue, and the destructor asks for the matching
    // release.
    if (g_pJobMgr)
        g_pJobMgr->ReqEntryDataBank(TUTORIAL_BANK, 0, unsigned(DataMgr_GetDataBankBind(TUTORIAL_BANK)));
    // One frame is exactly five ticks: the replay and the captions count frames.
    FrameRateMgr_ChangeFrameRate(5, 5);
}

CTutorial::~CTutorial()
{
    if (g_pJobMgr)
        g_pJobMgr->ReqFreeDataBank(TUTORIAL_BANK, 0);
    // The players were initialized with the crops and scenes, so they let go of them before these
    // are deleted. m_pTexture belongs to the bank and is not deleted here.
    BootSprite_Unbind(&m_Caption);
    BootSprite_Unbind(&m_SubCaption);
    delete m_pCrops;
    delete m_pCaptionScene;
    delete m_pSubCaptionScene;
    m_pCrops = nullptr;
    m_pCaptionScene = m_pSubCaptionScene = nullptr;
    // The row pointed into the bank being freed: nothing of it may stay readable.
    demorecbuf[TUTORIAL_DEMO_ROW] = GunDemoRecord{};
    m_pRecording = nullptr;
    RequestReplay(GUNMGR_INPUT_LIVE);
    // The mode can be left while a caption is up, with the pause level still at 1.
    g_CPauseMgr.InitLevel();
    // Ends the fixed five-tick step set in the constructor.
    FrameRateMgr_ChangeFrameRate(5, 20);
}

// The range check comes before the table read, so an index of 9, one past the last caption, gives
// 0. Index 2 reads 2 and gives 1; index 0 reads -1 and gives 0.
int CTutorial::HasSubCaption(int index)
{
    return index >= 0 && index < TUTORIAL_CAPTIONS && g_iTutorialSubAnimBanks[index][0] >= 0;
}

void CTutorial::DemoDatLoad()
{
    if (m_pRecording)
        return;
    // A missing item becomes null data of size 0, which Tutorial_BindRecording refuses, so both
    // failures take the same path.
    const CDataContainer* item = DataMgr_GetContainer(TUTORIAL_BANK, TUTORIAL_RECORDING_ITEM, DATAKIND_HSND);
    const void* data = item ? item->GetData() : nullptr;
    const uint32_t size = item ? item->GetDataSize() : 0;
    GunDemoRecord row;
    if (!Tutorial_BindRecording(data, size, &row)) {
        fprintf(stderr, "TUTORIAL: bank %d item %d holds %u bytes, not a recording of %u: no replay\n",
                TUTORIAL_BANK, TUTORIAL_RECORDING_ITEM, unsigned(size), unsigned(TUTREC_MIN_SIZE));
        return;
    }
    // Non-null from here on, which makes it both the once-only guard above and the sign Pre uses
    // to choose replay over live guns.
    m_pRecording = row.target;
    if (pGunMgr)
        demorecbuf[TUTORIAL_DEMO_ROW] = row;
}

void CTutorial::Pre()
{
    // Waits for the whole job queue to empty, not just for this bank's job. Once the ready bit is
    // set, further calls do nothing.
    if (IsReady() || JobMgr_GetNumQueuedJob() >= 1)
        return;
    const int texture = ConfigMgr_GetLanguage() != 0 ? kTextureOther : kTextureLanguage0;
    m_pCrops = BootSprite_MakeCrops(TUTORIAL_BANK, kCropsItem, texture, &m_pTexture);
    m_pCaptionScene = BootSprite_MakeScene(TUTORIAL_BANK, kCaptionScene);
    m_pSubCaptionScene = BootSprite_MakeScene(TUTORIAL_BANK, kSubCaptionScene);
    m_Caption.Initialize(m_pCrops, m_pCaptionScene, 0, 1.0f, TUTORIAL_PRIORITY);
    m_SubCaption.Initialize(m_pCrops, m_pSubCaptionScene, 0, 1.0f, TUTORIAL_PRIORITY);
    // Fills the demo row before the replay that reads it is requested.
    DemoDatLoad();
    // Without a recording the game is left to the live guns.
    if (m_pRecording)
        RequestReplay(GUNMGR_INPUT_REPLAY);
    // Ends the select mode the constructor set, which covers the time until the sprites are built.
    PlMgr_ResetSelectMode();
    // Set last, since Main and Draw take it to mean that both players are built.
    m_flags |= BOOTSCREEN_READY;
}

// `closing` is the column of the tables. For caption 2 closing, the caption takes bank 5 or 21 and
// the sub-caption 3 or 9, depending on the screen. Each player is rewound and calculated at once,
// so the Draw that follows shows the new animation's first frame, not the old pose.
void CTutorial::StartCaptionAnim(int closing)
{
    const int i = m_CaptionIndex;
    m_Caption.SetAnimBankNo(Screen_Bank(g_iTutorialAnimBanks[i][closing], g_iTutorialAnimBanks_VGA[i][closing]));
    m_Caption.SetFrame(0.0f);
    m_Caption.CalcScene(false);
    if (!HasSubCaption(i))
        return;
    m_SubCaption.SetAnimBankNo(
        Screen_Bank(g_iTutorialSubAnimBanks[i][closing], g_iTutorialSubAnimBanks_VGA[i][closing]));
    m_SubCaption.SetFrame(0.0f);
    m_SubCaption.CalcScene(false);
}

// State 0 waits for the next caption, 1 shows it, 2 closes it. The caption time starts at 160 and
// drops by 1 on each later frame: after 130 frames it is 30 and the closing animation starts,
// after 160 it is 0 and the game resumes. m_Timer stands still throughout.
void CTutorial::Main()
{
    // The tutorial's own captions pause the game: it runs whatever the level.
    if (!IsReady())
        return;
    if (m_CaptionState == 0) {
        // A pause from elsewhere stops the timer too, so captions stay in step with the game.
        if (g_CPauseMgr.GetLevel() == 0)
            m_Timer += 1.0f;
        if (m_CaptionIndex < TUTORIAL_CAPTIONS && m_Timer > g_fTutirialTiming[m_CaptionIndex]) {
            m_CaptionState = 1;
            StartCaptionAnim(0);
            m_CaptionTime = TUTORIAL_CAPTION_TIME;
            SetPauseLevel(1);
        }
    } else {
        m_CaptionTime -= 1.0f;
        m_Caption.NextFrameSkip(1.0f);
        m_Caption.CalcScene(false);
        if (HasSubCaption(m_CaptionIndex)) {
            m_SubCaption.NextFrameSkip(1.0f);
            m_SubCaption.CalcScene(false);
        }
        // The state test starts the closing animation once; without it the animation would be
        // rewound on each of the remaining frames.
        if (m_CaptionTime <= TUTORIAL_CAPTION_CLOSING && m_CaptionState == 1) {
            m_CaptionState = 2;
            StartCaptionAnim(1);
        }
        if (m_CaptionTime <= 0.0f) {
            // Moves on only after closing, since the animation tables and HasSubCaption go by this
            // index while the caption is up.
            ++m_CaptionIndex;
            m_CaptionTime = 0.0f;
            m_CaptionState = 0;
            SetPauseLevel(0);
        }
    }
    // Asked again on each frame past the limit, first at a timer value of 1601.
    if (m_Timer > TUTORIAL_LENGTH)
        ModeCtrl_SetNextMode(ModeCtrl_WalkNextMode(GetMainMode()));
}

void CTutorial::Draw()
{
    // Between captions the players still hold the last closing animation, so state 0 must draw
    // nothing.
    if (!IsReady() || m_CaptionState == 0)
        return;
    BootSprite_Draw(&m_Caption);
    if (HasSubCaption(m_CaptionIndex))
        BootSprite_Draw(&m_SubCaption);
}

MlTask* NewTUTORIAL() { return BootScreen_MakeModeTask<CTutorial>(); }

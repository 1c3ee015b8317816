/*
 * Runs the ranking board as a mode task. The constructor requests the data banks and sets up
 * managers, camera, lights and mirror. Pre then polls until the banks are in and calls Build,
 * which makes the title, the rows, the backdrop and one effect and marks the board ready. The rows
 * are child tasks with their own timers and drawing; they share the board's crops and are
 * staggered by a start delay. Main counts the board's time from Build on and asks for the next
 * mode when it runs out or a bank has failed. Pausing stops both the board's timer and the rows'
 * timers.
 */
#include "game/screen/Ranking.h"

#include "cellsprite/CellSpriteScene.h"
#include "game/effect/AcrPlayMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/FogMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/screen/ScreenCommon.h"
#include "game/screen/ScreenSprite.h"
#include "game/stage/background/BgMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyNnStandardShader.h"
#include "graphics/HySystem.h"

#include <iterator>
#include <new>

namespace {

constexpr unsigned kReady = 1u << 29;
constexpr int kBasePriority = 6000;
constexpr int kSpritePriority = 5000;
// Valid grades are 0 to 7; the bank after them in each layout's range (8 and 17) is the one a
// leaving row switches to.
constexpr int kGrades = 8;
// Valid name codes are 0 to 26, which take banks 0 to 26 or 28 to 54; 27 and 55 are the leaving
// banks.
constexpr int kLetterCodes = 27;
// Every layout step, 5:3 screens first.
constexpr float kRowDY[2] = {116.0f, 70.0f};
constexpr float kLetterDX[2] = {72.0f, 43.0f};
constexpr float kDigitDX[2] = {48.0f, 29.0f};
// The backdrop: two floors at the mirror's height, a wall repeated along it.
constexpr int kFloorItems[] = {1, 3};
constexpr int kWallItem = 31;
constexpr float kWallZ[] = {-166.5f, -98.5f, -30.5f, 37.5f, 238.0f, 306.0f, 374.0f};
constexpr float kMirrorY = 2.5f;
constexpr int kBackdropTexture = 0;
constexpr int kBackdropEnv = 4;
constexpr float kBackdropScroll = 0.001f;
constexpr int kEffectEnv = 5;
// The mirror: slot 0, its environment, camera, type and aspect camera.
constexpr int kReflectSlot = 0;
constexpr int kReflectEnv = 4, kReflectCamera = 4, kReflectType = 1, kReflectAspect = 15;
// The game camera, which camera-control mode 0 leaves wherever the last mode put it
// (at start-up below the mirror, looking at the origin): posed here above the floor,
// looking down along it, so that the backdrop and its mirror fill the screen.
constexpr int kGameCamera = 5;
constexpr float kCameraPos[3] = {0.0f, 12.0f, 60.0f};
constexpr float kCameraTarget[3] = {0.0f, 2.5f, -40.0f};
constexpr int kCameraFovy = 8191;

bool Paused() { return g_CPauseMgr.GetLevel() != 0; }
float Step() { return FrameRateMgr_GetDiffByVcntf(); }
// Index into the two-entry step tables above: 0 on a wide screen, 1 otherwise.
int Layout() { return Screen_IsWide() ? 0 : 1; }

// The ten rows the board shows: the stored rows, or the defaults without a manager.
const tagRANKDATA* Rows()
{
    const tagRANKDATA* rows = ConfigMgr_GetRankDataPtr();
    return rows ? rows : UserRankData_DefaultTbl_JPN.row;
}

} // namespace

// Within a page the bottom row comes first and the top row last, and the lower page runs before
// the top one. Row 7 gives step 4 - 7 % 5 = 2, so 30 + 20 = 50.
float Ranking_RowDelay(int row)
{
    // Rows 9 to 5: 30, 40, ... 70; rows 4 to 0: 290 ... 330.
    const int step = (RANKINGROW_PER_PAGE - 1) - row % RANKINGROW_PER_PAGE;
    return (row >= RANKINGROW_PER_PAGE ? 30.0f : 290.0f) + 10.0f * float(step);
}

// ---- Row ----

CRankingElement::CRankingElement(MlTask* parent, CCsTextureCrops* crops, const tagRANKDATA* row, int index,
                                 float delay)
    : MlTask(parent), m_pRow(row), m_Index(index), m_Delay(delay), m_Timer(0.0f), m_Leaving(0), m_BaseClosed(0),
      m_pCrops(crops), m_pRowBaseScene(nullptr), m_pRowNumberScene(nullptr), m_pLetterScene{}, m_pDigitScene{},
      m_pGradeScene(nullptr), m_Code{-1, -1, -1}, m_Score(0), m_GradeShown(0)
{
    // Values no writer makes are shown in range: a stored record passes its check
    // whatever its rows hold.
    m_Score = row && row->score > 0 ? row->score : 0;
    m_GradeShown = row && row->grade >= 0 && row->grade < kGrades ? row->grade : 0;
    // Code -1 marks an empty letter: its sprite is bound but gets no bank, and Main and Draw pass
    // over it.
    for (int i = 0; i < RANKINGROW_LETTERS; ++i)
        m_Code[i] = row && row->name[i] >= 0 && row->name[i] < kLetterCodes ? row->name[i] : -1;

    // Number, letters, digits and grade share this later start, so the row's base is under way
    // before them.
    const float figures = delay + RANKINGROW_SPRITE_DELAY;
    Screen_Bind(m_RowBase, crops, &m_pRowBaseScene, RANKING_BANK, RANKING_SCENE_ROW_BASE, false, kBasePriority);
    Screen_SwitchTo(m_RowBase, Screen_Bank(0, 2));
    m_RowBase.m_startDelay = delay;
    Screen_Bind(m_RowNumber, crops, &m_pRowNumberScene, RANKING_BANK, RANKING_SCENE_ROW_NUMBER, false,
                kSpritePriority);
    Screen_SwitchTo(m_RowNumber, Screen_Bank(index, 11 + index));
    m_RowNumber.m_startDelay = figures;
    for (int i = 0; i < RANKINGROW_LETTERS; ++i) {
        Screen_Bind(m_Letter[i], crops, &m_pLetterScene[i], RANKING_BANK, RANKING_SCENE_LETTER, false,
                    kSpritePriority);
        if (m_Code[i] >= 0)
            Screen_SwitchTo(m_Letter[i], Screen_Bank(m_Code[i], 28 + m_Code[i]));
        m_Letter[i].m_startDelay = figures;
    }
    // Digit 0 is the units, and power is the value of the place being filled. After the last digit
    // power is multiplied once more, so an int has room for at most nine digits.
    int power = 1;
    for (int i = 0; i < RANKINGROW_DIGITS; ++i, power *= 10) {
        Screen_Bind(m_Digit[i], crops, &m_pDigitScene[i], RANKING_BANK, RANKING_SCENE_DIGIT, false, kSpritePriority);
        const int d = m_Score / power % 10;
        // Places above the score's highest digit take bank 10 or 31 instead of a 0, while the
        // units are exempt so that a score of 0 still shows one digit. For 1250 the places hold 0,
        // 5, 2, 1, and from 10000 up the score is below power.
        Screen_SwitchTo(m_Digit[i], i == 0 || m_Score >= power ? Screen_Bank(d, 21 + d) : Screen_Bank(10, 31));
        m_Digit[i].m_startDelay = figures;
    }
    Screen_Bind(m_Grade, crops, &m_pGradeScene, RANKING_BANK, RANKING_SCENE_GRADE, false, kSpritePriority);
    Screen_SwitchTo(m_Grade, Screen_Bank(m_GradeShown, 9 + m_GradeShown));
    m_Grade.m_startDelay = figures;
    // Comes last, when the banks and start delays are set.
    EachSprite([](CCsPlayer& s) { s.CalcScene(false); });
}

// When the whole task family dies the board has already deleted the crops, so m_pCrops must not be
// read here.
CRankingElement::~CRankingElement()
{
    Screen_Unbind(m_RowBase, &m_pRowBaseScene);
    Screen_Unbind(m_RowNumber, &m_pRowNumberScene);
    for (int i = 0; i < RANKINGROW_LETTERS; ++i)
        Screen_Unbind(m_Letter[i], &m_pLetterScene[i]);
    for (int i = 0; i < RANKINGROW_DIGITS; ++i)
        Screen_Unbind(m_Digit[i], &m_pDigitScene[i]);
    Screen_Unbind(m_Grade, &m_pGradeScene);
}

// The constructor's first calculation and Main's advance both go through this list. A sprite added
// to the row has to be added here, or it would stand still; Draw and the destructor name the
// sprites themselves.
template <class F>
void CRankingElement::EachSprite(F f)
{
    f(m_RowBase);
    f(m_RowNumber);
    for (CCsPlayer& s : m_Letter)
        f(s);
    for (CCsPlayer& s : m_Digit)
        f(s);
    f(m_Grade);
}

// Plays the row's exit in two steps, figures first or base first according to the two time
// constants. Both limits include the row's own delay, so the rows leave with the same stagger they
// came in with: row 8, delayed 40, goes 10 after row 9, delayed 30.
void CRankingElement::Main()
{
    if (Paused())
        return;
    m_Timer += Step();
    // The flag makes this a single switch; without it the closing banks would be set again each
    // frame.
    if (!m_Leaving && m_Timer > RANKINGROW_LEAVE_TIME + m_Delay) {
        m_Leaving = 1;
        Screen_SwitchTo(m_RowNumber, Screen_Bank(10, 21));
        for (int i = 0; i < RANKINGROW_LETTERS; ++i)
            if (m_Code[i] >= 0)
                Screen_SwitchTo(m_Letter[i], Screen_Bank(27, 55));
        for (CCsPlayer& d : m_Digit)
            Screen_SwitchTo(d, Screen_Bank(20, 41));
        Screen_SwitchTo(m_Grade, Screen_Bank(8, 17));
    }
    if (!m_BaseClosed && m_Timer > RANKINGROW_CLOSE_TIME + m_Delay) {
        m_BaseClosed = 1;
        Screen_SwitchTo(m_RowBase, Screen_Bank(1, 3));
    }
    // The switches above come first, so a bank chosen this frame is already the one advanced.
    EachSprite(Screen_Advance);
}

void CRankingElement::Draw()
{
    if (Paused())
        return;
    EnvMgr_SetEnv(RANKING_ENV);
    const int l = Layout();
    // Rows 0 and 5 share a height, so the top page appears where the lower page stood. Row 7 on a
    // wide screen is at 2 * 116 = 232.
    const float y = float(m_Index % RANKINGROW_PER_PAGE) * kRowDY[l];
    Screen_DrawMoved(m_RowBase, 0.0f, y);
    Screen_DrawMoved(m_RowNumber, 0.0f, y);
    for (int i = 0; i < RANKINGROW_LETTERS; ++i)
        if (m_Code[i] >= 0)
            Screen_DrawMoved(m_Letter[i], kLetterDX[l] * float(i), y);
    // The offset is negative because digit 0 is the rightmost: on a wide screen digit 3 lies 144
    // to the left of it.
    for (int i = 0; i < RANKINGROW_DIGITS; ++i)
        Screen_DrawMoved(m_Digit[i], -kDigitDX[l] * float(i), y);
    Screen_DrawMoved(m_Grade, 0.0f, y);
}

// ---- Board ----

CRanking::CRanking(MlTask* parent)
    : MlTask(parent), m_pCrops(nullptr), m_pTexture(nullptr), m_Timer(0.0f), m_pTitleScene(nullptr), m_pRow{},
      m_BankFailed(0)
{
    SoundMgr_ClearOnGame();
    Init();
}

void CRanking::Init()
{
    // These are only requests; Pre waits for the data, and the destructor frees the same list.
    if (g_pJobMgr)
        for (int bank : RANKING_BANKS)
            g_pJobMgr->ReqEntryDataBank(bank, 0, unsigned(DataMgr_GetDataBankBind(bank)));
    // The managers are made before the fog, camera, light, background and mirror calls below that
    // work on them.
    new_FogMgr(this);
    new_AcrPlayMgr(this);
    new_BgMgr(this);
    new_LightMgr(this);
    new_ReflectMgr(this);
    new_CamCtrlMgr(this);
    FogMgr_FogOff();
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamCtrlMode(0, 0, 0.0f);
    if (HyCamera* camera = CamMgr_GetCameraPtr(kGameCamera)) {
        camera->SetPosition(kCameraPos[0], kCameraPos[1], kCameraPos[2]);
        camera->SetTarget(kCameraTarget[0], kCameraTarget[1], kCameraTarget[2]);
        camera->SetUpVector(0.0f, 1.0f, 0.0f);
        camera->SetRoll(0);
        camera->SetNNFovy(kCameraFovy);
    }
    if (pLightMgr) {
        const int kinds[4][3] = {{1, 0, 2}, {2, 0, 7}, {4, 0, 1}, {3, 0, 1}};
        for (const auto& k : kinds)
            pLightMgr->SetLightExtraType(k[0], k[1], k[2], 1.0f, 1.0f, 1.0f, 60.0f);
    }
    const KfColorNNGL black = {0.0f, 0.0f, 0.0f, 1.0f};
    HySystemSetBackColor(&black);
    LightMgr_SetLightUniform1(0.0f, 0.0f, 0.0f, 0.0f);
    LightMgr_SetLightUniform2(1.0f, 1.0f, 1.0f, 4.0f, 0.0f);
    BgMgr_SetBgClear();
    // The mirror plane faces straight up at the height where Build puts the floors; w is 1 for the
    // point and 0 for the direction. Moving one without the other would part the reflection from
    // the floor.
    ReflectPlane plane;
    plane.point = {0.0f, kMirrorY, 0.0f, 1.0f};
    plane.normal = {0.0f, 1.0f, 0.0f, 0.0f};
    ReflectMgr_StartReflect(&plane, kReflectSlot, kReflectEnv, kReflectCamera, kReflectType, kReflectAspect);
    m_Timer = 0.0f;
}

CRanking::~CRanking()
{
    // Effects, background and mirror are stopped before the banks are given back, since the effect
    // and the models were created from bank data.
    AcrPlyMgr_KillAcrPlayAll();
    BgMgr_SetBgClear();
    ReflectMgr_FinishReflect(kReflectSlot);
    FogMgr_FogOff();
    const KfColorNNGL black = {0.0f, 0.0f, 0.0f, 1.0f};
    HySystemSetBackColor(&black);
    if (g_pJobMgr)
        for (int bank : RANKING_BANKS)
            g_pJobMgr->ReqFreeDataBank(bank, 0);
    // The rows die after us (with the task family); they keep only the crops' address.
    Screen_Unbind(m_TitleSprite, &m_pTitleScene);
    // The title was bound with these crops, so it is unbound first.
    delete m_pCrops;
    m_pCrops = nullptr;
}

// Runs once, from Pre, after the waited banks are in, because the sprites, models and effect all
// name bank items.
void CRanking::Build()
{
    m_pCrops = BootSprite_MakeCrops(RANKING_BANK, RANKING_CROPS_ITEM, RANKING_TEXTURE_ITEM);
    // Borrowed from the crops, so it is not deleted separately.
    m_pTexture = m_pCrops ? m_pCrops->m_texture : nullptr;
    Screen_Bind(m_TitleSprite, m_pCrops, &m_pTitleScene, RANKING_BANK, RANKING_SCENE_TITLE, true, kSpritePriority);
    Screen_PlayThen(m_TitleSprite, Screen_Bank(0, 3), Screen_Bank(1, 4));
    m_TitleSprite.CalcScene(false);
    const tagRANKDATA* rows = Rows();
    // Rows are created from the last to the first, the order in which they appear. Each
    // constructor copies score, grade and name codes, so a later change to the table does not
    // alter a row on show. A failed allocation just leaves that entry null.
    for (int r = CONFIGMGR_RANK_ROWS - 1; r >= 0; --r)
        m_pRow[r] = new (std::nothrow) CRankingElement(this, m_pCrops, &rows[r], r, Ranking_RowDelay(r));
    for (int item : kFloorItems) {
        KfVectorNNGL pos = {0.0f, kMirrorY, 0.0f, 1.0f};
        if (pBgMgr)
            pBgMgr->AddChangeTexBgModel(RANKING_BACKDROP_BANK, item, kBackdropTexture, kBackdropEnv, &pos, nullptr,
                                        kBackdropScroll, kBackdropScroll);
    }
    for (float z : kWallZ) {
        KfVectorNNGL pos = {0.0f, kMirrorY, z, 1.0f};
        if (pBgMgr)
            pBgMgr->AddChangeTexBgModel(RANKING_BACKDROP_BANK, kWallItem, kBackdropTexture, kBackdropEnv, &pos,
                                        nullptr, kBackdropScroll, kBackdropScroll);
    }
    // The empty braces zero the fields that are not set below.
    SAcrPlayCreateParam effect{};
    effect.mode = 0;
    effect.bank = RANKING_BANK;
    effect.abdaItem = 0;
    effect.abrsItem = 1;
    effect.env = kEffectEnv;
    effect.loop = 0;
    AcrPlyMgr_CreateAcrPlay(&effect);
    HyNNBuildStandardShader();
    // Set last, since Main and Draw use the title as soon as the board is ready.
    m_flags |= kReady;
}

// While the banks are neither in nor failed, this does nothing and tries again next frame.
// Readiness or failure ends the polling, which also keeps Build from running twice.
void CRanking::Pre()
{
    if (IsReady() || m_BankFailed || Paused())
        return;
    const int banks = Screen_WaitBanks("ranking", RANKING_WAITED_BANKS, int(std::size(RANKING_WAITED_BANKS)));
    m_BankFailed = banks == SCREEN_BANKS_FAILED;
    if (banks == SCREEN_BANKS_IN)
        Build();
}

void CRanking::Main()
{
    if (Paused())
        return;
    // Once the board is over, or cannot be shown, the next mode is asked for again each
    // frame until the change comes.
    if (m_BankFailed)
        ModeCtrl_SetNextMode(ModeCtrl_WalkNextMode(GetMainMode()));
    if (!IsReady())
        return;
    // Reached only after Build, so loading time does not shorten the board's display.
    m_Timer += Step();
    if (m_Timer > RANKING_TIME)
        ModeCtrl_SetNextMode(ModeCtrl_WalkNextMode(GetMainMode()));
    Screen_Advance(m_TitleSprite);
}

void CRanking::Draw()
{
    if (!IsReady())
        return;
    EnvMgr_SetEnv(RANKING_ENV);
    Screen_DrawMoved(m_TitleSprite, 0.0f);
}

// Returns null without a mode controller. If the allocation fails, m_pModeTask is set to null as
// well, so it never keeps a previous task's address.
MlTask* NewRANKING()
{
    if (!ModeCtrl)
        return nullptr;
    auto* task = new (std::nothrow) CRanking(ModeCtrl);
    ModeCtrl->m_pModeTask = task;
    return task;
}

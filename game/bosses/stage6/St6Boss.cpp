/*
 * Runs the stage-6 boss through two phases. The fight script calls methods such as Cry_A, which
 * switch the numbered state at once, while a state's own Exec asks through SetState and RunState
 * hands the request over. Below the numbered states, one step machine carries the current action
 * and a second one the breathing, which goes on whatever the state. PhaseInit rebuilds model,
 * motion, wings and gauge, in that dependent order. Shots arrive in ColliHitMsg, which takes life,
 * stirs breathing, swings and voice, and reports death to the script through the registered
 * callbacks.
 */
#include "game/bosses/stage6/St6Boss.h"

#include <algorithm>
#include <new>
#include <utility>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage6/St6Camera.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

CST6BOSSAI* CST6BOSSAI::m_pCurrent = nullptr;

namespace {

using C = CST6BOSSAI;

// Each row gives a state's Init, Exec and Exit. Empty has no Exec work, so the boss stays in it
// until something requests another state; the turns share Turn_Exec and most attacks Attack_Exec.
constexpr SEnemyStateRow<CST6BOSSAI> kSt6States[] = {
    {ST6BOSS_Init, {&C::Nothing, &C::Nothing, &C::Nothing}},
    {ST6BOSS_Phase01, {&C::Phase01_Init, &C::ToEmpty_Exec, &C::Nothing}},
    {ST6BOSS_Phase02, {&C::Phase02_Init, &C::ToEmpty_Exec, &C::Nothing}},
    {ST6BOSS_Empty, {&C::Empty_Init, &C::Nothing, &C::Nothing}},
    {ST6BOSS_Wait_A, {&C::Wait_A_Init, &C::ToEmpty_Exec, &C::Nothing}},
    {ST6BOSS_Cry_A, {&C::Cry_A_Init, &C::Cry_Exec, &C::Cry_A_Exit}},
    {ST6BOSS_Turn_A_Right, {&C::Turn_A_Right_Init, &C::Turn_Exec, &C::Action_Exit}},
    {ST6BOSS_Turn_A_Left, {&C::Turn_A_Left_Init, &C::Turn_Exec, &C::Action_Exit}},
    {ST6BOSS_IceRock_Left, {&C::IceRock_Left_Init, &C::Attack_Exec, &C::IceRock_Exit}},
    {ST6BOSS_IceRock_Right, {&C::IceRock_Right_Init, &C::Attack_Exec, &C::IceRock_Exit}},
    {ST6BOSS_IceRock_Double, {&C::IceRock_Double_Init, &C::IceRock_Double_Exec, &C::IceRock_Exit}},
    {ST6BOSS_Axe, {&C::Axe_Init, &C::Axe_Exec, &C::Axe_Exit}},
    {ST6BOSS_Lump, {&C::Lump_Init, &C::Attack_Exec, &C::Lump_Exit}},
    {ST6BOSS_Damage_A, {&C::Damage_A_Init, &C::Damage_Exec, &C::Damage_Exit}},
    {ST6BOSS_Dead_A, {&C::Dead_A_Init, &C::Dead_Exec, &C::Dead_Exit}},
    {ST6BOSS_Wait_B, {&C::Wait_B_Init, &C::ToEmpty_Exec, &C::Nothing}},
    {ST6BOSS_Cry_B, {&C::Cry_B_Init, &C::Cry_Exec, &C::Cry_B_Exit}},
    {ST6BOSS_Turn_B_Right, {&C::Turn_B_Right_Init, &C::Turn_Exec, &C::Action_Exit}},
    {ST6BOSS_Turn_B_Left, {&C::Turn_B_Left_Init, &C::Turn_Exec, &C::Action_Exit}},
    {ST6BOSS_Dragon_One_Right, {&C::Dragon_One_Right_Init, &C::Attack_Exec, &C::DragonOne_Exit}},
    {ST6BOSS_Dragon_One_Left, {&C::Dragon_One_Left_Init, &C::Attack_Exec, &C::DragonOne_Exit}},
    {ST6BOSS_Dragon_Double, {&C::Dragon_Double_Init, &C::Attack_Exec, &C::DragonOne_Exit}},
    {ST6BOSS_Dragon_Six, {&C::Dragon_Six_Init, &C::Attack_Exec, &C::DragonOne_Exit}},
    {ST6BOSS_Dragon_Big, {&C::Dragon_Big_Init, &C::Attack_Exec, &C::DragonOne_Exit}},
    {ST6BOSS_Damage_B_Left, {&C::Damage_B_Left_Init, &C::Damage_Exec, &C::Damage_Exit}},
    {ST6BOSS_Damage_B_Right, {&C::Damage_B_Right_Init, &C::Damage_Exec, &C::Damage_Exit}},
    {ST6BOSS_Dead_B, {&C::Dead_B_Init, &C::Dead_Exec, &C::Dead_Exit}},
};
// The set below holds a first id and a count, so the rows have to cover the ids from ST6BOSS_Init
// to ST6BOSS_Dead_B; the build stops if they do not.
static_assert(EnemyStateRows_Span(kSt6States, ST6BOSS_Init, ST6BOSS_Dead_B));
const auto kSt6Table = EnemyStateHandlers_Of(kSt6States);
const SEnemyStateSet kSt6Set = {ST6BOSS_Init, int32_t(kSt6Table.size()), kSt6Table.data()};

const CST6BOSSAI::DefaultInfo kDefaultInfo = {26, 27, 28, 7};

// Life by phase, as handed to PlusHP. For scale, a shot on the weak part is worth 0.5 to 1.2 and a
// blast 50.
constexpr float kLifeTbl[2] = {330.0f, 240.0f};
constexpr int kMatArray[2] = {4, 5};
constexpr int kModelArray[2] = {8, 11};
// The wing chains, left and right in pairs, from the root out.
constexpr int kWingNodes[ST6BOSS_WINGS][ST6BOSS_WING_BONES] = {
    {83, 84, 85, 86}, {103, 104, 105, 106}, {88, 89, 90, 91},     {108, 109, 110, 111},
    {93, 94, 95, 96}, {113, 114, 115, 116}, {98, 99, 100, 101}, {118, 119, 120, 121},
};
// Phase A's wings are stiff; phase B's lag more the further out.
constexpr float kWingRates[2][ST6BOSS_WING_BONES] = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.1f, 0.07f, 0.05f}};
// Yaw by arena position, with 65536 to a full turn: 180, 90, 0 and 270 degrees. One position
// further is 16384 less, also across the wrap from 0 to 49152.
constexpr int kTurnAngleArray[NBossStage06::POSITIONS] = {32768, 16384, 0, 49152};
constexpr int kIdleMotion[2] = {77, 100};
constexpr float kDamageWait = 20.0f;
constexpr float kBreathFade = 360.0f;
constexpr float kBreathDamageHold = 30.0f;
// Higher than the largest entry of kValueTbl, 385. Drained by 50 at a time, it takes ten blasts to
// empty.
constexpr float kImpossibleCancel = 500.0f;
constexpr float kBlastDamage = 50.0f;

constexpr float kDifficultDamage[2][16] = {
    {1.2f, 1.15f, 1.15f, 1.1f, 1.1f, 1.05f, 1.05f, 1.0f, 1.0f, 0.95f, 0.95f, 0.9f, 0.9f, 0.85f, 0.85f, 0.8f},
    {0.85f, 0.8f, 0.8f, 0.75f, 0.75f, 0.7f, 0.7f, 0.7f, 0.65f, 0.65f, 0.6f, 0.6f, 0.55f, 0.55f, 0.5f, 0.5f},
};

// Cancel gauge sizes by attack kind, player row and difficulty. They grow with difficulty and are
// larger for two players: kind 1 at difficulty 3 needs 145 alone and 260 with two.
constexpr float kValueTbl[8][2][16] = {
    {{21, 22, 23, 24, 25, 26, 27, 28, 28, 29, 29, 30, 30, 31, 31, 32},
     {34, 36, 38, 40, 42, 44, 46, 48, 49, 50, 51, 52, 53, 54, 56, 58}},
    {{130, 135, 140, 145, 150, 155, 160, 165, 170, 175, 180, 185, 190, 195, 200, 205},
     {230, 240, 250, 260, 270, 280, 290, 300, 310, 320, 330, 340, 350, 360, 375, 385}},
    {{33, 34, 34, 35, 35, 36, 36, 37, 37, 38, 39, 40, 41, 42, 43, 44},
     {46, 48, 50, 52, 54, 56, 58, 59, 60, 62, 64, 66, 68, 70, 72, 74}},
    {{21, 22, 23, 23, 24, 24, 25, 25, 26, 26, 27, 28, 29, 30, 32, 34},
     {31, 33, 35, 37, 39, 41, 43, 44, 45, 47, 49, 51, 53, 55, 57, 60}},
    {{34, 36, 38, 40, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53},
     {60, 64, 68, 72, 76, 78, 80, 82, 84, 86, 88, 90, 92, 96, 98, 100}},
    {{47, 49, 51, 53, 55, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67},
     {90, 94, 98, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122, 126, 130}},
    {{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 23, 25, 27, 29, 32},
     {19, 20, 21, 22, 23, 24, 25, 27, 29, 30, 32, 35, 38, 41, 44, 47}},
    {{34, 36, 38, 40, 42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54},
     {58, 62, 66, 70, 74, 76, 78, 80, 82, 84, 86, 88, 90, 92, 94, 97}},
};

// The pain voices in turn: {cue, wait}.
struct SPainVoice {
    int id;
    float wait;
};
constexpr SPainVoice kDataTbl[7] = {
    {ST6BOSS_SE(0), 120.0f}, {ST6BOSS_SE(0), 120.0f}, {ST6BOSS_SE(3), 120.0f}, {ST6BOSS_SE(0), 120.0f},
    {ST6BOSS_SE(0), 120.0f}, {ST6BOSS_SE(0), 120.0f}, {ST6BOSS_SE(3), 120.0f},
};

// The hit swings of nodes 43 (Y, Z), 41, 5 and 6 by phase.
constexpr SSinSwingInfo kDamageSwingInfo[2][ST6BOSS_SWINGS] = {
    {{910, 910, 3640, 0.05f, 0.5f},
     {5461, 10922, -1456, 0.05f, 0.5f},
     {2730, 5461, -1456, 0.05f, 0.5f},
     {364, 0, 0, 0.05f, 0.5f},
     {910, 0, 0, 0.05f, 0.5f}},
    {{910, 910, 3640, 0.05f, 0.5f},
     {1820, 3640, -1092, 0.05f, 0.5f},
     {1820, 1820, -1092, 0.05f, 0.5f},
     {1820, 910, -1092, 0.05f, 0.5f},
     {5461, 3640, -1092, 0.05f, 0.5f}},
};

float Step() { return FrameRateMgr_GetDiffByVcntf(); }
bool Paused() { return g_CPauseMgr.GetLevel() != 0; }
bool Ratio2() { return ConfigMgr_GetScreenRatio() == 2; }

// Both start as null, so the two report functions below do nothing until a script has registered
// itself.
SSt6BossReports g_Reports = {nullptr, nullptr};

} // namespace

// ---- Tables ----

SSt6GameInfo St6Boss_GameInfo()
{
    const int difficulty = GmMgr_GetGameDifficulty();
    // The first value is a table row, not a head count: 1 stands for two players. A difficulty
    // outside 0 to 15 becomes 0 here, whereas the lookups below clamp to the nearest end, so 16
    // passed to them directly reads column 15.
    return {EnemyMgrNeighbours()->NowPlayer() == 2 ? 1 : 0, difficulty >= 0 && difficulty <= 15 ? difficulty : 0};
}

float St6Boss_DifficultDamage(int players, int difficulty)
{
    return kDifficultDamage[players ? 1 : 0][std::clamp(difficulty, 0, 15)];
}

float St6Boss_CancelValue(int kind, int players, int difficulty)
{
    // An unknown kind gives 0, which CancelStart takes as a request to leave the gauge's amount as
    // it is.
    if (kind < 0 || kind > 7)
        return 0.0f;
    return kValueTbl[kind][players ? 1 : 0][std::clamp(difficulty, 0, 15)];
}

int St6Boss_TurnAngle(int pos) { return kTurnAngleArray[NBossStage06::LoopPos(pos)]; }

int St6Boss_MaterialItem(int phase) { return kMatArray[phase ? 1 : 0]; }

int St6Boss_ModelObject(int phase) { return kModelArray[phase ? 1 : 0]; }

SSt6WingBone St6Boss_WingBone(int phase, int chain, int bone)
{
    // The chain and bone indexes are used unchecked, so callers must stay below ST6BOSS_WINGS and
    // ST6BOSS_WING_BONES.
    return {kWingNodes[chain][bone], kWingRates[phase ? 1 : 0][bone]};
}

int St6Boss_NodeLevel(int part)
{
    // Part code -1 is a hit with no node of its own and ranks highest. ColliHitMsg turns level 3
    // into the fixed blast damage, level 2 into the damage by difficulty, and level 0 into none.
    if (part == -1)
        return 3;
    return part == ST6BOSS_WEAK_PART ? 2 : 0;
}

bool St6Boss_IsWingNode(int part)
{
    // The chains' ends carry no bone of their own and answer as the body does.
    if (part < 83 || part > 121)
        return false;
    // Each chain has four bones, so 83 to 86 are bones and 87 is the end. The last chain's end,
    // 122, is already outside the range tested above.
    switch (part) {
    case 87: case 92: case 97: case 102: case 107: case 112: case 117: return false;
    default: return true;
    }
}

// ---- Reports to the fight script ----

SSt6BossReports St6Boss_SetReports(SSt6BossReports reports)
{
    // The swap leaves the former pair in the parameter, so the caller gets it back and can restore
    // it later.
    std::swap(g_Reports, reports);
    return reports;
}

void BossStage_St6_Dead()
{
    if (g_Reports.dead)
        g_Reports.dead();
}

void BossStage_St6_End()
{
    if (g_Reports.end)
        g_Reports.end();
}

// Without a boss the answer is 1 as well, so a caller waiting for the empty state is not held up.
int St6BossAI_IsEmpty() { return !CST6BOSSAI::m_pCurrent || CST6BOSSAI::m_pCurrent->IsEmpty() ? 1 : 0; }

int St6BossAI_CameraTargetIsEnable() { return CST6BOSSAI::m_pCurrent ? CST6BOSSAI::m_pCurrent->m_CameraTargetOn : 0; }

// ---- Named steps ----

const CST6BOSSAI::Steps::State CST6BOSSAI::TurnStep =
    Steps::Step("CST6BOSSAI::Turn", &C::Turn_Init, &C::Turn_StepExec, &C::Turn_Exit);
const CST6BOSSAI::Steps::State CST6BOSSAI::DeadStep =
    Steps::Step("CST6BOSSAI::Dead", &C::DeadStep_Init, &C::DeadStep_Exec, &C::Dying_Exit);
// There is no Exec here: once entered, the step stays until it is ended from outside, as Dead_Exit
// does.
const CST6BOSSAI::Steps::State CST6BOSSAI::DeadEndStep =
    Steps::Step("CST6BOSSAI::DeadEnd", &C::DeadEnd_Init, nullptr, &C::Dying_Exit);
const CST6BOSSAI::Steps::State CST6BOSSAI::BreathNormalStep =
    Steps::Step("CST6BOSSAI::BreathNormal", &C::BreathNormal_Init, &C::BreathNormal_Exec, nullptr);
const CST6BOSSAI::Steps::State CST6BOSSAI::BreathDamageStep =
    Steps::Step("CST6BOSSAI::BreathDamage", &C::BreathDamage_Init, &C::BreathDamage_Exec, nullptr);
const CST6BOSSAI::Steps::State CST6BOSSAI::BreathDeadStep =
    Steps::Step("CST6BOSSAI::BreathDead", &C::BreathDead_Init, &C::BreathDead_Exec, &C::BreathDead_Exit);
// With neither Exec nor Exit the breathing stays stopped until BreathNormal or BreathDamage starts
// it again.
const CST6BOSSAI::Steps::State CST6BOSSAI::BreathEndStep =
    Steps::Step("CST6BOSSAI::BreathEnd", &C::BreathEnd_Init, nullptr, nullptr);

// ---- Construction ----

CBossBase* St6Boss_Create(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
{
    // Gives null when memory runs out, instead of throwing.
    return new (std::nothrow) CST6BOSSAI(parent, param, slot);
}

CST6BOSSAI::CST6BOSSAI(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
    : CBossBase(parent, param, slot), m_pDefaultInfo(&kDefaultInfo), m_Phase(0), m_WingNum(0), m_pWings(nullptr),
      m_pMatMotion(nullptr), m_pMatModel(nullptr), m_MatFrame(0.0f),
      m_MatSpeed(1.0f), m_Turning(0), m_PrevRootRot{}, m_RootRot{}, m_SwingWait(0.0f), m_Swing{},
      m_DamageSeWait(0.0f), m_DamageSeIndex(0), m_DamageSeOn(1), m_DragonLanded(0),
      m_IceRockReached(0), m_CancelCount(0), m_CancelValue(0.0f), m_ArenaPos(0), m_Dying(0),
      // Before phase A sets the default target the camera is offered node 1.
      m_CameraTargetMode(1), m_CameraTargetOn(0), m_CameraTargetNode(1), m_CameraTarget(KfPoint(0.0f, 0.0f, 0.0f)),
      m_SeHandle1(-1), m_SeHandle2(-1), m_ActionState(this), m_ActionTimer(0.0f), m_ActionFlag(0),
      m_MotionPlay(*this), m_BreathSlot(-1), m_BreathTimer(0.0f), m_BreathSpeed(0.0f), m_BreathState(this)
{
    // The free functions and the bone callback have no boss pointer of their own and find the boss
    // through this.
    m_pCurrent = this;
    m_pPointMarker = &m_PointMarkerB;
    // The boss stands in the middle of the arena: its motions' travel stays in the pose.
    m_bRootLock = 0;
    Switch_Init();
    m_DispHpDrop = 0;
    m_SeHandle1 = SoundMgr_SeGetPlyHandle();
    m_SeHandle2 = SoundMgr_SeGetPlyHandle();
}

CST6BOSSAI::~CST6BOSSAI()
{
    for (int32_t* h : {&m_SeHandle1, &m_SeHandle2}) {
        // Only positive handles are given back; -1 marks one that is not held.
        if (*h > 0)
            SoundMgr_SeFreePlyHandle(*h);
        *h = -1;
    }
    // A boss created later may have put itself here already, and its entry must survive this one's
    // end.
    if (m_pCurrent == this)
        m_pCurrent = nullptr;
    WingExit();
    if (m_pMatModel)
        m_pMatModel->Destroy();
    m_pMatModel = nullptr;
}

const SEnemyStateHandler* CST6BOSSAI::GetStateHandler(int state)
{
    // The boss's own states come first; any id outside the set falls through to the base class.
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kSt6Set, state))
        return h;
    return CBossBase::GetStateHandler(state);
}

// ---- The machine ----

int CST6BOSSAI::SetState(int state, int level)
{
    // A request of lower level than the waiting one is refused, and one of equal level replaces
    // it. The counter goes up with each accepted request, which is how RunState notices one made
    // during an Exec.
    if (level < m_ReqLevel)
        return 0;
    m_ReqState = state;
    m_ReqLevel = level;
    ++m_Requests;
    return 1;
}

// Changes state within the call instead of waiting for the frame. Exit and Init run before the ids
// move, as in HandOver, because at that point m_State still names the old state and m_ReqState the
// new one. Clearing the level at the end keeps RunState from handing the same request over again.
// If a higher request is waiting, nothing changes and the result is false.
bool CST6BOSSAI::Switcher(int state)
{
    if (!SetState(state, STATELV_NORMAL))
        return false;
    Switch_Exit();
    Switch_Init();
    m_PrevState = m_State;
    m_State = m_ReqState;
    m_ReqLevel = STATELV_NONE;
    m_StateTimer = 0.0f;
    m_bStateStart = 1;
    return true;
}

void CST6BOSSAI::Phase01() { Switcher(ST6BOSS_Phase01); }
void CST6BOSSAI::Phase02() { Switcher(ST6BOSS_Phase02); }
void CST6BOSSAI::Wait_A() { Switcher(ST6BOSS_Wait_A); }
void CST6BOSSAI::Cry_A() { Switcher(ST6BOSS_Cry_A); }
void CST6BOSSAI::Turn_A_Right() { Switcher(ST6BOSS_Turn_A_Right); }
void CST6BOSSAI::Turn_A_Left() { Switcher(ST6BOSS_Turn_A_Left); }
void CST6BOSSAI::IceRock_Left() { Switcher(ST6BOSS_IceRock_Left); }
void CST6BOSSAI::IceRock_Right() { Switcher(ST6BOSS_IceRock_Right); }
void CST6BOSSAI::IceRock_Double() { Switcher(ST6BOSS_IceRock_Double); }
void CST6BOSSAI::Axe() { Switcher(ST6BOSS_Axe); }
void CST6BOSSAI::Lump() { Switcher(ST6BOSS_Lump); }
void CST6BOSSAI::Dead_A() { Switcher(ST6BOSS_Dead_A); }
void CST6BOSSAI::Wait_B() { Switcher(ST6BOSS_Wait_B); }
void CST6BOSSAI::Cry_B() { Switcher(ST6BOSS_Cry_B); }
void CST6BOSSAI::Turn_B_Right() { Switcher(ST6BOSS_Turn_B_Right); }
void CST6BOSSAI::Turn_B_Left() { Switcher(ST6BOSS_Turn_B_Left); }
void CST6BOSSAI::Dragon_One_Right() { Switcher(ST6BOSS_Dragon_One_Right); }
void CST6BOSSAI::Dragon_One_Left() { Switcher(ST6BOSS_Dragon_One_Left); }
void CST6BOSSAI::Dragon_Double() { Switcher(ST6BOSS_Dragon_Double); }
void CST6BOSSAI::Dragon_Six() { Switcher(ST6BOSS_Dragon_Six); }
void CST6BOSSAI::Dragon_Big() { Switcher(ST6BOSS_Dragon_Big); }
void CST6BOSSAI::Dead_B() { Switcher(ST6BOSS_Dead_B); }

void CST6BOSSAI::HandOver()
{
    Switch_Exit();
    Switch_Init();
}

void CST6BOSSAI::RunState()
{
    // A request that waits from outside the frame is handed over before the Exec; one
    // the Exec makes, after it. The ids change in the enemy frame after this, so a
    // request handed over here is not handed over twice.
    if (m_ReqLevel > STATELV_NONE)
        HandOver();
    const int32_t before = m_Requests;
    Switch_Exec();
    // The level alone is not enough: a request handed over above still holds its level until the
    // ids change. Only a raised counter, say from 5 to 6, shows that the Exec asked for something
    // new.
    if (m_ReqLevel > STATELV_NONE && m_Requests != before)
        HandOver();
    // Runs after the state whatever that state is, so breathing goes on through waits, attacks and
    // death.
    m_BreathState.Exec();
}

void CST6BOSSAI::SetNextMode_Empty()
{
    CameraTargetSetDefault();
    SetState(ST6BOSS_Empty, STATELV_NORMAL);
}

void CST6BOSSAI::SetNextMode_Wait()
{
    CameraTargetSetDefault();
    if (m_Phase == 0)
        SetState(ST6BOSS_Wait_A, STATELV_NORMAL);
    else if (m_Phase == 1)
        SetState(ST6BOSS_Wait_B, STATELV_NORMAL);
}

// ---- Frame steps ----

void CST6BOSSAI::Main_Extend()
{
    if (Paused())
        return;
    const float step = Step();
    // The waits run down to zero and stop there; DamageSeRequest and DamageSwingAdd set them
    // again.
    m_DamageSeWait = std::max(m_DamageSeWait - step, 0.0f);
    m_SwingWait = std::max(m_SwingWait - step, 0.0f);
    for (CSinSwing& s : m_Swing)
        s.Update();
    // The material has its own clock, whose speed the breathing steps set. On reaching the last
    // frame it drops back by that length and keeps the overshoot: with a last frame of 100, 100.5
    // becomes 0.5.
    m_MatFrame += step * m_MatSpeed;
    if (m_pMatMotion) {
        const float last = m_pMatMotion->GetMaxMotionFrame();
        if (m_MatFrame >= last)
            m_MatFrame -= last;
    }
}

void CST6BOSSAI::MainOut()
{
    if (Paused())
        return;
    for (CEffect* e : {&m_BodyEffect, &m_PhaseEffect1, &m_PhaseEffect2, &m_GachaEffect})
        e->MainOut();
    CBossBase::MainOut();
}

void CST6BOSSAI::Post()
{
    if (Paused())
        return;
    for (CEffect* e : {&m_BodyEffect, &m_PhaseEffect1, &m_PhaseEffect2, &m_GachaEffect})
        e->Post();
    CBossBase::Post();
}

void CST6BOSSAI::Draw()
{
    CBossBase::Draw();
    Draw_Extend();
}

void CST6BOSSAI::Draw_Extend()
{
    if (m_pMatMotion && m_pMatModel)
        m_pMatModel->ExecMaterialMotion(m_pMatMotion, m_MatFrame);
    for (CEffect* e : {&m_BodyEffect, &m_PhaseEffect1, &m_PhaseEffect2, &m_GachaEffect})
        e->Draw();
}

void CST6BOSSAI::Kill()
{
    for (CEffect* e : {&m_BodyEffect, &m_PhaseEffect1, &m_PhaseEffect2, &m_GachaEffect})
        e->End();
    // Lets the current state clean up after itself, for instance Cry_A_Exit stopping the voice,
    // before the base class ends the task.
    Switch_Exit();
    CBossBase::Kill();
}

KfMatrixNNGL* CST6BOSSAI::VehicleGetMatrixShot() { return m_pMatShot ? m_pMatShot->nodes : nullptr; }

void CST6BOSSAI::BodyEffectStart(int trunk)
{
    // The running effect is ended first, so one trunk replaces another; without an effect set the
    // body is left with none.
    m_BodyEffect.End();
    if (CAvpDiamante* set = BossMgr_GetDiamantePtr(0))
        m_BodyEffect.Start(set, trunk, static_cast<IVehicleMatrixShot*>(this));
}

void CST6BOSSAI::GetCenterPos(KfVectorNNGL& out)
{
    // In mode 0 the stored vector is a point in the world; in mode 1 it is an offset in the space
    // of a node, carried into the world by that node's current matrix. With any other mode out is
    // left untouched.
    if (m_CameraTargetMode == 0) {
        out = m_CameraTarget;
    } else if (m_CameraTargetMode == 1) {
        KfMatrixNNGL m;
        GetNodeMatrix(m, m_CameraTargetNode);
        KfCalcPoint(&out, &m, &m_CameraTarget);
    }
}

int CST6BOSSAI::Approach()
{
    // While turning, the boss takes over the yaw its motion gained since the last pose: a root yaw
    // going from 1000 to 1600 adds 600. EditPostureShotMaster supplies both values and removes the
    // rotation from the pose, so it is not applied twice.
    if (m_Turning == 1)
        m_Rot.y += m_RootRot.y - m_PrevRootRot.y;
    return 1;
}

void CST6BOSSAI::SetCapsule()
{
    KfMatrixNNGL m;
    GetNodeMatrix(m, 6);
    // The ends lie one unit apart with a radius of 10, so the capsule is close to a ball, 10 below
    // node 6 along that node's Y axis.
    const KfVectorNNGL a = KfPoint(0.0f, -10.0f, 0.0f), b = KfPoint(0.0f, -10.0f, 1.0f);
    KfCalcPoint(&m_Capsule.p0, &m, &a);
    KfCalcPoint(&m_Capsule.p1, &m, &b);
    m_Capsule.p0.w = m_Capsule.p1.w = 1.0f;
    m_Capsule.radius = 10.0f;
}

void CST6BOSSAI::EditPostureShotMaster(HyPostureShot* shot)
{
    // The pose needs more nodes than the root's index for the root entry to exist; the same test
    // guards the second node further down.
    if (!shot || !shot->trs || shot->nodeCount <= ST6BOSS_ROOT_NODE)
        return;
    NNS_TRS& root = shot->trs[ST6BOSS_ROOT_NODE];
    KfQuaternionNNGL q;
    KfSetQuaternion(&q, root.rotation.x, root.rotation.y, root.rotation.z, root.rotation.w);
    // The last angles must be saved before the new ones overwrite them, since Approach works with
    // the difference. The root then gets the identity rotation, and the turn reaches the model
    // through m_Rot instead.
    m_PrevRootRot = m_RootRot;
    KfQuaternionToRotationXYZ(&m_RootRot, &q);
    root.rotation = NNS_QUATERNION{0.0f, 0.0f, 0.0f, 1.0f};
    if (shot->nodeCount <= ST6BOSS_STILL_NODE)
        return;
    NNS_TRS& still = shot->trs[ST6BOSS_STILL_NODE];
    KfQuaternionNNGL back, was, now;
    // The opposite of the root's yaw is multiplied in front of this node's own rotation: a root
    // yaw of 16384 gives a turn of -16384 here.
    KfAngleToQuaternionXYZ(&back, 0, -m_RootRot.y, 0);
    KfSetQuaternion(&was, still.rotation.x, still.rotation.y, still.rotation.z, still.rotation.w);
    KfMulQuaternion(&now, &back, &was);
    still.rotation = now;
}

int CST6BOSSAI::ChangeMotion2(const SMotionParam& param)
{
    const int r = CMotionUnion::ChangeMotion2(param);
    // A linked change moved the old main layer, and with it the breathing blend, down.
    for (int i = 0; i < 5; ++i)
        m_Main.m_Blend[i] = m_Link[0].m_Blend[i];
    return r;
}

void CST6BOSSAI::SetUserCallBack()
{
    if (!m_pWings || !m_pTarget)
        return;
    // Node 5 carries swing 3 in the callback but is left out here, so that swing never
    // shows.
    HyCallbackSetModelFunction(St6Boss_BoneCallback);
    // Value 0 is kept for the swinging nodes, so the wing bones count from 1: chain 2, bone 3 is
    // registered as 1 + 8 + 3 = 12. WingBoneCallback undoes this, and both sides must change
    // together.
    for (int i = 0; i < m_WingNum; ++i)
        for (int b = 0; b < m_pWings[i].m_nCount; ++b)
            m_pTarget->AddCallback(m_pWings[i].m_pBones[b].m_nNode, unsigned(1 + i * ST6BOSS_WING_BONES + b));
    for (int node : {43, 41, 6})
        m_pTarget->AddCallback(node, 0);
}

namespace {

// A wing bone's node: the first pose after WingInit gives the bone its rest pose (the
// node's place under its parent bone) and sets it once; from then on the node is where
// the bone is.
void WingBoneCallback(CST6BOSSAI* boss, unsigned value, KfMatrixNNGL* matrix)
{
    // The reverse of the numbering in SetUserCallBack: 12 gives 11 / 4 = chain 2 and 11 % 4 = bone
    // 3.
    const int chain = int(value - 1) / ST6BOSS_WING_BONES, bone = int(value - 1) % ST6BOSS_WING_BONES;
    if (chain >= boss->m_WingNum || bone >= boss->m_pWings[chain].m_nCount)
        return;
    CFollowBone& b = boss->m_pWings[chain].m_pBones[bone];
    if (!b.m_nUnused) {
        KfMatrixNNGL local = *matrix;
        // The parent's inverse turns the node's matrix into one relative to the parent bone, so
        // the parent's m_Result must be set before its child is reached. A chain's first bone has
        // no parent and keeps the matrix as it came.
        if (b.m_pParent) {
            KfMatrixNNGL inv;
            nnInvertMatrix(&inv, &b.m_pParent->m_Result);
            nnMultiplyMatrix(&local, &inv, matrix);
        }
        b.SetDefault(local);
        b.m_nUnused = 1;
        b.Update();
    }
    *matrix = b.m_Result;
}

} // namespace

void St6Boss_BoneCallback(unsigned node, KfMatrixNNGL* matrix, unsigned value)
{
    CST6BOSSAI* boss = CST6BOSSAI::m_pCurrent;
    if (!boss || !matrix)
        return;
    // Values other than 0 belong to wing bones, which replace the node's matrix; the swings below
    // only add a rotation to it.
    if (value != 0) {
        if (boss->m_pWings)
            WingBoneCallback(boss, value, matrix);
        return;
    }
    auto angle = [boss](int swing) { return int(boss->m_Swing[swing].Get()); };
    switch (node) {
    case 43:
        KfRotateMatrixY(matrix, matrix, angle(0));
        KfRotateMatrixZ(matrix, matrix, angle(1));
        break;
    case 41: KfRotateMatrixZ(matrix, matrix, angle(2)); break;
    case 5: KfRotateMatrixZ(matrix, matrix, angle(3)); break;
    case 6: KfRotateMatrixZ(matrix, matrix, angle(4)); break;
    default: break;
    }
}

void CST6BOSSAI::Play(int motion, unsigned link, int loopCount)
{
    // The idle motions pass a loop count of 0; actions pass 1, and their Exec then watches
    // m_bNearEnd or m_bEnded to learn when the motion is over.
    const SMotionParam p = {ST6BOSS_BANK, motion, link, 0.0f, 1.0f, 1, loopCount};
    ChangeMotion2(p);
}

// ---- Camera target ----

void CST6BOSSAI::CameraTargetSetGlobal(const KfVectorNNGL& point)
{
    m_CameraTargetMode = 0;
    m_CameraTarget = point;
}

void CST6BOSSAI::CameraTargetSetNode(int node, const KfVectorNNGL& offset)
{
    m_CameraTargetMode = 1;
    m_CameraTargetNode = node;
    m_CameraTarget = offset;
}

void CST6BOSSAI::CameraTargetSetDefault() { CameraTargetSetNode(ST6BOSS_DEFAULT_TARGET_NODE, KfPoint(0.0f, 0.0f, 0.0f)); }

// ---- Cancel gauge ----

void CST6BOSSAI::CancelDamage(float x)
{
    if (!m_bDamageEnable)
        return;
    // Emptying the gauge exactly counts as a success: 50 against 50 left cancels, and so does 50
    // against 30, with the rest dropped. Only then is m_CancelSuccess set; a smaller hit just
    // lowers the amount.
    if (x >= m_CancelHp) {
        m_CancelHp = 0.0f;
        m_CancelSuccess = 1;
        m_DispHpFloor = m_HP;
        // A bar still in its first animation is put straight on that animation's last frame. The
        // animation numbers come in two sets, 0 to 2 for screen ratio 2 and 3 to 5 for the others.
        if (m_CancelDispFlag && m_CancelGaugeBar.GetAnimBankNo() == (Ratio2() ? 0 : 3)) {
            m_CancelGaugeBar.SetFrame(float(std::max(m_CancelGaugeBar.GetEndFrame(), 0)));
            m_CancelGaugeBar.CalcScene(false);
        }
    } else {
        m_CancelHp -= x;
    }
}

void CST6BOSSAI::CancelStart(float value)
{
    // With a value of 0 or less the gauge is shown again without being refilled, so the amount
    // left and the success mark carry over.
    if (value > 0.0f) {
        m_CancelSuccess = 0;
        m_CancelHpMax = m_CancelHp = value;
        m_DispHpFloor = m_HP;
    }
    m_CancelDispFlag = 1;
    m_CancelGaugeFrame.SetAnimBankNo(Ratio2() ? 1 : 4);
    m_CancelGaugeFrame.SetLoop(false);
    m_CancelGaugeFrame.SetFrame(0.0f);
    m_CancelGaugeFrame.CalcScene(false);
    // The bar is calculated at frame 0 of two animations in turn and is left on the second one.
    m_CancelGaugeBar.SetAnimBankNo(Ratio2() ? 0 : 3);
    m_CancelGaugeBar.SetFrame(0.0f);
    m_CancelGaugeBar.CalcScene(false);
    m_CancelGaugeBar.SetAnimBankNo(Ratio2() ? 1 : 4);
    m_CancelGaugeBar.SetFrame(0.0f);
    m_CancelGaugeBar.CalcScene(false);
    m_CancelValue = value;
}

void CST6BOSSAI::CancelEnd()
{
    // Only the animations change here. The gauge's amount, m_CancelSuccess and m_CancelDispFlag
    // keep their values.
    const int vanish = Ratio2() ? 2 : 5;
    m_CancelGaugeFrame.SetAnimBankNo(vanish);
    m_CancelGaugeFrame.SetLoop(false);
    m_CancelGaugeFrame.SetFrame(0.0f);
    m_CancelGaugeBar.SetAnimBankNo(vanish);
    m_CancelGaugeBar.SetFrame(0.0f);
    m_CancelGaugeFrame.CalcScene(false);
    m_CancelGaugeBar.CalcScene(false);
}

void CST6BOSSAI::CancelInit()
{
    m_CancelCount = 0;
    m_CancelValue = 0.0f;
    CancelEnd();
}

float CST6BOSSAI::AttackCancelValue(int kind) const
{
    // An attack that cannot be cancelled still gets a gauge, but with the large fixed amount
    // instead of a table entry.
    if (CancelIsImpossible())
        return kImpossibleCancel;
    const SSt6GameInfo g = St6Boss_GameInfo();
    return St6Boss_CancelValue(kind, g.players, g.difficulty);
}

// ---- Phases ----

void CST6BOSSAI::PhaseInit(int phase)
{
    // The phase must be 0 or 1, because it indexes the tables here without a check. The order
    // below matters: the model comes before the motion and wings that work on it, and the
    // breathing comes last.
    m_Phase = phase;
    m_HP = m_MaxHP = PlusHP(kLifeTbl[phase]);
    m_bKeepBlends = 1;
    MaterialMotionInit(phase);
    SetBossHpDisp(1, 0);
    for (int i = 0; i < ST6BOSS_SWINGS; ++i)
        m_Swing[i].SetUp(kDamageSwingInfo[phase][i]);
    m_DamageSeWait = 0.0f;
    m_DamageSeIndex = 0;
    m_DamageSeOn = 1;
    CancelInit();
    // Child tasks of the last phase, such as an axe or a hit effect, end here. The loop asks a
    // child for its neighbour after killing it, so Kill must leave that link in place.
    for (MlTask* child = GetChild(); child; child = child->GetNext())
        child->Kill();
    // Position 0 and yaw 32768 belong together; resetting one without the other would leave the
    // boss facing away from its position until Empty_Init sets the yaw.
    m_ArenaPos = 0;
    m_Rot.y = kTurnAngleArray[0];
    m_PhaseEffect1.End();
    m_PhaseEffect2.End();
    if (CAvpDiamante* set = BossMgr_GetDiamantePtr(0)) {
        m_PhaseEffect1.Start(set, m_pDefaultInfo->phaseEffect1, static_cast<IVehicleMatrixShot*>(this));
        m_PhaseEffect2.Start(set, m_pDefaultInfo->phaseEffect2, static_cast<IVehicleMatrixShot*>(this));
    }
    // The motion part from nothing: the idle motion is the first one again, posed at once
    // (the enemy base's Init of the same name is its creation step).
    CMotionUnion::Init();
    const SMotionParam idle = {ST6BOSS_BANK, kIdleMotion[phase], 0, 0.0f, 1.0f, 1, 0};
    // Goes past this class's override, which copies the blends up from the linked layer; right
    // after Init there is no earlier motion whose breathing could be kept.
    CMotionUnion::ChangeMotion2(idle);
    WingSetUp(phase);
    // Clears the marks on the bones, so the next pose, built from the new idle motion, gives each
    // bone its rest shape.
    WingInit();
    m_HP = m_MaxHP;
    m_bDamageEnable = 1;
    m_SwingWait = 0.0f;
    for (CSinSwing& s : m_Swing)
        s.Init();
    // Breathing occupies a blend slot of the motion part, so it can only start after that part has
    // been set up anew above.
    BreathNormal();
}

void CST6BOSSAI::MaterialMotionInit(int phase)
{
    m_MatSpeed = 1.0f;
    m_pMatMotion = DataMgr_GetMaterialMotion(ST6BOSS_BANK, St6Boss_MaterialItem(phase));
    m_MatFrame = m_pMatMotion ? m_pMatMotion->GetStartMotionFrame() : 0.0f;
    // If the object about to be destroyed is also the pose target, its callbacks are removed and
    // the pointer is dropped first, so that nothing refers to it afterwards.
    if (m_pTarget == m_pDispObj[0]) {
        if (m_pTarget)
            m_pTarget->DeleteAllCallback();
        m_pTarget = nullptr;
    }
    if (m_pDispObj[0])
        m_pDispObj[0]->Destroy();
    m_pDispObj[0] = nullptr;
    if (m_pMatModel)
        m_pMatModel->Destroy();
    HyObject3D* shown =
        Enemy_NewMaterialObject(DataMgr_GetObject3D(ST6BOSS_BANK, St6Boss_ModelObject(phase)), m_pMatMotion, &m_pMatModel);
    if (!shown) {
        // The shots stay as they are; with no object to pose or draw they go unused.
        m_pTarget = nullptr;
        // With no motion set, Main_Extend skips the wrap and Draw_Extend leaves the material
        // alone.
        m_pMatMotion = nullptr;
        return;
    }
    m_pDispObj[0] = shown;
    SetUpPoseTarget(shown);
}

void CST6BOSSAI::WingSetUp(int phase)
{
    // Frees the former wings and sets m_WingNum to 0. That count is raised again only at the end,
    // so if the array cannot be allocated the loops over the wings find none.
    WingExit();
    m_pWings = new (std::nothrow) CFollowTail[ST6BOSS_WINGS];
    if (!m_pWings)
        return;
    for (int i = 0; i < ST6BOSS_WINGS; ++i) {
        CFollowTail& tail = m_pWings[i];
        tail.m_pMotion = this;
        tail.m_pBones = new (std::nothrow) CFollowBone[ST6BOSS_WING_BONES];
        // A chain without memory for its bones is passed over and the others are still built.
        if (!tail.m_pBones)
            continue;
        tail.m_nCount = ST6BOSS_WING_BONES;
        for (int b = 0; b < ST6BOSS_WING_BONES; ++b) {
            CFollowBone& bone = tail.m_pBones[b];
            const SSt6WingBone info = St6Boss_WingBone(phase, i, b);
            bone.m_nNode = info.node;
            bone.m_fRate = info.rate;
            // The bones are linked in both directions from the root out. In phase 1, for example,
            // chain 0 ends with node 86 at rate 0.05, whose parent is node 85.
            if (b > 0) {
                bone.m_pParent = &tail.m_pBones[b - 1];
                tail.m_pBones[b - 1].m_pNext = &bone;
            }
        }
    }
    m_WingNum = ST6BOSS_WINGS;
}

void CST6BOSSAI::WingInit()
{
    for (int i = 0; i < m_WingNum; ++i) {
        m_pWings[i].Init();
        // The bone's own word marks the rest pose taken from a built pose.
        for (int b = 0; b < m_pWings[i].m_nCount; ++b)
            m_pWings[i].m_pBones[b].m_nUnused = 0;
    }
}

void CST6BOSSAI::WingExit()
{
    // Deleting null does nothing, so this may be called with no wings present, as on the first
    // WingSetUp.
    delete[] m_pWings;
    m_pWings = nullptr;
    m_WingNum = 0;
}

// ---- Numbered states ----

void CST6BOSSAI::Empty_Init() { m_Rot.y = St6Boss_TurnAngle(m_ArenaPos); }

void CST6BOSSAI::Wait_A_Init() { Play(77, 1, 0); }

void CST6BOSSAI::Wait_B_Init()
{
    Play(100, 1, 0);
    CameraTargetSetDefault();
}

// A cry: its motion and voice, the camera on the default node, hits silent meanwhile.
void CST6BOSSAI::CryInit(int motion, int cue)
{
    Play(motion, 1, 1);
    SoundMgr_SeStart(m_SeHandle1, ST6BOSS_SE(cue), 0.0f);
    m_CameraTargetOn = 1;
    CameraTargetSetNode(ST6BOSS_DEFAULT_TARGET_NODE, KfPoint(0.0f, 0.0f, 0.0f));
    m_DamageSeOn = 0;
}

void CST6BOSSAI::Cry_A_Init() { CryInit(72, 2); }

void CST6BOSSAI::Cry_A_Exit()
{
    // Turned back on in the Exit and not at the end of the motion, so a cry that is cut short does
    // not leave the pain voices off.
    m_DamageSeOn = 1;
    SoundMgr_SeStop(m_SeHandle1);
    m_CameraTargetOn = 0;
}

void CST6BOSSAI::Cry_B_Init() { CryInit(94, 0x20); }

void CST6BOSSAI::Cry_B_Exit()
{
    // Unlike phase A's exit, this one does not stop the voice on m_SeHandle1.
    m_DamageSeOn = 1;
    m_CameraTargetOn = 0;
}

void CST6BOSSAI::Cry_Exec()
{
    if (m_bNearEnd)
        SetNextMode_Wait();
}

void CST6BOSSAI::TurnStart(int motion, int dir)
{
    Play(motion, 1, 1);
    // The new position is stored when the turn begins, not when it ends. From position 0 a dir of
    // 1 leads to position 1, and the yaw has to go from 32768 to 16384; Empty_Init sets exactly
    // that value afterwards, whatever the motion's yaw added up to.
    m_ArenaPos = NBossStage06::LoopPos(m_ArenaPos + dir);
    m_ActionState.ChangeState(TurnStep);
}

void CST6BOSSAI::Turn_Exec()
{
    m_ActionState.Exec();
    // A turn goes straight to the empty state without the wait motion in between, and the camera
    // target stays as it was, since SetNextMode_Empty is not used.
    if (m_ActionState.IsNone())
        SetState(ST6BOSS_Empty, STATELV_NORMAL);
}

void CST6BOSSAI::Attack_Exec()
{
    m_ActionState.Exec();
    // The attack lasts as long as its step does. Once no step is left the boss goes to the phase's
    // wait state, and m_MotionPlay is no longer run.
    if (m_ActionState.IsNone())
        SetNextMode_Wait();
    else
        m_MotionPlay.Exec();
}

void CST6BOSSAI::Damage_A_Init()
{
    Play(73, 1, 1);
    SoundMgr_SePlay(ST6BOSS_SE(3), 0.0f);
}

void CST6BOSSAI::Damage_B_Left_Init()
{
    Play(95, 1, 1);
    SoundMgr_SePlay(ST6BOSS_SE(3), 0.0f);
}

void CST6BOSSAI::Damage_B_Right_Init()
{
    Play(96, 1, 1);
    SoundMgr_SePlay(ST6BOSS_SE(3), 0.0f);
}

void CST6BOSSAI::Damage_Exec()
{
    if (m_bNearEnd)
        SetNextMode_Wait();
}

void CST6BOSSAI::DeadStart(int motion, int cue, float timer)
{
    Play(motion, 1, 1);
    m_ActionState.ChangeState(DeadStep);
    m_bDamageEnable = 0;
    SoundMgr_SeStart(m_SeHandle1, ST6BOSS_SE(cue), 0.0f);
    // The delay until the shake in DeadStep_Exec. DeadStep_Init does not touch it, so setting it
    // after the step change is fine.
    m_ActionTimer = timer;
}

void CST6BOSSAI::Dead_Exit()
{
    // Ending the step also runs its exit; damage, switched off in DeadStart, counts again from
    // here.
    m_ActionState.EndState();
    m_bDamageEnable = 1;
}

// ---- Named steps ----

void CST6BOSSAI::Turn_StepExec()
{
    if (m_bNearEnd == 1)
        m_ActionState.EndState();
}

void CST6BOSSAI::DeadStep_Init()
{
    // From now on ColliHitMsg makes no further death report.
    m_Dying = 1;
    BreathDead();
    m_CameraTargetOn = 1;
    CameraTargetSetNode(ST6BOSS_DEFAULT_TARGET_NODE, KfPoint(0.0f, 0.0f, 0.0f));
    SetBossHpDisp(0, 0);
    m_ActionFlag = 0;
}

void CST6BOSSAI::DeadStep_Exec()
{
    // The flag makes the sound and the shake happen once. The timer has to fall below zero:
    // starting at 2 with steps of 1 it reads 1, 0, -1, so they come on the third frame.
    if (!m_ActionFlag) {
        m_ActionTimer -= Step();
        if (m_ActionTimer < 0.0f) {
            m_ActionFlag = 1;
            SoundMgr_SePlay(ST6BOSS_SE(0x1F), 0.0f);
            if (pCamCtrlMgr) {
                const KfVectorNNGL amplitude = KfDirection(0.0f, 2.7f, 0.0f);
                pCamCtrlMgr->SetShake(&amplitude, 80.0f, 144, 0, 0.0f);
            }
        }
    }
    // This waits for the motion's real end, not for m_bNearEnd as the cries and turns do.
    if (m_bEnded == 1)
        m_ActionState.ReqState(DeadEndStep);
}

void CST6BOSSAI::DeadEnd_Init()
{
    BossStage_St6_End();
    // Set again because DeadStep's exit has run since DeadStep_Init set it.
    m_Dying = 1;
}

// ---- Breathing ----

void CST6BOSSAI::BreathNormal() { m_BreathState.ChangeState(BreathNormalStep); }
void CST6BOSSAI::BreathDamage() { m_BreathState.ChangeState(BreathDamageStep); }
void CST6BOSSAI::BreathDead() { m_BreathState.ChangeState(BreathDeadStep); }

void CST6BOSSAI::BreathStart(float speed, bool randomStart)
{
    // All blends are cleared and the first free slot of the five is taken for breathing. A slot of
    // -1 means there is none, because the motion is absent or no slot is free, and the functions
    // that use the slot check for it.
    InitBlendParam();
    m_BreathSlot = -1;
    if (DataMgr_GetDataNum(ST6BOSS_BANK) <= ST6BOSS_BREATH_ITEM)
        return;
    HyMotion* motion = DataMgr_GetMotion(ST6BOSS_BANK, ST6BOSS_BREATH_ITEM);
    if (!motion)
        return;
    for (int i = 0; i < 5; ++i) {
        SMotionBlendParts& part = m_Main.m_Blend[i];
        if (part.m_pMotion)
            continue;
        part.Init();
        part.m_pMotion = motion;
        const float start = motion->GetStartMotionFrame(), end = motion->GetMaxMotionFrame();
        float frame = start;
        // A random start keeps repeated hits from showing the same breath: from frame 0 to 60 a
        // draw of 0.25 starts at 15. The upper limit keeps the frame within the motion.
        if (randomStart)
            frame = std::min(start + (end - start) * ZellRandomF(), end);
        part.m_fFrame = frame;
        part.m_nLoopKind = 2;
        part.m_bNoRemap = 0;
        part.m_fSpeed = speed;
        m_BreathSlot = i;
        return;
    }
}

void CST6BOSSAI::SetBreathSpeed(float speed)
{
    if (m_BreathSlot >= 0)
        SetBlendMotSpeed(speed, m_BreathSlot);
}

void CST6BOSSAI::BreathNormal_Init() { BreathStart(1.0f, false); }

void CST6BOSSAI::BreathNormal_Exec()
{
    // Written each frame, which also brings the material back from the triple speed of
    // BreathDamage.
    m_MatSpeed = 1.0f;
    SetBreathSpeed(1.0f);
}

void CST6BOSSAI::BreathDamage_Init()
{
    BreathStart(3.0f, true);
    m_MatSpeed = 3.0f;
    m_BreathTimer = 0.0f;
}

void CST6BOSSAI::BreathDamage_Exec()
{
    m_BreathTimer += Step();
    // Fast breathing ends only when the hold time has passed and the blend motion has ended.
    // Having no slot counts as ended, otherwise this step could never be left.
    const bool ended = m_BreathSlot < 0 || IsBlendMotionEnded(m_BreathSlot);
    if (m_BreathTimer > kBreathDamageHold && ended)
        m_BreathState.ReqState(BreathNormalStep);
}

void CST6BOSSAI::BreathDead_Init()
{
    m_BreathTimer = 0.0f;
    // The fade starts from the speed in force at death, 1.0 when calm or 3.0 just after a hit.
    // Without a slot it is 0, and the material stops at once.
    m_BreathSpeed = m_BreathSlot >= 0 ? GetBlendMotSpeed(m_BreathSlot) : 0.0f;
}

void CST6BOSSAI::BreathDead_Exec()
{
    m_BreathTimer += Step();
    if (m_BreathTimer <= kBreathFade) {
        // A straight fade over 360: starting from 3.0, at 180 the speed is (1 - 0.5) * 3.0 = 1.5.
        // The material slows down by the same amount.
        const float speed = (1.0f - m_BreathTimer / kBreathFade) * m_BreathSpeed;
        SetBreathSpeed(speed);
        m_MatSpeed = speed;
    } else {
        m_BreathState.ReqState(BreathEndStep);
    }
}

void CST6BOSSAI::BreathDead_Exit()
{
    // Brings both speeds to exactly zero, also when the step is left before the fade is complete.
    SetBreathSpeed(0.0f);
    m_MatSpeed = 0.0f;
}

void CST6BOSSAI::BreathEnd_Init()
{
    SetBreathSpeed(0.0f);
    m_MatSpeed = 0.0f;
}

// ---- Hits ----

void CST6BOSSAI::DamageSwingAdd()
{
    // Each hit shortens the wait by 1 on top of the time Main_Extend takes off, so rapid fire
    // brings the next swing sooner. A hit at 1.0 leaves 0.0 and does not swing yet; the next one
    // gives -1.0, starts the swings and sets the wait back to 20.
    const float wait = m_SwingWait - 1.0f;
    if (wait >= 0.0f) {
        m_SwingWait = wait;
        return;
    }
    m_SwingWait = kDamageWait;
    // During these four motions swings 3 and 4, those of nodes 5 and 6, are left out; nodes 43 and
    // 41 still react.
    const bool dragonArm = m_nMotionNo == 79 || m_nMotionNo == 80 || m_nMotionNo == 82 || m_nMotionNo == 83;
    for (int i = 0; i < ST6BOSS_SWINGS; ++i)
        if (i < 3 || !dragonArm)
            m_Swing[i].Add(1.0f);
}

void CST6BOSSAI::DamageSeRequest()
{
    if (!m_DamageSeOn || m_DamageSeWait > 0.0f)
        return;
    // The index runs 0, 1, ... 6, 7, and 7 is read as entry 0 and followed by 1, so all seven
    // entries take their turn. Each entry also sets how long the next voice has to wait.
    const SPainVoice& v = kDataTbl[m_DamageSeIndex % 7];
    SoundMgr_SePlay(v.id, 0.0f);
    m_DamageSeWait = v.wait;
    m_DamageSeIndex = m_DamageSeIndex % 7 + 1;
}

void CST6BOSSAI::ColliHitMsg(HitMsgParam* hit)
{
    if (!hit || hit->m_MsgKind != HITMSG_SHOT)
        return;
    const int level = St6Boss_NodeLevel(hit->m_PartCode);
    // Hits take life only while damage is enabled and the boss has existed for at least
    // m_DrawDelay. The sounds below play either way.
    if (m_bDamageEnable && m_LifeTimer >= m_DrawDelay) {
        float amount = 0.0f;
        if (level == 3) {
            amount = kBlastDamage;
        } else if (level == 2) {
            const SSt6GameInfo g = St6Boss_GameInfo();
            amount = St6Boss_DifficultDamage(g.players, g.difficulty);
        }
        if (amount > 0.0f) {
            SetSpecialDamage(hit, amount, 0);
            BreathDamage();
            DamageSwingAdd();
            DamageSeRequest();
            // Any hit that does damage starts this count again from zero.
            m_CancelCount = 0;
            if (CAvpDiamante* set = BossMgr_GetDiamantePtr(0))
                new (std::nothrow) CEffectTask(this, set, m_pDefaultInfo->hitEffect, static_cast<IVehicleMatrixShot*>(this));
        }
    }
    // A weak-part hit has its own cue. Everything else, including a blast, also answers the shot
    // through SendHitShotMes and sounds different on a wing bone than on the body.
    if (level == 2) {
        SoundMgr_SeStart(m_SeHandle2, ST6BOSS_SE(5), 0.0f);
    } else {
        SendHitShotMes(hit);
        SoundMgr_SeStart(m_SeHandle2, ST6BOSS_SE(St6Boss_IsWingNode(hit->m_PartCode) ? 6 : 4), 0.0f);
    }
    // Checked on each shot, even one that did no damage, so the report can be repeated until
    // DeadStep_Init sets m_Dying; whoever receives it has to cope with that.
    if (m_Dying == 0 && m_HP <= 0.0f)
        BossStage_St6_Dead();
}

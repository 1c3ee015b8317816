/*
 * Runs the train fight as a chain of steps and a row of sections. The init steps load effect set
 * 0, clear old collision and put the camera on its motion; the fight step then moves one section
 * on per request until the boss has no health left, and the end step waits before asking to
 * finish. NewSection picks the trunks and collision for the new m_Section, which DrawProc reads to
 * choose the rows and the tunnel shape. The train rows stand still in the world while the tunnel
 * scrolls past them. Drawing also advances that scroll and places trunks 0 to 4 for MainProc, so a
 * second draw in a frame would speed the ride up.
 */
#include "game/bosses/stage3/BossStage3.h"

#include <new>
#include <utility>

#include "game/bosses/base/BossMgr.h"
#include "game/effect/AcrPlayMgr.h"
#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/background/BgMgr.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyDraw.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

constexpr int kEnv = 5;
constexpr int kLightScene = 1;
constexpr uint16_t kLayer = 127;
constexpr uint16_t kTunnelLayer = 126;
constexpr int kRailMode = 9;
constexpr int kCamMotionBank = 142, kCamMotionItem = 2;
constexpr float kEndDelay = 180.0f;
// The article whose parameter 2 carries the platform's matrix, in section 2.
constexpr int kPlatformArticle = 200, kPlatformParam = 2, kPlatformSection = 2;
constexpr int kPlatformItem = 4;
constexpr float kRowLength = 230.0f;
constexpr float kStraightLength = 900.0f;
constexpr float kRunSpeed = 3.0f;
// A bend is two 30-degree pieces of a circle of about 1871 units radius; its scroll is
// in degrees, advanced by the arc length a frame covers.
constexpr float kBendRadius = 1872.0f;
constexpr float kBendCircumference = 11756.16f;
constexpr float kBendDegrees = 30.0f;
// Angles count 65536 to a turn, so 2730 is about 15 degrees, half a bend piece, and 5461 about 30,
// a whole one.
constexpr int kBendTurn = 2730, kBendPiece = 5461;
constexpr float kWideStretch = 1.9f;
constexpr float kSideShift = 21.5f;

// Bank 153's items copied as models 0 to 14.
constexpr int kModelItem[BOSSST3_MODEL_NUM] = {39, 39, 37, 40, 25, 26, 35, 36, 60, 67, 68, 69, 70, 71, 72};
// Trunk data 16 to 20 of the article manager's stage set run the tunnel's trunks 0 to 4.
constexpr int kTunnelTrunkData = 16;
constexpr int kArticleStageSet = 1;
// Which of trunks 0 to 4 each section shows.
constexpr int kSectionTrunks[BOSSST3_LAST_SECTION + 1][5] = {
    {0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}, {0, 1, 0, 1, 0}, {1, 0, 0, 1, 0}, {0, 0, 1, 1, 0},
};
// The piece DrawTunnel lays under the current section, by section.
constexpr int kSectionTunnel[BOSSST3_LAST_SECTION + 1] = {0, 3, 2, 4, 0, 1};
// The moving collision mesh of each section.
int SectionCollisionItem(int s) { return s == 3 ? 2 : s == 2 ? 3 : 5; }

// 180 degrees is 32768, so 90 becomes 16384 and -90 becomes -16384; fractions are cut off toward
// zero.
int DegreesToAngle(float degrees) { return int(degrees * 32768.0f / 180.0f); }

void Translate(KfMatrixNNGL* m, float x, float y, float z)
{
    const KfVectorNNGL v = KfDirection(x, y, z);
    KfTranslateMatrix(m, m, &v);
}

void DrawAt(HyEnv* env, HyObject3D* model, const KfMatrixNNGL& m)
{
    if (!model)
        return;
    env->SetCurrentMatrix(&m);
    model->Draw();
}

void SetLayer(HyEnv* env, uint16_t layer)
{
    env->_stackAttribute();
    env->m_attribute->layer = layer;
}

} // namespace

// Rows stand 230 units apart. Section s uses row s + 1: section 0 stands at z 0 and section 5, the
// last, at 1150. The third triple, the scale, is not applied by RowMatrix.
const CBossStage_St3::TRS CBossStage_St3::InitialTraninTRS[BOSSST3_ROWS] = {
    {{0, 0, -230}, {0, 0, 0}, {1, 1, 1}}, {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},    {{0, 0, 230}, {0, 0, 0}, {1, 1, 1}},
    {{0, 0, 460}, {0, 0, 0}, {1, 1, 1}},  {{0, 0, 690}, {0, 0, 0}, {1, 1, 1}},  {{0, 0, 920}, {0, 0, 0}, {1, 1, 1}},
    {{0, 0, 1150}, {0, 0, 0}, {1, 1, 1}},
};

// Indexed by parameter word: word 1 set freezes branch 1000 of trunk 5, word 2 branch 2000, word 3
// branch 3000. -1 means the word has no branch.
const int CBossStage_St3::m_MomentumStopFlagToBranchID[BOSSST3_ROWS] = {-1, 1000, 2000, 3000, -1, -1, -1};

CBossStageBase* CBossStage_St3::Make(MlTask* parent) { return new (std::nothrow) CBossStage_St3(parent); }

CBossStage_St3::CBossStage_St3(MlTask* parent)
    : CBossStageBase(parent), m_TrunkNum(BOSSST3_TRUNK_NUM), m_pTrunk{}, m_pModel{}, m_pVehicleMotion(nullptr),
      m_VehicleFrame(0.0f), m_TrunkDraw{}, m_Scroll(0.0f), m_Section(0), m_bScroll(0), m_CurveScroll(0.0f),
      m_PlatformKey(-1), m_Param{}, m_Approach(BOSSST3_APPROACH_START)
{
    m_StepID = ST03INIT;
    for (KfMatrixNNGL& m : m_TrunkMatrix)
        KfUnitMatrix(&m);
    KfUnitMatrix(&m_TunnelMatrix);
    KfUnitMatrix(&m_PlatformMatrix);
    for (int i = 0; i < BOSSST3_MODEL_NUM; ++i) {
        m_pModel[i] = DataMgr_DuplicateObject3D(BOSSST3_BANK, kModelItem[i]);
        // The copies draw as the bank's own objects do: no shared-pose duplicate.
        if (m_pModel[i]) {
            m_pModel[i]->m_duplicateFlag = 0;
            m_pModel[i]->m_copyFlag = 0;
        }
    }
    m_pVehicleMotion = DataMgr_GetMotion(BOSSST3_BANK, BOSSST3_VEHICLE_MOTION);
    if (m_pVehicleMotion) {
        if (m_pModel[0])
            m_pModel[0]->SetMotion(m_pVehicleMotion);
        m_VehicleFrame = m_pVehicleMotion->GetStartMotionFrame();
    }
    // The tunnel's trunks run on the stage's set, without coordinate object or lights.
    CAvpDiamante* set = ArticleMgr_GetMistrelaData(kArticleStageSet);
    // Fills trunks 0 to 4; a trunk that fails to start leaves null, which the loops below skip.
    // Trunk 5 is left to NewSection.
    for (int i = 0; i < 5 && set && set->m_dataInst; ++i) {
        CTrunk* t = new CTrunk;
        if (t && !t->Start(set->m_dataInst, unsigned(kTunnelTrunkData + i), nullptr, set->m_momServer, nullptr)) {
            delete t;
            t = nullptr;
        }
        m_pTrunk[i] = t;
    }
}

CBossStage_St3::~CBossStage_St3()
{
    for (HyObject3D*& m : m_pModel) {
        if (m)
            m->Destroy();
        m = nullptr;
    }
    for (int i = 0; i < BOSSST3_TRUNK_NUM; ++i)
        DeleteTrunk(i);
}

// Zeroing m_TrunkNum turns off the per-frame trunk loops and the trunk 5 branch calls. The
// platform key has to go as well, since its mesh was destroyed with the rest and PreProc would
// still try to move it. The destructor may delete the trunks again because DeleteTrunk leaves null
// behind.
void CBossStage_St3::Kill()
{
    BgMgr_SetBgClear();
    CBgColliMgr::DestroyBgCollisionAll();
    ArticleMgr_KillArticleAll();
    AcrPlyMgr_KillAcrPlayAll();
    for (int i = 0; i < BOSSST3_TRUNK_NUM; ++i)
        DeleteTrunk(i);
    m_TrunkNum = 0;
    m_PlatformKey = -1;
    CBossStageBase::Kill();
}

void CBossStage_St3::DeleteTrunk(int i)
{
    delete m_pTrunk[i];
    m_pTrunk[i] = nullptr;
}

// Reads words 0 to 6; for another id the caller's variable keeps its old value.
void CBossStage_St3::GetBossStageParam(int id, void* out)
{
    if (id >= 0 && id <= 6 && out)
        *static_cast<int*>(out) = m_Param[id];
}

void CBossStage_St3::SetBossStageParam(int id, void* value)
{
    const int v = value ? *static_cast<const int*>(value) : 0;
    // Null after Kill and in sections without trunk 5, which turns the four branch requests below
    // into no-ops.
    CTrunk* t5 = m_TrunkNum > 5 ? m_pTrunk[5] : nullptr;
    switch (id) {
    case BOSSST3_PARAM_START_BRANCH:
        if (t5 && value)
            t5->StartBranch(v, 1);
        break;
    case BOSSST3_PARAM_SLEEP_BRANCH:
        if (t5 && value)
            t5->SleepBranch(v);
        break;
    case BOSSST3_PARAM_RESUME_BRANCH:
        if (t5 && value)
            t5->ResumeBranch(v);
        break;
    case BOSSST3_PARAM_STOP_CREATION:
        if (t5 && value)
            t5->StopCreation(v);
        break;
    case BOSSST3_PARAM_STOP_FLAG:
        // The value names the word; a word outside the eight would be written past them.
        if (value && v >= 0 && v < BOSSST3_PARAM_NUM)
            m_Param[v] = 1;
        break;
    case BOSSST3_PARAM_SCROLL:
        // From here on DrawTunnel lets m_CurveScroll grow, which slides the train pieces of rows 4
        // and 5 backwards.
        m_bScroll = 1;
        break;
    case BOSSST3_PARAM_CLOSE:
        // Word 7 stays set until NewSection clears it for the next section.
        m_Param[7] = 1;
        m_Approach = BOSSST3_APPROACH_B;
        break;
    case BOSSST3_PARAM_APPROACH:
        if (value)
            m_Approach = v;
        break;
    default:
        break;
    }
}

// ---- Steps ----

int CBossStage_St3::ST03INIT_func()
{
    m_NowLoopID = BOSSSTAGE_LOOP_ID_A;
    m_OldLoopID = BOSSSTAGE_LOOP_ID_B;
    BossMgr_InitDiamante();
    // StartTrunk5 takes its trunks from this set 0, so it has to be in place before section 3 is
    // reached.
    if (pBossMgr)
        pBossMgr->SetDiamante(0, BOSSST3_EFFECT_BANK, 0, 1);
    return ChangeStep(ST03APPEAR01INIT);
}

int CBossStage_St3::ST03APPEAR01INIT_func()
{
    BgMgr_SetBgClear();
    CBgColliMgr::DestroyBgCollisionAll();
    // ST03INIT left A as current and B as old, so the first pass through here makes B current.
    std::swap(m_NowLoopID, m_OldLoopID);
    m_bAttackCancelSeen = m_bCatchCancelSeen = 0;
    // A next-block request left over from earlier would otherwise skip section 0 on the first
    // frame of the fight.
    m_bAttackCancelReq = m_bCatchCancelReq = m_bNextBlockReq = 0;
    return ChangeStep(ST03BOSS01INIT);
}

int CBossStage_St3::ST03BOSS01INIT_func()
{
    if (pCamCtrlMgr) {
        pCamCtrlMgr->SetCamCtrlMode(kRailMode, 0, 0.0f);
        pCamCtrlMgr->SetCamMotion(kCamMotionBank, kCamMotionItem, 0, 0.0f, nullptr, 0);
    }
    m_Scroll = 0.0f;
    m_Section = 0;
    return ChangeStep(ST03BOSS01);
}

int CBossStage_St3::ST03BOSS01_func()
{
    // A request is used up even in the last section, where it changes nothing. Health is checked
    // afterwards, so a request arriving in the frame the boss dies still moves the section on.
    if (m_bNextBlockReq) {
        m_bNextBlockReq = 0;
        // Past the last section the seven-row tables have nothing to place.
        if (m_Section < BOSSST3_LAST_SECTION)
            NewSection();
    }
    if (EnemyMgr_GetBossNowHP() <= 0.0f)
        return ChangeStep(ST03ENDINIT);
    return 0;
}

int CBossStage_St3::ST03ENDINIT_func()
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamCtrlMode(0, 0, 0.0f);
    return ChangeStep(ST03END);
}

int CBossStage_St3::ST03END_func()
{
    if (m_StepTimer >= kEndDelay)
        m_bEndReq = 1;
    return 0;
}

// Replaces whatever trunk 5 was running. The z passed in is that of the section's own row: 690 is
// row 4 for section 3, 920 is row 5 for section 4.
void CBossStage_St3::StartTrunk5(int data, float z)
{
    DeleteTrunk(5);
    m_pTrunk[5] = Effect_StartTrunk(BossMgr_GetDiamantePtr(0), data, nullptr);
    KfUnitMatrix(&m_TrunkMatrix[5]);
    Translate(&m_TrunkMatrix[5], 0.0f, 0.0f, z);
}

// The caller makes sure m_Section is below the last section, so s runs from 1 to 5 and s + 1 stays
// inside the seven rows.
void CBossStage_St3::NewSection()
{
    m_Param[7] = 0;
    const int s = ++m_Section;
    if (m_TrunkNum > 5) {
        // Section 3 keeps a trunk 5 that already exists, section 4 replaces it regardless, and
        // section 5 removes it.
        if (s == 3 && !m_pTrunk[5])
            StartTrunk5(16, 690.0f);
        else if (s == 4)
            StartTrunk5(15, 920.0f);
        else if (s == 5)
            DeleteTrunk(5);
    }
    for (int i = 0; i < 5; ++i)
        m_TrunkDraw[i] = kSectionTrunks[s][i];
    // The scroll is in degrees in a bend and in units on a straight, so a value carried over would
    // be misread: 600 units would pass for 600 degrees.
    m_Scroll = 0.0f;
    CBgColliMgr::DestroyBgCollisionAll();
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    const int key = CBgColliMgr::CreateMoveBgCollision(BOSSST3_BANK, SectionCollisionItem(s), &m, nullptr);
    RowMatrix(&m, s + 1);
    // The row's translation alone places the mesh.
    KfMatrixNNGL at;
    KfUnitMatrix(&at);
    KfCopyMatrixTranslation(&at, &m);
    if (key)
        CBgColliMgr::MoveBg(key, &at);
    if (s == kPlatformSection) {
        KfMatrixNNGL unit;
        KfUnitMatrix(&unit);
        const int platform = CBgColliMgr::CreateMoveBgCollision(BOSSST3_BANK, kPlatformItem, &unit, nullptr);
        // -1 stands for no platform. Both branches write the key, because the mesh behind the old
        // one has just been destroyed.
        m_PlatformKey = platform ? platform : -1;
    } else {
        m_PlatformKey = -1;
    }
}

// ---- Per frame ----

void CBossStage_St3::PreProc()
{
    if (Effect_Paused())
        return;
    if (m_pVehicleMotion) {
        m_VehicleFrame += Effect_FrameStep();
        // Loops by going back to the start frame; the part of a frame past the end is dropped.
        if (m_VehicleFrame > m_pVehicleMotion->GetMaxMotionFrame())
            m_VehicleFrame = m_pVehicleMotion->GetStartMotionFrame();
    }
    if (m_pModel[0]) {
        m_pModel[0]->SetFrameMotion(m_VehicleFrame);
        KfMatrixNNGL node;
        m_pModel[0]->GetNodeMatrix(&node, 0);
        // Gives the camera the opposite of node 0's translation: a node at (1, 0.5, 0) yields an
        // offset of (-1, -0.5, 0).
        KfVectorNNGL offset = KfDirection(-node.m[12], -node.m[13], -node.m[14]);
        CamCtrlMgr_SetOffset(&offset);
    }
    if (m_PlatformKey != -1) {
        // An article that does not answer leaves the corner 0, which no placement has.
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        m.m[15] = 0.0f;
        if (ArticleMgr_GetParamFromID(kPlatformArticle, kPlatformParam, nullptr, &m) && m.m[15] == 1.0f) {
            m_PlatformMatrix = m;
            CBgColliMgr::MoveBg(m_PlatformKey, &m_PlatformMatrix);
        }
    }
}

// Called in pairs around an update of trunk 5: flagged branches sleep through the call and wake
// right after it, so they stand still without staying asleep between updates. A call with true
// needs its matching false.
void CBossStage_St3::FreezeBranches(bool sleep)
{
    CTrunk* t = m_TrunkNum > 5 ? m_pTrunk[5] : nullptr;
    if (!t)
        return;
    for (int j = 0; j < 6; ++j) {
        const int branch = m_MomentumStopFlagToBranchID[j];
        if (!m_Param[j] || branch == -1)
            continue;
        if (sleep)
            t->SleepBranch(branch);
        else
            t->ResumeBranch(branch);
    }
}

void CBossStage_St3::MainProc()
{
    if (Effect_Paused())
        return;
    const float step = Effect_FrameStep();
    for (int i = 0; i < m_TrunkNum; ++i) {
        CTrunk* t = m_pTrunk[i];
        if (!t)
            continue;
        Effect_SetEnvUnit(kEnv);
        // For trunks 0 to 4 this matrix is the one DrawTunnel last wrote, and the unit matrix
        // before the first draw. Trunks the section hides are run too, so they are already in
        // motion when a later section shows them.
        Effect_SetRoot(t, m_TrunkMatrix[i]);
        if (i == 5)
            FreezeBranches(true);
        t->ServerExec(step);
        if (i == 5)
            FreezeBranches(false);
    }
}

void CBossStage_St3::PostProc()
{
    if (Effect_Paused())
        return;
    for (int i = 0; i < m_TrunkNum; ++i) {
        CTrunk* t = m_pTrunk[i];
        if (!t)
            continue;
        // ServerPostExec needs the same freeze as ServerExec, or flagged branches would still take
        // part in this half of the update.
        if (i == 5)
            FreezeBranches(true);
        t->ServerPostExec();
        if (i == 5)
            FreezeBranches(false);
    }
}

// ---- Drawing ----

void CBossStage_St3::RowMatrix(KfMatrixNNGL* out, int row)
{
    const TRS& r = InitialTraninTRS[row];
    KfUnitMatrix(out);
    Translate(out, r.t[0], r.t[1], r.t[2]);
    KfRotateMatrixXYZ(out, out, DegreesToAngle(r.r[0]), DegreesToAngle(r.r[1]), DegreesToAngle(r.r[2]));
}

void CBossStage_St3::DrawProc()
{
    HyEnv* env = EnvMgr_SetEnv(kEnv);
    if (!env)
        return;
    LightMgr_SetLightScene(kLightScene);
    SetLayer(env, kLayer);
    const int a = m_Section;
    // For each row 0 draws nothing, 1 draws model 8 and 2 a train piece. In section 2 with the
    // default approach, row 3 gets the train piece and rows 2 and 4 get model 8.
    int plan[BOSSST3_ROWS] = {};
    // Rows past the table are dropped: in section 5 the entry for a + 2 would be row 7.
    auto set = [&plan](int piece, int value) {
        if (piece >= 0 && piece < BOSSST3_ROWS)
            plan[piece] = value;
    };
    switch (m_Approach) {
    case BOSSST3_APPROACH_A:
        set(a + 2, 1), set(a + 1, 2), set(a, 2);
        break;
    case BOSSST3_APPROACH_B:
        set(a + 2, 2), set(a + 1, 2), set(a, 1);
        break;
    case BOSSST3_APPROACH_C:
        set(a + 3, 1), set(a + 2, 2), set(a + 1, 2), set(a, 1);
        break;
    default:
        set(a + 2, 1), set(a + 1, 2), set(a, 1);
        break;
    }
    const int here = a + 1;
    for (int i = 0; i < BOSSST3_ROWS; ++i) {
        if (!plan[i])
            continue;
        KfMatrixNNGL m;
        RowMatrix(&m, i);
        if (i == here - 1 || i == here + 1)
            nnMultiplyMatrix(&m, &m, &m_TunnelMatrix);
        if (plan[i] == 1) {
            // Ahead of the current row, model 8 is pulled back one row length and turned half
            // round to face the other way. In section 2, row 4 moves from z 690 to 460, the origin
            // of row 3.
            if (i > here) {
                Translate(&m, 0.0f, 0.0f, -kRowLength);
                KfRotateMatrixY(&m, &m, 0x8000);
            }
            if (i == 4 && here == 5)
                Translate(&m, 0.0f, 0.0f, -m_CurveScroll);
            DrawAt(env, m_pModel[8], m);
            continue;
        }
        // Rows 4 and 5 have no train piece drawn here while they are the current row; next to it,
        // they slide back by the curve scroll.
        if (i == 4 || i == 5) {
            if (i == here)
                continue;
            Translate(&m, 0.0f, 0.0f, -m_CurveScroll);
        }
        DrawAt(env, m_pModel[i == 3 ? 6 : i == 4 ? 7 : 1], m);
    }
    SetLayer(env, kTunnelLayer);
    DrawTunnel(a >= 0 && a <= BOSSST3_LAST_SECTION ? kSectionTunnel[a] : 0);
    // DrawTunnel selects the environment itself and left the tunnel's layer in force, so both are
    // set again before the trunks are queued.
    env = EnvMgr_SetEnv(kEnv);
    SetLayer(env, kLayer);
    for (int i = 0; i < 5; ++i)
        if (m_pTrunk[i] && m_TrunkDraw[i]) {
            Effect_SetEnvUnit(kEnv);
            Effect_Queue(m_pTrunk[i]);
        }
    if (m_TrunkNum > 5 && m_pTrunk[5]) {
        Effect_SetEnvUnit(kEnv);
        Effect_Queue(m_pTrunk[5]);
    }
}

// Draws the tunnel around the current row and moves the scroll on for the next draw. A pause sets
// the speed to 0, so the tunnel is still drawn but stands still.
void CBossStage_St3::DrawTunnel(int kind)
{
    const bool paused = Effect_Paused();
    const float speed = paused ? 0.0f : kRunSpeed;
    KfMatrixNNGL p;
    RowMatrix(&p, m_Section + 1);
    for (int i = 0; i < 5; ++i)
        m_TrunkMatrix[i] = p;
    HyEnv* env = EnvMgr_SetEnv(kEnv);
    if (kind == 3 || kind == 4) {
        // Kind 4 bends one way about a centre 1872 units to the left, kind 3 the other.
        const float side = kind == 4 ? -1.0f : 1.0f;
        HyObject3D* model = m_pModel[kind == 4 ? 9 : 10];
        KfMatrixNNGL m = p;
        // The pieces turn about the bend's centre: go out to it, rotate, then come back to the
        // rim. For kind 4 at scroll 0 the first piece lies at -15 degrees and the second at -45;
        // near scroll 30 they reach 15 and -15. On the wrap to 0 the second piece stands where the
        // first began, so the seam does not show.
        Translate(&m, side * kBendRadius, 0.0f, 0.0f);
        KfRotateMatrixY(&m, &m, int(side) * kBendTurn);
        // The scroll rolls the pieces back against the turn.
        KfRotateMatrixY(&m, &m, int(-side * m_Scroll * 65536.0f / 360.0f));
        // Copied while still at the centre, because the second piece needs its extra 30 degrees
        // about that point and not about the rim.
        KfMatrixNNGL second = m;
        Translate(&m, -side * kBendRadius, 0.0f, 0.0f);
        if (env)
            DrawAt(env, model, m);
        KfRotateMatrixY(&second, &second, int(side) * kBendPiece);
        Translate(&second, -side * kBendRadius, 0.0f, 0.0f);
        if (env)
            DrawAt(env, model, second);
        // At a step of 1 this adds 360 * 3 / 11756.16, about 0.092 degrees, so a piece passes in
        // roughly 327 frames.
        m_Scroll += Effect_FrameStep() * 360.0f * speed / kBendCircumference;
        if (m_Scroll > kBendDegrees)
            m_Scroll -= kBendDegrees;
    } else if (kind == 1 || kind == 2) {
        DrawTunnelStraight(p, 2, kind == 1 ? kSideShift : -kSideShift, speed);
    } else {
        DrawTunnelStraight(p, 1, 0.0f, speed);
    }
    // Adds 1.5 per unpaused draw once BOSSST3_PARAM_SCROLL has come in.
    if (m_bScroll && !paused)
        m_CurveScroll += speed * 0.5f;
}

// Lays two 900-unit pieces end to end and slides them toward negative z, so the second covers the
// gap the first leaves. At 3 units a frame the scroll reaches 900 after 300 frames; the next one
// gives 903, which wraps to 3 and keeps the motion even.
void CBossStage_St3::DrawTunnelStraight(const KfMatrixNNGL& matrix, int style, float shiftX, float speed)
{
    KfMatrixNNGL m = matrix;
    Translate(&m, shiftX, 0.0f, -m_Scroll);
    // Advanced before the environment check, so the ride keeps its pace in a frame that draws
    // nothing.
    m_Scroll += Effect_FrameStep() * speed;
    if (m_Scroll > kStraightLength)
        m_Scroll -= kStraightLength;
    HyEnv* env = EnvMgr_SetEnv(kEnv);
    if (!env)
        return;
    HyObject3D* model = m_pModel[style == 2 ? 14 : 11];
    for (int k = 0; k < 2; ++k) {
        // Scaling a copy keeps the stretch out of m; otherwise the second piece would be widened
        // twice, 1.9 * 1.9 = 3.61 times.
        KfMatrixNNGL at = m;
        if (style == 2)
            nnScaleMatrix(&at, &at, kWideStretch, 1.0f, 1.0f);
        DrawAt(env, model, at);
        Translate(&m, 0.0f, 0.0f, kStraightLength);
    }
}

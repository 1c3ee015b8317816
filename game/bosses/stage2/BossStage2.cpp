/*
 * Runs the stage-2 boss script as a chain of step functions, while per-frame procs carry the lift,
 * its collision mesh and its effect along. A step returns ChangeStep's result to move on, or 0 to
 * wait. The INIT steps start the camera and lift motions, and nearly all rebuild the scenery
 * first; the steps after them wait on the camera's frame, m_bNextBlockReq or the boss's HP.
 * Segment counts and the partial rises saved when a loop is broken off add up to the height at
 * which later blocks are placed. The lift follows the camera's frame, and its matrix is rebuilt
 * before collision uses it.
 */
#include "game/bosses/stage2/BossStage2.h"

#include <new>

#include "game/bosses/base/BossMgr.h"
#include "game/effect/AcrPlayMgr.h"
#include "game/effect/EffectCommon.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/GlareMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/background/BgMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkNnObject.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

constexpr int kGameEnv = 5;
constexpr int kLightScene = 1;
// The boss's effect holders take their trunks from this same set 0, so ST02INIT, which loads it,
// has to run before any of them is created.
constexpr int kEffectSlot = 0;
constexpr int kEffectData = 0;
constexpr int kEffectResources = 2;
constexpr int kLiftTrunk = 6;
// Frames 240 to 930 of the first blocks' camera motions climb one segment.
constexpr float kClimbStart01A = 240.0f;
// The second loop's climb is measured from frame 690, so frame 690 gives no rise and frame 1035
// gives half a segment.
constexpr float kClimbStart01B = 690.0f;
constexpr float kClimbFrames = 690.0f;
constexpr float kHalfSegment = 114.0f;
constexpr float kEndDelay = 180.0f;
constexpr float kEnemyLockSpeed = 0.025f;

enum : int {
    kRowFloor = 16,
    kRowShaft = 17,
    kRowShaftBottom = 18,
    kRowShaftTop = 19,
    kRowHall = 20,
    kRowHallShaft = 21,
    kRowRoof = 22,
    kRowRoofProps = 23,
};

float CameraFrame() { return CamCtrlMgr_GetCamMotionFrame(); }

// No camera controller means no motion to wait for: the script then waits.
bool CameraAtEnd() { return pCamCtrlMgr && CameraFrame() >= CamCtrlMgr_GetMaxCamMotionFrame(); }

// Null when either the object or its inner model is absent, so a lift model that failed to load
// still leaves a usable coordinate object.
NNS_OBJECT* NnObjectOf(HyObject3D* model)
{
    return model && model->m_model ? model->m_model->GetNnObject() : nullptr;
}

} // namespace

CBossStageBase* BossStage2_Create(MlTask* parent) { return new (std::nothrow) CBossStage_St2(parent); }

// The collision request starts set, so the first PreProc makes the lift's mesh and replaces the
// key of -1.
CBossStage_St2::CBossStage_St2(MlTask* parent)
    : CBossStageBase(parent), m_SegmentOffset(KfPoint(0.0f, 0.0f, 0.0f)), m_Count01A(0), m_Count01B(0),
      m_Rise01A(0.0f), m_Rise01B(0.0f), m_Count03(0),
      m_pLiftModel(DataMgr_GetObject3D(BOSSSTAGE2_BANK, BOSSSTAGE2_LIFT_OBJECT)), m_pLiftMotion(nullptr),
      m_pLiftEffect(nullptr), m_LiftOffset(KfPoint(0.0f, 0.0f, 0.0f)), m_pLiftCoordinate(nullptr),
      m_LiftCollisionItem(BOSSSTAGE2_LIFT_MESH), m_bLiftFollowCamera(0), m_bCollisionCreateReq(1),
      m_LiftCollisionKey(-1)
{
    KfUnitMatrix(&m_LiftMatrix);
    // The spangle heap's: null when it is full, and the lift goes without its effect.
    m_pLiftCoordinate = new SpkCordinateObject;
    if (m_pLiftCoordinate)
        m_pLiftCoordinate->m_drawObject = NnObjectOf(m_pLiftModel);
    m_StepID = ST02INIT;
}

CBossStage_St2::~CBossStage_St2() { FreeLiftEffect(); }

// The trunk goes before the coordinate object it was started with. Both pointers are emptied
// because Kill, the destructor and each pass of ST02BLOCK03INIT call this, and later calls must
// find null.
void CBossStage_St2::FreeLiftEffect()
{
    delete m_pLiftEffect;
    m_pLiftEffect = nullptr;
    delete m_pLiftCoordinate;
    m_pLiftCoordinate = nullptr;
}

void CBossStage_St2::Kill()
{
    FreeLiftEffect();
    BgMgr_SetBgClear();
    CBgColliMgr::DestroyBgCollisionAll();
    ArticleMgr_KillArticleAll();
    AcrPlyMgr_KillAcrPlayAll();
    MlTask::Kill();
}

// The id fixes what out must point to: an int32_t, a KfMatrixNNGL or a KfVectorNNGL. A null out is
// skipped, and an unknown id leaves it untouched.
void CBossStage_St2::GetBossStageParam(int id, void* out)
{
    switch (id) {
    case BOSSSTAGE2_PARAM_PROGRESS:
        // Counts whole loops only: three passes of 01A and two of 01B give 5, whatever the partial
        // rises are.
        if (out)
            *static_cast<int32_t*>(out) = m_Count01A + m_Count01B;
        break;
    case BOSSSTAGE2_PARAM_LIFT_MATRIX:
        if (out)
            *static_cast<KfMatrixNNGL*>(out) = m_LiftMatrix;
        break;
    case BOSSSTAGE2_PARAM_SEGMENT:
        if (out)
            *static_cast<KfVectorNNGL*>(out) = m_SegmentOffset;
        break;
    // A command rather than a query: out is ignored. The effect's draw object is switched together
    // with the model, so that it does not keep pointing at the old one.
    case BOSSSTAGE2_PARAM_BREAK_LIFT:
        m_pLiftModel = DataMgr_GetObject3D(BOSSSTAGE2_BANK, BOSSSTAGE2_LIFT_OBJECT_BROKEN);
        if (m_pLiftCoordinate)
            m_pLiftCoordinate->m_drawObject = NnObjectOf(m_pLiftModel);
        // The motion was set on the old model, so the new one has to be given it as well. The
        // matrix is left for the next PreProc.
        PoseLift();
        // The mesh already made keeps moving; the next scenery clear makes it anew.
        m_LiftCollisionItem = BOSSSTAGE2_LIFT_MESH_BROKEN;
        break;
    default: break;
    }
}

// ---- The lift ----

void CBossStage_St2::CalcLiftMatrix()
{
    // The model is used unchecked, so callers test it first. They also pose it first, since node 0
    // is read in its current pose.
    KfMatrixNNGL node;
    m_pLiftModel->GetNodeMatrix(&node, 0);
    // Drawn under the same translation (DrawProc): the world matrix is the node's with
    // the segment and lift offsets added.
    m_LiftMatrix = node;
    // Elements 12 to 14 are the translation, so the node's rotation stays as it is. A segment at y
    // 100 with a lift offset of y -66.157 raises the node by 33.843.
    m_LiftMatrix.m[12] += m_SegmentOffset.x + m_LiftOffset.x;
    m_LiftMatrix.m[13] += m_SegmentOffset.y + m_LiftOffset.y;
    m_LiftMatrix.m[14] += m_SegmentOffset.z + m_LiftOffset.z;
}

// While m_bLiftFollowCamera is clear, no frame is set from the camera; ST02BLOCK0501 relies on
// this to stop the lift.
void CBossStage_St2::PoseLift()
{
    if (!m_pLiftModel || !m_pLiftMotion)
        return;
    m_pLiftModel->SetMotion(m_pLiftMotion);
    if (m_bLiftFollowCamera)
        m_pLiftModel->SetFrameMotion(CameraFrame());
}

// Refreshes the matrix at once, so a reader in the same frame gets the new place. A step that
// moves m_SegmentOffset for its block must do so before calling this.
void CBossStage_St2::SetLiftMotion(int item, float x, float y, float z)
{
    m_LiftOffset = KfPoint(x, y, z);
    m_pLiftMotion = DataMgr_GetMotion(BOSSSTAGE2_BANK, item);
    m_bLiftFollowCamera = 1;
    if (!m_pLiftModel || !m_pLiftMotion)
        return;
    PoseLift();
    CalcLiftMatrix();
}

// The order matters: pose, then matrix, then collision, so the mesh is created or moved with this
// frame's matrix.
void CBossStage_St2::PreProc()
{
    if (m_pLiftModel && m_pLiftMotion) {
        PoseLift();
        CalcLiftMatrix();
    }
    // Clearing the scenery destroys the lift's mesh too and leaves the old key stale. The request
    // makes a new mesh once, from whichever item is current; otherwise the existing one is just
    // moved.
    if (m_bCollisionCreateReq) {
        m_bCollisionCreateReq = 0;
        m_LiftCollisionKey =
            CBgColliMgr::CreateMoveBgCollision(BOSSSTAGE2_BANK, m_LiftCollisionItem, &m_LiftMatrix, nullptr);
    } else {
        CBgColliMgr::MoveBg(m_LiftCollisionKey, &m_LiftMatrix);
    }
}

void CBossStage_St2::MainProc()
{
    if (Effect_Paused() || !m_pLiftModel || !m_pLiftMotion || !m_pLiftEffect)
        return;
    EnvMgr_SetEnv(kGameEnv);
    // The effect gets the lift's own motion and the camera's frame, which keeps it in step with
    // the model.
    if (m_pLiftCoordinate) {
        m_pLiftCoordinate->m_nodeMotion = m_pLiftMotion->GetNnMotion();
        m_pLiftCoordinate->SetMotionFrame(0u, CameraFrame());
    }
    m_pLiftEffect->SetCoordinateObject(m_pLiftCoordinate);
    Effect_SetEnvUnit(kGameEnv);
    m_pLiftEffect->ServerExec(Effect_FrameStep());
}

void CBossStage_St2::DrawProc()
{
    if (!m_pLiftModel || !m_pLiftMotion)
        return;
    HyEnv* env = EnvMgr_GetEnvPtr(kGameEnv);
    if (!env)
        return;
    EnvMgr_SetEnv(kGameEnv);
    // Only the two offsets go in here, not m_LiftMatrix: that already contains node 0's transform,
    // which the model brings itself when drawn.
    KfMatrixNNGL at;
    KfUnitMatrix(&at);
    KfTranslateMatrix(&at, &at, &m_SegmentOffset);
    KfTranslateMatrix(&at, &at, &m_LiftOffset);
    env->SetCurrentMatrix(&at);
    if (pLightMgr)
        pLightMgr->SetLightScene(kLightScene);
    m_pLiftModel->Draw();
    if (m_pLiftEffect) {
        // The same root as the model's keeps the effect on the lift. Pausing is not tested here,
        // so a paused effect is still drawn.
        Effect_SetRoot(m_pLiftEffect, at);
        Effect_SetEnvUnit(kGameEnv);
        Effect_Queue(m_pLiftEffect);
    }
}

void CBossStage_St2::PostProc()
{
    // Tests the same conditions as MainProc, so that the post step goes with a ServerExec.
    if (!Effect_Paused() && m_pLiftModel && m_pLiftMotion && m_pLiftEffect)
        m_pLiftEffect->ServerPostExec();
}

// ---- Scenery and camera ----

void CBossStage_St2::ClearScenery()
{
    BgMgr_SetBgClear();
    CBgColliMgr::DestroyBgCollisionAll();
    // DestroyBgCollisionAll took the lift's mesh as well, so PreProc has to make it again.
    m_bCollisionCreateReq = 1;
    UpdateLoopID();
}

// AddBgSet is handed a local copy, which keeps the caller's vector, often m_SegmentOffset itself,
// out of its reach.
void CBossStage_St2::PlaceRowAt(int row, const KfVectorNNGL& at, int kind, int id)
{
    if (!pBgMgr)
        return;
    KfVectorNNGL offset = at;
    pBgMgr->AddBgSet(row, &offset, kind, id, 0);
}

void CBossStage_St2::PlaceRow(int row, float height)
{
    PlaceRowAt(row, KfPoint(0.0f, height, 0.0f), 2, m_OldLoopID);
}

// The height shifts the whole motion, which lets a looping block replay the same item one segment
// higher on each pass.
void CBossStage_St2::StartCamera(int item, float height, unsigned enemyTarget)
{
    if (!pCamCtrlMgr)
        return;
    KfVectorNNGL offset = KfPoint(0.0f, height, 0.0f);
    pCamCtrlMgr->SetCamMotion(BOSSSTAGE2_CAMERA_BANK, item, 0, 0.0f, &offset, enemyTarget);
}

// Used on entering a block: a request left over from the previous one would otherwise end the new
// block on its first check. Steps within a block use plain ChangeStep, which leaves requests
// raised so far standing.
int CBossStage_St2::GoClearing(int step)
{
    m_bAttackCancelSeen = m_bCatchCancelSeen = 0;
    m_bAttackCancelReq = m_bCatchCancelReq = 0;
    m_bNextBlockReq = 0;
    return ChangeStep(step);
}

void CBossStage_St2::Lighting(const float ambient[3], const float uniform1[3], const float uniform2[4])
{
    if (pLightMgr) {
        pLightMgr->SetGlobalAmbient(2, ambient[0], ambient[1], ambient[2], 0.0f);
        pLightMgr->SetLightUniform1(uniform1[0], uniform1[1], uniform1[2], 0.0f);
        pLightMgr->SetLightUniform2(uniform2[0], uniform2[1], uniform2[2], uniform2[3], 0.0f);
    }
    GlareMgr_Off();
    GlareParam none{0.0f, 0.0f, 0.0f};
    GlareMgr_SetParam(&none);
}

// Fills three places, from two segments below the camera's base height up to that height. With a
// count of 2 the rows stand at 0, 1 and 2 segments plus rise, the last being topRow.
void CBossStage_St2::PlaceShaft01A(int topRow, float rise)
{
    const int a = m_Count01A;
    // On the first pass d = -1 is skipped below, and the floor takes exactly that place, at -2
    // segments.
    if (a < 1)
        PlaceRow(kRowFloor, rise - 2.0f * BOSSSTAGE2_SEGMENT);
    for (int d = a - 1; d <= a + 1; ++d)
        if (d >= 0)
            PlaceRow(d == a + 1 ? topRow : kRowShaft, BOSSSTAGE2_SEGMENT * float(d - 1) + rise);
}

// Four rows, from two segments below the current one to one above. With counts 3 and 1 they stand
// at 2, 3, 4 and 5 segments plus rise: bottom piece, two shaft pieces, topRow.
void CBossStage_St2::PlaceShaft01B(int topRow, float rise)
{
    const int a = m_Count01A, b = m_Count01B;
    for (int i = b - 2; i <= b + 1; ++i)
        PlaceRow(i == b - 2 ? kRowShaftBottom : i == b + 1 ? topRow : kRowShaft,
                 BOSSSTAGE2_SEGMENT * float(a + i) + rise);
}

// Counts of 2 and 1 with rises of a half and a quarter segment give 3.75 segments. Both rises must
// be final before the later blocks build on this.
float CBossStage_St2::BlockHeight() const
{
    return BOSSSTAGE2_SEGMENT * float(m_Count01A + m_Count01B) + m_Rise01A + m_Rise01B;
}

// ---- The steps ----

int CBossStage_St2::ST02INIT_func()
{
    m_Count01A = m_Count01B = m_Count03 = 0;
    m_Rise01A = m_Rise01B = 0.0f;
    m_NowLoopID = BOSSSTAGE_LOOP_ID_A;
    m_OldLoopID = BOSSSTAGE_LOOP_ID_B;
    ArticleMgr_KillArticleAll();
    BossMgr_InitDiamante();
    if (pBossMgr)
        pBossMgr->SetDiamante(kEffectSlot, BOSSSTAGE2_BANK, kEffectData, kEffectResources);
    // Any earlier trunk is dropped before a new one starts. If the set or the coordinate object is
    // missing, the pointer stays null and the procs skip the effect.
    delete m_pLiftEffect;
    m_pLiftEffect = nullptr;
    CAvpDiamante* set = BossMgr_GetDiamantePtr(kEffectSlot);
    if (set && m_pLiftCoordinate)
        m_pLiftEffect = Effect_StartTrunk(set, kLiftTrunk, m_pLiftCoordinate);
    return ChangeStep(ST02BLOCK01AINIT);
}

int CBossStage_St2::ST02BLOCK01AINIT_func()
{
    ClearScenery();
    PlaceShaft01A(kRowShaftTop, 0.0f);
    StartCamera(5, BOSSSTAGE2_SEGMENT * float(m_Count01A));
    SetLiftMotion(50, 0.0f, -307.3043f, 0.0f);
    return GoClearing(ST02BLOCK01A);
}

int CBossStage_St2::ST02BLOCK01A_func()
{
    // Tested before the camera's end, so a request wins when both fall together. The rise records
    // how far this pass had climbed: frame 585 gives (585 - 240) / 690, half a segment.
    if (m_bNextBlockReq) {
        m_Rise01A = (CameraFrame() - kClimbStart01A) * BOSSSTAGE2_SEGMENT / kClimbFrames;
        return ChangeStep(ST02BLOCK01A2INIT);
    }
    // The finished motion has climbed one segment, so the count goes up and the same block is
    // rebuilt from there.
    if (CameraAtEnd()) {
        ++m_Count01A;
        return ChangeStep(ST02BLOCK01AINIT);
    }
    return 0;
}

int CBossStage_St2::ST02BLOCK01A2INIT_func()
{
    ClearScenery();
    // The rows keep their unshifted heights, matching what was on screen when the loop was broken
    // off, while the camera already starts at the interrupted height. ST02BLOCK01A201 shifts them
    // later.
    PlaceShaft01A(kRowShaft, 0.0f);
    StartCamera(6, BOSSSTAGE2_SEGMENT * float(m_Count01A) + m_Rise01A);
    SetLiftMotion(48, 13.178f, -66.157f, 40.0f);
    return GoClearing(ST02BLOCK01A201);
}

int CBossStage_St2::ST02BLOCK01A201_func()
{
    if (CameraFrame() < 90.0f)
        return 0;
    // Only the drawn scenery is replaced, now shifted by the rise. Collision is left alone, so the
    // lift's mesh and key stay valid and no new request is needed.
    BgMgr_SetBgClear();
    PlaceShaft01A(kRowShaft, m_Rise01A);
    // From here on the lift, and whoever asks for the segment parameter, is placed from the
    // interrupted height.
    m_SegmentOffset = KfPoint(0.0f, m_Rise01A + BOSSSTAGE2_SEGMENT * float(m_Count01A), 0.0f);
    const float ambient[3] = {0.0f, 0.0f, 0.04f};
    const float uniform1[3] = {0.12f, 0.15f, 0.0f};
    const float uniform2[4] = {0.8f, 1.52f, 0.75f, 1.8f};
    Lighting(ambient, uniform1, uniform2);
    return ChangeStep(ST02BLOCK01A202);
}

int CBossStage_St2::ST02BLOCK01A202_func() { return CameraAtEnd() ? ChangeStep(ST02BLOCK01BINIT) : 0; }

int CBossStage_St2::ST02BLOCK01BINIT_func()
{
    ClearScenery();
    PlaceShaft01B(kRowShaftTop, m_Rise01A);
    StartCamera(7, m_Rise01A + BOSSSTAGE2_SEGMENT * float(m_Count01A + m_Count01B));
    SetLiftMotion(49, 13.178f, 13.147f, 40.0f);
    return GoClearing(ST02BLOCK01B);
}

int CBossStage_St2::ST02BLOCK01B_func()
{
    if (m_bNextBlockReq) {
        // Same reckoning as in 01A but from frame 690: frame 1035 gives half a segment.
        m_Rise01B = (CameraFrame() - kClimbStart01B) * BOSSSTAGE2_SEGMENT / kClimbFrames;
        return ChangeStep(ST02BLOCK02INIT);
    }
    if (CameraAtEnd()) {
        ++m_Count01B;
        return ChangeStep(ST02BLOCK01BINIT);
    }
    return 0;
}

int CBossStage_St2::ST02BLOCK02INIT_func()
{
    ClearScenery();
    // As in 01A2INIT, the rows leave out the newest rise until ST02BLOCK0201 rebuilds them at
    // frame 80, though the camera already includes it.
    PlaceShaft01B(kRowShaftTop, m_Rise01A);
    StartCamera(8, BlockHeight());
    SetLiftMotion(51, 0.0f, 0.0f, 0.0f);
    return GoClearing(ST02BLOCK0201);
}

int CBossStage_St2::ST02BLOCK0201_func()
{
    if (CameraFrame() < 80.0f)
        return 0;
    BgMgr_SetBgClear();
    PlaceShaft01B(kRowShaft, m_Rise01A + m_Rise01B);
    m_SegmentOffset = KfPoint(0.0f, BlockHeight(), 0.0f);
    const float ambient[3] = {0.0f, 0.13f, 0.22f};
    const float uniform1[3] = {0.63f, 0.39f, 0.1f};
    const float uniform2[4] = {0.75f, 0.75f, 0.2f, 1.7f};
    Lighting(ambient, uniform1, uniform2);
    return ChangeStep(ST02BLOCK0202);
}

int CBossStage_St2::ST02BLOCK0202_func() { return CameraAtEnd() ? ChangeStep(ST02BLOCK03INIT) : 0; }

int CBossStage_St2::ST02BLOCK03INIT_func()
{
    // The base no longer changes; each pass adds 114. On pass 0 the hall stands at base with shaft
    // rows at base and base + 114; on pass 2 the rows are at base + 114, 228 and 342.
    const int c = m_Count03;
    const float base = BlockHeight();
    ClearScenery();
    if (c == 0)
        PlaceRow(kRowHall, base);
    for (int d = c - 1; d <= c + 1; ++d)
        if (d >= 0)
            PlaceRow(kRowHallShaft, base + kHalfSegment * float(d));
    m_SegmentOffset = KfPoint(0.0f, base + kHalfSegment * float(c), 0.0f);
    // Like every camera motion of the climb, placed at the segment it rides in.
    if (pCamCtrlMgr) {
        pCamCtrlMgr->SetCamMotion(BOSSSTAGE2_CAMERA_BANK, 9, 0, 0.0f, &m_SegmentOffset, 1);
        pCamCtrlMgr->m_Work->modeFlag = 0;
    }
    SetLiftMotion(52, 0.0f, 0.0f, 0.0f);
    // The lift has no effect from this block on: MainProc and PostProc return early and DrawProc
    // draws the model alone. Later passes find the pointers already null.
    FreeLiftEffect();
    return GoClearing(ST02BLOCK0301);
}

int CBossStage_St2::ST02BLOCK0301_func()
{
    // Unlike the earlier loops, a request is not looked at until the motion has ended, so each
    // ride is finished.
    if (!CameraAtEnd())
        return 0;
    // With no enemy left, or no enemy manager, nobody may be there to ask for the next block, so
    // the script asks itself instead of looping on.
    if (!pEnemyMgr || pEnemyMgr->NumPresent() == 0)
        m_bNextBlockReq = 1;
    if (m_bNextBlockReq)
        return ChangeStep(ST02BLOCK04INIT);
    ++m_Count03;
    return ChangeStep(ST02BLOCK03INIT);
}

int CBossStage_St2::ST02BLOCK04INIT_func()
{
    ClearScenery();
    // m_Count03 was not raised on the way out of block 03, so this is the same height as its last
    // pass.
    m_SegmentOffset = KfPoint(0.0f, BlockHeight() + kHalfSegment * float(m_Count03), 0.0f);
    PlaceRowAt(kRowHallShaft, m_SegmentOffset, 2, m_OldLoopID);
    PlaceRowAt(kRowRoof, m_SegmentOffset, 2, m_OldLoopID);
    PlaceRowAt(kRowRoofProps, m_SegmentOffset, 1, m_NowLoopID);
    if (pCamCtrlMgr) {
        pCamCtrlMgr->SetCamMotion(BOSSSTAGE2_CAMERA_BANK, 10, 0, 0.0f, &m_SegmentOffset, 0);
        pCamCtrlMgr->m_Work->modeFlag = 0;
    }
    SetLiftMotion(53, 0.0f, 0.0f, 0.0f);
    return GoClearing(ST02BLOCK0401);
}

int CBossStage_St2::ST02BLOCK0401_func()
{
    if (CameraFrame() < 810.0f)
        return 0;
    BgMgr_SetBgClear();
    CBgColliMgr::DestroyBgCollisionAll();
    // The lift's mesh went with the rest of the collision and must be remade, even though only the
    // roof props are put back.
    m_bCollisionCreateReq = 1;
    UpdateLoopID();
    m_SegmentOffset = KfPoint(0.0f, BlockHeight() + kHalfSegment * float(m_Count03), 0.0f);
    PlaceRowAt(kRowRoofProps, m_SegmentOffset, 0, m_OldLoopID);
    return ChangeStep(ST02BLOCK0402);
}

int CBossStage_St2::ST02BLOCK0402_func()
{
    // Both are needed, in either order: a request raised during ST02BLOCK0401 still counts, since
    // that step moves on without clearing it.
    return CameraAtEnd() && m_bNextBlockReq ? ChangeStep(ST02BLOCK05INIT) : 0;
}

int CBossStage_St2::ST02BLOCK05INIT_func()
{
    // The scenery and segment offset of block 04 are kept; only the camera and lift motions
    // change.
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamMotion(BOSSSTAGE2_CAMERA_BANK, 11, 0, 0.0f, &m_SegmentOffset, 0);
    SetLiftMotion(54, 0.0f, 0.0f, 0.0f);
    return GoClearing(ST02BLOCK0501);
}

int CBossStage_St2::ST02BLOCK0501_func()
{
    if (!CameraAtEnd())
        return 0;
    // The scripted motion is over, so the camera is handed to enemy lock for the rest of the
    // fight.
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamCtrlMode(CAMCTRL_MODE_ENMLOCK, 0, 0.0f);
    CamCtrlMgr_SetEnmLockCamSpeed(kEnemyLockSpeed);
    // The lift stops where the last ride left it.
    m_bLiftFollowCamera = 0;
    return ChangeStep(ST02BLOCK0502);
}

int CBossStage_St2::ST02BLOCK0502_func() { return EnemyMgr_GetBossNowHP() <= 0.0f ? ChangeStep(ST02ENDINIT) : 0; }

int CBossStage_St2::ST02ENDINIT_func()
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamCtrlMode(CAMCTRL_MODE_NONE, 0, 0.0f);
    return ChangeStep(ST02END);
}

int CBossStage_St2::ST02END_func()
{
    // The step never leaves itself; it goes on raising the end request once its timer has reached
    // 180.
    if (m_StepTimer >= kEndDelay)
        m_bEndReq = 1;
    return 0;
}

/*
 * Runs the stage-1 boss fight as a machine of numbered steps. An INIT step calls SetUpBlock, which
 * rebuilds the scenery around the current position, starts the block's camera motion and clears
 * the pending requests; the steps after it go through the state table, which watches the camera
 * frame and the cancel and next-block requests. A block repeats by raising its counter and going
 * back to its INIT step. Later blocks add up the earlier counters to find their origin, so the
 * counters must survive until ST01AINIT resets them. The fight leaves this cycle when the boss's
 * health runs out in block 06 or 09.
 */
#include "game/bosses/stage1/BossStage1.h"

#include <new>

#include "game/bosses/base/BossMgr.h"
#include "game/effect/AcrPlayMgr.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/background/BgMgr.h"

// Columns: step, kind, frame, second, camera set, camera motion, next step; -1 leaves the camera
// alone. Rows of one step are tried from top to bottom, so order matters: step 5 tests its cancel
// row at frame 300 before the plain row at 366. Kind 7 keeps step ids, here 14 and 25, in the
// frame and second columns.
const St1BossStateRow St1BossStateTable[ST1BOSS_STATE_ROWS] = {
    {3, 8, 0, 0, -1, -1, 4},       {5, 1, 300, 0, 111, 12, 7},    {5, 3, 366, 0, -1, -1, 6},
    {6, 2, 620, 0, 111, 14, 7},    {7, 5, 0, 0, -1, -1, 8},       {7, 6, 0, 0, -1, -1, 4},
    {9, 2, 835, 0, 111, 29, 10},   {10, 4, 0, 0, -1, -1, 11},     {12, 0, 448, 0, 111, 31, 13},
    {13, 7, 14, 25, -1, -1, 14},   {13, 6, 0, 0, -1, -1, 11},     {15, 1, 640, 0, 111, 33, 17},
    {15, 3, 806, 0, -1, -1, 16},   {16, 2, 960, 0, 111, 34, 17},  {17, 5, 0, 0, -1, -1, 18},
    {17, 6, 0, 0, -1, -1, 14},     {19, 1, 660, 0, 111, 36, 21},  {19, 3, 726, 0, -1, -1, 20},
    {20, 2, 980, 0, 111, 37, 21},  {21, 5, 0, 0, -1, -1, 22},     {21, 6, 0, 0, -1, -1, 18},
    {23, 0, 438, 0, -1, -1, 24},   {24, 6, 0, 0, -1, -1, 22},     {26, 0, 448, 0, 111, 40, 27},
    {27, 5, 0, 0, -1, -1, 28},     {27, 6, 0, 0, -1, -1, 25},     {29, 1, 640, 0, 111, 42, 31},
    {29, 3, 806, 0, -1, -1, 30},   {30, 2, 960, 0, 111, 43, 31},  {31, 5, 0, 0, -1, -1, 32},
    {31, 6, 0, 0, -1, -1, 28},     {33, 0, 618, 0, -1, -1, 34},   {34, 6, 0, 0, -1, -1, 32},
};

// The shift of one repeat. Z2 and Z3 are equal and opposite, so a repeat of block 06 or 09 runs
// back against the direction of block 03.
const KfVectorNNGL St1BossStepZ1 = {{0.0f, 0.0f, 355.5356f, 0.0f}};
const KfVectorNNGL St1BossStepZ2 = {{0.0f, 0.0f, -401.4931f, 0.0f}};
const KfVectorNNGL St1BossStepX1 = {{355.5356f, 0.0f, 0.0f, 0.0f}};
const KfVectorNNGL St1BossStepZ3 = {{0.0f, 0.0f, 401.4931f, 0.0f}};

namespace {

constexpr int kLoopIds[2] = {BOSSSTAGE_LOOP_ID_A, BOSSSTAGE_LOOP_ID_B};
constexpr int kEffectSlots = 2;
// Blend length for a cancel that arrives after its switch frame; switches made on time are hard
// cuts.
constexpr float kEaseFrames = 20.0f;
constexpr float kEndDelay = 60.0f;
constexpr float kReflectFrame = 330.0f;
constexpr float kReflectNormalY = -32.5f;

// Which loop id a placed row carries.
enum RowId : int { ID_NONE, ID_NOW, ID_OLD };

// A row with its kind and the loop id it gets. The id is stored as a choice and not a value, since
// the two ids trade places during the fight.
struct RowPlace {
    int row; // 0: no row
    int kind;
    RowId id;
};

// One earlier block's share of the origin: its counter times its step vector.
struct OriginTerm {
    int counter; // -1: none
    const KfVectorNNGL* step;
};

// Tests for "at least", as the camera may jump over the exact frame.
int CameraFrameReached(float frame) { return CamCtrlMgr_GetCamMotionFrame() >= frame; }
int CameraAtEnd() { return CamCtrlMgr_GetCamMotionFrame() >= CamCtrlMgr_GetMaxCamMotionFrame(); }

} // namespace

// A block's setup: its counter and step vector, when the loop ids swap, its origin
// and the rows placed around it, its camera motion and where that motion jumps to.
struct St1BlockSetup {
    // The step SetUpBlock goes to once the block stands.
    int first;
    int counter; // -1: the block does not repeat
    const KfVectorNNGL* step;
    int swapFrom; // the loop ids swap when the counter is at least this
    OriginTerm origin[4]; // none: the block starts at the origin itself
    RowPlace entry[3];    // placed when the counter is 0
    RowPlace entryAtOne;  // placed when the counter is 1
    // 0 when nothing repeats, as in block 02.
    int repeatedRow;
    // With 1 and 1 and a counter of 3, copies 2, 3 and 4 are placed.
    int below, above; // the repeated row's range: counter - below ... counter + above
    // Raises the lower limit of the copies above 0; block 07 uses 1 because its copy 0 is placed
    // through entry and entryAtOne.
    int lowestI;
    int firstKind0; // the repeated row at i = counter = 0 has kind 0
    // Rows placed at the position of the last copy, whatever the counter is.
    RowPlace extra[3];
    int motion;
    // The camera frame to start from, for repeated entries and for the first one.
    float jumpRepeat, jumpFirst; // -1: no jump
    int blockMessageBoth;        // message 21 also to the previous id's props
};

namespace {

const KfVectorNNGL* const Z1 = &St1BossStepZ1;
const KfVectorNNGL* const Z2 = &St1BossStepZ2;
const KfVectorNNGL* const X1 = &St1BossStepX1;
const KfVectorNNGL* const Z3 = &St1BossStepZ3;
constexpr OriginTerm kNoTerm = {-1, nullptr};
constexpr RowPlace kNoRow = {0, 0, ID_NONE};

const St1BlockSetup* Block(int which);

} // namespace

CBossStage_St1a::CBossStage_St1a(MlTask* parent) : CBossStageBase(parent), m_CamOffset{}, m_Counter{}
{
    // The machine starts here; the table has no row for this step, its own function moves on.
    m_StepID = ST01AINIT;
}

// Gives null when the allocation fails, so the caller has to check.
CBossStageBase* BossStage1_Create(MlTask* parent) { return new (std::nothrow) CBossStage_St1a(parent); }

void CBossStage_St1a::PlaceLayoutRow(int row, KfVectorNNGL* offset, int kind, int loopId)
{
    // Without a background manager nothing is placed, but the steps still advance.
    if (pBgMgr)
        pBgMgr->AddBgSet(row, offset, kind, loopId, 0);
}

// Background and collision go together, so a block must place again every row it needs, including
// the ones just behind the player.
void CBossStage_St1a::ClearScenery()
{
    BgMgr_SetBgClear();
    CBgColliMgr::DestroyBgCollisionAll();
}

void CBossStage_St1a::Kill()
{
    ClearScenery();
    ArticleMgr_KillArticleAll();
    AcrPlyMgr_KillAcrPlayAll();
    // The task's own Kill comes last, after the scenery, articles and effects have been removed.
    MlTask::Kill();
}

int CBossStage_St1a::CanBossAttackCancel()
{
    // Reads the same rows as StateTableProc, so a cancel is offered just where a row handles it:
    // step 5 has a kind 1 row and accepts, step 6 has only kind 2 and refuses.
    for (const St1BossStateRow& r : St1BossStateTable)
        if (r.step == m_StepID && (r.kind == 0 || r.kind == 1))
            return 1;
    return 0;
}

int CBossStage_St1a::CanBossCatchCancel()
{
    for (const St1BossStateRow& r : St1BossStateTable)
        if (r.step == m_StepID && r.kind == 2)
            return 1;
    return 0;
}

void CBossStage_St1a::CameraSwitch(const St1BossStateRow& row, unsigned ease, float frames)
{
    // Both columns must be set. The motion is played at m_CamOffset, which SetUpBlock left at the
    // current copy of the block, so the switch stays in place after repeats.
    if (row.cameraSet != -1 && row.cameraMotion != -1 && pCamCtrlMgr)
        pCamCtrlMgr->SetCamMotion(row.cameraSet, row.cameraMotion, ease, frames, &m_CamOffset, 0);
}

// Applies the rows of the current step and returns at the first one that changes it, so a call
// makes at most one change; 0 means the step stays. The counter may be null for steps that do not
// repeat.
int CBossStage_St1a::StateTableProc(int32_t* counter)
{
    for (const St1BossStateRow& r : St1BossStateTable) {
        if (r.step != m_StepID)
            continue;
        switch (r.kind) {
        // Kind 0 leaves at its frame in any case; an attack cancel seen before then only decides
        // whether the camera switches too.
        case 0:
            if (m_bAttackCancelReq) {
                m_bAttackCancelSeen = 1;
                m_bAttackCancelReq = 0;
            }
            if (CameraFrameReached(r.frame)) {
                if (m_bAttackCancelSeen)
                    CameraSwitch(r, 0, 0.0f);
                return ChangeStep(r.next);
            }
            break;
        // Kind 1 leaves only after a cancel. In step 5, a cancel at frame 200 is remembered until
        // 300 and then cuts; one at 320 switches at once over 20 frames; with none, the kind 3 row
        // below leads to step 6 at 366.
        case 1:
            if (!m_bAttackCancelSeen && m_bAttackCancelReq) {
                m_bAttackCancelSeen = 1;
                m_bAttackCancelReq = 0;
                // A cancel after the switch frame switches at once, eased.
                if (CameraFrameReached(r.frame)) {
                    CameraSwitch(r, 1, kEaseFrames);
                    return ChangeStep(r.next);
                }
            } else if (m_bAttackCancelSeen && CameraFrameReached(r.frame)) {
                CameraSwitch(r, 0, 0.0f);
                return ChangeStep(r.next);
            }
            break;
        // Kind 2 is kind 0 with the catch cancel in place of the attack cancel.
        case 2:
            if (m_bCatchCancelReq) {
                m_bCatchCancelSeen = 1;
                m_bCatchCancelReq = 0;
            }
            if (CameraFrameReached(r.frame)) {
                if (m_bCatchCancelSeen)
                    CameraSwitch(r, 0, 0.0f);
                return ChangeStep(r.next);
            }
            break;
        case 3:
            if (CameraFrameReached(r.frame))
                return ChangeStep(r.next);
            break;
        case 4:
            if (CameraAtEnd())
                return ChangeStep(r.next);
            break;
        // Kinds 5 and 6 form a pair at the end of the camera motion: with a next-block request the
        // fight moves on, without one the block repeats. Step 7 goes to 8 or back to 4.
        case 5:
            if (CameraAtEnd() && m_bNextBlockReq)
                return ChangeStep(r.next);
            break;
        case 6:
            if (CameraAtEnd() && !m_bNextBlockReq) {
                // Raised before the INIT step runs, because SetUpBlock reads the counter to place
                // the next copy.
                if (counter)
                    ++*counter;
                return ChangeStep(r.next);
            }
            break;
        case 7:
            // The fork between two routes: a low bit of 1 takes the frame column (14), 0 takes
            // second (25). The draw is made only when the step really leaves, so waiting does not
            // advance the random stream.
            if (CameraAtEnd() && m_bNextBlockReq) {
                // The ids are whole numbers kept as floats: converted exactly.
                const int heads = int(ZellRandomStep(&_zell_random_seed_int) & 1u);
                return ChangeStep(heads ? int(r.frame) : int(r.second));
            }
            break;
        case 8:
            // Kind 8 waits for the request alone and ignores the camera.
            if (m_bNextBlockReq)
                return ChangeStep(r.next);
            break;
        default: break;
        }
    }
    return 0;
}

// Health is checked before the table, so a dead boss cannot start another repeat. Blocks 06 and 09
// use this because their own rows only lead back into the same block; death is their way out.
int CBossStage_St1a::WalkWhileAlive(int32_t* counter)
{
    if (EnemyMgr_GetBossNowHP() <= 0.0f)
        return ChangeStep(ST01AENDINIT);
    return StateTableProc(counter);
}

// Builds a block from its setup record. The order counts: articles get their messages under the
// ids they were placed with, then the ids may swap, and only then are new rows placed. The camera
// follows once the offset is known.
int CBossStage_St1a::SetUpBlock(const St1BlockSetup& b)
{
    ClearScenery();
    for (int id : {m_NowLoopID, m_OldLoopID})
        ArticleMgr_MessageArticleFromID(id, ST1BOSS_MSG_LEAVE, 0);
    ArticleMgr_MessageArticleFromID(m_NowLoopID, ST1BOSS_MSG_BLOCK, 0);
    if (b.blockMessageBoth)
        ArticleMgr_MessageArticleFromID(m_OldLoopID, ST1BOSS_MSG_BLOCK, 0);
    // A block without a counter behaves as if entered for the first time.
    const int c = b.counter >= 0 ? m_Counter[b.counter] : 0;
    // With swapFrom 1 the first entry keeps the ids and repeats swap them; with 0 each entry
    // swaps, and block 07 waits until its counter is 2.
    if (c >= b.swapFrom)
        UpdateLoopID();

    KfVectorNNGL origin{};
    for (const OriginTerm& t : b.origin)
        if (t.step) {
            // Counters 1, 2 and 1 for blocks 01, 03 and 04 put block 05 at x = 355.5356 and z =
            // 355.5356 - 802.9862 = -447.4506. Unused terms carry a null step, so their counter of
            // -1 is not used as an index.
            const KfVectorNNGL part = *t.step * float(m_Counter[t.counter]);
            origin.Add(&part);
        }
    origin.w = 1.0f;
    // Runs after the swap, so ID_NOW and ID_OLD give the ids as they stand for this entry.
    auto idOf = [this](RowId id) { return id == ID_NOW ? m_NowLoopID : id == ID_OLD ? m_OldLoopID : 0; };
    auto place = [&](const RowPlace& p, KfVectorNNGL* at) {
        if (p.row)
            PlaceLayoutRow(p.row, at, p.kind, idOf(p.id));
    };
    auto along = [&](int i) {
        KfVectorNNGL at = origin;
        if (b.step) {
            const KfVectorNNGL part = *b.step * float(i);
            at.Add(&part);
        }
        at.w = 1.0f;
        return at;
    };

    // Block 01 has no origin terms and passes null as the offset for its entry row.
    if (c == 0)
        for (const RowPlace& p : b.entry)
            place(p, b.origin[0].step ? &origin : nullptr);
    // Block 07 needs this: at counter 1 its copy 0 falls below lowestI, and row 6 is placed at the
    // origin here instead.
    if (c == 1)
        place(b.entryAtOne, &origin);
    if (b.repeatedRow) {
        // Copies behind the current one get kind 0 and no id, the current one kind 1 with the
        // present id, the ones ahead kind 2 with the other id. Block 01 at counter 0 skips copy
        // -1, gives copy 0 kind 0 through firstKind0 and places copy 1 ahead.
        for (int i = c - b.below; i <= c + b.above; ++i) {
            if (i < 0 || i < b.lowestI)
                continue;
            KfVectorNNGL at = along(i);
            if (i < c || (i == c && b.firstKind0 && c == 0))
                PlaceLayoutRow(b.repeatedRow, &at, 0, 0);
            else if (i == c)
                PlaceLayoutRow(b.repeatedRow, &at, 1, m_NowLoopID);
            else
                PlaceLayoutRow(b.repeatedRow, &at, 2, m_OldLoopID);
        }
    }
    KfVectorNNGL last = along(c + b.above);
    for (const RowPlace& p : b.extra)
        place(p, &last);

    // Kept in a member because CameraSwitch needs the same offset later in the block.
    m_CamOffset = along(c);
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamMotion(ST1BOSS_CAMERA_BANK, b.motion, 0, 0.0f, &m_CamOffset, 0);
    // A repeat joins the motion further in: block 04 starts at frame 51 the first time and at 340
    // after that. The jump must follow SetCamMotion, as it applies to the motion just set.
    const float jump = c > 0 ? b.jumpRepeat : b.jumpFirst;
    if (jump >= 0.0f)
        CamCtrlMgr_SetCamMotionFrame(jump, 0, 0.0f);

    // Requests do not carry over: a block has to receive its own cancel and its own next-block
    // request.
    m_bAttackCancelSeen = m_bCatchCancelSeen = 0;
    m_bAttackCancelReq = m_bCatchCancelReq = 0;
    m_bNextBlockReq = 0;
    return ChangeStep(b.first);
}

// ---- The steps ----

int CBossStage_St1a::ST01AINIT_func()
{
    // A new fight starts at the origin, with no repeats behind it.
    for (int32_t& c : m_Counter)
        c = 0;
    m_NowLoopID = kLoopIds[0];
    m_OldLoopID = kLoopIds[1];
    ArticleMgr_KillArticleAll();
    BossMgr_InitDiamante();
    if (pBossMgr)
        for (int slot = 0; slot < kEffectSlots; ++slot)
            pBossMgr->SetDiamante(slot, ST1BOSS_EFFECT_BANK, slot, slot + 2);
    return ChangeStep(ST01AEVENTINIT);
}

int CBossStage_St1a::ST01AEVENTINIT_func()
{
    // Clears and places by hand, since the event scene has no setup record and uses no counter.
    // ST01AEVENT then waits for a next-block request.
    ClearScenery();
    PlaceLayoutRow(1, nullptr, 1, m_NowLoopID);
    PlaceLayoutRow(2, nullptr, 1, m_NowLoopID);
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamCtrlMode(CAMCTRL_MODE_NONE, 0, 0.0f);
    return ChangeStep(ST01AEVENT);
}

int CBossStage_St1a::ST01AEVENT_func() { return StateTableProc(nullptr); }

int CBossStage_St1a::ST01ABLOCK01INIT_func() { return SetUpBlock(*Block(0)); }
// The three steps of a block share its counter, but only the kind 6 row of the last one raises it.
int CBossStage_St1a::ST01ABLOCK0101_func() { return StateTableProc(&m_Counter[ST1BOSS_C1]); }
int CBossStage_St1a::ST01ABLOCK0102_func() { return StateTableProc(&m_Counter[ST1BOSS_C1]); }
int CBossStage_St1a::ST01ABLOCK0103_func() { return StateTableProc(&m_Counter[ST1BOSS_C1]); }

int CBossStage_St1a::ST01ABLOCK02INIT_func() { return SetUpBlock(*Block(1)); }

int CBossStage_St1a::ST01ABLOCK0201_func()
{
    ReflectPlane plane;
    // The water's mirror tilts once the camera is past the corridor's bend.
    if (CameraFrameReached(kReflectFrame) && pReflectMgr && pReflectMgr->m_Work[0].active &&
        !(pReflectMgr->m_Work[0].plane.normal.y < 0.0f)) {
        // Copies the current plane so that only the normal's y changes; the test above skips the
        // change once slot 0 holds a negative y.
        plane = pReflectMgr->m_Work[0].plane;
        plane.normal.y = kReflectNormalY;
        ReflectMgr_ChangeReflectParam(&plane, 0);
    }
    return StateTableProc(nullptr);
}

int CBossStage_St1a::ST01ABLOCK0202_func() { return StateTableProc(nullptr); }

int CBossStage_St1a::ST01ABLOCK03INIT_func() { return SetUpBlock(*Block(2)); }
int CBossStage_St1a::ST01ABLOCK0301_func() { return StateTableProc(&m_Counter[ST1BOSS_C3]); }
int CBossStage_St1a::ST01ABLOCK0302_func() { return StateTableProc(&m_Counter[ST1BOSS_C3]); }

int CBossStage_St1a::ST01ABLOCK04INIT_func() { return SetUpBlock(*Block(3)); }
int CBossStage_St1a::ST01ABLOCK0401_func() { return StateTableProc(&m_Counter[ST1BOSS_C4]); }
int CBossStage_St1a::ST01ABLOCK0402_func() { return StateTableProc(&m_Counter[ST1BOSS_C4]); }
int CBossStage_St1a::ST01ABLOCK0403_func() { return StateTableProc(&m_Counter[ST1BOSS_C4]); }

int CBossStage_St1a::ST01ABLOCK05INIT_func() { return SetUpBlock(*Block(4)); }
int CBossStage_St1a::ST01ABLOCK0501_func() { return StateTableProc(&m_Counter[ST1BOSS_C5]); }
int CBossStage_St1a::ST01ABLOCK0502_func() { return StateTableProc(&m_Counter[ST1BOSS_C5]); }
int CBossStage_St1a::ST01ABLOCK0503_func() { return StateTableProc(&m_Counter[ST1BOSS_C5]); }

int CBossStage_St1a::ST01ABLOCK06INIT_func() { return SetUpBlock(*Block(5)); }
int CBossStage_St1a::ST01ABLOCK0601_func() { return WalkWhileAlive(&m_Counter[ST1BOSS_C6]); }
int CBossStage_St1a::ST01ABLOCK0602_func() { return WalkWhileAlive(&m_Counter[ST1BOSS_C6]); }

int CBossStage_St1a::ST01ABLOCK07INIT_func() { return SetUpBlock(*Block(6)); }
int CBossStage_St1a::ST01ABLOCK0701_func() { return StateTableProc(&m_Counter[ST1BOSS_C7]); }
int CBossStage_St1a::ST01ABLOCK0702_func() { return StateTableProc(&m_Counter[ST1BOSS_C7]); }

int CBossStage_St1a::ST01ABLOCK08INIT_func() { return SetUpBlock(*Block(7)); }
int CBossStage_St1a::ST01ABLOCK0801_func() { return StateTableProc(&m_Counter[ST1BOSS_C8]); }
int CBossStage_St1a::ST01ABLOCK0802_func() { return StateTableProc(&m_Counter[ST1BOSS_C8]); }
int CBossStage_St1a::ST01ABLOCK0803_func() { return StateTableProc(&m_Counter[ST1BOSS_C8]); }

int CBossStage_St1a::ST01ABLOCK09INIT_func() { return SetUpBlock(*Block(8)); }
int CBossStage_St1a::ST01ABLOCK0901_func() { return WalkWhileAlive(&m_Counter[ST1BOSS_C9]); }
int CBossStage_St1a::ST01ABLOCK0902_func() { return WalkWhileAlive(&m_Counter[ST1BOSS_C9]); }

int CBossStage_St1a::ST01AENDINIT_func()
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamCtrlMode(CAMCTRL_MODE_NONE, 0, 0.0f);
    return ChangeStep(ST01AEND);
}

// Stays in this step for good: after the delay the end request is raised, and 0 is returned.
int CBossStage_St1a::ST01AEND_func()
{
    if (m_StepTimer >= kEndDelay)
        m_bEndReq = 1;
    return 0;
}

// ---- The blocks ----

namespace {

// Takes the block number less one, 0 to 8. Blocks 04 and 07 are the two branches of the fork, so
// both start from counters 1 and 3; 05 and 06 then add the counters of one branch, 08 and 09 those
// of the other.
const St1BlockSetup* Block(int which)
{
    static const St1BlockSetup kBlocks[9] = {
        // 01
        {ST01ABLOCK0101, ST1BOSS_C1, Z1, 1, {kNoTerm, kNoTerm, kNoTerm, kNoTerm},
         {{1, 0, ID_NONE}, kNoRow, kNoRow}, kNoRow, 2, 1, 1, 0, 1, {kNoRow, kNoRow, kNoRow}, 10, -1.0f, -1.0f, 0},
        // 02
        {ST01ABLOCK0201, -1, nullptr, 0, {{ST1BOSS_C1, Z1}, kNoTerm, kNoTerm, kNoTerm},
         {{2, 0, ID_NONE}, {3, 1, ID_NOW}, {4, 2, ID_OLD}}, kNoRow, 0, 0, 0, 0, 0, {kNoRow, kNoRow, kNoRow}, 28,
         -1.0f, -1.0f, 0},
        // 03
        {ST01ABLOCK0301, ST1BOSS_C3, Z2, 0, {{ST1BOSS_C1, Z1}, kNoTerm, kNoTerm, kNoTerm},
         {{3, 0, ID_NONE}, kNoRow, kNoRow}, kNoRow, 4, 1, 0, 0, 0, {{5, 1, ID_OLD}, {6, 1, ID_OLD}, {8, 0, ID_NONE}},
         30, 190.0f, -1.0f, 0},
        // 04
        {ST01ABLOCK0401, ST1BOSS_C4, X1, 1, {{ST1BOSS_C1, Z1}, {ST1BOSS_C3, Z2}, kNoTerm, kNoTerm},
         {{5, 0, ID_NONE}, {6, 0, ID_NONE}, {8, 0, ID_NONE}}, kNoRow, 7, 1, 0, 0, 0,
         {{12, 2, ID_OLD}, kNoRow, kNoRow}, 32, 340.0f, 51.0f, 1},
        // 05
        {ST01ABLOCK0501, ST1BOSS_C5, Z1, 0, {{ST1BOSS_C1, Z1}, {ST1BOSS_C3, Z2}, {ST1BOSS_C4, X1}, kNoTerm},
         {{7, 0, ID_NONE}, {12, 1, ID_NOW}, kNoRow}, kNoRow, 13, 1, 0, 0, 0, {{14, 2, ID_OLD}, {15, 2, ID_OLD}, kNoRow},
         35, 360.0f, 51.0f, 0},
        // 06
        {ST01ABLOCK0601, ST1BOSS_C6, Z3, 0, {{ST1BOSS_C1, Z1}, {ST1BOSS_C3, Z2}, {ST1BOSS_C4, X1}, {ST1BOSS_C5, Z1}},
         {{13, 0, ID_NONE}, {14, 1, ID_NOW}, kNoRow}, kNoRow, 15, 1, 1, 0, 0, {kNoRow, kNoRow, kNoRow}, 38, 180.0f,
         41.0f, 0},
        // 07
        {ST01ABLOCK0701, ST1BOSS_C7, Z2, 2, {{ST1BOSS_C1, Z1}, {ST1BOSS_C3, Z2}, kNoTerm, kNoTerm},
         {{4, 0, ID_NONE}, {5, 0, ID_NONE}, {6, 0, ID_NONE}}, {6, 0, ID_NONE}, 6, 1, 0, 1, 0,
         {{8, 2, ID_OLD}, kNoRow, kNoRow}, 39, 190.0f, 51.0f, 1},
        // 08
        {ST01ABLOCK0801, ST1BOSS_C8, X1, 0, {{ST1BOSS_C1, Z1}, {ST1BOSS_C3, Z2}, {ST1BOSS_C7, Z2}, kNoTerm},
         {{8, 1, ID_NOW}, kNoRow, kNoRow}, kNoRow, 9, 1, 0, 0, 0, {{10, 2, ID_OLD}, kNoRow, kNoRow}, 41, 340.0f, 51.0f,
         0},
        // 09
        {ST01ABLOCK0901, ST1BOSS_C9, Z3, 0, {{ST1BOSS_C1, Z1}, {ST1BOSS_C3, Z2}, {ST1BOSS_C7, Z2}, {ST1BOSS_C8, X1}},
         {{9, 0, ID_NONE}, {10, 1, ID_NOW}, kNoRow}, kNoRow, 11, 1, 1, 0, 0, {kNoRow, kNoRow, kNoRow}, 44, 360.0f,
         51.0f, 0},
    };
    return &kBlocks[which];
}

} // namespace

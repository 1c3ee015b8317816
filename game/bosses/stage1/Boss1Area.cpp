// The stage-1 boss's four attack areas. Each area places the boss against the rail
// camera (or on its work position, which walks one corridor segment on with every
// placement), counts its approach motions against a playlist row, then plays the
// attack part of the playlist: a one-handed grab and bite (area 01), the slope run and
// wall break (area 03), a two-handed grab and bite (area 04) or a drop kick (area 06).
// All timings are camera frames, so the attack lands where the ride has put the
// players. A cancel asks the fight script for the next block and waits for its step;
// an attack that was not cancelled is played again in its second variant.
#include "game/bosses/stage1/Boss1AI.h"

#include <new>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/base/BossStepDef.h"
#include "game/bosses/stage1/Boss1Effect.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "kf_varn/KfMath.h"

namespace {

// The boss wades this far below the camera's height.
constexpr float kWadeHeight = -35.0f;
constexpr int kCatchKind = 8;
constexpr float kCatchScale = 2.0f;
// Catches in a row before one uses the fixed gauge.
constexpr int kGachaRun = 4;
constexpr int kEscapeGauge01 = 11;
constexpr int kEscapeGauge04 = 8;
constexpr int kEscapeGauge03 = 10;
constexpr int kBiteKind = 14;
constexpr int kWallDropKind = 17;
constexpr int kDropKickKind = 21;
constexpr int kMsgWallBreak = 23;
constexpr int kMsgSlopeCatch = 10;
constexpr int kEscapeMotion = 40;
constexpr float kEscapeAlignFrame = 35.0f;
constexpr float kEscapePhase = 75.0f;
constexpr float kEscapeOrigin = 180.0f;
constexpr float kGaugeHideDelay = 180.0f;
constexpr int kYawBack = 0x8000;
constexpr int kYawSide = 0x4000;

// Area 01's frames by block (0 / 4).
struct SGrabFrames {
    // Camera frames, except hold, which is a length: in the three tables below it equals release
    // minus grab (610 - 420 = 190, 970 - 727 = 243, 950 - 837 = 113). Moving grab or release
    // therefore means changing hold too. The boss leaves its immortal state at open and returns to
    // it at close.
    float open, close, grab, hold, release, bite;
    int attackStep;
};
constexpr SGrabFrames kArea01Block0 = {0.0f, 356.0f, 420.0f, 190.0f, 610.0f, 667.0f, ST01ABLOCK0101};
constexpr SGrabFrames kArea01Block4 = {360.0f, 716.0f, 727.0f, 243.0f, 970.0f, 1037.0f, ST01ABLOCK0501};
// Blocks 3 and 7 share this row, so attackStep is left at 0 and the area's Exec picks the step by
// block.
constexpr SGrabFrames kArea04 = {340.0f, 796.0f, 837.0f, 113.0f, 950.0f, 960.0f, 0};
constexpr float kArea04Done = 1100.0f;

// Area 03's frames.
constexpr float kSlopeSounds[3] = {320.0f, 525.0f, 595.0f};
constexpr float kWallBreak = 650.0f;
constexpr float kSlopeGrab = 660.0f;
// Counted from the grab, 660 + 174 = 834, nine frames past the release at 825. The other grabs end
// their hold exactly on the release.
constexpr float kSlopeHold = 174.0f;
constexpr float kSlopeRelease = 825.0f;
constexpr float kSlopeDrop = 850.0f;
constexpr float kSlopeDone = 958.0f;
const KfVectorNNGL kSlopeAttackAt = {
    {ST1BOSS_SLOPE_ATTACK_AT[0], ST1BOSS_SLOPE_ATTACK_AT[1], ST1BOSS_SLOPE_ATTACK_AT[2], 0.0f}};

// Area 06 by block: weak point, kick and hit frames.
struct SKickFrames {
    int block;
    float open, close, kick, hit;
    int attackStep;
};
// The rows differ only in where they begin: close, kick and hit lie 248, 293 and 330 frames after
// open. For block 5 that is 180, 428, 473 and 510. Shift a whole row to retime a kick without
// changing its rhythm.
constexpr SKickFrames kKicks[] = {
    {2, 190.0f, 438.0f, 483.0f, 520.0f, ST01ABLOCK0301},
    {5, 180.0f, 428.0f, 473.0f, 510.0f, ST01ABLOCK0601},
    {6, 190.0f, 438.0f, 483.0f, 520.0f, ST01ABLOCK0701},
    {8, 360.0f, 608.0f, 653.0f, 690.0f, ST01ABLOCK0901},
};
// Distances from the hit frame. For block 2, hit on 520, the kick is armed on 490 and the attack
// is over on 530.
constexpr float kKickArm = 30.0f;
constexpr float kKickDone = 10.0f;

const SKickFrames& Kick(int block)
{
    for (const SKickFrames& k : kKicks)
        if (k.block == block)
            return k;
    // An unlisted block gets the first row, so the returned reference is valid for any block
    // number.
    return kKicks[0];
}

// The drop kick's placements by block and variant.
struct SKickPlace {
    int block;
    float from; // camera frame; < 0: at once
    float dx, dz;
    int line;     // 0 none, 1 m_LineCoord = x + lineOffset
    float lineOffset;
    int moveVal;  // CalcAreaMoveVal(2)
    int yaw;      // -1 unchanged
    const St1BossMotionRow* countRow;
    // The camera frame on which the count motion would be at its first frame; the motion is
    // started as many frames in as the camera is past it.
    float sync;   // < 0: m_EntrySync
    int local;
};
// The outer index is the variant. First-variant rows wait for their camera frame and carry their
// own sync; second-variant rows place the boss at once and sync to m_EntrySync. Block 8's first
// variant alone enters state 11, which plays one motion before the counted one.
const SKickPlace kKickPlaces[2][4] = {
    {
        {2, 104.0f, 47.734547f, 244.01727f, 1, -3.0f, 1, -1, CST1BOSSAI::m_AREA06tbl03a, 104.0f, 12},
        {5, 94.0f, -5.2242f, -150.78162f, 1, 1.5f, 1, -1, CST1BOSSAI::m_AREA06tbl03a, 94.0f, 12},
        {6, 104.0f, 5.2242f, 149.63712f, 0, 0.0f, 1, kYawBack, CST1BOSSAI::m_AREA06tbl03a, 104.0f, 12},
        {8, 190.0f, -78.64789f, -68.55839f, 1, 80.0f, 0, 0, CST1BOSSAI::m_AREA06tbl03c, 190.0f, 11},
    },
    {
        {2, -1.0f, 5.38f, 120.2379f, 0, 0.0f, 0, -1, CST1BOSSAI::m_AREA06tbl03b, -1.0f, 12},
        {5, -1.0f, -4.8f, -119.29895f, 0, 0.0f, 0, -1, CST1BOSSAI::m_AREA06tbl03b, -1.0f, 12},
        {6, -1.0f, 5.694824f, 117.105255f, 0, 0.0f, 0, -1, CST1BOSSAI::m_AREA06tbl03b, -1.0f, 12},
        {8, -1.0f, -4.625366f, -117.70029f, 0, 0.0f, 0, -1, CST1BOSSAI::m_AREA06tbl03d, -1.0f, 12},
    },
};

// The cancel line's factor by area and block.
float Area01Factor(int block) { return block == 0 ? 4.0f : 1.0f; }
float Area04Factor(int block) { return block == 3 ? 2.0f : 1.0f; }
// Blocks 5 and 8 fall to the default and arm their cancel line with a factor of 0.
float Area06Factor(int block)
{
    switch (block) {
    case 2: return 3.0f;
    case 6: return 2.0f;
    default: return 0.0f;
    }
}
constexpr float kArea03Factor = 3.0f;

// The vector carries w = 1, so code that adds a move to m_WorkPos sets w back to 1 afterwards.
KfVectorNNGL Move(float x, float y, float z) { return {{x, y, z, 1.0f}}; }

int Step() { return BossMgr_GetBossStageState(); }

void PlayBank(CCsPlayer& s, int bank, bool loop = false)
{
    s.SetAnimBankNo(bank);
    s.SetFrame(0.0f);
    s.SetLoop(loop);
    s.CalcScene(false);
}

} // namespace

// ---- Shared pieces ----

void CST1BOSSAI::SetLocalState(int state)
{
    // The block number and the variant flag must be set before this runs, because they choose the
    // playlist. The states listed below are the attack states; the others, and blocks without a
    // match, leave m_pMotionRow alone.
    m_PrevLocalState = m_LocalState;
    m_LocalState = state;
    // Each area's attack part of its playlist, by the variant being played.
    const St1BossMotionRow* from = nullptr;
    // The offsets skip the approach rows already played by count: + 1 where one counted row came
    // first, + 2 where a walk-in row came before it. Area 03 counts nothing and starts at row 0.
    // Adding an approach row to a table means raising its offset here.
    switch (state) {
    case 3:
        if (m_BlockNo == 0)
            from = m_AREA01tbla + 1;
        else if (m_BlockNo == 4)
            from = m_Variant01 ? m_AREA01tblc + 1 : m_AREA01tblb + 2;
        break;
    case 5:
        if (m_BlockNo == 1)
            from = m_AREA03tbl;
        break;
    case 9:
        if (m_BlockNo == 3 || m_BlockNo == 7)
            from = m_Variant04 ? m_AREA04tbl04b + 1 : m_AREA04tbl04a + 2;
        break;
    case 13:
        if (m_BlockNo == 2 || m_BlockNo == 5 || m_BlockNo == 6)
            from = m_Variant06 ? m_AREA06tbl03b + 1 : m_AREA06tbl03a + 1;
        else if (m_BlockNo == 8)
            from = m_Variant06 ? m_AREA06tbl03d + 1 : m_AREA06tbl03c + 2;
        break;
    default: break;
    }
    if (from) {
        m_pMotionRow = from;
        SetMotionManage();
    }
}

bool CST1BOSSAI::AreaInit(float k, bool alwaysArm)
{
    // Back from a swallow the boss goes on with the attack it left, as it was.
    if (!alwaysArm && m_BackFromSwallow)
        return false;
    // This has to come before m_Cancelled is cleared below. A replay in the second variant arrives
    // without a cancel, so it keeps the cancel line armed earlier, with whatever progress it has.
    if (alwaysArm || m_Cancelled)
        ArmCancel(k);
    m_Swallowed = 0;
    m_CatchReleased = 0;
    m_AreaStep = 0;
    m_Cancelled = 0;
    m_CatchStep = 0;
    m_WeakOpened = 0;
    return true;
}

void CST1BOSSAI::PlaceRoot(const KfVectorNNGL& at)
{
    // Takes effect at once and drops any pending position, which could otherwise move the boss off
    // the spot set here.
    m_Pos = at;
    m_Pos.w = 1.0f;
    m_bPosPending = 0;
}

KfVectorNNGL CST1BOSSAI::FromCamera(float dx, float dz) const
{
    KfVectorNNGL cam = KfPoint(0.0f, 0.0f, 0.0f);
    CamCtrlMgr_GetCamPosition(&cam);
    // Only x and z follow the camera. The height is always -35, whatever the camera's y is.
    return KfPoint(cam.x + dx, kWadeHeight, cam.z + dz);
}

void CST1BOSSAI::StartTimed(int motion, float start, int loops, float offset)
{
    m_MotionStart = start;
    m_MotionLoops = loops;
    StartRowMotion(motion, offset);
    ChainByMotion(motion);
    m_MotionNo = motion;
}

void CST1BOSSAI::NextCountRow()
{
    // A negative motion ends the table. The boss then stays on the current row, so the pointer
    // never goes past the end marker.
    if (m_pCountRow[1].motion < 0)
        return;
    ++m_pCountRow;
    StartByTiming(m_pCountRow->motion, ST1BOSSTIME_CONTINUE);
    // A row with a count of zero or less still plays once.
    m_MotionLoops = m_pCountRow->count > 0 ? m_pCountRow->count : 1;
}

// The test is for equality, not for at least, so it must be asked on every pass: a count that went
// past the row's would never match and would hold the boss in its approach.
bool CST1BOSSAI::CountReached() const { return RunCompleted() && m_nEndCount == m_pCountRow->count; }

void CST1BOSSAI::CatchBoth(int gauge, float hold)
{
    EnemyMgrNeighbours()->CatchPlayer(kCatchKind, gauge, kCatchScale, hold, -1, -1, -1.0f);
    m_bNoCatch = 1;
    m_bCatching = 1;
}

void CST1BOSSAI::CatchCounted(int gaugeIndex, float hold)
{
    // Four catches in a row take the area's escape gauge, the fifth the fixed one.
    int gauge = gaugeIndex;
    // The counter outlives the area's re-entry and is cleared by a bite, a drop or a kick, and by
    // each first-variant placement of a grab. It therefore adds up only over replays whose catch
    // did not end in damage. It reads 0, 1, 2, 3 on the four ordinary catches and 4 on the fixed
    // one.
    if (s_iGachatimes < kGachaRun) {
        ++s_iGachatimes;
    } else {
        s_iGachatimes = 0;
        gauge = ST1BOSS_FIXED_GAUGE;
    }
    CatchBoth(gauge, hold);
}

void CST1BOSSAI::DamageBoth(int kind) { EnemyMgr_SetPlayerDamage(2, kind, this); }

bool CST1BOSSAI::PlayersHeld() const { return EnemyMgrNeighbours()->IsCatched() != 0; }

void CST1BOSSAI::ShowCancelGaugeNow()
{
    // Without this test a second call would restart the appear animation from frame 0.
    if (m_CancelDispFlag)
        return;
    m_CancelDispFlag = 1;
    PlayBank(m_CancelGaugeFrame, BossGauge_Banks(BOSSGAUGE_CANCEL_FRAME).appear);
    PlayBank(m_CancelGaugeBar, BossGauge_Banks(BOSSGAUGE_CANCEL_BAR).appear);
}

void CST1BOSSAI::EscapeLoop(int alignStep, int replayStep, int32_t* variant, int state)
{
    // Takes over after the players got out of a grab. Step 100 repeats the escape motion until the
    // script and the camera reach the align point; step 101 then waits for the block's attack step
    // and enters the same area again.
    const int step = Step();
    if (m_AreaStep == 100) {
        if (RunCompleted())
            StartByTiming(kEscapeMotion, ST1BOSSTIME_TIMELINE0);
        // The step is tested along with the frame, so a high camera frame in another step does not
        // trigger the alignment.
        if (step == alignStep && m_CamFrame >= kEscapeAlignFrame) {
            // Back in phase with the camera: motion 40 lies at frame 0 on camera frame
            // 180 and every 75 frames around it.
            float start = kEscapeOrigin - m_CamFrame;
            while (start >= kEscapePhase)
                start -= kEscapePhase;
            StartTimed(kEscapeMotion, start, 1, m_CamFrame - start);
            PlaceRoot(m_WorkPos);
            m_AreaStep = 101;
        }
    } else if (m_AreaStep == 101 && step == replayStep) {
        *variant = 1;
        SetState(state, STATELV_NORMAL);
    }
}

void CST1BOSSAI::CalcAreaMoveVal(int eAreaNo)
{
    // Entries the area does not fill stay at zero. Only first variants call this, so a second
    // variant walks on with the moves left in m_AreaMove by the first; recalculating for another
    // area in between would send it the wrong way.
    for (KfVectorNNGL& v : m_AreaMove)
        v = Move(0.0f, 0.0f, 0.0f);
    switch (eAreaNo) {
    case ST1BOSS_AREANO_01:
        m_AreaMove[0] = Move(0.0f, 0.0f, 355.5356f);
        if (m_BlockNo == 4) {
            m_AreaMove[1] = Move(83.3746f, 0.0f, 447.7669f);
            m_AreaMove[2] = Move(0.0f, 0.0f, 355.5356f);
        }
        break;
    case ST1BOSS_AREANO_04:
        // Written as if the corridor ran along z. Area 04 walks along x, and CalcTwoHandedSetPos
        // turns these by a quarter when it adds them.
        m_AreaMove[0] = Move(83.3746f, 0.0f, 446.58063f);
        m_AreaMove[1] = Move(0.0f, 0.0f, 355.53558f);
        break;
    case ST1BOSS_AREANO_06:
        m_AreaMove[0] = Move(73.37155f, 3.66024f, 491.98895f);
        if (m_BlockNo == 8) {
            m_AreaMove[1] = Move(0.0f, 0.0f, 400.3825f);
        } else {
            m_AreaMove[1] = Move(0.0f, 0.0f, 498.91611f);
            m_AreaMove[2] = Move(0.0f, 0.0f, 401.4931f);
        }
        break;
    default: break;
    }
}

// ---- Area 01: the one-handed grab and bite (blocks 0 and 4) ----

void CST1BOSSAI::ST1BOSS_AREA01_Init()
{
    // Read before AreaInit, which clears m_Cancelled. Only an entry that follows a cancel asks for
    // the gauge again.
    const bool rearm = m_Cancelled != 0;
    if (!AreaInit(Area01Factor(m_BlockNo), false))
        return;
    m_Sound.SoundAREA0102Init();
    m_HpDispFlag = 1;
    if (rearm) {
        m_ShowReq = 1;
        m_HideReq = 0;
        m_ReqTimer = 0.0f;
    }
    SetLocalState(0);
    // The pointer is not kept here. With nothrow, a failed allocation only costs the splash, and
    // the fight goes on.
    new (std::nothrow) CST1BOSSACR_WATER(this, &m_DrawMatrix, m_pTarget);
}

void CST1BOSSAI::CalcOneHandedSetPos()
{
    // Also runs on the passes that return early while waiting for the placement frame, where
    // clearing the counter again changes nothing.
    if (!m_Variant01)
        s_iGachatimes = 0;
    if (m_BlockNo == 0) {
        if (!m_Variant01)
            CalcAreaMoveVal(ST1BOSS_AREANO_01);
        else
            OffImmortal(1);
        PlaceRoot(m_WorkPos);
        m_LineCoord = m_WorkPos.x;
        // The root is placed first and the work position moved on afterwards, so m_WorkPos already
        // holds the next stop. Starting from z = 0, the first variant stands at 0, the second at
        // 355.5, and an escape from the first also goes to 355.5.
        m_WorkPos.Add(&m_AreaMove[0]);
        m_WorkPos.w = 1.0f;
        m_Cancelled = 0;
        m_pCountRow = m_AREA01tbla;
        m_AreaStep = 0;
        m_CatchStep = 0;
        StartTimed(42, 0.0f, 3, m_CamFrame);
        SetLocalState(2);
        new (std::nothrow) CST1BOSSACR_WATER(this, &m_DrawMatrix, m_pTarget);
        return;
    }
    if (!m_Variant01) {
        // The local state stays 0, so Exec calls this again on each pass until the camera gets
        // there.
        if (m_CamFrame < 190.0f)
            return;
        PlaceRoot(FromCamera(-78.01691f, -68.52545f));
        // The offset matches the sideways part of m_AreaMove[1]. Relative to the camera the line
        // lies at -78.02 + 83.37, about 5.36 along x.
        m_LineCoord = m_Pos.x + 83.3746f;
        m_Rot.y = 0;
        CalcAreaMoveVal(ST1BOSS_AREANO_01);
        m_WorkPos.Add(&m_AreaMove[1]);
        m_WorkPos.w = 1.0f;
        m_pCountRow = m_AREA01tblb;
        StartTimed(14, m_CamFrame, 1, 0.0f);
        SetLocalState(1);
        return;
    }
    // The replay has no walk-in: it starts straight on the counted motion, in state 2, with the
    // weak point already open.
    PlaceRoot(FromCamera(5.74f, -102.46295f));
    m_WorkPos.Add(&m_AreaMove[2]);
    m_WorkPos.w = 1.0f;
    m_pCountRow = m_AREA01tblc;
    StartTimed(42, m_CamFrame, 3, 0.0f);
    SetLocalState(2);
    OffImmortal(1);
}

void CST1BOSSAI::Area01Grab()
{
    const SGrabFrames& f = m_BlockNo == 0 ? kArea01Block0 : kArea01Block4;
    const int step = Step();
    // The catch runs 0 (wait for the grab), 1 (holding), 3 (let go), 4 (bitten). In block 0 that
    // is frames 420, 610 and 667. Steps 2 and 0x14 are the way out without a bite and lead to
    // EscapeLoop. One call moves at most one step.
    switch (m_CatchStep) {
    case 0:
        if (m_CamFrame >= f.grab) {
            OffLeftHand();
            CatchCounted(kEscapeGauge01, f.hold);
            m_CatchStep = 1;
        }
        break;
    case 1:
        if (PlayersHeld())
            OnLeftHand();
        if (m_CamFrame >= f.release) {
            ReleaseCatch();
            m_CatchStep = 3;
        }
        break;
    case 3:
        if (m_CamFrame >= f.bite) {
            OffAcrSlaver();
            DamageBoth(kBiteKind);
            s_iGachatimes = 0;
            m_CatchStep = 4;
        }
        break;
    case 4:
        // The same wait as area step 10000 in Exec. This one covers a script that reaches the
        // attack step before the playlist has run out.
        if (step == f.attackStep) {
            m_Variant01 = 1;
            SetState(ST1BOSS_AREA01, STATELV_NORMAL);
        }
        break;
    case 2:
        // Both blocks' steps are accepted, as the grab code is shared by blocks 0 and 4.
        if (step == ST01ABLOCK0103 || step == ST01ABLOCK0503) {
            StartPlaylist(m_AREA01Release);
            m_CatchStep = 0x14;
        }
        break;
    case 0x14:
        if (m_CamFrame >= kEscapeAlignFrame) {
            // m_WorkPos was moved on when the attack was placed, so this puts the boss one segment
            // ahead, where the replay expects it.
            PlaceRoot(m_WorkPos);
            m_AreaStep = 100;
        }
        break;
    default: break;
    }
}

void CST1BOSSAI::ST1BOSS_AREA01_Exec()
{
    const bool block0 = m_BlockNo == 0;
    const SGrabFrames& f = block0 ? kArea01Block0 : kArea01Block4;
    const int step = Step();
    if (!m_Cancelled)
        m_Sound.SoundAREA0102Exec(m_CamFrame, unsigned(m_CatchReleased), m_BlockNo, unsigned(m_Variant01));
    // m_WeakOpened is cleared on entry. Once it is set this is skipped, so the weak point does not
    // open again after the close frame.
    if (!m_WeakOpened && m_CamFrame >= f.open)
        OffImmortal(1);

    switch (m_AreaStep) {
    case 0:
        // Looked at only in step 0, so a cancel that comes after the playlist has ended or during
        // the escape is not acted on. Leaving step 0 makes the block request go out once.
        // m_Cancelled stays set, which keeps the area's sounds quiet and makes the next area's
        // AreaInit arm a new cancel line.
        if (m_Cancelled) {
            m_AreaStep = block0 ? 2 : step == ST01ABLOCK0503 ? 0x21 : 3;
            BossMgr_ReqNextBlock();
            OnImmortal(1);
            break;
        }
        if (m_CamFrame >= f.close)
            OnImmortal(1);
        // States run 0 (placement), 1 (walk-in), 2 (counted motion), 3 (attack). Block 0 and the
        // second variants go from 0 straight to 2.
        switch (m_LocalState) {
        case 0: CalcOneHandedSetPos(); break;
        case 1:
            if (RunCompleted()) {
                SetLocalState(2);
                NextCountRow();
            }
            break;
        case 2:
            if (RunCompleted()) {
                if (CountReached())
                    SetLocalState(3);
                else
                    new (std::nothrow) CST1BOSSACR_WATER(this, &m_DrawMatrix, m_pTarget);
            }
            break;
        case 3: Area01Grab(); break;
        default: break;
        }
        break;
    case 10000:
        if (step == f.attackStep) {
            m_Variant01 = 1;
            SetState(ST1BOSS_AREA01, STATELV_NORMAL);
        }
        break;
    case 100:
    case 101:
        EscapeLoop(block0 ? ST01ABLOCK0103 : ST01ABLOCK0503, f.attackStep, &m_Variant01, ST1BOSS_AREA01);
        break;
    case 2:
        // After a cancel the boss still has to be moved up to the work position before area 03,
        // which starts from that same point.
        if (step == ST01ABLOCK0103 && m_CamFrame >= 120.0f) {
            m_AreaStep = 0x16;
            PlaceRoot(m_WorkPos);
            StartTimed(kEscapeMotion, m_CamFrame, 1, 0.0f);
        }
        break;
    case 0x16:
        if (step == ST01ABLOCK0201) {
            // The block number goes first, since the new area reads it when it sets itself up.
            m_BlockNo = 1;
            SetState(ST1BOSS_AREA03, STATELV_NORMAL);
        }
        break;
    case 3:
    case 0x21:
        if (step == ST01ABLOCK0601) {
            m_Variant06 = 0;
            m_BlockNo = 5;
            // The first variant has its own sync in kKickPlaces and ignores this value. It is kept
            // for the replay, whose rows have none, and equals block 5's open frame.
            m_EntrySync = 180.0f;
            SetState(ST1BOSS_AREA06, STATELV_NORMAL);
        }
        break;
    default: break;
    }

    // The attack part plays on while the boss attacks; its end leaves the boss
    // waiting for the block's attack step.
    if (m_AreaStep == 0 && m_LocalState == 3 && RunCompleted() && SetMotionManage())
        m_AreaStep = 10000;
}

// ---- Area 03: the slope run, the wall break and the drop (block 1) ----

void CST1BOSSAI::ST1BOSS_AREA03_Init()
{
    // With alwaysArm set this neither resumes after a swallow nor returns false, so the result can
    // be ignored.
    AreaInit(kArea03Factor, true);
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    new (std::nothrow) CST1BOSSACR_SLOPESPLASH(this, &unit, 0);
    for (int32_t& played : m_Sound.m_bArea03)
        played = 0;
    m_Swallowed = 0;
    m_Sound.SoundAREA03Init();
    PlaceRoot(m_WorkPos);
    OnImmortal(0);
    // Shown at once and taken away three seconds on: this attack cannot be cancelled.
    ShowCancelGaugeNow();
    m_HideReq = 1;
    m_ShowReq = 0;
    m_ReqTimer = kGaugeHideDelay;
    StartTimed(38, 0.0f, 1, m_CamFrame);
    SetLocalState(4);
}

void CST1BOSSAI::ST1BOSS_AREA03_Exit() { s_iGachatimes = 0; }

void CST1BOSSAI::Area03Exec()
{
    // Entered at -1: wall break on 650, catch on 660, release on 825, damage on 850. If the
    // players got free, the step stays at 1; that does not hold up the fight, because Exec leaves
    // by the end of the playlist and not by this step.
    switch (m_CatchStep) {
    case -1:
        if (m_CamFrame >= kWallBreak) {
            ArticleMgr_MessageArticleFromID(BossMgr_GetCurrentLoopID(), kMsgWallBreak, 0);
            m_CatchStep = 0;
        }
        break;
    case 0:
        if (m_CamFrame >= kSlopeGrab) {
            // Goes around CatchCounted, so this catch neither adds to the run nor gets the fixed
            // gauge.
            CatchBoth(kEscapeGauge03, kSlopeHold);
            PlMgr_SendMessage(0, kMsgSlopeCatch, 0, 0);
            PlMgr_SendMessage(1, kMsgSlopeCatch, 0, 0);
            m_CatchStep = 1;
        }
        break;
    case 1:
        // Players who shook free are not dropped.
        if (PlayersHeld() && m_CamFrame >= kSlopeRelease) {
            ReleaseCatch();
            m_CatchStep = 3;
        }
        break;
    case 3:
        if (m_CamFrame >= kSlopeDrop) {
            DamageBoth(kWallDropKind);
            s_iGachatimes = 0;
            m_CatchStep = 4;
        }
        break;
    case 4:
        if (m_CamFrame >= kSlopeDone)
            m_CatchStep = 5;
        break;
    default: break;
    }
}

void CST1BOSSAI::ST1BOSS_AREA03_Exec()
{
    m_Sound.SoundAREA03Exec(m_CamFrame, unsigned(m_CatchReleased));
    // The playlist's end sets step 1 further down, the last motion's end sets step 2, and only
    // then is the drop kick's step looked for. The catch code keeps running through both, so late
    // damage still lands.
    if (m_AreaStep == 1) {
        if (RunCompleted())
            m_AreaStep = 2;
    } else if (m_AreaStep == 2) {
        if (Step() == ST01ABLOCK0301) {
            m_BlockNo = 2;
            m_Variant06 = 0;
            m_EntrySync = 190.0f;
            SetState(ST1BOSS_AREA06, STATELV_NORMAL);
        }
    }
    if (m_AreaStep == 0 && m_LocalState == 4) {
        using Play = void (CST1BOSSSOUND::*)();
        constexpr Play kPlays[3] = {&CST1BOSSSOUND::PlayWaterSlope, &CST1BOSSSOUND::PlayFootStep,
                                    &CST1BOSSSOUND::PlayFootStep};
        // Each sound has its own flag, so it plays once and is still heard if the camera frame
        // jumps past its mark.
        for (int i = 0; i < 3; ++i)
            if (!m_Sound.m_bArea03[i] && m_CamFrame >= kSlopeSounds[i]) {
                m_Sound.m_bArea03[i] = 1;
                (m_Sound.*kPlays[i])();
            }
        if (m_CamFrame >= ST1BOSS_SLOPE_ATTACK_FRAME) {
            SetLocalState(5);
            m_CatchStep = -1;
            // The offset is added to a copy; m_WorkPos itself must stay put for the areas that
            // follow.
            KfVectorNNGL at = m_WorkPos;
            at.Add(&kSlopeAttackAt);
            PlaceRoot(at);
            m_Rot.y = kYawBack;
        }
    }
    if (m_LocalState != 5)
        return;
    Area03Exec();
    if (m_AreaStep == 0 && RunCompleted() && SetMotionManage()) {
        m_AreaStep = 1;
        BossMgr_ReqNextBlock();
    }
}

// ---- Area 04: the two-handed grab and bite (blocks 3 and 7) ----

void CST1BOSSAI::ST1BOSS_AREA04_Init()
{
    if (!AreaInit(Area04Factor(m_BlockNo), false))
        return;
    m_Sound.SoundAREA04ABInit();
    OnImmortal(1);
    // Unlike area 01, the gauge is asked for on every fresh entry, cancelled before or not.
    m_ShowReq = 1;
    m_HideReq = 0;
    m_ReqTimer = 0.0f;
    SetLocalState(6);
}

void CST1BOSSAI::CalcTwoHandedSetPos()
{
    const bool block3 = m_BlockNo == 3;
    if (!m_Variant04)
        s_iGachatimes = 0;
    if (!m_Variant04) {
        if (m_CamFrame < 170.0f)
            return;
        PlaceRoot(block3 ? FromCamera(-62.27411f, 78.015564f) : FromCamera(-62.27417f, 78.60651f));
        // The line is on z here, because the boss walks along x. For block 3 it lies at 78.02 -
        // 83.37, about -5.36 from the camera.
        m_LineCoord = m_Pos.z - 83.3746f;
        m_Rot.y = kYawSide;
        CalcAreaMoveVal(ST1BOSS_AREANO_04);
        // The quarter turn that matches the yaw: (x, z) becomes (z, -x), so the move (83.37,
        // 446.58) adds 446.58 to x and takes 83.37 from z.
        m_WorkPos.x += m_AreaMove[0].z;
        m_WorkPos.z -= m_AreaMove[0].x;
        m_pCountRow = m_AREA04tbl04a;
        // The walk-in joins 120 frames into its motion.
        StartTimed(14, m_CamFrame, 1, m_CamFrame - 170.0f + 120.0f);
        SetLocalState(7);
        return;
    }
    PlaceRoot(block3 ? FromCamera(-103.8987f, -6.0f) : FromCamera(-103.8987f, -5.5f));
    // The second move has no sideways part, so z needs no change.
    m_WorkPos.x += m_AreaMove[1].z;
    m_pCountRow = m_AREA04tbl04b;
    // Joins the motion by how far the camera is past 340, the frame on which the weak point opens:
    // on frame 350 it starts 10 frames in.
    StartTimed(42, m_CamFrame, 3, m_CamFrame - 340.0f);
    SetLocalState(8);
    OffImmortal(1);
}

void CST1BOSSAI::Area04Grab()
{
    const SGrabFrames& f = kArea04;
    const int step = Step();
    // The same ladder as Area01Grab, but step 4 ends on a fixed frame and hands the wait for the
    // replay to Exec's default case.
    switch (m_CatchStep) {
    case 0:
        if (m_CamFrame >= f.grab) {
            CatchCounted(kEscapeGauge04, f.hold);
            m_CatchStep = 1;
        }
        break;
    case 1:
        if (m_CamFrame >= f.release) {
            ReleaseCatch();
            m_CatchStep = 3;
        }
        break;
    case 3:
        if (m_CamFrame >= f.bite) {
            DamageBoth(kBiteKind);
            s_iGachatimes = 0;
            m_CatchStep = 4;
        }
        break;
    case 4:
        if (m_CamFrame >= kArea04Done)
            m_AreaStep = 1;
        break;
    case 2:
        if (step == ST01ABLOCK0403 || step == ST01ABLOCK0803) {
            StartPlaylist(m_AREA04Release);
            m_CatchStep = 0x14;
        }
        break;
    case 0x14:
        if (m_CamFrame >= kEscapeAlignFrame) {
            PlaceRoot(m_WorkPos);
            m_AreaStep = 100;
        }
        break;
    default: break;
    }
}

void CST1BOSSAI::ST1BOSS_AREA04_Exec()
{
    const bool block3 = m_BlockNo == 3;
    const int step = Step();
    if (!m_WeakOpened && m_CamFrame >= kArea04.open)
        OffImmortal(1);
    if (!m_Cancelled)
        m_Sound.SoundAREA04ABExec(m_CamFrame, unsigned(m_CatchReleased), 0, unsigned(m_Variant04));

    switch (m_AreaStep) {
    case 100:
    case 101:
        EscapeLoop(block3 ? ST01ABLOCK0403 : ST01ABLOCK0803, block3 ? ST01ABLOCK0401 : ST01ABLOCK0801, &m_Variant04,
                   ST1BOSS_AREA04);
        break;
    case 5:
        // The cancelled attack decides the route: block 3 leads to the one-handed grab of block 4,
        // block 7 to the drop kick of block 8. The next area's variant flag is cleared so that it
        // opens with its first variant.
        if (block3 && step == ST01ABLOCK0501) {
            m_Variant01 = 0;
            m_BlockNo = 4;
            SetState(ST1BOSS_AREA01, STATELV_NORMAL);
        } else if (!block3 && step == ST01ABLOCK0901) {
            m_Variant06 = 0;
            m_BlockNo = 8;
            m_EntrySync = 190.0f;
            SetState(ST1BOSS_AREA06, STATELV_NORMAL);
        }
        break;
    case 0:
        if (m_Cancelled) {
            m_AreaStep = 5;
            BossMgr_ReqNextBlock();
            OnImmortal(1);
            break;
        }
        if (m_CamFrame >= kArea04.close)
            OnImmortal(1);
        switch (m_LocalState) {
        case 6: CalcTwoHandedSetPos(); break;
        case 7:
            if (RunCompleted()) {
                SetLocalState(8);
                NextCountRow();
            }
            break;
        case 8:
            if (RunCompleted()) {
                if (CountReached())
                    SetLocalState(9);
                else
                    new (std::nothrow) CST1BOSSACR_WATER(this, &m_DrawMatrix, m_pTarget);
            }
            break;
        case 9: Area04Grab(); break;
        default: break;
        }
        // The step is tested again because Area04Grab may have just changed it. Without the test
        // an escape's step 100 could be overwritten with 1.
        if (m_AreaStep == 0 && m_LocalState == 9 && RunCompleted() && SetMotionManage())
            m_AreaStep = 1;
        break;
    default:
        if ((block3 && step == ST01ABLOCK0401) || (!block3 && step == ST01ABLOCK0801)) {
            m_Variant04 = 1;
            SetState(ST1BOSS_AREA04, STATELV_NORMAL);
        }
        break;
    }
}

// ---- Area 06: the drop kick (blocks 2, 5, 6 and 8) ----

void CST1BOSSAI::ST1BOSS_AREA06_Init()
{
    if (!AreaInit(Area06Factor(m_BlockNo), false))
        return;
    m_DropKickSound = 0;
    m_Sound.SoundAREA0607Init();
    OnImmortal(1);
    // Marks the gauge as shown, so ShowCancelGaugeNow will not play the appear animation over the
    // idle one started here.
    m_CancelDispFlag = 1;
    PlayBank(m_CancelGaugeFrame, BossGauge_Banks(BOSSGAUGE_CANCEL_FRAME).idle, true);
    PlayBank(m_CancelGaugeBar, BossGauge_Banks(BOSSGAUGE_CANCEL_BAR).idle);
    SetLocalState(10);
}

void CST1BOSSAI::CalcDropKickSetPos()
{
    const int variant = m_Variant06 ? 1 : 0;
    const SKickPlace* p = nullptr;
    for (const SKickPlace& k : kKickPlaces[variant])
        if (k.block == m_BlockNo)
            p = &k;
    // With no row for the block, or before its frame, the state stays 10 and the search is
    // repeated on the next pass.
    if (!p || (p->from >= 0.0f && m_CamFrame < p->from))
        return;
    PlaceRoot(FromCamera(p->dx, p->dz));
    if (p->line)
        m_LineCoord = m_Pos.x + p->lineOffset;
    if (p->moveVal)
        CalcAreaMoveVal(ST1BOSS_AREANO_06);
    if (p->yaw >= 0)
        m_Rot.y = p->yaw;
    m_pCountRow = p->countRow;
    const int loops = m_pCountRow->count > 0 ? m_pCountRow->count : 1;
    const float sync = p->sync >= 0.0f ? p->sync : m_EntrySync;
    // Makes up for a late start. Block 2 placed on frame 106 begins 2 frames in (106 - 104); its
    // replay on frame 200, with an entry sync of 190, begins 10 frames in.
    StartTimed(m_pCountRow->motion, m_CamFrame, loops, m_CamFrame - sync);
    SetLocalState(p->local);
    if (variant)
        OffImmortal(1);
}

void CST1BOSSAI::Area06Kick()
{
    const SKickFrames& k = Kick(m_BlockNo);
    // The sound leads the hit by 37 frames and has its own flag, because the catch step does not
    // change on that frame.
    if (!m_DropKickSound && m_CamFrame >= k.kick) {
        m_DropKickSound = 1;
        m_Sound.PlayDropKick();
    }
    switch (m_CatchStep) {
    case 0:
        if (m_CamFrame >= k.hit - kKickArm)
            m_CatchStep = 1;
        break;
    case 1:
        if (m_CamFrame >= k.hit) {
            DamageBoth(kDropKickKind);
            s_iGachatimes = 0;
            m_CatchStep = 2;
            m_Sound.PlayDown();
        }
        break;
    case 2:
        if (m_CamFrame >= k.hit + kKickDone)
            m_AreaStep = 1;
        break;
    default: break;
    }
}

void CST1BOSSAI::ST1BOSS_AREA06_Exec()
{
    const SKickFrames& k = Kick(m_BlockNo);
    const int step = Step();
    if (!m_WeakOpened && m_CamFrame >= k.open)
        OffImmortal(1);
    if (!m_Cancelled)
        m_Sound.SoundAREA0607Exec(m_CamFrame, unsigned(m_CatchReleased), 1, m_BlockNo, unsigned(m_Variant06));

    switch (m_AreaStep) {
    case 5:
        // The playlist keeps moving after a cancel, so the boss is not left without a motion while
        // it waits for the script.
        if (RunCompleted())
            SetMotionManage();
        // From block 2 the script chooses between two ways on: the two-handed grab of block 3 or
        // another drop kick in block 6. Block 6 leads on to block 7.
        if (m_BlockNo == 2 && step == ST01ABLOCK0401) {
            m_Variant04 = 0;
            m_BlockNo = 3;
            SetState(ST1BOSS_AREA04, STATELV_NORMAL);
        } else if (m_BlockNo == 2 && step == ST01ABLOCK0701) {
            m_Variant06 = 0;
            m_BlockNo = 6;
            m_EntrySync = 190.0f;
            SetState(ST1BOSS_AREA06, STATELV_NORMAL);
        } else if (m_BlockNo == 6 && step == ST01ABLOCK0702) {
            m_Variant04 = 0;
            m_BlockNo = 7;
            SetState(ST1BOSS_AREA04, STATELV_NORMAL);
        } else if (m_BlockNo == 5 || m_BlockNo == 8) {
            // Nothing follows a cancel here but what the script orders from outside.
            m_AreaStep = 6;
        }
        break;
    case 0:
        if (m_Cancelled) {
            m_AreaStep = 5;
            BossMgr_ReqNextBlock();
            OnImmortal(1);
            break;
        }
        if (m_CamFrame >= k.close)
            OnImmortal(1);
        switch (m_LocalState) {
        case 10: CalcDropKickSetPos(); break;
        case 11:
            if (RunCompleted()) {
                NextCountRow();
                SetLocalState(12);
            }
            break;
        case 12:
            if (CountReached())
                SetLocalState(13);
            break;
        case 13: Area06Kick(); break;
        default: break;
        }
        // The result is not used: unlike in the grab areas, the attack ends when Area06Kick passes
        // its last frame, not when the playlist runs out.
        if (m_LocalState == 13 && m_AreaStep == 0 && RunCompleted())
            SetMotionManage();
        break;
    default:
        if (step == k.attackStep) {
            m_Variant06 = 1;
            SetState(ST1BOSS_AREA06, STATELV_NORMAL);
        }
        break;
    }
}

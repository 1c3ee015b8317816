/*
 * Drives the stage camera by playing bank motions chosen by arena position, one of four places on
 * a ring. Events pick a motion, set its frame and enter a state; Main then runs that state each
 * frame. A move or a resumed attack plays to its last frame, eases back to the still view and
 * rests there. The first half of an attack instead freezes at a stop frame until its second or
 * cancel event resumes it. The events share m_Pos, which only a reset or a left or right move
 * changes, so the halves of an attack use the same motion.
 */
#include "game/bosses/stage6/St6Camera.h"

#include "game/frame/camera/CamCtrlMgr.h"

namespace NBossStage06 {

namespace {

// Camera motions of the bank by arena position.
constexpr int kStillView[POSITIONS] = {6, 8, 10, 12};
constexpr int kMoveRight[POSITIONS] = {24, 26, 28, 30};
constexpr int kMoveLeft[POSITIONS] = {23, 25, 27, 29};
constexpr int kDragonDouble[POSITIONS] = {14, 15, 16, 17};
constexpr int kDragonBig[POSITIONS] = {19, 20, 21, 22};
constexpr int kLump[POSITIONS] = {2, 3, 4, 5};

constexpr float kTurnEase = 10.0f;
constexpr float kToWaitEase = 15.0f;
constexpr float kAttackStartEase = 5.0f;
constexpr float kCancelBlend = 60.0f;
// The double dragon resumes at 530, so frames 440 to 530 are skipped. The big dragon and the lump
// resume at the frame they stopped on.
constexpr float kDragonDoubleStop = 440.0f, kDragonDoubleResume = 530.0f;
constexpr float kDragonBigStop = 665.0f;
constexpr float kLumpStop = 920.0f;
constexpr float kLockSpeed = 0.5f;
constexpr float kLockFrames = 10.0f, kCancelLockFrames = 180.0f;

// Without a camera manager the request is dropped, while the state machine still changes state.
void Motion(int item, unsigned ease, float frames)
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamMotion(CAMERA_BANK, item, ease, frames, nullptr, 0);
}

void Frame(float frame, unsigned ease, float frames)
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamMotionFrame(frame, ease, frames);
}

// The rail motion has played to its last frame.
bool MotionOver() { return pCamCtrlMgr && CamCtrlMgr_GetCamMotionFrame() >= CamCtrlMgr_GetMaxCamMotionFrame(); }

} // namespace

using Step = StateUtil<CCamera>;

const Step::State CCamera::Wait = Step::Step("CCamera::Wait", &CCamera::Wait_Init, nullptr, nullptr);
const Step::State CCamera::ToWait =
    Step::Step("CCamera::ToWait", &CCamera::ToWait_Init, &CCamera::ToWait_Exec, nullptr);
// Has no Init: the event that enters it has already set the motion and its frame.
const Step::State CCamera::Move = Step::Step("CCamera::Move", nullptr, &CCamera::Move_Exec, nullptr);
const Step::State CCamera::MoveStopState =
    Step::Step("CCamera::MoveStop", nullptr, &CCamera::MoveStop_Exec, nullptr);
// Stop, Enemy and Cancel have no Exec, so they last until an event changes the state.
const Step::State CCamera::Stop = Step::Step("CCamera::Stop", &CCamera::Stop_Init, nullptr, nullptr);
const Step::State CCamera::Enemy = Step::Step("CCamera::Enemy", &CCamera::Enemy_Init, nullptr, nullptr);
const Step::State CCamera::Cancel = Step::Step("CCamera::Cancel", &CCamera::Cancel_Init, nullptr, nullptr);

// Wraps a single step off either end: -1 gives 3 and 4 gives 0. It isn't a modulo, since 6 also
// gives 0.
int LoopPos(int pos)
{
    if (pos < 0)
        return POSITIONS - 1;
    if (pos >= POSITIONS)
        return 0;
    return pos;
}

CCamera::CCamera() : m_State(this) {}

void CCamera::Main() { m_State.Exec(); }

// States have no identity of their own, so they are compared by their three functions. Two states
// sharing all three would look the same.
bool CCamera::Is(const Step::State& s) const
{
    return m_State.cur.init == s.init && m_State.cur.exec == s.exec && m_State.cur.exit == s.exit;
}

bool CCamera::IsWait() const { return Is(Wait); }
bool CCamera::IsEnemy() const { return Is(Enemy); }

// The stop frame is stored first, because MoveStop_Exec compares against it.
void CCamera::MoveStop(float frame)
{
    m_StopFrame = frame;
    m_State.ChangeState(MoveStopState);
}

void CCamera::Event_Reset()
{
    m_Pos = 0;
    m_State.ChangeState(Wait);
}

// A move's motion is the one leaving the position the camera is at.
void CCamera::Event_Right()
{
    Motion(kMoveRight[m_Pos], 1, kTurnEase);
    CamCtrlMgr_SetCamMotionRate(1.0f);
    // Stepped only after the motion was looked up with the old position. From 0 this gives -1,
    // which wraps to 3.
    m_Pos = LoopPos(m_Pos - 1);
    m_State.ChangeState(Move);
}

// Mirror of the right move, with the position going up: from 3 it wraps to 0.
void CCamera::Event_Left()
{
    Motion(kMoveLeft[m_Pos], 1, kTurnEase);
    CamCtrlMgr_SetCamMotionRate(1.0f);
    m_Pos = LoopPos(m_Pos + 1);
    m_State.ChangeState(Move);
}

void CCamera::Event_ToWait() { m_State.ChangeState(ToWait); }
void CCamera::Event_Enemy() { m_State.ChangeState(Enemy); }

// First half of a dragon attack: eases into frame 0 of the motion over 5, then plays until the
// stop frame.
void CCamera::DragonFirst(const int (&table)[POSITIONS], float stop)
{
    Motion(table[m_Pos], 0, 0.0f);
    Frame(0.0f, 1, kAttackStartEase);
    MoveStop(stop);
}

// Enters the attack motion at the given frame and lets it play out through Move. A blend of 0 cuts
// there at once, as the second halves do; a cancel eases over 60, since it may arrive while the
// camera is elsewhere.
void CCamera::AttackResume(const int (&table)[POSITIONS], float frame, float blend)
{
    Motion(table[m_Pos], 0, 0.0f);
    Frame(frame, blend > 0.0f ? 1 : 0, blend);
    m_State.ChangeState(Move);
}

void CCamera::Event_DragonDoubleFirst() { DragonFirst(kDragonDouble, kDragonDoubleStop); }

void CCamera::Event_DragonDoubleSecond() { AttackResume(kDragonDouble, kDragonDoubleResume, 0.0f); }
void CCamera::Event_DragonDoubleCancel() { AttackResume(kDragonDouble, kDragonDoubleResume, kCancelBlend); }

void CCamera::Event_DragonBigFirst() { DragonFirst(kDragonBig, kDragonBigStop); }

void CCamera::Event_DragonBigSecond() { AttackResume(kDragonBig, kDragonBigStop, 0.0f); }
void CCamera::Event_DragonBigCancel() { AttackResume(kDragonBig, kDragonBigStop, kCancelBlend); }

// The lump's motion starts eased and is played at the normal rate throughout.
void CCamera::Event_LumpFirst()
{
    Motion(kLump[m_Pos], 1, kTurnEase);
    CamCtrlMgr_SetCamMotionRate(1.0f);
    MoveStop(kLumpStop);
}

void CCamera::Event_LumpSecond()
{
    AttackResume(kLump, kLumpStop, 0.0f);
    CamCtrlMgr_SetCamMotionRate(1.0f);
}

void CCamera::Event_LumpCancel()
{
    AttackResume(kLump, kLumpStop, kCancelBlend);
    CamCtrlMgr_SetCamMotionRate(1.0f);
}

// A rate of 0 on frame 0 turns the motion into a fixed view.
void CCamera::Wait_Init()
{
    Motion(kStillView[m_Pos], 0, 0.0f);
    Frame(0.0f, 0, 0.0f);
    CamCtrlMgr_SetCamMotionRate(0.0f);
}

// Eases to the same frame that Wait sets without easing, so the change to Wait doesn't move the
// view.
void CCamera::ToWait_Init()
{
    Motion(kStillView[m_Pos], 0, 0.0f);
    Frame(0.0f, 1, kToWaitEase);
    CamCtrlMgr_SetCamMotionRate(0.0f);
}

// Waits for the controller's blend, whoever started it.
void CCamera::ToWait_Exec()
{
    if (pCamCtrlMgr && !CamCtrlMgr_GetInterpFlag())
        m_State.ReqState(Wait);
}

void CCamera::Move_Exec()
{
    if (MotionOver())
        m_State.ReqState(ToWait);
}

void CCamera::MoveStop_Exec()
{
    // Reaching the stop frame exactly counts, and so does passing it within a long frame.
    if (pCamCtrlMgr && !(m_StopFrame > CamCtrlMgr_GetCamMotionFrame()))
        m_State.ReqState(Stop);
}

// Holds the motion on the frame it has reached; the resume sets motion and frame anew.
void CCamera::Stop_Init() { CamCtrlMgr_SetCamMotionRate(0.0f); }

void CCamera::Enemy_Init()
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamCtrlMode(CAMCTRL_MODE_ENMLOCK, 0, kLockFrames);
    CamCtrlMgr_SetEnmLockCamSpeed(kLockSpeed);
}

void CCamera::Cancel_Init()
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetCamCtrlMode(CAMCTRL_MODE_ENMLOCK, 1, kCancelLockFrames);
}

} // namespace NBossStage06

// The camera director of the stage-6 boss fight. The arena has four positions around
// the boss; the camera holds a still view at the current one, moves to a neighbour on
// a turn, follows the big attacks on motions of their own that stop at a frame and
// resume from there (at once, or blended over 60 frames after a cancel), and hands the
// camera to the controller's enemy lock for cries, deaths and aimed attacks. The fight
// script owns it, calls its events and runs it once a frame.
#pragma once

#include "game/enemy/StateUtil.h"

namespace NBossStage06 {

constexpr int CAMERA_BANK = 169;
constexpr int POSITIONS = 4;

// Positions wrap around the arena: -1 is 3, 4 is 0.
int LoopPos(int pos);

class CCamera {
public:
    CCamera();
    ~CCamera() {}
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    void Main();
    bool IsWait() const;
    bool IsEnemy() const;
    void MoveStop(float frame);

    void Event_Reset();
    void Event_Right();
    void Event_Left();
    void Event_ToWait();
    void Event_Enemy();
    void Event_DragonDoubleFirst();
    void Event_DragonDoubleSecond();
    void Event_DragonDoubleCancel();
    void Event_DragonBigFirst();
    void Event_DragonBigSecond();
    void Event_DragonBigCancel();
    void Event_LumpFirst();
    void Event_LumpSecond();
    void Event_LumpCancel();

    StateUtil<CCamera> m_State;
    float m_StopFrame = 0.0f;
    int m_Pos = 0;

    // The states; public so that the steps' records can name them.
    void Wait_Init();
    void ToWait_Init();
    void ToWait_Exec();
    void Move_Exec();
    void MoveStop_Exec();
    void Stop_Init();
    void Enemy_Init();
    void Cancel_Init();

    static const StateUtil<CCamera>::State Wait, ToWait, Move, MoveStopState, Stop, Enemy, Cancel;

private:
    bool Is(const StateUtil<CCamera>::State& s) const;
    // A dragon attack's motion from its start up to `stop`; an attack's motion resumed
    // at `frame`, at once or blended over `blend` frames.
    void DragonFirst(const int (&table)[POSITIONS], float stop);
    void AttackResume(const int (&table)[POSITIONS], float frame, float blend);
};

} // namespace NBossStage06

// What effect holders and plays ask of other managers: the event manager's variables,
// the enemy manager's effect sets, the owning enemy's pose and the boss fight script's
// end and its stage parameters. The event manager answers for its variables (none
// without it) and the enemy manager for its sets; until the boss manager is wired in,
// a neutral answer stands for it: the fight script running, no boss stage. A motion controller handed in is asked itself, and so is an
// owner that is an enemy (any other owner has the unit pose). Tests install a
// scripted set.
#pragma once

#include "kf_varn/KfTypes.h"

class CAvpDiamante;
class CMotionUnion;
class MlTask;
struct NNS_MOTION;
struct SpMatrix;

class CEffectNeighbours {
public:
    virtual ~CEffectNeighbours() = default;

    // Event manager: the number of variables of the current script context (0
    // without a manager), and writing one of them.
    virtual int EventVarNum();
    virtual void SetEventVar(int index, int value);

    // Enemy manager: its effect data set number `bank` (EnemyMgr_GetDiamante; null
    // without the manager).
    virtual CAvpDiamante* EnemyDiamante(int bank);

    // Motion controller (null answers null and 0): the node matrices of its current
    // matrix shot, its main NN motion (null when none) and that motion's frame.
    virtual SpMatrix* MotionMatShot(CMotionUnion* motion);
    virtual NNS_MOTION* MotionCurrent(CMotionUnion* motion);
    virtual float MotionFrame(CMotionUnion* motion);

    // The enemy that owns a holder (its parent task): world matrix, base position,
    // rotation and motion controller.
    virtual void EnemyWorldMatrix(MlTask*, KfMatrixNNGL* out);
    virtual void EnemyBasePos(MlTask*, KfVectorNNGL* out);
    virtual void EnemyRotation(MlTask*, KfRotationWIN* out);
    virtual CMotionUnion* EnemyMotion(MlTask*);

    // Boss manager: 1 once the boss fight script has ended (BossMgr_IsBossStageEnd).
    virtual int IsBossStageEnd() { return 0; }
    // The running boss stage's number (-1 without a boss manager), and its parameter
    // `id` written to `out` (untouched without a stage).
    virtual int BossStage() { return -1; }
    virtual void BossStageParam(int, void*) {}
};

// Never null: the neutral set while none is installed.
CEffectNeighbours* EffectNeighbours();
// Null puts the neutral set back.
void EffectNeighbours_Install(CEffectNeighbours* neighbours);

CAvpDiamante* EnemyMgr_GetDiamante(int bank);
// The boss manager's free functions that answer through this set (BossMgr_IsBossStageEnd,
// BossMgr_GetBossStage, BossMgr_GetBossStageParam) are its stand-in's, in
// game/frame/standin/BossMgrStandIn.h.

// What effect holders and plays ask of managers that are still to come: the event
// manager's variables, the enemy manager's effect sets, the motion controller of an
// enemy's model, the owning enemy's pose and the boss fight script's end. Until those
// managers are wired in, a neutral set answers: no running event, no sets, no
// motion, the unit pose, the fight script running. Tests install a scripted set.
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

    // Event manager: the number of variables of the running event (0 without a
    // manager or a running event), and writing one of them.
    virtual int EventVarNum() { return 0; }
    virtual void SetEventVar(int, int) {}

    // Enemy manager: its effect data set number `bank` (EnemyMgr_GetDiamante).
    virtual CAvpDiamante* EnemyDiamante(int) { return nullptr; }

    // Motion controller: the node matrices of the current matrix shot, the current NN
    // motion (null when none) and its frame.
    virtual SpMatrix* MotionMatShot(CMotionUnion*) { return nullptr; }
    virtual NNS_MOTION* MotionCurrent(CMotionUnion*) { return nullptr; }
    virtual float MotionFrame(CMotionUnion*) { return 0.0f; }

    // The enemy that owns a holder (its parent task): world matrix, base position,
    // rotation and motion controller.
    virtual void EnemyWorldMatrix(MlTask*, KfMatrixNNGL* out);
    virtual void EnemyBasePos(MlTask*, KfVectorNNGL* out);
    virtual void EnemyRotation(MlTask*, KfRotationWIN* out);
    virtual CMotionUnion* EnemyMotion(MlTask*) { return nullptr; }

    // Boss manager: 1 once the boss fight script has ended (BossMgr_IsBossStageEnd).
    virtual int IsBossStageEnd() { return 0; }
};

// Never null: the neutral set while none is installed.
CEffectNeighbours* EffectNeighbours();
// Null puts the neutral set back.
void EffectNeighbours_Install(CEffectNeighbours* neighbours);

CAvpDiamante* EnemyMgr_GetDiamante(int bank);
int BossMgr_IsBossStageEnd();

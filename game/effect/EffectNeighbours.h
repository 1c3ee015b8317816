// What effect holders and plays ask of other managers: the event manager's variables,
// the enemy manager's effect sets and the owning enemy's pose. The event manager answers
// for its variables (none without it) and the enemy manager for its sets. A motion controller handed in is asked itself, and so is an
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
};

// Never null: the neutral set while none is installed.
CEffectNeighbours* EffectNeighbours();
// Null puts the neutral set back.
void EffectNeighbours_Install(CEffectNeighbours* neighbours);

CAvpDiamante* EnemyMgr_GetDiamante(int bank);

// The stage-2 boss's effect holders: one trunk of the boss manager's effect set 0
// each, bound to the boss's pose and draw matrix. The attack holder is remembered by
// the boss, which may still finish its branches: it forgets itself there as it goes.
#pragma once

#include "game/effect/AcrBase.h"

class CST2BOSSACR_BASE : public CAcrCoordinate {
public:
    CST2BOSSACR_BASE(MlTask* parent, KfMatrixNNGL* matrix, HyObject3D* model, int trunk);
};

class CST2BOSSACR_ATTACK : public CST2BOSSACR_BASE {
public:
    // slot: the boss's pointer to this holder, emptied when the holder goes.
    CST2BOSSACR_ATTACK(MlTask* parent, KfMatrixNNGL* matrix, HyObject3D* model, CST2BOSSACR_ATTACK** slot = nullptr);
    ~CST2BOSSACR_ATTACK() override;
    void Kill() override;

    CST2BOSSACR_ATTACK** m_ppSlot;

private:
    void Forget();
};

class CST2BOSSACR_BREAK : public CST2BOSSACR_BASE {
public:
    CST2BOSSACR_BREAK(MlTask* parent, KfMatrixNNGL* matrix, HyObject3D* model);
};

class CST2BOSSACR_SMOKE : public CST2BOSSACR_BASE {
public:
    CST2BOSSACR_SMOKE(MlTask* parent, KfMatrixNNGL* matrix, HyObject3D* model);
};

class CST2BOSSACR_SMOKE00 : public CST2BOSSACR_BASE {
public:
    CST2BOSSACR_SMOKE00(MlTask* parent, KfMatrixNNGL* matrix, HyObject3D* model);
};

// The trunks of effect set 0 the holders start.
enum : int {
    ST2BOSSACR_TRUNK_ATTACK = 0,
    ST2BOSSACR_TRUNK_SMOKE = 3,
    ST2BOSSACR_TRUNK_BREAK = 5,
    ST2BOSSACR_TRUNK_SMOKE00 = 9,
};

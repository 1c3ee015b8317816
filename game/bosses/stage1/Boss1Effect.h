// The stage-1 boss's effect holders: each starts one trunk of the boss manager's effect
// data set 0 and dies when the trunk ends, its timed life runs out, the fight script
// ends or the boss (its parent) is killed. Model-bound holders follow the boss model's
// nodes; free ones stand at a matrix of their own; standard ones play in the UI layer.
// Without a boss manager or loaded data a holder lives on without a trunk.
#pragma once

#include "game/effect/AcrBase.h"
#include "kf_varn/KfTypes.h"

class HyObject3D;

constexpr float ST1BOSSACR_TIMED_LIFE = 300.0f;

// The trunk numbers of the set.
enum : int {
    ST1BOSSACR_TRUNK_BREATH01 = 1,
    ST1BOSSACR_TRUNK_BREATH02 = 2,
    ST1BOSSACR_TRUNK_DROPKICK = 3,
    ST1BOSSACR_TRUNK_SLAVER = 4,
    ST1BOSSACR_TRUNK_WATER = 5,
    ST1BOSSACR_TRUNK_FOOTSTAMP = 10,
    ST1BOSSACR_TRUNK_FOOTSTEPWATER = 11,
    ST1BOSSACR_TRUNK_AREA01_SPLASH = 12,
    ST1BOSSACR_TRUNK_AREA04_SPLASH = 14,
    ST1BOSSACR_TRUNK_SLOPESPLASH = 15,
    ST1BOSSACR_TRUNK_BLOOD = 16,
};

// Drawn relative to the boss's model matrix, its branches on the model's nodes.
class CST1BossAcrModel : public CAcrCoordinate {
public:
    CST1BossAcrModel(MlTask* parent, KfMatrixNNGL* modelMatrix, HyObject3D* model, int trunk, unsigned timed);
};

// Drawn relative to a matrix of its own.
class CST1BossAcrFree : public CAcrCoordinate {
public:
    CST1BossAcrFree(MlTask* parent, const KfMatrixNNGL& at, int trunk);
    KfMatrixNNGL m_Matrix;
};

// Played in the UI layer.
class CST1BossAcrPlaced : public CAcrStandard {
public:
    CST1BossAcrPlaced(MlTask* parent, int trunk, unsigned timed);
};

#define ST1BOSSACR_MODEL(name, trunk, timed)                                                                \
    class name : public CST1BossAcrModel {                                                                  \
    public:                                                                                                 \
        name(MlTask* parent, KfMatrixNNGL* modelMatrix, HyObject3D* model)                                  \
            : CST1BossAcrModel(parent, modelMatrix, model, trunk, timed)                                    \
        {                                                                                                   \
        }                                                                                                   \
    };
ST1BOSSACR_MODEL(CST1BOSSACR_BREATH01, ST1BOSSACR_TRUNK_BREATH01, 0)
ST1BOSSACR_MODEL(CST1BOSSACR_BREATH02, ST1BOSSACR_TRUNK_BREATH02, 0)
ST1BOSSACR_MODEL(CST1BOSSACR_DROPKICK, ST1BOSSACR_TRUNK_DROPKICK, 1)
ST1BOSSACR_MODEL(CST1BOSSACR_WATER, ST1BOSSACR_TRUNK_WATER, 0)
#undef ST1BOSSACR_MODEL

// The slaver kills itself when its trunk ends while the boss may still remember it:
// dying, it empties the slot it was remembered in, so that nobody kills it again.
class CST1BOSSACR_SLAVER : public CST1BossAcrModel {
public:
    CST1BOSSACR_SLAVER(MlTask* parent, KfMatrixNNGL* modelMatrix, HyObject3D* model)
        : CST1BossAcrModel(parent, modelMatrix, model, ST1BOSSACR_TRUNK_SLAVER, 0)
    {
    }
    ~CST1BOSSACR_SLAVER() override
    {
        if (m_ppSlot && *m_ppSlot == this)
            *m_ppSlot = nullptr;
    }
    CST1BOSSACR_SLAVER** m_ppSlot = nullptr;
};

// The placement matrix is not kept: every caller passes the unit matrix, where the
// standard holder plays.
#define ST1BOSSACR_PLACED(name, trunk, timed)                                                               \
    class name : public CST1BossAcrPlaced {                                                                 \
    public:                                                                                                 \
        name(MlTask* parent, KfMatrixNNGL*, unsigned) : CST1BossAcrPlaced(parent, trunk, timed) {}          \
    };
ST1BOSSACR_PLACED(CST1BOSSACR_FOOTSTAMP, ST1BOSSACR_TRUNK_FOOTSTAMP, 1)
ST1BOSSACR_PLACED(CST1BOSSACR_AREA01_SPLASH, ST1BOSSACR_TRUNK_AREA01_SPLASH, 0)
ST1BOSSACR_PLACED(CST1BOSSACR_AREA04_SPLASH, ST1BOSSACR_TRUNK_AREA04_SPLASH, 0)
ST1BOSSACR_PLACED(CST1BOSSACR_SLOPESPLASH, ST1BOSSACR_TRUNK_SLOPESPLASH, 0)
#undef ST1BOSSACR_PLACED

// A footstep's ripple at a copy of the foot's matrix; the model is never given.
class CST1BOSSACR_FOOTSTEPWATER : public CST1BossAcrFree {
public:
    CST1BOSSACR_FOOTSTEPWATER(MlTask* parent, KfMatrixNNGL* at, HyObject3D* model);
};

// Blood at a hit: faces along the hit's normal.
class CST1BOSSACR_BLOOD : public CST1BossAcrFree {
public:
    CST1BOSSACR_BLOOD(MlTask* parent, KfVectorNNGL* position, KfVectorNNGL* normal);
};

// The blood's turn: yaw about y, then pitch about x, in 16-bit angle units.
struct St1BloodAngles {
    int yaw, pitch;
};
St1BloodAngles St1BossAcr_BloodAngles(const KfVectorNNGL* normal);

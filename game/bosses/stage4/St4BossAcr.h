// The stage-4 boss's effect holders: each plays one trunk of the boss manager's effect
// set 0, bound to the boss's model, until the trunk ends, the holder is killed or the
// fight ends. They differ only in the trunk they play.
#pragma once

#include "game/effect/AcrBase.h"

class CST4BOSSACR : public CAcrCoordinate {
public:
    // owner: the boss's world matrix; model: its model object (null: no coordinate
    // spangle, the trunk follows the matrix alone).
    CST4BOSSACR(MlTask* parent, KfMatrixNNGL* owner, HyObject3D* model, int trunk);
    // Clears the pointer its owner keeps (Watch) when it goes: a holder ends by itself
    // once its trunk ends, and the tree deletes it.
    ~CST4BOSSACR() override;
    void Watch(CAcrCoordinate** slot) { m_ppSlot = slot; }

private:
    CAcrCoordinate** m_ppSlot = nullptr;
};

template <int Trunk>
class CST4BOSSACR_Of : public CST4BOSSACR {
public:
    static constexpr int kTrunk = Trunk;
    CST4BOSSACR_Of(MlTask* parent, KfMatrixNNGL* owner, HyObject3D* model) : CST4BOSSACR(parent, owner, model, Trunk)
    {
    }
};

using CST4BOSSACR_WAIT01 = CST4BOSSACR_Of<10>;
using CST4BOSSACR_WAIT02 = CST4BOSSACR_Of<11>;
using CST4BOSSACR_ATK01J = CST4BOSSACR_Of<6>;
using CST4BOSSACR_ATK02B = CST4BOSSACR_Of<3>;
using CST4BOSSACR_ATK02F = CST4BOSSACR_Of<2>;
using CST4BOSSACR_DMG01 = CST4BOSSACR_Of<8>;
using CST4BOSSACR_SLAVER = CST4BOSSACR_Of<12>;
using CST4BOSSACR_EYE = CST4BOSSACR_Of<16>;

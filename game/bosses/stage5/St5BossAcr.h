// The stage-5 boss's companions: its cloak, a second motion object played in step with
// the body and carrying the corners of the cloak's hit triangles, and the effect
// holders, each playing one effect of the boss manager's set 0 at the boss, a bit or a
// hit point.
#pragma once

#include "game/effect/AcrBase.h"
#include "game/enemy/motion/MotionUnion.h"
#include "kf_varn/KfTypes.h"

class HyObject3D;

constexpr int ST5BOSS_CLOAK_CORNERS = 35;

class CST5BOSSCLOAK : public CMotionUnion {
public:
    CST5BOSSCLOAK();
    ~CST5BOSSCLOAK() override;

    int Pre() override;
    // The pose, then node 1's translation taken out while the shots are built: the
    // cloak hangs at the matrix it is drawn with.
    int Main() override;
    // Corner i (0 to 34) of the hit triangles in the cloak's space: 0 to 29 the nodes of
    // five strands, 30 to 34 the strand tips.
    KfVectorNNGL GetCalcedVector(int i);
    // 0 the normal model is shown, 1 the damaged one.
    int Look() const { return m_pDispObj[1] && m_pTarget == m_pDispObj[1] ? 1 : 0; }
    // Shows the normal (0) or damaged (1) model; nothing when it is shown already.
    void ShowLook(int look);

    static CST5BOSSCLOAK* ms_pCST5BOSSCLOAK;
};

// Makes `target` the model `motion` poses: the old model's callbacks go, the shots are
// sized for the new one.
void St5Boss_SwitchTarget(CMotionUnion& motion, HyObject3D* target);

class CST5BOSSACR : public CAcrCoordinate {
public:
    // Follows `matrix`, on `model`'s nodes when given; plays `effect` of set 0 when the
    // boss manager holds one. `slot`, when given, is cleared when the holder goes.
    CST5BOSSACR(MlTask* parent, KfMatrixNNGL* matrix, HyObject3D* model, int effect, CST5BOSSACR** slot = nullptr);
    ~CST5BOSSACR() override;
    int Effect() const { return m_Effect; }

    CST5BOSSACR** m_ppSlot;
    int32_t m_Effect;
};

template <int N>
class CST5BOSSACR_Of : public CST5BOSSACR {
public:
    static constexpr int kEffect = N;
    CST5BOSSACR_Of(MlTask* parent, KfMatrixNNGL* matrix, HyObject3D* model, CST5BOSSACR** slot = nullptr)
        : CST5BOSSACR(parent, matrix, model, N, slot)
    {
    }
};

using CST5BOSSACR_KNIFE01A = CST5BOSSACR_Of<0>;
using CST5BOSSACR_KNIFE01B = CST5BOSSACR_Of<1>;
using CST5BOSSACR_KNIFE02 = CST5BOSSACR_Of<2>;
using CST5BOSSACR_SHOCK01 = CST5BOSSACR_Of<3>;
using CST5BOSSACR_SHOCK03 = CST5BOSSACR_Of<5>;
using CST5BOSSACR_TORNADO = CST5BOSSACR_Of<8>;
using CST5BOSSACR_CANCEL = CST5BOSSACR_Of<9>;
using CST5BOSSACR_AURA01 = CST5BOSSACR_Of<12>;
using CST5BOSSACR_AURA02 = CST5BOSSACR_Of<13>;
using CST5BOSSACR_MASK = CST5BOSSACR_Of<16>;

class CST5BOSSACR_BIT : public CST5BOSSACR {
public:
    CST5BOSSACR_BIT(MlTask* parent, KfMatrixNNGL* matrix, int bit, CST5BOSSACR** slot);
    int32_t m_Bit;
};

// Holders that follow a matrix of their own: the blood at a hit point, the dash trail.
class CST5BOSSACR_BLOOD : public CST5BOSSACR {
public:
    CST5BOSSACR_BLOOD(MlTask* parent, const KfVectorNNGL& at);
    KfMatrixNNGL m_Own;
};

class CST5BOSSACR_DASH : public CST5BOSSACR {
public:
    CST5BOSSACR_DASH(MlTask* parent, HyObject3D* model, const KfMatrixNNGL& offset);
    KfMatrixNNGL m_Own;
};

// The live holders (null when none).
extern CST5BOSSACR* spCST5BOSSACR_KNIFE01A;
extern CST5BOSSACR* spCST5BOSSACR_KNIFE01B;
extern CST5BOSSACR* spCST5BOSSACR_KNIFE02;
extern CST5BOSSACR* spCST5BOSSACR_SHOCK01;
extern CST5BOSSACR* spCST5BOSSACR_TORNADO;
extern CST5BOSSACR* spCST5BOSSACR_AURA01;
extern CST5BOSSACR* spCST5BOSSACR_AURA02;
extern CST5BOSSACR* spCST5BOSSACR_BIT[6];

// Kills the holder in `slot`, when there is one, and clears the slot.
void St5BossAcr_Kill(CST5BOSSACR** slot);

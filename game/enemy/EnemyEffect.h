// What enemies show of authored effects. Blood: a shot on a bleeding part leaves a short
// effect at the hit, turned along the shot, played from the players' effect set; at
// most 30 play at once, each held in one of the enemy manager's blood slots. Enemy
// effects: splashes, warps, jumps, deaths and the like, played from the enemy
// manager's per-type effect sets, either free-standing under the enemy effect manager
// or bound to a moving enemy, whose nodes their leaves then follow.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

class CAvpDiamante;
class CEffectPlayer;
class CEnemyBase;
class CTrunk;

constexpr int BLOOD_LEVEL_NUM = 15;
// Blood closer to the camera than this is pushed back along the line of sight, so
// that it never fills the screen.
constexpr float BLOOD_CAMERA_DISTANCE = 30.0f;
constexpr int BLOOD_ENV = 5;
constexpr int BLOOD_LIGHT_SCENE = 4;

// Blood level 0 to 14 -> trunk of the players' effect set.
extern const int32_t DiamanteBloodDataTable[BLOOD_LEVEL_NUM];

class CBloodEffect : public MlTask {
public:
    // The parent is the enemy manager; the creator stores the new effect in the slot.
    CBloodEffect(MlTask* parent, CBloodEffect** slot, int level, KfVectorNNGL* position, KfVectorNNGL* direction,
                 float scale);
    ~CBloodEffect() override;

    void Main() override;
    void Draw() override;
    void Post() override;
    // Ends the trunk; the slot is left to Vanish and EnemyMgr_KillBloodEffect.
    void Kill() override;

    // Empties the slot, then Kill.
    void Vanish();

    CBloodEffect** m_ppSlot;
    KfMatrixNNGL m_Matrix;
    int32_t m_bStart;
    CTrunk* m_pTrunk;
};

// A blood effect in the first free of the enemy manager's 30 slots, at `position`
// turned along `direction`; null without the manager, without a free slot or memory.
CBloodEffect* BloodEffect_Make(int level, const KfVectorNNGL& position, const KfVectorNNGL& direction,
                               float scale);

// Ends every blood effect and empties its slot: 1 when any played, else 0 (also
// without the enemy manager).
int EnemyMgr_KillBloodEffect();

class CEnemyEffectMgr : public MlTask {
public:
    explicit CEnemyEffectMgr(MlTask* parent);
    ~CEnemyEffectMgr() override;

    void Main() override {}
    void Draw() override {}

    // Trunk `trunk` of the enemy manager's effect set `set` (type 0 to 38) at the
    // matrix, under this manager; null when it cannot be allocated.
    CEffectPlayer* CreateEffect(int set, int trunk, KfMatrixNNGL* matrix, int flags);
    // The same as a child of the enemy (it ends with it), bound to the enemy's motion
    // controller and posed model so that its leaves follow the enemy's nodes.
    CEffectPlayer* CreateCoordinateEffect(CEnemyBase* enemy, int set, int trunk, KfMatrixNNGL* matrix, int flags);
    CEffectPlayer* CreateCoordinateEffect(CEnemyBase* enemy, CAvpDiamante* set, int trunk, KfMatrixNNGL* matrix,
                                          int flags);
};

extern CEnemyEffectMgr* pEnemyEffectMgr;

// The game-init step's factory.
void new_EnemyEffectMgr(MlTask* parent);
// Kills every effect made by CreateEffect; effects bound to enemies play on. Nothing
// without the manager.
void EnemyEffectMgr_CleanUpAllEffects();

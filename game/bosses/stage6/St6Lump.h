// The stage-6 boss's ice lumps: four small lumps gather in the air, each shot down
// by its own hit points; then one big lump falls, which shots cannot break: they only
// drain the boss's cancel gauge, and it cracks as the gauge empties. Both fly along
// their own motion from the placement the boss gives them.
#pragma once

#include <cstdint>

#include "game/bosses/stage6/St6Object3D.h"
#include "game/effect/Effect.h"
#include "game/enemy/StateUtil.h"
#include "game/player/WeaponBase.h"
#include "game/player/collision/CharaColli.h"
#include "task/MlTask.h"

class CST6BOSSAI;

// Model, material motion, own and break trunk, capsule node, radius, capsule ends.
struct SLumpDefaultInfo {
    uint32_t modelBank, modelItem;
    uint32_t matBank, matItem;
    int32_t effectTrunk, breakTrunk;
    int32_t node;
    float radius;
    float capsuleStart[3], capsuleEnd[3];
};

// The capsule node's world matrix and the capsule the record puts on it.
void St6_LumpCapsule(CObject3D& object, const SLumpDefaultInfo& info, KfMatrixNNGL& node, IzCollisionCapsule& out);

class CLumpSmall : public MlTask, public CCharaCollision, public CWeaponBase {
public:
    static const SLumpDefaultInfo DefaultInfo;

    CLumpSmall(CST6BOSSAI* boss, const SLumpMoveInfo& info, float life);
    ~CLumpSmall() override = default;

    void Main() override;
    void MainOut() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void ColliHitMsg(HitMsgParam* hit) override;
    void Destroy() override;
    void KillTask() override { Kill(); }
    void CollisionEnable() override { m_NoCollision = 0; }
    void CollisionDisable() override { m_NoCollision = 1; }

    StateUtil<CLumpSmall> m_State;
    SLumpDefaultInfo m_Info;
    SLumpMoveInfo m_Move;
    IzCollisionCapsule m_Capsule;
    CObject3D m_Object;
    CEffect m_Effect;
    KfMatrixNNGL m_NodeMatrix;
    int32_t m_NoCollision;
    float m_Life, m_LifeMax;
    CST6BOSSAI* m_pBoss;
};

class CLumpBig : public MlTask, public CCharaCollision, public CWeaponBase {
public:
    static const SLumpDefaultInfo DefaultInfo;

    CLumpBig(CST6BOSSAI* boss, const SLumpMoveInfo& info);
    ~CLumpBig() override;

    void Main() override;
    void MainOut() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void ColliHitMsg(HitMsgParam* hit) override;
    void Destroy() override;
    void KillTask() override { Kill(); }

    void Start_Init();
    void Start_Exec();
    void Start_Exit();

    using Steps = StateUtil<CLumpBig>;
    static const Steps::State StartStep;

    SLumpMoveInfo m_Move;
    SLumpDefaultInfo m_Info;
    IzCollisionCapsule m_Capsule;
    KfMatrixNNGL m_NodeMatrix;
    CObject3D m_Object;
    CEffect m_Effect;
    int32_t m_SeHandle;
    Steps m_State;
    float m_StartWait;
    CST6BOSSAI* m_pBoss;
};

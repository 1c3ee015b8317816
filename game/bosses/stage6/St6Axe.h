// The stage-6 boss's axe: hidden while the boss winds up, then thrown along its own
// motion relative to the boss until it lands. It has no hit points: every shot on it
// drains the boss's cancel gauge. A cancel breaks it; otherwise it lies on the ground
// until the boss ends it.
#pragma once

#include <cstdint>

#include "game/bosses/stage6/St6Object3D.h"
#include "game/effect/Effect.h"
#include "game/enemy/StateUtil.h"
#include "game/player/WeaponBase.h"
#include "game/player/collision/CharaColli.h"
#include "task/MlTask.h"

class CST6BOSSAI;

constexpr int ST6AXE_PARTS = 4;
constexpr float ST6AXE_FLIGHT = 350.0f;
constexpr float ST6AXE_WHOOSH_FRAME = 270.0f;

// The ground-impact shake and its sound; the shake is skipped without a camera
// controller.
void SePlayGround();

class CAxe : public MlTask, public CColliHitMsg, public CWeaponBase {
public:
    struct SDefaultInfo {
        uint32_t modelBank, modelItem;
        uint32_t motionBank, motionItem;
        uint32_t matBank, matItem;
        int32_t throwTrunk, breakTrunk;
        int32_t node;
        float target[3];
        SCapsuleInfo capsule[ST6AXE_PARTS];
    };
    static_assert(sizeof(SDefaultInfo) == 40 * 4);
    static const SDefaultInfo DefaultInfo;

    explicit CAxe(CST6BOSSAI* boss);
    ~CAxe() override;

    void Main() override;
    void MainOut() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void ColliHitMsg(HitMsgParam* hit) override;
    void Destroy() override;
    void KillTask() override { Kill(); }

    void Start();
    void Normal();
    void GetTargetPos(KfVectorNNGL& out);

    void Start_Init();
    void Normal_Init();
    void Normal_Exec();
    void Ground_Init();
    void Destroy_Init();
    void Destroy_Exec();

    using Steps = StateUtil<CAxe>;
    static const Steps::State StartStep, NormalStep, GroundStep, DestroyStep;

    CST6BOSSAI* m_pBoss;
    SDefaultInfo m_Info;
    CObject3D m_Object;
    CCharaCollisionPart m_Part[ST6AXE_PARTS];
    CEffect m_Effect;
    Steps m_State;
    float m_Timer;
    int32_t m_SePlayed;

private:
    void PartsEnable(int on);
};

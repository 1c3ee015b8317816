// The stage-6 boss's ice rocks: each throw is an invisible head that holds a curved
// path from the boss's hand toward the players, the throw's share of the cancel gauge
// and a ring of four visible pieces. A piece stands 20 units further along the path
// each time the newest one has settled, the oldest giving way; only the newest takes
// damage. A head that runs out of hit points shatters; one whose chain reaches the
// end of its path tells the boss, which catches the players.
#pragma once

#include <cstdint>

#include "game/bosses/stage6/St6Object3D.h"
#include "game/effect/Effect.h"
#include "game/enemy/StateUtil.h"
#include "game/enemy/motion/SwingJoint.h"
#include "game/player/WeaponBase.h"
#include "game/player/collision/CharaColli.h"
#include "task/MlTask.h"

class CIceRock;
class CST6BOSSAI;

enum EIceRockHand { ICEROCK_HAND_LEFT = 0, ICEROCK_HAND_RIGHT = 1 };
enum EIceRockRoot { ICEROCK_ROOT_0 = 0, ICEROCK_ROOT_1, ICEROCK_ROOT_2, ICEROCK_ROOT_3, ICEROCK_ROOTS };

constexpr int ICEROCK_RING = 4;
constexpr float ICEROCK_STEP = 20.0f;
// The path stops this far short of the target.
constexpr float DistanceOffset = 20.0f;
constexpr int ICEROCK_HAND_NODE[2] = {12, 49};

// The path of a throw from `hand` (world) toward `target`, in the boss's layout: the
// root's points with doubled ends, scaled 30 units a unit sideways (mirrored for the
// right hand) and the distance to the target less 20 along; distances along it.
// False for a hand or root out of range.
bool St6_IceRockPath(SMovePoint& out, int hand, int root, const KfVectorNNGL& handPoint, const KfVectorNNGL& target);
// The path point `distance` along it.
KfVectorNNGL St6_IceRockPathPoint(const SMovePoint& path, float distance);

class CIceRockHead : public MlTask, public CWeaponBase {
public:
    CIceRockHead(CST6BOSSAI* boss, const SMovePoint& path, float hp);
    ~CIceRockHead() override;

    void Main() override;
    void Kill() override;
    void Destroy() override;
    void KillTask() override { Kill(); }
    void Damage(CIceRock* piece, float x);
    // A piece goes: its slot no longer holds it.
    void Forget(CIceRock* piece);

    static int32_t CreatedNumber;

    CST6BOSSAI* m_pBoss;
    float m_Step;
    SMovePoint m_Path;
    float m_Distance;
    float m_Length;
    int32_t m_Reached;
    float m_Hp, m_HpFull;
    int32_t m_Index;
    CIceRock* m_pRock[ICEROCK_RING];

private:
    void Advance();
};

class CIceRock : public MlTask, public CCharaCollision, public IVehicleMatrix {
public:
    struct SDefaultInfo {
        float startWait;
        int32_t effectTrunk, breakTrunk;
        float radius;
        float capsuleA[3], capsuleB[3];
    };
    static const SDefaultInfo DefaultInfo;

    CIceRock(CST6BOSSAI* boss, CIceRockHead* head, const KfVectorNNGL& position);
    ~CIceRock() override;

    void Main() override;
    void MainOut() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void ColliHitMsg(HitMsgParam* hit) override;
    KfMatrixNNGL* VehicleGetMatrix() override { return &m_Matrix; }

    void Start_Init();
    void Start_Exec();
    void Wait_Init() { m_Settled = 1; }
    void Wait_Exit() { m_Settled = 0; }
    void Broken_Init();
    void Broken_Exec();

    using Steps = StateUtil<CIceRock>;
    static const Steps::State StartStep, WaitStep, BrokenStep;

    static int32_t m_CreatedNumber;

    float m_StartWait;
    int32_t m_EffectTrunk;
    int32_t m_BreakTrunk;
    float m_Radius;
    float m_CapsuleA[3], m_CapsuleB[3];
    CIceRockHead* m_pHead;
    CST6BOSSAI* m_pBoss;
    IzCollisionCapsule m_Capsule;
    KfMatrixNNGL m_Matrix;
    CEffect m_Effect;
    int32_t m_Settled;
    Steps m_State;
    float m_Timer;
};

// The stage-6 boss's dragons: a head waits hidden, then flies along its motion
// toward the players, laying a chain of body segments behind it, one each time its
// head node has travelled a fixed distance; each segment follows the head's path
// some frames behind. Shot down before its motion ends, the head breaks and its
// segments fall and burn; otherwise it hurts the players at the end of its flight and
// breaks 20 frames later. Shots on the head drain the boss's cancel gauge.
#pragma once

#include <cstdint>

#include "game/bosses/stage6/St6Object3D.h"
#include "game/effect/Effect.h"
#include "game/enemy/StateUtil.h"
#include "game/player/WeaponBase.h"
#include "game/player/collision/CharaColli.h"
#include "task/MlTask.h"

class CDragonBody;
class CST6BOSSAI;

struct SDragonBodyInfo {
    uint32_t modelBank, modelItem;
    uint32_t matBank, matItem;
    float radius; // also the origin's height above the ground once fallen
    float capsuleStart[3], capsuleEnd[3];
    int32_t burnTrunk;
    float spin; // 16-bit angle units a frame while falling
};
static_assert(sizeof(SDragonBodyInfo) == 13 * 4);

struct SDragonHeadInfo {
    uint32_t matBank, matItem;
    float life;
    int32_t attackKind;
    float wait;
    float hitBlend;
    uint32_t modelBank, modelItem;
    float spacing;
    float radius;
    float capsuleStart[3], capsuleEnd[3];
    uint32_t headNode;
    int32_t effectTrunk, breakTrunk;
    int32_t bossNode;
    float offset[3];
    float rot[3];
    uint32_t motionBank, motionItem;
    float bodyStart;
    float frameCap;
    int32_t lastSegment;
    int32_t target;
    float endMargin;
    float vulnerableFrom;
    SDragonBodyInfo body;
};
static_assert(sizeof(SDragonHeadInfo) == 47 * 4);

// The creation record of a head of `kind` (0 to 10) from the boss's dragon tables:
// its size's model, capsule and trunks, its flight, and its size's body segment.
SDragonHeadInfo St6_DragonHeadRecord(int kind, float life, float wait);

class CDragonHead : public MlTask, public CCharaCollision, public CWeaponBase {
public:
    CDragonHead(CST6BOSSAI* boss, const SDragonHeadInfo& info);
    ~CDragonHead() override;

    void Main() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void ColliHitMsg(HitMsgParam* hit) override;
    void Destroy() override;
    void KillTask() override;

    // The head-node matrix at motion frame min(current, frame cap) + x.
    void GetFrameDeltaMatrix(KfMatrixNNGL& out, float x);
    void UpdateMatrix();
    void UpdateCollision();
    void CreateBody();
    // A segment goes: the chain closes over it.
    void Forget(CDragonBody* body);

    void Wait_Init();
    void Wait_Exec();
    void Wait_Exit();
    void Start_Init() { m_Wait = 0.0f; }
    void Start_Exec();
    void Dead_Init();
    void Dead_Exec();

    using Steps = StateUtil<CDragonHead>;
    static const Steps::State WaitStep, StartStep, DeadStep;

    static int32_t m_CreatedNumber;

    SDragonHeadInfo m_Info;
    Steps m_State;
    IzCollisionCapsule m_Capsule;
    KfMatrixNNGL m_NodeMatrix;
    CObject3D m_Object;
    CEffect m_Effect;
    int32_t m_Hidden;
    float m_Life;
    float m_Wait;
    float m_HitBlend;
    CDragonBody* m_pFirstBody;
    CDragonBody* m_pLastBody;
    KfVectorNNGL m_LastNodePos;
    float m_Travel;
    float m_LastFrame;
    int32_t m_BodyCount;
    CST6BOSSAI* m_pBoss;

private:
    enum EBodyEnd { BODY_RELEASE, BODY_FALL, BODY_KILL };
    // Every segment let go of (and made to fall or killed); the chain emptied.
    void ReleaseBodies(EBodyEnd end);
};

class CDragonBody : public MlTask, public CCharaCollision {
public:
    CDragonBody(CST6BOSSAI* boss, CDragonHead* head, CDragonBody* previous, const SDragonBodyInfo& info, float delay);
    ~CDragonBody() override;

    void Main() override;
    void Draw() override;
    void ColliHitMsg(HitMsgParam* hit) override;
    void Burn();

    void Start_Init();
    void Start_Exec();
    void Start_Exit() { m_Chained = 0; }
    void Fall_Init();
    void Fall_Exec();

    using Steps = StateUtil<CDragonBody>;
    static const Steps::State StartStep, FallStep;

    static int32_t m_CreatedNumber;

    SDragonBodyInfo m_Info;
    CDragonHead* m_pHead;
    CDragonBody* m_pNext;
    CST6BOSSAI* m_pBoss;
    IzCollisionCapsule m_Capsule;
    float m_Delay;
    CObject3D m_Object;
    int32_t m_Chained;
    Steps m_State;
    float m_FallTimer;
    KfVectorNNGL m_Velocity;
    KfVectorNNGL m_SpinAxis;
};

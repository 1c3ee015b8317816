// What the camera controller asks of the enemy, player, background-collision and
// event managers, in one small interface. The default set answers from the enemy
// manager (without it: no enemies, counts as its free functions give, nearest
// distance 1.0e8), the background collision meshes, the player manager and the event
// manager (without it the script runs).
// Tests install a scripted set of their own.
#pragma once

#include "kf_varn/KfTypes.h"

#include <cstdint>

constexpr int CAMCTRL_ZAKO_SLOTS = 512;
constexpr int CAMCTRL_BOSS_SLOT = CAMCTRL_ZAKO_SLOTS;
constexpr float CAMCTRL_FAR_DISTANCE = 1.0e8f;

// Flags of one enemy as the controller reads them.
enum : uint32_t {
    CAMCTRL_ENEMY_SHUTTER_WAIT = 1u << 0, // waiting behind a shutter
    CAMCTRL_ENEMY_SAIGOMADE = 1u << 1,    // stays to the end and is not in its End mode
    CAMCTRL_ENEMY_CATCHING = 1u << 2,
    CAMCTRL_ENEMY_JUMPING = 1u << 3,
    CAMCTRL_ENEMY_MIRROR = 1u << 4,
};

struct CamCtrlEnemy {
    int hp;
    uint32_t flags;
    KfVectorNNGL pos;
};

class CamCtrlNeighbours {
public:
    virtual ~CamCtrlNeighbours() = default;

    // Enemy manager: zako slots 0..511 and the boss at CAMCTRL_BOSS_SLOT; 0 for an
    // empty slot.
    virtual int GetEnemy(int slot, CamCtrlEnemy* out);
    // A model node's position in the current pose, or at the end of the current motion.
    virtual int GetEnemyNodePos(int slot, int node, int endOfMotion, KfVectorNNGL* out);
    // needHp 0: a boss exists; 1: a boss with HP above 0.
    virtual int IsBossAlive(int needHp);
    virtual int GetEnemyCenter(KfVectorNNGL* out, int strict, float reach, int withBoss);
    virtual float GetDistanceNearestZako(int withBoss);
    virtual int GetNumAttack();
    virtual int GetNumJump();
    virtual int GetNumCatched();
    virtual int GetNumPushDown();
    virtual int GetNumPushDownAttack();
    virtual int GetNumLynch();
    virtual int GetPushDownFirstEnemyPosition(KfVectorNNGL* out);
    virtual int GetPushDownAttackEnemyCenter(KfVectorNNGL* out);
    virtual int GetLynchEnemyCenter(KfVectorNNGL* out);
    virtual int IsThrowing();
    virtual float GetThrowingEnemyFrameNo();
    virtual int GetThrowingEnemyNodeCenter(int node, float frame, KfVectorNNGL* out);

    // Player manager: how far the players are pushed down (0 to 1), and the guns'
    // target vectors recomputed against the moved camera.
    virtual float GetPushDownRate();
    virtual void CalcTargetVector();

    // Background collision: a sphere moving from `from` to `to`; 1 and the sphere's
    // place at contact when it touches the background.
    virtual int CheckSweptSphere(const KfVectorNNGL* from, const KfVectorNNGL* to, float radius,
                                 KfVectorNNGL* contact);

    // Event manager: the current script context's mode word (EvtMgr_GetEventMode), 1
    // once its script has finished or while it is held.
    virtual int GetEventMode();
};

// Never null: the neutral set while none is installed.
CamCtrlNeighbours* CamCtrlMgr_GetNeighbours();
// Null puts the neutral set back.
void CamCtrlNeighbours_Install(CamCtrlNeighbours* neighbours);

// The players' grenades: the sub-weapon manager that keeps at most three alive and is
// switched on and off by the event script, and the grenade itself, a task that is at
// the same time a character collision (so shots hit it) and keeps a sub-weapon request
// queued (so the attack scan bounces it off characters). A grenade flies ballistically
// in the camera's frame (travelling with the rail camera) or in world coordinates,
// bounces off the background by the wall's material, stops in water, and goes off when
// its fuse runs out, after its third shot, or soon after touching a character or water.
#pragma once

#include <cstdint>

#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/CharaColli.h"
#include "kf_varn/KfTypes.h"
#include "system/IzCollision.h"
#include "task/MlTask.h"

class CSubWeapon;
class CTrunk;
class HyObject3D;

constexpr int SWMGR_SLOTS = 3;
// The models are bank 60's 3D objects (its model items counted in order).
constexpr int SW_BANK = 60;
constexpr int SW_MODEL_OBJECT = 2;
constexpr int SW_SHADOW_OBJECT = 0;
// Effect number of the explosion in the player manager's effect data.
constexpr int SW_EXPLOSION_EFFECT = 10;
// Background effects of the second stage's water: the splash and the blast under water.
constexpr int SW_BG_EFFECT_SPLASH = 6;
constexpr int SW_BG_EFFECT_WATER_BLAST = 7;
constexpr float SW_EXPLOSION_RADIUS = 20.0f;
constexpr float SW_RADIUS = 0.5f;
constexpr float SW_FUSE = 90.0f;
constexpr float SW_ARMING = 20.0f;
// The fuse left after touching a character or landing in water, at most.
constexpr float SW_SHORT_FUSE = 20.0f;
constexpr float SW_SWALLOW_TRAVEL = 25.0f;
constexpr float SW_SWALLOW_FUSE = 50.0f;
constexpr float SW_GRAVITY = -0.027222222f;
constexpr float SW_BOUNCE_COOLDOWN = 3.0f;
constexpr float SW_SHADOW_REACH = 30.0f;
constexpr int SW_HITS = 3;
constexpr int32_t SW_SE_EXPLODE = 0x12718;
constexpr int32_t SW_SE_EXPLODE_WATER = 0x12781;
constexpr int SW_ENV = 5;
constexpr int SW_LIGHT_SCENE_MODEL = 1;
constexpr int SW_LIGHT_SCENE_EFFECT = 3;
// The player manager's message that shakes the thrower's screen.
constexpr int SW_PLAYER_MESSAGE_SHAKE = 7;

enum : int32_t {
    SWSTATE_FLY = 0,
    SWSTATE_EXPLODED = 1,
    SWSTATE_SWALLOWED = 2,
};

// The bounce response of a background material: factor, damping, sound (-1 none).
struct SwHitRow {
    float bounce;
    float damping;
    int32_t se;
};
constexpr int SW_MATERIALS = 16;
extern const SwHitRow SwHitTable[SW_MATERIALS];

class CSubWeaponMgr : public MlTask {
public:
    explicit CSubWeaponMgr(MlTask* parent);
    ~CSubWeaponMgr() override;

    // 1 when a grenade was made in the first free slot; 0 while throwing is disabled
    // or every slot is taken.
    int CreateSubWeapon(int player, const KfVectorNNGL* start, const KfVectorNNGL* velocity, unsigned world);
    // Kills every grenade, in slot order, and empties the attack queues.
    void Init();
    // 1 when the slot's grenade went off in the last frame step, with its position.
    int GetExplodeFlag(int slot, KfVectorNNGL* position);

    int32_t m_bDisable;
    CSubWeapon* m_pSW[SWMGR_SLOTS];
};

extern CSubWeaponMgr* pSubWeaponMgr;

class CSubWeapon : public MlTask, public CCharaCollision {
public:
    struct SWWork {
        CSubWeaponPos pos; // what the grenade's attack request reads
        KfVectorNNGL framePos;
        int32_t bWorld;
        int32_t bPlatform;
        KfMatrixNNGL platformMatrix;
        KfVectorNNGL velocity;
        KfVectorNNGL gravity;
        KfRotationWIN rotation;
        KfRotationWIN spin;
        float swallowTravel;
        float swallowFuse;
        KfVectorNNGL swallowStart;
        float arming;
        float fuse;
    };

    CSubWeapon(MlTask* parent, CSubWeapon** slot, int player, const KfVectorNNGL* start,
               const KfVectorNNGL* velocity, unsigned world);
    ~CSubWeapon() override;

    void Main() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void ColliHitMsg(HitMsgParam* msg) override;

    CSubWeapon** m_ppSlot;
    int32_t m_Player;
    HyObject3D* m_pModel;
    HyObject3D* m_pShadowModel;
    int32_t m_bShadow;
    float m_ShadowAlpha;
    KfVectorNNGL m_ShadowPos;
    int32_t m_State;
    int32_t m_bExplodeReq;
    int32_t m_bExploded;
    SWWork m_Work;
    int32_t m_HitsLeft;
    int32_t m_bBounce;
    KfVectorNNGL m_BounceNorm;
    int32_t m_BounceMaterial;
    float m_BounceCool;
    int32_t m_bReflected;
    int32_t m_bInWater;
    KfVectorNNGL m_SplashPos;
    KfVectorNNGL m_CamDir;
    int32_t m_bAcrOn;
    CTrunk* m_pAcr;
    KfMatrixNNGL m_Matrix;
    IzCollisionSphere m_Sphere;
    CAttackRequest m_Request;
    int32_t m_ID;

    static int32_t s_iID;

private:
    void Move(float step);
    void Bounce();
    void Explode();
    void ReflectSub(const KfVectorNNGL& away);
    void ShadowStep();
    void AcrMain(float step);
    void NewSpin();
    // Velocity from the camera's frame into the world's; the world flag set.
    void ToWorld();
    // The position from the frame position under the camera as it stands now.
    void PlaceFromFrame();
    // Marks the queued request done; it no longer points at this grenade.
    void RetireRequest(bool forget);
};

void new_SubWeaponMgr(MlTask* parent);

// The manager's free functions: nothing, or 0, without the manager. Grenade creation
// without a manager is answered by the frame's later-manager host (a test records the
// throws there; the stand-in makes none).
int SWMgr_CreateSubWeapon(int player, KfVectorNNGL* start, KfVectorNNGL* velocity, unsigned world);
void SWMgr_Enable();
void SWMgr_Disable();
void SWMgr_Init();
void SWMgr_Flash(int, KfVectorNNGL*);

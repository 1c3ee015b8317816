// The enemy manager: the per-mode task that owns every enemy of a game in progress
// (512 zako slots, the boss slot, 64 projectile slots), the enemies' effect data sets
// by type and the blood effects' slots. Scripts create enemies through it by type
// number; behaviours, bosses, projectiles, the players and the camera ask it how many
// enemies do what, where the crowd is and whom to hurt. Its frame step reports rising
// catches, jumps and push-downs to the player manager, spreads the zako between the
// two players and pushes overlapping zako apart. It also decides which zako may walk,
// attack, jump, catch, throw, push down and lynch (EnemyMgrPermit.cpp).
#pragma once

#include <cstdint>

#include "game/bosses/base/BossBase.h"
#include "game/enemy/ZakoBase.h"
#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

class CAvpDiamante;
class CBloodEffect;
class CMissile;

constexpr int ENEMYMGR_ZAKO_MAX = 512;
constexpr int ENEMYMGR_MISSILE_MAX = 64;
constexpr int ENEMYMGR_TYPE_NUM = 39;
constexpr int ENEMYMGR_ZAKO_TYPES = 33;  // 0 to 32; 33 to 38 are bosses
constexpr int ENEMYMGR_BLOOD_MAX = 30;
constexpr float ENEMYMGR_FAR = 1.0e8f;

// The constructors of the type classes, by type number (game/enemy/EnemySpawnTable.cpp). A type
// without one (a test may clear it) creates nothing.
using EnemyZakoFactory = CZakoBase* (*)(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot);
using EnemyBossFactory = CBossBase* (*)(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot);
// Install the constructor of a type (0 to 32 zako, 33 to 38 bosses); the previous
// one is returned (null for a type outside the range, which changes nothing).
EnemyZakoFactory EnemyMgr_SetZakoFactory(int type, EnemyZakoFactory make);
EnemyBossFactory EnemyMgr_SetBossFactory(int type, EnemyBossFactory make);

enum WALKPERMISSIONTYPE : int {
    WALKPERMISSION_AHEAD = 0,
    WALKPERMISSION_BEHIND = 1,
    WALKPERMISSION_SIDE_LEFT = 2,   // yaw + 0x4000
    WALKPERMISSION_SIDE_RIGHT = 3,  // yaw - 0x4000
};

enum TOLYNCHTYPE : int {
    TOLYNCH_RANDOM = 0,
    TOLYNCH_NEAR3 = 1,
    TOLYNCH_155 = 2,
    TOLYNCH_190 = 3,
    TOLYNCH_180 = 4,
    TOLYNCH_160 = 5,
};

// What the manager asks of its neighbours, in one small interface that tests script
// and record. The default set answers from the player manager (without it: nobody
// plays, nobody can be hurt or is held, the players stand at the origin, nothing is
// reported), moves the camera controller, asks the projectiles themselves, the small
// animals for their jump attacks and the stage-2 lift's props for the lift.
class CEnemyMgrNeighbours {
public:
    virtual ~CEnemyMgrNeighbours() = default;

    // Player manager: CPlayerMgr::GetNowPlayer(0) (-1 none), CanDamagePlayer(2),
    // PlMgr_IsCatched, GetPlayerPosition (player 2: both, the camera's place),
    // DamagePlayer (1 when damage was applied).
    virtual int NowPlayer();
    virtual int CanDamagePlayers();
    virtual int IsCatched();
    virtual void PlayerPosition(int player, KfVectorNNGL* out);
    virtual int DamagePlayer(int player, int kind);
    // The rises the frame step reports.
    virtual void JumpingEnemy(int catchKind);
    virtual void CatchPlayer(int catchKind, int gaugeClass, float factor, float limit, int cameraMotion,
                             int cameraIndex, float cameraArgument);
    // Starts the players' push-down and, when the player manager took it, turns the
    // camera to the push-down and shakes it.
    virtual void StartPushDown();
    virtual void PushDownAttackPlayer();
    virtual void InputPushDownPower(float power);

    // A registered projectile in flight (its state 1); removing one (its Vanish); 1
    // and its position, or 0.
    virtual int MissileFlying(CMissile* missile);
    virtual void MissileVanish(CMissile* missile);
    virtual int MissilePos(CMissile* missile, KfVectorNNGL* out);
    // 1 while a small animal is in a jump attack, with its landing point (the animal
    // answers).
    virtual int IsJumpAttack(CZakoBase* zako, KfVectorNNGL* out);
    // The stage-2 lift (the article code answers).
    virtual int IsElevatorExist();
    virtual void CalcElevatorVector(KfVectorNNGL* v);
    // The caught players' shaking (PlMgr_GetSwingRate) and their release
    // (PlMgr_ReleasePlayer), for the bosses that catch them.
    virtual float SwingRate();
    virtual void ReleasePlayer();
};
// Never null; null puts the default set back.
CEnemyMgrNeighbours* EnemyMgrNeighbours();
void EnemyMgrNeighbours_Install(CEnemyMgrNeighbours* neighbours);

class CEnemyMgr : public MlTask {
public:
    explicit CEnemyMgr(MlTask* parent);
    ~CEnemyMgr() override;

    void Main() override;
    void MainOut() override;
    void Draw() override {}

    // Creation and slots.
    int CreateZako(SEnemyCreateParam* param);
    int CreateBoss(SEnemyCreateParam* param);
    int SetUpMissile(CMissile* missile);
    int ReleaseMissile(int slot);
    int SetDiamante(int type, int bank, int dataItem, int resourceItem);
    CAvpDiamante* GetDiamante(int type);
    int DeleteDiamante(int type);
    void SetCatchCameraMotion(int a, int b, float x);
    void SetEnemyTextureLODBias(unsigned on);
    int SetTaigunSE(int kind, float time);

    // Queries.
    float GetBossNowHP();
    int IsBossAlive(unsigned needHP);
    float GetThrowingEnemyFrameNo();
    int GetThrowingEnemyNodeCenter(KfVectorNNGL* out, int node, float frame);
    static int FlipZakoNode(int node);
    int GetEnemyCenter(KfVectorNNGL* out, float radius, unsigned strict, unsigned withBoss);
    float GetEnemyCamWeight(KfVectorNNGL* sum, CEnemyBase* enemy, float radius, unsigned strict);
    int IsNowSpecialMode();
    int IsCatchEnd();
    void InputPushDownPower(float x);

    // Counts of the moment (the shorthand of the permissions).
    int NumJumping();
    int NumCatching();
    int NumAttacking();
    int NumPushDown();
    int NumPushDownAttack();
    int NumLynch();
    int NumPresent();
    float NearestDistance(unsigned withBoss);

    // Permissions (EnemyMgrPermit.cpp).
    int GetWalkPermission(CEnemyBase* enemy, int direction, float factor);
    int GetAttackPermission(CEnemyBase* enemy, unsigned force, unsigned anyView);
    int GetAttackPermissionMini(CEnemyBase* enemy, unsigned, float interval);
    int GetJumpingPermission(CEnemyBase* enemy, int kind, unsigned force);
    int GetThrowingPermission(CEnemyBase* enemy, unsigned force);
    int GetDirectCatchPermission(CEnemyBase* enemy, int kind, unsigned);
    int GetCatchPermission(CEnemyBase* enemy);
    int GetPushDownPermission(CEnemyBase* enemy, int place);
    int GetPushDownAttackPermission(CEnemyBase* enemy);
    int CanGetAttackPermission(CEnemyBase* enemy, unsigned force, unsigned anyView);
    int CanGetAttackPermissionMini(CEnemyBase* enemy);
    int CanGetJumpingPermission(CEnemyBase* enemy, int kind, unsigned force);
    int CanGetThrowingPermission(CEnemyBase* enemy, unsigned force);
    int CanGetPushDownPermission(CEnemyBase* enemy, int place);
    int ThrowingCancel(CEnemyBase* enemy);
    int CancelDirectCatch(CEnemyBase* enemy);
    void PushDownEnd(unsigned convert);
    // Every pusher, zako then boss, leaves its push-down: with `convert`, into a push-down
    // attack (unless the attack lock holds), and is told PushDownCancelMsg(convert).
    void EndEachPushDown(unsigned convert);
    int LetsLynch(CEnemyBase* thrower, int type);
    int LetsLynchForPush(CEnemyBase* enemy, int);
    int SetPlayerDamage(int target, int kind, CEnemyBase* enemy);
    int SetPlayerDamageForMissile(int target, int kind, CMissile* missile);

    // ---- Fields ----
    CZakoBase* m_pZako[ENEMYMGR_ZAKO_MAX];
    CBossBase* m_pBoss;
    CMissile* m_pMissile[ENEMYMGR_MISSILE_MAX];
    int32_t m_CatchKind;
    int32_t m_NumJumping;
    int32_t m_NumCatching;
    float m_CrowdTimer;
    int32_t m_bThrowing;
    float m_TargetTimer;
    int32_t m_NumPushDown;
    int32_t m_NumPushDownAttack;
    int32_t m_bPushDownEnd;
    int32_t m_bPushDownEndLast;
    float m_PushDownTime;
    int32_t m_bAttackLock;
    CEnemyBase* m_pAttacker;
    float m_AttackerDist;
    float m_AttackTimer;
    CEnemyBase* m_pThrower;
    float m_PushDownTimer;
    KfVectorNNGL m_LynchCenter;
    int32_t m_CatchCamMotion[2];
    float m_CatchCamArg;
    int32_t m_CatchGaugeClass;
    float m_CatchFactor;
    float m_GachaLimitTime;
    int32_t m_bBeforeShutterMoveOK;
    int32_t m_TaigunHandle;
    float m_TaigunTime;
    int32_t m_NumLynchPerson;
    CAvpDiamante* m_pDiamante[ENEMYMGR_TYPE_NUM];
    CBloodEffect* m_pBlood[ENEMYMGR_BLOOD_MAX];
    int32_t m_bDirectCatch;
    CEnemyBase* m_pDirectCatcher;
    float m_TextureLODBias;
    float m_SavedTextureLODBias;

private:
    void ReportRises();
    void SpreadTargets();
    void SetZakoTarget();
    void PushApartSoft();
    void PushApartFirm();
};

extern CEnemyMgr* pEnemyMgr;

void new_EnemyMgr(MlTask* parent);

// A zako present in the crowd: living and not waiting behind a shutter, or staying to
// the end and not yet ended.
bool EnemyMgr_IsPresent(const CEnemyBase* e);

// The free functions: each answers the value of its comment without a manager.
int EnemyMgr_CreateZako(SEnemyCreateParam* param);          // 0
int EnemyMgr_CreateBoss(SEnemyCreateParam* param);          // 0
int EnemyMgr_KillBoss();                                    // 0
float EnemyMgr_GetBossNowHP();                              // 0
int EnemyMgr_KillZakoAll();                                 // 0
int EnemyMgr_KillZakoFromID(int id);                        // 0
int EnemyMgr_KillZakoBackAll();                             // 0
int EnemyMgr_KillZakoBackFromID(int id);                    // 0
int EnemyMgr_ChangeModeAll(int id, int mode);               // 0
int EnemyMgr_ChangeStateAll(int id, int state);             // 0
void EnemyMgr_ReleaseCatched();
void EnemyMgr_StartCrossFade();
void EnemyMgr_FinishCrossFade();
void EnemyMgr_BeforeShutterMoveEnable();
void EnemyMgr_BeforeShutterMoveDisable();
void EnemyMgr_BeforeShutterAllVanish();
void EnemyMgr_OpenedShutterAllVanish();
int EnemyMgr_NumZakoCntBeforeShutter();                     // 0
int EnemyMgr_GetNumAttack();                                // -1
int EnemyMgr_GetNumJump();                                  // -1
int EnemyMgr_GetNumCatched();                               // -1
int EnemyMgr_GetNumLynch();                                 // 0
int EnemyMgr_GetNumLynchPerson();                           // 1
int EnemyMgr_IsNowSpecialMode();                            // 0
int EnemyMgr_IsCatchEnd();                                  // 0
int EnemyMgr_IsPushDownEnd();                               // 0
int EnemyMgr_IsThrowing();                                  // 0
float EnemyMgr_GetThrowingEnemyFrameNo();                   // 0
float EnemyMgr_GetDistanceNearestZako(unsigned withBoss);   // 1e8
int EnemyMgr_GetLynchEnemyCenter(KfVectorNNGL* out);        // 0
int EnemyMgr_GetPushDownAttackEnemyCenter(KfVectorNNGL* out); // 0
int EnemyMgr_CanJumpAttack(CEnemyBase* enemy, KfVectorNNGL* target); // 0
int EnemyMgr_SetUpMissile(CMissile* missile);               // -1
void EnemyMgr_ReleaseMissile(int slot);
int EnemyMgr_GetNumMissileCnt();                            // -1
int EnemyMgr_KillMissileAll();                              // 0
int EnemyMgr_SetDiamante(int type, int bank, int dataItem, int resourceItem); // 0
int EnemyMgr_DeleteDiamante(int type);                      // 0
int EnemyMgr_DeleteDiamanteAll();                           // 0
void EnemyMgr_SetEnemyTextureLODBiasParam(float bias);
int EnemyMgr_SetTaigunSE(int kind, float time);             // 0
void EnemyMgr_LynchRedStart();
void EnemyMgr_LynchRedEnd();
void EnemyMgr_AttackLock();
void EnemyMgr_AttackUnlock();
int EnemyMgr_GetCatchPermission(CEnemyBase* enemy);         // 0
int EnemyMgr_GetPushDownPermission(CEnemyBase* enemy, int place); // 0
int EnemyMgr_GetPushDownAttackPermission(CEnemyBase* enemy); // 0
void EnemyMgr_PushDownEnd(unsigned convert);
// The players were pushed down: every pusher goes on into its push-down attack, without
// ending the push-down phase as EnemyMgr_PushDownEnd does.
void EnemyMgr_GrantPushDownAttack();
int EnemyMgr_SetPlayerDamage(int target, int kind, CEnemyBase* enemy); // 0
// EnemyMgr_IsBeforeShutterMoveOK, EnemyMgr_IsAttackLock, EnemyMgr_CancelDirectCatch,
// EnemyMgr_ThrowingCancel, EnemyMgr_GetNumPushDown, EnemyMgr_GetNumPushDownAttack,
// EnemyMgr_GetPushDownFirstEnemyPosition and EnemyMgr_IsLynchSpanLong go through the
// enemy base's neighbours (EnemyNeighbours.h), EnemyMgr_GetDiamante through the
// effects' (game/effect/EffectNeighbours.h); their neutral sets read this manager.

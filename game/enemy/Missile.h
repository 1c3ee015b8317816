// The base of every enemy projectile: a task under the enemy or boss that made it, a
// kind-259 capsule the players can shoot, and a model with a motion controller of its
// own, so that a carried projectile moves in step with its holder. It registers with
// the enemy manager, which counts those in flight and can remove them all at once.
// Life: held (its holder places it every frame), flying (its kind's Move; within its
// reach of the players it tries to hurt one and breaks), dead (its kind's DeadMove and
// break effect, then it removes itself).
#pragma once

#include <cstdint>

#include "game/enemy/motion/MotionUnion.h"
#include "game/player/collision/CharaColli.h"
#include "kf_varn/KfTypes.h"
#include "system/IzCollision.h"
#include "task/MlTask.h"

class CAvpDiamante;
class CMissile;
class CTrunk;

enum : int32_t {
    MISSILE_HELD = 0,
    MISSILE_FLYING = 1,
    MISSILE_DEAD = 2,
};

enum : int32_t {
    MISSILE_MATRIX_BUILD = 0, // rebuilt each frame from rotation and position
    MISSILE_MATRIX_OWN = 1,   // the kind sets it
    MISSILE_MATRIX_CARRIED = 2,
};

// Player messages the projectiles send.
constexpr int MISSILE_MSG_POINTS = 0;
constexpr int MISSILE_MSG_HIT = 9;

// What projectiles ask of their neighbours, behind one small interface that tests
// script and record. The default set answers from the player manager (without it:
// nobody plays), the sound manager, the attack collision manager, the camera
// controller, the reflection manager, the blood effects and the enemy manager's
// effect data sets.
class CMissileNeighbours {
public:
    virtual ~CMissileNeighbours() = default;

    // CPlayerMgr::GetNowPlayer (-1 without a player manager).
    virtual int NowPlayer();
    // CPlayerMgr::GetPlayerPosition with scale 1.0; 0 without a player manager.
    virtual int PlayerPosition(int player, KfVectorNNGL* out);
    virtual void SendMessage(int player, int type, int index, int value);
    // Package and cue.
    virtual void PlaySe(int package, int cue);
    // A blood effect of the kind at the position along the normal, in the first free
    // of the enemy manager's blood slots (none when all are busy).
    virtual void Blood(int kind, const KfVectorNNGL& pos, const KfVectorNNGL& normal, float scale);
    // A sphere attack for the player, queued after the running collision scan.
    virtual void AttackAfterLoop(int player, const IzCollisionSphere& sphere);
    virtual void Shake(const KfVectorNNGL& amplitude, float frames, int type);
    // 1 while reflection slot 0 is active.
    virtual int IsReflect0();
    // The enemy manager's effect data set `set` when it has data (null without the
    // manager, the set or its data).
    virtual CAvpDiamante* EffectSet(int set);
};
// Never null; null puts the default set back.
CMissileNeighbours* MissileNeighbours();
void MissileNeighbours_Install(CMissileNeighbours* neighbours);

// A holder's hold on one projectile. The projectile empties the hold when it is
// deleted, so a holder never reaches one the tree has freed: the enemy manager can
// remove every projectile at once, held ones too, while their holders go on.
class CMissileHold {
public:
    CMissileHold() = default;
    CMissileHold(const CMissileHold&) = delete;
    CMissileHold& operator=(const CMissileHold&) = delete;
    ~CMissileHold() { Release(); }

    // Holds the projectile (null: nothing), letting go of what was held; a projectile
    // has one hold at most, so another hold on it is emptied.
    void Hold(CMissile* missile);
    // Lets go without touching the projectile.
    void Release();
    // The projectile while it exists; null once deleted or let go.
    CMissile* Get() const { return m_pMissile; }
    // The projectile while it lives: held by this hold, neither killed nor dead.
    CMissile* Live() const;
    // Kills a projectile that still lives, then lets go.
    void Kill();

private:
    friend class CMissile;
    CMissile* m_pMissile = nullptr;
};

// The motion controller has frame steps named Pre and Main of its own (returning int),
// so the task's Pre and Main run MissilePre and MissileMain, which the kinds override
// in their place.
class CMissileTask : public MlTask {
public:
    explicit CMissileTask(MlTask* parent) : MlTask(parent) {}
    void Pre() final { MissilePre(); }
    void Main() final { MissileMain(); }
    virtual void MissilePre() {}
    virtual void MissileMain() {}
};

class CMissile : public CMissileTask, public CCharaCollision, public CMotionUnion {
public:
    CMissile(MlTask* parent, int hitPoints, int score, unsigned held, int bank, int item, int attachNode,
             float reach);
    ~CMissile() override;

    CMissile(const CMissile&) = delete;
    CMissile& operator=(const CMissile&) = delete;

    void MissilePre() override;
    void MissileMain() override;
    void Kill() override;

    virtual void Move() = 0;
    virtual void DeadMove() {}
    // Non-zero: break now.
    virtual int DamagePl() = 0;
    virtual void Vanish();
    virtual void Break();
    virtual void GetPos(KfVectorNNGL& out);
    void ColliHitMsg(HitMsgParam* msg) override;

    float GetDistance();
    void GetPosRot(KfVectorNNGL* position, KfQuaternionNNGL* rotation);
    void SetFrame(float frame, KfMatrixNNGL* holder);
    void DetachMotion();
    void DrawBefore();
    void DrawAfter();

    bool HasMotion() const { return m_Main.m_pMotion != nullptr; }
    bool IsDead() const { return m_State == MISSILE_DEAD; }
    // The world capsule's centre.
    KfVectorNNGL CapsuleCentre() const;
    // The matrix from rotation and position.
    void BuildMatrix(KfMatrixNNGL* out) const;

    // ---- Fields ----
    float m_HitPoint;
    int32_t m_Score;
    KfVectorNNGL m_LocalA;
    KfVectorNNGL m_LocalB;
    float m_LocalRadius;
    IzCollisionCapsule m_WorldCapsule;
    KfVectorNNGL m_Pos;
    KfQuaternionNNGL m_Rot;
    int32_t m_State;
    uint32_t m_bHeld;
    int32_t m_AttachNode;
    float m_Reach;
    KfMatrixNNGL m_Matrix;
    KfMatrixNNGL m_AttachMatrix;
    int32_t m_bGameScene;
    int32_t m_MatrixMode;
    int32_t m_MgrSlot;
    float m_Fade;
    float m_ColorOffset[3];
    // The hold on it, emptied by the destructor.
    CMissileHold* m_pHold = nullptr;
};

// Small helpers the kinds share.
// Trunk `trunk` of effect set `set` started with its root at the matrix; null
// without the set.
CTrunk* Missile_StartTrunk(int set, int trunk, const KfMatrixNNGL& root);
// One frame of a trunk in the game scene with its root at the matrix; the trunk is
// deleted (and the pointer cleared) once it has ended.
void Missile_StepTrunk(CTrunk*& trunk, const KfMatrixNNGL& root);
// Queued in the game scene with the unit matrix and the effects' light scene; in the
// high layer pass when asked.
void Missile_DrawTrunk(CTrunk* trunk, bool highLayer);
void Missile_PostTrunk(CTrunk* trunk);
void Missile_DeleteTrunk(CTrunk*& trunk);
float Missile_FrameStep();
bool Missile_Paused();
// A spin of `degrees` about the axis.
void Missile_SpinQuaternion(KfQuaternionNNGL* out, const KfVectorNNGL& axis, float degrees);
// The turn about the local X axis that shows the projectile's face to the camera,
// chosen by the signs of the camera's viewing direction against the projectile's
// local y and z axes: both positive, only y, only z (neither: no turn).
int Missile_FacingAngle(const KfQuaternionNNGL& rotation, int bothPositive, int yOnly, int zOnly);

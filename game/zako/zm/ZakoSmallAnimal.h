// The base of the small animals (ZM01A, ZM02A, ZM03A): a small body that keeps out of
// the background with one sphere and snaps to the floor instead of the human zako's
// wall tests, counts the time it spends on and off the screen, draws itself, and
// shares the blast and wall deaths, the five death cries and the landing jolts.
//
// A small animal keeps its position in a local space: the world for most, the stage-2
// lift's space for the lift animal, which overrides TranslateNorimonoVector.
#pragma once

#include <cstdint>
#include <new>

#include "game/enemy/ZakoBase.h"
#include "game/zako/zm/ZakoMiniTables.h"
#include "kf_varn/KfTypes.h"
#include "system/IzCollision.h"

// What the small animals ask of their neighbours (sounds, camera shakes, the players'
// positions, the camera target and the stage-2 lift), behind one interface so that
// tests can record and script it. The default set asks the managers; without a lift
// the lift's matrix is the identity.
class CZakoMiniNeighbours {
public:
    virtual ~CZakoMiniNeighbours() = default;
    virtual void SePlay(int id);
    // A camera shake of amplitude (0, y, 0), when a camera controller exists.
    virtual void Shake(float y, float duration);
    // The player manager's position of player 0, 1 or 2 (the camera's place); 0 and
    // out untouched without a player manager.
    virtual int PlayerPosition(int player, float scale, KfVectorNNGL* out);
    virtual int CamTarget(KfVectorNNGL* out);
    // The camera controller's mode (CamCtrlMgr_GetCamCtrlMode).
    virtual int CamMode();
    virtual void ElevatorMatrix(KfMatrixNNGL* out);
    virtual void ElevatorToWorld(KfVectorNNGL* v);
    virtual void ElevatorToLift(KfVectorNNGL* v);
};
// Never null; null puts the default set back.
CZakoMiniNeighbours* ZakoMiniNeighbours();
void ZakoMiniNeighbours_Install(CZakoMiniNeighbours* neighbours);

constexpr int32_t ZM_CATEGORY = 7;
constexpr int32_t ZM_DEAD_POINT = 10;
constexpr float ZM_WALL_SPHERE_LIFT = 2.0f;
constexpr float ZM_WALL_SPHERE_RADIUS = 1.8f;
constexpr float ZM_MIN_PUSH = 0.15f;
// With the lift bounds the body stays above this height and left of this x.
constexpr float ZM_LIFT_MIN_Y = 0.3f;
constexpr float ZM_LIFT_MAX_X = 27.0f;
// The floor is followed from this far below to this far above the body.
constexpr float ZM_SNAP_BELOW = 4.0f;
constexpr float ZM_SNAP_ABOVE = 0.2f;
constexpr float ZM_NO_FLOOR = -10000.0f;
// The first death cry: package 1, cue 11001; four more follow it.
constexpr int32_t ZM_DEATH_CRY = 0x12AF9;
constexpr int ZM_DEATH_CRIES = 5;

// The wander by a table of turns: the table, its current row, the row's way to turn,
// its rate and its frames left.
struct SZakoMiniWander {
    const SZakoMiniDirRow* m_pTable;
    const SZakoMiniDirRow* m_pRow;
    int32_t m_Turn;
    float m_TurnRate;
    float m_RowTime;
    // Makes `row` current; the end row stands for the table's first.
    void Load(const SZakoMiniDirRow* row);
    // One frame: the yaw turned left or right by (int)(k x rate x speed x step), the
    // row's frames run down by step x speed, the next row loaded below 0.
    void Step(int32_t& yaw, int k, float speed, float step);
};

class CZakoSmallAnimal : public CZakoBase {
public:
    CZakoSmallAnimal(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot);
    ~CZakoSmallAnimal() override;

    // Fails when the shadow could not be made.
    bool Init() override;

    void EnemyMain() override;
    void MainOut() override;
    void Draw() override;

    void GetPos(KfVectorNNGL& out) override;
    void SetPosQuick(KfVectorNNGL& v) override;
    int ConvertPlusRot(int step) override { return step; }
    void FirstApproach(const KfVectorNNGL*) override {}
    int GetNodeName(int part) override { return part == -1 ? 1 : 0; }
    int GetBloodLevel(int part) override;
    void SetCapsule() override;
    int IsInScreen(float radius = 0.0f) override;
    int Change_Dead_bombMode() override;
    int Change_Dead_wallMode() override;
    int Change_EndMode() override;

    int IsBgColiEnable() override { return m_bBgColi; }
    float GetFloorHeight(unsigned refresh) override;
    void PlayDeadSound() override {}
    void AddDeadPoint(HitMsgParam* msg) override;
    int GetMyNextAttack() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;

    // Local space to the world (dir 0) or back; nothing here.
    virtual void TranslateNorimonoVector(KfVectorNNGL&, unsigned) {}
    // Requests the root position for this frame.
    void SetPos(KfVectorNNGL& v, unsigned = 0) override { SetBasePos(v); }
    // 1 and the leap's target while a jump attack is prepared or under way.
    virtual int IsJumpAttack(KfVectorNNGL&) { return 0; }

    // The life timer has reached the start delay and the turn lock is off.
    bool IsActive() const;
    // The front: (0, 0, 1) turned by the yaw.
    KfVectorNNGL Front() const;
    // One of the five death cries, by a draw of the integer stream.
    void DeathCry();
    // The big jolt (a strong short shake, then a long slight one) with the death fade
    // started between them; the small jolt is the second shake alone.
    void BigJoltWithFade();
    void SmallJolt();
    // The Exec of a state that does nothing.
    void State_Nothing() {}

    // One frame of a body dropping under 0.04 a frame squared from its velocity while
    // drifting back `drift` a frame: the position requested, held at `floorY` once
    // below it; true then.
    bool FallTo(KfVectorNNGL& velocity, float floorY, float drift);

    // ---- 123-125 ----
    void ZMALL_DEAD_BOMB_Init();
    void ZMALL_DEAD_BOMB_Exec();
    void ZMALL_DEAD_WALL_Init();
    void ZMALL_DEAD_WALL_Exec();
    void ZMALL_DEAD_Exit();  // both deaths
    void ZMALL_END_Init();

    // ---- Fields ----
    IzCollisionSphere m_WallSphere;
    int32_t m_bBgColi;
    int32_t m_bFloorFollow;
    int32_t m_bOrder;        // 1: order 2, no bounds; 0: order 5 and the lift bounds
    int32_t m_bJump;
    int32_t m_bWallContact;
    int32_t m_bPushOut;
    KfVectorNNGL m_ContactNorm;
    float m_StartCount;
    float m_OnScreenTime;
    float m_OffScreenTime;
    // The flight of a blasted body (the zako base's blast vector is the launch).
    float m_FlightTime;
    float m_LandOffset;
    int32_t m_bLanded;

private:
    void WallSphere();
    void FollowFloor();
    // The blast and wall deaths' shared steps: a landed body fades, cries, jolts the
    // camera and ends (true), and the time-out asks for End; the flight's frame (its
    // fall since the flight began when `fall`), its drop returned, the floor below.
    bool EndOnceLanded(float timeOut);
    float FlightStep(bool fall, float* floor);
};

// 1 when the number is a death cry of the small animals.
constexpr bool ZakoMini_IsDeathCry(int id) { return id >= ZM_DEATH_CRY && id < ZM_DEATH_CRY + ZM_DEATH_CRIES; }

// The turn toward a point of the wandering animals: the yaw that faces `point` from
// `from`, approached at a rate that grows with the angle left; true when reached (the
// yaw is then the goal).
bool ZakoMini_TurnToward(int32_t& yaw, const KfVectorNNGL& from, const KfVectorNNGL& point, int k, float speed,
                         float step);

template <class T> CZakoBase* Zm_Create(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
{
    return new (std::nothrow) T(parent, record, slot);
}

// The leaping zako, zako type 18 (CZH05AAI): it strikes and grabs by ballistic leaps at
// a point just in front of the camera, dies in a flight of its own, and one placed
// instance clings on at the route branch until the event script releases it or its
// time runs out, and is then blown off to fight on as an ordinary one.
#pragma once

#include "game/zako/zh/ZakoHumanZH.h"
#include "game/zako/zh/ZhClassTables.h"

// The placed instance of the route branch.
constexpr int ZH05A_BRANCH_EVENT_ID = 164;
// The leaps' gravity and the falls' (per frame squared).
constexpr float ZH05A_LEAP_GRAVITY = 0.0233333f;
constexpr float ZH05A_FALL_GRAVITY = 98.0f / 3600.0f;
constexpr float ZH05A_BUNKI_FRAMES = 187.0f;
constexpr float ZH05A_DEATH_FLIGHT_LIMIT = 150.0f;
constexpr float ZH05A_WALL_DEATH_LIMIT = 120.0f;
constexpr float ZH05A_SCREEN_DISTANCE = 12.5f;

// A leap at the point `distance` in front of the camera at `eye` looking at `target`,
// from `from`, landing there after `frames` frames under `gravity`. The flight time is
// held to at least `minFrames` (one frame step), so that a missing or empty jump
// motion still gives a finite aim and velocity.
struct SZhLeap {
    KfVectorNNGL aim;
    KfVectorNNGL velocity;
    float frames;
};
SZhLeap ZH05A_Leap(const KfVectorNNGL& eye, const KfVectorNNGL& target, const KfVectorNNGL& from, float distance,
                   float frames, float minFrames, float gravity = ZH05A_LEAP_GRAVITY);
// One frame of a ballistic flight: the timer grows by `step`, the body moves by
// velocity x step and falls by (t² - t_prev²) x gravity. The fall it took.
float ZH05A_FlightStep(KfVectorNNGL& pos, const KfVectorNNGL& velocity, float& timer, float step, float gravity);

// The death flight of a variant: flight and landing motions and the landing height.
struct SZhDeathRow {
    int32_t flight, landing;
    float landingOffset;
};
const SZhDeathRow& ZH05A_DeathRow(int variant);

class CZH05AAI : public CZakoHumanZH {
public:
    CZH05AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);

    const SEnemyStateHandler* GetStateHandler(int state) override;
    void GetCenterPos(KfVectorNNGL& out) override;
    void ReleaseCatchMsg() override;
    void ColliHitMsg(HitMsgParam* msg) override;
    float GetAttackDist() override;
    float GetGachaLimitTime() override;
    void GetNodePos(KfVectorNNGL& out, int bone) override;
    void SetCapsule() override;

    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_RunMode() override;
    int Change_BackMode() override;
    int Change_Attack_waitMode() override;
    int Change_AttackMode() override;
    int Change_CatchMode() override;
    int Change_Catch_failureMode() override;
    int Change_DominoMode() override;
    int Change_DeadMode() override;
    int Change_Dead_bombMode() override;
    int Change_Dead_wallMode() override;

    // The flinch of a shot by the region hit (items 26-28 of the bank, added in the
    // first free blend slot), and maybe a run at the players.
    void SetHitBlend();
    // Blown off the route branch: yaw 0, then the fall of 315.
    void BunkiFuttobi();

    // ---- 301-316 ----
    void ZH05A_WAIT_Init();
    void ZH05A_WAIT_Exec();
    void ZH05A_DEAD_Init();
    void ZH05A_DEAD_BOMB_Init();
    void ZH05A_DEAD_BOMB_Exec();
    void ZH05A_DEAD_WALL_Init();
    void ZH05A_DEAD_WALL_Exec();
    void ZH05A_APPROACH_Init();
    void ZH05A_APPROACH_Exec();
    void ZH05A_BACKCAMERA_Init();
    void ZH05A_BACKCAMERA_Exec();
    void ZH05A_ATTACK_Init();
    void ZH05A_ATTACK_Exec();
    void ZH05A_ATTACK_Exit();
    void ZH05A_ATTACK_WAIT_Init();
    void ZH05A_ATTACK_WAIT_Exec();
    void ZH05A_TSUKAMI_JUMP_Init();
    void ZH05A_TSUKAMI_JUMP_Exec();
    void ZH05A_TSUKAMI_JUMP_Exit();
    void ZH05A_TSUKAMI_Init();
    void ZH05A_TSUKAMI_Exec();
    void ZH05A_TSUKAMI_Exit();
    void ZH05A_TSUKAMI_FAILURE_Init();
    void ZH05A_TSUKAMI_FAILURE_Exec();
    void ZH05A_Domino_Exit();
    void ZH05A_RUN_Init();
    void ZH05A_RUN_Exec();
    void ZH05A_Walking_Exit();
    void ZH05A_BUNKI_A_Init();
    void ZH05A_BUNKI_B_Init();
    void ZH05A_BUNKI_Exec();
    void ZH05A_BUNKI_Exit();
    void ZH05A_BUNKI_END_Init();
    void ZH05A_BUNKI_END_Exec();
    void ZH05A_APPEAR_Init();
    void ZH05A_APPEAR_Exec();
    void ZH05A_APPEAR_Exit();
    void ZH05A_Priority_Exit();
    void ZH05A_FloorSnap_Exit();

    int32_t m_bRaisedCentre;
    // The state's scratch: sub-step (the attack's variant in 307), hit frame, hit
    // done, airborne, the death's variant, the blow-off done.
    int32_t m_Step;
    float m_HitFrame;
    int32_t m_bHitDone;
    int32_t m_bAirborne;
    int32_t m_DeathVariant;
    int32_t m_bBlownOff;
    KfVectorNNGL m_LeapVel;

private:
    void Motion(int motion, unsigned link, bool once, float start = 0.0f, float speed = 1.0f);
    void RandomMotion(int motion, unsigned link, float speed);
    void Leap(float distance, float frames);
    // A step of the flight with the leap velocity; the fall it took.
    float Fly(float gravity);
    // The catch-or-attack decision; Attack_wait as the last case when `fallback`.
    void CatchOrAttack(bool fallback);
    void LetGo();
    void Walking(bool askWalk);
    void Land(const SZhDeathRow& row);
    void FallSound();
    void Background(int on);
};

// The pipe, rock and drum carrier, zako type 21 (CZT03AAI). Its create flags make it a
// fighter with bare hands, one with an iron pipe (a model of its bank drawn at its
// hand), or a carrier that brings a rock or a drum on its shoulder, throws the rock at
// the players or drops the drum, and may then back away and vanish. It grabs players
// but never throws them, and a hit never makes it run. The scripts also bring it in on
// an escalator.
//
// What its create flags make of it and the hit points of what it carries are kept
// apart from its states so that they can be checked on their own.
#pragma once

#include <cstdint>

#include "game/enemy/Missile.h"
#include "game/zako/zt/ZakoHumanZT.h"

class CMissileRock;
class HyObject3D;

// Create flags: bit 24 the pipe; bits 25-27 a rock, bits 28-30 a drum (the drum wins
// when both are given); the first and last bit of each group also say whether the
// zako stays after its object is gone or backs away and vanishes.
constexpr uint32_t ZT03A_CF_PIPE = 0x1000000;
constexpr uint32_t ZT03A_CF_ROCK_STAY = 0x2000000, ZT03A_CF_ROCK = 0x4000000, ZT03A_CF_ROCK_VANISH = 0x8000000;
constexpr uint32_t ZT03A_CF_DRUM_STAY = 0x10000000, ZT03A_CF_DRUM = 0x20000000,
                   ZT03A_CF_DRUM_VANISH = 0x40000000;
// The pipe reaches this much further, and widens the body to 8.8 from 6.8.
constexpr float ZT03A_PIPE_REACH = 12.0f;

enum EZt03ACarry : int32_t { ZT03A_CARRY_NONE = 0, ZT03A_CARRY_ROCK = 1, ZT03A_CARRY_DRUM = 2 };

struct SZt03AKind {
    int32_t pipe;     // fights with the pipe
    EZt03ACarry carry;
    int32_t stay;     // stays after its object is gone
    int32_t vanish;   // backs away and vanishes after the throw or drop
    float attackDist; // its reach
    float radius;     // its body
};
SZt03AKind Zt03A_Kind(uint32_t createFlags, float typeAttackDist);

// Hit points by the players playing (2 for both) and the game difficulty: the rock's
// as the drum thrower's drum, the carried drum's sturdier.
int Zt03A_RockHP(int playersNow, int difficulty);
int Zt03A_DrumHP(int playersNow, int difficulty);

// The carried object hangs this far below the draw matrix; the pipe sits this far
// along its hand node.
constexpr float ZT03A_CARRY_DROP = -0.75f;
constexpr float ZT03A_PIPE_ALONG = 1.43f;
// The drum drops on its second motion for the zako of this event id.
constexpr int32_t ZT03A_DRUM_DROP_EVENT = 12;

class CZT03AAI : public CZakoHumanZT {
public:
    CZT03AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZT03AAI() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;
    float GetAttackDist() override { return m_OwnAttackDist; }
    void SetHitBlend_RunJudge() override {}
    void Draw_Extend() override;
    void MainOut_Extend() override;
    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_RunMode() override;
    int Change_BackMode() override;
    int Change_Attack_waitMode() override;
    int Change_AttackMode() override;
    int Change_DamageMode() override;
    int Change_CatchMode() override;
    int Change_DeadMode() override;
    int Change_Dead_bombMode() override;

    int GetRockHP();
    int GetDrumHP();
    // The carried object while it exists (also once broken, until it removes itself).
    CMissileRock* Object() const;
    // Where the pipe is drawn: the draw matrix, the hand node's pose, along the hand.
    void PipeMatrix(KfMatrixNNGL* out);
    void DrawPipe();

    // ---- 362-378 ----
    void ZT03A_WAIT_Init();
    void ZT03A_WAIT_Exec();
    void ZT03A_WAIT_Exit();
    void ZT03A_DEAD_Init();
    void ZT03A_DEAD_BOMB_Init();
    void ZT03A_APPROACH_Init();
    void ZT03A_APPROACH_Exec();
    void ZT03A_BACKCAMERA_Init();
    void ZT03A_BACKCAMERA_Exec();
    void ZT03A_ATTACK_Init();
    void ZT03A_ATTACK_Exec();
    void ZT03A_ATTACK_Exit();
    void ZT03A_ATTACK_WAIT_Init();
    void ZT03A_ATTACK_WAIT_Exec();
    void ZT03A_TSUKAMI_JUMP_Init();
    void ZT03A_TSUKAMI_JUMP_Exec();
    void ZT03A_TSUKAMI_JUMP_Exit();
    void ZT03A_TSUKAMI_Init();
    void ZT03A_TSUKAMI_Exec();
    void ZT03A_TSUKAMI_Exit();
    void ZT03A_RUN_Init();
    void ZT03A_RUN_Exec();
    void ZT03A_RUN_Exit();
    void ZT03A_RUN_IN_Init();
    void ZT03A_RUN_IN_Exit();
    void ZT03A_YOROKE_Init();
    void ZT03A_YOROKE_Exec();
    void ZT03A_YOROKE_Exit();
    void ZT03A_BACKVANISH_ROCK_Init();
    void ZT03A_BACKVANISH_ROCK_Exec();
    void ZT03A_BACKVANISH_DRUM_Init();
    void ZT03A_BACKVANISH_DRUM_Exec();
    void ZT03A_BACKVANISH_Exit();
    void ZT03A_NOMOVE_Init();
    void ZT03A_NOMOVE_Exec();
    void ZT03A_NOMOVE_Exit();
    void ZT03A_MACHIBUSE_Init();
    void ZT03A_MACHIBUSE_Exec();
    void ZT03A_RIDE_ESCALATOR_Init();
    void ZT03A_RIDE_ESCALATOR_Exec();
    void ZT03A_RIDE_ESCALATOR_Exit();

    HyObject3D* m_pPipe;
    // The rock or drum; the hold empties when the object removes itself.
    CMissileHold m_Object;
    int32_t m_bPipe;
    int32_t m_bCarrying;
    int32_t m_bHolding;
    int32_t m_bDrumFollow;
    int32_t m_bDrum;
    int32_t m_bStay;
    int32_t m_bVanish;
    float m_OwnAttackDist;
    float m_ReleaseFrame;

private:
    // The object shot to pieces (or gone).
    bool ObjectGone() const;
    // Breaks a held object.
    void BreakHeld();
    // The idle of its kind: carrying (with the object's own when held), with the pipe,
    // or bare-handed.
    void IdleMotions();
    // The grab choice: without the pipe, catch when LetsCatch draws yes and the manager
    // grants a jump.
    bool GrabChoice();
    bool AttackGranted();
    // Within reach: the grab choice, else attack or wait to.
    void StrikeChoice();
    void Running_Exit();
};

// The base of every human-shaped zako: the eighteen shared ZXALL states (waiting,
// approaching, backing off, attacking, grabbing, running, throwing, lynching,
// flinching, being knocked over, the three deaths, the end pose and the scripted
// stand-still) with the mode changes that lead into them, so that a type class that
// overrides nothing still behaves as a whole zako. It adds the hit reactions every
// human zako shares (the waist twist away from each shot, the lean while the players
// are pushed down, hits counted per damage part, the knock-over chain), the floor and
// wall probes of the behaviour states and the blob shadow under the feet.
#pragma once

#include <cstdint>

#include "game/enemy/ZakoBase.h"
#include "kf_varn/KfTypes.h"

struct HitMsgParam;

// The per-mode motion records' attack form: the hit frame and attack kind follow the
// motion; the last float is the types' own.
struct SAttackMotionParam {
    SMotionParam m_Motion;
    float m_HitFrame;
    int32_t m_AttackKind;
    float m_Reserved;
};

// What the human zako asks of the players, the camera controller and the sounds, in
// one small interface that tests record. The default set answers from the player
// manager (without one: no catch, push-down rate 0, the shooters at the origin, no
// throw), shakes through the camera controller and plays through the sound manager.
class CZakoHumanNeighbours {
public:
    virtual ~CZakoHumanNeighbours() = default;

    virtual int CatchType();
    virtual float PushDownRate();
    // CPlayerMgr::GetPlayerPosition of both players (the camera's place), scale 1.0.
    virtual void ShooterPosition(KfVectorNNGL* out);
    virtual void PreThrowPlayer(int player, float catchFrame, float graceTime);
    virtual void ThrowPlayer(int player, int bank, int index);
    // CCamCtrlMgr::SetShake with amplitude (0, y, 0), no roll and no delay.
    virtual void Shake(float y, float duration, int type);
    virtual void SePlay(int id);
};
// Never null; null puts the default set back.
CZakoHumanNeighbours* ZakoHumanNeighbours();
void ZakoHumanNeighbours_Install(CZakoHumanNeighbours* neighbours);

// Death motion tables of the blast and wall deaths (bank 210).
struct SHumanFlightRow {
    int32_t m_Flight;
    int32_t m_Landing;
    float m_LandingStart;
    float m_LandingHeight;
};
// What a family changes of the human deaths: the bank and rows of the blast flights
// (12 rows: blast types 0-7, then the variants 0-3), how near the camera a flung body
// strikes the screen, the camera shake of a body coming down and the root height
// below which a body shot dead has come down.
struct SHumanDeathStyle {
    int32_t m_BombBank;
    const SHumanFlightRow* m_pBombRows;
    float m_ScreenDistance;
    float m_ThudShake;
    float m_ThudHeight;
};
// The row of a blast type; types outside 0-4, 6 and 7 take the blast variant's row.
class CZakoHuman : public CZakoBase {
public:
    CZakoHuman(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);
    ~CZakoHuman() override;

    // Fails when the shadow model could not be made.
    bool Init() override;

    void EnemyMain() override;
    void MainOut() override;
    int IsInScreen(float radius) override;
    int GetNodeName(int partCode) override;
    int GetBloodLevel(int partCode) override;
    void ColliHitMsg(HitMsgParam* msg) override;

    int Change_WaitMode() override;
    int Change_WalkMode() override;
    int Change_RunMode() override;
    int Change_BackMode() override;
    int Change_Attack_waitMode() override;
    int Change_AttackMode() override;
    int Change_DamageMode() override;
    int Change_ThrowMode() override;
    int Change_LynchMode() override;
    int Change_CatchMode() override;
    int Change_Catch_failureMode() override;
    int Change_DominoMode() override;
    int Change_DeadMode() override;
    int Change_Dead_bombMode() override;
    int Change_Dead_wallMode() override;
    int Change_EndMode() override;

    const SEnemyStateHandler* GetStateHandler(int state) override;

    int IsBgColiEnable() override { return m_bBgColi; }
    void CalcShadowMatrix() override;
    int GetMyNextAttack() override;
    void ResetAllFlags() override;
    void SetUserCallBack() override;

    virtual int ColiCheckFloor();
    virtual int ColiCheckWall();
    virtual const SMotionParam& GetWaitInfo() const;
    virtual const SMotionParam& GetApproachInfo() const;
    virtual const SMotionParam& GetBackInfo() const;
    virtual const SMotionParam& GetRunInfo() const;
    virtual const SAttackMotionParam& GetAttackInfo() const;
    virtual void SetNextMode();
    // The human zako's: bank 210, the screen 8 units away.
    virtual const SHumanDeathStyle& DeathStyle() const;

    void MoveWaistInit();
    void MoveWaistCalc();

    // The finishing type of the kill message by damage-table row.
    int GetFinishDmgType(int row) override;

    // ---- The ZXALL states ----
    void Wait_Init();
    void Wait_Exec();
    void Approach_Init();
    void Approach_Exec();
    void Back_Init();
    void Back_Exec();
    void Attack_Init();
    void Attack_Exec();
    void Attack_Exit();
    void AttackWait_Init();
    void AttackWait_Exec();
    void TsukamiJump_Init();
    void TsukamiJump_Exec();
    void TsukamiJump_Exit();
    void Tsukami_Init();
    void Tsukami_Exec();
    void Tsukami_Exit();
    void TsukamiFailure_Init();
    void TsukamiFailure_Exec();
    void Run_Init();
    void Run_Exec();
    void Throw_Init();
    void Throw_Exec();
    void Throw_Exit();
    void Lynch_Init();
    void Lynch_Exec();
    void Lynch_Exit();
    void Damage_Init();
    void Damage_Exec();
    void Domino_Init();
    void Domino_Exec();
    void Domino_Exit();
    void Dead_Init();
    void Dead_Exec();
    void DeadBomb_Init();
    void DeadBomb_Exec();
    void DeadWall_Init();
    void DeadWall_Exec();
    void End_Init();
    void NoMove_Init();
    void NoMove_Exec();
    // Shared exits.
    void Walking_Exit();        // repel priority 1, main-layer speed 0
    void Priority_Exit();       // repel priority 1
    void NoDeath_Exit();        // repel priority 1, no-death flags 0
    void FloorSnap_Exit();      // floor snap on
    void Nothing();

    // ---- Fields ----
    int32_t m_bBgColi;
    int32_t m_bFloorSnap;
    int32_t m_bAppear;
    float m_Lean;
    int32_t m_LastHitPart;
    int32_t m_Variant;
    int32_t m_bDeathPose;
    int32_t m_GrabPhase;
    int32_t m_PushDownPosNo;
    KfVectorNNGL m_PushDownPos;
    float m_HitTimer;
    int32_t m_TwistPart;
    KfVectorNNGL m_ShotDir;
    KfVectorNNGL m_ShooterPos;
    int32_t m_bTwist;
    float m_TwistAmountX;
    float m_TwistAmountZ;
    float m_TwistTime;
    int32_t m_TwistAngleX;
    int32_t m_TwistAngleZ;
    int32_t m_TwistStartX;
    int32_t m_TwistStartZ;
    KfMatrixNNGL m_TwistMatrix;
    int32_t m_bWaistTwist;
    float m_LeanApplied;

    // The family words as the human families use them.
    float FlightTime() const { return FamilyFloat(0); }
    void SetFlightTime(float v) { SetFamilyFloat(0, v); }
    float LandFloor() const { return FamilyFloat(1); }
    void SetLandFloor(float v) { SetFamilyFloat(1, v); }
    float LandHeight() const { return FamilyFloat(2); }
    void SetLandHeight(float v) { SetFamilyFloat(2, v); }
    int32_t& StepFlag(int n) { return m_FamilyWords[2 + n]; }  // n = 1, 2, 3

    // The manager's walk permission ahead, `factor` times the two radii clear
    // (refused without a manager).
    int MayWalk(float factor = 1.0f);

protected:
    float FamilyFloat(int i) const;
    void SetFamilyFloat(int i, float v);
    // The random start of the walking motions: 0.99 x a draw of the main stream.
    void RandomStart();
    // The bands of the attack distance: backs off or picks the next attack; 1 when
    // the zako was inside the attack distance.
    int ChooseByDistance();
    // LYNCH before the beating: frozen once, released in front of the camera; true
    // when the release starts the beating.
    bool LynchHold(int halfAngle, bool resumes);
    // The blend flinch of DAMAGE: 1 when a free blend part took the item.
    int AddBlendMotion(int motion, int bank);
    // Every flinch changes the variant: up to ten draws of the integer stream until
    // one differs, else the next variant.
    void NextVariant();
    // A step of the flight of the blast and wall deaths; the gravity drop it took.
    float FlightStep(bool dropsNow);
    // Lands when the body has come down to its landing height, on the landing of
    // `bank`; true when it did.
    bool LandIfDown(const SHumanFlightRow& row, int bank);
    // DAMAGE's wait for the last busy blend part; 1 when the state may decide.
    bool BlendFinished() const;
    // A body contact of the domino chain: knocked over by a falling neighbour.
    void Knock(CEnemyBase* other);
};

// The node callback of the waist twist and the lean; data is the zako.
void HumanCallback(unsigned node, KfMatrixNNGL* matrix, unsigned data);

const SHumanFlightRow& ZakoHuman_BombRow(int blastType, int variant);
// The row of a blast type in a style's rows.
const SHumanFlightRow& ZakoHuman_StyleBombRow(const SHumanDeathStyle& style, int blastType, int variant);
const SHumanFlightRow& ZakoHuman_WallRow(int blastType, int variant);

// Gravity of the flung bodies, per 60² frame units.
extern const float g_ZakoBase_Bomb_Grav;

// The stage-5 boss: a floating figure in a long cloak with six bits orbiting it. It
// circles the camera, rises at the start of the fight and chains its attacks by its
// life phase; hits cost it a tenth outside an attack's cancel window and full damage
// inside, where they also drain the cancel gauge. The cloak is covered by 36 triangles
// that only ring when a shot meets them first.
#pragma once

#include <cstdint>

#include "game/bosses/base/BossBase.h"
#include "game/enemy/EnemyStateDef.h"
#include "game/enemy/motion/MotionUnion.h"
#include "game/player/collision/CharaColli.h"
#include "kf_varn/KfTypes.h"

class CST5BOSSCLOAK;

constexpr int ST5BOSS_TYPE = 37;
constexpr int ST5BOSS_BANK = 186;
constexpr int ST5BOSS_SE_PACKAGE = 12;
constexpr int ST5BOSS_CENTER_NODE = 22;
constexpr int ST5BOSS_HAND_L_NODE = 50;
constexpr int ST5BOSS_HAND_R_NODE = 96;
constexpr int ST5BOSS_WEAK_PART = 56;
constexpr int ST5BOSS_BITS = 6;
constexpr int ST5BOSS_TRIANGLES = 36;
constexpr float ST5BOSS_SHOT_REACH = 700.0f;
constexpr float ST5BOSS_SHOT_REACH_NORMAL = 300.0f;

constexpr int ST5BOSS_SE(int cue) { return (ST5BOSS_SE_PACKAGE << 16) | cue; }

// A cloak triangle: a shot on it rings and is reported, and costs nothing.
class CCharaCollisionSt5Boss : public CCharaCollision {
public:
    CCharaCollisionSt5Boss(const KfVectorNNGL* p0, const KfVectorNNGL* p1, const KfVectorNNGL* p2)
        : CCharaCollision(p0, p1, p2)
    {
    }
    void ColliHitMsg(HitMsgParam* msg) override;
};

// A value eased from start to target over a duration, and a cosine wobble whose
// amplitude eases the same way. The boss evaluates both (St5BossTrack_Step).
struct SSt5Track {
    CalcInterpolate interpTag;
    float target, start, value, enabled, time, duration, ratio;
    CalcSimpleCurve curveTag;
    float ampTarget, ampStart, amp;
    int32_t angle;
    float speed;
    int32_t curveEnabled;
    float curveTime, curveDuration, output;

    void MoveValue(float to, float frames);
    void MoveAmp(float to, float frames, float degreesPerFrame);
    float Sum() const { return value + output; }
};
// One frame of a track: the eased value by the frame step, the wobble's angle by its
// speed per call.
void St5BossTrack_Step(SSt5Track& t, float step);

class CST5BOSSAI : public CBossBase {
public:
    CST5BOSSAI(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot);
    ~CST5BOSSAI() override;

    void EnemyPre() override;
    void EnemyMain() override;
    void Draw() override;
    void Post() override {}
    void Kill() override;
    void GetCenterPos(KfVectorNNGL& out) override;
    void ColliHitMsg(HitMsgParam* msg) override;
    const SEnemyStateHandler* GetStateHandler(int state) override;

    // Attack choice and cancel window.
    void SetNextState();
    void OnCancelMode(float size);
    void OffCancelMode();
    // Body looks.
    void ChoiceDamaged();
    void ChoiceNormal();
    void InitNormal();
    int ChkMotionEnd() const;

    // Movement and placement.
    void CalcAndSetPos();
    void CalcAndSetRotatiton();
    void CalcInterp();
    void CalcJump();
    float CalcAtk02Ypos() const;
    void InitAtk02Ypos(float frames);
    KfMatrixNNGL* GetDrawMatrixSt5Boss();
    void CalcCorners();

    // Orbit, dash, bits and loop sounds.
    void CircleMove();
    void ReqCircleStop(float frames);
    void InitInterp(float frames, const int* angleStep, unsigned arc);
    void MakeBitPos();
    void ReqDischarge();
    void PlayCharge();
    void PlayMant();
    void PlayWhirl();
    void StopCharge();
    void StopMant();
    void StopWhirl();

    // Building blocks of the attack states.
    void HeightTo(float a, float d, float w, float e);
    void RadiusTo(float a, float d, float w, float e);
    void RadiusTo(float a, float d);
    void CircleRestart(float k = 1.0f);
    static void LockSpeeds(float v);
    void Motion(int body, int cloak, bool hard = false, float speed = 1.0f);
    void EntryMotion();
    void ChargeAt(float tLeft, float tRight);
    // The strike on both players: the window closes and the bits fly back out.
    void StrikeBoth(int kind);
    // One wave from the model node along control-point set `index`.
    void ShootMissile(int node, int index, float step);

    // States 569, 570, 581.
    void WAIT_Init();
    void WAIT_Exec();
    void PRESTART_Exec();
    void OTHERMODEWAIT_Exec();
    void Nothing() {}

    // States 571 to 574: the knife attacks and their recoveries.
    void ST5BOSS_ATK01A_Init();
    void ST5BOSS_ATK01A_Exec();
    void ST5BOSS_ATK01A_Exit();
    void ST5BOSS_ATK01A_CANCEL_Init();
    void ST5BOSS_ATK01A_CANCEL_Exec() { CancelRecovery_Exec(); }
    void ST5BOSS_ATK01A_CANCEL_Exit() { CancelRecovery_Exit(); }
    void ST5BOSS_ATK01B_Init();
    void ST5BOSS_ATK01B_Exec();
    void ST5BOSS_ATK01B_Exit();
    void ST5BOSS_ATK01B_CANCEL_Init();
    void ST5BOSS_ATK01B_CANCEL_Exec() { CancelRecovery_Exec(); }
    void ST5BOSS_ATK01B_CANCEL_Exit() { CancelRecovery_Exit(); }
    void KnifeApproach();
    void DashTrailAcross();
    // The recovery after a cancel, alike for every attack.
    void CancelRecovery_Exec();
    void CancelRecovery_Exit();
    // States 575 and 576: the dash attack and its recovery.
    void ST5BOSS_ATK02_Init();
    void ST5BOSS_ATK02_Exec();
    void ST5BOSS_ATK02_Exit();
    void ST5BOSS_ATK02_CANCEL_Init();
    void ST5BOSS_ATK02_CANCEL_Exec() { CancelRecovery_Exec(); }
    void ST5BOSS_ATK02_CANCEL_Exit() { CancelRecovery_Exit(); }
    // States 577 and 578: the volley attack and its recovery.
    void ST5BOSS_ATK03_Init();
    void ST5BOSS_ATK03_Exec();
    void ST5BOSS_ATK03_Exit();
    void ST5BOSS_ATK03_CANCEL_Init();
    void ST5BOSS_ATK03_CANCEL_Exec() { CancelRecovery_Exec(); }
    void ST5BOSS_ATK03_CANCEL_Exit() { CancelRecovery_Exit(); }
    void RestartVolley();
    // States 579 and 580: the whirl attack and its recovery.
    void ST5BOSS_ATK04_Init();
    void ST5BOSS_ATK04_Exec();
    void ST5BOSS_ATK04_Exit();
    void ST5BOSS_ATK04_CANCEL_Init();
    void ST5BOSS_ATK04_CANCEL_Exec() { CancelRecovery_Exec(); }
    void ST5BOSS_ATK04_CANCEL_Exit() { CancelRecovery_Exit(); }
    void TornadoFade(int mode);
    void WhirlBreakOff();

    float m_fMaxHP;
    int32_t m_bWeakPointOpen;
    SSt5Track m_HeightTrack;
    SSt5Track m_RadiusTrack;
    int32_t m_iPhase;
    int32_t m_iCancelHits;
    int32_t m_bWhirlPushed;
    float m_fWhirlPushTime;
    int32_t m_iTornadoFade;
    float m_fTornadoFadeTime;
    int32_t m_bFirstAttack;
    int32_t m_hChargeSE, m_bChargeSENone, m_bChargeSEOn;
    int32_t m_hMantSE, m_bMantSENone, m_bMantSEOn;
    int32_t m_hWhirlSE, m_bWhirlSENone, m_bWhirlSEOn;
    float m_fDamageVoiceWait;
    int32_t m_bDamagedLook;
    int32_t m_iAtkStep;
    float m_fStateTime;
    int32_t m_bTurnDir;
    int32_t m_bEarlyMotionEnd;
    int32_t m_bCircle;
    int32_t m_bCircleStop;
    int32_t m_bCancelMode;
    int32_t m_bDead;
    float m_fCircleSpeed;
    float m_fCircleSpeedTgt;
    float m_fCircleAccelFrames;
    float m_fCircleSpeedTbl[3];
    float m_fCircleStopDec;
    int32_t m_iYaw;
    KfVectorNNGL m_vInterpEnd, m_vInterpStart;
    int32_t m_iRotX, m_iRotY, m_iRotZ;
    float m_fJumpHeight;
    float m_fInterpRate, m_fInterpSpeed;
    float m_fJumpRate, m_fJumpSpeed;
    int32_t m_bHighSwing;
    int32_t m_bHitImmune;
    int32_t m_bNoReaction;
    int32_t m_iDashEffectCount;
    int32_t m_iPosMode;
    int32_t m_bAtkDealt;
    float m_fVolleyStart;
    int32_t m_bVolleyShot[3];
    KfVectorNNGL m_vColliVertex[35];
    CCharaCollisionSt5Boss* m_ColliPart[ST5BOSS_TRIANGLES];
    KfMatrixNNGL m_mBit[ST5BOSS_BITS];
    KfMatrixNNGL m_mBitBase[ST5BOSS_BITS];
    int32_t m_iBitAngle[ST5BOSS_BITS];
    KfVectorNNGL m_vBitOrbit[ST5BOSS_BITS];
    int32_t m_bBitDir[ST5BOSS_BITS];
    float m_fBitAngSpeed[ST5BOSS_BITS];
    float m_fBitSpin[ST5BOSS_BITS];

    HyObject3D* m_pNormalModel = nullptr;
    HyObject3D* m_pDamagedModel = nullptr;

private:
    void RandomBitOrbit(int bit);
    void BitStep(int32_t& charge, int32_t& discharge, float& time, int firstBit);
    void CancelPath();
    void DeathPath();
    void CommonEnd();
    void GaugeEndFrame();
    void ArmMarker();
    void PlayLoop(int32_t handle, int32_t none, int32_t& on, int cue);
    void StopLoop(int32_t handle, int32_t none, int32_t& on);
    KfMatrixNNGL m_DrawCentre;
};

// The file-level state the boss shares with its holders and attacks.
extern int32_t sbCST5BOSSACR_CHARGE_Flg;
extern float sfCST5BOSSACR_CHARGE_Time;
extern int32_t sbCST5BOSSACR_AURA01_Flg;
extern float sfCST5BOSSACR_AURA01_Time;
extern int32_t sbCST5BOSSACR_BIT_ATKChargeL, sbCST5BOSSACR_BIT_ATKChargeR;
extern int32_t sbCST5BOSSACR_BIT_ChargeL, sbCST5BOSSACR_BIT_ChargeR;
extern int32_t sbCST5BOSSACR_BIT_DischargeL, sbCST5BOSSACR_BIT_DischargeR;
extern float sfCST5BOSSACR_BIT_TimeL, sfCST5BOSSACR_BIT_TimeR;
extern float sfEnmLockCamSpeed;
extern float sfEnmLockNowCamSpeed_Org, sfEnmLockNowCamSpeed_Tgt, sfEnmLockNowCamSpeed_Now;
// Motion pairs {body, cloak or -1}.
extern const int32_t st5bmottbl[31][2];
// The corners of the 36 cloak triangles in construction order.
extern const int8_t kSt5BossTriangle[ST5BOSS_TRIANGLES][3];

// The handlers of the attacks' states (null for other states).
const SEnemyStateHandler* St5Boss_Atk01Handler(int state);
const SEnemyStateHandler* St5Boss_Atk02Handler(int state);
const SEnemyStateHandler* St5Boss_Atk03Handler(int state);
const SEnemyStateHandler* St5Boss_Atk04Handler(int state);

// The enemy manager's constructor of kind 37.
CBossBase* St5Boss_Create(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot);

// The base damage of one body shot by difficulty (0 to 15) and players.
float St5Boss_Vital(int difficulty, bool both);
// The damage factor of a state inside the cancel window.
float St5Boss_StateFactor(int state);
// The next attack for a phase and state; `draw` is called only where the table draws.
int St5Boss_NextState(int phase, int state, int (*draw)());

// The stage-4 boss: a creature the fight script moves through four areas of the
// arena. Shots never lower its life: every hit drains the cancel gauge, and a gauge
// emptied while the script allows it breaks off the attack being wound up. Attacks
// that are not broken off hurt both players at a fixed frame of their motion. Sounds,
// effects and camera shakes follow a table per motion (St4BossSound.cpp); hits shake
// the body and make the weak point recoil (St4BossHit.cpp).
#pragma once

#include <cstdint>

#include "game/bosses/base/BossBase.h"
#include "kf_varn/KfTypes.h"

class CTrunk;
class CAcrCoordinate;
class CST4BOSSACR;

// The script's orders (SendMessage).
enum eSt4BossMessage : int {
    ST4BOSS_MSG_PLACE_AREA01 = 0,
    ST4BOSS_MSG_AREA02 = 1,
    ST4BOSS_MSG_PLACE_AREA02_EXIT = 2,
    ST4BOSS_MSG_PLACE_AREA02_ROOF = 3,
    ST4BOSS_MSG_PLACE_AREA02_LEAVE = 4,
    ST4BOSS_MSG_AREA03 = 5,
    ST4BOSS_MSG_AREA04 = 6,
};

constexpr int ST4BOSS_TYPE = 36;
constexpr int ST4BOSS_SLOTS = 20;
constexpr int ST4BOSS_WEAK_NODE = 53;
constexpr int ST4BOSS_CHEST_NODE = 51;
constexpr int ST4BOSS_BODY_NODE = 90;
constexpr int ST4BOSS_SE_PACKAGE = 11;
// The attack kinds of the player manager's damage table.
constexpr int ST4BOSS_ATTACK_KIND = 13;
constexpr int ST4BOSS_ATTACK_KIND_AREA04 = 14;
// The kill score AREA04_DMG gives.
constexpr int ST4BOSS_DMG_SCORE = 1500;
// A frame with a cancel open shows the gauge for this long after the window closes.
constexpr float ST4BOSS_GAUGE_TIME = 120.0f;

class CST4BOSSAI : public CBossBase {
public:
    CST4BOSSAI(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot);
    ~CST4BOSSAI() override;

    void EnemyMain() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void GetCenterPos(KfVectorNNGL& out) override;
    int GetBloodLevel(int) override { return 0; }
    void ColliHitMsg(HitMsgParam* msg) override;
    void SetCapsule() override;
    int Change_DeadMode() override;
    void SetUserCallBack() override;
    const SEnemyStateHandler* GetStateHandler(int state) override;

    void SendMessage(int message);
    void SndInit();
    void SndProc();
    int CheckWeakDispMotion();

    // States 561 to 568.
    void AREA01_Init();
    void AREA01_Exec();
    void AREA02_Init();
    void AREA02_Exec();
    void AREA02_Exit();
    void AREA03_Init();
    void AREA03_Exec();
    void AREA04_START_Init();
    void AREA04_START_Exec();
    void AREA04_Init();
    void AREA04_Exec();
    void AREA04_LOOP_Init();
    void AREA04_LOOP_Exec();
    void AREA04_DMG_Init();
    void Nothing() {}

    // An effect of boss-manager set 0 in the lowest free slot; the slot, or -1 when
    // none is free or there is no set to play.
    int StartSlotEffect(int trunk, const KfMatrixNNGL& matrix, int env);
    // The matrix at a model node's point (offset in node space), without rotation.
    void NodePointMatrix(KfMatrixNNGL* out, int node, const KfVectorNNGL& offset);
    // The cancel gauge of share x maximum life (nothing when that is not above 0).
    void ArmGauge(float share);

    int32_t m_Step;
    int32_t m_AttackOver;
    int32_t m_HitReaction;
    int32_t m_MarkerShown;
    float m_GaugeTimer;
    int32_t m_AttackArmed;
    int32_t m_ArticlePending;
    int32_t m_SeHandle;
    int32_t m_Cancelled;
    float m_Height;
    KfVectorNNGL m_Velocity;
    KfVectorNNGL m_Position;
    float m_AreaTimer;
    int32_t m_SndCursor;
    CAcrCoordinate* m_pWaitAcr;
    CTrunk* m_pTrunk[ST4BOSS_SLOTS];
    KfMatrixNNGL m_TrunkMatrix[ST4BOSS_SLOTS];
    int32_t m_TrunkEnv[ST4BOSS_SLOTS];
    float m_ShakeTimer;
    KfVectorNNGL m_ShakeVec;
    float m_RecoilWeight;
    int32_t m_RecoilTarget[4];
    int32_t m_RecoilAngle[4];

private:
    // Plays a motion of the boss's own bank; hold keeps its last frame; the sound
    // cursor starts over.
    void Play(int motion, unsigned link = 0, bool hold = false);
    void PlaceRoot(const KfVectorNNGL& at);
    // Root, yaw, step and motion of a placement, the motion moved to `frame` with the
    // table entries before it passed over.
    void Place(const KfVectorNNGL& at, int yaw, int step, int motion, float frame, bool hold = false);
    void SkipSoundsBefore(float frame);
    // Hurts both players once the armed attack's frame is reached; 1 when it did.
    int AttackAt(float frame, int kind, bool unlessCancelled);
    // Consumes the cancel noted by a hit: 1 when there was one.
    int TakeCancel();
    void MoveRow(const float (&xs)[3], float z);
    void StopLoopSound();
    void KillWaitAcr();
    void SetWaitAcr(CST4BOSSACR* holder);
    void DeleteSlots();
    void MarkerAndGauge();
    void DecayReactions();
    void SlotEffectsStep();
    void SoundEffect(int code);
    void SoundShake(int code);
    void HitEffect(const HitMsgParam& msg, int trunk);
    void RequestShake();
    void RequestRecoil();
    bool SeHandleUsable() const;
    float Frame() const { return GetFrameNo(); }

    // The emptied gauge has been reported; a new gauge clears it.
    int32_t m_CancelReported = 0;
};

extern CST4BOSSAI* pST4BOSSAI;

// The enemy manager's constructor of kind 36.
CBossBase* St4Boss_Create(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot);

// The model-node callback: the body shake on node 90, the recoil on nodes 53 and 51.
void St4BossCallback(unsigned node, KfMatrixNNGL* matrix, unsigned data);

// The cancel-gauge damage of one weak-point hit: by the boss's state, its own step
// (AREA02, AREA03) or the fight script's step (AREA01), whether both play (nowPlayer
// 2) and the game difficulty 0 to 15.
float St4Boss_WeakDamage(int state, int step, int scriptStep, int nowPlayer, int difficulty);

// One entry of the per-motion sound table.
struct SSt4BossSoundEntry {
    int32_t se;     // package << 16 | cue, -1 none
    float frame;    // negative ends the row
    int32_t effect; // 0 none, 1 to 10
    int32_t shake;  // 0 none, 1 to 5
};
constexpr int ST4BOSS_SOUND_ROWS = 21;
constexpr int ST4BOSS_SOUND_ENTRIES = 15;
// The row of a motion, null for a motion without one; entries of the row in order.
const SSt4BossSoundEntry* St4BossSoundRow(int motion);

// One of the two players: a task under the player manager that lives for the whole
// mode whether or not anybody plays. It runs the twelve-state machine from waiting
// for start through play to continue and game over; while it plays it turns its
// gun's input into shots, aim probes, reloads, grenade throws and shake input; it
// keeps life, grenades, ammunition, score and the per-stage counters, takes damage,
// and owns its part of the HUD (bank 61), its gun effects, voices, sounds and gun
// motor.
#pragma once

#include "game/frame/shared/CsPlayer.h"
#include "game/player/PlayerMgr.h"
#include "kf_varn/KfTypes.h"
#include "system/IzCollision.h"
#include "task/MlTask.h"

class CTrunk;
class CPlayer;

namespace CellSprite {
class CScene;
}

enum PlayerState : int {
    PLSTATE_WAIT = 0,
    PLSTATE_CHARAINIT = 1,
    PLSTATE_GAMEINIT = 2,
    PLSTATE_PLAY = 3,
    PLSTATE_HOLD = 4,
    PLSTATE_SELECT = 5,
    PLSTATE_RESULT = 6,
    PLSTATE_ENDING = 7,
    PLSTATE_CONTINIT = 8,
    PLSTATE_CONT = 9,
    PLSTATE_GAMECONTINIT = 10,
    PLSTATE_GAMECONT = 11,
};

enum PlayerMessageType : int {
    PLMSG_SCORE = 0,
    PLMSG_ITEM = 1,
    PLMSG_LIFE_UP = 2,
    PLMSG_LIFE_UP2 = 3,
    PLMSG_GRENADE_UP = 4,
    PLMSG_GRENADE_FILL = 5,
    PLMSG_NONE = 6,
    PLMSG_EXPLOSION = 7,
    PLMSG_BLAST_KILL = 8,
    PLMSG_HIT = 9,
    PLMSG_CHALLENGE = 10,
    PLMSG_CHALLENGE_CLEAR = 11,
    PLMSG_CONTINUE_OFFER = 12,
    PLMSG_CONTINUE = 13,
    PLMSG_KILL = 14,
    PLMSG_STAGE_RANK = 15,
};

enum PlayerParamId : int {
    PLPARAM_SCORE = 0,
    PLPARAM_LIFE = 1,
    PLPARAM_GRENADES = 2,
    PLPARAM_SHOTS = 3,
    PLPARAM_HITS = 4,
    PLPARAM_CHALLENGES = 5,
    PLPARAM_CHALLENGES_CLEARED = 6,
    PLPARAM_CONTINUES = 7,
    PLPARAM_KILLS = 8,
    PLPARAM_STAGE_COUNTER = 9, // 9..14: counters 0..5 of stage a
    PLPARAM_STAGE_KILLS = 15,
    PLPARAM_STAGE_RANK = 16,
    PLPARAM_ITEMS = 17,
};

// Talk kinds of TalkPlayer.
enum : int {
    PLTALK_SWSHOT = 0,
    PLTALK_SWSUCCESS = 1,
    PLTALK_SWFAILED = 2,
    PLTALK_CATCH = 3,
    PLTALK_CATCHBOSS1 = 4,
    PLTALK_CATCHBOSS3 = 6,
    PLTALK_DAMAGE = 10,
};

constexpr int PLAYER_COUNTER_KINDS = 12;
constexpr int PLAYER_STAGES = 7;
constexpr int PLAYER_ITEM_KINDS = 9;
constexpr int PLAYER_SCORE_MAX = 9999999;
constexpr int PLAYER_MAGAZINE = 30;
constexpr int PLAYER_GRENADES_MAX = 5;
constexpr float PLAYER_PROTECT_TIME = 180.0f;
constexpr float PLAYER_CONTINUE_TIME = 900.0f;
constexpr float PLAYER_SHOT_INTERVAL = 3.0f;
constexpr float PLAYER_PROBE_INTERVAL = 12.0f;
constexpr float PLAYER_RELOAD_TIME = 21.0f;
constexpr int PLAYER_TALK_NONE = -1;
constexpr int PLAYER_TALK_CHOICES = 5;
constexpr int PLAYER_DIGITS = 7;
constexpr int PLAYER_GAUGE_BRANCHES = 34;

// HUD scenes of bank 61, in the player's order.
enum : int {
    PLHUD_LIFE = 0,
    PLHUD_GRENADE,
    PLHUD_GUN,
    PLHUD_DAMAGE,
    PLHUD_RELOAD,
    PLHUD_CONTINUE,
    PLHUD_HEADSHOT,
    PLHUD_LIFEUP,
    PLHUD_GRENADEUP,
    PLHUD_ITEM,
    PLHUD_BONUS,
    PLHUD_DIGIT,
    PLHUD_SCENES,
};

// A pop-up or damage screen of one player: one sprite player on a scene that can
// change, drawn while its owner plays or counts down.
class CPlayerSprite : public MlTask {
public:
    CPlayerSprite(MlTask* parent, CPlayer* owner, CellSprite::CScene* scene, int priority);
    ~CPlayerSprite() override;
    void Main() override;
    void Draw() override;

    void SetAnim(int bank);
    void SetScene(CellSprite::CScene* scene);
    void SetTextureKind(ePlTexKind kind);
    void Stop() { m_Stopped = 1; }

    CPlayer* m_pOwner;
    CCsTextureCrops* m_pCrops;
    CellSprite::CScene* m_pScene;
    CCsPlayer m_Spr;
    int m_Stopped;
    int m_Priority;
};

class CPlayer : public MlTask {
public:
    CPlayer(MlTask* parent, signed char number);
    ~CPlayer() override;
    void Pre() override;
    void Main() override;
    void Draw() override;
    void Post() override;
    void Kill() override;

    void Init();
    void SendMessage(int type, int index, int value);
    int GetPlayerParam(int id, int a, int b) const;
    int DamagePlayer(int kind, unsigned int both);
    int CanDamagePlayer() const;
    int CheckPlayerGameMode(unsigned int flag) const;
    // Screen aim to camera-space and world vectors; 0 without a camera.
    static int GetTarget(int player, int env, int camera, KfVectorNNGL* origin, KfVectorNNGL* world,
                         KfVectorNNGL* mirrored, KfVectorNNGL* wide, KfVectorNNGL* cameraSpace);
    void CalcTargetVector();
    void GetPlayerShot2DPosition(float* x, float* y, unsigned int* shot, unsigned int* onScreen) const;
    // Picks the line of a talk kind (never the one said last of the kind); the line's
    // subtitle and voice ids are still to be tabled.
    void TalkPlayer(int kind);
    void SetStageSpriteData(int bank, int item);
    void ReleaseStageSpriteData();
    void StageParameterInit();
    void ContinueParameterInit();
    void GameParameterInit();
    // The score display's digit banks, rightmost digit first: leading zeros from the
    // leading-zero set. `plain` picks the banks of screen-ratio class 2.
    static void ScoreDigitBanks(int total, bool plain, int bank[PLAYER_DIGITS]);

    signed char m_No;
    int m_State;
    int m_Life;
    int m_LifeInit;
    int m_LifeMax;
    int m_GrenadesInit;
    int m_Counter[PLAYER_COUNTER_KINDS][PLAYER_STAGES];
    int m_StageRank[PLAYER_STAGES];
    int m_HeadshotChain;
    float m_ContinueTimer;
    float m_ProtectTimer;
    int m_DamageVoice;
    int m_AmmoEmpty;
    int m_EmptyArmed;
    float m_EmptyTimer;
    int m_ReloadKind;
    int m_Joined;
    int m_StartGuard;
    int m_OneCoin;
    int m_Items[PLAYER_ITEM_KINDS];
    // Aim: origin, world direction, camera-space direction, mirrored and wide.
    KfVectorNNGL m_ShotOrigin, m_ShotDir, m_CameraDir, m_MirrorDir, m_WideDir;
    int m_ShotThisFrame;
    float m_SwingSoundTimer;
    int m_AimValid;
    int m_ProbeSent;
    int m_Ammo;
    int m_Magazine;
    float m_ShotTimer;
    float m_ProbeTimer;
    float m_ReloadTimer;
    int m_FullReload;
    int m_TriggerReleased;
    int m_SeHandle;
    int m_FiringOn;
    int m_Firing;
    float m_FiringTimer;
    int m_Grenades;
    float m_GrenadeTimer;
    int m_GrenadeThrown;
    int m_GrenadePhase;
    float m_TalkTimer;
    int m_TalkCounter;
    float m_ThrowPower;
    // HUD sprite players and their scenes.
    CCsPlayer m_SprLife, m_SprGrenade, m_SprGun, m_SprReload, m_SprContinue;
    CCsPlayer m_SprDigit[PLAYER_DIGITS];
    CellSprite::CScene* m_pScene[PLHUD_SCENES];
    CellSprite::CScene* m_pStageScene; // the damage screen of texture kind 1
    int m_HudLoaded;
    int m_ContinueShown;
    int m_ContinuePhase; // 0 counting, 1 the countdown's end banks, 2 the last bank
    CPlayerSprite* m_pDamageA;
    CPlayerSprite* m_pDamageB;
    CPlayerSprite* m_pHeadshot;
    CPlayerSprite* m_pItem;
    CPlayerSprite* m_pBonus;
    CTrunk* m_pDamageEffect;
    CTrunk* m_pGauge;
    CTrunk* m_pMuzzle;
    CTrunk* m_pHand;
    KfMatrixNNGL m_MuzzleMatrix;
    int m_MuzzleVariant;
    int m_LastTalkChoice[PLAYER_TALK_CHOICES];
    int m_LastTalk; // kind of the last line said
    int m_TalkLine;  // its line in the kind's table
    IzCollisionLine m_ShotLine;
    IzCollisionLine m_ProbeLine;
    int m_GunBlocked; // the gun-state sprite shows the block

    // The manager's move of a player in the game to `state`. One whose join has not run
    // yet (character init: a start pressed as the mode began) runs it first, so that it
    // comes in with its gauges and gun as after any join.
    void MoveTo(int state);

private:
    void RunState(int pause);
    void WaitStart(int pause);
    void CharaInit();
    void GameInit();
    void PlayStep(int pause);
    void ContInit();
    void ContStep(int pause);
    void GameContStep(int pause);
    bool TryJoin(int costIndex);
    void ShotProc();
    void Shot();
    void FicShotProc();
    void ReloadProc();
    void StartReload(int kind);
    void ShotSWProc();
    void ShotSW();
    void SwingProc();
    void SndMain();
    void SndPost();
    void SprInit();
    void SprMain();
    void AcrInit();
    void AcrMain();
    void AcrDraw();
    void DrawScore();
    void FullGauge();
    void ShowLife(int dying);
    void ShowGrenades(bool atEnd);
    void StopDamageScreens();
    void SetGunMotor(bool on);
    bool Blocked() const;
    int Stage() const;
    int Bank(int plain, int wide) const;
    void AddScore(int points);
};

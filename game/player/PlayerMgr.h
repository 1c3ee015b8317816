// The player manager: the per-mode task that owns both players and is the one door
// through which the rest of the game reaches them. It routes messages, parameter
// queries and damage, runs the stage flow's hold, select, result and ending modes,
// and the situations that take both players at once: an enemy's catch, the enemies'
// push-down (a struggle gauge the players shake down), the push-down attack and the
// throw. It owns the shared HUD (hold banner and skip prompt, the catch and push-down
// gauge, the danger banner) from data bank 61 and the player effect data set from
// bank 60, and keeps the slots of the shots' impact effects.
#pragma once

#include "game/frame/shared/CsPlayer.h"
#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

class CAvpDiamante;
class CPlayer;
class CPlayerEffect;
class MlTask;

namespace CellSprite {
class CScene;
}

enum ePlTexKind : int {
    PLTEX_COMMON = 0,
    PLTEX_STAGE = 1,
};

// Catch kind flags: the kind word of a catch or push-down.
enum : int {
    PLCATCH_PROP_MASK = 0x3,
    PLCATCH_PROP_SHAKE = 0x2,
    PLCATCH_OWNER_MASK = 0x1c,
    PLCATCH_OWNER_ZAKO = 0x0,
    PLCATCH_OWNER_BOSS = 0x8,
    PLCATCH_OWNER_SCRIPT = 0xc,
    PLCATCH_FAIL_MASK = 0xe0,
    PLCATCH_FAIL_DAMAGE = 0x20,
    PLCATCH_FAIL_EVENT = 0x40,
    PLCATCH_FAIL_BOTH = 0x60,
    PLCATCH_PROMPT_MASK = 0x700,
};

// Gauge rate that asks for the fixed gauge (500 with one player, 1000 with two).
constexpr int PLMGR_GAUGE_BY_PLAYERS = 0x12345678;
constexpr int PLMGR_EVENT_ESCAPED = 291;
constexpr int PLMGR_EVENT_FAILED = 292;
constexpr int PLMGR_IMPACT_SLOTS = 128;
constexpr int PLMGR_BANK_EFFECT = 60;
constexpr int PLMGR_BANK_HUD = 61;
constexpr float PLMGR_GROWTH_RATE = 0.003f;

// The nine HUD sprites, in the manager's order.
enum : int {
    PLSPR_BANNER = 0,
    PLSPR_HOLD0 = 1,
    PLSPR_HOLD1 = 2,
    PLSPR_SKIP = 3,
    PLSPR_SHAKE_SCREEN = 4,
    PLSPR_GAUGE = 5,
    PLSPR_SHAKE_PROMPT = 6,
    PLSPR_TIME_BAR = 7,
    PLSPR_DANGER = 8,
    PLSPR_COUNT = 9,
};

class CPlayerMgr : public MlTask {
public:
    explicit CPlayerMgr(MlTask* parent);
    ~CPlayerMgr() override;
    void Main() override;
    void Draw() override;

    // Player access: 0, 1, or 2 for both where said; other numbers do nothing.
    int SendMessage(int player, int type, int index, int value);
    int GetPlayerParam(int player, int id, int a, int b);
    int DamagePlayer(int player, int kind);
    int CanDamagePlayer(int player);
    int GetNowPlayer(unsigned int flag);
    int GetUntilPlayer();
    int GetPlayerLife();
    int GetOneCoinFlag();
    int CheckGameContinue();
    int GetPlayerPosition(KfVectorNNGL* out, int player, float scale, unsigned int force);
    int GetPlayerShotVector(KfVectorNNGL* direction, KfVectorNNGL* mirrored, KfVectorNNGL* wide,
                            KfVectorNNGL* fourth, int player);
    void GetPlayerShot2DPosition(int player, float* x, float* y, unsigned int* shot, unsigned int* onScreen);
    void CalcTargetVector();

    // Stage flow.
    void SetHoldMode(unsigned int skipAllowed);
    void ResetHoldMode();
    void SetSelectMode();
    void ResetSelectMode();
    void SetResultMode();
    void ResetResultMode();
    void SetEndingMode();

    // Catch, push-down and throw.
    int CatchPlayer(int player, int kind, int gaugeRate, float gaugeScale, float catchTime, int cameraMotion,
                    int cameraIndex, int articleId, float cameraArgument);
    void ReleasePlayer(unsigned int escaped);
    int ResetCatchPlayerTime(float time);
    int JumpingEnemy(int, int);
    // The enemy manager and the event command start a push-down through here, each
    // with its own values; the caller chooses the camera.
    int StartPushDown(int kind, float time, float growth, float gauge, float maximum);
    int PushDownAttackPlayer(int player);
    void CancelPushDownPlayer(unsigned int escaped);
    void InputPushDownPower(float power);
    int InputSwing(int player, float strength);
    void SetSwingRate(float rate);
    void SetShakeSprite();
    int PreThrowPlayer(int player, float catchFrame, float graceTime);
    int ThrowPlayer(int player, int bank, int index);
    int GetCatchType() const;
    float GetPushDownRate() const;
    float GetSwingRate() const;
    int IsThrowShotDisable() const;

    void SetStageSpriteData(int bank, int cropsItem, int motionItem, int player0Item, int player1Item);
    void ReleaseStageSpriteData();
    void Init();
    void StageParameterInit();

    CPlayer* m_pPlayer[2];
    int m_HoldMode, m_HoldSkip, m_SelectMode, m_ResultMode, m_SWTalkMode;
    // Catch record.
    int m_Catched;
    float m_CatchTime, m_CatchTimeLeft;
    int m_CamMotion, m_CamIndex; // -1: none
    float m_CamArgument;
    int m_ArticleId;
    int m_CatchKind;
    int m_PushDown;
    float m_PushDownGrowth;
    int m_PushDownAttack;
    int m_ThrowPending, m_ThrowGrace;
    float m_ThrowGraceTimer;
    float m_Gauge;
    float m_ShakeTotal[2];
    float m_GaugeMax;
    int m_GaugeInput;
    int m_Danger;
    float m_DangerTimer;
    // The crop tables carry the texture they cut from (the item after them).
    CCsTextureCrops* m_pCrops;
    CCsTextureCrops* m_pStageCrops;
    CCsPlayer m_Spr[PLSPR_COUNT];
    CellSprite::CScene* m_pScene[PLSPR_COUNT];
    int m_HoldShown, m_CatchShown, m_DangerShown, m_HudLoaded, m_CatchHudKind;
    CAvpDiamante* m_pDiamante;
    // The shots' impact effects, filled by the attack scan.
    CPlayerEffect* m_pImpact[PLMGR_IMPACT_SLOTS];
    int m_DelaySound;
    float m_DelaySoundTimer;

private:
    CPlayer* Player(int player) const { return player == 0 || player == 1 ? m_pPlayer[player] : nullptr; }
    bool AnyInPlay() const;
    int Bank(int plain, int wide) const;
    void Play(int sprite, int bank, int next, bool loop, float frame = 0.0f);
    bool AtEnd(int sprite) const;
    bool Showing(int sprite, int plain, int wide) const;
    void AcrInit();
    void SprInit();
    void SprMain();
    void PushDownProc();
    void UpdateGaugeSprite();
    void SkipPromptStep();
    void Fail(int kind);
    void EscapeEvent(int kind);
    void Relief();
    void Cry();
    void ReturnCamera(int modeA, int modeB);
    void PlayersTo(int state, bool onlyFrom, int from);
    int SkipBanksWanted() const;
    int m_SkipBanks; // the skip prompt shows its skip banks
};

extern CPlayerMgr* pPlayerMgr;

void new_PlayerMgr(MlTask* parent);

void PlMgr_Init();
void PlMgr_StageParameterInit();
void PlMgr_CalcTargetVector();
int PlMgr_CanDamagePlayer(int player);
int PlMgr_DamagePlayer(int player, int kind);
int PlMgr_CheckGameContinue();
int PlMgr_GetUntilPlayer();
int PlMgr_GetOneCoinFlag();
void PlMgr_SetHoldMode(unsigned int skipAllowed);
void PlMgr_ResetHoldMode();
int PlMgr_IsHoldMode();
int PlMgr_IsHoldSkipMode();
void PlMgr_SetSelectMode();
void PlMgr_ResetSelectMode();
int PlMgr_IsSelectMode();
void PlMgr_SetResultMode();
void PlMgr_ResetResultMode();
int PlMgr_IsResultMode();
void PlMgr_SetEndingMode();
void PlMgr_SetSWTalkMode();
void PlMgr_ResetSWTalkMode();
int PlMgr_IsSWTalkMode();
int PlMgr_IsCatched();
int PlMgr_IsPushDowned();
int PlMgr_IsThrowShotDisable();
int PlMgr_GetCatchType();
float PlMgr_GetPushDownRate();
float PlMgr_GetSwingRate();
void PlMgr_SetSwingRate(float rate);
int PlMgr_InputSwing(int player, float strength);
void PlMgr_InputPushDownPower(float power);
void PlMgr_ReleasePlayer();
void PlMgr_SetStageSpriteData(int bank, int cropsItem, int motionItem, int player0Item, int player1Item);
void PlMgr_ReleaseStageSpriteData();
CCsTextureCrops* PlMgr_GetTextureCropsPtr(ePlTexKind kind);
CAvpDiamante* PlMgr_GetDiamantePtr();
// A scene from a data item of the bank; an empty scene when the item is missing, null
// without memory. The caller owns it.
CellSprite::CScene* PlMgr_NewScene(int bank, int item);
// The managers' set-up host (game/frame/mode/MgrSetupHost.h) answers these while no
// player manager exists.
int PlMgr_GetNowPlayer(unsigned kind);
int PlMgr_GetPlayerLife();
void PlMgr_SendMessage(int player, int type, int value, int extra);
CCsTextureCrops* PlMgr_GetSpriteCrops();

// One of the two players, as far as the player manager needs it: the state word,
// life, score and the per-stage counters, joining and continuing, damage, the
// messages and parameter queries, and the shake input it hands to the manager while
// the players are caught or pushed down. Shooting, the aim, grenades, the player's own
// HUD, effects and voices are not here yet.
#pragma once

#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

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
    PLMSG_LIFE_UP = 2,
    PLMSG_LIFE_UP2 = 3,
    PLMSG_HIT = 9,
    PLMSG_CHALLENGE = 10,
    PLMSG_CHALLENGE_CLEAR = 11,
    PLMSG_CONTINUE_OFFER = 12,
    PLMSG_CONTINUE = 13,
    PLMSG_KILL = 14,
    PLMSG_STAGE_RANK = 15,
};

constexpr int PLAYER_COUNTER_KINDS = 12;
constexpr int PLAYER_STAGES = 7;
constexpr int PLAYER_SCORE_MAX = 9999999;
constexpr float PLAYER_PROTECT_TIME = 180.0f;
constexpr float PLAYER_CONTINUE_TIME = 900.0f;
constexpr int PLAYER_TALK_NONE = -1;

class CPlayer : public MlTask {
public:
    CPlayer(MlTask* parent, signed char number);
    ~CPlayer() override = default;
    void Pre() override;
    void Main() override;

    void Init();
    void SendMessage(int type, int index, int value);
    int GetPlayerParam(int id, int a, int b) const;
    int DamagePlayer(int kind, unsigned int both);
    int CanDamagePlayer() const;
    int CheckPlayerGameMode(unsigned int flag) const;
    void CalcTargetVector();
    void GetPlayerShot2DPosition(float* x, float* y, unsigned int* shot, unsigned int* onScreen) const;
    // Only the kind of the last line asked for is kept (the subtitle lines come later).
    void TalkPlayer(int kind);
    void SetStageSpriteData(int bank, int item);
    void ReleaseStageSpriteData();
    void StageParameterInit();
    void GameParameterInit();

    signed char m_No;
    int m_State;
    int m_Life;
    int m_LifeInit;
    int m_LifeMax;
    int m_Counter[PLAYER_COUNTER_KINDS][PLAYER_STAGES];
    int m_StageRank[PLAYER_STAGES];
    int m_HeadshotChain;
    float m_ContinueTimer;
    float m_ProtectTimer;
    int m_Joined;
    int m_Grenades;
    int m_Items[9];
    int m_OneCoin;
    // Aim: origin, world direction, camera-space direction, mirrored and wide.
    KfVectorNNGL m_ShotOrigin, m_ShotDir, m_CameraDir, m_MirrorDir, m_WideDir;
    int m_ShotThisFrame;
    int m_AimValid;
    float m_SwingSoundTimer;
    int m_LastTalk;
    int m_StageSpriteBank, m_StageSpriteItem; // -1: none

private:
    void RunState(int pause);
    void SwingProc();
    int Stage() const;
};

// The game-over screens, children of the game manager in its game-over state. While a
// player is still in the game a 2-D animation plays (CTinyGameOver); otherwise the
// players' characters walk the route the game covered over a map of it and fall,
// under the game-over animation (CGameOver). Both reload the resident banks of load
// class 2 that the game manager freed, and once their last phase has run 600 frame
// units and the banks are in they tell the game manager (message 7) and end. Their
// steps stand still while the game is paused; drawing goes on.
#pragma once

#include "game/frame/shared/CsPlayer.h"
#include "game/screen/GameOverWalk.h"
#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

class HyCameraMotion;
class HyTexture;

namespace CellSprite {
class CScene;
}

constexpr int GAMEOVER_BANK = 65;
constexpr int GAMEOVER_TEXT_SCENE = 0, GAMEOVER_MAP_SCENE = 1;
constexpr int GAMEOVER_TEXT_CROPS = 2, GAMEOVER_MAP_CROPS = 3;
constexpr int GAMEOVER_TEXT_TEXTURE = 4, GAMEOVER_MAP_TEXTURE = 5;
constexpr int GAMEOVER_CAMERA_BANK = 60;
// Camera motions of bank 60: both players joined, only player 1, only player 2.
constexpr int GAMEOVER_CAMERA_BOTH = 7, GAMEOVER_CAMERA_P1 = 8, GAMEOVER_CAMERA_P2 = 9;
constexpr int GAMEOVER_FIGURE_A_BANK = 211, GAMEOVER_FIGURE_B_BANK = 213, GAMEOVER_SECOND_BANK = 221;
constexpr int GAMEOVER_FIGURE_A_ITEM = 1, GAMEOVER_FIGURE_B_ITEM = 0, GAMEOVER_SECOND_ITEM = 3;
constexpr int GAMEOVER_MUSIC = 7;
constexpr int GAMEOVER_SUBTITLE = 66;
constexpr int GAMEOVER_VOICE = 0x10039;
constexpr float GAMEOVER_SUBTITLE_TIME = 360.0f, GAMEOVER_SUBTITLE_DELAY = 30.0f;
constexpr float GAMEOVER_TEXT_TIME = 100.0f;
constexpr float GAMEOVER_CLOSE_TIME = 540.0f;
constexpr float GAMEOVER_END_TIME = 600.0f;
constexpr float GAMEOVER_RELOAD_FRAME = 300.0f;
constexpr int GAMEOVER_MAP_ENV = 5, GAMEOVER_TEXT_ENV = 15;
constexpr int GAMEOVER_PRIORITY = 5000;

enum { GAMEOVER_PHASE_LOADING = 1, GAMEOVER_PHASE_WALKING = 2, GAMEOVER_PHASE_FALLING = 3 };

// The banks of load class 2 that are not loaded, requested and loaded at once; job
// flag 0 is 0 while they are queued and 1 after.
void GameOver_ReloadResidentBanks();

class CTinyGameOver : public MlTask {
public:
    explicit CTinyGameOver(MlTask* parent);
    ~CTinyGameOver() override;

    void Init();
    void Pre() override;
    void Main() override;
    void Draw() override;

    int IsReady() const { return (m_flags & (1u << 29)) != 0; }

    float m_Timer;
    CCsPlayer m_Sprite;
    CellSprite::CScene* m_pScene;
    CCsTextureCrops* m_pCrops;
    HyTexture* m_pTexture; // the bank's
    int m_Closing;
    // Bank 65 will not come: the screen ends as after its time.
    int m_BankFailed;
};

class CGameOver : public MlTask {
public:
    explicit CGameOver(MlTask* parent);
    ~CGameOver() override;

    void Init();
    void Pre() override;
    void PreOut() override;
    void Main() override;
    void MainOut() override;
    void Draw() override;

    int IsReady() const { return (m_flags & (1u << 29)) != 0; }

    void SetWalkingMotion();
    void SetFallingMotion();
    void StartFalling();

    float m_Timer;
    CGameOverObj* m_pCharaA;
    CGameOverObj* m_pCharaB;
    CGameOverRoute* m_pRoute;
    HyCameraMotion* m_pCamMotion; // the bank's
    int m_Phase;
    CCsPlayer m_MapSprite;
    CellSprite::CScene* m_pMapScene;
    CCsTextureCrops* m_pMapCrops;
    HyTexture* m_pMapTexture;
    CCsPlayer m_TextSprite;
    CellSprite::CScene* m_pTextScene;
    CCsTextureCrops* m_pTextCrops;
    HyTexture* m_pTextTexture;
    KfVectorNNGL m_WalkPos;
    KfVectorNNGL m_CamPos, m_CamTarget, m_CamUp;
    int m_Closing;
    int m_BanksReloaded;
    // A bank will not come: the scene ends as after its time.
    int m_BankFailed;
    float m_CamDistance;
    float m_SwayAmplitude;
    float m_SwayPhase;

private:
    void ControlCamera();
    void PlaceCharacters();
};

// CTinyGameOver while a player is still in the game, else CGameOver (also without a
// player manager), as a child of `parent`; null without parent or memory.
MlTask* New_GameOver(MlTask* parent);

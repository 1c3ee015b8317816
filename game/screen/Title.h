// The title screen (mode TITLE): two sprite animations of bank 67 over an effect play
// of bank 180, with the title call on the voice channel, for 420 frame units counted
// from the frame both banks are in; then the next mode is asked for and the screen
// and its children freeze until the change kills them. It makes its own fog, effect
// player, light and camera-control managers.
#pragma once

#include "game/frame/shared/CsPlayer.h"
#include "task/MlTask.h"

class HyTexture;

constexpr int TITLE_BANK = 180;
constexpr float TITLE_LENGTH = 420.0f;
// The title call: archive 1 (voices), file 219.
constexpr int TITLE_VOICE = 0x100DB;

class CTitle : public MlTask {
public:
    explicit CTitle(MlTask* parent);
    ~CTitle() override;

    void Pre() override;
    void Main() override;
    void Draw() override;

    int IsReady() const { return (m_flags & (1u << 29)) != 0; }

    float m_Timer; // frame units since the banks came in
    CCsTextureCrops* m_pCrops;
    HyTexture* m_pTexture; // the bank's
    CCsPlayer m_PlayerA;   // scene 8
    CellSprite::CScene* m_pSceneA;
    CCsPlayer m_PlayerB;   // scene 7, drawn first
    CellSprite::CScene* m_pSceneB;
};

MlTask* NewTITLE();

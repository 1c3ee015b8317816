// The logo screen (mode LOGO) and the rating screen (modes RATING_AD and RATING_GO):
// one sprite animation of bank 67 on a black back colour, played in the draw pass;
// the mode ends when the animation reaches its end frame. Both leave the logo marker
// at construction and switch the credit display to its second form while they show;
// the bank is freed when they go.
#pragma once

#include "game/frame/shared/CsPlayer.h"
#include "task/MlTask.h"

class HyTexture;

class CSpriteScreen : public MlTask {
public:
    explicit CSpriteScreen(MlTask* parent);
    ~CSpriteScreen() override;

    void PreOut() override {}
    void Main() override;
    void MainOut() override {}
    void Draw() override;
    void DrawOut() override {}
    void Post() override {}
    void PostOut() override {}

    int IsReady() const { return (m_flags & (1u << 29)) != 0; }

    CCsPlayer m_Player;
    CellSprite::CScene* m_pScene;
    CCsTextureCrops* m_pCrops;
    HyTexture* m_pTexture; // the bank's
    // Bank 67 will not come: the screen ends as at its animation's end.
    int m_BankFailed;

protected:
    // The subclasses' Pre: builds the sprite from `sceneItem` once the bank is in.
    void BuildWhenLoaded(int sceneItem);
};

class CLogoScreen : public CSpriteScreen {
public:
    explicit CLogoScreen(MlTask* parent);
    ~CLogoScreen() override;
    void Pre() override;
};

class CRatingScreen : public CSpriteScreen {
public:
    explicit CRatingScreen(MlTask* parent);
    ~CRatingScreen() override;
    void Pre() override;
};

MlTask* NewLOGO();
MlTask* NewRATING_AD();
MlTask* NewRATING_GO();

// The credit display flag (1 normal, 0 the second form); nothing without the credit
// manager.
void BootScreen_SetCreditDisplay(int on);

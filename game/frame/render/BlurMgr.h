// Screen-space passes over the game scene that reuse its previous image: the feedback
// blur, which lays the last frame's scene over the new one while the players are
// grabbed and in similar moments, and the cross-fade overlay, which would lay the
// outgoing scene's image (environment 4) over the game scene. Nothing in the game
// creates the cross-fade manager, so its free functions find none.
#pragma once

#include "task/MlTask.h"

class CBlurMgr : public MlTask {
public:
    explicit CBlurMgr(MlTask* parent);
    ~CBlurMgr() override;
    void Main() override;
    void Draw() override;

    // Callers write the three fields directly: the amount follows the target by the
    // speed each frame step, never past it; 0 is off.
    float m_Amount;
    float m_Target;
    float m_Speed;
};

class CCrossFadeMgr : public MlTask {
public:
    explicit CCrossFadeMgr(MlTask* parent);
    ~CCrossFadeMgr() override;
    void Draw() override;

    int StartCrossFade();

    int m_On;
    float m_Fade;  // alpha of the outgoing image
};

extern CBlurMgr* pBlurMgr;
extern CCrossFadeMgr* pCrossFadeMgr;

void new_BlurMgr(MlTask* parent);
// The game manager's switch: amount and target both become `value`; nothing without
// the manager.
void BlurMgr_SetBlurParam(float value);

// Free forms; 0 without the manager.
int CrossFadeMgr_StartCrossFade();
int CrossFadeMgr_SetFadeRate(float fade);
int CrossFadeMgr_FinishCrossFade();

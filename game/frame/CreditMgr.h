// The credit manager's task: it shows the credits, plays the coin sounds, blinks
// the start lamps and turns start presses into game starts. This holds its creation
// and its start-request and start-lamp interface; the frame work comes with the
// credit display.
#pragma once

#include "game/frame/AppHooks.h"
#include "task/MlTask.h"

class CCreditMgr : public MlTask {
public:
    explicit CCreditMgr(MlTask* parent);
    ~CCreditMgr() override;

    int ReqStartFlag(int player);
    int GetStartFlag(int player) const;
    void ResetStartFlag();
    void ReqStartLampSet(int player);

    int m_Ready;            // credit checks answer "not enough" while 0
    int m_StartFlag[2];
    char m_CreditText[4][16]; // the per-player texts of the last frame
    int m_TextChanged[4];
    int m_ChangedPlayer;
    int m_StartLamp[2];     // lamp requests, cleared by each credit server run
    int m_PanelOn;          // the one display word that starts at 1
};

extern CCreditMgr* pCreditMgr;

void new_CreditMgr(MlTask* parent);
int CreditMgr_ResetStartFlag();
void CreditMgr_ReqStartLampSet(int player);
void CreditMgr_Init();

/*
 * Keeps start requests and start-lamp requests for two players in one task object, which the
 * wrapper functions reach through pCreditMgr. A request only raises a flag to 1, so repeats before
 * a reset merge into one.
 */
#include "game/frame/CreditMgr.h"

#include <cstring>

CCreditMgr* pCreditMgr = nullptr;

CCreditMgr::CCreditMgr(MlTask* parent) : MlTask(parent)
{
    m_Ready = 0;
    m_StartFlag[0] = m_StartFlag[1] = 0;
    memset(m_CreditText, 0, sizeof m_CreditText);
    memset(m_TextChanged, 0, sizeof m_TextChanged);
    m_ChangedPlayer = 0;
    m_StartLamp[0] = m_StartLamp[1] = 0;
    m_PanelOn = 1;
    pCreditMgr = this;
}

CCreditMgr::~CCreditMgr()
{
    // A newer manager may have taken the pointer over; deleting an older one must not clear it.
    if (pCreditMgr == this)
        pCreditMgr = nullptr;
}

int CCreditMgr::ReqStartFlag(int player)
{
    if (player == 0 || player == 1)
        m_StartFlag[player] = 1;
    return 0;
}

int CCreditMgr::GetStartFlag(int player) const { return player == 0 || player == 1 ? m_StartFlag[player] : 0; }

void CCreditMgr::ResetStartFlag() { m_StartFlag[0] = m_StartFlag[1] = 0; }

void CCreditMgr::ReqStartLampSet(int player)
{
    // Only two lamps exist; another number would write past them.
    if (player == 0 || player == 1)
        m_StartLamp[player] = 1;
}

void new_CreditMgr(MlTask* parent) { new CCreditMgr(parent); }

int CreditMgr_ResetStartFlag()
{
    // The answer tells the caller whether there was a manager to reset.
    if (!pCreditMgr)
        return 0;
    pCreditMgr->ResetStartFlag();
    return 1;
}

void CreditMgr_ReqStartLampSet(int player)
{
    if (pCreditMgr)
        pCreditMgr->ReqStartLampSet(player);
}

void CreditMgr_Init() {}

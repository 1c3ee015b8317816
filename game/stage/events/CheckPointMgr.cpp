/*
 * Records passed check points as flags and progress between them as a tally against a sub-point
 * count. The constructor publishes the manager in a global pointer, through which the free
 * functions reach it. Setting a count restarts the tally, so it has to come before the passes it
 * measures.
 */
#include "game/stage/events/CheckPointMgr.h"

#include "game/frame/mode/MgrSetupHost.h"

#include <algorithm>
#include <iterator>
#include <new>

CCheckPointMgr* pCheckPointMgr = nullptr;

CCheckPointMgr::CCheckPointMgr(MlTask* parent) : MlTask(parent)
{
    pCheckPointMgr = this;
    Reset();
}

CCheckPointMgr::~CCheckPointMgr()
{
    // Compared first, so that destroying an older manager leaves a newer one's pointer in place.
    if (pCheckPointMgr == this)
        pCheckPointMgr = nullptr;
}

void CCheckPointMgr::Reset()
{
    std::fill(std::begin(m_Pass), std::end(m_Pass), 0);
    m_SubCount = 0;
    m_SubPassed = 0;
}

void CCheckPointMgr::SetSubPointCount(int count)
{
    m_SubCount = count;
    m_SubPassed = 0;
}

void CCheckPointMgr::PassSubPoint() { ++m_SubPassed; }

float CCheckPointMgr::GetPassedRate() const
{
    if (m_SubCount == 0)
        return 0.0f;
    // With 4 sub-points, none passed gives 0.25 and three passed already give 1; the clamp holds
    // further passes there.
    return std::clamp(float(m_SubPassed + 1) / float(m_SubCount), 0.0f, 1.0f);
}

void CCheckPointMgr::PassCheckPoint(int point)
{
    if (point >= 0 && point < CHKPNT_NUM)
        m_Pass[point] = 1;
}

void new_CheckPointMgr(MlTask* parent)
{
    MgrSetupHost()->Created("new_CheckPointMgr", parent);
    // The result is not kept, because the constructor stores the pointer itself; a failed
    // allocation leaves the global as it was.
    if (!MgrSetupHost_IsTestHost())
        new (std::nothrow) CCheckPointMgr(parent);
}

void ChkPntMgr_SetSubPointCount(int count)
{
    if (pCheckPointMgr)
        pCheckPointMgr->SetSubPointCount(count);
}

void ChkPntMgr_PassSubPoint()
{
    if (pCheckPointMgr)
        pCheckPointMgr->PassSubPoint();
}

float ChkPntMgr_GetPassedRate() { return pCheckPointMgr ? pCheckPointMgr->GetPassedRate() : 0.0f; }

void ChkPntMgr_PassCheckPoint(int point)
{
    if (pCheckPointMgr)
        pCheckPointMgr->PassCheckPoint(point);
}

/*
 * Keeps a small stack of pause levels, on which Main pushes a full pause or pops it when a toggle
 * is requested. Without a request Main just counts a delay down.
 */
#include "game/frame/app/PauseMgr.h"

CPauseMgr g_CPauseMgr;

CPauseMgr::CPauseMgr() { Init(); }

CPauseMgr::~CPauseMgr() {}

void CPauseMgr::Init()
{
    InitLevel();
    m_Paused = 0;
    m_ToggleRequest = 0;
    m_Delay = 2;
}

void CPauseMgr::InitLevel()
{
    m_Top = 0;
    m_Level[0] = 0;
}

void CPauseMgr::Main()
{
    if (m_Paused) {
        if (m_ToggleRequest) {
            PopLevel();
            m_Paused = 0;
            m_ToggleRequest = 0;
        } else {
            CheckPauseOff();
        }
    } else if (m_ToggleRequest) {
        // The stack has four levels; a push past the last keeps the top there.
        if (m_Top < 3)
            ++m_Top;
        m_Level[m_Top] = 3;
        m_Paused = 1;
        m_ToggleRequest = 0;
    } else {
        CheckPauseOn();
    }
}

int CPauseMgr::CheckPauseOn()
{
    if (m_Delay > 0)
        --m_Delay;
    return 0;
}

int CPauseMgr::CheckPauseOff()
{
    if (m_Delay > 0)
        --m_Delay;
    return 0;
}

void CPauseMgr::PopLevel()
{
    // m_Top is unsigned, so taking 1 from 0 would wrap it to 65535.
    if (m_Top > 0)
        --m_Top;
}

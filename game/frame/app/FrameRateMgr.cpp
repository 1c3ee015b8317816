#include "game/frame/app/FrameRateMgr.h"

#include "platform/PlSystem.h"
#include "system/iz_timer.h"

#include <new>

const tagFRAMERATE_CONFIG FRAMERATE_GAME_CONFIG = {0, 1, 5, 20, 5};

CFrameRateMgr* pFrameRateMgr = nullptr;
tagFRAMERATE_CONFIG cfg_backup = {};

CFrameRateMgr::CFrameRateMgr()
    : m_Mode(0), m_ChangeRequest(0), m_InitStamp(0), m_Current(0), m_Previous(0), m_Multiple(1), m_Ticks(0),
      m_StepU(0), m_TicksF(0.0f), m_StepF(0.0f), m_RawTicks(0), m_Pending{}, m_TickCount(1), m_MultipleCount(1),
      m_MinTicks(0), m_MaxTicks(0), m_Divisor(1.0f)
{
}

void CFrameRateMgr::Init(const tagFRAMERATE_CONFIG* config)
{
    Init0(config);
    m_ChangeRequest = 0;
}

void CFrameRateMgr::Init0(const tagFRAMERATE_CONFIG* config)
{
    cfg_backup = *config;
    m_Mode = config->mode;
    m_Current = m_InitStamp = IzTimerGetCount();
    // A multiple of 0 would never let a frame end.
    m_Multiple = config->multiple ? config->multiple : 1;
    m_MinTicks = config->minTicks;
    m_MaxTicks = config->maxTicks;
    m_Divisor = float(config->divisor);
    m_TickCount = IzTimerMicroToCount(FRAMERATE_TICK_USEC);
    m_MultipleCount = IzTimerMicroToCount(uint64_t(m_Multiple) * 1000000u / 300u);
}

void CFrameRateMgr::ExecServer()
{
    m_Previous = m_Current;
    uint64_t now, ticks;
    for (;;) {
        now = IzTimerGetCount();
        ticks = (now - m_Previous) / m_TickCount;
        if (ticks % m_Multiple == 0 && ticks >= m_MinTicks)
            break;
        m_Current = now;
        // Sleep on the platform clock until one tick before the next boundary that
        // ends the frame, then read it in small steps: no core is held the whole frame
        // and a manual clock moves.
        uint64_t need = ticks + 1 > m_MinTicks ? ticks + 1 : m_MinTicks;
        need += (m_Multiple - need % m_Multiple) % m_Multiple;
        const uint64_t boundary = m_Previous + need * m_TickCount;
        const uint64_t early = boundary - m_TickCount;
        // At least a microsecond: a count short of a whole one would sleep for nothing.
        const uint64_t sleep = now < early ? IzTimerCountToMicro(early - now) : 0;
        PlSleepMicro(sleep > 1 ? uint32_t(sleep) : 1);
    }
    m_RawTicks = ticks;
    if (ticks >= m_MaxTicks) {
        m_Current = now;
        ticks = m_MaxTicks;
    } else {
        // The stamp stays on the grid: the rest of the tick counts towards the next frame.
        m_Current = m_Previous + ticks * m_TickCount;
    }
    m_Ticks = int32_t(ticks);
    m_TicksF = float(ticks);
    m_StepF = m_TicksF / m_Divisor;
    m_StepU = uint32_t(m_StepF);
    if (m_ChangeRequest) {
        m_ChangeRequest = 0;
        Init0(&m_Pending);
    }
}

void CFrameRateMgr::ChangeFrameRate(unsigned minTicks, unsigned maxTicks)
{
    cfg_backup.minTicks = minTicks;
    cfg_backup.maxTicks = maxTicks;
    m_Pending = cfg_backup;
    m_ChangeRequest = 1;
}

void FrameRateMgr_Init(const tagFRAMERATE_CONFIG* config)
{
    if (!pFrameRateMgr)
        pFrameRateMgr = new (std::nothrow) CFrameRateMgr;
    if (pFrameRateMgr)
        pFrameRateMgr->Init(config);
}

void FrameRateMgr_Finish()
{
    delete pFrameRateMgr;
    pFrameRateMgr = nullptr;
}

void FrameRateMgr_ExecServer()
{
    if (pFrameRateMgr)
        pFrameRateMgr->ExecServer();
}

void FrameRateMgr_ChangeFrameRate(unsigned minTicks, unsigned maxTicks)
{
    if (pFrameRateMgr)
        pFrameRateMgr->ChangeFrameRate(minTicks, maxTicks);
}

float FrameRateMgr_GetDiffByVcntf() { return pFrameRateMgr ? pFrameRateMgr->GetDiffByVcntf() : 0.0f; }

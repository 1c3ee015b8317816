// The frame pacer: holds the game to a grid of 300 Hz ticks (3333 microseconds), a
// frame lasting at least the minimum number of ticks, and gives every timer of the
// game its frame step: the ticks of the last frame, clamped to the maximum, over the
// divisor (1.0 at 60 frames a second).
#pragma once

#include <cstdint>

constexpr uint32_t FRAMERATE_TICK_USEC = 3333;

struct tagFRAMERATE_CONFIG {
    uint32_t mode;     // 0: tick grid, the only mode
    uint32_t multiple; // a frame lasts a whole multiple of this many ticks
    uint32_t minTicks;
    uint32_t maxTicks; // counted ticks above this are dropped
    uint32_t divisor;  // of the frame step
};
static_assert(sizeof(tagFRAMERATE_CONFIG) == 20);

// The game's configuration: mode 0, multiple 1, 5 to 20 ticks, divisor 5.
extern const tagFRAMERATE_CONFIG FRAMERATE_GAME_CONFIG;

class CFrameRateMgr {
public:
    CFrameRateMgr();
    void Init(const tagFRAMERATE_CONFIG* config);
    void Init0(const tagFRAMERATE_CONFIG* config);
    // Waits for the end of the frame on the tick grid and measures it.
    void ExecServer();
    void ChangeFrameRate(unsigned minTicks, unsigned maxTicks);
    float GetDiffByVcntf() const { return m_StepF; }

    uint32_t m_Mode;
    int32_t m_ChangeRequest;
    uint64_t m_InitStamp;
    uint64_t m_Current; // timer counts, on the tick grid unless a frame hit the maximum
    uint64_t m_Previous;
    uint32_t m_Multiple;
    int32_t m_Ticks;   // after clamping
    uint32_t m_StepU;  // the step truncated
    float m_TicksF;
    float m_StepF;
    uint64_t m_RawTicks; // before clamping
    tagFRAMERATE_CONFIG m_Pending;
    uint64_t m_TickCount;     // one tick in timer counts
    uint64_t m_MultipleCount; // one multiple in timer counts
    uint32_t m_MinTicks;
    uint32_t m_MaxTicks;
    float m_Divisor;
};

extern CFrameRateMgr* pFrameRateMgr;
// The configuration last given; bound changes are written into it.
extern tagFRAMERATE_CONFIG cfg_backup;

void FrameRateMgr_Init(const tagFRAMERATE_CONFIG* config);
void FrameRateMgr_Finish();
void FrameRateMgr_ExecServer();
// New bounds from the frame after the next frame end.
void FrameRateMgr_ChangeFrameRate(unsigned minTicks, unsigned maxTicks);
// The frame step of the last paced frame, in 1/60-second units; 0 without a pacer.
float FrameRateMgr_GetDiffByVcntf();

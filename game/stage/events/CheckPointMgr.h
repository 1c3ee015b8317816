// The check-point manager: how far the players have come through the stage. The
// scripts mark which of the 40 check points they passed and, within the current
// stretch, how many of its sub-points; the game-over screen draws the route of the
// passed check points and places the players on the stretch by the passed rate.
#pragma once

#include <cstdint>

#include "task/MlTask.h"

constexpr int CHKPNT_NUM = 40;

class CCheckPointMgr : public MlTask {
public:
    explicit CCheckPointMgr(MlTask* parent);
    ~CCheckPointMgr() override;

    void Main() override {}
    void Draw() override {}

    void Reset();
    void SetSubPointCount(int count);
    void PassSubPoint();
    // 0 without sub-points; else one more than passed over the count, at most 1.
    float GetPassedRate() const;
    // Marks check point `point` passed; a point outside 0..39 is dropped.
    void PassCheckPoint(int point);

    int32_t m_Pass[CHKPNT_NUM];
    int32_t m_SubCount;
    int32_t m_SubPassed;
};

extern CCheckPointMgr* pCheckPointMgr;

void new_CheckPointMgr(MlTask* parent);

// On pCheckPointMgr; nothing (rate 0) without it.
void ChkPntMgr_SetSubPointCount(int count);
void ChkPntMgr_PassSubPoint();
float ChkPntMgr_GetPassedRate();
void ChkPntMgr_PassCheckPoint(int point);

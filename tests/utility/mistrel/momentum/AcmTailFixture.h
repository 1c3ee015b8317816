// The billboard tail and the sparkling tail on the particle emitters' leaf: a current
// environment with a camera the test places, a textured primitive drawable whose
// queued entries the test takes, a coordinate object whose node matrices the test
// moves, and the reference side in double precision.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/utility/mistrel/momentum/AcmLineFixture.h"
#include "tests/utility/mistrel/momentum/AcmTailKit.h"

class AcmTailTest : public AcmLineTest {
protected:
    void SetUp() override
    {
        AcmLineTest::SetUp();
        ASSERT_EQ(1, AcmAttachTailModules(server_));
    }
    void TearDown() override
    {
        delete tail_;
        tail_ = nullptr;
        AcmLineTest::TearDown();
    }

    // A billboard tail over the block in a branch of the coordinate mode; the test
    // drives it with TailFrame.
    _acmBillboardTail* MakeTail(const CkBillboardTail& t, uint32_t coordinateMode = 0)
    {
        delete tail_;
        tail_ = nullptr;
        tail_ = static_cast<_acmBillboardTail*>(Build(122, CkBillboardTailBlock(t), coordinateMode));
        return tail_;
    }
    _acmSparklingTail* MakeSparkle(const CkSparklingTail& s, uint32_t coordinateMode = 0)
    {
        return static_cast<_acmSparklingTail*>(Make(105, CkSparklingTailBlock(s), coordinateMode));
    }

    // One frame of the tail with its leaf at `at`: the entries it queued.
    std::vector<AcmEntry> TailFrame(const AcmD3& at, float step = 1.0f)
    {
        SpMatrix m = Unit();
        m.m[12] = float(at.x), m.m[13] = float(at.y), m.m[14] = float(at.z);
        trunk_.frameStep = step;
        tail_->_serverExec(&m, step);
        tail_->_serverDraw(&m, step);
        tail_->_serverPostExec(step);
        return Entries();
    }
    // The leaf at `at` for a sparkling tail frame.
    static SpMatrix At(const AcmD3& at)
    {
        SpMatrix m = Unit();
        m.m[12] = float(at.x), m.m[13] = float(at.y), m.m[14] = float(at.z);
        return m;
    }
    AcmD3 CameraAt() const
    {
        SpVector p;
        env_->m_camera->GetPosition(&p);
        return AcmD(p);
    }

    _acmBillboardTail* tail_ = nullptr;
};

inline double AcmDistance2(const AcmD3& a, const AcmD3& b)
{
    const AcmD3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

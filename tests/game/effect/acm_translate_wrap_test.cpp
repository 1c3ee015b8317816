#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/effect/acm_translate_wrap.h"
#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "tests/utility/mistrel/momentum/AcmFixture.h"

namespace {

class AcmTranslateWrapTest : public AcmModuleTest {
protected:
    void SetUp() override
    {
        AcmModuleTest::SetUp();
        ASSERT_EQ(1, server_->AttachMomentum(_acmTranslateWrap::SetUp, _acmTranslateWrap::GetId));
        camera_ = _gpCurrentEnv->m_camera;
        ASSERT_NE(nullptr, camera_);
    }
    SpkCamera* camera_ = nullptr;
};

// Positions per axis against box sizes and distances, with the camera placed so
// that the box centre lands where each case says.
TEST_F(AcmTranslateWrapTest, KeepsTheLeafInTheBoxAheadOfTheCamera)
{
    struct Case {
        const char* name;
        float camera[3], target[3];
        int32_t size[3], distance;
        float at[3], want[3];
    };
    const Case cases[] = {
        // Centre at the origin (20 ahead of a camera at z = -20).
        {"ahead", {0, 0, -20}, {0, 0, 0}, {10, 10, 10}, 20, {6.5f, -3.5f, 0.5f}, {1.5f, 1.5f, 5.5f}},
        {"ahead, inside", {0, 0, -20}, {0, 0, 0}, {10, 10, 10}, 20, {3.5f, -4.75f, 4.0f}, {-1.5f, 0.25f, -1.0f}},
        // Size 0 and negative leave an axis where it was.
        {"axes left alone", {0, 0, -20}, {0, 0, 0}, {0, -4, 10}, 20, {36.5f, -23.0f, 16.5f}, {36.5f, -23.0f, 1.5f}},
        // Odd size: half is 3; the target's distance does not matter, only the direction.
        {"odd size, moved centre", {3, 1, 0}, {3, 1, 100}, {7, 7, 7}, 5, {12.25f, -8.25f, 5.0f}, {2.25f, 1.75f, 8.0f}},
        // A box far larger than the offsets: whole parts stay, then the half moves them.
        {"large box", {0, 0, 0}, {0, 0, 1}, {1000, 1000, 1000}, 0, {7.5f, -7.5f, 0}, {-492.5f, 492.5f, 500}},
    };
    for (const Case& c : cases) {
        camera_->SetPosition(c.camera[0], c.camera[1], c.camera[2]);
        camera_->SetTarget(c.target[0], c.target[1], c.target[2]);
        Load({AcmRecord(810001, CkWrapBlock(c.size[0], c.size[1], c.size[2], c.distance))});
        ASSERT_EQ(1u, modules_.size());
        EXPECT_EQ(SpkMakeTag("TRSR"), modules_[0]->m_tag);
        SpMatrix parent;
        SpkMatrixUnit(&parent);
        SpkMatrixRotateY(&parent, 0x3000); // the rotation is not the wrap's business
        parent.m[12] = c.at[0];
        parent.m[13] = c.at[1];
        parent.m[14] = c.at[2];
        for (int k = 0; k < 2; ++k) {
            const SpMatrix m = Frame(parent, 1.0f);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.want[i], m.m[12 + i], 1e-4) << c.name << " axis " << i;
            for (int i = 0; i < 12; ++i) EXPECT_EQ(parent.m[i], m.m[i]) << c.name;
        }
    }
}

// Without a camera, or outside its window, the matrix stays; modules before it have
// moved the leaf already.
TEST_F(AcmTranslateWrapTest, CameraWindowAndOrder)
{
    camera_->SetPosition(0, 0, -20);
    camera_->SetTarget(0, 0, 0);
    CkTranslate move;
    move.id = 1; // Add: 4 units of x per unit of time, along the leaf's axes
    move.value[0] = 4;
    Load({AcmRecord(1, CkTranslateBlock(move)), AcmRecord(810001, CkWrapBlock(10, 0, 0, 20), 0, 2)});
    SpMatrix unit;
    SpkMatrixUnit(&unit);
    const float want[] = {5, -1, 3, 12}; // 0, 4, 8 wrapped; then 12 after the window
    for (float w : want) EXPECT_NEAR(w, Frame(unit, 1.0f).m[12], 1e-4);

    Load({AcmRecord(810001, CkWrapBlock(10, 10, 10, 20))});
    SpkCamera* camera = _gpCurrentEnv->m_camera;
    _gpCurrentEnv->m_camera = nullptr;
    unit.m[12] = 6.5f;
    EXPECT_EQ(6.5f, Frame(unit, 1.0f).m[12]);
    _gpCurrentEnv->m_camera = camera;
    EXPECT_NEAR(1.5f, Frame(unit, 1.0f).m[12], 1e-4);
}

// Offsets beyond the integer range clamp their whole part instead of converting
// out of range; a NaN stays a NaN.
TEST(AcmWrapOffset, WholePartsClampAndNonNumbersStayDefined)
{
    for (float d : {1e30f, -1e30f, 3e9f, -3e9f}) {
        const float w = AcmWrapOffset(d, 7);
        EXPECT_TRUE(std::isfinite(w)) << d;
        EXPECT_EQ(d > 0, w > 0) << d; // the fraction past the clamp rides along
    }
    EXPECT_TRUE(std::isnan(AcmWrapOffset(NAN, 10)));
}

} // namespace

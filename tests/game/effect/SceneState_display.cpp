// An effect record of the post-effect module, made through the system registration,
// turns the generated scene grey in the frame read back from the window: before it
// runs the bars keep their colours, after its first update they stand at their grey.
#include "tests/game/effect/PostEffectDisplay.h"

#include <cmath>

#include "game/effect/AcvMgr.h"
#include "tests/utility/mistrel/momentum/AcmFixture.h"

namespace {

using namespace post_effect_scene;

class SceneStateDisplay : public AcmModuleTestOn<post_effect_display::PostEffectDisplay> {
protected:
    void SetUp() override
    {
        AcmModuleTestOn<post_effect_display::PostEffectDisplay>::SetUp();
        ASSERT_EQ(1, _acvAttachAllSystemMomentums(server_));
    }
};

TEST_F(SceneStateDisplay, PostEffectModuleTurnsTheSceneGrey)
{
    const int w = width_, h = height_;
    std::vector<uint8_t> px = SceneFrame();
    const uint8_t* before = Pixel(px, ColumnStart(4, w) + 4, h / 4);
    EXPECT_GT(before[0] - before[1], 100) << "the red bar is red without the module";

    Load({AcmRecord(5001, CkPostEffect2Block(POSTEFFECT_EFFECT_MONOCHROME))});
    ASSERT_EQ(1u, modules_.size());
    SpMatrix unit;
    SpkMatrixUnit(&unit);
    modules_[0]->SetExternControlParam(0, 1.0f); // the full strength, as a sender gives it
    Frame(unit, 1.0f);
    EXPECT_EQ(1, mgr->on);
    px = SceneFrame();
    for (int i = 0; i < kColumns; ++i) {
        const uint8_t* c = Pixel(px, ColumnStart(i, w) + 4, h / 4);
        const double grey = Luma(ToF(kBar[i])) * 255.0;
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(grey, c[ch], 1.0) << "bar " << i << " channel " << ch;
    }
}

} // namespace

// The one-object movie through a whole frame of the framework, as the game shows it: the
// movie server steps the play on a manual clock, Draw queues the frame in an environment
// with a camera and a screen, HyEnv::Render draws it, and the pixels on the 64 x 64
// display show the number of the picture due at that moment.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HyScreen.h"
#include "graphics/HySystem.h"
#include "platform/PlSfd.h"
#include "platform/PlSystem.h"
#include "sofdec/MlSfdSimple.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/fixtures/MovieFixture.h"
#include "tests/sofdec/MlSfdGameParam.h"
#include "tests/sofdec/MlSfdQuadMovie.h"

namespace {

constexpr int kRenderSide = 64;

} // namespace

TEST(MlSfdRenderDisplay, EachFrameShowsThePictureDueAtItsTime)
{
    HyWindowFramework window;
    ASSERT_TRUE(window.Open(kRenderSide));
    PlManualClock clock;
    PlSetClock(&clock);
    PlSfdUseThread(0);
    ASSERT_EQ(1, MlSfdSystemSetup(60.0f, 1));
    auto* env = new HyEnv(16, 4);
    auto* camera = new HyCamera;
    auto* screen = new HyScreen;
    env->m_camera = camera;
    env->m_screen = screen;

    MovieSpec spec; // 64 x 48 at 30 frames a second
    spec.frames = 12;
    spec.firstNumber = 40;
    const std::string movie = SfdPackProgramStream(SfdEncodeMovieEs(spec), "");
    auto* m = NewQuadMovie(movie, env);
    MlSfdParam p = MlSfdGameParam();
    p.ftype = MWSFD_FTYPE_SFD_NOSOUND;
    ASSERT_EQ(1, m->PlayStart(&p, 0));

    // Display frames 1/60 s apart: each picture of the 30 Hz movie stays two frames.
    std::vector<int> shown, outside;
    for (int frame = 0; frame < 6; ++frame) {
        MlSfdSystemServer();
        m->Draw();
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(1, env->Render(1)) << frame;
        glFinish();
        std::vector<uint8_t> px(size_t(kRenderSide) * kRenderSide * 4);
        glReadPixels(0, 0, kRenderSide, kRenderSide, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // GL rows run bottom up: the quad covers display rows 8 to 55, GL rows 8 to 55.
        shown.push_back(ReadBarsRgba(px.data() + size_t(8) * kRenderSide * 4, kRenderSide * 4, kRenderSide, 48));
        outside.push_back(px[size_t(2) * kRenderSide * 4 + 2]); // blue of GL row 2, below the quad
        HySystemEndFrame();
        HySystemBeginFrame();
        clock.AdvanceMicro(16667);
    }
    EXPECT_EQ((std::vector<int>{40, 40, 41, 41, 42, 42}), shown);
    EXPECT_EQ((std::vector<int>{255, 255, 255, 255, 255, 255}), outside) << "the clear colour outside the quad";

    m->Destroy();
    for (int i = 0; i < 4; ++i)
        MlSfdSystemServer();
    MlSfdSystemFinish();
    delete env;
    camera->Destroy();
    screen->Destroy();
    _hyObjectManagerServer();
    PlSfdUseThread(1);
    PlSetClock(nullptr);
    window.Close();
}

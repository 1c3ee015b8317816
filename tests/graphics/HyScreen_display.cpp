/*
 * Runs a screen's _setup against a real 64 x 48 off-screen GL buffer and checks the viewport, the
 * scissor box and the pixels a scissored clear reaches.
 */
#include "tests/fixtures/NnGlPbuffer.h"

#include "graphics/HyObjectManager.h"
#include "graphics/HyScreen.h"
#include "graphics/HySystem.h"

#include <cstdlib>

TEST(HyScreenSetup, AClearWithTheScissorOnChangesOnlyTheDisplayRectangle)
{
    NnGlPbuffer gl(64, 48);
    ASSERT_TRUE(gl.ok()) << gl.error();
    // HySystemInit is not run here, so the display size and the object manager are set up by hand
    // before the screen is made.
    HySystemSetDisplayWidth(64.0f);
    HySystemSetDisplayHeight(48.0f);
    _hyObjectManagerOpenLibrary();
    ASSERT_EQ(1, _hyObjectManagerInit(nullptr));
    auto* screen = new HyScreen;
    // Fractional corners: the viewport takes them truncated.
    screen->SetDispRect(10.9f, 5.0f, 30.0f, 20.7f);

    // The black clear must cover the whole buffer, so the scissor test is off until _setup has set
    // the box.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    screen->_setup();
    glEnable(GL_SCISSOR_TEST);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    GLint viewport[4], scissor[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    EXPECT_EQ(10, viewport[0]);
    EXPECT_EQ(5, viewport[1]);
    // The size is truncated after subtracting, not corner by corner: 30 - 10 would give 20.
    EXPECT_EQ(19, viewport[2]) << "30 - 10.9 truncated";
    EXPECT_EQ(15, viewport[3]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(viewport[i], scissor[i]) << i;

    const std::vector<uint8_t> px = gl.ReadPixels();
    int red = 0, wrong = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 10 && x < 29 && y >= 5 && y < 20;
            const uint8_t r = px[size_t(4 * (y * 64 + x))];
            red += r == 255;
            wrong += inside != (r == 255);
        }
    }
    EXPECT_EQ(19 * 15, red);
    EXPECT_EQ(0, wrong);

    screen->Destroy();
    _hyObjectManagerFinish();
}

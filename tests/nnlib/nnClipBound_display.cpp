// Clip-volume outlines on the real driver: a sphere of each clip class is drawn in
// its class colour, and only its outline is lit.
#include "tests/fixtures/NnDisplayScene.h"

#include <cstdlib>

#include "nnlib/Node/nnClipBound.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnMath.h"

namespace {

constexpr int kClipSide = 64;

TEST(nnDrawClipSphere, EachClassInItsColour)
{
    NnGlPbuffer gl(kClipSide, kClipSide);
    ASSERT_TRUE(gl.ok()) << gl.error();
    NnSetUpSquareScene(kClipSide);

    struct Case {
        const char* name;
        NNS_VECTOR center;
        float radius;
        int colour; // index into the node colours
    } cases[] = {
        {"inside", {0, 0, -10}, 2, 3},      // white
        {"side planes", {9, 0, -10}, 2, 0}, // green
        {"near plane", {0, 0, -1.5f}, 1, 5}, // red
    };
    EXPECT_EQ(2, nnEstCircumColNum(17)); // outside: yellow
    EXPECT_EQ(1, nnEstCircumColNum(1));  // hidden: magenta
    EXPECT_EQ(6, nnEstCircumColNum(8));  // crossing far: black

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        nnDrawClipSphere(&c.center, c.radius, nullptr);
        const std::vector<uint8_t> px = gl.ReadPixels();
        const float* want = nngNodeCircumCol[c.colour];
        int lit = 0;
        for (size_t i = 0; i < px.size(); i += 4) {
            if ((px[i] | px[i + 1] | px[i + 2]) == 0)
                continue;
            ++lit;
            // Blended at alpha 0.3 over black, once or where outlines cross more than
            // once: the class colour's channels, in equal parts.
            const int level = px[i] | px[i + 1] | px[i + 2];
            for (int k = 0; k < 3; ++k)
                ASSERT_NEAR(want[k] > 0 ? level : 0, px[i + size_t(k)], 2) << "pixel " << i / 4;
            ASSERT_GE(level, 70) << "pixel " << i / 4;
        }
        EXPECT_GT(lit, 20);
        EXPECT_LT(lit, kClipSide * kClipSide / 4); // an outline, not a filled disc
    }

    // A recoloured class draws in its new colour.
    const float blue[4] = {0, 0, 1, 1};
    nnSetClipBoundColor(NND_CIRCUM_NODE, 3, blue);
    glClear(GL_COLOR_BUFFER_BIT);
    const NNS_VECTOR c = {0, 0, -10};
    nnDrawClipSphere(&c, 2, nullptr);
    // The outline's rightmost point (2, 0) at depth 10 lands near pixel (38, 32).
    const std::vector<uint8_t> px = gl.ReadPixels();
    int blueHits = 0;
    for (int y = 29; y <= 34; ++y)
        for (int x = 36; x <= 40; ++x)
            blueHits += px[size_t((y * kClipSide + x) * 4 + 2)] == 255;
    EXPECT_GT(blueHits, 0);
    const float white[4] = {1, 1, 1, 0.3f};
    nnSetCircumsphereColor(NND_CIRCUM_NODE, 3, white);
}

} // namespace

// The line emitter and the thunder on a real display: each on a hidden primitive leaf
// textured plain white, 10 units ahead of the camera. A thunder bolt shows its ramped
// colours at its points; a line ribbon in a leaf turned on its side still faces the
// camera, so it covers its width on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/game/effect/EffectLeafDisplay.h"

namespace {

class LineThunderDisplay : public EffectLeafDisplay {
protected:
    // The pixel of world point (x, y) at the leaf's depth (read-back rows count up).
    const uint8_t* At(const std::vector<uint8_t>& px, double x, double y) const
    {
        const int col = int(std::lround(kWidth / 2.0 + x * UnitPixelsAcross()));
        const int row = int(std::lround(kHeight / 2.0 + y * UnitPixels()));
        return &px[(size_t(row) * kWidth + size_t(col)) * 4];
    }
    // The scene's back colour, as the bottom-left pixel shows it.
    static void ExpectBack(const std::vector<uint8_t>& px, const uint8_t* p)
    {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(px[size_t(c)], p[c], 2);
    }
    static void ExpectColour(const uint8_t* p, double r, double g, double b, int tolerance = 8)
    {
        EXPECT_NEAR(r * 255, p[0], tolerance);
        EXPECT_NEAR(g * 255, p[1], tolerance);
        EXPECT_NEAR(b * 255, p[2], tolerance);
    }
};

// A straight bolt of 11 points from x = -5 to 5 (head 3, tail 3): red ramping to
// green over points 0-2, green to point 7, then on towards blue. At each point's place
// the strip shows that point's colour; above the strip's width, the scene's back colour.
TEST_F(LineThunderDisplay, ThunderShowsItsRampedColours)
{
    CkThunder t;
    t.segments = 10;
    t.sections = 2;
    t.width = 0.4f;
    t.headPoints = t.tailPoints = 3;
    const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    CkThunderPoint* records[3] = {&t.first, &t.middle, &t.last};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) records[r]->color[c][0] = colours[r][c];
    }
    CkThunderPathPoint a, b;
    a.position[0][0] = -5;
    b.time = 1;
    b.position[0][0] = 5;
    t.path = {a, b};
    Play(600, CkThunderBlock(t));
    if (HasFatalFailure()) return;
    const std::vector<uint8_t> px = Frame();
    struct Want {
        int point;
        double r, g, b;
    } wants[] = {{1, 2.0 / 3, 1.0 / 3, 0}, {2, 1.0 / 3, 2.0 / 3, 0}, {5, 0, 1, 0}, {8, 0, 2.0 / 3, 1.0 / 3},
                 {9, 0, 1.0 / 3, 2.0 / 3}};
    for (const Want& w : wants) {
        SCOPED_TRACE(w.point);
        ExpectColour(At(px, w.point - 5.0, 0), w.r, w.g, w.b);
    }
    ExpectBack(px, At(px, 0, 0.8));
}

// A line heading along the leaf's x at 1 a frame in a leaf turned a quarter about x:
// its ribbon (width 1) still turns its flat side to the camera, so after four frames
// it covers x 1 to 4 and y -0.5 to 0.5 on screen in the colour of its key.
TEST_F(LineThunderDisplay, LineRibbonFacesTheCamera)
{
    CkLineEmitter l;
    l.shape = 2;
    l.interval = 1000;
    l.life = 1000;
    l.width = 1.0f;
    l.velocity[0][0] = l.velocity[0][1] = 1.0f;
    l.colorKeys = {{0, 1, 0.5f, 0, 1}};
    Play(102, CkLineEmitterBlock(l), 0x4000);
    if (HasFatalFailure()) return;
    const std::vector<uint8_t> px = Frame(3);
    for (double x : {1.5, 2.5, 3.5}) {
        SCOPED_TRACE(x);
        ExpectColour(At(px, x, 0.0), 1, 0.5, 0);
        ExpectColour(At(px, x, 0.35), 1, 0.5, 0);
        ExpectColour(At(px, x, -0.35), 1, 0.5, 0);
        ExpectBack(px, At(px, x, 0.8));
    }
    ExpectBack(px, At(px, 4.6, 0.0));
}

} // namespace

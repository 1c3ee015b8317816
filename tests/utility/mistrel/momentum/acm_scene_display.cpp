// The fog module on the real driver: after its draw passes, quads at two depths show
// the linear fog blend of their colour and the fog colour.
#include "tests/fixtures/NnGlPbuffer.h"

#include <cmath>

#include "nnlib/Fog/nnFog.h"
#include "tests/utility/mistrel/momentum/AcmFixture.h"
#include "tests/utility/mistrel/momentum/AcmSceneKit.h"

namespace {

class AcmFogDisplay : public AcmModuleTest {
protected:
    void SetUp() override
    {
        AcmModuleTest::SetUp();
        ASSERT_EQ(1, AcmAttachSceneModules(server_));
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        start_ = nngFogStart;
        end_ = nngFogEnd;
    }
    void TearDown() override
    {
        nnPutFogSwitchGL(0);
        nnSetFogLinearGL(start_, end_);
        AcmModuleTest::TearDown();
    }
    static constexpr int kSize = 32;
    NnGlPbuffer gl_{kSize, kSize};
    float start_ = 0, end_ = 1;
};

// A red quad across the view at depth d.
void Quad(float d)
{
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex3f(-d, -d, -d);
    glVertex3f(d, -d, -d);
    glVertex3f(d, d, -d);
    glVertex3f(-d, d, -d);
    glEnd();
}

TEST_F(AcmFogDisplay, QuadsTakeTheLinearFogBlend)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 500);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);

    // Blue fog from 20 to 120 (the start given negative: the range is absolute). The
    // first draw pass switches fog on with the range stored before; the second
    // sends the module's.
    Load({AcmRecord(401, CkFogSetBlock(1, -20, 120, 0, 0, 1))});
    SpMatrix unit;
    SpkMatrixUnit(&unit);
    Frame(unit, 1);
    Frame(unit, 1);
    ASSERT_EQ(GL_TRUE, glIsEnabled(GL_FOG));

    const float depths[] = {45, 95};
    for (float d : depths) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Quad(d);
        const std::vector<uint8_t> px = gl_.ReadPixels();
        const uint8_t* centre = &px[size_t((kSize / 2 * kSize + kSize / 2) * 4)];
        const double f = (120.0 - d) / (120.0 - 20.0); // the quad's own share
        EXPECT_NEAR(255 * f, centre[0], 3) << d;
        EXPECT_NEAR(0, centre[1], 3) << d;
        EXPECT_NEAR(255 * (1 - f), centre[2], 3) << d;
    }
}

} // namespace

// The layer's fog and debug print through the model renderer: what reaches GL (seen
// through the recording table) and what lands on the print queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nn/SpkEnv.h"
#include "nn/SpkMath.h"
#include "nnlib/Fog/nnFog.h"
#include "nnlib/Print/nnPrint.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/nn/SpkArena.h"

namespace {

// The value of the last glFogf call for `pname`, or NaN when there was none.
double LastFog(const NnGlRecorder& gl, GLenum pname)
{
    double v = std::numeric_limits<double>::quiet_NaN();
    for (const NnGlCall& c : gl.Calls())
        if (c.name == "glFogf" && c.args[0] == pname)
            v = c.args[1];
    return v;
}

bool Called(const NnGlRecorder& gl, const std::string& name, double arg0)
{
    for (const NnGlCall& c : gl.Calls())
        if (c.name == name && !c.args.empty() && c.args[0] == arg0)
            return true;
    return false;
}

class SpkFogTest : public SpkArenaTest {};

} // namespace

TEST(SpkFog, RangeTakesAbsoluteDistancesAndGoesOutWithTheSwitch)
{
    NnGlRecorder gl;
    SpkFogSetRange(-20.0f, -300.0f);
    EXPECT_TRUE(Called(gl, "glFogi", GL_FOG_MODE));
    EXPECT_FLOAT_EQ(nngFogStart, 20.0f);
    EXPECT_FLOAT_EQ(nngFogEnd, 300.0f);

    gl.Clear();
    SpkFogSetSwitch(1);
    EXPECT_TRUE(Called(gl, "glEnable", GL_FOG));
    EXPECT_EQ(LastFog(gl, GL_FOG_START), 20.0);
    EXPECT_EQ(LastFog(gl, GL_FOG_END), 300.0);

    gl.Clear();
    SpkFogSetSwitch(0);
    EXPECT_TRUE(Called(gl, "glDisable", GL_FOG));
}

TEST_F(SpkFogTest, EnvironmentSendsItsOwnFog)
{
    SpkEnv* env = new SpkEnv(4, 0);
    ASSERT_NE(env, nullptr);
    env->m_fogSwitch = 1;
    env->m_fogColor = {1.0f, 0.0f, 0.5f, 0.25f};
    env->m_fogStart = -5.0f;
    env->m_fogEnd = 50.0f;
    NnGlRecorder gl;
    env->SetCurentFogParam();
    EXPECT_TRUE(Called(gl, "glEnable", GL_FOG));
    EXPECT_TRUE(Called(gl, "glFogfv", GL_FOG_COLOR));
    EXPECT_FLOAT_EQ(nngFogStart, 5.0f);
    EXPECT_FLOAT_EQ(nngFogEnd, 50.0f);
    delete env;
}

TEST(SpkPrint, QueuesTheFormattedTextAsItStands)
{
    std::vector<NNS_PRINT_VERTEX> buffer(size_t(200) * 4);
    const uint32_t font = 3; // a caller's font: no GL needed
    nnInitPrint(buffer.data(), 200, &font);

    // A '%' in the formatted text is printed, not formatted again.
    EXPECT_EQ(SpkPrint(2, 1, "%d%%s", 42), 2 + 4);
    EXPECT_EQ(nnGetPrintCount(), 4);

    // Longer texts are cut at the 68-byte buffer: 67 characters queued.
    const std::string longText(100, 'x');
    SpkPrint(0, 2, "%s", longText.c_str());
    EXPECT_EQ(nnGetPrintCount(), 4 + 67);
    nnExitPrint();
}

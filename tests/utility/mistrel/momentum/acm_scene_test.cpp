// The light, fog, background and light-id modules on a manual frame step: the light
// records they leave in the environment's free slots, the fog calls of the draw pass
// in order, and the background colour word.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "nn/SpkEnv.h"
#include "nn/SpkSpangleBase.h"
#include "nnlib/Fog/nnFog.h"
#include "tests/fixtures/NnGlValueRecorder.h"
#include "tests/utility/mistrel/momentum/AcmSceneKit.h"
#include "tests/utility/mistrel/momentum/AcmSendFixture.h"

namespace {

class AcmSceneTest : public AcmSendTest {
protected:
    void SetUp() override
    {
        AcmSendTest::SetUp();
        ASSERT_EQ(1, AcmAttachSceneModules(server_));
        spangle_ = new AcmColorSpangle;
        ASSERT_NE(nullptr, spangle_);
        spangle_->m_materialColor = SpColorReal{0.25f, 0.5f, 0.75f, 0.625f};
        leaf_.spangle = spangle_;
        env_ = _gpCurrentEnv;
        ASSERT_EQ(3u, env_->m_lightCount);
    }
    void TearDown() override
    {
        Drop();
        delete spangle_;
        AcmSendTest::TearDown();
    }
    static SpMatrix At(float x, float y, float z)
    {
        SpMatrix m;
        SpkMatrixUnit(&m);
        SpkMatrixRotateY(&m, 0x2000);
        m.m[12] = x, m.m[13] = y, m.m[14] = z;
        return m;
    }
    CkMomentum Sender(unsigned int number, float value)
    {
        CkSendParam p;
        p.id = 700;
        p.numbers = {number};
        p.value = value;
        return AcmRecord(700, CkSendParamBlock(p));
    }
    AcmColorSpangle* spangle_ = nullptr;
    SpkEnv* env_ = nullptr;
};

struct Light {
    uint32_t kind;
    float intensity, inner, outer;
    float position[3], direction[3];
    float color[4];
};

::testing::AssertionResult SlotIs(const _spkSpangleLightData& s, const Light& w)
{
    const float got[] = {s.intensity, s.falloff_start, s.falloff_end, s.position[0], s.position[1], s.position[2],
                         s.direction[0], s.direction[1], s.direction[2], s.color[0], s.color[1], s.color[2], s.alpha};
    const float want[] = {w.intensity, w.inner, w.outer, w.position[0], w.position[1], w.position[2], w.direction[0],
                          w.direction[1], w.direction[2], w.color[0], w.color[1], w.color[2], w.color[3]};
    if (s.in_use != 1 || s.kind != w.kind) {
        return ::testing::AssertionFailure() << "used " << s.in_use << " kind " << s.kind;
    }
    for (size_t i = 0; i < std::size(got); ++i) {
        if (got[i] != want[i]) return ::testing::AssertionFailure() << "field " << i << ": " << got[i];
    }
    return ::testing::AssertionSuccess();
}

// A point or specular light per frame in the first free slot: kind, ranges from the
// block or from the values sent this frame, position or direction from the leaf,
// the colour from the block or the drawable; a slot taken before is skipped, and
// with every slot taken the frame passes silently.
TEST_F(AcmSceneTest, LightsFillFreeSlots)
{
    const float kRgba[4] = {0.25f, 0.5f, 0.75f, 0.625f};
    struct Case {
        const char* name;
        std::vector<CkMomentum> records;
        Light want;
    };
    const Case cases[] = {
        {"point, block", {AcmRecord(370, CkPointLightBlock(2, 10, 50))}, {1, 2, 10, 50, {3, 4, 5}, {}, {}}},
        // Only the inner range sent: intensity and outer range from the block.
        {"point, inner sent",
         {Sender(1, 5), AcmRecord(370, CkPointLightBlock(2, 10, 50))},
         {1, 2, 5, 50, {3, 4, 5}, {}, {}}},
        {"point, all sent",
         {Sender(0, 0.5f), Sender(2, 80), Sender(1, 7), Sender(3, 99), AcmRecord(370, CkPointLightBlock(2, 10, 50))},
         {1, 0.5f, 7, 80, {3, 4, 5}, {}, {}}},
        {"specular, own colour",
         {AcmRecord(373, CkSpecularLightBlock(0, 0.1f, 0.2f, 0.3f))},
         {2, 0, 0, 0, {}, {3, 4, 5}, {0.1f, 0.2f, 0.3f, 0}}},
        {"specular, material colour",
         {AcmRecord(373, CkSpecularLightBlock(1, 0.1f, 0.2f, 0.3f))},
         {2, 0, 0, 0, {}, {3, 4, 5}, {}}},
    };
    for (const Case& c : cases) {
        Light want = c.want;
        if (want.kind == 1 || std::string(c.name).find("material") != std::string::npos) {
            std::memcpy(want.color, kRgba, sizeof kRgba);
        }
        std::memset(env_->m_lights, 0, 3 * sizeof(_spkSpangleLightData));
        env_->m_lights[0].in_use = 1; // someone else's
        LoadLinked(c.records);
        // One more slot on each frame of the window; none left on the third.
        Frame(At(3, 4, 5), 1);
        EXPECT_TRUE(SlotIs(env_->m_lights[1], want)) << c.name;
        EXPECT_EQ(0u, env_->m_lights[2].in_use) << c.name;
        Frame(At(3, 4, 5), 1);
        EXPECT_TRUE(SlotIs(env_->m_lights[2], want)) << c.name;
        const std::vector<_spkSpangleLightData> before(env_->m_lights, env_->m_lights + 3);
        Frame(At(9, 9, 9), 1);
        EXPECT_EQ(0, std::memcmp(before.data(), env_->m_lights, 3 * sizeof(_spkSpangleLightData))) << c.name;
        EXPECT_EQ(0u, env_->m_lights[0].kind) << c.name;
    }
}

// Light modules with a damaged block, a point light without a drawable to take the
// colour from, and the light id module take no slot and leave the leaf alone.
TEST_F(AcmSceneTest, LightsThatTakeNothing)
{
    struct Case {
        const char* name;
        CkMomentum record;
        bool spangle;
    };
    const Case cases[] = {
        {"point, no block", AcmRecord(370, nullptr), true},
        {"specular, no block", AcmRecord(373, nullptr), true},
        {"point, no drawable", AcmRecord(370, CkPointLightBlock(2, 10, 50)), false},
        {"light id", AcmRecord(374, CkPointLightBlock(2, 10, 50)), true},
    };
    const SpMatrix leaf = At(3, 4, 5);
    for (const Case& c : cases) {
        std::memset(env_->m_lights, 0, 3 * sizeof(_spkSpangleLightData));
        leaf_.spangle = c.spangle ? spangle_ : nullptr;
        Load({c.record});
        ASSERT_EQ(1u, modules_.size());
        // Only a block that is missing disables a module for good.
        EXPECT_EQ(!c.record.params, (modules_[0]->m_status & ACM_STATUS_DISABLED) != 0) << c.name;
        const SpMatrix out = Frame(leaf, 1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(0u, env_->m_lights[i].in_use) << c.name << " slot " << i;
        EXPECT_EQ(0, std::memcmp(&leaf, &out, sizeof leaf)) << c.name;
    }
    leaf_.spangle = spangle_;
}

std::string Call(const NnGlCall& c)
{
    std::string s = c.name;
    for (double a : c.args) s += " " + std::to_string(a);
    return s;
}

std::string Gl(const char* name, std::vector<double> args) { return Call(NnGlCall{name, std::move(args)}); }

// The fog module's calls come in the draw pass, switch, colour and range in that
// order; the switch sends the range stored before, so the block's absolute range
// shows on the next frame. Switched off, fog is disabled.
TEST_F(AcmSceneTest, FogCallsInTheDrawPass)
{
    const float start0 = nngFogStart, end0 = nngFogEnd;
    NnGlValueRecorder gl;
    nnSetFogLinearGL(30, 300);
    Load({AcmRecord(401, CkFogSetBlock(1, -20, 120, 0.25f, 0.5f, 1))});
    gl.Clear();
    SpMatrix m = unit_;
    modules_[0]->_serverExec(&m, 1);
    EXPECT_TRUE(gl.Calls().empty()) << "update pass";
    modules_[0]->_serverDraw(&m, 1);
    modules_[0]->_serverPostExec(1);
    const auto frame = [](double start, double end) {
        return std::vector<std::string>{Gl("glEnable", {GL_FOG}),
                                        Gl("glFogf", {GL_FOG_START, start}),
                                        Gl("glFogf", {GL_FOG_END, end}),
                                        Gl("glFogf", {GL_FOG_DENSITY, 1}),
                                        Gl("glFogfv", {GL_FOG_COLOR, 0.25, 0.5, 1, 1}),
                                        Gl("glFogi", {GL_FOG_MODE, GL_LINEAR})};
    };
    std::vector<std::string> got;
    for (const NnGlCall& c : gl.Calls()) got.push_back(Call(c));
    EXPECT_EQ(frame(30, 300), got);
    gl.Clear();
    Frame(unit_, 1);
    got.clear();
    for (const NnGlCall& c : gl.Calls()) got.push_back(Call(c));
    EXPECT_EQ(frame(20, 120), got);

    Load({AcmRecord(401, CkFogSetBlock(0, 5, 6, 1, 0, 0))});
    gl.Clear();
    Frame(unit_, 1);
    ASSERT_FALSE(gl.Calls().empty());
    EXPECT_EQ(Gl("glDisable", {GL_FOG}), Call(gl.Calls()[0]));
    // No block: no calls.
    Load({AcmRecord(401, nullptr)});
    gl.Clear();
    Frame(unit_, 1);
    EXPECT_TRUE(gl.Calls().empty());
    nnSetFogLinearGL(start0, end0);
}

// The background word from the drawable's material colour on each frame of the
// window, red in the top byte; a channel past 1 keeps its low 8 bits; after the
// window the word stays as it was left.
TEST_F(AcmSceneTest, BackgroundWordFromMaterialColour)
{
    struct Step {
        SpColorReal color;
        uint32_t word;
    };
    const Step steps[] = {
        {{1, 0.5f, 0.25f, 1}, 0xFF7F3FFFu},
        {{0, 0, 0.1f, 0.2f}, 0x00001933u},
        {{2, 1.2f, 0, 0.999f}, 0xFE3200FEu},
        {{0.3f, 0.3f, 0.3f, 0.3f}, 0xFE3200FEu}, // window closed
    };
    env_->m_backColor = 0x12345678u;
    Load({AcmRecord(607, nullptr, 0, 2)});
    for (const Step& s : steps) {
        spangle_->m_materialColor = s.color;
        Frame(unit_, 1);
        EXPECT_EQ(s.word, env_->m_backColor) << std::hex << s.word;
    }
    // Without a drawable the word is left alone.
    leaf_.spangle = nullptr;
    Load({AcmRecord(607, nullptr)});
    Frame(unit_, 1);
    EXPECT_EQ(0xFE3200FEu, env_->m_backColor);
    leaf_.spangle = spangle_;
}

} // namespace

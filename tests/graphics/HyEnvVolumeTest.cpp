// Volume declarations of a render environment: slot kinds by the attribute, the full
// table's notifications, the three stencil entries on the declared layer, and their
// state set before and restored after the layer's volumes in both sub-passes of a
// real Render (GL calls recorded).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/HyAttribute.h"
#include "graphics/HyEnv.h"
#include "graphics/HyEnvVolume.h"
#include "graphics/HyNnObject.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/HyNotifyCapture.h"
#include "tests/fixtures/HyQueueFramework.h"
#include "tests/fixtures/NnGlRecorder.h"

namespace {

// Logs "name/draw type" into the GL call log, so entries and GL calls read in one order.
int Mark(HyEnvEntry* e, HyEnv*)
{
    NnGlCallLog().push_back({std::string(static_cast<const char*>(e->work->data)) + "/" +
                                 std::to_string(HyNnObjectGetDrawType() & 7),
                             {}});
    return 1;
}

// An environment with room for 32 main entries: eight declarations of three.
class HyEnvVolumeTest : public HyQueueFramework {
protected:
    HyEnvVolumeTest() : HyQueueFramework(32, 4) {}
    void Control(uint32_t control, uint16_t layer = 127)
    {
        env->_stackAttribute();
        env->GetAttribute()->control = control;
        env->GetAttribute()->layer = layer;
    }
    // A marking entry of the current attribute's layer in the given sub-pass.
    void Queue(const char* name, unsigned sub)
    {
        HyEnvEntry* e = env->_getEntryEx(HY_ENV_KIND, sub);
        ASSERT_NE(nullptr, e);
        e->work->data = const_cast<char*>(name);
        e->work->callback = Mark;
    }
    // The log reduced to marks and the two ends of the stencil state.
    static std::vector<std::string> Sequence()
    {
        std::vector<std::string> out;
        for (const NnGlCall& c : NnGlCallLog()) {
            if (c.name == "glStencilFunc")
                out.push_back("set");
            else if (c.name == "glFrontFace")
                out.push_back("restore");
            else if (c.name.rfind("gl", 0) != 0)
                out.push_back(c.name);
        }
        return out;
    }

};

TEST_F(HyEnvVolumeTest, SlotsTakeTheKindOfTheAttributeUntilTheFrameEnds)
{
    HyNotifyCapture notes;
    struct Case {
        uint32_t control;
        bool effector;
        unsigned layer;
        unsigned kind;
    };
    const std::vector<Case> cases = {
        {0, false, 10, 1},         {0, true, 11, 2},         {0x8, false, 12, 0x201},
        {0x2000000, true, 13, 0x102}, {0x2000008, false, 14, 0x201}, {0x8000000, true, 15, 2},
        {0, false, 200, 1},        {0, true, 300, 2},
    };
    for (const Case& c : cases) {
        Control(c.control);
        const int taken = c.effector ? env->UseVolumeEffector(nullptr, c.layer, 0)
                                     : env->UseVolumeCheapShadow(nullptr, nullptr, c.layer, 0);
        EXPECT_EQ(1, taken) << c.layer;
        EXPECT_EQ(c.kind, env->GetVolumeStatus(c.layer)) << c.layer;
    }
    EXPECT_EQ(0u, env->GetVolumeStatus(127)) << "no declaration on that layer";
    EXPECT_TRUE(notes.Take().empty());
    EXPECT_EQ(24, env->m_main.used);

    // A ninth declaration finds every slot taken and queues nothing.
    EXPECT_EQ(0, env->UseVolumeCheapShadow(nullptr, nullptr, 20, 0));
    EXPECT_EQ(0, env->UseVolumeEffector(nullptr, 21, 0));
    EXPECT_EQ((std::vector<HyNotifyCapture::Row>{{3, 92}, {2, 92}}), notes.Take());
    EXPECT_EQ(24, env->m_main.used);
    EXPECT_EQ(0u, env->GetVolumeStatus(20));

    HySystemEndFrame();
    HySystemBeginFrame();
    EXPECT_EQ(0u, env->GetVolumeStatus(10)) << "slots are freed every frame";
    EXPECT_EQ(1, env->UseVolumeEffector(nullptr, 20, 0));
    EXPECT_EQ(2u, env->GetVolumeStatus(20));
}

TEST_F(HyEnvVolumeTest, ThreeEntriesOnTheDeclaredLayerOrNone)
{
    HyNotifyCapture notes;
    Control(0x8, 127);
    ASSERT_EQ(1, env->UseVolumeCheapShadow(nullptr, nullptr, 300, 5));
    ASSERT_EQ(3, env->m_main.used);
    const struct {
        unsigned sub;
        HyEnvDrawCallback callback;
    } expected[] = {{4, _hyVolumeEnterStencil}, {8, _hyVolumeLeaveStencil}, {12, _hyVolumeFinishStencil}};
    for (int i = 0; i < 3; ++i) {
        const HyEnvEntry& e = env->m_main.entries[i];
        EXPECT_EQ(7u << 28 | 300u << 12 | expected[i].sub << 8, e.keyHigh) << i;
        EXPECT_EQ(expected[i].callback, e.work->callback) << i;
        EXPECT_EQ(0u, e.work->bounds) << i;
        const auto* w = static_cast<const HyEnvVolumeWork*>(e.work->data);
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(0x201u, w->kind);
        EXPECT_EQ(300u, w->layer);
        EXPECT_EQ(5u, w->stencil);
        EXPECT_EQ((std::vector<uint32_t>{0, 0, 0, 0}), std::vector<uint32_t>(w->surface, w->surface + 4));
    }
    // Two free entries are not enough: the declaration takes neither them nor a slot.
    for (int i = 3; i < 30; ++i) Queue("filler", HY_ENV_SUB_ORDINARY);
    notes.Take();
    EXPECT_EQ(0, env->UseVolumeEffector(nullptr, 301, 0));
    EXPECT_EQ((std::vector<HyNotifyCapture::Row>{{3, 88}}), notes.Take());
    EXPECT_EQ(30, env->m_main.used);
    EXPECT_EQ(0u, env->GetVolumeStatus(301));
}

// In the translucent sub-pass entries run in key order, in the opaque one nearest
// first (reverse key order): either way the layer's volumes draw inside the stencil
// state and the ordinary entries outside it. An attribute drawn in one sub-pass only
// confines the declaration to it.
TEST_F(HyEnvVolumeTest, StencilStateBracketsTheVolumesInBothSubPasses)
{
    struct Case {
        uint32_t control;
        std::vector<std::string> sequence;
    };
    const std::vector<Case> cases = {
        {0, {"set", "volume/5", "restore", "model/5", "model/2", "set", "volume/2", "restore", "above/5", "above/2"}},
        {0x8, {"volume/5", "model/5", "model/2", "set", "volume/2", "restore", "above/5", "above/2"}},
        {0x2000000, {"set", "volume/5", "restore", "model/5", "model/2", "volume/2", "above/5", "above/2"}},
    };
    for (const Case& c : cases) {
        // Queued out of order on purpose; the keys decide.
        Control(0, 128);
        Queue("above", HY_ENV_SUB_ORDINARY);
        Control(c.control, 127);
        ASSERT_EQ(1, env->UseVolumeCheapShadow(nullptr, nullptr, 127, 0));
        Queue("volume", HY_ENV_SUB_VOLUME);
        Queue("model", HY_ENV_SUB_ORDINARY);
        NnGlRecorder gl;
        ASSERT_EQ(1, env->Render(1));
        EXPECT_EQ(c.sequence, Sequence()) << std::hex << c.control;
        HySystemEndFrame();
        HySystemBeginFrame();
    }
}

// "glName(a,b,...)" for each call, for whole-sequence comparisons.
std::vector<std::string> Describe(const std::vector<NnGlCall>& calls)
{
    std::vector<std::string> out;
    for (const NnGlCall& c : calls) {
        std::string d = c.name + "(";
        for (size_t i = 0; i < c.args.size(); ++i) d += (i ? "," : "") + std::to_string(uint64_t(c.args[i]));
        out.push_back(d + ")");
    }
    return out;
}

TEST_F(HyEnvVolumeTest, EnterAndLeaveSetAndRestoreTheState)
{
    const std::vector<NnGlCall> set = {{"glDisable", {GL_LIGHTING}},
                                       {"glColorMask", {0, 0, 0, 0}},
                                       {"glDepthMask", {0}},
                                       {"glEnable", {GL_STENCIL_TEST}},
                                       {"glStencilFunc", {GL_ALWAYS, 1, 4294967295.0}}};
    const std::vector<NnGlCall> restore = {{"glFrontFace", {GL_CCW}},
                                           {"glEnable", {GL_LIGHTING}},
                                           {"glColorMask", {1, 1, 1, 1}},
                                           {"glDepthMask", {1}}};
    const std::vector<NnGlCall> none;
    Control(0);
    ASSERT_EQ(1, env->UseVolumeCheapShadow(nullptr, nullptr, 127, 0));
    struct Case {
        int entry; // 0 enter, 1 leave, 2 finish
        unsigned drawType;
        const std::vector<NnGlCall>& calls;
    };
    // Reverse order (opaque, 5) meets the leave entry first: it sets, enter restores.
    const std::vector<Case> cases = {{0, 2, set}, {1, 2, restore}, {0, 5, restore},
                                     {1, 5, set}, {2, 2, none},    {2, 5, none}};
    NnGlRecorder gl;
    for (const Case& c : cases) {
        gl.Clear();
        HyNnObjectSetDrawType(~7u, c.drawType);
        HyEnvEntry* e = &env->m_main.entries[c.entry];
        EXPECT_EQ(1, e->work->callback(e, env));
        EXPECT_EQ(Describe(c.calls), Describe(gl.Calls())) << "entry " << c.entry << " draw type " << c.drawType;
    }
}

} // namespace

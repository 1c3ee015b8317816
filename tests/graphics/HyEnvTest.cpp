// Render environments: depth codes and the sort, the queues and their keys, the
// three layer passes with their sub-passes woven with the spangle sort manager,
// matrix handling by control bits, copy-on-write attributes and light packs with
// their stacks, and the cached attribute groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "graphics/HyAttribute.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HyScreen.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkServer.h"
#include "nn/SpkSortManager.h"
#include "nn/SpkSpangleBase.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tests/graphics/GraphicsKit.h"
#include "tests/fixtures/HyNotifyCapture.h"
#include "tests/fixtures/HyQueueFramework.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/ProgramStarted.h"
#include "tests/fixtures/TempDir.h"
#include "tests/nn/SpkArena.h"

namespace {

std::vector<std::string> drawLog;

// A spangle at a fixed camera depth that logs "name" when drawn.
class Spangle : public SpkSpangleBase {
public:
    Spangle(std::string name, float depth, bool translucent) : m_name(std::move(name)), m_depth(depth)
    {
        m_passFlags = SPK_PASS_FOLLOW_TRANSLUCENT;
        m_drawFlags = translucent ? SPK_DRAW_TRANSLUCENT : 0;
    }
    static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* p) { ::operator delete(p); }
    int AttachResource(SpkEssenceBase*) override { return 1; }
    float GetZDistanceToCamera(SpkCamera*) override { return m_depth; }
    void ServerDraw(unsigned char) override { drawLog.push_back(m_name); }
    std::string m_name;
    float m_depth;
};

// What a queued entry points its data at: a name, and for spangle-queue entries the
// spangle it hands to the sort manager.
struct Item {
    std::string name;
    Spangle* spangle;
};

int LogEntry(HyEnvEntry* e, HyEnv*)
{
    const auto* item = static_cast<const Item*>(e->work->data);
    drawLog.push_back(item->name + "/" + std::to_string(HyNnObjectGetDrawType() & 7) + "/" +
                      std::to_string(HyNnObjectGetCalcMtxFlag()));
    return 1;
}

int AttachSpangle(HyEnvEntry* e, HyEnv*)
{
    const auto* item = static_cast<const Item*>(e->work->data);
    _gpDefSpangleServer->m_sortManager->AttachSpangle(item->spangle);
    return 1;
}

// The framework, the spangle layer with a sort manager, and one environment of
// capacity 8 (spangle queue 4) made current.
class HyEnvTest : public HyQueueFramework {
protected:
    HyEnvTest() : HyQueueFramework(8, 4) {}
    void SetUp() override
    {
        HyQueueFramework::SetUp();
        drawLog.clear();
    }
    void TearDown() override
    {
        for (Spangle* s : spangles_) delete s;
        HyQueueFramework::TearDown();
    }
    // A main-queue entry at view depth z (identity view) on the given layer.
    HyEnvEntry* Queue(const char* name, float z, uint16_t layer = 127)
    {
        env->_stackAttribute();
        env->GetAttribute()->layer = layer;
        KfMatrixNNGL m = At(0, 0, z);
        env->SetCurrentMatrix(&m);
        HyEnvEntry* e = env->_getEntryEx(HY_ENV_KIND, HY_ENV_SUB_ORDINARY);
        if (!e) return nullptr;
        items_.push_back(new Item{name, nullptr});
        e->work->data = items_.back();
        e->work->callback = LogEntry;
        return e;
    }
    // A spangle-queue entry whose callback attaches a spangle to the sort manager.
    void QueueSpangle(const char* name, float depth, bool translucent, uint16_t layer = 127)
    {
        env->GetAttribute()->layer = layer;
        HyEnvEntry* e = env->_getSpkEntryEx(HY_ENV_KIND, HY_ENV_SUB_ORDINARY);
        ASSERT_NE(e, nullptr);
        spangles_.push_back(new Spangle(name, depth, translucent));
        items_.push_back(new Item{name, spangles_.back()});
        e->work->data = items_.back();
        e->work->callback = AttachSpangle;
    }
    void EndFrame()
    {
        HySystemEndFrame();
        HySystemBeginFrame();
        for (Item* i : items_) delete i;
        items_.clear();
    }
    ~HyEnvTest() override
    {
        for (Item* i : items_) delete i;
    }

    std::vector<Item*> items_;
    std::vector<Spangle*> spangles_;
};

} // namespace

TEST_F(HyEnvTest, ListCurrentAndTheCamerasScreen)
{
    HyEnv* second = new HyEnv(1, 1);
    EXPECT_EQ(_hy_env_top, second) << "new environments go to the head";
    EXPECT_EQ(second->m_next, env);
    EXPECT_EQ(second->GetTag(), HY_ENV_TAG);
    HyScreen* screen = new HyScreen;
    env->m_screen = screen;
    ASSERT_NE(_hy_camera_current_screen, nullptr);
    EXPECT_EQ(_hy_camera_current_screen(), screen);
    _hy_env_current = second;
    EXPECT_EQ(_hy_camera_current_screen(), nullptr);
    delete second;
    EXPECT_EQ(_hy_env_current, nullptr);
    EXPECT_EQ(_hy_env_top, env);
    EXPECT_EQ(env->m_prev, nullptr);
    EXPECT_EQ(_hy_camera_current_screen(), nullptr);
    env->m_screen = nullptr;
    screen->Destroy();
}

TEST(HyEnvKey, DepthCodes)
{
    struct Case {
        float z;
        uint64_t code;
    } cases[] = {
        {-1.0f, 1ULL << 27},
        {0.0f, 4095ULL << 27},
        {0.5f, (1ULL << 39) + 2047},
        {2.0f, (1ULL << 39) + (0x7FFFFFFULL - (1ULL << 26)) * 4096},
        {1.0f, (1ULL << 39) + 4095},
        {-2.0f, 1ULL << 26},
    };
    for (const Case& c : cases) EXPECT_EQ(_hyEnvDepthCode(c.z), c.code) << "z " << c.z;
    // The code never falls as z grows, across -1, 0 and 1 and far out both ways.
    uint64_t last = 0;
    for (float z = -3000.0f; z <= 3000.0f; z += (std::abs(z) < 2.0f ? 0.0009765625f : 0.37f)) {
        const uint64_t code = _hyEnvDepthCode(z);
        ASSERT_LE(last, code) << "at z " << z;
        ASSERT_LT(code, 1ULL << 40);
        last = code;
    }
}

TEST(HyEnvKey, QuickSortOrdersWholeEntriesByKey)
{
    std::mt19937 random(7);
    for (int count : {0, 1, 2, 3, 17, 1000}) {
        for (int spread : {3, 1 << 30}) {
            std::vector<HyEnvEntry> entries(static_cast<size_t>(count));
            std::vector<uint64_t> keys;
            for (int i = 0; i < count; i++) {
                const uint64_t key = uint64_t(random() % spread) << 33 | uint64_t(random() % spread);
                entries[size_t(i)] = {uint32_t(key), uint32_t(key >> 32), reinterpret_cast<HyEnvEntryWork*>(uintptr_t(key * 3)),
                                      nullptr};
                keys.push_back(key);
            }
            _hyQuickSort(entries.data(), count);
            std::sort(keys.begin(), keys.end());
            for (int i = 0; i < count; i++) {
                ASSERT_EQ(entries[size_t(i)].Key(), keys[size_t(i)]) << count << " entries, at " << i;
                ASSERT_EQ(uintptr_t(entries[size_t(i)].work), uintptr_t(keys[size_t(i)] * 3)) << "entries move whole";
            }
        }
    }
}

TEST_F(HyEnvTest, QueueKeysCapacityAndFrameReset)
{
    HyNotifyCapture notes;
    for (int i = 0; i < 8; i++) {
        HyEnvEntry* e = Queue("e", -1.0f, uint16_t(100 + i));
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->keyHigh, 7u << 28 | uint32_t(100 + i) << 12 | 2u << 8);
        EXPECT_EQ(e->keyLow, 0u);
        EXPECT_EQ(e->matrix->model.m[14], -1.0f) << "the stack top is captured";
    }
    EXPECT_EQ(Queue("over", -1.0f), nullptr);
    EXPECT_EQ(notes.Take(), (std::vector<HyNotifyCapture::Row>{{3, 88}}));
    HyEnvEntry* volume = nullptr;
    EndFrame();
    volume = env->_getEntryVolume();
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ((volume->keyHigh >> 8) & 15, 6u);
    // A reused work holds nothing of the earlier frame's entry.
    EXPECT_EQ(volume->work->data, nullptr);
    EXPECT_EQ(volume->work->callback, nullptr);
    EXPECT_EQ(volume->work->bounds, 0u);
    for (int i = 1; i < 8; i++) ASSERT_NE(Queue("again", -1.0f), nullptr);
    EXPECT_EQ(Queue("over", -1.0f), nullptr);
}

TEST_F(HyEnvTest, FailedCreateReportsAndQueuesNothing)
{
    HyNotifyCapture notes;
    HyEnv big(0x7FFFFFF, 0);
    EXPECT_TRUE(big.IsFailed());
    EXPECT_EQ(big.m_main.capacity, 0);
    EXPECT_EQ(big._getEntryEx(7, 2), nullptr);
    EXPECT_EQ(notes.Take(), (std::vector<HyNotifyCapture::Row>{{3, 87}, {3, 88}}));
    EXPECT_EQ(env->Create(2, -1), 1);
    EXPECT_EQ(env->m_spk.capacity, 2);
}

TEST_F(HyEnvTest, PassesRunLayersAndSubPassesInDepthOrder)
{
    // View depths: more negative is farther in front of the camera.
    Queue("mid-near", -2.0f);
    Queue("high", -5.0f, 300);
    Queue("low-far", -50.0f, 3);
    Queue("mid-far", -40.0f);
    Queue("low-near", -1.5f, 126);
    Queue("mid-behind", 3.0f);
    EXPECT_EQ(env->Render(1), 1);
    // Low layers: nearest first while opaque (draw type 5, matrices calculated), then
    // farthest first while translucent (2); the mid pass; the high pass.
    const std::vector<std::string> expected = {
        "low-near/5/1",   "low-far/5/1",   "low-far/2/0",    "low-near/2/0",  // layer 3 sorts before 126
        "mid-behind/5/1", "mid-near/5/1",  "mid-far/5/1",    "mid-far/2/0",
        "mid-near/2/0",   "mid-behind/2/0", "high/5/1",      "high/2/0",
    };
    EXPECT_EQ(drawLog, expected);
}

TEST_F(HyEnvTest, SpanglesWeaveIntoThePasses)
{
    QueueSpangle("s-mid-opaque", 10.0f, false);
    QueueSpangle("s-mid-far", 30.0f, true);
    Queue("mid-a", -20.0f);
    Queue("mid-b", -5.0f);
    QueueSpangle("s-high-opaque", 5.0f, false, 200);
    QueueSpangle("s-high-trans", 5.0f, true, 200);
    Queue("high", -5.0f, 200);
    EXPECT_EQ(env->Render(1), 1);
    const std::vector<std::string> expected = {
        // Mid: spangle opaque, then main opaque; the translucent spangle far behind
        // both is drawn before the first translucent entry.
        "s-mid-opaque", "mid-b/5/1", "mid-a/5/1", "s-mid-far", "mid-a/2/0", "mid-b/2/0",
        // High: spangle opaque, main opaque, spangle translucent, main translucent.
        "s-high-opaque", "high/5/1", "s-high-trans", "high/2/0",
    };
    EXPECT_EQ(drawLog, expected);
    EXPECT_EQ(_gpDefSpangleServer->m_sortManager->m_count, 0) << "each pass releases the list";
}

TEST_F(HyEnvTest, EmptyEnvironmentRendersOnceUntilSomethingIsQueued)
{
    EXPECT_EQ(env->Render(1), 1);
    EXPECT_EQ(_gpCurrentEnv, env->m_spkEnv);
    _gpCurrentEnv = nullptr;
    EXPECT_EQ(env->Render(1), 1);
    EXPECT_EQ(_gpCurrentEnv, nullptr) << "the second empty frame is skipped";
    Queue("x", -1.0f);
    EXPECT_EQ(env->Render(1), 1);
    EXPECT_EQ(_gpCurrentEnv, env->m_spkEnv);
    EXPECT_EQ(drawLog.size(), 2u);
}

TEST_F(HyEnvTest, ControlBitsPickTheModelView)
{
    HyCamera* camera = new HyCamera();
    camera->SetPosition(0, 0, 10);
    camera->SetTarget(0, 0, 0);
    env->m_camera = camera;
    KfMatrixNNGL model = At(1, 2, 3);
    KfRotateMatrixY(&model, &model, 0x2000);
    struct Case {
        uint32_t control;
        bool translationFromModel, rotationFromModel;
    } cases[] = {{0, false, false}, {0x800, true, true}, {0x100, true, false}, {0x200, false, true},
                 {0x300, true, true}};
    std::vector<HyEnvEntry*> entries;
    for (const Case& c : cases) {
        env->_stackAttribute();
        env->GetAttribute()->_setControl(0, c.control);
        env->SetCurrentMatrix(&model);
        HyEnvEntry* e = env->_getEntryEx(7, 2);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->work->control, c.control);
        entries.push_back(e);
    }
    // Keep the works: sorting moves entries, not works or matrices.
    std::vector<HyEnvMatrixPair*> pairs;
    for (HyEnvEntry* e : entries) pairs.push_back(e->matrix);
    env->Render(1);
    KfMatrixNNGL viewModel;
    nnMultiplyMatrix(&viewModel, camera->GetMatrix(), &model);
    for (size_t i = 0; i < pairs.size(); i++) {
        const float* mv = pairs[i]->modelView.m;
        for (int k = 0; k < 16; k++) {
            const bool translation = k >= 12 && k < 15;
            const bool rotation = k < 11 && k % 4 != 3;
            const bool fromModel = (translation && cases[i].translationFromModel) || (rotation && cases[i].rotationFromModel);
            EXPECT_NEAR(mv[k], fromModel ? model.m[k] : viewModel.m[k], 1e-5f)
                << "control " << std::hex << cases[i].control << " element " << std::dec << k;
        }
    }
    env->m_camera = nullptr;
    camera->Destroy();
}

TEST_F(HyEnvTest, CopyOnWriteKeepsWhatEntriesCaptured)
{
    env->_stackAttribute();
    HyAttribute* captured = env->GetAttribute();
    captured->layer = 50;
    env->m_attributeShared = 1; // as a draw command does when it keeps the pointer
    env->_stackAttribute();
    ASSERT_NE(env->GetAttribute(), captured);
    env->GetAttribute()->layer = 60;
    EXPECT_EQ(captured->layer, 50);
    // Without the shared flag nothing is copied.
    HyAttribute* current = env->GetAttribute();
    env->_stackAttribute();
    EXPECT_EQ(env->GetAttribute(), current);
    // Light packs likewise.
    HyLightPack* pack = env->GetLightPack();
    env->m_lightShared = 1;
    env->_stackLight();
    ASSERT_NE(env->GetLightPack(), pack);
    env->GetLightPack()->mask = 1;
    EXPECT_EQ(pack->mask, 0x3FFu);
    // The frame end brings the settings home into attribute A and pack A.
    EndFrame();
    EXPECT_EQ(env->GetAttribute(), &env->m_attributeA);
    EXPECT_EQ(env->m_attributeA.layer, 60);
    EXPECT_EQ(env->GetLightPack(), &env->m_lightA);
    EXPECT_EQ(env->m_lightA.mask, 1u);
}

namespace {

std::vector<std::string> g_keptReports;

void CaptureKeptReport(const HyEnv*, const char* message) { g_keptReports.push_back(message); }

} // namespace

// A draw keeps the attribute and light pack it was queued with; a write into either
// after it was kept (instead of into a copy) is reported once, at the next draw that
// keeps the same state or at the render, and only while the check is on. A draw's own
// write into what it keeps (a primitive's blend and clamp modes) is carried along, and
// nothing else with it.
TEST_F(HyEnvTest, AChangeToAKeptStateIsReported)
{
    struct Case {
        const char* what;
        int check;
        bool light;
        // What happens between the draw that keeps the state and the renders.
        void (*between)(HyEnv* env);
        const char* report; // part of the first report expected, or null for none
        unsigned reports = 1; // how many, when one is expected
    };
    const Case cases[] = {
        {"attribute written in place", 1, false, [](HyEnv* env) { env->GetAttribute()->alpha = 0.5f; },
         "alpha 0 -> 0.5"},
        {"attribute written to its copy", 1, false,
         [](HyEnv* env) {
             env->_stackAttribute();
             env->GetAttribute()->alpha = 0.5f;
         },
         nullptr},
        {"light pack written in place", 1, true, [](HyEnv* env) { env->GetLightPack()->mask = 1; }, "light pack"},
        {"light pack written to its copy", 1, true,
         [](HyEnv* env) {
             env->_stackLight();
             env->GetLightPack()->mask = 1;
         },
         nullptr},
        {"check off", 0, false, [](HyEnv* env) { env->GetAttribute()->alpha = 0.5f; }, nullptr},
        // Both draws render with the bytes written back: the second one's change is
        // reported when it is kept, the write back at the render.
        {"attribute written in place, kept again, written back", 1, false,
         [](HyEnv* env) {
             env->GetAttribute()->alpha = 0.5f;
             env->_keepAttribute();
             env->GetAttribute()->alpha = 0.0f;
         },
         "kept it again", 2},
        {"light pack written in place, kept again, written back", 1, true,
         [](HyEnv* env) {
             env->GetLightPack()->mask ^= 1;
             env->_keepLight();
             env->GetLightPack()->mask ^= 1;
         },
         "kept it again", 2},
        {"the keeping draw's own blend write", 1, false,
         [](HyEnv* env) {
             env->GetAttribute()->blendMode = 3;
             _hyEnvKeptStateFollows(env->GetAttribute(), offsetof(HyAttribute, blendMode), 0xFF);
         },
         nullptr},
        {"the keeping draw's own blend write after a write in place", 1, false,
         [](HyEnv* env) {
             env->GetAttribute()->alpha = 0.5f;
             env->GetAttribute()->blendMode = 3;
             _hyEnvKeptStateFollows(env->GetAttribute(), offsetof(HyAttribute, blendMode), 0xFF);
         },
         "alpha 0 -> 0.5"},
        // The clamp mode shares its byte: the draw carries its own three bits only.
        {"the keeping draw's clamp write beside a write in place to the same byte", 1, false,
         [](HyEnv* env) {
             HyAttribute* a = env->GetAttribute();
             a->textureByte = uint8_t((a->textureByte ^ 1) | 0x18);
             _hyEnvKeptStateFollows(a, offsetof(HyAttribute, textureByte), 0x38);
         },
         "textureByte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HyEnvSetKeptStateCheck(c.check, CaptureKeptReport);
        g_keptReports.clear();
        const HyAttribute attribute = *env->GetAttribute();
        const HyLightPack pack = *env->GetLightPack();
        Queue("kept", -2.0f);
        if (c.light)
            env->_keepLight();
        else
            env->_keepAttribute();
        c.between(env);
        env->Render(1);
        env->Render(1);
        const unsigned expected = c.report ? c.reports : 0;
        EXPECT_EQ(expected, g_keptReports.size());
        if (!g_keptReports.empty()) {
            if (c.report)
                EXPECT_NE(std::string::npos, g_keptReports[0].find(c.report)) << g_keptReports[0];
            else
                ADD_FAILURE() << g_keptReports[0];
        }
        // The frame's end forgets what was kept: the state is the environment's again.
        EndFrame();
        *env->GetAttribute() = attribute;
        *env->GetLightPack() = pack;
        env->Render(1);
        EXPECT_EQ(expected, g_keptReports.size());
    }
    HyEnvSetKeptStateCheck(-1, nullptr);
}

// A program a test starts (the game's and the test program's whole runs) is checked as
// the test is: this test program, started the way those are, writes into what a queued
// draw keeps, and stops on it while the setting is on.
TEST_F(HyEnvTest, AProgramATestStartsRunsChecked)
{
    if (std::getenv("HY_ENV_STARTED_CHILD")) {
        HyEnvSetKeptStateCheck(-1, nullptr); // as the started program finds it: by the setting
        Queue("kept", -2.0f);
        env->_keepAttribute();
        env->GetAttribute()->alpha = 0.5f;
        env->Render(1);
        return;
    }
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    std::vector<std::string> argv;
    if (std::string(VARN_TEST_EMULATOR).size())
        argv.push_back(VARN_TEST_EMULATOR);
    argv.push_back(self);
    argv.push_back("--gtest_filter=HyEnvTest.AProgramATestStartsRunsChecked");
    // The child runs this one test, whatever shard of the program its parent is.
    const std::vector<std::string> settings = {"HY_ENV_STARTED_CHILD=1", "GTEST_SHARD_INDEX=0",
                                               "GTEST_TOTAL_SHARDS=1"};
    const char* was = std::getenv("VARN_CHECK_QUEUED_STATE");
    const std::string saved = was ? was : "";
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "check on" : "check off");
        TempDir dir;
        setenv("VARN_CHECK_QUEUED_STATE", on ? "1" : "0", 1);
        Started child(dir, argv, "", "", false, 0, settings);
        if (was)
            setenv("VARN_CHECK_QUEUED_STATE", saved.c_str(), 1);
        else
            unsetenv("VARN_CHECK_QUEUED_STATE");
        const int status = child.Wait(300);
        ASSERT_TRUE(child.Ended()) << child.Out();
        if (on) {
            EXPECT_EQ(-1, status) << "ended by a signal";
            EXPECT_NE(std::string::npos, child.Out().find("alpha 0 -> 0.5")) << child.Out();
        } else {
            EXPECT_EQ(0, status) << child.Out();
        }
    }
}

TEST_F(HyEnvTest, StacksAndTheirMessages)
{
    IzErrorCapture errors;
    EXPECT_EQ(env->PopAttribute(), 0);
    EXPECT_EQ(env->PopLight(), 0);
    std::string text = errors.Take();
    EXPECT_NE(text.find("attr stack under."), std::string::npos) << text;
    EXPECT_NE(text.find("light stack under."), std::string::npos) << text;
    // Forty pushes take two units; each level keeps its own layer.
    for (int i = 0; i < 40; i++) {
        env->GetAttribute()->layer = uint16_t(i);
        ASSERT_EQ(env->PushAttribute(), 1);
    }
    ASSERT_NE(env->m_attributeStack, nullptr);
    ASSERT_NE(env->m_attributeStack->next, nullptr);
    EXPECT_EQ(env->m_attributeStack->next->count, 10);
    for (int i = 39; i >= 0; i--) {
        ASSERT_EQ(env->PopAttribute(), 1);
        EXPECT_EQ(env->GetAttribute()->layer, i);
    }
    EXPECT_EQ(env->m_attributeStack, nullptr);
    EXPECT_EQ(env->PopAttribute(), 0);
    // Stacks left at the frame end are reported and stay.
    ASSERT_EQ(env->PushAttribute(), 1);
    ASSERT_EQ(env->PushLight(), 1);
    errors.Take();
    EndFrame();
    text = errors.Take();
    EXPECT_NE(text.find("Attr stack was left."), std::string::npos) << text;
    EXPECT_NE(text.find("Light stack was left."), std::string::npos) << text;
    EXPECT_EQ(env->PopLight(), 1);
    EXPECT_EQ(env->PopAttribute(), 1);
    EndFrame();
    EXPECT_EQ(errors.Take().find("was left"), std::string::npos);
}

TEST_F(HyEnvTest, AttributeGroupsAreCached)
{
    HyAttribute a, b;
    uint32_t before[3];
    std::memcpy(before, _hy_attribute_setup_count, sizeof(before));
    auto applied = [&]() {
        std::vector<uint32_t> d;
        for (int i = 0; i < 3; i++) d.push_back(_hy_attribute_setup_count[i] - before[i]);
        std::memcpy(before, _hy_attribute_setup_count, sizeof(before));
        return d;
    };
    env->_setupAttributeModel(&a);
    EXPECT_EQ(applied(), (std::vector<uint32_t>{1, 1, 0}));
    env->_setupAttributeModel(&a);
    EXPECT_EQ(applied(), (std::vector<uint32_t>{0, 0, 0})) << "same attribute twice";
    env->_setupAttributePrimitive(&a);
    EXPECT_EQ(applied(), (std::vector<uint32_t>{0, 0, 1}));
    env->_setupAttributeModel(&a);
    EXPECT_EQ(applied(), (std::vector<uint32_t>{0, 1, 0})) << "a primitive in between";
    env->_setupAttributeMistrel(&b);
    EXPECT_EQ(applied(), (std::vector<uint32_t>{1, 0, 0}));
    env->_setupAttributeModel(&b);
    EXPECT_EQ(applied(), (std::vector<uint32_t>{0, 1, 0}));
    // Render empties the caches.
    Queue("x", -1.0f);
    env->Render(1);
    env->_setupAttributeModel(&b);
    EXPECT_EQ(applied(), (std::vector<uint32_t>{1, 1, 0}));
}

TEST_F(HyEnvTest, LightCacheSetsUpOnlyOnChange)
{
    HyLightPack other;
    std::memset(&other, 0, sizeof(other));
    other.mask = 0x3FF;
    env->_setupLight(&other, 3);
    EXPECT_EQ(env->m_lastLight, &other);
    EXPECT_EQ(env->m_lastLightMask, 3u);
    env->_setupLight(&other, 5);
    EXPECT_EQ(env->m_lastLightMask, 5u);
    env->_setupLight(env->GetLightPack(), 5);
    EXPECT_EQ(env->m_lastLight, env->GetLightPack());
}

TEST(HyAttributeTest, DefaultsAndControl)
{
    HyAttribute a;
    EXPECT_EQ(a.layer, 127);
    EXPECT_EQ(a.lineWidth, 0.5f);
    EXPECT_EQ(a.fogFar, -65536.0f);
    EXPECT_EQ(a.fogNear, -1.0f);
    EXPECT_EQ(a.fogColor, -1);
    EXPECT_EQ(a.blendMode, 3);
    EXPECT_EQ(a.depthMask[0] + a.depthMask[1] * 2 + a.depthMask[2] * 4, 4);
    EXPECT_EQ(a.depthTest[0] + a.depthTest[1] * 2 + a.depthTest[2] * 4, 7);
    EXPECT_EQ(a.userReflect.y, 1.0f);
    a._setControl(0, 0x1234);
    EXPECT_EQ(a.control, 0x1234u);
    a._setControl(~0u, 0);
    EXPECT_EQ(a.control, 0x1234u);
    a._setControl(0xF0F0, 0x1);
    EXPECT_EQ(a.control, 0x1031u);
}

TEST(HyAttributeTest, ControlToDrawFlag)
{
    HyNnSetShaderFragmentLightNum(1, 0);
    const uint64_t light = HyNnGetShaderFragmentLightFlag();
    ASSERT_NE(light, 0u);
    struct Case {
        uint32_t control;
        uint64_t value;
    } cases[] = {
        {0, light},
        {0x200000, 0},
        {0x200001, 0x100000},
        {0x200002, 0x100000},
        {0x10200000, 0x200000},
        {0x20200000, 0x200000},
        {0x200020, 0x200000},
        {0x200008, 0x800000},
        {0x200010, 0x80},
        {0x208000, 0x400},
        {0x1200000, 0x20},
        {0x220000, 0x20000000},
        {0x240000, 0x40000000},
        {0x280000, 0xCC0 | 1ULL << 32},
        {0x300000, 1ULL << 32},
    };
    for (const Case& c : cases) {
        HyAttribute a;
        a.control = uint32_t(c.control);
        a.color[0] = 0.25f;
        a.alpha = 0.5f;
        EXPECT_EQ(a._controlDrawFlag(), c.value) << std::hex << c.control;
    }
    HyAttribute a;
    a.control = 0x200008 | 0x2;
    a.alpha = 0.5f;
    a.color[1] = 0.75f;
    a._controlDrawFlag();
    EXPECT_EQ(nngMatCtrlAlpha.mode, 3);
    EXPECT_EQ(nngMatCtrlAlpha.alpha, 0.5f);
    EXPECT_EQ(nngMatCtrlDiffuse.mode, 2);
    EXPECT_EQ(nngMatCtrlDiffuse.rgb[1], 0.75f);
    HyNnSetShaderFragmentLightNum(0, 0);
}

TEST(HyAttributeTest, TranslucentSubPassDepthWrites)
{
    HyAttribute a;
    const unsigned type = HyNnObjectGetDrawType();
    const uint64_t noWrite = uint64_t(NND_DRAW_HIGH_NO_DEPTH_WRITE) << 32;
    HyNnObjectSetDrawType(~7u, 2);
    a._setupBufferMode();
    EXPECT_NE(HyNnObjectGetDrawFlag() & noWrite, 0u);
    a.depthMask[2] = 0;
    a._setupBufferMode();
    EXPECT_EQ(HyNnObjectGetDrawFlag() & noWrite, 0u);
    a.depthMask[2] = 1;
    HyNnObjectSetDrawType(~7u, 5);
    a._setupBufferMode();
    EXPECT_EQ(HyNnObjectGetDrawFlag() & noWrite, 0u);
    // The model blend bit survives the control part that follows it in the group.
    a.control = HY_ATTR_BLEND_MODEL;
    a.blendMode = 5;
    a._setupControlModel();
    a._setupBlendModeModel();
    EXPECT_NE(HyNnObjectGetDrawFlag() & 0x2000000, 0u);
    EXPECT_EQ(nngMatCtrlBlendMode, 2);
    HyNnObjectSetDrawType(0, type);
}

namespace {

NNS_OBJECT gSphere;
const NNS_OBJECT* SphereOf(const void* model) { return model == &gSphere ? &gSphere : nullptr; }

} // namespace

TEST(HyEnvEntryWork, DistanceFromTheModelsBounds)
{
    std::memset(&gSphere, 0, sizeof(gSphere));
    gSphere.center.x = 1.0f;
    gSphere.center.z = 2.0f;
    gSphere.radius = 3.0f;
    KfMatrixNNGL mv = At(0, 0, -10.0f);
    KfRotateMatrixY(&mv, &mv, 0x4000); // a quarter turn: the centre's x becomes -z
    void* data[2] = {nullptr, &gSphere};
    HyEnvEntryWork work = {data, nullptr, 0, 1};
    _hy_env_model_object = SphereOf;
    const float z = -10.0f + mv.m[2] * 1.0f + mv.m[10] * 2.0f;
    struct Case {
        unsigned mode;
        float expected;
    } cases[] = {{0, z}, {1, z + 3}, {2, z - 3}, {3, z}, {5, z}, {6, -10.0f}};
    for (const Case& c : cases) EXPECT_NEAR(work.GetDistance(&mv, c.mode), c.expected, 1e-5f) << c.mode;
    work.bounds = 0;
    EXPECT_EQ(work.GetDistance(&mv, 1), -10.0f) << "no bounds flag";
    work.bounds = 1;
    data[1] = nullptr;
    EXPECT_EQ(work.GetDistance(&mv, 1), -10.0f) << "no model";
    _hy_env_model_object = nullptr;
}

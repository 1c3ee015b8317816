// The monitor on the fake game frame over a started effect library: its own effect set
// from bank 113 and its two trunks, the lights it puts into both light packs of the
// monitor view and takes out again, its trunks stepped, post-stepped and queued in the
// monitor view (queued while paused too), and a monitor made without that view.
#include "tests/game/effect/EffectKit.h"

#include <cmath>

#include "game/frame/render/EnvMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/scenery/Monitor.h"
#include "graphics/HyEnv.h"
#include "graphics/HyLight.h"
#include "graphics/HyObject3D.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

constexpr int kMonitorBank = 115;
// The bank is filled from object 0 up to this one, since an item is found by its place in the
// bank.
constexpr int kMonitorObject = 3;

// The environments and both banks are set up before the article manager, and each test makes its
// own monitor, so a test can first take the view away or replace the effect bank.
class MonitorTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        EnvMgrInit();
        // The set holds two trunks, one for each of the monitor's; the resource item is there but
        // empty.
        ASSERT_EQ(1, frame.LoadBank(MONITOR_SET_BANK,
                                    EffectKitItems({{MONITOR_SET_DATA, CkEffectDataItem(EffectKitData(
                                                                           {EffectKitTrunk(-1.0f), EffectKitTrunk(-1.0f)}))},
                                                    {MONITOR_SET_RESOURCE, CkEffectResourceItem(CkEffectResources{})}})));
        std::vector<CkItem> models;
        for (int k = 0; k <= kMonitorObject; ++k)
            models.emplace_back("HMDL", CkModelImage(CkFigureDesc{k + 1, {}, 0.6f}));
        ASSERT_EQ(1, frame.LoadBank(kMonitorBank, models));
        mgr = new CArticleMgr(frame.ModeTask());
    }
    void TearDown() override
    {
        // The base teardown goes first, so the environments still exist while it runs.
        EffectTest::TearDown();
        EnvMgrExit();
    }
    // Reads slot 0, so it suits one monitor per test with no article made before it. If creation
    // fails the result is null, which callers check before going on.
    CMONITOR00* Monitor()
    {
        SArticleCreateParam r{};
        r.id = 95;
        r.kind = ARTICLE_KIND_MONITOR00;
        r.variant = 1;
        r.param = 1;
        // The record starts zeroed, and a scale of zero would flatten the model.
        r.scale[0] = r.scale[1] = r.scale[2] = 1.0f;
        r.modelBank = kMonitorBank;
        r.modelItem = kMonitorObject;
        r.motionBank = r.motionItem = -1;
        r.startFrame = -1.0f;
        EXPECT_EQ(1, ArticleMgr_CreateArticle(&r));
        return static_cast<CMONITOR00*>(mgr->m_pArticle[0]);
    }
    // The monitor view's two packs: its current one and the one its effects are lit by.
    static std::vector<const HyLightPack*> Packs()
    {
        HyEnv* env = EnvMgr_GetEnvPtr(MONITOR_ENV);
        return {env->GetLightPack(), &env->m_lightB};
    }
    static int QueuedEffects() { return EnvMgr_GetEnvPtr(MONITOR_ENV)->m_spk.used; }
    // Empties every environment's queues, because counts otherwise add up over frames. It needs
    // the environments to exist.
    static void Clear()
    {
        for (int i = 0; i < ENVMGR_ENV_COUNT; ++i)
            EnvMgr_GetEnvPtr(i)->_cleanupEntry();
    }

    CArticleMgr* mgr = nullptr;
};

} // namespace

TEST_F(MonitorTest, ItsSetsTrunksPlayAndItsLightsGoIntoBothPacksAndOutAgain)
{
    CMONITOR00* monitor = Monitor();
    ASSERT_NE(nullptr, monitor);
    ASSERT_NE(nullptr, monitor->m_pSet);
    EXPECT_EQ(1, monitor->m_pSet->m_ready);
    EXPECT_EQ(0, monitor->m_pSet->m_ownsTrunks) << "the set starts no trunks of its own";
    for (int t = 0; t < MONITOR_TRUNKS; ++t) {
        ASSERT_NE(nullptr, monitor->m_pTrunk[t]);
        // Each trunk keeps its place in the set, so the monitor's trunk t is trunk t of the data.
        EXPECT_EQ(uint32_t(t), monitor->m_pTrunk[t]->m_index);
        EXPECT_TRUE(monitor->m_pTrunk[t]->Started());
    }
    ASSERT_NE(nullptr, monitor->m_pAmbient);
    ASSERT_NE(nullptr, monitor->m_pParallel);
    EXPECT_EQ(HY_LIGHT_AMBIENT, monitor->m_pAmbient->GetLightType());
    EXPECT_EQ(HY_LIGHT_PARALLEL, monitor->m_pParallel->GetLightType());
    KfColorNNGL c;
    monitor->m_pAmbient->GetColor(&c);
    EXPECT_FLOAT_EQ(0.2f, c.r);
    EXPECT_FLOAT_EQ(0.25f, c.g);
    EXPECT_FLOAT_EQ(0.3f, c.b);
    monitor->m_pParallel->GetColor(&c);
    EXPECT_FLOAT_EQ(0.95f, c.g);
    KfVectorNNGL d;
    monitor->m_pParallel->GetVector(&d);
    // The light's direction is stored at unit length: (0, 0.5, 0.2) has length about 0.539, which
    // gives about 0.928 and 0.371. Signs are left out of the comparison.
    const float length = std::sqrt(0.5f * 0.5f + 0.2f * 0.2f);
    EXPECT_NEAR(0.0f, d.x, 1e-6f);
    EXPECT_NEAR(0.5f / length, std::fabs(d.y), 1e-5f);
    EXPECT_NEAR(0.2f / length, std::fabs(d.z), 1e-5f);
    // Both packs must point at the very same light objects, so that the view and its effects are
    // lit alike.
    for (const HyLightPack* pack : Packs()) {
        EXPECT_EQ(monitor->m_pAmbient, pack->ambient);
        EXPECT_EQ(monitor->m_pParallel, pack->lights[0]);
    }

    monitor->Kill();
    // Kill alone is not enough: the slot and the packs are checked after a frame has run. The
    // monitor pointer is not used from here on.
    frame.Frame();
    EXPECT_EQ(nullptr, mgr->m_pArticle[0]);
    for (const HyLightPack* pack : Packs()) {
        EXPECT_EQ(nullptr, pack->ambient);
        EXPECT_EQ(nullptr, pack->lights[0]);
    }
}

TEST_F(MonitorTest, TrunksStepInMainAndPostUnlessPausedAndAreQueuedEveryFrame)
{
    CMONITOR00* monitor = Monitor();
    ASSERT_NE(nullptr, monitor->m_pTrunk[1]);
    frame.SetStep(2.0f);
    // Reads the trunks anew at each call, so start and ran are copies that later frames cannot
    // change.
    auto elapsed = [&] { return std::vector<float>{monitor->m_pTrunk[0]->m_elapsed, monitor->m_pTrunk[1]->m_elapsed}; };
    const std::vector<float> start = elapsed();
    for (int i = 0; i < 3; ++i) {
        // With the queue emptied before each frame, a count of two means both trunks were queued
        // in that very frame.
        Clear();
        frame.Frame(true);
        EXPECT_EQ(MONITOR_TRUNKS, QueuedEffects());
    }
    const std::vector<float> ran = elapsed();
    EXPECT_GT(ran[0], start[0]);
    // Exact equality holds because both trunks start together and add the same steps.
    EXPECT_EQ(ran[0], ran[1]) << "both trunks run with the frame step";
    frame.SetPause(1);
    for (int i = 0; i < 3; ++i) {
        Clear();
        frame.Frame(true);
        // Compared exactly, since a paused trunk must not move even by a fraction of the step of
        // 2.
        EXPECT_EQ(ran, elapsed()) << "paused";
        EXPECT_EQ(MONITOR_TRUNKS, QueuedEffects()) << "queued while paused: the screen keeps its picture";
    }
    frame.SetPause(0);
    Clear();
}

TEST_F(MonitorTest, WithoutTheMonitorViewItHasNoLightsAndItsTrunksStillRun)
{
    // The view has to go before the monitor is made, because the lights are put into its packs at
    // creation.
    EnvMgrExit();
    CMONITOR00* monitor = Monitor();
    EXPECT_EQ(nullptr, monitor->m_pAmbient);
    EXPECT_EQ(nullptr, monitor->m_pParallel);
    ASSERT_NE(nullptr, monitor->m_pTrunk[0]);
    const float before = monitor->m_pTrunk[0]->m_elapsed;
    frame.Frame(true);
    frame.Frame(true);
    EXPECT_GT(monitor->m_pTrunk[0]->m_elapsed, before);
    // The monitor is also removed while there is no view, so taking its lights out must cope with
    // having none.
    monitor->Kill();
    frame.Frame();
    // Brought back because TearDown closes the environments again, and only after the monitor has
    // gone.
    EnvMgrInit();
}

TEST_F(MonitorTest, ABankWithoutTheSetLeavesAMonitorWithoutTrunks)
{
    // Loads the set's bank again with a resource item alone, replacing what SetUp put there before
    // the monitor looks for its set.
    ASSERT_EQ(1, frame.LoadBank(MONITOR_SET_BANK, EffectKitItems({{0, CkEffectResourceItem(CkEffectResources{})}})));
    CMONITOR00* monitor = Monitor();
    ASSERT_NE(nullptr, monitor);
    // Either no set at all or one that never became ready will do; both trunks must be null in
    // either case.
    EXPECT_EQ(0, monitor->m_pSet ? monitor->m_pSet->m_ready : 0);
    EXPECT_EQ(nullptr, monitor->m_pTrunk[0]);
    EXPECT_EQ(nullptr, monitor->m_pTrunk[1]);
    Clear();
    frame.Frame(true);
    EXPECT_EQ(0, QueuedEffects());
    // The model is queued without any effect, so a missing set costs the monitor its picture but
    // not its casing.
    EXPECT_EQ(1, EnvMgr_GetEnvPtr(ARTICLE_ENV_SCENE)->m_main.used) << "the monitor itself";
    Clear();
}

// The coming-soon screen built directly (no mode makes it): it waits for its bank,
// plays the animation its screen ratio selects, tells the game manager once at the end
// and ends itself, giving its bank back.
#include <gtest/gtest.h>

#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/shared/UiHost.h"
#include "game/frame/ui/ComingSoon.h"
#include "task/MlTask.h"
#include "tests/fixtures/CsSceneBytes.h"

#include <vector>

namespace {

class ScreenHost : public CUiHost {
public:
    int SpriteResolution(unsigned* width, unsigned* height) override
    {
        *width = 640;
        *height = 480;
        return ratio;
    }
    int IsLoadDataBank(int bank) override { return bank == COMINGSOON_BANK && loaded; }
    const void* GetItemBytes(int bank, int item, int kind, size_t* length) override
    {
        // The screen's bank: its scene item 1 and crop table 10 as the kit writes them,
        // each answering only the kind its tag loads as.
        const CkItem* b = bank != COMINGSOON_BANK ? nullptr : item == 1 ? &scene : item == 10 ? &crops : nullptr;
        if (!b || DataMgr_KindOfTag(b->tag) != kind) {
            *length = 0;
            return nullptr;
        }
        *length = b->payload.size();
        return b->payload.data();
    }
    int IsEnableRender(int env) override { return env == COMINGSOON_ENV; }
    void SetCurrentEnv(int env) override { envs.push_back(env); }
    void GmMgrMessage(int m) override { messages.push_back(m); }

    // Bank 0 (wide screens) ends at frame 4, the others at frame 9.
    CsSceneBytes bytes = CsTwoCastScene(4, 9);
    CkItem scene = bytes.SceneItem();
    CkItem crops = bytes.CropsItem();
    int ratio = 0;
    int loaded = 0;
    std::vector<int> envs;
    std::vector<int> messages;
};

class ComingSoonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiHost_Install(&host);
        JobMgr_Init();
    }
    void TearDown() override
    {
        JobMgr_Finish();
        UiHost_Install(nullptr);
    }
    void Frame()
    {
        tasks.ExecPre();
        tasks.ExecMain();
        tasks.ExecDraw();
        tasks.ExecPost();
        tasks.ExecCleanUp();
    }

    ScreenHost host;
    MlTaskSystem tasks;
};

TEST_F(ComingSoonTest, WaitsForItsBankThenPlaysOnceAndEnds)
{
    struct {
        int ratio;
        int frames; // Main calls until the end: the animation's end frame, then one more
    } cases[] = {{2, 5}, {1, 10}, {0, 10}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "ratio class " << k.ratio);
        host.ratio = k.ratio;
        host.loaded = 0;
        host.messages.clear();
        host.envs.clear();
        MlTask root(&tasks);
        auto* screen = new CComingSoon(&root);
        const unsigned number = screen->GetNumber();
        for (int i = 0; i < 20; ++i)
            Frame();
        EXPECT_EQ(0, screen->IsReady());
        EXPECT_TRUE(host.envs.empty()) << "nothing drawn before its bank is in";

        host.loaded = 1;
        int frames = 0;
        while (host.messages.empty() && frames < 100) {
            Frame();
            ++frames;
        }
        EXPECT_EQ(k.frames, frames);
        EXPECT_EQ((std::vector<int>{10}), host.messages);
        EXPECT_EQ(nullptr, root.CheckExist(number, nullptr)) << "ended itself";
        EXPECT_FALSE(host.envs.empty());
        for (int env : host.envs)
            EXPECT_EQ(COMINGSOON_ENV, env);
        for (int i = 0; i < 5; ++i)
            Frame();
        EXPECT_EQ(1u, host.messages.size());
    }
}

TEST_F(ComingSoonTest, ItsEndGivesTheLogoBankBack)
{
    MlTask root(&tasks);
    auto* screen = new CComingSoon(&root);
    const int queued = JobMgr_GetNumQueuedJob();
    screen->Kill();
    Frame();
    EXPECT_EQ(queued + 1, JobMgr_GetNumQueuedJob());
}

} // namespace

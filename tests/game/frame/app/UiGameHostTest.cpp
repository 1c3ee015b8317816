#include <gtest/gtest.h>

#include "game/frame/app/GunGameHost.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/ui/UiGameHost.h"
#include "task/MlTask.h"
#include "tests/game/frame/data/DataBankHost.h"

#include <string>

namespace {

TEST(UiGameHost, AnswersFromTheGamesManagersAndTheNeutralHostComesBack)
{
    UiHost_InstallGame();
    CUiHost* host = UiHost();
    unsigned w = 0, h = 0, gw = 1, gh = 1;
    const int ratio = host->SpriteResolution(&w, &h);
    EXPECT_EQ(GetSpriteResolution(&gw, &gh), ratio);
    EXPECT_EQ(gw, w);
    EXPECT_EQ(gh, h);
    const uint16_t level = g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3];
    g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = 3;
    EXPECT_EQ(1, host->IsPause());
    g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = 0;
    EXPECT_EQ(0, host->IsPause());
    g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = level;

    UiHost_Install(nullptr);
    CUiHost* neutral = UiHost();
    EXPECT_NE(host, neutral);
    EXPECT_FLOAT_EQ(1.0f, neutral->FrameStep());
    EXPECT_EQ(0, neutral->IsLoadDataBank(62));
    EXPECT_EQ(0, neutral->GetMainMode());
    size_t length = 5;
    EXPECT_EQ(nullptr, neutral->GetItemBytes(62, 0, 0, &length));
    EXPECT_EQ(0u, length);
}

// Item bytes come from the data manager: the payload of a container item of the kind
// asked for, with its length; anything else answers nothing.
TEST(UiGameHost, ItemBytesAreTheLoadedContainersPayload)
{
    DataBankHost banks;
    banks.Open();
    banks.Write(110, {{CkData("HCSC", "a scene"), CkData("HCSA", "crops of five")}});
    UiHost_InstallGame();
    CUiHost* host = UiHost();
    size_t length = 9;
    EXPECT_EQ(nullptr, host->GetItemBytes(110, 1, DATAKIND_HCSA, &length)) << "not loaded yet";
    EXPECT_EQ(0u, length);
    banks.Load(110);
    banks.Steps();
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(110));
    const struct {
        int item, kind;
        const char* bytes; // null: no answer
    } cases[] = {
        {0, DATAKIND_CS_SCENE, "a scene"},
        {1, DATAKIND_CS_CROPS, "crops of five"},
        {1, DATAKIND_CS_SCENE, nullptr},
        {0, DATAKIND_HTEX, nullptr},
        {2, DATAKIND_HCSA, nullptr},
        {-1, DATAKIND_HCSA, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        length = 9;
        const void* bytes = host->GetItemBytes(110, c.item, c.kind, &length);
        if (!c.bytes) {
            EXPECT_EQ(nullptr, bytes);
            EXPECT_EQ(0u, length);
            continue;
        }
        ASSERT_NE(nullptr, bytes);
        EXPECT_EQ(std::string(c.bytes), std::string(static_cast<const char*>(bytes), length));
        EXPECT_EQ(bytes, DataMgr_GetContainer(110, c.item, c.kind)->GetData()) << "in place, not a copy";
    }
    UiHost_Install(nullptr);
    banks.Close();
}

// The credit manager reaches the mode controller through the host: the mode, a
// pending request and its own request; without a controller the neutral answers.
TEST(UiGameHost, ModeQueriesAndRequestsReachTheController)
{
    UiHost_InstallGame();
    CUiHost* host = UiHost();
    EXPECT_EQ(0, host->GetMainMode());
    EXPECT_EQ(0, host->IsModeRequest());
    host->RequestMode(2); // nothing to ask

    MlTaskSystem tasks;
    static INITFUNCTBL_TYPE noModes[MAINMODE_NUM + 1] = {};
    CModeCtrl* ctrl = new CModeCtrl(&tasks, noModes, 0);
    ctrl->SetMode(MAINMODE_RANKING);
    EXPECT_EQ(MAINMODE_RANKING, host->GetMainMode());
    EXPECT_EQ(0, host->IsModeRequest());
    host->RequestMode(MAINMODE_TITLE);
    EXPECT_EQ(1, host->IsModeRequest());
    EXPECT_EQ(MAINMODE_TITLE, ctrl->m_NextMode);
    DeleteMainMode();
    UiHost_Install(nullptr);
}

// The gun manager asks the same controller for the mode (tutorial and demo replay,
// game-only input), the game manager for the stage and scene, and the demo screen for
// its number; a replay writes the game's random streams.
TEST(GunMgrGameHost, ModeAndDemoComeFromTheModes)
{
    GunMgr_InstallGameHost();
    CGunMgrHost* host = GunMgr_GetHost();
    EXPECT_EQ(0, host->GetMainMode());
    EXPECT_EQ(-1, host->GetDemoNo());
    MlTaskSystem tasks;
    static INITFUNCTBL_TYPE noModes[MAINMODE_NUM + 1] = {};
    CModeCtrl* ctrl = new CModeCtrl(&tasks, noModes, 0);
    ctrl->SetMode(MAINMODE_GAME);
    EXPECT_EQ(MAINMODE_GAME, host->GetMainMode());
    EXPECT_EQ(0, host->GetStageNo());
    CGameMgr* game = new CGameMgr(ctrl);
    game->m_Stage = 3;
    GmMgr_SetSceneNo(2);
    EXPECT_EQ(3, host->GetStageNo());
    EXPECT_EQ(2, host->GetSceneNo());
    const uint16_t level = g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3];
    g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = 2;
    EXPECT_EQ(2, host->GetPauseLevel());
    g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = level;
    // A replay sets the game's two streams, the float one first.
    const uint64_t seed = ZellRandomSeed(0), seedI = ZellRandomSeedI(0);
    host->SetGameRandomSeeds(11, 22);
    EXPECT_EQ(11u, _zell_random_seed);
    EXPECT_EQ(22u, _zell_random_seed_int);
    ZellRandomSeed(seed);
    ZellRandomSeedI(seedI);
    DeleteMainMode();
    GunMgrHost_Install(nullptr);
}

} // namespace

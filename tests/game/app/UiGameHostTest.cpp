/*
 * Checks the installed game host against the game's own managers, then installs null and checks
 * the fixed answers of the host that takes over.
 */
#include <gtest/gtest.h>

#include "game/frame/PauseMgr.h"
#include "game/frame/Resolution.h"
#include "game/frame/UiGameHost.h"

namespace {

TEST(UiGameHost, AnswersFromTheGamesManagersAndTheNeutralHostComesBack)
{
    UiHost_InstallGame();
    CUiHost* host = UiHost();
    // The pairs start unequal, so two calls that wrote nothing would fail the comparison.
    unsigned w = 0, h = 0, gw = 1, gh = 1;
    const int ratio = host->SpriteResolution(&w, &h);
    EXPECT_EQ(GetSpriteResolution(&gw, &gh), ratio);
    EXPECT_EQ(gw, w);
    EXPECT_EQ(gh, h);
    // The pause manager is global, so the level changed here is saved and put back.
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
    // Starts non-zero to prove the failed lookup clears it.
    size_t length = 5;
    EXPECT_EQ(nullptr, neutral->GetItemBytes(62, 0, 0, &length));
    EXPECT_EQ(0u, length);
}

} // namespace

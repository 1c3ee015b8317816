/*
 * Checks how a DIP-switch byte becomes a resolution type, and which display, window, monitor,
 * scene and sprite sizes follow from it. Choose sets the initial resolution first and then the
 * type, and the size getters read the row that this leaves in eCurrentResolution. The type, the
 * scene width and the change flag are globals, so the fixture resets them around each test, and
 * tests that loop over bytes do so for each case too.
 */
#include <gtest/gtest.h>

#include "game/frame/app/Resolution.h"
#include "game/frame/shared/ConfigMgr.h"

namespace {

class ResolutionTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override
    {
        ConfigMgr_Finish();
        Reset();
    }
    static void Reset()
    {
        eCurrentResolution = RESOLUTION_INITIAL_TYPE;
        // The scene width can shrink but not grow back, so a 640 wide case would spoil the later
        // ones without this.
        GameScreenWidth = 800;
        bIsChangeScreenMode = 0;
    }
    // main's steps 4 to 6 for a DIP-switch byte.
    static void Choose(uint8_t dipsw)
    {
        SetInitialResolution(0, nullptr);
        SetResolutionType(ResolutionTypeFromDipsw(dipsw));
    }
};

TEST_F(ResolutionTest, DipSwitchesChooseTypeAndSizes)
{
    struct Case {
        uint8_t dipsw;
        uint32_t type;
        unsigned width, height; // window = monitor = display
        unsigned scene;         // GameScreenWidth
    } const cases[] = {
        {0x00, 1, 640, 480, 640},   {0x20, 4, 800, 480, 800},    {0x40, 10, 1024, 768, 800},
        {0x7F, 13, 1280, 768, 800}, {0x80, 6, 800, 600, 800},    {0xA0, 8, 1024, 600, 800},
        {0xC0, 17, 1280, 1024, 800}, {0xE0, 20, 1360, 768, 800}, {0x1F, 1, 640, 480, 640},
    };
    for (const Case& c : cases) {
        Reset();
        Choose(c.dipsw);
        EXPECT_EQ(c.type, eCurrentResolution) << int(c.dipsw);
        unsigned w, h;
        GetResolution(&w, &h);
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
        GetAllWinResolution(&w, &h);
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
        GetCrtResolution(&w, &h);
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
        EXPECT_EQ(c.scene, GameScreenWidth) << int(c.dipsw);
        EXPECT_EQ(c.type != RESOLUTION_INITIAL_TYPE ? 1 : 0, CheckScreenMode()) << int(c.dipsw);
        EXPECT_EQ(0, CheckScreenMode()) << "read once";
    }
}

TEST_F(ResolutionTest, RowsWhereRenderWindowAndMonitorDiffer)
{
    SetResolutionType(16);
    unsigned w, h;
    GetResolution(&w, &h);
    // Row 16 has a display of 1280 x 768 on a monitor 960 high, so a getter reading the wrong
    // column shows.
    EXPECT_EQ(1280u * 768u, w * h);
    GetCrtResolution(&w, &h);
    EXPECT_EQ(960u, h);
    SetResolutionType(3);
    GetResolution(&w, &h);
    EXPECT_EQ(640u, w);
    GetAllWinResolution(&w, &h);
    EXPECT_EQ(1280u, w);
    // The scene only ever shrinks.
    EXPECT_EQ(640u, GameScreenWidth);
    SetResolutionType(25);
    EXPECT_EQ(640u, GameScreenWidth);
}

TEST_F(ResolutionTest, SameTypeLeavesTheChangeFlag)
{
    SetResolutionType(RESOLUTION_INITIAL_TYPE);
    EXPECT_EQ(0, bIsChangeScreenMode);
    SetResolutionType(20);
    EXPECT_EQ(1, bIsChangeScreenMode);
    bIsChangeScreenMode = 0;
    SetResolutionType(20);
    EXPECT_EQ(0, bIsChangeScreenMode);
}

TEST_F(ResolutionTest, SceneSize)
{
    const struct {
        uint8_t dipsw;
        unsigned width, height;
    } cases[] = {{0x60, 800, 480}, {0x00, 640, 480}, {0xC0, 800, 640}, {0xE0, 800, 451}, {0x80, 800, 600}};
    for (const auto& c : cases) {
        Reset();
        Choose(c.dipsw);
        unsigned w, h;
        GetRenderResolution(&w, &h);
        EXPECT_EQ(c.width, w) << int(c.dipsw);
        EXPECT_EQ(c.height, h) << int(c.dipsw);
    }
}

TEST_F(ResolutionTest, SpriteSizeByRatioClass)
{
    const struct {
        unsigned configWidth, configHeight; // the window the configuration manager knows
        uint8_t dipsw;
        int ratio;
        unsigned width, height;
    } cases[] = {
        {1024, 768, 0xE0, 1, 640, 480},   // 4:3: row 1
        {1280, 768, 0xE0, 2, 1280, 768},  // 5:3: row 13
        {1360, 768, 0xE0, 4, 1360, 768},  // another class: the display
        {1280, 1024, 0x00, 0, 640, 480},  // 5:4 on a 640 x 480 display
        {1000, 100, 0xA0, -1, 1024, 600}, // no class
    };
    for (const auto& c : cases) {
        Reset();
        ConfigMgr_Finish();
        ConfigMgr_Init(c.configWidth, c.configHeight);
        Choose(c.dipsw);
        unsigned w, h;
        EXPECT_EQ(c.ratio, GetSpriteResolution(&w, &h)) << c.configWidth << "x" << c.configHeight;
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
    }
}

TEST(GameFocusScale, ByShape)
{
    EXPECT_EQ(1.0f, AppScreenFocusScale(640, 480));
    EXPECT_EQ(1.0f, AppScreenFocusScale(1024, 768));
    // The values fit 4:3 divided by the screen's own ratio: (4 / 3) / (1280 / 768) = 0.8, and
    // about 0.75 for 1360 x 768.
    EXPECT_FLOAT_EQ(0.8f, AppScreenFocusScale(1280, 768));
    EXPECT_LT(AppScreenFocusScale(1360, 768), 0.8f);
}

} // namespace

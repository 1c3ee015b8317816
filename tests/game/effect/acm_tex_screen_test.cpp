// The game's screen polygons frame by frame: the rectangle of 5021 from one key and
// the four corners of 5022, positions and packed colours against double-precision
// values, the screen they measure against and the matrix flag per coordinate mode,
// the drawable's colour and blend word, and frames without a drawable.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/frame/app/Resolution.h"
#include "nn/SpkEnv.h"
#include "tests/game/effect/ScreenEffectKit.h"
#include "tests/utility/mistrel/momentum/AcmTextureFixture.h"

namespace {

// A controller's share of its way at whole time t: a frame's step counts from the
// frame after, all of it past the end.
double ScreenShare(int t, int from, int to)
{
    // The end is tested first, so a way with from equal to to never reaches the division: past one
    // means past both. For 1 to 5, t = 2 gives 0, t = 5 gives 3/4 and t = 6 gives 1.
    if (t > to) return 1;
    if (t > from) return double(t - from - 1) / (to - from);
    return 0;
}

// Drops the fraction towards zero and keeps the low eight bits, so 40.5 gives 40. A value past 255
// would wrap, not clamp. Going through int64_t keeps a negative value defined.
uint32_t ScreenByte(double c) { return uint32_t(int64_t(std::trunc(c))) & 0xFF; }

// Gives the environment's screen and the current resolution different sizes, so a position tells
// which of the two it was measured against.
class AcmTexScreenGameTest : public AcmTextureTest {
protected:
    void SetUp() override
    {
        AcmTextureTest::SetUp();
        ASSERT_EQ(1, AcmAttachScreenModules(server_));
        _gpCurrentEnv->m_screenWidth = 1024;
        _gpCurrentEnv->m_screenHeight = 768;
        // The resolution is a global that outlives the test, so its old value is kept for TearDown
        // to put back.
        resolution_ = eCurrentResolution;
        eCurrentResolution = 17; // 1280 x 1024
    }
    void TearDown() override
    {
        eCurrentResolution = resolution_;
        AcmTextureTest::TearDown();
    }
    // The cast is unchecked. It relies on the tests loading a single screen record, 5021 or 5022,
    // at a time.
    _acmTexScreen* Module() const { return static_cast<_acmTexScreen*>(modules_.at(0)); }
    // The frame's entries: the one 2-D polygon expected, null otherwise.
    const _spkPrimEntryTex2D* Entry()
    {
        // The pointer handed back is the node's data and not part of this local vector, so it does
        // not go away with it.
        const std::vector<_spkPrimQueueNode> nodes = drawable_->TakeEntries();
        if (nodes.size() != 1 || nodes[0].kind != SPK_PRIM_ENTRY_TEX2D) return nullptr;
        return static_cast<const _spkPrimEntryTex2D*>(nodes[0].data);
    }

    uint32_t resolution_ = 0;
};

// Loads the record twice: first with position and size alone, then with a move and a colour change
// that run over different times.
TEST_F(AcmTexScreenGameTest, RectangleFromOneKeyMovesAndChangesColour)
{
    CkTexScreen2 p;
    p.key.x = 50;
    p.key.y = 50;
    p.key.width = 100;
    p.key.height = 50;
    // At rest: the corners the key names, the rectangle to smaller x and larger y.
    LoadTextured({AcmRecord(5021, CkTexScreen2Block(p))}, nullptr, nullptr);
    Step();
    drawable_->TakeEntries();
    const _spkPrimitivePolygon* v = Module()->m_vertices;
    ASSERT_NE(nullptr, v);
    // The anchor is in percent, 50 % of 1024 x 768 being (512, 384), but width and height are
    // plain screen units: 512 - 100 = 412 and 384 + 50 = 434. The corners run left before right,
    // and smaller y before larger y within each side.
    const float rest[4][2] = {{412, 384}, {412, 434}, {512, 384}, {512, 434}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(rest[i][0], v[i].x) << i;
        EXPECT_FLOAT_EQ(rest[i][1], v[i].y) << i;
    }

    p.key.x = 40.5f;
    p.key.y = 10.25f;
    p.key.width = 64;
    p.key.height = 30;
    // The scales are percentages of the size: 64 at 150 becomes 96 and 30 at 50 becomes 15.
    p.key.widthScale = 150;
    p.key.heightScale = 50;
    p.key.endX = 70;
    p.key.endY = 80.5f;
    p.key.moveStart = 1;
    p.key.moveEnd = 5;
    for (int n = 0; n < 4; ++n) {
        // Every channel starts and ends on a half, which tells dropping the fraction from rounding
        // up.
        p.key.startColor[n] = 10.5f + 30 * n;
        p.key.endColor[n] = 250.5f - 40 * n;
    }
    p.key.colorStart = 0;
    p.key.colorEnd = 8;
    LoadTextured({AcmRecord(5021, CkTexScreen2Block(p))}, nullptr, nullptr);
    const double W = 1024, H = 768, w = 64 * 1.5, h = 30 * 0.5;
    const double dx[4] = {-w, -w, 0, 0}, dy[4] = {0, h, 0, h};
    // Ten frames see both changes through: the move is complete from t = 6, the colour only at t =
    // 9.
    for (int t = 0; t < 10; ++t) {
        Step();
        ASSERT_NE(nullptr, Entry());
        v = Module()->m_vertices;
        const double m = ScreenShare(t, 1, 5), k = ScreenShare(t, 0, 8);
        // Runs from 414.72 to 716.8. At t = 3 the share is 1/4, which gives 414.72 + 75.52 =
        // 490.24.
        const double x = 40.5 / 100 * W + (70.0 - 40.5) / 100 * W * m;
        const double y = 10.25 / 100 * H + (80.5 - 10.25) / 100 * H * m;
        double c[4];
        for (int n = 0; n < 4; ++n) c[n] = p.key.startColor[n] + (double(p.key.endColor[n]) - p.key.startColor[n]) * k;
        // Channel 0 goes into the lowest byte and channels 1 to 3 above it, 1 being the highest.
        // At t = 0 the bytes 40, 70, 100 and 10 pack to 0x2846640A.
        const uint32_t packed = ScreenByte(c[1]) << 24 | ScreenByte(c[2]) << 16 | ScreenByte(c[3]) << 8 | ScreenByte(c[0]);
        for (int i = 0; i < 4; ++i) {
            const std::string where = "time " + std::to_string(t) + " corner " + std::to_string(i);
            EXPECT_NEAR(x + dx[i], v[i].x, 1e-3) << where;
            EXPECT_NEAR(y + dy[i], v[i].y, 1e-3) << where;
            EXPECT_EQ(packed, v[i].color) << where;
        }
    }
}

TEST_F(AcmTexScreenGameTest, FourCornersInPercentOfTheirScreen)
{
    CkTexScreen p;
    for (int i = 0; i < 4; ++i) {
        CkTexScreenCorner& c = p.corners[i];
        // Each corner has its own path and colours, so swapped corners or a shared key would show.
        c.start[0] = 10.0f * float(i) + 5.5f;
        c.start[1] = 20.0f - float(i);
        c.end[0] = 90.0f - 10.0f * float(i);
        c.end[1] = 75.25f + float(i);
        c.moveStart = 2;
        c.moveEnd = 6;
        for (int n = 0; n < 4; ++n) {
            c.startColor[n] = 20.0f * float(n + i);
            c.endColor[n] = 255.0f - 10.0f * float(n);
        }
        // Corner 3's colour has no duration: its start colour for good.
        c.colorStart = 1;
        c.colorEnd = i == 3 ? 1 : 7;
    }
    // The flag resolution picks the screen the percentages refer to, the current resolution or the
    // environment's; matrix is the useWorld expected in the entry.
    struct Case {
        int mode;
        bool resolution;
        uint32_t matrix;
    };
    // Modes 3 to 5 repeat the matrix flags of 0 to 2 against the other screen. Mode 6 is expected
    // to act like mode 2.
    const Case cases[] = {{0, false, 1}, {1, false, 1}, {2, false, 0}, {3, true, 1},
                          {4, true, 1},  {5, true, 0},  {6, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        p.coordinate = c.mode;
        LoadTextured({AcmRecord(5022, CkTexScreenBlock(p))}, nullptr, nullptr);
        // Corner 0 starts at 5.5 %, which is x = 56.32 on the environment's screen and 70.4 at the
        // resolution.
        const double W = c.resolution ? 1280 : 1024, H = c.resolution ? 1024 : 768;
        for (int t = 0; t < 9; ++t) {
            Step();
            const _spkPrimEntryTex2D* e = Entry();
            ASSERT_NE(nullptr, e);
            // Compares addresses: the entry has to point at the module's own vertices, not at a
            // copy.
            EXPECT_EQ(Module()->m_vertices, e->vertices);
            EXPECT_EQ(4u, e->count);
            EXPECT_EQ(-1, e->texture);
            EXPECT_EQ(c.matrix, e->useWorld);
            const _spkPrimitivePolygon* v = Module()->m_vertices;
            for (int i = 0; i < 4; ++i) {
                const CkTexScreenCorner& k = p.corners[i];
                const std::string where = "time " + std::to_string(t) + " corner " + std::to_string(i);
                const double m = ScreenShare(t, 2, 6);
                const double x = k.start[0] / 100.0 * W + (double(k.end[0]) - k.start[0]) / 100.0 * W * m;
                const double y = k.start[1] / 100.0 * H + (double(k.end[1]) - k.start[1]) / 100.0 * H * m;
                EXPECT_NEAR(x, v[i].x, 1e-3) << where;
                EXPECT_NEAR(y, v[i].y, 1e-3) << where;
                // ScreenShare does not fit corner 3: with both times at 1 it would give 1 from t =
                // 2 on, the end colour, while the start colour is expected throughout.
                const double s = i == 3 ? 0.0 : ScreenShare(t, 1, 7);
                double col[4];
                for (int n = 0; n < 4; ++n) col[n] = k.startColor[n] + (double(k.endColor[n]) - k.startColor[n]) * s;
                EXPECT_EQ(ScreenByte(col[1]) << 24 | ScreenByte(col[2]) << 16 | ScreenByte(col[3]) << 8 |
                              ScreenByte(col[0]),
                          v[i].color)
                    << where;
            }
        }
    }
}

TEST_F(AcmTexScreenGameTest, DrawableColourBlendAndFramesWithoutDrawable)
{
    CkTexScreen2 two;
    // The two records ask for blend modes 1 and 2 and the drawable is set to 3 beforehand, so a
    // write by either module can be seen.
    two.head.blendMode = 1;
    two.head.coordinate = 3; // no matrix for the rectangle: only the corners module reads 3 and 4
    two.head.useLeafColor = 1;
    two.key.width = 10;
    two.key.height = 10;
    CkTexScreen four;
    four.blendMode = 2;
    four.useLeafColor = 1;
    for (const CkMomentum& record :
         {AcmRecord(5021, CkTexScreen2Block(two)), AcmRecord(5022, CkTexScreenBlock(four))}) {
        SCOPED_TRACE(record.id);
        LoadTextured({record}, nullptr, nullptr);
        drawable_->m_generalColor = SpColorReal{1.0f, 0.5f, 0.25f, 0.75f};
        drawable_->m_blendMode = 3;
        // Only the leaf's pointer is cleared. The fixture's drawable_ still reaches the object, to
        // check that it was left alone and to hand it back for the second step.
        leaf_.spangle = nullptr;
        Step();
        EXPECT_EQ(3u, drawable_->m_blendMode) << "no drawable: nothing written";
        EXPECT_TRUE(drawable_->TakeEntries().empty());
        leaf_.spangle = drawable_;
        Step();
        const _spkPrimEntryTex2D* e = Entry();
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(0u, e->useWorld);
        EXPECT_EQ(record.id == 5021 ? 1u : 2u, drawable_->m_blendMode);
        // The drawable's colour at 255 per unit with fractions dropped, first component highest:
        // 255, 127.5, 63.75 and 191.25 become FF, 7F, 3F and BF.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(0xFF7F3FBFu, Module()->m_vertices[i].color) << i;
    }
}

} // namespace

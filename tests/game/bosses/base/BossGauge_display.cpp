// A boss's gauges on a real display, from bank 61 as the generator writes it, at
// 640 x 480 (ratio class 1) and 1280 x 768 (ratio class 2), each window as large as
// the HUD layout of its class: every gauge sprite draws the cell of the bank it plays
// at its own place, first the appear banks, then the idle ones, and the bars show the
// share of the life and of the cancel gauge left as their fill; the point marker's
// target mark lands with its middle where camera 5 shows its point (where the desk
// aims) and is not drawn for a point behind it.
// In the desk player's window (640 x 480) the desk reads the life gauge shown, the
// fight on, and not once hidden.
#include "tests/game/bosses/BossDisplayKit.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/bosses/base/BossBase.h"
#include "tests/desk/DeskSight.h"
#include "tests/fixtures/LabelPixels.h"
#include "tools/contentkit/content/CkHud.h"

namespace {

class DisplayBoss : public CBossBase {
public:
    DisplayBoss(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot) : CBossBase(parent, param, slot) {}
};

class BossGaugeDisplay : public BossDisplayTest {
protected:
    void SetUp() override
    {
        BossDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(BOSSGAUGE_BANK));
        ASSERT_GT(atlas_.picture.width, 0u) << "DejaVu Sans is missing";
    }

    DisplayBoss* MakeBoss()
    {
        SEnemyCreateParam r{};
        r.m_Type = 35;
        return new DisplayBoss(frame.ModeTask(), &r, &slot_);
    }

    // The window pixels over a cell drawn with its top-left corner at (x, y) of the
    // layout, each with where the atlas has cell `k` there.
    LabelVerdict CellAt(const std::vector<uint8_t>& px, float x, float y, int k) const
    {
        const CkPictureLayout atlas = atlas_.layout;
        const CkCellRect cell = CkHudCellArea(k);
        const float scale = float(GetParam().width) / layoutWidth_;
        std::vector<LabelSample> samples;
        const int x0 = int(x * scale), y0 = int(y * scale);
        const int w = int(float(cell.w) * scale), h = int(float(cell.h) * scale);
        // The edge pixels mix the cell with what lies beside it.
        for (int py = y0 + 1; py < y0 + h - 1; ++py)
            for (int pxl = x0 + 1; pxl < x0 + w - 1; ++pxl) {
                const float lx = (float(pxl) + 0.5f) / scale - x, ly = (float(py) + 0.5f) / scale - y;
                samples.push_back({Pixel(px, pxl, py), (float(cell.x) + lx) / float(atlas.width),
                                   (float(cell.y) + ly) / float(atlas.height)});
            }
        return LabelCompare(atlas_.picture, CkBankColour(61), samples);
    }
    // Pixels of bank 61's colour inside a layout rectangle.
    int InBankColour(const std::vector<uint8_t>& px, float x0, float y0, float x1, float y1) const
    {
        const float scale = float(GetParam().width) / layoutWidth_;
        int n = 0;
        for (int y = std::max(0, int(y0 * scale)); y < std::min(GetParam().height, int(y1 * scale)); ++y)
            for (int x = std::max(0, int(x0 * scale)); x < std::min(GetParam().width, int(x1 * scale)); ++x)
                n += label_pixels::Distance2(Pixel(px, x, y), CkBankColour(61)) <= 24 * 24 * 3;
        return n;
    }
    // The cell at (x, y) is cell `k`, and lies nearer to it than to any other cell as
    // large: a bar's next fill, another item's label.
    void ExpectCell(const std::vector<uint8_t>& px, float x, float y, int k) const
    {
        const LabelVerdict v = CellAt(px, x, y, k);
        ASSERT_GT(v.points, 150);
        EXPECT_GE(v.Matched(), 0.9f) << v;
        EXPECT_GT(v.InkShownShare(), v.InkShare() - 0.1f) << v;
        const long error = HudCellError(px, x, y, k);
        for (int other = 0; other < CkHudCells(); ++other)
            if (other != k && CkHudCellArea(other).w == CkHudCellArea(k).w &&
                CkHudCellArea(other).h == CkHudCellArea(k).h) {
                EXPECT_LT(error, HudCellError(px, x, y, other)) << "cell " << other << " is as near";
            }
    }
    static const CkSpritePlace& PlaceOf(int item)
    {
        return *std::find_if(CK_HUD_PLACES.begin(), CK_HUD_PLACES.end(),
                             [&](const CkSpritePlace& p) { return p.item == item; });
    }
    // Each gauge sprite shows the cell of its bank (at its frame: the bars').
    void ExpectGauges(const std::vector<uint8_t>& px, const CBossBase* boss) const
    {
        const struct {
            int item;
            const CCsPlayer& sprite;
        } gauges[] = {{4, boss->m_HpGaugeFrame},
                      {3, boss->m_HpGaugeLine},
                      {2, boss->m_HpGaugeBar},
                      {1, boss->m_CancelGaugeFrame},
                      {0, boss->m_CancelGaugeBar}};
        for (const auto& g : gauges) {
            const int bank = g.sprite.GetAnimBankNo();
            SCOPED_TRACE("item " + std::to_string(g.item) + ", bank " + std::to_string(bank));
            const CkSpritePlace& place = PlaceOf(g.item);
            ExpectCell(px, place.x, place.y, CkHudCellOf(CkHudMeaningOf(g.item, bank, g.sprite.GetFrame())));
        }
    }
    // The share of a bar's length the window shows inked: the bar of item `item` along
    // its middle row, its length that of the line under it.
    float BarFill(const std::vector<uint8_t>& px, int item) const
    {
        const CkSpritePlace& place = PlaceOf(item);
        const int x0 = int(place.x), w = CkHudItemWidth(item);
        const CkRgba paper = CkBankColour(61);
        auto inked = [&](int x, int y) { return label_pixels::Distance2(Pixel(px, x, y), paper) > 64 * 64 * 3; };
        const int line = int(place.y) + 13, middle = int(place.y) + 8;
        int right = x0 + w - 2;
        while (right > x0 && !inked(right, line))
            --right;
        int left = right;
        while (left > x0 && inked(left - 1, line))
            --left;
        int filled = 0;
        for (int x = left; x <= right; ++x)
            filled += inked(x, middle);
        return float(filled) / float(right - left + 1);
    }

    // The desk player reads a boss's fight on or not, in its window's size (the HUD's
    // places it reads are those of 640 x 480).
    void ExpectDeskRead(const std::vector<uint8_t>& px, bool on) const
    {
        if (GetParam().width == kDeskWidth && GetParam().height == kDeskHeight) {
            EXPECT_EQ(on, DeskBossGaugeShows(DeskPaperPatches(kDeskWidth, kDeskHeight,
                                                              [&](int x, int y) { return Pixel(px, x, y); })));
        }
    }

    CBossBase* slot_ = nullptr;
    struct Atlas {
        CkPictureLayout layout = CkHudAtlasLayout();
        CkPicture picture = CkHudAtlas(61);
    } atlas_;
};

TEST_P(BossGaugeDisplay, TheGaugesShowTheirBanksCellsAtTheirPlaces)
{
    DisplayBoss* boss = MakeBoss();
    const bool own = GetParam().ratio == 2;
    // The first frame: the appear banks.
    const std::vector<uint8_t> appearing = Shown();
    {
        SCOPED_TRACE("appearing");
        ExpectGauges(appearing, boss);
        ExpectDeskRead(appearing, true);
    }
    // Once they have played, the idle banks (full life, full cancel gauge: the bars at
    // their first frame).
    boss->m_CancelHpMax = boss->m_CancelHp = 10.0f;
    for (int i = 0; i < boss->m_HpGaugeFrame.GetEndFrame(); ++i)
        frame.Frame();
    const std::vector<uint8_t> idle = Shown();
    {
        SCOPED_TRACE("idle");
        const int i = own ? 0 : 3;
        ASSERT_EQ(i, boss->m_HpGaugeBar.GetAnimBankNo());
        ASSERT_EQ(i, boss->m_CancelGaugeBar.GetAnimBankNo());
        ExpectGauges(idle, boss);
        ExpectDeskRead(idle, true);
        EXPECT_NEAR(1.0f, BarFill(idle, 2), 0.05f);
        EXPECT_NEAR(1.0f, BarFill(idle, 0), 0.05f);
    }
    // A known life and cancel gauge left: the bars show their shares.
    const struct {
        float life, cancel; // the shares left
    } shares[] = {{0.5f, 0.3f}, {0.25f, 0.8f}, {0.9f, 0.5f}};
    for (const auto& c : shares) {
        SCOPED_TRACE("life " + std::to_string(c.life) + ", cancel " + std::to_string(c.cancel));
        boss->m_DispHpDrop = 0;
        boss->m_HP = boss->m_MaxHP * c.life;
        boss->m_CancelHp = boss->m_CancelHpMax * c.cancel;
        frame.Frame();
        const std::vector<uint8_t> shown = Shown();
        ExpectGauges(shown, boss);
        EXPECT_NEAR(c.life, BarFill(shown, 2), 0.06f);
        EXPECT_NEAR(c.cancel, BarFill(shown, 0), 0.06f);
    }
    // A cancel gauge of size 0 is not drawn; a hidden life gauge neither.
    boss->m_CancelHpMax = 0.0f;
    boss->SetBossHpDisp(0, 1);
    const std::vector<uint8_t> hidden = Shown();
    ExpectDeskRead(hidden, false);
    const float w = float(CkAtlasLayout().cellWidth), h = float(CkAtlasLayout().cellHeight);
    for (int item : {0, 1, 2, 3, 4}) {
        const auto place = std::find_if(CK_HUD_PLACES.begin(), CK_HUD_PLACES.end(),
                                        [item](const CkSpritePlace& p) { return p.item == item; });
        ASSERT_NE(CK_HUD_PLACES.end(), place);
        EXPECT_EQ(0, InBankColour(hidden, place->x, place->y, place->x + w, place->y + h)) << "item " << item;
    }
}

TEST_P(BossGaugeDisplay, ThePointMarkerFollowsItsPointOnScreenAndNotBehindTheCamera)
{
    DisplayBoss* boss = MakeBoss();
    boss->SetBossHpDisp(0, 1);
    boss->m_CancelDispFlag = 0;
    boss->m_pPointMarker = &boss->m_PointMarkerB;
    const int idle = GetParam().ratio == 2 ? 1 : 4;
    boss->m_PointMarkerB.SetAnimBankNo(idle);
    boss->m_PointMarkerB.SetFrame(0.0f);
    boss->m_PointMarkerB.SetLoop(true);
    boss->m_PointMarkerFlag = 1;
    // Ten units in front of camera 5: the middle of the screen.
    boss->m_PointMarkerOffset = KfPoint(0.0f, 0.0f, -10.0f);
    const std::vector<uint8_t> front = Shown();
    // The layout fills the window: its middle is the window's, where the mark's middle
    // stands, its paper about it and nowhere else; in the desk's window the desk aims
    // there.
    const float cx = float(GetParam().width) / 2.0f, cy = float(GetParam().height) / 2.0f;
    const float w = float(CK_HUD_MARKER_WIDTH), h = float(CK_HUD_MARKER_HEIGHT);
    const float half = float(CK_HUD_MARKER_PAPER) / 2.0f;
    const int paper = InBankColour(front, cx - half - 1, cy - half - 1, cx + half + 1, cy + half + 1);
    EXPECT_GT(paper, MarkPaperTexels(6) * 8 / 10);
    EXPECT_EQ(paper, InBankColour(front, 0, 0, layoutWidth_, 4096)) << "nothing else drawn";
    if (GetParam().width == kDeskWidth && GetParam().height == kDeskHeight) {
        int ax = 0, ay = 0;
        ASSERT_TRUE(DeskMarkerAim(kDeskWidth, kDeskHeight, [&](int x, int y) { return Pixel(front, x, y); }, &ax, &ay));
        EXPECT_NEAR(cx, float(ax), 1.0f);
        EXPECT_NEAR(cy, float(ay), 1.0f);
    }

    // Behind the camera: nothing anywhere.
    boss->m_PointMarkerOffset = KfPoint(0.0f, 0.0f, 10.0f);
    const std::vector<uint8_t> behind = Shown();
    EXPECT_EQ(0, InBankColour(behind, 0, 0, layoutWidth_, 4096)) << "the marker is not drawn";
    EXPECT_EQ(0, InBankColour(behind, cx - w / 2.0f, cy - h / 2.0f, cx + w / 2.0f, cy + h / 2.0f));
}

INSTANTIATE_TEST_SUITE_P(Screens, BossGaugeDisplay, BossDisplayScreens(), BossDisplayName);

} // namespace

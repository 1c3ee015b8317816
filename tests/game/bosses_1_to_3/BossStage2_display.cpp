// The stage-2 fight on a real display, from the banks as the content kit writes them
// for the tree, at both cabinets' sizes: the rail camera the lift script plays rides up
// the shaft it stacks, which shows the labelled segments of the block's rows (each
// segment's paper a colour of its own) and none of the others; in block 02 the lift,
// its own colour, stands in the middle of the view and climbs with the camera through
// the segments.
#include "tests/game/bosses_1_to_3/BossDisplayKit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/bosses_1_to_3/BossMgr.h"
#include "game/bosses_1_to_3/BossStage2.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/background/St2ShaftRows.h"
#include "tests/fixtures/LabelPixels.h"
#include "tools/contentkit/CkBoss2.h"
#include "tools/contentkit/CkPropFigures.h"

namespace st2display {

// A pixel of a colour: within this distance of it (the papers lie much further apart).
constexpr int kNear2 = 20 * 20 * 3;

class BossStage2Display : public BossDisplayTest {
protected:
    void SetUp() override
    {
        BossDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        for (CkBank& bank : CkPropBanks())
            if (bank.number == BOSSSTAGE2_BANK || bank.number == BOSSSTAGE2_CAMERA_BANK) {
                ASSERT_EQ(1, Load(bank)) << bank.number;
            }
        new_CamCtrlMgr(frame.ModeTask());
        ASSERT_NE(nullptr, pCamCtrlMgr);
        new CBgMgr(frame.ModeTask());
        new CBossMgr(frame.ModeTask());
    }
    void TearDown() override
    {
        CBgColliMgr::DestroyBgCollisionAll();
        AddBgList.clear();
        BossDisplayTest::TearDown();
    }

    int Count(const std::vector<uint8_t>& px, const CkRgba& colour) const
    {
        int n = 0;
        for (int y = 0; y < GetParam().height; ++y)
            for (int x = 0; x < GetParam().width; ++x)
                n += label_pixels::Distance2(Pixel(px, x, y), colour) <= kNear2;
        return n;
    }
    // The mean window row of the pixels of `colour`, -1 without any.
    float MeanRow(const std::vector<uint8_t>& px, const CkRgba& colour) const
    {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < GetParam().height; ++y)
            for (int x = 0; x < GetParam().width; ++x)
                if (label_pixels::Distance2(Pixel(px, x, y), colour) <= kNear2) {
                    sum += y;
                    ++n;
                }
        return n ? float(sum / n) : -1.0f;
    }
    static CkRgba Row(int row) { return CkLiftColour(St2ShaftObject(row - ST2SHAFT_FIRST_ROW)); }
    // The shaft rows whose paper shows, as many pixels as `least` or more.
    std::vector<int> RowsShown(const std::vector<uint8_t>& px, int least) const
    {
        std::vector<int> rows;
        for (const St2ShaftSegment& seg : St2ShaftSegments)
            if (Count(px, Row(seg.row)) >= least)
                rows.push_back(seg.row);
        return rows;
    }
};

TEST_P(BossStage2Display, TheRailCameraRidesTheLiftUpTheLabelledShaft)
{
    // The papers are told apart only if they lie apart.
    std::vector<CkRgba> papers = {CkLiftColour(CK_LIFT_OBJECT)};
    for (const St2ShaftSegment& seg : St2ShaftSegments)
        papers.push_back(Row(seg.row));
    for (size_t a = 0; a < papers.size(); ++a)
        for (size_t b = a + 1; b < papers.size(); ++b) {
            const uint8_t rgb[3] = {papers[a].r, papers[a].g, papers[a].b};
            EXPECT_GT(label_pixels::Distance2(rgb, papers[b]), 4 * kNear2) << a << " and " << b;
        }
    const int pixels = GetParam().width * GetParam().height;
    const CkRgba lift = CkLiftColour(CK_LIFT_OBJECT);

    BossMgr_StartBossStage(1);
    auto* s = dynamic_cast<CBossStage_St2*>(pBossMgr->m_pScript);
    ASSERT_NE(nullptr, s);
    // Block 01A from the bottom: the camera above the first segment looks down at it and
    // up at its top; the lift rides far below it.
    Shown();
    std::vector<uint8_t> px = Shown();
    ASSERT_EQ(ST02BLOCK01A, s->m_StepID);
    EXPECT_EQ((std::vector<int>{17, 19}), RowsShown(px, pixels / 100));
    EXPECT_LT(Count(px, lift), 20);
    // Half way up its climb the camera is among the first segment's walls and its top's.
    ASSERT_EQ(1, pCamCtrlMgr->SetCamMotionFrame(CK_LIFT_CLIMB_START + CK_LIFT_CLIMB_FRAMES / 2, 0, 0.0f));
    px = Shown();
    EXPECT_EQ((std::vector<int>{17, 19}), RowsShown(px, pixels / 100));

    // Block 02 after one repeat of 01A and 01B, once its rows are laid again at camera
    // frame 80: row 18 and three of row 17 stacked from the bottom; the lift rides at the
    // camera's target, two segments up.
    s->m_Count01A = 1;
    s->m_Count01B = 1;
    s->m_StepID = ST02BLOCK02INIT;
    Shown();
    ASSERT_EQ(ST02BLOCK0201, s->m_StepID);
    ASSERT_EQ(1, pCamCtrlMgr->SetCamMotionFrame(80.0f, 0, 0.0f));
    Shown();
    ASSERT_EQ(ST02BLOCK0202, s->m_StepID);
    px = Shown();
    const int before = Count(px, lift);
    EXPECT_GT(before, pixels / 200) << "the lift in view";
    const float rowBefore = MeanRow(px, lift);
    EXPECT_NEAR(GetParam().height / 2.0f, rowBefore, GetParam().height / 4.0f) << "in the middle";
    EXPECT_EQ((std::vector<int>{17}), RowsShown(px, pixels / 100));
    KfMatrixNNGL start;
    BossMgr_GetBossStageParam(BOSSSTAGE2_PARAM_LIFT_MATRIX, &start);
    // Most of a segment up: the lift has climbed with the camera, in the same place on
    // the screen, past the segment it stood in.
    ASSERT_EQ(1, pCamCtrlMgr->SetCamMotionFrame(CK_LIFT_CLIMB_START + CK_LIFT_CLIMB_FRAMES * 0.75f, 0, 0.0f));
    px = Shown();
    KfMatrixNNGL up;
    BossMgr_GetBossStageParam(BOSSSTAGE2_PARAM_LIFT_MATRIX, &up);
    EXPECT_NEAR(CK_LIFT_SEGMENT * 0.75f, up.m[13] - start.m[13], 2.0f);
    EXPECT_GT(Count(px, lift), before / 2);
    EXPECT_NEAR(rowBefore, MeanRow(px, lift), GetParam().height / 20.0f);
    EXPECT_EQ((std::vector<int>{17}), RowsShown(px, pixels / 100));
}

INSTANTIATE_TEST_SUITE_P(Screens, BossStage2Display, BossDisplayScreens(), BossDisplayName);

} // namespace st2display

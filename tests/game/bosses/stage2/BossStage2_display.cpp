// The stage-2 fight on a real display, from the banks as the content kit writes them
// for the tree, at both cabinets' sizes: the rail camera the lift script plays looks
// down the shaft it stacks at the boss's first ground place, then rides up the shaft,
// which shows the labelled segments of the block's rows (each segment's paper a colour
// of its own) and none of the others, joined without a band of ink where two meet; in
// block 02 the lift, its own colour, stands in the middle of the view and climbs with
// the camera through the segments, the boss riding it at its seat: its labelled figure
// shows where its nodes fall on the screen and its feet stand on the lift's floor. The
// ground blocks' rides keep the boss and its marker in view, in the line of fire, when
// the blocks repeat. Block 03's ride climbs on through its repeats with nothing black
// in view.
#include "tests/game/bosses/BossDisplayKit.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage2/Boss2AI.h"
#include "game/bosses/stage2/BossStage2.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/background/St2ShaftRows.h"
#include "kf_varn/KfMath.h"
#include "tests/desk/DeskSight.h"
#include "tests/fixtures/LabelPixels.h"
#include "tests/game/enemy/EnemyKit.h"
#include "tools/contentkit/content/CkBoss2.h"
#include "tools/contentkit/content/CkPropFigures.h"

namespace st2display {

// A pixel of a colour: within this distance of it (the papers lie much further apart).
constexpr int kNear2 = 20 * 20 * 3;
// The boss's boxes stand two to five pixels wide at the rides' distance: the pixel a
// box's centre falls on shows the figure's picture (its paper, its white ink or a blend
// of both), unless the blending at the box's edges with what lies behind covers it.
constexpr float kBossShare = 0.9f;
// How far the boss's feet may stand off the floor: it takes the lift's place as the
// script left it a frame before, a third of a unit lower while the lift climbs.
constexpr float kStandsOn = 0.5f;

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
        ASSERT_EQ(1, Load(CkLiftGaugeBank()));
        ASSERT_EQ(1, Load(CkSt2BossFigureBank()));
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
    // Where camera 5 shows a point, in window pixels; false off the window.
    bool Project(const KfVectorNNGL& point, int* x, int* y) const
    {
        KfVectorNNGL at = point;
        at.w = 1.0f;
        float fx = 0, fy = 0;
        if (!CamMgr_GetCameraPtr(5)->CalculateProjection(nullptr, &at, &fx, &fy, nullptr))
            return false;
        const float scale = float(GetParam().width) / layoutWidth_;
        *x = int(fx * scale), *y = int(fy * scale);
        return *x >= 0 && *y >= 0 && *x < GetParam().width && *y < GetParam().height;
    }
    static KfVectorNNGL Node(CST2BOSSAI* boss, int node)
    {
        KfVectorNNGL at;
        boss->GetNodePos(at, node);
        return at;
    }
    // Whether a pixel shows a picture of these two colours: one of them, or a blend of
    // both, as the filtered label of a box a few pixels wide shows.
    static bool OfPicture(const uint8_t* p, const CkRgba& paper, const CkRgba& ink)
    {
        const float a[3] = {float(paper.r), float(paper.g), float(paper.b)};
        const float d[3] = {float(ink.r) - a[0], float(ink.g) - a[1], float(ink.b) - a[2]};
        float along = 0, length = 0;
        for (int c = 0; c < 3; ++c) {
            along += (float(p[c]) - a[c]) * d[c];
            length += d[c] * d[c];
        }
        const float t = std::clamp(along / length, 0.0f, 1.0f);
        float off = 0;
        for (int c = 0; c < 3; ++c) {
            const float e = float(p[c]) - (a[c] + t * d[c]);
            off += e * e;
        }
        return off <= float(kNear2);
    }
    // The share of the boss's nodes in the window whose pixel shows the figure's picture.
    float BossShown(const std::vector<uint8_t>& px, CST2BOSSAI* boss, int* inView) const
    {
        const CkRgba paper = CkBankColour(CK_ST2BOSS_BANK), ink = CkInkColour(paper);
        int shown = 0;
        *inView = 0;
        for (int n = 0; n < CK_ST2BOSS_NODES; ++n) {
            int x = 0, y = 0;
            if (!Project(Node(boss, n), &x, &y))
                continue;
            ++*inView;
            shown += OfPicture(Pixel(px, x, y), paper, ink);
        }
        return *inView ? float(shown) / float(*inView) : 0.0f;
    }
    // How far the boss's lowest box (node 0's) stands above the floor under it.
    static float FeetOverFloor(CST2BOSSAI* boss)
    {
        const KfVectorNNGL foot = Node(boss, 0);
        KfVectorNNGL probe = KfPoint(foot.x, foot.y + 5.0f, foot.z);
        probe.w = 1.0f;
        float floor = 0.0f;
        if (!CBgColliMgr::GetHeight(&floor, &probe, COLORDER_03))
            return 1e9f;
        return foot.y - CK_BOX_HALF - floor;
    }
    // The largest share of ink-coloured pixels in the window rows where the back wall's
    // joint at `height` shows, between two points of that joint.
    float InkAlongJoint(const std::vector<uint8_t>& px, float height, const CkRgba& ink) const
    {
        constexpr float kBack = -ST2SHAFT_WIDTH / 2, kAlong = ST2SHAFT_WIDTH * 3 / 8;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!Project(KfPoint(-kAlong, height, kBack), &x0, &y0) || !Project(KfPoint(kAlong, height, kBack), &x1, &y1))
            return -1.0f;
        float most = 0.0f;
        const int top = std::max(0, std::min(y0, y1) - 2);
        const int bottom = std::min(GetParam().height - 1, std::max(y0, y1) + 2);
        for (int y = top; y <= bottom; ++y) {
            int n = 0;
            for (int x = x0; x <= x1; ++x)
                n += label_pixels::Distance2(Pixel(px, x, y), ink) <= kNear2;
            most = std::max(most, float(n) / float(x1 - x0 + 1));
        }
        return most;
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

    CBossBase* bossSlot = nullptr;
};

TEST_P(BossStage2Display, TheRailCameraRidesTheLiftUpTheLabelledShaft)
{
    // The papers are told apart only if they lie apart.
    const CkRgba figure = CkBankColour(CK_ST2BOSS_BANK);
    std::vector<CkRgba> papers = {CkLiftColour(CK_LIFT_OBJECT), figure, CkInkColour(figure)};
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
    // Block 01A from the bottom: the camera looks steeply down the bottom segment (row
    // 16) at the boss's first ground place, over the segment's floor, with the lift
    // beyond the boss at the top of the view; the other rows stay out of view, also once
    // the script counts the ride's climb half done, when the lift has risen past the
    // still camera and out of view.
    Shown();
    std::vector<uint8_t> px = Shown();
    ASSERT_EQ(ST02BLOCK01A, s->m_StepID);
    EXPECT_EQ((std::vector<int>{16}), RowsShown(px, pixels / 100));
    EXPECT_GT(Count(px, lift), pixels / 200);
    EXPECT_LT(MeanRow(px, lift), GetParam().height / 8.0f) << "at the top";
    ASSERT_EQ(1, pCamCtrlMgr->SetCamMotionFrame(CK_LIFT_CLIMB_START + CK_LIFT_CLIMB_FRAMES / 2, 0, 0.0f));
    px = Shown();
    EXPECT_EQ((std::vector<int>{16}), RowsShown(px, pixels / 100));
    EXPECT_EQ(0, Count(px, lift)) << "risen out of view";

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
    // The boss, boarded: riding the lift at its seat.
    SEnemyCreateParam r = enemykit::Record(ST2BOSS_TYPE, ST2BOSS_AREA02);
    auto* boss = new CST2BOSSAI(frame.ModeTask(), &r, &bossSlot);
    Shown();
    boss->m_SubStep = 13;
    boss->ChangeMotion(9);
    Shown();
    px = Shown();
    int inView = 0;
    EXPECT_GE(BossShown(px, boss, &inView), kBossShare);
    EXPECT_EQ(CK_ST2BOSS_NODES, inView) << "the whole boss in the window";
    EXPECT_NEAR(0.0f, FeetOverFloor(boss), kStandsOn) << "its feet on the floor";
    // Where two segments meet the back wall shows their papers and labels, not a band of
    // the labels' ink across the wall.
    const float joint = InkAlongJoint(px, s->m_SegmentOffset.y, CkInkColour(Row(17)));
    EXPECT_GE(joint, 0.0f) << "the joint in view";
    EXPECT_LT(joint, 0.5f) << "ink along the joint";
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
    Shown();
    px = Shown();
    KfMatrixNNGL up;
    BossMgr_GetBossStageParam(BOSSSTAGE2_PARAM_LIFT_MATRIX, &up);
    EXPECT_NEAR(CK_LIFT_SEGMENT * 0.75f, up.m[13] - start.m[13], 2.0f);
    EXPECT_GT(Count(px, lift), before / 2);
    EXPECT_NEAR(rowBefore, MeanRow(px, lift), GetParam().height / 20.0f);
    EXPECT_EQ((std::vector<int>{17}), RowsShown(px, pixels / 100));
    EXPECT_GE(BossShown(px, boss, &inView), kBossShare) << "climbing";
    EXPECT_EQ(CK_ST2BOSS_NODES, inView);
    EXPECT_NEAR(0.0f, FeetOverFloor(boss), kStandsOn) << "climbing";
}

// A ground block as the script lays it after `a` repeats of 01A (broken off `rise`
// units up its climb) and `b` of 01B; `b` < 0 for 01A itself.
struct GroundPass {
    int a;
    float rise;
    int b;
};

// The ground blocks repeat a segment higher while the boss keeps its ground place: their
// rides show it still, the whole figure in the window and its point marker drawn where
// its node falls, as the desk player finds it.
TEST_P(BossStage2Display, TheGroundBlocksRidesShowTheBossAtEveryRepeat)
{
    BossMgr_StartBossStage(1);
    auto* s = dynamic_cast<CBossStage_St2*>(pBossMgr->m_pScript);
    ASSERT_NE(nullptr, s);
    Shown();
    ASSERT_EQ(ST02BLOCK01A, s->m_StepID);
    SEnemyCreateParam r = enemykit::Record(ST2BOSS_TYPE, ST2BOSS_AREA00_1);
    auto* boss = new CST2BOSSAI(frame.ModeTask(), &r, &bossSlot);
    boss->SetState(ST2BOSS_AREA01A, STATELV_NORMAL);
    const GroundPass passes[] = {
        {0, 0.0f, -1},          {1, 0.0f, -1},
        {2, 0.0f, -1},          {1, CK_LIFT_SEGMENT, 0},
        {0, CK_LIFT_SEGMENT / 2, 1}, {2, CK_LIFT_SEGMENT, 2},
    };
    for (const GroundPass& pass : passes) {
        SCOPED_TRACE("01A repeats " + std::to_string(pass.a) + ", rise " + std::to_string(pass.rise) +
                     ", 01B repeats " + std::to_string(pass.b));
        s->m_Count01A = pass.a;
        if (pass.b < 0) {
            s->m_StepID = ST02BLOCK01AINIT;
        } else {
            // As block 01A2 leaves it: the segment where 01A was broken off; the boss waits
            // for 01B to place itself at its second ground place there.
            s->m_Rise01A = pass.rise;
            s->m_Count01B = pass.b;
            s->m_SegmentOffset = KfPoint(0.0f, pass.rise + CK_LIFT_SEGMENT * float(pass.a), 0.0f);
            s->m_StepID = ST02BLOCK01BINIT;
            boss->m_SubStep = 10;
        }
        Shown();
        ASSERT_EQ(pass.b < 0 ? ST02BLOCK01A : ST02BLOCK01B, s->m_StepID);
        const std::vector<uint8_t> px = Shown();
        if (pass.b >= 0) {
            ASSERT_EQ(5, boss->m_SubStep) << "placed for 01B";
        }
        int inView = 0;
        BossShown(px, boss, &inView); // only where its nodes fall: a repeat shows them a few pixels wide
        EXPECT_EQ(CK_ST2BOSS_NODES, inView) << "the whole boss in the window";
        int mx = 0, my = 0, ax = 0, ay = 0;
        ASSERT_TRUE(Project(Node(boss, ST2BOSS_MARKER_NODE), &mx, &my)) << "the marker's node in the window";
        ASSERT_TRUE(DeskMarkerAim(GetParam().width, GetParam().height, [&](int x, int y) { return Pixel(px, x, y); },
                                  &ax, &ay))
            << "a marker drawn";
        EXPECT_LE(std::abs(ax - mx), 3) << ax << ", " << ay << " for " << mx << ", " << my;
        EXPECT_LE(std::abs(ay - my), 3) << ax << ", " << ay << " for " << mx << ", " << my;
        // A shot at the marker reaches the weak point: no wall or lift floor stops it.
        IzCollisionLine sight;
        CamMgr_GetCameraPtr(5)->GetPosition(&sight.origin);
        const KfVectorNNGL weak = Node(boss, ST2BOSS_MARKER_NODE);
        sight.direction = KfPoint(weak.x - sight.origin.x, weak.y - sight.origin.y, weak.z - sight.origin.z);
        sight.direction.w = 0.0f;
        EXPECT_EQ(0, CBgColliMgr::CheckCollision(&sight, 1, COLORDER_01, 1)) << "the weak point in the line of fire";
    }
}

// Block 03 repeats half a step higher while zako are left. Its ride climbs that half
// step with the lift, so a repeat takes up the climb where the last pass left it; and
// the shaft its rows stack fills the window where the ride sets off, looking down the
// shaft, and where it has climbed, in the first pass (over row 20) and in a repeat.
TEST_P(BossStage2Display, Block03sRideClimbsTheShaftItsRepeatsStackWithNothingBlackInView)
{
    constexpr int kBlackest = 8;
    // The shaft fills the window but for its edges; rows standing only from the block's
    // height up, or a ride climbing a whole step, leave more black than this in one of
    // the looks.
    constexpr float kMostBlack = 0.05f;
    BossMgr_StartBossStage(1);
    auto* s = dynamic_cast<CBossStage_St2*>(pBossMgr->m_pScript);
    ASSERT_NE(nullptr, s);
    Shown();
    KfVectorNNGL eye, left;
    KfMatrixNNGL lift, liftLeft;
    for (int c : {0, 1}) {
        SCOPED_TRACE("block 03 pass " + std::to_string(c));
        s->m_Count03 = c;
        s->m_StepID = ST02BLOCK03INIT;
        // Before the ride's end: at its end the script moves on to block 04.
        for (float at : {0.0f, CK_LIFT_CLIMB_START + CK_LIFT_CLIMB_FRAMES}) {
            if (at > 0.0f) {
                ASSERT_EQ(1, pCamCtrlMgr->SetCamMotionFrame(at, 0, 0.0f));
            }
            Shown();
            const std::vector<uint8_t> px = Shown();
            ASSERT_EQ(ST02BLOCK0301, s->m_StepID);
            EXPECT_LT(BlackShare(px, kBlackest), kMostBlack) << "at camera frame " << at;
            CamMgr_GetCameraPtr(5)->GetPosition(&eye);
            BossMgr_GetBossStageParam(BOSSSTAGE2_PARAM_LIFT_MATRIX, &lift);
            if (c > 0 && at == 0.0f) {
                EXPECT_NEAR(left.y, eye.y, 0.5f) << "the camera sets off where the last pass left it";
                EXPECT_NEAR(liftLeft.m[13], lift.m[13], 0.5f) << "so does the lift";
            }
        }
        left = eye;
        liftLeft = lift;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BossStage2Display, BossDisplayScreens(), BossDisplayName);

} // namespace st2display

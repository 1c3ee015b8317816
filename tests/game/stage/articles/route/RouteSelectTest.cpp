// The route selector over the kit's bank 61 and preview sets, with the players' aim
// scripted: its walk through the states in both screen-ratio classes, a table of who
// points where and who shoots against the highlight at the frame's start, time-up with
// and without a highlight (seeded), the countdown's subtitle and voice cues (full
// subtitle buffers, no play handle, pause), GetSelectSide over the panels' rectangles,
// and what destruction gives back.
#include <array>
#include <set>
#include <tuple>

#include "cellsprite/CellSpriteScene.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "game/stage/articles/doors/Trigger.h"
#include "game/stage/articles/route/RouteSelect.h"
#include "game/stage/events/EvtMgr.h"
#include "kf_varn/KfMath.h"
#include "tests/game/stage/articles/TriggerKit.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "utility/mistrel/AckTrunk.h"

using articlekit::Record;

namespace {

constexpr int kSelectorId = 18;
// The banks the table gives the five sprites in each state, for the classes other
// than 2 and for class 2.
constexpr int kOpeningBanks[2][5] = {{4, 8, 4, 5, 5}, {0, 0, 0, 0, 0}};
// The first index is 1 for screen-ratio class 2, whose sprites all share one bank number. In the
// other row each bank is one above its opening bank, for example 8 becomes 9 for the cursor at
// place 1.
constexpr int kChoosingBanks[2][5] = {{5, 9, 5, 6, 6}, {1, 1, 1, 1, 1}};

class RouteSelectTest : public TriggerPropTest {
protected:
    void SetUp() override
    {
        TriggerPropTest::SetUp();
        ASSERT_EQ(1, frame.LoadBank(WithoutPictures(CkHudSpriteBank())));
        // Bank 122 holds the preview set that word 2, the default of Selector(), reads.
        LoadRouteBank(122);
    }
    void TearDown() override
    {
        // The base is torn down first, so that the configuration manager is still there while the
        // articles go.
        TriggerPropTest::TearDown();
        if (configOpen_)
            ConfigMgr_Finish();
    }
    void Ratio(int ratio)
    {
        // The manager is made on the first call only; later calls in the same test just change the
        // class. The flag also tells TearDown whether there is anything to finish.
        if (!configOpen_)
            ConfigMgr_Init(640, 480);
        configOpen_ = true;
        pConfigMgr->m_ScreenRatio = ratio;
    }
    CBRANCH00* Selector(int word = 2)
    {
        // `sel` keeps only the newest selector. A test that makes several must kill the old one
        // and run a frame first, as they share an id.
        sel = Create<CBRANCH00>(Record(ARTICLE_KIND_BRANCH00, kSelectorId, word));
        return sel;
    }
    // Frames until the state is reached; the frames run.
    int RunTo(int state, int limit = 1000)
    {
        int frames = 0;
        // The limit keeps a selector that is stuck from hanging the test; the check after the loop
        // then reports the state. If the state is already reached, no frame runs and 0 is
        // returned.
        while (sel->m_State != state && frames < limit) {
            frame.Frame();
            ++frames;
        }
        EXPECT_EQ(state, sel->m_State);
        return frames;
    }
    int Bank(int sprite) const { return sel->m_Spr[sprite].GetAnimBankNo(); }
    // A panel's preview rectangle (draw entry 2): left, top, right, bottom.
    std::array<float, 4> Rect(int side) const
    {
        const CellSprite::TDRAWQUEUE* e = sel->m_Spr[side ? BRANCH_SPR_RIGHT : BRANCH_SPR_LEFT].GetDrawQueue(2);
        EXPECT_NE(nullptr, e);
        // Zeros are returned so that a missing entry is reported as a failed check and not read
        // through a null pointer.
        if (!e)
            return {0, 0, 0, 0};
        // Corners 0 and 3 are opposite ones, so together they give all four edges.
        return {e->corners[0].x, e->corners[0].y, e->corners[3].x, e->corners[3].y};
    }
    // Screen fractions of a point in the layout's pixels.
    static std::pair<float, float> Fraction(float x, float y)
    {
        unsigned w = 0, h = 0;
        GetResolution(&w, &h);
        // On a screen of 640 by 480, for example, the point 320, 240 becomes 0.5, 0.5.
        return {x / float(w), y / float(h)};
    }
    // Player `p` aims at the middle of a panel (-1: at neither), shooting or not.
    void Aim(int p, int side, unsigned shot = 0, unsigned onScreen = 1)
    {
        // The pixel 1, 1 lies on neither panel and serves as aiming beside them.
        auto [x, y] = Fraction(1.0f, 1.0f);
        if (side >= 0) {
            // The rectangle is read at the time of the call, so the selector must already have
            // drawn its panels.
            const auto r = Rect(side);
            std::tie(x, y) = Fraction((r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
        }
        n.aim[p] = {x, y, shot, onScreen};
    }
    // The cue ids played on the kit's players since the last call.
    // (The sound manager asks for a cue once a frame; the game clears that list with
    // each frame's sound step, the test here.)
    static std::vector<int> Played()
    {
        pSoundMgr->m_RecentCount = 0;
        return RecordingSoundMgr::Cues();
    }

    CBRANCH00* sel = nullptr;

private:
    bool configOpen_ = false;
};

} // namespace

TEST_F(RouteSelectTest, ItWalksItsStatesWithTheBanksOfTheScreenRatioClass)
{
    for (int wide : {0, 1}) {
        SCOPED_TRACE(wide ? "class 2" : "other classes");
        Ratio(wide ? BRANCH_RATIO_WIDE : 1);
        // With no player's aim read, no panel is lit and the end of the countdown has to choose a
        // side by itself.
        n.now = -1; // nobody in game: the countdown runs out
        n.vars.clear();
        Played();
        Selector();
        ASSERT_NE(nullptr, sel);
        EXPECT_EQ((std::vector<int>{BRANCH_SE_OPEN}), Played());
        // The handle is taken at creation and held for the countdown's voices; a negative value
        // would mean there was none to take.
        EXPECT_GE(sel->m_PlayHandle, 0);
        for (int i = 0; i < BRANCH_SPRITES; ++i)
            EXPECT_EQ(kOpeningBanks[wide][i], Bank(i)) << i;
        EXPECT_EQ(7000, sel->m_Spr[BRANCH_SPR_FRAME].m_priority);
        EXPECT_EQ(2000, sel->m_Spr[BRANCH_SPR_CURSOR].m_priority);
        EXPECT_EQ(5000, sel->m_Spr[BRANCH_SPR_COUNTDOWN].m_priority);
        EXPECT_EQ(3000, sel->m_Spr[BRANCH_SPR_LEFT].m_priority);

        EXPECT_EQ(CK_ROUTE_OPENING_FRAMES, RunTo(BRANCH_STATE_CHOOSING));
        for (int i = 0; i < BRANCH_SPRITES; ++i) {
            EXPECT_EQ(kChoosingBanks[wide][i], Bank(i)) << i;
            // The countdown must not loop, because reaching its end is what ends the choice.
            EXPECT_EQ(i != BRANCH_SPR_COUNTDOWN, sel->m_Spr[i].IsLoop()) << i;
        }
        EXPECT_EQ((std::vector<int>{BRANCH_SE_COUNTDOWN}), Played());

        // The countdown runs at four frames a step.
        EXPECT_EQ(CK_ROUTE_COUNTDOWN_FRAMES / 4, RunTo(BRANCH_STATE_SHOWING));
        const std::vector<int> voices = {BRANCH_SE_VOICE1, BRANCH_SE_VOICE2, BRANCH_SE_TIMEUP};
        EXPECT_EQ(voices, Played());
        EXPECT_EQ(2, sel->m_VoiceStage);
        ASSERT_TRUE(sel->m_Side == 0 || sel->m_Side == 1);
        // The side is drawn at random here, so the checks below are written for either. With side
        // 1 in the other classes the cursor has bank 12 + 1 = 13 and both panels 7 + 1 = 8.
        const int side = sel->m_Side;
        EXPECT_EQ((std::vector<std::pair<int, int>>{{EVTMGR_VAR_ROUTE, side ? ARTICLE_ROUTE_B : ARTICLE_ROUTE_A}}),
                  n.vars);
        EXPECT_EQ(wide ? 2 : 6, Bank(BRANCH_SPR_FRAME));
        EXPECT_EQ(wide ? 2 : 6, Bank(BRANCH_SPR_COUNTDOWN)) << "time up";
        EXPECT_EQ((wide ? 4 : 12) + side, Bank(BRANCH_SPR_CURSOR));
        EXPECT_EQ((wide ? 2 : 7) + side, Bank(BRANCH_SPR_LEFT));
        EXPECT_EQ((wide ? 2 : 7) + side, Bank(BRANCH_SPR_RIGHT));
        // The chosen panel gets 3000 and the other 5000, so the two exchange values with the side.
        EXPECT_EQ(side ? 5000 : 3000, sel->m_Spr[BRANCH_SPR_LEFT].m_priority);
        EXPECT_EQ(side ? 3000 : 5000, sel->m_Spr[BRANCH_SPR_RIGHT].m_priority);

        EXPECT_EQ(CK_ROUTE_OPENING_FRAMES, RunTo(BRANCH_STATE_CLOSING));
        EXPECT_EQ(wide ? 3 : 7, Bank(BRANCH_SPR_FRAME));
        EXPECT_EQ(wide ? 3 : 7, Bank(BRANCH_SPR_COUNTDOWN));
        EXPECT_EQ((wide ? 6 : 14) + side, Bank(BRANCH_SPR_CURSOR));
        EXPECT_EQ(wide ? 4 : 9, Bank(side ? BRANCH_SPR_RIGHT : BRANCH_SPR_LEFT)) << "the chosen panel";
        EXPECT_EQ((wide ? 2 : 7) + side, Bank(side ? BRANCH_SPR_LEFT : BRANCH_SPR_RIGHT)) << "the other one";

        RunTo(BRANCH_STATE_FINISHED);
        // Finishing takes the preview override off both panels again; -1 marks it as unused.
        for (int s : {BRANCH_SPR_LEFT, BRANCH_SPR_RIGHT})
            EXPECT_EQ(-1, sel->m_Spr[s].m_override[0].cast);
        // Emptied so that the three frames below show just the finished state's own writes, one in
        // each frame.
        n.vars.clear();
        for (int i = 0; i < 3; ++i)
            frame.Frame();
        EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 0}, {2, 0}, {2, 0}}), n.vars) << "every frame";
        sel->Kill();
        frame.Frame();
    }
}

TEST_F(RouteSelectTest, PointingLightsAPanelAndAShotAtTheLitPanelDecides)
{
    struct Aiming {
        int side;
        unsigned shot, onScreen;
    };
    struct Case {
        const char* what;
        // `now` tells who is in game: 0 player 1, 1 player 2, 2 both, -1 nobody. `lit` is the
        // panel lit before the frame, -1 for none.
        int now, lit;
        Aiming p1, p2;
        // The expected light after one frame, and whether a shot decided the choice in it.
        int side, decided;
    };
    // In the third row the right panel is lit, player 1 shoots at the left one and player 2 points
    // at the right one. The light stays at 1 and the shot decides nothing, since it did not hit
    // the lit panel. With no panel lit, as in the first row, one player can light a panel and
    // decide for it in the same frame.
    const Case cases[] = {
        {"point and shoot at once", 0, -1, {0, 1, 1}, {-1, 0, 0}, 0, 1},
        {"player 1 wins a tie", 2, -1, {0, 0, 1}, {1, 0, 1}, 0, 0},
        {"the lit panel stays while player 2 points at it", 2, 1, {0, 1, 1}, {1, 0, 1}, 1, 0},
        {"player 2 shoots the lit panel", 2, 1, {0, 0, 1}, {1, 1, 1}, 1, 1},
        {"player 1 shoots the lit panel", 2, 0, {0, 1, 1}, {1, 0, 1}, 0, 1},
        {"a player not in game points at nothing", 1, -1, {0, 1, 1}, {-1, 0, 1}, -1, 0},
        {"a gun off the screen points at nothing", 2, -1, {0, 1, 0}, {-1, 0, 0}, -1, 0},
        {"the light stays when nobody points", 0, 0, {-1, 0, 1}, {-1, 0, 0}, 0, 0},
        {"pointing moves the light", 0, 0, {1, 0, 1}, {-1, 0, 0}, 1, 0},
        {"a shot beside the panels decides nothing", 2, 1, {-1, 1, 1}, {-1, 1, 1}, 1, 0},
        {"player 2 alone", 1, -1, {-1, 0, 0}, {1, 1, 1}, 1, 1},
    };
    Ratio(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nobody is in game while the selector opens, because the aims left from the row before
        // would otherwise light a panel too early.
        n.now = -1;
        Selector();
        RunTo(BRANCH_STATE_CHOOSING);
        // The light is set by hand, which spares a frame of aiming and leaves the cursor's bank as
        // it was. The cursor check below relies on that bank.
        sel->m_Side = c.lit;
        n.vars.clear();
        Aim(0, c.p1.side, c.p1.shot, c.p1.onScreen);
        Aim(1, c.p2.side, c.p2.shot, c.p2.onScreen);
        // The players join only after both aims are set, so the single frame below is the first to
        // read them.
        n.now = c.now;
        Played();
        frame.Frame();
        EXPECT_EQ(c.side, sel->m_Side);
        EXPECT_EQ(c.decided, sel->m_bDecided);
        if (c.decided) {
            EXPECT_EQ(BRANCH_STATE_SHOWING, sel->m_State);
            EXPECT_EQ((std::vector<std::pair<int, int>>{{1, c.side ? ARTICLE_ROUTE_B : ARTICLE_ROUTE_A}}), n.vars);
            EXPECT_EQ((std::vector<int>{BRANCH_SE_SHOT}), Played());
            EXPECT_FLOAT_EQ(0.0f, sel->m_Spr[BRANCH_SPR_COUNTDOWN].GetSpeed()) << "a shot freezes the countdown";
            // The countdown keeps its choosing bank after a shot; the time-up bank 6 belongs to
            // the other ending.
            EXPECT_EQ(5, Bank(BRANCH_SPR_COUNTDOWN));
        } else {
            EXPECT_EQ(BRANCH_STATE_CHOOSING, sel->m_State);
            EXPECT_TRUE(n.vars.empty());
            // The cursor lights the panel when the light moved.
            EXPECT_EQ(c.side != c.lit && c.side >= 0 ? 10 + c.side : 9, Bank(BRANCH_SPR_CURSOR));
        }
        sel->Kill();
        frame.Frame();
    }
}

TEST_F(RouteSelectTest, TimeUpTakesTheLitSideOrADrawOfTheIntegerStream)
{
    Ratio(1);
    n.now = 2; // in game, but aiming off the screen
    std::set<int> drawn;
    // Two passes with a lit side and six without, so that the random draws have a chance to give
    // both sides.
    const int lits[] = {1, 0, -1, -1, -1, -1, -1, -1};
    for (int i = 0; i < int(std::size(lits)); ++i) {
        const int lit = lits[i];
        SCOPED_TRACE(lit);
        const uint64_t seed = 7u + uint64_t(i) * 31u;
        // Seeding returns the stream's former seed, which is put back below so that later tests
        // are not affected.
        const uint64_t saved = KfRandomSeedI(seed);
        // The draw is worked out in advance from the same seed: a 1 means side 1. This uses up a
        // number, so the stream is seeded again before the selector runs. It also means that the
        // selector's draw must be the first one taken from the integer stream; an earlier draw in
        // its creation would break the match.
        const int expected = lit >= 0 ? lit : (KfRandomI(2) == 1 ? 1 : 0);
        KfRandomSeedI(seed);
        Selector();
        RunTo(BRANCH_STATE_CHOOSING);
        sel->m_Side = lit;
        // Eight frames before the end at four a step leaves two steps, within the limit of three
        // frames given below.
        sel->m_Spr[BRANCH_SPR_COUNTDOWN].SetFrame(float(CK_ROUTE_COUNTDOWN_FRAMES - 8));
        n.vars.clear();
        Played();
        RunTo(BRANCH_STATE_SHOWING, 3);
        KfRandomSeedI(saved);
        EXPECT_EQ(expected, sel->m_Side);
        // Running out of time chooses a side but does not count as a decision by a player.
        EXPECT_EQ(0, sel->m_bDecided);
        EXPECT_EQ((std::vector<std::pair<int, int>>{{1, expected ? ARTICLE_ROUTE_B : ARTICLE_ROUTE_A}}), n.vars);
        // The countdown passed both voice frames in the same step.
        EXPECT_EQ((std::vector<int>{BRANCH_SE_VOICE1, BRANCH_SE_VOICE2, BRANCH_SE_TIMEUP}), Played());
        if (lit < 0)
            drawn.insert(expected);
        sel->Kill();
        frame.Frame();
    }
    EXPECT_EQ(2u, drawn.size()) << "the seeds give both sides";
}

TEST_F(RouteSelectTest, CuesFireOnceAsTheCountdownCrossesThemAndNeverWhilePaused)
{
    new CSubTitleMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pSubTitleMgr);
    Selector();
    // The first four values are the countdown frame, the font number, the text number and the
    // display time, as the checks on the subtitle buffer below confirm.
    int cue[5] = {200, 0, 62, 100, 5};
    sel->SetParam(BRANCH_PARAM_CUE, cue);
    int cue2[5] = {600, 1, 63, 80, -1};
    sel->SetParam(BRANCH_PARAM_CUE, cue2);
    // Frame 5000 lies beyond the end of the countdown, so this cue takes a place in the list but
    // cannot fire.
    int never[5] = {5000, 0, 64, 80, -1};
    sel->SetParam(BRANCH_PARAM_CUE, never);
    sel->SetParam(315, cue2);
    EXPECT_EQ(3, sel->m_CueNum) << "another parameter is ignored";
    // Nine more calls on top of three make twelve, two more than the list holds.
    for (int i = 3; i < 12; ++i)
        sel->SetParam(BRANCH_PARAM_CUE, never);
    EXPECT_EQ(BRANCH_CUES, sel->m_CueNum) << "an eleventh cue is ignored";

    auto active = [] {
        int a = 0;
        for (const CSubTitleMgr::TEXT_BUF& b : pSubTitleMgr->m_text)
            a += b.active;
        return a;
    };
    RunTo(BRANCH_STATE_CHOOSING);
    EXPECT_EQ(0, active()) << "no cue outside the choosing state";
    // At four frames a step the countdown lands exactly on 200. The cue is not out yet at that
    // point; the next frame that is not paused fires it, which lets the pause be placed right
    // before it.
    while (sel->m_Spr[BRANCH_SPR_COUNTDOWN].GetFrame() < 200.0f)
        frame.Frame();
    EXPECT_EQ(0, active());
    frame.SetPause(1);
    for (int i = 0; i < 5; ++i)
        frame.Frame();
    EXPECT_FLOAT_EQ(200.0f, sel->m_Spr[BRANCH_SPR_COUNTDOWN].GetFrame()) << "paused: frozen";
    EXPECT_EQ(0, active());
    frame.SetPause(0);
    frame.Frame();
    ASSERT_EQ(1, active());
    const CSubTitleMgr::TEXT_BUF& b = pSubTitleMgr->m_text[0];
    EXPECT_EQ(0, b.fontNo);
    EXPECT_EQ(62, b.textNo);
    EXPECT_NEAR(100.0f, b.time, 1.0f) << "the manager may have counted this frame";
    for (int i = 0; i < 5; ++i)
        frame.Frame();
    EXPECT_EQ(1, active()) << "once";

    // With every buffer taken the second cue is lost.
    for (CSubTitleMgr::TEXT_BUF& t : pSubTitleMgr->m_text)
        t.active = 1;
    // A copy of one taken buffer is kept to show that the cue at 600 does not overwrite it. The
    // loop below runs one step past that frame.
    const CSubTitleMgr::TEXT_BUF before = pSubTitleMgr->m_text[9];
    while (sel->m_Spr[BRANCH_SPR_COUNTDOWN].GetFrame() < 604.0f)
        frame.Frame();
    EXPECT_EQ(before.textNo, pSubTitleMgr->m_text[9].textNo);
    // With the buffers free again, a cue that had been kept for a retry would now show up in the
    // count after the next run.
    for (CSubTitleMgr::TEXT_BUF& t : pSubTitleMgr->m_text)
        t.active = 0;
    RunTo(BRANCH_STATE_SHOWING);
    EXPECT_EQ(0, active()) << "the cue at a frame never reached never fires";
}

TEST_F(RouteSelectTest, WithoutAPlayHandleTheCountdownVoicesAreLeftOut)
{
    std::vector<int> taken;
    // Takes handles until the manager has none left and answers with a negative number, so that
    // the selector's creation gets -1.
    for (int h = SoundMgr_SeGetPlyHandle(); h >= 0; h = SoundMgr_SeGetPlyHandle())
        taken.push_back(h);
    Played();
    Selector();
    EXPECT_EQ(-1, sel->m_PlayHandle);
    RunTo(BRANCH_STATE_SHOWING);
    // The stage stays at 1, where a selector holding a handle ends at 2. The opening and time-up
    // sounds need no handle and are still played.
    EXPECT_EQ(1, sel->m_VoiceStage);
    const std::vector<int> played = Played();
    EXPECT_EQ((std::vector<int>{BRANCH_SE_OPEN, BRANCH_SE_TIMEUP}), played);
    // Emptied so that the count below covers the destruction alone.
    g_kit.log.clear();
    sel->Kill();
    frame.Frame();
    EXPECT_EQ(0, g_kit.Count("Stop")) << "no handle held: nothing stopped or freed";
    // The handles belong to the shared sound manager and must go back after the test.
    for (int h : taken)
        SoundMgr_SeFreePlyHandle(h);
}

TEST_F(RouteSelectTest, DestructionStopsAndGivesBackItsHandle)
{
    Selector();
    // Copied beforehand, because the selector no longer exists when the handle is checked.
    const int handle = sel->m_PlayHandle;
    ASSERT_GE(handle, 0);
    g_kit.log.clear();
    sel->Kill();
    frame.Frame();
    EXPECT_EQ(1, g_kit.Count("Stop"));
    EXPECT_EQ(0, pSoundMgr->SeCheckPlyHandle(handle)) << "freed";
}

TEST_F(RouteSelectTest, GetSelectSideCountsThePreviewRectanglesWithoutTheirBorders)
{
    Selector();
    // The panels need one frame before their draw entries can be read.
    frame.Frame();
    const auto l = Rect(0), r = Rect(1);
    ASSERT_LT(l[0], l[2]);
    // If the panels touched, the point midway between them, used below as a miss, would lie on an
    // edge.
    ASSERT_LT(l[2], r[0]) << "the kit keeps the panels apart";
    struct Case {
        float x, y;
        int side;
    };
    // The points are the centres, places one pixel inside a corner, the gap between the panels and
    // places one pixel outside an edge.
    const Case cases[] = {
        {(l[0] + l[2]) / 2, (l[1] + l[3]) / 2, 0}, {l[0] + 1, l[1] + 1, 0}, {l[2] - 1, l[3] - 1, 0},
        {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2, 1}, {r[2] - 1, r[1] + 1, 1}, {(l[2] + r[0]) / 2, l[1] + 5, -1},
        {l[0] - 1, l[1] + 5, -1},                  {l[0] + 5, l[3] + 1, -1}, {r[2] + 1, r[1] + 5, -1},
    };
    for (const Case& c : cases) {
        const auto [x, y] = Fraction(c.x, c.y);
        EXPECT_EQ(c.side, sel->GetSelectSide(x, y)) << c.x << ", " << c.y;
    }
    // On a border exactly.
    unsigned w = 0, h = 0;
    GetResolution(&w, &h);
    // Exactly on the left edge counts as a miss, so the comparison with the edges is a strict one.
    EXPECT_EQ(-1, sel->GetSelectSide(l[0] / float(w), (l[1] + l[3]) / 2 / float(h)));

    // A panel scene without the preview entry is never hit.
    CellSprite::CScene plain(CkSceneBlock().data(), CkSceneBlock().size());
    sel->m_Spr[BRANCH_SPR_LEFT].SetCsScene(&plain);
    EXPECT_EQ(nullptr, sel->m_Spr[BRANCH_SPR_LEFT].GetDrawQueue(2));
    // This centre was a hit for side 0 in the table above, so the miss now comes from the replaced
    // scene alone.
    const auto [x, y] = Fraction((l[0] + l[2]) / 2, (l[1] + l[3]) / 2);
    EXPECT_EQ(-1, sel->GetSelectSide(x, y));
    // The panel's own scene is put back before the local `plain` is destroyed, since the selector
    // lives on until the test is torn down.
    sel->m_Spr[BRANCH_SPR_LEFT].SetCsScene(sel->m_pScene[BRANCH_SPR_LEFT]);
}

TEST_F(RouteSelectTest, ThePreviewsRunTheirOwnRouteAndAMissingSetLeavesTheSprites)
{
    Selector(2);
    ASSERT_NE(nullptr, sel->m_pSet);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        ASSERT_NE(nullptr, sel->m_pPreview[side]);
        // Both previews use trunk 0 of the set and differ only in the branch they run: branch 0 on
        // the left, branch 1 on the right.
        EXPECT_EQ(0u, sel->m_pPreview[side]->m_index);
        frame.Frame();
        EXPECT_EQ(1, sel->m_pPreview[side]->IsBranchRunning(side));
        EXPECT_EQ(0, sel->m_pPreview[side]->IsBranchRunning(1 - side));
    }
    sel->Kill();
    frame.Frame();

    // Word 3 reads bank 134, which is not loaded.
    Selector(3);
    EXPECT_EQ(nullptr, sel->m_pSet);
    EXPECT_EQ(nullptr, sel->m_pPreview[0]);
    // Without a set the selector has no previews but must still go through its states, so the
    // choice is not blocked by missing data.
    RunTo(BRANCH_STATE_CHOOSING);
}

TEST(RouteSelectSets, EachWordNamesItsBankAndItems)
{
    struct Case {
        int word, bank, data, resource;
    };
    // Words 4 and 5 share one set, and 6 takes other items from the same bank. The words 0 and 7
    // have no set of their own and get that of word 2.
    for (const Case& c : {Case{3, 134, 0, 1}, Case{4, 150, 2, 6}, Case{5, 150, 2, 6}, Case{6, 150, 3, 7},
                          Case{2, 122, 6, 13}, Case{0, 122, 6, 13}, Case{7, 122, 6, 13}}) {
        const SRouteSelectSet s = RouteSelect_Set(c.word);
        EXPECT_EQ(c.bank, s.bank) << c.word;
        EXPECT_EQ(c.data, s.dataItem) << c.word;
        EXPECT_EQ(c.resource, s.resourceItem) << c.word;
    }
}

// The stage-3 fight on a real display, from the banks as the content kit writes them
// for the tree, at both cabinets' sizes: the tunnel the fight script draws shows the
// labelled pieces its approach and section choose (each piece's paper a colour of its
// own) and none of the others; a thrown extinguisher in flight shows its labelled
// model where camera 5 sees it and its target marker, from the HUD bank, at its
// projection, following it as it comes nearer; the boss shows its labelled figure in
// its material motion's phase, the saw in its own where node 44 is, in the saw cells
// only, and nothing in a hidden cell.
#include "tests/game/bosses/BossDisplayKit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage3/Boss3AI.h"
#include "game/bosses/stage3/Boss3Missile.h"
#include "game/bosses/stage3/BossStage3.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/LabelPixels.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/content/CkStage3Boss.h"

namespace {

constexpr int kTunnelObjects[] = {35, 36, 39, 60, 67, 68, 69, 72};
// A pixel of a colour: within this distance of it (the papers lie much further apart).
constexpr int kNear2 = 20 * 20 * 3;

struct Box {
    float x0, y0, x1, y1;
};

class BossStage3Display : public BossDisplayTest {
protected:
    void SetUp() override
    {
        BossDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        for (CkBank& bank : CkPropBanks())
            if (bank.number == CK_ST3_FIGHT_BANK) {
                ASSERT_EQ(1, Load(bank));
            }
        ASSERT_EQ(1, Load(CkSt3CommonBank()));
        new CBossMgr(frame.ModeTask());
    }

    // Pixels of `colour` inside a window rectangle (the whole window by default).
    int Count(const std::vector<uint8_t>& px, const CkRgba& colour, Box box = {0, 0, 1e9f, 1e9f}) const
    {
        int n = 0;
        const int x1 = std::min(GetParam().width, int(box.x1)), y1 = std::min(GetParam().height, int(box.y1));
        for (int y = std::max(0, int(box.y0)); y < y1; ++y)
            for (int x = std::max(0, int(box.x0)); x < x1; ++x)
                n += label_pixels::Distance2(Pixel(px, x, y), colour) <= kNear2;
        return n;
    }
};

TEST_P(BossStage3Display, TheTunnelShowsThePiecesOfItsApproachAndSection)
{
    // The papers are told apart only if they lie apart.
    for (int a : kTunnelObjects)
        for (int b : kTunnelObjects)
            if (a < b) {
                const CkRgba ca = CkSt3FightColour(a);
                const uint8_t rgb[3] = {ca.r, ca.g, ca.b};
                EXPECT_GT(label_pixels::Distance2(rgb, CkSt3FightColour(b)), 4 * kNear2) << a << " and " << b;
            }
    BossMgr_StartBossStage(2);
    auto* s = dynamic_cast<CBossStage_St3*>(pBossMgr->m_pScript);
    ASSERT_NE(nullptr, s);
    frame.Frame(); // its first steps, which start the fight at section 0
    struct Case {
        int approach, section;
        std::vector<int> shown, hidden;
    };
    // Sections 0 and 4 lay a straight (69) under the section, 5 and 2 the wide one (72)
    // shifted aside, 1 and 3 the two bends (68, 67); the plans put the section piece
    // (39), piece 3's own (35) and the far piece (60, turned back toward the camera).
    const Case cases[] = {
        {BOSSST3_APPROACH_START, 0, {39, 60, 69}, {35, 36, 67, 68, 72}},
        {BOSSST3_APPROACH_START, 1, {39, 60, 68}, {35, 36, 67, 69, 72}},
        {BOSSST3_APPROACH_START, 2, {35, 60, 72}, {36, 39, 67, 68, 69}},
        // Piece 4 is the one past the section here, which is never drawn.
        {BOSSST3_APPROACH_B, 3, {39, 67}, {35, 36, 68, 69, 72}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.approach) + " section " + std::to_string(c.section));
        s->m_Approach = c.approach;
        s->m_Section = c.section;
        // The vehicle's view: just before the section's place, down the tunnel.
        const float z = 230.0f * float(c.section);
        frame.PoseCamera(5, KfPoint(0.0f, CK_ST3_CAMERA_HEIGHT, z - 60.0f),
                         KfPoint(0.0f, CK_ST3_CAMERA_HEIGHT, z + 100.0f));
        const std::vector<uint8_t> px = Shown();
        for (int object : c.shown)
            EXPECT_GT(Count(px, CkSt3FightColour(object)), 100) << "object " << object;
        for (int object : c.hidden)
            EXPECT_LT(Count(px, CkSt3FightColour(object)), 20) << "object " << object;
    }
}

TEST_P(BossStage3Display, AnExtinguisherInFlightCarriesItsMarker)
{
    auto* m = new CMissileSt3Boss_extinguisher(frame.ModeTask(), 0);
    ASSERT_NE(nullptr, m->m_pTarget) << "object 3 of bank 153";
    // Thrown as the boss lets go: flying straight at the camera, no arc, no spin.
    m->m_State = MISSILE_FLYING;
    m->m_bHeld = 0;
    m->m_StartPos = m->m_Pos = KfPoint(6.0f, 4.0f, -40.0f);
    m->m_Velocity = KfDirection(0.0f, 0.0f, 0.2f);
    m->m_FlightTimeLeft = 999.9f;
    const CkRgba paper = CkSt3FightColour(CK_ST3_EXTINGUISHER_OBJECT);
    const CkRgba marker = CkBankColour(BOSS3MISSILE_MARKER_BANK);
    const float cellW = float(CK_HUD_MARKER_WIDTH) * BOSS3MISSILE_MARKER_SCALE;
    const float cellH = float(CK_HUD_MARKER_HEIGHT) * BOSS3MISSILE_MARKER_SCALE;
    const float scale = float(GetParam().width) / layoutWidth_;
    int before = 0;
    for (int wait : {0, 60}) {
        SCOPED_TRACE(wait);
        for (int i = 0; i < wait; ++i)
            frame.Frame();
        const std::vector<uint8_t> px = Shown();
        ASSERT_EQ(MISSILE_FLYING, m->m_State);
        // The model is drawn 3 units down its own y from the projectile's place.
        float mx = 0, my = 0, px0 = 0, py0 = 0;
        ASSERT_TRUE(Project(KfPoint(m->m_Pos.x, m->m_Pos.y - 3.0f, m->m_Pos.z), &mx, &my));
        ASSERT_TRUE(Project(m->m_Pos, &px0, &py0));
        const int model = Count(px, paper);
        const float reach = float(GetParam().height) / 6.0f;
        EXPECT_GT(model, 100);
        EXPECT_EQ(model, Count(px, paper, {mx - reach, my - reach, mx + reach, my + reach}))
            << "all of it around (" << mx << ", " << my << ")";
        EXPECT_GT(model, before) << "nearer, larger";
        before = model;
        // The marker's cell stands with its middle on the projection at 0.6 of its size.
        const float halfW = cellW * scale / 2.0f, halfH = cellH * scale / 2.0f;
        const Box cell = {px0 - halfW, py0 - halfH, px0 + halfW, py0 + halfH};
        // Its mark's paper, at that size, a little of it blended away at its edges.
        const float shown = float(MarkPaperTexels(BOSS3MISSILE_MARKER_ITEM)) * BOSS3MISSILE_MARKER_SCALE *
                            BOSS3MISSILE_MARKER_SCALE * scale * scale;
        const int onCell = Count(px, marker, {cell.x0, cell.y0, cell.x1, cell.y1});
        EXPECT_GT(float(onCell), shown * 0.6f) << "its mark's paper in the cell at (" << px0 << ", " << py0 << ")";
        EXPECT_EQ(Count(px, marker), Count(px, marker, {cell.x0 - 2, cell.y0 - 2, cell.x1 + 2, cell.y1 + 2}))
            << "nowhere else";
    }
}

TEST_P(BossStage3Display, TheBossShowsItsFigureInItsMaterialPhaseAndTheSawAtNode44)
{
    ASSERT_EQ(1, Load(CkSt3BossBank()));
    SEnemyCreateParam r{};
    r.m_Type = ST3BOSS_TYPE;
    r.m_InitState = ST3BOSS_BOSS01;
    CBossBase* slot = nullptr;
    auto* b = new CST3BOSSAI(frame.ModeTask(), &r, &slot);
    frame.Frame(); // state 558's first frame
    struct Case {
        const char* what;
        int from;
        bool cancel; // moved on by a cancel, else by its motion's end
        int to;
        float material;
        int phase; // -1: not shown
        bool saw;
    };
    const Case cases[] = {
        {"saw cell 44", 43, true, 44, 0.0f, 0, true},
        {"its second phase", 43, true, 44, 40.0f, 1, true},
        {"cell 40 without the saw", 39, true, 40, 0.0f, 0, false},
        {"hidden cell 45", 44, false, 45, 0.0f, -1, false},
    };
    frame.PoseCamera(5, KfPoint(0.0f, CK_ST3_CAMERA_HEIGHT, 0.0f), KfPoint(0.0f, CK_ST3_CAMERA_HEIGHT, 100.0f));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        g_St3BossSubState = b->m_Cell = b->m_PrevCell = k.from;
        b->m_CancelSuccess = k.cancel ? 1 : 0;
        b->m_bEnded = k.cancel ? 0 : 1;
        b->ExecSubState(); // the entry effects of the new cell
        ASSERT_EQ(k.to, b->m_Cell);
        // 70 units ahead of the camera, facing it.
        KfVectorNNGL at = KfPoint(0.0f, 0.0f, 70.0f);
        b->m_bPosPending = 0; // the cell's own placement gives way
        b->SetBasePosQuick(at);
        b->m_Rot.y = 0x8000;
        b->m_MatFrame = k.material;
        const std::vector<uint8_t> px = Shown();
        for (int object = 0; object < 2; ++object)
            for (int phase = 0; phase < CK_ST3BOSS_PHASES; ++phase) {
                const bool want = phase == k.phase && (object == 0 || k.saw);
                const int n = Count(px, CkSt3BossPaper(object, phase));
                if (want) {
                    EXPECT_GT(n, 200) << "object " << object << " phase " << phase;
                } else {
                    EXPECT_LT(n, 20) << "object " << object << " phase " << phase;
                }
            }
        if (!k.saw)
            continue;
        // The saw around node 44's place, and no figure box at its node 28.
        KfVectorNNGL node;
        b->GetNodePos(node, ST3BOSS_SAW_NODE);
        float x = 0, y = 0;
        ASSERT_TRUE(Project(node, &x, &y));
        const float reach = float(GetParam().height) / 8.0f;
        const CkRgba saw = CkSt3BossPaper(1, k.phase);
        EXPECT_EQ(Count(px, saw), Count(px, saw, {x - reach, y - reach, x + reach, y + reach}))
            << "all of it around (" << x << ", " << y << ")";
        b->GetNodePos(node, 28);
        ASSERT_TRUE(Project(node, &x, &y));
        EXPECT_LT(Count(px, CkSt3BossPaper(0, k.phase), {x - 3, y - 3, x + 3, y + 3}), 4) << "node 28 hidden";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BossStage3Display, BossDisplayScreens(), BossDisplayName);

} // namespace

// The stage-1 boss fight end to end on a real 640 x 480 display: the program's own
// stand-in scene under the event manager, the real fight script, boss manager, enemy
// manager and camera controller, and the boss the scene makes from bank 182 as the
// content kit writes it for the tree (pictures and all) on the kit's fight cameras.
// Player 1 shoots the open weak point in every damage step. In each block a frame of
// the rail camera's view is drawn and read back, before any shot there, once the boss
// stands in its view: its boxes show the figure's picture. Once in each block, the first
// time the weak point is open with its point marker in view, a shot from the camera at
// the marker goes through the attack scan and drains the cancel gauge as a weak-point
// hit does. The fight runs down either route, as the script's coin falls, through its
// blocks to the boss's death and the scene to its FINISH.
// Xlib's close-down mode DestroyAll (from a display header of this unit) would take the
// collision manager's member of that name.
#include "tests/game/bosses/BossDisplayKit.h"
#undef DestroyAll

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/bosses/stage1/Boss1AI.h"
#include "game/bosses/stage1/BossStage1.h"
#include "game/bosses/base/BossMgr.h"
#include "game/bosses/base/BossStepDef.h"
#include "game/enemy/EnemyHit.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/player/SubWeapon.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/player/collision/CollisionFile.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/background/St1CorridorRows.h"
#include "game/stage/events/CheckPointMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyTextureSystem.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tests/game/enemy/EnemyKit.h"
#include "tests/game/enemy/HitKit.h"
#include "tests/game/enemy/ShotKit.h"
#include "tests/game/bosses/stage1/St1BossBank.h"
#include "tools/contentkit/content/CkBoss1.h"
#include "tools/contentkit/writers/CkLabel.h"

namespace st1fightdraw {

constexpr int kStage = 0;
constexpr int kBossScene = 7;
// The rail camera's fight runs some minutes: four frame units a frame.
constexpr float kStep = 4.0f;
constexpr int kFrameCap = 8000;
constexpr int kBlockInits[] = {ST01ABLOCK01INIT, ST01ABLOCK02INIT, ST01ABLOCK03INIT,
                               ST01ABLOCK04INIT, ST01ABLOCK05INIT, ST01ABLOCK06INIT,
                               ST01ABLOCK07INIT, ST01ABLOCK08INIT, ST01ABLOCK09INIT};
// The boss figure's model.
constexpr int kBossModel = 7;
constexpr int kEnvironment = 5;
// The share of the boss's boxes in view whose centre shows a colour of the figure's
// picture: the boxes overlap and, a few pixels each, blend with their neighbours and
// the dark behind them at their edges, so well under all of them.
constexpr float kShare = 0.35f;
// A block's frame is read within this many frames of its start, once its camera has
// taken over (kSettle frames) and most of the boss stands in the window.
constexpr int kSettle = 4;
constexpr int kLookFrames = 120;
// How far (per channel) a read-back pixel may lie from a picture colour.
constexpr int kTolerance = 40;
// Less than any weak-point hit drains from the gauge, more than any other shot.
constexpr float kWeakDrain = 1.0f;
// A pixel as dark as the clear colour shows nothing of the scenery.
constexpr int kBlack = 16;
// The most of the half of block 4's view on the junction's -z side (the window's right
// half, the camera looking back along -x) that may show nothing: the roofed corridor
// leaves next to none, while the x runs' rows without their walls, or walls without the
// roof, leave the sky over them black, a fifth of the half or more.
constexpr float kFarSideBlack = 0.25f;
// The most of each block's read frame that may show nothing: the corridor, wide and
// roofed and laid behind each block's start as well as ahead of it, leaves next to none.
// Laid only ahead of the starts, or open above, it would leave a quarter of a frame
// black or more (blocks 6, 7 and 9's cameras look back past their starts).
constexpr float kMostBlack = 0.03f;
// The blocks that start where a run along x meets a z run, and the least share of the
// square's points in view that show the z run's paper (the rest its labels' ink, their
// blend with the paper, and the boss).
constexpr int kJunctionBlocks[] = {3, 4, 5, 7, 8};
constexpr float kJunctionShown = 0.5f;

// The block (1-9) a fight step belongs to, 0 before the first.
int BlockOf(int step)
{
    int block = 0;
    for (int init : kBlockInits)
        block += step >= init;
    return step >= ST01AENDINIT ? 0 : block;
}

bool IsDamageStep(int step)
{
    return std::find(std::begin(kSt1BossDamageSteps), std::end(kSt1BossDamageSteps), step) != std::end(kSt1BossDamageSteps);
}

class Boss1FightDisplay : public BossDisplayTest {
protected:
    void SetUp() override
    {
        BossDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        EnemyNeighbours_Install(&neighbours);
        articles.Install(frame.ModeTask());
        savedDifficulty_ = pConfigMgr->m_pEep->difficulty;
        savedSeed_ = _zell_random_seed_int;
        pConfigMgr->m_pEep->difficulty = 2;
        MgrSetupHost_Install(&players);
        sound.Open();
        ASSERT_EQ(1, Load(CkSt1BossFigureBank()));
        ASSERT_EQ(1, frame.LoadBank(CK_ST1BOSS_CAMERA_BANK, St1BossCameraList()));
        new_CamCtrlMgr(frame.ModeTask());
        new CEnemyMgr(frame.ModeTask());
        new CBossMgr(frame.ModeTask());
        grenades = new CSubWeaponMgr(frame.ModeTask());
        grenades->m_bDisable = 1;
        attack = new CAttackColliMgr(frame.ModeTask());
        evt = new CEvtMgr(frame.ModeTask());
        new CCheckPointMgr(frame.ModeTask());
        EvtMgr_InstallTables(nullptr);
        frame.SetStep(kStep);
    }
    void TearDown() override
    {
        frame.Close(); // the boss and the managers go with the tree
        CCollisionFileManage::DestroyAll();
        EvtMgr_InstallTables(nullptr);
        sound.Close();
        MgrSetupHost_Install(nullptr);
        if (pConfigMgr)
            pConfigMgr->m_pEep->difficulty = savedDifficulty_;
        _zell_random_seed_int = savedSeed_;
        EnemyNeighbours_Install(nullptr);
        BossDisplayTest::TearDown();
    }

    // Where a world point falls in the read-back window through camera 5; false when it
    // is behind the camera or off the window.
    bool OnScreen(const KfVectorNNGL& p, int* ix, int* iy) const
    {
        HyCamera* camera = CamMgr_GetCameraPtr(kEnvironment);
        KfVectorNNGL eye, target;
        camera->GetPosition(&eye);
        camera->GetTarget(&target);
        const float ahead =
            (p.x - eye.x) * (target.x - eye.x) + (p.y - eye.y) * (target.y - eye.y) + (p.z - eye.z) * (target.z - eye.z);
        if (ahead <= 0.0f)
            return false;
        KfVectorNNGL at = p;
        at.w = 1.0f;
        float x = 0.0f, y = 0.0f;
        camera->CalculateProjection(nullptr, &at, &x, &y, EnvMgr_GetEnvPtr(kEnvironment)->m_screen);
        const float scale = float(GetParam().width) / layoutWidth_;
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        *ix = int(x * scale), *iy = int(y * scale);
        return *ix >= 1 && *iy >= 1 && *ix < GetParam().width - 1 && *iy < GetParam().height - 1;
    }

    static KfVectorNNGL NodeCentre(CST1BOSSAI* boss, int node, const KfVectorNNGL& p = {})
    {
        KfMatrixNNGL m;
        boss->GetNodeMatrix(m, node);
        KfVectorNNGL w;
        KfCalcPoint(&w, &m, &p);
        return w;
    }

    // How many of the boss's boxes have their centre in the window.
    int NodesInView(CST1BOSSAI* boss) const
    {
        int in = 0, x = 0, y = 0;
        for (int n = 0; n < CK_ST1BOSS_NODES; ++n)
            in += OnScreen(NodeCentre(boss, n), &x, &y);
        return in;
    }

    // The boss's boxes stand a few pixels tall at the distances it wades after the
    // camera, too small for their labels: the pixel each box's centre falls on shows one
    // of the figure's picture's two colours (paper or ink) when the box is drawn there.
    struct Centres {
        int inView = 0, shown = 0;
        float Share() const { return inView ? float(shown) / float(inView) : 0.0f; }
    };
    Centres ReadBoss(const std::vector<uint8_t>& px, CST1BOSSAI* boss) const
    {
        const CkRgba paper = CkBankColour(CK_ST1BOSS_BANK, kBossModel), ink = CkInkColour(paper);
        auto near = [](const uint8_t* p, const CkRgba& c) {
            return std::abs(p[0] - c.r) <= kTolerance && std::abs(p[1] - c.g) <= kTolerance &&
                   std::abs(p[2] - c.b) <= kTolerance;
        };
        Centres out;
        for (int n = 0; n < CK_ST1BOSS_NODES; ++n) {
            int x = 0, y = 0;
            if (!OnScreen(NodeCentre(boss, n), &x, &y))
                continue;
            ++out.inView;
            const uint8_t* p = Pixel(px, x, y);
            out.shown += near(p, paper) || near(p, ink);
        }
        return out;
    }

    // The pixels the floor and ceiling of the corridor's square about the block's
    // start fall on, a grid of points short of the square's edges.
    std::vector<std::pair<int, int>> StartSquare() const
    {
        const auto* script = dynamic_cast<const CBossStage_St1a*>(pBossMgr->m_pScript);
        std::vector<std::pair<int, int>> pixels;
        if (!script)
            return pixels;
        constexpr float kInside = ST1CORRIDOR_WIDTH / 2 - 5.0f, kGrid = 10.0f;
        for (float y : {-CK_ST1CORRIDOR_CHANNEL_DEPTH, ST1CORRIDOR_HEIGHT})
            for (float dx = -kInside; dx <= kInside; dx += kGrid)
                for (float dz = -kInside; dz <= kInside; dz += kGrid) {
                    KfVectorNNGL p{};
                    p.x = script->m_CamOffset.x + dx;
                    p.y = y;
                    p.z = script->m_CamOffset.z + dz;
                    int x = 0, iy = 0;
                    if (OnScreen(p, &x, &iy))
                        pixels.emplace_back(x, iy);
                }
        return pixels;
    }

    RecordingEnemyMgr neighbours;
    FakeArticleMgr articles;
    RecordingPlayerMessages players;
    RecordingSoundMgr sound;
    CSubWeaponMgr* grenades = nullptr;
    CAttackColliMgr* attack = nullptr;
    CEvtMgr* evt = nullptr;

    // Runs the fight with the script's coin falling for route A (blocks 4, 5 and 6) or
    // route B (7, 8 and 9); the blocks whose frame was read back. `marked`: the blocks
    // where a shot at the point marker drained the gauge as a weak-point hit. With
    // `shown` set, each block's frame and the boss's boxes in it are kept there in
    // place of being held to the boss.
    std::vector<int> Fight(bool routeA, std::vector<int>* marked);
    struct BlockView {
        std::vector<uint8_t> px;
        Centres boss;
        // Where the floor and ceiling of the square about the block's start fall in the
        // window: the junction a run along x starts in, in the blocks that lay one.
        std::vector<std::pair<int, int>> start;
    };
    std::map<int, BlockView>* shown = nullptr;

private:
    uint8_t savedDifficulty_ = 0;
    uint64_t savedSeed_ = 0;
};

std::vector<int> Boss1FightDisplay::Fight(bool routeA, std::vector<int>* marked)
{
    // The game's integer stream draws only the coin in this fight.
    uint64_t seed = 1;
    for (uint64_t s = seed; bool(ZellRandomStep(&s) & 1u) != routeA; s = ++seed) {
    }
    _zell_random_seed_int = seed;
    std::vector<int> read; // the blocks whose frame was read back
    EXPECT_EQ(1, evt->SetEventTable(kStage, kBossScene));
    int frames = 0, shots = 0, block = 0, inBlock = 0;
    bool killed = false, readInBlock = false, markerShot = false, pending = false;
    float gaugeBefore = 0.0f;
    for (; frames < kFrameCap; ++frames) {
        frame.Frame();
        frame.data.Steps();
        CST1BOSSAI* b = CST1BOSSAI::ms_pCST1BOSSAI;
        if (b && frames > 0 && b->m_MaxHP != 5.0f * b->m_CancelAmount + 200.0f) {
            // Four cancels' share and a little more: the last block's finisher kills.
            b->m_HP = b->m_MaxHP = 5.0f * b->m_CancelAmount + 200.0f;
        }
        const int step = BossMgr_GetBossStageState();
        const int now = b ? BlockOf(step) : 0;
        if (now != block) {
            block = now;
            readInBlock = false;
            markerShot = false;
            inBlock = 0;
        }
        ++inBlock;
        // The block's frame is read once most of the boss stands in the window, before
        // any shot in the block ends an attack.
        if (b && block > 0 && !readInBlock && inBlock > kSettle && inBlock <= kLookFrames && NodesInView(b) >= CK_ST1BOSS_NODES / 2) {
            SCOPED_TRACE(testing::Message() << "block " << block << ", step " << step);
            readInBlock = true;
            // The first draw asks for the figure's textures, which the server sends
            // before the second.
            frame.SetStep(0.0f);
            Shown();
            HyTextureSystemLoadBackGroundFlush();
            const std::vector<uint8_t> px = Shown();
            frame.SetStep(kStep);
            read.push_back(block);
            const Centres v = ReadBoss(px, b);
            if (shown)
                (*shown)[block] = {px, v, StartSquare()};
            else
                EXPECT_GE(v.Share(), kShare) << v.shown << " of " << v.inView
                                             << " boxes in view show the figure's colours";
        }
        const bool open = b && IsDamageStep(step) && !b->m_Immortal && !b->m_Cancelled && b->m_State != ST1BOSS_SUBWEAPON;
        // The marker shot queued last frame was scanned in this one.
        if (pending) {
            pending = false;
            SCOPED_TRACE(testing::Message() << "block " << block << ", step " << step);
            if (b && gaugeBefore - b->m_CancelHp >= kWeakDrain)
                marked->push_back(block);
            else
                ADD_FAILURE() << "the shot at the marker drained " << gaugeBefore - (b ? b->m_CancelHp : 0.0f);
        } else if (open && !markerShot && readInBlock && !killed) {
            int x = 0, y = 0;
            const KfVectorNNGL marker = NodeCentre(b, ST1BOSS_MARKER_NODE);
            if (OnScreen(marker, &x, &y)) {
                markerShot = pending = true;
                gaugeBefore = b->m_CancelHp;
                ShootAt(attack, marker);
                continue;
            }
        }
        // Shots wait for the block's shot at the marker: the player shoots the weak point
        // once it is in view.
        if (b && !killed && open && markerShot) {
            HitMsgParam hit{};
            hit.m_Owner = 1;
            hit.m_PartCode = ST1BOSS_WEAK_PART;
            hit.m_bNoPoint = 1;
            b->ColliHitMsg(&hit);
            ++shots;
            killed = b->m_HP <= 0.0f;
        }
        if (killed && !pBossMgr->m_pScript)
            break;
    }
    EXPECT_TRUE(killed) << "the blocks ran to the finisher after " << shots << " shots";
    EXPECT_EQ(nullptr, pBossMgr->m_pScript) << "the fight ended";
    for (int i = 0; i < 10 && evt->m_Main.record; ++i)
        frame.Frame();
    EXPECT_EQ(nullptr, evt->m_Main.record) << "the scene reached its FINISH";
    return read;
}

TEST_P(Boss1FightDisplay, TheBossShowsInEachBlockOfRouteAAndTheFightRunsToItsFinish)
{
    std::vector<int> marked;
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), Fight(true, &marked)) << "a frame read back in each block";
    // Block 2's wall break cannot be cancelled: its weak point stays shut.
    EXPECT_EQ((std::vector<int>{1, 3, 4, 5, 6}), marked) << "a shot at the marker struck the weak point";
}

TEST_P(Boss1FightDisplay, TheBossShowsInEachBlockOfRouteBAndTheFightRunsToItsFinish)
{
    std::vector<int> marked;
    EXPECT_EQ((std::vector<int>{1, 2, 3, 7, 8, 9}), Fight(false, &marked)) << "a frame read back in each block";
    EXPECT_EQ((std::vector<int>{1, 3, 7, 8, 9}), marked) << "a shot at the marker struck the weak point";
}

INSTANTIATE_TEST_SUITE_P(Screen, Boss1FightDisplay, ::testing::Values(GaugeScreen{640, 480, 1, 1}), BossDisplayName);

// The same fight in the corridor of bank 128 as the kit writes it, models and meshes:
// in every block the read frame shows the corridor round the boss, not the black behind
// the scenery, with the boss in front of it, and the shot at the point marker passes
// the meshes (the background stops a shot) to strike the weak point.
class Boss1CorridorDisplay : public Boss1FightDisplay {
protected:
    void SetUp() override
    {
        Boss1FightDisplay::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(1, Load(CkSt1BossCorridorBank()));
        new CBgMgr(frame.ModeTask());
        new_BgColliMgr(frame.ModeTask());
    }
    void TearDown() override
    {
        CBgColliMgr::DestroyBgCollisionAll();
        Boss1FightDisplay::TearDown();
    }

    // Where a run along x starts in a z run's junction, the square shows the z run's
    // floor and ceiling alone: none of the run along x's paper (a second floor in the
    // junction's plane shows through the first in streaks).
    void ReadJunction(const BlockView& view) const
    {
        auto paperOf = [&](const uint8_t* p, bool alongX) {
            for (int k = 0; k < ST1CORRIDOR_SEGMENTS; ++k) {
                const CkRgba c = CkSt1CorridorColour(k);
                if ((St1CorridorSegments[k].dx != 0.0f) == alongX && std::abs(p[0] - c.r) <= kTolerance &&
                    std::abs(p[1] - c.g) <= kTolerance && std::abs(p[2] - c.b) <= kTolerance)
                    return true;
            }
            return false;
        };
        int zRun = 0, xRun = 0;
        for (const auto& [x, y] : view.start) {
            const uint8_t* p = Pixel(view.px, x, y);
            zRun += paperOf(p, false);
            xRun += paperOf(p, true);
        }
        EXPECT_GE(float(zRun), kJunctionShown * float(view.start.size()))
            << zRun << " of the junction's " << view.start.size() << " points in view show the z run's paper";
        EXPECT_EQ(0, xRun) << "of the junction's " << view.start.size() << " points in view, " << xRun
                           << " show the paper of the run along x";
    }

    // Runs the route, its frames kept; the blocks whose frame was read back, each
    // checked against its bound of black and for the boss it shows.
    std::map<int, BlockView> Route(bool routeA, const std::vector<int>& blocks)
    {
        std::map<int, BlockView> views;
        shown = &views;
        std::vector<int> marked;
        EXPECT_EQ(blocks, Fight(routeA, &marked)) << "a frame read back in each block";
        std::vector<int> opened = blocks;
        opened.erase(std::remove(opened.begin(), opened.end(), 2), opened.end()); // block 2's weak point stays shut
        EXPECT_EQ(opened, marked) << "a shot at the marker through the corridor struck the weak point";
        for (const auto& [block, view] : views) {
            SCOPED_TRACE(testing::Message() << "block " << block);
            EXPECT_LE(BlackShare(view.px, kBlack), kMostBlack);
            EXPECT_GE(view.boss.Share(), kShare) << view.boss.shown << " of " << view.boss.inView
                                                 << " boxes in view show the figure's colours";
            if (std::find(std::begin(kJunctionBlocks), std::end(kJunctionBlocks), block) != std::end(kJunctionBlocks))
                ReadJunction(view);
        }
        shown = nullptr;
        return views;
    }
};

TEST_P(Boss1CorridorDisplay, RouteAShowsTheCorridorRoundTheBossInEachBlockAndLetsTheMarkerShotsThrough)
{
    const std::map<int, BlockView> views = Route(true, {1, 2, 3, 4, 5, 6});
    // Where block 4 turns from the z runs into its run along x, the view beside the boss
    // on the junction's -z side shows the corridor's wall.
    ASSERT_EQ(1u, views.count(4)) << "block 4's frame was read back";
    EXPECT_LE(BlackShare(views.at(4).px, kBlack, GetParam().width / 2), kFarSideBlack);
}

TEST_P(Boss1CorridorDisplay, RouteBShowsTheCorridorRoundTheBossInEachBlockAndLetsTheMarkerShotsThrough)
{
    Route(false, {1, 2, 3, 7, 8, 9});
}

INSTANTIATE_TEST_SUITE_P(Screen, Boss1CorridorDisplay, ::testing::Values(GaugeScreen{640, 480, 1, 1}),
                         BossDisplayName);

} // namespace st1fightdraw

// The car-riding zombie (type 13): its decision as a table of situations; the screen
// and aim tests; the cut-off into the busy wait, kept as it is; the move, the jump and
// the seat slide against double precision; the ride on a test mount 276; the side
// step's hidden frames and effect.
#include "tests/game/zako/zn/ZnClassKit.h"
#include "tests/game/effect/EffectKit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectNeighbours.h"
#include "game/frame/data/DataMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/base/MountObj.h"
#include "game/zako/zn/ZN09A.h"
#include "graphics/HyScreen.h"
#include "utility/mistrel/AckTrunk.h"

using humankit::Stream;
using znkit::Front;

namespace zn09 {

// The screen, the guns and the camera as a row says.
class Scripted : public CZn09ANeighbours {
public:
    int ScreenPosition(const KfVectorNNGL&, float* x, float* y) override
    {
        if (!onScreen)
            return 0;
        *x = sx;
        *y = sy;
        return 1;
    }
    int NowPlayer() override { return now; }
    void AimPoint(int player, float* x, float* y, unsigned* on) override
    {
        *x = aimX[player];
        *y = 0.5f;
        *on = aimOn[player];
    }
    int CameraPosition(KfVectorNNGL* out) override
    {
        *out = camera;
        return 1;
    }
    int CameraTarget(KfVectorNNGL* out) override
    {
        *out = target;
        return 1;
    }
    bool onScreen = true;
    float sx = 0.5f, sy = 0.5f;
    int now = 2;
    float aimX[2] = {-1.0f, -1.0f};
    unsigned aimOn[2] = {0, 0};
    KfVectorNNGL camera = humankit::At(0, 0, 0);
    KfVectorNNGL target = humankit::At(0, 0, -1);
};

// The players' car: a mount that records its messages; its seat stands where it stands.
class TestCar : public CMountObj {
public:
    using CMountObj::CMountObj;
    void GetMountMatrix(int, KfMatrixNNGL* out) override { CalcMatrix(out, false); }
    void Message(int message, int value) override
    {
        messages.push_back(std::to_string(message) + " " + std::to_string(value));
    }
    std::vector<std::string> messages;
};

// A seed of the float stream whose first draws satisfy `want`, one per draw.
uint64_t FloatSeed(const std::vector<std::function<bool(float)>>& want)
{
    for (uint64_t seed = 1; seed < 100000; ++seed) {
        Stream s{seed};
        bool all = true;
        for (const auto& w : want)
            all = all && w(s.Unit());
        if (all)
            return seed;
    }
    return 0;
}

double Rad(int yaw) { return double(yaw) * 3.14159265358979323846 / 32768.0; }

} // namespace zn09

class Zn09ATest : public ZnClassTest {
protected:
    void SetUp() override
    {
        library.Open();
        ZnClassTest::SetUp();
        Zn09ANeighbours_Install(&scripted);
        mgr->m_AttackerDist = 1000.0f;
    }
    void TearDown() override
    {
        Zn09ANeighbours_Install(nullptr);
        delete pArticleMgr;
        ZnClassTest::TearDown();
        library.Close();
    }

    CZN09AAI* Rider(int state = ZN09A_WAIT, uint32_t flags = 0, float d = 20.0f)
    {
        auto* z = dynamic_cast<CZN09AAI*>(Make(13, Front(0.0f, d), state, flags));
        if (z)
            PlaceAt(z, d);
        return z;
    }
    zn09::TestCar* Car(const KfVectorNNGL& at)
    {
        if (!pArticleMgr)
            new CArticleMgr(frame.ModeTask());
        SArticleCreateParam r{};
        r.id = ZN09A_PLAYER_CAR;
        r.pos[0] = at.x;
        r.pos[1] = at.y;
        r.pos[2] = at.z;
        r.scale[0] = r.scale[1] = r.scale[2] = 1.0f;
        r.modelBank = r.modelItem = r.motionBank = r.motionItem = -1;
        // In a slot of the manager's, where messages by id find it.
        CArticleBase** slot =
            std::find(std::begin(pArticleMgr->m_pArticle), std::end(pArticleMgr->m_pArticle), nullptr);
        auto* car = new zn09::TestCar(pArticleMgr, &r, slot);
        *slot = car;
        return car;
    }
    void LoadEffectSet() { LoadLastEffectSet(ZN09A_EFFECT_TYPE, ZN09A_BANK); }

    EffectKitLibrary library;
    zn09::Scripted scripted;
};

// ---- The decision ----

namespace zn09 {

enum : unsigned {
    R_RIDER = 1u << 0,     // created as a car rider
    R_ENEMYCAR = 1u << 1,  // the enemy-car flag set
    R_MOUNTED = 1u << 2,   // riding (the mounted flag)
    R_CAR = 1u << 3,       // mount 276 registered, nobody on it
    R_CAR_TAKEN = 1u << 4, // mount 276 registered, somebody on it
    R_BUSY = 1u << 5,      // another zako holds a player
    R_AIMED = 1u << 6,
    R_CATCH = 1u << 7,     // the float draws make it plan a grab
};

struct DecideRow {
    const char* what;
    unsigned flags = 0;
    float d = 30.0f;
    float x = 0.5f;  // screen position; below 0 none
    float engagement = 20.0f;
    float aimOffset = 0.0f;
    int moves = 0;
    int now = 2;
    // The float stream's first draws, each above (1) or at most (0) one half; none:
    // as seeded.
    std::vector<int> halves = {};
    int want = -1;
    int wantMoves = -1;
    float wantEngagement = -1.0f;
    int wantPatternMotion = -1;
};

const DecideRow kDecideRows[] = {
    {.what = "enemy car", .flags = R_ENEMYCAR | R_RIDER | R_MOUNTED, .want = ZN09A_ENEMY_CAR_APPEAR},
    {.what = "on the car, player 1 alone", .flags = R_RIDER | R_MOUNTED, .now = 1, .want = ZN09A_ATTACK,
     .wantPatternMotion = 90},
    {.what = "on the car, player 0 alone", .flags = R_RIDER | R_MOUNTED, .now = 0, .want = ZN09A_ATTACK,
     .wantPatternMotion = 89},
    {.what = "near the free car", .flags = R_RIDER | R_CAR, .d = 25.0f, .want = ZN09A_CAR_RIDE},
    {.what = "the car taken", .flags = R_RIDER | R_CAR_TAKEN | R_AIMED, .d = 25.0f, .aimOffset = -0.05f,
     .want = ZN09A_STEP_RIGHT},
    {.what = "too far from the car", .flags = R_RIDER | R_CAR | R_AIMED, .d = 35.0f, .aimOffset = 0.05f,
     .want = ZN09A_STEP_LEFT},
    {.what = "no rider: the car ignored", .flags = R_CAR | R_AIMED, .d = 25.0f, .aimOffset = 0.05f,
     .want = ZN09A_STEP_LEFT},
    {.what = "a player held", .flags = R_BUSY | R_AIMED, .aimOffset = 0.05f, .want = ZN09A_WAIT},
    {.what = "no screen position", .x = -1.0f, .want = ZN09A_STEP_INSCREEN},
    {.what = "at the left edge", .x = 0.05f, .want = ZN09A_STEP_INSCREEN},
    {.what = "at the right edge", .x = 0.95f, .want = ZN09A_STEP_INSCREEN},
    {.what = "in its band: the strike", .d = 20.0f, .moves = 4, .want = ZN09A_ATTACK, .wantMoves = 0},
    {.what = "aimed from the right", .flags = R_AIMED, .aimOffset = -0.05f, .want = ZN09A_STEP_RIGHT},
    {.what = "aimed from the left", .flags = R_AIMED, .aimOffset = 0.05f, .want = ZN09A_STEP_LEFT},
    {.what = "hit: a draw above one half steps right", .flags = R_AIMED, .halves = {1}, .want = ZN09A_STEP_RIGHT},
    {.what = "hit: a draw at most one half steps left", .flags = R_AIMED, .halves = {0}, .want = ZN09A_STEP_LEFT},
    {.what = "moving: a step back", .moves = 3, .halves = {0}, .want = ZN09A_STEP_BACK, .wantMoves = 2},
    {.what = "moving: a side run from the right part", .x = 0.8f, .moves = 3, .halves = {1, 0},
     .want = ZN09A_RUN_RIGHT, .wantMoves = 2},
    {.what = "moving: a side run from the left part", .x = 0.2f, .moves = 3, .halves = {1, 0},
     .want = ZN09A_RUN_LEFT, .wantMoves = 2},
    {.what = "moving: no side run from the middle, far: run", .moves = 3, .halves = {1, 0},
     .want = ZN09A_RUN, .wantMoves = 2},
    {.what = "moving: far by less than a run: walk", .d = 28.0f, .moves = 1, .halves = {1, 1},
     .want = ZN09A_WALK, .wantMoves = 0},
    {.what = "moving: too close: back", .d = 18.0f, .engagement = 40.0f, .moves = 1, .halves = {1, 1},
     .want = ZN09A_STEP_BACK, .wantMoves = 0},
    {.what = "a new plan: a grab", .flags = R_CATCH, .d = 60.0f, .want = ZN09A_WALK, .wantEngagement = 40.0f},
    {.what = "a new plan: a strike", .d = 60.0f, .halves = {1}, .want = ZN09A_WALK},
};

} // namespace zn09

TEST_F(Zn09ATest, SetNextModeDecidesAsItsRowSays)
{
    for (const zn09::DecideRow& r : zn09::kDecideRows) {
        SCOPED_TRACE(r.what);
        using namespace zn09;
        if (r.flags & (R_CAR | R_CAR_TAKEN)) {
            TestCar* car = Car(Front(0.0f, 5.0f));
            ASSERT_NE(nullptr, car);
            if (r.flags & R_CAR_TAKEN)
                car->RideOn();
        }
        if (r.flags & R_BUSY) {
            CZakoHumanZN* holder = Make(0, Front(20.0f, 60.0f), ZN00A_WAIT);
            ASSERT_NE(nullptr, holder);
            holder->m_bCatching = 1;
        }
        CZN09AAI* z = Rider(ZN09A_WAIT, (r.flags & R_RIDER) ? ZN09A_CF_CAR_RIDER : 0u, r.d);
        ASSERT_NE(nullptr, z);
        EXPECT_EQ((r.flags & R_RIDER) ? 1 : 0, z->m_bCarRider);
        Frames(1);
        PlaceAt(z, r.d);
        scripted.onScreen = r.x >= 0.0f;
        scripted.sx = r.x;
        scripted.now = r.now;
        z->m_bEnemyCar = (r.flags & R_ENEMYCAR) ? 1 : 0;
        z->m_Mount.m_bRide = (r.flags & R_MOUNTED) ? 1 : 0;
        z->m_bAimed = (r.flags & R_AIMED) ? 1 : 0;
        z->m_AimOffset = r.aimOffset;
        z->m_MoveCount = r.moves;
        z->m_Engagement = r.engagement;
        z->m_AttackCoolDown = 0.0f;
        z->m_ReqLevel = STATELV_NONE;
        z->m_ReqState = -1;
        // The strike pattern at 20, so that the band of the row's distance is its.
        z->m_Pattern.m_Reserved = 20.0f;
        std::vector<std::function<bool(float)>> draws;
        for (int h : r.halves)
            draws.push_back([h](float u) { return h ? u > 0.5f : u <= 0.5f; });
        if (r.flags & R_CATCH)
            draws.push_back([](float u) { return u < 0.05f; });  // LetsCatch: below the catch rate 0.1
        if (!draws.empty()) {
            const uint64_t seed = FloatSeed(draws);
            ASSERT_NE(0u, seed);
            ZellRandomSeed(seed);
        }
        const uint64_t ints = ZellRandomSeedI(0x777);
        (void)ints;
        Stream intModel{0x777};
        z->SetNextMode();
        EXPECT_EQ(r.want, z->m_ReqState) << "level " << z->m_ReqLevel;
        EXPECT_LT(0, z->m_ReqLevel);
        if (r.wantMoves >= 0) {
            EXPECT_EQ(r.wantMoves, z->m_MoveCount);
        }
        if (r.wantEngagement >= 0.0f) {
            EXPECT_EQ(r.wantEngagement, z->m_Engagement);
        }
        if (r.wantPatternMotion >= 0) {
            EXPECT_EQ(r.wantPatternMotion, z->m_Pattern.m_Motion.m_nMotion);
            EXPECT_EQ(ZNALL_BANK, z->m_Pattern.m_Motion.m_nBank);
        }
        if (std::string(r.what).rfind("a new plan", 0) == 0) {
            // 3 to 6 moves by the integer draw; a strike plan draws its pattern next.
            EXPECT_EQ(int(intModel.Next() % 4) + 3, z->m_MoveCount);
            if (!(r.flags & R_CATCH)) {
                const int k = int(intModel.Next() & 1u);
                EXPECT_EQ(ZN09A_PATTERNS[k].distance, z->m_Engagement);
                EXPECT_EQ(ZN09A_PATTERNS[k].motion, z->m_Pattern.m_Motion.m_nMotion);
            }
        }
        FreshManager();
        delete pArticleMgr;
    }
}

// The screen's bands: the edges at 0.1 and 0.9, the middle from 0.35 to 0.65; off the
// screen and without a position the zako is off to the side and at an edge.
TEST_F(Zn09ATest, ScreenTestsAtTheirBounds)
{
    CZN09AAI* z = Rider();
    ASSERT_NE(nullptr, z);
    struct Case {
        bool on;
        float x, y;
        int edge, side;
    };
    const Case cases[] = {
        {true, 0.5f, 0.5f, 0, 0},     {true, 0.35f, 0.5f, 0, 0},    {true, 0.3499f, 0.5f, 0, 2},
        {true, 0.65f, 0.5f, 0, 0},    {true, 0.6501f, 0.5f, 0, 3},  {true, 0.1f, 0.5f, 0, 2},
        {true, 0.0999f, 0.5f, 1, 2},  {true, 0.9f, 0.5f, 0, 3},     {true, 0.9001f, 0.5f, 1, 3},
        {true, 0.5f, -0.01f, 0, 1},   {true, 0.5f, 1.01f, 0, 1},    {true, -0.2f, 0.5f, 1, 1},
        {true, 1.2f, 0.5f, 1, 1},     {false, 0.5f, 0.5f, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << " " << c.x << " " << c.y);
        scripted.onScreen = c.on;
        scripted.sx = c.x;
        scripted.sy = c.y;
        EXPECT_EQ(c.edge, z->IsEdgeScreen());
        EXPECT_EQ(c.side, z->GetScreenSide());
    }
    // The distance band is open at both ends.
    const float d = z->GetDistance();
    EXPECT_EQ(1, z->IsInDistance(d + 4.99f));
    EXPECT_EQ(0, z->IsInDistance(d + 5.0f));
    EXPECT_EQ(0, z->IsInDistance(d - 5.0f));
}

// The real projection: straight ahead of the game camera is the screen's middle; a
// screen without width gives no position.
TEST_F(Zn09ATest, ScreenPositionFromTheGameCamera)
{
    CZN09AAI* z = Rider(ZN09A_WAIT, 0, 30.0f);
    ASSERT_NE(nullptr, z);
    Frames(1);
    Zn09ANeighbours_Install(nullptr);
    float x = -1.0f, y = -1.0f;
    ASSERT_TRUE(z->GetScreenPos(&x, &y));
    EXPECT_NEAR(0.5f, x, 0.02f);
    HyScreen* screen = CamMgr_GetScreenPtr(5);
    ASSERT_NE(nullptr, screen);
    float x0, y0, x1, y1;
    screen->GetRect(&x0, &y0, &x1, &y1);
    screen->SetRect(x0, y0, x0, y1);
    EXPECT_FALSE(z->GetScreenPos(&x, &y)) << "no width, no position";
    EXPECT_EQ(1, z->IsEdgeScreen());
    screen->SetRect(x0, y0, x1, y1);
    Zn09ANeighbours_Install(&scripted);
}

// The aim test: each playing gun near the zako's x (within 0.15) marks it aimed with
// the offset from that gun; both near, player 1's offset is kept; off the screen's
// guns and players not playing count for nothing.
TEST_F(Zn09ATest, AimTestKeepsTheLastNearGun)
{
    CZN09AAI* z = Rider();
    ASSERT_NE(nullptr, z);
    struct Case {
        int now;
        float aim0, aim1;
        unsigned on0, on1;
        int aimed;
        float offset;
    };
    const Case cases[] = {
        {2, 0.45f, 0.6f, 1, 1, 1, -0.1f},  {2, 0.45f, 0.9f, 1, 1, 1, 0.05f}, {2, 0.45f, 0.6f, 1, 0, 1, 0.05f},
        {0, 0.45f, 0.6f, 1, 1, 1, 0.05f},  {1, 0.45f, 0.9f, 1, 1, 0, 0.0f},  {2, 0.66f, 0.34f, 1, 1, 0, 0.0f},
        {-1, 0.5f, 0.5f, 1, 1, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.now << " " << c.aim0 << " " << c.aim1);
        scripted.sx = 0.5f;
        scripted.now = c.now;
        scripted.aimX[0] = c.aim0;
        scripted.aimX[1] = c.aim1;
        scripted.aimOn[0] = c.on0;
        scripted.aimOn[1] = c.on1;
        z->m_bAimed = 0;
        z->m_AimOffset = 0.0f;
        z->AimTest();
        EXPECT_EQ(c.aimed, z->m_bAimed);
        EXPECT_NEAR(c.offset, z->m_AimOffset, 1e-6);
    }
    // A hit message of kind 5 marks it aimed with no offset.
    z->m_AimOffset = 0.3f;
    HitMsgParam hit{};
    hit.m_MsgKind = 5;
    hit.m_Owner = -1;
    hit.m_PartCode = -2;
    z->ColliHitMsg(&hit);
    EXPECT_EQ(1, z->m_bAimed);
    EXPECT_EQ(0.0f, z->m_AimOffset);
}

// While a player is held anywhere, a striking ZN09A is cut off into the busy wait with
// no Exit: it stays marked attacking, at rank 6 and weighing 2 in the camera's centre,
// and the busy wait's Init does not run. Kept as it was: the tutorial's replay may rely
// on it.
TEST_F(Zn09ATest, CutOffIntoTheBusyWaitSkipsTheExit)
{
    CZN09AAI* z = Rider(ZN09A_WAIT, 0, 20.0f);
    ASSERT_NE(nullptr, z);
    Frames(1);
    Enter(z, ZN09A_ATTACK, ENEMYMODE_Attack);
    Frames(2);
    ASSERT_EQ(ZN09A_ATTACK, z->m_State);
    const HyMotion* striking = z->m_Main.m_pMotion;
    CZakoHumanZN* holder = Make(0, Front(20.0f, 60.0f), ZN00A_WAIT);
    ASSERT_NE(nullptr, holder);
    holder->m_bCatching = 1;
    Frames(1);
    EXPECT_EQ(ZN09A_WAIT_BUSY, z->m_State);
    EXPECT_EQ(1, z->m_bAttack);
    EXPECT_EQ(ZN_RANK_STRIKE, z->m_RepelPriority);
    EXPECT_EQ(2.0f, z->m_CamWeight);
    EXPECT_EQ(striking, z->m_Main.m_pMotion) << "the busy wait's Init did not run";
    Frames(5);
    EXPECT_EQ(ZN09A_WAIT_BUSY, z->m_State) << "waits while the hold lasts";
    EXPECT_EQ(1, z->m_bAttack);
    holder->m_bCatching = 0;
    Frames(2);
    EXPECT_NE(ZN09A_WAIT_BUSY, z->m_State) << "decides again once it is over";
}

// MotionWithMove: over one full play of the motion the zako travels the move distance
// along its facing (besides the motion's own root travel).
TEST_F(Zn09ATest, MoveDistancePerPlay)
{
    CZN09AAI* z = Rider();
    ASSERT_NE(nullptr, z);
    Frames(1);
    const int yaws[] = {0, 0x2000, 0x4000, 0x9000, 0xE123};
    const float distances[] = {10.0f, 0.0f, 4.0f};
    for (float distance : distances)
        for (int yaw : yaws) {
            SCOPED_TRACE(testing::Message() << "yaw " << yaw << " distance " << distance);
            z->ChangeMoveMotion(CZN09AAI::MOVE_RIGHT);
            z->m_Rot.y = yaw;
            z->m_MoveDistance = distance;
            const float length = z->GetNowFrameLength();
            ASSERT_GT(length, 0.0f);
            KfVectorNNGL start;
            z->GetBasePosQuick(start);
            const int plays = int(std::lround(length / FrameRateMgr_GetDiffByVcntf()));
            for (int i = 0; i < plays; ++i) {
                z->m_bNearEnd = 0;
                z->MotionWithMove_Exec();
            }
            KfVectorNNGL end;
            z->GetBasePosQuick(end);
            const double travelled = double(plays) * FrameRateMgr_GetDiffByVcntf() / double(length) * distance;
            // Within the angle table's step of the exact heading.
            const double tolerance = 1.5e-3 * distance + 1e-4;
            EXPECT_NEAR(travelled * std::sin(zn09::Rad(yaw)), double(end.x - start.x), tolerance);
            EXPECT_NEAR(travelled * std::cos(zn09::Rad(yaw)), double(end.z - start.z), tolerance);
            EXPECT_NEAR(travelled, std::hypot(double(end.x - start.x), double(end.z - start.z)), 1e-3);
            EXPECT_EQ(start.y, end.y);
        }
    // Near the end the move ends its chain.
    z->m_SubState.Start(CZN09AAI::MotionWithMove);
    z->m_bNearEnd = 1;
    z->MotionWithMove_Exec();
    EXPECT_TRUE(z->m_SubState.Ended());
}

// The jump: from where it started toward a point 10 ahead of the camera and 14 below
// it, reached at 0.682353 of the motion, following the camera as it moves.
TEST_F(Zn09ATest, JumpFollowsTheCamera)
{
    // Out of every band, so that its wait starts nothing of its own.
    CZN09AAI* z = Rider(ZN09A_WAIT, 0, 52.0f);
    ASSERT_NE(nullptr, z);
    Frames(1);
    ASSERT_EQ(0, mgr->m_bDirectCatch);
    z->m_SubState.Start(CZN09AAI::TsukamiStart);
    const KfVectorNNGL start = z->m_StartVec;
    struct Step {
        float per;
        float cx, cy, cz;  // camera
        float tx, ty, tz;  // its target
    };
    const Step steps[] = {
        {0.0f, 0, 0, 0, 0, 0, -1},      {0.1f, 0, 0, -1, 0, 0, -30},   {0.3f, 1, 0.5f, -2, 3, 0, -40},
        {0.5f, 2, 1, -4, 2, -3, -30},   {0.68f, 2, 1, -5, 12, 1, -5},  {0.682353f, 3, 1, -6, 3, 1, -56},
        {0.9f, 3, 1, -8, -7, 1, -8},    {1.0f, 4, 2, -9, 4, 2, -10},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "at " << s.per);
        scripted.camera = humankit::At(s.cx, s.cy, s.cz);
        scripted.target = humankit::At(s.tx, s.ty, s.tz);
        z->SetFramePer(s.per);
        z->m_bEnded = 0;
        z->m_bPosPending = 0;
        z->TsukamiStart_Exec();
        ASSERT_EQ(1, z->m_bPosPending);
        const double dx = s.tx - s.cx, dy = s.ty - s.cy, dz = s.tz - s.cz;
        const double n = std::sqrt(dx * dx + dy * dy + dz * dz);
        const double gx = s.cx + 10.0 * dx / n, gy = double(s.cy) - 14.0, gz = s.cz + 10.0 * dz / n;
        const float f = z->GetFramePer();
        const double t = f >= ZN09A_JUMP_FRACTION ? 1.0 : double(f) / double(ZN09A_JUMP_FRACTION);
        EXPECT_NEAR(start.x + (gx - start.x) * t, z->m_PendingPos.x, 1e-3);
        EXPECT_NEAR(start.y + (gy - start.y) * t, z->m_PendingPos.y, 1e-3);
        EXPECT_NEAR(start.z + (gz - start.z) * t, z->m_PendingPos.z, 1e-3);
        EXPECT_NEAR(gy, z->m_GoalVec.y, 1e-4);
    }
    // A refused catch at the jump's end ends the grab where it landed.
    z->m_bEnded = 1;
    z->m_bJumping = 0;
    z->m_bPosPending = 0;
    z->TsukamiStart_Exec();
    EXPECT_TRUE(z->m_SubState.Ended());
    EXPECT_EQ(0, z->m_bPosPending) << "nothing more in that frame";
}

// The slide into the seat: from the mount offset at its start to (0, 8.68, 7.052) by
// the slide's progress; the landing sinks the grab back toward its start height.
TEST_F(Zn09ATest, SeatSlideAndLandingHeight)
{
    CZN09AAI* z = Rider();
    ASSERT_NE(nullptr, z);
    Frames(1);
    z->m_Mount.m_RelPos = humankit::At(3.0f, -1.0f, 20.0f);
    z->CarRideLoop_Init();
    for (float per : {0.0f, 0.25f, 0.5f, 0.77f, 1.0f}) {
        SCOPED_TRACE(per);
        z->SetFramePer(per);
        z->m_bEnded = 0;
        z->CarRideLoop_Exec();
        const double f = z->GetFramePer();
        EXPECT_NEAR(3.0 + (0.0 - 3.0) * f, z->m_Mount.m_RelPos.x, 1e-4);
        EXPECT_NEAR(-1.0 + (8.68 + 1.0) * f, z->m_Mount.m_RelPos.y, 1e-4);
        EXPECT_NEAR(20.0 + (7.052 - 20.0) * f, z->m_Mount.m_RelPos.z, 1e-4);
    }
    z->m_StartVec = humankit::At(0.0f, 2.0f, 0.0f);
    z->m_GoalVec = humankit::At(0.0f, -12.0f, 0.0f);
    z->ChangeMotion2(z->GetTsukamiInfo().bite);
    for (float per : {0.0f, 0.4f, 1.0f}) {
        z->SetFramePer(per);
        z->m_bNearEnd = 0;
        z->TsukamiEnd_Exec();
        EXPECT_NEAR(-12.0 + 14.0 * z->GetFramePer(), z->m_Pos.y, 1e-4);
    }
    z->TsukamiEnd_Exit();
    EXPECT_EQ(2.0f, z->m_Pos.y);
}

// A rider near the free car climbs on: it rides mount 276, slides into the seat and
// lands, shaking the camera and breaking the windscreen once with the landing's sound;
// then it strikes from the car without asking. Getting off removes it.
TEST_F(Zn09ATest, RideOnATestCar)
{
    zn09::TestCar* car = Car(Front(0.0f, 5.0f));
    ASSERT_NE(nullptr, car);
    CZN09AAI* z = Rider(ZN09A_WAIT, ZN09A_CF_CAR_RIDER, 25.0f);
    ASSERT_NE(nullptr, z);
    Frames(1);
    PlaceAt(z, 25.0f);
    z->m_ReqLevel = STATELV_NONE;
    z->SetNextMode();
    ASSERT_EQ(ZN09A_CAR_RIDE, z->m_ReqState);
    HumanLog();
    Frames(1);
    ASSERT_EQ(ZN09A_CAR_RIDE, z->m_State);
    EXPECT_EQ(1, z->m_Mount.m_bRide);
    EXPECT_EQ(ZN09A_PLAYER_CAR, z->m_Mount.m_MountId);
    EXPECT_EQ(1, car->RideGetNum());
    std::vector<std::string> chain;
    int frames = 0;
    while (z->m_State == ZN09A_CAR_RIDE && frames < 2000) {
        const std::string name = z->m_SubState.cur.name;
        if (chain.empty() || chain.back() != name)
            chain.push_back(name);
        Frames(1);
        ++frames;
    }
    EXPECT_EQ((std::vector<std::string>{"CZN09AAI::CarRideStart", "CZN09AAI::CarRideLoop", "CZN09AAI::CarRideEnd"}),
              chain);
    EXPECT_EQ((std::vector<std::string>{"12 0", "15 0"}), car->messages);
    EXPECT_EQ(std::vector<std::string>{"Se " + std::to_string(ZN09A_CAR_LAND_SE)}, HumanLog());
    EXPECT_EQ(ZN09A_ATTACK, z->m_State) << "strikes from the car";
    EXPECT_EQ(1000.0f, z->m_CamWeight);
    EXPECT_NEAR(8.68f, z->m_Mount.m_RelPos.y, 0.5f);

    // Told to get off: it plays the alighting and is gone, off the car.
    EnemyMgr_ChangeStateAll(7, ZN09A_CAR_ALIGHT);
    for (int i = 0; i < 2000 && mgr->NumPresent() > 0; ++i)
        Frames(1);
    EXPECT_EQ(0, mgr->NumPresent());
    EXPECT_EQ(0, car->RideGetNum());
}

// Without the car the climb still plays and sends its messages to nobody; the zako
// stays on foot.
TEST_F(Zn09ATest, RideWithoutTheCarStaysOnFoot)
{
    CZN09AAI* z = Rider(ZN09A_WAIT, ZN09A_CF_CAR_RIDER, 25.0f);
    ASSERT_NE(nullptr, z);
    Frames(1);
    EXPECT_EQ(0, z->CarCanRide());
    Enter(z, ZN09A_CAR_RIDE, ENEMYMODE_Wait);
    EXPECT_EQ(0, z->m_Mount.m_bRide);
    int frames = 0;
    while (z->m_State == ZN09A_CAR_RIDE && frames < 2000) {
        Frames(1);
        ++frames;
    }
    EXPECT_NE(ZN09A_CAR_RIDE, z->m_State);
    EXPECT_EQ(0, z->m_Mount.m_bRide);
}

// A side step hides the model from the effect's frame 2 to 13; another motion shows it
// at once. With the type's effect set its trunk runs the step's branch; without it the
// hiding runs all the same.
TEST_F(Zn09ATest, SideStepHidesTheModel)
{
    for (bool withSet : {false, true}) {
        SCOPED_TRACE(withSet ? "with the effect set" : "without");
        if (withSet)
            LoadEffectSet();
        CZN09AAI* z = Rider(ZN09A_WAIT, ENEMY_CF_HIDDEN, 20.0f);
        ASSERT_NE(nullptr, z);
        Frames(1);
        EXPECT_EQ(0, z->m_bHidden) << "the hidden create flag lasts no frame";
        Enter(z, ZN09A_STEP_LEFT, ENEMYMODE_Wait);
        EXPECT_EQ(withSet, z->m_Effect.m_trunk != nullptr);
        EXPECT_EQ(1000, z->m_EffectBranch);
        std::vector<int> hidden;
        for (int i = 1; i <= 16; ++i) {
            z->m_bHidden = 0;
            z->MainOut();
            if (z->m_bHidden)
                hidden.push_back(i);
        }
        std::vector<int> want;
        for (int i = 2; i <= 13; ++i)
            want.push_back(i);
        EXPECT_EQ(want, hidden);

        // Cut short: shown at once.
        z->ChangeMoveMotion(CZN09AAI::MOVE_RIGHT);
        EXPECT_EQ(2000, z->m_EffectBranch);
        z->MainOut();
        z->MainOut();
        EXPECT_EQ(1, z->m_bHidden);
        z->ChangeMotion2(z->GetTsukamiInfo().hold);
        z->MainOut();
        EXPECT_EQ(0, z->m_bHidden);
        EXPECT_EQ(0, z->m_bEffectArmed);
        FreshManager();
    }
}

// Each state's Init: the movement motion (bank 206) or the shared pose it plays and
// what it sets; the move states start the move and only the side runs add distance.
TEST_F(Zn09ATest, StateInitsPlayTheirMotions)
{
    struct Case {
        int state;
        int bank, motion, loops;
        float moveDistance;
        const char* subState;
    };
    const Case cases[] = {
        {ZN09A_RUN, ZN09A_BANK, 13, 1, 0.0f, "CZN09AAI::MotionWithMove"},
        {ZN09A_RUN_RIGHT, ZN09A_BANK, 16, 1, 10.0f, "CZN09AAI::MotionWithMove"},
        {ZN09A_RUN_LEFT, ZN09A_BANK, 15, 1, 10.0f, "CZN09AAI::MotionWithMove"},
        {ZN09A_STEP_BACK, ZN09A_BANK, 8, 1, 0.0f, "CZN09AAI::MotionWithMove"},
        {ZN09A_STEP_RIGHT, ZN09A_BANK, 16, 1, 0.0f, "CZN09AAI::MotionWithMove"},
        {ZN09A_STEP_LEFT, ZN09A_BANK, 15, 1, 0.0f, "CZN09AAI::MotionWithMove"},
        {ZN09A_WAIT, ZN09A_BANK, 12, 0, -1.0f, "None"},
        {ZN09A_WAIT_BUSY, ZN09A_BANK, 12, 0, -1.0f, "None"},
        {ZN09A_WALK, ZN09A_BANK, 14, 1, -1.0f, "None"},
        {ZN09A_ATTACK, ZN09A_BANK, -1, -1, -1.0f, "CZN09AAI::AttackStart"},
        {ZN09A_TSUKAMI, ZN09A_BANK, 9, 1, -1.0f, "CZN09AAI::TsukamiStart"},
        {ZN09A_ENEMY_CAR_APPEAR, ZNALL_BANK, 235, 0, -1.0f, "None"},
        {ZN09A_ENEMY_CAR_ATTACK, ZNALL_BANK, 90, 0, -1.0f, "CZN09AAI::AttackStart"},
        {ZN09A_CAR_RIDE, ZNALL_BANK, 27, 1, -1.0f, "CZN09AAI::CarRideStart"},
        {ZN09A_CAR_WAIT, ZNALL_BANK, 235, 0, -1.0f, "None"},
        {ZN09A_CAR_ALIGHT, ZNALL_BANK, 196, 0, -1.0f, "None"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state);
        CZN09AAI* z = Rider(ZN09A_WAIT, 0, 52.0f);
        ASSERT_NE(nullptr, z);
        Frames(1);
        Enter(z, c.state, ENEMYMODE_Wait);
        const int motion = c.motion >= 0 ? c.motion : z->m_Pattern.m_Motion.m_nMotion;
        EXPECT_EQ(motion, z->m_nMotionNo);
        EXPECT_EQ(DataMgr_GetMotion(c.bank, motion), z->m_Main.m_pMotion);
        if (c.loops >= 0) {
            EXPECT_EQ(c.loops, z->m_Main.m_nLoopCount);
        }
        if (c.moveDistance >= 0.0f) {
            EXPECT_EQ(c.moveDistance, z->m_MoveDistance);
        }
        EXPECT_STREQ(c.subState, z->m_SubState.cur.name);
        if (c.state == ZN09A_ENEMY_CAR_APPEAR || c.state == ZN09A_ENEMY_CAR_ATTACK) {
            EXPECT_EQ(1, z->m_bEnemyCar);
        }
        if (c.state == ZN09A_CAR_WAIT) {
            EXPECT_EQ(1000.0f, z->m_CamWeight);
            EXPECT_EQ(8.68f, z->m_Mount.m_RelPos.y);
            EXPECT_EQ(7.052f, z->m_Mount.m_RelPos.z);
            EXPECT_GT(z->m_Wait, 60.0f - 1e-3f);
            EXPECT_LE(z->m_Wait, 120.0f);
        }
        if (c.state == ZN09A_WAIT || c.state == ZN09A_WALK) {
            EXPECT_GT(z->m_Wait, 30.0f);
            EXPECT_LE(z->m_Wait, 60.0f);
        }
        FreshManager();
    }
}

// Back into the screen: toward a point 50 ahead of the camera, straight on (forward or
// back) within 5 to the side, else a side step to the side it lies on.
TEST_F(Zn09ATest, InScreenStepTowardTheAimPoint)
{
    struct Case {
        float x, z;
        int motion;
    };
    // Facing +z (yaw 0), toward the camera at the origin looking down -z.
    const Case cases[] = {
        {0.0f, -20.0f, 8}, {4.0f, -20.0f, 8}, {0.0f, -80.0f, 13}, {20.0f, -50.0f, 16}, {-20.0f, -50.0f, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.z);
        auto* z = dynamic_cast<CZN09AAI*>(Make(13, humankit::At(c.x, 0.0f, c.z), ZN09A_WAIT));
        ASSERT_NE(nullptr, z);
        z->m_Rot.y = 0;
        scripted.camera = humankit::At(0, 0, 0);
        scripted.target = humankit::At(0, 0, -10);
        Enter(z, ZN09A_STEP_INSCREEN, ENEMYMODE_Wait);
        EXPECT_EQ(c.motion, z->m_nMotionNo);
        EXPECT_EQ(DataMgr_GetMotion(ZN09A_BANK, c.motion), z->m_Main.m_pMotion);
        FreshManager();
    }
}

// ZS05A, the warping laser crawler: the mode map and the variants' fields; the warp
// cycle's fades frame by frame against a model, with the forced attack request every
// third warp; the warp search over seeded streams against a double-precision model, in
// the open and in a room where every try touches the background; the discs' time and
// hit points; throw speeds over the counter, the throws' motions and release frames, a
// throw cut short by a pending request; the kick; both entrances; shots while half
// gone; a disc shot away in the hand and an entrance effect that ends early; the discs
// fading after death.
#include "tests/game/zako/zs/CrawlerKit.h"

#include <cmath>

#include "game/enemy/ZakoMissiles.h"
#include "game/zako/zs/ZS05A.h"
#include "game/zako/zs/ZS05ATables.h"
#include "kf_varn/KfMath.h"
#include "tests/game/enemy/ZakoHumanKit.h"

namespace zs05 {

using crawler::Call;

class Recorded05 : public CZS05AAI {
public:
    using CZS05AAI::CZS05AAI;
    int ChangeMotion(int motion, unsigned link, float start, float speed, int bank, unsigned noRemap) override
    {
        calls.push_back({motion, link, start, speed});
        return CZS05AAI::ChangeMotion(motion, link, start, speed, bank, noRemap);
    }
    std::vector<Call> calls;
};

CZakoBase* MakeRecorded05(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot)
{
    return new Recorded05(parent, param, slot);
}

// An effect that stands in for the entrance's: a task the test can end.
class StandInEffect : public MlTask {
public:
    using MlTask::MlTask;
};

class Neighbours05 : public crawler::Neighbours {
public:
    MlTask* CoordinateEffect(CEnemyBase* enemy, int set, int entry, KfMatrixNNGL*, int flags) override
    {
        coordinate.push_back(emgrkit::Fmt("%g %g", set, entry) + emgrkit::Fmt(" %g", flags));
        last = new StandInEffect(enemy);
        return last;
    }
    std::vector<std::string> coordinate;
    MlTask* last = nullptr;
};

// The game's LCG, apart from the game's code.
struct Lcg {
    uint64_t s;
    uint32_t Next()
    {
        s = s * 0x5851F42D4C957F2DULL + 1u;
        return uint32_t(s >> 32) & 0x7FFFFFFFu;
    }
};

class Zs05ATest : public CrawlerTest {
protected:
    void SetUp() override
    {
        CrawlerTest::SetUp();
        CrawlerNeighbours_Install(&n05);
        saved29 = EnemyMgr_SetZakoFactory(29, &MakeRecorded05);
        for (const CkProjectileBankDesc& d : CkProjectileBanks())
            if (d.bank == ZS05A_BANK) {
                ASSERT_EQ(1, frame.LoadBank(humankit::FigureBankOf(CkProjectileFigure(d))));
            }
        savedKf = KfRandomSeed(0x9abc);
        savedKfI = KfRandomSeedI(0xdef0);
        Frames(1);
    }
    void TearDown() override
    {
        EnemyMgr_SetZakoFactory(29, saved29);
        KfRandomSeed(savedKf);
        KfRandomSeedI(savedKfI);
        CrawlerTest::TearDown();
    }
    Recorded05* Make(const KfVectorNNGL& at, int state = ZS05A_WAIT, float holdOff = 0.0f, uint32_t flags = 0)
    {
        SEnemyCreateParam r = emgrkit::Record(29, flags);
        r.m_InitState = state;
        r.m_AppearDelay = holdOff;
        r.m_Pos[0] = at.x;
        r.m_Pos[1] = at.y;
        r.m_Pos[2] = at.z;
        int slot = 0;
        while (slot < ENEMYMGR_ZAKO_MAX && mgr->m_pZako[slot])
            ++slot;
        if (!mgr->CreateZako(&r))
            return nullptr;
        return dynamic_cast<Recorded05*>(mgr->m_pZako[slot]);
    }
    // A waiting crawler on the floor that never walks nor decides, with its discs.
    Recorded05* Standing(float z = 36.0f)
    {
        Recorded05* c = Make(At(0, crawler::kFloorY, z), ZS05A_WAIT, 100000.0f);
        if (c)
            Frames(32);
        return c;
    }
    int SeCount(int id)
    {
        int n = 0;
        for (const std::string& s : n05.log)
            n += s == emgrkit::Fmt("Se %g", id);
        return n;
    }
    Neighbours05 n05;
    EnemyZakoFactory saved29 = nullptr;
    uint64_t savedKf = 0, savedKfI = 0;
};

TEST_F(Zs05ATest, ModesAndVariants)
{
    Recorded05* z = Make(At(0, crawler::kFloorY, 36), ZS05A_WAIT, 1000.0f);
    ASSERT_NE(nullptr, z);
    const int map[][3] = {
        {ENEMYMODE_Wait, ZS05A_WAIT, STATELV_NORMAL},   {ENEMYMODE_Attack, ZS05A_ATTACK, STATELV_NORMAL},
        {ENEMYMODE_Dead, ZS05A_DEAD, STATELV_DEAD},     {ENEMYMODE_Dead_bomb, ZS05A_DEAD, STATELV_DEAD},
        {ENEMYMODE_Dead_wall, ZS05A_DEAD, STATELV_DEAD}, {ENEMYMODE_End, ZS05A_END, STATELV_DEAD},
    };
    for (const auto& m : map) {
        SCOPED_TRACE(m[0]);
        z->m_Mode = z->m_PrevMode = ENEMYMODE_Walk;
        z->m_ReqLevel = STATELV_NONE;
        EXPECT_EQ(1, z->SetMode(m[0]));
        EXPECT_EQ(m[1], z->m_ReqState);
        EXPECT_EQ(m[2], z->m_ReqLevel);
    }
    z->m_Mode = ENEMYMODE_Wait;
    z->m_ReqLevel = STATELV_NONE;
    EXPECT_EQ(0, z->SetMode(ENEMYMODE_Damage)) << "a shot never makes it flinch";
    EXPECT_EQ(STATELV_NONE, z->m_ReqLevel);
    EXPECT_FLOAT_EQ(ZS05A_BODY_RADIUS, z->m_Capsule.radius);
    z->m_ThrowCount = 9;
    EXPECT_EQ(1, z->OnEnemyMessage(0, -1, -1));
    EXPECT_EQ(0, z->m_ThrowCount);
    Delete(z);
    const struct {
        uint32_t flags;
        int kicking;
        float keep;
    } cases[] = {{0, 0, 55.0f}, {ZS05A_CF_KICK, 1, 55.0f}, {ZS05A_CF_FAR, 0, 80.0f}, {ZS05A_CF_KICK | ZS05A_CF_FAR, 1, 80.0f}};
    for (const auto& c : cases) {
        Recorded05* v = Make(At(0, crawler::kFloorY, 36), ZS05A_WAIT, 1000.0f, c.flags);
        ASSERT_NE(nullptr, v);
        EXPECT_EQ(c.kicking, v->m_bKicking) << c.flags;
        EXPECT_FLOAT_EQ(c.keep, v->m_KeepDistance) << c.flags;
        Delete(v);
    }
}

// Shown for 45 frames, out at 0.08 a frame, moved, in at 0.06 a frame, 60 frames shown
// again; the body's fade and both discs' follow. The third and sixth warps make the
// next attack request a forced one, the others an ordinary one.
TEST_F(Zs05ATest, TheWarpCycleFadesAndForcesEveryThirdRequest)
{
    Recorded05* z = Make(At(0, crawler::kFloorY, 36), ZS05A_WAIT, 100000.0f);
    ASSERT_NE(nullptr, z);
    int phase = 0, count = 0;
    double t = 45.0, alpha = 0.0;
    std::vector<int> forcedAfter;
    int frames = 0;
    while (forcedAfter.size() < 7 && frames < 2000) {
        const int was = phase;
        if (phase == 0) {
            t -= 1.0;
            if (t < 0.0) {
                ++count;
                t = 1.0;
                phase = 1;
            }
            alpha = 0.0;
        } else if (phase == 1) {
            t -= 0.08;
            if (t >= 0.0)
                alpha = t - 1.0;
            else {
                phase = 2;
                t = 1.0;
            }
        } else {
            t -= 0.06;
            if (t >= 0.0)
                alpha = -t;
            else {
                t = 60.0;
                phase = 0;
            }
        }
        Frames(1);
        ++frames;
        ASSERT_EQ(phase, z->m_WarpPhase) << frames;
        ASSERT_NEAR(alpha, z->m_DrawFade, 1e-4) << frames;
        EXPECT_NEAR(-alpha, z->m_ColorAdd[0], 1e-4) << frames;
        for (int hand = 0; hand < 2; ++hand)
            if (CMissileLaser* l = z->HeldLaser(hand)) {
                EXPECT_NEAR(alpha, l->m_Fade, 1e-4) << frames;
            }
        if (was == 2 && phase == 0)
            forcedAfter.push_back(z->m_bForced);
    }
    EXPECT_EQ(7, z->m_WarpCount);
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0, 1, 0}), forcedAfter);
    Delete(z);
}

// The search: a warp point by the integer stream, a flat direction of two Kf draws
// scaled by -10 to 10 from the float stream, good at 13.4 from the fixed point and 3
// from the old place. In the open room the first try that keeps its distances is
// taken; under a low ceiling every sweep touches and the 101st try is kept.
TEST_F(Zs05ATest, TheWarpSearchOverSeededStreams)
{
    Recorded05* z = Standing();
    ASSERT_NE(nullptr, z);
    ASSERT_EQ(0, z->m_StickRot.x);
    ASSERT_EQ(0, z->m_StickRot.z);
    ASSERT_GT(z->m_ColSphere.radius, 3.0f);
    // Points near the forbidden place too, so that both distance tests refuse tries.
    // Only a floor under the body, so that no sweep of the open search touches anything.
    CBgColliMgr::DestroyBgCollisionAll();
    CkBgcItem floor;
    floor.groups = {{crawler::Quad({{-40, crawler::kFloorY, 300}, {20, crawler::kFloorY, 300},
                                    {-40, crawler::kFloorY, 0}, {20, crawler::kFloorY, 0}})}};
    CkBgcFitBounds(floor);
    ASSERT_EQ(1, frame.LoadBank(112, {CkItem("HBCL", CkBgCollisionBytes(floor))}));
    const KfVectorNNGL origin = At(0, 0, 0);
    CBgColliMgr::CreateBgCollision(112, 0, &origin);
    const float points[4][3] = {{0, -20, 36}, {340.3f, -4, -47}, {6, -20, 30}, {0, -20, 0}};
    for (int i = 0; i < 4; ++i)
        z->m_WarpPoint[i] = At(points[i][0], points[i][1], points[i][2]);
    const KfVectorNNGL root = Root(z);

    // The model: the candidates in order with whether each keeps its distances.
    struct Try {
        double x, y, z;
        bool far;
    };
    auto model = [&](uint64_t sf, uint64_t si, uint64_t sk, int tries) {
        Lcg f{sf}, in{si}, kf{sk};
        std::vector<Try> out;
        for (int k = 0; k < tries; ++k) {
            const int w = int(in.Next() % 3u);
            const double dx = double(float(double(float(kf.Next())) * 10.0 * 0x1p-31));
            const double dz = double(float(double(float(kf.Next())) * 10.0 * 0x1p-31));
            const double u = double(float(f.Next()) * 0x1p-31f);
            const double l = std::sqrt(dx * dx + dz * dz), s = (100.0 - u * 200.0) * 0.1;
            const double x = points[w][0] + (l > 0 ? dx / l * s : 0), y = points[w][1], zz = points[w][2] + (l > 0 ? dz / l * s : 0);
            const bool far = crawler::Len(x - 340.3, y + 4.0, zz + 47.0) >= 13.4 &&
                             crawler::Len(x - root.x, y - root.y, zz - root.z) >= 3.0;
            out.push_back({x, y, zz, far});
        }
        return out;
    };
    int refusedSomewhere = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        const uint64_t sf = seed * 7919, si = seed * 104729, sk = seed * 1299709;
        ZellRandomSeed(sf);
        ZellRandomSeedI(si);
        KfRandomSeed(sk);
        const std::vector<Try> tries = model(sf, si, sk, ZS05A_WARP_TRIES);
        size_t first = 0;
        while (first < tries.size() && !tries[first].far)
            ++first;
        ASSERT_LT(first, tries.size());
        refusedSomewhere += first > 0;
        KfVectorNNGL p = root;
        EXPECT_EQ(0, z->Warp(p));
        EXPECT_NEAR(tries[first].x, p.x, 1e-3);
        EXPECT_NEAR(tries[first].y, p.y, 1e-3);
        EXPECT_NEAR(tries[first].z, p.z, 1e-3);
        // Each try draws once from the integer and float streams and twice from Kf's.
        Lcg f{sf};
        for (size_t k = 0; k <= first; ++k)
            f.Next();
        EXPECT_EQ(f.s, ZellRandomSeed(0));
    }
    EXPECT_GT(refusedSomewhere, 0) << "no seed met a refused try";

    // A ceiling 2 above the body centre: every sweep of the body's sphere touches it,
    // and the search keeps its 101st try.
    CkBgcItem ceiling;
    ceiling.groups = {{crawler::Quad({{-400, -14, -300}, {400, -14, -300}, {-400, -14, 300}, {400, -14, 300}})}};
    CkBgcFitBounds(ceiling);
    ASSERT_EQ(1, frame.LoadBank(113, {CkItem("HBCL", CkBgCollisionBytes(ceiling))}));
    CBgColliMgr::CreateBgCollision(113, 0, &origin);
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        const uint64_t sf = seed * 31, si = seed * 37, sk = seed * 41;
        ZellRandomSeed(sf);
        ZellRandomSeedI(si);
        KfRandomSeed(sk);
        const std::vector<Try> tries = model(sf, si, sk, ZS05A_WARP_TRIES);
        KfVectorNNGL p = root;
        EXPECT_EQ(1, z->Warp(p));
        EXPECT_NEAR(tries.back().x, p.x, 1e-3);
        EXPECT_NEAR(tries.back().z, p.z, 1e-3);
        Lcg f{sf}, in{si};
        for (int k = 0; k < ZS05A_WARP_TRIES; ++k) {
            f.Next();
            in.Next();
        }
        EXPECT_EQ(f.s, ZellRandomSeed(0));
        EXPECT_EQ(in.s, ZellRandomSeedI(0));
    }
    Delete(z);
}

// New discs come 30 frames into a wait, siblings of the crawler, with hit points that
// grow with the throw counter once it passes 35.
TEST_F(Zs05ATest, DiscsComeThirtyFramesIntoTheWaitWithTheirHitPoints)
{
    const int cases[][2] = {{0, 1}, {35, 1}, {36, 2}, {40, 4}, {100, 34}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        Recorded05* z = Make(At(0, crawler::kFloorY, 36), ZS05A_WAIT, 100000.0f);
        ASSERT_NE(nullptr, z);
        z->m_ThrowCount = c[0];
        EXPECT_EQ(c[1], z->NewLaserHitPoints());
        Frames(28);
        EXPECT_EQ(nullptr, z->m_Laser[0].Get());
        EXPECT_EQ(nullptr, z->m_Laser[1].Get());
        Frames(4);
        for (int hand = 0; hand < 2; ++hand) {
            CMissileLaser* l = z->HeldLaser(hand);
            ASSERT_NE(nullptr, l) << hand;
            EXPECT_FLOAT_EQ(float(c[1]), l->m_HitPoint);
            EXPECT_EQ(z->GetParent(), l->GetParent());
        }
        Delete(z);
        Frames(1);
    }
}

// Speed 1.4 + (counter - 6) x 0.25, between 1.4 and 12; a real throw flies at it
// toward the chosen player's place at 0.4 of the players' spread, hand A's disc
// spinning one way and hand B's the other.
TEST_F(Zs05ATest, ThrowSpeedsOverTheCounter)
{
    const float speeds[][2] = {{0, 1.4f}, {6, 1.4f}, {7, 1.65f}, {20, 4.9f}, {48, 11.9f}, {49, 12.0f}, {90, 12.0f}};
    for (const auto& s : speeds)
        EXPECT_NEAR(s[1], CZS05AAI::ThrowSpeed(int(s[0])), 1e-5) << s[0];
    mgr->m_bAttackLock = 1;
    for (int counter : {0, 20, 60}) {
        SCOPED_TRACE(counter);
        Recorded05* z = Standing();
        ASSERT_NE(nullptr, z);
        z->m_ThrowCount = counter;
        Enter(z, ZS05A_ATTACK_THROW_LR, ENEMYMODE_Attack);
        EXPECT_EQ(counter + 1, z->m_ThrowCount);
        CMissileLaser* held[2] = {z->HeldLaser(0), z->HeldLaser(1)};
        ASSERT_NE(nullptr, held[0]);
        ASSERT_NE(nullptr, held[1]);
        bool seen[2] = {false, false};
        for (int k = 0; k < 200 && !(seen[0] && seen[1]); ++k) {
            // A disc that hits a player resets every crawler's counter: the speed is
            // the counter's at the release.
            const int now = z->m_ThrowCount;
            Frames(1);
            for (int hand = 0; hand < 2; ++hand) {
                if (seen[hand] || z->HeldLaser(hand))
                    continue;
                // Looked at in the frame it was let go.
                seen[hand] = true;
                CMissileLaser* l = held[hand];
                EXPECT_EQ(MISSILE_FLYING, l->m_State) << hand;
                const double v = crawler::Len(l->m_Velocity.x, l->m_Velocity.y, l->m_Velocity.z);
                EXPECT_NEAR(CZS05AAI::ThrowSpeed(now), v, 1e-4) << hand;
                EXPECT_FLOAT_EQ(hand == 0 ? -40.0f : 40.0f, l->m_SpinRate) << hand;
                EXPECT_LT(l->m_Velocity.z, 0.0f) << "toward the players";
            }
        }
        EXPECT_TRUE(seen[0] && seen[1]);
        Delete(z);
    }
}

// Each throw plays its own motion once from its start, linked: the left throw 9, the
// right 8, both 10, the one-disc attack 11; and lets go at its frames: the left throw
// disc A at 60, the right disc B at 60, both B at 58 and A at 121; the one-disc attack
// past 61. Entered from the wait, as the decision enters them.
TEST_F(Zs05ATest, TheThrowsPlayTheirMotionsAndLetGoAtTheirFrames)
{
    mgr->m_bAttackLock = 1;
    const struct {
        int state;
        int motion;
        float a, b;  // release frames; -1 kept
    } cases[] = {
        {ZS05A_ATTACK_THROW_L, 9, 60.0f, -1.0f},
        {ZS05A_ATTACK_THROW_R, 8, -1.0f, 60.0f},
        {ZS05A_ATTACK_THROW_LR, 10, 121.0f, 58.0f},
        {ZS05A_ATTACK, 11, 61.0f, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Recorded05* z = Standing();
        ASSERT_NE(nullptr, z);
        ASSERT_EQ(ZS05A_WAIT, z->m_State);
        z->calls.clear();
        Enter(z, c.state, ENEMYMODE_Attack);
        ASSERT_EQ(1u, z->calls.size());
        EXPECT_EQ(c.motion, z->calls[0].motion);
        EXPECT_EQ(1u, z->calls[0].link);
        EXPECT_EQ(0.0f, z->calls[0].start);
        EXPECT_EQ(c.motion, z->m_nMotionNo);
        EXPECT_EQ(1, z->m_Main.m_nLoopCount) << "played once";
        float at[2] = {-1.0f, -1.0f};
        for (int k = 0; k < 260 && z->m_State == c.state; ++k) {
            const float before = z->GetFrameNo();
            const bool held[2] = {z->HeldLaser(0) != nullptr, z->HeldLaser(1) != nullptr};
            Frames(1);
            for (int hand = 0; hand < 2; ++hand)
                if (held[hand] && !z->m_Laser[hand].Get() && at[hand] < 0.0f)
                    at[hand] = before;
        }
        for (int hand = 0; hand < 2; ++hand) {
            const float want = hand == 0 ? c.a : c.b;
            if (want < 0.0f) {
                EXPECT_LT(at[hand], 0.0f) << hand;
                EXPECT_NE(nullptr, z->HeldLaser(hand)) << hand;
            } else {
                // Let go in the frame whose motion frame first reaches the mark (the
                // motion advances before the state's step).
                EXPECT_GE(at[hand] + 1.0f, want) << hand;
                EXPECT_LE(at[hand], want) << hand;
            }
        }
        EXPECT_EQ(ZS05A_WAIT, z->m_State) << "back to the wait";
        Delete(z);
    }
}

// A throw whose step runs with a request pending (a killing shot's death, or another
// state) lets go as the throw it is says, in that step, and draws once from the integer
// stream per disc let go, nothing more: the left throw keeps both discs at 58 and lets
// A go at 60, the right throw keeps both at 58.
TEST_F(Zs05ATest, AThrowCutShortLetsGoAsItsRunningStateSays)
{
    mgr->m_bAttackLock = 1;
    const struct {
        int state;
        float mark;  // the motion frame the cut-short step reaches
        int pending, level;
        bool keepA, keepB;
    } cases[] = {
        {ZS05A_ATTACK_THROW_L, 58.0f, ZS05A_DEAD, STATELV_DEAD, true, true},
        {ZS05A_ATTACK_THROW_L, 58.0f, ZS05A_DAMAGE, STATELV_NORMAL, true, true},
        {ZS05A_ATTACK_THROW_L, 60.0f, ZS05A_DEAD, STATELV_DEAD, false, true},
        {ZS05A_ATTACK_THROW_R, 58.0f, ZS05A_DEAD, STATELV_DEAD, true, true},
        {ZS05A_ATTACK_THROW_R, 58.0f, ZS05A_DAMAGE, STATELV_NORMAL, true, true},
        {ZS05A_ATTACK_THROW_R, 60.0f, ZS05A_DAMAGE, STATELV_NORMAL, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " at " << c.mark << " with " << c.pending << " pending");
        Recorded05* z = Standing();
        ASSERT_NE(nullptr, z);
        Enter(z, c.state, ENEMYMODE_Attack);
        // Up to the step before: the motion advances by one before each step.
        for (int k = 0; k < 200 && z->GetFrameNo() + 1.0f < c.mark; ++k)
            Frames(1);
        ASSERT_EQ(c.state, z->m_State);
        ASSERT_NE(nullptr, z->HeldLaser(0));
        ASSERT_NE(nullptr, z->HeldLaser(1));
        ASSERT_EQ(1, z->SetState(c.pending, c.level));
        const uint64_t before = _zell_random_seed_int;
        Frames(1);
        ASSERT_EQ(c.pending, z->m_State) << "the request was taken in that step";
        EXPECT_EQ(c.keepA, z->m_Laser[0].Get() != nullptr);
        EXPECT_EQ(c.keepB, z->m_Laser[1].Get() != nullptr);
        Lcg drawn{before};
        for (int hand = int(c.keepA) + int(c.keepB); hand < 2; ++hand)
            drawn.Next();
        EXPECT_EQ(drawn.s, _zell_random_seed_int) << "one draw per disc let go";
        Delete(z);
    }
}

// The kick: out, in 25 in front of the chosen player at the root's height, the kick
// hurting the nearer player once at 61, then out and back somewhere by the search,
// the cooldown set.
TEST_F(Zs05ATest, TheWarpKick)
{
    mgr->m_bAttackLock = 1;
    Recorded05* z = Standing();
    ASSERT_NE(nullptr, z);
    const KfVectorNNGL root = Root(z);
    mgr->m_AttackerDist = 1000.0f;
    // The kick lands in front of the players along the game camera's view (-z).
    n05.look = At(0, 0, -100);
    Enter(z, ZS05A_ATTACK_WARP_APPEAR, ENEMYMODE_Attack);
    ASSERT_EQ(ZS05A_PHASE_OUT, z->m_WarpPhase);
    const KfVectorNNGL player = z->m_KickPos.x < 0.0f ? n05.p0 : n05.p1;
    const double lx = n05.look.x - player.x, lz = n05.look.z - player.z, ly = n05.look.y - player.y;
    const double l = crawler::Len(lx, ly, lz);
    EXPECT_NEAR(player.x + lx / l * 25.0, z->m_KickPos.x, 1e-3);
    EXPECT_NEAR(player.z + lz / l * 25.0, z->m_KickPos.z, 1e-3);
    EXPECT_FLOAT_EQ(root.y, z->m_KickPos.y);
    EXPECT_EQ(1, z->m_bAttack);
    PlayerDamage();
    int frames = 0;
    while (z->m_State == ZS05A_ATTACK_WARP_APPEAR && frames < 100) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(13 + 17, frames) << "13 frames out, 17 in";
    ASSERT_EQ(ZS05A_ATTACK_WARP_KICK, z->m_State);
    EXPECT_NEAR(z->m_KickPos.z, Root(z).z, 0.5);
    EXPECT_FLOAT_EQ(6.0f, z->m_CamWeight);
    Frames(59);
    EXPECT_TRUE(PlayerDamage().empty());
    for (int k = 0; k < 4; ++k)
        Frames(1);
    const std::vector<std::string> hurt = PlayerDamage();
    ASSERT_EQ(1u, hurt.size());
    EXPECT_EQ(" 8", hurt[0].substr(hurt[0].size() - 2));
    for (int k = 0; k < 200 && z->m_State == ZS05A_ATTACK_WARP_KICK; ++k)
        Frames(1);
    ASSERT_EQ(ZS05A_ATTACK_WARP_BACK, z->m_State);
    EXPECT_FLOAT_EQ(1.0f, z->m_CamWeight);
    EXPECT_EQ(0, z->m_bAttack);
    for (int k = 0; k < 100 && z->m_State == ZS05A_ATTACK_WARP_BACK; ++k)
        Frames(1);
    EXPECT_EQ(ZS05A_WAIT, z->m_State);
    EXPECT_EQ(ZS05A_PHASE_SHOWN, z->m_WarpPhase);
    EXPECT_TRUE(PlayerDamage().empty());
    Delete(z);
}

// The warp entrance: unseen until the extra wait, then the effect of set 29 (entry 1)
// bound to the body and a fade in over 60 frames from -2; at the wait plus 60 the
// effect goes, the wait begins with two new discs of 1 hit point, shown.
TEST_F(Zs05ATest, TheWarpEntrance)
{
    mgr->m_bAttackLock = 1;
    const float wait = 20.0f;
    Recorded05* z = Make(At(0, crawler::kFloorY, 36), ZS05A_WARP, wait);
    ASSERT_NE(nullptr, z);
    EXPECT_FLOAT_EQ(-1.0f, z->m_DrawFade);
    EXPECT_FLOAT_EQ(1.0f, z->m_ColorAdd[0]);
    EXPECT_EQ(8, z->m_RepelPriority);
    EXPECT_EQ(1, z->m_bNoDeadByShot);
    Frames(int(wait) - 1);
    EXPECT_TRUE(n05.coordinate.empty());
    EXPECT_FLOAT_EQ(-1.0f, z->m_DrawFade);
    Frames(2);
    ASSERT_EQ((std::vector<std::string>{"29 1 0"}), n05.coordinate);
    MlTask* effect = n05.last;
    const uint32_t effectNumber = effect->GetNumber();
    for (int k = 0; k < 40; ++k) {
        const double t = z->m_StateTimer;
        Frames(1);
        if (z->m_State != ZS05A_WARP)
            break;
        EXPECT_NEAR((t + 1.0 - 60.0 - wait) / 60.0 * 2.0, z->m_DrawFade, 0.05) << k;
    }
    for (int k = 0; k < 60 && z->m_State == ZS05A_WARP; ++k)
        Frames(1);
    ASSERT_EQ(ZS05A_WAIT, z->m_State);
    EXPECT_NEAR(wait + 60.0f, z->m_LifeTimer, 2.0f);
    EXPECT_EQ(nullptr, z->Search(effectNumber, nullptr)) << "the entrance's effect is gone";
    EXPECT_FLOAT_EQ(0.0f, z->m_DrawFade);
    for (int hand = 0; hand < 2; ++hand) {
        CMissileLaser* l = z->HeldLaser(hand);
        ASSERT_NE(nullptr, l);
        EXPECT_FLOAT_EQ(1.0f, l->m_HitPoint);
        EXPECT_FLOAT_EQ(0.0f, l->m_Fade);
    }
    EXPECT_EQ(1, z->m_RepelPriority);
    EXPECT_EQ(0, z->m_bNoDeadByShot);
    Delete(z);

    // The jumping entrance: discs at once, the wait at its motion's end.
    Recorded05* j = Make(At(0, crawler::kFloorY, 36), ZS05A_APPEAR_JUMP, 1000.0f);
    ASSERT_NE(nullptr, j);
    EXPECT_EQ(1, j->m_Main.m_nLoopCount);
    EXPECT_NE(nullptr, j->HeldLaser(0));
    EXPECT_NE(nullptr, j->HeldLaser(1));
    for (int k = 0; k < 300 && j->m_State == ZS05A_APPEAR_JUMP; ++k)
        Frames(1);
    EXPECT_EQ(ZS05A_WAIT, j->m_State);
    Delete(j);
}

// Half gone, a shot passes through: nothing of the hit is taken.
TEST_F(Zs05ATest, ShotsPassThroughWhileWarping)
{
    mgr->m_bAttackLock = 1;
    Recorded05* z = Standing();
    ASSERT_NE(nullptr, z);
    for (int phase : {ZS05A_PHASE_OUT, ZS05A_PHASE_IN, ZS05A_PHASE_SHOWN}) {
        SCOPED_TRACE(phase);
        z->m_WarpPhase = phase;
        z->m_LastHitPart = -1;
        const float hp = z->m_HP;
        HitMsgParam shot = humankit::Shot(3, KfDirection(0, 0, 1));
        z->ColliHitMsg(&shot);
        EXPECT_EQ(phase == ZS05A_PHASE_SHOWN ? 3 : -1, z->m_LastHitPart);
        if (phase != ZS05A_PHASE_SHOWN) {
            EXPECT_FLOAT_EQ(hp, z->m_HP);
        }
    }
    Delete(z);
}

// A disc shot to pieces in the hand removes itself; the crawler never reaches it
// again and holds a new one in its next wait. An entrance effect whose trunk ended
// early is not killed again. Both are use-after-free checks under the sanitizer.
TEST_F(Zs05ATest, ADiscShotAwayAndAnEffectEndingEarly)
{
    mgr->m_bAttackLock = 1;
    Recorded05* z = Standing();
    ASSERT_NE(nullptr, z);
    CMissileLaser* a = z->HeldLaser(0);
    ASSERT_NE(nullptr, a);
    const uint32_t number = a->GetNumber();
    a->m_HitPoint = 0.0f;
    a->Break();
    EXPECT_EQ(nullptr, z->HeldLaser(0)) << "a broken disc is not in the hand";
    a->Kill();
    Frames(1);
    EXPECT_EQ(nullptr, z->Search(number, nullptr)) << "removed";
    // The wait, long past its 30 frames, hands a new one at once; the removed disc's
    // hold was emptied, so it is never reached again.
    Frames(1);
    CMissileLaser* b = z->HeldLaser(0);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(number, b->GetNumber());
    EXPECT_NE(nullptr, z->HeldLaser(1));
    Delete(z);

    Recorded05* w = Make(At(0, crawler::kFloorY, 36), ZS05A_WARP, 2.0f);
    ASSERT_NE(nullptr, w);
    Frames(4);
    ASSERT_NE(nullptr, n05.last);
    ASSERT_NE(0u, w->m_AppearEffect);
    n05.last->Kill();
    Frames(1);
    EXPECT_EQ(nullptr, w->Search(w->m_AppearEffect, nullptr));
    for (int k = 0; k < 100 && w->m_State == ZS05A_WARP; ++k)
        Frames(1);
    EXPECT_EQ(ZS05A_WAIT, w->m_State);
    EXPECT_EQ(0u, w->m_AppearEffect);
    Delete(w);
}

// Killed, it leaves its discs in its hands to fade over 40 frames, then removes them.
TEST_F(Zs05ATest, TheDiscsFadeAfterDeath)
{
    mgr->m_bAttackLock = 1;
    Recorded05* z = Standing();
    ASSERT_NE(nullptr, z);
    CMissileLaser* a = z->HeldLaser(0);
    ASSERT_NE(nullptr, a);
    const uint32_t number = a->GetNumber();
    z->m_HP = 0.0f;
    Enter(z, ZS05A_DEAD, ENEMYMODE_Dead);
    ASSERT_FALSE(z->calls.empty());
    const int motion = z->calls.back().motion;
    EXPECT_TRUE(motion == ZSALL_MOT_DEAD[0] || motion == ZSALL_MOT_DEAD[1]) << motion;
    Frames(20);
    EXPECT_NEAR(-0.5f, a->m_Fade, 0.03f);
    Frames(19);
    EXPECT_NE(nullptr, z->Search(number, nullptr));
    Frames(3);
    EXPECT_EQ(nullptr, z->m_Laser[0].Get());
    EXPECT_EQ(nullptr, z->m_Laser[1].Get());
    EXPECT_EQ(nullptr, z->Search(number, nullptr));
    for (int k = 0; k < 200 && z->m_State == ZS05A_DEAD; ++k)
        Frames(1);
    EXPECT_EQ(ZS05A_END, z->m_State);
    Delete(z);
}

// The decision, forced past the manager's tests: in the kicking variant a Kf draw of
// 70 or more of 100 kicks; else with both discs a float draw of 0.65 or more throws
// both; else the left disc if held, the right one otherwise.
TEST_F(Zs05ATest, TheAttackChoice)
{
    const struct {
        uint32_t flags;
        bool a, b;
    } cases[] = {
        {0, true, true}, {0, true, false}, {0, false, true}, {ZS05A_CF_KICK, true, true}, {ZS05A_CF_KICK, false, true},
    };
    for (const auto& c : cases) {
        for (uint64_t seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE(testing::Message() << c.flags << " " << c.a << c.b << " seed " << seed);
            Recorded05* z = Make(At(0, crawler::kFloorY, 36), ZS05A_WAIT, 100000.0f, c.flags);
            ASSERT_NE(nullptr, z);
            Frames(32);
            if (!c.a)
                z->m_Laser[0].Kill();
            if (!c.b)
                z->m_Laser[1].Kill();
            // Short of its 30 frames the wait hands out no new disc.
            z->m_StateTimer = 0.0f;
            z->m_HoldOff = 0.0f;
            z->m_WarpTimer = 1000.0f;
            z->m_bForced = 1;
            Lcg kf{seed * 11}, f{seed * 13};
            KfRandomSeedI(kf.s);
            ZellRandomSeed(f.s);
            int want;
            if (c.flags && kf.Next() % 100u >= 70u)
                want = ZS05A_ATTACK_WARP_APPEAR;
            else if (c.a && c.b && double(float(f.Next()) * 0x1p-31f) * 100.0 >= 65.0)
                want = ZS05A_ATTACK_THROW_LR;
            else
                want = c.a ? ZS05A_ATTACK_THROW_L : ZS05A_ATTACK_THROW_R;
            Frames(1);
            EXPECT_EQ(want, z->m_State);
            Delete(z);
            mgr->m_pAttacker = nullptr;
            mgr->m_AttackTimer = 0.0f;
        }
    }
}

} // namespace zs05

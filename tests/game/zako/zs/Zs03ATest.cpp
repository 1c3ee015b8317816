// ZS03A, the leaping knife zako: the side probes as a table (left, right, both, none;
// on or off screen; the option bit) and the attack each gives over seeded draws, the
// probes through the wait against the rig's wall; the knife's glints by the approach's
// frame; both attacks frame by frame against double precision, with their stab, spin,
// landing effect and sounds.
#include "tests/game/enemy/ZnZakoKit.h"

#include <cmath>

#include "game/frame/data/DataMgr.h"
#include "game/zako/zs/ZS03A.h"
#include "game/zako/zs/ZS03ATables.h"
#include "game/zako/zs/ZakoCrawler.h"
#include "kf_varn/KfMath.h"
#include "tests/game/zako/zs/CrawlerKit.h"

namespace zs03 {

constexpr double kPi = 3.141592653589793;

// The human zako's floor snap: a root within 0.4 of the rig's floor (y = 0) is put on it.
double Snapped(double y) { return std::fabs(y) < 0.4 ? 0.0 : y; }

class Neighbours03 : public crawler::Neighbours {
public:
    int OnScreen(const KfVectorNNGL&) override { return onScreen; }
    MlTask* CoordinateEffect(CEnemyBase*, int set, int entry, KfMatrixNNGL*, int flags) override
    {
        coordinate.push_back(emgrkit::Fmt("%g %g", set, entry) + emgrkit::Fmt(" %g", flags));
        return nullptr;
    }
    int onScreen = 1;
    std::vector<std::string> coordinate;
};

struct Lcg {
    uint64_t s;
    uint32_t Next()
    {
        s = s * 0x5851F42D4C957F2DULL + 1u;
        return uint32_t(s >> 32) & 0x7FFFFFFFu;
    }
};

class Zs03ATest : public ZakoHumanTest {
protected:
    void SetUp() override
    {
        ZakoHumanTest::SetUp();
        CrawlerNeighbours_Install(&n03);
        // The rig's game camera looks down -z.
        n03.look = humankit::At(0, 0, -100);
        for (const CkFigureBankDesc& d : CkZsClassFigures())
            ASSERT_EQ(1, frame.LoadBank(humankit::FigureBankOf(d)));
        savedKfI = KfRandomSeedI(0x4321);
        Frames(1);
    }
    void TearDown() override
    {
        CrawlerNeighbours_Install(nullptr);
        KfRandomSeedI(savedKfI);
        ZakoHumanTest::TearDown();
    }
    CZS03AAI* Make(const KfVectorNNGL& at, int state = ZS03A_WAIT, uint32_t flags = 0, float wait = 0.0f)
    {
        return dynamic_cast<CZS03AAI*>(Human(at, state, flags, wait, 27));
    }
    static KfVectorNNGL Root(CEnemyBase* z)
    {
        KfVectorNNGL p;
        z->GetBasePos(p);
        return p;
    }
    Neighbours03 n03;
    uint64_t savedKfI = 0;
};

// Which side a spin may use: a side counts when its probe met the background on
// screen, and only with the option; both sides are drawn between. Mode 5 then spins
// for an integer draw above 24, else it leaps straight.
TEST_F(Zs03ATest, SideProbesChooseTheAttack)
{
    mgr->m_bAttackLock = 1;
    CZS03AAI* z = Make(znkit::Front(0, 40), ZS03A_WAIT, ZS03A_CF_SIDE_JUMP);
    ASSERT_NE(nullptr, z);
    const struct {
        int option;
        int lHit, lOn, rHit, rOn;
        int side;  // -1: drawn
    } cases[] = {
        {1, 0, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 1}, {1, 0, 0, 1, 1, 2},  {1, 1, 1, 1, 1, -1}, {1, 1, 0, 0, 0, 0},
        {1, 1, 0, 1, 1, 2}, {1, 1, 1, 1, 0, 1}, {1, 0, 1, 0, 1, 0}, {0, 1, 1, 1, 1, 0},   {0, 1, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(testing::Message() << c.option << c.lHit << c.lOn << c.rHit << c.rOn << " seed " << seed);
            z->m_bSideJump = c.option;
            z->m_Side[0].bHit = c.lHit;
            z->m_Side[0].bOnScreen = c.lOn;
            z->m_Side[1].bHit = c.rHit;
            z->m_Side[1].bOnScreen = c.rOn;
            Lcg kf{seed * 101}, in{seed * 103};
            KfRandomSeedI(kf.s);
            ZellRandomSeedI(in.s);
            int side = c.side;
            if (side < 0)
                side = kf.Next() % 2u == 0 ? 1 : 2;
            EXPECT_EQ(side, z->IsCanSideJump());
            // The attack: the side drawn again, then the integer stream's draw.
            KfRandomSeedI(seed * 101);
            z->m_Mode = z->m_PrevMode = ENEMYMODE_Wait;
            z->m_ReqLevel = STATELV_NONE;
            EXPECT_EQ(1, z->SetMode(ENEMYMODE_Attack));
            const bool spins = side != 0 && in.Next() % 100u > 24u;
            EXPECT_EQ(spins ? ZS03A_SPINNING_BEGIN : ZS03A_ATTACK_A_BEGIN, z->m_ReqState);
        }
    }
    z->m_ReqLevel = STATELV_NONE;
    Delete(z);
}

// The wait's probes: 20 to each side from 10 up and 5 ahead. Beside the rig's wall
// (x = -10) only the left probe of a zako facing the camera can meet it; it counts
// only on screen and with the option.
TEST_F(Zs03ATest, TheWaitProbesTheWalls)
{
    mgr->m_bAttackLock = 1;
    const struct {
        uint32_t flags;
        int onScreen;
        int hit, side;
    } cases[] = {
        {ZS03A_CF_SIDE_JUMP, 1, 1, 1},
        {ZS03A_CF_SIDE_JUMP, 0, 1, 0},
        {0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " on screen " << c.onScreen);
        n03.onScreen = c.onScreen;
        // Between the back-off distance and the attack distance it stands.
        CZS03AAI* z = Make(znkit::Front(-2, 50), ZS03A_WAIT, c.flags);
        ASSERT_NE(nullptr, z);
        Frames(60);
        ASSERT_EQ(ZS03A_WAIT, z->m_State);
        const int left = z->m_Side[0].bHit, right = z->m_Side[1].bHit;
        EXPECT_EQ(c.hit, left + right);
        if (c.hit) {
            const TSIDECOLIINFO& s = left ? z->m_Side[0] : z->m_Side[1];
            EXPECT_NEAR(humankit::kWallX, s.hitPos.x, 1e-3);
            EXPECT_NEAR(1.0, s.hitNormal.x, 1e-3);
            EXPECT_EQ(c.onScreen, s.bOnScreen);
            EXPECT_NEAR(10.0, s.line.origin.y - Root(z).y, 1e-3);
        }
        EXPECT_EQ(c.side ? (left ? 1 : 2) : 0, z->IsCanSideJump());
        Delete(z);
    }
}

// The knife glints by the approach's frame: 4 before 6, 2 before 27, 3 before 48, 4
// after; each change plays that entry of set 27 on the body with flag 8.
TEST_F(Zs03ATest, TheKnifeGlintsByFrame)
{
    mgr->m_bAttackLock = 1;
    CZS03AAI* z = Make(znkit::Front(0, 80), ZS03A_WAIT);
    ASSERT_NE(nullptr, z);
    Frames(1);
    Enter(z, ZS03A_APPROACH, ENEMYMODE_Walk);
    z->SetFrameNo(0.0f);
    const float frames[][2] = {{0, 4}, {5.5f, 4}, {6, 2}, {26.5f, 2}, {27, 3}, {47.9f, 3}, {48, 4}, {58, 4}};
    for (const auto& f : frames) {
        z->SetFrameNo(f[0]);
        EXPECT_EQ(int(f[1]), z->GetKnifeKanKanEffectNo()) << f[0];
    }
    z->SetFrameNo(0.0f);
    z->m_Phase = z->GetKnifeKanKanEffectNo();
    n03.coordinate.clear();
    std::vector<std::string> want;
    int phase = z->m_Phase;
    for (int k = 0; k < 55 && z->m_State == ZS03A_APPROACH; ++k) {
        Frames(1);
        // The state's step sees the frame the motion has just reached.
        const int glint = z->GetKnifeKanKanEffectNo();
        if (glint != phase) {
            phase = glint;
            want.push_back(emgrkit::Fmt("27 %g 8", glint));
        }
        EXPECT_EQ(want, n03.coordinate) << k << " frame " << z->GetFrameNo();
    }
    EXPECT_EQ((std::vector<std::string>{"27 2 8", "27 3 8", "27 4 8"}), n03.coordinate);
    Delete(z);
}

// The straight leap: 6.76 up from the root to the target 20 in front of a player
// toward the look-at point (3.6 lower with the low leap) over 35 frames on an arc of 5
// (2.5), the stab at 4 hurting once, the hop back of 22 frames, the landing 6.76 below
// the jump's start with set 10's entry 0 and the landing sound, then backing off.
TEST_F(Zs03ATest, TheStraightLeapFrameByFrame)
{
    mgr->m_bAttackLock = 1;
    for (uint32_t flags : {0u, ZS03A_CF_LOW_LEAP}) {
        SCOPED_TRACE(flags);
        CZS03AAI* z = Make(znkit::Front(0, 40), ZS03A_WAIT, flags);
        ASSERT_NE(nullptr, z);
        Frames(2);
        mgr->m_AttackerDist = 1000.0f;
        const KfVectorNNGL root = Root(z);
        Enter(z, ZS03A_ATTACK_A_BEGIN, ENEMYMODE_Attack);
        for (int k = 0; k < 200 && z->m_State == ZS03A_ATTACK_A_BEGIN; ++k)
            Frames(1);
        ASSERT_EQ(ZS03A_ATTACK_A_JUMPING, z->m_State);
        const KfVectorNNGL start = z->m_JumpStart, target = z->m_JumpTarget;
        EXPECT_NEAR(root.y + 6.76, start.y, 1e-3);
        // The target from the player the draw chose, pulled toward the look-at point.
        bool matched = false;
        for (const KfVectorNNGL& p : {n03.p0, n03.p1}) {
            const double lx = n03.look.x - p.x, ly = n03.look.y - p.y, lz = n03.look.z - p.z;
            const double l = crawler::Len(lx, ly, lz);
            const double ty = p.y + ly / l * 20.0 - (flags ? 3.6 : 0.0);
            matched = matched || (std::fabs(p.x + lx / l * 20.0 - target.x) < 1e-3 &&
                                  std::fabs(ty - target.y) < 1e-3 && std::fabs(p.z + lz / l * 20.0 - target.z) < 1e-3);
        }
        EXPECT_TRUE(matched);
        const double arc = flags ? 2.5 : 5.0;
        int frames = 0;
        while (z->m_State == ZS03A_ATTACK_A_JUMPING && frames < 60) {
            const double t = std::min(1.0, double(z->m_StateTimer) / 35.0);
            Frames(1);
            ++frames;
            if (z->m_State != ZS03A_ATTACK_A_JUMPING)
                break;
            const KfVectorNNGL r = Root(z);
            EXPECT_NEAR(start.x * (1 - t) + target.x * t, r.x, 1e-3) << frames;
            EXPECT_NEAR(Snapped(start.y * (1 - t) + target.y * t + arc * std::sin(t * kPi)), r.y, 1e-3) << frames;
            EXPECT_NEAR(start.z * (1 - t) + target.z * t, r.z, 1e-3) << frames;
        }
        EXPECT_GE(frames, 35);
        EXPECT_LE(frames, 37);
        ASSERT_EQ(ZS03A_ATTACK_A_HUG, z->m_State);
        EXPECT_FLOAT_EQ(5.0f, z->m_CamWeight);
        PlayerDamage();
        Frames(3);
        EXPECT_TRUE(PlayerDamage().empty());
        Frames(2);
        const std::vector<std::string> hurt = PlayerDamage();
        ASSERT_EQ(1u, hurt.size());
        EXPECT_EQ(" 6", hurt[0].substr(hurt[0].size() - 2));
        for (int k = 0; k < 200 && z->m_State == ZS03A_ATTACK_A_HUG; ++k)
            Frames(1);
        ASSERT_EQ(ZS03A_ATTACK_A_GOBACK, z->m_State);
        frames = 0;
        while (z->m_State == ZS03A_ATTACK_A_GOBACK && frames < 60) {
            const double t = std::min(1.0, double(z->m_StateTimer) / 22.0);
            const KfVectorNNGL before = Root(z);
            Frames(1);
            ++frames;
            if (z->m_State != ZS03A_ATTACK_A_GOBACK)
                break;
            const KfVectorNNGL r = Root(z);
            EXPECT_NEAR(Snapped(start.y * t + target.y * (1 - t) + 5.0 * std::sin(t * kPi)), r.y, 1e-3) << frames;
            // 0.36 a frame back along its facing.
            EXPECT_NEAR(0.36, crawler::Len(r.x - before.x, 0.0, r.z - before.z), 1e-3) << frames;
        }
        ASSERT_EQ(ZS03A_ATTACK_A_END, z->m_State);
        EXPECT_NEAR(start.y - 6.76, Root(z).y, 1e-3);
        ASSERT_FALSE(n03.effects.empty());
        EXPECT_EQ(10, n03.effects.back().set);
        EXPECT_EQ(0, n03.effects.back().entry);
        EXPECT_EQ(1, int(std::count(n03.log.begin(), n03.log.end(), "Se 76539")));
        EXPECT_NEAR(120.0f, z->m_AttackCoolDown, 1.0f);
        for (int k = 0; k < 200 && z->m_State == ZS03A_ATTACK_A_END; ++k)
            Frames(1);
        EXPECT_EQ(ZS03A_STANDBACK, z->m_State);
        n03.effects.clear();
        n03.log.clear();
        Delete(z);
    }
}

// The spin: from the wall the probe found (a radius off it), 6.76 up, over 13 frames on
// an arc of 9 less the height offset; after the wall landing a dive of 25 frames on an
// arc of 5 to 20 before a player, the spin's sound every 6 frames, set 27's spin of the
// side, the hurt of kind 8 (side 1) at its end; then the hop back and the landing.
TEST_F(Zs03ATest, TheSpinningAttackFrameByFrame)
{
    mgr->m_bAttackLock = 1;
    CZS03AAI* z = Make(znkit::Front(-2, 50), ZS03A_WAIT, ZS03A_CF_SIDE_JUMP);
    ASSERT_NE(nullptr, z);
    Frames(60);
    const int side = z->IsCanSideJump();
    ASSERT_NE(0, side);
    mgr->m_AttackerDist = 1000.0f;
    const KfVectorNNGL root = Root(z);
    const TSIDECOLIINFO wall = z->m_Side[side - 1];
    Enter(z, ZS03A_SPINNING_BEGIN, ENEMYMODE_Attack);
    EXPECT_EQ(side, z->m_SpinSide);
    for (int k = 0; k < 200 && z->m_State == ZS03A_SPINNING_BEGIN; ++k)
        Frames(1);
    ASSERT_EQ(ZS03A_SPINNING_JUMPING, z->m_State);
    const KfVectorNNGL start = z->m_JumpStart, target = z->m_JumpTarget;
    const double radius = z->m_Capsule.radius;
    EXPECT_NEAR(wall.hitPos.x + wall.hitNormal.x * radius, target.x, 1e-3);
    EXPECT_NEAR(wall.hitPos.z + wall.hitNormal.z * radius, target.z, 1e-3);
    EXPECT_NEAR(root.y + 6.76, start.y, 1e-3);
    int frames = 0;
    while (z->m_State == ZS03A_SPINNING_JUMPING && frames < 40) {
        const double t = std::min(1.0, double(z->m_StateTimer) / 13.0);
        const double offset = z->m_HeightOffset;
        Frames(1);
        ++frames;
        if (z->m_State != ZS03A_SPINNING_JUMPING)
            break;
        const KfVectorNNGL r = Root(z);
        EXPECT_NEAR(start.x * (1 - t) + target.x * t, r.x, 1e-3) << frames;
        EXPECT_NEAR(start.y * (1 - t) + target.y * t - offset + 9.0 * std::sin(t * kPi), r.y, 1e-3) << frames;
    }
    EXPECT_GE(frames, 13);
    EXPECT_LE(frames, 15);
    ASSERT_EQ(ZS03A_SPINNING_WALLLANDING, z->m_State);
    for (int k = 0; k < 200 && z->m_State == ZS03A_SPINNING_WALLLANDING; ++k)
        Frames(1);
    ASSERT_EQ(ZS03A_SPINNING_SPIN, z->m_State);
    EXPECT_EQ((std::vector<std::string>{side == 1 ? "27 0 0" : "27 1 0"}), n03.coordinate);
    const KfVectorNNGL from = z->m_WallPoint, to = z->m_JumpTarget;
    n03.log.clear();
    PlayerDamage();
    frames = 0;
    while (z->m_State == ZS03A_SPINNING_SPIN && frames < 40) {
        const double t = std::min(1.0, double(z->m_StateTimer) / 25.0);
        Frames(1);
        ++frames;
        if (z->m_State != ZS03A_SPINNING_SPIN)
            break;
        const KfVectorNNGL r = Root(z);
        EXPECT_NEAR(from.x * (1 - t) + to.x * t, r.x, 1e-3) << frames;
        EXPECT_NEAR(from.y * (1 - t) + to.y * t + 5.0 * std::sin(t * kPi), r.y, 1e-3) << frames;
    }
    EXPECT_GE(frames, 25);
    EXPECT_LE(frames, 27);
    const std::vector<std::string> hurt = PlayerDamage();
    ASSERT_EQ(1u, hurt.size());
    EXPECT_EQ(side == 1 ? " 8" : " 7", hurt[0].substr(hurt[0].size() - 2));
    const int spins = int(std::count(n03.log.begin(), n03.log.end(), emgrkit::Fmt("Se %g", ZS03A_SE_SPIN)));
    EXPECT_NEAR(frames / 6.0, spins, 1.0);
    ASSERT_EQ(ZS03A_SPINNING_GOBACK, z->m_State);
    for (int k = 0; k < 100 && z->m_State == ZS03A_SPINNING_GOBACK; ++k)
        Frames(1);
    ASSERT_EQ(ZS03A_SPINNING_END, z->m_State);
    // 0.36 below where it stood, which the human zako's floor snap puts back.
    EXPECT_NEAR(Snapped(start.y - 6.76 - 6.36 + 6.0), Root(z).y, 1e-3);
    EXPECT_NEAR(-0.36, z->m_JumpStart.y - 6.36 + 6.0 - root.y, 1e-3);
    EXPECT_EQ(10, n03.effects.back().set);
    for (int k = 0; k < 200 && z->m_State == ZS03A_SPINNING_END; ++k)
        Frames(1);
    EXPECT_EQ(ZS03A_STANDBACK, z->m_State);
    Delete(z);
}

// A hit on part code 5 or 6 plays bank 227's full flinch (8 or 9); any other part adds
// one of its blends 5 to 7 over the running motion; the flinch's sound either way, and
// back to the mode before it once the flinch ends.
TEST_F(Zs03ATest, FlinchesByPart)
{
    mgr->m_bAttackLock = 1;
    const struct {
        int bone;
        int full;  // -1: a blend
    } cases[] = {{5, 8}, {6, 8}, {12, 9}, {13, 9}, {31, -1}, {24, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bone);
        CZS03AAI* z = Make(znkit::Front(0, 50), ZS03A_WAIT);
        ASSERT_NE(nullptr, z);
        Frames(2);
        n03.log.clear();
        z->m_LastHitPart = z->m_BoneTable[c.bone];
        z->m_PrevMode = ENEMYMODE_Wait;
        Enter(z, ZS03A_DAMAGE, ENEMYMODE_Damage);
        z->m_PrevMode = ENEMYMODE_Wait;
        EXPECT_EQ(1, int(std::count(n03.log.begin(), n03.log.end(), emgrkit::Fmt("Se %g", ZS03A_SE_DAMAGE))));
        if (c.full >= 0) {
            EXPECT_EQ(-1, z->m_DamageBlendSlot);
            EXPECT_EQ(DataMgr_GetMotion(ZSALL_BANK, c.full), z->m_Main.m_pMotion);
        } else {
            ASSERT_GE(z->m_DamageBlendSlot, 0);
            HyMotion* blend = z->m_Main.m_Blend[z->m_DamageBlendSlot].m_pMotion;
            bool one = false;
            for (int16_t m : ZS03A_MOT_DAMAGE_BLEND)
                one = one || blend == DataMgr_GetMotion(ZSALL_BANK, m);
            EXPECT_TRUE(one);
            EXPECT_NE(DataMgr_GetMotion(ZSALL_BANK, ZS03A_MOT_DAMAGE_FULL[0]), z->m_Main.m_pMotion);
        }
        for (int k = 0; k < 300 && z->m_State == ZS03A_DAMAGE; ++k)
            Frames(1);
        EXPECT_EQ(ZS03A_WAIT, z->m_State);
        Delete(z);
    }
}

// Killed it leaps 5 up with a rise of 1.2, its death sound and a shake of 1 for 5;
// falling at 0.045 a frame it comes down with the two shakes of its landing (0.012,
// then 0.24, each for 8) and a landing motion of bank 227, and ends.
TEST_F(Zs03ATest, TheDeathTumble)
{
    mgr->m_bAttackLock = 1;
    CZS03AAI* z = Make(znkit::Front(0, 50), ZS03A_WAIT);
    ASSERT_NE(nullptr, z);
    Frames(2);
    n03.log.clear();
    z->m_HP = 0.0f;
    Enter(z, ZS03A_DEAD, ENEMYMODE_Dead);
    EXPECT_FLOAT_EQ(1.2f, z->m_MoveDir.y);
    const int variant = z->m_DeathVariant;
    EXPECT_EQ(DataMgr_GetMotion(ZSALL_BANK, ZS03A_MOT_DEAD[variant]), z->m_Main.m_pMotion);
    EXPECT_EQ((std::vector<std::string>{"Shake 1 5 0 2", emgrkit::Fmt("Se %g", ZS03A_SE_DEAD)}), n03.log);
    n03.log.clear();
    Frames(1);
    double vy = 1.2 - 0.045;
    for (int k = 0; k < 10; ++k) {
        const double y = Root(z).y;
        Frames(1);
        vy -= 0.045;
        EXPECT_NEAR(y + vy, Root(z).y, 1e-3) << k;
    }
    for (int k = 0; k < 200 && z->m_State == ZS03A_DEAD; ++k)
        Frames(1);
    EXPECT_EQ(ZS03A_END, z->m_State);
    std::vector<std::string> shakes;
    for (const std::string& line : n03.log)
        if (line.rfind("Shake", 0) == 0)
            shakes.push_back(line);
    ASSERT_GE(shakes.size(), 2u);
    EXPECT_EQ("Shake 0.012 8 0 2", shakes[0]);
    EXPECT_EQ("Shake 0.24 8 0 2", shakes[1]);
    EXPECT_EQ(1, z->m_bDeadFade);
    Delete(z);
}

// Tumbling level into the rig's wall, the body stops a radius off it at the height its
// travel probe started from: its body position (the root raised by the pose's height),
// not the root raised by its body radius.
TEST_F(Zs03ATest, TheTumbleMeetsAWallAtItsBodyHeight)
{
    mgr->m_bAttackLock = 1;
    CZS03AAI* z = Make(humankit::At(humankit::kWallX + 8.0f, 0, -50), ZS03A_WAIT);
    ASSERT_NE(nullptr, z);
    Frames(2);
    z->m_HP = 0.0f;
    Enter(z, ZS03A_DEAD, ENEMYMODE_Dead);
    // The leap up of the death settles first; from then on the body only drifts level
    // toward the wall.
    auto level = [&] {
        z->m_MoveDir = humankit::At(-0.3f, 0.045f, 0.0f);
        z->m_MoveDir.w = 0.0f;
        z->m_TumbleFront = KfDirection(0.0f, 0.0f, 0.0f);
    };
    z->m_MoveDir = KfDirection(0.0f, 0.045f, 0.0f);
    z->m_TumbleFront = KfDirection(0.0f, 0.0f, 0.0f);
    Frames(1);
    z->m_MoveDir = KfDirection(0.0f, 0.045f, 0.0f);
    Frames(1);
    bool met = false;
    for (int k = 0; k < 60 && !met && z->m_State == ZS03A_DEAD; ++k) {
        level();
        KfVectorNNGL body;
        z->GetPos(body);
        Frames(1);
        if (z->m_MoveDir.x == 0.0f) {
            met = true;
            EXPECT_NEAR(body.y, Root(z).y, 1e-3) << "the probe's height";
            EXPECT_NEAR(humankit::kWallX + z->m_Capsule.radius, Root(z).x, 0.5) << "a radius off the wall";
        }
    }
    EXPECT_TRUE(met);
    Delete(z);
}

} // namespace zs03

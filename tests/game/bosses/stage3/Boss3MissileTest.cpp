// The stage-3 boss's projectiles on the real enemy manager, camera controller and
// boss manager (its effect set 0 holding the break trunk): released as the boss's
// throw fills them, flown against a double-precision arc and spin, shot down, reaching
// the players, running out of time, breaking and going.
#include "tests/game/enemy/MissileKit.h"

#include <cmath>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage3/Boss3Missile.h"
#include "game/frame/shared/ConfigMgr.h"
#include "tools/contentkit/content/CkSceneTemplate.h"

using missilekit::D;
using missilekit::Near;
using missilekit::P;

namespace st3 {

constexpr int kFightSetBank = 184;
constexpr int kFightTrunks = 17;
constexpr int kBreakFrames153 = 24, kBreakFrames142 = 36;
// Trunk 11 of the fight's set, the break effect, lasts this long.
constexpr float kBreakEffectFrames = 40.0f;

CkItem SmallFigure() { return CkItem("HMDL", CkModelImage(CkFigureDesc{3, {-1, 0, 1}, 0.6f})); }

} // namespace st3

class Boss3MissileTest : public MissileTest {
protected:
    void SetUp() override
    {
        MissileTest::SetUp();
        ConfigMgr_Init(640, 480);
        savedRatio_ = pConfigMgr->m_ScreenRatio;
        ASSERT_EQ(1, frame.LoadBank(153, EffectKitItems({{0, st3::SmallFigure()},
                                                           {1, st3::SmallFigure()},
                                                           {2, st3::SmallFigure()},
                                                           {3, st3::SmallFigure()},
                                                           {83, CkItem("HMOT", CkMotionImage(3, 1, st3::kBreakFrames153))}})));
        ASSERT_EQ(1, frame.LoadBank(142, EffectKitItems({{0, st3::SmallFigure()},
                                                           {1, st3::SmallFigure()},
                                                           {44, CkItem("HMOT", CkMotionImage(3, 1, st3::kBreakFrames142))}})));
        std::vector<CkItem> marker;
        for (int i = 0; i < 8; ++i)
            marker.push_back(CkSceneItem(CkSceneBlock()));
        ASSERT_EQ(1, frame.LoadBank(BOSS3MISSILE_MARKER_BANK, marker));
        std::vector<CkTrunk> trunks;
        for (int i = 0; i < st3::kFightTrunks; ++i)
            trunks.push_back(EffectKitTrunk(i == BOSS3MISSILE_BREAK_TRUNK ? st3::kBreakEffectFrames : 10.0f));
        ASSERT_EQ(1, frame.LoadBank(st3::kFightSetBank, {CkEffectDataItem(EffectKitData(trunks)),
                                                         CkEffectResourceItem(EffectKitVirtual({}))}));
        new CBossMgr(frame.ModeTask());
        pBossMgr->SetDiamante(0, st3::kFightSetBank, 0, 1);
    }
    void TearDown() override
    {
        frame.Close();
        pConfigMgr->m_ScreenRatio = savedRatio_;
        ConfigMgr_Finish();
        MissileTest::TearDown();
    }

    // The boss's throw: flying, let go, from where it is held.
    static void Throw(CMissileSt3Boss* m, const KfVectorNNGL& from, const KfVectorNNGL& velocity, double a,
                      const KfVectorNNGL& axis, double spin, double flightTime)
    {
        m->m_State = MISSILE_FLYING;
        m->m_bHeld = 0;
        m->m_pReference = nullptr;
        m->m_Pos = from;
        m->m_StartPos = from;
        KfSetQuaternion(&m->m_StartRot, 0.0f, 0.0f, 0.0f, 1.0f);
        m->m_Rot = m->m_StartRot;
        m->m_Velocity = velocity;
        const double d = std::sqrt(double(from.x) * from.x + double(from.y) * from.y + double(from.z) * from.z);
        m->m_ArcFactor1 = float(a / d);
        m->m_ArcFactor2 = float(-a / d / d);
        m->m_SpinAxis = axis;
        m->m_SpinRate = float(spin);
        m->m_FlightTimeLeft = float(flightTime);
    }
    bool Gone(int slot) const { return mgr->m_pMissile[slot] == nullptr; }

private:
    int savedRatio_ = 0;
};

TEST_F(Boss3MissileTest, KindsCarryTheirNumbersAndStartHeld)
{
    struct Row {
        const char* what;
        int debris;
        float hp, radius, height, breakEnd;
        KfVectorNNGL a, b;
    };
    const Row rows[] = {
        {"extinguisher", 0, 2, 2.0f, -3.0f, float(st3::kBreakFrames142), P(0, 2, 0), P(0, -2, 0)},
        {"debris", 1, 4, 7.0f, 2.0f, float(st3::kBreakFrames153), P(0, 0, 0), P(0, 0.1, 0)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CMissileSt3Boss* m = r.debris ? static_cast<CMissileSt3Boss*>(new CMissileSt3Boss_debris_large(frame.ModeTask(), 4))
                                      : new CMissileSt3Boss_extinguisher(frame.ModeTask(), 4);
        EXPECT_EQ(r.debris, m->m_bDebris);
        EXPECT_EQ(r.hp, m->m_HitPoint);
        EXPECT_EQ(20, m->m_Score);
        EXPECT_EQ(MISSILE_HELD, m->m_State);
        EXPECT_EQ(1u, m->m_bHeld);
        EXPECT_EQ(4, m->m_AttachNode);
        EXPECT_EQ(12.0f, m->m_Reach);
        EXPECT_EQ(r.radius, m->m_LocalRadius);
        EXPECT_TRUE(Near(m->m_LocalA, r.a.x, r.a.y, r.a.z));
        EXPECT_TRUE(Near(m->m_LocalB, r.b.x, r.b.y, r.b.z));
        EXPECT_EQ(r.height, m->m_HeightOffset);
        ASSERT_NE(nullptr, m->m_pBreakObj);
        EXPECT_EQ(r.breakEnd, m->m_BreakEnd);
        EXPECT_FLOAT_EQ(999.9f, m->m_FlightTimeLeft);
        EXPECT_TRUE(Near(m->m_StartPos, 0, 1, 0));
        EXPECT_EQ(1, m->m_bMarkerShown);
    }
}

TEST_F(Boss3MissileTest, FlightFollowsTheArcAndSpin)
{
    // a (d/D)(1 - d/D) above the straight path, d the distance to the camera at the
    // origin and D that distance at the throw; a turn of 7.5 degrees a frame about y,
    // truncated to angle units each frame.
    struct Case {
        double a, step;
    };
    for (const Case c : {Case{0.0, 1.0}, Case{16.0, 1.0}, Case{16.0, 2.5}}) {
        SCOPED_TRACE(c.a + c.step * 100);
        frame.SetStep(float(c.step));
        auto* m = new CMissileSt3Boss_debris_large(frame.ModeTask(), 0);
        const double x0 = 6, y0 = 3, z0 = 90, vz = -1.5;
        Throw(m, P(x0, y0, z0), D(0, 0, vz), c.a, D(0, 1, 0), 7.5, 1000);
        const double bigD = std::sqrt(x0 * x0 + y0 * y0 + z0 * z0);
        const int unitsPerFrame = int(c.step * 7.5 * 182.04445);
        const double pi = std::acos(-1.0);
        for (int f = 1; f <= 20; ++f) {
            Frames(1);
            const double t = c.step * f;
            const double z = z0 + vz * t;
            const double d = std::sqrt(x0 * x0 + y0 * y0 + z * z);
            const double lift = c.a * (d / bigD) * (1.0 - d / bigD);
            ASSERT_TRUE(Near(m->m_Pos, x0, y0 + lift, z, 2e-3)) << "frame " << f;
            const double half = double(unitsPerFrame) * f * pi / 65536.0;
            EXPECT_NEAR(std::fabs(std::cos(half)), std::fabs(m->m_Rot.w), 2e-3) << f;
            EXPECT_NEAR(std::fabs(std::sin(half)), std::fabs(m->m_Rot.y), 2e-3) << f;
            EXPECT_NEAR(0.0, m->m_Rot.x, 1e-5);
        }
        m->Kill();
        Frames(1);
    }
    frame.SetStep(1.0f);
}

TEST_F(Boss3MissileTest, ShotsBreakEachKindWithSparksWhereTheShotHasAPlace)
{
    struct Row {
        const char* what;
        bool debris;
        int shots;
        std::string se;
    };
    const Row rows[] = {{"extinguisher", false, 2, "se 4 14"}, {"debris", true, 4, "se 10 11"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CMissileSt3Boss* m = r.debris ? static_cast<CMissileSt3Boss*>(new CMissileSt3Boss_debris_large(frame.ModeTask(), 0))
                                      : new CMissileSt3Boss_extinguisher(frame.ModeTask(), 0);
        Throw(m, P(0, 0, 80), D(0, 0, 0), 0, D(0, 1, 0), 0, 1000);
        Frames(1);
        side.Take();
        for (int i = 1; i < r.shots; ++i) {
            Hit(m, Shot(1));
            EXPECT_EQ((std::vector<std::string>{"msg 1 9 0 0", "blood 13 at 1 2 3 scale 1"}), side.Take()) << i;
            EXPECT_EQ(MISSILE_FLYING, m->m_State) << i;
        }
        Hit(m, Shot(1));
        EXPECT_EQ((std::vector<std::string>{"msg 1 9 0 0", "msg 1 0 20 0", r.se}), side.Take());
        EXPECT_EQ(MISSILE_DEAD, m->m_State);
        ASSERT_NE(nullptr, m->m_pBreakEffect);
        EXPECT_EQ(unsigned(BOSS3MISSILE_BREAK_TRUNK), m->m_pBreakEffect->m_index);
        EXPECT_TRUE(Near(missilekit::Translation(m->m_BreakEffectMatrix), 0, 0, 80));
        EXPECT_FLOAT_EQ(0.8f, m->m_BreakEffectMatrix.m[0]);
        EXPECT_FLOAT_EQ(0.8f, m->m_BreakEffectMatrix.m[5]);
        Hit(m, Shot(1));
        EXPECT_TRUE(side.Take().empty()) << "a broken projectile takes no more shots";
    }

    // An explosion (part -1) and a shot without a place take a hit point, no spark; an
    // explosion sends no hit message either.
    auto* m = new CMissileSt3Boss_debris_large(frame.ModeTask(), 0);
    Throw(m, P(0, 0, 80), D(0, 0, 0), 0, D(0, 1, 0), 0, 1000);
    Hit(m, Shot(0, -1));
    EXPECT_TRUE(side.Take().empty());
    Hit(m, Shot(0, 3, false));
    EXPECT_EQ(std::vector<std::string>{"msg 0 9 0 0"}, side.Take());
    EXPECT_FLOAT_EQ(2.0f, m->m_HitPoint);
}

TEST_F(Boss3MissileTest, ReachingThePlayersAlwaysHurtsAndBreaks)
{
    for (int hurt : {1, 0}) {
        SCOPED_TRACE(hurt);
        enemySide.hurt = hurt;
        auto* m = new CMissileSt3Boss_extinguisher(frame.ModeTask(), 0);
        Throw(m, P(0, 0, 30), D(0, 0, -2), 0, D(0, 1, 0), 0, 1000);
        Frames(8); // z 14: out of reach
        EXPECT_TRUE(side.Take("damage").empty());
        EXPECT_EQ(MISSILE_FLYING, m->m_State);
        Frames(2); // z 10
        EXPECT_EQ(std::vector<std::string>{"damage 0 kind 17"}, side.Take("damage"));
        EXPECT_EQ(MISSILE_DEAD, m->m_State);
        EXPECT_EQ(std::vector<std::string>{"se 4 14"}, side.Take("se"));
        Frames(1);
        EXPECT_TRUE(side.Take("damage").empty()) << "once";
    }
    // Shot down before the reach: no damage.
    auto* m = new CMissileSt3Boss_extinguisher(frame.ModeTask(), 0);
    Throw(m, P(0, 0, 30), D(0, 0, -2), 0, D(0, 1, 0), 0, 1000);
    Frames(2);
    Hit(m, Shot(0), 2);
    Frames(20);
    EXPECT_TRUE(side.Take("damage").empty());
}

TEST_F(Boss3MissileTest, BrokenGoesAfterItsMotionAndEffectAndUnshotRunsOut)
{
    auto* m = new CMissileSt3Boss_extinguisher(frame.ModeTask(), 0);
    const int slot = m->m_MgrSlot;
    Throw(m, P(0, 0, 80), D(0, 0, 0), 0, D(0, 1, 0), 0, 1000);
    Frames(1);
    m->Break();
    // The break motion (36 frames) ends before the effect (40): the effect holds it.
    Frames(37);
    EXPECT_FALSE(Gone(slot));
    EXPECT_NE(nullptr, m->m_pBreakEffect);
    Frames(int(st3::kBreakEffectFrames) - 37 + 2);
    EXPECT_TRUE(Gone(slot));

    // Without the fight's set the break has no effect, no sound; it goes after the motion.
    BossMgr_InitDiamante();
    auto* quiet = new CMissileSt3Boss_debris_large(frame.ModeTask(), 0);
    const int quietSlot = quiet->m_MgrSlot;
    Throw(quiet, P(0, 0, 80), D(0, 0, 0), 0, D(0, 1, 0), 0, 1000);
    side.Take();
    Hit(quiet, Shot(0), 4);
    EXPECT_EQ(nullptr, quiet->m_pBreakEffect);
    EXPECT_TRUE(side.Take("se").empty());
    Frames(st3::kBreakFrames153);
    EXPECT_FALSE(Gone(quietSlot));
    Frames(1);
    EXPECT_TRUE(Gone(quietSlot));

    // Its flight time runs out: it vanishes without a break.
    auto* late = new CMissileSt3Boss_extinguisher(frame.ModeTask(), 0);
    const int lateSlot = late->m_MgrSlot;
    Throw(late, P(0, 0, 80), D(0, 0, 0), 0, D(0, 1, 0), 0, 5);
    Frames(5);
    EXPECT_FALSE(Gone(lateSlot));
    Frames(1);
    EXPECT_TRUE(Gone(lateSlot));
    EXPECT_TRUE(side.Take("se").empty());
}

TEST_F(Boss3MissileTest, MarkerPlaysItsBanksByTheScreensRatioClass)
{
    struct Row {
        int ratio;
        int appear, idle;
    };
    for (const Row r : {Row{2, 0, 1}, Row{0, 3, 4}, Row{1, 3, 4}}) {
        SCOPED_TRACE(r.ratio);
        pConfigMgr->m_ScreenRatio = r.ratio;
        auto* m = new CMissileSt3Boss_extinguisher(frame.ModeTask(), 0);
        Throw(m, P(0, 0, 80), D(0, 0, 0), 0, D(0, 1, 0), 0, 1000);
        EXPECT_EQ(r.appear, m->m_Marker.GetAnimBankNo());
        const int end = m->m_Marker.GetEndFrame();
        ASSERT_GT(end, 0);
        for (int f = 0; f <= end; ++f)
            m->WeakPointDraw();
        EXPECT_EQ(r.idle, m->m_Marker.GetAnimBankNo());
        EXPECT_TRUE(m->m_Marker.IsLoop());
        m->m_Marker.SetAnimBankNo(r.idle + 1); // the vanish bank
        m->m_Marker.SetFrame(0.0f);
        m->m_Marker.SetLoop(false);
        for (int f = 0; f <= end; ++f)
            m->WeakPointDraw();
        EXPECT_EQ(0, m->m_bMarkerShown);
        m->Kill();
        Frames(1);
    }
}

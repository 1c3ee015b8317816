// ZS02A, the grabbing crawler: the mode map and the variants' fields; the head's angles
// against double precision with the weight ramp; the grab-or-strike decision as a table,
// the short-arc band that must not keep the manager's direct catch; the grab leap and
// return frame by frame; the strike's target fallback; the water variant's trail and
// its one splash, and none of it on an ordinary crawler.
#include "tests/game/zako/zs/CrawlerKit.h"

#include <cmath>

#include "game/zako/zs/ZS02A.h"
#include "game/zako/zs/ZS02ATables.h"

namespace zs {

using crawler::Call;

class Recorded02 : public CZS02AAI {
public:
    using CZS02AAI::CZS02AAI;
    int ChangeMotion(int motion, unsigned link, float start, float speed, int bank, unsigned noRemap) override
    {
        calls.push_back({motion, link, start, speed});
        return CZS02AAI::ChangeMotion(motion, link, start, speed, bank, noRemap);
    }
    std::vector<Call> calls;
};

CZakoBase* MakeRecorded02(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot)
{
    return new Recorded02(parent, param, slot);
}

constexpr double kTurn = 65536.0 / (2.0 * 3.141592653589793);

class Zs02ATest : public CrawlerTest {
protected:
    void SetUp() override
    {
        CrawlerTest::SetUp();
        saved26 = EnemyMgr_SetZakoFactory(26, &MakeRecorded02);
        Frames(1);
    }
    void TearDown() override
    {
        EnemyMgr_SetZakoFactory(26, saved26);
        CrawlerTest::TearDown();
    }
    Recorded02* Make(const KfVectorNNGL& at, int state = ZS02A_WAIT, float holdOff = 0.0f, uint32_t flags = 0,
                     const int (&rot)[3] = {0, 0, 0})
    {
        SEnemyCreateParam r = emgrkit::Record(26, flags);
        for (int i = 0; i < 3; ++i)
            r.m_Rot[i] = rot[i];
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
        return dynamic_cast<Recorded02*>(mgr->m_pZako[slot]);
    }
    void ClearAttack()
    {
        mgr->m_pAttacker = nullptr;
        mgr->m_AttackTimer = 0.0f;
    }
    int SeCount(int id)
    {
        int n = 0;
        for (const std::string& s : crawlers.log)
            n += s == emgrkit::Fmt("Se %g", id);
        return n;
    }
    EnemyZakoFactory saved26 = nullptr;
};

TEST_F(Zs02ATest, ModesAndVariants)
{
    Recorded02* z = Make(At(0, -20, 36), ZS02A_WAIT, 1000.0f);
    ASSERT_NE(nullptr, z);
    const int map[][3] = {
        {ENEMYMODE_Wait, ZS02A_WAIT, STATELV_NORMAL},          {ENEMYMODE_Attack, ZS02A_ATTACK, STATELV_NORMAL},
        {ENEMYMODE_Damage, ZS02A_DAMAGE, STATELV_2},           {ENEMYMODE_Catch, ZS02A_CATCH_BEGIN, STATELV_NORMAL},
        {ENEMYMODE_Catch_failure, ZS02A_CATCH_GOBACK, 1},      {ENEMYMODE_Dead, ZS02A_DEAD, STATELV_DEAD},
        {ENEMYMODE_Dead_bomb, ZS02A_DEAD, STATELV_DEAD},       {ENEMYMODE_Dead_wall, ZS02A_DEAD, STATELV_DEAD},
        {ENEMYMODE_End, ZS02A_END, STATELV_DEAD},
    };
    for (const auto& m : map) {
        SCOPED_TRACE(m[0]);
        z->m_Mode = z->m_PrevMode = ENEMYMODE_Walk;
        z->m_ReqLevel = STATELV_NONE;
        EXPECT_EQ(1, z->SetMode(m[0]));
        EXPECT_EQ(m[1], z->m_ReqState);
        EXPECT_EQ(m[2], z->m_ReqLevel);
    }
    EXPECT_FLOAT_EQ(ZS02A_BODY_RADIUS, z->m_Capsule.radius);
    EXPECT_EQ(2, z->GetTargetPlayer()) << "the camera's place outside the strike";
    Delete(z);
    struct Case {
        uint32_t flags;
        int special, shortArc;
        float arc;
    } cases[] = {
        {0, 0, 0, 8.0f},
        {ZS02A_CF_SPECIAL_SURFACE, 1, 0, 8.0f},
        {ZS02A_CF_SHORT_ARC, 0, 1, 6.0f},
        {ZS02A_CF_SPECIAL_SURFACE | ZS02A_CF_SHORT_ARC, 1, 1, 6.0f},
    };
    for (const Case& c : cases) {
        Recorded02* v = Make(At(0, -20, 36), ZS02A_WAIT, 1000.0f, c.flags);
        ASSERT_NE(nullptr, v);
        EXPECT_EQ(c.special, v->m_bSpecialSurface) << c.flags;
        EXPECT_EQ(c.shortArc, v->m_bShortArcCatch) << c.flags;
        EXPECT_EQ(c.shortArc, v->m_bShortArcDeath) << c.flags;
        EXPECT_FLOAT_EQ(c.arc, v->m_FlightArc) << c.flags;
        EXPECT_FLOAT_EQ(c.arc, v->m_ReturnArc) << c.flags;
        Delete(v);
    }
}

// On a floor facing the camera the body's frame is a half turn about y: the head's
// angles are atan2 of the aim in that frame, from 5.5 above the root, times the weight.
TEST_F(Zs02ATest, HeadAnglesFollowTheAimAndTheWeight)
{
    mgr->m_bAttackLock = 1;
    Recorded02* z = Make(At(0, -20, 38), ZS02A_WAIT);
    ASSERT_NE(nullptr, z);
    Frames(2);
    ASSERT_LT(z->m_FrontVec.z, -0.99f);
    const KfVectorNNGL root = Root(z);
    const float aims[][3] = {{0, 0, 0}, {-5, 0, 0}, {5, 3, 10}, {10, -14.5f, 20}};
    for (float weight : {1.0f, 0.5f, 0.0f}) {
        z->m_HeadWeight = weight;
        for (const auto& a : aims) {
            SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2] << " weight " << weight);
            const double vx = double(a[0]) - root.x, vy = double(a[1]) - (root.y + 5.5), vz = double(a[2]) - root.z;
            const double lx = -vx, ly = vy, lz = -vz;
            int yaw = 0, pitch = 0;
            z->HeadAngles(At(a[0], a[1], a[2]), &yaw, &pitch);
            EXPECT_NEAR(std::atan2(lx, lz) * kTurn * weight, yaw, 3.0);
            EXPECT_NEAR(std::atan2(ly, lz) * kTurn * weight, pitch, 3.0);
        }
    }
    Delete(z);
}

// The weight falls by a tenth a frame on the way back from the camera and climbs again
// once home.
TEST_F(Zs02ATest, TheHeadLetsGoDuringTheReturn)
{
    Recorded02* z = Make(At(0, -20, 38), ZS02A_WAIT, 1000.0f);
    ASSERT_NE(nullptr, z);
    Frames(1);
    EXPECT_FLOAT_EQ(1.0f, z->m_HeadWeight);
    Enter(z, ZS02A_CATCH_GOBACK, ENEMYMODE_Catch_failure);
    double w = 1.0;
    for (int k = 0; k < 14 && z->m_State == ZS02A_CATCH_GOBACK; ++k) {
        Frames(1);
        w = std::max(0.0, w - 0.1);
        ASSERT_NEAR(w, z->m_HeadWeight, 1e-5) << k;
    }
    for (int k = 0; k < 40 && z->m_State == ZS02A_CATCH_GOBACK; ++k)
        Frames(1);
    ASSERT_EQ(ZS02A_CATCH_END, z->m_State);
    const double back = z->m_HeadWeight;
    EXPECT_LE(back, 0.1 + 1e-5);
    Frames(3);
    EXPECT_NEAR(back + 0.3, z->m_HeadWeight, 1e-5);
    Delete(z);
}

// The decision by distance, short arc and the drawn catch. In the short-arc band (41
// to 42.5) a drawn grab strikes instead and leaves the direct catch free.
TEST_F(Zs02ATest, GrabOrStrike)
{
    struct Case {
        float distance;
        int shortArc, letsCatch;
        int state;
    } cases[] = {
        {38.0f, 0, 1, ZS02A_CATCH_BEGIN}, {38.0f, 1, 1, ZS02A_CATCH_BEGIN}, {38.0f, 0, 0, ZS02A_ATTACK},
        {41.7f, 0, 1, ZS02A_CATCH_BEGIN}, {41.7f, 1, 1, ZS02A_ATTACK},      {41.7f, 1, 0, ZS02A_ATTACK},
        {45.0f, 0, 1, ZS02A_CATCH_BEGIN}, {45.0f, 1, 1, ZS02A_WAIT},        {45.0f, 0, 0, ZS02A_WAIT},
        {55.0f, 0, 1, ZS02A_WAIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "d " << c.distance << " short " << c.shortArc << " catch " << c.letsCatch);
        // The body centre sits below the camera: find the depth for the distance.
        Recorded02* probe = Make(At(0, -20, c.distance), ZS02A_WAIT, 1000.0f);
        ASSERT_NE(nullptr, probe);
        Frames(1);
        const float d0 = probe->GetDistance();
        const float depth = std::sqrt(std::max(1.0f, c.distance * c.distance - (d0 * d0 - c.distance * c.distance)));
        Delete(probe);
        Recorded02* z = Make(At(0, -20, depth), ZS02A_WAIT, 0.0f, c.shortArc ? ZS02A_CF_SHORT_ARC : 0u);
        ASSERT_NE(nullptr, z);
        ASSERT_NEAR(c.distance, z->GetDistance(), 0.2f);
        z->m_bLetsCatch = c.letsCatch;
        Frames(1);
        EXPECT_EQ(c.state, z->m_State);
        if (c.state == ZS02A_CATCH_BEGIN) {
            EXPECT_EQ(z, mgr->m_pDirectCatcher);
            EXPECT_EQ(0, z->m_bLetsCatch);
        } else {
            EXPECT_EQ(0, mgr->m_bDirectCatch) << "no direct catch held";
        }
        if (c.state == ZS02A_ATTACK) {
            EXPECT_EQ(z, mgr->m_pAttacker);
        }
        Delete(z);
        EXPECT_EQ(0, mgr->m_bDirectCatch);
        ClearAttack();
    }
}

// The whole grab: the leap of 30 frames to 12.5 ahead of the camera on an arc of 8,
// the hug hurting both players once, the return of 31 frames to 7 above home, the
// landing at home and the wait again with the direct catch given back.
TEST_F(Zs02ATest, TheGrabFrameByFrame)
{
    for (uint32_t flags : {0u, ZS02A_CF_SHORT_ARC}) {
        SCOPED_TRACE(flags);
        // About 37 from the camera: near enough for the short arc too.
        Recorded02* z = Make(At(0, -20, 34), ZS02A_WAIT, 0.0f, flags);
        ASSERT_NE(nullptr, z);
        z->m_bLetsCatch = 1;
        z->m_GachaLimitTime = 100.0f;
        for (int k = 0; k < 5 && z->m_State != ZS02A_CATCH_BEGIN; ++k)
            Frames(1);
        ASSERT_EQ(ZS02A_CATCH_BEGIN, z->m_State);
        for (int k = 0; k < 200 && z->m_State != ZS02A_CATCH_FLYING; ++k)
            Frames(1);
        ASSERT_EQ(ZS02A_CATCH_FLYING, z->m_State);
        const KfVectorNNGL home = z->m_Home;
        const double arc = flags ? 6.0 : 8.0;
        EXPECT_NEAR(0.0, z->m_FlightTarget.x, 1e-4);
        EXPECT_NEAR(0.0, z->m_FlightTarget.y, 1e-4);
        EXPECT_NEAR(12.5, z->m_FlightTarget.z, 1e-4);
        int frames = 0;
        while (z->m_State == ZS02A_CATCH_FLYING && frames < 60) {
            const double s = double(z->m_StateTimer) / 30.0;
            Frames(1);
            ++frames;
            if (z->m_State != ZS02A_CATCH_FLYING)
                break;
            const double s1 = s;  // the root asked for in the frame
            const KfVectorNNGL r = Root(z);
            EXPECT_NEAR(home.z * (1 - s1) + 12.5 * s1, r.z, 1e-3) << frames;
            EXPECT_NEAR(home.y * (1 - s1) + std::sin(s1 * 3.141592653589793) * arc, r.y, 1e-3) << frames;
        }
        EXPECT_GE(frames, 29);
        EXPECT_LE(frames, 31);
        ASSERT_EQ(ZS02A_CATCH_HUG, z->m_State);
        PlayerDamage();
        for (int k = 0; k < 300 && z->m_State == ZS02A_CATCH_HUG; ++k)
            Frames(1);
        ASSERT_EQ(ZS02A_CATCH_GOBACK, z->m_State);
        EXPECT_EQ((std::vector<std::string>{"2 13"}), PlayerDamage());
        frames = 0;
        while (z->m_State == ZS02A_CATCH_GOBACK && frames < 60) {
            const double s = double(z->m_StateTimer) / 31.0;
            Frames(1);
            ++frames;
            if (z->m_State != ZS02A_CATCH_GOBACK)
                break;
            const double s1 = s;
            const KfVectorNNGL r = Root(z);
            EXPECT_NEAR((home.y + 7.0) * s1 + std::sin(s1 * 3.141592653589793) * arc, r.y, 1e-3) << frames;
            EXPECT_NEAR(home.z * s1 + 12.5 * (1 - s1), r.z, 1e-3) << frames;
        }
        ASSERT_EQ(ZS02A_CATCH_END, z->m_State);
        EXPECT_EQ(0, mgr->m_bDirectCatch);
        EXPECT_NEAR(120.0f, z->m_AttackCoolDown, 1.0f);
        EXPECT_NEAR(home.z, Root(z).z, 0.5);
        EXPECT_TRUE(crawlers.effects.empty()) << "an ordinary crawler plays no surface effect";
        EXPECT_EQ(0, SeCount(ZS02A_SE_WATER));
        for (int k = 0; k < 200 && z->m_State == ZS02A_CATCH_END; ++k)
            Frames(1);
        EXPECT_EQ(ZS02A_WAIT, z->m_State);
        Delete(z);
        ClearAttack();
    }
}

// The strike hurts its player at frame 68; a player who cannot be hurt hands it to the
// other one when that one can.
TEST_F(Zs02ATest, TheStrikeFallsBack)
{
    const int cases[][3] = {{0, 1, 1}, {1, 0, 0}};  // can0, can1, the player struck
    const uint64_t savedKf = KfRandomSeedI(1);
    for (const auto& c : cases) {
        for (int seed = 0; seed < 4; ++seed) {
            SCOPED_TRACE(testing::Message() << c[0] << c[1] << " seed " << seed);
            KfRandomSeedI(uint64_t(seed * 977 + 1));
            Recorded02* z = Make(At(0, -20, 38), ZS02A_WAIT, 1000.0f);
            ASSERT_NE(nullptr, z);
            crawlers.can0 = c[0];
            crawlers.can1 = c[1];
            Enter(z, ZS02A_ATTACK, ENEMYMODE_Attack);
            EXPECT_EQ(c[2], z->m_TargetPlayerNo);
            EXPECT_EQ(c[2], z->GetTargetPlayer());
            PlayerDamage();
            Frames(66);
            EXPECT_TRUE(PlayerDamage().empty());
            for (int k = 0; k < 4 && z->m_SubStep == 0; ++k)
                Frames(1);
            EXPECT_EQ((std::vector<std::string>{std::to_string(c[2]) + " 17"}), PlayerDamage());
            Delete(z);
        }
    }
    crawlers.can0 = crawlers.can1 = 1;
    KfRandomSeedI(savedKf);
}

// On the water: the first trail after 40 frames; a crawler that has not moved since
// the last one leaves entry 8 and waits 60 frames, one that moved entry 9 and waits
// 16; a dead body splashes once (entry 11, the water sound).
TEST_F(Zs02ATest, TheWaterVariantLeavesATrailAndOneSplash)
{
    mgr->m_bAttackLock = 1;
    Recorded02* z = Make(At(0, -15, 210), ZS02A_WAIT, 1000.0f, ZS02A_CF_SPECIAL_SURFACE);
    ASSERT_NE(nullptr, z);
    Frames(39);
    EXPECT_TRUE(crawlers.effects.empty());
    Frames(3);
    ASSERT_EQ(1u, crawlers.effects.size());
    EXPECT_EQ(ZS02A_EFFECT_SET, crawlers.effects[0].set);
    const int first = crawlers.effects[0].entry;
    ASSERT_TRUE(first == 8 || first == 9) << first;
    EXPECT_NEAR(first == 8 ? 60.0f : 16.0f, z->m_TrailTimer, 3.0f);
    // Held off, it stands: the next one is the still one.
    Frames(first == 8 ? 62 : 18);
    ASSERT_EQ(2u, crawlers.effects.size());
    EXPECT_EQ(8, crawlers.effects[1].entry);
    EXPECT_NEAR(60.0f, z->m_TrailTimer, 3.0f);
    crawlers.effects.clear();
    crawlers.log.clear();
    z->m_HP = 0.0f;
    ASSERT_EQ(1, z->SetMode(ENEMYMODE_Dead));
    for (int k = 0; k < 200 && z->m_State != ZS02A_END; ++k)
        Frames(1);
    int splashes = 0;
    for (const auto& e : crawlers.effects)
        splashes += e.entry == 11;
    EXPECT_EQ(1, splashes);
    EXPECT_EQ(1, SeCount(ZS02A_SE_WATER));
    Delete(z);
}

} // namespace zs

namespace zs {

// The hug: its motion starts 71 frames before the struggle limit (at once under 71);
// past its frame 71 both players are hurt once. The stand-in hug runs on past that
// frame, so the finish is never started and the return follows the hug's end.
TEST_F(Zs02ATest, TheHugWithoutItsFinish)
{
    for (float limit : {40.0f, 120.0f}) {
        SCOPED_TRACE(limit);
        Recorded02* z = Make(At(0, -20, 34), ZS02A_WAIT, 1000.0f);
        ASSERT_NE(nullptr, z);
        z->m_GachaLimitTime = limit;
        Enter(z, ZS02A_CATCH_HUG, ENEMYMODE_Catch);
        z->calls.clear();
        PlayerDamage();
        int hugAt = -1;
        for (int k = 0; k < 100 && hugAt < 0; ++k) {
            Frames(1);
            for (const Call& c : z->calls)
                if (c.motion == ZS02A_MOT_HUG)
                    hugAt = k;
        }
        EXPECT_NEAR(std::max(0.0f, limit - 71.0f), float(hugAt), 1.0f);
        for (int k = 0; k < 300 && z->m_State == ZS02A_CATCH_HUG; ++k)
            Frames(1);
        EXPECT_EQ(ZS02A_CATCH_GOBACK, z->m_State);
        EXPECT_EQ((std::vector<std::string>{"2 13"}), PlayerDamage());
        for (const Call& c : z->calls)
            EXPECT_NE(ZS02A_MOT_FINISH, c.motion);
        Delete(z);
    }
}

// Killed on a floor it hops (0.9 up) and faces the camera, with the death motion and
// the shake of 1.0 for 5 frames; it lands, shakes 0.24 for 8 frames and ends.
TEST_F(Zs02ATest, ADeadCrawlerHopsOffTheFloor)
{
    Recorded02* z = Make(At(0, -20, 34), ZS02A_WAIT, 1000.0f);
    ASSERT_NE(nullptr, z);
    Frames(1);
    crawlers.log.clear();
    z->calls.clear();
    z->m_HP = 0.0f;
    Enter(z, ZS02A_DEAD, ENEMYMODE_Dead);
    EXPECT_FLOAT_EQ(0.9f, z->m_MoveDir.y);
    ASSERT_FALSE(z->calls.empty());
    EXPECT_EQ(ZS02A_MOT_DEAD, z->calls[0].motion);
    EXPECT_EQ((std::vector<std::string>{"Shake 1 5 0 2"}), crawlers.log);
    EXPECT_LT(z->m_FrontVec.z, -0.99f) << "facing the camera";
    for (int k = 0; k < 200 && z->m_State == ZS02A_DEAD; ++k)
        Frames(1);
    EXPECT_EQ(ZS02A_END, z->m_State);
    int landShakes = 0;
    for (const std::string& s : crawlers.log)
        landShakes += s == "Shake 0.24 8 0 2";
    EXPECT_GE(landShakes, 1);
    EXPECT_NEAR(crawler::kFloorY, Root(z).y, 0.5);
    Delete(z);
}

} // namespace zs

namespace zs {

constexpr int kUpsideDown[3] = {0x8000, 0, 0};

// On a ceiling (stick direction 3) the leap's and the return's arcs turn over: the
// body sinks on its way out and back instead of rising.
TEST_F(Zs02ATest, TheArcsTurnOverOnTheCeiling)
{
    mgr->m_bAttackLock = 1;
    struct Case {
        const char* name;
        KfVectorNNGL at;
        const int (&rot)[3];
        int stickDir;
    };
    const int upright[3] = {0, 0, 0};
    const Case cases[] = {
        {"floor", At(0, -20, 34), upright, CRAWLER_STICK_FLOOR},
        {"ceiling", At(0, 38, 34), kUpsideDown, CRAWLER_STICK_CEILING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorded02* z = Make(c.at, ZS02A_WAIT, 1000.0f, 0, c.rot);
        ASSERT_NE(nullptr, z);
        Frames(3);
        ASSERT_EQ(c.stickDir, z->m_StickDir);
        const KfVectorNNGL home = Root(z);
        z->m_Home = home;
        z->m_FlightTarget = At(0, 0, 12.5f);
        const double sign = c.stickDir == CRAWLER_STICK_CEILING ? -1.0 : 1.0;
        Enter(z, ZS02A_CATCH_FLYING, ENEMYMODE_Catch);
        for (int k = 0; k < 29; ++k) {
            const double s = double(z->m_StateTimer) / 30.0;
            Frames(1);
            ASSERT_EQ(ZS02A_CATCH_FLYING, z->m_State) << k;
            EXPECT_NEAR(home.y * (1 - s) + sign * std::sin(s * 3.141592653589793) * 8.0, Root(z).y, 1e-3) << k;
        }
        Enter(z, ZS02A_CATCH_GOBACK, ENEMYMODE_Catch_failure);
        const KfVectorNNGL up = z->m_UpVec;
        for (int k = 0; k < 30; ++k) {
            const double s = double(z->m_StateTimer) / 31.0;
            Frames(1);
            ASSERT_EQ(ZS02A_CATCH_GOBACK, z->m_State) << k;
            EXPECT_NEAR((home.y + up.y * 7.0) * s + sign * std::sin(s * 3.141592653589793) * 8.0, Root(z).y, 1e-3)
                << k;
        }
        Delete(z);
        mgr->m_bDirectCatch = 0;
    }
}

// Dead on a floor it hops; dead on a ceiling it drops and slides off along its front
// at 0.6 a frame, at 0.12 with the short arc.
TEST_F(Zs02ATest, ADeadCrawlerSlidesOffTheCeiling)
{
    mgr->m_bAttackLock = 1;
    for (uint32_t flags : {0u, ZS02A_CF_SHORT_ARC}) {
        SCOPED_TRACE(flags);
        Recorded02* z = Make(At(0, 38, 34), ZS02A_WAIT, 1000.0f, flags, kUpsideDown);
        ASSERT_NE(nullptr, z);
        Frames(3);
        ASSERT_EQ(CRAWLER_STICK_CEILING, z->m_StickDir);
        z->m_HP = 0.0f;
        Enter(z, ZS02A_DEAD, ENEMYMODE_Dead);
        EXPECT_FLOAT_EQ(0.0f, z->m_MoveDir.y) << "no hop off a ceiling";
        const KfVectorNNGL front = z->m_FrontVec;
        const double slide = flags ? 0.12 : 0.6;
        // A request made between frames is dropped: the first frame starts from the
        // surface.
        Frames(1);
        double vy = -0.045;
        for (int k = 0; k < 5; ++k) {
            const KfVectorNNGL before = Root(z);
            Frames(1);
            ASSERT_EQ(ZS02A_DEAD, z->m_State);
            vy -= 0.045;
            const KfVectorNNGL r = Root(z);
            EXPECT_NEAR(before.x - front.x * slide, r.x, 1e-3) << k;
            EXPECT_NEAR(before.z - front.z * slide, r.z, 1e-3) << k;
            EXPECT_NEAR(before.y + vy - front.y * slide, r.y, 1e-3) << k;
        }
        Delete(z);
    }
}

// On the water the leap off and the landing back each play entry 10 of set 5 and the
// water sound, once.
TEST_F(Zs02ATest, TheWaterLeapSplashesOffAndBack)
{
    mgr->m_bAttackLock = 1;
    Recorded02* z = Make(At(0, -15, 210), ZS02A_WAIT, 1000.0f, ZS02A_CF_SPECIAL_SURFACE);
    ASSERT_NE(nullptr, z);
    Frames(2);
    z->m_TrailTimer = 1000.0f;
    crawlers.effects.clear();
    crawlers.log.clear();
    Enter(z, ZS02A_CATCH_BEGIN, ENEMYMODE_Catch);
    for (int k = 0; k < 200 && z->m_State == ZS02A_CATCH_BEGIN; ++k)
        Frames(1);
    ASSERT_EQ(ZS02A_CATCH_FLYING, z->m_State);
    ASSERT_EQ(1u, crawlers.effects.size());
    EXPECT_EQ(ZS02A_EFFECT_SET, crawlers.effects[0].set);
    EXPECT_EQ(10, crawlers.effects[0].entry);
    EXPECT_EQ(1, SeCount(ZS02A_SE_WATER));
    Enter(z, ZS02A_CATCH_GOBACK, ENEMYMODE_Catch_failure);
    for (int k = 0; k < 60 && z->m_State == ZS02A_CATCH_GOBACK; ++k)
        Frames(1);
    ASSERT_EQ(ZS02A_CATCH_END, z->m_State);
    ASSERT_EQ(2u, crawlers.effects.size());
    EXPECT_EQ(10, crawlers.effects[1].entry);
    EXPECT_EQ(2, SeCount(ZS02A_SE_WATER));
    Delete(z);
    mgr->m_bDirectCatch = 0;
}

// A hit plays one of the variant's three damage motions, chosen by the low eight bits
// of the next integer draw modulo 3, once, from its start.
TEST_F(Zs02ATest, DamageMotionByTheLowBitsOfTheDraw)
{
    for (uint32_t flags : {0u, ZS02A_CF_SPECIAL_SURFACE}) {
        const int16_t* motions = flags ? ZS02A_MOT_DAMAGE_SPECIAL : ZS02A_MOT_DAMAGE;
        for (uint64_t seed : {1u, 2u, 3u, 5u, 8u, 13u}) {
            SCOPED_TRACE(::testing::Message() << "flags " << flags << " seed " << seed);
            Recorded02* z = Make(At(0, -20, 36), ZS02A_WAIT, 1000.0f, flags);
            ASSERT_NE(nullptr, z);
            ZellRandomSeedI(seed);
            uint64_t s = seed;
            const uint32_t draw = ZellRandomStep(&s);
            z->calls.clear();
            Enter(z, ZS02A_DAMAGE, ENEMYMODE_Damage);
            ASSERT_EQ(1u, z->calls.size());
            EXPECT_EQ(motions[(draw & 0xFFu) % 3u], z->calls[0].motion);
            EXPECT_EQ(0u, z->calls[0].link);
            EXPECT_EQ(0.0f, z->calls[0].start);
            EXPECT_EQ(1, z->m_Main.m_nLoopCount);
            Delete(z);
        }
    }
}

// The end holds its pose once its motion comes near its end: the frame stays.
TEST_F(Zs02ATest, TheEndHoldsItsPose)
{
    Recorded02* z = Make(At(0, -20, 34), ZS02A_WAIT, 1000.0f);
    ASSERT_NE(nullptr, z);
    Frames(1);
    z->m_HP = 0.0f;
    Enter(z, ZS02A_DEAD, ENEMYMODE_Dead);
    for (int k = 0; k < 200 && z->m_State == ZS02A_DEAD; ++k)
        Frames(1);
    ASSERT_EQ(ZS02A_END, z->m_State);
    for (int k = 0; k < 200 && z->m_SubStep == 0; ++k)
        Frames(1);
    ASSERT_EQ(1, z->m_SubStep);
    EXPECT_EQ(1, z->m_bStop);
    const float held = z->GetFrameNo();
    Frames(10);
    EXPECT_FLOAT_EQ(held, z->GetFrameNo());
    EXPECT_NEAR(crawler::kFloorY, Root(z).y, 0.5);
    Delete(z);
}

} // namespace zs

// The ZN zako base on the real enemy manager, the generated figure banks and a floor:
// the walk to a push-down place (its two tolerances, walking forward or backward,
// the refusals), the pushes against a double-precision model of their rate, the end
// of a push-down from the player manager's side, the family's hit handling per mode
// with its blend flinch and turn, the corpse's last jerk, the next attack's split on
// the main stream, and the approach joining a push-down.
#include "tests/game/enemy/ZnZakoKit.h"

#include <cstdlib>
#include <functional>
#include <set>

#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "graphics/HyModel.h"

using humankit::Stream;
using znkit::Front;

namespace {

// A zako `d` to the side of a place, away from the other place (which lies on +x).
KfVectorNNGL Beside(const KfVectorNNGL& place, float d) { return humankit::At(place.x - d, 0.0f, place.z); }

// The pushes a frame's log holds, in order.
std::vector<double> PushPowers(const std::vector<std::string>& log)
{
    std::vector<double> powers;
    const std::string tag = "InputPushDownPower ";
    for (const std::string& line : log)
        if (line.rfind(tag, 0) == 0)
            powers.push_back(std::strtod(line.c_str() + tag.size(), nullptr));
    return powers;
}

// The variant a flinch draws from the integer stream: up to ten rand(3) until one
// differs, else the next one.
int ModelVariant(Stream& s, int was)
{
    for (int i = 0; i < 10; ++i) {
        const int d = s.Rand(3);
        if (d != was)
            return d;
    }
    return (was + 1) % 3;
}

} // namespace

// The walker asks for its place once it is nearer than 4.0 on its first step and 2.5
// afterwards; the manager grants the place it found.
TEST_F(ZnZakoTest, PushDownWalkAsksWithinItsTolerance)
{
    struct Row {
        const char* what;
        float distance;
        bool secondStep;
        bool asks;
    };
    const Row rows[] = {
        {"3.0 on the first step", 3.0f, false, true},
        {"4.5 on the first step", 4.5f, false, false},
        {"3.0 on the second step", 3.0f, true, false},
        {"2.0 on the second step", 2.0f, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        KfVectorNNGL place;
        CZakoHumanZN* z = Walker(&place);
        ASSERT_TRUE(z) << "a push-down under way and a zako given the place on the leader's right";
        Enter(z, ZNALL_PRE_PUSHDOWN, ENEMYMODE_Pushdown_walk);
        EXPECT_EQ(8, z->m_RepelPriority);
        KfVectorNNGL at = Beside(place, 10.0f);
        if (r.secondStep) {
            z->SetBasePosQuick(at);
            z->PrePushdown_Exec();
            ASSERT_EQ(ENEMYMODE_Pushdown_walk, z->m_Mode) << "far from its place";
        }
        at = Beside(place, r.distance);
        z->SetBasePosQuick(at);
        z->PrePushdown_Exec();
        EXPECT_EQ(r.asks ? ENEMYMODE_Pushdown : ENEMYMODE_Pushdown_walk, z->m_Mode);
        EXPECT_EQ(r.asks ? 1 : 0, z->m_bPushDown);
        EXPECT_EQ(r.asks ? 1 : -1, z->m_PushDownPlace);
        EXPECT_EQ(r.asks ? ZNALL_PUSHDOWN : ZNALL_PRE_PUSHDOWN, z->m_ReqState);
        EXPECT_EQ(2.5f, z->m_PlaceTolerance);
        Delete(z);
        FreshManager();
    }
}

// Standing beyond its place as the camera sees it, the walker walks forward facing the
// place; on the near side it walks backward with its back to it; unable to turn it
// walks backward as it stands. Init picks the direction without turning; each step
// turns by at most the walk's turn step.
TEST_F(ZnZakoTest, PushDownWalkFacesItsPlaceOrBacksToIt)
{
    struct Row {
        const char* what;
        float dx, ahead;  // from the place
        int lock;
        float turnDelay;
        float startOff;  // the yaw before the step, from the goal
        bool forward;
        float turned;    // the turn the step makes toward the goal
    };
    const Row rows[] = {
        {"beyond its place, far from the goal", 1.5f, 6.0f, 0, 0.0f, 10000.0f, true, -2592.0f},
        {"beyond its place, near the goal", 1.5f, 6.0f, 0, 0.0f, -1000.0f, true, 1000.0f},
        {"on the near side", 1.5f, -6.0f, 0, 0.0f, -20000.0f, false, 2592.0f},
        {"turning locked", 1.5f, 6.0f, 1, 0.0f, 10000.0f, false, 0.0f},
        {"before its turn delay", 1.5f, 6.0f, 0, 1000.0f, 10000.0f, false, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        KfVectorNNGL place;
        CZakoHumanZN* z = Walker(&place);
        ASSERT_TRUE(z) << "a push-down under way and a zako given the place on the leader's right";
        KfVectorNNGL at = humankit::At(place.x + r.dx, 0.0f, place.z - r.ahead);
        z->SetBasePosQuick(at);
        z->m_bTurnLock = r.lock;
        z->m_TurnDelay = r.turnDelay;
        const double h = znkit::Heading(r.dx, -r.ahead);
        const double goal = r.forward ? h + 32768.0 : h;
        const int before = int(std::lround(goal + r.startOff)) & 0xFFFF;
        z->m_Rot.y = before;
        Enter(z, ZNALL_PRE_PUSHDOWN, ENEMYMODE_Pushdown_walk);
        EXPECT_EQ(37, z->m_nMotionNo);
        EXPECT_EQ(r.forward ? 1.0f : -1.0f, z->m_Main.m_fSpeed);
        EXPECT_EQ(before, z->m_Rot.y) << "Init does not turn";

        z->m_MoveDist = 1.0f;  // walking: the full turn step
        z->PrePushdown_Exec();
        ASSERT_EQ(ENEMYMODE_Pushdown_walk, z->m_Mode);
        EXPECT_EQ(r.forward ? 1.0f : -1.0f, z->m_Main.m_fSpeed);
        EXPECT_NEAR(r.turned, znkit::YawDiff(z->m_Rot.y, before), 1.5);
        EXPECT_GE(z->m_Rot.y, 0);
        EXPECT_LT(z->m_Rot.y, 65536);
        Delete(z);
        FreshManager();
    }
}

// The walk gives up when the push-down ended, nobody pushes any more, a push-down
// attack runs or the manager refuses the place; with three pushers already it asks
// for place -1 wherever it stands.
TEST_F(ZnZakoTest, PushDownWalkRefusalsAndTheFourthPusher)
{
    using Setup = std::function<void(CZakoHumanZN& leader)>;
    struct Row {
        const char* what;
        Setup setup;
        bool atPlace;
        int wantMode;
        int wantPlace;
    };
    const Row rows[] = {
        {"the push-down ended", [this](CZakoHumanZN&) { mgr->m_bPushDownEnd = 1; }, true,
         ENEMYMODE_Wait, -1},
        {"nobody pushes", [](CZakoHumanZN& l) { l.m_bPushDown = 0; }, true, ENEMYMODE_Wait, -1},
        {"a push-down attack runs",
         [this](CZakoHumanZN&) {
             CZakoHumanZN* a = Zn(Front(20, 40));
             a->m_bPushDownAttack = 1;
         },
         true, ENEMYMODE_Wait, -1},
        {"the players cannot be hurt", [this](CZakoHumanZN&) { players.hurtable = 0; }, true,
         ENEMYMODE_Wait, -1},
        {"three pushing", [this](CZakoHumanZN&) {
             Pushing(Zn(Front(6, 18)), 1);
             Pushing(Zn(Front(-6, 18)), 2);
         }, false, ENEMYMODE_Pushdown, -1},
        {"three pushing, the players cannot be hurt",
         [this](CZakoHumanZN&) {
             Pushing(Zn(Front(6, 18)), 1);
             Pushing(Zn(Front(-6, 18)), 2);
             players.hurtable = 0;
         },
         false, ENEMYMODE_Wait, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        KfVectorNNGL place;
        CZakoHumanZN* leader = nullptr;
        CZakoHumanZN* z = Walker(&place, &leader);
        ASSERT_TRUE(z) << "a push-down under way and a zako given the place on the leader's right";
        KfVectorNNGL at = r.atPlace ? Beside(place, 1.0f) : Front(15, 60);
        z->SetBasePosQuick(at);
        Enter(z, ZNALL_PRE_PUSHDOWN, ENEMYMODE_Pushdown_walk);
        r.setup(*leader);
        z->PrePushdown_Exec();
        EXPECT_EQ(r.wantMode, z->m_Mode);
        EXPECT_EQ(r.wantPlace, z->m_PushDownPlace);
        EXPECT_EQ(r.wantMode == ENEMYMODE_Pushdown ? 1 : 0, z->m_bPushDown);
        if (r.wantMode == ENEMYMODE_Pushdown) {
            EXPECT_EQ(-1, z->m_PushDownPosNo);
        }
        players.hurtable = 1;
        FreshManager();
    }
}

// Each pusher at a place pushes with the power (0.8 + 0.4 frand) x 0.35 whenever its
// timer, lowered by the push weight each frame unit, runs out: w pushes a frame unit,
// none at weight 0; a pusher without a place gives none and draws nothing.
TEST_F(ZnZakoTest, PushesAtThePushWeightRate)
{
    struct Row {
        int place;
        float weightFactor;
    };
    const Row rows[] = {{0, 0.0613f}, {0, 0.4421f}, {0, 1.4177f}, {0, 0.0f}, {1, 0.4421f}, {-1, 0.4421f}};
    constexpr int kFrames = 300;
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "place " << r.place << " weight factor " << r.weightFactor);
        CZakoHumanZN* leader = PushDownUnderWay();
        CZakoHumanZN* z = r.place == 0 ? leader : Zn(Front(6, 18));
        ASSERT_TRUE(leader && z);
        Pushing(z, r.place);
        z->m_PushDownWeightFactor = r.weightFactor;
        Enter(z, ZNALL_PUSHDOWN, ENEMYMODE_Pushdown);
        EXPECT_EQ(1.0f, z->m_PushTimer);
        EXPECT_EQ(1, z->m_bNoDeadByShot) << "guards on";
        EXPECT_EQ(0, z->m_bNoDead);
        EXPECT_EQ(r.place == 0 ? 1 : 0, z->m_bPushDownMark) << "the leader is marked";
        const double w = z->GetPushDownWeight();
        const uint64_t seed = 77;
        ZellRandomSeed(seed);
        Stream s{seed};
        Log();
        double t = 1.0, margin = 1.0;
        int pushes = 0;
        for (int f = 0; f < kFrames; ++f) {
            z->Pushdown_Exec();
            t -= w;
            std::vector<double> want;
            while (t <= 0.0) {
                if (r.place >= 0)
                    want.push_back((0.8 + 0.4 * double(s.Next()) / 2147483648.0) * 0.35);
                t += 1.0;
            }
            margin = std::min(margin, std::fabs(t));
            const std::vector<double> got = PushPowers(Log());
            ASSERT_EQ(want.size(), got.size()) << "frame " << f;
            for (size_t i = 0; i < want.size(); ++i)
                EXPECT_NEAR(want[i], got[i], 1e-5) << "frame " << f;
            pushes += int(got.size());
        }
        ASSERT_GT(margin, 1e-4) << "the model's timer must stay clear of 0 for single precision to agree";
        EXPECT_EQ(ENEMYMODE_Pushdown, z->m_Mode) << "still pushing";
        if (r.place < 0 || r.weightFactor == 0.0f)
            EXPECT_EQ(0, pushes);
        else
            EXPECT_NEAR(w * kFrames, pushes, 1.0);
        EXPECT_EQ(s.Next(), ZellRandomStep(&_zell_random_seed)) << "one draw a push, no other";

        z->Pushdown_Exit();
        EXPECT_EQ(1, z->m_RepelPriority);
        EXPECT_EQ(0, z->m_bNoDeadByShot) << "guards off";
        FreshManager();
    }
}

// A pusher beside a leader who has gone stops pushing; one without a place stops and
// lets go of the push-down attack too once nobody pushes and only an attack is left;
// the leader itself keeps on.
TEST_F(ZnZakoTest, PushersStopWithoutTheirLeader)
{
    struct Row {
        const char* what;
        int place;
        bool leader;
        int pushDown, pushDownAttack;
        bool stops;
        int wantAttack;
    };
    const Row rows[] = {
        {"beside a leader", 1, true, 1, 0, false, 0},
        {"beside nobody", 2, false, 1, 1, true, 1},
        {"the leader alone", 0, false, 1, 0, false, 0},
        {"no place, only an attack left", -1, false, 0, 1, true, 0},
        {"no place, pushers left", -1, true, 1, 1, false, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CZakoHumanZN* z = Zn(Front(6, 18));
        ASSERT_NE(nullptr, z);
        if (r.leader)
            Pushing(Zn(Front(0, 20)), 0);
        Pushing(z, r.place);
        z->m_bPushDown = r.pushDown;
        z->m_bPushDownAttack = r.pushDownAttack;
        Enter(z, ZNALL_PUSHDOWN, ENEMYMODE_Pushdown);
        z->Pushdown_Exec();
        EXPECT_EQ(r.stops ? ENEMYMODE_Wait : ENEMYMODE_Pushdown, z->m_Mode);
        EXPECT_EQ(r.stops ? 0 : r.pushDown, z->m_bPushDown);
        EXPECT_EQ(r.wantAttack, z->m_bPushDownAttack);
        FreshManager();
    }
}

// The push-down motion by the place held: 217, 218, 216, 219, 220; without a place one
// of places 1 to 4 by two bits of the integer stream.
TEST_F(ZnZakoTest, PushDownMotionByPlace)
{
    CZakoHumanZN* z = Zn(Front(0, 20));
    ASSERT_NE(nullptr, z);
    const int byPlace[5] = {217, 218, 216, 219, 220};
    for (int place = 0; place < 5; ++place) {
        z->m_PushDownPlace = place;
        const uint64_t state = ZellRandomSeedI(5);
        const SMotionParam& m = z->GetPushDownInfo();
        EXPECT_EQ(5u, ZellRandomSeedI(state)) << "no draw with a place";
        EXPECT_EQ(210, m.m_nBank);
        EXPECT_EQ(byPlace[place], m.m_nMotion);
        EXPECT_EQ(1u, m.m_bLink);
        EXPECT_EQ(1.0f, m.m_fSpeed);
        EXPECT_EQ(0.0f, m.m_fStart);
    }
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        z->m_PushDownPlace = -1;
        ZellRandomSeedI(seed);
        Stream s{seed};
        const int motion = z->GetPushDownInfo().m_nMotion;
        EXPECT_EQ(byPlace[(s.Next() & 3u) + 1], motion) << "seed " << seed;
        seen.insert(motion);
    }
    EXPECT_EQ((std::set<int>{216, 218, 219, 220}), seen);
}

// The player manager ends a push-down: broken free (0), every pusher is thrown off;
// turned into a beating (1), the leader starts it through the manager, the two beside
// it keep pushing and the others wait.
TEST_F(ZnZakoTest, PushDownEndFromThePlayersSide)
{
    struct Row {
        unsigned flag;
        int place;
        int wantMode, wantState, wantPlace, wantPushDown;
    };
    const Row rows[] = {
        {0, 1, ENEMYMODE_Catch_failure, ZXALL_TSUKAMI_FAILURE, -1, 1},
        {0, 0, ENEMYMODE_Catch_failure, ZXALL_TSUKAMI_FAILURE, -1, 1},
        {1, 0, ENEMYMODE_Lynch, ZXALL_LYNCH, 0, 1},
        {1, 1, ENEMYMODE_Pushdown, ZNALL_PUSHDOWN, 1, 1},
        {1, 2, ENEMYMODE_Pushdown, ZNALL_PUSHDOWN, 2, 1},
        {1, 3, ENEMYMODE_Wait, ZXALL_WAIT, -1, 0},
        {1, -1, ENEMYMODE_Wait, ZXALL_WAIT, -1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "flag " << r.flag << " place " << r.place);
        CZakoHumanZN* z = Zn(Front(3, 25), ZNALL_PUSHDOWN);
        ASSERT_NE(nullptr, z);
        Pushing(z, r.place);
        z->m_bPushDownAttack = 1;
        z->m_State = z->m_ReqState = ZNALL_PUSHDOWN;
        z->PushDownCancelMsg(r.flag);
        EXPECT_EQ(r.wantMode, z->m_Mode);
        EXPECT_EQ(r.wantState, z->m_ReqState);
        EXPECT_EQ(r.wantPlace, z->m_PushDownPlace);
        EXPECT_EQ(r.wantPushDown, z->m_bPushDown);
        EXPECT_EQ(r.wantPushDown, z->m_bPushDownAttack);
        if (r.wantMode == ENEMYMODE_Lynch) {
            EXPECT_EQ(3, mgr->m_NumLynchPerson) << "the manager's lynch of a push-down";
            EXPECT_EQ(0, z->m_LynchSlot);
            EXPECT_NEAR(14.5, std::hypot(z->m_Pos.x, z->m_Pos.z), 1e-3) << "put before the players";
        }
        FreshManager();
    }
}

// Without an enemy manager the walk gives up at once, a leader pushes on (no power goes
// anywhere) and the end of a beating starts no lynch.
TEST_F(ZnZakoTest, PushDownWithoutAManager)
{
    delete mgr;
    mgr = nullptr;
    ASSERT_EQ(nullptr, pEnemyMgr);
    CZakoHumanZN* walker = Orphan(Front(6, 18));
    CZakoHumanZN* leader = Orphan(Front(0, 20));
    ASSERT_TRUE(walker && leader);
    Enter(walker, ZNALL_PRE_PUSHDOWN, ENEMYMODE_Pushdown_walk);
    walker->PrePushdown_Exec();
    EXPECT_EQ(ENEMYMODE_Wait, walker->m_Mode);
    EXPECT_EQ(ZXALL_WAIT, walker->m_ReqState);

    Pushing(leader, 0);
    leader->m_PushDownWeightFactor = 2.0f;
    Enter(leader, ZNALL_PUSHDOWN, ENEMYMODE_Pushdown);
    for (int i = 0; i < 10; ++i)
        leader->Pushdown_Exec();
    EXPECT_EQ(ENEMYMODE_Pushdown, leader->m_Mode);
    leader->PushDownCancelMsg(1);
    EXPECT_EQ(ENEMYMODE_Pushdown, leader->m_Mode) << "no lynch";
    EXPECT_EQ(0, leader->m_PushDownPlace);
    leader->PushDownCancelMsg(0);
    EXPECT_EQ(ENEMYMODE_Catch_failure, leader->m_Mode);
}

// A shot by mode: busy zako (attacking, throwing, beating, grabbing, guarded) are hurt
// and twist their waist but neither flinch nor turn; walking ones flinch with a blend;
// the others also turn at once to face the shooter. A blast neither flinches nor
// turns; a flinch of less than 5 frame units is not restarted; an angry zako far
// enough away breaks into a run unless a push-down holds it.
TEST_F(ZnZakoTest, HitHandlingByMode)
{
    struct Row {
        const char* what;
        int mode;
        float stateTimer;
        int part;
        int noDeadByShot;
        int damageEnable;
        float dashRate;
        int pushing;
        bool hurt, twists, flinches, turns, letsGo;
        int wantMode;
    };
    const int W = ENEMYMODE_Wait;
    const Row rows[] = {
        {"attacking", ENEMYMODE_Attack, 30, 31, 0, 1, 0, 1, true, true, false, false, false, ENEMYMODE_Attack},
        {"throwing", ENEMYMODE_Throw, 30, 31, 0, 1, 0, 1, true, true, false, false, false, ENEMYMODE_Throw},
        {"beating", ENEMYMODE_Lynch, 30, 31, 0, 1, 0, 1, true, true, false, false, false, ENEMYMODE_Lynch},
        {"grabbing", ENEMYMODE_Catch, 30, 31, 0, 1, 0, 1, true, true, false, false, false, ENEMYMODE_Catch},
        {"grabbing, late in the leap", ENEMYMODE_Catch, 30, 31, 1, 1, 0, 1, true, false, false, false, false,
         ENEMYMODE_Catch},
        {"pushing (guarded)", ENEMYMODE_Pushdown, 30, 31, 1, 1, 0, 1, true, true, false, false, false,
         ENEMYMODE_Pushdown},
        {"walking", ENEMYMODE_Walk, 30, 31, 0, 1, 0, 1, true, false, true, false, true, ENEMYMODE_Walk},
        {"backing off", ENEMYMODE_Back, 30, 24, 0, 1, 0, 1, true, false, true, false, true, ENEMYMODE_Back},
        {"waiting", W, 30, 31, 0, 1, 0, 1, true, false, true, true, true, W},
        {"waiting, hit in the leg", W, 30, 5, 0, 1, 0, 1, true, false, true, true, true, W},
        {"waiting, a part of no row", W, 30, 1, 0, 1, 0, 1, false, false, false, true, true, W},
        {"waiting, a blast", W, 30, -1, 0, 1, 0, 1, true, false, false, false, true, W},
        {"flinching for 2", ENEMYMODE_Damage, 2, 31, 0, 1, 0, 1, true, false, false, false, false,
         ENEMYMODE_Damage},
        {"flinching for 5", ENEMYMODE_Damage, 5, 31, 0, 1, 0, 1, true, false, true, true, true, ENEMYMODE_Damage},
        {"damage off", W, 30, 31, 0, 0, 0, 1, false, false, false, false, false, W},
        {"waiting, angry", W, 30, 31, 0, 1, 2.0f, 0, true, false, true, true, false, ENEMYMODE_Run},
        {"waiting, angry, a push-down holds it", W, 30, 31, 0, 1, 2.0f, 1, true, false, true, true, true, W},
        {"walking, angry", ENEMYMODE_Walk, 30, 31, 0, 1, 2.0f, 0, true, false, true, false, false, ENEMYMODE_Run},
    };
    const KfVectorNNGL dir = humankit::At(0.3f, -0.1f, 0.95f);
    const double faceShooter = znkit::Heading(-dir.x, -dir.z);
    constexpr int kYaw = 12345;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CZakoHumanZN* z = Zn(Front(2, 40));
        ASSERT_NE(nullptr, z);
        z->m_Mode = r.mode;
        z->m_StateTimer = r.stateTimer;
        z->m_bNoDeadByShot = r.noDeadByShot;
        z->m_bDamageEnable = r.damageEnable;
        z->m_DashRate = r.dashRate;
        z->m_bPushDown = r.pushing;
        z->m_HP = 1.0e6f;  // a blast does not kill it
        z->m_Rot.y = kYaw;
        const int variant = z->m_Variant;
        HitMsgParam shot = humankit::Shot(r.part, dir);
        z->ColliHitMsg(&shot);

        EXPECT_EQ(r.hurt, z->m_HP < 1.0e6f) << "type 0 takes no damage on a part of no row";
        EXPECT_EQ(r.twists ? 1 : 0, z->m_bTwist);
        EXPECT_EQ(1, z->m_bWaistTwist) << "the waist twist is enabled again";
        const HyMotion* blend = z->m_Main.m_Blend[0].m_pMotion;
        if (r.flinches) {
            const int row = z->GetNodeName(r.part);
            const int first = row == 0 ? 150 : row == 1 ? 153 : row == 2 ? 157 : 147;
            EXPECT_TRUE(blend == DataMgr_GetMotion(210, first + z->m_Variant)) << "the row's blend of the variant";
            EXPECT_NE(variant, z->m_Variant) << "a flinch changes the variant";
        } else {
            EXPECT_EQ(nullptr, blend);
        }
        if (r.turns)
            EXPECT_NEAR(0.0, znkit::YawDiff(z->m_Rot.y, faceShooter), 1.0);
        else
            EXPECT_EQ(kYaw, z->m_Rot.y);
        EXPECT_EQ(r.wantMode, z->m_Mode);
        EXPECT_EQ(r.letsGo ? 0 : r.pushing, z->m_bPushDown) << "a reacting zako lets go of the push-down";
        Delete(z);
    }
}

// The blend flinch goes into the first main-layer blend part without a motion, from
// its first frame, looping once; with all five parts busy it is left out.
TEST_F(ZnZakoTest, FlinchBlendTakesTheFirstFreePart)
{
    struct Row {
        unsigned busy;  // bit k: part k plays already
        int want;       // the part taking the flinch, -1 none
    };
    const Row rows[] = {{0x00, 0}, {0x03, 2}, {0x05, 1}, {0x0F, 4}, {0x1F, -1}};
    HyMotion* other = DataMgr_GetMotion(210, 147);
    ASSERT_NE(nullptr, other);
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "busy " << r.busy);
        CZakoHumanZN* z = Zn(Front(2, 40));
        ASSERT_NE(nullptr, z);
        z->m_DashRate = 0.0f;
        for (int k = 0; k < 5; ++k)
            z->m_Main.m_Blend[k].m_pMotion = (r.busy >> k) & 1u ? other : nullptr;
        z->m_LastHitPart = 36;  // damage row 2
        const uint64_t seed = 40 + r.busy;
        ZellRandomSeedI(seed);
        Stream s{seed};
        const int variant = ModelVariant(s, z->m_Variant);
        z->SetHitBlend();
        EXPECT_EQ(variant, z->m_Variant);
        HyMotion* flinch = DataMgr_GetMotion(210, 157 + variant);
        ASSERT_NE(nullptr, flinch);
        for (int k = 0; k < 5; ++k) {
            const SMotionBlendParts& p = z->m_Main.m_Blend[k];
            if (k == r.want) {
                EXPECT_EQ(flinch, p.m_pMotion);
                EXPECT_EQ(std::min(flinch->GetStartMotionFrame(), flinch->GetMaxMotionFrame()), p.m_fFrame);
                EXPECT_EQ(1, p.m_nLoopKind);
                EXPECT_EQ(1.0f, p.m_fSpeed);
                EXPECT_EQ(0u, p.m_bNoRemap);
            } else {
                EXPECT_EQ((r.busy >> k) & 1u ? other : nullptr, p.m_pMotion) << "part " << k;
            }
        }
        for (SMotionBlendParts& p : z->m_Main.m_Blend)
            p.m_pMotion = nullptr;
        Delete(z);
    }
}

// A corpse in death motion 127 jerks once to a shot from its frame 40: motion 128 or
// 129 by a bit of the integer stream drawn after the hit sound's draw and the flinch's
// variant. Earlier shots and later ones change nothing.
TEST_F(ZnZakoTest, CorpseJerksOnceFromFrame40)
{
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        CZakoHumanZN* z = Zn(Front(2, 40));
        ASSERT_NE(nullptr, z);
        z->m_HP = 0.0f;
        z->m_Mode = ENEMYMODE_Dead;
        ASSERT_EQ(1, z->ChangeMotion(127, 0, 0.0f, 1.0f, 210));
        z->m_bDeathPose = 1;
        z->SetFrameNo(39.5f);
        HitMsgParam shot = humankit::Shot(31, humankit::At(0, 0, 1));
        z->ColliHitMsg(&shot);
        EXPECT_EQ(127, z->m_nMotionNo) << "before frame 40";
        EXPECT_EQ(1, z->m_bDeathPose);

        z->SetFrameNo(40.0f);
        ZellRandomSeedI(seed);
        Stream s{seed};
        s.Next();
        ModelVariant(s, z->m_Variant);
        const int want = (s.Next() & 1u) ? 128 : 129;
        z->ColliHitMsg(&shot);
        EXPECT_EQ(want, z->m_nMotionNo);
        EXPECT_EQ(0, z->m_bDeathPose);
        seen.insert(z->m_nMotionNo);

        z->SetFrameNo(10.0f);
        ASSERT_EQ(1, z->ChangeMotion(127, 0, 0.0f, 1.0f, 210));
        z->SetFrameNo(60.0f);
        z->ColliHitMsg(&shot);
        EXPECT_EQ(127, z->m_nMotionNo) << "once";
        Delete(z);
    }
    EXPECT_EQ((std::set<int>{128, 129}), seen);
}

// The next attack splits on one draw of the main stream at 0.6: below, a throw when
// the manager grants it; from it on, the push-down (leading it from place 0, joining
// one under way); else a grab, an attack, or waiting to attack.
TEST_F(ZnZakoTest, NextAttackSplitsOnTheMainStream)
{
    // Seeds whose first draw lies on either side of the split, close to it.
    std::vector<uint64_t> seeds;
    bool below = false, above = false;
    for (uint64_t seed = 1; seed < 200000 && !(below && above); ++seed) {
        Stream s{seed};
        const float f = s.Unit();
        if (!below && f < 0.6f && f > 0.599f) {
            seeds.push_back(seed);
            below = true;
        }
        if (!above && f >= 0.6f && f < 0.601f) {
            seeds.push_back(seed);
            above = true;
        }
    }
    ASSERT_TRUE(below && above);
    for (uint64_t seed = 1; seed <= 10; ++seed)
        seeds.push_back(seed);

    using Setup = std::function<CZakoHumanZN*()>;
    struct Row {
        const char* what;
        Setup setup;
        float catchRate;
        int below, above;
    };
    const Row rows[] = {
        {"alone and near: a throw, else an attack",
         [this]() { return Zn(Front(0, 20)); }, 0.0f, ZNNEXT_THROW, ZNNEXT_ATTACK},
        {"a crowd, none pushing: a throw, else leading a push-down",
         [this]() {
             CZakoHumanZN* z = Zn(Front(0, 20));
             Zn(Front(10, 40));
             Zn(Front(-10, 40));
             return z;
         },
         0.0f, ZNNEXT_THROW, ZNNEXT_PUSHDOWN},
        {"a push-down under way: waiting to attack, else joining it",
         [this]() {
             PushDownUnderWay();
             return Zn(Front(-6, 45));
         },
         0.0f, ZNNEXT_ATTACK_WAIT, ZNNEXT_PUSHDOWN_WALK},
        {"a crowd, the zako may not throw: an attack either way",
         [this]() {
             CZakoHumanZN* z = Zn(Front(0, 20));
             Zn(Front(10, 40));
             Zn(Front(-10, 40));
             z->m_bMayThrow = 0;
             return z;
         },
         0.0f, ZNNEXT_ATTACK, ZNNEXT_ATTACK},
        {"alone, may grab: a grab either way",
         [this]() {
             CZakoHumanZN* z = Zn(Front(0, 20));
             z->m_bMayThrow = 0;
             return z;
         },
         2.0f, ZNNEXT_CATCH, ZNNEXT_CATCH},
        {"a push-down attack runs: waiting to attack either way",
         [this]() {
             Zn(Front(-12, 30))->m_bPushDownAttack = 1;
             return Zn(Front(0, 20));
         },
         0.0f, ZNNEXT_ATTACK_WAIT, ZNNEXT_ATTACK_WAIT},
    };
    CameraMode(CAMCTRL_MODE_ENMLOCK);
    for (const Row& r : rows) {
        for (uint64_t seed : seeds) {
            SCOPED_TRACE(::testing::Message() << r.what << ", seed " << seed);
            CZakoHumanZN* z = r.setup();
            ASSERT_NE(nullptr, z);
            z->m_ThrowRate = 2.0f;  // LetsThrow always answers 1
            z->m_CatchRate = r.catchRate;
            ZellRandomSeed(seed);
            Stream s{seed};
            const int want = s.Unit() < 0.6f ? r.below : r.above;
            EXPECT_EQ(want, z->GetMyNextAttack());
            FreshManager();
        }
    }
}

// Approaching while a push-down runs: a place found, or none while no push-down attack
// runs, sends the zako to the push-down walk (the last of its requests); a push-down
// attack sends it to wait; a human zako without the push-down walk waits.
TEST_F(ZnZakoTest, ApproachJoinsAPushDown)
{
    struct Row {
        const char* what;
        bool zn;
        uint32_t flags;  // without ENEMY_CF_MAY_THROW no place is found
        bool attack;
        int wantPlace, wantMode, wantState;
    };
    const Row rows[] = {
        {"a place found", true, ENEMY_CF_MAY_THROW, false, 1, ENEMYMODE_Pushdown_walk, ZNALL_PRE_PUSHDOWN},
        {"no place", true, 0, false, -1, ENEMYMODE_Pushdown_walk, ZNALL_PRE_PUSHDOWN},
        {"a push-down attack runs", true, ENEMY_CF_MAY_THROW, true, -1, ENEMYMODE_Wait, ZXALL_WAIT},
        {"no place, a bare human zako", false, 0, false, -1, ENEMYMODE_Wait, ZXALL_WAIT},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (!r.zn)
            EnemyMgr_SetZakoFactory(emgrkit::kZakoType, &humankit::MakeHuman);
        CZakoHuman* leader = Human(Front(0, 40));
        Human(Front(-30, 60));
        CZakoHuman* z = Human(Front(-6, 50), ZXALL_WAIT, r.flags);
        ASSERT_TRUE(leader && z);
        leader->m_bPushDown = 1;
        leader->m_PushDownPlace = 0;
        if (r.attack)
            Human(Front(-12, 30))->m_bPushDownAttack = 1;
        Enter(z, ZXALL_APPROACH, ENEMYMODE_Walk);
        z->Approach_Exec();
        EXPECT_EQ(r.wantMode, z->m_Mode);
        EXPECT_EQ(r.wantState, z->m_ReqState);
        EXPECT_EQ(r.wantPlace, z->m_PushDownPosNo);
        EnemyMgr_SetZakoFactory(emgrkit::kZakoType, &znkit::MakeBareZn);
        FreshManager();
    }
}

// A ZN zako whose reflection cannot be made fails its second creation step: the
// manager deletes it and keeps nothing, where a bare human zako is made. One made in a
// state starts that state as it is made.
TEST_F(ZnZakoTest, CreationNeedsTheReflection)
{
    CZakoHumanZN* z = Zn(Front(0, 30), ZXALL_NOMOVE);
    ASSERT_NE(nullptr, z);
    EXPECT_NE(nullptr, z->m_pReflectObj);
    EXPECT_EQ(0, z->m_bDeathPose);
    EXPECT_EQ(36, z->m_nMotionNo) << "the stand-still's motion from the start";
    EXPECT_EQ(1, z->m_bNoDeadByShot) << "and its guards";
    EXPECT_EQ(8, z->m_RepelPriority);
    Delete(z);

    g_pJobMgr->ReqFreeDataBank(210, 1);
    frame.data.Steps();
    ASSERT_FALSE(DataMgr_IsLoadDataBank(210));
    SEnemyCreateParam r = emgrkit::Record(emgrkit::kZakoType);
    EnemyMgr_SetZakoFactory(emgrkit::kZakoType, &humankit::MakeHuman);
    ASSERT_EQ(1, mgr->CreateZako(&r)) << "the bare human zako needs no reflection";
    Delete(mgr->m_pZako[0]);
    EnemyMgr_SetZakoFactory(emgrkit::kZakoType, &znkit::MakeBareZn);
    EXPECT_EQ(0, mgr->CreateZako(&r));
    for (CZakoBase* slot : mgr->m_pZako)
        EXPECT_EQ(nullptr, slot);
}

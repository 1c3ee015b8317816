// The watching zombie (ZN01A, types 3, 4 and 9) and the poster-tearing zombie (ZN05A,
// type 10) over frames: the eyes posed frame by frame against a double-precision model
// fed by a model of the integer stream (quarter steps truncated toward 0, targets moved
// only by the one draw in four, one yaw target, the eye matrices off the head's node),
// a pose taken twice drawing twice, other accessories left as the pose has them; the
// types' own rows and figures; ZN05A's strike kinds by the draw, and its attack wait's
// own drawn choice (backing off out of view before the throw test, staying when nothing
// is granted).
#include "tests/game/zako/zn/ZnClassKit.h"

#include <array>
#include <cmath>

#include "game/enemy/EnemyMgr.h"
#include "game/frame/data/DataMgr.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyObject3D.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"

using humankit::Stream;
using znclass::Streams;
using znkit::Front;

namespace {

// The eyes as the model has them: angles in 16-bit units, as ints.
struct EyeModel {
    std::array<int, 2> pitch{}, yaw{}, pitchTarget{}, yawTarget{};
    int retargets = 0, steps = 0;

    // One eye posed: its draws from `ints`.
    void Pose(int e, Stream& ints)
    {
        if (ints.Next() & 3u) {
            pitch[e] += (pitchTarget[e] - pitch[e]) / 4;
            yaw[e] += (yawTarget[e] - yaw[e]) / 4;
            ++steps;
            return;
        }
        pitchTarget[0] = int(ints.Next() & 16383u) - 8192;
        pitchTarget[1] = int(ints.Next() & 16383u) - 8192;
        yawTarget[0] = yawTarget[1] = int(ints.Next() & 16383u) - 8192;
        ++retargets;
    }
};

using Mat = std::array<double, 16>;  // column-major, as the model renderer keeps them

Mat Mul(const Mat& a, const Mat& b)
{
    Mat m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                m[size_t(c * 4 + r)] += a[size_t(k * 4 + r)] * b[size_t(c * 4 + k)];
    return m;
}

Mat Unit()
{
    Mat m{};
    m[0] = m[5] = m[10] = m[15] = 1.0;
    return m;
}

// A turn of `units` 16-bit angle units about axis 0 (x) or 1 (y), right-handed.
Mat Turn(int axis, int units)
{
    const double a = units * 3.14159265358979323846 / 32768.0, c = std::cos(a), s = std::sin(a);
    Mat m = Unit();
    if (axis == 0) {
        m[5] = c, m[6] = s, m[9] = -s, m[10] = c;
    } else {
        m[0] = c, m[2] = -s, m[8] = s, m[10] = c;
    }
    return m;
}

// The eye's matrix: the head's node, the eye's place off it, its yaw a quarter turn on,
// its pitch.
Mat EyeMatrix(const KfMatrixNNGL& head, int e, int yaw, int pitch)
{
    Mat n;
    for (int i = 0; i < 16; ++i)
        n[size_t(i)] = head.m[i];
    Mat t = Unit();
    const double side = e == 0 ? -0.26 : 0.26;
    t[12] = 0.9714, t[13] = 0.4659, t[14] = side;
    return Mul(Mul(Mul(n, t), Turn(1, yaw + 16384)), Turn(0, pitch));
}

// The damage lines of a log, "player kind".
std::vector<std::string> HurtIn(const std::vector<std::string>& log)
{
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.rfind("DamagePlayer ", 0) == 0)
            out.push_back(line.substr(13));
    return out;
}

// An integer-stream state whose next draw's lowest bit is `bit`.
uint64_t IntSeedWithBit(unsigned bit)
{
    for (uint64_t seed = 11;; ++seed) {
        Stream s{seed};
        if ((s.Next() & 1u) == bit)
            return seed;
    }
}

// A float-stream state whose next draw is in [lo, hi).
uint64_t FloatSeedIn(float lo, float hi)
{
    for (uint64_t seed = 5;; ++seed) {
        Stream s{seed};
        const float f = s.Unit();
        if (f >= lo && f < hi)
            return seed;
    }
}

} // namespace

// Frame after frame each eye takes one or four integer draws as the pose is taken, in
// node order; its angles move a quarter of the way to its targets (truncated toward
// 0) except on the draw in four that sets new targets for both eyes (one common yaw
// target), and stay within +-8192; the eye's node is the head's node moved and turned
// by them. Nothing else of the frame draws from the integer stream.
TEST_F(ZnClassTest, TheEyesRollAsTheModelSays)
{
    for (int type : {3, 4, 9}) {
        SCOPED_TRACE(type);
        auto* z = dynamic_cast<CZN01AAI*>(Make(type, Front(0, 40), ZN01A_NOMOVE));
        ASSERT_NE(nullptr, z);
        ASSERT_NE(nullptr, z->m_pDispObj[0]);
        ASSERT_EQ(CK_WATCHER_FIGURE_NODES, z->m_pDispObj[0]->GetNodeCount());
        ASSERT_EQ(z->m_pDispObj[0], z->m_pTarget);
        EyeModel model;
        // At rest as made.
        for (int e = 0; e < 2; ++e)
            EXPECT_EQ(0, z->m_Eyes.pitch[e] | z->m_Eyes.yaw[e] | z->m_Eyes.pitchTarget[e] | z->m_Eyes.yawTarget[e]);
        ZellRandomSeedI(uint64_t(type) * 104729u);
        int moved = 0;
        for (int f = 0; f < 240; ++f) {
            Stream ints{_zell_random_seed_int};
            frame.Frame();
            for (int e = 0; e < 2; ++e)
                model.Pose(e, ints);
            ASSERT_EQ(ints.state, _zell_random_seed_int) << "frame " << f << ": the eyes' draws alone";
            const KfMatrixNNGL head = z->m_pMatShot->nodes[ZN01A_EYE_HEAD_NODE];
            for (int e = 0; e < 2; ++e) {
                SCOPED_TRACE(testing::Message() << "frame " << f << ", eye " << e);
                ASSERT_EQ(model.pitch[size_t(e)], z->m_Eyes.pitch[e]);
                ASSERT_EQ(model.yaw[size_t(e)], z->m_Eyes.yaw[e]);
                ASSERT_EQ(model.pitchTarget[size_t(e)], z->m_Eyes.pitchTarget[e]);
                ASSERT_EQ(model.yawTarget[size_t(e)], z->m_Eyes.yawTarget[e]);
                EXPECT_LE(std::abs(z->m_Eyes.pitch[e]), 8192);
                EXPECT_LE(std::abs(z->m_Eyes.yaw[e]), 8192);
                const Mat want = EyeMatrix(head, e, model.yaw[size_t(e)], model.pitch[size_t(e)]);
                const KfMatrixNNGL& got = z->m_pDispObj[0]->m_nodeShot->nodes[CK_WATCHER_EYE_NODES[e]];
                for (int i = 0; i < 16; ++i)
                    ASSERT_NEAR(want[size_t(i)], got.m[i], 2e-4) << "element " << i;
            }
            EXPECT_EQ(z->m_Eyes.yawTarget[0], z->m_Eyes.yawTarget[1]);
            moved += model.yaw[0] != 0 || model.pitch[1] != 0;
        }
        EXPECT_GT(model.retargets, 10);
        EXPECT_GT(model.steps, 2 * model.retargets) << "three moves in four";
        EXPECT_GT(moved, 100) << "the eyes moved off their rest";
        Delete(z);
    }
}

// Two draws whose low bits are 0 in a row change only the targets; a pose taken twice
// in a frame draws twice; an accessory that is not an eye is left as the pose has it
// and takes no draw.
TEST_F(ZnClassTest, TheEyesDrawWhenPosedAndOnlyForTheirNodes)
{
    auto* z = dynamic_cast<CZN01AAI*>(Make(3, Front(0, 40), ZN01A_NOMOVE));
    ASSERT_NE(nullptr, z);
    frame.Frame();
    // An integer state whose next draws are 4-draw retargets for both eyes.
    uint64_t seed = 1;
    for (;; ++seed) {
        Stream s{seed};
        if ((s.Next() & 3u) != 0)
            continue;
        s.Next(), s.Next(), s.Next();
        if ((s.Next() & 3u) == 0)
            break;
    }
    z->m_Eyes.pitch[0] = 100;
    z->m_Eyes.yaw[1] = -300;
    const SZnEyes before = z->m_Eyes;
    ZellRandomSeedI(seed);
    z->ConvertMotion();
    EXPECT_EQ(before.pitch[0], z->m_Eyes.pitch[0]);
    EXPECT_EQ(before.yaw[1], z->m_Eyes.yaw[1]);
    EXPECT_NE(before.yawTarget[0], z->m_Eyes.yawTarget[0]);
    EXPECT_EQ(8, znclass::DrawsBetween(seed, _zell_random_seed_int)) << "four draws an eye";

    // Posed again: drawn again, the model's way.
    EyeModel model;
    for (int e = 0; e < 2; ++e) {
        model.pitch[size_t(e)] = z->m_Eyes.pitch[e];
        model.yaw[size_t(e)] = z->m_Eyes.yaw[e];
        model.pitchTarget[size_t(e)] = z->m_Eyes.pitchTarget[e];
        model.yawTarget[size_t(e)] = z->m_Eyes.yawTarget[e];
    }
    for (int twice = 0; twice < 2; ++twice) {
        Stream ints{_zell_random_seed_int};
        z->ConvertMotion();
        model.Pose(0, ints);
        model.Pose(1, ints);
        EXPECT_EQ(ints.state, _zell_random_seed_int);
        EXPECT_EQ(model.pitch[0], z->m_Eyes.pitch[0]);
        EXPECT_EQ(model.yaw[1], z->m_Eyes.yaw[1]);
    }

    const Streams quiet;
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    m.m[12] = 5.0f;
    for (int other : {ZAKO_ACCESSORY_BONE, ZAKO_ACCESSORY_BONE + 3}) {
        z->CalcAccessory(other, &m);
        EXPECT_EQ(5.0f, m.m[12]) << other;
    }
    EXPECT_EQ(0, quiet.Ints());
}

// Types 3, 4 and 9 are the watching zombie and type 10 the poster-tearing one, each with
// its own rows, its display models of the figure its parts row reads (the watching
// zombie's eyes and damage meshes), and its attack distance; type 14 is the big one.
TEST_F(ZnClassTest, WatchingPosterAndThreatTypesTakeTheirRows)
{
    struct Row {
        int type;
        int modelBank, motionBank, nodes;
        float hp, catchRate, dashRate, throwRate, ad, gacha;
    };
    const Row rows[] = {
        {3, 196, 196, CK_WATCHER_FIGURE_NODES, 150.0f, 0.15f, 0.5f, 0.4f, 20.0f, 180.0f},
        {4, 197, 196, CK_WATCHER_FIGURE_NODES, 40.0f, 0.15f, 0.6f, 0.4f, 20.0f, 180.0f},
        {9, 196, 196, CK_WATCHER_FIGURE_NODES, 90.0f, 0.5f, 1.0f, 0.2f, 20.0f, 180.0f},
        {10, 203, 203, CK_ZAKO_FIGURE_NODES, 90.0f, 0.3f, 0.6f, 0.15f, 20.0f, 151.0f},
        {14, 207, 207, CK_ZAKO_FIGURE_NODES, 340.0f, 0.0f, 0.0f, 0.0f, 23.0f, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        CZakoHumanZN* z = Make(r.type, Front(0, 30), znclass::NoMoveOf(r.type));
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(r.type == 3 || r.type == 4 || r.type == 9, dynamic_cast<CZN01AAI*>(z) != nullptr);
        EXPECT_EQ(r.type == 4, dynamic_cast<CZN01ZAI*>(z) != nullptr);
        EXPECT_EQ(r.type == 9, dynamic_cast<CZN04AAI*>(z) != nullptr);
        EXPECT_EQ(r.type == 10, dynamic_cast<CZN05AAI*>(z) != nullptr);
        EXPECT_EQ(r.type == 14, dynamic_cast<CZN10AAI*>(z) != nullptr);
        EXPECT_EQ(r.modelBank, z->m_ModelBank);
        EXPECT_EQ(r.motionBank, z->m_nDefaultBank);
        ASSERT_NE(nullptr, z->m_pDispObj[0]);
        EXPECT_EQ(r.nodes, z->m_pDispObj[0]->GetNodeCount());
        EXPECT_EQ(z->PlusHP(r.hp), z->m_MaxHP);
        EXPECT_EQ(r.catchRate, z->m_CatchRate);
        EXPECT_EQ(r.dashRate, z->m_DashRate);
        EXPECT_EQ(r.throwRate, z->m_ThrowRate);
        EXPECT_EQ(r.ad, z->GetAttackDist());
        EXPECT_EQ(r.gacha, z->GetGachaLimitTime());
        Delete(z);
    }
}

// The strike's kind by the draw's lowest bit: set, motion 8 landing at frame 61 with
// attack kind 3; clear, motion 9 at 47 with kind 2; once.
TEST_F(ZnClassTest, ThePosterZombieStrikesByTheDraw)
{
    struct Row {
        unsigned bit;
        int motion;
        float frame;
        const char* damage;
    };
    const Row rows[] = {{1, 8, 61.0f, "0 3"}, {0, 9, 47.0f, "0 2"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.motion);
        auto* z = dynamic_cast<CZN05AAI*>(Make(10, Front(0, 18.5f), ZN05A_NOMOVE));
        ASSERT_NE(nullptr, z);
        mgr->m_AttackerDist = 1000.0f;
        z->m_Mode = ENEMYMODE_Wait;
        ZellRandomSeedI(IntSeedWithBit(r.bit));
        ASSERT_EQ(1, z->SetMode(ENEMYMODE_Attack));
        frame.Frame();
        ASSERT_EQ(ZN05A_ATTACK, z->m_State);
        EXPECT_EQ(r.motion, z->m_nMotionNo);
        EXPECT_EQ(DataMgr_GetMotion(ZN05A_BANK, r.motion), z->m_Main.m_pMotion);
        EXPECT_EQ(r.frame, z->m_HitFrame);
        PlayerLog();
        z->SetFrameNo(r.frame - 1.0f);
        z->Switch_Exec();
        EXPECT_TRUE(HurtIn(PlayerLog()).empty());
        z->SetFrameNo(r.frame);
        z->Switch_Exec();
        z->Switch_Exec();
        EXPECT_EQ(std::vector<std::string>{r.damage}, HurtIn(PlayerLog()));
        FreshManager();
    }
}

// In the attack band the poster zombie's attack wait draws its own choice: the throw
// share out of view backs off before any throw test (one float draw), in view it goes
// on to the strike; the push-down share does not back off; nothing granted keeps the
// state; a push-down at place 0 that is refused ends the choice with no change.
TEST_F(ZnClassTest, ThePosterZombiesAttackWaitChoosesItself)
{
    enum { LOW, HIGH };
    struct Row {
        const char* what;
        int share;
        bool seen, hurtable;
        uint32_t flags;
        int req;         // -1 none
        int floats;      // -1 unchecked
    };
    const Row rows[] = {
        {"out of view, the throw share backs off", LOW, false, true, ENEMY_CF_NO_CATCH, ZN05A_BACKCAMERA, 1},
        {"in view, the throw share strikes", LOW, true, true, ENEMY_CF_NO_CATCH, ZN05A_ATTACK, -1},
        {"out of view, the push-down share does not back off", HIGH, false, true, ENEMY_CF_NO_CATCH, -1, -1},
        {"nothing granted stays", LOW, true, false, 0, -1, -1},
        {"nothing granted out of view still backs off", LOW, false, false, 0, ZN05A_BACKCAMERA, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        players.hurtable = r.hurtable ? 1 : 0;
        // Behind the camera (out of view) or ahead of it, in the attack band.
        const KfVectorNNGL at = r.seen ? Front(0, 18.5f) : humankit::At(0.0f, 0.0f, 18.5f);
        auto* z = dynamic_cast<CZN05AAI*>(Make(10, at, ZN05A_NOMOVE, r.flags));
        ASSERT_NE(nullptr, z);
        if (r.seen)
            PlaceAt(z, 18.5f);
        ASSERT_EQ(ZNBAND_ATTACK, Zn_Band(*z));
        ASSERT_EQ(r.seen ? 1 : 0, z->IsFrontCamera(ZN_VIEW_HALF_ANGLE, 0));
        Enter(z, ZN05A_ATTACK_WAIT, ENEMYMODE_Attack_wait);
        ZellRandomSeed(r.share == LOW ? FloatSeedIn(0.0f, 0.6f) : FloatSeedIn(0.6f, 1.0f));
        const Streams before;
        z->Switch_Exec();
        if (r.req < 0) {
            EXPECT_EQ(STATELV_NONE, z->m_ReqLevel) << "requested " << z->m_ReqState;
        } else {
            EXPECT_EQ(r.req, z->m_ReqState);
            EXPECT_EQ(STATELV_NORMAL, z->m_ReqLevel);
        }
        if (r.floats >= 0) {
            EXPECT_EQ(r.floats, before.Floats());
        }
        players.hurtable = 1;
        FreshManager();
    }
}

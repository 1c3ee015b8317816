// ZM01A: the wander over the turn table and the way home against a double-precision
// model, the attack gate, the bite variant's motions, the leap, the bite's screen-time
// rule and the two deaths.
#include "tests/game/zako/zm/ZmKit.h"

namespace zm {

constexpr double kUnit = 6.283185307179586 / 65536.0;

// The wander of one animal in double precision, by the rules it runs on: the row's turn
// or the turn home, the step forward, the rows and the modes.
struct WanderModel {
    double x, z;
    int yaw;
    int row;
    double rowTime;
    int mode = 1;
    double homeX, homeZ;
    double speed;

    void Frame(double step, bool active)
    {
        const double rootX = x, rootZ = z;
        const double d = std::hypot(rootX - homeX, rootZ - homeZ);
        const double forward = speed * 0.15;
        x += std::sin(yaw * kUnit) * forward * step;
        z += std::cos(yaw * kUnit) * forward * step;
        if (mode == 1) {
            const SZakoMiniDirRow& r = g_ZM01AAI_DirTable[row];
            const int turn = int(1024.0 * double(r.m_Rate) * speed * step);
            if (r.m_Dir == 1)
                yaw = (yaw + turn) & 0xFFFF;
            else if (r.m_Dir == 3)
                yaw = (yaw - turn) & 0xFFFF;
            rowTime -= step * speed;
            if (rowTime < 0.0) {
                row = (row + 1) % ZM_DIR_ROWS;
                rowTime = g_ZM01AAI_DirTable[row].m_Frames;
            }
            if (d > 6.5)
                mode = 2;
        }
        if (mode == 2 && active) {
            const int m = int(double(int(576.0 * speed) & 0xFFFF) * step);
            const int goal = (KfArcTan2(float(rootX - homeX), float(rootZ - homeZ)) + 0x8000) & 0xFFFF;
            const int delta = (goal - yaw) & 0xFFFF;
            const int h = m / 2;
            if (h < delta && delta < 0x10000 - h) {
                yaw = delta <= 0x8000 ? yaw + h + int(m * double(delta) / 16384.0)
                                      : yaw - h - int(m * double(0x10000 - delta) / 16384.0);
                yaw &= 0xFFFF;
            } else {
                yaw = goal;
                mode = 3;
            }
        }
        if (mode == 2 || mode == 3) {
            if (d < 4.0)
                mode = 1;
            if (mode == 3 && d > 10.0)
                mode = 2;
        }
    }
};

int YawGap(int a, int b)
{
    const int d = (a - b) & 0xFFFF;
    return d > 0x8000 ? 0x10000 - d : d;
}

} // namespace zm

class Zm01ATest : public ZmTest {
protected:
    CZM01AAI* Make(const KfVectorNNGL& at, int state = ZM01A_WAIT, int yaw = 0)
    {
        return dynamic_cast<CZM01AAI*>(Animal(30, at, state, 0, 0.0f, yaw));
    }
};

// The start row is (int)(20 r) of the float stream's second draw (after the HP's),
// and the appearance rate 0.85 + 0.3 r of its draw after the wait's start.
TEST_F(Zm01ATest, StartRowAndRatesFollowTheStream)
{
    for (uint64_t seed : {0x1234ull, 0xBEEFull, 77ull}) {
        SCOPED_TRACE(seed);
        ZellRandomSeed(seed);
        humankit::Stream s{seed};
        const float hpShare = 0.9f + 0.1f * s.Unit();
        const int row = int(20.0f * s.Unit());
        s.Unit();  // the speed's
        s.Unit();  // the run's start
        const float rate = 0.85f + 0.3f * s.Unit();
        CZM01AAI* z = Make(humankit::At(0, 0, 40));
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(&g_ZM01AAI_DirTable[row], z->m_Rows.m_pRow);
        EXPECT_FLOAT_EQ(g_ZM01AAI_DirTable[row].m_Frames, z->m_Rows.m_RowTime);
        EXPECT_FLOAT_EQ(rate, z->m_AppearRate);
        EXPECT_NEAR(hpShare, z->m_MaxHP / z->PlusHP(9300.0f), 1e-5);
        EXPECT_FLOAT_EQ(z->m_Speed * ZM01A_FORWARD, z->m_ForwardSpeed);
        Delete(z);
    }
}

// The wander, row by row and turning home, against the model at frame steps 1 and 2.5;
// the start row 19 goes on to row 0.
TEST_F(Zm01ATest, WanderFollowsTheModel)
{
    for (float step : {1.0f, 2.5f}) {
        SCOPED_TRACE(step);
        frame.SetStep(step);
        CZM01AAI* z = Make(humankit::At(5, 0, 40), ZM01A_WAIT, 0x3000);
        ASSERT_NE(nullptr, z);
        z->m_Rows.Load(&g_ZM01AAI_DirTable[19]);
        zm::WanderModel m{5.0, 40.0, 0x3000, 19, 30.0, 1, 5.0, 40.0, double(z->m_Speed)};
        bool wentHome = false, wrapped = false;
        const int frames = int(600 / step);
        for (int f = 0; f < frames; ++f) {
            Frames(1);
            m.Frame(step, true);
            wentHome = wentHome || m.mode != 1;
            wrapped = wrapped || m.row == 0;
            ASSERT_EQ(&g_ZM01AAI_DirTable[m.row], z->m_Rows.m_pRow) << f;
            ASSERT_EQ(m.mode, z->m_MoveMode) << f;
            ASSERT_LE(zm::YawGap(m.yaw, z->m_Rot.y), 8) << f;
            ASSERT_NEAR(m.x, z->m_Pos.x, 2e-2) << f;
            ASSERT_NEAR(m.z, z->m_Pos.z, 2e-2) << f;
        }
        EXPECT_TRUE(wentHome) << "it strayed and turned back";
        EXPECT_TRUE(wrapped);
        Delete(z);
    }
}

// The attack gate, one condition off per row: the camera locked on, the animal on the
// screen, near home, the manager's permission, and no other animal leaping at a point
// within 1.2 of its landing.
TEST_F(Zm01ATest, AttackGate)
{
    const struct {
        const char* what;
        bool locked, onScreen, nearHome, permitted, landingFree;
    } rows[] = {
        {"all met", true, true, true, true, true},
        {"camera moving", false, true, true, true, true},
        {"off the screen", true, false, true, true, true},
        {"far from home", true, true, false, true, true},
        {"no permission", true, true, true, false, true},
        {"landing taken", true, true, true, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const float z0 = row.onScreen ? -20.0f : 20.0f;
        CZM01AAI* z = Make(humankit::At(0, 0, z0));
        ASSERT_NE(nullptr, z);
        if (!row.nearHome)
            z->m_Home = humankit::At(0, 0, z0 - 12.0f);
        CZM01AAI* other = nullptr;
        if (!row.landingFree) {
            other = Make(humankit::At(30, 0, -60), ZM01A_ATTACK_READY);
            ASSERT_NE(nullptr, other);
            other->m_TurnDelay = 1e6f;  // it never completes its turn
            other->m_JumpTarget = humankit::At(0.5f, 0, row.onScreen ? -5.0f : 5.0f);
        }
        mini.camMode = row.locked ? CAMCTRL_MODE_ENMLOCK : CAMCTRL_MODE_FIX;
        mgr->m_AttackTimer = row.permitted ? 0.0f : 100.0f;
        Frames(1);
        const bool all = row.locked && row.onScreen && row.nearHome && row.permitted && row.landingFree;
        EXPECT_EQ(all ? ZM01A_ATTACK_READY : ZM01A_WAIT, z->m_State);
        if (all) {
            emgrkit::ExpectNear(humankit::At(0, 0, -5), z->m_JumpTarget, 1e-4);
            KfVectorNNGL target;
            EXPECT_EQ(1, z->IsJumpAttack(target));
            emgrkit::ExpectNear(z->m_JumpTarget, target, 0.0);
        }
        if (other)
            Delete(other);
        Delete(z);
    }
}

// Turned to the player, it leaps 40 frames along the line to its target under an arc
// 2.5 high, its motion held from frame 39; only then does it bite.
TEST_F(Zm01ATest, LeapArcsToItsTarget)
{
    CZM01AAI* z = Make(humankit::At(0, 0, 20), ZM01A_WAIT, 0x8000);
    ASSERT_NE(nullptr, z);
    z->m_JumpTarget = humankit::At(0, 0, 5);
    zm::Enter(z, ZM01A_ATTACK_JUMPING, ENEMYMODE_Attack);
    EXPECT_EQ(1, z->m_bJump);
    EXPECT_EQ(0, z->m_bFloorFollow);
    for (int f = 1; f <= 40; ++f) {
        Frames(1);
        const double t = std::min((f - 1) / 40.0, 1.0);
        ASSERT_NEAR(20.0 - 15.0 * t, z->m_Pos.z, 1e-3) << f;
        ASSERT_NEAR(2.5 * std::sin(3.141592653589793 * t), z->m_Pos.y, 1e-3) << f;
        ASSERT_LE(z->GetFrameNo(), ZM01A_JUMP_HOLD_FRAME + 1.0f) << f;
        ASSERT_EQ(ZM01A_ATTACK_JUMPING, z->m_State) << f;
    }
    Frames(1);
    EXPECT_EQ(ZM01A_ATTACK_CATCHING, z->m_State);
    EXPECT_EQ(0, z->IsJumpAttack(z->m_JumpTarget)) << "no longer leaping";
    Delete(z);
}

// The bite variant the ready state's Init draws (the integer stream's draw of 50 or
// more of 100) picks the second leap motion, 15 for 11; an animal created ready to
// attack has it cleared after that Init and leaps with 11, from the same stream.
TEST_F(Zm01ATest, CreatedReadyToAttackItLeapsWithTheFirstMotions)
{
    // A stream whose first eight draws are all 50 or more of 100, whichever of them
    // the Init takes.
    uint64_t seed = 1;
    for (;; ++seed) {
        humankit::Stream s{seed};
        int high = 0;
        while (high < 8 && s.Rand(100) >= 50)
            ++high;
        if (high == 8)
            break;
    }
    const uint64_t saved = _zell_random_seed_int;
    for (bool created : {true, false}) {
        SCOPED_TRACE(created ? "created in the ready state" : "entering it");
        CZM01AAI* z = nullptr;
        if (created) {
            ZellRandomSeedI(seed);
            z = Make(humankit::At(0, 0, -20), ZM01A_ATTACK_READY);
            ASSERT_NE(nullptr, z);
        } else {
            z = Make(humankit::At(0, 0, -20));
            ASSERT_NE(nullptr, z);
            ZellRandomSeedI(seed);
            zm::Enter(z, ZM01A_ATTACK_READY, ENEMYMODE_Attack);
        }
        ASSERT_NE(seed, _zell_random_seed_int) << "the Init drew";
        for (int k = 0; k < 300 && z->m_State == ZM01A_ATTACK_READY; ++k)
            Frames(1);
        ASSERT_EQ(ZM01A_ATTACK_JUMPING, z->m_State);
        EXPECT_EQ(ZM01A_MOT_JUMP[created ? 0 : 1], z->m_nMotionNo);
        Delete(z);
    }
    ZellRandomSeedI(saved);
}

// The bite hurts the nearer player with attack kind 14 when its motion ends, only if
// the animal has been on the screen longer than off it.
TEST_F(Zm01ATest, BiteNeedsMoreTimeOnScreen)
{
    for (bool seenLonger : {true, false}) {
        SCOPED_TRACE(seenLonger);
        CZM01AAI* z = Make(humankit::At(0, 1, -10));
        ASSERT_NE(nullptr, z);
        z->m_JumpStart = humankit::At(0, 0, -10);
        zm::Enter(z, ZM01A_ATTACK_CATCHING, ENEMYMODE_Attack);
        z->m_OnScreenTime = seenLonger ? 500.0f : 0.0f;
        z->m_OffScreenTime = seenLonger ? 0.0f : 500.0f;
        Damage();
        int frames = 0;
        while (z->m_State == ZM01A_ATTACK_CATCHING && frames < 300) {
            ASSERT_TRUE(Damage().empty()) << "not before the motion ends";
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(ZM01A_ATTACK_FALLING, z->m_State);
        EXPECT_GT(frames, 100) << "the bite's whole motion";
        const std::vector<std::string> hurt = Damage();
        if (seenLonger)
            EXPECT_EQ((std::vector<std::string>{"14"}), hurt);
        else
            EXPECT_TRUE(hurt.empty());
        // The fall takes it back to the leap's start height, then it wanders.
        for (int i = 0; i < 200 && z->m_State == ZM01A_ATTACK_FALLING; ++i)
            Frames(1);
        EXPECT_EQ(ZM01A_WAIT, z->m_State);
        EXPECT_NEAR(0.0f, z->m_Pos.y, 1e-4);
        Delete(z);
    }
}

// A kill on the ground hides the animal at once with effect 30; one in the leap spins
// it (by the stored spin times the frame step) down to the leap's start height first.
// Both shake the camera, cry once and jolt it slightly.
TEST_F(Zm01ATest, DeathsOnTheGroundAndInTheAir)
{
    CZM01AAI* ground = Make(humankit::At(0, 0, 20));
    ASSERT_NE(nullptr, ground);
    ground->m_HP = 0.0f;
    MiniLog();
    zm::Enter(ground, ZM01A_DEAD, ENEMYMODE_Dead);
    std::vector<std::string> log = MiniLog();
    EXPECT_EQ("Shake 1 5", log.front());
    EXPECT_EQ(1, zm::Cries(log));
    EXPECT_EQ("Shake 0.012 8", log.back());
    EXPECT_EQ(1, ground->m_bDeadFade);
    Frames(1);
    EXPECT_EQ(1, ground->m_bHidden);
    EXPECT_EQ((std::vector<std::string>{"Effect 30 0 14"}), MiniLog());
    Frames(1);
    EXPECT_EQ(ZMALL_END, ground->m_State);
    Delete(ground);

    frame.SetStep(2.0f);
    CZM01AAI* air = Make(humankit::At(0, 4, 20));
    ASSERT_NE(nullptr, air);
    air->m_bJump = 1;
    air->m_JumpStart = humankit::At(0, 1, 20);
    air->m_HP = 0.0f;
    zm::Enter(air, ZM01A_DEAD, ENEMYMODE_Dead);
    ASSERT_GE(air->m_SpinSpeed, 0);
    ASSERT_LE(air->m_SpinSpeed, 0xFFFF);
    MiniLog();
    int frames = 0;
    while (!air->m_bHidden && frames < 100) {
        const int yaw = air->m_Rot.y;
        Frames(1);
        ++frames;
        ASSERT_EQ((yaw + air->m_SpinSpeed * 2) & 0xFFFF, air->m_Rot.y) << frames;
        if (!air->m_bHidden) {
            ASSERT_TRUE(MiniLog().empty());
        }
    }
    EXPECT_GT(frames, 3);
    EXPECT_NEAR(1.0f, air->m_Pos.y, 1e-4);
    EXPECT_EQ((std::vector<std::string>{"Effect 30 0 14"}), MiniLog());
    Delete(air);
}

// An animal made waiting for its script stands until the script changes its mode.
TEST_F(Zm01ATest, AppearBStandsStill)
{
    CZM01AAI* z = Make(humankit::At(2, 0, 20), ZM01A_APPEAR_B);
    ASSERT_NE(nullptr, z);
    mini.camMode = CAMCTRL_MODE_ENMLOCK;
    Frames(60);
    EXPECT_EQ(ZM01A_APPEAR_B, z->m_State);
    emgrkit::ExpectNear(humankit::At(2, 0, 20), z->m_Pos, 1e-5);
    z->SetMode(ENEMYMODE_Wait);
    Frames(1);
    EXPECT_EQ(ZM01A_WAIT, z->m_State);
    Delete(z);
}

// The appearance run: both of its waits run down at the appearance rate; the body runs
// forward at 0.15 a frame (by the rate) once the extra wait is over, and waits once the
// start delay is; where it stops is its new home.
TEST_F(Zm01ATest, AppearanceRunEndsAtItsNewHome)
{
    CZM01AAI* z = Make(humankit::At(0, 0, 30), ZM01A_APPEAR_A);
    ASSERT_NE(nullptr, z);
    z->m_AppearDelayLeft = 10.0f;
    z->m_AppearDuration = 40.0f;
    const float rate = z->m_AppearRate;
    ASSERT_GE(rate, 0.85f);
    ASSERT_LT(rate, 1.15f);
    EXPECT_EQ(0, z->m_bPushOut);
    int f = 0;
    double zz = 30.0, delay = 10.0, duration = 40.0;
    while (z->m_State == ZM01A_APPEAR_A && f < 100) {
        Frames(1);
        ++f;
        delay -= rate;
        duration -= rate;
        if (delay < 0.0)
            zz += 0.15 * rate;
        if (z->m_State == ZM01A_APPEAR_A) {
            ASSERT_NEAR(zz, z->m_Pos.z, 1e-3) << f;
        }
    }
    EXPECT_EQ(ZM01A_WAIT, z->m_State);
    EXPECT_EQ(int(std::ceil(40.0 / rate)), f);
    EXPECT_EQ(1, z->m_bPushOut);
    EXPECT_NEAR(z->m_Pos.z, z->m_Home.z, 0.2f) << "home where the run ended";
    EXPECT_GT(z->m_Home.z, 30.0f);
    Delete(z);
}

// The threat-display zombie (ZN10A, type 14) over frames and through the manager: the
// first blow fixed by create-flag bits 24, 25 and 26 (the first set bit wins, used
// once, every later blow drawn), the wait that decides after its drawn 6 to 15 frames,
// the threat display leading into the shared run, and the body effect: made with the
// type's effect set and not without, stepped and closed each frame, queued with light
// scene 4 only while the zombie lives, and gone when it ends, when the zombie is killed
// and when it is destroyed in any state.
#include "tests/game/zako/zn/ZnClassKit.h"
#include "tests/game/effect/EffectKit.h"

#include <cmath>

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectNeighbours.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/data/DataMgr.h"
#include "graphics/HyMatrixShot.h"
#include "nn/SpkNnObject.h"
#include "utility/mistrel/AckTrunk.h"

using humankit::Stream;
using znkit::Front;

namespace {

// The damage lines of a log, "player kind".
std::vector<std::string> BlowsIn(const std::vector<std::string>& log)
{
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.rfind("DamagePlayer ", 0) == 0)
            out.push_back(line.substr(13));
    return out;
}

constexpr float kBlowBand = 21.0f;  // in the attack band of AD 23

} // namespace

// On a started spangle layer with the probe modules, as the effects need.
class Zn10ATest : public ZnClassTest {
protected:
    void SetUp() override
    {
        library.Open();
        ZnClassTest::SetUp();
    }
    void TearDown() override
    {
        ZnClassTest::TearDown();
        library.Close();
    }

    // The type's effect set, from its bank as the tree writes it.
    void LoadEffectSet() { LoadLastEffectSet(ZN10A_EFFECT_TYPE, ZN10A_BANK); }
    CZN10AAI* Big(int state, uint32_t flags = 0, float d = 40.0f)
    {
        return dynamic_cast<CZN10AAI*>(Make(14, Front(0, d), state, flags));
    }
    // One strike from Wait through the mode, run to its end; its blow and the damage.
    int Strike(CZN10AAI* z, std::vector<std::string>* blows)
    {
        z->m_Mode = ENEMYMODE_Wait;
        mgr->m_AttackerDist = 1000.0f;
        if (z->SetMode(ENEMYMODE_Attack) != 1)
            return -1;
        frame.Frame();
        const int blow = z->m_Blow;
        struckWith = z->m_nMotionNo;
        PlayerLog();
        for (int f = 0; f < 400 && z->m_State == ZN10A_ATTACK; ++f) {
            frame.Frame();
            for (const std::string& b : BlowsIn(PlayerLog()))
                blows->push_back(b);
        }
        z->m_AttackCoolDown = 0.0f;
        return blow;
    }
    int struckWith = -1;  // the motion of the last strike
    EffectKitLibrary library;
};

// Bits 24, 25 and 26 fix the first blow (0, 2 and 1; the first set bit in that order
// wins); it lands once at its frame with its kind, then the zombie waits; the second
// blow is drawn from the integer stream.
TEST_F(Zn10ATest, TheFirstBlowComesFromTheCreateFlags)
{
    struct Row {
        uint32_t bits;  // of 24, 25, 26
        int first;      // -1: drawn
    };
    const Row rows[] = {{0b000, -1}, {0b001, 0}, {0b010, 2}, {0b100, 1},
                        {0b011, 0},  {0b110, 2}, {0b101, 0}, {0b111, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "bits " << r.bits);
        CZN10AAI* z = Big(ZN10A_NOMOVE, r.bits << 24, kBlowBand);
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(r.first < 0 ? ZN10A_BLOW_DRAWN : r.first == 0 ? 0 : r.first == 2 ? 1 : 2, z->m_BlowVariant);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            Stream ints{_zell_random_seed_int};
            const bool drawn = round == 1 || r.first < 0;
            const int want = drawn ? int(ints.Next() % 3) : r.first;
            std::vector<std::string> blows;
            EXPECT_EQ(want, Strike(z, &blows));
            const SZn10ABlow& b = ZN10A_BLOWS[want];
            EXPECT_EQ(b.motion, struckWith);
            EXPECT_EQ(std::vector<std::string>{"0 " + std::to_string(b.kind)}, blows) << "one blow";
            EXPECT_EQ(ZN10A_WAIT, z->m_State) << "the blow ends in Wait";
            EXPECT_EQ(ZN10A_BLOW_DRAWN, z->m_BlowVariant);
        }
        FreshManager();
    }
}

// The wait decides after 6 + 9 x its second float draw, counted down by the frame step:
// in view and in the attack band the zombie strikes then, not after 36 frames. (The
// frames a blow lands at are the state table's.)
TEST_F(Zn10ATest, TheWaitDecidesAfterItsDrawnCountdown)
{
    for (uint64_t seed : {3u, 77u, 1234u, 98765u}) {
        SCOPED_TRACE(seed);
        CZN10AAI* z = Big(ZN10A_NOMOVE, 0, kBlowBand);
        ASSERT_NE(nullptr, z);
        ZellRandomSeed(seed);
        Stream floats{seed};
        floats.Next();  // the random phase
        const float countdown = 6.0f + 9.0f * floats.Unit();
        mgr->m_AttackerDist = 1000.0f;
        z->m_Mode = ENEMYMODE_Attack;
        ASSERT_EQ(1, z->SetMode(ENEMYMODE_Wait));
        frame.Frame();
        ASSERT_EQ(ZN10A_WAIT, z->m_State);
        EXPECT_FLOAT_EQ(countdown, z->m_WaitCountdown);
        int frames = 0;
        while (z->m_State == ZN10A_WAIT && frames < 60) {
            frame.Frame();
            ++frames;
        }
        EXPECT_EQ(ZN10A_ATTACK, z->m_State);
        // The Exec that decides sees the countdown at or below 0.
        EXPECT_EQ(int(std::ceil(countdown)), frames);
        FreshManager();
    }
}

// Standing still until its wait is over, the zombie threatens and then runs in the
// shared run; so does the ambush that the camera finds but may not strike.
TEST_F(Zn10ATest, ThreatThenTheSharedRun)
{
    CZN10AAI* still = dynamic_cast<CZN10AAI*>(Make(14, Front(0, 60), ZN10A_NOMOVE, 0, 30.0f));
    ASSERT_NE(nullptr, still);
    std::vector<int> states{still->m_State};
    for (int f = 0; f < 400 && still->m_State != ZXALL_RUN; ++f) {
        frame.Frame();
        if (still->m_State != states.back())
            states.push_back(still->m_State);
    }
    EXPECT_EQ((std::vector<int>{ZN10A_NOMOVE, ZN10A_IKAKU, ZXALL_RUN}), states);
    EXPECT_EQ(ENEMYMODE_Run, still->m_Mode);
    FreshManager();

    players.hurtable = 0;
    CZN10AAI* ambush = Big(ZN10A_MACHIBUSE, 0, kBlowBand);
    ASSERT_NE(nullptr, ambush);
    frame.Frame();
    frame.Frame();
    EXPECT_EQ(ZN10A_IKAKU, ambush->m_State);
    players.hurtable = 1;
}

// With the type's set loaded the zombie carries trunk 0 of it on its coordinate object;
// without it, none. The trunk steps each frame and closes its frame, not while paused.
TEST_F(Zn10ATest, TheBodyEffectComesWithTheSetAndSteps)
{
    CZN10AAI* bare = Big(ZN10A_NOMOVE);
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(nullptr, bare->m_pTrunk) << "no set, no trunk";
    frame.Frame();
    EXPECT_EQ(nullptr, bare->m_pTrunk);
    FreshManager();

    LoadEffectSet();
    CZN10AAI* z = Big(ZN10A_NOMOVE);
    ASSERT_NE(nullptr, z);
    ASSERT_NE(nullptr, z->m_pTrunk);
    ASSERT_NE(nullptr, z->m_pCoordinate);
    EXPECT_EQ(uint32_t(ZN10A_EFFECT_TRUNK), z->m_pTrunk->m_index);
    EXPECT_EQ(z->m_pCoordinate, z->m_pTrunk->m_trunkStatus.coordinate);
    frame.Frame();
    const float once = z->m_pTrunk->m_elapsed;
    EXPECT_GT(once, 0.0f) << "stepped";
    EXPECT_EQ(static_cast<const void*>(z->m_pMatShot->nodes),
              static_cast<const void*>(z->m_pCoordinate->m_nodeMatrixArray))
        << "bound to the pose";
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(z->m_DrawMatrix.m[k], z->m_pTrunk->m_trunkStatus.root.m[k]) << k;
    uint16_t& level = g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3];
    level = 1;
    frame.Frame();
    level = 0;
    EXPECT_EQ(once, z->m_pTrunk->m_elapsed) << "paused";
    frame.Frame();
    EXPECT_GT(z->m_pTrunk->m_elapsed, once);
}

// The trunk goes with a kill (the coordinate object too) and with the zombie, in every
// state it may be destroyed in; a trunk that ends by itself is deleted and the zombie
// goes on without it.
TEST_F(Zn10ATest, TheBodyEffectGoesWithTheZombie)
{
    LoadEffectSet();
    CZN10AAI* killed = Big(ZN10A_NOMOVE);
    ASSERT_NE(nullptr, killed);
    ASSERT_NE(nullptr, killed->m_pTrunk);
    killed->Kill();
    EXPECT_EQ(nullptr, killed->m_pTrunk);
    EXPECT_EQ(nullptr, killed->m_pCoordinate);
    frame.Frame();
    FreshManager();
    LoadEffectSet();

    for (int state = ZN10A_WAIT; state <= ZN10A_IKAKU; ++state) {
        SCOPED_TRACE(state);
        CZN10AAI* z = Big(state, 0, kBlowBand);
        ASSERT_NE(nullptr, z);
        EXPECT_NE(nullptr, z->m_pTrunk);
        frame.Frame();
        Delete(z);
    }

    CZN10AAI* z = Big(ZN10A_NOMOVE);
    ASSERT_NE(nullptr, z);
    frame.Frame();
    z->m_pTrunk->FinishBranch(-1, 0);
    for (int f = 0; f < 300 && z->m_pTrunk; ++f)
        frame.Frame();
    EXPECT_EQ(nullptr, z->m_pTrunk) << "deleted once it ended";
    EXPECT_NE(nullptr, z->m_pCoordinate);
    frame.Frame();
    z->Draw_Extend();
    EXPECT_EQ(ZN10A_NOMOVE, z->m_State);
}

// ZN11A, ZN11B and ZN11X over frames: the strike that runs at the players and lunges
// once close (landing at frame 77 of whatever plays), the hold that plays its three
// motions without loop counts and bites once, ZN11X's strike of bank 196 with its two
// hit frames, the rule that a type-17 zombie made in the strike runs ZN11A's Init and
// ZN11X's Exec, and the classes' own words zeroed whatever the memory held.
#include "tests/game/zako/zn/ZnClassKit.h"

#include <cstring>
#include <memory>
#include <new>

using humankit::Stream;
using znclass::Streams;
using znkit::Front;

namespace {

// The damage lines of a log, "player kind".
std::vector<std::string> Damage(const std::vector<std::string>& log)
{
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.rfind("DamagePlayer ", 0) == 0)
            out.push_back(line.substr(13));
    return out;
}

} // namespace

// Far off, the run reaches frame 77 before the zombie is close enough to lunge: the
// blow lands from the run. Close, it lunges at once and the blow lands at frame 77 of
// the lunge. Either way it walks on once the motion nears its end.
TEST_F(ZnClassTest, TheStrikeRunsAndLungesWhenClose)
{
    struct Row {
        float d;
        int blowMotion;
    };
    for (const Row& r : {Row{30.0f, ZN11A_MOT_RUN}, Row{16.0f, ZN11A_MOT_LUNGE}}) {
        SCOPED_TRACE(r.d);
        CZakoHumanZN* z = Make(15, Front(0, r.d), ZN11A_ATTACK);
        ASSERT_NE(nullptr, z);
        z->m_Mode = ENEMYMODE_Attack;
        mgr->m_AttackerDist = 1000.0f;
        PlayerLog();
        std::vector<std::string> blows;
        int blowMotion = -1, frames = 0;
        float blowFrame = -1.0f;
        while (z->m_State == ZN11A_ATTACK && frames++ < 600) {
            frame.Frame();
            const std::vector<std::string> now = Damage(PlayerLog());
            if (!now.empty() && blows.empty()) {
                blowMotion = z->m_nMotionNo;
                blowFrame = z->GetFrameNo();
            }
            blows.insert(blows.end(), now.begin(), now.end());
        }
        EXPECT_EQ(std::vector<std::string>{"0 14"}, blows) << "one blow, the nearer player, kind 14";
        EXPECT_EQ(r.blowMotion, blowMotion);
        EXPECT_GE(blowFrame, 77.0f);
        EXPECT_LT(blowFrame, 79.0f);
        EXPECT_EQ(ZN11A_APPROACH, z->m_State);
        EXPECT_EQ(0, z->m_bAttack);
        EXPECT_EQ(1.0f, z->m_CamWeight);
        FreshManager();
    }
}

// The hold plays motions 10, 11 and 12 as their changes leave them (no loop count), the
// bite hurts both players once at frame 20 of the last, and the zombie lets go into
// Wait near its end.
TEST_F(ZnClassTest, TheZn11AHoldPlaysItsThreeMotionsAndBitesOnce)
{
    CZakoHumanZN* z = Make(15, Front(0, 18.5f), ZN11A_TSUKAMI);
    ASSERT_NE(nullptr, z);
    z->m_Mode = ENEMYMODE_Catch;
    z->m_bCatching = 1;
    PlayerLog();
    std::vector<int> motions{z->m_nMotionNo};
    std::vector<std::string> bites;
    int frames = 0;
    while (z->m_State == ZN11A_TSUKAMI && frames++ < 1000) {
        EXPECT_EQ(0, z->m_Main.m_nLoopCount);
        frame.Frame();
        if (z->m_State == ZN11A_TSUKAMI && z->m_nMotionNo != motions.back())
            motions.push_back(z->m_nMotionNo);
        for (const std::string& b : Damage(PlayerLog())) {
            bites.push_back(b);
            EXPECT_EQ(ZN11A_MOT_GRAB[2], z->m_nMotionNo);
            EXPECT_NEAR(20.0f, z->GetFrameNo(), 1.0f);
            EXPECT_EQ(0, z->m_bCatching) << "the bite lets go";
        }
    }
    EXPECT_EQ((std::vector<int>{10, 11, 12}), motions);
    EXPECT_EQ(std::vector<std::string>{"2 14"}, bites);
    EXPECT_EQ(ZN11A_WAIT, z->m_State);
    EXPECT_EQ(0, z->m_bNoDeadByShot);
}

// ZN11X's strike plays bank 196's motion 18 when its integer draw is a multiple of
// three, else 17; it hurts with kind 3 at frame 89 of 18, 61 of anything else.
TEST_F(ZnClassTest, Zn11XStrikesWithBank196)
{
    int longOnes = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        CZakoHumanZN* z = Make(17, Front(0, 18.5f), ZN11A_WAIT);
        ASSERT_NE(nullptr, z);
        ZellRandomSeedI(seed * 7919);
        Stream ints{_zell_random_seed_int};
        const int want = ints.Next() % 3 ? ZN11X_MOT_STRIKE : ZN11X_MOT_STRIKE_LONG;
        longOnes += want == ZN11X_MOT_STRIKE_LONG;
        z->m_Mode = ENEMYMODE_Wait;
        ASSERT_EQ(1, z->SetMode(ENEMYMODE_Attack));
        mgr->m_AttackerDist = 1000.0f;
        frame.Frame();
        ASSERT_EQ(ZN11A_ATTACK, z->m_State);
        EXPECT_EQ(want, z->m_nMotionNo);
        EXPECT_EQ(DataMgr_GetMotion(ZN11X_BANK, want), z->m_Main.m_pMotion);
        PlayerLog();
        float at = -1.0f;
        for (int f = 0; f < 300 && z->m_State == ZN11A_ATTACK; ++f) {
            frame.Frame();
            if (!Damage(PlayerLog()).empty())
                at = z->GetFrameNo();
        }
        EXPECT_NEAR(want == ZN11X_MOT_STRIKE_LONG ? 89.0f : 61.0f, at, 1.01f);
        EXPECT_EQ(ZN11A_APPROACH, z->m_State);
        FreshManager();
    }
    EXPECT_GT(longOnes, 0);
    EXPECT_LT(longOnes, 12);
}

// Made in the strike, a type-17 zombie runs ZN11A's Init (the run of its own bank, no
// integer draw) since its own table comes after it; its first Exec is ZN11X's, which
// finds the run playing and so lands the blow at frame 61.
TEST_F(ZnClassTest, AType17MadeInTheStrikeStartsAsZn11A)
{
    const Streams before;
    CZakoHumanZN* z = Make(17, Front(0, 25.0f), ZN11A_ATTACK);
    ASSERT_NE(nullptr, z);
    EXPECT_EQ(1, before.Ints()) << "the human zako's variant alone: no pick of the strike's motion";
    EXPECT_EQ(ZN11A_MOT_RUN, z->m_nMotionNo);
    EXPECT_EQ(DataMgr_GetMotion(ZN11A_BANK, ZN11A_MOT_RUN), z->m_Main.m_pMotion);
    EXPECT_EQ(0, dynamic_cast<CZN11XAI&>(*z).m_HitFlag);
    z->m_Mode = ENEMYMODE_Attack;
    mgr->m_AttackerDist = 1000.0f;
    PlayerLog();
    float at = -1.0f;
    for (int f = 0; f < 200 && at < 0.0f; ++f) {
        frame.Frame();
        if (!Damage(PlayerLog()).empty())
            at = z->GetFrameNo();
    }
    EXPECT_NEAR(61.0f, at, 1.01f) << "ZN11X's Exec, on ZN11A's run";
    EXPECT_EQ(ZN11A_MOT_RUN, z->m_nMotionNo) << "and no lunge";
}

// The classes' own words start at 0 whatever the memory held before: a type-17 zombie
// made in the strike reads a hit flag no Init of its own set.
TEST_F(ZnClassTest, OwnWordsStartAtZero)
{
    for (int type : {0, 17}) {
        SCOPED_TRACE(type);
        const size_t size = type ? sizeof(CZN11XAI) : sizeof(CZN00AAI);
        const std::align_val_t align{type ? alignof(CZN11XAI) : alignof(CZN00AAI)};
        void* storage = ::operator new(size, align);
        std::memset(storage, 0xA5, size);
        SEnemyCreateParam r = emgrkit::Record(type);
        r.m_InitState = type ? ZN11A_ATTACK : ZN00A_NOMOVE;
        if (type) {
            auto* z = new (storage) CZN11XAI(frame.ModeTask(), &r, nullptr);
            EXPECT_EQ(0, z->m_HitFlag);
            EXPECT_EQ(0, z->m_Words.grabPhase);
            z->~CZN11XAI();
        } else {
            auto* z = new (storage) CZN00AAI(frame.ModeTask(), &r, nullptr);
            EXPECT_EQ(0, z->m_Words.grabPhase);
            EXPECT_EQ(0, z->m_Words.action);
            EXPECT_EQ(0, z->m_Words.held);
            EXPECT_EQ(0, z->m_Requests.jumpGrab);
            EXPECT_EQ(0, z->m_Requests.attack);
            z->~CZN00AAI();
        }
        ::operator delete(storage, align);
    }
}

// A mixed crowd of the ZN classes run for 300 frames twice from the same seeds of both
// streams gives the same log of states, modes, motions and stream states frame by frame,
// as the tutorial's replay needs; a third run from another seed of the float stream
// gives another log, so the log does follow the draws.
#include "tests/game/zako/zn/ZnClassKit.h"

#include <cstdio>
#include <set>


using znkit::Front;

namespace {

struct CrowdMember {
    int type, state;
    float x, ahead, wait;
    uint32_t flags;
};

// Near the players, so that within 300 frames they decide, walk up, strike and grab.
constexpr CrowdMember kCrowd[] = {
    {0, ZN00A_WAIT, 0.0f, 18.5f, 0.0f, ENEMY_CF_MAY_THROW},
    {1, ZN00A_APPROACH, -8.0f, 24.0f, 0.0f, ENEMY_CF_MAY_THROW},
    {2, ZN00A_RUN, 8.0f, 26.0f, 0.0f, 0},
    {0, ZN00A_RUN_ATTACK, -14.0f, 30.0f, 40.0f, ZN00A_CF_REQUESTS},
    {0, ZN00A_NOMOVE, 14.0f, 22.0f, 90.0f, 0},
    {0, ZN00A_MACHIBUSE, -4.0f, 19.0f, 0.0f, 0},
    {15, ZN11A_WAIT, 4.0f, 21.0f, 0.0f, ENEMY_CF_MAY_THROW},
    {16, ZN11A_RUN_TSUKAMI, -12.0f, 28.0f, 30.0f, 0},
    {17, ZN11A_APPROACH, 12.0f, 23.0f, 0.0f, 0},
    {15, ZN11A_PETITDASH, -2.0f, 40.0f, 0.0f, 0},
};

} // namespace

class ZnCrowdRun : public ZnClassTest {
protected:
    // The crowd made afresh and run from the seeds; the log of each frame, and the
    // states each member went through.
    std::vector<std::string> Run(uint64_t floatSeed, uint64_t intSeed)
    {
        visited.assign(std::size(kCrowd), {});
        FreshManager();
        ZellRandomSeed(floatSeed);
        ZellRandomSeedI(intSeed);
        std::vector<CZakoHumanZN*> crowd;
        for (const CrowdMember& m : kCrowd) {
            CZakoHumanZN* z = Make(m.type, Front(m.x, m.ahead), m.state, m.flags, m.wait);
            EXPECT_NE(nullptr, z);
            crowd.push_back(z);
        }
        std::vector<std::string> log;
        for (int f = 0; f < 300; ++f) {
            frame.Frame();
            std::string line = std::to_string(f) + ":";
            for (size_t k = 0; k < crowd.size(); ++k) {
                const CZakoBase* z = mgr->m_pZako[k];
                char entry[96];
                if (z)
                    visited[k].insert(z->m_State);
                if (z)
                    std::snprintf(entry, sizeof entry, " %d/%d/%d@%.3f", z->m_State, z->m_Mode, z->m_nMotionNo,
                                  double(z->GetFrameNo()));
                else
                    std::snprintf(entry, sizeof entry, " -");
                line += entry;
            }
            char draws[64];
            std::snprintf(draws, sizeof draws, " f%016llx i%016llx", static_cast<unsigned long long>(_zell_random_seed),
                          static_cast<unsigned long long>(_zell_random_seed_int));
            log.push_back(line + draws);
            for (const std::string& l : PlayerLog())
                log.push_back("  " + l);
        }
        return log;
    }

    std::vector<std::set<int>> visited;
};

TEST_F(ZnCrowdRun, SameSeedsSameStatesAndDraws)
{
    const std::vector<std::string> first = Run(0x2468, 0x1357);
    const std::vector<std::string> second = Run(0x2468, 0x1357);
    ASSERT_EQ(first.size(), second.size());
    for (size_t k = 0; k < first.size(); ++k)
        ASSERT_EQ(first[k], second[k]) << "line " << k;

    // The log is no still picture: most of the crowd went through several states, both
    // streams were drawn from and the players were hurt.
    int moving = 0;
    for (const std::set<int>& states : visited)
        moving += states.size() > 1 ? 1 : 0;
    EXPECT_GE(moving, int(std::size(kCrowd)) / 2);
    std::string last;
    for (const std::string& l : first)
        if (l.rfind("  ", 0) != 0)
            last = l;
    const std::string from = first.front().substr(first.front().find(" f")), to = last.substr(last.find(" f"));
    EXPECT_NE(from.substr(0, 18), to.substr(0, 18)) << "the float stream";
    EXPECT_NE(from.substr(18), to.substr(18)) << "the integer stream";
    int hurts = 0;
    for (const std::string& l : first)
        hurts += l.rfind("  DamagePlayer", 0) == 0;
    EXPECT_GT(hurts, 0) << "nobody struck in 300 frames";

    const std::vector<std::string> other = Run(0x2469, 0x1357);
    EXPECT_NE(first, other) << "another seed, another run";
}

// The ZN family's scripted appearances on the real enemy manager, the generated banks
// 193, 196 and 210, a floor and a wall: one table drives every state frame by frame
// (its motions, what holds it, what wakes it, what Init switches and Exit restores,
// how and where it leaves); then what the table cannot show: the ceiling drop's fall
// against the gravity formula and its landing, the freezes of the rising and the
// loitering zako, a climb or a drop left before landing, the bonnet's blows, the home
// jumps' landing effect, and the guards against shots and blasts.
#include "tests/game/enemy/ZakoHumanKit.h"

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "game/effect/EffectElement.h"
#include "game/enemy/EnemyEffect.h"
#include "game/enemy/EnemyHit.h"
#include "game/enemy/ZakoHumanZN.h"

using humankit::At;
using humankit::Stream;

namespace {

// What the appearances switch in Init and restore in Exit. No-death itself stays 0
// throughout: guards keep shots from killing, never blasts.
struct ApSwitches {
    int guards;  // no-death-by-shots
    int repel;
    int bg, snap, appear, reaction;
    bool operator==(const ApSwitches&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ApSwitches& s)
{
    return os << "{guards " << s.guards << ", repel " << s.repel << ", bg " << s.bg << ", snap " << s.snap
              << ", appear " << s.appear << ", reaction " << s.reaction << "}";
}

ApSwitches ApSwitchesOf(const CZakoHumanZN& z)
{
    return {z.m_bNoDeadByShot, z.m_RepelPriority, z.m_bBgColi, z.m_bFloorSnap, z.m_bAppear, z.m_bReaction};
}

// What every appearance leaves behind.
constexpr ApSwitches kApRestored = {0, 1, 1, 1, 0, 1};

// A motion change as the zako asked for it, with where it stood then.
struct ApCall {
    int owner;  // the state whose handler asked
    int bank, motion;
    unsigned link;
    float start, speed;
    float blend;  // the cross-fade of this change
    float timer;  // the state timer of the asking handler
    float frame;  // the main frame and length of the motion it replaced
    float length;
    int nearEnd;
    ApSwitches at;
};

// A ZN zako that records its motion changes and, as the family's type classes do,
// starts its initial state when it is made.
class ApRecordingZako : public CZakoHumanZN {
public:
    ApRecordingZako(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot) : CZakoHumanZN(parent, record, slot)
    {
        Switch_Init();
    }
    int ChangeMotion(int motion, unsigned link, float start, float speed, int bank, unsigned noRemap) override
    {
        const int owner = m_ReqLevel > STATELV_NONE ? m_ReqState : m_State;
        calls.push_back({owner, bank, motion, link, start, speed, m_fNextBlend, m_StateTimer, GetFrameNo(), GetNowFrameLength(), m_bNearEnd,
                         ApSwitchesOf(*this)});
        return CZakoHumanZN::ChangeMotion(motion, link, start, speed, bank, noRemap);
    }
    std::vector<ApCall> calls;
};

CZakoBase* ApMakeZako(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
{
    return new ApRecordingZako(parent, record, slot);
}

// An expected motion change, written "[bank:]motion" followed by L (linked), ~ (a
// random start), xSPEED, /N (starting 1/N in), bN (a cross-fade of N frames, else the
// default); a leading | marks the change the end of the wait makes.
struct ApWant {
    int bank = 210, motion = 0;
    unsigned link = 0;
    bool random = false, atWait = false;
    float start = 0.0f, speed = 1.0f, blend = g_MotUnion_Hokan;
};

std::vector<ApWant> ApParse(const std::string& text)
{
    std::vector<ApWant> out;
    const char* p = text.c_str();
    while (*p) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        ApWant w;
        if (*p == '|') {
            w.atWait = true;
            ++p;
        }
        char* end = nullptr;
        long n = std::strtol(p, &end, 10);
        if (*end == ':') {
            w.bank = int(n);
            n = std::strtol(end + 1, &end, 10);
        }
        w.motion = int(n);
        p = end;
        while (*p && *p != ' ') {
            const char c = *p++;
            if (c == 'L') {
                w.link = 1;
            } else if (c == '~') {
                w.random = true;
            } else if (c == 'x') {
                w.speed = std::strtof(p, &end);
                p = end;
            } else if (c == 'b') {
                w.blend = std::strtof(p, &end);
                p = end;
            } else if (c == '/') {
                w.start = 1.0f / float(std::strtol(p, &end, 10));
                p = end;
            }
        }
        out.push_back(w);
    }
    return out;
}

// The ceiling drops' falls and landings by the variant drawn in Init.
const char* const kApTenjoFall[3] = {"162Lx0.75 163/184", "165Lx0.75 166/206", "168Lx0.75 169/165"};

std::string ApExpand(std::string text, int variant)
{
    const std::string key = "{fall}";
    const size_t at = text.find(key);
    if (at != std::string::npos)
        text.replace(at, key.size(), kApTenjoFall[variant]);
    return text;
}

// What holds a state before its wait's end: nothing, the delay, the delay with the
// motion frozen (at once, or from the second frame for the loiterers), or the delay and
// else the players coming within 84.
enum ApHold { kApHoldNone, kApHoldDelay, kApHoldFrozen, kApHoldLoiter, kApHoldNotice };
// How the state ends: its last motion's near end, a main frame, the wait's end itself,
// or not at all.
enum ApLeave { kApLeaveNearEnd, kApLeaveFrame, kApLeaveOnWait, kApLeaveNever };

struct ApGroup {
    const char* name;
    ApHold hold;
    ApLeave leave;
    int exitMode;              // the mode it leaves for (-1 never)
    ApSwitches delayed, undelayed;  // after Init
    // While the motion the wait's end started plays, when not as after Init.
    ApSwitches waited = {-1, -1, -1, -1, -1, -1};
};

const ApGroup kApAcryl2{"two-motion panel climb", kApHoldDelay, kApLeaveNearEnd, ENEMYMODE_Walk, {1, 8, 0, 1, 0, 1},
                        {1, 8, 0, 1, 0, 1}};
const ApGroup kApAcryl1{"one-motion panel climb", kApHoldNone, kApLeaveNearEnd, ENEMYMODE_Walk, {1, 2, 0, 1, 0, 1},
                        {1, 2, 0, 1, 0, 1}};
const ApGroup kApAcryl1Held{"held panel climb", kApHoldFrozen, kApLeaveNearEnd, ENEMYMODE_Walk, {1, 2, 0, 1, 0, 1},
                            {1, 2, 0, 1, 0, 1}};
const ApGroup kApAcryl1Frame{"panel climb to frame 48", kApHoldNone, kApLeaveFrame, ENEMYMODE_Walk, {1, 2, 0, 1, 0, 1},
                             {1, 2, 0, 1, 0, 1}};
const ApGroup kApPrison{"cell", kApHoldDelay, kApLeaveNearEnd, ENEMYMODE_Walk, {1, 8, 0, 0, 0, 1}, {1, 8, 0, 0, 0, 1}};
const ApGroup kApPose{"posed wait", kApHoldDelay, kApLeaveOnWait, ENEMYMODE_Walk, {1, 8, 1, 1, 0, 1}, {1, 8, 1, 1, 0, 1}};
const ApGroup kApNear{"writhing until near", kApHoldNotice, kApLeaveOnWait, ENEMYMODE_Walk, {1, 8, 1, 1, 0, 1},
                      {1, 8, 1, 1, 0, 1}};
const ApGroup kApStroll{"strolling until near", kApHoldNotice, kApLeaveOnWait, ENEMYMODE_Walk, {1, 2, 1, 1, 0, 1},
                        {1, 2, 1, 1, 0, 1}};
const ApGroup kApShutterA{"shutter, then its B state", kApHoldDelay, kApLeaveNearEnd, ENEMYMODE_Run, {1, 8, 0, 0, 1, 1},
                          {1, 8, 0, 0, 1, 1}};
const ApGroup kApShutterB{"shutter burst", kApHoldNone, kApLeaveNearEnd, ENEMYMODE_Run, {1, 8, 0, 0, 1, 1},
                          {1, 8, 0, 0, 1, 1}};
const ApGroup kApTenjo{"ceiling drop", kApHoldDelay, kApLeaveNearEnd, ENEMYMODE_Walk, {1, 8, 0, 0, 1, 1},
                       {1, 8, 0, 1, 1, 1}, {1, 8, 0, 1, 1, 1}};
const ApGroup kApClimb{"railing or duct", kApHoldNone, kApLeaveNearEnd, ENEMYMODE_Walk, {1, 8, 0, 0, 1, 1},
                       {1, 8, 0, 0, 1, 1}};
const ApGroup kApGround{"rising from the ground", kApHoldFrozen, kApLeaveNearEnd, ENEMYMODE_Run, {1, 8, 0, 0, 0, 1},
                        {1, 8, 0, 0, 0, 1}};
const ApGroup kApNotice{"noticing the players", kApHoldNotice, kApLeaveNearEnd, ENEMYMODE_Walk, {1, 1, 1, 1, 0, 1},
                        {0, 1, 1, 1, 0, 1}, {0, 1, 1, 1, 0, 1}};
const ApGroup kApYankee{"loiterer, then its start", kApHoldLoiter, kApLeaveNearEnd, ENEMYMODE_Walk, {1, 1, 1, 1, 0, 1},
                        {1, 1, 1, 1, 0, 1}};
const ApGroup kApCommute{"commuter", kApHoldDelay, kApLeaveNearEnd, ENEMYMODE_Walk, {1, 8, 0, 1, 0, 1}, {1, 8, 0, 1, 0, 1}};
const ApGroup kApStretch{"stretch to frame 184", kApHoldDelay, kApLeaveFrame, ENEMYMODE_Walk, {1, 8, 0, 1, 0, 1},
                         {1, 8, 0, 1, 0, 1}};
const ApGroup kApJumpWalk{"jump, then walk", kApHoldNone, kApLeaveNearEnd, ENEMYMODE_Walk, {1, 8, 0, 0, 0, 1},
                          {1, 8, 0, 0, 0, 1}};
const ApGroup kApJumpRun{"jump, then run", kApHoldNone, kApLeaveNearEnd, ENEMYMODE_Run, {1, 8, 0, 0, 0, 1},
                         {1, 8, 0, 0, 0, 1}};
const ApGroup kApBonnet{"car bonnet", kApHoldNone, kApLeaveNever, -1, {0, 8, 0, 0, 0, 0}, {0, 8, 0, 0, 0, 0}};

struct ApRow {
    int state;
    const ApGroup* group;
    const char* delayed;    // the motions with an appearance delay
    const char* undelayed;  // and without (null: the same)
    int next = -1;          // the state the wait's end asks for
    int leaveFrame = -1;    // the main frame it leaves at
};

const ApRow kApRows[] = {
    {20, &kApAcryl2, "229 |19Lb6", nullptr},
    {21, &kApAcryl2, "228 |20Lb6", nullptr},
    {22, &kApAcryl2, "223 |21Lb6", nullptr},
    {23, &kApAcryl2, "230 |22Lb6", nullptr},
    {24, &kApAcryl1, "23", nullptr},
    {25, &kApAcryl1, "24", nullptr},
    {26, &kApAcryl1, "25", nullptr},
    {27, &kApAcryl1Held, "26", nullptr},
    {28, &kApAcryl1Frame, "19", nullptr, -1, 48},
    {29, &kApPrison, "41~ |42L", "42"},
    {30, &kApPrison, "43~ |44L", "44"},
    {31, &kApPrison, "45~ |46L", "46"},
    {32, &kApPrison, "47~ |48L", "48"},
    {33, &kApPrison, "49~ |50L", "50"},
    {34, &kApPrison, "51~ |52L", "52"},
    {35, &kApPose, "12", nullptr},
    {36, &kApPose, "13", nullptr},
    {37, &kApPose, "14", nullptr},
    {38, &kApPose, "8", nullptr},
    {39, &kApPose, "11", nullptr},
    {40, &kApAcryl2, "225 |24Lb6", nullptr},
    {41, &kApAcryl2, "196:38 |25Lb6", nullptr},
    {42, &kApAcryl2, "196:38 |26Lb6", nullptr},
    {43, &kApAcryl2, "229 |25Lb6", nullptr},
    {44, &kApAcryl2, "229 |26Lb6", nullptr},
    {45, &kApAcryl2, "223 |24Lb6", nullptr},
    {46, &kApAcryl2, "225 |23Lb6", nullptr},
    {47, &kApNear, "236", nullptr},
    {48, &kApNear, "237", nullptr},
    {49, &kApNear, "238", nullptr},
    {50, &kApNear, "239", nullptr},
    {51, &kApNear, "240", nullptr},
    {52, &kApNear, "241", nullptr},
    {53, &kApNear, "242", nullptr},
    {54, &kApNear, "243", nullptr},
    {55, &kApStroll, "244", nullptr},
    {56, &kApStroll, "245", nullptr},
    {57, &kApStroll, "246", nullptr},
    {58, &kApStroll, "247", nullptr},
    {59, &kApStroll, "248", nullptr},
    {60, &kApShutterA, "65 |66L", nullptr, 61},
    {61, &kApShutterB, "66L", nullptr},
    {62, &kApShutterA, "67 |68L", nullptr, 63},
    {63, &kApShutterB, "68L", nullptr},
    {64, &kApShutterA, "69 |70L", nullptr, 65},
    {65, &kApShutterB, "70L", nullptr},
    {66, &kApTenjo, "201~ |{fall}", "{fall}"},
    {67, &kApTenjo, "202~ |{fall}", "{fall}"},
    {68, &kApTenjo, "203~ |{fall}", "{fall}"},
    {69, &kApTenjo, "204~ |{fall}", "{fall}"},
    {70, &kApTenjo, "205~ |{fall}", "{fall}"},
    {71, &kApClimb, "161 162x0.75 163/184", nullptr},
    {72, &kApClimb, "164 165x0.75 166/184", nullptr},
    {73, &kApClimb, "167 168x0.75 169/184", nullptr},
    {74, &kApClimb, "170 171x0.75 172/227", nullptr},
    {75, &kApClimb, "173 174x0.75 175/213", nullptr},
    {76, &kApClimb, "176 177x0.75 178/251", nullptr},
    {77, &kApGround, "30", nullptr},
    {78, &kApGround, "31", nullptr},
    {79, &kApGround, "32", nullptr},
    {80, &kApGround, "33", nullptr},
    {81, &kApGround, "34", nullptr},
    {82, &kApGround, "35", nullptr},
    {83, &kApNotice, "75 |76L", nullptr},
    {84, &kApNotice, "71 |72L", nullptr},
    {85, &kApNotice, "83 |84L", nullptr},
    {86, &kApNotice, "79 |80L", nullptr},
    {87, &kApNotice, "77 |78L", nullptr},
    {88, &kApNotice, "73 |74L", nullptr},
    {89, &kApNotice, "85 |86L", nullptr},
    {90, &kApNotice, "81 |82L", nullptr},
    {91, &kApYankee, "87", nullptr, 92},
    {93, &kApYankee, "88", nullptr, 92},
    {94, &kApCommute, "53 |54L", nullptr},
    {95, &kApCommute, "55 |56L", nullptr},
    {96, &kApCommute, "57 |58L", nullptr},
    {97, &kApCommute, "59 |60L", nullptr},
    {98, &kApCommute, "61 |62L", nullptr},
    {99, &kApCommute, "63 |64L", nullptr},
    {100, &kApStretch, "63 |64L", nullptr, -1, 184},
    {101, &kApJumpWalk, "38L", nullptr},
    {102, &kApJumpWalk, "39L", nullptr},
    {103, &kApJumpWalk, "40L", nullptr},
    {104, &kApJumpRun, "36L", nullptr},
    {105, &kApJumpRun, "36L", nullptr},
    {106, &kApJumpWalk, "197", nullptr},
    {107, &kApJumpWalk, "198", nullptr},
    {108, &kApJumpWalk, "200", nullptr},
    {109, &kApJumpWalk, "199", nullptr},
    {110, &kApBonnet, "235", nullptr},
    {111, &kApBonnet, "90L", nullptr},
};

constexpr float kApDelay = 12.0f;
// The players' distance either side of 84 for the zako that wait to notice them, and
// the frames it is held beyond.
constexpr float kApFar = 84.5f, kApNearBy = 83.5f;
constexpr int kApFarFrames = 6;
constexpr int kApFrameCap = 700;
constexpr uint64_t kApSeed = 0x1234, kApSeedI = 0x5678;

// Gravity per 60² frame units, in double precision.
double ApDrop(double t0, double t1) { return (t1 * t1 - t0 * t0) * 98.0 / 3600.0; }

} // namespace

class ZnAppearTest : public ZakoHumanTest {
protected:
    void SetUp() override
    {
        ZakoHumanTest::SetUp();
        EnemyMgr_SetZakoFactory(emgrkit::kZakoType, &ApMakeZako);
        ASSERT_EQ(1, frame.LoadBank(humankit::FigureBank(1)));
    }

    // A zako made by the manager in `state` with an appearance delay, the streams
    // seeded just before.
    ApRecordingZako* Appear(int state, float delay, const KfVectorNNGL& at, uint64_t seedI = kApSeedI)
    {
        ZellRandomSeed(kApSeed);
        ZellRandomSeedI(seedI);
        return dynamic_cast<ApRecordingZako*>(Human(at, state, 0, delay));
    }
    // Holds the zako at a camera distance along -z, its height kept.
    static void PlaceAt(CZakoHumanZN* z, float distance)
    {
        KfVectorNNGL p;
        z->GetBasePos(p);
        p.x = 0.0f;
        p.z = -distance;
        z->SetBasePosQuick(p);
    }
};

// Every appearance state with an appearance delay and without: the motions it plays
// (bank, number, link, start, speed; random starts from the main stream), the frame
// the wait's end comes (the delay; none without one; the players within 84 for the
// writhing, strolling and noticing zako, who with a delay wait for it even when the
// players are near), frozen motions while held, the switches after Init, the next
// state and the mode it leaves for, at its motion's near end or frame, with the
// switches restored.
TEST_F(ZnAppearTest, EveryStateAppearsAsItsTableSays)
{
    for (const ApRow& row : kApRows) {
        const ApGroup& g = *row.group;
        for (bool delayed : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "state " << row.state << " (" << g.name << ")"
                                              << (delayed ? " delayed" : " without delay"));
            const bool notice = g.hold == kApHoldNotice;
            // Drops hang high and climbs start above the floor; the zako that wait to
            // notice the players stand right by them when they have a delay.
            const float height = &g == &kApTenjo ? 30.0f : &g == &kApClimb ? 8.0f : 0.0f;
            const float distance = notice ? (delayed ? 30.0f : kApFar) : 40.0f;
            ApRecordingZako* z = Appear(row.state, delayed ? kApDelay : 0.0f, At(0, height, -distance));
            ASSERT_NE(nullptr, z);
            EXPECT_EQ(delayed ? g.delayed : g.undelayed, ApSwitchesOf(*z)) << "after Init";

            float waitEnd = delayed ? kApDelay : 0.0f;
            if (!delayed && g.hold == kApHoldLoiter)
                waitEnd = 1.0f;  // frozen and let go in its second frame
            if (!delayed && notice)
                waitEnd = float(kApFarFrames);

            std::vector<std::pair<int, float>> moves;  // the state moved to, the timer of the Exec
            std::vector<float> frames;                 // the main frame after each frame
            ApSwitches afterNext{}, waited{};
            const int frameCap = g.leave == kApLeaveNever ? 300 : kApFrameCap;
            for (int i = 0; i < frameCap; ++i) {
                if (notice && !delayed) {
                    PlaceAt(z, i < kApFarFrames ? kApFar : kApNearBy);
                    if (i == 0) {
                        ASSERT_GT(z->GetDistance(), 84.0f);
                    }
                    if (i == kApFarFrames) {
                        ASSERT_LE(z->GetDistance(), 84.0f);
                    }
                }
                const int was = z->m_State;
                const float timer = z->m_StateTimer;
                Frames(1);
                EXPECT_EQ(0, z->m_bNoDead) << "frame " << i;
                if (z->m_State != was) {
                    moves.push_back({z->m_State, timer});
                    if (z->m_State == row.next)
                        afterNext = ApSwitchesOf(*z);
                }
                if (z->m_State != row.state && z->m_State != row.next)
                    break;
                if (timer == waitEnd)
                    waited = ApSwitchesOf(*z);
                frames.push_back(z->GetFrameNo());
            }

            // The motions, in order.
            const std::string text = delayed || !row.undelayed ? row.delayed : row.undelayed;
            const std::vector<ApWant> want = ApParse(ApExpand(text, z->m_Variant));
            std::vector<ApCall> own, after;
            for (const ApCall& c : z->calls)
                (c.owner == row.state || c.owner == row.next ? own : after).push_back(c);
            ASSERT_EQ(want.size(), own.size()) << text;
            for (size_t k = 0; k < want.size(); ++k) {
                SCOPED_TRACE(::testing::Message() << "motion change " << k);
                const ApWant& w = want[k];
                const ApCall& c = own[k];
                EXPECT_EQ(w.bank, c.bank);
                EXPECT_EQ(w.motion, c.motion);
                EXPECT_EQ(w.link, c.link);
                EXPECT_FLOAT_EQ(w.speed, c.speed);
                EXPECT_FLOAT_EQ(w.blend, c.blend);
                if (w.random) {
                    Stream main{kApSeed};
                    EXPECT_FLOAT_EQ(0.99f * main.Unit(), c.start) << "the first draw of the main stream";
                } else {
                    EXPECT_FLOAT_EQ(w.start, c.start);
                }
                if (w.atWait) {
                    EXPECT_EQ(waitEnd, c.timer) << "at the wait's end";
                    const ApSwitches init = delayed ? g.delayed : g.undelayed;
                    EXPECT_EQ(g.waited.guards < 0 ? init : g.waited, waited) << "after the wait";
                } else if (k > 0) {
                    EXPECT_GT(c.timer, waitEnd) << "after the wait";
                }
            }

            // Held motions do not move until the delay has run.
            if (delayed && (g.hold == kApHoldFrozen || g.hold == kApHoldLoiter)) {
                const size_t from = g.hold == kApHoldLoiter ? 1 : 0, to = size_t(kApDelay);
                ASSERT_GT(frames.size(), to + 1);
                for (size_t k = from; k <= to; ++k)
                    EXPECT_EQ(frames[from], frames[k]) << "frozen after frame " << k;
                EXPECT_GT(frames[to + 1], frames[to]) << "moving once the delay has run";
            }

            // The next state at the wait's end, carrying on with the same switches.
            size_t m = 0;
            if (row.next >= 0) {
                ASSERT_LT(m, moves.size());
                EXPECT_EQ(row.next, moves[m].first);
                EXPECT_EQ(waitEnd, moves[m].second);
                EXPECT_EQ(delayed ? g.delayed : g.undelayed, afterNext);
                ++m;
            }

            // The mode it leaves for, when; and what Exit restored, as the first motion
            // change of the new state finds it.
            if (g.leave == kApLeaveNever) {
                EXPECT_EQ(m, moves.size()) << "stays until the script moves it on";
                EXPECT_EQ(row.state, z->m_State);
                z->SetMode(ENEMYMODE_Walk);
                Frames(1);
                after.clear();
                for (const ApCall& c : z->calls)
                    if (c.owner != row.state)
                        after.push_back(c);
            } else {
                ASSERT_EQ(m + 1, moves.size()) << "left within " << frameCap << " frames";
                EXPECT_EQ(g.exitMode, z->m_Mode);
                EXPECT_EQ(g.exitMode == ENEMYMODE_Run ? ZXALL_RUN : ZXALL_APPROACH, moves[m].first);
                if (g.leave == kApLeaveOnWait) {
                    EXPECT_EQ(waitEnd, moves[m].second) << "at the wait's end";
                } else {
                    EXPECT_GT(moves[m].second, waitEnd) << "after the wait";
                }
            }
            ASSERT_FALSE(after.empty());
            EXPECT_EQ(kApRestored, after[0].at) << "after Exit";
            if (g.leave == kApLeaveNearEnd) {
                // The first frame within the default cross-fade of the end.
                EXPECT_EQ(1, after[0].nearEnd);
                EXPECT_NEAR(after[0].length - g_MotUnion_Hokan, after[0].frame, 0.5f) << "at the near end";
            }
            if (g.leave == kApLeaveFrame) {
                EXPECT_EQ(float(row.leaveFrame), after[0].frame);
            }
            Delete(z);
        }
    }
}

// A ceiling drop without a delay falls from its first frame, with the landing height
// of the variant its Init draws (the integer stream's draw after the creation's): its
// feet frame by frame against the gravity formula in double precision, at frame steps
// 1 and 0.5, turning toward the players, until they come down to the landing height
// over the floor; then it stands on the floor with its landing motion one frame in and
// background collision back. Drops 67 to 70 fall, land and leave exactly as 66 does.
TEST_F(ZnAppearTest, CeilingDropFallsByTheFormulaAndLands)
{
    const double landingHeight[3] = {13.764, 6.823, 8.477};
    const int landingMotion[3] = {163, 166, 169};
    const int landingFrames[3] = {184, 206, 165};
    const float top = 30.0f;
    bool seen[3] = {};
    for (float step : {1.0f, 0.5f}) {
        frame.SetStep(step);
        for (uint64_t seedI : {1u, 2u, 3u, 4u, 5u, 6u, 7u}) {
            Stream ints{seedI};
            ints.Rand(3);  // the creation's variant
            const int variant = ints.Rand(3);
            seen[variant] = true;
            std::vector<float> first;  // state 66: the feet after each frame, then the leave
            for (int state = ZNALL_APPEAR_TENJO_01; state <= ZNALL_APPEAR_TENJO_05; ++state) {
                SCOPED_TRACE(::testing::Message() << "state " << state << ", seed " << seedI << ", step " << step);
                ApRecordingZako* z = Appear(state, 0.0f, At(0, top, -40), seedI);
                ASSERT_NE(nullptr, z);
                z->m_Rot.y = 16384;
                EXPECT_EQ(variant, z->m_Variant);
                EXPECT_NEAR(landingHeight[variant], z->LandHeight(), 1e-6);
                std::vector<float> feet;
                double y = top, t = 0.0;
                for (int i = 0; i < 400 && z->StepFlag(1) == 0; ++i) {
                    Frames(1);
                    const double next = y - ApDrop(t, t + step);
                    t += step;
                    feet.push_back(z->m_Pos.y);
                    if (z->StepFlag(1) == 0) {
                        ASSERT_NEAR(next, z->m_Pos.y, 1e-3) << "frame " << i;
                        EXPECT_GT(next, landingHeight[variant] - 1e-3) << "still above its landing height";
                        y = next;
                    } else {
                        EXPECT_LE(next, landingHeight[variant] + 1e-3) << "down to its landing height";
                    }
                }
                ASSERT_EQ(1, z->StepFlag(1)) << "landed";
                EXPECT_NE(16384, z->m_Rot.y) << "turned toward the players on the way";
                EXPECT_EQ(z->LandFloor(), z->m_Pos.y) << "on the floor";
                EXPECT_NEAR(0.0f, z->LandFloor(), 1e-5);
                EXPECT_EQ(landingMotion[variant], z->m_nMotionNo);
                EXPECT_NEAR(z->GetNowFrameLength() / float(landingFrames[variant]), z->GetFrameNo(), 1e-4);
                EXPECT_EQ(1, z->m_bBgColi);
                int frames = 0;
                while (z->m_State == state && frames < 800) {
                    Frames(1);
                    ++frames;
                }
                EXPECT_EQ(ZXALL_APPROACH, z->m_State);
                feet.push_back(float(frames));
                if (state == ZNALL_APPEAR_TENJO_01)
                    first = feet;
                else
                    EXPECT_EQ(first, feet) << "as state 66";
                Delete(z);
            }
        }
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "every variant";
}

// Held zako: a rising zako freezes its motion in its first frame, a loiterer in its
// second (its first still plays), both until the delay has run; the rising 04 to 06
// also approach their first place.
TEST_F(ZnAppearTest, RisingZakoFreezeFromTheFirstFrameLoiterersFromTheSecond)
{
    struct Case {
        int state;
        int frozenFrom;  // the first frame (0-based) after which the motion stands
        int firstApproach;
    } cases[] = {
        {ZNALL_APPEAR_GROUND_01, 0, 0}, {ZNALL_APPEAR_GROUND_03, 0, 0}, {ZNALL_APPEAR_GROUND_04, 0, 1},
        {ZNALL_APPEAR_GROUND_06, 0, 1}, {ZNALL_YANKEE_01, 1, 0},        {ZNALL_YANKEE_02, 1, 0},
    };
    const int delay = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state);
        ApRecordingZako* z = Appear(c.state, float(delay), At(0, 0, -40));
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(c.firstApproach, z->m_bFirstApproach);
        for (int i = 0; i <= delay; ++i) {
            Frames(1);
            // Let go in the frame whose state timer reached the delay.
            EXPECT_EQ(i >= c.frozenFrom && i < delay ? 1 : 0, z->m_bStop) << "after frame " << i;
        }
        Delete(z);
    }
}

// A climber or a hanging drop that is sent away before it has landed keeps its floor
// snap off (only the landing switches it on); the rest is restored.
TEST_F(ZnAppearTest, LeavingBeforeLandingKeepsTheFloorSnapOff)
{
    for (int state : {71, 72, 73, 74, 75, 76, 66, 70}) {
        SCOPED_TRACE(::testing::Message() << "state " << state);
        const bool drop = ZnAll_Group(state) == ZNGROUP_TENJO;
        ApRecordingZako* z = Appear(state, drop ? 50.0f : 0.0f, At(0, 60, -40));
        ASSERT_NE(nullptr, z);
        // A climber is sent away a frame into its fall, a drop while it hangs.
        for (int i = 0; i < 400 && !drop && z->StepFlag(2) == 0; ++i)
            Frames(1);
        Frames(1);
        ASSERT_EQ(0, z->StepFlag(1)) << "not landed";
        ASSERT_EQ(drop ? 0 : 1, z->StepFlag(2));
        ASSERT_EQ(0, z->m_bFloorSnap);
        z->SetMode(ENEMYMODE_Walk);
        Frames(1);
        ASSERT_EQ(ZXALL_APPROACH, z->m_State);
        EXPECT_EQ(0, z->m_bFloorSnap);
        EXPECT_EQ(1, z->m_bBgColi);
        EXPECT_EQ(0, z->m_bNoDeadByShot);
        EXPECT_EQ(0, z->m_bAppear);
        Delete(z);
    }
}

// The bonnet attacker centres the camera on itself and hurts both players (attack kind
// 16) once a pass of its looping motion, at frame 62; without the enemy manager nobody
// is hurt. Leaving gives the camera back and starts the attack cool-down.
TEST_F(ZnAppearTest, BonnetAttackHurtsBothPlayersOnceAPass)
{
    ApRecordingZako* z = Appear(ZNALL_BONNET_ATTACK, 0.0f, At(0, 0, -30));
    ASSERT_NE(nullptr, z);
    EXPECT_EQ(60000.0f, z->m_CamWeight);
    EXPECT_EQ(1, z->m_bAttack);
    const float length = z->GetNowFrameLength();
    ASSERT_GT(length, 62.0f);
    Log();
    std::vector<float> hits;
    const int passes = 3;
    for (int i = 0; i < int(length) * passes; ++i) {
        Frames(1);
        for (const std::string& line : Log()) {
            EXPECT_EQ("DamagePlayer 2 16", line);
            hits.push_back(z->GetFrameNo());
        }
    }
    EXPECT_EQ(std::vector<float>(passes, 62.0f), hits);

    CEnemyMgr* saved = pEnemyMgr;
    pEnemyMgr = nullptr;
    Frames(int(length) + 1);
    pEnemyMgr = saved;
    EXPECT_TRUE(Log().empty()) << "nobody hurt without the manager";
    EXPECT_EQ(ZNALL_BONNET_ATTACK, z->m_State);

    z->SetMode(ENEMYMODE_Walk);
    Frames(1);
    EXPECT_EQ(1.0f, z->m_CamWeight);
    EXPECT_EQ(0, z->m_bAttack);
    EXPECT_NEAR(120.0f, z->m_AttackCoolDown, 1.0f);
    EXPECT_EQ(1, z->m_bReaction);
}

// The home jumps 01 and 02 ask the enemy effect manager once for the landing effect
// (set 10, trunk 0) at the zako's draw matrix, from main frame 115 and 117; without
// the manager nothing is made, and the effect is not asked for again.
TEST_F(ZnAppearTest, HomeJumpsMakeTheirLandingEffectOnce)
{
    new CEnemyEffectMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pEnemyEffectMgr);
    auto effects = [] {
        int n = 0;
        for (MlTask* t = pEnemyEffectMgr->GetChild(); t; t = t->GetNext())
            n += dynamic_cast<CEffectPlayer*>(t) ? 1 : 0;
        return n;
    };
    struct Case {
        int state;
        float frame;  // -1: none
    } cases[] = {{ZNALL_HOMEJUMP_01, 115.0f}, {ZNALL_HOMEJUMP_02, 117.0f}, {ZNALL_HOMEJUMP_03, -1.0f},
                 {ZNALL_HOMEJUMP_NEW_01, -1.0f}, {ZNALL_JUMP400_FR, -1.0f}};
    for (const Case& c : cases) {
        for (bool manager : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "state " << c.state << (manager ? "" : ", no manager"));
            ApRecordingZako* z = Appear(c.state, 0.0f, At(0, 0, -30));
            ASSERT_NE(nullptr, z);
            CEnemyEffectMgr* saved = pEnemyEffectMgr;
            const int before = effects();
            // The Exec as the frames reach the frames either side of the effect's.
            const float at = c.frame < 0.0f ? 115.0f : c.frame;
            if (!manager)
                pEnemyEffectMgr = nullptr;
            z->SetFrameNo(at - 1.0f);
            z->Switch_Exec();
            pEnemyEffectMgr = saved;
            EXPECT_EQ(before, effects()) << "not before its frame";
            if (!manager)
                pEnemyEffectMgr = nullptr;
            z->SetFrameNo(at);
            z->Switch_Exec();
            z->SetFrameNo(at + 1.0f);
            z->Switch_Exec();
            pEnemyEffectMgr = saved;
            EXPECT_EQ(before + (c.frame >= 0.0f && manager ? 1 : 0), effects());
            EXPECT_EQ(c.frame >= 0.0f ? 1 : 0, z->StepFlag(2)) << "asked for once";
            if (c.frame >= 0.0f && manager) {
                auto* made = dynamic_cast<CEffectPlayer*>(pEnemyEffectMgr->GetChild());
                ASSERT_NE(nullptr, made);
                EXPECT_EQ(0, made->m_element.m_trunkNo);
            }
            EnemyEffectMgr_CleanUpAllEffects();
            Delete(z);
        }
    }
}

// During an appearance a shot cannot kill the zako but a blast can; a noticing zako
// without a delay stands unguarded, and a shot kills it.
TEST_F(ZnAppearTest, GuardsStopShotsNotBlasts)
{
    struct Case {
        int state;
        float delay;
        bool guarded;
    } cases[] = {{ZNALL_ZORB_WAIT_01, 50.0f, true},    {ZNALL_APPEAR_TENJO_02, 50.0f, true},
                 {ZNALL_APPEAR_GROUND_02, 50.0f, true}, {ZNALL_TSUUKIN_L_01, 50.0f, true},
                 {ZNALL_WAIT_NOTICE_FRONT, 50.0f, true}, {ZNALL_WAIT_NOTICE_FRONT, 0.0f, false}};
    for (const Case& c : cases) {
        for (bool blast : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "state " << c.state << " delay " << c.delay
                                              << (blast ? ", blast" : ", shot"));
            ApRecordingZako* z = Appear(c.state, c.delay, At(0, 0, -30));
            ASSERT_NE(nullptr, z);
            Frames(1);
            z->m_HP = 0.01f;
            HitMsgParam hit = humankit::Shot(blast ? HIT_PART_BLAST : 31, At(0, 0, -1));
            z->ColliHitMsg(&hit);
            Frames(1);
            const bool dies = blast || !c.guarded;
            EXPECT_EQ(dies, z->m_HP <= 0.0f);
            EXPECT_EQ(dies ? (blast ? ENEMYMODE_Dead_bomb : ENEMYMODE_Dead) : 18, z->m_Mode);
            Delete(z);
        }
    }
}

// The stage-3 boss: its tables against a second transcription kept as text rows; the
// cell interpreter on the fake game frame with the rail camera's frame and the motion
// end set by the test (conditions, a jumping pass that runs its later groups, the
// random split on a seeded stream, cell 77's exception, the wait flags); hits weighed
// by phase, part, players and gauges; the throw against a double-precision model.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game/bosses/stage3/Boss3AI.h"
#include "game/bosses/stage3/Boss3Effect.h"
#include "game/bosses/stage3/Boss3Missile.h"
#include "game/bosses/base/BossMgr.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "game/enemy/EnemyStateDef.h"
#include "tests/game/bosses/BossKit.h"
#include "tests/game/effect/EffectKit.h"
#include "tests/game/enemy/EnemyMgrKit.h"
#include "tests/fixtures/FakeBossStage.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"

// The environment's header brings in X11's, whose DestroyAll macro would hide the
// collision data cache's member of that name in the files built after this one.
#undef DestroyAll

namespace st3b {

// Kind 35 at the operator's middle difficulty.
constexpr float kLife = 1000.0f;
// The highest camera frame a cell waits for in the rows is 831 (cell 39), so a motion of 1200
// frames lets a test meet a frame condition without also reaching the camera motion's end. A
// shorter value would make "cam" and "camend" conditions hold together.
constexpr int kCameraFrames = 1200;
// The throw rows take nodes 29 and 44, so the figure needs at least 45 nodes for the higher index
// to exist.
constexpr int kBossNodes = 45;
// Long enough for the attack frames 48 and 65 and for the sounds of motions 12 and 16 that the
// sound test steps through. The motions with later frames that the tests run get their own lengths
// below.
constexpr int kMotionFrames = 100;
// The throwing motion and motion 36 run past their last table frames.
constexpr int kLongMotionFrames = 150;
// The long saw attack of cell 39 strikes at frame 457.
constexpr int kSawMotionFrames = 500;
// Length of item 24, the recoil blend. The blend test waits this many frames plus three for the
// slot to come free, so the two have to be changed together.
constexpr int kRecoilFrames = 10;
// The material motions: two phases of 30 frames.
constexpr int kMaterialFrames = 60;

// ---- The second transcription ----

// One row a cell: A B motion place attack, then "|"-separated transitions as
// "condition > action" in the printed words: end, always, camend, cancelled,
// notholding, cam N, nearA D, nearB D; go C, go C P C2, cancel P Q, cancelhp N, show,
// camera N, camerab N, wait N, param30, sawon, sawoff. "-" is none.
const char* const kCellRows[ST3BOSS_CELL_NUM] = {
    "4 1 17 1 - | end > go 1",
    "4 1 16 - - | end > go 2",
    "4 0 18 - - | notholding > camerab 3 | notholding > wait 0 | end > go 3",
    "4 4 7 - 65 | end > go 5 | notholding > wait 0 | camend > wait 0 | camend > camerab 3",
    "4 4 7 - 65 | end > go 5 | camend > go 9 | camend > camerab 3",
    "4 2 10 - - | notholding > go 9 | end > go 9",
    "4 a 11 - - | end > go 7 | camend > go 9 | camend > camerab 3",
    "4 0 15 - - | end > go 8 | camend > go 9 | camend > camerab 3",
    "4 0 - - - | camend > go 9 | camend > camerab 3",
    "5 0 15 2 - | cam 500 > go 10",
    "4 0 15 2 - | cam 540 > cancel 0.25 0.75 | cam 540 > go 11",
    "20 1 17 - - | end > go 12 | cancelled > go 22",
    "0 1 16 - - | end > go 15 | cancelled > go 22",
    "0 1 17 - - | end > go 14 | cancelled > go 22",
    "0 1 16 - - | nearA 80 > go 15 | cancelled > go 22",
    "0 9 18 - - | end > go 16 | cancelled > go 22",
    "0 4 7 - 65 | end > go 21 | cancelled > go 22",
    "0 2 10 - - | end > go 18 | cancelled > go 22",
    "0 a 9 - - | nearB 10 > go 19 | cancelled > go 22",
    "0 a 11 - - | end > go 13 | cancelled > go 22",
    "0 0 15 - - | always > show | always > go 13 | cancelled > go 22",
    "0 0 12 - - | end > show | end > go 17 | cancelled > go 22",
    "4 0 13 - - | end > camera 4 | end > go 23",
    "4 0 15 - - | cam 100 > go 24",
    "5 0 15 3 - | cam 400 > go 25",
    "4 0 15 - - | cam 480 > go 26",
    "34 0 8 - - | end > cancel 0.25 0.5 | end > go 27",
    "0 1 17 - - | end > go 28 | cancelled > go 36",
    "0 1 16 - - | end > go 29 | cancelled > go 36 | nearA 80 > go 29",
    "0 1 18 - - | end > go 30 | cancelled > go 36",
    "0 4 7 - 65 | end > go 35 | cancelled > go 36",
    "0 a 10 - - | end > go 32 | cancelled > go 36",
    "0 a 9 - - | nearB 10 > go 33 | cancelled > go 36",
    "0 8 11 - - | end > go 27 0.5 34 | cancelled > go 36",
    "0 0 15 - - | always > show | always > go 27 | cancelled > go 36",
    "0 0 12 - - | end > show | end > go 31 | cancelled > go 36",
    "0 0 13 - - | end > camera 5 | end > go 38",
    "4 0 - - -",
    "0 0 15 - - | cam 20 > sawoff | cam 260 > cancel 0.05 0.45 | cam 260 > go 39",
    "0 4 19 4 457 | cam 831 > go 40 | cancelled > go 40",
    "4 0 20 - - | camend > go 42 | camend > camera 6 | end > go 41",
    "4 0 15 - - | camend > go 42 | camend > camera 6",
    "5 0 15 5 - | cam 70 > go 43 | cam 70 > cancel 0.05 0.4",
    "2 4 21 5 431 | cam 581 > go 44 | cancelled > go 44",
    "6 0 22 - - | camend > go 46 | camend > camera 7 | end > go 45",
    "5 0 - - - | camend > go 46 | camend > camera 7",
    "6 0 23 6 - | cam 150 > go 47",
    "5 0 15 - - | cam 210 > go 48 | cam 210 > cancel 0.05 0.35",
    "2 4 21 7 433 | cam 681 > go 49 | cancelled > go 49",
    "6 0 22 - - | camend > go 51 | camend > camera 8 | end > go 50",
    "5 0 - - - | camend > go 51 | camend > camera 8",
    "5 0 35 8 - | cam 260 > go 52",
    "4 0 25 - - | end > cancel 0.05 0.3 | end > go 53 | cam 450 > param30",
    "20 1 38 - - | end > go 54 | cancelled > go 57",
    "0 1 37 - - | end > go 55 | cancelled > go 57",
    "0 9 39 - - | end > go 56 | cancelled > go 57",
    "0 4 26 - 48 | end > go 58 | cancelled > go 57",
    "0 0 31 - - | end > camera 9 | end > go 59",
    "0 0 30 - - | end > camera 9 | end > go 59",
    "4 2 35 - - | cam 100 > go 60 | camend > go 60",
    "5 0 35 9 - | cam 260 > sawon | cam 260 > go 61 | cam 260 > cancel 0.05 0.25",
    "20 1 36 - - | end > go 62 | cancelled > go 63",
    "0 4 26 - 48 | cancelled > go 63 | end > go 64",
    "0 0 31 - - | camend > go 66 | camend > camera 10 | end > go 65",
    "0 0 30 - - | camend > go 66 | camend > camera 10",
    "4 0 35 - - | camend > go 66 | camend > camera 10",
    "5 0 35 10 - | cam 130 > sawon | cam 150 > go 67 | cam 150 > cancelhp 200",
    "20 1 36 - - | end > go 68 | cancelled > go 77",
    "0 c 26 - 48 | end > go 73 | cancelled > go 77",
    "0 2 28 - - | end > go 70 | cancelled > go 77",
    "0 2 27 - - | nearB 10 > go 71 | cancelled > go 77",
    "0 a 29 - - | end > go 75 | cancelled > go 77",
    "0 0 35 - - | always > cancelhp 200 | end > go 74",
    "0 0 30 - - | end > go 69 | cancelled > go 77",
    "0 1 38 - - | end > go 75 | cancelled > go 77",
    "0 1 36 - - | nearA 40 > go 68 | cancelled > go 77",
    "0 8 39 - - | end > go 68 | cancelled > go 77",
    "4 0 31 - - | end > cancelhp 200 | end > go 69",
    "4 0 35 - - | end > go 78",
};

// Motion, then frame:id pairs (ids in hexadecimal).
const char* const kMotionRows[ST3BOSS_MOTION_ROWS] = {
    "7", "8", "9 27:A0002 77:A0001", "10 9:A0002 23:A0001", "11 25:A0002 44:A0001", "12 0:A0000",
    "13 0:A0005", "15", "16 32:A0001 59:A0002", "17 34:A0001 60:A0002", "18 26:A0001 34:A0002", "19", "20",
    "21", "22", "23", "25 246:A0002 246:A0001", "26", "27 35:A0002 58:A0001", "28 22:A0002 54:A0001",
    "29 33:A0002 54:A0001", "30 0:A0000", "31 0:A0005", "32", "35",
    "36 32:A0001 70:A0002 110:A0001 145:A0002", "37 15:A0002 35:A0001", "38 39:A0001",
    "39 13:A0002 35:A0001 38:A0002",
};

// Three translation values, then three rotation values. The scale is not printed because the table
// test expects 1, 1, 1 in each row. A cell's place column is an index into these rows: cell 0
// names place 1 and so starts at z -142. The region points A and B are rows of the same table, for
// example rows 12 and 11 for cells 10 to 24.
const char* const kTrsRows[ST3BOSS_TRS_ROWS] = {
    "0 0 0 0 0 0",       "0 0 -142 0 0 0",       "0 0 31 0 0 0",          "0 0 265 0 0 0",
    "3.3582 0 480.438 0 0 0", "25.6281 0 657.859 0 180 0", "-12 0 549.411 0 180 0", "-25.6281 0 554.136 0 0 0",
    "0 0 715 0 0 0",     "0 0 962 0 0 0",        "0 0 1044 0 0 0",        "0 0 81 0 0 0",
    "0 0 165 0 0 0",     "0 0 315 0 0 0",        "0 0 400 0 0 0",         "0 0 1054 0 0 0",
    "0 0 1124 0 0 0",
};

// Columns: pick-up frame, release frame, kind (0 extinguisher, 1 large debris), node, three
// offsets, three rotations, three target values in camera space, speed, spin. The first two
// entries share pick-up frame 64 and leave at 72 and 73, so two extinguishers are held together,
// while the debris comes later, from 122 to 132.
const char* const kThrowRows[ST3BOSS_THROW_NUM] = {
    "64 72 0 44 8.1 -21 1 604 1572 14199 3 0 0 1.0 16",
    "64 73 0 44 5.7 -13 1 604 1572 14199 -3 0 0 0.8 12",
    "122 132 1 29 6.9 -15 -1.6 -27852 6189 -8192 -3 0 0 1.0 -8",
};

// Phase: one player's sixteen, then two players' sixteen.
const char* const kWeakRows[8][2] = {
    {"16.5 16 15.5 15 14.5 14 13.5 13 12.5 12 11.5 11 10.5 10 9.5 9",
     "11 10.5 10 9.5 9.5 9 8.5 8.5 8 7.5 7.5 7 6.5 6.5 6 5.5"},
    {"16 15.5 15 14.5 14 13.5 13 12.5 12 11.5 11 10.5 10 9 8.5 8",
     "10.5 10 9.5 9 9 8.5 8 8 7.5 7 7 6.5 6 6 5.5 5"},
    {"1.9 1.85 1.8 1.75 1.7 1.65 1.6 1.55 1.5 1.45 1.3 1.35 1.3 1.25 1.2 1.15",
     "1.15 1.1 1.05 1 1 0.95 0.95 0.9 0.9 0.85 0.85 0.8 0.8 0.75 0.75 0.7"},
    {"2.75 2.7 2.65 2.6 2.55 2.5 2.45 2.4 2.35 2.3 2.25 2.2 2.15 2.1 2.05 2",
     "1.6 1.55 1.5 1.45 1.45 1.4 1.4 1.35 1.35 1.3 1.3 1.25 1.25 1.2 1.2 1.15"},
    {"1.5 1.45 1.45 1.4 1.4 1.35 1.35 1.35 1.3 1.3 1.3 1.25 1.25 1.25 1.2 1.2",
     "1.05 1 1 0.95 0.95 0.9 0.9 0.9 0.85 0.85 0.85 0.8 0.8 0.8 0.75 0.75"},
    {"2.9 2.85 2.8 2.75 2.7 2.65 2.6 2.55 2.5 2.45 2.4 2.35 2.3 2.25 2.2 2.1",
     "1.75 1.7 1.65 1.6 1.6 1.55 1.5 1.5 1.45 1.4 1.4 1.35 1.3 1.3 1.25 1.2"},
    {"3.6 3.5 3.45 3.4 3.35 3.3 3.25 3.2 3.15 3.1 3.05 3 2.95 2.9 2.85 2.8",
     "2.05 2 1.95 1.9 1.9 1.85 1.8 1.8 1.75 1.7 1.7 1.65 1.6 1.6 1.55 1.5"},
    {"17.5 17 16.5 16 15.5 15 14.5 14 13.5 13 12.5 12 11.5 11 10.5 10",
     "10.5 10 9.5 9 9 8.5 8.5 8 8 7.5 7.5 7 7 6.5 6.5 6"},
};

// The text rows print motion numbers but a cell stores an index into the motion table, so motion
// 17 has to become 9. The lookup goes through the table under test, whose own order is checked
// against kMotionRows in the same test.
int MotionRowOf(int motion)
{
    for (int i = 0; i < ST3BOSS_MOTION_ROWS; ++i)
        if (CST3BOSSAI::m_UseMotionTable[i].motion == motion)
            return i;
    // Not -1, because -1 is what a row with "-" stands for: a mistyped motion number then cannot
    // match a cell that has no motion.
    return -2;
}

// Turns the printed "-" into -1, the value a cell stores for no place or no attack. Anything else
// has to begin with a decimal number, since std::stoi throws otherwise.
int Dash(const std::string& w) { return w == "-" ? -1 : std::stoi(w); }

// The 47 words a text row stands for.
std::vector<int32_t> CellWords(const std::string& row)
{
    // Words that a transition does not set stay 0, and the comparison covers them too. A cell with
    // a stray value in an unused parameter therefore fails even though the text row says nothing
    // about that parameter.
    std::vector<int32_t> w(ST3BOSS_CELL_WORDS, 0);
    // Distances, ratios and amounts are stored in the cell as float bits, so they are compared as
    // bit patterns: 0.25 becomes 0x3E800000. Converting the value to an integer instead would turn
    // 0.25 into 0.
    auto f = [](float v) {
        int32_t i;
        std::memcpy(&i, &v, 4);
        return i;
    };
    std::vector<std::string> parts;
    std::string part;
    std::stringstream all(row);
    // Piece 0 is the head of the row and piece g + 1 is transition g. The order of the pieces
    // matters, because the interpreter runs the groups in order and the tests rely on what happens
    // before and after a jump.
    while (std::getline(all, part, '|'))
        parts.push_back(part);
    std::stringstream head(parts[0]);
    std::string a, b, motion, place, attack;
    head >> a >> b >> motion >> place >> attack;
    // The two flag columns are hexadecimal, unlike the rest of the row: "34" is 0x34, the bits
    // 0x20, 0x10 and 4, and "a" is 10, the bits 8 and 2.
    w[0] = std::stoi(a, nullptr, 16);
    w[1] = std::stoi(b, nullptr, 16);
    w[2] = motion == "-" ? -1 : MotionRowOf(std::stoi(motion));
    w[3] = Dash(place);
    w[4] = Dash(attack);
    // The rows have no column for these two words, so -1 is demanded of every cell.
    w[5] = w[6] = -1;
    for (int g = 0; g < ST3BOSS_GROUPS; ++g) {
        // Seven head words come first, then ten words a group: group 0 starts at word 7, group 1
        // at word 17. Inside a group, words 0 to 4 describe the condition and words 5 to 9 the
        // action, with the kind first in each half.
        int32_t* gw = &w[size_t(7 + 10 * g)];
        if (size_t(g + 1) >= parts.size()) {
            // A group without a transition has -1 as both its condition kind and its action kind.
            // Zero would not do, since 0 is "always" as a condition and "go" as an action. The
            // other eight words stay 0.
            gw[0] = gw[5] = -1;
            continue;
        }
        const std::string& t = parts[size_t(g + 1)];
        const size_t arrow = t.find('>');
        std::stringstream c(t.substr(0, arrow)), act(t.substr(arrow + 1));
        std::string kind;
        c >> kind;
        if (kind == "always") {
            gw[0] = 0;
        } else if (kind == "end") {
            gw[0] = 1;
        } else if (kind == "camend") {
            gw[0] = 3;
        } else if (kind == "cam") {
            gw[0] = 4;
            // A camera frame is kept as a plain integer word, while the distance of the near
            // conditions is kept as float bits.
            c >> gw[1];
        } else if (kind == "cancelled") {
            gw[0] = 5;
        } else if (kind == "nearA" || kind == "nearB") {
            float d = 0.0f;
            c >> d;
            gw[0] = 7;
            // Kind 7 serves both region points, and this word tells them apart: -1 for A, 0 for B.
            // "nearA 80" therefore becomes 7, -1, 0, the bits of 80.0f, 0.
            gw[1] = kind == "nearA" ? -1 : 0;
            gw[3] = f(d);
        } else if (kind == "notholding") {
            gw[0] = 8;
        } else {
            // An unknown word fails here by name. Without this the group would silently keep kind
            // 0 and read as "always".
            ADD_FAILURE() << "condition " << kind;
        }
        act >> kind;
        if (kind == "go") {
            gw[5] = 0;
            act >> gw[6];
            float p = 0.0f;
            int c2 = -1;
            // The chance and the second cell are optional and come as a pair. "go 27 0.5 34" gives
            // 27 in word 6, 34 in word 7 and the bits of 0.5 in word 8; a plain "go 27" gives -1
            // in word 7, meaning no second cell, and leaves word 8 at 0.
            if (act >> p >> c2) {
                gw[7] = c2;
                gw[8] = f(p);
            } else {
                gw[7] = -1;
            }
        } else if (kind == "cancel") {
            float p = 0.0f, q = 0.0f;
            act >> p >> q;
            // The gauge's share of the full life goes to word 8 and the line's share to word 9.
            // "cancel 0.25 0.75" with a full life of 1000 later gives a gauge of 250 and a line at
            // 750.
            gw[5] = 1;
            gw[8] = f(p);
            gw[9] = f(q);
        } else if (kind == "cancelhp") {
            float n = 0.0f;
            act >> n;
            gw[5] = 2;
            gw[8] = f(n);
        } else if (kind == "show") {
            gw[5] = 3;
        } else if (kind == "camera" || kind == "camerab" || kind == "wait") {
            // Three actions share one shape, a kind and an integer in word 6: 4 for "camera", 5
            // for "camerab", 6 for "wait".
            gw[5] = kind == "camera" ? 4 : kind == "camerab" ? 5 : 6;
            act >> gw[6];
        } else if (kind == "param30") {
            gw[5] = 7;
        } else if (kind == "sawon" || kind == "sawoff") {
            gw[5] = kind == "sawon" ? 8 : 9;
        } else {
            ADD_FAILURE() << "action " << kind;
        }
    }
    return w;
}

// Reading stops at the first text that is not a number, so a mistyped row gives a shorter vector.
// The vector comparisons then fail on size, and the weak-point loop checks for 16 values before it
// indexes.
std::vector<float> Floats(const std::string& row)
{
    std::vector<float> v;
    std::stringstream s(row);
    float x;
    while (s >> x)
        v.push_back(x);
    return v;
}

// Compares each table with its text form: cells word by word, motion sounds pair by pair,
// placements, throws and weights as floats. Floats are compared exactly, which works because both
// sides come from the same decimal text rounded to float.
TEST(St3BossTables, MatchTheSecondTranscriptionWordForWord)
{
    for (int i = 0; i < ST3BOSS_CELL_NUM; ++i) {
        SCOPED_TRACE(testing::Message() << "cell " << i);
        std::vector<int32_t> got(ST3BOSS_CELL_WORDS);
        // The cell is read as raw words, so St3BossCell has to stay exactly ST3BOSS_CELL_WORDS
        // 32-bit words without padding. A larger struct would be copied past the end of the
        // vector.
        std::memcpy(got.data(), &CST3BOSSAI::Boss3AICell[i], sizeof(St3BossCell));
        EXPECT_EQ(CellWords(kCellRows[i]), got);
    }
    for (int i = 0; i < ST3BOSS_MOTION_ROWS; ++i) {
        SCOPED_TRACE(testing::Message() << "motion row " << i);
        const St3BossMotionRow& r = CST3BOSSAI::m_UseMotionTable[i];
        std::stringstream s(kMotionRows[i]);
        int motion = 0;
        s >> motion;
        EXPECT_EQ(motion, r.motion);
        std::string pair;
        int k = 0;
        while (s >> pair) {
            const size_t colon = pair.find(':');
            EXPECT_EQ(std::stof(pair.substr(0, colon)), r.sound[k].frame);
            // The id is printed in hexadecimal: in "27:A0002" the frame is 27 and the id 0xA0002.
            // Two sounds may share a frame, as in motion 25, so the order of the pairs is part of
            // what is compared.
            EXPECT_EQ(std::stoi(pair.substr(colon + 1), nullptr, 16), r.sound[k].se);
            ++k;
        }
        // Slots after the last printed pair have to hold a negative frame, which no motion frame
        // can reach. A slot left at 0 would be a sound at frame 0, which motions 12, 13, 30 and 31
        // really have.
        for (; k < ST3BOSS_MOTION_SOUNDS; ++k)
            EXPECT_LT(r.sound[k].frame, 0.0f);
    }
    for (int i = 0; i < ST3BOSS_TRS_ROWS; ++i) {
        SCOPED_TRACE(testing::Message() << "placement " << i);
        const std::vector<float> v = Floats(kTrsRows[i]);
        const St3BossTrsRow& r = CST3BOSSAI::m_TrsTable[i];
        EXPECT_EQ(v, std::vector<float>({r.t[0], r.t[1], r.t[2], r.r[0], r.r[1], r.r[2]}));
        EXPECT_EQ(std::vector<float>({1, 1, 1}), std::vector<float>(r.s, r.s + 3));
    }
    for (int i = 0; i < ST3BOSS_THROW_NUM; ++i) {
        SCOPED_TRACE(testing::Message() << "throw " << i);
        const std::vector<float> v = Floats(kThrowRows[i]);
        const ST3BOSS_THROWTABLE& e = St3BossThrowTable[i];
        // The integer fields are cast to float so that one vector can hold the entry. Nothing is
        // lost: the largest, 27852, is well inside the range where float keeps whole numbers
        // exact.
        EXPECT_EQ(v, std::vector<float>({e.pickUpFrame, e.releaseFrame, float(e.kind), float(e.node), e.offset[0],
                                         e.offset[1], e.offset[2], float(e.rot[0]), float(e.rot[1]),
                                         float(e.rot[2]), e.target[0], e.target[1], e.target[2], e.speed,
                                         e.spin}));
    }
    for (int phase = 0; phase < 8; ++phase)
        for (int two = 0; two < 2; ++two) {
            const std::vector<float> v = Floats(kWeakRows[phase][two]);
            ASSERT_EQ(16u, v.size());
            // The table is flat: 32 values a phase, and for each difficulty one player's value
            // followed by two players'. Phase 4, difficulty 8, one player is index 4 * 32 + 8 * 2
            // + 0 = 144, which is 1.3.
            for (int d = 0; d < 16; ++d)
                EXPECT_EQ(v[size_t(d)], CST3BOSSAI::DifficultyTableForWeakPoint[phase * 32 + d * 2 + two])
                    << "phase " << phase << " players " << two + 1 << " difficulty " << d;
        }
    // One weight per phase, indexed by phase alone: neither the difficulty nor the number of
    // players enters. Phases 0, 1 and 7 take 125, phases 2 to 6 take 25.
    EXPECT_EQ(std::vector<float>({125, 125, 25, 25, 25, 25, 25, 125}),
              std::vector<float>(CST3BOSSAI::DifficultyTableForSubweapon, CST3BOSSAI::DifficultyTableForSubweapon + 8));
    // The phase follows the cell.
    const int phases[][2] = {{0, 0},  {24, 0}, {25, 1}, {38, 1}, {39, 2}, {43, 3}, {48, 4}, {51, 2},
                             {52, 5}, {60, 5}, {61, 6}, {66, 6}, {67, 7}, {78, 7}};
    // The pairs sit on both sides of the changes, such as 24 and 25, 60 and 61, 66 and 67. The
    // phase does not simply rise with the cell: cell 48 is phase 4 and cell 51 is phase 2 again,
    // so a comparison with a single limit cannot replace the function.
    for (const auto& p : phases)
        EXPECT_EQ(p[1], CST3BOSSAI::Phase(p[0])) << "cell " << p[0];
}


// ---- The boss on the fake game frame ----

// Bank 184: the effect set at items 0 and 1 (trunks 0 to 2 short, the rest endless),
// the figure as object 0 (item 2), the material motions at 3 and 4, the saw as
// object 1 (item 5), and motion n at item n from 7 to 39.
std::vector<CkItem> FigureBank()
{
    std::vector<CkTrunk> trunks(14, EffectKitTrunk(-1.0f));
    for (int i = 0; i < 3; ++i)
        trunks[size_t(i)] = EffectKitTrunk(20.0f);
    // Each item is listed with its number because the boss fetches items by number. Motion n has
    // to be item n, and the figure, materials and saw have to keep the places named above.
    std::vector<std::pair<int, CkItem>> placed;
    placed.push_back({0, CkEffectDataItem(EffectKitData(trunks))});
    placed.push_back({1, CkEffectResourceItem(EffectKitVirtual({}))});
    placed.push_back({2, CkItem("HMDL", CkModelImage(CkFigureDesc{kBossNodes, {}, 0.6f}))});
    for (int item : {3, 4})
        placed.push_back({item, CkItem("HMAT", CkTextureCycleImage(2, kMaterialFrames / 2))});
    placed.push_back({5, CkItem("HMDL", CkModelImage(CkFigureDesc{2, {}, 0.6f}))});
    placed.push_back({6, CkItem("HCCL", std::string())});
    for (int m = 7; m <= 39; ++m)
        placed.push_back({m, CkItem("HMOT", CkMotionImage(kBossNodes, 0,
                                                          m == 19 || m == 21     ? kSawMotionFrames
                                                          : m == 8 || m == 36    ? kLongMotionFrames
                                                          : m == 24              ? kRecoilFrames
                                                                                 : kMotionFrames))});
    return EffectKitItems(placed);
}

// Eleven alike camera motions, 0 to 10, which reaches the highest number the rows' camera actions
// name. Being equal in length, they let a test choose a camera frame without caring which motion
// is playing.
std::vector<CkItem> CameraBank()
{
    std::vector<CkItem> items;
    for (int i = 0; i <= 10; ++i)
        items.push_back(CkItem("HCAM", CkCameraImage(100.0f, 10.0f, kCameraFrames)));
    return items;
}

class St3BossTest : public BossTest {
protected:
    void SetUp() override
    {
        // The order matters: the effect library and the fake neighbours stand before a boss can be
        // made, and both banks are loaded before a constructor asks for their items. A boss is not
        // made here; each test calls Boss() when its own preparations are done.
        library.Open();
        BossTest::SetUp();
        EffectNeighbours_Install(&effects);
        EnvMgrInit();
        ASSERT_EQ(1, frame.LoadBank(ST3BOSS_BANK, FigureBank()));
        ASSERT_EQ(1, frame.LoadBank(ST3BOSS_CAMERA_BANK, CameraBank()));
        ASSERT_EQ(1, LoadGaugeBank());
        // These managers are created under the mode task and never deleted here. The pointers are
        // only for the tests' use and must not be used after the base TearDown.
        bossMgr = new CBossMgr(frame.ModeTask());
        bossMgr->SetDiamante(0, ST3BOSS_BANK, 0, 1);
        cam = new CCamCtrlMgr(frame.ModeTask());
        evt = new CEvtMgr(frame.ModeTask());
        // Setting a seed returns the old one. Both streams, integer and float, get fixed seeds so
        // that each run draws the same numbers, and the old seeds are put back in TearDown so that
        // other tests see the streams unchanged.
        savedSeed_ = ZellRandomSeedI(0x5EED);
        savedFloat_ = ZellRandomSeed(0xF10A7);
    }
    void TearDown() override
    {
        // The base goes first so that the tasks of the frame are gone while the fake neighbours,
        // the environment and the effect library they use are still there. The rest is undone
        // after that.
        BossTest::TearDown();
        ZellRandomSeedI(savedSeed_);
        ZellRandomSeed(savedFloat_);
        // This is a global that the boss writes along with its own m_Cell, so it would carry the
        // last cell of one test into the next.
        g_St3BossSubState = 0;
        EnvMgrExit();
        EffectNeighbours_Install(nullptr);
        library.Close();
    }

    CST3BOSSAI* Boss()
    {
        SEnemyCreateParam r = enemykit::Record(ST3BOSS_TYPE, ST3BOSS_BOSS01);
        auto* b = new CST3BOSSAI(frame.ModeTask(), &r, &slot);
        // The constructor begins with the players held and may tell them so. Emptying the log here
        // means that a test which takes the messages sees just those caused by its own calls.
        players.log.clear();
        return b;
    }
    // The boss in a cell as if it had been running there.
    void Put(CST3BOSSAI* b, int cell)
    {
        // The previous cell is set to the same number, so the next pass sees no entry and skips
        // the work done on entering. A test that wants the entry work gives m_PrevCell another
        // value afterwards.
        g_St3BossSubState = b->m_Cell = b->m_PrevCell = cell;
        b->m_LastFrame = 0.0f;
        b->m_bEnded = 0;
        b->m_CancelSuccess = 0;
    }
    void Camera(float f) { cam->SetCamMotionFrame(f, 0, 0.0f); }
    // The boss just come into an attacking cell, its motion at the start, far from
    // every region point: its first pass arms the attack.
    void Arm(CST3BOSSAI* b, int cell)
    {
        Put(b, cell);
        // A previous cell that differs from the current one makes the next pass count as the first
        // in this cell. Arming happens on that pass, so without this line the attack frame would
        // go by without a strike.
        b->m_PrevCell = cell - 1;
        // The cell stores a row of the motion table and ChangeMotion wants the motion number,
        // hence the double lookup. Put alone does not start the motion, and the attack frame is
        // measured on the motion's frame.
        b->ChangeMotion(CST3BOSSAI::m_UseMotionTable[CST3BOSSAI::Boss3AICell[cell].motionRow].motion, 0, 0.0f, 1.0f,
                        -1, 0);
        At(b, 0.0f, 0.0f, 2000.0f);
        Camera(0.0f);
    }
    void At(CST3BOSSAI* b, float x, float y, float z)
    {
        KfVectorNNGL p = KfPoint(x, y, z);
        b->SetBasePos(p);
    }

    EffectKitLibrary library;
    ScriptedEffectNeighbours effects;
    CBossMgr* bossMgr = nullptr;
    CCamCtrlMgr* cam = nullptr;
    CEvtMgr* evt = nullptr;

private:
    uint64_t savedSeed_ = 0, savedFloat_ = 0;
};

// Cell 0 reads "4 1 17 1 -": motion 17 and place 1, whose z is -142. The previous cell is -1,
// which matches no cell, so the first pass treats cell 0 as newly entered.
TEST_F(St3BossTest, TheConstructorEntersCellZeroHoldingThePlayers)
{
    CST3BOSSAI* b = Boss();
    EXPECT_FLOAT_EQ(kLife, b->m_MaxHP);
    EXPECT_EQ(0, b->m_Cell);
    EXPECT_EQ(-1, b->m_PrevCell);
    EXPECT_EQ(1, b->m_bHolding);
    EXPECT_EQ(1, b->m_bCatching);
    EXPECT_FLOAT_EQ(kLife, b->m_CancelLineLife);
    EXPECT_EQ(17, b->m_nMotionNo);
    KfVectorNNGL p;
    b->GetBasePos(p);
    EXPECT_FLOAT_EQ(-142.0f, p.z);
    EXPECT_EQ(-1, b->m_HighestWaitFlag);
    EXPECT_FLOAT_EQ(0.001f, b->m_CamWeight);
}

// Each condition kind, held and not, from its cell.
TEST_F(St3BossTest, ConditionKindsMoveTheCell)
{
    struct Case {
        const char* what;
        int cell;
        int end, holding, cancel;
        float camera;
        float z; // the boss's z
        int next;
    };
    // The near cases sit on both sides of their limits. In cell 14 A is at z 165 with a distance
    // of 80: z 90 is 75 away and jumps, z 84 is 81 away and stays. In cell 18 B is at z 81 with a
    // distance of 10: z 90 holds and z 92 does not, yet z 60, 21 away, holds because the boss has
    // already passed B.
    const Case cases[] = {
        {"motion end", 0, 1, 1, 0, 0.0f, -142.0f, 1},
        {"no motion end", 0, 0, 1, 0, 0.0f, -142.0f, 0},
        {"not holding", 5, 0, 0, 0, 0.0f, 0.0f, 9},
        {"holding", 5, 0, 1, 0, 0.0f, 0.0f, 5},
        {"camera below", 9, 0, 0, 0, 499.0f, 31.0f, 9},
        {"camera reached", 9, 0, 0, 0, 500.0f, 31.0f, 10},
        {"camera motion end", 8, 0, 0, 0, float(kCameraFrames), 0.0f, 9},
        {"camera motion running", 8, 0, 0, 0, float(kCameraFrames) - 10.0f, 0.0f, 8},
        {"cancelled", 12, 0, 0, 1, 0.0f, 0.0f, 22},
        {"near A (row 12)", 14, 0, 0, 0, 0.0f, 90.0f, 15},
        {"not near A", 14, 0, 0, 0, 0.0f, 84.0f, 14},
        {"near B (row 11)", 18, 0, 0, 0, 0.0f, 90.0f, 19},
        {"past B", 18, 0, 0, 0, 0.0f, 60.0f, 19},
        {"short of B", 18, 0, 0, 0, 0.0f, 92.0f, 18},
        {"no transitions", 37, 1, 0, 1, 900.0f, 0.0f, 37},
        {"cell 78 loops on itself", 78, 1, 0, 0, 0.0f, 0.0f, 78},
    };
    CST3BOSSAI* b = Boss();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Put(b, k.cell);
        At(b, 0.0f, 0.0f, k.z);
        b->m_bHolding = k.holding;
        b->m_bEnded = k.end;
        b->m_CancelSuccess = k.cancel;
        // A life of 700 differs from both the full life and the floor of 0 set next, so finding
        // 700 in the floor shows that it was copied from the current life.
        b->m_HP = 700.0f;
        b->m_DispHpFloor = 0.0f;
        Camera(k.camera);
        b->ExecSubState();
        EXPECT_EQ(k.next, b->m_Cell);
        EXPECT_EQ(k.next, g_St3BossSubState);
        // The cancel condition also holds the shown life at the life.
        EXPECT_FLOAT_EQ(k.cancel && k.cell != 37 ? 700.0f : 0.0f, b->m_DispHpFloor);
    }
}

// A jump changes the cell but does not end the pass: the remaining groups of the old cell still
// run. Many rows depend on it, such as those that print "go" before a camera change or a gauge.
TEST_F(St3BossTest, AJumpingPassStillRunsTheLaterGroups)
{
    CST3BOSSAI* b = Boss();
    Put(b, 10);
    // The life is lowered to 800 to show that the gauge and the line are shares of the full life.
    // With 0.25 and 0.75 they come to 250 and 750; taken from the current life they would be 200
    // and 600.
    b->m_HP = 800.0f;
    Camera(540.0f);
    b->ExecSubState();
    EXPECT_EQ(11, b->m_Cell);
    EXPECT_FLOAT_EQ(0.25f * kLife, b->m_CancelHp);
    EXPECT_FLOAT_EQ(0.25f * kLife, b->m_CancelHpMax);
    EXPECT_FLOAT_EQ(0.75f * kLife, b->m_CancelLineLife);
    EXPECT_FLOAT_EQ(0.75f, b->m_CancelLine);
    EXPECT_EQ(1, b->m_CancelDispFlag);
    EXPECT_EQ(1, b->m_HpDispFlag);

    // Cell 42 jumps in its first group and still arms its gauge in the second.
    Put(b, 42);
    Camera(70.0f);
    b->ExecSubState();
    EXPECT_EQ(43, b->m_Cell);
    EXPECT_FLOAT_EQ(0.05f * kLife, b->m_CancelHp);
    EXPECT_FLOAT_EQ(0.4f * kLife, b->m_CancelLineLife);

    // Cell 3 jumps first, then its wait-flag group runs for the old cell.
    Put(b, 3);
    b->m_bHolding = 0;
    b->m_bEnded = 1;
    // The marker -99 is a value the boss does not write here, so reading 0 afterwards proves that
    // the wait-flag action ran. Group 0 has by then moved the boss to cell 5, and group 1 of cell
    // 3 sets the flag.
    evt->SetVar(2, -99);
    b->m_HighestWaitFlag = -1;
    Camera(0.0f);
    b->ExecSubState();
    EXPECT_EQ(5, b->m_Cell);
    EXPECT_EQ(0, b->m_HighestWaitFlag);
    EXPECT_EQ(0, evt->GetVar(2));
}

// The gauge takes the asked 200 or the life that is left, whichever is smaller, and the line is
// the life minus the gauge. A life of 900 gives 200 and 700, while a life of 150 gives 150 and 0,
// so neither value goes below zero or beyond the life.
TEST_F(St3BossTest, CancelByAmountKeepsTheLineAboveIt)
{
    struct Case {
        float life, gauge, line;
    };
    const Case cases[] = {{900.0f, 200.0f, 700.0f}, {150.0f, 150.0f, 0.0f}, {200.0f, 200.0f, 0.0f}};
    CST3BOSSAI* b = Boss();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.life);
        Put(b, 72);
        b->m_HP = k.life;
        // Leftovers of an earlier, cancelled gauge. Arming a new one has to overwrite both amounts
        // and clear both cancel flags, or the next cell's "cancelled" condition would hold at
        // once.
        b->m_CancelHp = b->m_CancelHpMax = 5.0f;
        b->m_CancelSuccess = 1;
        b->m_bCancelled = 1;
        b->ExecSubState();
        EXPECT_FLOAT_EQ(k.gauge, b->m_CancelHp);
        EXPECT_FLOAT_EQ(k.line, b->m_CancelLineLife);
        EXPECT_EQ(0, b->m_CancelSuccess);
        EXPECT_EQ(0, b->m_bCancelled);
    }
}

TEST_F(St3BossTest, CellThirtyThreeSplitsOnTheIntegerStream)
{
    CST3BOSSAI* b = Boss();
    int seen[2] = {0, 0};
    for (int i = 0; i < 40; ++i) {
        // The stream can only be read by setting it: 0 goes in, the old state comes out and is put
        // straight back. The local copy is then stepped to predict the draw the boss is about to
        // make.
        uint64_t stream = ZellRandomSeedI(0);
        ZellRandomSeedI(stream);
        const uint32_t r = ZellRandomStep(&stream);
        // The last two decimal digits of the draw decide: 1249 gives 0.49 and stays with cell 27,
        // 1250 gives 0.50 and goes to cell 34. The limit itself belongs to the second cell.
        const int want = float(r % 100u) / 100.0f >= 0.5f ? 34 : 27;
        Put(b, 33);
        b->m_bEnded = 1;
        b->ExecSubState();
        EXPECT_EQ(want, b->m_Cell) << "draw " << r;
        ++seen[want == 27 ? 0 : 1];
        // Writing the predicted state back changes nothing if the boss drew exactly once, and the
        // returned old state proves that it did. An extra draw would shift all later splits.
        EXPECT_EQ(stream, ZellRandomSeedI(stream)) << "one draw a split";
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

// The row of cell 77 says "go 69", but a boss with z below B's 1054 goes to cell 75 instead. At
// 1000 it is below and gets 75, at 1100 it follows the row. The exception is in the interpreter,
// so the text rows do not show it.
TEST_F(St3BossTest, LeavingCellSeventySevenBehindBGoesToSeventyFive)
{
    CST3BOSSAI* b = Boss();
    // B is row 15 (z 1054) in cells 67 to 78.
    for (float z : {1000.0f, 1100.0f}) {
        Put(b, 77);
        At(b, 0.0f, 0.0f, z);
        b->m_bEnded = 1;
        b->m_HP = 900.0f;
        b->ExecSubState();
        EXPECT_EQ(z < 1054.0f ? 75 : 69, b->m_Cell) << z;
        // The group before the jump armed a gauge of 200.
        EXPECT_FLOAT_EQ(200.0f, b->m_CancelHp);
    }
}

TEST_F(St3BossTest, EntryEffectsFollowTheNewCell)
{
    CST3BOSSAI* b = Boss();
    struct Case {
        int from, to; // entered by motion end or camera frame
        float camera;
        int marker, disabled, wait; // wait: the highest wait flag after, -1: variable 2 untouched
    };
    // Cells 9 and 51 print flag A as 5 and lose their collision; cell 23 prints 4 and keeps it.
    // The low bit is thus the one that hides the boss. Cells 17 and 43 raise no wait flag on
    // entering.
    const Case cases[] = {
        {8, 9, float(kCameraFrames), 0, 1, 0}, // hidden: no marker, collision off; wait flag 0
        {21, 17, 0.0f, 1, 0, -1},              // a damageable cell shows the marker
        {42, 43, 70.0f, 1, 0, -1},             // the saw cell shows it too
        {22, 23, 0.0f, 0, 0, 23},              // wait flag of cell 23
        {50, 51, float(kCameraFrames), 0, 1, 51},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << " to " << k.to);
        Put(b, k.from);
        // The outputs start from values that differ from what most cases expect, and variable 2
        // starts from a marker, so a passing check means the entry work wrote them. The flag for
        // the highest wait starts at -1, meaning none yet.
        b->m_bMarkerShown = 0;
        b->m_bDisable = 0;
        b->m_HighestWaitFlag = -1;
        evt->SetVar(2, -99);
        b->m_bEnded = 1;
        Camera(k.camera);
        b->ExecSubState();
        ASSERT_EQ(k.to, b->m_Cell);
        EXPECT_EQ(k.marker, b->m_bMarkerShown);
        EXPECT_EQ(k.disabled, b->m_bDisable);
        // A case with -1 expects that no wait flag was raised, and the untouched marker in
        // variable 2 is the proof.
        if (k.wait >= 0) {
            EXPECT_EQ(k.wait, b->m_HighestWaitFlag);
            EXPECT_EQ(0, evt->GetVar(2));
        } else {
            EXPECT_EQ(-99, evt->GetVar(2));
        }
    }
}


// A cell with the camera bit puts the rail camera in mode 9 at once and takes the boss
// out of what it looks at; other cells leave the camera as it is.
TEST_F(St3BossTest, CameraCellsPutTheRailCameraInModeNineWithoutTheBoss)
{
    CST3BOSSAI* b = Boss();
    struct Case {
        int from, to;
        float camera;
        int mode, lookBoss; // after entering `to`
    };
    // The three cells that take the camera print flag A as 34 or 20, both with bit 0x20 set. Cells
    // 12 and 17 print 0, and there the lock mode and the look-at flag have to survive the entry.
    const Case cases[] = {
        {25, 26, 480.0f, CAMCTRL_MODE_MOTION, 0},   {52, 53, 0.0f, CAMCTRL_MODE_MOTION, 0},
        {66, 67, 150.0f, CAMCTRL_MODE_MOTION, 0},   {11, 12, 0.0f, CAMCTRL_MODE_ENMLOCK, 1},
        {21, 17, 0.0f, CAMCTRL_MODE_ENMLOCK, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << " to " << k.to);
        Camera(k.camera);
        // Each case starts from the lock mode with the boss looked at, since an earlier case may
        // have left mode 9 behind and would make the next one pass without any change.
        cam->SetCamCtrlMode(CAMCTRL_MODE_ENMLOCK, 0, 0.0f);
        CamCtrlMgr_SetLookBoss(1);
        Put(b, k.from);
        b->m_bEnded = 1;
        b->ExecSubState();
        ASSERT_EQ(k.to, b->m_Cell);
        EXPECT_EQ(k.mode, CamCtrlMgr_GetCamCtrlMode());
        EXPECT_EQ(0, CamCtrlMgr_GetInterpFlag()) << "at once";
        EXPECT_EQ(k.lookBoss, cam->m_Work->modeFlag);
    }
}

// The boss and its saw go into environment 5's layer 126 in cells 38 to 50 and 127 in
// the others; the environment is left at 127 either way. (Cells 50 and 51 hide the
// boss: nothing of it is queued there.)
TEST_F(St3BossTest, TheFigureAndSawDrawInTheSawCellsLayerThenBackInTheBossLayer)
{
    CST3BOSSAI* b = Boss();
    HyEnv* env = EnvMgr_GetEnvPtr(5);
    ASSERT_NE(nullptr, env);
    const int cells[] = {0, 37, 38, 43, 48, 49, 52, 53};
    for (int cell : cells) {
        SCOPED_TRACE(cell);
        Put(b, cell);
        env->_cleanupEntry();
        env->_stackAttribute();
        // Layer 3 is neither of the two the boss uses. Finding 126 or 127 on the entries, and 127
        // left in the attribute, therefore has to be the work of Draw and not a value from the
        // previous cell.
        env->m_attribute->layer = 3;
        b->Draw();
        // The cells checked lie on both sides of the range: 37 is outside and 38 inside. The
        // queued entries carry the layer that was current when they were added, so Draw has to set
        // it before queueing and put back 127 afterwards.
        const unsigned want = cell >= 38 && cell <= 50 ? 126u : 127u;
        const bool saw = CST3BOSSAI::Boss3AICell[cell].flagA & ST3CELL_A_SAW;
        ASSERT_GE(env->m_main.used, saw ? 2 : 1) << "the figure, and the saw in its cells";
        for (int i = 0; i < env->m_main.used; ++i)
            EXPECT_EQ(want, env->m_main.entries[i].Layer()) << i;
        EXPECT_EQ(127, env->m_attribute->layer);
    }
    env->_cleanupEntry();
}


// The game's dynamic difficulty without a game manager.
constexpr int kNoGameDifficulty = 8;

TEST_F(St3BossTest, HitsAreWeighedByPhasePartPlayersAndGauges)
{
    // All the expected losses are taken from column 8 of the weight rows. For phase 0 that is 12.5
    // with one player and 8 with two, and a body hit is a tenth of it, 1.25. Another difficulty
    // would make every number below wrong.
    ASSERT_EQ(kNoGameDifficulty, GmMgr_GetGameDifficulty());
    struct Case {
        const char* what;
        int cell, players, part, off;
        // The floor is a share of the gauge, not of the life: 0.9 of 1000 lets an explosion of 125
        // take only 100. The line is an amount of life: with the line at 990 the life loses 10
        // while the gauge still drains by the full 125.
        float floor, line, cancel; // cancel left of a gauge of 1000
        float lost, cancel2;
        int cancelled;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"weak point, phase 0, one player", 11, 1, 35, 0, 0, 0, 1000, 12.5f, 987.5f, 0, {"0 9 0", "0 0 0"}},
        {"weak point, phase 0, two players", 11, 2, 35, 0, 0, 0, 1000, 8.0f, 992.0f, 0, {"0 9 0", "0 0 0"}},
        {"body: a tenth", 11, 1, 5, 0, 0, 0, 1000, 1.25f, 998.75f, 0, {"0 9 0", "0 0 0"}},
        {"weak point, phase 4", 48, 1, 35, 0, 0, 0, 1000, 1.3f, 998.7f, 0, {"0 9 0", "0 0 0"}},
        {"weak point, phase 7, two", 70, 2, 35, 0, 0, 0, 1000, 8.0f, 992.0f, 0, {"0 9 0", "0 0 0"}},
        {"saw: no damage, message 9", 11, 1, 44, 0, 0, 0, 1000, 0, 1000, 0, {"0 9 0"}},
        {"saw part 28", 39, 1, 28, 0, 0, 0, 1000, 0, 1000, 0, {"0 9 0"}},
        {"explosion, phase 0", 11, 1, -1, 0, 0, 0, 1000, 125, 875, 0, {"0 0 0"}},
        {"explosion, phase 2", 39, 1, -1, 0, 0, 0, 1000, 25, 975, 0, {"0 0 0"}},
        {"explosion, phase 7", 70, 1, -1, 0, 0, 0, 1000, 125, 875, 0, {"0 0 0"}},
        {"damage off", 11, 1, 35, 1, 0, 0, 1000, 0, 1000, 0, {"0 9 0"}},
        {"damage off, explosion says nothing", 11, 1, -1, 1, 0, 0, 1000, 0, 1000, 0, {}},
        {"floor 0.9 stops an explosion at a tenth", 11, 1, -1, 0, 0.9f, 0, 1000, 100, 900, 0, {"0 0 0"}},
        {"at the floor: message 9", 11, 1, 35, 0, 0.75f, 0, 750, 0, 750, 0, {"0 9 0"}},
        {"the line takes the life exactly to it", 11, 1, -1, 0, 0, 990, 1000, 10, 875, 0, {"0 0 0"}},
        {"at the line: the gauge drains, the life not", 11, 1, 35, 0, 0, 1000, 1000, 0, 987.5f, 0, {"0 9 0"}},
        {"emptying the gauge: no cap at what is left", 11, 1, 35, 0, 0, 0, 10, 12.5f, 0, 1, {"0 9 0", "0 0 0"}},
    };
    CST3BOSSAI* b = Boss();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Put(b, k.cell);
        b->m_HP = kLife;
        b->m_DamageOff = k.off;
        b->m_CancelFloor = k.floor;
        b->m_CancelLineLife = k.line;
        b->m_CancelHpMax = 1000.0f;
        b->m_CancelHp = k.cancel;
        b->m_bCancelled = 0;
        b->m_bCancelNotified = 0;
        // A cooldown that is not below zero keeps the recoil from starting, so these cases neither
        // draw random numbers nor change the recoil state.
        b->m_RecoilCooldown = 5;
        players.now = k.players;
        HitMsgParam hit = HitMsg().Part(k.part).Get();
        b->ColliHitMsg(&hit);
        EXPECT_NEAR(k.lost, kLife - b->m_HP, 1e-3);
        EXPECT_NEAR(k.cancel2, b->m_CancelHp, 1e-3);
        EXPECT_EQ(k.cancelled, b->m_bCancelled);
        EXPECT_EQ(k.cancelled, b->m_CancelSuccess);
        EXPECT_EQ(k.cancelled, b->m_bCancelNotified);
        // Emptying the gauge cancels the boss's action: further damage is switched off and the
        // shown life is held at the current life. The last case loses 12.5 of life with just 10
        // left in the gauge, so the gauge does not limit the blow that empties it.
        if (k.cancelled) {
            EXPECT_EQ(1, b->m_DamageOff);
            EXPECT_FLOAT_EQ(b->m_HP, b->m_DispHpFloor);
        }
        // The weak-point flag follows the hit part and whether damage is on, not whether any life
        // was lost: at the floor and at the line it is set although the life stays. It is cleared
        // by hand below since ColliHitMsg only sets it here.
        EXPECT_EQ(k.part == 35 && !k.off ? 1 : 0, b->m_bWeakPointHit);
        EXPECT_EQ(k.messages, players.Take());
        b->m_bWeakPointHit = 0;
    }
}

TEST_F(St3BossTest, WeakPointRecoilOncePerCooldownAndNotInTheSawCells)
{
    CST3BOSSAI* b = Boss();
    Put(b, 11);
    b->m_CancelHp = b->m_CancelHpMax = 1000.0f;
    // Reads the state of the float stream by swapping a value in and the old one back, so that the
    // draws of the recoil can be worked out beforehand.
    uint64_t stream = ZellRandomSeed(0xABCDEF);
    ZellRandomSeed(stream);
    HitMsgParam hit = HitMsg().Part(35).Get();
    b->m_RecoilCooldown = -1;
    b->ColliHitMsg(&hit);
    // Scaling by two to the power of -31 turns a draw into a fraction. The recoil draws three
    // times and the second is not used for the angles, but it has to be stepped over or the third
    // would be off by one.
    auto draw = [&stream] { return float(ZellRandomStep(&stream)) * 0x1p-31f; };
    const float r1 = draw();
    draw();
    const float r3 = draw();
    // Angles count 65536 to a full turn, which makes 182.04445 units a degree. The first is 60
    // degrees (10922) plus up to 60 more, the second 5 degrees (910) plus up to 15 more. The cast
    // cuts off the fraction before the base is added.
    EXPECT_EQ(int(r1 * 60.0f * 182.04445f) + 10922, b->m_RecoilAngle[0]);
    EXPECT_EQ(int(r3 * 15.0f * 182.04445f) + 910, b->m_RecoilAngle[1]);
    EXPECT_FLOAT_EQ(1.0f, b->m_RecoilAmount[0]);
    EXPECT_FLOAT_EQ(1.0f, b->m_RecoilAmount[1]);
    EXPECT_EQ(0, b->m_RecoilCooldown);
    // A second hit in the same frame: the cooldown is 0, not below; no draw.
    b->ColliHitMsg(&hit);
    // The first hit left the cooldown at 0, and a recoil needs it below zero. An unchanged stream
    // shows that the second hit did not even draw.
    EXPECT_EQ(stream, ZellRandomSeed(stream));
    // In cells 38 to 50 the node recoil never starts.
    Put(b, 43);
    b->m_RecoilAmount[0] = b->m_RecoilAmount[1] = 0.0f;
    b->m_RecoilCooldown = -1;
    b->ColliHitMsg(&hit);
    EXPECT_FLOAT_EQ(0.0f, b->m_RecoilAmount[0]);
    EXPECT_EQ(-1, b->m_RecoilCooldown);
}

// The weights of phase 7 at this difficulty are 13.5 and 8, so either kills from a life of 5, and
// the life stops at exactly 0. Player 0 sets the route variable to 291, player 1 to 292. The dead
// state is only requested here; a later frame enters it.
TEST_F(St3BossTest, TheKillingBlowSetsTheRouteByItsPlayer)
{
    for (int player : {1, 0}) {
        CST3BOSSAI* b = Boss();
        Put(b, 70);
        b->m_CancelHp = b->m_CancelHpMax = 1000.0f;
        b->m_CancelLineLife = 0.0f;
        b->m_HP = 5.0f;
        evt->SetVar(EVTMGR_VAR_ROUTE, 0);
        HitMsgParam hit = HitMsg().Part(35).Owner(player).Get();
        b->ColliHitMsg(&hit);
        EXPECT_EQ(0.0f, b->m_HP);
        EXPECT_EQ(player == 0 ? 291 : 292, evt->GetVar(EVTMGR_VAR_ROUTE));
        EXPECT_EQ(ST3BOSS_DEAD, b->m_ReqState);
        // The killed boss is removed by the next frame, so the second round starts without the
        // first boss in the task tree.
        b->Kill();
        frame.Frame();
    }
}

TEST_F(St3BossTest, HitsStartEffectsInThirtySlotsAndStillDamageWhenFull)
{
    CST3BOSSAI* b = Boss();
    Put(b, 11);
    // The gauge and the life are made so large that the 31 hits, 38.75 in all, come nowhere near
    // emptying either. A cancel would switch damage off and spoil the check of the last hit.
    b->m_CancelHp = b->m_CancelHpMax = 100000.0f;
    b->m_CancelLineLife = 0.0f;
    b->m_HP = b->m_MaxHP = 100000.0f;
    HitMsgParam hit = HitMsg().Part(5).Get();
    for (int i = 0; i < ST3BOSS_HIT_EFFECT_NUM; ++i)
        b->ColliHitMsg(&hit);
    for (CTrunk* t : b->m_pHitEffect)
        EXPECT_NE(nullptr, t);
    const float before = b->m_HP;
    b->ColliHitMsg(&hit);
    EXPECT_NEAR(1.25f, before - b->m_HP, 1e-3);
    KfVectorNNGL p = KfPoint(1, 2, 3), d = KfDirection(0, 0, 1);
    // With the thirty slots taken, asking for an effect directly returns -1. The hit above goes
    // through the same shortage and still has to do its damage.
    EXPECT_EQ(-1, b->CreateEffect(&p, &d, 0));
}

// The arc a throw sets, worked in double precision.
struct ThrowModel {
    // Velocity, the two factors of the arc and the flight time, in the order they are compared
    // with the projectile's members.
    double v[3], k1, k2, time;
};

ThrowModel ModelThrow(const double from[3], const double to[3], double speed, double a)
{
    ThrowModel m{};
    double d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    // The distance is raised to at least 1 before anything is divided by it, which is what keeps
    // the direction and the arc factors finite when the start and the target coincide.
    const double len = std::max(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1.0);
    for (int i = 0; i < 3; ++i)
        m.v[i] = d[i] / len * speed;
    // k1 * s + k2 * s * s is 0 at s = 0 and again at s = len, with its peak of a / 4 halfway.
    // Doubling a therefore doubles the height of the arc and leaves its ends in place.
    m.k1 = a / len;
    m.k2 = -m.k1 / len;
    // Twice the time the straight line would take at this speed, so the projectile can fly on past
    // its target. The small added number keeps the division defined at speed 0.
    m.time = 2.0 * len / (speed + 0.00001);
    return m;
}

TEST_F(St3BossTest, ThrowsFlyTowardTheirPointBesideTheCamera)
{
    CST3BOSSAI* b = Boss();
    KfMatrixNNGL view;
    // Targets are given in camera space, so the inverse of the camera matrix is needed to take
    // them to the world. A singular matrix would make all the expected values meaningless, hence
    // the assertion.
    ASSERT_EQ(1, CamCtrlMgr_GetCamMatrix(&view));
    KfMatrixNNGL inverse;
    ASSERT_TRUE(nnInvertMatrix(&inverse, &view));
    for (int e = 0; e < ST3BOSS_THROW_NUM; ++e) {
        SCOPED_TRACE(e);
        const ST3BOSS_THROWTABLE& entry = St3BossThrowTable[e];
        CMissileSt3Boss* m = entry.kind == 0
                                 ? static_cast<CMissileSt3Boss*>(new CMissileSt3Boss_extinguisher(frame.ModeTask(), 44))
                                 : new CMissileSt3Boss_debris_large(frame.ModeTask(), 29);
        b->m_Held[0].missile.Hold(m);
        b->m_Held[0].entry = &entry;
        KfUnitMatrix(&m->m_Matrix);
        m->m_Matrix.m[12] = 10.0f, m->m_Matrix.m[13] = 20.0f, m->m_Matrix.m[14] = 30.0f;
        // In this mode the projectile's own matrix gives its place, so the throw starts from 10,
        // 20, 30 and not from a node of the figure. That keeps the expected arc independent of the
        // pose.
        m->m_MatrixMode = MISSILE_MATRIX_OWN;
        b->ThrowMissile(&b->m_Held[0].missile, &entry);
        EXPECT_EQ(nullptr, b->m_Held[0].missile.Get());
        EXPECT_EQ(MISSILE_FLYING, m->m_State);
        EXPECT_EQ(0u, m->m_bHeld);
        // The camera-space target taken to the world.
        const float* c = entry.target;
        const float* q = inverse.m;
        // The matrix is stored by columns: elements 0 to 2, 4 to 6 and 8 to 10 are the axes and 12
        // to 14 the translation. The sums are done in double so that their rounding stays far
        // below the tolerances.
        const double to[3] = {double(q[0]) * c[0] + double(q[4]) * c[1] + double(q[8]) * c[2] + q[12],
                              double(q[1]) * c[0] + double(q[5]) * c[1] + double(q[9]) * c[2] + q[13],
                              double(q[2]) * c[0] + double(q[6]) * c[1] + double(q[10]) * c[2] + q[14]};
        const double from[3] = {10, 20, 30};
        // The height value is 4 for debris or for a spin that is not positive, otherwise 12. In
        // the table entries 0 and 1, with spins 16 and 12, get 12, and the debris with spin -8
        // gets 4.
        const ThrowModel want = ModelThrow(from, to, entry.speed, entry.kind == 1 || entry.spin <= 0 ? 4.0 : 12.0);
        EXPECT_NEAR(want.v[0], m->m_Velocity.x, 1e-4);
        EXPECT_NEAR(want.v[1], m->m_Velocity.y, 1e-4);
        EXPECT_NEAR(want.v[2], m->m_Velocity.z, 1e-4);
        EXPECT_NEAR(want.k1, m->m_ArcFactor1, 1e-6);
        EXPECT_NEAR(want.k2, m->m_ArcFactor2, 1e-8);
        EXPECT_NEAR(want.time, m->m_FlightTimeLeft, want.time * 1e-5);
        EXPECT_FLOAT_EQ(entry.spin, m->m_SpinRate);
        EXPECT_FLOAT_EQ(10.0f, m->m_StartPos.x);
        EXPECT_FLOAT_EQ(30.0f, m->m_StartPos.z);
        m->Kill();
    }
}

// The projectile is put exactly on its target, so the distance is 0 and is raised to 1. The first
// factor is then 12 / 1 = 12, the largest it can be for this entry, which is the limit checked at
// the end.
TEST_F(St3BossTest, ATargetOnTheHandKeepsTheArcFinite)
{
    CST3BOSSAI* b = Boss();
    ST3BOSS_THROWTABLE entry = St3BossThrowTable[0];
    KfMatrixNNGL view, inverse;
    CamCtrlMgr_GetCamMatrix(&view);
    nnInvertMatrix(&inverse, &view);
    KfVectorNNGL at;
    const KfVectorNNGL t = KfPoint(entry.target[0], entry.target[1], entry.target[2]);
    nnTransformVectorFast(&at, &inverse, &t);
    auto* m = new CMissileSt3Boss_extinguisher(frame.ModeTask(), 44);
    b->m_Held[0].missile.Hold(m);
    KfUnitMatrix(&m->m_Matrix);
    m->m_Matrix.m[12] = at.x, m->m_Matrix.m[13] = at.y, m->m_Matrix.m[14] = at.z;
    m->m_MatrixMode = MISSILE_MATRIX_OWN;
    b->ThrowMissile(&b->m_Held[0].missile, &entry);
    EXPECT_TRUE(std::isfinite(m->m_ArcFactor1));
    EXPECT_TRUE(std::isfinite(m->m_ArcFactor2));
    EXPECT_LE(m->m_ArcFactor1, 12.0f);
}

TEST_F(St3BossTest, CellTwentySixPicksUpAndThrowsWithinEachFramesWindow)
{
    for (float step : {1.0f, 2.5f}) {
        SCOPED_TRACE(step);
        CST3BOSSAI* b = Boss();
        Put(b, 26);
        b->ChangeMotion(8, 0, 0.0f, 1.0f, -1, 0);
        std::vector<CMissile*> picked;
        int held[2] = {0, 0}; // most held at once: extinguishers, debris
        // A step of 2.5 never lands on frames 64, 72, 73 or 122, so pick-ups and releases have to
        // be found between the last frame and the current one. From 62.5 to 65 crosses 64, and
        // from 72.5 to 75 crosses 73.
        for (float f = step; f <= 140.0f; f += step) {
            b->SetFrameNo(f);
            // Clearing the end flag keeps the boss in cell 26, whose transitions both wait for the
            // motion's end. The frames are set by hand and no game frame runs in this loop, so the
            // thrown projectiles can still be looked at afterwards.
            b->m_bEnded = 0;
            b->ExecSubState();
            ASSERT_EQ(26, b->m_Cell);
            int now = 0, debris = 0;
            for (auto& h : b->m_Held) {
                CMissile* m = h.missile.Get();
                if (!m)
                    continue;
                ++now;
                debris += static_cast<CMissileSt3Boss*>(m)->m_bDebris;
                // The same projectile is seen on many passes while it is held, so pointers are
                // collected once each. Three in all means one pick-up for each table entry, even
                // with coarse steps.
                if (std::find(picked.begin(), picked.end(), m) == picked.end())
                    picked.push_back(m);
            }
            held[0] = std::max(held[0], now - debris);
            held[1] = std::max(held[1], debris);
        }
        EXPECT_EQ(3u, picked.size());
        for (CMissile* m : picked)
            EXPECT_EQ(MISSILE_FLYING, m->m_State);
        EXPECT_EQ(2, held[0]);
        EXPECT_EQ(1, held[1]);
        for (auto& h : b->m_Held)
            EXPECT_EQ(nullptr, h.missile.Get()) << "every pick-up was thrown";
        b->Kill();
        frame.Frame();
    }
}

TEST_F(St3BossTest, AProjectileShotWhileHeldEmptiesItsSlot)
{
    CST3BOSSAI* b = Boss();
    auto* m = new CMissileSt3Boss_extinguisher(frame.ModeTask(), 44);
    b->m_Held[0].missile.Hold(m);
    b->m_Held[0].entry = &St3BossThrowTable[0];
    m->Break(); // shot down in the hand
    // Live() is empty as soon as the projectile is broken, before the task tree has freed it.
    // After it is freed Get() is empty too, and throwing from the empty slot has to do nothing.
    EXPECT_EQ(nullptr, b->m_Held[0].missile.Live());
    m->Kill();
    frame.Frame(); // the tree frees it; Main places held projectiles: none to touch
    EXPECT_EQ(nullptr, b->m_Held[0].missile.Get());
    b->ThrowMissile(&b->m_Held[0].missile, &St3BossThrowTable[0]);
    EXPECT_EQ(nullptr, b->m_Held[0].missile.Get());
}


// The boss's sounds through the recording cue players; its package (10) is bank 79's.
class St3BossSoundTest : public St3BossTest {
protected:
    static constexpr int kPackage = 10;
    static constexpr int kSoundBank = 79;

    void SetUp() override
    {
        // The sound manager opens after the base set-up but before any boss exists, because a boss
        // takes the handle for its saw when it is constructed. In TearDown the boss goes first and
        // the sound manager closes last.
        St3BossTest::SetUp();
        sound.Open();
        SoundMgr_SeEntryPackExec(kSoundBank, package_, sizeof package_);
        ASSERT_EQ(1, pSoundMgr->m_Pack[kPackage].loaded);
    }
    void TearDown() override
    {
        St3BossTest::TearDown();
        sound.Close();
    }
    // "player cue" of package 10's cues since the last call; the repeat filter opened.
    std::vector<std::string> Heard()
    {
        std::vector<std::string> got;
        const int sheet = pSoundMgr->m_Pack[kPackage].sheet->id;
        for (const std::string& l : g_kit.Lines("PlayCue")) {
            int player = 0, s = 0, cue = 0;
            // Lines of other cue sheets are dropped, so sounds of effects or other packages cannot
            // disturb the counts.
            if (std::sscanf(l.c_str(), "PlayCue %d %d %d", &player, &s, &cue) == 3 && s == sheet)
                got.push_back(std::to_string(player) + " " + std::to_string(cue));
        }
        g_kit.log.clear();
        pSoundMgr->m_RecentCount = 0;
        return got;
    }
    static int PlayerOf(int handle)
    {
        // Finds the player behind a handle, since the log names players and the boss keeps
        // handles. A handle without a slot or without a player gives -1.
        for (const CSoundMgr::Slot& s : pSoundMgr->m_Slot)
            if (s.handle == handle && s.player)
                return s.player->id;
        return -1;
    }
    static std::vector<int> Cues(const std::vector<std::string>& heard)
    {
        std::vector<int> cues;
        for (const std::string& h : heard)
            cues.push_back(std::stoi(h.substr(h.find(' ') + 1)));
        return cues;
    }

    RecordingSoundMgr sound;

private:
    char package_[64] = {};
};

TEST_F(St3BossSoundTest, EachMotionSoundPlaysOnceBetweenLastAndCurrentFrame)
{
    struct Case {
        int cell;
        float step;
        std::vector<int> cues;
    };
    // A sound belongs to the pass whose span of frames contains it. With steps of 7, frame 32
    // falls between 28 and 35 and frame 59 between 56 and 63, so each plays once. Cell 75 uses
    // motion 36, whose last sound is at 145, which is why it needs the longer motion.
    const Case cases[] = {
        {12, 1.0f, {1, 2}},       // motion 16: 32 and 59
        {12, 7.0f, {1, 2}},       // coarse steps skip no window
        {75, 2.5f, {1, 2, 1, 2}}, // motion 36: four sounds
        {21, 1.0f, {0}},          // motion 12: frame 0 plays at the first step
    };
    CST3BOSSAI* b = Boss();
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << k.cell << " step " << k.step);
        Put(b, k.cell);
        At(b, 0.0f, 0.0f, 2000.0f); // far from every region point
        b->ChangeMotion(CST3BOSSAI::m_UseMotionTable[CST3BOSSAI::Boss3AICell[k.cell].motionRow].motion, 0, 0.0f,
                        1.0f, -1, 0);
        // Throws away whatever was logged before the stepping starts, so that only the motion's
        // own sounds are counted.
        Heard();
        std::vector<int> heard;
        for (float f = k.step; f < float(k.cell == 75 ? kLongMotionFrames : kMotionFrames) - 1.0f; f += k.step) {
            b->SetFrameNo(f);
            b->m_bEnded = 0;
            b->ExecSubState();
            ASSERT_EQ(k.cell, b->m_Cell);
            for (int c : Cues(Heard()))
                heard.push_back(c);
        }
        EXPECT_EQ(k.cues, heard);
    }
}

TEST_F(St3BossSoundTest, TheSawLoopsOnItsOwnHandle)
{
    CST3BOSSAI* b = Boss();
    // Without a handle of its own the loop could not be stopped apart from other sounds. Cue 8
    // starts it, 9 ends it when the saw goes, and 14 is played by Invisible(), all on this one
    // player.
    ASSERT_GE(b->m_SawSoundHandle, 0);
    const int own = PlayerOf(b->m_SawSoundHandle);
    ASSERT_NE(-1, own);
    Heard();
    Put(b, 43);
    b->Visible(1);
    EXPECT_EQ(std::vector<std::string>{std::to_string(own) + " 8"}, Heard());
    b->Visible(1);
    EXPECT_TRUE(Heard().empty()) << "already playing";
    Put(b, 11);
    b->Visible(0);
    EXPECT_EQ(std::vector<std::string>{std::to_string(own) + " 9"}, Heard());
    b->Invisible();
    EXPECT_EQ(std::vector<std::string>{std::to_string(own) + " 14"}, Heard());
    EXPECT_EQ(1, b->m_bDisable);
    // Without a handle it never starts.
    SoundMgr_SeFreePlyHandle(b->m_SawSoundHandle);
    b->m_SawSoundHandle = -1;
    // The playing flag is cleared as well, so that the silence afterwards can only come from the
    // missing handle and not from the check for an already running loop.
    b->m_bSawSoundPlaying = 0;
    b->Visible(1);
    EXPECT_TRUE(Heard().empty());
}


// The parameters the boss sends to a recording fight script, as "id value" (value -1
// for none).
class St3BossScriptTest : public St3BossSoundTest {
protected:
    void SetUp() override
    {
        St3BossSoundTest::SetUp();
        ASSERT_NE(nullptr, script = fight.Start(frame.ModeTask()));
        // The value arrives as a pointer to int or as null. It is copied into text at once,
        // because the pointed-to value may not outlive the call.
        script->setParam = [this](int id, void* v) {
            sent.push_back(std::to_string(id) + " " + std::to_string(v ? *static_cast<int*>(v) : -1));
        };
    }
    std::vector<std::string> Sent()
    {
        // Swapping hands over the requests and leaves the list empty, so each call reports only
        // what was sent since the one before.
        std::vector<std::string> got;
        got.swap(sent);
        return got;
    }

    static constexpr int kFightType = 2; // the stage-3 fight, its script recorded
    FakeBossFight fight{kFightType};
    ScriptedBossStage* script = nullptr;
    std::vector<std::string> sent;
};

TEST_F(St3BossScriptTest, ScratchEffectRequestsFollowTheSawCells)
{
    CST3BOSSAI* b = Boss();
    Camera(300.0f);
    // Entering cell 39: the first pass there starts the row's start and hit ids.
    Put(b, 38);
    Camera(260.0f);
    b->ExecSubState();
    ASSERT_EQ(39, b->m_Cell);
    // Drops what the jump itself sent. The row's effects are asked for on the first pass inside
    // cell 39, which is the next one.
    Sent();
    b->ExecSubState();
    EXPECT_EQ((std::vector<std::string>{"10 1000", "10 1100"}), Sent());
    EXPECT_EQ(1, b->m_bMarkerShown);
    // A weak-point hit sleeps the hit branch; ten passes later it wakes again.
    b->m_bWeakPointHit = 1;
    b->ExecSubState();
    EXPECT_EQ((std::vector<std::string>{"11 1100"}), Sent());
    b->m_bWeakPointHit = 0;
    // After the flag is cleared ten passes stay silent and the eleventh sends the wake request, id
    // 12. The passes are counted, so a shorter loop would not reach it and a longer one would fail
    // the empty check.
    for (int i = 0; i < 10; ++i)
        b->ExecSubState();
    EXPECT_TRUE(Sent().empty());
    b->ExecSubState();
    EXPECT_EQ((std::vector<std::string>{"12 1100"}), Sent());
    EXPECT_EQ(0, b->m_bScratchActive);
    // Past camera frame 535 the marker goes.
    Camera(540.0f);
    b->ExecSubState();
    EXPECT_EQ(0, b->m_bMarkerShown);
    // Cell 40 asks every pass to stop the row's branches.
    Put(b, 40);
    Camera(300.0f);
    // Two passes give the same three requests, which shows that the stop is repeated each pass and
    // not sent once on entry.
    for (int i = 0; i < 2; ++i) {
        b->ExecSubState();
        EXPECT_EQ((std::vector<std::string>{"20 1", "13 1000", "11 1100"}), Sent());
    }
    // Cell 46 after the saw struck in cell 39 starts the other pair.
    for (int sawHit : {0, 1}) {
        Put(b, 46);
        // A differing previous cell makes this the first pass in cell 46, where the start requests
        // are sent. The saw flag picks the pair: 4000 and 4100 without a strike, 5000 and 5100
        // after one.
        b->m_PrevCell = 45;
        b->m_bSawHit = sawHit;
        Camera(100.0f);
        b->ExecSubState();
        EXPECT_EQ(sawHit ? (std::vector<std::string>{"10 5000", "10 5100"})
                         : (std::vector<std::string>{"10 4000", "10 4100"}),
                  Sent());
    }
    // Cell 52 has a start id only; outside 38 to 52 nothing is asked.
    Put(b, 52);
    b->m_PrevCell = 51;
    b->ExecSubState();
    EXPECT_EQ((std::vector<std::string>{"10 6000"}), Sent());
    Put(b, 61);
    b->m_PrevCell = 60;
    b->m_bWeakPointHit = 1;
    b->ExecSubState();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(St3BossScriptTest, AttackFramesStrikeOncePerEntry)
{
    struct Case {
        int cell, frame;
    };
    const Case cases[] = {{16, 65}, {39, 457}, {56, 48}};
    CST3BOSSAI* b = Boss();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cell);
        Arm(b, k.cell);
        b->m_bCancelled = 0;
        b->m_bSawHit = 0;
        // One frame short of the attack the strike must be armed but not done: bit 4 of the damage
        // switch is still clear. On the attack frame that bit is set and cue 4 is heard.
        b->SetFrameNo(float(k.frame) - 1.0f);
        b->ExecSubState();
        EXPECT_EQ(1, b->m_bAttackArmed);
        EXPECT_EQ(0, b->m_DamageOff & 4);
        Heard();
        b->SetFrameNo(float(k.frame));
        b->ExecSubState();
        ASSERT_EQ(k.cell, b->m_Cell);
        EXPECT_EQ(4, b->m_DamageOff);
        EXPECT_EQ(std::vector<int>{4}, Cues(Heard()));
        EXPECT_EQ(k.cell == 39 ? 1 : 0, b->m_bSawHit);
        // The frame is still the attack frame, so only the spent arming keeps a second strike from
        // happening.
        b->ExecSubState();
        EXPECT_TRUE(Heard().empty()) << "once per entry";
    }
    // The opening hold's strike: no sound, the script asked to close the hold.
    Put(b, 3);
    b->m_PrevCell = 2;
    b->m_bHolding = 1;
    b->SetFrameNo(65.0f);
    Sent();
    b->ExecSubState();
    EXPECT_TRUE(Heard().empty());
    const std::vector<std::string> got = Sent();
    // Looks for the request among all that were sent, since the entry into the cell may send
    // others in the same pass. Id 40 with no value is the one that closes the hold.
    EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "40 -1"));
}


TEST_F(St3BossTest, HoldersComeOnTheFirstFrameAndForgetThemselvesWhenKilled)
{
    CST3BOSSAI* b = Boss();
    EXPECT_EQ(nullptr, b->m_pEyeHolder);
    frame.Frame();
    ASSERT_EQ(ST3BOSS_BOSS01, b->m_State);
    ASSERT_NE(nullptr, b->m_pEyeHolder);
    ASSERT_NE(nullptr, b->m_pSawHolderL);
    ASSERT_NE(nullptr, b->m_pSawHolderR);
    EXPECT_NE(nullptr, b->m_pEyeHolder->m_trunk);
    EXPECT_NE(nullptr, b->m_pSawHolderL->m_trunk);
    auto* eye = b->m_pEyeHolder;
    frame.Frame();
    EXPECT_EQ(eye, b->m_pEyeHolder) << "made once";
    // A holder whose trunk or fight ended goes; the boss's pointer goes with it, and
    // the saw operations touch only the holders left.
    b->m_pSawHolderL->Kill();
    // The pointer is already empty right after Kill(), before the frame that removes the task. The
    // holder clears it itself, so the boss never sees a pointer to a freed one.
    EXPECT_EQ(nullptr, b->m_pSawHolderL);
    frame.Frame();
    b->Invisible();
    b->Visible(1);
    EXPECT_NE(nullptr, b->m_pSawHolderR);
    // Entering a cell with motion 26 (not linked) makes an attack holder under the boss.
    auto children = [b] {
        int n = 0;
        // Killed tasks can stay in the list until the next frame, so they are left out of the
        // count; otherwise an old holder could hide a missing new one.
        for (const MlTask* c = b->GetChild(); c; c = c->GetNext())
            n += dynamic_cast<const CST3BOSSACR_ATTACK*>(c) != nullptr && !c->IsKilled();
        return n;
    };
    const int before = children();
    Put(b, 55);
    b->m_bEnded = 1;
    b->ExecSubState();
    ASSERT_EQ(56, b->m_Cell);
    EXPECT_EQ(before + 1, children());
    // Cells 56 and 68 both play motion 26, but flag B is 4 in the first and c in the second. The
    // added bit 8 marks the linked motion, and no second attack holder is made for it.
    Put(b, 67);
    b->m_bEnded = 1;
    b->ExecSubState();
    ASSERT_EQ(68, b->m_Cell);
    EXPECT_EQ(before + 1, children()) << "cell 68's motion is linked";
}


// The first call sends the players one message and the script request 40. The second finds the
// hold already released and sends neither, so it may be called from several places.
TEST_F(St3BossScriptTest, ReleasingTheHoldTellsPlayersScriptAndCartOnce)
{
    CST3BOSSAI* b = Boss();
    Sent();
    b->ReleaseCatchMsg();
    EXPECT_EQ(0, b->m_bHolding);
    EXPECT_EQ((std::vector<std::string>{"2 11 0"}), players.Take());
    EXPECT_EQ((std::vector<std::string>{"40 -1"}), Sent());
    b->ReleaseCatchMsg();
    EXPECT_TRUE(players.Take().empty());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(St3BossScriptTest, DeathPlaysItsMotionsThenEndsTheFight)
{
    CST3BOSSAI* b = Boss();
    frame.Frame();
    auto* m = new CMissileSt3Boss_extinguisher(frame.ModeTask(), 44);
    b->m_Held[0].missile.Hold(m);
    At(b, 1.0f, 2.0f, 300.0f);
    // A value other than 0 lets the last check show that leaving the dead state cleared the
    // variable.
    evt->SetVar(2, 5);
    Heard();
    b->m_HP = 0.0f;
    EXPECT_EQ(1, b->Change_DeadMode());
    frame.Frame();
    ASSERT_EQ(ST3BOSS_DEAD, b->m_State);
    // Motions 33 and 34 appear in no cell: the dead state starts them itself. Damage is off from
    // its first frame, so no later hit can act on a boss with no life left.
    EXPECT_EQ(33, b->m_nMotionNo);
    EXPECT_EQ(1, b->m_DamageOff);
    EXPECT_EQ(std::vector<int>{6}, Cues(Heard()));
    // At the death motion's end the lying motion follows.
    for (int i = 0; i < kMotionFrames + 5 && b->m_nMotionNo == 33; ++i)
        frame.Frame();
    EXPECT_EQ(34, b->m_nMotionNo);
    // The exit lets go of what the boss held and clears the wait flag.
    b->SetState(ST3BOSS_ZAKOWAIT, STATELV_DEAD + 1);
    frame.Frame();
    EXPECT_EQ(nullptr, b->m_Held[0].missile.Live());
    EXPECT_EQ(0, evt->GetVar(2));
}


// ---- The figure, its materials, recoils and turns ----

TEST_F(St3BossTest, TheFigureAndTheSawAnimateTheirOwnMaterials)
{
    CST3BOSSAI* b = Boss();
    ASSERT_NE(nullptr, b->m_pModel[0]);
    ASSERT_NE(nullptr, b->m_pModel[1]);
    ASSERT_NE(nullptr, b->m_pSawObject);
    // Model A's object is the one drawn and posed; the bank's own object stays the bank's.
    EXPECT_EQ(b->m_pDispObj[0], b->m_pTarget);
    EXPECT_EQ(b->m_pModel[0], b->m_pTarget->m_model);
    EXPECT_EQ(b->m_pModel[1], b->m_pSawObject->m_model);
    // The boss draws a model of its own and not the bank's. Its materials are animated, and
    // sharing the model would change the bank's object for everyone who uses it.
    EXPECT_NE(DataMgr_GetObject3D(ST3BOSS_BANK, 0)->m_model, b->m_pTarget->m_model);
    EXPECT_EQ(DataMgr_GetMaterialMotion(ST3BOSS_BANK, 3), b->m_pMatMotion[0]);
    EXPECT_EQ(DataMgr_GetMaterialMotion(ST3BOSS_BANK, 4), b->m_pMatMotion[1]);
    // One frame step a frame, back to the start at motion A's end.
    struct Step {
        int frames;
        float at;
    };
    // The steps add up: 1, then 58 more to 59, then one more reaches 60, the end of motion A, and
    // starts again at 0. The last step shows that counting goes on normally after the wrap.
    const Step steps[] = {{1, 1.0f}, {kMaterialFrames - 2, float(kMaterialFrames - 1)}, {1, 0.0f}, {10, 10.0f}};
    EXPECT_FLOAT_EQ(0.0f, b->m_MatFrame);
    for (const Step& s : steps) {
        for (int i = 0; i < s.frames; ++i)
            frame.Frame();
        EXPECT_FLOAT_EQ(s.at, b->m_MatFrame);
    }
}

// A weak-point hit in cells 38 to 50 plays item 24 as a blend, one at a time, while a
// slot is free; the finished blend frees its slot.
TEST_F(St3BossTest, WeakPointHitsInTheSawCellsPlayTheRecoilBlend)
{
    HyMotion* recoil = DataMgr_GetMotion(ST3BOSS_BANK, ST3BOSS_RECOIL_BLEND_ITEM);
    ASSERT_NE(nullptr, recoil);
    // Counts the blend slots that hold the recoil motion, so that a second copy started by the
    // second hit would show as 2.
    auto playing = [recoil](CST3BOSSAI* b) {
        int n = 0;
        for (const SMotionBlendParts& p : b->m_Main.m_Blend)
            n += p.m_pMotion == recoil;
        return n;
    };
    struct Case {
        const char* what;
        int cell, part, busy; // busy: blend slots taken before the hit
        int blends, slot;
    };
    // Cells 38 and 50 are the ends of the range and 37 and 51 their neighbours outside. The slot
    // taken is the first free one: with two busy slots it is index 2, and with all five busy none
    // is taken and the index stays -1.
    const Case cases[] = {
        {"cell 38", 38, 35, 0, 1, 0},   {"cell 50", 50, 35, 0, 1, 0},   {"after two busy slots", 43, 35, 2, 1, 2},
        {"all five busy", 43, 35, 5, 0, -1}, {"cell 37", 37, 35, 0, 0, -1}, {"cell 51", 51, 35, 0, 0, -1},
        {"the body", 43, 5, 0, 0, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CST3BOSSAI* b = Boss();
        Put(b, k.cell);
        b->m_DamageOff = 0;
        b->m_CancelHp = b->m_CancelHpMax = 1000.0f;
        for (int i = 0; i < k.busy; ++i)
            b->m_Main.m_Blend[i].m_pMotion = DataMgr_GetMotion(ST3BOSS_BANK, 7);
        HitMsgParam hit = HitMsg().Part(k.part).Get();
        b->ColliHitMsg(&hit);
        b->ColliHitMsg(&hit); // a second while the first plays starts none
        EXPECT_EQ(k.blends, playing(b));
        EXPECT_EQ(k.slot, b->m_BlendSlot);
        // The busy slots were only given a motion pointer, so they are emptied before real frames
        // run. The recoil's own slot is left alone, since its end is what is checked next.
        for (SMotionBlendParts& p : b->m_Main.m_Blend)
            if (p.m_pMotion != recoil)
                p.Init();
        if (k.blends) {
            for (int i = 0; i < kRecoilFrames + 3 && b->m_BlendSlot >= 0; ++i)
                frame.Frame();
            EXPECT_EQ(-1, b->m_BlendSlot);
            EXPECT_EQ(0, playing(b)) << "the finished blend left its slot";
        }
        b->Kill();
        frame.Frame();
    }
}

// Flag B bit 1 faces the boss ahead of A along B to A; bit 2 turns its back on the
// point past B away from it.
TEST_F(St3BossTest, TurnsTowardTheRegionPoints)
{
    struct Case {
        const char* what;
        int cell;
        float x, z;      // the boss
        float tx, tz;    // the point it turns to
        int offset;
    };
    // The back cases work out as B + 3 (B - P): with B at (0, 81) and the boss at (30, 150), x is
    // 3 * -30 = -90 and z is 81 + 3 * -69 = -126.
    const Case cases[] = {
        // Cells 10 to 24: A row 12 (z 165), B row 11 (z 81); A + (A - B) at z 249.
        {"forward, cell 11", 11, 50.0f, 100.0f, 0.0f, 249.0f, 0},
        {"forward, cell 11, beside", 11, -40.0f, 300.0f, 0.0f, 249.0f, 0},
        // Short of 0.8 of the way: B + 3 (B - P) = (-90, -126), the back toward it.
        {"back, cell 17", 17, 30.0f, 150.0f, -90.0f, -126.0f, 0x8000},
        // Cells 67 to 78: A row 16 (z 1124), B row 15 (z 1054); P at 1100: (60, 916).
        {"back, cell 69", 69, -20.0f, 1100.0f, 60.0f, 916.0f, 0x8000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CST3BOSSAI* b = Boss();
        Put(b, k.cell);
        At(b, k.x, 0.0f, k.z);
        // A quarter turn that is none of the wanted angles, so the first pass has to change it.
        // The angle is then compared modulo 65536, and 0x8000 adds the half turn that puts the
        // boss's back to the point.
        b->m_Rot.y = 0x4000;
        b->m_LifeTimer = 100.0f;
        const int want = (KfArcTan2(k.tx - k.x, k.tz - k.z) + k.offset) & 0xFFFF;
        b->ExecSubState();
        EXPECT_NE(0x4000, b->m_Rot.y & 0xFFFF) << "it turned";
        // The boss turns by steps, so many passes are run before the angle is compared. Its place
        // stays fixed meanwhile, which keeps the wanted angle the same throughout.
        for (int i = 0; i < 200; ++i) {
            b->m_bEnded = 0;
            b->ExecSubState();
            ASSERT_EQ(k.cell, b->m_Cell);
        }
        EXPECT_EQ(want, b->m_Rot.y & 0xFFFF);
        b->Kill();
        frame.Frame();
    }
}

// The attack frames' damage through the enemy manager, to both players.
class St3BossDamageTest : public St3BossTest {
protected:
    void SetUp() override
    {
        St3BossTest::SetUp();
        // The recorder is put in place before the enemy manager is made and taken away after the
        // base TearDown has removed it, so the manager does not run without neighbours.
        EnemyMgrNeighbours_Install(&hurt);
        new CEnemyMgr(frame.ModeTask());
    }
    void TearDown() override
    {
        St3BossTest::TearDown();
        EnemyMgrNeighbours_Install(nullptr);
    }
    RecordingEnemyMgrNeighbours hurt;
};

TEST_F(St3BossDamageTest, AttackFramesHurtBothPlayersByCell)
{
    struct Case {
        int cell, frame, holding, cancelled;
        std::vector<std::string> damage;
    };
    // The attack kind follows the cell: 27 and 28 for the attacks at frame 65, 29 to 31 for the
    // later ones. Cell 3 sends 27 alone and nothing once the hold is released; cell 4 sends both.
    // A cancel before the strike leaves the players unhurt.
    const Case cases[] = {
        {3, 65, 1, 0, {"DamagePlayer 2 27"}},
        {3, 65, 0, 0, {}}, // the hold already let go
        {4, 65, 1, 0, {"DamagePlayer 2 27", "DamagePlayer 2 28"}},
        {16, 65, 0, 0, {"DamagePlayer 2 27", "DamagePlayer 2 28"}},
        {30, 65, 0, 0, {"DamagePlayer 2 27", "DamagePlayer 2 28"}},
        {39, 457, 0, 0, {"DamagePlayer 2 29"}},
        {43, 431, 0, 0, {"DamagePlayer 2 30"}},
        {48, 433, 0, 0, {"DamagePlayer 2 30"}},
        {56, 48, 0, 0, {"DamagePlayer 2 31"}},
        {62, 48, 0, 0, {"DamagePlayer 2 31"}},
        {68, 48, 0, 0, {"DamagePlayer 2 31"}},
        {39, 457, 0, 1, {}}, // a cancelled attack spares them
        {16, 65, 0, 1, {}},
    };
    CST3BOSSAI* b = Boss();
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << k.cell << " holding " << k.holding << " cancelled "
                                        << k.cancelled);
        Arm(b, k.cell);
        b->m_bHolding = k.holding;
        b->m_bCancelled = k.cancelled;
        // The motion goes straight to the attack frame, so arming and striking happen in the same
        // first pass. Hold and cancel are set after Arm(), which clears neither of them for the
        // case.
        b->SetFrameNo(float(k.frame));
        hurt.log.clear();
        b->ExecSubState();
        ASSERT_EQ(k.cell, b->m_Cell);
        std::vector<std::string> got;
        for (const std::string& line : hurt.log)
            if (line.rfind("DamagePlayer", 0) == 0)
                got.push_back(line);
        EXPECT_EQ(k.damage, got);
    }
}

} // namespace st3b

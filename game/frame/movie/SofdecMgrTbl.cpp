/*
 * Holds the subtitle cues of the movies and the table that leads from a movie's number to its
 * cues. CSofdecMgr::MainProc takes the row of the movie now playing, compares the next cue's start
 * with the frame number within that file, and hands text number and duration to the subtitle
 * entry. Its cursor only goes forward within a movie, so cues must stand in order of start; a late
 * one placed ahead of earlier ones would hold them back. In the arrays here each cue has run out
 * by the time the next begins.
 */
#include "game/frame/movie/SofdecMgr.h"

namespace {

// Each movie's subtitles: text line, start frame, frames shown.
const SfdSubTitlePart st1_01_SubTitleParts[] = {
    {2, 180.0f, 120.0f}, {3, 380.0f, 180.0f}, {4, 610.0f, 120.0f}, {5, 840.0f, 180.0f}, {6, 1150.0f, 100.0f},
    {7, 1285.0f, 90.0f}
};
// The same six texts as st1_01, at times of its own. Text 6 starts at 1185 and lasts 100, so it
// ends at 1285, just where text 7 starts; lengthening it would make the two overlap.
const SfdSubTitlePart st1_01_mild_SubTitleParts[] = {
    {2, 200.0f, 150.0f}, {3, 390.0f, 190.0f}, {4, 595.0f, 180.0f}, {5, 840.0f, 190.0f}, {6, 1185.0f, 100.0f},
    {7, 1285.0f, 90.0f}
};
const SfdSubTitlePart st1_04_SubTitleParts[] = {{12, 5.0f, 100.0f}, {13, 130.0f, 180.0f}, {14, 480.0f, 100.0f}};
// The same texts as st1_04 but shown longer, 125, 200 and 125 frames against 100, 180 and 100,
// with the third starting 15 frames later.
const SfdSubTitlePart st1_04_mild_SubTitleParts[] = {{12, 5.0f, 125.0f}, {13, 130.0f, 200.0f}, {14, 495.0f, 125.0f}};
const SfdSubTitlePart st1_tz_l_SubTitleParts[] = {{43, 100.0f, 180.0f}};
const SfdSubTitlePart st1_tz_r_SubTitleParts[] = {{44, 100.0f, 160.0f}};
// This pair holds the same values as the two arrays above, but in arrays of its own, so a change
// to one pair does not reach the other.
const SfdSubTitlePart st1_tz_l_mild_SubTitleParts[] = {{43, 100.0f, 180.0f}};
const SfdSubTitlePart st1_tz_r_mild_SubTitleParts[] = {{44, 100.0f, 160.0f}};
const SfdSubTitlePart st1_05_SubTitleParts[] = {{15, 100.0f, 60.0f}, {16, 180.0f, 120.0f}, {17, 345.0f, 50.0f}};
const SfdSubTitlePart st1_05_2_SubTitleParts[] = {{19, 40.0f, 180.0f}};
const SfdSubTitlePart st1_07a_SubTitleParts[] = {{22, 90.0f, 260.0f}};
const SfdSubTitlePart st1_07b_SubTitleParts[] = {{23, 240.0f, 220.0f}};
// Text numbers recur from array to array: 2 to 7 also stand in st1_01, so a search by number finds
// cues of several movies.
const SfdSubTitlePart stage2_s01_c01_SubTitleParts[] = {
    {1, 70.0f, 120.0f}, {2, 250.0f, 150.0f}, {3, 500.0f, 250.0f}, {4, 1150.0f, 200.0f}, {5, 1400.0f, 150.0f},
    {6, 1570.0f, 180.0f}, {7, 1780.0f, 120.0f}
};
const SfdSubTitlePart stage2_s02_c01_SubTitleParts[] = {{8, 1.0f, 200.0f}, {9, 250.0f, 200.0f}, {10, 630.0f, 150.0f}};
// Some gaps are tight: 540 + 55 = 595 leaves 5 frames before 600, and 780 + 55 = 835 leaves 5
// before 840.
const SfdSubTitlePart stage2_s03_c01_SubTitleParts[] = {
    {12, 540.0f, 55.0f}, {13, 600.0f, 120.0f}, {14, 780.0f, 55.0f}, {15, 840.0f, 120.0f}, {16, 970.0f, 160.0f},
    {17, 1150.0f, 120.0f}
};
// s05b stands before s05a both here and in the table, where they are rows 20 and 21; the row
// counts, not the name.
const SfdSubTitlePart stage2_s05b_c01_SubTitleParts[] = {{20, 120.0f, 200.0f}};
const SfdSubTitlePart stage2_s05a_c01_SubTitleParts[] = {{21, 180.0f, 120.0f}};
const SfdSubTitlePart stage3_s01_c01_SubTitleParts[] = {{0, 1.0f, 300.0f}, {1, 310.0f, 300.0f}};
const SfdSubTitlePart stage3_s02_c01_SubTitleParts[] = {{2, 280.0f, 120.0f}, {3, 420.0f, 100.0f}};
const SfdSubTitlePart stage3_s03_c01_SubTitleParts[] = {
    {4, 170.0f, 200.0f}, {5, 450.0f, 150.0f}, {6, 760.0f, 150.0f}
};
const SfdSubTitlePart stage3_s04_c01_SubTitleParts[] = {{7, 150.0f, 150.0f}, {8, 320.0f, 150.0f}};
const SfdSubTitlePart stage3_s05_c01_SubTitleParts[] = {{9, 300.0f, 80.0f}};
const SfdSubTitlePart stage3_s05_c02_SubTitleParts[] = {{10, 10.0f, 120.0f}, {11, 331.0f, 120.0f}};
const SfdSubTitlePart stage3_s06a_c01_SubTitleParts[] = {{12, 120.0f, 150.0f}};
const SfdSubTitlePart stage3_s06b_c01_SubTitleParts[] = {{13, 120.0f, 150.0f}};
const SfdSubTitlePart stage3_s07_c01_SubTitleParts[] = {
    {14, 130.0f, 60.0f}, {15, 200.0f, 60.0f}, {16, 500.0f, 60.0f}, {17, 600.0f, 100.0f}, {18, 820.0f, 100.0f}
};
const SfdSubTitlePart stage4_s01_c01_SubTitleParts[] = {{0, 10.0f, 300.0f}, {1, 360.0f, 300.0f}, {2, 720.0f, 150.0f}};
const SfdSubTitlePart stage4_s02_c01_SubTitleParts[] = {
    {3, 1.0f, 90.0f}, {4, 100.0f, 120.0f}, {5, 260.0f, 150.0f}, {6, 430.0f, 150.0f}
};
const SfdSubTitlePart stage4_s03_c01_SubTitleParts[] = {{7, 270.0f, 100.0f}};
const SfdSubTitlePart stage4_s04_c01_SubTitleParts[] = {
    {8, 1.0f, 100.0f}, {9, 110.0f, 80.0f}, {10, 200.0f, 100.0f}, {11, 320.0f, 80.0f}
};
const SfdSubTitlePart stage4_s05_c01_SubTitleParts[] = {{12, 100.0f, 30.0f}, {13, 140.0f, 60.0f}};
const SfdSubTitlePart stage4_s07a_c01_SubTitleParts[] = {{14, 130.0f, 180.0f}};
const SfdSubTitlePart stage4_s07b_c01_SubTitleParts[] = {{15, 130.0f, 200.0f}};
const SfdSubTitlePart stage4_s08_c01_SubTitleParts[] = {
    {16, 30.0f, 120.0f}, {17, 210.0f, 50.0f}, {18, 800.0f, 120.0f}, {19, 950.0f, 120.0f}
};
// Almost unbroken text: the first cue ends at 251 with the next due at 256, the second at 526 with
// the next due at 529.
const SfdSubTitlePart stage5_s01_c01_SubTitleParts[] = {{1, 1.0f, 250.0f}, {2, 256.0f, 270.0f}, {3, 529.0f, 270.0f}};
const SfdSubTitlePart stage5_s02_c01_SubTitleParts[] = {{4, 80.0f, 120.0f}};
const SfdSubTitlePart stage5_s02_c03_SubTitleParts[] = {{5, 120.0f, 200.0f}};
const SfdSubTitlePart stage5_s02_c04_SubTitleParts[] = {{6, 20.0f, 180.0f}, {7, 220.0f, 80.0f}, {8, 320.0f, 150.0f}};
const SfdSubTitlePart stage5_s03_c01_SubTitleParts[] = {{9, 1.0f, 100.0f}, {10, 110.0f, 300.0f}};
const SfdSubTitlePart stage5_s04_c01_SubTitleParts[] = {
    {11, 60.0f, 60.0f}, {12, 360.0f, 360.0f}, {13, 800.0f, 120.0f}
};
const SfdSubTitlePart stage5_s06_c01_SubTitleParts[] = {
    {14, 60.0f, 150.0f}, {15, 670.0f, 80.0f}, {16, 920.0f, 220.0f}
};
const SfdSubTitlePart stage6_s01_c01_SubTitleParts[] = {
    {2, 140.0f, 300.0f}, {3, 500.0f, 300.0f}, {4, 900.0f, 100.0f}, {5, 1010.0f, 150.0f}
};
const SfdSubTitlePart stage6_s02_c01_SubTitleParts[] = {{6, 30.0f, 130.0f}, {7, 174.0f, 200.0f}};
const SfdSubTitlePart stage6_s02_c04_SubTitleParts[] = {{8, 16.0f, 300.0f}};
const SfdSubTitlePart stage6_s03_c01_SubTitleParts[] = {{9, 52.0f, 150.0f}, {10, 230.0f, 150.0f}};
// Text 18 follows 16 directly: the numbers need not be consecutive, only the starts must rise.
const SfdSubTitlePart stage6_s04_c01_SubTitleParts[] = {
    {11, 484.0f, 60.0f}, {12, 600.0f, 60.0f}, {13, 670.0f, 130.0f}, {14, 820.0f, 250.0f}, {15, 1082.0f, 300.0f},
    {16, 1392.0f, 300.0f}, {18, 1796.0f, 180.0f}
};
const SfdSubTitlePart stage6_s04_c06_SubTitleParts[] = {{19, 20.0f, 60.0f}, {20, 90.0f, 120.0f}};
const SfdSubTitlePart stage6_s05_c03_SubTitleParts[] = {{21, 250.0f, 360.0f}, {22, 730.0f, 150.0f}};
const SfdSubTitlePart stage6_s07_c01_SubTitleParts[] = {{23, 1.0f, 90.0f}};
const SfdSubTitlePart stage6_s07_c02_SubTitleParts[] = {
    {24, 50.0f, 140.0f}, {25, 330.0f, 90.0f}, {26, 430.0f, 150.0f}, {27, 600.0f, 80.0f}, {28, 700.0f, 200.0f},
    {29, 950.0f, 150.0f}
};
const SfdSubTitlePart stage6_s07_c04_SubTitleParts[] = {{30, 10.0f, 150.0f}};
const SfdSubTitlePart stage6_s07_c06_SubTitleParts[] = {{31, 240.0f, 350.0f}};
const SfdSubTitlePart stage7_s02_c01_SubTitleParts[] = {{32, 200.0f, 300.0f}, {33, 550.0f, 300.0f}};
// The same cues as stage7_s02_c01, so a change of timing has to be made in both if they are to
// stay alike.
const SfdSubTitlePart stage7_s03_c01_SubTitleParts[] = {{32, 200.0f, 300.0f}, {33, 550.0f, 300.0f}};
const SfdSubTitlePart stage7_s04_c01_SubTitleParts[] = {{34, 550.0f, 270.0f}, {35, 850.0f, 380.0f}};
const SfdSubTitlePart stage7_s05_c01_SubTitleParts[] = {{36, 10.0f, 150.0f}, {37, 270.0f, 300.0f}};
// The latest cues of all, the last running from 3959 to 4099. Nothing is shown before frame 1710;
// until then MainProc's cursor rests on the first cue.
const SfdSubTitlePart adv_all_SubTitleParts[] = {
    {0, 1710.0f, 100.0f}, {1, 1840.0f, 150.0f}, {2, 2030.0f, 130.0f}, {3, 2190.0f, 160.0f}, {4, 2390.0f, 100.0f},
    {5, 2730.0f, 160.0f}, {6, 3789.0f, 140.0f}, {7, 3959.0f, 140.0f}
};

// The count comes from the array's own type, so adding or removing a cue needs no second edit;
// st1_01_SubTitleParts gives 6. A plain pointer would not compile here, as it carries no length.
template <int N>
constexpr SfdSubTitleRow Row(const SfdSubTitlePart (&parts)[N])
{
    return {parts, N};
}

} // namespace

// Indexed by movie number, so the order must match the one used for SfdNameTbl: st1_01 is row 0
// and adv_all row 72. Leaving out a row would shift all later movies on to the wrong subtitles
// without a compile error. Rows of {nullptr, 0} are movies without subtitles; their count of 0
// fails the cursor test before the null pointer is read.
SfdSubTitleRow SfdSubTitleTbl[SFD_MOVIE_COUNT] = {
    Row(st1_01_SubTitleParts),
    Row(st1_01_mild_SubTitleParts),
    Row(st1_04_SubTitleParts),
    Row(st1_04_mild_SubTitleParts),
    Row(st1_tz_l_SubTitleParts),
    Row(st1_tz_r_SubTitleParts),
    Row(st1_tz_l_mild_SubTitleParts),
    Row(st1_tz_r_mild_SubTitleParts),
    Row(st1_05_SubTitleParts),
    Row(st1_05_2_SubTitleParts),
    {nullptr, 0},
    {nullptr, 0},
    {nullptr, 0},
    Row(st1_07a_SubTitleParts),
    Row(st1_07b_SubTitleParts),
    Row(stage2_s01_c01_SubTitleParts),
    Row(stage2_s02_c01_SubTitleParts),
    Row(stage2_s03_c01_SubTitleParts),
    {nullptr, 0},
    {nullptr, 0},
    Row(stage2_s05b_c01_SubTitleParts),
    Row(stage2_s05a_c01_SubTitleParts),
    Row(stage3_s01_c01_SubTitleParts),
    Row(stage3_s02_c01_SubTitleParts),
    Row(stage3_s03_c01_SubTitleParts),
    Row(stage3_s04_c01_SubTitleParts),
    Row(stage3_s05_c01_SubTitleParts),
    Row(stage3_s05_c02_SubTitleParts),
    {nullptr, 0},
    Row(stage3_s06a_c01_SubTitleParts),
    Row(stage3_s06b_c01_SubTitleParts),
    {nullptr, 0},
    Row(stage3_s07_c01_SubTitleParts),
    Row(stage4_s01_c01_SubTitleParts),
    Row(stage4_s02_c01_SubTitleParts),
    Row(stage4_s03_c01_SubTitleParts),
    Row(stage4_s04_c01_SubTitleParts),
    Row(stage4_s05_c01_SubTitleParts),
    {nullptr, 0},
    Row(stage4_s07a_c01_SubTitleParts),
    Row(stage4_s07b_c01_SubTitleParts),
    Row(stage4_s08_c01_SubTitleParts),
    Row(stage5_s01_c01_SubTitleParts),
    Row(stage5_s02_c01_SubTitleParts),
    {nullptr, 0},
    Row(stage5_s02_c03_SubTitleParts),
    Row(stage5_s02_c04_SubTitleParts),
    {nullptr, 0},
    Row(stage5_s03_c01_SubTitleParts),
    {nullptr, 0},
    Row(stage5_s04_c01_SubTitleParts),
    Row(stage5_s06_c01_SubTitleParts),
    Row(stage6_s01_c01_SubTitleParts),
    Row(stage6_s02_c01_SubTitleParts),
    Row(stage6_s02_c04_SubTitleParts),
    Row(stage6_s03_c01_SubTitleParts),
    Row(stage6_s04_c01_SubTitleParts),
    {nullptr, 0},
    Row(stage6_s04_c06_SubTitleParts),
    {nullptr, 0},
    {nullptr, 0},
    Row(stage6_s05_c03_SubTitleParts),
    {nullptr, 0},
    Row(stage6_s07_c01_SubTitleParts),
    Row(stage6_s07_c02_SubTitleParts),
    Row(stage6_s07_c04_SubTitleParts),
    Row(stage6_s07_c06_SubTitleParts),
    {nullptr, 0},
    Row(stage7_s02_c01_SubTitleParts),
    Row(stage7_s03_c01_SubTitleParts),
    Row(stage7_s04_c01_SubTitleParts),
    Row(stage7_s05_c01_SubTitleParts),
    Row(adv_all_SubTitleParts),
    {nullptr, 0},
    {nullptr, 0},
    {nullptr, 0},
    {nullptr, 0},
    {nullptr, 0},
    {nullptr, 0},
};

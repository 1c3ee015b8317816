// The data banks of each stage (index 0 to 5, and 6 the test stage): the stage's
// scripts load them by part (EVENT_STAGEBANKLOAD) and the stage result screen frees
// and loads ahead between stages.
#pragma once

#include <cstdint>
#include <iterator>

struct GameStageBankEntry {
    int32_t bank;
    int32_t flags; // part bits; bit 0: loaded ahead of the stage
};
static_assert(sizeof(GameStageBankEntry) == 8);

struct GameStageBankRow {
    const GameStageBankEntry* entries;
    int32_t count;
};

constexpr int GAMESTAGEBANK_ROWS = 7;
// Part bits: the intro's banks come first (part 1: loaded ahead by the result screen
// of the stage before, and by the intro itself), the rest of the stage's after it
// (part 2).
constexpr int32_t GAMESTAGEBANK_FIRST = 1;
constexpr int32_t GAMESTAGEBANK_LATER = 2;

// Stage 1: the intro's effect, room, camera and zako hit shapes (110), the intro's monitor
// and figures (113, 115, 202), the zako's and the stage's cues (89, 74), its sprites
// and name telop (112, 114); then the route-choice figures and stage set (119, 122),
// the door scene's figures, motions and morph door (121, 111, 116), the other areas'
// rooms, the day and night prop and the second morph door (117, 118, 124, 123), and
// the boss fight's cues, effects, corridor and figure (75, 126, 128, 182).
inline constexpr GameStageBankEntry GameStageBanks_St01[] = {
    {110, GAMESTAGEBANK_FIRST}, {113, GAMESTAGEBANK_FIRST}, {115, GAMESTAGEBANK_FIRST},
    {202, GAMESTAGEBANK_FIRST}, {89, GAMESTAGEBANK_FIRST},  {74, GAMESTAGEBANK_FIRST},
    {112, GAMESTAGEBANK_FIRST}, {114, GAMESTAGEBANK_FIRST},
    {119, GAMESTAGEBANK_LATER}, {122, GAMESTAGEBANK_LATER}, {121, GAMESTAGEBANK_LATER},
    {111, GAMESTAGEBANK_LATER}, {116, GAMESTAGEBANK_LATER}, {117, GAMESTAGEBANK_LATER},
    {118, GAMESTAGEBANK_LATER}, {124, GAMESTAGEBANK_LATER}, {123, GAMESTAGEBANK_LATER},
    {75, GAMESTAGEBANK_LATER},
    {126, GAMESTAGEBANK_LATER}, {128, GAMESTAGEBANK_LATER}, {182, GAMESTAGEBANK_LATER},
};

// Stages 2 to 6: the first scene's room, props, zako, sounds and the stage's sprites
// (HUD damage screens and intro telop) ahead, then every other
// bank the stage's scenes and fight load (resident banks are not listed), and the sound
// packages of the zako placed there whose code plays cues of them: ZT02A's (105) and the
// shutter-pulling ZT04A's se_st4 (80) in stage 2, ZS02A's and ZS03A's (100, 101) in stage 3.
inline constexpr GameStageBankEntry GameStageBanks_St02[] = {
    {76, GAMESTAGEBANK_FIRST}, {131, GAMESTAGEBANK_FIRST}, {137, GAMESTAGEBANK_FIRST},
    {89, GAMESTAGEBANK_FIRST}, {130, GAMESTAGEBANK_FIRST}, {132, GAMESTAGEBANK_FIRST},
    {90, GAMESTAGEBANK_LATER}, {197, GAMESTAGEBANK_LATER},
    {202, GAMESTAGEBANK_LATER}, {229, GAMESTAGEBANK_LATER}, {230, GAMESTAGEBANK_LATER},
    {135, GAMESTAGEBANK_LATER}, {228, GAMESTAGEBANK_LATER}, {190, GAMESTAGEBANK_LATER},
    {231, GAMESTAGEBANK_LATER}, {232, GAMESTAGEBANK_LATER}, {194, GAMESTAGEBANK_LATER},
    {138, GAMESTAGEBANK_LATER}, {233, GAMESTAGEBANK_LATER}, {129, GAMESTAGEBANK_LATER},
    {140, GAMESTAGEBANK_LATER}, {141, GAMESTAGEBANK_LATER}, {183, GAMESTAGEBANK_LATER},
    {77, GAMESTAGEBANK_LATER},  {105, GAMESTAGEBANK_LATER}, {80, GAMESTAGEBANK_LATER},
};
inline constexpr GameStageBankEntry GameStageBanks_St03[] = {
    {78, GAMESTAGEBANK_FIRST}, {144, GAMESTAGEBANK_FIRST}, {147, GAMESTAGEBANK_FIRST},
    {152, GAMESTAGEBANK_FIRST}, {153, GAMESTAGEBANK_FIRST}, {89, GAMESTAGEBANK_FIRST},
    {143, GAMESTAGEBANK_FIRST},
    {151, GAMESTAGEBANK_LATER}, {198, GAMESTAGEBANK_LATER}, {91, GAMESTAGEBANK_LATER},
    {199, GAMESTAGEBANK_LATER}, {200, GAMESTAGEBANK_LATER}, {201, GAMESTAGEBANK_LATER},
    {92, GAMESTAGEBANK_LATER}, {204, GAMESTAGEBANK_LATER}, {94, GAMESTAGEBANK_LATER},
    {188, GAMESTAGEBANK_LATER}, {222, GAMESTAGEBANK_LATER}, {223, GAMESTAGEBANK_LATER},
    {194, GAMESTAGEBANK_LATER}, {224, GAMESTAGEBANK_LATER}, {142, GAMESTAGEBANK_LATER},
    {184, GAMESTAGEBANK_LATER}, {79, GAMESTAGEBANK_LATER},  {100, GAMESTAGEBANK_LATER},
    {101, GAMESTAGEBANK_LATER},
};
inline constexpr GameStageBankEntry GameStageBanks_St04[] = {
    {80, GAMESTAGEBANK_FIRST}, {155, GAMESTAGEBANK_FIRST}, {203, GAMESTAGEBANK_FIRST},
    {93, GAMESTAGEBANK_FIRST}, {207, GAMESTAGEBANK_FIRST}, {97, GAMESTAGEBANK_FIRST},
    {225, GAMESTAGEBANK_LATER}, {102, GAMESTAGEBANK_LATER}, {191, GAMESTAGEBANK_LATER},
    {195, GAMESTAGEBANK_LATER}, {89, GAMESTAGEBANK_LATER}, {154, GAMESTAGEBANK_LATER},
    {160, GAMESTAGEBANK_LATER}, {185, GAMESTAGEBANK_LATER}, {81, GAMESTAGEBANK_LATER},
};
inline constexpr GameStageBankEntry GameStageBanks_St05[] = {
    {82, GAMESTAGEBANK_FIRST}, {164, GAMESTAGEBANK_FIRST}, {161, GAMESTAGEBANK_FIRST},
    {163, GAMESTAGEBANK_FIRST}, {165, GAMESTAGEBANK_FIRST},
    {166, GAMESTAGEBANK_LATER}, {206, GAMESTAGEBANK_LATER}, {96, GAMESTAGEBANK_LATER},
    {205, GAMESTAGEBANK_LATER}, {95, GAMESTAGEBANK_LATER}, {89, GAMESTAGEBANK_LATER},
    {192, GAMESTAGEBANK_LATER}, {162, GAMESTAGEBANK_LATER}, {168, GAMESTAGEBANK_LATER},
    {186, GAMESTAGEBANK_LATER}, {83, GAMESTAGEBANK_LATER},
};
inline constexpr GameStageBankEntry GameStageBanks_St06[] = {
    {84, GAMESTAGEBANK_FIRST},  {171, GAMESTAGEBANK_FIRST}, {208, GAMESTAGEBANK_FIRST}, {98, GAMESTAGEBANK_FIRST},
    {209, GAMESTAGEBANK_FIRST}, {202, GAMESTAGEBANK_LATER}, {89, GAMESTAGEBANK_LATER},
    {173, GAMESTAGEBANK_LATER}, {226, GAMESTAGEBANK_LATER}, {187, GAMESTAGEBANK_LATER},
    {169, GAMESTAGEBANK_LATER}, {176, GAMESTAGEBANK_LATER}, {85, GAMESTAGEBANK_LATER},
    {170, GAMESTAGEBANK_FIRST}, {172, GAMESTAGEBANK_FIRST}, {177, GAMESTAGEBANK_LATER},
};

// A header table, so that the content check reads what the game reads.
inline constexpr GameStageBankRow GameStageBankTable[GAMESTAGEBANK_ROWS] = {
    {GameStageBanks_St01, int32_t(std::size(GameStageBanks_St01))},
    {GameStageBanks_St02, int32_t(std::size(GameStageBanks_St02))},
    {GameStageBanks_St03, int32_t(std::size(GameStageBanks_St03))},
    {GameStageBanks_St04, int32_t(std::size(GameStageBanks_St04))},
    {GameStageBanks_St05, int32_t(std::size(GameStageBanks_St05))},
    {GameStageBanks_St06, int32_t(std::size(GameStageBanks_St06))},
};

// The data banks of each stage (index 0 to 5, and 6 the test stage): the stage's
// scripts load them by part (EVENT_STAGEBANKLOAD) and the stage result screen frees
// and loads ahead between stages.
#pragma once

#include <cstdint>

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

// Stage 1: the room, its rail camera and zako hit shapes (110), the intro's monitor
// and figures (113, 115, 202), the zako's and the stage's cues (89, 74); then the
// route-choice figures and stage set (119, 122), the door scene's figures and motions
// (121, 111), and the boss fight's cues, effects, corridor and figure (75, 126, 128,
// 182).
inline constexpr GameStageBankEntry GameStageBanks_St01[] = {
    {110, GAMESTAGEBANK_FIRST}, {113, GAMESTAGEBANK_FIRST}, {115, GAMESTAGEBANK_FIRST},
    {202, GAMESTAGEBANK_FIRST}, {89, GAMESTAGEBANK_FIRST},  {74, GAMESTAGEBANK_FIRST},
    {119, GAMESTAGEBANK_LATER}, {122, GAMESTAGEBANK_LATER}, {121, GAMESTAGEBANK_LATER},
    {111, GAMESTAGEBANK_LATER}, {75, GAMESTAGEBANK_LATER},  {126, GAMESTAGEBANK_LATER},
    {128, GAMESTAGEBANK_LATER}, {182, GAMESTAGEBANK_LATER},
};

// A header table, so that the content check reads what the game reads. The stages
// without a row yet load their banks themselves.
inline constexpr GameStageBankRow GameStageBankTable[GAMESTAGEBANK_ROWS] = {
    {GameStageBanks_St01, int32_t(sizeof GameStageBanks_St01 / sizeof GameStageBanks_St01[0])},
};

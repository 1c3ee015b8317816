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
// The stages' bank lists come with their scenery; until then every stage loads its
// banks itself. A header table, so that the content check reads what the game reads.
inline constexpr GameStageBankRow GameStageBankTable[GAMESTAGEBANK_ROWS] = {};

// The named background layouts of the boss arenas: 27 rows of 56-byte entries built
// into the program, placed by CBgMgr::AddBgSet. An entry is a model (kinds 0 to 2), a
// collision mesh (3 and 5), a breakable part (4) or an effect play (6); which of them a
// placing takes depends on the caller's type (game/stage/background/BgMgr.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

enum BgSetKind : int32_t {
    BGSET_MODEL_BOTH = 0, // main pass and reflection copies
    BGSET_MODEL = 1, // main pass
    BGSET_SURFACE = 2, // scrolling, showing the outgoing scene's picture
    BGSET_COLLISION = 3,
    BGSET_PART = 4, // an article for type 1, a model pair for type 2
    BGSET_PART_COLLISION = 5, // type 2 only
    BGSET_EFFECT = 6, // types 1 and 2
};

struct BgSetEntry {
    int32_t kind;
    int32_t bank; // model or collision data; 0 for an effect
    int32_t item;
    int32_t articleKind; // kind 4
    int32_t variant; // kind 4: the article's variant word
    int32_t effectSlot; // kind 6: the boss manager's effect-data slot
    int32_t trunk; // kind 6
    float pos[3];
    int32_t rot[3]; // 16-bit angle units
    int32_t pad;
};
static_assert(sizeof(BgSetEntry) == 56);
static_assert(offsetof(BgSetEntry, pos) == 28 && offsetof(BgSetEntry, rot) == 40 && offsetof(BgSetEntry, pad) == 52);

struct BgSetTable {
    const BgSetEntry* entries;
    int32_t count;
};
static_assert(sizeof(BgSetTable) == 8);

constexpr int BGSET_ROW_NUM = 27;

// Indexed by row (game/stage/background/BgSetRows.cpp); writable so that a test can lay its own entries under a row (and
// put the row back).
extern BgSetTable BgSetTableList[BGSET_ROW_NUM];

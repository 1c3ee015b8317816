// The table that turns an effect's virtual resource id into a data-bank item: rows
// by category, each with one list per kind (model, texture, motion, camera motion),
// each entry a number and the bank and item it names. Scanned in stored order, first
// match wins.
#pragma once

#include <cstdint>

struct CATEGORY_ENTRY {
    int32_t number;
    int32_t bank;
    int32_t item; // index within the bank
};
static_assert(sizeof(CATEGORY_ENTRY) == 12);

struct CATEGORY_LIST {
    const CATEGORY_ENTRY* entries; // null when the kind is empty
    uint32_t num;
};

constexpr int CATEGORY_KIND_NUM = 4;

struct CATEGORY_TABLE {
    int32_t category;
    CATEGORY_LIST lists[CATEGORY_KIND_NUM];
};
static_assert(sizeof(CATEGORY_TABLE) == 36);

constexpr int CATEGORY_TABLE_ROWS = 85;
extern const CATEGORY_TABLE categoryTable[CATEGORY_TABLE_ROWS];

// Kind tags in kind order: "NLOB" model, "NLTL" texture, "NLMO" motion, "NLCA"
// camera motion, as the four characters read in memory order.
extern const uint32_t NNDChunkTypeTable[CATEGORY_KIND_NUM];

// The entry for a virtual id, or null (negative id, kind above 3, no row or number).
// The split is category = id / 1000000, kind = id % 1000000 / 10000, number = id % 10000.
const CATEGORY_ENTRY* CategoryTable_Find(int32_t virtualId, int* kind);

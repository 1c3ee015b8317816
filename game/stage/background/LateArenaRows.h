// STAND-IN CONTENT. The later arenas' layout rows as one description: row 26 (the
// stage-6 room) holds models only, entry k showing 3D object `firstObject + k` of the
// row's bank, in both passes, at the panel's offset. The rows' entries
// (game/stage/background/BgSetRows.cpp) and the banks' labelled panels
// (tools/contentkit/CkStageRooms.cpp) are both written from this table, so an entry a
// row places always has its model. Rows 24 and 25 (the stage-4 clock) are not written
// yet: every stage-4 bank is another writer's.
#pragma once

#include <cstdint>

struct LateArenaPanel {
    const char* name; // the label its model shows
    float x, y, z;    // the entry's offset: the panel's centre
};

struct LateArenaRow {
    int32_t row;
    const char* name;
    int32_t bank;
    int32_t firstObject;
    const LateArenaPanel* panels;
    int32_t count;
};

// Each panel a square facing the camera (+z) about its entry's offset.
constexpr float LATEARENA_PANEL_SIZE = 24.0f;

inline constexpr LateArenaPanel LateArenaRoom[3] = {
    {"left wall", -40.0f, 12.0f, -60.0f},
    {"back wall", 0.0f, 12.0f, -90.0f},
    {"right wall", 40.0f, 12.0f, -60.0f},
};

// The room in bank 177 (stage06_zdremlow), objects 0 to 2.
constexpr int LATEARENA_ROOM_BANK = 177;
constexpr int LATEARENA_ROWS = 1;
inline constexpr LateArenaRow LateArenaRows[LATEARENA_ROWS] = {
    {26, "room", LATEARENA_ROOM_BANK, 0, LateArenaRoom, 3},
};

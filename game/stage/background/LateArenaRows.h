// STAND-IN CONTENT. The later arenas' layout rows as one description: rows 24 (the
// stage-4 clock), 25 (its lower ring) and 26 (the stage-6 room) hold models only, entry
// k showing 3D object `firstObject + k` of the row's bank, in both passes, at the
// panel's offset. The rows' entries (game/stage/background/BgSetRows.cpp) and the
// banks' labelled panels (tools/contentkit/content/CkStageRooms.cpp for the room's bank,
// CkStage4Boss.cpp and CkPropFigures.cpp for the clock's share of the fight's bank) are
// written from this table, so an entry a row places always has its model.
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
    int32_t firstItem; // the bank item of the first panel's model, the others after it
    const LateArenaPanel* panels;
    int32_t count;
    float panelSize; // each panel a square of this side facing the camera (+z) about its offset
};

// The room's panels. The clock's are seen from the far side of the stage-4 hall (some
// 380 units off): large enough for their labels to read there, as large as the ring
// lets them be without two overlapping (its neighbours stand radius / sqrt 2 apart
// across).
constexpr float LATEARENA_PANEL_SIZE = 24.0f;
constexpr float LATEARENA_CLOCK_PANEL_SIZE = 28.0f;

// The clock's eight marks, named by the hour they stand at, on a ring of radius 40
// about (0, 150, -110), above the fight's panels, from the top clockwise; the lower
// row the same ring 90 lower.
inline constexpr LateArenaPanel LateArenaClock[8] = {
    {"12", 0.0f, 190.0f, -110.0f},    {"1.30", 28.28f, 178.28f, -110.0f},
    {"3", 40.0f, 150.0f, -110.0f},    {"4.30", 28.28f, 121.72f, -110.0f},
    {"6", 0.0f, 110.0f, -110.0f},     {"7.30", -28.28f, 121.72f, -110.0f},
    {"9", -40.0f, 150.0f, -110.0f},   {"10.30", -28.28f, 178.28f, -110.0f},
};
inline constexpr LateArenaPanel LateArenaClockDown[8] = {
    {"12", 0.0f, 100.0f, -110.0f},   {"1.30", 28.28f, 88.28f, -110.0f},
    {"3", 40.0f, 60.0f, -110.0f},    {"4.30", 28.28f, 31.72f, -110.0f},
    {"6", 0.0f, 20.0f, -110.0f},     {"7.30", -28.28f, 31.72f, -110.0f},
    {"9", -40.0f, 60.0f, -110.0f},   {"10.30", -28.28f, 88.28f, -110.0f},
};
inline constexpr LateArenaPanel LateArenaRoom[3] = {
    {"left wall", -40.0f, 12.0f, -60.0f},
    {"back wall", 0.0f, 12.0f, -90.0f},
    {"right wall", 40.0f, 12.0f, -60.0f},
};

// The clock in the stage-4 fight's bank 160, after its 15 models (3D objects 0 to 14)
// and every other item (the door family's motions end at 53): objects 15 to 30 at
// items 56 to 71. The room in bank 177 (stage06_zdremlow), objects 0 to 2 at items 0 to 2.
constexpr int LATEARENA_CLOCK_BANK = 160;
constexpr int LATEARENA_ROOM_BANK = 177;
constexpr int LATEARENA_ROWS = 3;
inline constexpr LateArenaRow LateArenaRows[LATEARENA_ROWS] = {
    {24, "clock", LATEARENA_CLOCK_BANK, 15, 56, LateArenaClock, 8, LATEARENA_CLOCK_PANEL_SIZE},
    {25, "clock down", LATEARENA_CLOCK_BANK, 23, 64, LateArenaClockDown, 8, LATEARENA_CLOCK_PANEL_SIZE},
    {26, "room", LATEARENA_ROOM_BANK, 0, 0, LateArenaRoom, 3, LATEARENA_PANEL_SIZE},
};

// The row of layout row `row`, or none.
constexpr const LateArenaRow* LateArenaRowOf(int row)
{
    for (const LateArenaRow& r : LateArenaRows)
        if (r.row == row)
            return &r;
    return nullptr;
}

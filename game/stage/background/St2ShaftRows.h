// STAND-IN CONTENT. The stage-2 boss shaft as one description: layout rows 16 to 23
// are each one segment of bank 140 (a labelled model and its wall mesh) standing up
// from the height the lift script places the row at. The rows' entries
// (game/stage/background/BgSetRows.cpp) and the bank's models and meshes
// (tools/contentkit/CkBoss2.cpp) are both written from this table, so a segment the
// fight stacks always has its model and mesh.
#pragma once

#include <cstdint>

struct St2ShaftSegment {
    int32_t row;
    const char* name; // the label its model shows
    float height;
    int32_t floor; // 1: the shaft's bottom, with a floor
};

constexpr int ST2SHAFT_BANK = 140;
constexpr int ST2SHAFT_FIRST_ROW = 16;
constexpr int ST2SHAFT_SEGMENTS = 8;
// The script stacks block 01's and 02's rows this far apart and block 03's at half of it.
constexpr float ST2SHAFT_STEP = 228.0f;
constexpr float ST2SHAFT_HALF_STEP = 114.0f;
// A square shaft about the lift's path, open on the camera's side (+z).
constexpr float ST2SHAFT_WIDTH = 160.0f;

// Segment k is layout row k + 16; each is as high as the step its block repeats at, so
// the copies a block stacks meet end to end.
constexpr St2ShaftSegment St2ShaftSegments[ST2SHAFT_SEGMENTS] = {
    {16, "bottom", ST2SHAFT_STEP, 1},
    {17, "block01", ST2SHAFT_STEP, 0},
    {18, "block01 lower", ST2SHAFT_STEP, 0},
    {19, "block01 upper", ST2SHAFT_STEP, 0},
    {20, "block02", ST2SHAFT_STEP, 0},
    {21, "block03", ST2SHAFT_HALF_STEP, 0},
    {22, "block04", ST2SHAFT_STEP, 0},
    {23, "top", ST2SHAFT_STEP, 0},
};

// Bank 140's items. The door family's 21 models come first (the lift's two looks are
// 3D objects 15 and 16, the elevator's car 19 and 20), at the items the lift's effect
// set (0, 2) and floor meshes (6, 7) leave free; then segment k's wall mesh at item
// 32 + k and its model at item 40 + k, which makes it 3D object 21 + k; the lift's
// rides follow at 48 to 54, the pictures after them.
constexpr int ST2SHAFT_FIRST_OBJECT = 21;
constexpr int St2ShaftObject(int segment) { return ST2SHAFT_FIRST_OBJECT + segment; }
constexpr int St2ShaftMeshItem(int segment) { return 32 + segment; }
constexpr int St2ShaftModelItem(int segment) { return 40 + segment; }
// A row's entries: the model (main and reflection) first, its mesh second.
constexpr int ST2SHAFT_MODEL_ENTRY = 0;
constexpr int ST2SHAFT_MESH_ENTRY = 1;

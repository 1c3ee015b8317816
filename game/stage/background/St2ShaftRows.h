// STAND-IN CONTENT. The stage-2 boss shaft as one description: layout rows 16 to 23
// are each one segment of bank 140 (a labelled model and its wall mesh) standing up
// from the height the lift script places the row at. The rows' entries
// (game/stage/background/BgSetRows.cpp) and the bank's models and meshes
// (tools/contentkit/content/CkBoss2.cpp) are both written from this table, so a segment the
// fight stacks always has its model and mesh.
#pragma once

#include <cstdint>

struct St2ShaftSegment {
    int32_t row;
    const char* name; // the label its model shows
    float height;
    int32_t floor; // 1: the shaft's bottom, with a floor
    // The span its model's walls stand over, from the row's height; its wall mesh keeps
    // to 0 .. height.
    float modelFoot, modelTop;
};

constexpr int ST2SHAFT_BANK = 140;
constexpr int ST2SHAFT_FIRST_ROW = 16;
constexpr int ST2SHAFT_SEGMENTS = 8;
// The script stacks block 01's and 02's rows this far apart and block 03's at half of it.
constexpr float ST2SHAFT_STEP = 228.0f;
constexpr float ST2SHAFT_HALF_STEP = 114.0f;
// A square shaft about the lift's path, open on the camera's side (+z).
constexpr float ST2SHAFT_WIDTH = 160.0f;

// How high the top row's model reaches: past where the last blocks' rides look, at the
// boss's wall and top places, from the height the script lays their rows at.
constexpr float ST2SHAFT_TALL_TOP = 5 * ST2SHAFT_STEP;

// Where row 21's model stands about its row's height: from a quarter step below it to
// a quarter step above, a quarter step lower than its mesh. Its copies, which block 03
// stacks half a step apart, meet end to end, and the three a repeat lays reach from
// below where the block's ride sets off looking down the shaft to above where it looks
// once it has climbed its half step.
constexpr float ST2SHAFT_BLOCK03_FOOT = -ST2SHAFT_HALF_STEP / 2;
constexpr float ST2SHAFT_BLOCK03_TOP = ST2SHAFT_HALF_STEP / 2;

// Segment k is layout row k + 16; each is as high as the step its block repeats at, so
// the copies a block stacks meet end to end. Block 03 lays row 20 once, under row 21's
// first copy, where its ride sets off looking down the shaft: row 20's model stands
// below that copy's foot. Block 04 lays rows 21, 22 and 23 at one height and later
// keeps row 23 alone: their models stack one on another (row 22's on row 21's top,
// row 23's above both, up past the top place) where their meshes all stand from that
// height.
constexpr St2ShaftSegment St2ShaftSegments[ST2SHAFT_SEGMENTS] = {
    {16, "bottom", ST2SHAFT_STEP, 1, 0.0f, ST2SHAFT_STEP},
    {17, "block01", ST2SHAFT_STEP, 0, 0.0f, ST2SHAFT_STEP},
    {18, "block01 lower", ST2SHAFT_STEP, 0, 0.0f, ST2SHAFT_STEP},
    {19, "block01 upper", ST2SHAFT_STEP, 0, 0.0f, ST2SHAFT_STEP},
    {20, "block02", ST2SHAFT_STEP, 0, -ST2SHAFT_STEP, ST2SHAFT_BLOCK03_FOOT},
    {21, "block03", ST2SHAFT_HALF_STEP, 0, ST2SHAFT_BLOCK03_FOOT, ST2SHAFT_BLOCK03_TOP},
    {22, "block04", ST2SHAFT_STEP, 0, ST2SHAFT_BLOCK03_TOP, ST2SHAFT_STEP},
    {23, "top", ST2SHAFT_STEP, 0, ST2SHAFT_STEP, ST2SHAFT_TALL_TOP},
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

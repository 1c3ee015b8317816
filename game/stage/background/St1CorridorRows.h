// STAND-IN CONTENT. The stage-1 boss corridor as one description: layout rows 1 to 15
// are each one straight segment of bank 128 (a labelled model and its floor mesh),
// running from the point a row is placed at along its vector. The rows' entries
// (game/stage/background/BgSetRows.cpp) and the bank's models and meshes
// (tools/contentkit/content/CkBoss1.cpp) are both written from this table, so a segment the
// fight lays always has its model and mesh.
#pragma once

#include <cstdint>

// A segment's run: the fight's step vectors, whose lengths the rail cameras travel.
struct St1CorridorSegment {
    int32_t row;
    const char* name; // the label its model shows
    float dx, dz;
};

constexpr int ST1CORRIDOR_BANK = 128;
constexpr int ST1CORRIDOR_FIRST_ROW = 1;
constexpr int ST1CORRIDOR_SEGMENTS = 15;
constexpr float ST1CORRIDOR_STEP_SHORT = 355.5356f;
constexpr float ST1CORRIDOR_STEP_LONG = 401.4931f;
constexpr float ST1CORRIDOR_WIDTH = 200.0f;
constexpr float ST1CORRIDOR_HEIGHT = 40.0f;

// Segment k is layout row k + 1. Rows a block repeats run along that block's step; the
// rows a block enters on or leaves with run along the block they open. The entrance
// (row 1) runs back from the start, where its breakable part stands, so that block
// 01's first segment does not lie over it.
constexpr St1CorridorSegment St1CorridorSegments[ST1CORRIDOR_SEGMENTS] = {
    {1, "intro", 0.0f, -ST1CORRIDOR_STEP_SHORT},
    {2, "block01", 0.0f, ST1CORRIDOR_STEP_SHORT},
    {3, "block02", 0.0f, ST1CORRIDOR_STEP_SHORT},
    {4, "block03", 0.0f, -ST1CORRIDOR_STEP_LONG},
    {5, "block04 in", ST1CORRIDOR_STEP_SHORT, 0.0f},
    {6, "block07", 0.0f, -ST1CORRIDOR_STEP_LONG},
    {7, "block04", ST1CORRIDOR_STEP_SHORT, 0.0f},
    {8, "block08 in", ST1CORRIDOR_STEP_SHORT, 0.0f},
    {9, "block08", ST1CORRIDOR_STEP_SHORT, 0.0f},
    {10, "block09 in", 0.0f, ST1CORRIDOR_STEP_LONG},
    {11, "block09", 0.0f, ST1CORRIDOR_STEP_LONG},
    {12, "block05 in", 0.0f, ST1CORRIDOR_STEP_SHORT},
    {13, "block05", 0.0f, ST1CORRIDOR_STEP_SHORT},
    {14, "block06 in", 0.0f, ST1CORRIDOR_STEP_LONG},
    {15, "block06", 0.0f, ST1CORRIDOR_STEP_LONG},
};

// Bank 128's items: the segments' models first (3D object k is segment k), then the
// labelled pictures' archive and a texture table a model, then the floor meshes.
constexpr int St1CorridorModelItem(int segment) { return segment; }
constexpr int ST1CORRIDOR_ARCHIVE_ITEM = ST1CORRIDOR_SEGMENTS;
constexpr int St1CorridorTextureTableItem(int segment) { return ST1CORRIDOR_ARCHIVE_ITEM + 1 + segment; }
constexpr int St1CorridorMeshItem(int segment) { return ST1CORRIDOR_ARCHIVE_ITEM + 1 + ST1CORRIDOR_SEGMENTS + segment; }
// A row's entries: the model (main and reflection) first, its mesh second; row 1's
// breakable part keeps its own place further on.
constexpr int ST1CORRIDOR_MODEL_ENTRY = 0;
constexpr int ST1CORRIDOR_MESH_ENTRY = 1;

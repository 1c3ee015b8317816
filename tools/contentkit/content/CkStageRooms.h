// The stand-in stages' rooms (stages 2 to 6): attract-style rooms (CkAttract.h's
// CkRoomBank) in the area banks no prop, fight or family writes, each labelled with its
// stage and area, so that a screenshot tells which scene's room is shown. The scene
// scripts place their zako around the origin and read the room's model 0, camera 5,
// collision mesh 6 and zako hit shapes 7.
#pragma once

#include <vector>

#include "tools/contentkit/content/CkAttract.h"
#include "tools/contentkit/formats/CkManifest.h"

struct CkStageRoom {
    int stage; // 2 to 6, as the scripts' files count them
    int bank;
    const char* label;
    float travel; // the rail camera's sideways move
    // The room's size, CkRoomBank's unless a scene's rides need more: the crane's riders
    // over the entrance hang 56-65 units back, the platform's escalator climbs to 81
    // units back by the left wall and the train passes 123 units back. The clock hall's
    // back wall stands below the camera's eye (6 up), so that the clock the hall's scenes
    // place beyond it (layout rows 24 and 25, 310 units back, 10 to 118 up) shows whole
    // over it.
    CkRoomSize size = {};
};

inline constexpr CkStageRoom CK_STAGE_ROOMS[] = {
    {2, 131, "stage 2 entrance", 6.0f, {60.0f, 130.0f, 20.0f}},
    {2, 135, "stage 2 lift hall", -6.0f},
    {2, 138, "stage 2 warehouse", 8.0f},
    {3, 144, "stage 3 platform", -8.0f, {120.0f, 190.0f, 30.0f}},
    {3, 151, "stage 3 tunnel", 6.0f},    {4, 155, "stage 4 clock hall", -6.0f, {60.0f, 80.0f, 20.0f, 5.0f}},
    {5, 164, "stage 5 road", 8.0f},      {5, 166, "stage 5 street", -8.0f},
    {6, 171, "stage 6 gate", 6.0f},      {6, 173, "stage 6 hall", -6.0f},
};

// The room banks of one stage.
std::vector<CkBank> CkStageRoomBanks(int stage);

// The later arenas' layout rows' banks (game/stage/background/LateArenaRows.h): 177
// for the stage-6 room's row 26. Each row's panels are consecutive 3D objects from the
// row's first, a labelled square reading "<bank>/o<object> row <row> <row name> <panel
// name>" on the object's colour, then the pictures' archive and a texture table a
// model. Without a row in the bank, no lists. A panel's square of `size` units about
// its entry's offset, facing +z.
struct CkStagePiece;
std::vector<CkStagePiece> CkLateArenaPanelPieces(float size);
CkBank CkLateArenaBank(int bank);

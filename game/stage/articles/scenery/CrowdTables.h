// The travelling scenery zombies' walks: which motion of bank 210 a variant plays and
// the frame it starts from. The content kit reads the table too, so that each of these
// walks runs a whole walk past the frame it starts from.
#pragma once

struct SCrowdTravelRow {
    int variant, item;
    float offset;  // from the motion's first frame, or a frame of its own
    bool absolute; // the offset is the frame itself
};
inline constexpr SCrowdTravelRow g_CrowdTravelRows[] = {
    {29, 75, 0, false}, {30, 12, 0, false}, {31, 13, 0, false},  {32, 14, 0, false}, {33, 15, 0, false},
    {34, 16, 0, false}, {35, 17, 0, false}, {36, 18, 0, false},  {37, 1, 48, false}, {38, 2, 385, false},
    {39, 4, 461, true}, {40, 8, 0, false},  {41, 9, 0, false},   {42, 10, 0, false}, {43, 11, 0, false},
    {44, 8, 90, false}, {45, 5, 0, false},  {46, 6, 0, false},
};
// The walk of any variant the table does not name.
constexpr int CROWD_TRAVEL_OTHER = 7;

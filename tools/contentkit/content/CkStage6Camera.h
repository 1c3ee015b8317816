// The stage-6 boss fight's rail cameras: items 2 to 30 of bank 169, each long enough
// to reach the frames the fight camera stops at and resumes from (lump 920, dragon
// double 440/530, dragon big 665), the still views and the turns 120 frames. The arena
// has four positions round the boss, which turns to face each: every camera of a
// position stands on the boss's facing side there and looks at it, and a turn's camera
// goes a quarter round the boss from one position's still view to the next one's.
#pragma once

#include <cstdint>

#include "tools/contentkit/formats/CkManifest.h"

constexpr int CK_ST6_CAMERA_BANK = 169;
constexpr int CK_ST6_FIRST_CAMERA = 2;
constexpr int CK_ST6_LAST_CAMERA = 30;
constexpr int CK_ST6_POSITIONS = 4;
// The cameras' eye height above the boss's root.
constexpr float CK_ST6_CAMERA_HEIGHT = 40.0f;
// The fight's cameras' far plane: the far corners of the hall (CkSt6Hall), which
// closes round the cameras of all four positions, stand up to some 1360 units deep
// along a camera's view.
constexpr float CK_ST6_CAMERA_FAR = 1600.0f;

// The boss's yaw at arena position `pos` (0 to 3), in angle units: a quarter turn right
// a position, from 32768 at position 0.
int32_t CkSt6PositionYaw(int pos);
// Camera `camera`'s distance from the boss at its first frame: the farther the higher
// its number. 6, 8, 10 and 12 are the still views of positions 0 to 3.
float CkSt6CameraDistance(int camera);
// The frames of fight camera `camera`.
int CkSt6CameraFrames(int camera);
// Fight camera `camera` as its item.
CkItem CkSt6CameraItem(int camera);
// Bank 169 as the tests load it: the cameras at their numbers alone.
CkBank CkSt6CameraBank();
// Bank 169 of the data tree holds the door family's motions (48 to 51): the cameras go
// into its empty places 2 to 30; any other bank is left alone. False when one of those
// places is taken.
bool CkSt6AddCameras(CkBank* bank);

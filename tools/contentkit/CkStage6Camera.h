// The stage-6 boss fight's rail cameras: items 2 to 30 of bank 169, each long enough
// to reach the frames the fight camera stops at and resumes from (lump 920, dragon
// double 440/530, dragon big 665), the still views and the turns 120 frames.
#pragma once

#include "tools/contentkit/CkManifest.h"

constexpr int CK_ST6_CAMERA_BANK = 169;
constexpr int CK_ST6_FIRST_CAMERA = 2;
constexpr int CK_ST6_LAST_CAMERA = 30;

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

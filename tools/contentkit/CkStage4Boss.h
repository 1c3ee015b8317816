// The stage-4 boss fight's stand-in content: the boss's figure bank (185: a box figure
// of 91 nodes, motions 2 to 23 played in place, each long enough for the frames its
// states and sound rows wait for) and the fight's rail cameras (items 2 to 7 of bank
// 154, past every frame the fight script waits for).
#pragma once

#include "tools/contentkit/CkManifest.h"

constexpr int CK_ST4BOSS_BANK = 185;
constexpr int CK_ST4BOSS_NODES = 91;
constexpr int CK_ST4BOSS_FIRST_MOTION = 2;
constexpr int CK_ST4BOSS_LAST_MOTION = 23;
// The boss's enemy collision (type 36) after the model's texture table.
constexpr int CK_ST4BOSS_COLLISION_ITEM = CK_ST4BOSS_LAST_MOTION + 3;
constexpr int CK_ST4_CAMERA_BANK = 154;
constexpr int CK_ST4_FIRST_CAMERA = 2;
constexpr int CK_ST4_LAST_CAMERA = 7;

// The frames of boss motion `motion` and of fight camera `camera`.
int CkSt4BossMotionFrames(int motion);
int CkSt4CameraFrames(int camera);

// The boss's hit shapes: a sphere on the weak point (node 53), capsules on the chest
// (51) and the body's root (3).
struct CkEncItem;
CkEncItem CkSt4BossCollision();
// Bank 185: model 0, motions at their numbers, then the model's texture archive and
// table, then the collision.
CkBank CkSt4BossBank();
// Fight camera `camera` as its item.
CkItem CkSt4CameraItem(int camera);
// Bank 154 as the tests load it: the cameras at their numbers alone.
CkBank CkSt4CameraBank();
// Bank 154 of the data tree is the door family's (its item 42 a door motion): the
// cameras go into its empty places 2 to 7; any other bank is left alone. False when
// one of those places is taken.
bool CkSt4AddCameras(CkBank* bank);
// The same for any fight's cameras: items `first` to `last` of bank `number`, made by
// `make`, into the places the bank leaves empty.
bool CkAddCameras(CkBank* bank, int number, int first, int last, CkItem (*make)(int));

// The stage-2 fight's stand-in content: the lift's items of bank 140 (the effect set
// of ten labelled trunks, the lift's two floor meshes, its seven rides), the rail
// camera's rides of bank 129 that climb as the lift script assumes, and the shake
// gauge's sprite bank 141. The lift's two looks are 3D objects 15 and 16 of bank 140,
// which the door family's elevator models provide around these items.
#pragma once

#include <map>

#include "tools/contentkit/CkManifest.h"

constexpr int CK_LIFT_BANK = 140;
constexpr int CK_LIFT_CAMERA_BANK = 129;
constexpr int CK_LIFT_GAUGE_BANK = 141;
constexpr int CK_LIFT_EFFECT_TRUNKS = 10;
// One shaft segment's height, and the frames of a ride that climb it.
constexpr float CK_LIFT_SEGMENT = 228.0f;
constexpr float CK_LIFT_CLIMB_START = 240.0f;
constexpr float CK_LIFT_CLIMB_FRAMES = 690.0f;
constexpr int CK_LIFT_RIDE_FRAMES = 1200;
constexpr int CK_LIFT_FIRST_RIDE = 48;
constexpr int CK_LIFT_LAST_RIDE = 54;
constexpr int CK_LIFT_FIRST_CAMERA = 5;
constexpr int CK_LIFT_LAST_CAMERA = 11;

// The lift's floor: a flat square of `half` units each side of the lift's origin.
CkItem CkLiftMeshItem(float half);
// Bank 140's lift items by number.
std::map<int, CkItem> CkLiftItems();
// Bank 129's rides by number: each climbs one segment over the climbing frames.
std::map<int, CkItem> CkLiftCameraItems();
CkBank CkLiftGaugeBank();

// The stage-2 boss's figure bank 183: its model (item 0), motions 1 to 23 at their
// items, each at least as long as its attacks and sounds need, the pictures, and its
// enemy collision for kind 34 at CK_ST2BOSS_COLLISION: capsules on the lift parts 4
// and 7, the body 9 and the weak point 49.
constexpr int CK_ST2BOSS_MOTIONS = 23;
constexpr int CK_ST2BOSS_COLLISION = 26;
CkBank CkSt2BossFigureBank();

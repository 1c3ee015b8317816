// The stage-2 fight's stand-in content: the lift's items of bank 140 (the effect set
// of ten labelled trunks, the lift's two floor meshes, its seven rides, the shaft's
// segments: models and wall meshes, from game/stage/background/St2ShaftRows.h), the
// rail camera's rides of bank 129 that climb as the lift script assumes, and the shake
// gauge's sprite bank 141. The lift's two looks are 3D objects 15 and 16 of bank 140,
// among the door family's elevator models, which take the items these leave free.
//
// The lift's looks and the segments are labelled shapes: each face reads
// "140/o<object> <role> <face>" on the object's own colour, so a frame tells which
// segment and which look is drawn.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/bosses/stage2/Boss2AI.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkLabel.h"

struct CkStagePiece;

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
// The lift's two looks, whole and broken: 3D objects of the bank.
constexpr int CK_LIFT_OBJECT = 15;
constexpr int CK_LIFT_BROKEN_OBJECT = 16;

// The lift's floor in the lift's own space: centred under the boss's seat on it, and as
// low as the seat less half a box of the boss's figure, so that its lowest box (node 0,
// at the seat) rests on the floor. The floor meshes, both looks and the camera rides
// are built around it.
inline constexpr float CK_LIFT_FLOOR[3] = {ST2BOSS_LIFT_SEAT[0], ST2BOSS_LIFT_SEAT[1] - CK_BOX_HALF,
                                           ST2BOSS_LIFT_SEAT[2]};

// The lift's floor: a flat square of `half` units each side of CK_LIFT_FLOOR.
CkItem CkLiftMeshItem(float half);
// Shaft segment k's faces: the side and back walls of a square shaft about the y axis,
// open toward +z where the camera rides, from 0 up to the segment's height, faces
// inward; the bottom segment has a floor.
std::vector<CkStagePiece> CkSt2ShaftPieces(int segment);
// Segment k's model faces: those walls over the segment's model span (St2ShaftSegments'
// modelFoot to modelTop), the floor at its foot, each face's label laid in rows that
// keep the label cell's shape; the mesh keeps to CkSt2ShaftPieces.
std::vector<CkStagePiece> CkSt2ShaftModelPieces(int segment);
// The lift's faces, look 0 (3D object 15) or the broken look 1 (16): its floor, as
// wide as its floor mesh and where it lies, and a rail along its back edge that a level
// camera sees.
std::vector<CkStagePiece> CkLiftLookPieces(int look);
// Bank 140's objects drawn as labelled shapes (the lift's looks and the segments), their
// role ("lift", "row 17 block01" ...), paper and picture; any other object is the door
// family's box, its model item a box of `nodes` nodes.
bool CkLiftShaped(int object);
std::string CkLiftModelName(int object);
CkRgba CkLiftColour(int object);
CkPicture CkLiftPicture(int object);
CkItem CkLiftModelItem(int object, int nodes);
// Bank 140's lift and shaft items by number (models among them: the segments').
std::map<int, CkItem> CkLiftItems();
// Bank 129's rides by number. The rides of the climb (01A2, 02, 03) each climb over the
// climbing frames, looking down at the lift's floor (CK_LIFT_FLOOR, from the ride's
// offset) as the lift rides with no offset of its own: 01A2's and 02's a segment, 03's
// half a segment, the step block 03 repeats higher at, so that a repeat takes up the
// climb where the last pass left it (the lift's ride of block 03, its motion 52, climbs
// as far). The rides of the blocks where the boss is fought away from the lift look at
// it where it stands, from the ride's offset as its first pass lays it: 01A and 01B at
// its ground places, down the shaft from above, so that the boss stays in view when the
// block repeats a segment or two higher while the boss keeps its place; 04 at the wall,
// then, before its catch, up at the top of the shaft; 05 up at the top from in front of
// the ledge below it, where the last stand's locked camera turns down.
constexpr int CK_LIFT_BOSS_CAMERAS[4] = {5, 7, 10, 11};
// How far the rides that frame the boss stand from it; how high above it (degrees over
// the horizontal) 01A's and 01B's stand and how steeply (degrees below the horizontal)
// they look down the shaft; and the frames over which ride 04 turns from the wall up to
// the top (the boss breaks the wall meanwhile).
constexpr float CK_LIFT_BOSS_DISTANCE = 40.0f;
constexpr float CK_LIFT_BOSS_ABOVE = 60.0f;
constexpr float CK_LIFT_BOSS_DOWN = 74.0f;
constexpr float CK_LIFT_WALL_FRAMES[2] = {560.0f, 880.0f};
// Block 03's camera ride and the lift's ride of that block.
constexpr int CK_LIFT_BLOCK03_CAMERA = 9;
constexpr int CK_LIFT_BLOCK03_RIDE = 52;
// How far camera ride `camera` of the climb rises over its climbing frames.
float CkLiftClimb(int camera);
std::map<int, CkItem> CkLiftCameraItems();
CkBank CkLiftGaugeBank();

// The stage-2 boss's figure bank 183: its model (item 0), motions 1 to 23 at their
// items, each at least as long as its attacks and sounds need, the pictures, and its
// enemy collision for kind 34 at CK_ST2BOSS_COLLISION: capsules on the lift parts 4
// and 7, the body 9 and the weak point 49. The boss keeps the places its phases put it
// in: its motions turn its boxes where they stand. The point marker follows node 50,
// which the box figure lays at the far end of the row above node 49: the weak point's
// capsule lies around node 50's box, in node 49's space (a node the motions leave
// unturned, so that the capsule stays on that box), wide enough for a shot a couple of
// pixels off the marker at the rides' distances.
constexpr int CK_ST2BOSS_MOTIONS = 23;
constexpr int CK_ST2BOSS_COLLISION = 26;
constexpr float CK_ST2BOSS_WEAK_RADIUS = 2.0f;
CkBank CkSt2BossFigureBank();

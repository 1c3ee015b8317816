// The stage-4 boss fight's stand-in content: the boss's figure bank (185: a box figure
// of 91 nodes, motions 2 to 23 played in place, each long enough for the frames its
// states and sound rows wait for) and the fight's rail cameras (items 2 to 7 of bank
// 154, past every frame the fight script waits for, in view of the boss wherever it
// winds up an attack the player can break).
#pragma once

#include <map>
#include <vector>

#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkLabel.h"

constexpr int CK_ST4BOSS_BANK = 185;
constexpr int CK_ST4BOSS_NODES = 91;
constexpr int CK_ST4BOSS_FIRST_MOTION = 2;
constexpr int CK_ST4BOSS_LAST_MOTION = 23;
// The boss's enemy collision (type 36) after the model's texture table.
constexpr int CK_ST4BOSS_COLLISION_ITEM = CK_ST4BOSS_LAST_MOTION + 3;
constexpr int CK_ST4_CAMERA_BANK = 154;
constexpr int CK_ST4_FIRST_CAMERA = 2;
constexpr int CK_ST4_LAST_CAMERA = 7;

// The boss's nodes lie within 9 units of its root, where its hit shapes and the fight's
// marker need them; its body node (90, which hits shake) carries a body of a size the
// fight's cameras show from 400 to 820 units away: 72 wide, 140 tall (from the root's
// level up) and 48 deep, a third of the 640 x 480 window's height and more up close, a
// fifth from the third area's camera, its label's glyphs over 10 pixels tall.
constexpr int CK_ST4BOSS_BODY_NODE = 90;
constexpr CkNodeBox CK_ST4BOSS_BODY = {CK_ST4BOSS_BODY_NODE, {36.0f, 70.0f, 24.0f}, {0.0f, 70.0f, 0.0f}};

// The frames of boss motion `motion` and of fight camera `camera`.
int CkSt4BossMotionFrames(int motion);
int CkSt4CameraFrames(int camera);

// The boss's hit shapes: a sphere on the weak point (node 53), capsules on the chest
// (51) and the body's root (3). The weak point's sphere takes in the point the player
// aims at beside the marker on its node (a few pixels down and right of it) as far out
// as the fight's cameras see the boss (about 5 units at 780 units), and so the whole
// box figure: a shot that strikes the boss strikes its weak point.
constexpr float CK_ST4BOSS_WEAK_RADIUS = 8.0f;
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

// ---- Bank 160 (stage04_zboss00) ----
// The fight's effect set at items 0 and 5 (17 labelled trunks, each ending), and its
// background models, 3D objects 0 to 6, which the fight's layouts place at the origin:
// the halls the fight's cameras look into, walls and floor in pieces each reading
// "160/o<object> arena <object> <hall> <piece>" on the object's own paper (CkSt4Arena).
// The door family's part models follow them as objects 7 to 14 (14 the stage part's
// broken model), all at the items the set, the part's mesh (16) and the door and lever
// motions (50 to 53) leave free; the clock's layout-row panels after them as objects
// 15 to 30 (items 56 to 71, game/stage/background/LateArenaRows.h), each reading
// "160/o<object>", "row <row>" and its mark's hour in three lines (CkLinesPicture).
constexpr int CK_ST4_SCENERY_BANK = 160;
constexpr int CK_ST4_SET_DATA = 0;
constexpr int CK_ST4_SET_RESOURCES = 5;
constexpr int CK_ST4_SET_TRUNKS = 17;
constexpr int CK_ST4_ARENA_MODELS = 7;
// The broken model of the stage part of kind 19 (game/stage/articles/doors/StageParts.cpp).
constexpr int CK_ST4_BROKEN_PART_OBJECT = 14;
// The arena's floor, a little below the boss's lowest stand (its third area's strikes
// sink its root 6 units).
constexpr float CK_ST4_ARENA_FLOOR_Y = -10.0f;
struct CkStagePiece;
// Background model `object`'s pieces, none for the door family's boxes.
std::vector<CkStagePiece> CkSt4ArenaPieces(int object);
CkRgba CkSt4ArenaColour(int object);
// Bank 160's objects: the arena's halls by their shape and picture, the door family's
// boxes (`nodes` nodes) labelled by object.
CkItem CkSt4SceneryModelItem(int object, int nodes);
CkPicture CkSt4SceneryPicture(int object);
// The effect set's two items by number.
std::map<int, CkItem> CkSt4SceneryItems();

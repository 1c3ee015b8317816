// The stage-3 fight's stand-in content: the tunnel pieces, projectiles, collision meshes
// and motions the fight script and the boss's projectiles read from bank 153 (which
// the props manifest writes, its fittings around them), the fight's common bank 142
// (the rail camera, the extinguisher's break, the article manager's tunnel set) and the
// fight's own effect set in bank 184, whose boss figure joins it around those items.
//
// Every tunnel piece and projectile is a labelled shape: each face reads
// "153/o<object> <role> <face>" on the object's own colour, so a frame tells which
// object of the bank is drawn.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkLabel.h"

// ---- Bank 153 (stage03_zboss00) ----
constexpr int CK_ST3_FIGHT_BANK = 153;
// The fight copies objects up to 72; the fittings read objects up to 65 and the train
// cars 56 and 59, so the bank holds 73 models.
constexpr int CK_ST3_FIGHT_MODELS = 73;
// Moving collision meshes: 2 for section 3, 3 for section 2, 5 for the others, 4 the
// platform that follows article 200.
constexpr int CK_ST3_FIRST_MESH = 2;
constexpr int CK_ST3_LAST_MESH = 5;
constexpr int CK_ST3_PLATFORM_MESH = 4;
constexpr int CK_ST3_DEBRIS_BREAK_MOTION = 83;
// The vehicle's loop: node 0 rises and settles over its frames.
constexpr int CK_ST3_VEHICLE_MOTION = 91;
constexpr float CK_ST3_VEHICLE_FRAMES = 120.0f;
constexpr float CK_ST3_VEHICLE_RISE = 1.5f;
// The objects the fight draws, by role.
constexpr int CK_ST3_DEBRIS_OBJECT = 1;
constexpr int CK_ST3_DEBRIS_BREAK_OBJECT = 2;
constexpr int CK_ST3_EXTINGUISHER_OBJECT = 3;
constexpr int CK_ST3_STRAIGHT_OBJECT = 69;
constexpr int CK_ST3_WIDE_STRAIGHT_OBJECT = 72;
constexpr int CK_ST3_BEND_OBJECTS[2] = {67, 68};
// The section pieces the plans draw: 39 the plain one, 35 and 36 pieces 3 and 4, 60
// the far one.
constexpr int CK_ST3_SECTION_OBJECTS[4] = {35, 36, 39, 60};
// The tunnel's sizes. The fight lays each section's piece at the section's place and
// the camera and the boss stay behind it (the rides up to 700 units, the boss's
// placements up to 600), so the pieces reach back from their origins: a straight is
// floor, walls and roof, 900 long from CK_ST3_STRAIGHT_BACK behind its origin (two of
// them, 900 apart and scrolled back by up to 900, always cover from there to 150 past
// the origin), wide enough for the boss's placements up to 26 units aside; a bend is a
// 30-degree arc about a centre CK_ST3_BEND_RADIUS to its side (left for 67, right for
// 68) back from its origin (the two, turned about that centre, always cover 15 degrees
// each way of the section's place), in CK_ST3_BEND_SEGMENTS labelled segments, and
// wider, as the camera's straight rail runs off its middle by up to 26 units. A
// section piece is a gate of walls and roof standing inside them.
constexpr float CK_ST3_STRAIGHT_HALF_WIDTH = 32.0f;
constexpr float CK_ST3_STRAIGHT_HEIGHT = 30.0f;
constexpr float CK_ST3_STRAIGHT_LENGTH = 900.0f;
constexpr float CK_ST3_STRAIGHT_BACK = 750.0f;
constexpr float CK_ST3_BEND_RADIUS = 1872.0f;
constexpr float CK_ST3_BEND_DEGREES = 30.0f;
constexpr int CK_ST3_BEND_SEGMENTS = 6;
constexpr float CK_ST3_BEND_HALF_WIDTH = 44.0f;
constexpr float CK_ST3_GATE_HALF_WIDTH = 14.0f;
constexpr float CK_ST3_GATE_HEIGHT = 24.0f;
constexpr float CK_ST3_GATE_LENGTH = 40.0f;

// The object's role ("straight", "extinguisher" ...), empty for a fitting.
std::string CkSt3FightModelName(int object);
// The object's model item: the fight's labelled shapes, a prop box of `nodes` nodes
// for the others.
CkItem CkSt3FightModelItem(int object, int nodes);
// True for the objects drawn as labelled shapes (their picture is CkSt3FightPicture).
bool CkSt3FightShaped(int object);
// The paper of the object's picture: the drawn pieces' and projectiles' each its own.
CkRgba CkSt3FightColour(int object);
CkPicture CkSt3FightPicture(int object);
// Bank 153's meshes and motions by item, which the props writer places before the
// models take the items left free.
std::map<int, CkItem> CkSt3FightItems();

// ---- Bank 142 (stage03_0common) ----
// Object 0 the bank's plain box, object 1 the extinguisher's break (items 0 and 1); the
// fight's rail camera 2, the boss's camera rides 3 to 10 (each long enough for the
// camera frames its cells wait for, CK_ST3_RIDE_FRAMES); the article
// manager's tunnel set at 11 and 12 (trunks 16 to 20 the tunnel's); the extinguisher's
// break motion 44.
constexpr int CK_ST3_COMMON_BANK = 142;
constexpr int CK_ST3_FIGHT_CAMERA = 2;
constexpr int CK_ST3_CAMERA_FRAMES = 3600;
constexpr int CK_ST3_FIRST_RIDE = 3;
constexpr int CK_ST3_LAST_RIDE = 10;
// Ride n's frames at [n - CK_ST3_FIRST_RIDE].
constexpr int CK_ST3_RIDE_FRAMES[8] = {600, 600, 900, 700, 800, 600, 400, 3600};
// Where along z ride n's eye stands, at [n - CK_ST3_FIRST_RIDE]: some 100 units short
// of the places the boss's cells under that ride put it (rows 3 to 16 of its placement
// table, 265 to 1124 along z), so that its figure and weak point show large enough to
// shoot; ride 3 stays at the start, where the first phase keeps the boss near.
constexpr float CK_ST3_RIDE_Z[8] = {0.0f, 180.0f, 380.0f, 560.0f, 450.0f, 615.0f, 860.0f, 950.0f};
constexpr float CK_ST3_CAMERA_HEIGHT = 12.0f;
constexpr int CK_ST3_EXTINGUISHER_BREAK_OBJECT = 1;
constexpr int CK_ST3_EXTINGUISHER_BREAK_MOTION = 44;
constexpr int CK_ST3_TUNNEL_SET_DATA = 11;
constexpr int CK_ST3_TUNNEL_SET_RESOURCES = 12;
constexpr int CK_ST3_TUNNEL_SET_TRUNKS = 21;
// Bank 142's items by number (models, camera, set, motion); the bank with the models'
// pictures after them.
std::map<int, CkItem> CkSt3CommonItems();
CkBank CkSt3CommonBank();

// ---- Bank 184 (zb03a) ----
// Items 0 and 1: the fight's effect set (17 labelled trunks; 11 the projectiles'
// break, 15 and 16 the tunnel's trunk 5). The boss's figure takes the items around
// them: its objects 0 and 1 (model A, the saw) at items 2 and 5, its material motions
// at 3 and 4 (each cycling its object's pictures, one a phase), kind 35's hit shapes at
// 6, its motions at 7 to 39 (24 the recoil blend), then the pictures and the two
// objects' tables. Every picture reads "184/o<object> <role> p<phase>" on a paper of
// its own (CkSt3BossPaper), so a frame tells the figure from the saw and the material
// frame's phase.
constexpr int CK_ST3BOSS_BANK = 184;
constexpr int CK_ST3BOSS_SET_DATA = 0;
constexpr int CK_ST3BOSS_SET_RESOURCES = 1;
constexpr int CK_ST3BOSS_SET_TRUNKS = 17;
constexpr int CK_ST3BOSS_FIGURE_ITEM = 2;
constexpr int CK_ST3BOSS_MATERIAL_ITEMS[2] = {3, 4};
constexpr int CK_ST3BOSS_SAW_ITEM = 5;
constexpr int CK_ST3BOSS_COLLISION = 6;
constexpr int CK_ST3BOSS_FIRST_MOTION = 7;
constexpr int CK_ST3BOSS_LAST_MOTION = 39;
// The recoil blend a weak-point hit plays in the saw cells: the weak point's node and
// node 20 flinch about their own places, so the figure stands where it was shot.
constexpr int CK_ST3BOSS_RECOIL_MOTION = 24;
constexpr int CK_ST3BOSS_RECOIL_NODES[2] = {35, 20};
constexpr int32_t CK_ST3BOSS_RECOIL_TURN = 2730; // 15 degrees
constexpr int CK_ST3BOSS_PHASES = 2;
constexpr int CK_ST3BOSS_PHASE_FRAMES = 30;
// The boxes: large enough to read in the tunnel.
constexpr float CK_ST3BOSS_SPACING = 3.0f;
constexpr float CK_ST3BOSS_BOX_HALF = 1.2f;
// Hit shapes on these parts (the saw's 28, 29, 43, 44, the weak point 35) and the body.
constexpr int CK_ST3BOSS_HIT_PARTS[6] = {1, 28, 29, 35, 43, 44};
// A motion's frames: each runs past the last frame its cells wait for.
int CkSt3BossMotionFrames(int motion);
CkRgba CkSt3BossPaper(int object, int phase);std::map<int, CkItem> CkSt3BossItems();
CkBank CkSt3BossBank();

// ---- Bank 79 (se_st3boss) ----
// Package 10: the boss's cues and the debris's break 11 (tools/contentkit/content/CkAudio.h).
constexpr int CK_ST3BOSS_SOUND_BANK = 79;

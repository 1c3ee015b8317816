// The stage-5 boss's stand-in figure bank (186): the body (97 nodes: the centre 22,
// the hands 50 and 96) and the cloak (38 nodes: five strands of six and their ends),
// each in a normal and a damaged look, and the body/cloak motion pairs 7 to 60.
// Items 0 and 1 are left for the fight's effect set.
#pragma once

#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkLabel.h"

constexpr int CK_ST5BOSS_BANK = 186;
constexpr int CK_ST5BOSS_BODY_NODES = 97;
constexpr int CK_ST5BOSS_CLOAK_NODES = 38;
constexpr int CK_ST5BOSS_FIRST_MODEL_ITEM = 2;
constexpr int CK_ST5BOSS_FIRST_MOTION = 7;
constexpr int CK_ST5BOSS_LAST_MOTION = 60;

// The body's nodes lie within 4 units of its root, where its hit shapes need them; its
// centre (22) carries a body 24 wide, 56 tall and 20 deep about the centre, the hands
// and the weak point, which the fight's camera shows from 200 to 270 units away: alone a
// quarter of the 640 x 480 window's height and more, its label's glyphs over 10 pixels
// tall, on its narrow side too (which the motions turn to the camera). The cloak's
// nodes hang in rows of eight, 5 units apart, from 5 to 25 units below its node 1 (which
// its motions leave unturned): the game spans its hit triangles over them, turned to
// the camera about a root 4.44 below the body's centre, so they lie below the body's
// hit shapes. Node 1 carries the cloak the game draws there, 40 wide, 24 tall and 26
// deep round the triangles: shots at it ring. The bits swing out 30 units and more to
// the sides, past both.
constexpr int CK_ST5BOSS_CENTRE_NODE = 22;
constexpr float CK_ST5BOSS_CLOAK_SPACING = -5.0f;
constexpr CkNodeBox CK_ST5BOSS_BODY = {CK_ST5BOSS_CENTRE_NODE, {12.0f, 28.0f, 10.0f}, {0.0f, 2.0f, 0.0f}};
constexpr CkNodeBox CK_ST5BOSS_CLOAK = {1, {20.0f, 12.0f, 13.0f}, {0.0f, -15.0f, 0.0f}};

// Whether motion `motion` of the bank poses the cloak (else the body).
bool CkSt5BossCloakMotion(int motion);
// The length of motion `motion` in frames, and whether it repeats (the whirl).
int CkSt5BossMotionFrames(int motion);
bool CkSt5BossMotionRepeats(int motion);
constexpr int CK_ST5BOSS_EFFECTS = 18;
// Bank 186 less the effect set: items 0 and 1 empty.
CkBank CkSt5BossBank();
// Bank 186 as the data tree has it: items 0 and 1 the fight's effect set of 18
// labelled trunks.
CkBank CkSt5BossContentBank();

// The boss's hit shapes (enemy type 37) in bank 168, after the elevator cars' models,
// archive and tables: capsules on the root (3) and the centre (22), spheres on the
// hands (50, 96) and on the weak point (56).
constexpr int CK_ST5BOSS_COLLISION_BANK = 168;
constexpr int CK_ST5BOSS_COLLISION_ITEM = 9;
constexpr int CK_ST5BOSS_PARTS[] = {3, 22, 50, 56, 96};
struct CkEncItem;
CkEncItem CkSt5BossCollision();
// Puts the collision into bank 168's empty place; any other bank is left alone. False
// when the place is taken.
bool CkSt5AddCollision(CkBank* bank);

// The camera the boss turns the fight's camera to as it appears: item 15 of bank 162
// (stage05_0common), 400 in front of the origin and 50 up, still, 120 frames.
constexpr int CK_ST5_CAMERA_BANK = 162;
constexpr int CK_ST5_CAMERA_ITEM = 15;
CkItem CkSt5CameraItem(int camera);
// Bank 162 with the camera at its number, empty places before it.
CkBank CkSt5CameraBank();

// The fight's hall, which the boss scene places: the boss circles the camera's spot
// (400 in front of the origin, 50 up) up to 240 away and leaps 600 above it, and the
// camera's enemy lock turns all the way round and up after it, so the hall closes round
// that spot on every side, floor and ceiling too: 3D objects 0 (floor), 1 to 4 (back,
// left, right and front walls) and 5 (ceiling) of bank 162 (CkClosedHallItems,
// CK_CLOSED_HALL_OBJECTS), each in labelled bands reading "162/o<object> stage 5 fight
// hall <piece>" on its own paper, after them the pictures' archive and a texture table
// a model. Object `object`'s paper:
CkRgba CkSt5HallColour(int object);
// Bank 162 as the data tree has it: the hall, and the camera at its number.
CkBank CkSt5CommonBank();

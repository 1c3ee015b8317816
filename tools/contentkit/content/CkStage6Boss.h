// The stage-6 boss's stand-in figure bank (187): fifteen 3D objects of which 8 and 11
// are the boss in phase A and phase B (122 nodes: the wings 83 to 121) and 4, 5, 6,
// 9, 10, 12, 13, 14 its attackers (dragon bodies, dragon heads with their head node 2,
// the axe and the lump with their node 1); the attackers' material motions at items 3
// and 6, their flights 22 to 28 and 31 to 57 and the axe's throw 68; the boss's colour
// tracks of phase A and B (material motions) at items 4 and 5, its motions 58 to 100
// and the breathing blend at item 102. Items 0 and 1 are left for the fight's effect
// set.
#pragma once

#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"
#include "tools/contentkit/writers/CkLabel.h"

constexpr int CK_ST6BOSS_BANK = 187;
constexpr int CK_ST6BOSS_NODES = 122;
constexpr int CK_ST6BOSS_OBJECTS = 15;
constexpr int CK_ST6BOSS_FIRST_OBJECT_ITEM = 7;
constexpr int CK_ST6BOSS_FIRST_MOTION = 58;
constexpr int CK_ST6BOSS_LAST_MOTION = 100;
constexpr int CK_ST6BOSS_BREATH_ITEM = 102;
// The turn motion `motion` turns node 1 by this much about y over its length (angle
// units): a quarter turn left (75, 98) or right (76, 99); 0 for the other motions.
int CkSt6BossTurn(int motion);
constexpr int CK_ST6BOSS_EFFECTS = 29;

// An item of bank 187 the attackers read: its tag and, for a motion, the frames it
// lasts at least and the nodes of the figure it poses (0 for a material motion).
struct CkSt6BossItem {
    int item;
    const char* tag;
    int frames;
    int nodes;
};
constexpr int CK_ST6BOSS_AXE_THROW = 68;
constexpr int CK_ST6BOSS_AXE_THROW_FRAMES = 420;
// The axe's throw (motion 68), node 1's path relative to the boss: held at the hand
// through the wind-up, then along the boss's +z toward the still views, to stop short
// of the nearest one with the axe's aim point at the cameras' eye height.
std::vector<CkPathKey> CkSt6AxeThrowPath();
std::vector<CkSt6BossItem> CkSt6BossItems();
// The nodes of 3D object `object` of bank 187.
int CkSt6BossObjectNodes(int object);
// The hall's floor, below the boss's root (which stands at the origin).
constexpr float CK_ST6_HALL_FLOOR = -50.0f;
// The boss's nodes lie within 4 units of its root, where its wings' and body's capsules
// need them, but its weak point (CK_ST6BOSS_WEAK_RADIUS round node 6) is as wide as the
// fight's cameras see a window from 360 units. So node 1 (which the boss's posing keeps
// upright: its turns go to the boss's yaw) carries a body of about that sphere's width
// on the hall's floor: as wide as the sphere (300), 180 tall (up to 130, where the
// first camera's window ends) and 60 deep (the dragons come out 50 units and more
// before and behind it); from the first camera it shows as wide as the sphere and 310
// of the 640 x 480 window's rows, its label's glyphs 40 pixels tall.
constexpr CkNodeBox CK_ST6BOSS_BODY = {1, {150.0f, 90.0f, 30.0f}, {0.0f, CK_ST6_HALL_FLOOR + 90.0f, 0.0f}};
// Object `object`'s figure: the boss's carries its body; each attacker's carries a body
// round the hit shapes its class places on its nodes.
CkFigureDesc CkSt6BossFigure(int object);
// A material motion over frames 0..frames fading material 0's diffuse green and blue
// from 1 to 0.2: white ice turning red as it cracks.
std::string CkCrackMotionImage(int frames);

// Bank 187 less the effect set: items 0 and 1 empty. Without `breath` the bank ends
// before item 102.
CkBank CkSt6BossBank(bool breath = true);
// The boss's hit shapes (enemy collision of kind 38): a sphere on node 6, its weak
// point; capsules on the first bone of each of the eight wing chains; a body capsule on
// node 43. The figure's nodes lie within a few units, but the fight's world is the
// attackers' (an axe 130 units long, lumps 270 units up) and its cameras stand 320 to
// 520 units away: the weak point is sized to that world, about the window's height
// across from the still views, so that shots at the middle of the view strike it, and
// the figure's body (CK_ST6BOSS_BODY) shows it.
constexpr float CK_ST6BOSS_WEAK_RADIUS = 150.0f;
constexpr int CK_ST6BOSS_COLLISION_BANK = 176;
constexpr int CK_ST6BOSS_COLLISION_ITEM = 0;
CkEncItem CkSt6BossCollision();
// Bank 176: item 0 the boss's collision.
CkBank CkSt6BossCollisionBank();
// Bank 187 as the data tree has it: items 0 and 1 the fight's effect set of 29
// labelled trunks.
CkBank CkSt6BossContentBank();

// The fight's hall, which the boss scene places: the boss stands at the origin, the
// fight's cameras (bank 169) 320 to 520 units before it at each of its four facings
// and 40 up, sweeping 200 units to a side or going a quarter round it, its attackers
// up to 270 units high; so the hall closes round the boss and every camera's spot at
// every position, each face within the cameras' far plane (CK_ST6_CAMERA_FAR): 3D
// objects 0 (floor), 1 to 4 (back, left, right and front walls) and 5 (ceiling) of
// bank 176 (CkClosedHallItems, CK_CLOSED_HALL_OBJECTS), each in labelled bands reading
// "176/o<object> stage 6 fight hall <piece>" on its own paper, after the boss's
// collision the models, the pictures' archive and a texture table a model.
CkClosedHall CkSt6Hall();
// Object `object`'s paper.
CkRgba CkSt6HallColour(int object);
// Bank 176 as the data tree has it: the boss's collision, then the hall.
CkBank CkSt6FightZoneBank();

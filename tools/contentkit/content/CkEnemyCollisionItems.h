// The stand-in content's enemy collision items: enemy type 0's on the 52-node zako
// figure and the grenade's.
#pragma once

#include "tools/contentkit/writers/CkEnemyCollision.h"

// Enemy type 0 on the zako figure: capsules on the body, waist and limbs, a sphere on
// the head, one triangle and one rectangle, hit sound kinds 1 to 6 across the nodes.
// The head, body, waist, arms and legs ride bones the zako name parts their damage
// tables rate (the stand-in figures' bone lists put bone b on node b): the head's bone
// 31, torso bones for the body and the waist, the arms' bones 24 and 35, the legs' 6
// and 13. The waist's node is within the small animals' four-node figures.
constexpr int CK_ZAKO_HEAD_NODE = 31;
constexpr int CK_ZAKO_BODY_NODE = 20;
constexpr int CK_ZAKO_WAIST_NODE = 3;
constexpr int CK_ZAKO_ARM_NODES[2] = {24, 35};
constexpr int CK_ZAKO_LEG_NODES[2] = {6, 13};
CkEncItem CkZakoCollision();
// The grenade's collision data (number 256), placed at the grenade's matrix without a
// model: one sphere on node 0 of a one-node item (bank 110's ST1SCENERY_GRENADE_COLLISION).
constexpr float CK_GRENADE_HIT_RADIUS = 1.0f;
CkEncItem CkGrenadeCollision();

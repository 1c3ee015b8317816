// Enemy collision items ("HCCL"): the writer of the item's bytes from a plain
// description (shapes of the four kinds on model nodes, the nodes' hit sound kinds),
// with the bounding spheres the game expects precomputed, and the stand-in data of
// enemy type 0 on the 52-node zako figure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/formats/CkManifest.h"

struct CkEncShape {
    int32_t kind = 1; // 1 capsule, 2 sphere, 3 triangle, 4 rectangle; others are bare records
    int32_t node = 0;
    float offset[3] = {0, 0, 0}; // the shape's centre in the node's space
    // Relative to the centre: capsule ends p[0], p[1]; triangle corners p[0..2];
    // rectangle half-diagonals A = p[0], B = p[1].
    float p[3][3] = {};
    float radius = 0; // capsule and sphere
};

struct CkEncItem {
    int32_t nodes = 0;
    std::vector<CkEncShape> shapes;
    // Hit sound kind by node (missing entries 0).
    std::vector<int32_t> hitSe;
};

// The item's payload: header, shape records, node table right after them.
std::string CkEnemyCollisionBytes(const CkEncItem& item);

// Circumscribed sphere of a triangle (centre and radius), in double precision.
void CkEncCircumsphere(const float a[3], const float b[3], const float c[3], float centre[3], float* radius);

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

// Enemy collision items ("HCCL"): the writer of the item's bytes from a plain
// description (shapes of the four kinds on model nodes, the nodes' hit sound kinds),
// with the bounding spheres the game expects precomputed. The stand-in content's
// items: tools/contentkit/content/CkEnemyCollisionItems.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

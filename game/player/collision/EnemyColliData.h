// The enemy collision item as bytes, and the check that both the loader and the content
// checker take, so that what the checker passes is exactly what the game loads.
// Little-endian, floats IEEE single, vectors four floats of which x, y, z are used:
//   0  word      not read
//   4  int32     node table offset, counted from byte 16
//   8  int32     node count
//   12 u16       not read
//   14 u16       shape count
//   16 records   shape records: a 24-byte common part (kind, node, offset vector),
//                then a tail of the kind's size (capsule 56, sphere 4, triangle 68,
//                rectangle 72, any other kind none)
//   16 + offset  node table: node count 16-byte records, then 12-byte, then 12-byte;
//                the first word of a record of the third array is the node's hit sound kind
// Header only: the content tools include it without linking the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

enum {
    ENCOLLI_CAPSULE = 1,
    ENCOLLI_SPHERE = 2,
    ENCOLLI_TRI = 3,
    ENCOLLI_RECT = 4,
};

struct EnColliVec {
    float x, y, z, w;
};

struct EnColliHeader {
    uint32_t m_Word0;
    int32_t m_NodeOffset;
    int32_t m_NodeCount;
    uint16_t m_Word12;
    uint16_t m_ShapeCount;
};
static_assert(sizeof(EnColliHeader) == 16);

struct EnColliCommon {
    int32_t m_Kind;
    int32_t m_Node;
    EnColliVec m_Offset;
};
static_assert(sizeof(EnColliCommon) == 24);

struct EnColliCapsuleRec {
    EnColliCommon c;
    EnColliVec m_End1, m_End2;
    float m_Radius;
    float m_BoundRadius;
    EnColliVec m_BoundCentre;
};
static_assert(sizeof(EnColliCapsuleRec) == 80);
static_assert(offsetof(EnColliCapsuleRec, m_Radius) == 56);
static_assert(offsetof(EnColliCapsuleRec, m_BoundCentre) == 64);

struct EnColliSphereRec {
    EnColliCommon c;
    float m_Radius;
};
static_assert(sizeof(EnColliSphereRec) == 28);

struct EnColliTriRec {
    EnColliCommon c;
    EnColliVec m_Pos[3];
    float m_BoundRadius;
    EnColliVec m_BoundCentre;
};
static_assert(sizeof(EnColliTriRec) == 92);
static_assert(offsetof(EnColliTriRec, m_BoundRadius) == 72);

struct EnColliRectRec {
    EnColliCommon c;
    EnColliVec m_A, m_B;
    float m_Radius1;
    EnColliVec m_Centre1;
    float m_Radius2;
    EnColliVec m_Centre2;
};
static_assert(sizeof(EnColliRectRec) == 96);
static_assert(offsetof(EnColliRectRec, m_Centre1) == 60);
static_assert(offsetof(EnColliRectRec, m_Radius2) == 76);

constexpr uint32_t ENCOLLI_HEADER_BYTES = 16;
constexpr uint32_t ENCOLLI_NODE_RECORD_BYTES = 16 + 12 + 12;

// Bytes of a record of this kind.
inline uint32_t EnColliRecordSize(int32_t kind)
{
    switch (kind) {
    case ENCOLLI_CAPSULE:
        return sizeof(EnColliCapsuleRec);
    case ENCOLLI_SPHERE:
        return sizeof(EnColliSphereRec);
    case ENCOLLI_TRI:
        return sizeof(EnColliTriRec);
    case ENCOLLI_RECT:
        return sizeof(EnColliRectRec);
    default:
        return sizeof(EnColliCommon);
    }
}

struct EnColliItemInfo {
    int32_t nodeCount = 0;
    uint32_t shapeCount = 0;
    uint32_t shapeEnd = 0;   // byte after the last shape record
    uint32_t nodeTable = 0;  // byte where the node table starts
    uint32_t bytes = 0;      // byte after everything the item is read for
};

// 1 and the item's layout when the header, every shape record and the node table lie
// inside the `size` bytes and the node table does not overlap the shape records; else 0
// and why.
inline int EnColliCheckItem(const void* data, uint32_t size, EnColliItemInfo* info, const char** why)
{
    const char* ignored = nullptr;
    if (!why)
        why = &ignored;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!p || size < ENCOLLI_HEADER_BYTES) {
        *why = "shorter than its header";
        return 0;
    }
    EnColliHeader h;
    memcpy(&h, p, sizeof h);
    EnColliItemInfo r;
    r.shapeCount = h.m_ShapeCount;
    r.nodeCount = h.m_NodeCount;
    uint32_t at = ENCOLLI_HEADER_BYTES;
    for (uint32_t s = 0; s < r.shapeCount; ++s) {
        int32_t kind;
        if (size - at < sizeof(EnColliCommon)) {
            *why = "shape records run past the item";
            return 0;
        }
        memcpy(&kind, p + at, 4);
        const uint32_t bytes = EnColliRecordSize(kind);
        if (size - at < bytes) {
            *why = "shape records run past the item";
            return 0;
        }
        at += bytes;
    }
    r.shapeEnd = at;
    r.bytes = at;
    if (r.nodeCount < 0) {
        *why = "negative node count";
        return 0;
    }
    if (r.nodeCount > 0) {
        if (h.m_NodeOffset < 0 || uint64_t(ENCOLLI_HEADER_BYTES) + uint32_t(h.m_NodeOffset) > size) {
            *why = "node table outside the item";
            return 0;
        }
        r.nodeTable = ENCOLLI_HEADER_BYTES + uint32_t(h.m_NodeOffset);
        if (r.nodeTable < r.shapeEnd) {
            *why = "node table overlaps the shape records";
            return 0;
        }
        if (uint64_t(r.nodeCount) * ENCOLLI_NODE_RECORD_BYTES > size - r.nodeTable) {
            *why = "node table runs past the item";
            return 0;
        }
        r.bytes = r.nodeTable + uint32_t(r.nodeCount) * ENCOLLI_NODE_RECORD_BYTES;
    }
    if (info)
        *info = r;
    return 1;
}

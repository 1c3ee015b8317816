// The polygon place emitter: the leaves of a batch spread along a polygon or
// polyline, evenly by path length or by per-edge counts, each facing along its edge
// or across it, with the frame's up axis taken from the block.
#pragma once

#include <cstdint>

#include "utility/mistrel/momentum/acm_place.h"

struct _acmPlaceVertex {
    float position[3];
    int32_t count; // leaves on the edge that starts here (counted spacing)
    int32_t turn;  // _ACM_PLACE_TURN
};
static_assert(sizeof(_acmPlaceVertex) == 20);

enum _ACM_PLACE_TURN : int32_t {
    ACM_PLACE_TURN_ALONG = 1,  // face along the edge
    ACM_PLACE_TURN_RIGHT = 2,  // face across it: F x N
    ACM_PLACE_TURN_LEFT = 3,   // face across it: N x F
};

struct _acmPlacePolygonShapedParam {
    uint32_t closed;            // non-zero: the last vertex connects back to the first
    uint32_t spacing;           // 0 evenly by path length, else by the vertices' counts
    uint32_t up;                // 0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z
    const _acmGoalList* list;   // of _acmPlaceVertex
};
static_assert(sizeof(_acmPlacePolygonShapedParam) == 16);

// A working vertex: where it is, and the edge that starts at it.
struct _acmPlaceWorkVertex {
    SpVector position;
    int32_t count;
    int32_t turn;
};

// Set at program start.
extern SpVector VectorOrigin; // (0, 0, 0, 1)
extern SpVector VectorAxisX;  // (1, 0, 0, 1)
extern SpVector VectorAxisY;  // (0, 1, 0, 1)
extern SpVector VectorAxisZ;  // (0, 0, 1, 1)

class _acmPlacePolygonShaped : public _acmPlaceBase {
public:
    _acmPlacePolygonShaped(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_acmPlacePolygonShaped() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 63; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;

    // v turned by `angle` about `axis` (not normalised), as the class's turn kinds do.
    static void _ArbitraryRotation(SpVector* v, const SpVector* axis, int angle);
    // The rotation taking `from` onto `to`; a half turn about unit(axis) (or, without
    // one, about Y or unit(from x X)) when they point nearly opposite ways.
    static void _TwoVectors_to_Quaternion(SpQuaternion* q, const SpVector* from, const SpVector* to,
                                          const SpVector* axis);
    // The rotation angles of the frame whose Y follows n, X n x f and Z f.
    void _Establishment(const SpVector* n, const SpVector* f);

    SpVector m_position{};
    SpRotation m_rotation{};
    SpVector m_side{};
    SpVector m_normal{};
    int32_t m_vertexCount = 0;
    const _acmPlaceVertex* m_lastRead = nullptr;
    _acmPlaceWorkVertex* m_vertices = nullptr;

private:
    const _acmPlacePolygonShapedParam* m_block;
};

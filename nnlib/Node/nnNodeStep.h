// Pieces shared by the posing walks of the matrix, palette, TRS and clip
// modules: rotation by a node's order bits and the scan of a node motion's
// sub-motions for one node.
#pragma once

#include <cstdint>

#include "nnlib/Math/nnMotion.h"
#include "nnlib/nnTypes.h"

constexpr uint32_t NND_NODE_IK_ANY = NND_NODE_IK_ROOT1 | NND_NODE_IK_ROOT2 | NND_NODE_IK_JOINT2;
constexpr uint32_t NND_NODE_IK_CHAIN = NND_NODE_IK_ANY | NND_NODE_IK_EFFECTOR;

inline void nnRotateNodeOrderMatrixFast(NNS_MATRIX* m, uint32_t flags, const int32_t* a) {
    switch (flags & NND_NODE_ROTATE_ORDER) {
    case NND_NODE_ROTATE_XZY: nnRotateXZYMatrixFast(m, a[0], a[1], a[2]); break;
    case NND_NODE_ROTATE_ZXY: nnRotateZXYMatrixFast(m, a[0], a[1], a[2]); break;
    default: nnRotateXYZMatrixFast(m, a[0], a[1], a[2]); break;
    }
}

// After a node's translation step: flag 0x1000 takes the base's 3 x 3 part
// (scale and turn not inherited); the column flags drop the parent's scale along
// one axis. The motion step normalises the columns after taking the base's part
// as well (both); the other steps do one or the other.
inline void nnInheritNodeMatrix(NNS_MATRIX* m, const NNS_MATRIX* base, uint32_t flags, bool both) {
    if (flags & NND_NODE_NO_INHERIT_ROTSCALE) {
        nnCopyMatrix33(m, base);
        if (!both) return;
    }
    if (flags & NND_NODE_NO_INHERIT_SCALE_X) nnNormalizeColumn(m, 0);
    if (flags & NND_NODE_NO_INHERIT_SCALE_Y) nnNormalizeColumn(m, 1);
    if (flags & NND_NODE_NO_INHERIT_SCALE_Z) nnNormalizeColumn(m, 2);
}

// What the sub-motions of one node give; the caller seeds the values and flags.
struct NnNodeScan {
    float t[3];
    int32_t angles[3];
    NNS_QUATERNION q;
    float s[3];
    int translate, rotate, scale;
    int hide;
};

// Scans from `first` for the sub-motions of node `index` at the mapped frame and
// ORs what they give into out. clampAtEnd: a clamp motion evaluates a sub-motion
// at its window's end clamped. Returns the index of the first sub-motion of a
// later node, or `first` when the list ends before one.
int nnScanNodeMotion(NnNodeScan* out, const NNS_OBJECT_NODE* node, int32_t index,
                     const NNS_MOTION* motion, int32_t first, float frame, bool clampAtEnd,
                     const NNS_OBJECT* object);

// Maps the motion frame into a sub-motion that applies to it: 0 when the
// sub-motion is empty, the frame lies outside its window or its mapping gives
// no frame. flags: the word the mapping used.
int nnMapSubMotionFrame(float* out, const NNS_MOTION* motion, const NNS_SUBMOTION* sub,
                        float frame, bool clampAtEnd, uint32_t* flags);

// An IK chain: the joint (two bones only) and the effector below its root, -1
// where the links are missing.
struct NnIKChain {
    int32_t joint = -1, effector = -1;
};

inline NnIKChain nnGetIKChain(const NNS_OBJECT_NODE* nodes, int32_t root) {
    NnIKChain c;
    if (nodes[root].flags & NND_NODE_IK_ROOT2) {
        c.joint = nodes[root].child;
        if (c.joint < 0) return c;
    }
    c.effector = nodes[c.joint >= 0 ? c.joint : root].child;
    return c;
}

// The root of the chain a node belongs to, or -1.
inline int32_t nnGetIKChainRoot(const NNS_OBJECT_NODE* nodes, int32_t i) {
    const uint32_t f = nodes[i].flags;
    if (f & (NND_NODE_IK_ROOT1 | NND_NODE_IK_ROOT2)) return i;
    const int32_t p = nodes[i].parent;
    if (p < 0) return -1;
    if (f & NND_NODE_IK_JOINT2) return (nodes[p].flags & NND_NODE_IK_ROOT2) ? p : -1;
    if (f & NND_NODE_IK_EFFECTOR) {
        if (nodes[p].flags & NND_NODE_IK_ROOT1) return p;
        const int32_t pp = nodes[p].parent;
        if ((nodes[p].flags & NND_NODE_IK_JOINT2) && pp >= 0 && (nodes[pp].flags & NND_NODE_IK_ROOT2))
            return pp;
    }
    return -1;
}

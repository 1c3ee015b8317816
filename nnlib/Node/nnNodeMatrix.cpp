// World matrices of a node tree: matrix lists, one node, palettes on a matrix
// stack, IK chains solved inside each walk, node status lists and name lookups.
#include "nnlib/Node/nnNode.h"

#include <cstring>

#include "nnlib/Node/nnPoseWalk.h"
#include "nnlib/System/nnSystem.h"

// Builds a node's world matrix in place from its parent's: translate, apply the inherit flags,
// rotate, scale, with values from the initial pose or from a motion's sub-motions. The motion
// walks check the motion kind, map the frame, fall back to the initial pose if that fails, and
// only then open a walk and store the motion, frame and sub-motion index that the recursive steps
// read. Under a motion, an IK chain is solved as a unit at its root. Status lists recover world
// matrices from matrix lists, palettes or inverse binds and pass them to the clip test.
int32_t nngSubMotIdx = 0;

namespace {

// The walk in progress: the shared part, and the motion with its mapped frame
// and the sub-motion index carried from node to node.
NnPoseWalk _nnnode;
const NNS_MOTION* _nnnode_motion = nullptr;
// Already mapped by nnCalcMotionFrame; the steps must not map it again.
float _nnnode_frame = 0.0f;
// With sub-motion targets 0, 0, 2, 5, node 0 scans from 0 and returns 2, node 1 returns 2 again,
// and node 2 returns 3. Node 5 then reaches the end of the list and returns its own start, 3.
// Entries before the index are not looked at again, so nodes sharing it must be visited in
// ascending order.
int32_t _nnnode_sub = 0;

// An effector's translation is a target in base space, so it is transformed by base and replaces
// m's translation outright. Other nodes' offsets are relative to the parent matrix already in m.
void Translate(NNS_MATRIX* m, const NNS_MATRIX* base, uint32_t flags, const float* t) {
    if (flags & NND_NODE_IK_EFFECTOR) {
        const NNS_VECTOR v = {t[0], t[1], t[2]};
        NNS_VECTOR w;
        nnTransformVector(&w, base, &v);
        nnCopyVectorMatrixTranslation(m, &w);
    } else {
        nnTranslateMatrixFast(m, t[0], t[1], t[2]);
    }
}

// On entry m must hold the parent's world matrix. The translation comes before nnInheritNodeMatrix
// so that the offset is still measured in the parent's full matrix; rotation and scale then apply
// to what is inherited. Chains are not solved here: of the IK flags, this function itself heeds
// only the effector's, through Translate.
void InitialStep(NNS_MATRIX* m, const NNS_MATRIX* base, const NNS_OBJECT_NODE& n) {
    const uint32_t f = n.flags;
    if (!(f & NND_NODE_NO_TRANSLATE)) Translate(m, base, f, &n.translation.x);
    nnInheritNodeMatrix(m, base, f, false);
    if (!(f & NND_NODE_NO_ROTATE)) nnRotateNodeOrderMatrixFast(m, f, n.rotation);
    if (!(f & NND_NODE_NO_SCALE)) nnScaleMatrixFast(m, n.scale.x, n.scale.y, n.scale.z);
}

// Solves the chain rooted at r under the motion. p: the root's parent's world
// matrix in, the root's out; j, e: the joint's and the effector's. *sub: where
// the chain's scans start; with carry it moves on through the chain's nodes.
NnIKChain SolveChain(NNS_MATRIX* p, NNS_MATRIX* j, NNS_MATRIX* e, const NNS_OBJECT_NODE* nodes,
                 const NNS_MATRIX* base, int32_t r, const NNS_MOTION* motion, float frame,
                 int32_t* sub, bool carry) {
    const NnIKChain c = nnGetIKChain(nodes, r);
    // Without an effector there is no target to aim at: p keeps the parent's matrix, and the joint
    // and effector outputs get copies of it, so callers can store them without reading
    // uninitialised matrices.
    if (c.effector < 0) {
        *j = *e = *p;
        return c;
    }
    // Without carry, the root, joint and effector scans all start at this same index, and *sub
    // ends as it began.
    int32_t idx = *sub;
    auto local = [&](NNS_MATRIX* m, int32_t node) {
        *m = nngUnitMatrix;
        // The unit matrix serves as both parent and base, so the result is a local matrix, and an
        // effector's target stays in base coordinates until the solver gets the real base.
        const int32_t next = nnCalcNodeMotionCore(m, nullptr, m, &nodes[node], node, motion, idx, frame);
        if (carry) idx = next;
    };
    NNS_MATRIX l0, l1;
    local(&l0, r);
    // A one-bone chain has no joint; l1 then stays unset, and the negative c.joint tells the
    // solver so.
    if (c.joint >= 0) local(&l1, c.joint);
    local(e, c.effector);
    nnSolveIKChain(p, j, e, &l0, &l1, nodes, r, c, base);
    *sub = idx;
    return c;
}

// Works directly on the top of the stack: it must hold the root's parent's world matrix, which
// SolveChain overwrites with the root's. The joint and effector matrices live in locals until
// nnPoseWalkChain takes them, along with the step for walking on below the chain.
void PaletteMotionChain(int32_t r) {
    NNS_MATRIX* p = nnGetCurrentMatrix(_nnnode.stack);
    NNS_MATRIX j, e;
    const NnIKChain c = SolveChain(p, &j, &e, _nnnode.nodes, _nnnode.base, r, _nnnode_motion,
                                   _nnnode_frame, &_nnnode_sub, true);
    nnPoseWalkChain(_nnnode, r, c, p, &j, &e, nnCalcMatrixPaletteMotionNode);
}

// The 0 means not hidden, as the initial pose has no hide channel.
int InitialPaletteStep(int32_t i, NNS_MATRIX* m) {
    InitialStep(m, _nnnode.base, _nnnode.nodes[i]);
    return 0;
}

// Besides posing the node, this moves the shared sub-motion index on and returns the hide value
// found by the scan.
int MotionPaletteStep(int32_t i, NNS_MATRIX* m) {
    int hide = 0;
    _nnnode_sub = nnCalcNodeMotionCore(m, &hide, _nnnode.base, &_nnnode.nodes[i], i, _nnnode_motion,
                                       _nnnode_sub, _nnnode_frame);
    return hide;
}

// A palette matrix is world times inverse bind, so multiplying by the inverse of the inverse bind
// on the right gives the world matrix back. Nodes flagged as having no inverse bind already store
// their world matrix. Called with the unit matrix, it gives the node's bind-pose matrix.
void StatusWorld(NNS_MATRIX* w, const NNS_OBJECT_NODE& n, const NNS_MATRIX* m) {
    if (n.flags & NND_NODE_NO_INVBIND) {
        *w = *m;
        return;
    }
    NNS_MATRIX inv;
    if (n.flags & NND_NODE_INVBIND_RIGID) {
        nnInvertOrthoMatrix(&inv, &n.invBind);
    } else {
        nnInvertMatrix(&inv, &n.invBind);
    }
    nnMultiplyMatrix(w, m, &inv);
}

} // namespace

// ---- motion step --------------------------------------------------------

int nnCalcNodeMotionCore(NNS_MATRIX* m, int* hide, const NNS_MATRIX* base,
                         const NNS_OBJECT_NODE* node, int32_t index, const NNS_MOTION* motion,
                         int32_t first, float frame) {
    base = nnPoseBase(base);
    const uint32_t f = node->flags;
    // The scan starts from the node's initial values and overwrites those the motion drives, so a
    // node with only a rotation channel keeps its initial translation and scale.
    NnNodeScan s;
    std::memcpy(s.t, &node->translation, sizeof s.t);
    std::memcpy(s.s, &node->scale, sizeof s.s);
    // Chain nodes are aimed by the solver; only motion angles turn them.
    for (int k = 0; k < 3; ++k) s.angles[k] = (f & NND_NODE_IK_ANY) ? 0 : node->rotation[k];
    // Starts as the identity, so the quaternion is defined before a rotation channel writes it.
    nnMakeUnitQuaternion(&s.q);
    // These three start at 0 for a part the node flags switch off, but the scan ORs its results
    // in. A motion channel can therefore bring back a translation, rotation or scale that the
    // initial pose leaves out.
    s.translate = (f & NND_NODE_NO_TRANSLATE) ? 0 : 1;
    s.rotate = (f & NND_NODE_NO_ROTATE) ? 0 : 1;
    s.scale = (f & NND_NODE_NO_SCALE) ? 0 : 1;
    s.hide = 0;
    // User-motion callbacks get the object of the walk in progress, so a walk on the right object
    // must be open before this function is called.
    const int next = nnScanNodeMotion(&s, node, index, motion, first, frame, true, _nnnode.object);
    if (hide != nullptr) *hide = s.hide;
    if (s.translate) Translate(m, base, f, s.t);
    nnInheritNodeMatrix(m, base, f, true);
    // Exactly 1 means angles alone; bit 2 means a quaternion was evaluated, and it wins. A node
    // that starts at 1 and gets a quaternion ends at 1 | 2 = 3 and ignores its angles.
    if (s.rotate == 1) {
        nnRotateNodeOrderMatrixFast(m, f, s.angles);
    } else if (s.rotate & 2) {
        nnQuaternionMatrix(m, m, &s.q);
    }
    if (s.scale) nnScaleMatrixFast(m, s.s[0], s.s[1], s.s[2]);
    return next;
}

// ---- matrix lists -------------------------------------------------------

void nnCalcMatrixList(NNS_MATRIX* list, const NNS_OBJECT* object, const NNS_MATRIX* base) {
    base = nnPoseBase(base);
    const NNS_OBJECT_NODE* nodes = object->nodes;
    for (int32_t i = 0; i < object->nodeCount; ++i) {
        list[i] = nodes[i].parent >= 0 ? list[nodes[i].parent] : *base;
        InitialStep(&list[i], base, nodes[i]);
    }
}

void nnCalcMatrixListMotion(NNS_MATRIX* list, const NNS_OBJECT* object, const NNS_MOTION* motion,
                            float frame, const NNS_MATRIX* base) {
    // A motion of another kind leaves the list untouched, so the caller keeps whatever it held
    // before.
    if (!(motion->type & NN_MOTION_KIND_NODE)) return;
    float f;
    if (!nnCalcMotionFrame(&f, motion->type, motion->start, motion->end, frame)) {
        nnCalcMatrixList(list, object, base);
        return;
    }
    NnPoseWalkScope walk(_nnnode, object, base);
    _nnnode_sub = 0;
    _nnnode_motion = motion;
    _nnnode_frame = f;
    nnCalcMatrixListMotionNode(list, object, _nnnode.base, motion, f);
}

void nnCalcMatrixListMotionNode(NNS_MATRIX* list, const NNS_OBJECT* object, const NNS_MATRIX* base,
                                const NNS_MOTION* motion, float frame) {
    const NNS_OBJECT_NODE* nodes = object->nodes;
    if (object->nodeCount <= 0) return;
    base = nnPoseBase(base);
    list[0] = *base;
    // Node 0 starts from base and from sub-motion 0; the loop below carries the returned index on.
    _nnnode_sub = nnCalcNodeMotionCore(&list[0], nullptr, base, &nodes[0], 0, motion, 0, frame);
    for (int32_t i = 1; i < object->nodeCount; ++i) {
        const uint32_t f = nodes[i].flags;
        if (f & NND_NODE_IK_ROOT2) {
            // The shared index is passed by value and not moved by the chain, so nodes numbered
            // between the root and its effector still find their sub-motions afterwards.
            nnCalcMatrixListMotionNode2BoneSIIK(list, object, base, i, _nnnode_sub, motion, frame);
        } else if (f & NND_NODE_IK_ROOT1) {
            nnCalcMatrixListMotionNode1BoneSIIK(list, object, base, i, _nnnode_sub, motion, frame);
        } else if (!(f & (NND_NODE_IK_EFFECTOR | NND_NODE_IK_JOINT2)) || nnGetIKChainRoot(nodes, i) < 0) {
            // Joints and effectors get here only when no chain root owns them. The others are
            // skipped, since ListChain writes their entries when it handles the root, and an
            // ordinary step would overwrite the solved pose.
            list[i] = nodes[i].parent >= 0 ? list[nodes[i].parent] : *base;
            _nnnode_sub = nnCalcNodeMotionCore(&list[i], nullptr, base, &nodes[i], i, motion,
                                               _nnnode_sub, frame);
        }
    }
}

namespace {

// The root's parent entry must be finished before this runs. list[root] goes in as the parent's
// matrix and is solved in place.
void ListChain(NNS_MATRIX* list, const NNS_OBJECT* object, const NNS_MATRIX* base, int32_t root,
               int32_t sub, const NNS_MOTION* motion, float frame) {
    const NNS_OBJECT_NODE* nodes = object->nodes;
    base = nnPoseBase(base);
    list[root] = nodes[root].parent >= 0 ? list[nodes[root].parent] : *base;
    NNS_MATRIX j, e;
    // The list walk evaluates the chain from its own index and goes on from there.
    const NnIKChain c = SolveChain(&list[root], &j, &e, nodes, base, root, motion, frame, &sub, false);
    if (c.joint >= 0) list[c.joint] = j;
    if (c.effector >= 0) list[c.effector] = e;
}

} // namespace

// Shares its body with the two-bone version: nnGetIKChain finds the chain's nodes, and its joint
// index tells the two kinds apart.
void nnCalcMatrixListMotionNode1BoneSIIK(NNS_MATRIX* list, const NNS_OBJECT* object,
                                         const NNS_MATRIX* base, int32_t root, int32_t sub,
                                         const NNS_MOTION* motion, float frame) {
    ListChain(list, object, base, root, sub, motion, frame);
}

void nnCalcMatrixListMotionNode2BoneSIIK(NNS_MATRIX* list, const NNS_OBJECT* object,
                                         const NNS_MATRIX* base, int32_t root, int32_t sub,
                                         const NNS_MOTION* motion, float frame) {
    ListChain(list, object, base, root, sub, motion, frame);
}

// ---- one node -----------------------------------------------------------

void nnCalcNodeMatrix(NNS_MATRIX* m, const NNS_OBJECT* object, int32_t index, const NNS_MATRIX* base) {
    NnPoseWalkScope walk(_nnnode, object, base);
    _nnnode_sub = 0;
    nnCalcNodeMatrixNode(m, object, index);
}

// Recurses up to the top node, then applies the steps on the way back down, so just the node and
// its ancestors are evaluated. It reads base from the walk, which must be open.
void nnCalcNodeMatrixNode(NNS_MATRIX* m, const NNS_OBJECT* object, int32_t index) {
    const NNS_OBJECT_NODE& n = object->nodes[index];
    if (n.parent >= 0) {
        nnCalcNodeMatrixNode(m, object, n.parent);
    } else {
        *m = *_nnnode.base;
    }
    InitialStep(m, _nnnode.base, n);
}

void nnCalcNodeMatrixMotion(NNS_MATRIX* m, const NNS_OBJECT* object, int32_t index,
                            const NNS_MOTION* motion, float frame, const NNS_MATRIX* base) {
    if (!(motion->type & NN_MOTION_KIND_NODE)) return;
    float f;
    // The fallback must come before the scope below, because nnCalcNodeMatrix opens a walk of its
    // own and walks may not nest.
    if (!nnCalcMotionFrame(&f, motion->type, motion->start, motion->end, frame)) {
        nnCalcNodeMatrix(m, object, index, base);
        return;
    }
    NnPoseWalkScope walk(_nnnode, object, base);
    _nnnode_sub = 0;
    _nnnode_motion = motion;
    _nnnode_frame = f;
    nnCalcNodeMatrixMotionNode(m, index);
}

void nnCalcNodeMatrixMotionNode(NNS_MATRIX* m, int32_t index) {
    const NNS_OBJECT_NODE* nodes = _nnnode.nodes;
    // A chain member can't be posed from its parent alone. The whole chain is solved from above
    // its root, and the member asked for is picked from the three results.
    const int32_t r = (nodes[index].flags & NND_NODE_IK_CHAIN) ? nnGetIKChainRoot(nodes, index) : -1;
    if (r >= 0) {
        NNS_MATRIX p, j, e;
        if (nodes[r].parent >= 0) {
            nnCalcNodeMatrixMotionNode(&p, nodes[r].parent);
        } else {
            p = *_nnnode.base;
        }
        const NnIKChain c = SolveChain(&p, &j, &e, nodes, _nnnode.base, r, _nnnode_motion,
                                   _nnnode_frame, &_nnnode_sub, true);
        *m = index == c.effector ? e : (index == c.joint ? j : p);
        return;
    }
    // The parent goes first for the sake of the sub-motion index too: it moves forward from the
    // top of the tree down to this node.
    if (nodes[index].parent >= 0) {
        nnCalcNodeMatrixMotionNode(m, nodes[index].parent);
    } else {
        *m = *_nnnode.base;
    }
    _nnnode_sub = nnCalcNodeMotionCore(m, nullptr, _nnnode.base, &nodes[index], index,
                                       _nnnode_motion, _nnnode_sub, _nnnode_frame);
}

// ---- palettes -----------------------------------------------------------

void nnCalcMatrixPalette(NNS_MATRIX* palette, uint32_t* status, const NNS_OBJECT* object,
                         const NNS_MATRIX* base, NNS_MATRIX_STACK* stack, uint32_t statusFlags) {
    // The walk starts at node 0 without a further check, so an empty object has to leave here.
    if (object->nodeCount <= 0) return;
    NnPoseWalkScope walk(_nnnode, object, base);
    _nnnode_sub = 0;
    nnPoseWalkPalette(_nnnode, palette, status, stack, statusFlags);
    nnCalcMatrixPaletteNode(0);
}

void nnCalcMatrixPaletteNode(int32_t index) {
    // No chain step is passed, because the initial pose solves no IK; nnCalcMatrixList likewise
    // gives each node the plain step.
    nnPoseWalkSiblings(_nnnode, index, nullptr, InitialPaletteStep, nnCalcMatrixPaletteNode);
}

// Returns 0, with the outputs untouched, only for a motion that is not a node motion. A fallback
// to the initial pose and an object without nodes both return 1.
int nnCalcMatrixPaletteMotion(NNS_MATRIX* palette, uint32_t* status, const NNS_OBJECT* object,
                              const NNS_MOTION* motion, float frame, const NNS_MATRIX* base,
                              NNS_MATRIX_STACK* stack, uint32_t statusFlags) {
    if (!(motion->type & NN_MOTION_KIND_NODE)) return 0;
    float f;
    if (!nnCalcMotionFrame(&f, motion->type, motion->start, motion->end, frame)) {
        // Called before this function opens its walk, since nnCalcMatrixPalette opens its own.
        nnCalcMatrixPalette(palette, status, object, base, stack, statusFlags);
        return 1;
    }
    if (object->nodeCount <= 0) return 1;
    NnPoseWalkScope walk(_nnnode, object, base);
    _nnnode_sub = 0;
    _nnnode_motion = motion;
    _nnnode_frame = f;
    nnPoseWalkPalette(_nnnode, palette, status, stack, statusFlags);
    nnCalcMatrixPaletteMotionNode(0);
    return 1;
}

void nnCalcMatrixPaletteMotionNode(int32_t index) {
    nnPoseWalkSiblings(_nnnode, index, PaletteMotionChain, MotionPaletteStep, nnCalcMatrixPaletteMotionNode);
}

// index must be the chain's root, with its parent's world matrix on top of the stack.
void nnCalcMatrixPaletteMotionNode1BoneSIIK(int32_t index) { PaletteMotionChain(index); }
void nnCalcMatrixPaletteMotionNode2BoneSIIK(int32_t index) { PaletteMotionChain(index); }

// Gives base * list[i] * inverse bind. If the list was built with a base, pass null here, or that
// base is applied twice. The palette must not overlap the list: slots go by matrix id, so node 0
// with id 2 would overwrite list[2] before node 2 is read.
void nnCalcMatrixPaletteMatrixList(NNS_MATRIX* palette, const NNS_OBJECT* object,
                                   const NNS_MATRIX* list, const NNS_MATRIX* base) {
    for (int32_t i = 0; i < object->nodeCount; ++i) {
        const NNS_OBJECT_NODE& n = object->nodes[i];
        // A negative id means the node has no palette slot.
        if (n.matrixId < 0) continue;
        NNS_MATRIX* dst = &palette[n.matrixId];
        if (base != nullptr) {
            nnMultiplyMatrix(dst, base, &list[i]);
        } else {
            *dst = list[i];
        }
        if (!(n.flags & NND_NODE_NO_INVBIND)) nnMultiplyMatrix(dst, dst, &n.invBind);
    }
}

// A null list counts as unit matrices, so dst is filled with copies of m. m must not lie inside
// dst: it is read again for each element, after earlier ones have been written.
void nnCalcMatrixPaletteMultiplyMatrix(NNS_MATRIX* dst, const NNS_MATRIX* m,
                                       const NNS_MATRIX* list, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if (list != nullptr) {
            nnMultiplyMatrix(&dst[i], m, &list[i]);
        } else {
            dst[i] = *m;
        }
    }
}

void nnCalcMultiplyMatrices(NNS_MATRIX* dst, const NNS_MATRIX* m, const NNS_MATRIX* list, int32_t n) {
    nnCalcMatrixPaletteMultiplyMatrix(dst, m, list, n);
}

void nnCalcMatrixListMultiplyMatrix(NNS_MATRIX* dst, const NNS_MATRIX* m, const NNS_MATRIX* list,
                                    int32_t n) {
    nnCalcMatrixPaletteMultiplyMatrix(dst, m, list, n);
}

// ---- status lists -------------------------------------------------------

uint32_t nnSetUpNodeStatusList(uint32_t* list, int32_t n, uint32_t value) {
    for (int32_t i = 0; i < n; ++i) list[i] = value;
    return value;
}

// Takes bind-pose matrices from the inverse binds instead of walking the tree, so no parent's
// matrix is needed.
void nnCalcNodeStatusListInitialPose(uint32_t* list, const NNS_OBJECT* object,
                                     const NNS_MATRIX* base, uint32_t statusFlags) {
    base = nnPoseBase(base);
    float scale = 1.0f;
    for (int32_t i = 0; i < object->nodeCount; ++i) {
        const NNS_OBJECT_NODE& n = object->nodes[i];
        NNS_MATRIX w;
        if (n.flags & NND_NODE_NO_INVBIND) {
            w = *base;
        } else if (n.flags & NND_NODE_INVBIND_TRANSLATE) {
            // The inverse bind is a pure translation here, so negating it inverts it: an offset of
            // (0, -5, 0) puts the node at (0, 5, 0), with no matrix inversion.
            nnTranslateMatrix(&w, base, -n.invBind.m[12], -n.invBind.m[13], -n.invBind.m[14]);
        } else {
            StatusWorld(&w, n, &nngUnitMatrix);
            nnMultiplyMatrix(&w, base, &w);
        }
        // Node 0's scale is estimated once and reused for the later nodes, so this must stay ahead
        // of the status call. With no status flags it stays 1.
        if (i == 0 && statusFlags != 0) scale = nnEstimateMatrixScaling(&w);
        nnCalcClipSetNodeStatus(list, object->nodes, i, &w, scale, statusFlags);
    }
}

void nnCalcNodeStatusListMatrixList(uint32_t* list, const NNS_OBJECT* object,
                                    const NNS_MATRIX* matrices, const NNS_MATRIX* base,
                                    uint32_t statusFlags) {
    if (object->nodeCount <= 0) return;
    const float scale = statusFlags != 0 ? nnEstimateMatrixScaling(&matrices[0]) : 1.0f;
    for (int32_t i = 0; i < object->nodeCount; ++i) {
        NNS_MATRIX w = matrices[i];
        if (base != nullptr) nnMultiplyMatrix(&w, base, &matrices[i]);
        nnCalcClipSetNodeStatus(list, object->nodes, i, &w, scale, statusFlags);
    }
}

void nnCalcNodeStatusListMatrixPalette(uint32_t* list, const NNS_MATRIX* palette,
                                       const NNS_OBJECT* object, uint32_t statusFlags) {
    if (object->nodeCount <= 0) return;
    NnPoseWalkScope walk(_nnnode, object, nullptr);
    _nnnode.status = list;
    // The walk's palette pointer is writable because other walks fill it; this one only reads
    // through it.
    _nnnode.palette = const_cast<NNS_MATRIX*>(palette);
    _nnnode.statusFlags = statusFlags;
    nnCalcNodeStatusListMatrixPaletteNode(0);
}

void nnCalcNodeStatusListMatrixPaletteNode(int32_t index) {
    for (int32_t i = index; i >= 0; i = _nnnode.nodes[i].sibling) {
        const NNS_OBJECT_NODE& n = _nnnode.nodes[i];
        // A node without a slot has no matrix to test, but its children are still visited.
        if (n.matrixId >= 0) {
            NNS_MATRIX w;
            StatusWorld(&w, n, &_nnnode.palette[n.matrixId]);
            nnCalcClipSetNodeStatus(_nnnode.status, _nnnode.nodes, i, &w, 1.0f, _nnnode.statusFlags);
        }
        if (n.child >= 0) nnCalcNodeStatusListMatrixPaletteNode(n.child);
    }
}

// Only sets hide bits and clears none, so the list must be initialised first, for example with
// nnSetUpNodeStatusList. It goes straight through the sub-motions and needs no walk; the list must
// reach the highest target with a hide channel.
void nnCalcNodeHideMotion(uint32_t* list, const NNS_MOTION* motion, float frame) {
    if (!(motion->type & NN_MOTION_KIND_NODE)) return;
    float f;
    if (!nnCalcMotionFrame(&f, motion->type, motion->start, motion->end, frame)) return;
    for (int32_t i = 0; i < motion->subCount; ++i) {
        const NNS_SUBMOTION* sub = &motion->subs[i];
        if (!(sub->channel & NN_MOTION_CH_HIDE)) continue;
        float g;
        uint32_t flags;
        if (nnMapSubMotionFrame(&g, motion, sub, f, true, &flags) && nnCalcMotionNodeHide(sub, g) != 0) {
            list[sub->target] |= NND_NODESTATUS_HIDE;
        }
    }
}

// ---- names --------------------------------------------------------------

int32_t nnGetNodeIndex(const NNS_NODENAMELIST* names, const char* name) {
    // A list sorted by node index has its names in no useful order, so it is searched from the
    // front, and the first of any duplicate names wins.
    if (names->order == NND_NODENAME_SORT_INDEX) {
        for (int32_t i = 0; i < names->count; ++i) {
            if (std::strcmp(names->names[i].name, name) == 0) return names->names[i].node;
        }
    } else if (names->order == NND_NODENAME_SORT_NAME) {
        // Binary search over [lo, hi); the names must be in strcmp order. With 5 names and the
        // wanted one at 3, mid goes 2, 4, 3. Among duplicates, whichever is hit first is returned.
        int32_t lo = 0, hi = names->count;
        while (lo < hi) {
            const int32_t mid = (lo + hi) / 2;
            const int c = std::strcmp(name, names->names[mid].name);
            if (c == 0) return names->names[mid].node;
            if (c < 0) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
    }
    // Reached for an unknown name and for a list with any other sort order.
    return -1;
}

// The mirror of nnGetNodeIndex: here the index order allows the binary search and the name order
// needs the linear one. The returned pointer is the list's own string, so it is valid only as long
// as that is.
const char* nnGetNodeName(const NNS_NODENAMELIST* names, int32_t index) {
    if (names->order == NND_NODENAME_SORT_INDEX) {
        int32_t lo = 0, hi = names->count;
        while (lo < hi) {
            const int32_t mid = (lo + hi) / 2;
            const int32_t node = names->names[mid].node;
            // With nodes 0, 2, 5, looking for 3 tries 2, then 5, and ends with lo = hi = 2 and a
            // null result.
            if (node == index) return names->names[mid].name;
            if (index < node) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
    } else if (names->order == NND_NODENAME_SORT_NAME) {
        for (int32_t i = 0; i < names->count; ++i) {
            if (names->names[i].node == index) return names->names[i].name;
        }
    }
    return nullptr;
}

// ---- object clip under a motion -----------------------------------------

int nnCheckObjectClipMotion(const NNS_OBJECT* object, const NNS_MOTION* motion, float frame,
                            const NNS_MATRIX* m) {
    if (motion == nullptr) return nnCheckObjectClip(object, m);
    if (!(motion->type & NN_MOTION_KIND_NODE)) return -1;
    // The core starts its scan here and leaves the index past node 0's sub-motions when later
    // targets follow, so a direct caller of the core must reset it too.
    nngSubMotIdx = 0;
    float f;
    if (!nnCalcMotionFrame(&f, motion->type, motion->start, motion->end, frame)) {
        return nnCheckObjectClip(object, m);
    }
    return nnCheckObjectClipMotionCore(object, motion, f, m);
}

int nnCheckObjectClipMotionCore(const NNS_OBJECT* object, const NNS_MOTION* motion, float frame,
                                const NNS_MATRIX* m) {
    if (object->nodeCount <= 0) return nnCheckObjectClip(object, m);
    NNS_MATRIX w = *m;
    {
        // Opened for the motion step, which takes the callback object from the walk; the braces
        // end the walk before the clip test.
        NnPoseWalkScope walk(_nnnode, object, m);
        nngSubMotIdx = nnCalcNodeMotionCore(&w, nullptr, m, &object->nodes[0], 0, motion,
                                            nngSubMotIdx, frame);
    }
    // The object's bounding sphere follows node 0's animated matrix alone; the motion of other
    // nodes does not move or enlarge it.
    const uint32_t r = nnCalcClip(&object->center, object->radius, &w);
    if (r & NND_NODESTATUS_OUTSIDE) return 1;
    // Fully inside needs the inside status and no other bit; any other mix that is not outside
    // counts as partly inside.
    return r == NND_NODESTATUS_INSIDE ? 2 : 0;
}

// TRS lists: evaluation under node motions, link and blend, and world matrices
// and palettes built from them.
#include "nnlib/Node/nnTRS.h"

#include <cstring>

#include "nnlib/Node/nnNode.h"
#include "nnlib/Node/nnPoseWalk.h"
#include "nnlib/System/nnSystem.h"

namespace {

// The walk in progress: the shared part, the TRS list, and for the link walk
// the two motions at their mapped frames (null: the initial pose), their scan
// indexes and the rate.
NnPoseWalk _nntrs;
// Borrowed from the caller, so the list must outlive the walk that reads it.
const NNS_TRS* _nntrs_list = nullptr;
const NNS_MOTION* _nntrs_motion[2] = {nullptr, nullptr};
float _nntrs_frame[2] = {0.0f, 0.0f};
// Each index is where the next node's scan starts. A scan returns the first sub-motion of a later
// node, so this counts on nodes being reached in ascending order.
int32_t _nntrs_sub[2] = {0, 0};
float _nntrs_rate = 0.0f;

// Chain nodes keep only the twist about their bone; the solver aims them.
void InitialRotation(NNS_QUATERNION* q, int32_t* angles, const NNS_OBJECT_NODE& n) {
    // Cleared before the early return, so a node without rotation still hands out defined angles
    // for a motion's channels to replace.
    angles[0] = angles[1] = angles[2] = 0;
    if (n.flags & NND_NODE_NO_ROTATE) {
        nnMakeUnitQuaternion(q);
        return;
    }
    angles[0] = n.rotation[0];
    // The mask covers chain roots and joints but not effectors. With a rotation of (100, 200, 300)
    // a root gives (100, 0, 0), while an effector keeps all three angles.
    if (!(n.flags & NND_NODE_IK_ANY)) {
        angles[1] = n.rotation[1];
        angles[2] = n.rotation[2];
    }
    nnRotXYZtoQuat(q, angles[0], angles[1], angles[2], n.flags & NND_NODE_ROTATE_ORDER);
}

void Store(NNS_TRS* trs, const float* t, const NNS_QUATERNION& q, const float* s) {
    trs->translation.x = t[0];
    trs->translation.y = t[1];
    trs->translation.z = t[2];
    trs->rotation = q;
    trs->scale.x = s[0];
    trs->scale.y = s[1];
    trs->scale.z = s[2];
}

// World matrix of a node from its TRS under the parent's (in m).
void WorldStep(NNS_MATRIX* m, const NNS_MATRIX* base, const NNS_OBJECT_NODE& n, const NNS_TRS& trs) {
    // The offset goes in before the inheritance flags act, so it is still measured in the parent's
    // turned and scaled space. Under a parent scaled by 2 in X, a translation of 3 moves the node
    // 6 units, even if the node then drops that scale for itself.
    nnTranslateMatrix(m, m, trs.translation.x, trs.translation.y, trs.translation.z);
    nnInheritNodeMatrix(m, base, n.flags, false);
    nnQuaternionMatrix(m, m, &trs.rotation);
    nnScaleMatrix(m, m, trs.scale.x, trs.scale.y, trs.scale.z);
}

// Local matrix of a chain bone: its rotation and its X scale (the full TRS with
// translation when fullLocal, as the one-node walk builds it).
void BoneLocal(NNS_MATRIX* m, const NNS_TRS& t, bool fullLocal) {
    if (fullLocal) {
        nnMakeTranslateMatrix(m, t.translation.x, t.translation.y, t.translation.z);
        nnQuaternionMatrix(m, m, &t.rotation);
        nnScaleMatrix(m, m, t.scale.x, t.scale.y, t.scale.z);
        return;
    }
    // The elements outside the 3 x 3 part are set by hand to make a complete matrix with no
    // translation. The bone's own offset is left out here, and of the scale only X is applied.
    nnMakeQuaternionMatrix(m, &t.rotation);
    m->m[3] = m->m[7] = m->m[11] = m->m[12] = m->m[13] = m->m[14] = 0.0f;
    m->m[15] = 1.0f;
    nnScaleMatrixFast(m, t.scale.x, 1.0f, 1.0f);
}

// p: the root's parent's world matrix in, the root's out.
NnIKChain SolveChain(NNS_MATRIX* p, NNS_MATRIX* j, NNS_MATRIX* e, const NNS_OBJECT_NODE* nodes,
                 const NNS_TRS* trs, const NNS_MATRIX* base, int32_t r, bool fullLocal) {
    const NnIKChain c = nnGetIKChain(nodes, r);
    // Nothing is solved without an effector: p stays the parent's matrix, and j and e become
    // copies of it, so callers can read all three.
    if (c.effector < 0) {
        *j = *e = *p;
        return c;
    }
    const NNS_TRS& te = trs[c.effector];
    nnMakeQuaternionMatrix(e, &te.rotation);
    // Elements 12 to 14 are not cleared here because the translation copied in below fills them.
    e->m[3] = e->m[7] = e->m[11] = 0.0f;
    e->m[15] = 1.0f;
    nnScaleMatrixFast(e, te.scale.x, te.scale.y, te.scale.z);
    // For an effector the TRS translation is the point to reach, not an offset from its parent.
    const NNS_VECTOR t = {te.translation.x, te.translation.y, te.translation.z};
    nnCopyVectorMatrixTranslation(e, &t);
    NNS_MATRIX l0, l1;
    BoneLocal(&l0, trs[r], fullLocal);
    // With one bone l1 stays unset; nnSolveIKChain does not use it in that case.
    if (c.joint >= 0) BoneLocal(&l1, trs[c.joint], fullLocal);
    nnSolveIKChain(p, j, e, &l0, &l1, nodes, r, c, base);
    return c;
}

bool InChainBelowRoot(const NNS_OBJECT_NODE& n) {
    return (n.flags & (NND_NODE_IK_EFFECTOR | NND_NODE_IK_JOINT2)) != 0;
}

// Evaluates a motion's TRS for a node (the initial pose without a motion).
void MotionTRS(NNS_TRS* out, int32_t i, const NNS_MOTION* motion, float frame, int32_t* sub,
               const NNS_TRS_REST* rest = nullptr) {
    const NNS_OBJECT_NODE& n = _nntrs.nodes[i];
    // The link walk passes null for a motion that has no frame at the requested time. The scan
    // index is then left alone.
    if (motion == nullptr) {
        nnCalcTRS(out, _nntrs.object, i);
        return;
    }
    // The three flags are dropped here, because channels without a sub-motion already come back
    // holding the initial pose.
    int tr, ro, sc;
    float t[3], s[3];
    NNS_QUATERNION q;
    *sub = nnCalcNodeMotionTRSCore(&tr, &ro, &sc, t, s, &q, nullptr, &n, i, motion, *sub, frame,
                                   rest != nullptr ? &rest[i] : nullptr);
    Store(out, t, q, s);
}

float MapFrame(const NNS_MOTION* m, float frame, bool* ok) {
    // Seeded with the input so that the return value is defined even when the mapping fails;
    // callers use it only after checking ok.
    float f = frame;
    *ok = nnCalcMotionFrame(&f, m->type, m->start, m->end, frame) != 0;
    return f;
}

} // namespace

// ---- TRS from the initial pose and motions --------------------------------

void nnCalcTRSRestList(NNS_TRS_REST* list, const NNS_OBJECT* object) {
    // Entries are indexed by node, so the list needs room for nodeCount of them and belongs to
    // this object alone.
    for (int32_t i = 0; i < object->nodeCount; ++i)
        InitialRotation(&list[i].rotation, list[i].angles, object->nodes[i]);
}

void nnCalcTRS(NNS_TRS* trs, const NNS_OBJECT* object, int32_t index) {
    const NNS_OBJECT_NODE& n = object->nodes[index];
    NNS_QUATERNION q;
    int32_t angles[3];
    InitialRotation(&q, angles, n);
    // Passes the address of x as a three-float array, which relies on x, y and z lying next to
    // each other. No walk state is used, so MotionTRS can call this inside an open walk.
    Store(trs, &n.translation.x, q, &n.scale.x);
}

void nnCalcTRSList(NNS_TRS* list, const NNS_OBJECT* object) {
    for (int32_t i = 0; i < object->nodeCount; ++i) nnCalcTRS(&list[i], object, i);
}

// Seeds a scan with the node's initial pose, lets the sub-motions overwrite the channels they
// drive, and returns where the next node's scan should start. The flags tell a driven channel from
// one that kept its seed. The scan is given the open walk's object, which is null between walks,
// so callers open a scope first.
int nnCalcNodeMotionTRSCore(int* translated, int* rotated, int* scaled, float t[3], float s[3],
                            NNS_QUATERNION* q, NNS_QUATERNION* initialInverse,
                            const NNS_OBJECT_NODE* node, int32_t index, const NNS_MOTION* motion,
                            int32_t first, float frame, const NNS_TRS_REST* rest) {
    NnNodeScan scan;
    std::memcpy(scan.t, &node->translation, sizeof scan.t);
    std::memcpy(scan.s, &node->scale, sizeof scan.s);
    if (rest != nullptr) {
        scan.q = rest->rotation;
        std::memcpy(scan.angles, rest->angles, sizeof scan.angles);
    } else {
        InitialRotation(&scan.q, scan.angles, *node);
    }
    // Taken before the scan, which may overwrite scan.q with the motion's rotation.
    if (initialInverse != nullptr) nnInvertQuaternion(initialInverse, &scan.q);
    scan.translate = scan.rotate = scan.scale = scan.hide = 0;
    const int next = nnScanNodeMotion(&scan, node, index, motion, first, frame, false, _nntrs.object);
    // A value of 1 means the result is in the angles, so the quaternion is rebuilt from them.
    // Seeded with (100, 200, 300), a motion that drives only Y to 500 gives (100, 500, 300). With
    // any other value scan.q stands as it is.
    if (scan.rotate == 1) {
        nnRotXYZtoQuat(&scan.q, scan.angles[0], scan.angles[1], scan.angles[2],
                       node->flags & NND_NODE_ROTATE_ORDER);
    }
    std::memcpy(t, scan.t, sizeof scan.t);
    std::memcpy(s, scan.s, sizeof scan.s);
    *q = scan.q;
    *translated = scan.translate;
    *rotated = scan.rotate;
    *scaled = scan.scale;
    return next;
}

void nnCalcTRSMotion(NNS_TRS* trs, const NNS_OBJECT* object, int32_t index,
                     const NNS_MOTION* motion, float frame) {
    // A motion of another kind leaves the output untouched, unlike a frame that does not map,
    // which gives the initial pose.
    if (!(motion->type & NN_MOTION_KIND_NODE)) return;
    bool ok;
    const float f = MapFrame(motion, frame, &ok);
    if (!ok) {
        nnCalcTRS(trs, object, index);
        return;
    }
    NnPoseWalkScope walk(_nntrs, object, nullptr);
    // A single node starts at the head of the list, and the scan passes over the sub-motions of
    // earlier nodes.
    int32_t sub = 0;
    MotionTRS(trs, index, motion, f, &sub);
}

void nnCalcTRSListMotion(NNS_TRS* list, const NNS_OBJECT* object, const NNS_MOTION* motion,
                         float frame, const NNS_TRS_REST* rest) {
    if (!(motion->type & NN_MOTION_KIND_NODE)) return;
    bool ok;
    const float f = MapFrame(motion, frame, &ok);
    if (!ok) {
        nnCalcTRSList(list, object);
        return;
    }
    NnPoseWalkScope walk(_nntrs, object, nullptr);
    int32_t sub = 0;
    // One index runs through the whole loop, so each node resumes where the one before it stopped
    // instead of searching from the start.
    for (int32_t i = 0; i < object->nodeCount; ++i) MotionTRS(&list[i], i, motion, f, &sub, rest);
}

// ---- link and blend -------------------------------------------------------

void nnLinkMotion(NNS_TRS* dst, const NNS_TRS* a, const NNS_TRS* b, int32_t n, float rate) {
    // Interpolates translation and scale linearly and rotation by slerp. Rate 0 gives a and 1
    // gives b: from 2 to 6 at 0.25 the result is 3. The rate is not clamped for the linear
    // channels, so 1.5 gives 8. Each result is built in a local, so dst may be the same list as a
    // or b.
    for (int32_t i = 0; i < n; ++i) {
        NNS_TRS r;
        r.translation.x = a[i].translation.x + (b[i].translation.x - a[i].translation.x) * rate;
        r.translation.y = a[i].translation.y + (b[i].translation.y - a[i].translation.y) * rate;
        r.translation.z = a[i].translation.z + (b[i].translation.z - a[i].translation.z) * rate;
        r.scale.x = a[i].scale.x + (b[i].scale.x - a[i].scale.x) * rate;
        r.scale.y = a[i].scale.y + (b[i].scale.y - a[i].scale.y) * rate;
        r.scale.z = a[i].scale.z + (b[i].scale.z - a[i].scale.z) * rate;
        nnSlerpQuaternion(&r.rotation, &a[i].rotation, &b[i].rotation, rate);
        // The assignment below copies the whole struct, so dst's own w values are carried over
        // first to survive it.
        r.translation.w = dst[i].translation.w;
        r.scale.w = dst[i].scale.w;
        dst[i] = r;
    }
}

namespace {

void BlendNode(NNS_TRS* dst, const NNS_TRS* src, const NNS_OBJECT_NODE& n, int32_t i,
               const NNS_MOTION* motion, float frame, uint32_t type, int32_t* sub,
               const NNS_TRS_REST* rest = nullptr) {
    int tr, ro, sc;
    float t[3], s[3];
    NNS_QUATERNION q, qi;
    *sub = nnCalcNodeMotionTRSCore(&tr, &ro, &sc, t, s, &q, &qi, &n, i, motion, *sub, frame, rest);
    // The first two blend types decide for the node as a whole: one driven channel is enough to
    // take all three from the motion.
    const bool any = tr || ro || sc;
    switch (type) {
    case NND_BLEND_REPLACE:
        // Channels the motion does not drive come from the initial pose here, not from the source.
        if (any) {
            Store(dst, t, q, s);
        } else {
            *dst = *src;
        }
        break;
    case NND_BLEND_RELATIVE_TRANSLATION:
        if (any) {
            // Adds the motion's offset from the initial pose to the source. With 5 from the
            // motion, 3 in the source and 2 in the initial pose, the result is 6. Rotation and
            // scale are replaced outright.
            const float rel[3] = {t[0] + src->translation.x - n.translation.x,
                                  t[1] + src->translation.y - n.translation.y,
                                  t[2] + src->translation.z - n.translation.z};
            Store(dst, rel, q, s);
        } else {
            *dst = *src;
        }
        break;
    case NND_BLEND_RELATIVE: {
        // Starts from the source, so an undriven channel keeps the source's value. The local copy
        // also lets dst and src be the same entry.
        NNS_TRS r = *src;
        if (tr) {
            r.translation.x = t[0] + src->translation.x - n.translation.x;
            r.translation.y = t[1] + src->translation.y - n.translation.y;
            r.translation.z = t[2] + src->translation.z - n.translation.z;
        }
        if (ro) {
            // The motion's turn away from the initial pose, laid over the source.
            nnMultiplyQuaternion(&r.rotation, &src->rotation, &qi);
            nnMultiplyQuaternion(&r.rotation, &r.rotation, &q);
        }
        if (sc) {
            // Applies the motion's scale as a ratio to the initial one: source 2, motion 3 and
            // initial 1.5 give 4. The initial scale must therefore be nonzero.
            r.scale.x = src->scale.x * s[0] / n.scale.x;
            r.scale.y = src->scale.y * s[1] / n.scale.y;
            r.scale.z = src->scale.z * s[2] / n.scale.z;
        }
        *dst = r;
        break;
    }
    // An unknown type leaves dst as it was, though the scan index has already moved on.
    default:
        break;
    }
}

} // namespace

void nnBlendMotion(NNS_TRS* dst, const NNS_TRS* src, const NNS_OBJECT* object,
                   const NNS_MOTION* motion, float frame, uint32_t type, const NNS_TRS_REST* rest) {
    if (!(motion->type & NN_MOTION_KIND_NODE)) return;
    bool ok;
    const float f = MapFrame(motion, frame, &ok);
    if (!ok) {
        // With no frame to blend, the source pose passes through. The test avoids a memcpy of a
        // list onto itself, which overlapping ranges do not allow.
        if (dst != src) std::memcpy(dst, src, sizeof(NNS_TRS) * size_t(object->nodeCount));
        return;
    }
    NnPoseWalkScope walk(_nntrs, object, nullptr);
    int32_t sub = 0;
    for (int32_t i = 0; i < object->nodeCount; ++i) {
        BlendNode(&dst[i], &src[i], object->nodes[i], i, motion, f, type, &sub,
                  rest != nullptr ? &rest[i] : nullptr);
    }
}

// Here dst and src point at the node's own entries, not at the start of a list as in
// nnBlendMotion; index selects the node and its sub-motions.
void nnBlendMotionNode(NNS_TRS* dst, const NNS_TRS* src, const NNS_OBJECT* object, int32_t index,
                       const NNS_MOTION* motion, float frame, uint32_t type) {
    if (!(motion->type & NN_MOTION_KIND_NODE)) return;
    bool ok;
    const float f = MapFrame(motion, frame, &ok);
    if (!ok) {
        if (dst != src) *dst = *src;
        return;
    }
    NnPoseWalkScope walk(_nntrs, object, nullptr);
    int32_t sub = 0;
    BlendNode(dst, src, object->nodes[index], index, motion, f, type, &sub);
}

// ---- matrices from TRS lists ----------------------------------------------

void nnCalcMatrixListTRSList(NNS_MATRIX* list, const NNS_OBJECT* object, const NNS_TRS* trs,
                             const NNS_MATRIX* base) {
    base = nnPoseBase(base);
    const NNS_OBJECT_NODE* nodes = object->nodes;
    for (int32_t i = 0; i < object->nodeCount; ++i) {
        const NNS_OBJECT_NODE& n = nodes[i];
        // Reads the parent's finished entry, so a parent must have a lower index than its
        // children.
        const NNS_MATRIX& p = n.parent >= 0 ? list[n.parent] : *base;
        const NnIKChain c = (n.flags & (NND_NODE_IK_ROOT1 | NND_NODE_IK_ROOT2)) ? nnGetIKChain(nodes, i) : NnIKChain{};
        if (c.effector >= 0) {
            list[i] = p;
            // Takes the joint output of a one-bone chain, which has no joint entry in the list.
            NNS_MATRIX j;
            SolveChain(&list[i], c.joint >= 0 ? &list[c.joint] : &j, &list[c.effector], nodes, trs,
                       base, i, false);
        } else if (nnGetIKChainRoot(nodes, i) < 0 || !InChainBelowRoot(n)) {
            // Reached by ordinary nodes, by roots without an effector, and by joints or effectors
            // whose links lead to no root. Entries that a solved root has written are not rebuilt,
            // since WorldStep would replace the solver's result.
            list[i] = p;
            WorldStep(&list[i], base, n, trs[i]);
        }
    }
}

void nnCalcMatrixTRSList1BoneSIIK(NNS_MATRIX* root, NNS_MATRIX* effector, const NNS_OBJECT* object,
                                  const NNS_TRS* trs, const NNS_MATRIX* base, int32_t rootIndex) {
    NNS_MATRIX j;
    // On entry root must hold the world matrix of the chain root's parent; it is overwritten with
    // the root's own. The bone count follows from the node flags, and the joint result is
    // discarded.
    SolveChain(root, &j, effector, object->nodes, trs, nnPoseBase(base), rootIndex, false);
}

void nnCalcMatrixTRSList2BoneSIIK(NNS_MATRIX* root, NNS_MATRIX* joint, NNS_MATRIX* effector,
                                  const NNS_OBJECT* object, const NNS_TRS* trs,
                                  const NNS_MATRIX* base, int32_t rootIndex) {
    SolveChain(root, joint, effector, object->nodes, trs, nnPoseBase(base), rootIndex, false);
}

void nnCalcNodeMatrixTRSList(NNS_MATRIX* m, const NNS_OBJECT* object, int32_t index,
                             const NNS_TRS* trs, const NNS_MATRIX* base) {
    NnPoseWalkScope walk(_nntrs, object, base);
    _nntrs_list = trs;
    nnCalcNodeMatrixTRSListNode(m, index);
}

// Climbs through the parents to the base and applies the steps on the way back down. Since m holds
// the parent's result before WorldStep runs, no matrix stack is needed.
void nnCalcNodeMatrixTRSListNode(NNS_MATRIX* m, int32_t index) {
    const NNS_OBJECT_NODE* nodes = _nntrs.nodes;
    const NNS_OBJECT_NODE& n = nodes[index];
    // Any member of a chain has the whole chain solved from its root. A node below an effector
    // gets there too, when the recursion asks for its parent's matrix.
    const int32_t r = nnGetIKChainRoot(nodes, index);
    if (r >= 0) {
        NNS_MATRIX p, j, e;
        if (nodes[r].parent >= 0) {
            nnCalcNodeMatrixTRSListNode(&p, nodes[r].parent);
        } else {
            p = *_nntrs.base;
        }
        // The index then picks the matched effector or joint, and otherwise the root's matrix.
        const NnIKChain c = SolveChain(&p, &j, &e, nodes, _nntrs_list, _nntrs.base, r, true);
        *m = index == c.effector ? e : (index == c.joint ? j : p);
        return;
    }
    if (n.parent >= 0) {
        nnCalcNodeMatrixTRSListNode(m, n.parent);
    } else {
        *m = *_nntrs.base;
    }
    WorldStep(m, _nntrs.base, n, _nntrs_list[index]);
}

// ---- palettes -------------------------------------------------------------

namespace {

int ListStep(int32_t i, NNS_MATRIX* m) {
    WorldStep(m, _nntrs.base, _nntrs.nodes[i], _nntrs_list[i]);
    // A TRS list carries no visibility, so the status step gets no hidden bit from here.
    return 0;
}

int LinkStep(int32_t i, NNS_MATRIX* m) {
    NNS_TRS ta, tb;
    // Each motion keeps its own frame and scan index, because their sub-motion lists advance
    // independently.
    MotionTRS(&ta, i, _nntrs_motion[0], _nntrs_frame[0], &_nntrs_sub[0]);
    MotionTRS(&tb, i, _nntrs_motion[1], _nntrs_frame[1], &_nntrs_sub[1]);
    // Links in place for one node: ta is both the first input and the result.
    nnLinkMotion(&ta, &ta, &tb, 1, _nntrs_rate);
    WorldStep(m, _nntrs.base, _nntrs.nodes[i], ta);
    return 0;
}

void PaletteChain(int32_t r) {
    // The current matrix enters as the copy of the parent's that the sibling loop pushed, and is
    // solved in place into the root's, where nnPoseWalkChain expects it.
    NNS_MATRIX* p = nnGetCurrentMatrix(_nntrs.stack);
    NNS_MATRIX j, e;
    const NnIKChain c = SolveChain(p, &j, &e, _nntrs.nodes, _nntrs_list, _nntrs.base, r, false);
    nnPoseWalkChain(_nntrs, r, c, p, &j, &e, nnCalcMatrixPaletteTRSListNode);
}

} // namespace

void nnCalcMatrixPaletteTRSList(NNS_MATRIX* palette, uint32_t* status, const NNS_OBJECT* object,
                                const NNS_TRS* trs, const NNS_MATRIX* base,
                                NNS_MATRIX_STACK* stack, uint32_t statusFlags) {
    // The walk reads node 0 without a test, so an empty object has to leave here.
    if (object->nodeCount <= 0) return;
    NnPoseWalkScope walk(_nntrs, object, base);
    _nntrs_list = trs;
    nnPoseWalkPalette(_nntrs, palette, status, stack, statusFlags);
    nnCalcMatrixPaletteTRSListNode(0);
}

void nnCalcMatrixPaletteTRSListNode(int32_t index) {
    // Passes itself as the child callback, so the sibling loop and this function recurse into each
    // other down the tree.
    nnPoseWalkSiblings(_nntrs, index, PaletteChain, ListStep, nnCalcMatrixPaletteTRSListNode);
}

// Both entries share one body because the root's flags decide whether there is a joint.
void nnCalcMatrixPaletteTRSListNode1BoneSIIK(int32_t index) { PaletteChain(index); }
void nnCalcMatrixPaletteTRSListNode2BoneSIIK(int32_t index) { PaletteChain(index); }

void nnCalcMatrixPaletteLinkMotion(NNS_MATRIX* palette, uint32_t* status, const NNS_OBJECT* object,
                                   const NNS_MOTION* a, float frameA, const NNS_MOTION* b,
                                   float frameB, float rate, const NNS_MATRIX* base,
                                   NNS_MATRIX_STACK* stack, uint32_t statusFlags) {
    const bool nodeA = (a->type & NN_MOTION_KIND_NODE) != 0;
    const bool nodeB = (b->type & NN_MOTION_KIND_NODE) != 0;
    // Linking needs two node motions. If only one qualifies, it plays alone at its own frame and
    // the rate is ignored; if neither does, the palette and status stay untouched.
    if (!nodeA || !nodeB) {
        if (nodeA) nnCalcMatrixPaletteMotion(palette, status, object, a, frameA, base, stack, statusFlags);
        if (nodeB) nnCalcMatrixPaletteMotion(palette, status, object, b, frameB, base, stack, statusFlags);
        return;
    }
    if (object->nodeCount <= 0) return;
    bool ok;
    const float fa = MapFrame(a, frameA, &ok);
    // Each side falls back separately: a motion without a frame is replaced by the initial pose
    // and still linked with the other at the given rate.
    _nntrs_motion[0] = ok ? a : nullptr;
    const float fb = MapFrame(b, frameB, &ok);
    _nntrs_motion[1] = ok ? b : nullptr;
    NnPoseWalkScope walk(_nntrs, object, base);
    _nntrs_frame[0] = fa;
    _nntrs_frame[1] = fb;
    // The indexes remain from the last link walk, so both must restart at the head of their lists.
    _nntrs_sub[0] = _nntrs_sub[1] = 0;
    _nntrs_rate = rate;
    nnPoseWalkPalette(_nntrs, palette, status, stack, statusFlags);
    nnCalcMatrixPaletteLinkMotionNode(0);
}

// IK chains are not solved on this path: every node takes its linked TRS.
void nnCalcMatrixPaletteLinkMotionNode(int32_t index) {
    // The null chain callback makes the sibling loop treat IK roots as ordinary nodes.
    nnPoseWalkSiblings(_nntrs, index, nullptr, LinkStep, nnCalcMatrixPaletteLinkMotionNode);
}

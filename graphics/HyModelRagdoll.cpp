/*
 * Builds a matrix palette for a model posed by a motion while selected nodes take matrices from a
 * ragdoll. nnCalcMatrixPaletteRagdoll loads the walk's state into file statics and starts at node
 * 0; the walk keeps two poses side by side, the pure motion pose on one stack and the overridden
 * pose on the other. The palette is filled from the overridden pose, while clip status is worked
 * out from the motion pose. Because the statics are shared, one walk must finish before another
 * starts.
 */
#include "graphics/HyModelRagdoll.h"

#include <cstring>

#include "nnlib/Node/nnNode.h"
#include "nnlib/System/nnSystem.h"

namespace {

// The walk in progress.
const NNS_OBJECT* _rag_object = nullptr;
const NNS_MOTION* _rag_motion = nullptr;
float _rag_frame = 0.0f;
const NNS_MATRIX* _rag_base = nullptr;
NNS_MATRIX* _rag_palette = nullptr;
uint32_t* _rag_status = nullptr;
uint32_t _rag_statusFlags = 0;
NNS_MATRIX_STACK* _rag_stack = nullptr;
NNS_MATRIX_STACK* _rag_ragStack = nullptr;
const NNS_MATRIX* _rag_matrices = nullptr;
// Only this record is compared with the current node, so the list must follow the walk, children
// before siblings: if node 1 has child 3 and sibling 2, the record for 3 comes before the one for
// 2.
const NnRagdollOverride* _rag_override = nullptr;  // the next record to apply
int32_t _rag_sub = 0;
float _rag_rootScale = 1.0f;

// The 3 x 3 part of g with no translation.
NNS_MATRIX RotationOf(const NNS_MATRIX& g)
{
    NNS_MATRIX r = nngUnitMatrix;
    nnCopyMatrix33(&r, &g);
    return r;
}

// The 3 x 3 part of m becomes that of base x rotation(g); its translation stays.
void TakeModelRotation(NNS_MATRIX* m, const NNS_MATRIX& g)
{
    const NNS_MATRIX rot = RotationOf(g);
    NNS_MATRIX world;
    nnMultiplyMatrix(&world, _rag_base, &rot);
    nnCopyMatrix33(m, &world);
}

} // namespace

// Splits a node's pose in two: translate places the joint in the parent's frame, rest applies the
// inheritance flags, rotation and scale. With rest false the work stops after the translation.
void nnCalcNodeRagdollCoreSub(NNS_MATRIX* m, const NNS_OBJECT_NODE* node, const NnNodeScan* s, bool translate,
                              bool rest)
{
    const uint32_t f = node->flags;
    if (translate && s->translate) {
        if (f & NND_NODE_IK_EFFECTOR) {
            // An effector's place is given in the model's space.
            const NNS_VECTOR v = {s->t[0], s->t[1], s->t[2]};
            NNS_VECTOR w;
            nnTransformVector(&w, _rag_base, &v);
            nnCopyVectorMatrixTranslation(m, &w);
        } else {
            nnTranslateMatrixFast(m, s->t[0], s->t[1], s->t[2]);
        }
    }
    if (!rest)
        return;
    nnInheritNodeMatrix(m, _rag_base, f, true);
    if (s->rotate == 1)
        nnRotateNodeOrderMatrixFast(m, f, s->angles);
    else if (s->rotate & 2)
        nnQuaternionMatrix(m, m, &s->q);
    if (s->scale)
        nnScaleMatrixFast(m, s->s[0], s->s[1], s->s[2]);
}

int nnCalcNodeRagdollCore(NNS_MATRIX* n, NNS_MATRIX* r, int32_t index)
{
    const NNS_OBJECT_NODE* node = &_rag_object->nodes[index];
    const uint32_t f = node->flags;
    NnNodeScan s;
    memcpy(s.t, &node->translation, sizeof s.t);
    memcpy(s.s, &node->scale, sizeof s.s);
    for (int k = 0; k < 3; ++k)
        s.angles[k] = (f & NND_NODE_IK_ANY) ? 0 : node->rotation[k];
    nnMakeUnitQuaternion(&s.q);
    s.translate = (f & NND_NODE_NO_TRANSLATE) ? 0 : 1;
    s.rotate = (f & NND_NODE_NO_ROTATE) ? 0 : 1;
    s.scale = (f & NND_NODE_NO_SCALE) ? 0 : 1;
    s.hide = 0;
    _rag_sub = nnScanNodeMotion(&s, node, index, _rag_motion, _rag_sub, _rag_frame, true, _rag_object);

    int mode = -1;
    const NNS_MATRIX* g = nullptr;
    if (_rag_override && _rag_override->node == index) {
        mode = _rag_override->mode;
        g = &_rag_matrices[_rag_override->matrix];
        ++_rag_override;
    }
    nnCalcNodeRagdollCoreSub(n, node, &s, true, true);
    // Modes 0 to 3 leave out the node's own rotation and scale. Mode 0 shifts the parent's matrix
    // and 1 turns it; 2 keeps its position but swaps its rotation for a model-space one. Without a
    // record, r takes the same step as n.
    switch (mode) {
    case 0: nnTranslateMatrix(r, r, g->m[12], g->m[13], g->m[14]); break;
    case 1: {
        const NNS_MATRIX rot = RotationOf(*g);
        nnMultiplyMatrix(r, r, &rot);
        break;
    }
    case 2: TakeModelRotation(r, *g); break;
    case 3:
        // The offset must come first, while r still holds the parent's rotation; afterwards the
        // joint would move along the wrong axes.
        nnCalcNodeRagdollCoreSub(r, node, &s, true, false);
        TakeModelRotation(r, *g);
        break;
    default: nnCalcNodeRagdollCoreSub(r, node, &s, true, true); break;
    }
    return s.hide;
}

void nnCalcMatrixPaletteRagdollNode(int32_t index)
{
    const NNS_OBJECT_NODE* nodes = _rag_object->nodes;
    // Siblings loop and children recurse before the pops, so a child starts from its parent's two
    // matrices. Stack use grows with the tree's depth, not its node count.
    for (int32_t i = index; i >= 0; i = nodes[i].sibling) {
        nnPushMatrix(_rag_stack, nullptr);
        nnPushMatrix(_rag_ragStack, nullptr);
        NNS_MATRIX* n = nnGetCurrentMatrix(_rag_stack);
        NNS_MATRIX* r = nnGetCurrentMatrix(_rag_ragStack);
        const int hide = nnCalcNodeRagdollCore(n, r, i);
        const NNS_OBJECT_NODE& node = nodes[i];
        if (node.matrixId >= 0) {
            if (node.flags & NND_NODE_NO_INVBIND)
                _rag_palette[node.matrixId] = *r;
            else
                nnMultiplyMatrix(&_rag_palette[node.matrixId], r, &node.invBind);
        }
        if (_rag_status) {
            if (hide)
                _rag_status[i] |= NND_NODESTATUS_HIDE;
            if (_rag_statusFlags) {
                // Node 0 is visited first, so its scale is measured before it is used.
                if (i == 0)
                    _rag_rootScale = nnEstimateMatrixScaling(n);
                nnCalcClipSetNodeStatus(_rag_status, nodes, i, n, _rag_rootScale, _rag_statusFlags);
            }
        }
        if (node.child >= 0)
            nnCalcMatrixPaletteRagdollNode(node.child);
        nnPopMatrix(_rag_ragStack);
        nnPopMatrix(_rag_stack);
    }
}

void nnCalcMatrixPaletteRagdoll(NNS_MATRIX* palette, uint32_t* status, const NNS_OBJECT* object,
                                const NNS_MOTION* motion, float frame, const NNS_MATRIX* base,
                                NNS_MATRIX_STACK* stack, uint32_t statusFlags, const NNS_MATRIX* ragdoll,
                                NNS_MATRIX_STACK* ragStack, const NnRagdollOverride* overrides)
{
    float mapped = 0.0f;
    // Without a node motion or a usable frame, the plain palette is computed and the overrides are
    // ignored.
    if (!motion || !(motion->type & NN_MOTION_KIND_NODE) ||
        !nnCalcMotionFrame(&mapped, motion->type, motion->start, motion->end, frame)) {
        nnCalcMatrixPalette(palette, status, object, base, stack, statusFlags);
        return;
    }
    if (object->nodeCount <= 0)
        return;
    _rag_object = object;
    _rag_motion = motion;
    _rag_frame = mapped;
    _rag_base = base ? base : &nngUnitMatrix;
    _rag_palette = palette;
    _rag_status = status;
    _rag_statusFlags = statusFlags;
    _rag_stack = stack;
    _rag_ragStack = ragStack;
    _rag_matrices = ragdoll;
    _rag_override = overrides && overrides->node >= 0 ? overrides : nullptr;
    _rag_sub = 0;
    // Both stacks start at the same base, so the poses can differ only at and below overridden
    // nodes.
    nnSetCurrentMatrix(stack, _rag_base);
    nnSetCurrentMatrix(ragStack, _rag_base);
    nnCalcMatrixPaletteRagdollNode(0);
    _rag_object = nullptr;
    _rag_override = nullptr;
}

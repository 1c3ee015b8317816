/*
 * Draws bounding spheres and boxes as wire lines, coloured by how each volume falls against the
 * clip planes. A volume is tested, its result is turned into a class and then a row of a colour
 * table, and the outline goes out through DrawLines. For whole objects, DrawObject has a callback
 * fill the node matrices, publishes them in gWalk and starts a walk over the node tree. The walk
 * steps read everything but the node index and hidden state from gWalk, so they work only while
 * DrawObject has it set.
 */
#include "nnlib/Node/nnClipBound.h"

#include <cstring>
#include <vector>

#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "nnlib/Node/nnNode.h"
#include "nnlib/Node/nnPoseWalk.h"
#include "nnlib/System/nnSystem.h"

float nngObjCircumCol[4] = {1.0f, 1.0f, 1.0f, 0.3f};
// Rows are picked by nnEstCircumColNum, which returns 0 to 6, so row 7 is not reached from here.
// By default green means crossing the side planes, magenta hidden, yellow outside, white inside
// and red crossing the near plane.
float nngNodeCircumCol[8][4] = {
    {0, 1, 0, 0.3f}, {1, 0, 1, 0.3f}, {1, 1, 0, 0.3f}, {1, 1, 1, 0.3f},
    {0, 1, 1, 0.3f}, {1, 0, 0, 0.3f}, {0, 0, 0, 0.3f}, {0, 0, 0, 0},
};
// Starts with the same values as the node table but is kept apart, so mesh-set spheres can be
// recoloured on their own.
float nnsMsstCircumCol[8][4] = {
    {0, 1, 0, 0.3f}, {1, 0, 1, 0.3f}, {1, 1, 0, 0.3f}, {1, 1, 1, 0.3f},
    {0, 1, 1, 0.3f}, {1, 0, 0, 0.3f}, {0, 0, 0, 0.3f}, {0, 0, 0, 0},
};

namespace {

// The twelve edges of the cube with corners at +-1, as point pairs.
const NNS_PRIM3D_P kCube[24] = {
    {-1, -1, -1}, {1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, 1, -1}, {-1, -1, -1},
    {-1, -1, 1},  {1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {1, 1, 1},  {-1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},
    {-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1},   {-1, 1, -1}, {-1, 1, 1},
};

// The count is in points, two per line, so the 24 points of kCube give 12 lines. The matrix is set
// before the batch begins, and colour and blend hold for the whole batch.
void DrawLines(const NNS_MATRIX* m, const NNS_PRIM3D_P* points, int32_t count, const float color[4],
               int32_t blend)
{
    nnSetPrimitive3DMatrix(m);
    nnBeginDrawPrimitiveLine3D(color, blend);
    nnDrawPrimitiveLine3D(0, points, count);
    nnEndDrawPrimitiveLine3D();
}

// The result may point into the caller's id, which must therefore live as long as the returned
// pointer is used.
const NNS_MATRIX* OrIdentity(const NNS_MATRIX* m, NNS_MATRIX* id)
{
    if (m)
        return m;
    nnMakeUnitMatrix(id);
    return id;
}

// A plain outside result of 16 becomes 17, which selects colour 2. Without the added bit it would
// match no case and get colour 6.
uint32_t ClassOf(uint32_t clip) { return clip | ((clip & NND_NODESTATUS_OUTSIDE) >> 4); }

} // namespace

int32_t nnEstCircumColNum(uint32_t clipClass)
{
    switch (clipClass) {
    case 0: return 0;  // crossing side planes only
    case 1: return 1;  // hidden
    case 2:
    case 34: return 3; // inside
    case 4: return 5;  // crossing the near plane
    case 17: return 2; // outside
    case 32: return 4;
    // Mixed classes end up here too: 36, which is 32 and 4 together, gives 6 rather than 4 or 5.
    default: return 6;
    }
}

void nnDrawCircumsphereCore(const NNS_VECTOR* center, float radius, const NNS_MATRIX* m,
                            const float color[4], int32_t blend)
{
    NNS_VECTOR c;
    nnTransformVector(&c, m, center);
    const float r = radius * nnEstimateMatrixScaling(m);
    NNS_MATRIX place;
    // Only the centre goes through the full matrix. The outline itself gets a translation and one
    // uniform scale, so rotation or uneven scale in m neither turns nor flattens the circles.
    nnMakeTranslateMatrix(&place, c.x, c.y, c.z);
    nnScaleMatrix(&place, &place, r, r, r);
    static_assert(sizeof(nngCircumPoint[0]) == sizeof(NNS_PRIM3D_P));
    DrawLines(&place, reinterpret_cast<const NNS_PRIM3D_P*>(nngCircumPoint), 120, color, blend);
}

void nnDrawClipBoxCore(const NNS_VECTOR* center, float hx, float hy, float hz, const NNS_MATRIX* m,
                       const float color[4], int32_t blend)
{
    NNS_MATRIX place;
    // Unlike the sphere, the box keeps the rotation and scale of m. Translating before scaling
    // keeps the centre offset free of the half sizes: with center->x 5 and hx 2, the box spans 3
    // to 7 along x in the space of m.
    nnTranslateMatrix(&place, m, center->x, center->y, center->z);
    nnScaleMatrix(&place, &place, hx, hy, hz);
    DrawLines(&place, kCube, 24, color, blend);
}

void nnDrawClipSphere(const NNS_VECTOR* center, float radius, const NNS_MATRIX* m)
{
    NNS_MATRIX id;
    m = OrIdentity(m, &id);
    const int32_t n = nnEstCircumColNum(ClassOf(nnCalcClip(center, radius, m)));
    nnDrawCircumsphereCore(center, radius, m, nngNodeCircumCol[n], 1);
}

void nnDrawClipBox(const NNS_VECTOR* center, float hx, float hy, float hz, const NNS_MATRIX* m)
{
    NNS_MATRIX id;
    m = OrIdentity(m, &id);
    const int32_t n = nnEstCircumColNum(ClassOf(nnCalcClipBox(center, hx, hy, hz, m)));
    nnDrawClipBoxCore(center, hx, hy, hz, m, nngNodeCircumCol[n], 1);
}

void nnSetCircumsphereColor(uint32_t which, int32_t index, const float color[4])
{
    // The selector is compared as a whole value, so combined bits match nothing and no colour
    // changes. The index is ignored for the object colour and must be 0 to 7 for the two tables.
    float* dst = which == NND_CIRCUM_OBJECT   ? nngObjCircumCol
                 : which == NND_CIRCUM_NODE    ? nngNodeCircumCol[index]
                 : which == NND_CIRCUM_MESHSET ? nnsMsstCircumCol[index]
                                               : nullptr;
    if (dst)
        std::memcpy(dst, color, 4 * sizeof(float));
}

void nnSetClipBoundColor(uint32_t which, int32_t index, const float color[4])
{
    nnSetCircumsphereColor(which, index, color);
}

// ---- whole objects --------------------------------------------------------

namespace {

// The walk in progress: the object, its node matrices and the drawing flags.
struct BoundWalk {
    const NNS_OBJECT* object = nullptr;
    const NNS_MATRIX* list = nullptr;
    uint32_t flags = 0;
};
// One walk at a time: this is shared state, and list points into a vector owned by DrawObject.
BoundWalk gWalk;

bool Shown(uint32_t clipClass)
{
    return (gWalk.flags & NND_CIRCUM_OUTSIDE) || !(clipClass & (NND_NODESTATUS_HIDE | NND_NODESTATUS_OUTSIDE));
}

// The node's world matrix times its 4 x 4 matrix field.
void BindSpace(NNS_MATRIX* out, int32_t i)
{
    nnMultiplyMatrix(out, &gWalk.list[i], &gWalk.object->nodes[i].invBind);
}

void DrawNodeBound(int32_t i, bool hidden)
{
    const NNS_OBJECT_NODE& n = gWalk.object->nodes[i];
    const NNS_MATRIX* m = &gWalk.list[i];
    // A box needs NND_NODE_BBOX set and NND_NODE_BBOX_UNUSED clear. Otherwise, or when spheres are
    // forced, the node's sphere is both tested and drawn.
    const bool box = (n.flags & (NND_NODE_BBOX | NND_NODE_BBOX_UNUSED)) == NND_NODE_BBOX &&
                     !(gWalk.flags & NND_CIRCUM_SPHERE_ALWAYS);
    // A hidden node skips the clip test and keeps this class, so Shown drops it unless
    // NND_CIRCUM_OUTSIDE is set.
    uint32_t clipClass = NND_NODESTATUS_HIDE;
    if (!hidden)
        clipClass = ClassOf(box ? nnCalcClipBoxNode(&n, m) : nnCalcClip(&n.center, n.radius, m));
    if (!Shown(clipClass))
        return;
    const float* color = nngNodeCircumCol[nnEstCircumColNum(clipClass)];
    if (box)
        nnDrawClipBoxCore(&n.center, n.boxSize.x, n.boxSize.y, n.boxSize.z, m, color, 1);
    else
        nnDrawCircumsphereCore(&n.center, n.radius, m, color, 1);
}

// A mesh-set record starts with its sphere: centre, then radius.
void DrawMeshSetBounds(int32_t i)
{
    NNS_MATRIX m;
    BindSpace(&m, i);
    const NNS_OBJECT* o = gWalk.object;
    // Mesh sets are stored by sub-object, not by node, so every set is scanned for each visited
    // node and those bound to other nodes are skipped.
    for (int32_t s = 0; s < o->subobjCount; ++s) {
        const NNS_OBJECT_SUBOBJ& sub = o->subobjs[s];
        for (int32_t k = 0; k < sub.meshSetCount; ++k) {
            const NNS_OBJECT_MESHSET& set = sub.meshSets[k];
            if (set.node != i)
                continue;
            NNS_VECTOR c;
            float r;
            std::memcpy(&c, &set.reserved0[0], sizeof c);
            std::memcpy(&r, &set.reserved0[3], sizeof r);
            const uint32_t clipClass = ClassOf(nnCalcClip(&c, r, &m));
            if (Shown(clipClass))
                nnDrawCircumsphereCore(&c, r, &m, nnsMsstCircumCol[nnEstCircumColNum(clipClass)], 1);
        }
    }
}

void WalkNodes(int32_t index, bool hidden)
{
    const NNS_OBJECT_NODE* nodes = gWalk.object->nodes;
    // Siblings are followed in the loop and children by recursion, so stack depth grows with the
    // depth of the tree, not with its width. A negative index ends either chain.
    for (int32_t i = index; i >= 0; i = nodes[i].sibling) {
        const NNS_OBJECT_NODE& n = nodes[i];
        // The object sphere is drawn once the walk reaches node 0, in its own colour and without a
        // clip test, so neither hiding nor the clip class suppresses it.
        if (i == 0 && (gWalk.flags & NND_CIRCUM_OBJECT)) {
            NNS_MATRIX m = gWalk.list[0];
            if (!(n.flags & NND_NODE_NO_INVBIND))
                BindSpace(&m, 0);
            nnDrawCircumsphereCore(&gWalk.object->center, gWalk.object->radius, &m, nngObjCircumCol, 1);
        }
        // NND_NODE_HIDE affects this node alone, while NND_NODE_HIDE_FAMILY also passes down to
        // the children below. Neither reaches the siblings, because hidden itself is not changed.
        const bool hiddenHere = hidden || (n.flags & (NND_NODE_HIDE | NND_NODE_HIDE_FAMILY));
        if (gWalk.flags & NND_CIRCUM_NODE)
            DrawNodeBound(i, hiddenHere);
        if (gWalk.flags & NND_CIRCUM_MESHSET)
            DrawMeshSetBounds(i);
        if (n.child >= 0)
            WalkNodes(n.child, hidden || (n.flags & NND_NODE_HIDE_FAMILY));
    }
}

// Draws what the flags ask for: the object sphere alone without a walk, else the
// walker over the node matrices `pose` fills.
template <class Pose> void DrawObject(const NNS_OBJECT* object, const NNS_MATRIX* m, uint32_t flags,
                                      void (*walker)(int32_t, int), Pose pose)
{
    m = nnPoseBase(m);
    if (flags == 0)
        return;
    // Only the exact value takes this path. NND_CIRCUM_OBJECT with NND_CIRCUM_OUTSIDE, 0x10100,
    // goes through the walk instead, where the sphere is placed by node 0's matrix rather than by
    // m.
    if (flags == NND_CIRCUM_OBJECT) {
        nnDrawCircumsphereCore(&object->center, object->radius, m, nngObjCircumCol, 1);
        return;
    }
    // The walk starts by reading node 0 and its matrix, so an object without nodes must stop here.
    if (object->nodeCount <= 0)
        return;
    std::vector<NNS_MATRIX> list(size_t(object->nodeCount));
    pose(list.data(), m);
    gWalk = {object, list.data(), flags};
    walker(0, 0);
    // Cleared before list is destroyed, so gWalk keeps no pointer to freed matrices.
    gWalk = {};
}

} // namespace

// All three steps share one walk, since the difference between the poses is already settled in the
// matrix list.
void nnDrawCircumsphereNode(int32_t index, int hidden) { WalkNodes(index, hidden != 0); }
void nnDrawCircumsphereMotionNode(int32_t index, int hidden) { WalkNodes(index, hidden != 0); }
void nnDrawCircumsphereTRSListNode(int32_t index, int hidden) { WalkNodes(index, hidden != 0); }

void nnDrawCircumsphere(const NNS_OBJECT* object, const NNS_MATRIX* m, NNS_MATRIX_STACK*, uint32_t flags)
{
    DrawObject(object, m, flags, nnDrawCircumsphereNode,
               [object](NNS_MATRIX* list, const NNS_MATRIX* base) { nnCalcMatrixList(list, object, base); });
}

void nnDrawClipBound(const NNS_OBJECT* object, const NNS_MATRIX* m, NNS_MATRIX_STACK* stack, uint32_t flags)
{
    nnDrawCircumsphere(object, m, stack, flags);
}

void nnDrawCircumsphereMotion(const NNS_OBJECT* object, const NNS_MOTION* motion, float frame,
                              const NNS_MATRIX* m, NNS_MATRIX_STACK* stack, uint32_t flags)
{
    if (!(motion->type & NN_MOTION_KIND_NODE))
        return;
    // f serves only to test whether the frame is usable. The pose callback receives the original
    // frame, not the mapped one.
    float f;
    if (!nnCalcMotionFrame(&f, motion->type, motion->start, motion->end, frame)) {
        nnDrawCircumsphere(object, m, stack, flags);
        return;
    }
    DrawObject(object, m, flags, nnDrawCircumsphereMotionNode,
               [&](NNS_MATRIX* list, const NNS_MATRIX* base) {
                   nnCalcMatrixListMotion(list, object, motion, frame, base);
               });
}

void nnDrawClipBoundMotion(const NNS_OBJECT* object, const NNS_MOTION* motion, float frame,
                           const NNS_MATRIX* m, NNS_MATRIX_STACK* stack, uint32_t flags)
{
    nnDrawCircumsphereMotion(object, motion, frame, m, stack, flags);
}

void nnDrawCircumsphereTRSList(const NNS_OBJECT* object, const NNS_TRS* trs, const NNS_MATRIX* m,
                               NNS_MATRIX_STACK*, uint32_t flags)
{
    DrawObject(object, m, flags, nnDrawCircumsphereTRSListNode,
               [&](NNS_MATRIX* list, const NNS_MATRIX* base) { nnCalcMatrixListTRSList(list, object, trs, base); });
}

void nnDrawClipBoundTRSList(const NNS_OBJECT* object, const NNS_TRS* trs, const NNS_MATRIX* m,
                            NNS_MATRIX_STACK* stack, uint32_t flags)
{
    nnDrawCircumsphereTRSList(object, trs, m, stack, flags);
}

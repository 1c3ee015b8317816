// Statistics of an object: what it holds, and what one draw would submit.
#include "nnlib/DrawObj/nnObjectCopy.h"
#include "nnlib/Material/nnMaterial.h"

#include <cstring>

namespace {

// Without a status list nothing is hidden; otherwise bit 0 of the node's word hides it.
bool Hidden(const uint32_t* statusList, int32_t node) { return statusList && (statusList[node] & 1u); }

// Reads the count from whichever descriptor the kind names, because the two kinds are reached
// through different pointers.
int32_t TextureMapCount(const NNS_MATERIALPTR& m)
{
    // Word 20 of both descriptor kinds.
    if (m.kind & NND_MATERIAL_STDSHADER)
        return m.std->texCount;
    if (m.kind & NND_MATERIAL_GL)
        return m.gl->texCount;
    // A material of neither kind adds no textures.
    return 0;
}

void AddPrimitives(NNS_OBJECT_MEASURE* m, const NNS_OBJECT* o, const NNS_OBJECT_MESHSET& set)
{
    nnCalcMeasurePrimitiveList(&o->primLists[set.primList], &m->primitives, &m->vertices);
}

} // namespace

// Zeroing has to come before the first measurement, since the counting functions only add to what
// is there. That also lets one measure sum several objects.
void nnSetUpObjectMeasure(NNS_OBJECT_MEASURE* measure) { std::memset(measure, 0, sizeof *measure); }

// Adds to both totals rather than setting them. A strip counts as one primitive however long it
// is: two strips of 5 and 4 indices add 2 primitives and 9 vertices. A kind that matches no branch
// adds nothing.
void nnCalcMeasurePrimitiveList(const NNS_PRIMLISTPTR* primList, uint32_t* primitives, uint32_t* vertices)
{
    const uint32_t kind = primList->kind;
    if (kind & NND_PRIMLIST_GL) {
        const auto* d = static_cast<const NNS_PRIMLIST_GL_DESC*>(primList->desc);
        *primitives += uint32_t(d->stripCount);
        for (int32_t i = 0; i < d->stripCount; ++i)
            *vertices += uint32_t(d->indexCounts[i]);
    } else if (kind & (NND_PRIMLIST_COMMON_STRIP_CW | NND_PRIMLIST_COMMON_STRIP_CCW)) {
        const auto* d = static_cast<const NNS_PRIMLIST_COMMON_STRIP*>(primList->desc);
        *primitives += uint32_t(d->stripCount);
        for (int32_t i = 0; i < d->stripCount; ++i)
            *vertices += d->stripLengths[i];
    } else if (kind & (NND_PRIMLIST_COMMON_TRIANGLES | NND_PRIMLIST_COMMON_QUADS)) {
        // Separate primitives have a fixed size, so 10 quads add 10 primitives and 40 vertices.
        const auto* d = static_cast<const NNS_PRIMLIST_COMMON_LIST*>(primList->desc);
        *primitives += uint32_t(d->primCount);
        *vertices += uint32_t(d->primCount) * (kind & NND_PRIMLIST_COMMON_TRIANGLES ? 3u : 4u);
    } else if (kind & NND_PRIMLIST_COMMON_MIXED) {
        // Both shapes are summed: 2 triangles and 3 quads add 5 primitives and 6 + 12 = 18
        // vertices.
        const auto* d = static_cast<const NNS_PRIMLIST_COMMON_MIXED*>(primList->desc);
        *primitives += uint32_t(d->triangleCount) + uint32_t(d->quadCount);
        *vertices += 3u * uint32_t(d->triangleCount) + 4u * uint32_t(d->quadCount);
    }
}

const NNS_OBJECT* nnCalcObjectMeasure(NNS_OBJECT_MEASURE* st, NNS_OBJECT_MEASURE* dr, const NNS_OBJECT* o,
                                      const NNS_MATRIX*, const uint32_t* statusList, uint32_t kindMask, uint32_t,
                                      uint32_t)
{
    // The static part ignores the status list and the kind mask, so hidden mesh sets are counted
    // too.
    if (st) {
        st->objects += 1;
        st->subobjs += uint32_t(o->subobjCount);
        st->nodes += uint32_t(o->nodeCount);
        st->matrices += uint32_t(o->matrixCount);
        st->materials += uint32_t(o->materialCount);
        st->textures += uint32_t(o->texCount);
        for (int32_t s = 0; s < o->subobjCount; ++s) {
            const NNS_OBJECT_SUBOBJ& sub = o->subobjs[s];
            st->meshSets += uint32_t(sub.meshSetCount);
            for (int32_t m = 0; m < sub.meshSetCount; ++m)
                AddPrimitives(st, o, sub.meshSets[m]);
        }
    }
    if (dr) {
        // Visible nodes are counted whatever the mask selects, even if none of them has a mesh set
        // to draw.
        for (int32_t n = 0; n < o->nodeCount; ++n)
            dr->nodes += Hidden(statusList, n) ? 0u : 1u;
        // The mask as given: unlike the drawers, 0x80000000 is not widened here.
        bool counted = false;
        int32_t lastMaterial = -1;
        bool haveMaterial = false;
        for (int32_t s = 0; s < o->subobjCount; ++s) {
            const NNS_OBJECT_SUBOBJ& sub = o->subobjs[s];
            // At least one draw kind bit and one matrix kind bit must survive the mask, otherwise
            // the whole subobject is skipped.
            const uint32_t common = sub.kind & kindMask;
            if (!(common & NND_SUBOBJ_DRAWKINDS) || !(common & NND_SUBOBJ_MATRIXKINDS))
                continue;
            // Counted before its mesh sets are looked at, so a subobject whose sets are all hidden
            // still adds one.
            dr->subobjs += 1;
            for (int32_t m = 0; m < sub.meshSetCount; ++m) {
                const NNS_OBJECT_MESHSET& set = sub.meshSets[m];
                if (Hidden(statusList, set.node))
                    continue;
                counted = true;
                dr->meshSets += 1;
                // Counts material changes, not distinct materials: sets using 4, 4, 7, 4 add 3.
                // The last material carries over from one subobject to the next, and hidden sets
                // do not disturb it.
                if (!haveMaterial || set.material != lastMaterial) {
                    dr->materials += 1;
                    dr->textures += uint32_t(TextureMapCount(o->materials[set.material]));
                    lastMaterial = set.material;
                    haveMaterial = true;
                }
                // A one-matrix subobject needs one matrix per mesh set; others need the whole
                // matrix id list of their GL vertex list.
                if (sub.kind & NND_SUBOBJ_ONEMATRIX) {
                    dr->matrices += 1;
                } else {
                    const NNS_VTXLISTPTR& v = o->vtxLists[set.vtxList];
                    if (v.kind & NND_VTXLIST_GL)
                        dr->matrices += uint32_t(v.gl->matrixIdCount);
                }
                AddPrimitives(dr, o, set);
            }
        }
        // The object counts once, and only if some mesh set passed both the mask and the status
        // list.
        if (counted)
            dr->objects += 1;
    }
    return o;
}

// Selection is left to nnIsSubobjSelected, so the result can differ from the draw measure's
// subobject count, which uses the mask unwidened.
int32_t nnCountSubObject(const NNS_OBJECT* object, uint32_t kindMask)
{
    int32_t n = 0;
    for (int32_t s = 0; s < object->subobjCount; ++s)
        n += nnIsSubobjSelected(object->subobjs[s].kind, kindMask) ? 1 : 0;
    return n;
}

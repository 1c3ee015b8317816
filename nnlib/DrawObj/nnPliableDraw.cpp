/*
 * Draws pliable objects from their work lists, whose vertices are already blended, so no matrix
 * palette is passed on. A single object goes through the ordinary initial-pose drawer by way of a
 * copied object header whose vertex lists are the work lists. Several objects of one source take a
 * loop of their own: subobject, mesh set, material pass, then instance. Both show whatever the
 * last blend left in the work lists.
 */
#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/DrawObj/nnNormalLine.h"
#include "nnlib/DrawObj/nnPliable.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/nnGL.h"

namespace {

// The mask of the skinned subobjects that share a drawing kind with kindMask.
uint32_t SkinnedMask(uint32_t kindMask)
{
    // NND_SUBOBJ_ALL is matched as a whole value and stands for every drawing kind; from other
    // masks the bits outside the drawing kinds are dropped.
    const uint32_t kinds = kindMask == NND_SUBOBJ_ALL ? NND_SUBOBJ_DRAWKINDS : kindMask & NND_SUBOBJ_DRAWKINDS;
    return kinds | NND_SUBOBJ_SKINNED;
}

// The source object seen through the work entries: drawn by the initial-pose
// drawer, each mesh set meets the work list of its vertex list. It outlives the
// draw because the draw callback record keeps pointing at it.
NNS_OBJECT _nnPliableView;

bool Hidden(const uint32_t* const* statusLists, int32_t i, int32_t node)
{
    // Bit 0 of the node's word hides it; a null array, or a null list for instance i, hides
    // nothing.
    return statusLists && statusLists[i] && (statusLists[i][node] & 1u);
}

} // namespace

void nnDrawPliableObject(const NNS_PLIABLEOBJ* p, const NNS_MATRIX* modelView, const uint32_t* statusList,
                         uint32_t kindMask, uint32_t low, uint32_t high)
{
    _nnPliableView = *p->object;
    // The copy is shallow: mesh sets, materials and primitive lists stay the source's own, and the
    // next call overwrites this same view.
    _nnPliableView.vtxLists = p->vtxLists;
    nnDrawObjectInitialPose(&_nnPliableView, modelView, statusList, SkinnedMask(kindMask), low, high);
}

void nnDrawMultiPliableObject(const NNS_PLIABLEOBJ* const* p, const NNS_MATRIX* const* matrices,
                              const uint32_t* const* statusLists, uint32_t kindMask, uint32_t low, uint32_t high,
                              int32_t n)
{
    if ((low & NND_DRAW_NOTHING) || n < 1)
        return;
    // Mesh sets, materials and primitive lists are read from the first object's source, so all n
    // objects must share it; their work lists then match index by index.
    const NNS_OBJECT* src = p[0]->object;
    if (src->subobjCount <= 0)
        return;
    const NnGlTable& gl = nnGetGlTable();
    NNS_DRAWCALLBACK_VAL& val = nngDrawCallBackVal;
    val.object = const_cast<NNS_OBJECT*>(src);
    val.matrixList = nullptr;
    val.statusList = statusLists ? const_cast<uint32_t*>(statusLists[0]) : nullptr;
    val.kindMask = kindMask;
    val.drawFlagLow = low;
    val.drawFlagHigh = high;
    // -1 equals no material or vertex-list index, so the first mesh set cannot pass for a
    // repetition of an earlier one.
    val.prevMaterial = -1;
    val.prevVtxList = -1;
    gl.ShadeModel(GL_SMOOTH);
    gl.PolygonMode(GL_FRONT_AND_BACK, (low & NND_DRAW_DEBUG_COLOR) == NND_DEBUGCOLOR_WIRE ? GL_LINE : GL_FILL);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    const bool lines = (low & (NND_DRAW_NORMAL_LINES | NND_DRAW_TANGENT_LINES)) != 0;
    const uint32_t mask = SkinnedMask(kindMask);
    for (int32_t s = 0; s < src->subobjCount; ++s) {
        const NNS_OBJECT_SUBOBJ& sub = src->subobjs[s];
        if (!nnIsSubobjSelected(sub.kind, mask))
            continue;
        val.subobj = s;
        for (int32_t m = 0; m < sub.meshSetCount; ++m) {
            const NNS_OBJECT_MESHSET& set = sub.meshSets[m];
            const NNS_PRIMLISTPTR* prim = &src->primLists[set.primList];
            val.meshSet = m;
            val.node = set.node;
            val.material = set.material;
            val.materialPtr = &src->materials[set.material];
            val.vtxList = set.vtxList;
            val.vtxListPtr = &p[0]->vtxLists[set.vtxList];
            val.pass = 0;
            val.repeat = 0;
            // A further pass runs while val.repeat is non-zero; when nnPutMaterial returns false,
            // the remaining passes of this mesh set are dropped and the next set follows.
            do {
                if (!nnPutMaterial(&val))
                    break;
                val.prevMaterial = set.material;
                val.prevVtxList = set.vtxList;
                for (int32_t i = 0; i < n; ++i) {
                    const NNS_VTXLISTPTR* work = &p[i]->vtxLists[set.vtxList];
                    if (Hidden(statusLists, i, set.node) || !(work->kind & NND_VTXLIST_GL))
                        continue;
                    if (matrices && matrices[i]) {
                        gl.MatrixMode(GL_MODELVIEW);
                        gl.LoadMatrixf(matrices[i]->m);
                    }
                    if (lines) {
                        nnDrawObjectNormal(work, prim, nullptr, low, high);
                    } else {
                        nnDrawObjectVertexListInitialPose(work, low, high);
                        nnDrawObjectPrimitiveList(prim, low, high);
                    }
                }
            } while (val.repeat != 0);
        }
    }
}

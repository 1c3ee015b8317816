// Pliable objects: for every skinned GL vertex list of a model object a work list
// into which the processor blends positions, normals, tangents and binormals under
// the matrix palette, once per frame; the work lists are then drawn like unskinned
// geometry in their initial pose, as often as wanted.
#pragma once

#include <cstdint>

#include "nnlib/nnMath.h"
#include "nnlib/nnTypes.h"

// Init flag: the work lists' data go into GL buffer objects.
constexpr uint32_t NND_PLIABLE_GL_BUFFER = 0x2;

// Laid at the start of the caller's buffer; the work entries (one per vertex list
// of the source, same index) follow it, then the owner-node map (one s32 per vertex
// list), then each work descriptor with its arrays and data.
struct NNS_PLIABLEOBJ {
    uint32_t flags;
    const NNS_OBJECT* object;
    int32_t size;
    NNS_VTXLISTPTR* vtxLists;
};
static_assert(sizeof(NNS_PLIABLEOBJ) == 16);

// The owner-node map after the work entries.
inline int32_t* nnPliableOwnerMap(const NNS_PLIABLEOBJ* p)
{
    return reinterpret_cast<int32_t*>(p->vtxLists + p->object->vtxListCount);
}

// Bytes used; with a null destination nothing is written and no GL call is made.
int32_t nnInitPliableObject(void* dst, const NNS_OBJECT* src, uint32_t flags);
int32_t nnCalcPliableObjectBufferSize(const NNS_OBJECT* src, uint32_t flags);
void nnCalcPliableObject(NNS_PLIABLEOBJ* p, const NNS_MATRIX* matrixList, uint32_t unused);
// Lists whose owner is hidden by the status list (or, for objects before format
// version 3, that no visible mesh set uses) keep their previous work data.
void nnCalcPliableObjectNodeStatusList(NNS_PLIABLEOBJ* p, const NNS_MATRIX* matrixList, const uint32_t* statusList);
// Releases the work lists' buffer objects; returns the vertex-list count.
int32_t nnDeleteBufferPliableObjectGL(NNS_PLIABLEOBJ* p);
int32_t nnExitPliableObject(NNS_PLIABLEOBJ* p);

// The four blend routines: the same results, in different speeds. The blend picks
// one per list; they are named here so that each can be run on its own.
enum NnPliableBlend : int32_t {
    NND_PLIABLE_BLEND_GENERAL,
    NND_PLIABLE_BLEND_NORMAL,    // position and normal only
    NND_PLIABLE_BLEND_DEFAULT,   // format 0x40000000: vectors from the palette matrices
    NND_PLIABLE_BLEND_NTB,       // position, normal, tangent and binormal
};
NnPliableBlend nnChoosePliableBlend(const NNS_VTXLIST_GL_DESC* src, const NNS_VTXLIST_GL_DESC* work);
// Blends one list; srcBase and workBase are added to the array pointers (mapped
// buffers, or null for data in memory). Returns the routine that ran: a
// specialised routine whose arrays are not there falls back to the general one.
NnPliableBlend nnBlendPliableVertexList(NnPliableBlend routine, const NNS_VTXLIST_GL_DESC* src,
                                        const uint8_t* srcBase, const NNS_VTXLIST_GL_DESC* work,
                                        uint8_t* workBase, const NNS_MATRIX* matrixList);

// Draws the skinned subobjects (kind 0x200 sharing a drawing kind with the mask)
// from the work lists in their initial-pose way, under the model-view matrix (the
// identity when null).
void nnDrawPliableObject(const NNS_PLIABLEOBJ* p, const NNS_MATRIX* modelView, const uint32_t* statusList,
                         uint32_t kindMask, uint32_t drawFlagLow, uint32_t drawFlagHigh);
// n pliable objects of one source, mesh set by mesh set, each material set up once
// for all n; instance i under matrices[i] when given, hidden by statusLists[i].
void nnDrawMultiPliableObject(const NNS_PLIABLEOBJ* const* p, const NNS_MATRIX* const* matrices,
                              const uint32_t* const* statusLists, uint32_t kindMask, uint32_t drawFlagLow,
                              uint32_t drawFlagHigh, int32_t n);

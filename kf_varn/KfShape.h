// Shape and morph handles over model data images (an "NLIF" information chunk first).
//
// The handles relocate the image they are given in place and take no length: the
// caller runs the image checker over the bytes first, and hands each image over
// exactly once (a second relocation corrupts it).
#pragma once

#include <cstdint>

typedef void* KfShapeHandle; // main record of a relocated image, or null

struct KfMorphHandle {
    uint32_t reserved0;
    void* morph;        // main record of a relocated morph image
    uint32_t reserved2;
    float* blend_rates; // the caller's array, one rate per target
    uint32_t reserved4;
};
static_assert(sizeof(KfMorphHandle) == 20);

// Relocates a checked image and returns its main record; raises notification (3, 55)
// and returns null when the bytes do not begin with "NLIF".
void* kfmShapeRelocateChunk(void* data);
int KfmCreateShapeHandle(KfShapeHandle* handle, void* data);
void KfmDestroyShapeHandle(KfShapeHandle* handle);

int KfmCreateMorphHandle(KfMorphHandle* handle);
void KfmDestroyMorphHandle(KfMorphHandle* handle);
// Relocates a checked morph image into the handle; raises (3, 56) and returns 0,
// leaving the handle as it was, when the bytes do not begin with "NLIF".
int KfmCreateMorphChunkHandle(KfMorphHandle* handle, void* data);
int KfmMoveShapeChunk();
int KfmMoveMorphChunk();
// End frame of the morph motion: the float at byte 8 of the morph record.
float KfmGetMaxMorphMotionFrame(const KfMorphHandle* handle);
float KfmSetMorphBlendRate(KfMorphHandle* handle, int unused, int index, float rate);
float KfmGetMorphBlendRate(const KfMorphHandle* handle, int unused, int index);

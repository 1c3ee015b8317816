/*
 * Binds relocated data images to handles: a tag test gates the relocation, the resolved main
 * record goes into the handle, and the destroy functions only clear the handle, leaving the image
 * and the rate array to the caller.
 */
#include "kf_varn/KfShape.h"

#include <cstring>

#include "kf_varn/KfGraphicsServices.h"
#include "kf_varn/KfNotify.h"

namespace {

// Reads four bytes without a null or length test, so data must point to at least that many.
bool IsInfoChunk(const void* data) { return std::memcmp(data, "NLIF", 4) == 0; }

} // namespace

void* kfmShapeRelocateChunk(void* data)
{
    if (!IsInfoChunk(data)) {
        KfNotify(3, 55);
        return nullptr;
    }
    return HyNnBinResolvePointer(data);
}

int KfmCreateShapeHandle(KfShapeHandle* handle, void* data)
{
    void* main = kfmShapeRelocateChunk(data);
    if (!main)
        return 0;
    *handle = main;
    return 1;
}

void KfmDestroyShapeHandle(KfShapeHandle* handle) { *handle = nullptr; }

int KfmCreateMorphHandle(KfMorphHandle* handle)
{
    std::memset(handle, 0, sizeof *handle);
    return 1;
}

void KfmDestroyMorphHandle(KfMorphHandle* handle) { std::memset(handle, 0, sizeof *handle); }

int KfmCreateMorphChunkHandle(KfMorphHandle* handle, void* data)
{
    if (!IsInfoChunk(data)) {
        KfNotify(3, 56);
        return 0;
    }
    // Also clears blend_rates, so the rate array has to be attached after this call.
    std::memset(handle, 0, sizeof *handle);
    handle->morph = HyNnBinResolvePointer(data);
    return 1;
}

int KfmMoveShapeChunk() { return 1; }
int KfmMoveMorphChunk() { return 1; }

float KfmGetMaxMorphMotionFrame(const KfMorphHandle* handle)
{
    float end;
    // Needs a handle with a morph record; one fresh from KfmCreateMorphHandle holds null.
    std::memcpy(&end, static_cast<const uint8_t*>(handle->morph) + 8, sizeof end);
    return end;
}

float KfmSetMorphBlendRate(KfMorphHandle* handle, int, int index, float rate)
{
    // The index is used unchecked; the caller gets the previous rate back and can restore it.
    const float old = handle->blend_rates[index];
    handle->blend_rates[index] = rate;
    return old;
}

float KfmGetMorphBlendRate(const KfMorphHandle* handle, int, int index)
{
    return handle->blend_rates[index];
}

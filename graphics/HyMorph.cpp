/*
 * Builds the morph side of a model. Each file container checks its chunk and makes a handle on it,
 * and setting a target list on a bound object produces a morph object, a weight array and a
 * pliable object. The handle's words hold the morph object, the target and the weights, which is
 * where the draw code finds them. An object has to be bound, and both containers valid, before a
 * target is set; rates or a morph motion then fill the weights. A failure raises a notification
 * and leaves the container marked failed or the morph empty.
 */
#include "graphics/HyMorph.h"

#include <cstring>

#include "graphics/HyModel.h"
#include "graphics/HyNotify.h"
#include "graphics/HyObjectManager.h"
#include "nnlib/Morph/nnMorph.h"
#include "nnlib/nnBinImage.h"
#include "system/IzHeap.h"

namespace {

constexpr int kBadMorphTarget = 68;
constexpr int kBadMorphMotion = 69;
constexpr int kMorphFailed = 70;
constexpr uint32_t kMorphMask = 0x3FF;

void Free(void* p)
{
    if (p)
        IzHeapFree(p, 0);
}

void* Alloc(int64_t bytes)
{
    // The size is cast to 32 bits below, so the 64-bit total is bounded first: 5 GiB would
    // otherwise wrap to 1 GiB. A total of 0 gives null as well.
    if (bytes <= 0 || bytes > 0x7FFFFFFF)
        return nullptr;
    return IzHeapAlloc(unsigned(bytes), 0);
}

} // namespace

// ---------------------------------------------------------------------------
// HyMorphTarget.

HyMorphTarget::HyMorphTarget(void* file, unsigned int length) : HyContainer(file, length), m_shape(nullptr), m_valid(0)
{
    m_tag = HY_TAG_MORPH_TARGET;
    m_dataType = 1;
    if (IsFailed())
        return;
    void* copy = _hyCheckedNnChunk(this, NND_CHUNK_MORPHTARGET);
    // On failure m_valid stays 0, which keeps the destructor from destroying a handle that was not
    // made.
    if (!copy || !KfmCreateShapeHandle(&m_shape, copy)) {
        m_shape = nullptr;
        HyNotify(3, kBadMorphTarget);
        m_status |= HY_CONTAINER_FAILED;
        return;
    }
    m_valid = 1;
    m_deleteDelay = 0;
    m_status |= HY_CONTAINER_READY;
}

HyMorphTarget::~HyMorphTarget()
{
    if (m_valid)
        KfmDestroyShapeHandle(&m_shape);
}

// ---------------------------------------------------------------------------
// The morph motion and the morph.

HyMorphBase::HyMorphBase(void* file, unsigned int length, uint32_t tag)
    : HyContainer(file, length), m_handle{}, m_valid(0), m_nnObject(nullptr), m_pliable(nullptr)
{
    m_tag = tag;
    m_dataType = 1;
}

HyMorphBase::~HyMorphBase() = default;

void HyMorphBase::PostMoveChunk(const void* old_chunk, void* new_chunk)
{
    if (old_chunk && new_chunk && m_valid)
        KfmMoveMorphChunk();
}

void HyMorphBase::_FreeMorph(bool deleteBuffers)
{
    // The GL buffers are deleted while the pliable object still exists, because the call works on
    // that object.
    if (m_pliable && deleteBuffers)
        nnDeleteBufferPliableObjectGL(m_pliable);
    Free(m_pliable);
    m_pliable = nullptr;
    Free(m_handle.blend_rates);
    m_handle.blend_rates = nullptr;
    // The morph object is reached through reserved0, so it is freed before that word is cleared.
    Free(GetMorphObject());
    m_handle.reserved0 = 0;
    m_handle.reserved2 = 0;
    // With a count of 0, SetRate and GetRate refuse every index and SetRateAll loops over nothing,
    // so the null weights are not touched.
    m_handle.reserved4 = 0;
}

int HyMorphBase::_SetTarget(HyMorphTarget* target, bool deleteBuffers)
{
    // The old morph goes first, so a call that fails below leaves nothing bound, not the previous
    // target.
    _FreeMorph(deleteBuffers);
    const NNS_MORPHTARGETLIST* list = target && target->m_valid ? target->GetTargetList() : nullptr;
    if (!m_valid || !m_nnObject || !list) {
        HyNotify(3, kMorphFailed);
        return 0;
    }
    // A target file holds no object of its own to size its vertex data by: they are
    // checked against the object they are to morph.
    const void* copy = target->GetChunk();
    if (!nnCheckMorphTargetsForObject(list, copy, copy ? _hyObjectManagerChunkCopySize(copy, 0) : 0, m_nnObject)) {
        HyNotify(3, kBadMorphTarget);
        return 0;
    }
    void* morph = Alloc(nnCalcMorphObjectBufferSize(m_nnObject, list, kMorphMask));
    const int32_t count = list->count;
    // Three targets take 12 bytes. A list without targets needs no weights, and a null pointer is
    // then no failure.
    float* weights = count > 0 ? static_cast<float*>(Alloc(int64_t(count) * 4)) : nullptr;
    // Both or nothing: a morph without its weights must not be drawn.
    if (!morph || (count > 0 && !weights)) {
        Free(morph);
        Free(weights);
        HyNotify(3, kMorphFailed);
        return 0;
    }
    m_handle.reserved0 = uint32_t(reinterpret_cast<uintptr_t>(morph));
    // This is the address of the target's m_shape, not of the list, so the target container must
    // outlive the binding.
    m_handle.reserved2 = uint32_t(reinterpret_cast<uintptr_t>(&target->m_shape));
    m_handle.reserved4 = uint32_t(count);
    m_handle.blend_rates = weights;
    if (weights)
        memset(weights, 0, size_t(count) * 4);
    nnInitMorphObject(morph, m_nnObject, list, kMorphMask);
    const auto* morphObject = static_cast<const NNS_OBJECT*>(morph);
    // The size is taken from the morph object, which must be initialised by now. If this
    // allocation fails the morph is kept without a pliable object and the call still returns 1.
    void* pliable = Alloc(nnCalcPliableObjectBufferSize(morphObject, 0));
    if (pliable)
        nnInitPliableObject(pliable, morphObject, 0);
    m_pliable = static_cast<NNS_PLIABLEOBJ*>(pliable);
    return 1;
}

HyMorphMotion::HyMorphMotion(void* file, unsigned int length) : HyMorphBase(file, length, HY_TAG_MORPH_MOTION)
{
    if (IsFailed())
        return;
    void* copy = _hyCheckedNnChunk(this, NND_CHUNK_MORPHMOTION);
    if (!copy || !KfmCreateMorphChunkHandle(&m_handle, copy)) {
        // The destructor runs _FreeMorph even on a failed container, so the handle must hold nulls
        // for it to skip.
        memset(&m_handle, 0, sizeof m_handle);
        HyNotify(3, kBadMorphMotion);
        m_status |= HY_CONTAINER_FAILED;
        return;
    }
    m_valid = 1;
    m_deleteDelay = 0;
    m_status |= HY_CONTAINER_READY;
}

HyMorphMotion::~HyMorphMotion()
{
    // _FreeMorph reads its pointers from the handle, so it runs before the handle is destroyed.
    _FreeMorph(true);
    if (m_valid)
        KfmDestroyMorphHandle(&m_handle);
}

float HyMorphMotion::GetMaxMotionFrame() const { return m_valid ? KfmGetMaxMorphMotionFrame(&m_handle) : 0.0f; }

HyMorph::HyMorph() : HyMorphBase(nullptr, 0, HY_TAG_MORPH)
{
    if (IsFailed())
        return;
    if (!KfmCreateMorphHandle(&m_handle)) {
        HyNotify(3, kMorphFailed);
        m_status |= HY_CONTAINER_FAILED;
        return;
    }
    m_valid = 1;
    m_deleteDelay = 0;
    m_status |= HY_CONTAINER_READY;
}

HyMorph::~HyMorph()
{
    _FreeMorph(false);
    if (m_valid)
        KfmDestroyMorphHandle(&m_handle);
}

int HyMorph::SetRate(int index, float rate)
{
    if (index < 0 || index >= GetTargetCount())
        return 0;
    KfmSetMorphBlendRate(&m_handle, 0, index, rate);
    return 1;
}

int HyMorph::SetRateAll(float rate)
{
    for (int i = 0; i < GetTargetCount(); ++i)
        m_handle.blend_rates[i] = rate;
    return 1;
}

float HyMorph::GetRate(int index, float)
{
    if (index < 0 || index >= GetTargetCount())
        return 0.0f;
    return KfmGetMorphBlendRate(&m_handle, 0, index);
}

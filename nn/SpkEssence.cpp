/*
 * Finds the model-renderer file inside a chunk, classifies it by its data chunks and lets the
 * motion, camera, light and morph-target essences pick up their records from it. Bounds come
 * first, then the image check, then the set-up call that fills the pointers. The essences free
 * none of the records they point to. The frame queries at the end read the motions so attached.
 */
#include "nn/SpkEssence.h"

#include <cstring>

#include "nn/SpkNnu.h"
#include "nnlib/Math/nnMotion.h"
#include "nnlib/nnBinImage.h"
#include "nnlib/nnTypes.h"

SpkEssenceBase::SpkEssenceBase() { m_tag = SPK_TAG_ESSENCE_BASE; }

void* _spkChunkData(SpChunk* chunk, uint32_t* length)
{
    if (!chunk)
        return nullptr;
    // The chunk spans its 8-byte tag-and-size head and `size` bytes after it.
    const uint64_t end = uint64_t(chunk->size) + 8;
    // The 64-bit sum cannot wrap for a huge size. With size 100 the end is 108: offset 108 passes
    // with length 0, offset 109 gives null. On null, *length is left as it was.
    if (chunk->data_offset < sizeof(SpChunk) || chunk->data_offset > end)
        return nullptr;
    *length = uint32_t(end - chunk->data_offset);
    return reinterpret_cast<uint8_t*>(chunk) + chunk->data_offset;
}

namespace {

// The chunk's data when the image checker accepts it; null otherwise. An image
// that was relocated before fails the check too, so nothing is relocated twice.
void* CheckedData(SpChunk* chunk)
{
    uint32_t length = 0;
    void* data = _spkChunkData(chunk, &length);
    if (!data || !nnCheckBinImage(data, length))
        return nullptr;
    return data;
}

// An essence without a motion record thus reports 0.
float EndFrame(const NNS_MOTION* motion) { return motion ? motion->end : 0.0f; }

} // namespace

// The walk is bounded by the file's own count and end chunk, not by a length, so the image must
// have passed the checker first, as GetNNDataInstanceType sees to.
unsigned int AnalyzeNNData(const void* file)
{
    NNS_BINCNK_INFOHEADER info;
    memcpy(&info, file, sizeof info);
    if (info.tag != NND_CHUNK_INFO)
        return 0;
    const uint8_t* chunk = static_cast<const uint8_t*>(file) + info.dataOffset;
    unsigned int kind = 0;
    for (int32_t i = 0; i < info.dataCount; ++i) {
        NNS_BINCNK_DATAHEADER head;
        memcpy(&head, chunk, sizeof head);
        if (head.tag == NND_CHUNK_END)
            break;
        // An object decides at once, wherever it stands; otherwise the last chunk before the end
        // wins. A motion chunk followed by a light chunk therefore classifies as the light.
        if (head.tag == NND_CHUNK_OBJECT)
            return NND_CHUNK_OBJECT;
        kind = head.tag;
        // The size leaves out the 8 bytes of tag and size: a size of 24 puts the next chunk 32
        // bytes on.
        chunk += 8 + head.size;
    }
    return kind;
}

// Must run before an essence attaches the chunk, since a relocated image fails the check and would
// classify as 0.
unsigned int GetNNDataInstanceType(SpChunk* chunk)
{
    const void* data = CheckedData(chunk);
    return data ? AnalyzeNNData(data) : 0;
}

// These differ from the id the factory is registered under, which essenceModel_GetMatchingID
// answers.
unsigned int SpkEssenceModel::GetMatchingId() { return SPK_ID_NXIF; }
unsigned int SpkEssenceMotion::GetMatchingId() { return SPK_ID_NXIF; }
unsigned int SpkEssenceCameraMotion::GetMatchingId() { return SPK_ID_NXIF; }
unsigned int SpkEssenceLightData::GetMatchingId() { return SPK_ID_NXIF; }
unsigned int SpkEssenceMorphTarget::GetMatchingId() { return SPK_ID_NXIF; }

// The base class's tag stays until AttachChunkData succeeds, so the tag tells an empty essence
// from a filled one.
SpkEssenceMotion::SpkEssenceMotion(uint32_t kind) : m_motion(nullptr), m_kind(kind) {}

int SpkEssenceMotion::AttachChunkData(SpChunk* chunk)
{
    void* data = CheckedData(chunk);
    if (!data)
        return 0;
    NNS_MOTION* motion = nullptr;
    switch (m_kind) {
    case SPK_MOTION_NODE: nnuBinSetUpMotion(&motion, data); break;
    case SPK_MOTION_MORPH: nnuBinSetUpMorphMotion(&motion, data); break;
    case SPK_MOTION_MATERIAL: nnuBinSetUpMaterialMotion(&motion, data); break;
    default: break;
    }
    // A file without the record of the essence's kind leaves it empty, so no spangle
    // takes it for a motion.
    if (!motion)
        return 0;
    m_motion = motion;
    m_tag = SPK_TAG_ESSENCE_MOTION;
    return 1;
}

SpkEssenceCameraMotion::SpkEssenceCameraMotion() : m_motion(nullptr), m_camera(nullptr) {}

int SpkEssenceCameraMotion::AttachChunkData(SpChunk* chunk)
{
    void* data = CheckedData(chunk);
    if (!data)
        return 0;
    // Neither pointer is tested: 1 means the image was accepted, and a null motion is left for
    // EndFrame to handle.
    nnuBinSetUpCameraMotion(&m_camera, &m_motion, data);
    m_tag = SPK_TAG_ESSENCE_CAMERA_MOTION;
    return 1;
}

SpkEssenceLightData::SpkEssenceLightData() : m_light(nullptr), m_motion(nullptr) {}

int SpkEssenceLightData::AttachChunkData(SpChunk* chunk)
{
    void* data = CheckedData(chunk);
    if (!data)
        return 0;
    nnuBinSetUpLightMotion(&m_light, &m_motion, data);
    m_tag = SPK_TAG_ESSENCE_LIGHT;
    return 1;
}

SpkEssenceMorphTarget::SpkEssenceMorphTarget() : m_targets(nullptr), m_chunk(nullptr) {}

int SpkEssenceMorphTarget::AttachChunkData(SpChunk* chunk)
{
    void* data = CheckedData(chunk);
    if (!data)
        return 0;
    nnuBinSetUpMorphTargetList(&m_targets, data);
    if (!m_targets)
        return 0;
    m_chunk = chunk;
    m_tag = SPK_TAG_ESSENCE_MORPH_TARGET;
    return 1;
}

// The cast is unchecked: the caller must pass a non-null essence of the matching class, here and
// in the next two queries.
float SpkMotionGetMaxFrame(SpkEssenceBase* essence)
{
    return EndFrame(static_cast<SpkEssenceMotion*>(essence)->m_motion);
}

float SpkCameraMotionGetMaxFrame(SpkEssenceBase* essence)
{
    return EndFrame(static_cast<SpkEssenceCameraMotion*>(essence)->m_motion);
}

float SpkLightMotionGetMaxFrame(SpkEssenceBase* essence)
{
    return EndFrame(static_cast<SpkEssenceLightData*>(essence)->m_motion);
}

// Ignores its argument, so null is fine here.
float SpkCellSpriteMotionGetMaxFrame(SpkEssenceBase*) { return 0.0f; }

/*
 * Walks the chunks of a model data image and returns pointers to the records inside it. The
 * object, motion, camera and light readers relocate the image in place first, then step from head
 * to head by the stored sizes and compare tags. The morph-target reader does not relocate, so it
 * has to follow one that did. The records stay in the caller's buffer and last only as long as it
 * does. The size functions walk the stored bytes and change nothing.
 */
#include "graphics/HyNnBin.h"

#include "nnlib/nnBinImage.h"

#include <cstring>

namespace {

const NNS_BINCNK_DATAHEADER* NextChunk(const NNS_BINCNK_DATAHEADER* c)
{
    // The stored size leaves out the 8-byte head: a chunk at 0x20 with size 0x38 is followed by
    // one at 0x20 + 8 + 0x38 = 0x60.
    return reinterpret_cast<const NNS_BINCNK_DATAHEADER*>(reinterpret_cast<const uint8_t*>(c) + 8 +
                                                          c->size);
}

// mainOffset counts from the first data chunk, not from the chunk that carries it.
void* MainRecord(unsigned char* base, const NNS_BINCNK_DATAHEADER* c) { return base + c->mainOffset; }

// The data chunks of a file, relocated on construction.
struct RelocatedChunks {
    int count;
    unsigned char* base;
    NNS_BINCNK_DATAHEADER* first;
    explicit RelocatedChunks(void* file) { smpBinSetNNChunkParameter(file, &count, &base, &first); }
};

bool IsMotionChunk(uint32_t tag)
{
    return tag == NND_CHUNK_MATMOTION || tag == NND_CHUNK_CAMMOTION || tag == NND_CHUNK_LIGHTMOTION ||
           tag == NND_CHUNK_MOTION;
}

// The walk the camera and light readers share: the first record chunk and the
// first motion chunk of the given tags, within count chunks or up to "NEND".
void SetUpRecordAndMotion(void** record, NNS_MOTION** motion, void* file, uint32_t recordTag,
                          uint32_t motionTag)
{
    *record = nullptr;
    *motion = nullptr;
    const RelocatedChunks chunks(file);
    const NNS_BINCNK_DATAHEADER* c = chunks.first;
    for (int i = 0; i < chunks.count; ++i, c = NextChunk(c)) {
        if (c->tag == NND_CHUNK_END)
            break;
        if (c->tag == recordTag && *record == nullptr)
            *record = MainRecord(chunks.base, c);
        else if (c->tag == motionTag && *motion == nullptr)
            *motion = static_cast<NNS_MOTION*>(MainRecord(chunks.base, c));
        if (*record != nullptr && *motion != nullptr)
            break;
    }
}

} // namespace

unsigned int HyNnGetResourceSizeWithin(const void* file, unsigned int limit)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(file);
    // The offset has 64 bits so that a sum cannot wrap: at 0x1000, a stored size of 0xFFFFFFFF
    // gives 0x100001007, which the 32-bit bound below turns into 0.
    uint64_t at = 0;
    for (;;) {
        // The whole head must fit before it is copied: with a limit of 64, a head at 56 is read
        // and one at 57 gives 0.
        if (limit != 0 && at + 8 > limit)
            return 0;
        uint32_t head[2];
        // Copied, not read through a pointer, because a stored size can leave the next head
        // unaligned.
        memcpy(head, bytes + at, sizeof head);
        if (head[0] == NND_CHUNK_END) {
            const uint64_t size = at + NND_CHUNK_END_SIZE;
            if ((limit != 0 && size > limit) || size > UINT32_MAX)
                return 0;
            return unsigned(size);
        }
        // Even a stored size of 0 moves the walk on by 8 bytes, so it cannot stay in place.
        at += 8 + uint64_t(head[1]);
        if (at > UINT32_MAX)
            return 0;
    }
}

unsigned int HyNnGetResourceSize(void* file) { return HyNnGetResourceSizeWithin(file, 0); }

void smpBinResolvePointer(NNS_BINCNK_DATAHEADER* first, NNS_BINCNK_NOF0HEADER* nof0)
{
    nnRelocateBinWords(first, nof0);
}

void smpBinSetNNChunkParameter(void* file, int* count, unsigned char** base,
                               NNS_BINCNK_DATAHEADER** first)
{
    // dataOffset and nof0Offset both count from the start of the file, unlike mainOffset.
    auto* info = static_cast<NNS_BINCNK_INFOHEADER*>(file);
    unsigned char* bytes = static_cast<unsigned char*>(file);
    *count = info->dataCount;
    *base = bytes + info->dataOffset;
    *first = reinterpret_cast<NNS_BINCNK_DATAHEADER*>(*base);
    smpBinResolvePointer(*first, reinterpret_cast<NNS_BINCNK_NOF0HEADER*>(bytes + info->nof0Offset));
}

void smpBinSetUpObject(NNS_OBJECT** object, NNS_TEXFILELIST** texFiles, void* file)
{
    if (object != nullptr)
        *object = nullptr;
    if (texFiles != nullptr)
        *texFiles = nullptr;
    // The image is relocated even when both outputs are null.
    const RelocatedChunks chunks(file);
    const NNS_BINCNK_DATAHEADER* c = chunks.first;
    for (int i = 0; i < chunks.count; ++i, c = NextChunk(c)) {
        if (c->tag == NND_CHUNK_TEXLIST) {
            if (texFiles != nullptr)
                *texFiles = static_cast<NNS_TEXFILELIST*>(MainRecord(chunks.base, c));
        } else if (c->tag == NND_CHUNK_OBJECT) {
            if (object != nullptr)
                *object = static_cast<NNS_OBJECT*>(MainRecord(chunks.base, c));
            // A texture list stored behind the object is not found, since the walk stops here.
            break;
        } else if (c->tag == NND_CHUNK_END) {
            break;
        }
    }
}

// The output also keeps its old value when no target list is found, so the caller clears it
// beforehand, as HyNnObject does.
void smpBinSetUpMorphTargetList3(NNS_MORPHTARGETLIST** list, void* file)
{
    const auto* info = static_cast<const NNS_BINCNK_INFOHEADER*>(file);
    if (info->tag != NND_CHUNK_INFO)
        return;
    unsigned char* base = static_cast<unsigned char*>(file) + info->dataOffset;
    const auto* c = reinterpret_cast<const NNS_BINCNK_DATAHEADER*>(base);
    for (int i = 0; i < info->dataCount; ++i, c = NextChunk(c)) {
        if (c->tag == NND_CHUNK_MORPHTARGET)
            *list = static_cast<NNS_MORPHTARGETLIST*>(MainRecord(base, c));
        else if (c->tag == NND_CHUNK_END)
            break;
    }
}

void smpBinSetUpMotion(NNS_MOTION** motion, void* file)
{
    *motion = nullptr;
    // The loop below needs an end chunk to stop at; if that comes before any motion, the output
    // stays null.
    const RelocatedChunks chunks(file);
    // Not bounded by the chunk count: the first motion chunk before "NEND" counts.
    for (const NNS_BINCNK_DATAHEADER* c = chunks.first; c->tag != NND_CHUNK_END; c = NextChunk(c)) {
        if (IsMotionChunk(c->tag)) {
            *motion = static_cast<NNS_MOTION*>(MainRecord(chunks.base, c));
            return;
        }
    }
}

void smpBinSetUpCamera(NNS_CAMERAPTR** camera, NNS_MOTION** motion, void* file)
{
    void* record;
    // The shared walk clears both outputs first, so a file without a camera gives null and not a
    // stray pointer.
    SetUpRecordAndMotion(&record, motion, file, NND_CHUNK_CAMERA, NND_CHUNK_CAMMOTION);
    *camera = static_cast<NNS_CAMERAPTR*>(record);
}

void smpBinSetUpLight(NNS_LIGHTPTR** light, NNS_MOTION** motion, void* file)
{
    void* record;
    SetUpRecordAndMotion(&record, motion, file, NND_CHUNK_LIGHT, NND_CHUNK_LIGHTMOTION);
    *light = static_cast<NNS_LIGHTPTR*>(record);
}

// fuzz-libs: nn mistrel graphics system kf_varn string task hsl board nnlib platform
// The spangle layer's loading of model data from untrusted bytes: the bytes are the
// data of an "NLIF" chunk, classified, handed to the factory and attached (model
// copies and morph objects built, shader profiles registered), then the essence is
// destroyed, with nothing left on the layer heap. Every reader also runs on its own
// copy of an image the checker accepts. Bytes past the input are poisoned.
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "nn/SpkEssence.h"
#include "nn/SpkNnu.h"
#include "nnlib/Math/nnMotion.h"
#include "nnlib/Node/nnTRS.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/nnBinImage.h"
#include "nnlib/nnGL.h"
#include "nnlib/nnTypes.h"
#include "tests/fixtures/NnQuietGl.h"

namespace {

constexpr size_t kCap = 1u << 16;
constexpr int kProfiles = 256;

void Start()
{
    static bool started = [] {
        alignas(32) static unsigned char arena[4u << 20];
        SpkInitCorvennaSystem(arena, sizeof arena);
        nnSetGlTable(&NnQuietGlTable());
        SpkSetBuildShaderSynchMode(1);
        return true;
    }();
    (void)started;
}

uint32_t UsedBlocks()
{
    IzHeapStatus st;
    _gpSpkHeap->GetStatus(&st, 0);
    return st.used_count;
}

// The chunk head, then the input, then poisoned bytes up to the block's end.
SpChunk* Wrap(uint8_t* block, const uint8_t* data, size_t size)
{
    ASAN_UNPOISON_MEMORY_REGION(block, kCap + 16);
    memset(block, 0, 16);
    memcpy(block, "NLIF", 4);
    auto* chunk = reinterpret_cast<SpChunk*>(block);
    chunk->size = uint32_t(8 + size);
    chunk->data_offset = 16;
    memcpy(block + 16, data, size);
    ASAN_POISON_MEMORY_REGION(block + 16 + size, kCap - size);
    return chunk;
}

void Essence(SpChunk* chunk)
{
    SpkEssenceBase* e = SetUpNNDataInstance(chunk);
    if (!e)
        return;
    if (e->AttachChunkData(chunk)) {
        volatile float sink = 0;
        if (auto* m = dynamic_cast<SpkEssenceModel*>(e)) {
            if (m->m_trsPose)
                nnCalcTRSList(m->m_trsPose, m->m_sourceObject);
            if (m->m_morphObject)
                SpkRegistObjectShaderProfilesGL(static_cast<const NNS_OBJECT*>(m->m_morphObject));
        } else if (dynamic_cast<SpkEssenceMotion*>(e)) {
            sink = sink + SpkMotionGetMaxFrame(e);
        } else if (dynamic_cast<SpkEssenceCameraMotion*>(e)) {
            sink = sink + SpkCameraMotionGetMaxFrame(e);
        } else if (dynamic_cast<SpkEssenceLightData*>(e)) {
            sink = sink + SpkLightMotionGetMaxFrame(e);
        }
        // A second attach is refused, or finds an image without pointers, which
        // relocation leaves as it is: nothing is ever relocated twice.
        static uint8_t before[kCap + 16];
        const size_t bytes = 8 + chunk->size;
        memcpy(before, chunk, bytes);
        if (e->AttachChunkData(chunk) && memcmp(before, chunk, bytes) != 0)
            abort();
    }
    delete e;
}

void Readers(uint8_t* block, const uint8_t* data, size_t size)
{
    void* a;
    void* b;
    void* file = block + 16;
    using Read = void (*)(void**, void**, void*);
    static const Read kReaders[] = {
        [](void** x, void** y, void* f) {
            nnuBinSetUpObject(reinterpret_cast<NNS_OBJECT**>(x), reinterpret_cast<NNS_TEXFILELIST**>(y), f);
        },
        [](void** x, void**, void* f) { nnuBinSetUpMotion(reinterpret_cast<NNS_MOTION**>(x), f); },
        [](void** x, void**, void* f) { nnuBinSetUpMorphMotion(reinterpret_cast<NNS_MOTION**>(x), f); },
        [](void** x, void**, void* f) { nnuBinSetUpMorphTargetList(reinterpret_cast<NNS_MORPHTARGETLIST**>(x), f); },
        [](void** x, void**, void* f) { nnuBinSetUpMaterialMotion(reinterpret_cast<NNS_MOTION**>(x), f); },
        [](void** x, void** y, void* f) {
            nnuBinSetUpLightMotion(reinterpret_cast<NNS_LIGHTPTR**>(x), reinterpret_cast<NNS_MOTION**>(y), f);
        },
        [](void** x, void** y, void* f) {
            nnuBinSetUpCameraMotion(reinterpret_cast<NNS_CAMERAPTR**>(x), reinterpret_cast<NNS_MOTION**>(y), f);
        },
        [](void** x, void**, void* f) { nnuBinSetUpNodeNameList(reinterpret_cast<NNS_NODENAMELIST**>(x), f); },
        [](void** x, void**, void* f) { nnuBinSetUpLightPtr(reinterpret_cast<NNS_LIGHTPTR**>(x), f); },
        [](void** x, void**, void* f) { nnuBinSetUpCameraPtr(reinterpret_cast<NNS_CAMERAPTR**>(x), f); },
        [](void** x, void**, void* f) {
            smpBinSetUpMorphTargetList2(reinterpret_cast<NNS_MORPHTARGETLIST**>(x), f);
        },
        [](void** x, void**, void* f) { nnuBinSetUpNodeNameList2(reinterpret_cast<NNS_NODENAMELIST**>(x), f); },
    };
    for (Read read : kReaders) {
        Wrap(block, data, size);
        a = b = nullptr;
        read(&a, &b, file);
        // What a reader hands out lies inside the image.
        for (void* p : {a, b})
            if (p && (static_cast<uint8_t*>(p) < block + 16 || static_cast<uint8_t*>(p) >= block + 16 + size))
                abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    alignas(8) static uint8_t block[kCap + 16];
    if (size > kCap)
        return 0;
    Start();
    static char manager[kProfiles * 224];
    NNS_SHADER_CONFIG config;
    nnSetUpShaderConfigBasicGL(&config);
    nnConfigureShaderGL(&config, manager, kProfiles);

    const uint32_t used = UsedBlocks();
    SpChunk* chunk = Wrap(block, data, size);
    const unsigned int kind = GetNNDataInstanceType(chunk);
    Essence(chunk);
    if (UsedBlocks() != used)
        abort();
    if (kind != 0) {
        // Accepted by the checker: the unchecked classification agrees.
        Wrap(block, data, size);
        if (AnalyzeNNData(block + 16) != kind)
            abort();
        Readers(block, data, size);
    }
    return 0;
}

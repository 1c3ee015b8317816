// fuzz-libs: nnlib
// Model data images from untrusted bytes: once the checker accepts an image and it
// is relocated, light records and light motions, material-motion copies of every
// object and the material step over their materials must read and write nothing
// outside the image and the caller's buffers, at frames inside and outside every
// range.
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "nnlib/Light/nnLight.h"
#include "nnlib/Material/nnMaterialMotion.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/Texture/nnTexList.h"
#include "nnlib/nnBinImage.h"
#include "nnlib/nnTypes.h"
#include "tests/fixtures/NnGlValueRecorder.h"

namespace {

volatile uint32_t gSink;

void Sink(const void* p, size_t n)
{
    uint32_t s = 0;
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        s += b[i];
    gSink = gSink + s;
}

void Frames(const NNS_MOTION* m, float* f)
{
    const float s = m->start, e = m->end;
    f[0] = s;
    f[1] = e;
    f[2] = s + (e - s) * 0.37f;
    f[3] = s - 13.5f;
    f[4] = e + 1000.25f;
    f[5] = std::numeric_limits<float>::quiet_NaN();
}
constexpr int kFrames = 6;

void Light(const NNS_LIGHTPTR* light, const NNS_MOTION* motion)
{
    nnSetLight(0, light->light, light->kind);
    nnSetLightSwitch(0, 1);
    nnPutLightSettings();
    if (!motion)
        return;
    float frames[kFrames];
    Frames(motion, frames);
    alignas(8) uint8_t work[sizeof(NNS_LIGHTPTR) + 100];
    for (float frame : frames) {
        nnCalcLightMotion(reinterpret_cast<NNS_LIGHTPTR*>(work), light, motion, frame);
        Sink(work + sizeof(NNS_LIGHTPTR), nnEstimateLightBufferSize(light->kind));
    }
    // The channel readers are reached through nnCalcLightMotion only: it hands each
    // sub-motion to the one reader its channel chooses, which is what the checker
    // sized the keys for. Calling every reader on every sub-motion would read keys
    // as formats they are not.
}

// The material step over every material of an object, as a draw would call it.
void Step(NNS_OBJECT* object)
{
    static const uint32_t kFlags[] = {0, 0x1000000 | 0x10000000 | 0x4000000 | 0x40000000,
                                      0x2000000 | 0x100000 | 0x800000, 0x2000};
    for (uint32_t low : kFlags) {
        for (int32_t m = 0; m < object->materialCount; ++m) {
            NNS_DRAWCALLBACK_VAL val{};
            val.material = m;
            val.prevMaterial = m - 1;
            val.materialPtr = &object->materials[m];
            val.object = object;
            val.drawFlagLow = low;
            nnPutMaterialCore(&val);
        }
    }
    NnGlCallLog().clear();
}

void Materials(const NNS_OBJECT* object, const NNS_MOTION* motion)
{
    std::vector<uint8_t> buffer(nnCalcMaterialMotionObjectBufferSize(object, motion));
    auto* copy = reinterpret_cast<NNS_OBJECT*>(buffer.data());
    nnInitMaterialMotionObject(copy, object, motion);
    if (motion) {
        float frames[kFrames];
        Frames(motion, frames);
        for (float frame : frames) {
            nnCalcMaterialMotion(copy, object, motion, frame);
            Step(copy);
        }
    } else {
        Step(copy);
    }
    Sink(buffer.data(), buffer.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kCap = 1u << 16;
    alignas(8) static uint8_t block[kCap];
    if (size < sizeof(NNS_BINCNK_INFOHEADER) || size > kCap)
        return 0;
    ASAN_UNPOISON_MEMORY_REGION(block, kCap);
    std::memcpy(block, data, size);
    ASAN_POISON_MEMORY_REGION(block + size, kCap - size);
    if (!nnCheckBinImage(block, static_cast<uint32_t>(size)))
        return 0;
    nnRelocateBinImage(block);

    nnSetGlTable(&nn_gl_values::kTable);
    nnResetTextureUnitCounts();
    alignas(8) static uint8_t texBuffer[8 + 4 * 16];
    _NNS_TEXLIST* texList;
    nnSetUpTexlist(&texList, 4, texBuffer);
    nnSetTextureList(texList);
    nnInitLight();

    NNS_BINCNK_INFOHEADER info;
    std::memcpy(&info, block, sizeof info);
    uint8_t* first = block + info.dataOffset;
    const NNS_LIGHTPTR* light = nullptr;
    const NNS_MOTION* lightMotion = nullptr;
    const NNS_MOTION* matMotion = nullptr;
    std::vector<NNS_OBJECT*> objects;
    uint8_t* at = first;
    for (int32_t i = 0; i < info.dataCount; ++i) {
        NNS_BINCNK_DATAHEADER head;
        std::memcpy(&head, at, sizeof head);
        if (head.tag == NND_CHUNK_NOF0)
            break;
        void* main = first + head.mainOffset;
        switch (head.tag) {
        case NND_CHUNK_LIGHT: light = static_cast<const NNS_LIGHTPTR*>(main); break;
        case NND_CHUNK_LIGHTMOTION: lightMotion = static_cast<const NNS_MOTION*>(main); break;
        case NND_CHUNK_MATMOTION: matMotion = static_cast<const NNS_MOTION*>(main); break;
        case NND_CHUNK_OBJECT: objects.push_back(static_cast<NNS_OBJECT*>(main)); break;
        default: break;
        }
        at += 8 + head.size;
    }
    if (light)
        Light(light, lightMotion);
    for (NNS_OBJECT* object : objects) {
        Materials(object, nullptr);
        if (matMotion)
            Materials(object, matMotion);
    }
    nnSetTextureList(nullptr);
    nnSetGlTable(nullptr);
    NnGlCallLog().clear();
    return 0;
}

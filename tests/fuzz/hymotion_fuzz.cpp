// fuzz-libs: graphics
// Camera and light motions built from data-bank items: an image the checker accepts
// is handed to both motion containers with its length, as the bank loader hands over
// an item, and whatever camera, light and motions they find pose a camera (plain,
// keeping its aspect and as an offset) and a light at the motions' frames, then the
// screen tests and a light pack set-up run on the result. The bytes past the input
// are poisoned.
#include "graphics/HyCamera.h"
#include "graphics/HyLight.h"
#include "graphics/HyObjectManager.h"
#include "kf_varn/KfContext.h"
#include "nnlib/nnBinImage.h"

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

bool Start()
{
    _hyObjectManagerOpenLibrary();
    _hyObjectManagerInit(nullptr);
    KfInitLightContext();
    return true;
}

float Frame(const uint8_t* data, size_t size)
{
    float f = 0.0f;
    if (size >= 4)
        std::memcpy(&f, data + size - 4, sizeof f);
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    (void)started;
    constexpr size_t kCap = 1u << 16;
    alignas(8) static uint8_t block[kCap];
    if (size > kCap)
        return 0;
    ASAN_UNPOISON_MEMORY_REGION(block, kCap);
    std::memcpy(block, data, size);
    ASAN_POISON_MEMORY_REGION(block + size, kCap - size);
    if (!nnCheckBinImage(block, uint32_t(size)))
        return 0;

    HyCameraMotion* cameraMotion = new HyCameraMotion(block, unsigned(size));
    HyLightMotion* lightMotion = new HyLightMotion(block, unsigned(size));
    HyCamera* camera = new HyCamera();
    HyLight* light = new HyLight();

    const float frames[] = {cameraMotion->GetMinMotionFrame(), cameraMotion->GetMaxMotionFrame(),
                            lightMotion->GetMinMotionFrame(), lightMotion->GetMaxMotionFrame(),
                            Frame(data, size)};
    const HyCameraScreenArea area{320, 240, 0, 0, 640, 480};
    KfVectorNNGL point;
    point.x = 1.0f;
    point.y = 2.0f;
    point.z = 30.0f;
    point.w = 1.0f;
    volatile float sink = 0.0f;
    for (float f : frames) {
        cameraMotion->SetFrame(f);
        lightMotion->SetFrame(f);
        camera->ExecMotion(cameraMotion, 1);
        camera->ExecMotion(cameraMotion, 0);
        float x = 0.0f, y = 0.0f;
        camera->m_nn->_projectOnArea(&area, &point, &x, &y);
        camera->m_nn->_sphereOnArea(&area, &point, 2.0f);
        camera->ExecOffsetMotion(cameraMotion);
        sink = sink + camera->GetMatrix()->m[0] + x + y;
        light->ExecMotion(lightMotion);
    }
    HyLightPack pack{};
    pack.mask = HY_LIGHT_MASK_ALL;
    pack._setLight(0, light);
    pack._updateLightSlot();
    pack._setup(camera->GetMatrix(), HY_LIGHT_MASK_ALL);

    camera->Destroy();
    light->Destroy();
    cameraMotion->Destroy();
    lightMotion->Destroy();
    _hyObjectManagerServer();
    return 0;
}

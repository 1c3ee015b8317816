// fuzz-libs: nnlib
// Model data images from untrusted bytes: once the checker accepts an image and
// it is relocated, the node channel evaluators, the camera motion and its
// readers, and the camera matrix builders must read nothing outside the block,
// at frames inside and outside every range.
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "nnlib/Camera/nnCamera.h"
#include "nnlib/Math/nnMotion.h"
#include "nnlib/nnBinImage.h"
#include "nnlib/nnTypes.h"
#include "tests/fuzz/NnMotionReaders.h"

namespace {

void Camera(const NNS_CAMERAPTR* camera) {
    NNS_MATRIX m = nngUnitMatrix;
    nnMakeCameraPointerViewMatrix(&m, camera);
    nnMakeCameraPointerPerspectiveMatrix(&m, camera);
    NNS_CAMERA_TARGET_UPVECTOR up;
    nnConvertCameraPointerUpVectorCamera(&up, camera);
    nnfuzz::Sink(&up, sizeof up);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One static block, its bytes past the input poisoned, as the images lie in
    // memory once loaded: word-aligned, nothing readable past their end.
    constexpr size_t kCap = 1u << 16;
    alignas(8) static uint8_t block[kCap];
    if (size < sizeof(NNS_BINCNK_INFOHEADER) || size > kCap) return 0;
    ASAN_UNPOISON_MEMORY_REGION(block, kCap);
    std::memcpy(block, data, size);
    ASAN_POISON_MEMORY_REGION(block + size, kCap - size);
    if (!nnCheckBinImage(block, static_cast<uint32_t>(size))) return 0;
    nnRelocateBinImage(block);

    NNS_BINCNK_INFOHEADER info;
    std::memcpy(&info, block, sizeof info);
    uint8_t* first = block + info.dataOffset;
    const NNS_CAMERAPTR* camera = nullptr;
    const NNS_MOTION* cameraMotion = nullptr;
    uint8_t* at = first;
    for (int32_t i = 0; i < info.dataCount; ++i) {
        NNS_BINCNK_DATAHEADER head;
        std::memcpy(&head, at, sizeof head);
        if (head.tag == NND_CHUNK_NOF0) break;
        void* main = first + head.mainOffset;
        switch (head.tag) {
        case NND_CHUNK_MOTION: nnfuzz::NodeMotion(static_cast<const NNS_MOTION*>(main)); break;
        case NND_CHUNK_CAMMOTION: cameraMotion = static_cast<const NNS_MOTION*>(main); break;
        case NND_CHUNK_CAMERA:
            camera = static_cast<const NNS_CAMERAPTR*>(main);
            Camera(camera);
            break;
        default: break;
        }
        at += 8 + head.size;
    }
    if (camera && cameraMotion) nnfuzz::CameraMotion(camera, cameraMotion);
    return 0;
}

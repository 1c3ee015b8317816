// fuzz-libs: nnlib graphics
// Model data images from untrusted bytes: once the checker accepts an image and
// it is relocated, the node channel evaluators, the camera motion and its
// readers, and the camera matrix builders must read nothing outside the block,
// at frames inside and outside every range.
#include <sanitizer/asan_interface.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "graphics/HyNnObject.h"
#include "nnlib/Camera/nnCamera.h"
#include "nnlib/Math/nnMotion.h"
#include "nnlib/nnBinImage.h"
#include "nnlib/nnTypes.h"

namespace {

volatile uint32_t gSink;

void Sink(const void* p, size_t n) {
    uint32_t s = 0;
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) s += b[i];
    gSink = gSink + s;
}

void UserMotion(NNS_USERMOTION_CALLBACK_VAL* v) { gSink = gSink + v->value; }

// The frames a caller may pass: the motion's ends and middle, outside it, and
// values that are not frames at all.
void Frames(const NNS_MOTION* m, float* f) {
    const float s = m->start, e = m->end;
    f[0] = s;
    f[1] = e;
    f[2] = s + (e - s) * 0.37f;
    f[3] = s - 13.5f;
    f[4] = e + 1000.25f;
    f[5] = std::numeric_limits<float>::quiet_NaN();
    f[6] = -3.0e38f;
    f[7] = 70000.5f;
}
constexpr int kFrames = 8;

// The node walk's dispatch: each channel group to its evaluator.
void NodeMotion(const NNS_MOTION* m) {
    float frames[kFrames];
    Frames(m, frames);
    for (int32_t i = 0; i < m->subCount; ++i) {
        const NNS_SUBMOTION* sub = &m->subs[i];
        for (float frame : frames) {
            float f = frame;
            nnCalcMotionFrame(&f, sub->interp, sub->loopStart, sub->loopEnd, frame);
            for (float at : {frame, f}) {
                float t[3] = {}, s[3] = {};
                int32_t angles[3] = {};
                NNS_QUATERNION q = {};
                NNS_USERMOTION_CALLBACK_VAL val = {};
                if (sub->channel & NN_MOTION_CH_ROTATE) {
                    nnCalcMotionRotate(sub, at, angles, &q, sub->channel & 0x500);
                }
                if (sub->channel & NN_MOTION_CH_TRANSLATE) nnCalcMotionTranslate(sub, at, t);
                if (sub->channel & NN_MOTION_CH_SCALE) nnCalcMotionScale(sub, at, s);
                if (sub->channel & NN_MOTION_CH_USER) nnCalcMotionUserData(&val, sub, at);
                if (sub->channel & NN_MOTION_CH_HIDE) gSink = gSink + nnCalcMotionNodeHide(sub, at);
                Sink(t, sizeof t);
                Sink(s, sizeof s);
                Sink(angles, sizeof angles);
                Sink(&q, sizeof q);
                Sink(&val, sizeof val);
            }
        }
    }
}

void Camera(const NNS_CAMERAPTR* camera, const NNS_MOTION* motion) {
    NNS_MATRIX m = nngUnitMatrix;
    nnMakeCameraPointerViewMatrix(&m, camera);
    nnMakeCameraPointerPerspectiveMatrix(&m, camera);
    NNS_CAMERA_TARGET_UPVECTOR up;
    nnConvertCameraPointerUpVectorCamera(&up, camera);
    Sink(&up, sizeof up);
    if (!motion) return;
    float frames[kFrames];
    Frames(motion, frames);
    alignas(8) uint8_t work[8 + 56];
    for (float frame : frames) {
        nnCalcCameraMotion(reinterpret_cast<NNS_CAMERAPTR*>(work), camera, motion, frame);
        Sink(work + 8, nnEstimateCameraBufferSize(camera->kind));
    }
    // The readers on their own, whatever channel each sub-motion names.
    for (int32_t i = 0; i < motion->subCount; ++i) {
        const NNS_SUBMOTION* sub = &motion->subs[i];
        for (float frame : frames) {
            int32_t a = 0;
            float xyz[3] = {}, s = 0;
            if (sub->channel & (NN_CAMERA_CH_FOVY | NN_CAMERA_CH_ROLL)) {
                nnCalcMotionCameraAngle(sub, &a, frame);
            }
            if (sub->channel & (NN_CAMERA_CH_TARGET | NN_CAMERA_CH_UPTARGET | NN_CAMERA_CH_UPVECTOR)) {
                nnCalcMotionCameraXYZ(sub, xyz, frame);
            }
            if (sub->channel & (NN_CAMERA_CH_ZNEAR | NN_CAMERA_CH_ZFAR | NN_CAMERA_CH_ASPECT)) {
                nnCalcMotionCameraScalar(sub, &s, frame);
            }
            Sink(&a, sizeof a);
            Sink(xyz, sizeof xyz);
            Sink(&s, sizeof s);
        }
    }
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
    HyNnBinResolvePointer(block);

    nnSetNodeUserMotionCallback(UserMotion);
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
        case NND_CHUNK_MOTION: NodeMotion(static_cast<const NNS_MOTION*>(main)); break;
        case NND_CHUNK_CAMMOTION: cameraMotion = static_cast<const NNS_MOTION*>(main); break;
        case NND_CHUNK_CAMERA:
            camera = static_cast<const NNS_CAMERAPTR*>(main);
            Camera(camera, nullptr);
            break;
        default: break;
        }
        at += 8 + head.size;
    }
    if (camera && cameraMotion) Camera(camera, cameraMotion);
    nnSetNodeUserMotionCallback(nullptr);
    return 0;
}

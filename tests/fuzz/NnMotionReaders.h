// Shared by the fuzz targets that read model data images: runs the evaluators a
// relocated motion's type admits over its sub-motions, dispatched as their
// callers dispatch them, at frames inside and outside every range.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "nnlib/Camera/nnCamera.h"
#include "nnlib/Math/nnMotion.h"

namespace nnfuzz {

inline volatile uint32_t gSink;

inline void Sink(const void* p, size_t n) {
    uint32_t s = 0;
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) s += b[i];
    gSink = gSink + s;
}

inline void UserMotion(NNS_USERMOTION_CALLBACK_VAL* v) { gSink = gSink + v->value; }

// The frames a caller may pass: the motion's ends and middle, outside it, and
// values that are not frames at all.
constexpr int kFrames = 8;
inline void Frames(const NNS_MOTION* m, float* f) {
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

// Node motions: the posing walk hands each sub-motion to every evaluator whose
// channel group it touches, at the frame as given and as the sub-motion maps it.
inline void NodeMotion(const NNS_MOTION* m) {
    if (!(m->type & NN_MOTION_KIND_NODE)) return;
    nnSetNodeUserMotionCallback(UserMotion);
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
    nnSetNodeUserMotionCallback(nullptr);
}

// Camera motions: the whole motion over `camera`, then each sub-motion through
// the reader the camera motion picks for it (its first matching channel test),
// at unmapped frames too.
inline void CameraMotion(const NNS_CAMERAPTR* camera, const NNS_MOTION* motion) {
    if (!(motion->type & NN_MOTION_KIND_CAMERA)) return;
    float frames[kFrames];
    Frames(motion, frames);
    alignas(8) uint8_t work[sizeof(NNS_CAMERAPTR) + sizeof(NNS_CAMERA_TARGET_UPTARGET)];
    for (float frame : frames) {
        nnCalcCameraMotion(reinterpret_cast<NNS_CAMERAPTR*>(work), camera, motion, frame);
        Sink(work + sizeof(NNS_CAMERAPTR), nnEstimateCameraBufferSize(camera->kind));
    }
    for (int32_t i = 0; i < motion->subCount; ++i) {
        const NNS_SUBMOTION* sub = &motion->subs[i];
        const uint32_t ch = sub->channel;
        for (float frame : frames) {
            int32_t a[3] = {};
            float xyz[3] = {};
            NNS_QUATERNION q = {};
            if (ch & NN_CAMERA_CH_POSITION) {
                nnCalcMotionTranslate(sub, frame, xyz);
            } else if (ch & NN_CAMERA_CH_ROTATION) {
                nnCalcMotionRotate(sub, frame, a, &q, ch & 0x500);
            } else if (ch & NN_CAMERA_CH_TARGET) {
                nnCalcMotionCameraXYZ(sub, xyz, frame);
            } else if (ch & (NN_CAMERA_CH_FOVY | NN_CAMERA_CH_ROLL)) {
                nnCalcMotionCameraAngle(sub, a, frame);
            } else if (ch & (NN_CAMERA_CH_UPTARGET | NN_CAMERA_CH_UPVECTOR)) {
                nnCalcMotionCameraXYZ(sub, xyz, frame);
            } else if (ch & (NN_CAMERA_CH_ZNEAR | NN_CAMERA_CH_ZFAR | NN_CAMERA_CH_ASPECT)) {
                nnCalcMotionCameraScalar(sub, xyz, frame);
            }
            Sink(a, sizeof a);
            Sink(xyz, sizeof xyz);
            Sink(&q, sizeof q);
        }
    }
}

// A camera motion over a zeroed camera of every kind, for images that hold a
// camera motion without (or besides) a camera.
inline void CameraMotionOverEveryKind(const NNS_MOTION* motion) {
    if (!(motion->type & NN_MOTION_KIND_CAMERA)) return;
    for (uint32_t kind : {NN_CAMERA_KIND_TARGET_ROLL, NN_CAMERA_KIND_TARGET_UPVECTOR, NN_CAMERA_KIND_TARGET_UPTARGET,
                          NN_CAMERA_KIND_ROTATION}) {
        NNS_CAMERA_TARGET_UPTARGET record = {};  // the largest kind
        NNS_CAMERAPTR camera = {kind, &record};
        CameraMotion(&camera, motion);
    }
}

}  // namespace nnfuzz

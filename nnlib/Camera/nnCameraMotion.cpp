// Camera motions: channels of a camera record animated over frames and written
// into a private copy of the record.
#include <cstring>

#include "nnlib/Camera/nnCamera.h"
#include "nnlib/Math/nnMotionRead.h"

namespace {

// Every field any kind has; the kind's own fields are read from the source and
// written back at the end, the others are evaluated and dropped.
struct CameraValues {
    NNS_CAMERA_HEAD head;
    NNS_VECTOR target;
    int32_t roll;
    NNS_VECTOR upTarget;
    NNS_VECTOR up;
    // Read by Apply to evaluate rotation channels but not animated. Store does not write it,
    // because the work record already holds it from the initial copy.
    int32_t order;
    // Angles about x, y and z in that order, matching rx, ry and rz of the record.
    int32_t rotation[3];
};

void Load(CameraValues* v, uint32_t kind, const void* record) {
    // Clearing first gives the fields the kind lacks a defined value, as a motion may still carry
    // channels that write to them.
    std::memset(v, 0, sizeof(*v));
    std::memcpy(&v->head, record, sizeof(v->head));
    switch (kind) {
    case NN_CAMERA_KIND_TARGET_ROLL: {
        const auto* c = static_cast<const NNS_CAMERA_TARGET_ROLL*>(record);
        v->target = c->target;
        v->roll = c->roll;
        break;
    }
    case NN_CAMERA_KIND_TARGET_UPVECTOR: {
        const auto* c = static_cast<const NNS_CAMERA_TARGET_UPVECTOR*>(record);
        v->target = c->target;
        v->up = c->up;
        break;
    }
    case NN_CAMERA_KIND_TARGET_UPTARGET: {
        const auto* c = static_cast<const NNS_CAMERA_TARGET_UPTARGET*>(record);
        v->target = c->target;
        v->upTarget = c->upTarget;
        break;
    }
    case NN_CAMERA_KIND_ROTATION: {
        const auto* c = static_cast<const NNS_CAMERA_ROTATION*>(record);
        v->order = c->order;
        v->rotation[0] = c->rx;
        v->rotation[1] = c->ry;
        v->rotation[2] = c->rz;
        break;
    }
    default:
        break;
    }
}

// The counterpart of Load: a field added to one has to be added to the other, or its animation is
// lost. The record must already be a copy of the source, since the order of the rotation kind is
// not written here.
void Store(void* record, uint32_t kind, const CameraValues& v) {
    std::memcpy(record, &v.head, sizeof(v.head));
    switch (kind) {
    case NN_CAMERA_KIND_TARGET_ROLL: {
        auto* c = static_cast<NNS_CAMERA_TARGET_ROLL*>(record);
        c->target = v.target;
        c->roll = v.roll;
        break;
    }
    case NN_CAMERA_KIND_TARGET_UPVECTOR: {
        auto* c = static_cast<NNS_CAMERA_TARGET_UPVECTOR*>(record);
        c->target = v.target;
        c->up = v.up;
        break;
    }
    case NN_CAMERA_KIND_TARGET_UPTARGET: {
        auto* c = static_cast<NNS_CAMERA_TARGET_UPTARGET*>(record);
        c->target = v.target;
        c->upTarget = v.upTarget;
        break;
    }
    case NN_CAMERA_KIND_ROTATION: {
        auto* c = static_cast<NNS_CAMERA_ROTATION*>(record);
        c->rx = v.rotation[0];
        c->ry = v.rotation[1];
        c->rz = v.rotation[2];
        break;
    }
    default:
        break;
    }
}

void Apply(CameraValues* v, const NNS_SUBMOTION* sub, float frame) {
    // Each test matches if one bit of a group is set, so a channel for a single component, such as
    // 0x80000 for the target's y, takes the same branch as the full group 0x1C0000. The reader
    // then sorts out which components to write.
    const uint32_t ch = sub->channel;
    if (ch & NN_CAMERA_CH_POSITION) {
        nnCalcMotionTranslate(sub, frame, &v->head.position.x);
    } else if (ch & NN_CAMERA_CH_ROTATION) {
        // Only Euler results are kept; a quaternion result has no field here.
        NNS_QUATERNION q;
        nnCalcMotionRotate(sub, frame, v->rotation, &q, static_cast<uint32_t>(v->order));
    } else if (ch & NN_CAMERA_CH_TARGET) {
        nnCalcMotionCameraXYZ(sub, &v->target.x, frame);
    } else if (ch & NN_CAMERA_CH_FOVY) {
        nnCalcMotionCameraAngle(sub, &v->head.fovy, frame);
    } else if (ch & NN_CAMERA_CH_ROLL) {
        nnCalcMotionCameraAngle(sub, &v->roll, frame);
    } else if (ch & NN_CAMERA_CH_UPTARGET) {
        nnCalcMotionCameraXYZ(sub, &v->upTarget.x, frame);
    } else if (ch & NN_CAMERA_CH_UPVECTOR) {
        nnCalcMotionCameraXYZ(sub, &v->up.x, frame);
    } else if (ch & NN_CAMERA_CH_ZNEAR) {
        nnCalcMotionCameraScalar(sub, &v->head.znear, frame);
    } else if (ch & NN_CAMERA_CH_ZFAR) {
        nnCalcMotionCameraScalar(sub, &v->head.zfar, frame);
    } else if (ch & NN_CAMERA_CH_ASPECT) {
        nnCalcMotionCameraScalar(sub, &v->head.aspect, frame);
    }
}

}  // namespace

void nnCalcMotionCameraAngle(const NNS_SUBMOTION* sub, int32_t* out, float frame) {
    // The 32-bit form is tested first. A channel with neither angle bit leaves out as it was.
    if (sub->channel & NN_MOTION_CH_ANGLE32) {
        nnMotionReadA32(sub, frame, out);
    } else if (sub->channel & NN_MOTION_CH_ANGLE16) {
        int16_t v;
        // The short value goes through a temporary because out is 32 bits wide. It is widened with
        // its sign, so -16384 stays -16384, and out keeps its earlier value when the read reports
        // failure.
        if (nnMotionReadA16(sub, frame, &v)) {
            *out = v;
        }
    }
}

void nnCalcMotionCameraXYZ(const NNS_SUBMOTION* sub, float* out, float frame) {
    const uint32_t ch = sub->channel;
    const uint32_t groups[] = {NN_CAMERA_CH_TARGET, NN_CAMERA_CH_UPTARGET, NN_CAMERA_CH_UPVECTOR};
    for (uint32_t g : groups) {
        // All three bits of a group mean that the keys hold whole vectors, so x, y and z are read
        // together. A lone component bit fails this test and is handled below.
        if ((ch & g) == g) {
            nnMotionReadF3(sub, frame, out);
            return;
        }
    }
    // One component: the lowest bit of each group is x, then y, then z.
    int axis = -1;
    // For example, channel bit 0x800000 is the up target's y: axis becomes 1 and only out[1] is
    // written, which leaves x and z at the values Load took from the source.
    if (ch & (0x40000 | 0x400000 | 0x2000000)) {
        axis = 0;
    } else if (ch & (0x80000 | 0x800000 | 0x4000000)) {
        axis = 1;
    } else if (ch & (0x100000 | 0x1000000 | 0x8000000)) {
        axis = 2;
    }
    if (axis >= 0) {
        nnMotionReadF1(sub, frame, &out[axis]);
    }
}

void nnCalcMotionCameraScalar(const NNS_SUBMOTION* sub, float* out, float frame) {
    nnMotionReadF1(sub, frame, out);
}

void nnCalcCameraMotion(NNS_CAMERAPTR* work, const NNS_CAMERAPTR* source,
                        const NNS_MOTION* motion, float frame) {
    const uint32_t kind = source->kind;
    work->kind = kind;
    // The record lives in the same buffer, directly behind the pointer structure, so work must be
    // a buffer of the full size and not a plain NNS_CAMERAPTR, and it must be separate from
    // source. The pointer refers into that buffer, so a bytewise copy of work would still point at
    // the first one.
    work->camera = reinterpret_cast<uint8_t*>(work) + sizeof(NNS_CAMERAPTR);
    std::memcpy(work->camera, source->camera, nnEstimateCameraBufferSize(kind));

    float f;
    // By now work is a complete copy of the source, so a motion of another type, or a frame the
    // motion does not cover, still leaves a usable, unanimated camera.
    if (!(motion->type & NN_MOTION_KIND_CAMERA) ||
        !nnCalcMotionFrame(&f, motion->type, motion->start, motion->end, frame)) {
        return;
    }
    CameraValues v;
    // Starts from the source record on each call, not from the last result, so frames can be
    // evaluated in any order and nothing accumulates.
    Load(&v, kind, source->camera);
    for (int32_t i = 0; i < motion->subCount; ++i) {
        const NNS_SUBMOTION* sub = &motion->subs[i];
        float g;
        // Two frame mappings follow each other: f is the frame within the motion, g the frame
        // within this channel's own loop range. The window is tested against f and includes both
        // ends, so a channel running from 10 to 20 applies at both 10 and 20. If two channels
        // write the same field, the later one in the array wins.
        if (sub->start <= f && f <= sub->end &&
            nnCalcMotionFrame(&g, sub->interp, sub->loopStart, sub->loopEnd, f)) {
            Apply(&v, sub, g);
        }
    }
    Store(work->camera, kind, v);
}

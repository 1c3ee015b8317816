// Cameras of the model renderer: four record layouts reached through a kind word,
// their view and perspective matrices, camera motions evaluated into a private
// copy, conversion of every kind to the up-vector form and the interactive
// operations on that form. Everything works on caller-owned records; nothing is
// allocated and nothing global is kept.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nnlib/Math/nnMotion.h"
#include "nnlib/nnMath.h"

// Kind words of NNS_CAMERAPTR.
constexpr uint32_t NN_CAMERA_KIND_TARGET_ROLL = 0xFF;
constexpr uint32_t NN_CAMERA_KIND_TARGET_UPVECTOR = 0x17F;
constexpr uint32_t NN_CAMERA_KIND_TARGET_UPTARGET = 0x27F;
constexpr uint32_t NN_CAMERA_KIND_ROTATION = 0xC3F;

struct NNS_CAMERAPTR {
    uint32_t kind;
    void* camera;  // one of the four records below, chosen by kind
};

// The 32 bytes every camera record starts with.
struct NNS_CAMERA_HEAD {
    uint32_t user;    // carried unchanged by every operation
    int32_t fovy;     // full vertical angle, angle units
    float aspect;
    float znear;
    float zfar;
    NNS_VECTOR position;
};

struct NNS_CAMERA_TARGET_ROLL {
    NNS_CAMERA_HEAD head;
    NNS_VECTOR target;
    int32_t roll;  // angle units
};

struct NNS_CAMERA_TARGET_UPVECTOR {
    NNS_CAMERA_HEAD head;
    NNS_VECTOR target;
    NNS_VECTOR up;
};

struct NNS_CAMERA_TARGET_UPTARGET {
    NNS_CAMERA_HEAD head;
    NNS_VECTOR target;
    NNS_VECTOR upTarget;  // a point: the up direction is upTarget - position
};

// Orders of the rotation kind's view matrix.
constexpr int32_t NN_CAMERA_ROTATE_XYZ = 0;
constexpr int32_t NN_CAMERA_ROTATE_XZY = 1;
constexpr int32_t NN_CAMERA_ROTATE_ZXY = 4;

struct NNS_CAMERA_ROTATION {
    NNS_CAMERA_HEAD head;
    int32_t order;
    int32_t rx, ry, rz;  // angle units
};

static_assert(sizeof(NNS_CAMERA_HEAD) == 32);
static_assert(offsetof(NNS_CAMERA_HEAD, fovy) == 4);
static_assert(offsetof(NNS_CAMERA_HEAD, aspect) == 8);
static_assert(offsetof(NNS_CAMERA_HEAD, znear) == 12);
static_assert(offsetof(NNS_CAMERA_HEAD, zfar) == 16);
static_assert(offsetof(NNS_CAMERA_HEAD, position) == 20);
static_assert(sizeof(NNS_CAMERA_TARGET_ROLL) == 48);
static_assert(offsetof(NNS_CAMERA_TARGET_ROLL, target) == 32);
static_assert(offsetof(NNS_CAMERA_TARGET_ROLL, roll) == 44);
static_assert(sizeof(NNS_CAMERA_TARGET_UPVECTOR) == 56);
static_assert(offsetof(NNS_CAMERA_TARGET_UPVECTOR, up) == 44);
static_assert(sizeof(NNS_CAMERA_TARGET_UPTARGET) == 56);
static_assert(offsetof(NNS_CAMERA_TARGET_UPTARGET, upTarget) == 44);
static_assert(sizeof(NNS_CAMERA_ROTATION) == 48);
static_assert(offsetof(NNS_CAMERA_ROTATION, order) == 32);
static_assert(offsetof(NNS_CAMERA_ROTATION, rx) == 36);
static_assert(offsetof(NNS_CAMERA_ROTATION, rz) == 44);
static_assert(sizeof(NNS_CAMERAPTR) == 4 + sizeof(void*));

// 48 for the roll and rotation kinds, 56 for any other value.
uint32_t nnEstimateCameraBufferSize(uint32_t kind);

// View matrices. The pointer form dispatches on the kind; an unknown kind leaves
// out unchanged.
void nnMakeCameraPointerViewMatrix(NNS_MATRIX* out, const NNS_CAMERAPTR* camera);
void nnMakeTargetRollCameraViewMatrix(NNS_MATRIX* out, const NNS_CAMERA_TARGET_ROLL* camera);
void nnMakeTargetUpVectorCameraViewMatrix(NNS_MATRIX* out,
                                          const NNS_CAMERA_TARGET_UPVECTOR* camera);
void nnMakeTargetUpTargetCameraViewMatrix(NNS_MATRIX* out,
                                          const NNS_CAMERA_TARGET_UPTARGET* camera);
// An order other than the three known ones keeps out's incoming 3 x 3 part and
// only translates it.
void nnMakeRotationCameraViewMatrix(NNS_MATRIX* out, const NNS_CAMERA_ROTATION* camera);
// Rows 0..2 of the 3 x 3 part are the axes; the translation is -(axis . position).
NNS_MATRIX* nnMakeVectorCameraViewMatrix(NNS_MATRIX* out, const NNS_VECTOR* position,
                                         const NNS_VECTOR* xAxis, const NNS_VECTOR* yAxis,
                                         const NNS_VECTOR* zAxis);

// The record's field of view, aspect and clip distances; an unknown kind passes
// zeros to the perspective builder.
void nnMakeCameraPointerPerspectiveMatrix(NNS_MATRIX* out, const NNS_CAMERAPTR* camera);

// Camera motion channels (sub-motion channel bits; the first that matches wins,
// in the order position, rotation, target, field of view, roll, up target, up
// vector, near, far, aspect).
constexpr uint32_t NN_CAMERA_CH_POSITION = 0x700;
constexpr uint32_t NN_CAMERA_CH_ROTATION = 0x7800;
constexpr uint32_t NN_CAMERA_CH_TARGET = 0x1C0000;
constexpr uint32_t NN_CAMERA_CH_FOVY = 0x10000000;
constexpr uint32_t NN_CAMERA_CH_ROLL = 0x200000;
constexpr uint32_t NN_CAMERA_CH_UPTARGET = 0x1C00000;
constexpr uint32_t NN_CAMERA_CH_UPVECTOR = 0xE000000;
constexpr uint32_t NN_CAMERA_CH_ZNEAR = 0x20000000;
constexpr uint32_t NN_CAMERA_CH_ZFAR = 0x40000000;
constexpr uint32_t NN_CAMERA_CH_ASPECT = 0x80000000;

// Evaluates a camera motion into work: work's record is laid right after its
// own 8-byte head (the caller's buffer holds 8 + nnEstimateCameraBufferSize
// bytes) and starts as a copy of source's record; the channels whose window
// holds the frame are written over it.
void nnCalcCameraMotion(NNS_CAMERAPTR* work, const NNS_CAMERAPTR* source,
                        const NNS_MOTION* motion, float frame);
// Channel readers of the camera motion step. Kinds a reader does not support
// write nothing.
void nnCalcMotionCameraAngle(const NNS_SUBMOTION* sub, int32_t* out, float frame);
void nnCalcMotionCameraXYZ(const NNS_SUBMOTION* sub, float* out, float frame);
void nnCalcMotionCameraScalar(const NNS_SUBMOTION* sub, float* out, float frame);

// Any kind to the up-vector form; an unknown kind fills only the common head.
void nnConvertCameraPointerUpVectorCamera(NNS_CAMERA_TARGET_UPVECTOR* out,
                                          const NNS_CAMERAPTR* camera);

// Interactive operations on the up-vector form. None guards against a position
// equal to the target.
void nnPitchUpVectorCamera(NNS_CAMERA_TARGET_UPVECTOR* camera, int angle);
void nnRollUpVectorCamera(NNS_CAMERA_TARGET_UPVECTOR* camera, int angle);
void nnYawUpVectorCamera(NNS_CAMERA_TARGET_UPVECTOR* camera, int angle);
void nnApproachTargetUpVectorCamera(NNS_CAMERA_TARGET_UPVECTOR* camera, float distance);
void nnApproachTargetUpVectorCameraLevel(NNS_CAMERA_TARGET_UPVECTOR* camera, float distance);
void nnMoveTargetUpVectorCamera(NNS_CAMERA_TARGET_UPVECTOR* camera, float distance);
void nnRotateUpVectorCameraAroundTargetH(NNS_CAMERA_TARGET_UPVECTOR* camera, int angle);
void nnRotateUpVectorCameraAroundTargetV(NNS_CAMERA_TARGET_UPVECTOR* camera, int angle);
NNS_CAMERA_TARGET_UPVECTOR* nnRotateUpVectorCameraLevelAroundTarget(
    NNS_CAMERA_TARGET_UPVECTOR* camera, int angle);
void nnMoveUpVectorCameraLocal(NNS_CAMERA_TARGET_UPVECTOR* camera, float x, float y, float z);
void nnTransformUpVectorCameraLocal(NNS_VECTOR* out, const NNS_CAMERA_TARGET_UPVECTOR* camera,
                                    float x, float y, float z);

// Motions: the motion record and its sub-motions as they lie in a relocated
// data image, the key formats, one interpolator per (kind, format) pair, the
// mapping of a frame into a motion's range, and the channel evaluators of node
// motions. Motion data is read, never written; nothing here allocates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nnlib/nnMath.h"

// Kind bits of a motion's type word.
constexpr uint32_t NN_MOTION_KIND_NODE = 0x1;
constexpr uint32_t NN_MOTION_KIND_CAMERA = 0x2;
constexpr uint32_t NN_MOTION_KIND_LIGHT = 0x4;
constexpr uint32_t NN_MOTION_KIND_MORPH = 0x8;
constexpr uint32_t NN_MOTION_KIND_MATERIAL = 0x10;

// Playback bits of a motion's type word or a sub-motion's interpolation word.
constexpr uint32_t NN_MOTION_PLAY_MASK = 0x1F0000;
constexpr uint32_t NN_MOTION_PLAY_TRIGGER = 0x10000;
constexpr uint32_t NN_MOTION_PLAY_CLAMP = 0x20000;
constexpr uint32_t NN_MOTION_PLAY_REPEAT = 0x40000;
constexpr uint32_t NN_MOTION_PLAY_MIRROR = 0x80000;

// Interpolation kinds (interpolation word & NN_MOTION_IP_MASK).
constexpr uint32_t NN_MOTION_IP_MASK = 0xE77;
constexpr uint32_t NN_MOTION_IP_LINEAR = 2;
constexpr uint32_t NN_MOTION_IP_CONSTANT = 4;
constexpr uint32_t NN_MOTION_IP_BEZIER = 16;
constexpr uint32_t NN_MOTION_IP_SISPLINE = 32;
constexpr uint32_t NN_MOTION_IP_TRIGGER = 64;
constexpr uint32_t NN_MOTION_IP_LERP = 512;
constexpr uint32_t NN_MOTION_IP_SLERP = 1024;
constexpr uint32_t NN_MOTION_IP_SQUAD = 2048;

// Channel bits of node-motion sub-motions.
constexpr uint32_t NN_MOTION_CH_TRANSLATE_X = 0x100;
constexpr uint32_t NN_MOTION_CH_TRANSLATE_Y = 0x200;
constexpr uint32_t NN_MOTION_CH_TRANSLATE_Z = 0x400;
constexpr uint32_t NN_MOTION_CH_TRANSLATE = 0x700;
constexpr uint32_t NN_MOTION_CH_ROTATE_X = 0x800;
constexpr uint32_t NN_MOTION_CH_ROTATE_Y = 0x1000;
constexpr uint32_t NN_MOTION_CH_ROTATE_Z = 0x2000;
constexpr uint32_t NN_MOTION_CH_ROTATE_XYZ = 0x3800;
constexpr uint32_t NN_MOTION_CH_QUATERNION = 0x4000;
constexpr uint32_t NN_MOTION_CH_ROTATE = 0x7800;
constexpr uint32_t NN_MOTION_CH_SCALE_X = 0x8000;
constexpr uint32_t NN_MOTION_CH_SCALE_Y = 0x10000;
constexpr uint32_t NN_MOTION_CH_SCALE_Z = 0x20000;
constexpr uint32_t NN_MOTION_CH_SCALE = 0x38000;
constexpr uint32_t NN_MOTION_CH_USER_U32 = 0x40000;
constexpr uint32_t NN_MOTION_CH_USER_FLOAT = 0x80000;
constexpr uint32_t NN_MOTION_CH_USER = 0xC0000;
constexpr uint32_t NN_MOTION_CH_HIDE = 0x100000;
// Angle keys are 16-bit when (channel & NN_MOTION_CH_ANGLE_MASK) == NN_MOTION_CH_ANGLE16.
constexpr uint32_t NN_MOTION_CH_ANGLE_MASK = 0x1C;
constexpr uint32_t NN_MOTION_CH_ANGLE16 = 0x10;
constexpr uint32_t NN_MOTION_CH_ANGLE32 = 0x8;

// Rotation orders as a node's order bits; any other value means XYZ.
constexpr uint32_t NN_ROTATE_ORDER_XZY = 0x100;
constexpr uint32_t NN_ROTATE_ORDER_ZXY = 0x400;

struct NNS_SUBMOTION {
    uint32_t channel;    // 0 marks an empty entry
    uint32_t interp;     // kind bits (0xE77) and playback bits (0x1F0000)
    int32_t target;      // node index, or the animated element in other kinds
    float start, end;    // window in which the sub-motion applies
    float loopStart, loopEnd;  // range the frame is mapped over
    int32_t keyCount;    // at least 1
    uint32_t reserved;   // not read by the evaluators
    void* keys;          // ascending frame order
};

struct NNS_MOTION {
    uint32_t type;  // kind bits and playback bits
    float start, end;
    int32_t subCount;
    NNS_SUBMOTION* subs;
};

// Key formats. A16 formats have s16 frames, all others float frames.
struct NNS_MOTION_KEY_F1 { float frame; float value; };
struct NNS_MOTION_KEY_F2 { float frame; float value[2]; };
struct NNS_MOTION_KEY_F3 { float frame; float value[3]; };
struct NNS_MOTION_KEY_A32_1 { float frame; int32_t value; };
struct NNS_MOTION_KEY_A32_3 { float frame; int32_t value[3]; };
struct NNS_MOTION_KEY_A16_1 { int16_t frame; int16_t value; };
struct NNS_MOTION_KEY_A16_3 { int16_t frame; int16_t value[3]; };
struct NNS_MOTION_KEY_QUAT_4 { float frame; NNS_QUATERNION value; };
struct NNS_MOTION_KEY_U1 { float frame; uint32_t value; };
struct NNS_MOTION_KEY_S32_1 { float frame; int32_t value; };
// Handle offsets are relative to their own key's frame and value.
struct NNS_MOTION_KEY_BEZIER_F1 {
    float frame, value;
    float inFrame, inValue, outFrame, outValue;
};
struct NNS_MOTION_KEY_BEZIER_A32_1 {
    float frame;
    int32_t value;
    float inFrame, inValue, outFrame, outValue;
};
// Slopes are value units per frame.
struct NNS_MOTION_KEY_SISPLINE_F1 { float frame, value, inSlope, outSlope; };
struct NNS_MOTION_KEY_SISPLINE_A32_1 { float frame; int32_t value; float inSlope, outSlope; };
struct NNS_MOTION_KEY_SISPLINE_A16_1 { int16_t frame, value; float inSlope, outSlope; };

struct NNS_OBJECT;

// Handed to the user-motion callback; the posing walks fill it.
struct NNS_USERMOTION_CALLBACK_VAL {
    int32_t node;
    float frame;
    uint32_t value;  // a float's bits for float keys
    const NNS_MOTION* motion;
    int32_t subIndex;
    uint32_t channel;
    uint32_t interp;
    const NNS_OBJECT* object;
};

typedef void (*NNS_USERMOTION_CALLBACK_FUNC)(NNS_USERMOTION_CALLBACK_VAL* val);

static_assert(offsetof(NNS_SUBMOTION, interp) == 4);
static_assert(offsetof(NNS_SUBMOTION, target) == 8);
static_assert(offsetof(NNS_SUBMOTION, start) == 12);
static_assert(offsetof(NNS_SUBMOTION, end) == 16);
static_assert(offsetof(NNS_SUBMOTION, loopStart) == 20);
static_assert(offsetof(NNS_SUBMOTION, loopEnd) == 24);
static_assert(offsetof(NNS_SUBMOTION, keyCount) == 28);
static_assert(offsetof(NNS_SUBMOTION, keys) == 36);
static_assert(offsetof(NNS_MOTION, start) == 4);
static_assert(offsetof(NNS_MOTION, end) == 8);
static_assert(offsetof(NNS_MOTION, subCount) == 12);
static_assert(offsetof(NNS_MOTION, subs) == 16);
static_assert(offsetof(NNS_USERMOTION_CALLBACK_VAL, motion) == 12);
static_assert(offsetof(NNS_USERMOTION_CALLBACK_VAL, subIndex) == 12 + sizeof(void*));
static_assert(sizeof(NNS_MOTION_KEY_F1) == 8);
static_assert(sizeof(NNS_MOTION_KEY_F2) == 12);
static_assert(sizeof(NNS_MOTION_KEY_F3) == 16);
static_assert(sizeof(NNS_MOTION_KEY_A32_1) == 8);
static_assert(sizeof(NNS_MOTION_KEY_A32_3) == 16);
static_assert(sizeof(NNS_MOTION_KEY_A16_1) == 4);
static_assert(sizeof(NNS_MOTION_KEY_A16_3) == 8);
static_assert(sizeof(NNS_MOTION_KEY_QUAT_4) == 20);
static_assert(sizeof(NNS_MOTION_KEY_U1) == 8);
static_assert(sizeof(NNS_MOTION_KEY_S32_1) == 8);
static_assert(sizeof(NNS_MOTION_KEY_BEZIER_F1) == 24);
static_assert(sizeof(NNS_MOTION_KEY_BEZIER_A32_1) == 24);
static_assert(sizeof(NNS_MOTION_KEY_SISPLINE_F1) == 16);
static_assert(sizeof(NNS_MOTION_KEY_SISPLINE_A32_1) == 16);
static_assert(sizeof(NNS_MOTION_KEY_SISPLINE_A16_1) == 12);
#if defined(__i386__)
static_assert(sizeof(NNS_SUBMOTION) == 40);
static_assert(sizeof(NNS_MOTION) == 20);
static_assert(sizeof(NNS_USERMOTION_CALLBACK_VAL) == 32);
#endif

// Length of the window after a trigger key in which it fires (1.0 at start).
extern float nngNodeUserMotionTriggerTime;
extern NNS_USERMOTION_CALLBACK_FUNC nngNodeUserMotionCallbackFunc;

void nnSetNodeUserMotionCallback(NNS_USERMOTION_CALLBACK_FUNC func);
NNS_USERMOTION_CALLBACK_FUNC nnGetNodeUserMotionCallback();
void nnSetNodeUserMotionTriggerTime(float time);

// Interpolators: (keys, key count, frame, output). A frame at or after the last
// key, and a frame before the first key or not a number, give that end key's
// value.
void nnInterpolateConstantF1(const NNS_MOTION_KEY_F1* keys, uint32_t count, float frame, float* out);
void nnInterpolateConstantF2(const NNS_MOTION_KEY_F2* keys, uint32_t count, float frame, float* out);
void nnInterpolateConstantF3(const NNS_MOTION_KEY_F3* keys, uint32_t count, float frame, float* out);
void nnInterpolateConstantA32_1(const NNS_MOTION_KEY_A32_1* keys, uint32_t count, float frame,
                                int32_t* out);
void nnInterpolateConstantA32_3(const NNS_MOTION_KEY_A32_3* keys, uint32_t count, float frame,
                                int32_t* out);
void nnInterpolateConstantA16_1(const NNS_MOTION_KEY_A16_1* keys, uint32_t count, float frame,
                                int16_t* out);
void nnInterpolateConstantA16_3(const NNS_MOTION_KEY_A16_3* keys, uint32_t count, float frame,
                                int16_t* out);
void nnInterpolateConstantQuat_4(const NNS_MOTION_KEY_QUAT_4* keys, uint32_t count, float frame,
                                 NNS_QUATERNION* out);
void nnInterpolateConstantU1(const NNS_MOTION_KEY_U1* keys, uint32_t count, float frame,
                             uint32_t* out);
// Searches with the frame truncated to a 16-bit integer.
void nnInterpolateConstantS32_1(const NNS_MOTION_KEY_S32_1* keys, uint32_t count, float frame,
                                int32_t* out);

void nnInterpolateLinearF1(const NNS_MOTION_KEY_F1* keys, uint32_t count, float frame, float* out);
void nnInterpolateLinearF2(const NNS_MOTION_KEY_F2* keys, uint32_t count, float frame, float* out);
void nnInterpolateLinearF3(const NNS_MOTION_KEY_F3* keys, uint32_t count, float frame, float* out);
void nnInterpolateLinearA32_1(const NNS_MOTION_KEY_A32_1* keys, uint32_t count, float frame,
                              int32_t* out);
void nnInterpolateLinearA32_3(const NNS_MOTION_KEY_A32_3* keys, uint32_t count, float frame,
                              int32_t* out);
// 16.16 fixed point; the difference wraps to 16 bits, so angles take the short way.
void nnInterpolateLinearA16_1(const NNS_MOTION_KEY_A16_1* keys, uint32_t count, float frame,
                              int16_t* out);
void nnInterpolateLinearA16_3(const NNS_MOTION_KEY_A16_3* keys, uint32_t count, float frame,
                              int16_t* out);
void nnInterpolateLinearU1(const NNS_MOTION_KEY_U1* keys, uint32_t count, float frame,
                           uint32_t* out);

void nnInterpolateBezierF1(const NNS_MOTION_KEY_BEZIER_F1* keys, uint32_t count, float frame,
                           float* out);
void nnInterpolateBezierA32_1(const NNS_MOTION_KEY_BEZIER_A32_1* keys, uint32_t count,
                              float frame, int32_t* out);

void nnInterpolateSISplineF1(const NNS_MOTION_KEY_SISPLINE_F1* keys, uint32_t count, float frame,
                             float* out);
void nnInterpolateSISplineA32_1(const NNS_MOTION_KEY_SISPLINE_A32_1* keys, uint32_t count,
                                float frame, int32_t* out);
void nnInterpolateSISplineA16_1(const NNS_MOTION_KEY_SISPLINE_A16_1* keys, uint32_t count,
                                float frame, int16_t* out);

// 1 when the key found fires (frame within the trigger window after it), else 0
// with a zero output.
int nnInterpolateTriggerU1(const NNS_MOTION_KEY_U1* keys, uint32_t count, float frame,
                           uint32_t* out);

void nnInterpolateLerpA16_3(const NNS_MOTION_KEY_A16_3* keys, uint32_t count, float frame,
                            NNS_QUATERNION* out, uint32_t order);
void nnInterpolateLerpA32_3(const NNS_MOTION_KEY_A32_3* keys, uint32_t count, float frame,
                            NNS_QUATERNION* out, uint32_t order);
void nnInterpolateLerpQuat_4(const NNS_MOTION_KEY_QUAT_4* keys, uint32_t count, float frame,
                             NNS_QUATERNION* out);
void nnInterpolateSlerpA16_3(const NNS_MOTION_KEY_A16_3* keys, uint32_t count, float frame,
                             NNS_QUATERNION* out, uint32_t order);
void nnInterpolateSlerpA32_3(const NNS_MOTION_KEY_A32_3* keys, uint32_t count, float frame,
                             NNS_QUATERNION* out, uint32_t order);
void nnInterpolateSlerpQuat_4(const NNS_MOTION_KEY_QUAT_4* keys, uint32_t count, float frame,
                              NNS_QUATERNION* out);
void nnInterpolateSquadA16_3(const NNS_MOTION_KEY_A16_3* keys, uint32_t count, float frame,
                             NNS_QUATERNION* out, uint32_t order);
void nnInterpolateSquadA32_3(const NNS_MOTION_KEY_A32_3* keys, uint32_t count, float frame,
                             NNS_QUATERNION* out, uint32_t order);
void nnInterpolateSquadQuat_4(const NNS_MOTION_KEY_QUAT_4* keys, uint32_t count, float frame,
                              NNS_QUATERNION* out);

// Three angles to a quaternion in the order a node's order bits name.
void nnRotXYZtoQuat(NNS_QUATERNION* q, int ax, int ay, int az, uint32_t order);

// Curve parameter at which the Bezier frame curve from f0 (out handle h0) to
// f1 (in handle h1) reaches the frame.
float nnSolveBezier(float f0, float h0, float f1, float h1, float frame);

// Maps a frame into [start, end] by the playback bits of flags; 1 when a frame
// applies, 0 when none does.
int nnCalcMotionFrame(float* out, uint32_t flags, float start, float end, float frame);

// Channel evaluators of node motions; the frame is already mapped.
int nnCalcMotionTranslate(const NNS_SUBMOTION* sub, float frame, float* t);
int nnCalcMotionScale(const NNS_SUBMOTION* sub, float frame, float* s);
// 1: Euler angles written, 2: the quaternion written, 0: nothing.
int nnCalcMotionRotate(const NNS_SUBMOTION* sub, float frame, int32_t* angles,
                       NNS_QUATERNION* q, uint32_t order);
int nnCalcMotionUserData(NNS_USERMOTION_CALLBACK_VAL* val, const NNS_SUBMOTION* sub,
                         float frame);
int nnCalcMotionNodeHide(const NNS_SUBMOTION* sub, float frame);

// Frame mapping by playback mode and the channel evaluators of node motions:
// each picks the interpolator of its sub-motion's key format and kind.
#include <cmath>
#include <cstring>

#include "nnlib/Math/nnMotion.h"
#include "nnlib/Math/nnMotionRead.h"

// Writes the frame to sample to out in every case and returns 1 if the motion is live there, 0 if
// not. A 0 can come with an out that lies outside the motion's range, so test the result before
// using it.
int nnCalcMotionFrame(float* out, uint32_t flags, float start, float end, float frame) {
    // The trigger interpolation flag is tested before the play mode, so a sub-motion carrying it
    // is never wrapped, clamped or mirrored.
    if (flags & NN_MOTION_IP_TRIGGER) {
        // Trigger keys stay live for the trigger window after the end.
        *out = frame;
        // With start 0, end 10 and a trigger time of 2, frame 11.5 returns 1 and frame 12 returns
        // 0.
        return (start <= frame && frame < end + nngNodeUserMotionTriggerTime) ? 1 : 0;
    }
    switch (flags & NN_MOTION_PLAY_MASK) {
    case NN_MOTION_PLAY_TRIGGER:
        *out = frame;
        return (start <= frame && frame < end) ? 1 : 0;
    case NN_MOTION_PLAY_REPEAT:
        // Start is inclusive and end exclusive, so frame == end takes the other branch and wraps
        // back to start.
        if (start <= frame && frame < end) {
            *out = frame;
        } else {
            const float len = end - start;
            // floor rounds down where a cast would round toward zero, which makes frames before
            // start wrap too. With start 10, end 30 and frame 5, n is -1 and the result is 5 + 20
            // = 25. The length is a divisor, so end must lie above start.
            const float n = std::floor((frame - start) / len);
            *out = frame - n * len;
        }
        return 1;
    case NN_MOTION_PLAY_CLAMP:
        // Unlike repeat, clamping can yield end itself, so the last key position stays reachable.
        if (frame < start) {
            *out = start;
        } else {
            *out = frame < end ? frame : end;
        }
        return 1;
    case NN_MOTION_PLAY_MIRROR: {
        const float len = end - start;
        const float d = frame - start;
        // n numbers the pass the frame falls in: even passes run forward, odd ones backward. With
        // start 10 and end 30, frame 35 is in pass 1 and gives 10 - 25 + 40 = 25, while frame 55
        // is in pass 2 and gives 55 - 40 = 15.
        const float n = std::floor(d / len);
        // fmod keeps the sign of n, so odd passes before start give -1. Comparing with zero
        // catches both signs; comparing with 1 would miss them.
        if (std::fmod(n, 2.0f) != 0.0f) {
            *out = start - d + len * (n + 1.0f);
        } else {
            *out = frame - n * len;
        }
        return 1;
    }
    default:
        *out = frame;
        return 0;
    }
}

namespace {

inline uint32_t Kind(const NNS_SUBMOTION* sub) { return sub->interp & NN_MOTION_IP_MASK; }
inline uint32_t Count(const NNS_SUBMOTION* sub) { return static_cast<uint32_t>(sub->keyCount); }

// Component 0, 1 or 2 for one of three single-axis channel bits, else -1.
int Axis(uint32_t channel, uint32_t x, uint32_t y, uint32_t z) {
    // These are equality tests on the masked channel, not bit tests, so two axis bits set together
    // match nothing and end in -1.
    if (channel == x) return 0;
    if (channel == y) return 1;
    if (channel == z) return 2;
    return -1;
}

// Translation and scale share their shape: a three-bit group with F3 keys or one
// of its bits with F1 keys.
int VectorChannel(const NNS_SUBMOTION* sub, float frame, float* out, uint32_t group,
                  uint32_t x, uint32_t y, uint32_t z) {
    // A null output makes the call report 0 before the sub-motion is touched.
    if (out == nullptr) {
        return 0;
    }
    const uint32_t ch = sub->channel & group;
    // All bits of the group must be set to take the F3 path; a partial set goes on to the
    // single-axis test.
    if (ch == group) {
        return nnMotionReadF3(sub, frame, out);
    }
    const int axis = Axis(ch, x, y, z);
    if (axis < 0) {
        return 0;
    }
    // One component is written and the other two keep the caller's values, so separate X, Y and Z
    // sub-motions can fill the same array over several calls.
    return nnMotionReadF1(sub, frame, &out[axis]);
}

}  // namespace

// Returns 1 when t was written and 0 when t is null, the channel bits fit neither shape or the
// reader does not support the kind.
int nnCalcMotionTranslate(const NNS_SUBMOTION* sub, float frame, float* t) {
    return VectorChannel(sub, frame, t, NN_MOTION_CH_TRANSLATE, NN_MOTION_CH_TRANSLATE_X,
                         NN_MOTION_CH_TRANSLATE_Y, NN_MOTION_CH_TRANSLATE_Z);
}

int nnCalcMotionScale(const NNS_SUBMOTION* sub, float frame, float* s) {
    return VectorChannel(sub, frame, s, NN_MOTION_CH_SCALE, NN_MOTION_CH_SCALE_X,
                         NN_MOTION_CH_SCALE_Y, NN_MOTION_CH_SCALE_Z);
}

// The result tells the caller where the rotation went: 1 for angles, 2 for q, 0 for neither. The
// channel shape is decided first, then the angle width, then the kind; order matters just for
// angle triples that are turned into a quaternion.
int nnCalcMotionRotate(const NNS_SUBMOTION* sub, float frame, int32_t* angles,
                       NNS_QUATERNION* q, uint32_t order) {
    const uint32_t ch = sub->channel & NN_MOTION_CH_ROTATE;
    const uint32_t kind = Kind(sub);
    const uint32_t n = Count(sub);
    // Any angle format other than the 16-bit one is read as 32-bit keys below. Quaternion keys
    // ignore this flag.
    const bool a16 = (sub->channel & NN_MOTION_CH_ANGLE_MASK) == NN_MOTION_CH_ANGLE16;
    const void* keys = sub->keys;

    const int axis = Axis(ch, NN_MOTION_CH_ROTATE_X, NN_MOTION_CH_ROTATE_Y, NN_MOTION_CH_ROTATE_Z);
    if (axis >= 0) {
        if (a16) {
            // Short-angle tracks report the component as handled even when
            // their kind is not one they support.
            int16_t v;
            // v has no value unless the reader succeeds, so the copy depends on its result. The
            // temporary is needed because the reader writes 16 bits while angles holds 32; the
            // assignment keeps the sign, so -16384 stays -16384.
            if (nnMotionReadA16(sub, frame, &v)) {
                angles[axis] = v;
            }
            return 1;
        }
        // Here an unsupported kind does return 0, unlike in the short-angle branch above.
        return nnMotionReadA32(sub, frame, &angles[axis]);
    }

    if (ch == NN_MOTION_CH_ROTATE_XYZ) {
        if (a16) {
            const auto* k = static_cast<const NNS_MOTION_KEY_A16_3*>(keys);
            int16_t v[3];
            switch (kind) {
            case NN_MOTION_IP_LINEAR:
            case NN_MOTION_IP_CONSTANT:
                // Both kinds share the widening step below, since the interpolators fill three
                // 16-bit values and angles takes 32-bit ones.
                if (kind == NN_MOTION_IP_LINEAR) {
                    nnInterpolateLinearA16_3(k, n, frame, v);
                } else {
                    nnInterpolateConstantA16_3(k, n, frame, v);
                }
                angles[0] = v[0];
                angles[1] = v[1];
                angles[2] = v[2];
                return 1;
            // From this kind on the angle triple is blended as a quaternion, so angles stays
            // untouched and the code is 2.
            case NN_MOTION_IP_LERP: nnInterpolateLerpA16_3(k, n, frame, q, order); return 2;
            case NN_MOTION_IP_SLERP: nnInterpolateSlerpA16_3(k, n, frame, q, order); return 2;
            case NN_MOTION_IP_SQUAD: nnInterpolateSquadA16_3(k, n, frame, q, order); return 2;
            default: return 0;
            }
        }
        const auto* k = static_cast<const NNS_MOTION_KEY_A32_3*>(keys);
        switch (kind) {
        // 32-bit results match the element type of angles and are written there directly.
        case NN_MOTION_IP_LINEAR: nnInterpolateLinearA32_3(k, n, frame, angles); return 1;
        case NN_MOTION_IP_CONSTANT: nnInterpolateConstantA32_3(k, n, frame, angles); return 1;
        case NN_MOTION_IP_LERP: nnInterpolateLerpA32_3(k, n, frame, q, order); return 2;
        case NN_MOTION_IP_SLERP: nnInterpolateSlerpA32_3(k, n, frame, q, order); return 2;
        case NN_MOTION_IP_SQUAD: nnInterpolateSquadA32_3(k, n, frame, q, order); return 2;
        default: return 0;
        }
    }

    if (ch == NN_MOTION_CH_QUATERNION) {
        const auto* k = static_cast<const NNS_MOTION_KEY_QUAT_4*>(keys);
        switch (kind) {
        // Constant keys return 2 here but 1 for angle triples, because the key already is a
        // quaternion. That is also why order is not passed on, and a linear kind falls to the
        // default.
        case NN_MOTION_IP_CONSTANT: nnInterpolateConstantQuat_4(k, n, frame, q); return 2;
        case NN_MOTION_IP_LERP: nnInterpolateLerpQuat_4(k, n, frame, q); return 2;
        case NN_MOTION_IP_SLERP: nnInterpolateSlerpQuat_4(k, n, frame, q); return 2;
        case NN_MOTION_IP_SQUAD: nnInterpolateSquadQuat_4(k, n, frame, q); return 2;
        default: return 0;
        }
    }
    // Reached when the rotation bits match none of the shapes above, for example when none is set;
    // both outputs are left alone.
    return 0;
}

// Fills val->value for the user callback but does not call it; a result of 1 tells the caller that
// there is a value to deliver.
int nnCalcMotionUserData(NNS_USERMOTION_CALLBACK_VAL* val, const NNS_SUBMOTION* sub,
                         float frame) {
    if (nngNodeUserMotionCallbackFunc == nullptr) {
        return 0;
    }
    // Cleared up front because an unsupported kind or channel still returns 1, and must then
    // deliver 0 and not a stale value.
    val->value = 0;
    const uint32_t n = Count(sub);
    // The integer channel wins if both user bits are set.
    if (sub->channel & NN_MOTION_CH_USER_U32) {
        const auto* k = static_cast<const NNS_MOTION_KEY_U1*>(sub->keys);
        switch (Kind(sub)) {
        case NN_MOTION_IP_LINEAR: nnInterpolateLinearU1(k, n, frame, &val->value); break;
        case NN_MOTION_IP_CONSTANT: nnInterpolateConstantU1(k, n, frame, &val->value); break;
        case NN_MOTION_IP_TRIGGER:
            // Once a callback is set, a trigger track that reports nothing for this frame is the
            // one case that suppresses delivery.
            if (nnInterpolateTriggerU1(k, n, frame, &val->value) == 0) {
                return 0;
            }
            break;
        default: break;
        }
    } else if (sub->channel & NN_MOTION_CH_USER_FLOAT) {
        float f = 0.0f;
        if (nnMotionReadF1(sub, frame, &f)) {
            static_assert(sizeof(f) == sizeof(val->value));
            // The float travels as its bit pattern, so 1.0f arrives as 0x3F800000 and not as the
            // integer 1. The receiver has to reinterpret it in the same way.
            std::memcpy(&val->value, &f, sizeof(f));
        }
    }
    return 1;
}

// Returns the key's own value, not a success code. A kind other than constant gives 0, which looks
// the same as a key holding 0.
int nnCalcMotionNodeHide(const NNS_SUBMOTION* sub, float frame) {
    if (Kind(sub) != NN_MOTION_IP_CONSTANT) {
        return 0;
    }
    int32_t v;
    nnInterpolateConstantS32_1(static_cast<const NNS_MOTION_KEY_S32_1*>(sub->keys), Count(sub),
                               frame, &v);
    return v;
}

int nnMotionReadF1(const NNS_SUBMOTION* sub, float frame, float* out) {
    const uint32_t n = Count(sub);
    // The kind also fixes the key layout: Bezier and SI spline keys have their own structs, so
    // each cast must stay paired with its case.
    switch (Kind(sub)) {
    case NN_MOTION_IP_LINEAR:
        nnInterpolateLinearF1(static_cast<const NNS_MOTION_KEY_F1*>(sub->keys), n, frame, out);
        return 1;
    case NN_MOTION_IP_CONSTANT:
        nnInterpolateConstantF1(static_cast<const NNS_MOTION_KEY_F1*>(sub->keys), n, frame, out);
        return 1;
    case NN_MOTION_IP_BEZIER:
        nnInterpolateBezierF1(static_cast<const NNS_MOTION_KEY_BEZIER_F1*>(sub->keys), n, frame,
                              out);
        return 1;
    case NN_MOTION_IP_SISPLINE:
        nnInterpolateSISplineF1(static_cast<const NNS_MOTION_KEY_SISPLINE_F1*>(sub->keys), n,
                                frame, out);
        return 1;
    default:
        return 0;
    }
}

int nnMotionReadF3(const NNS_SUBMOTION* sub, float frame, float* out) {
    // Both supported kinds use the same key struct, so the cast can come before the switch.
    const auto* keys = static_cast<const NNS_MOTION_KEY_F3*>(sub->keys);
    switch (Kind(sub)) {
    case NN_MOTION_IP_LINEAR:
        nnInterpolateLinearF3(keys, Count(sub), frame, out);
        return 1;
    case NN_MOTION_IP_CONSTANT:
        nnInterpolateConstantF3(keys, Count(sub), frame, out);
        return 1;
    default:
        return 0;
    }
}

int nnMotionReadA32(const NNS_SUBMOTION* sub, float frame, int32_t* out) {
    const uint32_t n = Count(sub);
    // Kept untyped until the kind is known, since the key struct differs between the cases.
    const void* keys = sub->keys;
    switch (Kind(sub)) {
    case NN_MOTION_IP_LINEAR:
        nnInterpolateLinearA32_1(static_cast<const NNS_MOTION_KEY_A32_1*>(keys), n, frame, out);
        return 1;
    case NN_MOTION_IP_CONSTANT:
        nnInterpolateConstantA32_1(static_cast<const NNS_MOTION_KEY_A32_1*>(keys), n, frame, out);
        return 1;
    case NN_MOTION_IP_BEZIER:
        nnInterpolateBezierA32_1(static_cast<const NNS_MOTION_KEY_BEZIER_A32_1*>(keys), n, frame,
                                 out);
        return 1;
    case NN_MOTION_IP_SISPLINE:
        nnInterpolateSISplineA32_1(static_cast<const NNS_MOTION_KEY_SISPLINE_A32_1*>(keys), n,
                                   frame, out);
        return 1;
    default:
        return 0;
    }
}

int nnMotionReadA16(const NNS_SUBMOTION* sub, float frame, int16_t* out) {
    const uint32_t n = Count(sub);
    const void* keys = sub->keys;
    switch (Kind(sub)) {
    case NN_MOTION_IP_LINEAR:
        nnInterpolateLinearA16_1(static_cast<const NNS_MOTION_KEY_A16_1*>(keys), n, frame, out);
        return 1;
    case NN_MOTION_IP_CONSTANT:
        nnInterpolateConstantA16_1(static_cast<const NNS_MOTION_KEY_A16_1*>(keys), n, frame, out);
        return 1;
    case NN_MOTION_IP_SISPLINE:
        nnInterpolateSISplineA16_1(static_cast<const NNS_MOTION_KEY_SISPLINE_A16_1*>(keys), n,
                                   frame, out);
        return 1;
    // Bezier keys end here as well, because the 16-bit family has no case for them.
    // nnCalcMotionRotate then keeps the old angle but still returns 1.
    default:
        return 0;
    }
}

// Light motions: channels of a light record animated over frames and written into a
// private copy of the record.
#include <cstring>

#include "nnlib/Light/nnLight.h"
#include "nnlib/Math/nnMotionRead.h"

namespace {

// Within a three-component group the lowest bit is the first component: color[0] has 0x200000,
// color[1] 0x400000 and color[2] 0x800000. ReadComponents relies on that layout to turn a single
// bit into an array index.
constexpr uint32_t kChRgb = 0xE00000;
constexpr uint32_t kChIntensity = 0x2000000;
constexpr uint32_t kChPosition = 0x700;
constexpr uint32_t kChFallOffStart = 0x4000000;
constexpr uint32_t kChFallOffEnd = 0x8000000;
constexpr uint32_t kChTarget = 0x1C0000;
constexpr uint32_t kChInner = 0x10000000;
constexpr uint32_t kChOuter = 0x20000000;
constexpr uint32_t kChRotation = 0x7800;
constexpr uint32_t kChRangeA = 0x40000000;
constexpr uint32_t kChRangeB = 0x80000000;

// Every field any coloured kind has; the kind's own are loaded and stored, the
// others are evaluated and dropped.
struct LightValues {
    NNS_LIGHT_HEAD head;
    NNS_VECTOR vector;  // direction of a parallel light, else the position
    NNS_VECTOR target;
    int32_t order;
    int32_t rotation[3];
    // inner and outer, rangeA and rangeB, and the two fall-off values must stay adjacent and in
    // this order, because Exchange moves each pair as one block from its first member.
    int32_t inner, outer;
    float rangeA, rangeB;
    float fallOffStart, fallOffEnd;
};

// Copies the fields of a record of one of the six coloured kinds to or from the
// values; toRecord picks the direction.
void Exchange(LightValues* v, uint32_t kind, void* record, bool toRecord)
{
    auto move = [toRecord](void* field, void* value, size_t n) {
        if (toRecord)
            std::memcpy(field, value, n);
        else
            std::memcpy(value, field, n);
    };
    move(record, &v->head, sizeof(v->head));
    switch (kind) {
    case NND_LIGHT_PARALLEL: {
        auto* l = static_cast<NNS_LIGHT_PARALLEL*>(record);
        move(&l->direction, &v->vector, sizeof(NNS_VECTOR));
        break;
    }
    case NND_LIGHT_POINT: {
        auto* l = static_cast<NNS_LIGHT_POINT*>(record);
        move(&l->position, &v->vector, sizeof(NNS_VECTOR));
        move(&l->fallOffStart, &v->fallOffStart, 2 * sizeof(float));
        break;
    }
    case NND_LIGHT_TARGET_SPOT: {
        auto* l = static_cast<NNS_LIGHT_TARGET_SPOT*>(record);
        move(&l->position, &v->vector, sizeof(NNS_VECTOR));
        move(&l->target, &v->target, sizeof(NNS_VECTOR));
        move(&l->innerAngle, &v->inner, 2 * sizeof(int32_t));
        move(&l->fallOffStart, &v->fallOffStart, 2 * sizeof(float));
        break;
    }
    case NND_LIGHT_ROTATION_SPOT: {
        auto* l = static_cast<NNS_LIGHT_ROTATION_SPOT*>(record);
        move(&l->position, &v->vector, sizeof(NNS_VECTOR));
        // The order is loaded because Apply needs it to evaluate a rotation; the record keeps its
        // own value on the way back.
        if (!toRecord)
            v->order = l->order;  // the order is not animated
        move(l->rotation, v->rotation, sizeof(v->rotation));
        move(&l->innerAngle, &v->inner, 2 * sizeof(int32_t));
        move(&l->fallOffStart, &v->fallOffStart, 2 * sizeof(float));
        break;
    }
    case NND_LIGHT_TARGET_DIRECTIONAL: {
        auto* l = static_cast<NNS_LIGHT_TARGET_DIRECTIONAL*>(record);
        move(&l->position, &v->vector, sizeof(NNS_VECTOR));
        move(&l->target, &v->target, sizeof(NNS_VECTOR));
        move(&l->rangeA, &v->rangeA, 2 * sizeof(float));
        move(&l->fallOffStart, &v->fallOffStart, 2 * sizeof(float));
        break;
    }
    case NND_LIGHT_ROTATION_DIRECTIONAL: {
        auto* l = static_cast<NNS_LIGHT_ROTATION_DIRECTIONAL*>(record);
        move(&l->position, &v->vector, sizeof(NNS_VECTOR));
        if (!toRecord)
            v->order = l->order;
        move(l->rotation, v->rotation, sizeof(v->rotation));
        move(&l->rangeA, &v->rangeA, 2 * sizeof(float));
        move(&l->fallOffStart, &v->fallOffStart, 2 * sizeof(float));
        break;
    }
    default:
        break;
    }
}

// Routes one sub-motion to the value it animates. The first matching group wins, so a channel word
// with bits of two groups drives just the earlier one in this chain, and a word matching none
// changes nothing.
void Apply(LightValues* v, const NNS_SUBMOTION* sub, float frame)
{
    const uint32_t ch = sub->channel;
    if (ch & kChRgb) {
        nnCalcMotionLightRGB(sub, v->head.color, frame);
    } else if (ch & kChIntensity) {
        nnCalcMotionLightScalar(sub, &v->head.intensity, frame);
    } else if (ch & kChPosition) {
        // For a parallel light this writes the direction, since vector holds whichever of the two
        // the kind has.
        nnCalcMotionTranslate(sub, frame, &v->vector.x);
    } else if (ch & kChFallOffStart) {
        nnCalcMotionLightScalar(sub, &v->fallOffStart, frame);
    } else if (ch & kChFallOffEnd) {
        nnCalcMotionLightScalar(sub, &v->fallOffEnd, frame);
    } else if (ch & kChTarget) {
        nnCalcMotionLightXYZ(sub, &v->target.x, frame);
    } else if (ch & kChInner) {
        nnCalcMotionLightAngle(sub, &v->inner, frame);
    } else if (ch & kChOuter) {
        nnCalcMotionLightAngle(sub, &v->outer, frame);
    } else if (ch & kChRotation) {
        // Light orders 1 and 4 are the node orders XZY and ZXY; a quaternion result
        // has no field here.
        NNS_QUATERNION q;
        nnCalcMotionRotate(sub, frame, v->rotation, &q, uint32_t(v->order) << 8);
    } else if (ch & kChRangeA) {
        nnCalcMotionLightScalar(sub, &v->rangeA, frame);
    } else if (ch & kChRangeB) {
        nnCalcMotionLightScalar(sub, &v->rangeB, frame);
    }
}

// Three components under one group of channel bits: all bits together read a
// three-float track, a single bit one component (the lowest bit is the first).
void ReadComponents(const NNS_SUBMOTION* sub, float* out, float frame, uint32_t group)
{
    // Two of the three bits do not make a pair read: the loop below stops at the lowest one. With
    // no bit of the group set, out keeps its value.
    const uint32_t bits = sub->channel & group;
    if (bits == group) {
        nnMotionReadF3(sub, frame, out);
        return;
    }
    // Isolates the lowest set bit of the group: 0x1C0000 gives 0x40000. A channel with 0x80000
    // then matches at i = 1 and writes out[1].
    const uint32_t low = group & (~group + 1);
    for (int i = 0; i < 3; ++i) {
        if (bits & (low << i)) {
            nnMotionReadF1(sub, frame, &out[i]);
            return;
        }
    }
}

} // namespace

void nnCalcMotionLightAngle(const NNS_SUBMOTION* sub, int32_t* out, float frame)
{
    if (sub->channel & NN_MOTION_CH_ANGLE32) {
        nnMotionReadA32(sub, frame, out);
    } else if (sub->channel & NN_MOTION_CH_ANGLE16) {
        // The 16-bit key goes through a local and is widened with its sign, so a failed read
        // leaves the caller's angle as it was.
        int16_t v;
        if (nnMotionReadA16(sub, frame, &v))
            *out = v;
    }
}

void nnCalcMotionLightXYZ(const NNS_SUBMOTION* sub, float* out, float frame)
{
    ReadComponents(sub, out, frame, kChTarget);
}

void nnCalcMotionLightScalar(const NNS_SUBMOTION* sub, float* out, float frame)
{
    nnMotionReadF1(sub, frame, out);
}

void nnCalcMotionLightRGB(const NNS_SUBMOTION* sub, float* out, float frame)
{
    ReadComponents(sub, out, frame, kChRgb);
}

// work must have room for the pointer record followed directly by nnEstimateLightBufferSize(kind)
// bytes, and the source must be readable for that length. Each call starts again from the source,
// so animated values do not build up from frame to frame.
void nnCalcLightMotion(NNS_LIGHTPTR* work, const NNS_LIGHTPTR* source, const NNS_MOTION* motion,
                       float frame)
{
    const uint32_t kind = source->kind;
    work->kind = kind;
    work->light = reinterpret_cast<uint8_t*>(work) + sizeof(NNS_LIGHTPTR);
    // The copy is made before the tests that can return, so work is a complete, unanimated light
    // even when the motion does not apply.
    std::memcpy(work->light, source->light, nnEstimateLightBufferSize(kind));

    const uint32_t k = kind & NND_LIGHT_KIND_MASK;
    if (k != NND_LIGHT_PARALLEL && k != NND_LIGHT_POINT && k != NND_LIGHT_TARGET_SPOT &&
        k != NND_LIGHT_ROTATION_SPOT && k != NND_LIGHT_TARGET_DIRECTIONAL &&
        k != NND_LIGHT_ROTATION_DIRECTIONAL)
        return;  // the GL kind has no colour and intensity to animate
    float f;
    if (!(motion->type & NN_MOTION_KIND_LIGHT) ||
        !nnCalcMotionFrame(&f, motion->type, motion->start, motion->end, frame))
        return;
    // Zeroing gives defined contents to the fields this kind lacks, which Apply may still read,
    // such as order for a rotation track.
    LightValues v{};
    Exchange(&v, k, work->light, false);
    for (int32_t i = 0; i < motion->subCount; ++i) {
        const NNS_SUBMOTION* sub = &motion->subs[i];
        float g;
        // Both ends of the window are included. The motion frame f selects the sub-motion, and g,
        // which is f mapped through its loop range, is where the track is read. When two
        // sub-motions drive the same value, the later one wins.
        if (sub->start <= f && f <= sub->end &&
            nnCalcMotionFrame(&g, sub->interp, sub->loopStart, sub->loopEnd, f))
            Apply(&v, sub, g);
    }
    // Has to run before the write-back: until then the record in work still holds the alpha copied
    // from the source.
    const float alpha = static_cast<NNS_LIGHT_HEAD*>(work->light)->color[3];
    v.head.color[3] = alpha;  // not animated
    Exchange(&v, k, work->light, true);
}

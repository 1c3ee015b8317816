/*
 * Evaluates a morph motion at a frame into one weight per morph target, and mixes two such weight
 * arrays. The frame is first mapped by the whole motion, then by each matching sub-motion, before
 * nnCalcMorphMotionWeight interpolates the keys. The arrays belong to the caller and must hold
 * targets->count floats.
 */
#include "nnlib/Morph/nnMorph.h"

int32_t nnCalcMorphMotionWeight(const NNS_SUBMOTION* sub, float frame, float* out)
{
    const uint32_t n = uint32_t(sub->keyCount);
    switch (sub->interp & NN_MOTION_IP_MASK) {
    case NN_MOTION_IP_LINEAR:
        nnInterpolateLinearF1(static_cast<const NNS_MOTION_KEY_F1*>(sub->keys), n, frame, out);
        return 1;
    case NN_MOTION_IP_CONSTANT:
        nnInterpolateConstantF1(static_cast<const NNS_MOTION_KEY_F1*>(sub->keys), n, frame, out);
        return 1;
    case NN_MOTION_IP_BEZIER:
        nnInterpolateBezierF1(static_cast<const NNS_MOTION_KEY_BEZIER_F1*>(sub->keys), n, frame, out);
        return 1;
    case NN_MOTION_IP_SISPLINE:
        nnInterpolateSISplineF1(static_cast<const NNS_MOTION_KEY_SISPLINE_F1*>(sub->keys), n, frame, out);
        return 1;
    // An unknown interpolation leaves *out unwritten, so callers must test the result before using
    // the weight.
    default: return 0;
    }
}

void nnCalcMorphMotion(float* weights, const NNS_MORPHTARGETLIST* targets, const NNS_MOTION* motion, float frame)
{
    if (!(motion->type & NN_MOTION_KIND_MORPH))
        return;
    // Clearing comes before the frame test, so a rejected frame leaves zeros, not the previous
    // weights.
    for (int32_t i = 0; i < targets->count; ++i)
        weights[i] = 0.0f;
    float f;
    if (!nnCalcMotionFrame(&f, motion->type, motion->start, motion->end, frame))
        return;
    for (int32_t s = 0; s < motion->subCount; ++s) {
        const NNS_SUBMOTION& sub = motion->subs[s];
        if (!(sub.channel & NND_MORPH_MOTION_WEIGHT) || f < sub.start || f > sub.end)
            continue;
        // The target word comes from the data: a weight is stored only for a target
        // the list has.
        if (sub.target < 0 || sub.target >= targets->count)
            continue;
        float g, w;
        // The && order matters: g is set before the keys are evaluated. If several sub-motions
        // drive one target, the last one stored wins.
        if (nnCalcMotionFrame(&g, sub.interp, sub.loopStart, sub.loopEnd, f) && nnCalcMorphMotionWeight(&sub, g, &w))
            weights[sub.target] = w;
    }
}

void nnBlendMorphWeightPalette(float* out, const float* a, float rateA, const float* b, float rateB,
                               const NNS_MORPHTARGETLIST* targets)
{
    for (int32_t i = 0; i < targets->count; ++i)
        out[i] = a[i] * rateA + b[i] * rateB;
}

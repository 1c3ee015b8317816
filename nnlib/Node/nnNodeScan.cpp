// The scan of a node motion's sub-motions for one node, shared by the matrix,
// palette and TRS walks. Sub-motions are sorted by target, so each walk passes
// the list once, carrying the index from node to node.
#include "nnlib/Node/nnNodeStep.h"

int nnMapSubMotionFrame(float* out, const NNS_MOTION* motion, const NNS_SUBMOTION* sub,
                        float frame, bool clampAtEnd, uint32_t* flags) {
    if (sub->channel == 0 || frame < sub->start || frame > sub->end) return 0;
    // A clamp motion holds its last pose: at a window's end the sub-motion is
    // evaluated clamped whatever its own playback bits say.
    *flags = (clampAtEnd && (motion->type & NN_MOTION_PLAY_CLAMP) && frame == sub->end)
                 ? NN_MOTION_PLAY_CLAMP
                 : sub->interp;
    return nnCalcMotionFrame(out, *flags, sub->loopStart, sub->loopEnd, frame);
}

int nnScanNodeMotion(NnNodeScan* out, const NNS_OBJECT_NODE* node, int32_t index,
                     const NNS_MOTION* motion, int32_t first, float frame, bool clampAtEnd,
                     const NNS_OBJECT* object) {
    const uint32_t order = node->flags & NND_NODE_ROTATE_ORDER;
    for (int32_t i = first; i < motion->subCount; ++i) {
        const NNS_SUBMOTION* sub = &motion->subs[i];
        if (sub->target > index) return i;
        if (sub->target != index) continue;
        float g;
        uint32_t flags;
        if (!nnMapSubMotionFrame(&g, motion, sub, frame, clampAtEnd, &flags)) continue;
        const uint32_t ch = sub->channel;
        if (ch & NN_MOTION_CH_ROTATE) {
            out->rotate |= nnCalcMotionRotate(sub, g, out->angles, &out->q, order);
        } else if (ch & NN_MOTION_CH_TRANSLATE) {
            out->translate |= nnCalcMotionTranslate(sub, g, out->t);
        } else if (ch & NN_MOTION_CH_SCALE) {
            out->scale |= nnCalcMotionScale(sub, g, out->s);
        } else if (ch & NN_MOTION_CH_USER) {
            NNS_USERMOTION_CALLBACK_VAL val = {};
            if (nnCalcMotionUserData(&val, sub, g) == 1) {
                val.node = index;
                val.frame = frame;
                val.motion = motion;
                val.subIndex = i;
                val.channel = ch;
                val.interp = flags;
                val.object = object;
                nngNodeUserMotionCallbackFunc(&val);
            }
        } else if (ch & NN_MOTION_CH_HIDE) {
            out->hide = nnCalcMotionNodeHide(sub, g);
        }
    }
    return first;
}

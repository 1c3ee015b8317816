/*
 * Builds morph targets that shift a whole object, and the motions that drive their weights. A
 * target is made from an object's vertex lists; targets and weight tracks are each written through
 * a fresh image builder to a byte string, which the item functions wrap under a tag.
 */
#include "tools/contentkit/figure/CkMorph.h"

#include <cstring>

#include "nnlib/Math/nnMotion.h"
#include "nnlib/Morph/nnMorph.h"
#include "nnlib/nnTypes.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace {

constexpr uint32_t kGlFloat = 0x1406;

} // namespace

NnMorphTargetDesc CkShiftTarget(const NnObjectDesc& object, float dx, float dy, float dz)
{
    NnMorphTargetDesc t;
    for (const NnVtxListDesc& list : object.vtxLists) {
        NnMorphTargetDesc::List out;
        for (const NnGlArrayDesc& a : list.arrays)
            if (a.kind == NND_VTXFMT_POSITION && a.components == 3 && a.type == kGlFloat) {
                // One triple per vertex, all equal: a box list of 8 vertices gives 24 floats.
                std::vector<float> shift;
                for (int v = 0; v < list.vertexCount; ++v)
                    shift.insert(shift.end(), {dx, dy, dz});
                out.format = NND_VTXFMT_POSITION;
                // Flagged as a difference, so the values are offsets and not positions.
                out.arrays.push_back({NND_VTXFMT_POSITION | NND_MORPH_DIFFERENCE, NnBytes(shift)});
            }
        // Pushed even when no array matched, so target list i still stands for the object's vertex
        // list i.
        t.lists.push_back(out);
    }
    return t;
}

std::string CkMorphTargetImage(const std::vector<NnMorphTargetDesc>& targets)
{
    NnImageBuilder b;
    NnWriteMorphTargets(b, targets);
    return CkImageBytes(b);
}

std::string CkMorphMotionImage(float start, float end, const std::vector<CkMorphTrack>& tracks)
{
    const uint32_t play = NN_MOTION_PLAY_CLAMP;
    NnMotionDesc m{NN_MOTION_KIND_MORPH | play, start, end, {}};
    for (const CkMorphTrack& t : tracks) {
        NnKeyBytes keys;
        // Each key is two floats, the frame and then the weight.
        for (const auto& k : t.keys)
            keys.F(k[0]).F(k[1]);
        m.subs.push_back(NnSubMotionDesc{NND_MORPH_MOTION_WEIGHT, NN_MOTION_IP_LINEAR | play, t.target, start, end,
                                         start, end, int32_t(t.keys.size()), keys.bytes});
    }
    NnImageBuilder b;
    NnWriteMotion(b, "NLMM", m);
    return CkImageBytes(b);
}

CkItem CkMorphTargetItem(const std::vector<NnMorphTargetDesc>& targets)
{
    return CkItem("HMRT", CkMorphTargetImage(targets));
}

CkItem CkMorphMotionItem(float start, float end, const std::vector<CkMorphTrack>& tracks)
{
    return CkItem("HMMT", CkMorphMotionImage(start, end, tracks));
}

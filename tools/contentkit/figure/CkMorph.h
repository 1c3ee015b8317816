// Morph animations as bank items: a morph-target item ("HMRT") whose targets move the
// vertices of a model, and a morph-motion item ("HMMT") whose weight tracks blend the
// targets in over its frames. A model item, its targets and a morph motion together
// make an animation the framework's morph containers play (a morph door, for one).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/formats/CkNnImage.h"

// A target that moves every vertex of the object's position arrays by (dx, dy, dz):
// differences from the object, one entry per vertex list (lists without float
// positions unchanged).
NnMorphTargetDesc CkShiftTarget(const NnObjectDesc& object, float dx, float dy, float dz);
// The target list's image, the item's payload.
std::string CkMorphTargetImage(const std::vector<NnMorphTargetDesc>& targets);

// A weight track: the target it weighs and linear keys (frame, weight).
struct CkMorphTrack {
    int32_t target;
    std::vector<std::array<float, 2>> keys;
};
// A morph motion played once over frames start..end.
std::string CkMorphMotionImage(float start, float end, const std::vector<CkMorphTrack>& tracks);

CkItem CkMorphTargetItem(const std::vector<NnMorphTargetDesc>& targets);
CkItem CkMorphMotionItem(float start, float end, const std::vector<CkMorphTrack>& tracks);

// What several graphics tests share.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kf_varn/KfMath.h"
#include "tools/contentkit/CkNnImage.h"

// The side of the square window most display tests draw in.
constexpr int kSide = 64;

// A point (w = 1).
inline KfVectorNNGL V(float x, float y, float z)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = 1.0f;
    return v;
}

// The model data image `write` builds.
inline std::vector<uint32_t> ImageOf(const std::function<void(NnImageBuilder&)>& write)
{
    NnImageBuilder b;
    write(b);
    return b.Build();
}

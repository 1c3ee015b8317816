// What several graphics tests share.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "kf_varn/KfMath.h"
#include "tools/contentkit/CkNnImage.h"

// The side of the square window most display tests draw in.
constexpr int kSide = 64;

// Lit pixels in the left and right halves of a side-by-side RGBA read-back.
inline std::pair<int, int> Halves(const std::vector<uint8_t>& px, int side = kSide)
{
    std::pair<int, int> n{0, 0};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const size_t i = size_t((y * side + x) * 4);
            if (px[i] | px[i + 1] | px[i + 2]) ++(x < side / 2 ? n.first : n.second);
        }
    return n;
}

// A point (w = 1).
inline KfVectorNNGL Pt(float x, float y, float z)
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

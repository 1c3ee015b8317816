// What several graphics tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "tests/fixtures/NnImageOf.h"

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

// A translation matrix.
inline KfMatrixNNGL At(float x, float y, float z)
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// Two matrices equal element by element within `tolerance`.
inline void ExpectSame(const NNS_MATRIX& want, const NNS_MATRIX& got, const char* what, float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(want.m[i], got.m[i], tolerance) << what << " element " << i;
}

// A point (w = 1).
inline KfVectorNNGL Pt(float x, float y, float z)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = 1.0f;
    return v;
}

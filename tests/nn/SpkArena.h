// A started spangle layer over a 1 MiB arena, and a test of where a pointer lies.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "nn/SpChunk.h"
#include "nn/SpkBase.h"
#include "nn/SpkMath.h"

// Bytes built as a chunk, seen as one.
inline SpChunk* AsChunk(std::vector<uint8_t>& c) { return reinterpret_cast<SpChunk*>(c.data()); }

class SpkArenaTest : public ::testing::Test {
protected:
    static constexpr unsigned int kArenaSize = 1u << 20;

    void SetUp() override { SpkInitCorvennaSystem(arena_, kArenaSize); }
    void TearDown() override { SpkExitCorvennaSystem(); }

    bool InArena(const void* p) const
    {
        const auto a = reinterpret_cast<uintptr_t>(p);
        const auto s = reinterpret_cast<uintptr_t>(arena_);
        return p && a >= s && a < s + kArenaSize;
    }

    alignas(32) static inline unsigned char arena_[kArenaSize];
};

inline SpVector V(float x, float y, float z, float w = 0.0f)
{
    SpVector v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.w = w;
    return v;
}

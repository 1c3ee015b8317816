/*
 * Checks the pairing of texture-role bits with slots, and the start values of two shared arrays.
 * One test puts single bits through nnGetTextureRoleSlot; another compares nngTextureRoles with a
 * literal list and sends the same roles through the function, so table and lookup must agree. The
 * last test reads a copy taken during static initialisation, so a test that changes the arrays
 * cannot upset it, whatever the order in which tests run.
 */
#include <gtest/gtest.h>

#include "nnlib/Material/nnMaterial.h"

#include <cstring>
#include <set>

TEST(nnMaterial, EveryRoleBitHasOneSlotAndEverySlotOneRole)
{
    std::set<int32_t> slots;
    uint32_t roles = 0;
    for (int bit = 0; bit < 32; ++bit) {
        const int32_t slot = nnGetTextureRoleSlot(1u << bit);
        if (bit < 20) {
            EXPECT_GE(slot, 0) << "role bit " << bit;
            EXPECT_TRUE(slots.insert(slot).second) << "slot " << slot << " twice";
            roles |= 1u << bit;
        } else {
            EXPECT_EQ(-1, slot) << "bit " << bit << " is no role";
        }
    }
    // Twenty distinct slots with lowest 0 and highest 19 leave no gap, so they are exactly the
    // numbers 0 to 19.
    EXPECT_EQ(20u, slots.size());
    EXPECT_EQ(0, *slots.begin());
    EXPECT_EQ(19, *slots.rbegin());
    EXPECT_EQ(NND_TEXFLAG_ROLE, roles);
    // Zero has no bit set, 0x3 has bits 0 and 1, and 0x402 has bits 1 and 10: a mask that is not a
    // single bit yields -1.
    for (uint32_t notOne : {0u, 0x3u, 0x402u})
        EXPECT_EQ(-1, nnGetTextureRoleSlot(notOne)) << std::hex << notOne;
}

TEST(nnMaterial, RolesAreStoredInTheirOwnOrderWithTheirSlots)
{
    // Textures of a material are stored in this order; the slots index the override tables.
    struct Case {
        uint32_t role;
        int32_t slot;
    };
    const Case order[] = {
        {0x1, 0},   {0x2, 1},   {0x4, 2},     {0x80, 3},    {0x100, 4},   {0x8, 5},    {0x200, 6},
        {0x400, 19}, {0x800, 7}, {0x10, 8},   {0x20, 9},    {0x40, 10},   {0x1000, 11}, {0x2000, 12},
        {0x4000, 13}, {0x8000, 14}, {0x10000, 15}, {0x20000, 16}, {0x40000, 17}, {0x80000, 18},
    };
    static_assert(sizeof order / sizeof order[0] == NND_TEXTURE_ROLE_COUNT);
    for (int i = 0; i < NND_TEXTURE_ROLE_COUNT; ++i) {
        EXPECT_EQ(order[i].role, nngTextureRoles[i].role) << "position " << i;
        EXPECT_EQ(order[i].slot, nngTextureRoles[i].slot) << "position " << i;
        EXPECT_EQ(order[i].slot, nnGetTextureRoleSlot(order[i].role));
    }
}

// The shared state as the program starts, taken before any test runs (the arrays are
// constant-initialised, so they hold their start values before this runs).
namespace {
struct SharedRenderState {
    NNS_MATCTRL_SHADOWMAP shadowMap[2];
    float dualParaboloid[9];
};
const SharedRenderState g_StateAtStart = [] {
    SharedRenderState s;
    std::memcpy(s.shadowMap, nngMatCtrlShadowMap, sizeof s.shadowMap);
    std::memcpy(s.dualParaboloid, nngDualParaboloidMatrix33, sizeof s.dualParaboloid);
    return s;
}();
} // namespace

TEST(nnMaterial, SharedRenderStateStartsNeutral)
{
    for (const NNS_MATCTRL_SHADOWMAP& s : g_StateAtStart.shadowMap) {
        EXPECT_EQ(0u, s.texture);
        // Elements 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, s.matrix.m[i]) << i;
        for (float c : s.color)
            EXPECT_EQ(0.0f, c);
    }
    // Elements 0, 4 and 8 are the diagonal of a 3 x 3 matrix.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(i % 4 == 0 ? 1.0f : 0.0f, g_StateAtStart.dualParaboloid[i]) << i;
}

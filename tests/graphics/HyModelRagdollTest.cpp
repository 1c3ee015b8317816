// The ragdoll palette: without overrides it is the node motion's palette; each
// override mode places or turns one node of the ragdoll pose from its matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/HyModelRagdoll.h"
#include "nnlib/Node/nnNode.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnRelocatedImage.h"

namespace {

struct Strip {
    NnImageBuilder b;
    NnRelocatedImage image;
    std::vector<NNS_MATRIX> stackA, stackB, palette, expected;
    NNS_MATRIX_STACK sa{}, sb{};

    static NnImageBuilder Build(const NnMotionDesc& motion)
    {
        NnImageBuilder b;
        NnWriteObject(b, NnSkinnedStrip());  // nodes at x = 0, 1, 2, each the next's parent
        NnWriteMotion(b, "NLMO", motion);
        return b;
    }
    explicit Strip(const NnMotionDesc& motion)
        : b(Build(motion)), image(b), stackA(16), stackB(16), palette(3), expected(3)
    {
        nnSetUpMatrixStack(&sa, stackA.data(), 16);
        nnSetUpMatrixStack(&sb, stackB.data(), 16);
    }
    const NNS_OBJECT* Object() const { return image.Object(0); }
    const NNS_MOTION* Motion() const { return image.Motion(1); }
    void Ragdoll(const std::vector<NnRagdollOverride>& table, const std::vector<NNS_MATRIX>& ragdoll,
                 const NNS_MATRIX* base = nullptr, float frame = 12.0f)
    {
        nnCalcMatrixPaletteRagdoll(palette.data(), nullptr, Object(), Motion(), frame, base, &sa, 0, ragdoll.data(),
                                   &sb, table.data());
    }
};

NNS_MATRIX Translation(float x, float y, float z)
{
    NNS_MATRIX m = nngUnitMatrix;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// A quarter turn about z, with a translation that the rotation modes must ignore.
NNS_MATRIX QuarterTurnZ()
{
    NNS_MATRIX m = Translation(9, 9, 9);
    m.m[0] = 0;
    m.m[1] = 1;
    m.m[4] = -1;
    m.m[5] = 0;
    return m;
}

void ExpectMatrix(const NNS_MATRIX& got, const NNS_MATRIX& want)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got.m[i], want.m[i], 1e-5f) << "element " << i;
}

TEST(HyModelRagdoll, WithoutOverridesItIsTheNodeMotionPalette)
{
    Strip s(NnShortNodeMotion());
    const NNS_MATRIX base = Translation(0.5f, -2.0f, 3.0f);
    std::vector<NNS_MATRIX> plain(3);
    std::vector<NNS_MATRIX> buffer(16);
    NNS_MATRIX_STACK stack{};
    nnSetUpMatrixStack(&stack, buffer.data(), 16);
    for (float frame : {0.0f, 7.5f, 12.0f, 29.0f}) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(nnCalcMatrixPaletteMotion(plain.data(), nullptr, s.Object(), s.Motion(), frame, &base, &stack, 0), 1);
        s.Ragdoll({{-1, 0, 0}}, {}, &base, frame);
        for (int i = 0; i < 3; ++i)
            ExpectMatrix(s.palette[size_t(i)], plain[size_t(i)]);
    }
    // Not a node motion: the initial pose.
    NnMotionDesc camera = NnShortNodeMotion();
    camera.type = 2;
    Strip c(camera);
    nnCalcMatrixPalette(plain.data(), nullptr, c.Object(), &base, &stack, 0);
    c.Ragdoll({{-1, 0, 0}}, {}, &base);
    for (int i = 0; i < 3; ++i)
        ExpectMatrix(c.palette[size_t(i)], plain[size_t(i)]);
}

TEST(HyModelRagdoll, EachModeTakesItsPartOfTheRagdollMatrix)
{
    // A node motion that animates nothing: the own channels are the initial pose,
    // so node i lies at x = i and its inverse bind is a translation by -i.
    const NnMotionDesc still{1 | 0x40000, 0, 30, {}};
    const std::vector<NNS_MATRIX> ragdoll = {Translation(5, 0, 0), QuarterTurnZ()};
    const NNS_MATRIX turn = QuarterTurnZ();
    auto rotated = [&](float tx, float ty, float tz) {  // rotation of the turn, translation given
        NNS_MATRIX m = turn;
        m.m[12] = tx;
        m.m[13] = ty;
        m.m[14] = tz;
        return m;
    };
    const NNS_MATRIX base = Translation(0, 0, 3);
    struct Case {
        const char* name;
        NnRagdollOverride rec;
        NNS_MATRIX node1;  // the ragdoll pose of node 1 (world), node 0 being the base
    } const cases[] = {
        // Translation of G after the parent, instead of the node's own channels.
        {"mode 0", {1, 0, 0}, Translation(5, 0, 3)},
        // Rotation of G after the parent; the translation of G is ignored.
        {"mode 1", {1, 1, 1}, rotated(0, 0, 3)},
        // Rotation part in model space (base x rotation of G), the place the parent's.
        {"mode 2", {1, 2, 1}, rotated(0, 0, 3)},
        // The node's own translation first, then the rotation in model space.
        {"mode 3", {1, 3, 1}, rotated(1, 0, 3)},
        // Unknown modes override nothing.
        {"mode 9", {1, 9, 1}, Translation(1, 0, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Strip s(still);
        s.Ragdoll({c.rec, {-1, 0, 0}}, ragdoll, &base);
        ExpectMatrix(s.palette[0], base);
        NNS_MATRIX want;
        nnMultiplyMatrix(&want, &c.node1, &s.Object()->nodes[1].invBind);
        ExpectMatrix(s.palette[1], want);
        // Node 2 hangs from the ragdoll pose of node 1 with its own channels.
        NNS_MATRIX node2;
        nnTranslateMatrix(&node2, &c.node1, 1, 0, 0);
        nnMultiplyMatrix(&want, &node2, &s.Object()->nodes[2].invBind);
        ExpectMatrix(s.palette[2], want);
    }
}

} // namespace

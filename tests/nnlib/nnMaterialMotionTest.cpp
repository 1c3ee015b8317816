/*
 * Tests how material motions run on a partial copy of an object. The size function and
 * nnInitMaterialMotionObject look at the motion's channels and copy the blocks it animates; the
 * rest stays shared with the source. nnCalcMaterialMotion then rewrites the copied blocks from the
 * source and applies the tracks for a frame. The tests follow that path through sizes, sharing,
 * values and skipped targets, and end with the key readers underneath. A shared block belongs to
 * the source, so writing to one is the main error they look for.
 */
#include <gtest/gtest.h>

#include "nnlib/Material/nnMaterialMotion.h"
#include "nnlib/nnTypes.h"
#include "tests/fixtures/NnSubMotion.h"

#include <cstring>
#include <vector>

namespace {

// An object with a fixed-function material of two textures and a standard-shader
// material (with its profile word) of one texture.
struct TwoMaterials {
    // The lists and descriptors below point at other members of the same object, so a copied
    // TwoMaterials would still point into the one it came from. Use it in place.
    NNS_MATERIAL_COLOR color0{}, back0{}, color1{};
    NNS_TEXTURE_GL_DESC glTex[2]{};
    NNS_TEXTURE_STDSHADER_DESC stdTex[1]{};
    NNS_MATERIAL_GL_DESC gl{};
    NNS_MATERIAL_STDSHADER_DESC_PROFILE std{};
    NNS_MATERIALPTR list[2]{};
    NNS_OBJECT object{};

    TwoMaterials()
    {
        // The back colour is left at zero, and both front colours start equal, so differences seen
        // later come from the tracks.
        for (NNS_MATERIAL_COLOR* c : {&color0, &color1}) {
            for (int i = 0; i < 4; ++i) {
                c->ambient[i] = 0.1f;
                c->diffuse[i] = 0.2f;
                c->specular[i] = 0.8f;
            }
            c->shininess = 16.0f;
            c->specularLevel = 1.0f;
        }
        glTex[0].flags = NND_TEXFLAG_NO_OFFSET;
        glTex[1].flags = NND_TEXFLAG_NO_OFFSET;
        glTex[1].texIndex = 4;
        stdTex[0].flags = NND_ROLE_BASE | NND_TEXFLAG_NO_OFFSET;
        stdTex[0].param = 0.75f;
        gl = {0, 11, &color0, &back0, nullptr, 2, glTex};
        std.desc = {0, 22, &color1, nullptr, NND_ROLE_BASE, 1, stdTex};
        std.userProfile = 3;
        list[0] = {NND_MATERIAL_GL, {&gl}};
        list[1].kind = NND_MATERIAL_STDSHADER | NND_MATERIAL_USERPROFILE;
        // The entry points at the descriptor inside the profile structure. The USERPROFILE bit in
        // the kind says that the profile word follows, which makes the copied block 32 bytes.
        list[1].std = &std.desc;
        object.materialCount = 2;
        object.materials = list;
        object.nodeCount = 3;
    }
};

// Packs the slot into the upper and the material into the lower 16 bits: material 0, slot 1 is
// 0x10000. Negative numbers wrap, so material -1 becomes 0xFFFF, far beyond the two materials.
int32_t Target(int material, int slot) { return int32_t(uint32_t(slot) << 16 | uint16_t(material)); }

NNS_SUBMOTION Sub(uint32_t channel, int32_t target, uint32_t interp, void* keys, int32_t count)
{
    return NnSubMotion(channel, target, interp, keys, count);
}

// The motion points into the caller's vector, which must stay alive and must not grow while the
// motion is used.
NNS_MOTION Motion(uint32_t kind, std::vector<NNS_SUBMOTION>& subs)
{
    return {kind | NN_MOTION_PLAY_TRIGGER, 0, 10, int32_t(subs.size()), subs.data()};
}

// The copy lives in one buffer; tests check every copied block lies inside it.
struct Copy {
    // The object in this buffer holds pointers into the same buffer. Moving a Copy keeps them
    // valid because the vector hands over its memory, but a duplicate would point into the first
    // one.
    std::vector<uint8_t> bytes;
    NNS_OBJECT* object() { return reinterpret_cast<NNS_OBJECT*>(bytes.data()); }
    bool Inside(const void* p, size_t n) const
    {
        auto* b = static_cast<const uint8_t*>(p);
        return b >= bytes.data() && b + n <= bytes.data() + bytes.size();
    }
};

// The buffer has exactly the computed size and is filled with 0xEE, so both calls must be given
// the same motion to agree on the layout.
Copy Build(const NNS_OBJECT& src, const NNS_MOTION* motion)
{
    Copy c;
    c.bytes.assign(nnCalcMaterialMotionObjectBufferSize(&src, motion), 0xEE);
    nnInitMaterialMotionObject(c.object(), &src, motion);
    return c;
}

// A single key at frame 0 with the value 0.5, which serves as a constant track in many tests.
NNS_MOTION_KEY_F1 kHalf[1] = {{0, 0.5f}};

} // namespace

// The size is the object head with its material list, 88 + 16 = 104, plus the blocks of animated
// materials. A colour track on material 0 adds its descriptor and colour: 104 + 28 + 76 = 208.
TEST(nnMaterialMotion, CopySizesFollowWhatIsAnimated)
{
    TwoMaterials m;
    struct Case {
        const char* what;
        uint32_t kind;
        std::vector<NNS_SUBMOTION> subs;
        size_t size;
    };
    const size_t head = 88 + 2 * 8;
    // Textures are copied as a whole array: animating slot 1 alone still adds 2 * 80 bytes. Tracks
    // that name no existing material, or that have no channel bits above the low byte, add
    // nothing.
    std::vector<Case> cases = {
        {"colour of the fixed material", 16, {Sub(0x200, Target(0, 0), 4, kHalf, 1)}, head + 28 + 76},
        {"texture of the shader material", 16, {Sub(0x800000, Target(1, 0), 4, kHalf, 1)}, head + 32 + 64},
        {"user word only", 16, {Sub(0x2000000, Target(0, 0), 4, kHalf, 1)}, head + 28},
        {"colour and texture", 16,
         {Sub(0x20000, Target(0, 0), 4, kHalf, 1), Sub(0x400000, Target(0, 1), 4, kHalf, 1)},
         head + 28 + 76 + 2 * 80},
        {"low byte is not a channel", 16, {Sub(0xFF, Target(0, 0), 4, kHalf, 1)}, head},
        {"material out of range", 16,
         {Sub(0x200, Target(2, 0), 4, kHalf, 1), Sub(0x200, Target(-1, 0), 4, kHalf, 1)}, head},
        {"node motion", 1, {Sub(0x200, Target(0, 0), 4, kHalf, 1)}, head},
    };
    for (Case& c : cases) {
        const NNS_MOTION motion = Motion(c.kind, c.subs);
        EXPECT_EQ(c.size, nnCalcMaterialMotionObjectBufferSize(&m.object, &motion)) << c.what;
        const Copy copy = Build(m.object, &motion);  // writes exactly inside the size
        EXPECT_EQ(c.size, copy.bytes.size());
    }
    // No motion: every material whole.
    EXPECT_EQ(head + (28 + 76 + 2 * 80) + (32 + 76 + 64),
              nnCalcMaterialMotionObjectBufferSize(&m.object, nullptr));
}

// The motion animates one offset of slot 1 in material 0. So the descriptor and both textures lie
// in the buffer, while the colours and the whole of material 1 are still the source's.
TEST(nnMaterialMotion, CopiesPointIntoTheBufferAndTheRestIsShared)
{
    TwoMaterials m;
    std::vector<NNS_SUBMOTION> subs = {Sub(0x1000000, Target(0, 1), 4, kHalf, 1)};
    const NNS_MOTION motion = Motion(16, subs);
    Copy c = Build(m.object, &motion);
    NNS_OBJECT* o = c.object();
    EXPECT_EQ(3, o->nodeCount);
    ASSERT_TRUE(c.Inside(o->materials, 16));
    const NNS_MATERIAL_GL_DESC* d = o->materials[0].gl;
    ASSERT_TRUE(c.Inside(d, 28));
    EXPECT_EQ(&m.color0, d->color) << "no colour channel: shared";
    EXPECT_EQ(&m.back0, d->backColor);
    ASSERT_TRUE(c.Inside(d->textures, 160));
    EXPECT_EQ(NND_TEXFLAG_NO_OFFSET, d->textures[0].flags) << "offset of slot 0 not animated";
    EXPECT_EQ(0u, d->textures[1].flags) << "animated offsets apply";
    EXPECT_EQ(NND_TEXFLAG_NO_OFFSET, m.glTex[1].flags) << "source untouched";
    // A material without tracks is not copied at all; its list entry keeps the source's pointer.
    EXPECT_EQ(m.list[1].desc, o->materials[1].desc);

    // Without a motion, everything of both materials is copied.
    Copy all = Build(m.object, nullptr);
    const NNS_OBJECT* a = all.object();
    EXPECT_TRUE(all.Inside(a->materials[1].std, 32));
    // The profile word lies behind the plain descriptor, so a copy sized for the descriptor alone
    // would lose it.
    EXPECT_EQ(3u, reinterpret_cast<const NNS_MATERIAL_STDSHADER_DESC_PROFILE*>(a->materials[1].std)
                      ->userProfile);
    EXPECT_TRUE(all.Inside(a->materials[1].std->color, 76));
    EXPECT_TRUE(all.Inside(a->materials[1].std->textures, 64));
    EXPECT_TRUE(all.Inside(a->materials[0].gl->color, 76));
}

// Some tracks scale the source value instead of replacing it, so the copy has to be reset before
// the tracks apply. Otherwise a repeated frame would drift.
TEST(nnMaterialMotion, ValuesStartFromTheSourceEveryFrame)
{
    TwoMaterials m;
    NNS_MOTION_KEY_F3 diffuse[2] = {{0, {0, 0, 0}}, {10, {1, 0.5f, 0.25f}}};
    NNS_MOTION_KEY_S32_1 index[1] = {{0, 9}};
    NNS_MOTION_KEY_F2 offset[1] = {{0, {0.125f, 0.375f}}};
    NNS_MOTION_KEY_U1 user[1] = {{0, 0x1234}};
    // The same channel can act differently by material kind. 0x10000 scales specular on the fixed
    // material but sets the specular level on the shader one, and 0x400000 sets the environment
    // colour on one and the parameter on the other.
    std::vector<NNS_SUBMOTION> subs = {
        Sub(0xE00, Target(0, 0), NN_MOTION_IP_LINEAR, diffuse, 2),
        Sub(0x10000, Target(0, 0), NN_MOTION_IP_CONSTANT, kHalf, 1),  // fixed: specular x 0.5
        Sub(0x20000, Target(0, 0), NN_MOTION_IP_CONSTANT, kHalf, 1),  // gloss 0.5: 2^7
        Sub(0x200000, Target(0, 1), NN_MOTION_IP_CONSTANT, index, 1),
        Sub(0x400000, Target(0, 1), NN_MOTION_IP_CONSTANT, kHalf, 1),
        Sub(0x1800000, Target(0, 1), NN_MOTION_IP_LINEAR, offset, 1),
        Sub(0x2000000, Target(0, 0), NN_MOTION_IP_CONSTANT, user, 1),
        Sub(0x10000, Target(1, 0), NN_MOTION_IP_CONSTANT, kHalf, 1),  // shader: the level
        Sub(0x400000, Target(1, 0), NN_MOTION_IP_CONSTANT, kHalf, 1),
        Sub(0x1000, Target(1, 0), 0x40, kHalf, 1),  // a reader kind floats lack: no write
    };
    const NNS_MOTION motion = Motion(16, subs);
    Copy c = Build(m.object, &motion);
    NNS_OBJECT* o = c.object();
    // The second pass repeats the same frame on the same copy. Without the reset, specular would
    // go from 0.8 to 0.4 and then to 0.2.
    for (int frame = 0; frame < 2; ++frame) {
        nnCalcMaterialMotion(o, &m.object, &motion, 5.0f);
        const NNS_MATERIAL_GL_DESC* g = o->materials[0].gl;
        EXPECT_FLOAT_EQ(0.5f, g->color->diffuse[0]);
        EXPECT_FLOAT_EQ(0.125f, g->color->diffuse[2]);
        // The diffuse channel covers three components, so the fourth keeps the source's 0.2.
        EXPECT_FLOAT_EQ(0.2f, g->color->diffuse[3]);
        EXPECT_FLOAT_EQ(0.4f, g->color->specular[1]) << "halved once, not compounded";
        EXPECT_FLOAT_EQ(128.0f, g->color->shininess);
        EXPECT_EQ(9, g->textures[1].texIndex);
        EXPECT_EQ(4, m.glTex[1].texIndex);
        EXPECT_FLOAT_EQ(0.5f, g->textures[1].envColor[0]);
        EXPECT_FLOAT_EQ(0.5f, g->textures[1].envColor[2]);
        EXPECT_FLOAT_EQ(0.0f, g->textures[1].envColor[3]);
        EXPECT_FLOAT_EQ(0.375f, g->textures[1].offset[1]);
        EXPECT_EQ(0x1234u, g->user);
        const NNS_MATERIAL_STDSHADER_DESC* s = o->materials[1].std;
        EXPECT_FLOAT_EQ(0.5f, s->color->specularLevel);
        EXPECT_FLOAT_EQ(0.8f, s->color->specular[0]);
        EXPECT_FLOAT_EQ(0.5f, s->textures[0].param);
        // The track with interpolation 0x40 aims at this shader material, but no float reader
        // takes that kind, so the value stays at the source's 0.2.
        EXPECT_FLOAT_EQ(0.2f, s->color->diffuse[3]);
    }

    // A frame outside the playback range: back to the source values.
    nnCalcMaterialMotion(o, &m.object, &motion, 50.0f);
    EXPECT_EQ(0, std::memcmp(o->materials[0].gl->color, &m.color0, sizeof m.color0));
    EXPECT_EQ(0, std::memcmp(o->materials[1].std->color, &m.color1, sizeof m.color1));
    EXPECT_EQ(4, o->materials[0].gl->textures[1].texIndex);
    EXPECT_FLOAT_EQ(0.0f, o->materials[0].gl->textures[1].offset[1]);
    EXPECT_FLOAT_EQ(0.75f, o->materials[1].std->textures[0].param);
    EXPECT_EQ(11u, o->materials[0].gl->user);

    // A motion of another kind leaves the copy alone.
    const std::vector<uint8_t> before = c.bytes;
    const NNS_MOTION node = Motion(1, subs);
    nnCalcMaterialMotion(o, &m.object, &node, 5.0f);
    EXPECT_EQ(before, c.bytes);
}

// One track is valid. The others name missing materials, or slots past the texture count: slot 2
// of two textures, slot 1 of one, and slot -1, which is stored as 0xFFFF.
TEST(nnMaterialMotion, TargetsOutsideTheObjectAreSkipped)
{
    TwoMaterials m;
    std::vector<NNS_SUBMOTION> subs = {
        Sub(0x200, Target(0, 0), NN_MOTION_IP_CONSTANT, kHalf, 1),
        Sub(0x200, Target(7, 0), NN_MOTION_IP_CONSTANT, kHalf, 1),
        Sub(0x200, Target(-3, 0), NN_MOTION_IP_CONSTANT, kHalf, 1),
        Sub(0x800000, Target(0, 2), NN_MOTION_IP_CONSTANT, kHalf, 1),
        Sub(0x800000, Target(1, -1), NN_MOTION_IP_CONSTANT, kHalf, 1),
        Sub(0x800000, Target(1, 1), NN_MOTION_IP_CONSTANT, kHalf, 1),
    };
    const NNS_MOTION motion = Motion(16, subs);
    // A second, untouched set to compare with. The comparison is limited to colours and textures,
    // because descriptors and lists hold addresses that differ between the two sets.
    const TwoMaterials pristine;
    Copy c = Build(m.object, &motion);
    nnCalcMaterialMotion(c.object(), &m.object, &motion, 1.0f);
    EXPECT_FLOAT_EQ(0.5f, c.object()->materials[0].gl->color->diffuse[0]);
    // Nothing of the shared source was written.
    EXPECT_EQ(0, std::memcmp(&m.glTex, &pristine.glTex, sizeof m.glTex));
    EXPECT_EQ(0, std::memcmp(&m.stdTex, &pristine.stdTex, sizeof m.stdTex));
    EXPECT_EQ(0, std::memcmp(&m.color0, &pristine.color0, sizeof m.color0));

    // A copy built for another motion owns fewer blocks: those are not written either.
    std::vector<NNS_SUBMOTION> other = {Sub(0x2000000, Target(0, 0), 4, kHalf, 1)};
    const NNS_MOTION userOnly = Motion(16, other);
    Copy small = Build(m.object, &userOnly);
    // This copy owns the descriptor of material 0 but shares its colour. The diffuse track is
    // valid for the object, yet writing it would go through the shared pointer into the source.
    nnCalcMaterialMotion(small.object(), &m.object, &motion, 1.0f);
    EXPECT_EQ(0, std::memcmp(&m.color0, &pristine.color0, sizeof m.color0));
}

// Readers differ in the interpolation kinds they accept: signed integers take constant keys alone,
// unsigned ones linear keys too, and splines work for single floats. The return value says whether
// a result was written.
TEST(nnMaterialMotion, TrackReadersAcceptTheirKindsOnly)
{
    NNS_MOTION_KEY_F1 f1[2] = {{0, 0}, {10, 10}};
    NNS_MOTION_KEY_F2 f2[2] = {{0, {0, 0}}, {10, {10, 20}}};
    NNS_MOTION_KEY_U1 u1[2] = {{0, 5}, {10, 15}};
    NNS_MOTION_KEY_S32_1 s1[2] = {{0, -5}, {10, 15}};
    struct Case {
        uint32_t kind;
        int f, f2, u, s;  // expected results
    };
    const Case cases[] = {
        {NN_MOTION_IP_LINEAR, 1, 1, 1, 0},
        {NN_MOTION_IP_CONSTANT, 1, 1, 1, 1},
        {NN_MOTION_IP_SISPLINE, 1, 0, 0, 0},
        {NN_MOTION_IP_SLERP, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The start values cannot result from the keys at frame 5, so a rejected reader that still
        // writes is caught by the checks below.
        float fv = -1, f2v[2] = {-1, -1};
        uint32_t uv = 99;
        int32_t sv = 99;
        NNS_SUBMOTION sf = Sub(0x200, 0, c.kind, f1, 2);
        if (c.kind == NN_MOTION_IP_SISPLINE)
            sf.keyCount = 1;  // spline keys are 16 bytes: one fits in f1
        EXPECT_EQ(c.f, nnInterpolateFloat(&fv, &sf, 5.0f));
        const NNS_SUBMOTION s2 = Sub(0x200, 0, c.kind, f2, 2);
        EXPECT_EQ(c.f2, nnInterpolateFloat2(f2v, &s2, 5.0f));
        const NNS_SUBMOTION su = Sub(0x200, 0, c.kind, u1, 2);
        EXPECT_EQ(c.u, nnInterpolateUint32(&uv, &su, 5.0f));
        const NNS_SUBMOTION ss = Sub(0x200, 0, c.kind, s1, 2);
        EXPECT_EQ(c.s, nnInterpolateSint32(&sv, &ss, 5.0f));
        if (!c.f) {
            EXPECT_EQ(-1.0f, fv);
        }
        if (!c.f2) {
            EXPECT_EQ(-1.0f, f2v[0]);
        }
        if (!c.u) {
            EXPECT_EQ(99u, uv);
        }
        if (!c.s) {
            EXPECT_EQ(99, sv);
        }
        // Frame 5 is halfway: 5 from the float keys 0 and 10, and 10 from the second component's 0
        // and 20.
        if (c.kind == NN_MOTION_IP_LINEAR) {
            EXPECT_FLOAT_EQ(5.0f, fv);
            EXPECT_FLOAT_EQ(10.0f, f2v[1]);
        }
        // Constant keys hold the last key reached, so frame 5 still gives the -5 of frame 0 and
        // does not blend towards 15.
        if (c.kind == NN_MOTION_IP_CONSTANT) {
            EXPECT_EQ(-5, sv);
        }
    }
    // Outside the window with no playback bits: nothing applies, nothing written.
    float fv = -1;
    NNS_SUBMOTION sf = Sub(0x200, 0, NN_MOTION_IP_LINEAR, f1, 2);
    sf.interp = NN_MOTION_IP_LINEAR | NN_MOTION_PLAY_TRIGGER;
    // Frame 12 lies past the last key at 10. The reader must report 0 rather than hold that key's
    // value.
    EXPECT_EQ(0, nnInterpolateFloat(&fv, &sf, 12.0f));
    EXPECT_EQ(-1.0f, fv);
}

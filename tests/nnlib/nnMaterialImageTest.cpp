/*
 * Builds a binary image in memory, then checks and relocates it and runs a material and a light
 * motion on the data found inside. The builder writes an object, a material motion, a light and a
 * light motion as tagged chunks, and MainOf finds them again by tag. The order is fixed: the check
 * comes first, then relocation, and after that the pointers in the image may be followed. The
 * expected numbers match those of the tests that use structures built in code.
 */
#include <gtest/gtest.h>

#include "nnlib/Light/nnLight.h"
#include "nnlib/Material/nnMaterialMotion.h"
#include "nnlib/nnBinImage.h"
#include "tools/contentkit/formats/CkNnImage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Stored keys are sized for the largest key of their interpolation kind.
std::vector<uint8_t> Padded(std::vector<uint8_t> keys, int count)
{
    // Grows the key bytes to 24 per key and does not cut longer data. One float key of 8 bytes
    // becomes 24, with zeros behind it.
    keys.resize(std::max(keys.size(), size_t(24 * count)));
    return keys;
}

// A cube with a fixed-function material of two textures and a standard-shader
// material of one, a material motion over both, and a target spot with a light
// motion: the chunks the material and light code read from stored data.
std::vector<uint32_t> AnimatedImage()
{
    NnImageBuilder b;
    NnObjectDesc o = NnUnitCube();
    o.colors[0].diffuse[0] = 0.2f;
    o.colors[0].specular[0] = 0.8f;
    NnTextureDesc t0, t1, s0;
    // Set so that the test can see the animated offset of this texture clear it again.
    t0.gl.flags = NND_TEXFLAG_NO_OFFSET;
    t1.gl.texIndex = 1;
    s0.std.flags = NND_ROLE_BASE;
    s0.std.param = 0.25f;
    o.materials[0].textures = {t0, t1};
    NnMaterialDesc shader;
    shader.kind = NND_MATERIAL_STDSHADER | NND_MATERIAL_USERPROFILE;
    shader.roleMask = NND_ROLE_BASE;
    shader.userProfile = 5;
    shader.textures = {s0};
    o.materials.push_back(shader);
    NnWriteObject(b, o);

    // Kind 16 is the material motion. In the tracks below, the second value holds the
    // interpolation and playback bits, and the third holds the target.
    NnMotionDesc mat{16 | 0x20000, 0, 10, {}};
    mat.subs.push_back({0x200, 2 | 0x20000, 0, 0, 10, 0, 10, 2, Padded(NnKeyBytes().F(0).F(0).F(10).F(1).bytes, 2)});
    mat.subs.push_back({0x10000, 4 | 0x20000, 0, 0, 10, 0, 10, 1, Padded(NnKeyBytes().F(0).F(0.5f).bytes, 1)});
    mat.subs.push_back({0x800000, 4 | 0x20000, 0, 0, 10, 0, 10, 1, Padded(NnKeyBytes().F(0).F(0.75f).bytes, 1)});
    mat.subs.push_back({0x400000, 4 | 0x20000, 1, 0, 10, 0, 10, 1, Padded(NnKeyBytes().F(0).F(0.5f).bytes, 1)});
    // The target has the texture slot in its upper half and the material in its lower half: slot 3
    // of material 1, which has one texture. This track and the next must be skipped without
    // spoiling the others.
    mat.subs.push_back({0x200000, 4 | 0x20000, 3 << 16 | 1, 0, 10, 0, 10, 1, Padded(NnKeyBytes().F(0).I(7).bytes, 1)});
    mat.subs.push_back({0x200, 4 | 0x20000, 9, 0, 10, 0, 10, 1, Padded(NnKeyBytes().F(0).F(0.5f).bytes, 1)});
    NnWriteMotion(b, "NLMA", mat);

    // Target spot: user, colour, intensity, position, target, angles, fall-off.
    NnWriteKindRecord(b, "NLLI", NND_LIGHT_TARGET_SPOT,
                      {0, 1, 1, 1, 1, 1, 0, 5, 0, 0, 0, 0, 0, 0, 1, 2});
    NnMotionDesc light{4 | 0x20000, 0, 10, {}};
    light.subs.push_back({0x2000000, 2 | 0x20000, 0, 0, 10, 0, 10, 2, Padded(NnKeyBytes().F(0).F(1).F(10).F(3).bytes, 2)});
    // The channel word combines the three target axes, so a single key carries a frame and three
    // values, and the target becomes (1, 2, 3).
    light.subs.push_back({0x1C0000, 4 | 0x20000, 0, 0, 10, 0, 10, 1, Padded(NnKeyBytes().F(0).F(1).F(2).F(3).bytes, 1)});
    NnWriteMotion(b, "NLML", light);
    return b.Build();
}

// Walks the data chunks from the first one and returns the main structure of the first chunk with
// this tag, or null if there is none. The main offset counts from the first data chunk, not from
// the chunk that holds it.
template <class T> T* MainOf(uint8_t* image, uint32_t tag)
{
    NNS_BINCNK_INFOHEADER info;
    std::memcpy(&info, image, sizeof info);
    uint8_t* first = image + info.dataOffset;
    uint8_t* at = first;
    for (int32_t i = 0; i < info.dataCount; ++i) {
        NNS_BINCNK_DATAHEADER head;
        std::memcpy(&head, at, sizeof head);
        if (head.tag == tag)
            return reinterpret_cast<T*>(first + head.mainOffset);
        // The stored size does not include the 8 bytes of tag and size in front of it.
        at += 8 + head.size;
    }
    return nullptr;
}

} // namespace

TEST(nnMaterialImage, MotionsFromACheckedImageAnimateTheirCopies)
{
    // This vector owns the image. The object, motions and light used below point into it, so it
    // has to outlive them.
    std::vector<uint32_t> words = AnimatedImage();
    auto* image = reinterpret_cast<uint8_t*>(words.data());
    const uint32_t length = uint32_t(words.size() * 4);
    ASSERT_EQ(NND_BINCHECK_OK, nnCheckBinImageResult(image, length));
    nnRelocateBinImage(image);
    const auto* object = MainOf<NNS_OBJECT>(image, NND_CHUNK_OBJECT);
    const auto* motion = MainOf<NNS_MOTION>(image, NND_CHUNK_MATMOTION);
    ASSERT_NE(nullptr, object);
    ASSERT_NE(nullptr, motion);

    // Material 0: colour and textures; material 1: textures only; the sub-motions
    // naming material 9 and slot 3 of material 1 are not the object's.
    const size_t size = nnCalcMaterialMotionObjectBufferSize(object, motion);
    // That is 88 + 16 + 264 + 96 = 464 bytes. Material 1 has no colour track, so its 76 colour
    // bytes are absent and its colour stays shared with the source, as checked at the end of this
    // block.
    EXPECT_EQ(88u + 2 * 8 + (28 + 76 + 2 * 80) + (32 + 64), size);
    std::vector<uint8_t> buffer(size);
    auto* copy = reinterpret_cast<NNS_OBJECT*>(buffer.data());
    // Lays out the copy and its pointers. nnCalcMaterialMotion then writes values into blocks that
    // must already exist.
    nnInitMaterialMotionObject(copy, object, motion);
    nnCalcMaterialMotion(copy, object, motion, 5.0f);
    const NNS_MATERIAL_GL_DESC* g = copy->materials[0].gl;
    EXPECT_FLOAT_EQ(0.5f, g->color->diffuse[0]);
    // Channel 0x10000 scales the specular colour of a fixed-function material: 0.8 * 0.5.
    EXPECT_FLOAT_EQ(0.4f, g->color->specular[0]);
    EXPECT_FLOAT_EQ(0.75f, g->textures[0].offset[0]);
    EXPECT_EQ(0u, g->textures[0].flags & NND_TEXFLAG_NO_OFFSET);
    EXPECT_FLOAT_EQ(0.5f, copy->materials[1].std->textures[0].param);
    EXPECT_EQ(0, copy->materials[1].std->textures[0].texIndex) << "slot 3 of one texture skipped";
    EXPECT_EQ(object->materials[1].std->color, copy->materials[1].std->color);

    const auto* light = MainOf<NNS_LIGHTPTR>(image, NND_CHUNK_LIGHT);
    const auto* lightMotion = MainOf<NNS_MOTION>(image, NND_CHUNK_LIGHTMOTION);
    ASSERT_NE(nullptr, light);
    ASSERT_NE(nullptr, lightMotion);
    // Room for the pointer entry and the 64-byte target spot record behind it.
    alignas(8) uint8_t work[sizeof(NNS_LIGHTPTR) + 64];
    nnCalcLightMotion(reinterpret_cast<NNS_LIGHTPTR*>(work), light, lightMotion, 5.0f);
    const auto* spot = reinterpret_cast<const NNS_LIGHT_TARGET_SPOT*>(work + sizeof(NNS_LIGHTPTR));
    // Halfway between the keys 1 and 3. Position y below has no track and keeps the 5 written into
    // the image.
    EXPECT_FLOAT_EQ(2.0f, spot->head.intensity);
    EXPECT_FLOAT_EQ(5.0f, spot->position.y);
    EXPECT_FLOAT_EQ(3.0f, spot->target.z);
    EXPECT_FLOAT_EQ(2.0f, spot->fallOffEnd);
}

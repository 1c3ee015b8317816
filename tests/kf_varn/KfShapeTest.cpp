/*
 * Builds nn binary images in memory and checks how shape and morph handles are made over them,
 * refused and released. A shape handle leads into the image itself, so the vector has to stay
 * alive and unmoved while the handle is in use. A refused image raises a notification, which the
 * Record callback keeps in gLevel, gCode and gCalls. The fixture installs that callback after
 * KfInitNotify, because that call clears the callback slots, and zeroes the three values for each
 * test.
 */
#include <gtest/gtest.h>

#include "kf_varn/KfNotify.h"
#include "kf_varn/KfShape.h"
#include "nnlib/nnBinImage.h"
#include "nnlib/nnTypes.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/kf_varn/KfFakeFramework.h"
#include "tests/kf_varn/KfRaised.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class KfShape : public ::testing::Test {
protected:
    void SetUp() override
    {
        KfInitNotify();
        KfSetErrorCallback(Record);
        gLevel = gCode = gCalls = 0;
    }
    void TearDown() override
    {
        KfSetErrorCallback(nullptr);
        KfFinishNotify();
    }
    KfFakeFramework framework_;
};

TEST_F(KfShape, ShapeHandleOverACheckedImage)
{
    NnImageBuilder b;
    NnWriteObject(b, NnUnitCube());
    std::vector<uint32_t> image = b.Build();
    // The check takes bytes while the vector holds 32-bit words, hence the 4. It runs before the
    // handle is made, as that step relocates the image in place.
    ASSERT_EQ(1, nnCheckBinImage(image.data(), uint32_t(image.size() * 4)));

    KfShapeHandle h = nullptr;
    ASSERT_EQ(1, KfmCreateShapeHandle(&h, image.data()));
    const uint8_t* first = reinterpret_cast<const uint8_t*>(image.data()) + b.FirstDataOffset();
    ASSERT_NE(nullptr, h);
    const NNS_OBJECT* object = static_cast<const NNS_OBJECT*>(h);
    // The relocated object's pointers now lead into the image.
    const uint8_t* nodes = reinterpret_cast<const uint8_t*>(object->nodes);
    EXPECT_GT(nodes, first);
    EXPECT_LT(nodes, reinterpret_cast<const uint8_t*>(image.data() + image.size()));
    EXPECT_EQ(1, object->nodeCount);
    EXPECT_EQ(0, gCalls);
    KfmDestroyShapeHandle(&h);
    EXPECT_EQ(nullptr, h);
    EXPECT_EQ(1, KfmMoveShapeChunk());
}

TEST_F(KfShape, BytesWithoutInfoTagRaiseTheirNotification)
{
    NnImageBuilder b;
    NnWriteObject(b, NnUnitCube());
    std::vector<uint32_t> image = b.Build();
    // Only the first four bytes are spoiled and the rest stays well formed, so the refusal must
    // come from the tag.
    std::memcpy(image.data(), "NLIX", 4);
    // Copied after the tag was changed, so the comparison at the end shows only what the calls
    // themselves wrote.
    const std::vector<uint32_t> before = image;

    KfShapeHandle h = nullptr;
    EXPECT_EQ(0, KfmCreateShapeHandle(&h, image.data()));
    EXPECT_EQ(nullptr, h);
    EXPECT_EQ(3, gLevel);
    EXPECT_EQ(55, gCode);
    EXPECT_EQ(nullptr, kfmShapeRelocateChunk(image.data()));

    KfMorphHandle m;
    // A pattern that is neither zero nor a valid handle, so that any write to the refused handle
    // would show.
    std::memset(&m, 0x11, sizeof m);
    const KfMorphHandle kept = m;
    EXPECT_EQ(0, KfmCreateMorphChunkHandle(&m, image.data()));
    EXPECT_EQ(3, gLevel);
    EXPECT_EQ(56, gCode);
    EXPECT_EQ(0, std::memcmp(&kept, &m, sizeof m)); // handle left as it was
    EXPECT_EQ(before, image);                       // nothing relocated
}

TEST_F(KfShape, MorphHandleReadsTheMotionEndAndBlendRates)
{
    NnImageBuilder b;
    NnMotionDesc motion;
    motion.type = 8;
    motion.start = 0;
    motion.end = 42.5f;
    NnWriteMotion(b, "NLMM", motion);
    std::vector<uint32_t> image = b.Build();
    ASSERT_EQ(1, nnCheckBinImage(image.data(), uint32_t(image.size() * 4)));

    KfMorphHandle m;
    // The same pattern serves the other way round here: the zero and null found below must have
    // been written by the create call.
    std::memset(&m, 0x11, sizeof m);
    ASSERT_EQ(1, KfmCreateMorphChunkHandle(&m, image.data()));
    EXPECT_EQ(0u, m.reserved0);
    EXPECT_EQ(nullptr, m.blend_rates);
    EXPECT_FLOAT_EQ(42.5f, KfmGetMaxMorphMotionFrame(&m));
    EXPECT_EQ(0, gCalls);

    float rates[3] = {0.1f, 0.2f, 0.3f};
    m.blend_rates = rates;
    // Returns the rate it replaces and writes the new one straight into the caller's array, which
    // therefore has to outlive the handle's use. The third argument picks the entry; the second,
    // 99 here and 0 in the reads, has no influence on it.
    EXPECT_FLOAT_EQ(0.2f, KfmSetMorphBlendRate(&m, 99, 1, 0.75f));
    EXPECT_FLOAT_EQ(0.75f, KfmGetMorphBlendRate(&m, 0, 1));
    EXPECT_FLOAT_EQ(0.75f, rates[1]);
    EXPECT_FLOAT_EQ(0.3f, KfmGetMorphBlendRate(&m, 0, 2));

    KfmDestroyMorphHandle(&m);
    EXPECT_EQ(nullptr, m.morph);
    std::memset(&m, 0x22, sizeof m);
    EXPECT_EQ(1, KfmCreateMorphHandle(&m));
    EXPECT_EQ(nullptr, m.morph);
    EXPECT_EQ(1, KfmMoveMorphChunk());
}

} // namespace

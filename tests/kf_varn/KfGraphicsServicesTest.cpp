#include <gtest/gtest.h>

#include "kf_varn/KfGraphicsServices.h"
#include "kf_varn/KfShape.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/kf_varn/KfFakeFramework.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::vector<uint32_t> CubeImage()
{
    NnImageBuilder b;
    NnWriteObject(b, NnUnitCube());
    return b.Build();
}

struct Recorded {
    uint64_t mask = 0, value = 0;
    int flagCalls = 0;
    void* image = nullptr;
} gRecorded;

int gAnswer;

const KfGraphicsServices kRecording = {
    .objectSetDrawFlag =
        [](uint64_t mask, uint64_t value) {
            gRecorded.mask = mask;
            gRecorded.value = value;
            ++gRecorded.flagCalls;
        },
    .binResolvePointer =
        [](void* image) -> void* {
            gRecorded.image = image;
            return &gAnswer;
        },
};

} // namespace

// Without the framework the calls change nothing: no image is relocated (so a shape
// handle cannot be made) and a table once cleared is not called again.
TEST(KfGraphicsServices, NeutralWithoutTheFramework)
{
    KfSetGraphicsServices(nullptr);
    std::vector<uint32_t> image = CubeImage();
    const std::vector<uint32_t> before = image;
    EXPECT_EQ(nullptr, HyNnBinResolvePointer(image.data()));
    KfShapeHandle h = nullptr;
    EXPECT_EQ(0, KfmCreateShapeHandle(&h, image.data()));
    EXPECT_EQ(nullptr, h);
    EXPECT_EQ(before, image);

    KfSetGraphicsServices(&kRecording);
    KfSetGraphicsServices(nullptr);
    gRecorded = {};
    HyNnObjectSetDrawFlag(1, 2);
    EXPECT_EQ(nullptr, HyNnBinResolvePointer(image.data()));
    EXPECT_EQ(0, gRecorded.flagCalls);
    EXPECT_EQ(nullptr, gRecorded.image);

    // A table with one entry missing answers neutrally for that entry only.
    KfGraphicsServices half = kRecording;
    half.binResolvePointer = nullptr;
    KfSetGraphicsServices(&half);
    EXPECT_EQ(nullptr, HyNnBinResolvePointer(image.data()));
    HyNnObjectSetDrawFlag(3, 4);
    EXPECT_EQ(1, gRecorded.flagCalls);
    KfSetGraphicsServices(nullptr);
}

// An installed table gets the arguments as given and its answers are returned; the
// table is copied, so changing the caller's copy afterwards changes nothing.
TEST(KfGraphicsServices, ForwardThroughTheInstalledTable)
{
    KfGraphicsServices table = kRecording;
    KfSetGraphicsServices(&table);
    table.objectSetDrawFlag = nullptr;
    gRecorded = {};
    HyNnObjectSetDrawFlag(0xFFFF0000FFFF0000ull, 0x0000000100000002ull);
    EXPECT_EQ(1, gRecorded.flagCalls);
    EXPECT_EQ(0xFFFF0000FFFF0000ull, gRecorded.mask);
    EXPECT_EQ(0x0000000100000002ull, gRecorded.value);
    int image = 0;
    EXPECT_EQ(&gAnswer, HyNnBinResolvePointer(&image));
    EXPECT_EQ(&image, gRecorded.image);
    KfSetGraphicsServices(nullptr);

    // With the framework's relocation a shape handle is the image's object record.
    KfFakeFramework framework;
    std::vector<uint32_t> cube = CubeImage();
    KfShapeHandle h = nullptr;
    ASSERT_EQ(1, KfmCreateShapeHandle(&h, cube.data()));
    EXPECT_EQ(1, static_cast<const NNS_OBJECT*>(h)->nodeCount);
}

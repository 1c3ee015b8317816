/*
 * Checks the light record both through its accessors and as raw memory: setters and getters must
 * round-trip, and the same values must land on fixed words of the 24-word layout. The accessor
 * tests start from a handle prepared by KflInitLightHandle, while the builder test compares
 * finished records with literal word lists. The notification test routes errors through Record
 * into gLevel and gCode, so it installs the callback after KfInitNotify and removes it before
 * KfFinishNotify.
 */
#include <gtest/gtest.h>

#include "kf_varn/KfLight.h"
#include "kf_varn/KfNotify.h"
#include "tests/kf_varn/KfRaised.h"

#include <cstring>
#include <vector>

namespace {

// Views the record as consecutive floats, so a test can pin a field's offset: word 11 is the first
// colour component, word 15 the intensity, words 20 and 21 the squared range.
const float* Words(const KfLightNNGL& l) { return reinterpret_cast<const float*>(&l); }

TEST(KfLightHandle, TypeTranslation)
{
    struct Case {
        int32_t type;
        uint32_t kind;
        int32_t read_back;
    } cases[] = {
        {1, 5, 1}, {2, 6, 2}, {3, 1, 3}, {9, 3, 9}, {4, 2, 4},
        {10, 4, 10}, {11, 7, 11}, {7, 18, 7}, {0, 0, 0}, {5, 0, 0}, {-1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        KfLightHandle h;
        KflInitLightHandle(&h);
        // The low byte starts as 0x55 and must be replaced whole while the other three bytes
        // survive: type 7 has kind 18, so the result is 0xABCDEF12. Types 0, 5 and -1 give kind 0
        // and read back as 0.
        h.kind = 0xABCDEF00u | 0x55;
        KflSetLightType(&h, c.type);
        EXPECT_EQ(0xABCDEF00u | c.kind, h.kind); // upper bytes kept
        EXPECT_EQ(c.read_back, KflGetLightType(&h));
    }
    KfLightHandle h;
    KflInitLightHandle(&h);
    h.kind = 0x99; // no type has this kind
    EXPECT_EQ(0, KflGetLightType(&h));
}

TEST(KfLightHandle, SettersAndGetters)
{
    KfLightHandle h;
    KflInitLightHandle(&h);
    KfColorNNGL c = {0.1f, 0.2f, 0.3f, 0.4f}, s = {0.5f, 0.6f, 0.7f, 0.8f}, out;
    KflSetLightDiffuseColor(&h, &c);
    KflGetLightAmbientColor(&out, &h); // one colour behind all three names
    EXPECT_EQ(0, std::memcmp(&c, &out, sizeof c));
    KflSetLightEmissionColor(&h, &s);
    KflGetLightDiffuseColor(&out, &h);
    EXPECT_FLOAT_EQ(0.5f, out.r);
    KflSetLightAmbientColor(&h, &c);
    KflGetLightEmissionColor(&out, &h);
    EXPECT_FLOAT_EQ(0.1f, out.r);
    KflSetLightSpecularColor(&h, &s);
    KflGetLightSpecularColor(&out, &h);
    EXPECT_EQ(0, std::memcmp(&s, &out, sizeof s));
    EXPECT_FLOAT_EQ(0.1f, Words(h)[11]);
    EXPECT_FLOAT_EQ(0.8f, Words(h)[19]);

    KfVectorNNGL v, r;
    v.Set(1, -2, 3);
    v.w = 7;
    // The direction is stored negated and w is not taken over: (1, -2, 3) with w = 7 puts -1 and 2
    // in words 1 and 2, and 1 in word 4. The getter negates again and returns the caller's
    // direction.
    KflSetLightVector(&h, &v);
    EXPECT_FLOAT_EQ(-1.0f, Words(h)[1]);
    EXPECT_FLOAT_EQ(2.0f, Words(h)[2]);
    EXPECT_FLOAT_EQ(1.0f, Words(h)[4]);
    KflGetLightVector(&r, &h);
    EXPECT_FLOAT_EQ(1.0f, r.x);
    EXPECT_FLOAT_EQ(-2.0f, r.y);
    EXPECT_FLOAT_EQ(3.0f, r.z);
    EXPECT_FLOAT_EQ(1.0f, r.w);
    KflSetLightPosition(&h, &v);
    KflGetLightPosition(&r, &h);
    EXPECT_FLOAT_EQ(-2.0f, r.y);
    EXPECT_FLOAT_EQ(1.0f, r.w);
    v.Set(4, 5, 6);
    KflSetLightTarget(&h, &v);
    EXPECT_FLOAT_EQ(4.0f, Words(h)[5]);
    EXPECT_FLOAT_EQ(1.0f, Words(h)[8]);
    KflGetLightTarget(&r, &h);
    EXPECT_FLOAT_EQ(6.0f, r.z);

    KflSetLightRange(&h, 2, 10);
    // A range setter must also refresh the stored square: far 20 gives far2 400 and leaves near2
    // at 4. Near 3 then changes word 20 to 9 and leaves 400 in word 21.
    KflSetLightRangeFar(&h, 20);
    EXPECT_FLOAT_EQ(2.0f, KflGetLightRangeNear(&h));
    EXPECT_FLOAT_EQ(20.0f, KflGetLightRangeFar(&h));
    EXPECT_FLOAT_EQ(4.0f, h.near2);
    EXPECT_FLOAT_EQ(400.0f, h.far2);
    KflSetLightRangeNear(&h, 3);
    EXPECT_FLOAT_EQ(9.0f, Words(h)[20]);
    EXPECT_FLOAT_EQ(400.0f, Words(h)[21]);

    KflSetLightInnerAngle(&h, 0x1000);
    KflSetLightOuterAngle(&h, 0x2000);
    KflSetLightIntensity(&h, 1.5f);
    EXPECT_EQ(0x1000, KflGetLightInnerAngle(&h));
    EXPECT_EQ(0x2000, KflGetLightOuterAngle(&h));
    EXPECT_FLOAT_EQ(1.5f, KflGetLightIntensity(&h));
    EXPECT_FLOAT_EQ(1.5f, Words(h)[15]);
}

TEST(KfLightHandle, CreateCopiesOrClears)
{
    KfLightNNGL l = KflSetLightParallelMacro(0, -1, 0, 1, 1, 1, 1, 0, 0, 0, 0);
    KfLightHandle h;
    // The fill pattern makes a byte that the copy or the clear skips show up in the memcmp over
    // the whole record.
    std::memset(&h, 0x5A, sizeof h);
    EXPECT_EQ(1, KflCreateLightHandle(&h, &l));
    EXPECT_EQ(0, std::memcmp(&h, &l, sizeof h));
    EXPECT_EQ(1, KflCreateLightHandle(&h, nullptr));
    const std::vector<uint8_t> zero(sizeof h, 0);
    EXPECT_EQ(0, std::memcmp(&h, zero.data(), sizeof h));
    std::memset(&h, 0x5A, sizeof h);
    KflDestroyLightHandle(&h);
    EXPECT_EQ(0, std::memcmp(&h, zero.data(), sizeof h));
}

TEST(KfLightHandle, ChunkHandleRaisesItsNotification)
{
    KfInitNotify();
    KfSetErrorCallback(Record);
    gLevel = gCode = 0;
    KfLightHandle h;
    KflInitLightHandle(&h);
    const char chunk[16] = "NLLI";
    EXPECT_EQ(0, KflCreateLightChunkHandle(&h, chunk));
    EXPECT_EQ(3, gLevel);
    EXPECT_EQ(12, gCode);
    KfSetErrorCallback(nullptr);
    KfFinishNotify();
}

// Each builder's record word by word (24 words).
TEST(KfLightHandle, RecordBuilders)
{
    struct Case {
        const char* name;
        KfLightNNGL record;
        std::vector<float> words;
    } cases[] = {
        {"ambient", KflSetLightAmbientMacro(0.1f, 0.2f, 0.3f, 0.4f),
         {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0.1f, 0.2f, 0.3f, 0.4f, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"emission", KflSetLightEmmisionMacro(0.5f, 0.6f, 0.7f, 0.8f),
         {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0.5f, 0.6f, 0.7f, 0.8f, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"parallel", KflSetLightParallelMacro(1, 2, 3, 0.1f, 0.2f, 0.3f, 1, 0.4f, 0.5f, 0.6f, 1),
         {0, -1, -2, -3, 1, 0, 0, 0, 0, 0, 0, 0.1f, 0.2f, 0.3f, 1, 0, 0.4f, 0.5f, 0.6f, 1, 0, 0, 0, 1}},
        {"point", KflSetLightPointMacro(1, 2, 3, 2, 10, 0.1f, 0.2f, 0.3f, 1, 0.4f, 0.5f, 0.6f, 1),
         {0, 1, 2, 3, 1, 0, 0, 0, 0, 0, 0, 0.1f, 0.2f, 0.3f, 1, 0, 0.4f, 0.5f, 0.6f, 1, 4, 100, 2, 10}},
        {"sky", KflSetLightSkyMacro(0, -1, 0, 0.7f, 0.8f, 0.9f),
         {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0.7f, 0.8f, 0.9f, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    // The kind is an integer and is compared apart from the float words. Seen as floats, kinds 1
    // and 2 are one and two steps from zero, and EXPECT_FLOAT_EQ would take them as equal to 0.
    const uint32_t kinds[] = {0, 0, 1, 2, 0};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kinds[i++], c.record.kind);
        for (int w = 1; w < 24; ++w)
            EXPECT_FLOAT_EQ(c.words[size_t(w)], Words(c.record)[w]) << "word " << w;
    }
}

} // namespace

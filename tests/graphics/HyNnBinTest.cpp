/*
 * Builds small NN images chunk by chunk and checks which chunks the readers hand back as object,
 * texture list, morph targets, motion, camera and light. The main test runs one table of chunk
 * orders through the readers and compares the returned pointers with payload addresses worked out
 * by the image builder. A pointer planted in the first chunk tells whether an image was relocated,
 * and not twice. The other tests cover null outputs, an image with a changed first tag, and the
 * size and chunk parameter queries.
 */
#include <gtest/gtest.h>

#include "graphics/HyNnBin.h"
#include "tools/contentkit/formats/CkNnImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// One image per reader call: the readers relocate in place.
struct Image {
    // Kept after Build because the offsets of the finished image are still asked from it.
    NnImageBuilder b;
    std::vector<uint32_t> words;
    explicit Image(const std::vector<std::string>& tags)
    {
        for (const std::string& t : tags)
            b.AddChunk(t, {0, 0x5000});
        // Word 1 of the first chunk points at word 0 of the same chunk.
        if (!tags.empty())
            b.AddPointer(0, 1, 0, 0);
        words = b.Build();
    }
    uint8_t* First() { return reinterpret_cast<uint8_t*>(words.data()) + b.FirstDataOffset(); }
    // Index -1 gives null, the value a reader is expected to write for a chunk it does not find.
    void* Main(int chunk) { return chunk < 0 ? nullptr : First() + b.PayloadOffset(chunk, 0); }
    // Offsets are in bytes and the image is held in 32-bit words, hence the division by 4.
    uint32_t Pointer() { return words[(b.FirstDataOffset() + b.PayloadOffset(0, 1)) / 4]; }
    // What the planted word must hold after one relocation: the low 32 bits of the base address
    // plus the stored offset. A second relocation would add the base again and no longer match.
    uint32_t Relocated() { return uint32_t(reinterpret_cast<uintptr_t>(First())) + b.PayloadOffset(0, 0); }
};

// The numbers are indices into tags, counted from 0, and -1 means the reader must return null.
// With NLTL, NLOB the texture list is 0 and the object 1.
struct ReaderCase {
    const char* name;
    std::vector<std::string> tags;
    int texFiles, object, morphTargets, motion, camera, cameraMotion, light, lightMotion;
};

} // namespace

TEST(HyNnBinReaders, WalkRulesByChunkOrder)
{
    // The general motion reader also takes NLMC and NLML, so camera and light rows expect a motion
    // too, while NLMM is passed over. NEND ends the walk: in its row just the NLTL before it is
    // found.
    const ReaderCase cases[] = {
        {"texture list then object", {"NLTL", "NLOB"}, 0, 1, -1, -1, -1, -1, -1, -1},
        {"texture list after the object is not seen", {"NLOB", "NLTL"}, -1, 0, -1, -1, -1, -1, -1, -1},
        {"a later texture list replaces", {"NLTL", "NLTL", "NLOB"}, 1, 2, -1, -1, -1, -1, -1, -1},
        {"the last morph target list wins", {"NLMT", "NLOB", "NLMT"}, -1, 1, 2, -1, -1, -1, -1, -1},
        {"early NEND", {"NLTL", "NEND", "NLOB", "NLMT", "NLMO", "NLCA", "NLLI"}, 0, -1, -1, -1, -1, -1, -1, -1},
        {"the first motion of two", {"NLOB", "NLMO", "NLMA"}, -1, 0, -1, 1, -1, -1, -1, -1},
        {"morph motions are passed over", {"NLMM", "NLML"}, -1, -1, -1, 1, -1, -1, -1, 1},
        {"camera motion before the camera", {"NLMC", "NLCA"}, -1, -1, -1, 0, 1, 0, -1, -1},
        {"camera alone", {"NLCA"}, -1, -1, -1, -1, 0, -1, -1, -1},
        {"first camera and first camera motion", {"NLCA", "NLCA", "NLMC", "NLMC"}, -1, -1, -1, 2, 0, 2, -1, -1},
        {"light, its motion, a second light", {"NLLI", "NLML", "NLLI"}, -1, -1, -1, 1, -1, -1, 0, 1},
        {"no chunks", {}, -1, -1, -1, -1, -1, -1, -1, -1},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Image im(c.tags);
            // The outputs start as 1, not null, so a row that expects null passes only if the
            // reader really writes it.
            NNS_OBJECT* object = reinterpret_cast<NNS_OBJECT*>(1);
            NNS_TEXFILELIST* tex = reinterpret_cast<NNS_TEXFILELIST*>(1);
            smpBinSetUpObject(&object, &tex, im.words.data());
            EXPECT_EQ(im.Main(c.object), object);
            EXPECT_EQ(im.Main(c.texFiles), tex);
            // The list reader runs on the relocated image and does not relocate again.
            NNS_MORPHTARGETLIST* list = nullptr;
            smpBinSetUpMorphTargetList3(&list, im.words.data());
            EXPECT_EQ(im.Main(c.morphTargets), list);
            // An image without chunks has no planted pointer to look at.
            if (!c.tags.empty()) {
                EXPECT_EQ(im.Relocated(), im.Pointer());
            }
        }
        {
            Image im(c.tags);
            NNS_MOTION* motion = reinterpret_cast<NNS_MOTION*>(1);
            smpBinSetUpMotion(&motion, im.words.data());
            EXPECT_EQ(im.Main(c.motion), motion);
        }
        {
            Image im(c.tags);
            NNS_CAMERAPTR* camera = reinterpret_cast<NNS_CAMERAPTR*>(1);
            NNS_MOTION* motion = reinterpret_cast<NNS_MOTION*>(1);
            smpBinSetUpCamera(&camera, &motion, im.words.data());
            EXPECT_EQ(im.Main(c.camera), camera);
            EXPECT_EQ(im.Main(c.cameraMotion), motion);
        }
        {
            Image im(c.tags);
            NNS_LIGHTPTR* light = reinterpret_cast<NNS_LIGHTPTR*>(1);
            NNS_MOTION* motion = reinterpret_cast<NNS_MOTION*>(1);
            smpBinSetUpLight(&light, &motion, im.words.data());
            EXPECT_EQ(im.Main(c.light), light);
            EXPECT_EQ(im.Main(c.lightMotion), motion);
            if (!c.tags.empty()) {
                EXPECT_EQ(im.Relocated(), im.Pointer());
            }
        }
    }
}

TEST(HyNnBinReaders, ObjectReaderSkipsNullOutputs)
{
    Image im({"NLTL", "NLOB"});
    NNS_OBJECT* object = nullptr;
    smpBinSetUpObject(&object, nullptr, im.words.data());
    EXPECT_EQ(im.Main(1), object);
    Image im2({"NLTL", "NLOB"});
    NNS_TEXFILELIST* tex = nullptr;
    // With no object wanted, the walk must still find the texture list and relocate the image.
    smpBinSetUpObject(nullptr, &tex, im2.words.data());
    EXPECT_EQ(im2.Main(0), tex);
    EXPECT_EQ(im2.Relocated(), im2.Pointer());
}

TEST(HyNnBinReaders, MorphTargetReaderNeedsAnInfoChunk)
{
    Image im({"NLMT"});
    // Overwrites the very first tag of the image; the NLMT chunk is still there, but the reader
    // must give up before it.
    im.words[0] = NnImageBuilder::Tag("NLIX");
    NNS_MORPHTARGETLIST* list = reinterpret_cast<NNS_MORPHTARGETLIST*>(8);
    smpBinSetUpMorphTargetList3(&list, im.words.data());
    EXPECT_EQ(reinterpret_cast<NNS_MORPHTARGETLIST*>(8), list) << "the output is not touched";
}

TEST(HyNnBinReaders, ChunkParameterAndResourceSize)
{
    Image im({"NLOB", "NLMO", "NLTL"});
    EXPECT_EQ(im.words.size() * 4, HyNnGetResourceSize(im.words.data()));
    EXPECT_EQ(im.words.size() * 4, HyNnGetResourceSizeWithin(im.words.data(), uint32_t(im.words.size() * 4)));
    // The limit is inclusive: the exact byte size is accepted, one byte less gives 0.
    EXPECT_EQ(0u, HyNnGetResourceSizeWithin(im.words.data(), uint32_t(im.words.size() * 4 - 1)));
    int count = 0;
    unsigned char* base = nullptr;
    NNS_BINCNK_DATAHEADER* first = nullptr;
    smpBinSetNNChunkParameter(im.words.data(), &count, &base, &first);
    // The count covers the three chunks added above, not the ones the builder puts round them.
    // This call relocates the image as well.
    EXPECT_EQ(3, count);
    EXPECT_EQ(im.First(), base);
    EXPECT_EQ(reinterpret_cast<NNS_BINCNK_DATAHEADER*>(im.First()), first);
    EXPECT_EQ(im.Relocated(), im.Pointer());
}

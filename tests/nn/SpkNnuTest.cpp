// The layer's readers of model data files, classification, the NN essences other
// than the model, their end-frame queries, the shader flag list, build mode and
// custom shader directory.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "nn/SpkDataTransfer.h"
#include "nn/SpkEssence.h"
#include "nn/SpkNnu.h"
#include "nnlib/Camera/nnCamera.h"
#include "nnlib/Light/nnLight.h"
#include "nnlib/Math/nnMotion.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/nnTypes.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/fixtures/NnImageOf.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnSpChunk.h"
#include "tests/fixtures/NnStdShaderRecord.h"
#include "tests/fixtures/TempDir.h"
#include "tests/nn/SpkArena.h"

namespace {

// ---------------------------------------------------------------------------
// Readers over files of small placeholder chunks. Each chunk's payload is two
// words, the first pointing at the second, so relocation shows in every chunk.

struct Layout {
    // Holds the whole file image. Every pointer that file() and Record() return points into this
    // vector, so it must not be resized while a test still uses those pointers.
    std::vector<uint32_t> words;
    std::vector<uint32_t> records;  // byte offset of each chunk's record in the file

    // Builds one chunk per tag, in the order given, so a chunk's index in tags is also the index
    // that Record() and Relocated() take.
    explicit Layout(const std::vector<std::string>& tags)
    {
        NnImageBuilder b;
        for (size_t i = 0; i < tags.size(); ++i) {
            // Word 0 is only a placeholder that AddPointer then aims at word 1. Word 1 carries the
            // chunk's index, so two chunks with the same tag still differ in content.
            const int c = b.AddChunk(tags[i], {0, uint32_t(i)});
            b.AddPointer(c, 0, c, 1);
        }
        words = b.Build();
        // Adding the offset of the first data to the offset within it gives a distance from the
        // start of the file, which is what Record() adds to file().
        for (size_t i = 0; i < tags.size(); ++i)
            records.push_back(b.FirstDataOffset() + b.PayloadOffset(int(i), 0));
    }
    uint8_t* file() { return reinterpret_cast<uint8_t*>(words.data()); }
    void* Record(int i) { return file() + records[size_t(i)]; }
    // Whether chunk i's pointer word holds the address of its second word.
    bool Relocated(int i)
    {
        // Only the low 32 bits of the address are compared, since the file stores pointers in
        // 32-bit words. With a record at 0x1000 the word must be exactly 0x1004; a word still
        // holding its file offset, or one that had the base added twice, does not match.
        uint32_t word;
        memcpy(&word, Record(i), 4);
        return word == uint32_t(reinterpret_cast<uintptr_t>(Record(i))) + 4;
    }
};

// A non-null marker that is only compared and never dereferenced. Starting both outputs from it
// lets a test tell an output that was left alone from one that was set to null.
void* const kUntouched = reinterpret_cast<void*>(0x1234);
// Both codes are negative so that they cannot be mistaken for a chunk index, which starts at 0.
constexpr int kSame = -1;     // the output was left as it was
constexpr int kCleared = -2;  // the output was set to null

using Reader = std::function<void(void** a, void** b, void* file)>;

// Gives each reader the same call shape, so one loop can run them all. The relocates field is the
// state expected of every chunk's pointer word after the call, not a setting passed to the reader.
struct ReaderInfo {
    const char* name;
    bool relocates;
    Reader read;
};

// Reinterprets the caller's void* variable as the typed output a reader expects, so the reader
// writes straight into that variable and the result can be compared as a plain address.
template <class A> A** As(void** p) { return reinterpret_cast<A**>(p); }

// The names are the keys that ReaderCase rows look up through Find(). Readers with one output
// ignore b, which must therefore still be kUntouched after the call. The last two entries find
// their chunk without relocating the file.
const ReaderInfo kReaders[] = {
    {"object", true, [](void** a, void** b, void* f) { nnuBinSetUpObject(As<NNS_OBJECT>(a), As<NNS_TEXFILELIST>(b), f); }},
    {"motion", true, [](void** a, void**, void* f) { nnuBinSetUpMotion(As<NNS_MOTION>(a), f); }},
    {"morph-motion", true, [](void** a, void**, void* f) { nnuBinSetUpMorphMotion(As<NNS_MOTION>(a), f); }},
    {"morph-targets", true,
     [](void** a, void**, void* f) { nnuBinSetUpMorphTargetList(As<NNS_MORPHTARGETLIST>(a), f); }},
    {"material-motion", true, [](void** a, void**, void* f) { nnuBinSetUpMaterialMotion(As<NNS_MOTION>(a), f); }},
    {"light-motion", true,
     [](void** a, void** b, void* f) { nnuBinSetUpLightMotion(As<NNS_LIGHTPTR>(a), As<NNS_MOTION>(b), f); }},
    {"camera-motion", true,
     [](void** a, void** b, void* f) { nnuBinSetUpCameraMotion(As<NNS_CAMERAPTR>(a), As<NNS_MOTION>(b), f); }},
    {"node-names", true, [](void** a, void**, void* f) { nnuBinSetUpNodeNameList(As<NNS_NODENAMELIST>(a), f); }},
    {"light", true, [](void** a, void**, void* f) { nnuBinSetUpLightPtr(As<NNS_LIGHTPTR>(a), f); }},
    {"camera", true, [](void** a, void**, void* f) { nnuBinSetUpCameraPtr(As<NNS_CAMERAPTR>(a), f); }},
    {"morph-targets-2", false,
     [](void** a, void**, void* f) { smpBinSetUpMorphTargetList2(As<NNS_MORPHTARGETLIST>(a), f); }},
    {"node-names-2", false, [](void** a, void**, void* f) { nnuBinSetUpNodeNameList2(As<NNS_NODENAMELIST>(a), f); }},
};

// One file layout for one reader. The tags become the file's chunks in order, and the reader field
// must match a name in kReaders.
struct ReaderCase {
    const char* reader;
    std::vector<std::string> tags;
    int a, b;  // chunk index each output takes, or kSame / kCleared
};

// In the row "object" with NLOB, NLTL, NLOB the walk goes on to the end, so the object is chunk 2
// and the texture list chunk 1. The general motion reader takes NLMO, NLMC, NLMM and NLMA but
// passes over NLML: in NLMM, NLMA, NLML the answer is chunk 1.
const ReaderCase kReaderCases[] = {
    // Order, duplicates (to the end: the last wins), missing chunks, early "NEND".
    {"object", {"NLTL", "NLOB"}, 1, 0},
    {"object", {"NLOB", "NLTL", "NLOB"}, 2, 1},
    {"object", {"NLMO"}, kSame, kSame},
    {"object", {"NLOB", "NEND", "NLTL"}, 0, kSame},
    {"motion", {"NLMO", "NLCA", "NLMC"}, 2, kSame},
    {"motion", {"NLMM", "NLMA", "NLML"}, 1, kSame},
    {"motion", {"NLCA"}, kSame, kSame},
    {"motion", {"NLMA", "NEND", "NLMO"}, 0, kSame},
    {"morph-motion", {"NLMM", "NLMO", "NLMM"}, 2, kSame},
    {"morph-motion", {"NLMO"}, kSame, kSame},
    {"morph-targets", {"NLOB", "NLMT", "NLMT"}, 2, kSame},
    {"morph-targets", {"NLOB"}, kSame, kSame},
    // Stops at the first; the output is cleared first.
    {"material-motion", {"NLMO", "NLMA", "NLMA"}, 1, kSame},
    {"material-motion", {"NLMO"}, kCleared, kSame},
    {"material-motion", {"NEND", "NLMA"}, kCleared, kSame},
    // Stops at the light motion: a later light is not taken.
    {"light-motion", {"NLLI", "NLML", "NLLI"}, 0, 1},
    {"light-motion", {"NLML", "NLLI"}, kSame, 0},
    {"light-motion", {"NLLI", "NLLI"}, 1, kSame},
    {"camera-motion", {"NLCA", "NLMC", "NLCA", "NLMC"}, 0, 1},
    {"camera-motion", {"NLMC", "NLCA"}, kSame, 0},
    {"camera-motion", {"NLCA", "NEND", "NLMC"}, 0, kSame},
    {"node-names", {"NLOB", "NLNN", "NLNN"}, 1, kSame},
    {"node-names", {"NLOB"}, kCleared, kSame},
    {"light", {"NLLI", "NLLI"}, 0, kSame},
    {"camera", {"NLMC", "NLCA", "NLCA"}, 1, kSame},
    {"camera", {"NLMC"}, kSame, kSame},
    {"morph-targets-2", {"NLMT", "NLOB", "NLMT"}, 2, kSame},
    {"morph-targets-2", {"NLMT", "NEND", "NLMT"}, 0, kSame},
    {"node-names-2", {"NLNN", "NLNN"}, 0, kSame},
    {"node-names-2", {"NLOB"}, kCleared, kSame},
};

// An unknown name marks the running test as failed, then returns the first entry so that the
// caller still has a valid reference to go on with.
const ReaderInfo& Find(const char* name)
{
    for (const ReaderInfo& r : kReaders)
        if (strcmp(r.name, name) == 0)
            return r;
    ADD_FAILURE() << name;
    return kReaders[0];
}

// Turns a table code into the address to compare with. Any code other than the two markers is used
// as a chunk index, so it must be within the case's tags.
void* Expected(Layout& l, int index)
{
    if (index == kSame)
        return kUntouched;
    if (index == kCleared)
        return nullptr;
    return l.Record(index);
}

// Checks two separate things per row: which record each output ends up with, and whether the
// pointer words of all chunks were relocated, including chunks after the point where the search
// stopped.
TEST(SpkNnuReaders, TakeTheirChunksByTheWalkRulesAndRelocateOnce)
{
    for (const ReaderCase& c : kReaderCases) {
        // Names the reader and its tags in any failure message, for example "object: NLTL NLOB".
        std::string trace = std::string(c.reader) + ":";
        for (const std::string& t : c.tags)
            trace += " " + t;
        SCOPED_TRACE(trace);
        const ReaderInfo& r = Find(c.reader);
        // A new layout is built for each row because a relocating reader changes the words in
        // place.
        Layout l(c.tags);
        void* a = kUntouched;
        void* b = kUntouched;
        r.read(&a, &b, l.file());
        EXPECT_EQ(a, Expected(l, c.a));
        EXPECT_EQ(b, Expected(l, c.b));
        // Relocation covers every listed word once, wherever the walk stopped.
        for (size_t i = 0; i < c.tags.size(); ++i)
            EXPECT_EQ(l.Relocated(int(i)), r.relocates) << i;
    }
}

// With the first four bytes changed, no reader may alter a single word or hand out a record.
TEST(SpkNnuReaders, LeaveAFileWithoutItsInfoHeadAlone)
{
    for (const ReaderInfo& r : kReaders) {
        SCOPED_TRACE(r.name);
        // Lists every tag that the case table searches for, so an output without a record is due
        // to the changed head and not to an absent chunk.
        Layout l({"NLOB", "NLTL", "NLMO", "NLMM", "NLMA", "NLMC", "NLCA", "NLLI", "NLML", "NLMT", "NLNN"});
        memcpy(l.file(), "NLIX", 4);
        const std::vector<uint32_t> before = l.words;
        void* a = kUntouched;
        void* b = kUntouched;
        r.read(&a, &b, l.file());
        EXPECT_EQ(l.words, before);
        // These readers null their output before they reject the file, while the others leave it
        // as it was. Comparing ten characters matches both "node-names" and "node-names-2".
        const bool clears = strncmp(r.name, "node-names", 10) == 0 || strcmp(r.name, "material-motion") == 0;
        EXPECT_EQ(a, clears ? nullptr : kUntouched);
        EXPECT_EQ(b, kUntouched);
    }
}

// A null output drops only that result for the object and camera readers; the material-motion
// reader has no other output and does nothing.
TEST(SpkNnuReaders, SkipNullOutputs)
{
    Layout l({"NLTL", "NLOB"});
    NNS_OBJECT* object = nullptr;
    nnuBinSetUpObject(&object, nullptr, l.file());
    EXPECT_EQ(static_cast<void*>(object), l.Record(1));

    // The material-motion reader returns at once: not even relocation happens.
    Layout m({"NLMA"});
    nnuBinSetUpMaterialMotion(nullptr, m.file());
    EXPECT_FALSE(m.Relocated(0));

    Layout c({"NLCA", "NLMC"});
    NNS_MOTION* motion = nullptr;
    // The camera is not wanted here, yet the search must still go past it to the motion in chunk
    // 1.
    nnuBinSetUpCameraMotion(nullptr, &motion, c.file());
    EXPECT_EQ(static_cast<void*>(motion), c.Record(1));
}

// ---------------------------------------------------------------------------
// Classification and the essences made from real model data.

NnMotionDesc PlainMotion(uint32_t type, float end) { return NnMotionDesc{type, 0.0f, end, {}}; }

// Writes a light record of kind 1 with nine equal parameters. The essence test below reads that 1
// back through m_light->kind.
void Light(NnImageBuilder& b) { NnWriteKindRecord(b, "NLLI", 1, std::vector<float>(9, 0.5f)); }

// Pairs a function that fills an image with the kind both classifiers must report for it.
struct KindCase {
    const char* name;
    std::function<void(NnImageBuilder&)> write;
    uint32_t kind;
};

// An object decides the kind wherever it stands in the file. With no object the last counted chunk
// does, which is why a camera followed by its motion is NND_CHUNK_CAMMOTION while a camera alone
// is NND_CHUNK_CAMERA.
const KindCase kKinds[] = {
    {"texture list then object",
     [](NnImageBuilder& b) {
         NnWriteTexFileList(b, 1);
         NnWriteObject(b, NnUnitCube());
     },
     NND_CHUNK_OBJECT},
    {"object before motions",
     [](NnImageBuilder& b) {
         // The object sits between two motions, so this row fails both for a classifier that takes
         // the first chunk and for one that takes the last.
         NnWriteMotion(b, "NLMO", NnShortNodeMotion());
         NnWriteObject(b, NnUnitCube());
         NnWriteMotion(b, "NLMA", PlainMotion(16, 3));
     },
     NND_CHUNK_OBJECT},
    {"every chunk", NnWriteEveryChunk, NND_CHUNK_OBJECT},
    {"node motion", [](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); }, NND_CHUNK_MOTION},
    {"morph motion", [](NnImageBuilder& b) { NnWriteMotion(b, "NLMM", PlainMotion(8, 30)); }, NND_CHUNK_MORPHMOTION},
    {"material motion", [](NnImageBuilder& b) { NnWriteMotion(b, "NLMA", PlainMotion(16, 12)); }, NND_CHUNK_MATMOTION},
    {"camera then camera motion",
     [](NnImageBuilder& b) {
         NnWriteUpVectorCamera(b);
         NnWriteMotion(b, "NLMC", NnUpVectorCameraMotion());
     },
     NND_CHUNK_CAMMOTION},
    {"camera alone", [](NnImageBuilder& b) { NnWriteUpVectorCamera(b); }, NND_CHUNK_CAMERA},
    {"light alone", Light, NND_CHUNK_LIGHT},
    {"light then light motion",
     [](NnImageBuilder& b) {
         Light(b);
         NnWriteMotion(b, "NLML", PlainMotion(4, 5));
     },
     NND_CHUNK_LIGHTMOTION},
    // Without an object in the file the checker cannot size targets: only an empty
    // list passes.
    {"morph targets", [](NnImageBuilder& b) { NnWriteMorphTargets(b, {}); }, NND_CHUNK_MORPHTARGET},
    {"texture list alone", [](NnImageBuilder& b) { NnWriteTexFileList(b, 2); }, NND_CHUNK_TEXLIST},
};

// Runs each image through both entry points, the one for raw data and the one for a wrapped chunk,
// which must agree.
TEST(SpkNnClassification, TheFirstObjectWinsElseTheLastChunkCounted)
{
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.name);
        std::vector<uint32_t> image = NnImageOf(k.write);
        EXPECT_EQ(AnalyzeNNData(image.data()), k.kind);
        NnSpChunk chunk(image);
        EXPECT_EQ(GetNNDataInstanceType(chunk.chunk()), k.kind);
    }
}

// Every block starts from a valid node-motion image in a new chunk and spoils one thing, so the 0
// can be traced to that change.
TEST(SpkNnClassification, RefusedOrForeignDataIsKindZero)
{
    std::vector<uint32_t> image = NnImageOf([](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); });
    {
        NnSpChunk chunk(image);
        memcpy(chunk.data(), "NLIX", 4);
        EXPECT_EQ(AnalyzeNNData(chunk.data()), 0u);
        EXPECT_EQ(GetNNDataInstanceType(chunk.chunk()), 0u);
    }
    {
        // A relocation entry pointing past the data: the checker refuses the image.
        NnSpChunk chunk(image);
        // The entry is found by counting back from the end of the words, so this index depends on
        // how the image and its wrapper are laid out.
        chunk.words.end()[-5] = 0x7FFFFFF0;
        EXPECT_EQ(GetNNDataInstanceType(chunk.chunk()), 0u);
    }
    {
        // The chunk's length cuts the image short.
        NnSpChunk chunk(image);
        // Only the declared size shrinks; the words themselves stay complete.
        chunk.chunk()->size -= 16;
        EXPECT_EQ(GetNNDataInstanceType(chunk.chunk()), 0u);
    }
    for (uint32_t offset : {0u, 8u, 0x10000u}) {
        NnSpChunk chunk(image);
        chunk.chunk()->data_offset = offset;
        EXPECT_EQ(GetNNDataInstanceType(chunk.chunk()), 0u) << offset;
    }
    // A null chunk is an accepted argument and counts as data of no kind.
    EXPECT_EQ(GetNNDataInstanceType(nullptr), 0u);
    // No data chunks at all.
    std::vector<uint32_t> empty = NnImageBuilder().Build();
    EXPECT_EQ(AnalyzeNNData(empty.data()), 0u);
}

// Adds nothing to the arena fixture; it only gives the essence tests their own suite name.
class SpkNnEssenceTest : public SpkArenaTest {};

// For each motion kind, follows an essence from its base tag through a successful attach to its
// end-frame query, then checks a refusal.
TEST_F(SpkNnEssenceTest, MotionEssencesTakeTheRecordOfTheirKind)
{
    struct Case {
        const char* tag;
        uint32_t kind;
        float end;
    } const cases[] = {{"NLMO", SPK_MOTION_NODE, 40}, {"NLMM", SPK_MOTION_MORPH, 30}, {"NLMA", SPK_MOTION_MATERIAL, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The motion's type value has to go with its chunk tag: 1 for NLMO, 8 for NLMM and 16 for
        // NLMA.
        const uint32_t type = c.kind == SPK_MOTION_NODE ? 1 : c.kind == SPK_MOTION_MORPH ? 8 : 16;
        NnSpChunk chunk(NnImageOf([&](NnImageBuilder& b) { NnWriteMotion(b, c.tag, PlainMotion(type, c.end)); }));
        auto* e = new SpkEssenceMotion(c.kind);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_tag, SPK_TAG_ESSENCE_BASE);
        EXPECT_EQ(e->GetMatchingId(), SPK_ID_NXIF);
        EXPECT_EQ(e->AttachChunkData(chunk.chunk()), 1);
        EXPECT_EQ(e->m_tag, SPK_TAG_ESSENCE_MOTION);
        // The essence points at the record inside the chunk's own data instead of a copy, so the
        // chunk has to outlive the essence.
        EXPECT_EQ(static_cast<void*>(e->m_motion), chunk.MainRecord(0));
        EXPECT_EQ(SpkMotionGetMaxFrame(e), c.end);
        delete e;
    }
    // A node-motion essence over a file whose only motion is of another kind still
    // takes it (the node reader takes any motion); a material essence does not.
    NnSpChunk chunk(NnImageOf([](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", PlainMotion(1, 9)); }));
    auto* material = new SpkEssenceMotion(SPK_MOTION_MATERIAL);
    // The image is valid, so the refusal comes from the kind alone, in line with the
    // "material-motion" row for a lone NLMO. A failed attach leaves both the base tag and a null
    // motion.
    EXPECT_EQ(material->AttachChunkData(chunk.chunk()), 0);
    EXPECT_EQ(material->m_tag, SPK_TAG_ESSENCE_BASE);
    EXPECT_EQ(material->m_motion, nullptr);
    delete material;
}

// Camera and light essences take two records from one file, the object itself and its motion; the
// morph-target essence takes one.
TEST_F(SpkNnEssenceTest, CameraLightAndMorphTargetEssences)
{
    NnSpChunk camera(NnImageOf([](NnImageBuilder& b) {
        NnWriteUpVectorCamera(b);
        NnWriteMotion(b, "NLMC", NnUpVectorCameraMotion());
    }));
    auto* c = new SpkEssenceCameraMotion;
    EXPECT_EQ(c->AttachChunkData(camera.chunk()), 1);
    EXPECT_EQ(c->m_tag, SPK_TAG_ESSENCE_CAMERA_MOTION);
    EXPECT_EQ(static_cast<void*>(c->m_camera), camera.MainRecord(0));
    EXPECT_EQ(static_cast<void*>(c->m_motion), camera.MainRecord(1));
    EXPECT_EQ(c->m_camera->kind, NN_CAMERA_KIND_TARGET_UPVECTOR);
    // The 20 comes from the motion that NnUpVectorCameraMotion describes, so the two must change
    // together.
    EXPECT_EQ(SpkCameraMotionGetMaxFrame(c), 20.0f);

    NnSpChunk light(NnImageOf([](NnImageBuilder& b) {
        Light(b);
        NnWriteMotion(b, "NLML", PlainMotion(4, 5));
    }));
    auto* l = new SpkEssenceLightData;
    EXPECT_EQ(l->AttachChunkData(light.chunk()), 1);
    EXPECT_EQ(l->m_tag, SPK_TAG_ESSENCE_LIGHT);
    EXPECT_EQ(static_cast<void*>(l->m_light), light.MainRecord(0));
    EXPECT_EQ(l->m_light->kind, 1u);
    EXPECT_EQ(SpkLightMotionGetMaxFrame(l), 5.0f);

    // The target list is empty because the file has no object, as explained in kKinds.
    NnSpChunk targets(NnImageOf([](NnImageBuilder& b) { NnWriteMorphTargets(b, {}); }));
    auto* t = new SpkEssenceMorphTarget;
    EXPECT_EQ(t->AttachChunkData(targets.chunk()), 1);
    EXPECT_EQ(t->m_tag, SPK_TAG_ESSENCE_MORPH_TARGET);
    EXPECT_EQ(static_cast<void*>(t->m_targets), targets.MainRecord(0));

    // Essences the game fills itself, and those without a motion, answer 0.
    SpkEssenceLightData lonely;
    EXPECT_EQ(SpkLightMotionGetMaxFrame(&lonely), 0.0f);
    // The camera essence does have a motion, of 20 frames, but it is not a cell-sprite motion, so
    // this query answers 0. The call must come before c is deleted.
    EXPECT_EQ(SpkCellSpriteMotionGetMaxFrame(c), 0.0f);
    delete c;
    delete l;
    delete t;
}

// Covers three refusals: a damaged image, an image that another essence has already relocated, and
// an essence that already holds data.
TEST_F(SpkNnEssenceTest, RefusedDataIsNotRelocatedAndASecondAttachIsRefused)
{
    NnSpChunk chunk(NnImageOf([](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); }));
    // An entry that names a word twice would relocate it twice.
    NnSpChunk bad = chunk;
    bad.words.end()[-5] = bad.words.end()[-6];
    const std::vector<uint32_t> before = bad.words;
    auto* e = new SpkEssenceMotion(SPK_MOTION_NODE);
    EXPECT_EQ(e->AttachChunkData(bad.chunk()), 0);
    // The words must be unchanged, which means the image is checked completely before the first
    // word is relocated.
    EXPECT_EQ(bad.words, before);
    EXPECT_EQ(e->m_tag, SPK_TAG_ESSENCE_BASE);

    // The same essence that refused the damaged image accepts a good one, so a failed attach does
    // not use it up.
    EXPECT_EQ(e->AttachChunkData(chunk.chunk()), 1);
    const std::vector<uint32_t> relocated = chunk.words;
    const NNS_MOTION* motion = e->m_motion;
    // The relocated image fails the check: nothing is relocated twice.
    auto* again = new SpkEssenceMotion(SPK_MOTION_NODE);
    EXPECT_EQ(again->AttachChunkData(chunk.chunk()), 0);
    EXPECT_EQ(chunk.words, relocated);
    // This essence is already attached; the refusal must leave its first motion in place.
    EXPECT_EQ(e->AttachChunkData(chunk.chunk()), 0);
    EXPECT_EQ(e->m_motion, motion);
    // Reads through the record's relocated pointer to its sub-motions, which shows that the
    // pointer still leads to the right data after the refused attempts.
    EXPECT_EQ(motion->subs[0].channel, NnShortNodeMotion().subs[0].channel);
    delete again;
    delete e;
}

// ---------------------------------------------------------------------------
// Shader flag list, profile registration, build mode, custom shader directory.

class SpkNnShaderTest : public ::testing::Test {
protected:
    // Remembers the current flag list and sets up the shader manager anew for each test. The count
    // of 64 must be the same in the size calculation and in the configure call, and the buffer is
    // a member because the manager works in it for the whole test.
    void SetUp() override
    {
        saved_ = SpkGetShaderRegistDrawObj();
        NNS_SHADER_CONFIG config;
        nnSetUpShaderConfigBasicGL(&config);
        manager_.assign(size_t(nnCalcShaderManageBufferSizeGL(64)), 0);
        nnConfigureShaderGL(&config, manager_.data(), 64);
    }
    // Flag list, build mode and directory are global settings. The list matters most: it is held
    // by pointer and the tests install local arrays, so the saved one has to be put back.
    void TearDown() override
    {
        SpkSetShaderRegistDrawObj(saved_);
        SpkSetBuildShaderSynchMode(0);
        nnuCustomShaderSetFilePath("");
    }
    // The list that was active at SetUp, also used within a test to return to the default.
    unsigned long long* saved_ = nullptr;
    std::vector<uint8_t> manager_;
};

TEST_F(SpkNnShaderTest, FlagListNeedsItsEndWithin129Entries)
{
    const unsigned long long* list = SpkGetShaderRegistDrawObj();
    EXPECT_EQ(list[0], 0x10000ull);
    // One entry packs two flag words: 0x10000 in the low 32 bits and 4 in the high 32 bits,
    // together 0x400010000.
    EXPECT_EQ(list[1], 0x10000ull | 4ull << 32);
    EXPECT_EQ(list[2], SPK_SHADER_FLAG_END);

    EXPECT_EQ(SpkSetShaderRegistDrawObj(nullptr), 0);
    // The end marker counts as an entry. At index 128 it is the 129th and the list is accepted; at
    // index 129 it is the 130th and the list is refused.
    std::vector<unsigned long long> longest(129, 0x10000ull);
    longest[128] = SPK_SHADER_FLAG_END;
    std::vector<unsigned long long> tooLong(130, 0x10000ull);
    tooLong[129] = SPK_SHADER_FLAG_END;
    EXPECT_EQ(SpkSetShaderRegistDrawObj(tooLong.data()), 0);
    // The refused calls have left the earlier list active.
    EXPECT_EQ(SpkGetShaderRegistDrawObj(), list);
    EXPECT_EQ(SpkSetShaderRegistDrawObj(longest.data()), 1);
    // The getter returns the caller's own address, so an installed list must stay alive for as
    // long as it is in use.
    EXPECT_EQ(SpkGetShaderRegistDrawObj(), longest.data());
}

// Registers one object under three lists, of one pair, of the default pairs and of none, and
// compares the profile totals.
TEST_F(SpkNnShaderTest, ProfilesAreRegisteredUnderEveryPairOfTheList)
{
    NnImageBuilder b;
    NnWriteObject(b, NnEveryLayout());
    std::vector<uint32_t> image = b.Build();
    NNS_OBJECT* object = nullptr;
    // The object lives inside image, which therefore has to stay in place for the rest of the
    // test.
    nnuBinSetUpObject(&object, nullptr, image.data());
    ASSERT_NE(object, nullptr);

    EXPECT_EQ(SpkRegistObjectShaderProfilesGL(nullptr), -1);
    const int before = nnGetCurrentShaderProfileNumberGL();
    unsigned long long one[] = {0x10000ull, SPK_SHADER_FLAG_END};
    ASSERT_EQ(SpkSetShaderRegistDrawObj(one), 1);
    const int first = SpkRegistObjectShaderProfilesGL(object);
    EXPECT_GT(first, before);
    // The return value is the total number of profiles now registered, not the number this call
    // added.
    EXPECT_EQ(first, nnGetCurrentShaderProfileNumberGL());
    // The default list adds the (0x10000, 4) profiles of the shader materials.
    ASSERT_EQ(SpkSetShaderRegistDrawObj(saved_), 1);
    const int both = SpkRegistObjectShaderProfilesGL(object);
    EXPECT_GT(both, first);
    EXPECT_EQ(both, nnGetCurrentShaderProfileNumberGL());
    // An empty list registers nothing.
    unsigned long long none[] = {SPK_SHADER_FLAG_END};
    ASSERT_EQ(SpkSetShaderRegistDrawObj(none), 1);
    EXPECT_EQ(SpkRegistObjectShaderProfilesGL(object), -1);
}

// Counts the compile calls recorded so far. Turning one side into a std::string makes the
// comparison go by text and not by address.
int CompileCalls(const NnGlRecorder& gl)
{
    int n = 0;
    for (const NnGlCall& c : gl.Calls())
        n += c.name == std::string("glCompileShaderARB");
    return n;
}

// Goes through the conditions in turn: no sources, sources but mode 1, then sources and mode 0.
// Only the last may compile.
TEST_F(SpkNnShaderTest, PendingProgramsAreBuiltFromTheRegisteredSourcesOnlyInMode0)
{
    alignas(32) static unsigned char arena[1 << 16];
    SpkInitCorvennaSystem(arena, sizeof arena);
    NnGlRecorder gl;
    NnStdShaderRecord sources;

    EXPECT_EQ(_spkBuildPendingShaders(), 0);  // nothing registered
    EXPECT_EQ(CompileCalls(gl), 0);
    // The build finds the sources under this name, so the name has to match exactly.
    SpkTransferAttachData(&sources.record, "STD_SHADER_DATA_BUFF", 0, 0);
    SpkSetBuildShaderSynchMode(1);
    EXPECT_EQ(SpkGetBuildShaderSynchMode(), 1u);
    EXPECT_EQ(_spkBuildPendingShaders(), 0);
    EXPECT_EQ(CompileCalls(gl), 0);
    SpkSetBuildShaderSynchMode(0);
    // Read before the build, since each registered profile costs two compiles: three profiles
    // would give six calls.
    const int pending = nnGetCurrentShaderProfileNumberGL();
    // Switches to a table whose compiles succeed, while gl goes on recording the calls.
    nnSetGlTable(&NnGlCompilingTable());
    EXPECT_EQ(_spkBuildPendingShaders(), 1);
    EXPECT_EQ(2 * pending, CompileCalls(gl)) << "both shaders of every profile";
    int built = 0, registered = 0;
    EXPECT_EQ(nnaGetShaderBuildNum(&built, &registered), 0);
    // The GL table is global too, so the recorder's plain one is put back before the test ends.
    nnSetGlTable(&nn_gl_recorder::kTable);
    SpkExitCorvennaSystem();
}

TEST_F(SpkNnShaderTest, CustomDirectoryAndTheUncalledBuild)
{
    EXPECT_STREQ(nnuCustomShaderGetFilePath(), "");
    nnuCustomShaderSetFilePath("../fs/shader/");
    EXPECT_STREQ(nnuCustomShaderGetFilePath(), "../fs/shader/");
    const std::string longPath(400, 'd');
    nnuCustomShaderSetFilePath(longPath.c_str());
    // A path of 400 characters is cut to its first 259 instead of being refused.
    EXPECT_EQ(std::string(nnuCustomShaderGetFilePath()), longPath.substr(0, 259));

    TempDir dir;
    nnuCustomShaderSetFilePath((dir.path() + "/").c_str());
    NnGlRecorder gl;
    // The directory is looked at on every call: with the same setting the result goes from -1 to
    // -1 to 1 as the two files appear.
    EXPECT_EQ(nnuBuildShader(), -1);
    dir.Write("nnstdshader.vert", nngStdShaderVertexSource);
    EXPECT_EQ(nnuBuildShader(), -1);  // the fragment file is still missing
    // Nothing is compiled until both sources have been read, not even the vertex shader that was
    // already there.
    EXPECT_EQ(CompileCalls(gl), 0);
    dir.Write("nnstdshader.frag", nngStdShaderFragmentSource);
    EXPECT_EQ(nnuBuildShader(), 1);
    EXPECT_GT(CompileCalls(gl), 0);
}

// The timer runs from 0 to 999999 and starts again, so a later reading can be the smaller one.
// From 999900 to 100 the difference is 100 - 999900 + 1000000 = 200.
TEST(SpkNnuUtilities, TimerDifferenceWrapsAtTheSecond)
{
    EXPECT_EQ(nnuTmrDiff(100, 350), 250u);
    EXPECT_EQ(nnuTmrDiff(999900, 100), 200u);
    EXPECT_LT(nnuTmrGet(), 1000000u);
    void* p = nnuMemAlloc(16);
    ASSERT_NE(p, nullptr);
    nnuMemSet(p, 0xAB, 16);
    // Index 15 is the last of the 16 bytes, so a fill that stops short would show here.
    EXPECT_EQ(static_cast<uint8_t*>(p)[15], 0xAB);
    nnuMemFree(p);
}

} // namespace

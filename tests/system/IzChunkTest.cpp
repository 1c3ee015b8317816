/*
 * Exercises a chunk container format from both ends: a writer packs chunks into numbered lists,
 * and a reader turns the stored offsets into usable pointers and back again. Many tests build
 * sound bytes with the writer, copy them into a word-aligned block, sometimes damage a word, and
 * compare the results and bytes with what was stored. Nested containers and leaf chunks are
 * reached through plug-ins chosen by chunk id, whose calls are counted in one shared array that
 * has to be zeroed before counting. Other tests walk plain chunk lists closed by an end chunk,
 * with or without a byte limit.
 */
#include <gtest/gtest.h>

#include "system/IzChunk.h"
#include "system/IzChunkArray.h"
#include "system/IzChunkUtility.h"
#include "system/IzIZCA.h"
#include "tests/fixtures/ChunkBytes.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/IzcaReproducers.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Containers hold pointer words once relocated: keep them word-aligned.
struct Block {
    // Rounds up to whole words and adds a spare one: 22 bytes give (22 + 3) / 4 + 1 = 7 words. The
    // spare keeps data() non-null for an empty string, while size keeps the exact length so that
    // Bytes() leaves the padding out.
    explicit Block(const std::string& bytes) : words((bytes.size() + 3) / 4 + 1, 0), size(bytes.size())
    {
        memcpy(words.data(), bytes.data(), bytes.size());
    }
    explicit Block(size_t n) : words(n / 4 + 1, 0), size(n) {}
    uint8_t* data() { return reinterpret_cast<uint8_t*>(words.data()); }
    std::string Bytes() const { return std::string(reinterpret_cast<const char*>(words.data()), size); }
    std::vector<uint32_t> words;
    size_t size;
};

// Writes a container with IzChunkArray and returns its bytes.
struct Built {
    std::string bytes;
    unsigned int size = 0;
};

// The size has to be asked for first, because the caller supplies the output buffer and Out()
// fills the address attached just before it. The checks are EXPECT and not ASSERT, since a fatal
// assertion cannot be used in a function that returns a value.
Built Write(IzChunkArray& writer)
{
    Built b;
    b.size = writer.GetSize();
    Block out(b.size);
    EXPECT_EQ(1, writer.AttachOutAdr(out.data()));
    EXPECT_EQ(1, writer.Out());
    b.bytes = out.Bytes();
    return b;
}

uint32_t Offset(const void* base, const void* p)
{
    return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - static_cast<const uint8_t*>(base));
}

} // namespace

TEST(IzChunkArray, LaysOutListsEntriesChunksAndPaddingAsStored)
{
    struct Case {
        unsigned int padding;
        uint32_t chunk0, chunk1, eofc, total;
    };
    // With unit 4, the 16-byte header, 8 bytes for list count and reserved word, 8 for the one
    // list record and 8 for two entries put the first chunk at 40. It takes 16 + 8 = 24 bytes, so
    // the second starts at 64 and ends at 84, and the 16-byte end chunk makes 100. With unit 16
    // the positions round up: 40 to 48, 72 to 80 and 100 to 112.
    const Case cases[] = {{4, 40, 64, 84, 100}, {16, 48, 80, 112, 128}};
    const std::string a = MakeChunkBytes("AAAA", std::string(8, 'a'));
    const std::string b = MakeChunkBytes("BBBB", std::string(4, 'b'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.padding);
        IzChunkArray writer;
        ASSERT_EQ(1, writer.AttachChunk(a.data(), 0));
        ASSERT_EQ(1, writer.AttachChunk(b.data(), 0));
        ASSERT_EQ(1, writer.SetPaddingSize(c.padding));
        Built out = Write(writer);
        ASSERT_EQ(c.total, out.size);
        const std::string& s = out.bytes;
        EXPECT_EQ("IZCA", s.substr(0, 4));
        // The stored data size leaves out the 16-byte header and the 16-byte end chunk: 100 - 32 =
        // 68.
        EXPECT_EQ(c.total - 32, WordAt(s, 4)) << "data size";
        EXPECT_EQ(16u, WordAt(s, 8)) << "header size";
        EXPECT_EQ(1u, WordAt(s, 16)) << "list count";
        EXPECT_EQ(32u, WordAt(s, 24)) << "entry array of list 0";
        EXPECT_EQ(2u, WordAt(s, 28));
        EXPECT_EQ(c.chunk0, WordAt(s, 32));
        EXPECT_EQ(c.chunk1, WordAt(s, 36));
        EXPECT_EQ(a, s.substr(c.chunk0, a.size()));
        EXPECT_EQ(b, s.substr(c.chunk1, b.size()));
        EXPECT_EQ(EndChunkBytes(), s.substr(c.eofc, 16));
    }
}

TEST(IzChunkArray, RefusesBadPaddingAndEmptyHeaderData)
{
    IzChunkArray writer;
    const std::string a = MakeChunkBytes("AAAA", std::string(5, 'a'));
    ASSERT_EQ(1, writer.AttachChunk(a.data(), 0));
    unsigned int before = writer.GetSize();
    EXPECT_EQ(0, writer.SetPaddingSize(6));
    EXPECT_EQ(0, writer.SetPaddingSize(0));
    EXPECT_EQ(before, writer.GetSize()) << "the old unit stays";
    EXPECT_EQ(0, writer.AttachHeaderData(nullptr, 4));
    EXPECT_EQ(0, writer.AttachHeaderData("abcd", 0));
    EXPECT_EQ(0, writer.AttachOutAdr(nullptr));
    IzChunkArray empty;
    EXPECT_EQ(0u, empty.GetSize());
    EXPECT_EQ(0, empty.Out());
}

// A container of three lists (one empty), an empty entry and header data, read back
// through relocation and restored to the very bytes written.
TEST(IzIZCA, ReadsBackWhatTheWriterWroteAndRestoresIt)
{
    const std::string c0 = MakeChunkBytes("TEX0", std::string(13, 't'));
    const std::string c1 = MakeChunkBytes("MDL1", std::string(40, 'm'), std::string(8, 'h'));
    const std::string c2 = MakeChunkBytes("MOT2", std::string(3, 'x'));
    IzChunkArray writer;
    ASSERT_EQ(1, writer.AttachHeaderData("HEADDATA", 8));
    ASSERT_EQ(1, writer.AttachChunk(c0.data(), 0));
    // A null chunk still takes an entry, so the chunk attached after it gets index 2 and the list
    // counts 3 entries.
    ASSERT_EQ(1, writer.AttachChunk(nullptr, 0));
    ASSERT_EQ(1, writer.AttachChunk(c1.data(), 0));
    ASSERT_EQ(1, writer.AttachChunk(c2.data(), 2)); // list 1 stays without entries
    Built out = Write(writer);

    Block block(out.bytes);
    void* ca = block.data();
    ASSERT_EQ(1, IzIZCA_Initialize(ca, nullptr, nullptr, out.size));
    EXPECT_EQ(IZ_IZCA_FLAG_RELOCATED, static_cast<IzChunk*>(ca)->word0 & IZ_IZCA_FLAG_RELOCATED);
    EXPECT_EQ("HEADDATA", std::string(reinterpret_cast<char*>(block.data()) + 16, 8));
    ASSERT_EQ(3u, IzIZCA_GetNumList(ca));
    EXPECT_EQ(3u, IzIZCA_GetNumCnkUnderList(ca, 0));
    EXPECT_EQ(0u, IzIZCA_GetNumCnkUnderList(ca, 1));
    EXPECT_EQ(1u, IzIZCA_GetNumCnkUnderList(ca, 2));
    EXPECT_EQ(4u, IzIZCA_GetNumCnkAll(ca));
    // The header is 24 bytes here, 16 fixed plus 8 of header data. The count with its reserved
    // word and the record of list 0 take 8 bytes each, so the offset of list 1 is at 40. It must
    // stay 0 through relocation, or an empty list would seem to have an entry array.
    EXPECT_EQ(0u, WordAt(block.Bytes(), 16 + 8 + 8 + 8 + 0)) << "empty list keeps offset 0";

    struct Expect {
        unsigned int list, index;
        const std::string* chunk;
    };
    const Expect expect[] = {{0, 0, &c0}, {0, 1, nullptr}, {0, 2, &c1}, {2, 0, &c2}};
    for (const Expect& e : expect) {
        IzChunk* k = IzIZCA_GetCnk(ca, e.list, e.index);
        if (!e.chunk) {
            EXPECT_EQ(nullptr, k);
            continue;
        }
        ASSERT_NE(nullptr, k);
        EXPECT_EQ(0u, Offset(ca, k) % 4);
        EXPECT_EQ(*e.chunk, std::string(reinterpret_cast<char*>(k), e.chunk->size()));
    }

    // Snapshot of the pointer form. A second call must leave it alone, as adding the base address
    // again would give pointers outside the block.
    std::string relocated = block.Bytes();
    EXPECT_EQ(1, IzIZCA_Initialize(ca, nullptr, nullptr, out.size)) << "second relocation";
    EXPECT_EQ(relocated, block.Bytes()) << "changes nothing";

    ASSERT_EQ(1, IzIZCA_ClrAdrInfo(ca, nullptr, nullptr, out.size));
    EXPECT_EQ(out.bytes, block.Bytes());
    EXPECT_EQ(1, IzIZCA_ClrAdrInfo(ca));
    EXPECT_EQ(out.bytes, block.Bytes());
}

TEST(IzIZCA, RefusesWhatIsNotAContainer)
{
    EXPECT_EQ(0, IzIZCA_Initialize(nullptr));
    EXPECT_EQ(0, IzIZCA_ClrAdrInfo(nullptr));
    Block other(MakeChunkBytes("IZCB", std::string(32, '\0')) + EndChunkBytes());
    EXPECT_EQ(0, IzIZCA_Initialize(other.data()));
    EXPECT_EQ(0, IzIZCA_ClrAdrInfo(other.data()));
}

// Containers whose stored sizes or offsets point outside their block are refused
// with an error before anything is followed or changed.
TEST(IzIZCA, RefusesBrokenContainersUntouched)
{
    const std::string a = MakeChunkBytes("AAAA", std::string(8, 'a'));
    const std::string b = MakeChunkBytes("BBBB", std::string(4, 'b'));
    IzChunkArray writer;
    writer.AttachChunk(a.data(), 0);
    writer.AttachChunk(b.data(), 0);
    const Built good = Write(writer); // chunks at 40 and 64, end chunk at 84

    struct Case {
        const char* what;
        size_t at;       // word to change (or ~0 for none)
        uint32_t value;
        unsigned int length; // block length handed over
    };
    // The large counts wrap in 32-bit arithmetic: 0x20000000 records of 8 bytes and 0x40000000
    // entries of 4 bytes both come to 2^32, which is 0, so a check that simply multiplied would
    // let them pass. Entry offset 96 leaves 4 bytes before the end at 100, too few for a 16-byte
    // chunk header. An array at 36 with two entries reaches 44, past the first chunk's start at
    // 40.
    const Case cases[] = {
        {"block cut inside the chunk area", ~size_t(0), 0, 60},
        {"block shorter than a header", ~size_t(0), 0, 12},
        {"data size past the block", 4, 5000, good.size},
        {"header size below 16", 8, 8, good.size},
        {"list count runs off", 16, 0x20000000, good.size},
        {"entry count runs off", 28, 0x40000000, good.size},
        {"entry array before the table", 24, 8, good.size},
        {"entry array past the table", 24, 36, good.size},
        {"entries without an array", 24, 0, good.size},
        {"entry pointing into the table", 32, 28, good.size},
        {"entry pointing past the end", 36, 96, good.size},
        {"entry not on a word", 36, 66, good.size},
        {"chunk data size past the end", 64 + 4, 100, good.size},
        {"chunk header size below 16", 40 + 8, 0, good.size},
        {"relocated flag on stored offsets", 12, IZ_IZCA_FLAG_RELOCATED, good.size},
        {"two entries naming one chunk", 36, 40, good.size},
        {"a chunk starting inside another", 36, 56, good.size},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good.bytes;
        if (c.at != ~size_t(0))
            SetWordAt(bytes, c.at, c.value);
        // The value 56 occurs in the last case only. It lies in the first chunk, which spans 40 to
        // 64. The header made there has data size 0 and header size 16, so it covers 56 to 72 and
        // fits in the block.
        if (c.value == 56) // a sound 16-byte header there: only the overlap is wrong
            SetWordAt(bytes, 56 + 4, 0), SetWordAt(bytes, 56 + 8, 16);
        Block block(bytes);
        IzErrorCapture capture;
        // In the two cases that change no word, the bytes are sound and the buffer is full size,
        // so the refusal has to come from the length passed in.
        EXPECT_EQ(0, IzIZCA_Initialize(block.data(), nullptr, nullptr, c.length));
        EXPECT_NE(std::string::npos, capture.Take().find("IZCA container is broken")) << "an error";
        EXPECT_EQ(bytes, block.Bytes()) << "nothing changed";
        EXPECT_EQ(0, IzIZCA_Check(block.data(), c.length));
    }
    Block block(good.bytes);
    EXPECT_EQ(1, IzIZCA_Check(block.data(), good.size));
    EXPECT_EQ(1, IzIZCA_Initialize(block.data(), nullptr, nullptr, good.size));
    EXPECT_EQ(1, IzIZCA_Check(block.data(), good.size)) << "the relocated form checks too";
}

namespace {

// Index 0 counts initialise calls, 1 releases and 2 clears. Several tests share the array, so it
// is zeroed before a test counts.
int g_leafCalls[3];
// Returns the new count, so after a reset the result is 1 or more and not the 0 that stands for
// failure.
int CountInit(void*, IzChunkUtility*, void*, unsigned int) { return ++g_leafCalls[0]; }
int CountRelease(void*, IzChunkUtility*, void*, unsigned int) { return ++g_leafCalls[1]; }
int CountClear(void*, IzChunkUtility*, void*, unsigned int) { return ++g_leafCalls[2]; }

// An outer container of an inner container and a leaf; the inner one holds a leaf in
// each of its two lists (entries at 40 and 44 pointing to 48 and 72). `change` may
// alter the inner chunk's bytes before it is packed.
Built NestedContainer(const std::string& leaf, void (*change)(std::string&) = nullptr)
{
    IzChunkArray inner;
    inner.AttachChunk(leaf.data(), 0);
    inner.AttachChunk(leaf.data(), 1);
    Built in = Write(inner);
    // The inner container travels as a chunk: its own extent, without its end chunk.
    std::string innerChunk = in.bytes.substr(0, in.size - 16);
    if (change)
        change(innerChunk);
    // The nested container is 112 - 16 = 96 bytes long, so in the outer one it spans 40 to 136.
    // The outer leaf starts at 136 and the end chunk at 160.
    IzChunkArray outer;
    outer.AttachChunk(innerChunk.data(), 0);
    outer.AttachChunk(leaf.data(), 0);
    return Write(outer);
}

// The IZCA plug-in and a counting one for the leaves; the counts start at 0.
void AttachCountingPlugins(IzChunkUtility& utility)
{
    ASSERT_EQ(1, utility.PluginAttach(IzIZCA_GetPluginInfo()));
    // This struct goes out of scope when the helper returns, while its callbacks are counted
    // later, so the tests depend on the utility not needing it after PluginAttach.
    const _t_IzChunkPlugin counter = {IzCnkMakeId("LEAF"), CountInit, CountRelease, CountClear};
    ASSERT_EQ(1, utility.PluginAttach(&counter));
    memset(g_leafCalls, 0, sizeof g_leafCalls);
}

} // namespace

TEST(IzIZCA, NestedContainersFollowThroughTheUtility)
{
    const std::string leaf = MakeChunkBytes("LEAF", std::string(6, 'l'));
    Built out = NestedContainer(leaf);
    IzChunkUtility utility;
    AttachCountingPlugins(utility);

    Block block(out.bytes);
    ASSERT_EQ(1, IzIZCA_Initialize(block.data(), &utility, nullptr, out.size));
    IzChunk* nested = IzIZCA_GetCnk(block.data(), 0, 0);
    ASSERT_NE(nullptr, nested);
    EXPECT_EQ(IZ_CNK_ID_IZCA, nested->IdNumber());
    EXPECT_TRUE(nested->word0 & IZ_IZCA_FLAG_RELOCATED) << "the inner container was relocated";
    IzChunk* l = IzIZCA_GetCnk(nested, 1, 0);
    ASSERT_NE(nullptr, l);
    EXPECT_EQ(leaf, std::string(reinterpret_cast<char*>(l), leaf.size()));
    EXPECT_EQ(3, g_leafCalls[0]) << "every leaf, nested ones included";

    // Release comes while the container is still relocated, since the chunks are reached through
    // its pointers. ClrAdrInfo turns those back into offsets and so has to come last.
    EXPECT_EQ(1, IzIZCA_Release(block.data(), &utility));
    EXPECT_EQ(3, g_leafCalls[1]);
    ASSERT_EQ(1, IzIZCA_ClrAdrInfo(block.data(), &utility, nullptr, out.size));
    EXPECT_EQ(3, g_leafCalls[2]);
    EXPECT_EQ(out.bytes, block.Bytes()) << "both levels back in stored form";
}

// The outer container's second entry names a "chunk" made of the nested container's
// own list table (list count as id, reserved word as data size, the first list
// record's offset 32 as header size). Relocating the nested container would turn that
// header size into an address and hand the chunk out running far past the block.
TEST(IzIZCA, AChunkOverlappingANestedContainersTablesIsRefused)
{
    const std::string leaf = MakeChunkBytes("LEAF", std::string(6, 'l'));
    Built out = NestedContainer(leaf);
    ASSERT_EQ("IZCA", out.bytes.substr(40, 4));
    // The nested container starts at 40 and its list table 16 bytes further on, so the second
    // entry now points to 56, inside the 96 bytes that the first entry's chunk covers.
    SetWordAt(out.bytes, 36, 40 + 16);
    IzChunkUtility utility;
    AttachCountingPlugins(utility);

    Block block(out.bytes);
    IzErrorCapture capture;
    EXPECT_EQ(0, IzIZCA_Initialize(block.data(), &utility, nullptr, out.size));
    EXPECT_NE(std::string::npos, capture.Take().find("chunks overlap"));
    EXPECT_EQ(out.bytes, block.Bytes()) << "neither level relocated";
    // No leaf plug-in ran, so the overlap has to be found before any leaf is handed out, while
    // there is still nothing to undo.
    EXPECT_EQ(0, g_leafCalls[0]);
}

TEST(IzIZCA, TheFuzzersOverlappingContainerIsRefused)
{
    const std::string bytes = IzcaOverlappingNestedContainer();
    IzChunkUtility utility;
    ASSERT_EQ(1, utility.PluginAttach(IzIZCA_GetPluginInfo()));
    Block block(bytes);
    IzErrorCapture capture;
    EXPECT_EQ(0, IzIZCA_Initialize(block.data(), &utility, nullptr, unsigned(bytes.size())));
    EXPECT_NE(std::string::npos, capture.Take().find("chunks overlap"));
    EXPECT_EQ(bytes, block.Bytes()) << "left in stored form";
}

namespace {

// A plug-in that shrinks its chunk's data by 4 bytes, as a faulty one might.
int Shrink(void* chunk, IzChunkUtility*, void*, unsigned int)
{
    // In the test below this takes the chunk from 16 + 8 = 24 bytes to 20. The plug-in still
    // returns 1, so the container has to notice the change by itself and cannot go by the result.
    static_cast<IzChunk*>(chunk)->dataSize -= 4;
    return 1;
}

} // namespace

// A chunk that changes size under a plug-in fails the container: the chunks already
// initialised are restored and the table is back in stored form.
TEST(IzIZCA, AChunkChangingSizeUnderAPluginFailsTheContainer)
{
    const std::string leaf = MakeChunkBytes("LEAF", std::string(8, 'l'));
    const std::string odd = MakeChunkBytes("ODDS", std::string(8, 'o'));
    IzChunkArray writer;
    writer.AttachChunk(leaf.data(), 0);
    // The odd chunk sits in the middle, so one leaf is initialised before the failure and must be
    // cleared again, and another comes after it and must not be reached.
    writer.AttachChunk(odd.data(), 0);
    writer.AttachChunk(leaf.data(), 0);
    const Built good = Write(writer); // chunks at 44, 68 and 92
    IzChunkUtility utility;
    AttachCountingPlugins(utility);
    const _t_IzChunkPlugin shrink = {IzCnkMakeId("ODDS"), Shrink, nullptr, nullptr};
    ASSERT_EQ(1, utility.PluginAttach(&shrink));

    Block block(good.bytes);
    IzErrorCapture capture;
    EXPECT_EQ(0, IzIZCA_Initialize(block.data(), &utility, nullptr, good.size));
    EXPECT_NE(std::string::npos, capture.Take().find("chunk changed size"));
    EXPECT_EQ(1, g_leafCalls[0]) << "the first leaf only";
    EXPECT_EQ(1, g_leafCalls[2]) << "and it was restored";
    std::string expected = good.bytes;
    // The shrinking plug-in has no clear function, so nothing puts its change back: the data size
    // at 68 + 4 stays 4, the one difference from the bytes written.
    SetWordAt(expected, 68 + 4, 4);
    EXPECT_EQ(expected, block.Bytes()) << "the table back in stored form, no flag";
}

// A nested container that its own check refused stays in stored form inside a
// relocated one: releasing the outer one must not follow its offsets as pointers.
TEST(IzIZCA, ABrokenNestedContainerIsLeftAloneOnRelease)
{
    const std::string leaf = MakeChunkBytes("LEAF", std::string(6, 'l'));
    // The first inner leaf's header size: broken.
    Built out = NestedContainer(leaf, [](std::string& inner) { SetWordAt(inner, 48 + 8, 0); });
    IzChunkUtility utility;
    AttachCountingPlugins(utility);

    Block block(out.bytes);
    IzErrorCapture capture;
    // A nested container that fails its own check reports an error but does not fail the outer
    // one. A result of 1 therefore does not promise that the nested containers are relocated; the
    // flag of the nested one tells.
    ASSERT_EQ(1, IzIZCA_Initialize(block.data(), &utility, nullptr, out.size));
    EXPECT_NE(std::string::npos, capture.Take().find("IZCA container is broken"));
    IzChunk* nested = IzIZCA_GetCnk(block.data(), 0, 0);
    ASSERT_NE(nullptr, nested);
    EXPECT_FALSE(nested->word0 & IZ_IZCA_FLAG_RELOCATED);
    EXPECT_EQ(1, g_leafCalls[0]) << "only the outer leaf";

    EXPECT_EQ(1, IzIZCA_Release(block.data(), &utility));
    EXPECT_EQ(1, g_leafCalls[1]) << "only the outer leaf";
    ASSERT_EQ(1, IzIZCA_ClrAdrInfo(block.data(), &utility, nullptr, out.size));
    EXPECT_EQ(out.bytes, block.Bytes());
}

TEST(IzChunkUtility, PluginsAttachRemoveAndDispatch)
{
    IzChunkUtility utility;
    const _t_IzChunkPlugin counter = {IzCnkMakeId("LEAF"), CountInit, nullptr, CountClear};
    EXPECT_EQ(0, utility.PluginAttach(nullptr));
    ASSERT_EQ(1, utility.PluginAttach(&counter));
    std::string leaf = MakeChunkBytes("LEAF", "1234");
    std::string other = MakeChunkBytes("OTHR", "1234");
    memset(g_leafCalls, 0, sizeof g_leafCalls);
    // The result is 1 as well for a chunk that no plug-in handles, so it does not tell whether a
    // plug-in ran. The counters do.
    EXPECT_EQ(1, utility.CnkInitialize(leaf.data(), nullptr, 0));
    EXPECT_EQ(1, utility.CnkRelease(leaf.data(), nullptr, 0)) << "no releaser: nothing happens";
    EXPECT_EQ(1, utility.CnkInitialize(other.data(), nullptr, 0)) << "no plug-in: nothing happens";
    EXPECT_EQ(0, utility.CnkInitialize(nullptr, nullptr, 0));
    EXPECT_EQ(1, g_leafCalls[0]);
    EXPECT_EQ(0, g_leafCalls[1]);

    EXPECT_EQ(1, utility.PluginRemove(IzCnkMakeId("LEAF")));
    EXPECT_EQ(0, utility.PluginRemove(IzCnkMakeId("LEAF")));
    utility.CnkInitialize(leaf.data(), nullptr, 0);
    EXPECT_EQ(1, g_leafCalls[0]) << "removed";
    EXPECT_EQ(1, utility.PluginRemove(IZ_CNK_ID_EOFC)) << "the constructor attached the end-chunk plug-in";
}

TEST(IzChunkUtility, ListWalksSizeSearchAndCopy)
{
    // The chunks take 20, 20 and 24 bytes and start at 0, 20 and 40. The end chunk at 64 brings
    // the list to 80 bytes, and CnkListGetSize counts it in.
    const std::string list = MakeChunkBytes("LEAF", "abcd") + MakeChunkBytes("OTHR", "xy", "hh") +
                             MakeChunkBytes("LEAF", std::string(8, 'q')) + EndChunkBytes();
    Block block(list);
    IzChunkUtility utility;
    const _t_IzChunkPlugin counter = {IzCnkMakeId("LEAF"), CountInit, CountRelease, CountClear};
    utility.PluginAttach(&counter);
    void* first = block.data();

    EXPECT_EQ(list.size(), utility.CnkListGetSize(first));
    IzChunk* second = utility.CnkListGetNext(first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(20u, Offset(first, second));
    IzChunk* third = utility.CnkListGetNext(second);
    EXPECT_EQ(40u, Offset(first, third));
    EXPECT_EQ(nullptr, utility.CnkListGetNext(third)) << "the next one is the end chunk";
    EXPECT_EQ(third, utility.CnkListSearch(first, IzCnkMakeId("LEAF"), 1));
    EXPECT_EQ(nullptr, utility.CnkListSearch(first, IzCnkMakeId("LEAF"), 2));

    memset(g_leafCalls, 0, sizeof g_leafCalls);
    EXPECT_EQ(1, utility.CnkListInitialize(first, nullptr, 0));
    EXPECT_EQ(2, g_leafCalls[0]);
    Block copy(list.size());
    // Copying acts on the source too: its two leaves are cleared so that the copy gets the stored
    // form, then initialised again. With the 2 initialise calls from before, that makes 2 + 2 = 4.
    // Pointers taken from the source should not be used across the copy.
    EXPECT_EQ(1, utility.CnkListCopy(copy.data(), first));
    EXPECT_EQ(list, copy.Bytes());
    EXPECT_EQ(2, g_leafCalls[2]) << "the source went to its stored form";
    EXPECT_EQ(4, g_leafCalls[0]) << "and was initialised again";
    EXPECT_EQ(0, utility.CnkListCopy(nullptr, first));

    // A header size below 16 would keep a walk on the same bytes.
    std::string broken = list;
    // Byte 28 is the header size of the second chunk, so the first chunk is sound and the fault
    // shows only once the walk has moved on.
    SetWordAt(broken, 20 + 8, 0);
    Block bad(broken);
    IzErrorCapture capture;
    EXPECT_EQ(0, utility.CnkListInitialize(bad.data(), nullptr, 0));
    EXPECT_EQ(0u, utility.CnkListGetSize(bad.data()));
    EXPECT_EQ(0, utility.CnkListCopy(copy.data(), bad.data()));
    EXPECT_NE(std::string::npos, capture.Take().find("chunk list is broken"));
    // With a length the walk keeps inside it.
    EXPECT_EQ(0, utility.CnkListInitialize(first, nullptr, 30));
}

TEST(IzCnkSearch, FindsByIdWithinTheLimit)
{
    const std::string list = MakeChunkBytes("AAAA", std::string(8, 'a')) +
                             MakeChunkBytes("BBBB", "bbbb") + MakeChunkBytes("BBBB", std::string(8, 'b')) +
                             EndChunkBytes();
    Block block(list);
    IzChunk* first = reinterpret_cast<IzChunk*>(block.data());
    struct Case {
        const char* what;
        uint32_t id;
        int n;
        uint32_t limit;
        int offset; // -1: null
    };
    // Chunks start at 0, 24 and 44, and the end chunk at 68. The index n counts from 0 among
    // chunks with the same id, and a limit of 0 means none. A limit of 24 ends the search right
    // where the second chunk begins, while 44 just holds it, since it spans 24 to 44.
    const Case cases[] = {
        {"first", IzCnkMakeId("AAAA"), 0, 0, 0},
        {"later", IzCnkMakeId("BBBB"), 0, 0, 24},
        {"second with the id", IzCnkMakeId("BBBB"), 1, 0, 44},
        {"third with the id", IzCnkMakeId("BBBB"), 2, 0, -1},
        {"end chunk", IZ_CNK_ID_EOFC, 0, 0, 68},
        {"missing", IzCnkMakeId("CCCC"), 0, 0, -1},
        {"limit reached after the first chunk", IzCnkMakeId("BBBB"), 0, 24, -1},
        {"limit covers the chunk", IzCnkMakeId("BBBB"), 0, 44, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IzChunk* got = IzCnkSearchNum(first, c.id, c.n, c.limit);
        if (c.offset < 0)
            EXPECT_EQ(nullptr, got);
        else
            EXPECT_EQ(static_cast<uint32_t>(c.offset), Offset(first, got));
        if (c.n == 0) {
            EXPECT_EQ(got, IzCnkSearch(first, c.id, c.limit));
        }
        EXPECT_EQ(got, first->SearchNum(c.id, c.n, c.limit));
    }
    EXPECT_EQ(nullptr, IzCnkSearch(nullptr, IZ_CNK_ID_EOFC, 0));
}

TEST(IzCnkSearch, RefusesChunksOutsideTheBlock)
{
    const std::string list = MakeChunkBytes("AAAA", std::string(8, 'a')) + MakeChunkBytes("BBBB", "bbbb") +
                             EndChunkBytes();
    Block block(list);
    IzChunk* first = reinterpret_cast<IzChunk*>(block.data());
    IzErrorCapture capture;
    // The second chunk's header spans 24 to 40 and its data 40 to 44. A limit of 30 cuts the
    // header, while 40 leaves the header whole but none of the data.
    EXPECT_EQ(nullptr, IzCnkSearch(first, IzCnkMakeId("BBBB"), 30)) << "header cut by the limit";
    EXPECT_NE(std::string::npos, capture.Take().find("chunk list is broken"));
    EXPECT_EQ(nullptr, IzCnkSearch(first, IzCnkMakeId("BBBB"), 40)) << "data cut by the limit";
    EXPECT_NE(std::string::npos, capture.Take().find("chunk list is broken"));

    std::string stuck = list;
    SetWordAt(stuck, 8, 0); // header size 0: the walk would never move on
    Block s(stuck);
    EXPECT_EQ(nullptr, IzCnkSearch(reinterpret_cast<IzChunk*>(s.data()), IzCnkMakeId("BBBB"), 0));
    EXPECT_NE(std::string::npos, capture.Take().find("chunk list is broken"));
}

TEST(IzCnkWriteEOFCInfo, WritesTheEndChunk)
{
    char buf[16];
    EXPECT_EQ(0, IzCnkWriteEOFCInfo(nullptr));
    ASSERT_EQ(1, IzCnkWriteEOFCInfo(buf));
    EXPECT_EQ(EndChunkBytes(), std::string(buf, 16));
    EXPECT_EQ(IZ_CNK_ID_EOFC, reinterpret_cast<IzChunk*>(buf)->IdNumber());
}

TEST(IzIZCA, ReportsListsAndSizes)
{
    const std::string a = MakeChunkBytes("AAAA", "aaaa");
    IzChunkArray writer;
    writer.AttachChunk(a.data(), 0);
    writer.AttachChunk(nullptr, 0);
    for (int i = 0; i < 4; ++i)
        writer.AttachChunk(a.data(), 0);
    Built out = Write(writer); // six entries: 24 + 8 + 24 = 56, five chunks of 20, end chunk at 156
    Block block(out.bytes);
    ASSERT_EQ(1, IzIZCA_Initialize(block.data(), nullptr, nullptr, out.size));
    testing::internal::CaptureStdout();
    EXPECT_EQ(1, IzIZCA_PrintCnkInformation(block.data()));
    // A row holds five entries, so the sixth starts a second row, and an empty entry prints as
    // [----]. The data size is 172 - 16 - 16 = 140.
    EXPECT_EQ("//***** IZCA Informations. *****//\n"
              "List No.000(  6) : [AAAA] [----] [AAAA] [AAAA] [AAAA] \n"
              "                   [AAAA] \n"
              "\nSize\n  Header : 16\n  Data   : 140\n  EOFC   : 16\n  Total  : 172\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ(0, IzIZCA_PrintCnkInformation(nullptr));

    IzChunkUtility utility;
    utility.PluginAttach(IzIZCA_GetPluginInfo());
    testing::internal::CaptureStdout();
    utility.PluginPrintAllInformation();
    std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(0u, report.find("//***** IzChunkUtility Debug Informations. *****//\nHash list No.0\n"));
    // The report spells ids back to front, EOFC as CFOE and IZCA as ACZI, and the expected text
    // fixes that. The end-chunk plug-in shows up although this test never attached it, and it has
    // none of the three functions.
    EXPECT_NE(std::string::npos, report.find("\tTag         : CFOE\n\tInitializer : Not found\n"
                                             "\tReleaser    : Not found\n\tClrAdrInfo  : Not found\n\n"));
    EXPECT_NE(std::string::npos, report.find("\tTag         : ACZI\n\tInitializer : Exist\n"
                                             "\tReleaser    : Exist\n\tClrAdrInfo  : Exist\n\n"));
}

// The DBLK reader: which blocks are accepted, the bound every read obeys (declared
// size, and the bytes present when the caller knows them), partial copies, strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cellsprite/CellSpriteBlock.h"
#include "tools/contentkit/formats/CkDblk.h"

using namespace CellSprite;

namespace {

const int32_t kInts[3] = {0x11223344, -7, 0x55667788};

// Gives the bytes of kInts cut or padded to the wanted length; 10 bytes hold two whole ints and
// half of the third.
std::string IntData(size_t bytes)
{
    std::string s(reinterpret_cast<const char*>(kInts), sizeof(kInts));
    s.resize(bytes, '\x5A');
    return s;
}

// Builds the 16-byte header by hand: magic, tag, version and declared size, four bytes each. The
// size is written as given and not checked against data, so a case can declare more or less than
// is there. The magic must have at least four characters.
std::string RawBlock(const char* magic, uint32_t version, int32_t size, const std::string& data)
{
    std::string b(magic, 4);
    b += "SCNE";
    b.append(reinterpret_cast<const char*>(&version), 4);
    b += Dblk::Int32Bytes(size);
    return b + data;
}

// Goes through the writer instead, so the declared size matches the data and a short field ends at
// the true end of the block.
Dblk::Block StringBlock(const std::string& data)
{
    Dblk::Writer w;
    w.Raw(data.data(), data.size());
    return Dblk::Block("TEXC", w);
}

}  // namespace

TEST(CellSpriteBlockTest, AttachAndReadThreeInts) {
    struct Case {
        const char* name;
        std::string block;
        bool bounded;      // the form that takes the byte length
        size_t length;     // bytes present, for the bounded form
        int attach;
        int readInts;      // ReadInt(out, 3)
        int position;      // after the read
        size_t copied;     // bytes of the ints that reached out
    };
    const std::string b12 = RawBlock("DBLK", 7, 12, IntData(12));
    // After a refused attach the position shows how far the header was read: 4 after a bad magic,
    // 16 after a bad size, 0 when fewer than 16 bytes are present. Of a block cut to 26 bytes, 10
    // are data, and that bound wins over the declared 100.
    const Case cases[] = {
        {"whole block", b12, false, 0, 1, 1, 12, 12},
        {"whole block, bounded", b12, true, b12.size(), 1, 1, 12, 12},
        {"any version", RawBlock("DBLK", 0xFFFFFFFFu, 12, IntData(12)), false, 0, 1, 1, 12, 12},
        {"wrong magic", RawBlock("DBLX", 7, 12, IntData(12)), false, 0, 0, 0, 4, 0},
        {"lower-case magic", RawBlock("dblk", 7, 12, IntData(12)), true, 28, 0, 0, 4, 0},
        {"size at the limit", RawBlock("DBLK", 7, 0x1000000, IntData(12)), true, 28, 1, 1, 12, 12},
        {"size over the limit", RawBlock("DBLK", 7, 0x1000001, IntData(12)), true, 28, 0, 0, 16, 0},
        {"negative size", RawBlock("DBLK", 7, -4, IntData(12)), false, 0, 1, 0, 0, 0},
        {"runs off the declared end", RawBlock("DBLK", 7, 10, IntData(12)), false, 0, 1, 0, 10, 10},
        {"declared past the bytes present", RawBlock("DBLK", 7, 100, IntData(12)).substr(0, 26), true, 26, 1, 0,
         10, 10},
        {"header cut short", b12.substr(0, 15), true, 15, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDirectDataBlock reader;
        const int attached = c.bounded ? reader.Attach(c.block.data(), c.length) : reader.Attach(c.block.data());
        EXPECT_EQ(attached, c.attach);
        // The reader counts as open even when the attach was refused, so IsOpen does not tell
        // whether a block was accepted; the return value does.
        EXPECT_EQ(reader.IsOpen(), 1);

        unsigned char out[12];
        // None of the ints contains the byte 0xEE, so the loop below can tell exactly how many
        // bytes a failed read still copied.
        memset(out, 0xEE, sizeof(out));
        EXPECT_EQ(reader.ReadInt(reinterpret_cast<int*>(out), 3), c.readInts);
        EXPECT_EQ(reader.GetPosition(), c.position);
        EXPECT_EQ(memcmp(out, kInts, c.copied), 0);
        for (size_t i = c.copied; i < sizeof(out); ++i)
            EXPECT_EQ(out[i], 0xEE) << "byte " << i << " was written";
        // Nothing further can be read from any of these blocks.
        int more = 0x1234;
        EXPECT_EQ(reader.ReadInt(&more, 1), 0);
        // This includes the block that declares 0x1000000 bytes but holds 12: the end is reached
        // where the present bytes run out.
        if (c.attach && c.position == 12) {
            EXPECT_EQ(reader.IsEof(), 1);
        }
    }
}

TEST(CellSpriteBlockTest, HeaderAndVersionKept) {
    // A block with no data is still a valid one, and its version is kept bit for bit, even with
    // the top bit set.
    const std::string b = RawBlock("DBLK", 0xCAFEF00Du, 0, "");
    CDirectDataBlock reader;
    ASSERT_EQ(reader.Attach(b.data(), b.size()), 1);
    char header[5];
    ASSERT_EQ(reader.GetHeader(header), 1);
    EXPECT_STREQ(header, "SCNE");
    EXPECT_EQ(static_cast<uint32_t>(reader.GetVersion()), 0xCAFEF00Du);
    // Names longer than the four-byte field are refused, while a shorter one reads back without
    // padding.
    EXPECT_EQ(reader.SetHeader("TOOLONG"), 0);
    EXPECT_EQ(reader.SetHeader("AB"), 1);
    ASSERT_EQ(reader.GetHeader(header), 1);
    EXPECT_STREQ(header, "AB");
    // Detach returns 0 here although it worked, as the closed state and the failing read after it
    // show.
    EXPECT_EQ(reader.Detach(), 0);
    EXPECT_EQ(reader.IsOpen(), 0);
    int v;
    EXPECT_EQ(reader.ReadInt(&v, 1), 0);
}

TEST(CellSpriteBlockTest, ReadCountsWholeItemsAndTypedReadsNeedAll) {
    const std::string b = RawBlock("DBLK", 1, 10, IntData(10));
    CDirectDataBlock reader;
    ASSERT_EQ(reader.Attach(b.data(), b.size()), 1);
    unsigned char out[16] = {};
    // The two bytes left over are consumed as well: the count is 2, but the position moves to 10
    // and not to 8.
    EXPECT_EQ(reader.Read(out, 4, 4), 2);  // ten bytes: two whole items
    EXPECT_EQ(reader.GetPosition(), 10);
    EXPECT_EQ(reader.Read(out, 1, 1), 0);

    reader.Seek(0);
    unsigned short u[5];
    EXPECT_EQ(reader.ReadUShort(u, 5), 1);
    reader.Seek(2);
    TPOINTF p;
    EXPECT_EQ(reader.ReadPointf(&p, 1), 1);
    TPOINTI pi;
    EXPECT_EQ(reader.ReadPointi(&pi, 1), 0);  // two bytes left
    EXPECT_EQ(reader.GetPosition(), 10);
}

TEST(CellSpriteBlockTest, SeekStaysInsideTheData) {
    const std::string b = RawBlock("DBLK", 1, 12, IntData(12));
    CDirectDataBlock reader;
    ASSERT_EQ(reader.Attach(b.data(), b.size()), 1);
    struct Case { long offset; int position; int eof; };
    // Targets outside the data are clamped and not refused: 40 lands on 12 and -8 on 0. Standing
    // exactly on the end already counts as end of data.
    const Case cases[] = {{4, 4, 0}, {12, 12, 1}, {40, 12, 1}, {-8, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(reader.Seek(c.offset), c.position) << c.offset;
        EXPECT_EQ(reader.IsEof(), c.eof) << c.offset;
    }
    int v;
    reader.Seek(-8);
    ASSERT_EQ(reader.ReadInt(&v, 1), 1);
    EXPECT_EQ(v, kInts[0]);
}

TEST(CellSpriteBlockTest, StringFields) {
    struct Case {
        const char* name;
        std::string data;
        int result;
        const char* text;  // null: the output pointer is left as it was
        int position;
    };
    // A string field is the marker "S>", a 16-bit length with the low byte first, and the
    // characters without a terminator. The explicit length of 4 keeps the zero byte inside the
    // std::string.
    const std::string abc = std::string("S>\x03\x00", 4) + "abc";
    const Case cases[] = {
        {"empty", std::string("S>\0\0", 4), 1, nullptr, 4},
        {"three characters", abc, 1, "abc", 7},
        {"wrong marker", std::string("S<\x03\x00", 4) + "abc", 0, nullptr, 2},
        {"marker only", "S>", 0, nullptr, 2},
        {"no marker at all", "S", 0, nullptr, 1},
        {"characters cut short", abc.substr(0, 6), 0, "ab", 6},
    };
    // The position shows where reading stopped: a wrong marker costs its two bytes, and the length
    // is not looked at.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dblk::Block b = StringBlock(c.data);
        CDirectDataBlock reader;
        ASSERT_EQ(reader.Attach(b.Ptr(), b.Size()), 1);
        char sentinel = 0;
        char* out = &sentinel;
        EXPECT_EQ(reader.ReadStringAlloc(&out), c.result);
        EXPECT_EQ(reader.GetPosition(), c.position);
        if (!c.text) {
            EXPECT_EQ(out, &sentinel);
        } else {
            ASSERT_NE(out, &sentinel);
            EXPECT_STREQ(out, c.text);
            // The caller owns the text even when the read failed: the field cut short returns 0
            // and still hands over "ab".
            delete[] out;
        }
    }
}

TEST(CellSpriteBlockTest, StringIntoABufferKeepsWhatFits) {
    struct Case { int size; int result; const char* text; };
    // The size includes the terminator, so 5 just holds "abcd", 3 keeps "ab" and 1 leaves an empty
    // string. Cutting the text is not an error.
    const Case cases[] = {{8, 1, "abcd"}, {5, 1, "abcd"}, {3, 1, "ab"}, {1, 1, ""}};
    for (const Case& c : cases) {
        Dblk::Block b = StringBlock(std::string("S>\x04\x00", 4) + "abcd" + "Z");
        CDirectDataBlock reader;
        ASSERT_EQ(reader.Attach(b.Ptr(), b.Size()), 1);
        char buffer[8];
        // The filler holds no zero byte, so the terminator that ends the comparison was written by
        // the reader.
        memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(reader.ReadString(buffer, c.size), c.result) << c.size;
        EXPECT_STREQ(buffer, c.text) << c.size;
        EXPECT_EQ(reader.GetPosition(), 8) << c.size;  // the whole field is passed over
        char after;
        EXPECT_EQ(reader.ReadChar(&after, 1), 1);
        EXPECT_EQ(after, 'Z');
    }
}

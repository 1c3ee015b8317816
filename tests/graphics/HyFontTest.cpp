#include <gtest/gtest.h>

#include "graphics/HyFont.h"

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// A 32-byte set header: cell height and width, encoding, ASCII flags.
Bytes SetHeader(uint16_t w, uint16_t h, uint32_t encoding, uint16_t flags = 0)
{
    Bytes b(32, 0);
    Put16(b, 14, flags);
    Put16(b, 16, h);
    Put16(b, 18, w);
    Put32(b, 28, encoding);
    return b;
}

// Counts renders; cells listed in `refuse` fail to render.
class CountingRegister : public HyFontRegister {
public:
    int SetFontCg(int, unsigned short code, unsigned short) override
    {
        ++renders;
        return code != refuse;
    }
    int renders = 0;
    unsigned short refuse = 0xFFFF;
};

} // namespace

TEST(HyFontEncoding, EachEncodingGivesItsTexels)
{
    struct Case {
        uint32_t encoding;
        uint32_t value;
        uint16_t texel; // alpha high, luminance low
    };
    const Case cases[] = {
        {2, 1, 0xFFFF},  {2, 0, 0x00FF},  {4, 0, 0x00FF},  {4, 1, 0x55FF},  {4, 2, 0x99FF},
        {4, 3, 0xFFFF},  {5, 0xE, 0x99FF}, {5, 0x7, 0xFF55}, {8, 1, 0x33FF},  {8, 0xF, 0xFFFF},
        {16, 0xA, 0xAAFF}, {17, 0x3C, 0x33CC}, {17, 0xF0, 0xFF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.encoding << " " << c.value);
        EXPECT_EQ(c.texel, HyFontConvertPixel(c.encoding, c.value));
    }
    EXPECT_EQ(0, HyFontBitsPerPixel(3));
    EXPECT_EQ(8, HyFontBitsPerPixel(17));
}

TEST(HyFontColor, ChannelProductAndTableSelection)
{
    EXPECT_EQ(0xFF0000FFu, HyFontColorProduct(0xFFFFFFFFu, 0xFF0000FFu));
    // 0x80 * 0x77: (128*256/255=128) * (119*256/255=119) * 255 / 65536 = 59.
    EXPECT_EQ(0x3B3B3B3Bu, HyFontColorProduct(0x80808080u, 0x77777777u));
    HyFont font(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    font.Color(2);
    EXPECT_EQ(0xFFFF0000u, font.VertexColor(0xFFFFFFFFu));
    font.Color(16);
    EXPECT_EQ(0xFF000000u, font.VertexColor(0xFFFFFFFFu)) << "out of range selects colour 0";
}

TEST(HyFontRegister, FreshCacheFillsAgesAndRefusesWhenEveryBucketIsYoung)
{
    CountingRegister reg;
    EXPECT_EQ(128, reg.GetFreeCount());
    const int first = reg.SetFont(0x8140, 0);
    ASSERT_GE(first, 0);
    EXPECT_EQ(first, reg.SetFont(0x8140, 0));
    EXPECT_EQ(1, reg.renders) << "a cached code renders once";
    EXPECT_EQ(-1, reg.GetFont(0x8140, 1)) << "the kind is part of the key";

    // Each bucket gives its slots from the end of its chain until the slot under its
    // generation-2 mark is taken: every cell once, then nothing.
    int accepted = 1;
    for (unsigned short code = 1; code < 400; ++code)
        if (reg.SetFont(code, 1) >= 0)
            ++accepted;
    EXPECT_EQ(128, accepted);
    EXPECT_EQ(0, reg.GetFreeCount());
    EXPECT_EQ(-1, reg.SetFont(999, 1));
    EXPECT_EQ(first, reg.GetFont(0x8140, 0));

    // Two refreshes make the unused glyphs old enough to be replaced.
    reg.RefreshFontHash();
    EXPECT_EQ(0, reg.m_cacheChanged);
    EXPECT_EQ(-1, reg.SetFont(1000, 1)) << "one refresh is not enough";
    reg.RefreshFontHash();
    const int before = reg.renders;
    EXPECT_GE(reg.SetFont(1000, 1), 0);
    EXPECT_EQ(before + 1, reg.renders);
    EXPECT_EQ(1, reg.m_cacheChanged);

    // A glyph that cannot render takes no cell.
    reg.refuse = 1001;
    EXPECT_EQ(-1, reg.SetFont(1001, 1));
    EXPECT_EQ(-1, reg.GetFont(1001, 1));
}

TEST(HyFontRegister, ReusedGlyphsSurviveRefreshes)
{
    CountingRegister reg;
    const int kept = reg.SetFont(5, 1);
    for (int round = 0; round < 6; ++round) {
        EXPECT_EQ(kept, reg.SetFont(5, 1)) << round;
        for (unsigned short code = 100; code < 400; ++code)
            reg.SetFont(code, 1);
        reg.RefreshFontHash();
    }
    EXPECT_EQ(kept, reg.GetFont(5, 1));
}

TEST(HyFont, ShiftJisRangesAndGaijiAddresses)
{
    // 16 x 16 cells of 1 bit: 32 bytes a glyph.
    Bytes sjis = SetHeader(16, 16, 2);
    const uint32_t level1 = 32 + 32 * 400, level2 = level1 + 32 * 2000;
    sjis.resize(level2 + 32 * 2000, 0);
    Put32(sjis, 20, level1);
    Put32(sjis, 24, level2);
    Bytes image(16 + 64, 0), index(16 + 16, 0);
    Put32(index, 4, 16);
    Put32(index, 16, 0xF040);
    Put32(index, 20, 0);
    Put32(index, 24, 0xF041);
    Put32(index, 28, 40); // image ends past the block
    HyFont font(nullptr, 0, sjis.data(), sjis.size(), image.data(), image.size(), index.data(), index.size(),
                nullptr, 0);
    struct Case {
        unsigned short code;
        long offset; // from the set; -1 null; -2 the gaiji image + 16
    };
    const Case cases[] = {
        {0x8140, 32},
        {0x8240, 32 + 32 * 192},
        {0x889F, long(level1) + 32 * 15},
        {0x8990, long(level1) + 32 * 192},
        {0x9041, long(level2) + 32},
        {0x9140, long(level2) + 32 * 192},
        {0xF040, -2},
        {0xF041, -1},
        {0x4142, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const uint8_t* p = font.GetFntAddr(c.code);
        if (c.offset == -1)
            EXPECT_EQ(nullptr, p);
        else if (c.offset == -2)
            EXPECT_EQ(image.data() + 16, p);
        else
            EXPECT_EQ(sjis.data() + c.offset, p);
    }
    // A block cut short leaves the glyphs past its end unreachable.
    HyFont cut(nullptr, 0, sjis.data(), level2 + 32, nullptr, 0, nullptr, 0, nullptr, 0);
    EXPECT_NE(nullptr, cut.GetFntAddr(0x9040));
    EXPECT_EQ(nullptr, cut.GetFntAddr(0x9041));
    // Level offsets outside the block refuse the set.
    HyFont bad(nullptr, 0, sjis.data(), level1, nullptr, 0, nullptr, 0, nullptr, 0);
    EXPECT_EQ(nullptr, bad.m_sjis);
}

TEST(HyFont, SjisGlyphsRenderIntoTheirCacheCell)
{
    // 8 x 8 cells, encoding 17 (luminance low nibble, alpha high nibble).
    Bytes sjis = SetHeader(8, 8, 17);
    sjis.resize(32 + 64 * 2, 0);
    Put32(sjis, 20, 32);
    Put32(sjis, 24, 32);
    for (int i = 0; i < 64; ++i)
        sjis[32 + 64 + i] = uint8_t(i == 9 ? 0xF7 : 0x00); // glyph 1: one pixel at (1, 1)
    HyFont font(nullptr, 0, sjis.data(), sjis.size(), nullptr, 0, nullptr, 0, nullptr, 0);
    ASSERT_NE(nullptr, font.m_cacheImage);
    EXPECT_EQ(8u, font.m_cacheCell);
    EXPECT_EQ(64u, font.m_cacheWidth);
    EXPECT_EQ(128u, font.m_cacheHeight);
    const int cell = font.RegWChar(0x8141);
    ASSERT_GE(cell, 0);
    const auto* texels = reinterpret_cast<const uint16_t*>(font.m_cacheImage + 128);
    const size_t x = size_t(HyFont::CacheColumn(cell)) * 8 + 1, y = size_t(HyFont::CacheRow(cell)) * 8 + 1;
    EXPECT_EQ(0xFF77, texels[y * 64 + x]);
    EXPECT_EQ(0x0000, texels[y * 64 + x + 1]) << "encoding 17 writes its zero texels as they are";
    EXPECT_EQ(0, std::memcmp(font.m_cacheImage, "DDS ", 4));
}

TEST(HyFont, CacheCellPositions)
{
    struct Case {
        int cell, column, row;
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {8, 2, 0}, {32, 4, 0}, {64, 0, 8}, {127, 7, 15}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.column, HyFont::CacheColumn(c.cell)) << c.cell;
        EXPECT_EQ(c.row, HyFont::CacheRow(c.cell)) << c.cell;
    }
}

TEST(HyFont, UnicodeDirectoryLookupAndItsGuards)
{
    Bytes glyphs = SetHeader(8, 8, 2);
    glyphs.resize(200, 0);
    // Directory: tables at 24, B = 2 buckets, runs {0x41 -> 0} {end} and {0x42 -> 8} {0x44 -> 500} {end}.
    Bytes dir(24 + 8 + 5 * 8, 0);
    Put32(dir, 8, 24);
    Put32(dir, 16, 2);
    Put32(dir, 20, 5 * 8);
    Put32(dir, 24, 2); // bucket 0 (even codes) starts at entry 2
    Put32(dir, 28, 0); // bucket 1
    auto entry = [&](int i, uint32_t code, uint32_t off) {
        Put32(dir, 32 + 8 * i, code);
        Put32(dir, 36 + 8 * i, off);
    };
    entry(0, 0x41, 0);
    entry(1, 0, 0);
    entry(2, 0x42, 8);
    entry(3, 0x44, 500);
    entry(4, 0x46, 16); // no terminator: the directory's end stops the run
    HyFont font(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    ASSERT_EQ(1, font.LoadUnicode(glyphs.data(), glyphs.size(), dir.data(), dir.size()));
    EXPECT_EQ(glyphs.data() + 16, font.GetUFntAddr(0x41));
    EXPECT_EQ(glyphs.data() + 24, font.GetUFntAddr(0x42));
    EXPECT_EQ(nullptr, font.GetUFntAddr(0x44)) << "glyph outside the block";
    EXPECT_EQ(glyphs.data() + 32, font.GetUFntAddr(0x46));
    EXPECT_EQ(nullptr, font.GetUFntAddr(0x48));
    EXPECT_EQ(nullptr, font.GetUFntAddr(0x43));

    ASSERT_EQ(1, font.MakeSjisImage());
    EXPECT_EQ(0x3000, font.RegUChar(0x3000));
    EXPECT_EQ(128, font.GetFreeCount());
    EXPECT_GE(font.RegUChar(0x41), 0);
    EXPECT_EQ(-1, font.RegUChar(0x43)) << "no glyph, no cell";

    // A directory larger than its block is refused; no buckets give no glyphs.
    EXPECT_EQ(0, font.LoadUnicode(glyphs.data(), glyphs.size(), dir.data(), dir.size() - 1));
    Put32(dir, 16, 0);
    ASSERT_EQ(1, font.LoadUnicode(glyphs.data(), glyphs.size(), dir.data(), dir.size()));
    EXPECT_EQ(nullptr, font.GetUFntAddr(0x41));
}

TEST(HyFont, AsciiPageInCellsAndProportional)
{
    // 8 x 8 cells, 1 bit a pixel: glyph g has its top-left pixel set.
    Bytes ascii = SetHeader(8, 8, 2);
    ascii.resize(32 + 96 * 8, 0);
    for (int g = 0; g < 96; ++g)
        ascii[32 + 8 * g] = 0x80;
    HyFont fixed(ascii.data(), ascii.size(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    ASSERT_NE(nullptr, fixed.m_asciiImage);
    EXPECT_EQ(128u, fixed.m_pageWidth);
    EXPECT_EQ(64u, fixed.m_pageHeight); // 6 rows of 8 -> 48 -> 64
    const auto* t = reinterpret_cast<const uint16_t*>(fixed.m_asciiImage + 128);
    EXPECT_EQ(0xFFFF, t[(8 * 1) * 128 + 8 * 1]) << "glyph 17 at column 1, row 1";
    EXPECT_EQ(0x00FF, t[(8 * 1) * 128 + 8 * 1 + 1]);
    EXPECT_EQ(8, fixed.GetAsciiPropotionalWidth('A'));
    EXPECT_FALSE(fixed.IsAsciiPropotional());

    Bytes widths(16 + 96, 0);
    std::memcpy(widths.data(), "HFPR", 4);
    Put32(widths, 8, 16);
    for (int g = 0; g < 96; ++g)
        widths[16 + g] = uint8_t(g == 1 ? 200 : 5); // '!' above the cell width
    HyFont prop(ascii.data(), ascii.size(), nullptr, 0, nullptr, 0, nullptr, 0, widths.data(), widths.size());
    ASSERT_TRUE(prop.IsAsciiPropotional());
    EXPECT_EQ(8, prop.GetAsciiPropotionalWidth('!')) << "clamped to the cell width";
    EXPECT_EQ(5, prop.GetAsciiPropotionalWidth('"'));
    EXPECT_EQ(8, prop.GetAsciiPropotionalWidth(128)) << "past a 96-glyph table";
    // Glyphs take their width + 1 across a 128-wide page (glyph 1 takes 9): 21 in
    // the first row, rows 9 apart, five rows -> 36 + 9 -> 64 high.
    EXPECT_EQ(64u, prop.m_pageHeight);
    const float* r = prop.m_rects;
    EXPECT_FLOAT_EQ(15.0f / 128, r[4 * 2 + 0]);
    EXPECT_FLOAT_EQ(20.0f / 128, r[4 * 2 + 2]);
    EXPECT_FLOAT_EQ(123.0f / 128, r[4 * 20 + 0]);
    EXPECT_FLOAT_EQ(0.0f, r[4 * 21 + 0]) << "glyph 21 starts the second row";
    EXPECT_FLOAT_EQ(9.0f / 64, r[4 * 21 + 1]);
    EXPECT_FLOAT_EQ(17.0f / 64, r[4 * 21 + 3]);
    const auto* pt = reinterpret_cast<const uint16_t*>(prop.m_asciiImage + 128);
    EXPECT_EQ(0xFFFF, pt[9 * 128 + 0]) << "glyph 21's top-left pixel";

    // A width block with another tag frees the tables.
    widths[0] = 'X';
    EXPECT_EQ(0, prop.LoadPropotional(widths.data(), widths.size()));
    EXPECT_FALSE(prop.IsAsciiPropotional());

    // An ASCII set shorter than its glyphs is refused.
    HyFont cut(ascii.data(), ascii.size() - 1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    EXPECT_FALSE(cut.IsAsciiFontData());
}

TEST(HyFont, AGlyphWhosePixelsEndInAPartByteMustFitWhole)
{
    // 3 x 3 pixels of 1 bit: the glyph reaches 2 bytes although the stride is 1.
    Bytes sjis = SetHeader(3, 3, 2);
    sjis.resize(33, 0);
    Put32(sjis, 20, 32);
    Put32(sjis, 24, 32);
    HyFont font(nullptr, 0, sjis.data(), sjis.size(), nullptr, 0, nullptr, 0, nullptr, 0);
    EXPECT_EQ(nullptr, font.GetFntAddr(0x8140));
    sjis.push_back(0);
    HyFont whole(nullptr, 0, sjis.data(), sjis.size(), nullptr, 0, nullptr, 0, nullptr, 0);
    EXPECT_EQ(sjis.data() + 32, whole.GetFntAddr(0x8140));
    EXPECT_GE(whole.RegWChar(0x8140), 0);
}

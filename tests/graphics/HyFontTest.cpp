#include <gtest/gtest.h>

#include "graphics/HyFont.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "graphics/HyEnv.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HySystem.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "system/IzHeap.h"
#include "tests/fixtures/DdsRecorder.h"
#include "tools/contentkit/formats/CkFreeTypeFont.h"
#include "tests/fixtures/HyQueueFramework.h"

namespace {

using Bytes = FtBytes;
constexpr auto Put16 = FtPut16;
constexpr auto Put32 = FtPut32;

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
        {0x987F, long(level2) + 32 * (8 * 192 + 63)},
        {0x9880, -1}, // past level 2, no gaiji entry
        {0x989F, -1},
        {0xE040, -1},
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
        widths[16 + g] = uint8_t(g == 1 ? 12 : 5); // '!' advances past the cell width
    ascii[32 + 8 * 1 + 1] = 0x80;                    // and has a pixel in its second row
    HyFont prop(ascii.data(), ascii.size(), nullptr, 0, nullptr, 0, nullptr, 0, widths.data(), widths.size());
    ASSERT_TRUE(prop.IsAsciiPropotional());
    EXPECT_EQ(12, prop.GetAsciiPropotionalWidth('!')) << "the table's width, wider than the cell";
    EXPECT_EQ(5, prop.GetAsciiPropotionalWidth('"'));
    EXPECT_EQ(8, prop.GetAsciiPropotionalWidth(128)) << "past a 96-glyph table";
    // Glyphs take their width + 1 across a 128-wide page (glyph 1 takes 13): 20 in
    // the first row, rows 9 apart, five rows -> 36 + 9 -> 64 high.
    EXPECT_EQ(64u, prop.m_pageHeight);
    const float* r = prop.m_rects;
    EXPECT_FLOAT_EQ(6.0f / 128, r[4 * 1 + 0]);
    EXPECT_FLOAT_EQ(18.0f / 128, r[4 * 1 + 2]) << "the glyph's quad is as wide as its advance";
    EXPECT_FLOAT_EQ(19.0f / 128, r[4 * 2 + 0]);
    EXPECT_FLOAT_EQ(24.0f / 128, r[4 * 2 + 2]);
    EXPECT_FLOAT_EQ(121.0f / 128, r[4 * 19 + 0]);
    EXPECT_FLOAT_EQ(0.0f, r[4 * 20 + 0]) << "glyph 20 starts the second row";
    EXPECT_FLOAT_EQ(9.0f / 64, r[4 * 20 + 1]);
    EXPECT_FLOAT_EQ(17.0f / 64, r[4 * 20 + 3]);
    const auto* pt = reinterpret_cast<const uint16_t*>(prop.m_asciiImage + 128);
    EXPECT_EQ(0xFFFF, pt[9 * 128 + 0]) << "glyph 20's top-left pixel";
    // The wide glyph's pixels come from its cell's rows: its second row stays the
    // second row, and the columns past the cell stay blank.
    EXPECT_EQ(0xFFFF, pt[0 * 128 + 6]);
    EXPECT_EQ(0xFFFF, pt[1 * 128 + 6]);
    for (int x = 6 + 8; x < 6 + 12; ++x)
        EXPECT_EQ(0x00FF, pt[0 * 128 + x]) << x;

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

// ---- Fonts made from FreeType glyphs, their texture surfaces and queued quads ----

namespace {

// One queued glyph quad: the vertex unit, and which entry of the environment holds it.
struct QueuedQuad {
    int entry;
    const HyPrimitiveEntryUnit* unit;
    const HyPrimitivePoolTexture* v;
};

// The framework over no display, a render environment current, and texture uploads
// recorded in place of GL.
class HyFontFrames : public HyQueueFramework {
protected:
    HyFontFrames() : HyQueueFramework(64, 4) {}
    void SetUp() override
    {
        HyQueueFramework::SetUp();
        ASSERT_TRUE(ft.ok());
    }
    void TearDown() override
    {
        HyPrimitiveEnd();
        delete env;
        env = nullptr;
        _hy_env_current = nullptr;
        FlushDestroyed();
        EXPECT_EQ(0, _hyTextureSystemGetTextureCount()) << "a font left a texture unit behind";
        HyQueueFramework::TearDown();
    }
    // Runs frames until containers released through the object manager are gone.
    static void FlushDestroyed()
    {
        for (int i = 0; i < 4; ++i) {
            HySystemEndFrame();
            HySystemBeginFrame();
        }
    }
    // Every vertex unit queued in the environment, in order.
    std::vector<QueuedQuad> Quads() const
    {
        std::vector<QueuedQuad> out;
        for (int i = 0; i < env->m_main.used; ++i) {
            const HyEnvEntryWork* work = env->m_main.entries[i].work;
            if (work->callback != _hyDrawPrimitive || !work->data)
                continue;
            for (auto* u = static_cast<const HyPrimitiveWork*>(work->data)->first; u; u = u->next)
                if (u->vertices)
                    out.push_back({i, u, static_cast<const HyPrimitivePoolTexture*>(u->vertices)});
        }
        return out;
    }

    FreeTypeFont ft{kFtDejaVuSans, 11, 8, 16};
    DdsRecorder uploads;
};

// The four corners of a queued quad against the rectangle and texture window wanted.
void ExpectQuad(const QueuedQuad& q, float x0, float y0, float x1, float y1, float ua, float va, float ub, float vb,
                uint32_t argb)
{
    ASSERT_EQ(4, q.unit->count);
    EXPECT_EQ(4, q.unit->stripLength);
    EXPECT_EQ(KF_PRIMITIVE_TEXTURE_2D, q.unit->type);
    EXPECT_EQ(1u, q.unit->translucent);
    EXPECT_EQ(3, q.unit->blendMode);
    const float want[4][4] = {{x0, y0, ua, va}, {x0, y1, ua, vb}, {x1, y0, ub, va}, {x1, y1, ub, vb}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(want[i][0], q.v[i].x);
        EXPECT_FLOAT_EQ(want[i][1], q.v[i].y);
        EXPECT_FLOAT_EQ(-1.0f, q.v[i].z);
        EXPECT_FLOAT_EQ(want[i][2], q.v[i].u);
        EXPECT_FLOAT_EQ(want[i][3], q.v[i].v);
        EXPECT_EQ(HyPrimitiveRotateColor(argb), q.v[i].rgba);
    }
}

// Alpha of texel (x, y) of a recorded 16-bit luminance-alpha level.
int Alpha(const DdsRecorder::Level& level, uint32_t x, uint32_t y)
{
    return level.bytes[2 * (size_t(y) * level.width + x) + 1];
}

} // namespace

TEST_F(HyFontFrames, AsciiPageUploadedOnceAndQuadsInCellsOrProportional)
{
    const FtBytes ascii = ft.AsciiSet(17, false), widths = ft.Widths(false);
    HyFont* fixed = new HyFont(ascii.data(), ascii.size(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    EXPECT_TRUE(fixed->IsDone());
    ASSERT_NE(nullptr, fixed->m_asciiSurface);
    EXPECT_EQ(nullptr, fixed->m_asciiImage) << "the page image goes once uploaded";
    EXPECT_EQ(nullptr, fixed->m_cacheSurface) << "no two-byte set, no cache";
    ASSERT_EQ(1u, uploads.levels.size());
    const DdsRecorder::Level& page = uploads.levels[0];
    EXPECT_EQ(GLenum(GL_LUMINANCE_ALPHA), page.format);
    EXPECT_EQ(128u, page.width);
    EXPECT_EQ(128u, page.height); // six rows of 16 -> 96 -> 128
    // 'A' (glyph 33) sits in column 1, row 2 of the page, as FreeType drew it.
    const FtCell a = ft.Cell('A');
    int inked = 0;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            EXPECT_NEAR(a[y * 8 + x], Alpha(page, 8 + x, 32 + y), FtEncodingTolerance(17)) << x << "," << y;
            inked += a[y * 8 + x] > 128;
        }
    EXPECT_LT(10, inked) << "the fixture drew a glyph";

    fixed->Color(7);
    fixed->StartDraw();
    fixed->AsciiSetTextureVertexS('A', 10, 20, -1, 0xFFFFFFFF, 2, 1);
    fixed->AsciiSetTextureVertexS(' ', 30, 20, -1, 0xFFFFFFFF, 1, 1);
    fixed->AsciiSetTextureVertexS(0x80, 30, 20, -1, 0xFFFFFFFF, 1, 1); // beyond a 96-glyph set
    fixed->Color(2);
    fixed->AsciiSetTextureVertexS('!', 40, 20, -1, 0x80FFFFFF, 1, 1); // glyph 1
    fixed->EndDraw();
    std::vector<QueuedQuad> q = Quads();
    ASSERT_EQ(2u, q.size());
    ExpectQuad(q[0], 10, 20, 26, 36, 8.0f / 128, 32.0f / 128, 16.0f / 128, 48.0f / 128, 0xFFFFFFFF);
    // Alpha 0x80 of the call times 0xFF of red: 128 * 256 * 255 / 65536 = 127.
    ExpectQuad(q[1], 40, 20, 48, 36, 8.0f / 128, 0, 16.0f / 128, 16.0f / 128, 0x7FFF0000);
    EXPECT_EQ(fixed->m_asciiSurface->m_unit, q[0].unit->texture.main);
    EXPECT_EQ(q[0].entry, q[1].entry) << "one entry while the texture stays";
    EXPECT_EQ(1, static_cast<const HyPrimitiveWork*>(env->m_main.entries[q[0].entry].work->data)->complete);

    // Proportional: the quad is as wide as the glyph, its texture window the packed rectangle.
    HyFont* prop =
        new HyFont(ascii.data(), ascii.size(), nullptr, 0, nullptr, 0, nullptr, 0, widths.data(), widths.size());
    ASSERT_TRUE(prop->IsAsciiPropotional());
    const int wA = ft.Advance('A');
    ASSERT_EQ(wA, prop->GetAsciiPropotionalWidth('A'));
    prop->Color(7);
    prop->StartDraw();
    prop->AsciiSetTextureVertexS('A', 0, 0, -1, 0xFFFFFFFF, 1, 2);
    prop->EndDraw();
    q = Quads();
    ASSERT_EQ(3u, q.size());
    const float* r = prop->m_rects + 4 * 33;
    ExpectQuad(q[2], 0, 0, float(wA), 32, r[0], r[1], r[2], r[3], 0xFFFFFFFF);
    EXPECT_FLOAT_EQ(float(wA) / 128, r[2] - r[0]);

    delete fixed;
    delete prop;
}

TEST_F(HyFontFrames, WideQuadsComeFromTheirCacheCellAndTextureChangesOpenEntries)
{
    FtBytes glyphs, directory;
    ft.Unicode(17, {'B', 'g', 0x3042}, 7, &glyphs, &directory);
    const FtBytes ascii = ft.AsciiSet(2, false);
    HyFont font(ascii.data(), ascii.size(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    ASSERT_EQ(1, font.LoadUnicode(glyphs.data(), glyphs.size(), directory.data(), directory.size()));
    ASSERT_EQ(1, font.MakeSjisTexture());
    ASSERT_NE(nullptr, font.m_cacheSurface);
    EXPECT_EQ(16u, font.m_cacheCell);
    const int cell = font.RegUChar('g');
    ASSERT_GE(cell, 0);
    const float col = float(HyFont::CacheColumn(cell)) * 16, row = float(HyFont::CacheRow(cell)) * 16;

    font.Color(7);
    font.StartDraw();
    font.UcodeSetTextureVertexS('g', 2, 5, 100, 50, -1, 0xFFFFFFFF, 1, 1);
    font.UcodeSetTextureVertexS('B', 0, 8, 110, 50, -1, 0xFFFFFFFF, 1, 1); // not registered
    font.SjisSetTextureVertexS('g', 0, 8, 110, 50, -1, 0xFFFFFFFF, 1, 1); // the kind is part of the key
    font.AsciiSetTextureVertexS('B', 120, 50, -1, 0xFFFFFFFF, 1, 1);
    font.UcodeSetTextureVertexS('g', 0, 8, 130, 50, -1, 0xFFFFFFFF, 3, 0.5f);
    font.EndDraw();
    const std::vector<QueuedQuad> q = Quads();
    ASSERT_EQ(3u, q.size());
    ExpectQuad(q[0], 100, 50, 105, 66, (col + 2) / 128, row / 256, (col + 7) / 128, (row + 16) / 256, 0xFFFFFFFF);
    ExpectQuad(q[2], 130, 50, 154, 58, col / 128, row / 256, (col + 8) / 128, (row + 16) / 256, 0xFFFFFFFF);
    EXPECT_EQ(font.m_cacheSurface->m_unit, q[0].unit->texture.main);
    EXPECT_EQ(font.m_asciiSurface->m_unit, q[1].unit->texture.main);
    EXPECT_EQ(font.m_cacheSurface->m_unit, q[2].unit->texture.main);
    EXPECT_LT(q[0].entry, q[1].entry);
    EXPECT_LT(q[1].entry, q[2].entry) << "each change of texture ends the entry and opens another";
    for (const QueuedQuad& each : q)
        EXPECT_EQ(1, static_cast<const HyPrimitiveWork*>(env->m_main.entries[each.entry].work->data)->complete);
}

TEST_F(HyFontFrames, EveryLoaderAndEncodingRendersTheFixturesGlyphs)
{
    enum Through { kSet, kGaiji, kUnicode };
    struct Glyph {
        unsigned short code;
        uint32_t codepoint;
        Through through;
    };
    // Shift-JIS codes of the set's three ranges (Greek; hiragana, katakana and a full-width
    // letter; kanji of rows 0x88 to 0x8F and 0x90 to 0x98), codes past them reached through
    // the gaiji table (a user code drawn as 'Q'; kanji of rows 0x9B to 0xEA), and Unicode
    // Latin, kana, kanji and a full-width letter.
    const Glyph wanted[] = {
        {0x839F, 0x391, kSet},    {0x83BF, 0x3B1, kSet},    {0x82A0, 0x3042, kSet},   {0x82F1, 0x3093, kSet},
        {0x8341, 0x30A2, kSet},   {0x8393, 0x30F3, kSet},   {0x8260, 0xFF21, kSet},   {0x889F, 0x4E9C, kSet},
        {0x8FFC, 0x98FE, kSet},   {0x93FA, 0x65E5, kSet},   {0x967B, 0x672C, kSet},   {0xF040, 'Q', kGaiji},
        {0x9B41, 0x5981, kGaiji}, {0x9F40, 0x6A97, kGaiji}, {0xE040, 0x6F3E, kGaiji}, {0xEAA4, 0x7199, kGaiji},
        {'A', 'A', kUnicode},     {'g', 'g', kUnicode},     {0x3042, 0x3042, kUnicode}, {0x30F3, 0x30F3, kUnicode},
        {0x65E5, 0x65E5, kUnicode}, {0xFF41, 0xFF41, kUnicode},
    };
    std::vector<uint16_t> setCodes, unicodeCodes;
    std::vector<std::pair<uint16_t, uint32_t>> gaiji;
    for (const Glyph& g : wanted) {
        if (g.through == kSet)
            setCodes.push_back(g.code);
        else if (g.through == kGaiji)
            gaiji.push_back({g.code, g.codepoint});
        else
            unicodeCodes.push_back(g.code);
        if (g.through != kUnicode && g.code < 0xF040) { // user codes have no mapping
            EXPECT_EQ(g.codepoint, FtSjisToUnicode(g.code)) << std::hex << g.code;
        }
    }
    // Half-width cells clip the wide glyphs; square ones hold them whole.
    FreeTypeFont square(kFtDejaVuSans, 14, 16, 16);
    ASSERT_TRUE(square.ok());
    for (const FreeTypeFont* f : {&ft, &square})
        for (uint32_t encoding : {2u, 4u, 5u, 8u, 16u, 17u}) {
            const int w = f->cellWidth(), h = f->cellHeight();
            SCOPED_TRACE(testing::Message() << w << "x" << h << " encoding " << encoding);
            const FtBytes sjis = f->SjisSet(encoding, setCodes);
            FtBytes gaijiImage, gaijiIndex, glyphs, directory;
            f->Gaiji(encoding, gaiji, &gaijiImage, &gaijiIndex);
            f->Unicode(encoding, unicodeCodes, 3, &glyphs, &directory);
            HyFont font(nullptr, 0, sjis.data(), sjis.size(), gaijiImage.data(), gaijiImage.size(), gaijiIndex.data(),
                        gaijiIndex.size(), nullptr, 0);
            ASSERT_NE(nullptr, font.m_cacheSurface);
            std::vector<int> cells(std::size(wanted), -1);
            for (size_t i = 0; i < std::size(wanted); ++i)
                if (wanted[i].through != kUnicode)
                    cells[i] = font.RegWChar(wanted[i].code);
            // The Unicode set of the same cell size keeps the cache and what it holds.
            ASSERT_EQ(1, font.LoadUnicode(glyphs.data(), glyphs.size(), directory.data(), directory.size()));
            EXPECT_EQ(0, font.MakeSjisTexture());
            for (size_t i = 0; i < std::size(wanted); ++i)
                if (wanted[i].through == kUnicode)
                    cells[i] = font.RegUChar(wanted[i].code);
            ASSERT_EQ(16u, font.m_cacheCell);
            const size_t stride = font.m_cacheWidth;
            const auto* texels = reinterpret_cast<const uint16_t*>(font.m_cacheImage + 128);
            for (size_t i = 0; i < std::size(wanted); ++i) {
                const Glyph& g = wanted[i];
                SCOPED_TRACE(testing::Message() << std::hex << g.code);
                ASSERT_GE(cells[i], 0);
                EXPECT_EQ(cells[i], font.GetFont(g.code, g.through == kUnicode ? 1 : 0));
                const FtCell c = f->Cell(g.codepoint);
                const size_t ox = size_t(HyFont::CacheColumn(cells[i])) * 16,
                             oy = size_t(HyFont::CacheRow(cells[i])) * 16;
                int off = 0, inked = 0;
                for (size_t y = 0; y < size_t(h); ++y)
                    for (size_t x = 0; x < size_t(w); ++x) {
                        const uint16_t t = texels[(oy + y) * stride + ox + x];
                        off += std::abs((t >> 8) - c[y * w + x]) > FtEncodingTolerance(encoding);
                        off += (t >> 8) != 0 && (t & 0xFF) != 0xFF; // white wherever there is ink
                        inked += c[y * w + x] > 128;
                    }
                EXPECT_EQ(0, off) << "texels unlike the glyph";
                EXPECT_LT(5, inked) << "the fixture drew no glyph";
            }
        }
}

TEST_F(HyFontFrames, CellsOfAnotherSizeRemakeTheCache)
{
    // A Shift-JIS set of 8 x 16 cells makes a cache of 16-pixel cells; a Unicode set of
    // 24 x 24 cells does not fit it.
    const FtBytes sjis = ft.SjisSet(17, {0x839F});
    HyFont font(nullptr, 0, sjis.data(), sjis.size(), nullptr, 0, nullptr, 0, nullptr, 0);
    ASSERT_GE(font.RegWChar(0x839F), 0);
    FreeTypeFont big(kFtDejaVuSans, 20, 24, 24);
    FtBytes glyphs, directory;
    big.Unicode(17, {'W'}, 2, &glyphs, &directory);
    ASSERT_EQ(1, font.LoadUnicode(glyphs.data(), glyphs.size(), directory.data(), directory.size()));
    EXPECT_EQ(nullptr, font.m_cacheImage) << "the old cache is gone";
    EXPECT_EQ(-1, font.GetFont(0x839F, 0)) << "with what it held";
    ASSERT_EQ(1, font.MakeSjisTexture());
    EXPECT_EQ(32u, font.m_cacheCell);
    const int cell = font.RegUChar('W');
    ASSERT_GE(cell, 0);
    const auto* texels = reinterpret_cast<const uint16_t*>(font.m_cacheImage + 128);
    const FtCell w = big.Cell('W');
    const size_t ox = size_t(HyFont::CacheColumn(cell)) * 32, oy = size_t(HyFont::CacheRow(cell)) * 32;
    for (size_t y = 0; y < 24; ++y)
        for (size_t x = 0; x < 24; ++x)
            ASSERT_NEAR(w[y * 24 + x], texels[(oy + y) * 256 + ox + x] >> 8, 9) << x << "," << y;
}

TEST_F(HyFontFrames, FontServiceIsCreatedOnceAndAnswersOnlyWhilePublished)
{
    EXPECT_EQ(nullptr, HyGetFontService());
    EXPECT_EQ(0, HyFontServiceReloadTexture());
    EXPECT_EQ(0, HyFontServiceRefreshFont());
    EXPECT_EQ(0, HyStopFontService());
    FtBytes glyphs, directory;
    ft.Unicode(16, {'k'}, 4, &glyphs, &directory);
    EXPECT_EQ(0, HyFontServiceLoadUnicode(glyphs.data(), glyphs.size(), directory.data(), directory.size()));

    // The subtitle font's way: no blocks at first, then a Unicode set and its cache.
    ASSERT_EQ(1, HyStartFontService(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0));
    HyFont* font = HyGetFontService();
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(nullptr, font->m_cacheSurface);
    const FtBytes ascii = ft.AsciiSet(2, false);
    ASSERT_EQ(1, HyStartFontService(ascii.data(), ascii.size(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0));
    EXPECT_EQ(font, HyGetFontService()) << "created once";
    EXPECT_FALSE(font->IsAsciiFontData());
    ASSERT_EQ(1, HyFontServiceLoadUnicode(glyphs.data(), glyphs.size(), directory.data(), directory.size()));
    ASSERT_NE(nullptr, font->m_cacheSurface);
    ASSERT_GE(font->RegUChar('k'), 0);
    EXPECT_EQ(1, font->m_cacheChanged);
    EXPECT_EQ(1, HyFontServiceRefreshFont());
    EXPECT_EQ(0, font->m_cacheChanged);
    EXPECT_EQ(1, HyFontServiceReloadTexture());

    // Reset forgets the font without deleting it.
    HyResetFontService();
    EXPECT_EQ(nullptr, HyGetFontService());
    EXPECT_EQ(0, HyStopFontService());
    ASSERT_EQ(1, HyStartFontService(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0));
    EXPECT_NE(nullptr, HyGetFontService());
    EXPECT_EQ(1, HyStopFontService());
    EXPECT_EQ(nullptr, HyGetFontService());
    delete font;
}

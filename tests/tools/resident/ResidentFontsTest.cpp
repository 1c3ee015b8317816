// Subtitle font items read back as the subtitle font reads them: the nested container
// through the chunk-array reader, chunks 0 and 1 through HyFont::LoadUnicode, chunk 2
// through the text-table reader.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "graphics/HyFont.h"
#include "hsl/MlTextBlock.h"
#include "system/IzChunk.h"
#include "system/IzIZCA.h"
#include "tools/contentkit/writers/CkFontItem.h"

namespace {

// One language to read back, and whether its lines are expected to draw the kana U+305B.
struct FontCase {
    int language;
    bool kana;
};

class SubtitleFont : public ::testing::TestWithParam<FontCase> {};

TEST_P(SubtitleFont, GlyphPerDrawnCodeAndTextTable)
{
    const FontCase c = GetParam();
    const std::vector<std::vector<uint16_t>> lines = CkSubtitleLines(c.language, 67);
    const std::string bytes = CkFontContainer(lines);
    ASSERT_FALSE(bytes.empty());
    // Whole words give the container the alignment a string's bytes do not promise; the size
    // rounds up, so 10 bytes take 3 words. Initialize gets this writable copy, which must outlive
    // the chunk pointers taken from it.
    std::vector<uint32_t> words((bytes.size() + 3) / 4);
    memcpy(words.data(), bytes.data(), bytes.size());
    void* container = words.data();
    ASSERT_EQ(1, IzIZCA_Check(container, unsigned(bytes.size())));
    ASSERT_EQ(1, IzIZCA_Initialize(container, nullptr, nullptr, unsigned(bytes.size())));
    ASSERT_EQ(3u, IzIZCA_GetNumCnkUnderList(container, 0));
    IzChunk* glyphs = IzIZCA_GetCnk(container, 0, 0);
    IzChunk* directory = IzIZCA_GetCnk(container, 0, 1);
    IzChunk* table = IzIZCA_GetCnk(container, 0, 2);
    ASSERT_TRUE(glyphs && directory && table);

    HyFont font(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    // Both sizes count the chunk's head as well as its data, since the pointers passed are to the
    // heads.
    ASSERT_EQ(1, font.LoadUnicode(glyphs, glyphs->headerSize + glyphs->dataSize, directory,
                                  directory->headerSize + directory->dataSize));
    const std::vector<uint16_t> codes = CkDrawnCodes(lines);
    const std::set<uint16_t> drawn(codes.begin(), codes.end());
    EXPECT_EQ(c.kana, drawn.count(0x305B) == 1) << "せ";
    // The leading mark and the line feed occur in the texts but draw nothing, so neither may claim
    // a glyph.
    EXPECT_EQ(0u, drawn.count(0xFEFF));
    EXPECT_EQ(0u, drawn.count('\n'));
    for (uint16_t code : codes) {
        const uint8_t* glyph = static_cast<const uint8_t*>(font.GetUFntAddr(code));
        ASSERT_NE(nullptr, glyph) << "code " << code;
        // A drawn character leaves some coverage in its cell (the space none).
        int covered = 0;
        // One byte per pixel, of which only the high four bits count as coverage: 0x10 is covered,
        // 0x0F is not.
        for (int i = 0; i < CK_FONT_CELL * CK_FONT_CELL; ++i)
            covered += (glyph[i] >> 4) != 0;
        // Checked both ways: a blank letter fails, and so does a space with any coverage.
        EXPECT_EQ(code != ' ', covered > 0) << "code " << code;
    }
    EXPECT_EQ(nullptr, font.GetUFntAddr('Z')) << "only the characters the table uses";

    const size_t length = table->headerSize + table->dataSize;
    ASSERT_EQ(67, MlTextGetMaxLine(table, length));
    int feeds = 0;
    for (int n = 0; n < 67; ++n) {
        const uint16_t* text = MlTextGetTextPtr(table, n, length);
        ASSERT_NE(nullptr, text) << "line " << n;
        EXPECT_EQ(0xFEFF, text[0]);
        std::string ascii;
        // Starts past the mark and stops at the terminating zero. ASCII is gathered without line
        // feeds for the prefix check, while each code from 0x80 up must be among the drawn ones.
        for (const uint16_t* p = text + 1; *p; ++p) {
            feeds += *p == '\n';
            if (*p < 0x80 && *p != '\n')
                ascii += char(*p);
            if (*p >= 0x80) {
                EXPECT_TRUE(drawn.count(*p)) << "line " << n;
            }
        }
        // A find result of 0 means the text begins with its own number, so a line stored out of
        // place is noticed.
        EXPECT_EQ(0u, ascii.find("line " + std::to_string(n))) << ascii;
    }
    EXPECT_EQ(1, feeds) << "one line holds a line feed";
}

INSTANTIATE_TEST_SUITE_P(Languages, SubtitleFont, ::testing::Values(FontCase{0, true}, FontCase{1, false}));

}  // namespace

/*
 * Runs the text queue without a display: each character becomes four vertices in a buffer the
 * caller owns, and the tests read that buffer directly. The fixture starts a fresh queue through
 * nnInitPrint, after which nnCharacter, nnPrintC and nnPrint append quads and nnGetPrintCount
 * tells how many are held. The queue is state behind free functions, so a test that needs an empty
 * one again calls SetUp once more. The last test leaves the queue aside and checks the shape of
 * the cells in the font image.
 */
#include <gtest/gtest.h>

#include "nnlib/Print/nnPrint.h"

#include <string>
#include <vector>

namespace {

class nnPrintQueue : public ::testing::Test {
protected:
    // More than 255, so that a count of 255 shows the formatter's cut and not a full queue.
    static constexpr int kChars = 300;
    void SetUp() override
    {
        buffer_.assign(size_t(kChars) * 4, NNS_PRINT_VERTEX{});
        const uint32_t font = 3; // the caller's font: no GL needed
        nnInitPrint(buffer_.data(), kChars, &font);
    }
    const NNS_PRINT_VERTEX* Quad(int i) const { return buffer_.data() + 4 * i; }
    std::vector<NNS_PRINT_VERTEX> buffer_;
};

// A vertex takes 24 bytes (two texture floats, four colour bytes, three position floats), four of
// them make 96, and 17 characters make 1632.
TEST(nnPrint, BufferSize) { EXPECT_EQ(96 * 17, nnGetPrintBufferSize(17)); }

// Each code's cell by its low byte; the quad's corners clockwise from the top left.
TEST_F(nnPrintQueue, CharacterQuadsAcrossTheTable)
{
    struct Case {
        int32_t code;
        int col, row; // cell in the font
    } cases[] = {
        {0x00, 0, 0}, {0x41, 1, 4}, {0x7E, 14, 7}, {0x80, 0, 8}, {0xFF, 15, 15}, {0x141, 1, 4},
        {-1, 15, 15}, {-0xBF, 1, 4}, {-0x80, 0, 8}, // a signed char's byte
    };
    // Positions are cell times size: column 3, row 5 at 10 by 20 puts the top left corner at (30,
    // 100).
    nnSetPrintSize(10.0f, 20.0f);
    nnSetPrintColor(0x11223344);
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        nnCharacter(3, 5, c.code);
        const NNS_PRINT_VERTEX* q = Quad(i++);
        const float u = c.col / 16.0f, v = c.row / 16.0f, d = 1 / 16.0f;
        const float expect[4][4] = {
            {u, v, 30, 100}, {u + d, v, 40, 100}, {u + d, v + d, 40, 120}, {u, v + d, 30, 120}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(expect[k][0], q[k].u);
            EXPECT_FLOAT_EQ(expect[k][1], q[k].v);
            EXPECT_FLOAT_EQ(expect[k][2], q[k].x);
            EXPECT_FLOAT_EQ(expect[k][3], q[k].y);
            EXPECT_FLOAT_EQ(0.0f, q[k].z);
            EXPECT_EQ(0x11, q[k].r);
            EXPECT_EQ(0x22, q[k].g);
            EXPECT_EQ(0x33, q[k].b);
            EXPECT_EQ(0x44, q[k].a);
        }
    }
    EXPECT_EQ(9, nnGetPrintCount());
}

TEST_F(nnPrintQueue, DefaultsAfterInit)
{
    nnCharacter(1, 1, 'A');
    EXPECT_EQ(192, Quad(0)->r);
    EXPECT_EQ(192, Quad(0)->b);
    EXPECT_EQ(255, Quad(0)->a);
    EXPECT_FLOAT_EQ(16.0f, Quad(0)[0].x);
    EXPECT_FLOAT_EQ(32.0f, Quad(0)[2].y);
}

TEST_F(nnPrintQueue, RowsColumnsAndResults)
{
    // The result is the column after the last character, 4 + 3 = 7 or -2 + 4 = 2, but a negative
    // row or empty text gives the bare length.
    struct Case {
        int32_t col, row;
        const char* text;
        int32_t result;
        std::vector<int> queued_columns;
    } cases[] = {
        {4, 2, "abc", 7, {4, 5, 6}},
        {-2, 1, "abcd", 2, {0, 1}}, // negative columns skipped but counted
        {0, -1, "abc", 3, {}},      // negative row: the length only
        {5, 0, "", 0, {}},          // empty text: its length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (int formatted = 0; formatted < 2; ++formatted) {
            // Both passes must start from an empty queue, as the count and the quads are checked
            // from zero.
            SetUp();
            const int32_t r = formatted ? nnPrint(c.col, c.row, "%s", c.text) : nnPrintC(c.col, c.row, c.text);
            EXPECT_EQ(c.result, r);
            ASSERT_EQ(int(c.queued_columns.size()), nnGetPrintCount());
            for (size_t k = 0; k < c.queued_columns.size(); ++k)
                EXPECT_FLOAT_EQ(16.0f * float(c.queued_columns[k]), Quad(int(k))[0].x);
        }
    }
}

TEST_F(nnPrintQueue, FormatsAndCutsAt255)
{
    EXPECT_EQ(1 + 6, nnPrint(1, 0, "%d-%s", 42, "a%b"));
    // The queued text is 42-a%b, so quad 4 is the percent sign, code 37, in column 37 % 16 = 5; a
    // percent sign in an argument is not read as a format.
    EXPECT_FLOAT_EQ(('%' % 16) / 16.0f, Quad(4)->u);
    SetUp();
    const std::string longText(400, 'q');
    EXPECT_EQ(255, nnPrint(0, 0, "%s", longText.c_str()));
    EXPECT_EQ(255, nnGetPrintCount());
}

TEST(nnPrint, FullQueueDropsTheRest)
{
    std::vector<NNS_PRINT_VERTEX> buffer(4 * 3 + 4);
    buffer.back().x = 1234.0f; // guard past the capacity
    const uint32_t font = 3;
    nnInitPrint(buffer.data(), 3, &font);
    // The result still counts the dropped characters, 0 + 5, while the queue stays at 3.
    EXPECT_EQ(5, nnPrintC(0, 0, "abcde"));
    EXPECT_EQ(3, nnGetPrintCount());
    nnCharacter(9, 9, 'z');
    EXPECT_EQ(3, nnGetPrintCount());
    EXPECT_FLOAT_EQ(1234.0f, buffer.back().x);
    EXPECT_FLOAT_EQ(32.0f, buffer[8].x); // the third character, 'c'
}

// The generated font: the index scheme holds, printable ASCII has glyphs, each glyph
// carries its outline right and below, and control codes are empty.
TEST(nnPrintFont, GeneratedImage)
{
    // Cells lie 16 to a row, 8 by 8 pixels each: 'A' is 0x41, so column 1 and row 4, with its top
    // left pixel at (8, 32).
    auto cell = [](int code, int x, int y) {
        return nngPrintFontImage[((code / 16) * 8 + y) * NND_PRINT_FONT_SIZE + (code % 16) * 8 + x];
    };
    // A pixel is 0 for nothing, 1 for outline or 2 for glyph.
    for (int i = 0; i < NND_PRINT_FONT_SIZE * NND_PRINT_FONT_SIZE; ++i)
        ASSERT_LE(nngPrintFontImage[i], 2) << i;
    for (int code = 0; code < 256; ++code) {
        int white = 0, black = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int v = cell(code, x, y);
                white += v == 2;
                black += v == 1;
                // The bounds are asserted before the reads, since x + 1 or y + 1 past 7 would land
                // in a neighbouring cell.
                if (v == 2) {
                    // Right and below a glyph pixel lies glyph or outline, never nothing.
                    ASSERT_LT(x, 7) << code;
                    ASSERT_LT(y, 7) << code;
                    EXPECT_NE(0, cell(code, x + 1, y)) << code;
                    EXPECT_NE(0, cell(code, x, y + 1)) << code;
                }
                if (v == 1) {
                    const bool beside = (x > 0 && cell(code, x - 1, y) == 2) ||
                                        (y > 0 && cell(code, x, y - 1) == 2) ||
                                        (x > 0 && y > 0 && cell(code, x - 1, y - 1) == 2);
                    EXPECT_TRUE(beside) << code << " " << x << "," << y;
                }
            }
        if (code > 0x20 && code < 0x7F) {
            EXPECT_GE(white, 2) << "no glyph for " << code;
        }
        if (code <= 0x20 || code == 0x7F) {
            EXPECT_EQ(0, white + black) << code;
        }
    }
    // 'I' and 'l' differ; '.' sits low in its cell.
    int differ = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            differ += cell('I', x, y) != cell('l', x, y);
    EXPECT_GT(differ, 0);
    // The rows are scanned upwards, so the last assignment leaves the topmost glyph row.
    int dotTop = 8;
    for (int y = 7; y >= 0; --y)
        for (int x = 0; x < 8; ++x)
            if (cell('.', x, y) == 2)
                dotTop = y;
    EXPECT_GE(dotTop, 4);
}

} // namespace

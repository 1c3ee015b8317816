/*
 * Checks the debug print console: formatted text goes through a line buffer and becomes quads in a
 * vertex buffer, which the tests read back directly. The fixture owns both buffers and hands the
 * same vertex storage to the print layer and to the nn renderer below it. KfInitPrint comes first,
 * then the buffers, then size and colour. Nothing is flushed here, so the tests see the vertices
 * as they were queued.
 */
#include <gtest/gtest.h>

#include "kf_varn/KfPrint.h"
#include "nnlib/Print/nnPrint.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class KfPrintConsoleTest : public ::testing::Test {
protected:
    static constexpr int kChars = 16;
    void SetUp() override
    {
        KfInitPrint();
        vertices_.assign(size_t(nnGetPrintBufferSize(kChars)), 0);
        // Filled with 'x' instead of zeros, so that a missing terminator would show in the string
        // comparisons.
        line_.assign(64, 'x');
        // The caller's font name keeps the renderer from making a texture here.
        const uint32_t font = 7;
        _KfPrintSetBuffer(vertices_.data(), line_.data(), int32_t(vertices_.size()),
                          int32_t(line_.size()), kChars);
        nnInitPrint(vertices_.data(), kChars, &font);
        KfSetPrintSize(12);
        KfSetPrintColor(0xFFFFFFFF);
    }
    void TearDown() override { KfFinishPrint(); }

    // A character takes four vertices, so character i starts at vertex 4 * i. The pointer leads
    // into vertices_ and i is not checked, so it has to stay below kChars.
    const NNS_PRINT_VERTEX* Quad(int i) const
    {
        return reinterpret_cast<const NNS_PRINT_VERTEX*>(vertices_.data()) + 4 * i;
    }

    std::vector<uint8_t> vertices_;
    std::vector<char> line_;
};

TEST_F(KfPrintConsoleTest, PixelsBecomeCellsAndPercentPrintsAsItself)
{
    ASSERT_EQ(1, KfCheckPrintEnable());
    // 24 / 12 and 36 / 12; 35 / 12 would still be row 2.
    EXPECT_EQ(2 + 5, KfPrint(24, 36, "%d%%%s", 50, "%d"));
    ASSERT_EQ(5, nnGetPrintCount());
    // The text is formatted once: "%d" gives 50, "%%" one percent sign, and the "%s" argument "%d"
    // is copied as it is, five characters in all. A second formatting pass would shorten it.
    EXPECT_STREQ("50%%d", line_.data());
    const char expect[] = "50%%d";
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const NNS_PRINT_VERTEX* q = Quad(i);
        EXPECT_FLOAT_EQ(float((2 + i) * 12), q[0].x);
        EXPECT_FLOAT_EQ(36.0f, q[0].y);
        EXPECT_FLOAT_EQ(48.0f, q[2].y);
        const int code = uint8_t(expect[i]);
        // The font is a grid of 16 by 16 cells: '5' is code 53, so u is 5 / 16 and v is 3 / 16.
        EXPECT_FLOAT_EQ(float(code % 16) / 16.0f, q[0].u);
        EXPECT_FLOAT_EQ(float(code / 16) / 16.0f, q[0].v);
    }
    // Counts print calls, not characters: the five characters above add one.
    EXPECT_EQ(1, KfGetPrintStringCount());
    const char* empty = "";
    EXPECT_EQ(0, KfPrint(35, 35, empty)); // empty text: its length
}

TEST_F(KfPrintConsoleTest, ColourRotationAndSizes)
{
    KfSetPrintColor(0xFF102030);
    EXPECT_EQ(0xFF102030u, KfGetPrintColor());
    KfSetPrintWidth(8);
    KfSetPrintHeight(10);
    EXPECT_EQ(8, KfGetPrintWidth());
    EXPECT_EQ(10, KfGetPrintHeight());
    EXPECT_EQ(12, KfGetPrintSize());
    KfPrint(17, 25, "A");
    const NNS_PRINT_VERTEX* q = Quad(0);
    // The colour word holds alpha, red, green and blue from the top byte down: 0xFF102030 gives
    // 0x10 = 16, 0x20 = 32, 0x30 = 48 and alpha 255.
    EXPECT_EQ(16, q[0].r);
    EXPECT_EQ(32, q[0].g);
    EXPECT_EQ(48, q[0].b);
    EXPECT_EQ(255, q[0].a);
    EXPECT_FLOAT_EQ(16.0f, q[0].x); // column 17 / 8 = 2, 8 pixels wide
    EXPECT_FLOAT_EQ(24.0f, q[2].x);
    EXPECT_FLOAT_EQ(20.0f, q[0].y); // row 25 / 10 = 2, 10 pixels high
    EXPECT_FLOAT_EQ(30.0f, q[2].y);
}

TEST_F(KfPrintConsoleTest, LineBufferKeepsOneByteBack)
{
    std::vector<char> shortLine(8, 'x');
    const uint32_t font = 7;
    _KfPrintSetBuffer(vertices_.data(), shortLine.data(), int32_t(vertices_.size()), 8, kChars);
    nnInitPrint(vertices_.data(), kChars, &font);
    // Of the 8 bytes the text gets 6 and the terminator the seventh, so ten letters are cut to
    // "abcdef" and the last byte keeps its filler.
    EXPECT_EQ(6, KfPrint(0, 0, "%s", "abcdefghij"));
    EXPECT_STREQ("abcdef", shortLine.data());
    EXPECT_EQ('x', shortLine[7]);
    EXPECT_EQ(6, nnGetPrintCount());
}

TEST_F(KfPrintConsoleTest, OffOrWithoutLineBufferQueuesNothing)
{
    KfSetPrintDisable();
    EXPECT_EQ(0, KfPrint(0, 0, "abc"));
    EXPECT_EQ(0, KfPrintConsole("abc"));
    EXPECT_EQ(0, nnGetPrintCount());

    // A vertex buffer alone does not switch print on; forcing it on still prints nothing.
    _KfPrintSetBuffer(vertices_.data(), nullptr, int32_t(vertices_.size()), 64, kChars);
    EXPECT_EQ(0, KfCheckPrintEnable());
    KfSetPrintEnable();
    EXPECT_EQ(0, KfPrint(0, 0, "abc"));
    EXPECT_EQ(0, nnGetPrintCount());
}

TEST_F(KfPrintConsoleTest, ConsoleWritesToStandardOutput)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(10, KfPrintConsole("%s %d%%\n", "frame", 12));
    std::string big(5000, 'z');
    // Console text is cut at 4094 characters, and the result counts what was written, not the 5000
    // asked for.
    EXPECT_EQ(4094, KfPrintConsole("%s", big.c_str()));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("frame 12%\n" + std::string(4094, 'z'), out);
}

TEST_F(KfPrintConsoleTest, FinishForgetsTheBuffers)
{
    KfPrint(0, 0, "a");
    KfPrint(0, 12, "b");
    EXPECT_EQ(2, KfGetPrintStringCount());
    KfFinishPrint();
    EXPECT_EQ(0, KfCheckPrintEnable());
    KfSetPrintEnable();
    EXPECT_EQ(0, KfPrint(0, 0, "c")); // no line buffer any more
}

} // namespace

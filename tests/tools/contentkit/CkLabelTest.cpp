// The lines pictures the stage-4 clock's panels show: each panel's label in its three
// lines, every line whole inside the picture's frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/stage/background/LateArenaRows.h"
#include "tools/contentkit/content/CkStage4Boss.h"
#include "tools/contentkit/writers/CkLabel.h"

namespace {

// The runs of picture rows, inside the frame, with ink on them; and whether any ink
// stands in the columns next to the frame, where a line too long is cut.
struct Inked {
    std::vector<int> lines;
    bool atSides = false;
};

Inked InkOf(const CkPicture& p, CkRgba paper)
{
    const CkRgba ink = CkInkColour(paper);
    auto inky = [&](uint32_t x, uint32_t y) {
        const CkRgba& t = p.At(x, y);
        auto d2 = [&](const CkRgba& c) {
            return (t.r - c.r) * (t.r - c.r) + (t.g - c.g) * (t.g - c.g) + (t.b - c.b) * (t.b - c.b);
        };
        return d2(ink) < d2(paper);
    };
    Inked out;
    int run = 0;
    for (uint32_t y = 1; y + 1 < p.height; ++y) {
        bool any = false;
        for (uint32_t x = 1; x + 1 < p.width; ++x)
            any = any || inky(x, y);
        out.atSides = out.atSides || inky(1, y) || inky(p.width - 2, y);
        if (any)
            ++run;
        if ((!any || y + 2 == p.height) && run > 0) {
            out.lines.push_back(run);
            run = 0;
        }
    }
    return out;
}

} // namespace

TEST(CkLinesPicture, EveryClockPanelReadsItsThreeLinesWhole)
{
    for (const LateArenaRow& row : LateArenaRows) {
        if (row.bank != CK_ST4_SCENERY_BANK)
            continue;
        for (int k = 0; k < row.count; ++k) {
            const int object = row.firstObject + k;
            SCOPED_TRACE(testing::Message() << "object " << object);
            const CkPicture p = CkSt4SceneryPicture(object);
            ASSERT_EQ(CK_LINES_PICTURE_SIZE, p.width) << "DejaVu Sans is there";
            ASSERT_EQ(CK_LINES_PICTURE_SIZE, p.height);
            const CkRgba paper = CkSt4ArenaColour(object), ink = CkInkColour(paper);
            EXPECT_EQ(ink, p.At(0, 0)) << "the frame";
            EXPECT_EQ(ink, p.At(p.width - 1, p.height - 1));
            const Inked seen = InkOf(p, paper);
            EXPECT_EQ(3u, seen.lines.size()) << "bank and object, row, hour";
            EXPECT_FALSE(seen.atSides) << "a line cut at the frame";
        }
    }
}

// A line that is too long is cut at the frame, never drawn over it or past the picture.
TEST(CkLinesPicture, ALineTooLongIsCutInsideTheFrame)
{
    const CkRgba paper = CkBankColour(160, 3);
    const CkPicture p = CkLinesPicture({"a line far too long for it"}, paper);
    ASSERT_EQ(CK_LINES_PICTURE_SIZE, p.width);
    const CkRgba ink = CkInkColour(paper);
    for (uint32_t y = 0; y < p.height; ++y) {
        EXPECT_EQ(ink, p.At(0, y));
        EXPECT_EQ(ink, p.At(p.width - 1, y));
    }
    EXPECT_EQ(1u, InkOf(p, paper).lines.size());
}

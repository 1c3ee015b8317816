/*
 * Checks the parser for scripted cabinet input and the stepping that applies it to the simulated
 * board. Parse turns text into entries or the number of the refused line; the last test installs
 * such entries with PlSimScriptSet and reads the board back after every PlSimScriptStep. The
 * installed script outlives the call that sets it, so that test ends by installing an empty one.
 */
#include <gtest/gtest.h>

#include "platform/PlSimBoard.h"

#include <string>
#include <vector>

namespace {

std::vector<PlSimScriptEntry> Parse(const std::string& text, int* bad = nullptr)
{
    std::vector<PlSimScriptEntry> out;
    int line = 0;
    int ok = PlSimScriptParse(text.data(), text.size(), &out, &line);
    if (bad)
        *bad = ok ? 0 : line;
    return out;
}

TEST(PlSimScript, ReadsEveryKindOfLine)
{
    // The push for update 12 stands first in the text but must come out last, as e[4], behind 3,
    // 3, 7 and 9.
    auto e = Parse("# a cabinet session\n"
                   "\n"
                   "12 push 0x02   # service held\n"
                   "3 system 0 0x80\n"
                   "3 player 1 2 0x40 0x80\n"
                   "7 analog 0 5 0xF400\n"
                   "9 coin 0 2 16383\n");
    ASSERT_EQ(5u, e.size());
    // Sorted by update; equal updates keep their order.
    EXPECT_EQ(PlSimScriptEntry::SYSTEM, e[0].kind);
    EXPECT_EQ(0x80, e[0].value);
    EXPECT_EQ(PlSimScriptEntry::PLAYER, e[1].kind);
    EXPECT_EQ(1, e[1].board);
    EXPECT_EQ(2, e[1].unit);
    EXPECT_EQ(0x40, e[1].value);
    EXPECT_EQ(0x80, e[1].second);
    EXPECT_EQ(PlSimScriptEntry::ANALOG, e[2].kind);
    EXPECT_EQ(0xF400, e[2].value);
    EXPECT_EQ(PlSimScriptEntry::COIN, e[3].kind);
    EXPECT_EQ(16383, e[3].value);
    EXPECT_EQ(PlSimScriptEntry::PUSH, e[4].kind);
    EXPECT_EQ(12u, e[4].update);
}

TEST(PlSimScript, RefusesTheWholeFileAtItsFirstBadLine)
{
    const struct {
        std::string text;
        int line;
    } cases[] = {
        {"1 push 256\n", 1},
        {"1 push 1\n2 jump 1\n", 2},
        {"1 system 0\n", 1},
        {"1 system 0 1 2\n", 1},
        {"1 player 0 3 1 1\n", 1},
        {"1 player 0 0 1 1\n", 1},
        {"1 analog 0 8 1\n", 1},
        {"1 analog 0 1 65536\n", 1},
        {"1 coin 0 1 16384\n", 1},
        {"1 coin 0 3 1\n", 1},
        {"1 coin 32 1 1\n", 1},
        {"-1 push 1\n", 1},
        {"x push 1\n", 1},
        {"1 push 0x\n", 1},
        {"\n\n99999999999 push 1\n", 3},
        {std::string("1 push 1\n2 push \0 1\n", 19), 2},
    };
    for (const auto& c : cases) {
        int bad = 0;
        auto e = Parse(c.text, &bad);
        EXPECT_EQ(c.line, bad) << c.text;
        EXPECT_TRUE(e.empty()) << c.text;
    }
}

TEST(PlSimScript, LinesTakeEffectAtTheirUpdateAndHold)
{
    PlSimBoardReset(1);
    // The first step is update 1, so the push for 2 shows at index 1 and the coin for 3 at index
    // 2, although its line comes last.
    PlSimScriptSet(Parse("2 push 0x21\n4 push 0x20\n3 coin 0 1 5\n"));
    std::vector<int> push, coin;
    for (int i = 0; i < 5; ++i) {
        PlSimScriptStep();
        push.push_back(PlSimChipsetGetSwitches());
        coin.push_back(PlSimJvsGetCoin(0, 1));
    }
    EXPECT_EQ((std::vector<int>{0, 0x21, 0x21, 0x20, 0x20}), push);
    EXPECT_EQ((std::vector<int>{0, 0, 5, 5, 5}), coin);
    PlSimScriptSet({});
}

} // namespace

/*
 * Drives the credit module through its C calls and compares the slots, texts, sounds, events and
 * bookkeeping that come out. The fixture starts the module, feeds it counters as a coin node would
 * report them and reads the state back through copies. That state belongs to the module, so a test
 * depends on the order start, reference report, further reports, and the fixture stops the module
 * afterwards. Counters are absolute: a report adds its difference to the one before. Reading a
 * sound or event removes it from its ring.
 */
#include <gtest/gtest.h>

#include "board/am_credit.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The empty braces zero what is not set here, so bonus adder and free play are off. The tests
// change single fields of this base, which passes both configuration checks.
AM_CREDIT_CONFIG DefaultConfig()
{
    AM_CREDIT_CONFIG c{};
    c.maxCredit = 99;
    c.maxService = 9;
    c.players = 4;
    c.coinChuteType = 0;
    c.serviceType = 1;
    c.flag6 = 1;
    c.coinMultiplier[0] = c.coinMultiplier[1] = 1;
    c.coinPerCredit = 1;
    for (auto& g : c.gameCost)
        g = 1;
    return c;
}

// A sound of 0 means the ring is empty and ends the loop; the entries read are gone from the
// module.
std::vector<int> DrainSounds()
{
    std::vector<int> out;
    while (int s = amCreditGetSound())
        out.push_back(s);
    return out;
}

std::vector<AM_CREDIT_EVENT> DrainEvents()
{
    std::vector<AM_CREDIT_EVENT> out;
    while (const AM_CREDIT_EVENT* e = amCreditGetEvent())
        out.push_back(*e);
    return out;
}

class Credit : public ::testing::Test {
protected:
    // The default distribution serves source 1 and leaves source 2 out. A failed ASSERT leaves
    // only this helper, not the test that called it.
    void Start(const AM_CREDIT_CONFIG& c, uint8_t first = 0x20, uint8_t second = 0)
    {
        ASSERT_EQ(0, amCreditInit(&c, nullptr, nullptr));
        amCreditSetDistribution(first, second);
        // Reading a modified flag lowers it. The flags raised by the start are read away, so a
        // later 1 shows a change made by the test.
        for (int i = 0; i < 3; ++i)
            amCreditIsModified(static_cast<uint8_t>(i));
    }
    // One coin-node report of source 1 with the counters of chutes 1 and 2.
    void Report(uint16_t c0, uint16_t c1 = 0, uint32_t sw = 0, uint8_t source = 1)
    {
        uint16_t c[2] = {c0, c1};
        ASSERT_EQ(0, amCreditUpdate(source, 2, c, sw));
    }
    AM_CREDIT_DATA Slot(int p)
    {
        AM_CREDIT_DATA d[4];
        amCreditLoadData(d);
        return d[p];
    }
    AM_CREDIT_BOOKKEEPING Book()
    {
        AM_CREDIT_BOOKKEEPING b;
        amCreditLoadBookkeeping(&b);
        return b;
    }
    void TearDown() override { amCreditExit(); }
};

struct CoinCase {
    const char* name;
    std::function<void(AM_CREDIT_CONFIG&)> setup;
    std::vector<uint16_t> chute1; // successive counters of chute 1 after the reference 0
    std::vector<uint16_t> chute2;
    int credit;
    int coin;
    const char* text;
    std::vector<int> sounds;
    uint32_t totalCoin, coinCredit;
};

TEST_F(Credit, CoinSequencesGiveCreditsTextsSoundsAndBookkeeping)
{
    // Sound 1 marks a coin that leaves the credit unchanged, sound 2 a report that raises it. With
    // 3 coins per credit a jump to 7 gives 7 / 3 = 2 credits, remainder 1, the text 2 1/3 and a
    // single sound. At a maximum of 9 with 2 coins per credit, 18 coins fill the slot; the
    // nineteenth still counts in totalCoin but leaves no remainder and no sound.
    const std::vector<CoinCase> cases = {
        {"one coin one credit", [](AM_CREDIT_CONFIG&) {}, {1, 2, 3}, {}, 3, 0, "3 ", {2, 2, 2}, 3, 3},
        {"two coins per credit, first coin", [](AM_CREDIT_CONFIG& c) { c.coinPerCredit = 2; }, {1}, {}, 0, 1,
         "1/2", {1}, 1, 0},
        {"two coins per credit, second coin", [](AM_CREDIT_CONFIG& c) { c.coinPerCredit = 2; }, {1, 2}, {}, 1, 0,
         "1 ", {1, 2}, 2, 1},
        {"two coins per credit, three coins", [](AM_CREDIT_CONFIG& c) { c.coinPerCredit = 2; }, {1, 2, 3}, {},
         1, 1, "1 1/2", {1, 2, 1}, 3, 1},
        {"several coins in one report", [](AM_CREDIT_CONFIG& c) { c.coinPerCredit = 3; }, {7}, {}, 2, 1,
         "2 1/3", {2}, 7, 2},
        {"bonus adder 3: third coin brings a bonus coin", [](AM_CREDIT_CONFIG& c) { c.bonusAdder = 3; },
         {1, 2, 3}, {}, 4, 0, "4 ", {2, 2, 2}, 3, 4},
        {"chute 2 counts with multiplier 2 in common mode",
         [](AM_CREDIT_CONFIG& c) { c.coinMultiplier[1] = 2; }, {1}, {1}, 3, 0, "3 ", {2, 2}, 2, 3},
        {"at the maximum no credit, no sound, coins cleared",
         [](AM_CREDIT_CONFIG& c) { c.maxCredit = 9; c.coinPerCredit = 2; },
         {18, 19}, {}, 9, 0, "9 ", {2}, 19, 9},
        {"free play counts no credit", [](AM_CREDIT_CONFIG& c) { c.freePlay = 1; }, {1}, {}, 0, 0, nullptr, {},
         1, 0},
        {"condition bits count nothing", [](AM_CREDIT_CONFIG&) {}, {0x4001, 0x4005}, {}, 0, 0, "0 ", {}, 0, 0},
        {"after a condition report the next normal one is only a reference",
         [](AM_CREDIT_CONFIG&) {}, {0x8003, 5, 6}, {}, 1, 0, "1 ", {2}, 1, 1},
    };
    for (const CoinCase& k : cases) {
        SCOPED_TRACE(k.name);
        AM_CREDIT_CONFIG c = DefaultConfig();
        k.setup(c);
        Start(c);
        Report(0, 0); // the first report after a start is a reference only
        EXPECT_EQ(0, Slot(0).credit);
        // The lists may differ in length. The shorter one repeats its last counter, which adds
        // nothing, while a fall back to 0 would look like a counter that had restarted.
        size_t n = std::max(k.chute1.size(), k.chute2.size());
        uint16_t last1 = 0, last2 = 0;
        for (size_t i = 0; i < n; ++i) {
            if (i < k.chute1.size())
                last1 = k.chute1[i];
            if (i < k.chute2.size())
                last2 = k.chute2[i];
            Report(last1, last2);
        }
        EXPECT_EQ(k.credit, Slot(0).credit);
        EXPECT_EQ(k.coin, Slot(0).coin);
        const char* text = amCreditGetCreditString(0);
        if (k.text)
            EXPECT_STREQ(k.text, text);
        else
            EXPECT_EQ(nullptr, text);
        EXPECT_EQ(k.sounds, DrainSounds());
        AM_CREDIT_BOOKKEEPING b = Book();
        EXPECT_EQ(k.totalCoin, b.totalCoin);
        EXPECT_EQ(k.coinCredit, b.coinCredit);
        EXPECT_EQ(k.coinCredit, b.totalCredit);
        EXPECT_EQ(b.coin[0] + b.coin[1], b.totalCoin);
    }
}

// A payment sets the bonus count back to 0. Two coins give 2 credits, the game takes 1, and two
// more coins give 3. Had the count gone on, the third coin would have added a bonus and left 4.
TEST_F(Credit, BonusCountSurvivesUntilAPaidGame)
{
    AM_CREDIT_CONFIG c = DefaultConfig();
    c.bonusAdder = 3;
    Start(c);
    Report(0);
    Report(2);
    EXPECT_EQ(2, Slot(0).bonus);
    EXPECT_EQ(1, amCreditIsEnough(0, 0));
    EXPECT_EQ(0, Slot(0).bonus);
    EXPECT_EQ(1, Slot(0).credit);
    Report(4); // two more coins: no bonus yet since the count restarted
    EXPECT_EQ(3, Slot(0).credit);
    EXPECT_EQ(2, Slot(0).bonus);
}

// A counter that lands on a multiple of 0x1000 queues an event with the chute number, counted from
// 1, in arg2 and the counter in arg3. One step earlier, at 0x0FFF, nothing is queued.
TEST_F(Credit, CounterReachingAMultipleOf4096QueuesADecrement)
{
    Start(DefaultConfig());
    Report(0x0FFE, 0x1FFF);
    EXPECT_EQ(0, Slot(0).credit);
    Report(0x0FFF, 0x1FFF);
    EXPECT_TRUE(DrainEvents().empty());
    Report(0x1000, 0x2000);
    EXPECT_EQ(3, Slot(0).credit);
    std::vector<AM_CREDIT_EVENT> ev = DrainEvents();
    ASSERT_EQ(2u, ev.size());
    EXPECT_EQ(AM_CREDIT_EVENT_COIN_DECREMENT, ev[0].type);
    EXPECT_EQ(1, ev[0].arg1);
    EXPECT_EQ(1, ev[0].arg2);
    EXPECT_EQ(0x1000, ev[0].arg3);
    EXPECT_EQ(2, ev[1].arg2);
    EXPECT_EQ(0x2000, ev[1].arg3);
    // Once the board took it off, the counter restarts from a small value.
    Report(0x0001, 0x0000);
    // Chute 1 went from 0x1000 to 0x0001, which is one new coin once 0x1000 is taken off; chute 2
    // arrived at 0 and adds none.
    EXPECT_EQ(4, Slot(0).credit);
}

TEST_F(Credit, DistributionSendsChutesAndNodesToPlayers)
{
    AM_CREDIT_CONFIG c = DefaultConfig();
    // With individual chutes the distribution bytes decide which slot a chute feeds: 0x20 sends
    // the two chutes of source 1 to slots 0 and 1.
    c.coinChuteType = 1;
    Start(c, 0x20, 0);
    Report(0, 0);
    Report(1, 2);
    EXPECT_EQ(1, Slot(0).credit);
    EXPECT_EQ(2, Slot(1).credit);

    Start(c, 0x10, 0x11);
    Report(0, 0, 0, 1);
    Report(0, 0, 0, 2);
    Report(1, 1, 0, 1); // both chutes of the first node credit player 1 (index 0)
    Report(3, 0, 0, 2); // the second node credits player 2 (index 1)
    EXPECT_EQ(2, Slot(0).credit);
    EXPECT_EQ(3, Slot(1).credit);
    AM_CREDIT_BOOKKEEPING b = Book();
    // Coins are counted by chute across the sources: entries 0 and 1 belong to source 1, entry 2
    // is the first chute of source 2.
    EXPECT_EQ(1u, b.coin[0]);
    EXPECT_EQ(1u, b.coin[1]);
    EXPECT_EQ(3u, b.coin[2]);
    EXPECT_EQ(5u, b.totalCoin);
    // Individual chutes pay from the player's own slot.
    EXPECT_EQ(2, amCreditGetStatus(1, 0));
    EXPECT_EQ(1, amCreditIsEnough(1, 0));
    EXPECT_EQ(2, Slot(1).credit);
    EXPECT_EQ(2, Slot(0).credit);
}

// A second distribution byte of 0 leaves source 2 unassigned, so its report is refused. The last
// call shows that a refusal does not stop later reports.
TEST_F(Credit, UpdateRejectsUnknownSourcesAndMissingCounters)
{
    Start(DefaultConfig(), 0x20, 0);
    uint16_t c[2] = {0, 0};
    EXPECT_EQ(-1, amCreditUpdate(2, 2, c, 0));
    EXPECT_EQ(-1, amCreditUpdate(1, 2, nullptr, 0));
    EXPECT_EQ(0, amCreditUpdate(1, 2, c, 0));
}

TEST_F(Credit, ServiceSwitchHeldGivesOneCredit)
{
    // The hold is measured in reports: six in a row give nothing, the seventh gives the credit,
    // and holding on gives no more.
    struct {
        int holds;
        int credits;
    } cases[] = {{6, 0}, {7, 1}, {100, 1}};
    for (auto k : cases) {
        SCOPED_TRACE(k.holds);
        Start(DefaultConfig());
        Report(0);
        for (int i = 0; i < k.holds; ++i)
            Report(0, 0, 0x10);
        EXPECT_EQ(k.credits, Slot(0).credit);
        EXPECT_EQ(static_cast<uint32_t>(k.credits), Book().serviceCredit);
        EXPECT_EQ(static_cast<uint32_t>(k.credits), Book().totalCredit);
    }
    // Released and held again: another credit, until the service maximum.
    AM_CREDIT_CONFIG c = DefaultConfig();
    c.maxService = 2;
    Start(c);
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 7; ++i)
            Report(0, 0, 0x10);
        Report(0, 0, 0);
    }
    EXPECT_EQ(2, Slot(0).credit);
    Report(1); // a coin restarts the service count
    for (int i = 0; i < 7; ++i)
        Report(1, 0, 0x10);
    EXPECT_EQ(4, Slot(0).credit);
}

// One hold credits both players, so the bookkeeping shows 2. The seven reports include the first
// after the start, so the switch counts even where the coin counters are only a reference.
TEST_F(Credit, IndividualChutesWithCommonServiceShareTheCount)
{
    AM_CREDIT_CONFIG c = DefaultConfig();
    c.coinChuteType = 1;
    c.serviceType = 0;
    c.players = 2;
    Start(c);
    for (int i = 0; i < 7; ++i)
        Report(0, 0, 0x20);
    EXPECT_EQ(1, Slot(0).credit);
    EXPECT_EQ(1, Slot(1).credit);
    EXPECT_EQ(1, Slot(0).service);
    EXPECT_EQ(2u, Book().serviceCredit);
}

// Status 0 means nothing inserted or an argument out of range, 1 a coin or too few credits, 2
// enough for the game. Five coins at 2 per credit give 2 credits, enough for cost 1 but not for
// cost 3. The refused payment takes nothing, so the next one leaves 1.
TEST_F(Credit, StatusAndPaying)
{
    AM_CREDIT_CONFIG c = DefaultConfig();
    c.gameCost[1] = 3;
    c.coinPerCredit = 2;
    Start(c);
    EXPECT_EQ(0, amCreditGetStatus(0, 0));
    Report(0);
    Report(1);
    EXPECT_EQ(1, amCreditGetStatus(0, 0)); // a coin but no credit
    Report(5);
    EXPECT_EQ(2, amCreditGetStatus(0, 0));
    EXPECT_EQ(1, amCreditGetStatus(0, 1)); // 2 credits < cost 3
    EXPECT_EQ(0, amCreditIsEnough(0, 1));
    EXPECT_EQ(0, amCreditGetStatus(4, 0));
    EXPECT_EQ(0, amCreditGetStatus(0, 8));
    EXPECT_EQ(1, amCreditIsEnough(3, 0)); // common slot pays for every player
    EXPECT_EQ(1, Slot(0).credit);
    EXPECT_EQ(1, amCreditIsModified(1));
    EXPECT_EQ(0, amCreditIsModified(1));
    EXPECT_EQ(0, amCreditIsModified(3));

    c.freePlay = 1;
    Start(c);
    EXPECT_EQ(2, amCreditGetStatus(0, 7));
    EXPECT_EQ(1, amCreditIsEnough(0, 0));
    EXPECT_EQ(0, amCreditIsModified(1));
    EXPECT_EQ(nullptr, amCreditGetCreditString(0));
}

// A refused configuration returns -2 but still starts the module on its own defaults. reserved5
// shows where they come from: DefaultConfig leaves it 0, the module sets 1.
TEST_F(Credit, InitTakesDefaultsForBadConfigAndRepairsData)
{
    AM_CREDIT_CONFIG bad = DefaultConfig();
    bad.maxCredit = 5;
    EXPECT_EQ(-2, amCreditInit(&bad, nullptr, nullptr));
    AM_CREDIT_CONFIG got;
    ASSERT_EQ(0, amCreditLoadConfig(&got));
    EXPECT_EQ(99, got.maxCredit);
    EXPECT_EQ(1, got.reserved5);
    EXPECT_EQ(1, amCreditIsModified(0));
    EXPECT_EQ(1, amCreditIsModified(1));
    EXPECT_EQ(1, amCreditIsModified(2));

    AM_CREDIT_CONFIG good = DefaultConfig();
    good.maxCredit = 20;
    good.coinPerCredit = 3;
    // Slot 0 holds more than the maximum of 20 and has 1 coin per credit where the configuration
    // asks for 3. The credit is cut to 20, the rate becomes 3, and coin, bonus and service go to
    // 0. Slot 1 fits and keeps its 4 credits.
    AM_CREDIT_DATA data[4] = {{50, 2, 1, 1, 3}, {4, 0, 3, 0, 0}, {}, {}};
    data[2].coinPerCredit = data[3].coinPerCredit = 3;
    AM_CREDIT_BOOKKEEPING book{};
    book.totalCoin = 1234;
    EXPECT_EQ(0, amCreditInit(&good, data, &book));
    EXPECT_EQ(0, amCreditIsModified(0));
    EXPECT_EQ(1, amCreditIsModified(1));
    EXPECT_EQ(0, amCreditIsModified(2));
    AM_CREDIT_DATA s = Slot(0);
    EXPECT_EQ(20, s.credit);
    EXPECT_EQ(0, s.coin);
    EXPECT_EQ(3, s.coinPerCredit);
    EXPECT_EQ(0, s.bonus);
    EXPECT_EQ(0, s.service);
    EXPECT_EQ(4, Slot(1).credit);
    EXPECT_EQ(1234u, Book().totalCoin);

    data[0] = {7, 0, 3, 0, 0};
    EXPECT_EQ(0, amCreditInit(&good, data, &book));
    EXPECT_EQ(0, amCreditIsModified(1)) << "data in order need no repair";
}

// The two answers are independent: a maximum of 8 is invalid yet still counts as preset, and an
// adder of 2 is valid without being preset. Both checks work on the structure passed in and need
// no started module.
TEST_F(Credit, ConfigChecks)
{
    struct {
        const char* name;
        std::function<void(AM_CREDIT_CONFIG&)> change;
        int valid, preset;
    } cases[] = {
        {"default", [](AM_CREDIT_CONFIG&) {}, 1, 1},
        {"max credit 8", [](AM_CREDIT_CONFIG& c) { c.maxCredit = 8; }, 0, 1},
        {"max credit 100", [](AM_CREDIT_CONFIG& c) { c.maxCredit = 100; }, 0, 1},
        {"players 5", [](AM_CREDIT_CONFIG& c) { c.players = 5; }, 0, 1},
        {"bonus adder 1", [](AM_CREDIT_CONFIG& c) { c.bonusAdder = 1; }, 0, 0},
        {"bonus adder 2", [](AM_CREDIT_CONFIG& c) { c.bonusAdder = 2; }, 1, 0},
        {"game cost 0", [](AM_CREDIT_CONFIG& c) { c.gameCost[7] = 0; }, 0, 1},
        {"byte 5 anything", [](AM_CREDIT_CONFIG& c) { c.reserved5 = 200; }, 1, 1},
        {"multiplier 6", [](AM_CREDIT_CONFIG& c) { c.coinMultiplier[0] = 6; }, 1, 0},
        {"coins per credit 3 with multiplier 2", [](AM_CREDIT_CONFIG& c) { c.coinPerCredit = 3; c.coinMultiplier[1] = 2; }, 1, 0},
        {"coins per credit 3 with multipliers 1", [](AM_CREDIT_CONFIG& c) { c.coinPerCredit = 3; }, 1, 1},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.name);
        AM_CREDIT_CONFIG c = DefaultConfig();
        k.change(c);
        EXPECT_EQ(k.valid, amCreditIsValidConfig(&c));
        EXPECT_EQ(k.preset, amCreditIsPresetConfig(&c));
    }
    EXPECT_EQ(0, amCreditIsValidConfig(nullptr));
}

TEST_F(Credit, ClearAndClearRemain)
{
    AM_CREDIT_CONFIG c = DefaultConfig();
    c.coinPerCredit = 2;
    Start(c);
    Report(0);
    Report(5);
    EXPECT_EQ(2, Slot(0).credit);
    EXPECT_EQ(1, Slot(0).coin);
    amCreditClearRemain(0);
    EXPECT_EQ(2, Slot(0).credit);
    EXPECT_EQ(0, Slot(0).coin);
    amCreditClearRemain(1);
    EXPECT_EQ(0, Slot(0).credit);
    Report(7);
    // Lowers the flag the coins raised, so that the 1 at the end comes from the clear.
    amCreditIsModified(2);
    amCreditClear();
    EXPECT_EQ(0, Slot(0).credit);
    EXPECT_EQ(2, Slot(0).coinPerCredit);
    EXPECT_EQ(0u, Book().totalCoin);
    EXPECT_EQ(1, amCreditIsModified(2));
}

// At 9 coins per credit each of the 16 single coins has its own sound, one more than the ring
// holds. The second part does the same with events: a round reaches 0x1000 once, which makes 16.
TEST_F(Credit, RingsHoldFifteenEntries)
{
    AM_CREDIT_CONFIG c = DefaultConfig();
    c.coinPerCredit = 9;
    Start(c);
    Report(0);
    for (uint16_t i = 1; i <= 16; ++i)
        Report(i);
    std::vector<int> sounds = DrainSounds();
    EXPECT_EQ(15u, sounds.size());
    EXPECT_EQ(0, amCreditGetSound());

    Start(DefaultConfig());
    Report(0);
    for (int i = 1; i <= 16; ++i) {
        Report(0x0FFF);
        Report(0x1000);
        Report(0x0000); // the board took it off
        Report(0x0FFF); // and nobody reads the ring
    }
    EXPECT_EQ(15u, DrainEvents().size());
}

// 98 * 9 + 8 is 890 coins. At 99, the maximum, the remainder is cleared, so 98 is the highest
// credit that can show a fraction.
TEST_F(Credit, TextsFitTheBufferAtTheLargestValues)
{
    AM_CREDIT_CONFIG c = DefaultConfig();
    c.coinPerCredit = 9;
    Start(c);
    Report(0);
    Report(98 * 9 + 8); // 98 credits and 8 coins
    EXPECT_STREQ("98 8/9", amCreditGetCreditString(0));
    EXPECT_STREQ("", amCreditGetCreditString(7));
}

TEST(CreditLifecycle, CallsBeforeAStartAreRefusedAndASecondStartKeepsTheLock)
{
    amCreditExit();
    uint16_t c[2] = {0, 0};
    EXPECT_EQ(0, amCreditIsStarted());
    EXPECT_EQ(-1, amCreditUpdate(0, 0, c, 0));
    EXPECT_EQ(0, amCreditGetStatus(0, 0));
    EXPECT_EQ(0, amCreditIsEnough(0, 0));
    EXPECT_EQ(0, amCreditGetSound());
    EXPECT_EQ(nullptr, amCreditGetEvent());
    AM_CREDIT_DATA d[4];
    EXPECT_EQ(-1, amCreditLoadData(d));

    // -2 reports the missing configuration, yet the module runs on its defaults. Starts are not
    // counted: the single exit below undoes both.
    EXPECT_EQ(-2, amCreditInit(nullptr, nullptr, nullptr));
    EXPECT_EQ(-2, amCreditInit(nullptr, nullptr, nullptr)); // the configuration manager restarts it
    EXPECT_EQ(1, amCreditIsStarted());
    EXPECT_EQ(0, amCreditSetDistribution(0x20, 0));
    EXPECT_EQ(0, amCreditUpdate(1, 2, c, 0));
    EXPECT_EQ(0, amCreditExit());
    EXPECT_EQ(0, amCreditIsStarted());
}

} // namespace

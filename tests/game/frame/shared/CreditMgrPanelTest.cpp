// The credit manager's frame and server steps on the simulated cabinet, through its
// recorded state and the host's records.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "tests/fixtures/IzErrorCapture.h"
#include "tests/game/frame/shared/CreditPanelRig.h"
#include "tools/contentkit/content/CkCredit.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "tools/contentkit/writers/CkLabel.h"

namespace {

using CreditPanel = CreditPanelRig<::testing::Test>;

TEST_F(CreditPanel, ACoinTellsTheManagersPlaysItsCueAndInTheAttractLoopRequestsTheTitle)
{
    struct Case {
        int mode;
        bool requestsTitle;
    };
    const Case cases[] = {{1, true}, {2, false}, {3, true}, {5, true}, {7, true}, {8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        host.mode = c.mode;
        host.requests.clear();
        host.cues.clear();
        host.gmMessages.clear();
        host.playerMessages.clear();
        mgr->m_PanelOn = 0;
        Coins(1);
        ASSERT_EQ(1u, host.cues.size()) << "one cue per counted credit";
        EXPECT_EQ((std::array<int, 3>{0, 0, AM_CREDIT_SOUND_CREDIT}), host.cues[0]);
        EXPECT_EQ(std::vector<int>{5}, host.gmMessages);
        ASSERT_EQ(1u, host.playerMessages.size());
        EXPECT_EQ((std::array<int, 4>{2, 12, 0, 0}), host.playerMessages[0]);
        EXPECT_EQ(c.requestsTitle ? std::vector<int>{2} : std::vector<int>{}, host.requests);
        EXPECT_EQ(c.requestsTitle ? 1 : 0, mgr->m_PanelOn);
    }
    // A mode request already pending is not overridden.
    host.mode = 4;
    host.modeRequestPending = 1;
    host.requests.clear();
    mgr->m_PanelOn = 0;
    Coins(1);
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(0, mgr->m_PanelOn);
}

TEST_F(CreditPanel, CoinsMakeNoSoundWithoutTheCoinBankOrInTestModeAndFreePlaySkipsTheTextCompare)
{
    host.banks.erase(CREDITMGR_BANK_SE_COIN);
    Coins(1);
    EXPECT_TRUE(host.cues.empty());
    EXPECT_TRUE(host.gmMessages.empty()) << "the text compare goes with the cue";

    host.banks.insert(CREDITMGR_BANK_SE_COIN);
    JvsMgr_GetArcadeContext(1)->testMode = 1;
    Coins(1);
    EXPECT_TRUE(host.cues.empty());
    JvsMgr_GetArcadeContext(1)->testMode = 0;
    Step();
    EXPECT_EQ(1u, host.cues.size()) << "the held-back sound event plays once test mode ends";
    EXPECT_EQ(1u, host.gmMessages.size());

    // Free play: the engine has no credit text and nothing is compared.
    Configure(0, 1, 1, 1);
    host.gmMessages.clear();
    Coins(1);
    EXPECT_EQ(nullptr, amCreditGetCreditString(0));
    EXPECT_TRUE(host.gmMessages.empty()) << "the credit text is not compared";
}

TEST_F(CreditPanel, InGameWithThePanelOffACoinShowsThePopUpWithTheNewText)
{
    host.mode = 8;
    Step();
    EXPECT_EQ(3, mgr->m_DisplayMode);
    mgr->m_PanelOn = 0;
    Coins(2);
    const std::string text = amCreditGetCreditString(0);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text, std::string(mgr->m_CreditText[0]));
    for (int k = 0; k < CREDITMGR_GLYPHS; ++k) {
        SCOPED_TRACE(k);
        const char ch = k < int(text.size()) ? text[size_t(k)] : ' ';
        EXPECT_EQ(CCreditMgr::GlyphAnim(ch, 0), mgr->m_PopUpGlyph[k].GetAnimBankNo());
    }
    EXPECT_EQ(0, mgr->m_PanelOn) << "in game the panel stays off";
}

TEST_F(CreditPanel, GlyphNumbersPerCharacterAndRatioClass)
{
    const struct {
        char c;
        int ratio, anim;
    } cases[] = {{'0', 0, 28}, {'7', 1, 35}, {' ', 0, 38}, {'/', 0, 39}, {'x', 0, 28},
                 {'3', 2, 11}, {' ', 2, 18}, {'/', 2, 19}, {'C', 2, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(c.anim, CCreditMgr::GlyphAnim(c.c, c.ratio)) << c.c << " " << c.ratio;
}

TEST_F(CreditPanel, AStartWithEnoughCreditPaysAndRequestsTheGameAndWithoutCreditDoesNothing)
{
    host.start[0] = 1;
    ASSERT_EQ(0, amCreditGetStatus(0, 0)) << amCreditGetCreditString(0);
    Step();
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(0, mgr->GetStartFlag(0));

    host.start[0] = 0;
    Coins(1);
    StartWithCredit();
    host.requests.clear();
    Coins(1);
    host.requests.clear();
    Step();
    EXPECT_TRUE(host.requests.empty()) << "a second start needs the flag cleared first";
    EXPECT_EQ(1, CreditMgr_ResetStartFlag());
    host.mode = 8;
    Step();
    EXPECT_TRUE(host.requests.empty()) << "in game the game manager takes starts";
    host.mode = 9;
    Step();
    EXPECT_TRUE(host.requests.empty());
}

TEST_F(CreditPanel, StartLampsBlinkAtOneHertzOnGeneralOutputOneKeepingTheOtherBits)
{
    JvsMgr_SetGeneralOutput1(0x01);
    Coins(1); // enough credit: the attract loop asks for both lamps
    int on = 0, frames = 0, changes = 0;
    bool last = false;
    for (int i = 0; i < 250; ++i) {
        Step();
        const unsigned char out = JvsMgr_GetGeneralOutput1();
        EXPECT_EQ(0x01, out & 0x6F) << "other bits kept";
        EXPECT_EQ((out & 0x80) != 0, (out & 0x10) != 0) << "common credit lights both";
        const bool lit = (out & 0x80) != 0;
        on += lit;
        changes += lit != last;
        last = lit;
        ++frames;
    }
    // 250 frames of 16 ms: four seconds, half of it lit.
    EXPECT_NEAR(0.5, double(on) / frames, 0.05);
    EXPECT_GE(changes, 7);
    EXPECT_LE(changes, 9);

    // No credit: no lamp request, so the lamps stay out.
    host.start[0] = 1;
    Step();
    host.start[0] = 0;
    for (int i = 0; i < 70; ++i) {
        Step();
        EXPECT_EQ(0, JvsMgr_GetGeneralOutput1() & 0x90);
    }
}

TEST_F(CreditPanel, PromptsFollowTheCreditAndBlinkThroughTheCostPanels)
{
    enum { S = CREDITMGR_GROUP_START_COST, C = CREDITMGR_GROUP_CONTINUE_COST, E = CREDITMGR_GROUP_ENOUGH_CREDIT,
           N = CREDITMGR_GROUP_NO_CREDIT, P = CREDITMGR_GROUP_PART_CREDIT };
    struct Case {
        uint8_t startCost, continueCost;
        int coins;
        std::vector<int> afterTicks; // the prompt group after each of five blink ticks
    };
    const Case cases[] = {
        {2, 1, 0, {S, N, S, N, S}},
        {1, 2, 0, {C, N, C, N, C}},
        {2, 2, 0, {S, N, C, N, S}},
        {1, 1, 0, {N, N, N, N, N}},
        {2, 1, 1, {S, P, S, P, S}},
        {1, 1, 1, {E, E, E, E, E}},
    };
    host.step = 45; // a blink tick every second frame
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.startCost) << "," << int(c.continueCost) << " coins " << c.coins);
        amCreditClearRemain(1);
        Configure(0, 0, c.startCost, c.continueCost);
        coins = 0;
        PlSimJvsSetCoin(0, 1, 0);
        Step();
        if (c.coins)
            Coins(c.coins);
        // Settle just after a tick, with the status group up.
        while (!mgr->m_BlinkTick)
            Step();
        mgr->m_ShowingCost[0] = 1;
        mgr->m_Alternate[0] = 0;
        Step();
        Step();
        ASSERT_TRUE(mgr->m_BlinkTick);
        std::vector<int> seen;
        for (int t = 0; t < 5; ++t) {
            Step();
            Step();
            ASSERT_TRUE(mgr->m_BlinkTick);
            int group = -1;
            for (int g = 0; g < CREDITMGR_GROUP_COUNT; ++g)
                if (mgr->m_PromptSlot[0] == &mgr->m_Group[g][0])
                    group = g;
            seen.push_back(group);
        }
        EXPECT_EQ(c.afterTicks, seen);
    }
    // A cost panel plays the cost's animation.
    EXPECT_EQ(2 + 22, mgr->m_Group[S][0].GetAnimBankNo()) << "start cost 2 last";
}

TEST_F(CreditPanel, DisplayModesAndFreePlay)
{
    struct Case {
        int mode;
        uint8_t chute;
        int displayMode;
        bool player1Shown;
    };
    const Case cases[] = {{1, 0, 1, false}, {6, 1, 2, true}, {8, 0, 3, true}, {8, 1, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << int(c.chute));
        Configure(c.chute, 0, 1, 1);
        host.mode = c.mode;
        Step();
        EXPECT_EQ(c.displayMode, mgr->m_DisplayMode);
        EXPECT_NE(nullptr, mgr->m_PromptSlot[0]);
        EXPECT_EQ(c.player1Shown, mgr->m_PromptSlot[1] != nullptr);
        EXPECT_NE(nullptr, mgr->m_DigitSlot[0][0]) << "the credit text shows";
        EXPECT_EQ(CCreditMgr::GroupAnim(CREDITMGR_GROUP_PANEL, c.displayMode, 1, 0),
                  mgr->m_Group[CREDITMGR_GROUP_PANEL][1].GetAnimBankNo());
    }
    // In game a player in play, or one the game will not let join, has no prompt.
    host.inPlay[0] = 1;
    host.canStart[1] = 0;
    Step();
    EXPECT_EQ(nullptr, mgr->m_PromptSlot[0]);
    EXPECT_EQ(nullptr, mgr->m_PromptSlot[1]);

    host.mode = 1;
    Configure(0, 1, 2, 2);
    for (int i = 0; i < 200; ++i) {
        Step();
        ASSERT_EQ(&mgr->m_Group[CREDITMGR_GROUP_ENOUGH_CREDIT][0], mgr->m_PromptSlot[0]) << i;
    }
    EXPECT_EQ(&mgr->m_FreePlay[0], mgr->m_TextSlot[0]);
    for (CCsPlayer* d : mgr->m_DigitSlot[0])
        EXPECT_EQ(nullptr, d);
}

TEST_F(CreditPanel, ShownPlayersAdvanceAndAreEvaluatedForTheDraw)
{
    host.mode = 6;
    Configure(1, 0, 1, 1);
    for (int i = 0; i < 3; ++i)
        Step();
    ASSERT_EQ(2, mgr->m_DisplayMode);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        ASSERT_NE(nullptr, mgr->m_PromptSlot[p]);
        EXPECT_EQ(1, mgr->m_PromptSlot[p]->GetDrawQueue(0)->used) << "the prompt's casts evaluated";
        EXPECT_EQ(1, mgr->m_Group[CREDITMGR_GROUP_PANEL][p].GetDrawQueue(0)->used);
        EXPECT_GT(mgr->m_Group[CREDITMGR_GROUP_PANEL][p].GetFrame(), 0.0f);
        ASSERT_NE(nullptr, mgr->m_DigitSlot[p][0]);
        EXPECT_EQ(1, mgr->m_DigitSlot[p][0]->GetDrawQueue(0)->used);
    }
    EXPECT_EQ(0, mgr->m_Group[CREDITMGR_GROUP_START_COST][0].GetDrawQueue(0)->used) << "not shown, not evaluated";
}

TEST_F(CreditPanel, NothingBeforeTheBoardIsReadyOrTheCreditBankIsLoaded)
{
    root.KillFamily();
    tasks.ExecCleanUp();
    bEnableJvs = 0;
    host.banks.clear();
    new_CreditMgr(&root);
    mgr = pCreditMgr;
    Coins(1);
    EXPECT_EQ(0, mgr->m_Ready);
    EXPECT_TRUE(host.cues.empty());
    mgr->Draw();
    EXPECT_EQ(-1, host.currentEnv);

    bEnableJvs = 1;
    Step();
    EXPECT_EQ(1, mgr->m_Ready);
    Step();
    EXPECT_EQ(0, mgr->m_SpritesBuilt) << "bank 62 not loaded";
    EXPECT_EQ(0, mgr->m_DisplayMode);
    mgr->Draw();
    EXPECT_EQ(-1, host.currentEnv);

    host.banks.insert(CREDITMGR_BANK_CREDIT);
    Step();
    EXPECT_EQ(1, mgr->m_SpritesBuilt);
    host.mode = 9;
    mgr->Draw();
    EXPECT_EQ(-1, host.currentEnv) << "nothing drawn in the warning mode";
    host.mode = 1;
    host.enabledEnv = -1;
    mgr->Draw();
    EXPECT_EQ(-1, host.currentEnv) << "nor while the overlay environment is off";
    host.enabledEnv = CREDITMGR_ENV;
    mgr->Draw();
    EXPECT_EQ(CREDITMGR_ENV, host.currentEnv);
}

// A credit bank whose load failed costs no one a coin: a coin still brings the title
// and a start with the credit still pays and asks for the game, without any panel;
// one line says so, once.
TEST_F(CreditPanel, ACreditBankThatFailedToLoadStillTakesCoinsAndStartsTheGame)
{
    root.KillFamily();
    tasks.ExecCleanUp();
    host.banks.erase(CREDITMGR_BANK_CREDIT);
    new_CreditMgr(&root);
    mgr = pCreditMgr;
    Step();
    Step();
    ASSERT_EQ(1, mgr->m_Ready);
    EXPECT_EQ(0, mgr->m_PicturesMissing) << "a bank still loading is waited for";

    IzErrorCapture said;
    host.failedBanks.insert(CREDITMGR_BANK_CREDIT);
    Coins(1);
    EXPECT_EQ(std::vector<int>{2}, host.requests) << "the coin brings the title";
    host.mode = 2;
    StartWithCredit();
    host.start[0] = 0;
    Step();
    EXPECT_EQ(0, mgr->m_SpritesBuilt);
    EXPECT_EQ(0, mgr->m_DisplayMode);
    mgr->Draw();
    EXPECT_EQ(-1, host.currentEnv) << "no panel drawn";
    const std::string out = said.Take();
    EXPECT_EQ(1, std::count(out.begin(), out.end(), '\n')) << out;
    EXPECT_NE(std::string::npos, out.find("credit pictures (bank 62) are missing")) << out;

    // Loaded again later, the panel comes back.
    host.failedBanks.clear();
    host.banks.insert(CREDITMGR_BANK_CREDIT);
    Step();
    EXPECT_EQ(1, mgr->m_SpritesBuilt);
}

// The panel on the credit bank as the data tree holds it: every item of the content
// kit's bank, answering only the kind its tag loads as, so that the kinds the manager
// asks for are those the content carries.
class CreditPanelFromContent : public CreditPanel {
protected:
    void PrepareBank() override { host.items = CkCreditBank().lists.at(0); }
};

TEST_F(CreditPanelFromContent, EveryScenePlaysTheBanksCellsFromItsCropTableAndAtlas)
{
    ASSERT_EQ(1, mgr->m_SpritesBuilt);
    ASSERT_NE(nullptr, mgr->m_Crops);
    EXPECT_EQ(1, mgr->m_Crops->GetCount()) << "the crop table's one list";
    std::vector<const CellSprite::CScene*> scenes(std::begin(mgr->m_GroupScene), std::end(mgr->m_GroupScene));
    scenes.insert(scenes.end(), std::begin(mgr->m_TextScene), std::end(mgr->m_TextScene));
    scenes.push_back(mgr->m_FreePlayScene);
    for (size_t i = 0; i < scenes.size(); ++i) {
        ASSERT_NE(nullptr, scenes[i]) << "scene " << i;
        EXPECT_EQ(CK_SCENE_BANKS, scenes[i]->GetAnimBankCount()) << "scene " << i;
    }

    // Shown, each player's panel stands at its own place and reads as the panel.
    host.mode = 6;
    Configure(1, 0, 1, 1);
    for (int i = 0; i < 3; ++i)
        Step();
    ASSERT_EQ(2, mgr->m_DisplayMode);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const CCsPlayer& panel = mgr->m_Group[CREDITMGR_GROUP_PANEL][p];
        const CellSprite::TDRAWQUEUE* q = panel.GetDrawQueue(0);
        ASSERT_NE(nullptr, q);
        EXPECT_EQ(1, q->used);
        EXPECT_EQ(0, q->texture);
        EXPECT_EQ("62/0 CREDIT", CkCreditLabel(CK_CREDIT_BANK, 0, panel.GetAnimBankNo()));
        const CkCreditPlace place = CkCreditPlaceOf(0, panel.GetAnimBankNo());
        EXPECT_FLOAT_EQ(place.x, q->corners[0].x);
        EXPECT_FLOAT_EQ(place.y, q->corners[0].y);
    }
    EXPECT_NE(mgr->m_Group[CREDITMGR_GROUP_PANEL][0].GetDrawQueue(0)->corners[0].x,
              mgr->m_Group[CREDITMGR_GROUP_PANEL][1].GetDrawQueue(0)->corners[0].x);
}

// What the panel says, read off the cells its players play: the prompt of player 0 and
// the credit text, a blank glyph read as a space.
class CreditPanelSays : public CreditPanelFromContent {
protected:
    std::string Prompt() const
    {
        constexpr int kItems[CREDITMGR_GROUP_COUNT] = {2, 1, 10, 11, 14, 0};
        for (int g = 0; g < CREDITMGR_GROUP_COUNT; ++g)
            if (mgr->m_PromptSlot[0] == &mgr->m_Group[g][0])
                return CkCreditLabel(CK_CREDIT_BANK, kItems[g], mgr->m_PromptSlot[0]->GetAnimBankNo());
        return "(none)";
    }
    std::string Credit() const
    {
        std::string text;
        for (int k = 0; k < CREDITMGR_GLYPHS; ++k)
            if (const CCsPlayer* glyph = mgr->m_DigitSlot[0][k]) {
                const std::string cell = CkCreditLabel(CK_CREDIT_BANK, 3 + k, glyph->GetAnimBankNo());
                text += cell.empty() ? " " : cell;
            }
        return text;
    }
};

// A newcomer at the attract screens with the default start of two credits: the panel
// asks for a coin, after one for another (and now and then says what a start costs),
// after two for a start, and the credit text reads as the credit engine's.
TEST_F(CreditPanelSays, ACoinAndAStartTellANewcomerWhatHappens)
{
    host.mode = 6;
    Configure(0, 0, 2, 1);
    Step();
    ASSERT_EQ(1, mgr->m_DisplayMode);
    EXPECT_EQ("62/10 INSERT COIN", Prompt());
    EXPECT_EQ(std::string(amCreditGetCreditString(0)).substr(0, CREDITMGR_GLYPHS), Credit());

    Coins(1);
    EXPECT_EQ("62/11 ADD COIN", Prompt());
    const std::string one = Credit();
    EXPECT_EQ(std::string(amCreditGetCreditString(0)).substr(0, CREDITMGR_GLYPHS), one);
    EXPECT_NE(std::string::npos, one.find('1')) << one;
    std::set<std::string> said;
    for (int i = 0; i < 2 * int(CREDITMGR_BLINK_PERIOD); ++i) {
        Step();
        said.insert(Prompt());
    }
    EXPECT_EQ((std::set<std::string>{"62/11 ADD COIN", "62/2 START 2 CREDITS"}), said);

    Coins(1);
    for (int i = 0; i < 2 * int(CREDITMGR_BLINK_PERIOD) && Prompt() != "62/14 PRESS START"; ++i)
        Step();
    EXPECT_EQ("62/14 PRESS START", Prompt());
    EXPECT_NE(std::string::npos, Credit().find('2')) << Credit();
}

} // namespace

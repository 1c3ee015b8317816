// The name entry over bank 68 as the kit writes it (no atlas), on a 4:3 screen and a
// frame step of 1: the cells' hit areas from their third casts, scripted gun records
// (aim, trigger edges, off screen) turned into hovers and shots, slot editing as a
// table of shot sequences, the unwanted names, the 30-second limit with its cues and
// what a time-out registers, one registration per player, and the write request when
// the screen dies.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "game/screen/ScreenSprite.h"
#include "tests/game/screen/RankingKit.h"

namespace {

constexpr int kDel = NAMEENTRY_CELL_DELETE, kBlank = NAMEENTRY_CELL_BLANK, kEnd = NAMEENTRY_CELL_END;

class NameEntryTest : public RankingRig {
protected:
    void SetUp() override
    {
        RankingRig::SetUp();
        ASSERT_EQ(1, LoadBank68());
        crops = BootSprite_MakeCrops(NAMEENTRY_BANK, CK_PLRANKING_CROPS_ITEM, CK_PLRANKING_TEXTURE_ITEM);
        for (int p = 0; p < 2; ++p) {
            info[p].active = 1;
            info[p].rankPos = -1;
            info[p].totalScore = 0;
        }
        for (int p = 0; p < 2; ++p)
            Gun(p, 0, 0, false, true);
    }
    void TearDown() override
    {
        if (entry)
            entry->Kill();
        frame.Frame();
        delete crops;
        RankingRig::TearDown();
    }
    // The entry with player 0 on row `row0` and player 1 on `row1` (-1: not ranked).
    CNameEntryScreen* Open(int row0, int row1 = -1)
    {
        info[0].rankPos = row0;
        info[1].rankPos = row1;
        entry = new CNameEntryScreen(frame.ModeTask(), crops, info, &pending);
        return entry;
    }
    CNameEntryPlayer* P0() const { return entry->m_pPlayer[0]; }
    // Each sound the entry asked its screen for, as the screen would play it (one a
    // frame, the last written).
    void Frame()
    {
        Tick();
        if (pending >= 0)
            asked.push_back(pending);
        pending = -1;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // The frames until the entry's timer counts (its sprite's first bank played).
    void PastIntro()
    {
        for (int i = 0; i < 200 && entry->m_TimerSprite.GetAnimBankNo() != 5; ++i)
            Frame();
    }
    // The middle of a cell in the 4:3 layout, from the kit's sheet.
    static std::pair<float, float> Middle(int cell)
    {
        const CkSpriteSceneDesc& d = CkPlRankingSheet().scenes[size_t(CkPlRankingCellItem(cell))];
        const CkSheetPlace p = CkSheetPlaceOf(d, false);
        return {p.x, p.y};
    }
    // Player 0's gun held on a cell's middle for `frames` frames, the trigger as given.
    void Aim(int cell, int frames, bool trigger = false)
    {
        const auto [x, y] = Middle(cell);
        Gun(0, GunX(x), GunY(y), trigger);
        Frames(frames);
    }
    void Shoot(int cell)
    {
        Aim(cell, 1, true);
        Aim(cell, 1, false);
    }
    std::array<int32_t, 3> Letters() const { return {P0()->m_Letters[0], P0()->m_Letters[1], P0()->m_Letters[2]}; }
    int Asked(int id) const
    {
        int n = 0;
        for (int a : asked)
            n += a == id;
        return n;
    }

    TPLRANKPLAYERINFO info[2] = {};
    CCsTextureCrops* crops = nullptr;
    CNameEntryScreen* entry = nullptr;
    int pending = -1;
    std::vector<int> asked;
};

TEST_F(NameEntryTest, CellsAreHitOnTheirThirdCastsQuad)
{
    Open(0);
    for (int cell = 0; cell < NAMEENTRY_CELLS; ++cell) {
        SCOPED_TRACE(cell);
        const CNameEntryScreen::CELLINFO& c = entry->m_CellInfo[cell];
        const auto [x, y] = Middle(cell);
        EXPECT_FLOAT_EQ(x - CK_SPRITE_CELL_WIDTH / 2.0f, c.left);
        EXPECT_FLOAT_EQ(x + CK_SPRITE_CELL_WIDTH / 2.0f, c.right);
        EXPECT_FLOAT_EQ(y - CK_SPRITE_CELL_HEIGHT / 2.0f, c.top);
        EXPECT_FLOAT_EQ(y + CK_SPRITE_CELL_HEIGHT / 2.0f, c.bottom);
        EXPECT_EQ(g_iNameEntry_SprData[cell], CkPlRankingCellItem(cell)) << "the kit and the screen agree";
    }
}

// A cell scene with one cast only: its area is empty, and a shot at it hits nothing.
TEST_F(NameEntryTest, ACellWithoutAThirdCastIsNeverHit)
{
    std::vector<CkItem> items = RankingKitBank68();
    CkSpriteSheetDesc oneCast = CkPlRankingSheet();
    oneCast.scenes[size_t(CkPlRankingCellItem(4))].hitQuad = false;
    items[size_t(CkPlRankingCellItem(4))] = CkSceneItem(Dblk::WriteScene(CkSpriteScene(oneCast, CkPlRankingCellItem(4))).Bytes());
    ASSERT_EQ(1, frame.LoadBank(CK_PLRANKING_BANK, items));
    delete crops;
    crops = BootSprite_MakeCrops(NAMEENTRY_BANK, CK_PLRANKING_CROPS_ITEM, CK_PLRANKING_TEXTURE_ITEM);
    Open(0);
    const CNameEntryScreen::CELLINFO& c = entry->m_CellInfo[4];
    EXPECT_EQ(0.0f, c.left);
    EXPECT_EQ(0.0f, c.right);
    Aim(4, 8);
    played.clear();
    Shoot(4);
    EXPECT_EQ((std::array<int32_t, 3>{-1, -1, -1}), Letters());
    EXPECT_EQ(NAMEENTRY_CELL_NORMAL, c.state);
    EXPECT_EQ(1, Count(NAMEENTRY_SE_SHOT)) << "the gun fired all the same";
    EXPECT_EQ(0, Count(NAMEENTRY_SE_CHAR));
    Aim(5, 8);
    Shoot(5);
    EXPECT_EQ(5, Letters()[0]) << "its neighbour is hit";
}

TEST_F(NameEntryTest, TheGunHoversAndShootsOnATriggerEdge)
{
    Open(3);
    // Steady on 'C': hovered, no shot while the trigger is up.
    Aim(2, 8);
    EXPECT_EQ(1, P0()->m_AimValid);
    EXPECT_EQ(NAMEENTRY_CELL_HOVERED, entry->m_CellInfo[2].state);
    EXPECT_EQ(7, entry->m_Cell[2].GetAnimBankNo());
    EXPECT_EQ((std::array<int32_t, 3>{-1, -1, -1}), Letters());
    // Pressed: one shot; held: no more; released and pressed: the next.
    played.clear();
    asked.clear();
    Aim(2, 1, true);
    // The shot and the letter both sound in the frame of the shot, played at once: the
    // ranking screen's one pending sound is not theirs.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{frameNo, NAMEENTRY_SE_SHOT}, {frameNo, NAMEENTRY_SE_CHAR}}), played);
    EXPECT_TRUE(asked.empty());
    Aim(2, 2, true);
    EXPECT_EQ((std::array<int32_t, 3>{2, -1, -1}), Letters());
    EXPECT_EQ(NAMEENTRY_CELL_HIT, entry->m_CellInfo[2].state);
    EXPECT_EQ(8, entry->m_Cell[2].GetAnimBankNo());
    EXPECT_EQ(3, P0()->m_Sight.GetAnimBankNo()) << "the sight's shot bank";
    EXPECT_EQ(1, Count(NAMEENTRY_SE_SHOT)) << "held: no second shot";
    EXPECT_EQ(1, Count(NAMEENTRY_SE_CHAR));
    Aim(2, 1, false);
    Aim(2, 1, true);
    EXPECT_EQ((std::array<int32_t, 3>{2, 2, -1}), Letters());
    // The hit state lasts 30 units, then the cell is normal again.
    Aim(2, 1, false);
    Gun(0, 0, 0, false, true);
    Frames(31);
    EXPECT_EQ(NAMEENTRY_CELL_NORMAL, entry->m_CellInfo[2].state);
    EXPECT_EQ(6, entry->m_Cell[2].GetAnimBankNo());
}

TEST_F(NameEntryTest, TheAimIsTheMeanOfTheLastEightSamplesAndOffScreenKeepsIt)
{
    Open(0);
    const auto [ax, ay] = Middle(0);
    const auto [bx, by] = Middle(9);
    Aim(0, 8);
    EXPECT_NEAR(ax, P0()->m_AverageX, 1.5f);
    Aim(9, 1);
    const float gx0 = float(GunX(ax)) / 255.0f * 640.0f, gx9 = float(GunX(bx)) / 255.0f * 640.0f;
    EXPECT_FLOAT_EQ((7 * gx0 + gx9) / 8, P0()->m_AverageX);
    EXPECT_NEAR(ay, P0()->m_AverageY, 1.5f);
    // Off screen: the sight stays, nothing is hovered or shot, the samples start again.
    const float keptX = P0()->m_AverageX;
    Gun(0, 0, 0, true, true);
    Frames(3);
    EXPECT_EQ(0, P0()->m_AimValid);
    EXPECT_EQ(keptX, P0()->m_AverageX);
    EXPECT_EQ(0, P0()->m_SampleCount);
    EXPECT_EQ((std::array<int32_t, 3>{-1, -1, -1}), Letters());
    EXPECT_EQ(0, Count(NAMEENTRY_SE_SHOT));
    // Back on screen with the trigger held: the trigger counted as up while the aim was
    // off, so this is an edge and shoots where the fresh mean is.
    Gun(0, GunX(bx), GunY(by), true);
    Frame();
    EXPECT_FLOAT_EQ(gx9, P0()->m_AverageX);
    EXPECT_EQ(9, Letters()[0]);
    EXPECT_EQ(NAMEENTRY_CELL_HIT, entry->m_CellInfo[9].state);
    Frame();
    EXPECT_EQ(-1, Letters()[1]) << "held: no second shot";
    (void)ay;
    (void)by;
}

TEST_F(NameEntryTest, ShotSequencesEditTheSlots)
{
    struct {
        const char* what;
        std::vector<int> shots;
        std::array<int32_t, 3> letters;
        int slot;
        int sounds; // 75612
    } cases[] = {
        {"three letters", {0, 1, 2}, {0, 1, 2}, 2, 3},
        {"a fourth replaces the third", {0, 1, 2, 3}, {0, 1, 3}, 2, 4},
        {"three deletes clear 2, 1, 0", {0, 1, 2, kDel, kDel, kDel}, {-1, -1, -1}, 0, 6},
        {"a fourth delete does nothing", {0, 1, 2, kDel, kDel, kDel, kDel}, {-1, -1, -1}, 0, 6},
        {"delete at an empty third slot clears the second", {0, 1, kDel}, {0, -1, -1}, 1, 3},
        {"delete on nothing", {kDel}, {-1, -1, -1}, 0, 0},
        {"blank then a letter", {kBlank, 5}, {-1, 5, -1}, 2, 2},
        {"blank at the third slot does nothing", {0, 1, kBlank}, {0, 1, -1}, 2, 2},
        {"two blanks and the third refused", {0, kBlank, kBlank}, {0, -1, -1}, 2, 2},
        {"the further character", {26, 25}, {26, 25, -1}, 2, 2},
        {"delete after a blank", {kBlank, kDel}, {-1, -1, -1}, 0, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Open(0);
        asked.clear();
        played.clear();
        for (int cell : k.shots) {
            P0()->OnShotCharacter(cell);
            Frame();
        }
        EXPECT_EQ(k.letters, Letters());
        EXPECT_EQ(k.slot, P0()->m_Slot);
        EXPECT_EQ(k.sounds, Count(NAMEENTRY_SE_CHAR));
        EXPECT_TRUE(asked.empty()) << "the screen's pending sound is the end's alone";
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(k.letters[size_t(s)] >= 0 ? 30 + k.letters[size_t(s)] : 57, P0()->m_Letter[s].GetAnimBankNo())
                << "slot " << s;
        EXPECT_EQ(0, P0()->m_Done);
        entry->Kill();
        Frame();
        entry = nullptr;
    }
}

TEST_F(NameEntryTest, TheEndCellRegistersOnceAndReplacesUnwantedNames)
{
    struct {
        const char* what;
        std::vector<int> shots;
        std::array<int32_t, 3> stored;
    } cases[] = {
        {"kept", {1, 4, 13}, {1, 4, 13}},
        {"empty: the default", {}, {0, 0, 0}},
        {"listed word", {0, 18, 18}, {0, 0, 0}},
        {"listed with a gap", {5, kBlank, 10}, {0, 0, 0}},
        {"a gap not listed", {1, kBlank, 2}, {1, -1, 2}},
        {"a listed word's first two", {5, 20}, {5, 20, -1}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        RestoreRanks();
        Open(4);
        asked.clear();
        for (int cell : k.shots)
            P0()->OnShotCharacter(cell);
        P0()->OnShotCharacter(kEnd);
        Frame();
        const tagRANKDATA& row = ConfigMgr_GetRankDataPtr()[4];
        EXPECT_EQ(k.stored, (std::array<int32_t, 3>{row.name[0], row.name[1], row.name[2]}));
        EXPECT_EQ(-999, row.endMark);
        EXPECT_EQ(1, P0()->m_Done);
        EXPECT_EQ(1, P0()->m_Registered);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(NAMEENTRY_SE_END, asked.back()) << "the end's own sound, no character sound after it";
        for (int s = 0; s < 3; ++s)
            if (k.stored[size_t(s)] >= 0) {
                EXPECT_EQ(58, P0()->m_Letter[s].GetAnimBankNo()) << "confirmed";
            }
        // Once: a later time-out or registration changes nothing.
        P0()->m_Letters[0] = 7;
        P0()->RegistName();
        P0()->OnTimeOut();
        EXPECT_EQ(k.stored[0], ConfigMgr_GetRankDataPtr()[4].name[0]);
        EXPECT_TRUE(entry->IsEnd()) << "player 1 was never ranked";
        entry->Kill();
        Frame();
        entry = nullptr;
    }
}

TEST_F(NameEntryTest, TheListHoldsFiftyFiveNamesWithTheEmptyOneAndSevenGaps)
{
    int words = 0, gaps = 0, empty = 0;
    for (size_t w = 0; g_iNameEntry_NGWord[w] != -999; w += 3) {
        ++words;
        int blanks = 0;
        for (int k = 0; k < 3; ++k) {
            const int32_t c = g_iNameEntry_NGWord[w + size_t(k)];
            EXPECT_TRUE(c >= -1 && c <= 26) << c;
            blanks += c == -1;
        }
        gaps += blanks == 1;
        empty += blanks == 3;
        int32_t probe[3] = {g_iNameEntry_NGWord[w], g_iNameEntry_NGWord[w + 1], g_iNameEntry_NGWord[w + 2]};
        EXPECT_EQ(1, NameEntry_ApplyNGWord(probe));
        EXPECT_EQ(g_iNameEntry_Default[0], probe[0]);
    }
    EXPECT_EQ(NAMEENTRY_NGWORDS, words);
    EXPECT_EQ(7, gaps);
    EXPECT_EQ(1, empty);
    int32_t kept[3] = {6, 0, 12};
    EXPECT_EQ(0, NameEntry_ApplyNGWord(kept));
    EXPECT_EQ(6, kept[0]);
}

// The time runs once the timer sprite's first bank has played: the cues at 10 and 5
// seconds left, each once; at 0 the cue player stops and each player still entering
// registers what it has (after the unwanted-name rule).
TEST_F(NameEntryTest, TheTimeLimitCuesAndRegistersWhatWasEntered)
{
    Open(2, 6);
    entry->m_pPlayer[0]->OnShotCharacter(6);
    entry->m_pPlayer[0]->OnShotCharacter(0);
    entry->m_pPlayer[1]->OnShotCharacter(0);
    entry->m_pPlayer[1]->OnShotCharacter(18);
    entry->m_pPlayer[1]->OnShotCharacter(18);
    Frames(30);
    EXPECT_FLOAT_EQ(NAMEENTRY_TIME, entry->m_TimeLeft) << "held while the timer sprite starts";
    PastIntro();
    played.clear();
    const int start = frameNo;
    stops = 0;
    for (int i = 0; i < 2000 && !entry->IsEnd(); ++i)
        Frame();
    ASSERT_TRUE(entry->IsEnd());
    auto firstAt = [&](int id) {
        for (const auto& [f, i] : played)
            if (i == id)
                return f - start;
        return -1;
    };
    // 60 frames a second: below 10 s after 20 s, below 5 s after 25 s, out after 30 s.
    EXPECT_NEAR(1201, firstAt(NAMEENTRY_CUE_10S), 1);
    EXPECT_NEAR(1501, firstAt(NAMEENTRY_CUE_5S), 1);
    EXPECT_NEAR(1800, frameNo - start, 1);
    EXPECT_EQ(1, Count(NAMEENTRY_CUE_10S));
    EXPECT_EQ(1, Count(NAMEENTRY_CUE_5S));
    EXPECT_GE(stops, 1) << "the cue player stopped";
    EXPECT_EQ(0.0f, entry->m_TimeLeft);
    const tagRANKDATA* rows = ConfigMgr_GetRankDataPtr();
    EXPECT_EQ((std::array<int32_t, 3>{6, 0, -1}), (std::array<int32_t, 3>{rows[2].name[0], rows[2].name[1], rows[2].name[2]}));
    EXPECT_EQ((std::array<int32_t, 3>{0, 0, 0}), (std::array<int32_t, 3>{rows[6].name[0], rows[6].name[1], rows[6].name[2]}))
        << "ASS became the default";
    EXPECT_EQ(0, entry->m_pPlayer[0]->m_CursorVisible);
    EXPECT_EQ(1, Asked(NAMEENTRY_SE_END)) << "both in one frame: one sound";
    // Frozen: nothing counts any more.
    Frames(100);
    EXPECT_EQ(1, Count(NAMEENTRY_CUE_10S));
}

TEST_F(NameEntryTest, FinishingEarlyStopsAStartedCountdownCue)
{
    Open(1);
    PastIntro();
    Frames(1260);
    ASSERT_EQ(1, entry->m_CountdownStage);
    stops = 0;
    P0()->OnShotCharacter(kEnd);
    Frame();
    EXPECT_EQ(-1, entry->m_CountdownStage);
    EXPECT_GE(stops, 1);
    EXPECT_GT(entry->m_TimeLeft, 0.0f);
}

TEST_F(NameEntryTest, OnlyARankedPlayerEntersAndTheWriteIsAskedWhenTheScreenDies)
{
    struct {
        int row0, row1;
        bool ready0, ready1;
    } cases[] = {{-1, 5, false, true}, {0, -1, true, false}, {3, 4, true, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.row0 << " " << k.row1);
        pConfigMgr->m_Write[CConfigMgr::REC_RANK].request = 0;
        Open(k.row0, k.row1);
        EXPECT_EQ(k.ready0, entry->m_pPlayer[0]->IsReady() != 0);
        EXPECT_EQ(k.ready1, entry->m_pPlayer[1]->IsReady() != 0);
        EXPECT_EQ(!k.ready0, entry->m_pPlayer[0]->m_Done != 0);
        EXPECT_FALSE(entry->IsEnd());
        for (CNameEntryPlayer* p : entry->m_pPlayer)
            if (p->IsReady())
                p->OnShotCharacter(kEnd);
        EXPECT_TRUE(entry->IsEnd());
        Frame();
        EXPECT_EQ(0, pConfigMgr->m_Write[CConfigMgr::REC_RANK].request) << "not before the screen dies";
        entry->Kill();
        Frame();
        entry = nullptr;
        EXPECT_EQ(1, pConfigMgr->m_Write[CConfigMgr::REC_RANK].request);
    }
}

TEST_F(NameEntryTest, RegistNameWritesOnlyRowsZeroToNine)
{
    const std::vector<tagRANKDATA> before(ConfigMgr_GetRankDataPtr(), ConfigMgr_GetRankDataPtr() + 10);
    for (int row : {-1, 10, 1000, -999})
        NameEntry_RegistName(row, 1, 2, 3);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(0, memcmp(&before[size_t(r)], &ConfigMgr_GetRankDataPtr()[r], sizeof(tagRANKDATA))) << r;
    NameEntry_RegistName(9, 1, 2, 3);
    EXPECT_EQ(3, ConfigMgr_GetRankDataPtr()[9].name[2]);
    EXPECT_EQ(-999, ConfigMgr_GetRankDataPtr()[9].endMark);
    EXPECT_EQ(before[9].score, ConfigMgr_GetRankDataPtr()[9].score);
}

TEST_F(NameEntryTest, PauseHoldsTheTimeAndTheGun)
{
    Open(0);
    PastIntro();
    Frames(10);
    const float left = entry->m_TimeLeft;
    frame.SetPause(1);
    Aim(3, 8);
    Aim(3, 1, true);
    EXPECT_EQ(left, entry->m_TimeLeft);
    EXPECT_EQ(-1, Letters()[0]);
    frame.SetPause(0);
}

} // namespace

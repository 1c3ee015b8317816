// Bank 71 as the content kit writes it, read back through the cell-sprite library: a
// bank shows its own cell at its scene's place in the layout the bank is made for, the
// score digit's banks show their frame's digit or the blank, and, with the screen's
// own offsets (player 1, chain counts, digits, rank letters), no sprite of a layout
// covers another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cellsprite/CellSpritePlayer.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/screen/ResultMeter.h"
#include "game/screen/ResultScreen.h"
#include "tools/contentkit/content/CkResult.h"
#include "tools/contentkit/content/CkSceneTemplate.h"

namespace {

struct ResultRect {
    float left, top, right, bottom;
};

// The cell a scene's bank shows at a frame, read through the library's player.
class ResultScenePlayer {
public:
    // sceneBytes_ and cropBytes_ are filled first, then scene_ and crops_ are built over their
    // data and size. The player gets the scene and the crops before InitializeScene; At can then
    // be called for as many banks and frames as a test needs.
    explicit ResultScenePlayer(int scene)
        : sceneBytes_(Dblk::WriteScene(CkResultScene(scene)).Bytes()),
          cropBytes_(Dblk::WriteTexCrops(CkResultCrops()).Bytes()), scene_(sceneBytes_.data(), sceneBytes_.size()),
          crops_(cropBytes_.data(), cropBytes_.size())
    {
        player_.SetScene(&scene_);
        player_.SetTexCrops(&crops_);
        player_.InitializeScene();
    }
    // Selects the bank and frame first, as CalcScene works the drawing out from them, then hands
    // back entry 0 of the draw queue. The result is a reference, so callers here finish reading it
    // before they call At again.
    const CellSprite::TDRAWQUEUE& At(int bank, float frame)
    {
        player_.SetAnimBankNo(bank);
        player_.SetFrame(frame);
        player_.CalcScene(true);
        return *player_.GetDrawQueue(0);
    }
    // Corner 0 is the top left and corner 3 the bottom right of the drawn sprite. The four values
    // are copied out, so the rectangle stays good after the player is gone.
    ResultRect Rect(int bank)
    {
        const CellSprite::TDRAWQUEUE& q = At(bank, 0.0f);
        return {q.corners[0].x, q.corners[0].y, q.corners[3].x, q.corners[3].y};
    }

private:
    // Members are built in the order they are declared, so the bytes must stand above scene_ and
    // crops_, which read them while being constructed.
    std::string sceneBytes_, cropBytes_;
    CellSprite::CScene scene_;
    CellSprite::CTexCrops crops_;
    CellSprite::CSpritePlayer player_;
};

TEST(ResultContent, EachBankShowsItsCellAtItsPlace)
{
    struct {
        int scene, bank;
        bool wide;
    } cases[] = {
        {RESULT_SCENE_PANEL0, 0, true}, {RESULT_SCENE_PANEL0, 7, false}, {RESULT_SCENE_PANEL1, 13, false},
        {RESULT_SCENE_TITLE, 1, true},  {RESULT_SCENE_TITLE, 3, false},  {RESULT_SCENE_RANK_COUNT, 11, true},
        {RESULT_SCENE_RANK_COUNT, 23, false}, {RESULT_SCENE_CHAIN_COUNT, 1, false}, {RESULT_SCENE_LIFE, 5, true},
        {RESULT_SCENE_DIGIT, 0, true},  {RESULT_SCENE_DIGIT, 3, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << k.scene << " bank " << k.bank);
        ResultScenePlayer player(k.scene);
        const CellSprite::TDRAWQUEUE& q = player.At(k.bank, 10.0f);
        // An ASSERT, since the rectangles of an entry that is not shown would say nothing; a
        // failure ends the whole test, not just this case.
        ASSERT_TRUE(q.used && q.shown);
        const CkCellRect cell = CkResultCropArea(CkResultCellOf(k.scene, k.bank));
        EXPECT_FLOAT_EQ(cell.left, q.rect.left);
        EXPECT_FLOAT_EQ(cell.top, q.rect.top);
        EXPECT_FLOAT_EQ(cell.right, q.rect.right);
        EXPECT_FLOAT_EQ(cell.bottom, q.rect.bottom);
        // The wide column is written by hand, so this checks the kit's own split of banks between
        // the layouts before the same flag picks the expected place.
        EXPECT_EQ(k.wide, CkResultWideBank(k.scene, k.bank));
        const CkResultPlace place = CkResultPlaceOf(k.scene, k.wide);
        // A place is the sprite's centre, and magnify scales the cell about it. A cell 64 wide at
        // x 320 with magnify 2 runs from 320 - 64 = 256 to 320 + 64 = 384.
        EXPECT_FLOAT_EQ(place.x - float(cell.w) * place.magnify / 2.0f, q.corners[0].x);
        EXPECT_FLOAT_EQ(place.y - float(cell.h) * place.magnify / 2.0f, q.corners[0].y);
        EXPECT_FLOAT_EQ(place.x + float(cell.w) * place.magnify / 2.0f, q.corners[3].x);
        EXPECT_FLOAT_EQ(place.y + float(cell.h) * place.magnify / 2.0f, q.corners[3].y);
    }
}

TEST(ResultContent, TheDigitShowsItsFramesDigitOrTheBlank)
{
    ResultScenePlayer digits(RESULT_SCENE_DIGIT);
    for (int bank : {1, 4})
        for (int d = 0; d < 10; ++d) {
            const CellSprite::TDRAWQUEUE& q = digits.At(bank, float(d));
            const CkCellRect cell = CkResultCropArea(CkResultDigitCell(d));
            EXPECT_FLOAT_EQ(cell.left, q.rect.left) << "bank " << bank << " frame " << d;
            EXPECT_FLOAT_EQ(cell.top, q.rect.top) << "bank " << bank << " frame " << d;
            EXPECT_EQ(CK_RESULT_DIGIT_WIDTH, int(cell.w));
        }
    for (int bank : {2, 5}) {
        // Frame 3 would give the digit 3 in banks 1 and 4, so a blank here shows that these banks
        // do not follow the frame.
        const CellSprite::TDRAWQUEUE& q = digits.At(bank, 3.0f);
        EXPECT_FLOAT_EQ(CkResultCropArea(CkResultDigitCell(10)).left, q.rect.left) << "bank " << bank;
        EXPECT_FLOAT_EQ(CkResultCropArea(CkResultDigitCell(10)).top, q.rect.top) << "bank " << bank;
    }
    // Every digit and the blank on a paper of its own.
    for (int a = 0; a < 11; ++a)
        for (int b = a + 1; b < 11; ++b)
            EXPECT_FALSE(CkResultDigitColour(a) == CkResultDigitColour(b)) << a << " and " << b;
}

TEST(ResultContent, NoSpriteCoversAnotherOnEitherLayout)
{
    struct Drawn {
        std::string what;
        ResultRect r;
    };
    for (const bool wide : {false, true}) {
        // The screen size is set before the layout is read, so that the offsets below belong to
        // the size under test.
        ConfigMgr_Init(wide ? 1280 : 640, wide ? 768 : 480);
        const ResultLayout& l = Result_Layout();
        std::vector<Drawn> drawn;
        auto add = [&](const std::string& what, int scene, float dx, float dy) {
            ResultScenePlayer p(scene);
            // The scene's first bank of the layout.
            int bank = 0;
            // The search has no upper limit: each scene passed to add needs at least one bank for
            // either layout, or the loop runs on past its banks.
            while (CkResultWideBank(scene, bank) != wide)
                ++bank;
            ResultRect r = p.Rect(bank);
            r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
            drawn.push_back({what, r});
        };
        add("title", RESULT_SCENE_TITLE, 0, 0);
        add("stage", RESULT_SCENE_STAGE, 0, 0);
        add("panel 0", RESULT_SCENE_PANEL0, 0, 0);
        add("panel 1", RESULT_SCENE_PANEL1, 0, 0);
        for (int player = 0; player < 2; ++player) {
            const float x = player ? l.player1X : 0.0f;
            const std::string who = "player " + std::to_string(player) + " ";
            add(who + "rank count", RESULT_SCENE_RANK_COUNT, x, 0);
            add(who + "rank mark", RESULT_SCENE_RANK_MARK, x, 0);
            add(who + "lives", RESULT_SCENE_LIFE, x, 0);
            add(who + "gauge", RESULT_SCENE_GAUGE, x, 0);
            add(who + "chain frame", RESULT_SCENE_CHAIN_FRAME, x, 0);
            for (int k = 0; k < 4; ++k)
                add(who + "chain count " + std::to_string(k), RESULT_SCENE_CHAIN_COUNT, x + l.chainCountDX * float(k), 0);
            // The step is subtracted: with a digitDX of 20, digit 6 would stand at x - 120.
            for (int i = 0; i < 7; ++i)
                add(who + "digit " + std::to_string(i), RESULT_SCENE_DIGIT, x - l.digitDX * float(i), 0);
            add(who + "letter 0", RESULT_SCENE_RANK_LETTER, x, 0);
            // Both offsets count from letter 0, not from the letter before.
            add(who + "letter 1", RESULT_SCENE_RANK_LETTER, x, l.rankLetterDY1);
            add(who + "letter 2", RESULT_SCENE_RANK_LETTER, x, l.rankLetterDY2);
        }
        const float width = wide ? 1280.0f : 640.0f, height = wide ? 768.0f : 480.0f;
        for (size_t a = 0; a < drawn.size(); ++a) {
            const ResultRect& r = drawn[a].r;
            // Touching the border is allowed: a right edge of exactly 640 passes on the narrow
            // screen.
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height)
                << drawn[a].what << (wide ? " wide" : "") << " leaves the screen";
            for (size_t b = a + 1; b < drawn.size(); ++b) {
                const ResultRect& o = drawn[b].r;
                // Strict comparisons let neighbours share an edge: a sprite ending at 100 and one
                // starting at 100 do not overlap.
                const bool overlap = r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom;
                EXPECT_FALSE(overlap) << drawn[a].what << " and " << drawn[b].what << (wide ? " wide" : "");
            }
        }
        // The checks in this loop are EXPECTs, which carry on after a failure, so the
        // configuration is closed before the next size is set up.
        ConfigMgr_Finish();
    }
}

} // namespace

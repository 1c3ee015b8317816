// The resident sprite and texture banks read back as the game reads them: the bank
// container through the chunk-array reader, scenes and crop tables through the
// cell-sprite reader and player, texture archives through the framework's chunk walk
// and the DDS reader. Each bank is built by the same builders mkfs writes it with.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <cstring>
#include <string>
#include <vector>

#include "cellsprite/CellSpritePlayer.h"
#include "graphics/HyNnTex.h"
#include "graphics/HyTexture.h"
#include "nn/SpkDdsImage.h"
#include "tests/tools/resident/ReadBank.h"
#include "tools/contentkit/content/CkCredit.h"
#include "tools/contentkit/content/CkHud.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkSceneTemplate.h"

namespace {

// The first quad a player draws for animation bank `bank` at its frame 0.
const CellSprite::TDRAWQUEUE* FirstQuad(CellSprite::CSpritePlayer& player, int bank)
{
    player.SetAnimBankNo(bank);
    player.SetFrame(0);
    player.InitializeScene();
    player.CalcScene(true);
    return player.GetDrawQueue(0);
}

struct SpriteCase {
    int bank, file, scenes, pairs;
};

class ResidentSprites : public ::testing::TestWithParam<SpriteCase> {};

// Every item is of its kind in its place, every scene plays bank k as crop k of the
// atlas, and every atlas holds the labels of the file it was read from.
TEST_P(ResidentSprites, ScenesCropsAndAtlasesReadBack)
{
    const SpriteCase c = GetParam();
    const CkBank bank = CkSpriteBank(c.bank, c.scenes, c.pairs, c.file == c.bank ? std::vector<int>{} : std::vector<int>{c.file});
    ReadBank read(bank, c.file);
    ASSERT_TRUE(read.ok());
    const std::vector<IzChunk*> items = read.Items();
    ASSERT_EQ(size_t(c.scenes + 2 * c.pairs), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const char* want = int(i) < c.scenes ? "HCSC" : int(i) < c.scenes + c.pairs ? "HCSA" : "HTEX";
        ASSERT_EQ(want, ItemTag(items[i])) << "item " << i;
    }

    const CkPictureLayout atlas = CkAtlasLayout();
    CellSprite::CTexCrops crops(ItemData(items[size_t(c.scenes)]), items[size_t(c.scenes)]->dataSize);
    ASSERT_EQ(1, crops.GetCount());
    const CellSprite::CCropList* list = crops.GetCropListFromID(0);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(CK_SCENE_BANKS, list->GetCount());
    for (int k : {0, 7, 95}) {
        const CellSprite::TCROPDATA* crop = list->GetCropFromID(k);
        ASSERT_NE(nullptr, crop) << "crop " << k;
        const CkCellRect r = CkCellArea(atlas, uint32_t(k));
        EXPECT_FLOAT_EQ(r.left, crop->left);
        EXPECT_FLOAT_EQ(r.top, crop->top);
        EXPECT_FLOAT_EQ(r.right, crop->right);
        EXPECT_FLOAT_EQ(r.bottom, crop->bottom);
    }

    for (int s : {0, c.scenes - 1}) {
        CellSprite::CScene scene(ItemData(items[size_t(s)]), items[size_t(s)]->dataSize);
        ASSERT_EQ(CK_SCENE_BANKS, scene.GetAnimBankCount()) << "scene " << s;
        CellSprite::CSpritePlayer player;
        player.SetScene(&scene);
        player.SetTexCrops(&crops);
        ASSERT_EQ(1, player.GetQueueCount());
        for (int k : {0, 7, 61, 95}) {
            EXPECT_EQ(CK_SCENE_FRAMES, scene.GetAnimBank(k)->GetEndFrame());
            const CellSprite::TDRAWQUEUE* q = FirstQuad(player, k);
            ASSERT_NE(nullptr, q);
            const CkCellRect r = CkCellArea(atlas, uint32_t(k));
            EXPECT_EQ(0, q->texture) << "bank " << k;
            EXPECT_FLOAT_EQ(r.left, q->rect.left) << "bank " << k;
            EXPECT_FLOAT_EQ(r.top, q->rect.top) << "bank " << k;
            EXPECT_EQ(255, q->colour.r) << "bank " << k << " starts white";
            player.SetFrame(float(CK_SCENE_FRAMES - 1));
            player.CalcScene(true);
            EXPECT_EQ(CK_SCENE_DIMMED.r, player.GetDrawQueue(0)->colour.r) << "bank " << k << " ends dimmed";
        }
    }

    for (int t = 0; t < c.pairs; ++t) {
        const int item = c.scenes + c.pairs + t;
        const std::vector<SpkDdsImage> images = Images(items[size_t(item)]);
        ASSERT_EQ(1u, images.size()) << "item " << item;
        ExpectPicture(images[0], CkLabelledPicture(c.file, item, 0, atlas), "item " + std::to_string(item));
    }
}

INSTANTIATE_TEST_SUITE_P(Banks, ResidentSprites,
                         ::testing::Values(SpriteCase{61, 61, 53, 3}, SpriteCase{61, 30, 53, 3}));

// Bank 62 and its language twin as the generator writes them, read from each file:
// every scene's bank draws the cell of what it stands for, cut as wide as its place,
// the same cell wherever it stands for the same, and the atlas is the file's own.
class CreditBankFile : public ::testing::TestWithParam<int> {};

TEST_P(CreditBankFile, ScenesShowTheirOwnCellsAtTheirPlaces)
{
    const int file = GetParam();
    ReadBank read(CkCreditBank(), file);
    ASSERT_TRUE(read.ok());
    const std::vector<IzChunk*> items = read.Items();
    ASSERT_EQ(size_t(CK_CREDIT_TEXTURE_ITEM + 1), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const char* want = int(i) < CK_CREDIT_SCENES ? "HCSC" : int(i) == CK_CREDIT_CROPS_ITEM ? "HCSA" : "HTEX";
        ASSERT_EQ(want, ItemTag(items[i])) << "item " << i;
    }
    const std::vector<SpkDdsImage> images = Images(items[CK_CREDIT_TEXTURE_ITEM]);
    ASSERT_EQ(1u, images.size());
    const CkPicture atlas = CkCreditAtlas(file);
    ExpectPicture(images[0], atlas, "the atlas");

    CellSprite::CTexCrops crops(ItemData(items[CK_CREDIT_CROPS_ITEM]), items[CK_CREDIT_CROPS_ITEM]->dataSize);
    std::map<std::string, std::array<float, 4>> cellOf; // the texture rectangle each label is cut from
    for (int s = 0; s < CK_CREDIT_SCENES; ++s) {
        CellSprite::CScene scene(ItemData(items[size_t(s)]), items[size_t(s)]->dataSize);
        CellSprite::CSpritePlayer player;
        player.SetScene(&scene);
        player.SetTexCrops(&crops);
        for (int k = 0; k < CK_SCENE_BANKS; ++k) {
            SCOPED_TRACE("scene " + std::to_string(s) + " bank " + std::to_string(k));
            const CellSprite::TDRAWQUEUE* q = FirstQuad(player, k);
            ASSERT_NE(nullptr, q);
            const CkCreditPlace place = CkCreditPlaceOf(s, k);
            EXPECT_FLOAT_EQ(place.x, q->corners[0].x);
            EXPECT_FLOAT_EQ(place.y, q->corners[0].y);
            EXPECT_NEAR(float(place.width), (q->rect.right - q->rect.left) * float(atlas.width), 1e-3f);
            const std::array<float, 4> rect = {q->rect.left, q->rect.top, q->rect.right, q->rect.bottom};
            const std::string label = CkCreditLabel(file, s, k);
            const auto [at, added] = cellOf.emplace(label, rect);
            EXPECT_TRUE(at->second == rect) << "\"" << label << "\" is one cell";
        }
    }
    // The cells tell apart what they stand for.
    std::set<std::array<float, 4>> rects;
    for (const auto& [label, rect] : cellOf)
        rects.insert(rect);
    EXPECT_EQ(cellOf.size(), rects.size());
    for (const char* said : {"/0 CREDIT", "/10 INSERT COIN", "/11 ADD COIN", "/14 PRESS START", "/9 FREE PLAY",
                             "/2 START 2 CREDITS", "/1 CONTINUE 3 CREDITS"})
        EXPECT_EQ(1u, cellOf.count(std::to_string(file) + said)) << said;
    for (const char* glyph : {"0", "7", "/", ""})
        EXPECT_EQ(1u, cellOf.count(glyph)) << glyph;
}

INSTANTIATE_TEST_SUITE_P(Files, CreditBankFile, ::testing::Values(CK_CREDIT_BANK, CK_CREDIT_TWIN_BANK));

// Bank 61 as the generator writes it: each screen element's scene puts its cell at
// its own place, the others at the origin (a point marker its middle); the places lie inside the smallest layout,
// clear of the credit display's corner (drawn over the HUD) and of each other.
TEST(ResidentHudSprites, ScreenElementsHaveCellsOfTheirOwn)
{
    ReadBank read(CkHudSpriteBank(), 61);
    ASSERT_TRUE(read.ok());
    const std::vector<IzChunk*> items = read.Items();
    ASSERT_EQ(53u + 6u, items.size());
    CellSprite::CTexCrops crops(ItemData(items[53]), items[53]->dataSize);
    auto corner = [&](int item) {
        CellSprite::CScene scene(ItemData(items[size_t(item)]), items[size_t(item)]->dataSize);
        CellSprite::CSpritePlayer player;
        player.SetScene(&scene);
        player.SetTexCrops(&crops);
        player.SetAnimBankNo(20);
        player.SetFrame(0);
        player.InitializeScene();
        player.CalcScene(true);
        return player.GetDrawQueue(0)->corners[0];
    };
    for (int item : {5, 52}) {
        EXPECT_FLOAT_EQ(0.0f, corner(item).x) << "item " << item;
        EXPECT_FLOAT_EQ(0.0f, corner(item).y) << "item " << item;
    }
    // A boss moves its point marker's origin onto the point it marks: the mark's middle.
    for (int item : CK_HUD_MARKER_ITEMS) {
        EXPECT_FLOAT_EQ(-CK_HUD_MARKER_WIDTH / 2.0f, corner(item).x) << "item " << item;
        EXPECT_FLOAT_EQ(-CK_HUD_MARKER_HEIGHT / 2.0f, corner(item).y) << "item " << item;
    }
    for (int item : CK_HUD_SCENE_ITEMS)
        EXPECT_EQ(1, std::count_if(CK_HUD_PLACES.begin(), CK_HUD_PLACES.end(),
                                   [item](const CkSpritePlace& p) { return p.item == item; }))
            << "the manager's item " << item << " has one place";
    EXPECT_EQ(1, std::count_if(CK_HUD_PLACES.begin(), CK_HUD_PLACES.end(),
                               [](const CkSpritePlace& p) { return p.item == CK_GAME_COUNT_ITEM; }))
        << "the game's continue countdown has one place";
    for (int item : CK_BOSS_GAUGE_ITEMS)
        EXPECT_EQ(1, std::count_if(CK_HUD_PLACES.begin(), CK_HUD_PLACES.end(),
                                   [item](const CkSpritePlace& p) { return p.item == item; }))
            << "the boss gauge's item " << item << " has one place";

    const float h = float(CkHudAtlasLayout().cellHeight);
    struct Box {
        float left, top, right, bottom;
    };
    auto overlap = [](const Box& a, const Box& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    // The seven score digits stand 13 apart, the first 13 left of their place.
    auto box = [&](const CkSpritePlace& p) {
        const float w = float(CkHudItemWidth(p.item));
        if (p.item == 36 || p.item == 37)
            return Box{p.x - 7 * 13.0f, p.y, p.x - 13.0f + w, p.y + h};
        return Box{p.x, p.y, p.x + w, p.y + h};
    };
    // Where the credit display (bank 62) shows its panels, credit text and prompts in
    // this layout: its groups' banks 0 to 4, the glyphs' 28 to 39, the costs' 24 to 35.
    std::vector<Box> credit;
    for (int scene = 0; scene < CK_CREDIT_SCENES; ++scene)
        for (int bank : {0, 1, 2, 3, 4, 24, 28, 35, 39}) {
            const bool glyphs = scene >= 3 && scene <= 8, costs = scene == 1 || scene == 2;
            if ((bank >= 24) != (glyphs || costs) || (costs && bank > 35) || scene == 12 || scene == 13)
                continue;
            const CkCreditPlace c = CkCreditPlaceOf(scene, bank);
            credit.push_back(Box{c.x, c.y, c.x + float(c.width), c.y + float(c.height)});
        }
    ASSERT_GT(credit.size(), 20u);
    for (const CkSpritePlace& p : CK_HUD_PLACES) {
        SCOPED_TRACE("item " + std::to_string(p.item));
        const CellSprite::TPOINTF at = corner(p.item);
        EXPECT_FLOAT_EQ(p.x, at.x);
        EXPECT_FLOAT_EQ(p.y, at.y);
        const Box b = box(p);
        EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= 640 && b.bottom <= 480);
        for (const Box& c : credit)
            EXPECT_FALSE(overlap(b, c)) << "and the credit display at " << c.left << ", " << c.top;
        for (const CkSpritePlace& q : CK_HUD_PLACES) {
            if (&q != &p) {
                EXPECT_FALSE(overlap(b, box(q))) << "and item " << q.item;
            }
        }
    }
}

// Bank 61 and its language twin as the generator writes them, read from each file:
// every scene's bank draws, frame by frame, the cell of what it stands for (a life's
// pips, a countdown's number, a bar's fill, a marker's look, a pop-up's score, a damage
// screen's kinds), cut as large as the scene's face; the atlas is the file's own, and
// its cells tell their meanings apart.
class HudBankFile : public ::testing::TestWithParam<int> {};

TEST_P(HudBankFile, ScenesShowTheCellsOfWhatTheyStandFor)
{
    const int file = GetParam();
    ReadBank read(CkHudSpriteBank(), file);
    ASSERT_TRUE(read.ok());
    const std::vector<IzChunk*> items = read.Items();
    ASSERT_GT(items.size(), size_t(CK_HUD_TEXTURE_ITEM));
    const std::vector<SpkDdsImage> images = Images(items[CK_HUD_TEXTURE_ITEM]);
    ASSERT_EQ(1u, images.size());
    const CkPicture atlas = CkHudAtlas(file);
    ExpectPicture(images[0], atlas, "the atlas");
    CellSprite::CTexCrops crops(ItemData(items[CK_HUD_CROPS_ITEM]), items[CK_HUD_CROPS_ITEM]->dataSize);
    // The items that show what they stand for, the banks of both screen ratios.
    const struct {
        int item, bank;
        float frame;
        CkHudMeaning shows;
    } cases[] = {
        {27, 20, 0, {CkHudShows::kLives, 3, 27}},      {28, 2, 0, {CkHudShows::kLives, 3, 28}},
        {27, 32, 0, {CkHudShows::kLivesLost, 3, 27}},  {27, 9, 0, {CkHudShows::kLivesLost, 8, 27}},
        {27, 18, 0, {CkHudShows::kLives, 1, 27}},      {21, 8, 0, {CkHudShows::kGrenades, 3, 21}},
        {22, 0, 0, {CkHudShows::kGrenades, 5, 22}},    {36, 27, 0, {CkHudShows::kDigit, 7, -1}},
        {37, 4, 0, {CkHudShows::kDigit, 4, -1}},       {36, 30, 0, {CkHudShows::kLeadingZero, 0, -1}},
        {18, 3, 0, {CkHudShows::kCountdown, 9, 18}},   {18, 3, 35, {CkHudShows::kCountdown, 4, 18}},
        {19, 0, 59, {CkHudShows::kCountdown, 0, 19}},  {20, 4, 10, {CkHudShows::kGameOver, 0, 20}},
        {31, 3, 0, {CkHudShows::kReload, 0, 31}},      {34, 1, 30, {CkHudShows::kReload, 0, 34}},
        {4, 3, 0, {CkHudShows::kBossFrame, 0, 4}},     {1, 0, 0, {CkHudShows::kCancelFrame, 0, 1}},
        {3, 5, 0, {CkHudShows::kCancelLine, 0, 3}},    {2, 3, 0, {CkHudShows::kBar, CK_HUD_FILL_STEPS, 2}},
        {2, 3, 30, {CkHudShows::kBar, CK_HUD_FILL_STEPS / 2, 2}},
        {0, 0, 59.4f, {CkHudShows::kBar, 1, 0}},      {0, 3, 60, {CkHudShows::kBar, 0, 0}},
        {2, 4, 20, {CkHudShows::kBar, CK_HUD_FILL_STEPS, 2}},
        {5, 3, 0, {CkHudShows::kTemplate, 3, -1}},    {15, 2, 0, {CkHudShows::kTemplate, 0, 15}},
        {27, 40, 0, {CkHudShows::kTemplate, 0, 27}},  {6, 4, 0, {CkHudShows::kMarker, 6, 6}},
        {7, 0, 0, {CkHudShows::kMarker, 7, 7}},       {6, 30, 0, {CkHudShows::kTemplate, 0, 6}},
        {29, 3, 0, {CkHudShows::kGun, 0, 29}},        {32, 1, 0, {CkHudShows::kGun, 1, 32}},
        {29, 5, 0, {CkHudShows::kGun, 2, 29}},        {23, 4, 0, {CkHudShows::kHeadshot, 120, 23}},
        {24, 3, 0, {CkHudShows::kHeadshot, 280, 24}}, {15, 12, 0, {CkHudShows::kItemScore, 100, 15}},
        {16, 11, 0, {CkHudShows::kItemScore, 3000, 16}},
        {11, 1, 0, {CkHudShows::kLifeUp, 0, 11}},     {10, 0, 0, {CkHudShows::kGrenadeUp, 0, 10}},
        {13, 0, 0, {CkHudShows::kBonus, 2, 13}},      {14, 37, 0, {CkHudShows::kBonus, 20, 14}},
        {30, 38, 0, {CkHudShows::kHit, 1, 30}},
        {33, 66, 0, {CkHudShows::kHit, 1 << 13 | 1 << 16 | 1 << 17 | 1 << 18, 33}},
        {30, 16, 0, {CkHudShows::kHurt, 0, 30}},      {33, 67, 0, {CkHudShows::kHurt, 0, 33}},
        {17, 2, 0, {CkHudShows::kStandBy, 0, 17}},    {25, 4, 0, {CkHudShows::kHoldFire, 0, 25}},
        {35, 9, 0, {CkHudShows::kSkip, 0, 35}},       {35, 7, 0, {CkHudShows::kWait, 0, 35}},
        {38, 10, 0, {CkHudShows::kDanger, 0, 38}},    {39, 21, 0, {CkHudShows::kGrabbed, 1, 39}},
        {39, 0, 0, {CkHudShows::kGrabbed, 7, 39}},    {39, 20, 0, {CkHudShows::kGrabbed, 0, 39}},
        {39, 33, 0, {CkHudShows::kReleased, 0, 39}},  {40, 10, 30, {CkHudShows::kEscape, 15, 40}},
        {40, 13, 0, {CkHudShows::kEscape, 0, 40}},    {40, 15, 0, {CkHudShows::kEscaped, 0, 40}},
        {41, 16, 0, {CkHudShows::kPushedDown, 0, 41}}, {41, 1, 0, {CkHudShows::kShake, 0, 41}},
        {41, 12, 0, {CkHudShows::kReleased, 0, 41}},  {42, 7, 0, {CkHudShows::kTimeShort, 0, 42}},
        {42, 9, 0, {CkHudShows::kTimeLeft, 0, 42}},
    };
    std::set<std::string> texts;
    for (const auto& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.item) + " bank " + std::to_string(c.bank) + " frame " +
                     std::to_string(c.frame));
        ASSERT_TRUE(CkHudMeaningOf(c.item, c.bank, c.frame) == c.shows);
        CellSprite::CScene scene(ItemData(items[size_t(c.item)]), items[size_t(c.item)]->dataSize);
        CellSprite::CSpritePlayer player;
        player.SetScene(&scene);
        player.SetTexCrops(&crops);
        player.SetAnimBankNo(c.bank);
        player.SetFrame(c.frame);
        player.InitializeScene();
        player.CalcScene(true);
        const CellSprite::TDRAWQUEUE* q = player.GetDrawQueue(0);
        ASSERT_NE(nullptr, q);
        const int cell = CkHudCellOf(c.shows);
        ASSERT_GE(cell, 0);
        const CkCellRect r = CkHudCellArea(cell);
        EXPECT_FLOAT_EQ(r.left, q->rect.left);
        EXPECT_FLOAT_EQ(r.top, q->rect.top);
        EXPECT_FLOAT_EQ(r.right, q->rect.right);
        EXPECT_FLOAT_EQ(r.bottom, q->rect.bottom);
        EXPECT_NEAR(float(r.w), q->corners[1].x - q->corners[0].x, 1e-3f);
        EXPECT_NEAR(float(r.h), q->corners[2].y - q->corners[0].y, 1e-3f);
        EXPECT_EQ(CkHudItemWidth(c.item), int(r.w));
        texts.insert(CkHudCellText(file, cell));
    }
    for (const char* said :
         {"CONTINUE 9", "CONTINUE 0", "GAME OVER", "RELOAD", "BOSS", "CANCEL", "7", "0", "LIFE", "GRENADE",
          "GUN READY", "GUN LOCKED", "GUN FREE", "HEADSHOT +120", "HEADSHOT +280", "ITEM +100", "ITEM +3000",
          "LIFE +1", "GRENADE +1", "BONUS x2", "BONUS x20", "HIT 0", "HIT 13 16-18", "HURT", "STAND BY",
          "HOLD FIRE", "START: SKIP", "PLEASE WAIT", "DANGER", "GRABBED 1", "GRABBED 7", "GRABBED 0", "RELEASED",
          "ESCAPE", "ESCAPED", "PUSHED DOWN", "SHAKE THE GUN", "TIME SHORT", "TIME LEFT"})
        EXPECT_EQ(1u, texts.count(said)) << said;
    EXPECT_EQ(1u, texts.count(std::to_string(file) + "/57 3"));
    // No two cells alike.
    std::set<std::vector<uint32_t>> looks;
    for (int k = 0; k < CkHudCells(); ++k) {
        const CkCellRect r = CkHudCellArea(k);
        std::vector<uint32_t> texels = {r.w};
        for (uint32_t y = r.y; y < r.y + r.h; ++y)
            for (uint32_t x = r.x; x < r.x + r.w; ++x) {
                const CkRgba t = atlas.At(x, y);
                texels.push_back(uint32_t(t.r) << 16 | uint32_t(t.g) << 8 | t.b);
            }
        EXPECT_TRUE(looks.insert(texels).second) << "cell " << k << " looks like another";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HudBankFile, ::testing::Values(CK_HUD_BANK, 30));

// The common and primitive banks: a texture archive first, bank 0's with two textures
// and nothing else (bank 69's markers' boxes follow its archive).
TEST(ResidentTextures, CommonAndPrimitiveArchives)
{
    struct Case {
        CkBank bank;
        int textures;
        size_t items;
    };
    for (const Case& c : {Case{CkCommonTextureBank(), 2, 1}, Case{CkPrimitiveBank(), 1, 14}}) {
        ReadBank read(c.bank, c.bank.number);
        ASSERT_TRUE(read.ok());
        const std::vector<IzChunk*> items = read.Items();
        ASSERT_EQ(c.items, items.size());
        ASSERT_EQ("HTEX", ItemTag(items[0]));
        const std::vector<SpkDdsImage> images = Images(items[0]);
        ASSERT_EQ(size_t(c.textures), images.size());
        for (int t = 0; t < c.textures; ++t)
            ExpectPicture(images[size_t(t)], CkLabelledPicture(c.bank.number, 0, t, CkSmallLayout()),
                          "bank " + std::to_string(c.bank.number) + " texture " + std::to_string(t));
    }
}

// What a read-back frame relies on to tell cells apart: each cell's frame and text are
// drawn in the ink, the rest of the cell is the file's colour, and labels of other
// cells, items, textures and files differ.
TEST(LabelledPictures, CellsShowTheirOwnLabelOnTheirBankColour)
{
    const CkPictureLayout atlas = CkAtlasLayout();
    const CkPicture p62 = CkLabelledPicture(62, 16, 0, atlas), p31 = CkLabelledPicture(31, 16, 0, atlas);
    ASSERT_EQ(512u, p62.width);
    const CkRgba paper = CkBankColour(62), ink = CkInkColour(paper);
    EXPECT_FALSE(CkBankColour(62) == CkBankColour(31));
    EXPECT_FALSE(CkBankColour(61) == CkBankColour(61, 1));
    auto cellTexels = [&](const CkPicture& p, uint32_t cell) {
        const CkCellRect r = CkCellArea(atlas, cell);
        std::vector<CkRgba> texels;
        for (uint32_t y = r.y; y < r.y + r.h; ++y)
            for (uint32_t x = r.x; x < r.x + r.w; ++x)
                texels.push_back(p.At(x, y));
        return texels;
    };
    for (uint32_t cell : {0u, 7u, 95u}) {
        const CkCellRect r = CkCellArea(atlas, cell);
        EXPECT_TRUE(p62.At(r.x, r.y) == ink) << "frame of cell " << cell;
        EXPECT_TRUE(p62.At(r.x + r.w - 3, r.y + r.h - 3) == paper) << "paper of cell " << cell;
        int inked = 0;
        for (uint32_t y = r.y + 2; y < r.y + r.h - 2; ++y)
            for (uint32_t x = r.x + 2; x < r.x + r.w - 2; ++x)
                inked += !(p62.At(x, y) == paper);
        EXPECT_GT(inked, 20) << "text of cell " << cell;
    }
    EXPECT_NE(cellTexels(p62, 7), cellTexels(p62, 8));
    EXPECT_TRUE(p62.At(0, 250) == paper) << "outside the grid";
    EXPECT_FALSE(p31.At(0, 250) == paper);
    EXPECT_EQ("62/16 7", CkCellLabel(62, 16, 0, 7));
    EXPECT_EQ("0/0.1 3", CkCellLabel(0, 0, 1, 3));
}

}  // namespace

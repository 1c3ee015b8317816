// Subtitles on a manual frame step with font items made from FreeType glyphs: the
// text window's size by layout and language, putting a message on screen (centring,
// the one-line-break offset, the voice once), the queue, and the fonts' loading and
// release.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/frame/app/Resolution.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "graphics/HyFont.h"
#include "graphics/HyPrimitive.h"
#include "system/IzChunk.h"
#include "tests/fixtures/DdsRecorder.h"
#include "tests/fixtures/HyQueueFramework.h"
#include "tests/fixtures/HyQueuedQuads.h"
#include "tests/fixtures/SubtitleFontItem.h"
#include "tests/fixtures/UiItemHost.h"
#include "text/MlText.h"
#include "tools/contentkit/formats/CkDblk.h"

namespace {

// The scene's font item for language 0; the item after it serves the other languages.
constexpr int kSceneBank = 120, kSceneItem = 4;

// A text's index is its textNo. This table has four entries and the other one has one, so
// GetMaxLine tells which of the two items a font has loaded.
const std::vector<std::u16string> kTexts = {u"AB", u"line 1\nline 2", u"a\nb\nc", u"\u3042\u3044"};
const std::vector<std::u16string> kOtherTexts = {u"Z"};

class Subtitles : public HyQueueFramework {
protected:
    Subtitles() : HyQueueFramework(64, 4) {}
    void SetUp() override
    {
        HyQueueFramework::SetUp();
        ASSERT_TRUE(ft.ok());
        // A 640 x 480 display unless a test picks another row.
        eCurrentResolution = 1;
        UiHost_Install(&host);
        item = SfFontItem(ft, kTexts);
        ASSERT_FALSE(item.empty());
        other = SfFontItem(ft, kOtherTexts);
        host.Put(SUBTITLE_FONT_BANK, SUBTITLE_FONT_ITEM, CkItem("HNFN", item));
        host.Put(SUBTITLE_FONT_BANK, SUBTITLE_FONT_ITEM + 1, CkItem("HNFN", other));
        host.Put(kSceneBank, kSceneItem, CkItem("HNFN", item));
        host.Put(kSceneBank, kSceneItem + 1, CkItem("HNFN", other));
    }
    void TearDown() override
    {
        // Killing the tasks destroys the manager, which clears pSubTitleMgr. This comes before the
        // host is taken away and the framework goes down, since the manager and its fonts work
        // with both.
        root.KillFamily();
        tasks.ExecCleanUp();
        EXPECT_EQ(nullptr, pSubTitleMgr);
        UiHost_Install(nullptr);
        HyPrimitiveEnd();
        for (int i = 0; i < 4; ++i) {
            HySystemEndFrame();
            HySystemBeginFrame();
        }
        HyQueueFramework::TearDown();
        eCurrentResolution = RESOLUTION_INITIAL_TYPE;
    }
    CSubTitleMgr* Make()
    {
        // The new manager hangs under root and is reached through the global, so the caller must
        // not delete it; KillFamily with ExecCleanUp ends it.
        new_SubTitleMgr(&root);
        return pSubTitleMgr;
    }
    // Fills the first free buffer as the event scripts do.
    int Queue(int fontNo, int textNo, float time, float delay, int voice)
    {
        for (int i = 0; i < SUBTITLE_BUFFERS; ++i) {
            CSubTitleMgr::TEXT_BUF& b = pSubTitleMgr->m_text[i];
            if (b.active)
                continue;
            b = {1, fontNo, textNo, time, delay, voice, pSubTitleMgr->m_font[fontNo == 1 ? 1 : 0]};
            // Only a text in the first buffer without a delay is shown at once. The others wait
            // for Main to move them up or to count their delay down.
            if (i == 0 && delay == 0)
                pSubTitleMgr->SetText(&b);
            return i;
        }
        // The queue is full and nothing was written.
        return -1;
    }
    static std::string Row(const MlText* t, int y)
    {
        std::string s;
        for (int x = 0; x < t->m_width; ++x) {
            const MlTextCell* c = t->CellAt(x, y);
            // Taking just the cells with this flag yields each character once. The cast keeps one
            // byte, so this suits the ASCII texts only.
            if (c->flags & MLTEXT_CELL_SECOND)
                s.push_back(char(c->code));
        }
        return s;
    }

    FreeTypeFont ft{kFtDejaVuSans, 14, 16, 16};
    DdsRecorder uploads;
    UiItemHost host;
    std::string item, other;
    MlTaskSystem tasks;
    // Declared after tasks because it is built on it, and so destroyed before it.
    MlTask root{&tasks};
};

// The 2-D layout comes from the framework's own resolution (no configuration manager
// here: the display's row), whatever the UI host answers; the row the program starts
// with (1280 x 768) needs nothing of the program's start-up.
TEST_F(Subtitles, TheTextWindowIsSizedByLayoutAndLanguage)
{
    struct Case {
        uint32_t row;
        int language;
        int charW, charH, spacing, columns;
        float y;
    };
    // For language 0 a character is 40 * W / 1024 wide and high, and the spacing is nine tenths of
    // that, cut to whole numbers: W = 640 gives 25 and 22. Other languages halve the width and
    // double the columns: W = 1360 gives 53 high, 26 wide and spacing 47. The window's y is 0.8 of
    // the display height, so 480 gives 384.
    const Case cases[] = {
        {14, 1, 25, 50, 45, 100, 576.0f}, {1, 0, 25, 25, 22, 50, 384.0f},       {10, 0, 40, 40, 36, 50, 614.4f},
        {20, 1, 26, 53, 47, 100, 614.4f}, {RESOLUTION_INITIAL_TYPE, 0, 50, 50, 45, 50, 614.4f},
    };
    // A host that would answer another layout.
    host.width = 800;
    host.height = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " language " << c.language);
        // Row and language must be set before Make, because the window is sized and the font item
        // chosen while the manager is being made.
        eCurrentResolution = c.row;
        host.language = c.language;
        CSubTitleMgr* mgr = Make();
        ASSERT_NE(nullptr, mgr);
        const CFont* f = mgr->m_font[1];
        ASSERT_NE(nullptr, f->m_text);
        EXPECT_EQ(c.charW, f->m_text->m_charW);
        EXPECT_EQ(c.charH, f->m_text->m_charH);
        EXPECT_EQ(c.spacing, f->m_text->m_marginY);
        EXPECT_EQ(c.columns, f->m_text->m_width);
        EXPECT_EQ(6, f->m_text->m_lines);
        EXPECT_FLOAT_EQ(c.y, f->m_y);
        EXPECT_EQ(c.language, f->m_language);
        EXPECT_EQ(c.language ? 1 : 4, f->GetMaxLine()) << "item 70 for a language other than 0";
        EXPECT_EQ(nullptr, mgr->m_font[0]->m_text) << "font 0 waits for its scene's data";
        // Ends this case's manager so that the next one is built for its own row and language.
        root.KillFamily();
        tasks.ExecCleanUp();
    }
}

TEST_F(Subtitles, SetTextCentresMovesTwoLineTextsHalfALineAndStartsTheVoiceOnce)
{
    CSubTitleMgr* mgr = Make();
    CFont* f = mgr->m_font[1];
    struct Case {
        int textNo;
        const char* row0;
        float yOffset;
    };
    // 640 wide: half a character of the 40 x W / 1024 font is 12.5.
    const Case cases[] = {{0, "AB", 0}, {1, "line 1", 12.5f}, {2, "a", 0}, {9, "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textNo);
        host.streams.clear();
        // A mark that shows whether SetText wrote the offset at all.
        f->m_yOffset = -7;
        CSubTitleMgr::TEXT_BUF b{1, 1, c.textNo, 60, 0, 0x00020005, f};
        mgr->SetText(&b);
        EXPECT_EQ(c.row0, Row(f->m_text, 0));
        if (c.textNo < 4) {
            EXPECT_FLOAT_EQ(c.yOffset, f->m_yOffset);
            // The indent is half of what the line leaves free of the 640 wide display.
            EXPECT_EQ((640 - f->m_text->LineWidth(0)) / 2, f->m_text->LineAt(0)->indentX);
        } else {
            EXPECT_FLOAT_EQ(-7, f->m_yOffset) << "a text past the table shows nothing";
        }
        ASSERT_EQ(1u, host.streams.size()) << "the voice starts whatever the text";
        EXPECT_EQ(1, host.streams[0].first);
        EXPECT_EQ(0x00020005, host.streams[0].second);
        // The voice number is replaced by -1 once started, which is what keeps a repeated SetText
        // from starting it again.
        EXPECT_EQ(-1, b.voice);
        mgr->SetText(&b);
        EXPECT_EQ(1u, host.streams.size()) << "not a second time";
    }
    CSubTitleMgr::TEXT_BUF idle{0, 1, 0, 60, 0, 7, f};
    mgr->SetText(&idle);
    EXPECT_EQ(7, idle.voice) << "an inactive buffer does nothing";
}

TEST_F(Subtitles, TheQueueWaitsDelaysCountsTimesAndMovesUp)
{
    CSubTitleMgr* mgr = Make();
    CFont* f = mgr->m_font[1];
    EXPECT_EQ(0, STMgr_IsEntryText());
    // Each Main outside a pause takes one off, so time 3 lasts three calls. The second text then
    // needs four: two for its delay and two for its time, which does not run during the delay.
    EXPECT_EQ(0, Queue(1, 0, 3, 0, 11));   // shown at once
    EXPECT_EQ(1, Queue(1, 1, 2, 2, 12));   // waits its turn, then its delay
    EXPECT_EQ(1, STMgr_IsEntryText());
    EXPECT_EQ("AB", Row(f->m_text, 0));
    host.paused = 1;
    for (int i = 0; i < 10; ++i)
        mgr->Main();
    EXPECT_FLOAT_EQ(3, mgr->m_text[0].time) << "paused: nothing counts";
    host.paused = 0;
    mgr->Main();
    mgr->Main();
    EXPECT_EQ("AB", Row(f->m_text, 0));
    mgr->Main(); // the time runs out: the next buffer moves up and shows at once
    EXPECT_EQ(1, mgr->m_text[0].textNo);
    EXPECT_EQ(0, mgr->m_text[1].active);
    EXPECT_EQ("line 1", Row(f->m_text, 0));
    // One voice for each text so far; the second started as its buffer moved up, before its delay
    // had passed.
    EXPECT_EQ(2u, host.streams.size());
    mgr->Main();
    EXPECT_FLOAT_EQ(1, mgr->m_text[0].delay);
    mgr->Main(); // the delay runs out: shown again, the voice not again
    EXPECT_FLOAT_EQ(0, mgr->m_text[0].delay);
    EXPECT_EQ("line 1", Row(f->m_text, 0));
    EXPECT_EQ(2u, host.streams.size());
    mgr->Main();
    mgr->Main();
    EXPECT_EQ(0, mgr->m_text[0].active);
    EXPECT_EQ("", Row(f->m_text, 0)) << "the last text is cleared when its time is up";
    EXPECT_EQ(0, STMgr_IsEntryText());
    // A full queue: ten buffers.
    for (int i = 0; i < SUBTITLE_BUFFERS; ++i)
        EXPECT_EQ(i, Queue(1, 0, 1, 0, -1));
    // The refusal comes from the helper, which finds no inactive buffer.
    EXPECT_EQ(-1, Queue(1, 0, 1, 0, -1));
    STMgr_Clear();
    for (const auto& b : mgr->m_text)
        EXPECT_EQ(0, b.active);
}

TEST_F(Subtitles, SceneFontsComeAndGoAndFontOneStays)
{
    CSubTitleMgr* mgr = Make();
    CFont* f0 = mgr->m_font[0];
    CFont* f1 = mgr->m_font[1];
    EXPECT_EQ(1, f0->Clear()) << "no text window yet";
    // Fonts are numbered 0 and 1; a number on either side is refused.
    EXPECT_EQ(0, mgr->InitTextWindow(2, 50, 6, 0, 0.8f));
    EXPECT_EQ(0, mgr->InitTextWindow(-1, 50, 6, 0, 0.8f));

    STMgr_Setup(kSceneBank + 1, kSceneItem); // not loaded
    EXPECT_EQ(nullptr, f0->m_text);
    STMgr_Setup(kSceneBank, kSceneItem + 7); // no such item
    EXPECT_EQ(nullptr, f0->m_text);
    // The item is present but holds other data than a font, so finding it is not enough for Setup
    // to take it.
    host.Put(kSceneBank, kSceneItem + 8, CkCropsItem(item));
    STMgr_Setup(kSceneBank, kSceneItem + 8); // an item of another kind
    EXPECT_EQ(nullptr, f0->m_text);
    EXPECT_EQ(0, f0->GetMaxLine());
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        // Only the middle cycle uses the other language, so the table must change from four texts
        // to one and back again.
        host.language = cycle == 1;
        STMgr_Setup(kSceneBank, kSceneItem);
        ASSERT_NE(nullptr, f0->m_text);
        EXPECT_EQ(cycle == 1 ? 1 : 4, f0->GetMaxLine()) << "item + 1 for a language other than 0";
        Queue(0, 0, 60, 0, -1);
        Queue(1, 0, 60, 0, -1);
        STMgr_Restore();
        EXPECT_EQ(0, f0->GetMaxLine()) << "the table went with the copy";
        EXPECT_EQ(nullptr, f0->m_copy);
        EXPECT_EQ(nullptr, f0->m_font->m_unicode) << "so did the glyph data";
        // Font 1 chose its item when the manager was made, under language 0, so it still has four
        // texts in the cycle with language 1.
        EXPECT_EQ(4, f1->GetMaxLine()) << "font 1 keeps its data";
        EXPECT_NE(nullptr, f1->m_font->m_unicode);
        EXPECT_EQ("", Row(f1->m_text, 0)) << "but its text is cleared";
        for (const auto& b : mgr->m_text)
            EXPECT_EQ(0, b.active);
    }
    // Setting up twice replaces the copy (the first is released: ASan sees no leak).
    STMgr_Setup(kSceneBank, kSceneItem);
    // Kept just as an address to compare; the second setup releases the memory behind it, so it
    // must not be read afterwards.
    void* first = f0->m_copy;
    host.language = 1;
    STMgr_Setup(kSceneBank, kSceneItem);
    EXPECT_NE(first, f0->m_copy);
    EXPECT_EQ(1, f0->GetMaxLine());
}

TEST_F(Subtitles, AFontItemIsCheckedAgainstItsLengthAndNeedsThreeChunks)
{
    CSubTitleMgr* mgr = Make();
    CFont* f = mgr->m_font[0];
    // A good setup comes first, so that each refused one below has a copy and a table it could
    // damage.
    ASSERT_EQ(1, f->Setup(reinterpret_cast<IzChunk*>(item.data()), item.size()));
    void* kept = f->m_copy;
    std::string two = SfFontItem(ft, kTexts, 2);
    const IzChunk* head = reinterpret_cast<const IzChunk*>(item.data());
    std::string broken = item;
    // List 0's entry count (its record follows the list count and a reserved word).
    const uint32_t huge = 0x40000000;
    // So many entries cannot fit into the item, although the item's own length is still right.
    memcpy(&broken[head->headerSize + 12], &huge, 4);
    // A head claiming no bytes at all: a container check given length 0 would trust it.
    std::string empty = item;
    // Clears the two words after the chunk's four-byte tag, its sizes, and leaves the rest as it
    // was.
    memset(&empty[4], 0, 8);
    struct Case {
        const char* what;
        std::string* bytes;
        size_t length;
    };
    // The first and the fourth case pass intact data with a wrong length, so the length given must
    // decide and not what the chunk says of itself.
    const Case cases[] = {
        {"shorter than its chunk", &item, size_t(head->Extent()) - 1},
        {"two chunks in list 0", &two, two.size()},
        {"broken array", &broken, broken.size()},
        {"no bytes", &item, 0},
        {"a head of no size", &empty, empty.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(0, f->Setup(reinterpret_cast<IzChunk*>(c.bytes->data()), c.length));
        EXPECT_EQ(kept, f->m_copy) << "the earlier copy stays";
        EXPECT_EQ(4, f->GetMaxLine());
    }
    EXPECT_EQ(0, f->Setup(nullptr, 100));
}

TEST_F(Subtitles, AFontDrawsItsTextOnTheUiEnvironmentAtItsPlace)
{
    CSubTitleMgr* mgr = Make();
    CFont* f = mgr->m_font[1];
    Queue(1, 1, 60, 0, -1); // two lines: moved down half a line
    // The text is already set, yet nothing may be drawn while the environment is off.
    tasks.ExecDraw();
    EXPECT_TRUE(host.envs.empty()) << "environment 15 off";
    host.enabled.insert(SUBTITLE_ENV);
    tasks.ExecDraw();
    EXPECT_EQ(std::vector<int>{SUBTITLE_ENV}, host.envs);
    EXPECT_EQ(0, f->m_font->m_cacheChanged) << "the new glyphs went up and the cache aged after the draw";
    // An index of 0 or more means the glyph is in the font's cache.
    EXPECT_GE(f->m_font->GetFont(u'l', 1), 0);
    // The place is 0.8 of the height plus half a line: 384 + 12.5 = 396.5.
    EXPECT_FLOAT_EQ(0.8f * 480 + 12.5f, f->m_text->m_posY);
    EXPECT_FLOAT_EQ(0.0f, env->GetCurrentMatrix()->m[14]) << "the matrix is put back";
    int quads = 0;
    // Starts above any real position, so the first quad replaces it and the loop ends with the
    // smallest y.
    float top = 1e9f;
    for (const HyQueuedUnit& q : HyQueuedUnits(env)) {
        ++quads;
        top = q.v[0].y < top ? q.v[0].y : top;
        EXPECT_FLOAT_EQ(-1.00001f, q.v[0].z);
    }
    // Six characters in each line; the line break itself makes no quad.
    EXPECT_EQ(12, quads) << "every character of \"line 1\" and \"line 2\", spaces too";
    EXPECT_FLOAT_EQ(0.8f * 480 + 12.5f, top);
}

TEST(SubtitlesWithoutManager, TheFreeFunctionsDoNothing)
{
    // The calls below have to cope with a null manager, so one left over from another test would
    // make them prove nothing.
    ASSERT_EQ(nullptr, pSubTitleMgr);
    STMgr_Setup(1, 2);
    STMgr_Restore();
    STMgr_Clear();
    EXPECT_EQ(0, STMgr_IsEntryText());
}

} // namespace

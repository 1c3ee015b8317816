// The texture modules frame by frame on a recording drawable: which textures and
// surfaces they attach in which order, the grid rectangles they set, loops, stops,
// random starts under a seeded rand, the rejections and the after-window reset.
// The leaf's texture 0 ("A") is an archive of three surfaces, texture 1 ("B") one of
// two.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "nn/SpkEssenceTexture.h"
#include "tests/fixtures/DdsRecorder.h"
#include "tests/fixtures/SpkTextureEssence.h"
#include "tests/utility/mistrel/momentum/AcmTextureFixture.h"
#include "tools/contentkit/writers/CkLabel.h"

namespace {

using Rect = std::array<double, 4>;

// The grid rectangle of a cell: signed division of the cell by the columns, rows 0
// meaning as many as the columns.
Rect CellRect(int columns, int rows, int cell)
{
    // A column count below 1 is taken as 1, so the division and the remainder below have a divisor
    // above 0.
    const int c = columns < 1 ? 1 : columns;
    const int r = rows == 0 ? c : rows;
    const int row = cell / c, column = cell % c;
    // With 4 columns and rows 0, cell 5 lies in row 1, column 1 and gives {0.25, 0.25, 0.5, 0.5}.
    // Cell -1 gives row 0 and column -1, as C++ division rounds towards zero, and so {-0.25, 0, 0,
    // 0.25}.
    return {double(column) / c, double(row) / r, double(column + 1) / c, double(row + 1) / r};
}

// Builds the two archives for each test, loads a single record against them and compares what the
// recording drawable saw in a frame with an expected string and rectangle.
class AcmTextureModules : public AcmTextureTest {
protected:
    void SetUp() override
    {
        AcmTextureTest::SetUp();
        a_ = Archive(3);
        b_ = Archive(2);
        // The limits in the cases rest on these counts: surface 2 exists in A but is one past the
        // end in B.
        ASSERT_EQ(3, SpkTexGetSurfaceNum(a_));
        ASSERT_EQ(2, SpkTexGetSurfaceNum(b_));
    }
    void TearDown() override
    {
        // Runs in the reverse order of SetUp: the modules' side is dropped first, then the
        // textures go, then the base fixture.
        Drop();
        delete a_;
        delete b_;
        AcmTextureTest::TearDown();
    }

    // A texture essence of `surfaces` 2 x 2 images, made by the layer from the kit's
    // archive.
    SpkEssenceBase* Archive(int surfaces)
    {
        std::vector<CkPicture> pictures;
        for (int i = 0; i < surfaces; ++i) {
            // Each surface gets its own red, 0, 40 and 80 for three, so no two images of an
            // archive are alike.
            const uint8_t c = uint8_t(40 * i);
            pictures.push_back(CkPicture{2, 2, std::vector<CkRgba>(4, CkRgba{c, 0, 0, 255})});
        }
        const std::string archive = CkTextureArchive(pictures);
        // The fixture owns the chunk bytes for the whole test. When chunks_ grows, the inner
        // vectors are moved and their heap buffers stay where they are, so the pointer used for A
        // is still good after B is added.
        chunks_.push_back(SpkLayerChunk("DDM ", std::vector<uint8_t>(archive.begin(), archive.end())));
        auto* chunk = reinterpret_cast<SpChunk*>(chunks_.back().data());
        SpkEssenceBase* e = SetUpNNTextureDDMInstance(chunk);
        // A fatal assertion can't be used in a function that returns a value, so a null essence is
        // reported here and the attach is skipped by the test below.
        EXPECT_NE(nullptr, e);
        if (e) {
            EXPECT_EQ(1, e->AttachChunkData(chunk));
        }
        return e;
    }

    // The argument order makes a_ texture 0 and b_ texture 1; texture number 2 is therefore the
    // first one outside the leaf.
    void LoadOne(const CkMomentum& record) { LoadTextured({record}, a_, b_); }
    // The modules made again after the caller seeded rand.
    void Rebuild()
    {
        // Seeding directly before this call makes the module's first draw repeat the test's own,
        // whatever LoadOne drew earlier.
        Remake();
        // The new modules have to be chained again by hand. Writing the bound as i + 1 < size
        // keeps it right for an empty list, where size - 1 would wrap round.
        for (size_t i = 0; i + 1 < modules_.size(); ++i) modules_[i]->m_next = modules_[i + 1];
    }
    // Pointers become letters and a surface call becomes "s" with its number, so "A s1" means that
    // A was attached and then surface 1 was set.
    std::string Textures() const { return drawable_->Textures({{a_, "A"}, {b_, "B"}}); }
    // at() throws when no module was made, instead of reading past the vector.
    uint16_t Status(size_t i = 0) const { return modules_.at(i)->m_status; }

    // The one UV rectangle of the frame, or none.
    void ExpectRect(const Rect* want, const std::string& where) const
    {
        const auto uvs = drawable_->Uvs();
        if (!want) {
            EXPECT_TRUE(uvs.empty()) << where;
            return;
        }
        // Fatal, because uvs[0] is read next; it leaves this helper but not the calling test.
        ASSERT_EQ(1u, uvs.size()) << where;
        EXPECT_EQ('R', uvs[0].kind) << where;
        EXPECT_EQ(0u, uvs[0].set) << where;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR((*want)[i], uvs[0].uv[i], 1e-6) << where << " corner value " << i;
    }

    DdsRecorder uploads_;
    std::vector<std::vector<uint8_t>> chunks_;
    // Null until SetUp fills them, so the deletes in TearDown do nothing for a texture that was
    // not reached.
    SpkEssenceBase* a_ = nullptr;
    SpkEssenceBase* b_ = nullptr;
};

// --- Timed key lists ------------------------------------------------------------------

TEST_F(AcmTextureModules, TimedListsFrameByFrame)
{
    struct Case {
        const char* name;
        uint32_t id;
        // The values of a key are its duration in frames, texture, surface, columns, rows and
        // cell; lists for 255 give the first two alone.
        std::vector<CkTextureKey> keys;
        uint32_t loop;
        std::vector<std::string> frames; // attach and surface calls
        std::vector<int> rectKey;        // 251: the key whose cell is set, -1 none
        uint16_t status;                 // at the end
    };
    // In the first case key 0 holds frames 0 and 1. Frame 2 reaches key 1, attaches B, passes on
    // at once and attaches B again for key 2, hence "B B". With 1.5 frames a key, B shows at frame
    // 2 but ends at 3.0, not 3.5, as time left over is carried into the next key.
    const Case cases[] = {
        {"zero-length key passes in the frame that reaches it",
         255,
         {{2, 0}, {0, 1}, {1, 1}},
         1,
         {"A", "", "B B", "A", "", "B B", "A"},
         {},
         0},
        {"without loop the last key stops it and stays attached",
         255,
         {{2, 0}, {0, 1}, {1, 1}},
         0,
         {"A", "", "B B", "", "", ""},
         {},
         ACM_STATUS_STOPPED},
        {"a looping round of zero-length keys disables in its first update",
         255,
         {{0, 0}, {0, 1}},
         1,
         {"A B A", "", ""},
         {},
         ACM_STATUS_DISABLED},
        {"zero-length keys without loop run to the last and stop",
         255,
         {{0, 0}, {0, 1}},
         0,
         {"A B", "", ""},
         {},
         ACM_STATUS_STOPPED},
        {"durations of one and a half frames",
         255,
         {{1.5f, 0}, {1.5f, 1}},
         1,
         {"A", "", "B", "A", "", "B"},
         {},
         0},
        {"texture then surface; a zero-length key without texture is passed over",
         250,
         {{1, 0, 2}, {0, 5, 0}, {1, 1, 1}},
         1,
         {"A s2", "B s1", "A s2", "B s1"},
         {},
         0},
        {"a surface past the texture's count disables",
         250,
         {{1, 0, 0}, {1, 1, 2}},
         1,
         {"A s0", "", "", ""},
         {},
         ACM_STATUS_DISABLED},
        {"a key without texture disables",
         255,
         {{1, 0}, {1, 7}},
         1,
         {"A", "", ""},
         {},
         ACM_STATUS_DISABLED},
        {"surface then texture, and the key's grid cell",
         251,
         {{1, 0, 1, 4, 0, 5}, {1, 1, 0, 3, 2, 4}, {1, 0, 2, 4, 0, -1}},
         1,
         {"s1 A", "s0 B", "s2 A", "s1 A"},
         {0, 1, 2, 0},
         0},
        {"after its stop the pattern list sets no rectangle",
         251,
         {{1, 0, 0, 2, 0, 3}},
         0,
         {"s0 A", "", ""},
         {0, -1, -1},
         ACM_STATUS_STOPPED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadOne(AcmRecord(c.id, CkTextureKeysBlock(c.id, c.keys, c.loop)));
        // The frames run on one module without reloading, so each expected string depends on the
        // time used up by the earlier ones.
        for (size_t f = 0; f < c.frames.size(); ++f) {
            Step();
            const std::string where = "frame " + std::to_string(f);
            EXPECT_EQ(c.frames[f], Textures()) << where;
            if (c.id == 251) {
                const int k = c.rectKey[f];
                // The empty rectangle is a filler for -1; a null pointer is passed then and it is
                // not read.
                const Rect r = k >= 0 ? CellRect(c.keys[k].columns, c.keys[k].rows, c.keys[k].cell) : Rect{};
                ExpectRect(k >= 0 ? &r : nullptr, where);
            } else {
                // The other two kinds of list must leave the texture coordinates alone.
                EXPECT_TRUE(drawable_->Uvs().empty()) << where;
            }
        }
        // Masked to two bits, so that other status bits can't upset the comparison.
        EXPECT_EQ(c.status, Status() & (ACM_STATUS_STOPPED | ACM_STATUS_DISABLED));
    }
}

TEST_F(AcmTextureModules, TimedListsRejectEmptyOrOutsideLists)
{
    for (uint32_t id : {250u, 251u, 255u}) {
        SCOPED_TRACE(id);
        LoadOne(AcmRecord(id, CkTextureKeysBlock(id, {}, 1)));
        // Checked before the first Step: the list is turned down while the module is being made.
        // The Step after it shows that a disabled module attaches nothing.
        EXPECT_NE(0, Status() & ACM_STATUS_DISABLED);
        Step();
        EXPECT_EQ("", Textures());
        // A null list.
        LoadOne(AcmRecord(id, CkBlock().U32(0).U32(1).U32(0).Done()));
        EXPECT_NE(0, Status() & ACM_STATUS_DISABLED);
        Step();
        EXPECT_EQ("", Textures());
    }
}

TEST_F(AcmTextureModules, TimedListsStartAtARandomKeyWhenAsked)
{
    // Each key has its own surface number, so the recorded string tells which key came first.
    const std::vector<CkTextureKey> keys = {{1, 0, 0, 2, 0, 0}, {1, 1, 1, 2, 0, 1}, {1, 0, 2, 2, 0, 3}};
    // The same keys in the two call orders: 250 attaches the texture before the surface, 251 after
    // it.
    const char* surfaceShown[] = {"A s0", "B s1", "A s2"};
    const char* patternShown[] = {"s0 A", "s1 B", "s2 A"};
    std::set<unsigned> starts;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        // The expected key is drawn rather than written down, since rand gives different sequences
        // in different C libraries. It must be the same call with the same range as the module's
        // first draw.
        const unsigned k = SpkRandomI(3);
        starts.insert(k);
        for (uint32_t id : {250u, 251u}) {
            LoadOne(AcmRecord(id, CkTextureKeysBlock(id, keys, 1, 1)));
            // Seeds again to rewind rand to where k was drawn; without it the module would get a
            // later number.
            std::srand(seed);
            Rebuild();
            Step();
            EXPECT_EQ(id == 250 ? surfaceShown[k] : patternShown[k], Textures()) << id;
        }
        // The word must be 1; 255 has none.
        LoadOne(AcmRecord(250, CkTextureKeysBlock(250, keys, 1, 2)));
        // The same seeds as above, yet the list must begin at key 0 for all of them.
        std::srand(seed);
        Rebuild();
        Step();
        EXPECT_EQ("A s0", Textures());
    }
    EXPECT_GE(starts.size(), 2u) << "the seeds should not all draw the same key";
}

// --- Grid cells at a fixed rate --------------------------------------------------------

CkTexturePatternEasy Pattern(int32_t start, int32_t end, uint32_t direction, uint32_t loop, float time = 1.0f)
{
    // Four columns and rows 0 make a grid of 16 cells, 0 to 15. Texture 0 with surface 1 makes
    // each load read "A s1".
    CkTexturePatternEasy p;
    p.time = time;
    p.columns = 4;
    p.rows = 0;
    p.texture = 0;
    p.surface = 1;
    p.startCell = start;
    p.endCell = end;
    p.direction = direction;
    p.loop = loop;
    return p;
}

TEST_F(AcmTextureModules, PatternEasyPlaysEachModeCellByCell)
{
    struct Case {
        const char* name;
        CkTexturePatternEasy p;
        std::vector<int> cells; // the rectangle's cell per frame, -1 none
        std::vector<int> loads; // cells loaded per frame
        uint16_t status;
    };
    // A grid of 4 x 2, where cell 5 is row 1, column 1 and its rectangle is {0.25, 0.5, 0.5, 1};
    // taking the rows from the columns would give a height of 0.25.
    CkTexturePatternEasy twoRows = Pattern(5, 6, 0, 1);
    twoRows.rows = 2;
    // Both ends belong to the range, and a start beyond the end runs over the edge: forward 14 to
    // 1 is 14, 15, 0, 1. At half a frame per cell the first step loads cells 0 and 1 and shows 1.
    // Equal start and end load once, hold without stopping even when not looping, and take a
    // direction that is otherwise refused.
    const Case cases[] = {
        {"forward, looping", Pattern(2, 4, 0, 1), {2, 3, 4, 2, 3}, {1, 1, 1, 1, 1}, 0},
        {"forward once", Pattern(2, 4, 0, 0), {2, 3, 4, -1, -1}, {1, 1, 1, 0, 0}, ACM_STATUS_STOPPED},
        {"forward across the last cell", Pattern(14, 1, 0, 1), {14, 15, 0, 1, 14}, {1, 1, 1, 1, 1}, 0},
        {"backward across cell 0", Pattern(1, 14, 1, 1), {1, 0, 15, 14, 1}, {1, 1, 1, 1, 1}, 0},
        {"backward", Pattern(4, 2, 1, 1), {4, 3, 2, 4, 3}, {1, 1, 1, 1, 1}, 0},
        {"backward once", Pattern(4, 2, 1, 0), {4, 3, 2, -1}, {1, 1, 1, 0}, ACM_STATUS_STOPPED},
        {"one cell held", Pattern(5, 5, 0, 0), {5, 5, 5, 5}, {1, 0, 0, 0}, 0},
        {"two cells a frame", Pattern(0, 15, 0, 1, 0.5f), {1, 3, 5, 7}, {2, 2, 2, 2}, 0},
        {"four columns, two rows", twoRows, {5, 6, 5}, {1, 1, 1}, 0},
        {"a third direction is refused", Pattern(1, 3, 2, 1), {-1, -1}, {0, 0}, ACM_STATUS_DISABLED},
        {"a third direction holding one cell", Pattern(3, 3, 2, 1), {3, 3}, {1, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadOne(AcmRecord(254, CkTexturePatternEasyBlock(c.p)));
        for (size_t f = 0; f < c.cells.size(); ++f) {
            Step();
            const std::string where = "frame " + std::to_string(f);
            std::string loads;
            // Two loads in a frame give "A s1 A s1", no loads an empty string.
            for (int i = 0; i < c.loads[f]; ++i) loads += i ? " A s1" : "A s1";
            EXPECT_EQ(loads, Textures()) << where;
            // Also computed for cell -1, where the result is dropped in favour of a null pointer.
            const Rect r = CellRect(c.p.columns, c.p.rows, c.cells[f]);
            ExpectRect(c.cells[f] >= 0 ? &r : nullptr, where);
        }
        EXPECT_EQ(c.status, Status() & (ACM_STATUS_STOPPED | ACM_STATUS_DISABLED));
    }
}

TEST_F(AcmTextureModules, PatternEasyRefusesWhatItCannotShow)
{
    struct Case {
        const char* name;
        CkTexturePatternEasy p;
    };
    // Five copies of one valid pattern; each gets a single bad value below, so a refusal can be
    // put down to that field.
    CkTexturePatternEasy texture = Pattern(0, 3, 0, 1), surface = texture, start = texture, end = texture,
                         time = texture;
    // The first numbers outside are used: texture 2 of two, surface 3 of A's three, cell 16 of 16
    // and, at the lower end, cell -1.
    texture.texture = 2;
    surface.surface = 3;
    start.startCell = 16;
    end.endCell = -1;
    time.time = 0.00005f;
    const Case cases[] = {
        {"texture past the leaf's", texture},
        {"surface past the texture's", surface},
        {"start cell past the grid", start},
        {"end cell below 0", end},
        {"time per cell too small", time},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadOne(AcmRecord(254, CkTexturePatternEasyBlock(c.p)));
        // The refusal is already there before any Step, so it comes from making the module.
        EXPECT_NE(0, Status() & ACM_STATUS_DISABLED);
        Step();
        EXPECT_EQ("", Textures());
        EXPECT_TRUE(drawable_->Uvs().empty());
    }
}

TEST_F(AcmTextureModules, PatternEasyRandomFirstCellStaysInItsRange)
{
    struct Case {
        const char* name;
        CkTexturePatternEasy p;
        int base;       // the first cell is base + R(range), less the cells at or past 16
        unsigned range; // 0: cell 0
    };
    // The range counts both ends. Forward from 14 to 3 covers 14, 15, 0, 1, 2, 3, which is 6
    // cells; a draw of 5 gives 19 and, less 16, cell 3. Backward from 2 to 13 covers 6 cells too,
    // counted up from 13.
    const Case cases[] = {
        {"forward", Pattern(2, 9, 0, 1), 2, 8},
        {"forward across the last cell", Pattern(14, 3, 0, 1), 14, 6},
        {"backward across cell 0", Pattern(2, 13, 1, 1), 13, 6},
        {"backward", Pattern(9, 2, 1, 1), 2, 8},
        {"one cell shows cell 0", Pattern(5, 5, 0, 1), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkTexturePatternEasy p = c.p;
        // Set on a copy, because the cases are const.
        p.randomStart = 1;
        for (unsigned seed = 1; seed <= 6; ++seed) {
            std::srand(seed);
            // A range of 0 draws nothing and expects cell 0, even though that pattern's start and
            // end are cell 5.
            int cell = c.range ? c.base + int(SpkRandomI(c.range)) : 0;
            if (cell >= 16) cell -= 16;
            LoadOne(AcmRecord(254, CkTexturePatternEasyBlock(p)));
            // LoadOne has made the module once already, so rand is rewound before it is made
            // again.
            std::srand(seed);
            Rebuild();
            Step();
            const Rect r = CellRect(4, 0, cell);
            ExpectRect(&r, "seed " + std::to_string(seed));
        }
    }
}

TEST_F(AcmTextureModules, PatternEasyAfterItsWindow)
{
    // Window 0 .. 2; the calls after it run with the record's flags.
    const struct {
        const char* name;
        uint32_t flags;
        bool reset;
    } cases[] = {
        {"the rectangle goes back to the whole texture", ACD_MOM_KEEP_CALLING, true},
        {"the effect is kept", ACD_MOM_KEEP_CALLING | ACD_MOM_KEEP_AFFECTION, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadOne(AcmRecord(254, CkTexturePatternEasyBlock(Pattern(2, 9, 0, 1)), 0, 2, c.flags));
        // Frames 0, 1 and 2 lie in the window and show cells 2, 3 and 4, which leaves m_cell at 4.
        for (int f = 0; f < 3; ++f) Step();
        // The cast relies on the single record of id 254 being the first module.
        auto* m = static_cast<_acmTexturePatternAnimationEasy*>(modules_[0]);
        EXPECT_EQ(4, m->m_cell);
        for (int f = 0; f < 2; ++f) {
            Step();
            EXPECT_EQ("", Textures()) << "nothing is loaded after the window";
            const Rect whole = {0, 0, 1, 1}, last = CellRect(4, 0, 4);
            // Either way a rectangle is set in both later frames: {0, 0, 1, 1} after a reset, or
            // the one of cell 4 when the effect is kept.
            ExpectRect(c.reset ? &whole : &last, "after " + std::to_string(f));
        }
        EXPECT_EQ(c.reset ? 2 : 4, m->m_cell) << "the start cell, not loaded";
    }
}

// --- Surfaces at a fixed rate ----------------------------------------------------------

CkTextureSurfaceEasy Surfaces(int32_t t0, int32_t s0, int32_t t1, int32_t s1, uint32_t loop, float time = 1.0f)
{
    // The range goes from surface s0 of texture t0 to surface s1 of texture t1, both included;
    // time is in frames per surface.
    CkTextureSurfaceEasy p;
    p.time = time;
    p.startTexture = t0;
    p.startSurface = s0;
    p.endTexture = t1;
    p.endSurface = s1;
    p.loop = loop;
    return p;
}

TEST_F(AcmTextureModules, SurfaceEasyStepsThroughSurfacesAndTextures)
{
    struct Case {
        const char* name;
        CkTextureSurfaceEasy p;
        std::vector<std::string> frames;
        uint16_t status;
    };
    // From A's surface 1 to B's surface 1 the steps are A 1, A 2, B 0, B 1 and round again, as a
    // texture is left after its last surface. An end surface of 5 on B is accepted, and the round
    // turns after B's surface 1. Each change attaches the texture both before and after its
    // surface call.
    const Case cases[] = {
        {"into the next texture and round again",
         Surfaces(0, 1, 1, 1, 1),
         {"A s1 A", "A s2 A", "B s0 B", "B s1 B", "A s1 A", "A s2 A"},
         0},
        {"two frames a surface", Surfaces(0, 1, 1, 1, 1, 2), {"A s1 A", "", "A s2 A", "", "B s0 B"}, 0},
        {"stops at the end", Surfaces(1, 0, 1, 1, 0), {"B s0 B", "B s1 B", "", ""}, ACM_STATUS_STOPPED},
        {"the texture's last surface ends it before the end surface",
         Surfaces(1, 0, 1, 5, 1),
         {"B s0 B", "B s1 B", "B s0 B"},
         0},
        {"start after end", Surfaces(1, 0, 0, 0, 1), {"", ""}, ACM_STATUS_DISABLED},
        {"end texture past the leaf's", Surfaces(0, 0, 2, 0, 1), {""}, ACM_STATUS_DISABLED},
        {"one texture, start surface after end", Surfaces(0, 2, 0, 1, 1), {""}, ACM_STATUS_DISABLED},
        {"start surface past the texture's", Surfaces(1, 2, 1, 2, 1), {""}, ACM_STATUS_DISABLED},
        {"time per surface too small", Surfaces(0, 0, 1, 0, 1, 0.00005f), {""}, ACM_STATUS_DISABLED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadOne(AcmRecord(253, CkTextureSurfaceEasyBlock(c.p)));
        for (size_t f = 0; f < c.frames.size(); ++f) {
            Step();
            EXPECT_EQ(c.frames[f], Textures()) << "frame " << f;
        }
        // For a refused range this bit is what tells a disabled module from one that merely had
        // nothing to load.
        EXPECT_EQ(c.status, Status() & (ACM_STATUS_STOPPED | ACM_STATUS_DISABLED));
    }
}

TEST_F(AcmTextureModules, SurfaceEasyRandomStartNeverOnTheEndTexture)
{
    CkTextureSurfaceEasy p = Surfaces(0, 0, 1, 1, 1);
    p.randomStart = 1;
    std::set<unsigned> surfaces;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::srand(seed);
        // A range of 1 can give nothing but 0, yet the call is kept: the test has to make the
        // module's draws in the same order for the surface below to match.
        const unsigned texture = SpkRandomI(1); // of the start texture only
        const unsigned surface = SpkRandomI(3); // of texture A's three
        ASSERT_EQ(0u, texture);
        surfaces.insert(surface);
        LoadOne(AcmRecord(253, CkTextureSurfaceEasyBlock(p)));
        std::srand(seed);
        Rebuild();
        Step();
        EXPECT_EQ("A s" + std::to_string(surface) + " A", Textures()) << seed;
    }
    // Guards against seeds that all give one surface, with which a fixed start could pass.
    EXPECT_GE(surfaces.size(), 2u);
    // On the end texture the surface is drawn below the end surface.
    p = Surfaces(1, 0, 1, 1, 1);
    p.randomStart = 1;
    std::srand(3);
    // The end surface is 1, so the range is 1 and the expected string comes out as "B s0 B".
    const unsigned surface = SpkRandomI(1);
    LoadOne(AcmRecord(253, CkTextureSurfaceEasyBlock(p)));
    std::srand(3);
    Rebuild();
    Step();
    EXPECT_EQ("B s" + std::to_string(surface) + " B", Textures());
}

TEST_F(AcmTextureModules, SurfaceEasyGoesBackToItsStartAfterTheWindow)
{
    // Both runs keep calling the module after the window; they differ in whether its effect is
    // kept.
    for (uint32_t flags : {ACD_MOM_KEEP_CALLING, ACD_MOM_KEEP_CALLING | ACD_MOM_KEEP_AFFECTION}) {
        SCOPED_TRACE(flags);
        LoadOne(AcmRecord(253, CkTextureSurfaceEasyBlock(Surfaces(0, 1, 1, 1, 1)), 0, 2, flags));
        // Three frames walk A 1, A 2, B 0, so the window ends on texture 1, surface 0.
        for (int f = 0; f < 3; ++f) Step();
        auto* m = static_cast<_acmTextureSurfaceAnimationEasy*>(modules_[0]);
        EXPECT_EQ(1, m->m_textureNumber);
        EXPECT_EQ(0, m->m_surface);
        Step();
        EXPECT_EQ("", Textures()) << "nothing is loaded after the window";
        const bool kept = flags & ACD_MOM_KEEP_AFFECTION;
        // Without the keep flag the numbers return to the start, texture 0 and surface 1, though
        // nothing is attached to show it.
        EXPECT_EQ(kept ? 1 : 0, m->m_textureNumber);
        EXPECT_EQ(kept ? 0 : 1, m->m_surface);
    }
}

// --- Texture set ------------------------------------------------------------------------

TEST_F(AcmTextureModules, TextureSetEveryFrameAndByControl)
{
    struct Case {
        const char* name;
        CkTextureSet p;
        std::string shown; // every frame
    };
    // The first and third values are the texture and the surface. A texture must lie within 0 and
    // 1, while a surface is held to its upper limit alone, so -1 passes through to the drawable.
    const Case cases[] = {
        {"fixed", {1, 0, 1, 0}, "B s1 B"},
        {"a negative surface below the count", {0, 0, -1, 0}, "A s-1 A"},
        {"texture past the leaf's", {2, 0, 0, 0}, ""},
        {"negative texture", {-1, 0, 0, 0}, ""},
        {"surface past the texture's", {1, 0, 2, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadOne(AcmRecord(256, CkTextureSetBlock(c.p)));
        for (int f = 0; f < 3; ++f) {
            Step();
            // The same string in all three frames shows that the set is repeated each frame and
            // not just on a change.
            EXPECT_EQ(c.shown, Textures()) << f;
        }
        // Disabled exactly when nothing is expected to be shown.
        EXPECT_EQ(c.shown.empty(), (Status() & ACM_STATUS_DISABLED) != 0);
    }

    // The control call picks texture and surface; out of range they fall back to
    // texture 0 and surface -1.
    const struct {
        // The texture is settled first and the surface is then measured against it. For {7, 1}
        // texture 7 becomes 0 and surface 1 fits A; for {1, 2} B has no surface 2, so -1 is used.
        // A surface of -3 is below the count and stays.
        int a, b;
        const char* shown;
    } controls[] = {{0, 2, "A s2 A"}, {1, 2, "B s-1 B"}, {7, 1, "A s1 A"}, {-1, 0, "A s0 A"}, {1, -3, "B s-3 B"}};
    CkMomentum record = AcmRecord(256, CkTextureSetBlock({1, 0, 1, 0}));
    // Must equal the first argument of the control calls below, or they would not be meant for
    // this module.
    record.control = 6;
    LoadOne(record);
    Step();
    for (const auto& c : controls) {
        // The module is not loaded again between the calls, so each one replaces the choice of the
        // call before it.
        modules_[0]->_setMomentumControlId(6, c.a, c.b);
        Step();
        EXPECT_EQ(c.shown, Textures()) << c.a << ", " << c.b;
    }
    // A disabled module stays so.
    record.params = CkTextureSetBlock({5, 0, 0, 0});
    LoadOne(record);
    Step();
    // Texture 0 and surface 0 would be valid here, so the empty result comes from the disabled
    // state and not from the numbers.
    modules_[0]->_setMomentumControlId(6, 0, 0);
    Step();
    EXPECT_EQ("", Textures());
}

TEST_F(AcmTextureModules, TextureSetDrawsUpToTheGivenNumbers)
{
    std::set<std::string> seen;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::srand(seed);
        // A given number of 1 means a draw from 0 and 1, hence the range of 2. The texture is
        // drawn before the surface, and both archives have surfaces 0 and 1, so each pair can be
        // shown.
        const unsigned texture = SpkRandomI(2);
        const unsigned surface = SpkRandomI(2);
        const std::string name = texture ? "B" : "A";
        const std::string want = name + " s" + std::to_string(surface) + " " + name;
        seen.insert(want);
        LoadOne(AcmRecord(256, CkTextureSetBlock({1, 1, 1, 1})));
        // No Rebuild here, unlike the random starts above: this module draws during Step, so
        // seeding just before it is enough.
        std::srand(seed);
        Step();
        EXPECT_EQ(want, Textures()) << seed;
    }
    // At least two different pairs must turn up, or a module that ignores the draw could pass.
    EXPECT_GE(seen.size(), 2u);
}

} // namespace

// The render-target description and its buffers, over a started spangle layer and a
// GL table that records instead of drawing.
#include <gtest/gtest.h>

#include "game/frame/render/Corvenna.h"
#include "nn/SpkBase.h"
#include "nn/SpkBufferManager.h"
#include "nnlib/Texture/nnTexList.h"
#include "tests/fixtures/NnGlRecorder.h"

#include <string>
#include <vector>

namespace {

// One buffer as the tests see it: id and size word come from the buffer manager, width and height
// from the recorded texture upload. A size of -1 means no upload was left to pair with the buffer.
struct Made {
    int id;
    unsigned type;
    double width, height;
};

class CorvennaBufferTest : public ::testing::Test {
protected:
    void SetUp() override { SpkInitCorvennaSystem(arena_, sizeof arena_); }
    void TearDown() override
    {
        // The delete frees just the parser's own buffers, so the loop then detaches whatever is
        // left. One test attaches a list that lives on its stack, and the manager would otherwise
        // keep a pointer to it into the next test.
        DeleteBufferResorce();
        for (int id = 0; id < CORVENNA_BUFFER_IDS; ++id)
            SpkBufferManagerDetach(id);
        SpkExitCorvennaSystem();
    }

    // The buffers made: ids with their size word and the texture's size.
    std::vector<Made> Parse(const std::string& text)
    {
        // Drops calls recorded earlier, so that the sizes below belong to this text alone.
        gl_.Clear();
        _CreateBufferFromText(text.c_str(), 1280, 768, 800, 480);
        std::vector<double> sizes;
        for (const NnGlCall& c : gl_.Calls())
            if (c.name == "glTexImage2D") {
                // Arguments 3 and 4 of glTexImage2D are the width and the height.
                sizes.push_back(c.args[3]);
                sizes.push_back(c.args[4]);
            }
        std::vector<Made> made;
        for (int id = 0; id < CORVENNA_BUFFER_IDS; ++id) {
            unsigned word = 0;
            if (SpkBufferManagerGetData(id, &word)) {
                // Pairs the buffers in id order with the uploads in call order, which is right
                // only while a text names its ids in rising order. The delete test names 10 before
                // 0 and therefore ignores the result.
                const size_t i = made.size() * 2;
                made.push_back({id, word, i < sizes.size() ? sizes[i] : -1, i + 1 < sizes.size() ? sizes[i + 1] : -1});
            }
        }
        EXPECT_EQ(made.size() * 2, sizes.size()) << "one texture per buffer";
        return made;
    }

    NnGlRecorder gl_;
    // Shared by the tests of this fixture; SetUp starts the layer on it afresh each time.
    alignas(32) static inline unsigned char arena_[1 << 20];
};

void ExpectMade(const std::vector<Made>& want, const std::vector<Made>& got, const char* what)
{
    // A differing count leaves this helper at once, which keeps got[i] below within range.
    ASSERT_EQ(want.size(), got.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(want[i].id, got[i].id) << what;
        EXPECT_EQ(want[i].type, got[i].type) << what;
        EXPECT_EQ(want[i].width, got[i].width) << what;
        EXPECT_EQ(want[i].height, got[i].height) << what;
    }
}

TEST_F(CorvennaBufferTest, BuiltInTextMakesTheDisplayAndGameBuffers)
{
    ExpectMade({{0, 1, 1280, 768}, {1, 1, 800, 480}}, Parse(buffer_ini_file), "built in");
}

TEST_F(CorvennaBufferTest, DescriptionLines)
{
    const std::string longName = "name = \"" + std::string(1100, 'x') + "\"\n";
    // A tag past the line's 1024 characters is not read.
    std::string hidden(1030, ' ');
    hidden += "#texture = \"9\"\n";
    // Parse gives a display of 1280 x 768 and a render size of 800 x 480. A % scales the render
    // size (0.5 * 800 = 400, 2 * 480 = 960), an & the display (0.25 * 1280 = 320), and a bare
    // number is taken as it is. A side that is not given is 256.
    const struct {
        const char* what;
        std::string text;
        std::vector<Made> made;
    } cases[] = {
        {"render prefix", "#texture = \"3\"\nsize_w = \"%0.5\"\nsize_h = \"%2\"\n#end\n~\n", {{3, 1, 400, 960}}},
        {"display prefix", "#render_texture = \"4\"\nsize_w = \"&0.25\"\nsize_h = \"&1.0\"\n#end\n~", {{4, 2, 320, 768}}},
        {"plain sizes", "#framebuffer = \"5\"\nsize_w = \"256\"\nsize_h = \"100\"\n#end\n~", {{5, 3, 256, 100}}},
        {"default sizes", "#texture = \"6\"\n#end\n~", {{6, 1, 256, 256}}},
        {"ends at ~ without newline", "#texture = \"7\"\n#end\n~#texture = \"8\"\n#end\n", {{7, 1, 256, 256}}},
        {"no ~ at all", "#texture = \"7\"\n#end", {{7, 1, 256, 256}}},
        {"type 4 makes nothing", "#shader = \"2\"\nfx = \"a\"\nvertex = \"v\"\n#end\n~", {}},
        {"#end without a type", "#end\nsize_w = \"&1\"\n#end\n~", {}},
        {"unknown lines", "; a comment\n  #texture = \"5\"\nwidth = \"99\"\n#texture = \"2\"\nsize_wx = \"12\"\n#end\n~",
         {{2, 1, 12, 256}}},
        {"long line", "#texture = \"3\"\n" + longName + hidden + "#end\n~", {{3, 1, 256, 256}}},
        {"id outside the table", "#texture = \"300\"\n#end\n#texture = \"-1\"\n#end\n~", {}},
    };
    for (const auto& c : cases) {
        ExpectMade(c.made, Parse(c.text), c.what);
        // Parse looks through the whole id table, so a buffer left from this case would turn up in
        // the next one's result.
        DeleteBufferResorce();
        for (int id = 0; id < CORVENNA_BUFFER_IDS; ++id)
            SpkBufferManagerDetach(id);
    }
}

TEST_F(CorvennaBufferTest, DeleteFreesOnlyItsOwnBuffers)
{
    // Another owner's list under number 10 with size word 1, as environment 0 publishes
    // its render surface.
    _NNS_TEXINFO info = {77, {}};
    _NNS_TEXLIST other = {1, &info};
    SpkBufferManagerAttach(&other, 10, 1);
    // An id taken already keeps its data; the parser's texture is given back.
    Parse("#texture = \"10\"\n#end\n#texture = \"0\"\n#end\n~");
    EXPECT_EQ(&other, SpkBufferManagerGetData(10, nullptr));
    int deletes = 0;
    for (const NnGlCall& c : gl_.Calls())
        deletes += c.name == "glDeleteTextures";
    // This is the texture made for id 10, which found its number taken.
    EXPECT_EQ(1, deletes);

    gl_.Clear();
    DeleteBufferResorce();
    std::vector<std::string> names;
    for (const NnGlCall& c : gl_.Calls())
        names.push_back(c.name);
    // Comparing the full list of names also catches a call of another kind, not just a second
    // delete.
    EXPECT_EQ(std::vector<std::string>{"glDeleteTextures"}, names) << "buffer 0 only";
    EXPECT_EQ(77u, info.texture);
    // Twice is harmless: nothing is freed again.
    gl_.Clear();
    DeleteBufferResorce();
    EXPECT_TRUE(gl_.Calls().empty());
}

} // namespace

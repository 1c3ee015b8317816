// The texture-file loaders: DDS files a texture-file list names, read from a
// temporary texture directory, with the levels going to a recorder and the GL calls
// to a table that hands out texture names.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "nn/SpkNnu.h"
#include "nn/SpkTexFile.h"
#include "nnlib/nnBinImage.h"
#include "tools/contentkit/formats/CkDds.h"
#include "tests/fixtures/DdsRecorder.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/TempDir.h"

namespace {

// Texture names handed out start here, above the names 9 and 77 that the tests use for ready-made
// textures, so the two kinds cannot be confused.
constexpr GLuint kFirstName = 100;
// Differs from 0, which the loader writes for a failed entry, so a test can tell an entry that
// failed from one that was never touched.
constexpr uint32_t kUntouchedTexture = 0xDEADu;

// Answers a reference, so that GenTextures can advance the counter and a test can set it back.
GLuint& NextName()
{
    static GLuint next = kFirstName;
    return next;
}

void GenTextures(GLsizei n, GLuint* names)
{
    // Logs one call per name, even when several are asked for at once, so that Kept can pair each
    // name with its deletion.
    for (GLsizei i = 0; i < n; ++i) {
        names[i] = NextName()++;
        NnGlCallLog().push_back({"glGenTextures", {double(names[i])}});
    }
}

void DeleteTextures(GLsizei n, const GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
        NnGlCallLog().push_back({"glDeleteTextures", {double(names[i])}});
}

// Starts from the recorder's table and replaces two slots, so the other GL calls are still logged
// by the recorder.
NnGlTable MakeTable()
{
    NnGlTable t = nn_gl_recorder::kTable;
    t.GenTextures = &GenTextures;
    t.DeleteTextures = &DeleteTextures;
    return t;
}

// The recording table, with texture names from 100 up and deletions by name.
class TextureGl {
public:
    TextureGl()
    {
        // The log and the counter outlive a test, so both are reset before the table goes in;
        // otherwise a test would see the calls and names of the one before.
        NnGlCallLog().clear();
        NextName() = kFirstName;
        nnSetGlTable(&kTable);
    }
    ~TextureGl() { nnSetGlTable(nullptr); }
    TextureGl(const TextureGl&) = delete;
    TextureGl& operator=(const TextureGl&) = delete;

    void Clear() { NnGlCallLog().clear(); }
    const std::vector<NnGlCall>& Calls() const { return NnGlCallLog(); }

    // Minification and magnification filter each texture was given while bound.
    std::map<GLuint, std::pair<int, int>> Filters() const
    {
        std::map<GLuint, std::pair<int, int>> out;
        // Replays the log. A bind to GL_TEXTURE_2D sets the current name and later filter calls
        // count for that name, because glTexParameteri itself names a target and not a texture. If
        // a filter is set twice, the last value stays.
        GLuint bound = 0;
        for (const NnGlCall& c : Calls()) {
            if (c.name == "glBindTexture" && c.args[0] == GL_TEXTURE_2D)
                bound = GLuint(c.args[1]);
            if (c.name == "glTexParameteri" && c.args[1] == GL_TEXTURE_MIN_FILTER)
                out[bound].first = int(c.args[2]);
            if (c.name == "glTexParameteri" && c.args[1] == GL_TEXTURE_MAG_FILTER)
                out[bound].second = int(c.args[2]);
        }
        return out;
    }
    // Names made and not deleted again.
    std::vector<GLuint> Kept() const
    {
        // Names are in the order they were made, so a test can compare the whole vector.
        std::vector<GLuint> kept;
        for (const NnGlCall& c : Calls()) {
            if (c.name == "glGenTextures")
                kept.push_back(GLuint(c.args[0]));
            if (c.name == "glDeleteTextures")
                std::erase(kept, GLuint(c.args[0]));
        }
        return kept;
    }

private:
    // Static, so that the table handed to nnSetGlTable as a pointer does not depend on the life of
    // one TextureGl.
    static inline const NnGlTable kTable = MakeTable();
};

// Builds the string from the byte range, so zero bytes inside an image do not end it.
std::string Str(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// A texture list of n entries, each holding kUntouchedTexture.
struct TexList {
    // The buffer is sized first and the list is then set up inside it, so list is valid for as
    // long as buffer is neither resized nor destroyed.
    explicit TexList(int n) : buffer(nnEstimateTexlistSize(n))
    {
        nnSetUpTexlist(&list, n, buffer.data());
        for (int i = 0; i < n; ++i)
            list->entries[i].texture = kUntouchedTexture;
    }
    uint32_t operator[](int i) const { return list->entries[i].texture; }
    std::vector<uint8_t> buffer;
    _NNS_TEXLIST* list = nullptr;
};

NNS_TEXFILE Entry(uint32_t type, uint32_t minFilter, uint32_t magFilter)
{
    // Zeroes the whole entry, so a file entry has texture 0 and a texture entry has no file name.
    NNS_TEXFILE f{};
    f.type = type;
    f.minFilter = minFilter;
    f.magFilter = magFilter;
    return f;
}

NNS_TEXFILE File(const char* name, uint32_t minFilter = NND_TEXFILTER_LINEAR, uint32_t magFilter = NND_TEXFILTER_LINEAR)
{
    NNS_TEXFILE f = Entry(NND_TEXFILE_TYPE_FILE, minFilter, magFilter);
    // Keeps the pointer and makes no copy, so the string must outlive the entry.
    f.fileName = name;
    return f;
}

NNS_TEXFILE Texture(uint32_t name, uint32_t minFilter = NND_TEXFILTER_LINEAR, uint32_t magFilter = NND_TEXFILTER_LINEAR)
{
    NNS_TEXFILE f = Entry(NND_TEXFILE_TYPE_TEXTURE, minFilter, magFilter);
    f.texture = name;
    return f;
}

// tex/ is the texture directory; secret.dds lies beside it, outside.
class SpkTexFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_.Write("tex/a.dds", Str(a_));
        dir_.Write("tex/sub/b.dds", Str(b_));
        // A format with 24 bits per pixel, which the loader is expected to refuse.
        const dds::PixelFormat rgb24 = {24, 0, 0xFF0000, 0xFF00, 0xFF, nullptr};
        dir_.Write("tex/rgb24.dds", Str(dds::Image(4, 4, 1, rgb24, 3)));
        // The first level of a 16 x 16 image needs 16 * 16 * 4 = 1024 bytes, but the file ends 64
        // bytes after the 128-byte DDS header.
        dir_.Write("tex/cut.dds", Str(dds::Image(16, 16, 2, rgba8_, 4)).substr(0, 128 + 64));
        // A complete image that would load from inside tex/, so its refusal can only come from the
        // path.
        dir_.Write("secret.dds", Str(b_));
        ASSERT_EQ(1, nnuTexSetFilePath((dir_ / "tex").c_str()));
    }
    // The directory setting is global and would otherwise still name the temporary folder in the
    // next test.
    void TearDown() override { nnuTexSetFilePath(nullptr); }

    TempDir dir_;
    // Must stay above b_: members are initialized in the order of declaration, and b_ is built
    // from this format.
    const dds::PixelFormat rgba8_ = dds::MaskFormats()[7];
    // 16 x 8 DXT1 naming 4 levels: the chain stops at 4 x 2, so 2 go up.
    const std::vector<uint8_t> a_ = dds::Image(16, 8, 4, dds::Dxt("DXT1"), 1);
    const std::vector<uint8_t> b_ = dds::Image(4, 4, 1, rgba8_, 2);
    DdsRecorder levels_;
    TextureGl gl_;
};

} // namespace

TEST_F(SpkTexFileTest, AStoredListLoadsEveryEntryWithItsFilters)
{
    // The list as a model file holds it, relocated by the layer's reader.
    NnImageBuilder b;
    NnWriteTexFileList(b, {{NND_TEXFILE_TYPE_FILE, "a.dds", 0, NND_TEXFILTER_LINEAR_MIPMAP_LINEAR,
                            NND_TEXFILTER_NEAREST, 4},
                           {NND_TEXFILE_TYPE_FILE, "sub/b.dds", 0, NND_TEXFILTER_NEAREST, NND_TEXFILTER_LINEAR, 5},
                           {NND_TEXFILE_TYPE_TEXTURE, "", 77, NND_TEXFILTER_LINEAR_MIPMAP_NEAREST,
                            NND_TEXFILTER_LINEAR, 6}});
    std::vector<uint32_t> image = b.Build();
    // The image is held in 32-bit words, while the check wants its size in bytes.
    ASSERT_EQ(1, nnCheckBinImage(image.data(), uint32_t(image.size() * 4)));
    NNS_TEXFILELIST* files = nullptr;
    // Sets files to the list inside image, so image has to stay alive and unchanged until the
    // loading is done.
    nnuBinSetUpObject(nullptr, &files, image.data());
    ASSERT_NE(nullptr, files);
    ASSERT_EQ(3, files->count);

    TexList list(3);
    // The answer counts the loaded entries, and a ready-made texture counts as one.
    EXPECT_EQ(3, nnuTexLoadFile(list.list, files));
    EXPECT_EQ(kFirstName, list[0]);
    EXPECT_EQ(kFirstName + 1, list[1]);
    EXPECT_EQ(77u, list[2]) << "a texture entry's name is taken as it is";

    // a.dds's two levels, then b.dds's one, from the files' bytes.
    ASSERT_EQ(3u, levels_.levels.size());
    EXPECT_EQ(GLenum(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT), levels_.levels[0].internalFormat);
    // The second level of the 16 x 8 image is 8 wide. The third, 4 x 2, does not go up, so index 2
    // already belongs to b.dds.
    EXPECT_EQ(8u, levels_.levels[1].width);
    EXPECT_EQ(dds::LevelBytes(4, 4, 0, rgba8_, 2), levels_.levels[2].bytes);

    const auto filters = gl_.Filters();
    EXPECT_EQ(std::make_pair(int(GL_LINEAR_MIPMAP_LINEAR), int(GL_NEAREST)), filters.at(kFirstName));
    EXPECT_EQ(std::make_pair(int(GL_NEAREST), int(GL_LINEAR)), filters.at(kFirstName + 1));
    // Texture 77 was not made by the loader, yet it is bound and given the filters of its entry.
    EXPECT_EQ(std::make_pair(int(GL_LINEAR_MIPMAP_NEAREST), int(GL_LINEAR)), filters.at(77));
}

TEST_F(SpkTexFileTest, EveryFilterCodeSelectsItsFilterAndUnknownCodesLinear)
{
    // Minification knows six codes and magnification two, since GL has no mipmap filters for
    // magnification. The last two rows use codes outside both sets, and these fall back to
    // GL_LINEAR.
    const struct {
        uint32_t minCode, magCode;
        GLint min, mag;
    } cases[] = {
        {NND_TEXFILTER_NEAREST, NND_TEXFILTER_NEAREST, GL_NEAREST, GL_NEAREST},
        {NND_TEXFILTER_LINEAR, NND_TEXFILTER_LINEAR, GL_LINEAR, GL_LINEAR},
        {NND_TEXFILTER_NEAREST_MIPMAP_NEAREST, 0, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
        {NND_TEXFILTER_LINEAR_MIPMAP_NEAREST, 0, GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST},
        {NND_TEXFILTER_NEAREST_MIPMAP_LINEAR, 0, GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST},
        {NND_TEXFILTER_LINEAR_MIPMAP_LINEAR, 0, GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST},
        {6, 2, GL_LINEAR, GL_LINEAR},
        {0x2600, 0x2600, GL_LINEAR, GL_LINEAR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minCode);
        // Without this, the filters of the row before would still be found under texture 9.
        gl_.Clear();
        NNS_TEXFILE entry = Texture(9, c.minCode, c.magCode);
        NNS_TEXFILELIST files = {1, &entry};
        TexList list(1);
        // A ready-made texture answers 1, while a file entry answers the number of levels its
        // image names.
        EXPECT_EQ(1, nnuTexLoadFileOne(list.list, &files, 0));
        EXPECT_EQ(std::make_pair(int(c.min), int(c.mag)), gl_.Filters().at(9));
    }
}

TEST_F(SpkTexFileTest, AFailedEntryStaysEmptyAndTheOthersLoad)
{
    const std::string secret = dir_ / "secret.dds";
    // Exists in tex/, but the directory and the name do not fit one path together.
    const std::string longName = std::string(SPK_TEXFILE_PATH_MAX - 10, 'x');
    dir_.Write("tex/" + longName, Str(b_));
    NNS_TEXFILE unknownType = File("a.dds");
    unknownType.type = 7;
    // Each row is an entry that must fail on its own. The two parent rows and the absolute name
    // lead to secret.dds, which exists and is a good image; "sub/../../secret.dds" first goes down
    // a folder, so looking at the start of the name would not be enough.
    const struct {
        const char* name;
        NNS_TEXFILE entry;
    } cases[] = {
        {"missing file", File("none.dds")},
        {"parent component", File("../secret.dds")},
        {"parent deeper in", File("sub/../../secret.dds")},
        {"absolute name", File(secret.c_str())},
        {"empty name", File("")},
        {"no name", File(nullptr)},
        {"joined path too long", File(longName.c_str())},
        {"a folder", File("sub")},
        {"24-bit image", File("rgb24.dds")},
        {"levels cut short", File("cut.dds")},
        {"unknown type", unknownType},
        {"texture 0", Texture(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        levels_.Clear();
        gl_.Clear();
        // The bad entry stands between two good ones, so the loader has to go on after the failure
        // for 77 to arrive.
        NNS_TEXFILE entries[3] = {File("a.dds"), c.entry, Texture(77)};
        NNS_TEXFILELIST files = {3, entries};
        TexList list(3);
        EXPECT_EQ(2, nnuTexLoadFile(list.list, &files));
        EXPECT_NE(0u, list[0]);
        EXPECT_NE(kUntouchedTexture, list[0]);
        // The loader writes 0 here and does not leave the old value, so a caller can see from the
        // list alone which entry failed.
        EXPECT_EQ(0u, list[1]) << "left empty";
        EXPECT_EQ(77u, list[2]);
        // The counter is not reset between rows, so the name wanted is read from list[0] and not
        // written as a constant.
        EXPECT_EQ(std::vector<GLuint>{list[0]}, gl_.Kept()) << "a texture made for a refused image is deleted";
        // This also holds for the image cut short: its size has to be checked before the first
        // level goes up.
        EXPECT_EQ(2u, levels_.levels.size()) << "only a.dds went up";
    }
}

TEST_F(SpkTexFileTest, OneEntryLoadsByIndexAndOutsideIndexesAreRefused)
{
    // Names nine levels, but only 64, 32, 16, 8 and 4 go up, as levels with a side under 4 are
    // left out. The answer is still the nine that the image names.
    const std::vector<uint8_t> nine = dds::Image(64, 64, 9, dds::Dxt("DXT5"), 3);
    dir_.Write("tex/nine.dds", Str(nine));
    NNS_TEXFILE entries[3] = {File("a.dds"), File("nine.dds"), Texture(77)};
    NNS_TEXFILELIST files = {3, entries};
    TexList list(3);
    EXPECT_EQ(9, nnuTexLoadFileOne(list.list, &files, 1)) << "the level count the image names";
    EXPECT_EQ(kUntouchedTexture, list[0]);
    EXPECT_EQ(kFirstName, list[1]);
    EXPECT_EQ(kUntouchedTexture, list[2]);
    EXPECT_EQ(5u, levels_.levels.size()) << "64 down to 4";

    TexList two(2);
    // A count of -1 makes even index 0 lie outside the list.
    NNS_TEXFILELIST negative = {-1, entries};
    // The rows break one condition at a time: index 2 exists among the files but not in the
    // texture list of two, and null stands in for either list. The answer is -1 in each row.
    const struct {
        const char* name;
        _NNS_TEXLIST* list;
        const NNS_TEXFILELIST* files;
        int index;
    } refused[] = {
        {"index past both", list.list, &files, 3},
        {"negative index", list.list, &files, -1},
        {"index past the texture list", two.list, &files, 2},
        {"index past the file list", list.list, &negative, 0},
        {"no texture list", nullptr, &files, 0},
        {"no file list", list.list, nullptr, 0},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        gl_.Clear();
        EXPECT_EQ(-1, nnuTexLoadFileOne(r.list, r.files, r.index));
        // An empty log means that the arguments are checked before a texture name is made.
        EXPECT_TRUE(gl_.Calls().empty());
    }
    EXPECT_EQ(kUntouchedTexture, two[0]);
    EXPECT_EQ(kUntouchedTexture, two[1]);

    // A whole list that does not fit the texture list is refused before anything loads.
    gl_.Clear();
    // Three files do not fit two places. The list is refused as a whole, where loading the first
    // two would have left it half filled.
    EXPECT_EQ(-1, nnuTexLoadFile(two.list, &files));
    EXPECT_EQ(-1, nnuTexLoadFile(list.list, &negative));
    EXPECT_EQ(-1, nnuTexLoadFile(nullptr, &files));
    EXPECT_TRUE(gl_.Calls().empty());
    EXPECT_EQ(kUntouchedTexture, two[0]);
}

TEST_F(SpkTexFileTest, FilesAreReadOnlyFromADirectorySet)
{
    // Holds exactly SPK_TEXFILE_PATH_MAX characters and is refused, so a directory path must be
    // shorter than that.
    const std::string tooLong(SPK_TEXFILE_PATH_MAX, 'd');
    // The order matters: the first row sets a working directory, and the second shows that null
    // takes it away again. In the last row the folder is accepted, but sub/b.dds does not lie
    // directly under it, so the load fails at the file.
    const struct {
        const char* name;
        const char* path;
        int answer;
        bool loads;
    } cases[] = {
        {"with a trailing slash", nullptr, 1, true},
        {"none", nullptr, 0, false},
        {"a path that does not fit", tooLong.c_str(), 0, false},
        {"the folder above", dir_.path().c_str(), 1, false},
    };
    const std::string slashed = (dir_ / "tex") + "/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row's path is built after the table, so the row holds null and loads selects
        // the real path.
        const char* path = c.loads ? slashed.c_str() : c.path;
        EXPECT_EQ(c.answer, nnuTexSetFilePath(path));
        NNS_TEXFILE entries[2] = {File("sub/b.dds"), Texture(77)};
        NNS_TEXFILELIST files = {2, entries};
        TexList list(2);
        // The texture entry loads in each row, which leaves a count of 1 when the file fails.
        EXPECT_EQ(c.loads ? 2 : 1, nnuTexLoadFile(list.list, &files));
        EXPECT_EQ(c.loads ? kFirstName : 0u, list[0]);
        EXPECT_EQ(77u, list[1]) << "texture entries need no directory";
        // Puts the counter back, so that a row that loads can expect name 100 wherever it stands
        // in the table.
        NextName() = kFirstName;
    }
}

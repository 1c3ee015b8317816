// The shader files of the data tree through the reference GLSL front end: the game's
// pairs as GLSL 1.10 (what a program without a version line is), and the standard pair
// behind the define block of every profile of the standard list as GLSL 1.20.
#include <gtest/gtest.h>

#include "game/frame/render/ShaderMgr.h"
#include "nnlib/Shader/nnShader.h"
#include "tests/fixtures/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds shader sources to an external command-line validator and turns its verdict into test
// results. Each test reads sources from the data directory, writes them behind a version line into
// a temporary directory and hands the paths to Validate, whose report must be empty. SetUp fails a
// test early when the tool cannot be found.
const std::string kDatDir = std::string(VARN_FS_DIR) + "/dat/";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened gives an empty string, not an error, so the standard pair is
    // checked for emptiness after reading.
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs the validator over the files in batches; "" when every file passed, else its
// report of the ones that failed.
std::string Validate(const std::vector<std::string>& files)
{
    std::string failures;
    constexpr size_t kBatch = 64;
    // Batches bound the length of each command line: 130 files run as 64, 64 and 2.
    for (size_t at = 0; at < files.size(); at += kBatch) {
        std::string command = "glslangValidator";
        for (size_t i = at; i < files.size() && i < at + kBatch; ++i)
            command += " '" + files[i] + "'";
        // popen hands back standard output only, so error text is merged into it.
        command += " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return "cannot start glslangValidator";
        std::string output;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        const int status = pclose(pipe);
        // A failing run that printed nothing gets a text of its own, since appending its empty
        // output would read as a pass.
        if (status != 0 || output.find("ERROR") != std::string::npos)
            failures += output.empty() ? "glslangValidator failed without a word\n" : output;
    }
    return failures;
}

class ShaderGlslang : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, system("command -v glslangValidator >/dev/null 2>&1"))
            << "glslangValidator is missing: scripts/setup installs glslang-tools";
    }
    TempDir dir_;
};

TEST_F(ShaderGlslang, GamePairsAreValidGlsl110)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(kDatDir)) {
        const std::string name = entry.path().filename().string();
        const std::string stem = entry.path().stem().string();
        const std::string ext = entry.path().extension().string();
        // The std pair needs a define block in front, which the other test supplies.
        if (stem == "std" || (ext != ".dat0" && ext != ".dat1"))
            continue;
        // The validator picks the shader stage from the file extension.
        const std::string file = stem + (ext == ".dat0" ? ".vert" : ".frag");
        dir_.Write(file, "#version 110\n" + ReadFile(entry.path().string()));
        files.push_back(dir_ / file);
    }
    // Without this bound a directory with no matching files would pass, because Validate returns
    // "" for an empty list.
    EXPECT_GE(files.size(), 20u) << "the ten pairs of the glare and the post effects at least";
    EXPECT_EQ("", Validate(files));
}

TEST_F(ShaderGlslang, StandardPairIsValidGlsl120BehindEveryListHeader)
{
    const std::string vertex = ReadFile(kDatDir + "std.dat0"), fragment = ReadFile(kDatDir + "std.dat1");
    ASSERT_FALSE(vertex.empty());
    ASSERT_FALSE(fragment.empty());
    std::vector<std::string> files;
    for (int row = 0; row < SHADER_INITIAL_LIST_NUM; ++row) {
        NNS_SHADER_PROFILE p;
        nnGetShaderProfile(&p, initialShaderListTable[row][0], initialShaderListTable[row][1]);
        std::string header(NND_SHADER_HEADER_SIZE, '\0');
        nnMakeShaderHeader(header.data(), &p);
        const std::string stem = "row" + std::to_string(row);
        // GLSL allows only comments and white space before the version line, so it precedes the
        // defines.
        dir_.Write(stem + ".vert", "#version 120\n" + header + vertex);
        dir_.Write(stem + ".frag", "#version 120\n" + header + fragment);
        files.push_back(dir_ / (stem + ".vert"));
        files.push_back(dir_ / (stem + ".frag"));
    }
    EXPECT_EQ("", Validate(files));
}

} // namespace

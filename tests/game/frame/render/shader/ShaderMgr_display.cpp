// The game's shaders against Mesa with the files the generator wrote: the power-on's
// batches over the whole standard list, late model profiles one a frame, the spangle
// runtime's immediate build from the registered record, the game's own pairs with the
// uniforms their managers look up, and pairs that are missing, empty or broken.
#include "tests/fixtures/NnGlPbuffer.h"

#include "game/frame/app/MyApp.h"
#include "game/frame/render/ShaderFlagTbl.h"
#include "game/frame/render/ShaderMgr.h"
#include "graphics/HyNnStandardShader.h"
#include "nn/SpkDataTransfer.h"
#include "nn/SpkEssence.h"
#include "nn/SpkNnu.h"
#include "nnlib/Material/nnMaterial.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/nnGL.h"
#include "system/IzFileServer.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnSpChunk.h"
#include "tests/fixtures/TempDir.h"
#include "tests/nn/SpkArena.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kDatDir = std::string(VARN_FS_DIR) + "/dat/";

std::string FileSize(const std::string& path)
{
    return std::to_string(std::filesystem::file_size(path));
}

int Occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

int Pending()
{
    int32_t built = 0, registered = 0;
    return nnaGetShaderBuildNum(&built, &registered);
}

std::vector<uint32_t> CubeImage()
{
    NnImageBuilder b;
    NnWriteObject(b, NnUnitCube());
    return b.Build();
}

// The program's active uniforms but GL's own, array elements under the array's name.
std::set<std::string> ActiveUniforms(uint32_t program)
{
    auto getActive = reinterpret_cast<PFNGLGETACTIVEUNIFORMARBPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glGetActiveUniformARB")));
    GLint count = 0;
    nnGetGlTable().GetObjectParameterivARB(program, GL_OBJECT_ACTIVE_UNIFORMS_ARB, &count);
    std::set<std::string> names;
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        getActive(program, GLuint(i), sizeof name, nullptr, &size, &type, name);
        std::string n = name;
        if (n.compare(0, 3, "gl_") == 0)
            continue;
        names.insert(n.substr(0, n.find('[')));
    }
    return names;
}

class ShaderMgrDisplay : public SpkArenaTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        SpkArenaTest::SetUp();
        IzFileServerInitLibrary();
        ASSERT_EQ(1, IzFileServerInit());
        Assign(kDatDir);
    }
    void TearDown() override
    {
        if (initialised_)
            NNFinishStandardShader();
        IzFileServerFinish();
        SpkArenaTest::TearDown();
    }

    void Assign(const std::string& dir)
    {
        IzFileServerUnassign("shader+");
        ASSERT_EQ(1, IzFileServerAssign("shader+", IZFS_DEVICE_HOST, dir.c_str(), IZFS_ACCESS_STDIO));
    }
    void Init()
    {
        ASSERT_EQ(1, NNInitStandardShader());
        initialised_ = true;
    }

    NnGlPbuffer gl_{8, 8};
    bool initialised_ = false;
};

TEST_F(ShaderMgrDisplay, InitConfiguresTheRendererAndFinishUndoesIt)
{
    IzErrorCapture capture;
    Init();
    const std::string said = capture.Take();
    EXPECT_EQ(1, Occurrences(said, "STDSHADER SIZE " + FileSize(kDatDir + "std.dat0") + "\n")) << said;
    EXPECT_EQ(1, Occurrences(said, "STDSHADER SIZE " + FileSize(kDatDir + "std.dat1") + "\n")) << said;
    EXPECT_EQ(2, Occurrences(said, "STDSHADER SIZE")) << said;
    EXPECT_EQ(0, Occurrences(said, "missing")) << said;

    const int32_t want[16] = {1, 0, 2, 1, 0, 0, 0, 0, 1, 0, 0, 4, 1, 0, 0, 0};
    const int32_t* got = reinterpret_cast<const int32_t*>(&nngShaderConfig);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(want[i], got[i]) << "configuration word " << i;
    EXPECT_EQ(int32_t(SHADER_PROFILE_CAPACITY), nngShaderMaxNum);
    EXPECT_EQ(0, Pending()) << "the renderer's default profiles are built at once";
    EXPECT_EQ(1u, HyNnGetBuildShaderSynchMode());
    EXPECT_EQ(zellDefaultDrawObjShaderFlagTbl, HyNnGetShaderFlagTable());
    EXPECT_EQ(ShaderFlagTbl_STANDARD, SpkGetShaderRegistDrawObj());
    const float uniform1[4] = {1.0f, 1.0f, 1.0f, 1.0f}, uniform2[4] = {1.0f, 1.0f, 1.0f, 4.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(uniform1[i], nngUserUniform[1][i]);
        EXPECT_EQ(uniform2[i], nngUserUniform[2][i]);
    }
    tagSHADER_INITIAL_BUILD_STATUS status = {1, 1.0f};
    EXPECT_EQ(0, InitialShaderBuildGetStatus(&status));
    EXPECT_EQ(0, status.ready);
    EXPECT_EQ(0.0f, status.ratio);

    ASSERT_EQ(1, NNFinishStandardShader());
    initialised_ = false;
    EXPECT_EQ(0u, HyNnGetBuildShaderSynchMode());
    EXPECT_EQ(nullptr, SpkTransferGetData("STD_SHADER_DATA_BUFF", nullptr, nullptr))
        << "the record goes with the sources it points at";
}

// The power-on's view: 15 profiles a step, the ratio it shows, ready after 21 steps;
// then every profile of the list has a program of its own and nothing was reported.
TEST_F(ShaderMgrDisplay, WholeListBuildsInBatchesWithoutAFailedProfile)
{
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's 311 linked programs with AddressSanitizer's redzones do not fit the 32-bit
    // address space under emulation (its allocator's own check stops the program); the
    // default build runs the whole list.
    GTEST_SKIP() << "the whole list is built in the default build";
#endif
    Init();
    IzErrorCapture capture;
    int steps = 0;
    int ready = 0;
    while (!ready) {
        ASSERT_LT(steps, SHADER_INITIAL_LIST_NUM) << "never ready";
        ready = InitialShaderBuildExecServer();
        ++steps;
        const int next = std::min(steps * SHADER_INITIAL_BUILD_STEP, SHADER_INITIAL_LIST_NUM);
        tagSHADER_INITIAL_BUILD_STATUS status;
        EXPECT_EQ(ready, InitialShaderBuildGetStatus(&status));
        EXPECT_EQ(ready, IsInitialShaderBuildReady());
        EXPECT_EQ(next == SHADER_INITIAL_LIST_NUM, ready != 0) << "step " << steps;
        EXPECT_FLOAT_EQ(float(next) / 311.0f, status.ratio) << "step " << steps;
        EXPECT_EQ(0, Pending()) << "step " << steps << " left profiles unbuilt";
        ASSERT_EQ(nullptr, nnGetErrorVertexShaderSourceGL()) << "a build stopped at step " << steps;
    }
    EXPECT_EQ(21, steps);
    const int32_t registered = nnGetCurrentShaderProfileNumberGL();
    EXPECT_EQ(1, InitialShaderBuildExecServer()) << "ready stays ready";
    EXPECT_EQ(registered, nnGetCurrentShaderProfileNumberGL()) << "nothing registered after the list";

    const NnGlTable& gl = nnGetGlTable();
    std::set<uint32_t> programs;
    for (int row = 0; row < SHADER_INITIAL_LIST_NUM; ++row) {
        const NNS_SHADER_MANAGER* m = nnSearchShaderManager(initialShaderListTable[row][0], initialShaderListTable[row][1]);
        ASSERT_NE(nullptr, m) << "row " << row;
        ASSERT_NE(0u, m->program) << "row " << row;
        programs.insert(m->program);
        GLint logLength = 0;
        gl.GetObjectParameterivARB(m->program, GL_OBJECT_INFO_LOG_LENGTH_ARB, &logLength);
        EXPECT_LE(logLength, 1) << "row " << row << " linked with a message";
    }
    EXPECT_EQ(size_t(SHADER_INITIAL_LIST_NUM), programs.size()) << "a failed profile borrows another's program";
    EXPECT_EQ("", capture.Take());
}

// After the power-on, models loaded later register profiles that ShaderMgrExec builds
// one a frame; in immediate mode the spangle runtime builds them from the record at once.
TEST_F(ShaderMgrDisplay, LateModelProfilesBuildOneAFrameOrAtOnceFromTheRecord)
{
    Init();
    NnSpChunk first(CubeImage());
    auto* late = new SpkEssenceModel;
    ASSERT_EQ(1, late->AttachChunkData(first.chunk()));
    int pending = Pending();
    ASSERT_GT(pending, 0) << "synchronous mode: the model only registers";
    while (pending > 0) {
        EXPECT_EQ(0, ShaderMgrExec());
        EXPECT_EQ(pending - 1, Pending()) << "one profile a frame";
        pending = Pending();
    }
    EXPECT_EQ(0, ShaderMgrExec()) << "nothing left: a frame without work";

    // The record holds the standard texts as the files have them.
    unsigned a = 1, b = 1;
    const auto* record = static_cast<const uint32_t*>(SpkTransferGetData("STD_SHADER_DATA_BUFF", &a, &b));
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(0u, a);
    EXPECT_EQ(0u, b);
    const std::string vertex = reinterpret_cast<const char*>(record[1]);
    const std::string fragment = reinterpret_cast<const char*>(record[2]);
    EXPECT_NE(0u, record[0]) << "work buffer";
    EXPECT_EQ(std::to_string(vertex.size()), FileSize(kDatDir + "std.dat0"));
    EXPECT_EQ(std::to_string(fragment.size()), FileSize(kDatDir + "std.dat1"));
    EXPECT_EQ(vertex.size(), record[3]);
    EXPECT_EQ(fragment.size(), record[4]);
    EXPECT_EQ(std::string(nngStdShaderVertexSource), vertex);
    EXPECT_EQ(std::string(nngStdShaderFragmentSource), fragment);

    // Immediate mode: a model with a profile not seen yet (two-sided lighting) has it
    // built before the attach returns.
    HyNnSetBuildShaderSynchMode(0);
    NnObjectDesc twoSided = NnUnitCube();
    twoSided.materials[0].flags = NND_MATFLAG_TWO_SIDED_LIGHT;
    NnImageBuilder builder;
    NnWriteObject(builder, twoSided);
    NnSpChunk second(builder.Build());
    const int32_t before = nnGetCurrentShaderProfileNumberGL();
    auto* immediate = new SpkEssenceModel;
    ASSERT_EQ(1, immediate->AttachChunkData(second.chunk()));
    EXPECT_GT(nnGetCurrentShaderProfileNumberGL(), before) << "the model brings profiles of its own";
    EXPECT_EQ(0, Pending());
    for (int32_t i = 0; i < nnGetCurrentShaderProfileNumberGL(); ++i)
        EXPECT_NE(0u, nngShaderManager[i].program) << i;
    HyNnSetBuildShaderSynchMode(1);
    delete late;
    delete immediate;
}

// The game's own programs, with the samplers and uniforms their managers look up.
TEST_F(ShaderMgrDisplay, GamePairsLinkWithEveryUniformTheirManagersLookUp)
{
    struct Pair {
        const char* name;
        std::vector<const char*> uniforms;
    };
    const std::vector<const char*> gauss = {"Texture0", "WIDTH", "HEIGHT", "WIDTH8", "HEIGHT8", "GaussFactor"};
    const Pair pairs[] = {
        {"GetBrightArea", {"OrigPic", "SpecThreshold", "adjustS", "adjustT"}},
        {"GaussH", gauss},
        {"GaussV", gauss},
        {"GlareCompose", {"Glare", "Width", "Height"}},
        {"Monochrome", {"OrigPic", "Rate"}},
        {"Sepia", {"OrigPic", "Rate"}},
        {"Solarization", {"OrigPic", "ThresholdR", "ThresholdG", "ThresholdB"}},
        {"Posterization", {"OrigPic", "Divs"}},
        {"DoF", {"OrigPic", "OrigDepth", "BlurPic", "FocusDepthMin", "FocusDepthMax", "BlurRateNear", "BlurRateFar"}},
        {"Laplacian", {"OrigPic", "Width", "Height"}},
        {"YUVCompose", {"YTexture", "CrTexture", "CbTexture"}},
    };
    const NnGlTable& gl = nnGetGlTable();
    IzErrorCapture capture;
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        std::string name = p.name;
        const auto program = uint32_t(uintptr_t(SetShadersFromFile(name.data())));
        ASSERT_NE(0u, program);
        const std::string v = name + ".dat0", f = name + ".dat1";
        char sizes[512];
        snprintf(sizes, sizeof sizes, "SHADER_SIZE %s:0x%x  %s:0x%x\n", v.c_str(),
                 unsigned(std::filesystem::file_size(kDatDir + v)), f.c_str(),
                 unsigned(std::filesystem::file_size(kDatDir + f)));
        const std::string said = capture.Take();
        EXPECT_EQ(1, Occurrences(said, sizes)) << said;
        EXPECT_EQ(0, Occurrences(said, "Err")) << said;
        for (const char* u : p.uniforms)
            EXPECT_GE(gl.GetUniformLocationARB(program, u), 0) << u;
        if (p.uniforms == gauss)
            for (int i = 0; i < 8; ++i) {
                const std::string element = "GaussFactor[" + std::to_string(i) + "]";
                EXPECT_GE(gl.GetUniformLocationARB(program, element.c_str()), 0) << element;
            }
        EXPECT_EQ(std::set<std::string>(p.uniforms.begin(), p.uniforms.end()), ActiveUniforms(program))
            << "exactly the named uniforms";
        gl.DeleteObjectARB(program);
    }
}

// A pair that cannot become a program gives 0 and says why; nothing is left behind.
TEST_F(ShaderMgrDisplay, MissingEmptyAndBrokenPairsGiveZeroWithTheirMessages)
{
    const std::string vertex = "void main() { gl_Position = ftransform(); }\n";
    const std::string fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
    const char* const kVert = "--Error VERT COMPILE ---\n";
    const char* const kFrag = "--Error FRAG COMPILE ---\n";
    struct Case {
        const char* name;
        const char* vertex;  // null: no file
        const char* fragment;
        std::vector<const char*> said;
        std::vector<const char*> unsaid;
    };
    const Case cases[] = {
        // No text at all: neither stage compiles, and the link says so in its log.
        {"Missing", nullptr, nullptr, {"SHADER_SIZE Missing.dat0:0x0  Missing.dat1:0x0\n", kVert, kFrag, "error"},
         {"glLinkErr"}},
        {"Empty", "", "", {"SHADER_SIZE Empty.dat0:0x0  Empty.dat1:0x0\n", kVert, kFrag, "error"}, {"glLinkErr"}},
        {"BadVertex", "void main() { gl_Position = nothing; }\n", fragment.c_str(), {kVert},
         {"FRAG COMPILE", "glLinkErr"}},
        {"BadFragment", vertex.c_str(), "void main() { gl_FragColor = nothing; }\n", {kFrag},
         {"VERT COMPILE", "glLinkErr"}},
        // Both compile; the vertex stage has no main, which only the link finds.
        {"NoLink", "void helper() {}\n", fragment.c_str(), {"main"}, {"COMPILE", "glLinkErr"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        if (c.vertex)
            dir.Write(std::string(c.name) + ".dat0", c.vertex);
        if (c.fragment)
            dir.Write(std::string(c.name) + ".dat1", c.fragment);
    }
    dir.Write("Good.dat0", vertex);
    dir.Write("Good.dat1", fragment);
    Assign(dir.path() + "/");
    IzErrorCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        EXPECT_EQ(nullptr, SetShadersFromFile(name.data()));
        const std::string said = capture.Take();
        for (const char* s : c.said)
            EXPECT_NE(std::string::npos, said.find(s)) << said;
        for (const char* s : c.unsaid)
            EXPECT_EQ(std::string::npos, said.find(s)) << said;
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    }
    std::string good = "Good";
    const auto program = uint32_t(uintptr_t(SetShadersFromFile(good.data())));
    EXPECT_NE(0u, program) << "the good pair beside them still loads";
    nnGetGlTable().DeleteObjectARB(program);
    EXPECT_EQ(std::string::npos, capture.Take().find("Error"));

    // A name longer than the name buffers is cut, not overrun: no such file.
    std::string longName(SHADER_PAIR_NAME_SIZE + 100, 'x');
    EXPECT_EQ(nullptr, SetShadersFromFile(longName.data()));
}

// Without the standard sources every profile fails: the missing files are named once
// and the power-on still runs to its end. The first profile has nothing simpler to
// borrow from, so every build stops there: nothing counts as built (draws fall back
// to program 0) and the records keep their table order.
TEST_F(ShaderMgrDisplay, MissingStandardSourcesAreNamedOnceAndTheListStillRuns)
{
    TempDir empty;
    Assign(empty.path() + "/");
    IzErrorCapture capture;
    Init();
    int steps = 0;
    while (!InitialShaderBuildExecServer())
        ASSERT_LT(++steps, SHADER_INITIAL_LIST_NUM);
    const std::string said = capture.Take();
    EXPECT_EQ(1, Occurrences(said, "std.dat0 is missing")) << said;
    EXPECT_EQ(1, Occurrences(said, "std.dat1 is missing")) << said;
    EXPECT_EQ(2, Occurrences(said, "STDSHADER SIZE 0\n")) << said;
    const int32_t registered = nnGetCurrentShaderProfileNumberGL();
    EXPECT_GE(registered, SHADER_INITIAL_LIST_NUM);
    for (int32_t i = 0; i < registered; ++i)
        EXPECT_EQ(0u, nngShaderManager[i].program) << "profile " << i << " built from no source";
    EXPECT_EQ(0, nngBuildShaderCurrentNum);
    EXPECT_EQ(registered, Pending());
    EXPECT_EQ(nullptr, nnSearchShaderManager(nngFixedShaderName.low, nngFixedShaderName.high));
    // The defaults, then the list's rows as registered (a row equal to a default once).
    std::set<uint64_t> seen;
    int32_t at = 0;
    for (; at < registered && at < 6; ++at)
        seen.insert(uint64_t(nngShaderManager[at].name.high) << 32 | nngShaderManager[at].name.low);
    for (int row = 0; row < SHADER_INITIAL_LIST_NUM; ++row) {
        const uint32_t* r = initialShaderListTable[row];
        if (!seen.insert(uint64_t(r[1]) << 32 | r[0]).second)
            continue;
        ASSERT_LT(at, registered);
        EXPECT_EQ(r[0], nngShaderManager[at].name.low) << "row " << row;
        EXPECT_EQ(r[1], nngShaderManager[at].name.high) << "row " << row;
        ++at;
    }
    EXPECT_EQ(registered, at);
}

} // namespace

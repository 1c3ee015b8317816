// bench-libs: nnlib X11
// The shader step per mesh set (with the GL calls it makes per frame counted by the
// recording table), key search beside std::lower_bound over the same keys, and one
// compile and link of the largest profile under Mesa beside a minimal program.
#include <benchmark/benchmark.h>

#include "nnlib/Material/nnMaterial.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/System/nnSystem.h"
#include "tests/fixtures/NnGlRecorder.h"

#include <GL/glx.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Times three parts of the shader manager: binding per mesh set, finding a shader by name, and
// compiling one. The first two run on a recording GL table whose fakes report success, so they
// need no display; the last uses a real GLX context. All of them work on the library's global
// state, in a fixed order: choose the GL table, configure the manager with a caller-owned buffer,
// register profiles, build, then bind or search. Code that installs the fake table takes it out
// again with nnSetGlTable(nullptr), so that the compile benchmarks reach the real GL.
GLhandleARB FakeCreate() { return 7; }
GLhandleARB FakeCreateShader(GLenum) { return 8; }
// Answers 1 to every query, so compile and link status both read as success.
void FakeParam(GLhandleARB, GLenum, GLint* out) { *out = 1; }
// A location of 0 or more means the uniform exists; -1 would mark it as absent.
GLint FakeLocation(GLhandleARB, const GLcharARB*) { return 1; }

// Recording table whose compiles succeed.
const NnGlTable& BenchTable()
{
    // A static copy, because nnSetGlTable is given its address. The entries not replaced here
    // still record; the four fakes write nothing to the log, so their calls are not counted.
    static NnGlTable t = [] {
        NnGlTable r = nn_gl_recorder::kTable;
        r.CreateProgramObjectARB = &FakeCreate;
        r.CreateShaderObjectARB = &FakeCreateShader;
        r.GetObjectParameterivARB = &FakeParam;
        r.GetUniformLocationARB = &FakeLocation;
        return r;
    }();
    return t;
}

// Ten materials with their shaders built. The materials point into descs, and descs into colors
// and textures, so none of these vectors may be resized once the constructor has linked them.
struct Scene {
    std::vector<char> table;
    std::vector<char> work;
    std::vector<NNS_MATERIAL_COLOR> colors;
    std::vector<std::vector<NNS_TEXTURE_STDSHADER_DESC>> textures;
    std::vector<NNS_MATERIAL_STDSHADER_DESC> descs;
    std::vector<NNS_MATERIALPTR> materials;

    Scene()
    {
        // No context is queried here, so the number of texture units is filled in by hand before
        // configuring.
        nngGLExtensions.textureImageUnits = 32;
        NNS_SHADER_CONFIG c;
        nnSetUpShaderConfigBasicGL(&c);
        c.maxParallelLight = 4;
        table.resize(size_t(nnCalcShaderManageBufferSizeGL(64)));
        nnConfigureShaderGL(&c, table.data(), 64);
        // Ten materials: a few texture sets, so several share a profile.
        const uint32_t sets[5][3] = {{NND_ROLE_BASE, 0, 0},
                                     {NND_ROLE_BASE, NND_ROLE_DECAL, 0},
                                     {NND_ROLE_NORMALMAP, NND_ROLE_BASE, 0},
                                     {NND_ROLE_BASE, NND_ROLE_SPECULAR, NND_ROLE_ENVMASK},
                                     {NND_ROLE_BASE, NND_ROLE_ADD, 0}};
        colors.resize(10);
        textures.resize(10);
        descs.resize(10);
        materials.resize(10);
        for (int i = 0; i < 10; ++i) {
            // Zeros only pad the sets to three entries. Materials 1 and 6 both take set 1, so each
            // gets two textures and a roleMask of BASE | DECAL.
            for (uint32_t role : sets[i % 5])
                if (role) {
                    NNS_TEXTURE_STDSHADER_DESC t{};
                    t.flags = role;
                    t.param = 0.5f;
                    textures[size_t(i)].push_back(t);
                    descs[size_t(i)].roleMask |= role;
                }
            descs[size_t(i)].color = &colors[size_t(i)];
            descs[size_t(i)].texCount = int32_t(textures[size_t(i)].size());
            // Taken after the last push_back, which could have moved the array.
            descs[size_t(i)].textures = textures[size_t(i)].data();
            materials[size_t(i)].kind = NND_MATERIAL_STDSHADER;
            materials[size_t(i)].std = &descs[size_t(i)];
            NNS_SHADER_PROFILE p;
            nnSetupShaderProfile(&p, &materials[size_t(i)], nullptr, 0, 0, 0, 0, 0);
            nnRegistShaderProfileGL(&p);
        }
        // Sized for source lengths of 1 and 1, the same lengths passed to the build.
        work.resize(size_t(nnCalcBuildShaderWorkBufferSizeGL(1, 1)));
        nnBuildShaderGL(work.data(), "v", 1, "f", 1);
    }
};

// 200 mesh sets in runs of five that share a material.
void BM_BindShader200MeshSets(benchmark::State& state)
{
    // Has to come before Scene, whose constructor already builds shaders through the table.
    nnSetGlTable(&BenchTable());
    Scene scene;
    NNS_DRAWCALLBACK_VAL val{};
    size_t callsPerFrame = 0;
    for (auto _ : state) {
        // Cleared each frame, so the size read at the end counts one frame's calls rather than a
        // running total.
        NnGlCallLog().clear();
        // Each frame starts with no previous material or shader name, so state left by the last
        // mesh set (material 9) cannot change the cost of the first.
        val.prevMaterial = -1;
        nngPreShaderName = {0xFFFFFFFFu, 0xFFFFFFFFu};
        for (int k = 0; k < 200; ++k) {
            // Mesh sets 0 to 4 use material 0, 5 to 9 material 1, and 50 starts again at 0: 40
            // runs, four for each material.
            val.material = (k / 5) % 10;
            val.materialPtr = &scene.materials[size_t(val.material)];
            nnBindShaderGL(&val);
            val.prevMaterial = val.material;
        }
        callsPerFrame = NnGlCallLog().size();
    }
    // Rate and invert together give seconds per mesh set: 1000 frames in 0.01 s are 200,000 sets,
    // or 50 ns each.
    state.counters["ns_per_mesh_set"] =
        benchmark::Counter(double(state.iterations()) * 200, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["gl_calls_per_frame"] = double(callsPerFrame);
    nnSetGlTable(nullptr);
}
BENCHMARK(BM_BindShader200MeshSets);

// Registers 300 random profiles and keeps their names as probes, with a flat copy of the manager's
// name list for std::lower_bound. The manager goes on using table, so it must live as long as the
// searches.
struct Keys {
    std::vector<char> table;
    std::vector<uint64_t> sorted;
    std::vector<NNS_SHADER_NAME> probes;
    Keys()
    {
        nnSetGlTable(&BenchTable());
        NNS_SHADER_CONFIG c;
        nnSetUpShaderConfigBasicGL(&c);
        // Leaves 20 records beyond the 300 random profiles, since the manager also holds its
        // defaults.
        table.resize(size_t(nnCalcShaderManageBufferSizeGL(320)));
        nnConfigureShaderGL(&c, table.data(), 320);
        // The fixed seed gives both search benchmarks, each with its own Keys, the same profiles
        // and probes.
        std::mt19937 rng(1);
        for (int i = 0; i < 300; ++i) {
            NNS_SHADER_PROFILE p;
            // Each range names one 32-bit word of the profile and its inclusive limits, so every
            // drawn value is one the name table covers.
            for (const NNS_SHADER_PROFILE_RANGE& r : nnsShaderProfileToNameTable)
                reinterpret_cast<int32_t*>(&p)[r.word] =
                    std::uniform_int_distribution<int32_t>(r.minimum, r.maximum)(rng);
            nnRegistShaderProfileGL(&p);
            probes.push_back(nnGetShaderName(&p));
        }
        std::vector<char> work(size_t(nnCalcBuildShaderWorkBufferSizeGL(1, 1)));
        nnBuildShaderGL(work.data(), "v", 1, "f", 1);
        for (int i = 0; i < nngBuildShaderCurrentNum; ++i)
            sorted.push_back(uint64_t(nngShaderNameList[i].high) << 32 | nngShaderNameList[i].low);
        nnSetGlTable(nullptr);
    }
};

void BM_SearchShaderManager(benchmark::State& state)
{
    // Static, because the benchmark library may call this function several times while it settles
    // on an iteration count.
    static Keys keys;
    size_t i = 0;
    for (auto _ : state) {
        const NNS_SHADER_NAME& k = keys.probes[i++ % keys.probes.size()];
        benchmark::DoNotOptimize(nnSearchShaderManager(k.low, k.high));
    }
}
BENCHMARK(BM_SearchShaderManager);

void BM_StdLowerBound(benchmark::State& state)
{
    static Keys keys;
    size_t i = 0;
    for (auto _ : state) {
        const NNS_SHADER_NAME& k = keys.probes[i++ % keys.probes.size()];
        // Must pack the words exactly as Keys does, or the search would compare unlike keys.
        const uint64_t key = uint64_t(k.high) << 32 | k.low;
        benchmark::DoNotOptimize(std::lower_bound(keys.sorted.begin(), keys.sorted.end(), key));
    }
}
BENCHMARK(BM_StdLowerBound);

// Compile and link under the display's GL (run under Xvfb with Mesa).
struct Context {
    Display* dpy = nullptr;
    GLXPbuffer pb = 0;
    GLXContext ctx = nullptr;
    // Stays false on each early return; true only once the context is current.
    bool ok = false;
    Context()
    {
        dpy = XOpenDisplay(nullptr);
        if (!dpy)
            return;
        const int attrs[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
        int n = 0;
        GLXFBConfig* c = glXChooseFBConfig(dpy, DefaultScreen(dpy), attrs, &n);
        if (!c || n == 0)
            return;
        // Nothing is drawn, so a tiny pbuffer is enough to make the context current.
        const int pa[] = {GLX_PBUFFER_WIDTH, 4, GLX_PBUFFER_HEIGHT, 4, None};
        pb = glXCreatePbuffer(dpy, c[0], pa);
        ctx = glXCreateNewContext(dpy, c[0], GLX_RGBA_TYPE, nullptr, True);
        XFree(c);
        ok = ctx && glXMakeContextCurrent(dpy, pb, pb, ctx);
    }
};

// Both variants take the same path through the manager and differ only in the sources, so the gap
// between them is the cost of the large shader text. The profile is registered the same way for
// both.
void CompileLink(benchmark::State& state, bool largest)
{
    static Context context;
    if (!context.ok) {
        state.SkipWithError("needs an X display");
        return;
    }
    NNS_SHADER_CONFIG c;
    nnSetUpShaderConfigBasicGL(&c);
    c.maxParallelLight = c.maxPointLight = c.maxSpotLight = 4;
    c.maxUserUniform = 16;
    std::vector<char> table(size_t(nnCalcShaderManageBufferSizeGL(16)));
    const char* vs = largest ? nngStdShaderVertexSource : "void main() { gl_Position = ftransform(); }\n";
    const char* fs = largest ? nngStdShaderFragmentSource : "void main() { gl_FragColor = gl_Color; }\n";
    const int32_t vl = int32_t(strlen(vs)), fl = int32_t(strlen(fs));
    std::vector<char> work(size_t(nnCalcBuildShaderWorkBufferSizeGL(vl, fl)));
    NNS_SHADER_PROFILE all;
    for (const NNS_SHADER_PROFILE_RANGE& r : nnsShaderProfileToNameTable)
        reinterpret_cast<int32_t*>(&all)[r.word] = r.maximum;
    // Set after the loop, which could otherwise overwrite it with the maximum.
    all.fragParallelLight = 2;
    for (auto _ : state) {
        state.PauseTiming();
        // Repeated each iteration, because the release at the end of the previous one emptied the
        // manager.
        nnConfigureShaderGL(&c, table.data(), 16);
        nnRegistShaderProfileGL(&all);
        // The defaults come first; the timed call builds the one record after them.
        while (nnaGetShaderBuildNum(nullptr, nullptr) > 1)
            nnBuild1ShaderGL(work.data(), vs, vl, fs, fl);
        state.ResumeTiming();
        nnBuild1ShaderGL(work.data(), vs, vl, fs, fl);
        state.PauseTiming();
        nnReleaseShaderGL();
        state.ResumeTiming();
    }
}

void BM_CompileLinkLargestProfile(benchmark::State& state) { CompileLink(state, true); }
void BM_CompileLinkMinimalProgram(benchmark::State& state) { CompileLink(state, false); }
// The count is fixed because the untimed default builds are also slow, and the library would not
// see them when choosing a count by measured time.
BENCHMARK(BM_CompileLinkLargestProfile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CompileLinkMinimalProgram)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

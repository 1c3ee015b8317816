// bench-libs: game_code X11
// One power-on batch of the standard profile list (15 profiles registered and built
// through InitialShaderBuildExecServer) beside compiling and linking the same 15 texts
// with bare GL calls: the framework's cost over Mesa's compiler, which sets how long
// the power-on's build frames are. Run under Xvfb with Mesa.
#include <benchmark/benchmark.h>

#include "game/frame/render/ShaderMgr.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/nnGL.h"
#include "system/IzFileServer.h"

#include <GL/glx.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Puts a GL context on a 4x4 pbuffer, so no window is needed: compiling and linking want a current
// context, not a surface of any size. The file server is started and given its "shader+" device
// only once a display and a framebuffer config are found. There is no destructor, so the display,
// pbuffer and context stay until the process ends.
struct Context {
    bool ok = false;
    Context()
    {
        // Both sides compile the same texts again and again: no cache may answer for Mesa.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        Display* dpy = XOpenDisplay(nullptr);
        if (!dpy)
            return;
        const int attrs[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
        int n = 0;
        GLXFBConfig* c = glXChooseFBConfig(dpy, DefaultScreen(dpy), attrs, &n);
        if (!c || n == 0)
            return;
        const int pa[] = {GLX_PBUFFER_WIDTH, 4, GLX_PBUFFER_HEIGHT, 4, None};
        GLXPbuffer pb = glXCreatePbuffer(dpy, c[0], pa);
        GLXContext ctx = glXCreateNewContext(dpy, c[0], GLX_RGBA_TYPE, nullptr, True);
        // Frees only the array that glXChooseFBConfig returned, so it comes after the last use of
        // c[0].
        XFree(c);
        ok = ctx && glXMakeContextCurrent(dpy, pb, pb, ctx);
        IzFileServerInitLibrary();
        IzFileServerInit();
        IzFileServerAssign("shader+", IZFS_DEVICE_HOST, VARN_FS_DIR "/dat/", IZFS_ACCESS_STDIO);
    }
};

bool Ready(benchmark::State& state)
{
    // A local static is built on the first call, so both benchmarks share one context and a run
    // that filters both out opens no display.
    static Context context;
    if (!context.ok)
        state.SkipWithError("needs an X display");
    return context.ok;
}

// Times InitialShaderBuildExecServer alone. The standard shader library is started and finished
// within each iteration with the clock stopped, so every batch begins from a fresh init.
void BM_FirstPowerOnBatch(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        NNInitStandardShader();  // the renderer's defaults are built here, untimed
        state.ResumeTiming();
        InitialShaderBuildExecServer();
        state.PauseTiming();
        NNFinishStandardShader();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * SHADER_INITIAL_BUILD_STEP);
}

void BM_SameTextsWithBareGl(benchmark::State& state)
{
    if (!Ready(state))
        return;
    // The texts are put together before the loop, which leaves only GL calls in the timed part.
    std::vector<std::string> vertex, fragment;
    for (int row = 0; row < SHADER_INITIAL_BUILD_STEP; ++row) {
        NNS_SHADER_PROFILE p;
        nnGetShaderProfile(&p, initialShaderListTable[row][0], initialShaderListTable[row][1]);
        std::string header(NND_SHADER_HEADER_SIZE, '\0');
        nnMakeShaderHeader(header.data(), &p);
        vertex.push_back(header + nngStdShaderVertexSource);
        fragment.push_back(header + nngStdShaderFragmentSource);
    }
    const NnGlTable& gl = nnGetGlTable();
    std::vector<GLhandleARB> programs;
    for (auto _ : state) {
        for (int i = 0; i < SHADER_INITIAL_BUILD_STEP; ++i) {
            const GLhandleARB program = gl.CreateProgramObjectARB();
            // Two passes per program, vertex then fragment; the address of the text tells which
            // stage to create.
            for (const std::string* text : {&vertex[size_t(i)], &fragment[size_t(i)]}) {
                const GLhandleARB shader =
                    gl.CreateShaderObjectARB(text == &vertex[size_t(i)] ? GL_VERTEX_SHADER_ARB : GL_FRAGMENT_SHADER_ARB);
                const GLcharARB* source = text->c_str();
                gl.ShaderSourceARB(shader, 1, &source, nullptr);
                gl.CompileShaderARB(shader);
                gl.AttachObjectARB(program, shader);
                // An attached shader is only marked for deletion here, and goes when its program
                // is deleted below.
                gl.DeleteObjectARB(shader);
            }
            gl.LinkProgramARB(program);
            GLint linked = 0;
            // Asking for the link status also makes a driver that defers its work finish it inside
            // the timed part.
            gl.GetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
            if (!linked)
                state.SkipWithError("a profile did not link");
            programs.push_back(program);
        }
        // Deleting the programs is kept off the clock.
        state.PauseTiming();
        for (GLhandleARB program : programs)
            gl.DeleteObjectARB(program);
        programs.clear();
        state.ResumeTiming();
    }
    // Counted as in the other benchmark, so items per second compare directly: five iterations of
    // 15 profiles make 75 items.
    state.SetItemsProcessed(state.iterations() * SHADER_INITIAL_BUILD_STEP);
}

BENCHMARK(BM_FirstPowerOnBatch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SameTextsWithBareGl)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

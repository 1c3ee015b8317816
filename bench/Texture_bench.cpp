// bench-libs: graphics nn mistrel system kf_varn string task hsl board nnlib platform test_fixtures
//
// Textures under llvmpipe (run under Xvfb): making a 32-unit texture list current,
// as every model draw does, beside the bare nnSetTextureList it ends in; and the
// texture server's upload of one queued 256 x 256 DXT1 unit (7 levels) beside
// glCompressedTexImage2D of the same level bytes into a fresh texture in the same
// context. Each upload iteration ends in glFinish. Compare the ratios within one run.
#include <benchmark/benchmark.h>

#include "graphics/HyNnTex.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "tools/contentkit/formats/CkDds.h"
#include "tools/contentkit/formats/CkTexContainers.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Sets up one headless GL context with the texture system on top, then times two pairs of
// operations: a texture's setup beside a bare list bind, and the server's upload beside plain GL
// calls. Ctx() builds the context on first use and leaves it current for the rest of the process.
// Both upload benchmarks read the same DDS image from it, so they send the same level bytes.
struct Context {
    Context()
    {
        dpy = XOpenDisplay(nullptr);
        if (dpy == nullptr) {
            std::fprintf(stderr, "Texture_bench: no X display\n");
            std::exit(1);
        }
        // GLX reads this as name and value pairs up to None. The pbuffer bit is needed because no
        // window is ever created.
        const int attrs[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 8,
                             GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig(dpy, DefaultScreen(dpy), attrs, &count);
        const int pattrs[] = {GLX_PBUFFER_WIDTH, 64, GLX_PBUFFER_HEIGHT, 64, None};
        GLXPbuffer pb = glXCreatePbuffer(dpy, configs[0], pattrs);
        GLXContext ctx = glXCreateNewContext(dpy, configs[0], GLX_RGBA_TYPE, nullptr, True);
        XFree(configs);
        glXMakeContextCurrent(dpy, pb, pb, ctx);
        // The libraries are brought up only after the context is current, the object manager
        // before the texture system.
        _hyObjectManagerOpenLibrary();
        _hyObjectManagerInit(nullptr);
        _hyTextureSystemOpenLibrary();
        _hyTextureSystemInitNNGL(nullptr, 0);
        image = dds::Image(256, 256, 9, dds::Dxt("DXT1"), 1);
    }
    Display* dpy;
    // A whole DDS file: a 128-byte header, then the levels from the largest down.
    std::vector<uint8_t> image;
};

Context& Ctx()
{
    static Context c;
    return c;
}

void BM_HyTextureSetup32Units(benchmark::State& state)
{
    Ctx();
    std::vector<std::vector<uint8_t>> images;
    for (uint32_t i = 0; i < 32; i++)
        images.push_back(dds::Image(8, 8, 1, dds::MaskFormats()[7], i));
    std::vector<uint8_t> archive = texc::Ddm(images);
    HyTexture* t = new HyTexture(archive.data(), 0, archive.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(t->_setup(0));
    // The archive is declared before t and so outlives it. Teardown stays outside the timed loop.
    t->Destroy();
    _hyObjectManagerServer();
}
BENCHMARK(BM_HyTextureSetup32Units);

void BM_nnSetTextureListAlone(benchmark::State& state)
{
    std::vector<uint8_t> buffer(nnEstimateTexlistSize(32));
    _NNS_TEXLIST* list = nullptr;
    nnSetUpTexlist(&list, 32, buffer.data());
    for (auto _ : state)
        benchmark::DoNotOptimize(nnSetTextureList(list));
}
BENCHMARK(BM_nnSetTextureListAlone);

void BM_ServerUploadDxt1_256(benchmark::State& state)
{
    Context& c = Ctx();
    // With background loading on, the new surface waits in the queue until the server call below.
    // The image belongs to the static context, so its bytes outlast each surface made from them.
    HyTextureSystemSetLoadBackGroundEnable(1);
    HyTextureSystemSetLoadBackGroundCopy(0);
    for (auto _ : state) {
        state.PauseTiming();
        HyTextureSurface* s = new HyTextureSurface(c.image.data(), 0, c.image.size());
        state.ResumeTiming();
        HyTextureSystemServerExecute();
        // GL may return before the work is done; waiting here keeps the whole upload inside the
        // timed part.
        glFinish();
        state.PauseTiming();
        s->Destroy();
        _hyObjectManagerServer();
        state.ResumeTiming();
    }
    // Both switches are turned back so that later benchmarks don't inherit them.
    HyTextureSystemSetLoadBackGroundEnable(0);
    HyTextureSystemSetLoadBackGroundCopy(1);
}
BENCHMARK(BM_ServerUploadDxt1_256)->Unit(benchmark::kMicrosecond);

void BM_GlCompressedTexImage2D_256(benchmark::State& state)
{
    Context& c = Ctx();
    for (auto _ : state) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Skips the DDS magic (4 bytes) and header (124 bytes).
        const uint8_t* p = c.image.data() + 128;
        for (int level = 0; level < 7; level++) {
            const int side = 256 >> level;
            // DXT1 packs each 4 x 4 block into 8 bytes: level 0 takes 64 * 64 * 8 = 32768 bytes,
            // level 6 a single block of 8. At level 7 the side would be 2 and this formula would
            // give 0.
            const int size = (side / 4) * (side / 4) * 8;
            glCompressedTexImage2D(GL_TEXTURE_2D, level, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, side, side, 0, size, p);
            p += size;
        }
        // Levels 7 and 8 are not sent; without this limit the mipmap chain would count as
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 6);
        glFinish();
        state.PauseTiming();
        glDeleteTextures(1, &name);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GlCompressedTexImage2D_256)->Unit(benchmark::kMicrosecond);

} // namespace

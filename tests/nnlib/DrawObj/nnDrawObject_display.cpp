// The object drawer and the buffer binders against Mesa: the fixture cube drawn
// by every path gives the same pixels, the skinned strip blended by the shader
// pair and on the processor covers the same pixels, and buffer objects hold the
// bytes of the lists they were made from.
#include "tests/fixtures/NnGlPbuffer.h"

#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/DrawObj/nnObjectCopy.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/Texture/nnTexList.h"
#include "nnlib/nnGL.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnObjectCompare.h"
#include "tests/fixtures/NnRelocatedImage.h"

#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr int kObjSide = 32;

using Loaded = NnLoadedObject;

// An object copy in a buffer of its own.
struct Copy {
    std::vector<uint32_t> words;
    NNS_OBJECT* object() { return reinterpret_cast<NNS_OBJECT*>(words.data()); }
};

Copy Plain(const NNS_OBJECT* src)
{
    Copy c;
    c.words.resize((nnCalcObjectSize(src) + 3) / 4);
    nnCopyObject(c.words.data(), src, 0);
    return c;
}

Copy Bound(const NNS_OBJECT* src, uint32_t flags)
{
    Copy c;
    c.words.resize((nnCalcBindBufferObjectSizeGL(src, flags) + 3) / 4);
    nnBindBufferObjectGL(c.words.data(), src, flags);
    return c;
}

void Configure()
{
    const int32_t size[2] = {kObjSide, kObjSide};
    nnConfigureSystemGL(size);
    nnResetTextureUnitCounts();
    nnInitPreviousMaterialValueGL();
}

void Frame(float left, float right, float bottom, float top)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

int Lit(const std::vector<uint8_t>& px)
{
    int n = 0;
    for (size_t i = 0; i < px.size(); i += 4)
        n += (px[i] | px[i + 1] | px[i + 2]) != 0;
    return n;
}

// Pixels that differ by more than one step in any channel.
int Differ(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        for (size_t k = 0; k < 3; ++k)
            if (std::abs(int(a[i + k]) - int(b[i + k])) > 1) {
                ++n;
                break;
            }
    return n;
}

// Pixels lit in one image and not the other with no neighbour lit in both: the
// silhouettes differ by more than one pixel there.
int FarApart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    auto lit = [](const std::vector<uint8_t>& p, int x, int y) {
        if (x < 0 || y < 0 || x >= kObjSide || y >= kObjSide)
            return false;
        const size_t i = size_t((y * kObjSide + x) * 4);
        return (p[i] | p[i + 1] | p[i + 2]) != 0;
    };
    int n = 0;
    for (int y = 0; y < kObjSide; ++y)
        for (int x = 0; x < kObjSide; ++x) {
            if (lit(a, x, y) == lit(b, x, y))
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    near = near || (lit(a, x + dx, y + dy) && lit(b, x + dx, y + dy));
            n += near ? 0 : 1;
        }
    return n;
}

// The cube, unlit and double-sided, so it shows white wherever it covers.
NnObjectDesc WhiteCube()
{
    NnObjectDesc o = NnUnitCube();
    o.materials[0].flags = NND_MATFLAG_UNLIT | NND_MATFLAG_DOUBLE_SIDED;
    return o;
}

template <class T> T GlProc(const char* name)
{
    return reinterpret_cast<T>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

// The whole buffer.
std::vector<uint8_t> BufferBytes(GLenum target, GLuint name)
{
    static auto get = GlProc<PFNGLGETBUFFERSUBDATAPROC>("glGetBufferSubData");
    static auto bind = GlProc<PFNGLBINDBUFFERPROC>("glBindBuffer");
    static auto size = GlProc<PFNGLGETBUFFERPARAMETERIVPROC>("glGetBufferParameteriv");
    bind(target, name);
    GLint bytes = 0;
    size(target, GL_BUFFER_SIZE, &bytes);
    std::vector<uint8_t> out(static_cast<size_t>(bytes));
    get(target, 0, GLsizeiptr(bytes), out.data());
    bind(target, 0);
    return out;
}

} // namespace

TEST(nnDrawObjectDisplay, TheCubeLooksTheSameByEveryPath)
{
    NnGlPbuffer gl(kObjSide, kObjSide);
    ASSERT_TRUE(gl.ok()) << gl.error();
    Configure();
    Loaded cube(WhiteCube());
    NNS_MATRIX palette[1];
    nnMakeRotateXYZMatrix(&palette[0], 0x1000, 0x1800, 0);
    const uint32_t low = 0, high = 0;

    Frame(-1, 1, -1, 1);
    nnDrawObject(cube.object(), palette, nullptr, NND_SUBOBJ_ALL, low, high);
    const std::vector<uint8_t> posed = gl.ReadPixels();
    EXPECT_GT(Lit(posed), kObjSide * kObjSide / 4);
    EXPECT_LT(Lit(posed), kObjSide * kObjSide);

    Frame(-1, 1, -1, 1);
    nnDrawObjectInitialPose(cube.object(), &palette[0], nullptr, NND_SUBOBJ_ALL, low, high);
    EXPECT_EQ(0, Differ(posed, gl.ReadPixels())) << "initial pose";

    Frame(-1, 1, -1, 1);
    const NNS_MATRIX* lists[3] = {palette, palette, palette};
    nnDrawMultiObject(cube.object(), lists, nullptr, NND_SUBOBJ_ALL, low, high, 3);
    EXPECT_EQ(0, Differ(posed, gl.ReadPixels())) << "instanced";

    Frame(-1, 1, -1, 1);
    nnDrawMultiObjectInitialPoseBaseMatrixList(cube.object(), palette, nullptr, NND_SUBOBJ_ALL, low, high, 1);
    EXPECT_EQ(0, Differ(posed, gl.ReadPixels())) << "instanced initial pose";

    Copy bound = Bound(cube.object(), 0);
    ASSERT_NE(0u, bound.object()->vtxLists[0].gl->buffer);
    Frame(-1, 1, -1, 1);
    nnDrawObject(bound.object(), palette, nullptr, NND_SUBOBJ_ALL, low, high);
    EXPECT_EQ(0, Differ(posed, gl.ReadPixels())) << "bind copy";

    Copy again = Plain(bound.object());  // new buffers with the same bytes
    Frame(-1, 1, -1, 1);
    nnDrawObject(again.object(), palette, nullptr, NND_SUBOBJ_ALL, low, high);
    EXPECT_EQ(0, Differ(posed, gl.ReadPixels())) << "copy of the bind copy";

    Copy inPlace = Plain(cube.object());
    inPlace.object()->flags &= ~NND_OBJECT_COPY;  // as loaded, so it is filled array by array
    inPlace.object()->flags |= NND_OBJECT_SEPARATE_ARRAYS;
    nnBindBufferObjectDirectGL(inPlace.object(), 0);
    Frame(-1, 1, -1, 1);
    nnDrawObject(inPlace.object(), palette, nullptr, NND_SUBOBJ_ALL, low, high);
    EXPECT_EQ(0, Differ(posed, gl.ReadPixels())) << "bound in place, array by array";

    // A hidden node leaves the background; wireframe leaves the faces empty.
    Frame(-1, 1, -1, 1);
    const uint32_t hidden[1] = {1};
    nnDrawObject(cube.object(), palette, hidden, NND_SUBOBJ_ALL, low, high);
    EXPECT_EQ(0, Lit(gl.ReadPixels()));
    Frame(-1, 1, -1, 1);
    nnDrawObject(cube.object(), palette, nullptr, NND_SUBOBJ_ALL, NND_DEBUGCOLOR_WIRE, high);
    const std::vector<uint8_t> wire = gl.ReadPixels();
    EXPECT_GT(Lit(wire), 0);
    int emptied = 0;  // inside the filled cube, background in the wireframe
    for (size_t i = 0; i < wire.size(); i += 4)
        emptied += posed[i] != 0 && wire[i] == 0;
    EXPECT_GT(emptied, Lit(posed) / 4);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    // Strip colours: two colours alternating, the same from frame to frame, and the
    // same from a buffer-held list (whose indexes are read through a mapping).
    Frame(-1, 1, -1, 1);
    nnDrawObject(cube.object(), palette, nullptr, NND_SUBOBJ_ALL, NND_DEBUGCOLOR_STRIP, high);
    const std::vector<uint8_t> strips = gl.ReadPixels();
    std::set<uint32_t> colours;
    for (size_t i = 0; i < strips.size(); i += 4)
        colours.insert(uint32_t(strips[i]) << 16 | uint32_t(strips[i + 1]) << 8 | strips[i + 2]);
    EXPECT_GE(colours.size(), 3u);  // background and more than one strip colour
    Frame(-1, 1, -1, 1);
    nnDrawObject(bound.object(), palette, nullptr, NND_SUBOBJ_ALL, NND_DEBUGCOLOR_STRIP, high);
    EXPECT_EQ(0, Differ(strips, gl.ReadPixels())) << "strip colours";

    for (Copy* c : {&bound, &again, &inPlace})
        nnDeleteBufferObjectGL(c->object());
}

TEST(nnDrawObjectDisplay, TheSkinnedStripCoversTheSamePixelsOnBothBlendPaths)
{
    NnGlPbuffer gl(kObjSide, kObjSide);
    ASSERT_TRUE(gl.ok()) << gl.error();
    Configure();
    NnObjectDesc d = NnSkinnedStrip();
    d.materials = {NnMaterialDesc{}};  // fixed function, no texture
    d.materials[0].flags = NND_MATFLAG_UNLIT | NND_MATFLAG_DOUBLE_SIDED;
    Loaded strip(d);

    NNS_SHADER_CONFIG config;
    nnSetUpShaderConfigBasicGL(&config);
    std::vector<char> table(size_t(nnCalcShaderManageBufferSizeGL(8)));
    nnConfigureShaderGL(&config, table.data(), 8);
    ASSERT_GT(nnRegistObjectShaderProfilesGL(strip.object(), 0, NND_DRAW_HIGH_SHADER), 0);
    const std::string vs(nngStdShaderVertexSource), fs(nngStdShaderFragmentSource);
    std::vector<char> work(size_t(nnCalcBuildShaderWorkBufferSizeGL(int32_t(vs.size()), int32_t(fs.size()))));
    nnBuildShaderGL(work.data(), vs.data(), int32_t(vs.size()), fs.data(), int32_t(fs.size()));
    ASSERT_EQ(nullptr, nnGetErrorVertexShaderSourceGL());

    // The strip bends: the middle node turns a little, the tip more, and the tip
    // is pulled down.
    NNS_MATRIX palette[3];
    nnMakeUnitMatrix(&palette[0]);
    nnMakeRotateZMatrix(&palette[1], 0x0800);
    nnMakeRotateZMatrix(&palette[2], 0x1800);
    palette[2].m[13] = -0.5f;

    Frame(-0.5f, 2.5f, -1.5f, 1.5f);
    nnDrawObject(strip.object(), palette, nullptr, NND_SUBOBJ_ALL, 0, NND_DRAW_HIGH_SHADER);
    ASSERT_NE(nullptr, nngCurrentShaderManager) << "the skinning program was not bound";
    const std::vector<uint8_t> shader = gl.ReadPixels();
    nnGetGlTable().UseProgramObjectARB(0);
    EXPECT_GT(Lit(shader), 40);

    Frame(-0.5f, 2.5f, -1.5f, 1.5f);
    nnDrawObject(strip.object(), palette, nullptr, NND_SUBOBJ_ALL, 0, 0);
    const std::vector<uint8_t> processor = gl.ReadPixels();
    // The same triangles from two vertex paths may round an edge pixel apart.
    EXPECT_EQ(0, FarApart(shader, processor));
    EXPECT_LT(Differ(shader, processor), Lit(shader) / 10);

    // From buffer objects the processor reads the vertices through a mapping.
    Copy bound = Bound(strip.object(), 0);
    ASSERT_TRUE(bound.object()->vtxLists[0].kind & NND_VTXLIST_GL_BUFFER);
    Frame(-0.5f, 2.5f, -1.5f, 1.5f);
    nnDrawObject(bound.object(), palette, nullptr, NND_SUBOBJ_ALL, 0, 0);
    EXPECT_EQ(0, Differ(processor, gl.ReadPixels()));
    nnDeleteBufferObjectGL(bound.object());
    nnReleaseShaderGL();
}

TEST(nnDrawObjectDisplay, BuffersHoldTheBytesOfTheirLists)
{
    NnGlPbuffer gl(kObjSide, kObjSide);
    ASSERT_TRUE(gl.ok()) << gl.error();
    for (bool separate : {false, true}) {
        SCOPED_TRACE(separate ? "array by array" : "whole block");
        NnObjectDesc d = NnEveryLayout();
        if (separate)
            d.flags |= NND_OBJECT_SEPARATE_ARRAYS;
        Loaded src(d);
        const NNS_OBJECT* o = src.object();

        Copy bound = Bound(o, 0);
        Copy inPlace = Plain(o);
        inPlace.object()->flags = o->flags;  // bound as the loaded object would be
        nnBindBufferObjectDirectGL(inPlace.object(), 0);
        for (Copy* c : {&bound, &inPlace}) {
            const NNS_OBJECT* b = c->object();
            EXPECT_TRUE(b->flags & NND_OBJECT_IN_BUFFER);
            for (int32_t i = 0; i < o->vtxListCount; ++i) {
                if (!(o->vtxLists[i].kind & NND_VTXLIST_GL))
                    continue;
                ASSERT_EQ(o->vtxLists[i].kind | NND_VTXLIST_GL_BUFFER, b->vtxLists[i].kind);
                const NNS_VTXLIST_GL_DESC *bd = b->vtxLists[i].gl, *sd = o->vtxLists[i].gl;
                ASSERT_NE(0u, bd->buffer);
                const std::vector<uint8_t> bytes = BufferBytes(GL_ARRAY_BUFFER, bd->buffer);
                // The arrays at their offsets hold the source elements.
                NNS_VTXLIST_GL_DESC view = *bd;
                std::vector<NNS_VTXARRAY_GL> arrays(bd->arrays, bd->arrays + bd->arrayCount);
                for (NNS_VTXARRAY_GL& a : arrays)
                    a.data = const_cast<uint8_t*>(bytes.data()) + uintptr_t(a.data);
                view.arrays = arrays.data();
                NnObjectCompare(bytes.data(), bytes.size()).GlArrays(view, *sd);
                if (!separate && c == &bound) {  // the in-place one binds a copy's gathered arrays
                    ASSERT_EQ(size_t(sd->dataSize), bytes.size());
                    EXPECT_EQ(0, std::memcmp(bytes.data(), sd->data, bytes.size()));
                }
            }
            for (int32_t i = 0; i < o->primListCount; ++i) {
                if (!(o->primLists[i].kind & NND_PRIMLIST_GL))
                    continue;
                ASSERT_EQ(o->primLists[i].kind | NND_PRIMLIST_GL_BUFFER, b->primLists[i].kind);
                const auto* bd = static_cast<const NNS_PRIMLIST_GL_DESC*>(b->primLists[i].desc);
                const auto* sd = static_cast<const NNS_PRIMLIST_GL_DESC*>(o->primLists[i].desc);
                EXPECT_EQ(BufferBytes(GL_ELEMENT_ARRAY_BUFFER, bd->buffer),
                          std::vector<uint8_t>(static_cast<const uint8_t*>(sd->data),
                                               static_cast<const uint8_t*>(sd->data) + sd->dataSize));
                for (int32_t s = 0; s < sd->stripCount; ++s)
                    EXPECT_EQ(static_cast<const uint8_t*>(sd->indexes[s]) - static_cast<const uint8_t*>(sd->data),
                              intptr_t(bd->indexes[s]));
            }
        }

        // Binding again in place changes nothing.
        Copy before = inPlace;
        nnBindBufferObjectDirectGL(inPlace.object(), 0);
        EXPECT_EQ(before.words, inPlace.words);

        // A copy of a bound object gets buffers of its own with the same bytes.
        Copy again = Plain(bound.object());
        for (int32_t i : {0, 1}) {
            const NNS_VTXLIST_GL_DESC *a = again.object()->vtxLists[i].gl, *b = bound.object()->vtxLists[i].gl;
            EXPECT_NE(a->buffer, b->buffer);
            EXPECT_EQ(a->dataSize, b->dataSize);
            EXPECT_EQ(BufferBytes(GL_ARRAY_BUFFER, a->buffer), BufferBytes(GL_ARRAY_BUFFER, b->buffer));
        }

        // Deleting zeroes the names and frees the buffers.
        const GLuint name = bound.object()->vtxLists[0].gl->buffer;
        for (Copy* c : {&bound, &inPlace, &again})
            nnDeleteBufferObjectGL(c->object());
        EXPECT_EQ(0u, bound.object()->vtxLists[0].gl->buffer);
        EXPECT_EQ(0u, static_cast<NNS_PRIMLIST_GL_DESC*>(bound.object()->primLists[0].desc)->buffer);
        EXPECT_EQ(NND_VTXLIST_GL | NND_VTXLIST_GL_BUFFER, bound.object()->vtxLists[0].kind);
        EXPECT_FALSE(GlProc<PFNGLISBUFFERPROC>("glIsBuffer")(name));
    }
}

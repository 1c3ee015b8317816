// The shader profiles against Mesa: the project's uber-shader pair compiles and
// links across every profile word's range, the failing variant drives the step-down
// fallback, and a lit quad drawn by the pair matches the Lambert value.
#include "tests/fixtures/NnGlPbuffer.h"

#include "nnlib/Material/nnMaterial.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnGL.h"
#include "tests/fixtures/NnShaderFailingPair.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

struct ShaderTable {
    std::vector<char> buffer;
    explicit ShaderTable(int n, const NNS_SHADER_CONFIG& c) : buffer(size_t(nnCalcShaderManageBufferSizeGL(n)))
    {
        nnConfigureShaderGL(&c, buffer.data(), n);
    }
};

NNS_SHADER_CONFIG FullConfig()
{
    NNS_SHADER_CONFIG c;
    nnSetUpShaderConfigBasicGL(&c);
    c.maxParallelLight = 4;
    c.maxPointLight = 4;
    c.maxSpotLight = 4;
    c.lightAmbient = 1;
    c.pointLightDistAtten = 1;
    c.spotLightDistAtten = 2;
    c.maxUserUniform = 8;
    return c;
}

std::string InfoLogOf(const char* text, GLenum kind)
{
    const NnGlTable& gl = nnGetGlTable();
    const uint32_t s = gl.CreateShaderObjectARB(kind);
    gl.ShaderSourceARB(s, 1, &text, nullptr);
    gl.CompileShaderARB(s);
    char log[4096] = {};
    auto getLog = reinterpret_cast<PFNGLGETINFOLOGARBPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glGetInfoLogARB")));
    getLog(s, sizeof log, nullptr, log);
    gl.DeleteObjectARB(s);
    return log;
}

void BuildWith(const std::string& vs, const std::string& fs)
{
    std::vector<char> work(size_t(nnCalcBuildShaderWorkBufferSizeGL(int32_t(vs.size()), int32_t(fs.size()))));
    nnBuildShaderGL(work.data(), vs.data(), int32_t(vs.size()), fs.data(), int32_t(fs.size()));
    if (const char* v = nnGetErrorVertexShaderSourceGL()) {
        ADD_FAILURE() << "vertex: " << InfoLogOf(v, GL_VERTEX_SHADER_ARB)
                      << "\nfragment: " << InfoLogOf(nnGetErrorFragmentShaderSourceGL(), GL_FRAGMENT_SHADER_ARB);
    }
}

void BuildStd()
{
    BuildWith(std::string(nngStdShaderVertexSource), std::string(nngStdShaderFragmentSource));
}

} // namespace

// Profiles that together take every word to its minimum and maximum build under
// Mesa, each with a program of its own (a borrowed one would be shared).
TEST(nnShaderDisplay, ProfilesOverEveryWordRangeCompileAndLink)
{
    NnGlPbuffer gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    ShaderTable table(64, FullConfig());
    std::vector<NNS_SHADER_NAME> keys;
    for (const NNS_SHADER_PROFILE_RANGE& r : nnsShaderProfileToNameTable) {
        for (int32_t v : {r.minimum, r.maximum}) {
            NNS_SHADER_PROFILE p;
            nnInitShaderProfileGL(&p);
            p.lighting = 1;  // so that light-dependent words have their meaning
            reinterpret_cast<int32_t*>(&p)[r.word] = v;
            // A coordinate slot is read only by a present texture: give slot k one.
            if (r.word >= 24 && r.word < 32) {
                p.texBase = 1;
                p.texDecal = 3;
                p.texSpecular = p.texShininess = p.texEnvMask = 1;
                p.texModulate = p.texAdd = p.texOpacity = 1;
            }
            ASSERT_GE(nnRegistShaderProfileGL(&p), 0);
            keys.push_back(nnGetShaderName(&p));
        }
    }
    // One profile with everything at once: the largest define block.
    NNS_SHADER_PROFILE all;
    nnInitShaderProfileGL(&all);
    for (const NNS_SHADER_PROFILE_RANGE& r : nnsShaderProfileToNameTable)
        reinterpret_cast<int32_t*>(&all)[r.word] = r.maximum;
    all.fragParallelLight = 2;
    ASSERT_GE(nnRegistShaderProfileGL(&all), 0);
    keys.push_back(nnGetShaderName(&all));

    BuildStd();
    int32_t built = 0, registered = 0;
    EXPECT_EQ(0, nnaGetShaderBuildNum(&built, &registered));
    std::vector<uint32_t> programs;
    for (const NNS_SHADER_NAME& k : keys) {
        const NNS_SHADER_MANAGER* m = nnSearchShaderManager(k.low, k.high);
        ASSERT_NE(nullptr, m);
        EXPECT_NE(0u, m->program);
        programs.push_back(m->program);
    }
    for (size_t i = 0; i < keys.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (keys[i].low != keys[j].low || keys[i].high != keys[j].high) {
                EXPECT_NE(programs[i], programs[j]) << "profile " << i << " borrowed from " << j;
            }
    nnReleaseShaderGL();
}

// The text is also GLSL 1.20: with a version line put before the define block the
// largest profile still compiles.
TEST(nnShaderDisplay, LargestProfileIsAlsoGlsl120)
{
    NnGlPbuffer gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    ShaderTable table(8, FullConfig());
    NNS_SHADER_PROFILE all;
    for (const NNS_SHADER_PROFILE_RANGE& r : nnsShaderProfileToNameTable)
        reinterpret_cast<int32_t*>(&all)[r.word] = r.maximum;
    std::string header(NND_SHADER_HEADER_SIZE, ' ');
    nnMakeShaderHeader(header.data(), &all);
    const std::string vs = "#version 120\n" + header + nngStdShaderVertexSource;
    const std::string fs = "#version 120\n" + header + nngStdShaderFragmentSource;
    EXPECT_EQ("", InfoLogOf(vs.c_str(), GL_VERTEX_SHADER_ARB));
    EXPECT_EQ("", InfoLogOf(fs.c_str(), GL_FRAGMENT_SHADER_ARB));
}

// With the variant that refuses shadow maps: two shadow maps step down to the
// registered profile without them (built early for it); a profile whose only simpler
// form is not registered stops the one-per-call build, which tries it again at every
// call until that form is registered.
TEST(nnShaderDisplay, FailingVariantFallsBackToSimplerProfiles)
{
    NnGlPbuffer gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    ShaderTable table(16, FullConfig());
    NNS_SHADER_PROFILE plain;
    nnInitShaderProfileGL(&plain);
    plain.lighting = 1;
    plain.texBase = 1;
    plain.texDecal = 1;
    plain.texCoord[1] = 1;
    NNS_SHADER_PROFILE shadowed = plain;
    shadowed.shadowMap = 2;
    NNS_SHADER_PROFILE lonely = plain;
    lonely.texAdd = 1;
    lonely.shadowMap = 1;
    ASSERT_GT(nnRegistShaderProfileGL(&shadowed), 0);
    ASSERT_GT(nnRegistShaderProfileGL(&lonely), 0);
    ASSERT_GT(nnRegistShaderProfileGL(&plain), 0);  // after the ones that fall back to it

    const std::string vs = NnFailingVertexSource();
    const std::string fs = NnFailingFragmentSource();
    std::vector<char> work(size_t(nnCalcBuildShaderWorkBufferSizeGL(int32_t(vs.size()), int32_t(fs.size()))));
    auto build = [&](int calls) {
        for (int i = 0; i < calls; ++i)
            nnBuild1ShaderGL(work.data(), vs.data(), int32_t(vs.size()), fs.data(), int32_t(fs.size()));
    };
    auto rec = [](const NNS_SHADER_PROFILE& p) {
        const NNS_SHADER_NAME k = nnGetShaderName(&p);
        return nnSearchShaderManager(k.low, k.high);
    };
    // One per call, as at power-on: the defaults and the shadowed profile, then the
    // stop at the lonely one however often it is called.
    build(20);
    EXPECT_EQ(7, nngBuildShaderCurrentNum);
    EXPECT_EQ(2, nnaGetShaderBuildNum(nullptr, nullptr));
    ASSERT_NE(nullptr, rec(shadowed));
    EXPECT_NE(0u, rec(shadowed)->program);
    EXPECT_EQ(nullptr, rec(lonely));
    EXPECT_EQ(nullptr, rec(plain)) << "built early, but waiting behind the stop";
    ASSERT_NE(nullptr, nnGetErrorVertexShaderSourceGL());
    EXPECT_NE(std::string::npos, std::string(nnGetErrorVertexShaderSourceGL()).find("#define NNGLD_OPT_TEX_ADD ( 2)"));

    // Its simpler form registered, it borrows that one's program and the build ends.
    NNS_SHADER_PROFILE unshadowed = lonely;
    unshadowed.shadowMap = 0;
    ASSERT_GT(nnRegistShaderProfileGL(&unshadowed), 0);
    build(3);
    EXPECT_EQ(0, nnaGetShaderBuildNum(nullptr, nullptr));
    ASSERT_NE(nullptr, rec(plain));
    ASSERT_NE(nullptr, rec(lonely));
    ASSERT_NE(nullptr, rec(unshadowed));
    EXPECT_NE(0u, rec(plain)->program);
    EXPECT_EQ(rec(plain)->program, rec(shadowed)->program);
    EXPECT_EQ(rec(unshadowed)->program, rec(lonely)->program);
    EXPECT_NE(rec(plain)->program, rec(lonely)->program);
    EXPECT_EQ(nullptr, nnGetErrorVertexShaderSourceGL());
    nnReleaseShaderGL();
}

// A quad facing +Z under a parallel light at 60 degrees from its normal: the
// fixed-function path and the lit program give the Lambert value cos 60 = 0.5,
// and the same times the texel with a base texture; a point light's linear fall-off
// comes from the tables the program is sent.
TEST(nnShaderDisplay, LitQuadMatchesLambertOnBothPaths)
{
    NnGlPbuffer gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    NNS_SHADER_CONFIG c;
    nnSetUpShaderConfigBasicGL(&c);
    c.maxParallelLight = 1;
    c.maxPointLight = 1;
    c.pointLightDistAtten = 1;  // linear fall-off from the tables
    ShaderTable table(8, c);
    // A standard-shader material lit per fragment by one parallel light.
    NNS_MATERIAL_COLOR color{};
    NNS_MATERIAL_STDSHADER_DESC desc{};
    desc.color = &color;
    NNS_MATERIALPTR mat{NND_MATERIAL_STDSHADER, {&desc}};
    NNS_DRAWCALLBACK_VAL val{};
    val.materialPtr = &mat;
    val.prevMaterial = -1;
    val.drawFlagLow = 0x10000;
    NNS_SHADER_PROFILE fragLit;
    ASSERT_EQ(0, nnSetupShaderProfile(&fragLit, &mat, nullptr, 0, 0, 0, val.drawFlagLow, 0));
    ASSERT_EQ(1, fragLit.fragParallelLight);
    ASSERT_GT(nnRegistShaderProfileGL(&fragLit), 0);
    BuildStd();

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float angle = 60.0f * 3.14159265f / 180.0f;
    const float pos[4] = {0, std::sin(angle), std::cos(angle), 0};
    const float white[4] = {1, 1, 1, 1};
    const float black[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, pos);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    // Fog as a switched-off fog is sent: beyond everything drawn.
    glFogf(GL_FOG_START, 100.0f);
    glFogf(GL_FOG_END, 101.0f);
    nngNumParallelLight = 1;

    auto drawQuad = [] {
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glVertex3f(-1, -1, 0);
        glVertex3f(1, -1, 0);
        glVertex3f(1, 1, 0);
        glVertex3f(-1, 1, 0);
        glEnd();
    };
    const int expected = int(std::lround(0.5 * 255));

    nnBindPrimitive3DShaderGL(1, 0, 0);
    ASSERT_NE(nullptr, nngCurrentShaderManager);
    ASSERT_NE(0u, nngCurrentShaderManager->program);
    drawQuad();
    std::vector<uint8_t> px = gl.ReadPixels();
    const size_t centre = size_t((8 * 16 + 8) * 4);
    EXPECT_NEAR(expected, px[centre], 2);
    EXPECT_NEAR(expected, px[centre + 2], 2);

    nnBindShaderGL(&val);
    ASSERT_NE(nullptr, nngCurrentShaderManager);
    const NNS_SHADER_NAME fragKey = nnGetShaderName(&fragLit);
    EXPECT_EQ(nnSearchShaderManager(fragKey.low, fragKey.high), nngCurrentShaderManager);
    drawQuad();
    px = gl.ReadPixels();
    EXPECT_NEAR(expected, px[centre], 2);

    nnGetGlTable().UseProgramObjectARB(0);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    drawQuad();
    px = gl.ReadPixels();
    EXPECT_NEAR(expected, px[centre], 2);

    // Textured: a base texture of red 0.5 modulates the lit colour alike on the
    // fixed path (GL_MODULATE) and by the program's base role.
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    const uint8_t texel[4] = {128, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    const int textured = int(std::lround(0.5 * (128.0 / 255.0) * 255));
    auto drawTexturedQuad = [] {
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glTexCoord2f(0.5f, 0.5f);
        glVertex3f(-1, -1, 0);
        glVertex3f(1, -1, 0);
        glVertex3f(1, 1, 0);
        glVertex3f(-1, 1, 0);
        glEnd();
    };
    drawTexturedQuad();
    px = gl.ReadPixels();
    EXPECT_NEAR(textured, px[centre], 2);
    EXPECT_NEAR(expected, px[centre + 1], 2);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);

    nnBindPrimitive3DShaderGL(1, 1, 0);
    ASSERT_NE(nullptr, nngCurrentShaderManager);
    drawTexturedQuad();
    px = gl.ReadPixels();
    EXPECT_NEAR(textured, px[centre], 2);
    EXPECT_NEAR(expected, px[centre + 1], 2);
    nnGetGlTable().UseProgramObjectARB(0);
    glDeleteTextures(1, &tex);

    // A point light two units in front of the quad with fall-off from 1 to 3, lit at
    // the corners (per vertex): distance d = sqrt 6, incidence 2 / d, fall-off
    // (3 - d) / 2 from the tables.
    const float front[4] = {0, 0, 2, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, front);
    nngNumParallelLight = 0;
    nngNumPointLight = 1;
    nngPointLightFallOffEnd[0] = 3.0f;
    nngPointLightFallOffScale[0] = 1.0f / (3.0f - 1.0f);
    nnBindPrimitive3DShaderGL(1, 0, 0);
    drawQuad();
    px = gl.ReadPixels();
    const double d = std::sqrt(6.0);
    EXPECT_NEAR(2.0 / d * (3.0 - d) / 2.0 * 255.0, px[centre], 2);
    nnGetGlTable().UseProgramObjectARB(0);
    nngNumPointLight = 0;
    nngPointLightFallOffEnd[0] = nngPointLightFallOffScale[0] = 0.0f;

    nngNumParallelLight = 0;
    nnReleaseShaderGL();
}

// Skinning and fog through the pair: a half-screen quad whose vertices pick palette
// entry 1 (moved right by one and back by one) lands in the right half, and linear
// fog from 0 to 2 at eye depth 1 mixes it halfway toward the fog colour.
TEST(nnShaderDisplay, PaletteMatrixMovesTheQuadAndFogMixesIt)
{
    NnGlPbuffer gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    NNS_SHADER_CONFIG c;
    nnSetUpShaderConfigBasicGL(&c);
    ShaderTable table(8, c);

    NNS_MATERIAL_COLOR color{};
    NNS_MATERIAL_GL_DESC desc{};
    desc.flags = NND_MATFLAG_UNLIT;
    desc.color = &color;
    NNS_MATERIALPTR mat{NND_MATERIAL_GL, {&desc}};
    NNS_VTXARRAY_GL arrays[1] = {{NND_VTXFMT_MTXINDEX, 1, GL_UNSIGNED_BYTE, 1, nullptr}};
    NNS_VTXLIST_GL_DESC vdesc{};
    vdesc.format = NND_VTXFMT_POSITION | NND_VTXFMT_MTXINDEX;
    vdesc.arrayCount = 1;
    vdesc.arrays = arrays;
    NNS_VTXLISTPTR vlist{NND_VTXLIST_GL, {&vdesc}};
    NNS_DRAWCALLBACK_VAL val{};
    val.materialPtr = &mat;
    val.vtxListPtr = &vlist;
    val.prevMaterial = -1;
    val.drawFlagHigh = NND_DRAW_HIGH_SHADER;
    NNS_SHADER_PROFILE p;
    ASSERT_EQ(0, nnSetupShaderProfile(&p, &mat, &vlist, 0, 0, 0, 0, val.drawFlagHigh));
    ASSERT_EQ(1, p.vertexBlend);
    ASSERT_GT(nnRegistShaderProfileGL(&p), 0);
    BuildStd();

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float red[4] = {1, 0, 0, 1};
    glFogfv(GL_FOG_COLOR, red);
    glFogf(GL_FOG_START, 0.0f);
    glFogf(GL_FOG_END, 2.0f);

    nnBindShaderGL(&val);
    ASSERT_NE(nullptr, nngCurrentShaderManager);
    NNS_MATRIX palette[2];
    nnMakeUnitMatrix(&palette[0]);
    nnMakeTranslateMatrix(&palette[1], 1.0f, 0.0f, -1.0f);
    const uint16_t indexes[2] = {0, 1};
    nnPutShaderUniformMatrices(palette, indexes, 2);

    auto attrib = reinterpret_cast<PFNGLVERTEXATTRIB1FARBPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glVertexAttrib1fARB")));
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    const float corners[4][2] = {{-1, -1}, {0, -1}, {0, 1}, {-1, 1}};
    for (const auto& v : corners) {
        attrib(NND_SHADER_ATTR_MTXIDX, 1.0f);
        glVertex3f(v[0], v[1], 0.0f);
    }
    glEnd();
    const std::vector<uint8_t> px = gl.ReadPixels();
    auto at = [&](int x, int y, int k) { return int(px[size_t((y * 16 + x) * 4 + k)]); };
    EXPECT_EQ(0, at(3, 8, 0));  // left half left empty
    EXPECT_EQ(0, at(3, 8, 1));
    EXPECT_EQ(255, at(12, 8, 0));
    EXPECT_NEAR(128, at(12, 8, 1), 2);
    EXPECT_NEAR(128, at(12, 8, 2), 2);
    nnGetGlTable().UseProgramObjectARB(0);
    nnReleaseShaderGL();
}

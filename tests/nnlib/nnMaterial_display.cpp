// Lights, fog and the material step against Mesa: the GL state read back after they
// run, and pixels of a lit quad, the blend overrides and a texture offset. Every
// test ends with no GL error, including a standard-shader material whose shadow
// maps land past the fixed-function texture units.
#include "tests/fixtures/NnGlPbuffer.h"

#include "nnlib/Fog/nnFog.h"
#include "nnlib/Light/nnLight.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/Texture/nnTexList.h"

#include <cmath>
#include <cstring>

namespace {

void Configure(int w, int h)
{
    const int32_t size[2] = {w, h};
    nnConfigureSystemGL(size);
    nnResetTextureUnitCounts();
    nnInitPreviousMaterialValueGL();
}

std::vector<float> GetLight(int n, GLenum pname, int count)
{
    std::vector<float> v(4);
    glGetLightfv(GL_LIGHT0 + n, pname, v.data());
    v.resize(size_t(count));
    return v;
}

void ExpectNear(std::vector<float> want, std::vector<float> got, const char* what)
{
    ASSERT_EQ(want.size(), got.size()) << what;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(want[i], got[i], 1e-5) << what << " [" << i << "]";
}

// A unit quad facing +Z, filling the viewport under identity matrices (the model-view
// scaling it by `scale` and the projection undoing that).
void DrawQuad(float z = 0.0f, float scale = 1.0f)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(1 / scale, 1 / scale, 1 / scale);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(scale, scale, scale);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, 0);
    glVertex3f(-1, -1, z);
    glTexCoord2f(1, 0);
    glVertex3f(1, -1, z);
    glTexCoord2f(1, 1);
    glVertex3f(1, 1, z);
    glTexCoord2f(0, 1);
    glVertex3f(-1, 1, z);
    glEnd();
}

struct Pixel {
    int r, g, b;
};

Pixel Centre(int w, int h)
{
    uint8_t p[4] = {};
    glReadPixels(w / 2, h / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

NNS_MATERIAL_COLOR White(float alpha = 1.0f)
{
    NNS_MATERIAL_COLOR c{};
    for (int i = 0; i < 3; ++i) {
        c.diffuse[i] = 1.0f;
        c.emission[i] = 0.0f;
    }
    c.ambient[3] = c.specular[3] = c.emission[3] = 1.0f;
    c.diffuse[3] = alpha;
    c.shininess = 1000.0f;
    return c;
}

} // namespace

TEST(nnMaterialDisplay, LightsAndFogAsGlKeepsThem)
{
    NnGlPbuffer pb(16, 16);
    ASSERT_TRUE(pb.ok()) << pb.error();
    Configure(16, 16);
    nnInitLight();
    nnSetLightMatrix(nullptr);
    const float white[4] = {1, 1, 1, 1};
    // Slot 0 point, slot 1 target directional, slot 2 rotation spot, slot 3 GL light.
    NNS_LIGHT_POINT point{};
    const NNS_VECTOR p{1, 2, 3}, up{0, 10, 0}, origin{0, 0, 0};
    nnSetUpPointLight(&point, white, 2.0f, &p, 2.0f, 4.0f);
    nnSetLight(0, &point, NND_LIGHT_POINT);
    nnSetLightAlpha(0, 0.5f);
    NNS_LIGHT_TARGET_DIRECTIONAL sun{};
    nnSetUpTargetDirectionalLight(&sun, white, 1.0f, &up, &origin, 1, 1, 1, 1);
    nnSetLight(1, &sun, NND_LIGHT_TARGET_DIRECTIONAL);
    NNS_LIGHT_ROTATION_SPOT spot{};
    const int32_t rot[3] = {0x4000, 0, 0};  // a quarter turn about X: -Z becomes +Y
    nnSetUpRotationSpotLight(&spot, white, 1.0f, &origin, 0, rot, 0x800, 0x2000, 1, 2);
    nnSetLight(2, &spot, NND_LIGHT_ROTATION_SPOT);
    NNS_LIGHT_STANDARD_GL std{};
    const float amb[4] = {0.1f, 0.2f, 0.3f, 1}, pos[4] = {0, 0, 5, 1}, dir[3] = {0, 0, -1};
    nnSetUpStandardLightGL(&std, amb, white, white, pos, dir, 4, 20, 1, 0.5f, 0.25f);
    nnSetLight(3, &std, NND_LIGHT_STANDARD_GL);
    for (uint32_t i = 0; i < 4; ++i)
        nnSetLightSwitch(i, 1);
    nnSetAmbientColor(0.25f, 0.25f, 0.25f);
    glEnable(GL_LIGHT7);
    nnPutLightSettings();

    // GL 0 directional, 1 point, 2 spot, 3 the GL light; 4 to 7 off.
    ExpectNear({0, 1, 0, 0}, GetLight(0, GL_POSITION, 4), "directional position");
    ExpectNear({1, 2, 3, 1}, GetLight(1, GL_POSITION, 4), "point position");
    ExpectNear({2, 2, 2, 0.5f}, GetLight(1, GL_DIFFUSE, 4), "point diffuse");
    ExpectNear({0.25f}, GetLight(1, GL_QUADRATIC_ATTENUATION, 1), "point attenuation");
    ExpectNear({180}, GetLight(1, GL_SPOT_CUTOFF, 1), "point cutoff");
    ExpectNear({0, 1, 0}, GetLight(2, GL_SPOT_DIRECTION, 3), "spot direction");
    ExpectNear({45}, GetLight(2, GL_SPOT_CUTOFF, 1), "spot cutoff");
    ExpectNear({0.1f, 0.2f, 0.3f, 1}, GetLight(3, GL_AMBIENT, 4), "GL light ambient");
    ExpectNear({4}, GetLight(3, GL_SPOT_EXPONENT, 1), "GL light exponent");
    ExpectNear({0.5f}, GetLight(3, GL_LINEAR_ATTENUATION, 1), "GL light linear");
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(n < 4, glIsEnabled(GL_LIGHT0 + n) == GL_TRUE) << n;
    float ambient[4];
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    EXPECT_FLOAT_EQ(0.25f, ambient[0]);
    EXPECT_FLOAT_EQ(1.0f, ambient[3]);
    EXPECT_EQ(1, nngNumParallelLight);
    EXPECT_EQ(1, nngNumPointLight);
    EXPECT_EQ(1, nngNumSpotLight);

    // Fog: on with the stored range, off pushed past the far clip distance.
    nnSetFogColor(0.5f, 0.25f, 0);
    nnSetFogLinearGL(10, 20);
    nnPutFogSwitchGL(1);
    float v = 0;
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    glGetFloatv(GL_FOG_END, &v);
    EXPECT_FLOAT_EQ(20.0f, v);
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(GL_LINEAR, mode);
    nnSetClipZ(1.0f, 10000.0f);
    nnPutFogSwitchGL(0);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    glGetFloatv(GL_FOG_START, &v);
    EXPECT_FLOAT_EQ(10000.0f, v);
    glGetFloatv(GL_FOG_END, &v);
    EXPECT_FLOAT_EQ(10001.0f, v);
    float colour[4];
    glGetFloatv(GL_FOG_COLOR, colour);
    EXPECT_FLOAT_EQ(0.25f, colour[1]);
    EXPECT_FLOAT_EQ(1.0f, colour[3]);
}

TEST(nnMaterialDisplay, MaterialStateAndPixels)
{
    constexpr int W = 16, H = 16;
    NnGlPbuffer pb(W, H);
    ASSERT_TRUE(pb.ok()) << pb.error();
    Configure(W, H);

    // Two 2 x 1 textures: red | green, and one for the shader material's units.
    GLuint tex[2];
    glGenTextures(2, tex);
    const uint8_t texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    for (GLuint t : tex) {
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    }
    alignas(8) uint8_t listBuffer[8 + 2 * 16];
    _NNS_TEXLIST* list;
    nnSetUpTexlist(&list, 2, listBuffer);
    list->entries[0].texture = tex[0];
    list->entries[1].texture = tex[1];
    nnSetTextureList(list);

    NNS_MATERIAL_COLOR color = White();
    color.flags = NND_COLORFLAG_SPECULAR_LEVEL;
    color.specularLevel = 0.5f;
    color.specular[0] = color.specular[1] = color.specular[2] = 1.0f;
    NNS_MATERIAL_LOGIC logic{};
    logic.flags = NND_LOGIC_BLEND | NND_LOGIC_ALPHA_TEST | NND_LOGIC_DEPTH_TEST;
    logic.srcFactor = GL_SRC_ALPHA;
    logic.dstFactor = GL_ONE_MINUS_SRC_ALPHA;
    logic.blendEquation = GL_FUNC_ADD;
    logic.alphaFunc = GL_GEQUAL;
    logic.alphaRef = 0.25f;
    logic.depthFunc = GL_ALWAYS;
    NNS_TEXTURE_FILTER nearest{GL_NEAREST, GL_NEAREST, 1.0f};
    NNS_TEXTURE_GL_DESC t{};
    t.texIndex = 0;
    t.envMode = GL_REPLACE;
    t.offset[0] = 0.5f;
    t.scale[0] = t.scale[1] = 1.0f;
    t.wrapS = t.wrapT = GL_REPEAT;
    t.filter = &nearest;
    NNS_MATERIAL_GL_DESC fixed{NND_MATFLAG_NO_ALPHA_WRITE, 0, &color, nullptr, &logic, 1, &t};
    NNS_MATERIALPTR ptr{NND_MATERIAL_GL, {&fixed}};
    NNS_DRAWCALLBACK_VAL val{};
    val.prevMaterial = val.prevVtxList = -1;
    val.materialPtr = &ptr;
    EXPECT_EQ(1, nnPutMaterialCore(&val));

    GLint i = 0;
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    glGetIntegerv(GL_CULL_FACE_MODE, &i);
    EXPECT_EQ(GL_BACK, i);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glGetIntegerv(GL_BLEND_DST_RGB, &i);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, i);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &i);
    EXPECT_EQ(GL_GEQUAL, i);
    glGetIntegerv(GL_DEPTH_FUNC, &i);
    EXPECT_EQ(GL_ALWAYS, i);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0]);
    EXPECT_FALSE(mask[3]);
    float m[16];
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, m);
    EXPECT_FLOAT_EQ(0.5f, m[0]);
    glGetMaterialfv(GL_BACK, GL_SHININESS, m);
    EXPECT_FLOAT_EQ(128.0f, m[0]);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &i);
    EXPECT_EQ(GLint(tex[0]), i);
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_FLOAT_EQ(0.5f, m[12]);

    // Pixels 1: the quad lit by a parallel light at 60 degrees to its normal gives
    // the Lambert value cos 60 = 0.5 (ambient and specular black).
    nnInitLight();
    nnSetLightMatrix(nullptr);
    nnSetAmbientColor(0, 0, 0);
    nnSetLightSwitch(0, 1);
    nnSetLightSpecularGL(0, 0, 0, 0);
    nnSetLightDirection(0, 0, -std::sqrt(3.0f) / 2, -0.5f);
    nnPutLightSettings();
    logic.flags = NND_LOGIC_DEPTH_TEST;
    fixed.texCount = 0;
    fixed.flags = 0;
    NNS_MATERIAL_COLOR lit = White();
    fixed.color = &lit;
    val.prevMaterial = -1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Alike under a model-view scaled by 2 or 1/2: the normals are renormalised.
    for (float scale : {1.0f, 2.0f, 0.5f}) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        val.prevMaterial = -1;
        nnPutMaterialCore(&val);
        DrawQuad(0.0f, scale);
        const Pixel lambert = Centre(W, H);
        EXPECT_NEAR(128, lambert.r, 2) << "scale " << scale;
        EXPECT_NEAR(128, lambert.b, 2) << "scale " << scale;
    }

    // Pixels 2: each blend override over a grey background of 0.75, drawing unlit
    // white of alpha 0.5.
    struct Case {
        int32_t mode;
        int want;
    };
    const Case cases[] = {{0, 223}, {1, 255}, {2, 64}};
    NNS_MATERIAL_COLOR half = White(0.5f);
    fixed.color = &half;
    fixed.flags = NND_MATFLAG_UNLIT;
    for (const Case& c : cases) {
        nnSetMaterialControlBlendMode(c.mode);
        glClearColor(0.75f, 0.75f, 0.75f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        val.prevMaterial = -1;
        val.drawFlagLow = NND_DRAW_CTRL_BLEND;
        nnPutMaterialCore(&val);
        glColor4f(1, 1, 1, 0.5f);
        DrawQuad();
        EXPECT_NEAR(c.want, Centre(W, H).g, 2) << "blend mode " << c.mode;
    }
    nnSetMaterialControlBlendMode(0);

    // Pixels 3: the texture offset of half a texture moves green under the left texel;
    // the step itself switches texturing on for the fixed pipeline.
    fixed.texCount = 1;
    logic.flags = NND_LOGIC_DEPTH_TEST;
    val.drawFlagLow = 0;
    for (float offset : {0.0f, 0.5f}) {
        t.offset[0] = offset;
        val.prevMaterial = -1;
        glClear(GL_COLOR_BUFFER_BIT);
        nnPutMaterialCore(&val);
        DrawQuad();
        uint8_t p[4];
        glReadPixels(W / 4, H / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        EXPECT_EQ(offset == 0 ? 255 : 0, p[0]) << "offset " << offset;
        EXPECT_EQ(offset == 0 ? 0 : 255, p[1]) << "offset " << offset;
    }

    // A standard-shader material of nine textures with two shadow maps after them:
    // the maps land on image units 9 and 10, which have no fixed-function state.
    NNS_TEXTURE_STDSHADER_DESC st[9] = {};
    for (NNS_TEXTURE_STDSHADER_DESC& s : st) {
        s.flags = NND_ROLE_BASE;
        s.texIndex = 1;
        s.wrapS = s.wrapT = GL_REPEAT;
    }
    NNS_MATERIAL_STDSHADER_DESC shader{0, 0, &lit, &logic, NND_ROLE_BASE, 9, st};
    NNS_MATERIALPTR sptr;
    sptr.kind = NND_MATERIAL_STDSHADER;
    sptr.std = &shader;
    nnSetMaterialControlShadowMapGL(1, tex[0], &nngUnitMatrix, 0, 0, 0);
    val.materialPtr = &sptr;
    val.prevMaterial = -1;
    val.drawFlagLow = NND_DRAW_SHADOWMAP_TWO | NND_DRAW_CTRL_TEXOFFSET;
    nnPutMaterialCore(&val);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    glActiveTexture(GL_TEXTURE10);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &i);
    EXPECT_EQ(GLint(tex[0]), i);
    glActiveTexture(GL_TEXTURE0);

    nnSetMaterialControlShadowMapGL(1, 0, &nngUnitMatrix, 0, 0, 0);
    nnSetTextureList(nullptr);
    glDeleteTextures(2, tex);
}

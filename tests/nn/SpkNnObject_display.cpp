// An NN object spangle on the real driver, 64 x 64: the two-cube arm drawn
// through the spangle matches the renderer's own draw of it, shows the texture
// its surface number picks, takes the diffuse override of its material colour,
// and is absent from a shadow-map pass without a node motion.
#include "tests/fixtures/NnDisplayScene.h"

#include <cstdlib>
#include <functional>
#include <cstring>
#include <vector>

#include "nn/SpkEnv.h"
#include "nn/SpkNnObject.h"
#include "nn/SpkNnu.h"
#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/Node/nnNode.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/Texture/nnTexList.h"
#include "nnlib/nnMath.h"
#include "tests/nn/SpkArena.h"
#include "tests/nn/SpkNnObjectFixture.h"

namespace {

constexpr int kSize = 64;

struct Rgb {
    int r, g, b;
};

::testing::AssertionResult Near(Rgb want, Rgb got, int tolerance = 3)
{
    if (std::abs(want.r - got.r) <= tolerance && std::abs(want.g - got.g) <= tolerance &&
        std::abs(want.b - got.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "want (" << want.r << ", " << want.g << ", " << want.b << ") got ("
                                         << got.r << ", " << got.g << ", " << got.b << ")";
}

// The arm with a lit material, so the diffuse colour counts.
std::vector<uint32_t> LitArmImage()
{
    NnObjectDesc o = SpkArmModel();
    o.materials[0].flags = 0;
    NnImageBuilder b;
    NnWriteObject(b, o);
    return b.Build();
}

GLuint OneTexel(uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t texel[4] = {r, g, b, 255};
    return NnNearestTexture(texel, 1, 1);
}

class SpkNnObjectDisplay : public SpkArenaTest {
protected:
    void SetUp() override
    {
        SpkArenaTest::SetUp();
        ASSERT_TRUE(gl.ok()) << gl.error();
        const int32_t size[2] = {kSize, kSize};
        nnConfigureSystemGL(size);
        NNS_SHADER_CONFIG config;
        nnSetUpShaderConfigBasicGL(&config);
        manager_.assign(size_t(nnCalcShaderManageBufferSizeGL(64)), 0);
        nnConfigureShaderGL(&config, manager_.data(), 64);
        SpkSetBuildShaderSynchMode(1);
        NNS_MATRIX p;
        nnMakePerspectiveMatrix(&p, 0x4000, 1.0f, 1.0f, 100.0f);
        nnSetProjection(&p, 0);
        nnSetClipZ(1.0f, 100.0f);
        // One white directional light along the view axis, without highlights.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const float direction[4] = {0, 0, 1, 0}, black[4] = {0, 0, 0, 1};
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        glLightfv(GL_LIGHT0, GL_SPECULAR, black);
        glEnable(GL_LIGHT0);
        // Without shader programs the fixed-function unit 0 textures.
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        env_ = _gpCurrentEnv;
        SpkMatrixUnit(&view_);
        SpkMatrixTranslateXYZ(&view_, -0.5f, 0, -3);
        env_->SetCurrentMatrix(&view_);
        red_ = OneTexel(255, 0, 0);
        white_ = OneTexel(255, 255, 255);
    }
    void TearDown() override
    {
        nnSetMaterialControlDiffuse(0, 0, 0, 0);
        nnSetMaterialControlAmbient(0, 0, 0, 0);
        nnSetMaterialControlAlpha(0, 0);
        nnSetTextureList(nullptr);
        glDeleteTextures(1, &red_);
        glDeleteTextures(1, &white_);
        SpkSetBuildShaderSynchMode(0);
        nnReleaseShaderGL();
        SpkArenaTest::TearDown();
    }

    std::vector<uint8_t> Frame(const std::function<void()>& draw)
    {
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        nnInitPreviousMaterialValueGL();
        draw();
        return gl.ReadPixels();
    }

    static Rgb At(const std::vector<uint8_t>& px, int x, int y)
    {
        const uint8_t* p = &px[size_t(((kSize - 1 - y) * kSize + x) * 4)];
        return {p[0], p[1], p[2]};
    }

    NnGlPbuffer gl{kSize, kSize};
    std::vector<uint8_t> manager_;
    SpkEnv* env_ = nullptr;
    SpMatrix view_;
    GLuint red_ = 0, white_ = 0;
};

TEST_F(SpkNnObjectDisplay, ArmDrawnThroughTheSpangle)
{
    SpkEssenceHolder essences;
    SpkEssenceModel* model = essences.Attach(new SpkEssenceModel, LitArmImage());
    ASSERT_NE(model, nullptr);
    SpkNamedTextures textures{red_, white_};
    auto* s = static_cast<SpkNNSpangleObject*>(SpkNNSpangleObject::SetUp());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->AttachResource(model), 1);
    ASSERT_EQ(s->AttachResource(&textures), 1);

    // The renderer's own draw of the same pose, flags and texture list.
    const std::vector<uint8_t> direct = Frame([&] {
        NNS_MATRIX nodes[2], palette[2];
        nnCalcMatrixList(nodes, model->m_drawObject, &view_);
        nnCalcMatrixPaletteMatrixList(palette, model->m_drawObject, nodes, nullptr);
        nnSetTextureList(textures.m_texList);
        nnDrawObject(model->m_drawObject, palette, nullptr, 0x305, 0x10000, 0);
    });
    const std::vector<uint8_t> drawn = Frame([&] { s->ServerDraw(SPK_DRAW_PASS_OPAQUE); });
    int lit = 0, differing = 0;
    for (size_t i = 0; i < drawn.size(); i += 4) {
        lit += drawn[i] > 100;
        for (size_t c = 0; c < 3; ++c)
            differing += std::abs(int(drawn[i + c]) - int(direct[i + c])) > 2;
    }
    EXPECT_GT(lit, 200);
    EXPECT_EQ(differing, 0);
    // Ambient 0.25 x 0.2 plus diffuse 0.75, on the red texel; the child cube on the
    // right, the background between them and the edge.
    EXPECT_TRUE(Near({204, 0, 0}, At(drawn, 25, 32)));
    EXPECT_TRUE(Near({204, 0, 0}, At(drawn, 38, 32)));
    EXPECT_TRUE(Near({0, 0, 0}, At(drawn, 4, 32)));

    // Surface 1: the white texture bound in entry 0's place.
    s->SetTextureSurfaceNumber(1);
    EXPECT_TRUE(Near({204, 204, 204}, At(Frame([&] { s->ServerDraw(SPK_DRAW_PASS_OPAQUE); }), 25, 32)));
    // Recoloured by the material colour as the diffuse override.
    s->m_drawFlags = SPK_DRAW_MATERIAL_COLOR;
    s->m_materialColor = {0, 0, 1, 1};
    EXPECT_TRUE(Near({13, 13, 255}, At(Frame([&] { s->ServerDraw(SPK_DRAW_PASS_OPAQUE); }), 25, 32)));
    s->m_drawFlags = 0;
    // A shadow-map pass draws nothing without a node motion.
    env_->m_shadowMapDraw = 1;
    EXPECT_TRUE(Near({0, 0, 0}, At(Frame([&] { s->ServerDraw(SPK_DRAW_PASS_OPAQUE); }), 25, 32)));
    env_->m_shadowMapDraw = 0;
    delete s;
}

} // namespace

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
#include "tests/nn/SpkNnObjectScene.h"

namespace {

class SpkNnObjectDisplay : public SpkArenaTest {
protected:
    void SetUp() override
    {
        SpkArenaTest::SetUp();
        const std::string error = scene_.Start();
        ASSERT_EQ("", error);
        env_ = scene_.env;
        view_ = scene_.view;
        red_ = scene_.red;
        white_ = scene_.white;
    }
    void TearDown() override
    {
        scene_.Stop();
        SpkArenaTest::TearDown();
    }
    std::vector<uint8_t> Frame(const std::function<void()>& draw) { return scene_.Frame(draw); }
    static SpkRgb At(const std::vector<uint8_t>& px, int x, int y) { return SpkNnObjectScene::At(px, x, y); }
    static ::testing::AssertionResult Near(SpkRgb want, SpkRgb got) { return SpkNear(want, got); }

    SpkNnObjectScene scene_;
    SpkEnv* env_ = nullptr;
    SpMatrix view_;
    GLuint red_ = 0, white_ = 0;
};

TEST_F(SpkNnObjectDisplay, ArmDrawnThroughTheSpangle)
{
    SpkEssenceHolder essences;
    SpkEssenceModel* model = essences.Attach(new SpkEssenceModel, SpkLitArmImage());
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

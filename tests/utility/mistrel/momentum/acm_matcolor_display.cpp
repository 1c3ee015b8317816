// A colour Goal module steering a lit model drawn on the real driver: the colour the
// module leaves in the material colour is what the model's face shows.
#include "tests/nn/SpkNnObjectScene.h"

#include "tests/nn/SpkNnObjectFixture.h"
#include "tests/utility/mistrel/momentum/AcmSendFixture.h"

namespace {

class AcmColorDisplay : public AcmSendTest {
protected:
    void SetUp() override
    {
        AcmSendTest::SetUp();
        const std::string error = scene_.Start();
        ASSERT_EQ("", error);
    }
    void TearDown() override
    {
        Drop();
        scene_.Stop();
        AcmSendTest::TearDown();
    }
    SpkNnObjectScene scene_;
};

TEST_F(AcmColorDisplay, GoalColourReachesTheLitFace)
{
    SpkEssenceHolder essences;
    SpkEssenceModel* model = essences.Attach(new SpkEssenceModel, SpkLitArmImage());
    ASSERT_NE(nullptr, model);
    SpkNamedTextures textures{scene_.red, scene_.white};
    auto* s = static_cast<SpkNNSpangleObject*>(SpkNNSpangleObject::SetUp());
    ASSERT_NE(nullptr, s);
    ASSERT_EQ(1, s->AttachResource(model));
    ASSERT_EQ(1, s->AttachResource(&textures));
    s->SetTextureSurfaceNumber(1); // the white texel
    leaf_.spangle = s;
    trunk_.color = SpColorReal{1, 1, 1, 1};

    // Red from 1 to 0 over four frames, green over two, blue and alpha held at 1;
    // multiplied into the trunk's white.
    CkMaterialColor goal;
    goal.id = 204;
    goal.blendMode = 0;
    goal.goals[0] = {{0, 0, 4, 1, 0, 0, 0}};
    goal.goals[1] = {{0, 0, 2, 1, 0, 0, 0}};
    goal.goals[2] = {{1, 0, 0, 1, 0, 0, 0}};
    goal.goals[3] = {{1, 0, 0, 1, 0, 0, 0}};
    Load({AcmRecord(204, CkMaterialColorBlock(goal))});
    const double red[] = {1, 0.75, 0.5, 0.25, 0, 0};
    const double green[] = {1, 0.5, 0, 0, 0, 0};
    for (int k = 0; k < 6; ++k) {
        s->m_materialColor = trunk_.color;
        Frame(unit_, 1);
        EXPECT_NEAR(red[k], s->m_materialColor.r, 1e-5) << k;
        EXPECT_NEAR(green[k], s->m_materialColor.g, 1e-5) << k;
    }
    EXPECT_NE(0u, s->m_drawFlags & SPK_DRAW_MATERIAL_COLOR);
    // Pure blue as the diffuse colour over ambient light: the face left of centre.
    const std::vector<uint8_t> px = scene_.Frame([&] { s->ServerDraw(SPK_DRAW_PASS_OPAQUE); });
    EXPECT_TRUE(SpkNear({13, 13, 255}, SpkNnObjectScene::At(px, 25, 32)));
    leaf_.spangle = nullptr;
    delete s;
}

} // namespace

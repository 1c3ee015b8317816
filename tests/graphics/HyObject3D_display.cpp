// A 3D object on a real display: a cube queued by HyObject3D::Draw into a render
// environment and drawn by HyEnv::Render covers exactly the pixels the model
// renderer's own draw of the same cube covers; with a volume declaration on its layer
// the volume entry writes the stencil buffer and no colour, while the cube itself and
// a later entry still draw. A calculate type moves the cube's one node where the
// renderer's own draw with the moved matrix puts it, and hiding that node leaves the
// window empty.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyObject3D.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnMath.h"
#include "tests/graphics/GraphicsKit.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/fixtures/NnWhiteCube.h"

namespace {


std::vector<uint8_t> ReadColor()
{
    std::vector<uint8_t> px(size_t(kSide * kSide * 4));
    glFinish();
    glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

std::vector<uint8_t> ReadStencil()
{
    std::vector<uint8_t> px(size_t(kSide * kSide));
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSide, kSide, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// A flat quad in clip space over x0..x1, y0..y1, drawn in the translucent sub-pass
// only, with its own GL state. As a volume it replaces the stencil with the
// reference value and leaves colour, stencil function and masks to the environment.
struct ClipQuad {
    float x0, y0, x1, y1;
    float rgb[3];
    bool volume;
};

int DrawClipQuad(HyEnvEntry* e, HyEnv*)
{
    const auto* q = static_cast<const ClipQuad*>(e->work->data);
    if ((HyNnObjectGetDrawType() & 7) != 2) return 1;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    if (q->volume) glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColor3fv(q->rgb);
    glBegin(GL_QUADS);
    glVertex2f(q->x0, q->y0);
    glVertex2f(q->x1, q->y0);
    glVertex2f(q->x1, q->y1);
    glVertex2f(q->x0, q->y1);
    glEnd();
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return 1;
}

class HyObject3DDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window_.Open(kSide));
        file_ = NnWhiteCubeFile();
        model = new HyModel(file_.data(), 1, unsigned(file_.size() * 4));
        ASSERT_FALSE(model->IsFailed());
        ASSERT_NE(nullptr, model->GetNnObject());
        env = new HyEnv(16, 4);
        _hy_env_current = env;
        // One projection for both ways of drawing: no camera, so Render keeps it.
        NNS_MATRIX projection;
        nnMakePerspectiveMatrix(&projection, 0x2000, 1.0f, 1.0f, 100.0f);
        nnSetProjection(&projection, 0);
        nnSetClipZ(1.0f, 100.0f);
        // Turned and scaled inside the left half, five units in front of the eye.
        KfMatrixNNGL spin, at;
        nnMakeRotateXYZMatrix(&spin, 0x1000, 0x1800, 0);
        nnScaleMatrix(&spin, &spin, 1.2f, 1.2f, 1.2f);
        nnMakeTranslateMatrix(&at, -1.0f, 0, -5.0f);
        nnMultiplyMatrix(&place, &at, &spin);
    }
    void TearDown() override
    {
        delete env;
        _hy_env_current = nullptr;
        model->Destroy();
        window_.Close();
    }
    static void Clear()
    {
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        glClearDepth(1);
        glDepthMask(GL_TRUE);
        glStencilMask(~0u);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // The cube through the model renderer alone.
    std::vector<uint8_t> Direct() { return Direct(place); }
    std::vector<uint8_t> Direct(const KfMatrixNNGL& m)
    {
        Clear();
        glEnable(GL_DEPTH_TEST);
        nnDrawObject(model->GetNnObject(), &m, nullptr, NND_SUBOBJ_ALL, 0, 0);
        return ReadColor();
    }
    void QueueQuad(const ClipQuad* q, unsigned sub)
    {
        HyEnvEntry* e = env->_getEntryEx(HY_ENV_KIND, sub);
        ASSERT_NE(nullptr, e);
        e->work->data = const_cast<ClipQuad*>(q);
        e->work->callback = DrawClipQuad;
    }
    void NextFrame()
    {
        HySystemEndFrame();
        HySystemBeginFrame();
    }

    HyWindowFramework window_;
    std::vector<uint32_t> file_;
    HyModel* model = nullptr;
    HyEnv* env = nullptr;
    KfMatrixNNGL place;
};

} // namespace

TEST_F(HyObject3DDisplay, QueuedAndRenderedAsTheRendererDrawsIt)
{
    const std::vector<uint8_t> direct = Direct();
    const auto [left, right] = Halves(direct);
    ASSERT_GT(left, kSide * kSide / 16) << "the cube is on screen";
    ASSERT_EQ(0, right);

    HyObject3D cube(model);
    Clear();
    env->SetCurrentMatrix(&place);
    cube.Draw();
    ASSERT_EQ(1, env->m_main.used);
    ASSERT_EQ(1, env->Render(1));
    EXPECT_EQ(direct, ReadColor()) << "through the matrix stack";
    NextFrame();

    // The matrix form, with the stack elsewhere.
    KfMatrixNNGL id;
    KfUnitMatrix(&id);
    env->SetCurrentMatrix(&id);
    Clear();
    cube.Draw(&place);
    ASSERT_EQ(1, env->m_main.used);
    ASSERT_EQ(1, env->Render(1));
    EXPECT_EQ(direct, ReadColor()) << "with its own matrix";
    NextFrame();
}

TEST_F(HyObject3DDisplay, VolumeDeclarationWritesStencilInsideRender)
{
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (stencilBits == 0) GTEST_SKIP() << "the window has no stencil buffer";
    const std::vector<uint8_t> direct = Direct();

    // Layer 127: the cube, the declaration and a volume over the right half, whose
    // colour must not show. Layer 200 (drawn later): a red square at the top right
    // corner, which must show, colour writes being back on.
    const ClipQuad volume = {0.0f, -1.0f, 1.0f, 1.0f, {0, 1, 0}, true};
    const ClipQuad later = {0.5f, 0.5f, 1.0f, 1.0f, {1, 0, 0}, false};
    HyObject3D cube(model);
    Clear();
    env->SetCurrentMatrix(&place);
    cube.Draw();
    ASSERT_EQ(1, env->m_main.used);
    ASSERT_EQ(1, env->UseVolumeCheapShadow(nullptr, nullptr, 127, 0));
    QueueQuad(&volume, HY_ENV_SUB_VOLUME);
    env->_stackAttribute();
    env->GetAttribute()->layer = 200;
    QueueQuad(&later, HY_ENV_SUB_ORDINARY);
    ASSERT_EQ(1, env->Render(1));

    const std::vector<uint8_t> color = ReadColor();
    const std::vector<uint8_t> stencil = ReadStencil();
    int wrong = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const size_t i = size_t(y * kSide + x);
            const bool right = x >= kSide / 2, corner = x >= kSide * 3 / 4 && y >= kSide * 3 / 4;
            if (stencil[i] != (right ? 1 : 0)) ++wrong;
            const uint8_t* c = &color[i * 4];
            if (corner) {
                if (c[0] != 255 || c[1] != 0 || c[2] != 0) ++wrong;
            } else if (c[0] != direct[i * 4] || c[1] != direct[i * 4 + 1] || c[2] != direct[i * 4 + 2]) {
                ++wrong;
            }
        }
    EXPECT_EQ(0, wrong) << "stencil 1 exactly under the volume; colour: the cube and the corner only";
    NextFrame();
}

TEST_F(HyObject3DDisplay, CalculateTypeMovesTheNodeAndNodeHideHidesIt)
{
    // Where the cube must land: two units to the right in eye space, which is
    // place^-1's rotation-and-scale part applied to (2, 0, 0) in the node's space.
    NNS_MATRIX inverse;
    ASSERT_NE(0, nnInvertMatrix(&inverse, &place));
    const float t[3] = {2.0f * inverse.m[0], 2.0f * inverse.m[1], 2.0f * inverse.m[2]};
    // The cube's one node sits at the model's origin, so its moved matrix is that
    // translation alone.
    KfMatrixNNGL node, moved;
    nnMakeTranslateMatrix(&node, t[0], t[1], t[2]);
    nnMultiplyMatrix(&moved, &place, &node);
    const std::vector<uint8_t> expected = Direct(moved);
    const auto [left, right] = Halves(expected);
    ASSERT_EQ(0, left) << "the moved cube has left the left half";
    ASSERT_GT(right, kSide * kSide / 16);

    // Translation type: the node keeps its rotation and takes the stored translation.
    HyObject3D cube(model);
    KfMatrixNNGL* stored = cube.GetNodeCalculateMatrix(0, 1, HY_NODE_CALC_TRANSLATION);
    ASSERT_NE(nullptr, stored);
    nnMakeTranslateMatrix(stored, t[0], t[1], t[2]);
    env->SetCurrentMatrix(&place);
    Clear();
    cube.Draw();
    ASSERT_EQ(1, env->Render(1));
    EXPECT_EQ(expected, ReadColor()) << "moved by the calculate type";
    NextFrame();

    // The same object with its node hidden draws nothing, and shown again draws.
    const struct {
        unsigned hide;
        const std::vector<uint8_t>* want;
    } cases[] = {{1, nullptr}, {0, &expected}};
    const std::vector<uint8_t> empty = [] {
        std::vector<uint8_t> px(size_t(kSide * kSide * 4), 0);
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
        return px;
    }();
    for (const auto& c : cases) {
        ASSERT_EQ(1, cube.SetNodeHide(0, c.hide));
        env->SetCurrentMatrix(&place);
        Clear();
        cube.Draw();
        ASSERT_EQ(1, env->m_main.used);
        ASSERT_EQ(1, env->Render(1));
        EXPECT_EQ(c.want ? *c.want : empty, ReadColor()) << "hide " << c.hide;
        NextFrame();
    }
}

// The game's screen nodes and modules on a real display: a copy node of each kind
// fills buffer 0's texture with the frame-buffer area it names (the texture read back
// against the same area of the window); the swap puts buffer 0's texture on a quad
// leaf; the post-effect quad shows buffer 0's texture through a program kept in a
// spangle buffer, through none, and after copying the frame; the screen rectangle and
// corner polygon show their corner colours where they are placed.
#include "tests/game/effect/EffectLeafDisplay.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/effect/SpkGameSpangle.h"
#include "game/frame/render/ShaderMgr.h"
#include "nn/SpkBufferManager.h"
#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nnlib/nnGL.h"
#include "tests/game/effect/AcmScreenKit.h"

namespace {

struct Rgb8 {
    int r, g, b;
};

class ScreenEffectDisplay : public EffectLeafDisplay {
protected:
    void SetUp() override
    {
        EffectLeafDisplay::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(1, AcmAttachScreenModules(modules_));
        _NNS_TEXLIST* list = SpkGameBufferTexList(0);
        ASSERT_NE(nullptr, list) << "the start-up registers buffer 0";
        texture_ = list->entries[0].texture;
        glBindTexture(GL_TEXTURE_2D, texture_);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texWidth_);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texHeight_);
        ASSERT_GE(texWidth_, kWidth);
        ASSERT_GE(texHeight_, kHeight);
    }

    // Buffer 0's texture: red on its left half, blue on its right, opaque.
    void FillHalves()
    {
        std::vector<uint8_t> t(size_t(texWidth_) * size_t(texHeight_) * 4);
        for (int y = 0; y < texHeight_; ++y)
            for (int x = 0; x < texWidth_; ++x) {
                uint8_t* p = &t[(size_t(y) * size_t(texWidth_) + size_t(x)) * 4];
                const bool left = x < texWidth_ / 2;
                p[0] = left ? 255 : 0;
                p[2] = left ? 0 : 255;
                p[1] = 0;
                p[3] = 255;
            }
        Upload(t);
    }
    void Upload(const std::vector<uint8_t>& texels)
    {
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texWidth_, texHeight_, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    std::vector<uint8_t> Texture()
    {
        std::vector<uint8_t> t(size_t(texWidth_) * size_t(texHeight_) * 4);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.data());
        return t;
    }
    // The pixel at window column x, row y from the bottom.
    static Rgb8 At(const std::vector<uint8_t>& px, int x, int y)
    {
        const uint8_t* p = &px[(size_t(y) * kWidth + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static ::testing::AssertionResult Near(Rgb8 got, Rgb8 want, int tolerance = 12)
    {
        if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
            std::abs(got.b - want.b) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << got.r << ", " << got.g << ", " << got.b << ") for (" << want.r
                                             << ", " << want.g << ", " << want.b << ")";
    }

    // The scene's back colour: a frame of a leaf that draws nothing.
    Rgb8 Back()
    {
        Play(810003, CkTextureSwapBlock(0, 0, 99)); // a buffer that does not exist
        if (HasFatalFailure()) return {};
        const Rgb8 back = At(Frame(), 1, 1);
        Stop();
        return back;
    }

    GLuint texture_ = 0;
    GLint texWidth_ = 0, texHeight_ = 0;
};

TEST_F(ScreenEffectDisplay, CopyNodeOfEachKindFillsBufferZeroWithItsArea)
{
    // A window of 8 x 8 cells, each of its own colour.
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_SCISSOR_TEST);
    for (int cy = 0; cy < kHeight / 8; ++cy)
        for (int cx = 0; cx < kWidth / 8; ++cx) {
            glScissor(cx * 8, cy * 8, 8, 8);
            glClearColor(float((cx * 37) & 255) / 255.0f, float((cy * 53) & 255) / 255.0f,
                         float(((cx + cy) * 17) & 255) / 255.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    glDisable(GL_SCISSOR_TEST);
    std::vector<uint8_t> window(size_t(kWidth) * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, window.data());

    // The node projects through an environment of the window's size, looking down -z.
    SpkEnv* saved = _gpCurrentEnv;
    SpkEnv* env = new SpkEnv(-1, 3);
    ASSERT_NE(nullptr, env);
    _gpCurrentEnv = env;
    env->m_screenWidth = kWidth;
    env->m_screenHeight = kHeight;
    env->m_camera->SetPosition(0, 0, 0);
    env->m_camera->SetTarget(0, 0, -1);
    env->m_camera->SetUpVector(0, 1, 0);
    const float f = 1.7320508f, n = 1.0f, fa = 100.0f;
    SpkMatrixUnit(&env->m_projection);
    env->m_projection.m[0] = f * kHeight / kWidth;
    env->m_projection.m[5] = f;
    env->m_projection.m[10] = (fa + n) / (n - fa);
    env->m_projection.m[11] = -1.0f;
    env->m_projection.m[14] = 2.0f * fa * n / (n - fa);
    env->m_projection.m[15] = 0.0f;

    struct Case {
        const char* name;
        int kind;
        float scale;
        int width, height;
        GLint viewport[2];
        float at[4]; // x, y, z, scale of the node
    };
    const Case cases[] = {
        {"fixed at the origin", 0, 1, 96, 64, {0, 0}, {0, 0, -1.5f, 1}},
        {"fixed from a moved viewport", 0, 1, 96, 64, {24, 16}, {0, 0, -1.5f, 1}},
        {"projected extent", 1, 0.5f, kWidth, kHeight, {0, 0}, {0.2f, -0.1f, -1.5f, 0.15f}},
        {"square", 2, 40, kWidth, kHeight, {0, 0}, {-0.3f, 0.2f, -1.5f, 1}},
        {"square cut at the bounds", 2, 60, 200, kHeight, {0, 0}, {0.35f, 0, -1.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Buffer 0's texture starts as a colour the window does not have.
        Upload(std::vector<uint8_t>(size_t(texWidth_) * size_t(texHeight_) * 4, 1));
        glViewport(c.viewport[0], c.viewport[1], kWidth - c.viewport[0], kHeight - c.viewport[1]);
        SpkSpangleCopyTexture node;
        node.SetCopyParam(0, c.kind, c.scale, 0, 0, c.width, c.height);
        SpkMatrixUnit(&node.m_world);
        node.m_world.m[0] = node.m_world.m[5] = node.m_world.m[10] = c.at[3];
        node.m_world.m[12] = c.at[0];
        node.m_world.m[13] = c.at[1];
        node.m_world.m[14] = c.at[2];
        // The area the node names, worked out from its projection.
        int x = 0, y = 0, w = c.width, h = c.height;
        float px = 0, py = 0, ex = 0, ey = 0;
        if (c.kind != 0) {
            ASSERT_EQ(1, node.CalcProjection(&node.m_world, &px, &py, &ex, &ey));
            const float sw = c.kind == 1 ? ex * c.scale : c.scale, sh = c.kind == 1 ? ey * c.scale : c.scale;
            x = int(px - 0.5f * sw);
            y = int(py - 0.5f * sh);
            w = std::min(int(sw), c.width - x);
            h = std::min(int(sh), c.height - y);
            ASSERT_GT(w, 4);
            ASSERT_GT(h, 4);
        }
        node.ServerDraw(SPK_DRAW_PASS_TRANSLUCENT);
        glFinish();
        const std::vector<uint8_t> t = Texture();
        int same = 0, outside = 0;
        for (int ty = 0; ty < texHeight_; ++ty)
            for (int tx = 0; tx < texWidth_; ++tx) {
                const uint8_t* got = &t[(size_t(ty) * size_t(texWidth_) + size_t(tx)) * 4];
                if (tx < x || tx >= x + w || ty < y || ty >= y + h) {
                    outside += got[0] != 1 || got[1] != 1 || got[2] != 1;
                    continue;
                }
                const int wx = tx + c.viewport[0], wy = ty + c.viewport[1];
                const uint8_t* want = &window[(size_t(wy) * kWidth + size_t(wx)) * 4];
                same += got[0] == want[0] && got[1] == want[1] && got[2] == want[2];
            }
        EXPECT_EQ(w * h, same) << "the area at " << x << "," << y << " " << w << "x" << h;
        EXPECT_EQ(0, outside) << "nothing else of the texture changed";
    }
    glViewport(0, 0, kWidth, kHeight);
    _gpCurrentEnv = saved;
    delete env;
}

TEST_F(ScreenEffectDisplay, SwapPutsBufferZerosTextureOnTheQuad)
{
    FillHalves();
    const Rgb8 back = Back();
    const int cx = kWidth / 2, cy = kHeight / 2;
    const int dx = int(0.5f * UnitPixelsAcross());
    // The leaf's own white texture first, then the swap.
    Play(810003, CkTextureSwapBlock(0, 0, 99), 0, 0); // a buffer that does not exist
    if (HasFatalFailure()) return;
    std::vector<uint8_t> px = Frame();
    EXPECT_TRUE(Near(At(px, cx - dx, cy), {255, 255, 255}));
    Stop();
    Play(810003, CkTextureSwapBlock(0, 0, 0), 0, 0);
    if (HasFatalFailure()) return;
    Frame();
    px = Frame();
    EXPECT_TRUE(Near(At(px, cx - dx, cy), {255, 0, 0})) << "left half";
    EXPECT_TRUE(Near(At(px, cx + dx, cy), {0, 0, 255})) << "right half";
    EXPECT_TRUE(Near(At(px, 2, 2), back)) << "the background";
}

// A program that shows its sampler's texture with red and blue exchanged.
constexpr char kSwapVertex[] = "void main() { gl_TexCoord[0] = gl_MultiTexCoord0; gl_FrontColor = gl_Color;\n"
                               "  gl_Position = ftransform(); }\n";
constexpr char kSwapFragment[] = "uniform sampler2D sampler1;\n"
                                 "void main() { vec4 c = texture2D(sampler1, gl_TexCoord[0].xy);\n"
                                 "  gl_FragColor = vec4(c.b, c.g, c.r, c.a) * gl_Color; }\n";

TEST_F(ScreenEffectDisplay, PostEffectQuadThroughAProgramThroughNoneAndAfterACopy)
{
    const NnGlTable& gl = nnGetGlTable();
    const unsigned program = gl.CreateProgramObjectARB();
    ASSERT_NE(0u, program);
    std::string vs = kSwapVertex, fs = kSwapFragment;
    ASSERT_EQ(1, handShadersToOpenGL(program, reinterpret_cast<unsigned char*>(vs.data()),
                                     reinterpret_cast<unsigned char*>(fs.data())));
    SpkBufferManagerAttach(reinterpret_cast<void*>(uintptr_t(program)), 20, 4);
    const Rgb8 back = Back();
    struct Case {
        const char* name;
        int program;
        uint32_t copy;
        Rgb8 left, right;
    };
    const Case cases[] = {
        {"through the program", 20, 0, {0, 0, 255}, {255, 0, 0}},
        {"without a program", -1, 0, {255, 0, 0}, {0, 0, 255}},
        {"an empty program buffer", 21, 0, {255, 0, 0}, {0, 0, 255}},
        {"after copying the frame", -1, 1, back, back},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillHalves();
        Play(810008, CkPostEffectBlock(0, c.program, c.copy));
        if (HasFatalFailure()) break;
        // The quad covers the screen under a unit matrix.
        SpkMatrixUnit(&trunk_->m_trunkStatus.root);
        Frame();
        const std::vector<uint8_t> px = Frame();
        EXPECT_TRUE(Near(At(px, kWidth / 4, kHeight / 2), c.left)) << "left";
        EXPECT_TRUE(Near(At(px, 3 * kWidth / 4, kHeight / 2), c.right)) << "right";
        Stop();
    }
    SpkBufferManagerDetach(20);
    gl.UseProgramObjectARB(0);
    gl.DeleteObjectARB(program);
}

TEST_F(ScreenEffectDisplay, ScreenPolygonsShowTheirCornerColours)
{
    // Corner colours as the keys give them: alpha first, then red, green, blue.
    const float colours[4][4] = {{255, 255, 0, 0}, {255, 0, 255, 0}, {255, 0, 0, 255}, {255, 255, 255, 255}};
    CkTexScreen corners;
    const float at[4][2] = {{25, 25}, {25, 75}, {75, 25}, {75, 75}};
    for (int i = 0; i < 4; ++i) {
        CkTexScreenCorner& k = corners.corners[i];
        k.start[0] = k.end[0] = at[i][0];
        k.start[1] = k.end[1] = at[i][1];
        for (int n = 0; n < 4; ++n) k.startColor[n] = k.endColor[n] = colours[i][n];
    }
    CkTexScreen2 rectangle;
    rectangle.key.x = 75;
    rectangle.key.y = 25;
    rectangle.key.width = 40;
    rectangle.key.height = 30;
    rectangle.key.widthScale = rectangle.key.heightScale = 400;
    for (int n = 0; n < 4; ++n) rectangle.key.startColor[n] = rectangle.key.endColor[n] = colours[2][n];
    struct Case {
        const char* name;
        uint32_t id;
        CkBlockPtr block;
        bool fourColours;
    };
    const Case cases[] = {
        {"corners", 5022, CkTexScreenBlock(corners), true},
        {"rectangle", 5021, CkTexScreen2Block(rectangle), false},
    };
    const Rgb8 back = Back();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.id, c.block);
        if (HasFatalFailure()) break;
        // The percentages measure the screen of the environment the effect plays in.
        EnvMgr_SetEnv(5);
        const std::vector<uint8_t> px = Frame();
        // Both cover 25 % to 75 % of the screen across and down; rows count up.
        const int x0 = kWidth / 4 + 4, x1 = 3 * kWidth / 4 - 5;
        const int top = 3 * kHeight / 4 - 5, bottom = kHeight / 4 + 4;
        const Rgb8 want[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        const int where[4][2] = {{x0, top}, {x0, bottom}, {x1, top}, {x1, bottom}};
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Near(At(px, where[i][0], where[i][1]), c.fourColours ? want[i] : want[2], 40)) << i;
        EXPECT_TRUE(Near(At(px, kWidth / 8, kHeight / 2), back)) << "left of it";
        Stop();
    }
}

} // namespace

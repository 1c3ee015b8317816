// The primitive drawer's cache, fog and attribute handling, particles built on the
// processor, screen quads unprojected through the environment's projection, and the
// primitive spangle's entry queue, all seen through the recorded GL calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nn/SpkCamera.h"
#include "nn/SpkPrimitive.h"
#include "nn/SpkServer.h"
#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "nnlib/Fog/nnFog.h"
#include "nnlib/System/nnSystem.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/nn/SpkPrimitiveFixture.h"
#include "nn/SpkEffectHooks.h"

namespace {

// Counts calls by name since the recorder was last cleared, so a test clears it just before the
// step it measures.
int Count(const NnGlRecorder& gl, const std::string& name)
{
    return int(std::count_if(gl.Calls().begin(), gl.Calls().end(), [&](const NnGlCall& c) { return c.name == name; }));
}

// Matches a call by name and by its whole argument list, compared exactly as doubles. Neither
// position nor repetition matters: one such call anywhere since the last clear is enough.
bool Has(const NnGlRecorder& gl, const std::string& name, std::vector<double> args)
{
    return std::any_of(gl.Calls().begin(), gl.Calls().end(),
                       [&](const NnGlCall& c) { return c.name == name && c.args == args; });
}

// Keeps the order of the calls, so entry k of the glVertex3f list is the k-th vertex handed over.
std::vector<std::vector<double>> Args(const NnGlRecorder& gl, const std::string& name)
{
    std::vector<std::vector<double>> out;
    for (const NnGlCall& c : gl.Calls())
        if (c.name == name)
            out.push_back(c.args);
    return out;
}

// Starts each test from a known drawer state. The drawer keeps its texture, blend and kind in the
// global _gSpkPrimitive, which outlives a test, so SetUp resets it after the base class has made
// the environment and the texture essence. Fog starts off and the blend starts at 1, the normal
// one.
class SpkPrimitiveTest : public SpkPrimitiveTestBase {
protected:
    void SetUp() override
    {
        SpkPrimitiveTestBase::SetUp();
        SpkPrimitiveCleanup();
        _gSpkPrimitive.objectDrawn = 0;
        _gSpkPrimitive.kind = SPK_PRIM_NONE;
        nnSetFogSwitch(0);
        nnSetPrimitiveBlend(1);
        // The renderer's clip range, which its 2D calls test depth -1 against.
        nngClip3d[0] = kFar;
        nngClip3d[1] = kNear;
        // The texture essence's upload went through the table too; tests read the draws.
        gl_.Clear();
    }

    NnGlRecorder gl_;
};

// Fields are x, y, z, colour, u, v. The corners run top left, bottom left, top right, bottom
// right, so the two triangles of the strip share the middle pair, and v grows downwards while y
// grows upwards.
_spkPrimitivePolygon kStrip[4] = {{-1, 1, 0, 0xFFFFFFFFu, 0, 0},
                                  {-1, -1, 0, 0xFFFFFFFFu, 0, 1},
                                  {1, 1, 0, 0xFFFFFFFFu, 1, 0},
                                  {1, -1, 0, 0xFFFFFFFFu, 1, 1}};

// Follows the texture cache through its three states: filled by the first round, stale after a
// model draw, and emptied by SpkPrimitiveCleanup2. The selection counter is read as a difference
// against an earlier reading, so its starting value does not matter.
TEST_F(SpkPrimitiveTest, TextureIsSelectedOnceAndAgainAfterAModelDraw)
{
    const uint32_t before = nnGetPrimitiveTexNumCount();
    for (int i = 0; i < 2; ++i) {
        SpkPrimitiveSetType(SPK_PRIM_3D_STRIP);
        SpkPrimitiveSetUpTexture(essence(), 1, 0, 0);
        SpkPrimitiveSetUpBlendMode(SPK_PRIM_BLEND_ADD);
        SpkPrimitiveBegin(0);
        SpkPrimitiveDrawPolygonStrip(kStrip, 4, nullptr);
        SpkPrimitiveEnd();
    }
    // Two identical rounds cost one selection; the second finds texture 1 already current. Texture
    // 1 of the list has GL name 6.
    EXPECT_EQ(nnGetPrimitiveTexNumCount() - before, 1u);
    EXPECT_TRUE(Has(gl_, "glBindTexture", {GL_TEXTURE_2D, 6}));

    // A model draw binds its own texture and blend; the drawer is told afterwards.
    nnSetPrimitiveTexNum(&textures_.list, 0);
    nnSetPrimitiveBlend(1);
    // Tells the drawer that the state it remembers is no longer what the renderer holds. The
    // reselection is put off to the next SpkPrimitiveBegin: SpkPrimitiveSetUpTexture with the same
    // arguments leaves the counter alone, and Begin then raises it by one.
    SpkPopCurrentTexParameter();
    const uint32_t afterModel = nnGetPrimitiveTexNumCount();
    gl_.Clear();
    SpkPrimitiveSetType(SPK_PRIM_3D_STRIP);
    SpkPrimitiveSetUpTexture(essence(), 1, 0, 0); // unchanged: nothing selected here
    EXPECT_EQ(nnGetPrimitiveTexNumCount(), afterModel);
    SpkPrimitiveBegin(0);
    EXPECT_EQ(nnGetPrimitiveTexNumCount() - afterModel, 1u);
    // Begin also brings back the remembered additive blend, 0, over the 1 that the model draw
    // left, and clears objectDrawn so that the restoring happens once.
    EXPECT_EQ(nnGetPrimitiveBlend(), 0);
    EXPECT_TRUE(Has(gl_, "glBindTexture", {GL_TEXTURE_2D, 6}));
    EXPECT_EQ(_gSpkPrimitive.objectDrawn, 0u);
    SpkPrimitiveEnd();

    // An effect branch starts clean: the same texture is selected again.
    SpkPrimitiveCleanup2(3);
    SpkPrimitiveSetUpTexture(essence(), 1, 0, 0);
    // Two since afterModel: one from the Begin above and one from this call, which no longer
    // matches anything remembered.
    EXPECT_EQ(nnGetPrimitiveTexNumCount() - afterModel, 2u);
}

TEST_F(SpkPrimitiveTest, BlendModesMapOntoThePrimitiveBlend)
{
    // Mode 7 stands for an unknown mode: it falls back to the normal blend, 1, yet blendMode keeps
    // the 7 as it was given.
    const struct {
        unsigned int mode;
        int32_t blend;
    } cases[] = {{SPK_PRIM_BLEND_ADD, 0}, {SPK_PRIM_BLEND_SUB, 2}, {SPK_PRIM_BLEND_NORMAL, 1}, {7, 1}};
    for (const auto& c : cases) {
        SpkPrimitiveSetUpBlendMode(c.mode);
        EXPECT_EQ(nnGetPrimitiveBlend(), c.blend) << c.mode;
        EXPECT_EQ(_gSpkPrimitive.blendMode, c.mode);
    }
}

// Begin decides on fog from both the kind and the blend. The third row is a 3D kind that loses fog
// through additive blending alone; the fourth has a 3D kind and the normal blend, and is the one
// row that keeps it.
TEST_F(SpkPrimitiveTest, FogIsOffForScreenAndAdditiveWorkAndTheSwitchIsKept)
{
    const struct {
        uint8_t kind;
        unsigned int blend;
        bool fog;
    } cases[] = {{SPK_PRIM_2D_TEXTURED, SPK_PRIM_BLEND_NORMAL, false},
                 {SPK_PRIM_2D_COLORED, SPK_PRIM_BLEND_NORMAL, false},
                 {SPK_PRIM_3D_STRIP, SPK_PRIM_BLEND_ADD, false},
                 {SPK_PRIM_3D_PARTICLE, SPK_PRIM_BLEND_NORMAL, true}};
    for (const auto& c : cases) {
        nnSetFogSwitch(1);
        SpkPrimitiveSetUpBlendMode(c.blend);
        // Cleared after the blend is set, so that the fog calls looked for below come from SetType
        // and Begin.
        gl_.Clear();
        SpkPrimitiveSetType(c.kind);
        SpkPrimitiveBegin(0);
        EXPECT_EQ(Has(gl_, "glEnable", {GL_FOG}), c.fog) << int(c.kind);
        EXPECT_EQ(Has(gl_, "glDisable", {GL_FOG}), !c.fog) << int(c.kind);
        // Only the GL state is changed for the draw. The renderer's own switch reads 1 both inside
        // the Begin and End pair and after it, so later model draws still find their fog setting.
        EXPECT_EQ(nnGetFogSwitch(), 1);
        SpkPrimitiveEnd();
        EXPECT_EQ(nnGetFogSwitch(), 1);
        EXPECT_EQ(_gSpkPrimitive.kind, SPK_PRIM_NONE);
    }
}

TEST_F(SpkPrimitiveTest, AttributesAreAppliedAndUndone)
{
    SpkPrimitiveSetType(SPK_PRIM_3D_STRIP);
    SpkPrimitiveBegin(SPK_PRIM_ATTR_NO_ALPHA_WRITE | SPK_PRIM_ATTR_NO_DEPTH_WRITE | SPK_PRIM_ATTR_NO_DEPTH_TEST);
    const std::vector<NnGlCall> begin = gl_.Calls();
    // Guards the indexing from the end below: with fewer than three calls, size() - 3 would wrap
    // round to a huge unsigned index.
    ASSERT_GE(begin.size(), 3u);
    // The attributes come after the renderer's own depth and mask set-up.
    EXPECT_EQ(begin[begin.size() - 3].name, "glDepthMask");
    EXPECT_EQ(begin[begin.size() - 3].args, std::vector<double>{GL_FALSE});
    // Red, green and blue stay writable and alpha does not, which is the colour mask for
    // SPK_PRIM_ATTR_NO_ALPHA_WRITE.
    EXPECT_EQ(begin[begin.size() - 2].args, (std::vector<double>{1, 1, 1, 0}));
    EXPECT_EQ(begin.back().name, "glDisable");
    EXPECT_EQ(begin.back().args, std::vector<double>{GL_DEPTH_TEST});
    gl_.Clear();
    // End has to put back all three states itself, since whatever draws next would otherwise
    // inherit a closed depth mask, a closed alpha channel and no depth test.
    SpkPrimitiveEnd();
    EXPECT_TRUE(Has(gl_, "glDepthMask", {GL_TRUE}));
    EXPECT_TRUE(Has(gl_, "glColorMask", {1, 1, 1, 1}));
    EXPECT_TRUE(Has(gl_, "glEnable", {GL_DEPTH_TEST}));
}

TEST_F(SpkPrimitiveTest, ParticlesAreBuiltOnTheProcessor)
{
    // Rotation 0: the documented corners; a quarter turn swaps the extents.
    const struct {
        // Angles count 0x10000 to the full turn, so 0x4000 is a quarter turn counter-clockwise,
        // taking (x, y) to (-y, x). The first corner (-1, 2) becomes (-2, -1), and the 2 x 4
        // particle covers 4 x 2.
        int32_t rotation;
        float corners[4][2];
    } cases[] = {{0, {{-1, 2}, {-1, -2}, {1, -2}, {1, 2}}}, {0x4000, {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}}}};
    for (const auto& c : cases) {
        // Centre (0, 0, -5), colour, width 2 and height 4, then the texture rectangle from (0.25,
        // 0.5) to (0.75, 1.0), then the rotation. The corners lie half the size from the centre, 1
        // in x and 2 in y.
        _spkPrimitiveParticle p = {0, 0, -5, 0xFF8000C0u, 2, 4, 0.25f, 0.5f, 0.75f, 1.0f, c.rotation, 0};
        SpMatrix place;
        SpkMatrixUnit(&place);
        place.m[12] = 3.0f; // the particle's matrix moves its centre
        gl_.Clear();
        SpkPrimitiveDrawParticle(&p, 1, &place);
        EXPECT_TRUE(Has(gl_, "glBegin", {GL_QUADS}));
        const auto v = Args(gl_, "glVertex3f");
        ASSERT_EQ(v.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(v[k][0], 3.0 + c.corners[k][0], 1e-5) << c.rotation << " corner " << k;
            EXPECT_NEAR(v[k][1], c.corners[k][1], 1e-5) << c.rotation << " corner " << k;
            EXPECT_EQ(v[k][2], -5.0);
        }
        // The texture coordinates are the same in both cases: they stay with their corners, so the
        // picture turns along with the particle. The order is top left, bottom left, bottom right,
        // top right, as GL_QUADS goes round the outline, unlike the zigzag of the strips.
        EXPECT_EQ(Args(gl_, "glTexCoord2f"),
                  (std::vector<std::vector<double>>{{0.25, 0.5}, {0.25, 1.0}, {0.75, 1.0}, {0.75, 0.5}}));
        // The colour word is packed red, green, blue, alpha from the top byte down: 0xFF8000C0
        // gives FF, 80, 00, C0.
        EXPECT_TRUE(Has(gl_, "glColor4ub", {0xFF, 0x80, 0x00, 0xC0}));
        // The model-view is the identity: the corners are already in view space.
        const auto loaded = Args(gl_, "glLoadMatrixf");
        ASSERT_FALSE(loaded.empty());
    }
}

// Checks the quad by a round trip: the drawer turns pixels into eye-space points at depth -1, and
// Project turns those back into pixels. With this projection a pixel column px lies at x = px / 32
// - 1, so 0 and 64 land on -1 and 1.
TEST_F(SpkPrimitiveTest, ScreenQuadCoversItsPixels)
{
    // The whole screen, then a quad moved and widened by a matrix.
    _spkPrimitivePolygon quad[4] = {{0, 0, 0, 0xFFFFFFFFu, 0, 0},
                                    {0, 64, 0, 0xFFFFFFFFu, 0, 1},
                                    {64, 0, 0, 0xFFFFFFFFu, 1, 0},
                                    {64, 64, 0, 0xFFFFFFFFu, 1, 1}};
    SpMatrix m;
    SpkMatrixScaleXYZ(&m, 0.5f, 0.25f, 1.0f, nullptr);
    SpkMatrixUnit(&m);
    m.m[0] = 0.5f;
    m.m[5] = 0.25f;
    m.m[12] = -8.0f;
    m.m[13] = 4.0f;
    // The matrix scales about the centre of the screen, (32, 32), and then moves by whole pixels
    // with y downwards. For the left edge, 32 + 0.5 * (0 - 32) - 8 = 8; for the right, 32 + 0.5 *
    // (64 - 32) - 8 = 40. In y, 32 + 0.25 * (0 - 32) + 4 = 28, and the lower edge gives 44.
    const struct {
        SpMatrix* m;
        float want[4][2];
    } cases[] = {{nullptr, {{0, 0}, {0, 64}, {64, 0}, {64, 64}}},
                 {&m, {{8, 28}, {8, 44}, {40, 28}, {40, 44}}}};
    for (const auto& c : cases) {
        gl_.Clear();
        SpkPrimitiveDrawTexturePolygonStrip2D(quad, 4, c.m);
        EXPECT_TRUE(Has(gl_, "glBegin", {GL_TRIANGLE_STRIP}));
        const auto v = Args(gl_, "glVertex3f");
        ASSERT_EQ(v.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(v[k][2], -1.0);
            float px, py;
            Project(float(v[k][0]), float(v[k][1]), float(v[k][2]), &px, &py);
            EXPECT_NEAR(px, c.want[k][0], 1e-3f) << k;
            EXPECT_NEAR(py, c.want[k][1], 1e-3f) << k;
        }
    }
    // Without an environment nothing is drawn.
    _gpCurrentEnv = nullptr;
    gl_.Clear();
    SpkPrimitiveDrawTexturePolygonStrip2D(quad, 4, nullptr);
    SpkPrimitiveDrawPolygonStrip2D(quad, 4, nullptr);
    EXPECT_TRUE(gl_.Calls().empty());
    // The pointer is global, so it is put back before TearDown and whatever runs after it.
    _gpCurrentEnv = env_;
}

TEST_F(SpkPrimitiveTest, NoThreeDimensionalDrawingDuringAShadowMap)
{
    _spkPrimitiveParticle p = {0, 0, -5, 0xFFFFFFFFu, 2, 2, 0, 0, 1, 1, 0, 0};
    _spkPrimitivePoint line[2] = {{0, 0, -1}, {1, 1, -1}};
    SpColorReal white = {1, 1, 1, 1};
    env_->m_shadowMapDraw = 1;
    SpkPrimitiveDrawPolygonStrip(kStrip, 4, nullptr);
    SpkPrimitiveDrawParticle(&p, 1, nullptr);
    SpkPrimitiveDrawLineStrip(line, &white, 2, nullptr);
    // No call at all may be recorded, not even a state change, so the early return has to come
    // before any set-up.
    EXPECT_TRUE(gl_.Calls().empty());
    env_->m_shadowMapDraw = 0;
    // The same line, drawn again with the flag down, does reach GL, which shows that the flag and
    // not the arguments kept the calls above silent.
    SpkPrimitiveDrawLineStrip(line, &white, 2, nullptr);
    EXPECT_EQ(nnGetPrimitiveBlend(), 1);
    EXPECT_FALSE(gl_.Calls().empty());
}

TEST_F(SpkPrimitiveTest, StripGroupsAndUntexturedStrips)
{
    _spkPrimitivePolygon six[6];
    for (int i = 0; i < 6; ++i)
        six[i] = {float(i), float(i), 0, 0x11223344u, 0, 0};
    SpkPrimitiveSetType(SPK_PRIM_3D_STRIP);
    SpkPrimitiveBegin(0);
    gl_.Clear();
    // The 3 is the number of vertices in each strip: 6 vertices make 6 / 3 = 2 strips, each with
    // its own glBegin.
    SpkPrimitiveDrawPolygonStrip(six, 6, 3, nullptr);
    EXPECT_EQ(Count(gl_, "glBegin"), 2);
    EXPECT_EQ(Count(gl_, "glVertex3fv"), 6);
    EXPECT_TRUE(Has(gl_, "glNormal3f", {0, 0, 1}));
    SpkPrimitiveEnd();

    // The untextured strip goes to the renderer's 2D call at depth -1, moved by the
    // translation.
    SpkPrimitiveSetType(SPK_PRIM_2D_COLORED);
    SpkPrimitiveBegin(0);
    gl_.Clear();
    SpMatrix m;
    SpkMatrixUnit(&m);
    m.m[12] = 10.0f;
    SpkPrimitiveDrawPolygonStrip2D(six, 3, &m);
    EXPECT_TRUE(Has(gl_, "glDisable", {GL_TEXTURE_2D}));
    const auto v = Args(gl_, "glVertex3f");
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0][2], -1.0);
    EXPECT_TRUE(Has(gl_, "glColor4ub", {0x11, 0x22, 0x33, 0x44}));
    SpkPrimitiveEnd();
}

// Adds a primitive spangle made through its own factory function. The material colour is set to
// white so that it does not tint the leaf. The essence is not attached here, as one test needs a
// spangle without it.
class SpkSpanglePrimitiveTest : public SpkPrimitiveTest {
protected:
    void SetUp() override
    {
        SpkPrimitiveTest::SetUp();
        spangle_ = static_cast<SpkSpanglePrimitive*>(SpkNNSpanglePrimitive::SetUp());
        ASSERT_NE(spangle_, nullptr);
        spangle_->m_materialColor = {1, 1, 1, 1};
    }
    void TearDown() override
    {
        // Must come before the base TearDown, which destroys the essence the spangle may be
        // attached to and then the arena.
        delete spangle_;
        SpkPrimitiveTest::TearDown();
    }
    SpkSpanglePrimitive* spangle_ = nullptr;
};

TEST_F(SpkSpanglePrimitiveTest, QueueUsesItsEmbeddedNodeFirstAndIsEmptiedByTheDraw)
{
    IzHeapStatus before;
    // Taken once the spangle exists, so any difference at the end comes from queue nodes alone.
    _gpSpkHeap->GetStatus(&before, 0);
    _spkPrimEntryTex3D strip = {kStrip, 4, 0, -1};
    _spkPrimEntryParticle particles = {nullptr, 0};
    // A null entry is refused with 0 and leaves the queue empty.
    EXPECT_EQ(spangle_->DrawPrimitiveEntry(SPK_PRIM_ENTRY_TEX3D, nullptr), 0);
    EXPECT_EQ(spangle_->m_head, nullptr);
    EXPECT_EQ(spangle_->DrawPrimitiveEntry(SPK_PRIM_ENTRY_TEX3D, &strip), 1);
    EXPECT_EQ(spangle_->m_head, &spangle_->m_first);
    EXPECT_EQ(spangle_->DrawPrimitiveEntry(SPK_PRIM_ENTRY_PARTICLE, &particles), 1);
    // The embedded m_first is taken by now, so the second entry gets a node from the heap, linked
    // behind the first.
    EXPECT_TRUE(InArena(spangle_->m_tail));
    EXPECT_EQ(spangle_->m_first.next, spangle_->m_tail);

    // Without a texture essence nothing is drawn, and the queue still goes.
    spangle_->ServerDraw(SPK_DRAW_PASS_OPAQUE);
    EXPECT_EQ(Count(gl_, "glBegin"), 0);
    EXPECT_EQ(spangle_->m_head, nullptr);
    EXPECT_EQ(spangle_->m_tail, nullptr);
    IzHeapStatus after;
    _gpSpkHeap->GetStatus(&after, 0);
    // The heap node has been given back even though nothing was drawn.
    EXPECT_EQ(after.used_count, before.used_count);
}

TEST_F(SpkSpanglePrimitiveTest, LeafQuadThenEntriesByKind)
{
    spangle_->AttachResource(essence());
    _spkPrimEntryTex3D strip = {kStrip, 4, 0, -1};
    _spkPrimitiveParticle p = {0, 0, 0, 0xFFFFFFFFu, 2, 2, 0, 0, 1, 1, 0, 0};
    _spkPrimEntryParticle particles = {&p, 1};
    _spkPrimitivePolygon quad[4] = {{0, 0, 0, 0xFFFFFFFFu, 0, 0},
                                    {0, 8, 0, 0xFFFFFFFFu, 0, 1},
                                    {8, 0, 0, 0xFFFFFFFFu, 1, 0},
                                    {8, 8, 0, 0xFFFFFFFFu, 1, 1}};
    // The fourth field picks a texture of the list for this entry; -1 leaves the choice to the
    // spangle's surface number.
    _spkPrimEntryTex2D screen = {quad, 4, 0, 1, 0};
    _spkPrimEntryTex2D plain = {quad, 4, 0, -1, 0};

    // Each of the four known entry kinds makes one glBegin and the leaf a fifth. SPK_DRAW_NO_LEAF
    // drops only the leaf, and kind 9 adds nothing to either count.
    const struct {
        uint32_t flags;
        int begins; // leaf strip, 3D strip, particle quads, screen quad, plain strip
    } cases[] = {{0, 5}, {SPK_DRAW_NO_LEAF, 4}};
    for (const auto& c : cases) {
        spangle_->m_drawFlags = c.flags;
        spangle_->DrawPrimitiveEntry(SPK_PRIM_ENTRY_TEX3D, &strip);
        spangle_->DrawPrimitiveEntry(SPK_PRIM_ENTRY_PARTICLE, &particles);
        spangle_->DrawPrimitiveEntry(SPK_PRIM_ENTRY_TEX2D, &screen);
        spangle_->DrawPrimitiveEntry(SPK_PRIM_ENTRY_2D, &plain);
        spangle_->DrawPrimitiveEntry(9, &plain); // unknown kinds draw nothing
        gl_.Clear();
        spangle_->ServerDraw(SPK_DRAW_PASS_TRANSLUCENT);
        EXPECT_EQ(Count(gl_, "glBegin"), c.begins) << c.flags;
        // The entry's own texture choice does not outlast the draw, so the next queue starts from
        // the surface number again.
        EXPECT_EQ(spangle_->m_current2DTexture, -1);
    }
    // The screen entry picked its own texture (1, GL name 6); the leaf the surface (5).
    EXPECT_TRUE(Has(gl_, "glBindTexture", {GL_TEXTURE_2D, 6}));

    // A surface number past the list draws no textured entry.
    spangle_->SetTextureSurfaceNumber(2);
    spangle_->m_drawFlags = 0;
    spangle_->DrawPrimitiveEntry(SPK_PRIM_ENTRY_TEX3D, &strip);
    gl_.Clear();
    spangle_->ServerDraw(0);
    EXPECT_EQ(Count(gl_, "glBegin"), 0);
}

TEST_F(SpkSpanglePrimitiveTest, StripEntryFourthWordIsNotRead)
{
    spangle_->AttachResource(essence());
    spangle_->m_drawFlags = SPK_DRAW_NO_LEAF;
    std::vector<std::vector<std::vector<double>>> drawn;
    for (int32_t word : {0, -1, 0x7FFFFFFF}) {
        _spkPrimEntryTex3D strip = {kStrip, 4, 0, word};
        spangle_->DrawPrimitiveEntry(SPK_PRIM_ENTRY_TEX3D, &strip);
        gl_.Clear();
        spangle_->ServerDraw(0);
        EXPECT_EQ(Count(gl_, "glBegin"), 1) << word;
        // The strip's vertices as handed over, whatever call hands them.
        drawn.emplace_back();
        for (const NnGlCall& c : gl_.Calls()) {
            // Collects by part of the name, so glVertex3f and glVertex3fv both count.
            if (c.name.find("Vertex") != std::string::npos || c.name.find("TexCoord") != std::string::npos) {
                drawn.back().push_back(c.args);
            }
        }
    }
    // Four vertices with a texture coordinate each make at least 8 entries. Without this check
    // three empty lists would also compare equal.
    ASSERT_GE(drawn[0].size(), 8u);
    EXPECT_EQ(drawn[0], drawn[1]);
    EXPECT_EQ(drawn[0], drawn[2]);
}

TEST_F(SpkSpanglePrimitiveTest, EntriesLeaveTheWorldMatrixOnRequest)
{
    spangle_->AttachResource(essence());
    spangle_->m_world.m[12] = 5.0f;
    _spkPrimitiveParticle p = {0, 0, 0, 0xFFFFFFFFu, 2, 2, 0, 0, 1, 1, 0, 0};
    _spkPrimEntryParticle entry = {&p, 1};
    // The particle is 2 wide, so its first corner lies 1 left of its centre: 5 - 1 = 4 with the
    // world matrix applied, and 0 - 1 = -1 without.
    const struct {
        uint32_t flags;
        double x; // of the particle's first corner
    } cases[] = {{SPK_DRAW_NO_LEAF, 4.0}, {SPK_DRAW_NO_LEAF | SPK_DRAW_ENTRIES_UNPLACED, -1.0}};
    for (const auto& c : cases) {
        spangle_->m_drawFlags = c.flags;
        spangle_->DrawPrimitiveEntry(SPK_PRIM_ENTRY_PARTICLE, &entry);
        gl_.Clear();
        spangle_->ServerDraw(0);
        const auto v = Args(gl_, "glVertex3f");
        ASSERT_EQ(v.size(), 4u);
        EXPECT_NEAR(v[0][0], c.x, 1e-5) << c.flags;
    }
}

// The corners are listed as u, v pairs in strip order. The forms with one pair move the whole
// rectangle, here of size 1 x 1; the forms with two pairs handle the near and the far edge
// separately.
TEST_F(SpkSpanglePrimitiveTest, LeafCoordinatesFollowTheUvCalls)
{
    auto uv = [&] {
        std::vector<float> out;
        for (const auto& v : spangle_->m_leaf)
            out.insert(out.end(), {v.u, v.v});
        return out;
    };
    EXPECT_EQ(uv(), (std::vector<float>{0, 0, 0, 1, 1, 0, 1, 1}));
    spangle_->SetUV(0, 0.25f, 0.5f);
    EXPECT_EQ(uv(), (std::vector<float>{0.25f, 0.5f, 0.25f, 1.5f, 1.25f, 0.5f, 1.25f, 1.5f}));
    spangle_->AddUV(0, 0.25f, -0.5f);
    EXPECT_EQ(uv(), (std::vector<float>{0.5f, 0, 0.5f, 1, 1.5f, 0, 1.5f, 1}));
    // The near edge moves by (0, 0) and the far edge by (0.5, 1): from (1.5, 1) to (2, 2).
    spangle_->AddUV(0, 0, 0, 0.5f, 1);
    EXPECT_EQ(uv(), (std::vector<float>{0.5f, 0, 0.5f, 2, 2, 0, 2, 2}));
    spangle_->SetUV(0, 0, 0, 0.5f, 0.5f);
    EXPECT_EQ(uv(), (std::vector<float>{0, 0, 0, 0.5f, 0.5f, 0, 0.5f, 0.5f}));

    // The leaf is drawn in the material colour, red on top.
    spangle_->AttachResource(essence());
    spangle_->m_materialColor = {1.0f, 0.5f, 0.0f, 1.0f};
    spangle_->ServerDraw(0);
    // 0.5 * 255 is 127.5, cut down to 127, or 0x7F, rather than rounded up.
    EXPECT_TRUE(Has(gl_, "glColor4ub", {0xFF, 0x7F, 0x00, 0xFF}));
}

TEST_F(SpkSpanglePrimitiveTest, KindEightIsRegisteredWithThePreBranchReset)
{
    auto* essences = new SpkEssenceServer;
    auto* spangles = new SpkSpangleServer(0);
    ASSERT_TRUE(essences && spangles);
    SpkSetupCorvennaVMLSystem(essences, spangles);
    SpkSpangleSetup setup = spangles->_GetSpangleSetup(8);
    ASSERT_NE(setup, nullptr);
    SpkSpangleBase* made = setup();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_tag, SPK_TAG_SPANGLE_PRIMITIVE);
    EXPECT_NE(dynamic_cast<SpkNNSpanglePrimitive*>(made), nullptr);
    delete made;
    bool found = false;
    // The callbacks form a linked list, so the reset is searched for along the whole chain and may
    // stand at any place in it.
    for (_ackPreBranchCallback* n = _gpAckPreBranchCallback; n; n = n->next)
        found = found || n->function == SpkPrimitiveCleanup2;
    EXPECT_TRUE(found);
    // Clears the default servers before the two objects they point to are deleted.
    SpkExitCorvennaVMLSystem();
    delete spangles;
    delete essences;
}

TEST_F(SpkSpanglePrimitiveTest, DistancesToTheCamera)
{
    EXPECT_EQ(spangle_->GetDistanceToCamera(static_cast<SpkCamera*>(nullptr)), 0.0f);
    EXPECT_EQ(spangle_->GetZDistanceToCamera(nullptr), 0.0f);
    auto* camera = new SpkCamera;
    ASSERT_NE(camera, nullptr);
    // The camera stands at z = 10 and looks down -z. The first point is level with it, 3 and 4 off
    // to the sides: distance 5, depth 0. The second is 6 straight ahead. The third is 2 behind,
    // where the depth is held at 0 instead of going to -2.
    camera->SetPosition(0, 0, 10);
    camera->SetTarget(0, 0, 0);
    camera->SetUpVector(0, 1, 0);
    const struct {
        float x, y, z;
        float distance, depth;
    } cases[] = {{3, 4, 10, 5, 0}, {0, 0, 4, 6, 6}, {0, 0, 12, 2, 0}};
    for (const auto& c : cases) {
        spangle_->m_world.m[12] = c.x;
        spangle_->m_world.m[13] = c.y;
        spangle_->m_world.m[14] = c.z;
        EXPECT_NEAR(spangle_->GetDistanceToCamera(camera), c.distance, 1e-4f) << c.z;
        EXPECT_NEAR(spangle_->GetZDistanceToCamera(camera), c.depth, 1e-4f) << c.z;
    }
    delete camera;
}

} // namespace

// NN object spangles without a display: GL calls go to the recording table (with
// values), so a draw shows the matrices, textures and state it sent, and the
// spangle's own work areas are compared with the model renderer's calculation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nn/SpkNnObject.h"
#include "nn/SpkNnu.h"
#include "nn/SpkPrimitive.h"
#include "nn/SpkServer.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/Node/nnNode.h"
#include "nnlib/Node/nnTRS.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/Texture/nnTexList.h"
#include "tests/fixtures/NnGlValueRecorder.h"
#include "tests/nn/SpkArena.h"
#include "tests/nn/SpkNnObjectFixture.h"

namespace {

// A motion essence over a hand-made record of no tracks.
struct BareMotion : SpkEssenceMotion {
    // The essence points into itself, at its own record, so it must not be copied and must outlive
    // the spangles it is attached to. No chunk is attached, so the tag that marks it as a motion
    // is set by hand; AttachResource refuses a motion essence that lacks it.
    BareMotion(uint32_t kind, uint32_t type) : SpkEssenceMotion(kind), record{type, 0, 10, 0, nullptr}
    {
        m_motion = &record;
        m_tag = SPK_TAG_ESSENCE_MOTION;
    }
    NNS_MOTION record;
};

// The offsets end up in elements 12, 13 and 14 of the matrix, which is where the tests below look
// for them.
SpMatrix Translation(float x, float y, float z)
{
    SpMatrix m;
    SpkMatrixUnit(&m);
    SpkMatrixTranslateXYZ(&m, x, y, z);
    return m;
}

::testing::AssertionResult SameMatrix(const NNS_MATRIX& want, const NNS_MATRIX& got)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(want.m[i] - got.m[i]) > 1e-5f)
            return ::testing::AssertionFailure() << "element " << i << ": want " << want.m[i] << " got " << got.m[i];
    return ::testing::AssertionSuccess();
}

// The callback is a plain function, so what it saw is kept in file-level variables. SetUp resets
// them, which lets each test count from zero.
int s_postDraws = 0;
void* s_postUser = nullptr;
void CountPostDraw(SpkNNSpangleObject*, void* user)
{
    ++s_postDraws;
    s_postUser = user;
}

// Holds what the tests share: the shader set-up, the GL recorder, a current matrix, and the
// essences and spangles to free. Spangles point into the data of their essences, so every path
// that frees them has to delete the spangles first.
class SpkNnObjectTest : public SpkArenaTest {
protected:
    void SetUp() override
    {
        SpkArenaTest::SetUp();
        NNS_SHADER_CONFIG config;
        nnSetUpShaderConfigBasicGL(&config);
        // The size is asked for the same 256 that nnConfigureShaderGL gets, and the buffer is a
        // member so that it stays in place for the whole test.
        manager_.assign(size_t(nnCalcShaderManageBufferSizeGL(256)), 0);
        nnConfigureShaderGL(&config, manager_.data(), 256);
        SpkSetBuildShaderSynchMode(1);
        nngGLExtensions.textureImageUnits = 32;
        nnResetTextureUnitCounts();
        env_ = _gpCurrentEnv;
        // The environment is a global that a test may leave in a shadow-map state, as the draw
        // flag test does, so both fields are cleared before each test.
        env_->m_shadowMapDraw = 0;
        env_->m_shadowMapKind = 0;
        // A view five units along negative z. The expected matrices are built from it, and it is a
        // member so that it is still there when a later draw uses it.
        current_ = Translation(0, 0, -5);
        env_->SetCurrentMatrix(&current_);
        s_postDraws = 0;
        s_postUser = nullptr;
    }
    void TearDown() override
    {
        // Newest first, and before the essences, because the spangles hold pointers into the
        // models' pose, palette and status arrays. A test that deletes a spangle itself must also
        // take it out of this list, or it would be deleted twice here.
        for (auto it = spangles_.rbegin(); it != spangles_.rend(); ++it)
            delete *it;
        spangles_.clear();
        essences_.Clear();
        // The callbacks, material overrides, texture list and lighting mode are global to the
        // process, so they are put back here or the next test would draw with them. The arena's
        // own TearDown comes last, after everything built in it has gone.
        nnSetMaterialCallback(nullptr);
        SpkObjectSetCallback(nullptr, nullptr);
        SpkFragParaLightInit();
        for (int i = 0; i < 8; ++i)
            nnSetMaterialControlTextureOffset(i, 0, 0, 0);
        nnSetMaterialControlDiffuse(0, 0, 0, 0);
        nnSetMaterialControlAmbient(0, 0, 0, 0);
        nnSetMaterialControlAlpha(0, 0);
        nnSetMaterialControlBlendMode(0);
        nnSetTextureList(nullptr);
        SpkSetBuildShaderSynchMode(0);
        SpkArenaTest::TearDown();
    }

    // Creates the spangle through the registered factory function and lists it for TearDown. A
    // failed attachment is reported but does not stop the test, and the spangle is still returned.
    SpkNNSpangleObject* Spangle(SpkEssenceModel* model = nullptr)
    {
        auto* s = static_cast<SpkNNSpangleObject*>(SpkNNSpangleObject::SetUp());
        EXPECT_NE(s, nullptr);
        spangles_.push_back(s);
        if (s && model) {
            EXPECT_EQ(s->AttachResource(model), 1);
        }
        return s;
    }

    // One opaque draw from a clean material cache.
    void Draw(SpkNNSpangleObject* s, unsigned char pass = SPK_DRAW_PASS_OPAQUE)
    {
        // The cache is reset before the recorder is cleared, so whatever the reset sends is not
        // counted. Without the reset, state equal to that of the previous draw could be left out
        // of the recording.
        nnInitPreviousMaterialValueGL();
        gl_.Clear();
        s->ServerDraw(pass);
    }

    // Counts the blocks in use on the layer's heap. Tests take it before and after a spangle's
    // life and compare, which catches a block that was not given back.
    static uint32_t UsedBlocks()
    {
        IzHeapStatus st;
        _gpSpkHeap->GetStatus(&st, 0);
        return st.used_count;
    }

    // Values returns the arguments that follow the given leading ones, so a bind of
    // (GL_TEXTURE_2D, 12) comes back as {12}.
    std::vector<double> LastBound() const { return gl_.Values("glBindTexture", {GL_TEXTURE_2D}); }

    std::vector<uint8_t> manager_;
    NnGlValueRecorder gl_;
    SpkEnv* env_ = nullptr;
    SpMatrix current_;
    SpkEssenceHolder essences_;
    // Owning raw pointers. A null entry does no harm, as deleting null does nothing.
    std::vector<SpkNNSpangleObject*> spangles_;
};

TEST_F(SpkNnObjectTest, RegisteredAsKindZeroAndBuiltFromTheLayerHeap)
{
    // This test brings the layer up with a server of its own. The spangle is deleted while the
    // layer is still set up, and the server goes after the layer has been shut down.
    auto* spangles = new SpkSpangleServer(0);
    ASSERT_NE(spangles, nullptr);
    SpkSetupCorvennaVMLSystem(nullptr, spangles);
    SpkSpangleSetup setup = spangles->_GetSpangleSetup(0);
    EXPECT_EQ(setup, &SpkNNSpangleObject::SetUp);
    EXPECT_EQ(SpkNNSpangleObject::GetId(), 0u);
    SpkSpangleBase* s = setup();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(InArena(s));
    EXPECT_EQ(s->m_tag, SpkMakeTag("SBOB"));
    // A surface number of -1 means that none was chosen; a draw then uses the attached texture
    // list as it is.
    EXPECT_EQ(s->GetTextureSurfaceNumber(), -1);
    delete s;
    SpkExitCorvennaVMLSystem();
    delete spangles;
}

TEST_F(SpkNnObjectTest, ModelSpangleBaseKeepsThreeFramesAndRefusesEssences)
{
    SpkSpangleObject base;
    EXPECT_EQ(base.m_tag, SpkMakeTag("SBPM"));
    // The form without an index sets frame 0, as the read of 4 below shows.
    base.SetMotionFrame(4.0f);
    base.SetMotionFrame(1u, 5.0f);
    base.SetMotionFrame(2u, 6.0f);
    // Index 3 is past the last of the three frames: the write is dropped without touching the
    // others, and reading it gives 0.
    base.SetMotionFrame(3u, 7.0f);
    EXPECT_EQ(base.GetMotionFrame(0), 4.0f);
    EXPECT_EQ(base.GetMotionFrame(1), 5.0f);
    EXPECT_EQ(base.GetMotionFrame(2), 6.0f);
    EXPECT_EQ(base.GetMotionFrame(3), 0.0f);
    base.SetMotionLinkFrame(9.0f, 0.25f);
    EXPECT_EQ(base.GetMotionLinkFrame(), 9.0f);
    EXPECT_EQ(base.GetMotionLinkRate(), 0.25f);
    SpkEssenceModel* model = essences_.Model();
    ASSERT_NE(model, nullptr);
    // This essence has its data and the NN object spangle would take it, so the refusal comes from
    // the base class itself.
    EXPECT_EQ(base.AttachResource(model), 0);
}

TEST_F(SpkNnObjectTest, AttachmentByTagAndItsRefusals)
{
    SpkNNSpangleObject* s = Spangle();
    SpkEssenceMorphTarget* targets = essences_.Targets();
    ASSERT_NE(targets, nullptr);
    auto* empty = new SpkEssenceModel; // no data attached
    SpkEssenceLightData light;
    // Tagged by hand so that it is refused for its kind and not for a missing tag.
    light.m_tag = SPK_TAG_ESSENCE_LIGHT;
    SpkEssenceMotion unattached(SPK_MOTION_NODE); // still tagged as a plain essence
    struct {
        const char* name;
        SpkEssenceBase* essence;
    } const refused[] = {{"null", nullptr},
                         {"light", &light},
                         {"motion without data", &unattached},
                         {"model without data", empty},
                         {"morph target before the model", targets}};
    // All five go to the same spangle, which has no model yet. The targets are valid in themselves
    // and are refused because there is no object to morph.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(s->AttachResource(r.essence), 0);
    }
    delete empty;
    // A refusal must leave the spangle as it was, with no pointer to an essence it did not accept.
    EXPECT_EQ(s->m_drawObject, nullptr);
    EXPECT_EQ(s->m_morphObject, nullptr);

    SpkEssenceModel* model = essences_.Model();
    ASSERT_EQ(s->AttachResource(model), 1);
    // The spangle takes the model's pointers rather than copies. The pose, palette and node status
    // arrays are therefore shared by the spangles of one model, and a draw of one overwrites what
    // a draw of another left there.
    EXPECT_EQ(s->m_drawObject, model->m_drawObject);
    EXPECT_EQ(s->m_nodeNames, model->m_nodeNames);
    EXPECT_EQ(s->m_paletteView, model->m_paletteView);
    EXPECT_EQ(s->m_trsPose, model->m_trsPose);
    EXPECT_EQ(s->m_nodeStatus, model->m_nodeStatus);

    SpkNamedTextures textures{11, 12, 13};
    ASSERT_EQ(s->AttachResource(&textures), 1);
    EXPECT_EQ(s->m_texList, textures.m_texList);
    // Besides the pointer to the attached list, the spangle lays out a list of its own with as
    // many entries. It is the one a draw makes current when a surface other than the first is
    // chosen.
    ASSERT_NE(s->m_ownTexList, nullptr);
    EXPECT_TRUE(InArena(s->m_ownTexList));
    EXPECT_EQ(s->m_ownTexList->count, 3);
    // The same list again keeps the private one; another list lays out a new one.
    _NNS_TEXLIST* own = s->m_ownTexList;
    EXPECT_EQ(s->AttachResource(&textures), 1);
    EXPECT_EQ(s->m_ownTexList, own);
    SpkNamedTextures one{21};
    EXPECT_EQ(s->AttachResource(&one), 1);
    EXPECT_EQ(s->m_ownTexList->count, 1);

    BareMotion morph(SPK_MOTION_MORPH, NN_MOTION_KIND_MORPH);
    BareMotion material(SPK_MOTION_MATERIAL, NN_MOTION_KIND_MATERIAL);
    EXPECT_EQ(s->AttachResource(&morph), 1);
    EXPECT_EQ(s->m_motionKind, SPK_MOTION_MORPH);
    EXPECT_EQ(s->m_morphMotion, morph.m_motion);
    // A morph motion alone builds no material object; attaching the material motion below does, on
    // the layer's heap. The motion kind follows the latest attachment.
    EXPECT_EQ(s->m_materialObject, nullptr);
    EXPECT_EQ(s->AttachResource(&material), 1);
    EXPECT_EQ(s->m_motionKind, SPK_MOTION_MATERIAL);
    EXPECT_EQ(s->m_materialMotion, material.m_motion);
    EXPECT_TRUE(InArena(s->m_materialObject));
    // Spangles are destroyed before the stack essences go.
    delete s;
    spangles_.clear();
}

TEST_F(SpkNnObjectTest, NodeMotionsAttachedInTurnLinkFromThePreviousOne)
{
    SpkEssenceMotion* a = essences_.NodeMotion(0, 10);
    SpkEssenceMotion* b = essences_.NodeMotion(20, 30);
    SpkEssenceMotion* c = essences_.NodeMotion(40, 50);
    SpkNNSpangleObject* s = Spangle(essences_.Model());
    // The first motion links to itself, as nothing came before it. Attaching b moves a to the
    // link; attaching b again changes nothing, so the link stays a and does not become b. Then c
    // links from b.
    struct {
        SpkEssenceMotion* attach;
        SpkEssenceMotion* node;
        SpkEssenceMotion* link;
    } const steps[] = {{a, a, a}, {a, a, a}, {b, b, a}, {b, b, a}, {c, c, b}};
    int i = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(s->AttachResource(step.attach), 1);
        EXPECT_EQ(s->m_motionKind, SPK_MOTION_NODE);
        EXPECT_EQ(s->m_nodeMotion, step.node->m_motion);
        EXPECT_EQ(s->m_linkMotion, step.link->m_motion);
    }
}

TEST_F(SpkNnObjectTest, LinkBlendRunsFromTheLinkMotionsLastPoseToTheNodeMotion)
{
    SpkEssenceModel* model = essences_.Model();
    SpkEssenceMotion* a = essences_.NodeMotion(0, 10);
    SpkEssenceMotion* b = essences_.NodeMotion(20, 30);
    SpkNNSpangleObject* s = Spangle(model);
    s->AttachResource(a);
    s->AttachResource(b);
    const NNS_OBJECT* object = model->m_drawObject;
    // A's pose one frame before its end (x = 9), B's at frame 0 (x = 20).
    NNS_TRS last[2], first[2];
    // The child moves from x 0 to 10 over frames 0 to 10, so frame 9 gives x 9.
    nnCalcTRSListMotion(last, object, a->m_motion, 9.0f);
    nnCalcTRSListMotion(first, object, b->m_motion, 0.0f);
    // At rate 0.5 the child stands at 9 + (20 - 9) * 0.5 = 14.5. Without the link flag the rate
    // has no effect and the node motion's own x of 20 remains.
    struct {
        float rate;
        uint32_t drawFlags;
        float x;
    } const cases[] = {{0.0f, SPK_DRAW_LINK_MOTION, 9.0f},
                       {0.5f, SPK_DRAW_LINK_MOTION, 14.5f},
                       {1.0f, SPK_DRAW_LINK_MOTION, 20.0f},
                       {0.5f, 0, 20.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        s->m_drawFlags = c.drawFlags;
        // The link frame of 3 differs from the 9 the pose is expected from. If the draw posed the
        // link motion at the frame given here, rate 0 would put the child at x 3.
        s->SetMotionLinkFrame(3.0f, c.rate);
        Draw(s);
        EXPECT_NEAR(s->m_trsPose[1].translation.x, c.x, 1e-4f);
        NNS_TRS want[2];
        if (c.drawFlags)
            nnLinkMotion(want, last, first, 2, c.rate);
        else
            nnCalcTRSListMotion(want, object, b->m_motion, 0.0f);
        // The root is compared as well as the child, and the rotation as well as the translation,
        // so a blend that upsets a component the motions leave alone is noticed.
        for (int n = 0; n < 2; ++n) {
            EXPECT_NEAR(s->m_trsPose[n].translation.x, want[n].translation.x, 1e-5f);
            EXPECT_NEAR(s->m_trsPose[n].rotation.w, want[n].rotation.w, 1e-5f);
        }
    }
}

TEST_F(SpkNnObjectTest, DrawPosesUnderTheEnvironmentAndWorldMatrices)
{
    SpkEssenceModel* model = essences_.Model();
    SpkEssenceMotion* motion = essences_.NodeMotion(0, 10);
    SpkNNSpangleObject* s = Spangle(model);
    s->AttachResource(motion);
    s->SetMotionFrame(4.0f);
    // Each axis gets a different offset, so a value that lands in the wrong element shows up.
    s->m_world = Translation(1, 2, 3);
    // The address only has to be recognisable: the test checks that the callback is handed the
    // same user pointer.
    SpkObjectSetCallback(CountPostDraw, &current_);
    _gSpkPrimitive.objectDrawn = 0;
    Draw(s);
    const NNS_OBJECT* object = model->m_drawObject;
    NNS_MATRIX nodes[2], palette[2], view;
    // The expected palette is worked out from the renderer's own functions: current matrix times
    // world, then the nodes under the motion at frame 4, then the bind pose taken out.
    nnMultiplyMatrix(&view, &current_, &s->m_world);
    nnCalcMatrixListMotion(nodes, object, motion->m_motion, 4.0f, nullptr);
    nnCalcMatrixPaletteMatrixList(palette, object, nodes, &view);
    EXPECT_TRUE(SameMatrix(s->m_world, s->m_drawMatrix));
    // World x 1, the child at x 4 under the motion, less its bind position 1.
    EXPECT_NEAR(s->m_paletteView[1].m[12], 1 + 4 - 1, 1e-5f);
    for (int n = 0; n < 2; ++n) {
        EXPECT_TRUE(SameMatrix(palette[n], s->m_paletteView[n])) << n;
        // What GL was given for the mesh set on that node.
        bool loaded = false;
        // Any of the recorded loads may match, so the test does not depend on the order of the
        // mesh sets or on other matrices sent during the draw.
        for (const NnGlCall& c : gl_.Calls()) {
            if (c.name != "glLoadMatrixf")
                continue;
            // The recorder keeps arguments as doubles, the sixteen elements of the matrix one by
            // one, so they are put back into a float matrix to be compared.
            NNS_MATRIX m;
            for (int k = 0; k < 16; ++k)
                m.m[k] = float(c.args[size_t(k)]);
            loaded = loaded || SameMatrix(palette[n], m);
        }
        EXPECT_TRUE(loaded) << n;
    }
    EXPECT_EQ(s->m_nodeStatus[0], 0u);
    EXPECT_EQ(s->m_nodeStatus[1], 0u);
    EXPECT_EQ(s_postDraws, 1);
    EXPECT_EQ(s_postUser, &current_);
    // The counter goes up once for the spangle, not once for each of its two mesh sets.
    EXPECT_EQ(_gSpkPrimitive.objectDrawn, 1u);
    // The translucent pass draws kind 2 only, which the arm does not have.
    Draw(s, SPK_DRAW_PASS_TRANSLUCENT);
    EXPECT_EQ(gl_.Count("glMultiDrawElements") + gl_.Count("glDrawElements"), 0);
    // A pass value of 3 takes in the opaque mesh sets as well, so the arm is drawn again.
    Draw(s, 3);
    EXPECT_GT(gl_.Count("glMultiDrawElements"), 0);
}

TEST_F(SpkNnObjectTest, DrawFlagsFollowLightingMotionsShadowMapsAndSpangleFlags)
{
    SpkEssenceModel* model = essences_.Model();
    SpkEssenceMotion* node = essences_.NodeMotion(0, 10);
    BareMotion morph(SPK_MOTION_MORPH, NN_MOTION_KIND_MORPH);
    BareMotion material(SPK_MOTION_MATERIAL, NN_MOTION_KIND_MATERIAL);
    // One row is one draw: the state to set beforehand and the two flag words the spangle must
    // work out from it.
    struct Case {
        const char* name;
        uint32_t drawFlags;
        int fragLight;
        uint32_t shadowDraw, shadowKind;
        bool shaderObject;
        SpkEssenceBase* motion;
        uint32_t low, high;
    } const cases[] = {
        {"plain", 0, 1, 0, 0, false, nullptr, 0x10000, 0},
        {"fragment light", 0, 2, 0, 0, false, nullptr, 0x20000, 0},
        {"shader object", 0, 1, 0, 0, true, nullptr, 0x10000, 4},
        {"shader object, morph motion", 0, 1, 0, 0, true, &morph, 0x10000, 0},
        {"shader object, material motion", 0, 1, 0, 0, true, &material, 0x10000, 0},
        {"shadow map one", 0, 1, 0, 1, false, nullptr, 0x20010000, 0},
        {"shadow map two", 0, 1, 0, 2, false, nullptr, 0x40010000, 0},
        {"shadow maps, no depth write", SPK_DRAW_NO_DEPTH_WRITE, 1, 0, 1, false, nullptr, 0x10000, 0},
        {"shadow-map pass", 0, 1, 1, 1, false, node, 0x10CC0, 1},
        {"material colour", SPK_DRAW_MATERIAL_COLOR, 1, 0, 0, false, nullptr, 0x910000, 0},
        {"blend override", SPK_DRAW_BLEND_MODE, 1, 0, 0, false, nullptr, 0x2010000, 0},
    };
    // Read against the plain row, each state changes its own bits: the material colour turns
    // 0x10000 into 0x910000, and shadow map one adds 0x20000000 unless depth writes are off. The
    // high word's 4 for a shader object goes away under a morph or material motion. The shadow-map
    // row needs a node motion, as a spangle without one is not drawn in that pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new spangle for each row, because an attached motion would carry over into the rows
        // after it.
        SpkNNSpangleObject* s = Spangle(model);
        if (c.motion) {
            ASSERT_EQ(s->AttachResource(c.motion), 1);
        }
        s->m_drawFlags = c.drawFlags;
        SpkFragParaLightSet(c.fragLight);
        env_->m_shadowMapDraw = c.shadowDraw;
        env_->m_shadowMapKind = c.shadowKind;
        // The object belongs to the model, which all rows share, so its flags are saved here and
        // restored straight after the draw.
        const uint32_t flags = model->m_drawObject->flags;
        if (c.shaderObject)
            model->m_drawObject->flags |= NND_OBJECT_SHADER;
        Draw(s);
        model->m_drawObject->flags = flags;
        EXPECT_EQ(s->m_nnDrawFlagLow, c.low);
        EXPECT_EQ(s->m_nnDrawFlagHigh, c.high);
        // In the shadow-map pass the polygon offset is switched on and off once each, which leaves
        // it off for later draws. Other passes do not touch it.
        const int offsets = c.shadowDraw ? 1 : 0;
        EXPECT_EQ(gl_.Count("glEnable", {GL_POLYGON_OFFSET_FILL}), offsets);
        EXPECT_EQ(gl_.Count("glDisable", {GL_POLYGON_OFFSET_FILL}), offsets);
        delete s;
        // TearDown deletes what is still listed, so the deleted spangle is removed from the end of
        // the list.
        spangles_.pop_back();
    }
}

TEST_F(SpkNnObjectTest, MaterialOverridesComeFromTheSpanglesColourAndBlendMode)
{
    SpkNNSpangleObject* s = Spangle(essences_.Model());
    s->m_drawFlags = SPK_DRAW_MATERIAL_COLOR;
    // The four values differ, so a mixed-up channel is noticed, and each is exact in binary, so
    // they can be compared for equality even after the recorder has turned them into doubles.
    s->m_materialColor = {0.25f, 0.5f, 0.75f, 0.125f};
    Draw(s);
    EXPECT_EQ(nngMatCtrlDiffuse.mode, NND_MATCTRL_REPLACE);
    // The one colour feeds both the diffuse and the ambient override, while its alpha goes to a
    // separate control. A different channel is sampled from each.
    EXPECT_EQ(nngMatCtrlDiffuse.rgb[1], 0.5f);
    EXPECT_EQ(nngMatCtrlAmbient.rgb[2], 0.75f);
    EXPECT_EQ(nngMatCtrlAlpha.mode, NND_MATCTRL_REPLACE);
    EXPECT_EQ(nngMatCtrlAlpha.alpha, 0.125f);
    // The diffuse override reached GL.
    const std::vector<double> diffuse = gl_.Values("glMaterialfv", {GL_FRONT_AND_BACK, GL_DIFFUSE});
    ASSERT_EQ(diffuse.size(), 4u);
    EXPECT_EQ(diffuse[0], 0.25);
    EXPECT_EQ(diffuse[3], 0.125);
    // This assignment also takes the material colour flag away, so the rows below run with the
    // blend override alone.
    s->m_drawFlags = SPK_DRAW_BLEND_MODE;
    // Modes 4 and 6 share override 1 and mode 5 gives 2. Modes 3 and 7, on either side of them,
    // give 0.
    const struct {
        uint32_t blendMode;
        int32_t override_;
    } blends[] = {{3, 0}, {4, 1}, {5, 2}, {6, 1}, {7, 0}};
    for (const auto& b : blends) {
        s->m_blendMode = b.blendMode;
        Draw(s);
        EXPECT_EQ(nngMatCtrlBlendMode, b.override_) << b.blendMode;
    }
}

TEST_F(SpkNnObjectTest, NoAlphaDepthWriteOrDepthTestGoThroughTheMaterialCallback)
{
    SpkNNSpangleObject* s = Spangle(essences_.Model());
    // Each row names the call the callback adds and the call that must end the draw. For the alpha
    // row the three colour channels stay writable and the last argument alone goes to 0 and back
    // to 1.
    struct {
        uint32_t flags;
        const char* during; // the call the callback makes per mesh set
        std::vector<double> args;
        const char* after; // the call that undoes it
        std::vector<double> afterArgs;
    } const cases[] = {
        {SPK_DRAW_NO_ALPHA_WRITE, "glColorMask", {1, 1, 1, 0}, "glColorMask", {1, 1, 1, 1}},
        {SPK_DRAW_NO_DEPTH_TEST, "glDisable", {GL_DEPTH_TEST}, "glEnable", {GL_DEPTH_TEST}},
        {SPK_DRAW_NO_DEPTH_WRITE, "glDepthMask", {0}, "glDepthMask", {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        s->m_drawFlags = c.flags;
        Draw(s);
        // Once for each of the two mesh sets, after the material; undone by the
        // draw's last GL call.
        EXPECT_EQ(gl_.Count(c.during, c.args), 2);
        // Asserted rather than expected, because back() on an empty list is undefined.
        ASSERT_FALSE(gl_.Calls().empty());
        EXPECT_EQ(gl_.Calls().back().name, c.after);
        EXPECT_EQ(gl_.Calls().back().args, c.afterArgs);
        // The callback is still installed after the draw, but its flag word is back at 0. It is a
        // later draw without these flags that takes it out.
        EXPECT_EQ(nnGetMaterialCallback(), &UserMaterialCallBack);
        EXPECT_EQ(g_nMaterialFlag, 0u);
    }
    // Without those flags no callback is installed.
    s->m_drawFlags = SPK_DRAW_TRANSLUCENT;
    Draw(s);
    // The loop above left the callback installed, so a null here shows that the draw itself
    // removed it.
    EXPECT_EQ(nnGetMaterialCallback(), nullptr);
    EXPECT_EQ(gl_.Count("glDepthMask", {0}), 0);
}

TEST_F(SpkNnObjectTest, SurfaceNumberPicksTheTextureBoundAsTextureZero)
{
    SpkNNSpangleObject* s = Spangle(essences_.Model());
    SpkNamedTextures textures{11, 12, 13};
    ASSERT_EQ(s->AttachResource(&textures), 1);
    // Surfaces 1 and 2 use the private list with the chosen texture in entry 0. With three
    // textures, 3 is the first number out of range, and like -1, 0 and the largest int it falls
    // back to the attached list and texture 11.
    struct {
        int32_t surface;
        bool own; // the private list is current
        double bound;
    } const cases[] = {{-1, false, 11}, {0, false, 11}, {1, true, 12}, {2, true, 13},
                       {3, false, 11}, {0x7FFFFFFF, false, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.surface);
        // The setter takes an unsigned value and the getter returns a signed one, so -1 goes in as
        // 0xFFFFFFFF and must come back as -1.
        s->SetTextureSurfaceNumber(unsigned(c.surface));
        EXPECT_EQ(s->GetTextureSurfaceNumber(), c.surface);
        Draw(s);
        EXPECT_EQ(nngCurrentTextureList, c.own ? s->m_ownTexList : textures.m_texList);
        ASSERT_EQ(LastBound().size(), 1u);
        EXPECT_EQ(LastBound()[0], c.bound);
        if (c.own) {
            // Choosing a surface changes entry 0 of the private list and leaves the others. With
            // surface 2 it holds 13, 12, 13.
            EXPECT_EQ(s->m_ownTexList->entries[1].texture, 12u);
            EXPECT_EQ(s->m_ownTexList->entries[2].texture, 13u);
        }
    }
    // The texture essence is on the stack and goes when the test returns, before TearDown, so the
    // spangle that points to its list is deleted here.
    delete s;
    spangles_.clear();
}

TEST_F(SpkNnObjectTest, UvOffsetsPerStage)
{
    SpkNNSpangleObject* s = Spangle(essences_.Model());
    // Stages count from 1 and 0 stands for all eight, so stage 3 changes index 2 of the offsets
    // and stage 9 is ignored. The expected values in the table use the index from 0.
    struct Op {
        char kind; // 'S' set, 'A' add, 'C' clear
        unsigned stage;
        float u, v;
    };
    struct {
        const char* name;
        std::vector<Op> ops;
        bool on;
        std::vector<std::pair<int, float>> us; // stage, u (the others 0)
    } const cases[] = {
        {"one stage", {{'S', 3, 0.5f, 0}}, true, {{2, 0.5f}}},
        {"all stages",
         {{'S', 0, 0.25f, 0}},
         true,
         {{0, .25f}, {1, .25f}, {2, .25f}, {3, .25f}, {4, .25f}, {5, .25f}, {6, .25f}, {7, .25f}}},
        {"last stage", {{'S', 8, 1, 0}}, true, {{7, 1}}},
        {"stage past the last", {{'S', 9, 1, 0}, {'A', 9, 1, 0}}, false, {}},
        {"added", {{'S', 2, 0.25f, 0}, {'A', 2, 0.5f, 0}, {'A', 0, 1, 0}}, true,
         {{0, 1}, {1, 1.75f}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
        {"added from off", {{'A', 1, 0.5f, 0}}, true, {{0, 0.5f}}},
        {"cleared", {{'S', 3, 0.5f, 0}, {'C', 0, 0, 0}}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same spangle, so the offsets of the case before are cleared first.
        s->ClearUV();
        for (const Op& op : c.ops) {
            if (op.kind == 'S')
                s->SetUV(op.stage, op.u, op.v);
            else if (op.kind == 'A')
                s->AddUV(op.stage, op.u, op.v);
            else
                s->ClearUV();
        }
        // In the "added" case index 1 goes from 0.25 to 0.75, and the add to all stages takes it
        // to 1.75 while the others reach 1. Both set and add turn the offsets on, unless the stage
        // is out of range.
        EXPECT_EQ(s->m_uvOn != 0, c.on);
        float want[8] = {};
        for (const auto& [stage, u] : c.us)
            want[stage] = u;
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(s->m_uv[i][0], want[i]) << i;
            EXPECT_EQ(s->m_uv[i][1], 0.0f) << i;
        }
    }
    // On, the offsets reach texture stage 0's texture matrix; off, the material's.
    s->ClearUV();
    s->SetUV(1, 0.25f, 0.75f);
    Draw(s);
    // The bit in the low draw flag word follows whether offsets are on; it is clear again after
    // ClearUV and another draw.
    EXPECT_NE(s->m_nnDrawFlagLow & 0x10000000u, 0u);
    // U and v are passed on unchanged, with no flip or scale, and the third component is 0.
    EXPECT_EQ(gl_.Values("glTranslatef", {}), (std::vector<double>{0.25, 0.75, 0}));
    s->ClearUV();
    Draw(s);
    EXPECT_EQ(s->m_nnDrawFlagLow & 0x10000000u, 0u);
    EXPECT_EQ(gl_.Values("glTranslatef", {}), (std::vector<double>{0, 0, 0}));
}

TEST_F(SpkNnObjectTest, NodeMatricesAgainstTheRenderersOwn)
{
    SpkEssenceModel* model = essences_.Model();
    SpkEssenceMotion* motion = essences_.NodeMotion(0, 10);
    SpkNNSpangleObject* s = Spangle(model);
    const NNS_OBJECT* object = model->m_drawObject;
    SpMatrix out, want;
    // Initial pose without a node motion; the world matrix plays no part.
    s->m_world = Translation(100, 0, 0);
    ASSERT_EQ(s->GetNodeMatrix(&out, 1u), 1);
    nnCalcNodeMatrix(&want, object, 1, nullptr);
    EXPECT_TRUE(SameMatrix(want, out));
    // The bind position alone gives 1; with the world matrix included it would be 101.
    EXPECT_EQ(out.m[12], 1.0f);

    // From here the queries pose the node from the motion at the spangle's current frame, with no
    // draw in between: frame 6 puts the child at x 6.
    s->AttachResource(motion);
    s->SetMotionFrame(6.0f);
    ASSERT_EQ(s->GetNodeMatrix(&out, 1u), 1);
    nnCalcNodeMatrixMotion(&want, object, 1, motion->m_motion, 6.0f, nullptr);
    EXPECT_TRUE(SameMatrix(want, out));
    EXPECT_NEAR(out.m[12], 6.0f, 1e-5f);
    char arm[] = "arm", none[] = "none";
    SpMatrix byName;
    ASSERT_EQ(s->GetNodeMatrix(&byName, arm), 1);
    EXPECT_TRUE(SameMatrix(out, byName));
    // An unknown name, the all-ones index and the first index past the two nodes are each answered
    // with 0, so callers have to check the result before they use the matrix.
    EXPECT_EQ(s->GetNodeMatrix(&byName, none), 0);
    EXPECT_EQ(s->GetNodeMatrix(&byName, ~0u), 0);
    EXPECT_EQ(s->GetNodeMatrix(&byName, 2u), 0);

    // The result is the base matrix times the node matrix, so it has the node's x of 6 and the
    // base's z of 3. It fails wherever the node query fails.
    const SpMatrix base = Translation(0, 0, 3);
    SpMatrix converted;
    ASSERT_EQ(s->GetNodeConverted(&converted, &base, 1), 1);
    EXPECT_NEAR(converted.m[12], 6.0f, 1e-5f);
    EXPECT_NEAR(converted.m[14], 3.0f, 1e-5f);
    ASSERT_EQ(s->GetNodeConverted(&converted, &base, arm), 1);
    EXPECT_NEAR(converted.m[12], 6.0f, 1e-5f);
    EXPECT_EQ(s->GetNodeConverted(&converted, &base, 5), 0);
    EXPECT_EQ(s->GetNodeConverted(&converted, &base, none), 0);

    SpMatrix moved;
    // The frame comes from the argument, not from the spangle, which is still at frame 6: the
    // child is returned at x 7.5.
    ASSERT_EQ(s->GetCalculateMotionMoved(&moved, 1, 7.5f), 1);
    EXPECT_TRUE(SameMatrix(Translation(7.5f, 0, 0), moved));
    EXPECT_EQ(s->GetCalculateMotionMoved(&moved, 2, 7.5f), 0);
}

TEST_F(SpkNnObjectTest, CoordinateObjectReadsTheCallersNodeMatrices)
{
    SpkEssenceModel* model = essences_.Model();
    auto* c = new SpkCordinateObject;
    ASSERT_NE(c, nullptr);
    spangles_.push_back(c);
    ASSERT_EQ(c->AttachResource(model), 1);
    SpMatrix out, want;
    // Without an array: as the NN object spangle.
    ASSERT_EQ(c->GetNodeMatrix(&out, 1u), 1);
    nnCalcNodeMatrix(&want, model->m_drawObject, 1, nullptr);
    EXPECT_TRUE(SameMatrix(want, out));
    // Without an array the index is checked against the model's two nodes.
    EXPECT_EQ(c->GetNodeMatrix(&out, 2u), 0);
    // Three matrices for a model of two nodes: index 2, refused above, is found once the array is
    // set, so the model's node count is no longer the bound.
    SpMatrix nodes[3] = {Translation(1, 0, 0), Translation(2, 0, 0), Translation(3, 0, 0)};
    c->m_nodeMatrixArray = nodes;
    ASSERT_EQ(c->GetNodeMatrix(&out, 2u), 1);
    EXPECT_TRUE(SameMatrix(nodes[2], out));
    // The object is given a pointer without a length, so this refusal comes from an upper limit of
    // its own. Below that limit the caller has to make the array long enough for the nodes it asks
    // for.
    EXPECT_EQ(c->GetNodeMatrix(&out, 5001u), 0);
    // The name and conversion queries reach the array too.
    char arm[] = "arm";
    // The name is still looked up in the model, where "arm" is node 1, and the matrix is then read
    // from the array at that index.
    ASSERT_EQ(c->GetNodeMatrix(&out, arm), 1);
    EXPECT_TRUE(SameMatrix(nodes[1], out));
    const SpMatrix base = Translation(0, 10, 0);
    ASSERT_EQ(c->GetNodeConverted(&out, &base, 0), 1);
    EXPECT_TRUE(SameMatrix(Translation(1, 10, 0), out));
}

TEST_F(SpkNnObjectTest, DistancesToTheCamera)
{
    SpkNNSpangleObject* s = Spangle(essences_.Model());
    SpkCamera camera;
    camera.SetPosition(0, 0, 10);
    camera.SetTarget(0, 0, 0);
    camera.SetUpVector(0, 1, 0);
    // The camera looks down negative z from z 10. A spangle at (3, 4, 10) is sqrt(9 + 16) = 5 away
    // but level with the camera, so its depth is 0. One at z 20 lies behind it: the distance is
    // 10, and the depth is held at 0 instead of turning negative.
    struct {
        SpMatrix world;
        float distance, depth;
    } const cases[] = {{Translation(0, 0, 0), 10, 10},
                       {Translation(3, 4, 10), 5, 0},
                       {Translation(0, 0, 20), 10, 0},
                       {Translation(0, 0, -2), 12, 12}};
    for (const auto& c : cases) {
        s->m_world = c.world;
        EXPECT_NEAR(s->GetDistanceToCamera(&camera), c.distance, 1e-4f);
        EXPECT_NEAR(s->GetZDistanceToCamera(&camera), c.depth, 1e-4f);
        // Without a camera both queries answer 0.
        EXPECT_EQ(s->GetDistanceToCamera(static_cast<SpkCamera*>(nullptr)), 0.0f);
        EXPECT_EQ(s->GetZDistanceToCamera(nullptr), 0.0f);
    }
}

TEST_F(SpkNnObjectTest, MultiDrawGivesEachCopyItsOwnPaletteFromTheSharedPose)
{
    SpkEssenceModel* model = essences_.Model();
    SpMatrix bases[2] = {Translation(-2, 0, 0), Translation(2, 0, 0)};
    SpkNNSpangleObject* none = Spangle();
    // The copies need the model's matrix count for their palettes, so set-up without a model is
    // refused.
    EXPECT_EQ(none->InitMultiDrawObject(2, bases), 0);

    // Counted after the first spangle was made, so the comparison at the end covers the second
    // spangle and its multi-draw arrays.
    const uint32_t before = UsedBlocks();
    SpkNNSpangleObject* s = Spangle(model);
    // No copies and no matrix array are both refused, and neither refusal stands in the way of the
    // valid set-up that follows. Once set up, a second call is refused and the count stays 2.
    EXPECT_EQ(s->InitMultiDrawObject(0, bases), 0);
    EXPECT_EQ(s->InitMultiDrawObject(2, nullptr), 0);
    ASSERT_EQ(s->InitMultiDrawObject(2, bases), 1);
    EXPECT_EQ(s->InitMultiDrawObject(1, bases), 0);
    EXPECT_EQ(s->m_multiCount, 2);
    // Moved after set-up: the copies follow, as the array is read at every draw.
    bases[1] = Translation(3, 0, 0);
    // A stale value is planted so that the zero expected after the draw shows that the status was
    // worked out again for this copy.
    s->m_multiStatus[1][1] = 1;
    Draw(s);
    const NNS_OBJECT* object = model->m_drawObject;
    NNS_MATRIX nodes[2], palette[2];
    // The pose is calculated once without a view. Each copy's entry is then the current matrix,
    // times its base matrix, times the shared palette entry.
    nnCalcMatrixList(nodes, object, nullptr);
    nnCalcMatrixPaletteMatrixList(palette, object, nodes, nullptr);
    int loads = 0;
    for (const NnGlCall& c : gl_.Calls())
        loads += c.name == "glLoadMatrixf";
    // Two copies with two mesh sets each, on different nodes, give four matrix loads.
    EXPECT_EQ(loads, 4);
    for (int i = 0; i < 2; ++i) {
        NNS_MATRIX m;
        nnMultiplyMatrix(&m, &current_, &bases[i]);
        for (int n = 0; n < 2; ++n) {
            NNS_MATRIX want;
            nnMultiplyMatrix(&want, &m, &palette[n]);
            EXPECT_TRUE(SameMatrix(want, s->m_multiPalettes[i][n])) << i << n;
            EXPECT_EQ(s->m_multiStatus[i][n], 0u);
        }
    }
    // The child sits at its bind position: its entry is the copy's base matrix.
    EXPECT_NEAR(s->m_multiPalettes[1][1].m[12], 3, 1e-5f);
    delete s;
    spangles_.pop_back();
    // Deleting the spangle must give back the palettes and status arrays along with the spangle
    // itself.
    EXPECT_EQ(UsedBlocks(), before);
}

TEST_F(SpkNnObjectTest, ShadowMapPassDrawsOnlySpanglesWithANodeMotion)
{
    SpkEssenceModel* model = essences_.Model();
    SpkNNSpangleObject* still = Spangle(model);
    SpkNNSpangleObject* moving = Spangle(model);
    moving->AttachResource(essences_.NodeMotion(0, 10));
    SpkObjectSetCallback(CountPostDraw, nullptr);
    env_->m_shadowMapDraw = 1;
    Draw(still);
    // The spangle without a node motion returns before any GL call and before the post-draw
    // callback, not merely before its geometry.
    EXPECT_TRUE(gl_.Calls().empty());
    EXPECT_EQ(s_postDraws, 0);
    Draw(moving);
    EXPECT_GT(gl_.Count("glMultiDrawElements"), 0);
    EXPECT_EQ(s_postDraws, 1);
    // With the pass over, the same spangle draws, so its silence above was due to the shadow-map
    // pass.
    env_->m_shadowMapDraw = 0;
    Draw(still);
    EXPECT_GT(gl_.Count("glMultiDrawElements"), 0);
}

TEST_F(SpkNnObjectTest, MorphTargetTurnsTheSharedModelMorphingForEverySpangle)
{
    SpkEssenceModel* model = essences_.Model();
    SpkEssenceMorphTarget* targets = essences_.Targets();
    ASSERT_NE(targets, nullptr);
    // The model starts out drawing a copy of its source object. Attaching morph targets to any of
    // its spangles switches it to the source and frees the copy.
    NNS_OBJECT* copy = model->m_drawObject;
    ASSERT_NE(copy, model->m_sourceObject);
    // Taken while the model's copy exists and before either spangle is made, hence the count of
    // one less at the end.
    const uint32_t before = UsedBlocks();
    SpkNNSpangleObject* first = Spangle(model);
    SpkNNSpangleObject* second = Spangle(model);
    BareMotion material(SPK_MOTION_MATERIAL, NN_MOTION_KIND_MATERIAL);
    // This builds the second spangle's material object on the copy, which sets up the case where
    // the copy goes away beneath it.
    ASSERT_EQ(second->AttachResource(&material), 1);
    void* materialBefore = second->m_materialObject;
    ASSERT_NE(materialBefore, nullptr);

    ASSERT_EQ(first->AttachResource(targets), 1);
    EXPECT_EQ(model->m_drawObject, model->m_sourceObject);
    EXPECT_EQ(first->m_drawObject, model->m_sourceObject);
    EXPECT_EQ(first->m_morphTargets, targets->m_targets);
    ASSERT_NE(first->m_morphObject, nullptr);
    EXPECT_TRUE(InArena(first->m_morphObject));
    // The two marks record that the spangle allocated the morph object and its weights itself, so
    // it is the one to free them.
    EXPECT_EQ(first->m_ownsMorphObject, 1u);
    EXPECT_EQ(first->m_ownsMorphWeights, 1u);
    // Attached again: nothing more.
    void* morph = first->m_morphObject;
    EXPECT_EQ(first->AttachResource(targets), 1);
    EXPECT_EQ(first->m_morphObject, morph);

    // The other spangle draws the source object now, its material-motion object
    // rebuilt on it rather than on the freed copy.
    Draw(second);
    // The second spangle was not told of the change; it compares itself with the model at its next
    // draw and picks up the new object there.
    EXPECT_EQ(second->m_drawObject, model->m_sourceObject);
    EXPECT_GT(gl_.Count("glMultiDrawElements"), 0);
    EXPECT_NE(second->m_materialObject, nullptr);
    // The morph object belongs to the spangle, not the model, so the second one attaches the
    // targets for itself and gets a separate object.
    ASSERT_EQ(second->AttachResource(targets), 1);
    EXPECT_NE(second->m_morphObject, nullptr);
    EXPECT_NE(second->m_morphObject, first->m_morphObject);

    // With a morph motion the morph object is drawn: its vertices lie in the arena,
    // the source's in the file.
    BareMotion weights(SPK_MOTION_MORPH, NN_MOTION_KIND_MORPH);
    ASSERT_EQ(first->AttachResource(&weights), 1);
    Draw(first);
    auto vertices = gl_.Last("glVertexPointer");
    // The fourth argument of glVertexPointer is the address. The recorder holds it as a double, so
    // it is converted back through an integer, and the call must exist before it is read.
    ASSERT_TRUE(vertices.has_value());
    EXPECT_TRUE(InArena(reinterpret_cast<const void*>(uintptr_t(vertices->args[3]))));

    delete first;
    delete second;
    spangles_.clear();
    // Both spangles' own blocks are gone, and so is the essence's copy.
    EXPECT_EQ(UsedBlocks(), before - 1);
}

// A file of targets alone is checked against the model when a spangle attaches it:
// targets that fit morph it; targets changing what the model lacks leave the model
// as it was.
TEST_F(SpkNnObjectTest, TargetsWithoutAnObjectAreCheckedAgainstTheModel)
{
    // Builds an image holding one target with two vertex lists and no object, so attaching the
    // essence cannot check it against a model. The bytes are all zero, as their kind and number
    // are what matters here.
    const auto targetsAlone = [](uint32_t kind, size_t bytes) {
        NnMorphTargetDesc t;
        t.lists.resize(2);
        for (auto& l : t.lists) {
            l.format = kind;
            l.arrays = {{kind, std::vector<uint8_t>(bytes, 0)}};
        }
        NnImageBuilder b;
        NnWriteMorphTargets(b, {t});
        return b.Build();
    };
    // For the cube's 8 vertices, 32 bytes are four per colour, and 8 * 12 bytes are three floats
    // per position.
    SpkEssenceMorphTarget* colours = essences_.Attach(new SpkEssenceMorphTarget, targetsAlone(NND_VTXFMT_COLOR, 32));
    SpkEssenceMorphTarget* positions =
        essences_.Attach(new SpkEssenceMorphTarget, targetsAlone(NND_VTXFMT_POSITION, 8 * 12));
    ASSERT_NE(colours, nullptr);
    ASSERT_NE(positions, nullptr);
    SpkEssenceModel* model = essences_.Model();
    NNS_OBJECT* copy = model->m_drawObject;
    SpkNNSpangleObject* s = Spangle(model);

    EXPECT_EQ(s->AttachResource(colours), 0) << "the arm has no colours";
    EXPECT_EQ(s->m_morphObject, nullptr);
    // The check has to come before the switch to the source object, since the switch affects every
    // spangle of the model.
    EXPECT_EQ(model->m_drawObject, copy) << "the model was not turned morphing";

    ASSERT_EQ(s->AttachResource(positions), 1);
    EXPECT_NE(s->m_morphObject, nullptr);
    EXPECT_EQ(s->m_morphTargets, positions->m_targets);
    EXPECT_EQ(model->m_drawObject, model->m_sourceObject);
}

TEST_F(SpkNnObjectTest, DirectDrawInitialUsesTheGivenMatrixWithoutTheCallback)
{
    SpkNNSpangleObject* s = Spangle(essences_.Model());
    SpkNamedTextures textures{31, 32};
    s->AttachResource(&textures);
    // Surface 1 would bind 32 in a normal draw. The direct draw is expected to bind 31 from the
    // attached list, which shows that it ignores the surface number.
    s->SetTextureSurfaceNumber(1);
    // Installed beforehand, so the null after the draw shows that it was removed and not merely
    // absent.
    nnSetMaterialCallback(&UserMaterialCallBack);
    SpMatrix m = Translation(0, 0, -7);
    _gSpkPrimitive.objectDrawn = 0;
    nnInitPreviousMaterialValueGL();
    gl_.Clear();
    s->DirectDrawInitial(&m);
    EXPECT_EQ(nnGetMaterialCallback(), nullptr);
    EXPECT_EQ(nngCurrentTextureList, textures.m_texList);
    EXPECT_EQ(LastBound(), std::vector<double>{31});
    const std::vector<double> loaded = gl_.Values("glLoadMatrixf", {});
    ASSERT_EQ(loaded.size(), 16u);
    // Element 14 is the z offset. It is the -7 that was passed in; combined with the current
    // matrix it would be -12.
    EXPECT_EQ(loaded[14], -7.0);
    EXPECT_EQ(_gSpkPrimitive.objectDrawn, 1u);
    // Without a model, nothing.
    SpkNNSpangleObject* empty = Spangle();
    gl_.Clear();
    // Both ways of drawing return without a GL call when no model is attached.
    empty->DirectDrawInitial(&m);
    empty->ServerDraw(SPK_DRAW_PASS_OPAQUE);
    EXPECT_TRUE(gl_.Calls().empty());
    // Deleted here because the texture essence on the stack goes before TearDown runs.
    delete s;
    delete empty;
    spangles_.clear();
}

} // namespace

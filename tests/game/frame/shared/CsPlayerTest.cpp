// The game's sprite player over a two-cast scene: stepping with its start delay and
// queued bank, and the quads it queues into a render environment.
#include <gtest/gtest.h>

#include <vector>

#include "game/frame/shared/CsPlayer.h"
#include "game/frame/shared/UiHost.h"
#include "graphics/HyPrimitive.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/CsSceneBytes.h"
#include "tests/fixtures/HyQueueFramework.h"
#include "tests/fixtures/HyQueuedQuads.h"

namespace {

// The step scales a player's advance: three frames at rate 2 with step 1 end at frame 6, four at
// rate 1 with step 0.5 at frame 2.
class StepHost : public CUiHost {
public:
    float FrameStep() override { return step; }
    float step = 1.0f;
};

// A scene and crop table built from the fixture bytes, bound to a player.
struct BoundPlayer {
    // Each test makes this before the player in the same scope, so the player is destroyed first
    // and the pointers passed to Initialize stay valid for its whole life.
    explicit BoundPlayer(const CsSceneBytes& bytes)
        : scene(bytes.scene.Ptr(), bytes.scene.Size()), crops(bytes.crops.Ptr(), bytes.crops.Size())
    {
    }
    CellSprite::CScene scene;
    CCsTextureCrops crops;
};

class CsPlayerStep : public ::testing::Test {
protected:
    void SetUp() override { UiHost_Install(&host); }
    // Uninstalled before the fixture goes, because the installed host is one of its members.
    void TearDown() override { UiHost_Install(nullptr); }
    StepHost host;
};

// The delay runs down by rate times step, and what is left of the step that crosses zero moves the
// animation. With delay 10, rate 1 and step 4 the delay goes 6, 2, then 2 past zero, so the third
// call gives frame 2. At rate 0.5 each call takes off 2, so the fifth ends the delay exactly,
// still on frame 0, and the sixth gives frame 2.
TEST_F(CsPlayerStep, StartDelayHoldsTheFirstFrameThenTheOvershootAdvances)
{
    struct Case {
        float delay, rate, step;
        int frames;
        float frame, delayLeft;
    };
    const Case cases[] = {
        {30, 1, 1, 30, 0, 0},     {30, 1, 1, 31, 1, 0},   {30, 1, 1, 29, 0, 1},  {0, 2, 1, 3, 6, 0},
        {10, 1, 4, 3, 2, 0},      {10, 0.5f, 4, 5, 0, 0}, {10, 0.5f, 4, 6, 2, 0}, {0, 1, 0.5f, 4, 2, 0},
    };
    const CsSceneBytes bytes = CsTwoCastScene(100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << " " << c.rate << " " << c.step << " x" << c.frames);
        BoundPlayer b(bytes);
        CCsPlayer p;
        ASSERT_EQ(1, p.Initialize(&b.crops, &b.scene, 1, 1.0f, 5000));
        p.m_startDelay = c.delay;
        host.step = c.step;
        for (int i = 0; i < c.frames; ++i)
            p.NextFrameSkip(c.rate);
        EXPECT_FLOAT_EQ(c.frame, p.GetFrame());
        EXPECT_FLOAT_EQ(c.delayLeft, p.m_startDelay);
    }
    BoundPlayer b(bytes);
    CCsPlayer stopped;
    stopped.Initialize(&b.crops, &b.scene, 1, 1.0f, 5000);
    // With m_playing at 0 the call must leave the frame where it is, even though no delay is
    // pending.
    stopped.m_playing = 0;
    stopped.NextFrameSkip(1);
    EXPECT_FLOAT_EQ(0, stopped.GetFrame());
}

TEST_F(CsPlayerStep, AQueuedBankFollowsTheEndOfTheCurrentOneOnceAndThenLoops)
{
    // The two arguments are the stored end frames of banks 0 and 1, so bank 0 ends at 10 and bank
    // 1 reports 300 for its 0.
    const CsSceneBytes bytes = CsTwoCastScene(10, 0);
    BoundPlayer b(bytes);
    CCsPlayer p;
    p.Initialize(&b.crops, &b.scene, 1, 1.0f, 5000);
    p.SetFrame(6);
    p.SetNextAnimBank(1);
    EXPECT_FALSE(p.IsLoop()) << "the current bank stops at its end";
    // Three steps go from 6 to 9, one short of the end. The fourth reaches 10, which switches to
    // bank 1 at frame 0 rather than showing frame 10, and empties the queue by setting
    // m_nextAnimBank back to -1.
    for (int i = 0; i < 3; ++i)
        p.NextFrameSkip(1);
    EXPECT_EQ(0, p.GetAnimBankNo());
    EXPECT_FLOAT_EQ(9, p.GetFrame());
    p.NextFrameSkip(1);
    EXPECT_EQ(1, p.GetAnimBankNo());
    EXPECT_FLOAT_EQ(0, p.GetFrame());
    EXPECT_TRUE(p.IsLoop());
    EXPECT_EQ(-1, p.m_nextAnimBank);
    EXPECT_EQ(300, p.GetEndFrame()) << "a stored end frame of 0";
}

TEST_F(CsPlayerStep, EndFrameWithoutSceneOrBankAndBindingsOutliveThePlayer)
{
    CCsPlayer empty;
    EXPECT_EQ(-1, empty.GetEndFrame());
    EXPECT_EQ(5000, empty.m_priority);
    EXPECT_EQ(-1, empty.m_nextAnimBank);
    EXPECT_EQ(-1, empty.m_override[3].cast);

    const CsSceneBytes bytes = CsTwoCastScene(10, 0);
    BoundPlayer b(bytes);
    {
        CCsPlayer p;
        p.Initialize(&b.crops, &b.scene, 0, 2.0f, 7);
        EXPECT_EQ(&b.crops, p.m_crops);
        EXPECT_EQ(&b.crops, p.GetTexCrops());
        EXPECT_EQ(&b.scene, p.GetScene());
        EXPECT_EQ(7, p.m_priority);
        EXPECT_FLOAT_EQ(2.0f, p.GetSpeed());
        EXPECT_EQ(10, p.GetEndFrame());
        // The player takes a bank number the scene lacks without complaint. Its end frame is then
        // -1, so no step can reach the end and the bank queued below stays waiting.
        p.SetAnimBankNo(5);
        EXPECT_EQ(-1, p.GetEndFrame()) << "a bank the scene lacks";
        p.SetNextAnimBank(1);
        p.NextFrameSkip(1);
        EXPECT_EQ(5, p.GetAnimBankNo()) << "no end, no switch";
    }
    // The player has been destroyed at the end of the block above; its scene and crop table must
    // still be usable, as it does not own them.
    EXPECT_EQ(2, b.scene.GetAnimBankCount()) << "the scene outlives its player";
    EXPECT_NE(nullptr, b.crops.GetCropList(0));
}

// ---- Drawing ----

using Quad = HyQueuedUnit;

// Looks at the units a player puts in the environment's queue, not at pixels. The base fixture
// makes that environment, so its SetUp comes first and its TearDown last, with the host installed
// in between.
class CsPlayerDraw : public HyQueueFramework {
protected:
    CsPlayerDraw() : HyQueueFramework(64, 4) {}
    void SetUp() override
    {
        HyQueueFramework::SetUp();
        UiHost_Install(&host);
    }
    void TearDown() override
    {
        UiHost_Install(nullptr);
        HyQueueFramework::TearDown();
    }
    std::vector<Quad> Quads() const { return HyQueuedUnits(env); }
    StepHost host;
};

// Colour of corner k of the fixture after scaling, as the queue holds it (rotated).
uint32_t Scaled(const CellSprite::TCOLOR& c, const float s[4])
{
    // The product is cut down to a whole number, not rounded: 255 * 0.5 is 127.5 and gives 127.
    // Rounding in the player would show up as a difference of one.
    auto ch = [](uint8_t v, float k) { return uint32_t(float(v) * k); };
    // The scale array runs red, green, blue, alpha, while the word being packed has alpha in the
    // top byte.
    return HyPrimitiveRotateColor(ch(c.a, s[3]) << 24 | ch(c.r, s[0]) << 16 | ch(c.g, s[1]) << 8 | ch(c.b, s[2]));
}

TEST_F(CsPlayerDraw, ScreenSpaceQuadsAtThePriorityDepthWithScaledColoursFlipsAndBlendModes)
{
    struct Case {
        int flags1;          // draw flags of cast 1's face
        int flipX, flipY;
        int blendOverride, blendMode;
        int overrideCast, keepVertical, keepHorizontal;
        bool uSwapped1, vSwapped1; // by cast 1's face flags
        int blend0, blend1;
    };
    // In the last two columns a face gives blend mode 3, or 4 when its flags have bit 0x01, as
    // cast 1's do with 0x401 and 0x01. With blendOverride at 1 both casts take blendMode instead,
    // whatever their flags: 2 in the fourth row, 5 in the fifth.
    const Case cases[] = {
        {0, 0, 0, 0, 2, -1, 0, 0, false, false, 3, 3},     {0x401, 0, 0, 0, 2, -1, 0, 0, true, false, 3, 4},
        {0x800, 1, 0, 0, 2, -1, 0, 0, false, true, 3, 3},  {0, 0, 1, 1, 2, -1, 0, 0, false, false, 2, 2},
        {0x12, 0, 0, 1, 5, 1, 1, 1, false, false, 5, 5},      {0x01, 0, 0, 0, 2, 0, 0, 1, false, false, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags1 << std::dec << " flips " << c.flipX << c.flipY
                                        << " override " << c.overrideCast);
        const CsSceneBytes bytes = CsTwoCastScene(10, 0, 0, c.flags1);
        BoundPlayer b(bytes);
        CCsPlayer p;
        p.Initialize(&b.crops, &b.scene, 1, 1.0f, 300);
        // Fills the draw queue that Draw reads. The flips and colour scales are set afterwards,
        // and the checks apply them to the queue's own corners and colours to get the expected
        // vertices.
        p.CalcScene(false);
        p.m_flipX = c.flipX;
        p.m_flipY = c.flipY;
        p.m_blendOverride = c.blendOverride;
        p.m_blendMode = c.blendMode;
        p.m_colorScale[0] = 0.5f;
        p.m_colorScale[3] = 0.25f;
        // The record's place in the table does not matter: slot 2 acts on the queue entry named by
        // its first field, and -1 there leaves it without effect.
        p.m_override[2] = {c.overrideCast, nullptr, c.keepVertical, c.keepHorizontal};
        // The cases share one environment and its queue keeps growing, so each case looks only at
        // the two units added after this count.
        const size_t before = Quads().size();
        KfMatrixNNGL* current = env->GetCurrentMatrix();
        const float m14 = current->m[14];
        p.Draw(nullptr);
        EXPECT_FLOAT_EQ(m14, env->GetCurrentMatrix()->m[14]) << "the current matrix comes back";
        EXPECT_EQ(0u, env->GetAttribute()->control & HY_ATTR_NO_CAMERA) << "the control word comes back";
        const std::vector<Quad> all = Quads();
        ASSERT_EQ(before + 2, all.size());
        for (int e = 0; e < 2; ++e) {
            SCOPED_TRACE(e);
            const Quad& q = all[before + size_t(e)];
            const CellSprite::TDRAWQUEUE* d = p.GetDrawQueue(e);
            // Which cast the entry holds: cast 1 has x 40.
            const bool cast1 = d->corners[0].x > 30;
            EXPECT_EQ(KF_PRIMITIVE_TEXTURE_2D, q.unit->type);
            EXPECT_EQ(cast1 ? c.blend1 : c.blend0, q.unit->blendMode);
            // Priority 300 gives a depth of -1.01 - 0.03 = -1.04; a larger priority number lies at
            // a smaller z.
            EXPECT_FLOAT_EQ(-1.01f - 300 * 0.0001f, q.entry->matrix->model.m[14]) << "the plane's depth";
            EXPECT_NE(0u, q.entry->work->control & HY_ATTR_NO_CAMERA) << "no camera transform";
            // Face flags swap by cast; a replacement record acts on its queue entry.
            EXPECT_EQ(cast1 && c.uSwapped1, (d->drawFlags & 0x400) != 0);
            EXPECT_EQ(cast1 && c.vSwapped1, (d->drawFlags & 0x800) != 0);
            // In this table no entry gets a swap of the same axis from both its face flags and a
            // replacement record, so a plain "or" describes each case.
            const bool uSwap = (cast1 && c.uSwapped1) || (c.overrideCast == e && c.keepHorizontal);
            const bool vSwap = (cast1 && c.vSwapped1) || (c.overrideCast == e && c.keepVertical);
            const float uA = d->rect.left, vA = d->rect.top, uB = d->rect.right, vB = d->rect.bottom;
            // Corners run top left, top right, bottom left, bottom right. A u swap gives corner 0
            // the right edge of the crop and corner 1 the left.
            const float want[4][2] = {{uSwap ? uB : uA, vSwap ? vB : vA},
                                      {uSwap ? uA : uB, vSwap ? vB : vA},
                                      {uSwap ? uB : uA, vSwap ? vA : vB},
                                      {uSwap ? uA : uB, vSwap ? vA : vB}};
            for (int k = 0; k < 4; ++k) {
                SCOPED_TRACE(k);
                // A player flip negates the position about the origin and leaves the texture
                // coordinates alone, which is why the table of wanted coordinates above ignores
                // flipX and flipY.
                EXPECT_FLOAT_EQ(c.flipX ? -d->corners[k].x : d->corners[k].x, q.v[k].x);
                EXPECT_FLOAT_EQ(c.flipY ? -d->corners[k].y : d->corners[k].y, q.v[k].y);
                EXPECT_FLOAT_EQ(-1.01f - 300 * 0.0001f, q.v[k].z);
                EXPECT_FLOAT_EQ(want[k][0], q.v[k].u);
                EXPECT_FLOAT_EQ(want[k][1], q.v[k].v);
                EXPECT_EQ(Scaled(d->cornerColours[k], p.m_colorScale), q.v[k].rgba);
            }
        }
    }
}

TEST_F(CsPlayerDraw, ThreeDSpaceScalesFlipsYStacksCastsAndAppliesTheMatrix)
{
    const CsSceneBytes bytes = CsTwoCastScene();
    BoundPlayer b(bytes);
    CCsPlayer p;
    p.Initialize(&b.crops, &b.scene, 1, 1.0f, 5000);
    p.CalcScene(false);
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    // Elements 12 and 14 hold the x and z translation, and the scale acts before it.
    m.m[0] = 2.0f;   // x doubled
    m.m[12] = 5.0f;  // then moved
    m.m[14] = -3.0f;
    p._DrawProcess(1, &m);
    const std::vector<Quad> q = Quads();
    ASSERT_EQ(2u, q.size());
    for (int e = 0; e < 2; ++e) {
        const CellSprite::TDRAWQUEUE* d = p.GetDrawQueue(e);
        EXPECT_EQ(KF_PRIMITIVE_TEXTURE_3D, q[size_t(e)].unit->type);
        for (int k = 0; k < 4; ++k) {
            // A corner at x 40 becomes 40 * 0.1 = 4, doubled to 8 and moved to 13. The y axis is
            // turned over by the player itself, as the matrix leaves y alone.
            EXPECT_FLOAT_EQ(d->corners[k].x * 0.1f * 2 + 5, q[size_t(e)].v[k].x);
            EXPECT_FLOAT_EQ(-d->corners[k].y * 0.1f, q[size_t(e)].v[k].y);
            // Each entry lies 0.005 in front of the one before: z is -3 for entry 0 and -2.995 for
            // entry 1.
            EXPECT_FLOAT_EQ(float(e) * 0.005f - 3, q[size_t(e)].v[k].z);
        }
    }
    // Invisible: nothing queued.
    p.m_visible = 0;
    p.Draw(nullptr);
    // Still the two units from the draw above.
    EXPECT_EQ(2u, Quads().size());
}

TEST_F(CsPlayerDraw, TheThirdDepthMaskIsClearedAndTheFirstTwoFollowTheFirst)
{
    const CsSceneBytes bytes = CsTwoCastScene();
    BoundPlayer b(bytes);
    CCsPlayer p;
    p.Initialize(&b.crops, &b.scene, 1, 1.0f, 5000);
    p.CalcScene(false);
    for (const uint8_t first : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(first));
        env->_stackAttribute();
        HyAttribute* a = env->GetAttribute();
        a->depthMask[0] = first;
        // Starting the second mask as the opposite of the first means they can agree afterwards
        // only if Draw changed it. With first at 1 the three masks go from 1, 0, 1 to 1, 1, 0, and
        // unlike the matrix and control word they stay changed after Draw.
        a->depthMask[1] = uint8_t(!first);
        a->depthMask[2] = 1;
        p.Draw(nullptr);
        const HyAttribute* after = env->GetAttribute();
        EXPECT_EQ(0, after->depthMask[2]);
        EXPECT_EQ(first, after->depthMask[0]);
        EXPECT_EQ(first, after->depthMask[1]);
    }
}

} // namespace

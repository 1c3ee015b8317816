// Cell sprites in the spangle layer: the "DBLK" factory and its essences, the
// spangle's attachment orders, frames and actions, and the player's quads (flips,
// colour scales, world scale and translation, blend, texture-coordinate swaps)
// unprojected through the environment, seen through the recorded GL calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "nn/SpkCellSprite.h"
#include "nn/SpkEssenceCellSprite.h"
#include "nn/SpkPrimitive.h"
#include "nn/SpkServer.h"
#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "nnlib/System/nnSystem.h"
#include "tests/fixtures/DblkOneCast.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/nn/SpkArena.h"
#include "tests/nn/SpkPrimitiveFixture.h"

namespace {

// A chunk holding a block: 16-byte head, data right after it.
std::vector<uint8_t> Chunk(const std::string& block)
{
    // The size word counts what follows the first 8 bytes, so it is 8 less than the whole chunk. A
    // 100-byte block gives a 116-byte chunk with 108 in its size word and a data offset of 16.
    std::vector<uint8_t> c(16 + block.size());
    SpChunk head = {{'D', 'B', 'L', 'K'}, uint32_t(8 + block.size()), 16, 0, 0};
    std::memcpy(c.data(), &head, 16);
    std::memcpy(c.data() + 16, block.data(), block.size());
    return c;
}


// One cast of a 20 x 10 face at (10, 20), its first corner coloured, in banks of the
// given end frames.
Dblk::Scene OneSprite(std::vector<int> endFrames, int drawFlags = 0, int cropList = 0)
{
    // Only corner 0 of the face gets a colour here, so a test that looks for that colour finds it
    // on one vertex of the strip.
    Dblk::OneCastLayout layout;
    layout.endFrames = endFrames;
    layout.drawFlags = drawFlags;
    layout.cropList = cropList;
    Dblk::Scene s = Dblk::OneCast(layout);
    s.families[0].faces[0].vertexColours[0] = {200, 100, 50, 255};
    return s;
}

// The left half and the right half of a texture, each at full height. With the left one in use, a
// swap across turns the first u from 0 to 0.5, and a swap down turns the first v from 0 to 1.
Dblk::TexCrops Crops() { return Dblk::CropLists({{0, 0.0f, 0.0f, 0.5f, 1.0f}, {0, 0.5f, 0.0f, 1.0f, 1.0f}}); }

// Holds one spangle and the two essences made for it. Build sets them up, ServerDraw fills gl_,
// and Strip turns the recorded calls back into pixels. Clear gl_ between draws, or Strip returns
// the points of all of them in one list.
class SpkCellSpriteTest : public SpkPrimitiveTestBase {
protected:
    void SetUp() override
    {
        SpkPrimitiveTestBase::SetUp();
        nngClip3d[0] = kFar;
        nngClip3d[1] = kNear;
    }
    void TearDown() override
    {
        // The spangle goes before the essences attached to it, and all three go before the base
        // fixture is torn down. Pointers a test did not fill are null, which delete accepts.
        delete spangle_;
        delete scene_;
        delete crops_;
        SpkPrimitiveTestBase::TearDown();
    }

    SpkEssenceBase* Make(const Dblk::Block& block)
    {
        // The bytes are kept in chunks_ so that they outlast the essence attached to them. Growing
        // chunks_ moves the inner vectors but leaves their buffers where they are, so chunks
        // handed out earlier stay valid.
        chunks_.push_back(Chunk(block.Bytes()));
        // The factory only chooses and creates the essence; the data is attached in a second step.
        // A refused chunk comes back as null, which callers have to check.
        SpkEssenceBase* e = SetUpNNCellSpriteInstance(AsChunk(chunks_.back()));
        if (e)
            e->AttachChunkData(AsChunk(chunks_.back()));
        return e;
    }

    // A spangle with scene, crops and texture attached, at frame 0.
    void Build(const Dblk::Scene& scene)
    {
        scene_ = Make(Dblk::WriteScene(scene));
        crops_ = Make(Dblk::WriteTexCrops(Crops()));
        spangle_ = static_cast<SpangleCellSprite*>(SpangleCellSprite::SetUp());
        // A failed ASSERT here leaves Build only, not the test that called it, which then runs on
        // with whatever was set.
        ASSERT_TRUE(scene_ && crops_ && spangle_);
        // The order matters: attaching crops clears the texture, so the texture must come after
        // them. The player is built by the attachment that completes the three, here the scene.
        spangle_->AttachResource(crops_);
        spangle_->AttachResource(essence());
        spangle_->AttachResource(scene_);
        ASSERT_NE(spangle_->m_player, nullptr);
        spangle_->SetMotionFrame(0.0f);
    }

    // The drawn strip in pixels, with its texture coordinates.
    struct Point {
        float x, y, u, v;
    };
    // Pairs the recorded calls by position: the first pass collects the texture coordinates, the
    // second gives the k-th vertex the k-th pair. This holds as long as one glTexCoord2f is issued
    // for each glVertex3f.
    std::vector<Point> Strip() const
    {
        std::vector<Point> out;
        std::vector<std::vector<double>> uv;
        for (const NnGlCall& c : gl_.Calls())
            if (c.name == "glTexCoord2f")
                uv.push_back(c.args);
        size_t k = 0;
        for (const NnGlCall& c : gl_.Calls()) {
            if (c.name != "glVertex3f")
                continue;
            Point p;
            // Project takes the vertex back to screen pixels, so tests can compare with the
            // authored sprite and not with unprojected world positions.
            Project(float(c.args[0]), float(c.args[1]), float(c.args[2]), &p.x, &p.y);
            // A vertex without a matching coordinate gets -1, which lies outside the 0 to 1 range
            // of the crops and so fails any comparison with them.
            p.u = k < uv.size() ? float(uv[k][0]) : -1;
            p.v = k < uv.size() ? float(uv[k][1]) : -1;
            ++k;
            out.push_back(p);
        }
        return out;
    }

    // The fixture owns these three. A test that calls Build again must delete them first, because
    // Build overwrites the pointers.
    SpkEssenceBase* scene_ = nullptr;
    SpkEssenceBase* crops_ = nullptr;
    SpangleCellSprite* spangle_ = nullptr;
    std::vector<std::vector<uint8_t>> chunks_;
    NnGlRecorder gl_;
};

TEST_F(SpkCellSpriteTest, FactoryChoosesBySectionTag)
{
    const Dblk::Block scene = Dblk::WriteScene(OneSprite({0}));
    const Dblk::Block crops = Dblk::WriteTexCrops(Crops());
    // The same crop data under another section tag: the factory must go by the tag, not by the
    // shape of what follows.
    const Dblk::Block other = Dblk::WriteTexCrops(Crops(), "FONT");
    SpkEssenceBase* a = Make(scene);
    SpkEssenceBase* c = Make(crops);
    ASSERT_NE(dynamic_cast<SpkEssenceCellSpriteCSA*>(a), nullptr);
    ASSERT_NE(dynamic_cast<SpkEssenceCellSpriteCSC*>(c), nullptr);
    // The matching id carries the section tag's letters with the first in the highest byte: 0x53
    // is 'S', 0x43 'C', 0x4E 'N', 0x45 'E'.
    EXPECT_EQ(a->GetMatchingId(), 0x53434E45u);
    EXPECT_EQ(c->GetMatchingId(), 0x54455843u);
    EXPECT_EQ(a->m_tag, SpkMakeTag("SCNE"));
    EXPECT_EQ(c->m_tag, SpkMakeTag("TEXC"));
    EXPECT_EQ(static_cast<SpkEssenceCellSpriteCSA*>(a)->m_scene->GetAnimBankCount(), 1);
    EXPECT_EQ(static_cast<SpkEssenceCellSpriteCSC*>(c)->m_crops->GetTexture(), nullptr);
    EXPECT_EQ(Make(other), nullptr);
    // A chunk too short for a section tag, and a data offset outside the chunk.
    std::vector<uint8_t> shortChunk = Chunk(scene.Bytes().substr(0, 6));
    // Six bytes of block make a 22-byte chunk: the head is whole, but the section's start is cut
    // off.
    EXPECT_EQ(SetUpNNCellSpriteInstance(AsChunk(shortChunk)), nullptr);
    std::vector<uint8_t> far = Chunk(scene.Bytes());
    // An offset 4 bytes past the end of the chunk, while the size word and the bytes stay as they
    // were.
    AsChunk(far)->data_offset = uint32_t(far.size() + 4);
    EXPECT_EQ(SetUpNNCellSpriteInstance(AsChunk(far)), nullptr);
    EXPECT_EQ(SetUpNNCellSpriteInstance(nullptr), nullptr);

    // A damaged block still gives an essence, with an empty scene.
    Dblk::Block cut = Dblk::WriteScene(OneSprite({0}));
    cut.CutAt("banks");
    SpkEssenceBase* damaged = Make(cut);
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(static_cast<SpkEssenceCellSpriteCSA*>(damaged)->m_scene->GetAnimBankCount(), 0);
    // These essences are held in locals and not in the fixture's members, so TearDown does not
    // free them.
    delete damaged;
    delete a;
    delete c;
}

// An item whose chunk says it is longer than the bytes its container holds is refused
// by the readable length: the scene stays empty and nothing past the item is read.
TEST_F(SpkCellSpriteTest, AChunkReachingPastItsItemIsRefusedByTheReadableLength)
{
    const Dblk::Block scene = Dblk::WriteScene(OneSprite({0}));
    std::vector<uint8_t> whole = Chunk(scene.Bytes());
    SpkEssenceCellSpriteCSA a;
    // The second argument is the number of bytes really present. Here it agrees with the size
    // word, which is 8 less than the whole.
    ASSERT_EQ(1, a.AttachChunkData(AsChunk(whole), whole.size()));
    EXPECT_EQ(1, a.m_scene->GetAnimBankCount()) << "an item of its own size";

    // The same chunk cut short in its container, its size word unchanged: only the
    // bytes that are there are handed over (ASan sees any read past them).
    struct Case {
        // In each row the size word asks for more than is readable. The last row does not even
        // hold the 16-byte head, so the length has to be tested before the data offset is read.
        const char* what;
        size_t readable;
    } cases[] = {{"one byte short", whole.size() - 1}, {"the head only", 16}, {"less than a head", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> item(whole.begin(), whole.begin() + long(c.readable));
        // The copy should own a buffer of just c.readable bytes. With spare capacity a read past
        // the item could still land in allocated memory and go unseen.
        item.shrink_to_fit();
        // The attach returns 1 even for a refused item; the refusal shows only in the empty scene.
        // Since the same essence held one bank before the loop, the 0 also proves that the earlier
        // scene was dropped.
        ASSERT_EQ(1, a.AttachChunkData(AsChunk(item), item.size()));
        EXPECT_EQ(0, a.m_scene->GetAnimBankCount());
        SpkEssenceCellSpriteCSC crops;
        ASSERT_EQ(1, crops.AttachChunkData(AsChunk(item), item.size()));
        EXPECT_EQ(nullptr, crops.m_crops->GetTexture());
    }
}

TEST_F(SpkCellSpriteTest, PlayerIsBuiltWhenAllThreeResourcesAreThere)
{
    scene_ = Make(Dblk::WriteScene(OneSprite({0})));
    crops_ = Make(Dblk::WriteTexCrops(Crops()));
    ASSERT_TRUE(scene_ && crops_);
    using Order = std::vector<SpkEssenceBase*>;
    // A texture counts only if no crops are attached after it. In the third row the crops at index
    // 1 clear the texture from index 0, so the scene at index 2 finds none and no player is built.
    // The scene itself may come first or last.
    const struct {
        const char* name;
        Order order;
        int builtAt; // attachment that built the player; -1 none
    } cases[] = {
        {"crops, texture, scene", {crops_, essence(), scene_}, 2},
        {"scene, crops, texture", {scene_, crops_, essence()}, 2},
        {"texture first", {essence(), crops_, scene_}, -1},
        {"crops again clears the texture", {crops_, essence(), crops_, scene_}, -1},
    };
    for (const auto& c : cases) {
        SpangleCellSprite* s = static_cast<SpangleCellSprite*>(SpangleCellSprite::SetUp());
        ASSERT_NE(s, nullptr);
        int builtAt = -1;
        for (size_t i = 0; i < c.order.size(); ++i) {
            // The return value says that the resource was taken, not that the player exists: it is
            // 1 in the rows that end without a player too.
            EXPECT_EQ(s->AttachResource(c.order[i]), 1);
            if (s->m_player && builtAt < 0)
                builtAt = int(i);
        }
        EXPECT_EQ(builtAt, c.builtAt) << c.name;
        // Without a player frames, actions and draws do nothing.
        s->SetMotionFrame(3.0f);
        s->SetCellSpriteActionNo(0);
        s->ServerDraw(0);
        delete s;
    }
}

TEST_F(SpkCellSpriteTest, EndFramesAndActions)
{
    Build(OneSprite({0, 50, 80}));
    EXPECT_EQ(spangle_->GetCellSpriteMotionMaxFrame(), 300.0f);
    CCsPlayerNN* p = spangle_->m_player;
    EXPECT_EQ(p->GetPriority(), 5000);
    EXPECT_TRUE(p->IsLoop());
    // Choosing an action selects the bank and puts the player on that bank's end frame, so bank 2
    // stands at 80 and not at 0. No bank is queued after it, which reads as -1.
    spangle_->SetCellSpriteActionNo(2);
    EXPECT_EQ(p->GetAnimBankNo(), 2);
    EXPECT_TRUE(p->IsLoop());
    EXPECT_EQ(p->GetFrame(), 80.0f);
    EXPECT_EQ(p->GetNextAnimBank(), -1);

    // A queued bank starts once the current one reaches its end.
    p->SetAnimBankNo(1);
    p->SetFrame(45.0f);
    // Queueing a bank switches looping off, since a looping bank would not come to an end. From
    // 45, a skip of 2 gives 47, short of bank 1's end at 50. A further 10 would give 57, so bank 2
    // takes over at frame 0, without the 7 left over, and loops again.
    p->SetNextAnimBank(2);
    EXPECT_FALSE(p->IsLoop());
    p->NextFrameSkip(2.0f);
    EXPECT_EQ(p->GetAnimBankNo(), 1);
    p->NextFrameSkip(10.0f);
    EXPECT_EQ(p->GetAnimBankNo(), 2);
    EXPECT_EQ(p->GetFrame(), 0.0f);
    EXPECT_TRUE(p->IsLoop());

    SpangleCellSprite empty;
    EXPECT_EQ(empty.GetCellSpriteMotionMaxFrame(), 0.0f);
    // A player with no scene reports -1 as its end frame, and SkipAnimation moves the frame to
    // that same value.
    CCsPlayerSP bare;
    EXPECT_EQ(bare.GetEndFrame(), -1);
    bare.SkipAnimation();
    EXPECT_EQ(bare.GetFrame(), -1.0f);
}

TEST_F(SpkCellSpriteTest, QuadsFollowFlipsScaleAndTranslation)
{
    Build(OneSprite({0}));
    CCsPlayerNN* p = spangle_->m_player;
    ASSERT_EQ(p->GetQueueCount(), 1);
    // Flips mirror about the sprite's origin, not about the face: x from 10 to 30 becomes -10 to
    // -30. The world scale works about the face's centre: centre 20 and half width 10 at scale 2
    // give 0 to 40. Translation is added to both corners.
    const struct {
        const char* name;
        unsigned int flipH, flipV;
        float scaleX, tx, ty;
        float tl[2], br[2];
    } cases[] = {
        {"as authored", 0, 0, 1, 0, 0, {10, 20}, {30, 30}},
        {"flipped across", 1, 0, 1, 0, 0, {-10, 20}, {-30, 30}},
        {"flipped down", 0, 1, 1, 0, 0, {10, -20}, {30, -30}},
        {"wider by the world scale", 0, 0, 2, 0, 0, {0, 20}, {40, 30}},
        {"moved by the world", 0, 0, 1, 5, 7, {15, 27}, {35, 37}},
    };
    for (const auto& c : cases) {
        p->SetFlipH(c.flipH);
        p->SetFlipV(c.flipV);
        // The world is set back to unit for each row, or the scale and translation of the row
        // before would carry over.
        SpkMatrixUnit(&spangle_->m_world);
        spangle_->m_world.m[0] = c.scaleX;
        spangle_->m_world.m[12] = c.tx;
        spangle_->m_world.m[13] = c.ty;
        gl_.Clear();
        spangle_->ServerDraw(0);
        const auto strip = Strip();
        // One quad is one strip of four points: top left, bottom left, top right, bottom right.
        // Index 3 is therefore the corner opposite index 0.
        ASSERT_EQ(strip.size(), 4u) << c.name;
        EXPECT_NEAR(strip[0].x, c.tl[0], 1e-3f) << c.name;
        EXPECT_NEAR(strip[0].y, c.tl[1], 1e-3f) << c.name;
        EXPECT_NEAR(strip[3].x, c.br[0], 1e-3f) << c.name;
        EXPECT_NEAR(strip[3].y, c.br[1], 1e-3f) << c.name;
        // Bottom-left second, top-right third.
        EXPECT_NEAR(strip[1].x, c.tl[0], 1e-3f) << c.name;
        EXPECT_NEAR(strip[2].y, c.tl[1], 1e-3f) << c.name;
    }
    // Still 1 after five draws, so the value does not add up from one draw to the next.
    EXPECT_EQ(_gSpkPrimitive.objectDrawn, 1u);
}

TEST_F(SpkCellSpriteTest, BlendAndTextureCoordinatesByDrawFlags)
{
    // The player's own blend mode is set in every row but counts only with CS_CONTROL_BLEND_MODE,
    // as the last row shows. The other rows take the blend from the sprite's draw flags.
    const struct {
        int drawFlags;
        unsigned int control;
        int32_t blend;
        float left, top; // of the first strip point
    } cases[] = {
        {0, 0, 1, 0.0f, 0.0f},
        {0x401, 0, 0, 0.5f, 0.0f},
        {0x800, 0, 1, 0.0f, 1.0f},
        {0x001, CS_CONTROL_BLEND_MODE, 2, 0.0f, 0.0f}, // the player's mode 5 wins
    };
    for (const auto& c : cases) {
        // The trio of the previous row is freed before Build overwrites the pointers. In the first
        // row they are null.
        delete spangle_;
        delete scene_;
        delete crops_;
        spangle_ = nullptr;
        Build(OneSprite({0}, c.drawFlags));
        spangle_->m_player->SetBlendMode(SPK_PRIM_BLEND_SUB);
        spangle_->m_player->SetControlFlag(c.control);
        SpkPrimitiveCleanup();
        // Cleared after the clean-up, so that GL calls made there cannot mix with those of the
        // draw.
        gl_.Clear();
        spangle_->ServerDraw(0);
        const auto strip = Strip();
        ASSERT_EQ(strip.size(), 4u);
        EXPECT_EQ(nnGetPrimitiveBlend(), c.blend) << c.drawFlags;
        EXPECT_EQ(strip[0].u, c.left) << c.drawFlags;
        EXPECT_EQ(strip[0].v, c.top) << c.drawFlags;
        EXPECT_TRUE(std::any_of(gl_.Calls().begin(), gl_.Calls().end(), [](const NnGlCall& k) {
            return k.name == "glBindTexture" && k.args == std::vector<double>{GL_TEXTURE_2D, 5};
        }));
    }
}

TEST_F(SpkCellSpriteTest, ColourScalesSaturateAndTexturesPastTheListAreSkipped)
{
    Build(OneSprite({0}));
    CCsPlayerNN* p = spangle_->m_player;
    // The scale multiplies the corner's 200, 100, 50, 255: red would be 400 and stops at 255,
    // green becomes 50, blue and alpha stay.
    const SpColorRealEx scale = {2.0f, 0.5f, 1.0f, 1.0f};
    p->SetColor(&scale);
    gl_.Clear();
    spangle_->ServerDraw(0);
    bool found = false;
    for (const NnGlCall& c : gl_.Calls())
        found = found || (c.name == "glColor4ub" && c.args == std::vector<double>{255, 50, 50, 255});
    EXPECT_TRUE(found);

    // Crop list 1 names texture 1, past a one-entry list.
    delete spangle_;
    delete scene_;
    delete crops_;
    spangle_ = nullptr;
    // The list is shortened before Build, so the scene and texture are already attached under the
    // one-entry limit.
    textures_.list.count = 1;
    Build(OneSprite({0}, 0, 1));
    gl_.Clear();
    // Draw still returns 1: a quad whose texture is missing is left out, not reported as a
    // failure. The empty strip is what shows the skip.
    EXPECT_EQ(spangle_->m_player->Draw(&spangle_->m_world), 1);
    EXPECT_TRUE(Strip().empty());
}

TEST_F(SpkCellSpriteTest, TextureExchangeSlotsOutsideTheTableAreIgnored)
{
    CCsPlayerSP p;
    int tex = 0;
    // Of the three slots tried only 1 is taken. The calls for 4 and -1 must leave slots 0, 2 and 3
    // with cell -1, the mark of an unused slot.
    p.RegistTextureExchange(1, 4, &tex, 2, 3);
    p.RegistTextureExchange(4, 9, &tex, 2, 3);
    p.RegistTextureExchange(-1, 9, &tex, 2, 3);
    EXPECT_EQ(p.m_textureExchange[1].cell, 4);
    EXPECT_EQ(p.m_textureExchange[1].texture, &tex);
    for (int i : {0, 2, 3})
        EXPECT_EQ(p.m_textureExchange[i].cell, -1);
    p.CancelTextureExchange(1);
    // Cancelling a slot outside the table must be as harmless as registering one.
    p.CancelTextureExchange(7);
    EXPECT_EQ(p.m_textureExchange[1].texture, nullptr);
}

TEST_F(SpkCellSpriteTest, MatrixCalcVectorUsesTheRows)
{
    // Elements 1 to 16 tell rows from columns: x takes elements 0, 1 and 2, so 1 + 4 + 9 = 14,
    // where elements 0, 4 and 8 would give 1 + 10 + 27 = 38. The fourth element of each row and
    // the input's w of 9 add nothing, and the output's w keeps its 7.
    SpMatrix m = {};
    for (int i = 0; i < 16; ++i)
        m.m[i] = float(i + 1);
    SpVector in = V(1, 2, 3, 9), out = V(0, 0, 0, 7);
    _MatrixCalcVector(&out, &m, &in);
    EXPECT_EQ(out.x, 1 + 4 + 9.0f);
    EXPECT_EQ(out.y, 5 + 12 + 21.0f);
    EXPECT_EQ(out.z, 9 + 20 + 33.0f);
    EXPECT_EQ(out.w, 7.0f);
    // With a null source the destination is also the input, so (1, 2, 3) is transformed in place.
    _MatrixCalcVector(&in, &m, nullptr);
    EXPECT_EQ(in.x, 14.0f);
}

TEST_F(SpkCellSpriteTest, StartUpRegistersTheFactoryAndKindFour)
{
    auto* essences = new SpkEssenceServer;
    auto* spangles = new SpkSpangleServer(0);
    ASSERT_TRUE(essences && spangles);
    EXPECT_EQ(SpkSetupCellSpriteSystem(essences, spangles), 1);
    // The key is the chunk tag "DBLK" with 'D' in the highest byte, the same four letters that
    // Chunk writes.
    EXPECT_EQ(essences->_GetEssenceSetup(0x44424C4Bu), &SetUpNNCellSpriteInstance);
    EXPECT_EQ(spangles->_GetSpangleSetup(4), &SpangleCellSprite::SetUp);
    delete spangles;
    delete essences;
}

} // namespace

// The placed props as tables: the motion door's states by message and its quads
// (also while paused), the morph door's speed, frame jump and sound cues over a kit
// morph animation, the motion prop's variants, the multi-instance prop's entry
// records, and the day and night prop's model swaps by the ambient light.
#include <algorithm>

#include "game/frame/render/LightMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticlePut.h"
#include "graphics/HyLight.h"
#include "graphics/HyMorph.h"
#include "graphics/HyObject3D.h"
#include "nnlib/Math/nnMotion.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tests/game/stage/articles/ArticleKit.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/events/CkEventScript.h"

// The framework's lower services (graphics/HySystem.h, whose Xlib macros the
// collision headers do not survive).
void _hySystemInstallLowerServices();
void _hySystemClearLowerServices();

using articlekit::BankItems;
using articlekit::Record;

namespace {

// The motion doors take the bulk of their motions from the first bank; variants 24 and 25 take
// theirs from the second.
constexpr int kDoorBank = 111, kDoorBankB = 117;
// Nodes 0 to 2: the motion door hangs its second quad on node 2, so a smaller figure would not do
// for it.
constexpr int kPropNodes = 3;

// A motion of `frames` frames that moves nothing (every node in its bind pose), so a
// door's nodes stand where the figure puts them.
CkItem StillMotion(float start, float end)
{
    // The empty list at the end means no node tracks. Start and end still count, as the doors and
    // props step their frame against them.
    NnMotionDesc m{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_CLAMP, start, end, {}};
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", m);
    return CkItem("HMOT", CkImageBytes(b));
}

CkItem PropModel(int nodes = kPropNodes) { return CkItem("HMDL", CkModelImage(CkFigureDesc{nodes, {}, 0.6f})); }

class PropTest : public ArticleTest {
protected:
    // The doors' quads last a frame: the collision manager takes them away again.
    void SetUp() override
    {
        // The base comes first because the collision manager is hung on the mode task of the frame
        // it sets up.
        ArticleTest::SetUp();
        new_BgColliMgr(frame.ModeTask());
    }
    // The door banks: a figure at item 0, each door motion as long as its item number.
    void LoadDoorBanks()
    {
        BankItems a, b;
        a.Put(0, PropModel());
        for (int item : {81, 82, 83, 85, 86, 87, 88})
            a.Put(item, StillMotion(0, float(item)));
        b.Put(0, PropModel());
        for (int item : {15, 16})
            b.Put(item, StillMotion(0, float(item)));
        ASSERT_EQ(1, frame.LoadBank(kDoorBank, a.items));
        ASSERT_EQ(1, frame.LoadBank(kDoorBankB, b.items));
    }
    // Goes through the manager like a scripted placement. The state is the record's parameter, so
    // a door can start in any state without a message.
    CMOTDOOR00* Door(int variant, int state, float x = 0.0f)
    {
        SArticleCreateParam r = Record(ARTICLE_KIND_MOTDOOR00, 1, variant, state);
        r.pos[0] = x;
        r.modelBank = kDoorBank;
        r.modelItem = 0;
        EXPECT_EQ(1, ArticleMgr_CreateArticle(&r));
        return static_cast<CMOTDOOR00*>(Newest());
    }
    // Gives the article in the highest used slot, which is the newest as long as no lower slot was
    // free. With slots 0 to 2 used and 1 freed, a new article would go to 1 and this would still
    // return slot 2. The tests therefore kill an article and run a frame before they make the next
    // one, or add behind those that stay.
    CArticleBase* Newest() const
    {
        CArticleBase* last = nullptr;
        for (CArticleBase* a : mgr->m_pArticle)
            if (a)
                last = a;
        return last;
    }
    // Finds the item number by comparing pointers with the bank's motions, items 0 to 99. A door
    // without a motion gives -1 instead of matching an item that has none.
    static int MotionItem(const CArticleMotion* a, int bank)
    {
        for (int item = 0; item < 100; ++item)
            if (a->m_pMotion && DataMgr_GetMotion(bank, item) == a->m_pMotion)
                return item;
        return -1;
    }
    // This frame's quads, cleared as the collision manager clears them.
    static int Quads() { return CBgColliMgr::ms_iMeshCollisionIdx; }
    // Both parts belong together: the entries under the 256 quad keys, the last one included, and
    // the index that hands those keys out. Clearing just one would leave the count and the list
    // disagreeing.
    static void ClearQuads()
    {
        auto& list = CBgColliMgr::ms_pList;
        list.erase(list.lower_bound(BGCOLLI_KEY_QUAD), list.upper_bound(BGCOLLI_KEY_QUAD + 0xFF));
        CBgColliMgr::ms_iMeshCollisionIdx = 0;
    }
    // A segment from `from` along `along` hits a quad of material `material`.
    static bool Hits(KfVectorNNGL from, KfVectorNNGL along, int material)
    {
        // The material is looked at after a hit, since the check leaves it in a static. A hit on
        // some other material therefore counts as no hit. GetInterPos gives the point of the
        // latest check, so read it before the next call.
        IzCollisionLine line{from, along};
        return CBgColliMgr::CheckCollision(&line, 0, COLORDER_03, 1) && sMaterialBG == material;
    }
    // A point keeps the default w of 1; the tests pass 0 for the direction of a segment.
    static KfVectorNNGL V(float x, float y, float z, float w = 1.0f)
    {
        KfVectorNNGL v;
        v.Set(x, y, z);
        v.w = w;
        return v;
    }
};

} // namespace

TEST_F(PropTest, TheMotionDoorMovesBetweenItsRestStatesByMessage)
{
    LoadDoorBanks();
    // One message sent to a fresh door: the variant and state it starts in, then the state,
    // running flag and motion expected straight afterwards, with no frame run between.
    struct Case {
        int variant, state, message;
        int stateAfter;
        uint32_t running;
        int motionItem; // in bank 111, or -1: the motion it had
    };
    // A message towards the side where the door already rests changes nothing: state 2 with TO_A
    // stays at rest. PLAY sets the door running but leaves state and motion alone, so state 7
    // stays TO_B. Which motion is chosen depends on the variant and can depend on the state being
    // left: variant 27 answers TO_B with motion 83 from state 2 and with 88 from state 6.
    const Case cases[] = {
        {21, 3, MOTDOOR_MSG_TO_A, MOTDOOR_STATE_TO_A, 1, 81},
        {21, 2, MOTDOOR_MSG_TO_B, MOTDOOR_STATE_TO_B, 1, 81},
        {21, 6, MOTDOOR_MSG_TO_B, MOTDOOR_STATE_TO_B, 1, 81},
        {21, 7, MOTDOOR_MSG_TO_A, MOTDOOR_STATE_TO_A, 1, 81},
        {21, 2, MOTDOOR_MSG_TO_A, MOTDOOR_STATE_REST_A, 0, -1},
        {21, 3, MOTDOOR_MSG_TO_B, MOTDOOR_STATE_REST_B, 0, -1},
        {21, 2, MOTDOOR_MSG_PLAY, MOTDOOR_STATE_REST_A, 1, -1},
        {21, 7, MOTDOOR_MSG_PLAY, MOTDOOR_STATE_TO_B, 1, -1},
        {26, 2, MOTDOOR_MSG_TO_B, MOTDOOR_STATE_TO_B, 1, 82},
        {26, 3, MOTDOOR_MSG_TO_A, MOTDOOR_STATE_TO_A, 1, 87},
        {27, 2, MOTDOOR_MSG_TO_B, MOTDOOR_STATE_TO_B, 1, 83},
        {27, 6, MOTDOOR_MSG_TO_B, MOTDOOR_STATE_TO_B, 1, 88},
        {22, 3, MOTDOOR_MSG_TO_A, MOTDOOR_STATE_TO_A, 1, 85},
        {23, 3, MOTDOOR_MSG_TO_A, MOTDOOR_STATE_TO_A, 1, 86},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.variant) + " " + std::to_string(c.state) + " " + std::to_string(c.message));
        CMOTDOOR00* door = Door(c.variant, c.state);
        // Creation has already given the door a motion, so a row with -1 must find this same
        // pointer afterwards.
        const HyMotion* before = door->m_pMotion;
        // A marker that is neither the start nor the end: 0 afterwards means that the message
        // restarted the motion, 5 that it left the frame alone.
        door->m_Frame = 5.0f;
        door->Message(c.message, 0);
        EXPECT_EQ(c.stateAfter, door->m_Param);
        EXPECT_EQ(c.running, door->m_bRunning);
        if (c.motionItem >= 0) {
            EXPECT_EQ(c.motionItem, MotionItem(door, kDoorBank));
            EXPECT_FLOAT_EQ(0.0f, door->m_Frame) << "from the start";
        } else {
            EXPECT_EQ(before, door->m_pMotion);
            EXPECT_FLOAT_EQ(5.0f, door->m_Frame);
        }
        // The door must be gone before the next row, so that the new one gets the same slot and
        // Newest finds it.
        door->Kill();
        frame.Frame();
    }
    // Variants 24 and 25 play motions of bank 117.
    CMOTDOOR00* b = Door(25, 3);
    // Compared by pointer in bank 117, as MotionItem would be asked about the wrong bank here. The
    // motion is there from creation, before any message.
    EXPECT_EQ(DataMgr_GetMotion(kDoorBankB, 16), b->m_pMotion);
}

TEST_F(PropTest, AMovingDoorComesToRestOneFrameBeforeItsEnd)
{
    LoadDoorBanks();
    CMOTDOOR00* door = Door(21, MOTDOOR_STATE_REST_B);
    // Steps of 10 over a motion that ends at 81, so that one step lands exactly on the hold frame,
    // 80, and the next one passes it.
    frame.SetStep(10.0f);
    frame.Frame();
    EXPECT_FLOAT_EQ(0.0f, door->m_Frame) << "not running before a message";
    door->Message(MOTDOOR_MSG_TO_A, 0);
    // Eight steps give 10, 20 and so on up to 80. Standing on the hold frame doesn't yet end the
    // movement: the state is still TO_A.
    for (int i = 0; i < 8; ++i) {
        frame.Frame();
        EXPECT_EQ(MOTDOOR_STATE_TO_A, door->m_Param) << i;
    }
    EXPECT_FLOAT_EQ(80.0f, door->m_Frame);
    // The ninth step would give 90. It is held at 81 - 1 = 80, and this is what turns the state to
    // REST_A.
    frame.Frame();
    EXPECT_FLOAT_EQ(80.0f, door->m_Frame) << "motion 81 ends at 81";
    EXPECT_EQ(MOTDOOR_STATE_REST_A, door->m_Param);
    frame.Frame();
    EXPECT_FLOAT_EQ(80.0f, door->m_Frame);
    // A pause stops the stepping and not the messages: the door takes its new state and goes back
    // to frame 0, then stays there.
    frame.SetPause(1);
    door->Message(MOTDOOR_MSG_TO_B, 0);
    frame.Frame();
    EXPECT_FLOAT_EQ(0.0f, door->m_Frame) << "paused";
    EXPECT_EQ(MOTDOOR_STATE_TO_B, door->m_Param);
}

TEST_F(PropTest, DoorsAddTheirQuadsInEveryPrePausedOrNot)
{
    LoadDoorBanks();
    // Banks 116 and 123 hold just a model. The morph doors here have no motion data at all and
    // must still add their quads.
    ASSERT_EQ(1, frame.LoadBank(116, {PropModel()}));
    ASSERT_EQ(1, frame.LoadBank(123, {PropModel()}));
    ClearQuads();
    // Quads is the number one Pre call adds. Where it is 0 the material isn't used for a hit, only
    // for the check that nothing is there.
    struct Case {
        int kind, variant, quads, material;
    };
    const Case cases[] = {
        {ARTICLE_KIND_MOTDOOR00, 21, 2, MOTDOOR_MATERIAL}, {ARTICLE_KIND_MOTDOOR00, 5, 2, MOTDOOR_MATERIAL},
        {ARTICLE_KIND_MOTDOOR00, 24, 0, 0},                {ARTICLE_KIND_MOTDOOR00, 27, 0, 0},
        {ARTICLE_KIND_MMTDOOR00, 1, 2, MMTDOOR_MATERIAL},  {ARTICLE_KIND_MMTDOOR00, 2, 1, MMTDOOR_MATERIAL},
        {ARTICLE_KIND_MMTDOOR00, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.variant));
        SArticleCreateParam r = Record(c.kind, 1, c.variant, MOTDOOR_STATE_REST_B);
        // Moved away from the origin to show that the quads follow the door. The motion door's
        // first quad spans x -12 to 1 from there, that is 88 to 101, so 100.5 lies inside and 120
        // outside.
        r.pos[0] = 100.0f;
        // Motion doors use bank 111, morph door variant 2 uses bank 123, and the other morph
        // variants use 116.
        r.modelBank = c.kind == ARTICLE_KIND_MOTDOOR00 ? kDoorBank : c.variant == 2 ? 123 : 116;
        r.modelItem = 0;
        ASSERT_EQ(1, ArticleMgr_CreateArticle(&r));
        CArticleBase* door = Newest();
        for (uint16_t pause : {0, 1, 3}) {
            frame.SetPause(pause);
            // Called directly instead of through a frame, because the quads are taken away again
            // within the frame and could not be counted after it.
            door->Pre();
            EXPECT_EQ(c.quads, Quads()) << "pause " << pause;
            if (c.quads) {
                EXPECT_TRUE(Hits(V(100.5f, 10, 10), V(0, 0, -20, 0), c.material)) << "through the door's middle";
            }
            EXPECT_FALSE(Hits(V(120, 10, 10), V(0, 0, -20, 0), c.material)) << "beside it";
            // Without this the next pause value would count the quads of the previous one as well.
            ClearQuads();
        }
        frame.SetPause(0);
        door->Kill();
        frame.Frame();
    }
}

TEST_F(PropTest, TheMotionDoorsSecondQuadStandsTurnedAtItsSecondNode)
{
    LoadDoorBanks();
    // Starts from an empty list, so the count of 2 below is this door's own.
    ClearQuads();
    CMOTDOOR00* door = Door(21, MOTDOOR_STATE_REST_B, 100.0f);
    door->Pre();
    ASSERT_EQ(2, Quads());
    // Quad A: x -12..1 from node 1 (at the figure's origin column), in the plane
    // z = 0.6, facing +z. Quad B: node 2 stands 2.1 left of it; turned a quarter, its
    // quad runs along z from 1 to -12 in the plane x = 0.6 from there, facing +x.
    EXPECT_TRUE(Hits(V(95, 10, 10), V(0, 0, -20, 0), MOTDOOR_MATERIAL));
    // The segment runs down z at x = 95, parallel to the turned quad, so the point it reports can
    // only come from quad A.
    EXPECT_NEAR(0.6f, CBgColliMgr::GetInterPos().z, 1e-3f);
    // From x = 110 to 90 at z = -5, which lies within quad B's range of 1 to -12. It runs parallel
    // to quad A, and the hit is expected at 100 - 2.1 + 0.6 = 98.5.
    EXPECT_TRUE(Hits(V(110, 10, -5), V(-20, 0, 0, 0), MOTDOOR_MATERIAL));
    EXPECT_NEAR(100.0f - 2.1f + 0.6f, CBgColliMgr::GetInterPos().x, 1e-3f);
    // The same segment at z = 5 is beyond the end at 1. Had the quad been turned the other way it
    // would reach to positive z and be hit here.
    EXPECT_FALSE(Hits(V(110, 10, 5), V(-20, 0, 0, 0), MOTDOOR_MATERIAL)) << "past the quad's end";
    ClearQuads();
}

namespace {

// The morph doors' banks as the content writes them: a figure, its morph motion over
// frames 0..CK_MORPH_DOOR_FRAMES, a still motion and a target that lifts every vertex.
constexpr float kMorphEnd = CK_MORPH_DOOR_FRAMES;

std::vector<CkItem> MorphDoorBank()
{
    // The model takes item 0; the morph items name their own places. The bank grows to the highest
    // place asked for and never shrinks: an item for place 5 in a bank of one makes it six long,
    // with empty items between.
    std::vector<CkItem> bank = {PropModel(CK_MORPH_DOOR_NODES)};
    for (auto& [at, item] : CkMorphDoorItems()) {
        bank.resize(std::max(bank.size(), size_t(at) + 1), CkEmptyItem());
        bank[size_t(at)] = std::move(item);
    }
    return bank;
}

class MorphDoorTest : public PropTest {
protected:
    // The order matters: the services must be installed before the banks load, because loading is
    // when the morph data is relocated.
    void SetUp() override
    {
        PropTest::SetUp();
        // Morph data relocates through the framework's services, as in the game.
        _hySystemInstallLowerServices();
        ASSERT_EQ(1, frame.LoadBank(MMTDOOR_BANK_1, MorphDoorBank()));
        ASSERT_EQ(1, frame.LoadBank(MMTDOOR_BANK_2, MorphDoorBank()));
        sound.Open();
    }
    void TearDown() override
    {
        // The base goes first, so that what the frame still holds is ended while the sound manager
        // and the services are in place.
        PropTest::TearDown();
        sound.Close();
        _hySystemClearLowerServices();
    }
    // Variant 3 shares the first bank with variant 1, so its lack of a morph comes from the
    // variant and not from missing data.
    CMMTDOOR00* MorphDoor(int variant)
    {
        SArticleCreateParam r = Record(ARTICLE_KIND_MMTDOOR00, 1, variant);
        r.modelBank = variant == 2 ? MMTDOOR_BANK_2 : MMTDOOR_BANK_1;
        r.modelItem = 0;
        EXPECT_EQ(1, ArticleMgr_CreateArticle(&r));
        return static_cast<CMMTDOOR00*>(Newest());
    }
    // The sound ids asked for since the last call.
    static std::vector<int> Asked()
    {
        // Reading empties the list, so each call reports what was asked for since the one before;
        // a call whose result is dropped simply discards the past.
        std::vector<int> ids;
        for (int i = 0; i < pSoundMgr->m_RecentCount; ++i)
            ids.push_back(pSoundMgr->m_Recent[i].id);
        pSoundMgr->m_RecentCount = 0;
        return ids;
    }
    RecordingSoundMgr sound;
};

} // namespace

TEST_F(MorphDoorTest, TheKitsMorphAnimationLoadsOntoTheDoorsModel)
{
    for (int variant : {1, 2}) {
        SCOPED_TRACE(variant);
        const int bank = variant == 1 ? MMTDOOR_BANK_1 : MMTDOOR_BANK_2;
        CMMTDOOR00* door = MorphDoor(variant);
        ASSERT_NE(nullptr, door->m_pMorphMotion);
        ASSERT_NE(nullptr, door->m_pMorphTarget);
        // The creation record names the model alone. The door picks its morph motion, target and
        // still motion by fixed item numbers from the bank that belongs to its variant.
        EXPECT_EQ(DataMgr_GetMorphMotion(bank, MMTDOOR_MORPH_MOTION_ITEM), door->m_pMorphMotion);
        EXPECT_EQ(DataMgr_GetMotion(bank, MMTDOOR_MOTION_ITEM), door->m_pMotion);
        EXPECT_EQ(1, door->m_pMorphMotion->m_valid);
        EXPECT_EQ(1, door->m_pMorphMotion->GetTargetCount()) << "the target was set on the model's object";
        EXPECT_NE(nullptr, door->m_pMorphMotion->GetMorphObject());
        EXPECT_FLOAT_EQ(kMorphEnd, door->m_pObj->GetFrameMorphMotionMax());
        // Variant 2 begins slightly after 0, and this offset stays in its frame count: it is why
        // the next test expects 12.1 and not 12.
        EXPECT_FLOAT_EQ(variant == 2 ? 0.1f : 0.0f, door->m_Frame);
    }
    CMMTDOOR00* none = MorphDoor(3);
    EXPECT_EQ(nullptr, none->m_pMorphMotion);
    EXPECT_EQ(nullptr, none->m_pMorphTarget);
    // A drawn frame with neither morph motion nor target: the door must skip the morph step and
    // leave its frame at 0.
    frame.Frame(true);
    EXPECT_FLOAT_EQ(0.0f, none->m_Frame);
}

TEST_F(MorphDoorTest, VariantTwoRunsAFifthFasterAndJumpsOnANegativeValue)
{
    // Both doors have id 1, so each message by id below reaches the two of them, and they differ
    // by variant alone.
    CMMTDOOR00* one = MorphDoor(1);
    CMMTDOOR00* two = MorphDoor(2);
    frame.SetStep(10.0f);
    frame.Frame(true);
    EXPECT_FLOAT_EQ(0.0f, one->m_Frame) << "still until a message";
    EXPECT_FLOAT_EQ(0.1f, two->m_Frame);
    // The value 0 starts variant 1 at speed 1. Variant 2 was still before this as well.
    ArticleMgr_MessageArticleFromID(1, 0, 0);
    EXPECT_FLOAT_EQ(1.0f, one->m_Speed);
    frame.Frame(true);
    EXPECT_FLOAT_EQ(10.0f, one->m_Frame);
    // The start of 0.1 plus 10 at speed 1.2 makes 12.1; variant 1 makes 10 from 0.
    EXPECT_FLOAT_EQ(12.1f, two->m_Frame);
    // A frame without the draw. The step belongs to the draw, so a door that isn't drawn doesn't
    // move on.
    frame.Frame();
    EXPECT_FLOAT_EQ(10.0f, one->m_Frame) << "the morph steps in the draw";
    frame.SetPause(1);
    frame.Frame(true);
    EXPECT_FLOAT_EQ(10.0f, one->m_Frame) << "paused";
    frame.SetPause(0);

    // The negative value sets variant 2 to a fixed frame, wherever it was. Variant 1 ignores it
    // and stays at 10.
    ArticleMgr_MessageArticleFromID(1, 0, -1);
    EXPECT_FLOAT_EQ(10.0f, one->m_Frame);
    EXPECT_FLOAT_EQ(MMTDOOR_FRAME_JUMP, two->m_Frame);
    // A step far beyond the end, to show that both are held at the last frame less one and neither
    // wraps round nor runs over.
    frame.SetStep(1000.0f);
    frame.Frame(true);
    EXPECT_FLOAT_EQ(kMorphEnd - 1.0f, one->m_Frame) << "held at its last frame - 1";
    EXPECT_FLOAT_EQ(kMorphEnd - 1.0f, two->m_Frame);
}

TEST_F(MorphDoorTest, EachCueIsAskedForOnceAlsoWhenOneStepPassesSeveral)
{
    struct Case {
        std::vector<float> steps; // one drawn frame each
        std::vector<std::vector<int>> asked;
    };
    // The cues lie past frames 42, 142 and 265. A cue is heard one frame after the step that
    // passes it, as the step comes with the draw, after the check; this is why zero steps follow
    // the large ones. In the second row 43, 143 and 266 each pass one threshold, and the last 50
    // passes none. Reaching 42 exactly asks for nothing.
    const Case cases[] = {
        {{300, 0, 0}, {{}, {162074, 162075}, {}}},  // all three at once (the repeat of 162074 dropped by the window)
        {{43, 0, 100, 0, 123, 0, 50}, {{}, {162074}, {}, {162074}, {}, {162075}, {}}},
        {{42, 0}, {{}, {}}},  // a threshold reached, not passed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps.size());
        CMMTDOOR00* door = MorphDoor(1);
        door->Message(0, 0);
        // Throws away whatever was asked for before, so that the first row entry counts from here.
        Asked();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            frame.SetStep(c.steps[i]);
            frame.Frame(true);
            EXPECT_EQ(c.asked[i], Asked()) << "frame " << i;
        }
        // One bit for each cue already given: 1 past 42, 2 past 142, 4 past 265, so frame 143
        // gives 1 + 2 = 3. The bits are what keeps a cue from being asked for again.
        const int flags = door->m_Frame > 265 ? 7 : door->m_Frame > 142 ? 3 : door->m_Frame > 42 ? 1 : 0;
        EXPECT_EQ(flags, door->m_SoundFlags);
        door->Kill();
        frame.Frame();
    }
}

TEST_F(PropTest, TheMotionPropLoopsHoldsOrWaitsByVariant)
{
    // Item 1 runs from frame 0 to 30 and item 2 from 10 to 50, so a restart on the second shows
    // that the prop returns to the motion's own first frame and not to 0.
    ASSERT_EQ(1, frame.LoadBank(kDoorBank, {PropModel(), StillMotion(0, 30), StillMotion(10, 50)}));
    struct Case {
        int variant, motionItem;
        float recordStart;
        std::vector<float> frames; // after each drawn frame of 7
    };
    // With steps of 7, 28 would become 35: variant 10 goes to 0 and not to 5, variant 50 stops at
    // 30 - 1 = 29. On item 2, 48 would become 55, so variant 51 holds 49 and variant 11 restarts
    // at 10. The record's start frame is used by all but variant 52, which ignores its 25 and
    // stands at 10.
    const Case cases[] = {
        {10, 1, 0, {7, 14, 21, 28, 0, 7}},   // restarts, the excess dropped
        {50, 1, 0, {7, 14, 21, 28, 29, 29}}, // holds at last - 1
        {51, 2, 20, {27, 34, 41, 48, 49, 49}},
        {11, 2, 20, {27, 34, 41, 48, 10, 17}},
        {52, 2, 25, {10, 10, 10}},           // frozen on the motion's first frame
    };
    frame.SetStep(7.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        SArticleCreateParam r = Record(ARTICLE_KIND_MOT00, 1, c.variant);
        r.modelBank = kDoorBank;
        r.modelItem = 0;
        r.motionBank = kDoorBank;
        r.motionItem = c.motionItem;
        r.startFrame = c.recordStart;
        ASSERT_EQ(1, ArticleMgr_CreateArticle(&r));
        CMOT00* prop = static_cast<CMOT00*>(Newest());
        for (float want : c.frames) {
            frame.Frame(true);
            EXPECT_FLOAT_EQ(want, prop->m_Frame);
        }
        // Undrawn, so the frame stays at the row's last value.
        frame.Frame(); // no draw, no step
        EXPECT_FLOAT_EQ(c.frames.back(), prop->m_Frame);
        prop->Kill();
        frame.Frame();
    }
    SArticleCreateParam r = Record(ARTICLE_KIND_MOT00, 1, MOT00_VARIANT_FROZEN);
    r.modelBank = kDoorBank;
    r.modelItem = 0;
    r.motionBank = kDoorBank;
    r.motionItem = 1;
    ASSERT_EQ(1, ArticleMgr_CreateArticle(&r));
    CMOT00* waiting = static_cast<CMOT00*>(Newest());
    frame.Frame(true);
    EXPECT_FLOAT_EQ(0.0f, waiting->m_Frame);
    // A message releases the frozen prop, which then steps by 7 like the others, and stops again
    // for a pause.
    ArticleMgr_MessageArticleFromID(1, 1, 0);
    frame.Frame(true);
    EXPECT_FLOAT_EQ(7.0f, waiting->m_Frame);
    frame.SetPause(1);
    frame.Frame(true);
    EXPECT_FLOAT_EQ(7.0f, waiting->m_Frame);
    // Without a motion it neither steps nor reads one.
    SArticleCreateParam bare = Record(ARTICLE_KIND_MOT00, 2, MOT00_VARIANT_FROZEN);
    // The waiting prop still holds slot 0, so this one goes behind it and Newest returns it.
    ASSERT_EQ(1, ArticleMgr_CreateArticle(&bare));
    frame.SetPause(0);
    frame.Frame(true);
    EXPECT_FLOAT_EQ(0.0f, static_cast<CMOT00*>(Newest())->m_Frame);
}

namespace {

// Entry records as the script assembler lays them out: code, argument count, the
// arguments (mode, an unread word, place, turn in radians, scale, motion, first frame).
std::vector<int32_t> AssembledEntries(const std::string& source)
{
    CkEventScript script;
    std::string errors;
    EXPECT_TRUE(CkAssembleEventScript(source, script, errors, false)) << errors;
    return script.words;
}

} // namespace

TEST_F(PropTest, TheMultiInstancePropPlacesOneInstancePerWholeEntryRecord)
{
    ASSERT_EQ(1, frame.LoadBank(kDoorBank, {PropModel(), StillMotion(0, 30), StillMotion(10, 50)}));
    const std::string bank = std::to_string(kDoorBank);
    std::vector<int32_t> words = AssembledEntries(
        "ARTICLEMULTIENTRY 0, 0, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, " + bank + ", 1, 5\n"
        "ARTICLEMULTIENTRY 50, 0, -4.0, 0.0, 8.0, 0.0, deg(90), 0.0, 2.0, 2.0, 2.0, " + bank + ", 2, 40\n"
        // one argument short
        "ARTICLEMULTIENTRY 0, 0, 9.0, 9.0, 9.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, " + bank + ", 1\n"
        // item 0 is no motion
        "ARTICLEMULTIENTRY 7, 0, 0.0, 6.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, " + bank + ", 0, 12\n");
    // Each entry has two leading words and 14 arguments, and one argument is missing: 8 + 56 - 1 =
    // 63 words.
    ASSERT_EQ(4u * 2 + 4 * MOT00M_ENTRY_ARGS - 1, words.size());
    SArticleCreateParam r = Record(ARTICLE_KIND_MOT00_M, 1);
    r.modelBank = kDoorBank;
    r.modelItem = 0;
    // The count covers all four records, the short one too. It is skipped by its own argument
    // count, so the reader still finds the start of the next, and three instances result.
    r.instanceNum = 4;
    // The record merely points into the vector, which stays alive and unchanged for the rest of
    // the test.
    r.instances = words.data();
    ASSERT_EQ(1, ArticleMgr_CreateArticle(&r));
    CMOT00_M* prop = static_cast<CMOT00_M*>(Newest());
    ASSERT_EQ(3, prop->m_InstNum);
    EXPECT_EQ((std::vector<int>{0, 50, 7}), std::vector<int>(prop->m_pInstMode, prop->m_pInstMode + 3));
    EXPECT_EQ(DataMgr_GetMotion(kDoorBank, 1), prop->m_ppInstMotion[0]);
    EXPECT_EQ(DataMgr_GetMotion(kDoorBank, 2), prop->m_ppInstMotion[1]);
    // Item 0 of the bank is the model, so there is no motion to find. The instance is still made,
    // with a null motion.
    EXPECT_EQ(nullptr, prop->m_ppInstMotion[2]);
    const KfMatrixNNGL& second = prop->m_pInstMatrix[1];
    // The translation stands in elements 12 to 14, so these are the x and z of the entry's place.
    EXPECT_FLOAT_EQ(-4.0f, second.m[12]);
    EXPECT_FLOAT_EQ(8.0f, second.m[14]);
    // A quarter turn about y scaled by 2: the x axis goes to -z.
    EXPECT_NEAR(0.0f, second.m[0], 1e-3f);
    // The turn alone would give -1; the scale of 2 makes it -2, and the y axis below is scaled
    // without being turned.
    EXPECT_NEAR(-2.0f, second.m[2], 1e-3f);
    EXPECT_NEAR(2.0f, second.m[5], 1e-3f);
    EXPECT_FLOAT_EQ(6.0f, prop->m_pInstMatrix[2].m[13]) << "the entry after the short one";

    frame.SetStep(7.0f);
    // Each instance runs on its own. The first starts at 5 and loops: 12, 19, 26, then 33 is past
    // 30 and becomes 0. The second starts at 40 and holds: 47, then 54 becomes 49. The third has
    // no motion and keeps its 12.
    const std::vector<std::vector<float>> frames = {{12, 47, 12}, {19, 49, 12}, {26, 49, 12}, {0, 49, 12}};
    for (const std::vector<float>& want : frames) {
        frame.Frame(true);
        EXPECT_EQ(want, std::vector<float>(prop->m_pInstFrame, prop->m_pInstFrame + 3));
    }
    frame.SetPause(1);
    frame.Frame(true);
    EXPECT_EQ(frames.back(), std::vector<float>(prop->m_pInstFrame, prop->m_pInstFrame + 3));

    // Without records, or with a count and no records: no instances.
    for (void* records : {static_cast<void*>(nullptr), static_cast<void*>(words.data())}) {
        SArticleCreateParam none = Record(ARTICLE_KIND_MOT00_M, 2);
        // The two halves of the check: no records with a count of 3, and real records with a count
        // of 0.
        none.instanceNum = records ? 0 : 3;
        none.instances = records;
        ASSERT_EQ(1, ArticleMgr_CreateArticle(&none));
        EXPECT_EQ(0, static_cast<CMOT00_M*>(Newest())->m_InstNum);
    }
    frame.SetPause(0);
    // Draws once more, unpaused, with the two props that have no instances: drawing must cope with
    // empty arrays.
    frame.Frame(true);
}

TEST_F(PropTest, TheDayAndNightPropSwapsItsModelByTheAmbientLight)
{
    BankItems bank118, other;
    for (int i = 0; i < 9; ++i)
        bank118.Put(i, PropModel(1));
    // Items 0 to 5, so this bank has the plain models but neither 6 nor 8, which the refreshed
    // prop would change to.
    for (int i = 0; i < 6; ++i)
        other.Put(i, PropModel(1));
    ASSERT_EQ(1, frame.LoadBank(MOTBG_PAIR_BANK, bank118.items));
    ASSERT_EQ(1, frame.LoadBank(kDoorBank, other.items));
    auto prop = [&](int bank, int item) {
        SArticleCreateParam r = Record(ARTICLE_KIND_MOTBG0001, 4);
        r.modelBank = bank;
        r.modelItem = item;
        EXPECT_EQ(1, ArticleMgr_CreateArticle(&r));
        return static_cast<CMOTBG0001*>(Newest());
    };
    // Both props get id 4 and hear the same message; what sets them apart is the bank they were
    // placed from.
    CMOTBG0001* shop = prop(MOTBG_PAIR_BANK, 0);
    CMOTBG0001* far = prop(kDoorBank, 3);

    // No light manager: dark.
    frame.Frame(true);
    EXPECT_EQ(3, shop->m_ModelItem);
    EXPECT_EQ(3, far->m_ModelItem) << "the pairs belong to bank 118";
    new_LightMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pLightMgr);
    auto ambient = [](float r, float g, float b) {
        const KfColorNNGL c = {r, g, b, 1.0f};
        pLightMgr->m_Scene[1].ambient->SetLightAmbient(&c);
    };
    struct Case {
        float light[3];
        bool refresh;
        int shop, far;
    };
    // The rows build on each other, so their order matters. A component of 0.2 is still dark and
    // 0.21 is bright. The first prop goes 3, 0, 3; the refresh then moves it from the pair 0 and 3
    // to the pair 6 and 8, where it stays, 6 by day and 8 by night.
    const Case cases[] = {
        {{0.1f, 0.2f, 0.21f}, false, 0, 3}, // one component bright enough
        {{0.2f, 0.2f, 0.2f}, false, 3, 3},
        {{0.2f, 0.2f, 0.2f}, true, 8, 3},   // the far bank has no item 8
        {{0.5f, 0.5f, 0.5f}, false, 6, 3},
        {{0.5f, 0.5f, 0.5f}, true, 6, 3},   // nor item 6
        {{0.0f, 0.0f, 0.0f}, false, 8, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.light[0] + c.light[2]);
        ambient(c.light[0], c.light[1], c.light[2]);
        if (c.refresh)
            ArticleMgr_MessageArticleFromID(4, 123, 0);
        frame.Frame(true);
        EXPECT_EQ(c.shop, shop->m_ModelItem);
        EXPECT_EQ(c.far, far->m_ModelItem);
        // The request is used up by the frame that follows it, also in the rows that sent none.
        EXPECT_EQ(0, shop->m_bRefresh);
        // The item number alone isn't enough: the object that is drawn must have been given the
        // model of that item.
        EXPECT_EQ(DataMgr_GetObject3D(MOTBG_PAIR_BANK, c.shop)->m_model, shop->m_pObj->m_model);
    }
}

// The cut-scene player figures on the fake game frame, read from what they queue: the
// looping figure's hand models by variant, mode and frame (from its start, at the
// frames they join, after the wrap), their matrices against double precision, the
// reflections that take the figure but not its hands, and the character figure's
// variants seen only in reflections and its held model by message 21.
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/stage/articles/scenery/CsPlayerFigure.h"
#include "graphics/HyDraw.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObject3D.h"
#include "tests/game/stage/articles/ArticleKit.h"
#include "tests/game/stage/articles/EntryQueues.h"

#include <cmath>

using articlekit::BankItems;
using articlekit::EntryQueues;
using articlekit::Record;
using articlekit::RootTravel;

namespace {

// Only item 0 of this bank is filled, and Make points each record at it, so every figure in these
// tests draws the same model.
constexpr int kPlayerFigureBank = 211;
// Nodes run from 0 to 40, so the gun's node 40 in the grip test is the last one; a smaller figure
// would not have it.
constexpr int kPlayerFigureNodes = 41;
constexpr int kGunBank = 221, kItemBank = 213;
constexpr int kFigureReflectEnv = 6;
// Bank 113's motions: 15 and 17 run past frame 1505 from frame 5, 16 and 18 to 300.
constexpr float kLongStart = 5.0f, kLongEnd = 2000.0f, kShortEnd = 300.0f;

// Double-precision 4 x 4 matrices laid out as the engine's (column-major, the
// translation in 12 to 14).
struct M4 {
    // Row r of column c is m[c * 4 + r]; for example row 2 of column 1 is m[6].
    double m[16];
};
M4 Unit()
{
    M4 r{};
    // The diagonal of a 4 x 4 matrix lies five apart: 0, 5, 10 and 15.
    for (int i = 0; i < 4; ++i)
        r.m[i * 5] = 1.0;
    return r;
}
// The right-hand matrix acts on a point first: Mul(Translate(2, 0, 0), Scale(3, 1, 1)) takes x = 1
// to 3 and then to 5, while the other order would give 9.
M4 Mul(const M4& a, const M4& b)
{
    M4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                r.m[c * 4 + row] += a.m[k * 4 + row] * b.m[c * 4 + k];
    return r;
}
M4 Translate(double x, double y, double z)
{
    M4 r = Unit();
    r.m[12] = x, r.m[13] = y, r.m[14] = z;
    return r;
}
M4 Scale(double x, double y, double z)
{
    M4 r = Unit();
    r.m[0] = x, r.m[5] = y, r.m[10] = z;
    return r;
}
// The angle-unit XYZ turn: a point is turned about x first, then y, then z.
M4 TurnXYZ(int x, int y, int z)
{
    // 32768 units make half a turn, so 16384 is 90 degrees and -32768 is -180.
    auto rad = [](int a) { return double(a) * 3.14159265358979323846 / 32768.0; };
    M4 rx = Unit(), ry = Unit(), rz = Unit();
    rx.m[5] = std::cos(rad(x)), rx.m[6] = std::sin(rad(x)), rx.m[9] = -std::sin(rad(x)), rx.m[10] = std::cos(rad(x));
    ry.m[0] = std::cos(rad(y)), ry.m[2] = -std::sin(rad(y)), ry.m[8] = std::sin(rad(y)), ry.m[10] = std::cos(rad(y));
    rz.m[0] = std::cos(rad(z)), rz.m[1] = std::sin(rad(z)), rz.m[4] = -std::sin(rad(z)), rz.m[5] = std::cos(rad(z));
    // Read from the right, this turns about x, then y, then z; another order gives another matrix
    // as soon as two angles are not zero.
    return Mul(rz, Mul(ry, rx));
}
// Widening float to double is exact, so the engine's node matrix brings in no further rounding
// here.
M4 From(const KfMatrixNNGL& f)
{
    M4 r{};
    for (int i = 0; i < 16; ++i)
        r.m[i] = f.m[i];
    return r;
}

// The entry queues open after the article fixture is up and close after it is down, so they
// outlast the articles' teardown. The motion, figure, gun and item banks are loaded before a test
// makes its first figure.
class FigureTest : public ArticleTest {
protected:
    void SetUp() override
    {
        ArticleTest::SetUp();
        queues.Open();
        BankItems motions;
        motions.Put(15, RootTravel(kLongStart, kLongEnd, 0, 0, 0));
        motions.Put(16, RootTravel(0, kShortEnd, 0, 0, 0));
        motions.Put(17, RootTravel(kLongStart, kLongEnd, 0, 0, 0));
        motions.Put(18, RootTravel(0, kShortEnd, 0, 0, 0));
        motions.Put(20, RootTravel(kLongStart, kLongEnd, 0, 0, 0)); // a record's own motion
        ASSERT_EQ(1, frame.LoadBank(CSPLAYER_MOTION_BANK, motions.items));
        ASSERT_EQ(1, frame.LoadBank(kPlayerFigureBank, {Figure(kPlayerFigureNodes)}));
        // Every hand object its own node count, so a queued model tells which it is.
        ASSERT_EQ(1, frame.LoadBank(kGunBank, {Figure(1), Figure(2), Figure(3), Figure(4)}));
        ASSERT_EQ(1, frame.LoadBank(kItemBank, {Figure(5), Figure(6)}));
    }
    // The reflection slots are reset before the base teardown, so a reflection set by one test is
    // not left switched on. Where there is no reflection manager there is nothing to reset.
    void TearDown() override
    {
        if (pReflectMgr)
            for (CReflectMgr::REFLECT_WORK& w : pReflectMgr->m_Work)
                w = CReflectMgr::REFLECT_WORK{};
        ArticleTest::TearDown();
        queues.Close();
    }
    static CkItem Figure(int nodes) { return CkItem("HMDL", CkModelImage(CkFigureDesc{nodes, {}, 0.6f})); }

    // Returns the article in the highest used slot, which is the new one only while slots fill
    // upwards; a free slot below a live article would break that. The cast is unchecked, so T has
    // to match the record's kind. The record comes by value, and the caller's copy keeps its own
    // model fields.
    template <class T> T* Make(SArticleCreateParam r)
    {
        r.modelBank = kPlayerFigureBank;
        r.modelItem = 0;
        EXPECT_EQ(1, ArticleMgr_CreateArticle(&r));
        CArticleBase* last = nullptr;
        for (CArticleBase* a : mgr->m_pArticle)
            if (a)
                last = a;
        return static_cast<T*>(last);
    }
    // Makes the manager on first use, then rewrites slot 0 each time, so a later call replaces the
    // earlier flags instead of adding a second reflection.
    void Reflection(int flags)
    {
        if (!pReflectMgr)
            new CReflectMgr(frame.ModeTask());
        CReflectMgr::REFLECT_WORK& w = pReflectMgr->m_Work[0];
        w.active = 1, w.draw = 1, w.env = kFigureReflectEnv, w.aspectCamera = flags;
    }
    static const HyEnvQueue& Queue(int env) { return EnvMgr_GetEnvPtr(env)->m_main; }
    static void Clear() { EntryQueues::Clear(); }
    // What the scene's queue holds after the figure: each hand model as "bank/object".
    static std::vector<std::string> Hands()
    {
        std::vector<std::string> out;
        const HyEnvQueue& q = Queue(ARTICLE_ENV_SCENE);
        // Entry 0 is the figure itself, so the hand models start at 1. The list is right only if
        // the figure was queued first; with an empty queue, or the figure alone, it is empty.
        for (int i = 1; i < q.used; ++i) {
            const auto* entry = static_cast<const HyEnvEntryModel*>(q.entries[i].work->data);
            const HyModel* model = entry ? entry->model : nullptr;
            std::string name = "?";
            // Compares model pointers with every object the two banks can give. The item bank has
            // two objects, so its slots 2 and 3 rely on the null check. A model that matches
            // nothing stays "?" and fails the comparison instead of being dropped.
            for (int bank : {kGunBank, kItemBank})
                for (int k = 0; k < 4; ++k)
                    if (HyObject3D* o = DataMgr_GetObject3D(bank, k); o && o->m_model == model)
                        name = std::to_string(bank) + "/" + std::to_string(k);
            out.push_back(name);
        }
        return out;
    }

    EntryQueues queues;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(FigureTest, HandModelsJoinAtTheirFramesAndLeaveAgainAfterTheWrap)
{
    struct Case {
        const char* what;
        int variant, mode, motionItem; // the record's motion (-1 none)
        float first;                   // the frame the figure starts at
        // Steps add up within a case: each starts from the frame the one before it reached.
        std::vector<std::pair<float, Names>> steps; // a frame step and what then holds
    };
    // In the first row the figure starts at 5; 1504 on is 1509 with empty hands, and 1510 brings
    // the gun. A step of 489 reaches 1999, still with the gun, and one more reaches the end at
    // 2000 and wraps to 5, where the hands are empty again; the last two steps repeat the join.
    // Variant 19 does the same at 5 + 799 + 1 = 805, but its item is held throughout. In the other
    // modes the hands stay full across the wrap at 300.
    const Case cases[] = {
        {"18, mode 1", 18, 1, -1, kLongStart,
         {{1504, {}}, {1, {"221/1"}}, {kLongEnd - 1510 - 1, {"221/1"}}, {1, {}}, {1504, {}}, {1, {"221/1"}}}},
        {"18, another mode", 18, 0, -1, 151, {{0, {"221/3"}}, {148, {"221/3"}}, {1, {"221/3"}}}},
        {"19, mode 1", 19, 1, -1, kLongStart,
         {{0, {"213/1"}}, {799, {"213/1"}}, {1, {"221/3", "213/1"}}, {kLongEnd - 805, {"213/1"}}}},
        {"19, another mode", 19, 2, -1, 151, {{0, {"221/3", "213/1"}}, {200, {"221/3", "213/1"}}}},
        {"20, mode 1, the record's motion", 20, 1, 20, 7, {{1502, {}}, {1, {"221/1"}}}},
        {"20, another mode", 20, 0, 20, 7, {{0, {"221/3"}}}},
        {"20 without a motion", 20, 1, -1, 0, {{1600, {}}}},
        {"another variant", 7, 1, 20, 7, {{1600, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SArticleCreateParam r = Record(ARTICLE_KIND_PLAYER00, 1, c.variant, c.mode);
        // Rows with -1 leave the record's motion and start frame alone, so the first frame checked
        // is the figure's own choice. The others must start at the record's 7.
        if (c.motionItem >= 0) {
            r.motionBank = CSPLAYER_MOTION_BANK;
            r.motionItem = c.motionItem;
            r.startFrame = 7.0f;
        }
        CPLAYER00* figure = Make<CPLAYER00>(r);
        EXPECT_FLOAT_EQ(c.first, figure->m_Frame);
        EXPECT_EQ(c.mode, figure->m_Mode);
        for (const auto& [step, hands] : c.steps) {
            SCOPED_TRACE(figure->m_Frame + step);
            // Draw itself moves the figure on by the frame step, so the step has to be set before
            // it. A step of 0 shows what is held at the starting frame.
            frame.SetStep(step);
            // Entries pile up from draw to draw; without this the next count would include the
            // previous step's models.
            Clear();
            figure->Draw();
            // Hands skips entry 0 unseen, so an empty queue would pass for empty hands without
            // this check.
            ASSERT_GE(Queue(ARTICLE_ENV_SCENE).used, 1) << "the figure";
            EXPECT_EQ(hands, Hands());
        }
        // The frame after Kill lets the article go, so that the next row's figure is the one Make
        // finds.
        figure->Kill();
        frame.Frame();
    }
    // The motions of bank 113 that variants 18 and 19 play by mode.
    struct Motion {
        int variant, mode, item;
    };
    // Mode 1 picks the long motion, and both 5 and -1 fall to the short one, so the choice is mode
    // 1 against the rest. These figures are not killed; Make still returns the newest, in the
    // highest slot.
    for (const Motion& m : {Motion{18, 1, 17}, Motion{18, 5, 18}, Motion{19, 1, 15}, Motion{19, -1, 16}}) {
        CPLAYER00* figure = Make<CPLAYER00>(Record(ARTICLE_KIND_PLAYER00, 1, m.variant, m.mode));
        EXPECT_EQ(DataMgr_GetMotion(CSPLAYER_MOTION_BANK, m.item), figure->m_pMotion) << m.variant << " " << m.mode;
    }
    Clear();
}

TEST_F(FigureTest, AHandModelStandsAtItsNodeUnderItsGrip)
{
    // Mode 3 is not mode 1, so variant 19 holds both models from its first draw: the figure, the
    // gun and the item make the three entries expected below.
    SArticleCreateParam r = Record(ARTICLE_KIND_PLAYER00, 1, 19, 3);
    r.pos[0] = 2, r.pos[1] = -1, r.pos[2] = -30;
    // Turns about all three axes and an uneven scale make any swap in the order of the matrices
    // show; 16384 + 900 is about 95 degrees.
    r.rot[0] = 1200, r.rot[1] = 16384 + 900, r.rot[2] = -700;
    r.scale[0] = 1.5f, r.scale[1] = 2.0f, r.scale[2] = 0.5f;
    CPLAYER00* figure = Make<CPLAYER00>(r);
    Clear();
    figure->Draw();
    const HyEnvQueue& q = Queue(ARTICLE_ENV_SCENE);
    ASSERT_EQ(3, q.used);
    // The figure is scaled, then turned, then moved to its place.
    const M4 place = Mul(Translate(2, -1, -30), Mul(TurnXYZ(1200, 16384 + 900, -700), Scale(1.5, 2.0, 0.5)));
    struct Hand {
        int entry, node;
        M4 grip;
    };
    // The gun at node 40 under grip 3; the item at node 33 with no grip.
    const Hand hands[] = {{1, 40, Mul(Translate(0.9224, 0, 0.1198), TurnXYZ(16384, -32768, 0))}, {2, 33, Unit()}};
    for (const Hand& h : hands) {
        SCOPED_TRACE(h.node);
        KfMatrixNNGL node;
        // Read after Draw, so the node has the pose the queued matrices were built from. It is
        // relative to the figure, which is why the place is multiplied in separately.
        ASSERT_EQ(1, figure->m_pObj->GetNodeMatrix(&node, h.node));
        const M4 want = Mul(place, Mul(From(node), h.grip));
        const KfMatrixNNGL& got = q.entries[h.entry].matrix->model;
        // The engine works in float and the expected value in double, so the elements are compared
        // within a small margin.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(want.m[i], got.m[i], 2e-4) << i;
    }
    // The other grips by the same rule.
    for (int grip : {1, 2}) {
        // This figure uses only grip 3, so grips 1 and 2 are asked for directly, with no node or
        // place in the product.
        SCOPED_TRACE(grip);
        const M4 want = grip == 1 ? Mul(Translate(0.9329, -0.2295, 0.1811), TurnXYZ(16494, -1235, -29192))
                                  : Mul(Translate(0.9318, 0, 0.1141), TurnXYZ(16384, -32768, 0));
        KfMatrixNNGL got;
        CsPlayer_GripMatrix(&got, grip);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(want.m[i], got.m[i], 2e-4) << i;
    }
    Clear();
}

TEST_F(FigureTest, ReflectionsTakeTheFigureButNeitherTheyNorShadowsTakeItsHands)
{
    // Shadows 0 and 1 are switched on so that the empty queues 2 and 3 below are a result and not
    // just the lack of a shadow manager.
    new CShadowMgr(frame.ModeTask());
    pShadowMgr->Enable(0);
    pShadowMgr->Enable(1);
    CPLAYER00* figure = Make<CPLAYER00>(Record(ARTICLE_KIND_PLAYER00, 1, 19, 2));
    for (int flags : {1, 4, 7}) {
        SCOPED_TRACE(flags);
        Reflection(flags);
        Clear();
        figure->Draw();
        EXPECT_EQ(3, Queue(ARTICLE_ENV_SCENE).used) << "the figure and both hand models";
        // Bit 0 decides: flags 1 and 7 give one entry, the figure without its hands, and 4 gives
        // none.
        EXPECT_EQ(flags & 1, Queue(kFigureReflectEnv).used);
        EXPECT_EQ(0, Queue(2).used);
        EXPECT_EQ(0, Queue(3).used);
    }
    // A bank without the hand models: the figure alone.
    g_pJobMgr->ReqFreeDataBank(kGunBank, 1);
    // The request is only carried out by these steps. The figure was made and drawn while the bank
    // was loaded, so this also shows that Draw does not hold on to a gun model that has gone.
    frame.data.Steps();
    ASSERT_EQ(0, DataMgr_IsLoadDataBank(kGunBank));
    Clear();
    figure->Draw();
    EXPECT_EQ((Names{"213/1"}), Hands());
    Clear();
}

TEST_F(FigureTest, PausedTheLoopingFigureHoldsItsFrameAndIsStillDrawn)
{
    CPLAYER00* figure = Make<CPLAYER00>(Record(ARTICLE_KIND_PLAYER00, 1, 18, 1));
    // One step of 1510 would take the figure from 5 to 1515, past the gun's frame 1510, so a pause
    // that failed would change both the frame and the queue count.
    frame.SetStep(1510.0f);
    frame.SetPause(2);
    Clear();
    frame.Frame(true);
    EXPECT_FLOAT_EQ(kLongStart, figure->m_Frame);
    EXPECT_EQ(1, Queue(ARTICLE_ENV_SCENE).used);
    frame.SetPause(0);
    Clear();
    frame.Frame(true);
    EXPECT_FLOAT_EQ(kLongStart + 1510.0f, figure->m_Frame);
    // The object's motion frame must follow the figure's own count, or the pose would drift from
    // the hand models.
    EXPECT_FLOAT_EQ(figure->m_Frame, figure->m_pObj->m_motionFrame);
    EXPECT_EQ((Names{"221/1"}), Hands());
    Clear();
}

TEST_F(FigureTest, TheCharacterFigureIsLitByVariantAndVariantsFiveAndSixShowOnlyInReflections)
{
    Reflection(1);
    struct Case {
        int variant, lightScene, scene, reflection;
    };
    // Variants 1 and 4 take light scene 4 and the rest of the table 2. For 5 and 6 the scene count
    // is 0 while the reflection still gets its one entry.
    const Case cases[] = {{0, 2, 1, 1}, {1, 4, 1, 1}, {4, 4, 1, 1}, {5, 2, 0, 1}, {6, 2, 0, 1}, {7, 2, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        CCPLAYER00* figure = Make<CCPLAYER00>(Record(ARTICLE_KIND_CPLAYER00, 1, c.variant));
        EXPECT_EQ(c.variant, figure->m_Variant);
        EXPECT_EQ(c.lightScene, figure->m_LightScene);
        Clear();
        figure->Draw();
        EXPECT_EQ(c.scene, Queue(ARTICLE_ENV_SCENE).used);
        EXPECT_EQ(c.reflection, Queue(kFigureReflectEnv).used);
        figure->Kill();
        frame.Frame();
    }
    // Flags 4 lack bit 0, so the reflection takes no figure, and variant 5 is not drawn in the
    // scene either: nothing is queued anywhere.
    Reflection(4);
    CCPLAYER00* hidden = Make<CCPLAYER00>(Record(ARTICLE_KIND_CPLAYER00, 1, 5));
    Clear();
    hidden->Draw();
    EXPECT_EQ(0, Queue(ARTICLE_ENV_SCENE).used + Queue(kFigureReflectEnv).used) << "no reflection takes it";
    Clear();
}

TEST_F(FigureTest, MessageTwentyOneSwitchesTheCharacterFiguresHeldModel)
{
    // The 8 is the id that the messages below are addressed to; the two must agree.
    SArticleCreateParam r = Record(ARTICLE_KIND_CPLAYER00, 8, 2);
    r.motionBank = CSPLAYER_MOTION_BANK;
    r.motionItem = 16;
    r.startFrame = 0.0f;
    CCPLAYER00* figure = Make<CCPLAYER00>(r);
    frame.Frame(); // poses the figure into its matrix shot
    struct Case {
        int value;
        Names held;
    };
    // Value 3 comes straight after 2, so its empty list shows the gun being taken away again.
    // Values without a model are still stored as sent, -1 included.
    for (const Case& c : {Case{1, {"221/3"}}, Case{2, {"221/1"}}, Case{3, {}}, Case{0, {}}, Case{-1, {}}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(1, ArticleMgr_MessageArticleFromID(8, ARTICLE_MSG_HELD_MODEL, c.value));
        EXPECT_EQ(c.value, figure->m_HeldModel);
        Clear();
        figure->Draw();
        EXPECT_EQ(c.held, Hands());
    }
    Clear();
}

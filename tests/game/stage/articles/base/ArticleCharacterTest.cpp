// The character article: its motion's root travel carried into the position when the
// motion wraps (horizontal only, scaled and turned like the article), the unadvanced
// first frame after a change, messages 21 to 23 and the bounds of ChangeMotion, on a
// kit figure whose root the test's own motions move.
#include <cmath>

#include "game/stage/articles/base/ArticleCharacter.h"
#include "game/stage/articles/base/ArticleMotion.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "nnlib/Math/nnMotion.h"
#include "tests/game/stage/articles/ArticleKit.h"

using articlekit::Record;
using articlekit::RootTravel;

namespace {

constexpr int kFigureBank = 111;
constexpr int kFigureNodes = 3;
// Motions of the figure bank: the root travels (3, 2, 6) over 30 frames; a second one
// over frames 10 to 50.
constexpr int kTravelItem = 1, kLateItem = 2;
constexpr float kTravel[3] = {3.0f, 2.0f, 6.0f};

class CharacterTest : public ArticleTest {
protected:
    void SetUp() override
    {
        ArticleTest::SetUp();
        ASSERT_EQ(1, frame.LoadBank(kFigureBank, {CkItem("HMDL", CkModelImage(CkFigureDesc{kFigureNodes, {}, 0.6f})),
                                                  RootTravel(0, 30, kTravel[0], kTravel[1], kTravel[2]),
                                                  RootTravel(10, 50, 0, 0, 4)}));
    }
    CArticleCharacter* Figure(int motionItem = kTravelItem, float start = 0.0f)
    {
        SArticleCreateParam r = Record(0);
        r.modelBank = kFigureBank;
        r.modelItem = 0;
        r.motionBank = motionItem >= 0 ? kFigureBank : -1;
        r.motionItem = motionItem;
        r.startFrame = start;
        return Place<CArticleCharacter>(r);
    }
    // The root's place in the model's own node matrices, the pose the figure copied in.
    static KfVectorNNGL PosedRoot(CArticleCharacter* c)
    {
        KfVectorNNGL v;
        v.Set(0, 0, 0);
        if (const HyNnMatrixShot* shot = c->m_pModel->m_nodeShot) {
            const KfMatrixNNGL& m = shot->nodes[ARTICLE_ROOT_NODE];
            v.Set(m.m[12], m.m[13], m.m[14]);
        }
        return v;
    }
};

} // namespace

TEST_F(CharacterTest, AWrapCarriesTheRootsHorizontalTravelScaledAndTurned)
{
    struct Case {
        float scale[3];
        int rotY;
        float dx, dz; // the carried distance
    };
    // Scale applies in the model's axes, then the turn about y: a quarter turn takes
    // the model's +z to +x and its +x to -z.
    const Case cases[] = {
        {{1, 1, 1}, 0, 3, 6},
        {{2, 5, 0.5f}, 0, 6, 3},
        {{1, 1, 1}, 16384, 6, -3},
        {{2, 1, 3}, 16384, 18, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotY + c.scale[0] * 10 + c.scale[2] * 100);
        CArticleCharacter* figure = Figure();
        figure->m_Scale.x = c.scale[0], figure->m_Scale.y = c.scale[1], figure->m_Scale.z = c.scale[2];
        figure->m_Rot.y = c.rotY;
        figure->m_Pos.Set(10, 20, 30);
        frame.SetStep(1.0f);
        frame.Frame();
        EXPECT_FLOAT_EQ(0.0f, figure->m_Frame) << "the first frame after a change is not advanced";
        frame.SetStep(32.5f);
        frame.Frame();
        EXPECT_FLOAT_EQ(2.5f, figure->m_Frame);
        EXPECT_NEAR(10 + c.dx, figure->m_Pos.x, 1e-4f);
        EXPECT_FLOAT_EQ(20.0f, figure->m_Pos.y) << "the root's rise is never carried";
        EXPECT_NEAR(30 + c.dz, figure->m_Pos.z, 1e-4f);
        // The model shows the pose at the new frame, the article placed where it went.
        EXPECT_NEAR(kTravel[2] * 2.5f / 30.0f, PosedRoot(figure).z, 1e-4f);
        EXPECT_NEAR(1 + kTravel[1] * 2.5f / 30.0f, PosedRoot(figure).y, 1e-4f);
        EXPECT_NEAR(figure->m_Pos.x, figure->m_WorldMatrix.m[12], 1e-4f);
        EXPECT_NEAR(figure->m_Pos.z, figure->m_WorldMatrix.m[14], 1e-4f);
        figure->Kill();
        frame.Frame();
    }
}

TEST_F(CharacterTest, TheEndPoseFlagStopsTheCarryOneFrameShort)
{
    CArticleCharacter* figure = Figure();
    figure->m_bEndPose = 1;
    figure->m_Pos.Set(0, 0, 0);
    frame.Frame();
    frame.SetStep(30.0f);
    frame.Frame();
    EXPECT_FLOAT_EQ(0.0f, figure->m_Frame);
    EXPECT_NEAR(kTravel[2] * 29.0f / 30.0f, figure->m_Pos.z, 1e-4f);
}

TEST_F(CharacterTest, ChangeMotionKeepsAFrameWithinTheMotionOnly)
{
    CArticleCharacter* figure = Figure();
    struct Case {
        float asked, got;
    };
    // The late motion runs from 10 to 50.
    for (const Case& c : {Case{49.99f, 49.99f}, Case{50.0f, 10.0f}, Case{10.0f, 10.0f}, Case{9.5f, 10.0f},
                          Case{-1.0f, 10.0f}, Case{25.0f, 25.0f}}) {
        SCOPED_TRACE(c.asked);
        figure->ChangeMotion(kFigureBank, kLateItem, c.asked);
        EXPECT_FLOAT_EQ(c.got, figure->m_Frame);
        EXPECT_EQ(1, figure->m_bChanged);
        frame.Frame();
        EXPECT_FLOAT_EQ(c.got, figure->m_Frame) << "shown unadvanced";
        EXPECT_EQ(0, figure->m_bChanged);
    }
    // An item that gives no motion: frame 0, and the figure stands still.
    figure->ChangeMotion(kFigureBank, 0, 5.0f);
    EXPECT_EQ(nullptr, figure->m_pMotion);
    EXPECT_FLOAT_EQ(0.0f, figure->m_Frame);
    frame.Frame();
    frame.Frame();
    EXPECT_FLOAT_EQ(0.0f, figure->m_Frame);
}

TEST_F(CharacterTest, MessagesSetTheHeldModelAndChangeMotionsOfTheMotionBank)
{
    CArticleCharacter* figure = Figure();
    ASSERT_EQ(kFigureBank, figure->m_MotionBank);
    figure->Message(ARTICLE_MSG_HELD_MODEL, 2);
    EXPECT_EQ(2, figure->m_HeldModel);

    frame.Frame();
    frame.Frame();
    ASSERT_GT(figure->m_Frame, 0.0f);
    figure->Message(ARTICLE_MSG_MOTION, kLateItem);
    EXPECT_EQ(DataMgr_GetMotion(kFigureBank, kLateItem), figure->m_pMotion);
    EXPECT_FLOAT_EQ(10.0f, figure->m_Frame) << "its first frame, above 0";
    frame.Frame();
    EXPECT_FLOAT_EQ(10.0f, figure->m_Frame);

    figure->m_Pos.Set(1, 2, 3);
    figure->Message(ARTICLE_MSG_MOTION_AT_MARK, kTravelItem);
    EXPECT_EQ(DataMgr_GetMotion(kFigureBank, kTravelItem), figure->m_pMotion);
    EXPECT_FLOAT_EQ(0.0f, figure->m_Frame);
    EXPECT_FLOAT_EQ(4.21f, figure->m_Pos.x);
    EXPECT_FLOAT_EQ(0.0f, figure->m_Pos.y);
    EXPECT_FLOAT_EQ(-80.0f, figure->m_Pos.z);
    figure->Message(99, 1);
    EXPECT_EQ(DataMgr_GetMotion(kFigureBank, kTravelItem), figure->m_pMotion);

    // Without a motion bank, 22 does nothing; 23 still reads the bank it names (none)
    // and so takes frame 0.
    CArticleCharacter* still = Figure(-1);
    EXPECT_EQ(-1, still->m_MotionBank);
    still->m_Frame = 7.0f;
    still->Message(ARTICLE_MSG_MOTION, kTravelItem);
    EXPECT_EQ(nullptr, still->m_pMotion);
    EXPECT_FLOAT_EQ(7.0f, still->m_Frame);
    EXPECT_EQ(0, still->m_bChanged);
    still->Message(ARTICLE_MSG_MOTION_AT_MARK, kTravelItem);
    EXPECT_EQ(nullptr, still->m_pMotion);
    EXPECT_FLOAT_EQ(0.0f, still->m_Frame);
    frame.Frame();
}

TEST_F(CharacterTest, PausedOrWithoutModelTheFigureDoesNotStep)
{
    CArticleCharacter* figure = Figure();
    frame.Frame();
    frame.SetPause(1);
    frame.Frame();
    frame.Frame();
    EXPECT_FLOAT_EQ(0.0f, figure->m_Frame);
    frame.SetPause(0);
    frame.Frame();
    EXPECT_FLOAT_EQ(1.0f, figure->m_Frame);

    SArticleCreateParam r = Record(0);
    r.motionBank = kFigureBank;
    r.motionItem = kTravelItem;
    CArticleCharacter* bare = Place<CArticleCharacter>(r);
    EXPECT_EQ(nullptr, bare->m_pModel);
    EXPECT_EQ(nullptr, bare->m_pMatrixShot);
    frame.Frame();
    frame.Frame(true);
    EXPECT_FLOAT_EQ(0.0f, bare->m_Frame);
}

TEST_F(ArticleTest, AMotionArticleStartsAtTheRecordsFrameOrAtZero)
{
    ASSERT_EQ(1, frame.LoadBank(kFigureBank, {CkItem("HMDL", CkModelImage(CkFigureDesc{kFigureNodes, {}, 0.6f})),
                                              RootTravel(0, 30, 1, 0, 0), RootTravel(10, 50, 0, 0, 4)}));
    for (auto [start, want] : {std::pair{-1.0f, 0.0f}, std::pair{12.5f, 12.5f}, std::pair{0.0f, 0.0f}}) {
        SArticleCreateParam r = Record(ARTICLE_KIND_MOT00);
        r.modelBank = kFigureBank;
        r.modelItem = 0;
        r.motionBank = kFigureBank;
        r.motionItem = kLateItem;
        r.startFrame = start;
        CArticleMotion* m = Place<CArticleMotion>(r);
        EXPECT_FLOAT_EQ(want, m->m_Frame) << "not the motion's first frame (10)";
        EXPECT_EQ(DataMgr_GetMotion(kFigureBank, kLateItem), m->m_pMotion);
    }
}

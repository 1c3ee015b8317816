#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/effect/acm_camera_motion.h"
#include "game/effect/acm_translate_erase.h"
#include "tests/game/frame/camera/CamTestKit.h"
#include "tests/utility/mistrel/momentum/AcmMotionKit.h"

namespace {

// The effect leaf beside the game's camera controller.
class AcmCameraMotionTest : public CamCtrlFixture {
protected:
    void SetUp() override
    {
        CamCtrlFixture::SetUp();
        h = std::make_unique<AcmLeafHarness>();
        h->AddModule(_acmCameraNoAspectMotionSet::SetUp, _acmCameraNoAspectMotionSet::GetId);
        h->AddModule(_acmTranslateErase::SetUp, _acmTranslateErase::GetId);
    }
    void TearDown() override
    {
        h.reset();
        CamCtrlFixture::TearDown();
    }
    _acmMotionSet& Motion() { return *static_cast<_acmMotionSet*>(h->modules.at(0)); }

    std::unique_ptr<AcmLeafHarness> h;
};

CkMotionSet Entries(uint32_t resource, int n, float end)
{
    CkMotionSet s;
    for (int i = 0; i < n; ++i) {
        CkMotionEntry e;
        e.resource = resource;
        e.end = end;
        s.entries.push_back(e);
    }
    return s;
}

// Three entries of two updates each on the camera: the word is set by each start by
// selection after the first (the first update clears the first start's), so the
// controller sees a cut from the update that changes the entry to the next.
TEST_F(AcmCameraMotionTest, TheCutWordFollowsEachChangeOfEntry)
{
    ASSERT_TRUE(h->Load(5, {AcmMotionRecord(5000, CkMotionSetBlock(Entries(2, 3, 2)))}));
    EXPECT_EQ(SpkMakeTag("MMTS"), Motion().m_tag);
    ctrl->Main();
    // The last start by selection finds the sequence over: it finishes the module and
    // still reads as a cut.
    const std::vector<uint32_t> words = {0, 1, 0, 1, 0, 1, 0, 0};
    std::vector<uint32_t> seen, cuts;
    for (size_t i = 0; i < words.size(); ++i) {
        h->Frame(1.0f);
        seen.push_back(gChgCameraNoAspectMotion);
        ctrl->Main();
        cuts.push_back(uint32_t(ctrl->ChgCheck()));
        EXPECT_EQ(i >= 5, Motion().Finished()) << i;
    }
    EXPECT_EQ(words, seen);
    EXPECT_EQ(words, cuts);
    EXPECT_EQ(3u, h->Spangle().attached.size());
    // A control call starts an entry without selection: no cut.
    h->Drop();
    ASSERT_TRUE(h->Load(5, {AcmMotionRecord(5000, CkMotionSetBlock(Entries(2, 3, -1)))}));
    h->Frame(1.0f);
    Motion().ControlCallback(0, 2);
    EXPECT_EQ(2u, Motion().m_entryIndex);
    Motion().ControlCallback(0, 3);
    EXPECT_EQ(2u, Motion().m_entryIndex) << "an entry past the list is refused";
    EXPECT_EQ(0u, gChgCameraNoAspectMotion);
    // The destructor clears the word.
    gChgCameraNoAspectMotion = 1;
    h->Drop();
    EXPECT_EQ(0u, gChgCameraNoAspectMotion);
}

// The game's module steps like the library's on model, camera and light leaves, and
// fails on a cell sprite with the cut word left set until it is deleted.
TEST_F(AcmCameraMotionTest, PlaysLikeTheLibrarysMotionSetButNoCellSprites)
{
    CkMotionEntry wraps;
    wraps.resource = 1;
    wraps.loops = 1;
    wraps.loopWait = 1;
    CkMotionSet s;
    s.entries = {wraps};
    struct Case {
        uint32_t type;
        uint32_t resource;
    };
    for (const Case& c : {Case{0, 1}, Case{5, 2}, Case{7, 0}}) {
        SCOPED_TRACE(c.type);
        s.entries[0].resource = c.resource;
        std::vector<float> frames[2];
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(h->Load(c.type, {AcmMotionRecord(k ? 5000 : 500, CkMotionSetBlock(s))}));
            for (int i = 0; i < 12; ++i) {
                h->Frame(1.0f);
                frames[k].push_back(h->Spangle().frame);
            }
            EXPECT_FALSE(Motion().Failed());
        }
        EXPECT_EQ(frames[0], frames[1]);
    }
    ASSERT_TRUE(h->Load(4, {AcmMotionRecord(5000, CkMotionSetBlock(Entries(0, 1, -1)))}));
    h->Spangle().frameSets = 0;
    for (int i = 0; i < 3; ++i) {
        h->Frame(1.0f);
        EXPECT_EQ(1u, gChgCameraNoAspectMotion);
    }
    EXPECT_TRUE(Motion().Failed());
    EXPECT_EQ(0, h->Spangle().frameSets);
    h->Drop();
    EXPECT_EQ(0u, gChgCameraNoAspectMotion);
}

TEST_F(AcmCameraMotionTest, TranslateEraseByAxisMode)
{
    struct Case {
        uint32_t axis;
        uint32_t branch;
        float want[3];
    };
    const Case cases[] = {
        {1, 0, {0, 2, 3}},   {2, 0, {1, 0, 3}},   {3, 0, {1, 2, 0}},    {4, 0, {0, 0, 3}},
        {5, 0, {1, 0, 0}},   {6, 0, {0, 2, 0}},   {0, 0, {0, 0, 0}},    {9, 0, {0, 0, 0}},
        {1, 1, {10, 2, 3}},  {3, 1, {1, 2, 30}},  {5, 1, {1, 20, 30}},  {0, 1, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " branch " << c.branch);
        ASSERT_TRUE(h->Load(0, {AcmMotionRecord(5080, CkTranslateEraseBlock(c.axis, c.branch), 1, 2)}));
        h->Branch().matrix.m[12] = 10;
        h->Branch().matrix.m[13] = 20;
        h->Branch().matrix.m[14] = 30;
        SpMatrix parent;
        SpkMatrixUnit(&parent);
        SpkMatrixRotateY(&parent, 5000);
        parent.m[12] = 1;
        parent.m[13] = 2;
        parent.m[14] = 3;
        // Outside its window the module leaves the matrix alone.
        for (int i = 0; i < 4; ++i) {
            const SpMatrix m = h->Frame(1.0f, &parent);
            const bool inside = i == 1 || i == 2;
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(inside ? c.want[k] : parent.m[12 + k], m.m[12 + k]) << i;
            }
            for (int k = 0; k < 12; ++k) EXPECT_EQ(parent.m[k], m.m[k]) << "rotation kept";
        }
    }
    // Without a block the module fails and changes nothing.
    ASSERT_TRUE(h->Load(0, {AcmMotionRecord(5080, nullptr)}));
    SpMatrix parent;
    SpkMatrixUnit(&parent);
    parent.m[14] = 4;
    EXPECT_EQ(4.0f, h->Frame(1.0f, &parent).m[14]);
}

} // namespace

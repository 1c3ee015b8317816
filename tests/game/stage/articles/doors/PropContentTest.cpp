// The door family's content read back through the game's own readers: every door
// row's motions are there and run past the frames the doors stop at, a content door
// swings its quads, the lift's closings run past the frames their effects wait for,
// the cars, fittings and broken models are 3D objects where the props look for them,
// each with its own labelled picture, and the part meshes build.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/frame/data/DataMgr.h"
#include "game/stage/articles/doors/Door.h"
#include "game/stage/articles/doors/Shutter.h"
#include "game/stage/articles/doors/StageParts.h"
#include "game/stage/background/LateArenaRows.h"
#include "game/stage/background/St2ShaftRows.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "tests/game/stage/articles/PropKit.h"

using articlekit::Record;

// The framework's lower services (graphics/HySystem.h, whose Xlib macros the
// collision headers do not survive).
void _hySystemInstallLowerServices();
void _hySystemClearLowerServices();

namespace propcontenttest {

class PropContentTest : public propkit::PropFixture {
protected:
    void SetUp() override
    {
        PropFixture::SetUp();
        // The morph doors' morph data relocates through the framework, as in the game.
        _hySystemInstallLowerServices();
        for (const CkBank& bank : CkPropBanks())
            ASSERT_EQ(1, frame.LoadBank(propkit::WithoutPictures(bank))) << bank.number;
    }
    void TearDown() override
    {
        PropFixture::TearDown();
        _hySystemClearLowerServices();
    }
};

TEST_F(PropContentTest, EveryDoorRowsMotionsAreThereAndRunPastTheRowsFrames)
{
    for (const DoorMotionRow& row : DoorMotionTable) {
        SCOPED_TRACE(row.type);
        for (const DoorMotionRow::Motion* m : {&row.open, &row.close}) {
            if (m->bank < 0 || m->item < 0)
                continue;
            const HyMotion* motion = DataMgr_GetMotion(m->bank, m->item);
            ASSERT_NE(nullptr, motion) << m->bank << "/" << m->item;
            EXPECT_GE(motion->GetMaxMotionFrame(), float(std::max(m->start, m->end)));
            EXPECT_GT(motion->GetMaxMotionFrame(), motion->GetStartMotionFrame());
        }
    }
    for (int item : {23, 25})
        EXPECT_NE(nullptr, DataMgr_GetMotion(SHUTTER_IDLE_BANK, item));
    EXPECT_NE(nullptr, DataMgr_GetMotion(TRIGDOOR_BLOWN_BANK, TRIGDOOR_BLOWN_ITEM));
    EXPECT_GT(DataMgr_GetMotion(LIFT_BANK, CSHUTTER_ST2_LIFT::ReqMotTable[2])->GetMaxMotionFrame(),
              LIFT_VANISH_FRAME_SUCCESS);
    EXPECT_GT(DataMgr_GetMotion(LIFT_BANK, CSHUTTER_ST2_LIFT::ReqMotTable[3])->GetMaxMotionFrame(),
              LIFT_VANISH_FRAME_FAILURE);
    EXPECT_NE(nullptr, DataMgr_GetMotion(LIFT_BANK, LIFT_IDLE_ITEM));
    for (const ElevatorPartsRow& parts : CELEVATOR01::m_ElevatorPartsTable) {
        EXPECT_NE(nullptr, DataMgr_GetMotion(parts.motionBank, parts.motionItem));
        for (int object : {parts.carItem, parts.secondItem})
            if (object >= 0) {
                EXPECT_NE(nullptr, DataMgr_GetObject3D(parts.modelBank, object)) << parts.modelBank << "/" << object;
            }
    }
}

TEST_F(PropContentTest, AContentDoorSwingsItsQuadsOpenAndTheShutterRises)
{
    // Type 3's leaves on nodes 1 and 2 of the props' figure, posed by bank 111's motions.
    SArticleCreateParam r = Record(ARTICLE_KIND_DOOR01, 5, 3, DOOR_STATE_CLOSED);
    CDOOR01* d = Make<CDOOR01>(r);
    DoorQuad closed[DOOR_QUADS], open[DOOR_QUADS];
    ASSERT_EQ(2, d->CalcQuads(closed));
    d->Message(DOOR_MSG_OPEN, 0);
    for (int i = 0; i < 200 && d->m_Param != DOOR_STATE_OPEN; ++i)
        frame.Frame();
    ASSERT_EQ(DOOR_STATE_OPEN, d->m_Param);
    ASSERT_EQ(2, d->CalcQuads(open));
    // The first corner (1, 33, 0) above node 1 has turned a quarter round y.
    KfVectorNNGL p = KfPoint(closed[0].p[0].x, closed[0].p[0].y, closed[0].p[0].z), a, b;
    KfCalcPoint(&a, &closed[0].matrix, &p);
    KfCalcPoint(&b, &open[0].matrix, &p);
    EXPECT_NEAR(1.0f, a.x, 1e-3f);
    // At rest a frame before the motion's end, posed at the frame before that.
    const float turned = 1.5707963f * (CK_DOOR_FRAMES - 2) / CK_DOOR_FRAMES;
    EXPECT_NEAR(std::cos(turned), b.x, 1e-3f);
    EXPECT_NEAR(std::sin(turned), std::fabs(b.z), 1e-3f);

    SArticleCreateParam s = Record(ARTICLE_KIND_DOOR01, 209, 34, DOOR_STATE_OPEN);
    CDOOR01* shutter = Make<CDOOR01>(s);
    KfMatrixNNGL node;
    shutter->GetObj(0)->GetNodeMatrix(&node, 0);
    EXPECT_NEAR(CK_SHUTTER_RISE, node.m[13], 1e-3f) << "open: the close motion's first frame, risen";
}

TEST_F(PropContentTest, TheFittingsAndBrokenModelsAreObjectsAndThePartMeshesBuild)
{
    for (int object : {38, 6, 7, 8, 9, 5, 20, 61, 62, 63, 64, 65, 12, 13, 15, 16, 11})
        EXPECT_NE(nullptr, DataMgr_GetObject3D(STAGEPARTS02_BANK, object)) << object;
    EXPECT_NE(nullptr, DataMgr_GetObject3D(160, 14));
    const KfVectorNNGL at = KfPoint(0, 0, 0);
    const int key = CBgColliMgr::CreateBgCollisionMulti(160, 16, &at, 0, nullptr);
    EXPECT_NE(0, key);
    CBgColliMgr::DestroyBgCollisionMulti(key);

    // Bank 126's share, laid into a bank of its own here.
    articlekit::BankItems b;
    for (const auto& [item, mesh] : CkStagePartsMeshes126())
        b.Put(item, mesh);
    ASSERT_EQ(1, frame.LoadBank(126, b.items));
    for (int item = 29; item <= 32; ++item) {
        const int k = CBgColliMgr::CreateBgCollisionMulti(126, item, &at, 0, nullptr);
        EXPECT_NE(0, k) << item;
        CBgColliMgr::DestroyBgCollisionMulti(k);
    }
}

// Every prop model is drawn with its own labelled picture: its bank ends in an archive of
// one picture a model and as many texture tables, which the loader pairs with the
// models in order; neighbouring models' pictures differ (their label and colour name
// them).
TEST_F(PropContentTest, EveryPropModelCarriesItsOwnLabelledPicture)
{
    const std::vector<CkBank> banks = CkPropBanks();
    for (const CkPropModelSet& set : CK_PROP_MODEL_SETS) {
        SCOPED_TRACE(set.bank);
        const auto bank = std::find_if(banks.begin(), banks.end(), [&](const CkBank& b) { return b.number == set.bank; });
        ASSERT_NE(banks.end(), bank);
        const std::vector<CkItem>& list = bank->lists[0];
        const auto archive = std::find_if(list.begin(), list.end(), [](const CkItem& i) { return i.Tag() == "HTEX"; });
        ASSERT_NE(list.end(), archive);
        int models = 0, tables = 0;
        for (auto it = list.begin(); it != list.end(); ++it) {
            models += it->Tag() == "HMDL";
            if (it->Tag() == "HTTB") {
                EXPECT_GT(it, archive) << "a table follows its list's archive";
                ++tables;
            } else if (it > archive) {
                ADD_FAILURE() << "item " << (it - list.begin()) << " after the pictures: " << it->Tag();
            }
        }
        // Bank 140 also holds the stage-2 shaft's segments after the door family's models,
        // bank 160 the stage-4 clock's layout-row panels.
        int rows = set.bank == ST2SHAFT_BANK ? ST2SHAFT_SEGMENTS : 0;
        for (const LateArenaRow& r : LateArenaRows)
            rows += r.bank == set.bank ? r.count : 0;
        EXPECT_EQ(set.models + rows, models);
        EXPECT_EQ(set.models + rows, tables);
        const CkPicture first = CkPropModelPicture(set.bank, 0);
        ASSERT_FALSE(first.texels.empty()) << "DejaVu Sans is there";
        if (set.models > 1) {
            EXPECT_NE(first.texels, CkPropModelPicture(set.bank, 1).texels);
        }
    }
    EXPECT_EQ("broken part", CkPropModelName(160, 14));
    EXPECT_EQ("crate", CkPropModelName(CK_SCENE_FIGURE_BANK, CK_SCENE_CRATE));
}

} // namespace propcontenttest

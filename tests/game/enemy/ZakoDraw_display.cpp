// A zako of the generated figure (bank 193) drawn in the game scene over the stand-in
// stage's floor: its shadow model adds to the picture near the floor and not 30 units
// up or with the shadow turned off.
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "tests/game/effect/EffectSceneDisplay.h"
#include "tests/game/enemy/ZakoKit.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

// Each test zako is built by Make, run and counted by LitAfterFrames, then taken down by Remove,
// so a row's picture holds no zako from the row before.
class ZakoDrawDisplay : public EffectSceneDisplay {
protected:
    void SetUp() override
    {
        EffectSceneDisplay::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be checked here before going on.
        if (HasFatalFailure())
            return;
        EnemyNeighbours_Install(&mgr);
        const CkFigureBankDesc zako = CkResidentFigures()[0];
        frame.data.Write(zakokit::kZakoBank, CkBankLists(CkFigureBank(zako), zakokit::kZakoBank));
        frame.data.Load(zakokit::kZakoBank);
        CkBank stage = CkStage01Bank();
        // Empties the entries before ST1SCENERY_MESH but keeps their places, so the mesh stays at
        // the index that the collision is created from below.
        for (int i = 0; i < ST1SCENERY_MESH; ++i)
            stage.lists[0][size_t(i)] = CkEmptyItem();
        frame.data.Write(stage.number, CkBankLists(stage, stage.number));
        frame.data.Load(stage.number);
        // The flush comes before the asserts because they expect both banks to be loaded already.
        g_pJobMgr->Flush();
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(zakokit::kZakoBank));
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(ST1SCENERY_BANK));
        CBgColliMgr::DestroyBgCollisionAll();
        new_BgColliMgr(frame.ModeTask());
        ASSERT_EQ(1, BgColliMgr_CreateWhenLoaded(ST1SCENERY_BANK, ST1SCENERY_MESH));
    }
    void TearDown() override
    {
        EffectSceneDisplay::TearDown();
        EnemyNeighbours_Install(nullptr);
        CBgColliMgr::DestroyBgCollisionAll();
    }
    void OpenCameras() override { frame.Open(false); }
    void CloseCameras() override { frame.Close(); }

    // A zako at (0, y, -kDistance) whose shadow model is a copy of the figure, drawn.
    TestZako* Make(float y, uint32_t flags = 0)
    {
        SEnemyCreateParam r = enemykit::Record(0, ZXALL_WAIT, flags);
        r.m_Pos[1] = y;
        r.m_Pos[2] = -kDistance;
        auto* z = new TestZako(frame.ModeTask(), &r, &slot);
        z->m_pShadowObj = DataMgr_DuplicateObject3D(zakokit::kZakoBank, 3);
        return z;
    }
    // Counts the lit pixels of one more frame after the given number, so 3 means four frames in
    // all.
    int LitAfterFrames(int frames)
    {
        for (int i = 0; i < frames; ++i)
            frame.Frame();
        frame.Frame(true);
        return LitArea(Render()).count;
    }
    void Remove(TestZako* z)
    {
        // The shadow pointer is read before Kill, because z is not touched again once the frame
        // after it has run.
        HyObject3D* shadow = z->m_pShadowObj;
        z->Kill();
        frame.Frame();
        if (shadow)
            shadow->Destroy();
    }

    FakeGameFrame frame;
    RecordingEnemyMgr mgr;
    CZakoBase* slot = nullptr;
};

} // namespace

TEST_F(ZakoDrawDisplay, ShadowShowsNearTheFloorOnly)
{
    // Rows come in pairs at one height, with and without the shadow flag, so the body counts alike
    // in both and a difference comes from the shadow.
    const struct {
        const char* what;
        float y;
        uint32_t flags;
    } rows[] = {{"near the floor", 1.0f, 0}, {"without shadow", 1.0f, ENEMY_CF_NO_SHADOW},
                {"30 up", 30.0f, 0}, {"30 up without shadow", 30.0f, ENEMY_CF_NO_SHADOW}};
    int lit[4] = {};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].what);
        TestZako* z = Make(rows[i].y, rows[i].flags);
        ASSERT_NE(nullptr, z->m_pShadowObj);
        lit[i] = LitAfterFrames(3);
        // The floor is found at height 0 from 30 up as well, so a missing shadow there is not due
        // to a missing floor.
        EXPECT_FLOAT_EQ(0.0f, z->m_FloorHeight);
        Remove(z);
    }
    // The margin is strict: with 1000 pixels lit without the shadow, at least 1051 are needed with
    // it.
    EXPECT_GT(lit[0], lit[1] + 50) << "the shadow adds to the picture";
    EXPECT_EQ(lit[2], lit[3]) << "30 up there is none";
}

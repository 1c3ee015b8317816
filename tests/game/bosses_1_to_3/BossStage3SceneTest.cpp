// The stage-3 fight's stand-in scene end to end: the program's own scene script under
// the event manager loads the banks as the content kit writes them for the tree (the
// props' bank 153 with the fight's pieces, meshes and motions; banks 142 and 184),
// starts the real fight script and asks for a section every three seconds. With a boss
// alive the sections follow the requests on that content; once its life is gone the
// fight ends three seconds later and the scene finishes it.
#include "tests/game/effect/EffectKit.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "game/bosses_1_to_3/BossMgr.h"
#include "game/bosses_1_to_3/BossStage3.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "tests/fixtures/BankPictures.h"
#include "tests/fixtures/EventSceneHost.h"
#include "tests/fixtures/FakeArticleMgr.h"
#include "tests/game/enemy/EnemyMgrKit.h"
#include "tools/contentkit/CkPropFigures.h"
#include "tools/contentkit/CkResident.h"
#include "tools/contentkit/CkStage3Boss.h"

namespace st3scene {

constexpr int kStage = 2;     // stage 3: fight type 2
constexpr int kBossScene = 9; // stage03_boss in the stage's table
constexpr int kBossKind = 35;
constexpr int kModeGame = 8;
constexpr int kFrameLimit = 3000;

CkBank PropBank(int number)
{
    for (CkBank& bank : CkPropBanks())
        if (bank.number == number)
            return WithoutPictures(std::move(bank));
    return CkBank{number, {}, {}};
}

// What one section left: trunk 5 and where, the moving meshes' places along z, the
// platform.
struct Section {
    int section;
    bool trunk5;
    float trunk5Z;
    std::vector<float> meshZ;
    bool platform;
};

} // namespace st3scene

class BossStage3SceneTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        ConfigMgr_Init(640, 480);
        frame.SetMode(st3scene::kModeGame);
        // Into the data folder only: the scene loads them.
        for (const CkBank& bank : {st3scene::PropBank(CK_ST3_FIGHT_BANK), WithoutPictures(CkSt3CommonBank()), CkSt3BossBank(),
                                   CkBank{CK_ST3BOSS_SOUND_BANK, {{CkItem("HSND", std::string(64, '\0'))}}, {}}})
            frame.data.Write(bank.number, CkBankLists(bank, bank.number));
        new_CamCtrlMgr(frame.ModeTask());
        EnemyMgrNeighbours_Install(&players);
        KitZako::initOK = true;
        savedBoss_ = EnemyMgr_SetBossFactory(st3scene::kBossKind, &MakeKitBoss);
        mgr = new CEnemyMgr(frame.ModeTask());
        articles.Install(frame.ModeTask());
        new CBossMgr(frame.ModeTask());
        scene.Install(frame.ModeTask());
        side = std::make_unique<SceneSideGame>(st3scene::kStage);
    }
    void TearDown() override
    {
        scene.Uninstall();
        frame.Close();
        EnemyMgr_SetBossFactory(st3scene::kBossKind, savedBoss_);
        EnemyMgrNeighbours_Install(nullptr);
        side.reset();
        ConfigMgr_Finish();
        EffectTest::TearDown();
    }

    static CBossStage_St3* Script()
    {
        return pBossMgr ? dynamic_cast<CBossStage_St3*>(pBossMgr->m_pScript) : nullptr;
    }
    static st3scene::Section Look(const CBossStage_St3* s)
    {
        st3scene::Section out{s->m_Section, s->m_pTrunk[5] != nullptr, s->m_TrunkMatrix[5].m[14], {}, s->m_PlatformKey != -1};
        for (const auto& [key, sub] : CBgColliMgr::ms_pList)
            if (sub->m_Move)
                out.meshZ.push_back(sub->m_Matrix.m[14]);
        return out;
    }

    CEnemyMgr* mgr = nullptr;
    RecordingEnemyMgrNeighbours players;
    FakeArticleMgr articles;
    EventSceneHost scene;
    std::unique_ptr<SceneSideGame> side;

private:
    EnemyBossFactory savedBoss_ = nullptr;
};

TEST_F(BossStage3SceneTest, SectionsFollowTheRequestsOnTheTreesContentAndTheFightEnds)
{
    ASSERT_EQ(1, scene.evt->SetEventTable(st3scene::kStage, st3scene::kBossScene));
    std::vector<st3scene::Section> sections;
    bool checkedStart = false;
    int frames = 0, killedAt = -1, endedAt = -1;
    for (; frames < st3scene::kFrameLimit; ++frames) {
        frame.Frame();
        frame.data.Steps();
        if (frames == 0) {
            // The scene makes no boss yet: the test's, made once the scene has started
            // (its start clears the enemies), keeps the fight going.
            SEnemyCreateParam r = emgrkit::Record(st3scene::kBossKind);
            ASSERT_EQ(1, mgr->CreateBoss(&r));
            mgr->m_pBoss->m_HP = 1000.0f; // whatever the tables give a boss without a class
        }
        CBossStage_St3* s = Script();
        if (!s) {
            if (checkedStart)
                break;
            continue;
        }
        if (!checkedStart && s->m_StepID == ST03BOSS01) {
            checkedStart = true;
            for (int m = 0; m < BOSSST3_MODEL_NUM; ++m)
                EXPECT_NE(nullptr, s->m_pModel[m]) << "model " << m;
            EXPECT_NE(nullptr, s->m_pVehicleMotion);
            for (int t = 0; t < 5; ++t)
                EXPECT_NE(nullptr, s->m_pTrunk[t]) << "tunnel trunk " << t << " on the article set";
            EXPECT_EQ(9, CamCtrlMgr_GetCamCtrlMode());
        }
        if (checkedStart && (sections.empty() || sections.back().section != s->m_Section))
            sections.push_back(Look(s));
        if (s->m_Section == BOSSST3_LAST_SECTION && killedAt < 0) {
            mgr->m_pBoss->m_HP = 0.0f;
            killedAt = frames;
        }
        if (s->m_bEnd && endedAt < 0)
            endedAt = frames;
    }
    ASSERT_TRUE(checkedStart) << "the scene started the fight";
    EXPECT_EQ(nullptr, Script()) << "the scene finished the fight";
    EXPECT_LT(frames, st3scene::kFrameLimit);
    ASSERT_EQ(6u, sections.size());
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const st3scene::Section& got = sections[size_t(k)];
        EXPECT_EQ(k, got.section);
        EXPECT_EQ(k == 3 || k == 4, got.trunk5) << "trunk 5 from bank 184's set";
        if (got.trunk5) {
            EXPECT_FLOAT_EQ(k == 3 ? 690.0f : 920.0f, got.trunk5Z);
        }
        EXPECT_EQ(k == 2, got.platform) << "the platform mesh, bank 153's item 4";
        // Section 0 has no mesh of its own; later ones one at their row, the platform's
        // at the origin beside it.
        std::vector<float> want;
        if (k > 0)
            want.push_back(230.0f * float(k));
        if (k == 2)
            want.push_back(0.0f);
        std::vector<float> got_z = got.meshZ;
        std::sort(got_z.begin(), got_z.end(), std::greater<float>());
        EXPECT_EQ(want, got_z);
    }
    // Steps 63 and 64 start in the frame after the boss's death, and the end flag is up
    // 180 units into 64.
    ASSERT_GT(endedAt, 0);
    EXPECT_GE(endedAt - killedAt, 180);
    EXPECT_LE(endedAt - killedAt, 183);
}

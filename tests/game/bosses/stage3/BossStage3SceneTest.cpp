// The stage-3 fight's stand-in scene end to end: the program's own scene script under
// the event manager loads the banks as the content kit writes them for the tree (the
// props' bank 153 with the fight's pieces, meshes and motions; banks 142 and 184),
// makes the boss and starts the real fight script, and asks for a section each time the
// boss raises its wait flag. Here a stand-in boss's flag goes up every three seconds:
// the sections follow the requests on that content; once its life is gone the fight
// ends three seconds later and the scene finishes it.
#include "tests/game/effect/EffectKit.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage3/Boss3AI.h"
#include "game/bosses/stage3/BossStage3.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "tests/fixtures/BankPictures.h"
#include "tests/fixtures/EventSceneHost.h"
#include "tests/fixtures/FakeArticleMgr.h"
#include "tests/game/enemy/EnemyMgrKit.h"
#include "tests/game/enemy/HitKit.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkStage3Boss.h"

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
        for (const CkBank& bank : {st3scene::PropBank(CK_ST3_FIGHT_BANK), WithoutPictures(CkSt3CommonBank()),
                                   WithoutPictures(CkSt3BossBank()),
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
        // The stand-in boss raises its wait flag every three seconds, as the boss does
        // on its way through the cells.
        if (frames % 180 == 179 && pEvtMgr && pEvtMgr->GetVar(2) == EVTMGR_VAR_UNSET)
            pEvtMgr->SetVar(2, 0);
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
            ASSERT_NE(nullptr, mgr->m_pBoss) << "the scene made the boss";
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

// The scene with the stage-3 boss itself: it holds the players, walks its cells on the
// rail camera's rides and its motions from bank 184, raises the wait flags the scene
// turns into sections, and shots at its weak point empty each cancel gauge it shows,
// until its life is gone; the fight script then ends and the scene finishes it.
class BossStage3FightTest : public BossStage3SceneTest {
protected:
    void SetUp() override
    {
        BossStage3SceneTest::SetUp();
        EnemyMgr_SetBossFactory(st3scene::kBossKind, &St3Boss_Create);
    }
};

TEST_F(BossStage3FightTest, ShotsEmptyingEachGaugeTakeTheBossFromCellZeroToTheScenesEnd)
{
    constexpr int kFightFrames = 12000;
    ASSERT_EQ(1, scene.evt->SetEventTable(st3scene::kStage, st3scene::kBossScene));
    std::vector<int> cells;
    std::vector<int> sections;
    int gauges = 0, frames = 0, diedAt = -1;
    bool started = false, held = false;
    for (; frames < kFightFrames; ++frames) {
        frame.Frame();
        frame.data.Steps();
        auto* boss = dynamic_cast<CST3BOSSAI*>(mgr->m_pBoss);
        CBossStage_St3* s = Script();
        if (s)
            started = true;
        else if (started)
            break;
        if (s && (sections.empty() || sections.back() != s->m_Section))
            sections.push_back(s->m_Section);
        if (!boss)
            continue;
        held = held || (boss->m_Cell == 0 && boss->m_bHolding);
        if (cells.empty() || cells.back() != boss->m_Cell)
            cells.push_back(boss->m_Cell);
        if (boss->m_State == ST3BOSS_DEAD && diedAt < 0)
            diedAt = frames;
        // A shot a frame at the weak point while a gauge stands.
        if (boss->m_State == ST3BOSS_BOSS01 && !boss->m_DamageOff && !boss->m_CancelSuccess &&
            boss->m_CancelHp > 0.0f) {
            HitMsgParam hit = HitMsg().Part(35).Get();
            boss->ColliHitMsg(&hit);
            gauges += boss->m_CancelSuccess;
        }
    }
    ASSERT_TRUE(started);
    EXPECT_TRUE(held) << "the boss holds the players in cell 0";
    EXPECT_EQ(nullptr, Script()) << "the scene finished the fight";
    EXPECT_LT(frames, kFightFrames);
    // The cells every fight passes: the opening, the hidden moves, each phase's gauge,
    // the three saw attacks, the throws, and the last loop.
    for (int c : {0, 1, 2, 3, 5, 9, 10, 11, 22, 23, 24, 25, 26, 27, 36, 38, 39, 40, 42, 43, 44, 46, 47, 48, 49, 51,
                  52, 53, 57, 59, 60, 61, 63, 66, 67, 77})
        EXPECT_NE(cells.end(), std::find(cells.begin(), cells.end(), c)) << "cell " << c;
    EXPECT_EQ(std::vector<int>({0, 1, 2, 3, 4, 5}), sections) << "one section a wait flag";
    EXPECT_GE(gauges, 7) << "each phase's gauge emptied by the shots";
    // The opening hold's strike hurts both players first; the later attacks find their
    // gauges already emptied by the shots, which spares the players.
    std::vector<std::string> hurt;
    for (const std::string& line : players.log)
        if (line.rfind("DamagePlayer 2 ", 0) == 0)
            hurt.push_back(line.substr(13));
    EXPECT_EQ(std::vector<std::string>({"2 27"}), hurt);
    ASSERT_GT(diedAt, 0);
    // The boss ends the fight when its death motion (120 frames) has played, before
    // the script's own three seconds.
    EXPECT_GE(frames - diedAt, CkSt3BossMotionFrames(33));
    EXPECT_LE(frames - diedAt, 183);
}

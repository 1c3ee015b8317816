// The stage-1 boss scene end to end: the program's own stand-in scene script under the
// event manager, the real fight script, boss manager, enemy manager and camera
// controller, and the boss the script makes with the hit shapes it gives kind 33; the
// grenades are let loose; player 1 shoots the open weak point in every damage step, so
// the boss's attacks break off and ask for the next block, the last block's finisher
// kills it and sets the route, and the script asks for the death scene, finishes
// the fight and clears the stage.
// Xlib's close-down mode DestroyAll (from a display header of another file of this
// unit) would take the collision manager's member of that name.
#undef DestroyAll
#include <algorithm>
#include <cmath>

#include "tests/desk/DeskFightKit.h"
#include "tests/game/bosses/BossKit.h"

#include "game/bosses/stage1/Boss1AI.h"
#include "game/bosses/base/BossMgr.h"
#include "game/bosses/base/BossStepDef.h"
#include "game/enemy/EnemyHit.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/player/GunMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/background/St1CorridorRows.h"
#include "graphics/HyCamera.h"
#include "graphics/HyObject3D.h"
#include "graphics/HySystem.h"
#include "tests/desk/DeskCadence.h"
#include "tests/desk/DeskSight.h"
#include "tests/game/enemy/ShotKit.h"
#include "game/player/SubWeapon.h"
#include "game/player/collision/CollisionFile.h"
#include "game/stage/events/CheckPointMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tests/game/bosses/stage1/St1BossBank.h"
#include "tools/contentkit/content/CkBoss1.h"
#include "tools/contentkit/content/CkResident.h"
// Again: the cabinet's header for the desk's aim brings Xlib's macro back.
#undef DestroyAll

namespace st1scene {

constexpr int kStage = 0;
constexpr int kBossScene = 7;
constexpr int kBossEvent = 1;
constexpr int kBossCheckPoint = 7;
// The rail camera's fight runs some minutes: the test runs four frame units a frame.
constexpr float kStep = 4.0f;
constexpr int kFrameCap = 8000;

} // namespace st1scene

class St1BossSceneTest : public BossTest {
protected:
    void SetUp() override
    {
        BossTest::SetUp();
        sound.Open();
        ASSERT_EQ(1, LoadGaugeBank());
        ASSERT_EQ(1, frame.LoadBank(St1BossFigureBankWithoutPictures()));
        ASSERT_EQ(1, frame.LoadBank(CK_ST1BOSS_CAMERA_BANK, St1BossCameraList()));
        new_CamCtrlMgr(frame.ModeTask());
        new CEnemyMgr(frame.ModeTask());
        new CBossMgr(frame.ModeTask());
        grenades = new CSubWeaponMgr(frame.ModeTask());
        grenades->m_bDisable = 1;
        evt = new CEvtMgr(frame.ModeTask());
        checkPoints = new CCheckPointMgr(frame.ModeTask());
        EvtMgr_InstallTables(nullptr);
        frame.SetStep(st1scene::kStep);
    }
    void TearDown() override
    {
        BossTest::TearDown();
        CCollisionFileManage::DestroyAll();
        EvtMgr_InstallTables(nullptr);
        sound.Close();
    }

    RecordingSoundMgr sound;
    CSubWeaponMgr* grenades = nullptr;
    CEvtMgr* evt = nullptr;
    CCheckPointMgr* checkPoints = nullptr;
};

TEST_F(St1BossSceneTest, TheSceneMakesTheBossAndAsksForItsDeathAfterTheKillingShot)
{
    ASSERT_EQ(1, evt->SetEventTable(st1scene::kStage, st1scene::kBossScene));
    int frames = 0, shots = 0;
    bool killed = false, sawDeathScene = false;
    CST1BOSSAI* seen = nullptr;
    // What the boss showed while it lived: the stage's end takes it away.
    int eventId = -1;
    bool clothWorn = false, hitShapes = false, grenadesLoose = false;
    for (; frames < st1scene::kFrameCap; ++frames) {
        frame.Frame();
        frame.data.Steps();
        CST1BOSSAI* b = CST1BOSSAI::ms_pCST1BOSSAI;
        if (b && !seen) {
            // Four cancels' share and a little more: the last block's finisher kills.
            b->m_HP = b->m_MaxHP = 5.0f * b->m_CancelAmount + 200.0f;
            seen = b;
            eventId = b->m_EventId;
            clothWorn = std::all_of(std::begin(b->m_Cloth.m_pPiece), std::end(b->m_Cloth.m_pPiece),
                                    [](CClothPiece* p) { return p != nullptr; });
            hitShapes = CCollisionFileManage::GetEntry(ST1BOSS_TYPE) != nullptr;
            grenadesLoose = grenades->m_bDisable == 0;
        }
        if (b && !seen->m_Cloth.m_pPiece[0])
            break; // no cloth: the bank is not the scene's
        const int step = BossMgr_GetBossStageState();
        const bool damageStep =
            std::find(std::begin(kSt1BossDamageSteps), std::end(kSt1BossDamageSteps), step) !=
            std::end(kSt1BossDamageSteps);
        if (b && !killed && damageStep && !b->m_Immortal && !b->m_Cancelled && b->m_State != ST1BOSS_SUBWEAPON) {
            EXPECT_EQ(-99, pEvtMgr->GetVar(EVTMGR_VAR_ROUTE)) << "no route before the kill";
            HitMsgParam hit{};
            hit.m_Owner = 1;
            hit.m_PartCode = ST1BOSS_WEAK_PART;
            hit.m_bNoPoint = 1;
            b->ColliHitMsg(&hit);
            ++shots;
            killed = b->m_HP <= 0.0f;
            if (killed) {
                EXPECT_EQ(ST1BOSS_ROUTE_PLAYER1, pEvtMgr->GetVar(EVTMGR_VAR_ROUTE));
            }
        }
        sawDeathScene = sawDeathScene || (b && b->m_State == ST1BOSS_EPILOGUE);
        if (killed && sawDeathScene && !pBossMgr->m_pScript)
            break;
    }
    ASSERT_NE(nullptr, seen) << "the scene made the boss";
    EXPECT_EQ(st1scene::kBossEvent, eventId);
    EXPECT_TRUE(clothWorn) << "the boss wears its cloth";
    EXPECT_TRUE(hitShapes) << "kind 33's hit shapes from bank 182";
    EXPECT_TRUE(grenadesLoose) << "the grenades are let loose";
    EXPECT_GT(shots, 0) << "block 01 came";
    EXPECT_TRUE(killed) << "the blocks ran to the finisher after " << shots << " shots, at step "
                        << BossMgr_GetBossStageState();
    EXPECT_TRUE(sawDeathScene) << "the script asked for state 549 after the kill";
    EXPECT_EQ(nullptr, pBossMgr->m_pScript) << "and finished the fight";
    EXPECT_LT(frames, st1scene::kFrameCap);
    EXPECT_EQ(1, checkPoints->m_Pass[st1scene::kBossCheckPoint]);
    // The stage is cleared: FINISH leaves the context without a record (an END would
    // hold it on itself).
    for (int i = 0; i < 10 && evt->m_Main.record; ++i)
        frame.Frame();
    EXPECT_EQ(nullptr, evt->m_Main.record) << "the scene finished the stage";
}

// ---- The desk player ----

// The whole-game run's desk player against the boss, on the scene's own script,
// cameras and hit shapes and the corridor's collision as the fight lays its rows, at
// the emulated game's frame step in the desk's 640 x 480 window: its cadence
// (DeskCadence), its shots through the cabinet's aim (ShootDeskPixel), at the middle of
// the point marker whenever the marker shows (DeskMarkerPixel), else along its sweep. Shots
// only drain the cancel gauge, so the boss dies of five cancelled blocks; the
// corridor must not stand between the camera and the boss wading below the fight's
// ground, or the fight goes on until grenades the desk no longer has end its blocks.
class St1DeskFightTest : public St1BossSceneTest {
protected:
    void SetUp() override
    {
        St1BossSceneTest::SetUp();
        // The corridor's floor meshes alone: nothing here is drawn.
        CkBank corridor = CkSt1BossCorridorBank();
        for (int i = 0; i < St1CorridorMeshItem(0); ++i)
            corridor.lists[0][size_t(i)] = CkEmptyItem();
        ASSERT_EQ(1, frame.LoadBank(corridor));
        new CBgMgr(frame.ModeTask());
        new_BgColliMgr(frame.ModeTask());
        attack = new CAttackColliMgr(frame.ModeTask());
        gun = new CGunMgr(frame.ModeTask());
        // The gun's record is the test's to write.
        gun->m_flags |= ML_TASK_FLAG_SKIP_MAIN;
        frame.SetStep(kDeskStep);
    }
    void TearDown() override
    {
        CBgColliMgr::DestroyBgCollisionAll();
        St1BossSceneTest::TearDown();
    }
    // Where the boss's point marker shows in the fight camera's window, when it does.
    static bool MarkerPlace(const CST1BOSSAI* boss, float* x, float* y)
    {
        return boss->m_PointMarkerFlag && !boss->m_Immortal && DeskMarkerPlace(boss, x, y) && *x >= 0.0f &&
               *y >= 0.0f && *x < float(kDeskWidth) && *y < float(kDeskHeight);
    }

    CAttackColliMgr* attack = nullptr;
    CGunMgr* gun = nullptr;

private:
    DeskWindow window_;
};

TEST_F(St1DeskFightTest, TheDeskPlayerShootingAtTheMarkerKillsTheBossThroughTheCorridor)
{
    pConfigMgr->m_pEep->difficulty = 0;
    ASSERT_EQ(1, evt->SetEventTable(st1scene::kStage, st1scene::kBossScene));
    CST1BOSSAI* boss = nullptr;
    for (int f = 0; f < 200 && !boss; ++f) {
        frame.Frame();
        frame.data.Steps();
        boss = CST1BOSSAI::ms_pCST1BOSSAI;
    }
    ASSERT_NE(nullptr, boss);
    // Measured: dead at frame 2771 after 132 shots at the marker (at 2956 after 192 when
    // the corridor was 60 wide and its walls stopped some of them; when its floor lay at
    // the ground, it stopped every marker shot from block 03 on, the boss alive at 20000).
    const int kBound = 3500;
    int frames = 0, markerShots = 0;
    DeskCadence desk;
    for (; frames < kBound && CST1BOSSAI::ms_pCST1BOSSAI == boss && boss->m_HP > 0.0f; ++frames) {
        float mx = 0.0f, my = 0.0f;
        const bool marker = MarkerPlace(boss, &mx, &my);
        const bool pull = desk.Next(PlMgr_IsCatched() != 0) == DeskAct::kPull;
        if (pull)
            desk.Aimed(marker);
        if (pull && desk.Fires()) {
            int x = 0, y = 0;
            DeskSweepPoint(desk.Pulls() - 1, &x, &y);
            if (marker) {
                DeskMarkerPixel(mx, my, &x, &y);
                ++markerShots;
            }
            ASSERT_TRUE(ShootDeskPixel(attack, gun, x, y, kDeskWidth, kDeskHeight));
        }
        frame.Frame();
        frame.data.Steps();
    }
    desk.Record();
    EXPECT_TRUE(CST1BOSSAI::ms_pCST1BOSSAI != boss || boss->m_HP <= 0.0f)
        << "alive at frame " << frames << " with " << boss->m_HP << " HP after " << desk.Told() << ", "
        << markerShots << " at the marker";
}

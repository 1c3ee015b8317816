// The stage-5 boss scene end to end: the program's own stand-in scene script under the
// event manager, the real fight script and camera controller, the boss with the hit
// shapes the script gives its kind, and the players' shots through the attack
// collision manager's scan: a shot on the cloak only rings, shots on the body bleed the
// boss down, and once it is dead the fight and the scene end. Then the whole fight as
// the player at the desk of the long runs plays it, through the fight's own camera.
#include "tests/game/bosses/stage5/St5BossKit.h"

#include "game/bosses/stage5/BossStageSt5.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/UiHost.h"
#include "game/frame/ui/UiGameHost.h"
#include "game/player/GunMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/player/collision/CollisionFile.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyObject3D.h"
#include "graphics/HySystem.h"
#include "tests/desk/DeskCadence.h"
#include "tests/desk/DeskFightKit.h"
#include "tests/desk/DeskSight.h"
#include "tests/game/enemy/ShotKit.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"
// Xlib's close-down mode DestroyAll (from the display headers HySystem.h brings in)
// would take the collision manager's member of that name.
#undef DestroyAll

namespace st5scene {

constexpr int kSt5Stage = 4;
constexpr int kSt5BossScene = 6;

} // namespace st5scene

using namespace st5;
using namespace st5scene;

class St5BossSceneTest : public St5BossTest {
protected:
    void SetUp() override
    {
        St5BossTest::SetUp();
        BossMgr_FinishBossStage();
        savedStage = BossMgr_SetStageFactory(kSt5Stage, &BossStage_St5_Create);
        ASSERT_EQ(1, frame.LoadBank(CkSt5CameraBank()));
        CkBank shapes{CK_ST5BOSS_COLLISION_BANK, {{}}, {}};
        ASSERT_TRUE(CkSt5AddCollision(&shapes));
        ASSERT_EQ(1, frame.LoadBank(shapes));
        new CBgMgr(frame.ModeTask());
        new_BgColliMgr(frame.ModeTask());
        evt = new CEvtMgr(frame.ModeTask());
        EvtMgr_InstallTables(nullptr);
        side->game->m_Stage = kSt5Stage;
    }
    void TearDown() override
    {
        CBgColliMgr::DestroyBgCollisionAll();
        CCollisionFileManage::DestroyAll();
        BossMgr_SetStageFactory(kSt5Stage, savedStage);
        St5BossTest::TearDown();
        EvtMgr_InstallTables(nullptr);
    }

    // The boss scene started until it has made the boss (null when it does not).
    RecordedSt5Boss* StartScene()
    {
        if (evt->SetEventTable(kSt5Stage, kSt5BossScene) != 1)
            return nullptr;
        RecordedSt5Boss* boss = nullptr;
        for (int f = 0; f < 20 && !boss; ++f) {
            Frames(1);
            boss = static_cast<RecordedSt5Boss*>(mgr->m_pBoss);
        }
        return boss;
    }

    CEvtMgr* evt = nullptr;
    BossStageFactory savedStage = nullptr;
};

TEST_F(St5BossSceneTest, TheCloakRingsShotsBleedTheBossAndTheSceneEnds)
{
    RecordedSt5Boss* boss = StartScene();
    ASSERT_NE(nullptr, boss) << "the scene made the boss";
    EXPECT_EQ(ST5BOSS_WAIT, boss->m_State);
    EXPECT_NE(nullptr, pBossMgr->m_pScript) << "and started the fight script";
    const CCollisionFileManage::EnemyCollision* shapes = CCollisionFileManage::GetEntry(ST5BOSS_TYPE);
    ASSERT_NE(nullptr, shapes) << "and gave its kind the hit shapes of bank 168";
    EXPECT_EQ(int(std::size(CK_ST5BOSS_PARTS)), shapes->m_ShapeNum);

    // The rise: the boss climbs the 150 frames of its wait towards 200 above the camera.
    KfVectorNNGL eye, start, risen;
    CamCtrlMgr_GetCamPosition(&eye);
    boss->GetBasePosQuick(start);
    Frames(100);
    boss->GetBasePosQuick(risen);
    EXPECT_GT(risen.y, start.y + 50.0f);

    // The cloak hangs on the boss: its draw centre a few units below the boss's centre,
    // every corner of its hit triangles within the cloak's reach of it.
    {
        KfVectorNNGL centre, drawn;
        boss->GetCenterPos(centre);
        KfGetMatrixTranslation(&drawn, boss->GetDrawMatrixSt5Boss());
        const auto far = [&](const KfVectorNNGL& v) {
            const KfVectorNNGL d = v - centre;
            return KfGetVectorScalar(&d);
        };
        EXPECT_LT(far(drawn), 6.0f) << "the draw centre, taken 4.44 below the centre and turned";
        for (int i = 0; i < ST5BOSS_CLOAK_CORNERS; ++i) {
            EXPECT_LT(far(boss->m_vColliVertex[i]), 40.0f) << "corner " << i;
            if (i < 30) {
                EXPECT_LT(boss->m_vColliVertex[i].y, centre.y) << "corner " << i << " hangs below the centre";
            }
        }
    }

    // A shot at the cloak triangle nearest the camera meets it first: it rings and costs nothing.
    Frames(1);
    int nearest = 0;
    float best = 1e30f;
    KfVectorNNGL mid[ST5BOSS_TRIANGLES];
    CamCtrlMgr_GetCamPosition(&eye);
    for (int i = 0; i < ST5BOSS_TRIANGLES; ++i) {
        const KfVectorNNGL& a = boss->m_vColliVertex[kSt5BossTriangle[i][0]];
        const KfVectorNNGL& b = boss->m_vColliVertex[kSt5BossTriangle[i][1]];
        const KfVectorNNGL& c = boss->m_vColliVertex[kSt5BossTriangle[i][2]];
        mid[i] = KfPoint((a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f);
        const float d = (mid[i].x - eye.x) * (mid[i].x - eye.x) + (mid[i].y - eye.y) * (mid[i].y - eye.y) +
                        (mid[i].z - eye.z) * (mid[i].z - eye.z);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    const float hp = boss->m_HP;
    RecordingSoundMgr::Cues();
    NewSoundFrame();
    ShootAt(attack, mid[nearest]);
    Frames(1);
    std::vector<int> common;
    St5Cues(&common);
    EXPECT_TRUE(boss->damages.empty()) << "the cloak took the shot";
    EXPECT_FLOAT_EQ(hp, boss->m_HP);
    ASSERT_FALSE(common.empty()) << "and rang";
    EXPECT_GE(common[0], 75573);
    EXPECT_LE(common[0], 75575);

    // Shots at the boss's root meet its body (the root's or the centre's capsule) and
    // bleed it down a tenth of a body shot at a time (no attack opens the cancel window
    // here).
    int shots = 0;
    while (boss->m_State == ST5BOSS_WAIT || shots < 30) {
        KfVectorNNGL root;
        boss->GetNodePos(root, 3);
        ShootAt(attack, root);
        Frames(1);
        ++shots;
        ASSERT_LT(shots, 400);
    }
    ASSERT_FALSE(boss->damages.empty()) << "no shot reached the body";
    float dealt = 0.0f;
    for (const Damage& d : boss->damages) {
        EXPECT_TRUE(d.part == 3 || d.part == 22) << d.part;
        EXPECT_NEAR(St5Boss_Vital(0, false) / 10.0f, d.amount, 1e-5f);
        dealt += d.amount;
    }
    EXPECT_GT(int(boss->damages.size()), shots / 2);
    EXPECT_NEAR(hp - dealt, boss->m_HP, 1e-3f);

    // Near its end, the next body shots kill it; the fight script sees the death, ends
    // the fight, and the scene lets the boss go and closes the fight.
    boss->m_HP = 0.2f;
    int frames = 0;
    bool dead = false;
    while (mgr->m_pBoss && frames < 2000) {
        if (!dead && mgr->m_pBoss == boss) {
            dead = boss->m_bDead != 0;
            KfVectorNNGL root;
            boss->GetNodePos(root, 3);
            ShootAt(attack, root);
        }
        Frames(1);
        ++frames;
    }
    EXPECT_TRUE(dead);
    EXPECT_EQ(nullptr, mgr->m_pBoss) << "the scene let the boss go";
    for (int f = 0; f < 10 && pBossMgr->m_pScript; ++f)
        Frames(1);
    EXPECT_EQ(nullptr, pBossMgr->m_pScript) << "and closed the fight";
    EXPECT_LT(frames, 2000);
}

// The fight runs on from its first attack: the sweep first, each next attack one the
// phase-0 choice allows, the players hurt by the attacks they do not cancel, and shots
// at the body while the second attack's window is open cancelling it.
TEST_F(St5BossSceneTest, TheFightRunsThroughItsAttacks)
{
    RecordedSt5Boss* boss = StartScene();
    ASSERT_NE(nullptr, boss);
    std::vector<int> attacks;
    std::vector<std::string> hurt;
    bool cancelled = false;
    for (int f = 0; f < 3000 && attacks.size() < 5; ++f) {
        const int s = boss->m_State;
        if (s >= ST5BOSS_ATK01A && s <= ST5BOSS_ATK04_CANCEL && (attacks.empty() || attacks.back() != s))
            attacks.push_back(s);
        if (attacks.size() == 2 && boss->m_bCancelMode) {
            KfVectorNNGL root;
            boss->GetNodePos(root, 3);
            ShootAt(attack, root);
        }
        Frames(1);
        const int now = boss->m_State;
        cancelled = cancelled || (now > ST5BOSS_ATK01A && now <= ST5BOSS_ATK04_CANCEL && (now - ST5BOSS_ATK01A) % 2 == 1);
        for (const std::string& line : players.log)
            if (line.rfind("DamagePlayer", 0) == 0)
                hurt.push_back(line);
        players.log.clear();
    }
    ASSERT_EQ(5u, attacks.size()) << "the fight stalled";
    EXPECT_EQ(ST5BOSS_ATK01A, attacks[0]);
    EXPECT_EQ(attacks[1] + 1, attacks[2]) << "the second attack was cancelled";
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(0, boss->m_iPhase);
    // Each attack (or its recovery) hands over to one the choice allows.
    for (size_t i = 0; i + 1 < attacks.size(); ++i) {
        if (attacks[i + 1] == attacks[i] + 1)
            continue;
        const int a = St5Boss_NextState(0, attacks[i], [] { return 0; });
        const int b = St5Boss_NextState(0, attacks[i], [] { return 1; });
        EXPECT_TRUE(attacks[i + 1] == a || attacks[i + 1] == b) << attacks[i] << " then " << attacks[i + 1];
    }
    ASSERT_FALSE(hurt.empty());
    EXPECT_EQ("DamagePlayer 2 34", hurt[0]) << "the first sweep was not cancelled";
}

// ---------------------------------------------------------------------------
// The player at the desk

namespace st5scene {

// The fight, shot at by the desk player alone, ends within this many frames at the
// desk's frame step: 12000 frame units, 200 s of game time.
constexpr int kDeskFrames = 3000;
// The hit part of the body's capsule on the root node.
constexpr int kRootPart = 3;

} // namespace st5scene

// The fight on a 640 x 480 game screen, with the common sprites' scenes (bank 61, its
// pictures left out) so that the boss's point marker plays as it does in the game, at
// the game's frame step, and a gun manager that is not stepped: the test sets the aim.
class St5BossDeskTest : public St5BossSceneTest {
protected:
    void SetUp() override
    {
        St5BossSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        CkBank hud = CkHudSpriteBank();
        for (CkItem& item : hud.lists[0])
            if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
                item = CkEmptyItem();
        hud.variants.clear();
        ASSERT_EQ(1, frame.LoadBank(hud));
        UiHost_InstallGame();
        gun = new CGunMgr(frame.ModeTask());
        gun->m_flags |= ML_TASK_FLAG_SKIP_PRE | ML_TASK_FLAG_SKIP_MAIN | ML_TASK_FLAG_SKIP_POST | ML_TASK_FLAG_SKIP_DRAW;
        frame.SetStep(kDeskStep);
    }
    void TearDown() override
    {
        UiHost_Install(nullptr);
        St5BossSceneTest::TearDown();
    }

    // Where the boss's point marker stands on the game screen; false while it is off (it
    // is not drawn then) or its point is behind the camera.
    static bool MarkerPlace(const CST5BOSSAI* boss, float* x, float* y)
    {
        return boss->m_PointMarkerFlag && boss->m_pPointMarker && DeskMarkerPlace(boss, x, y);
    }
    // A shot of player 1 at a window pixel: the simulated cabinet hands the game the gun
    // bytes for the pointer there, and the player's own aim makes the line.
    void ShootAtPixel(int x, int y) { ASSERT_TRUE(ShootDeskPixel(attack, gun, x, y, kDeskWidth, kDeskHeight)); }

    CGunMgr* gun = nullptr;

private:
    // The cameras' screens are laid out for the resolution at the frame's opening.
    DeskWindow window_;
};

// The desk player of the long runs against the boss, on the fight's own scene script and
// camera, with its cadence (reloads, coins, and shakes in a long run of pulls at the
// marker; pulls pressed while a reload runs fire nothing): while the marker shows, each
// shot goes at the middle of the marker's paper (the mark's middle stands on the
// marker's point, DeskMarkerPixel), as found in the last frame shown; otherwise
// along the sweep. The easiest operator difficulty (as the long runs set it) and the
// hardest game difficulty (the least damage a shot); the players are not in the fight
// (its attacks hurt no one), so none dies. The shots at the marker in an open window
// meet the body's capsules for full damage (or a wave the boss throws before it), and
// the boss dies from the desk's shots alone. Its cloak hangs from 8 units below its
// centre: while the boss moves less than that between the frame the desk saw and its
// shot's, no shot at the marker meets the cloak; in its dashes (15 units a frame) the
// desk's aim lags onto the cloak at times.
TEST_F(St5BossDeskTest, TheDeskPlayerShootingAtTheMarkerKillsTheBoss)
{
    pConfigMgr->m_pEep->difficulty = 0;
    side->game->m_Difficulty = GMMGR_DIFFICULTY_MAX;
    RecordedSt5Boss* boss = StartScene();
    ASSERT_NE(nullptr, boss);
    const float vital = St5Boss_Vital(GMMGR_DIFFICULTY_MAX, false);
    int frames = 0, shots = 0;
    constexpr float kCloakDrop = 8.0f;
    int markerShots = 0, bodyHits = 0, wrongHits = 0, steadyShots = 0, steadyHits = 0, steadyRang = 0;
    DeskCadence desk;
    for (; frames < kDeskFrames && !boss->m_bDead; ++frames) {
        // The picture of the last frame.
        float mx = 0.0f, my = 0.0f;
        const bool marker = MarkerPlace(boss, &mx, &my);
        const bool pull = desk.Next(PlMgr_IsCatched() != 0) == DeskAct::kPull;
        if (pull)
            desk.Aimed(marker);
        const bool fire = pull && desk.Fires();
        const bool opened = boss->m_bCancelMode && !boss->m_bHitImmune;
        const size_t before = boss->damages.size();
        if (fire) {
            int x = 0, y = 0;
            DeskSweepPoint(desk.Pulls() - 1, &x, &y);
            if (marker) {
                DeskMarkerPixel(mx, my, &x, &y);
            }
            ShootAtPixel(x, y);
            ++shots;
        }
        const int state = boss->m_State;
        KfVectorNNGL was;
        boss->GetCenterPos(was);
        RecordingSoundMgr::Cues();
        NewSoundFrame();
        Frames(1);
        // The window still open at the scan (an attack's damage moment closes it first).
        if (!fire || !marker || !opened || !(boss->m_bCancelMode || boss->m_bDead))
            continue;
        ++markerShots;
        std::vector<int> common;
        St5Cues(&common);
        KfVectorNNGL now;
        boss->GetCenterPos(now);
        const KfVectorNNGL moved = now - was;
        const bool steady = KfGetVectorScalar(&moved) < kCloakDrop;
        steadyShots += steady;
        if (steady)
            steadyRang += std::count_if(common.begin(), common.end(), [](int id) { return id >= 75573 && id <= 75575; });
        if (boss->damages.size() == before)
            continue;
        const Damage& d = boss->damages.back();
        // The body's capsules (the centre's and the root's) take full damage in the window.
        const bool body = d.part == ST5BOSS_CENTER_NODE || d.part == kRootPart;
        if (body && std::fabs(d.amount - vital * St5Boss_StateFactor(state)) < 1e-4f) {
            ++bodyHits;
            steadyHits += steady;
        } else {
            ++wrongHits;
        }
    }
    RecordProperty("frames", frames);
    desk.Record();
    SCOPED_TRACE(testing::Message() << frames << " frames, " << desk.Told() << ", " << shots << " shots, "
                                    << markerShots << " at the marker in an open window, " << bodyHits
                                    << " on the body; " << steadyShots << " of them with the boss steady, "
                                    << steadyHits << " on the body");
    EXPECT_TRUE(boss->m_bDead) << "the boss outlived the desk player; HP left " << boss->m_HP;
    EXPECT_EQ(0, wrongHits) << "shots at the marker met another part than the body, or not for full damage";
    EXPECT_EQ(0, steadyRang) << "shots at the steady boss's marker met the cloak";
    // The rest meet the waves the boss throws, or miss where the desk's eye lags behind.
    EXPECT_GE(steadyShots * 4, markerShots * 3);
    EXPECT_GE(steadyHits * 5, steadyShots * 4);
}

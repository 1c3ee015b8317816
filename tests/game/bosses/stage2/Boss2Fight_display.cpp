// The stage-2 boss fight end to end on a real 640 x 480 display, as the desk player
// of the whole-game run plays it: the program's own stand-in boss scene under the event
// manager, the lift script, the boss from bank 183 and the camera's rides of bank 129
// as the content kit writes them for the tree. Player 1, kept from dying, plays the
// desk's cadence (DeskCadence) at the pace of the game under emulation, four frame units
// a frame: a pull every second frame, reloads off the window and coins between pulls,
// shakes in a long run of pulls at the marker (while the boss holds the players, a full
// swing of the gun), pulls pressed while a reload runs or the players are held firing
// nothing. While the boss's point marker shows, the shot goes where the desk player
// aims: the middle of the marker's target mark read back from a drawn frame; otherwise
// along the desk player's sweep of the window. Each shot goes from
// the camera through the gun's byte of that pixel (the cabinet's gun value under the
// default calibration) through the attack scan. Every shot at the marker while the
// cancel gauge has room strikes the weak point; the boss is broken off in each of its
// phases and dies from these shots, and the scene reaches its FINISH, from either
// phase of the cadence tried. So too when the players hold their fire through the first
// passes of the ground blocks, which then repeat a segment higher while the boss keeps
// its ground place. The shaft fills the window where the marker is read back in the
// last blocks and along block 03's ride.
#include "tests/game/bosses/BossDisplayKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/base/BossStepDef.h"
#include "game/bosses/stage2/Boss2AI.h"
#include "game/bosses/stage2/BossStage2.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/player/GunMgr.h"
#include "game/player/Player.h"
#include "game/player/SubWeapon.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/stage/events/CheckPointMgr.h"
#include "graphics/HyTextureSystem.h"
#include "kf_varn/KfMath.h"
#include "platform/PlSimCabinet.h"
#include "tests/desk/DeskCadence.h"
#include "tests/desk/DeskSight.h"
#include "tests/fixtures/EventSceneHost.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tests/game/enemy/EnemyKit.h"
#include "tests/game/enemy/ShotKit.h"
#include "tools/contentkit/content/CkBoss2.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/writers/CkLabel.h"

namespace st2fight {

constexpr int kStage = 1;
constexpr int kBossScene = 11;
// A bound on the fight, 160 seconds of game time: its blocks' rides run 1200 frame
// units each, and the desk player breaks the boss off within a few hundred; and a
// ride's frames more for each pass of a block it lets go by.
constexpr int kFrameCap = 2400;
constexpr int kRideFrames = int(CK_LIFT_RIDE_FRAMES / kDeskStep);
// Less than any weak-point hit drains from the gauge, more than any other shot.
constexpr float kWeakDrain = 20.0f;
// The run's settings: the easiest difficulty.
constexpr int kEasiest = 0;

// How many passes of the two ground blocks (01A, 01B) the players let go by, holding
// their fire, before they play as usual.
struct Held {
    int passes01A = 0, passes01B = 0;
    // The desk's frames played (along its sweep) before the scene starts: the phase of
    // its cadence at the fight's start.
    int phase = 0;
};

struct Fought {
    int frames = 0, shots = 0, markerShots = 0, weakHits = 0, swings = 0;
    // Shots at the marker that found the cancel gauge open but drained less than a
    // weak-point hit, and the places the marker showed off its aim.
    int misses = 0, markerOff = 0;
    // The cancels (gauge emptied) by the boss's state, and the markers read back.
    std::vector<int> cancels;
    int markersRead = 0;
    // Where the desk aimed at each marker read back, from its node's projection.
    std::vector<std::array<int, 2>> aims;
    // The repeats of blocks 01A and 01B the script had counted at each marker read back.
    std::vector<std::array<int, 2>> readInRepeats;
    bool killed = false, ended = false, finished = false;
    // The desk's pulls, those the game answered with nothing, its shakes.
    std::string told;
    // At each marker read back, and twice in block 03's ride, the script's step and the
    // share of the window left black (nothing drawn there).
    std::vector<std::pair<int, float>> looks;
};

class Boss2FightDisplay : public BossDisplayTest {
protected:
    void SetUp() override
    {
        BossDisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        EnemyNeighbours_Install(&neighbours);
        sound.Open();
        savedDifficulty_ = pConfigMgr->m_pEep->difficulty;
        pConfigMgr->m_pEep->difficulty = kEasiest;
        // The banks the scene loads, as the tree holds them.
        for (const CkBank& bank : CkPropBanks())
            if (bank.number == BOSSSTAGE2_BANK || bank.number == BOSSSTAGE2_CAMERA_BANK)
                frame.data.Write(bank.number, CkBankLists(bank, bank.number));
        for (const CkBank& bank : {CkLiftGaugeBank(), CkSt2BossFigureBank()})
            frame.data.Write(bank.number, CkBankLists(bank, bank.number));
        new_CamCtrlMgr(frame.ModeTask());
        scene.Install(frame.ModeTask());
        new CEnemyMgr(frame.ModeTask());
        new CBossMgr(frame.ModeTask());
        grenades = new CSubWeaponMgr(frame.ModeTask());
        grenades->m_bDisable = 1;
        attack = new CAttackColliMgr(frame.ModeTask());
        new CCheckPointMgr(frame.ModeTask());
        // The gun's aim, never stepped: the shots read the byte the test sets.
        gun = new CGunMgr(&game.side);
        // Player 1 plays (the boss catches only players in play).
        player = pPlayerMgr->m_pPlayer[0];
        player->m_State = PLSTATE_PLAY;
        frame.SetStep(kDeskStep);
    }
    void TearDown() override
    {
        frame.Close(); // the boss and the managers go with the tree
        delete gun;
        scene.Uninstall();
        AddBgList.clear();
        sound.Close();
        if (pConfigMgr)
            pConfigMgr->m_pEep->difficulty = savedDifficulty_;
        EnemyNeighbours_Install(nullptr);
        BossDisplayTest::TearDown();
    }

    // Where camera 5 shows a world point, in window pixels; false behind the camera.
    static bool Project(const KfVectorNNGL& p, float* x, float* y)
    {
        HyCamera* camera = CamMgr_GetCameraPtr(5);
        KfVectorNNGL eye, target;
        camera->GetPosition(&eye);
        camera->GetTarget(&target);
        if ((p.x - eye.x) * (target.x - eye.x) + (p.y - eye.y) * (target.y - eye.y) + (p.z - eye.z) * (target.z - eye.z) <= 0.0f)
            return false;
        KfVectorNNGL at = p;
        at.w = 1.0f;
        camera->CalculateProjection(nullptr, &at, x, y, EnvMgr_GetEnvPtr(5)->m_screen);
        return std::isfinite(*x) && std::isfinite(*y);
    }
    static bool InWindow(float x, float y) { return x >= 0 && y >= 0 && x < kDeskWidth && y < kDeskHeight; }
    // The marker's point: node 50 as the boss base draws the marker there.
    static KfVectorNNGL MarkerPoint(CST2BOSSAI* b)
    {
        KfVectorNNGL at;
        b->GetNodePos(at, b->m_PointMarkerNode);
        return at;
    }
    // Where the desk player aims at the marker in a read-back frame; false when none
    // shows.
    bool ReadMarker(const std::vector<uint8_t>& px, int* ax, int* ay) const
    {
        return DeskMarkerAim(kDeskWidth, kDeskHeight, [&](int x, int y) { return Pixel(px, x, y); }, ax, ay);
    }
    static constexpr int kBlackest = 8;
    static constexpr float kMostBlack = 0.15f;
    // The camera frames block 03's ride is looked at from: where it sets off, looking
    // down the shaft, and where it has climbed and looks highest.
    static constexpr float kBlock03Looks[2] = {0.0f, CK_LIFT_CLIMB_START + CK_LIFT_CLIMB_FRAMES};
    // A shot of player 1 at window pixel (x, y) as the cabinet gives the game the
    // pointer there: the gun's byte under the default calibration, the aim the player
    // takes from it, the line from the camera through the attack scan.
    void ShootPixel(int x, int y) { ASSERT_TRUE(ShootDeskPixel(attack, gun, x, y, kDeskWidth, kDeskHeight)); }

    Fought Fight(Held held = {});
    // What every fight the desk player plays to its end shows, `numbers` told on failure.
    static void ExpectBrokenAndKilled(const Fought& f);

    SceneSideGame game{kStage};
    EventSceneHost scene;
    RecordingEnemyMgr neighbours;
    RecordingSoundMgr sound;
    CSubWeaponMgr* grenades = nullptr;
    CAttackColliMgr* attack = nullptr;
    CGunMgr* gun = nullptr;
    CPlayer* player = nullptr;

private:
    uint8_t savedDifficulty_ = 0;
};

Fought Boss2FightDisplay::Fight(Held held)
{
    Fought out;
    DeskCadence desk;
    for (int i = 0; i < held.phase; ++i)
        if (desk.Next() == DeskAct::kPull)
            desk.Aimed(false);
    EXPECT_EQ(1, scene.evt->SetEventTable(kStage, kBossScene));
    // The desk's aim at the marker from its node's projection, as read back where it
    // last appeared; the read is due when it appears.
    int aimX = 0, aimY = 0;
    bool readDue = true;
    // The shot at the marker queued last frame, scanned in this one.
    bool pending = false;
    float before = 0.0f, room = 0.0f;
    int cancelledState = 0;
    const int cap = kFrameCap + kRideFrames * (held.passes01A + held.passes01B);
    // Block 03's ride is looked at twice: where it sets off and once it has climbed.
    int looked03 = 0;
    bool asked03 = false;
    for (; out.frames < cap; ++out.frames) {
        auto* script = dynamic_cast<CBossStage_St2*>(pBossMgr->m_pScript);
        // A look is two frames drawn in a row: the first asks for the textures the second
        // shows. Each is the frame the fight plays anyway.
        if (script && script->m_StepID == ST02BLOCK0301 && looked03 < 2 &&
            CamCtrlMgr_GetCamMotionFrame() >= kBlock03Looks[looked03]) {
            if (!asked03) {
                Shown();
                HyTextureSystemLoadBackGroundFlush();
            } else {
                out.looks.emplace_back(ST02BLOCK0301, BlackShare(Shown(), kBlackest));
                ++looked03;
            }
            asked03 = !asked03;
        } else {
            frame.Frame();
        }
        frame.data.Steps();
        player->m_Life = player->m_LifeMax; // kept from dying
        auto* b = dynamic_cast<CST2BOSSAI*>(pEnemyMgr ? pEnemyMgr->m_pBoss : nullptr);
        if (b && b->m_CancelSuccess && cancelledState == 0)
            out.cancels.push_back(cancelledState = b->m_State);
        if (b && !b->m_CancelSuccess)
            cancelledState = 0;
        if (pending && b) {
            pending = false;
            const float drained = before - b->m_CancelHp;
            if (drained >= kWeakDrain || (drained > 0.0f && room < kWeakDrain))
                ++out.weakHits;
            else if (room >= kWeakDrain)
                ++out.misses;
        }
        if (b && b->m_HP <= 0.0f)
            out.killed = true;
        if (out.killed && !pBossMgr->m_pScript) {
            out.ended = true;
            break;
        }
        if (!b || b->m_PointMarkerFlag == 0)
            readDue = true;
        script = dynamic_cast<CBossStage_St2*>(pBossMgr->m_pScript);
        if (script && ((script->m_StepID == ST02BLOCK01A && script->m_Count01A < held.passes01A) ||
                       (script->m_StepID == ST02BLOCK01B && script->m_Count01B < held.passes01B)))
            continue;
        // The desk's press for the coming frame, on this frame's picture: a shake while
        // the boss holds the players swings the gun in full.
        const bool caught = PlMgr_IsCatched() != 0;
        const DeskAct act = desk.Next(caught);
        if (act == DeskAct::kShake && caught) {
            PlMgr_InputSwing(0, 1.0f);
            ++out.swings;
        }
        if (act != DeskAct::kPull)
            continue;
        float mx = 0, my = 0;
        const bool marker = b && b->m_PointMarkerFlag && Project(MarkerPoint(b), &mx, &my) && InWindow(mx, my);
        desk.Aimed(marker);
        if (!b || !desk.Fires())
            continue;
        int x = 0, y = 0;
        if (marker) {
            if (readDue) {
                // The first draw asks for the textures the second shows.
                Shown();
                HyTextureSystemLoadBackGroundFlush();
                const std::vector<uint8_t> px = Shown();
                Project(MarkerPoint(b), &mx, &my);
                int ax = 0, ay = 0;
                if (ReadMarker(px, &ax, &ay)) {
                    ++out.markersRead;
                    out.looks.emplace_back(script ? script->m_StepID : -1, BlackShare(px, kBlackest));
                    aimX = ax - int(std::lround(mx));
                    aimY = ay - int(std::lround(my));
                    out.aims.push_back({aimX, aimY});
                    if (script)
                        out.readInRepeats.push_back({script->m_Count01A, script->m_Count01B});
                    readDue = false;
                }
            }
            x = int(std::lround(mx)) + aimX;
            y = int(std::lround(my)) + aimY;
            out.markerOff += std::abs(x - mx) > 2.5f || std::abs(y - my) > 2.5f;
            before = b->m_CancelHp;
            room = b->m_bDamageOff ? 0.0f : b->m_CancelHp - b->m_CancelFloor * b->m_CancelHpMax;
            pending = true;
            ++out.markerShots;
        } else {
            DeskSweepPoint(desk.Pulls() - 1, &x, &y);
        }
        ShootPixel(x, y);
        ++out.shots;
    }
    out.told = desk.Told();
    for (int i = 0; i < 10 && scene.evt->m_Main.record; ++i)
        frame.Frame();
    out.finished = scene.evt->m_Main.record == nullptr;
    return out;
}

void Boss2FightDisplay::ExpectBrokenAndKilled(const Fought& f)
{
    // The fight's measure, in the test's XML record.
    testing::Test::RecordProperty("frames", f.frames);
    testing::Test::RecordProperty("shots", f.shots);
    testing::Test::RecordProperty("markerShots", f.markerShots);
    testing::Test::RecordProperty("weakHits", f.weakHits);
    testing::Test::RecordProperty("swings", f.swings);
    testing::Test::RecordProperty("cancels", int(f.cancels.size()));
    testing::Test::RecordProperty("desk", f.told);
    const std::string numbers = "after " + std::to_string(f.frames) + " frames, " + std::to_string(f.shots) +
                                " shots, " + std::to_string(f.markerShots) + " at the marker, " +
                                std::to_string(f.weakHits) + " weak-point hits, " + std::to_string(f.swings) +
                                " swings while caught; the desk's " + f.told;
    // Each time it showed the marker stood at its node, a mark whose middle the aim's
    // pixel lies within a couple of pixels of.
    EXPECT_EQ(4, f.markersRead) << "read back in each phase it is fought in: both ground places, the catch, the last stand";
    for (const std::array<int, 2>& a : f.aims)
        EXPECT_TRUE(std::abs(a[0]) <= 2 && std::abs(a[1]) <= 2) << a[0] << ", " << a[1];
    EXPECT_EQ(0, f.markerOff);
    // Every shot at it struck the weak point while the gauge had room.
    EXPECT_EQ(0, f.misses) << numbers;
    // Broken off twice on the ground, once after the catch, twice in the last stand
    // (the second time by the killing blow).
    EXPECT_EQ((std::vector<int>{ST2BOSS_AREA01A, ST2BOSS_AREA01A, ST2BOSS_AREA03, ST2BOSS_AREA04, ST2BOSS_AREA04}),
              f.cancels)
        << numbers;
    EXPECT_TRUE(f.killed) << numbers;
    // The catch (block 04, ride 10 at the wall, then up the shaft) and the last stand
    // (block 05, ride 11 up at the top) show the boss in the labelled shaft: little of
    // the window is left black where the marker is read back, while rows laid only a
    // step high would leave nearly all of it black.
    // Block 03's ride climbs the shaft its rows stack half a step apart: little is left
    // black where it sets off looking down the shaft nor where it has climbed, while rows
    // standing only from the block's height up, or a ride climbing a whole step, would
    // leave a fifth of the window black or more.
    int lastBlocks = 0, block03 = 0;
    for (const auto& [step, black] : f.looks)
        if (step >= ST02BLOCK04INIT && step <= ST02BLOCK0502) {
            ++lastBlocks;
            EXPECT_LT(black, kMostBlack) << "at step " << step;
        } else if (step == ST02BLOCK0301) {
            EXPECT_LT(black, kMostBlack) << "block 03's look " << block03;
            ++block03;
        }
    EXPECT_EQ(2, lastBlocks) << "markers read back in blocks 04 and 05";
    EXPECT_EQ(2, block03) << "block 03's ride looked at as it sets off and climbed";
    EXPECT_TRUE(f.ended) << "the fight ended three seconds after the boss, " << numbers;
    EXPECT_TRUE(f.finished) << "the scene reached its FINISH";
}

// The two fights start at two phases of the desk's cadence: its start, and half its
// round of 274 frames (120 pulls, five reloads, twelve coins) on. Measured at twelve phases
// 23 frames apart, each fight passed, ending in 2251 to 2295 frames (2725 to 2760
// holding fire).
TEST_P(Boss2FightDisplay, TheDeskPlayerBreaksEachPhaseAtTheMarkerAndKillsTheBoss)
{
    const Fought f = Fight();
    ExpectBrokenAndKilled(f);
    for (const std::array<int, 2>& at : f.readInRepeats)
        EXPECT_EQ((std::array<int, 2>{0, 0}), at) << "no ground block repeated";
}

// Held fire lets the boss's first attack of each ground block through unbroken: it
// waits for the block to repeat, its ride a segment higher, where the desk player finds
// the marker on screen and breaks it as before.
TEST_P(Boss2FightDisplay, HeldFireThroughTheGroundBlocksFirstPassesTheDeskPlayerBreaksTheBossInTheRepeats)
{
    const Fought f = Fight(Held{1, 1, 137});
    ExpectBrokenAndKilled(f);
    ASSERT_GE(f.readInRepeats.size(), 2u);
    EXPECT_EQ((std::array<int, 2>{1, 0}), f.readInRepeats[0]) << "the marker read back in 01A's repeat";
    EXPECT_EQ((std::array<int, 2>{1, 1}), f.readInRepeats[1]) << "the marker read back in 01B's repeat";
}

INSTANTIATE_TEST_SUITE_P(Screen, Boss2FightDisplay, ::testing::Values(GaugeScreen{kDeskWidth, kDeskHeight, 1, 1}),
                         BossDisplayName);

} // namespace st2fight

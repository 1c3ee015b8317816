// The stage-4 boss scene end to end: the program's own stand-in scene script under the
// event manager, the real fight script, camera controller and background, and the boss
// with its hit shapes made by the script, on the fight cameras the content kit writes
// for the tree. Player 1 plays as the desk player does, frame by frame (DeskCadence):
// whenever the boss's point marker shows in the 640 x 480 window, a pull goes at the
// point the player aims at beside it, from the camera through the attack scan; the
// pulls along the sweep are left out (they meet no weak point). The fight runs
// through its three blocks to its end from every phase of the desk's cadence tried.
// Xlib's close-down mode DestroyAll (from a display header of another file of this
// unit) would take the collision manager's member of that name.
#undef DestroyAll
#include "tests/game/bosses/St4BossKit.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/bosses/stage4/BossStageSt4.h"
#include "game/frame/camera/CamMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/CollisionFile.h"
#include "graphics/HyCamera.h"
#include "graphics/HyScreen.h"
#include "kf_varn/KfMath.h"
#include "tests/desk/DeskCadence.h"
#include "tests/desk/DeskSight.h"
#include "tests/fixtures/EventSceneHost.h"
#include "tests/game/enemy/ShotKit.h"

namespace st4scene {

constexpr int kStage = 3;
constexpr int kBossScene = 4;
constexpr int kSoundBank = 81;
constexpr int kGameCamera = 5;
// The fight lasts some 1150 frames at that step (4600 frame units, 77 s of game time).
constexpr int kFrameCap = 1500;
// How far (world units, summed over the axes) the marker's node may move between a
// shot's aim and its scan for the boss to stand where it was aimed at: the hit
// reactions shake and turn it by less.
constexpr float kStayed = 2.0f;
// The script's steps that allow a cancel, one wind-up each.
constexpr int kWindows[] = {ST04BLOCK0101A, ST04BLOCK0102A, ST04BLOCK0201A,
                            ST04BLOCK0202A, ST04BLOCK0302,  ST04BLOCK0304};

// The window's pixel the desk's pointer stands on, as the game reads it back: the
// cabinet passes the nearest of 256 steps across the window, which the game spreads
// back over it.
float ThroughCabinet(int pixel, int extent)
{
    const int step = std::min(255, (pixel * 255 * 2 + extent) / (2 * extent));
    return float(step) * float(extent) / 255.0f;
}

// The world point of the boss's point marker.
KfVectorNNGL MarkerNode(CST4BOSSAI* b)
{
    KfMatrixNNGL m;
    b->GetNodeMatrix(m, b->m_PointMarkerNode);
    KfVectorNNGL node;
    KfCalcPoint(&node, &m, &b->m_PointMarkerOffset);
    node.w = 1.0f;
    return node;
}

// Where the desk player aims while the marker shows: the marker's middle stands on its
// node's projection, and the player aims at the middle of its paper (DeskMarkerPixel).
// Answers the world point on the node's plane facing the camera
// that the game's shot through that pixel passes, or false when the marker is not in
// the window.
bool DeskAim(CST4BOSSAI* b, HyScreen* window, KfVectorNNGL* out)
{
    HyCamera* camera = CamMgr_GetCameraPtr(kGameCamera);
    if (!camera || !b->m_MarkerShown)
        return false;
    const KfVectorNNGL node = MarkerNode(b);
    float x = 0.0f, y = 0.0f;
    if (!camera->CalculateProjection(nullptr, &node, &x, &y, window))
        return false;
    // The marker's middle in the window for the player to aim at.
    int px = 0, py = 0;
    DeskMarkerPixel(x, y, &px, &py);
    if (px < 0 || py < 0 || px >= kDeskWidth || py >= kDeskHeight)
        return false;
    const float aimX = ThroughCabinet(px, kDeskWidth);
    const float aimY = ThroughCabinet(py, kDeskHeight);
    // The plane through the node facing the camera maps to the window linearly: the
    // camera's right and up axes there, by how the projection moves along them.
    KfVectorNNGL eye, target;
    camera->GetPosition(&eye);
    camera->GetTarget(&target);
    KfVectorNNGL ahead = KfDirection(target.x - eye.x, target.y - eye.y, target.z - eye.z);
    KfNormalizeVector(&ahead, &ahead);
    KfVectorNNGL right = KfDirection(-ahead.z, 0.0f, ahead.x);
    KfNormalizeVector(&right, &right);
    const KfVectorNNGL up = KfDirection(right.y * ahead.z - right.z * ahead.y, right.z * ahead.x - right.x * ahead.z,
                                        right.x * ahead.y - right.y * ahead.x);
    float rx = 0.0f, ry = 0.0f, ux = 0.0f, uy = 0.0f;
    KfVectorNNGL p = KfPoint(node.x + right.x, node.y + right.y, node.z + right.z);
    camera->CalculateProjection(nullptr, &p, &rx, &ry, window);
    p = KfPoint(node.x + up.x, node.y + up.y, node.z + up.z);
    camera->CalculateProjection(nullptr, &p, &ux, &uy, window);
    // The aim's offset from the place, as so much along the right axis and the up axis.
    const float rightX = rx - x, rightY = ry - y, upX = ux - x, upY = uy - y;
    const float det = rightX * upY - upX * rightY;
    if (std::fabs(det) < 1e-9f)
        return false;
    const float dx = aimX - x, dy = aimY - y;
    const float along = (upY * dx - upX * dy) / det, upward = (rightX * dy - rightY * dx) / det;
    *out = KfPoint(node.x + along * right.x + upward * up.x, node.y + along * right.y + upward * up.y,
                   node.z + along * right.z + upward * up.z);
    return true;
}

} // namespace st4scene

using namespace st4scene;

class St4BossSceneTest : public St4BossTest {
protected:
    void SetUp() override
    {
        St4BossTest::SetUp();
        BossMgr_FinishBossStage();
        BossMgr_SetStageFactory(3, &BossStage_St4_Create);
        Frames(1); // the test's script goes
        ASSERT_EQ(1, frame.LoadBank(CkSt4CameraBank()));
        ASSERT_EQ(1, frame.LoadBank(kSoundBank, {CkItem("HSND", std::string(64, '\0'))}));
        attack = new CAttackColliMgr(frame.ModeTask());
        scene.Install(frame.ModeTask());
        evt = scene.evt;
        window.SetRect(0.0f, 0.0f, float(kDeskWidth), float(kDeskHeight));
        window.SetCenter(float(kDeskWidth / 2), float(kDeskHeight / 2));
    }
    void TearDown() override
    {
        scene.Uninstall();
        CCollisionFileManage::DestroyAll();
        St4BossTest::TearDown();
    }

    EventSceneHost scene;
    CEvtMgr* evt = nullptr;
    CAttackColliMgr* attack = nullptr;
    HyScreen window;
};

// What the desk's fight showed.
struct St4DeskFought {
    int frames = 0, shots = 0, fair = 0;
    bool hpAppeared = false;
    std::vector<int> steps, states, broken, struck;
    std::vector<std::string> damage;
    std::string told;
};

class St4DeskFightTest : public St4BossSceneTest, public ::testing::WithParamInterface<int> {
protected:
    // The desk's fight from one phase of its cadence: `phase` frames of it (pulls along
    // the sweep, reloads and coins) played before the scene starts.
    St4DeskFought Fight(int phase);
    RecordedSt4Boss* seen = nullptr;
    const CCollisionFileManage::EnemyCollision* shapes = nullptr;
};

St4DeskFought St4DeskFightTest::Fight(int phase)
{
    St4DeskFought out;
    side->game->m_Stage = kStage;
    frame.SetStep(kDeskStep);
    DeskCadence desk;
    for (int i = 0; i < phase; ++i)
        if (desk.Next() == DeskAct::kPull)
            desk.Aimed(false);
    EXPECT_EQ(1, evt->SetEventTable(kStage, kBossScene));
    bool aimed = false;
    KfVectorNNGL aimedAt{};
    size_t scanned = 0;
    while (out.frames < kFrameCap) {
        frame.Frame();
        frame.data.Steps();
        ++out.frames;
        const int step = BossMgr_GetBossStageState();
        if (step && (out.steps.empty() || out.steps.back() != step))
            out.steps.push_back(step);
        auto* b = static_cast<RecordedSt4Boss*>(pST4BOSSAI);
        if (b) {
            // The hit shapes while the fight runs: the stage's end clears them.
            if (!seen)
                shapes = CCollisionFileManage::GetEntry(ST4BOSS_TYPE);
            seen = b;
            if (out.states.empty() || out.states.back() != b->m_State)
                out.states.push_back(b->m_State);
            out.hpAppeared = out.hpAppeared || b->m_State == ST4BOSS_AREA03;
            // Last frame's shot went through this frame's scan, after the boss's step: a
            // boss that moved off to another spot meanwhile is missed, as at the desk.
            const KfVectorNNGL node = MarkerNode(b);
            if (aimed) {
                const bool stayed = std::fabs(node.x - aimedAt.x) + std::fabs(node.y - aimedAt.y) +
                                        std::fabs(node.z - aimedAt.z) < kStayed;
                if (stayed) {
                    ++out.fair;
                    out.struck.insert(out.struck.end(), b->hitParts.begin() + long(scanned), b->hitParts.end());
                }
                aimed = false;
            }
            scanned = b->hitParts.size();
            if (b->m_Cancelled && (out.broken.empty() || out.broken.back() != step))
                out.broken.push_back(step);
        } else {
            scanned = 0;
            aimed = false;
        }
        // The desk's press for the coming frame, on this frame's picture: a pull goes at
        // the marker where it shows, else along the sweep (left out here: it meets no
        // weak point).
        KfVectorNNGL aim;
        const bool marker = b && DeskAim(b, &window, &aim);
        if (desk.Next() == DeskAct::kPull) {
            desk.Aimed(marker);
            if (marker && desk.Fires()) {
                ShootAt(attack, aim);
                aimed = true;
                aimedAt = MarkerNode(b);
                ++out.shots;
            }
        }
        for (const std::string& d : Damage())
            out.damage.push_back(d);
        if (seen && !pST4BOSSAI && !pBossMgr->m_pScript)
            break;
    }
    out.told = desk.Told();
    return out;
}

// The marker shows in all six wind-up windows, and every shot the desk fires at it
// strikes the weak point; but the window of block 02-02's A step opens three times for
// eight frames (four pulls) and takes ten of those twelve shots: a reload or a coin
// started in the frames before one of its openings leaves it unbroken in more than
// half the phases of the cadence, and its attack reaches the players. The desk puts its
// errands off while the marker shows (DeskErrands), so that at every phase of the
// cadence it breaks at least five of the six and is hurt once at most; errands run
// whenever they fall due would leave some phases with four broken and two hurts.
TEST_P(St4DeskFightTest, DeskShotsAtTheMarkerBreakTheWindUpsAndTheFightRunsToItsEnd)
{
    const St4DeskFought f = Fight(GetParam());
    RecordProperty("frames", f.frames);
    RecordProperty("broken", int(f.broken.size()));
    RecordProperty("hurts", int(f.damage.size()));
    SCOPED_TRACE(testing::Message() << f.frames << " frames, " << f.told << ", " << f.shots << " shots at the marker");
    ASSERT_NE(nullptr, seen) << "the scene made the boss";
    ASSERT_NE(nullptr, shapes) << "and gave its kind the hit shapes of bank 185";
    EXPECT_EQ(nullptr, pST4BOSSAI) << "the fight is over: the boss is gone";
    EXPECT_EQ(nullptr, pBossMgr->m_pScript) << "and its script";
    EXPECT_LT(f.frames, kFrameCap);
    EXPECT_EQ((std::vector<int>{ST4BOSS_AREA01, ST4BOSS_AREA02, ST4BOSS_AREA03}), f.states);
    // The event manager runs after the fight script: the script is seen at its first
    // step the frame it is made, and step 88 only in the frame the scene ends the fight.
    EXPECT_EQ(ST04INIT, f.steps.front());
    EXPECT_EQ(ST04BLOCK0304, f.steps.back());
    for (int waited : {ST04BLOCK0201A, ST04BLOCK0202C, ST04BLOCK0302, ST04BLOCK0303})
        EXPECT_NE(f.steps.end(), std::find(f.steps.begin(), f.steps.end(), waited)) << waited;
    EXPECT_GT(f.shots, 0);
    EXPECT_GE(f.fair, f.shots - 8) << "few shots met a boss that had moved off";
    EXPECT_EQ(size_t(f.fair), f.struck.size()) << "every shot at the marker struck the boss";
    EXPECT_EQ(size_t(f.fair), size_t(std::count(f.struck.begin(), f.struck.end(), ST4BOSS_WEAK_NODE)))
        << "and its weak point";
    // Broken in the windows' order, all but one at most.
    std::vector<int> windows(std::begin(kWindows), std::end(kWindows)), unbroken;
    std::set_difference(windows.begin(), windows.end(), f.broken.begin(), f.broken.end(), std::back_inserter(unbroken));
    EXPECT_TRUE(std::includes(windows.begin(), windows.end(), f.broken.begin(), f.broken.end()));
    EXPECT_LE(unbroken.size(), 1u) << "windows left unbroken: " << testing::PrintToString(unbroken);
    EXPECT_EQ(int(f.broken.size()), side->game->m_Difficulty) << "each cancel told the game once";
    EXPECT_LE(f.damage.size(), unbroken.size()) << "only an unbroken wind-up's attack reaches the players";
    EXPECT_TRUE(f.hpAppeared);
}

// Phases across the cadence's whole round (274 frames: 120 pulls, five reloads, twelve
// coins).
INSTANTIATE_TEST_SUITE_P(Phases, St4DeskFightTest, ::testing::Range(0, 274, 34));

// The stage-4 boss scene end to end: the program's own stand-in scene script under the
// event manager, the real fight script, camera controller and background, and the boss
// with its hit shapes made by the script, on the fight cameras the content kit writes
// for the tree. Player 1 plays as the desk player does: whenever the boss's point marker
// shows in the 640 x 480 window, a shot every second frame at the point the player aims
// at beside it goes from the camera through the attack scan. Those shots alone break the
// wind-up in every window the script opens, and the fight runs through its three blocks
// to its end.
#include "tests/game/bosses_4_to_6/St4BossKit.h"

#include <algorithm>
#include <cmath>

#include "game/bosses_4_to_6/BossStageSt45.h"
#include "game/frame/camera/CamMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/CollisionFile.h"
#include "graphics/HyCamera.h"
#include "graphics/HyScreen.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/DeskMarkerAim.h"
#include "tests/fixtures/EventSceneHost.h"
#include "tests/game/enemy/ShotKit.h"

namespace st4scene {

constexpr int kStage = 3;
constexpr int kBossScene = 4;
constexpr int kSoundBank = 81;
constexpr int kGameCamera = 5;
// The desk player pulls the trigger once every second frame, and after every magazine
// leaves the window for a pull that reloads.
constexpr int kShotFrames = 2, kReloadFrames = 2;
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

// Where the desk player aims while the marker shows: the marker sprite's place is its
// node's projection, its paper starts a pixel inside the place, and the player aims a
// pixel into the paper. Answers the world point on the node's plane facing the camera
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
    // Enough of the sprite's paper in the window for the player to find it.
    constexpr int kPaperSeen = 8;
    if (x + kPaperSeen > kDeskWidth || y + kPaperSeen > kDeskHeight)
        return false;
    const float aimX = ThroughCabinet(int(std::ceil(x + 0.5f)) + 1, kDeskWidth);
    const float aimY = ThroughCabinet(int(std::ceil(y + 0.5f)) + 1, kDeskHeight);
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

TEST_F(St4BossSceneTest, DeskShotsAtTheMarkerBreakEveryWindUpAndTheFightRunsToItsEnd)
{
    side->game->m_Stage = kStage;
    frame.SetStep(kDeskStep);
    ASSERT_EQ(1, evt->SetEventTable(kStage, kBossScene));
    int frames = 0, shots = 0, fair = 0, hpAppeared = 0, wait = 0;
    bool aimed = false;
    KfVectorNNGL aimedAt{};
    size_t scanned = 0;
    std::vector<int> steps, states, broken, struck;
    CST4BOSSAI* seen = nullptr;
    const CCollisionFileManage::EnemyCollision* shapes = nullptr;
    while (frames < kFrameCap) {
        frame.Frame();
        frame.data.Steps();
        ++frames;
        const int step = BossMgr_GetBossStageState();
        if (step && (steps.empty() || steps.back() != step))
            steps.push_back(step);
        if (pST4BOSSAI) {
            // The hit shapes while the fight runs: the stage's end clears them.
            if (!seen)
                shapes = CCollisionFileManage::GetEntry(ST4BOSS_TYPE);
            seen = pST4BOSSAI;
            auto* b = static_cast<RecordedSt4Boss*>(pST4BOSSAI);
            if (states.empty() || states.back() != b->m_State)
                states.push_back(b->m_State);
            hpAppeared = hpAppeared || b->m_State == ST4BOSS_AREA03;
            // Last frame's shot went through this frame's scan, after the boss's step: a
            // boss that moved off to another spot meanwhile is missed, as at the desk.
            const KfVectorNNGL node = MarkerNode(b);
            if (aimed) {
                const bool stayed = std::fabs(node.x - aimedAt.x) + std::fabs(node.y - aimedAt.y) +
                                        std::fabs(node.z - aimedAt.z) < kStayed;
                if (stayed) {
                    ++fair;
                    struck.insert(struck.end(), b->hitParts.begin() + long(scanned), b->hitParts.end());
                }
                aimed = false;
            }
            scanned = b->hitParts.size();
            if (b->m_Cancelled && (broken.empty() || broken.back() != step))
                broken.push_back(step);
            KfVectorNNGL aim;
            if (wait > 0) {
                --wait;
            } else if (DeskAim(b, &window, &aim)) {
                ShootAt(attack, aim);
                aimed = true;
                aimedAt = node;
                ++shots;
                wait = shots % kDeskMagazine ? kShotFrames - 1 : kShotFrames - 1 + kReloadFrames;
            }
        } else {
            scanned = 0;
            aimed = false;
        }
        if (seen && !pST4BOSSAI && !pBossMgr->m_pScript)
            break;
    }
    ASSERT_NE(nullptr, seen) << "the scene made the boss";
    ASSERT_NE(nullptr, shapes) << "and gave its kind the hit shapes of bank 185";
    EXPECT_EQ(nullptr, pST4BOSSAI) << "the fight is over: the boss is gone";
    EXPECT_EQ(nullptr, pBossMgr->m_pScript) << "and its script";
    EXPECT_LT(frames, kFrameCap);
    EXPECT_EQ((std::vector<int>{ST4BOSS_AREA01, ST4BOSS_AREA02, ST4BOSS_AREA03}), states);
    // The event manager runs after the fight script: the script is seen at its first
    // step the frame it is made, and step 88 only in the frame the scene ends the fight.
    EXPECT_EQ(ST04INIT, steps.front());
    EXPECT_EQ(ST04BLOCK0304, steps.back());
    for (int waited : {ST04BLOCK0201A, ST04BLOCK0202C, ST04BLOCK0302, ST04BLOCK0303})
        EXPECT_NE(steps.end(), std::find(steps.begin(), steps.end(), waited)) << waited;
    // Every shot the desk player fired struck the weak point, and those shots broke the
    // wind-up in every window; no attack reached the players.
    EXPECT_GT(shots, 0);
    EXPECT_GE(fair, shots - 8) << "few shots met a boss that had moved off";
    EXPECT_EQ(size_t(fair), struck.size()) << "every shot at the marker struck the boss";
    EXPECT_EQ(size_t(fair), size_t(std::count(struck.begin(), struck.end(), ST4BOSS_WEAK_NODE)))
        << "and its weak point";
    EXPECT_EQ(std::vector<int>(std::begin(kWindows), std::end(kWindows)), broken);
    EXPECT_EQ(int(broken.size()), side->game->m_Difficulty) << "each cancel told the game once";
    EXPECT_EQ(std::vector<std::string>{}, Damage());
    EXPECT_TRUE(hpAppeared);
}

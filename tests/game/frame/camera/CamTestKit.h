// What the camera tests share: vectors, a scripted set of the controller's neighbours
// (enemies with model nodes, counts, centres, contact), camera motions written as
// model data, and a controller under a task tree on a manual frame step.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamCtrlNeighbours.h"
#include "game/frame/camera/CamMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyObjectManager.h"
#include "kf_varn/KfMath.h"
#include "nnlib/Math/nnMotion.h"
#include "nnlib/System/nnSystem.h"
#include "task/MlTask.h"
#include "tests/fixtures/KfVec.h"
#include "tools/contentkit/formats/CkNnImage.h"

// Lets camera tests drive a real CCamCtrlMgr while the enemies and events around it come from
// plain fields. A test fills `world`, poses a camera or builds a motion with Rail, then calls
// ctrl->Main() for each frame and reads the cameras or the controller's work back. The controller
// reaches the fake and the frame step through installed pointers, so a change to `world` or
// SetStep takes effect without rebuilding anything. SetUp and TearDown install and remove these
// globals around the test, and the order of their steps matters.
constexpr double kPi = 3.14159265358979323846;
// The game's 16-bit angle units (65536 to the turn) and radians.
inline double Rad(double units) { return units * 2.0 * kPi / 65536.0; }
// Inverse of Rad, with no rounding and no wrap to one turn: pi/2 gives 16384.0, and 2.5 pi gives
// 81920.0 rather than 16384.0.
inline double Units(double radians) { return radians * 65536.0 / (2.0 * kPi); }


// Widens to double before subtracting, so the difference is not rounded to float first.
inline double Dist(const KfVectorNNGL& a, const KfVectorNNGL& b)
{
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The bound is inclusive. A NaN in either vector makes the comparison false, so it ends as a
// failure that prints both vectors.
inline ::testing::AssertionResult VecNear(const KfVectorNNGL& a, const KfVectorNNGL& b, double tol)
{
    if (Dist(a, b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << "), tolerance " << tol;
}

// EXPECT_TRUE accepts the AssertionResult and prints its message. The failure is not fatal, so the
// test runs on.
#define EXPECT_VEC_NEAR(a, b, tol) EXPECT_TRUE(VecNear((a), (b), (tol)))

// Stands in for the controller's neighbours. Queries with an out pointer return 1 and fill it, or
// return 0 and leave it untouched, so a caller that ignores the result keeps its old value. Some
// queries also log their arguments for the test to check.
class ScriptedNeighbours : public CamCtrlNeighbours {
public:
    struct Enemy {
        int hp = 10;
        uint32_t flags = 0;
        KfVectorNNGL pos = Vec(0, 0, 0);
        std::map<int, KfVectorNNGL> nodes;    // current pose
        // Kept apart from `nodes` with no fallback: a node set only there is not found when the
        // end of the motion is asked for.
        std::map<int, KfVectorNNGL> endNodes; // end of motion
    };
    // Keyed by slot. A slot missing from the map means no enemy, whereas one with hp 0 is still
    // reported as present.
    std::map<int, Enemy> enemies;
    int bossAlive[2] = {0, 0}; // by needHp
    bool hasCentre = false;
    KfVectorNNGL centre = Vec(0, 0, 0);
    float nearestZako = CAMCTRL_FAR_DISTANCE;
    int numAttack = 0, numJump = 0, numCatched = 0, numPushDown = 0, numPushDownAttack = 0, numLynch = 0;
    bool hasPushDownFirst = false, hasPushDownAttackCentre = false, hasLynchCentre = false;
    KfVectorNNGL pushDownFirst = Vec(0, 0, 0), pushDownAttackCentre = Vec(0, 0, 0), lynchCentre = Vec(0, 0, 0);
    bool throwing = false;
    float throwFrame = 0.0f;
    std::map<int, KfVectorNNGL> throwNodes;
    // Logged before the node lookup, so requests that find no node are here too.
    std::vector<float> throwFramesAsked;
    float pushDownRate = 0.0f;
    int targetVectorCalls = 0;
    bool contact = false;
    KfVectorNNGL contactAt = Vec(0, 0, 0);
    // Start and end of each sweep, logged whether or not `contact` is set; the radius is not kept.
    std::vector<std::pair<KfVectorNNGL, KfVectorNNGL>> sweeps;
    int eventMode = 0;
    std::vector<std::pair<int, float>> centreAsks; // (strict, reach)

    int GetEnemy(int slot, CamCtrlEnemy* out) override
    {
        auto it = enemies.find(slot);
        if (it == enemies.end())
            return 0;
        out->hp = it->second.hp;
        out->flags = it->second.flags;
        out->pos = it->second.pos;
        return 1;
    }
    // Returns 0 for an unknown slot and for a node missing from the chosen pose alike.
    int GetEnemyNodePos(int slot, int node, int endOfMotion, KfVectorNNGL* out) override
    {
        auto it = enemies.find(slot);
        if (it == enemies.end())
            return 0;
        const auto& nodes = endOfMotion ? it->second.endNodes : it->second.nodes;
        auto n = nodes.find(node);
        if (n == nodes.end())
            return 0;
        *out = n->second;
        return 1;
    }
    // Folds any nonzero needHp to index 1, which keeps the access inside the two entries.
    int IsBossAlive(int needHp) override { return bossAlive[needHp ? 1 : 0]; }
    // `strict` and `reach` are logged but do not alter the answer; that depends on hasCentre
    // alone.
    int GetEnemyCenter(KfVectorNNGL* out, int strict, float reach, int) override
    {
        centreAsks.push_back({strict, reach});
        if (hasCentre)
            *out = centre;
        return hasCentre ? 1 : 0;
    }
    float GetDistanceNearestZako(int) override { return nearestZako; }
    int GetNumAttack() override { return numAttack; }
    int GetNumJump() override { return numJump; }
    int GetNumCatched() override { return numCatched; }
    int GetNumPushDown() override { return numPushDown; }
    int GetNumPushDownAttack() override { return numPushDownAttack; }
    int GetNumLynch() override { return numLynch; }
    int GetPushDownFirstEnemyPosition(KfVectorNNGL* out) override { return Give(hasPushDownFirst, pushDownFirst, out); }
    int GetPushDownAttackEnemyCenter(KfVectorNNGL* out) override
    {
        return Give(hasPushDownAttackCentre, pushDownAttackCentre, out);
    }
    int GetLynchEnemyCenter(KfVectorNNGL* out) override { return Give(hasLynchCentre, lynchCentre, out); }
    int IsThrowing() override { return throwing ? 1 : 0; }
    float GetThrowingEnemyFrameNo() override { return throwFrame; }
    // The frame is logged without selecting a pose: the same node position comes back for any
    // frame.
    int GetThrowingEnemyNodeCenter(int node, float frame, KfVectorNNGL* out) override
    {
        throwFramesAsked.push_back(frame);
        auto n = throwNodes.find(node);
        if (n == throwNodes.end())
            return 0;
        *out = n->second;
        return 1;
    }
    float GetPushDownRate() override { return pushDownRate; }
    void CalcTargetVector() override { ++targetVectorCalls; }
    int CheckSweptSphere(const KfVectorNNGL* from, const KfVectorNNGL* to, float, KfVectorNNGL* out) override
    {
        sweeps.push_back({*from, *to});
        if (contact)
            *out = contactAt;
        return contact ? 1 : 0;
    }
    int GetEventMode() override { return eventMode; }

private:
    static int Give(bool has, const KfVectorNNGL& v, KfVectorNNGL* out)
    {
        if (has)
            *out = v;
        return has ? 1 : 0;
    }
};

// Model data of an up-vector camera and a linear motion over frames 0..last: the
// position runs from `from` to `to`, the target stays `target` units ahead of it along -z.
inline std::vector<uint32_t> RailImage(float last, KfVectorNNGL from, KfVectorNNGL to, float ahead = 10.0f)
{
    // Each key is its frame followed by its values. With from.z = 20 and ahead = 10 the first
    // target key has z = 10, and both ends shift alike, so the view direction stays constant along
    // the way.
    NnImageBuilder b;
    NnWriteUpVectorCamera(b);
    NnMotionDesc m{NN_MOTION_KIND_CAMERA | NN_MOTION_PLAY_CLAMP, 0, last, {}};
    // Gives a channel the full range 0..last, so `last` must match the frame of the final key
    // written below.
    auto sub = [last](uint32_t channel, uint32_t kind, int32_t count, NnKeyBytes keys) {
        return NnSubMotionDesc{channel, kind | NN_MOTION_PLAY_CLAMP, 0, 0, last, 0, last, count, keys.bytes};
    };
    m.subs.push_back(sub(0x700, 2, 2, NnKeyBytes().F(0).F(from.x).F(from.y).F(from.z).F(last).F(to.x).F(to.y).F(to.z)));
    m.subs.push_back(sub(0x1C0000, 2, 2,
                         NnKeyBytes().F(0).F(from.x).F(from.y).F(from.z - ahead).F(last).F(to.x).F(to.y).F(to.z - ahead)));
    m.subs.push_back(sub(0x4000000, 2, 2, NnKeyBytes().F(0).F(1).F(last).F(1)));
    NnWriteMotion(b, "NLMC", m);
    return b.Build();
}

// A controller under a task tree, cameras 4 and 5 from the camera manager, a frame
// step of 1.0 and the scripted neighbours installed.
class CamCtrlFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        _hyObjectManagerOpenLibrary();
        // A failed ASSERT here skips the test body, but gtest still runs TearDown.
        ASSERT_EQ(_hyObjectManagerInit(nullptr), 1);
        nnSetScreenFocusScale(1.0f);
        CamMgrInit();
        ASSERT_NE(g_CamMgr, nullptr);
        rate_.m_StepF = 1.0f;
        pFrameRateMgr = &rate_;
        CamCtrlNeighbours_Install(&world);
        tasks_ = new MlTaskSystem;
        root_ = new MlTask(tasks_);
        ctrl = new CCamCtrlMgr(root_);
        cam5 = CamMgr_GetCameraPtr(5);
        cam4 = CamMgr_GetCameraPtr(4);
        // A fixed seed starts each test from the same random state.
        KfRandomSeed(12345);
    }
    void TearDown() override
    {
        // Deleting the task system has to take the controller with it, which the next check
        // confirms by the cleared global. `ctrl` must not be used after this.
        delete tasks_;
        EXPECT_EQ(pCamCtrlMgr, nullptr);
        // Motions go after the controller that may play them, while `motions_` still owns the
        // model data they were built from.
        for (auto& image : motions_)
            image.first->Destroy();
        CamCtrlNeighbours_Install(nullptr);
        pFrameRateMgr = nullptr;
        gChgCameraNoAspectMotion = 0;
        CamMgrExit();
        _hyObjectManagerServer();
        _hyObjectManagerFinish();
        _hyObjectManagerCloseLibrary();
    }
    // The fixture keeps the motion and its image together until TearDown, so a test must not
    // destroy the result itself.
    HyCameraMotion* Rail(float last, KfVectorNNGL from, KfVectorNNGL to)
    {
        auto image = std::make_unique<std::vector<uint32_t>>(RailImage(last, from, to));
        HyCameraMotion* m = new HyCameraMotion(image->data());
        motions_.push_back({m, std::move(image)});
        return m;
    }
    // Poses camera 5 at p looking along -z with y up.
    void PoseAt(KfVectorNNGL p)
    {
        cam5->SetPosition(&p);
        const KfVectorNNGL t = Vec(p.x, p.y, p.z - 50.0f);
        cam5->SetTarget(&t);
        cam5->SetUpVector(0, 1, 0);
    }
    KfVectorNNGL Pos(HyCamera* c) const { return *c->GetPosition(); }
    KfVectorNNGL Target(HyCamera* c) const { return *c->GetTarget(); }
    CCamCtrlMgr::CamCtrlWork& W() { return *ctrl->m_Work; }
    void SetStep(float step) { rate_.m_StepF = step; }
    // Runs frames until no transition is left.
    void Settle()
    {
        // The cap of 200 frames turns a transition that never ends into a failure instead of a
        // hang. If none is running on entry, no frame is run. The ASSERT leaves Settle, not the
        // calling test.
        for (int i = 0; i < 200 && W().interpolating; ++i)
            ctrl->Main();
        ASSERT_EQ(W().interpolating, 0);
    }

    ScriptedNeighbours world;
    CCamCtrlMgr* ctrl = nullptr;
    HyCamera* cam5 = nullptr;
    HyCamera* cam4 = nullptr;

private:
    CFrameRateMgr rate_;
    MlTaskSystem* tasks_ = nullptr;
    MlTask* root_ = nullptr;
    std::vector<std::pair<HyCameraMotion*, std::unique_ptr<std::vector<uint32_t>>>> motions_;
};

// What the motion controller tests stand on: the fake game frame with a "data+" bank of
// kit-written items (a 3-node box figure and its motions), a controller set up as an
// owner sets it up, and double-precision poses (glm) for the references.
#pragma once

#include <gtest/gtest.h>

#define GLM_FORCE_CTOR_INIT
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/enemy/motion/MotionUnion.h"
#include "game/frame/data/DataMgr.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "nnlib/Math/nnMotion.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/formats/CkNnImage.h"

namespace motionkit {

constexpr int kBank = 120;
// Items of the bank.
enum {
    kModel = 0,   // the 3-node figure: node 0 the root, 1 above it, 2 a child of 1
    kWalk = 1,    // node 1 walks +z at kWalkSpeed a frame over 60 frames; node 2 still
    kTurn = 2,    // node 2 turns a quarter round y over 60 frames; node 1 stands
    kNod = 3,     // node 2 tips a quarter round x over 30 frames (a blend)
    kFlat = 4,    // a motion of no length (start = end = 0)
    kNotMotion = 5,
    kSlowWalk = 6, // as kWalk at half the speed, over 90 frames
    kItems = 7,
};
constexpr float kWalkSpeed = 0.05f;

// Clamped playback: the controller loops a motion itself, and reads the root at the
// end frame for the distance a pass covers (a repeating motion shows its start there).
inline std::string Motion(const std::vector<NnSubMotionDesc>& subs, float end)
{
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", NnMotionDesc{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_CLAMP, 0, end, subs});
    return CkImageBytes(b);
}

inline NnSubMotionDesc Linear(uint32_t channel, int node, float end, NnKeyBytes keys)
{
    return NnSubMotionDesc{channel, NN_MOTION_IP_LINEAR | NN_MOTION_PLAY_CLAMP, node, 0, end, 0, end, 2, keys.bytes};
}

inline NnSubMotionDesc Walk(float speed, float end)
{
    return Linear(NN_MOTION_CH_TRANSLATE, 1, end, NnKeyBytes().F(0).F(0).F(1).F(0).F(end).F(0).F(1).F(speed * end));
}

inline std::vector<CkItem> Items()
{
    const CkFigureDesc figure{3, {-1, 0, 1}, 0.6f};
    return {
        CkItem("HMDL", CkModelImage(figure)),
        CkItem("HMOT", Motion({Walk(kWalkSpeed, 60)}, 60)),
        CkItem("HMOT", Motion({Linear(NN_MOTION_CH_ROTATE_XYZ, 2, 60,
                                      NnKeyBytes().F(0).I(0).I(0).I(0).F(60).I(0).I(16384).I(0))},
                              60)),
        CkItem("HMOT", Motion({Linear(NN_MOTION_CH_ROTATE_XYZ, 2, 30,
                                      NnKeyBytes().F(0).I(0).I(0).I(0).F(30).I(16384).I(0).I(0))},
                              30)),
        CkItem("HMOT", Motion({Walk(kWalkSpeed, 0)}, 0)),
        CkItem("HCCL", std::string(16, '\0')),
        CkItem("HMOT", Motion({Walk(kWalkSpeed / 2, 90)}, 90)),
    };
}

// A node's pose in double precision.
struct Pose {
    glm::dvec3 t;
    glm::dquat r;
    glm::dvec3 s;
};

inline Pose Of(const NNS_TRS& trs)
{
    return {{trs.translation.x, trs.translation.y, trs.translation.z},
            glm::dquat(trs.rotation.w, trs.rotation.x, trs.rotation.y, trs.rotation.z),
            {trs.scale.x, trs.scale.y, trs.scale.z}};
}

// b + (a - b) * w per channel, rotation by slerp: the older pose a shown with weight w.
inline Pose Mix(const Pose& newer, const Pose& older, double w)
{
    return {glm::mix(newer.t, older.t, w), glm::slerp(newer.r, older.r, w), glm::mix(newer.s, older.s, w)};
}

inline ::testing::AssertionResult Near(const Pose& got, const Pose& want, double tol)
{
    const double dq = std::fabs(std::fabs(glm::dot(got.r, want.r)) - 1.0);
    if (glm::length(got.t - want.t) <= tol && glm::length(got.s - want.s) <= tol && dq <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "t (" << got.t.x << ", " << got.t.y << ", " << got.t.z << ") want (" << want.t.x << ", " << want.t.y
           << ", " << want.t.z << "), q (" << got.r.x << ", " << got.r.y << ", " << got.r.z << ", " << got.r.w
           << ") want (" << want.r.x << ", " << want.r.y << ", " << want.r.z << ", " << want.r.w << ")";
}

inline double Ease(double w) { return w <= 0 ? 0 : w <= 0.5 ? 2 * w * w : 1 - 2 * (1 - w) * (1 - w); }

} // namespace motionkit

class MotionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.Open();
        ASSERT_EQ(1, frame.LoadBank(motionkit::kBank, motionkit::Items()));
        mu = std::make_unique<CMotionUnion>();
        Setup(*mu);
    }
    // Controllers release their objects to the object manager, which must still run.
    void TearDown() override
    {
        mu.reset();
        frame.Close();
    }

    // As an owner does: the motion object from the bank's model, posed on itself.
    void Setup(CMotionUnion& m)
    {
        HyModel* model = DataMgr_GetModel(motionkit::kBank, motionkit::kModel);
        ASSERT_NE(nullptr, model);
        m.m_pHyObject = new HyObject3D(model);
        m.m_pTarget = m.m_pHyObject;
        m.m_nDefaultBank = motionkit::kBank;
        ASSERT_EQ(1, m.AllocShots());
    }

    HyMotion* MotionItem(int item) const { return DataMgr_GetMotion(motionkit::kBank, item); }

    // One frame as the owner runs it.
    void Step(CMotionUnion& m)
    {
        m.Pre();
        m.Main();
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            Step(*mu);
    }

    // A motion's pose at a frame, built apart from the controller (with a blend applied
    // when one is given).
    std::vector<motionkit::Pose> PoseAt(int item, double frameNo, int blendItem = -1, double blendFrame = 0)
    {
        HyModel* model = DataMgr_GetModel(motionkit::kBank, motionkit::kModel);
        std::vector<unsigned char> buffer(size_t(HyPostureShotGetSize(model)));
        auto* shot = reinterpret_cast<HyPostureShot*>(buffer.data());
        HyInitPostureShot(shot, model);
        HyPostureShotMakeByMotion(shot, model, MotionItem(item), float(frameNo));
        if (blendItem >= 0)
            HyPostureShotMakeByMotionBlend(shot, model, shot, MotionItem(blendItem), float(blendFrame));
        std::vector<motionkit::Pose> out;
        for (int n = 0; n < shot->nodeCount; ++n)
            out.push_back(motionkit::Of(shot->trs[n]));
        return out;
    }

    std::vector<motionkit::Pose> InitialPose()
    {
        HyModel* model = DataMgr_GetModel(motionkit::kBank, motionkit::kModel);
        std::vector<unsigned char> buffer(size_t(HyPostureShotGetSize(model)));
        auto* shot = reinterpret_cast<HyPostureShot*>(buffer.data());
        HyInitPostureShot(shot, model);
        HyPostureShotMakeByModel(shot, model);
        std::vector<motionkit::Pose> out;
        for (int n = 0; n < shot->nodeCount; ++n)
            out.push_back(motionkit::Of(shot->trs[n]));
        return out;
    }

    std::vector<motionkit::Pose> LivePose(const CMotionUnion& m) const
    {
        std::vector<motionkit::Pose> out;
        for (int n = 0; n < m.m_pPosture->nodeCount; ++n)
            out.push_back(motionkit::Of(m.m_pPosture->trs[n]));
        return out;
    }

    FakeGameFrame frame;
    std::unique_ptr<CMotionUnion> mu;
};

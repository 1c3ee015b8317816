// bench-libs: game_code contentkit
//
// One frame of the motion controller on a 60-node figure: three fading link layers and
// the main layer, each evaluated from its walk, five blend motions on the main layer,
// the layers mixed, the matrix shot built and root-locked, and 20 swinging joints
// stepped on the result; beside the same per-node mixing (three links of 60 nodes:
// glm::mix of translation and scale, glm::slerp of rotation) done with glm over the
// same poses. Compare the two within one run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/enemy/motion/MotionUnion.h"
#include "game/enemy/motion/SwingJoint.h"
#include "game/frame/app/FrameRateMgr.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyObjectManager.h"
#include "kf_varn/KfMath.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace {

constexpr int kNodes = 60;
constexpr int kJoints = 20;

struct Figure {
    CFrameRateMgr rate;
    std::vector<std::string> images;
    HyModel* model = nullptr;
    std::vector<HyMotion*> motions;
    std::unique_ptr<CMotionUnion> motion;
    std::vector<std::unique_ptr<CSwingJoint>> joints;
    KfMatrixNNGL base;
    // glm's copies of the four layers' poses.
    std::vector<glm::vec3> t[4], s[4];
    std::vector<glm::quat> q[4];

    Figure()
    {
        _hyObjectManagerOpenLibrary();
        _hyObjectManagerInit(nullptr);
        rate.m_StepF = 1.0f;
        pFrameRateMgr = &rate;
        images.push_back(CkModelImage(CkFigureDesc{kNodes, {}, 0.6f}));
        for (int m = 0; m < 9; ++m)
            images.push_back(CkWalkMotionImage(kNodes, 120 + 10 * m, CkWalkSpeed(m), NN_MOTION_PLAY_CLAMP));
        model = new HyModel(images[0].data(), 0, unsigned(images[0].size()));
        for (size_t m = 1; m < images.size(); ++m)
            motions.push_back(new HyMotion(images[m].data(), unsigned(images[m].size())));

        motion = std::make_unique<CMotionUnion>();
        motion->m_pHyObject = new HyObject3D(model);
        motion->m_pTarget = motion->m_pHyObject;
        motion->AllocShots();
        // The main walk and three older ones fading out slowly enough to stay for the
        // whole run; five blends on the main layer, wrapping.
        SMotionLinkParts* layers[4] = {&motion->m_Main, &motion->m_Link[0], &motion->m_Link[1], &motion->m_Link[2]};
        for (int k = 0; k < 4; ++k) {
            SMotionLinkParts& l = *layers[k];
            l.m_pMotion = motions[size_t(k)];
            l.m_fFrame = float(7 * k);
            l.m_fFadeWeight = 0.9f - 0.2f * float(k);
            l.m_fFadeRate = 1e-9f;
            l.m_fEasedWeight = MotionUnion_Ease(l.m_fFadeWeight);
        }
        for (int b = 0; b < 5; ++b) {
            SMotionBlendParts& p = motion->m_Main.m_Blend[b];
            p.m_pMotion = motions[size_t(4 + b)];
            p.m_fFrame = float(b);
            p.m_nLoopKind = 2;
        }
        motion->m_bFirstFrame = 0;
        motion->Main();
        for (int j = 0; j < kJoints; ++j)
            joints.push_back(std::make_unique<CSwingJoint>(motion->GetMatShot(), 1, 2 + j, 0.5f, 5.0f, 0.0f, 0.5f,
                                                           0.0f, -8192, 8192, -8192, 8192, nullptr, nullptr));
        KfUnitMatrix(&base);

        for (int k = 0; k < 4; ++k) {
            motion->m_pWorkPosture->nodeCount = kNodes;
            HyPostureShotMakeByMotion(motion->m_pWorkPosture, model, motions[size_t(k)], float(7 * k));
            for (int n = 0; n < kNodes; ++n) {
                const NNS_TRS& e = motion->m_pWorkPosture->trs[n];
                t[k].emplace_back(e.translation.x, e.translation.y, e.translation.z);
                s[k].emplace_back(e.scale.x, e.scale.y, e.scale.z);
                q[k].emplace_back(e.rotation.w, e.rotation.x, e.rotation.y, e.rotation.z);
            }
        }
    }
    ~Figure()
    {
        joints.clear();
        motion.reset();
        for (HyMotion* m : motions)
            m->Destroy();
        model->Destroy();
        pFrameRateMgr = nullptr;
        _hyObjectManagerFinish();
        _hyObjectManagerCloseLibrary();
    }
};

void BM_MotionUnionFrame(benchmark::State& state)
{
    Figure f;
    for (auto _ : state) {
        f.motion->Pre();
        f.motion->Main();
        for (auto& j : f.joints) {
            KfVectorNNGL tip;
            j->m_pJoint->GetPos(&tip, &f.base);
            j->PreCalc(&tip);
            j->Calc(&f.base);
        }
        benchmark::DoNotOptimize(f.motion->GetMatShot()->nodes[kNodes - 1].m[12]);
    }
}
BENCHMARK(BM_MotionUnionFrame);

void BM_GlmLayerMix(benchmark::State& state)
{
    Figure f;
    std::vector<glm::vec3> t(kNodes), s(kNodes);
    std::vector<glm::quat> q(kNodes);
    const float weights[3] = {MotionUnion_Ease(0.3f), MotionUnion_Ease(0.5f), MotionUnion_Ease(0.7f)};
    for (auto _ : state) {
        t = f.t[3];
        s = f.s[3];
        q = f.q[3];
        for (int k = 2; k >= 0; --k)
            for (int n = 0; n < kNodes; ++n) {
                t[size_t(n)] = glm::mix(f.t[k][size_t(n)], t[size_t(n)], weights[k]);
                s[size_t(n)] = glm::mix(f.s[k][size_t(n)], s[size_t(n)], weights[k]);
                q[size_t(n)] = glm::slerp(f.q[k][size_t(n)], q[size_t(n)], weights[k]);
            }
        benchmark::DoNotOptimize(q.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GlmLayerMix);

} // namespace

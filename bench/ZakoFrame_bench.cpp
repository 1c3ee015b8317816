// bench-libs: game_code contentkit test_fixtures
//
// One frame of 64 zako of the generated 52-node figure walking on the stand-in
// stage's floor: each through Pre, Main, Draw and Post of the task tree, with its
// floor probe against the stage's collision mesh, its shadow sized from it, its part
// grades, its pose copied to its three display objects and two alternatives, and an
// ended blend handed over to a fading link layer every few frames. There is no
// display: Draw runs the zako's part-mesh show and hide and its checks, the queue
// calls answer at once. Microseconds a frame, beside the 16,667 of the frame itself
// (no library does what this measures).
//
// The motion controllers' own part of the frame runs alone beside it.
//
// The pose copy alone (ConvertMotion of one zako: 52 matrices through its buffer to
// five objects) runs beside a plain memcpy of the same 52 matrices into the same five
// objects' node shots, the floor of what handing the pose over can cost: their ratio
// is the zako base's overhead. Beside them, the pose copy of a watching zombie (type 3,
// bank 196's 53-node figure) with its two eyes computed as accessories: against the
// plain copy, what its eyes cost.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchFrameBudget.h"
#include "game/enemy/ZakoBase.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/zako/zn/ZN01A.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"

namespace {

constexpr int kZakoBank = 193;
constexpr int kFirstMotionItem = 5;  // bank 193: five models, then the walks
constexpr int kGrid = 8;

class BenchZako : public CZakoBase {
public:
    BenchZako(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot) : CZakoBase(parent, param, slot) {}
    int IsBgColiEnable() override { return 1; }
};

struct Scene {
    FakeGameFrame frame;
    std::vector<CZakoBase*> slots = std::vector<CZakoBase*>(kGrid * kGrid, nullptr);
    std::vector<BenchZako*> zako;
    HyMotion* blend = nullptr;
    long handovers = 0;

    Scene()
    {
        frame.Open();
        const CkFigureBankDesc desc = CkResidentFigures()[0];
        CkBank bank = CkFigureBank(desc);
        bank.lists[0].erase(bank.lists[0].begin() + std::ptrdiff_t(desc.nodesPerModel.size()) + desc.motions,
                            bank.lists[0].end());
        bank.variants.clear();
        frame.LoadBank(bank);
        CkBank stage = CkStage01Bank();
        for (int i = 0; i < ST1SCENERY_MESH; ++i)
            stage.lists[0][size_t(i)] = CkEmptyItem();
        frame.LoadBank(stage);
        CBgColliMgr::DestroyBgCollisionAll();
        new_BgColliMgr(frame.ModeTask());
        BgColliMgr_CreateWhenLoaded(ST1SCENERY_BANK, ST1SCENERY_MESH);
        new_CamCtrlMgr(frame.ModeTask());
        const KfVectorNNGL eye = KfPoint(0.0f, 10.0f, 40.0f);
        frame.PoseCamera(5, eye, KfPoint(0.0f, 0.0f, 0.0f));
        pCamCtrlMgr->m_Work->mode = CAMCTRL_MODE_FIX;
        pCamCtrlMgr->m_Work->savedPos = eye;
        pCamCtrlMgr->m_Work->savedRot = KfQuaternionNNGL{};
        pCamCtrlMgr->m_Work->savedRot.w = 1.0f;
        blend = DataMgr_GetMotion(kZakoBank, kFirstMotionItem + 4);

        // Four rows in front of the water channel and four behind it.
        const float rows[kGrid] = {6.0f, 2.0f, -4.0f, -10.0f, -30.0f, -36.0f, -42.0f, -48.0f};
        for (int i = 0; i < kGrid * kGrid; ++i) {
            SEnemyCreateParam r{};
            r.m_Type = 0;
            r.m_Pos[0] = -14.0f + 4.0f * float(i % kGrid);
            r.m_Pos[2] = rows[i / kGrid];
            auto* z = new BenchZako(frame.ModeTask(), &r, &slots[size_t(i)]);
            slots[size_t(i)] = z;
            z->ChangeMotion(kFirstMotionItem + i % 4);
            z->m_pPartHitCount[i % 12] = i % 5;
            zako.push_back(z);
        }
    }
    ~Scene() { frame.Close(); }

    // A blend near its end on every zako that has none: it ends within a few frames
    // and is handed over to a link layer.
    void Blends()
    {
        if (!blend)
            return;
        const float end = blend->GetMaxMotionFrame();
        for (BenchZako* z : zako) {
            SMotionBlendParts& b = z->m_Main.m_Blend[0];
            if (b.m_pMotion)
                continue;
            b.m_pMotion = blend;
            b.m_fFrame = end - 3.0f;
            b.m_nLoopKind = 1;
            b.m_fSpeed = 1.0f;
            ++handovers;
        }
    }
    // The walks back where they started, so every frame probes the same floor.
    void Reset()
    {
        for (int i = 0; i < kGrid * kGrid; ++i) {
            zako[size_t(i)]->m_Pos.x = -14.0f + 4.0f * float(i % kGrid);
            zako[size_t(i)]->m_Pos.y = 0.0f;
        }
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_ZakoFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    s.handovers = 0;
    float shadows = 0.0f;
    for (auto _ : state) {
        s.Blends();
        s.frame.Frame(true);
        s.Reset();
        shadows += s.zako[0]->m_ShadowSize;
    }
    state.counters["blends/frame"] = double(s.handovers) / double(state.iterations());
    state.counters["shadow size"] = double(shadows) / double(state.iterations());
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_ZakoFrame)->Unit(benchmark::kMicrosecond);

// The motion controllers' share of that frame: the same 64 zako's Pre and Main of
// their motion layers alone.
void BM_ZakoMotionOnly(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        s.Blends();
        for (BenchZako* z : s.zako) {
            z->CMotionUnion::Pre();
            z->CMotionUnion::Main();
        }
    }
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_ZakoMotionOnly)->Unit(benchmark::kMicrosecond);

void BM_ConvertMotion(benchmark::State& state)
{
    Scene& s = TheScene();
    BenchZako* z = s.zako[0];
    for (auto _ : state) {
        z->ConvertMotion();
        benchmark::DoNotOptimize(z->m_pDispObj[2]->m_nodeShot->nodes[51].m[12]);
    }
}
BENCHMARK(BM_ConvertMotion);

void BM_MemcpyPose(benchmark::State& state)
{
    Scene& s = TheScene();
    BenchZako* z = s.zako[0];
    const HyNnMatrixShot* pose = z->m_pMatShot;
    HyObject3D* objects[5] = {z->m_pDispObj[0], z->m_pDispObj[1], z->m_pDispObj[2], z->m_pAltObj[0], z->m_pAltObj[1]};
    for (auto _ : state) {
        for (HyObject3D* o : objects)
            std::memcpy(o->m_nodeShot->nodes, pose->nodes, size_t(pose->nodeCount) * sizeof(KfMatrixNNGL));
        benchmark::DoNotOptimize(objects[4]->m_nodeShot->nodes[51].m[12]);
    }
}
BENCHMARK(BM_MemcpyPose);

// A watching zombie of bank 196's figure, posed once, in the same scene (made after the
// frame benchmarks, which it would join).
CZN01AAI* Watcher()
{
    static CZN01AAI* watcher = [] {
        Scene& s = TheScene();
        const CkFigureBankDesc desc = CkResidentFigures()[1];
        CkBank bank = CkFigureBank(desc);
        bank.lists[0].erase(bank.lists[0].begin() + std::ptrdiff_t(desc.nodesPerModel.size()) + desc.motions,
                            bank.lists[0].end());
        bank.variants.clear();
        s.frame.LoadBank(bank);
        static CZakoBase* slot = nullptr;
        SEnemyCreateParam r{};
        r.m_Type = 3;
        r.m_InitState = ZN01A_NOMOVE;
        r.m_Pos[2] = -20.0f;
        auto* z = new CZN01AAI(s.frame.ModeTask(), &r, &slot);
        slot = z;
        s.frame.Frame(true);
        return z;
    }();
    return watcher;
}

void BM_ConvertMotionWatcher(benchmark::State& state)
{
    CZN01AAI* z = Watcher();
    if (!z->m_pMatShot || z->m_pMatShot->nodeCount != CK_WATCHER_FIGURE_NODES) {
        state.SkipWithError("the watching zombie is not posed on its figure");
        return;
    }
    for (auto _ : state) {
        z->ConvertMotion();
        benchmark::DoNotOptimize(z->m_pDispObj[0]->m_nodeShot->nodes[CK_WATCHER_EYE_NODES[1]].m[12]);
    }
}
BENCHMARK(BM_ConvertMotionWatcher);

} // namespace

// A watching zombie (type 3, bank 196's figure with its eyes) drawn in the game scene:
// its eyes show where their nodes put them, and between two read-back frames, its body
// held still, only the eyes' pixels change as they turn. A threat-display zombie (type
// 14) queues its body effect with light scene 4 while it lives, and not at HP 0.
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectNeighbours.h"
#include "game/frame/render/LightMgr.h"
#include "game/zako/zn/ZN01A.h"
#include "game/zako/zn/ZN10A.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "tests/game/effect/EffectSceneDisplay.h"
#include "tests/game/enemy/EnemyKit.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"

#include <cstdlib>

namespace {

constexpr int kWatcherBank = 196;

class ZnEyesDisplay : public EffectSceneDisplay {
protected:
    void SetUp() override
    {
        EffectSceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        EnemyNeighbours_Install(&mgr);
        const CkFigureBankDesc watcher = CkResidentFigures()[1];
        ASSERT_EQ(kWatcherBank, watcher.bank);
        frame.data.Write(kWatcherBank, CkBankLists(CkFigureBank(watcher), kWatcherBank));
        frame.data.Load(kWatcherBank);
        g_pJobMgr->Flush();
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(kWatcherBank));
    }
    void TearDown() override
    {
        EffectSceneDisplay::TearDown();
        EnemyNeighbours_Install(nullptr);
    }
    void OpenCameras() override { frame.Open(false); }
    void CloseCameras() override { frame.Close(); }

    // One drawn frame, read back.
    std::vector<uint8_t> Drawn()
    {
        frame.Frame(true);
        return Render();
    }

    FakeGameFrame frame;
    RecordingEnemyMgr mgr;
    CZakoBase* slot = nullptr;
};

// The enemy manager's answer for the type-14 set: the test's own.
class OwnSetNeighbours : public CEffectNeighbours {
public:
    CAvpDiamante* EnemyDiamante(int type) override { return type == ZN10A_EFFECT_TYPE ? set : nullptr; }
    CAvpDiamante* set = nullptr;
};

// The pixels where two pictures differ, as indices.
std::vector<int> Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    std::vector<int> out;
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24)
            out.push_back(int(i / 4));
    return out;
}

} // namespace

TEST_F(ZnEyesDisplay, TheEyesShowAtTheirNodesAndTurn)
{
    SEnemyCreateParam r = enemykit::Record(3, ZN01A_NOMOVE);
    r.m_Pos[1] = -2.5f;
    r.m_Pos[2] = -kDistance;
    auto* z = new CZN01AAI(frame.ModeTask(), &r, &slot);
    // Without the shadow and reflection models of bank 193, which this scene has no use for.
    HyObject3D* body = z->m_pDispObj[0];
    ASSERT_NE(nullptr, body);
    ASSERT_EQ(CK_WATCHER_FIGURE_NODES, body->GetNodeCount());
    // Settled and turned, then the body held still: only the eyes go on moving.
    for (int i = 0; i < 60; ++i)
        frame.Frame();
    z->m_bStop = 1;
    for (int i = 0; i < 3; ++i)
        frame.Frame();

    const std::vector<uint8_t> first = Drawn();
    const SZnEyes atFirst = z->m_Eyes;
    KfVectorNNGL eyesAt[2];
    for (int e = 0; e < 2; ++e) {
        const KfMatrixNNGL& node = body->m_nodeShot->nodes[CK_WATCHER_EYE_NODES[e]];
        const KfVectorNNGL local = KfPoint(node.m[12], node.m[13], node.m[14]);
        KfCalcPoint(&eyesAt[e], &z->m_DrawMatrix, &local);
    }
    for (int eye : CK_WATCHER_EYE_NODES)
        body->SetNodeHide(eye, 1);
    const std::vector<uint8_t> blind = Drawn();
    for (int eye : CK_WATCHER_EYE_NODES)
        body->SetNodeHide(eye, 0);
    ASSERT_GT(LitArea(blind).count, 500) << "the body is drawn";

    const std::vector<int> eyes = Differing(first, blind);
    ASSERT_GT(eyes.size(), 20u) << "the eyes are drawn";
    // Each eye's pixels lie around where its node projects.
    const float reach = 0.6f * UnitPixels();
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(e);
        int px = 0, py = 0;
        Project(eyesAt[e].x, eyesAt[e].y, &px, &py, -eyesAt[e].z);
        int near = 0;
        for (int i : eyes)
            near += std::hypot(float(i % kWidth - px), float(i / kWidth - py)) <= reach;
        EXPECT_GT(near, 5) << "at (" << px << ", " << py << ")";
    }

    // Turned well away from the first picture's angles.
    std::vector<uint8_t> later;
    for (int i = 0; i < 120; ++i) {
        later = Drawn();
        if (std::abs(z->m_Eyes.yaw[0] - atFirst.yaw[0]) > 2000 || std::abs(z->m_Eyes.pitch[0] - atFirst.pitch[0]) > 2000)
            break;
    }
    ASSERT_TRUE(std::abs(z->m_Eyes.yaw[0] - atFirst.yaw[0]) > 2000 ||
                std::abs(z->m_Eyes.pitch[0] - atFirst.pitch[0]) > 2000);
    const std::vector<int> moved = Differing(first, later);
    ASSERT_GT(moved.size(), 0u) << "the eyes turned";
    const std::vector<int> eyesLater = Differing(later, blind);
    for (int i : moved) {
        const bool eye = std::binary_search(eyes.begin(), eyes.end(), i) ||
                         std::binary_search(eyesLater.begin(), eyesLater.end(), i);
        ASSERT_TRUE(eye) << "pixel " << i % kWidth << ", " << i / kWidth << " changed off the eyes";
    }
    z->Kill();
    frame.Frame();
}

TEST_F(ZnEyesDisplay, TheBodyEffectQueuesWithLightScene4WhileAlive)
{
    CkFigureBankDesc big{};
    for (const CkFigureBankDesc& d : CkZnClassFigures())
        if (d.bank == ZN10A_BANK)
            big = d;
    ASSERT_EQ(ZN10A_BANK, big.bank);
    frame.data.Write(ZN10A_BANK, CkBankLists(CkFigureBank(big), ZN10A_BANK));
    frame.data.Load(ZN10A_BANK);
    g_pJobMgr->Flush();
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(ZN10A_BANK));
    const int items = DataMgr_GetDataNum(ZN10A_BANK);
    CAvpDiamante set(0);
    ASSERT_EQ(1, AvpDiamante_LoadSet(&set, ZN10A_BANK, items - 2, items - 1, 1));
    OwnSetNeighbours neighbours;
    neighbours.set = &set;
    EffectNeighbours_Install(&neighbours);
    CLightMgr* lights = new CLightMgr(frame.ModeTask());

    SEnemyCreateParam r = enemykit::Record(14, ZN10A_NOMOVE);
    r.m_Pos[2] = -kDistance;
    auto* z = new CZN10AAI(frame.ModeTask(), &r, &slot);
    ASSERT_NE(nullptr, z->m_pTrunk);
    frame.Frame();
    for (float hp : {100.0f, 0.0f}) {
        SCOPED_TRACE(hp);
        z->m_HP = hp;
        z->m_pTrunk->m_trunkStatus.sort = 0;
        lights->SetLightScene(0);
        z->Draw_Extend();
        EXPECT_EQ(hp > 0.0f ? 1u : 0u, z->m_pTrunk->m_trunkStatus.sort) << "queued";
        EXPECT_EQ(ZN10A_EFFECT_LIGHT_SCENE, lights->m_CurrentScene);
        Render();
    }
    z->Kill();
    lights->Kill();
    frame.Frame();
    EffectNeighbours_Install(nullptr);
}

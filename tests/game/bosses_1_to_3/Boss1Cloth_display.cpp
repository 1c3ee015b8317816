// The stage-1 boss's cloth over bank 182 as the content kit writes it, drawn in the
// game scene: read back, the pieces show where the boss's nodes hang them, and follow
// the boss when it moves; without the bank nothing is drawn.
#include "game/bosses_1_to_3/Boss1Cloth.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/game/effect/EffectSceneDisplay.h"
#include "tools/contentkit/CkBoss1.h"

namespace st1clothdraw {

constexpr int kBossNodes = 164;

class St1ClothDisplay : public EffectSceneDisplay {
protected:
    void SetUp() override
    {
        EffectSceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        for (int n = 0; n < kBossNodes; ++n)
            KfUnitMatrix(&nodes[size_t(n)]);
        shot.nodeCount = kBossNodes;
        shot.nodes = nodes.data();
    }
    void OpenCameras() override { frame.Open(false); }
    void CloseCameras() override { frame.Close(); }

    void LoadBank()
    {
        const CkBank bank = CkSt1BossFigureBank();
        frame.data.Write(bank.number, CkBankLists(bank, bank.number));
        frame.data.Load(bank.number);
        g_pJobMgr->Flush();
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(CK_ST1BOSS_BANK));
    }

    // A few frames of the cloth on a boss standing at `at`, then one drawn and read back.
    Lit Drawn(CST1BOSSCLOTH& cloth, const KfVectorNNGL& at)
    {
        const KfRotationWIN rot{};
        for (int f = 0; f < 4; ++f) {
            cloth.ClothPreCalc(&at, &rot, &shot, 1);
            cloth.ClothPreCalc(&at, &rot, &shot, 0);
            cloth.ClothCalc(&at, &rot, &shot);
        }
        cloth.ClothDraw();
        return LitArea(Render());
    }

    FakeGameFrame frame;
    std::vector<KfMatrixNNGL> nodes = std::vector<KfMatrixNNGL>(kBossNodes);
    HyNnMatrixShot shot{};
};

TEST_F(St1ClothDisplay, PiecesShowWhereTheBossHangsThemAndFollowIt)
{
    LoadBank();
    CST1BOSSCLOTH cloth;
    for (CClothPiece* p : cloth.m_pPiece)
        ASSERT_NE(nullptr, p);
    int leftX = 0, rightX = 0, y = 0;
    Project(-3.0f, 0.0f, &leftX, &y);
    Project(3.0f, 0.0f, &rightX, &y);

    const Lit left = Drawn(cloth, KfPoint(-3.0f, 0.0f, -kDistance));
    ASSERT_GT(left.count, 50) << "the pieces are drawn";
    EXPECT_LE(left.x0, leftX);
    EXPECT_GE(left.x1, leftX);
    const Lit right = Drawn(cloth, KfPoint(3.0f, 0.0f, -kDistance));
    ASSERT_GT(right.count, 50);
    EXPECT_LE(right.x0, rightX);
    EXPECT_GE(right.x1, rightX);
    EXPECT_GT(right.x0 + right.x1, left.x0 + left.x1) << "the pieces moved with the boss";
}

TEST_F(St1ClothDisplay, WithoutTheBankNothingIsDrawn)
{
    CST1BOSSCLOTH cloth;
    EXPECT_EQ(0, Drawn(cloth, KfPoint(0.0f, 0.0f, -kDistance)).count);
}

} // namespace st1clothdraw

// Basic zombies riding the escalator, the real carrier on the real article manager:
// created on its steps by request number, they stand where their step stood every
// frame as it climbs, and the one whose step reaches the top gets off there and walks
// on, while the one further down still rides.
#include "tests/game/zako/zn/ZnClassKit.h"

#include <cmath>

#include "game/enemy/EnemyMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/base/ArticleMotion.h"
#include "game/stage/articles/carriers/Escalator.h"
#include "nnlib/nnMath.h"
#include "tools/contentkit/content/CkPropFigures.h"

namespace carrierride {

constexpr int kEscalatorId = 10;

class ZnCarrierRideTest : public ZnClassTest {
protected:
    void SetUp() override
    {
        ZnClassTest::SetUp();
        for (const CkBank& bank : CkPropBanks())
            if (bank.number == ESCALATOR_STEP_BANK) {
                CkBank plain = bank;
                for (std::vector<CkItem>& list : plain.lists)
                    for (CkItem& item : list)
                        if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
                            item = CkEmptyItem();
                ASSERT_EQ(1, frame.LoadBank(plain));
            }
        articles = new CArticleMgr(frame.ModeTask());
    }
    CZakoHumanZN* Rider(int request, float x)
    {
        SEnemyCreateParam r = emgrkit::Record(0, ENEMY_CF_MOUNT | ENEMY_CF_MOUNT_ALIGHT_AT_END);
        r.m_InitState = ZN00A_RIDE_ESCALATOR;
        r.m_MountId = kEscalatorId;
        r.m_MountNo = request;
        r.m_Pos[0] = x;
        r.m_Pos[2] = -30.0f;
        int slot = 0;
        while (slot < ENEMYMGR_ZAKO_MAX && mgr->m_pZako[slot])
            ++slot;
        if (!mgr->CreateZako(&r))
            return nullptr;
        return dynamic_cast<CZakoHumanZN*>(mgr->m_pZako[slot]);
    }
    // Where the rider should stand: its step's matrix applied to its place on the step.
    static KfVectorNNGL OnStep(CESCALATOR01* e, CZakoHumanZN* z)
    {
        KfMatrixNNGL seat;
        e->GetMountMatrix(z->m_Mount.m_MountNo, &seat);
        KfVectorNNGL p;
        KfCalcPoint(&p, &seat, &z->m_Mount.m_RelPos);
        return p;
    }
    CArticleMgr* articles = nullptr;
};

TEST_F(ZnCarrierRideTest, BasicZombiesRideTheStepsAndTheTopOneGetsOff)
{
    SArticleCreateParam r{};
    r.id = kEscalatorId;
    r.kind = ARTICLE_KIND_ESCALATOR01;
    r.variant = ESCALATOR_DIR_UP;
    r.scale[0] = r.scale[1] = r.scale[2] = 1.0f;
    r.pos[2] = -30.0f;
    r.modelBank = ESCALATOR_STEP_BANK;
    r.modelItem = 0;
    r.motionBank = r.motionItem = -1;
    ASSERT_EQ(1, ArticleMgr_CreateArticle(&r));
    auto* e = dynamic_cast<CESCALATOR01*>(articles->m_pArticle[0]);
    ASSERT_NE(nullptr, e);
    e->Message(ESCALATOR_MSG_START, 0);

    CZakoHumanZN* top = Rider(44, 0.0f);
    CZakoHumanZN* low = Rider(10, 4.0f);
    ASSERT_NE(nullptr, top);
    ASSERT_NE(nullptr, low);
    ASSERT_EQ(1, top->m_Mount.m_bRide);
    EXPECT_EQ(2, e->RideGetNum());
    EXPECT_EQ(45, e->StepNode(top->m_Mount.m_MountNo));

    // Node 45 climbs to 47 in two passes (8 frames); the rider, stepping first, sees it
    // in the frame after and gets off then.
    const float pass = Article_MotionLast(e->m_ppMotion[0]);
    frame.SetStep(pass / 4.0f);
    int frames = 0;
    // The enemies step before the articles (the game makes their manager first), so a
    // rider stands where its step stood at the end of the frame before.
    while (top->m_Mount.m_bRide && frames < 20) {
        const KfVectorNNGL want = OnStep(e, top);
        frame.Frame();
        ++frames;
        if (!top->m_Mount.m_bRide)
            break;
        EXPECT_NEAR(want.x, top->m_Pos.x, 1e-3) << frames;
        EXPECT_NEAR(want.y, top->m_Pos.y, 1e-3) << frames;
        EXPECT_NEAR(want.z, top->m_Pos.z, 1e-3) << frames;
    }
    EXPECT_EQ(9, frames);
    EXPECT_EQ(2, e->m_StepCount);
    EXPECT_EQ(0, top->m_Mount.m_bRide);
    EXPECT_EQ(1, top->m_Mount.m_bReach);
    EXPECT_EQ(1, e->RideGetNum()) << "counted off";
    frame.Frame();
    EXPECT_EQ(ZN00A_APPROACH, top->m_State) << "walks on from the top";
    // The lower one rides on, on its step.
    EXPECT_EQ(1, low->m_Mount.m_bRide);
    EXPECT_EQ(ZN00A_RIDE_ESCALATOR, low->m_State);
    const KfVectorNNGL want = OnStep(e, low);
    frame.Frame();
    EXPECT_NEAR(want.y, low->m_Pos.y, 1e-3);
    EXPECT_NEAR(want.z, low->m_Pos.z, 1e-3);
}

} // namespace carrierride

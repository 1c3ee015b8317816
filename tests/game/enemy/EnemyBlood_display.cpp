// Blood on a real display: an enemy shot in the game scene bleeds the generated bank
// 60's labelled quad at the hit and nowhere else, and shows nothing once the blood is
// ended.
#include <algorithm>

#include "game/enemy/EnemyEffect.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/player/PlayerMgr.h"
#include "tests/game/effect/EffectSceneDisplay.h"
#include "tests/game/enemy/EnemyKit.h"
#include "tests/game/enemy/HitKit.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

// An enemy whose every part bleeds at level 9 (trunk 27 of the players' set).
class BleedingDisplayEnemy : public CEnemyBase {
public:
    BleedingDisplayEnemy(MlTask* parent, const SEnemyCreateParam& record) : CEnemyBase(parent, &record) {}
    int GetBloodLevel(int) override { return 9; }
};

class EnemyBloodDisplay : public EffectSceneDisplay {
protected:
    void SetUp() override
    {
        EffectSceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        EnemyNeighbours_Install(&mgr);
        // Through a flush, whose server pass finishes the texture uploads the load waits on.
        frame.data.Write(PLMGR_BANK_EFFECT, CkBankLists(CkCommonBank(), PLMGR_BANK_EFFECT));
        frame.data.Load(PLMGR_BANK_EFFECT);
        g_pJobMgr->Flush();
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(PLMGR_BANK_EFFECT));
        new_PlayerMgr(frame.ModeTask());
        ASSERT_NE(nullptr, PlMgr_GetDiamantePtr());
        new CEnemyMgr(frame.ModeTask());
        ASSERT_NE(nullptr, pEnemyMgr);
    }
    void TearDown() override
    {
        EffectSceneDisplay::TearDown();
        EnemyNeighbours_Install(nullptr);
    }
    void OpenCameras() override { frame.Open(false); }
    void CloseCameras() override { frame.Close(); }

    std::vector<uint8_t> Shown()
    {
        frame.Frame();
        frame.Frame(true);
        return Render();
    }

    FakeGameFrame frame;
    RecordingEnemyMgr mgr;
};

} // namespace

TEST_F(EnemyBloodDisplay, AShotBleedsWhereItHits)
{
    SEnemyCreateParam record{};
    record.m_Type = 33;
    BleedingDisplayEnemy* enemy = new BleedingDisplayEnemy(frame.ModeTask(), record);
    EXPECT_EQ(0, LitArea(Shown()).count) << "nothing before the shot";

    for (float x : {-2.5f, 2.5f}) {
        SCOPED_TRACE(::testing::Message() << "hit at x " << x);
        HitMsgParam shot = HitMsg().Part(3).At(x, 0.0f, -kDistance).Dir(0.0f, 0.0f, -1.0f).Get();
        enemy->ColliHitMsg(&shot);
        ASSERT_NE(nullptr, pEnemyMgr->m_pBlood[0]);
        const Lit lit = LitArea(Shown());
        ASSERT_GT(lit.count, 20) << "the blood shows";
        int cx = 0, cy = 0;
        Project(x, 0.0f, &cx, &cy);
        EXPECT_LE(lit.x0, cx);
        EXPECT_GE(lit.x1, cx);
        EXPECT_LE(lit.y0, cy);
        EXPECT_GE(lit.y1, cy);
        // Only there: on its own half of the screen.
        EXPECT_TRUE(x < 0 ? lit.x1 < kWidth / 2 : lit.x0 > kWidth / 2) << lit.x0 << " to " << lit.x1;
        EXPECT_EQ(1, EnemyMgr_KillBloodEffect());
        EXPECT_EQ(0, LitArea(Shown()).count) << "ended";
    }
}

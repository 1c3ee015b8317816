// What the boss framework's tests stand on: the enemy frame with the recording enemy
// and article managers, the configuration (its ratio class and the operator's
// difficulty, put back at the end), the players' messages recorded by HitKit's host,
// and a boss class that notes its death-mode call in the same log.
#pragma once

#include <string>
#include <vector>

#include "game/bosses/base/BossBase.h"
#include "game/frame/shared/ConfigMgr.h"
#include "tests/game/enemy/EnemyKit.h"
#include "tests/game/enemy/HitKit.h"
#include "tools/contentkit/content/CkSceneTemplate.h"

namespace bosskit {

constexpr int kStage1Boss = 33; // base life 250
constexpr int kStage3Boss = 35; // base life 1000
constexpr int kModeGame = 8;
constexpr int kModeTutorial = 5;

} // namespace bosskit

class TestBoss : public CBossBase {
public:
    TestBoss(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot, std::vector<std::string>* sink)
        : CBossBase(parent, param, slot), log(sink)
    {
    }
    int Change_DeadMode() override
    {
        if (log)
            log->push_back("Change_DeadMode");
        return 1;
    }
    std::vector<std::string>* log;
};

class BossTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        ConfigMgr_Init(640, 480);
        savedDifficulty_ = pConfigMgr->m_pEep->difficulty;
        pConfigMgr->m_pEep->difficulty = 2;
        frame.SetMode(bosskit::kModeGame);
        MgrSetupHost_Install(&players);
    }
    void TearDown() override
    {
        frame.Close(); // the bosses go with the tree, before the configuration
        MgrSetupHost_Install(nullptr);
        pConfigMgr->m_pEep->difficulty = savedDifficulty_;
        ConfigMgr_Finish();
        EnemyTest::TearDown();
    }

    TestBoss* MakeBoss(int type = bosskit::kStage1Boss)
    {
        SEnemyCreateParam r = enemykit::Record(type, 0);
        return new TestBoss(frame.ModeTask(), &r, &slot, &players.log);
    }
    // Bank 61 with the stand-in scene (60 frames a bank) at the gauge items 0 to 7.
    int LoadGaugeBank()
    {
        std::vector<CkItem> items;
        for (int i = 0; i < 8; ++i)
            items.push_back(CkSceneItem(CkSceneBlock()));
        return frame.LoadBank(BOSSGAUGE_BANK, items);
    }

    RecordingPlayerMessages players;
    CBossBase* slot = nullptr;

private:
    uint8_t savedDifficulty_ = 0;
};

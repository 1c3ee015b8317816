// What the stage-4 boss's tests stand on: the effect kit's frame (spangle layer,
// module servers, "data+" banks) with the real enemy manager, camera controller and
// boss manager under the mode task; the boss's figure bank as the data tree has it
// (CkSt4BossBank); an effect set of
// trunks that last a while as the boss manager's set 0; the recording sound manager;
// a game manager beside the tree for the difficulty and the cancel notices; the
// players' side scripted and recorded; and a boss class that records its motion
// changes.
#pragma once

#include "tests/game/effect/EffectKit.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage4/St4Boss.h"
#include "game/bosses/stage4/St4BossAcr.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/mode/MgrSetupHost.h"
#include "game/frame/shared/ConfigMgr.h"
#include "tests/fixtures/EventSceneHost.h"
#include "tests/fixtures/FakeArticleMgr.h"
#include "tests/fixtures/FakeBossStage.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tests/game/enemy/EnemyMgrKit.h"
#include "tests/game/enemy/HitKit.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkStage4Boss.h"

namespace st4kit {

constexpr int kFigureBank = CK_ST4BOSS_BANK;
constexpr int kSetBank = 160;
constexpr int kSetData = 0, kSetResources = 5;
constexpr int kTrunks = 17;
// Every trunk of the kit's set lasts this long: a slot stays busy over a test.
constexpr float kTrunkFrames = 400.0f;
constexpr int kModeGame = 8;

// The boss's bank less its pictures, their places kept (no display here to take them).
inline CkBank FigureBank()
{
    CkBank bank = CkSt4BossBank();
    for (CkItem& item : bank.lists[0])
        if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
            item = CkEmptyItem();
    return bank;
}

// A motion change as the boss asked for it.
struct Change {
    int motion;
    unsigned link;
    int bank;
};

} // namespace st4kit

// The boss, its motion changes and the parts its hits struck recorded.
class RecordedSt4Boss : public CST4BOSSAI {
public:
    using CST4BOSSAI::CST4BOSSAI;
    int ChangeMotion(int motion, unsigned link, float start, float speed, int bank, unsigned noRemap) override
    {
        changes.push_back({motion, link, bank});
        return CST4BOSSAI::ChangeMotion(motion, link, start, speed, bank, noRemap);
    }
    void ColliHitMsg(HitMsgParam* msg) override
    {
        hitParts.push_back(msg->m_PartCode);
        CST4BOSSAI::ColliHitMsg(msg);
    }
    std::vector<st4kit::Change> changes;
    std::vector<int> hitParts;
};

inline CBossBase* MakeRecordedSt4Boss(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
{
    return new RecordedSt4Boss(parent, param, slot);
}

// The game manager beside the tree: the difficulty it answers and the cancel notices
// it counts (each raises its difficulty by one).
class St4SideGame : public SceneSideGame {
public:
    St4SideGame() : SceneSideGame(3) {}
};

class St4BossTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        ConfigMgr_Init(640, 480);
        frame.SetMode(st4kit::kModeGame);
        ASSERT_EQ(1, frame.LoadBank(st4kit::FigureBank()));
        std::vector<CkTrunk> trunks;
        for (int i = 0; i < st4kit::kTrunks; ++i)
            trunks.push_back(EffectKitTrunk(st4kit::kTrunkFrames));
        ASSERT_EQ(1, frame.LoadBank(st4kit::kSetBank,
                                    EffectKitItems({{st4kit::kSetData, CkEffectDataItem(EffectKitData(trunks))},
                                                    {st4kit::kSetResources, CkEffectResourceItem(EffectKitVirtual({}))}})));
        sound.Open();
        new_CamCtrlMgr(frame.ModeTask());
        PoseCamera(emgrkit::At(0.0f, 50.0f, -1200.0f), emgrkit::At(0.0f, 0.0f, 0.0f));
        mgr = new CEnemyMgr(frame.ModeTask());
        articles.Install(frame.ModeTask());
        for (int prop : {269, 270})
            articles.AddProp({prop, [](int, const KfVectorNNGL*, void*) {}});
        EffectNeighbours_Install(nullptr); // holders follow the real boss
        EnemyMgrNeighbours_Install(&players);
        MgrSetupHost_Install(&host);
        host.now = 0;
        savedBoss = EnemyMgr_SetBossFactory(ST4BOSS_TYPE, &MakeRecordedSt4Boss);
        new CBossMgr(frame.ModeTask());
        script = fight.Start(frame.ModeTask());
        ASSERT_NE(nullptr, script);
        script->m_StepID = ST04BLOCK0101A;
        script->canAttackCancel = 1;
        pBossMgr->SetDiamante(0, st4kit::kSetBank, st4kit::kSetData, st4kit::kSetResources);
        side = std::make_unique<St4SideGame>();
        side->game->m_Difficulty = 0;
        savedSeed = ZellRandomSeed(0x12345ULL);
        savedSeedI = ZellRandomSeedI(0x6789ULL);
    }
    void TearDown() override
    {
        frame.Close();
        EnemyMgr_SetBossFactory(ST4BOSS_TYPE, savedBoss);
        EnemyMgrNeighbours_Install(nullptr);
        MgrSetupHost_Install(nullptr);
        ZellRandomSeed(savedSeed);
        ZellRandomSeedI(savedSeedI);
        sound.Close();
        side.reset();
        ConfigMgr_Finish();
        EffectTest::TearDown();
    }

    // The boss through the enemy manager in a first state.
    RecordedSt4Boss* Make(int state = ST4BOSS_AREA01)
    {
        SEnemyCreateParam r = enemykit::Record(ST4BOSS_TYPE, state);
        if (!mgr->CreateBoss(&r))
            return nullptr;
        auto* boss = static_cast<RecordedSt4Boss*>(mgr->m_pBoss);
        return boss;
    }

    // The controller holds the camera where its work says: the pose goes there too.
    void PoseCamera(const KfVectorNNGL& at, const KfVectorNNGL& target)
    {
        frame.PoseCamera(5, at, target);
        CCamCtrlMgr::CamCtrlWork* w = pCamCtrlMgr->m_Work;
        pCamCtrlMgr->GetCamPosAndQuaternion(&w->savedPos, &w->savedRot);
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame.Frame(true);
    }

    // The players' damage ("player kind"), taken.
    std::vector<std::string> Damage() { return players.TakeDamage(); }
    int BusySlots(const CST4BOSSAI* b) const
    {
        int n = 0;
        for (CTrunk* t : b->m_pTrunk)
            n += t ? 1 : 0;
        return n;
    }

    CEnemyMgr* mgr = nullptr;
    RecordingEnemyMgrNeighbours players;
    FakeArticleMgr articles;
    RecordingPlayerMessages host;
    RecordingSoundMgr sound;
    std::unique_ptr<St4SideGame> side;
    FakeBossFight fight{3};
    ScriptedBossStage* script = nullptr;

private:
    EnemyBossFactory savedBoss = nullptr;
    uint64_t savedSeed = 0, savedSeedI = 0;
};

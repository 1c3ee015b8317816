// What the stage-5 boss's tests stand on: the real enemy manager, boss manager, camera
// controller and attack collision manager over the effect kit's frame, with the figure
// bank the content kit writes (the fight's effect set in its items 0 and 1), the
// recording sound manager, a game manager beside the tree, seeded streams, and a boss
// class that records the damage it is dealt.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/bosses/stage5/St5Boss.h"
#include "game/bosses/stage5/St5BossAcr.h"
#include "game/enemy/Difficulty.h"
#include "game/enemy/EnemyHit.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "kf_varn/KfMath.h"
#include "tests/game/bosses/St4BossKit.h"
#include "tools/contentkit/content/CkStage5Boss.h"

namespace st5 {

constexpr int kEffects = 18;
constexpr int kPackageSheet = 2; // bank 83 registers third in the recording kit
inline char g_st5Package[64] = {};

struct Damage {
    int part;
    float amount;
};

class RecordedSt5Boss : public CST5BOSSAI {
public:
    using CST5BOSSAI::CST5BOSSAI;
    void SetSpecialDamage(HitMsgParam* msg, float amount, int points) override
    {
        damages.push_back({msg->m_PartCode, amount});
        EXPECT_EQ(0, points);
        CST5BOSSAI::SetSpecialDamage(msg, amount, points);
    }
    std::vector<Damage> damages;
};

inline CBossBase* MakeRecordedSt5Boss(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
{
    return new RecordedSt5Boss(parent, param, slot);
}

inline CkBank St5Bank()
{
    CkBank bank = CkSt5BossBank();
    std::vector<CkTrunk> trunks;
    for (int i = 0; i < kEffects; ++i)
        trunks.push_back(EffectKitTrunk(400.0f));
    std::vector<CkItem> set = EffectKitItems(
        {{0, CkEffectDataItem(EffectKitData(trunks))}, {1, CkEffectResourceItem(EffectKitVirtual({}))}});
    bank.lists[0][0] = set[0];
    bank.lists[0][1] = set[1];
    for (CkItem& item : bank.lists[0])
        if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
            item = CkEmptyItem();
    return bank;
}

// The boss's own cues (package 12) since the last call.
inline std::vector<int> St5Cues(std::vector<int>* common = nullptr)
{
    std::vector<int> cues;
    for (int id : RecordingSoundMgr::Cues()) {
        if ((id >> 16) == kPackageSheet)
            cues.push_back(id & 0xFFFF);
        else if (common)
            common->push_back(id);
    }
    return cues;
}

// The sound manager drops a repeat of an id within one frame: each check starts one.
inline void NewSoundFrame() { pSoundMgr->m_RecentCount = 0; }

inline HitMsgParam Shot(int part, int kind = HITMSG_SHOT)
{
    HitMsgParam m{};
    m.m_MsgKind = kind;
    m.m_Owner = 0;
    m.m_PartCode = part;
    m.m_Pos[1] = 100.0f;
    m.m_Norm[2] = 1.0f;
    return m;
}

class St5BossTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        ConfigMgr_Init(640, 480);
        frame.SetMode(st4kit::kModeGame);
        ASSERT_EQ(1, frame.LoadBank(St5Bank()));
        sound.Open();
        SoundMgr_SeEntryPackExec(83, g_st5Package, sizeof g_st5Package);
        new_CamCtrlMgr(frame.ModeTask());
        frame.PoseCamera(5, emgrkit::At(0.0f, 50.0f, 0.0f), emgrkit::At(0.0f, 50.0f, 100.0f));
        CCamCtrlMgr::CamCtrlWork* w = pCamCtrlMgr->m_Work;
        pCamCtrlMgr->GetCamPosAndQuaternion(&w->savedPos, &w->savedRot);
        attack = new CAttackColliMgr(frame.ModeTask());
        mgr = new CEnemyMgr(frame.ModeTask());
        EffectNeighbours_Install(nullptr);
        EnemyMgrNeighbours_Install(&players);
        savedBoss = EnemyMgr_SetBossFactory(ST5BOSS_TYPE, &MakeRecordedSt5Boss);
        new CBossMgr(frame.ModeTask());
        pBossMgr->SetDiamante(0, CK_ST5BOSS_BANK, 0, 1);
        side = std::make_unique<St4SideGame>();
        side->game->m_Difficulty = 0;
        savedSeed = ZellRandomSeed(0x12345ULL);
        savedSeedI = ZellRandomSeedI(0x6789ULL);
        savedKf = KfRandomSeed(0x2468ULL);
        RecordingSoundMgr::Cues();
    }
    void TearDown() override
    {
        frame.Close();
        EnemyMgr_SetBossFactory(ST5BOSS_TYPE, savedBoss);
        EnemyMgrNeighbours_Install(nullptr);
        ZellRandomSeed(savedSeed);
        ZellRandomSeedI(savedSeedI);
        KfRandomSeed(savedKf);
        sound.Close();
        side.reset();
        ConfigMgr_Finish();
        EffectTest::TearDown();
    }

    RecordedSt5Boss* Make()
    {
        SEnemyCreateParam r = enemykit::Record(ST5BOSS_TYPE, ST5BOSS_WAIT);
        if (!mgr->CreateBoss(&r))
            return nullptr;
        return static_cast<RecordedSt5Boss*>(mgr->m_pBoss);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame.Frame(true);
    }

    CEnemyMgr* mgr = nullptr;
    CAttackColliMgr* attack = nullptr;
    RecordingEnemyMgrNeighbours players;
    RecordingSoundMgr sound;
    std::unique_ptr<St4SideGame> side;

private:
    EnemyBossFactory savedBoss = nullptr;
    uint64_t savedSeed = 0, savedSeedI = 0, savedKf = 0;
};

} // namespace st5

// The stage-6 boss over the real enemy manager, boss manager and camera controller,
// with the figure bank the content kit writes (bank 187 without its pictures) and the
// recording sound manager: the script's switchers, the phase set-up, damage, swings,
// pain voices, the cancel gauge, breathing, turning and death; the fight on its scene,
// and the whole-game run's desk player sweeping it through the fight camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/bosses/stage6/BossStageSt6.h"
#include "game/bosses/stage6/St6Axe.h"
#include "game/bosses/stage6/St6Boss.h"
#include "game/enemy/Difficulty.h"
#include "game/enemy/EnemyHit.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/mode/GameMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "game/player/GunMgr.h"
#include "game/player/Player.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/CollisionFile.h"
#include "tests/game/bosses/St4BossKit.h"
#include "tests/desk/DeskCadence.h"
#include "tests/desk/DeskSight.h"
#include "tests/desk/DeskFightKit.h"
#include "tests/game/bosses/stage6/St6BossKit.h"
#include "tests/game/enemy/EnemyKit.h"
#include "tests/game/enemy/ShotKit.h"
#include "tools/contentkit/content/CkAudio.h"
#include "tools/contentkit/content/CkStage6Boss.h"
#include "tools/contentkit/content/CkStage6Camera.h"
// The display's size comes with GLX's headers, whose Xlib close-down mode DestroyAll
// would take the collision manager's member of that name.
#include "graphics/HySystem.h"
#undef DestroyAll

namespace st6 {

constexpr int kPackageSheet = 2; // bank 85 registers third in the recording kit
char g_st6Package[64] = {};

CkBank St6Bank(bool breath = true, bool colours = true)
{
    // The fight's effect set in items 0 and 1, each trunk lasting a while.
    CkBank bank = St6KitBank(400.0f, breath);
    // A bank that ends before the breathing item holds 102 items at most.
    if (!breath)
        bank.lists[0].erase(bank.lists[0].begin() + CK_ST6BOSS_BREATH_ITEM, bank.lists[0].end());
    // Without the phases' material motions.
    if (!colours)
        for (int phase : {0, 1})
            bank.lists[0][size_t(St6Boss_MaterialItem(phase))] = CkEmptyItem();
    return bank;
}

// The boss's own cues since the last call, in order.
std::vector<int> St6Cues()
{
    std::vector<int> cues;
    for (int id : RecordingSoundMgr::Cues())
        if ((id >> 16) == kPackageSheet)
            cues.push_back(id & 0xFFFF);
    return cues;
}

HitMsgParam Shot(int part, int kind = HITMSG_SHOT)
{
    HitMsgParam m{};
    m.m_MsgKind = kind;
    m.m_Owner = 0;
    m.m_PartCode = part;
    m.m_Norm[2] = 1.0f;
    return m;
}

int g_deadReports = 0, g_endReports = 0;

class St6BossTest : public EffectTest {
protected:
    void SetUp() override { Open(true); }
    void Open(bool breath, bool colours = true)
    {
        EffectTest::SetUp();
        ConfigMgr_Init(640, 480);
        frame.SetMode(st4kit::kModeGame);
        CkBank bank = St6Bank(breath, colours);
        EditBank(bank);
        ASSERT_EQ(1, frame.LoadBank(bank));
        ASSERT_EQ(1, frame.LoadBank(CkSt6CameraBank()));
        sound.Open();
        SoundMgr_SeEntryPackExec(85, g_st6Package, sizeof g_st6Package);
        new_CamCtrlMgr(frame.ModeTask());
        attack = new CAttackColliMgr(frame.ModeTask());
        mgr = new CEnemyMgr(frame.ModeTask());
        EnemyMgrNeighbours_Install(&players);
        players.now = 0;
        new CBossMgr(frame.ModeTask());
        side = std::make_unique<St4SideGame>();
        side->game->m_Difficulty = 0;
        // The game's two streams (the fight script draws its attacks from the integer
        // one) and the kit's, which the camera's shakes draw on: each test starts from
        // the same draws and leaves the streams as it found them.
        savedSeed = ZellRandomSeed(0x12345ULL);
        savedSeedI = ZellRandomSeedI(0x2468ULL);
        savedKf = KfRandomSeed(0x13579ULL);
        savedReports = St6Boss_SetReports({[] { ++g_deadReports; }, [] { ++g_endReports; }});
        g_deadReports = g_endReports = 0;
        RecordingSoundMgr::Cues();
    }
    void TearDown() override
    {
        frame.Close();
        EnemyMgrNeighbours_Install(nullptr);
        St6Boss_SetReports(savedReports);
        ZellRandomSeed(savedSeed);
        ZellRandomSeedI(savedSeedI);
        KfRandomSeed(savedKf);
        sound.Close();
        side.reset();
        ConfigMgr_Finish();
        EffectTest::TearDown();
    }

    virtual void EditBank(CkBank&) {}

    CST6BOSSAI* Make()
    {
        SEnemyCreateParam r = enemykit::Record(ST6BOSS_TYPE, ST6BOSS_Init);
        if (!mgr->CreateBoss(&r))
            return nullptr;
        return static_cast<CST6BOSSAI*>(mgr->m_pBoss);
    }
    // A boss in phase `phase`, standing in its empty state and hurtable.
    CST6BOSSAI* InPhase(int phase)
    {
        CST6BOSSAI* boss = Make();
        if (!boss)
            return nullptr;
        phase == 0 ? boss->Phase01() : boss->Phase02();
        Frames(2);
        return boss;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame.Frame(false);
    }

    CEnemyMgr* mgr = nullptr;
    CAttackColliMgr* attack = nullptr;
    RecordingEnemyMgrNeighbours players;
    RecordingSoundMgr sound;
    std::unique_ptr<St4SideGame> side;

private:
    uint64_t savedSeed = 0, savedSeedI = 0, savedKf = 0;
    SSt6BossReports savedReports{};
};

class St6BossNoBreathTest : public St6BossTest {
protected:
    void SetUp() override { Open(false); }
};

class St6BossNoColourTest : public St6BossTest {
protected:
    void SetUp() override { Open(true, false); }
};

// Idle motions that move the boss's root: phase A's (77) carries node 1 along x and z,
// 0.5 and -0.75 a frame; phase B's (100) holds it at height 40 (it stands at 1).
constexpr float kTravelX = 0.5f, kTravelZ = -0.75f, kRaised = 40.0f;
class St6BossTravelTest : public St6BossTest {
protected:
    void EditBank(CkBank& bank) override
    {
        const float end = float(CK_FIGURE_MOTION_FRAMES);
        bank.lists[0][77] = CkItem("HMOT", CkPathMotionImage(CK_ST6BOSS_NODES, CK_FIGURE_MOTION_FRAMES,
                                                              {{0.0f, {0.0f, 1.0f, 0.0f}},
                                                               {end, {kTravelX * end, 1.0f, kTravelZ * end}}},
                                                              NN_MOTION_PLAY_REPEAT));
        bank.lists[0][100] = CkItem("HMOT", CkPathMotionImage(CK_ST6BOSS_NODES, CK_FIGURE_MOTION_FRAMES,
                                                               {{0.0f, {0.0f, kRaised, 0.0f}}, {end, {0.0f, kRaised, 0.0f}}},
                                                               NN_MOTION_PLAY_REPEAT));
    }
};



// Kind 38 is the boss; it waits in its creation state and is the one live boss until
// it goes.
TEST_F(St6BossTest, CreationAndTheLiveBoss)
{
    EXPECT_EQ(1, St6BossAI_IsEmpty());
    CST6BOSSAI* boss = Make();
    ASSERT_NE(nullptr, boss);
    EXPECT_EQ(boss, CST6BOSSAI::m_pCurrent);
    EXPECT_EQ(ST6BOSS_Init, boss->m_State);
    EXPECT_EQ(0, St6BossAI_IsEmpty());
    EXPECT_EQ(0, St6BossAI_CameraTargetIsEnable());
    EXPECT_NE(boss->m_SeHandle1, boss->m_SeHandle2);
    Frames(3);
    EXPECT_EQ(ST6BOSS_Init, boss->m_State);
    boss->Kill();
    Frames(2);
    EXPECT_EQ(nullptr, CST6BOSSAI::m_pCurrent);
    EXPECT_EQ(1, St6BossAI_IsEmpty());
}

// Each switcher puts the boss into its state in the call; a stronger pending request
// refuses it and changes nothing.
TEST_F(St6BossTest, SwitchersChangeAtOnceUnlessAStrongerRequestWaits)
{
    struct Case {
        void (CST6BOSSAI::*command)();
        int state;
    };
    const Case cases[] = {
        {&CST6BOSSAI::Wait_A, ST6BOSS_Wait_A},
        {&CST6BOSSAI::Cry_A, ST6BOSS_Cry_A},
        {&CST6BOSSAI::Turn_A_Right, ST6BOSS_Turn_A_Right},
        {&CST6BOSSAI::Turn_A_Left, ST6BOSS_Turn_A_Left},
        {&CST6BOSSAI::IceRock_Left, ST6BOSS_IceRock_Left},
        {&CST6BOSSAI::IceRock_Right, ST6BOSS_IceRock_Right},
        {&CST6BOSSAI::IceRock_Double, ST6BOSS_IceRock_Double},
        {&CST6BOSSAI::Axe, ST6BOSS_Axe},
        {&CST6BOSSAI::Lump, ST6BOSS_Lump},
        {&CST6BOSSAI::Wait_B, ST6BOSS_Wait_B},
        {&CST6BOSSAI::Cry_B, ST6BOSS_Cry_B},
        {&CST6BOSSAI::Turn_B_Right, ST6BOSS_Turn_B_Right},
        {&CST6BOSSAI::Turn_B_Left, ST6BOSS_Turn_B_Left},
        {&CST6BOSSAI::Dragon_One_Right, ST6BOSS_Dragon_One_Right},
        {&CST6BOSSAI::Dragon_One_Left, ST6BOSS_Dragon_One_Left},
        {&CST6BOSSAI::Dragon_Double, ST6BOSS_Dragon_Double},
        {&CST6BOSSAI::Dragon_Six, ST6BOSS_Dragon_Six},
        {&CST6BOSSAI::Dragon_Big, ST6BOSS_Dragon_Big},
        {&CST6BOSSAI::Dead_A, ST6BOSS_Dead_A},
        {&CST6BOSSAI::Dead_B, ST6BOSS_Dead_B},
    };
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    for (const Case& c : cases) {
        const int before = boss->m_State;
        (boss->*c.command)();
        EXPECT_EQ(c.state, boss->m_State) << c.state;
        EXPECT_EQ(before, boss->m_PrevState) << c.state;
        EXPECT_EQ(STATELV_NONE, boss->m_ReqLevel) << c.state;
        EXPECT_EQ(0.0f, boss->m_StateTimer) << c.state;
    }
    ASSERT_EQ(1, boss->SetState(ST6BOSS_Empty, STATELV_BOSS));
    const int held = boss->m_State;
    boss->Wait_A();
    EXPECT_EQ(held, boss->m_State);
    EXPECT_EQ(ST6BOSS_Empty, boss->m_ReqState);
    EXPECT_EQ(STATELV_BOSS, boss->m_ReqLevel);
    // The boss's own rule: only the pending level counts, a request at it is taken,
    // and the boss base's refusal after the end mode does not apply.
    EXPECT_EQ(0, boss->SetState(ST6BOSS_Wait_A, STATELV_NORMAL));
    EXPECT_EQ(1, boss->SetState(ST6BOSS_Wait_A, STATELV_BOSS));
    boss->m_ReqLevel = STATELV_NONE;
    boss->m_PrevMode = ENEMYMODE_End;
    EXPECT_EQ(1, boss->SetState(ST6BOSS_Empty, STATELV_NORMAL));
    boss->m_PrevMode = ENEMYMODE_Wait;
}

// A phase sets life, position, idle motion, swings, the voice and breathing, and
// hands over to the empty state; the wait holds one frame with the idle motion on.
TEST_F(St6BossTest, PhaseSetUpAndWait)
{
    struct Case {
        int phase;
        float life;
        int idle;
        int wait;
    };
    const Case cases[] = {{0, 330.0f, 77, ST6BOSS_Wait_A}, {1, 240.0f, 100, ST6BOSS_Wait_B}};
    for (const Case& c : cases) {
        CST6BOSSAI* boss = Make();
        ASSERT_NE(nullptr, boss);
        boss->m_ArenaPos = 2;
        boss->m_CancelCount = 5;
        c.phase == 0 ? boss->Phase01() : boss->Phase02();
        EXPECT_EQ(c.phase, boss->m_Phase);
        EXPECT_FLOAT_EQ(c.life * Difficulty_GetBossHPRate(), boss->m_HP);
        EXPECT_FLOAT_EQ(boss->m_MaxHP, boss->m_HP);
        EXPECT_EQ(0, boss->m_ArenaPos);
        EXPECT_EQ(32768, boss->m_Rot.y);
        EXPECT_EQ(c.idle, boss->m_nMotionNo);
        EXPECT_EQ(0, boss->m_CancelCount);
        EXPECT_EQ(1, boss->m_bDamageEnable);
        EXPECT_EQ(1, boss->m_DamageSeOn);
        EXPECT_EQ(1, boss->m_HpDispFlag);
        EXPECT_GE(boss->m_BreathSlot, 0);
        EXPECT_STREQ("CST6BOSSAI::BreathNormal", boss->m_BreathState.cur.name);
        Frames(1);
        EXPECT_EQ(ST6BOSS_Empty, boss->m_State);
        EXPECT_EQ(1, St6BossAI_IsEmpty());
        (c.phase == 0 ? boss->Wait_A() : boss->Wait_B());
        EXPECT_EQ(c.wait, boss->m_State);
        EXPECT_EQ(0, St6BossAI_IsEmpty());
        Frames(1);
        EXPECT_EQ(ST6BOSS_Empty, boss->m_State);
        EXPECT_EQ(c.idle, boss->m_nMotionNo);
        EXPECT_EQ(41, boss->m_CameraTargetNode);
        boss->Kill();
        Frames(2);
    }
}

// Only the weak point and explosions hurt, by the difficulty's table; every hit has
// its sound, the others the hit-shot message as well.
TEST_F(St6BossTest, DamageByNodeLevel)
{
    struct Case {
        int part;
        int players;
        int difficulty;
        float damage;
        int sound;
    };
    const Case cases[] = {
        {6, 0, 0, 1.2f, 5},  {6, 0, 15, 0.8f, 5}, {6, 2, 0, 0.85f, 5}, {6, 2, 7, 0.7f, 5},
        {6, 0, 40, 1.2f, 5}, {-1, 0, 3, 50.0f, 4}, {43, 0, 0, 0.0f, 4}, {90, 2, 0, 0.0f, 6},
        {87, 0, 0, 0.0f, 4},
    };
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    for (const Case& c : cases) {
        players.now = c.players;
        side->game->m_Difficulty = c.difficulty;
        boss->m_HP = boss->m_MaxHP;
        boss->m_DamageSeWait = 1000.0f; // no voice in the way of the hit sound
        RecordingSoundMgr::Cues();
        pSoundMgr->m_RecentCount = 0;
        HitMsgParam hit = Shot(c.part);
        boss->ColliHitMsg(&hit);
        EXPECT_NEAR(c.damage, boss->m_MaxHP - boss->m_HP, 1e-4f) << c.part << " " << c.difficulty;
        const std::vector<int> cues = St6Cues();
        ASSERT_EQ(1u, cues.size()) << c.part;
        EXPECT_EQ(c.sound, cues[0]) << c.part;
    }
    // Another kind of hit is not looked at.
    boss->m_HP = boss->m_MaxHP;
    HitMsgParam other = Shot(6, HITMSG_SHOT + 1);
    boss->ColliHitMsg(&other);
    EXPECT_FLOAT_EQ(boss->m_MaxHP, boss->m_HP);
    EXPECT_TRUE(St6Cues().empty());
    // Damage disabled: the sound, no damage.
    boss->m_bDamageEnable = 0;
    HitMsgParam weak = Shot(6);
    boss->ColliHitMsg(&weak);
    EXPECT_FLOAT_EQ(boss->m_MaxHP, boss->m_HP);
}

// A kick sets the swing wait to 20; damaging hits take one off; a burst of 22 hits in
// one frame kicks twice, of 21 once.
TEST_F(St6BossTest, SwingKicksByWait)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    for (int burst : {21, 22}) {
        boss->m_SwingWait = 0.5f;
        boss->m_HP = boss->m_MaxHP;
        int kicks = 0;
        for (int i = 0; i < burst; ++i) {
            HitMsgParam hit = Shot(6);
            boss->ColliHitMsg(&hit);
            if (boss->m_SwingWait == 20.0f)
                ++kicks;
        }
        EXPECT_EQ(burst == 22 ? 2 : 1, kicks) << burst;
    }
    // A kick moves the swings; the frame wears the wait down.
    boss->m_SwingWait = 0.0f;
    HitMsgParam hit = Shot(6);
    boss->ColliHitMsg(&hit);
    EXPECT_NE(0.0f, boss->m_Swing[0].m_fTarget + boss->m_Swing[0].m_fAmp);
    Frames(5);
    EXPECT_LT(boss->m_SwingWait, 20.0f);
}

// The pain voices play in the table's order, one per wait of 120 frames, not while
// the boss cries.
TEST_F(St6BossTest, PainVoicesInTurn)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    std::vector<int> voices;
    for (int i = 0; i < 8; ++i) {
        boss->m_HP = boss->m_MaxHP;
        boss->m_DamageSeWait = 0.0f;
        pSoundMgr->m_RecentCount = 0;
        RecordingSoundMgr::Cues();
        HitMsgParam hit = Shot(6);
        boss->ColliHitMsg(&hit);
        const std::vector<int> cues = St6Cues();
        for (int c : cues)
            if (c != 5)
                voices.push_back(c);
        EXPECT_FLOAT_EQ(120.0f, boss->m_DamageSeWait);
    }
    EXPECT_EQ((std::vector<int>{0, 0, 3, 0, 0, 0, 3, 0}), voices);
    // Within the wait: no voice.
    pSoundMgr->m_RecentCount = 0;
    RecordingSoundMgr::Cues();
    HitMsgParam hit = Shot(6);
    boss->ColliHitMsg(&hit);
    EXPECT_EQ((std::vector<int>{5}), St6Cues());
    // The cry silences the voice until it ends.
    boss->m_DamageSeWait = 0.0f;
    boss->Cry_A();
    EXPECT_EQ(0, boss->m_DamageSeOn);
    EXPECT_EQ(1, St6BossAI_CameraTargetIsEnable());
    RecordingSoundMgr::Cues();
    pSoundMgr->m_RecentCount = 0;
    boss->ColliHitMsg(&hit);
    EXPECT_EQ((std::vector<int>{5}), St6Cues());
    boss->Wait_A();
    EXPECT_EQ(1, boss->m_DamageSeOn);
    EXPECT_EQ(0, St6BossAI_CameraTargetIsEnable());
}

// Life gone reports the death to the script once the boss is not dying already.
TEST_F(St6BossTest, OneDeathReport)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    boss->m_HP = 1.0f;
    HitMsgParam hit = Shot(-1);
    boss->ColliHitMsg(&hit);
    EXPECT_EQ(0.0f, boss->m_HP);
    EXPECT_EQ(1, g_deadReports);
    boss->Dead_A();
    EXPECT_EQ(1, boss->m_Dying);
    EXPECT_EQ(0, boss->m_bDamageEnable);
    boss->ColliHitMsg(&hit);
    EXPECT_EQ(1, g_deadReports);
}

// The death step: sound and shake when its timer runs out, then DeadEnd reports the
// end once; the breath fades to nothing over 360 frames.
TEST_F(St6BossTest, DeathPlaysOutAndReportsTheEnd)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    boss->Dead_A();
    EXPECT_FLOAT_EQ(297.0f, boss->m_ActionTimer);
    EXPECT_EQ(74, boss->m_nMotionNo);
    EXPECT_STREQ("CST6BOSSAI::Dead", boss->m_ActionState.cur.name);
    EXPECT_STREQ("CST6BOSSAI::BreathDead", boss->m_BreathState.cur.name);
    EXPECT_EQ(1, St6BossAI_CameraTargetIsEnable());
    EXPECT_FLOAT_EQ(1.0f, boss->m_BreathSpeed);
    // The timer runs out: the fall's sound, once.
    boss->m_ActionTimer = 1.5f;
    RecordingSoundMgr::Cues();
    Frames(4);
    EXPECT_EQ(1, boss->m_ActionFlag);
    EXPECT_EQ((std::vector<int>{0x1F}), St6Cues());
    Frames(176);
    EXPECT_NEAR(0.5f, boss->m_MatSpeed, 0.02f);
    RecordingSoundMgr::Cues();
    int endAt = -1;
    for (int f = 0; f < 800 && endAt < 0; ++f) {
        Frames(1);
        if (g_endReports)
            endAt = f;
    }
    ASSERT_GE(endAt, 0);
    EXPECT_EQ(1, g_endReports);
    EXPECT_STREQ("CST6BOSSAI::DeadEnd", boss->m_ActionState.cur.name);
    EXPECT_EQ(1, boss->m_Dying);
    Frames(400);
    EXPECT_EQ(1, g_endReports);
    EXPECT_EQ(0.0f, boss->m_MatSpeed);
    EXPECT_STREQ("CST6BOSSAI::BreathEnd", boss->m_BreathState.cur.name);
    EXPECT_EQ(ST6BOSS_Dead_A, boss->m_State);
}

// A turn moves the arena position, runs the named Turn step until the motion nears
// its end, then the boss faces the new position from the empty state.
TEST_F(St6BossTest, TurnsBetweenArenaPositions)
{
    struct Case {
        void (CST6BOSSAI::*command)();
        int motion;
        int pos;
    };
    const Case cases[] = {
        {&CST6BOSSAI::Turn_A_Right, 76, 1},
        {&CST6BOSSAI::Turn_A_Left, 75, 0},
        {&CST6BOSSAI::Turn_A_Left, 75, 3},
        {&CST6BOSSAI::Turn_A_Right, 76, 0},
    };
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    for (const Case& c : cases) {
        (boss->*c.command)();
        EXPECT_EQ(c.motion, boss->m_nMotionNo);
        EXPECT_EQ(c.pos, boss->m_ArenaPos);
        EXPECT_EQ(1, boss->m_Turning);
        int frames = 0;
        while (boss->m_State != ST6BOSS_Empty && frames < 1000) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(ST6BOSS_Empty, boss->m_State) << c.pos;
        EXPECT_EQ(0, boss->m_Turning);
        EXPECT_TRUE(boss->m_ActionState.IsNone());
        EXPECT_EQ(St6Boss_TurnAngle(c.pos), boss->m_Rot.y);
    }
    const int angles[] = {32768, 16384, 0, 49152, 32768, 49152};
    const int pos[] = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(angles[i], St6Boss_TurnAngle(pos[i])) << pos[i];
}

// The cancel gauge: drained by the attackers' damage, emptied once; a start of 0 keeps
// the old gauge; seven cancels in a row make every attack need 500 until a hit lands.
TEST_F(St6BossTest, CancelGauge)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    boss->CancelStart(30.0f);
    EXPECT_EQ(1, boss->m_CancelDispFlag);
    EXPECT_FLOAT_EQ(30.0f, boss->m_CancelHp);
    EXPECT_FLOAT_EQ(30.0f, boss->m_CancelValue);
    EXPECT_EQ(0, boss->CancelIsSuccess());
    boss->CancelDamage(10.0f);
    EXPECT_FLOAT_EQ(20.0f, boss->m_CancelHp);
    boss->m_bDamageEnable = 0;
    boss->CancelDamage(10.0f);
    EXPECT_FLOAT_EQ(20.0f, boss->m_CancelHp);
    boss->m_bDamageEnable = 1;
    boss->CancelDamage(20.0f);
    EXPECT_EQ(0.0f, boss->m_CancelHp);
    EXPECT_EQ(1, boss->m_CancelSuccess);
    EXPECT_EQ(1, boss->CancelIsSuccess());
    EXPECT_FLOAT_EQ(boss->m_HP, boss->m_DispHpFloor);
    boss->CancelStart(0.0f);
    EXPECT_EQ(0.0f, boss->m_CancelHp);
    EXPECT_FLOAT_EQ(30.0f, boss->m_CancelHpMax);
    EXPECT_EQ(1, boss->m_CancelSuccess);

    players.now = 2;
    side->game->m_Difficulty = 3;
    EXPECT_FLOAT_EQ(40.0f, boss->AttackCancelValue(0));
    EXPECT_FLOAT_EQ(72.0f, boss->AttackCancelValue(4));
    players.now = 1;
    EXPECT_FLOAT_EQ(145.0f, boss->AttackCancelValue(1));
    EXPECT_FLOAT_EQ(13.0f, boss->AttackCancelValue(6));
    for (int i = 0; i < 6; ++i)
        boss->CancelSuccess();
    EXPECT_EQ(0, boss->CancelIsImpossible());
    boss->CancelSuccess();
    EXPECT_EQ(1, boss->CancelIsImpossible());
    EXPECT_FLOAT_EQ(500.0f, boss->AttackCancelValue(7));
    HitMsgParam hit = Shot(6);
    boss->ColliHitMsg(&hit);
    EXPECT_EQ(0, boss->m_CancelCount);
    EXPECT_FLOAT_EQ(54.0f, St6Boss_CancelValue(7, 0, 15));
    EXPECT_FLOAT_EQ(97.0f, St6Boss_CancelValue(7, 1, 15));
    boss->CancelInit();
    EXPECT_EQ(0.0f, boss->m_CancelValue);
}

// A damaging hit breathes fast from a random frame, then back to normal breathing.
TEST_F(St6BossTest, BreathingAfterAHit)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    const int slot = boss->m_BreathSlot;
    ASSERT_GE(slot, 0);
    EXPECT_FLOAT_EQ(1.0f, boss->GetBlendMotSpeed(slot));
    const uint64_t seed = ZellRandomSeed(0x777ULL);
    ZellRandomSeed(seed);
    HitMsgParam hit = Shot(6);
    boss->ColliHitMsg(&hit);
    EXPECT_STREQ("CST6BOSSAI::BreathDamage", boss->m_BreathState.cur.name);
    EXPECT_FLOAT_EQ(3.0f, boss->m_MatSpeed);
    EXPECT_FLOAT_EQ(3.0f, boss->GetBlendMotSpeed(boss->m_BreathSlot));
    HyMotion* breath = DataMgr_GetMotion(ST6BOSS_BANK, ST6BOSS_BREATH_ITEM);
    ASSERT_NE(nullptr, breath);
    ZellRandomSeed(seed);
    const float r = ZellRandomF();
    const float start = breath->GetStartMotionFrame(), end = breath->GetMaxMotionFrame();
    EXPECT_FLOAT_EQ(std::min(start + (end - start) * r, end), boss->m_Main.m_Blend[boss->m_BreathSlot].m_fFrame);
    int frames = 0;
    while (std::string(boss->m_BreathState.cur.name) != "CST6BOSSAI::BreathNormal" && frames < 600) {
        Frames(1);
        ++frames;
    }
    EXPECT_GT(frames, 30);
    EXPECT_STREQ("CST6BOSSAI::BreathNormal", boss->m_BreathState.cur.name);
    Frames(1);
    EXPECT_FLOAT_EQ(1.0f, boss->m_MatSpeed);
}

// Without item 102 there is no breathing blend; the steps still run.
TEST_F(St6BossNoBreathTest, NoBreathingBlendWithoutItem102)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    EXPECT_EQ(-1, boss->m_BreathSlot);
    HitMsgParam hit = Shot(6);
    boss->ColliHitMsg(&hit);
    EXPECT_EQ(-1, boss->m_BreathSlot);
    EXPECT_FLOAT_EQ(3.0f, boss->m_MatSpeed);
    Frames(40);
    EXPECT_STREQ("CST6BOSSAI::BreathNormal", boss->m_BreathState.cur.name);
}

// A linked motion change keeps the breathing blend on the main layer.
TEST_F(St6BossTest, MotionChangesKeepTheBreath)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    const int slot = boss->m_BreathSlot;
    ASSERT_GE(slot, 0);
    HyMotion* breath = boss->m_Main.m_Blend[slot].m_pMotion;
    ASSERT_NE(nullptr, breath);
    boss->Cry_A();
    EXPECT_EQ(72, boss->m_nMotionNo);
    EXPECT_EQ(breath, boss->m_Main.m_Blend[slot].m_pMotion);
    boss->Wait_A();
    EXPECT_EQ(breath, boss->m_Main.m_Blend[slot].m_pMotion);
}

// The bone callback turns each swing's node by its swing; other nodes stay.
TEST_F(St6BossTest, BoneCallbackTurnsTheSwingNodes)
{
    CST6BOSSAI* boss = InPhase(1);
    ASSERT_NE(nullptr, boss);
    for (CSinSwing& s : boss->m_Swing)
        s.Add(1.0f);
    for (int i = 0; i < 7; ++i)
        for (CSinSwing& s : boss->m_Swing)
            s.Update();
    for (int i = 0; i < ST6BOSS_SWINGS; ++i)
        ASSERT_NE(0, int(boss->m_Swing[i].Get())) << i;
    struct Case {
        unsigned node;
        int aboutY; // swing turning the node about Y, -1 none
        int aboutZ; // swing turning it about Z, -1 none
    };
    const Case cases[] = {{43, 0, 1}, {41, -1, 2}, {5, -1, 3}, {6, -1, 4}, {42, -1, -1}, {90, -1, -1}};
    KfMatrixNNGL start;
    KfUnitMatrix(&start);
    const KfVectorNNGL move = KfDirection(1.0f, 2.0f, 3.0f);
    KfTranslateMatrix(&start, &start, &move);
    for (const Case& c : cases) {
        KfMatrixNNGL got = start, want = start;
        St6Boss_BoneCallback(c.node, &got, 0);
        if (c.aboutY >= 0)
            KfRotateMatrixY(&want, &want, int(boss->m_Swing[c.aboutY].Get()));
        if (c.aboutZ >= 0)
            KfRotateMatrixZ(&want, &want, int(boss->m_Swing[c.aboutZ].Get()));
        for (int k = 0; k < 16; ++k)
            EXPECT_FLOAT_EQ(want.m[k], got.m[k]) << c.node << " " << k;
    }
}

// The boss's hit shapes read back by the game's reader: the weak point on node 6, the
// wings and the body, each node answering the damage and sound rules as intended.
TEST_F(St6BossTest, CollisionBankReadsBack)
{
    ASSERT_EQ(1, frame.LoadBank(CkSt6BossCollisionBank()));
    CCollisionFileManage::Create(CK_ST6BOSS_COLLISION_BANK, CK_ST6BOSS_COLLISION_ITEM, ST6BOSS_TYPE);
    int count = 0;
    const CCollisionFileManage::ShapeRecord* shapes = CCollisionFileManage::GetPtr(ST6BOSS_TYPE, &count);
    ASSERT_NE(nullptr, shapes);
    ASSERT_EQ(10, count);
    int weak = 0, wings = 0, body = 0;
    for (int i = 0; i < count; ++i) {
        const int node = shapes[i].m_Node;
        if (St6Boss_NodeLevel(node) == 2)
            ++weak;
        else if (St6Boss_IsWingNode(node))
            ++wings;
        else
            ++body;
    }
    EXPECT_EQ(1, weak);
    EXPECT_EQ(8, wings);
    EXPECT_EQ(1, body);
    CCollisionFileManage::DestroyAll();
}

// The phase's two effects and a spark task for each damaging hit come from the fight's
// effect set; without it nothing starts.
TEST_F(St6BossTest, EffectsNeedTheFightsEffectSet)
{
    auto children = [](MlTask* t) {
        int n = 0;
        for (MlTask* c = t->GetChild(); c; c = c->GetNext())
            ++n;
        return n;
    };
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    EXPECT_EQ(nullptr, boss->m_PhaseEffect1.m_trunk);
    HitMsgParam hit = Shot(6);
    boss->ColliHitMsg(&hit);
    EXPECT_EQ(0, children(boss));
    boss->BodyEffectStart(5);
    EXPECT_EQ(nullptr, boss->m_BodyEffect.m_trunk);

    pBossMgr->SetDiamante(0, ST6BOSS_BANK, 0, 1);
    ASSERT_NE(nullptr, BossMgr_GetDiamantePtr(0));
    boss->Phase02();
    EXPECT_NE(nullptr, boss->m_PhaseEffect1.m_trunk);
    EXPECT_NE(nullptr, boss->m_PhaseEffect2.m_trunk);
    EXPECT_EQ(26, boss->m_PhaseEffect1.m_trunkNo);
    EXPECT_EQ(27, boss->m_PhaseEffect2.m_trunkNo);
    Frames(2);
    boss->ColliHitMsg(&hit);
    EXPECT_EQ(1, children(boss));
    boss->ColliHitMsg(&hit);
    EXPECT_EQ(2, children(boss));
    HitMsgParam body = Shot(43);
    boss->ColliHitMsg(&body);
    EXPECT_EQ(2, children(boss)) << "no spark without damage";
    boss->BodyEffectStart(5);
    EXPECT_EQ(5, boss->m_BodyEffect.m_trunkNo);
    boss->BodyEffectEnd();
    Frames(2);
    boss->Kill();
    Frames(2);
}

// ---- The fight script ----

using NBossStage06::CBossStage_St6;

class St6ScriptTest : public St6BossTest {
protected:
    // The script with the boss, before the first next-block request.
    CBossStage_St6* Start()
    {
        boss = Make();
        if (!boss)
            return nullptr;
        script = new CBossStage_St6(frame.ModeTask());
        return script;
    }
    std::string Now() const { return script->m_State.cur.name; }
    bool IsAttack(const std::string& name) const
    {
        for (const char* a : {"IceRock", "Axe", "Dragon", "Lump"})
            if (name.find(a) != std::string::npos)
                return true;
        return false;
    }
    // Runs the fight up to `frames` frames, answering each attack with its end once
    // the boss is back in its empty state (the attackers are not there yet), and
    // returns the main machine's states in the order they came.
    std::vector<std::string> Run(int frames, int until = -1)
    {
        std::vector<std::string> seen;
        for (int f = 0; f < frames && int(seen.size()) != until; ++f) {
            if (IsAttack(Now()) && St6BossAI_IsEmpty())
                script->BossAttackEnd();
            Frames(1);
            const std::string now = Now();
            if (seen.empty() || seen.back() != now)
                seen.push_back(now);
        }
        return seen;
    }
    static std::string Short(const std::string& name) { return name.substr(name.find("::") + 2); }

    CST6BOSSAI* boss = nullptr;
    CBossStage_St6* script = nullptr;
};

// The script lives in step 93 with the long shot; before the first request it only
// runs the camera, and an end report changes nothing.
TEST_F(St6ScriptTest, ConstructionAndTheTimeBeforeThePhases)
{
    ASSERT_NE(nullptr, Start());
    EXPECT_EQ(script, CBossStage_St6::m_pCurrent);
    EXPECT_EQ(ST06_INIT, script->m_StepID);
    EXPECT_EQ(2, script->m_Phase);
    EXPECT_FLOAT_EQ(NBossStage06::SHOT_LENGTH, attack->m_ShotLength);
    Frames(30);
    BossStage_St6_End();
    Frames(1);
    EXPECT_EQ(ST06_INIT, script->m_StepID);
    EXPECT_EQ(0, script->m_bEndReq);
    EXPECT_TRUE(script->m_State.cur.isNone);
    EXPECT_EQ(ST6BOSS_Init, boss->m_State);
    script->Kill();
    Frames(2);
    EXPECT_EQ(nullptr, CBossStage_St6::m_pCurrent);
    EXPECT_FLOAT_EQ(NBossStage06::SHOT_LENGTH_NORMAL, attack->m_ShotLength);
}

// A phase: Wait, the cry, then normal attack and turn in turn; a normal attack never
// repeats the last kind, and the fight's first is never kind 0. The boss turns the
// opposite way of the camera and faces the camera's position afterwards.
TEST_F(St6ScriptTest, PhaseAChoicesBySeededDraws)
{
    for (uint64_t seed : {0x1ULL, 0x2ULL, 0x55ULL, 0x1234ULL}) {
        SCOPED_TRACE(seed);
        ZellRandomSeedI(seed);
        ASSERT_NE(nullptr, Start());
        script->m_bNextBlockReq = 1;
        const std::vector<std::string> seen = Run(6000, 12);
        ASSERT_GE(seen.size(), 12u);
        EXPECT_EQ("Wait", Short(seen[0]));
        EXPECT_EQ("Cry", Short(seen[1]));
        EXPECT_EQ("WaitReset", Short(seen[2]));
        std::string lastAttack;
        int kinds = 0;
        for (size_t i = 3; i + 1 < seen.size(); ++i) {
            const std::string now = Short(seen[i]);
            if (IsAttack(now)) {
                EXPECT_EQ("WaitReset", Short(seen[i + 1])) << now;
                std::string kind = now.find("IceRock") == 0 && now != "IceRockDouble" ? "IceRockOne" : now;
                EXPECT_NE(lastAttack, kind);
                if (kinds == 0) {
                    EXPECT_NE("IceRockOne", kind) << "the first normal attack is not of kind 0";
                }
                lastAttack = kind;
                ++kinds;
            } else if (now == "WaitReset") {
                EXPECT_TRUE(Short(seen[i + 1]).find("Turn") == 0) << seen[i + 1];
            } else {
                EXPECT_TRUE(now == "TurnLeft" || now == "TurnRight") << now;
                EXPECT_TRUE(IsAttack(seen[i + 1])) << seen[i + 1];
            }
        }
        EXPECT_GE(kinds, 3);
        // Once the turn is over (the next attack has begun) boss and camera face alike.
        for (int f = 0; f < 1000 && !IsAttack(Now()); ++f)
            Frames(1);
        ASSERT_TRUE(IsAttack(Now()));
        EXPECT_EQ(script->m_Camera.m_Pos, boss->m_ArenaPos);
        script->Kill();
        boss->Kill();
        Frames(2);
    }
}

// The turn: the camera moves at once, the boss only after 40 frames, and the next
// choice waits for the boss to stand again.
TEST_F(St6ScriptTest, TurnTiming)
{
    ASSERT_NE(nullptr, Start());
    script->m_bNextBlockReq = 1;
    Frames(1);
    script->m_CryPending = 0;
    script->m_NormalAttackNext = 0;
    ZellRandomSeedI(0x99ULL);
    const bool right = (ZellRandomStep(&_zell_random_seed_int) & 1u) != 0;
    ZellRandomSeedI(0x99ULL);
    int frames = 0;
    while (Short(Now()).find("Turn") != 0 && frames < 200) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(right ? "TurnRight" : "TurnLeft", Short(Now()));
    EXPECT_EQ(right ? 3 : 1, script->m_Camera.m_Pos);
    EXPECT_STREQ("CBossStage_St6::TurnCamera", script->m_TurnState.cur.name);
    EXPECT_EQ(ST6BOSS_Empty, boss->m_State);
    int waited = 0;
    while (boss->m_State == ST6BOSS_Empty && waited < 100) {
        Frames(1);
        ++waited;
    }
    EXPECT_GE(waited, 40);
    EXPECT_LE(waited, 42);
    EXPECT_EQ(right ? ST6BOSS_Turn_A_Left : ST6BOSS_Turn_A_Right, boss->m_State);
    while (boss->m_State != ST6BOSS_Empty && waited < 1000) {
        Frames(1);
        ++waited;
    }
    Frames(1);
    EXPECT_TRUE(IsAttack(Now())) << Now();
    EXPECT_EQ(script->m_Camera.m_Pos, boss->m_ArenaPos);
}

// Low life before the cry: the last attack at once after the first wait, again and
// again; a cancel sends the camera home and waits for the boss and the camera; the
// cancel is told to the game manager.
TEST_F(St6ScriptTest, LastAttackAndCancel)
{
    ASSERT_NE(nullptr, Start());
    script->m_bNextBlockReq = 1;
    Frames(2);
    boss->m_HP = 120.0f;
    const std::vector<std::string> seen = Run(400, 4);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ("Wait", Short(seen[0]));
    EXPECT_EQ("Lump", Short(seen[1]));
    if (seen.size() >= 4) {
        EXPECT_EQ("WaitReset", Short(seen[2]));
        EXPECT_EQ("Lump", Short(seen[3]));
    }
    // A simple attack broken off: WaitReset in the same frame of the script.
    boss->m_HP = boss->m_MaxHP;
    script->m_State.ChangeState(CBossStage_St6::Axe);
    const int before = side->game->m_Difficulty;
    script->BossAttackCancel();
    EXPECT_EQ(before + 1, side->game->m_Difficulty);
    Frames(1);
    EXPECT_STREQ("CBossStage_St6::WaitReset", script->m_State.next.name) << "asked for in the cancel's frame";
    EXPECT_EQ(0, script->m_Camera.IsEnemy());
    Frames(1);
    EXPECT_EQ("WaitReset", Short(Now()));
}

// Phase ends: the death request, the boss's death, and for phase B the end request.
TEST_F(St6ScriptTest, PhaseEnds)
{
    ASSERT_NE(nullptr, Start());
    script->m_bNextBlockReq = 1;
    Frames(2);
    BossStage_St6_Dead();
    Frames(1);
    EXPECT_EQ("Dead", Short(Now()));
    EXPECT_EQ(ST6BOSS_Dead_A, boss->m_State);
    int frames = 0;
    while (std::string(boss->m_ActionState.cur.name) != "CST6BOSSAI::DeadEnd" && frames < 1000) {
        Frames(1);
        ++frames;
    }
    ASSERT_STREQ("CST6BOSSAI::DeadEnd", boss->m_ActionState.cur.name);
    EXPECT_EQ(0, script->m_bEndReq);
    script->m_bNextBlockReq = 1;
    Frames(2);
    EXPECT_EQ(1, script->m_Phase);
    EXPECT_EQ(ST6BOSS_Empty, boss->m_State);
    EXPECT_FLOAT_EQ(240.0f * Difficulty_GetBossHPRate(), boss->m_HP);
    BossStage_St6_Dead();
    Frames(1);
    EXPECT_EQ(ST6BOSS_Dead_B, boss->m_State);
    frames = 0;
    while (!script->m_bEnd && frames < 1000) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(1, script->m_bEnd);
}


// A turn's motion turns node 1 a quarter round y: the boss's yaw follows that root
// rotation frame by frame, towards the new arena position and never past it, while the
// pose keeps node 1 unturned; the empty state then faces the position exactly. Each
// turn starts from the idle motion, as the fight's turns do.
TEST_F(St6BossTest, TurningFollowsTheRootRotation)
{
    struct Case {
        void (CST6BOSSAI::*command)();
        int from, to;
    };
    const Case cases[] = {
        {&CST6BOSSAI::Turn_A_Right, 0, 1},
        {&CST6BOSSAI::Turn_A_Left, 1, 0},
        {&CST6BOSSAI::Turn_A_Left, 0, 3},
    };
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    for (const Case& c : cases) {
        ASSERT_EQ(c.from, boss->m_ArenaPos);
        const int from = St6Boss_TurnAngle(c.from);
        ASSERT_EQ(from, boss->m_Rot.y);
        // The way round and the quarter turn ahead, in wrapped angle units.
        const int way = int16_t(uint16_t(St6Boss_TurnAngle(c.to) - from)) > 0 ? 1 : -1;
        (boss->*c.command)();
        int turned = 0, frames = 0;
        while (boss->m_State != ST6BOSS_Empty && frames < 1000) {
            Frames(1);
            ++frames;
            if (boss->m_State == ST6BOSS_Empty)
                break;
            const int now = way * int(int16_t(uint16_t(boss->m_Rot.y - from)));
            EXPECT_GE(now, turned) << c.from << " frame " << frames;
            EXPECT_LE(now, 16384) << c.from;
            turned = now;
            const NNS_QUATERNION& q = boss->m_pPosture->trs[ST6BOSS_ROOT_NODE].rotation;
            ASSERT_EQ(1.0f, q.w) << "node 1 turns the boss, not the pose";
        }
        EXPECT_GT(turned, 8192) << "most of the quarter turn came from the motion";
        EXPECT_EQ(St6Boss_TurnAngle(c.to), boss->m_Rot.y);
        // Back to its idle motion, the turn's root rotation fading out does not turn it.
        boss->SetNextMode_Wait();
        Frames(40);
        EXPECT_EQ(St6Boss_TurnAngle(c.to), boss->m_Rot.y);
    }
}

// The pose gives up node 1's turn about Y to the boss's yaw, and node 80 is held
// against it: turned back by that much, so that the yaw and its new rotation together
// leave it as the motion posed it.
TEST_F(St6BossTest, NodeEightyIsHeldAgainstTheRootsTurn)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    std::vector<NNS_TRS> trs(CK_ST6BOSS_NODES);
    HyPostureShot shot{};
    shot.nodeCount = CK_ST6BOSS_NODES;
    shot.trs = trs.data();
    for (int turn : {4096, -8192, 16384}) {
        SCOPED_TRACE(turn);
        for (NNS_TRS& t : trs)
            t.rotation = NNS_QUATERNION{0.0f, 0.0f, 0.0f, 1.0f};
        KfQuaternionNNGL root, posed;
        KfAngleToQuaternionXYZ(&root, 0, turn, 0);
        KfAngleToQuaternionXYZ(&posed, 3000, 7000, -2000);
        trs[ST6BOSS_ROOT_NODE].rotation = NNS_QUATERNION{root.x, root.y, root.z, root.w};
        trs[ST6BOSS_STILL_NODE].rotation = NNS_QUATERNION{posed.x, posed.y, posed.z, posed.w};
        boss->EditPostureShotMaster(&shot);
        EXPECT_NEAR(turn, boss->m_RootRot.y, 2);
        EXPECT_FLOAT_EQ(1.0f, trs[ST6BOSS_ROOT_NODE].rotation.w);
        // The yaw's turn put back on node 80's new rotation gives the posed one.
        const NNS_QUATERNION& held = trs[ST6BOSS_STILL_NODE].rotation;
        KfQuaternionNNGL now, yaw, back;
        KfSetQuaternion(&now, held.x, held.y, held.z, held.w);
        KfAngleToQuaternionXYZ(&yaw, 0, boss->m_RootRot.y, 0);
        KfMulQuaternion(&back, &yaw, &now);
        const float sign = back.w * posed.w < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(posed.x, sign * back.x, 1e-3f);
        EXPECT_NEAR(posed.y, sign * back.y, 1e-3f);
        EXPECT_NEAR(posed.z, sign * back.z, 1e-3f);
        EXPECT_NEAR(posed.w, sign * back.w, 1e-3f);
        // And it moved: the counter-turn is not nothing.
        EXPECT_GT(std::fabs(held.y - posed.y) + std::fabs(held.w - posed.w), 0.01f);
    }
}

// The boss's motions move it within its own figure: node 1's travel stays in the pose
// that is drawn and that the effects, the camera and the hit shapes follow, and the boss
// itself stays where it stands.
TEST_F(St6BossTravelTest, TheMotionsTravelStaysInThePose)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    ASSERT_EQ(77, boss->m_nMotionNo);
    const KfVectorNNGL at = boss->m_Pos;
    for (int frames : {10, 30}) {
        SCOPED_TRACE(frames);
        Frames(frames);
        const float f = boss->m_Main.m_fFrame;
        ASSERT_GT(f, 5.0f);
        // The boss's node matrices, in its own space.
        const KfMatrixNNGL* nodes = boss->VehicleGetMatrixShot();
        ASSERT_NE(nullptr, nodes);
        EXPECT_NEAR(kTravelX * f, nodes[ST6BOSS_ROOT_NODE].m[12], 1e-3f);
        EXPECT_NEAR(kTravelZ * f, nodes[ST6BOSS_ROOT_NODE].m[14], 1e-3f);
        EXPECT_FLOAT_EQ(at.x, boss->m_Pos.x);
        EXPECT_FLOAT_EQ(at.z, boss->m_Pos.z);
    }
}

// Each phase starts its motion part afresh: the moment the script starts phase B, over
// whatever phase A was playing, the boss already stands in phase B's idle pose (node 1
// held 40 up), for the camera's aim and the effects that follow its nodes.
TEST_F(St6BossTravelTest, APhaseStartsInItsIdlePoseAtOnce)
{
    CST6BOSSAI* boss = InPhase(0);
    ASSERT_NE(nullptr, boss);
    boss->Cry_A();
    Frames(5);
    ASSERT_EQ(72, boss->m_nMotionNo);
    boss->Phase02();
    ASSERT_EQ(100, boss->m_nMotionNo);
    // The boss's node matrices, in its own space.
    ASSERT_NE(nullptr, boss->VehicleGetMatrixShot());
    EXPECT_NEAR(kRaised, boss->VehicleGetMatrixShot()[ST6BOSS_ROOT_NODE].m[13], 1e-3f);
    Frames(1);
    EXPECT_NEAR(kRaised, boss->VehicleGetMatrixShot()[ST6BOSS_ROOT_NODE].m[13], 1e-3f);
}

// Each phase brings its model (3D object 8, then 11) carrying its own material motion
// (item 4, then 5) as the boss's drawn and posed object, the colour track running
// round with the frames, and its eight wing chains, which the pose places.
TEST_F(St6BossTest, EachPhaseBringsItsModelColoursAndWings)
{
    CST6BOSSAI* boss = Make();
    ASSERT_NE(nullptr, boss);
    EXPECT_EQ(0, boss->m_WingNum);
    HyObject3D* before = boss->m_pTarget;
    for (int phase : {0, 1}) {
        SCOPED_TRACE(phase);
        phase == 0 ? boss->Phase01() : boss->Phase02();
        HyMotion* colours = DataMgr_GetMaterialMotion(ST6BOSS_BANK, phase == 0 ? 4 : 5);
        ASSERT_NE(nullptr, colours);
        EXPECT_EQ(colours, boss->m_pMatMotion);
        EXPECT_FLOAT_EQ(colours->GetStartMotionFrame(), boss->m_MatFrame);
        ASSERT_NE(nullptr, boss->m_pMatModel);
        ASSERT_NE(nullptr, boss->m_pTarget);
        EXPECT_NE(before, boss->m_pTarget) << "a new object";
        EXPECT_EQ(boss->m_pDispObj[0], boss->m_pTarget);
        EXPECT_EQ(boss->m_pMatModel, boss->m_pTarget->m_model);
        HyObject3D* model = DataMgr_GetObject3D(ST6BOSS_BANK, phase == 0 ? 8 : 11);
        ASSERT_NE(nullptr, model);
        EXPECT_EQ(model->m_model->GetNnObjectWrapper()->m_object,
                  boss->m_pMatModel->GetNnObjectWrapper()->m_sourceObject);
        before = boss->m_pTarget;

        ASSERT_EQ(ST6BOSS_WINGS, boss->m_WingNum);
        const int roots[ST6BOSS_WINGS] = {83, 103, 88, 108, 93, 113, 98, 118};
        const float rates[2][ST6BOSS_WING_BONES] = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.1f, 0.07f, 0.05f}};
        for (int i = 0; i < ST6BOSS_WINGS; ++i) {
            const CFollowTail& tail = boss->m_pWings[i];
            ASSERT_EQ(ST6BOSS_WING_BONES, tail.m_nCount);
            for (int b = 0; b < ST6BOSS_WING_BONES; ++b) {
                const CFollowBone& bone = tail.m_pBones[b];
                EXPECT_EQ(roots[i] + b, bone.m_nNode);
                EXPECT_FLOAT_EQ(rates[phase][b], bone.m_fRate);
                EXPECT_EQ(b ? &tail.m_pBones[b - 1] : nullptr, bone.m_pParent);
                EXPECT_EQ(0, bone.m_nUnused) << "no rest pose before a pose is built";
            }
        }

        // The colour track runs with the frames and comes round again.
        const float last = colours->GetMaxMotionFrame();
        Frames(1);
        EXPECT_GT(boss->m_MatFrame, colours->GetStartMotionFrame());
        float previous = boss->m_MatFrame;
        bool wrapped = false;
        for (int f = 0; f < int(last) * 2 && !wrapped; ++f) {
            Frames(1);
            ASSERT_LT(boss->m_MatFrame, last);
            wrapped = boss->m_MatFrame < previous;
            previous = boss->m_MatFrame;
        }
        EXPECT_TRUE(wrapped);

        // Every wing node of the built pose is where its bone put it.
        for (int i = 0; i < ST6BOSS_WINGS; ++i)
            for (int b = 0; b < ST6BOSS_WING_BONES; ++b) {
                const CFollowBone& bone = boss->m_pWings[i].m_pBones[b];
                EXPECT_EQ(1, bone.m_nUnused) << bone.m_nNode;
                const KfMatrixNNGL& node = boss->m_pMatShot->nodes[bone.m_nNode];
                for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10})
                    EXPECT_NEAR(bone.m_Result.m[k], node.m[k], 1e-4f) << bone.m_nNode << " " << k;
            }
    }
    boss->Kill();
    Frames(2);
    EXPECT_EQ(nullptr, CST6BOSSAI::m_pCurrent);
}

// A bank without the phase's material motion leaves the boss no object: it draws
// nothing and the fight goes on.
TEST_F(St6BossNoColourTest, WithoutItsMaterialMotionThePhaseHasNoObject)
{
    CST6BOSSAI* boss = Make();
    ASSERT_NE(nullptr, boss);
    ASSERT_NE(nullptr, boss->m_pTarget);
    boss->Phase01();
    EXPECT_EQ(nullptr, boss->m_pTarget);
    EXPECT_EQ(nullptr, boss->m_pDispObj[0]);
    EXPECT_EQ(nullptr, boss->m_pMatMotion);
    EXPECT_EQ(nullptr, boss->m_pMatModel);
    Frames(3);
    EXPECT_EQ(ST6BOSS_Empty, boss->m_State);
    boss->Wait_A();
    Frames(2);
    EXPECT_EQ(ST6BOSS_Empty, boss->m_State);
    boss->Kill();
    Frames(2);
}

// ---- The scene ----

constexpr int kSt6Stage = 5;
constexpr int kSt6BossScene = 5;

class St6BossSceneTest : public St6BossTest {
protected:
    void SetUp() override
    {
        St6BossTest::SetUp();
        BossMgr_FinishBossStage();
        savedStage = BossMgr_SetStageFactory(kSt6Stage, &BossStage6_Create);
        ASSERT_EQ(1, frame.LoadBank(CkSt6BossCollisionBank()));
        // The boss's cues as the content kit writes their bank, a file for the scene's
        // load to find.
        for (CkSoundPackage& p : CkMakeSoundPackages())
            if (p.package == ST6BOSS_SE_PACKAGE) {
                const CkBank cues{p.bank, {{CkItem("HSND", std::move(p.bytes))}}, {}};
                frame.data.Write(cues.number, CkBankLists(cues, cues.number));
            }
        evt = new CEvtMgr(frame.ModeTask());
        EvtMgr_InstallTables(nullptr);
        side->game->m_Stage = kSt6Stage;
        side->game->m_Phase = GMMGR_PHASE_PLAY;
    }
    void TearDown() override
    {
        CCollisionFileManage::DestroyAll();
        BossMgr_SetStageFactory(kSt6Stage, savedStage);
        St6BossTest::TearDown();
        EvtMgr_InstallTables(nullptr);
    }

    CEvtMgr* evt = nullptr;
    BossStageFactory savedStage = nullptr;
};

// The program's own last-boss scene under the event manager with the real fight script,
// camera and boss: the last boss is announced, the boss waits until the first phase,
// then the players' weak-point shots (one every third frame while it can be hurt) take it
// through its cries, turns and attacks to its death; the scene moves on to phase B,
// the boss dies again, the fight ends and the scene finishes the stage.
TEST_F(St6BossSceneTest, TheFightRunsThroughBothPhasesToTheFinish)
{
    ASSERT_EQ(1, evt->SetEventTable(kSt6Stage, kSt6BossScene));
    CST6BOSSAI* boss = nullptr;
    for (int f = 0; f < 120 && !boss; ++f) {
        Frames(1);
        JobMgr_Flush(); // the loads the scene asked for, as the game's loop runs them
        boss = CST6BOSSAI::m_pCurrent;
    }
    ASSERT_NE(nullptr, boss) << "the scene made the boss";
    EXPECT_EQ(1, side->game->m_LastBoss);
    EXPECT_NE(nullptr, pBossMgr->m_pScript) << "and started the fight script";
    EXPECT_NE(nullptr, CCollisionFileManage::GetEntry(ST6BOSS_TYPE)) << "and gave kind 38 its hit shapes";

    std::vector<int> states[2];
    int deaths = 0, frames = 0;
    const int limit = 12000;
    for (; frames < limit && pBossMgr->m_pScript && CST6BOSSAI::m_pCurrent == boss; ++frames) {
        const int s = boss->m_State;
        if (s != ST6BOSS_Init) {
            std::vector<int>& seen = states[boss->m_Phase];
            if (seen.empty() || seen.back() != s)
                seen.push_back(s);
        }
        if (frames % 3 == 0 && boss->m_bDamageEnable && boss->m_HP > 0.0f && s != ST6BOSS_Init) {
            HitMsgParam hit = Shot(ST6BOSS_WEAK_PART);
            boss->ColliHitMsg(&hit);
            if (boss->m_HP <= 0.0f)
                ++deaths;
        }
        Frames(1);
    }
    EXPECT_LT(frames, limit) << "the fight stalled";
    EXPECT_EQ(nullptr, pBossMgr->m_pScript) << "the scene ended the fight";
    for (int f = 0; f < 10 && side->game->m_Phase == GMMGR_PHASE_PLAY; ++f)
        Frames(1);
    EXPECT_EQ(GMMGR_PHASE_STAGE_CLEAR_INIT, side->game->m_Phase) << "and finished the stage";
    EXPECT_EQ(2, deaths);

    auto saw = [&](int phase, int lo, int hi) {
        return std::any_of(states[phase].begin(), states[phase].end(), [&](int s) { return s >= lo && s <= hi; });
    };
    ASSERT_FALSE(states[0].empty());
    ASSERT_FALSE(states[1].empty());
    // The script's phase command and its first wait come in one frame.
    EXPECT_EQ(ST6BOSS_Wait_A, states[0].front());
    EXPECT_EQ(ST6BOSS_Dead_A, states[0].back());
    EXPECT_TRUE(saw(0, ST6BOSS_Cry_A, ST6BOSS_Cry_A));
    EXPECT_TRUE(saw(0, ST6BOSS_IceRock_Left, ST6BOSS_Lump)) << "phase A attacked";
    EXPECT_EQ(ST6BOSS_Wait_B, states[1].front());
    EXPECT_EQ(ST6BOSS_Dead_B, states[1].back());
    EXPECT_TRUE(saw(1, ST6BOSS_Cry_B, ST6BOSS_Cry_B));
    EXPECT_TRUE(saw(1, ST6BOSS_Dragon_One_Right, ST6BOSS_Dragon_Big)) << "phase B attacked";
}

// ---- The desk player's sweep ----

// The long whole-game run's desk player (DeskCadence): no point marker shows for this
// boss, so it shoots along its sweep of the middle of the 640 x 480 window.
class St6DeskSweepTest : public St6BossSceneTest {
protected:
    void SetUp() override
    {
        St6BossSceneTest::SetUp();
        // The gun's record is the test's to write: its own frame step reads no device.
        new_GunMgr(frame.ModeTask());
        ASSERT_NE(nullptr, pGunMgr);
        pGunMgr->m_flags |= ML_TASK_FLAG_SKIP_MAIN;
        // The whole run's settings: the easiest operator difficulty; the game's own
        // difficulty where a game starts.
        pConfigMgr->m_pEep->difficulty = 0;
        side->game->m_Difficulty = GMMGR_DIFFICULTY_START;
    }

    // Player 1's shot at window point (x, y) as the game aims it through the fight
    // camera: the cabinet's gun bytes for the pointer there, the aim's line, a shot
    // request.
    void ShootAtWindow(int x, int y) { ASSERT_TRUE(ShootDeskPixel(attack, pGunMgr, x, y, kDeskWidth, kDeskHeight)); }

    // Frames at the emulated step (some 3.3 minutes of game time): the whole fight,
    // both deaths played out and the script's end included.
    static constexpr int kDeskFightFrames = 3000;
    struct DeskRun {
        int frames = 0, shots = 0, deaths = 0, lives = 0;
        int weak[2] = {};
        bool ended = false;
        std::string hurts, told;
    };
    // The desk sweeping the middle of the window through the fight on the scene's script
    // at `difficulty`, with one player in the game. The attacks that land are counted as
    // the player takes them: none while the player is protected after a hurt, and each
    // lowers the game's difficulty as a hurt does. `watch` sees the boss after every
    // frame it stands.
    DeskRun PlayDeskFight(int difficulty, const std::function<void(CST6BOSSAI*)>& watch = {})
    {
        DeskRun run;
        EXPECT_EQ(1, evt->SetEventTable(kSt6Stage, kSt6BossScene));
        CST6BOSSAI* boss = nullptr;
        for (int f = 0; f < 120 && !boss; ++f) {
            Frames(1);
            JobMgr_Flush();
            boss = CST6BOSSAI::m_pCurrent;
        }
        if (!boss) {
            ADD_FAILURE() << "the scene made no boss";
            return run;
        }
        frame.SetStep(kDeskStep);
        side->game->m_Difficulty = difficulty;
        players.TakeDamage();
        const int kProtectFrames = int(PLAYER_PROTECT_TIME / kDeskStep);
        int lastHurt = -kProtectFrames;
        DeskCadence desk;
        int& frames = run.frames;
        for (; frames < kDeskFightFrames && pBossMgr->m_pScript && CST6BOSSAI::m_pCurrent == boss; ++frames) {
            // This boss never holds the players.
            const bool pull = desk.Next() == DeskAct::kPull;
            if (pull)
                desk.Aimed(false);
            const int phase = boss->m_Phase == 1 ? 1 : 0;
            const float hp = boss->m_HP;
            if (pull && desk.Fires()) {
                int x = 0, y = 0;
                DeskSweepPoint(desk.Pulls() - 1, &x, &y, true);
                ShootAtWindow(x, y);
                ++run.shots;
            }
            Frames(1);
            // A boss the frame's clean-up deleted is read no more (the loop ends on it).
            const bool there = CST6BOSSAI::m_pCurrent == boss;
            if (watch && there)
                watch(boss);
            if (there && boss->m_HP < hp) {
                ++run.weak[phase];
                run.deaths += boss->m_HP <= 0.0f;
            }
            for (const std::string& d : players.TakeDamage())
                if (frames - lastHurt >= kProtectFrames) {
                    lastHurt = frames;
                    ++run.lives;
                    run.hurts += " " + d + " at frame " + std::to_string(frames) + ";";
                    GmMgr_NotifyMessage(GMMGR_MSG_PLAYER_HURT);
                }
        }
        run.ended = pBossMgr->m_pScript == nullptr;
        run.told = desk.Told();
        return run;
    }

private:
    // The cameras' screens are laid out for the desk's window.
    DeskWindow window_;
};

// The desk player against the last boss, on the scene's own script, cameras and hit
// shapes, at the emulated game's frame step, with one player in the game: the desk
// sweeps the middle of the window (the last stage's sweep), and its shots through the
// fight camera kill the boss in both phases within the bound. The attacks that land
// are counted as the player takes them: none while the player is protected after a
// hurt, and each lowers the game's difficulty as a hurt does. After the last boss's
// entrance no continue is offered, so what the fight takes decides the lives a player
// must come in with: at most `lives` from the run's difficulty on entering (the most
// over ten draws of the fight's attacks: 3, 4 and 6; the whole window's sweep, a third
// of its shots beside the boss, let eight to ten attacks land).
struct St6DeskFight {
    int difficulty, lives;
};

class St6DeskMiddleSweepTest : public St6DeskSweepTest, public ::testing::WithParamInterface<St6DeskFight> {};

TEST_P(St6DeskMiddleSweepTest, KillsTheBossAtTheCostOfAFewLives)
{
    const St6DeskFight fight = GetParam();
    const DeskRun run = PlayDeskFight(fight.difficulty);
    ASSERT_FALSE(HasFailure());
    SCOPED_TRACE(run.told);
    EXPECT_EQ(2, run.deaths) << "after " << run.shots << " shots, " << run.weak[0] << " and " << run.weak[1]
                             << " on the weak point";
    EXPECT_TRUE(run.ended) << "the fight ended within " << kDeskFightFrames << " frames";
    EXPECT_LE(run.lives, fight.lives) << "lives taken:" << run.hurts;
}

INSTANTIATE_TEST_SUITE_P(RunDifficulties, St6DeskMiddleSweepTest,
                         ::testing::Values(St6DeskFight{0, 3}, St6DeskFight{GMMGR_DIFFICULTY_START, 4},
                                           St6DeskFight{GMMGR_DIFFICULTY_MAX, kDeskLastFightLives}));

// The axe thrown at the desk: over the throws of a seeded draw of the fight's attacks
// (from the arena positions `from`), its aim point stands in the window for three
// quarters of each flight at least, wherever the boss faces, and the desk's sweep of
// the middle of the window strikes it: the boss's cancel gauge drops.
struct St6AxeDraw {
    int difficulty;
    uint64_t seed;
    std::set<int> from;
};

void PrintTo(const St6AxeDraw& d, std::ostream* out)
{
    *out << "difficulty " << d.difficulty << ", seed 0x" << std::hex << d.seed << std::dec;
}

class St6DeskAxeTest : public St6DeskSweepTest, public ::testing::WithParamInterface<St6AxeDraw> {};

TEST_P(St6DeskAxeTest, TheThrownAxeFliesInTheWindowAndTheSweepStrikesIt)
{
    const St6AxeDraw draw = GetParam();
    ZellRandomSeedI(draw.seed);
    struct Throw {
        int pos = 0, flight = 0, shown = 0;
        float gauge = 0.0f, least = 0.0f;
    };
    std::vector<Throw> throws;
    const CAxe* last = nullptr;
    const DeskRun run = PlayDeskFight(draw.difficulty, [&](CST6BOSSAI* boss) {
        CAxe* axe = boss->m_pAxe;
        if (!axe || std::string("CAxe::Normal") != axe->m_State.cur.name)
            return;
        if (axe != last) {
            last = axe;
            throws.push_back({boss->m_ArenaPos, 0, 0, boss->m_CancelHpMax, boss->m_CancelHp});
        }
        Throw& t = throws.back();
        KfVectorNNGL p;
        axe->GetTargetPos(p);
        float x = -1.0f, y = -1.0f;
        const bool front = DeskWindowPlace(p, &x, &y);
        ++t.flight;
        t.shown += front && x >= 0.0f && y >= 0.0f && x < float(kDeskWidth) && y < float(kDeskHeight);
        t.least = std::min(t.least, boss->m_CancelHp);
    });
    ASSERT_FALSE(HasFailure());
    SCOPED_TRACE(run.told);
    EXPECT_TRUE(run.ended) << "the fight ended within " << kDeskFightFrames << " frames";
    std::set<int> from;
    for (size_t i = 0; i < throws.size(); ++i) {
        const Throw& t = throws[i];
        SCOPED_TRACE("throw " + std::to_string(i + 1) + " from position " + std::to_string(t.pos));
        from.insert(t.pos);
        EXPECT_GE(4 * t.shown, 3 * t.flight) << t.shown << " of " << t.flight << " frames in the window";
        EXPECT_LT(t.least, t.gauge) << "the desk's shots struck the axe";
    }
    EXPECT_EQ(draw.from, from) << "the positions the boss threw from";
}

// Throws from positions 0 (the boss facing -z), 3 (facing -x) and 1 (facing +x), at
// the run's starting and its hardest difficulties.
INSTANTIATE_TEST_SUITE_P(SeededDraws, St6DeskAxeTest,
                         ::testing::Values(St6AxeDraw{GMMGR_DIFFICULTY_START, 0x1ULL, {0}},
                                           St6AxeDraw{GMMGR_DIFFICULTY_START, 0x2468ULL, {3}},
                                           St6AxeDraw{GMMGR_DIFFICULTY_MAX, 0x55ULL, {1, 3}}));

} // namespace st6

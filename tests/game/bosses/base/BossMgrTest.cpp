// The boss manager: every free function without a manager and without a script, and
// what each reaches in a running test script; fight types with and without a
// registered script, the old script killed before the new one is made; the effect data
// sets by slot over banks of labelled-quad effects, refused slots and damaged items;
// the sets' lifetime against the scripts'.
#include "tests/game/effect/EffectKit.h"

#include <functional>
#include <memory>

#include "game/bosses/base/BossMgr.h"
#include "game/effect/AcrBase.h"
#include "game/effect/EffectCommon.h"
#include "game/effect/AcvMgr.h"
#include "game/frame/mode/MgrSetupHost.h"
#include "tests/fixtures/FakeBossStage.h"
#include "tools/contentkit/writers/CkIzca.h"
#include "tools/contentkit/content/CkResident.h"
#include "utility/mistrel/AckDataInst.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int kBossEffectBank = 126;
constexpr int kSetTrunks = 3;

// A set that notes its own deletion.
class CountedDiamante : public CAvpDiamante {
public:
    explicit CountedDiamante(int* deleted) : CAvpDiamante(0), deleted_(deleted) {}
    ~CountedDiamante() override { ++*deleted_; }

private:
    int* deleted_;
};

// A host that notes the factories called.
class BossFactoryLog : public CMgrSetupHost {
public:
    void Created(const char* name, MlTask* parent) override
    {
        made.push_back(name);
        parents.push_back(parent);
    }
    Lines made;
    std::vector<MlTask*> parents;
};

class BossMgrTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        ScriptedBossStage::sink = &log;
    }
    void TearDown() override
    {
        fights.clear();
        // A test that registered no fight leaves the log here; it goes with the fixture.
        ScriptedBossStage::sink = nullptr;
        EffectTest::TearDown();
        EXPECT_EQ(nullptr, pBossMgr) << "the manager goes with the mode's task";
    }
    // Test scripts registered for the types.
    void Register(std::initializer_list<int> types)
    {
        for (int t : types)
            fights.push_back(std::make_unique<FakeBossFight>(t));
    }
    CBossMgr* MakeMgr()
    {
        auto* mgr = new CBossMgr(frame.ModeTask());
        EXPECT_EQ(mgr, pBossMgr);
        return mgr;
    }
    Lines Take()
    {
        Lines got;
        got.swap(log);
        return got;
    }
    // Bank 126 as the stage-1 script loads it: labelled-quad data at 0 and 1, their
    // resources at 2 and 3.
    void WriteSets()
    {
        std::vector<CkItem> items;
        for (int i = 0; i < 2; ++i)
            items.push_back(CkEffectDataItem(CkLabelledQuadEffect(kSetTrunks + i)));
        for (int i = 2; i < 4; ++i)
            items.push_back(CkEffectResourceItem(
                CkLabelledQuadResources(kBossEffectBank, i, kSetTrunks + i - 2, CkSmallLayout())));
        ASSERT_EQ(1, frame.LoadBank(kBossEffectBank, items));
    }

    std::vector<std::unique_ptr<FakeBossFight>> fights;
    Lines log;
};

// What each free function answers or does, without a manager and with one that runs no
// script; the stage type needs no script.
TEST_F(BossMgrTest, EveryFreeFunctionHasItsDefaultWithoutManagerOrScript)
{
    int32_t out = 0x5A5A5A5A;
    int32_t value = 7;
    struct Row {
        const char* name;
        std::function<int()> call;
        int noManager, noScript;
    };
    const Row rows[] = {
        {"GetBossStageState", [] { return BossMgr_GetBossStageState(); }, 0, 0},
        {"IsBossStageEnd", [] { return BossMgr_IsBossStageEnd(); }, 0, 0},
        {"CanBossAttackCancel", [] { return BossMgr_CanBossAttackCancel(); }, 0, 0},
        {"CanBossCatchCancel", [] { return BossMgr_CanBossCatchCancel(); }, 0, 0},
        {"GetCurrentLoopID", [] { return BossMgr_GetCurrentLoopID(); }, 320, 320},
        {"GetBossStage", [] { return BossMgr_GetBossStage(); }, -1, 9},
        {"GetDiamantePtr", [] { return BossMgr_GetDiamantePtr(0) ? 1 : 0; }, 0, 0},
        {"GetBossStageParam",
         [&out] {
             BossMgr_GetBossStageParam(1, &out);
             return int(out);
         },
         0x5A5A5A5A, 0x5A5A5A5A},
        {"the reports and orders",
         [&value] {
             BossMgr_ReqNextBlock();
             BossMgr_SetBossStageParam(1, &value);
             BossMgr_BossStageEnd();
             BossMgr_BossAttackEnd();
             BossMgr_BossAttackCancel();
             BossMgr_BossCatchCancel();
             BossMgr_FinishBossStage();
             BossMgr_InitDiamante();
             return 0;
         },
         0, 0},
    };
    BossMgr_StartBossStage(0);
    for (const Row& r : rows)
        EXPECT_EQ(r.noManager, r.call()) << r.name << " without a manager";
    MakeMgr();
    BossMgr_StartBossStage(9); // no script for a type past 6
    for (const Row& r : rows)
        EXPECT_EQ(r.noScript, r.call()) << r.name << " without a script";
    EXPECT_EQ(nullptr, pBossMgr->m_pScript);
    EXPECT_EQ(7, value);
    EXPECT_TRUE(log.empty());
}

TEST_F(BossMgrTest, EveryFreeFunctionReachesTheRunningScript)
{
    Register({0});
    MakeMgr();
    ScriptedBossStage::firstStep = ST01ABLOCK0101;
    BossMgr_StartBossStage(0);
    ScriptedBossStage* s = FakeBossFight::last;
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(pBossMgr->m_pScript, s);
    EXPECT_EQ(static_cast<MlTask*>(pBossMgr), s->GetParent());
    s->m_NowLoopID = 321;
    s->canAttackCancel = 1;
    s->getParam = [](int id, void* out) { *static_cast<int32_t*>(out) = id * 10; };
    int32_t seen = 0;
    s->setParam = [&seen](int, void* value) { seen = *static_cast<int32_t*>(value); };
    Take();

    EXPECT_EQ(ST01ABLOCK0101, BossMgr_GetBossStageState());
    EXPECT_EQ(321, BossMgr_GetCurrentLoopID());
    EXPECT_EQ(0, BossMgr_GetBossStage());
    EXPECT_EQ(1, BossMgr_CanBossAttackCancel());
    EXPECT_EQ(0, BossMgr_CanBossCatchCancel());
    s->canCatchCancel = 1;
    EXPECT_EQ(1, BossMgr_CanBossCatchCancel());
    int32_t out = 0;
    BossMgr_GetBossStageParam(4, &out);
    EXPECT_EQ(40, out);
    int32_t in = 99;
    BossMgr_SetBossStageParam(2, &in);
    EXPECT_EQ(99, seen);
    BossMgr_BossAttackEnd();
    BossMgr_BossAttackCancel();
    BossMgr_BossCatchCancel();
    EXPECT_EQ((Lines{"GetBossStageParam 4", "SetBossStageParam 2", "BossAttackEnd", "BossAttackCancel",
                     "BossCatchCancel"}),
              Take());
    EXPECT_EQ(0, s->m_bNextBlockReq);
    BossMgr_ReqNextBlock();
    EXPECT_EQ(1, s->m_bNextBlockReq);

    // The boss ends the fight at once, and a pending request with it.
    s->m_bEndReq = 1;
    EXPECT_EQ(0, BossMgr_IsBossStageEnd());
    BossMgr_BossStageEnd();
    EXPECT_EQ(1, BossMgr_IsBossStageEnd());
    EXPECT_EQ(0, s->m_bEndReq);

    // Finished: the script is killed and forgotten, deleted in the clean-up; the type
    // stays.
    BossMgr_FinishBossStage();
    EXPECT_EQ((Lines{"Kill"}), Take());
    EXPECT_EQ(nullptr, pBossMgr->m_pScript);
    EXPECT_EQ(0, BossMgr_GetBossStageState());
    EXPECT_EQ(0, BossMgr_IsBossStageEnd());
    EXPECT_EQ(0, BossMgr_GetBossStage());
    frame.Frame();
    EXPECT_EQ((Lines{"deleted"}), Take());
}

TEST_F(BossMgrTest, EachTypeStartsItsRegisteredScriptAfterTheOldOneIsKilled)
{
    Register({0, 1, 6});
    // A type without a script: every type has one by now, so 5 is emptied here.
    const BossStageFactory type5 = BossMgr_SetStageFactory(5, nullptr);
    MakeMgr();
    struct Row {
        int type;
        bool script;
        Lines calls;
    };
    const Row rows[] = {
        {0, true, {"made"}},
        {1, true, {"Kill", "made"}},
        {6, true, {"Kill", "made"}},
        {7, false, {"Kill"}},
        {5, false, {}},
        {-1, false, {}},
        {6, true, {"made"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        FakeBossFight::last = nullptr;
        BossMgr_StartBossStage(r.type);
        EXPECT_EQ(r.calls, Take());
        EXPECT_EQ(r.type, BossMgr_GetBossStage());
        EXPECT_EQ(r.script ? static_cast<CBossStageBase*>(FakeBossFight::last) : nullptr, pBossMgr->m_pScript);
        EXPECT_EQ(r.script ? ST01AINIT : 0, BossMgr_GetBossStageState());
        frame.Frame();
        Take();
    }
    int children = 0;
    for (MlTask* t = pBossMgr->GetChild(); t; t = t->GetNext())
        ++children;
    EXPECT_EQ(1, children) << "the old scripts are gone";
    BossMgr_SetStageFactory(5, type5);

    // A type's constructor may fail: no script. The registry answers what it replaces.
    const BossStageFactory failing = [](MlTask*) -> CBossStageBase* { return nullptr; };
    EXPECT_EQ(&FakeBossFight::Make, BossMgr_SetStageFactory(1, failing));
    BossMgr_StartBossStage(1);
    EXPECT_EQ(nullptr, pBossMgr->m_pScript);
    EXPECT_EQ(1, BossMgr_GetBossStage());
    EXPECT_EQ(failing, BossMgr_SetStageFactory(1, &FakeBossFight::Make));
    for (int type : {-1, BOSSMGR_STAGE_TYPES})
        EXPECT_EQ(nullptr, BossMgr_SetStageFactory(type, failing)) << type;
}

TEST_F(BossMgrTest, NewBossMgrMakesTheManagerUnderItsParent)
{
    BossFactoryLog host;
    MgrSetupHost_Install(&host);
    new_BossMgr(frame.ModeTask());
    MgrSetupHost_Install(nullptr);
    ASSERT_NE(nullptr, pBossMgr);
    EXPECT_EQ(Lines{"new_BossMgr"}, host.made);
    EXPECT_EQ(frame.ModeTask(), host.parents[0]);
    EXPECT_EQ(frame.ModeTask(), pBossMgr->GetParent());
    EXPECT_EQ(-1, pBossMgr->m_StageType);
    for (CAvpDiamante* set : pBossMgr->m_pDiamante)
        EXPECT_EQ(nullptr, set);
}

TEST_F(BossMgrTest, SetDiamanteLoadsASetPerSlotWithoutTrunksOfItsOwn)
{
    WriteSets();
    CBossMgr* mgr = MakeMgr();
    int deleted = 0;
    mgr->m_pDiamante[1] = new CountedDiamante(&deleted);
    mgr->SetDiamante(0, kBossEffectBank, 0, 2);
    mgr->SetDiamante(1, kBossEffectBank, 1, 3);
    EXPECT_EQ(1, deleted) << "the slot's old set is freed first";
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        CAvpDiamante* set = BossMgr_GetDiamantePtr(slot);
        ASSERT_NE(nullptr, set);
        EXPECT_EQ(1, set->m_ready);
        EXPECT_EQ(0, set->m_loopCount);
        EXPECT_EQ(0, set->m_ownsTrunks);
        EXPECT_EQ(nullptr, set->m_trunks);
        EXPECT_EQ(0u, set->m_trunkNum);
        EXPECT_EQ(GetAckMomServer(), set->m_momServer);
        EXPECT_EQ(nullptr, set->m_lightServer);
        ASSERT_NE(nullptr, set->m_dataInst);
        EXPECT_EQ(kSetTrunks + slot, set->m_dataInst->GetTrunkDataNum());
        EXPECT_EQ(SpkMakeTag("NLOB"), set->m_kind[AVP_ESSENCE_MAX - 1]);
    }
    for (int slot : {2, 3, 4, -1, 5})
        EXPECT_EQ(nullptr, BossMgr_GetDiamantePtr(slot)) << slot;

    // Slots outside 0 to 4 are refused with a line and change nothing.
    IzErrorCapture capture;
    CAvpDiamante* kept[BOSSMGR_DIAMANTE_NUM];
    std::copy(std::begin(mgr->m_pDiamante), std::end(mgr->m_pDiamante), kept);
    for (int slot : {-1, 5, 9}) {
        SCOPED_TRACE(slot);
        mgr->SetDiamante(slot, kBossEffectBank, 0, 2);
        EXPECT_TRUE(std::equal(std::begin(kept), std::end(kept), std::begin(mgr->m_pDiamante)));
        EXPECT_NE(std::string::npos, capture.Take().find("[CBossMgr::SetDiamante] slot " + std::to_string(slot)));
    }

    // InitDiamante frees them all.
    mgr->m_pDiamante[4] = new CountedDiamante(&deleted);
    BossMgr_InitDiamante();
    EXPECT_EQ(2, deleted);
    for (CAvpDiamante* set : mgr->m_pDiamante)
        EXPECT_EQ(nullptr, set);
}

// A set goes only after the effects playing from it: a fight's set-up frees the sets
// while effects the boss started when it was made still play, and replacing one slot's
// set ends the effects of that set alone.
TEST_F(BossMgrTest, FreeingASetEndsTheEffectsPlayingFromItFirst)
{
    WriteSets();
    CBossMgr* mgr = MakeMgr();
    mgr->SetDiamante(0, kBossEffectBank, 0, 2);
    mgr->SetDiamante(1, kBossEffectBank, 1, 3);
    auto play = [&](int slot) {
        auto* holder = new CAcrCoordinate(frame.ModeTask(), 0, 0.0f);
        holder->m_trunk = Effect_StartTrunk(BossMgr_GetDiamantePtr(slot), 0, nullptr);
        EXPECT_NE(nullptr, holder->m_trunk) << slot;
        return holder;
    };
    CAcrCoordinate* first = play(0);
    CAcrCoordinate* second = play(1);
    auto* standard = new CAcrStandard(frame.ModeTask(), 0, 0.0f);
    standard->m_trunk = Effect_StartTrunk(BossMgr_GetDiamantePtr(0), 1, nullptr);
    frame.Frame();

    mgr->SetDiamante(0, kBossEffectBank, 0, 2);
    EXPECT_TRUE(first->IsKilled());
    EXPECT_EQ(nullptr, first->m_trunk);
    EXPECT_TRUE(standard->IsKilled());
    EXPECT_EQ(nullptr, standard->m_trunk);
    EXPECT_FALSE(second->IsKilled()) << "slot 1's set stays, and its effect plays on";
    EXPECT_NE(nullptr, second->m_trunk);
    frame.Frame();

    CAcrCoordinate* third = play(0);
    BossMgr_InitDiamante();
    EXPECT_TRUE(second->IsKilled());
    EXPECT_TRUE(third->IsKilled());
    // The frames after run without the freed sets.
    frame.Frame();
    frame.Frame();
}

// An effect item cut short (data claimed past the bank or into the next item, a
// header shorter than a chunk head) makes the loader refuse the bank, so no copy can
// reach outside its item; the slot then holds an empty set that is not ready, and a
// line says why.
TEST_F(BossMgrTest, SetDiamanteOverAnItemCutShortLeavesAnEmptySet)
{
    std::vector<CkItem> items = {CkEffectDataItem(CkLabelledQuadEffect(kSetTrunks)),
                                 CkEffectResourceItem(
                                     CkLabelledQuadResources(kBossEffectBank, 1, kSetTrunks, CkSmallLayout()))};
    const std::string bank = CkWriteBank({items});
    const size_t at = bank.find("ABDA");
    ASSERT_NE(std::string::npos, at);
    const size_t next = bank.find("ABRS", at);
    ASSERT_NE(std::string::npos, next);
    // Data that reaches 8 bytes into the resource item's head.
    const uint32_t intoNext = uint32_t(next + 8 - (at + 16));
    struct Case {
        const char* what;
        size_t word; // byte offset in the chunk head
        uint32_t value;
    };
    const Case cases[] = {
        {"data past the bank", 4, 0x01000000u},
        {"data into the next item", 4, intoNext},
        {"a header of 8 bytes", 8, 8u},
        {"a header of 0 bytes", 8, 0u},
    };
    CBossMgr* mgr = MakeMgr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string cut = bank;
        std::memcpy(&cut[at + c.word], &c.value, 4);
        if (DataMgr_IsLoadDataBank(kBossEffectBank)) {
            g_pJobMgr->ReqFreeDataBank(kBossEffectBank, 1);
            frame.data.Steps();
        }
        IzErrorCapture capture;
        frame.data.WriteBytes(kBossEffectBank, cut);
        frame.data.Load(kBossEffectBank);
        frame.data.Steps();
        EXPECT_EQ(0, DataMgr_IsLoadDataBank(kBossEffectBank));
        capture.Take();
        mgr->SetDiamante(0, kBossEffectBank, 0, 1);
        CAvpDiamante* set = BossMgr_GetDiamantePtr(0);
        ASSERT_NE(nullptr, set) << "the slot holds the empty set";
        EXPECT_EQ(0, set->m_ready);
        EXPECT_EQ(nullptr, set->m_dataInst);
        EXPECT_EQ(nullptr, set->m_abdaCopy);
        EXPECT_EQ(nullptr, set->m_abrsCopy);
        EXPECT_NE(std::string::npos, capture.Take().find("[CAvpDiamante::Load]"));
    }
    // The bank as written loads.
    ASSERT_EQ(1, frame.LoadBank(kBossEffectBank, items));
    mgr->SetDiamante(0, kBossEffectBank, 0, 1);
    EXPECT_EQ(1, BossMgr_GetDiamantePtr(0)->m_ready);
}

TEST_F(BossMgrTest, TheSetsGoWithTheScriptThatLoadedThem)
{
    WriteSets();
    Register({0, 1});
    MakeMgr();
    // Each script loads its set in its first step, as the fight scripts do.
    auto loads = [](int dataItem) {
        return [dataItem](ScriptedBossStage& self) {
            BossMgr_InitDiamante();
            pBossMgr->SetDiamante(0, kBossEffectBank, dataItem, dataItem + 2);
            return self.ChangeStep(ST01AEVENTINIT);
        };
    };
    ScriptedBossStage* first = FakeBossFight::last = nullptr;
    BossMgr_StartBossStage(0);
    first = FakeBossFight::last;
    ASSERT_NE(nullptr, first);
    first->steps[ST01AINIT] = loads(0);
    frame.Frame();
    ASSERT_NE(nullptr, BossMgr_GetDiamantePtr(0));
    EXPECT_EQ(kSetTrunks, BossMgr_GetDiamantePtr(0)->m_dataInst->GetTrunkDataNum());

    // A fight started over the running one: the new script loads its set in the same
    // frame, before the old script is deleted, which leaves the new set alone.
    BossMgr_StartBossStage(1);
    ScriptedBossStage* second = FakeBossFight::last;
    ASSERT_NE(first, second);
    second->steps[ST01AINIT] = loads(1);
    Take();
    frame.Frame();
    EXPECT_EQ(1u, std::count(log.begin(), log.end(), "deleted"));
    ASSERT_NE(nullptr, BossMgr_GetDiamantePtr(0));
    EXPECT_EQ(kSetTrunks + 1, BossMgr_GetDiamantePtr(0)->m_dataInst->GetTrunkDataNum());

    // A finished script's deletion frees them.
    BossMgr_FinishBossStage();
    EXPECT_NE(nullptr, BossMgr_GetDiamantePtr(0)) << "until the script is deleted";
    frame.Frame();
    EXPECT_EQ(nullptr, BossMgr_GetDiamantePtr(0));

    // So does the deletion of a script killed behind the manager's back, which the
    // manager then forgets.
    BossMgr_StartBossStage(0);
    FakeBossFight::last->steps[ST01AINIT] = loads(0);
    frame.Frame();
    ASSERT_NE(nullptr, BossMgr_GetDiamantePtr(0));
    pBossMgr->m_pScript->Kill();
    frame.Frame();
    EXPECT_EQ(nullptr, pBossMgr->m_pScript);
    EXPECT_EQ(nullptr, BossMgr_GetDiamantePtr(0));

    // The manager's own end kills its script and frees the sets.
    int deleted = 0;
    BossMgr_StartBossStage(1);
    pBossMgr->m_pDiamante[3] = new CountedDiamante(&deleted);
    Take();
    pBossMgr->Kill();
    frame.Frame();
    EXPECT_EQ(nullptr, pBossMgr);
    EXPECT_EQ(1, deleted);
    const Lines last = Take();
    EXPECT_EQ(1, std::count(last.begin(), last.end(), "Kill"));
    EXPECT_EQ(1, std::count(last.begin(), last.end(), "deleted"));
}

} // namespace

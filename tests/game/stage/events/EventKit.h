// What the event manager's tests stand on: scripts assembled from source and installed
// as the tables the manager reads, the fake game frame with the manager under its mode
// task over a started effect library, a set-up host that records the calls to the
// managers the tests leave out, and what a scene leaves under the real article, boss and
// background managers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

// Before X11's headers (MyApp.h), whose macros clash with the command table's names.
#include "game/stage/events/EventCommands.h"

#include "game/frame/app/MyApp.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/mode/MgrSetupHost.h"
#include "game/effect/AvpDiamante.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "tests/game/effect/EffectKit.h"
#include "tests/fixtures/FakeArticleMgr.h"
#include "tests/fixtures/FakeBossStage.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tools/contentkit/events/CkEventScript.h"

// A script whose three labels stand at its start.
inline std::string EvBody(const std::string& records) { return "label 0\nlabel 1\nlabel 2\n" + records; }

// Scripts from source as script tables: every stage table holds the scripts in the
// order added (scene = index), and the extra table's rows are the first three.
class EventScripts {
public:
    // The script's index; fails the test on a source fault. `check` 0 takes scripts the
    // build would refuse.
    int Add(const std::string& source, bool check = true)
    {
        CkEventScript s;
        std::string errors;
        EXPECT_TRUE(CkAssembleEventScript(source, s, errors, check)) << errors << source;
        scripts_.push_back(s);
        Build();
        return int(scripts_.size()) - 1;
    }
    const EventRecord* Record(int script, int word) const
    {
        return reinterpret_cast<const EventRecord*>(scripts_[size_t(script)].words.data() + word);
    }
    const SEventTables* Tables() const { return &tables_; }
    // The word offset of a record of script 0 (-1 for null).
    int Offset(const EventRecord* r, int script = 0) const
    {
        return r ? int(reinterpret_cast<const int32_t*>(r) - scripts_[size_t(script)].words.data()) : -1;
    }

private:
    void Build()
    {
        rows_.clear();
        for (const CkEventScript& s : scripts_)
            rows_.push_back({s.words.data(), s.labels.data(), int32_t(s.labels.size())});
        for (int i = 0; i < kEventStageTables; ++i) {
            stage_[i] = rows_.data();
            counts_[i] = int32_t(rows_.size());
        }
        for (int i = 0; i < kExtraEventRows; ++i)
            extra_[i] = rows_[std::min(size_t(i), rows_.size() - 1)];
        tables_ = {stage_, counts_, extra_};
    }

    std::deque<CkEventScript> scripts_; // stays in place as scripts are added
    std::vector<EventTableRow> rows_;
    const EventTableRow* stage_[kEventStageTables] = {};
    int32_t counts_[kEventStageTables] = {};
    EventTableRow extra_[kExtraEventRows] = {};
    SEventTables tables_ = {};
};

// The managers the tests leave out, as the event manager calls them.
class EventLater : public CMgrSetupHost {
public:
    void Called(const char* name) override { calls.push_back(name); }
    int NowPlayer(unsigned kind) override { return kind < 2 ? players[kind] : -1; }

    std::vector<std::string> calls;
    int players[2] = {-1, -1};
};

// What a scene leaves for the clean-ups to take down: a prop placed through the real
// article manager and a fight script running under the real boss manager, both made
// under `parent`. The script logs into `log` (its "Kill" lands among the host's calls).
class SceneLeftovers {
public:
    // Neither of the boss stage's loop ids: only a clean-up of every article takes it.
    static constexpr int kPropId = 7;

    SceneLeftovers(MlTask* parent, std::vector<std::string>& log)
    {
        articles.Install(parent);
        articles.AddProp({kPropId, [](int, const KfVectorNNGL*, void*) {}});
        prop = articles.mgr->m_pArticle[0];
        EXPECT_NE(nullptr, prop);
        ScriptedBossStage::sink = &log;
        script = fight.Start(parent);
        EXPECT_NE(nullptr, script);
        EXPECT_NE(0, BossMgr_GetBossStageState());
    }
    // After the clean-up and a frame of the tree: the prop deleted, the fight gone.
    void ExpectCleared()
    {
        for (CArticleBase* slot : articles.mgr->m_pArticle)
            EXPECT_EQ(nullptr, slot);
        EXPECT_EQ(nullptr, pBossMgr->m_pScript);
        EXPECT_EQ(0, BossMgr_GetBossStageState());
    }

    FakeArticleMgr articles;
    FakeBossFight fight;
    CArticleBase* prop = nullptr;
    ScriptedBossStage* script = nullptr;
};

// What a scene leaves of the background: the real manager under `parent` with a model
// in a slot and an endless background effect of id 3, whose trunk logs "BgTrunk
// deleted" into `log` when the manager lets it go.
class SceneBackground {
public:
    static constexpr int kBank = 126;

    class LoggingTrunk : public CTrunk {
    public:
        explicit LoggingTrunk(std::vector<std::string>& log) : log_(log) {}
        ~LoggingTrunk() override { log_.push_back("BgTrunk deleted"); }

    private:
        std::vector<std::string>& log_;
    };

    SceneBackground(FakeGameFrame& frame, MlTask* parent, std::vector<std::string>& log)
    {
        EXPECT_EQ(1, frame.LoadBank(kBank, {CkEffectDataItem(EffectKitData({EffectKitTrunk(-1.0f)})),
                                            CkEffectResourceItem(CkEffectResources{})}));
        mgr = new CBgMgr(parent);
        EXPECT_EQ(1, BgMgr_SetMistrelaData(kBank, 0, 1));
        EXPECT_EQ(1, BgMgr_AddBgModel(kBank, 5, nullptr, nullptr, 0.0f, 0.0f));
        LoggingTrunk* trunk = new LoggingTrunk(log);
        EXPECT_EQ(1, trunk->Start(mgr->m_pDiamante->m_dataInst, 0, nullptr, mgr->m_pDiamante->m_momServer,
                                  mgr->m_pDiamante->m_lightServer));
        mgr->m_Trunk[0].id = 3;
        mgr->m_Trunk[0].trunk = trunk;
    }
    int Models() const
    {
        return int(std::count_if(std::begin(mgr->m_Model), std::end(mgr->m_Model),
                                 [](const CBgMgr::BgModelData& m) { return m.use != 0; }));
    }
    int Effects() const
    {
        return int(std::count_if(std::begin(mgr->m_Trunk), std::end(mgr->m_Trunk),
                                 [](const CBgMgr::BgTrunkData& t) { return t.trunk != nullptr; }));
    }

    CBgMgr* mgr = nullptr;
};

// The manager under the fake frame's mode task, reading the kit's scripts; every
// global it or its commands touch is put back at the end.
class EventFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        library.Open();
        frame.Open();
        MgrSetupHost_Install(&later);
        seed_ = ZellRandomSeedI(0);
        evt = new CEvtMgr(frame.ModeTask());
    }
    void TearDown() override
    {
        frame.Close();
        library.Close();
        EXPECT_EQ(nullptr, pEvtMgr);
        EvtMgr_InstallTables(nullptr);
        MgrSetupHost_Install(nullptr);
        Advertise_Finish_flag = 0;
        Ending_Finish_flag = 0;
        g_iEndingPattern = 0;
        ExtraServerExecTimes = 0;
        ZellRandomSeedI(seed_);
    }
    // Adds a script and installs the tables.
    int Script(const std::string& source, bool check = true)
    {
        const int i = scripts.Add(source, check);
        EvtMgr_InstallTables(scripts.Tables());
        return i;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame.Frame();
    }
    SEventContext& Main() { return evt->m_Main; }
    // Where the main context stands in script 0, in words (-1: no record).
    int At(int script = 0) { return scripts.Offset(evt->m_Main.record, script); }

    EffectKitLibrary library;
    FakeGameFrame frame;
    EventLater later;
    EventScripts scripts;
    CEvtMgr* evt = nullptr;

private:
    uint64_t seed_ = 0;
};

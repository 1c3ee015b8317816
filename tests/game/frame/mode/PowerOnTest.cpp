// The power-on sequence against a recording host on a manual clock: its steps and
// their order, the progress screen's values and text cells by screen ratio, the
// resident banks requested, the long JVS wait, and the power-on task's next mode.
#include <gtest/gtest.h>

#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/mode/PowerOn.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "platform/PlSystem.h"
#include "system/iz_timer.h"
#include "system/varn/iz_arcadeserver.h"
#include "task/MlTask.h"
#include "tests/fixtures/TempDir.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// One Print call, with its position in pixels. The text is copied, so it can be read after the
// call that printed it has returned.
struct PrintedLine {
    int x, y;
    std::string text;
};

// Scripted host for the sequence: a test sets haveJvs, jvsFailures and loaded beforehand, then
// reads what was recorded. Actions go into log in call order, while the status queries leave no
// entry there, so log positions can be compared directly.
class RecordingPowerOnHost : public CPowerOnHost {
public:
    int HaveJvs() override { return haveJvs; }
    void JvsReqStart() override { log.push_back("JvsReqStart"); }
    // Counts the call before comparing, so exactly jvsFailures calls fail: with 3, calls one to
    // three return 0 and the fourth returns 1.
    int JvsCheckStart() override { return ++checks > jvsFailures; }
    void DeviceStart() override { log.push_back("DeviceStart"); }
    void ShaderStatus(int* ready, float* ratio) override
    {
        *ready = next >= 311;
        *ratio = float(double(next) / 311.0);
    }
    // Builds 15 of 311 shaders a call. Twenty calls reach 300 and the twenty-first is clamped to
    // 311, the value at which ShaderStatus reports ready.
    void ShaderExec() override
    {
        next = std::min(311, next + 15);
        ++batches;
    }
    void NewResidentMgrs() override { log.push_back("NewResidentMgrs"); }
    void SetTexTriLinear(int on) override { log.push_back("TriLinear " + std::to_string(on)); }
    // Answers from the set the test filled in; ReqEntryDataBank does not add to it, so a requested
    // bank still counts as not loaded.
    int IsLoadDataBank(int bank) override { return loaded.count(bank) ? 1 : 0; }
    void ReqEntryDataBank(int bank, unsigned bind) override
    {
        log.push_back("bank");
        banks.push_back({bank, int(bind)});
    }
    void Flush() override { log.push_back("Flush"); }
    void Print(int x, int y, const char* text) override { printed.push_back({x, y, text}); }

    int haveJvs = 1;
    int jvsFailures = 0;
    int checks = 0;
    int next = 0;
    int batches = 0;
    std::set<int> loaded;
    std::vector<std::string> log;
    std::vector<std::pair<int, int>> banks;
    std::vector<PrintedLine> printed;
};

class PowerOnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlSetRoot(dir.path().c_str());
        PlSetClock(&clock);
        IzTimerInitialize(nullptr);
        PlSetMemswapCollector([](int) { return 0; });
        ConfigMgr_Init(1280, 768);
        // The host is a fixture member, so the installed pointer stays valid until TearDown takes
        // it out again.
        PowerOnHost_Install(&host);
    }
    void TearDown() override
    {
        DeleteMainMode();
        delete tasks;
        PowerOnHost_Install(nullptr);
        ConfigMgr_Finish();
        // The region and bHaveJvs are globals that the last test changes, so they are put back for
        // whatever runs next.
        IzArcadeServerGetSharedContext()->staticRecord.m_Region = 0;
        bHaveJvs = 0;
        PlSetMemswapCollector(nullptr);
        PlSetClock(nullptr);
        PlSetRoot(nullptr);
    }

    // Runs the sequence as the power-on task does: the steps returned, and the
    // progress each call showed.
    std::vector<int> Run(std::vector<int>* progress, int limit = 100)
    {
        std::vector<int> steps;
        int step = 0;
        // A negative step ends the sequence; the limit stops a run that would otherwise wait for
        // ever.
        for (int i = 0; i < limit && step >= 0; ++i) {
            host.printed.clear();
            step = AppPowerOnInitExec(step);
            steps.push_back(step);
            // Stays -1 if the call printed no progress line, since sscanf leaves it alone when the
            // text does not match.
            int value = -1;
            for (const PrintedLine& line : host.printed)
                sscanf(line.text.c_str(), "PROGRESS...%d/100", &value);
            progress->push_back(value);
        }
        return steps;
    }

    TempDir dir;
    PlManualClock clock;
    RecordingPowerOnHost host;
    MlTaskSystem* tasks = nullptr;
};

TEST_F(PowerOnTest, StepsWaitForJvsThenBuildShadersThenLoad)
{
    // Three failed checks keep the step at 2 for three calls. The fourth check succeeds, and that
    // same call already builds the first batch and returns 3, giving 1 + 3 + 21 + 1 = 26 calls.
    host.jvsFailures = 3;
    std::vector<int> progress;
    const std::vector<int> steps = Run(&progress);
    // Step 1 once, step 2 while the JVS side is starting, 21 shader frames, then done.
    std::vector<int> expected = {1, 2, 2, 2};
    expected.insert(expected.end(), 21, 3);
    expected.push_back(-1);
    EXPECT_EQ(expected, steps);
    EXPECT_EQ(21, host.batches);
    // The ratio read before each batch: the second build frame is the first above 0.
    ASSERT_EQ(steps.size(), progress.size());
    EXPECT_EQ(std::vector<int>(5, 0), std::vector<int>(progress.begin(), progress.begin() + 5));
    // After one batch the ratio is 15/311, or 4.8%, shown as 4; after two it is 30/311, shown as
    // 9. The last building call still reads 300/311, hence 96.
    EXPECT_EQ(4, progress[5]);
    EXPECT_EQ(9, progress[6]);
    EXPECT_EQ(96, progress[progress.size() - 2]) << "the last batch is never shown above 96";
    EXPECT_TRUE(std::is_sorted(progress.begin() + 4, progress.end() - 1));
    EXPECT_EQ(0, progress.back());

    // JVS first, the records once it has started, and the resident set only at the end.
    ASSERT_GE(host.log.size(), 5u);
    EXPECT_EQ("JvsReqStart", host.log[0]);
    EXPECT_EQ("DeviceStart", host.log[1]);
    EXPECT_EQ("NewResidentMgrs", host.log[2]);
    EXPECT_EQ("TriLinear 0", host.log[3]);
    EXPECT_EQ("Flush", host.log.back());
    EXPECT_EQ(1, std::count(host.log.begin(), host.log.end(), "Flush"));
}

TEST_F(PowerOnTest, ResidentBanksAreRequestedByLoadClassWithTheirBindFlags)
{
    // Bank 0 is marked as already in, so it must be left out of the requests.
    host.loaded = {0};
    std::vector<int> progress;
    Run(&progress);
    // Order matters in this comparison: all banks of class 0 in table order, then all of class 1.
    std::vector<std::pair<int, int>> expected;
    for (int loadClass : {0, 1})
        for (int bank = 0; bank < DATABANK_NUM; ++bank)
            if (DataBankTypeTable[bank].type == loadClass && bank != 0)
                expected.push_back({bank, DataBankTypeTable[bank].bind});
    EXPECT_EQ(expected, host.banks);
    // Eighteen resident banks, one of which was already in.
    EXPECT_EQ(17u, host.banks.size());
    for (const auto& [bank, bind] : host.banks)
        EXPECT_LT(DataBankTypeTable[bank].type, 2) << bank;
    // Bank 0 is itself of a resident class, so its absence from the requests is due to being
    // loaded and not to its type.
    EXPECT_EQ(0, DataBankTypeTable[0].type);
}

TEST_F(PowerOnTest, WithoutTheBoardNothingWaitsForJvs)
{
    host.haveJvs = 0;
    // Would outlast the 100 calls of Run if the check were ever made, so reaching -1 shows that
    // the JVS state is not consulted.
    host.jvsFailures = 1000;
    std::vector<int> progress;
    const std::vector<int> steps = Run(&progress);
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(1, steps[0]);
    EXPECT_EQ(3, steps[1]);
    EXPECT_EQ(0, host.checks);
    EXPECT_EQ("DeviceStart", host.log.at(0));
    EXPECT_EQ(-1, steps.back());
}

TEST_F(PowerOnTest, TextCellsFollowTheScreenRatioClass)
{
    // Cells are the screen size divided by the text grid and rounded down: 1024x768 on 80 x 30
    // gives 1024/80 = 12 and 768/30 = 25. Column 29 centres the 22-character first line in 80
    // columns, and the progress line starts at the same column two rows below.
    struct {
        unsigned width, height;
        int cellW, cellH, column, row;
    } cases[] = {
        {1280, 768, 16, 32, 29, 10}, // 80 x 24
        {640, 480, 8, 16, 29, 13},   // 4:3: 80 x 30
        {1024, 768, 12, 25, 29, 13},
        {1360, 768, 17, 32, 29, 10},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.width << "x" << k.height);
        ConfigMgr_Init(k.width, k.height);
        host.printed.clear();
        EXPECT_EQ(1, AppPowerOnInitExec(0));
        EXPECT_EQ(k.cellW, AppPowerOnInitExecParam.cellWidth);
        EXPECT_EQ(k.cellH, AppPowerOnInitExecParam.cellHeight);
        ASSERT_EQ(2u, host.printed.size());
        EXPECT_EQ("SYSTEM INITIALIZING...", host.printed[0].text);
        EXPECT_EQ("PROGRESS...0/100", host.printed[1].text);
        EXPECT_EQ(k.column * k.cellW, host.printed[0].x);
        EXPECT_EQ(k.column * k.cellW, host.printed[1].x);
        EXPECT_EQ(k.row * k.cellH, host.printed[0].y);
        EXPECT_EQ((k.row + 2) * k.cellH, host.printed[1].y);
    }
}

TEST_F(PowerOnTest, UnknownStepIsKeptAndShowsZero)
{
    // A step with no work of its own comes back unchanged and calls nothing that the host logs.
    // For a caller looping like Run, 4 or 17 would therefore repeat until the limit, while -5
    // would end the loop.
    for (int step : {4, 17, -5}) {
        host.printed.clear();
        EXPECT_EQ(step, AppPowerOnInitExec(step));
        ASSERT_EQ(2u, host.printed.size());
        EXPECT_EQ("PROGRESS...0/100", host.printed[1].text);
    }
    EXPECT_TRUE(host.log.empty());
}

TEST_F(PowerOnTest, ALongJvsWaitIsReportedOnceAndWaitingGoesOn)
{
    host.jvsFailures = 1000000;
    testing::internal::CaptureStderr();
    int step = AppPowerOnInitExec(0);
    // Sixty half-second steps cover 30 s, well beyond the 10 s mark, so a message repeated on
    // later calls or every ten seconds would show up twice.
    for (int halfSecond = 0; halfSecond < 60; ++halfSecond) {
        step = AppPowerOnInitExec(step);
        ASSERT_EQ(2, step);
        clock.AdvanceMicro(500000);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string line = "power-on: the I/O board's JVS side has not started after 10 s; still waiting\n";
    ASSERT_NE(std::string::npos, err.find(line)) << err;
    EXPECT_EQ(err.find(line), err.rfind(line)) << "once";
    EXPECT_TRUE(std::find(host.log.begin(), host.log.end(), "DeviceStart") == host.log.end());

    // Ten seconds short of the mark: nothing said.
    testing::internal::CaptureStderr();
    step = AppPowerOnInitExec(0);
    // The clock moves after each call, so the nineteenth call comes 9 s after the first and the
    // mark is not reached.
    for (int i = 0; i < 19; ++i) {
        step = AppPowerOnInitExec(step);
        clock.AdvanceMicro(500000);
    }
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST_F(PowerOnTest, PowerOnTaskAsksOnceForTheFirstModeByRegionAndMarkers)
{
    // The warning marker counts only for region 0 in these cases: region 2 without it still goes
    // on to MAINMODE_ADVER. Once the warning is out of the way, the logo marker decides between
    // MAINMODE_LOGO and MAINMODE_ADVER.
    struct {
        int region;
        bool warning, logo;
        int mode;
    } cases[] = {
        {0, false, false, MAINMODE_WARNING}, {0, true, false, MAINMODE_LOGO}, {0, true, true, MAINMODE_ADVER},
        {1, true, false, MAINMODE_LOGO},     {2, false, true, MAINMODE_ADVER},
    };
    bHaveJvs = 1;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "region " << k.region << " warning " << k.warning << " logo " << k.logo);
        IzArcadeServerGetSharedContext()->staticRecord.m_Region = uint8_t(k.region);
        PlRemoveFile("/var/tmp/warning");
        PlRemoveFile("/var/tmp/mwlogo");
        if (k.warning)
            PlCreateMarkerFile("/var/tmp/warning");
        if (k.logo)
            PlCreateMarkerFile("/var/tmp/mwlogo");
        // Assigned in place, so the installed pointer still holds. Without the reset, next would
        // stay at 311 from the case before and the shader frames would be missing from the count.
        host = RecordingPowerOnHost{};
        tasks = new MlTaskSystem;
        CModeCtrl* ctrl = NewMainMode(tasks);
        ASSERT_NE(nullptr, ctrl);
        ASSERT_NE(nullptr, dynamic_cast<CJvsCon*>(ctrl->m_pModeTask));
        int frames = 0;
        // Runs only Pre and Main, so the request is seen in the frame that makes it, before any
        // later phase.
        while (!ctrl->m_ReqChange && frames < 100) {
            tasks->ExecPre();
            tasks->ExecMain();
            ++frames;
        }
        // With no failed check the calls are one for step 0, 21 that build and one that finishes.
        EXPECT_EQ(23, frames) << "two frames of step 1 and 21 of shaders; done in the last";
        EXPECT_EQ(k.mode, ctrl->m_NextMode);
        EXPECT_EQ(23, static_cast<CJvsCon*>(ctrl->m_pModeTask)->m_Frame);
        // The next frame's Pre kills the task before it could ask again.
        tasks->ExecPre();
        EXPECT_EQ(nullptr, ctrl->m_pModeTask);
        DeleteMainMode();
        delete tasks;
        // Cleared because TearDown deletes tasks as well, and a stale pointer would be deleted
        // twice.
        tasks = nullptr;
    }
}

} // namespace

/*
 * Checks the exact text that the error functions print, both on standard error and through the
 * output callback. The fixture restarts the error system around each test, because mode, level and
 * callbacks are global settings. A test changes those settings, runs its prints inside Stderr, and
 * compares the captured text or the pieces gathered by Collect. Together the tables fix which
 * prints pass at which level, how a line is put together and where long text is cut.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kf_varn/KfNotify.h"
#include "system/IzBase.h"
#include "system/IzError.h"

namespace {

// One entry for each callback call, so the tests see how a line is split. It is global because a
// plain function pointer cannot carry state. Tests that loop must clear it between cases.
std::vector<std::string> g_pieces;
// Copies the text, so an entry stays valid when the printing buffer is reused.
void Collect(const char* text) { g_pieces.emplace_back(text); }


class TaskLike : public IzBase {
public:
    TaskLike() { SetTag(IZ_TAG_TASK); }
};

class IzErrorOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters for the defaults test, which expects the notify module to hold the
        // error hook once both calls are done.
        KfInitNotify();
        _izErrorSystemInit();
        _izErrorSetSilentPrints(0);
        g_pieces.clear();
    }
    // Puts the settings back, so silent prints or a changed mode cannot leak into later tests of
    // the same process.
    void TearDown() override
    {
        _izErrorSetSilentPrints(0);
        _izErrorSystemInit();
    }

    // Runs the action with standard error captured and returns what reached it.
    static std::string Stderr(const std::function<void()>& action)
    {
        // Google Test allows one capture of standard error at a time, so an action must not call
        // Stderr itself.
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(IzErrorOutput, DefaultsAreModeOneLevelTwoNoCallbacks)
{
    // Mode 1 means standard error alone, and level 2 lets fatal and error prints through but not
    // logs.
    EXPECT_EQ(IzErrorGetOutputMode(), 1u);
    EXPECT_EQ(IzErrorGetOutputLevel(), 2);
    EXPECT_EQ(IzErrorGetOutputCallback(), nullptr);
    EXPECT_EQ(IzErrorGetTrapCallback(), nullptr);
    EXPECT_EQ(KfGetErrorMessageCallback(), &_izErrorPrintHookFunc);
}

struct LineCase {
    const char* name;
    std::function<void()> print;
    const char* expected;
};

TEST_F(IzErrorOutput, LinesComposeAtDefaultLevel)
{
    TaskLike task;
    IzBase heap;
    heap.SetTag(IZ_TAG_HEAP);
    // Codes 1 to 4 have names, and the other codes tested print as numbers. The line end is added
    // without looking at the text, hence the double one. An object's log has a tag but no
    // location, and it appears at this level although IzLogPrint is silent. The hook must not
    // treat its text as a format.
    const LineCase cases[] = {
        {"error", [] { IzErrorPrint("abc"); }, "00000000/abc\n"},
        {"error with values", [] { IzErrorPrint("%s=%d", "x", -3); }, "00000000/x=-3\n"},
        {"fatal", [] { IzErrorPrintFatal("abc"); }, "00000000/abc\n"},
        {"log is silent", [] { IzLogPrint("abc"); }, ""},
        {"print has no line end", [] { IzPrint("abc %d", 5); }, "abc 5"},
        {"code 2", [] { IzErrorPrint(2, "abc"); }, "00000000/File Open: abc\n"},
        {"code 1", [] { IzErrorPrint(1, "x"); }, "00000000/Memory Allocation: x\n"},
        {"code 4", [] { IzErrorPrint(4, "x"); }, "00000000/File Write: x\n"},
        {"code 7", [] { IzErrorPrint(7, "abc"); }, "00000000/Code 7: abc\n"},
        {"end mark 5 is not a code", [] { IzErrorPrint(5, "abc"); }, "00000000/Code 5: abc\n"},
        {"negative code", [] { IzErrorPrint(-1, "abc"); }, "00000000/Code -1: abc\n"},
        {"text ending in a line end", [] { IzErrorPrint("abc\n"); }, "00000000/abc\n\n"},
        {"object error", [&] { task.ErrorPrint("abc"); }, "00000000(TASK)/abc\n"},
        {"object error with code", [&] { task.ErrorPrint(3, "abc"); }, "00000000(TASK)/File Read: abc\n"},
        {"object log", [&] { heap.LogPrint("abc %d", 1); }, "(HEAP)/abc 1\n"},
        {"hook prints as is", [] { _izErrorPrintHookFunc("%d raw"); }, "%d raw"},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(Stderr(c.print), c.expected) << c.name;
}

TEST_F(IzErrorOutput, LevelsGateEachPrint)
{
    IzBase object;
    // Each level adds one kind: fatal at 1, error at 2, log at 3. IzPrint and an object's LogPrint
    // pass even at 0.
    struct Case {
        int level;
        const char* expected;
    } cases[] = {
        {0, "P(BASE)/o\n"},
        {1, "F\nP(BASE)/o\n"},
        {2, "F\nE\nP(BASE)/o\n"},
        {3, "F\nE\nL\nP(BASE)/o\n"},
    };
    // The location prefix is left out so the gates read plainly.
    IzErrorSetOutputMode(IZ_ERROR_OUTPUT_CALLBACK);
    IzErrorSetOutputCallback(Collect);
    for (const Case& c : cases) {
        IzErrorSetOutputLevel(c.level);
        g_pieces.clear();
        IzErrorPrintFatal("F");
        IzErrorPrint("E");
        IzLogPrint("L");
        IzPrint("P");
        object.LogPrint("o");
        std::string got;
        // The location arrives as a piece of its own, so it can be dropped by an exact comparison.
        // The object's tag prefix differs and stays in.
        for (const std::string& p : g_pieces)
            if (p != "00000000/")
                got += p;
        EXPECT_EQ(got, c.expected) << "level " << c.level;
    }
}

TEST_F(IzErrorOutput, CallbackReceivesPiecesNotLines)
{
    TaskLike task;
    IzErrorSetOutputCallback(Collect);
    // Bit 0x01 sends text to standard error and bit 0x10 to the callback, independently of each
    // other. With neither set, even a fatal print disappears. An object's location ends in an
    // opening bracket, which the tag piece then closes.
    struct Case {
        const char* name;
        unsigned mode;
        std::function<void()> print;
        std::vector<std::string> pieces;
        const char* stderr_text;
    } cases[] = {
        {"callback only", 0x10, [] { IzErrorPrint(2, "a%s", "b"); }, {"00000000/", "File Open: ", "ab", "\n"}, ""},
        {"both", 0x11, [] { IzErrorPrint("abc"); }, {"00000000/", "abc", "\n"}, "00000000/abc\n"},
        {"object", 0x10, [&] { task.ErrorPrint("z"); }, {"00000000(", "TASK)/", "z", "\n"}, ""},
        {"stderr only", 0x01, [] { IzErrorPrint("abc"); }, {}, "00000000/abc\n"},
        {"nothing", 0x00, [] { IzErrorPrintFatal("abc"); }, {}, ""},
    };
    for (const auto& c : cases) {
        IzErrorSetOutputMode(c.mode);
        g_pieces.clear();
        EXPECT_EQ(Stderr(c.print), c.stderr_text) << c.name;
        EXPECT_EQ(g_pieces, c.pieces) << c.name;
    }
}

TEST_F(IzErrorOutput, CallbackModeWithoutCallbackIsSilent)
{
    // With no callback installed the text is dropped. It does not fall back to standard error.
    IzErrorSetOutputMode(IZ_ERROR_OUTPUT_CALLBACK);
    EXPECT_EQ(Stderr([] { IzErrorPrint("abc"); }), "");
}

TEST_F(IzErrorOutput, ZeroSettingsBeforeStartPrintNothing)
{
    // A zeroed context has no mode bit set, so even IzPrint, which the level does not hold back,
    // stays silent.
    _izErrorSystemContext = {};
    EXPECT_EQ(Stderr([] {
                  IzErrorPrintFatal("a");
                  IzPrint("b");
                  IzBase().ErrorPrint("c");
              }),
              "");
}

TEST_F(IzErrorOutput, LongTextsAreCutAtTheBuffer)
{
    IzErrorSetOutputMode(IZ_ERROR_OUTPUT_CALLBACK);
    IzErrorSetOutputCallback(Collect);
    // Longer than both print buffers. One byte of each buffer goes to the terminating zero, so
    // size - 1 characters survive. The line end is a separate piece and is not lost in the cut.
    const std::string long_text(3000, 'x');
    IzErrorPrint("%s", long_text.c_str());
    ASSERT_EQ(g_pieces.size(), 3u);
    EXPECT_EQ(g_pieces[1], std::string(IZ_ERROR_PRINT_BUFFER - 1, 'x'));
    EXPECT_EQ(g_pieces[2], "\n");

    g_pieces.clear();
    IzBase object;
    object.ErrorPrint("%s", long_text.c_str());
    // An object print has one more piece, the tag, so the text moves from index 1 to index 2.
    ASSERT_EQ(g_pieces.size(), 4u);
    EXPECT_EQ(g_pieces[2], std::string(IZ_ERROR_OBJECT_PRINT_BUFFER - 1, 'x'));
}

TEST_F(IzErrorOutput, TestModeBuildSilencesLogAndErrorOnly)
{
    // Raised to 3 so that the missing log line is due to the silent flag and not to the level.
    IzErrorSetOutputLevel(3);
    _izErrorSetSilentPrints(1);
    EXPECT_EQ(Stderr([] {
                  IzLogPrint("L");
                  IzErrorPrint("E");
                  IzErrorPrint(1, "C");
                  IzErrorPrintFatal("F");
                  IzPrint("P");
              }),
              "00000000/F\nP");
}

// Does nothing, since the test just compares its address.
void Trap(int, unsigned int) {}

TEST_F(IzErrorOutput, TrapCallbackIsOnlyStored)
{
    IzErrorSetTrapCallback(Trap);
    EXPECT_EQ(IzErrorGetTrapCallback(), &Trap);
    EXPECT_EQ(IzErrorGetRandom(), 0u);
    EXPECT_EQ(IzErrorGetRandomSeed(), 0u);
    EXPECT_EQ(IzErrorGetPC(), 0u);
    _izErrorSystemFinish(); // does not reset anything
    EXPECT_EQ(IzErrorGetTrapCallback(), &Trap);
}

TEST_F(IzErrorOutput, LocationPrefixKeepsTheLastNineCharacters)
{
    // Eight hex digits padded with zeros, then the mark: 0x1a2b becomes 00001a2b and the bracket.
    // With the terminating zero that takes 10 of the buffer's 16 bytes.
    struct Case {
        unsigned pc;
        char mark;
        const char* expected;
    } cases[] = {
        {0, '/', "00000000/"},
        {0x1a2b, '(', "00001a2b("},
        {0xdeadbeef, '/', "deadbeef/"},
    };
    for (const Case& c : cases) {
        char buffer[16];
        _izErrorFormatLocation(buffer, c.pc, c.mark);
        EXPECT_STREQ(buffer, c.expected);
    }
}

} // namespace

/*
 * Tests the way of an event script from source text to words and back, with its checks, its
 * warnings and the table source made from several files. The words are a run of records, each a
 * code, an argument count and that many arguments, and labels point at word offsets in that run.
 * Parser and checks append to one error list, so the parse comes first and its messages stand in
 * front. Round trips go through the listing and compare words as integers, which keeps float bit
 * patterns exact.
 */
#include <gtest/gtest.h>

#include "game/stage/events/EventCommands.h"
#include "tools/contentkit/events/CkEventScript.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Both helpers move bits without converting the value, so negative zero, tiny floats and raw words
// stay distinct from their neighbours: 1.0f becomes 0x3F800000, not 1.
float EvsFloat(uint32_t u) { return std::bit_cast<float>(u); }
int32_t EvsWord(float f) { return std::bit_cast<int32_t>(f); }

// A script's words and labels survive its listing read back, and the listing of the
// reread script is the same text.
void ExpectRoundTrip(const CkEventScript& s)
{
    const std::string listing = CkEventListing(s);
    std::vector<CkEventScript> back;
    std::vector<std::string> errors;
    // A failed ASSERT returns from this helper only, and the calling test goes on with its next
    // case. It also keeps back[0] below from being read when nothing was parsed.
    ASSERT_TRUE(CkParseEventSource(listing, "listing", back, errors)) << listing << errors[0];
    ASSERT_EQ(1u, back.size());
    EXPECT_EQ(s.name, back[0].name);
    // The words are compared as int32_t. As floats, a NaN would differ from itself and -0.0 would
    // equal 0.0, so a lost sign bit would go unseen.
    EXPECT_EQ(s.words, back[0].words) << listing;
    ASSERT_EQ(s.labels.size(), back[0].labels.size());
    for (size_t i = 0; i < s.labels.size(); ++i) {
        EXPECT_EQ(s.labels[i].id, back[0].labels[i].id);
        EXPECT_EQ(s.labels[i].offset, back[0].labels[i].offset);
    }
    // Equal words do not prove equal text, so the second listing is compared too: writing, reading
    // and writing again must settle on the same listing at once.
    EXPECT_EQ(listing, CkEventListing(back[0]));
}

std::vector<CkEventSourceFile> EvsStandIns()
{
    std::vector<std::string> errors;
    std::vector<CkEventSourceFile> files = CkReadEventSourceDir(VARN_EVENT_SCRIPT_DIR, errors);
    // A read error is recorded without ending the test, and the files are still returned. The
    // counts in the calling test then show what was lost.
    EXPECT_TRUE(errors.empty()) << errors[0];
    return files;
}

// The three labels around a body, and an END, for sources of one record under test.
std::string Framed(const std::string& body)
{
    return "script s\nlabel 0\nlabel 1\nSELECTINIT 0\nlabel 2\n" + body + "\nEND\n";
}

// Gives the first message, or an empty string when the source is accepted. The checks run only
// after a parse without errors, so a fault in the text is not hidden behind what the checks would
// say of a half-read script.
std::string FirstError(const std::string& source, bool check = true)
{
    std::vector<CkEventScript> scripts;
    std::vector<std::string> errors;
    CkParseEventSource(source, "t.evs", scripts, errors);
    if (errors.empty() && check) {
        for (const CkEventScript& s : scripts) CkCheckEventScript(s, "t.evs", errors, 8);
    }
    return errors.empty() ? "" : errors[0];
}

} // namespace

// Every stand-in script passes the checks with its table's row count, sits in exactly
// the tables' rows, and reads back from its listing word for word.
TEST(CkEventScript, StandInsPassTheChecksAndRoundTrip)
{
    const std::vector<CkEventSourceFile> files = EvsStandIns();
    ASSERT_EQ(8u, files.size());
    size_t scripts = 0;
    for (const CkEventSourceFile& f : files) {
        for (const CkEventScript& s : f.scripts) {
            ++scripts;
            SCOPED_TRACE(s.name);
            ExpectRoundTrip(s);
        }
    }
    EXPECT_EQ(60u, scripts);
    std::vector<std::string> errors;
    const std::string table = CkEventTableSource(files, errors);
    EXPECT_TRUE(errors.empty()) << errors[0];
    // A row with no source of its own is written with the shared EventScript_standin, so finding
    // that text would mean a script is absent from the directory or misnamed.
    EXPECT_EQ(std::string::npos, table.find("{EventScript_standin,")) << "every row has its own script";
}

// The listing of the advertise stand-in, word offsets and labels in place.
TEST(CkEventScript, ListingShowsWordOffsetsAndLabels)
{
    CkEventScript s;
    std::string errors;
    ASSERT_TRUE(CkAssembleEventScript("script advertise\nlabel 0\nlabel 1\nSELECTINIT 4 ; kind\nlabel 2\n"
                                      "WAIT 269, 600, 1\nFINISH\n",
                                      s, errors))
        << errors;
    // Three records: SELECTINIT is code 2 with one argument at words 0 to 2, WAIT is code 60 with
    // three at words 3 to 7, and FINISH is code 59 with none at word 8. These starts are the
    // offsets the listing prints. The source comment after the semicolon leaves no trace.
    EXPECT_EQ((std::vector<int32_t>{2, 1, 4, 60, 3, 269, 600, 1, 59, 0}), s.words);
    EXPECT_EQ("script advertise\nlabel 0\nlabel 1\n    0: SELECTINIT 4\nlabel 2\n    3: WAIT 269, 600, 1\n    8: FINISH\n",
              CkEventListing(s));
    EXPECT_EQ((std::vector<int>{4, 6, 7}), s.recordLines);
}

// One record each: the words every kind of argument makes, and their way back.
TEST(CkEventScript, ArgumentKindsMakeTheirWordsAndReadBack)
{
    // The place decides how a number is stored: -0 is the integer 0 in SETVAR but 0x80000000 in
    // FOGSET, whose place holds a float. ARTICLEMULTIENTRY goes by the spelling instead, so 5
    // stays an integer and 1.5 becomes a float. 16777217 has no float of its own and rounds to
    // 16777216.
    const float pi = 3.14159265f;
    struct Case {
        const char* source;
        std::vector<int32_t> words;
    } cases[] = {
        {"SETVAR 9, -2147483648", {46, 2, 9, INT32_MIN}},
        {"SETVAR 3, -0", {46, 2, 3, 0}},
        {"SETVAR 3, +17", {46, 2, 3, 17}},
        {"FOGSET 0, 0, 0, 0.0, -200.0, off", {31, 6, 0, 0, 0, 0, EvsWord(-200.0f), kEventKeywordOff}},
        {"FOGSET -0, -0.0, 1e-45, 16777217, 3.40282347e38, on",
         {31, 6, int32_t(0x80000000u), int32_t(0x80000000u), 1, EvsWord(16777216.0f), EvsWord(3.40282347e38f), kEventKeywordOn}},
        {"FOGSET .5, 0.100000001, 0.333333343, 123456.789, 2E3",
         {31, 5, EvsWord(0.5f), EvsWord(0.1f), EvsWord(1.0f / 3), EvsWord(123456.789f), EvsWord(2000.0f)}},
        {"BGADDMISTRELA 1, 2, 0, 0, 0, rad(0.7854), deg(180), 1.5",
         {16, 8, 1, 2, 0, 0, 0, EvsWord(0.7854f), EvsWord(pi), EvsWord(1.5f)}},
        {"SETVAR =0x9, =0xFFFFFFFF", {46, 2, 9, -1}},
        {"FOGSET =0x7FC00001, =0x7F800000, =0xFF800000, =0x00000001, =0x80000001",
         {31, 5, 0x7FC00001, 0x7F800000, int32_t(0xFF800000u), 1, int32_t(0x80000001u)}},
        {"CAMMODE 10, off, on", {48, 3, 10, kEventKeywordOff, kEventKeywordOn}},
        {"CAMMODE 0, 259", {48, 2, 0, kEventKeywordOff}},
        {"ARTICLEMULTIENTRY 1, 0, 1.5, -0.0, rad(1), deg(90), on, =0x7FC00000, 5, 1e-20, -12",
         {93, 11, 1, 0, EvsWord(1.5f), int32_t(0x80000000u), EvsWord(1.0f), EvsWord(pi / 2), kEventKeywordOn, 0x7FC00000, 5,
          EvsWord(1e-20f), -12}},
        {"LIGHTSET 301, 1, 0, 1, 0.5, 0.25, 0, 8192", {28, 8, 301, 1, 0, EvsWord(1.0f), EvsWord(0.5f), EvsWord(0.25f), 0, 8192}},
        {"WAIT 261, 268", {60, 2, 261, 268}},
        {"ZAKOCREATE 296, 7, 0, 1, 138, 156.7138, 0.0, -100.3039, 0.0, 0.7854, 0.0, 0, 0, 0, 0",
         {76, 15, 296, 7, 0, 1, 138, EvsWord(156.7138f), 0, EvsWord(-100.3039f), 0, EvsWord(0.7854f), 0, 0, 0, 0, 0}},
        {"#34 1, 2.5", {34, 2, 1, EvsWord(2.5f)}},
        {"#200", {200, 0}},
        {"HOLDSTART", {37, 0}},
        {"WAIT 266, 1.5", {60, 2, 266, EvsWord(1.5f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        CkEventScript s;
        std::string errors;
        // The final false turns the checks off. These sources are single records without labels or
        // an END, and some use codes such as 34 that the checks refuse.
        ASSERT_TRUE(CkAssembleEventScript(c.source, s, errors, false)) << errors;
        EXPECT_EQ(c.words, s.words);
        ExpectRoundTrip(s);
    }
}

// Floats come back bit for bit from their listing, those that need nine digits too.
TEST(CkEventScript, FloatsOfEveryShapeReadBackBitExact)
{
    std::string source;
    std::vector<int32_t> words;
    uint32_t x = 12345;
    int nineDigits = 0;
    for (int i = 0; i < 600; ++i) {
        // The unsigned product wraps modulo 2^32, and the fixed seed gives the same words on each
        // run, so a failure can be repeated.
        x = x * 1664525u + 1013904223u;
        const float f = EvsFloat(x);
        // Infinities and NaNs have no decimal form to count digits in. They are covered as =0x
        // words in the test of argument kinds.
        if (!std::isfinite(f)) continue;
        char buf[32];
        // Without a precision, to_chars writes the shortest text that reads back to the same
        // float, so its length shows how many digits the value needs.
        const auto r = std::to_chars(buf, buf + sizeof buf, f);
        std::string digits(buf, r.ptr);
        // Cuts off the exponent so that its digits are not counted. When there is no e, find gives
        // npos and substr keeps the whole text.
        digits = digits.substr(0, digits.find('e'));
        nineDigits += std::count_if(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) >= 9;
        words.push_back(int32_t(x));
    }
    // Guards the sample itself: a listing cut to eight digits could pass if few of the floats
    // needed nine.
    ASSERT_GT(nineDigits, 40) << "floats that need all nine digits";
    CkEventScript s;
    s.name = "floats";
    for (size_t i = 0; i < words.size(); i += 5) {
        // FOGSET: five float places.
        s.words.push_back(31);
        // The last record takes what is left, so 12 words would make records of 5, 5 and 2. The
        // count must match the words pushed below, or the reader would take the next code for an
        // argument.
        s.words.push_back(int32_t(std::min<size_t>(5, words.size() - i)));
        for (size_t j = i; j < i + 5 && j < words.size(); ++j) s.words.push_back(words[j]);
    }
    ExpectRoundTrip(s);
    // Both zeros, the smallest denormal, the largest denormal (negative), the largest finite float
    // in both signs, and the first float above 1. Each goes through a float place, an angle place
    // and a place typed by its spelling.
    for (uint32_t edge : {0x00000000u, 0x80000000u, 0x00000001u, 0x807FFFFFu, 0x7F7FFFFFu, 0xFF7FFFFFu, 0x3F800001u}) {
        const CkEventScript one{"edge", {31, 1, int32_t(edge)}, {}, 0, {}};
        ExpectRoundTrip(one);
        // The edge value is the sixth argument, at word 7 after the code, the count and five
        // integers. That is the angle place of this command, which may be listed in another form
        // than a plain float.
        const CkEventScript angle{"angle", {16, 8, 0, 0, 0, 0, 0, int32_t(edge), 0, 0}, {}, 0, {}};
        ExpectRoundTrip(angle);
        const CkEventScript data{"data", {93, 1, int32_t(edge)}, {}, 0, {}};
        ExpectRoundTrip(data);
    }
}

// The conversion truncates toward zero with the single-float pi: on each side of a
// unit's first float, and through deg(), which picks the float that keeps the units
// the exact degrees give (157.5 degrees as the nearest float would give 28671).
TEST(CkEventScript, AnglesTruncateAtTheUnitEdges)
{
    struct Edge {
        uint32_t first; // the float of least magnitude that gives `units`
        int32_t units;
    } edges[] = {
        {0x38C90FDB, 1},     {0x3C8EF146, 182},  {0x3F490FDB, 8192},    {0x3FC90FDB, 16384}, {0x4016CBE4, 24576},
        {0x40490E49, 32767}, {0x40490FDB, 32768}, {0x40C90FDB, 65536},  {0xB8C90FDB, -1},    {0xBF490FDB, -8192},
        {0xC0490FDB, -32768},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.units);
        EXPECT_EQ(e.units, EventAngleUnits(EvsFloat(e.first)));
        // Taking 1 from the bits gives the next float nearer zero for either sign, since the sign
        // is the top bit and the magnitude lies below it. The result must be one unit nearer zero
        // too: 8192 becomes 8191, and -8192 becomes -8191.
        EXPECT_EQ(e.units - (e.units > 0 ? 1 : -1), EventAngleUnits(EvsFloat(e.first - 1)));
    }
    // Half a turn is 32768 units, so 0.7854 gives about 8192.02 and truncates to 8192. Since
    // 0.7854 lies just above a quarter of pi, the usual short spelling of 45 degrees lands on the
    // right unit.
    EXPECT_EQ(8192, EventAngleUnits(0.7854f));
    EXPECT_EQ(-8192, EventAngleUnits(-0.7854f));
    // Rounding down would give -1 here. The next two lines fix what happens where a plain C++ cast
    // to int is undefined: a value too large stops at INT32_MAX, and NaN gives 0.
    EXPECT_EQ(0, EventAngleUnits(-1e-30f));
    EXPECT_EQ(INT32_MAX, EventAngleUnits(1e30f));
    EXPECT_EQ(0, EventAngleUnits(NAN));

    struct Degrees {
        const char* text;
        int32_t units;
    } degrees[] = {{"45", 8192},      {"90", 16384},       {"135", 24576}, {"157.5", 28672}, {"-157.5", -28672},
                   {"180", 32768},    {"225", 40960},      {"270", 49152}, {"11.25", 2048},  {"1", 182},
                   {"-1", -182},      {"0.5", 91},         {"30", 5461},   {"359.9", 65517}, {"-0", 0}};
    for (const Degrees& d : degrees) {
        SCOPED_TRACE(d.text);
        CkEventScript s;
        std::string errors;
        ASSERT_TRUE(CkAssembleEventScript(std::string("BGADDMISTRELA 0, 0, 0, 0, 0, deg(") + d.text + "), 0, 0", s, errors, false))
            << errors;
        // Word 7 is the sixth argument, after the code, the count and five integers. The checks
        // are off in the call above because the record stands alone.
        const float r = EvsFloat(uint32_t(s.words[7]));
        EXPECT_EQ(d.units, EventAngleUnits(r));
        const double exact = std::strtod(d.text, nullptr) * 3.14159265358979323846 / 180;
        // deg() may move off the nearest float to keep the units, but only a little: the bound is
        // four times the gap between neighbouring floats at the exact angle.
        EXPECT_LE(std::fabs(r - exact), 4 * std::fabs(std::nextafter(float(exact), INFINITY) - float(exact)) + 1e-45);
    }
    // 157.5 degrees is exactly 28672 units, but its nearest float lies just below that edge and
    // truncates to 28671. If this stops holding, the 157.5 case above no longer shows that deg()
    // steps over it.
    EXPECT_EQ(28671, EventAngleUnits(float(157.5 * 3.14159265358979323846 / 180))) << "the edge deg() steps over";
}

// Each refusal names the file and the line of the record (or of the script).
TEST(CkEventScript, RefusalsNameFileAndLine)
{
    struct Case {
        std::string source;
        const char* message;
    } cases[] = {
        // The text itself.
        {Framed("BOGUS 1"), "t.evs:6: unknown command BOGUS"},
        {Framed("EVENT_WAIT 269, 1, 1"), "t.evs:6: unknown command EVENT_WAIT"},
        {Framed("#x 1"), "t.evs:6: '#x' is no code"},
        {Framed("SETVAR 1, 2,"), "t.evs:6: an empty argument"},
        {Framed("SETVAR 1, 1.5"), "t.evs:6: argument 2 of SETVAR: an integer, not 1.5"},
        {Framed("SETVAR 1, 2147483648"), "t.evs:6: argument 2 of SETVAR: '2147483648' is out of the 32-bit range"},
        {Framed("SETVAR 1, on"), "t.evs:6: argument 2 of SETVAR: an integer, not on"},
        {Framed("FOGSET 0, 0, 0, 0, deg(1), off"), "t.evs:6: argument 5 of FOGSET: a float, not deg(1)"},
        {Framed("FOGSET 0, 0, 0, 0, 1e39"), "t.evs:6: argument 5 of FOGSET: '1e39' is out of the float range"},
        {Framed("FOGSET 0, 0, 0, 0, x"), "t.evs:6: argument 5: 'x' is not a number, rad(), deg(), on, off or =0x word"},
        {Framed("FOGSET 0, 0, 0, 0, nan"), "t.evs:6: argument 5: 'nan' is not a number, rad(), deg(), on, off or =0x word"},
        {Framed("FOGSET 0, 0, 0, 0, =0x123456789"),
         "t.evs:6: argument 5: '=0x123456789' is not a raw word (=0x and up to 8 hex digits)"},
        {Framed("BGADDMISTRELA 0, 0, 0, 0, 0, rad(), 0, 0"), "t.evs:6: argument 6: 'rad()' holds no number"},
        {Framed("WAIT 1.5"), "t.evs:6: argument 1 of WAIT: an integer, not 1.5"},
        {Framed("4: END"), "t.evs:6: offset 4 written, the record is at word 3"},
        {"SELECTINIT 0\n", "t.evs:1: record before any 'script' statement"},
        {"label 0\n", "t.evs:1: label before any 'script' statement"},
        {"script 1st\n", "t.evs:1: 'script' wants a name of letters, digits and _"},
        {Framed("label x"), "t.evs:6: 'label' wants an integer id"},
        {Framed("") + "script s\nEND\n", "t.evs:8: script s is given twice"},
        // The checks.
        {Framed("#9"), "t.evs:6: script s: code 9 has no command"},
        {Framed("#34 1"), "t.evs:6: script s: code 34 has no command"},
        {Framed("#139"), "t.evs:6: script s: code 139 has no command"},
        {Framed("WAIT"), "t.evs:6: script s: WAIT needs its kind as the first argument"},
        {Framed("WAIT 266"), "t.evs:6: script s: WAIT has no kind 266"},
        {Framed("IF 326, 1"), "t.evs:6: script s: IF has no kind 326"},
        {Framed("WAIT 269, 600"), "t.evs:6: script s: WAIT 269 takes 3 arguments, not 2"},
        {Framed("BGMODEL 1, 2, 3.0"), "t.evs:6: script s: BGMODEL takes 2 or 5 or 8 or 10 arguments, not 3"},
        {Framed("ZAKOCREATE 296, 1"), "t.evs:6: script s: ZAKOCREATE takes 15 to 18 arguments, not 2"},
        {Framed("END 1"), "t.evs:6: script s: END takes 0 arguments, not 1"},
        {Framed("SETVAR 10, 1"), "t.evs:6: script s: argument 1 of SETVAR: variable 10 is outside 0..9"},
        {Framed("IF 270, -1, 0\nENDIF"), "t.evs:6: script s: argument 2 of IF 270: variable -1 is outside 0..9"},
        {Framed("WAIT 270, 12"), "t.evs:6: script s: argument 2 of WAIT 270: variable 12 is outside 0..9"},
        {Framed("CAMMODE 0, 5"), "t.evs:6: script s: argument 2 of CAMMODE: on or off, not 5"},
        {Framed("SCENECHANGE 289, 1, 294"), "t.evs:6: script s: argument 1 of SCENECHANGE: branch 289 is not 290..293"},
        {Framed("SCENECHANGE 290, 8, 294"), "t.evs:6: script s: SCENECHANGE to scene 8, not a row of the table (8 rows)"},
        {Framed("WAIT 261, 269"), "t.evs:6: script s: argument 2 of WAIT 261: 269 is not 268"},
        {Framed("PASSCHECKPOINT 40"), "t.evs:6: script s: argument 1 of PASSCHECKPOINT: check point 40 is outside 0..39"},
        {Framed("FOGSET 0, 0, 0, 0, =0x7FC00000"), "t.evs:6: script s: argument 5 of FOGSET: =0x7FC00000 is not a finite float"},
        {Framed("BGADDMISTRELA 0, 0, 0, 0, 0, rad(1e6), 0, 0"),
         "t.evs:6: script s: argument 6 of BGADDMISTRELA: angle 1e+06 is beyond the angle units' range"},
        {"script s\nlabel 0\nlabel 1\nSELECTINIT 0\nWAIT 269, 1, 1\n", "t.evs:5: script s: the last record is WAIT, not END, HALT or FINISH"},
        {"script s\nlabel 0\nlabel 1\nSELECTINIT 0\nEND\n", "t.evs:1: script s: label 2 is missing"},
        {"script s\nlabel 1\nlabel 2\nSELECTINIT 0\nEND\n", "t.evs:1: script s: label 0 is missing"},
        {"script s\nlabel 0\nlabel 0\nlabel 1\nlabel 2\nEND\n", "t.evs:1: script s: label 0 is given twice"},
        {"script s\nlabel 0\nlabel 1\nlabel 2\nlabel 3\nEND\n", "t.evs:1: script s: label 3 is none of 0, 1, 2"},
        {"script s\nlabel 0\nlabel 1\nEND\nlabel 2\n", "t.evs:1: script s: label 2 at word 2 marks no record"},
        {"script s\nlabel 0\nlabel 1\nlabel 2\n", "t.evs:1: script s: the script has no records"},
        {Framed("LOOP\nSETVAR 0, 1\nLOOPEND"), "t.evs:6: script s: nothing waits between this LOOP and its LOOPEND at word 9"},
    };
    // Only the first message is compared, so a case may have later faults. In the LOOP case, LOOP
    // takes words 3 and 4 and SETVAR words 5 to 8, which puts LOOPEND at word 9.
    for (const Case& c : cases) EXPECT_EQ(c.message, FirstError(c.source)) << c.source;
}

// A loop must wait (or stop) on every way back to its LOOPEND; IF blocks do not nest.
TEST(CkEventScript, LoopsWaitOnEveryWayBack)
{
    // A wait counts only if no way around it leads back to LOOPEND. An IF without an ELSE can be
    // passed over, so a wait inside it is not enough, while a wait before the IF covers both
    // branches. With an ELSEIF, a single branch without a wait is enough for refusal.
    struct Case {
        const char* body;
        bool accepted;
    } cases[] = {
        {"LOOP\nWAIT 269, 1, 1\nLOOPEND", true},
        {"LOOP\nSETVAR 0, 1\nLOOPEND", false},
        {"LOOP\nWAITCAMFRAME 30\nLOOPEND", true},
        {"LOOP\nFINISH\nLOOPEND", true},
        // The exit idiom: the repeat branch holds the LOOPEND and waits.
        {"LOOP\nIF 270, 2, 0\nSETVAR 0, 1\nELSE\nWAIT 269, 1, 1\nLOOPEND\nENDIF", true},
        {"LOOP\nIF 270, 2, 0\nWAIT 269, 1, 1\nELSE\nSETVAR 0, 1\nLOOPEND\nENDIF", false},
        {"LOOP\nWAIT 270, 2\nIF 270, 2, 0\nSETVAR 0, 1\nELSE\nLOOPEND\nENDIF", true},
        {"LOOP\nIF 319, 0\nWAIT 269, 1, 1\nELSE\nWAIT 263, 5\nENDIF\nLOOPEND", true},
        {"LOOP\nIF 319, 0\nWAIT 269, 1, 1\nENDIF\nLOOPEND", false},
        {"LOOP\nIF 319, 0\nWAIT 269, 1, 1\nELSEIF 319, 1\nSETVAR 0, 1\nELSE\nWAIT 263, 5\nENDIF\nLOOPEND", false},
        // A second IF starts a block of its own: the first one's wait guards no way.
        {"LOOP\nIF 319, 0\nWAIT 269, 1, 1\nIF 319, 1\nSETVAR 0, 1\nELSE\nSETVAR 0, 2\nENDIF\nLOOPEND", false},
        {"LOOP\nIF 319, 0\nWAIT 269, 1, 1\nELSE\nWAIT 263, 5\nIF 319, 1\nSETVAR 0, 1\nENDIF\nLOOPEND", true},
        // A LOOP inside a branch whose LOOPEND lies behind the ELSE never comes back.
        {"IF 319, 0\nLOOP\nELSE\nLOOPEND\nENDIF", true},
        // A second LOOP takes over the mark.
        {"LOOP\nSETVAR 0, 1\nLOOP\nWAIT 269, 1, 1\nLOOPEND", true},
        {"LOOPEND\nLOOP", true},
    };
    // Accepted means no message at all, from the parser or the checks. A refused case is not held
    // to a certain text here.
    for (const Case& c : cases) EXPECT_EQ(c.accepted, FirstError(Framed(c.body)).empty()) << c.body;
}

// A loop in a hold section whose records all run at once in an event skip is warned
// of (the skip comes back to it and stops there), with file and line; the script is
// still accepted.
TEST(CkEventScript, SkipLoopsInHoldSectionsAreWarnedOf)
{
    // A warning needs the loop inside the hold section and no record in it that ends the skip.
    // WAIT 269, 270 and 277 do not end it, while WAIT 271 does, and so does a SCENECHANGE, even
    // inside an IF.
    struct Case {
        const char* body;
        bool warned;
    } cases[] = {
        {"HOLDSTART\nLOOP\nWAIT 269, 10, 1\nLOOPEND\nHOLDEND", true},
        {"HOLDSTART\nLOOP\nWAIT 270, 2\nWAIT 277, 0\nLOOPEND\nHOLDEND", true},
        {"LOOP\nWAIT 269, 10, 1\nLOOPEND\nHOLDSTART\nHOLDEND", false},
        {"HOLDSTART\nHOLDEND\nLOOP\nWAIT 269, 10, 1\nLOOPEND", false},
        {"HOLDSTART\nLOOP\nWAIT 271\nLOOPEND\nHOLDEND", false},
        {"HOLDSTART\nLOOP\nWAIT 269, 1, 1\nIF 270, 2, 0\nSCENECHANGE 290, 1, 294\nENDIF\nLOOPEND\nHOLDEND", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        std::vector<CkEventScript> scripts;
        std::vector<std::string> errors, warnings;
        ASSERT_TRUE(CkParseEventSource(Framed(c.body), "t.evs", scripts, errors));
        // The checks must accept the script before the warnings are asked for, which shows that a
        // warned loop is no error. Warnings go to a list of their own.
        ASSERT_TRUE(CkCheckEventScript(scripts[0], "t.evs", errors, 8)) << errors[0];
        CkEventScriptWarnings(scripts[0], "t.evs", warnings);
        EXPECT_EQ(c.warned ? 1u : 0u, warnings.size());
    }
    std::vector<CkEventScript> scripts;
    std::vector<std::string> errors, warnings;
    CkParseEventSource(Framed("HOLDSTART\nLOOP\nWAIT 269, 10, 1\nLOOPEND\nHOLDEND"), "t.evs", scripts, errors);
    CkEventScriptWarnings(scripts[0], "t.evs", warnings);
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ("t.evs:7: warning: script s: an event skip in this hold section comes back to this LOOP (its LOOPEND at "
              "word 12) without a record that ends it, and stops here",
              warnings[0]);
}

// Words that form no record are reported and listed in a comment, not read past.
TEST(CkEventScript, WordsThatFormNoRecord)
{
    // Words 0 to 2 form a good record. At word 3, code 3 claims five arguments, but only words 5
    // and 6 follow its count, so reading it would run past the end. The last label points at word
    // 9, beyond the seven words.
    const int32_t words[] = {2, 1, 0, 3, 5, 1, 2};
    const EventLabel labels[] = {{0, 0}, {1, 0}, {2, 3}, {2, 9}};
    const std::vector<CkEventFault> faults = CkCheckEventWords(words, 7, labels, 4);
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(3, faults[0].offset);
    EXPECT_EQ("words 3 to 6 form no record (count beyond the script's end or below 0)", faults[0].message);
    const std::string listing = CkEventListing("broken", words, 7, labels, 4);
    EXPECT_NE(std::string::npos, listing.find("; words 3 on form no record: =0x00000003 =0x00000005 =0x00000001 =0x00000002"))
        << listing;
    EXPECT_NE(std::string::npos, listing.find("; label 2 at word 9 marks no record")) << listing;
    // A count of -1 must be refused at its own record: added to the offset, it would put the next
    // record inside this one.
    const int32_t negative[] = {2, -1, 3, 0};
    EXPECT_EQ(0, CkCheckEventWords(negative, 4, labels, 3)[0].offset);
}

// The tables: rows in the fixed order, a row without source on the shared stand-in, and
// sources the tables do not name, or name twice, refused with their file and line.
TEST(CkEventScript, TableSourceFillsEveryRow)
{
    std::vector<CkEventSourceFile> files(2);
    files[0].path = "a.evs";
    std::vector<std::string> errors;
    // Parse errors and table errors share this list. The exact comparison below therefore also
    // shows that both parses added nothing.
    ASSERT_TRUE(CkParseEventSource("script stage0102R\nlabel 0\nlabel 1\nSELECTINIT 0\nlabel 2\nSCENEINIT 0\n"
                                   "SCENECHANGE 291, 7, 294\nSCENECHANGE 292, 8, 294\nEND\n",
                                   "a.evs", files[0].scripts, errors));
    files[1].path = "b.evs";
    ASSERT_TRUE(CkParseEventSource("script advertise\nlabel 0\nlabel 1\nSELECTINIT 4\nlabel 2\nWAIT 269, 600, 1\nFINISH\n\n"
                                   "script stage0999\nlabel 0\nlabel 1\nlabel 2\nEND\n\nscript stage0102R\nEND\n",
                                   "b.evs", files[1].scripts, errors));
    // The table text is still built when there are errors, and the lines below search it. The
    // second stage0102R has no labels, yet it is reported only as a duplicate. Scene 7 passes and
    // scene 8 does not, since the rows count from 0 to 7.
    const std::string table = CkEventTableSource(files, errors);
    EXPECT_EQ((std::vector<std::string>{"b.evs:15: script stage0102R is also in a.evs",
                                        "a.evs:8: script stage0102R: SCENECHANGE to scene 8, not a row of the table (8 rows)",
                                        "b.evs:9: script stage0999 is in no table"}),
              errors);
    EXPECT_NE(std::string::npos, table.find("    {EventScript_stage0102R, EventIndex_stage0102R, 3}, // stage0102R\n"));
    EXPECT_NE(std::string::npos, table.find("    {EventScript_standin, EventIndex_standin, 3}, // stage0102L\n"));
    EXPECT_NE(std::string::npos, table.find("    {EventScript_advertise, EventIndex_advertise, 3}, // advertise\n"));
    EXPECT_NE(std::string::npos, table.find("const int32_t g_EventDataRows[kEventStageTables] = {8, 17, 10, 5, 7, 7, 3};"));
    // Each record's words are followed by a comment with its word offset and its listing. WAIT is
    // at word 3 because SELECTINIT 4 takes words 0 to 2.
    EXPECT_NE(std::string::npos, table.find("    60, 3, 269, 600, 1, // 3: WAIT 269, 600, 1\n"));
}

// Every form of the command table, at each count it takes, assembles from source and
// passes the checks with arguments of its kinds; one argument more or less than a count
// it takes is refused.
TEST(CkEventScript, EveryFormAssemblesAtItsCounts)
{
    int forms = 0;
    for (int32_t code = 0; code < kEventCodeCount; ++code) {
        const EventCommandRow& row = kEventCommands[code];
        // Codes without a command are passed over; the refusals above cover some of them, such as
        // 9 and 139.
        if (row.use != EventCodeUse::Command) continue;
        std::vector<EventForm> all;
        // A command with one form keeps it in the row itself, and the others point to a list.
        // Collecting both kinds in one vector lets the loop below treat them alike.
        if (row.forms == nullptr) all.push_back(row.form);
        all.insert(all.end(), row.forms, row.forms + row.formCount);
        for (const EventForm& form : all) {
            ++forms;
            // Runs from no arguments to 20, past the 18 that ZAKOCREATE takes at most, so counts
            // on both sides of its range are tried.
            for (int argc = 0; argc <= 20; ++argc) {
                std::string record = row.name;
                for (int i = 0; i < argc; ++i) {
                    record += i == 0 ? " " : ", ";
                    // Each kind of place gets a value the checks accept, so a refusal can only
                    // come from the count. Plain integers stay within 0..7, which suits variables
                    // and scene rows, but a boss type has to lie in 33..38 and needs the 35.
                    switch (EventArgKind(form, i)) {
                    case 'k': record += std::to_string(form.selector); break;
                    case 'o': record += "on"; break;
                    case 'b': record += "292"; break;
                    case 'z': record += "296"; break;
                    case 'l': record += "268"; break;
                    case 's': record += "280"; break;
                    case 'd': record += "318"; break;
                    case 'r': record += "316"; break;
                    case 'x': record += "35"; break;
                    case 'f': record += "-2.5"; break;
                    case 'a': record += "deg(30)"; break;
                    case 'w': record += "0.25"; break;
                    default: record += std::to_string(i % 8); break;
                    }
                }
                SCOPED_TRACE(record);
                // A record that stops can be the last one of a script, so no END is added after
                // it.
                const bool stops = row.waits == EventWaits::Stops;
                // An IF block is closed before the end, which may not lie in one.
                const bool opens = code >= 70 && code <= 72;
                // Multi-instance entries and their end come after a template.
                const std::string before = code == 92 || code == 93 ? "ARTICLECREATEMULTI 1, 0, 50, 0\n" : "";
                const std::string after = code == 93 ? "\nARTICLECREATEMULTIEND" : "";
                // All three labels mark the first record, which meets the label checks without a
                // SELECTINIT in front.
                const std::string source = "label 0\nlabel 1\nlabel 2\n" + before + record + after +
                                           (stops ? "\n" : opens ? "\nENDIF\nEND\n" : "\nEND\n");
                CkEventScript s;
                std::string errors;
                // When a selector picks the form, it is the first argument. Without arguments the
                // form cannot be known, so the record must be refused whatever EventFormTakes says
                // of a count of 0.
                const bool selectorMissing = form.selector != 0 && argc == 0;
                // Equality tests both directions: a count the form takes must assemble, and one it
                // does not take must fail.
                EXPECT_EQ(EventFormTakes(form, argc) && !selectorMissing, CkAssembleEventScript(source, s, errors)) << errors;
            }
        }
    }
    // The total is 183. It catches a row or form dropped from the command table, which the loop
    // alone would pass over in silence.
    EXPECT_EQ(131 - 14 + 66, forms) << "117 commands of one form, and the 66 forms of the fourteen others";
}

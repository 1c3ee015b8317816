// The checks of the scene-population commands: enemy, boss and prop kinds, layout rows
// and check points in their ranges, and the multi-instance entries in one run after
// their template, as long as the template's kind reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/contentkit/events/CkEventScript.h"

namespace {

std::string RangesFramed(const std::string& body)
{
    return "script s\nlabel 0\nlabel 1\nSELECTINIT 0\nlabel 2\n" + body + "\nEND\n";
}

// Every fault the checks find in the script, in order.
std::vector<std::string> RangesFaults(const std::string& body)
{
    std::vector<CkEventScript> scripts;
    std::vector<std::string> errors;
    // gtest evaluates the streamed errors[0] only when the expectation fails, so an empty list is
    // not indexed after a good parse.
    EXPECT_TRUE(CkParseEventSource(RangesFramed(body), "t.evs", scripts, errors)) << errors[0];
    // The checks append to the list the parse was given, so a parse message would come first and
    // break the comparison as well. The 8 is the number of scene rows a SCENECHANGE may name.
    for (const CkEventScript& s : scripts)
        CkCheckEventScript(s, "t.evs", errors, 8);
    return errors;
}

// In these records % marks the argument under test. The other arguments pass the checks, so a
// fault can only come from the marked place.
const std::string kRangesZako = "ZAKOCREATE 296, 1, %, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0";
const std::string kRangesBoss = "BOSSCREATE 1, %, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0";
const std::string kRangesProp = "ARTICLECREATE 1, %, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 50, 0";
const std::string kRangesEntry11 = "ARTICLEMULTIENTRY 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0";
// Built from kRangesEntry11, which must stay above it: objects like these are initialized in the
// order of their definitions within a source file. The three extra arguments take the count from
// 11 to 14.
const std::string kRangesEntry14 = kRangesEntry11 + ", 210, 1, 0";

std::string RangesWith(std::string record, int value)
{
    // The record arrives by value, so the shared constant keeps its mark. Without a % in it, find
    // gives npos and replace throws std::out_of_range.
    record.replace(record.find('%'), 1, std::to_string(value));
    return record;
}

} // namespace

TEST(CkEventRanges, KindsOutsideTheirRangesAreRefused)
{
    // Bounds are tried at the last good value and one step beyond, so a limit moved by one shows
    // up: ZAKOCREATE takes 32 and refuses 33, while BOSSCREATE takes 33 to 38 and refuses 32 and
    // 39.
    struct Case {
        std::string body;
        std::string fault; // empty: accepted
    } cases[] = {
        {RangesWith(kRangesZako, 0), ""},
        {RangesWith(kRangesZako, 32), ""},
        {RangesWith(kRangesZako, 33), "t.evs:6: script s: argument 3 of ZAKOCREATE: zako type 33 is outside 0..32"},
        {RangesWith(kRangesZako, -1), "t.evs:6: script s: argument 3 of ZAKOCREATE: zako type -1 is outside 0..32"},
        {RangesWith(kRangesBoss, 33), ""},
        {RangesWith(kRangesBoss, 38), ""},
        {RangesWith(kRangesBoss, 32), "t.evs:6: script s: argument 2 of BOSSCREATE: boss type 32 is outside 33..38"},
        {RangesWith(kRangesBoss, 39), "t.evs:6: script s: argument 2 of BOSSCREATE: boss type 39 is outside 33..38"},
        {"SETENEMYMISTRELA 38, 200, 0, 1\nDESTROYENEMYMISTRELA 0", ""},
        {"SETENEMYMISTRELA 39, 200, 0, 1",
         "t.evs:6: script s: argument 1 of SETENEMYMISTRELA: enemy type 39 is outside 0..38"},
        {"DESTROYENEMYMISTRELA -1", "t.evs:6: script s: argument 1 of DESTROYENEMYMISTRELA: enemy type -1 is outside 0..38"},
        {RangesWith(kRangesProp, 42), ""},
        {RangesWith(kRangesProp, 43), "t.evs:6: script s: argument 2 of ARTICLECREATE: prop kind 43 is outside 0..42"},
        {"ARTICLECREATEMULTI 1, -1, 202, 4\nARTICLECREATEMULTIEND",
         "t.evs:6: script s: argument 2 of ARTICLECREATEMULTI: prop kind -1 is outside 0..42"},
        {"BGSET 0\nBGSET 26, 1.0, 2.0, 3.0", ""},
        {"BGSET 27", "t.evs:6: script s: argument 1 of BGSET: layout row 27 is outside 0..26"},
        {"PASSCHECKPOINT 0\nPASSCHECKPOINT 39", ""},
        {"PASSCHECKPOINT -1", "t.evs:6: script s: argument 1 of PASSCHECKPOINT: check point -1 is outside 0..39"},
        {"ZAKOCREATE 298, 1, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0",
         "t.evs:6: script s: argument 1 of ZAKOCREATE: 298 is neither 296 (always) nor 297 (two players)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::vector<std::string> faults = RangesFaults(c.body);
        // A refused body must give its one fault and nothing else. Comparing whole vectors also
        // catches the same fault reported twice.
        if (c.fault.empty())
            EXPECT_TRUE(faults.empty()) << faults[0];
        else
            EXPECT_EQ(std::vector<std::string>{c.fault}, faults);
    }
}

// The prop reads its entries as one packed run from the record after its template:
// 14 arguments each for the motion prop (kind 7), 11 for the crowds (kinds 4 and 5);
// other kinds read none, so either length passes. The end needs a template.
TEST(CkEventRanges, MultiInstanceEntriesFollowTheirTemplateAtItsKindsLength)
{
    struct Case {
        std::string body;
        std::vector<std::string> faults;
    } cases[] = {
        {"ARTICLECREATEMULTI 1, 7, 202, 0\n" + kRangesEntry14 + "\n" + kRangesEntry14 + "\nARTICLECREATEMULTIEND", {}},
        {"ARTICLECREATEMULTI 1, 4, 202, 4\n" + kRangesEntry11 + "\nARTICLECREATEMULTIEND\n"
         "ARTICLECREATEMULTI 2, 5, 202, 6\n" + kRangesEntry11 + "\nARTICLECREATEMULTIEND",
         {}},
        {"ARTICLECREATEMULTI 1, 0, 202, 0\n" + kRangesEntry11 + "\n" + kRangesEntry14 + "\nARTICLECREATEMULTIEND", {}},
        {"ARTICLECREATEMULTI 1, 7, 202, 0\nARTICLECREATEMULTIEND", {}},
        {"ARTICLECREATEMULTI 1, 7, 202, 0\n" + kRangesEntry14 + "\n" + kRangesEntry11 + "\nARTICLECREATEMULTIEND",
         {"t.evs:8: script s: ARTICLEMULTIENTRY of a kind-7 prop takes 14 arguments, not 11"}},
        {"ARTICLECREATEMULTI 1, 5, 202, 6\n" + kRangesEntry14 + "\nARTICLECREATEMULTIEND",
         {"t.evs:7: script s: ARTICLEMULTIENTRY of a kind-5 prop takes 11 arguments, not 14"}},
        {"ARTICLECREATEMULTI 1, 4, 202, 4\n" + kRangesEntry11 + "\nSETVAR 0, 1\n" + kRangesEntry11 +
             "\nARTICLECREATEMULTIEND",
         {"t.evs:9: script s: ARTICLEMULTIENTRY not in the run of entries right after an ARTICLECREATEMULTI"}},
        {kRangesEntry11, {"t.evs:6: script s: ARTICLEMULTIENTRY not in the run of entries right after an ARTICLECREATEMULTI"}},
        {"ARTICLECREATEMULTI 1, 4, 202, 4\nARTICLECREATEMULTIEND\n" + kRangesEntry11,
         {"t.evs:8: script s: ARTICLEMULTIENTRY not in the run of entries right after an ARTICLECREATEMULTI"}},
        {"ARTICLECREATEMULTIEND", {"t.evs:6: script s: ARTICLECREATEMULTIEND without an ARTICLECREATEMULTI before it"}},
        {"ARTICLECREATEMULTI 1, 4, 202, 4\nARTICLECREATEMULTIEND\nARTICLECREATEMULTIEND",
         {"t.evs:8: script s: ARTICLECREATEMULTIEND without an ARTICLECREATEMULTI before it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // An end uses up its template, so of two ends in a row only the second may appear in this
        // list.
        EXPECT_EQ(c.faults, RangesFaults(c.body));
    }
}

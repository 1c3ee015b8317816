// The event scripts against the content they name: a small manifest and one fixture
// script a case, each with one fault, and the fault's one line naming the file and
// line, the script, the record and the item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frame/data/GameStageBankTable.h"
#include "tools/contentkit/checks/CkScriptCheck.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/events/CkEventScript.h"
#include "tools/contentkit/formats/CkManifest.h"

namespace {

// Bank 59 (a mode's bank): a model, its archive and table, empty 3 and 4, a camera 5,
// a mesh 6 and a zako collision 7; bank 60 (resident): a font 0, effect data 1 and its
// resources 2; bank 64 (a mode's): a sprite scene 0, its crop table 1 and texture 2;
// bank 177 (a mode's): two models, one short of layout row 26's three panels.
CkManifest ScriptFixtureManifest()
{
    CkManifest m;
    m.banks.push_back(CkBank{59,
                             {{CkItem("HMDL", ""), CkItem("HTEX", ""), CkItem("HTTB", ""), CkItem("HCCL", ""),
                               CkItem("HCCL", ""), CkItem("HCAM", ""), CkItem("HBCL", ""), CkItem("HCCL", "")}},
                             {}});
    m.banks.push_back(CkBank{60, {{CkItem("HNFN", ""), CkItem("ABDA", ""), CkItem("ABRS", "")}}, {}});
    m.banks.push_back(CkBank{64, {{CkItem("HCSC", ""), CkItem("HCSA", ""), CkItem("HTEX", "")}}, {}});
    m.banks.push_back(CkBank{177, {{CkItem("HMDL", ""), CkItem("HMDL", "")}}, {}});
    return m;
}

// A script loading bank 59 and reading what it holds, with `body` after its reads.
std::string ScriptFixture(const std::string& load, const std::string& body)
{
    return "label 0\nlabel 1\nlabel 2\nSELECTINIT 4\n" + load +
           "WAIT 261, 268\n"
           "BGMODEL 59, 0\n"
           "CREATEBGCOLLISION 59, 6\n"
           "SETENEMYCOLLISION 59, 7, 0\n"
           "SUBTITLESETUP 60, 0\n"
           "EFFECTCREATE 1, 60, 1, 2\n"
           "ZAKOCREATE 296, 1, 0, 0, 87, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0\n"
           "MOVIELOAD 0, 72, 0\n" +
           body + "FINISH\n";
}

std::vector<std::string> CheckScript(const std::string& source)
{
    CkEventSourceFile file{"/some/folder/f.evs", {}};
    file.scripts.emplace_back();
    std::string errors;
    EXPECT_TRUE(CkAssembleEventScript(source, file.scripts.back(), errors)) << errors;
    std::vector<std::string> problems;
    CkCheckScriptContent({file}, ScriptFixtureManifest(), &problems);
    return problems;
}

TEST(CkScriptCheck, ScriptsReadWhatTheContentHolds)
{
    const std::string load = "DATABANKLOAD 59\n";
    struct {
        const char* what;
        std::string source;
        const char* line; // null: no fault
    } cases[] = {
        {"every read as the content holds", ScriptFixture(load, "CAMMOTION 59, 5\n"), nullptr},
        // Line 14, word 55: the camera follows the ten fixed records.
        {"a model named as a camera motion", ScriptFixture(load, "CAMMOTION 59, 0\n"),
         "f.evs:14: fixture: record 55 CAMMOTION 59, 0: item 0 of bank 59 is HMDL, not a camera motion (HCAM)"},
        {"a background model past the bank's 3D objects", ScriptFixture(load, "BGMODEL 59, 1\n"),
         "BGMODEL 59, 1: bank 59 has 1 3D objects, not a 3D object 1"},
        {"a mesh named as a zako collision", ScriptFixture(load, "SETENEMYCOLLISION 59, 6, 0\n"),
         "item 6 of bank 59 is HBCL, not a zako collision (HCCL)"},
        {"an item past the bank's end", ScriptFixture(load, "CREATEBGCOLLISION 59, 8\n"),
         "bank 59 has no item 8, a collision mesh (HBCL)"},
        {"effect resources named as effect data", ScriptFixture(load, "EFFECTCREATE 2, 60, 2, 2\n"),
         "item 2 of bank 60 is ABRS, not effect data (ABDA)"},
        {"an article effect set whose items are swapped", ScriptFixture(load, "ARTICLESETITEMMISTRELA 60, 2, 2\n"),
         "ARTICLESETITEMMISTRELA 60, 2, 2: item 2 of bank 60 is ABRS, not effect data (ABDA)"},
        {"a background effect set past the bank's end", ScriptFixture(load, "BGSETMISTRELADATA 60, 1, 3\n"),
         "BGSETMISTRELADATA 60, 1, 3: bank 60 has no item 3, effect resources (ABRS)"},
        {"a bank no manifest writes", ScriptFixture(load + "DATABANKLOAD 58\n", ""), "no manifest writes bank 58"},
        {"a movie the tree lacks", ScriptFixture(load, "MOVIELOAD 0, 79, 0\n"), "movie 79 is not in the tree"},
        {"a zako type whose bank is neither resident nor loaded",
         ScriptFixture(load, "ZAKOCREATE 296, 2, 1, 0, 87, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0\n"),
         "zako type 1 needs bank 194, neither resident nor loaded"},
        {"a prop on the bank's model and one without a model",
         ScriptFixture(load, "ARTICLECREATE 65, 41, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 59, 0\n"
                             "ARTICLECREATE 66, 41, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, -1, -1\n"),
         nullptr},
        {"a prop model past the bank's 3D objects",
         ScriptFixture(load, "ARTICLECREATE 65, 41, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 59, 1\n"),
         "bank 59 has 1 3D objects, not a prop model 1"},
        {"a crowd's model past the bank's 3D objects",
         ScriptFixture(load, "ARTICLECREATEMULTI 96, 4, 59, 3\n"
                             "ARTICLEMULTIENTRY 2, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0\n"
                             "ARTICLECREATEMULTIEND\n"),
         "bank 59 has 1 3D objects, not a prop model 3"},
        {"a camera named as a light motion", ScriptFixture(load, "LIGHTSET 305, 0, 0, 59, 5\n"),
         "item 5 of bank 59 is HCAM, not a light motion (HLIT)"},
        {"a light motion past the bank's end", ScriptFixture(load, "LIGHTSET 307, 0, 0, 1, 59, 8\n"),
         "LIGHTSET 307, 0, 0, 1, 59, 8: bank 59 has no item 8, a light motion (HLIT)"},
        {"stage sprites and a telop as the content holds",
         ScriptFixture(load + "DATABANKLOAD 64\n", "STAGESPRITESET 64, 1, 2, 0, 0\nTELOPCREATE 1, 64, 1, 0, 2, 0, 1\n"),
         nullptr},
        {"stage sprites naming the texture as player 2's scene",
         ScriptFixture(load + "DATABANKLOAD 64\n", "STAGESPRITESET 64, 1, 2, 0, 2\n"),
         "item 2 of bank 64 is HTEX, not a sprite scene (HCSC)"},
        {"a telop's texture past the bank's end",
         ScriptFixture(load + "DATABANKLOAD 64\n", "TELOPCREATE 1, 64, 1, 0, 3, 0, 1\n"),
         "bank 64 has no item 3, a sprite texture (HTEX)"},
        {"a telop whose crop table is a scene",
         ScriptFixture(load + "DATABANKLOAD 64\n", "TELOPCREATE 1, 64, 0, 0, 2, 0, 1\n"),
         "item 0 of bank 64 is HCSC, not a crop table (HCSA)"},
        {"a layout row whose bank lacks its last panel",
         ScriptFixture(load + "DATABANKLOAD 177\n", "BGSET 26, 0.0, 0.0, 0.0\n"),
         "BGSET 26, 0, 0, 0: bank 177 has 2 3D objects, not a layout row's panel 2"},
        {"a stage bank row", ScriptFixture(load + "STAGEBANKLOAD 0, 1\n", ""), nullptr},
        {"a stage bank row the table lacks", ScriptFixture(load + "STAGEBANKLOAD 7\n", ""),
         "the stage bank table has no row 7"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> problems = CheckScript(c.source);
        if (!c.line) {
            EXPECT_TRUE(problems.empty()) << c.what << ": " << problems[0];
            continue;
        }
        ASSERT_EQ(1u, problems.size()) << c.what << (problems.empty() ? "" : ": " + problems[0]);
        EXPECT_NE(std::string::npos, problems[0].find(c.line)) << c.what << ": " << problems[0];
    }
}

// A script that reads a mode's bank without loading it: each read is named (the
// resident bank's are not).
TEST(CkScriptCheck, AModeBankMustBeLoaded)
{
    const std::vector<std::string> problems = CheckScript(ScriptFixture("", ""));
    ASSERT_EQ(3u, problems.size());
    for (const char* read : {"BGMODEL 59, 0: ", "CREATEBGCOLLISION 59, 6: ", "SETENEMYCOLLISION 59, 7, 0: "}) {
        int found = 0;
        for (const std::string& p : problems)
            found += p.find(std::string(read) + "bank 59 is neither resident nor loaded") != std::string::npos;
        EXPECT_EQ(1, found) << read;
    }
}

// The stage bank table's banks against a manifest, and stage 1's intro against its
// quoted records: a manifest that writes every row's banks and an intro that opens,
// places its zako and ends as quoted pass; each case breaks one of them, and its one
// line says where.
TEST(CkScriptCheck, TheStageTableBanksAreWrittenAndTheIntroIsAsQuoted)
{
    std::string opening = CK_INTRO_OPENING;
    opening.replace(opening.find("SCENEINIT 0\n"), 0, "label 2\n");
    const std::string intro = "label 0\nlabel 1\n" + opening + "BGMODEL 110, 0\n" + CK_INTRO_ZAKO + CK_INTRO_ENDING;
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = intro;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    ASSERT_GT(GameStageBankTable[0].count, 0);
    const int firstBank = GameStageBankTable[0].entries[0].bank;
    struct {
        const char* what;
        std::string intro;
        bool dropFirstBank;
        const char* line; // empty: no problem
    } cases[] = {
        {"as it must", intro, false, ""},
        {"a bank nobody writes", intro, true, "stage bank table row 0: no manifest writes bank"},
        {"another fog", replaced("-200.0", "-100.0"), false, "f.evs:0: stage01_intro: word 14 is "},
        {"no music", replaced("BGMREQUEST 25\n", ""), false, "word 30 is "},
        {"label 2 late", replaced("label 2\nSCENEINIT 0\n", "SCENEINIT 0\nlabel 2\n"), false,
         "label 2 is not at word 3"},
        {"one effect for every language", replaced("IF 319, 0\n", ""), false, "word 33 is "},
        {"the other languages' resources", replaced("EFFECTCREATE 90, 110, 0, 2", "EFFECTCREATE 90, 110, 0, 3"), false,
         "word 50 is 3, not 2 (the intro's opening)"},
        {"the zako elsewhere", replaced("156.7138", "156.0"), false,
         "stage01_intro: no record places the intro's first zako as quoted"},
        {"a cut to another scene", replaced("SCENECHANGE 290, 1, 294", "SCENECHANGE 290, 2, 294"), false,
         "stage01_intro: it does not end on the quoted scene change and END"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CkManifest manifest;
        for (int row = 0; row < GAMESTAGEBANK_ROWS; ++row)
            for (int i = 0; i < GameStageBankTable[row].count; ++i)
                if (!c.dropFirstBank || GameStageBankTable[row].entries[i].bank != firstBank)
                    manifest.banks.push_back(CkBank{GameStageBankTable[row].entries[i].bank, {{CkEmptyItem()}}, {}});
        CkEventSourceFile file{"/some/folder/f.evs", {}};
        file.scripts.emplace_back();
        std::string errors;
        ASSERT_TRUE(CkAssembleEventScript(c.intro, file.scripts.back(), errors)) << errors;
        file.scripts.back().name = "stage01_intro";
        std::vector<std::string> problems;
        CkCheckStageTables({file}, manifest, &problems);
        if (!*c.line) {
            EXPECT_TRUE(problems.empty()) << problems[0];
            continue;
        }
        ASSERT_EQ(1u, problems.size());
        EXPECT_NE(std::string::npos, problems[0].find(c.line)) << problems[0];
    }
}

// The scenes of the six stages between them create every zako type (0 to 32) and
// each stage's boss (33 to 38): by BOSSCREATE, or for a fight that makes its own boss
// by starting the fight (BOSSSTAGE 287) in that stage's table. What other scripts
// create does not count. One case a missing enemy.
TEST(CkScriptCheck, TheStagesBetweenThemCreateEveryZakoTypeAndEachBoss)
{
    // Stage 2's first scene creates the zako types, each stage's fight scene its boss.
    const auto stages = [](int missingZako, bool stage3Fight, const char* zakoScript) {
        std::string zako = "label 0\nlabel 1\nSELECTINIT 0\nlabel 2\nSCENEINIT 0\n";
        for (int type = 0; type <= 32; ++type)
            if (type != missingZako)
                zako += "ZAKOCREATE 296, 1, " + std::to_string(type) +
                        ", 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0\n";
        std::vector<std::pair<std::string, std::string>> scripts = {{zakoScript, zako + "END\n"}};
        const char* fights[] = {"stage01_boss", "stage02_boss", "stage03_boss",
                                "stage04_boss", "stage05_boss", "stage06_boss"};
        for (int stage = 0; stage < 6; ++stage) {
            std::string fight = "label 0\nlabel 1\nSELECTINIT 0\nlabel 2\nSCENEINIT 0\n";
            if (stage == 2)
                fight += stage3Fight ? "BOSSSTAGE 287\n" : "BOSSSTAGE 289\n";
            else
                fight += "BOSSCREATE 1, " + std::to_string(33 + stage) + ", 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0\n";
            scripts.emplace_back(fights[stage], fight + "FINISH\n");
        }
        CkEventSourceFile file{"/some/folder/stages.evs", {}};
        for (const auto& [name, source] : scripts) {
            file.scripts.emplace_back();
            std::string errors;
            EXPECT_TRUE(CkAssembleEventScript(source, file.scripts.back(), errors)) << errors;
            file.scripts.back().name = name;
        }
        std::vector<std::string> problems, created;
        CkCheckStageCoverage({file}, nullptr, 0, &problems);
        for (const std::string& p : problems)
            if (p.find("no stage scene creates") != std::string::npos)
                created.push_back(p);
        return created;
    };
    EXPECT_EQ(std::vector<std::string>{}, stages(-1, true, "stage0201"));
    EXPECT_EQ(std::vector<std::string>{"no stage scene creates zako type 27"}, stages(27, true, "stage0201"));
    EXPECT_EQ(std::vector<std::string>{"no stage scene creates boss kind 35"}, stages(-1, false, "stage0201"));
    const std::vector<std::string> tutorialOnly = stages(-1, true, "tutorial");
    EXPECT_EQ(33u, tutorialOnly.size()) << "the tutorial's zako are no stage's";
}

// Every bank a row of the stage bank table names is one a manifest writes: with every
// row's bank written but one, that one is named.
TEST(CkScriptCheck, TheStageBankTableNamesWrittenBanksOnly)
{
    CkManifest manifest;
    int dropped = -1, droppedRow = -1;
    for (int row = 0; row < GAMESTAGEBANK_ROWS; ++row)
        for (int i = 0; i < GameStageBankTable[row].count; ++i) {
            const int bank = GameStageBankTable[row].entries[i].bank;
            if (dropped < 0) {
                dropped = bank;
                droppedRow = row;
            } else if (bank != dropped) {
                manifest.banks.push_back(CkBank{bank, {{CkItem("HMDL", "")}}, {}});
            }
        }
    ASSERT_GE(dropped, 0) << "the table names banks";
    std::vector<std::string> problems;
    CkCheckStageTables({}, manifest, &problems);
    std::vector<std::string> rows;
    for (const std::string& p : problems)
        if (p.find("stage bank table") != std::string::npos)
            rows.push_back(p);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(CkLine("stage bank table row %d: no manifest writes bank %d", droppedRow, dropped), rows[0]);
    for (const std::string& r : rows)
        EXPECT_NE(std::string::npos, r.find(CkLine("bank %d", dropped))) << r;
}

} // namespace

// The later arenas' layout rows (24 to 26) are placed by a stage scene's BGSET: the
// three placed but the one left out, or placed by a script of no stage.
TEST(CkScriptCheck, TheLateLayoutRowsArePlacedByAStageScene)
{
    const auto unplaced = [](int leftOut, const char* script) {
        std::string body = "label 0\nlabel 1\nSELECTINIT 0\nlabel 2\nSCENEINIT 0\n";
        for (int row = 24; row <= 26; ++row)
            if (row != leftOut)
                body += "BGSET " + std::to_string(row) + ", 0.0, 0.0, 0.0\n";
        CkEventSourceFile file{"/some/folder/stages.evs", {CkEventScript{}}};
        std::string errors;
        EXPECT_TRUE(CkAssembleEventScript(body + "END\n", file.scripts[0], errors)) << errors;
        file.scripts[0].name = script;
        std::vector<std::string> problems, rows;
        CkCheckStageCoverage({file}, nullptr, 0, &problems);
        for (const std::string& p : problems)
            if (p.find("layout row 2") != std::string::npos)
                rows.push_back(p);
        return rows;
    };
    EXPECT_EQ(std::vector<std::string>{}, unplaced(-1, "stage0401"));
    EXPECT_EQ(std::vector<std::string>{"no stage scene places layout row 25 (clock down)"}, unplaced(25, "stage0401"));
    EXPECT_EQ(std::vector<std::string>{"no stage scene places layout row 26 (room)"}, unplaced(26, "stage0604"));
    EXPECT_EQ(3u, unplaced(-1, "tutorial").size()) << "the tutorial is no stage";
}

// Every prop kind of the article factory is placed by a stage scene (ARTICLECREATE or
// ARTICLECREATEMULTI) or is a layout row's breakable part: a stage scene creating every
// kind but the one left out, and a layout row holding `rowKind` as its part.
TEST(CkScriptCheck, EveryPropKindIsPlacedByAStageSceneOrALayoutRow)
{
    const auto unplaced = [](int leftOut, const char* script, int rowKind) {
        std::string body = "label 0\nlabel 1\nSELECTINIT 0\nlabel 2\nSCENEINIT 0\n";
        for (int kind = 0; kind <= 42; ++kind)
            if (kind == 4 && kind != leftOut)
                body += "ARTICLECREATEMULTI 96, 4, 202, 4\nARTICLECREATEMULTIEND\n";
            else if (kind != leftOut)
                body += "ARTICLECREATE 1, " + std::to_string(kind) +
                        ", 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, -1, -1\n";
        CkEventSourceFile file{"/some/folder/stages.evs", {CkEventScript{}}};
        std::string errors;
        EXPECT_TRUE(CkAssembleEventScript(body + "END\n", file.scripts[0], errors)) << errors;
        file.scripts[0].name = script;
        const BgSetEntry entries[2] = {
            {BGSET_MODEL_BOTH, 128, 0, 0, 0, 0, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 0},
            {BGSET_PART, 126, 20, rowKind, 1, 0, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 0},
        };
        const BgSetTable rows[1] = {{entries, 2}};
        std::vector<std::string> problems, props;
        CkCheckStageCoverage({file}, rows, 1, &problems);
        for (const std::string& p : problems)
            if (p.find("prop kind") != std::string::npos)
                props.push_back(p);
        return props;
    };
    const std::vector<std::string> none;
    struct Case {
        int leftOut;
        const char* script;
        int rowKind;
        std::vector<std::string> expected;
    } cases[] = {
        {-1, "stage0201", 9, none},
        {36, "stage0201", 9, {"no stage scene or layout row places prop kind 36"}},
        {0, "stage0601", 9, {"no stage scene or layout row places prop kind 0"}},
        {42, "stage0101", 9, {"no stage scene or layout row places prop kind 42"}},
        // A multi-instance creation counts as its kind.
        {4, "stage0201", 9, {"no stage scene or layout row places prop kind 4"}},
        // The layout row's part stands in for the scene's.
        {9, "stage0201", 9, none},
        {9, "stage0201", 1, {"no stage scene or layout row places prop kind 9"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, unplaced(c.leftOut, c.script, c.rowKind)) << c.leftOut << " " << c.script;
    // The tutorial's props are no stage's.
    EXPECT_EQ(42u, unplaced(-1, "tutorial", 9).size());
}

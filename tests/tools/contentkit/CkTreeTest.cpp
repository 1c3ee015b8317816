/*
 * Runs a small manifest through the tree writer and the tree checker and compares the results with
 * exact bytes and exact problem lines. Sample builds the manifest, CkWriteTree lays it out in a
 * temporary folder, and Files or Check reads that folder back. One table of cases damages a
 * written tree, the other damages the manifest before writing, and each case expects a single
 * problem line. The bank name table and the collecting of registered manifests are tested beside
 * these, the latter through two entries that register themselves at namespace scope.
 */
#include <gtest/gtest.h>

#include "game/frame/data/DataBankTypeTable.h"
#include "tests/fixtures/PatternBytes.h"
#include "tests/fixtures/TempDir.h"
#include "tools/contentkit/formats/CkAfs.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkIzca.h"
#include "tools/contentkit/writers/CkTree.h"

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Banks with lists, a mild and a language variant, and files in two folders.
CkManifest Sample()
{
    // The tests reach banks[0], banks[1] and banks[2] by position, so a further bank belongs after
    // these three. Banks 100 and 264 must stay unnamed here because tests expect placeholders
    // there, and sfd must stay without files so that removing it yields a single line.
    CkManifest m;
    // Replacement numbers count items straight across the lists: HMDL is 0, HTEX is 1, and HMOT,
    // though alone in the second list, is 2. The variant's 1 therefore swaps the HTEX item.
    m.banks.push_back({193, // zn00a, with its mild twin 40
                       {{CkItem("HMDL", "model"), CkItem("HTEX", PatternBytes(300, 1))}, {CkItem("HMOT", "walk")}},
                       {{40, {{1, CkItem("HTEX", PatternBytes(300, 2))}}}}});
    m.banks.push_back({61, {{CkItem("HCSC", "scene")}}, {{30, {{0, CkItem("HCSC", "english scene")}}}}});
    m.banks.push_back({0, {{CkItem("HTEX", PatternBytes(5000, 3))}}, {}});
    // Fifteen bytes with the newline, a length the changed file case quotes in its expected line.
    m.files.push_back({"dat/std.dat0", "void main() {}\n"});
    m.files.push_back({"bgm/bgm.afs", CkMakeAfsArchive({PatternBytes(4000, 4), "tail"})});
    m.files.push_back({"shader/sub/x.vsh", "x"});
    return m;
}

// Every file below a folder, by path relative to it, with its bytes.
std::map<std::string, std::string> Files(const TempDir& dir, const std::string& sub)
{
    // Directory iteration has no fixed order; the map sorts by path, so two trees compare equal
    // exactly when their paths and bytes do.
    std::map<std::string, std::string> out;
    const fs::path root = dir / sub;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) {
            // The generic form has forward slashes on any platform, matching how manifests spell
            // their paths.
            const std::string rel = e.path().lexically_relative(root).generic_string();
            out[rel] = dir.Read(sub + "/" + rel);
        }
    return out;
}

// Starts from an empty list, so the lines come from this one check, and also holds the checker to
// returning true exactly when it reports nothing. EXPECT is needed here, since gtest's ASSERT
// macros do not compile in a function that returns a value.
std::vector<std::string> Check(const CkManifest& m, const std::string& dir)
{
    std::vector<std::string> problems;
    bool clean = CkCheckTree(m, dir, &problems);
    EXPECT_EQ(clean, problems.empty());
    return problems;
}

} // namespace

TEST(DataBankTypeTable, NamesAreUniqueAndInBankOrder)
{
    // Bank files are named after these rows, so a duplicate would send two banks to one path.
    std::set<std::string> names;
    for (const DATABANKTYPE& row : DataBankTypeTable)
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
    // The row index is the bank number, so a row inserted or dropped before the last one shifts at
    // least the pair for 264.
    const std::pair<int, const char*> telling[] = {
        {0, "AAA_COMMONTEX_0system"}, {7, "AAB_common_vr"}, {40, "MILD_zn00a"}, {60, "common"},
        {61, "commonspr"},           {69, "primitive"},    {116, "stage01_a00_morph"},
        {193, "zn00a"},              {212, "zp01a_morph"}, {264, "zzz_stage99_jamma"},
    };
    for (const auto& [bank, name] : telling) {
        EXPECT_STREQ(name, DataBankTypeTable[bank].name);
        EXPECT_EQ(bank, CkBankNumber(name));
        EXPECT_EQ(std::string("test/") + name + ".bnk", CkBankPath(bank));
    }
    // The lookup takes the bare name, without .bnk. Numbers run from 0 to 264, and one past either
    // end gives an empty path.
    EXPECT_EQ(-1, CkBankNumber("zn00a.bnk"));
    EXPECT_EQ("", CkBankPath(265));
    EXPECT_EQ("", CkBankPath(-1));
}

TEST(CkWriteTree, TwoRunsGiveIdenticalTreesThatPassTheCheck)
{
    const CkManifest m = Sample();
    TempDir dir;
    std::vector<std::string> problems;
    // The message is evaluated only when the assertion fails, so an empty list does no harm on
    // success; a failing writer must have added a line.
    ASSERT_TRUE(CkWriteTree(m, dir / "a", &problems)) << problems[0];
    ASSERT_TRUE(CkWriteTree(m, dir / "b", &problems)) << problems[0];
    const auto a = Files(dir, "a");
    EXPECT_EQ(a, Files(dir, "b"));
    // One bank file for each table row, named by the manifest or not, plus Sample's three files.
    EXPECT_EQ(size_t(DATABANK_NUM + 3), a.size());
    for (const char* folder : CK_TREE_FOLDERS)
        EXPECT_TRUE(fs::is_directory(fs::path(dir / "a") / folder)) << folder;

    // Variants are the bank with their replacements, under their own names; banks no
    // manifest names are placeholders.
    EXPECT_EQ(CkWriteBank(m.banks[0].lists), a.at("test/zn00a.bnk"));
    // Only item 1 changes; items 0 and 2 and the split into two lists come from bank 193.
    EXPECT_EQ(CkWriteBank({{CkItem("HMDL", "model"), CkItem("HTEX", PatternBytes(300, 2))}, {CkItem("HMOT", "walk")}}),
              a.at("test/MILD_zn00a.bnk"));
    EXPECT_EQ(CkWriteBank({{CkItem("HCSC", "english scene")}}), a.at("test/ENG_commonspr.bnk"));
    EXPECT_EQ(CkWriteBank({}), a.at("test/zzz_stage99_jamma.bnk"));
    EXPECT_EQ("x", a.at("shader/sub/x.vsh"));

    EXPECT_EQ(std::vector<std::string>(), Check(m, dir / "a"));
    EXPECT_FALSE(CkWriteTree(m, dir / "a", &problems)) << "a written tree is not written over";
    EXPECT_EQ(dir / "a" + ": exists and is not empty", problems.back());
    // zn00a.bnk is a regular file, so no folder can be made beneath it: a valid manifest still has
    // to report a file system failure.
    EXPECT_FALSE(CkWriteTree(m, dir / "a/test/zn00a.bnk/fs", &problems));
    EXPECT_EQ(dir / "a/test/zn00a.bnk/fs/test: cannot make the folder", problems.back());
}

TEST(CkCheckTree, RefusesEachFaultWithALineNamingIt)
{
    const CkManifest m = Sample();
    auto wrongTag = [&](const TempDir& d) {
        d.Write("t/test/zn00a.bnk",
                CkWriteBank({{CkItem("HMDL", "model"), CkItem("HTEX", PatternBytes(300, 1))}, {CkItem("HMAT", "walk")}}));
    };
    // Makes a spoiler that cuts the last bytes off bank 0. The inner lambda copies the count
    // because the parameter is gone by the time it runs. The bank must be longer than the cut, or
    // the unsigned subtraction wraps and substr keeps the whole string.
    auto truncate = [](size_t by) {
        return [by](const TempDir& d) {
            std::string b = d.Read("t/test/AAA_COMMONTEX_0system.bnk");
            d.Write("t/test/AAA_COMMONTEX_0system.bnk", b.substr(0, b.size() - by));
        };
    };
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> spoil;
        std::string line;
    };
    // The cases reach different depths of the check. Cutting 100 bytes breaks the container
    // itself, cutting 16 only loses the end chunk behind it. "english scenE" is as long as the
    // original, so only its content gives it away. Junk after a sound bank leaves the items equal,
    // and just the comparison with the written bytes finds it. A stray folder is reported once,
    // without a line for the file in it.
    const Case cases[] = {
        {"missing bank", [](const TempDir& d) { fs::remove(d / "t/test/zn00a.bnk"); }, "test/zn00a.bnk: missing"},
        {"wrong tag", wrongTag, "test/zn00a.bnk: item 2 is HMAT, its manifest has HMOT"},
        {"changed payload",
         [](const TempDir& d) {
             d.Write("t/test/ENG_commonspr.bnk", CkWriteBank({{CkItem("HCSC", "english scenE")}}));
         },
         "test/ENG_commonspr.bnk: item 0 (HCSC) differs from its manifest"},
        {"truncated bank", truncate(100),
         "test/AAA_COMMONTEX_0system.bnk: broken container (stored size larger than its block (at 5072))"},
        {"end chunk cut off", truncate(16), "test/AAA_COMMONTEX_0system.bnk: no end chunk after the container"},
        {"not a container", [](const TempDir& d) { d.Write("t/test/commonspr.bnk", "IZC"); },
         "test/commonspr.bnk: not an IZCA container"},
        {"placeholder with an item",
         [](const TempDir& d) { d.Write("t/" + CkBankPath(100), CkWriteBank({{CkItem("HSND", "")}})); },
         CkBankPath(100) + ": list 0 holds 1 items, its manifest 0"},
        {"bank with a list too many",
         [](const TempDir& d) { d.Write("t/test/commonspr.bnk", CkWriteBank({{CkItem("HCSC", "scene")}, {}})); },
         "test/commonspr.bnk: 2 lists, its manifest has 1"},
        {"trailing bytes",
         [](const TempDir& d) { d.Write("t/test/commonspr.bnk", d.Read("t/test/commonspr.bnk") + "junk"); },
         "test/commonspr.bnk: differs from what its manifest writes"},
        {"stray file", [](const TempDir& d) { d.Write("t/test/extra.bnk", CkWriteBank({})); },
         "test/extra.bnk: stray file"},
        {"stray file at the top", [](const TempDir& d) { d.Write("t/notes.txt", "x"); }, "notes.txt: stray file"},
        {"stray folder", [](const TempDir& d) { d.Write("t/dat/old/std.dat0", "x"); }, "dat/old/: stray folder"},
        {"missing folder", [](const TempDir& d) { fs::remove_all(d / "t/sfd"); }, "sfd/: missing folder"},
        {"changed file", [](const TempDir& d) { d.Write("t/dat/std.dat0", "void main(){}\n"); },
         "dat/std.dat0: differs from its manifest (14 bytes, 15 expected)"},
        {"missing file", [](const TempDir& d) { fs::remove(d / "t/bgm/bgm.afs"); }, "bgm/bgm.afs: missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree in each round keeps one case's damage out of the next.
        TempDir dir;
        std::vector<std::string> problems;
        ASSERT_TRUE(CkWriteTree(m, dir / "t", &problems));
        c.spoil(dir);
        // Comparing the whole list also refuses follow-on lines, such as a wrong tag being
        // reported again as differing bytes.
        EXPECT_EQ(std::vector<std::string>{c.line}, Check(m, dir / "t"));
    }
    // A missing root gives one line, not one for each absent bank.
    EXPECT_EQ(std::vector<std::string>{"/nonexistent/fs: no such folder"}, Check(m, "/nonexistent/fs"));
}

TEST(CkValidateManifest, FaultsAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        std::function<void(CkManifest&)> spoil;
        std::string line;
    };
    // Positions refer to Sample: banks[0] is 193, banks[1] is 61 and banks[2] is 0. Bank 193 has
    // items 0 to 2, so 3 is the first number past them, and the item appended to bank 61 becomes
    // its item 1. Variant 61 clashes because variants and banks share one set of output names. The
    // last case would need dat/std.dat0 to be a file and a folder at once.
    const Case cases[] = {
        {"bank out of range", [](CkManifest& m) { m.banks.push_back({265, {}, {}}); }, "bank 265: no such bank"},
        {"bank named twice", [](CkManifest& m) { m.banks.push_back({0, {}, {}}); },
         "test/AAA_COMMONTEX_0system.bnk: named by more than one manifest"},
        {"variant naming a bank", [](CkManifest& m) { m.banks[2].variants.push_back({61, {}}); },
         "test/commonspr.bnk: named by more than one manifest"},
        {"variant out of range", [](CkManifest& m) { m.banks[2].variants.push_back({-1, {}}); },
         "variant -1: no such bank"},
        {"replacement past the items",
         [](CkManifest& m) { m.banks[0].variants[0].replace.push_back({3, CkItem("HMOT", "")}); },
         "test/zn00a.bnk: variant 40 replaces item 3, which the bank does not have"},
        {"replacement of another kind",
         [](CkManifest& m) { m.banks[0].variants[0].replace.push_back({2, CkItem("HMAT", "")}); },
         "test/zn00a.bnk: variant 40 replaces item 2 (HMOT) with a HMAT"},
        {"tag with a blank", [](CkManifest& m) { m.banks[1].lists[0].push_back(CkItem("HCS ", "")); },
         "test/commonspr.bnk: item 1 has a tag that is not four printable letters"},
        {"file at the top", [](CkManifest& m) { m.files.push_back({"readme.txt", ""}); },
         "readme.txt: not a file path inside a manifest folder"},
        {"file among the banks", [](CkManifest& m) { m.files.push_back({"test/zn00a.bnk", ""}); },
         "test/zn00a.bnk: not a file path inside a manifest folder"},
        {"file climbing out", [](CkManifest& m) { m.files.push_back({"dat/../../x", ""}); },
         "dat/../../x: not a file path inside a manifest folder"},
        {"file named as its folder", [](CkManifest& m) { m.files.push_back({"dat/", ""}); },
         "dat/: not a file path inside a manifest folder"},
        {"file in an unknown folder", [](CkManifest& m) { m.files.push_back({"movies/a.sfd", ""}); },
         "movies/a.sfd: not a file path inside a manifest folder"},
        {"file named twice", [](CkManifest& m) { m.files.push_back({"dat/std.dat0", "other"}); },
         "dat/std.dat0: named by more than one manifest"},
        {"file inside a file", [](CkManifest& m) { m.files.push_back({"dat/std.dat0/x", ""}); },
         "dat/std.dat0/x: lies inside the file dat/std.dat0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CkManifest m = Sample();
        c.spoil(m);
        TempDir dir;
        std::vector<std::string> problems;
        EXPECT_FALSE(CkWriteTree(m, dir / "t", &problems));
        EXPECT_EQ(std::vector<std::string>{c.line}, problems);
        // Not even the root folder may appear, so the manifest has to be validated before the
        // first folder is made.
        EXPECT_FALSE(fs::exists(dir / "t"));
        // The folder does not exist, yet the expected line is the manifest's and not "no such
        // folder": the checker must validate the manifest before it looks at the disk.
        EXPECT_EQ(std::vector<std::string>{c.line}, Check(m, dir / "t")) << "the checker holds the same rules";
    }
}

namespace {

void AppendLaterArea(CkManifest& into) { into.banks.push_back({5, {}, {}}); }
void AppendEarlierArea(CkManifest& into) { into.banks.push_back({4, {}, {}}); }
// Objects at namespace scope in one source are constructed in order of definition, so zz-area
// comes before aa-area. Collecting in that order would give banks 5, 4; sorting by name gives 4,
// 5.
const CkManifestEntry kLater("zz-area", &AppendLaterArea);
const CkManifestEntry kEarlier("aa-area", &AppendEarlierArea);

} // namespace

TEST(CkCollectManifests, CallsEveryRegisteredManifestInNameOrder)
{
    const CkManifest all = CkCollectManifests();
    // The count is exact, so another manifest entry linked into this test program that adds a bank
    // would break it. ASSERT also ends the test before the indexing below if banks are lacking.
    ASSERT_EQ(2u, all.banks.size());
    EXPECT_EQ(4, all.banks[0].number);
    EXPECT_EQ(5, all.banks[1].number);
}

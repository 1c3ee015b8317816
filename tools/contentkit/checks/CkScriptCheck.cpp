/*
 * Holds assembled event scripts against the bank manifests and the game's own tables, adding lines
 * to `problems` where they disagree. A script is walked as a flat run of words, each record being
 * a code, an argument count and then the arguments. The content check first gathers which banks
 * each script loads, then turns each record into the (bank, item) reads it makes and looks those
 * up in the manifests' tags. The stage checks compare stage 1's intro with quoted source text and
 * look for what the six stages' scenes leave uncreated. The three entry points share no state and
 * can run in any order.
 */
#include "tools/contentkit/checks/CkScriptCheck.h"

#include <algorithm>
#include <map>
#include <set>

#include "game/enemy/EnemyTables.h"
#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/GameStageBankTable.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/background/LateArenaRows.h"
#include "game/stage/events/EventCommands.h"
#include "tools/contentkit/content/CkMovie.h"

namespace {

// STAGEBANKLOAD without a part mask loads both parts.
constexpr int kAllParts = 3;
// The six stages' scene tables; each stage's boss is kind 33 + its index.
constexpr int kStageTables = 6;
// Compared with the event tables' names; the position here is the stage index that
// CkCheckStageCoverage adds to kFirstBossKind, so the order matters.
constexpr const char* kStageTableNames[kStageTables] = {"EventData_St01", "EventData_St02", "EventData_St03",
                                                         "EventData_St04", "EventData_St05", "EventData_St06"};
// Zako types and boss kinds share one number range: below 33 is a zako type, and stage index 2
// (EventData_St03) has boss kind 35.
constexpr int kFirstBossKind = 33;
// The first argument of BOSSSTAGE that counts as creating the stage's boss; with another value the
// record adds nothing to the coverage.
constexpr int32_t kFightStart = 287;

// The tags of each bank the manifests write, in item order.
using BankTags = std::map<int, std::vector<std::string>>;

// A tag's index in the vector is its item number, which is what lets the checks look up a script's
// (bank, item) directly.
BankTags TagsOf(const CkManifest& manifest)
{
    BankTags tags;
    for (const CkBank& bank : manifest.banks) {
        // Makes the entry even for a bank without items, so that finding the bank in the map means
        // a manifest writes it.
        std::vector<std::string>& t = tags[bank.number];
        // Numbering runs straight on from one list to the next: after a list of 2 items, the next
        // list's first item is item 2.
        for (const std::vector<CkItem>& list : CkBankLists(bank, bank.number))
            for (const CkItem& item : list)
                t.push_back(item.Tag());
    }
    return tags;
}

// Tags that count as 3D objects, whose numbers in scripts run over a bank's models alone and not
// over its items.
bool IsModelTag(const std::string& tag) { return tag == "HMDL" || tag == "VMDL"; }

// Tells whether a bank can be read without a script loading it.
bool Resident(int bank)
{
    // The range test has to come first, as the bank number may come straight from a script's
    // argument and indexes the table.
    return bank >= 0 && bank < DATABANK_NUM && (DataBankTypeTable[bank].type == 0 || DataBankTypeTable[bank].type == 1);
}

// A read of (bank, item) by a record: `tag` the kind wanted, empty for a 3D object.
struct Read {
    // `item` is an item number when `tag` is set, but a count among the bank's models when `tag`
    // is empty. Both strings are literals, so a Read can be copied freely.
    int bank, item;
    const char* tag;
    const char* what;
};

// The reads of one record.
std::vector<Read> ReadsOf(int32_t code, int argc, const int32_t* a)
{
    // Each test on `argc` guards the arguments its line uses; a record too short for its command
    // falls through and yields no read.
    if ((code == EVENT_BGMODEL || code == EVENT_BGREFLECTMODEL || code == EVENT_BGCHANGETEXMODEL) && argc >= 2)
        return {{a[0], a[1], "", "a 3D object"}};
    if (code == EVENT_CAMMOTION && argc >= 2)
        return {{a[0], a[1], "HCAM", "a camera motion"}};
    if (code == EVENT_CREATEBGCOLLISION && argc >= 2)
        return {{a[0], a[1], "HBCL", "a collision mesh"}};
    if ((code == EVENT_SETENEMYCOLLISION || code == EVENT_SETSUBWEAPONCOLLISION) && argc >= 2)
        return {{a[0], a[1], "HCCL", "a zako collision"}};
    if (code == EVENT_SUBTITLESETUP && argc >= 2)
        return {{a[0], a[1], "HNFN", "a font"}};
    // One record can make several reads: EFFECTCREATE 90, 110, 1, 3 reads item 1 of bank 110 as
    // effect data and item 3 of it as resources.
    if (code == EVENT_EFFECTCREATE && argc >= 4)
        return {{a[1], a[2], "ABDA", "effect data"}, {a[1], a[3], "ABRS", "effect resources"}};
    if ((code == EVENT_ARTICLESETITEMMISTRELA || code == EVENT_BGSETMISTRELADATA) && argc >= 3)
        return {{a[0], a[1], "ABDA", "effect data"}, {a[0], a[2], "ABRS", "effect resources"}};
    // A prop's model (none when either is negative) is a 3D object, as a background's.
    if (code == EVENT_ARTICLECREATE && argc >= 15 && a[13] >= 0 && a[14] >= 0)
        return {{a[13], a[14], "", "a prop model"}};
    // The model stands in arguments 2 and 3 here, not 13 and 14 as for a single prop, and a
    // negative one again means no read.
    if (code == EVENT_ARTICLECREATEMULTI && argc >= 4 && a[2] >= 0 && a[3] >= 0)
        return {{a[2], a[3], "", "a prop model"}};
    // The stage's HUD sprites: crop table, its texture, the two players' damage scenes;
    // a telop's crop table, scene and texture.
    if (code == EVENT_STAGESPRITESET && argc >= 5)
        return {{a[0], a[1], "HCSA", "a crop table"},
                {a[0], a[2], "HTEX", "a sprite texture"},
                {a[0], a[3], "HCSC", "a sprite scene"},
                {a[0], a[4], "HCSC", "a sprite scene"}};
    // The bank is argument 1, and the scene comes before the texture, the other way round from
    // STAGESPRITESET.
    if (code == EVENT_TELOPCREATE && argc >= 5)
        return {{a[1], a[2], "HCSA", "a crop table"},
                {a[1], a[3], "HCSC", "a sprite scene"},
                {a[1], a[4], "HTEX", "a sprite texture"}};
    // A later arena's layout row shows its panels, the bank's 3D objects from the row's
    // first on: its last one stands for them all.
    if (code == EVENT_BGSET && argc >= 1 && LateArenaRowOf(a[0])) {
        // With a first object of 4 and a count of 3 the read is for object 6; if the bank has that
        // many models, objects 4 and 5 exist too.
        const LateArenaRow& row = *LateArenaRowOf(a[0]);
        return {{row.bank, row.firstObject + row.count - 1, "", "a layout row's panel"}};
    }
    // LIGHTSET's first argument decides where the bank and item stand: arguments 3 and 4 for 305,
    // one place later for 307. Other values yield no read.
    if (code == EVENT_LIGHTSET && argc >= 5 && a[0] == 305)
        return {{a[3], a[4], "HLIT", "a light motion"}};
    if (code == EVENT_LIGHTSET && argc >= 6 && a[0] == 307)
        return {{a[4], a[5], "HLIT", "a light motion"}};
    return {};
}

// The banks STAGEBANKLOAD loads: those of row `row` of the stage bank table whose part
// bits share one with `mask`; none for a row the table does not have.
std::vector<int> StageBanks(int row, int mask)
{
    std::vector<int> banks;
    if (row < 0 || row >= GAMESTAGEBANK_ROWS)
        return banks;
    // The row has been checked against the table's size by now, so it can be indexed.
    const GameStageBankRow& r = GameStageBankTable[row];
    // Flags and mask are bit sets: mask 1 takes entries flagged 1 or 3 and skips those flagged 2,
    // while kAllParts (3) takes entries with either bit.
    for (int i = 0; i < r.count; ++i)
        if (r.entries[i].flags & mask)
            banks.push_back(r.entries[i].bank);
    return banks;
}

// "extra.evs:32: advertise: record 48 CAMMOTION 59, 0: "
std::string Where(const std::string& file, const CkEventScript& s, size_t record, int offset)
{
    // `record` counts records and picks the source line, while `offset` counts words and finds the
    // record itself. Without a line of its own, the record is given the script's line.
    const int line = record < s.recordLines.size() ? s.recordLines[record] : s.line;
    const int32_t* w = s.words.data() + offset;
    std::string text = CkLine("%s:%d: %s: record %d %s", file.c_str(), line, s.name.c_str(), offset,
                              EventCommandName(w[0]) ? EventCommandName(w[0]) : "?");
    // The first argument follows a space and the later ones a comma, giving "CAMMOTION 59, 0".
    for (int i = 0; i < w[1]; ++i)
        text += (i ? ", " : " ") + std::to_string(w[2 + i]);
    return text + ": ";
}

} // namespace

// Works in two passes over the files, because a script may rely on a bank loaded by another script
// of its table, which can stand in a later file.
void CkCheckScriptContent(const std::vector<CkEventSourceFile>& files, const CkManifest& manifest,
                          std::vector<std::string>* problems)
{
    const BankTags tags = TagsOf(manifest);

    // The banks each script loads, then those of its table's scripts.
    std::map<std::string, std::set<int>> loads;
    // The step is the two header words plus the arguments, so a record with 2 arguments moves `at`
    // by 4. A negative count is taken as 0, which keeps the walk moving forward. A load counts
    // wherever it stands in the script, before or after the reads.
    for (const CkEventSourceFile& f : files)
        for (const CkEventScript& s : f.scripts)
            for (size_t at = 0; at + 1 < s.words.size(); at += 2 + size_t(std::max(0, s.words[at + 1])))
                if (s.words[at] == EVENT_DATABANKLOAD && s.words[at + 1] >= 1 && at + 2 < s.words.size())
                    loads[s.name].insert(s.words[at + 2]);
                else if (s.words[at] == EVENT_STAGEBANKLOAD && s.words[at + 1] >= 1 && at + 2 < s.words.size())
                    for (int bank : StageBanks(s.words[at + 2], s.words[at + 1] >= 2 && at + 3 < s.words.size()
                                                                    ? s.words[at + 3]
                                                                    : kAllParts))
                        loads[s.name].insert(bank);
    // A copy, so that the unions below are built from each script's own loads and not from sets an
    // earlier table has already widened. Scripts that no table lists keep just their own.
    std::map<std::string, std::set<int>> loaded = loads;
    for (const CkEventTable& table : CkEventTables()) {
        // If one script of a table loads bank 110 and another bank 59, both end up with {59, 110}.
        std::set<int> all;
        for (const std::string& name : table.scripts)
            all.insert(loads[name].begin(), loads[name].end());
        // The extra scripts run alone, one a mode.
        if (std::string_view(table.name) != "g_ExtraEventData")
            for (const std::string& name : table.scripts)
                loaded[name] = all;
    }

    for (const CkEventSourceFile& f : files) {
        const std::string file = f.path.substr(f.path.rfind('/') + 1);
        for (const CkEventScript& s : f.scripts) {
            // Indexing gives an empty set to a script that loads nothing, so only resident banks
            // are reachable for it.
            const std::set<int>& in = loaded[s.name];
            const auto reachable = [&](int bank) { return Resident(bank) || in.count(bank) > 0; };
            // Must advance with `at` in the loop header, since Where uses it to find the record's
            // source line.
            size_t record = 0;
            for (size_t at = 0; at + 1 < s.words.size(); at += 2 + size_t(std::max(0, s.words[at + 1])), ++record) {
                const int32_t code = s.words[at];
                // Cut to the words that are really left, so that arguments below `argc` can be
                // read even when the last record claims more than the script holds.
                const int argc = std::min(s.words[at + 1], int32_t(s.words.size() - at - 2));
                const int32_t* a = s.words.data() + at + 2;
                // Covers banks named directly; the banks behind a STAGEBANKLOAD row are held
                // against the manifests by CkCheckStageTables.
                if (code == EVENT_DATABANKLOAD && argc >= 1 && !tags.count(a[0]))
                    problems->push_back(Where(file, s, record, int(at)) + CkLine("no manifest writes bank %d", a[0]));
                // StageBanks returns nothing for such a row, so without this line the bad row
                // number itself would go unreported.
                if (code == EVENT_STAGEBANKLOAD && argc >= 1 && (a[0] < 0 || a[0] >= GAMESTAGEBANK_ROWS))
                    problems->push_back(Where(file, s, record, int(at)) +
                                        CkLine("the stage bank table has no row %d", a[0]));
                if (code == EVENT_MOVIELOAD && argc >= 2 &&
                    std::none_of(std::begin(CK_ATTRACT_MOVIES), std::end(CK_ATTRACT_MOVIES),
                                 [&](const CkMovieDesc& m) { return m.movie == a[1]; }))
                    problems->push_back(Where(file, s, record, int(at)) +
                                        CkLine("movie %d is not in the tree", a[1]));
                // Argument 2 is the zako type. The set merges a model bank and a part bank that
                // are the same, so the bank is reported once, and negative banks are skipped.
                if (code == EVENT_ZAKOCREATE && argc >= 3)
                    for (const SModelfromID& row : g_ModelfromID)
                        if (row.m_Type == a[2])
                            for (int bank : std::set<int>{row.m_ModelBank, row.m_PartBank})
                                if (bank >= 0 && !reachable(bank))
                                    problems->push_back(Where(file, s, record, int(at)) +
                                                        CkLine("zako type %d needs bank %d, neither resident nor "
                                                               "loaded",
                                                               a[2], bank));
                for (const Read& r : ReadsOf(code, argc, a)) {
                    const std::string where = Where(file, s, record, int(at));
                    // Does not end the checks on this read: a bank that is neither loaded nor
                    // written gives two lines.
                    if (!reachable(r.bank))
                        problems->push_back(where + CkLine("bank %d is neither resident nor loaded", r.bank));
                    const auto t = tags.find(r.bank);
                    // With no tags to look into, the item cannot be judged, so the loop goes on to
                    // the record's next read.
                    if (t == tags.end()) {
                        problems->push_back(where + CkLine("no manifest writes bank %d", r.bank));
                        continue;
                    }
                    const std::vector<std::string>& items = t->second;
                    if (!*r.tag) {
                        // For a bank holding HCAM, HMDL, VMDL this is 2: objects 0 and 1 pass and
                        // 2 is reported, although the bank does have an item 2.
                        const long models = std::count_if(items.begin(), items.end(), IsModelTag);
                        if (r.item < 0 || r.item >= models)
                            problems->push_back(where + CkLine("bank %d has %ld 3D objects, not %s %d", r.bank,
                                                               models, r.what, r.item));
                        continue;
                    }
                    // The range test guards the lookup in the branch below, which compares the tag
                    // only when the item exists.
                    if (r.item < 0 || r.item >= int(items.size()))
                        problems->push_back(where + CkLine("bank %d has no item %d, %s (%s)", r.bank, r.item, r.what,
                                                           r.tag));
                    else if (items[size_t(r.item)] != r.tag)
                        problems->push_back(where + CkLine("item %d of bank %d is %s, not %s (%s)", r.item, r.bank,
                                                           items[size_t(r.item)].c_str(), r.what, r.tag));
                }
            }
        }
    }
}

// Compared as assembled words, so the spacing of the script's source does not matter. Both
// branches of the IF belong to the run: one plays effect data 1 with resources 3 of bank 110, the
// other data 0 with resources 2.
const char CK_INTRO_OPENING[] = "SELECTINIT 0\n"
                                "SCENEINIT 0\n"
                                "HOLDSTART\n"
                                "FOGSET 0, 0, 0, 0.0, -200.0, off\n"
                                "SETEXTRASERVEREXEC 4\n"
                                "DATABANKLOAD 110\n"
                                "WAIT 261, 268\n"
                                "CAMMODE 0, off\n"
                                "BGMREQUEST 25\n"
                                "IF 319, 0\n"
                                "EFFECTCREATE 90, 110, 1, 3\n"
                                "ELSE\n"
                                "EFFECTCREATE 90, 110, 0, 2\n"
                                "ENDIF\n";
// The third argument, 0, is the zako type. The script must match in every argument, the position
// included.
const char CK_INTRO_ZAKO[] = "ZAKOCREATE 296, 7, 0, 1, 138, 156.7138, 0.0, -100.3039, 0.0, 0.7854, 0.0, 0, 0, 0, 0\n";
const char CK_INTRO_ENDING[] = "SCENECHANGE 290, 1, 294\n"
                               "END\n";

namespace {

// SELECTINIT 0 takes words 0 to 2 (code, count, argument), so the SCENEINIT after it starts at
// word 3. A change to the quote's first record moves this too.
constexpr int kIntroLabel2 = 3;

// The words of a quoted run of records; false (with a line in `problems`) when the
// quote does not assemble.
bool QuotedWords(const char* quote, const char* what, std::vector<int32_t>* words, std::vector<std::string>* problems)
{
    // Assembled into a script of its own, so `words` is left untouched when the quote fails.
    CkEventScript s;
    std::string errors;
    if (!CkAssembleEventScript(quote, s, errors, false)) {
        problems->push_back(CkLine("the intro's %s does not assemble: ", what) + errors);
        return false;
    }
    *words = s.words;
    return true;
}

} // namespace

// The bank table is checked first and needs no scripts; the intro is then compared word by word
// with the assembled quotes.
void CkCheckStageTables(const std::vector<CkEventSourceFile>& files, const CkManifest& manifest,
                        std::vector<std::string>* problems)
{
    const BankTags tags = TagsOf(manifest);
    // A bank that several rows name is reported once for each entry, as the line gives the row to
    // look at.
    for (int row = 0; row < GAMESTAGEBANK_ROWS; ++row)
        for (int i = 0; i < GameStageBankTable[row].count; ++i)
            if (!tags.count(GameStageBankTable[row].entries[i].bank))
                problems->push_back(CkLine("stage bank table row %d: no manifest writes bank %d", row,
                                           GameStageBankTable[row].entries[i].bank));
    std::vector<int32_t> opening, zako, ending;
    // Stops at the first quote that does not assemble, since there is then nothing sound to
    // compare the intro with. Faults already found in the bank table stay in `problems`.
    if (!QuotedWords(CK_INTRO_OPENING, "opening", &opening, problems) ||
        !QuotedWords(CK_INTRO_ZAKO, "zako", &zako, problems) || !QuotedWords(CK_INTRO_ENDING, "ending", &ending, problems))
        return;
    for (const CkEventSourceFile& f : files)
        for (const CkEventScript& s : f.scripts) {
            // When no file holds the intro, its checks are passed over without a line.
            if (s.name != "stage01_intro")
                continue;
            const std::string where = CkLine("%s:%d: %s: ", f.path.substr(f.path.rfind('/') + 1).c_str(), s.line,
                                             s.name.c_str());
            const auto label2 = std::find_if(s.labels.begin(), s.labels.end(),
                                             [](const EventLabel& l) { return l.id == 2; });
            if (label2 == s.labels.end() || label2->offset != kIntroLabel2)
                problems->push_back(where + CkLine("label 2 is not at word %d (the intro's opening)", kIntroLabel2));
            // A script shorter than the opening counts as differing at its first absent word,
            // which is reported as "missing".
            for (size_t w = 0; w < opening.size(); ++w)
                if (w >= s.words.size() || s.words[w] != opening[w]) {
                    problems->push_back(where + CkLine("word %zu is %s, not %d (the intro's opening)", w,
                                                       w < s.words.size() ? std::to_string(s.words[w]).c_str()
                                                                          : "missing",
                                                       opening[w]));
                    // Only the first difference is told: one argument too many would shift every
                    // later word and bury the cause under a run of further lines.
                    break;
                }
            // The zako's placement is one whole record; the ending the last records.
            bool placed = false;
            // Compares only where a record starts, so the same words lying inside another record's
            // arguments do not count. The size test keeps the comparison within the script.
            for (size_t at = 0; at + 1 < s.words.size(); at += 2 + size_t(std::max(0, s.words[at + 1])))
                placed = placed || (at + zako.size() <= s.words.size() &&
                                    std::equal(zako.begin(), zako.end(), s.words.begin() + long(at)));
            if (!placed)
                problems->push_back(where + "no record places the intro's first zako as quoted");
            // Where the ending would start: a script of 100 words and an ending of 7 give 93. For
            // a shorter script the 0 is a filler, as the size test below settles the matter first.
            const size_t end = s.words.size() >= ending.size() ? s.words.size() - ending.size() : 0;
            if (s.words.size() < ending.size() || !std::equal(ending.begin(), ending.end(), s.words.begin() + long(end)))
                problems->push_back(where + "it does not end on the quoted scene change and END");
        }
}

// Gathers what the stage scenes create, over every file, before reporting, so the scenes may be
// spread over the files in any way.
void CkCheckStageCoverage(const std::vector<CkEventSourceFile>& files, const BgSetTable* layoutRows, int layoutRowCount,
                          std::vector<std::string>* problems)
{
    // The scripts of the six stages' tables, and what they create.
    std::map<std::string, int> stageOf;
    // Maps a script's name to its stage index, 0 to 5, which is needed later to tell whose boss a
    // fight starts.
    for (const CkEventTable& table : CkEventTables())
        for (int stage = 0; stage < kStageTables; ++stage)
            if (std::string_view(table.name) == kStageTableNames[stage])
                for (const std::string& name : table.scripts)
                    stageOf[name] = stage;
    std::set<int> created, props, layouts;
    for (const CkEventSourceFile& f : files)
        for (const CkEventScript& s : f.scripts) {
            // Scripts outside the six tables, such as the extra ones, do not count: a zako only
            // they create is still reported.
            const auto stage = stageOf.find(s.name);
            if (stage == stageOf.end())
                continue;
            for (size_t at = 0; at + 1 < s.words.size(); at += 2 + size_t(std::max(0, s.words[at + 1]))) {
                const int32_t code = s.words[at];
                const int argc = std::min(s.words[at + 1], int32_t(s.words.size() - at - 2));
                const int32_t* a = s.words.data() + at + 2;
                // The kind is argument 2 of ZAKOCREATE but argument 1 of BOSSCREATE; both go into
                // one set, as their numbers do not overlap.
                if ((code == EVENT_ZAKOCREATE && argc >= 3) || (code == EVENT_BOSSCREATE && argc >= 2))
                    created.insert(code == EVENT_ZAKOCREATE ? a[2] : a[1]);
                // A fight the boss stage makes its boss in itself (stage 3's) counts as
                // its stage's boss.
                if (code == EVENT_BOSSSTAGE && argc >= 1 && a[0] == kFightStart)
                    created.insert(kFirstBossKind + stage->second);
                if ((code == EVENT_ARTICLECREATE || code == EVENT_ARTICLECREATEMULTI) && argc >= 2)
                    props.insert(a[1]);
                if (code == EVENT_BGSET && argc >= 1)
                    layouts.insert(a[0]);
            }
        }
    // A layout row's breakable part is an article of its own kind.
    for (int row = 0; row < layoutRowCount; ++row)
        for (int i = 0; i < layoutRows[row].count; ++i)
            if (layoutRows[row].entries[i].kind == BGSET_PART)
                props.insert(layoutRows[row].entries[i].articleKind);
    // One loop serves both: numbers below 33 are reported as zako types, the rest as boss kinds.
    for (int type = 0; type < ENEMY_TYPE_NUM; ++type)
        if (!created.count(type))
            problems->push_back(CkLine("no stage scene creates %s %d",
                                       type < kFirstBossKind ? "zako type" : "boss kind", type));
    // ARTICLE_KIND_MAX is itself a kind, hence the <=, unlike ENEMY_TYPE_NUM above, which is a
    // count.
    for (int kind = 0; kind <= ARTICLE_KIND_MAX; ++kind)
        if (!props.count(kind))
            problems->push_back(CkLine("no stage scene or layout row places prop kind %d", kind));
    // No fight places the later arenas' rows: a stage scene does.
    for (const LateArenaRow& row : LateArenaRows)
        if (!layouts.count(row.row))
            problems->push_back(CkLine("no stage scene places layout row %d (%s)", int(row.row), row.name));
}

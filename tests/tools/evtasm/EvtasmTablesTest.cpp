#include <gtest/gtest.h>

#include "game/stage/events/EventData.h"
#include "tools/contentkit/events/CkEventScript.h"

#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, CkEventScript> SourceScripts()
{
    std::vector<std::string> errors;
    std::map<std::string, CkEventScript> out;
    for (CkEventSourceFile& f : CkReadEventSourceDir(VARN_EVENT_SCRIPT_DIR, errors)) {
        for (CkEventScript& s : f.scripts) out[s.name] = std::move(s);
    }
    EXPECT_TRUE(errors.empty()) << errors[0];
    return out;
}

// The row holds the source's words and labels, and they pass the checks as the image has them.
void ExpectRow(const EventTableRow& row, const CkEventScript& source, int sceneRows)
{
    ASSERT_NE(nullptr, row.script);
    ASSERT_EQ(int32_t(source.labels.size()), row.labelCount);
    const std::vector<int32_t> words(row.script, row.script + source.words.size());
    EXPECT_EQ(source.words, words);
    for (size_t i = 0; i < source.labels.size(); ++i) {
        EXPECT_EQ(source.labels[i].id, row.labels[i].id);
        EXPECT_EQ(source.labels[i].offset, row.labels[i].offset);
    }
    EXPECT_TRUE(CkCheckEventWords(row.script, source.words.size(), row.labels, size_t(row.labelCount), sceneRows).empty());
}

} // namespace

// Every row of the seven stage tables and of the extra table is the script its name
// gives, as the sources in the game's folder say, in the tables' order.
TEST(EvtasmTables, TheGameLinksEveryScriptInItsRow)
{
    const std::map<std::string, CkEventScript> sources = SourceScripts();
    const std::vector<CkEventTable>& tables = CkEventTables();
    ASSERT_EQ(size_t(kEventStageTables + 1), tables.size());
    for (int t = 0; t < kEventStageTables; ++t) {
        SCOPED_TRACE(tables[size_t(t)].name);
        ASSERT_EQ(int32_t(tables[size_t(t)].scripts.size()), g_EventDataRows[t]);
        for (int row = 0; row < g_EventDataRows[t]; ++row) {
            const std::string& name = tables[size_t(t)].scripts[size_t(row)];
            SCOPED_TRACE(name);
            ASSERT_EQ(1u, sources.count(name));
            ExpectRow(g_EventData[t][row], sources.at(name), g_EventDataRows[t]);
        }
    }
    ASSERT_EQ(size_t(kExtraEventRows), tables.back().scripts.size());
    for (int row = 0; row < kExtraEventRows; ++row) {
        SCOPED_TRACE(tables.back().scripts[size_t(row)]);
        ExpectRow(g_ExtraEventData[row], sources.at(tables.back().scripts[size_t(row)]), 0);
    }
    // The advertise script's kind and its wait, as the attract loop relies on them.
    EXPECT_EQ(4, g_ExtraEventData[1].script[2]);
    EXPECT_EQ(5, g_ExtraEventData[2].script[2]);
}

// Effect data sets over banks the content kit writes: the copies, the data instance
// and owned trunks; virtual ids resolved through the category table (a bank loaded on
// the spot, one essence per shared id, skipped kinds and items); refused data.
#include "tests/game/effect/EffectKit.h"

#include <cstring>
#include <set>

#include "game/effect/CategoryTable.h"
#include "game/frame/data/DataBankTypeTable.h"
#include "graphics/HyModel.h"
#include "nn/SpkEssence.h"
#include "utility/mistrel/AckDataInst.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

// Drives CAvpDiamante through Load and Release, and checks the category table that Load uses to
// turn a virtual resource id into a bank and item. WriteBank puts effect data and a resource list
// in one bank; Load takes that bank and the two item numbers, and the tests then read the set's
// members directly: m_ready, the copies, the data instance, the essence slots. Printed lines are
// captured where a refusal or a bank load has to show in the output. The ids below reach the table
// through the resource list.
constexpr int kCommonMotion0 = 80020000;  // bank 60 item 55
// An id is category * 1000000 + kind * 10000 + number: 80020100 is category 80, kind 2 (motion),
// number 100. Kind 0 is a model and kind 1 a texture.
constexpr int kCommonMotion100 = 80020100; // bank 60 item 62
constexpr int kCommonModel0 = 80000000;   // bank 60 item 22
constexpr int kCommonTexture0 = 80010000; // bank 60 item 74
constexpr int kZbMotion0 = 99020000;      // bank 182 item 42

class AvpDiamanteTest : public EffectTest {
protected:
    // Bank 60 with effect data at 0, resources at 1 and the motions at 55 and 62; a
    // model and texture are left as empty containers (no display here).
    void WriteBank(const CkEffectData& data, const CkEffectResources& resources)
    {
        // A failed ASSERT returns from this helper only, so the calling test would run on without
        // its bank.
        ASSERT_EQ(1, frame.LoadBank(kEffectBank, EffectKitItems({{0, CkEffectDataItem(data)},
                                                           {1, CkEffectResourceItem(resources)},
                                                           {55, EffectKitMotion()},
                                                           {62, EffectKitMotion()}})));
    }
};

TEST(CategoryTable, RowsAndCountsAsAuthored)
{
    uint32_t total = 0;
    std::set<int> categories;
    for (const CATEGORY_TABLE& row : categoryTable) {
        // insert().second is false for a value already in the set, so a category listed twice
        // fails here.
        EXPECT_TRUE(categories.insert(row.category).second) << row.category;
        EXPECT_EQ(0u, row.lists[3].num) << "no camera motions";
        for (const CATEGORY_LIST& list : row.lists) {
            // An empty list must have a null pointer and a filled one must not, so either field
            // alone tells whether the kind exists.
            EXPECT_EQ(list.num == 0, list.entries == nullptr);
            std::set<int> numbers;
            for (uint32_t i = 0; i < list.num; ++i)
                EXPECT_TRUE(numbers.insert(list.entries[i].number).second) << row.category;
            total += list.num;
        }
    }
    EXPECT_EQ(1323u, total);
    EXPECT_EQ(70, categoryTable[0].category);
    EXPECT_EQ(152, categoryTable[CATEGORY_TABLE_ROWS - 1].category);

    struct Case {
        int id, kind, bank, item;
    };
    // Each id is split by hand into its answer: 99010400 is category 99, kind 1, number 400, which
    // the table puts in bank 186, item 64.
    const Case cases[] = {
        {99010400, 1, 186, 64}, {99000401, 0, 186, 4}, {99020000, 2, 182, 42}, {80000005, 0, 60, 44},
        {80000012, 0, 60, 51},  {80010012, 1, 60, 103}, {80020102, 2, 60, 68},  {80020106, 2, 60, 67},
        {152010000, 1, 60, 74}, {70000022, 0, 60, 22},
    };
    for (const Case& c : cases) {
        int kind = -1;
        const CATEGORY_ENTRY* e = CategoryTable_Find(c.id, &kind);
        ASSERT_NE(nullptr, e) << c.id;
        EXPECT_EQ(c.kind, kind) << c.id;
        EXPECT_EQ(c.bank, e->bank) << c.id;
        EXPECT_EQ(c.item, e->item) << c.id;
    }
    int kind = -1;
    // One id for each way to miss: negative, the empty kind 3, a kind 4 past the lists, numbers
    // 402 and 23 just past the end, category 61 without a row, and category 102, which has
    // textures but no models.
    for (int missing : {-1, 99030000, 99040000, 99000402, 70000023, 61000000, 102000000})
        EXPECT_EQ(nullptr, CategoryTable_Find(missing, &kind)) << missing;
}

TEST_F(AvpDiamanteTest, OwnedTrunksStartAndReleaseLeavesTheSetEmpty)
{
    WriteBank(EffectKitData({EffectKitTrunk(30), EffectKitTrunk(-1), EffectKitTrunk(10)}),
              CkEffectResources{});
    // Both passes read the same bank item, so the second would also notice if the first had
    // altered it.
    for (int owns : {1, 0}) {
        SCOPED_TRACE(owns);
        CAvpDiamante set(owns);
        EXPECT_EQ(1, set.m_loop);
        EXPECT_EQ(0, set.m_ready);
        set.Load(kEffectBank, 0, 1);
        ASSERT_EQ(1, set.m_ready);
        ASSERT_NE(nullptr, set.m_dataInst);
        EXPECT_EQ(3, set.m_dataInst->GetTrunkDataNum());
        EXPECT_EQ(set.m_abdaCopy, static_cast<void*>(set.m_chunk));
        // The set works on its own copies: the bank's item keeps its offsets.
        EXPECT_NE(set.m_abdaCopy, DataMgr_GetData(kEffectBank, 0)->GetChunk());
        if (owns) {
            ASSERT_EQ(3u, set.m_trunkNum);
            for (uint32_t i = 0; i < 3; ++i) {
                ASSERT_NE(nullptr, set.m_trunks[i]);
                EXPECT_TRUE(set.m_trunks[i]->Started());
                EXPECT_EQ(i, set.m_trunks[i]->m_index);
            }
        } else {
            EXPECT_EQ(nullptr, set.m_trunks);
            EXPECT_EQ(0u, set.m_trunkNum);
        }
        // Set only so that Release has a callback to clear.
        set.m_callback = AckRecordMessage;
        set.Release();
        EXPECT_EQ(0, set.m_ready);
        EXPECT_EQ(nullptr, set.m_dataInst);
        EXPECT_EQ(nullptr, set.m_trunks);
        EXPECT_EQ(nullptr, set.m_abdaCopy);
        EXPECT_EQ(nullptr, set.m_abrsCopy);
        EXPECT_EQ(nullptr, set.m_callback);
        // A second Release on an already empty set must change nothing.
        set.Release();
        EXPECT_EQ(0, set.m_ready);
        set.Load(kEffectBank, 0, 1);
        EXPECT_EQ(1, set.m_ready) << "a released set loads again";
        EXPECT_EQ(0, set.m_loopCount);
    }
}

TEST_F(AvpDiamanteTest, VirtualIdsBindOneEssencePerIdAndSkipWhatTheTableCannotGive)
{
    // Index: 0 its own data under an id the table has, 1 motion 0, 2 negative, 3
    // motion 0 again, 4 model (empty item), 5 texture (missing, and so is the
    // fallback), 6 kind 4, 7 no such row, 8 motion 100.
    CkEffectResources r;
    // This resource carries its own bytes and also an id the table knows, so both ways of getting
    // an essence meet at index 0.
    r.resources.push_back({CkResourceChunk("DDS ", std::string(32, 'd')), uint32_t(kCommonMotion100)});
    for (const CkEffectResource& v : EffectKitVirtual({kCommonMotion0, -7, kCommonMotion0, kCommonModel0,
                                                       kCommonTexture0, 80040000, 61020000, kCommonMotion100})
                                         .resources)
        r.resources.push_back(v);
    WriteBank(EffectKitData({EffectKitTrunk(10)}), r);
    IzErrorCapture capture;
    CAvpDiamante set(0);
    set.Load(kEffectBank, 0, 1);
    ASSERT_EQ(1, set.m_ready);
    AckDataInst* inst = set.m_dataInst;
    // One resource with data plus the eight virtual ids.
    ASSERT_EQ(9u, inst->m_resourceNum);
    EXPECT_EQ(1, g_effectKitEssences) << "the resource with its own data";
    SpkEssenceBase* own = inst->GetResourcePtr(0);
    ASSERT_NE(nullptr, own);

    // Slots are filled per distinct id that binds. Index 0 is first in the list, yet slot 0 holds
    // motion 0: a resource with its own data claims no slot, and motion 100 gets slot 1 from index
    // 8.
    ASSERT_NE(nullptr, set.m_essence[0]);
    ASSERT_NE(nullptr, set.m_essence[1]);
    EXPECT_EQ(nullptr, set.m_essence[2]);
    EXPECT_EQ(SpkMakeTag("NLMO"), set.m_kind[0]);
    EXPECT_EQ(SpkMakeTag("NLMO"), set.m_kind[1]);
    EXPECT_EQ(SpkMakeTag("NLOB"), set.m_kind[2]) << "free slots keep the model tag";
    EXPECT_EQ(set.m_essence[0], inst->GetResourcePtr(1));
    EXPECT_EQ(set.m_essence[0], inst->GetResourcePtr(3)) << "a shared id shares the essence";
    // Motion 100's essence goes to every resource of that id, the one with data too.
    EXPECT_EQ(set.m_essence[1], inst->GetResourcePtr(8));
    EXPECT_EQ(set.m_essence[1], inst->GetResourcePtr(0));
    // The negative id, the empty model, the missing texture, kind 4 and the absent category 61
    // each leave their own index null without stopping the ones after them.
    for (unsigned j : {2u, 4u, 5u, 6u, 7u})
        EXPECT_EQ(nullptr, inst->GetResourcePtr(j)) << j;
    auto* motion = static_cast<SpkEssenceMotion*>(set.m_essence[0]);
    EXPECT_EQ(SPK_TAG_ESSENCE_MOTION, motion->m_tag);
    // The essence points at the motion the bank holds, not at a copy, which is why the bank has to
    // keep it after Release.
    EXPECT_EQ(DataMgr_GetMotion(kEffectBank, 55)->GetNnMotion(), motion->m_motion);
    EXPECT_EQ(DataMgr_GetMotion(kEffectBank, 62)->GetNnMotion(), static_cast<SpkEssenceMotion*>(set.m_essence[1])->m_motion);

    const std::string printed = capture.Take();
    EXPECT_NE(std::string::npos,
              printed.find("[CAvpDiamante::SolveVirtualResource] No Texture (bank:60)(data:74)(resourceID:1)!"))
        << printed;
    set.Release();
    EXPECT_EQ(nullptr, set.m_essence[0]);
    EXPECT_NE(nullptr, DataMgr_GetMotion(kEffectBank, 55)->GetNnMotion()) << "the bank's motion stays";
}

TEST_F(AvpDiamanteTest, AMissingBankIsLoadedInsideLoad)
{
    // Written but not loaded; the ASSERT below confirms that, or the load inside Load would prove
    // nothing.
    frame.data.Write(182, {EffectKitItems({{42, EffectKitMotion()}})});
    WriteBank(EffectKitData({EffectKitTrunk(10)}), EffectKitVirtual({kZbMotion0}));
    ASSERT_EQ(0, DataMgr_IsLoadDataBank(182));
    IzErrorCapture capture(IZ_ERROR_OUTPUT_LEVEL_LOG);
    CAvpDiamante set(0);
    set.Load(kEffectBank, 0, 1);
    EXPECT_EQ(1, DataMgr_IsLoadDataBank(182));
    // No job may be left waiting: the bank has to be in when Load returns, because the motion is
    // bound in the same call.
    EXPECT_EQ(0, JobMgr_GetNumQueuedJob());
    EXPECT_NE(std::string::npos, capture.Take().find(std::string("entry : ") + DataBankTypeTable[182].name));
    ASSERT_NE(nullptr, set.m_essence[0]);
    EXPECT_EQ(DataMgr_GetMotion(182, 42)->GetNnMotion(), static_cast<SpkEssenceMotion*>(set.m_essence[0])->m_motion);
}

TEST_F(AvpDiamanteTest, BadItemsLeaveTheSetEmptyWithALine)
{
    CkEffectData damaged = EffectKitData({EffectKitTrunk(10)});
    damaged.version = 1234;
    ASSERT_EQ(1, frame.LoadBank(kEffectBank, EffectKitItems({{0, CkEffectDataItem(EffectKitData({EffectKitTrunk(10)}))},
                                                       {1, CkEffectResourceItem(CkEffectResources{})},
                                                       {2, CkEffectDataItem(damaged)},
                                                       {3, EffectKitMotion()}})));
    struct Case {
        const char* name;
        int bank, abda, abrs;
        const char* why;
    };
    // The second number is the ABDA item and the third the ABRS item. Only the last case gets past
    // the type check, with a well-formed item whose version is wrong.
    const Case cases[] = {
        {"swapped items", kEffectBank, 1, 0, "not an ABDA and an ABRS"},
        {"a motion", kEffectBank, 3, 1, "not an ABDA and an ABRS"},
        {"past the bank", kEffectBank, 0, 40, "not an ABDA and an ABRS"},
        {"bank not loaded", 61, 0, 1, "not an ABDA and an ABRS"},
        {"wrong version", kEffectBank, 2, 1, "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IzErrorCapture capture;
        // Owning trunks matters here: with 0, m_trunks would be null even after a good load.
        CAvpDiamante set(1);
        set.Load(c.bank, c.abda, c.abrs);
        EXPECT_EQ(0, set.m_ready);
        EXPECT_EQ(nullptr, set.m_dataInst);
        EXPECT_EQ(nullptr, set.m_trunks);
        EXPECT_EQ(nullptr, set.m_abdaCopy);
        const std::string printed = capture.Take();
        EXPECT_NE(std::string::npos, printed.find("[CAvpDiamante::Load]")) << printed;
        EXPECT_NE(std::string::npos, printed.find(c.why)) << printed;
    }
}

} // namespace

// Bank 60's effect sets as the game loads them: the data manager's typed accessor
// hands out effect data item k ("ABDA") and its resources item k + 3 ("ABRS"), and the
// effect set copies each chunk whole (data size plus header size) and relocates the
// copies. Every textured leaf of the data must name a resource its paired list has:
// a leaf naming a resource the list lacks draws nothing (or reads past the table) in
// the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "system/IzChunk.h"
#include "tests/game/frame/data/DataBankHost.h"
#include "tools/contentkit/content/CkResident.h"
#include "utility/mistrel/AckData.h"

namespace {

constexpr int kBank = 60;
constexpr int kSets = 3;
constexpr int kResourceOffset = 3;

// A whole chunk copied as the effect set copies it, in words (the reader wants them
// aligned).
std::vector<uint32_t> CopyWhole(const CDataContainer* item)
{
    const IzChunk* chunk = static_cast<const IzChunk*>(item->GetChunk());
    const size_t bytes = size_t(chunk->dataSize) + chunk->headerSize;
    std::vector<uint32_t> copy((bytes + 3) / 4);
    memcpy(copy.data(), chunk, bytes);
    return copy;
}

// The resource indexes the data's leaves name, over all their lists.
std::vector<uint32_t> NamedResources(_acdHeader* data)
{
    std::vector<uint32_t> named;
    for (uint32_t t = 0; t < AckGetTrunkNum(data); ++t) {
        const _acdTrunkControl* trunk = AckGetTrunkData(data, t);
        if (!trunk)
            continue;
        for (uint32_t b = 0; b < trunk->branchNum; ++b)
            for (uint32_t l = 0; l < trunk->branches[b]->leafNum; ++l)
                for (const _acdResourceList& list : trunk->branches[b]->leaves[l]->resource.list)
                    for (uint32_t i = 0; i < list.num; ++i)
                        named.push_back(*list.index[i]);
    }
    return named;
}

class EffectPairsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        banks.Open();
        // The effect items lead the bank; the models and textures after them need a
        // display and are left out.
        const std::vector<CkItem> all = CkBankLists(CkCommonBank(), kBank)[0];
        const std::vector<CkItem> items(all.begin(), all.begin() + kSets + kResourceOffset);
        banks.Write(kBank, {items});
        banks.Load(kBank);
        banks.Steps();
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(kBank));
    }
    void TearDown() override { banks.Close(); }

    DataBankHost banks;
};

TEST_F(EffectPairsTest, EachSetsLeavesNameResourcesOfItsPairedList)
{
    int texturedLeaves = 0;
    for (int k = 0; k < kSets; ++k) {
        SCOPED_TRACE(testing::Message() << "effect data " << k << " with resources " << k + kResourceOffset);
        const CDataContainer* dataItem = DataMgr_GetContainer(kBank, k, DATAKIND_ABDA);
        const CDataContainer* resourceItem = DataMgr_GetContainer(kBank, k + kResourceOffset, DATAKIND_ABRS);
        ASSERT_NE(nullptr, dataItem);
        ASSERT_NE(nullptr, resourceItem);
        EXPECT_EQ(nullptr, DataMgr_GetContainer(kBank, k, DATAKIND_ABRS)) << "the data is not a resource list";
        std::vector<uint32_t> dataCopy = CopyWhole(dataItem), resourceCopy = CopyWhole(resourceItem);
        _acdHeader* data = AckSolveChunkABDA(reinterpret_cast<SpChunk*>(dataCopy.data()),
                                             unsigned(dataCopy.size() * 4));
        _abrHeader* resources = AckSolveChunkABRS(reinterpret_cast<SpChunk*>(resourceCopy.data()),
                                                  unsigned(resourceCopy.size() * 4));
        ASSERT_NE(nullptr, data);
        ASSERT_NE(nullptr, resources);
        const uint32_t count = AckGetResourceNum(resources);
        for (uint32_t r = 0; r < count; ++r) {
            const SpChunk* chunk = AckGetResourceData(resources, r);
            ASSERT_NE(nullptr, chunk) << "resource " << r;
            EXPECT_EQ(0, memcmp(chunk, "DDS ", 4)) << "resource " << r;
        }
        for (uint32_t index : NamedResources(data)) {
            ++texturedLeaves;
            EXPECT_LT(index, count) << "a leaf names resource " << index;
        }
    }
    EXPECT_GT(texturedLeaves, 0) << "the sets have textured leaves to pair";
}

} // namespace

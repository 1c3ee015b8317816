/*
 * Checks how an AckDataInst steps through effect data with its cursors, and how it makes, replaces
 * and frees the essences in its resource slots. Before each test the fixture registers an essence
 * server as the process-wide default; its factories and their essences write to the global g_rec,
 * which the tests then compare with the instance's answers. An instance needs that default server
 * when it is constructed, or it starts out failed. Cursors and attached chunk pointers are
 * compared with addresses inside the source chunks, so a chunk has to stay alive while an instance
 * works on it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "nn/SpkEssence.h"
#include "nn/SpkServer.h"
#include "tests/nn/SpkArena.h"
#include "tests/utility/mistrel/AckKit.h"
#include "utility/mistrel/AckDataInst.h"

namespace {

// What the recording factory saw: essences made, chunks attached, essences deleted.
struct Recording {
    int made = 0;
    int deleted = 0;
    std::vector<SpChunk*> attached;
};
// Global because the factories are plain functions that receive only a chunk, so they have nowhere
// else to report to.
Recording g_rec;

// Counts its own destruction however it was created. One made directly with new by a test adds to
// deleted but not to made.
class RecordingEssence : public SpkEssenceBase {
public:
    ~RecordingEssence() override { ++g_rec.deleted; }
    unsigned int GetMatchingId() override { return 0; }
    int AttachChunkData(SpChunk* chunk) override
    {
        g_rec.attached.push_back(chunk);
        return 1;
    }
};

SpkEssenceBase* MakeRecording(SpChunk*)
{
    ++g_rec.made;
    return new RecordingEssence;
}
// Gives a tag that the server knows but whose factory returns null, a different failure from a tag
// with no factory at all.
SpkEssenceBase* MakeNothing(SpChunk*) { return nullptr; }
unsigned int DdsId() { return 0x44445320u; }  // "DDS " read big-endian
unsigned int DblkId() { return 0x44424C4Bu; } // "DBLK"

class AckDataInstTest : public SpkArenaTest {
protected:
    void SetUp() override
    {
        SpkArenaTest::SetUp();
        // The record outlives each fixture, so without this reset the counts of an earlier test
        // would carry over.
        g_rec = Recording{};
        server_ = new SpkEssenceServer;
        ASSERT_NE(nullptr, server_);
        server_->AttachEssence(MakeRecording, DdsId);
        server_->AttachEssence(MakeNothing, DblkId);
        SpkSetDefaultEssenceServer(server_);
    }
    void TearDown() override
    {
        // The default is erased before the server is deleted, so it never points at a freed
        // server.
        SpkEraseDefaultEssenceServer();
        delete server_;
        SpkArenaTest::TearDown();
    }

    static AckHeldChunk Resources(const std::vector<CkEffectResource>& list)
    {
        CkEffectResources r;
        r.resources = list;
        return AckHeldChunk(CkWriteEffectResources(r));
    }

    SpkEssenceServer* server_ = nullptr;
    // Holds three trunk slots, of which slot 1 is empty; several expectations below rely on that
    // gap.
    AckHeldChunk data_{CkWriteEffectData(CkSampleEffectData())};
};

TEST_F(AckDataInstTest, ConstructionResultsAndFailedBit)
{
    auto* inst = new AckDataInst(data_.Chunk());
    ASSERT_NE(nullptr, inst);
    EXPECT_EQ(ACK_TAG_BASE, inst->m_tag);
    EXPECT_EQ(ACK_DATA_ATTACHED, inst->m_result);
    EXPECT_EQ(0, inst->m_status);
    // The count includes the empty slot: 3 here, although CheckExistTrunkData(1) answers 0.
    EXPECT_EQ(3, inst->GetTrunkDataNum());
    EXPECT_EQ(AckGetTrunkData(inst->m_header, 0), inst->m_curTrunk);
    EXPECT_EQ(1, inst->CheckExistTrunkData(0));
    EXPECT_EQ(0, inst->CheckExistTrunkData(1));
    EXPECT_EQ(77u, inst->GetOptionParam(0));
    delete inst;

    // Without a default essence server the instance is failed from the start.
    SpkEraseDefaultEssenceServer();
    inst = new AckDataInst(data_.Chunk());
    EXPECT_EQ(ACK_DATA_NO_SERVER, inst->m_result);
    EXPECT_EQ(SPK_STATUS_PART_FAILED, inst->m_status);
    delete inst;

    // Capturing has to start before the constructor runs, since that is where the message is
    // printed.
    testing::internal::CaptureStderr();
    inst = new AckDataInst(nullptr);
    EXPECT_EQ("[Ack][Err]ABDA chunk is NULL.\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, inst->GetTrunkDataNum());
    EXPECT_EQ(nullptr, inst->m_curTrunk);
    EXPECT_EQ(0, inst->SetCurrentTrunkData(0));
    delete inst;
}

// Each setter at and past its bound; a refused call changes no cursor, an accepted
// one clears the cursors below it.
TEST_F(AckDataInstTest, CursorSettersAtAndPastTheirBounds)
{
    AckDataInst inst(data_.Chunk());
    _acdTrunkControl* t0 = AckGetTrunkData(inst.m_header, 0);
    _acdBranchControl* b0 = t0->branches[0];
    _acdLeafControl* l0 = b0->leaves[0];
    // One call and the full cursor state expected after it. The pointers are void* so that four
    // different types fit in one table.
    struct Step {
        const char* name;
        int (*call)(AckDataInst&);
        int result;
        void* trunk;
        void* branch;
        void* leaf;
        void* mom;
    };
    _acdMomentum* first = l0->momLists[0]->momentums[0];
    _acdMomentum* second = l0->momLists[0]->momentums[1];
    _acdMomentum* nine = l0->momLists[1]->momentums[0];
    // The steps share one instance, so their order matters: each row starts from the state the row
    // before it left. The first row can select a branch at once because construction already set
    // trunk 0. Trunk 1 is below the count of 3, so selecting it succeeds and leaves every cursor
    // null, while trunk 3 is refused and changes nothing.
    const Step steps[] = {
        {"branch 0", [](AckDataInst& i) { return i.SetCurrentBranchData(0); }, 1, t0, b0, nullptr, nullptr},
        {"branch 1", [](AckDataInst& i) { return i.SetCurrentBranchData(1); }, 0, t0, b0, nullptr, nullptr},
        {"leaf 0", [](AckDataInst& i) { return i.SetCurrentLeafData(0); }, 1, t0, b0, l0, nullptr},
        {"leaf 1", [](AckDataInst& i) { return i.SetCurrentLeafData(1); }, 0, t0, b0, l0, nullptr},
        {"first list, 0", [](AckDataInst& i) { return i.SetCurrentMomData(-1, 0); }, 1, t0, b0, l0, first},
        {"first list, 2", [](AckDataInst& i) { return i.SetCurrentMomData(-1, 2); }, 0, t0, b0, l0, first},
        {"list 4, 1", [](AckDataInst& i) { return i.SetCurrentMomData(4, 1); }, 1, t0, b0, l0, second},
        {"list 9, 0", [](AckDataInst& i) { return i.SetCurrentMomData(9, 0); }, 1, t0, b0, l0, nine},
        {"list 9, 1", [](AckDataInst& i) { return i.SetCurrentMomData(9, 1); }, 0, t0, b0, l0, nine},
        {"no list 5", [](AckDataInst& i) { return i.SetCurrentMomData(5, 0); }, 0, t0, b0, l0, nine},
        {"leaf 0 again", [](AckDataInst& i) { return i.SetCurrentLeafData(0); }, 1, t0, b0, l0, nullptr},
        {"trunk 3", [](AckDataInst& i) { return i.SetCurrentTrunkData(3); }, 0, t0, b0, l0, nullptr},
        {"trunk 1 (absent)", [](AckDataInst& i) { return i.SetCurrentTrunkData(1); }, 1, nullptr, nullptr, nullptr,
         nullptr},
        {"branch of none", [](AckDataInst& i) { return i.SetCurrentBranchData(0); }, 0, nullptr, nullptr, nullptr,
         nullptr},
        {"trunk 2", [](AckDataInst& i) { return i.SetCurrentTrunkData(2); }, 1, AckGetTrunkData(inst.m_header, 2),
         nullptr, nullptr, nullptr},
        {"no branches", [](AckDataInst& i) { return i.SetCurrentBranchData(0); }, 0, AckGetTrunkData(inst.m_header, 2),
         nullptr, nullptr, nullptr},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.result, s.call(inst)) << s.name;
        EXPECT_EQ(s.trunk, inst.m_curTrunk) << s.name;
        EXPECT_EQ(s.branch, inst.m_curBranch) << s.name;
        EXPECT_EQ(s.leaf, inst.m_curLeaf) << s.name;
        EXPECT_EQ(s.mom, inst.m_curMom) << s.name;
    }
    // The table ended on trunk 2, which has no branches, so the cursors are brought back down to a
    // leaf before its lists are queried.
    ASSERT_EQ(1, inst.SetCurrentTrunkData(0));
    ASSERT_EQ(1, inst.SetCurrentBranchData(0));
    ASSERT_EQ(1, inst.SetCurrentLeafData(0));
    // An id of -1 selects the first list, the same one that id 4 finds.
    EXPECT_EQ(l0->momLists[0], inst.GetMomlist(-1));
    EXPECT_EQ(2u, inst.GetMomNum(-1));
    EXPECT_EQ(1u, inst.GetMomNum(9));
    EXPECT_EQ(nullptr, inst.GetMomlist(5));
    EXPECT_EQ(0u, inst.GetMomNum(5));
}

// Generations, a virtual slot filled by overwrite, detaching by generation, and an
// external essence that outlives the instance.
TEST_F(AckDataInstTest, ResourcesByGenerationAndVirtualId)
{
    AckHeldChunk abrs = Resources({{AckResourceChunk("DDS "), 0}, {"", 31}, {AckResourceChunk("DDS "), 33}});
    auto* inst = new AckDataInst(data_.Chunk());
    // The return value is the generation number, counted from 1, and it is the handle for
    // DetachResource.
    EXPECT_EQ(1u, inst->AttachResource(abrs.Chunk()));
    EXPECT_EQ(ACK_DATA_ATTACHED, inst->m_result);
    ASSERT_EQ(3u, inst->m_resourceNum);
    EXPECT_EQ(2, g_rec.made);
    _abrHeader* h = reinterpret_cast<_abrHeader*>(abrs.Chunk());
    EXPECT_EQ((std::vector<SpChunk*>{AckGetResourceData(h, 0), AckGetResourceData(h, 2)}), g_rec.attached);
    SpkEssenceBase* e0 = inst->GetResourcePtr(0);
    EXPECT_NE(nullptr, e0);
    EXPECT_EQ(nullptr, inst->GetResourcePtr(1));
    EXPECT_EQ(31u, inst->m_virtualIds[1]);
    EXPECT_EQ(33u, inst->m_virtualIds[2]);
    EXPECT_EQ(nullptr, inst->GetResourcePtr(3));
    EXPECT_EQ(nullptr, inst->GetResourcePtr(0xFFFFFFFFu));

    // The same chunk again fills nothing; its generation owns no slot.
    EXPECT_EQ(2u, inst->AttachResource(abrs.Chunk()));
    EXPECT_EQ(2, g_rec.made);
    // Detaching succeeds even for a generation that owns no slot, and leaves the essences of
    // generation 1 alone.
    EXPECT_EQ(1, inst->DetachResource(2, 0));
    EXPECT_EQ(e0, inst->GetResourcePtr(0));
    EXPECT_EQ(0, g_rec.deleted);

    auto* external = new RecordingEssence;
    // Three refusals: a null essence, the id -1, and an id that no slot carries.
    EXPECT_EQ(0, inst->OverwriteResourceInstance(nullptr, 31, 0));
    EXPECT_EQ(0, inst->OverwriteResourceInstance(external, -1, 0));
    EXPECT_EQ(0, inst->OverwriteResourceInstance(external, 99, 0));
    EXPECT_EQ(1, inst->OverwriteResourceInstance(external, 31, 0));
    EXPECT_EQ(external, inst->GetResourcePtr(1));

    // Generation 1 made slots 0 and 2.
    EXPECT_EQ(1, inst->DetachResource(1, 0));
    EXPECT_EQ(2, g_rec.deleted);
    EXPECT_EQ(nullptr, inst->GetResourcePtr(0));
    EXPECT_EQ(external, inst->GetResourcePtr(1));

    // A chunk supplied for a virtual id makes a new essence there.
    AckHeldChunk dds(AckResourceChunk("DDS "));
    EXPECT_EQ(0, inst->OverwriteResource(dds.Chunk(), 77));
    EXPECT_EQ(0, inst->OverwriteResource(nullptr, 33));
    // Id 33 belongs to slot 2, whose essence was just detached, so a slot keeps its virtual id
    // after being emptied.
    EXPECT_EQ(1, inst->OverwriteResource(dds.Chunk(), 33));
    EXPECT_EQ(3, g_rec.made);
    EXPECT_EQ(dds.Chunk(), g_rec.attached.back());

    // Two essences went with generation 1; the destructor frees the one made for id 33, which
    // brings the count to 3.
    delete inst;
    EXPECT_EQ(3, g_rec.deleted); // the external one survives
    delete external;
}

TEST_F(AckDataInstTest, FailuresLeaveTheInstanceAnsweringNoResources)
{
    struct Case {
        const char* name;
        std::vector<CkEffectResource> resources;
        uint32_t result;
        int made;
    };
    // Entries are handled in order and the first failure stops the rest. In the first case one
    // essence exists before the unknown tag is met; in the second the DDS entry is never reached,
    // so none is made.
    const Case cases[] = {
        {"unknown tag after a good one", {{AckResourceChunk("DDS "), 0}, {AckResourceChunk("XXXX"), 0}},
         ACK_DATA_ESSENCE_FAILED, 1},
        {"factory that makes nothing", {{AckResourceChunk("DBLK"), 0}, {AckResourceChunk("DDS "), 0}},
         ACK_DATA_ESSENCE_FAILED, 0},
    };
    for (const Case& k : cases) {
        g_rec = Recording{};
        AckHeldChunk abrs = Resources(k.resources);
        auto* inst = new AckDataInst(data_.Chunk());
        // A failed attach still returns its generation number, so failure shows only in m_result
        // and the status bit.
        EXPECT_EQ(1u, inst->AttachResource(abrs.Chunk())) << k.name;
        EXPECT_EQ(k.result, inst->m_result) << k.name;
        EXPECT_EQ(SPK_STATUS_PART_FAILED, inst->m_status & SPK_STATUS_PART_FAILED) << k.name;
        EXPECT_EQ(k.made, g_rec.made) << k.name;
        for (unsigned int i = 0; i < 2; ++i) {
            // Slot 0 answers null even in the first case, where its essence had been made.
            EXPECT_EQ(nullptr, inst->GetResourcePtr(i)) << k.name;
        }
        auto* spare = new RecordingEssence;
        EXPECT_EQ(0, inst->OverwriteResourceInstance(spare, 0, 0)) << k.name;
        // What was made still goes back to the heap.
        delete inst;
        EXPECT_EQ(k.made, g_rec.deleted) << k.name;
        // The refused essence still belongs to the test. It is deleted after the count is checked,
        // because its destructor raises deleted too.
        delete spare;
    }

    AckDataInst inst(data_.Chunk());
    EXPECT_EQ(0u, inst.AttachResource(nullptr));
    EXPECT_EQ(ACK_DATA_NULL_CHUNK, inst.m_result);
    EXPECT_EQ(SPK_STATUS_PART_FAILED, inst.m_status);
}

// The first chunk fixes the slot count; a longer later one fills only those slots.
TEST_F(AckDataInstTest, LongerSecondChunkFillsOnlyTheFirstChunksSlots)
{
    AckHeldChunk first = Resources({{"", 5}});
    AckHeldChunk second = Resources({{AckResourceChunk("DDS "), 6}, {AckResourceChunk("DDS "), 7}});
    AckDataInst inst(data_.Chunk());
    EXPECT_EQ(1u, inst.AttachResource(first.Chunk()));
    EXPECT_EQ(nullptr, inst.GetResourcePtr(0));
    // Slot 0 was still empty, so the first entry fills it, and its id changes from 5 to 6 and its
    // generation to 2. The second entry has no slot and no essence is made for it.
    EXPECT_EQ(2u, inst.AttachResource(second.Chunk()));
    ASSERT_EQ(1u, inst.m_resourceNum);
    EXPECT_EQ(1, g_rec.made);
    EXPECT_NE(nullptr, inst.GetResourcePtr(0));
    EXPECT_EQ(6u, inst.m_virtualIds[0]);
    EXPECT_EQ(2u, inst.m_generations[0]);
    EXPECT_EQ(nullptr, inst.GetResourcePtr(1));
}

// The whole range has to lie in the chunk: the last 4 bytes pass, while 5 bytes from the same
// start run one past the end.
TEST_F(AckDataInstTest, InsideDataIsBoundedByTheChunk)
{
    AckDataInst inst(data_.Chunk());
    const uint8_t* base = data_.Bytes();
    EXPECT_EQ(1, inst.IsInsideData(base, data_.Size()));
    EXPECT_EQ(1, inst.IsInsideData(base + data_.Size() - 4, 4));
    EXPECT_EQ(0, inst.IsInsideData(base + data_.Size() - 4, 5));
    EXPECT_EQ(0, inst.IsInsideData(base - 1, 1));
    EXPECT_EQ(0, inst.IsInsideData(nullptr, 0));
    // Guards against wraparound: in 32-bit arithmetic, base + 4 + 0xFFFFFFFF comes to base + 3,
    // which would look like an end inside the chunk.
    EXPECT_EQ(0, inst.IsInsideData(base + 4, 0xFFFFFFFFu));
}

} // namespace

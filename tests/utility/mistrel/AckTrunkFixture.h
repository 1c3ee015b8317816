// A started layer with the probe servers, and kit-written effects played as trunks
// on a manual frame step; the trunk's messages are kept in order.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/utility/mistrel/AckKit.h"
#include "tests/utility/mistrel/AckProbes.h"

// Builds small effects from nested kit structures, turns them into data and plays them one trunk
// at a time. The helper functions nest inside out: module records go into a leaf control, leaf
// controls into a branch, branches into a trunk. Play writes the result out as a chunk and starts
// a trunk on it, then Frames steps that trunk. Messages arrive through a plain function, so they
// gather in a global list that tests read back through Count.
struct AckMessage {
    unsigned int kind;
    float time;
    int a, b;
    bool operator==(const AckMessage&) const = default;
};

// SetUp clears this but Play does not, so a test that plays several effects counts the messages of
// them all unless it clears the list itself.
inline std::vector<AckMessage> g_ackMessages;

inline void AckRecordMessage(unsigned int kind, float time, int a, int b) { g_ackMessages.push_back({kind, time, a, b}); }

// Module records of the probes.
inline CkMomentum AckLogRecord(uint32_t control)
{
    CkMomentum m;
    m.id = kAckLogProbeId;
    m.control = control;
    return m;
}

inline CkMomentum AckMoveRecord(float x, float y, float z)
{
    CkMomentum m;
    m.id = kAckMoveProbeId;
    // Three floats make the 12 bytes AckMoveProbe asks for before it copies its speed; (2, 0, 0)
    // at module time 2 gives an offset of 4 in x.
    m.params = CkBlock().F32(x).F32(y).F32(z).Done();
    return m;
}

// A leaf control of one list (id 0) with the given modules, emitting one leaf once.
inline CkLeafControl AckLeafWith(std::vector<CkMomentum> modules, uint32_t type = 8)
{
    CkLeafControl c;
    c.resourceType = type;
    CkMomentumList list;
    list.momentums = std::move(modules);
    c.momentumLists = {list};
    return c;
}

inline CkEffectData AckOneTrunk(const CkTrunk& trunk)
{
    CkEffectData d;
    d.trunks = {CkTrunkSlot{trunk, 0}};
    return d;
}

inline CkTrunk AckTrunkOf(std::vector<CkBranch> branches, float length = 60.0f)
{
    CkTrunk t;
    t.length = length;
    t.branches = std::move(branches);
    return t;
}

// Without flag 0x001 a branch waits for a chain or StartBranch; 0x020 makes each creation send
// message kind 1.
inline CkBranch AckBranchOf(std::vector<CkLeafControl> leaves, uint32_t flags = 0x001)
{
    CkBranch b;
    b.flags = flags;
    b.leaves = std::move(leaves);
    return b;
}

class AckTrunkRun : public ::testing::Test {
protected:
    static constexpr unsigned int kArenaSize = 8u << 20;

    void SetUp() override
    {
        SpkInitCorvennaSystem(arena_, kArenaSize);
        ASSERT_TRUE(servers_.Make(1024));
        g_ackMessages.clear();
        std::srand(7);
    }
    void TearDown() override
    {
        // The trunk goes before the instance and module server it was started with.
        delete trunk_;
        trunk_ = nullptr;
        delete inst_;
        inst_ = nullptr;
        servers_.Destroy();
        // Null empties the callback list all trunks share, so no callback reaches the next test.
        AckReleasePreBranchDrawCallback(nullptr);
        SpkExitCorvennaSystem();
        // Also drops the log pointer, which may point to a finished test's local string.
        g_ackProbe = AckProbeRecord{};
    }

    // Starts trunk `index` of the data; the start's answer.
    int Play(const CkEffectData& data, unsigned int index = 0)
    {
        // The old trunk and instance must go before chunk_ is replaced, since the instance was
        // built on that chunk's bytes.
        delete trunk_;
        delete inst_;
        chunk_ = std::make_unique<AckHeldChunk>(CkWriteEffectData(data));
        inst_ = new AckDataInst(chunk_->Chunk(), chunk_->Size());
        trunk_ = new CTrunk;
        trunk_->SetMessageCallBack(AckRecordMessage);
        return trunk_->Start(inst_, index, coordinate_, servers_.modules, nullptr);
    }
    int Play(const CkTrunk& trunk) { return Play(AckOneTrunk(trunk)); }

    void Frames(int n, float step = 1.0f)
    {
        for (int i = 0; i < n; ++i) {
            AckRunFrame(trunk_, step);
        }
    }

    // Null means either that the trunk has ended and dropped its branches or that this branch is
    // not there now; i itself is not checked.
    _ackBranch* Branch(uint32_t i) const { return trunk_->m_branches ? trunk_->m_branches[i] : nullptr; }
    // Leaves of control c of branch b (at branch level).
    std::vector<_ackLeaf*> Leaves(uint32_t b, uint32_t c = 0) const
    {
        std::vector<_ackLeaf*> out;
        const _ackBranch* br = Branch(b);
        for (_ackLeaf* l = br && br->m_lists ? br->m_lists[c] : nullptr; l; l = l->m_next) {
            out.push_back(l);
        }
        return out;
    }
    int Count(unsigned int kind) const
    {
        int n = 0;
        for (const AckMessage& m : g_ackMessages) {
            n += m.kind == kind;
        }
        return n;
    }

    AckProbeServers servers_;
    std::unique_ptr<AckHeldChunk> chunk_;
    AckDataInst* inst_ = nullptr;
    AckTrunk* trunk_ = nullptr;
    SpkSpangleBase* coordinate_ = nullptr;
    // Static because gtest makes a new fixture object for each test, and 8u << 20 is 8,388,608
    // bytes.
    alignas(32) static inline unsigned char arena_[kArenaSize];
};

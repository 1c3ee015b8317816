// A loaded effect: the solved "ABDA" chunk, the cursors through which trunks,
// branches, leaves and modules reach the record they work on, and the resource
// table built from "ABRS" chunks: essences addressed by the resource indexes the
// leaf controls store, some of them virtual, supplied by the program by id.
#pragma once

#include <cstdint>

#include "nn/SpkBase.h"
#include "utility/mistrel/AckData.h"

class SpkEssenceBase;
class SpkEssenceServer;

constexpr uint32_t ACK_TAG_BASE = SpkMakeTag("ACBS");

// Root of the effect kernel's objects, all made on the spangle heap.
class _ackBase : public SpkBase {
public:
    _ackBase() { m_tag = ACK_TAG_BASE; }
    ~_ackBase() override = default;
};

// Result codes of the last construction or attach.
constexpr uint32_t ACK_DATA_ATTACHED = 1;
constexpr uint32_t ACK_DATA_NULL_CHUNK = 2;
constexpr uint32_t ACK_DATA_ESSENCE_FAILED = 4;
constexpr uint32_t ACK_DATA_TABLE_FAILED = 8;
constexpr uint32_t ACK_DATA_NO_SERVER = 0x11;

// Slot flags.
constexpr uint8_t ACK_SLOT_EXTERNAL = 0x1; // not deleted by the instance

class AckDataInst : public _ackBase {
public:
    // The chunk's byte count is what its head spans (data offset + size word), or the
    // count the caller holds.
    explicit AckDataInst(SpChunk* abda);
    AckDataInst(SpChunk* abda, unsigned int size);
    ~AckDataInst() override;

    int GetTrunkDataNum();
    int CheckExistTrunkData(unsigned int index);
    uint32_t GetOptionParam(unsigned int index);

    int SetCurrentTrunkData(unsigned int index);
    int SetCurrentBranchData(unsigned int index);
    int SetCurrentLeafData(unsigned int index);
    int SetCurrentMomData(int list, unsigned int index);
    _acdMomentumList* GetMomlist(int list);
    uint32_t GetMomNum(int list);

    uint32_t AttachResource(SpChunk* abrs);
    uint32_t AttachResource(SpChunk* abrs, unsigned int size);
    int DetachResource(unsigned int generation, unsigned int all);
    SpkEssenceBase* GetResourcePtr(unsigned int index);
    int OverwriteResourceInstance(SpkEssenceBase* essence, int virtualId, unsigned int owned);
    int OverwriteResource(SpChunk* chunk, int virtualId);
    int CheckVirtualResourceAttached(_acdLeafControl* control);

    // 1 when `bytes` bytes at `p` lie inside the effect data chunk: the one test every
    // module applies to its parameter block and each list it walks.
    int IsInsideData(const void* p, unsigned int bytes) const;

    virtual void _attachResource(SpChunk* chunk, unsigned int index);
    virtual void _detachResource(unsigned int index);

    _acdHeader* m_header;
    _acdTrunkControl* m_curTrunk;
    _acdBranchControl* m_curBranch;
    _acdLeafControl* m_curLeaf;
    _acdMomentum* m_curMom;
    SpkEssenceServer* m_essenceServer;
    SpkEssenceBase** m_essences;
    uint32_t* m_generations;
    uint32_t* m_virtualIds;
    uint8_t* m_slotFlags;
    uint32_t m_resourceNum;
    uint32_t m_generation;
    uint32_t m_result;
    uint32_t m_dataSize;

private:
    bool Failed() const { return m_status & SPK_STATUS_PART_FAILED; }
    void Fail(uint32_t result);
    void Clear(unsigned int index);
};

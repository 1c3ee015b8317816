/*
 * Keeps one solved effect chunk, walks its records through cursors and holds the table of essences
 * that leaf resource indexes lead to. The cursors run from trunk to branch to leaf to module;
 * moving one clears those below it, so they are set from the top down. The first resource attach
 * fixes the size of the table, and later attaches fill only slots still empty. A failure is kept
 * as a status bit with a result code; while the bit is set, lookups and overwrites are refused,
 * until the next attach clears it.
 */
#include "utility/mistrel/AckDataInst.h"

#include "nn/SpkEssence.h"
#include "nn/SpkServer.h"

namespace {

// Marks a slot without a virtual id. As an int it is -1, which is why both overwrite calls turn -1
// away: it would match the slots that have no id.
constexpr unsigned int kNoResource = 0xFFFFFFFFu;

// Essence factories are registered under a chunk's tag read as a big-endian word.
uint32_t BigEndianTag(const SpChunk* chunk)
{
    // Read as unsigned bytes, so a value above 0x7F cannot spread its sign into the higher bits.
    // "ABRS" gives 0x41425253 on any host.
    const auto* t = reinterpret_cast<const uint8_t*>(chunk->tag);
    return uint32_t(t[0]) << 24 | uint32_t(t[1]) << 16 | uint32_t(t[2]) << 8 | t[3];
}

// Raw storage: no constructor runs, so AttachResource must fill the arrays before m_resourceNum
// admits anyone to them.
template <typename T>
T* AllocArray(uint32_t n)
{
    return static_cast<T*>(_spkAlloc(unsigned(sizeof(T) * n)));
}

} // namespace

AckDataInst::AckDataInst(SpChunk* abda) : AckDataInst(abda, abda ? AckChunkExtent(abda) : 0) {}

// The header is declared ahead of the trunk cursor and the data size, so it is solved before they
// read it. A refused chunk leaves the data size at 0, and IsInsideData then answers 0 for every
// pointer.
AckDataInst::AckDataInst(SpChunk* abda, unsigned int size)
    : m_header(AckSolveChunkABDA(abda, size)), m_curTrunk(AckGetTrunkData(m_header, 0)), m_curBranch(nullptr),
      m_curLeaf(nullptr), m_curMom(nullptr), m_essenceServer(_spkGetDefaultEssenceServer()), m_essences(nullptr),
      m_generations(nullptr), m_virtualIds(nullptr), m_slotFlags(nullptr), m_resourceNum(0), m_generation(0),
      m_result(ACK_DATA_ATTACHED), m_dataSize(m_header ? size : 0)
{
    if (!m_essenceServer) {
        Fail(ACK_DATA_NO_SERVER);
    }
}

AckDataInst::~AckDataInst()
{
    // Essences the instance made are its own even after a later one failed: they
    // go back to the spangle heap, which a failed load would otherwise shrink for
    // good. External essences are left to their owners.
    m_status &= ~SPK_STATUS_PART_FAILED;
    // _detachResource deletes only while the failure bit is off, so the bit has to be cleared
    // before this loop.
    for (uint32_t i = 0; m_essences && i < m_resourceNum; ++i) {
        _detachResource(i);
    }
    _spkFree(m_essences);
    _spkFree(m_generations);
    _spkFree(m_virtualIds);
    _spkFree(m_slotFlags);
}

void AckDataInst::Fail(uint32_t result)
{
    m_result = result;
    m_status |= SPK_STATUS_PART_FAILED;
}

int AckDataInst::GetTrunkDataNum() { return int(AckGetTrunkNum(m_header)); }

int AckDataInst::CheckExistTrunkData(unsigned int index) { return AckGetTrunkData(m_header, index) != nullptr; }

uint32_t AckDataInst::GetOptionParam(unsigned int index) { return AckGetTrunkParam(m_header, index); }

int AckDataInst::SetCurrentTrunkData(unsigned int index)
{
    // A bad index leaves the cursors where they were.
    if (index >= AckGetTrunkNum(m_header)) {
        return 0;
    }
    m_curTrunk = AckGetTrunkData(m_header, index);
    m_curBranch = nullptr;
    m_curLeaf = nullptr;
    m_curMom = nullptr;
    return 1;
}

int AckDataInst::SetCurrentBranchData(unsigned int index)
{
    if (!m_curTrunk || index >= m_curTrunk->branchNum) {
        return 0;
    }
    m_curBranch = m_curTrunk->branches[index];
    m_curLeaf = nullptr;
    m_curMom = nullptr;
    return 1;
}

int AckDataInst::SetCurrentLeafData(unsigned int index)
{
    if (!m_curBranch || index >= m_curBranch->leafNum) {
        return 0;
    }
    m_curLeaf = m_curBranch->leaves[index];
    m_curMom = nullptr;
    return 1;
}

// Searches the current leaf's lists by id, not by position; with duplicate ids the first match
// wins. Null without a current leaf.
_acdMomentumList* AckDataInst::GetMomlist(int list)
{
    if (!m_curLeaf || m_curLeaf->momListNum == 0) {
        return nullptr;
    }
    // -1 names the first list by its id.
    const uint32_t id = list == -1 ? m_curLeaf->momLists[0]->id : uint32_t(list);
    for (uint32_t i = 0; i < m_curLeaf->momListNum; ++i) {
        if (m_curLeaf->momLists[i]->id == id) {
            return m_curLeaf->momLists[i];
        }
    }
    return nullptr;
}

uint32_t AckDataInst::GetMomNum(int list)
{
    const _acdMomentumList* l = GetMomlist(list);
    return l ? l->num : 0;
}

int AckDataInst::SetCurrentMomData(int list, unsigned int index)
{
    _acdMomentumList* l = GetMomlist(list);
    if (!l || index >= l->num) {
        return 0;
    }
    m_curMom = l->momentums[index];
    return 1;
}

uint32_t AckDataInst::AttachResource(SpChunk* abrs) { return AttachResource(abrs, abrs ? AckChunkExtent(abrs) : 0); }

// The returned generation counts from 1 and is what DetachResource takes to drop the essences of
// this one chunk. A null chunk returns 0 and uses up no generation.
uint32_t AckDataInst::AttachResource(SpChunk* abrs, unsigned int size)
{
    m_status &= ~SPK_STATUS_PART_FAILED;
    if (!abrs) {
        Fail(ACK_DATA_NULL_CHUNK);
        return 0;
    }
    m_result = ACK_DATA_ATTACHED;
    _abrHeader* header = AckSolveChunkABRS(abrs, size);
    const uint32_t n = AckGetResourceNum(header);
    // The table is built on generation 0 only, so a first chunk without entries leaves the
    // instance without slots for good.
    if (m_generation == 0) {
        if (n > 0) {
            m_essences = AllocArray<SpkEssenceBase*>(n);
            m_generations = AllocArray<uint32_t>(n);
            m_virtualIds = AllocArray<uint32_t>(n);
            m_slotFlags = AllocArray<uint8_t>(n);
        }
        if (n > 0 && m_essences && m_generations && m_virtualIds && m_slotFlags) {
            for (uint32_t i = 0; i < n; ++i) {
                m_essences[i] = nullptr;
                m_generations[i] = 0;
                m_virtualIds[i] = kNoResource;
                m_slotFlags[i] = 0;
            }
            // Set last, because the loops over the table are bounded by this count.
            m_resourceNum = n;
        } else if (n > 0) {
            // Without every array there is no table at all.
            _spkFree(m_essences);
            _spkFree(m_generations);
            _spkFree(m_virtualIds);
            _spkFree(m_slotFlags);
            m_essences = nullptr;
            m_generations = nullptr;
            m_virtualIds = nullptr;
            m_slotFlags = nullptr;
            Fail(ACK_DATA_TABLE_FAILED);
        }
    }
    ++m_generation;
    // The first chunk fixed the slots; a longer later chunk fills only those.
    const uint32_t slots = n < m_resourceNum ? n : m_resourceNum;
    // Sampled once before the loop. A missing table skips the loop, but an essence that fails
    // midway does not end it: later slots still get their virtual ids, while _attachResource makes
    // no more essences.
    const bool failed = Failed();
    for (uint32_t i = 0; !failed && i < slots; ++i) {
        // A filled slot keeps its essence, id and generation. If the first chunk filled slots 0
        // and 1 of 3, a second one can only supply slot 2.
        if (m_essences[i]) {
            continue;
        }
        m_virtualIds[i] = AckGetVirtualResourceId(header, i);
        SpChunk* chunk = AckGetResourceData(header, i);
        if (chunk) {
            m_generations[i] = m_generation;
            _attachResource(chunk, i);
        }
    }
    return m_generation;
}

void AckDataInst::_attachResource(SpChunk* chunk, unsigned int index)
{
    if (!chunk || Failed()) {
        return;
    }
    const SpkEssenceSetup factory = m_essenceServer ? m_essenceServer->_GetEssenceSetup(BigEndianTag(chunk)) : nullptr;
    SpkEssenceBase* essence = factory ? factory(chunk) : nullptr;
    if (!essence) {
        Fail(ACK_DATA_ESSENCE_FAILED);
        return;
    }
    m_essences[index] = essence;
    essence->AttachChunkData(chunk);
    m_slotFlags[index] = 0;
}

// The virtual id and the generation stay, so an emptied slot can still be found and filled again
// by its id.
void AckDataInst::Clear(unsigned int index)
{
    m_essences[index] = nullptr;
    m_slotFlags[index] = 0;
}

void AckDataInst::_detachResource(unsigned int index)
{
    if (!Failed() && m_essences[index] && !(m_slotFlags[index] & ACK_SLOT_EXTERNAL)) {
        delete m_essences[index];
    }
    Clear(index);
}

int AckDataInst::DetachResource(unsigned int generation, unsigned int all)
{
    for (uint32_t i = 0; m_essences && i < m_resourceNum; ++i) {
        // A slot filled only by an overwrite still has generation 0, so no returned generation
        // drops it; a nonzero `all` does.
        if (all || m_generations[i] == generation) {
            _detachResource(i);
        }
    }
    return 1;
}

SpkEssenceBase* AckDataInst::GetResourcePtr(unsigned int index)
{
    if (index == kNoResource || Failed() || index >= m_resourceNum) {
        return nullptr;
    }
    return m_essences[index];
}

int AckDataInst::OverwriteResourceInstance(SpkEssenceBase* essence, int virtualId, unsigned int owned)
{
    if (!essence || virtualId == -1 || Failed()) {
        return 0;
    }
    int matched = 0;
    for (uint32_t i = 0; i < m_resourceNum; ++i) {
        if (m_virtualIds[i] == uint32_t(virtualId)) {
            _detachResource(i);
            m_essences[i] = essence;
            m_slotFlags[i] = owned ? 0 : ACK_SLOT_EXTERNAL;
            matched = 1;
        }
    }
    return matched;
}

int AckDataInst::OverwriteResource(SpChunk* chunk, int virtualId)
{
    if (!chunk || virtualId == -1 || Failed()) {
        return 0;
    }
    // Stops at the first slot with the id, where OverwriteResourceInstance goes on through the
    // table. A return of 1 says that the slot was found; a factory failure shows in m_result.
    for (uint32_t i = 0; i < m_resourceNum; ++i) {
        if (m_virtualIds[i] == uint32_t(virtualId)) {
            _detachResource(i);
            _attachResource(chunk, i);
            return 1;
        }
    }
    return 0;
}

int AckDataInst::CheckVirtualResourceAttached(_acdLeafControl*) { return 1; }

int AckDataInst::IsInsideData(const void* p, unsigned int bytes) const
{
    const auto a = reinterpret_cast<uintptr_t>(p);
    const auto start = reinterpret_cast<uintptr_t>(m_header);
    // The sum is made in 64 bits, so a large byte count cannot wrap. With a data size of 0x100,
    // 0x10 bytes at offset 0xF0 just fit and 0x11 do not.
    return m_header && p && a >= start && uint64_t(a - start) + bytes <= m_dataSize;
}

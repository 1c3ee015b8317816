// fuzz-libs: mistrel graphics nn system kf_varn string task hsl board nnlib platform
// Effect data from untrusted bytes: an "ABDA" and an "ABRS" chunk, each in a heap copy
// of exactly its bytes. A refused chunk keeps every byte; an accepted one is walked
// through every accessor and cursor, made into a data instance whose resources come
// from a recording essence factory, attached twice and destroyed.
//
// Input: a mode byte (bit 0: the one-argument solves when the head's extent fits;
// bit 1: after a solve, one word of the relocated chunk is changed and the flagged
// chunk solved again), a u16 length of the ABDA bytes, the ABDA bytes, the ABRS bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "nn/SpkEssence.h"
#include "nn/SpkServer.h"
#include "utility/mistrel/AckDataInst.h"

namespace {

volatile uint32_t g_sink;

// Reads the chunk head and the last byte an essence may read of it.
class RecordingEssence : public SpkEssenceBase {
public:
    unsigned int GetMatchingId() override { return 0; }
    int AttachChunkData(SpChunk* chunk) override
    {
        const auto* b = reinterpret_cast<const uint8_t*>(chunk);
        g_sink = g_sink + b[0] + (chunk->size ? b[8 + chunk->size - 1] : 0);
        return 1;
    }
};

SpkEssenceBase* Recording(SpChunk*) { return new RecordingEssence; }
SpkEssenceBase* Nothing(SpChunk*) { return nullptr; }

void StartLayer()
{
    static bool started = [] {
        alignas(32) static unsigned char arena[4 << 20];
        SpkInitCorvennaSystem(arena, sizeof(arena));
        auto* server = new SpkEssenceServer;
        server->AttachEssence(Recording, [] { return 0x44445320u; }); // "DDS "
        server->AttachEssence(Recording, [] { return 0x4E4C4946u; }); // "NLIF"
        server->AttachEssence(Nothing, [] { return 0x44424C4Bu; });   // "DBLK"
        SpkSetDefaultEssenceServer(server);
        return true;
    }();
    (void)started;
}

struct Copy {
    Copy(const uint8_t* data, size_t size) : size(unsigned(size)), bytes(static_cast<uint8_t*>(std::malloc(size ? size : 1)))
    {
        std::memcpy(bytes, data, size);
    }
    ~Copy() { std::free(bytes); }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;
    SpChunk* Chunk() { return size >= sizeof(SpChunk) ? reinterpret_cast<SpChunk*>(bytes) : nullptr; }
    unsigned int size;
    uint8_t* bytes;
};

void Touch(const void* p, unsigned int bytes)
{
    if (p && bytes) {
        const auto* b = static_cast<const uint8_t*>(p);
        g_sink = g_sink + b[0] + b[bytes - 1];
    }
}

// Every cursor over the records; nested tables are bounded by a budget of visits,
// since tables may all name one record.
void WalkCursors(AckDataInst& inst)
{
    int budget = 20000;
    const int trunks = inst.GetTrunkDataNum();
    for (int t = 0; t <= trunks && budget > 0; ++t) {
        inst.CheckExistTrunkData(unsigned(t));
        g_sink = g_sink + inst.GetOptionParam(unsigned(t));
        if (!inst.SetCurrentTrunkData(unsigned(t)) || !inst.m_curTrunk) continue;
        const _acdTrunkControl* trunk = inst.m_curTrunk;
        for (uint32_t m = 0; m < trunk->messageNum && budget-- > 0; ++m) Touch(trunk->messages[m], 12);
        for (uint32_t b = 0; b <= trunk->branchNum && budget-- > 0; ++b) {
            if (!inst.SetCurrentBranchData(b)) continue;
            const _acdBranchControl* branch = inst.m_curBranch;
            if (branch->nodeName) g_sink = g_sink + uint32_t(std::strlen(branch->nodeName));
            for (uint32_t c = 0; c < branch->chainNum && budget-- > 0; ++c) Touch(branch->chains[c], 12);
            for (uint32_t l = 0; l <= branch->leafNum && budget-- > 0; ++l) {
                if (!inst.SetCurrentLeafData(l)) continue;
                const _acdLeafControl* leaf = inst.m_curLeaf;
                for (const _acdResourceList& list : leaf->resource.list) {
                    for (uint32_t i = 0; i < list.num && budget-- > 0; ++i) {
                        g_sink = g_sink + uint32_t(reinterpret_cast<uintptr_t>(inst.GetResourcePtr(*list.index[i])));
                    }
                }
                inst.GetMomNum(-1);
                for (uint32_t k = 0; k < leaf->momListNum && budget-- > 0; ++k) {
                    const int id = int(leaf->momLists[k]->id);
                    const uint32_t n = inst.GetMomNum(id);
                    for (uint32_t r = 0; r <= n && budget-- > 0; ++r) {
                        if (inst.SetCurrentMomData(id, r) && inst.m_curMom->param &&
                            !inst.IsInsideData(inst.m_curMom->param, 1)) {
                            std::abort();
                        }
                    }
                }
            }
        }
    }
}

// Solves a copy; a refused chunk must be untouched. Answers whether it solved.
bool Solve(Copy& c, bool abda, bool headForm)
{
    std::vector<uint8_t> before(c.bytes, c.bytes + c.size);
    SpChunk* chunk = c.Chunk();
    const bool oneArgument = headForm && chunk && AckChunkExtent(chunk) <= c.size;
    void* solved;
    if (abda) {
        solved = oneArgument ? static_cast<void*>(AckSolveChunkABDA(chunk)) : AckSolveChunkABDA(chunk, c.size);
    } else {
        solved = oneArgument ? static_cast<void*>(AckSolveChunkABRS(chunk)) : AckSolveChunkABRS(chunk, c.size);
    }
    // An empty copy has nothing to compare (and an empty vector's data may be null).
    if (!solved && c.size && std::memcmp(before.data(), c.bytes, c.size) != 0) std::abort();
    return solved != nullptr;
}

void Resources(Copy& c)
{
    auto* h = reinterpret_cast<_abrHeader*>(c.Chunk());
    const uint32_t n = AckGetResourceNum(h);
    for (uint32_t i = 0; i <= n; ++i) {
        SpChunk* r = AckGetResourceData(h, i);
        if (r) Touch(r, 8 + r->size);
        g_sink = g_sink + AckGetVirtualResourceId(h, i);
    }
}

// Changes one word of a solved chunk to an address near it and solves it again.
void Resolve(Copy& c, bool abda, const uint8_t* tail, size_t n)
{
    if (n < 4 || c.size < 4) return;
    const uint32_t at = (uint32_t(tail[0]) | uint32_t(tail[1]) << 8) % (c.size / 4) * 4;
    const uint32_t value = uint32_t(reinterpret_cast<uintptr_t>(c.bytes)) + (uint32_t(tail[2]) | uint32_t(tail[3]) << 8) - 64;
    std::memcpy(c.bytes + at, &value, 4);
    Solve(c, abda, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartLayer();
    if (size < 3) return 0;
    const uint8_t mode = data[0];
    const size_t abdaSize = std::min<size_t>(size_t(data[1]) | size_t(data[2]) << 8, size - 3);
    Copy abda(data + 3, abdaSize);
    Copy abrs(data + 3 + abdaSize, size - 3 - abdaSize);
    const bool headForm = mode & 1;

    const bool solvedData = Solve(abda, true, headForm);
    if (solvedData && (mode & 2)) {
        Resolve(abda, true, data + 3 + abdaSize, size - 3 - abdaSize);
    }
    if (Solve(abrs, false, headForm)) {
        Resources(abrs);
        if (mode & 2) Resolve(abrs, false, data + 3, abdaSize);
    }

    // The instance solves again (a flagged chunk is walked on its addresses).
    auto* inst = new AckDataInst(abda.Chunk(), abda.size);
    if (!inst) return 0;
    inst->AttachResource(abrs.Chunk(), abrs.size);
    inst->AttachResource(abrs.Chunk(), abrs.size);
    WalkCursors(*inst);
    auto* external = new RecordingEssence;
    inst->OverwriteResourceInstance(external, int(mode >> 2), 0);
    for (uint32_t i = 0; i <= inst->m_resourceNum; ++i) {
        g_sink = g_sink + uint32_t(reinterpret_cast<uintptr_t>(inst->GetResourcePtr(i)));
    }
    delete inst;
    delete external;
    return 0;
}

#include "utility/mistrel/AckData.h"

#include <cstdlib>
#include <cstring>

#include "nn/SpkMath.h"

namespace {

constexpr uint32_t kTagABDA = SpkMakeTag("ABDA");
constexpr uint32_t kTagABRS = SpkMakeTag("ABRS");
constexpr uint32_t kTagPOF0 = SpkMakeTag("POF0");
constexpr uint32_t kNone = 0xFFFFFFFFu;

uint32_t Word(const uint8_t* p, uint32_t at)
{
    uint32_t w;
    std::memcpy(&w, p + at, 4);
    return w;
}

uint32_t TagOf(const SpChunk* chunk) { return Word(reinterpret_cast<const uint8_t*>(chunk), 0); }

// Marks kept per word of the chunk while it is walked: listed in the POF0 list, and
// the kinds of record already checked there (shared records are walked once, so a
// chunk of tables that all name one record costs no more than its bytes).
enum : uint8_t {
    kListed = 0x01,
    kTrunk = 0x02,
    kMessage = 0x04,
    kBranch = 0x08,
    kChain = 0x10,
    kLeaf = 0x20,
    kMomList = 0x40,
    kMomentum = 0x80,
};

// One walk over a chunk's record tree. Before relocation (`relocated` 0) a reference
// word is an offset and counts only when the POF0 list names it; a word the list
// does not name must be 0. After relocation a reference is an address inside.
class Walk {
public:
    Walk(const SpChunk* chunk, uint32_t size, bool relocated)
        : m_base(reinterpret_cast<const uint8_t*>(chunk)), m_size(size), m_relocated(relocated),
          m_marks(static_cast<uint8_t*>(std::calloc(size / 4 + 1, 1)))
    {
        m_ok = m_marks != nullptr;
    }
    ~Walk() { std::free(m_marks); }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    bool Ok() const { return m_ok; }

    // Marks the words of the list at `at`, decoded exactly as the relocation walks it
    // (see nn/SpChunk.h); the list must lie inside, name each word once and only
    // whole words inside, and must not name a word of its own POF0 chunk.
    void List(uint32_t pof0, uint32_t at)
    {
        if (!Inside(at, 4)) {
            return Fail();
        }
        const uint32_t length = Word(m_base, at);
        if (!Inside(at, length)) {
            return Fail();
        }
        uint32_t i = at + 4;
        const uint32_t end = at + (length < 4 ? 4 : length);
        uint64_t position = 0;
        bool first = true;
        while (i < end) {
            const uint8_t b = m_base[i];
            const uint32_t bytes = (b & 0xC0) == 0xC0 ? 4 : (b & 0xC0) == 0x80 ? 2 : 1;
            if ((b & 0xC0) == 0 || bytes > end - i) {
                break;
            }
            uint32_t step = b & 0x3F;
            for (uint32_t k = 1; k < bytes; ++k) {
                step = step << 8 | m_base[i + k];
            }
            i += bytes;
            position += uint64_t(step) * 4;
            if ((step == 0 && !first) || position + 4 > m_size) {
                return Fail();
            }
            first = false;
            m_marks[position / 4] |= kListed;
        }
        for (uint32_t w = pof0 / 4; w < (end + 3) / 4; ++w) {
            if (m_marks[w] & kListed) {
                return Fail();
            }
        }
    }

    // A word read as a value (a count, an offset of the kernel's own): never listed.
    uint32_t Value(uint32_t at)
    {
        if (!Inside(at, 4) || (m_marks[at / 4] & kListed)) {
            Fail();
            return 0;
        }
        return Word(m_base, at);
    }

    // The target of the reference at `at` (kNone for none), its `need` bytes inside,
    // on a multiple of `align` bytes.
    uint32_t Ref(uint32_t at, uint64_t need, uint32_t align = 4)
    {
        if (!Inside(at, 4)) {
            Fail();
            return kNone;
        }
        const uint32_t v = Word(m_base, at);
        uint32_t target;
        if (m_relocated) {
            if (v == 0) {
                return kNone;
            }
            target = v - uint32_t(reinterpret_cast<uintptr_t>(m_base));
        } else if (m_marks[at / 4] & kListed) {
            target = v;
        } else {
            if (v != 0) {
                Fail();
            }
            return kNone;
        }
        if (target % align != 0 || !Inside(target, need)) {
            Fail();
            return kNone;
        }
        return target;
    }

    // A record that must be there; true when it is to be walked (not seen before).
    bool Record(uint32_t at, uint64_t need, uint8_t kind, uint32_t* target)
    {
        *target = Ref(at, need);
        if (*target == kNone) {
            Fail();
            return false;
        }
        return m_ok && Mark(*target, kind);
    }

    // True the first time a record of that kind is met at `at`.
    bool Mark(uint32_t at, uint8_t kind)
    {
        if (m_marks[at / 4] & kind) {
            return false;
        }
        m_marks[at / 4] |= kind;
        return true;
    }

    // A count and a reference to a table of that many references; the table's
    // offset, or kNone when it is empty.
    uint32_t Table(uint32_t countAt, uint32_t* count)
    {
        *count = Value(countAt);
        const uint32_t table = Ref(countAt + 4, uint64_t(*count) * 4);
        if (*count != 0 && table == kNone) {
            Fail();
        }
        return m_ok ? table : kNone;
    }

    // Each entry of a table of references to records of `need` bytes; `visit` walks a
    // record seen for the first time.
    template <typename Visit>
    void Entries(uint32_t countAt, uint32_t need, uint8_t kind, Visit visit)
    {
        uint32_t count;
        const uint32_t table = Table(countAt, &count);
        for (uint32_t i = 0; m_ok && table != kNone && i < count; ++i) {
            uint32_t record;
            if (Record(table + 4 * i, need, kind, &record)) {
                visit(record);
            }
        }
    }

    void Trunk(uint32_t t)
    {
        Entries(t + offsetof(_acdTrunkControl, messageNum), sizeof(_acdTrunkMessage), kMessage, [](uint32_t) {});
        Entries(t + offsetof(_acdTrunkControl, branchNum), sizeof(_acdBranchControl), kBranch,
                [this](uint32_t b) { Branch(b); });
    }

    void Branch(uint32_t b)
    {
        // A name is a string, read byte by byte: it may start at any byte.
        const uint32_t name = Ref(b + offsetof(_acdBranchControl, nodeName), 1, 1);
        if (name != kNone && !std::memchr(m_base + name, 0, m_size - name)) {
            Fail();
        }
        Entries(b + offsetof(_acdBranchControl, chainNum), sizeof(_acdBranchChain), kChain, [](uint32_t) {});
        Entries(b + offsetof(_acdBranchControl, leafNum), sizeof(_acdLeafControl), kLeaf,
                [this](uint32_t l) { Leaf(l); });
    }

    void Leaf(uint32_t l)
    {
        for (uint32_t k = 0; k < 4; ++k) {
            Entries(l + offsetof(_acdLeafControl, resource) + k * sizeof(_acdResourceList), 4, 0, [](uint32_t) {});
        }
        Entries(l + offsetof(_acdLeafControl, momListNum), sizeof(_acdMomentumList), kMomList,
                [this](uint32_t m) {
                    Entries(m + offsetof(_acdMomentumList, num), sizeof(_acdMomentum), kMomentum,
                            [this](uint32_t x) { Ref(x + offsetof(_acdMomentum, param), 1); });
                });
    }

    void Fail() { m_ok = false; }
    bool Inside(uint64_t at, uint64_t bytes) const { return at + bytes <= m_size; }

private:
    const uint8_t* m_base;
    uint32_t m_size;
    bool m_relocated;
    uint8_t* m_marks;
    bool m_ok;
};

// The walk shared by both chunks: the POF0 list, the header's words (never listed),
// then the table of 8-byte entries {reference, value word} after the header, whose
// count lies at 0x14; `entry` checks the target of each non-zero reference.
template <typename Entry>
bool WalkTable(const SpChunk* chunk, uint32_t size, bool relocated, uint32_t pof0, uint32_t table, Entry entry)
{
    Walk w(chunk, size, relocated);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(chunk);
    if (!relocated && w.Ok()) {
        w.List(pof0, pof0 + Word(base, pof0 + 8));
    }
    for (uint32_t at = 0; at < table; at += 4) {
        w.Value(at);
    }
    const uint32_t n = w.Value(offsetof(_acdHeader, trunkNum));
    if (!w.Inside(table, uint64_t(n) * 8)) {
        return false;
    }
    for (uint32_t i = 0; w.Ok() && i < n; ++i) {
        w.Value(table + 8 * i + 4);
        const uint32_t target = w.Ref(table + 8 * i, sizeof(SpChunk));
        if (target != kNone && w.Ok()) {
            entry(w, base, target);
        }
    }
    return w.Ok();
}

bool WalkABDA(const SpChunk* chunk, uint32_t size, bool relocated, uint32_t pof0)
{
    return WalkTable(chunk, size, relocated, pof0, offsetof(_acdHeader, trunks),
                     [](Walk& w, const uint8_t*, uint32_t sub) {
                         // The sub-chunk's own head says where its record lies.
                         const uint64_t t = uint64_t(sub) + w.Value(sub + offsetof(SpChunk, data_offset));
                         if (!w.Ok() || t % 4 != 0 || !w.Inside(t, sizeof(_acdTrunkControl))) {
                             w.Fail();
                         } else if (w.Mark(uint32_t(t), kTrunk)) {
                             w.Trunk(uint32_t(t));
                         }
                     });
}

bool WalkABRS(const SpChunk* chunk, uint32_t size, bool relocated, uint32_t pof0)
{
    return WalkTable(chunk, size, relocated, pof0, offsetof(_abrHeader, entries),
                     [](Walk& w, const uint8_t*, uint32_t c) {
                         // An essence reads its chunk as far as the head's size word says
                         // (the size after the tag and size words); a listed size word
                         // would grow by the base address when the chunk is relocated.
                         const uint32_t bytes = w.Value(c + 4);
                         if (!w.Ok() || !w.Inside(uint64_t(c) + 8, bytes)) {
                             w.Fail();
                         }
                     });
}

struct ChunkKind {
    uint32_t tag;
    const char* name;
    bool versioned;
    bool (*walk)(const SpChunk*, uint32_t, bool, uint32_t);
    uint32_t headerSize;
};

const ChunkKind kABDA = {kTagABDA, "ABDA", true, WalkABDA, offsetof(_acdHeader, trunks)};
const ChunkKind kABRS = {kTagABRS, "ABRS", false, WalkABRS, offsetof(_abrHeader, entries)};

// The shared steps of both solves; the flag word is left to the caller.
bool Solve(SpChunk* chunk, uint32_t size, const ChunkKind& kind)
{
    if (!chunk) {
        SpkLogPrint("[Ack][Err]%s chunk is NULL.\n", kind.name);
        return false;
    }
    if (size < sizeof(SpChunk) || TagOf(chunk) != kind.tag) {
        SpkLogPrint("[Ack][Err]%s is wrong.\n", kind.name);
        return false;
    }
    const uint8_t* base = reinterpret_cast<const uint8_t*>(chunk);
    if (chunk->flags & SP_CHUNK_RELOCATED) {
        if (size < kind.headerSize || !kind.walk(chunk, size, true, 0)) {
            SpkLogPrint("[Ack][Err]%s is damaged.\n", kind.name);
            return false;
        }
        return true;
    }
    if (size < kind.headerSize) {
        SpkLogPrint("[Ack][Err]%s is damaged.\n", kind.name);
        return false;
    }
    const uint32_t version = Word(base, 0x10);
    if (kind.versioned && version != ACK_DATA_VERSION) {
        SpkLogPrint("[Ack][Err]ABDA(Mistrel Native Data) Version is incorrect.\n");
        SpkLogPrint("[Ack][Err] -> Vessary : Ver%8d R%d.\n", int(ACK_DATA_VERSION / 100), int(ACK_DATA_VERSION % 100));
        SpkLogPrint("[Ack][Err] -> ABDA    : Ver%8d R%d.\n", int(version / 100), int(version % 100));
        return false;
    }
    const uint32_t pof0 = Word(base, 0x18);
    if (pof0 % 4 != 0 || uint64_t(pof0) + sizeof(SpChunk) > size || Word(base, pof0) != kTagPOF0) {
        SpkLogPrint("[Ack][Err]Not found POF0.\n");
        return false;
    }
    const uint32_t listAt = Word(base, pof0 + offsetof(SpChunk, data_offset));
    if (uint64_t(pof0) + listAt + 4 > size || (pof0 + listAt) % 4 != 0 || !kind.walk(chunk, size, false, pof0) ||
        !SpkPOF0_ManualInitializeChecked(chunk, size, base + pof0 + listAt, size - pof0 - listAt)) {
        SpkLogPrint("[Ack][Err]%s is damaged.\n", kind.name);
        return false;
    }
    return true;
}

bool Relocated(const SpChunk* chunk) { return chunk->flags & SP_CHUNK_RELOCATED; }

} // namespace

uint32_t AckChunkExtent(const SpChunk* chunk)
{
    const uint64_t extent = uint64_t(chunk->data_offset) + chunk->size;
    return extent > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(extent);
}

_acdHeader* AckSolveChunkABDA(SpChunk* chunk) { return AckSolveChunkABDA(chunk, chunk ? AckChunkExtent(chunk) : 0); }

_acdHeader* AckSolveChunkABDA(SpChunk* chunk, unsigned int size)
{
    if (!Solve(chunk, size, kABDA)) {
        return nullptr;
    }
    chunk->flags = SP_CHUNK_RELOCATED;
    return reinterpret_cast<_acdHeader*>(chunk);
}

_abrHeader* AckSolveChunkABRS(SpChunk* chunk) { return AckSolveChunkABRS(chunk, chunk ? AckChunkExtent(chunk) : 0); }

_abrHeader* AckSolveChunkABRS(SpChunk* chunk, unsigned int size)
{
    if (!Solve(chunk, size, kABRS)) {
        return nullptr;
    }
    chunk->flags |= SP_CHUNK_RELOCATED;
    return reinterpret_cast<_abrHeader*>(chunk);
}

int AckVersionCheckABDA(SpChunk* chunk)
{
    return chunk && TagOf(chunk) == kTagABDA && reinterpret_cast<_acdHeader*>(chunk)->version == ACK_DATA_VERSION;
}

int AckVersionCheckABRS(SpChunk* chunk)
{
    return chunk && TagOf(chunk) == kTagABRS && reinterpret_cast<_abrHeader*>(chunk)->version == ACK_DATA_VERSION;
}

uint32_t AckGetTrunkNum(_acdHeader* header)
{
    return header && TagOf(&header->head) == kTagABDA ? header->trunkNum : 0;
}

namespace {

const _acdTrunkTable* TrunkEntry(_acdHeader* header, unsigned int index)
{
    if (!header || TagOf(&header->head) != kTagABDA || !Relocated(&header->head) || index >= header->trunkNum) {
        return nullptr;
    }
    return &header->trunks[index];
}

const _abrEntry* ResourceEntry(_abrHeader* header, unsigned int index)
{
    if (!header || TagOf(&header->head) != kTagABRS || !Relocated(&header->head) || index >= header->resourceNum) {
        return nullptr;
    }
    return &header->entries[index];
}

} // namespace

_acdTrunkControl* AckGetTrunkData(_acdHeader* header, unsigned int index)
{
    const _acdTrunkTable* e = TrunkEntry(header, index);
    if (!e || !e->trunk) {
        return nullptr;
    }
    return reinterpret_cast<_acdTrunkControl*>(reinterpret_cast<uint8_t*>(e->trunk) + e->trunk->data_offset);
}

uint32_t AckGetTrunkParam(_acdHeader* header, unsigned int index)
{
    const _acdTrunkTable* e = TrunkEntry(header, index);
    return e ? e->param : 0;
}

uint32_t AckGetResourceNum(_abrHeader* header)
{
    return header && TagOf(&header->head) == kTagABRS ? header->resourceNum : 0;
}

SpChunk* AckGetResourceData(_abrHeader* header, unsigned int index)
{
    const _abrEntry* e = ResourceEntry(header, index);
    return e ? e->chunk : nullptr;
}

uint32_t AckGetVirtualResourceId(_abrHeader* header, unsigned int index)
{
    const _abrEntry* e = ResourceEntry(header, index);
    return e ? e->virtualId : 0;
}

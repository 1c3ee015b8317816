#include "system/IzIZCA.h"

#include "system/IzChunkUtility.h"
#include "system/IzError.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

_t_IzChunkPlugin gIzCP = {IZ_CNK_ID_IZCA, IzIZCA_Initialize, IzIZCA_Release, IzIZCA_ClrAdrInfo};
_t_IzChunkPlugin gIzCP_EOFC = {IZ_CNK_ID_EOFC, nullptr, nullptr, nullptr};

namespace {

// Pointer words of a relocated container are 32-bit addresses.
uint32_t AddressOf(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

const IzChunk* Head(const void* c) { return static_cast<const IzChunk*>(c); }

uint32_t* Words(const void* c, uint32_t offset)
{
    return reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(c)) + offset);
}

uint32_t ListCount(const void* c) { return *Words(c, Head(c)->headerSize); }

IzIZCAList* Lists(const void* c)
{
    return reinterpret_cast<IzIZCAList*>(Words(c, Head(c)->headerSize + 8));
}

bool Relocated(const void* c) { return (Head(c)->word0 & IZ_IZCA_FLAG_RELOCATED) != 0; }

uint32_t EntryTotal(const void* c)
{
    uint32_t n = 0;
    const IzIZCAList* lists = Lists(c);
    for (uint32_t i = 0, l = ListCount(c); i < l; ++i)
        n += lists[i].count;
    return n;
}

uint32_t* Entries(const void* c) { return Words(c, Head(c)->headerSize + 8 + 8 * ListCount(c)); }

// The non-empty entries of a container, relocated or not.
uint32_t ChunkCount(const void* c)
{
    const uint32_t* entry = Entries(c);
    uint32_t k = 0;
    for (uint32_t i = 0, n = EntryTotal(c); i < n; ++i)
        k += entry[i] != 0;
    return k;
}

bool Refuse(const char* why, uint32_t where)
{
    IzErrorPrint("IZCA container is broken: %s (at %u).", why, where);
    return false;
}

// The container's tables and chunks must lie inside `limit` bytes; in the relocated
// form the pointers are checked as offsets from the container.
bool CheckContainer(const void* c, uint64_t limit)
{
    if (reinterpret_cast<uintptr_t>(c) % 4 != 0)
        return Refuse("container not on a word boundary", 0);
    const IzChunk* h = Head(c);
    uint64_t extent = h->Extent();
    if (limit && extent > limit)
        return Refuse("stored size larger than its block", h->dataSize);
    limit = extent;
    uint32_t hs = h->headerSize;
    if (hs < IZ_CNK_HEADER_SIZE || hs % 4 != 0 || uint64_t(hs) + 8 > limit)
        return Refuse("bad header size", hs);
    const uint32_t base = Relocated(c) ? AddressOf(c) : 0;
    uint64_t lists = ListCount(c);
    uint64_t table = uint64_t(hs) + 8 + 8 * lists;
    if (table > limit)
        return Refuse("list table outside the container", hs);
    const IzIZCAList* rec = Lists(c);
    uint64_t n = 0;
    for (uint64_t i = 0; i < lists; ++i)
        n += rec[i].count;
    uint64_t table_end = table + 4 * n;
    if (table_end > limit)
        return Refuse("entry table outside the container", uint32_t(table));
    for (uint64_t i = 0; i < lists; ++i) {
        if (rec[i].offset == 0) {
            if (rec[i].count != 0)
                return Refuse("entries without an entry array", uint32_t(i));
            continue;
        }
        uint64_t off = uint32_t(rec[i].offset - base);
        if (off < table || off % 4 != 0 || off + 4ull * rec[i].count > table_end)
            return Refuse("entry array outside the entry table", uint32_t(i));
    }
    const uint32_t* entry = Entries(c);
    std::vector<std::pair<uint64_t, uint64_t>> spans; // [first byte, end) of every chunk
    spans.reserve(n);
    for (uint64_t i = 0; i < n; ++i) {
        if (entry[i] == 0)
            continue;
        uint64_t off = uint32_t(entry[i] - base);
        if (off < table_end || off % 4 != 0 || off + IZ_CNK_HEADER_SIZE > limit)
            return Refuse("entry outside the chunk area", uint32_t(table + 4 * i));
        const IzChunk* k = reinterpret_cast<const IzChunk*>(static_cast<const uint8_t*>(c) + off);
        if (k->headerSize < IZ_CNK_HEADER_SIZE || off + k->Extent() > limit)
            return Refuse("chunk runs past the container", uint32_t(off));
        spans.emplace_back(off, off + k->Extent());
    }
    // Chunks share no byte: a nested container relocating its tables, or a plug-in
    // working on its chunk, would otherwise rewrite another chunk's header or data (a
    // size word turned into an address), and two entries naming one chunk would
    // relocate it twice.
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].first < spans[i - 1].second)
            return Refuse("chunks overlap", uint32_t(spans[i].first));
    return true;
}

enum class Pass { Initialize, Release, ClrAdrInfo };

// Hands the first `upTo` non-empty entries' chunks of a relocated container to the
// utility, with the bytes the chunk may use (its stored extent). A plug-in that changes
// its chunk's size, or one whose size no longer fits, stops the walk with an error.
// Returns the number of chunks handed over without fault.
uint32_t Dispatch(const void* c, IzChunkUtility* utility, void* arg, Pass pass, uint32_t upTo = UINT32_MAX)
{
    const IzIZCAList* rec = Lists(c);
    const uint64_t end = Head(c)->Extent();
    uint32_t done = 0;
    for (uint32_t i = 0, l = ListCount(c); i < l; ++i) {
        const uint32_t* entry = reinterpret_cast<const uint32_t*>(uintptr_t(rec[i].offset));
        for (uint32_t j = 0; j < rec[i].count; ++j) {
            if (!entry[j])
                continue;
            if (done == upTo)
                return done;
            IzChunk* k = reinterpret_cast<IzChunk*>(uintptr_t(entry[j]));
            uint64_t off = uint32_t(entry[j] - AddressOf(c));
            const uint64_t extent = k->Extent();
            if (k->headerSize < IZ_CNK_HEADER_SIZE || off + extent > end) {
                Refuse("chunk changed size", uint32_t(off));
                return done;
            }
            unsigned int length = static_cast<unsigned int>(extent);
            if (pass == Pass::Initialize)
                utility->CnkInitialize(k, arg, length);
            else if (pass == Pass::Release)
                utility->CnkRelease(k, arg, length);
            else
                utility->CnkClrAdrInfo(k, arg, length);
            if (k->Extent() != extent) {
                Refuse("chunk changed size", uint32_t(off));
                return done;
            }
            ++done;
        }
    }
    return done;
}

// Adds (or takes away) the container's address to every non-zero table word.
void Relocate(void* c, int direction)
{
    const uint32_t delta = direction > 0 ? AddressOf(c) : 0u - AddressOf(c);
    IzIZCAList* rec = Lists(c);
    uint32_t lists = ListCount(c);
    uint32_t n = 0;
    for (uint32_t i = 0; i < lists; ++i) {
        if (rec[i].offset)
            rec[i].offset += delta;
        n += rec[i].count;
    }
    uint32_t* entry = Entries(c);
    for (uint32_t i = 0; i < n; ++i)
        if (entry[i])
            entry[i] += delta;
}

bool IsContainer(const void* c, unsigned int length)
{
    if (!c)
        return false;
    if (length && length < IZ_CNK_HEADER_SIZE)
        return Refuse("block shorter than a chunk header", length);
    return Head(c)->IdNumber() == IZ_CNK_ID_IZCA;
}

} // namespace

int IzIZCA_Check(const void* container, unsigned int length)
{
    if (!container)
        return 0;
    if (length && length < IZ_CNK_HEADER_SIZE)
        return Refuse("block shorter than a chunk header", length);
    return CheckContainer(container, length);
}

int IzIZCA_Initialize(void* container, IzChunkUtility* utility, void* arg, unsigned int length)
{
    if (!IsContainer(container, length) || !CheckContainer(container, length))
        return 0;
    if (Relocated(container))
        return 1;
    Relocate(container, +1);
    if (utility) {
        const uint32_t chunks = ChunkCount(container);
        const uint32_t done = Dispatch(container, utility, arg, Pass::Initialize);
        if (done != chunks) {
            // Refused: the chunks initialised so far go back to their stored form,
            // then the table, so that nothing is handed out half relocated.
            Dispatch(container, utility, arg, Pass::ClrAdrInfo, done);
            Relocate(container, -1);
            return 0;
        }
    }
    static_cast<IzChunk*>(container)->word0 |= IZ_IZCA_FLAG_RELOCATED;
    return 1;
}

int IzIZCA_ClrAdrInfo(void* container, IzChunkUtility* utility, void* arg, unsigned int length)
{
    if (!IsContainer(container, length) || !CheckContainer(container, length))
        return 0;
    if (!Relocated(container))
        return 1;
    if (utility)
        Dispatch(container, utility, arg, Pass::ClrAdrInfo);
    Relocate(container, -1);
    static_cast<IzChunk*>(container)->word0 &= uint16_t(~IZ_IZCA_FLAG_RELOCATED);
    return 1;
}

int IzIZCA_Release(void* container, IzChunkUtility* utility, void* arg, unsigned int length)
{
    // Only a relocated container holds pointers; a nested one that its own check
    // refused is still in stored form and its offsets must not be followed.
    if (utility && IsContainer(container, length) && Relocated(container) && CheckContainer(container, length))
        Dispatch(container, utility, arg, Pass::Release);
    return 1;
}

unsigned int IzIZCA_GetNumList(const void* container) { return ListCount(container); }

unsigned int IzIZCA_GetNumCnkUnderList(const void* container, unsigned int list)
{
    return Lists(container)[list].count;
}

unsigned int IzIZCA_GetNumCnkAll(const void* container) { return EntryTotal(container); }

IzChunk* IzIZCA_GetCnk(const void* container, unsigned int list, unsigned int index)
{
    const uint32_t* entry = reinterpret_cast<const uint32_t*>(uintptr_t(Lists(container)[list].offset));
    return reinterpret_cast<IzChunk*>(uintptr_t(entry[index]));
}

int IzIZCA_PrintCnkInformation(const void* container)
{
    if (!container)
        return 0;
    printf("//***** IZCA Informations. *****//\n");
    for (uint32_t i = 0, l = IzIZCA_GetNumList(container); i < l; ++i) {
        uint32_t count = IzIZCA_GetNumCnkUnderList(container, i);
        printf("List No.%03d(%3d) : ", int(i), int(count));
        for (uint32_t j = 0; j < count; ++j) {
            if (j > 0 && j % 5 == 0)
                printf("\n%19s", "");
            const IzChunk* k = IzIZCA_GetCnk(container, i, j);
            if (k)
                printf("[%c%c%c%c] ", k->id[0], k->id[1], k->id[2], k->id[3]);
            else
                printf("[----] ");
        }
        printf("\n");
    }
    const IzChunk* h = Head(container);
    printf("\nSize\n");
    printf("  Header : %d\n", int(h->headerSize));
    printf("  Data   : %d\n", int(h->dataSize));
    const IzChunk* end = reinterpret_cast<const IzChunk*>(static_cast<const uint8_t*>(container) + h->Extent());
    uint32_t total = uint32_t(h->Extent());
    if (end->IdNumber() == IZ_CNK_ID_EOFC) {
        printf("  EOFC   : %d\n", int(end->headerSize + end->dataSize));
        total += end->headerSize + end->dataSize;
    } else {
        printf("  EOFC   : none\n");
    }
    printf("  Total  : %d\n", int(total));
    return 1;
}

_t_IzChunkPlugin* IzIZCA_GetPluginInfo() { return &gIzCP; }

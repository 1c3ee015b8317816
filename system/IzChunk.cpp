#include "system/IzChunk.h"

#include "system/IzError.h"

#include <cstring>

namespace {

// Walks the list; n counts the matches still to pass over.
IzChunk* SearchList(IzChunk* first, uint32_t id, int n, uint32_t limit)
{
    if (!first)
        return nullptr;
    uint8_t* base = reinterpret_cast<uint8_t*>(first);
    uint64_t sum = 0;
    for (;;) {
        IzChunk* c = reinterpret_cast<IzChunk*>(base + sum);
        // Stored sizes come from files: a header that does not fit the block, or one
        // that would not move the walk forward, ends the search as a broken list.
        if (limit && sum + IZ_CNK_HEADER_SIZE > limit) {
            IzErrorPrint("chunk list is broken: header at %u runs past %u.", uint32_t(sum), limit);
            return nullptr;
        }
        if (c->headerSize < IZ_CNK_HEADER_SIZE) {
            IzErrorPrint("chunk list is broken: header size %u at %u.", c->headerSize, uint32_t(sum));
            return nullptr;
        }
        if (c->IdNumber() == id) {
            if (limit && sum + c->Extent() > limit) {
                IzErrorPrint("chunk list is broken: chunk at %u runs past %u.", uint32_t(sum), limit);
                return nullptr;
            }
            if (n == 0)
                return c;
            --n;
        }
        sum += c->Extent();
        if (limit && sum >= limit)
            return nullptr;
        if (c->IdNumber() == IZ_CNK_ID_EOFC)
            return nullptr;
    }
}

} // namespace

IzChunk* IzCnkSearch(IzChunk* first, uint32_t id, uint32_t limit)
{
    return SearchList(first, id, 0, limit);
}

IzChunk* IzCnkSearchNum(IzChunk* first, uint32_t id, int n, uint32_t limit)
{
    return SearchList(first, id, n, limit);
}

IzChunk* IzChunk::Search(uint32_t id, uint32_t limit) { return SearchList(this, id, 0, limit); }

IzChunk* IzChunk::SearchNum(uint32_t id, int n, uint32_t limit)
{
    return SearchList(this, id, n, limit);
}

int IzCnkWriteEOFCInfo(void* where)
{
    if (!where)
        return 0;
    IzChunk end{{'E', 'O', 'F', 'C'}, 0, IZ_CNK_HEADER_SIZE, 0, 0};
    memcpy(where, &end, sizeof end);
    return 1;
}

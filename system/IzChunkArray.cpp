/*
 * Builds an IZCA container from heap copies of chunks and of an optional header block. The copies
 * hang as entries on a linked list of lists, and sizing and writing walk that structure in the
 * same order, so the reported size and the stored offsets agree. Attach the chunks and header data
 * and set the padding first, then take the size, hand over a buffer of at least that many bytes,
 * and write last. Anything attached after the buffer is handed over makes the output longer than
 * the bytes that were measured and cleared.
 */
#include "system/IzChunkArray.h"

#include "system/IzHeap.h"
#include "system/IzIZCA.h"

#include <cstring>

IzChunkArray::IzChunkArray()
    : m_valid(1), m_list(nullptr), m_out(nullptr), m_header(nullptr), m_headerLength(0), m_padding(4)
{
}

IzChunkArray::~IzChunkArray()
{
    // Must run before m_valid is cleared: ClearAllChunk returns at once on a builder that is not
    // valid, and the copies would stay allocated.
    ClearAllChunk();
    m_valid = 0;
}

int IzChunkArray::AttachChunk(const void* chunk, int list)
{
    if (!m_valid || list < 0)
        return 0;
    // link is the pointer to fill next, so the first list and later ones are made alike. Asking
    // for list 2 on an empty builder makes lists 0, 1 and 2; lists made before a failed allocation
    // stay attached.
    _t_IzCA_HeadList** link = &m_list;
    _t_IzCA_HeadList* target = nullptr;
    for (int i = 0; i <= list; ++i) {
        if (!*link) {
            auto* l = static_cast<_t_IzCA_HeadList*>(IzHeapAlloc(sizeof(_t_IzCA_HeadList), 0));
            if (!l)
                return 0;
            *l = {nullptr, nullptr, 0, 0};
            *link = l;
        }
        target = *link;
        link = &target->next;
    }
    void* copy = nullptr;
    if (chunk) {
        uint64_t size = static_cast<const IzChunk*>(chunk)->Extent();
        if (size > 0xFFFFFFFFull)
            return 0;
        copy = IzHeapAlloc(static_cast<unsigned int>(size), 0);
        if (!copy)
            return 0;
        memcpy(copy, chunk, static_cast<size_t>(size));
    }
    auto* e = static_cast<_t_IzCA_Entry*>(IzHeapAlloc(sizeof(_t_IzCA_Entry), 0));
    if (!e) {
        if (copy)
            IzHeapFree(copy, 0);
        return 0;
    }
    *e = {nullptr, copy, 0};
    // Appending at the tail makes an entry's index equal to its order of attachment, which is the
    // order Out writes.
    _t_IzCA_Entry** tail = &target->first;
    while (*tail)
        tail = &(*tail)->next;
    *tail = e;
    ++target->count;
    return 1;
}

int IzChunkArray::AttachHeaderData(const void* data, unsigned int length)
{
    if (!m_valid || !data || length == 0)
        return 0;
    // The new copy is made before the old one is freed, so a failed allocation leaves the earlier
    // header data in place.
    void* copy = IzHeapAlloc(length, 0);
    if (!copy)
        return 0;
    memcpy(copy, data, length);
    if (m_header)
        IzHeapFree(m_header, 0);
    m_header = copy;
    m_headerLength = length;
    return 1;
}

int IzChunkArray::SetPaddingSize(unsigned int unit)
{
    if (unit == 0 || unit % 4 != 0)
        return 0;
    m_padding = unit;
    return 1;
}

int IzChunkArray::AttachOutAdr(void* buffer)
{
    if (!m_valid || !buffer)
        return 0;
    m_out = static_cast<uint8_t*>(buffer);
    // Out skips the padding gaps, so this clearing is what makes them zero.
    memset(m_out, 0, GetSize());
    return 1;
}

unsigned int IzChunkArray::Pad(uint64_t n) const
{
    // Rounds up to the padding unit: 10 with a unit of 4 gives 13 / 4 * 4 = 12. The unit must not
    // be 0, which SetPaddingSize refuses.
    return static_cast<unsigned int>((n + m_padding - 1) / m_padding * m_padding);
}

unsigned int IzChunkArray::ListCount() const
{
    unsigned int n = 0;
    for (const _t_IzCA_HeadList* l = m_list; l; l = l->next)
        ++n;
    return n;
}

unsigned int IzChunkArray::EntryCount() const
{
    unsigned int n = 0;
    for (const _t_IzCA_HeadList* l = m_list; l; l = l->next)
        n += l->count;
    return n;
}

unsigned int IzChunkArray::GetSize()
{
    if (!m_valid || !m_list)
        return 0;
    // With no header data, one list and one chunk of 20 bytes at padding 4, this is 16 + 8 + 8 + 4
    // = 36; the chunk brings it to 56 and the end chunk to 72.
    unsigned int total = Pad(16ull + m_headerLength + 8 + 8ull * ListCount() + 4ull * EntryCount());
    for (const _t_IzCA_HeadList* l = m_list; l; l = l->next)
        for (const _t_IzCA_Entry* e = l->first; e; e = e->next)
            if (e->chunk)
                total = Pad(uint64_t(total) + static_cast<const IzChunk*>(e->chunk)->Extent());
    return total + IZ_CNK_HEADER_SIZE;
}

int IzChunkArray::Out()
{
    if (!m_valid || !m_list || !m_out)
        return 0;
    const unsigned int h = m_headerLength;
    const unsigned int lists = ListCount();
    const unsigned int table = 24 + h + 8 * lists;
    // Offsets first: entry arrays list after list, chunks in order, each padded.
    unsigned int before = 0;
    unsigned int at = Pad(uint64_t(table) + 4ull * EntryCount());
    for (_t_IzCA_HeadList* l = m_list; l; l = l->next) {
        // before counts the entries of earlier lists, at 4 bytes each. An empty list stores offset
        // 0.
        l->outOffset = l->count ? table + 4 * before : 0;
        before += l->count;
        for (_t_IzCA_Entry* e = l->first; e; e = e->next) {
            e->outOffset = 0;
            if (!e->chunk)
                continue;
            e->outOffset = at;
            at = Pad(uint64_t(at) + static_cast<const IzChunk*>(e->chunk)->Extent());
        }
    }
    const unsigned int total = at + IZ_CNK_HEADER_SIZE;

    // The data size leaves out the header area (h + 16) and the end chunk (16), so the container's
    // extent is exactly `at`, where a list walk then finds the end chunk.
    IzChunk head{{'I', 'Z', 'C', 'A'}, total - h - 32, h + 16, 0, 0};
    memcpy(m_out, &head, sizeof head);
    if (h)
        memcpy(m_out + 16, m_header, h);
    uint32_t words[2] = {lists, 0};
    memcpy(m_out + 16 + h, words, sizeof words);
    uint8_t* rec = m_out + 24 + h;
    uint8_t* entry = m_out + table;
    for (const _t_IzCA_HeadList* l = m_list; l; l = l->next) {
        IzIZCAList r{l->outOffset, l->count};
        memcpy(rec, &r, sizeof r);
        rec += sizeof r;
        for (const _t_IzCA_Entry* e = l->first; e; e = e->next) {
            memcpy(entry, &e->outOffset, 4);
            entry += 4;
            if (e->chunk)
                memcpy(m_out + e->outOffset, e->chunk,
                       static_cast<size_t>(static_cast<const IzChunk*>(e->chunk)->Extent()));
        }
    }
    IzCnkWriteEOFCInfo(m_out + at);
    return 1;
}

int IzChunkArray::ClearAllChunk()
{
    if (!m_valid)
        return 0;
    while (m_list) {
        _t_IzCA_HeadList* l = m_list;
        m_list = l->next;
        while (l->first) {
            _t_IzCA_Entry* e = l->first;
            l->first = e->next;
            if (e->chunk)
                IzHeapFree(e->chunk, 0);
            IzHeapFree(e, 0);
        }
        IzHeapFree(l, 0);
    }
    if (m_header)
        IzHeapFree(m_header, 0);
    m_header = nullptr;
    m_headerLength = 0;
    return 1;
}

void IzChunkArray::PrintAllInformation() {}

/*
 * Applies, undoes and builds the lists that name the address words of a chunk. WalkList decodes
 * for every reader; AddBase uses it to add or subtract the base, and the checked entry point walks
 * once to test and once to write. On the writing side, SpChunkAddress gathers word addresses in
 * any order, and sorts and encodes them only when the size or the output is asked for. Addresses
 * are handled as 32-bit values throughout, like the stored words.
 */
#include "nn/SpChunk.h"

#include <cstring>

namespace {

uint32_t LoadWord(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

void StoreWord(uint8_t* p, uint32_t w) { std::memcpy(p, &w, 4); }

// One pass over a list. The length word bounds every read; a code that would run
// past it, or a zero byte, ends the list.
template <typename Fn>
void WalkList(const uint8_t* list, uint32_t length, Fn fn)
{
    // Besides rejecting a list too short for its own length word, this keeps the subtraction below
    // from wrapping to a huge count.
    if (length < 4) {
        return;
    }
    const uint8_t* p = list + 4;
    uint32_t remaining = length - 4;
    // Held in 64 bits because one long code can already move almost 4 GiB; a wrapped sum could
    // slip past the caller's range check.
    uint64_t position = 0;
    while (remaining != 0) {
        const uint8_t b = p[0];
        const uint32_t bytes = (b & 0xC0) == 0xC0 ? 4 : (b & 0xC0) == 0x80 ? 2 : 1;
        if ((b & 0xC0) == 0 || bytes > remaining) {
            return;
        }
        // The low six bits are the high part of the step. The bytes 80 50 (hex) give a step of 80
        // words, so the position moves on by 320 bytes.
        uint32_t step = b & 0x3F;
        for (uint32_t i = 1; i < bytes; ++i) {
            step = step << 8 | p[i];
        }
        p += bytes;
        remaining -= bytes;
        position += uint64_t(step) * 4;
        if (!fn(position)) {
            return;
        }
    }
}

void AddBase(uint8_t* base, const uint8_t* list, int64_t sign)
{
    // A sign of -1 becomes 0xFFFFFFFF, and the product is the negated base modulo 2^32, so one
    // addition serves both directions.
    const uint32_t delta = uint32_t(reinterpret_cast<uintptr_t>(base)) * uint32_t(sign);
    WalkList(list, LoadWord(list), [&](uint64_t position) {
        uint8_t* w = base + uint32_t(position);
        StoreWord(w, LoadWord(w) + delta);
        return true;
    });
}

} // namespace

int SpkPOF0_ManualInitialize(SpChunk* base, SpChunk* list)
{
    if (!base || !list) {
        return 0;
    }
    AddBase(reinterpret_cast<uint8_t*>(base), reinterpret_cast<const uint8_t*>(list), 1);
    return 1;
}

int SpkPOF0_ManualClrAdrInfo(unsigned char* base, int* list)
{
    if (!base || !list) {
        return 0;
    }
    AddBase(base, reinterpret_cast<const uint8_t*>(list), -1);
    return 1;
}

int SpkPOF0_ManualInitializeChecked(SpChunk* base, unsigned int chunkSize, const void* list, unsigned int listSize)
{
    if (!base || !list || listSize < 4) {
        return 0;
    }
    const uint8_t* l = static_cast<const uint8_t*>(list);
    const uint32_t length = LoadWord(l);
    if (length > listSize) {
        return 0;
    }
    // Starts true so that a list without codes passes and the function answers 1.
    bool inside = true;
    WalkList(l, length, [&](uint64_t position) {
        // The whole word must fit: with a chunkSize of 16, position 12 passes and 16 stops the
        // walk before anything has been written.
        inside = position + 4 <= chunkSize;
        return inside;
    });
    if (!inside) {
        return 0;
    }
    AddBase(reinterpret_cast<uint8_t*>(base), l, 1);
    return 1;
}

// --- Writer -------------------------------------------------------------------------

SpChunkAddress::SpChunkAddress(SpChunk* chunk)
    : m_valid(chunk ? 1 : 0), m_chunk(reinterpret_cast<uint8_t*>(chunk)), m_size(0), m_nodes(nullptr)
{
}

SpChunkAddress::~SpChunkAddress()
{
    _spChunkAddressNode* n = m_nodes;
    while (n) {
        _spChunkAddressNode* next = n->next;
        _spkFree(n);
        n = next;
    }
}

int SpChunkAddress::AttachOffsetAddress(unsigned int* address)
{
    if (!m_valid) {
        return 0;
    }
    if (!address) {
        return 1;
    }
    const uint32_t a = uint32_t(reinterpret_cast<uintptr_t>(address));
    const uint32_t start = uint32_t(reinterpret_cast<uintptr_t>(m_chunk));
    // A list can only name words on the chunk's 4-byte grid at or after its start.
    if (a < start || (a - start) % 4 != 0) {
        return 0;
    }
    // The search for a duplicate ends on the last null link, which is where the new node is hung,
    // so an empty list needs no special case.
    _spChunkAddressNode** link = &m_nodes;
    for (; *link; link = &(*link)->next) {
        if ((*link)->address == a) {
            return 0;
        }
    }
    auto* node = static_cast<_spChunkAddressNode*>(_spkAlloc(sizeof(_spChunkAddressNode)));
    if (!node) {
        return 0;
    }
    *node = _spChunkAddressNode{nullptr, a, 0, 0, 0};
    *link = node;
    return 1;
}

int SpChunkAddress::AttachOffsetAddressEx(unsigned int offset)
{
    if (!m_valid) {
        return 0;
    }
    uint8_t* word = m_chunk + offset;
    const uint32_t value = LoadWord(word);
    if (value == 0) {
        return 1;
    }
    // Recording comes first, so a word refused as a duplicate keeps its offset and does not lose
    // the base twice. With the chunk at 0x1000, a pointer of 0x1040 becomes 0x40.
    const int recorded = AttachOffsetAddress(reinterpret_cast<unsigned int*>(word));
    if (recorded) {
        StoreWord(word, value - uint32_t(reinterpret_cast<uintptr_t>(m_chunk)));
    }
    return recorded;
}

// Ascending addresses, by relinking the nodes (merge sort of the singly linked list).
void SpChunkAddress::_sortOffsetAddress()
{
    auto merge = [](_spChunkAddressNode* a, _spChunkAddressNode* b) {
        _spChunkAddressNode head{};
        _spChunkAddressNode* tail = &head;
        while (a && b) {
            // A reference to whichever run head is lower, so advancing it below moves that run on
            // and leaves the other alone.
            _spChunkAddressNode*& lower = a->address <= b->address ? a : b;
            tail->next = lower;
            tail = lower;
            lower = lower->next;
        }
        tail->next = a ? a : b;
        return head.next;
    };
    // Bottom-up: merge runs of width 1, 2, 4 ... until one run is left.
    for (uint32_t width = 1;; width *= 2) {
        _spChunkAddressNode* rest = m_nodes;
        _spChunkAddressNode head{};
        _spChunkAddressNode* tail = &head;
        uint32_t merges = 0;
        while (rest) {
            _spChunkAddressNode* a = rest;
            _spChunkAddressNode* p = a;
            for (uint32_t i = 1; i < width && p->next; ++i) p = p->next;
            _spChunkAddressNode* b = p->next;
            p->next = nullptr;
            p = b;
            for (uint32_t i = 1; i < width && p && p->next; ++i) p = p->next;
            rest = p ? p->next : nullptr;
            if (p) p->next = nullptr;
            tail->next = merge(a, b);
            while (tail->next) tail = tail->next;
            ++merges;
        }
        m_nodes = head.next;
        if (merges <= 1) {
            break;
        }
    }
    for (_spChunkAddressNode* n = m_nodes; n; n = n->next) {
        n->sorted = 1;
    }
}

void SpChunkAddress::_buildOffsetAddress()
{
    _sortOffsetAddress();
    uint32_t previous = uint32_t(reinterpret_cast<uintptr_t>(m_chunk));
    uint32_t codeBytes = 0;
    for (_spChunkAddressNode* n = m_nodes; n; n = n->next) {
        // Relies on the sort: an address below the previous one would make this unsigned
        // difference wrap.
        const uint32_t distance = n->address - previous;
        n->step = distance / 4;
        // The limits are in bytes but match the step fields: 252 bytes are 63 words, the most six
        // bits hold, while 256 bytes are 64 words and need two code bytes.
        n->kind = distance <= 255 ? 1 : distance <= 65535 ? 2 : 4;
        codeBytes += n->kind;
        previous = n->address;
    }
    // The length word plus the codes rounded up to whole words: five code bytes give 4 + 8 = 12.
    m_size = 4 + (codeBytes + 3) / 4 * 4;
}

unsigned int SpChunkAddress::GetSSpke()
{
    if (!m_valid) {
        return 0;
    }
    _buildOffsetAddress();
    return m_size;
}

int SpChunkAddress::Out(unsigned int* dst)
{
    if (!m_valid || !m_nodes || !dst) {
        return 0;
    }
    // Encodes afresh, so words attached since GetSSpke are included; dst must have room for the
    // size as it is now.
    _buildOffsetAddress();
    uint8_t* p = reinterpret_cast<uint8_t*>(dst);
    // The zeros left after the last code are the padding, and the first of them ends a reader's
    // walk.
    std::memset(p, 0, m_size);
    StoreWord(p, m_size);
    p += 4;
    for (_spChunkAddressNode* n = m_nodes; n; n = n->next) {
        // Codes are aligned to the top of the word so that one loop can send the high byte first
        // for each length. A step of 80 becomes 0x80500000, of which two bytes are written.
        const uint32_t code = n->kind == 1 ? (0x40u | n->step) << 24
                              : n->kind == 2 ? (0x8000u | n->step) << 16
                                             : 0xC0000000u | n->step;
        for (uint32_t i = 0; i < n->kind; ++i) {
            *p++ = uint8_t(code >> (24 - 8 * i));
        }
    }
    return 1;
}

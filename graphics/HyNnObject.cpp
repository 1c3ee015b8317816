#include "graphics/HyNnObject.h"

#include <cstring>

#include "system/IzBase.h"

namespace {

uint64_t _nnobj_drawflag = 0xF0000;

} // namespace

void HyNnObjectSetDrawFlag(uint64_t mask, uint64_t value)
{
    _nnobj_drawflag = (_nnobj_drawflag & mask) | value;
}

uint64_t HyNnObjectGetDrawFlag() { return _nnobj_drawflag; }

void* HyNnBinResolvePointer(void* image)
{
    uint8_t* info = static_cast<uint8_t*>(image);
    HyNnBinInfoHeader head;
    memcpy(&head, info, sizeof head);
    uint8_t* first = info + head.data_offset;
    const uint8_t* nof0 = info + head.nof0_offset;

    uint32_t count;
    memcpy(&count, nof0 + 8, sizeof count);
    // The stored pointer words are offsets from the first data chunk; a 32-bit image
    // turns them into addresses by adding that chunk's address.
    const uint32_t base = uint32_t(reinterpret_cast<uintptr_t>(first));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry;
        memcpy(&entry, nof0 + sizeof(HyNnBinNof0Header) + 4 * i, sizeof entry);
        uint8_t* word = first + (entry & ~3u);
        uint32_t value;
        memcpy(&value, word, sizeof value);
        value += base;
        memcpy(word, &value, sizeof value);
    }
    uint32_t main_offset;
    memcpy(&main_offset, first + 8, sizeof main_offset);
    return first + main_offset;
}

unsigned int HyNnGetResourceSizeWithin(const void* file, unsigned int limit)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(file);
    constexpr uint32_t kEnd = IzMakeTag("NEND");
    uint64_t at = 0;
    for (;;) {
        if (limit != 0 && at + sizeof(HyNnBinChunkHeader) > limit)
            return 0;
        HyNnBinChunkHeader head;
        memcpy(&head, bytes + at, sizeof head);
        if (head.tag == kEnd) {
            const uint64_t size = at + 16;
            if ((limit != 0 && size > limit) || size > UINT32_MAX)
                return 0;
            return unsigned(size);
        }
        at += sizeof head + uint64_t(head.size);
        if (at > UINT32_MAX)
            return 0;
    }
}

unsigned int HyNnGetResourceSize(void* file) { return HyNnGetResourceSizeWithin(file, 0); }

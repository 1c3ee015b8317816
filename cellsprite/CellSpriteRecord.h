// Shared pieces of the record readers: checked element access, first-match search,
// owned text copies and the "count, then elements" list layout.
#pragma once

#include <algorithm>
#include <cstring>

#include "cellsprite/CellSpriteBlock.h"

namespace CellSprite {

template <class E>
E* ElementAt(E* array, int count, int i)
{
    return (array && i >= 0 && i < count) ? &array[i] : nullptr;
}

template <class E, class Match>
int IndexOfFirst(const E* array, int count, Match match)
{
    for (int i = 0; array && i < count; ++i) {
        if (match(array[i]))
            return i;
    }
    return -1;
}

// An array-new copy of a text, null for a null text.
inline char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t n = strlen(text);
    char* copy = new char[n + 1];
    memcpy(copy, text, n + 1);
    return copy;
}

// Fills a record from a whole block when the block is accepted; `byteLength` null
// for a trusted block bounded by its declared size alone.
inline void ReadAttachedBlock(CCSData* record, const void* block, const size_t* byteLength)
{
    CDirectDataBlock reader;
    if (byteLength ? reader.Attach(block, *byteLength) : reader.Attach(block))
        record->ReadFromBlock(&reader);
}

// Fewest bytes one element takes in a block.
enum {
    kMinFamilyBytes = 4,
    kMinCastBytes = 68,
    kMinFaceBytes = 60,
    kMinPatternBytes = 4,
    kMinBankBytes = 6,
    kMinMotionBytes = 49,
    kMinKeyBytes = 17,
    kMinCropListBytes = 10,
    kMinCropBytes = 20,
};

// A stored count is cut down to one more element than the bytes left could hold. A
// list that long fails at an element the bytes cannot hold whatever its stored count,
// so only the tail of never-filled elements gets shorter, and a few bytes can no
// longer have the reader allocate megabytes.
inline int FittingCount(const CCustomDataBlock* block, int count, int minBytes)
{
    const int left = std::max(0, block->GetReadable() - block->GetPosition());
    return std::min(count, left / minBytes + 1);
}

// A ushort count, the array sized to it by `size` (which also reads whatever comes
// between the count and the elements, and returns 0 when that fails), then each
// element reading itself; the first element that fails ends the list (the rest stay
// constructed empty).
template <class E, class Size>
int ReadCountedRecords(CCustomDataBlock* block, int minBytes, Size size, E* const& array, const int32_t& count)
{
    unsigned short n;
    if (!block->ReadUShort(&n, 1) || !size(FittingCount(block, n, minBytes)))
        return 0;
    for (int i = 0; i < count; ++i) {
        if (!array[i].ReadFromBlock(block))
            return 0;
    }
    return 1;
}

template <class E>
int ReadListElements(CCustomDataBlock* block, int minBytes, CCSDataList* list, E* const& array,
                     const int32_t& count)
{
    auto size = [list](int n) {
        list->Initialize(n);
        return 1;
    };
    return ReadCountedRecords(block, minBytes, size, array, count);
}

}  // namespace CellSprite

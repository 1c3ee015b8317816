// Shared pieces of the record readers: checked element access, first-match search,
// owned text copies and the "count, then elements" list layout.
#pragma once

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

// A ushort count, the list sized to it, then each element reading itself; the
// first element that fails ends the list (the rest stay constructed empty).
// `betweenFields` reads what a list keeps between its count and its elements.
inline int NoFields() { return 1; }

template <class E, class Fields = int (*)()>
int ReadListElements(CCustomDataBlock* block, CCSDataList* list, E* const& array, const int32_t& count,
                     Fields betweenFields = &NoFields)
{
    unsigned short n;
    if (!block->ReadUShort(&n, 1))
        return 0;
    list->Initialize(n);
    if (!betweenFields())
        return 0;
    for (int i = 0; i < count; ++i) {
        if (!array[i].ReadFromBlock(block))
            return 0;
    }
    return 1;
}

}  // namespace CellSprite

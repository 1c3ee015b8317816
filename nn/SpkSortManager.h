// The per-frame draw list of spangles: attached during the frame, sorted by camera
// depth and priority for each pass, drawn opaque near to far and translucent far
// to near, then released. Each entry is drawn at most once per pass kind between
// two sorts, however many draw calls walk the list.
#pragma once

#include <cstdint>

#include "nn/SpkBase.h"

class SpkCamera;
class SpkSpangleBase;

struct _spkSortEntry {
    SpkSpangleBase* spangle;
    float depth;
    float key; // depth - priority * 1,000,000
    uint32_t drawn; // bit 0 opaque pass, bit 1 translucent pass
};
static_assert(sizeof(_spkSortEntry) == 16);

class SpkSpangleSortManager : public SpkBase {
public:
    explicit SpkSpangleSortManager(int capacity);
    ~SpkSpangleSortManager() override;

    // 0 for a null spangle, a full list or a list without its array; else 1.
    int AttachSpangle(SpkSpangleBase* spangle);
    int AttachStaticSpangle(SpkSpangleBase* spangle);
    void ClearStaticSpangle();

    void Sort(SpkCamera* camera);
    // order nonzero walks near to far, zero far to near.
    void DrawOpaque(float limit, unsigned int order);
    void DrawTranslucent(float limit, unsigned int order);
    // The same for one priority class: 0 priority 0 only, positive priorities above 0,
    // negative priorities below 0.
    void DrawOpaque(float limit, unsigned int order, int cls);
    void DrawTranslucent(float limit, unsigned int order, int cls);
    // Depth of the next entry a draw would consider, or -1.
    float GetNextOpaqueDistance(unsigned int order);
    float GetNextTranslucentDistance(unsigned int order);
    float GetNextOpaqueDistance(unsigned int order, int cls);
    float GetNextTranslucentDistance(unsigned int order, int cls);
    void Release();

    int m_capacity;
    _spkSortEntry* m_static;
    int m_staticCount;
    _spkSortEntry* m_entries;
    int m_count;
};

#include "nn/SpkSortManager.h"

#include <cmath>
#include <optional>
#include <utility>

#include "nn/SpkSpangleBase.h"

namespace {

constexpr uint32_t DRAWN_OPAQUE = 1;
constexpr uint32_t DRAWN_TRANSLUCENT = 2;
using Class = std::optional<int>;

_spkSortEntry* AllocEntries(int capacity)
{
    if (capacity <= 0 || unsigned(capacity) > 0xFFFFFFFFu / sizeof(_spkSortEntry)) {
        return nullptr;
    }
    return static_cast<_spkSortEntry*>(_spkAlloc(unsigned(capacity) * unsigned(sizeof(_spkSortEntry))));
}

int Append(_spkSortEntry* entries, int& count, int capacity, SpkSpangleBase* spangle)
{
    if (!spangle || !entries || count >= capacity) {
        return 0;
    }
    entries[count++] = _spkSortEntry{spangle, -1.0f, -1.0f, 0};
    return 1;
}

void Measure(_spkSortEntry* e, SpkCamera* camera)
{
    e->depth = e->spangle->GetZDistanceToCamera(camera);
    e->key = e->depth - float(e->spangle->m_priority) * 1000000.0f;
    e->drawn = 0;
}

// Ascending keys. The first entry of a range is the pivot; one pass moves every
// entry with a strictly smaller key to the front in walk order (Lomuto), then the
// pivot goes between the two sides. Entries of equal keys (overlapping translucent
// spangles at one depth) end in the order this partition leaves them, which is the
// order their blending was made for, so no other partition may stand in for it.
// The smaller side is sorted by recursion and the larger one by the loop, which
// keeps the stack to log2 of the count whatever the keys.
//
// A pivot that nothing undercuts leaves its range as it was, and so does every pass
// after it whose pivot equals it (its rest is part of the rest just searched), or
// every pass at all once the rest ascends: those passes are skipped, not made, so
// that a crowd at one depth or an already sorted list costs one pass instead of one
// per entry, with the same order.
bool Ascending(const _spkSortEntry* e, int lo, int hi)
{
    for (int i = lo; i < hi; ++i)
        if (!(e[i].key <= e[i + 1].key)) // a key that is not a number fails here too
            return false;
    return true;
}

void QuickSort(_spkSortEntry* e, int lo, int hi)
{
    while (lo < hi) {
        const float pivot = e[lo].key;
        int store = lo;
        for (int i = lo + 1; i <= hi; ++i)
            if (e[i].key < pivot)
                std::swap(e[++store], e[i]);
        if (store == lo) {
            ++lo;
            while (lo < hi && e[lo].key == pivot)
                ++lo;
            if (Ascending(e, lo, hi))
                return;
            continue;
        }
        std::swap(e[lo], e[store]);
        if (store - lo < hi - store) {
            QuickSort(e, lo, store - 1);
            lo = store + 1;
        } else {
            QuickSort(e, store + 1, hi);
            hi = store - 1;
        }
    }
}

bool IsTwoPass(const SpkSpangleBase* s)
{
    return (s->m_passFlags & SPK_PASS_TWO_PASS) && (s->m_drawFlags & SPK_DRAW_BLEND_MODE);
}

bool IsTranslucent(const SpkSpangleBase* s) { return (s->m_drawFlags & SPK_DRAW_TRANSLUCENT) != 0; }

// The class filter of the draw walks.
bool InDrawClass(const _spkSortEntry& e, Class cls)
{
    if (!cls) return true;
    if (*cls == 0) return e.key == e.depth;
    if (*cls > 0) return e.depth > e.key;
    return e.depth < e.key;
}

// The class filter of the next-distance queries reads the sign the other way round.
bool InNextClass(const _spkSortEntry& e, Class cls)
{
    if (!cls) return true;
    if (*cls == 0) return e.key == e.depth;
    if (*cls < 0) return e.depth > e.key;
    return e.depth < e.key;
}

bool SkipOpaque(const SpkSpangleBase* s)
{
    const uint8_t pass = s->m_passFlags;
    if (pass & (SPK_PASS_NEVER_OPAQUE | SPK_PASS_NEVER_DRAWN)) return true;
    if ((pass & SPK_PASS_FOLLOW_TRANSLUCENT) && IsTranslucent(s)) return true;
    return IsTwoPass(s) && IsTranslucent(s);
}

bool SkipTranslucent(const SpkSpangleBase* s)
{
    const uint8_t pass = s->m_passFlags;
    if (pass & (SPK_PASS_NEVER_TRANSLUCENT | SPK_PASS_NEVER_DRAWN)) return true;
    if ((pass & SPK_PASS_FOLLOW_TRANSLUCENT) && !IsTranslucent(s)) return true;
    return IsTwoPass(s) && !IsTranslucent(s);
}

// Walking near to far the walk ends at the first entry at or beyond the limit;
// walking far to near at the first at or below it (a depth that is not a number ends it too).
bool BeyondLimit(float depth, float limit, unsigned int order)
{
    if (order) {
        return depth >= limit;
    }
    return !(depth > limit);
}

template <typename Fn>
void Walk(_spkSortEntry* e, int count, unsigned int order, Fn fn)
{
    if (order) {
        for (int i = 0; i < count; ++i) {
            if (!fn(e[i])) return;
        }
    } else {
        for (int i = count - 1; i >= 0; --i) {
            if (!fn(e[i])) return;
        }
    }
}

void DrawWalk(_spkSortEntry* entries, int count, float limit, unsigned int order, Class cls, bool translucent)
{
    const uint32_t bit = translucent ? DRAWN_TRANSLUCENT : DRAWN_OPAQUE;
    Walk(entries, count, order, [&](_spkSortEntry& e) {
        SpkSpangleBase* s = e.spangle;
        if ((e.drawn & bit) || !InDrawClass(e, cls) || (translucent ? SkipTranslucent(s) : SkipOpaque(s))) {
            return true;
        }
        if (BeyondLimit(e.depth, limit, order)) {
            return false;
        }
        // A two-pass spangle draws both passes whenever it is drawn; the opaque one first.
        if (translucent) {
            if (IsTwoPass(s)) s->ServerDraw(SPK_DRAW_PASS_OPAQUE);
            s->ServerDraw(SPK_DRAW_PASS_TRANSLUCENT);
        } else {
            s->ServerDraw(SPK_DRAW_PASS_OPAQUE);
            if (IsTwoPass(s)) s->ServerDraw(SPK_DRAW_PASS_TRANSLUCENT);
        }
        e.drawn |= bit;
        return true;
    });
}

float NextDistance(_spkSortEntry* entries, int count, unsigned int order, Class cls, bool translucent)
{
    const uint32_t bit = translucent ? DRAWN_TRANSLUCENT : DRAWN_OPAQUE;
    float found = -1.0f;
    Walk(entries, count, order, [&](_spkSortEntry& e) {
        if ((e.drawn & bit) || !InNextClass(e, cls) || IsTranslucent(e.spangle) != translucent) {
            return true;
        }
        found = e.depth;
        return false;
    });
    return found;
}

} // namespace

SpkSpangleSortManager::SpkSpangleSortManager(int capacity)
    : m_capacity(capacity), m_static(AllocEntries(capacity)), m_staticCount(0), m_entries(AllocEntries(capacity)),
      m_count(0)
{
}

SpkSpangleSortManager::~SpkSpangleSortManager()
{
    _spkFree(m_static);
    _spkFree(m_entries);
}

int SpkSpangleSortManager::AttachSpangle(SpkSpangleBase* spangle)
{
    return Append(m_entries, m_count, m_capacity, spangle);
}

int SpkSpangleSortManager::AttachStaticSpangle(SpkSpangleBase* spangle)
{
    return Append(m_static, m_staticCount, m_capacity, spangle);
}

void SpkSpangleSortManager::ClearStaticSpangle() { m_staticCount = 0; }

void SpkSpangleSortManager::Sort(SpkCamera* camera)
{
    if (!camera || !m_entries) {
        return;
    }
    for (int i = 0; i < m_count; ++i) {
        Measure(&m_entries[i], camera);
    }
    for (int i = 0; i < m_staticCount && m_count < m_capacity; ++i) {
        m_entries[m_count] = m_static[i];
        Measure(&m_entries[m_count], camera);
        ++m_count;
    }
    if (m_count >= 2) {
        QuickSort(m_entries, 0, m_count - 1);
    }
}

void SpkSpangleSortManager::DrawOpaque(float limit, unsigned int order)
{
    DrawWalk(m_entries, m_count, limit, order, Class(), false);
}

void SpkSpangleSortManager::DrawTranslucent(float limit, unsigned int order)
{
    DrawWalk(m_entries, m_count, limit, order, Class(), true);
}

void SpkSpangleSortManager::DrawOpaque(float limit, unsigned int order, int cls)
{
    DrawWalk(m_entries, m_count, limit, order, cls, false);
}

void SpkSpangleSortManager::DrawTranslucent(float limit, unsigned int order, int cls)
{
    DrawWalk(m_entries, m_count, limit, order, cls, true);
}

float SpkSpangleSortManager::GetNextOpaqueDistance(unsigned int order)
{
    return NextDistance(m_entries, m_count, order, Class(), false);
}

float SpkSpangleSortManager::GetNextTranslucentDistance(unsigned int order)
{
    return NextDistance(m_entries, m_count, order, Class(), true);
}

float SpkSpangleSortManager::GetNextOpaqueDistance(unsigned int order, int cls)
{
    return NextDistance(m_entries, m_count, order, cls, false);
}

float SpkSpangleSortManager::GetNextTranslucentDistance(unsigned int order, int cls)
{
    return NextDistance(m_entries, m_count, order, cls, true);
}

void SpkSpangleSortManager::Release() { m_count = 0; }

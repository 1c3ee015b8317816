// The state bits that the texture, UV, scene and place modules keep in the status
// word of their layer object (the word whose bit 2 marks other layer objects
// failed), the key lists their blocks carry, and the colour packing of the drawer's
// vertices. Header only, so that any module family can take it without the others.
#pragma once

#include <cmath>
#include <cstdint>

#include "utility/mistrel/AckMomBase.h"
#include "utility/mistrel/momentum/acm_animator.h"

constexpr uint16_t ACM_STATUS_DISABLED = 0x02; // does nothing more
constexpr uint16_t ACM_STATUS_ACTIVE = 0x08;   // Exec applies what the module computed
constexpr uint16_t ACM_STATUS_STOPPED = 0x10;  // a non-looping animation reached its end

// A key list: a count and a table of element references; each element's second word
// is the key record (the layout of the goal modules' entry lists).
using AcmKeyList = _acmGoalList;

// Base of the modules that keep their state in the status word.
class _acmStatusModule : public _ackMomBase {
public:
    _acmStatusModule(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag)
        : _ackMomBase(trunk, branch, leaf)
    {
        m_tag = tag;
    }

    bool Disabled() const { return m_status & ACM_STATUS_DISABLED; }
    bool Stopped() const { return m_status & ACM_STATUS_STOPPED; }
    bool Active() const { return m_status & ACM_STATUS_ACTIVE; }
    void SetStatus(uint16_t bits) { m_status |= bits; }
    void ClearStatus(uint16_t bits) { m_status &= uint16_t(~bits); }

protected:
    // The parameter block when its `bytes` lie inside the effect data, word-aligned;
    // otherwise null and the module is disabled for good.
    template <typename T>
    const T* Block()
    {
        if (!IsInsideData(m_param, sizeof(T)) || reinterpret_cast<uintptr_t>(m_param) % 4 != 0) {
            SetStatus(ACM_STATUS_DISABLED);
            return nullptr;
        }
        return static_cast<const T*>(m_param);
    }
    // The list when it has keys and all of them, of `keyBytes` each, lie inside the
    // effect data; else null.
    const AcmKeyList* Keys(const AcmKeyList* list, unsigned int keyBytes) const
    {
        return AcmListFits(this, list, keyBytes) ? list : nullptr;
    }
    template <typename T>
    static const T* Key(const AcmKeyList* list, uint32_t index)
    {
        return static_cast<const T*>(list->refs[index]->entry);
    }
};

// A colour component (0..255 scale) as the drawer's byte: truncated toward zero and
// cut to its low 8 bits, as an unsigned conversion gives for values in range; values
// beyond any integer clamp first and NaN gives 0, so no undefined conversion is made.
inline uint32_t AcmColorByte(float c)
{
    if (std::isnan(c)) {
        return 0;
    }
    const float clamped = c >= 2147483647.0f ? 2147483647.0f : c <= -2147483648.0f ? -2147483648.0f : c;
    return uint32_t(int64_t(clamped)) & 0xFF;
}

// Red in the top byte, alpha in the low one, from components in 0..1.
inline uint32_t AcmPackColor(const SpColorReal& c)
{
    return AcmColorByte(c.r * 255.0f) << 24 | AcmColorByte(c.g * 255.0f) << 16 | AcmColorByte(c.b * 255.0f) << 8 |
           AcmColorByte(c.a * 255.0f);
}

#include "utility/mistrel/momentum/acm_animator.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "utility/mistrel/AckMath.h"

namespace {

constexpr float kAnglePerDegree = 182.04445f;
// Passes through a goal list within one update that a chain drawing its entries
// again may take before the rest fold, and passes in a row that take none of the step
// before it ends.
constexpr int kAcmGoalPassLimit = 1 << 16;
constexpr int kAcmGoalIdlePassLimit = 64;

} // namespace

int32_t AcmDegreeToAngle(float degrees)
{
    const float v = degrees * kAnglePerDegree;
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= 2147483647.0f) {
        return INT32_MAX;
    }
    if (v <= -2147483648.0f) {
        return INT32_MIN;
    }
    return int32_t(v);
}

uint32_t AcmTimeToSeed(float time)
{
    if (std::isnan(time)) {
        return 0;
    }
    // 2^63 is the first float past the 64-bit range.
    constexpr float kLimit = 9223372036854775808.0f;
    if (time >= kLimit) {
        return 0xFFFFFFFFu;
    }
    if (time < -kLimit) {
        return 0;
    }
    return uint32_t(uint64_t(int64_t(time)));
}

void AcmSinWave::Set(float period, const float ends[6])
{
    speed = period == 0.0f ? 0.0f : 360.0f / period;
    float* c = &centre.x;
    float* a = &amplitude.x;
    for (int i = 0; i < 3; ++i) {
        c[i] = (ends[2 * i] + ends[2 * i + 1]) * 0.5f;
        a[i] = std::fabs(ends[2 * i] - ends[2 * i + 1]) * 0.5f;
    }
    centre.w = amplitude.w = 0.0f;
}

float AcmSinWave::Sine(float t, float phase) const { return SpkSin(AcmDegreeToAngle(speed * t + phase)); }

void AcmSinWave::Value(SpVector* out, float s) const
{
    out->x = amplitude.x * s + centre.x;
    out->y = amplitude.y * s + centre.y;
    out->z = amplitude.z * s + centre.z;
}

// --- Animator base -------------------------------------------------------------------

_acmAnimator::_acmAnimator(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag)
    : _ackMomBase(trunk, branch, leaf)
{
    m_tag = tag;
}

void _acmAnimator::ExecCallingAfter(SpMatrix*, float)
{
    if (!_isKeepAffection()) {
        m_momFlags &= uint16_t(~ACM_APPLYING);
    }
}

const void* _acmAnimator::Params(unsigned int bytes)
{
    if (!IsInsideData(m_param, bytes) || reinterpret_cast<uintptr_t>(m_param) % 4 != 0) {
        SetFlag(ACM_DISABLED);
        return nullptr;
    }
    return m_param;
}

void _acmAnimator::NoteVectorType(int type)
{
    if (type == ACM_TRANS_DRAW_A || type == ACM_TRANS_DRAW_B) {
        SetFlag(ACM_DRAW_TIME);
        m_callFlags |= ACK_MOM_WANTS_DRAW;
    }
}

unsigned int _acmAnimator::RandomSeed() const
{
    const unsigned int index = m_leafStatus ? m_leafStatus->emitIndex : 0;
    switch (m_randomMode) {
    case ACM_RANDOM_TABLE_MODULE:
        return AcmTimeToSeed(GetMyCounter()) + index;
    case ACM_RANDOM_TABLE_BRANCH:
        return AcmTimeToSeed(m_branchStatus ? m_branchStatus->timer : 0.0f) + index;
    default:
        return 0;
    }
}

float _acmAnimator::_GetValueRandom(float min, float max, unsigned int seed) const
{
    switch (m_randomMode) {
    case ACM_RANDOM_TABLE_MODULE:
    case ACM_RANDOM_TABLE_BRANCH:
        return min + (max - min) * _ackGetEasyRndFloat(seed);
    case ACM_RANDOM_RAND:
    case ACM_RANDOM_RAND_EACH:
        return min + SpkRandom(max - min);
    default:
        return 0.0f;
    }
}

void _acmAnimator::DrawVector(SpVector* out, const float min[3], const float max[3])
{
    const unsigned int seed = RandomSeed();
    out->x = _GetValueRandom(min[0], max[0], seed);
    out->y = _GetValueRandom(min[1], max[1], seed + 1);
    out->z = _GetValueRandom(min[2], max[2], seed + 2);
}

void _acmAnimator::DrawSin(const AcmRandomSinPairs& p, AcmSinWave* wave, float* phase)
{
    // Seed offsets of the ends in block order: x first, x second, y first, ...
    static constexpr unsigned int kEndSeed[6] = {4, 1, 5, 2, 6, 3};
    const unsigned int seed = RandomSeed();
    const float period = _GetValueRandom(p.period[0], p.period[1], seed);
    float ends[6];
    for (int i = 0; i < 6; ++i) {
        ends[i] = _GetValueRandom(p.ends[i][0], p.ends[i][1], seed + kEndSeed[i]);
    }
    *phase = _GetValueRandom(p.phase[0], p.phase[1], seed + 7);
    wave->Set(period, ends);
}

bool AcmListFits(const _ackMomBase* module, const _acmGoalList* list, unsigned int entryBytes)
{
    const auto aligned = [](const void* p) { return reinterpret_cast<uintptr_t>(p) % 4 == 0; };
    bool ok = list && aligned(list) && module->IsInsideData(list, sizeof(_acmGoalList)) && list->num > 0 &&
              list->num <= 0x3FFFFFFFu && aligned(list->refs) && module->IsInsideData(list->refs, list->num * 4u);
    for (uint32_t i = 0; ok && i < list->num; ++i) {
        const _acmGoalEntryRef* ref = list->refs[i];
        ok = aligned(ref) && module->IsInsideData(ref, sizeof(_acmGoalEntryRef)) && aligned(ref->entry) &&
             module->IsInsideData(ref->entry, entryBytes);
    }
    return ok;
}

// --- Goal engine ---------------------------------------------------------------------

_acmGoalAnimator::_acmGoalAnimator(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf,
                                   uint32_t tag)
    : _acmAnimator(trunk, branch, leaf, tag)
{
}

void _acmGoalAnimator::GoalInit(const _acmGoalList* list, const AcmGoalLayout& layout, bool addGoal)
{
    m_goalLayout = layout;
    m_addGoal = addGoal;
    if (!AcmListFits(this, list, layout.size)) {
        SetFlag(ACM_DISABLED);
        return;
    }
    m_goalList = list;
    bool unused;
    Load(0, true, &unused);
}

int _acmGoalAnimator::EntryWord(uint32_t at) const
{
    int32_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(m_goalEntry) + at, 4);
    return v;
}

void _acmGoalAnimator::Load(int index, bool newDuration, bool* hasDuration)
{
    m_goalIndex = index;
    m_goalEntry = m_goalList->refs[index]->entry;
    if (_GoalLoad(newDuration)) {
        *hasDuration = true;
    }
}

void _acmGoalAnimator::SetRemaining(float duration)
{
    // A duration that cannot be counted down counts as none; an endless one as the
    // longest that can.
    if (!(duration >= 0.0f)) {
        duration = 0.0f;
    } else if (duration > FLT_MAX) {
        duration = FLT_MAX;
    }
    m_goalDuration = duration;
    m_goalRemaining = duration;
}

void _acmGoalAnimator::ExecCalling1st(SpMatrix*, float)
{
    m_goalStep = Time(m_goalCounter);
    SetFlag(ACM_APPLYING);
}

void _acmGoalAnimator::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    // A time that is no number consumes nothing; an endless one as much as can be.
    if (std::isnan(m_goalStep)) {
        m_goalStep = 0.0f;
    } else if (m_goalStep > FLT_MAX) {
        m_goalStep = FLT_MAX;
    }
    const int first = m_goalIndex;
    const int count = int(m_goalList->num);
    // The rand modes draw every entry afresh each time it is loaded; the other chains
    // load the same durations on every pass through the list.
    const bool drawsEachPass = m_randomMode == ACM_RANDOM_RAND || m_randomMode == ACM_RANDOM_RAND_EACH;
    bool hasDuration = false;
    float cycle = 0.0f;
    float passStart = m_goalStep;
    int passes = 0, idlePasses = 0;
    while (m_goalStep >= m_goalRemaining) {
        if (EntryWord(m_goalLayout.continueAt) == 0) {
            _GoalHold(dt);
            return;
        }
        m_goalStep -= m_goalRemaining;
        Load(m_goalIndex + 1 < count ? m_goalIndex + 1 : 0, true, &hasDuration);
        cycle += m_goalRemaining;
        if (m_goalIndex != first) {
            continue;
        }
        // Back where this update began. Without a duration on the way the chain can
        // never move on.
        if (m_addGoal || !hasDuration) {
            SetFlag(ACM_DISABLED);
            return;
        }
        // A chain that draws again goes round with its new draws. Bounds keep a bad
        // block from holding the frame: passes whose draws take none of the step
        // (lengths drawn at 0 every time, or too short to count against the step) end
        // the chain, and a step that would take very many passes folds the rest of
        // them as if each drew like the last.
        if (drawsEachPass && ++passes < kAcmGoalPassLimit) {
            idlePasses = m_goalStep < passStart ? 0 : idlePasses + 1;
            if (idlePasses >= kAcmGoalIdlePassLimit) {
                SetFlag(ACM_DISABLED);
                return;
            }
        } else {
            // Every further cycle is the same: whole cycles are skipped at once (a huge
            // step would otherwise never run down).
            if (!(cycle > 0.0f)) {
                SetFlag(ACM_DISABLED);
                return;
            }
            m_goalStep = std::fmod(m_goalStep, cycle);
        }
        cycle = 0.0f;
        passStart = m_goalStep;
    }
    m_goalRemaining -= m_goalStep;
    m_goalStep = m_addGoal ? 1.0f : dt;
    _GoalUpdate(dt);
}

void _acmGoalAnimator::ControlCallback(int kind, int value)
{
    if (!m_goalList) {
        return;
    }
    int target;
    if (kind == 0) {
        target = EntryWord(m_goalLayout.jumpAt);
    } else if (kind == 1) {
        target = value;
    } else {
        return;
    }
    if (target < 0 || uint32_t(target) >= m_goalList->num) {
        return;
    }
    _GoalTakeCurrent();
    bool unused;
    Load(target, true, &unused);
}

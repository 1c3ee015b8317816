/*
 * Gives one number a value over time and sends it to a neighbouring module of the same leaf. Each
 * sender validates its parameter block in its constructor, finds its receiver and sets its
 * starting state in ExecCalling1st through _First, and from then on Exec passes _Sent's result to
 * the receiver once for each listed number. The forms that move compute m_value in ExecCallingNow,
 * either afresh from a time counter or by adding to the last value. The goal senders leave that
 * work to an AcmScalarGoalChain, which runs on the owner's time. ACM_DISABLED is the shared off
 * switch: bad data, no receiver or a failed allocation sets it, and Exec then sends nothing.
 */
#include "utility/mistrel/momentum/acm_sendparam.h"

#include <cfloat>
#include <cmath>
#include <cstddef>

#include "nn/SpkBase.h"
#include "utility/mistrel/AckMath.h"

namespace {

// Serves the SetUp functions. The caller gets a heap object even when the data is unusable; such a
// module comes back with ACM_DISABLED set, not as null.
template <typename Module>
_ackMomBase* Make(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
{
    return new Module(trunk, branch, leaf);
}

// The goal engine reads the two fields it needs by byte offset, so one engine can walk both entry
// types. continueFlag lies at byte 20 of a plain entry and at byte 32 of a random one, so a chain
// paired with the wrong layout would read other fields as flags.
constexpr AcmGoalLayout kGoalLayout{sizeof(_acmScalarGoalEntry), offsetof(_acmScalarGoalEntry, continueFlag),
                                    offsetof(_acmScalarGoalEntry, jump)};
constexpr AcmGoalLayout kRandomGoalLayout{sizeof(_acmScalarRandomGoalEntry),
                                          offsetof(_acmScalarRandomGoalEntry, continueFlag),
                                          offsetof(_acmScalarRandomGoalEntry, jump)};

// Works for every parameter block because each one has its number list as its first member. A
// block that began with anything else would have those bytes taken for a pointer.
const _acmGoalList* FirstList(const void* block)
{
    return block ? *static_cast<const _acmGoalList* const*>(block) : nullptr;
}

// The x of a wave whose ends are given for x alone.
void SetWave(AcmSinWave* wave, float period, float first, float second)
{
    // The two ends of x sit side by side at the front; the other axes stay at zero and WaveX
    // ignores them.
    const float ends[6] = {first, second, 0.0f, 0.0f, 0.0f, 0.0f};
    wave->Set(period, ends);
}

// Takes the phase in degrees, as the parameter blocks store it.
float WaveX(const AcmSinWave& wave, float t, float phase)
{
    SpVector v;
    wave.Value(&v, wave.Sine(t, phase));
    return v.x;
}

} // namespace

// --- Goal chain of a number -----------------------------------------------------------

AcmScalarGoalChain::AcmScalarGoalChain(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf,
                                       const Setup& s)
    : _acmGoalAnimator(trunk, branch, leaf, SpkMakeTag("SGCH")), m_value(s.start), m_add(s.add), m_random(s.random),
      m_seedOffset(s.seedOffset), m_segStart(s.start), m_target(s.start)
{
    // These two are members of a base class, so they can't go in the initializer list. They have
    // to be in place before Start, which reads the counter kind.
    m_randomMode = s.randomMode;
    m_goalCounter = s.counter;
}

// Kept apart from the constructor so that the owner can see the result and disable itself too.
// GoalInit gets the layout that matches m_random, the same flag by which _GoalLoad and Rate choose
// the entry type.
bool AcmScalarGoalChain::Init(const _acmGoalList* list)
{
    GoalInit(list, m_random ? kRandomGoalLayout : kGoalLayout, m_add);
    return !Disabled();
}

// Sets the chain's clock to the owner's counter, which may already be well past zero on the first
// call. Folding then cuts a long backlog so that the engine need not step through every missed
// cycle.
void AcmScalarGoalChain::Start(float ownerTime, bool fold)
{
    m_time = ownerTime;
    m_goalStep = Time(m_goalCounter);
    if (!fold || !m_goalList) {
        return;
    }
    float cycle = 0.0f;
    for (uint32_t i = 0; i < m_goalList->num; ++i) {
        const void* e = m_goalList->refs[i]->entry;
        const auto* g = static_cast<const _acmScalarGoalEntry*>(e);
        const auto* r = static_cast<const _acmScalarRandomGoalEntry*>(e);
        // One goal that does not continue means the chain comes to rest there, so skipping cycles
        // would change where it ends. The unfolded step is kept in that case.
        if ((m_random ? r->continueFlag : g->continueFlag) == 0) {
            return;
        }
        // A random chain has no fixed length, so its cycle is measured with the second bound of
        // each duration range.
        cycle += m_random ? r->duration[1] : g->duration;
    }
    // A cycle without length cannot be folded into.
    if (cycle > 0.0f && cycle <= FLT_MAX && m_goalStep > cycle) {
        // One whole cycle is kept besides the remainder, because the first pass begins at the
        // start value and later ones begin at the last goal's target. With a cycle of 10 and a
        // step of 37 this gives 10 + 7 = 17.
        m_goalStep = cycle + std::fmod(m_goalStep, cycle);
    }
}

void AcmScalarGoalChain::Run(float ownerTime, float dt)
{
    // Must come first: Time and the random seeds depend on m_time, and the chain has no clock of
    // its own.
    m_time = ownerTime;
    if (Disabled()) {
        return;
    }
    if (m_random && Redraws(dt)) {
        // Draws target and power again but leaves the running duration alone. _GoalLoad also moves
        // m_segStart to the previously drawn target, so the segment now runs from there.
        _GoalLoad(false);
    }
    // Cleared before the engine runs so that afterwards it tells whether _GoalHold was called in
    // this very update.
    m_held = false;
    ExecCallingNow(nullptr, dt);
    // The engine's speed chains take one unit an update; these take the step.
    if (m_add && !m_held && !Disabled()) {
        m_goalStep = dt;
    }
    // Set last, so that the whole of the first update still counts as the first.
    SetFlag(ACM_FIRST_DONE);
}

// Passes a control call on to the engine. With `restart`, a stopped chain is woken only by kind 1
// with an index inside the list; an index out of range leaves ACM_DISABLED set.
void AcmScalarGoalChain::Jump(int kind, int index, bool restart)
{
    if (restart) {
        // A stopped channel has no goal of its own to jump from, but can be sent to one.
        if (Stopped() && kind == 0) {
            return;
        }
        if (kind == 1 && m_goalList && index >= 0 && uint32_t(index) < m_goalList->num) {
            m_momFlags &= uint16_t(~ACM_DISABLED);
        }
    }
    ControlCallback(kind, index);
}

// Loads the current goal and returns whether its segment has any length. The old target becomes
// the start of the new segment, so consecutive goals join without a gap. A segment of zero length
// puts its target into the value at once, or into the speed for an add chain.
bool AcmScalarGoalChain::_GoalLoad(bool newDuration)
{
    m_segStart = m_target;
    if (m_random) {
        const auto* e = Entry<_acmScalarRandomGoalEntry>();
        // Duration, target and power use three neighbouring seeds, so each gets its own draw.
        // m_seedOffset is added to the owner's seed to tell apart several chains that share one
        // owner.
        const unsigned int seed = RandomSeed() + m_seedOffset;
        if (newDuration) {
            SetRemaining(_GetValueRandom(e->duration[0], e->duration[1], seed));
        }
        m_target = _GetValueRandom(e->target[0], e->target[1], seed + 1);
        // Stored because Rate needs the same power on each update of the segment, while the entry
        // holds only the range.
        m_drawnPower = _GetValueRandom(e->power[0], e->power[1], seed + 2);
    } else {
        const auto* e = Entry<_acmScalarGoalEntry>();
        m_target = e->target;
        SetRemaining(e->duration);
    }
    if (Duration() == 0.0f) {
        (m_add ? m_speed : m_value) = m_target;
    }
    return Duration() != 0.0f;
}

// Gives the share of the way from m_segStart to m_target for the time elapsed in this segment.
float AcmScalarGoalChain::Rate() const
{
    int32_t type, curve;
    float power;
    if (m_random) {
        const auto* e = Entry<_acmScalarRandomGoalEntry>();
        type = e->interpolation;
        curve = e->curve;
        power = m_drawnPower;
    } else {
        const auto* e = Entry<_acmScalarGoalEntry>();
        type = e->interpolation;
        curve = e->curve;
        power = e->power;
    }
    // The rate is a pure function of its arguments; the base wants a mutable object.
    return const_cast<AcmScalarGoalChain*>(this)->CalcGoalInterpolationRate(_GOAL_INTERPOLATION(type), Elapsed(),
                                                                            Duration(), unsigned(curve), power);
}

// Stands in for _GoalUpdate while the chain rests on a goal. An add chain rests at a constant
// speed, so its value keeps moving; m_held also stops Run from overwriting m_goalStep.
void AcmScalarGoalChain::_GoalHold(float dt)
{
    m_held = true;
    if (m_add) {
        m_speed = m_target;
        m_value += m_speed * dt;
    } else {
        m_value = m_target;
    }
}

// Blends from m_segStart to m_target: from 2 to 10 at a rate of 0.25 gives 4. A plain chain takes
// 4 as its value; an add chain takes it as its speed and with a dt of 0.5 adds 2 to the value.
void AcmScalarGoalChain::_GoalUpdate(float dt)
{
    const float x = m_segStart + (m_target - m_segStart) * Rate();
    if (m_add) {
        m_speed = x;
        m_value += m_speed * dt;
    } else {
        m_value = x;
    }
}

// Overwrites the target with the present number because _GoalLoad starts the next segment from
// m_target. A jump in mid-segment thus goes on from where the number is, not from the goal it was
// heading for.
void AcmScalarGoalChain::_GoalTakeCurrent() { m_target = m_add ? m_speed : m_value; }

// --- Sender base -----------------------------------------------------------------------

_acmSendParamBase::_acmSendParamBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf,
                                     uint32_t tag, unsigned int bytes)
    : _acmAnimator(trunk, branch, leaf, tag), m_block(Params(bytes))
{
    // The mark that ExecCalling1st tests through IsSendParam; without it an earlier sender would
    // take this one for its receiver.
    SetSendParam();
    // Each list entry must hold a full u32. Exec walks the list without checking it again, so a
    // list that does not fit has to disable the module here.
    if (m_block && !AcmListFits(this, FirstList(m_block), sizeof(uint32_t))) {
        SetFlag(ACM_DISABLED);
    }
}

// Walks forward from this module only, so a receiver placed before its senders is not found. With
// no receiver the module is disabled and _First is not run.
void _acmSendParamBase::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    _ackMomBase* m = m_next;
    while (m && m->IsSendParam()) {
        m = m->m_next;
    }
    if (!m) {
        SetFlag(ACM_DISABLED);
        return;
    }
    m_receiver = m;
    _First();
    // Exec checks Disabled before Applying, so this does no harm when _First has just disabled the
    // module.
    SetFlag(ACM_APPLYING);
}

float _acmSendParamBase::_Sent(float) const { return m_value; }

// Sends the same number to each listed index. A receiver that keeps its values in an adding
// AcmExternParams sums repeated sends to one index, whether from one list or from several senders;
// a replacing one keeps the last.
void _acmSendParamBase::Exec(SpMatrix*, float dt)
{
    if (Disabled() || !Applying() || !m_receiver) {
        return;
    }
    const float v = _Sent(dt);
    const _acmGoalList* numbers = FirstList(m_block);
    for (uint32_t i = 0; i < numbers->num; ++i) {
        m_receiver->SetExternControlParam(*static_cast<const uint32_t*>(numbers->refs[i]->entry), v);
    }
}

_acmSendParamClamped::_acmSendParamClamped(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf,
                                           uint32_t tag, unsigned int bytes, unsigned int clampAt)
    : _acmSendParamBase(trunk, branch, leaf, tag, bytes)
{
    if (m_block) {
        // clampAt is the byte offset of three adjacent 4-byte fields: mode, min and max. They
        // start at 0x0C in the Add block and at 0x14 in the Random Add block, so the fields must
        // stay together and in this order in both.
        const auto* at = static_cast<const uint8_t*>(m_block) + clampAt;
        m_clampMode = *reinterpret_cast<const int32_t*>(at);
        m_clampMin = *reinterpret_cast<const float*>(at + 4);
        m_clampMax = *reinterpret_cast<const float*>(at + 8);
    }
}

float _acmSendParamClamped::_Sent(float) const
{
    return _ackClampF32(m_value, m_clampMin, m_clampMax, _ACK_CLAMP(m_clampMode));
}

// --- Normal, Add, Accel ---------------------------------------------------------------

_acmSendParamNormal::_acmSendParamNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmSendParamBase(trunk, branch, leaf, SpkMakeTag("SPNR"), sizeof(_acmSendParamNormalParam))
{
}

_ackMomBase* _acmSendParamNormal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmSendParamNormal>(t, b, l);
}

// Set once; there is no ExecCallingNow here, so the same number goes out on every Exec.
void _acmSendParamNormal::_First() { m_value = P<_acmSendParamNormalParam>().value; }

_acmSendParamAdd::_acmSendParamAdd(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmSendParamClamped(trunk, branch, leaf, SpkMakeTag("SPAD"), sizeof(_acmSendParamAddParam),
                           offsetof(_acmSendParamAddParam, clampMode))
{
}

_ackMomBase* _acmSendParamAdd::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmSendParamAdd>(t, b, l);
}

void _acmSendParamAdd::ExecCallingNow(SpMatrix*, float)
{
    if (!Disabled()) {
        const auto& p = P<_acmSendParamAddParam>();
        // Worked out afresh from the counter instead of summed, so uneven steps build up no error.
        m_value = p.speed * Time(p.counter);
    }
}

_acmSendParamAccel::_acmSendParamAccel(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmSendParamClamped(trunk, branch, leaf, SpkMakeTag("SPAC"), sizeof(_acmSendParamAddParam),
                           offsetof(_acmSendParamAddParam, clampMode))
{
}

_ackMomBase* _acmSendParamAccel::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmSendParamAccel>(t, b, l);
}

void _acmSendParamAccel::ExecCallingNow(SpMatrix*, float)
{
    if (!Disabled()) {
        const auto& p = P<_acmSendParamAddParam>();
        const float t = Time(p.counter);
        // Distance under constant acceleration from rest: 4 at time 3 gives 4 * 3 * 3 * 0.5 = 18.
        // The block is the Add one, with `speed` read as the acceleration.
        m_value = p.speed * t * t * 0.5f;
    }
}

// --- Sin --------------------------------------------------------------------------------

_acmSendParamSin::_acmSendParamSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmSendParamBase(trunk, branch, leaf, SpkMakeTag("SPAD"), sizeof(_acmSendParamSinParam))
{
}

_ackMomBase* _acmSendParamSin::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmSendParamSin>(t, b, l);
}

// The wave's shape is fixed here for the whole run; ExecCallingNow only evaluates it at the
// current time.
void _acmSendParamSin::_First()
{
    const auto& p = P<_acmSendParamSinParam>();
    SetWave(&m_wave, p.period, p.first, p.second);
}

void _acmSendParamSin::ExecCallingNow(SpMatrix*, float)
{
    if (!Disabled()) {
        const auto& p = P<_acmSendParamSinParam>();
        m_value = WaveX(m_wave, Time(p.counter), p.phase);
    }
}

// --- Random Normal, Random Add, Random Accel -------------------------------------------

_acmSendParamRandomNormal::_acmSendParamRandomNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                     _ackLeafStatus* leaf)
    : _acmSendParamBase(trunk, branch, leaf, SpkMakeTag("SRNR"), sizeof(_acmSendParamRandomNormalParam))
{
    // The block is null when it does not fit the data, and P would dereference it, so the mode is
    // read only behind this check. The other random senders do the same.
    if (m_block) {
        m_randomMode = P<_acmSendParamRandomNormalParam>().randomMode;
    }
}

_ackMomBase* _acmSendParamRandomNormal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmSendParamRandomNormal>(t, b, l);
}

void _acmSendParamRandomNormal::_SetValueRandom()
{
    const auto& p = P<_acmSendParamRandomNormalParam>();
    m_value = _GetValueRandom(p.min, p.max, RandomSeed());
}

void _acmSendParamRandomNormal::_First() { _SetValueRandom(); }

// _First has already drawn a value; this replaces it only when the random mode asks for a new
// draw, and otherwise the first one keeps being sent.
void _acmSendParamRandomNormal::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    if (Redraws(dt)) {
        _SetValueRandom();
    }
    SetFlag(ACM_FIRST_DONE);
}

_acmSendParamRandomAdd::_acmSendParamRandomAdd(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                               _ackLeafStatus* leaf)
    : _acmSendParamClamped(trunk, branch, leaf, SpkMakeTag("SRAD"), sizeof(_acmSendParamRandomAddParam),
                           offsetof(_acmSendParamRandomAddParam, clampMode))
{
    if (m_block) {
        m_randomMode = P<_acmSendParamRandomAddParam>().randomMode;
    }
}

_ackMomBase* _acmSendParamRandomAdd::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmSendParamRandomAdd>(t, b, l);
}

void _acmSendParamRandomAdd::_SetValueRandom()
{
    const auto& p = P<_acmSendParamRandomAddParam>();
    m_speed = _GetValueRandom(p.min, p.max, RandomSeed());
}

void _acmSendParamRandomAdd::_First()
{
    _SetValueRandom();
    // Catches up with a counter that is already running, as if the drawn speed had applied from
    // its zero: speed 3 at time 2 starts at 6.
    m_value = m_speed * Time(P<_acmSendParamRandomAddParam>().counter);
}

void _acmSendParamRandomAdd::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    // The first update changes nothing, since _First has already placed the value for this moment;
    // adding dt here would count that step twice.
    if (FirstDone()) {
        if (Redraws(dt)) {
            _SetValueRandom();
        }
        // Summed, so that a redraw bends the path without breaking it: from 6, a new speed of 1
        // with a dt of 0.5 gives 6.5, where speed times time would jump to 2.5.
        m_value += m_speed * dt;
    }
    SetFlag(ACM_FIRST_DONE);
}

_acmSendParamRandomAccel::_acmSendParamRandomAccel(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                   _ackLeafStatus* leaf)
    : _acmSendParamClamped(trunk, branch, leaf, SpkMakeTag("SRAC"), sizeof(_acmSendParamRandomAddParam),
                           offsetof(_acmSendParamRandomAddParam, clampMode))
{
    if (m_block) {
        m_randomMode = P<_acmSendParamRandomAddParam>().randomMode;
    }
}

_ackMomBase* _acmSendParamRandomAccel::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmSendParamRandomAccel>(t, b, l);
}

void _acmSendParamRandomAccel::_SetValueRandom()
{
    const auto& p = P<_acmSendParamRandomAddParam>();
    m_accel = _GetValueRandom(p.min, p.max, RandomSeed());
}

// Starts the value at the distance the counter's time already stands for. With ACK_GT_MY_COUNTER
// that step is skipped and the value starts at 0.
void _acmSendParamRandomAccel::_First()
{
    _SetValueRandom();
    const int kind = P<_acmSendParamRandomAddParam>().counter;
    if (kind != ACK_GT_MY_COUNTER) {
        const float t = Time(kind);
        m_value = m_accel * 0.5f * t * t;
    }
}

void _acmSendParamRandomAccel::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    // Redrawn on the first update too, unlike the other random forms.
    if (m_randomMode == ACM_RANDOM_RAND_EACH && dt != 0.0f) {
        _SetValueRandom();
    }
    // Applies the distance worked out in the previous update, which on the first update is 0. This
    // must come before m_increment is replaced, or a step would be lost and the value would run
    // one step ahead.
    m_value += m_increment;
    const float t = Time(P<_acmSendParamRandomAddParam>().counter);
    // The distance to cover between t and t + dt. With an acceleration of 2 and steps of 1 from
    // time 0, the increments are 1 and 3, so the value reads 0, 1, 4 at times 0, 1, 2. A redraw
    // affects only increments not yet computed.
    m_increment = m_accel * 0.5f * ((t + dt) * (t + dt) - t * t);
    SetFlag(ACM_FIRST_DONE);
}

// --- Random Sin -----------------------------------------------------------------------

_acmSendParamRandomSin::_acmSendParamRandomSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                               _ackLeafStatus* leaf)
    : _acmSendParamBase(trunk, branch, leaf, SpkMakeTag("SRSI"), sizeof(_acmSendParamRandomSinParam))
{
    if (m_block) {
        m_randomMode = P<_acmSendParamRandomSinParam>().randomMode;
    }
}

_ackMomBase* _acmSendParamRandomSin::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmSendParamRandomSin>(t, b, l);
}

// Draws a whole new wave. Each number has its own offset from the seed, so changing an offset
// changes the wave that a given seed produces.
void _acmSendParamRandomSin::_SetValueRandom()
{
    const auto& p = P<_acmSendParamRandomSinParam>();
    const unsigned int seed = RandomSeed();
    const float period = _GetValueRandom(p.period[0], p.period[1], seed);
    const float second = _GetValueRandom(p.second[0], p.second[1], seed + 1);
    const float first = _GetValueRandom(p.first[0], p.first[1], seed + 2);
    m_phase = _GetValueRandom(p.phase[0], p.phase[1], seed + 3);
    SetWave(&m_wave, period, first, second);
}

// Evaluates the wave at the counter's time and keeps no running sum, so the value can jump when a
// redraw swaps the wave.
void _acmSendParamRandomSin::_SetResult() { m_value = WaveX(m_wave, Time(P<_acmSendParamRandomSinParam>().counter), m_phase); }

void _acmSendParamRandomSin::_First()
{
    _SetValueRandom();
    _SetResult();
}

void _acmSendParamRandomSin::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    // On the first update the result from _First stands, and redraws begin with the second.
    if (FirstDone()) {
        if (Redraws(dt)) {
            _SetValueRandom();
        }
        _SetResult();
    }
    SetFlag(ACM_FIRST_DONE);
}

// --- Goal, Add Goal, Random Goal ------------------------------------------------------

namespace {

// Runs inside the initializer list, after the base has set m_block and before the chain exists. A
// null block still gives a valid setup, with random mode -1 and counter 0, and the chain is then
// refused by Init.
AcmScalarGoalChain::Setup GoalSetup(const void* block, bool add, bool random)
{
    AcmScalarGoalChain::Setup s{0.0f, add, random, -1, 0, 0};
    if (block && random) {
        const auto* p = static_cast<const _acmSendParamRandomGoalParam*>(block);
        s.randomMode = p->randomMode;
        s.counter = p->counter;
    } else if (block) {
        s.counter = static_cast<const _acmSendParamGoalParam*>(block)->counter;
    }
    return s;
}

} // namespace

_acmSendParamGoalBase::_acmSendParamGoalBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf,
                                             uint32_t tag, unsigned int bytes, bool add, bool random)
    : _acmSendParamBase(trunk, branch, leaf, tag, bytes), m_chain(trunk, branch, leaf, GoalSetup(m_block, add, random))
{
    // Also right for the Random Goal block, which has its goal list at the same place, straight
    // after the number list.
    const _acmGoalList* goals = m_block ? static_cast<const _acmSendParamGoalParam*>(m_block)->goals : nullptr;
    if (!m_chain.Init(goals)) {
        SetFlag(ACM_DISABLED);
    }
}

// Folds, so a looping chain that starts late does not have to run through every cycle it missed.
void _acmSendParamGoalBase::_First() { m_chain.Start(m_time, true); }

void _acmSendParamGoalBase::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    m_chain.Run(m_time, dt);
    // The chain's disabled flag is separate from the sender's, so it is copied over; from then on
    // Exec returns early and the receiver gets nothing more.
    if (m_chain.Stopped()) {
        SetFlag(ACM_DISABLED);
    }
    m_value = m_chain.m_value;
}

// Passes no restart, so a chain that has stopped is not woken and its sender stays disabled.
void _acmSendParamGoalBase::ControlCallback(int kind, int value) { m_chain.Jump(kind, value, false); }

_acmSendParamGoal::_acmSendParamGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmSendParamGoalBase(trunk, branch, leaf, SpkMakeTag("SPGL"), sizeof(_acmSendParamGoalParam), false, false)
{
}

_ackMomBase* _acmSendParamGoal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmSendParamGoal>(t, b, l);
}

_acmSendParamAddGoal::_acmSendParamAddGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmSendParamGoalBase(trunk, branch, leaf, SpkMakeTag("SPAG"), sizeof(_acmSendParamGoalParam), true, false)
{
}

_ackMomBase* _acmSendParamAddGoal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmSendParamAddGoal>(t, b, l);
}

_acmSendParamRandomGoal::_acmSendParamRandomGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                 _ackLeafStatus* leaf)
    : _acmSendParamGoalBase(trunk, branch, leaf, SpkMakeTag("SPRG"), sizeof(_acmSendParamRandomGoalParam), false,
                            true)
{
}

_ackMomBase* _acmSendParamRandomGoal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmSendParamRandomGoal>(t, b, l);
}

// --- Spline ---------------------------------------------------------------------------

_acmSendParamSpline::_acmSendParamSpline(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmSendParamBase(trunk, branch, leaf, SpkMakeTag("SPSP"), sizeof(_acmSendParamSplineParam))
{
    const _acmGoalList* keys = m_block ? P<_acmSendParamSplineParam>().keys : nullptr;
    // A curve needs at least two keys. The fit is tested first, so that num is read only from a
    // list that passed.
    if (!AcmListFits(this, keys, sizeof(_acmSendParamSplineKey)) || keys->num < 2) {
        SetFlag(ACM_DISABLED);
    }
}

_ackMomBase* _acmSendParamSpline::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmSendParamSpline>(t, b, l);
}

// Builds the curve once from a scratch array of keys. The value goes in as x with y and z at zero,
// which is why ExecCallingNow keeps only x.
void _acmSendParamSpline::_First()
{
    using Key = IzInterpolationKBSpline::Key;
    const _acmGoalList* list = P<_acmSendParamSplineParam>().keys;
    const uint32_t n = list->num;
    // The division guards the 32-bit byte count: a large n could wrap the product and give a block
    // too small for the loop below. Such a list is treated like a failed allocation.
    Key* keys = n <= 0xFFFFFFFFu / sizeof(Key) ? static_cast<Key*>(_spkAlloc(n * unsigned(sizeof(Key)))) : nullptr;
    if (!keys) {
        SetFlag(ACM_DISABLED);
        return;
    }
    // Each key holds the time to the next one; the spline wants times from the start.
    float time = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        const auto* k = static_cast<const _acmSendParamSplineKey*>(list->refs[i]->entry);
        IzInterpolationKBSpline::SetKey(&keys[i], time, k->value, 0.0f, 0.0f, k->tension, k->continuity, k->bias,
                                        k->easeIn, k->easeOut);
        // Added after the key is set, so key times of 2, 3 and 5 place the keys at 0, 2 and 5; the
        // last key's own time has no effect.
        time += k->time;
    }
    const int made = m_spline.Create(keys, int(n));
    // The array is released whether or not Create succeeded.
    _spkFree(keys);
    if (!made) {
        SetFlag(ACM_DISABLED);
    }
}

void _acmSendParamSpline::ExecCallingNow(SpMatrix*, float)
{
    if (!Disabled()) {
        float x, y, z;
        m_spline.GetPosition(&x, &y, &z, Time(P<_acmSendParamSplineParam>().counter));
        m_value = x;
    }
}

// --- Equal Space ----------------------------------------------------------------------

_acmSendParamEqualSpace::_acmSendParamEqualSpace(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                 _ackLeafStatus* leaf)
    : _acmSendParamBase(trunk, branch, leaf, SpkMakeTag("SPES"), sizeof(_acmSendParamEqualSpaceParam))
{
}

_ackMomBase* _acmSendParamEqualSpace::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmSendParamEqualSpace>(t, b, l);
}

// Spreads the leaves of one emission evenly from first to last, fixed for the life of the module.
// With 5 leaves, a range of 0 to 100 and index 1 this gives 25. A single leaf, or no leaf status,
// takes the midpoint, which also avoids dividing by zero.
void _acmSendParamEqualSpace::_First()
{
    const auto& p = P<_acmSendParamEqualSpaceParam>();
    const unsigned int n = m_leafStatus ? m_leafStatus->emitCount : 0;
    const unsigned int i = m_leafStatus ? m_leafStatus->emitIndex : 0;
    const float f = n <= 1 ? 0.5f : float(i) / float(n - 1);
    m_value = p.first + (p.last - p.first) * f;
}

// m_value is thus an amount per unit of time: 25 sent over two steps of 0.5 is 12.5 each, 25 in
// all.
float _acmSendParamEqualSpace::_Sent(float dt) const { return m_value * dt; }

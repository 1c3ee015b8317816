/*
 * Computes a leaf's rotation from time and turns its matrix by it. In the plain variants
 * ExecCalling1st prepares the starting state and sets ACM_APPLYING, ExecCallingNow brings
 * m_rotation up to date, and the shared _acmRotateBase::Exec applies it. The goal variants leave
 * the stepping through their entry list to _acmGoalAnimator and supply the _Goal hooks, which load
 * an entry, interpolate toward it, hold it or take over the current value. Random variants draw
 * their parameters from authored ranges and may draw again during updates. Erase keeps no rotation
 * and changes the matrix directly in its update.
 */
#include "utility/mistrel/momentum/acm_rotate.h"

namespace {

template <typename Module>
_ackMomBase* Make(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
{
    return new Module(trunk, branch, leaf);
}

// Hands x, y and z on as an array, so it depends on SpVector keeping the three as adjacent floats
// in that order.
const float* Floats(const SpVector& v) { return &v.x; }

} // namespace

// The factor scales the degrees before the conversion, so each component is truncated once. With
// 65536 units to a turn, 90 degrees times 0.5 gives 8192.
void AcmRotationUnits(SpRotation* out, const float degrees[3], float factor)
{
    out->x = AcmDegreeToAngle(degrees[0] * factor);
    out->y = AcmDegreeToAngle(degrees[1] * factor);
    out->z = AcmDegreeToAngle(degrees[2] * factor);
}

// Goes through unsigned because signed overflow is undefined. A wrap drops 2^32 units, a whole
// number of turns, so the orientation is unchanged.
void AcmRotationAdd(SpRotation* a, const SpRotation& b)
{
    a->x = int32_t(uint32_t(a->x) + uint32_t(b.x));
    a->y = int32_t(uint32_t(a->y) + uint32_t(b.y));
    a->z = int32_t(uint32_t(a->z) + uint32_t(b.z));
}

namespace {

// rotation += units(v * factor), each component truncated on its own.
void AddUnits(SpRotation* rotation, const float v[3], float factor)
{
    SpRotation step;
    AcmRotationUnits(&step, v, factor);
    AcmRotationAdd(rotation, step);
}

} // namespace

// The block can be null, and P() dereferences it without a test, so Disabled() or the pointer
// itself has to be checked before P() is used.
_acmRotateBase::_acmRotateBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag,
                               unsigned int bytes)
    : _acmAnimator(trunk, branch, leaf, tag), m_block(Params(bytes))
{
}

void _acmRotateBase::Exec(SpMatrix* matrix, float)
{
    if (Applying()) {
        SpkMatrixRotate(matrix, &m_rotation);
    }
}

// --- Normal, Add, Accel --------------------------------------------------------------

_acmRotateNormal::_acmRotateNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmRotateBase(trunk, branch, leaf, SpkMakeTag("MRNO"), sizeof(_acmRotateNormalParam))
{
}

_ackMomBase* _acmRotateNormal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmRotateNormal>(t, b, l);
}

void _acmRotateNormal::ExecCalling1st(SpMatrix*, float)
{
    if (!Disabled()) {
        SetFlag(ACM_APPLYING);
    }
}

// Replaces the rotation instead of adding to it: 90 degrees with a step of 0.5 gives 45 whatever
// came before, and a zero step gives no rotation.
void _acmRotateNormal::ExecCallingNow(SpMatrix*, float dt)
{
    if (!Disabled()) {
        AcmRotationUnits(&m_rotation, P<_acmRotateNormalParam>().v, dt);
    }
}

_acmRotateAdd::_acmRotateAdd(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmRotateBase(trunk, branch, leaf, SpkMakeTag("MRAD"), sizeof(_acmRotateAddParam))
{
}

_ackMomBase* _acmRotateAdd::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmRotateAdd>(t, b, l);
}

// Starts at the angle the speed would have reached by the counter's time, so 2 degrees per unit at
// time 5 starts at 10.
void _acmRotateAdd::ExecCalling1st(SpMatrix*, float)
{
    if (!Disabled()) {
        const auto& p = P<_acmRotateAddParam>();
        AcmRotationUnits(&m_rotation, p.v, Time(p.counter));
        SetFlag(ACM_APPLYING);
    }
}

// The first update adds nothing, because ExecCalling1st has already set the starting angle. At 2
// degrees per unit from time 0 with steps of 1, successive updates leave 0, 2 and 4 degrees.
void _acmRotateAdd::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    // Each frame's increment is truncated on its own, so a slow turn loses the
    // fraction of a unit every frame.
    if (FirstDone()) {
        AddUnits(&m_rotation, P<_acmRotateAddParam>().v, dt);
    }
    SetFlag(ACM_FIRST_DONE);
}

_acmRotateAccel::_acmRotateAccel(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmRotateBase(trunk, branch, leaf, SpkMakeTag("MRAX"), sizeof(_acmRotateAddParam))
{
}

_ackMomBase* _acmRotateAccel::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmRotateAccel>(t, b, l);
}

void _acmRotateAccel::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    const auto& p = P<_acmRotateAddParam>();
    // The starting angle is the distance covered from rest, half the acceleration times t squared.
    // With ACK_GT_MY_COUNTER the rotation stays at its initial zero.
    if (p.counter != ACK_GT_MY_COUNTER) {
        const float t = Time(p.counter);
        AcmRotationUnits(&m_rotation, p.v, 0.5f * t * t);
    }
    SetFlag(ACM_APPLYING);
}

// Adds the increment worked out by the previous call, then prepares the next; m_increment begins
// at zero, so the first call needs no special case. With acceleration 2, time from 0 and steps of
// 1, the first increments are 1 and 3 degrees and the rotation goes 0, 1, 4, which is half of 2
// times t squared.
void _acmRotateAccel::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    AcmRotationAdd(&m_rotation, m_increment);
    const auto& p = P<_acmRotateAddParam>();
    const float t = Time(p.counter);
    AcmRotationUnits(&m_increment, p.v, 0.5f * ((t + dt) * (t + dt) - t * t));
}

// --- Random Normal, Random Add, Random Accel -----------------------------------------

_acmRotateRandomNormal::_acmRotateRandomNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                               _ackLeafStatus* leaf)
    : _acmRotateBase(trunk, branch, leaf, SpkMakeTag("RRNO"), sizeof(_acmRotateRandomNormalParam))
{
    if (m_block) {
        m_randomMode = P<_acmRotateRandomNormalParam>().randomMode;
    }
}

_ackMomBase* _acmRotateRandomNormal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmRotateRandomNormal>(t, b, l);
}

void _acmRotateRandomNormal::_SetValueRandomVector()
{
    const auto& p = P<_acmRotateRandomNormalParam>();
    DrawVector(&m_drawn, p.min, p.max);
}

void _acmRotateRandomNormal::ExecCalling1st(SpMatrix*, float)
{
    if (!Disabled()) {
        _SetValueRandomVector();
        SetFlag(ACM_APPLYING);
    }
}

// A redraw comes before the conversion, so the new vector counts in the same update; as in
// _acmRotateNormal, nothing accumulates.
void _acmRotateRandomNormal::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    if (Redraws(dt)) {
        _SetValueRandomVector();
    }
    AcmRotationUnits(&m_rotation, Floats(m_drawn), dt);
    SetFlag(ACM_FIRST_DONE);
}

_acmRotateRandomAdd::_acmRotateRandomAdd(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmRotateBase(trunk, branch, leaf, SpkMakeTag("RRAD"), sizeof(_acmRotateRandomAddParam))
{
    if (m_block) {
        m_randomMode = P<_acmRotateRandomAddParam>().randomMode;
    }
}

_ackMomBase* _acmRotateRandomAdd::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmRotateRandomAdd>(t, b, l);
}

void _acmRotateRandomAdd::_SetValueRandomVector()
{
    const auto& p = P<_acmRotateRandomAddParam>();
    DrawVector(&m_drawn, p.min, p.max);
}

void _acmRotateRandomAdd::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    // The whole starting angle uses this one draw, as though the drawn speed had held since the
    // counter began.
    _SetValueRandomVector();
    AcmRotationUnits(&m_rotation, Floats(m_drawn), Time(P<_acmRotateRandomAddParam>().counter));
    SetFlag(ACM_APPLYING);
}

void _acmRotateRandomAdd::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    if (FirstDone()) {
        // A redraw changes the speed from this step on and leaves the angle already reached alone.
        if (Redraws(dt)) {
            _SetValueRandomVector();
        }
        AddUnits(&m_rotation, Floats(m_drawn), dt);
    }
    SetFlag(ACM_FIRST_DONE);
}

_acmRotateRandomAccel::_acmRotateRandomAccel(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                             _ackLeafStatus* leaf)
    : _acmRotateBase(trunk, branch, leaf, SpkMakeTag("RRAX"), sizeof(_acmRotateRandomAddParam))
{
    if (m_block) {
        m_randomMode = P<_acmRotateRandomAddParam>().randomMode;
    }
}

_ackMomBase* _acmRotateRandomAccel::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmRotateRandomAccel>(t, b, l);
}

void _acmRotateRandomAccel::_SetValueRandomVector()
{
    const auto& p = P<_acmRotateRandomAddParam>();
    DrawVector(&m_drawn, p.min, p.max);
}

void _acmRotateRandomAccel::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    _SetValueRandomVector();
    const int kind = P<_acmRotateRandomAddParam>().counter;
    if (kind != ACK_GT_MY_COUNTER) {
        const float t = Time(kind);
        AcmRotationUnits(&m_rotation, Floats(m_drawn), 0.5f * t * t);
    }
    SetFlag(ACM_APPLYING);
}

// The increment added here was computed by the previous call, from the vector drawn by then, so a
// redraw reaches the rotation one call later. The addition must stay ahead of the new computation
// for this to hold.
void _acmRotateRandomAccel::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    if (FirstDone()) {
        if (Redraws(dt)) {
            _SetValueRandomVector();
        }
        AddUnits(&m_rotation, m_increment, 1.0f);
    }
    // The increment stays in degrees until it is added.
    const float t = Time(P<_acmRotateRandomAddParam>().counter);
    const float k = 0.5f * ((t + dt) * (t + dt) - t * t);
    m_increment[0] = m_drawn.x * k;
    m_increment[1] = m_drawn.y * k;
    m_increment[2] = m_drawn.z * k;
    SetFlag(ACM_FIRST_DONE);
}

// --- Sin and Random Sin --------------------------------------------------------------

namespace {

// Worked out afresh from the time, with the wave's value in degrees, so truncation does not build
// up as it does when increments are added.
void SinRotation(SpRotation* out, const AcmSinWave& wave, float t, float phase)
{
    SpVector v;
    wave.Value(&v, wave.Sine(t, phase));
    AcmRotationUnits(out, Floats(v), 1.0f);
}

} // namespace

_acmRotateSin::_acmRotateSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmRotateBase(trunk, branch, leaf, SpkMakeTag("MRSI"), sizeof(_acmRotateSinParam))
{
}

_ackMomBase* _acmRotateSin::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmRotateSin>(t, b, l);
}

void _acmRotateSin::ExecCalling1st(SpMatrix*, float)
{
    if (!Disabled()) {
        const auto& p = P<_acmRotateSinParam>();
        // The wave has to be set before an update evaluates it; the rotation itself stays zero
        // until the first ExecCallingNow.
        m_wave.Set(p.period, p.ends);
        SetFlag(ACM_APPLYING);
    }
}

void _acmRotateSin::ExecCallingNow(SpMatrix*, float)
{
    if (!Disabled()) {
        const auto& p = P<_acmRotateSinParam>();
        SinRotation(&m_rotation, m_wave, Time(p.counter), p.phase);
    }
}

_acmRotateRandomSin::_acmRotateRandomSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmRotateBase(trunk, branch, leaf, SpkMakeTag("RRSI"), sizeof(_acmRotateRandomSinParam))
{
    if (m_block) {
        m_randomMode = P<_acmRotateRandomSinParam>().randomMode;
    }
}

_ackMomBase* _acmRotateRandomSin::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmRotateRandomSin>(t, b, l);
}

void _acmRotateRandomSin::_SetValueRandomParam() { DrawSin(P<_acmRotateRandomSinParam>().pairs, &m_wave, &m_phase); }

void _acmRotateRandomSin::_SetResult()
{
    SinRotation(&m_rotation, m_wave, Time(P<_acmRotateRandomSinParam>().counter), m_phase);
}

void _acmRotateRandomSin::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    _SetValueRandomParam();
    _SetResult();
    SetFlag(ACM_APPLYING);
}

// The first update keeps the rotation computed by ExecCalling1st. Later ones recompute it from the
// time, so a redraw makes the angle jump to the new wave in the same call.
void _acmRotateRandomSin::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    if (FirstDone()) {
        if (Redraws(dt)) {
            _SetValueRandomParam();
        }
        _SetResult();
    }
    SetFlag(ACM_FIRST_DONE);
}

// --- Goal ----------------------------------------------------------------------------

_acmRotateGoal::_acmRotateGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmGoalAnimator(trunk, branch, leaf, SpkMakeTag("MRGO"))
{
    // GoalInit is called from this body and not from the base constructor, so any hook it calls
    // reaches the overrides here and finds the members initialised.
    if (const auto* p = static_cast<const _acmRotateGoalParam*>(Params(sizeof(_acmRotateGoalParam)))) {
        m_goalCounter = p->counter;
        GoalInit(p->list, kAcmGoalEntry3Layout, false);
    }
}

_ackMomBase* _acmRotateGoal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmRotateGoal>(t, b, l);
}

// Each leg starts from the goal before it: goals of 90 and then 30 make the second leg run from 90
// to 30. A zero duration jumps to the goal at once, and the false result reports that there is
// nothing to interpolate.
bool _acmRotateGoal::_GoalLoad(bool)
{
    const auto* e = Entry<_acmRotateGoalEntry>();
    m_start = m_goal;
    AcmRotationUnits(&m_goal, e->goal, 1.0f);
    SetRemaining(e->duration);
    if (Duration() == 0.0f) {
        m_rotation = m_goal;
    }
    return Duration() != 0.0f;
}

void _acmRotateGoal::_GoalHold(float) { m_rotation = m_goal; }

void _acmRotateGoal::_GoalUpdate(float)
{
    if (Duration() == 0.0f) {
        m_rotation = m_goal;
        return;
    }
    const auto* e = Entry<_acmRotateGoalEntry>();
    SpkRotationInterpolate(&m_rotation, &m_start, &m_goal,
                CalcGoalInterpolationRate(_GOAL_INTERPOLATION(e->interpolation), Elapsed(), Duration(), e->curve,
                                          e->power));
}

// _GoalLoad copies m_goal into m_start, so putting the current rotation there makes the next leg
// start from where the leaf is now.
void _acmRotateGoal::_GoalTakeCurrent() { m_goal = m_rotation; }

void _acmRotateGoal::Exec(SpMatrix* matrix, float)
{
    if (Applying() && m_goalList) {
        SpkMatrixRotate(matrix, &m_rotation);
    }
}

// --- Random Goal ---------------------------------------------------------------------

_acmRotateRandomGoal::_acmRotateRandomGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmGoalAnimator(trunk, branch, leaf, SpkMakeTag("MRGO"))
{
    if (const auto* p = static_cast<const _acmRotateRandomGoalParam*>(Params(sizeof(_acmRotateRandomGoalParam)))) {
        m_randomMode = p->randomMode;
        m_goalCounter = p->counter;
        GoalInit(p->list, kAcmRandomGoalEntry3Layout, false);
    }
}

_ackMomBase* _acmRotateRandomGoal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmRotateRandomGoal>(t, b, l);
}

// One seed serves the whole entry, with a separate offset for each value: +0 the duration, +1 to
// +3 the angles, +4 the power. With newDuration false the running duration is kept, though the
// start still moves to the former goal.
bool _acmRotateRandomGoal::_GoalLoad(bool newDuration)
{
    const auto* e = Entry<_acmRotateRandomGoalEntry>();
    const unsigned int seed = RandomSeed();
    m_start = m_goal;
    if (newDuration) {
        SetRemaining(_GetValueRandom(e->duration[0], e->duration[1], seed));
    }
    float goal[3];
    for (unsigned int i = 0; i < 3; ++i) {
        goal[i] = _GetValueRandom(e->goal[i][0], e->goal[i][1], seed + 1 + i);
    }
    AcmRotationUnits(&m_goal, goal, 1.0f);
    m_power = _GetValueRandom(e->power[0], e->power[1], seed + 4);
    if (e->duration[1] == 0.0f) {
        m_rotation = m_goal;
    }
    return e->duration[1] != 0.0f;
}

void _acmRotateRandomGoal::_GoalHold(float) { m_rotation = m_goal; }

void _acmRotateRandomGoal::_GoalUpdate(float)
{
    if (Duration() == 0.0f) {
        m_rotation = m_goal;
        return;
    }
    const auto* e = Entry<_acmRotateRandomGoalEntry>();
    SpkRotationInterpolate(&m_rotation, &m_start, &m_goal,
                CalcGoalInterpolationRate(_GOAL_INTERPOLATION(e->interpolation), Elapsed(), Duration(), e->curve,
                                          m_power));
}

void _acmRotateRandomGoal::_GoalTakeCurrent() { m_goal = m_rotation; }

// The redraw goes ahead of the base update so that this call already works toward the new goal;
// passing false keeps the duration of the leg under way.
void _acmRotateRandomGoal::ExecCallingNow(SpMatrix* matrix, float dt)
{
    if (!Disabled() && Redraws(dt)) {
        _GoalLoad(false);
    }
    _acmGoalAnimator::ExecCallingNow(matrix, dt);
    SetFlag(ACM_FIRST_DONE);
}

// Unlike _acmRotateGoal, this stops turning the matrix once the module is disabled.
void _acmRotateRandomGoal::Exec(SpMatrix* matrix, float)
{
    if (Applying() && !Disabled()) {
        SpkMatrixRotate(matrix, &m_rotation);
    }
}

// --- Add Goal ------------------------------------------------------------------------

_acmRotateAddGoal::_acmRotateAddGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmGoalAnimator(trunk, branch, leaf, SpkMakeTag("MSAG"))
{
    if (const auto* p = static_cast<const _acmRotateGoalParam*>(Params(sizeof(_acmRotateGoalParam)))) {
        m_goalCounter = p->counter;
        GoalInit(p->list, kAcmGoalEntry3Layout, true);
    }
}

_ackMomBase* _acmRotateAddGoal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmRotateAddGoal>(t, b, l);
}

// The entry's goals are speeds and stay in float degrees; conversion to units waits until
// Integrate. Each leg starts from the former target speed.
bool _acmRotateAddGoal::_GoalLoad(bool)
{
    const auto* e = Entry<_acmRotateGoalEntry>();
    m_startSpeed = m_targetSpeed;
    m_targetSpeed.x = e->goal[0];
    m_targetSpeed.y = e->goal[1];
    m_targetSpeed.z = e->goal[2];
    SetRemaining(e->duration);
    if (Duration() == 0.0f) {
        m_speed = m_targetSpeed;
    }
    return Duration() != 0.0f;
}

// Truncates each step's share to whole units, so a speed worth less than one unit per step does
// not move the leaf.
void _acmRotateAddGoal::Integrate(float dt) { AddUnits(&m_rotation, Floats(m_speed), dt); }

// Holding keeps the speed, not the angle, so the leaf goes on turning at the target speed.
void _acmRotateAddGoal::_GoalHold(float dt)
{
    m_speed = m_targetSpeed;
    Integrate(dt);
}

// The speed is brought up to date first and then applied to the whole step: at rate 0.5 between 0
// and 10 degrees per unit, a step of 1 adds 5 degrees.
void _acmRotateAddGoal::_GoalUpdate(float dt)
{
    if (Duration() == 0.0f) {
        m_speed = m_targetSpeed;
    } else {
        const auto* e = Entry<_acmRotateGoalEntry>();
        const float r = CalcGoalInterpolationRate(_GOAL_INTERPOLATION(e->interpolation), Elapsed(), Duration(),
                                                  e->curve, e->power);
        SpkVectorInterpolate(&m_speed, &m_startSpeed, &m_targetSpeed, r);
    }
    Integrate(dt);
}

// Stored as the target because _GoalLoad takes the next start speed from there.
void _acmRotateAddGoal::_GoalTakeCurrent() { m_targetSpeed = m_speed; }

void _acmRotateAddGoal::Exec(SpMatrix* matrix, float)
{
    if (Applying() && !Disabled()) {
        SpkMatrixRotate(matrix, &m_rotation);
    }
}

// --- Erase ---------------------------------------------------------------------------

_acmRotateErase::_acmRotateErase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _ackMomBase(trunk, branch, leaf)
{
    m_tag = SpkMakeTag("MRER");
}

_ackMomBase* _acmRotateErase::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmRotateErase>(t, b, l);
}

// Changes the matrix during the update, where the other modules here just compute and leave the
// turning to Exec.
void _acmRotateErase::ExecCallingNow(SpMatrix* matrix, float) { SpkMatrixUnitRotate(matrix); }

/*
 * Turns parameter blocks into a scale vector, m_scale, which Exec multiplies into the matrix it is
 * given. In the plain and random forms ExecCalling1st prepares the state and sets ACM_APPLYING,
 * and ExecCallingNow then brings m_scale up to date. Some forms recompute m_scale from time on
 * each update, while Random Add and Random Accel accumulate it, so their result depends on the
 * updates that came before. The goal forms leave the sequencing to _acmGoalAnimator and supply its
 * _Goal hooks, which move from m_start to m_target segment by segment. Random forms keep their
 * drawn values in members between redraws.
 */
#include "utility/mistrel/momentum/acm_scale.h"

namespace {

// Each SetUp below instantiates this with its own class, so the modules share one creation
// signature that returns the base pointer.
template <typename Module>
_ackMomBase* Make(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
{
    return new Module(trunk, branch, leaf);
}

// The neutral scale that modules start from: multiplying by it changes nothing. Set and AddScaled
// write x, y and z only, so w stays at the 0 given here.
SpVector Ones()
{
    SpVector v;
    v.x = v.y = v.z = 1.0f;
    v.w = 0.0f;
    return v;
}

// out = base + v * factor per axis.
void Set(SpVector* out, float base, const float v[3], float factor)
{
    // With base 1, v[0] = 0.1 and factor 5, x becomes 1.5. Base 0 gives a pure multiple of v, and
    // with factor 1 as well it is a plain copy of three floats into a vector.
    out->x = base + v[0] * factor;
    out->y = base + v[1] * factor;
    out->z = base + v[2] * factor;
}

// Accumulates into out instead of replacing it, so the caller must have given out a starting
// value.
void AddScaled(SpVector* out, const SpVector& v, float factor)
{
    out->x += v.x * factor;
    out->y += v.y * factor;
    out->z += v.z * factor;
}

// Lets a drawn SpVector go where Set expects a float[3]. This holds only while x, y and z are
// consecutive floats in SpVector.
const float* Floats(const SpVector& v) { return &v.x; }

} // namespace

// The animator base is constructed before Params is called for m_block. The size passed in must
// match the struct that the derived class later reads through P, because P casts without a check.
_acmScaleBase::_acmScaleBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag,
                             unsigned int bytes)
    : _acmAnimator(trunk, branch, leaf, tag), m_scale(Ones()), m_block(Params(bytes))
{
}

void _acmScaleBase::Exec(SpMatrix* matrix, float)
{
    // Until ACM_APPLYING is set the matrix is left untouched. Only that state is tested here,
    // whereas the goal forms' Exec tests Disabled() as well.
    if (Applying()) {
        SpkMatrixScale(matrix, &m_scale);
    }
}

void _acmScaleBase::DrawScale(SpVector* out, const float min[3], const float max[3], bool uniform)
{
    if (uniform) {
        // The y and z ranges are ignored here, and one seed is enough because there is only one
        // draw.
        out->x = out->y = out->z = _GetValueRandom(min[0], max[0], RandomSeed());
    } else {
        DrawVector(out, min, max);
    }
}

// --- Normal, Add, Accel --------------------------------------------------------------

_acmScaleNormal::_acmScaleNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmScaleBase(trunk, branch, leaf, SpkMakeTag("MSNO"), sizeof(_acmScaleNormalParam))
{
}

_ackMomBase* _acmScaleNormal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmScaleNormal>(t, b, l);
}

void _acmScaleNormal::ExecCalling1st(SpMatrix*, float)
{
    // A module that is disabled at this call does not get the flag here, so this call does not
    // start its scaling.
    if (!Disabled()) {
        SetFlag(ACM_APPLYING);
    }
}

void _acmScaleNormal::ExecCallingNow(SpMatrix*, float dt)
{
    // A factor per step: no 1 is added, so a step of 2 applies twice the vector.
    if (!Disabled()) {
        Set(&m_scale, 0.0f, P<_acmScaleNormalParam>().v, dt);
    }
}

_acmScaleAdd::_acmScaleAdd(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmScaleBase(trunk, branch, leaf, SpkMakeTag("MSAD"), sizeof(_acmScaleAddParam))
{
}

_ackMomBase* _acmScaleAdd::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmScaleAdd>(t, b, l);
}

void _acmScaleAdd::ExecCalling1st(SpMatrix*, float)
{
    if (!Disabled()) {
        SetFlag(ACM_APPLYING);
    }
}

// Recomputes the scale from the counter's time instead of adding up steps, so no error builds up
// and dt is not needed. At v = 0.1 and time 5 an axis is scaled by 1 + 0.5 = 1.5.
void _acmScaleAdd::ExecCallingNow(SpMatrix*, float)
{
    if (!Disabled()) {
        const auto& p = P<_acmScaleAddParam>();
        Set(&m_scale, 1.0f, p.v, Time(p.counter));
    }
}

_acmScaleAccel::_acmScaleAccel(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmScaleBase(trunk, branch, leaf, SpkMakeTag("MSAX"), sizeof(_acmScaleAddParam))
{
}

_ackMomBase* _acmScaleAccel::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmScaleAccel>(t, b, l);
}

void _acmScaleAccel::ExecCalling1st(SpMatrix*, float)
{
    if (!Disabled()) {
        SetFlag(ACM_APPLYING);
    }
}

// Constant acceleration from a scale of 1: v * t * t / 2 is added on each axis. At v = 0.1 and t =
// 4 the factor is 8 and the scale 1.8. It shares the parameter struct of Add, with v read as an
// acceleration.
void _acmScaleAccel::ExecCallingNow(SpMatrix*, float)
{
    if (!Disabled()) {
        const auto& p = P<_acmScaleAddParam>();
        const float t = Time(p.counter);
        Set(&m_scale, 1.0f, p.v, t * t * 0.5f);
    }
}

// --- Random Normal, Random Add, Random Accel -----------------------------------------

_acmScaleRandomNormal::_acmScaleRandomNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmScaleBase(trunk, branch, leaf, SpkMakeTag("SRNO"), sizeof(_acmScaleRandomNormalParam))
{
    // The block pointer is tested before the mode is read, so without a block m_randomMode keeps
    // the value the base gave it.
    if (m_block) {
        m_randomMode = P<_acmScaleRandomNormalParam>().randomMode;
    }
}

_ackMomBase* _acmScaleRandomNormal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmScaleRandomNormal>(t, b, l);
}

void _acmScaleRandomNormal::_SetValueRandomVector()
{
    const auto& p = P<_acmScaleRandomNormalParam>();
    DrawScale(&m_drawn, p.min, p.max, p.uniform != 0);
}

void _acmScaleRandomNormal::ExecCalling1st(SpMatrix*, float)
{
    if (!Disabled()) {
        // The first draw has to happen here, because ExecCallingNow draws again only when Redraws
        // says so and otherwise reuses m_drawn.
        _SetValueRandomVector();
        SetFlag(ACM_APPLYING);
    }
}

void _acmScaleRandomNormal::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    if (Redraws(dt)) {
        _SetValueRandomVector();
    }
    // Replaces the scale outright, so a redraw takes full effect in the same update. With 1.5
    // drawn and a step of 2 the scale is 3.
    Set(&m_scale, 0.0f, Floats(m_drawn), dt);
    SetFlag(ACM_FIRST_DONE);
}

_acmScaleRandomAdd::_acmScaleRandomAdd(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmScaleBase(trunk, branch, leaf, SpkMakeTag("SRAD"), sizeof(_acmScaleRandomAddParam))
{
    if (m_block) {
        m_randomMode = P<_acmScaleRandomAddParam>().randomMode;
    }
}

_ackMomBase* _acmScaleRandomAdd::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmScaleRandomAdd>(t, b, l);
}

void _acmScaleRandomAdd::_SetValueRandomVector()
{
    const auto& p = P<_acmScaleRandomAddParam>();
    DrawScale(&m_drawn, p.min, p.max, p.uniform != 0);
}

// Starts from the value the drawn speed would have reached at the counter's present time. With
// 0.25 drawn and time 2 the scale starts at 1.5.
void _acmScaleRandomAdd::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    _SetValueRandomVector();
    Set(&m_scale, 1.0f, Floats(m_drawn), Time(P<_acmScaleRandomAddParam>().counter));
    SetFlag(ACM_APPLYING);
}

void _acmScaleRandomAdd::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    // The first update adds nothing, since ExecCalling1st has already placed the scale at the
    // current time. Adding a step here as well would count it twice.
    if (FirstDone()) {
        if (Redraws(dt)) {
            _SetValueRandomVector();
        }
        // Only the growth from now on uses a newly drawn speed. What has been accumulated stays,
        // so a redraw bends the motion without a jump.
        AddScaled(&m_scale, m_drawn, dt);
    }
    SetFlag(ACM_FIRST_DONE);
}

_acmScaleRandomAccel::_acmScaleRandomAccel(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmScaleBase(trunk, branch, leaf, SpkMakeTag("SRAX"), sizeof(_acmScaleRandomAddParam))
{
    if (m_block) {
        m_randomMode = P<_acmScaleRandomAddParam>().randomMode;
    }
}

_ackMomBase* _acmScaleRandomAccel::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmScaleRandomAccel>(t, b, l);
}

void _acmScaleRandomAccel::_SetValueRandomVector()
{
    const auto& p = P<_acmScaleRandomAddParam>();
    DrawScale(&m_drawn, p.min, p.max, p.uniform != 0);
}

void _acmScaleRandomAccel::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    _SetValueRandomVector();
    const int kind = P<_acmScaleRandomAddParam>().counter;
    // For ACK_GT_MY_COUNTER the scale keeps its constructed (1, 1, 1). Any other counter may
    // already have run, so the distance covered up to its time is put in first.
    if (kind != ACK_GT_MY_COUNTER) {
        const float t = Time(kind);
        Set(&m_scale, 1.0f, Floats(m_drawn), t * t * 0.5f);
    }
    SetFlag(ACM_APPLYING);
}

void _acmScaleRandomAccel::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    if (FirstDone()) {
        if (Redraws(dt)) {
            _SetValueRandomVector();
        }
        // Adds the increment prepared by the previous update, which is why the first update skips
        // this. It must come before m_increment is overwritten below.
        AddScaled(&m_scale, m_increment, 1.0f);
    }
    const float t = Time(P<_acmScaleRandomAddParam>().counter);
    // The growth of t * t / 2 over the coming step, stored for the next update. With 1 drawn,
    // steps of 1 and times 0 and 1, the increments are 0.5 and 1.5, so by time 2 the scale has
    // gone 1, 1.5, 3, matching 1 + 2 * 2 / 2.
    Set(&m_increment, 0.0f, Floats(m_drawn), 0.5f * ((t + dt) * (t + dt) - t * t));
    SetFlag(ACM_FIRST_DONE);
}

// --- Sin and Random Sin --------------------------------------------------------------

_acmScaleSin::_acmScaleSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmScaleBase(trunk, branch, leaf, SpkMakeTag("MSSI"), sizeof(_acmScaleSinParam))
{
}

_ackMomBase* _acmScaleSin::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmScaleSin>(t, b, l);
}

void _acmScaleSin::ExecCalling1st(SpMatrix*, float)
{
    if (!Disabled()) {
        const auto& p = P<_acmScaleSinParam>();
        // Period and ends are fixed once here. Later updates only evaluate the wave, so this must
        // run before the first of them.
        m_wave.Set(p.period, p.ends);
        SetFlag(ACM_APPLYING);
    }
}

void _acmScaleSin::ExecCallingNow(SpMatrix*, float)
{
    if (!Disabled()) {
        const auto& p = P<_acmScaleSinParam>();
        m_wave.Value(&m_scale, m_wave.Sine(Time(p.counter), p.phase));
    }
}

_acmScaleRandomSin::_acmScaleRandomSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmScaleBase(trunk, branch, leaf, SpkMakeTag("SRSI"), sizeof(_acmScaleRandomSinParam))
{
    if (m_block) {
        m_randomMode = P<_acmScaleRandomSinParam>().randomMode;
    }
}

_ackMomBase* _acmScaleRandomSin::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmScaleRandomSin>(t, b, l);
}

void _acmScaleRandomSin::_SetValueRandomParam()
{
    const auto& p = P<_acmScaleRandomSinParam>();
    // Separate axes leave the whole draw to DrawSin, which fills the same two members as the
    // uniform branch below.
    if (!p.uniform) {
        DrawSin(p.pairs, &m_wave, &m_phase);
        return;
    }
    // One pair of ends, from the x ranges, serves all three axes: period at the seed,
    // second end, first end and phase after it.
    const unsigned int seed = RandomSeed();
    const float period = _GetValueRandom(p.pairs.period[0], p.pairs.period[1], seed);
    const float second = _GetValueRandom(p.pairs.ends[1][0], p.pairs.ends[1][1], seed + 1);
    const float first = _GetValueRandom(p.pairs.ends[0][0], p.pairs.ends[0][1], seed + 2);
    m_phase = _GetValueRandom(p.pairs.phase[0], p.pairs.phase[1], seed + 3);
    // The ends are laid out as a first and second value for each axis in turn. Draws of 0.5 and
    // 1.5 give 0.5, 1.5 three times over, so the axes swing together.
    const float ends[6] = {first, second, first, second, first, second};
    m_wave.Set(period, ends);
}

// Evaluates the wave at the counter's time using the drawn phase, so _SetValueRandomParam must
// have filled m_wave and m_phase beforehand.
void _acmScaleRandomSin::_SetResult()
{
    m_wave.Value(&m_scale, m_wave.Sine(Time(P<_acmScaleRandomSinParam>().counter), m_phase));
}

void _acmScaleRandomSin::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    _SetValueRandomParam();
    // The scale is computed before the flag is set, so that applying begins with a value from the
    // wave and not with the constructed (1, 1, 1).
    _SetResult();
    SetFlag(ACM_APPLYING);
}

void _acmScaleRandomSin::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    // The first update keeps the parameters and the result that ExecCalling1st has just produced.
    if (FirstDone()) {
        if (Redraws(dt)) {
            _SetValueRandomParam();
        }
        _SetResult();
    }
    SetFlag(ACM_FIRST_DONE);
}

// --- Goal forms ----------------------------------------------------------------------

_acmScaleGoalBase::_acmScaleGoalBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf,
                                     uint32_t tag)
    : _acmGoalAnimator(trunk, branch, leaf, tag), m_scale(Ones()), m_target(Ones())
{
}

// Once the module is disabled the matrix is left alone, even if ACM_APPLYING is still set.
void _acmScaleGoalBase::Exec(SpMatrix* matrix, float)
{
    if (Applying() && !Disabled()) {
        SpkMatrixScale(matrix, &m_scale);
    }
}

void _acmScaleGoalBase::Between(SpVector* out, int interpolation, unsigned int curve, float power)
{
    // A segment without duration has no meaningful rate, so the target is returned before any
    // interpolation.
    if (Duration() == 0.0f) {
        *out = m_target;
        return;
    }
    const float r = CalcGoalInterpolationRate(_GOAL_INTERPOLATION(interpolation), Elapsed(), Duration(), curve, power);
    SpkVectorInterpolate(out, &m_start, &m_target, r);
}

_acmScaleGoal::_acmScaleGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmScaleGoalBase(trunk, branch, leaf, SpkMakeTag("MSGO"))
{
    if (const auto* p = static_cast<const _acmScaleGoalParam*>(Params(sizeof(_acmScaleGoalParam)))) {
        // The entry layout passed to GoalInit must describe the same struct that the hooks read
        // through Entry, here _acmGoalEntry3.
        m_goalCounter = p->counter;
        GoalInit(p->list, kAcmGoalEntry3Layout, false);
    }
}

_ackMomBase* _acmScaleGoal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmScaleGoal>(t, b, l);
}

bool _acmScaleGoal::_GoalLoad(bool)
{
    const auto* e = Entry<_acmGoalEntry3>();
    // The old target becomes the new start, which joins the segments end to end. This must happen
    // before m_target is overwritten.
    m_start = m_target;
    Set(&m_target, 0.0f, e->goal, 1.0f);
    SetRemaining(e->duration);
    // A segment without duration takes its goal at once, and the false returned below reports that
    // there is nothing to interpolate.
    if (Duration() == 0.0f) {
        m_scale = m_target;
    }
    return Duration() != 0.0f;
}

void _acmScaleGoal::_GoalHold(float) { m_scale = m_target; }

void _acmScaleGoal::_GoalUpdate(float)
{
    const auto* e = Entry<_acmGoalEntry3>();
    Between(&m_scale, e->interpolation, e->curve, e->power);
}

// Makes the present scale the target, so the next _GoalLoad, which copies m_target to m_start,
// sets out from where the scale stands.
void _acmScaleGoal::_GoalTakeCurrent() { m_target = m_scale; }

_acmScaleRandomGoal::_acmScaleRandomGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmScaleGoalBase(trunk, branch, leaf, SpkMakeTag("MSGO"))
{
    if (const auto* p = static_cast<const _acmScaleRandomGoalParam*>(Params(sizeof(_acmScaleRandomGoalParam)))) {
        m_randomMode = p->randomMode;
        m_goalCounter = p->counter;
        m_uniform = p->uniform != 0;
        GoalInit(p->list, kAcmRandomGoalEntry3Layout, false);
    }
}

_ackMomBase* _acmScaleRandomGoal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmScaleRandomGoal>(t, b, l);
}

bool _acmScaleRandomGoal::_GoalLoad(bool newDuration)
{
    const auto* e = Entry<_acmRandomGoalEntry3>();
    // Each quantity has a fixed offset from this seed: duration 0, axes 1 to 3, power 4. Skipping
    // the duration or drawing uniformly therefore does not shift the draws that follow.
    const unsigned int seed = RandomSeed();
    m_start = m_target;
    // A redraw from ExecCallingNow passes false: the target and power change while the running
    // segment keeps its duration and time.
    if (newDuration) {
        SetRemaining(_GetValueRandom(e->duration[0], e->duration[1], seed));
    }
    if (m_uniform) {
        m_target.x = m_target.y = m_target.z = _GetValueRandom(e->goal[0][0], e->goal[0][1], seed + 1);
    } else {
        m_target.x = _GetValueRandom(e->goal[0][0], e->goal[0][1], seed + 1);
        m_target.y = _GetValueRandom(e->goal[1][0], e->goal[1][1], seed + 2);
        m_target.z = _GetValueRandom(e->goal[2][0], e->goal[2][1], seed + 3);
    }
    m_power = _GetValueRandom(e->power[0], e->power[1], seed + 4);
    // Tests the upper bound of the range and not the drawn duration. A draw of 0 from a wider
    // range still returns true, and Between then yields the target.
    if (e->duration[1] == 0.0f) {
        m_scale = m_target;
    }
    return e->duration[1] != 0.0f;
}

void _acmScaleRandomGoal::_GoalHold(float) { m_scale = m_target; }

void _acmScaleRandomGoal::_GoalUpdate(float)
{
    const auto* e = Entry<_acmRandomGoalEntry3>();
    Between(&m_scale, e->interpolation, e->curve, m_power);
}

void _acmScaleRandomGoal::_GoalTakeCurrent() { m_target = m_scale; }

void _acmScaleRandomGoal::ExecCallingNow(SpMatrix* matrix, float dt)
{
    // The redraw comes before the base update, so that update already works with the new target
    // and power.
    if (!Disabled() && Redraws(dt)) {
        _GoalLoad(false);
    }
    _acmGoalAnimator::ExecCallingNow(matrix, dt);
    SetFlag(ACM_FIRST_DONE);
}

_acmScaleAddGoal::_acmScaleAddGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmScaleGoalBase(trunk, branch, leaf, SpkMakeTag("MSAG"))
{
    // This form accumulates, so the scale starts from 0 instead of 1. m_target keeps the (1, 1, 1)
    // from the base class and serves as the first start speed.
    m_scale = SpVector{};
    if (const auto* p = static_cast<const _acmScaleGoalParam*>(Params(sizeof(_acmScaleGoalParam)))) {
        m_goalCounter = p->counter;
        GoalInit(p->list, kAcmGoalEntry3Layout, true);
    }
}

_ackMomBase* _acmScaleAddGoal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmScaleAddGoal>(t, b, l);
}

bool _acmScaleAddGoal::_GoalLoad(bool)
{
    const auto* e = Entry<_acmGoalEntry3>();
    m_start = m_target;
    Set(&m_target, 0.0f, e->goal, 1.0f);
    SetRemaining(e->duration);
    if (Duration() == 0.0f) {
        // Only the speed jumps to the goal; the accumulated scale is left alone and so stays
        // continuous.
        m_speed = m_target;
    }
    return Duration() != 0.0f;
}

// Between segments the scale keeps growing at the target speed: 0.5 held over a step of 2 adds 1.
void _acmScaleAddGoal::_GoalHold(float dt)
{
    m_speed = m_target;
    AddScaled(&m_scale, m_speed, dt);
}

void _acmScaleAddGoal::_GoalUpdate(float dt)
{
    const auto* e = Entry<_acmGoalEntry3>();
    // The speed is interpolated first and then applied over the whole step, so the scale is a
    // running sum of speed times dt.
    Between(&m_speed, e->interpolation, e->curve, e->power);
    AddScaled(&m_scale, m_speed, dt);
}

// Takes the speed, not the scale, because start and target are speeds in this form.
void _acmScaleAddGoal::_GoalTakeCurrent() { m_target = m_speed; }

/*
 * Moves a leaf's matrix by a vector that is constant per step, grows linearly or quadratically
 * with time, or follows a sine, with random forms of each. The shared base reads the vector type
 * and drawing argument out of the parameter block and applies m_value in Exec, Draw or both.
 * ExecCalling1st prepares a module and raises ACM_APPLYING; until then neither Exec nor Draw
 * touches the matrix. After that ExecCallingNow refreshes m_value, except in the Normal form,
 * which computes it inside Exec. The block may be null, so it is read only after a null or
 * Disabled test, or once ACM_APPLYING is set.
 */
#include "utility/mistrel/momentum/acm_translate.h"

#include <cstddef>

namespace {

// Gives each SetUp the same body. The module comes from new and is handed to the caller through
// the base pointer.
template <typename Module>
_ackMomBase* Make(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
{
    return new Module(trunk, branch, leaf);
}

SpVector Scaled(const float v[3], float s)
{
    SpVector out;
    out.x = v[0] * s;
    out.y = v[1] * s;
    out.z = v[2] * s;
    out.w = 0.0f;
    return out;
}

// Leaves w alone, so a value that started with w at 0 keeps it through any number of additions.
void AddScaled(SpVector* out, const SpVector& v, float s)
{
    out->x += v.x * s;
    out->y += v.y * s;
    out->z += v.z * s;
}

} // namespace

_acmTranslateBase::_acmTranslateBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf,
                                     uint32_t tag, unsigned int bytes, unsigned int typeAt)
    : _acmAnimator(trunk, branch, leaf, tag), m_block(Params(bytes))
{
    if (m_block) {
        // typeAt is a byte offset, so it is divided by 4 to index 32-bit words. The drawing
        // argument is taken from the very next word, so each parameter struct must keep drawArg
        // directly after vectorType. For the Normal block typeAt is 12, which gives word 3 for the
        // type and word 4 for the argument.
        const auto* words = static_cast<const int32_t*>(m_block);
        m_vectorType = words[typeAt / 4];
        m_drawArg = words[typeAt / 4 + 1];
        NoteVectorType(m_vectorType);
    }
}

void _acmTranslateBase::Exec(SpMatrix* matrix, float)
{
    // With ACM_DRAW_TIME set the matrix stays as it is here, and the value is applied through Draw
    // alone.
    if (Applying() && !(m_momFlags & ACM_DRAW_TIME)) {
        CalcTranslateVectorMain(matrix, _TRANS_VEC_TYPE(m_vectorType), &m_value, m_drawArg);
    }
}

void _acmTranslateBase::Draw(SpMatrix* matrix, float)
{
    if (Applying()) {
        CalcTranslateVectorDraw(matrix, _TRANS_VEC_TYPE(m_vectorType), &m_value, m_drawArg);
    }
}

// --- Normal --------------------------------------------------------------------------

_acmTranslateNormal::_acmTranslateNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmTranslateBase(trunk, branch, leaf, SpkMakeTag("MTNO"), sizeof(_acmTranslateNormalParam),
                        offsetof(_acmTranslateNormalParam, vectorType))
{
}

_ackMomBase* _acmTranslateNormal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTranslateNormal>(t, b, l);
}

void _acmTranslateNormal::ExecCalling1st(SpMatrix*, float)
{
    if (!Disabled()) {
        SetFlag(ACM_APPLYING);
    }
}

// Replaces the base Exec: the offset is this step's share only and is not accumulated in m_value.
// With x at 2 and a step of 0.5 the matrix moves by 1. The vector type is not consulted for this
// move.
void _acmTranslateNormal::Exec(SpMatrix* matrix, float step)
{
    if (!Applying()) {
        return;
    }
    const auto& p = P<_acmTranslateNormalParam>();
    const float v[3] = {p.x, p.y, p.z};
    m_value = Scaled(v, step);
    // m_value is already refreshed at this point, because the inherited Draw still needs it when
    // the main move is skipped.
    if (!(m_momFlags & ACM_DRAW_TIME)) {
        SpkMatrixTranslate(matrix, &m_value);
    }
}

// --- Add and Accel -------------------------------------------------------------------

_acmTranslateAdd::_acmTranslateAdd(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmTranslateBase(trunk, branch, leaf, SpkMakeTag("MTAD"), sizeof(_acmTranslateAddParam),
                        offsetof(_acmTranslateAddParam, vectorType))
{
}

_ackMomBase* _acmTranslateAdd::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTranslateAdd>(t, b, l);
}

void _acmTranslateAdd::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    // The speed is copied once; later updates work from m_speed and take only the counter from the
    // block.
    const auto& p = P<_acmTranslateAddParam>();
    const float v[3] = {p.x, p.y, p.z};
    m_speed = Scaled(v, 1.0f);
    SetFlag(ACM_APPLYING);
}

void _acmTranslateAdd::ExecCallingNow(SpMatrix*, float)
{
    if (!Disabled()) {
        // Recomputed from the full time on every update, so rounding does not build up and uneven
        // steps do no harm. A speed of 3 at time 2 gives 6.
        const float s[3] = {m_speed.x, m_speed.y, m_speed.z};
        m_value = Scaled(s, Time(P<_acmTranslateAddParam>().counter));
    }
}

_acmTranslateAccel::_acmTranslateAccel(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmTranslateBase(trunk, branch, leaf, SpkMakeTag("MTAX"), sizeof(_acmTranslateAddParam),
                        offsetof(_acmTranslateAddParam, vectorType))
{
}

_ackMomBase* _acmTranslateAccel::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTranslateAccel>(t, b, l);
}

void _acmTranslateAccel::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    const auto& p = P<_acmTranslateAddParam>();
    const float v[3] = {p.x, p.y, p.z};
    m_accel = Scaled(v, 1.0f);
    SetFlag(ACM_APPLYING);
}

void _acmTranslateAccel::ExecCallingNow(SpMatrix*, float)
{
    if (!Disabled()) {
        // Distance under constant acceleration, again from the full time: an acceleration of 4 at
        // time 3 gives 4 * 4.5 = 18.
        const float t = Time(P<_acmTranslateAddParam>().counter);
        const float a[3] = {m_accel.x, m_accel.y, m_accel.z};
        m_value = Scaled(a, t * t * 0.5f);
    }
}

// --- Random Normal, Random Add, Random Accel -----------------------------------------

_acmTranslateRandomNormal::_acmTranslateRandomNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                     _ackLeafStatus* leaf)
    : _acmTranslateBase(trunk, branch, leaf, SpkMakeTag("TRNO"), sizeof(_acmTranslateRandomNormalParam),
                        offsetof(_acmTranslateRandomNormalParam, vectorType))
{
    // P dereferences m_block without a test, so the constructor has to check it first. The other
    // random forms do the same.
    if (m_block) {
        m_randomMode = P<_acmTranslateRandomNormalParam>().randomMode;
    }
}

_ackMomBase* _acmTranslateRandomNormal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTranslateRandomNormal>(t, b, l);
}

void _acmTranslateRandomNormal::_SetValueRandomVector()
{
    const auto& p = P<_acmTranslateRandomNormalParam>();
    DrawVector(&m_drawn, p.min, p.max);
}

void _acmTranslateRandomNormal::ExecCalling1st(SpMatrix*, float)
{
    if (!Disabled()) {
        // The first draw is unconditional, so there is a valid vector even if Redraws never asks
        // for another.
        _SetValueRandomVector();
        SetFlag(ACM_APPLYING);
    }
}

void _acmTranslateRandomNormal::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    // Without a redraw the last drawn vector stays in use and only the step scales it: 6 drawn
    // with a step of 0.5 gives 3. The result replaces m_value, and the base Exec then applies it
    // by the block's vector type.
    if (Redraws(dt)) {
        _SetValueRandomVector();
    }
    const float d[3] = {m_drawn.x, m_drawn.y, m_drawn.z};
    m_value = Scaled(d, dt);
    // Raised last, so the flag is still clear while the first update runs its Redraws test.
    SetFlag(ACM_FIRST_DONE);
}

_acmTranslateRandomAdd::_acmTranslateRandomAdd(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                               _ackLeafStatus* leaf)
    : _acmTranslateBase(trunk, branch, leaf, SpkMakeTag("TRAD"), sizeof(_acmTranslateRandomAddParam),
                        offsetof(_acmTranslateRandomAddParam, vectorType))
{
    if (m_block) {
        m_randomMode = P<_acmTranslateRandomAddParam>().randomMode;
    }
}

_ackMomBase* _acmTranslateRandomAdd::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTranslateRandomAdd>(t, b, l);
}

void _acmTranslateRandomAdd::_SetValueRandomVector()
{
    const auto& p = P<_acmTranslateRandomAddParam>();
    DrawVector(&m_speed, p.min, p.max);
}

void _acmTranslateRandomAdd::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    _SetValueRandomVector();
    // Starts from the distance already covered at the counter's present time; from here on the
    // value only grows by increments.
    const float s[3] = {m_speed.x, m_speed.y, m_speed.z};
    m_value = Scaled(s, Time(P<_acmTranslateRandomAddParam>().counter));
    SetFlag(ACM_APPLYING);
}

void _acmTranslateRandomAdd::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    // The first update adds nothing, since ExecCalling1st has already set the value. Adding here
    // as well would count one step too many.
    if (FirstDone()) {
        if (Redraws(dt)) {
            _SetValueRandomVector();
        }
        // Accumulating keeps the path continuous when the speed is redrawn: a value of 10 with a
        // new speed of 2 and a step of 1 moves on to 12. Multiplying the new speed by the whole
        // time would make the leaf jump.
        AddScaled(&m_value, m_speed, dt);
    }
    SetFlag(ACM_FIRST_DONE);
}

_acmTranslateRandomAccel::_acmTranslateRandomAccel(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                   _ackLeafStatus* leaf)
    : _acmTranslateBase(trunk, branch, leaf, SpkMakeTag("TRAX"), sizeof(_acmTranslateRandomAddParam),
                        offsetof(_acmTranslateRandomAddParam, vectorType))
{
    if (m_block) {
        m_randomMode = P<_acmTranslateRandomAddParam>().randomMode;
    }
}

_ackMomBase* _acmTranslateRandomAccel::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTranslateRandomAccel>(t, b, l);
}

void _acmTranslateRandomAccel::_SetValueRandomVector()
{
    const auto& p = P<_acmTranslateRandomAddParam>();
    DrawVector(&m_accel, p.min, p.max);
}

void _acmTranslateRandomAccel::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    _SetValueRandomVector();
    const int kind = P<_acmTranslateRandomAddParam>().counter;
    // For ACK_GT_MY_COUNTER no starting distance is computed, so m_value keeps what it held, which
    // is zero in a new module.
    if (kind != ACK_GT_MY_COUNTER) {
        const float t = Time(kind);
        const float a[3] = {m_accel.x, m_accel.y, m_accel.z};
        m_value = Scaled(a, 0.5f * t * t);
    }
    SetFlag(ACM_APPLYING);
}

void _acmTranslateRandomAccel::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    if (FirstDone()) {
        if (Redraws(dt)) {
            _SetValueRandomVector();
        }
        // This adds the increment stored by the previous update. An acceleration redrawn just
        // above therefore affects the value one update later.
        AddScaled(&m_value, m_increment, 1.0f);
    }
    // The increment of the coming step, so that the value follows a t^2 / 2 one
    // step at a time.
    const float t = Time(P<_acmTranslateRandomAddParam>().counter);
    const float a[3] = {m_accel.x, m_accel.y, m_accel.z};
    // Difference of two points on the curve, using this call's dt for the length of the step. With
    // an acceleration of 2, t of 3 and dt of 1 it is 0.5 * (16 - 9) * 2 = 7, which takes the value
    // from 9 to 16.
    m_increment = Scaled(a, 0.5f * ((t + dt) * (t + dt) - t * t));
    SetFlag(ACM_FIRST_DONE);
}

// --- Sin and Random Sin --------------------------------------------------------------

_acmTranslateSin::_acmTranslateSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmTranslateBase(trunk, branch, leaf, SpkMakeTag("MTSI"), sizeof(_acmTranslateSinParam),
                        offsetof(_acmTranslateSinParam, vectorType))
{
}

_ackMomBase* _acmTranslateSin::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTranslateSin>(t, b, l);
}

void _acmTranslateSin::ExecCalling1st(SpMatrix*, float)
{
    if (!Disabled()) {
        const auto& p = P<_acmTranslateSinParam>();
        // Period and end points are fixed here for the module's life; later updates read only the
        // counter and the phase from the block.
        m_wave.Set(p.period, p.ends);
        SetFlag(ACM_APPLYING);
    }
}

void _acmTranslateSin::ExecCallingNow(SpMatrix*, float)
{
    if (!Disabled()) {
        const auto& p = P<_acmTranslateSinParam>();
        m_wave.Value(&m_value, m_wave.Sine(Time(p.counter), p.phase));
    }
}

_acmTranslateRandomSin::_acmTranslateRandomSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                               _ackLeafStatus* leaf)
    : _acmTranslateBase(trunk, branch, leaf, SpkMakeTag("TRSI"), sizeof(_acmTranslateRandomSinParam),
                        offsetof(_acmTranslateRandomSinParam, vectorType))
{
    if (m_block) {
        m_randomMode = P<_acmTranslateRandomSinParam>().randomMode;
    }
}

_ackMomBase* _acmTranslateRandomSin::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTranslateRandomSin>(t, b, l);
}

// Wave and phase are drawn together. m_value does not change until _SetResult runs, so callers
// must draw first and evaluate second.
void _acmTranslateRandomSin::_SetValueRandomParam() { DrawSin(P<_acmTranslateRandomSinParam>().pairs, &m_wave, &m_phase); }

// Evaluates the wave at the full time and accumulates nothing, so after a redraw the value goes
// straight onto the new curve.
void _acmTranslateRandomSin::_SetResult()
{
    m_wave.Value(&m_value, m_wave.Sine(Time(P<_acmTranslateRandomSinParam>().counter), m_phase));
}

void _acmTranslateRandomSin::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    _SetValueRandomParam();
    _SetResult();
    SetFlag(ACM_APPLYING);
}

void _acmTranslateRandomSin::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    // The first update keeps the draw and the result that ExecCalling1st made.
    if (FirstDone()) {
        if (Redraws(dt)) {
            _SetValueRandomParam();
        }
        _SetResult();
    }
    SetFlag(ACM_FIRST_DONE);
}

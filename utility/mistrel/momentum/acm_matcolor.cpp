/*
 * Keeps a four-channel colour for a leaf and blends it into the leaf's spangle. The constructor
 * takes the parameter block, ExecCalling1st runs the variant's _First, ExecCallingNow refreshes
 * m_color in the variants that override it, and Exec hands m_color to the spangle. The steps are
 * tied together by the disabled and applying flags: Exec does nothing until ExecCalling1st has set
 * the applying flag, which it skips for a disabled module. The variants differ in where the colour
 * comes from: a constant, a sine wave, random draws, goal chains, or a table of stops looked up by
 * camera distance or angle.
 */
#include "utility/mistrel/momentum/acm_matcolor.h"

#include <cmath>
#include <cstddef>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nn/SpkSpangleBase.h"

namespace {

// Constructs the module whether or not its parameter block was accepted, so a SetUp still returns
// an object in that case and the flags keep it idle.
template <typename Module>
_ackMomBase* Make(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
{
    return new Module(trunk, branch, leaf);
}

// Lets loops address r, g, b, a as indices 0 to 3, which relies on the four floats lying next to
// each other in that order.
float* Channels(SpColorReal* c) { return &c->r; }

// Null when there is no current environment or it has no camera, so callers test the result before
// use.
SpkCamera* CurrentCamera() { return _gpCurrentEnv ? _gpCurrentEnv->m_camera : nullptr; }

// A full turn is 65536 units, so 16384 units are 90 degrees.
constexpr float kUnitsToDegrees = 360.0f / 65536.0f;

} // namespace

// --- Base ------------------------------------------------------------------------------

_acmMaterialColorBase::_acmMaterialColorBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf,
                                             uint32_t tag, unsigned int bytes, unsigned int targetAt)
    : _acmAnimator(trunk, branch, leaf, tag), m_block(Params(bytes))
{
    // targetAt is a byte offset, hence the division by 4 to index words, and the blend mode must
    // directly follow the target in the block. For the sine block the target lies at byte 44, so
    // words 11 and 12 are read. Without a block both members keep 0.
    if (m_block) {
        const auto* words = static_cast<const int32_t*>(m_block);
        m_target = words[targetAt / 4];
        m_blendMode = words[targetAt / 4 + 1];
    }
}

// The disabled test has to come before _First, because the variants read their parameters there
// through P, which dereferences m_block without a check.
void _acmMaterialColorBase::ExecCalling1st(SpMatrix*, float)
{
    if (!Disabled()) {
        _First();
        SetFlag(ACM_APPLYING);
    }
}

void _acmMaterialColorBase::Exec(SpMatrix*, float)
{
    SpkSpangleBase* spangle = m_leafStatus ? m_leafStatus->spangle : nullptr;
    // m_hasColor holds back the table variants until LookUp has produced a colour; the other
    // variants leave it true from construction.
    if (!Applying() || Disabled() || !m_hasColor || !spangle) {
        return;
    }
    const auto mode = SPK_COLOR_BLEND_MODE(m_blendMode);
    if (m_target == 0) {
        spangle->CtrlMaterialColor(mode, &m_color);
        // Set whatever the blend mode: later modules of the leaf (and the model's
        // draw) follow the switch and the flag, not the colour.
        spangle->m_drawFlags |= SPK_DRAW_MATERIAL_COLOR;
        // m_leafStatus needs no test of its own here: spangle is non-null only when it was read
        // through m_leafStatus.
        m_leafStatus->flags |= ACK_LEAF_UPDATE_B;
    } else {
        spangle->CtrlGeneralColor(mode, &m_color);
    }
}

// --- Normal ------------------------------------------------------------------------------

_acmMaterialColorNormal::_acmMaterialColorNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                 _ackLeafStatus* leaf)
    : _acmMaterialColorBase(trunk, branch, leaf, SpkMakeTag("MMCN"), sizeof(_acmMaterialColorNormalParam),
                            offsetof(_acmMaterialColorNormalParam, target))
{
}

_ackMomBase* _acmMaterialColorNormal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmMaterialColorNormal>(t, b, l);
}

// The colour is copied once and this variant has no per-update step, so Exec blends the same
// values on every call.
void _acmMaterialColorNormal::_First()
{
    const float* c = P<_acmMaterialColorNormalParam>().color;
    m_color = SpColorReal{c[0], c[1], c[2], c[3]};
}

// --- Sin and Random Sin ---------------------------------------------------------------

_acmMaterialColorSin::_acmMaterialColorSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmMaterialColorBase(trunk, branch, leaf, SpkMakeTag("MMCS"), sizeof(_acmMaterialColorSinParam),
                            offsetof(_acmMaterialColorSinParam, target))
{
}

// Lets the random variant reuse the wave members while naming its own tag, block size and target
// offset, since its block is laid out differently.
_acmMaterialColorSin::_acmMaterialColorSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf,
                                           uint32_t tag, unsigned int bytes, unsigned int targetAt)
    : _acmMaterialColorBase(trunk, branch, leaf, tag, bytes, targetAt)
{
}

_ackMomBase* _acmMaterialColorSin::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmMaterialColorSin>(t, b, l);
}

namespace {

// The wave's speed (a period of 0 holds the phase), the half differences with their
// sign and the second ends.
void SetColorWave(AcmSinWave* wave, float half[4], float second[4], float period, const float first[4],
                  const float secondEnds[4])
{
    // The zeros only fill the second argument of Set: the amplitudes of the colour wave are kept
    // outside the wave object, in half and second.
    const float none[6] = {};
    wave->Set(period, none);
    for (int c = 0; c < 4; ++c) {
        half[c] = (first[c] - secondEnds[c]) * 0.5f;
        second[c] = secondEnds[c];
    }
}

// Maps a sine value s from -1..1 onto the range between the two ends. With first 0.2 and second
// 1.0, half is -0.4: s = 1 gives -0.8 + 1.0 = 0.2, s = 0 gives 0.6 and s = -1 gives 1.0. The sign
// of half is what lets first be the smaller end.
void ColorOfWave(SpColorReal* out, const float half[4], const float second[4], float s)
{
    float* ch = Channels(out);
    for (int c = 0; c < 4; ++c) {
        ch[c] = half[c] * (s + 1.0f) + second[c];
    }
}

} // namespace

// Only prepares the wave and the ends; m_color keeps its initial ones until ExecCallingNow
// computes the first value.
void _acmMaterialColorSin::_First()
{
    const auto& p = P<_acmMaterialColorSinParam>();
    float first[4], second[4];
    for (int c = 0; c < 4; ++c) {
        first[c] = p.ends[c][0];
        second[c] = p.ends[c][1];
    }
    SetColorWave(&m_wave, m_half, m_second, p.period, first, second);
}

// The colour is worked out afresh from the time on each call and nothing is accumulated here, so a
// missed update leaves no lasting error in it.
void _acmMaterialColorSin::ExecCallingNow(SpMatrix*, float)
{
    if (!Disabled()) {
        const auto& p = P<_acmMaterialColorSinParam>();
        ColorOfWave(&m_color, m_half, m_second, m_wave.Sine(Time(p.counter), p.phase));
    }
}

_acmMaterialColorRandomSin::_acmMaterialColorRandomSin(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                       _ackLeafStatus* leaf)
    : _acmMaterialColorSin(trunk, branch, leaf, SpkMakeTag("MCRS"), sizeof(_acmMaterialColorRandomSinParam),
                           offsetof(_acmMaterialColorRandomSinParam, target))
{
    // P may only be used with an accepted block, so the mode is read under this test.
    if (m_block) {
        m_randomMode = P<_acmMaterialColorRandomSinParam>().randomMode;
    }
}

_ackMomBase* _acmMaterialColorRandomSin::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmMaterialColorRandomSin>(t, b, l);
}

// One set of draws uses ten consecutive seeds: the period takes seed, the second ends seed + 1 to
// 4, the first ends seed + 5 to 8 and the phase seed + 9. The first end of alpha, for instance,
// takes seed + 8. Moving an offset or a loop changes which value each channel gets.
void _acmMaterialColorRandomSin::_SetValueRandomVector()
{
    const auto& p = P<_acmMaterialColorRandomSinParam>();
    const unsigned int seed = RandomSeed();
    const float period = _GetValueRandom(p.period[0], p.period[1], seed);
    float first[4], second[4];
    // Drawn in seed order (the rand modes draw in call order): second ends, then first.
    for (unsigned int c = 0; c < 4; ++c) {
        second[c] = _GetValueRandom(p.ends[c][1][0], p.ends[c][1][1], seed + 1 + c);
    }
    for (unsigned int c = 0; c < 4; ++c) {
        first[c] = _GetValueRandom(p.ends[c][0][0], p.ends[c][0][1], seed + 5 + c);
    }
    // The block holds only a range for the phase, so the drawn value is kept in m_phase for
    // _SetResult.
    m_phase = _GetValueRandom(p.phase[0], p.phase[1], seed + 9);
    SetColorWave(&m_wave, m_half, m_second, period, first, second);
}

// Needs a preceding _SetValueRandomVector, which fills the wave, the ends and m_phase that are
// combined here.
void _acmMaterialColorRandomSin::_SetResult()
{
    ColorOfWave(&m_color, m_half, m_second, m_wave.Sine(Time(P<_acmMaterialColorRandomSinParam>().counter), m_phase));
}

// Unlike the plain sine, this computes a colour at once, so m_color is already valid before the
// first ExecCallingNow.
void _acmMaterialColorRandomSin::_First()
{
    _SetValueRandomVector();
    _SetResult();
}

void _acmMaterialColorRandomSin::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    // A redraw replaces the period, ends and phase together, and _SetResult then follows in the
    // same call, so the colour never mixes old and new draws.
    if (Redraws(dt)) {
        _SetValueRandomVector();
    }
    _SetResult();
    // Set after Redraws has been asked, so the test in this call still sees the flag as it was
    // before the update.
    SetFlag(ACM_FIRST_DONE);
}

// --- Random Normal --------------------------------------------------------------------

_acmMaterialColorRandomNormal::_acmMaterialColorRandomNormal(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                             _ackLeafStatus* leaf)
    : _acmMaterialColorBase(trunk, branch, leaf, SpkMakeTag("MCRN"), sizeof(_acmMaterialColorRandomNormalParam),
                            offsetof(_acmMaterialColorRandomNormalParam, target))
{
    if (m_block) {
        m_randomMode = P<_acmMaterialColorRandomNormalParam>().randomMode;
    }
}

_ackMomBase* _acmMaterialColorRandomNormal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmMaterialColorRandomNormal>(t, b, l);
}

// Each channel has its own range and its own seed, seed + 0 for r up to seed + 3 for a.
void _acmMaterialColorRandomNormal::_SetRandomParam()
{
    const auto& p = P<_acmMaterialColorRandomNormalParam>();
    const unsigned int seed = RandomSeed();
    float* ch = Channels(&m_color);
    for (unsigned int c = 0; c < 4; ++c) {
        ch[c] = _GetValueRandom(p.range[c][0], p.range[c][1], seed + c);
    }
}

// Every mode but the per-update one draws here and keeps that colour, as ExecCallingNow does
// nothing for them. The per-update mode is left out so that no extra draw is made before its first
// step; until then m_color keeps its initial ones.
void _acmMaterialColorRandomNormal::_First()
{
    if (m_randomMode != ACM_RANDOM_RAND_EACH) {
        _SetRandomParam();
    }
}

// A step of 0 makes no draw, so the colour holds still while time does.
void _acmMaterialColorRandomNormal::ExecCallingNow(SpMatrix*, float dt)
{
    // Mode 3 draws on every update with a step, the first one included.
    if (!Disabled() && m_randomMode == ACM_RANDOM_RAND_EACH && dt != 0.0f) {
        _SetRandomParam();
    }
}

// --- Goal and Random Goal -------------------------------------------------------------

namespace {

// Called from the constructor's initialiser list, where the block may be null; the defaults then
// stand. The flag must match the block's real layout: the counter lies at byte 16 in the goal
// block but at byte 20 in the random one, behind the random mode.
AcmScalarGoalChain::Setup ChannelSetup(const void* block, bool random, unsigned int channel)
{
    AcmScalarGoalChain::Setup s{1.0f, false, random, -1, channel, 0};
    if (block && random) {
        const auto* p = static_cast<const _acmMaterialColorRandomGoalParam*>(block);
        s.randomMode = p->randomMode;
        s.counter = p->counter;
    } else if (block) {
        s.counter = static_cast<const _acmMaterialColorGoalParam*>(block)->counter;
    }
    return s;
}

} // namespace

_acmMaterialColorGoalBase::_acmMaterialColorGoalBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                     _ackLeafStatus* leaf, uint32_t tag, bool random)
    : _acmMaterialColorBase(trunk, branch, leaf, tag,
                            random ? sizeof(_acmMaterialColorRandomGoalParam) : sizeof(_acmMaterialColorGoalParam),
                            random ? offsetof(_acmMaterialColorRandomGoalParam, target)
                                   : offsetof(_acmMaterialColorGoalParam, target)),
      m_channel{{trunk, branch, leaf, ChannelSetup(m_block, random, 0)},
                {trunk, branch, leaf, ChannelSetup(m_block, random, 1)},
                {trunk, branch, leaf, ChannelSetup(m_block, random, 2)},
                {trunk, branch, leaf, ChannelSetup(m_block, random, 3)}}
{
    // Both goal blocks begin with the four list pointers, so this cast also holds for the random
    // block. Only members behind the lists need the right type.
    const auto* lists = m_block ? static_cast<const _acmMaterialColorGoalParam*>(m_block)->lists : nullptr;
    float* ch = Channels(&m_color);
    for (int c = 0; c < 4; ++c) {
        // Any empty list leaves the whole colour alone.
        if (!m_channel[c].Init(lists ? lists[c] : nullptr)) {
            SetFlag(ACM_DISABLED);
        }
        // Takes over the chain's value right after Init, so m_color matches the channels before
        // any of them has run.
        ch[c] = m_channel[c].m_value;
    }
}

// All four chains start from the same m_time. ExecCalling1st skips this when any list was refused,
// so no chain is started alone.
void _acmMaterialColorGoalBase::_First()
{
    for (AcmScalarGoalChain& c : m_channel) {
        c.Start(m_time, false);
    }
}

// The chains advance independently on the same time and step, and each value is copied back after
// its own Run, so m_color always reflects this update.
void _acmMaterialColorGoalBase::ExecCallingNow(SpMatrix*, float dt)
{
    if (Disabled()) {
        return;
    }
    float* ch = Channels(&m_color);
    for (int c = 0; c < 4; ++c) {
        m_channel[c].Run(m_time, dt);
        ch[c] = m_channel[c].m_value;
    }
}

_acmMaterialColorGoal::_acmMaterialColorGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmMaterialColorGoalBase(trunk, branch, leaf, SpkMakeTag("MMCG"), false)
{
}

_ackMomBase* _acmMaterialColorGoal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmMaterialColorGoal>(t, b, l);
}

// The low bits choose channels and the upper half is one number passed to each of them. For
// 0x00020005, bits 0 and 2 are set, so r and b get Jump with 2 while g and a run on undisturbed.
void _acmMaterialColorGoal::ControlCallback(int kind, int value)
{
    if (Disabled()) {
        return;
    }
    for (int c = 0; c < 4; ++c) {
        if (value >> c & 1) {
            m_channel[c].Jump(kind, value >> 16, true);
        }
    }
}

_acmMaterialColorRandomGoal::_acmMaterialColorRandomGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                         _ackLeafStatus* leaf)
    : _acmMaterialColorGoalBase(trunk, branch, leaf, SpkMakeTag("MCRG"), true)
{
}

_ackMomBase* _acmMaterialColorRandomGoal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmMaterialColorRandomGoal>(t, b, l);
}

// --- Colour by camera distance and direction ------------------------------------------

_acmMaterialColorTable::_acmMaterialColorTable(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                               _ackLeafStatus* leaf, uint32_t tag, unsigned int bytes,
                                               unsigned int targetAt, unsigned int stopsAt)
    : _acmMaterialColorBase(trunk, branch, leaf, tag, bytes, targetAt)
{
    m_hasColor = false;
    if (m_block) {
        // stopsAt is the byte offset of the list pointer within the block: 8 for the distance
        // block, 20 for the direction block. The pointer stored there is read, not the address
        // itself.
        const auto* list = *reinterpret_cast<const _acmGoalList* const*>(static_cast<const uint8_t*>(m_block) + stopsAt);
        if (AcmListFits(this, list, sizeof(_acmColorStop))) {
            m_stops = list;
        }
    }
    // LookUp dereferences m_stops without a test, so a module left without a list must be disabled
    // before any update can reach it.
    if (!m_stops) {
        SetFlag(ACM_DISABLED);
    }
}

// Walks the stops in list order, so their keys must ascend, and there must be at least one stop
// because the last is read when k lies above them all. With keys 10, 20 and 30, k = 5 gives the
// first colour, k = 40 the last, and k = 25 stops at i = 2 and blends halfway between the second
// and third.
void _acmMaterialColorTable::LookUp(float k)
{
    const auto stop = [this](uint32_t i) { return static_cast<const _acmColorStop*>(m_stops->refs[i]->entry); };
    const uint32_t n = m_stops->num;
    uint32_t i = 0;
    while (i < n && stop(i)->key < k) {
        ++i;
    }
    m_hasColor = true;
    if (i == n) {
        m_color = stop(n - 1)->color;
        return;
    }
    // The walk stops at the first stop not below the key: at a key that several
    // stops share the first of them holds, and the others only lead on above it.
    const float span = i > 0 ? stop(i)->key - stop(i - 1)->key : 0.0f;
    if (i == 0 || span == 0.0f) {
        m_color = stop(i)->color;
        return;
    }
    // The walk passed stop i - 1 because its key is below k, and halted at stop i because its key
    // is not, so f lies above 0 and reaches 1 when k equals the key of stop i.
    const float f = (k - stop(i - 1)->key) / span;
    const float* a = &stop(i - 1)->color.r;
    const float* b = &stop(i)->color.r;
    float* ch = Channels(&m_color);
    for (int c = 0; c < 4; ++c) {
        ch[c] = a[c] + (b[c] - a[c]) * f;
    }
}

_acmMaterialColorSetByCamDist::_acmMaterialColorSetByCamDist(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                             _ackLeafStatus* leaf)
    : _acmMaterialColorTable(trunk, branch, leaf, SpkMakeTag("MCCD"), sizeof(_acmMaterialColorSetByCamDistParam),
                             offsetof(_acmMaterialColorSetByCamDistParam, target),
                             offsetof(_acmMaterialColorSetByCamDistParam, stops))
{
}

_ackMomBase* _acmMaterialColorSetByCamDist::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmMaterialColorSetByCamDist>(t, b, l);
}

// The matrix's translation is measured directly against the camera position, so both must be in
// the same space and the stop keys are in its length units.
void _acmMaterialColorSetByCamDist::ExecCallingNow(SpMatrix* matrix, float)
{
    SpkCamera* camera = CurrentCamera();
    if (Disabled() || !camera || !matrix) {
        return;
    }
    SpVector eye, at;
    camera->GetPosition(&eye);
    SpkMatrixGetTranslate(&at, matrix);
    LookUp(SpkCollisionDistanceP2P(&eye, &at));
}

_acmMaterialColorSetByCamDire::_acmMaterialColorSetByCamDire(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                             _ackLeafStatus* leaf)
    : _acmMaterialColorTable(trunk, branch, leaf, SpkMakeTag("MCCD"), sizeof(_acmMaterialColorSetByCamDireParam),
                             offsetof(_acmMaterialColorSetByCamDireParam, target),
                             offsetof(_acmMaterialColorSetByCamDireParam, stops))
{
}

_ackMomBase* _acmMaterialColorSetByCamDire::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmMaterialColorSetByCamDire>(t, b, l);
}

// Normalised once here because _Vector2Angle takes the dot product as a cosine, which holds only
// for unit vectors.
void _acmMaterialColorSetByCamDire::_First()
{
    const float* d = P<_acmMaterialColorSetByCamDireParam>().direction;
    m_reference = SpVector{d[0], d[1], d[2], 0.0f};
    SpkVectorUnit(&m_reference);
}

// Gets the arc cosine as a quarter turn minus the arc tangent of dot / sqrt(1 - dot * dot). A
// quarter turn counts as 16383 units: perpendicular vectors give 16383, and a dot of 0.5 gives
// about -5461 + 16383 = 10922, or 60 degrees. Rounding can push the dot of unit vectors slightly
// past 1 or -1, and the first two branches catch that before the square root.
int _acmMaterialColorSetByCamDire::_Vector2Angle(const SpVector* a, const SpVector* b)
{
    const float dot = a->x * b->x + a->y * b->y + a->z * b->z;
    int units;
    if (dot >= 1.0f) {
        units = 0;
    } else if (dot <= -1.0f) {
        // The limit of the arc tangent below, without its division by zero.
        units = 2 * 16383;
    } else {
        units = SpkArcTan(-dot / std::sqrt(1.0f - dot * dot)) + 16383;
    }
    // The y component of a x b tells the side: with a along +z and b along +x it is 1, so the
    // angle stays positive. A zero component, as for parallel vectors, also counts as positive.
    const float crossY = a->z * b->x - a->x * b->z;
    return crossY < 0.0f ? -units : units;
}

void _acmMaterialColorSetByCamDire::ExecCallingNow(SpMatrix*, float)
{
    SpkCamera* camera = CurrentCamera();
    if (Disabled() || !camera) {
        return;
    }
    SpVector eye, at, view;
    camera->GetPosition(&eye);
    camera->GetTarget(&at);
    SpkVectorSub(&view, &at, &eye);
    SpkVectorUnit(&view);
    // Computed ahead of _Vector2Angle only for the test below. A NaN would fail both limit
    // comparisons there and run on into the arc tangent.
    const float dot = m_reference.x * view.x + m_reference.y * view.y + m_reference.z * view.z;
    // A camera or direction that is no number has no angle to look up.
    if (!std::isfinite(dot)) {
        return;
    }
    const int units = _Vector2Angle(&m_reference, &view);
    // The sign is dropped, so directions on either side of the reference share a colour and the
    // stop keys are met only from 0 to just under 180 degrees: 32766 units come to about 179.99.
    LookUp(float(units < 0 ? -units : units) * kUnitsToDegrees);
}

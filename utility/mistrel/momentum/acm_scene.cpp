/*
 * Passes leaf and parameter values on to scene-wide state: lights, fog and the background colour.
 * The light modules reserve a slot in _gpCurrentEnv through Take, which fills the fields common to
 * both kinds, and then add their own position or direction. Fog is set through the SpkFog calls
 * during the draw call, while lights and background are written during the exec call. Colours come
 * from the parameter block or from the material colour of the leaf's spangle, and where a needed
 * environment, spangle or slot is absent the module does nothing.
 */
#include "utility/mistrel/momentum/acm_scene.h"

#include <cmath>

#include "nn/SpkEnv.h"
#include "nn/SpkSpangleBase.h"

namespace {

// Gives the SetUp functions below one shared way to create their class and return it as the base
// pointer.
template <typename Module>
_ackMomBase* Make(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
{
    return new Module(trunk, branch, leaf);
}

// Written to a slot's kind. A point light fills position, intensity and falloff, a specular light
// only a direction.
constexpr uint32_t kPointLight = 1;
constexpr uint32_t kSpecularLight = 2;

// A colour channel of 0..1 as a byte: x 255, truncated toward zero and cut to its low
// 8 bits, so channels pushed past 1 by a blend wrap as a plain integer would. Values
// no integer holds give 0.
uint32_t ColorByte(float c)
{
    // 0.5 gives 127.5 and so 127, while 1.2 gives 306, which wraps to 50.
    const float v = c * 255.0f;
    // The limit lies just under the largest int64_t, so the cast is defined for whatever passes
    // the test. NaN and infinity are caught first.
    return std::isfinite(v) && std::fabs(v) < 9.0e18f ? uint32_t(int64_t(v) & 0xFF) : 0u;
}

// A null leaf and a leaf without a spangle look the same to callers: both give null.
const SpkSpangleBase* LeafSpangle(const _ackLeafStatus* leaf) { return leaf ? leaf->spangle : nullptr; }

} // namespace

// --- Lights --------------------------------------------------------------------------------

_acmLightDirect::_acmLightDirect(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf,
                                 uint32_t tag)
    : _acmStatusModule(trunk, branch, leaf, tag)
{
    m_callFlags |= ACK_MOM_WANTS_DRAW;
}

// Points into the spangle itself, so the result is valid only as long as the spangle is. Null
// means there is no colour, which Take treats as no light.
const SpColorReal* _acmLightDirect::MaterialColor() const
{
    const SpkSpangleBase* s = LeafSpangle(m_leafStatus);
    return s ? &s->m_materialColor : nullptr;
}

_spkSpangleLightData* _acmLightDirect::Take(uint32_t kind, const SpColorReal* color) const
{
    // The environment and colour are checked before a slot is requested, so a light without a
    // colour does not use one up. Callers must handle a null result.
    _spkSpangleLightData* slot = _gpCurrentEnv && color ? _gpCurrentEnv->GetEmptyLightData() : nullptr;
    if (slot) {
        slot->in_use = 1;
        slot->kind = kind;
        // The colour is copied by value, so the pointer need not outlive this call.
        slot->color[0] = color->r;
        slot->color[1] = color->g;
        slot->color[2] = color->b;
        slot->alpha = color->a;
    }
    return slot;
}

_acmPointLightDirect::_acmPointLightDirect(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmLightDirect(trunk, branch, leaf, SpkMakeTag("MPLD"))
{
    m_block = Block<_acmPointLightDirectParam>();
}

_ackMomBase* _acmPointLightDirect::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmPointLightDirect>(t, b, l);
}

void _acmPointLightDirect::ExecCallingNow(SpMatrix* matrix, float)
{
    if (Disabled()) {
        return;
    }
    _spkSpangleLightData* slot = Take(kPointLight, MaterialColor());
    if (!slot) {
        return;
    }
    const auto* p = static_cast<const _acmPointLightDirectParam*>(m_block);
    const float* sent = m_control.value;
    // Exactly -1 means that no value was sent, and each of the three is decided separately. With
    // -1, 5, -1 sent, only falloff_start becomes 5 and the others come from the block.
    slot->intensity = sent[0] != -1.0f ? sent[0] : p->intensity;
    slot->falloff_start = sent[1] != -1.0f ? sent[1] : p->innerRange;
    slot->falloff_end = sent[2] != -1.0f ? sent[2] : p->outerRange;
    // Elements 12 to 14 hold the matrix's translation, so the light sits where the matrix places
    // the leaf.
    slot->position[0] = matrix->m[12];
    slot->position[1] = matrix->m[13];
    slot->position[2] = matrix->m[14];
}

_acmSpecularLightDirect::_acmSpecularLightDirect(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                 _ackLeafStatus* leaf)
    : _acmLightDirect(trunk, branch, leaf, SpkMakeTag("MSLD"))
{
    m_block = Block<_acmSpecularLightDirectParam>();
}

_ackMomBase* _acmSpecularLightDirect::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmSpecularLightDirect>(t, b, l);
}

void _acmSpecularLightDirect::ExecCallingNow(SpMatrix* matrix, float)
{
    if (Disabled()) {
        return;
    }
    const auto* p = static_cast<const _acmSpecularLightDirectParam*>(m_block);
    const SpColorReal own{p->color[0], p->color[1], p->color[2], 0.0f};
    // If the material colour is asked for but the leaf has no spangle, the result is no light; the
    // block's colour is not used as a fallback.
    _spkSpangleLightData* slot = Take(kSpecularLight, p->useMaterialColor ? MaterialColor() : &own);
    if (!slot) {
        return;
    }
    // The translation elements serve as a direction here and are passed on at whatever length they
    // have.
    slot->direction[0] = matrix->m[12];
    slot->direction[1] = matrix->m[13];
    slot->direction[2] = matrix->m[14];
}

_acmLightIDSetDirect::_acmLightIDSetDirect(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmLightDirect(trunk, branch, leaf, SpkMakeTag("MALI"))
{
}

_ackMomBase* _acmLightIDSetDirect::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmLightIDSetDirect>(t, b, l);
}

// --- Fog -----------------------------------------------------------------------------------

_acmFogSet::_acmFogSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("MFGS")),
      m_block(Block<_acmFogSetParam>())
{
    m_callFlags |= ACK_MOM_WANTS_DRAW;
}

_ackMomBase* _acmFogSet::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmFogSet>(t, b, l);
}

// The switch goes first and sends the range stored before; the range given here is
// sent by the next switch (this module's on the following frame).
void _acmFogSet::DrawCallingNow(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    // The block supplies three channels only, so alpha is fixed at 1.
    SpColorReal color{m_block->color[0], m_block->color[1], m_block->color[2], 1.0f};
    // Moving SpkFogSetRange above this call would make a changed range take effect one frame
    // sooner.
    SpkFogSetSwitch(m_block->on);
    SpkFogSetColor(&color);
    SpkFogSetRange(m_block->start, m_block->end);
}

// --- Background colour ----------------------------------------------------------------------

_acmBackgroundColorSet::_acmBackgroundColorSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                               _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("MBGC"))
{
}

_ackMomBase* _acmBackgroundColorSet::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmBackgroundColorSet>(t, b, l);
}

void _acmBackgroundColorSet::ExecCallingNow(SpMatrix*, float)
{
    const SpkSpangleBase* s = LeafSpangle(m_leafStatus);
    if (!_gpCurrentEnv || !s) {
        return;
    }
    const SpColorReal& c = s->m_materialColor;
    // Red goes in the top byte and alpha in the lowest: (1, 0.5, 0, 1) packs to 0xFF7F00FF.
    // ColorByte returns an unsigned value, so the shift by 24 cannot overflow a sign bit. This is
    // a plain assignment, so if several modules run, the last one decides the colour.
    _gpCurrentEnv->m_backColor = ColorByte(c.r) << 24 | ColorByte(c.g) << 16 | ColorByte(c.b) << 8 | ColorByte(c.a);
}

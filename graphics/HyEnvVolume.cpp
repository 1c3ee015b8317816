// Volume declarations: the environment's eight slots and the three stencil entries a
// declaration queues around its layer's shadow volumes.
#include "graphics/HyEnvVolume.h"

#include <GL/gl.h>

#include <cstring>

#include "graphics/HyEnv.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyNotify.h"
#include "graphics/HySystem.h"
#include "nnlib/nnGL.h"

namespace {

constexpr int kVolumeEntries = 3;

// Whether a declaration acts in the sub-pass now drawing: an attribute drawn only
// translucent or only opaque confines it as it confines the models it covers.
bool InSubPass(uint32_t kind, unsigned drawType)
{
    if (kind & HY_VOLUME_TRANSLUCENT_ONLY) return (drawType & 2) != 0;
    if (kind & HY_VOLUME_OPAQUE_ONLY) return (drawType & 5) != 0;
    return true;
}

// The opaque sub-pass walks its entries from the largest key down.
bool Reversed(unsigned drawType) { return (drawType & 2) == 0; }

void SetVolumeState()
{
    const NnGlTable& gl = nnGetGlTable();
    gl.Disable(GL_LIGHTING);
    gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl.DepthMask(GL_FALSE);
    gl.Enable(GL_STENCIL_TEST);
    gl.StencilFunc(GL_ALWAYS, 1, ~0u);
}

void RestoreState()
{
    const NnGlTable& gl = nnGetGlTable();
    gl.FrontFace(GL_CCW);
    gl.Enable(GL_LIGHTING);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
}

int Bracket(HyEnvEntry* entry, bool opening)
{
    const auto* work = static_cast<const HyEnvVolumeWork*>(entry->work->data);
    const unsigned drawType = HyNnObjectGetDrawType();
    if (!work || !InSubPass(work->kind, drawType)) return 1;
    if (opening != Reversed(drawType))
        SetVolumeState();
    else
        RestoreState();
    return 1;
}

} // namespace

int _hyVolumeEnterStencil(HyEnvEntry* entry, HyEnv*) { return Bracket(entry, true); }
int _hyVolumeLeaveStencil(HyEnvEntry* entry, HyEnv*) { return Bracket(entry, false); }
int _hyVolumeFinishStencil(HyEnvEntry*, HyEnv*) { return 1; }

int _hyVolumeSetEntryNngl(HyEnv* env, uint32_t kind, uint32_t layer, uint32_t stencil, HyTextureSurface* surface)
{
    static constexpr uint32_t kSub[kVolumeEntries] = {HY_ENV_SUB_VOLUME_ENTER, HY_ENV_SUB_VOLUME_LEAVE,
                                                      HY_ENV_SUB_VOLUME_FINISH};
    static constexpr HyEnvDrawCallback kCallback[kVolumeEntries] = {_hyVolumeEnterStencil, _hyVolumeLeaveStencil,
                                                                    _hyVolumeFinishStencil};
    if (!env) return 0;
    // All three or none: a lone opening entry would leave colour writes off.
    if (env->m_main.used + kVolumeEntries > env->m_main.capacity) {
        HyNotify(3, 88);
        return 0;
    }
    auto* works = static_cast<HyEnvVolumeWork*>(HySystemGetEntryWork(kVolumeEntries * sizeof(HyEnvVolumeWork)));
    if (!works) return 0;
    for (int i = 0; i < kVolumeEntries; ++i) {
        HyEnvVolumeWork& w = works[i];
        w.kind = kind;
        w.layer = layer;
        w.stencil = stencil;
        if (surface)
            std::memcpy(w.surface, static_cast<const void*>(surface), sizeof(w.surface));
        else
            std::memset(w.surface, 0, sizeof(w.surface));
        HyEnvEntry* e = env->_getEntryEx(HY_ENV_KIND, kSub[i]);
        if (!e) return 0; // not reached after the room check
        // The declared layer, not the current attribute's: the entries must sort
        // around that layer's volumes.
        e->keyHigh = (e->keyHigh & ~(0xFFFFu << 12)) | (layer & 0xFFFFu) << 12;
        e->work->data = &w;
        e->work->callback = kCallback[i];
        e->work->bounds = 0;
    }
    return 1;
}

int HyEnv::_useVolume(uint32_t kind, HyTextureSurface* surface, unsigned layer, unsigned stencil, int level)
{
    HyEnvVolumeSlot* slot = nullptr;
    for (HyEnvVolumeSlot& s : m_volume)
        if (!(s.status & HY_VOLUME_IN_USE)) {
            slot = &s;
            break;
        }
    if (!slot) {
        HyNotify(level, 92);
        return 0;
    }
    const uint32_t control = m_attribute ? m_attribute->control : 0;
    if (control & 0x8)
        kind |= HY_VOLUME_TRANSLUCENT_ONLY;
    else if (control & 0x2000000)
        kind |= HY_VOLUME_OPAQUE_ONLY;
    if (!_hyVolumeSetEntryNngl(this, kind, layer, stencil, surface)) return 0;
    slot->status = kind | HY_VOLUME_IN_USE;
    slot->layer = layer;
    return 1;
}

// The colour is not used by the stencil entries; the declaration keeps the call's form.
int HyEnv::UseVolumeCheapShadow(const KfColorNNGL*, HyTextureSurface* surface, unsigned layer, unsigned stencil)
{
    return _useVolume(HY_VOLUME_CHEAP_SHADOW, surface, layer, stencil, 3);
}

int HyEnv::UseVolumeEffector(HyTextureSurface* surface, unsigned layer, unsigned stencil)
{
    return _useVolume(HY_VOLUME_EFFECTOR, surface, layer, stencil, 2);
}

unsigned HyEnv::GetVolumeStatus(unsigned layer) const
{
    for (const HyEnvVolumeSlot& s : m_volume)
        if ((s.status & HY_VOLUME_IN_USE) && s.layer == layer) return s.status & ~HY_VOLUME_IN_USE;
    return 0;
}

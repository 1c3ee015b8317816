/*
 * Holds drawing state such as fog, texture scroll and lights in global structs and passes it to
 * the renderer when it is marked as out of date. Setters write _kf_system_param or _kf_light_param
 * and clear that context's bit in _kf_system_context. The send functions return at once while the
 * bit is set; otherwise they send the context and set it. KfInitContext has to run before the
 * setters, since it clears both structs. Depth and stencil settings are stored but are not among
 * the values sent here.
 */
#include "kf_varn/KfContext.h"

#include <cmath>
#include <cstring>

#include "kf_varn/KfGraphicsServices.h"
#include "nnlib/Fog/nnFog.h"
#include "nnlib/Light/nnLight.h"
#include "nnlib/Shader/nnShader.h"

uint32_t _kf_system_context;
KfSystemParam _kf_system_param;
KfLightParam _kf_light_param;

namespace {

// Fields of the framework's 64-bit object draw flags that the system context owns.
constexpr uint64_t kDrawTextureScroll = uint64_t(1) << 28;
constexpr uint64_t kDrawLodBias = uint64_t(1) << 26;
constexpr int kDrawProfileShift = 36;
constexpr uint64_t kDrawProfile = uint64_t(0xF) << kDrawProfileShift;
constexpr uint64_t kDrawTextureDisable = uint64_t(0xFFFF) << 40;

// The first argument is every bit outside the field, the second the new bits cut to the field, so
// a value that is too wide does not spill into a neighbouring field.
void SetDrawField(uint64_t field, uint64_t value) { HyNnObjectSetDrawFlag(~field, value & field); }

void InvalidateSystem() { KfInvalidateContext(KF_CONTEXT_SYSTEM); }

// A one-word setter: the word, then the context marked for sending.
template <class T> void Store(T& word, T value)
{
    // The context is marked even when the value is unchanged. T is deduced from both arguments, so
    // the value must have the word's exact type.
    word = value;
    InvalidateSystem();
}

bool AnyScroll()
{
    for (const auto& layer : _kf_system_param.scroll)
        for (float f : layer)
            if (f != 0.0f && !std::isnan(f)) // a NaN counts as no scroll
                return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Validity and sending

void KfInitContext()
{
    // Clearing comes first because KfInitSystemContext then fills _kf_system_param through the
    // setters. The light data stays zero, so a light send right after this switches every light
    // off.
    _kf_system_context = 0;
    std::memset(&_kf_system_param, 0, sizeof _kf_system_param);
    std::memset(&_kf_light_param, 0, sizeof _kf_light_param);
    KfInitSystemContext();
    KfInitLightContext();
}

void KfFinishContext()
{
    KfFinishLightContext();
    KfFinishSystemContext();
}

void KfInitSystemContext()
{
    // A mask of 0 means writing is on, so this stores the write flags 1, 1, 0.
    KfSetZBufferMaskAll(0, 0, 1);
    KfSetZBufferTestAll(1, 1, 1);
    KfSetTextureScroll(0.0f, 0.0f);
    // Stores a density of 0.0005 (0.5 / 1000), near 0 and far 1000.
    KfSetFogParam(0.0f, 1000.0f, 0.0f, 0.5f);
    KfSetFogColorRGB(255, 255, 255);
    _kf_system_param.fog_switch = 0;
    KfSetStencilTestType(0);
    KfSetStencilOpType(0);
    KfSetStencilMask(0);
    KfSetMaterialCallBack(nullptr);
    KfSetTextureLODBias(0.0f);
    KfSetTextureDisable(0);
    KfSetShaderUserProfile(0);
    KfVectorNNGL up;
    up.Set(0.0f, 1.0f, 0.0f);
    up.w = 0.0f;
    KfSetUser4ReflectVector(&up);
    InvalidateSystem();
}

void KfFinishSystemContext() { InvalidateSystem(); }
void KfInitLightContext() {}
void KfFinishLightContext() { KfInvalidateContext(KF_CONTEXT_LIGHT); }

void KfValidateContext(uint32_t type) { _kf_system_context |= type; }
void KfInvalidateContext(uint32_t type) { _kf_system_context &= ~type; }
void KfInvalidateAllContext() { _kf_system_context = 0; }
// With several bits in type, one set bit is enough for a result of 1.
int KfCheckContextValid(uint32_t type) { return (_kf_system_context & type) != 0 ? 1 : 0; }

void KfSendContext()
{
    KfSendContextSystem();
    KfSendContextLight();
}

void KfSendContextSystemFog()
{
    const KfSystemParam& p = _kf_system_param;
    // The valid bit is neither tested nor set here, so a direct call sends the fog each time.
    nnSetFogSwitch(int32_t(p.fog_switch));
    nnSetFogColor(float((p.fog_color >> 16) & 0xFF) / 255.0f, float((p.fog_color >> 8) & 0xFF) / 255.0f,
                  float(p.fog_color & 0xFF) / 255.0f);
    nnSetFogRange(p.fog_near, p.fog_far);
    nnSetFogDensityGL(p.fog_density);
}

void KfSendContextSystem()
{
    if (KfCheckContextValid(KF_CONTEXT_SYSTEM))
        return;
    const KfSystemParam& p = _kf_system_param;
    KfSendContextSystemFog();
    // The per-layer material calls are made only when something scrolls or biases.
    if (AnyScroll()) {
        // One scrolling layer is enough to send all of them, so a layer that is back at 0 also
        // replaces its old offset.
        for (int layer = 0; layer < KF_TEXTURE_LAYER_COUNT; ++layer)
            nnSetMaterialControlTextureOffsetGL(layer, 2, p.scroll[layer][0], p.scroll[layer][1]);
        SetDrawField(kDrawTextureScroll, kDrawTextureScroll);
    } else {
        SetDrawField(kDrawTextureScroll, 0);
    }
    nnSetMaterialCallback(p.material_callback);
    if (p.lod_bias != 0.0f) {
        SetDrawField(kDrawLodBias, kDrawLodBias);
        for (int layer = 0; layer < KF_TEXTURE_LAYER_COUNT; ++layer)
            nnSetMaterialControlTextureLodBiasGL(layer, 2, p.lod_bias);
    } else {
        SetDrawField(kDrawLodBias, 0);
    }
    // Word 1 holds the upper half of the 64-bit mask, and the shift puts its bits back in place:
    // word bit 8 returns to bit 40.
    SetDrawField(kDrawTextureDisable, uint64_t(p.texture_disable[1]) << 32);
    SetDrawField(kDrawProfile, uint64_t(p.user_profile) << kDrawProfileShift);
    nnSetUserUniformGL(0, p.reflect[0], p.reflect[1], p.reflect[2], 0.0f);
    KfValidateContext(KF_CONTEXT_SYSTEM);
}

namespace {

// Only the value 1 counts as on; a 2 is stored by KfSetLightSwitch but treated as off.
bool SwitchOn(int slot) { return _kf_light_param.light_switch[slot] == 1; }

// Slots 1 and 2 give the ambient colour, slots 3 to 10 the renderer's lights 0 to 7.
int BuildLightContext()
{
    const KfLightParam& lp = _kf_light_param;
    if (SwitchOn(1))
        nnSetAmbientColor(lp.light[1].color[0], lp.light[1].color[1], lp.light[1].color[2]);
    // This call replaces the ambient colour set above, so its sum has to include slot 1: 0.25 and
    // 0.5 give 0.75. With both slots off no ambient colour is sent.
    if (SwitchOn(2)) {
        float sum[3];
        for (int c = 0; c < 3; ++c)
            sum[c] = lp.light[2].color[c] + (SwitchOn(1) ? lp.light[1].color[c] : 0.0f);
        nnSetAmbientColor(sum[0], sum[1], sum[2]);
    }
    for (int slot = 3; slot < KF_LIGHT_SLOT_COUNT; ++slot) {
        const uint32_t n = uint32_t(slot - 3);
        if (!SwitchOn(slot)) {
            nnSetLightSwitch(n, 0);
            continue;
        }
        const KfLightNNGL& l = lp.light[slot];
        const NNS_VECTOR vec = {l.vector[0], l.vector[1], l.vector[2]};
        const NNS_VECTOR target = {l.target[0], l.target[1], l.target[2]};
        // record will point to one of the three structs below, which are declared outside the
        // switch so that they still exist when nnSetLight gets the pointer.
        const void* record = nullptr;
        uint32_t kind = 0;
        NNS_LIGHT_PARALLEL parallel;
        NNS_LIGHT_POINT point;
        NNS_LIGHT_TARGET_SPOT spot;
        // Only the low byte chooses the setup, so 0x102 is handled like 2.
        switch (l.kind & 0xFF) {
        case 1:
        case 3: {
            NNS_VECTOR dir;
            // Kinds 1 and 3 use the vector as a direction, so its length is taken out; the other
            // kinds pass it on unchanged.
            nnNormalizeVector(&dir, &vec);
            nnSetUpParallelLight(&parallel, l.color, l.intensity, &dir);
            record = &parallel;
            kind = 1;
            break;
        }
        case 2:
        case 4:
            nnSetUpPointLight(&point, l.color, l.intensity, &vec, l.near_range, l.far_range);
            record = &point;
            kind = 2;
            break;
        case 7:
            nnSetUpTargetSpotLight(&spot, l.color, l.intensity, &vec, &target, l.inner_angle,
                                   l.outer_angle, l.near_range, l.far_range);
            record = &spot;
            kind = 4;
            break;
        default: // kinds this context does not set up still switch their light on
            break;
        }
        if (record) {
            // nnSetLight sets the specular colour from the light colour after the
            // light's own specular: the scenes were lit with the light colour's
            // highlights, so that order stays.
            nnSetLightSpecularGL(n, l.specular[0], l.specular[1], l.specular[2]);
            nnSetLight(n, record, kind);
        }
        nnSetLightSwitch(n, 1);
    }
    nnPutLightSettings();
    return 1;
}

} // namespace

void KfSendContextLight()
{
    if (KfCheckContextValid(KF_CONTEXT_LIGHT))
        return;
    if (BuildLightContext())
        KfValidateContext(KF_CONTEXT_LIGHT);
}

uint32_t* KfGetSystemContext() { return &_kf_system_context; }
// Writing through the returned pointers does not clear a valid bit; without a KfInvalidateContext
// call afterwards the change may not be sent.
KfSystemParam* KfGetSystemParam() { return &_kf_system_param; }
KfLightParam* KfGetLightParam() { return &_kf_light_param; }

// ---------------------------------------------------------------------------
// System context setters

void KfSetFogEnable()
{
    // Compared before the write, so enabling fog that is already on causes no resend.
    if (_kf_system_param.fog_switch != 1)
        InvalidateSystem();
    _kf_system_param.fog_switch = 1;
}

void KfSetFogDisable()
{
    if (_kf_system_param.fog_switch != 0)
        InvalidateSystem();
    _kf_system_param.fog_switch = 0;
}

void KfSetFogColorRGB(uint8_t r, uint8_t g, uint8_t b)
{
    _kf_system_param.fog_color = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    InvalidateSystem();
}

void KfSetFogColor(const KfColorNNGL* c)
{
    // Truncated to an unsigned integer and then to its low byte, so 1.5 gives 126.
    auto channel = [](float f) { return uint8_t(uint32_t(int64_t(f * 255.0f))); };
    // Nothing is clamped: -0.1 becomes -25, whose low byte is 231.
    KfSetFogColorRGB(channel(c->r), channel(c->g), channel(c->b));
}

void KfSetFogParam(float a, float b, float c, float d)
{
    // The signs of a and b are dropped. For a = -100, b = 600, c = 0, d = 1 the density is 1 / 500
    // = 0.002, near 100 and far 600.
    const float A = std::fabs(a);
    const float B = std::fabs(b);
    KfSystemParam& p = _kf_system_param;
    if (B - A > 0.0f) {
        // Linear fog from c at distance A to d at distance B, extended to where it
        // reaches 0 and 1.
        p.fog_density = (d - c) / (B - A);
        p.fog_near = A - c / p.fog_density;
        p.fog_far = A + d / p.fog_density;
    } else {
        // Without a positive distance from A to B there is no slope to compute, so c and d are
        // ignored and both distances are stored as they are.
        p.fog_near = A;
        p.fog_far = B;
        p.fog_density = 1.0f;
    }
    InvalidateSystem();
}

void KfSetZBufferMask(int store, int mask)
{
    // Stored the other way round: mask 0 allows writing, any other value turns it off. store must
    // be a valid index of the array.
    _kf_system_param.zbuffer_write[store] = mask == 0;
    InvalidateSystem();
}

void KfSetZBufferMaskAll(int m0, int m1, int m2)
{
    _kf_system_param.zbuffer_write[0] = m0 == 0;
    _kf_system_param.zbuffer_write[1] = m1 == 0;
    _kf_system_param.zbuffer_write[2] = m2 == 0;
    InvalidateSystem();
}

void KfSetZBufferTestAll(int t0, int t1, int t2)
{
    // Unlike the masks, these are not inverted: non-zero turns the test on.
    _kf_system_param.zbuffer_test[0] = t0 != 0;
    _kf_system_param.zbuffer_test[1] = t1 != 0;
    _kf_system_param.zbuffer_test[2] = t2 != 0;
    InvalidateSystem();
}

void KfSetTextureScroll(float u, float v)
{
    for (auto& layer : _kf_system_param.scroll) {
        layer[0] = u;
        layer[1] = v;
    }
    InvalidateSystem();
}

void KfSetTextureLayerScroll(int layer, float u, float v)
{
    // layer must lie between 0 and KF_TEXTURE_LAYER_COUNT - 1.
    _kf_system_param.scroll[layer][0] = u;
    _kf_system_param.scroll[layer][1] = v;
    InvalidateSystem();
}

void KfSetStencilTestType(uint32_t type) { Store(_kf_system_param.stencil_test_type, type); }

void KfSetStencilOpType(uint32_t type) { Store(_kf_system_param.stencil_op_type, type); }

void KfSetStencilMask(uint32_t mask) { Store(_kf_system_param.stencil_mask, mask); }

void KfSetMaterialCallBack(KfMaterialCallBack callback) { Store(_kf_system_param.material_callback, callback); }

void KfSetTextureLODBias(float bias) { Store(_kf_system_param.lod_bias, bias); }

void KfSetTextureDisable(uint64_t mask)
{
    // Only the 16 texture-layer bits 40 to 55 of the draw flags are ours to set.
    _kf_system_param.texture_disable[0] = 0;
    // Bits 40 to 55 are bits 8 to 23 of the upper word, hence 0xFFFF00; mask bit 41 is kept as
    // 0x200.
    _kf_system_param.texture_disable[1] = uint32_t(mask >> 32) & 0xFFFF00u;
    InvalidateSystem();
}

// Cut to the four bits of kDrawProfile: 18 is stored as 2.
void KfSetShaderUserProfile(uint32_t profile) { Store(_kf_system_param.user_profile, profile & 15); }

void KfSetUser4ReflectVector(const KfVectorNNGL* v)
{
    _kf_system_param.reflect[0] = v->x;
    _kf_system_param.reflect[1] = v->y;
    _kf_system_param.reflect[2] = v->z;
    InvalidateSystem();
}

// The setters from here on accept the call and do nothing: no value is stored and no context is
// marked. The two getters among them return fixed values.
void KfSetAlphaThreshold(int) {}
void KfSetColorMask(uint32_t) {}
void KfSetAlphaMask(uint32_t) {}
void KfSetColorMaskRGBA(int, int, int, int) {}
void KfSetFrameBufferMask(uint32_t) {}
void KfSetEdgeAntialias(int) {}
void KfSetDrawControlMode(int) {}
void KfSetForceDrawControl(int) {}
void KfSetPrimitiveSize(float) {}
void KfEnableViewClipping() {}
void KfDisableViewClipping() {}
void KfSetViewClipping(int) {}
int KfGetViewClipping() { return 1; }
void KfEnableFragmentPhong() {}
void KfDisableFragmentPhong() {}
void KfSetFragmentPhong(int) {}
int KfGetFragmentPhong() { return 0; }

// ---------------------------------------------------------------------------
// Light context

void KfSetLight(KfLightSlot slot, const KfLightHandle* handle)
{
    // Takes a copy, so later changes to the handle's data count only after another KfSetLight.
    // handle must point to at least sizeof(KfLightNNGL) bytes laid out as that struct.
    std::memcpy(&_kf_light_param.light[slot], handle, sizeof(KfLightNNGL));
    KfInvalidateContext(KF_CONTEXT_LIGHT);
}

void KfSetLightSwitch(KfLightSlot slot, uint32_t on)
{
    _kf_light_param.light_switch[slot] = on;
    KfInvalidateContext(KF_CONTEXT_LIGHT);
}

uint32_t KfGetLightSwitch(KfLightSlot slot) { return _kf_light_param.light_switch[slot]; }

// ---------------------------------------------------------------------------

int KfInitSystem()
{
    KfInitContext();
    return 1;
}

void KfFinishSystem() { KfFinishContext(); }

/*
 * Passes one attribute's values on to the Kf layer, the nn model renderer and GL. Each setup
 * method writes a separate part of that global state and leaves it set until another attribute is
 * applied. Buffer mode also depends on the current draw type, so it has to be applied again when
 * the translucent sub-pass begins or ends, even for the same attribute.
 */
#include "graphics/HyAttribute.h"

#include <GL/gl.h>

#include <cstring>

#include "graphics/HyNnObject.h"
#include "graphics/HySystem.h"
#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/nnGL.h"

uint32_t _hy_attribute_setup_count[3];

namespace {

// Draw-flag bit 26 of the high word: no depth writes in the translucent sub-pass.
constexpr uint64_t kNoDepthWrite = uint64_t(NND_DRAW_HIGH_NO_DEPTH_WRITE) << 32;
// The control part keeps these low bits and every high bit but bit 0.
constexpr uint64_t kControlKeep = 0xFFFFFFFE00000000ULL | 0x8C00F31FULL;
// kControlKeep lacks this bit, so _setupControlModel clears it; a model that needs blending must
// have _setupBlendModeModel applied afterwards.
constexpr uint64_t kBlendBit = 0x2000000;

bool Translucent() { return (HyNnObjectGetDrawType() & 7) == 2; }

} // namespace

HyAttribute::HyAttribute()
{
    // Must come before the assignments below. Fields not named there stay zero, including the
    // control word, so a new attribute has fog off and no colour overrides.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    lineWidth = 0.5f;
    word1 = -1;
    fogFar = -65536.0f;
    fogNear = -1.0f;
    fogColor = -1;
    float0[0] = 0.5f;
    float0[1] = 1.0f;
    layer = HY_ATTR_LAYER_DEFAULT;
    depthMask[2] = 1;
    depthTest[0] = depthTest[1] = depthTest[2] = 1;
    blendMode = 3;
    userReflect.x = 0.0f;
    userReflect.y = 1.0f;
    userReflect.z = 0.0f;
    userReflect.w = 0.0f;
}

void HyAttribute::_setupFogMode() const
{
    if (control & HY_ATTR_FOG) {
        _hySystemGetContext()->fogEnabled = 1;
        KfSetFogEnable();
        // A colour of 0xFF8040 is passed as 255, 128, 64; the default of -1 gives white.
        KfSetFogColorRGB(uint8_t(fogColor >> 16), uint8_t(fogColor >> 8), uint8_t(fogColor));
        KfSetFogParam(fogNear, fogFar, fogParam3, fogParam4);
    } else {
        _hySystemGetContext()->fogEnabled = 0;
        KfSetFogDisable();
    }
}

void HyAttribute::_setupBufferMode() const
{
    KfSetZBufferMaskAll(depthMask[0], depthMask[1], depthMask[2]);
    KfSetZBufferTestAll(depthTest[0], depthTest[1], depthTest[2]);
    const bool translucent = Translucent();
    // A nonzero depthMask[2] blocks writing rather than allowing it, and only in the translucent
    // sub-pass. Since the constructor sets it to 1, translucent primitives leave depth alone by
    // default.
    const int write = translucent && depthMask[2] ? 0 : 1;
    nnSetPrimitive2DDepthMaskGL(write);
    nnSetPrimitive3DDepthMaskGL(write);
    const uint32_t function = translucent && depthTest[2] == 0 ? GL_ALWAYS : GL_LEQUAL;
    nnSetPrimitive2DDepthFuncGL(function);
    nnSetPrimitive3DDepthFuncGL(function);
    const NnGlTable& gl = nnGetGlTable();
    // Left enabled throughout: the default factor and units of zero move nothing.
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    gl.PolygonOffset(polygonOffsetFactor, polygonOffsetUnits);
    // Outside that case the flag is cleared, so models drawn later don't inherit it.
    _hyNnObjectSetDrawFlag(~kNoDepthWrite, translucent && depthMask[2] ? kNoDepthWrite : 0);
}

void HyAttribute::_setupStencil() const
{
    KfSetStencilTestType(stencilTestType);
    KfSetStencilOpType(stencilOpType);
    KfSetStencilMask(stencilMask);
}

void HyAttribute::_setupMaterialCallBack() const { KfSetMaterialCallBack(materialCallback); }

void HyAttribute::_setupTextureLODBias() const { KfSetTextureLODBias(textureLODBias); }

void HyAttribute::_setupTextureDisable() const { KfSetTextureDisable(textureDisable); }

void HyAttribute::_setupShaderUserProfile() const { KfSetShaderUserProfile(shaderUserProfile); }

void HyAttribute::_setupUser4ReflectVector() const { KfSetUser4ReflectVector(&userReflect); }

uint64_t HyAttribute::_controlDrawFlag() const
{
    uint64_t value = 0;
    // The mask joins the five diffuse and ambient bits, so a control word with none of them skips
    // the whole block.
    if (control & 0x30000023) {
        if (control & (HY_ATTR_DIFFUSE_REPLACE | HY_ATTR_DIFFUSE_ADD)) {
            // Replace wins when both bits are set. Diffuse and ambient share the one colour, so
            // they can't be given different ones here.
            nnSetMaterialControlDiffuse(control & HY_ATTR_DIFFUSE_REPLACE ? 1 : 2, color[0], color[1], color[2]);
            value |= 0x100000;
        }
        if (control & (HY_ATTR_AMBIENT_REPLACE | HY_ATTR_AMBIENT_ADD)) {
            nnSetMaterialControlAmbient(control & HY_ATTR_AMBIENT_REPLACE ? 1 : 2, color[0], color[1], color[2]);
            value |= 0x200000;
        }
        // Tested last, so black overrides an ambient colour set just above.
        if (control & HY_ATTR_AMBIENT_BLACK) {
            nnSetMaterialControlAmbient(1, 0.0f, 0.0f, 0.0f);
            value |= 0x200000;
        }
    }
    if (control & HY_ATTR_ALPHA_MULTIPLY) {
        nnSetMaterialControlAlpha(3, alpha);
        value |= 0x800000;
    }
    if (control & HY_ATTR_DRAW_0x80) value |= 0x80;
    // The bit opts out, so a zero control word still gets the fragment light flag.
    if (!(control & HY_ATTR_NO_FRAGMENT_LIGHT)) value |= HyNnGetShaderFragmentLightFlag();
    if (control & 0x8000) value |= 0x400;
    if (control & 0x1000000) value |= 0x20;
    if (control & 0x20000) value |= 0x20000000;
    if (control & 0x40000) value |= 0x40000000;
    if (control & 0x80000) value |= 0xCC0;
    // Bit 32 is the one high bit that kControlKeep clears, so it goes away again when neither
    // control bit is set.
    if (control & (0x80000 | 0x100000)) value |= 1ULL << 32;
    return value;
}

void HyAttribute::_setupControlModel() const { _hyNnObjectSetDrawFlag(kControlKeep, _controlDrawFlag()); }

void HyAttribute::_setupBlendModeModel() const
{
    if (control & HY_ATTR_BLEND_MODEL) {
        _hyNnObjectSetDrawFlag(~kBlendBit, kBlendBit);
        nnSetMaterialControlBlendMode(blendMode == 4 ? 1 : blendMode == 5 ? 2 : 0);
    } else {
        _hyNnObjectSetDrawFlag(~kBlendBit, 0);
    }
}

void HyAttribute::_setupBlendModePrimitive() const
{
    // Only mode 4 turns blending off. Mode 5, which has its own value for models, is treated here
    // like the rest.
    if (blendMode == 4)
        nnGetGlTable().Disable(GL_BLEND);
    else
        nnGetGlTable().Enable(GL_BLEND);
}

void HyAttribute::_setupParameterPrimitive() const { nnGetGlTable().LineWidth(lineWidth); }

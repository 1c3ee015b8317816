/*
 * Turns one material into the OpenGL state for the draw that follows it. nnPutMaterial hands the
 * draw record to an installed callback or to nnPutMaterialCore, which picks a fixed state, a debug
 * colour or the full material. The full path compares the material's flags, colour block and logic
 * block with the nngPre values, sends those that differ, then sends textures and binds the
 * program. The nnSetMaterialControl functions only store overrides in globals; they act when a
 * later draw carries the matching drawFlagLow bit. Overrides and draw flags are not part of the
 * comparison, so changing one between materials that share a block takes effect only after
 * nnInitPreviousMaterialValueGL.
 */
#include "nnlib/Material/nnMaterialStep.h"

#include <algorithm>
#include <cstring>

#include "nnlib/DrawObj/nnDebugColor.h"
#include "nnlib/Fog/nnFog.h"
#include "nnlib/Texture/nnTexList.h"
#include "nnlib/nnGL.h"

#include "nnlib/Shader/nnShader.h"
#include "nnlib/System/nnSystem.h"

// Static storage starts these records at mode 0, which leaves the material's own value in place
// even when a draw asks for the override.
NNS_MATCTRL_COLOR nngMatCtrlDiffuse;
NNS_MATCTRL_COLOR nngMatCtrlAmbient;
NNS_MATCTRL_COLOR nngMatCtrlSpecular;
NNS_MATCTRL_ALPHA nngMatCtrlAlpha;
// Starts as the identity, so a draw that asks for the environment matrix before one was set
// multiplies by a matrix that changes nothing.
NNS_MATCTRL_ENVTEXMTX nngMatCtrlEnvTexMtx = {
    NND_MATCTRL_REPLACE, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
int32_t nngMatCtrlBlendMode;
// Indexed by texture unit, while the two GL tables below are indexed by the slot
// nnGetTextureRoleSlot gives for a texture's role.
NNS_MATCTRL_TEXOFFSET nngMatCtrlTexOffset[NND_MATCTRL_STAGES];
NNS_MATCTRL_TEXOFFSET nngMatCtrlTexOffsetGL[NND_MATCTRL_SLOTS];
NNS_MATCTRL_TEXLODBIAS nngMatCtrlTexLodBias[NND_MATCTRL_SLOTS];

// Stored by columns, as OpenGL reads it. It keeps s and turns t into 1 - t, so t = 0.25 becomes
// 0.75.
const NNS_MATRIX nngEnvMtx = {{1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1}};
const float nngColorWhite[4] = {1, 1, 1, 1};
const float nngColorBlack[4] = {0, 0, 0, 1};

// What was last sent, used to skip repeated state. All ones and null stand for nothing sent yet.
// The two pointers are compared by address only, so editing a block in place does not cause it to
// be sent again.
uint32_t nngPreMatFlag = 0xFFFFFFFFu;
const NNS_MATERIAL_COLOR* nngpPreMatColor = nullptr;
const NNS_MATERIAL_LOGIC* nngpPreMatLogic = nullptr;

namespace {

NNS_MATERIAL_CALLBACK _nnms_callback = nullptr;

// With material 0.5 and control 0.2, replace gives 0.2, add 0.7 and multiply 0.1. Any other mode
// returns the material value. Results are not clamped here.
float Combine(int32_t mode, float material, float control)
{
    switch (mode) {
    case NND_MATCTRL_REPLACE:
        return control;
    case NND_MATCTRL_ADD:
        return material + control;
    case NND_MATCTRL_MULTIPLY:
        return material * control;
    default:
        return material;
    }
}

// Leaves the fourth component alone; callers that replace a colour set its alpha themselves.
void CombineRgb(float* rgb, const NNS_MATCTRL_COLOR& c)
{
    for (int i = 0; i < 3; ++i)
        rgb[i] = Combine(c.mode, rgb[i], c.rgb[i]);
}

void PutCulling(const NNS_DRAWCALLBACK_VAL* val, uint32_t flags)
{
    const NnGlTable& gl = nnGetGlTable();
    // Cull bits in the draw flags win over the material. Only when they are all clear does the
    // material's double-sided flag choose between no culling and back-face culling.
    uint32_t cull = val->drawFlagLow & NND_DRAW_CULL;
    if (cull == 0)
        cull = flags & NND_MATFLAG_DOUBLE_SIDED ? NND_DRAW_CULL_NONE : NND_DRAW_CULL_BACK;
    if (cull == NND_DRAW_CULL_NONE) {
        gl.Disable(GL_CULL_FACE);
        return;
    }
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(cull == NND_DRAW_CULL_FRONT ? GL_FRONT : GL_BACK);
}

void Switch(GLenum cap, bool on)
{
    if (on)
        nnGetGlTable().Enable(cap);
    else
        nnGetGlTable().Disable(cap);
}

// The offset a texture stage's own override record gives; mode 0 leaves the
// material offset unless the texture opts out of it.
bool StageOffset(uint32_t unit, uint32_t texFlags, const float* material, float* out)
{
    // Units past the end of the override table get no record and fall through to the material's
    // offset.
    const NNS_MATCTRL_TEXOFFSET* c =
        unit < uint32_t(NND_MATCTRL_STAGES) ? &nngMatCtrlTexOffset[unit] : nullptr;
    // An active override is tested before the opt-out flag, so it applies even to a texture that
    // refuses its own offset. Adding (0.5, 0.1) to a material offset of (0.25, 0) gives (0.75,
    // 0.1).
    if (c && c->mode >= NND_MATCTRL_REPLACE && c->mode <= NND_MATCTRL_MULTIPLY) {
        out[0] = Combine(c->mode, material[0], c->u);
        out[1] = Combine(c->mode, material[1], c->v);
        return true;
    }
    // On false, out has not been written, so the caller must not use it.
    if (texFlags & NND_TEXFLAG_NO_OFFSET)
        return false;
    out[0] = material[0];
    out[1] = material[1];
    return true;
}

void Translate(const float* uv) { nnGetGlTable().Translatef(uv[0], uv[1], 0.0f); }

// Wrap, border, filter and level-of-detail records, shared by both texture kinds;
// the LOD bias of the record is sent only when asked, the shader path sends its own.
void PutSampling(uint32_t wrapS, uint32_t wrapT, const float* border,
                 const NNS_TEXTURE_FILTER* filter, const NNS_TEXTURE_LOD* lod, bool lodBias)
{
    // These parameters belong to the texture object bound on the active unit, so the texture has
    // to be bound first. A null border, filter or lod leaves that object with the values it
    // already had.
    const NnGlTable& gl = nnGetGlTable();
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(wrapS));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(wrapT));
    if (border)
        gl.TexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    if (filter) {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter->magFilter);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter->minFilter);
        gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, filter->maxAnisotropy);
    }
    if (lod) {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, lod->baseLevel);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, lod->maxLevel);
        gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, lod->minLod);
        gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, lod->maxLod);
        // Unlike the parameters above, this bias is state of the texture unit and stays there for
        // the next texture bound to it.
        if (lodBias)
            gl.TexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, lod->lodBias);
    }
}

void Bind(uint32_t unit, const _NNS_TEXINFO* info, int32_t index)
{
    // A direct texture record takes precedence; the index is used only when there is none.
    if (info)
        nnSetTexInfo(unit, info);
    else
        nnSetTextureNum(unit, index);
}

// Whether Bind put a texture on its unit: an index outside the current list binds
// nothing and leaves whatever was there.
bool Binds(const _NNS_TEXINFO* info, int32_t index)
{
    return info || (nngCurrentTextureList && index >= 0 && index < nngCurrentTextureList->count);
}

// Shadow maps after the material's textures on units from next up to units;
// returns the next free unit.
uint32_t PutShadowMaps(const NNS_DRAWCALLBACK_VAL* val, uint32_t next, uint32_t units)
{
    const uint32_t maps = val->drawFlagLow & NND_DRAW_SHADOWMAPS;
    // The shadow-map bits are read as one field: all clear or all set both mean no map.
    if (next >= units || maps == NND_DRAW_SHADOWMAPS || maps == 0)
        return next;
    nnPutMaterialTextureShadowMap(next++, 0, 0);
    // The second map is dropped when no unit is left. With next 3 and 4 units, the first map takes
    // unit 3 and the function returns 4.
    if (maps == NND_DRAW_SHADOWMAP_TWO && next < units)
        nnPutMaterialTextureShadowMap(next++, 0, 1);
    return next;
}

} // namespace

// ---------------------------------------------------------------------------
// Overrides.

void nnSetMaterialControlDiffuse(int32_t mode, float r, float g, float b)
{
    nngMatCtrlDiffuse = {mode, {r, g, b}};
}

void nnSetMaterialControlAmbient(int32_t mode, float r, float g, float b)
{
    nngMatCtrlAmbient = {mode, {r, g, b}};
}

void nnSetMaterialControlSpecularGL(int32_t mode, float r, float g, float b)
{
    nngMatCtrlSpecular = {mode, {r, g, b}};
}

void nnSetMaterialControlAlpha(int32_t mode, float alpha) { nngMatCtrlAlpha = {mode, alpha}; }

void nnSetMaterialControlEnvTexMatrix(int32_t mode, const NNS_MATRIX* m)
{
    // The matrix is copied, so the caller's may change afterwards; m must not be null.
    nngMatCtrlEnvTexMtx.mode = mode;
    nngMatCtrlEnvTexMtx.matrix = *m;
}

void nnSetMaterialControlBlendMode(int32_t mode) { nngMatCtrlBlendMode = mode; }

void nnSetMaterialControlTextureOffset(int32_t stage, int32_t mode, float u, float v)
{
    // The index is used as given and must lie from 0 to NND_MATCTRL_STAGES - 1. The two setters
    // below have the same rule with NND_MATCTRL_SLOTS.
    nngMatCtrlTexOffset[stage] = {mode, u, v};
}

void nnSetMaterialControlTextureOffsetGL(int32_t slot, int32_t mode, float u, float v)
{
    nngMatCtrlTexOffsetGL[slot] = {mode, u, v};
}

void nnSetMaterialControlTextureLodBiasGL(int32_t slot, int32_t mode, float bias)
{
    nngMatCtrlTexLodBias[slot] = {mode, bias};
}

void nnSetMaterialControlShadowMapGL(int32_t index, uint32_t texture, const NNS_MATRIX* m,
                                     float r, float g, float b)
{
    NNS_MATCTRL_SHADOWMAP& s = nngMatCtrlShadowMap[index];
    // Only the texture's name is kept, so the texture itself must still exist when a draw binds
    // it. The matrix is copied.
    s.texture = texture;
    s.matrix = *m;
    s.color[0] = r;
    s.color[1] = g;
    s.color[2] = b;
}

void nnSetDualParaboloidMatrixGL(const NNS_MATRIX* m)
{
    // Takes the upper-left 3x3 of the 4x4 matrix, skipping the fourth entry of each column and the
    // whole translation column. Output entry 3, for instance, comes from m[4].
    const int from[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 0; i < 9; ++i)
        nngDualParaboloidMatrix33[i] = m->m[from[i]];
}

// Units past the fixed-function ones still take the binding, for the shaders.
void nnPutMaterialTextureShadowMap(uint32_t unit, uint32_t /*word*/, int32_t index)
{
    const NnGlTable& gl = nnGetGlTable();
    const NNS_MATCTRL_SHADOWMAP& s = nngMatCtrlShadowMap[index];
    // The unit is selected first because the enable, bind and matrix calls below act on the active
    // unit. On a fixed-function unit the matrix mode is left at GL_TEXTURE.
    gl.ActiveTexture(GL_TEXTURE0 + unit);
    const bool fixed = unit < uint32_t(nnGetFixedTextureUnitCount());
    if (fixed)
        gl.Enable(GL_TEXTURE_2D);
    gl.BindTexture(GL_TEXTURE_2D, s.texture);
    if (fixed) {
        gl.MatrixMode(GL_TEXTURE);
        gl.LoadMatrixf(s.matrix.m);
    }
}

// ---------------------------------------------------------------------------
// Fixed state.

void nnPutFixedMaterialGL()
{
    // Depends on nothing in the material. It does not update the nngPre values, so after this call
    // they no longer describe the state OpenGL is in.
    const NnGlTable& gl = nnGetGlTable();
    gl.Disable(GL_CULL_FACE);
    gl.LightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    gl.Disable(GL_VERTEX_PROGRAM_TWO_SIDE);
    gl.Disable(GL_LIGHTING);
    nnPutFogSwitchGL(0);
    gl.DepthMask(GL_TRUE);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.Disable(GL_COLOR_MATERIAL);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.BlendEquation(GL_FUNC_ADD);
    gl.Disable(GL_COLOR_LOGIC_OP);
    gl.Disable(GL_ALPHA_TEST);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    nnBindFixedShaderGL();
    gl.Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, nngColorWhite);
}

void nnPutDisableTexturesGL()
{
    const NnGlTable& gl = nnGetGlTable();
    // Unit 0 keeps its coordinate array. The client-active unit is left at 3, so code that sets a
    // coordinate pointer next must select its own unit.
    for (uint32_t u = 1; u <= 3; ++u) {
        gl.ClientActiveTexture(GL_TEXTURE0 + u);
        gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}

// ---------------------------------------------------------------------------
// Pieces of the step.

void nnPutMaterialFlagGL(const NNS_DRAWCALLBACK_VAL* val, uint32_t flags)
{
    const NnGlTable& gl = nnGetGlTable();
    PutCulling(val, flags);
    // Either flag is enough: a separate back colour shows only if the lighting treats the two
    // sides separately.
    const bool twoSided = flags & (NND_MATFLAG_TWO_SIDED_LIGHT | NND_MATFLAG_BACK_COLOR);
    gl.LightModeli(GL_LIGHT_MODEL_TWO_SIDE, twoSided ? 1 : 0);
    Switch(GL_VERTEX_PROGRAM_TWO_SIDE, twoSided);
    // The draw and the material can each turn lighting off; neither can force it on against the
    // other.
    const bool lit = !((val->drawFlagLow & NND_DRAW_NO_LIGHTING) || (flags & NND_MATFLAG_UNLIT));
    Switch(GL_LIGHTING, lit);
    // The fixed pipeline lights with normals as the model-view leaves them: a scaled
    // model would be lit darker or brighter. Programs normalise by their own
    // configuration and ignore the switch.
    Switch(GL_NORMALIZE, lit);
    nnPutFogSwitchGL(nngFogSwitch && !(flags & NND_MATFLAG_NO_FOG));
    const bool noDepth =
        (val->drawFlagHigh & NND_DRAW_HIGH_NO_DEPTH_WRITE) || (flags & NND_MATFLAG_NO_DEPTH_WRITE);
    gl.DepthMask(noDepth ? GL_FALSE : GL_TRUE);
    // The draw's bit closes all four channels and overrides the material's per-channel masks.
    if (val->drawFlagHigh & NND_DRAW_HIGH_NO_COLOR_WRITE) {
        gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    } else {
        gl.ColorMask(!(flags & NND_MATFLAG_NO_RED_WRITE), !(flags & NND_MATFLAG_NO_GREEN_WRITE),
                     !(flags & NND_MATFLAG_NO_BLUE_WRITE), !(flags & NND_MATFLAG_NO_ALPHA_WRITE));
    }
    nngPreMatFlag = flags;
}

void nnPutMaterialColorGL(uint32_t face, const NNS_DRAWCALLBACK_VAL* val,
                          const NNS_MATERIAL_COLOR* color)
{
    const NnGlTable& gl = nnGetGlTable();
    const uint32_t low = val->drawFlagLow;
    if (color->flags & NND_COLORFLAG_COLOR_MATERIAL) {
        // The tracked property is chosen before the switch goes on, because enabling copies the
        // current colour into whatever property is tracked at that moment.
        gl.ColorMaterial(face, color->colorMaterialMode);
        gl.Enable(GL_COLOR_MATERIAL);
    } else {
        gl.Disable(GL_COLOR_MATERIAL);
    }
    // Gives meshes without a colour array a neutral current colour, since with colour material on
    // the tracked property follows the current colour.
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    gl.SecondaryColor3f(1.0f, 1.0f, 1.0f);

    float ambient[4];
    std::memcpy(ambient, color->ambient, sizeof(ambient));
    // A replaced colour carries no alpha of its own, so alpha becomes 1 instead of staying with
    // the block's. Add and multiply keep the block's alpha.
    if (low & NND_DRAW_CTRL_AMBIENT) {
        CombineRgb(ambient, nngMatCtrlAmbient);
        if (nngMatCtrlAmbient.mode == NND_MATCTRL_REPLACE)
            ambient[3] = 1.0f;
    }

    float diffuse[4];
    std::memcpy(diffuse, color->diffuse, sizeof(diffuse));
    if (low & NND_DRAW_CTRL_DIFFUSE)
        CombineRgb(diffuse, nngMatCtrlDiffuse);
    // Alpha has its own draw bit and mode, separate from the diffuse colour. Only diffuse alpha is
    // changed because fixed-function lighting takes the alpha of the lit vertex from it.
    if (low & NND_DRAW_CTRL_ALPHA)
        diffuse[3] = Combine(nngMatCtrlAlpha.mode, diffuse[3], nngMatCtrlAlpha.alpha);

    float specular[4];
    if (low & NND_DRAW_SPECULAR_BLACK) {
        std::memcpy(specular, nngColorBlack, sizeof(specular));
    } else {
        std::memcpy(specular, color->specular, sizeof(specular));
        // The level is applied before the override. Specular 0.5 at level 2 with a multiply
        // control of 0.5 gives 0.5, while replace discards both the colour and its level.
        if (color->flags & NND_COLORFLAG_SPECULAR_LEVEL)
            for (int i = 0; i < 3; ++i)
                specular[i] *= color->specularLevel;
        if (low & NND_DRAW_CTRL_SPECULAR) {
            CombineRgb(specular, nngMatCtrlSpecular);
            if (nngMatCtrlSpecular.mode == NND_MATCTRL_REPLACE)
                specular[3] = 1.0f;
        }
    }

    gl.Materialfv(face, GL_AMBIENT, ambient);
    gl.Materialfv(face, GL_DIFFUSE, diffuse);
    gl.Materialfv(face, GL_SPECULAR, specular);
    // OpenGL rejects a shininess above its limit and would keep the previous one, so larger values
    // are lowered to the limit.
    gl.Materialf(face, GL_SHININESS, std::min(color->shininess, nngGLExtensions.maxShininess));
    gl.Materialfv(face, GL_EMISSION, color->emission);
    nngpPreMatColor = color;
}

void nnPutMaterialLogicGL(const NNS_DRAWCALLBACK_VAL* val, const NNS_MATERIAL_LOGIC* logic)
{
    const NnGlTable& gl = nnGetGlTable();
    // The draw's blend mode replaces the material's blending altogether, and switches blending on
    // even for a material that has none.
    if (val->drawFlagLow & NND_DRAW_CTRL_BLEND) {
        gl.Enable(GL_BLEND);
        switch (nngMatCtrlBlendMode) {
        case 0:
            gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            gl.BlendEquation(GL_FUNC_ADD);
            break;
        case 1:
            gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
            gl.BlendEquation(GL_FUNC_ADD);
            break;
        // Subtracts the source from the target: target 0.8, source 0.5 and alpha 0.4 give 0.8 -
        // 0.2 = 0.6.
        case 2:
            gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
            gl.BlendEquation(GL_FUNC_REVERSE_SUBTRACT);
            break;
        // Blending stays on with whatever factors and equation were set before.
        default:
            break;
        }
    } else if (logic->flags & NND_LOGIC_BLEND) {
        gl.Enable(GL_BLEND);
        if (logic->flags & NND_LOGIC_SEPARATE_ALPHA)
            gl.BlendFuncSeparate(logic->srcFactor, logic->dstFactor, logic->srcAlphaFactor,
                                 logic->dstAlphaFactor);
        else
            gl.BlendFunc(logic->srcFactor, logic->dstFactor);
        gl.BlendColor(logic->blendColor[0], logic->blendColor[1], logic->blendColor[2],
                      logic->blendColor[3]);
        gl.BlendEquation(logic->blendEquation);
    } else {
        gl.Disable(GL_BLEND);
    }

    if (logic->flags & NND_LOGIC_LOGIC_OP) {
        gl.Enable(GL_COLOR_LOGIC_OP);
        gl.LogicOp(logic->logicOp);
    } else {
        gl.Disable(GL_COLOR_LOGIC_OP);
    }

    if ((val->drawFlagHigh & NND_DRAW_HIGH_NO_ALPHA_TEST) || !(logic->flags & NND_LOGIC_ALPHA_TEST)) {
        gl.Disable(GL_ALPHA_TEST);
    } else {
        gl.Enable(GL_ALPHA_TEST);
        gl.AlphaFunc(logic->alphaFunc, logic->alphaRef);
    }

    if (logic->flags & NND_LOGIC_DEPTH_TEST) {
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(logic->depthFunc);
    } else {
        // With the depth test off OpenGL writes no depth either, whatever nnPutMaterialFlagGL set
        // as the depth mask.
        gl.Disable(GL_DEPTH_TEST);
    }
    nngpPreMatLogic = logic;
}

void nnPutMaterialTexturesGL(const NNS_DRAWCALLBACK_VAL* val, const NNS_TEXTURE_GL_DESC* textures,
                             int32_t count)
{
    // Fixed-function texture state exists only on units with coordinate sets.
    const uint32_t units = uint32_t(nnGetFixedTextureUnitCount());
    uint32_t unit = 0;
    // The count is compared as signed, so zero or less sends no texture. Textures beyond the
    // fixed-function units are not sent.
    for (; unit < units && int32_t(unit) < count; ++unit)
        nnPutMaterialTextureOneGL(unit, val, &textures[unit]);
    // Shadow maps follow the textures directly, and the loop below starts after them. With 4
    // units, 2 textures and one shadow map, the map goes on unit 2 and unit 3 is switched off.
    unit = PutShadowMaps(val, unit, units);
    // Without a program the fixed pipeline samples every unit left switched on: a
    // texture an earlier draw left on a unit this material does not use would tint it.
    const NnGlTable& gl = nnGetGlTable();
    for (; unit < units; ++unit) {
        gl.ActiveTexture(GL_TEXTURE0 + unit);
        gl.Disable(GL_TEXTURE_2D);
    }
}

void nnPutMaterialTextureOneGL(uint32_t unit, const NNS_DRAWCALLBACK_VAL* val,
                               const NNS_TEXTURE_GL_DESC* t)
{
    const NnGlTable& gl = nnGetGlTable();
    const uint32_t low = val->drawFlagLow;
    // Comes first because the calls after it name no unit or texture and act on the ones currently
    // active and bound.
    Bind(unit, t->texInfo, t->texIndex);
    // The fixed pipeline samples only a unit switched on; programs ignore the switch.
    Switch(GL_TEXTURE_2D, Binds(t->texInfo, t->texIndex));

    gl.MatrixMode(GL_TEXTURE);
    gl.LoadIdentity();
    float uv[2];
    if (low & NND_DRAW_CTRL_TEXOFFSET) {
        if (StageOffset(unit, t->flags, t->offset, uv))
            Translate(uv);
    } else if (!(t->flags & NND_TEXFLAG_NO_OFFSET)) {
        Translate(t->offset);
    }
    // Each matrix call multiplies on the right, so coordinates are scaled first and shifted
    // afterwards: u = 0.5 with scale 2 and offset 0.25 gives 1.25.
    if (t->flags & NND_TEXFLAG_SCALE)
        gl.Scalef(t->scale[0], t->scale[1], 1.0f);

    // Generation changes only when exactly one of these bits is set; no bit or a mixture leaves
    // the unit's generation switches as they were.
    const uint32_t gen = t->flags & (NND_TEXFLAG_COORD_SETS | NND_TEXFLAG_SPHERE_MAP);
    if (gen == NND_TEXFLAG_SPHERE_MAP) {
        gl.Enable(GL_TEXTURE_GEN_S);
        gl.Enable(GL_TEXTURE_GEN_T);
        gl.Disable(GL_TEXTURE_GEN_R);
        const NNS_MATRIX& ov = nngMatCtrlEnvTexMtx.matrix;
        // With the override requested but its mode off, the stored matrix is applied to the
        // eye-space position instead of to sphere-map coordinates.
        if ((low & NND_DRAW_CTRL_ENVTEXMTX) && nngMatCtrlEnvTexMtx.mode == NND_MATCTRL_OFF) {
            gl.Enable(GL_TEXTURE_GEN_Q);
            gl.TexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
            gl.TexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
            gl.TexGeni(GL_Q, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
            // Eye planes are taken through the model-view in force, so set them under
            // the identity to have them as given.
            gl.MatrixMode(GL_MODELVIEW);
            gl.PushMatrix();
            gl.LoadIdentity();
            // The matrix is stored by columns, so steps of four pick out a row. Rows 0 and 1
            // produce s and t, and the constant q of 1 leaves them undivided. An identity matrix
            // gives s = eye x and t = eye y.
            const float s[4] = {ov.m[0], ov.m[4], ov.m[8], ov.m[12]};
            const float tp[4] = {ov.m[1], ov.m[5], ov.m[9], ov.m[13]};
            const float q[4] = {0, 0, 0, 1};
            gl.TexGenfv(GL_S, GL_EYE_PLANE, s);
            gl.TexGenfv(GL_T, GL_EYE_PLANE, tp);
            gl.TexGenfv(GL_Q, GL_EYE_PLANE, q);
            gl.PopMatrix();
        } else {
            gl.Disable(GL_TEXTURE_GEN_Q);
            gl.TexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            gl.TexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            // This order makes the flip in nngEnvMtx act on the generated coordinates first, and
            // the override matrix after it.
            if (low & NND_DRAW_CTRL_ENVTEXMTX)
                gl.MultMatrixf(ov.m);
            gl.MultMatrixf(nngEnvMtx.m);
        }
    } else if (gen == NND_TEXFLAG_COORD0 || gen == NND_TEXFLAG_COORD0 << 1 ||
               gen == NND_TEXFLAG_COORD0 << 2 || gen == NND_TEXFLAG_COORD0 << 3) {
        // The coordinates come from the vertex arrays here, so any generation an earlier
        // sphere-mapped texture left on this unit has to go off.
        gl.Disable(GL_TEXTURE_GEN_S);
        gl.Disable(GL_TEXTURE_GEN_T);
        gl.Disable(GL_TEXTURE_GEN_R);
        gl.Disable(GL_TEXTURE_GEN_Q);
    }

    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(t->envMode));
    // Names and values are paired by position, so both tables must keep the same order. Without a
    // combine record the unit keeps its earlier combiner settings.
    if (const NNS_TEXTURE_COMBINE* c = t->combine) {
        const GLenum names[14] = {GL_COMBINE_RGB,   GL_SRC0_RGB,      GL_OPERAND0_RGB,
                                  GL_SRC1_RGB,      GL_OPERAND1_RGB,  GL_SRC2_RGB,
                                  GL_OPERAND2_RGB,  GL_COMBINE_ALPHA, GL_SRC0_ALPHA,
                                  GL_OPERAND0_ALPHA, GL_SRC1_ALPHA,   GL_OPERAND1_ALPHA,
                                  GL_SRC2_ALPHA,    GL_OPERAND2_ALPHA};
        const uint16_t values[14] = {c->combineRgb,   c->sourceRgb0,    c->operandRgb0,
                                     c->sourceRgb1,   c->operandRgb1,   c->sourceRgb2,
                                     c->operandRgb2,  c->combineAlpha,  c->sourceAlpha0,
                                     c->operandAlpha0, c->sourceAlpha1, c->operandAlpha1,
                                     c->sourceAlpha2, c->operandAlpha2};
        for (int i = 0; i < 14; ++i)
            gl.TexEnvi(GL_TEXTURE_ENV, names[i], values[i]);
    }
    gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, t->envColor);
    PutSampling(t->wrapS, t->wrapT, t->borderColor, t->filter, t->lod, true);
}

void nnPutMaterialStdShaderTexturesGL(const NNS_DRAWCALLBACK_VAL* val,
                                      const NNS_TEXTURE_STDSHADER_DESC* textures, int32_t count)
{
    const uint32_t units = uint32_t(nnGetTextureUnitCount());
    uint32_t unit = 0;
    for (; int32_t(unit) < count; ++unit) {
        // When the textures outnumber the units, the rest are dropped and shadow maps are skipped
        // too, as no unit is free for them.
        if (unit >= units)
            return;
        nnPutMaterialStdShaderTextureOneGL(unit, val, &textures[unit]);
    }
    // Units left over are not switched off as in the fixed-function path, because a program
    // samples only the units its samplers name.
    PutShadowMaps(val, unit, units);
}

void nnPutMaterialStdShaderTextureOneGL(uint32_t unit, const NNS_DRAWCALLBACK_VAL* val,
                                        const NNS_TEXTURE_STDSHADER_DESC* t)
{
    const NnGlTable& gl = nnGetGlTable();
    const uint32_t low = val->drawFlagLow;
    Bind(unit, t->texInfo, t->texIndex);

    // The slot is looked up only when an offset or LOD-bias override is requested; -1 means there
    // is no slot record to use.
    const uint32_t role = t->flags & NND_TEXFLAG_ROLE;
    const int32_t slot = low & (NND_DRAW_CTRL_TEXOFFSET | NND_DRAW_CTRL_LODBIAS)
                             ? nnGetTextureRoleSlot(role)
                             : -1;

    // Units past the coordinate sets have no texture matrix; the shaders read none.
    if (unit < uint32_t(nnGetFixedTextureUnitCount())) {
        gl.MatrixMode(GL_TEXTURE);
        gl.LoadIdentity();
        // These two roles keep the identity here, without offset or scale.
        if (role != NND_ROLE_DUALPARABOLOID && role != (NND_ROLE_USER1 << 4)) {
            float uv[2];
            if (!(low & NND_DRAW_CTRL_TEXOFFSET)) {
                if (!(t->flags & NND_TEXFLAG_NO_OFFSET))
                    Translate(t->offset);
            } else if (slot >= 0) {
                const NNS_MATCTRL_TEXOFFSET& c = nngMatCtrlTexOffsetGL[slot];
                if (c.mode != NND_MATCTRL_OFF) {
                    uv[0] = Combine(c.mode, t->offset[0], c.u);
                    uv[1] = Combine(c.mode, t->offset[1], c.v);
                    Translate(uv);
                } else if (StageOffset(unit, t->flags, t->offset, uv)) {
                    Translate(uv);
                }
            }
            if (t->flags & NND_TEXFLAG_STD_SCALE)
                gl.Scalef(t->scale[0], t->scale[1], 1.0f);
        }
        const bool ctrl = low & NND_DRAW_CTRL_ENVTEXMTX;
        if (t->coordSource == NND_TEXCOORD_SPHERE) {
            if (ctrl)
                gl.MultMatrixf(nngMatCtrlEnvTexMtx.matrix.m);
            gl.MultMatrixf(nngEnvMtx.m);
        } else if (t->coordSource == -2 && ctrl) {
            gl.MultMatrixf(nngMatCtrlEnvTexMtx.matrix.m);
        }
    }

    PutSampling(t->wrapS, t->wrapT, t->borderColor, t->filter, t->lod, false);
    // A bias is sent even when it is zero, since the unit would otherwise keep the one from the
    // previous texture. Adding a control of 1 to a record's -0.5 gives 0.5.
    float bias = t->lod ? t->lod->lodBias : 0.0f;
    if ((low & NND_DRAW_CTRL_LODBIAS) && slot >= 0)
        bias = Combine(nngMatCtrlTexLodBias[slot].mode, bias, nngMatCtrlTexLodBias[slot].bias);
    gl.TexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, bias);
}

// ---------------------------------------------------------------------------
// The step.

void nnSetMaterialCallback(NNS_MATERIAL_CALLBACK callback) { _nnms_callback = callback; }

NNS_MATERIAL_CALLBACK nnGetMaterialCallback() { return _nnms_callback; }

NNE_BOOL nnPutMaterial(NNS_DRAWCALLBACK_VAL* val)
{
    // A callback replaces the whole step and its result goes back to the caller. To run the
    // built-in step from inside one, call nnPutMaterialCore; calling nnPutMaterial would enter the
    // callback again.
    return _nnms_callback ? _nnms_callback(val) : nnPutMaterialCore(val);
}

void nnInitPreviousMaterialValueGL()
{
    // Once these are cleared, the next full material sends its flags, colour and logic again.
    // Needed whenever other code has changed that state.
    nngPreMatFlag = 0xFFFFFFFFu;
    nngpPreMatColor = nullptr;
    nngpPreMatLogic = nullptr;
    nngPreShaderName = {0xFFFFFFFFu, 0xFFFFFFFFu};
}

NNE_BOOL nnPutMaterialCore(NNS_DRAWCALLBACK_VAL* val)
{
    const uint32_t low = val->drawFlagLow;
    const NNS_MATERIALPTR* m = val->materialPtr;
    if (low & (NND_DRAW_DEBUG_COLOR | NND_DRAW_FIXED_STATE))
        nnPutDisableTexturesGL();
    // Tested before the debug colours, so the fixed state wins when both are requested.
    if (low & NND_DRAW_FIXED_STATE) {
        nnPutFixedMaterialGL();
        return 1;
    }
    if (const uint32_t mode = low & NND_DRAW_DEBUG_COLOR) {
        nnPutFixedMaterialGL();
        // A material of neither kind keeps zero flags and no textures, so it is drawn with back
        // faces culled unless the draw flags say otherwise.
        uint32_t flags = 0;
        int32_t texCount = 0;
        if (m->kind & NND_MATERIAL_STDSHADER) {
            flags = m->std->flags;
            texCount = m->std->texCount;
        } else if (m->kind & NND_MATERIAL_GL) {
            flags = m->gl->flags;
            texCount = m->gl->texCount;
        }
        // Has to follow nnPutFixedMaterialGL, which turns culling off.
        PutCulling(val, flags);
        switch (mode) {
        case NND_DEBUGCOLOR_WIRE:
            nnPutWireColor();
            break;
        case NND_DEBUGCOLOR_TEXCOUNT:
            nnPutColorNTexture(uint32_t(texCount));
            break;
        case NND_DEBUGCOLOR_MESHSET:
            nnPutColorMeshset(val->meshSet, val->subobj);
            break;
        case NND_DEBUGCOLOR_MATERIAL:
            nnPutColorMaterial(val->material);
            break;
        case NND_DEBUGCOLOR_WEIGHTS:
            nnPutColorNWeight(val->vtxListPtr);
            break;
        case NND_DEBUGCOLOR_SHADER:
            nnPutColorShader(val);
            break;
        default:
            break;  // strips colour themselves
        }
        return 1;
    }

    // Checked before the same-material shortcut, so the first material and every material of a
    // later pass are sent in full, even when the index repeats.
    if (val->prevMaterial == -1 || val->pass != 0) {
        nnInitPreviousMaterialValueGL();
    } else if (val->material == val->prevMaterial) {
        // Blended vertices feed the program per vertex list, so a new list needs
        // the program bound again even under the same material.
        if ((val->drawFlagHigh & NND_DRAW_HIGH_SHADER) && val->vtxList != val->prevVtxList)
            nnBindShaderGL(val);
        return 1;
    }

    // Flags by value, blocks by address: runs of materials sharing them pay once.
    // Textures are sent every time.
    const bool std = m->kind & NND_MATERIAL_STDSHADER;
    if (std || (m->kind & NND_MATERIAL_GL)) {
        const uint32_t flags = std ? m->std->flags : m->gl->flags;
        const NNS_MATERIAL_COLOR* color = std ? m->std->color : m->gl->color;
        const NNS_MATERIAL_LOGIC* logic = std ? m->std->logic : m->gl->logic;
        // Each part is compared separately: two materials with the same colour and logic blocks
        // but different flags cost only the flag call.
        if (flags != nngPreMatFlag)
            nnPutMaterialFlagGL(val, flags);
        if (color != nngpPreMatColor) {
            // Only the GL kind carries a back block. A standard-shader material with this flag
            // uses its one colour block for both faces.
            if (!std && (flags & NND_MATFLAG_BACK_COLOR)) {
                nnPutMaterialColorGL(GL_FRONT, val, color);
                nnPutMaterialColorGL(GL_BACK, val, m->gl->backColor);
                nngpPreMatColor = color;  // the cache follows the front block
            } else {
                nnPutMaterialColorGL(GL_FRONT_AND_BACK, val, color);
            }
        }
        if (logic != nngpPreMatLogic)
            nnPutMaterialLogicGL(val, logic);
        if (low & NND_DRAW_NO_TEXTURES)
            nnPutDisableTexturesGL();
        else if (std)
            nnPutMaterialStdShaderTexturesGL(val, m->std->textures, m->std->texCount);
        else
            nnPutMaterialTexturesGL(val, m->gl->textures, m->gl->texCount);
    }
    // Outside the kind test, so it also runs for a material of neither kind.
    nnBindShaderGL(val);
    return 1;
}

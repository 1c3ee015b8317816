// Binding programs and sending their uniforms while drawing.
#include "nnlib/Shader/nnShader.h"

#include "nnlib/DrawObj/nnDebugColor.h"
#include "nnlib/Material/nnMaterial.h"
#include "nnlib/nnGL.h"

#include <cmath>

NNS_SHADER_MANAGER* nngCurrentShaderManager;
NNS_SHADER_NAME nngPreShaderName = {0xFFFFFFFFu, 0xFFFFFFFFu};

// The light tables (counts, fall-off and angle scales) are the light step's.

namespace {

int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }

// The tables hold four lights of a kind.
int32_t LightCount(int32_t cap, int32_t count) { return Min(Min(cap, count), 4); }

// Programs lacking a uniform report -1; nothing is sent for those.
void Uniform1i(const NNS_SHADER_MANAGER* m, int u, int32_t v)
{
    // The location is tested here so that callers can send a value without knowing which uniforms
    // the program kept.
    if (m->uniform[u] >= 0)
        nnGetGlTable().Uniform1iARB(m->uniform[u], v);
}

void Uniform1f(const NNS_SHADER_MANAGER* m, int u, float v)
{
    if (m->uniform[u] >= 0)
        nnGetGlTable().Uniform1fARB(m->uniform[u], v);
}

void Uniform1fv(const NNS_SHADER_MANAGER* m, int u, int32_t n, const float* v)
{
    if (m->uniform[u] >= 0)
        nnGetGlTable().Uniform1fvARB(m->uniform[u], n, v);
}

// Keeps the record and the GL binding in step. A null record binds program 0, which is GL's
// fixed-function pipeline.
void Use(NNS_SHADER_MANAGER* m)
{
    nngCurrentShaderManager = m;
    nnGetGlTable().UseProgramObjectARB(m ? m->program : 0);
}

// Writes to the program in use, so Use(m) has to come first.
void PutLightUniforms(const NNS_SHADER_MANAGER* m)
{
    const NNS_SHADER_CONFIG& c = nngShaderConfig;
    // With a configured maximum of 3 and 5 lights set, 3 is sent; with a maximum of 8 and 6
    // lights, the table size cuts it to 4.
    Uniform1i(m, NND_SHU_NUM_PARALLEL_LIGHT, LightCount(c.maxParallelLight, nngNumParallelLight));
    const int32_t points = LightCount(c.maxPointLight, nngNumPointLight);
    const int32_t spots = LightCount(c.maxSpotLight, nngNumSpotLight);
    Uniform1i(m, NND_SHU_NUM_POINT_LIGHT, points);
    Uniform1i(m, NND_SHU_NUM_SPOT_LIGHT, spots);
    // The counts go out even when zero, so a program does not keep an older count; the tables are
    // needed only when there are lights to read.
    if (points > 0) {
        Uniform1fv(m, NND_SHU_POINT_FALLOFF_END, points, nngPointLightFallOffEnd);
        Uniform1fv(m, NND_SHU_POINT_FALLOFF_SCALE, points, nngPointLightFallOffScale);
    }
    if (spots > 0) {
        Uniform1fv(m, NND_SHU_SPOT_FALLOFF_END, spots, nngSpotLightFallOffEnd);
        Uniform1fv(m, NND_SHU_SPOT_FALLOFF_SCALE, spots, nngSpotLightFallOffScale);
        Uniform1fv(m, NND_SHU_SPOT_ANGLE_SCALE, spots, nngSpotLightAngleScale);
    }
}

// Used for print and primitive drawing, which have no material: the texture is expected on unit 0
// and its alpha is left unscaled.
void PutBaseTexture(const NNS_SHADER_MANAGER* m)
{
    Uniform1i(m, NND_SHU_SAMPLER_BASE, 0);
    Uniform1f(m, NND_SHU_TEX_BASE_ALPHA, 1.0f);
}

// Hands out texture units in a fixed order: material textures, then shadow maps. The textures must
// be bound to units in the same order.
void PutSamplers(const NNS_SHADER_MANAGER* m, const NNS_MATERIALPTR* mat,
                 const NNS_SHADER_PROFILE& p)
{
    const NnGlTable& gl = nnGetGlTable();
    int32_t unit = 0;
    if (mat->kind & NND_MATERIAL_STDSHADER) {
        // Roles in stored order; the record keeps the shadow samplers between the
        // opacity and the user samplers.
        constexpr int kFirstUser = 12;
        // The role's index also picks its uniform: 0 to 11 run from the normal to the opacity
        // sampler, and 13 gives the second user sampler. unit++ is evaluated even if the program
        // lacks the sampler, so later roles keep their units.
        for (int r = 0; r < NND_TEXTURE_ROLE_COUNT; ++r)
            if (mat->std->roleMask & nngTextureRoles[r].role)
                Uniform1i(m, r < kFirstUser ? NND_SHU_SAMPLER_NORMAL + r
                                            : NND_SHU_SAMPLER_USER1 + (r - kFirstUser),
                          unit++);
        if (m->uniform[NND_SHU_DUALPARABOLOID_MATRIX] >= 0)
            gl.UniformMatrix3fvARB(m->uniform[NND_SHU_DUALPARABOLOID_MATRIX], 1, GL_FALSE,
                                   nngDualParaboloidMatrix33);
    } else if (mat->kind & NND_MATERIAL_GL) {
        // This kind has no role mask, so the profile tells which textures exist. Base and modulate
        // without decal take units 0 and 1.
        if (p.texBase)
            Uniform1i(m, NND_SHU_SAMPLER_BASE, unit++);
        if (p.texDecal)
            Uniform1i(m, NND_SHU_SAMPLER_DECAL, unit++);
        if (p.texModulate)
            Uniform1i(m, NND_SHU_SAMPLER_MODULATE, unit++);
        if (p.texAdd)
            Uniform1i(m, NND_SHU_SAMPLER_ADD, unit++);
    }
    // The profile has shadow maps only when exactly one of the two draw-flag bits
    // asked for them and a unit was left.
    for (int32_t s = 0; s < p.shadowMap && s < 2; ++s) {
        // Shadow maps continue after the material's textures: with three of those, the first
        // shadow map is on unit 3.
        Uniform1i(m, NND_SHU_SAMPLER_SHADOW + s, unit++);
        const int u = NND_SHU_TEX_SHADOW_COLOR + s;
        if (m->uniform[u] >= 0)
            gl.Uniform3fvARB(m->uniform[u], 1, nngMatCtrlShadowMap[s].color);
    }
    // Sends the first entries of nngUserUniform in one call; the count is capped because the array
    // holds 256.
    const int32_t users = Min(nngShaderConfig.maxUserUniform, NND_SHADER_MAX_USER_UNIFORM);
    if (users > 0 && m->uniform[NND_SHU_USER_UNIFORM] >= 0)
        gl.Uniform4fvARB(m->uniform[NND_SHU_USER_UNIFORM], users, nngUserUniform[0]);
}

// The uniform that takes the parameter of a role's texture; -1 for roles without one.
int RoleParameterUniform(uint32_t role)
{
    switch (role) {
    case NND_ROLE_BASE: return NND_SHU_TEX_BASE_ALPHA;
    case NND_ROLE_DECAL: return NND_SHU_TEX_DECAL_ALPHA;
    case NND_ROLE_DECAL2: return NND_SHU_TEX_DECAL2_ALPHA;
    case NND_ROLE_DECAL3: return NND_SHU_TEX_DECAL3_ALPHA;
    case NND_ROLE_SHININESS: return NND_SHU_TEX_SHININESS_LEVEL;
    case NND_ROLE_DUALPARABOLOID: return NND_SHU_TEX_DUALPARABOLOID_LEVEL;
    case NND_ROLE_ADD: return NND_SHU_TEX_ADD_LEVEL;
    default:
        // User roles are successive bits, so a shift of u pairs with the u-th user parameter.
        for (int u = 0; u < 8; ++u)
            if (role == (NND_ROLE_USER1 << u))
                return NND_SHU_TEX_USER1_PARAM + u;
        return -1;
    }
}

// Writes to the program in use. nnBindShaderGL calls it separately from PutSamplers because two
// materials can share a program and differ only in these values.
void PutMaterialParameters(const NNS_SHADER_MANAGER* m, const NNS_MATERIALPTR* mat)
{
    if (mat->kind & NND_MATERIAL_STDSHADER) {
        const NNS_MATERIAL_STDSHADER_DESC* d = mat->std;
        int32_t k = 0;
        // Textures are stored without gaps in role order, so k advances only for roles in the
        // mask. The texCount test stops a mask with more bits than textures from reading past the
        // list.
        for (int r = 0; r < NND_TEXTURE_ROLE_COUNT && k < d->texCount; ++r) {
            const uint32_t role = nngTextureRoles[r].role;
            if (!(d->roleMask & role))
                continue;
            // k moves on even when the role has no parameter uniform; otherwise the next role
            // would get this texture's value.
            const float param = d->textures[k++].param;
            const int u = RoleParameterUniform(role);
            if (u >= 0)
                Uniform1f(m, u, param);
        }
    } else if (mat->kind & NND_MATERIAL_GL) {
        Uniform1f(m, NND_SHU_TEX_BASE_ALPHA, 1.0f);
        Uniform1f(m, NND_SHU_TEX_DECAL_ALPHA, 1.0f);
    }
}

// The result code is not passed on: for a material of neither kind the profile stays the fixed one
// and is used as such.
NNS_SHADER_PROFILE ProfileOf(const NNS_DRAWCALLBACK_VAL* val)
{
    NNS_SHADER_PROFILE p;
    nnSetupShaderProfile(&p, val->materialPtr, val->vtxListPtr, 0, 0, 0, val->drawFlagLow,
                         val->drawFlagHigh);
    return p;
}

bool SameName(NNS_SHADER_NAME a, NNS_SHADER_NAME b) { return a.low == b.low && a.high == b.high; }

} // namespace

// Picks the program for a mesh set from its profile and sends only what may have changed: lights
// and samplers when the key changes, texture parameters also when the material or pass calls for
// it.
void nnBindShaderGL(NNS_DRAWCALLBACK_VAL* val)
{
    if (nngBuildShaderCurrentNum == 0) {
        Use(nullptr);
        return;
    }
    NNS_SHADER_PROFILE p = ProfileOf(val);
    // Lowers the per-fragment counts to the lights that exist before the key is made. A profile
    // asking for 3 parallel lights with 1 set and a maximum of 2 looks up the program for 1. Such
    // reduced profiles must have been registered and built too, or the lookup fails.
    if (p.lighting && (p.fragParallelLight || p.fragPointLight)) {
        p.fragParallelLight =
            Min(Min(p.fragParallelLight, nngNumParallelLight), nngShaderConfig.maxParallelLight);
        p.fragPointLight = Min(Min(p.fragPointLight, nngNumPointLight), nngShaderConfig.maxPointLight);
    }
    const NNS_SHADER_NAME key = nnGetShaderName(&p);
    // A matching key skips the lookup and Use, relying on that program still being bound. The
    // print and primitive binders do not touch nngPreShaderName, so it must be emptied after them
    // before materials are drawn again.
    const bool sameKey = SameName(key, nngPreShaderName);
    if (!sameKey) {
        NNS_SHADER_MANAGER* m = nnSearchShaderManager(key.low, key.high);
        if (!m) {
            // Forgetting the key makes the next mesh set search again instead of taking the fixed
            // program for its own.
            nngPreShaderName = {0xFFFFFFFFu, 0xFFFFFFFFu};
            nnBindFixedShaderGL();
            return;
        }
        Use(m);
        PutLightUniforms(m);
        PutSamplers(m, val->materialPtr, p);
    }
    // The parameters from the previous draw are still in the program. Passes other than 0 send
    // them again.
    if (sameKey && val->material == val->prevMaterial && val->pass == 0)
        return;
    if (nngCurrentShaderManager)
        PutMaterialParameters(nngCurrentShaderManager, val->materialPtr);
    nngPreShaderName = key;
}

// If the fixed key is not found either, Use gets null and drawing falls back to program 0.
void nnBindFixedShaderGL()
{
    if (nngBuildShaderCurrentNum == 0) {
        Use(nullptr);
        return;
    }
    Use(nnSearchShaderManager(nngFixedShaderName.low, nngFixedShaderName.high));
}

// The flush in nnPrint calls this and binds the font to unit 0, where PutBaseTexture points the
// sampler.
void nnBindPrintShaderGL()
{
    if (nngBuildShaderCurrentNum == 0) {
        Use(nullptr);
        return;
    }
    NNS_SHADER_MANAGER* m = nnSearchShaderManager(nngPrintShaderName.low, nngPrintShaderName.high);
    Use(m);
    if (m)
        PutBaseTexture(m);
}

// Textured 2D drawing shares the print program; untextured drawing, or a missing print program,
// takes the fixed one.
void nnBindPrimitive2DShaderGL(int32_t textured)
{
    if (!textured) {
        nnBindFixedShaderGL();
        return;
    }
    NNS_SHADER_MANAGER* m = nnSearchShaderManager(nngPrintShaderName.low, nngPrintShaderName.high);
    if (!m) {
        nnBindFixedShaderGL();
        return;
    }
    Use(m);
    PutBaseTexture(m);
}

// The three options form the key. If no such program is found, the fixed one is bound and no light
// or texture uniforms are sent.
void nnBindPrimitive3DShaderGL(int32_t lit, int32_t textured, int32_t environment)
{
    const NNS_SHADER_NAME key = nnShaderPrimitive3DName(lit, textured, environment);
    NNS_SHADER_MANAGER* m = nnSearchShaderManager(key.low, key.high);
    if (!m) {
        nnBindFixedShaderGL();
        return;
    }
    Use(m);
    if (lit)
        PutLightUniforms(m);
    if (textured)
        PutBaseTexture(m);
}

// Makes the matrix for normals from the upper 3 x 3 part of m; translation is not read. The
// inverse transpose equals the cofactors divided by the determinant, so no separate transpose is
// needed. A scale of 2 along x gives 0.5, 1, 1 on the diagonal.
void nnInvertTransposeMatrix33Shader(float out[9], const NNS_MATRIX* m)
{
    // Reads row r, column c of a matrix stored by columns.
    auto a = [m](int r, int c) { return m->m[c * 4 + r]; };
    const float c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
    const float c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
    const float c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
    const float det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
    // A flattened matrix has no inverse; zeros are written instead of dividing by zero.
    if (det == 0.0f || std::isnan(det)) {
        for (int i = 0; i < 9; ++i)
            out[i] = 0.0f;
        return;
    }
    const float cof[3][3] = {
        {c00, c01, c02},
        {a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2), a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0),
         a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)},
        {a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1), a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2),
         a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)},
    };
    // Written by columns, which is why the upload passes GL_FALSE for transpose.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[c * 3 + r] = cof[r][c] / det;
}

// Sends the skinning matrices to the program bound last, so binding comes first; with no program
// bound it does nothing. Each index must be valid in list, as it is not checked.
void nnPutShaderUniformMatrices(const NNS_MATRIX* list, const uint16_t* indexes, int32_t count)
{
    const NNS_SHADER_MANAGER* m = nngCurrentShaderManager;
    if (!m || count <= 0)
        return;
    // The programs hold sixteen skinning matrices; a larger count from data would
    // read past the arrays.
    if (count > NND_SHADER_MAX_SKIN_MATRIX)
        count = NND_SHADER_MAX_SKIN_MATRIX;
    // GL takes a uniform array from one continuous block, so the indexed matrices are gathered
    // here. Indexes 7, 2 become program matrices 0 and 1.
    NNS_MATRIX positions[NND_SHADER_MAX_SKIN_MATRIX];
    float normals[NND_SHADER_MAX_SKIN_MATRIX][9];
    for (int32_t i = 0; i < count; ++i) {
        positions[i] = list[indexes[i]];
        nnInvertTransposeMatrix33Shader(normals[i], &positions[i]);
    }
    const NnGlTable& gl = nnGetGlTable();
    if (m->uniform[NND_SHU_POSITION_MATRIX] >= 0)
        gl.UniformMatrix4fvARB(m->uniform[NND_SHU_POSITION_MATRIX], count, GL_FALSE, positions[0].m);
    if (m->uniform[NND_SHU_NORMAL_MATRIX] >= 0)
        gl.UniformMatrix3fvARB(m->uniform[NND_SHU_NORMAL_MATRIX], count, GL_FALSE, normals[0]);
}

// Only stores the value. PutSamplers sends it when nnBindShaderGL next changes to another key, and
// only for indexes below maxUserUniform.
void nnSetUserUniformGL(int32_t index, float x, float y, float z, float w)
{
    if (index < 0 || index >= NND_SHADER_MAX_USER_UNIFORM)
        return;
    nngUserUniform[index][0] = x;
    nngUserUniform[index][1] = y;
    nngUserUniform[index][2] = z;
    nngUserUniform[index][3] = w;
}

// Uses the profile before any light counts are lowered, so the number passed on does not depend on
// the current lights. Equal profiles give equal numbers.
void nnPutColorShader(NNS_DRAWCALLBACK_VAL* val)
{
    const NNS_SHADER_PROFILE p = ProfileOf(val);
    const NNS_SHADER_NAME key = nnGetShaderName(&p);
    nnSetDivColorRandom(key.low ^ key.high);
}

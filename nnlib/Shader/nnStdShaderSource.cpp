// The project's own uber-shader pair. A 3000-byte block of defines is put in front
// of each text, so no version line can come first: the texts keep to the part of
// GLSL that 1.10 and 1.20 share (no array or matrix-from-matrix constructors, float
// literals everywhere) and compile as either.
#include "nnlib/Shader/nnShader.h"

#include <array>
#include <cstddef>


// What the defines mean here:
// - NNGLD_PROF_MAX_{PARALLEL,POINT,SPOT}_LIGHT: loop bounds of the lights; GL lights
//   are numbered parallel first, then point, then spot, as the light step sends them.
// - NNGLD_PROF_NORMALIZE_VTX_NORMAL / RESCALE_NORMAL: normalise the eye normal, or
//   scale it by gl_NormalScale.
// - NNGLD_PROF_LIGHT_AMBIENT: each light's ambient colour counts, not only the scene's.
// - NNGLD_PROF_{POINTLIGHT,SPOTLIGHT}_DISTATTEN: 0 no fall-off with distance, 1 linear
//   from the fall-off tables (full at the start, none at the end), 2 GL's attenuation.
// - NNGLD_PROF_VTX_SPECULAR: vertex specular is added after texturing (as a separate
//   specular colour), else before.
// - NNGLD_PROF_FOG_MODEL: 0 linear, 1 exponential, 2 squared exponential, from gl_Fog
//   (a fog switched off is sent as a range beyond the far plane and density 0);
//   DISTANCE_FOG: eye distance instead of depth; FRAG_FOG: the factor per fragment.
// - NNGLD_PROF_MAX_USER_UNIFORM: size of nngluUserUniform.
// - NNGLD_PROF_HALF_FLOAT: blend weights are divided by their sum (reduced-precision
//   weights need not add up to one).
// - NNGLD_PROF_NO_SCALE_ENVELOPE: skinning matrices carry no scale, so normals take
//   their rotation part instead of nngluNormalMatrix.
// - NNGLD_PROF_CALC_VTX_BINORMAL: the binormal is cross(normal, tangent), not read.
// - NNGLD_OPT_LIGHTING, SPECULAR, TWOSIDED_LIGHTING (back faces lit with the back
//   material and the reversed normal), TANGENT_SPACE (normal map in tangent space),
//   FRAG_LIGHTING with NUM_FRAG_PARALLEL_LIGHT / NUM_FRAG_POINT_LIGHT: the first so
//   many parallel and point lights are lit per fragment (with the normal map), the
//   others per vertex.
// - NNGLD_OPT_TEX_x: the unit of a role's texture, -1 when absent; its texture matrix
//   is GL's for units below 8 and the identity above. TEXCOORD_x: 0..3 a coordinate
//   set, -1 sphere map, -2 the eye normal mapped to 0..1, -3 the eye position
//   (projective, for textures thrown by a texture matrix).
//   Roles: normal map (NORMALMAP_AXLY: x in alpha, y in green, z rebuilt); base
//   (mixed in by nngluTexBaseAlpha); decals 1-3 (over the colour by their alpha
//   times nngluTexDecal*Alpha); specular (tints the highlight); shininess (red times
//   nngluTexShininessLevel is the fragment exponent); dual-paraboloid (reflection,
//   front half in the upper half of the image, rotated by nngluDualParaboloidMatrix,
//   times nngluTexDualParaboloidLevel); environment mask (red scales reflection and
//   highlight); modulate (multiplies); add (adds, times nngluTexAddLevel); opacity
//   (red multiplies alpha); user 1-8 (multiply, weighted by nngluTexUser*Param).
// - TEX_SHADOW / TEX_SHADOW2: shadow maps thrown by their texture matrix from the eye
//   position; the maps are depth textures with comparison, so they are read as
//   shadow samplers: the point's light depth (r / q) against the nearest stored, 1
//   where lit; where it is not, the colour is pulled toward itself times
//   nngluTexShadowColor.
// - NNGLD_USER_PROFILE bits: 1 colour times user uniform 0; 2 user uniform 1 added;
//   4 (lit) rim light of user uniform 2's colour, w the exponent; 8 alpha times user
//   uniform 3's w. NNGLD_USER_PROFILE_DRAWOBJ n > 0: colour times user uniform 3 + n.
// - NNGLD_OPT_VERTEX_BLEND n: n matrices of nngluPositionMatrix (view included) and
//   nngluNormalMatrix chosen by nnglaMtxIdx, weighted by nnglaWeight from n = 2.

#define NNGLV_COMMON                                                                     \
    "#define NNGLV_TEXMTX(u) ((u) < 8 ? gl_TextureMatrix[(u) < 8 ? (u) : 0] : mat4(1.0))\n" \
    "uniform int nngluNumParallelLight;\n"                                              \
    "uniform int nngluNumPointLight;\n"                                                 \
    "uniform int nngluNumSpotLight;\n"                                                  \
    "uniform float nngluPointLightFallOffEnd[4];\n"                                     \
    "uniform float nngluPointLightFallOffScale[4];\n"                                   \
    "uniform float nngluSpotLightFallOffEnd[4];\n"                                      \
    "uniform float nngluSpotLightFallOffScale[4];\n"                                    \
    "uniform float nngluSpotLightAngleScale[4];\n"                                      \
    "#if NNGLD_PROF_MAX_USER_UNIFORM > 0\n"                                             \
    "uniform vec4 nngluUserUniform[NNGLD_PROF_MAX_USER_UNIFORM];\n"                     \
    "#endif\n"                                                                          \
    "varying vec3 nnglvEyePos;\n"                                                       \
    "varying vec3 nnglvNormal;\n"                                                       \
    "#if NNGLD_PROF_FRAG_FOG\n"                                                         \
    "varying float nnglvFogCoord;\n"                                                    \
    "#else\n"                                                                           \
    "varying float nnglvFog;\n"                                                         \
    "#endif\n"                                                                          \
    "#if NNGLD_OPT_TANGENT_SPACE\n"                                                     \
    "varying vec3 nnglvTangent;\n"                                                      \
    "varying vec3 nnglvBinormal;\n"                                                     \
    "#endif\n"                                                                          \
    NNGLV_TEX_VARYINGS

#define NNGLV_TEXVAR(role) \
    "#if NNGLD_OPT_TEX_" #role " >= 0\nvarying vec4 nnglvTex" #role ";\n#endif\n"

#define NNGLV_TEX_VARYINGS                                                            \
    NNGLV_TEXVAR(NORMAL) NNGLV_TEXVAR(BASE) NNGLV_TEXVAR(DECAL) NNGLV_TEXVAR(DECAL2)  \
    NNGLV_TEXVAR(DECAL3) NNGLV_TEXVAR(SPECULAR) NNGLV_TEXVAR(SHININESS)               \
    NNGLV_TEXVAR(ENVMASK) NNGLV_TEXVAR(MODULATE) NNGLV_TEXVAR(ADD)                    \
    NNGLV_TEXVAR(OPACITY) NNGLV_TEXVAR(USER1) NNGLV_TEXVAR(USER2) NNGLV_TEXVAR(USER3) \
    NNGLV_TEXVAR(USER4) NNGLV_TEXVAR(USER5) NNGLV_TEXVAR(USER6) NNGLV_TEXVAR(USER7)   \
    NNGLV_TEXVAR(USER8) NNGLV_TEXVAR(SHADOW) NNGLV_TEXVAR(SHADOW2)

namespace {

// Lights shared by both stages: diffuse, specular and ambient sums of one light.
constexpr char kLight[] = R"GLSL(
float nnDistAtten(int mode, int gl, float dist, float end, float scale)
{
    if (mode == 1)
        return clamp((end - dist) * scale, 0.0, 1.0);
    if (mode == 2)
        return 1.0 / (gl_LightSource[gl].constantAttenuation +
                      gl_LightSource[gl].linearAttenuation * dist +
                      gl_LightSource[gl].quadraticAttenuation * dist * dist);
    return 1.0;
}

void nnLightOne(int gl, vec3 L, float atten, vec3 n, vec3 v, float shininess,
                inout vec3 diffuse, inout vec3 specular, inout vec3 ambient)
{
    float nl = max(dot(n, L), 0.0);
    diffuse += gl_LightSource[gl].diffuse.rgb * (nl * atten);
#if NNGLD_PROF_LIGHT_AMBIENT
    ambient += gl_LightSource[gl].ambient.rgb * atten;
#endif
#if NNGLD_OPT_SPECULAR
    if (nl > 0.0 && shininess > 0.0) {
        vec3 h = normalize(L + v);
        specular += gl_LightSource[gl].specular.rgb * (pow(max(dot(n, h), 0.0), shininess) * atten);
    } else if (nl > 0.0) {
        specular += gl_LightSource[gl].specular.rgb * atten;
    }
#endif
}

void nnParallelLight(int i, vec3 n, vec3 v, float shininess,
                     inout vec3 d, inout vec3 s, inout vec3 a)
{
    nnLightOne(i, normalize(gl_LightSource[i].position.xyz), 1.0, n, v, shininess, d, s, a);
}

void nnPointLight(int i, vec3 pos, vec3 n, vec3 v, float shininess,
                  inout vec3 d, inout vec3 s, inout vec3 a)
{
    int gl = nngluNumParallelLight + i;
    vec3 toLight = gl_LightSource[gl].position.xyz - pos;
    float dist = length(toLight);
    float atten = nnDistAtten(NNGLD_PROF_POINTLIGHT_DISTATTEN, gl, dist,
                              nngluPointLightFallOffEnd[i], nngluPointLightFallOffScale[i]);
    nnLightOne(gl, toLight / max(dist, 1e-6), atten, n, v, shininess, d, s, a);
}

void nnSpotLight(int i, vec3 pos, vec3 n, vec3 v, float shininess,
                 inout vec3 d, inout vec3 s, inout vec3 a)
{
    int gl = nngluNumParallelLight + nngluNumPointLight + i;
    vec3 toLight = gl_LightSource[gl].position.xyz - pos;
    float dist = length(toLight);
    vec3 L = toLight / max(dist, 1e-6);
    float c = dot(-L, normalize(gl_LightSource[gl].spotDirection));
    float cone = clamp((gl_LightSource[gl].spotCosCutoff - c) * nngluSpotLightAngleScale[i], 0.0, 1.0);
    float atten = cone * nnDistAtten(NNGLD_PROF_SPOTLIGHT_DISTATTEN, gl, dist,
                                     nngluSpotLightFallOffEnd[i], nngluSpotLightFallOffScale[i]);
    nnLightOne(gl, L, atten, n, v, shininess, d, s, a);
}

float nnFogFactor(float c)
{
    float f;
#if NNGLD_PROF_FOG_MODEL == 1
    f = exp(-gl_Fog.density * c);
#elif NNGLD_PROF_FOG_MODEL == 2
    f = exp(-(gl_Fog.density * c) * (gl_Fog.density * c));
#else
    f = (gl_Fog.end - c) * gl_Fog.scale;
#endif
    return clamp(f, 0.0, 1.0);
}
)GLSL";

constexpr char kCommon[] = NNGLV_COMMON;

constexpr char kVertex[] = R"GLSL(
#if NNGLD_OPT_VERTEX_BLEND >= 1
attribute vec4 nnglaMtxIdx;
uniform mat4 nngluPositionMatrix[16];
uniform mat3 nngluNormalMatrix[16];
#endif
#if NNGLD_OPT_VERTEX_BLEND >= 2
attribute vec4 nnglaWeight;
#endif
#if NNGLD_OPT_TANGENT_SPACE
attribute vec3 nnglaTangent;
attribute vec3 nnglaBinormal;
#endif

vec4 nnTexSource(int source, vec3 pos, vec3 n)
{
    if (source == 0) return gl_MultiTexCoord0;
    if (source == 1) return gl_MultiTexCoord1;
    if (source == 2) return gl_MultiTexCoord2;
    if (source == 3) return gl_MultiTexCoord3;
    if (source == -1) {
        vec3 r = reflect(normalize(pos), n);
        float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
        return vec4(r.x / m + 0.5, r.y / m + 0.5, 0.0, 1.0);
    }
    if (source == -2) return vec4(n.xy * 0.5 + 0.5, 0.0, 1.0);
    return vec4(pos, 1.0);
}

#if NNGLD_OPT_VERTEX_BLEND >= 1
mat3 nnSkinNormalMatrix(int m)
{
#if NNGLD_PROF_NO_SCALE_ENVELOPE
    return mat3(nngluPositionMatrix[m][0].xyz, nngluPositionMatrix[m][1].xyz,
                nngluPositionMatrix[m][2].xyz);
#else
    return nngluNormalMatrix[m];
#endif
}
#endif

// Vertex lights into a colour for one side.
vec4 nnVertexColor(vec3 pos, vec3 n, bool front, out vec3 specular)
{
    vec3 d = vec3(0.0);
    vec3 a = vec3(0.0);
    specular = vec3(0.0);
    vec3 v = -normalize(pos);
    float shininess = front ? gl_FrontMaterial.shininess : gl_BackMaterial.shininess;
    for (int i = NNGLD_OPT_NUM_FRAG_PARALLEL_LIGHT; i < NNGLD_PROF_MAX_PARALLEL_LIGHT; ++i) {
        if (i >= nngluNumParallelLight) break;
        nnParallelLight(i, n, v, shininess, d, specular, a);
    }
    for (int i = NNGLD_OPT_NUM_FRAG_POINT_LIGHT; i < NNGLD_PROF_MAX_POINT_LIGHT; ++i) {
        if (i >= nngluNumPointLight) break;
        nnPointLight(i, pos, n, v, shininess, d, specular, a);
    }
    for (int i = 0; i < NNGLD_PROF_MAX_SPOT_LIGHT; ++i) {
        if (i >= nngluNumSpotLight) break;
        nnSpotLight(i, pos, n, v, shininess, d, specular, a);
    }
    vec4 c;
    if (front) {
        c.rgb = gl_FrontLightModelProduct.sceneColor.rgb + a * gl_FrontMaterial.ambient.rgb +
                d * gl_FrontMaterial.diffuse.rgb;
        c.a = gl_FrontMaterial.diffuse.a;
        specular *= gl_FrontMaterial.specular.rgb;
    } else {
        c.rgb = gl_BackLightModelProduct.sceneColor.rgb + a * gl_BackMaterial.ambient.rgb +
                d * gl_BackMaterial.diffuse.rgb;
        c.a = gl_BackMaterial.diffuse.a;
        specular *= gl_BackMaterial.specular.rgb;
    }
    return c;
}

void main()
{
    vec4 eye;
    vec3 n;
#if NNGLD_OPT_VERTEX_BLEND >= 1
    vec4 w = vec4(1.0, 0.0, 0.0, 0.0);
#if NNGLD_OPT_VERTEX_BLEND >= 2
    w = nnglaWeight;
#if NNGLD_OPT_VERTEX_BLEND == 2
    w.zw = vec2(0.0);
#elif NNGLD_OPT_VERTEX_BLEND == 3
    w.w = 0.0;
#endif
#if NNGLD_PROF_HALF_FLOAT
    w /= max(w.x + w.y + w.z + w.w, 1e-6);
#endif
#endif
    eye = vec4(0.0);
    n = vec3(0.0);
    int m = int(nnglaMtxIdx.x + 0.5);
    eye += w.x * (nngluPositionMatrix[m] * gl_Vertex);
    n += w.x * (nnSkinNormalMatrix(m) * gl_Normal);
#if NNGLD_OPT_VERTEX_BLEND >= 2
    m = int(nnglaMtxIdx.y + 0.5);
    eye += w.y * (nngluPositionMatrix[m] * gl_Vertex);
    n += w.y * (nnSkinNormalMatrix(m) * gl_Normal);
#endif
#if NNGLD_OPT_VERTEX_BLEND >= 3
    m = int(nnglaMtxIdx.z + 0.5);
    eye += w.z * (nngluPositionMatrix[m] * gl_Vertex);
    n += w.z * (nnSkinNormalMatrix(m) * gl_Normal);
#endif
#if NNGLD_OPT_VERTEX_BLEND >= 4
    m = int(nnglaMtxIdx.w + 0.5);
    eye += w.w * (nngluPositionMatrix[m] * gl_Vertex);
    n += w.w * (nnSkinNormalMatrix(m) * gl_Normal);
#endif
#else
    eye = gl_ModelViewMatrix * gl_Vertex;
    n = gl_NormalMatrix * gl_Normal;
#endif
#if NNGLD_PROF_RESCALE_NORMAL
    n *= gl_NormalScale;
#endif
#if NNGLD_PROF_NORMALIZE_VTX_NORMAL
    n = normalize(n);
#endif
    gl_Position = gl_ProjectionMatrix * eye;
    vec3 pos = eye.xyz / eye.w;
    nnglvEyePos = pos;
    nnglvNormal = n;
    gl_ClipVertex = eye;

#if NNGLD_OPT_LIGHTING
    vec3 specColor;
    vec4 c = nnVertexColor(pos, normalize(n), true, specColor);
#if NNGLD_PROF_VTX_SPECULAR
    gl_FrontColor = c;
    gl_FrontSecondaryColor = vec4(specColor, 0.0);
#else
    gl_FrontColor = vec4(c.rgb + specColor, c.a);
    gl_FrontSecondaryColor = vec4(0.0);
#endif
#if NNGLD_OPT_TWOSIDED_LIGHTING
    c = nnVertexColor(pos, -normalize(n), false, specColor);
#if NNGLD_PROF_VTX_SPECULAR
    gl_BackColor = c;
    gl_BackSecondaryColor = vec4(specColor, 0.0);
#else
    gl_BackColor = vec4(c.rgb + specColor, c.a);
    gl_BackSecondaryColor = vec4(0.0);
#endif
#endif
#else
    gl_FrontColor = gl_Color;
    gl_BackColor = gl_Color;
    gl_FrontSecondaryColor = vec4(0.0);
    gl_BackSecondaryColor = vec4(0.0);
#endif

#if NNGLD_OPT_TANGENT_SPACE
#if NNGLD_OPT_VERTEX_BLEND >= 1
    mat3 tm = nnSkinNormalMatrix(int(nnglaMtxIdx.x + 0.5));
#else
    mat3 tm = gl_NormalMatrix;
#endif
    nnglvTangent = tm * nnglaTangent;
#if NNGLD_PROF_CALC_VTX_BINORMAL
    nnglvBinormal = cross(n, nnglvTangent);
#else
    nnglvBinormal = tm * nnglaBinormal;
#endif
#endif

    float fogCoord = NNGLD_PROF_DISTANCE_FOG != 0 ? length(pos) : -pos.z;
#if NNGLD_PROF_FRAG_FOG
    nnglvFogCoord = fogCoord;
#else
    nnglvFog = nnFogFactor(fogCoord);
#endif

    vec3 sn = normalize(n);
#if NNGLD_OPT_TEX_NORMAL >= 0
    nnglvTexNORMAL = NNGLV_TEXMTX(NNGLD_OPT_TEX_NORMAL) * nnTexSource(NNGLD_OPT_TEXCOORD_NORMAL, pos, sn);
#endif
#if NNGLD_OPT_TEX_BASE >= 0
    nnglvTexBASE = NNGLV_TEXMTX(NNGLD_OPT_TEX_BASE) * nnTexSource(NNGLD_OPT_TEXCOORD_BASE, pos, sn);
#endif
#if NNGLD_OPT_TEX_DECAL >= 0
    nnglvTexDECAL = NNGLV_TEXMTX(NNGLD_OPT_TEX_DECAL) * nnTexSource(NNGLD_OPT_TEXCOORD_DECAL, pos, sn);
#endif
#if NNGLD_OPT_TEX_DECAL2 >= 0
    nnglvTexDECAL2 = NNGLV_TEXMTX(NNGLD_OPT_TEX_DECAL2) * nnTexSource(NNGLD_OPT_TEXCOORD_DECAL2, pos, sn);
#endif
#if NNGLD_OPT_TEX_DECAL3 >= 0
    nnglvTexDECAL3 = NNGLV_TEXMTX(NNGLD_OPT_TEX_DECAL3) * nnTexSource(NNGLD_OPT_TEXCOORD_DECAL3, pos, sn);
#endif
#if NNGLD_OPT_TEX_SPECULAR >= 0
    nnglvTexSPECULAR = NNGLV_TEXMTX(NNGLD_OPT_TEX_SPECULAR) * nnTexSource(NNGLD_OPT_TEXCOORD_SPECULAR, pos, sn);
#endif
#if NNGLD_OPT_TEX_SHININESS >= 0
    nnglvTexSHININESS = NNGLV_TEXMTX(NNGLD_OPT_TEX_SHININESS) * nnTexSource(NNGLD_OPT_TEXCOORD_SHININESS, pos, sn);
#endif
#if NNGLD_OPT_TEX_ENVMASK >= 0
    nnglvTexENVMASK = NNGLV_TEXMTX(NNGLD_OPT_TEX_ENVMASK) * nnTexSource(NNGLD_OPT_TEXCOORD_ENVMASK, pos, sn);
#endif
#if NNGLD_OPT_TEX_MODULATE >= 0
    nnglvTexMODULATE = NNGLV_TEXMTX(NNGLD_OPT_TEX_MODULATE) * nnTexSource(NNGLD_OPT_TEXCOORD_MODULATE, pos, sn);
#endif
#if NNGLD_OPT_TEX_ADD >= 0
    nnglvTexADD = NNGLV_TEXMTX(NNGLD_OPT_TEX_ADD) * nnTexSource(NNGLD_OPT_TEXCOORD_ADD, pos, sn);
#endif
#if NNGLD_OPT_TEX_OPACITY >= 0
    nnglvTexOPACITY = NNGLV_TEXMTX(NNGLD_OPT_TEX_OPACITY) * nnTexSource(NNGLD_OPT_TEXCOORD_OPACITY, pos, sn);
#endif
#if NNGLD_OPT_TEX_USER1 >= 0
    nnglvTexUSER1 = NNGLV_TEXMTX(NNGLD_OPT_TEX_USER1) * nnTexSource(NNGLD_OPT_TEXCOORD_USER1, pos, sn);
#endif
#if NNGLD_OPT_TEX_USER2 >= 0
    nnglvTexUSER2 = NNGLV_TEXMTX(NNGLD_OPT_TEX_USER2) * nnTexSource(NNGLD_OPT_TEXCOORD_USER2, pos, sn);
#endif
#if NNGLD_OPT_TEX_USER3 >= 0
    nnglvTexUSER3 = NNGLV_TEXMTX(NNGLD_OPT_TEX_USER3) * nnTexSource(NNGLD_OPT_TEXCOORD_USER3, pos, sn);
#endif
#if NNGLD_OPT_TEX_USER4 >= 0
    nnglvTexUSER4 = NNGLV_TEXMTX(NNGLD_OPT_TEX_USER4) * nnTexSource(NNGLD_OPT_TEXCOORD_USER4, pos, sn);
#endif
#if NNGLD_OPT_TEX_USER5 >= 0
    nnglvTexUSER5 = NNGLV_TEXMTX(NNGLD_OPT_TEX_USER5) * nnTexSource(NNGLD_OPT_TEXCOORD_USER5, pos, sn);
#endif
#if NNGLD_OPT_TEX_USER6 >= 0
    nnglvTexUSER6 = NNGLV_TEXMTX(NNGLD_OPT_TEX_USER6) * nnTexSource(NNGLD_OPT_TEXCOORD_USER6, pos, sn);
#endif
#if NNGLD_OPT_TEX_USER7 >= 0
    nnglvTexUSER7 = NNGLV_TEXMTX(NNGLD_OPT_TEX_USER7) * nnTexSource(NNGLD_OPT_TEXCOORD_USER7, pos, sn);
#endif
#if NNGLD_OPT_TEX_USER8 >= 0
    nnglvTexUSER8 = NNGLV_TEXMTX(NNGLD_OPT_TEX_USER8) * nnTexSource(NNGLD_OPT_TEXCOORD_USER8, pos, sn);
#endif
#if NNGLD_OPT_TEX_SHADOW >= 0
    nnglvTexSHADOW = NNGLV_TEXMTX(NNGLD_OPT_TEX_SHADOW) * vec4(pos, 1.0);
#endif
#if NNGLD_OPT_TEX_SHADOW2 >= 0
    nnglvTexSHADOW2 = NNGLV_TEXMTX(NNGLD_OPT_TEX_SHADOW2) * vec4(pos, 1.0);
#endif
}
)GLSL";

constexpr char kFragment[] = R"GLSL(
uniform float nngluTexBaseAlpha;
uniform float nngluTexDecalAlpha;
uniform float nngluTexDecal2Alpha;
uniform float nngluTexDecal3Alpha;
uniform float nngluTexShininessLevel;
uniform float nngluTexDualParaboloidLevel;
uniform float nngluTexAddLevel;
uniform vec3 nngluTexShadowColor;
uniform vec3 nngluTexShadow2Color;
uniform mat3 nngluDualParaboloidMatrix;
#if NNGLD_OPT_TEX_NORMAL >= 0
uniform sampler2D nngltexNormal;
#endif
#if NNGLD_OPT_TEX_BASE >= 0
uniform sampler2D nngltexBase;
#endif
#if NNGLD_OPT_TEX_DECAL >= 0
uniform sampler2D nngltexDecal;
#endif
#if NNGLD_OPT_TEX_DECAL2 >= 0
uniform sampler2D nngltexDecal2;
#endif
#if NNGLD_OPT_TEX_DECAL3 >= 0
uniform sampler2D nngltexDecal3;
#endif
#if NNGLD_OPT_TEX_SPECULAR >= 0
uniform sampler2D nngltexSpecular;
#endif
#if NNGLD_OPT_TEX_SHININESS >= 0
uniform sampler2D nngltexShininess;
#endif
#if NNGLD_OPT_TEX_DUALPARABOLOID >= 0
uniform sampler2D nngltexDualParaboloid;
#endif
#if NNGLD_OPT_TEX_ENVMASK >= 0
uniform sampler2D nngltexEnvMask;
#endif
#if NNGLD_OPT_TEX_MODULATE >= 0
uniform sampler2D nngltexModulate;
#endif
#if NNGLD_OPT_TEX_ADD >= 0
uniform sampler2D nngltexAdd;
#endif
#if NNGLD_OPT_TEX_OPACITY >= 0
uniform sampler2D nngltexOpacity;
#endif
#if NNGLD_OPT_TEX_SHADOW >= 0
uniform sampler2DShadow nngltexShadow;
#endif
#if NNGLD_OPT_TEX_SHADOW2 >= 0
uniform sampler2DShadow nngltexShadow2;
#endif
#if NNGLD_OPT_TEX_USER1 >= 0
uniform sampler2D nngltexUser1;
uniform float nngluTexUser1Param;
#endif
#if NNGLD_OPT_TEX_USER2 >= 0
uniform sampler2D nngltexUser2;
uniform float nngluTexUser2Param;
#endif
#if NNGLD_OPT_TEX_USER3 >= 0
uniform sampler2D nngltexUser3;
uniform float nngluTexUser3Param;
#endif
#if NNGLD_OPT_TEX_USER4 >= 0
uniform sampler2D nngltexUser4;
uniform float nngluTexUser4Param;
#endif
#if NNGLD_OPT_TEX_USER5 >= 0
uniform sampler2D nngltexUser5;
uniform float nngluTexUser5Param;
#endif
#if NNGLD_OPT_TEX_USER6 >= 0
uniform sampler2D nngltexUser6;
uniform float nngluTexUser6Param;
#endif
#if NNGLD_OPT_TEX_USER7 >= 0
uniform sampler2D nngltexUser7;
uniform float nngluTexUser7Param;
#endif
#if NNGLD_OPT_TEX_USER8 >= 0
uniform sampler2D nngltexUser8;
uniform float nngluTexUser8Param;
#endif

// Shadow density of a map thrown from the eye position; nothing outside it. A plain
// sampler would read a comparing depth texture undefined (llvmpipe gives 0: no
// shadow anywhere).
float nnShadow(sampler2DShadow map, vec4 coord)
{
    if (coord.q <= 0.0) return 0.0;
    vec3 p = coord.stp / coord.q;
    if (p.s < 0.0 || p.s > 1.0 || p.t < 0.0 || p.t > 1.0) return 0.0;
    return 1.0 - shadow2D(map, p).r;
}

void main()
{
    vec4 color = gl_Color;
    vec3 specular = gl_SecondaryColor.rgb;
    vec3 n = normalize(nnglvNormal);
    if (!gl_FrontFacing)
        n = -n;
    vec3 v = -normalize(nnglvEyePos);

#if NNGLD_OPT_TEX_NORMAL >= 0
    vec4 nt = texture2DProj(nngltexNormal, nnglvTexNORMAL);
#if NNGLD_OPT_NORMALMAP_AXLY
    vec3 tn = vec3(nt.a * 2.0 - 1.0, nt.g * 2.0 - 1.0, 0.0);
    tn.z = sqrt(max(1.0 - dot(tn.xy, tn.xy), 0.0));
#else
    vec3 tn = nt.rgb * 2.0 - 1.0;
#endif
#if NNGLD_OPT_TANGENT_SPACE
    n = normalize(tn.x * normalize(nnglvTangent) + tn.y * normalize(nnglvBinormal) + tn.z * n);
#endif
#endif

#if NNGLD_OPT_LIGHTING && NNGLD_OPT_FRAG_LIGHTING
    float shininess = gl_FrontFacing ? gl_FrontMaterial.shininess : gl_BackMaterial.shininess;
#if NNGLD_OPT_TEX_SHININESS >= 0
    shininess = texture2DProj(nngltexShininess, nnglvTexSHININESS).r * nngluTexShininessLevel;
#endif
    vec3 d = vec3(0.0);
    vec3 a = vec3(0.0);
    vec3 s = vec3(0.0);
    for (int i = 0; i < NNGLD_OPT_NUM_FRAG_PARALLEL_LIGHT; ++i) {
        if (i >= nngluNumParallelLight) break;
        nnParallelLight(i, n, v, shininess, d, s, a);
    }
    for (int i = 0; i < NNGLD_OPT_NUM_FRAG_POINT_LIGHT; ++i) {
        if (i >= nngluNumPointLight) break;
        nnPointLight(i, nnglvEyePos, n, v, shininess, d, s, a);
    }
    if (gl_FrontFacing) {
        color.rgb += d * gl_FrontMaterial.diffuse.rgb + a * gl_FrontMaterial.ambient.rgb;
        specular += s * gl_FrontMaterial.specular.rgb;
    } else {
        color.rgb += d * gl_BackMaterial.diffuse.rgb + a * gl_BackMaterial.ambient.rgb;
        specular += s * gl_BackMaterial.specular.rgb;
    }
#endif

#if NNGLD_OPT_TEX_BASE >= 0
    color = mix(color, color * texture2DProj(nngltexBase, nnglvTexBASE), nngluTexBaseAlpha);
#endif
#if NNGLD_OPT_TEX_DECAL >= 0
    vec4 d1 = texture2DProj(nngltexDecal, nnglvTexDECAL);
    color.rgb = mix(color.rgb, d1.rgb, d1.a * nngluTexDecalAlpha);
#endif
#if NNGLD_OPT_TEX_DECAL2 >= 0
    vec4 d2 = texture2DProj(nngltexDecal2, nnglvTexDECAL2);
    color.rgb = mix(color.rgb, d2.rgb, d2.a * nngluTexDecal2Alpha);
#endif
#if NNGLD_OPT_TEX_DECAL3 >= 0
    vec4 d3 = texture2DProj(nngltexDecal3, nnglvTexDECAL3);
    color.rgb = mix(color.rgb, d3.rgb, d3.a * nngluTexDecal3Alpha);
#endif
#if NNGLD_OPT_TEX_MODULATE >= 0
    color *= texture2DProj(nngltexModulate, nnglvTexMODULATE);
#endif
#if NNGLD_OPT_TEX_ADD >= 0
    color.rgb += texture2DProj(nngltexAdd, nnglvTexADD).rgb * nngluTexAddLevel;
#endif
#if NNGLD_OPT_TEX_OPACITY >= 0
    color.a *= texture2DProj(nngltexOpacity, nnglvTexOPACITY).r;
#endif
#if NNGLD_OPT_TEX_USER1 >= 0
    color.rgb *= mix(vec3(1.0), texture2DProj(nngltexUser1, nnglvTexUSER1).rgb, nngluTexUser1Param);
#endif
#if NNGLD_OPT_TEX_USER2 >= 0
    color.rgb *= mix(vec3(1.0), texture2DProj(nngltexUser2, nnglvTexUSER2).rgb, nngluTexUser2Param);
#endif
#if NNGLD_OPT_TEX_USER3 >= 0
    color.rgb *= mix(vec3(1.0), texture2DProj(nngltexUser3, nnglvTexUSER3).rgb, nngluTexUser3Param);
#endif
#if NNGLD_OPT_TEX_USER4 >= 0
    color.rgb *= mix(vec3(1.0), texture2DProj(nngltexUser4, nnglvTexUSER4).rgb, nngluTexUser4Param);
#endif
#if NNGLD_OPT_TEX_USER5 >= 0
    color.rgb *= mix(vec3(1.0), texture2DProj(nngltexUser5, nnglvTexUSER5).rgb, nngluTexUser5Param);
#endif
#if NNGLD_OPT_TEX_USER6 >= 0
    color.rgb *= mix(vec3(1.0), texture2DProj(nngltexUser6, nnglvTexUSER6).rgb, nngluTexUser6Param);
#endif
#if NNGLD_OPT_TEX_USER7 >= 0
    color.rgb *= mix(vec3(1.0), texture2DProj(nngltexUser7, nnglvTexUSER7).rgb, nngluTexUser7Param);
#endif
#if NNGLD_OPT_TEX_USER8 >= 0
    color.rgb *= mix(vec3(1.0), texture2DProj(nngltexUser8, nnglvTexUSER8).rgb, nngluTexUser8Param);
#endif

    float mask = 1.0;
#if NNGLD_OPT_TEX_ENVMASK >= 0
    mask = texture2DProj(nngltexEnvMask, nnglvTexENVMASK).r;
#endif
#if NNGLD_OPT_TEX_SPECULAR >= 0
    specular *= texture2DProj(nngltexSpecular, nnglvTexSPECULAR).rgb;
#endif
    color.rgb += specular * mask;
#if NNGLD_OPT_TEX_DUALPARABOLOID >= 0
    vec3 r = nngluDualParaboloidMatrix * reflect(-v, n);
    vec2 dp = r.xy / (1.0 + abs(r.z)) * 0.5 + 0.5;
    dp.y = dp.y * 0.5 + (r.z >= 0.0 ? 0.5 : 0.0);
    color.rgb += texture2D(nngltexDualParaboloid, dp).rgb * (nngluTexDualParaboloidLevel * mask);
#endif

#if NNGLD_OPT_TEX_SHADOW >= 0
    color.rgb = mix(color.rgb, color.rgb * nngluTexShadowColor, nnShadow(nngltexShadow, nnglvTexSHADOW));
#endif
#if NNGLD_OPT_TEX_SHADOW2 >= 0
    color.rgb = mix(color.rgb, color.rgb * nngluTexShadow2Color, nnShadow(nngltexShadow2, nnglvTexSHADOW2));
#endif

#if NNGLD_PROF_MAX_USER_UNIFORM > 0 && (NNGLD_USER_PROFILE & 1) != 0
    color *= nngluUserUniform[0];
#endif
#if NNGLD_PROF_MAX_USER_UNIFORM > 1 && (NNGLD_USER_PROFILE & 2) != 0
    color.rgb += nngluUserUniform[1].rgb;
#endif
#if NNGLD_PROF_MAX_USER_UNIFORM > 2 && (NNGLD_USER_PROFILE & 4) != 0 && NNGLD_OPT_LIGHTING
    color.rgb += nngluUserUniform[2].rgb * pow(1.0 - abs(dot(n, v)), max(nngluUserUniform[2].w, 0.0));
#endif
#if NNGLD_PROF_MAX_USER_UNIFORM > 3 && (NNGLD_USER_PROFILE & 8) != 0
    color.a *= nngluUserUniform[3].w;
#endif
#if NNGLD_USER_PROFILE_DRAWOBJ > 0 && NNGLD_PROF_MAX_USER_UNIFORM > 3 + NNGLD_USER_PROFILE_DRAWOBJ
    color *= nngluUserUniform[3 + NNGLD_USER_PROFILE_DRAWOBJ];
#endif

#if NNGLD_PROF_FRAG_FOG
    float fog = nnFogFactor(nnglvFogCoord);
#else
    float fog = nnglvFog;
#endif
    color.rgb = mix(gl_Fog.color.rgb, color.rgb, fog);
    gl_FragColor = color;
}
)GLSL";

template <size_t A, size_t B, size_t C>
constexpr std::array<char, A + B + C - 2> Join(const char (&a)[A], const char (&b)[B],
                                               const char (&c)[C])
{
    std::array<char, A + B + C - 2> r{};
    size_t k = 0;
    for (size_t i = 0; i + 1 < A; ++i)
        r[k++] = a[i];
    for (size_t i = 0; i + 1 < B; ++i)
        r[k++] = b[i];
    for (size_t i = 0; i < C; ++i)
        r[k++] = c[i];
    return r;
}

constexpr auto kVertexText = Join(kCommon, kLight, kVertex);
constexpr auto kFragmentText = Join(kCommon, kLight, kFragment);

} // namespace

const char* const nngStdShaderVertexSource = kVertexText.data();
const char* const nngStdShaderFragmentSource = kFragmentText.data();

int32_t nnGetStdShaderVertexSourceLength() { return int32_t(kVertexText.size() - 1); }
int32_t nnGetStdShaderFragmentSourceLength() { return int32_t(kFragmentText.size() - 1); }

// Shader profiles: every combination of material options, texture roles, light
// counts, shadow maps and vertex blending that a mesh set can need, encoded as a
// 64-bit key, registered in a caller's table while models are set up, compiled
// later from one uber-shader pair with a block of defines in front, and looked up
// by key when a mesh set is drawn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nnlib/nnMath.h"
#include "nnlib/nnTypes.h"

struct NNS_DRAWCALLBACK_VAL;

// ---------------------------------------------------------------------------
// Configuration: the values of the NNGLD_PROF_ defines, in word order.

struct NNS_SHADER_CONFIG {
    int32_t normalizeVtxNormal;  // 0  NORMALIZE_VTX_NORMAL
    int32_t rescaleNormal;       // 1  RESCALE_NORMAL
    int32_t maxParallelLight;    // 2  MAX_PARALLEL_LIGHT; also caps the count given to programs
    int32_t maxPointLight;       // 3  MAX_POINT_LIGHT; likewise
    int32_t maxSpotLight;        // 4  MAX_SPOT_LIGHT; likewise
    int32_t lightAmbient;        // 5  LIGHT_AMBIENT
    int32_t pointLightDistAtten; // 6  POINTLIGHT_DISTATTEN
    int32_t spotLightDistAtten;  // 7  SPOTLIGHT_DISTATTEN
    int32_t fogModel;            // 8  FOG_MODEL
    int32_t distanceFog;         // 9  DISTANCE_FOG
    int32_t fragFog;             // 10 FRAG_FOG
    int32_t maxUserUniform;      // 11 MAX_USER_UNIFORM; also the count uploaded
    int32_t halfFloat;           // 12 HALF_FLOAT
    int32_t noScaleEnvelope;     // 13 NO_SCALE_ENVELOPE
    int32_t vtxSpecular;         // 14 VTX_SPECULAR
    int32_t calcVtxBinormal;     // 15 CALC_VTX_BINORMAL
};
static_assert(sizeof(NNS_SHADER_CONFIG) == 64);

extern NNS_SHADER_CONFIG nngShaderConfig;

// ---------------------------------------------------------------------------
// Profile: 35 signed words.

constexpr int NND_SHADER_PROFILE_WORDS = 35;
constexpr int NND_SHADER_COORD_SLOTS = 8;

struct NNS_SHADER_PROFILE {
    int32_t lighting;            // 0  0..1
    int32_t specular;            // 1  0..1
    int32_t twoSidedLighting;    // 2  0..1
    int32_t fragParallelLight;   // 3  0..3 parallel lights lit per fragment
    int32_t fragPointLight;      // 4  0..3 point lights lit per fragment
    int32_t normalMap;           // 5  0 none, 1 normal map, 2 alternative layout
    int32_t texBase;             // 6  0..1
    int32_t texDecal;            // 7  0..3 decal textures
    int32_t texSpecular;         // 8
    int32_t texShininess;        // 9
    int32_t texDualParaboloid;   // 10
    int32_t texEnvMask;          // 11
    int32_t texModulate;         // 12
    int32_t texAdd;              // 13
    int32_t texOpacity;          // 14
    int32_t shadowMap;           // 15 0..2
    int32_t texUser[8];          // 16..23
    int32_t texCoord[NND_SHADER_COORD_SLOTS];  // 24..31 coordinate sources, -3..3
    int32_t userProfile;         // 32 0..15
    int32_t userProfileDrawObj;  // 33 0..15
    int32_t vertexBlend;         // 34 matrix indexes per vertex, 0..4
};
static_assert(sizeof(NNS_SHADER_PROFILE) == NND_SHADER_PROFILE_WORDS * 4);
static_assert(offsetof(NNS_SHADER_PROFILE, shadowMap) == 15 * 4);
static_assert(offsetof(NNS_SHADER_PROFILE, texCoord) == 24 * 4);
static_assert(offsetof(NNS_SHADER_PROFILE, vertexBlend) == 34 * 4);

// Key: the profile as a mixed-radix number, word 0 the least significant digit.
// Ordered as an unsigned 64-bit number, high word first.
struct NNS_SHADER_NAME {
    uint32_t low;
    uint32_t high;
};
static_assert(sizeof(NNS_SHADER_NAME) == 8);

struct NNS_SHADER_PROFILE_RANGE {
    int32_t word;  // word offset in the profile
    int32_t minimum;
    int32_t maximum;
};
extern const NNS_SHADER_PROFILE_RANGE nnsShaderProfileToNameTable[NND_SHADER_PROFILE_WORDS];

// ---------------------------------------------------------------------------
// Manager records: key, program and the uniform locations looked up after linking,
// in the order of nngShaderUniformNames.

enum NnShaderUniform : int32_t {
    NND_SHU_NUM_PARALLEL_LIGHT,
    NND_SHU_NUM_POINT_LIGHT,
    NND_SHU_NUM_SPOT_LIGHT,
    NND_SHU_POINT_FALLOFF_END,
    NND_SHU_POINT_FALLOFF_SCALE,
    NND_SHU_SPOT_FALLOFF_END,
    NND_SHU_SPOT_FALLOFF_SCALE,
    NND_SHU_SPOT_ANGLE_SCALE,
    NND_SHU_TEX_BASE_ALPHA,
    NND_SHU_TEX_DECAL_ALPHA,
    NND_SHU_TEX_DECAL2_ALPHA,
    NND_SHU_TEX_DECAL3_ALPHA,
    NND_SHU_TEX_SHININESS_LEVEL,
    NND_SHU_TEX_DUALPARABOLOID_LEVEL,
    NND_SHU_TEX_ADD_LEVEL,
    NND_SHU_TEX_SHADOW_COLOR,
    NND_SHU_TEX_SHADOW2_COLOR,
    NND_SHU_TEX_USER1_PARAM,  // user n: + n - 1, up to 8
    NND_SHU_SAMPLER_NORMAL = NND_SHU_TEX_USER1_PARAM + 8,
    NND_SHU_SAMPLER_BASE,
    NND_SHU_SAMPLER_DECAL,
    NND_SHU_SAMPLER_DECAL2,
    NND_SHU_SAMPLER_DECAL3,
    NND_SHU_SAMPLER_SPECULAR,
    NND_SHU_SAMPLER_SHININESS,
    NND_SHU_SAMPLER_DUALPARABOLOID,
    NND_SHU_SAMPLER_ENVMASK,
    NND_SHU_SAMPLER_MODULATE,
    NND_SHU_SAMPLER_ADD,
    NND_SHU_SAMPLER_OPACITY,
    NND_SHU_SAMPLER_SHADOW,
    NND_SHU_SAMPLER_SHADOW2,
    NND_SHU_SAMPLER_USER1,  // user n: + n - 1, up to 8
    NND_SHU_DUALPARABOLOID_MATRIX = NND_SHU_SAMPLER_USER1 + 8,
    NND_SHU_USER_UNIFORM,
    NND_SHU_POSITION_MATRIX,
    NND_SHU_NORMAL_MATRIX,
    NND_SHU_COUNT
};
static_assert(NND_SHU_COUNT == 51);

extern const char* const nngShaderUniformNames[NND_SHU_COUNT];

struct NNS_SHADER_MANAGER {
    NNS_SHADER_NAME name;
    uint32_t program;                  // GL program object; 0 = not built
    int32_t uniform[NND_SHU_COUNT];    // locations, -1 when the program lacks one
};
static_assert(sizeof(NNS_SHADER_MANAGER) == 216);

// Preset sources: the builders take these in place of their source arguments.
struct NNS_PRESET_SHADER {
    char* vertexText;      // header area followed by the vertex source
    char* vertexSource;
    char* fragmentText;
    char* fragmentSource;
};

constexpr int NND_SHADER_HEADER_SIZE = 3000;
constexpr int NND_SHADER_MAX_SKIN_MATRIX = 16;
constexpr int NND_SHADER_MAX_USER_UNIFORM = 256;

// Vertex attribute slots bound before linking.
constexpr uint32_t NND_SHADER_ATTR_WEIGHT = 1;
constexpr uint32_t NND_SHADER_ATTR_MTXIDX = 5;
constexpr uint32_t NND_SHADER_ATTR_TANGENT = 6;
constexpr uint32_t NND_SHADER_ATTR_BINORMAL = 7;

// ---------------------------------------------------------------------------
// State.

extern int32_t nngShaderMaxNum;            // capacity of the caller's table
extern int32_t nngShaderCurrentNum;        // registered
extern int32_t nngBuildShaderCurrentNum;   // built: sorted by key, mirrored by the search table
extern NNS_SHADER_NAME* nngShaderNameList; // search table (start of the caller's buffer)
extern NNS_SHADER_MANAGER* nngShaderManager;
extern NNS_SHADER_MANAGER* nngCurrentShaderManager;  // bound last, null when none
extern NNS_SHADER_NAME nngFixedShaderName;
extern NNS_SHADER_NAME nngPrintShaderName;
// The key bound last by the material path; (-1, -1) when none. The material step's
// cache reset empties it.
extern NNS_SHADER_NAME nngPreShaderName;
extern float nngUserUniform[NND_SHADER_MAX_USER_UNIFORM][4];
extern NNS_PRESET_SHADER g_PresetShader;
// Objects of the one-per-call builder.
extern uint32_t nngShaderProgram;
extern uint32_t nngVertexshaderhandle;
extern uint32_t nngFragmentshaderhandle;
extern const char* nngErrVtxShaderSource;
extern const char* nngErrFragShaderSource;
extern uint32_t nngErrVtxShaderObject;
extern uint32_t nngErrFragShaderObject;
extern uint32_t nngErrProgramObject;

// The light counts and fall-off tables the programs read; nnPutLightSettings fills
// them (indexes are the light's number within its kind).
extern int32_t nngNumParallelLight;
extern int32_t nngNumPointLight;
extern int32_t nngNumSpotLight;
extern float nngPointLightFallOffEnd[4];
extern float nngPointLightFallOffScale[4];
extern float nngSpotLightFallOffEnd[4];
extern float nngSpotLightFallOffScale[4];
extern float nngSpotLightAngleScale[4];

// ---------------------------------------------------------------------------
// Configuration, profiles, keys.

int32_t nnCalcShaderManageBufferSizeGL(int32_t n);  // n * 224
void nnSetUpShaderConfigBasicGL(NNS_SHADER_CONFIG* config);
// Returns the result of the last default registration.
int32_t nnConfigureShaderGL(const NNS_SHADER_CONFIG* config, void* buffer, int32_t n);

void nnInitShaderProfileGL(NNS_SHADER_PROFILE* profile);
// -1 for a material of neither kind (the profile stays the fixed one), else 0.
int32_t nnSetupShaderProfile(NNS_SHADER_PROFILE* profile, const NNS_MATERIALPTR* material,
                             const NNS_VTXLISTPTR* vtxList, uint32_t, uint32_t, uint32_t,
                             uint32_t drawFlag, uint32_t highFlag);
NNS_SHADER_NAME nnGetShaderName(const NNS_SHADER_PROFILE* profile);
void nnGetShaderProfile(NNS_SHADER_PROFILE* profile, uint32_t low, uint32_t high);
// Writes the 3000-byte define block of a profile.
void nnMakeShaderHeader(char* area, const NNS_SHADER_PROFILE* profile);

// ---------------------------------------------------------------------------
// Registration.

// Index of an equal registered key; else appends it and returns the new count;
// -1 when the table is full.
int32_t nnRegistShaderNameGL(uint32_t low, uint32_t high);
int32_t nnRegistShaderProfileGL(const NNS_SHADER_PROFILE* profile);
// Calls `each` with the profile of every mesh set of an object under a draw flag and a
// high flag, in order; -1 as soon as a profile cannot be made or `each` answers below 0.
int32_t nnForEachObjectShaderProfile(const NNS_OBJECT* object, uint32_t drawFlag, uint32_t highFlag,
                                     int32_t (*each)(const NNS_SHADER_PROFILE* profile, void* user), void* user);
// The registered count, or -1 as soon as a profile or a registration fails.
int32_t nnRegistObjectShaderProfilesGL(const NNS_OBJECT* object, uint32_t drawFlag,
                                       uint32_t highFlag);
int32_t nnGetCurrentShaderProfileNumberGL();
// Pending count (registered - built).
int32_t nnaGetShaderBuildNum(int32_t* built, int32_t* registered);
NNS_SHADER_NAME* nnGetShaderNameListGL();
void nnClearShaderProfilesGL();
int32_t nnRegistDefaultShader();  // the last registration's result
int32_t nnRegistPrimitive2DShaderGL(int32_t textured);
int32_t nnRegistPrimitive3DShaderGL(int32_t lit, int32_t textured, int32_t environment);
NNS_SHADER_NAME nnShaderPrimitive3DName(int32_t lit, int32_t textured, int32_t environment);

// ---------------------------------------------------------------------------
// Building.

int32_t nnCalcBuildShaderWorkBufferSizeGL(int32_t vertexLength, int32_t fragmentLength);
void nnaSetShaderSource(void* buffer, const char* vertexSource, int32_t vertexLength,
                        const char* fragmentSource, int32_t fragmentLength);
void nnaReleaseShaderSource();
int32_t nnaIsSetShaderSource();
// Both return 0. The first builds every pending record, the second one per call.
int32_t nnBuildShaderGL(void* work, const char* vertexSource, int32_t vertexLength,
                        const char* fragmentSource, int32_t fragmentLength);
int32_t nnBuild1ShaderGL(void* work, const char* vertexSource, int32_t vertexLength,
                         const char* fragmentSource, int32_t fragmentLength);
void nnReleaseShaderGL();
int nnCompareShaderManager(const void* a, const void* b);
NNS_SHADER_MANAGER* nnSearchShaderManager(uint32_t low, uint32_t high);

const char* nnGetErrorVertexShaderSourceGL();
const char* nnGetErrorFragmentShaderSourceGL();
uint32_t nnGetErrorVertexShaderObjectGL();
uint32_t nnGetErrorFragmentShaderObjectGL();
uint32_t nnGetErrorShaderProgramObjectGL();

// ---------------------------------------------------------------------------
// Binding.

void nnBindShaderGL(NNS_DRAWCALLBACK_VAL* val);
void nnBindFixedShaderGL();
void nnBindPrintShaderGL();
void nnBindPrimitive2DShaderGL(int32_t textured);
void nnBindPrimitive3DShaderGL(int32_t lit, int32_t textured, int32_t environment);
// count <= 16; larger counts are cut to 16.
void nnPutShaderUniformMatrices(const NNS_MATRIX* list, const uint16_t* indexes, int32_t count);
void nnInvertTransposeMatrix33Shader(float out[9], const NNS_MATRIX* m);
// index 0..255; other indexes are ignored.
void nnSetUserUniformGL(int32_t index, float x, float y, float z, float w);
// Debug colour by shader profile.
void nnPutColorShader(NNS_DRAWCALLBACK_VAL* val);

// ---------------------------------------------------------------------------
// The project's own uber-shader pair (GLSL, compatibility profile), zero-terminated.

extern const char* const nngStdShaderVertexSource;
extern const char* const nngStdShaderFragmentSource;
int32_t nnGetStdShaderVertexSourceLength();
int32_t nnGetStdShaderFragmentSourceLength();

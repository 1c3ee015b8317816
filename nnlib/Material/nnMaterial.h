// Draw state shared by the object drawer, the material step and the shader step:
// the draw flag, the draw callback record, the material descriptors of the model
// data with their colour, logic and texture blocks, and the texture roles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nnlib/nnMath.h"
#include "nnlib/nnTypes.h"

// ---------------------------------------------------------------------------
// Draw flag: a 64-bit value passed as a low and a high word.

constexpr uint32_t NND_DRAW_NOTHING = 0x1;              // low
constexpr uint32_t NND_DRAW_NORMAL_LINES = 0x100;       // low
constexpr uint32_t NND_DRAW_TANGENT_LINES = 0x200;      // low
constexpr uint32_t NND_DRAW_DEBUG_COLOR = 0x7000;       // low: the debug colour mode
constexpr uint32_t NND_DRAW_HIGH_SHADER = 0x4;          // high: the shader path

// Debug colour modes (low word & NND_DRAW_DEBUG_COLOR). Any of them switches the
// vertex colour arrays off.
constexpr uint32_t NND_DEBUGCOLOR_NONE = 0x0000;
constexpr uint32_t NND_DEBUGCOLOR_WIRE = 0x1000;
constexpr uint32_t NND_DEBUGCOLOR_TEXCOUNT = 0x2000;
constexpr uint32_t NND_DEBUGCOLOR_STRIP = 0x3000;
constexpr uint32_t NND_DEBUGCOLOR_MESHSET = 0x4000;
constexpr uint32_t NND_DEBUGCOLOR_MATERIAL = 0x5000;
constexpr uint32_t NND_DEBUGCOLOR_WEIGHTS = 0x6000;
constexpr uint32_t NND_DEBUGCOLOR_SHADER = 0x7000;

// Filled by every object draw and handed to the material and shader steps. The
// previous-material and previous-vertex-list fields change only after a material
// call succeeds, so during the call they still name the last mesh set drawn.
struct NNS_DRAWCALLBACK_VAL {
    int32_t material;
    int32_t prevMaterial;  // -1 at the start of a draw
    int32_t vtxList;
    int32_t prevVtxList;   // -1 at the start of a draw
    int32_t node;
    int32_t meshSet;       // within its subobject
    int32_t subobj;
    NNS_MATERIALPTR* materialPtr;
    NNS_VTXLISTPTR* vtxListPtr;
    NNS_OBJECT* object;
    NNS_MATRIX* matrixList;  // null in initial-pose and pliable draws
    uint32_t* statusList;
    uint32_t kindMask;
    uint32_t drawFlagLow;
    uint32_t drawFlagHigh;
    int32_t pass;    // 0 before the first material call of each mesh set
    int32_t repeat;  // non-zero after a material call: draw the mesh set again
};
static_assert(sizeof(NNS_DRAWCALLBACK_VAL) == 68);
static_assert(offsetof(NNS_DRAWCALLBACK_VAL, materialPtr) == 28);
static_assert(offsetof(NNS_DRAWCALLBACK_VAL, kindMask) == 48);
static_assert(offsetof(NNS_DRAWCALLBACK_VAL, repeat) == 64);

extern NNS_DRAWCALLBACK_VAL nngDrawCallBackVal;

// ---------------------------------------------------------------------------
// Material blocks.

// Material flags, both descriptor kinds.
constexpr uint32_t NND_MATFLAG_DOUBLE_SIDED = 0x1;
constexpr uint32_t NND_MATFLAG_UNLIT = 0x2;
constexpr uint32_t NND_MATFLAG_NO_FOG = 0x4;
constexpr uint32_t NND_MATFLAG_TWO_SIDED_LIGHT = 0x8;
constexpr uint32_t NND_MATFLAG_BACK_COLOR = 0x10;
constexpr uint32_t NND_MATFLAG_NO_DEPTH_WRITE = 0x100;
constexpr uint32_t NND_MATFLAG_NO_RED_WRITE = 0x200;
constexpr uint32_t NND_MATFLAG_NO_GREEN_WRITE = 0x400;
constexpr uint32_t NND_MATFLAG_NO_BLUE_WRITE = 0x800;
constexpr uint32_t NND_MATFLAG_NO_ALPHA_WRITE = 0x1000;

// Colour flags.
constexpr uint32_t NND_COLORFLAG_COLOR_MATERIAL = 0x1;  // mode in the last word
constexpr uint32_t NND_COLORFLAG_SPECULAR_LEVEL = 0x2;  // level in the last word

struct NNS_MATERIAL_COLOR {
    uint32_t flags;
    float ambient[4];
    float diffuse[4];  // diffuse[3] is the material alpha
    float specular[4];
    float emission[4];
    float shininess;
    union {
        uint32_t colorMaterialMode;  // GL enum, with NND_COLORFLAG_COLOR_MATERIAL
        float specularLevel;         // with NND_COLORFLAG_SPECULAR_LEVEL; always for shaders
    };
};
static_assert(sizeof(NNS_MATERIAL_COLOR) == 76);
static_assert(offsetof(NNS_MATERIAL_COLOR, diffuse) == 20);
static_assert(offsetof(NNS_MATERIAL_COLOR, shininess) == 68);
static_assert(offsetof(NNS_MATERIAL_COLOR, specularLevel) == 72);

// Logic flags.
constexpr uint32_t NND_LOGIC_BLEND = 0x1;
constexpr uint32_t NND_LOGIC_SEPARATE_ALPHA = 0x2;
constexpr uint32_t NND_LOGIC_LOGIC_OP = 0x4;
constexpr uint32_t NND_LOGIC_ALPHA_TEST = 0x8;
constexpr uint32_t NND_LOGIC_DEPTH_TEST = 0x10;

// The u16 fields are GL enums.
struct NNS_MATERIAL_LOGIC {
    uint32_t flags;
    uint16_t srcFactor;
    uint16_t dstFactor;
    uint16_t srcAlphaFactor;
    uint16_t dstAlphaFactor;
    float blendColor[4];
    uint16_t blendEquation;
    uint16_t logicOp;
    uint16_t alphaFunc;
    uint16_t depthFunc;
    float alphaRef;
};
static_assert(sizeof(NNS_MATERIAL_LOGIC) == 40);
static_assert(offsetof(NNS_MATERIAL_LOGIC, blendColor) == 12);
static_assert(offsetof(NNS_MATERIAL_LOGIC, blendEquation) == 28);
static_assert(offsetof(NNS_MATERIAL_LOGIC, depthFunc) == 34);
static_assert(offsetof(NNS_MATERIAL_LOGIC, alphaRef) == 36);

// 14 GL enums.
struct NNS_TEXTURE_COMBINE {
    uint16_t combineRgb;
    uint16_t sourceRgb0, operandRgb0;
    uint16_t sourceRgb1, operandRgb1;
    uint16_t sourceRgb2, operandRgb2;
    uint16_t combineAlpha;
    uint16_t sourceAlpha0, operandAlpha0;
    uint16_t sourceAlpha1, operandAlpha1;
    uint16_t sourceAlpha2, operandAlpha2;
};
static_assert(sizeof(NNS_TEXTURE_COMBINE) == 28);
static_assert(offsetof(NNS_TEXTURE_COMBINE, combineAlpha) == 14);

struct NNS_TEXTURE_FILTER {
    uint16_t magFilter;
    uint16_t minFilter;
    float maxAnisotropy;
};
static_assert(sizeof(NNS_TEXTURE_FILTER) == 8);

struct NNS_TEXTURE_LOD {
    int32_t baseLevel;
    int32_t maxLevel;
    float minLod;
    float maxLod;
    float lodBias;
};
static_assert(sizeof(NNS_TEXTURE_LOD) == 20);

struct _NNS_TEXINFO;

// Texture flags of fixed-function texture descriptors.
constexpr uint32_t NND_TEXFLAG_SPHERE_MAP = 0x1;
constexpr uint32_t NND_TEXFLAG_COORD0 = 0x100;  // 0x100 << n: coordinate set n
constexpr uint32_t NND_TEXFLAG_COORD_SETS = 0xF00;
constexpr uint32_t NND_TEXFLAG_SCALE = 0x10000;
constexpr uint32_t NND_TEXFLAG_NO_OFFSET = 0x40000000;

struct NNS_TEXTURE_GL_DESC {
    uint32_t flags;
    int32_t texIndex;  // entry of the current texture list
    uint32_t envMode;  // GL texture-environment mode
    NNS_TEXTURE_COMBINE* combine;
    float envColor[4];
    float offset[2];
    float scale[2];
    uint32_t wrapS, wrapT;
    float* borderColor;  // 4 floats
    NNS_TEXTURE_FILTER* filter;
    NNS_TEXTURE_LOD* lod;
    _NNS_TEXINFO* texInfo;  // bound instead of the indexed entry
    uint32_t reserved[2];
};
static_assert(sizeof(NNS_TEXTURE_GL_DESC) == 80);
static_assert(offsetof(NNS_TEXTURE_GL_DESC, combine) == 12);
static_assert(offsetof(NNS_TEXTURE_GL_DESC, envColor) == 16);
static_assert(offsetof(NNS_TEXTURE_GL_DESC, offset) == 32);
static_assert(offsetof(NNS_TEXTURE_GL_DESC, wrapS) == 48);
static_assert(offsetof(NNS_TEXTURE_GL_DESC, borderColor) == 56);
static_assert(offsetof(NNS_TEXTURE_GL_DESC, filter) == 60);
static_assert(offsetof(NNS_TEXTURE_GL_DESC, lod) == 64);
static_assert(offsetof(NNS_TEXTURE_GL_DESC, texInfo) == 68);

// Texture flags of standard-shader texture descriptors; the low 20 bits are the role.
constexpr uint32_t NND_TEXFLAG_ROLE = 0xFFFFF;
constexpr uint32_t NND_TEXFLAG_NORMALMAP_ALT = 0x10000000;
constexpr uint32_t NND_TEXFLAG_STD_SCALE = 0x20000000;

// Coordinate sources below 0.
constexpr int32_t NND_TEXCOORD_SPHERE = -1;

struct NNS_TEXTURE_STDSHADER_DESC {
    uint32_t flags;
    int32_t texIndex;
    int32_t coordSource;  // 0..3 a coordinate set; -1 sphere map; -2, -3 made by the shader
    float param;          // the role's alpha, level or parameter
    float offset[2];
    float scale[2];
    uint32_t wrapS, wrapT;
    float* borderColor;
    NNS_TEXTURE_FILTER* filter;
    NNS_TEXTURE_LOD* lod;
    _NNS_TEXINFO* texInfo;
    uint32_t reserved[2];
};
static_assert(sizeof(NNS_TEXTURE_STDSHADER_DESC) == 64);
static_assert(offsetof(NNS_TEXTURE_STDSHADER_DESC, offset) == 16);
static_assert(offsetof(NNS_TEXTURE_STDSHADER_DESC, wrapS) == 32);
static_assert(offsetof(NNS_TEXTURE_STDSHADER_DESC, borderColor) == 40);
static_assert(offsetof(NNS_TEXTURE_STDSHADER_DESC, filter) == 44);
static_assert(offsetof(NNS_TEXTURE_STDSHADER_DESC, lod) == 48);
static_assert(offsetof(NNS_TEXTURE_STDSHADER_DESC, texInfo) == 52);

// Fixed-function material (material kind 0x1).
struct NNS_MATERIAL_GL_DESC {
    uint32_t flags;
    uint32_t user;                    // animated by material motion, not read when drawing
    NNS_MATERIAL_COLOR* color;        // both faces unless NND_MATFLAG_BACK_COLOR
    NNS_MATERIAL_COLOR* backColor;    // read only with NND_MATFLAG_BACK_COLOR
    NNS_MATERIAL_LOGIC* logic;
    int32_t texCount;
    NNS_TEXTURE_GL_DESC* textures;    // one per stage, in stage order
};
static_assert(sizeof(NNS_MATERIAL_GL_DESC) == 28);
static_assert(offsetof(NNS_MATERIAL_GL_DESC, color) == 8);
static_assert(offsetof(NNS_MATERIAL_GL_DESC, backColor) == 12);
static_assert(offsetof(NNS_MATERIAL_GL_DESC, logic) == 16);
static_assert(offsetof(NNS_MATERIAL_GL_DESC, texCount) == 20);
static_assert(offsetof(NNS_MATERIAL_GL_DESC, textures) == 24);

// Shader-word bits of standard-shader materials.
constexpr uint32_t NND_SHADERWORD_PROFILE_8 = 0x100;
constexpr uint32_t NND_SHADERWORD_PROFILE_4_LIT = 0x200;

// Standard-shader material (material kind 0x2).
struct NNS_MATERIAL_STDSHADER_DESC {
    uint32_t flags;
    uint32_t shader;
    NNS_MATERIAL_COLOR* color;
    NNS_MATERIAL_LOGIC* logic;
    uint32_t roleMask;  // OR of the roles of its textures
    int32_t texCount;
    NNS_TEXTURE_STDSHADER_DESC* textures;  // in role-table order
};
static_assert(sizeof(NNS_MATERIAL_STDSHADER_DESC) == 28);
static_assert(offsetof(NNS_MATERIAL_STDSHADER_DESC, color) == 8);
static_assert(offsetof(NNS_MATERIAL_STDSHADER_DESC, logic) == 12);
static_assert(offsetof(NNS_MATERIAL_STDSHADER_DESC, roleMask) == 16);
static_assert(offsetof(NNS_MATERIAL_STDSHADER_DESC, texCount) == 20);
static_assert(offsetof(NNS_MATERIAL_STDSHADER_DESC, textures) == 24);

// Material kind 0x6: the standard-shader descriptor with one more word.
struct NNS_MATERIAL_STDSHADER_DESC_PROFILE {
    NNS_MATERIAL_STDSHADER_DESC desc;
    uint32_t userProfile;  // 0..15
};
static_assert(sizeof(NNS_MATERIAL_STDSHADER_DESC_PROFILE) == 32);

// ---------------------------------------------------------------------------
// Texture roles of standard-shader materials.

constexpr uint32_t NND_ROLE_NORMALMAP = 0x1;
constexpr uint32_t NND_ROLE_BASE = 0x2;
constexpr uint32_t NND_ROLE_DECAL = 0x4;
constexpr uint32_t NND_ROLE_SPECULAR = 0x8;
constexpr uint32_t NND_ROLE_MODULATE = 0x10;
constexpr uint32_t NND_ROLE_ADD = 0x20;
constexpr uint32_t NND_ROLE_OPACITY = 0x40;
constexpr uint32_t NND_ROLE_DECAL2 = 0x80;
constexpr uint32_t NND_ROLE_DECAL3 = 0x100;
constexpr uint32_t NND_ROLE_SHININESS = 0x200;
constexpr uint32_t NND_ROLE_DUALPARABOLOID = 0x400;
constexpr uint32_t NND_ROLE_ENVMASK = 0x800;
constexpr uint32_t NND_ROLE_USER1 = 0x1000;  // user n is 0x1000 << (n - 1), up to user 8

struct NnTextureRole {
    uint32_t role;  // one bit
    int32_t slot;   // index of the per-role override tables
};

constexpr int NND_TEXTURE_ROLE_COUNT = 20;
// The roles in the order a material's textures are stored.
extern const NnTextureRole nngTextureRoles[NND_TEXTURE_ROLE_COUNT];

// The control slot of a role bit; -1 for anything that is not exactly one role.
int32_t nnGetTextureRoleSlot(uint32_t role);

// ---------------------------------------------------------------------------
// Render state the material step's controls set and the shader step reads.

struct NNS_MATCTRL_SHADOWMAP {
    uint32_t texture;  // GL texture name
    NNS_MATRIX matrix;
    float color[3];    // RGB shadow colour
};
static_assert(sizeof(NNS_MATCTRL_SHADOWMAP) == 80);

extern NNS_MATCTRL_SHADOWMAP nngMatCtrlShadowMap[2];   // texture 0, identity, black
extern float nngDualParaboloidMatrix33[9];             // column-major 3 x 3, identity

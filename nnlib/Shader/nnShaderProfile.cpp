// Profiles from materials, keys, the define header and the registration table.
#include "nnlib/Shader/nnShader.h"

#include "nnlib/Material/nnMaterial.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnGL.h"

#include <cstdio>
#include <cstring>

// Turns a material, its vertex list and the draw flags into a shader profile, packs that profile
// into a 64-bit key, and writes the block of defines that selects the same options in the shader
// text. Keys are registered in a table laid out in a buffer the caller supplies, where a new
// record waits with program 0 until the build functions give it one. Built records form a sorted
// front part and pending records follow it, with two counters marking the bounds.
// nnConfigureShaderGL has to run first, because it sets up the table and the keys that the default
// and 2D registrations use.
NNS_SHADER_CONFIG nngShaderConfig;
int32_t nngShaderMaxNum;
int32_t nngShaderCurrentNum;
// Records below this index are built and sorted by key; those from here up to nngShaderCurrentNum
// are pending. The binary search looks only below it.
int32_t nngBuildShaderCurrentNum;
// Mirrors the keys of nngShaderManager at the same indexes. Builds refresh the sorted front part,
// and nnGetShaderNameListGL fills in the pending part on request.
NNS_SHADER_NAME* nngShaderNameList;
NNS_SHADER_MANAGER* nngShaderManager;
NNS_SHADER_NAME nngFixedShaderName;
NNS_SHADER_NAME nngPrintShaderName;

// One digit of the key per profile word: word index, minimum, maximum. The product of all the
// range sizes is about 2.2e18, so each in-range profile gets its own key within 64 bits. Order and
// ranges define the keys, so changing a row changes what the keys mean in both directions.
const NNS_SHADER_PROFILE_RANGE nnsShaderProfileToNameTable[NND_SHADER_PROFILE_WORDS] = {
    {0, 0, 1},   {1, 0, 1},   {2, 0, 1},   {3, 0, 3},   {4, 0, 3},   {5, 0, 2},
    {6, 0, 1},   {7, 0, 3},   {8, 0, 1},   {9, 0, 1},   {10, 0, 1},  {11, 0, 1},
    {12, 0, 1},  {13, 0, 1},  {14, 0, 1},  {15, 0, 2},  {16, 0, 1},  {17, 0, 1},
    {18, 0, 1},  {19, 0, 1},  {20, 0, 1},  {21, 0, 1},  {22, 0, 1},  {23, 0, 1},
    {24, -3, 3}, {25, -3, 3}, {26, -3, 3}, {27, -3, 3}, {28, -3, 3}, {29, -3, 3},
    {30, -3, 3}, {31, -3, 3}, {32, 0, 15}, {33, 0, 15}, {34, 0, 4},
};

namespace {

// Views the profile as an array of 32-bit words, which requires the structure to stay a plain run
// of int32_t members in the order the range table numbers them.
int32_t* Words(NNS_SHADER_PROFILE* p) { return reinterpret_cast<int32_t*>(p); }
const int32_t* Words(const NNS_SHADER_PROFILE* p) { return reinterpret_cast<const int32_t*>(p); }

// The GL limit has to be known before profiles are made: with a count of 0, materials get neither
// textures nor shadow maps.
int32_t TextureUnits() { return nngGLExtensions.textureImageUnits; }

// Shadow maps follow the material's textures when a unit is left for them; both
// bits together ask for none.
int32_t ShadowMapWord(uint32_t drawFlag, int32_t used)
{
    // The parameter used counts the units the material has taken. With 8 units and 6 used, a
    // request for two maps gets 2, since 6 + 1 < 8; with 7 used it drops to 1, and with 8 used to
    // 0.
    const int32_t units = TextureUnits();
    if (used >= units)
        return 0;
    switch (drawFlag & 0x60000000u) {
    case 0x20000000u: return 1;
    case 0x40000000u: return used + 1 < units ? 2 : 1;
    default: return 0;
    }
}

// Walks the textures in material order and sets one option word for each known role. Coordinate
// sources are packed into slots in that same order, while nnMakeShaderHeader hands slots out in
// its own fixed role order, so a coordinate meets its texture only when the material lists its
// textures in the header's order.
void SetupStdShaderTextures(NNS_SHADER_PROFILE* p, const NNS_MATERIAL_STDSHADER_DESC* d,
                            uint32_t drawFlag)
{
    const int32_t n = d->texCount < TextureUnits() ? d->texCount : TextureUnits();
    int32_t slot = 0;
    int32_t i = 0;
    // Two counters run here: i counts the textures consumed, slot the coordinate sources stored.
    // They part when a texture needs no coordinates or has an unknown role.
    while (i < n && slot < NND_SHADER_COORD_SLOTS) {
        const NNS_TEXTURE_STDSHADER_DESC& t = d->textures[i++];
        const uint32_t role = t.flags & NND_TEXFLAG_ROLE;
        int32_t* word = nullptr;
        int32_t value = 1;
        switch (role) {
        case NND_ROLE_NORMALMAP:
            word = &p->normalMap;
            value = (t.flags & NND_TEXFLAG_NORMALMAP_ALT) ? 2 : 1;
            break;
        case NND_ROLE_BASE: word = &p->texBase; break;
        case NND_ROLE_DECAL: word = &p->texDecal; break;
        case NND_ROLE_DECAL2: word = &p->texDecal; value = 2; break;
        case NND_ROLE_DECAL3: word = &p->texDecal; value = 3; break;
        case NND_ROLE_SPECULAR: word = &p->texSpecular; break;
        case NND_ROLE_SHININESS: word = &p->texShininess; break;
        // The continue goes to the while loop, skipping the slot assignment below. The header
        // likewise gives this texture a unit but no coordinate slot.
        case NND_ROLE_DUALPARABOLOID: p->texDualParaboloid = 1; continue;  // no slot
        case NND_ROLE_ENVMASK: word = &p->texEnvMask; break;
        case NND_ROLE_MODULATE: word = &p->texModulate; break;
        case NND_ROLE_ADD: word = &p->texAdd; break;
        case NND_ROLE_OPACITY: word = &p->texOpacity; break;
        default:
            // Each user role is a single bit, NND_ROLE_USER1 shifted left by the user texture's
            // index, so at most one of the eight matches.
            for (int u = 0; u < 8; ++u)
                if (role == (NND_ROLE_USER1 << u))
                    word = &p->texUser[u];
            break;
        }
        // An unknown role sets no option and takes no slot, yet it stays counted in i and so still
        // reduces the units left for shadow maps.
        if (!word)
            continue;
        *word = value;
        p->texCoord[slot++] = t.coordSource;
    }
    p->shadowMap = ShadowMapWord(drawFlag, i);
}

void SetupGlTextures(NNS_SHADER_PROFILE* p, const NNS_MATERIAL_GL_DESC* d, uint32_t drawFlag)
{
    int32_t n = d->texCount < TextureUnits() ? d->texCount : TextureUnits();
    // The profile has eight coordinate words, and texCoord is indexed by texture number below.
    if (n > 8)
        n = 8;
    // Remembers the option chosen for the preceding texture, so that a texture with an unlisted
    // environment mode repeats it. If the first texture has such a mode, there is nothing to
    // repeat and no option is set.
    int32_t* previous = nullptr;
    int32_t i = 0;
    for (; i < n; ++i) {
        const NNS_TEXTURE_GL_DESC& t = d->textures[i];
        int32_t* option = previous;
        switch (t.envMode) {
        case GL_ADD: option = &p->texAdd; break;
        case GL_BLEND: option = &p->texModulate; break;
        case GL_REPLACE: option = &p->texBase; break;
        // Modulating the first texture makes it the base; on later textures the same mode selects
        // the modulate option.
        case GL_MODULATE: option = i == 0 ? &p->texBase : &p->texModulate; break;
        case GL_DECAL:
        case GL_COMBINE: option = &p->texDecal; break;
        default: break;
        }
        if (option)
            *option = 1;
        previous = option;
        // The lowest set coordinate bit wins, so 0x200 together with 0x800 gives 1. A sphere map
        // is marked by -1, and no bit at all means coordinate set 0.
        int32_t coord = 0;
        if (t.flags & 0x100)
            coord = 0;
        else if (t.flags & 0x200)
            coord = 1;
        else if (t.flags & 0x400)
            coord = 2;
        else if (t.flags & 0x800)
            coord = 3;
        else if (t.flags & NND_TEXFLAG_SPHERE_MAP)
            coord = -1;
        p->texCoord[i] = coord;
    }
    p->shadowMap = ShadowMapWord(drawFlag, i);
}

void SetupLighting(NNS_SHADER_PROFILE* p, uint32_t matFlags, uint32_t drawFlag, bool specular)
{
    // Returning early leaves the lighting words at the zeros nnInitShaderProfileGL put there, so
    // unlit draws share keys whatever light counts their flags carry.
    if ((matFlags & NND_MATFLAG_UNLIT) || (drawFlag & 0x80))
        return;
    p->lighting = 1;
    // Draw flags override the material: 0x400 forces specular off and wins over 0x400000, which
    // forces it on. Only with neither set does the material decide.
    if (drawFlag & 0x400)
        p->specular = 0;
    else if (drawFlag & 0x400000)
        p->specular = 1;
    else
        p->specular = specular ? 1 : 0;
    p->twoSidedLighting = (matFlags & NND_MATFLAG_TWO_SIDED_LIGHT) ? 1 : 0;
    // Two bits for each count keep both within the 0 to 3 range of their key digits. A flag of
    // 0x60000 gives two parallel lights, 6 & 3, and one point light.
    p->fragParallelLight = int32_t((drawFlag >> 16) & 3);
    p->fragPointLight = int32_t((drawFlag >> 18) & 3);
}

bool SpecularRgb(const NNS_MATERIAL_COLOR* c)
{
    return c && (c->specular[0] != 0 || c->specular[1] != 0 || c->specular[2] != 0);
}

// Binary search over the built records, then a walk over the pending ones.
int32_t FindRegistered(NNS_SHADER_NAME key)
{
    // The search relies on the sorted order the builds leave in the name list. Pending records
    // have no such guarantee, hence the linear walk after it.
    if (NNS_SHADER_MANAGER* m = nnSearchShaderManager(key.low, key.high))
        return int32_t(m - nngShaderManager);
    for (int32_t i = nngBuildShaderCurrentNum; i < nngShaderCurrentNum; ++i)
        if (nngShaderManager[i].name.low == key.low && nngShaderManager[i].name.high == key.high)
            return i;
    return -1;
}

// Shared by registration and by nnShaderPrimitive3DName, so both arrive at the same key for the
// same arguments. The environment argument matters only with a texture, and only the value 1
// selects the sphere map coordinate -1.
NNS_SHADER_PROFILE Primitive3DProfile(int32_t lit, int32_t textured, int32_t environment)
{
    NNS_SHADER_PROFILE p;
    nnInitShaderProfileGL(&p);
    p.lighting = lit ? 1 : 0;
    if (textured) {
        p.texBase = 1;
        p.texCoord[0] = environment == 1 ? -1 : 0;
    }
    return p;
}

} // namespace

int32_t nnCalcShaderManageBufferSizeGL(int32_t n)
{
    // Room for n keys followed by n records, the layout nnConfigureShaderGL cuts the buffer into.
    return n * int32_t(sizeof(NNS_SHADER_NAME) + sizeof(NNS_SHADER_MANAGER));
}

void nnSetUpShaderConfigBasicGL(NNS_SHADER_CONFIG* config)
{
    *config = NNS_SHADER_CONFIG{};
    config->halfFloat = 1;
}

int32_t nnConfigureShaderGL(const NNS_SHADER_CONFIG* config, void* buffer, int32_t n)
{
    // The settings go into each header but not into the key, so programs already built keep the
    // defines they were compiled with.
    nngShaderConfig = *config;
    // The tables live in the caller's buffer, which must stay valid as long as they are used and
    // hold what nnCalcShaderManageBufferSizeGL returns for the same n.
    nngShaderNameList = static_cast<NNS_SHADER_NAME*>(buffer);
    nngShaderManager = reinterpret_cast<NNS_SHADER_MANAGER*>(static_cast<char*>(buffer) +
                                                              size_t(n) * sizeof(NNS_SHADER_NAME));
    nngShaderMaxNum = n;
    // Resetting the counters forgets earlier records without deleting their programs;
    // nnReleaseShaderGL does that, and needs the old table to do it.
    nngShaderCurrentNum = 0;
    nngBuildShaderCurrentNum = 0;
    nngCurrentShaderManager = nullptr;
    // All ones lies above the largest key an in-range profile can produce, so it equals no real
    // shader name.
    nngPreShaderName = {0xFFFFFFFFu, 0xFFFFFFFFu};
    NNS_SHADER_PROFILE p;
    nnInitShaderProfileGL(&p);
    nngFixedShaderName = nnGetShaderName(&p);
    p.texBase = 1;
    nngPrintShaderName = nnGetShaderName(&p);
    return nnRegistDefaultShader();
}

// In their order; equal keys land on one record, so six records result.
int32_t nnRegistDefaultShader()
{
    // The fixed and print keys equal the untextured and plainly textured unlit 3D cases, and the
    // 2D calls repeat both. That leaves four new ones from the list: unlit with environment, and
    // lit plain, textured and with environment.
    nnRegistShaderNameGL(nngFixedShaderName.low, nngFixedShaderName.high);
    nnRegistShaderNameGL(nngPrintShaderName.low, nngPrintShaderName.high);
    nnRegistPrimitive2DShaderGL(0);
    int32_t r = nnRegistPrimitive2DShaderGL(1);
    static const int32_t k3d[6][3] = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
    for (const auto& c : k3d)
        r = nnRegistPrimitive3DShaderGL(c[0], c[1], c[2]);
    return r;
}

void nnInitShaderProfileGL(NNS_SHADER_PROFILE* profile) { *profile = NNS_SHADER_PROFILE{}; }

int32_t nnSetupShaderProfile(NNS_SHADER_PROFILE* profile, const NNS_MATERIALPTR* material,
                             const NNS_VTXLISTPTR* vtxList, uint32_t, uint32_t, uint32_t,
                             uint32_t drawFlag, uint32_t highFlag)
{
    // Starting from zeros matters because the steps below mostly write only the options that are
    // present. It also means an unknown material kind returns -1 with an empty profile.
    nnInitShaderProfileGL(profile);
    if (material->kind & NND_MATERIAL_STDSHADER) {
        const NNS_MATERIAL_STDSHADER_DESC* d = material->std;
        const NNS_MATERIAL_COLOR* c = d->color;
        // Specular needs both a nonzero level and a nonzero red, green or blue component; a
        // material without a colour block counts as having none.
        SetupLighting(profile, d->flags, drawFlag, c && c->specularLevel != 0 && SpecularRgb(c));
        // Draw flag 0x800 drops the shadow maps along with the textures, since the shadow word is
        // set inside the texture setup.
        if (!(drawFlag & 0x800))
            SetupStdShaderTextures(profile, d, drawFlag);
        int32_t user = 0;
        if (material->kind & NND_MATERIAL_USERPROFILE)
            user = int32_t(reinterpret_cast<const NNS_MATERIAL_STDSHADER_DESC_PROFILE*>(d)->userProfile);
        // Tests the lighting word that SetupLighting has just decided, so this must come after it:
        // a draw flag that turns lighting off also withholds this bit.
        if ((d->shader & NND_SHADERWORD_PROFILE_4_LIT) && profile->lighting)
            user |= 4;
        if (d->shader & NND_SHADERWORD_PROFILE_8)
            user |= 8;
        profile->userProfile = user;
    } else if (material->kind & NND_MATERIAL_GL) {
        const NNS_MATERIAL_GL_DESC* d = material->gl;
        SetupLighting(profile, d->flags, drawFlag, SpecularRgb(d->color));
        if (!(drawFlag & 0x800))
            SetupGlTextures(profile, d, drawFlag);
    } else {
        return -1;
    }
    profile->userProfileDrawObj = int32_t((highFlag >> 4) & 0xF);
    if ((highFlag & 0x4) && vtxList && (vtxList->kind & NND_VTXLIST_GL) &&
        (vtxList->gl->format & NND_VTXFMT_MTXINDEX)) {
        const NNS_VTXLIST_GL_DESC* v = vtxList->gl;
        for (int32_t i = 0; i < v->arrayCount; ++i)
            if (v->arrays[i].kind == NND_VTXFMT_MTXINDEX) {
                // The component count of the matrix index array becomes the blend level. The build
                // binds the index attribute from level 1 and the weight attribute from level 2.
                profile->vertexBlend = v->arrays[i].components;
                break;
            }
    }
    // High-word flags take options away: 0x100 the normal map, 0x200 to 0x8000 the
    // specular to opacity textures, 0x10000 to 0x800000 the user textures.
    static const int kCleared[8] = {5, 8, 9, 10, 11, 12, 13, 14};
    // Clearing comes last so that these flags win over whatever the material asked for. For
    // example, 0x200 is bit 1 of the first group and zeroes word 8.
    int32_t* w = Words(profile);
    for (int b = 0; b < 8; ++b)
        if (highFlag & (0x100u << b))
            w[kCleared[b]] = 0;
    for (int u = 0; u < 8; ++u)
        if (highFlag & (0x10000u << u))
            profile->texUser[u] = 0;
    return 0;
}

NNS_SHADER_NAME nnGetShaderName(const NNS_SHADER_PROFILE* profile)
{
    const int32_t* w = Words(profile);
    uint64_t key = 0;
    uint64_t scale = 1;
    for (const NNS_SHADER_PROFILE_RANGE& r : nnsShaderProfileToNameTable) {
        // Mixed-radix packing: each word, less its minimum, is a digit scaled by the product of
        // the ranges before it. Word 0 at 1 and word 3 at 2 add 1 + 2 * 8 = 17. A value outside
        // its range would spill into other digits and could produce another profile's key.
        key += uint64_t(int64_t(w[r.word]) - r.minimum) * scale;
        scale *= uint64_t(r.maximum - r.minimum + 1);
    }
    return {uint32_t(key), uint32_t(key >> 32)};
}

void nnGetShaderProfile(NNS_SHADER_PROFILE* profile, uint32_t low, uint32_t high)
{
    int32_t* w = Words(profile);
    uint64_t key = uint64_t(high) << 32 | low;
    // Undoes nnGetShaderName by peeling digits off in the same order. From 17, the remainders are
    // 1, 0, 0 and then 2 for word 3. FallBack depends on this round trip to find the keys of
    // simpler profiles.
    for (const NNS_SHADER_PROFILE_RANGE& r : nnsShaderProfileToNameTable) {
        const uint64_t radix = uint64_t(r.maximum - r.minimum + 1);
        w[r.word] = int32_t(key % radix) + r.minimum;
        key /= radix;
    }
}

namespace {

struct HeaderWriter {
    char* out;
    int used = 0;

    void Line(const char* prefix, const char* name, int32_t v, bool number)
    {
        // Keeps the last byte of the area out of the text, so the zero byte snprintf writes still
        // falls inside the area even when it is full.
        const int room = NND_SHADER_HEADER_SIZE - 1 - used;
        if (room <= 0)
            return;
        // The number form leaves a space where a minus sign would go: 2 is written as ( 2) and -1
        // as (-1), while the flag form writes (2).
        const int n = snprintf(out + used, size_t(room) + 1,
                               number ? "%s %s%s (% d)\n" : "%s %s%s (%d)\n", "#define", prefix,
                               name, v);
        // snprintf returns the length the full line would have had, so a cut line must count only
        // as the room it filled. After that no room is left and later lines are dropped.
        used += n < room ? n : room;
    }
    void Flag(const char* prefix, const char* name, int32_t v) { Line(prefix, name, v, false); }
    void Number(const char* prefix, const char* name, int32_t v) { Line(prefix, name, v, true); }
};

} // namespace

// Writes exactly NND_SHADER_HEADER_SIZE bytes, which the area must provide. The shader source lies
// directly behind it, and the two are compiled as one string.
void nnMakeShaderHeader(char* area, const NNS_SHADER_PROFILE* p)
{
    static const char kProf[] = "NNGLD_PROF_";
    static const char kOpt[] = "NNGLD_OPT_";
    const NNS_SHADER_CONFIG& c = nngShaderConfig;
    HeaderWriter h{area};
    h.Flag(kProf, "NORMALIZE_VTX_NORMAL", c.normalizeVtxNormal);
    h.Flag(kProf, "RESCALE_NORMAL", c.rescaleNormal);
    h.Flag(kProf, "VTX_SPECULAR", c.vtxSpecular);
    h.Number(kProf, "MAX_PARALLEL_LIGHT", c.maxParallelLight);
    h.Number(kProf, "MAX_POINT_LIGHT", c.maxPointLight);
    h.Number(kProf, "MAX_SPOT_LIGHT", c.maxSpotLight);
    h.Flag(kProf, "LIGHT_AMBIENT", c.lightAmbient);
    h.Number(kProf, "POINTLIGHT_DISTATTEN", c.pointLightDistAtten);
    h.Number(kProf, "SPOTLIGHT_DISTATTEN", c.spotLightDistAtten);
    h.Flag(kProf, "CALC_VTX_BINORMAL", c.calcVtxBinormal);
    h.Number(kProf, "FOG_MODEL", c.fogModel);
    h.Flag(kProf, "DISTANCE_FOG", c.distanceFog);
    h.Flag(kProf, "FRAG_FOG", c.fragFog);
    h.Flag(kProf, "MAX_USER_UNIFORM", c.maxUserUniform);
    h.Flag(kProf, "HALF_FLOAT", c.halfFloat);
    h.Flag(kProf, "NO_SCALE_ENVELOPE", c.noScaleEnvelope);

    h.Flag(kOpt, "LIGHTING", p->lighting);
    h.Flag(kOpt, "SPECULAR", p->specular);
    h.Flag(kOpt, "TWOSIDED_LIGHTING", p->twoSidedLighting);
    h.Flag(kOpt, "TANGENT_SPACE", p->normalMap != 0);
    h.Flag(kOpt, "FRAG_LIGHTING", p->fragParallelLight >= 1 || p->fragPointLight >= 1);
    h.Number(kOpt, "NUM_FRAG_PARALLEL_LIGHT", p->fragParallelLight);
    h.Number(kOpt, "NUM_FRAG_POINT_LIGHT", p->fragPointLight);

    // Each present texture takes the next unit and the next coordinate slot.
    int32_t unit = 0;
    int32_t slot = 0;
    // Hands out stored coordinate sources in the order the options are written. Absent textures
    // take no slot, and a present one past the last slot reads as coordinate set 0.
    auto coord = [&](bool present) {
        if (!present)
            return 0;
        const int32_t s = slot++;
        return s < NND_SHADER_COORD_SLOTS ? p->texCoord[s] : 0;
    };
    // An absent texture gets unit -1 and coordinate 0 without advancing either counter, so units
    // stay consecutive. With normal map, base and a decal level of 2, the units are 0, 1, 2 and 3,
    // and the third decal gets -1.
    auto texture = [&](const char* texName, const char* coordName, bool present) {
        h.Number(kOpt, texName, present ? unit++ : -1);
        h.Number(kOpt, coordName, coord(present));
    };
    const bool normal = p->normalMap != 0;
    h.Number(kOpt, "TEX_NORMAL", normal ? unit++ : -1);
    h.Number(kOpt, "NORMALMAP_AXLY", p->normalMap == 2);
    h.Number(kOpt, "TEXCOORD_NORMAL", coord(normal));
    texture("TEX_BASE", "TEXCOORD_BASE", p->texBase != 0);
    texture("TEX_DECAL", "TEXCOORD_DECAL", p->texDecal >= 1);
    texture("TEX_DECAL2", "TEXCOORD_DECAL2", p->texDecal >= 2);
    texture("TEX_DECAL3", "TEXCOORD_DECAL3", p->texDecal >= 3);
    texture("TEX_SPECULAR", "TEXCOORD_SPECULAR", p->texSpecular != 0);
    texture("TEX_SHININESS", "TEXCOORD_SHININESS", p->texShininess != 0);
    h.Number(kOpt, "TEX_DUALPARABOLOID", p->texDualParaboloid ? unit++ : -1);
    texture("TEX_ENVMASK", "TEXCOORD_ENVMASK", p->texEnvMask != 0);
    texture("TEX_MODULATE", "TEXCOORD_MODULATE", p->texModulate != 0);
    texture("TEX_ADD", "TEXCOORD_ADD", p->texAdd != 0);
    texture("TEX_OPACITY", "TEXCOORD_OPACITY", p->texOpacity != 0);
    for (int u = 0; u < 8; ++u) {
        char tex[16];
        char crd[24];
        snprintf(tex, sizeof tex, "TEX_USER%d", u + 1);
        snprintf(crd, sizeof crd, "TEXCOORD_USER%d", u + 1);
        texture(tex, crd, p->texUser[u] != 0);
    }
    // Shadow maps take the units after all material textures, and have no coordinate define.
    h.Number(kOpt, "TEX_SHADOW", p->shadowMap >= 1 ? unit++ : -1);
    h.Number(kOpt, "TEX_SHADOW2", p->shadowMap >= 2 ? unit++ : -1);

    h.Number("", "NNGLD_USER_PROFILE", p->userProfile);
    h.Number("", "NNGLD_USER_PROFILE_DRAWOBJ", p->userProfileDrawObj);
    h.Number(kOpt, "VERTEX_BLEND", p->vertexBlend);

    // Spaces overwrite the zero byte left by the last line; otherwise the compiler would see the
    // text end there and never reach the source. The closing newline keeps the source's first line
    // separate from the header.
    memset(area + h.used, ' ', size_t(NND_SHADER_HEADER_SIZE - 1 - h.used));
    area[NND_SHADER_HEADER_SIZE - 1] = '\n';
}

// Returns the index of a record that already exists, -1 when the table is full, or the new record
// count after adding one. Only the sign means the same in each case.
int32_t nnRegistShaderNameGL(uint32_t low, uint32_t high)
{
    const int32_t found = FindRegistered({low, high});
    if (found >= 0)
        return found;
    if (nngShaderCurrentNum >= nngShaderMaxNum)
        return -1;
    NNS_SHADER_MANAGER& m = nngShaderManager[nngShaderCurrentNum];
    m.name = {low, high};
    // Program 0 marks the record as waiting for a build. Location -1 is GL's value for an absent
    // uniform, and a successful link replaces it with the real locations.
    m.program = 0;
    for (int32_t& u : m.uniform)
        u = -1;
    return ++nngShaderCurrentNum;
}

int32_t nnRegistShaderProfileGL(const NNS_SHADER_PROFILE* profile)
{
    const NNS_SHADER_NAME key = nnGetShaderName(profile);
    return nnRegistShaderNameGL(key.low, key.high);
}

// Visits each mesh set of each subobject, so a profile may be passed more than once. The profile
// is a local that lasts only for the call, and a negative result from the callback ends the walk
// with -1. An object without mesh sets succeeds.
int32_t nnForEachObjectShaderProfile(const NNS_OBJECT* object, uint32_t drawFlag, uint32_t highFlag,
                                     int32_t (*each)(const NNS_SHADER_PROFILE* profile, void* user), void* user)
{
    for (int32_t s = 0; s < object->subobjCount; ++s) {
        const NNS_OBJECT_SUBOBJ& sub = object->subobjs[s];
        for (int32_t k = 0; k < sub.meshSetCount; ++k) {
            const NNS_OBJECT_MESHSET& ms = sub.meshSets[k];
            // Indexes come from model data: one out of range fails like a bad profile.
            if (ms.material < 0 || ms.material >= object->materialCount || ms.vtxList < 0 ||
                ms.vtxList >= object->vtxListCount)
                return -1;
            NNS_SHADER_PROFILE p;
            if (nnSetupShaderProfile(&p, &object->materials[ms.material],
                                     &object->vtxLists[ms.vtxList], 0, 0, 0, drawFlag, highFlag) < 0)
                return -1;
            if (each(&p, user) < 0)
                return -1;
        }
    }
    return 0;
}

int32_t nnRegistObjectShaderProfilesGL(const NNS_OBJECT* object, uint32_t drawFlag,
                                       uint32_t highFlag)
{
    const auto regist = [](const NNS_SHADER_PROFILE* p, void*) { return nnRegistShaderProfileGL(p); };
    // On failure, the profiles registered before it stay in the table. On success the result is
    // the total number of records, not how many this object added.
    if (nnForEachObjectShaderProfile(object, drawFlag, highFlag, regist, nullptr) < 0)
        return -1;
    return nngShaderCurrentNum;
}

int32_t nnGetCurrentShaderProfileNumberGL() { return nngShaderCurrentNum; }

int32_t nnaGetShaderBuildNum(int32_t* built, int32_t* registered)
{
    if (built)
        *built = nngBuildShaderCurrentNum;
    if (registered)
        *registered = nngShaderCurrentNum;
    // The difference is the number of records still pending; either output pointer may be null.
    return nngShaderCurrentNum - nngBuildShaderCurrentNum;
}

NNS_SHADER_NAME* nnGetShaderNameListGL()
{
    // Copies the pending keys behind the built ones, which leaves the part used by the binary
    // search untouched. The result points at the live table, so later registrations are missing
    // until the next call and builds may reorder it.
    for (int32_t i = nngBuildShaderCurrentNum; i < nngShaderCurrentNum; ++i)
        nngShaderNameList[i] = nngShaderManager[i].name;
    return nngShaderNameList;
}

int32_t nnRegistPrimitive2DShaderGL(int32_t textured)
{
    // Uses the keys stored by nnConfigureShaderGL rather than making a profile.
    const NNS_SHADER_NAME key = textured ? nngPrintShaderName : nngFixedShaderName;
    return nnRegistShaderNameGL(key.low, key.high);
}

int32_t nnRegistPrimitive3DShaderGL(int32_t lit, int32_t textured, int32_t environment)
{
    const NNS_SHADER_PROFILE p = Primitive3DProfile(lit, textured, environment);
    return nnRegistShaderProfileGL(&p);
}

// Gives the key without registering it, so the record exists only if nnRegistPrimitive3DShaderGL
// or an equal profile put it there.
NNS_SHADER_NAME nnShaderPrimitive3DName(int32_t lit, int32_t textured, int32_t environment)
{
    const NNS_SHADER_PROFILE p = Primitive3DProfile(lit, textured, environment);
    return nnGetShaderName(&p);
}

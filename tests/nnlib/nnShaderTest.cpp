/*
 * Tests the shader manager without a GL context, from profile to key, define block, build, search
 * and bind. FakeCompiler takes the place of the GL compiler and writes to the shared call log,
 * while the fixture installs it, configures a manager over its own buffer and undoes both after
 * the test. The usual path is to register profiles, call BuildAll, then look a key up or bind it
 * and read the log. A search finds only records that count as built. Much of the state is global,
 * so tests set it before use and put it back.
 */
#include <gtest/gtest.h>

#include "nnlib/Material/nnMaterial.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/System/nnSystem.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/fixtures/NnShaderManagerScope.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The recording table with a pretend compiler: objects get fresh names, a shader
// compiles unless Refuse says no to its text, programs always link, and a uniform's
// location is its index in the record's name table.
struct FakeCompiler {
    // Gets the whole text handed to the compiler, define block included, so a test can refuse one
    // profile by the defines it asks for. It outlives a test, which is why SetUp puts back the
    // version that refuses nothing.
    static inline std::function<bool(const std::string&)> Refuse = [](const std::string&) { return false; };
    // One counter serves programs and shaders and is not reset between tests, so a handle names
    // one object in the log; starting at 100 keeps it clear of 0, the value for no program.
    static inline uint32_t next = 100;
    // The latest source by shader handle. Entries stay across tests, so a test that reads the map
    // clears it first.
    static inline std::map<uint32_t, std::string> texts;
    static inline int compiles = 0;

    static GLhandleARB Create()
    {
        // Logged with the handle about to be given out, so creations can later be balanced against
        // glDeleteObjectARB calls.
        NnGlCallLog().push_back({"glCreateProgramObjectARB", {double(next)}});
        return next++;
    }
    static GLhandleARB CreateShader(GLenum)
    {
        NnGlCallLog().push_back({"glCreateShaderObjectARB", {double(next)}});
        return next++;
    }
    // Only the first string is kept, read up to its zero byte; count and lengths are ignored, so
    // header and source must come as one terminated text.
    static void Source(GLhandleARB s, GLsizei, const GLcharARB** t, const GLint*) { texts[s] = *t; }
    static void Compile(GLhandleARB) { ++compiles; }
    static void Param(GLhandleARB o, GLenum pname, GLint* out)
    {
        // The verdict falls here and not in Compile: a compile-status query runs Refuse on the
        // stored text, and any other query, the link status among them, answers 1.
        NnGlCallLog().push_back({"glGetObjectParameterivARB", {double(o), double(pname)}});
        *out = pname == GL_OBJECT_COMPILE_STATUS_ARB ? !Refuse(texts[o]) : 1;
    }
    static GLint Location(GLhandleARB, const GLcharARB* name)
    {
        // With the index as location, tests can look a sent uniform up by its NND_SHU constant; an
        // unknown name gives -1, as in GL.
        for (int i = 0; i < NND_SHU_COUNT; ++i)
            if (strcmp(name, nngShaderUniformNames[i]) == 0)
                return i;
        return -1;
    }
    static NnGlTable Table()
    {
        // Starts from the recorder's table, so entries not replaced below keep its behaviour.
        // Source, Compile and Location replace theirs without logging.
        NnGlTable t = nn_gl_recorder::kTable;
        t.CreateProgramObjectARB = &Create;
        t.CreateShaderObjectARB = &CreateShader;
        t.ShaderSourceARB = &Source;
        t.CompileShaderARB = &Compile;
        t.GetObjectParameterivARB = &Param;
        t.GetUniformLocationARB = &Location;
        return t;
    }
};

class Shader : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table is a member because its address is handed over; it has to live until TearDown
        // installs nullptr.
        table_ = FakeCompiler::Table();
        nnSetGlTable(&table_);
        NnGlCallLog().clear();
        FakeCompiler::Refuse = [](const std::string&) { return false; };
        FakeCompiler::compiles = 0;
        // Plenty of units, so only a test that lowers this number meets the limit; setting it here
        // also undoes such a change.
        nngGLExtensions.textureImageUnits = 32;
        nnSetUpShaderConfigBasicGL(&config_);
        config_.maxParallelLight = config_.maxPointLight = config_.maxSpotLight = 4;
        // The manager goes back as it was found when the test ends: it points into
        // buffer_, which the next test of the program must not find.
        scope_.emplace();
        Configure(64);
    }
    void TearDown() override
    {
        nnaReleaseShaderSource();
        scope_.reset();
        nnSetGlTable(nullptr);
        // These counts are globals that the bind test raises; left set, they would change the
        // light counts a later test sends.
        nngNumParallelLight = nngNumPointLight = nngNumSpotLight = 0;
    }
    // May be called again inside a test to start over with room for n records; it returns the
    // number of registered defaults, or -1 when they do not fit. Reassigning buffer_ drops the old
    // records, so pointers to them must not be kept.
    int32_t Configure(int32_t n)
    {
        buffer_.assign(size_t(nnCalcShaderManageBufferSizeGL(n)), 0);
        return nnConfigureShaderGL(&config_, buffer_.data(), n);
    }
    // The sources can stay trivial because the fake compiler judges only the text it is given,
    // where the define block is what differs between records. Records that already hold a program
    // are not compiled again.
    void BuildAll()
    {
        const char vs[] = "void main() {}\n";
        const char fs[] = "void main() {}\n";
        work_.assign(size_t(nnCalcBuildShaderWorkBufferSizeGL(int32_t(strlen(vs)), int32_t(strlen(fs)))), 0);
        nnBuildShaderGL(work_.data(), vs, int32_t(strlen(vs)), fs, int32_t(strlen(fs)));
    }
    static std::vector<std::string> CallNames()
    {
        std::vector<std::string> n;
        for (const NnGlCall& c : NnGlCallLog())
            n.push_back(c.name);
        return n;
    }
    static int Count(const std::string& name)
    {
        const auto n = CallNames();
        return int(std::count(n.begin(), n.end(), name));
    }

    NnGlTable table_;
    NNS_SHADER_CONFIG config_;
    std::optional<NnShaderManagerScope> scope_;
    std::vector<char> buffer_;
    std::vector<char> work_;
};

// Treats the profile as a plain array of 32-bit words, numbered as in the range table; w must be
// below NND_SHADER_PROFILE_WORDS.
int32_t& Word(NNS_SHADER_PROFILE& p, int w) { return reinterpret_cast<int32_t*>(&p)[w]; }

// Puts the high word on top, so comparing two results as numbers compares the keys: low 12345 with
// high 1 becomes 0x100003039.
uint64_t Key64(NNS_SHADER_NAME k) { return uint64_t(k.high) << 32 | k.low; }

// Draws each listed word from its own range, ends included. The profile starts unset, so the table
// has to list every word or the memcmp checks would compare leftovers.
NNS_SHADER_PROFILE RandomProfile(std::mt19937& rng)
{
    NNS_SHADER_PROFILE p;
    for (const NNS_SHADER_PROFILE_RANGE& r : nnsShaderProfileToNameTable)
        Word(p, r.word) = std::uniform_int_distribution<int32_t>(r.minimum, r.maximum)(rng);
    return p;
}

} // namespace

// ---------------------------------------------------------------------------
// Keys.

TEST(nnShaderKey, RoundTripsEveryWordAtItsEndsAndRandomProfiles)
{
    std::mt19937 rng(7);
    for (const NNS_SHADER_PROFILE_RANGE& r : nnsShaderProfileToNameTable) {
        // One word sits at an end of its range while the others stay random, so a wrong radix or
        // offset for it is not hidden by neighbours at zero.
        for (int32_t v : {r.minimum, r.maximum}) {
            NNS_SHADER_PROFILE p = RandomProfile(rng);
            Word(p, r.word) = v;
            const NNS_SHADER_NAME k = nnGetShaderName(&p);
            NNS_SHADER_PROFILE back;
            nnGetShaderProfile(&back, k.low, k.high);
            EXPECT_EQ(0, memcmp(&p, &back, sizeof p)) << "word " << r.word << " = " << v;
        }
    }
    for (int i = 0; i < 2000; ++i) {
        const NNS_SHADER_PROFILE p = RandomProfile(rng);
        const NNS_SHADER_NAME k = nnGetShaderName(&p);
        NNS_SHADER_PROFILE back;
        nnGetShaderProfile(&back, k.low, k.high);
        ASSERT_EQ(0, memcmp(&p, &back, sizeof p));
    }
}

// The key orders profiles by their last word first, as an unsigned 64-bit number;
// the largest profile is one below the product of the radices, below 2^61.
TEST(nnShaderKey, OrdersAsUnsigned64BitsWithWord34MostSignificant)
{
    // With each word at its top the key is the largest one: two words of 2 and 3 values would give
    // 1 + 2 * 2 = 5, one below their product 6.
    NNS_SHADER_PROFILE top;
    uint64_t product = 1;
    for (const NNS_SHADER_PROFILE_RANGE& r : nnsShaderProfileToNameTable) {
        Word(top, r.word) = r.maximum;
        // The radix is the count of values, so a range from -3 to 4 would count 8.
        product *= uint64_t(r.maximum - r.minimum + 1);
        ASSERT_LT(product, uint64_t(1) << 61);  // each partial product is below the whole
    }
    EXPECT_EQ(product - 1, Key64(nnGetShaderName(&top)));

    std::mt19937 rng(11);
    for (int i = 0; i < 2000; ++i) {
        const NNS_SHADER_PROFILE a = RandomProfile(rng);
        NNS_SHADER_PROFILE b = RandomProfile(rng);
        // Two random profiles nearly always differ near the top; sharing words 10 and up moves the
        // decision into words 0 to 9.
        if (i % 3 == 0)  // often equal in the high words, so low words decide
            for (int w = 10; w < NND_SHADER_PROFILE_WORDS; ++w)
                Word(b, w) = Word(const_cast<NNS_SHADER_PROFILE&>(a), w);
        // Lexicographic from word 34 down.
        int expect = 0;
        // The loop ends at the first word that differs, counted from the top; equal profiles leave
        // expect at 0.
        for (int w = NND_SHADER_PROFILE_WORDS - 1; w >= 0 && expect == 0; --w) {
            const int32_t x = reinterpret_cast<const int32_t*>(&a)[w];
            const int32_t y = Word(b, w);
            expect = x < y ? -1 : x > y ? 1 : 0;
        }
        const uint64_t ka = Key64(nnGetShaderName(&a));
        const uint64_t kb = Key64(nnGetShaderName(&b));
        EXPECT_EQ(expect, ka < kb ? -1 : ka > kb ? 1 : 0);
        NNS_SHADER_MANAGER ma{}, mb{};
        ma.name = nnGetShaderName(&a);
        mb.name = nnGetShaderName(&b);
        EXPECT_EQ(expect, nnCompareShaderManager(&ma, &mb));
    }
    // A high word with its top bit set still sorts above.
    NNS_SHADER_MANAGER lo{}, hi{};
    // Read as signed, 0x80000000 would be negative and sort below 0x7FFFFFFF. The low words lean
    // the other way, so comparing them first would fail too.
    lo.name = {0xFFFFFFFFu, 0x7FFFFFFFu};
    hi.name = {0u, 0x80000000u};
    EXPECT_LT(nnCompareShaderManager(&lo, &hi), 0);
}

// ---------------------------------------------------------------------------
// Header.

namespace {

// The define block written out from the rules, independently of the library.
std::string ExpectedHeader(const NNS_SHADER_CONFIG& c, const NNS_SHADER_PROFILE& p)
{
    std::string out;
    // Counts and indexes get a blank in place of the sign and switches do not, so 3 prints as (
    // 3), -1 as (-1) and a switch as (1).
    auto line = [&out](const std::string& prefix, const std::string& name, int v, bool number) {
        char b[128];
        snprintf(b, sizeof b, "#define %s%s (%s%d)\n", prefix.c_str(), name.c_str(),
                 number && v >= 0 ? " " : "", v);
        out += b;
    };
    const std::string P = "NNGLD_PROF_", O = "NNGLD_OPT_";
    line(P, "NORMALIZE_VTX_NORMAL", c.normalizeVtxNormal, false);
    line(P, "RESCALE_NORMAL", c.rescaleNormal, false);
    line(P, "VTX_SPECULAR", c.vtxSpecular, false);
    line(P, "MAX_PARALLEL_LIGHT", c.maxParallelLight, true);
    line(P, "MAX_POINT_LIGHT", c.maxPointLight, true);
    line(P, "MAX_SPOT_LIGHT", c.maxSpotLight, true);
    line(P, "LIGHT_AMBIENT", c.lightAmbient, false);
    line(P, "POINTLIGHT_DISTATTEN", c.pointLightDistAtten, true);
    line(P, "SPOTLIGHT_DISTATTEN", c.spotLightDistAtten, true);
    line(P, "CALC_VTX_BINORMAL", c.calcVtxBinormal, false);
    line(P, "FOG_MODEL", c.fogModel, true);
    line(P, "DISTANCE_FOG", c.distanceFog, false);
    line(P, "FRAG_FOG", c.fragFog, false);
    line(P, "MAX_USER_UNIFORM", c.maxUserUniform, false);
    line(P, "HALF_FLOAT", c.halfFloat, false);
    line(P, "NO_SCALE_ENVELOPE", c.noScaleEnvelope, false);
    line(O, "LIGHTING", p.lighting, false);
    line(O, "SPECULAR", p.specular, false);
    line(O, "TWOSIDED_LIGHTING", p.twoSidedLighting, false);
    line(O, "TANGENT_SPACE", p.normalMap ? 1 : 0, false);
    line(O, "FRAG_LIGHTING", (p.fragParallelLight || p.fragPointLight) ? 1 : 0, false);
    line(O, "NUM_FRAG_PARALLEL_LIGHT", p.fragParallelLight, true);
    line(O, "NUM_FRAG_POINT_LIGHT", p.fragPointLight, true);
    int unit = 0, slot = 0;
    // unit counts the textures present so far, slot only those that also take coordinates. With
    // normal map, base, dual-paraboloid and environment mask on, the mask gets unit 3 but reads
    // texCoord[2].
    auto tex = [&](const std::string& name, bool present, bool hasCoord) {
        line(O, "TEX_" + name, present ? unit++ : -1, true);
        if (name == "NORMAL")
            line(O, "NORMALMAP_AXLY", p.normalMap == 2 ? 1 : 0, true);
        // A profile has eight coordinate slots; a ninth texture with coordinates prints 0, as an
        // absent one does.
        if (hasCoord)
            line(O, "TEXCOORD_" + name, present && slot < 8 ? p.texCoord[slot] : 0, true);
        if (present && hasCoord)
            ++slot;
    };
    tex("NORMAL", p.normalMap != 0, true);
    tex("BASE", p.texBase != 0, true);
    tex("DECAL", p.texDecal >= 1, true);
    tex("DECAL2", p.texDecal >= 2, true);
    tex("DECAL3", p.texDecal >= 3, true);
    tex("SPECULAR", p.texSpecular != 0, true);
    tex("SHININESS", p.texShininess != 0, true);
    tex("DUALPARABOLOID", p.texDualParaboloid != 0, false);
    tex("ENVMASK", p.texEnvMask != 0, true);
    tex("MODULATE", p.texModulate != 0, true);
    tex("ADD", p.texAdd != 0, true);
    tex("OPACITY", p.texOpacity != 0, true);
    for (int u = 0; u < 8; ++u)
        tex("USER" + std::to_string(u + 1), p.texUser[u] != 0, true);
    // Shadow maps continue the unit count after the textures and take no coordinate slot.
    line(O, "TEX_SHADOW", p.shadowMap >= 1 ? unit++ : -1, true);
    line(O, "TEX_SHADOW2", p.shadowMap >= 2 ? unit++ : -1, true);
    line("", "NNGLD_USER_PROFILE", p.userProfile, true);
    line("", "NNGLD_USER_PROFILE_DRAWOBJ", p.userProfileDrawObj, true);
    line(O, "VERTEX_BLEND", p.vertexBlend, true);
    // Blanks up to 2999 and a newline make the block 3000 bytes whatever the profile, so the
    // source that follows starts at a fixed offset.
    out.resize(2999, ' ');
    out += '\n';
    return out;
}

} // namespace

TEST_F(Shader, HeaderMatchesTheRulesByteForByte)
{
    config_.lightAmbient = 1;
    config_.fogModel = 2;
    config_.maxUserUniform = 16;
    // The header call takes only the area and the profile, so the changed settings reach it
    // through the configured manager.
    Configure(16);
    // Normal map, base, dual-paraboloid and environment mask: the first three take
    // units 0 to 2, the mask unit 3 with the third coordinate slot.
    NNS_SHADER_PROFILE a;
    nnInitShaderProfileGL(&a);
    a.lighting = a.specular = 1;
    a.fragPointLight = 3;
    a.normalMap = 2;
    a.texBase = 1;
    a.texDualParaboloid = 1;
    a.texEnvMask = 1;
    a.texCoord[0] = 0;
    a.texCoord[1] = 1;
    a.texCoord[2] = -1;
    a.shadowMap = 2;
    a.userProfile = 12;
    a.vertexBlend = 4;
    std::mt19937 rng(3);
    std::vector<NNS_SHADER_PROFILE> cases = {a, RandomProfile(rng), RandomProfile(rng)};
    // Ranges that start at -3 get -3 and the others their top, then the coordinate slots are set
    // to -3 up to 4. More than eight textures now ask for coordinates, which reaches the rule for
    // missing slots.
    NNS_SHADER_PROFILE all;
    for (const NNS_SHADER_PROFILE_RANGE& r : nnsShaderProfileToNameTable)
        Word(all, r.word) = r.minimum == -3 ? -3 : r.maximum;
    for (int s = 0; s < 8; ++s)
        all.texCoord[s] = s - 3;
    cases.push_back(all);
    for (const NNS_SHADER_PROFILE& p : cases) {
        std::string area(NND_SHADER_HEADER_SIZE, '\0');
        nnMakeShaderHeader(area.data(), &p);
        EXPECT_EQ(ExpectedHeader(config_, p), area);
    }
    std::string area(NND_SHADER_HEADER_SIZE, '\0');
    nnMakeShaderHeader(area.data(), &a);
    // Literal text, so a formatting slip made alike in ExpectedHeader and the library would still
    // show.
    EXPECT_NE(std::string::npos, area.find("#define NNGLD_OPT_TEX_NORMAL ( 0)\n#define NNGLD_OPT_NORMALMAP_AXLY ( 1)\n"));
    EXPECT_NE(std::string::npos, area.find("#define NNGLD_OPT_TEX_DUALPARABOLOID ( 2)\n#define NNGLD_OPT_TEX_ENVMASK ( 3)\n"
                                           "#define NNGLD_OPT_TEXCOORD_ENVMASK (-1)\n"));
    EXPECT_NE(std::string::npos, area.find("#define NNGLD_OPT_LIGHTING (1)\n"));
    EXPECT_NE(std::string::npos, area.find("#define NNGLD_OPT_NUM_FRAG_POINT_LIGHT ( 3)\n"));
}

// ---------------------------------------------------------------------------
// Profiles from materials.

namespace {

// Builds one material from pairs of role flags and coordinate source. desc and ptr point into the
// object itself, so it has to stay alive while ptr is in use, and a copy would still point at the
// first one's fields.
struct StdMaterial {
    NNS_MATERIAL_COLOR color{};
    std::vector<NNS_TEXTURE_STDSHADER_DESC> textures;
    NNS_MATERIAL_STDSHADER_DESC_PROFILE desc{};
    NNS_MATERIALPTR ptr{};

    StdMaterial(std::vector<std::pair<uint32_t, int32_t>> roles, uint32_t kind = NND_MATERIAL_STDSHADER)
    {
        for (auto [flags, coord] : roles) {
            NNS_TEXTURE_STDSHADER_DESC t{};
            t.flags = flags;
            t.coordSource = coord;
            // Each texture gets its own value by position, 0.25, 0.5, 0.75 and on, so a sent
            // parameter tells which texture it came from.
            t.param = 0.25f * float(textures.size() + 1);
            textures.push_back(t);
            desc.desc.roleMask |= flags & NND_TEXFLAG_ROLE;
        }
        // The pointers are taken after the loop, because push_back may move the array.
        desc.desc.color = &color;
        desc.desc.texCount = int32_t(textures.size());
        desc.desc.textures = textures.data();
        ptr.kind = kind;
        ptr.std = &desc.desc;
    }
};

// The same arrangement for the fixed-function kind, where a stage gives an environment mode
// instead of a role; here too ptr points into the object.
struct GlMaterial {
    NNS_MATERIAL_COLOR color{};
    std::vector<NNS_TEXTURE_GL_DESC> textures;
    NNS_MATERIAL_GL_DESC desc{};
    NNS_MATERIALPTR ptr{};

    GlMaterial(std::vector<std::pair<uint32_t, uint32_t>> stages)  // {env mode, flags}
    {
        for (auto [mode, flags] : stages) {
            NNS_TEXTURE_GL_DESC t{};
            t.envMode = mode;
            t.flags = flags;
            textures.push_back(t);
        }
        desc.color = &color;
        desc.texCount = int32_t(textures.size());
        desc.textures = textures.data();
        ptr.kind = NND_MATERIAL_GL;
        ptr.gl = &desc;
    }
};

// A failure is reported but the profile is returned all the same: ASSERT works only in functions
// that return void, so EXPECT is used.
NNS_SHADER_PROFILE ProfileFor(const NNS_MATERIALPTR& m, uint32_t draw, uint32_t high = 0,
                         const NNS_VTXLISTPTR* v = nullptr)
{
    NNS_SHADER_PROFILE p;
    EXPECT_EQ(0, nnSetupShaderProfile(&p, &m, v, 0, 0, 0, draw, high));
    return p;
}

} // namespace

TEST_F(Shader, StandardMaterialProfile)
{
    StdMaterial m({{NND_ROLE_NORMALMAP | NND_TEXFLAG_NORMALMAP_ALT, 0},
                   {NND_ROLE_BASE, 1},
                   {NND_ROLE_DECAL2, 2},
                   {NND_ROLE_SPECULAR, 3},
                   {NND_ROLE_DUALPARABOLOID, 0},
                   {NND_ROLE_ENVMASK, -1},
                   {0x100000, 0},  // no known role: skipped
                   {NND_ROLE_USER1 << 2, -2}});
    m.desc.desc.flags = NND_MATFLAG_TWO_SIDED_LIGHT;
    m.color.specular[1] = 0.5f;
    m.color.specularLevel = 1.0f;
    // 0x20000 asks for two fragment parallel lights, 0x10000 being one; 0xC0000 is three times
    // 0x40000, so three point lights; 0x40000000 asks for two shadow maps.
    NNS_SHADER_PROFILE p = ProfileFor(m.ptr, 0x20000 | 0xC0000 | 0x40000000);
    EXPECT_EQ(1, p.lighting);
    EXPECT_EQ(1, p.specular);
    EXPECT_EQ(1, p.twoSidedLighting);
    EXPECT_EQ(2, p.fragParallelLight);
    EXPECT_EQ(3, p.fragPointLight);
    EXPECT_EQ(2, p.normalMap);
    EXPECT_EQ(1, p.texBase);
    EXPECT_EQ(2, p.texDecal);
    EXPECT_EQ(1, p.texSpecular);
    EXPECT_EQ(1, p.texDualParaboloid);
    EXPECT_EQ(1, p.texEnvMask);
    EXPECT_EQ(1, p.texUser[2]);
    // The dual-paraboloid texture and the unknown role take no slot, so the mask's -1 follows 3
    // directly and the third user texture's -2 comes sixth.
    const int32_t slots[8] = {0, 1, 2, 3, -1, -2, 0, 0};
    EXPECT_EQ(0, memcmp(slots, p.texCoord, sizeof slots));
    EXPECT_EQ(2, p.shadowMap);

    struct Case {
        const char* what;
        uint32_t matFlags, draw, high, shader, kind, userWord;
        float level;
        int32_t lighting, specular, shadow, user, drawObj, normalMap, texSpecular, texUser3;
    };
    // The material has an alternate normal map, a specular and a third user texture, and a row
    // changes what its name says. In the user-word row 3 + 4 + 8 = 15, and the draw-object value
    // is 0x50 >> 4 = 5; the unlit row keeps its 1 because 0x200 adds nothing without lighting.
    const Case cases[] = {
        {"unlit material", NND_MATFLAG_UNLIT, 0, 0, 0, 2, 0, 1, 0, 0, 0, 0, 0, 2, 1, 1},
        {"lighting off by draw flag", 0, 0x80, 0, 0, 2, 0, 1, 0, 0, 0, 0, 0, 2, 1, 1},
        {"specular black wins", 0, 0x400 | 0x400000, 0, 0, 2, 0, 1, 1, 0, 0, 0, 0, 2, 1, 1},
        {"specular forced", 0, 0x400000, 0, 0, 2, 0, 0, 1, 1, 0, 0, 0, 2, 1, 1},
        {"no level, no specular", 0, 0, 0, 0, 2, 0, 0, 1, 0, 0, 0, 0, 2, 1, 1},
        {"one shadow map", 0, 0x20000000, 0, 0, 2, 0, 1, 1, 1, 1, 0, 0, 2, 1, 1},
        {"both bits: none", 0, 0x60000000, 0, 0, 2, 0, 1, 1, 1, 0, 0, 0, 2, 1, 1},
        {"user word, lit 4 and 8", 0, 0, 0x50, 0x300, 6, 3, 1, 1, 1, 0, 15, 5, 2, 1, 1},
        {"4 needs lighting", NND_MATFLAG_UNLIT, 0, 0, 0x200, 6, 1, 1, 0, 0, 0, 1, 0, 2, 1, 1},
        {"user word needs kind bit 4", 0, 0, 0, 0, 2, 3, 1, 1, 1, 0, 0, 0, 2, 1, 1},
        {"high flags clear options", 0, 0, 0x100 | 0x200 | 0x40000, 0, 2, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        StdMaterial k({{NND_ROLE_NORMALMAP | NND_TEXFLAG_NORMALMAP_ALT, 0},
                       {NND_ROLE_SPECULAR, 1},
                       {NND_ROLE_USER1 << 2, 2}},
                      c.kind);
        k.desc.desc.flags = c.matFlags;
        k.desc.desc.shader = c.shader;
        k.desc.userProfile = c.userWord;
        k.color.specular[0] = 1.0f;
        k.color.specularLevel = c.level;
        const NNS_SHADER_PROFILE q = ProfileFor(k.ptr, c.draw, c.high);
        EXPECT_EQ(c.lighting, q.lighting) << c.what;
        EXPECT_EQ(c.specular, q.specular) << c.what;
        EXPECT_EQ(c.shadow, q.shadowMap) << c.what;
        EXPECT_EQ(c.user, q.userProfile) << c.what;
        EXPECT_EQ(c.drawObj, q.userProfileDrawObj) << c.what;
        EXPECT_EQ(c.normalMap, q.normalMap) << c.what;
        EXPECT_EQ(c.texSpecular, q.texSpecular) << c.what;
        EXPECT_EQ(c.texUser3, q.texUser[2]) << c.what;
    }
}

// The walk stops at the unit count and after eight coordinate slots; the shadow map
// needs a unit after the textures, and a second one for two.
TEST_F(Shader, TextureWalkLimits)
{
    // Base and decal are put in front, so they take slots 0 and 1 and user textures 1 to 6 take
    // slots 2 to 7; user 7 would need a ninth.
    std::vector<std::pair<uint32_t, int32_t>> ten;
    for (int u = 0; u < 8; ++u)
        ten.push_back({NND_ROLE_USER1 << u, 1});
    ten.insert(ten.begin(), {{NND_ROLE_BASE, 0}, {NND_ROLE_DECAL, 0}});
    StdMaterial m(ten);
    NNS_SHADER_PROFILE p = ProfileFor(m.ptr, 0x20000000);
    EXPECT_EQ(1, p.texUser[5]);
    EXPECT_EQ(0, p.texUser[6]);  // past eight slots
    EXPECT_EQ(1, p.shadowMap);

    // Two textures use up both units. A third unit leaves room for one map although two are asked
    // for, and a fourth fits both.
    nngGLExtensions.textureImageUnits = 2;
    StdMaterial two({{NND_ROLE_BASE, 0}, {NND_ROLE_DECAL, 0}});
    EXPECT_EQ(0, ProfileFor(two.ptr, 0x20000000).shadowMap);  // no unit left
    nngGLExtensions.textureImageUnits = 3;
    EXPECT_EQ(1, ProfileFor(two.ptr, 0x40000000).shadowMap);  // one unit only
    nngGLExtensions.textureImageUnits = 4;
    EXPECT_EQ(2, ProfileFor(two.ptr, 0x40000000).shadowMap);
    EXPECT_EQ(0, ProfileFor(two.ptr, 0x800 | 0x40000000).texBase);  // no textures
}

TEST_F(Shader, FixedFunctionMaterialProfile)
{
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, uint32_t>> stages;
        int32_t base, decal, modulate, add;
        std::vector<int32_t> coords;
    };
    // The coordinates show how the flags choose a source: 0x200 gives 1, 0x400 gives 2, 0x800
    // gives 3, and 0x1 gives -1 unless 0x100 is set with it, which gives 0.
    const Case cases[] = {
        {"modulate first is base", {{GL_MODULATE, 0x200}, {GL_MODULATE, 0x1}}, 1, 0, 1, 0, {1, -1}},
        {"add, blend, replace", {{GL_ADD, 0x800}, {GL_BLEND, 0x400}, {GL_REPLACE, 0}}, 1, 0, 1, 1, {3, 2, 0}},
        {"decal and combine", {{GL_DECAL, 0x100 | 0x1}, {GL_COMBINE, 0}}, 0, 1, 0, 0, {0, 0}},
        {"unknown repeats the previous", {{GL_ADD, 0}, {0x1234, 0}}, 0, 0, 0, 1, {0, 0}},
        {"unknown first sets nothing", {{0x1234, 0}}, 0, 0, 0, 0, {0}},
    };
    for (const Case& c : cases) {
        GlMaterial m(c.stages);
        const NNS_SHADER_PROFILE p = ProfileFor(m.ptr, 0);
        EXPECT_EQ(c.base, p.texBase) << c.what;
        EXPECT_EQ(c.decal, p.texDecal) << c.what;
        EXPECT_EQ(c.modulate, p.texModulate) << c.what;
        EXPECT_EQ(c.add, p.texAdd) << c.what;
        for (size_t i = 0; i < c.coords.size(); ++i)
            EXPECT_EQ(c.coords[i], p.texCoord[i]) << c.what << " slot " << i;
        EXPECT_EQ(0, p.userProfile);
    }
    // Specular from the RGB alone; the level does not matter here.
    GlMaterial s({});
    s.color.specular[2] = 0.1f;
    EXPECT_EQ(1, ProfileFor(s.ptr, 0).specular);
    s.color.specular[2] = 0.0f;
    EXPECT_EQ(0, ProfileFor(s.ptr, 0).specular);

    NNS_MATERIALPTR none{};
    NNS_SHADER_PROFILE p;
    // Set beforehand to show that a material of no known kind still overwrites the profile with
    // the fixed one, besides returning -1.
    p.lighting = 1;
    EXPECT_EQ(-1, nnSetupShaderProfile(&p, &none, nullptr, 0, 0, 0, 0, 0));
    EXPECT_EQ(Key64(nngFixedShaderName), Key64(nnGetShaderName(&p)));
}

TEST_F(Shader, VertexBlendFromTheFirstMatrixIndexArray)
{
    GlMaterial m({});
    NNS_VTXARRAY_GL arrays[3] = {{NND_VTXFMT_POSITION, 3, GL_FLOAT, 12, nullptr},
                                 {NND_VTXFMT_MTXINDEX, 3, GL_UNSIGNED_BYTE, 4, nullptr},
                                 {NND_VTXFMT_MTXINDEX, 4, GL_UNSIGNED_BYTE, 4, nullptr}};
    NNS_VTXLIST_GL_DESC desc{};
    desc.format = NND_VTXFMT_POSITION | NND_VTXFMT_MTXINDEX;
    desc.arrayCount = 3;
    desc.arrays = arrays;
    NNS_VTXLISTPTR v{NND_VTXLIST_GL, {&desc}};
    // The count needs high flag 0x4, the matrix-index bit in the format and an array of that type.
    // The first such array gives 3 and the later one with 4 is not used; without the flag or the
    // bit the result is 0.
    EXPECT_EQ(3, ProfileFor(m.ptr, 0, 0x4, &v).vertexBlend);
    EXPECT_EQ(0, ProfileFor(m.ptr, 0, 0, &v).vertexBlend);
    desc.format = NND_VTXFMT_POSITION;
    EXPECT_EQ(0, ProfileFor(m.ptr, 0, 0x4, &v).vertexBlend);
}

// ---------------------------------------------------------------------------
// Registration.

TEST_F(Shader, DefaultsAndRegistration)
{
    // Six distinct defaults; the last registration (lit, textured, environment) is new.
    EXPECT_EQ(6, Configure(8));
    EXPECT_EQ(6, nnGetCurrentShaderProfileNumberGL());
    NNS_SHADER_PROFILE print;
    nnInitShaderProfileGL(&print);
    print.texBase = 1;
    EXPECT_EQ(Key64(nnGetShaderName(&print)), Key64(nngPrintShaderName));
    NNS_SHADER_PROFILE fixed;
    nnGetShaderProfile(&fixed, nngFixedShaderName.low, nngFixedShaderName.high);
    for (int w = 0; w < NND_SHADER_PROFILE_WORDS; ++w)
        EXPECT_EQ(0, Word(fixed, w)) << w;
    EXPECT_EQ(1, nnRegistShaderNameGL(nngPrintShaderName.low, nngPrintShaderName.high));  // its index
    // A new key returns the count after adding it and a known one its index, so the same key
    // answers 7 and then 6. With eight places taken, a further new key gives -1.
    EXPECT_EQ(7, nnRegistShaderNameGL(12345, 1));  // the new count
    EXPECT_EQ(6, nnRegistShaderNameGL(12345, 1));
    EXPECT_EQ(8, nnRegistShaderNameGL(12346, 1));
    EXPECT_EQ(-1, nnRegistShaderNameGL(12347, 1));  // full
    EXPECT_EQ(-1, Configure(5));  // the defaults no longer fit

    Configure(8);
    BuildAll();
    // Registered after the build, so it waits: six built, seven known, one pending.
    EXPECT_EQ(7, nnRegistShaderNameGL(99, 0));
    int32_t built = -1, registered = -1;
    EXPECT_EQ(1, nnaGetShaderBuildNum(&built, &registered));
    EXPECT_EQ(6, built);
    EXPECT_EQ(7, registered);
    EXPECT_EQ(99u, nnGetShaderNameListGL()[6].low);
    nnClearShaderProfilesGL();  // drops the pending one, finds the defaults built
    EXPECT_EQ(6, nnGetCurrentShaderProfileNumberGL());
    EXPECT_EQ(0, nnaGetShaderBuildNum(nullptr, nullptr));
}

TEST_F(Shader, ObjectProfilesAndBadIndexes)
{
    StdMaterial lit({{NND_ROLE_BASE, 0}});
    GlMaterial plain({});
    plain.desc.flags = NND_MATFLAG_UNLIT;
    NNS_MATERIALPTR materials[2] = {lit.ptr, plain.ptr};
    NNS_VTXLIST_GL_DESC vdesc{};
    NNS_VTXLISTPTR vlists[1] = {{NND_VTXLIST_GL, {&vdesc}}};
    // Three mesh sets share two materials, so a repeated profile must not be counted twice.
    NNS_OBJECT_MESHSET sets[3]{};
    sets[0].material = 0;
    sets[1].material = 1;
    sets[2].material = 0;
    NNS_OBJECT_SUBOBJ sub{};
    sub.meshSetCount = 3;
    sub.meshSets = sets;
    NNS_OBJECT obj{};
    obj.materialCount = 2;
    obj.materials = materials;
    obj.vtxListCount = 1;
    obj.vtxLists = vlists;
    obj.subobjCount = 1;
    obj.subobjs = &sub;
    // The lit base-textured profile is the default (1, 1, 0); the unlit one is fixed.
    EXPECT_EQ(6, nnRegistObjectShaderProfilesGL(&obj, 0, 0));
    // The flag adds a fragment parallel light to the lit material's profile, one new key for its
    // two mesh sets; the unlit one adds none.
    EXPECT_EQ(7, nnRegistObjectShaderProfilesGL(&obj, 0x10000, 0));
    // Two materials make 0 and 1 the valid indexes, so 2 is refused, as is the vertex list -1
    // below.
    sets[2].material = 2;
    EXPECT_EQ(-1, nnRegistObjectShaderProfilesGL(&obj, 0, 0));
    sets[2].material = 0;
    sets[1].vtxList = -1;
    EXPECT_EQ(-1, nnRegistObjectShaderProfilesGL(&obj, 0, 0));
}

// ---------------------------------------------------------------------------
// Building, fallback and search.

TEST_F(Shader, SearchAgreesWithLowerBound)
{
    std::mt19937 rng(5);
    // Room for the six defaults and 200 random profiles, so no registration is turned away.
    Configure(300);
    std::vector<uint64_t> keys = {Key64(nngFixedShaderName)};
    for (int i = 0; i < 200; ++i) {
        const NNS_SHADER_PROFILE p = RandomProfile(rng);
        ASSERT_GT(nnRegistShaderProfileGL(&p), 0);
    }
    BuildAll();
    for (int i = 0; i < nngBuildShaderCurrentNum; ++i)
        keys.push_back(Key64(nngShaderManager[i].name));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // Repeats were removed from keys, so equal sizes show that the table holds each key once.
    ASSERT_EQ(size_t(nngBuildShaderCurrentNum), keys.size());
    std::vector<uint64_t> probes = keys;
    for (int i = 0; i < 500; ++i)
        {
        const NNS_SHADER_PROFILE q = RandomProfile(rng);
        probes.push_back(Key64(nnGetShaderName(&q)));
    }
    // Larger than a real key, which stays below 2^61, so the search has to fail past the end of
    // the table.
    probes.push_back(~0ull);
    for (uint64_t k : probes) {
        const auto it = std::lower_bound(keys.begin(), keys.end(), k);
        const NNS_SHADER_MANAGER* m = nnSearchShaderManager(uint32_t(k), uint32_t(k >> 32));
        if (it != keys.end() && *it == k) {
            ASSERT_NE(nullptr, m);
            EXPECT_EQ(k, Key64(m->name));
            // The record's place equals the rank of its key, so the table itself is in key order
            // after a full build.
            EXPECT_EQ(size_t(it - keys.begin()), size_t(m - nngShaderManager));
        } else {
            EXPECT_EQ(nullptr, m);
        }
    }
}

// A refused profile with two shadow maps and two fragment point lights tries one
// shadow map, none, then one point light, none, and borrows the first registered
// (built first when it waits, and refused in its turn it steps down the same way);
// when no step reaches a profile that builds, the build stops at it (-1).
TEST_F(Shader, FallbackStepsDownInOrder)
{
    NNS_SHADER_PROFILE start;
    nnInitShaderProfileGL(&start);
    start.lighting = 1;
    start.texAdd = 1;
    start.shadowMap = 2;
    start.fragPointLight = 2;
    start.fragParallelLight = 1;
    // The arguments are shadow maps, point lights and parallel lights; the other words stay as in
    // start, since the steps down change only these three.
    auto with = [&](int32_t s, int32_t pt, int32_t par) {
        NNS_SHADER_PROFILE p = start;
        p.shadowMap = s;
        p.fragPointLight = pt;
        p.fragParallelLight = par;
        return p;
    };
    struct Case {
        std::vector<NNS_SHADER_PROFILE> registered;  // besides the start
        int expected;  // index into registered; -1 the build stops
    };
    // Start is (2, 2, 1). In the second row its first registered step is (0, 2, 1), itself
    // refused, then (0, 1, 1), refused again, and (0, 0, 1) compiles, so the whole chain shares
    // that program. In the fourth row (0, 0, 1) is preferred to (0, 0, 0): the parallel light goes
    // last.
    const Case cases[] = {
        {{with(1, 2, 1), with(0, 2, 1), with(0, 1, 1)}, -1}, // each refused in turn
        {{with(0, 0, 1), with(0, 1, 1), with(0, 2, 1)}, 2},
        {{with(0, 0, 1), with(0, 1, 1)}, 1},
        {{with(0, 0, 0), with(0, 0, 1)}, 1},
        {{with(0, 0, 0), with(1, 0, 0)}, 0},  // (1, 0, 0) is never a step from here
        {{with(1, 0, 0)}, -1},
    };
    // Refused: any text asking for a shadow map or a fragment point light.
    FakeCompiler::Refuse = [](const std::string& t) {
        // An absent shadow map prints (-1) and zero point lights print ( 0), so a header lacking
        // either text asks for one.
        return t.find("NNGLD_OPT_TEX_SHADOW (-1)") == std::string::npos ||
               t.find("NNGLD_OPT_NUM_FRAG_POINT_LIGHT ( 0)") == std::string::npos;
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        Configure(16);
        // Start goes in before its fallbacks, so they are still waiting when it is refused.
        ASSERT_GT(nnRegistShaderProfileGL(&start), 0);
        for (const NNS_SHADER_PROFILE& p : cases[c].registered)
            nnRegistShaderProfileGL(&p);
        BuildAll();
        const NNS_SHADER_NAME k = nnGetShaderName(&start);
        const NNS_SHADER_MANAGER* m = nnSearchShaderManager(k.low, k.high);
        if (cases[c].expected < 0) {
            EXPECT_EQ(nullptr, m) << c;
            EXPECT_EQ(0, nngBuildShaderCurrentNum) << c;
            EXPECT_NE(nullptr, nnGetErrorVertexShaderSourceGL()) << c;
            continue;
        }
        ASSERT_NE(nullptr, m) << c;
        const NNS_SHADER_NAME want = nnGetShaderName(&cases[c].registered[size_t(cases[c].expected)]);
        const NNS_SHADER_MANAGER* w = nnSearchShaderManager(want.low, want.high);
        ASSERT_NE(nullptr, w) << c;
        // Borrowing shares the program and copies its uniform locations, so the start record can
        // be bound like one that built by itself.
        EXPECT_EQ(w->program, m->program) << "case " << c;
        EXPECT_EQ(0, memcmp(w->uniform, m->uniform, sizeof m->uniform)) << c;
        EXPECT_EQ(nullptr, nnGetErrorVertexShaderSourceGL()) << c;
    }
}

// A record that fails with nothing left to step down to stops the build there: the
// records keep their order and their programs, nothing counts as built, and the error
// texts hold the failing record's define block. The next build tries the same record
// again without compiling the others anew; the one-per-call builder does not move on.
TEST_F(Shader, NoFallbackStopsTheBuildInTableOrder)
{
    NNS_SHADER_PROFILE p;
    nnInitShaderProfileGL(&p);
    p.texOpacity = 1;
    p.shadowMap = 1;
    // Six defaults come first, so this record sits at index 6 and the next one at 7.
    ASSERT_EQ(7, nnRegistShaderProfileGL(&p));
    NNS_SHADER_PROFILE later;
    nnInitShaderProfileGL(&later);
    later.texAdd = 1;
    ASSERT_EQ(8, nnRegistShaderProfileGL(&later));
    std::vector<uint64_t> order;
    for (int32_t i = 0; i < nngShaderCurrentNum; ++i)
        order.push_back(Key64(nngShaderManager[i].name));
    const auto inOrder = [&] {
        std::vector<uint64_t> now;
        for (int32_t i = 0; i < nngShaderCurrentNum; ++i)
            now.push_back(Key64(nngShaderManager[i].name));
        return now == order;
    };
    // Were the two orders equal, inOrder could not tell an untouched table from a sorted one.
    ASSERT_FALSE(std::is_sorted(order.begin(), order.end())) << "the registration order differs from key order";

    FakeCompiler::Refuse = [](const std::string& t) {
        return t.find("#define NNGLD_OPT_TEX_OPACITY ( 0)") != std::string::npos;
    };
    BuildAll();
    EXPECT_EQ(0, nngBuildShaderCurrentNum);
    // All eight still count as pending, although the first six already hold programs.
    EXPECT_EQ(8, nnaGetShaderBuildNum(nullptr, nullptr));
    EXPECT_TRUE(inOrder());
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(0u, nngShaderManager[i].program) << "built before the stop: " << i;
    EXPECT_EQ(0u, nngShaderManager[6].program);
    EXPECT_EQ(0u, nngShaderManager[7].program) << "after the stop: not tried";
    const NNS_SHADER_NAME k = nnGetShaderName(&p);
    EXPECT_EQ(nullptr, nnSearchShaderManager(k.low, k.high));
    EXPECT_EQ(nullptr, nnSearchShaderManager(nngFixedShaderName.low, nngFixedShaderName.high))
        << "nothing counts as built";
    ASSERT_NE(nullptr, nnGetErrorVertexShaderSourceGL());
    std::string text = nnGetErrorVertexShaderSourceGL();
    EXPECT_NE(std::string::npos, text.find("#define NNGLD_OPT_TEX_OPACITY ( 0)"));
    EXPECT_NE(std::string::npos, text.find("#define NNGLD_OPT_TEX_SHADOW ( 1)"));
    EXPECT_EQ(text.substr(0, NND_SHADER_HEADER_SIZE),
              std::string(nnGetErrorFragmentShaderSourceGL()).substr(0, NND_SHADER_HEADER_SIZE));
    // Every object made for the failed record was deleted again.
    EXPECT_EQ(0u, nnGetErrorShaderProgramObjectGL());

    // Again: only the failing record is compiled (its vertex shader, refused).
    FakeCompiler::compiles = 0;
    BuildAll();
    // The six records with programs are skipped, and the refused vertex shader ends the attempt
    // before a fragment shader is compiled.
    EXPECT_EQ(1, FakeCompiler::compiles);
    EXPECT_EQ(0, nngBuildShaderCurrentNum);
    EXPECT_TRUE(inOrder());

    // One per call: the records built before the stop count one a call, then the
    // failing one is tried at every call and the builder does not move past it.
    FakeCompiler::compiles = 0;
    const char vs[] = "vs";
    const char fs[] = "fs";
    std::vector<char> work(size_t(nnCalcBuildShaderWorkBufferSizeGL(2, 2)));
    for (int call = 0; call < 20; ++call)
        nnBuild1ShaderGL(work.data(), vs, 2, fs, 2);
    EXPECT_EQ(6, nngBuildShaderCurrentNum);
    // Of the 20 calls six only count a record that already has its program, and the other 14 each
    // compile one refused vertex shader.
    EXPECT_EQ(14, FakeCompiler::compiles);
    EXPECT_EQ(Key64(k), Key64(nngShaderManager[6].name));
    EXPECT_EQ(Key64(nnGetShaderName(&later)), Key64(nngShaderManager[7].name));
    EXPECT_NE(nullptr, nnSearchShaderManager(nngFixedShaderName.low, nngFixedShaderName.high));
    EXPECT_EQ(nullptr, nnSearchShaderManager(k.low, k.high));
    text = nnGetErrorVertexShaderSourceGL();
    EXPECT_EQ(std::string("vs"), text.substr(NND_SHADER_HEADER_SIZE));

    // Once it compiles the build runs through and sorts.
    FakeCompiler::Refuse = [](const std::string&) { return false; };
    BuildAll();
    EXPECT_EQ(8, nngBuildShaderCurrentNum);
    EXPECT_NE(nullptr, nnSearchShaderManager(k.low, k.high));
    EXPECT_EQ(nullptr, nnGetErrorVertexShaderSourceGL());
    // The finished build leaves the names in key order, where the stopped ones kept the
    // registration order.
    std::vector<uint64_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(sorted[size_t(i)], Key64(nngShaderNameList[i])) << i;
    // Every object made on the way was deleted, but the eight programs kept.
    std::set<uint32_t> kept;
    for (int32_t i = 0; i < 8; ++i)
        kept.insert(nngShaderManager[i].program);
    EXPECT_EQ(8u, kept.size());
    EXPECT_EQ(0u, kept.count(0));
    // The balance covers the whole test, as the log was last cleared in SetUp: objects from
    // refused attempts have to be deleted too, or the left side would be larger.
    EXPECT_EQ(Count("glCreateProgramObjectARB") + Count("glCreateShaderObjectARB"),
              Count("glDeleteObjectARB") + int(kept.size()));
}

// Preset sources replace the builders' arguments; the work buffer layout is the
// header, the source and a zero byte, twice; attribute slots follow the profile.
TEST_F(Shader, PresetSourcesAndAttributeSlots)
{
    const std::string vs = "preset vertex", fs = "preset fragment";
    std::vector<char> preset(size_t(nnCalcBuildShaderWorkBufferSizeGL(int32_t(vs.size()), int32_t(fs.size()))));
    // 3000 for a header and 1 for the zero byte, twice, plus 13 and 15 letters: 6030 bytes.
    EXPECT_EQ(vs.size() + fs.size() + 6002, preset.size());
    EXPECT_EQ(0, nnaIsSetShaderSource());
    nnaSetShaderSource(preset.data(), vs.data(), int32_t(vs.size()), fs.data(), int32_t(fs.size()));
    EXPECT_EQ(1, nnaIsSetShaderSource());
    EXPECT_EQ(preset.data() + 3000, g_PresetShader.vertexSource);
    // The fragment text starts with its own header, at 3000 + 13 + 1 = 3014, while vertexSource
    // points past its header.
    EXPECT_EQ(preset.data() + 3000 + vs.size() + 1, g_PresetShader.fragmentText);
    NNS_SHADER_PROFILE p;
    nnInitShaderProfileGL(&p);
    p.normalMap = 1;
    p.vertexBlend = 2;
    nnRegistShaderProfileGL(&p);
    // Texts left by earlier tests would otherwise be checked as well.
    FakeCompiler::texts.clear();
    // BuildAll still passes its own small sources; finding the preset texts shows that those took
    // their place.
    BuildAll();
    bool sawVertex = false, sawFragment = false;
    for (const auto& [h, t] : FakeCompiler::texts) {
        ASSERT_GT(t.size(), size_t(NND_SHADER_HEADER_SIZE));
        sawVertex |= t.substr(NND_SHADER_HEADER_SIZE) == vs;
        sawFragment |= t.substr(NND_SHADER_HEADER_SIZE) == fs;
    }
    EXPECT_TRUE(sawVertex);
    EXPECT_TRUE(sawFragment);
    // The log keeps the name argument as a number, so it is turned back into the pointer it was;
    // the name must still be alive here.
    std::map<int, std::string> slots;
    for (const NnGlCall& c : NnGlCallLog())
        if (c.name == "glBindAttribLocationARB")
            slots[int(c.args[1])] = reinterpret_cast<const char*>(uintptr_t(c.args[2]));
    EXPECT_EQ((std::map<int, std::string>{{1, "nnglaWeight"}, {5, "nnglaMtxIdx"},
                                          {6, "nnglaTangent"}, {7, "nnglaBinormal"}}),
              slots);
    nnaReleaseShaderSource();
    EXPECT_EQ(0, nnaIsSetShaderSource());
}

TEST_F(Shader, ReleaseDeletesEachProgramOnceAndKeepsKeys)
{
    FakeCompiler::Refuse = [](const std::string& t) { return t.find("TEX_SHADOW (-1)") == std::string::npos; };
    NNS_SHADER_PROFILE p;
    nnInitShaderProfileGL(&p);
    p.texBase = 1;
    p.shadowMap = 1;  // borrows the print program
    nnRegistShaderProfileGL(&p);
    BuildAll();
    NnGlCallLog().clear();
    nnReleaseShaderGL();
    std::vector<double> deleted;
    for (const NnGlCall& c : NnGlCallLog())
        if (c.name == "glDeleteObjectARB")
            deleted.push_back(c.args[0]);
    // Seven records hold six programs, one being shared; deleting record by record would delete it
    // twice.
    EXPECT_EQ(6u, deleted.size());
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted.end(), std::adjacent_find(deleted.begin(), deleted.end()));
    // The keys stay registered and pending, so a second build needs no new registration.
    EXPECT_EQ(7, nnaGetShaderBuildNum(nullptr, nullptr));
    BuildAll();
    EXPECT_EQ(0, nnaGetShaderBuildNum(nullptr, nullptr));
    EXPECT_NE(nullptr, nnSearchShaderManager(nngPrintShaderName.low, nngPrintShaderName.high));
}

// ---------------------------------------------------------------------------
// Binding.

namespace {

// What a bind sent, by uniform location, which under FakeCompiler is the NND_SHU index. The
// argument lists begin with the location, so a count or a single value is at index 1.
struct Sent {
    std::map<int, double> ints;                // location -> value (glUniform1i)
    std::map<int, std::vector<double>> calls;  // location -> arguments of the last call
};

Sent Uniforms()
{
    Sent s;
    // rfind at position 0 is a starts-with test, so matrix and array uniforms are taken in as
    // well; a later call for the same location replaces the earlier one.
    for (const NnGlCall& c : NnGlCallLog()) {
        if (c.name.rfind("glUniform", 0) != 0)
            continue;
        s.calls[int(c.args[0])] = c.args;
        if (c.name == "glUniform1iARB")
            s.ints[int(c.args[0])] = c.args[1];
    }
    return s;
}

double LastProgram()
{
    // -1 means no program was bound at all, which differs from binding program 0.
    double p = -1;
    for (const NnGlCall& c : NnGlCallLog())
        if (c.name == "glUseProgramObjectARB")
            p = c.args[0];
    return p;
}

} // namespace

TEST_F(Shader, BindBeforeAnyBuildUsesProgramZero)
{
    StdMaterial m({{NND_ROLE_BASE, 0}});
    NNS_DRAWCALLBACK_VAL val{};
    val.materialPtr = &m.ptr;
    // Without a build not even the fixed program can be found, so the three binds in this test
    // fall back to program 0.
    nnBindShaderGL(&val);
    EXPECT_EQ(0.0, LastProgram());
    EXPECT_EQ(nullptr, nngCurrentShaderManager);
    nnBindPrintShaderGL();
    EXPECT_EQ(0.0, LastProgram());
    nnBindPrimitive3DShaderGL(1, 1, 1);
    EXPECT_EQ(0.0, LastProgram());
}

TEST_F(Shader, BindSendsProgramUniformsOnKeyChangeAndParametersOnMaterialChange)
{
    config_.maxUserUniform = 1000;  // more than the array holds
    config_.maxPointLight = 1;
    Configure(16);
    StdMaterial m({{NND_ROLE_NORMALMAP, 0}, {NND_ROLE_BASE, 0}, {NND_ROLE_DECAL2, 1},
                   {NND_ROLE_DUALPARABOLOID, 0}, {NND_ROLE_ADD, 0}, {NND_ROLE_USER1 << 7, 0}});
    NNS_DRAWCALLBACK_VAL val{};
    val.materialPtr = &m.ptr;
    val.prevMaterial = -1;
    val.drawFlagLow = 0x40000 | 0x20000000;  // one fragment point light, one shadow map
    // Made from the same material and draw flags as the bind will use, so the bind finds exactly
    // this key.
    const NNS_SHADER_PROFILE registered = ProfileFor(m.ptr, val.drawFlagLow);
    nnRegistShaderProfileGL(&registered);
    BuildAll();
    nngNumParallelLight = 2;
    nngNumPointLight = 3;
    nngNumSpotLight = 1;
    nngPointLightFallOffEnd[0] = 9.0f;
    nngMatCtrlShadowMap[0].color[1] = 0.5f;
    NnGlCallLog().clear();
    // No profile reaches this key, as keys stay below 2^61, so the next bind must take it as a
    // change and send the program's uniforms.
    nngPreShaderName = {0xFFFFFFFFu, 0xFFFFFFFFu};

    // The profile's fragment point light stays: one is allowed and three exist.
    nnBindShaderGL(&val);
    ASSERT_NE(nullptr, nngCurrentShaderManager);
    EXPECT_EQ(double(nngCurrentShaderManager->program), LastProgram());
    Sent s = Uniforms();
    // A count is the smaller of the lights present and the configured limit: 2 of 4, 3 cut to 1,
    // and 1 of 4.
    EXPECT_EQ(2, s.ints[NND_SHU_NUM_PARALLEL_LIGHT]);
    EXPECT_EQ(1, s.ints[NND_SHU_NUM_POINT_LIGHT]);
    EXPECT_EQ(1, s.ints[NND_SHU_NUM_SPOT_LIGHT]);
    EXPECT_EQ(1, s.calls[NND_SHU_POINT_FALLOFF_END][1]);  // count
    // Samplers: normal 0, base 1, decal 2 2, dual-paraboloid 3, add 4, user 8 5, shadow 6.
    const std::map<int, int> units = {{NND_SHU_SAMPLER_NORMAL, 0}, {NND_SHU_SAMPLER_BASE, 1},
                                      {NND_SHU_SAMPLER_DECAL2, 2}, {NND_SHU_SAMPLER_DUALPARABOLOID, 3},
                                      {NND_SHU_SAMPLER_ADD, 4}, {NND_SHU_SAMPLER_USER1 + 7, 5},
                                      {NND_SHU_SAMPLER_SHADOW, 6}};
    for (auto [u, unit] : units)
        EXPECT_EQ(unit, s.ints[u]) << nngShaderUniformNames[u];
    EXPECT_EQ(0u, s.ints.count(NND_SHU_SAMPLER_DECAL));
    EXPECT_EQ(256, s.calls[NND_SHU_USER_UNIFORM][1]);  // capped at the array
    EXPECT_EQ(1, s.calls[NND_SHU_DUALPARABOLOID_MATRIX][1]);
    // Parameters by role order: base 0.5, decal 2 0.75, DP 1.0, add 1.25, user 8 1.5.
    EXPECT_DOUBLE_EQ(0.5, s.calls[NND_SHU_TEX_BASE_ALPHA][1]);
    EXPECT_DOUBLE_EQ(0.75, s.calls[NND_SHU_TEX_DECAL2_ALPHA][1]);
    EXPECT_DOUBLE_EQ(1.0, s.calls[NND_SHU_TEX_DUALPARABOLOID_LEVEL][1]);
    EXPECT_DOUBLE_EQ(1.25, s.calls[NND_SHU_TEX_ADD_LEVEL][1]);
    EXPECT_DOUBLE_EQ(1.5, s.calls[NND_SHU_TEX_USER1_PARAM + 7][1]);

    // Same key and material, pass 0: nothing at all.
    val.material = val.prevMaterial = 3;
    NnGlCallLog().clear();
    nnBindShaderGL(&val);
    EXPECT_TRUE(NnGlCallLog().empty());
    // Another material of the same key: its parameters only.
    val.prevMaterial = 2;
    nnBindShaderGL(&val);
    EXPECT_EQ(0, Count("glUseProgramObjectARB"));
    // Base, decal 2, dual-paraboloid, add and user 8 send one parameter each; the normal map sends
    // none.
    EXPECT_EQ(5, Count("glUniform1fARB"));
    EXPECT_EQ(0, Count("glUniform1iARB"));

    // A key never registered: the fixed program, and the previous key forgotten.
    NnGlCallLog().clear();
    val.drawFlagLow = 0x800 | 0x10000;  // lit, one fragment parallel light
    nnBindShaderGL(&val);
    const NNS_SHADER_MANAGER* fixed = nnSearchShaderManager(nngFixedShaderName.low, nngFixedShaderName.high);
    EXPECT_EQ(double(fixed->program), LastProgram());
    // Back at the value no profile has, so the next bind of a registered key counts as a change.
    EXPECT_EQ(0xFFFFFFFFu, nngPreShaderName.low);
    nngMatCtrlShadowMap[0].color[1] = 0.0f;
    nngPointLightFallOffEnd[0] = 0.0f;
}

TEST_F(Shader, PrintAndPrimitiveBinds)
{
    BuildAll();
    NnGlCallLog().clear();
    nnBindPrintShaderGL();
    const NNS_SHADER_MANAGER* print = nnSearchShaderManager(nngPrintShaderName.low, nngPrintShaderName.high);
    EXPECT_EQ(double(print->program), LastProgram());
    Sent s = Uniforms();
    EXPECT_EQ(0, s.ints[NND_SHU_SAMPLER_BASE]);
    EXPECT_DOUBLE_EQ(1.0, s.calls[NND_SHU_TEX_BASE_ALPHA][1]);

    // The three arguments stand for lit, textured and environment; this name is among the
    // defaults, so no registration is needed.
    const NNS_SHADER_NAME env = nnShaderPrimitive3DName(1, 1, 1);
    const NNS_SHADER_MANAGER* envRec = nnSearchShaderManager(env.low, env.high);
    ASSERT_NE(nullptr, envRec);
    NNS_SHADER_PROFILE p;
    nnGetShaderProfile(&p, env.low, env.high);
    EXPECT_EQ(-1, p.texCoord[0]);
    NnGlCallLog().clear();
    nnBindPrimitive3DShaderGL(1, 1, 1);
    EXPECT_EQ(double(envRec->program), LastProgram());
    EXPECT_EQ(1, Count("glUniform1fARB"));
    EXPECT_EQ(4, Count("glUniform1iARB"));  // three light counts, the base sampler
    NnGlCallLog().clear();
    nnBindPrimitive2DShaderGL(0);
    const NNS_SHADER_MANAGER* fixed = nnSearchShaderManager(nngFixedShaderName.low, nngFixedShaderName.high);
    EXPECT_EQ(double(fixed->program), LastProgram());
    // Without a texture the 2D bind uses the fixed program and has no sampler to set.
    EXPECT_EQ(0, Count("glUniform1iARB"));
    EXPECT_EQ(0xFFFFFFFFu, nngPreShaderName.high);  // untouched by these binds
}

TEST_F(Shader, UniformMatricesCappedAtSixteenWithNormalMatrices)
{
    NNS_MATRIX list[20];
    uint16_t idx[20];
    for (int i = 0; i < 20; ++i) {
        nnMakeScaleMatrix(&list[i], float(i + 1), 2.0f, 4.0f);
        // Reversed, so entry i picks matrix 19 - i and not the one at its own place.
        idx[i] = uint16_t(19 - i);
    }
    nnPutShaderUniformMatrices(list, idx, 20);  // nothing bound: nothing sent
    EXPECT_TRUE(NnGlCallLog().empty());
    BuildAll();
    nnBindFixedShaderGL();
    NnGlCallLog().clear();
    nnPutShaderUniformMatrices(list, idx, 20);
    Sent s = Uniforms();
    EXPECT_EQ(16, s.calls[NND_SHU_POSITION_MATRIX][1]);
    EXPECT_EQ(16, s.calls[NND_SHU_NORMAL_MATRIX][1]);

    float n[9];
    nnInvertTransposeMatrix33Shader(n, &list[3]);  // scale (4, 2, 4)
    const float scale[9] = {0.25f, 0, 0, 0, 0.5f, 0, 0, 0, 0.25f};
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(scale[i], n[i]);
    NNS_MATRIX r;
    nnMakeRotateXMatrix(&r, 0x2000);
    // The translation must not matter, as only the upper 3 by 3 part is compared; r.m steps by 4
    // from column to column and n by 3.
    nnTranslateMatrix(&r, &r, 5, 6, 7);
    nnInvertTransposeMatrix33Shader(n, &r);  // a rotation is its own inverse transpose
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(r.m[c * 4 + k], n[c * 3 + k], 1e-4) << c << k;
    // A zero scale has no inverse, so the result is zeros and not infinities.
    NNS_MATRIX flat;
    nnMakeScaleMatrix(&flat, 1, 0, 1);
    nnInvertTransposeMatrix33Shader(n, &flat);
    for (float v : n)
        EXPECT_EQ(0.0f, v);
    // A NaN compares false with everything, so the check for a usable determinant has to send it
    // to zeros as well.
    flat.m[0] = std::nanf("");
    nnInvertTransposeMatrix33Shader(n, &flat);
    for (float v : n)
        EXPECT_EQ(0.0f, v);
}

TEST_F(Shader, UserUniformIndexesOutsideTheTableAreIgnored)
{
    nnSetUserUniformGL(255, 1, 2, 3, 4);
    EXPECT_EQ(4.0f, nngUserUniform[255][3]);
    // Rows 0 and 255 are where a wrapped or clamped index would land: as a byte 256 is 0 and -1 is
    // 255.
    const float before = nngUserUniform[0][0];
    nnSetUserUniformGL(256, 9, 9, 9, 9);
    nnSetUserUniformGL(-1, 9, 9, 9, 9);
    EXPECT_EQ(before, nngUserUniform[0][0]);
    EXPECT_EQ(4.0f, nngUserUniform[255][3]);
    nnSetUserUniformGL(255, 0, 0, 0, 0);
}

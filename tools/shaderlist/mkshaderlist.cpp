// Build-time generator of the game's standard shader-profile list (initialShaderListTable),
// the profiles the power-on builds 15 a frame before any model is drawn.
//
//   mkshaderlist OUT.cpp
//
// Rows, in order, each key distinct:
// 1. the rows the list has always started with, and its last row, kept at their places;
// 2. the keys of the generated figures' materials under their banks' flag tables
//    (ModelMaterialKeys);
// 3. keys from a fixed enumeration of the options the standard shader pair implements,
//    within the standard configuration, until the list is full.
// Every key is decoded with the model renderer's own functions and checked against the
// standard configuration; a key that fails stops the build.
#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/render/ShaderFlagTbl.h"
#include "graphics/HyNnBin.h"
#include "graphics/HyNnStandardShader.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/nnTypes.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/figure/CkFigure.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kListNum = 311;
// The standard configuration's light limits: fragment-lit lights beyond them have no
// light to read.
constexpr int kMaxParallelLight = 2;
constexpr int kMaxPointLight = 1;

constexpr NNS_SHADER_NAME kFirstRows[] = {
    {0x12018E0B, 0x0003124E}, {0xEE01EE0B, 0x00031703}, {0x6001EE0B, 0x00031707}, {0x3001820B, 0x00031791}};
constexpr NNS_SHADER_NAME kLastRow = {0xDA00740B, 0x129D8847};

// The keys of the generated models' materials as the data banks register them: each
// figure's image set up as the framework sets it up, its mesh sets' profiles under
// every entry of its bank's flag table (the game's default table for a bank without
// one), in that order.
std::vector<NNS_SHADER_NAME> ModelMaterialKeys()
{
    std::vector<NNS_SHADER_NAME> keys;
    const auto collect = [](const NNS_SHADER_PROFILE* p, void* out) {
        static_cast<std::vector<NNS_SHADER_NAME>*>(out)->push_back(nnGetShaderName(p));
        return int32_t(0);
    };
    for (const auto& [bank, figure] : CkGeneratedFigures()) {
        const std::string image = CkModelImage(figure);
        std::vector<uint64_t> words(image.size() / 8 + 1);
        memcpy(words.data(), image.data(), image.size());
        NNS_OBJECT* object = nullptr;
        NNS_TEXFILELIST* textures = nullptr;
        smpBinSetUpObject(&object, &textures, words.data());
        const int tableNo = DataBankTypeTable[bank].shaderTbl;
        const unsigned long long* table =
            tableNo >= 0 && tableNo < 3 ? ShaderFlagTblList[tableNo] : zellDefaultDrawObjShaderFlagTbl;
        for (const unsigned long long* e = table; object && *e != SHADERFLAG_END; ++e)
            if (nnForEachObjectShaderProfile(object, uint32_t(*e), HyNnObjectHighFlag(object, uint32_t(*e >> 32)),
                                             collect, &keys) < 0)
                object = nullptr;
        if (!object) {
            fprintf(stderr, "mkshaderlist: bank %d: a figure of %d nodes gives no profiles\n", bank, figure.nodes);
            return {};
        }
    }
    return keys;
}

NNS_SHADER_PROFILE Lit()
{
    NNS_SHADER_PROFILE p;
    nnInitShaderProfileGL(&p);
    p.lighting = 1;
    p.texBase = 1;
    return p;
}

// Coordinate slots in the order the define block hands them out: normal map, base,
// decals, specular, shininess, environment mask, modulate, add, opacity, users.
int SlotCount(const NNS_SHADER_PROFILE& p)
{
    int n = (p.normalMap != 0) + p.texBase + p.texDecal + p.texSpecular + p.texShininess + p.texEnvMask +
            p.texModulate + p.texAdd + p.texOpacity;
    for (int u : p.texUser)
        n += u;
    return n;
}

typedef void (*Option)(NNS_SHADER_PROFILE*);

// Each option the pair implements, alone over a lit, base-textured profile, so that
// every define and value is compiled at least once.
const Option kSingleOptions[] = {
    [](NNS_SHADER_PROFILE* p) { p->lighting = 0; },
    [](NNS_SHADER_PROFILE* p) { p->lighting = 0, p->texBase = 0; },
    [](NNS_SHADER_PROFILE* p) { p->texBase = 0; },
    [](NNS_SHADER_PROFILE* p) { p->specular = 1; },
    [](NNS_SHADER_PROFILE* p) { p->twoSidedLighting = 1; },
    [](NNS_SHADER_PROFILE* p) { p->fragParallelLight = 1; },
    [](NNS_SHADER_PROFILE* p) { p->fragParallelLight = 2; },
    [](NNS_SHADER_PROFILE* p) { p->fragPointLight = 1; },
    [](NNS_SHADER_PROFILE* p) { p->fragParallelLight = 2, p->fragPointLight = 1; },
    [](NNS_SHADER_PROFILE* p) { p->normalMap = 1, p->fragParallelLight = 1; },
    [](NNS_SHADER_PROFILE* p) { p->normalMap = 2, p->fragParallelLight = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texDecal = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texDecal = 2; },
    [](NNS_SHADER_PROFILE* p) { p->texDecal = 3; },
    [](NNS_SHADER_PROFILE* p) { p->texSpecular = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texShininess = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texDualParaboloid = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texEnvMask = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texModulate = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texAdd = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texOpacity = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texUser[0] = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texUser[1] = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texUser[2] = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texUser[3] = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texUser[4] = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texUser[5] = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texUser[6] = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texUser[7] = 1; },
    [](NNS_SHADER_PROFILE* p) { p->shadowMap = 1; },
    [](NNS_SHADER_PROFILE* p) { p->shadowMap = 2; },
};

// Texture sets models combine; the add texture of the last one is a sphere map.
const Option kTextureSets[] = {
    [](NNS_SHADER_PROFILE*) {},
    [](NNS_SHADER_PROFILE* p) { p->texSpecular = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texEnvMask = 1, p->texDualParaboloid = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texDecal = 1; },
    [](NNS_SHADER_PROFILE* p) { p->texDecal = 2, p->texSpecular = 1, p->texEnvMask = 1; },
    [](NNS_SHADER_PROFILE* p) {
        p->texSpecular = 1, p->texEnvMask = 1, p->texAdd = 1;
        p->texCoord[SlotCount(*p) - 1] = -1;
    },
};

// Lighting set-ups: per vertex, and per fragment with a normal map.
const Option kSurfaces[] = {
    [](NNS_SHADER_PROFILE*) {},
    [](NNS_SHADER_PROFILE* p) { p->normalMap = 1, p->fragParallelLight = 1; },
    [](NNS_SHADER_PROFILE* p) { p->normalMap = 1, p->fragParallelLight = 2, p->fragPointLight = 1; },
};

std::vector<NNS_SHADER_PROFILE> Enumeration()
{
    std::vector<NNS_SHADER_PROFILE> out;
    out.push_back(Lit());
    for (Option option : kSingleOptions) {
        NNS_SHADER_PROFILE p = Lit();
        option(&p);
        out.push_back(p);
    }
    for (int32_t source = -3; source <= 3; ++source) {
        NNS_SHADER_PROFILE p = Lit();
        p.texCoord[0] = source;
        out.push_back(p);
    }
    for (int32_t bits = 1; bits <= 15; ++bits) {
        NNS_SHADER_PROFILE p = Lit();
        p.userProfile = bits;
        out.push_back(p);
        p.userProfile = 0;
        p.userProfileDrawObj = bits;
        out.push_back(p);
    }
    for (int32_t blend = 1; blend <= 4; ++blend) {
        NNS_SHADER_PROFILE p = Lit();
        p.vertexBlend = blend;
        out.push_back(p);
    }
    // Outermost first: specular, shadow maps, surface, textures, vertex blend.
    for (int32_t specular : {1, 0})
        for (int32_t shadow = 0; shadow <= 2; ++shadow)
            for (Option surface : kSurfaces)
                for (Option textures : kTextureSets)
                    for (int32_t blend : {0, 3, 2, 4}) {
                        NNS_SHADER_PROFILE p = Lit();
                        p.specular = specular;
                        p.shadowMap = shadow;
                        surface(&p);
                        textures(&p);
                        p.vertexBlend = blend;
                        out.push_back(p);
                    }
    return out;
}

uint64_t Key64(const NNS_SHADER_NAME& key) { return (uint64_t(key.high) << 32) | key.low; }

// Empty when the key is one the standard configuration can build, else the fault.
std::string Check(const NNS_SHADER_NAME& key)
{
    NNS_SHADER_PROFILE p;
    nnGetShaderProfile(&p, key.low, key.high);
    const NNS_SHADER_NAME again = nnGetShaderName(&p);
    if (again.low != key.low || again.high != key.high)
        return "the key lies beyond the profile's ranges";
    if (p.fragParallelLight > kMaxParallelLight || p.fragPointLight > kMaxPointLight)
        return "more fragment-lit lights than the configuration has";
    if (!p.lighting && (p.specular || p.twoSidedLighting || p.fragParallelLight || p.fragPointLight))
        return "light options on an unlit profile";
    if (SlotCount(p) > NND_SHADER_COORD_SLOTS)
        return "more textures than coordinate slots";
    return {};
}

std::string Describe(const NNS_SHADER_NAME& key)
{
    NNS_SHADER_PROFILE p;
    nnGetShaderProfile(&p, key.low, key.high);
    static const char* const kWordNames[NND_SHADER_PROFILE_WORDS] = {
        "lit", "spec", "twoside", "fpar", "fpoint", "normal", "base", "decal", "spectex", "shine", "dualpar",
        "envmask", "mod", "add", "opac", "shadow", "user1", "user2", "user3", "user4", "user5", "user6",
        "user7", "user8", "c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "uprof", "uprofobj", "blend"};
    const int32_t* words = reinterpret_cast<const int32_t*>(&p);
    std::string text;
    for (int i = 0; i < NND_SHADER_PROFILE_WORDS; ++i) {
        if (words[i] == 0)
            continue;
        char part[32];
        if (words[i] == 1 && i < 24)
            snprintf(part, sizeof part, " %s", kWordNames[i]);
        else
            snprintf(part, sizeof part, " %s=%d", kWordNames[i], int(words[i]));
        text += part;
    }
    return text.empty() ? " fixed" : text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: mkshaderlist OUT.cpp\n");
        return 2;
    }
    std::vector<NNS_SHADER_NAME> rows(std::begin(kFirstRows), std::end(kFirstRows));
    std::set<uint64_t> seen = {Key64(kLastRow)};
    for (const NNS_SHADER_NAME& key : rows)
        seen.insert(Key64(key));
    auto take = [&](const NNS_SHADER_NAME& key) {
        if (int(rows.size()) < kListNum - 1 && seen.insert(Key64(key)).second)
            rows.push_back(key);
    };
    const std::vector<NNS_SHADER_NAME> modelKeys = ModelMaterialKeys();
    if (modelKeys.empty())
        return 1;
    for (const NNS_SHADER_NAME& key : modelKeys)
        take(key);
    for (const NNS_SHADER_PROFILE& p : Enumeration())
        take(nnGetShaderName(&p));
    rows.push_back(kLastRow);
    if (int(rows.size()) != kListNum) {
        fprintf(stderr, "mkshaderlist: %d distinct keys, %d wanted\n", int(rows.size()), kListNum);
        return 1;
    }
    int faults = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string fault = Check(rows[i]);
        if (!fault.empty()) {
            fprintf(stderr, "mkshaderlist: row %zu (0x%08X, 0x%08X): %s\n", i, unsigned(rows[i].low),
                    unsigned(rows[i].high), fault.c_str());
            ++faults;
        }
    }
    if (faults)
        return 1;

    const std::string temp = std::string(argv[1]) + ".tmp";
    FILE* f = fopen(temp.c_str(), "w");
    if (!f) {
        fprintf(stderr, "mkshaderlist: cannot write %s\n", temp.c_str());
        return 1;
    }
    fprintf(f, "// Written by mkshaderlist at build time; edit tools/shaderlist/mkshaderlist.cpp instead.\n"
               "#include \"game/frame/render/ShaderMgr.h\"\n\n"
               "const uint32_t initialShaderListTable[SHADER_INITIAL_LIST_NUM][2] = {\n");
    for (size_t i = 0; i < rows.size(); ++i)
        fprintf(f, "    {0x%08Xu, 0x%08Xu}, // %3zu%s\n", unsigned(rows[i].low), unsigned(rows[i].high), i,
                Describe(rows[i]).c_str());
    fprintf(f, "};\n");
    const bool ok = fclose(f) == 0;
    if (!ok || rename(temp.c_str(), argv[1]) != 0) {
        fprintf(stderr, "mkshaderlist: cannot write %s\n", argv[1]);
        remove(temp.c_str());
        return 1;
    }
    return 0;
}

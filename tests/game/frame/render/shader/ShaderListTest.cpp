// The standard profile list as the build generated it: the rows that have always been
// there at their places, every key distinct and buildable under the standard
// configuration, every option of the standard pair reached somewhere in the list, and
// every key the generated figures register as their banks load already in it.
#include <gtest/gtest.h>

#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/render/ShaderFlagTbl.h"
#include "game/frame/render/ShaderMgr.h"
#include "graphics/HyNnBin.h"
#include "graphics/HyNnStandardShader.h"
#include "nnlib/Shader/nnShader.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/figure/CkFigure.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

NNS_SHADER_PROFILE Row(int row)
{
    NNS_SHADER_PROFILE p;
    nnGetShaderProfile(&p, initialShaderListTable[row][0], initialShaderListTable[row][1]);
    return p;
}

const int32_t* Words(const NNS_SHADER_PROFILE& p) { return reinterpret_cast<const int32_t*>(&p); }

TEST(InitialShaderList, KeepsItsFirstAndLastRowsInPlace)
{
    const uint32_t first[4][2] = {
        {0x12018E0B, 0x0003124E}, {0xEE01EE0B, 0x00031703}, {0x6001EE0B, 0x00031707}, {0x3001820B, 0x00031791}};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(first[row][0], initialShaderListTable[row][0]) << row;
        EXPECT_EQ(first[row][1], initialShaderListTable[row][1]) << row;
    }
    EXPECT_EQ(0xDA00740Bu, initialShaderListTable[310][0]);
    EXPECT_EQ(0x129D8847u, initialShaderListTable[310][1]);
}

TEST(InitialShaderList, RowsAreDistinctKeysTheStandardConfigurationCanBuild)
{
    std::set<uint64_t> keys;
    for (int row = 0; row < SHADER_INITIAL_LIST_NUM; ++row) {
        SCOPED_TRACE(row);
        keys.insert((uint64_t(initialShaderListTable[row][1]) << 32) | initialShaderListTable[row][0]);
        const NNS_SHADER_PROFILE p = Row(row);
        const NNS_SHADER_NAME again = nnGetShaderName(&p);
        EXPECT_EQ(initialShaderListTable[row][0], again.low) << "beyond the profile's ranges";
        EXPECT_EQ(initialShaderListTable[row][1], again.high) << "beyond the profile's ranges";
        // Two parallel lights and one point light in the standard configuration.
        EXPECT_LE(p.fragParallelLight, 2);
        EXPECT_LE(p.fragPointLight, 1);
        if (!p.lighting) {
            EXPECT_EQ(0, p.specular + p.twoSidedLighting + p.fragParallelLight + p.fragPointLight);
        }
        int slots = (p.normalMap != 0) + p.texBase + p.texDecal + p.texSpecular + p.texShininess + p.texEnvMask +
                    p.texModulate + p.texAdd + p.texOpacity;
        for (int32_t u : p.texUser)
            slots += u;
        EXPECT_LE(slots, NND_SHADER_COORD_SLOTS);
    }
    EXPECT_EQ(size_t(SHADER_INITIAL_LIST_NUM), keys.size());
}

// So that building the list compiles every define value the standard pair reads.
TEST(InitialShaderList, ReachesEveryOptionOfTheStandardPair)
{
    int32_t highest[NND_SHADER_PROFILE_WORDS] = {};
    std::set<int32_t> sources;
    for (int row = 0; row < SHADER_INITIAL_LIST_NUM; ++row) {
        const NNS_SHADER_PROFILE p = Row(row);
        for (int w = 0; w < NND_SHADER_PROFILE_WORDS; ++w)
            highest[w] = std::max(highest[w], Words(p)[w]);
        sources.insert(p.texCoord[p.normalMap != 0 ? 1 : 0]);
    }
    for (int w = 0; w < NND_SHADER_PROFILE_WORDS; ++w) {
        if (w >= 24 && w < 32)
            continue;  // coordinate sources: below
        int32_t want = nnsShaderProfileToNameTable[w].maximum;
        if (w == 3)
            want = 2;
        if (w == 4)
            want = 1;
        EXPECT_EQ(want, highest[w]) << "profile word " << w;
    }
    EXPECT_EQ((std::set<int32_t>{-3, -2, -1, 0, 1, 2, 3}), sources) << "coordinate sources of the first texture";
}

// The registry after the list: each generated figure registered under its bank's flag
// table by the framework's own routine, as the bank loader makes its models, finds
// every key there already and adds none.
TEST(InitialShaderList, HoldsEveryKeyTheGeneratedFiguresRegister)
{
    constexpr int32_t kRoom = 1024;
    std::vector<uint8_t> registry(size_t(nnCalcShaderManageBufferSizeGL(kRoom)));
    NNS_SHADER_CONFIG config;
    nnSetUpShaderConfigBasicGL(&config);
    nnConfigureShaderGL(&config, registry.data(), kRoom);
    for (int row = 0; row < SHADER_INITIAL_LIST_NUM; ++row)
        ASSERT_GE(nnRegistShaderNameGL(initialShaderListTable[row][0], initialShaderListTable[row][1]), 0);
    const int32_t listed = nnGetCurrentShaderProfileNumberGL();
    int figures = 0;
    for (const auto& [bank, figure] : CkGeneratedFigures()) {
        SCOPED_TRACE(testing::Message() << "bank " << bank << ", a figure of " << figure.nodes << " nodes");
        const std::string image = CkModelImage(figure);
        std::vector<uint64_t> words(image.size() / 8 + 1);
        std::memcpy(words.data(), image.data(), image.size());
        NNS_OBJECT* object = nullptr;
        NNS_TEXFILELIST* textures = nullptr;
        smpBinSetUpObject(&object, &textures, words.data());
        ASSERT_NE(nullptr, object);
        const int table = DataBankTypeTable[bank].shaderTbl;
        HyNnRegistObjectShaderProfiles(object, table >= 0 && table < 3 ? ShaderFlagTblList[table]
                                                                        : zellDefaultDrawObjShaderFlagTbl);
        EXPECT_EQ(listed, nnGetCurrentShaderProfileNumberGL()) << "a key outside the list";
        ++figures;
    }
    EXPECT_EQ(7 + 22 + 3 + 6 + 23 + 21 + 18 + 3 + 15 + 13 + 4 + 26 + 129 + 16 + 12 + 1 + 126 + 2, figures)
        << "bank 7's VR models, bank 60's models, the stage's box shells, bank 69's boxes, the resident figure banks' "
           "models, the ZN classes' figure banks' models (205 and 206 included), the watching, poster-tearing and "
           "threat-display zombies' models, the scenery crowds' models, the ZT family's figure banks' models (ZT05A's "
           "included), the crawlers' figure banks' models (ZS02A's, ZS03A's and ZS04A's included), ZH05A's models, the projectile banks' models, the door family's models (the morph doors' banks, stage 1's door "
           "scene, the day and night prop's twins and the stage-3 fight's objects included), the carriers' models, the surfacing zombie's variant models, the stage-2 boss, the small "
           "animals' figure banks' models, the stage-3 boss's figure and saw";
    nnConfigureShaderGL(&config, nullptr, 0);
}

} // namespace

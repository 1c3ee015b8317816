// The model object wrapper against Mesa: a model set up from its file with its lists
// bound into buffers, posed by Calc and drawn by DrawCalculated, covers the pixels
// the renderer's own posed draw covers, where its base matrix puts it; the
// initial-pose and multitude draws agree; Cleanup gives the buffers back.
#include "tests/fixtures/NnGlPbuffer.h"

#include "graphics/HyNnObject.h"
#include "graphics/HyNnStandardShader.h"
#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/Node/nnNode.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/Texture/nnTexList.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnWhiteCube.h"
#include "tests/graphics/GraphicsKit.h"

#include <vector>

// Fixed-function materials only: a table without entries registers no shader profiles.
namespace {
unsigned long long g_table[1] = {0xFFFFFFFFFFFFFFFFULL};
} // namespace

namespace {

constexpr int kSize = 32;

void Frame()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace

TEST(HyNnObjectDisplay, PosedByCalcAndDrawnWhereTheBasePutsIt)
{
    NnGlPbuffer gl(kSize, kSize);
    ASSERT_TRUE(gl.ok()) << gl.error();
    const int32_t size[2] = {kSize, kSize};
    nnConfigureSystemGL(size);
    // The wrapper's draw words as the program starts them: other tests of this
    // program leave a framework's behind.
    HyNnObjectSetCalcMtxFlag(1);
    HyNnObjectSetDuplicateFlag(0);
    HyNnObjectSetDrawType(0, 0x307);
    nnResetTextureUnitCounts();
    nnInitPreviousMaterialValueGL();
    const uint64_t flags = HyNnObjectGetDrawFlag();
    _hyNnObjectSetDrawFlag(0, 0);
    HyNnSetShaderFlagTable(g_table);
    HyNnSetBuildShaderSynchMode(1);

    std::vector<uint32_t> file = NnWhiteCubeFile();
    HyNnObject cube(file.data(), 1);
    ASSERT_NE(nullptr, cube.m_object);
    EXPECT_TRUE(cube.m_object->flags & NND_OBJECT_IN_BUFFER) << "lists bound where they lie";
    const NNS_VTXLIST_GL_DESC* list = cube.m_object->vtxLists[0].gl;
    EXPECT_NE(0u, list->buffer);

    std::vector<uint8_t> shotBytes(size_t(HyMatrixShotGetSize(cube.m_object)));
    auto* shot = reinterpret_cast<HyNnMatrixShot*>(shotBytes.data());
    HyInitMatrixShot(shot, cube.m_object);
    nnSetUpNodeStatusList(shot->nodeStatus, shot->nodeCount, 0);

    // Turned and scaled inside the left half (its corners reach 0.43 from its centre).
    KfMatrixNNGL spin, toLeft, left, turn;
    nnMakeRotateXYZMatrix(&spin, 0x1000, 0x1800, 0);
    nnScaleMatrix(&spin, &spin, 0.5f, 0.5f, 0.5f);
    nnMakeTranslateMatrix(&toLeft, -0.5f, 0, 0);
    nnMultiplyMatrix(&left, &toLeft, &spin);

    Frame();
    cube.Calc(nullptr, &left, shot);
    cube.DrawCalculated(shot, nullptr);
    const std::vector<uint8_t> posed = gl.ReadPixels();
    const auto [l, r] = Halves(posed, kSize);
    EXPECT_GT(l, kSize * kSize / 16);
    EXPECT_EQ(0, r);

    Frame();
    nnDrawObject(cube.m_object, &left, nullptr, NND_SUBOBJ_ALL, 0, 0);
    EXPECT_EQ(posed, gl.ReadPixels()) << "the renderer's own posed draw";

    Frame();
    cube.DrawInitialPose(shot, &left);
    EXPECT_EQ(posed, gl.ReadPixels()) << "initial pose under the same base";

    // The pre matrix moves every palette entry.
    nnMakeTranslateMatrix(&turn, 1.0f, 0, 0);
    Frame();
    cube.Calc(&turn, &left, shot);
    cube.DrawCalculated(shot, nullptr);
    const auto [l2, r2] = Halves(gl.ReadPixels(), kSize);
    EXPECT_EQ(0, l2);
    EXPECT_EQ(l, r2);

    // Hidden by the shot's status list.
    Frame();
    shot->nodeStatus[0] = 1;
    cube.DrawCalculated(shot, nullptr);
    EXPECT_EQ(std::make_pair(0, 0), Halves(gl.ReadPixels(), kSize));

    // Two copies at once, one in each half: copy i under base x matrices[i].
    KfMatrixNNGL two[2];
    two[0] = spin;
    nnMakeTranslateMatrix(&two[1], 1.0f, 0, 0);
    nnMultiplyMatrix(&two[1], &two[1], &spin);
    Frame();
    cube.DrawMultitude(&toLeft, two, 2);
    const auto [l3, r3] = Halves(gl.ReadPixels(), kSize);
    EXPECT_EQ(l, l3);
    EXPECT_EQ(l, r3);
    Frame();
    cube.DrawMultitude(&left, two, 0);
    cube.DrawMultitude(&left, nullptr, 2);
    EXPECT_EQ(std::make_pair(0, 0), Halves(gl.ReadPixels(), kSize)) << "nothing to draw";

    cube.Cleanup();
    EXPECT_EQ(0u, list->buffer) << "Cleanup deletes the buffer objects";
    _hyNnObjectSetDrawFlag(0, flags);
}

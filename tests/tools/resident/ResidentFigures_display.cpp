// A resident figure drawn by the model renderer with its bank's texture table on a
// real display, read back: node 1's box shows the labelled picture of the texture the
// table chose, in the colour of the bank file read (a blood twin in its own colour).
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/HyModel.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/Node/nnNode.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnMath.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/tools/resident/ReadBank.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

constexpr int kSide = 64;

class ResidentFiguresDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window_.Open(kSide));
    }
    void TearDown() override { window_.Close(); }
    static void Drop(HyContainer* c)
    {
        c->Destroy();
        _hyObjectManagerServer();
    }

    HyWindowFramework window_;
};

TEST_F(ResidentFiguresDisplay, NodeBoxShowsItsTableTextureInTheFileColour)
{
    const CkFigureBankDesc zako = CkResidentFigures()[0];
    ASSERT_EQ(193, zako.bank);
    ASSERT_EQ(std::vector<int>{40}, zako.variants);
    const int models = int(zako.nodesPerModel.size());
    const int archive = models + zako.motions;
    for (int file : {193, 40}) {
        SCOPED_TRACE("file " + std::to_string(file));
        ReadBank bank(CkFigureBank(zako), file);
        ASSERT_TRUE(bank.ok());
        const std::vector<IzChunk*> items = bank.Items();
        // The last model takes the last table, which chooses the archive's last texture.
        const int model = models - 1;
        IzChunk* table = items[size_t(archive + 1 + model)];
        auto* base = new HyTexture(ItemData(items[size_t(archive)]), 0, items[size_t(archive)]->dataSize);
        ASSERT_FALSE(base->IsFailed());
        auto* list = new HyTexture(table, base, nullptr, 0, size_t(table->Extent()));
        ASSERT_FALSE(list->IsFailed());
        auto* figure = new HyModel(ItemData(items[size_t(model)]), 1, items[size_t(model)]->dataSize);
        ASSERT_FALSE(figure->IsFailed());
        // The units load in the background: the list shows them once they are in.
        list->_setup(1);
        HyTextureSystemLoadBackGroundFlush();
        ASSERT_EQ(1, list->_setup(1));

        NNS_MATRIX projection;
        nnMakePerspectiveMatrix(&projection, 0x2000, 1.0f, 0.1f, 100.0f);
        nnSetProjection(&projection, 0);
        nnSetClipZ(0.1f, 100.0f);
        // Node 1's box (half side 0.25, one unit up) fills most of the view, its front
        // face 0.75 units before the eye.
        NNS_MATRIX place;
        nnMakeTranslateMatrix(&place, 0, -1.0f, -1.0f);
        glClearColor(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1);
        glClearDepth(1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        // The renderer binds the material's texture; with no shader program the
        // fixed-function stage that samples it is switched on here.
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        // Every node's matrix from the pose; a node's matrix is its box's palette entry.
        std::vector<NNS_MATRIX> nodes(size_t(figure->GetNnObject()->nodeCount));
        nnCalcMatrixList(nodes.data(), figure->GetNnObject(), &place);
        nnDrawObject(figure->GetNnObject(), nodes.data(), nullptr, NND_SUBOBJ_ALL, 0, 0);
        std::vector<uint8_t> px(size_t(kSide * kSide * 4));
        glFinish();
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, px.data());

        const CkRgba paper = CkBankColour(file, model), ink = CkInkColour(paper);
        int onPaper = 0, onInk = 0, clear = 0;
        for (int i = 0; i < kSide * kSide; ++i) {
            const uint8_t* p = &px[size_t(i) * 4];
            auto near = [&](CkRgba c) {
                return std::abs(p[0] - c.r) <= 3 && std::abs(p[1] - c.g) <= 3 && std::abs(p[2] - c.b) <= 3;
            };
            onPaper += near(paper);
            onInk += near(ink);
            clear += near(CkRgba{128, 128, 128, 255});
        }
        EXPECT_GT(onPaper, kSide * kSide / 5) << "the picture's colour covers the box face";
        EXPECT_GT(onInk, kSide) << "its frames and text show";
        EXPECT_GT(clear, 0) << "the box does not fill the whole view";
        const CkRgba otherFile = CkBankColour(file == 193 ? 40 : 193, model);
        EXPECT_FALSE(otherFile == paper);

        glDisable(GL_TEXTURE_2D);
        Drop(figure);
        Drop(list);
        Drop(base);
    }
}

} // namespace

// The blur belts on a real display, between two nodes of a kit figure playing a
// swing: node 1 (the pivot, on the root) turns about the view axis and carries node 2
// round on an arc. The belt's strip shows on the segments from the pivot to where
// node 2 passed in the frames the history holds, and not where it passed long before
// nor where it has yet to go.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "nn/SpkEssence.h"
#include "nn/SpkNnObject.h"
#include "tests/game/effect/EffectLeafDisplay.h"
#include "tests/game/effect/RibbonKit.h"
#include "tests/utility/mistrel/momentum/AcmBlurBeltKit.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/formats/CkNnImage.h"

namespace {

class BlurBeltDisplay : public EffectLeafDisplay {
protected:
    static constexpr int kSwingFrames = 30;
    static constexpr float kRootY = -1.0f; // the pivot stands one unit up from the root

    void SetUp() override
    {
        EffectLeafDisplay::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(1, AcmAttachBlurBeltModules(modules_));
        ASSERT_EQ(1, AcmAttachRibbonModules(modules_));
        // Node 0 the root, node 1 a unit above it, node 2 a child of node 1 up and to
        // the left; node 1 swings from -60 to +60 degrees about z over 30 frames.
        model_ = Essence(CkModelImage(CkFigureDesc{3, {-1, 0, 1}, 1.2f}), &modelWords_);
        NnImageBuilder b;
        const NnKeyBytes keys = NnKeyBytes().F(0).I(0).I(0).I(-10923).F(kSwingFrames).I(0).I(0).I(10923);
        NnWriteMotion(b, "NLMO",
                      NnMotionDesc{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_CLAMP, 0, float(kSwingFrames),
                                   {NnSubMotionDesc{NN_MOTION_CH_ROTATE_XYZ, NN_MOTION_IP_LINEAR | NN_MOTION_PLAY_CLAMP,
                                                    1, 0, float(kSwingFrames), 0, float(kSwingFrames), 2,
                                                    keys.bytes}}});
        motion_ = Essence(CkImageBytes(b), &motionWords_);
        ASSERT_NE(nullptr, model_);
        ASSERT_NE(nullptr, motion_);
        figure_ = new SpkCordinateObject;
        ASSERT_EQ(1, figure_->AttachResource(model_));
        ASSERT_EQ(1, figure_->AttachResource(motion_));
    }
    void TearDown() override
    {
        Stop();
        delete figure_;
        delete motion_;
        delete model_;
        EffectLeafDisplay::TearDown();
    }

    SpkEssenceBase* Essence(const std::string& image, std::vector<uint32_t>* words)
    {
        const std::string chunk = CkResourceChunk("NLIF", image);
        words->assign((chunk.size() + 3) / 4, 0);
        std::memcpy(words->data(), chunk.data(), chunk.size());
        auto* chunkData = reinterpret_cast<SpChunk*>(words->data());
        SpkEssenceBase* e = SetUpNNDataInstance(chunkData);
        EXPECT_TRUE(e && e->AttachChunkData(chunkData) == 1);
        return e;
    }

    // The belt of `id` on the figure's nodes 1 and 2, in a branch that places the
    // nodes by the trunk's root.
    void PlayBelt(uint32_t id)
    {
        CkBlurBelt belt;
        belt.timeBase = 1;
        belt.historySteps = 6;
        belt.divisions = 24;
        belt.alphaStep = 0.0f;
        belt.edge[0].node = 1;
        belt.edge[1].node = 2;
        for (CkBlurBeltEdge& e : belt.edge) {
            e.color[0] = 1.0f;
            e.color[1] = e.color[2] = 0.0f;
        }
        CkMomentum m;
        m.id = id;
        m.params = CkBlurBeltBlock(id, belt);
        CkMomentumList list;
        list.momentums = {m};
        CkLeafControl leaf;
        leaf.flags = 0x002;
        leaf.drawMode = 3;
        leaf.lists[0] = {0};
        leaf.momentumLists = {list};
        CkBranch branch;
        branch.coordinateMode = 1;
        branch.leaves = {leaf};
        CkTrunk t;
        t.length = -1;
        t.branches = {branch};
        CkEffectData d;
        d.trunks = {CkTrunkSlot{t, 0}};
        chunk_ = std::make_unique<AckHeldChunk>(CkWriteEffectData(d));
        abrs_ = std::make_unique<AckHeldChunk>(CkWriteEffectResources(resources_));
        inst_ = new AckDataInst(chunk_->Chunk(), chunk_->Size());
        ASSERT_GT(inst_->AttachResource(abrs_->Chunk(), abrs_->Size()), 0u);
        trunk_ = new CTrunk;
        ASSERT_EQ(1, trunk_->Start(inst_, 0, figure_, modules_, nullptr));
        SpkMatrixTranslateXYZ(&trunk_->m_trunkStatus.root, 0, kRootY, -kDistance);
    }

    // The swing played to frame `last`: each frame's update sees the figure at that
    // frame; the last one is drawn and read back.
    std::vector<uint8_t> SwingTo(int last)
    {
        for (int f = 0; f < last; ++f) {
            figure_->SetMotionFrame(0u, float(f));
            trunk_->ServerExec(1.0f);
            trunk_->ServerPostExec();
        }
        figure_->SetMotionFrame(0u, float(last));
        return Frame();
    }

    // Where node `node` of the figure stands at swing frame `f`, in the leaf's plane
    // (the trunk's root added).
    void NodeAt(unsigned int node, float f, double* x, double* y)
    {
        figure_->SetMotionFrame(0u, f);
        SpMatrix m;
        ASSERT_EQ(1, figure_->GetNodeMatrix(&m, node));
        *x = m.m[12];
        *y = m.m[13] + kRootY;
    }
    // The pixel of (x, y) at the leaf's depth.
    const uint8_t* At(const std::vector<uint8_t>& px, double x, double y) const
    {
        const int col = int(std::lround(kWidth / 2.0 + x * UnitPixelsAcross()));
        const int row = int(std::lround(kHeight / 2.0 + y * UnitPixels()));
        EXPECT_TRUE(col >= 0 && col < kWidth && row >= 0 && row < kHeight);
        if (col < 0 || col >= kWidth || row < 0 || row >= kHeight) {
            return &px[0];
        }
        return &px[(size_t(row) * kWidth + size_t(col)) * 4];
    }
    // The point `share` of the way from the pivot to node 2 at swing frame `f`.
    const uint8_t* Along(const std::vector<uint8_t>& px, float f, double share)
    {
        double px1 = 0, py1 = 0, px2 = 0, py2 = 0;
        NodeAt(1, f, &px1, &py1);
        NodeAt(2, f, &px2, &py2);
        return At(px, px1 + (px2 - px1) * share, py1 + (py2 - py1) * share);
    }

    std::vector<uint32_t> modelWords_, motionWords_;
    SpkEssenceBase* model_ = nullptr;
    SpkEssenceBase* motion_ = nullptr;
    SpkCordinateObject* figure_ = nullptr;
};

// Swung to frame 20, the history of 7 samples holds frames 14 to 20 and the strip
// reaches back to about frame 14.2: it covers the segments pivot - node 2 of frames 15
// to 19.5 in the edge colour; frames 2 and 8 (slid out of the history) and 26 (not
// reached) show the scene's back colour.
TEST_F(BlurBeltDisplay, StripShowsWhereTheSwungNodePassed)
{
    for (uint32_t id : {120u, 5031u}) {
        SCOPED_TRACE(id);
        PlayBelt(id);
        if (HasFatalFailure()) return;
        const std::vector<uint8_t> px = SwingTo(20);
        const uint8_t* back = &px[0];
        for (float f : {15.0f, 16.5f, 18.0f, 19.5f}) {
            for (double share : {0.5, 0.8}) {
                SCOPED_TRACE(testing::Message() << "frame " << f << " at " << share);
                const uint8_t* p = Along(px, f, share);
                EXPECT_GT(p[0], 200);
                EXPECT_LT(p[1], 60);
                EXPECT_LT(p[2], 60);
            }
        }
        for (float f : {2.0f, 8.0f, 26.0f}) {
            SCOPED_TRACE(testing::Message() << "frame " << f);
            const uint8_t* p = Along(px, f, 0.7);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[c], p[c], 2);
        }
        Stop();
    }
}

} // namespace

// Particle emitters on a real display: one Ex and one PV particle on a hidden primitive
// leaf textured with a 4 x 4 atlas of flat colours, queued in render environment 5;
// the pixel at the particle's projected centre shows the cell its sheet animation has
// reached, the additive and alpha blends mix it with the scene's back colour, and a
// PV record's width and angle are seen in the pixels it covers.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/frame/CamMgr.h"
#include "game/frame/ConfigMgr.h"
#include "game/frame/Corvenna.h"
#include "game/frame/EnvMgr.h"
#include "game/frame/Resolution.h"
#include "graphics/HyCamera.h"
#include "graphics/HyDraw.h"
#include "graphics/HyEnv.h"
#include "tests/game/effect/EffectSceneDisplay.h"
#include "tests/utility/mistrel/AckKit.h"
#include "tests/utility/mistrel/momentum/AcmParticleKit.h"
#include "utility/mistrel/AckTrunk.h"
#include "tools/contentkit/CkLabel.h"

namespace {

// Cell n of the atlas: a flat colour of its own.
CkRgba Cell(int n) { return {uint8_t((n & 3) * 80 + 10), uint8_t((n >> 2) * 80 + 10), uint8_t(200 - 10 * n), 255}; }

// 64 x 64 texels, 4 x 4 cells of 16 x 16, cell 0 at the top left.
CkPicture Atlas()
{
    CkPicture p;
    p.width = p.height = 64;
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < 64; ++x) p.texels.push_back(Cell(int(y / 16 * 4 + x / 16)));
    }
    return p;
}

class ParticleDisplay : public EffectSceneDisplay {
protected:
    void SetUp() override
    {
        EffectSceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(1, AcmAttachParticleModules(modules_));
        resources_.resources = {{CkResourceChunk("DDS ", CkDdsArgb(Atlas())), 0}};
    }
    // One emitter on a hidden primitive leaf (its own quad is not drawn) at (0, 0, -10).
    void Play(uint32_t id, const CkParticle& particle)
    {
        CkMomentum m;
        m.id = id;
        m.params = CkParticleBlock(id, particle);
        CkMomentumList list;
        list.momentums = {m};
        CkLeafControl leaf;
        leaf.flags = 0x002;
        leaf.drawMode = 3;
        leaf.lists[0] = {0};
        leaf.momentumLists = {list};
        CkBranch branch;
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
        ASSERT_EQ(1, trunk_->Start(inst_, 0, nullptr, modules_, nullptr));
        SpkMatrixTranslateXYZ(&trunk_->m_trunkStatus.root, 0, 0, -kDistance);
    }
    // Window pixels of one world unit at the particle's depth, up and across.
    float UnitPixels() const
    {
        const float t = std::tan(float(camera_->GetNNFovy()) * 3.14159265f / 65536.0f);
        return 0.5f * kHeight / (kDistance * t);
    }
    float UnitPixelsAcross() const { return UnitPixels() * kWidth / (kHeight * camera_->GetNNAspect()); }
    static const uint8_t* At(const std::vector<uint8_t>& px, int x, int y)
    {
        return &px[(size_t(y) * kWidth + size_t(x)) * 4];
    }
    static void ExpectColour(const uint8_t* p, int r, int g, int b, int tolerance = 6)
    {
        EXPECT_NEAR(r, p[0], tolerance);
        EXPECT_NEAR(g, p[1], tolerance);
        EXPECT_NEAR(b, p[2], tolerance);
    }

    CkEffectResources resources_;
    std::unique_ptr<AckHeldChunk> abrs_, chunk_;
};

// One particle of width 2 in the middle of the screen, its sheet stepping through the
// atlas a cell a frame: the centre shows cell 1, 2, 3 ... in turn, opaque (blend 3).
TEST_F(ParticleDisplay, CentreShowsTheSheetCellFrameByFrame)
{
    for (uint32_t id : {101u, 103u}) {
        SCOPED_TRACE(id);
        CkParticle p;
        p.shape = 2;
        p.width[0] = p.width[1] = p.height[0] = p.height[1] = 2;
        p.interval = 1000;
        p.sheet = 1;
        p.columns = 4;
        p.rows = 4;
        p.endPattern = 15;
        p.patternLoop = 1;
        Play(id, p);
        if (HasFatalFailure()) return;
        for (int frame = 1; frame <= 5; ++frame) {
            SCOPED_TRACE(frame);
            const std::vector<uint8_t> px = Frame();
            const CkRgba want = Cell(frame % 16);
            ExpectColour(At(px, kWidth / 2, kHeight / 2), want.r, want.g, want.b);
            // The quad reaches one unit each side; a little further is the back colour.
            const int edge = int(UnitPixelsAcross() * 1.2f);
            ExpectColour(At(px, kWidth / 2 + edge, kHeight / 2), px[0], px[1], px[2], 2);
        }
        Stop();
    }
}

// Additive blending adds the cell to the back colour; alpha blending with a colour key
// of alpha 0.5 mixes them half and half.
TEST_F(ParticleDisplay, AdditiveAndAlphaBlends)
{
    struct Case {
        int blend;
        float alpha;
    };
    for (uint32_t id : {101u, 103u}) {
        for (const Case c : {Case{4, 1.0f}, Case{3, 0.5f}}) {
            SCOPED_TRACE(std::to_string(id) + " blend " + std::to_string(c.blend));
            CkParticle p;
            p.shape = 2;
            p.width[0] = p.width[1] = p.height[0] = p.height[1] = 2;
            p.interval = 1000;
            p.blend = c.blend;
            p.colorKeys = {CkColorKey{0, 1, 1, 1, c.alpha}};
            p.sheet = 1;
            p.columns = 4;
            p.rows = 4;
            p.startPattern = 5;
            p.endPattern = 5;
            Play(id, p);
            if (HasFatalFailure()) return;
            const std::vector<uint8_t> px = Frame();
            const uint8_t* back = At(px, 0, 0);
            const CkRgba cell = Cell(5);
            const uint8_t* centre = At(px, kWidth / 2, kHeight / 2);
            if (c.blend == 4) {
                ExpectColour(centre, std::min(255, back[0] + cell.r), std::min(255, back[1] + cell.g),
                             std::min(255, back[2] + cell.b));
            } else {
                ExpectColour(centre, (back[0] + cell.r) / 2, (back[1] + cell.g) / 2, (back[2] + cell.b) / 2);
            }
            Stop();
        }
    }
}

// A PV record of width 4 and height 1 turned by 90 degrees covers 1 unit across and
// 4 units up: the drawer builds its quad from the record's width, height and angle.
TEST_F(ParticleDisplay, PvRecordWidthAndAngle)
{
    for (float angle : {0.0f, 90.0f}) {
        SCOPED_TRACE(angle);
        CkParticle p;
        p.shape = 2;
        p.width[0] = p.width[1] = 4;
        p.height[0] = p.height[1] = 1;
        p.angle[0] = p.angle[1] = angle;
        p.interval = 1000;
        Play(103, p);
        if (HasFatalFailure()) return;
        const std::vector<uint8_t> px = Frame();
        const uint8_t* back = At(px, 0, 0);
        int left = kWidth, right = -1, bottom = kHeight, top = -1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* q = At(px, x, y);
                if (std::abs(q[0] - back[0]) + std::abs(q[1] - back[1]) + std::abs(q[2] - back[2]) <= 6) continue;
                left = std::min(left, x), right = std::max(right, x);
                bottom = std::min(bottom, y), top = std::max(top, y);
            }
        }
        const float across = angle == 0.0f ? 4 : 1, up = angle == 0.0f ? 1 : 4;
        EXPECT_NEAR(across * UnitPixelsAcross(), float(right - left + 1), 3.0f);
        EXPECT_NEAR(up * UnitPixels(), float(top - bottom + 1), 3.0f);
        EXPECT_NEAR(kWidth / 2.0f, (left + right + 1) / 2.0f, 2.0f);
        EXPECT_NEAR(kHeight / 2.0f, (bottom + top + 1) / 2.0f, 2.0f);
        Stop();
    }
}

} // namespace

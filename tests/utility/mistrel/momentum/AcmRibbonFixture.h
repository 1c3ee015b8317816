// The ribbon modules (blur belts and the scratch) on the particle emitters' leaf: a
// textured primitive drawable whose queue the test takes, a current environment with
// a camera, and the branch's coordinate object whose node matrices the test moves
// before each frame. The reference side is the landed key spline built from the
// keys the history must hold, and double-precision places.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "system/IzInterpolation.h"
#include "tests/utility/mistrel/momentum/AcmBlurBeltKit.h"
#include "tests/utility/mistrel/momentum/AcmLineFixture.h"

// A key the history must hold: its time and the place sampled.
struct AcmRibbonKey {
    double time;
    AcmD3 at;
};

// The key spline (shape values 0) through the keys, at s.
inline AcmD3 AcmRibbonSpline(const std::vector<AcmRibbonKey>& keys, double s)
{
    std::vector<IzInterpolationKBSpline::Key> k(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const AcmD3& p = keys[i].at;
        IzInterpolationKBSpline::SetKey(&k[i], float(keys[i].time), float(p.x), float(p.y), float(p.z), 0, 0, 0, 0, 0);
    }
    IzInterpolationKBSpline spline(k.data(), int(k.size()));
    float x, y, z;
    spline.GetPosition(&x, &y, &z, float(s));
    return {x, y, z};
}

class AcmRibbonTest : public AcmLineTest {
protected:
    void SetUp() override
    {
        AcmLineTest::SetUp();
        ASSERT_EQ(1, AcmAttachBlurBeltModules(server_));
        branch_.coordinate = coordinate_;
    }
    void TearDown() override
    {
        DropRibbon();
        AcmLineTest::TearDown();
    }

    // The module of `id` over its block in a branch of the coordinate mode, inside
    // the momentum window [0, end].
    template <typename T = _acmBlurBelt>
    T* MakeRibbon(uint32_t id, CkBlockPtr block, uint32_t coordinateMode = 0, float end = -1.0f)
    {
        DropRibbon();
        ribbon_ = Build(id, std::move(block), coordinateMode, end);
        return static_cast<T*>(ribbon_);
    }
    void DropRibbon()
    {
        delete ribbon_;
        ribbon_ = nullptr;
    }

    // One frame of the module under the leaf matrix: its entries.
    std::vector<AcmEntry> Step(float step = 1.0f, const SpMatrix& leaf = Unit())
    {
        trunk_.frameStep = step;
        SpMatrix m = leaf;
        ribbon_->_serverExec(&m, step);
        ribbon_->_serverDraw(&m, step);
        ribbon_->_serverPostExec(step);
        return Entries();
    }

    // Node `node` unturned at `at`.
    void PlaceNode(int node, const AcmD3& at)
    {
        nodes_[size_t(node)] = Unit();
        nodes_[size_t(node)].m[12] = float(at.x);
        nodes_[size_t(node)].m[13] = float(at.y);
        nodes_[size_t(node)].m[14] = float(at.z);
    }

    // The one strip of a frame (empty when nothing was queued), checked for its form.
    std::vector<_spkPrimitivePolygon> Strip(const std::vector<AcmEntry>& entries)
    {
        const auto strips = Strips(entries);
        if (strips.empty()) {
            return {};
        }
        EXPECT_EQ(1u, strips.size());
        EXPECT_EQ(0u, strips[0]->perStrip);
        EXPECT_EQ(-1, strips[0]->unread);
        EXPECT_NE(0u, spangle_->m_drawFlags & SPK_DRAW_ENTRIES_UNPLACED) << "drawn in world space";
        return {strips[0]->vertices, strips[0]->vertices + strips[0]->count};
    }

    _ackMomBase* ribbon_ = nullptr;
};

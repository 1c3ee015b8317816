// What the background collision tests share: the game frame with collision items in
// bank 110 written by the content kit, a manager task under the mode task, vectors,
// and double-precision references of the segment and sweep tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/player/collision/BgColliMgr.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/DoubleVec.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tools/contentkit/content/CkBgCollision.h"

inline D3 Of(const KfVectorNNGL& v) { return {v.x, v.y, v.z}; }
inline D3 Of(const float* f) { return {f[0], f[1], f[2]}; }

inline KfVectorNNGL V(float x, float y, float z, float w = 1.0f)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = w;
    return v;
}

inline ::testing::AssertionResult Near(const KfVectorNNGL& a, const KfVectorNNGL& b, double tol)
{
    const double d = std::hypot(double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z);
    if (d <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

inline IzCollisionLine Segment(KfVectorNNGL from, KfVectorNNGL to)
{
    IzCollisionLine l;
    IzCollisionGetSegment(&l, &from, &to);
    return l;
}

// A one-part item of plain strips.
inline CkBgcItem OnePart(int material, std::vector<std::vector<CkBgcPoint>> strips, bool marker = true)
{
    CkBgcItem item;
    item.marker = marker;
    CkBgcPart part;
    part.material = material;
    for (const auto& s : strips)
        part.strips.push_back(CkBgcPlainStrip(s));
    item.groups = {{part}};
    CkBgcFitBounds(item);
    return item;
}

// A square of side 2h at height y, face up, material m: (x0 - h .. x0 + h, z0 - h .. z0 + h).
inline std::vector<CkBgcPoint> FloorSquare(float x0, float z0, float y, float h)
{
    return {{x0 - h, y, z0 + h}, {x0 + h, y, z0 + h}, {x0 - h, y, z0 - h}, {x0 + h, y, z0 - h}};
}

// A wall across x = x0 facing -x: (y 0 .. 2h, z -h .. h).
inline std::vector<CkBgcPoint> WallFacingMinusX(float x0, float h)
{
    return {{x0, 0, -h}, {x0, 0, h}, {x0, 2 * h, -h}, {x0, 2 * h, h}};
}

class BgColliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.Open();
        CBgColliMgr::DestroyBgCollisionAll();
        new_BgColliMgr(frame.ModeTask());
        mgr = CBgColliMgr::ms_pCBgColliMgr;
        ASSERT_NE(nullptr, mgr);
    }
    void TearDown() override
    {
        frame.Close();
        EXPECT_EQ(nullptr, CBgColliMgr::ms_pCBgColliMgr);
        EXPECT_TRUE(CBgColliMgr::ms_pList.empty()) << "the manager's end leaves no mesh";
    }
    // Bank 110 with these collision items (items 0, 1, ...).
    void Load(const std::vector<CkBgcItem>& items)
    {
        std::vector<CkItem> list;
        for (const CkBgcItem& i : items)
            list.emplace_back("HBCL", CkBgCollisionBytes(i));
        ASSERT_EQ(1, frame.LoadBank(110, list));
    }
    void LoadBytes(const std::vector<std::string>& payloads)
    {
        std::vector<CkItem> list;
        for (const std::string& p : payloads)
            list.emplace_back("HBCL", p);
        ASSERT_EQ(1, frame.LoadBank(110, list));
    }
    const CBgColliSub* Mesh(int key) const
    {
        auto it = CBgColliMgr::ms_pList.find(key);
        return it == CBgColliMgr::ms_pList.end() ? nullptr : it->second.get();
    }
    std::vector<int> Keys() const
    {
        std::vector<int> keys;
        for (const auto& [k, s] : CBgColliMgr::ms_pList)
            keys.push_back(k);
        return keys;
    }

    FakeGameFrame frame;
    CBgColliMgr* mgr = nullptr;
};

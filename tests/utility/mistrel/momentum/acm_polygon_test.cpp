// The screen texture module frame by frame: corner positions and packed colours
// against the controllers' formula, UV scrolling that shifts all four corners
// together, a zero step that changes nothing, and the draw entry it queues.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "tests/utility/mistrel/momentum/AcmTextureFixture.h"

namespace {

// A controller's share of its way at whole time t, moving from `from` to `to`: the
// step of a frame counts from the frame after, so the share is (t - from - 1) / (to
// - from) inside, all of it after `to`.
double Share(int t, int from, int to)
{
    if (t > to) return 1;
    if (t > from) return double(t - from - 1) / (to - from);
    return 0;
}

uint32_t Byte(double c) { return uint32_t(int64_t(std::trunc(c))) & 0xFF; }

class AcmTexScreenModule : public AcmTextureTest {
protected:
    // Corner i moves from (i * 10 + 0.5, 20 - i) to (i * 10 + 40.5, 60 - i) over times
    // 1 to 5 and changes colour over 0 to 8.
    static CkTexScreen Screen()
    {
        CkTexScreen p;
        for (int i = 0; i < 4; ++i) {
            CkTexScreenCorner& c = p.corners[i];
            c.start[0] = float(i * 10) + 0.5f;
            c.start[1] = float(20 - i);
            c.end[0] = float(i * 10) + 40.5f;
            c.end[1] = float(60 - i);
            c.moveStart = 1;
            c.moveEnd = 5;
            for (int k = 0; k < 4; ++k) {
                c.startColor[k] = 10.5f + float(k * 20 + i);
                c.endColor[k] = 250.3f - float(k * 30 + i);
            }
            c.colorStart = 0;
            c.colorEnd = 8;
        }
        return p;
    }
    _acmTexScreen* Module() const { return static_cast<_acmTexScreen*>(modules_.at(0)); }
    std::vector<_spkPrimitivePolygon> Vertices() const
    {
        const _spkPrimitivePolygon* v = Module()->m_vertices;
        return v ? std::vector<_spkPrimitivePolygon>(v, v + 4) : std::vector<_spkPrimitivePolygon>{};
    }
};

TEST_F(AcmTexScreenModule, CornersMoveAndChangeColourFrameByFrame)
{
    const CkTexScreen p = Screen();
    LoadTextured({AcmRecord(611, CkTexScreenBlock(p))}, nullptr, nullptr);
    const float steps[] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int t = 0;
    std::vector<_spkPrimitivePolygon> last;
    for (float step : steps) {
        Step(step);
        drawable_->TakeEntries();
        const std::vector<_spkPrimitivePolygon> v = Vertices();
        ASSERT_EQ(4u, v.size());
        if (step == 0) {
            EXPECT_EQ(0, std::memcmp(last.data(), v.data(), sizeof(_spkPrimitivePolygon) * 4))
                << "a zero step changes nothing";
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            const std::string where = "time " + std::to_string(t) + " corner " + std::to_string(i);
            const CkTexScreenCorner& c = p.corners[i];
            const double m = Share(t, 1, 5), k = Share(t, 0, 8);
            EXPECT_NEAR(c.start[0] + (double(c.end[0]) - c.start[0]) * m, v[i].x, 1e-4) << where;
            EXPECT_NEAR(c.start[1] + (double(c.end[1]) - c.start[1]) * m, v[i].y, 1e-4) << where;
            EXPECT_EQ(0.0f, v[i].z);
            double col[4];
            for (int n = 0; n < 4; ++n) col[n] = c.startColor[n] + (double(c.endColor[n]) - c.startColor[n]) * k;
            EXPECT_EQ(Byte(col[1]) << 24 | Byte(col[2]) << 16 | Byte(col[3]) << 8 | Byte(col[0]), v[i].color)
                << where;
        }
        last = v;
        t += int(step);
    }
}

TEST_F(AcmTexScreenModule, ScrollShiftsAllFourAndKeepsTheMappingsSize)
{
    CkTexScreen p = Screen();
    p.scroll[0] = 0.3f;
    p.scroll[1] = -0.7f;
    p.scrollStart = 2;
    p.scrollEnd = 6;
    p.ua = 0.25f;
    p.va = 0;
    p.ub = 0.75f;
    p.vb = 1;
    LoadTextured({AcmRecord(611, CkTexScreenBlock(p))}, nullptr, nullptr);
    int scrolled = 0;
    for (int t = 0; t < 10; ++t) {
        Step();
        drawable_->TakeEntries();
        const std::vector<_spkPrimitivePolygon> v = Vertices();
        ASSERT_EQ(4u, v.size());
        const std::string where = "time " + std::to_string(t);
        scrolled += t >= 2 && t <= 6;
        for (int i = 0; i < 4; ++i) {
            EXPECT_GE(v[i].u, -1.0f) << where;
            EXPECT_LE(v[i].u, 1.0f) << where;
            EXPECT_GE(v[i].v, -1.0f) << where;
            EXPECT_LE(v[i].v, 1.0f) << where;
        }
        // The corners keep their places in the mapping: (ua, va), (ua, vb), (ub, va),
        // (ub, vb).
        EXPECT_NEAR(v[0].u, v[1].u, 1e-5) << where;
        EXPECT_NEAR(v[2].u, v[3].u, 1e-5) << where;
        EXPECT_NEAR(0.5, v[2].u - v[0].u, 1e-5) << where;
        EXPECT_NEAR(v[0].v, v[2].v, 1e-5) << where;
        EXPECT_NEAR(1.0, v[1].v - v[0].v, 1e-5) << where;
        // Moved by the negated speeds once per scrolling frame, up to whole units.
        const double du = v[0].u - (0.25 - 0.3 * scrolled), dv = v[0].v - (0.0 + 0.7 * scrolled);
        EXPECT_NEAR(0, du - std::round(du), 1e-5) << where;
        EXPECT_NEAR(0, dv - std::round(dv), 1e-5) << where;
    }
    EXPECT_EQ(5, scrolled);

    // An end of -1 scrolls for good; equal start and end times never.
    for (const auto& [start, end, frames] : {std::tuple{3, -1, 6}, std::tuple{3, 3, 0}}) {
        p.scrollStart = start;
        p.scrollEnd = end;
        LoadTextured({AcmRecord(611, CkTexScreenBlock(p))}, nullptr, nullptr);
        int moved = 0;
        float u = 0.25f;
        for (int t = 0; t < 9; ++t) {
            Step();
            drawable_->TakeEntries();
            moved += Vertices()[0].u != u;
            u = Vertices()[0].u;
        }
        EXPECT_EQ(frames, moved) << start << " to " << end;
    }
}

TEST_F(AcmTexScreenModule, QueuesItsEntryWithTheBlendAndMatrixChoice)
{
    const struct {
        int32_t coordinate;
        uint32_t useWorld;
    } cases[] = {{0, 1}, {1, 1}, {2, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coordinate);
        CkTexScreen p = Screen();
        p.coordinate = c.coordinate;
        p.blendMode = 4;
        LoadTextured({AcmRecord(611, CkTexScreenBlock(p))}, nullptr, nullptr);
        drawable_->m_blendMode = 0;
        for (int f = 0; f < 2; ++f) {
            Step();
            const std::vector<_spkPrimQueueNode> entries = drawable_->TakeEntries();
            ASSERT_EQ(1u, entries.size());
            EXPECT_EQ(SPK_PRIM_ENTRY_TEX2D, entries[0].kind);
            const auto* e = static_cast<const _spkPrimEntryTex2D*>(entries[0].data);
            EXPECT_EQ(Module()->m_vertices, e->vertices);
            EXPECT_EQ(4u, e->count);
            EXPECT_EQ(0u, e->reserved);
            EXPECT_EQ(-1, e->texture) << "the drawable's own surface";
            EXPECT_EQ(c.useWorld, e->useWorld);
            EXPECT_EQ(4u, drawable_->m_blendMode);
        }
    }
}

TEST_F(AcmTexScreenModule, CornersTakeTheLeafsGeneralColourWhenAsked)
{
    CkTexScreen p = Screen();
    p.useLeafColor = 1;
    LoadTextured({AcmRecord(611, CkTexScreenBlock(p))}, nullptr, nullptr);
    const struct {
        SpColorReal color;
        uint32_t packed;
    } cases[] = {{{0.5f, 0.25f, 1.0f, 0.2f}, 0x7F3FFF33u}, {{1.0f, 0.0f, 0.1f, 1.0f}, 0xFF0019FFu}};
    for (const auto& c : cases) {
        drawable_->m_generalColor = c.color;
        Step();
        drawable_->TakeEntries();
        for (const _spkPrimitivePolygon& v : Vertices()) EXPECT_EQ(c.packed, v.color);
    }
}

TEST_F(AcmTexScreenModule, AnEmptyCornerListDisablesIt)
{
    // A corner without keys: the writer's list of that corner emptied.
    CkBlock b;
    b.I32(2).U32(0).U32(3).U32(0).U32(0).F32(0).F32(0).I32(0).I32(0).U32(0).F32(0).F32(0).F32(1).F32(1);
    const CkBlockPtr full = CkTexScreenBlock(Screen());
    for (int i = 0; i < 3; ++i) b.Reference(full->refs[size_t(i)].to);
    b.Reference(CkBlock().U32(0).U32(0).Done()).U32(0);
    LoadTextured({AcmRecord(611, b.Done())}, nullptr, nullptr);
    Step();
    EXPECT_NE(0, Module()->m_status & ACM_STATUS_DISABLED);
    EXPECT_TRUE(drawable_->TakeEntries().empty());
    EXPECT_EQ(nullptr, Module()->m_vertices);
}

} // namespace

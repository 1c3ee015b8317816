// Effect trunks in the game scene on a real display: a primitive leaf with a labelled
// texture queued in render environment 5 through the framework's trunk draw, read
// back where the camera projects it while a translate module moves it; the sort
// manager's draw against the leaf's own; a translucent leaf over the background.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/render/Corvenna.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyDraw.h"
#include "graphics/HyEnv.h"
#include "nn/SpkServer.h"
#include "tests/fixtures/LabelPixels.h"
#include "tests/game/effect/EffectSceneDisplay.h"
#include "tests/utility/mistrel/AckKit.h"
#include "tests/utility/mistrel/AckProbes.h"
#include "tests/utility/mistrel/momentum/AcmKit.h"
#include "tests/utility/mistrel/momentum/AcmPlaceKit.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkLabel.h"
#include "utility/mistrel/momentum/acm_motion.h"

namespace {

constexpr int kLabelBank = 60, kLabelItem = 4;

class AckTrunkDisplay : public EffectSceneDisplay {
protected:
    void SetUp() override
    {
        EffectSceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(1, AcmAttachTranslateModules(modules_));
        ASSERT_EQ(1, AcmAttachMotionModules(modules_));
        picture_ = CkLabelledPicture(kLabelBank, kLabelItem, 0, CkSmallLayout());
        ASSERT_GT(picture_.width, 0u) << "DejaVu Sans is missing";
        background_ = CkBankColour(kLabelBank);
        resources_.resources = {{CkResourceChunk("DDS ", CkDdsArgb(picture_)), 0},
                                {CkResourceChunk("NLIF", CkModelImage(CkFigureDesc{})), 0}};
    }
    // The renderer's capabilities, read as the game reads them after its window opens.
    void WindowOpened() override { NNInit(); }

    // One textured quad of half size 1 at (x, y, -10), moved by the translate module;
    // or (model) the box figure with the same picture at (x, y, -depth).
    void Play(float x, float y, const CkTranslate& module, float alpha, bool model = false, float depth = kDistance)
    {
        CkMomentum move;
        move.id = module.id;
        move.params = CkTranslateBlock(module);
        PlayModules(x, y, {move}, alpha, model, depth);
    }
    // The same with a list of module records.
    void PlayModules(float x, float y, const std::vector<CkMomentum>& modules, float alpha, bool model = false,
                     float depth = kDistance)
    {
        CkMomentumList list;
        list.momentums = modules;
        CkLeafControl leaf;
        leaf.drawMode = 3;
        leaf.lists[0] = {0};
        if (model) {
            leaf.resourceType = 0;
            leaf.drawMode = 0;
            leaf.lists[0] = {1};
            leaf.lists[3] = {0};
        }
        leaf.momentumLists = {list};
        PlayLeaf(x, y, leaf, alpha, depth);
    }

    // The smallest rectangle holding every pixel not close to the colour.
    struct Bounds {
        int left = kWidth, bottom = kHeight, right = -1, top = -1;
    };
    static Bounds Drawn(const std::vector<uint8_t>& px, Rgb c, int tolerance)
    {
        Bounds b;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = &px[(size_t(y) * kWidth + size_t(x)) * 4];
                if (std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
                    std::abs(p[2] - c.b) <= tolerance) {
                    continue;
                }
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.bottom = std::min(b.bottom, y);
                b.top = std::max(b.top, y);
            }
        }
        return b;
    }
    Rgb Background() const { return {background_.r, background_.g, background_.b}; }
    // The scene's back colour, in the bottom-left corner where nothing is drawn.
    static Rgb Corner(const std::vector<uint8_t>& px) { return {px[0], px[1], px[2]}; }

    CkRgba background_{};
    CkPicture picture_;
};

// A Normal module of offset zero: the leaf stays where it starts.
const CkTranslate kStill{};

// A translate module of the kit's writer, and where its formula puts the leaf's
// centre after t frames of step 1 (the module's own time counter, vector type 0 on a
// root without rotation: the value adds to the root's place).
struct Path {
    const char* name;
    CkTranslate module;
    float x0, y0;
    double (*x)(double t);
    double (*y)(double t);
};

CkTranslate Translate(uint32_t id, float x, float y)
{
    CkTranslate t;
    t.id = id;
    t.value[0] = x;
    t.value[1] = y;
    return t;
}

// Sin: a period of 4 frames, x swinging between -2 and 2 from its middle, y held at -0.5.
CkTranslate Swing()
{
    CkTranslate t;
    t.id = 6;
    t.period = 4.0f;
    const float ends[6] = {-2.0f, 2.0f, -0.5f, -0.5f, 0.0f, 0.0f};
    std::memcpy(t.ends, ends, sizeof ends);
    return t;
}

const Path kPaths[] = {
    {"Add", Translate(1, 1.0f, -0.25f), -2.0f, 0.5f, [](double t) { return -2.0 + t; },
     [](double t) { return 0.5 - 0.25 * t; }},
    {"Accel", Translate(2, 0.5f, 0.25f), -2.0f, -0.5f, [](double t) { return -2.0 + 0.5 * t * t / 2; },
     [](double t) { return -0.5 + 0.25 * t * t / 2; }},
    {"Sin", Swing(), 0.0f, 0.0f, [](double t) { return 2.0 * std::sin(t * M_PI / 2); }, [](double) { return -0.5; }},
};

// The leaf's labelled picture shows where the camera projects the place the module's
// formula gives, frame after frame, and nowhere else.
TEST_F(AckTrunkDisplay, QueuedLeafShowsItsPictureWhereTheModulePutsIt)
{
    for (const Path& path : kPaths) {
        SCOPED_TRACE(path.name);
        Play(path.x0, path.y0, path.module, 1.0f);
        if (HasFatalFailure()) return;
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE(frame);
            const std::vector<uint8_t> px = Frame(Queued);
            EXPECT_EQ(1u, trunk_->m_trunkStatus.sort);
            const float cx = float(path.x(frame)), cy = float(path.y(frame));
            int x, y;
            Project(cx, cy, &x, &y);
            EXPECT_GT(Share(px, x, y, 6, Background(), 24), 0.4f) << "at " << x << "," << y;
            int ox, oy;
            Project(cx - 2.5f, cy, &ox, &oy);
            EXPECT_EQ(0.0f, Share(px, ox, oy, 4, Background(), 24)) << "left of the quad, " << ox << "," << oy;
            EXPECT_GT(Share(px, ox, oy, 4, Corner(px), 8), 0.9f) << "the scene's back colour";
            // The quad is all that is drawn: its edges lie where its corners project.
            int left, bottom, right, top;
            Project(cx - 1.0f, cy - 1.0f, &left, &bottom);
            Project(cx + 1.0f, cy + 1.0f, &right, &top);
            const Bounds b = Drawn(px, Corner(px), 8);
            EXPECT_NEAR(left, b.left, 2);
            EXPECT_NEAR(right, b.right, 2);
            EXPECT_NEAR(bottom, b.bottom, 2);
            EXPECT_NEAR(top, b.top, 2);
        }
        Stop();
    }
}

// Drawn at once inside the environment's pass (the sort switch clear), the leaf gives
// the same pixels as through the sort manager.
TEST_F(AckTrunkDisplay, SortedAndDirectDrawsMatch)
{
    Play(1.0f, -1.0f, kStill, 1.0f);
    const std::vector<uint8_t> sorted = Frame(Queued);
    const std::vector<uint8_t> direct = Frame([](AckTrunk* t) {
        HyMistrelDraw(t, nullptr, 0);
        t->m_trunkStatus.sort = 0;
    });
    int x, y;
    Project(1.0f, -1.0f, &x, &y);
    EXPECT_GT(Share(sorted, x, y, 6, Background(), 24), 0.4f);
    int differing = 0;
    for (size_t i = 0; i < sorted.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) differing += std::abs(int(sorted[i + c]) - int(direct[i + c])) > 2;
    }
    EXPECT_EQ(0, differing);
}

// With the trunk's alpha factor below 1 the leaf is drawn translucent: half its
// picture, half the scene's back colour.
TEST_F(AckTrunkDisplay, AlphaBelowOneIsTranslucent)
{
    Play(0.0f, 0.0f, kStill, 0.5f);
    const std::vector<uint8_t> px = Frame(Queued);
    int x, y;
    Project(0.0f, 0.0f, &x, &y);
    const Rgb back = Corner(px);
    const Rgb half = {(background_.r + back.r) / 2, (background_.g + back.g) / 2, (background_.b + back.b) / 2};
    EXPECT_GT(Share(px, x, y, 6, half, 24), 0.4f);
    EXPECT_LT(Share(px, x, y, 6, Background(), 24), 0.1f);
    EXPECT_NE(0u, trunk_->m_trunkStatus.sort);
}

// A model leaf draws the box figure where the camera projects it, and nothing beside it;
// its front face shows the labelled picture upright, texel for texel.
TEST_F(AckTrunkDisplay, ModelLeafDrawsTheBoxFigure)
{
    constexpr float kX = 0.5f, kDepth = 3.0f;
    Play(kX, 0.0f, kStill, 1.0f, true, kDepth);
    const std::vector<uint8_t> px = Frame(Queued);
    int x, y;
    Project(kX, 0.0f, &x, &y, kDepth);
    EXPECT_EQ(0.0f, Share(px, x, y, 4, Corner(px), 8)) << "the box covers the projected centre";
    EXPECT_EQ(1u, trunk_->m_trunkStatus.sort);
    int lx, ly;
    Project(-0.5f, 0.0f, &lx, &ly, kDepth);
    EXPECT_GT(Share(px, lx, ly, 4, Corner(px), 8), 0.9f);

    // Every pixel two in from the front face's projected edges, with the place on the
    // face its centre looks at: u across from the left, v down from the top.
    const float h = CK_BOX_HALF, front = kDepth - h;
    int left, bottom, right, top;
    Project(kX - h, -h, &left, &bottom, front);
    Project(kX + h, h, &right, &top, front);
    const float t = std::tan(float(camera_->GetNNFovy()) * 3.14159265f / 65536.0f);
    std::vector<LabelSample> samples;
    for (int py = bottom + 2; py <= top - 2; ++py) {
        for (int qx = left + 2; qx <= right - 2; ++qx) {
            const float wx = ((float(qx) + 0.5f) / kWidth * 2 - 1) * front * t * camera_->GetNNAspect();
            const float wy = ((float(py) + 0.5f) / kHeight * 2 - 1) * front * t;
            samples.push_back({&px[(size_t(py) * kWidth + size_t(qx)) * 4], (wx - (kX - h)) / (2 * h),
                               (h - wy) / (2 * h)});
        }
    }
    ASSERT_GT(samples.size(), 1000u);
    const LabelVerdict shown = LabelCompare(picture_, background_, samples);
    ExpectLabelCovered(shown);
    ExpectLabelShown(shown);
}

// A figure leaf plays a kit motion through the motion set: its root box is drawn where
// the motion puts the root at the frame the module hands over, update after update.
// The root stands one unit up and comes one unit a second (60 frames) toward the
// camera along +z; the leaf is off to the side, so the box slides outwards.
TEST_F(AckTrunkDisplay, MotionSetPosesTheFigureFrameByFrame)
{
    ASSERT_EQ(1, modules_->AttachMomentum(_acmMotionSet::SetUp, _acmMotionSet::GetId));
    resources_.resources.push_back({CkResourceChunk("NLIF", CkMotionImage(1, 0, 120)), 0});
    CkMotionSet set;
    set.entries.resize(1);
    set.entries[0].speed = 60;
    CkMomentum motion;
    motion.id = _acmMotionSet::GetId();
    motion.params = CkMotionSetBlock(set);
    CkLeafControl leaf;
    leaf.resourceType = 0;
    leaf.drawMode = 0;
    leaf.lists[0] = {1};
    leaf.lists[1] = {2};
    leaf.lists[3] = {0};
    leaf.momentumLists.resize(1);
    leaf.momentumLists[0].momentums = {motion};
    constexpr float kX = 1.5f, kDepth = 6.0f;
    PlayLeaf(kX, -1.0f, leaf, 1.0f, kDepth);
    // Updates 1, 2 and 3 hand over frames 0, 60 and the last frame before the end.
    const float frames[3] = {0, 60, 119};
    int previous = 0;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(frames[k]);
        const std::vector<uint8_t> px = Frame(Queued);
        int x, y;
        Project(kX, 0.0f, &x, &y, kDepth - frames[k] / 60.0f);
        const Bounds b = Drawn(px, Corner(px), 8);
        EXPECT_NEAR(double(x), (b.left + b.right) / 2.0, 3.0);
        EXPECT_NEAR(double(y), (b.bottom + b.top) / 2.0, 3.0);
        EXPECT_EQ(0.0f, Share(px, x, y, 2, Corner(px), 8)) << "the box covers the projected root";
        EXPECT_GT(x - previous, 10) << "each frame puts it visibly further out";
        previous = x;
    }
}

} // namespace

namespace {

// A quad turned about the view axis by a rotate Sin (z swinging +-30 degrees over 8
// frames) and then stretched by a scale Goal (to x 2, y 0.5 over 4 frames, held):
// what is drawn spans the projected corners of the turned, stretched quad, frame by
// frame, and a point near one corner lies inside while its mirror across the quad's
// turn lies outside.
TEST_F(AckTrunkDisplay, TurnedAndStretchedQuadCoversItsProjectedCorners)
{
    CkTranslate turn;
    turn.id = 26;
    turn.period = 8;
    turn.ends[4] = -30;
    turn.ends[5] = 30;
    CkGoalEntry stretch;
    stretch.goal[0] = 2;
    stretch.goal[1] = 0.5f;
    stretch.goal[2] = 1;
    stretch.duration = 4;
    stretch.cont = 0;
    CkMomentum r, sc;
    r.id = 26;
    r.params = CkRotateScaleBlock(turn);
    sc.id = 48;
    sc.params = CkGoalBlock({stretch}, 0);
    PlayModules(0.5f, -0.25f, {r, sc}, 1.0f);
    if (HasFatalFailure()) return;
    for (int frame = 0; frame < 7; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<uint8_t> px = Frame(Queued);
        // The formulas in double precision, with the angle conversions truncated.
        const double wave = std::sin(std::trunc(45.0 * frame * 182.04445) * 2 * M_PI / 65536);
        const double theta = std::trunc(30 * wave * 182.04445) * 2 * M_PI / 65536;
        const double r4 = std::min(frame / 4.0, 1.0);
        const double sx = 1 + r4, sy = 1 - 0.5 * r4;
        const auto place = [&](double u, double v, double angle, int* x, int* y) {
            const double wx = 0.5 + std::cos(angle) * u - std::sin(angle) * v;
            const double wy = -0.25 + std::sin(angle) * u + std::cos(angle) * v;
            Project(float(wx), float(wy), x, y);
        };
        Bounds want;
        for (double u : {-sx, sx}) {
            for (double v : {-sy, sy}) {
                int x, y;
                place(u, v, theta, &x, &y);
                want.left = std::min(want.left, x);
                want.right = std::max(want.right, x);
                want.bottom = std::min(want.bottom, y);
                want.top = std::max(want.top, y);
            }
        }
        const Bounds got = Drawn(px, Corner(px), 8);
        EXPECT_NEAR(want.left, got.left, 2);
        EXPECT_NEAR(want.right, got.right, 2);
        EXPECT_NEAR(want.bottom, got.bottom, 2);
        EXPECT_NEAR(want.top, got.top, 2);
        int ix, iy;
        place(0.85 * sx, 0.85 * sy, theta, &ix, &iy);
        EXPECT_EQ(0.0f, Share(px, ix, iy, 1, Corner(px), 8)) << "inside the turned corner";
        // The mirrored turn's corner, where it falls outside the quad by a margin.
        const double mu = std::cos(-theta) * 0.85 * sx - std::sin(-theta) * 0.85 * sy;
        const double mv = std::sin(-theta) * 0.85 * sx + std::cos(-theta) * 0.85 * sy;
        const double lu = std::cos(theta) * mu + std::sin(theta) * mv, lv = -std::sin(theta) * mu + std::cos(theta) * mv;
        if (std::fabs(lu) > sx + 0.15 || std::fabs(lv) > sy + 0.15) {
            int ox, oy;
            place(0.85 * sx, 0.85 * sy, -theta, &ox, &oy);
            EXPECT_GT(Share(px, ox, oy, 1, Corner(px), 8), 0.9f) << "outside, at the mirrored turn";
        }
    }
    Stop();
}

// A batch of four leaves on a closed square, with no turn: leaf 0
// stands 0.1 past the first vertex and leaves 1 to 3 on the others, each showing the
// labelled picture upright where the camera projects its place, and nothing in the
// middle of the polygon.
TEST_F(AckTrunkDisplay, PolygonPlacesALeafAtEachVertex)
{
    ASSERT_EQ(1, AcmAttachPlaceModules(modules_));
    CkPlacePolygon polygon;
    polygon.closed = 1;
    // A square, so that even spacing puts leaves 1 to 3 on its corners.
    const float corners[4][2] = {{-1.8f, -1.8f}, {1.8f, -1.8f}, {1.8f, 1.8f}, {-1.8f, 1.8f}};
    for (const auto& c : corners) {
        CkPlaceVertex v;
        v.position[0] = c[0];
        v.position[1] = c[1];
        v.turn = 0;
        polygon.vertices.push_back(v);
    }
    CkMomentum place;
    place.id = _acmPlacePolygonShaped::GetId();
    place.params = CkPlacePolygonBlock(polygon);
    CkLeafControl leaf;
    leaf.drawMode = 3;
    leaf.lists[0] = {0};
    leaf.countMin = 4.0f;
    leaf.momentumLists.resize(1);
    leaf.momentumLists[0].momentums = {place};
    PlayLeaf(0.0f, 0.0f, leaf, 1.0f, kDistance);
    if (HasFatalFailure()) return;
    const std::vector<uint8_t> px = Frame(Queued);
    const float t = std::tan(float(camera_->GetNNFovy()) * 3.14159265f / 65536.0f);
    Bounds want;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const float cx = corners[i][0] + (i == 0 ? 0.1f : 0.0f), cy = corners[i][1];
        int left, bottom, right, top;
        Project(cx - 1.0f, cy - 1.0f, &left, &bottom);
        Project(cx + 1.0f, cy + 1.0f, &right, &top);
        want.left = std::min(want.left, left);
        want.bottom = std::min(want.bottom, bottom);
        want.right = std::max(want.right, right);
        want.top = std::max(want.top, top);
        std::vector<LabelSample> samples;
        for (int py = bottom + 2; py <= top - 2; ++py) {
            for (int qx = left + 2; qx <= right - 2; ++qx) {
                const float wx = ((float(qx) + 0.5f) / kWidth * 2 - 1) * kDistance * t * camera_->GetNNAspect();
                const float wy = ((float(py) + 0.5f) / kHeight * 2 - 1) * kDistance * t;
                samples.push_back({&px[(size_t(py) * kWidth + size_t(qx)) * 4], (wx - (cx - 1.0f)) / 2.0f,
                                   (cy + 1.0f - wy) / 2.0f});
            }
        }
        ASSERT_GT(samples.size(), 200u);
        const LabelVerdict shown = LabelCompare(picture_, background_, samples);
        ExpectLabelCovered(shown);
        ExpectLabelShown(shown);
    }
    int mx, my;
    Project(0.0f, 0.0f, &mx, &my);
    EXPECT_GT(Share(px, mx, my, 4, Corner(px), 8), 0.9f) << "nothing in the middle";
    const Bounds got = Drawn(px, Corner(px), 8);
    EXPECT_NEAR(want.left, got.left, 2);
    EXPECT_NEAR(want.right, got.right, 2);
    EXPECT_NEAR(want.bottom, got.bottom, 2);
    EXPECT_NEAR(want.top, got.top, 2);
}

} // namespace

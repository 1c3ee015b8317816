// The lens flare and the contact lens frame by frame against the same arithmetic in
// double precision (and glm for the contact lens): projection of the light, the
// elements' places, sizes, alpha bands and facing fade, the overlay, movement, the
// colours and the refusals.
#include "tests/utility/mistrel/momentum/AcmFlareFixture.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Half of the 640 x 480 screen, so (kHw, kHh) is the screen centre. kHw is also the unit of screen
// distance on both axes: r = 1 is 320 pixels, even for an element straight above the light.
constexpr double kHw = 320.0, kHh = 240.0;

struct Corner {
    double x, y, u, v;
};

// The four vertices of a picture centred at (x, y), w x h, in strip order.
void ExpectQuad(const _spkPrimEntryTex2D* e, double x, double y, double w, double h, double tolerance,
                const std::string& where)
{
    // A failed ASSERT leaves this helper and not the calling test, but it does keep the loop below
    // from reading vertices that are not there.
    ASSERT_EQ(4u, e->count) << where;
    // Left edge first, then right. A 64 x 32 picture at (100, 100) gives (68, 84), (68, 116),
    // (132, 84), (132, 116). Vertices 0 and 3 are therefore opposite corners, which PlaceOf relies
    // on.
    const Corner want[4] = {{x - w / 2, y - h / 2, 0, 0},
                            {x - w / 2, y + h / 2, 0, 1},
                            {x + w / 2, y - h / 2, 1, 0},
                            {x + w / 2, y + h / 2, 1, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(want[k].x, e->vertices[k].x, tolerance) << where << " vertex " << k;
        EXPECT_NEAR(want[k].y, e->vertices[k].y, tolerance) << where << " vertex " << k;
        EXPECT_EQ(0.0f, e->vertices[k].z) << where;
        // Texture coordinates are exactly 0 or 1, so they are compared without the tolerance the
        // positions need.
        EXPECT_EQ(float(want[k].u), e->vertices[k].u) << where;
        EXPECT_EQ(float(want[k].v), e->vertices[k].v) << where;
    }
}

// Colours are packed with red in the top byte and alpha in the lowest. Both helpers read vertex 0
// and say nothing about the other three.
int AlphaOf(const _spkPrimEntryTex2D* e) { return int(e->vertices[0].color & 0xFF); }
// c is 0 for red, 1 for green and 2 for blue, giving shifts of 24, 16 and 8.
int Channel(const _spkPrimEntryTex2D* e, int c) { return int(e->vertices[0].color >> (24 - 8 * c) & 0xFF); }

// The element's place on the flare line: 0 at the light, 1 at the centre.
double PlaceOf(const _spkPrimEntryTex2D* e, double lx)
{
    // The midpoint of two opposite corners is the picture's centre whatever its size, so scaling
    // does not disturb the result.
    const double x = (e->vertices[0].x + e->vertices[3].x) / 2.0;
    // Inverts x = kHw * p + lx * (1 - p). With the light at 400 and the element at 380, the place
    // is -20 / -80 = 0.25. The light must not project onto x = 320, or this divides by zero.
    return (x - lx) / (kHw - lx);
}

// One flare is stepped through four light and camera placements. Each quad's centre, size and
// surface are recomputed from the light's projected pixel and its distance to the eye.
TEST_F(AcmFlareTest, ElementsSitOnTheFlareLineSizedByScreenAndCameraDistance)
{
    CkLensFlare flare;
    // The camera ramp given high point first: the module orders the two points.
    flare.distance[0][0] = 15, flare.distance[0][1] = 1;
    flare.distance[1][0] = 5, flare.distance[1][1] = 2;
    // A negative place lies beyond the light, away from the centre. 1 is the centre itself, and 2
    // is the light's mirror image through it.
    const float positions[] = {-0.5f, 0.0f, 0.5f, 1.0f, 2.0f};
    for (int i = 0; i < 5; ++i) {
        // The surfaces cycle 0, 1, 2, 0, 1, so neighbouring elements differ in picture size and
        // the last one leaves surface 1 set.
        CkFlareElement e = AcmFullElement(positions[i], uint32_t(i % 3));
        e.size[0][0] = 0, e.size[0][1] = 0.5f; // scale 0.5 + r / 2 up to r = 2
        e.size[1][0] = 2, e.size[1][1] = 1.5f;
        flare.elements.push_back(e);
    }
    ASSERT_NE(nullptr, MakeFlare(613, CkLensFlareBlock(flare)));
    const struct {
        double light[3], eye[3];
    } frames[] = {
        {{3, 2, 0}, {0, 0, 10}},      // camera 10.6 away: between the ramp points
        {{-4, 1, -5}, {0, 0, 10}},    // 15.6: beyond
        {{1, -1, 0}, {2, 3, 12}},     // an oblique camera
        {{0.5, 0.5, 13}, {0, 0, 10}}, // behind the camera, 3.1 away: projected all the same
    };
    int frame = 0;
    for (const auto& f : frames) {
        const std::string where = "frame " + std::to_string(frame++);
        Look(V3(float(f.eye[0]), float(f.eye[1]), float(f.eye[2])), V3(0, 0, 0));
        SpMatrix m = At(f.light[0], f.light[1], f.light[2]);
        const std::vector<AcmEntry> entries = Step(&m);
        // Five elements and the overlay, which comes last. Elements() leaves the overlay out,
        // hence five below.
        ASSERT_EQ(6u, entries.size()) << where;
        EXPECT_EQ(SPK_PRIM_ENTRY_2D, entries.back().kind) << where;
        const auto elements = Elements(entries);
        ASSERT_EQ(5u, elements.size()) << where;
        double lx, ly;
        Project(f.light, &lx, &ly);
        const double cd = std::sqrt(std::pow(f.eye[0] - f.light[0], 2) + std::pow(f.eye[1] - f.light[1], 2) +
                                    std::pow(f.eye[2] - f.light[2], 2));
        // Held at 2 nearer than 5 and at 1 beyond 15, linear between. The first frame's distance
        // of 10.63 gives 2 - 0.563 = 1.437.
        const double cameraScale = cd < 5 ? 2 : (cd > 15 ? 1 : 2 - (cd - 5) / 10);
        for (int i = 0; i < 5; ++i) {
            const double p = positions[i];
            // A weighted mean of centre and light: p = 0 gives the light's pixel, p = 2 gives
            // twice the centre minus the light.
            const double x = kHw * p + lx * (1 - p), y = kHh * p + ly * (1 - p);
            const double r = std::hypot(x - lx, y - ly) / kHw;
            // The two scales multiply. The screen part reaches 0.5 + 2 / 2 = 1.5 at r = 2 and
            // stays there, so the ramp has no jump.
            const double scale = (r > 2 ? 1.5 : 0.5 + r / 2) * cameraScale;
            const unsigned s = unsigned(i % 3);
            ExpectQuad(elements[i], x, y, AcmFlareTexture::kWidth[s] * scale, AcmFlareTexture::kHeight[s] * scale,
                       0.02, where + " element " + std::to_string(i));
            EXPECT_EQ(int32_t(s), elements[i]->texture) << where;
            // The vertices are already screen pixels, so the entry must not be put through a world
            // matrix.
            EXPECT_EQ(0u, elements[i]->useWorld) << where;
        }
        EXPECT_EQ(SPK_PRIM_BLEND_ADD, spangle_->m_blendMode);
        EXPECT_EQ(int(4 % 3), spangle_->GetTextureSurfaceNumber()) << "the last element's surface stays set";
    }
    EXPECT_NE(0u, spangle_->m_drawFlags & SPK_DRAW_ENTRIES_UNPLACED);
}

// Each case becomes one element of a single flare, so one step covers all the bands. Elements and
// cases must keep the same order, because results are matched by index.
TEST_F(AcmFlareTest, AlphaFollowsTheBandsOfScreenDistance)
{
    // Inner alpha 1, middle 0.6, outer 0.2 under a material alpha of 0.5 (A = 127).
    const struct {
        const char* name;
        double r; // screen distance; 0 puts the element on the light exactly
        // Radii use the same unit as r. The boundary cases pair r = 0 with a radius of 0, which
        // meets the radius exactly where a computed distance could round to either side.
        float inner, middle, outer;
        // Values are truncated: 127 x 0.6 = 76.2 and 127 x 0.2 = 25.4 give 76 and 25. Between
        // middle and outer the alpha falls toward 0, not toward the outer alpha: 76 x 0.6 = 45.6
        // gives 45, where a blend to 25 would give about 55.
        int alpha;
    } cases[] = {
        {"inside the inner radius", 0.1, 0.2f, 0.5f, 1.0f, 127},
        {"between inner and middle", 0.35, 0.2f, 0.5f, 1.0f, 101}, // 76.2 + 50 x 0.5
        {"between middle and outer", 0.7, 0.2f, 0.5f, 1.0f, 45},   // 76 x 0.3 / 0.5
        {"beyond the outer radius", 1.5, 0.2f, 0.5f, 1.0f, 25},
        {"on the inner radius: blends from the inner alpha", 0, 0.0f, 0.5f, 1.0f, 126},
        {"on the middle radius: the middle alpha falling", 0, 0.0f, 0.0f, 1.0f, 76},
        {"on the outer radius: the outer alpha", 0, 0.0f, 0.0f, 0.0f, 25},
    };
    const double light[3] = {3, 2, 0};
    double lx, ly;
    Project(light, &lx, &ly);
    // Pixels from the light to the centre, the length that one unit of position covers. It must
    // not be 0, so the light is kept off the centre.
    const double dc = std::hypot(lx - kHw, ly - kHh);
    CkLensFlare flare;
    for (const auto& c : cases) {
        CkFlareElement e;
        // Turns the wanted screen distance into a place on the line. For r = 0.35 the element must
        // be 112 pixels from the light; if dc were 160, the position would be 0.7.
        e.position = float(c.r * kHw / dc);
        e.innerRadius = c.inner, e.middleRadius = c.middle, e.outerRadius = c.outer;
        e.innerAlpha = 1.0f, e.middleAlpha = 0.6f, e.outerAlpha = 0.2f;
        flare.elements.push_back(e);
    }
    ASSERT_NE(nullptr, MakeFlare(613, CkLensFlareBlock(flare)));
    spangle_->m_materialColor.a = 0.5f;
    SpMatrix m = At(light[0], light[1], light[2]);
    const auto elements = Elements(Step(&m));
    ASSERT_EQ(std::size(cases), elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(cases[i].alpha, AlphaOf(elements[i])) << cases[i].name;
    }
}

TEST_F(AcmFlareTest, FacingFadeScalesElementsAndOverlay)
{
    // The light at the origin (the screen centre) with the camera on +Z; its Z axis
    // turned about Y by the angle. Full alpha 255, overlay 0.5 x 255 = 127.
    const struct {
        // 32768 is a half turn, so radians are angle * pi / 32768 and 10923 is 60 degrees.
        int angle; // 16-bit units
        // The slope is 3 for width 30 and 1 for width 90. At 60 degrees width 30 gives (0.5 - 1) x
        // 3 + 1 = -0.5, held at 0, while width 90 still gives 0.5. Zero and negative widths turn
        // the fade off.
        int32_t width;
        double g;
    } cases[] = {
        {0, 30, 1.0},
        {3641, 30, (std::cos(3641 * M_PI / 32768) - 1) * 3 + 1}, // 20 degrees
        {10923, 30, 0.0},                                         // 60 degrees: below 0, held at 0
        {32768, 30, 1.0},                                         // facing away counts as facing
        {10923, 90, std::cos(10923 * M_PI / 32768)},              // width 90: |u . z|
        {16384, 90, 0.0},
        {10923, 0, 1.0}, // no facing fade
        {10923, -5, 1.0},
    };
    for (const auto& c : cases) {
        CkLensFlare flare;
        flare.facingWidth = c.width;
        flare.overlayRadius = 1.0f;
        flare.overlayAlpha = 0.5f;
        flare.elements = {AcmFullElement(0.0f)};
        ASSERT_NE(nullptr, MakeFlare(613, CkLensFlareBlock(flare)));
        // Turning the leaf in place leaves the light on the screen centre, so the facing factor is
        // the one thing that changes between angles.
        SpMatrix m = Unit();
        SpkMatrixRotateY(&m, c.angle);
        const std::vector<AcmEntry> entries = Step(&m);
        ASSERT_EQ(2u, entries.size());
        const auto* overlay = static_cast<const _spkPrimEntryTex2D*>(entries[1].data);
        // At 20 degrees g is about 0.819, so 255 becomes 208 and the overlay's 127 becomes 104.
        // The tolerance of 1 allows for float and double truncating to different sides of a whole
        // number.
        EXPECT_NEAR(std::trunc(255 * c.g), AlphaOf(Elements(entries)[0]), 1.0) << c.angle << " " << c.width;
        EXPECT_NEAR(std::trunc(127 * c.g), AlphaOf(overlay), 1.0) << c.angle << " " << c.width;
    }
}

TEST_F(AcmFlareTest, OverlayBrightensAsTheLightNearsTheCentre)
{
    const struct {
        const char* name;
        double x; // light at (x, 0, 0)
        // The radius is in half screen widths; most is the alpha reached with the light exactly on
        // the centre.
        float radius, most;
    } cases[] = {
        {"on the centre", 0, 1.0f, 0.5f},
        {"off centre", 3, 1.0f, 0.8f},
        {"nearer", 1, 1.0f, 0.8f},
        {"beyond the radius", 20, 1.0f, 0.8f},
        {"radius 0", 0, 0.0f, 0.8f},
        {"a maximum above 1 is held at 255", 0, 1.0f, 1.5f},
    };
    // Carries the overlay alpha from one case to the next, so the order of the rows matters:
    // "nearer" must directly follow "off centre", which has the same radius and maximum.
    int previous = -1;
    for (const auto& c : cases) {
        CkLensFlare flare;
        flare.overlayRadius = c.radius;
        flare.overlayAlpha = c.most;
        flare.elements = {AcmFullElement(0.0f, 1), AcmFullElement(0.5f, 2)};
        ASSERT_NE(nullptr, MakeFlare(613, CkLensFlareBlock(flare)));
        SpMatrix m = At(c.x, 0, 0);
        const std::vector<AcmEntry> entries = Step(&m);
        ASSERT_EQ(3u, entries.size()) << c.name;
        ASSERT_EQ(SPK_PRIM_ENTRY_2D, entries[2].kind) << c.name;
        const auto* overlay = static_cast<const _spkPrimEntryTex2D*>(entries[2].data);
        const double light[3] = {c.x, 0, 0};
        double lx, ly;
        Project(light, &lx, &ly);
        const double dc = std::hypot(lx - kHw, ly - kHh);
        // Linear fall from the centre to the radius. With radius 1, maximum 0.8 and the light 160
        // pixels out, 0.5 x 0.8 x 255 = 102. Radius 0 is taken apart because the formula would
        // divide by zero.
        double o = c.radius == 0 ? 0 : std::trunc((1 - dc / (double(c.radius) * kHw)) * double(c.most) * 255);
        // Beyond the radius the formula goes negative and is held at 0. A maximum of 1.5 would
        // reach 382, so the byte limit of 255 applies.
        o = std::min(std::max(o, 0.0), std::min(255.0, std::trunc(double(c.most) * 255)));
        EXPECT_NEAR(o, AlphaOf(overlay), 1.0) << c.name;
        // Surface 2 is also the one used by the last element in the list.
        EXPECT_EQ(2, overlay->texture) << c.name;
        // The whole screen, in the same strip order that ExpectQuad uses.
        const double corners[4][2] = {{0, 0}, {0, 480}, {640, 0}, {640, 480}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(float(corners[k][0]), overlay->vertices[k].x) << c.name;
            EXPECT_EQ(float(corners[k][1]), overlay->vertices[k].y) << c.name;
            // The colour stays white at each corner; brightness is carried by alpha alone.
            EXPECT_EQ(0xFFFFFF00u, overlay->vertices[k].color & 0xFFFFFF00u) << c.name;
        }
        if (std::strcmp(c.name, "nearer") == 0) {
            EXPECT_GT(AlphaOf(overlay), previous) << "nearer the centre is brighter";
        }
        previous = AlphaOf(overlay);
    }
}

// Place is 0.1 + 0.25 x (draws since the start time). With start 2 the fourth draw, number 3, is
// the first to show movement, at 0.35. The element with a negative start stays where it is.
TEST_F(AcmFlareTest, ElementsMoveFromTheirStartTimeCountingOnlyDrawnFrames)
{
    CkLensFlare flare;
    const float starts[] = {0.0f, 2.0f, -1.0f};
    for (float s : starts) {
        CkFlareElement e = AcmFullElement(0.1f);
        e.speed = 0.25f;
        e.moveStart = s;
        flare.elements.push_back(e);
    }
    ASSERT_NE(nullptr, MakeFlare(613, CkLensFlareBlock(flare)));
    // The light must be off the vertical centre line, because PlaceOf divides by its distance from
    // it.
    const double light[3] = {3, 2, 0};
    double lx, ly;
    Project(light, &lx, &ly);
    // Places in the drawn frames; the third frame has no texture and draws nothing.
    const double want[4][3] = {{0.1, 0.1, 0.1}, {0.35, 0.1, 0.1}, {0.6, 0.1, 0.1}, {0.85, 0.35, 0.1}};
    // Counts apart from the loop: frame 3 is draw 2 and must show 0.6. Had the skipped frame
    // advanced the time, it would show 0.85.
    int drawn = 0;
    for (int frame = 0; frame < 5; ++frame) {
        SpMatrix m = At(light[0], light[1], light[2]);
        if (frame == 2) {
            spangle_->m_texture = nullptr;
            EXPECT_TRUE(Step(&m).empty());
            spangle_->m_texture = surfaces_;
            continue;
        }
        const auto elements = Elements(Step(&m));
        ASSERT_EQ(3u, elements.size());
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(want[drawn][i], PlaceOf(elements[i], lx), 1e-4) << "draw " << drawn << " element " << i;
        }
        ++drawn;
    }
}

// The test replays the module's random draws to learn each element's own colour, then checks how
// that colour combines with the material colour.
TEST_F(AcmFlareTest, ColoursAreDrawnOnceAndCombinedWithTheMaterialColour)
{
    CkFlareElement e = AcmFullElement(0.0f);
    e.red[0] = 0.2f, e.red[1] = 0.8f;
    e.green[0] = 0.4f, e.green[1] = 0.6f;
    e.blue[0] = 0.9f, e.blue[1] = 1.0f;
    const double material[3] = {0.5, 0.25, 1.0};
    const struct {
        int32_t mode;
        double (*combine)(double own, double mat);
    } cases[] = {
        {0, [](double o, double m) { return o * m; }},
        {1, [](double o, double m) { return o + m; }},
        {2, [](double o, double m) { return m - o; }},
        {7, [](double o, double) { return o; }}, // an unknown mode keeps the element's colour
    };
    for (const auto& c : cases) {
        CkLensFlare flare;
        flare.combine = c.mode;
        flare.elements = {e, e};
        // The replay has to ask for values in the order the module does: red, green, blue, for the
        // first element and then the second.
        AcmDraws draws(kSeed);
        double own[2][3];
        for (auto& o : own) {
            o[0] = draws.Range(e.red[0], e.red[1]);
            o[1] = draws.Range(e.green[0], e.green[1]);
            o[2] = draws.Range(e.blue[0], e.blue[1]);
        }
        // Must come directly before MakeFlare. Any draw in between would shift the sequence and
        // the module's colours would no longer match own.
        std::srand(kSeed); // the same draws again at the start
        ASSERT_NE(nullptr, MakeFlare(613, CkLensFlareBlock(flare)));
        spangle_->m_materialColor = SpColorReal{float(material[0]), float(material[1]), float(material[2]), 1.0f};
        // Frame 0 shows the element's own colour. Frames 1 and 2 expect the same result, which
        // proves that the combination starts from the own colour and does not build on the
        // previous frame.
        for (int frame = 0; frame < 3; ++frame) {
            // The colour flag is set by a material colour module in frames 1 and 2 only.
            leaf_.flags = frame == 0 ? 0 : ACK_LEAF_UPDATE_B;
            SpMatrix m = Unit();
            const auto elements = Elements(Step(&m));
            ASSERT_EQ(2u, elements.size());
            std::rand(); // draws after the start change nothing
            for (int i = 0; i < 2; ++i) {
                for (int ch = 0; ch < 3; ++ch) {
                    double v = frame == 0 ? own[i][ch] : c.combine(own[i][ch], material[ch]);
                    // Sums and differences can leave 0..1. Mode 1 blue is at least 0.9 + 1, held
                    // at 1; mode 2 green is at most 0.25 - 0.4, held at 0.
                    if (frame != 0) v = std::min(std::max(v, 0.0), 1.0);
                    EXPECT_NEAR(std::trunc(v * 255), Channel(elements[i], ch), 1.0)
                        << "mode " << c.mode << " frame " << frame << " element " << i << " channel " << ch;
                }
            }
        }
    }
}

// 255 is the largest accepted count and yields 256 entries with the overlay. An empty list is no
// failure, yet it draws nothing, not even the overlay.
TEST_F(AcmFlareTest, ElementListsBeyondAByteAreRefused)
{
    const struct {
        size_t count;
        bool failed;
        size_t entries;
    } cases[] = {{0, false, 0}, {1, false, 2}, {255, false, 256}, {256, true, 0}};
    for (const auto& c : cases) {
        CkLensFlare flare;
        flare.elements.assign(c.count, AcmFullElement(0.5f));
        auto* f = static_cast<_acmLensFlare*>(MakeFlare(613, CkLensFlareBlock(flare)));
        // A refused list still yields a module object; the refusal shows in Failed() and in the
        // absence of entries.
        ASSERT_NE(nullptr, f);
        SpMatrix m = At(1, 1, 0);
        EXPECT_EQ(c.entries, Step(&m).size()) << c.count;
        EXPECT_EQ(c.failed, f->Failed() != 0) << c.count;
    }
}

TEST_F(AcmFlareTest, NothingIsDrawnWithoutEnvironmentCameraOrTexture)
{
    CkLensFlare flare;
    flare.elements = {AcmFullElement(0.5f)};
    auto* f = static_cast<_acmLensFlare*>(MakeFlare(613, CkLensFlareBlock(flare)));
    ASSERT_NE(nullptr, f);
    SpMatrix m = At(1, 2, 3);
    // The environment is a global, so it is saved here and put back before the later steps that
    // need it.
    SpkEnv* env = _gpCurrentEnv;
    _gpCurrentEnv = nullptr;
    EXPECT_TRUE(Step(&m).empty());
    _gpCurrentEnv = env;
    EXPECT_EQ(3.0f, f->m_light.z) << "the light still follows the leaf";
    spangle_->m_texture = texture_; // an essence that is no texture
    EXPECT_TRUE(Step(&m).empty());
    spangle_->m_texture = surfaces_;
    // The module draws again as soon as the texture is back, so the earlier empty steps left no
    // lasting failure.
    EXPECT_EQ(2u, Step(&m).size());
    EXPECT_EQ(1.0f, f->m_elapsed) << "only the drawn frame counted";
}

// Ramp is called directly, without a fixture. Values outside the two points hold the nearer
// point's y, and between them the result is linear: 0.5 on (0, 1)-(2, 3) gives 1.5.
TEST(AcmLensFlareRamp, TwoPointsInEitherOrderAndSharingX)
{
    const struct {
        // Points sharing an x form a step with no division by their zero distance: below x = 1 the
        // first point's 4 applies, from 1 upward the second's 6.
        float a[2], b[2], v, want;
    } cases[] = {
        {{0, 1}, {2, 3}, -1, 1}, {{0, 1}, {2, 3}, 0.5f, 1.5f}, {{0, 1}, {2, 3}, 9, 3},
        {{2, 3}, {0, 1}, -1, 1}, {{2, 3}, {0, 1}, 1.5f, 2.5f}, {{2, 3}, {0, 1}, 9, 3},
        {{1, 4}, {1, 6}, 0, 4},  {{1, 4}, {1, 6}, 1, 6},       {{1, 4}, {1, 6}, 2, 6},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(c.want, _acmLensFlare::Ramp(c.a, c.b, c.v)) << c.a[0] << " " << c.b[0] << " " << c.v;
    }
}

// --- Contact lens ------------------------------------------------------------------------

glm::mat4 Lens(const CkContactLens& c, glm::vec3 eye, glm::vec3 target, const glm::mat4& leaf)
{
    // Leaves a zero vector as it is, since normalising it would divide by zero and spread NaN
    // through the matrix.
    const auto unit = [](glm::vec3 v) { return glm::length(v) > 0 ? glm::normalize(v) : v; };
    switch (c.mode) {
    case 0:
    case 1: {
        const glm::vec3 toward = c.mode == 0 ? target : glm::vec3(c.point[0], c.point[1], c.point[2]);
        const glm::vec3 v = unit(toward - eye) * c.distance;
        // Taken from v and not from the view direction, so a negative distance reverses it as
        // well. Looking along -Z with distance -4 gives +Z, and no turn is needed.
        const glm::vec3 d = unit(v);
        // Opposite vectors have no unique rotation axis, so within about 0.6 degrees of -Z the
        // turn is fixed as a half turn about Y.
        const glm::mat4 turn = glm::dot(d, glm::vec3(0, 0, 1)) < -0.99995f
                                   ? glm::rotate(glm::mat4(1), float(M_PI), glm::vec3(0, 1, 0))
                                   : glm::mat4_cast(glm::rotation(glm::vec3(0, 0, 1), d));
        // Applied right to left: turn, move to the lens point, then the leaf's own matrix.
        return leaf * glm::translate(glm::mat4(1), eye + v) * turn;
    }
    case 2: {
        glm::vec3 p = eye + glm::vec3(c.point[0], c.point[1], c.point[2]);
        // The lowest is applied last and wins when the heights are crossed. With lowest 6 and
        // highest 2, a height of 3 becomes 2 and then 6.
        p.y = std::max(std::min(p.y, c.highest), c.lowest);
        return leaf * glm::translate(glm::mat4(1), p);
    }
    case 3: {
        // The leaf's translation is added as it stands; its rotation does not act on the lens
        // point, unlike in modes 0 to 2.
        const glm::vec3 g = eye + unit(target - eye) * c.distance + glm::vec3(leaf[3]);
        const glm::mat4 view = glm::lookAt(eye, target, glm::vec3(0, 1, 0));
        // The second row of the view matrix is the camera's up axis in world space; glm indexes by
        // column first.
        const glm::vec3 up = unit(glm::vec3(view[0][1], view[1][1], view[2][1]));
        const glm::vec3 forward = unit(eye - g);
        // Up is kept and not rebuilt from right and forward. The added translation can tilt
        // forward away from the view direction, so the three axes need not be at right angles.
        const glm::vec3 right = unit(glm::cross(up, forward));
        glm::mat4 out = leaf;
        // The leaf's rotation is replaced, while the fourth component of each column is carried
        // over from the leaf.
        out[0] = glm::vec4(right, leaf[0][3]);
        out[1] = glm::vec4(up, leaf[1][3]);
        out[2] = glm::vec4(forward, leaf[2][3]);
        out[3] = glm::vec4(g, leaf[3][3]);
        return out;
    }
    default:
        return leaf;
    }
}

TEST_F(AcmFlareTest, ContactLensPlacesTheLeafOnTheLensInEveryMode)
{
    const auto lens = [](int32_t mode, float distance, glm::vec3 point = {}, float lowest = 0, float highest = 0) {
        CkContactLens c;
        c.mode = mode;
        c.distance = distance;
        c.point[0] = point.x, c.point[1] = point.y, c.point[2] = point.z;
        c.lowest = lowest, c.highest = highest;
        return c;
    };
    // The move comes after the turn in the product, so the translation column is the turned (1, 2,
    // 3) and not (1, 2, 3) itself.
    const glm::mat4 turned = glm::translate(glm::rotate(glm::mat4(1), 0.4f, glm::vec3(1, 1, 0)), glm::vec3(1, 2, 3));
    const struct {
        const char* name;
        CkContactLens lens;
        glm::vec3 eye, target;
        glm::mat4 leaf;
    } cases[] = {
        {"along an oblique view", lens(0, 4), {2, 3, 10}, {0, 1, 0}, turned},
        {"along -Z: a half turn about Y", lens(0, 4), {0, 0, 10}, {0, 0, 0}, glm::mat4(1)},
        {"along -Z, negative distance: behind, unturned", lens(0, -4), {0, 0, 10}, {0, 0, 0}, glm::mat4(1)},
        {"towards a point", lens(1, 3, {5, 0, -3}), {1, 2, 10}, {0, 0, 0}, turned},
        {"offset inside the heights", lens(2, 0, {1, -2, -5}, -5, 5), {2, 3, 10}, {0, 0, 0}, turned},
        {"offset above the highest", lens(2, 0, {1, 4, -5}, -5, 5), {2, 3, 10}, {0, 0, 0}, glm::mat4(1)},
        {"crossed heights: the lowest", lens(2, 0, {1, 0, -5}, 6, 2), {2, 3, 10}, {0, 0, 0}, glm::mat4(1)},
        {"facing placement adds the leaf's translation", lens(3, 5), {2, 3, 10}, {0, 1, 0}, turned},
        {"an unknown mode", lens(4, 5), {2, 3, 10}, {0, 1, 0}, turned},
    };
    for (const auto& c : cases) {
        ASSERT_NE(nullptr, MakeFlare(612, CkContactLensBlock(c.lens)));
        Look(V3(c.eye.x, c.eye.y, c.eye.z), V3(c.target.x, c.target.y, c.target.z));
        for (int frame = 0; frame < 2; ++frame) { // the orientation starts from the unit every frame
            // The step writes its result into this matrix, so it is filled again from the leaf
            // each frame; otherwise the second frame would place an already placed leaf.
            SpMatrix m;
            std::memcpy(m.m, glm::value_ptr(c.leaf), sizeof m.m);
            EXPECT_TRUE(Step(&m).empty());
            const glm::mat4 want = Lens(c.lens, c.eye, c.target, c.leaf);
            for (int k = 0; k < 16; ++k) {
                // The allowance grows with the value: 2e-5 near 0, but 2.2e-4 for an element of
                // 10.
                EXPECT_NEAR(glm::value_ptr(want)[k], m.m[k], 2e-5 * (1 + std::fabs(glm::value_ptr(want)[k])))
                    << c.name << " element " << k;
            }
        }
    }
    // Without a camera the matrix stays as it was.
    ASSERT_NE(nullptr, MakeFlare(612, CkContactLensBlock(lens(0, 4))));
    SpkEnv* env = _gpCurrentEnv;
    _gpCurrentEnv = nullptr;
    SpMatrix m = At(1, 2, 3);
    Step(&m);
    // Put back before the check, so the global is whole again whatever the comparison finds.
    _gpCurrentEnv = env;
    EXPECT_EQ(0, std::memcmp(At(1, 2, 3).m, m.m, sizeof m.m));
}

} // namespace

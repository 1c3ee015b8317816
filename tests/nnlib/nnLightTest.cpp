/*
 * Checks the light slots, light motions and fog by what they send to GL and what they leave in
 * globals. The slot tests fill slots through the setters or from a light record, call
 * nnPutLightSettings, and then compare the recorded GL calls and the counters and shader tables
 * which that call fills. The light state is global, so the fixture resets it before a test body
 * runs, and case loops that need a fresh slot reset it again. The motion tests compare a source
 * record with its copy in a work buffer. The fog fixture saves and restores the globals it
 * changes.
 */
#include <gtest/gtest.h>

#include "nnlib/Fog/nnFog.h"
#include "nnlib/Light/nnLight.h"
#include "nnlib/System/nnSystem.h"
#include "tests/fixtures/NnGlValueRecorder.h"
#include "tests/fixtures/NnSubMotion.h"

#include <cmath>
#include <cstring>

namespace {

// With ones for colour and an intensity of 1, the tests on positions, cones and attenuation are
// not mixed up with colour scaling.
const float kWhiteLight[4] = {1, 1, 1, 1};

// The recorder is a member, so it already exists when SetUp runs. The first test expects the
// matrix mode as the very first recorded call, which holds as long as neither SetUp nor the slot
// setters issue GL calls.
class nnLightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The slots live in the global nngLight and would otherwise carry switches and kinds over
        // from the test before.
        nnInitLight();
        nnSetLightMatrix(nullptr);
    }
    NnGlValueRecorder gl;

    // Asks the recorder for the glLightfv values recorded under this light and parameter name. GL
    // numbers its light enums consecutively, so GL_LIGHT0 + n names light n.
    std::vector<double> Light(int n, GLenum pname) const
    {
        return gl.Values("glLightfv", {double(GL_LIGHT0 + n), double(pname)});
    }
    float LightScalar(int n, GLenum pname) const
    {
        auto v = gl.Values("glLightf", {double(GL_LIGHT0 + n), double(pname)});
        // A parameter that was not sent gives NAN, which EXPECT_FLOAT_EQ never accepts, so a
        // missing call fails the comparison instead of reading an empty vector.
        return v.empty() ? NAN : float(v[0]);
    }
};

// The wanted values are doubles while the code under test works in floats, so 0.2 and 0.2f differ
// slightly and the comparison needs its tolerance.
void ExpectValues(const std::vector<double>& got, std::vector<double> want, const char* what)
{
    // The size must match before the loop indexes got by want's size. A fatal failure here leaves
    // this helper but not the test that called it.
    ASSERT_EQ(want.size(), got.size()) << what;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(want[i], got[i], 1e-5) << what << " [" << i << "]";
}

} // namespace

// The slots are filled in a different order from the one GL receives: slot 1 becomes GL light 0,
// slot 0 becomes light 1, and slots 2 and 3 keep their numbers. A mapping by slot index would fail
// the position checks.
TEST_F(nnLightTest, ClassesTakeGlLightsInOrderParallelPointSpot)
{
    // Slot 0 point, slot 1 parallel, slot 2 target spot, slot 3 of an unknown kind.
    NNS_LIGHT_POINT point{};
    const NNS_VECTOR at{1, 2, 3};
    // Start 2 and end 6 give 0.25 by two separate formulas: the quadratic attenuation is 1 / (2 *
    // 2) and the shader's fall-off scale is 1 / (6 - 2).
    nnSetUpPointLight(&point, kWhiteLight, 1.0f, &at, 2.0f, 6.0f);
    nnSetLight(0, &point, NND_LIGHT_POINT);
    NNS_LIGHT_PARALLEL parallel{};
    const NNS_VECTOR down{0, -1, 0};
    nnSetUpParallelLight(&parallel, kWhiteLight, 1.0f, &down);
    nnSetLight(1, &parallel, NND_LIGHT_PARALLEL);
    NNS_LIGHT_TARGET_SPOT spot{};
    const NNS_VECTOR from{0, 0, 5}, to{0, 0, 1};
    // From (0, 0, 5) to (0, 0, 1) is (0, 0, -4), which reaches GL as the unit vector (0, 0, -1).
    // Angles count 0x10000 to the full turn, so the cone runs from 22.5 degrees inside to 45
    // outside.
    nnSetUpTargetSpotLight(&spot, kWhiteLight, 1.0f, &from, &to, 0x1000, 0x2000, 3.0f, 5.0f);
    nnSetLight(2, &spot, NND_LIGHT_TARGET_SPOT);
    // Setting the type needs no record, which is how a slot can get a kind that has no record
    // layout.
    nnSetLightType(3, 0x80);
    for (uint32_t i = 0; i < 4; ++i)
        nnSetLightSwitch(i, 1);

    nnPutLightSettings();

    EXPECT_EQ(1, nngNumParallelLight);
    EXPECT_EQ(1, nngNumPointLight);
    EXPECT_EQ(1, nngNumSpotLight);
    // GL light 0: the parallel light, its position the reversed direction at infinity.
    ExpectValues(Light(0, GL_POSITION), {0, 1, 0, 0}, "parallel position");
    // GL treats a cutoff of 180 as a light without a cone. It has to be sent for parallel and
    // point lights too, because a GL light keeps its state and may have served a spot in an
    // earlier call.
    EXPECT_FLOAT_EQ(180.0f, LightScalar(0, GL_SPOT_CUTOFF));
    EXPECT_FLOAT_EQ(1.0f, LightScalar(0, GL_CONSTANT_ATTENUATION));
    EXPECT_FLOAT_EQ(0.0f, LightScalar(0, GL_QUADRATIC_ATTENUATION));
    // GL light 1: the point light with quadratic attenuation 1 / start².
    ExpectValues(Light(1, GL_POSITION), {1, 2, 3, 1}, "point position");
    EXPECT_FLOAT_EQ(0.25f, LightScalar(1, GL_QUADRATIC_ATTENUATION));
    EXPECT_FLOAT_EQ(180.0f, LightScalar(1, GL_SPOT_CUTOFF));
    // GL light 2: the spot, aimed from its position at its target.
    ExpectValues(Light(2, GL_SPOT_DIRECTION), {0, 0, -1}, "spot direction");
    // 0x2000 is 8192, and 8192 * 360 / 65536 is 45 degrees: GL receives the outer angle, not the
    // inner one.
    EXPECT_FLOAT_EQ(0x2000 * 360.0f / 65536.0f, LightScalar(2, GL_SPOT_CUTOFF));
    EXPECT_FLOAT_EQ(1.0f / 9.0f, LightScalar(2, GL_QUADRATIC_ATTENUATION));
    // GL light 3: the unknown kind after all counted lights; lights 4 to 7 off.
    EXPECT_EQ(1, gl.Count("glEnable", {double(GL_LIGHT3)}));
    // The counts cover everything recorded since the fixture was built, so a light in use must not
    // be disabled even briefly before it is enabled.
    for (int n = 4; n < 8; ++n)
        EXPECT_EQ(1, gl.Count("glDisable", {double(GL_LIGHT0 + n)})) << n;
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(0, gl.Count("glDisable", {double(GL_LIGHT0 + n)})) << n;

    // Shader tables: fall-off end and 1 / (end - start); the cone scale from the cosines.
    EXPECT_FLOAT_EQ(6.0f, nngPointLightFallOffEnd[0]);
    EXPECT_FLOAT_EQ(0.25f, nngPointLightFallOffScale[0]);
    EXPECT_FLOAT_EQ(5.0f, nngSpotLightFallOffEnd[0]);
    EXPECT_FLOAT_EQ(0.5f, nngSpotLightFallOffScale[0]);
    // The angles are 0x2000 and 0x1000 in radians. The outer cosine is the smaller one, 0.7071
    // against 0.9239, so the scale is negative, about -4.61. Dividing by a small difference
    // magnifies rounding, hence the wider tolerance.
    const double want = 1.0 / (std::cos(M_PI / 4) - std::cos(M_PI / 8));
    EXPECT_NEAR(want, nngSpotLightAngleScale[0], 1e-3);

    // The light matrix is loaded as model-view first, then the global ambient.
    ASSERT_GE(gl.Calls().size(), 3u);
    EXPECT_EQ("glMatrixMode", gl.Calls()[0].name);
    EXPECT_EQ(double(GL_MODELVIEW), gl.Calls()[0].args[0]);
    EXPECT_EQ("glLoadMatrixf", gl.Calls()[1].name);
    EXPECT_EQ(1.0, gl.Calls()[1].args[0]);
    ExpectValues(gl.Values("glLightModelfv", {double(GL_LIGHT_MODEL_AMBIENT)}),
                 {0.2, 0.2, 0.2, 1}, "ambient");
}

// A class has room for four lights. The fifth is not merely skipped: nnPutLightSettings writes 0
// into its slot's switch, so the call changes the slots as well as GL.
TEST_F(nnLightTest, FifthLightOfAClassIsSwitchedOffForGood)
{
    for (uint32_t i = 0; i < 5; ++i) {
        // Slot 2 gets the target kind to show that both directional kinds draw on the same four
        // places.
        nnSetLightType(i, i == 2 ? NND_LIGHT_TARGET_DIRECTIONAL : NND_LIGHT_PARALLEL);
        nnSetLightSwitch(i, 1);
    }
    nnPutLightSettings();
    EXPECT_EQ(4, nngNumParallelLight);
    EXPECT_EQ(0u, nngLight.slot[4].on);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(n < 4 ? 1 : 0, gl.Count("glEnable", {double(GL_LIGHT0 + n)})) << n;
    for (int n = 4; n < 8; ++n)
        EXPECT_EQ(1, gl.Count("glDisable", {double(GL_LIGHT0 + n)})) << n;

    // Slots 1, 2 and 3 remain, hence the count of 3. Had slot 4 been passed over without clearing
    // its switch, it would take the free place now and the count would be 4.
    nnSetLightSwitch(0, 0);  // room again, but the dropped slot stays off
    gl.Clear();
    nnPutLightSettings();
    EXPECT_EQ(3, nngNumParallelLight);
}

// With intensity 2, diffuse red goes from 0.25 to 0.5 while the alpha of 0.5 stays 0.5. The colour
// setter feeds both diffuse and specular, but the alpha setter reaches diffuse alone, so specular
// alpha stays 1.
TEST_F(nnLightTest, IntensityScalesRgbButNotAlpha)
{
    nnSetLightSwitch(0, 1);
    nnSetLightAmbientGL(0, 0.1f, 0.2f, 0.3f);
    nnSetLightColor(0, 0.25f, 0.5f, 0.125f);
    nnSetLightAlpha(0, 0.5f);
    nnSetLightIntensity(0, 2.0f);
    nnPutLightSettings();
    ExpectValues(Light(0, GL_AMBIENT), {0.2, 0.4, 0.6, 1}, "ambient");
    ExpectValues(Light(0, GL_DIFFUSE), {0.5, 1, 0.25, 0.5}, "diffuse");
    ExpectValues(Light(0, GL_SPECULAR), {0.5, 1, 0.25, 1}, "specular");
}

// The same slot values are used for every kind, so a row shows which of them that kind picks.
// Position ends in 0 for a direction at infinity and in 1 for a real place.
TEST_F(nnLightTest, PositionsAndConesByKind)
{
    // For the target directional row, the way from (0, 10, 0) to the origin is (0, -1, 0) as a
    // unit vector, and GL gets it reversed as (0, 1, 0). The spot direction is sent for parallel
    // and point kinds too, unnormalised as stored.
    struct Case {
        uint32_t kind;
        std::vector<double> position;
        std::vector<double> spot;
        float cutoff;
        float quadratic;
    };
    // Slot values: direction (0, 0, -2), position (0, 10, 0), target origin, outer
    // angle a quarter turn, fall-off start 4, GL spot cutoff 30 set afterwards for the
    // GL kind only.
    const Case cases[] = {
        {NND_LIGHT_PARALLEL, {0, 0, 2, 0}, {0, 0, -2}, 180, 0},
        {NND_LIGHT_ROTATION_DIRECTIONAL, {0, 0, 2, 0}, {0, 0, -2}, 180, 0},
        {NND_LIGHT_TARGET_DIRECTIONAL, {0, 1, 0, 0}, {0, 0, -2}, 180, 0},
        {NND_LIGHT_POINT, {0, 10, 0, 1}, {0, 0, -2}, 180, 1.0f / 16},
        {NND_LIGHT_TARGET_SPOT, {0, 10, 0, 1}, {0, -1, 0}, 90, 1.0f / 16},
        {NND_LIGHT_ROTATION_SPOT, {0, 10, 0, 1}, {0, 0, -2}, 90, 1.0f / 16},
        {NND_LIGHT_STANDARD_GL, {0, 10, 0, 1}, {0, 0, -2}, 30, 1.0f / 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A full reset keeps the GL spot values of one case from reaching the next.
        nnInitLight();
        nnSetLightType(0, c.kind);
        nnSetLightSwitch(0, 1);
        nnSetLightDirection(0, 0, 0, -2);
        nnSetLightPosition(0, 0, 10, 0);
        nnSetLightTarget(0, 0, 0, 0);
        nnSetLightAngle(0, 0x1000, 0x4000);
        nnSetLightFallOff(0, 4.0f, 8.0f);
        // The angle call above has already given this slot a quarter turn, yet the row expects 30,
        // so for this kind the cutoff set here has to win over 90.
        if (c.kind == NND_LIGHT_STANDARD_GL)
            nnSetLightSpotEffectGL(0, 2.0f, 30.0f);
        // Drops the calls of earlier cases, so the values read below come from this case's
        // nnPutLightSettings.
        gl.Clear();
        nnPutLightSettings();
        ExpectValues(Light(0, GL_POSITION), c.position, "position");
        ExpectValues(Light(0, GL_SPOT_DIRECTION), c.spot, "spot direction");
        EXPECT_FLOAT_EQ(c.cutoff, LightScalar(0, GL_SPOT_CUTOFF));
        EXPECT_FLOAT_EQ(c.quadratic, LightScalar(0, GL_QUADRATIC_ATTENUATION));
    }
}

// Where a formula would divide by zero or by a range of the wrong sign, the code uses 1e12 or
// -1e12, so that the shader tables and GL receive finite numbers.
TEST_F(nnLightTest, DegenerateRangesGiveLargeStandIns)
{
    // An angleScale of NAN marks a case whose cone is ordinary and whose scale is not compared. In
    // the reversed row, 1 / (2 - 5) would be about -0.33, but the expected scale is the same 1e12
    // as for an empty range.
    struct Case {
        float start, end;
        int32_t inner, outer;
        float fallOffScale, angleScale, quadratic;
    };
    const Case cases[] = {
        {0.0f, 5.0f, 0x1000, 0x2000, 0.2f, NAN, 1e12f},      // start 0: attenuation stand-in
        {3.0f, 3.0f, 0x2000, 0x2000, 1e12f, -1e12f, 1.0f / 9},  // equal range and cone
        {5.0f, 2.0f, 0x3000, 0x1000, 1e12f, -1e12f, 1.0f / 25}, // reversed range and cone
    };
    for (const Case& c : cases) {
        nnInitLight();
        nnSetLightType(0, NND_LIGHT_ROTATION_SPOT);
        nnSetLightSwitch(0, 1);
        nnSetLightAngle(0, c.inner, c.outer);
        nnSetLightFallOff(0, c.start, c.end);
        // The attenuation is derived when the fall-off is set, so it can be read before
        // nnPutLightSettings. The scales in the shader tables exist only after that call.
        EXPECT_FLOAT_EQ(c.quadratic, nngLight.slot[0].quadratic);
        nnPutLightSettings();
        EXPECT_FLOAT_EQ(c.fallOffScale, nngSpotLightFallOffScale[0]);
        // Comparing with NAN would fail for any result, so that case is left to the finiteness
        // check below.
        if (!std::isnan(c.angleScale)) {
            EXPECT_FLOAT_EQ(c.angleScale, nngSpotLightAngleScale[0]);
        }
        EXPECT_TRUE(std::isfinite(nngSpotLightAngleScale[0]));
    }
}

// An unrotated light looks along -Z. The setter must store the rotated direction at once, since
// nnPutLightSettings is not called here; the matrix builders supply the expected value
// independently.
TEST_F(nnLightTest, RotationDirectionIsMinusZAfterTheRotationOfItsOrder)
{
    struct Order {
        int32_t order;
        void (*make)(NNS_MATRIX*, int, int, int);
    };
    // Order 7 is paired with the same builder as order 0: a number without an order of its own is
    // taken as XYZ.
    const Order orders[] = {{0, nnMakeRotateXYZMatrix}, {7, nnMakeRotateXYZMatrix},
                            {1, nnMakeRotateXZYMatrix}, {4, nnMakeRotateZXYMatrix}};
    // Three single-axis turns come first, then mixed ones with negative and large angles, where a
    // wrong order shows. A turn about Z alone must leave the direction at (0, 0, -1).
    const int32_t angles[][3] = {{0x1000, 0, 0}, {0, 0x2345, 0}, {0, 0, 0x3000},
                                 {0x1234, -0x2345, 0x3456}, {-0x7000, 0x4000, 0x0800}};
    for (const Order& o : orders) {
        for (const auto& a : angles) {
            nnSetLightRotation(0, o.order, a[0], a[1], a[2]);
            NNS_MATRIX m;
            o.make(&m, a[0], a[1], a[2]);
            // The third column is the image of +Z.
            const NNS_VECTOR& d = nngLight.slot[0].direction;
            EXPECT_NEAR(-m.m[8], d.x, 1e-5) << o.order << " " << a[0] << " " << a[1] << " " << a[2];
            EXPECT_NEAR(-m.m[9], d.y, 1e-5) << o.order << " " << a[0] << " " << a[1] << " " << a[2];
            EXPECT_NEAR(-m.m[10], d.z, 1e-5) << o.order << " " << a[0] << " " << a[1] << " " << a[2];
        }
    }
}

// Goes from set-up function to record to slot for two kinds with different rules. The rotation
// spot's alpha is dropped and its attenuation derived, while the GL kind keeps its alphas, its
// position's fourth value and its attenuation as given.
TEST_F(nnLightTest, SetLightCopiesTheFieldsOfEachKind)
{
    const float color[4] = {0.5f, 0.25f, 0.75f, 0.1f};
    const NNS_VECTOR pos{1, 2, 3};
    const int32_t rot[3] = {0x100, 0x200, 0x300};

    NNS_LIGHT_ROTATION_SPOT rs{};
    // Written before the set-up call to show that the call leaves the user word alone.
    rs.head.user = 0xABCD;
    nnSetUpRotationSpotLight(&rs, color, 3.0f, &pos, 1, rot, 0x800, 0x1000, 2.0f, 9.0f);
    EXPECT_EQ(0xABCDu, rs.head.user);
    // A non-zero ambient beforehand proves that nnSetLight clears it for a kind whose record has
    // none.
    nnSetLightAmbientGL(5, 1, 1, 1);
    nnSetLight(5, &rs, NND_LIGHT_ROTATION_SPOT);
    const NNS_LIGHT_SLOT& s = nngLight.slot[5];
    EXPECT_EQ(NND_LIGHT_ROTATION_SPOT, s.kind);
    EXPECT_FLOAT_EQ(3.0f, s.intensity);
    EXPECT_FLOAT_EQ(0.25f, s.diffuse[1]);
    EXPECT_FLOAT_EQ(0.75f, s.specular[2]);
    EXPECT_FLOAT_EQ(1.0f, s.diffuse[3]) << "the record's alpha is not used";
    EXPECT_FLOAT_EQ(0.0f, s.ambient[0]);
    EXPECT_FLOAT_EQ(1.0f, s.position[3]);
    EXPECT_EQ(1, s.order);
    EXPECT_EQ(0x300, s.rotation[2]);
    EXPECT_EQ(0x1000, s.outerAngle);
    EXPECT_FLOAT_EQ(9.0f, s.fallOffEnd);
    // Derived from the fall-off start: 1 / (2 * 2).
    EXPECT_FLOAT_EQ(0.25f, s.quadratic);

    NNS_LIGHT_STANDARD_GL g{};
    const float amb[4] = {0.1f, 0.2f, 0.3f, 0.4f}, dir[3] = {0, 1, 0}, p4[4] = {1, 2, 3, 0};
    nnSetUpStandardLightGL(&g, amb, color, kWhiteLight, p4, dir, 5.0f, 45.0f, 1.0f, 0.5f, 0.25f);
    nnSetLight(6, &g, NND_LIGHT_STANDARD_GL);
    const NNS_LIGHT_SLOT& t = nngLight.slot[6];
    // The GL set-up call takes no intensity, so the slot must get a neutral 1 or the colours would
    // be scaled.
    EXPECT_FLOAT_EQ(1.0f, t.intensity);
    EXPECT_FLOAT_EQ(0.4f, t.ambient[3]);
    EXPECT_FLOAT_EQ(0.1f, t.diffuse[3]);
    EXPECT_FLOAT_EQ(0.0f, t.position[3]);
    EXPECT_FLOAT_EQ(45.0f, t.spotCutoff);
    EXPECT_FLOAT_EQ(0.25f, t.quadratic);

    // An unknown kind changes only the kind word.
    const NNS_LIGHT_SLOT before = nngLight.slot[6];
    // The record passed holds an intensity of 3 against the slot's 1, so copying from it would
    // show in the comparison.
    nnSetLight(6, &rs, 0x40);
    EXPECT_EQ(0x40u, nngLight.slot[6].kind);
    // The length leaves out the 8 bytes ahead of intensity. A field added before intensity has to
    // change that number too, or the comparison runs past the slot.
    EXPECT_EQ(0, std::memcmp(&before.intensity, &nngLight.slot[6].intensity,
                             sizeof(NNS_LIGHT_SLOT) - 8));
}

// The whole block is compared byte by byte, so a write into a neighbouring field through a bad
// index is found as well. The last index is what -1 becomes as a uint32_t.
TEST_F(nnLightTest, SlotIndexesOfEightAndAboveAreIgnored)
{
    const NNS_LIGHT_BLOCK before = nngLight;
    NNS_LIGHT_PARALLEL p{};
    const NNS_VECTOR d{1, 0, 0};
    nnSetUpParallelLight(&p, kWhiteLight, 2.0f, &d);
    for (uint32_t index : {8u, 9u, 0xFFFFFFFFu}) {
        nnSetLightSwitch(index, 1);
        nnSetLightType(index, 2);
        nnSetLightIntensity(index, 9);
        nnSetLightColor(index, 9, 9, 9);
        nnSetLightAlpha(index, 9);
        nnSetLightPosition(index, 9, 9, 9);
        nnSetLightRotation(index, 1, 9, 9, 9);
        nnSetLightAngle(index, 9, 9);
        nnSetLightFallOff(index, 9, 9);
        nnSetLightAttenuationGL(index, 9, 9, 9);
        nnSetLight(index, &p, NND_LIGHT_PARALLEL);
    }
    EXPECT_EQ(0, std::memcmp(&before, &nngLight, sizeof before));
}

// The high bit does not change the size, as 0x80000001 gives the same 36 as 1. Values that are no
// single known kind, such as 3 or 0x40, get 100, the largest size in the table.
TEST_F(nnLightTest, BufferSizesByKind)
{
    const std::pair<uint32_t, size_t> cases[] = {
        {1, 36}, {2, 44}, {4, 64}, {16, 64}, {8, 68}, {32, 68}, {0x10000, 100},
        {0x40, 100}, {0x80000001, 36}, {0x3, 100}};
    for (auto [kind, size] : cases)
        EXPECT_EQ(size, nnEstimateLightBufferSize(kind)) << std::hex << kind;
}

// ---------------------------------------------------------------------------
// Light motion.

namespace {

// The target is 0 because a light motion drives a single light.
NNS_SUBMOTION Sub(uint32_t channel, uint32_t interp, void* keys, int32_t count)
{
    return NnSubMotion(channel, 0, interp, keys, count);
}

// One work buffer in the layout nnCalcLightMotion fills: the pointer entry, with the record
// directly behind it. 100 bytes hold the largest size nnEstimateLightBufferSize gives in the table
// above.
struct LightWork {
    NNS_LIGHTPTR ptr;
    uint8_t record[100];
};

} // namespace

// Frame 5 lies halfway between the keys at 0 and 10, so linear tracks give the mean of their two
// values: intensity 2, position x 5, fall-off end 15. Fields without a track keep the source's
// value.
TEST(nnLightMotion, ChannelsWriteTheKindsOwnFieldsOfTheCopy)
{
    const float color[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    const NNS_VECTOR pos{1, 2, 3}, target{0, 0, 0};
    NNS_LIGHT_TARGET_SPOT src{};
    nnSetUpTargetSpotLight(&src, color, 1.0f, &pos, &target, 0x100, 0x200, 1.0f, 2.0f);
    const NNS_LIGHTPTR source{NND_LIGHT_TARGET_SPOT, &src};

    NNS_MOTION_KEY_F3 rgb[2] = {{0, {0, 0, 0}}, {10, {1, 0.5f, 0.25f}}};
    NNS_MOTION_KEY_F1 intensity[2] = {{0, 1}, {10, 3}};
    NNS_MOTION_KEY_F1 tx[2] = {{0, 0}, {10, 10}};
    NNS_MOTION_KEY_F1 ty[1] = {{0, 7}};
    // These keys hold 16-bit angles, which the channel word has to announce with
    // NN_MOTION_CH_ANGLE16. Halfway from 0 to 0x1000 is 0x800.
    NNS_MOTION_KEY_A16_1 outer[2] = {{0, 0}, {10, 0x1000}};
    NNS_MOTION_KEY_F1 end[2] = {{0, 10}, {10, 20}};
    NNS_MOTION_KEY_F1 range[1] = {{0, 99}};  // a kind without ranges drops it
    NNS_SUBMOTION subs[] = {
        Sub(0xE00000, NN_MOTION_IP_LINEAR, rgb, 2),
        Sub(0x2000000, NN_MOTION_IP_LINEAR, intensity, 2),
        Sub(0x100, NN_MOTION_IP_LINEAR, tx, 2),
        Sub(0x80000, NN_MOTION_IP_CONSTANT, ty, 1),
        Sub(0x20000000 | NN_MOTION_CH_ANGLE16, NN_MOTION_IP_LINEAR, outer, 2),
        Sub(0x8000000, NN_MOTION_IP_LINEAR, end, 2),
        Sub(0x40000000, NN_MOTION_IP_CONSTANT, range, 1),
    };
    const NNS_MOTION motion{NN_MOTION_KIND_LIGHT | NN_MOTION_PLAY_TRIGGER, 0, 10, int32_t(std::size(subs)), subs};

    LightWork work;
    // The fill pattern makes untouched bytes recognisable; the check at offset 64 looks just
    // behind the target spot's record.
    std::memset(&work, 0xEE, sizeof work);
    nnCalcLightMotion(&work.ptr, &source, &motion, 5.0f);
    ASSERT_EQ(NND_LIGHT_TARGET_SPOT, work.ptr.kind);
    // The entry must point at the record in the same buffer, not at the source, which the motion
    // must not alter.
    ASSERT_EQ(static_cast<void*>(work.record), work.ptr.light);
    const auto* out = static_cast<const NNS_LIGHT_TARGET_SPOT*>(work.ptr.light);
    EXPECT_FLOAT_EQ(0.5f, out->head.color[0]);
    EXPECT_FLOAT_EQ(0.25f, out->head.color[1]);
    EXPECT_FLOAT_EQ(0.125f, out->head.color[2]);
    EXPECT_FLOAT_EQ(0.4f, out->head.color[3]);
    EXPECT_FLOAT_EQ(2.0f, out->head.intensity);
    EXPECT_FLOAT_EQ(5.0f, out->position.x);
    EXPECT_FLOAT_EQ(2.0f, out->position.y) << "the translate channels read x, y, z as a node's";
    EXPECT_FLOAT_EQ(7.0f, out->target.y);
    EXPECT_EQ(0x100, out->innerAngle);
    EXPECT_EQ(0x800, out->outerAngle);
    EXPECT_FLOAT_EQ(1.0f, out->fallOffStart);
    EXPECT_FLOAT_EQ(15.0f, out->fallOffEnd);
    EXPECT_EQ(0xEEEEEEEEu, *reinterpret_cast<const uint32_t*>(work.record + 64))
        << "only the record's own bytes are written";

    // Out of the motion's range: a plain copy.
    nnCalcLightMotion(&work.ptr, &source, &motion, 20.0f);
    // Frame 20 is past the end at 10. The buffer still holds the animated values of the call
    // before, so equality shows that the source is copied afresh.
    EXPECT_EQ(0, std::memcmp(&src, work.record, sizeof src));
}

// Channel 0x100, which moved the spot's position x above, drives direction x here. The result
// (0.5, 0, -1) is left unnormalised.
TEST(nnLightMotion, ParallelLightsAnimateTheirDirection)
{
    NNS_LIGHT_PARALLEL src{};
    const NNS_VECTOR d{0, 0, -1};
    nnSetUpParallelLight(&src, kWhiteLight, 1.0f, &d);
    const NNS_LIGHTPTR source{NND_LIGHT_PARALLEL, &src};
    NNS_MOTION_KEY_F1 x[1] = {{0, 0.5f}};
    NNS_SUBMOTION subs[] = {Sub(0x100, NN_MOTION_IP_CONSTANT, x, 1)};
    const NNS_MOTION motion{NN_MOTION_KIND_LIGHT | NN_MOTION_PLAY_TRIGGER, 0, 10, 1, subs};
    LightWork work{};
    nnCalcLightMotion(&work.ptr, &source, &motion, 1.0f);
    const auto* out = static_cast<const NNS_LIGHT_PARALLEL*>(work.ptr.light);
    EXPECT_FLOAT_EQ(0.5f, out->direction.x);
    EXPECT_FLOAT_EQ(-1.0f, out->direction.z);

    // A motion of another kind leaves the copy as it was.
    const NNS_MOTION camera{NN_MOTION_KIND_CAMERA | NN_MOTION_PLAY_TRIGGER, 0, 10, 1, subs};
    // The same tracks under another kind. The buffer held 0.5 in direction x, and its return to
    // the source value shows that the copy is made before the kind is looked at.
    nnCalcLightMotion(&work.ptr, &source, &camera, 1.0f);
    EXPECT_EQ(0, std::memcmp(&src, work.ptr.light, sizeof src));
}

// ---------------------------------------------------------------------------
// Fog.

namespace {

// The fog's range and density and the clip distances are global: the test puts back
// what it found.
class nnFog : public ::testing::Test {
protected:
    // An array member cannot be initialised from another array, so the clip values are copied
    // here, while the const members below take theirs from their initialisers.
    nnFog() { std::memcpy(clipWas, nngClip3d, sizeof clipWas); }
    void TearDown() override
    {
        nngFogStart = startWas;
        nngFogEnd = endWas;
        nngFogDensity = densityWas;
        std::memcpy(nngClip3d, clipWas, sizeof clipWas);
    }

private:
    const float startWas = nngFogStart;
    const float endWas = nngFogEnd;
    const float densityWas = nngFogDensity;
    float clipWas[6];
};

} // namespace

// The setters for range and density store their values, and the switch sends them. Switching off
// also sends a range, one that leaves the visible depth without fog.
TEST_F(nnFog, SwitchSendsTheStoredRangeOrPushesFogAway)
{
    NnGlValueRecorder gl;
    // The fixture does not restore the switch, so this has to be read before the calls below; the
    // test leaves it at 0 again.
    EXPECT_EQ(0, nnGetFogSwitch());
    nnSetFogLinearGL(10.0f, 50.0f);
    nnSetFogExp2GL(0.25f);
    nnSetFogColor(0.5f, 0.25f, 0.125f);
    // Both setters send a mode, two calls in total, and the later one decides.
    EXPECT_EQ(double(GL_EXP2), gl.Values("glFogi", {double(GL_FOG_MODE)}).at(0));
    EXPECT_EQ(2, gl.Count("glFogi"));
    ExpectValues(gl.Values("glFogfv", {double(GL_FOG_COLOR)}), {0.5, 0.25, 0.125, 1}, "colour");
    EXPECT_EQ(0, gl.Count("glFogf")) << "range and density wait for the switch";

    nnPutFogSwitchGL(1);
    EXPECT_EQ(1, gl.Count("glEnable", {double(GL_FOG)}));
    EXPECT_EQ(10.0, gl.Values("glFogf", {double(GL_FOG_START)}).at(0));
    EXPECT_EQ(50.0, gl.Values("glFogf", {double(GL_FOG_END)}).at(0));
    EXPECT_EQ(0.25, gl.Values("glFogf", {double(GL_FOG_DENSITY)}).at(0));

    // With the far plane at 10000, switching off sends start 10000 and end 10001. Nothing nearer
    // than the far plane is fogged, and the gap of 1 keeps GL's linear formula from dividing by
    // zero.
    nnSetClipZ(1.0f, 10000.0f);
    nnPutFogSwitchGL(0);
    EXPECT_EQ(1, gl.Count("glDisable", {double(GL_FOG)}));
    EXPECT_EQ(10000.0, gl.Values("glFogf", {double(GL_FOG_START)}).at(0));
    EXPECT_EQ(10001.0, gl.Values("glFogf", {double(GL_FOG_END)}).at(0));
    EXPECT_EQ(0.0, gl.Values("glFogf", {double(GL_FOG_DENSITY)}).at(0));
    // The stored values are untouched by switching off.
    EXPECT_EQ(10.0f, nngFogStart);
    EXPECT_EQ(50.0f, nngFogEnd);
}

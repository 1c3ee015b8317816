// The billboard emitters Ex (101) and PV (103) frame by frame: emission, birth places
// and velocities, size and colour curves, the texture sheet, corners and angles, life,
// and what fails them; every value against the formulas evaluated in double precision
// on the same random draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/utility/mistrel/momentum/AcmParticleFixture.h"
#include "tests/utility/mistrel/momentum/AcmPi.h"

namespace {

// Module ids handed to Make. Tests that run over kBoth build the same CkParticle for both emitters
// and branch on the id where output format, draw order or expected counts differ.
constexpr uint32_t kEx = 101, kPV = 103;
const uint32_t kBoth[] = {kEx, kPV};

const char* Name(uint32_t id) { return id == kEx ? "Ex" : "PV"; }

// A still particle born at the origin: no velocity, box of size 0, a long life.
CkParticle Still()
{
    // Shape 2 with a zero box puts the birth place exactly on the origin, but the three box draws
    // are still taken. Tests that replay the random sequence must therefore consume them, as
    // RandomStartPattern does with its three Random(0) calls.
    CkParticle p;
    p.shape = 2;
    return p;
}

// Expected places are worked out in double and the emitters' floats are widened into the same
// type, so the comparison itself adds no rounding.
struct Xyz {
    double x, y, z;
};

// The place of each particle a frame drew: Ex's quad centres, PV's records.
std::vector<Xyz> Places(uint32_t id, const std::vector<AcmEntry>& entries)
{
    // Particles come out in the order they were drawn. An Ex quad is four consecutive vertices
    // with 0 and 3 on opposite corners, so their midpoint is the centre whatever the quad's size
    // or angle. An incomplete group at the end is dropped, and an emitter that drew nothing gives
    // an empty list.
    std::vector<Xyz> out;
    if (id == kEx) {
        const auto v = AcmParticleTest::Vertices(entries);
        for (size_t i = 0; i + 3 < v.size(); i += 4) {
            out.push_back({(v[i].x + v[i + 3].x) / 2.0, (v[i].y + v[i + 3].y) / 2.0, (v[i].z + v[i + 3].z) / 2.0});
        }
    } else {
        for (const auto& r : AcmParticleTest::Records(entries)) out.push_back({r.x, r.y, r.z});
    }
    return out;
}

void ExpectPlace(const Xyz& want, const Xyz& got, double tolerance = 1e-4)
{
    // The tolerance grows with the expected value, because float error does: with the default
    // 1e-4, a wanted 0 allows 0.0001 and a wanted 9 allows 0.001.
    EXPECT_NEAR(want.x, got.x, tolerance * (1 + std::fabs(want.x)));
    EXPECT_NEAR(want.y, got.y, tolerance * (1 + std::fabs(want.y)));
    EXPECT_NEAR(want.z, got.z, tolerance * (1 + std::fabs(want.z)));
}

using ParticleTest = AcmParticleTest;

// Particles emitted after each frame, by interval, limit modes, pool size and
// pre-warm. Ex tests its limit per particle and PV per emission; Ex frees a dead
// record only at the next frame step, after that step's emission.
TEST_F(ParticleTest, EmittedCountsFrameByFrame)
{
    // The lists ex and pv hold the running total m_emitted after frames 1, 2, 3 and so on, and
    // their length sets how many frames are played. The setter is a plain function pointer, so its
    // lambdas cannot capture.
    struct Case {
        const char* name;
        void (*set)(CkParticle&);
        std::vector<uint32_t> ex, pv;
    };
    // With interval 2 the emissions fall in frames 1, 3 and 5, giving 1, 1, 2, 2, 3, 3. The first
    // emission does not wait for an interval to pass.
    const Case cases[] = {
        {"interval 2", [](CkParticle& p) { p.interval = 2; }, {1, 1, 2, 2, 3, 3}, {1, 1, 2, 2, 3, 3}},
        {"interval 0 emits every frame", [](CkParticle& p) { p.interval = 0; }, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"limit of 10 particles, 4 an emission",
         [](CkParticle& p) {
             // Ex reaches 8 after two emissions and stops inside the third at 10. PV compares
             // before the emission, finds 8 below 10, and lets all 4 through, so it ends at 12.
             p.perEmission = 4;
             p.limitMode = 1;
             p.limitValue = 10;
         },
         {4, 8, 10, 10},
         {4, 8, 12, 12}},
        {"limit of 2.5 time units",
         [](CkParticle& p) {
             // Frames are one time unit long, so the emissions of frames 1 and 2 lie inside 2.5
             // units and the one due in frame 3 does not. The total stays at 2.
             p.limitMode = 2;
             p.limitValue = 2.5f;
         },
         {1, 2, 2, 2},
         {1, 2, 2, 2}},
        {"pool of 3, 5 an emission, life 2",
         [](CkParticle& p) {
             // The pool holds 3 of the 5 wanted, and those particles run out in frame 2. PV has
             // their records back for frame 3 and reaches 6 there. Ex frees them in frame 3 after
             // emitting, so its next 3 come in frame 4.
             p.poolSize = 3;
             p.perEmission = 5;
             p.lifeValue = 2;
         },
         {3, 3, 3, 6},
         {3, 3, 6, 6}},
        {"pre-warm of 5", [](CkParticle& p) { p.prewarm = 5; }, {6, 7, 8}, {6, 7, 8}},
        {"pre-warm stops at the limit",
         [](CkParticle& p) {
             // Five units of pre-warm would start 5 particles, but the limit of 3 holds during
             // pre-warm too. The first frame then adds nothing, whereas without a limit it makes 5
             // + 1 = 6.
             p.prewarm = 5;
             p.limitMode = 1;
             p.limitValue = 3;
         },
         {3, 3},
         {3, 3}},
        {"pre-warm of 0.0001 is none", [](CkParticle& p) { p.prewarm = 0.0001f; }, {1, 2}, {1, 2}},
        {"pre-warm with an interval of 0.0001 is none",
         [](CkParticle& p) {
             // An interval this small would ask for tens of thousands of emissions in 5 units of
             // pre-warm. The pre-warm is skipped instead, and the frames after it still emit one
             // particle each.
             p.prewarm = 5;
             p.interval = 0.0001f;
         },
         {1, 2},
         {1, 2}},
    };
    for (const Case& c : cases) {
        for (uint32_t id : kBoth) {
            SCOPED_TRACE(std::string(c.name) + " " + Name(id));
            CkParticle p = Still();
            c.set(p);
            ASSERT_NE(nullptr, Make(id, CkParticleBlock(id, p)));
            // The module is judged by its own counter and not by what is drawn, so particles that
            // have already died still count.
            const std::vector<uint32_t>& want = id == kEx ? c.ex : c.pv;
            for (size_t f = 0; f < want.size(); ++f) {
                Frame();
                EXPECT_EQ(want[f], module_->m_emitted) << "frame " << f + 1;
            }
            EXPECT_FALSE(module_->Failed());
        }
    }
}

// Birth places of each emission shape, on the layer's draws in their order.
TEST_F(ParticleTest, BirthPlacesByShape)
{
    // The camera field sets cameraOrigin, which makes the origin an offset in the camera's axes
    // instead of a place in the emitter's space.
    struct Case {
        const char* name;
        int shape;
        bool camera;
    };
    const Case cases[] = {{"ball", 0, false},     {"sphere", 1, false}, {"box", 2, false},
                          {"box surface", 3, false}, {"shape 9 is the ball", 9, false}, {"camera origin", 2, true}};
    // Origin and box differ on each axis, so a swapped or repeated axis shows up as a wrong place.
    const double origin[3] = {1, 2, 3}, box[3] = {4, 6, 8}, radius = 2;
    for (const Case& c : cases) {
        for (uint32_t id : kBoth) {
            SCOPED_TRACE(std::string(c.name) + " " + Name(id));
            CkParticle p = Still();
            p.shape = c.shape;
            p.radius = float(radius);
            for (int i = 0; i < 3; ++i) {
                p.origin[i] = float(origin[i]);
                // With the camera origin the box shrinks to 0, so the place found is the
                // transformed origin alone with no random part.
                p.box[i] = c.camera ? 0.0f : float(box[i]);
            }
            p.cameraOrigin = c.camera;
            // Seeding comes before Make, and the replay below starts from the same seed. A draw
            // added, dropped or reordered in the emitter shifts the later values and fails the
            // comparison.
            std::srand(kSeed);
            ASSERT_NE(nullptr, Make(id, CkParticleBlock(id, p)));
            const std::vector<Xyz> got = Places(id, Frame());
            ASSERT_EQ(1u, got.size());
            AcmDraws d(kSeed);
            Xyz want = {origin[0], origin[1], origin[2]};
            if (c.camera) {
                // Camera at (0, 0, 10) looking down -z: right is +x, forward -z.
                want = {origin[0], origin[1], 10.0 + origin[2]};
            } else if (c.shape == 2 || c.shape == 3) {
                // The face is drawn before the places on it. Half of it, rounded down, is the
                // axis, and an odd number is the negative side: face 3 pins y to 2 - 6 / 2 = -1.
                // The pinned axis takes no draw, so the surface uses one integer and two real
                // draws where the box uses three real ones.
                const int face = c.shape == 3 ? d.RandomI(6) : -1;
                double* w[3] = {&want.x, &want.y, &want.z};
                for (int a = 0; a < 3; ++a) {
                    *w[a] += face >= 0 && a == face / 2 ? (face % 2 ? -box[a] : box[a]) / 2 : d.Random(box[a]) - box[a] / 2;
                }
            } else {
                // The direction is drawn first for both round shapes. The sphere then uses the
                // full radius without a draw, while the ball draws its distance as well. Shape 9
                // takes the ball's path.
                double u[3];
                d.Unit(u);
                const double r = c.shape == 1 ? radius : d.Random(radius);
                want = {origin[0] + u[0] * r, origin[1] + u[1] * r, origin[2] + u[2] * r};
            }
            ExpectPlace(want, got[0]);
        }
    }
}

// Radial velocity runs away from the origin at a drawn speed (a random direction for
// a particle born on it); per-axis velocity and acceleration integrate frame by
// frame. Ex takes its ranges from the table, PV from the layer's draws.
TEST_F(ParticleTest, VelocityAndAccelerationFrameByFrame)
{
    for (uint32_t id : kBoth) {
        // Radius 0 puts the particle on the origin, where the place gives no direction to run away
        // in. The emitter then draws a second direction, and the replay has to do so too.
        for (float radius : {2.0f, 0.0f}) {
            SCOPED_TRACE(std::string("radial, radius ") + std::to_string(radius) + " " + Name(id));
            CkParticle p;
            p.shape = 1;
            p.radius = radius;
            p.velocityMode = 1;
            p.speed[0] = 3;
            p.speed[1] = 5;
            std::srand(kSeed);
            ASSERT_NE(nullptr, Make(id, CkParticleBlock(id, p)));
            const std::vector<Xyz> got = Places(id, Frame());
            ASSERT_EQ(1u, got.size());
            AcmDraws d(kSeed);
            double u[3];
            d.Unit(u);
            // The radial speed comes from the layer's draws for both emitters, after the birth
            // direction and before the replacement direction used at radius 0. Ex's table is used
            // for the per-axis ranges below.
            const double speed = d.Range(3, 5);
            double dir[3] = {u[0], u[1], u[2]};
            if (radius == 0.0f) d.Unit(dir);
            // One frame of one unit has passed, so the particle has moved once by its speed. At
            // radius 2 with speeds of 3 to 5 it lies 5 to 7 units from the origin.
            ExpectPlace({u[0] * radius + dir[0] * speed, u[1] * radius + dir[1] * speed, u[2] * radius + dir[2] * speed},
                        got[0]);
        }
        SCOPED_TRACE(std::string("per axis ") + Name(id));
        CkParticle p = Still();
        const float v[3][2] = {{1, 3}, {-2, -1}, {0, 4}}, a[3][2] = {{0.5f, 1}, {-1, 0}, {0.25f, 0.75f}};
        std::memcpy(p.velocity, v, sizeof v);
        std::memcpy(p.accel, a, sizeof a);
        // An interval longer than the test keeps it to one particle, so index 0 is the same
        // particle in each of the three frames.
        p.interval = 100;
        std::srand(kSeed);
        // The table is read through a global counter that keeps its position between modules. It
        // has to go back to 0 before the emitter takes its first value, or the replayed table
        // entries would not be the ones the emitter used.
        _ackEasyRndCounterFloat = 0;
        ASSERT_NE(nullptr, Make(id, CkParticleBlock(id, p)));
        std::vector<Xyz> got;
        for (int f = 0; f < 3; ++f) got.push_back(Places(id, Frame())[0]);
        AcmDraws d(kSeed);
        double vel[3], acc[3];
        // PV's ranges share one random sequence with the birth place, so the three empty box draws
        // come first, then the velocity axes, then the acceleration axes. Ex reads its ranges from
        // the table, which the box draws do not advance.
        if (id == kPV) {
            for (int i = 0; i < 3; ++i) d.Random(0); // the box of size 0
            for (int i = 0; i < 3; ++i) vel[i] = d.Range(v[i][0], v[i][1]);
            for (int i = 0; i < 3; ++i) acc[i] = d.Range(a[i][0], a[i][1]);
        } else {
            for (int i = 0; i < 3; ++i) vel[i] = d.Table(v[i][0], v[i][1]);
            for (int i = 0; i < 3; ++i) acc[i] = d.Table(a[i][0], a[i][1]);
        }
        double pos[3] = {};
        for (int f = 0; f < 3; ++f) {
            for (int i = 0; i < 3; ++i) {
                // Velocity is stepped before position, so acceleration already acts in the first
                // frame. A velocity of 1 with acceleration 0.5 gives places 1.5, 3.5 and 6, where
                // the opposite order would give 1, 2.5 and 4.5.
                vel[i] += acc[i];
                pos[i] += vel[i];
            }
            SCOPED_TRACE(f);
            ExpectPlace({pos[0], pos[1], pos[2]}, got[size_t(f)]);
        }
    }
}

// PV's coordinate modes under an emitter turned a quarter round z and moved to
// (5, 0, 0), for a particle of velocity (1, 0, 0) one frame old.
TEST_F(ParticleTest, PvCoordinateModes)
{
    // The quarter turn takes +x to +y. Mode 0 turns the local (1, 0, 0) once and gives (5, 1, 0).
    // Mode 2 turns the velocity at birth and again with the matrix, so it points to -x and gives
    // (4, 0, 0). Modes 0 and 3 agree here because the emitter has not moved since the birth.
    const Xyz want[4] = {
        {5, 1, 0}, // carried by the whole emitter matrix
        {6, 0, 0}, // born at the emitter's place, stays in the world
        {4, 0, 0}, // velocity turned at birth, then carried as mode 0
        {5, 1, 0}, // velocity turned and place baked at birth
    };
    SpMatrix emitter = Unit();
    SpkMatrixTranslateXYZ(&emitter, 5, 0, 0);
    // Angles are in units of 65536 to the full turn, so 16384 is a quarter. The turn leaves the
    // translation at (5, 0, 0).
    SpkMatrixRotateZ(&emitter, 16384);
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        CkParticle p = Still();
        p.coordinate = mode;
        p.velocity[0][0] = p.velocity[0][1] = 1;
        ASSERT_NE(nullptr, Make(kPV, CkParticleBlock(kPV, p)));
        const std::vector<Xyz> got = Places(kPV, Frame(1.0f, emitter));
        ASSERT_EQ(1u, got.size());
        ExpectPlace(want[mode], got[0]);
    }
}

// Ex's bake flag keeps a particle where it was born; without it the particle goes
// with the emitter's position (not its rotation).
TEST_F(ParticleTest, ExBakedOrCarried)
{
    for (int bake : {1, 0}) {
        SCOPED_TRACE(bake);
        CkParticle p = Still();
        p.coordinate = bake;
        // A second emission in the second frame would add another quad and break the count of one
        // below.
        p.interval = 100;
        p.velocity[0][0] = p.velocity[0][1] = 1;
        ASSERT_NE(nullptr, Make(kEx, CkParticleBlock(kEx, p)));
        SpMatrix emitter = Unit();
        SpkMatrixTranslateXYZ(&emitter, 5, 0, 0);
        SpkMatrixRotateZ(&emitter, 16384);
        Frame(1.0f, emitter);
        // Element 12 is the x translation. Moving the emitter between the frames is what separates
        // the two cases: left at 5, both would give 7.
        emitter.m[12] = 7;
        const std::vector<Xyz> got = Places(kEx, Frame(1.0f, emitter));
        ASSERT_EQ(1u, got.size());
        // Baked, the particle starts at 5 and makes two steps of 1, reaching 7. Carried, its own
        // offset of 2 is added to the emitter's present 7, giving 9. In both cases the velocity
        // stays along +x although the emitter is turned.
        ExpectPlace(bake == 1 ? Xyz{7, 0, 0} : Xyz{9, 0, 0}, got[0]);
    }
}

// Width and height (PV's record, Ex's corner distances) follow the size curve: a
// line through two keys continued to the curve's length, held or looped; the key
// spline through more keys, as the spline evaluates directly.
TEST_F(ParticleTest, SizeCurves)
{
    // The line gives factors 1 + 0.5 x age for width and 2 + age for height. At age 3 a particle
    // of 2 by 4 is therefore drawn 5 wide and 20 high.
    const std::vector<CkSizeKey> line = {{0, 1, 2, {}}, {4, 3, 6, {}}};
    const std::vector<CkSizeKey> curve = {{0, 1, 1, {0.2f, 0.1f, -0.3f, 0, 0}},
                                          {3, 2, 4, {0, 0, 0, 0.5f, 0.5f}},
                                          {2, 0.5f, 2, {-0.2f, 0, 0.1f, 0, 0}}};
    IzInterpolationKBSpline spline;
    IzInterpolationKBSpline::Key keys[3];
    for (int i = 0, at = 0; i < 3; ++i) {
        // A key's time is the span since the key before it, while the spline wants absolute times.
        // Spans of 0, 3 and 2 become keys at 0, 3 and 5, and the sum has to be updated before the
        // key is set.
        at += int(curve[size_t(i)].time);
        const CkSizeKey& k = curve[size_t(i)];
        IzInterpolationKBSpline::SetKey(&keys[i], float(at), k.x, k.y, 0, k.shape[0], k.shape[1], k.shape[2],
                                        k.shape[3], k.shape[4]);
    }
    ASSERT_EQ(1, spline.Create(keys, 3));
    struct Case {
        const char* name;
        std::vector<CkSizeKey> keys;
        int mode, loop;
        // Indexed by whether the id is PV. Where a size mode does not apply, the expected factors
        // stay at 1 and the particle keeps its birth size.
        bool applies[2]; // Ex, PV
    };
    const Case cases[] = {
        {"two keys held", line, 1, 0, {true, true}},  {"two keys looped", line, 1, 1, {true, true}},
        {"spline held", curve, 1, 0, {true, true}},   {"mode 2: PV only", line, 2, 0, {false, true}},
        {"second key at time 0 is flat", {{0, 1, 2, {}}, {0, 3, 6, {}}}, 1, 0, {true, true}},
    };
    for (const Case& c : cases) {
        for (uint32_t id : kBoth) {
            SCOPED_TRACE(std::string(c.name) + " " + Name(id));
            CkParticle p = Still();
            p.width[0] = p.width[1] = 2;
            p.height[0] = p.height[1] = 4;
            p.sizeMode = c.mode;
            p.sizeLoop = c.loop;
            p.sizeKeys = c.keys;
            p.interval = 100;
            ASSERT_NE(nullptr, Make(id, CkParticleBlock(id, p)));
            double length = 0, age = 0;
            for (const CkSizeKey& k : c.keys) length += k.time;
            for (int f = 1; f <= 7; ++f) {
                SCOPED_TRACE(f);
                const std::vector<AcmEntry> e = Frame();
                double w, h;
                if (id == kEx) {
                    const auto v = Vertices(e);
                    ASSERT_EQ(4u, v.size());
                    // Vertex 0 is the top left corner, 1 the bottom left and 2 the top right.
                    // Reading width from x and height from y works because the quad lies unturned
                    // in the xy plane.
                    w = v[2].x - v[0].x;
                    h = v[0].y - v[1].y;
                } else {
                    const auto r = Records(e);
                    ASSERT_EQ(1u, r.size());
                    w = r[0].width;
                    h = r[0].height;
                }
                double sx = 1, sy = 1;
                age += 1;
                // The age moves on before it is compared, and passing the end restarts at exactly
                // 0 without carrying the excess. Over a length of 4 the looped ages are 1, 2, 3,
                // 4, 0, 1, 2, and the held ones stay at 4.
                if (age > length) age = c.loop == 1 ? 0 : length;
                if (c.applies[id == kPV]) {
                    if (c.keys.size() == 2) {
                        // A second key at time 0 has no span to divide by, so the slope counts as
                        // 0 and the first key holds: factors 1 and 2, a particle 2 wide and 8
                        // high.
                        const double t1 = c.keys[1].time;
                        sx = c.keys[0].x + (t1 ? (c.keys[1].x - c.keys[0].x) / t1 : 0) * age;
                        sy = c.keys[0].y + (t1 ? (c.keys[1].y - c.keys[0].y) / t1 : 0) * age;
                    } else {
                        float x, y, z;
                        spline.GetPosition(&x, &y, &z, float(age));
                        sx = x, sy = y;
                    }
                }
                EXPECT_NEAR(2 * sx, w, 1e-4);
                EXPECT_NEAR(4 * sy, h, 1e-4);
            }
        }
    }
}

// The colour walks its keys over the colour age: key 0 to key 1 over key 1's time,
// then to key 2, then holds (or, looping, restarts after the first key's time).
TEST_F(ParticleTest, ColourWalksAndModes)
{
    // Each key is a time followed by red, green, blue and alpha. The first key's 5 does not delay
    // the walk but is added at its end, so the whole cycle is 5 + 10 + 10 = 25 units.
    const std::vector<CkColorKey> keys = {{5, 1, 0, 0, 1}, {10, 0, 1, 0, 1}, {10, 0, 0, 1, 0.5f}};
    const SpColorReal material = {0.5f, 0.25f, 1.0f, 0.5f};
    // Blends run from age 0 to 10 and from 10 to 20, and from 20 on the last key holds. At age 15
    // the colour is halfway between green and blue: (0, 0.5, 0.5, 0.75). The test for 20 also
    // keeps the blend from being used past the last key.
    const auto walk = [&](double a, double out[4]) {
        const double k[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5}};
        const int i = a < 10 ? 0 : 1;
        const double f = a < 10 ? a / 10 : (a - 10) / 10;
        for (int c = 0; c < 4; ++c) out[c] = a >= 20 ? k[2][c] : k[i][c] + (k[i + 1][c] - k[i][c]) * f;
    };
    struct Case {
        const char* name;
        int mode, loop;
    };
    const Case cases[] = {{"keys held", 0, 0}, {"keys looped", 0, 1}, {"material", 1, 0}, {"keys + material", 2, 0},
                          {"keys x material", 3, 1}};
    for (const Case& c : cases) {
        for (uint32_t id : kBoth) {
            SCOPED_TRACE(std::string(c.name) + " " + Name(id));
            CkParticle p = Still();
            p.colorKeys = keys;
            p.colorMode = c.mode;
            p.colorLoop = c.loop;
            p.interval = 100;
            spangle_->m_materialColor = material;
            ASSERT_NE(nullptr, Make(id, CkParticleBlock(id, p)));
            for (int f = 1; f <= 32; ++f) {
                SCOPED_TRACE(f);
                const std::vector<AcmEntry> e = Frame();
                const uint32_t got = id == kEx ? Vertices(e).at(0).color : Records(e).at(0).color;
                double age = f;
                // The looped colour restarts on reaching 25, so frame 25 shows the first key
                // again, unlike the size curve, which restarts after passing its end. One
                // subtraction is enough because the test stops at frame 32.
                if (c.loop && age >= 25) age -= 25;
                if (age > 25) age = 25;
                double col[4];
                walk(age, col);
                const double m[4] = {material.r, material.g, material.b, material.a};
                for (int k = 0; k < 4; ++k) {
                    // Modes 2 and 3 use the material colour after it has been cut to 8 bits: 0.5
                    // becomes 127 / 255, about 0.498. Mode 1 takes the material value uncut.
                    const double byte = std::floor(m[k] * 255) / 255;
                    if (c.mode == 1) col[k] = m[k];
                    if (c.mode == 2) col[k] += byte;
                    if (c.mode == 3) col[k] *= byte;
                    // Sums can exceed 1, such as red 1 + 0.498 at the first key, so the result is
                    // clamped before it becomes a byte. Without that the excess would spill into
                    // the neighbouring channel.
                    if (c.mode != 0) col[k] = std::min(1.0, std::max(0.0, col[k]));
                    const int want = int(col[k] * 255);
                    // The packed colour has red in the top byte and alpha in the lowest. A
                    // difference of 1 is allowed because cutting to an integer can fall either way
                    // at a byte boundary.
                    const int have = int(got >> (24 - 8 * k) & 0xFF);
                    EXPECT_NEAR(want, have, 1) << "channel " << k;
                }
            }
        }
    }
}

// The sheet's patterns in each order, looping or stopping at the end pattern, as the
// UV rectangles of the drawn particle show them.
TEST_F(ParticleTest, SheetPatternOrders)
{
    struct Case {
        const char* name;
        int columns, rows, direction, start, end, loop;
        // The patterns seen in successive frames. The pattern steps once before the first draw, so
        // a start at 2 is first seen as 3, and the start pattern itself shows up again only when
        // the order loops.
        std::vector<int> shown;
    };
    // With start 5 and end 2 counting up, the order runs through 15, goes on at 0 and reaches the
    // end at 2. Looping then jumps straight back to 5, while stopping repeats 2. Counting down
    // mirrors this through 0 to 15.
    const Case cases[] = {
        {"up inside, loop", 4, 0, 0, 2, 5, 1, {3, 4, 5, 2, 3, 4, 5, 2}},
        {"up inside, stop", 4, 0, 0, 2, 5, 0, {3, 4, 5, 5, 5}},
        {"up wrapping, loop", 4, 0, 0, 5, 2, 1, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 5, 6}},
        {"up wrapping, stop", 4, 0, 0, 5, 2, 0, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 2, 2}},
        {"down wrapping, loop", 4, 0, 1, 2, 5, 1, {1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 2, 1}},
        {"down wrapping, stop", 4, 0, 1, 2, 5, 0, {1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 5, 5}},
        {"down inside, loop", 4, 0, 1, 5, 2, 1, {4, 3, 2, 5, 4}},
        {"down inside, stop", 4, 0, 1, 5, 2, 0, {4, 3, 2, 2, 2}},
        {"direction 7 counts up", 4, 0, 7, 2, 5, 1, {3, 4, 5, 2}},
        {"4 x 2 sheet", 4, 2, 0, 0, 7, 1, {1, 2, 3, 4, 5, 6, 7, 0, 1}},
    };
    for (const Case& c : cases) {
        for (uint32_t id : kBoth) {
            SCOPED_TRACE(std::string(c.name) + " " + Name(id));
            CkParticle p = Still();
            p.sheet = 1;
            p.columns = c.columns;
            p.rows = c.rows;
            p.patternDirection = c.direction;
            p.startPattern = c.start;
            p.endPattern = c.end;
            p.patternLoop = c.loop;
            p.interval = 100;
            ASSERT_NE(nullptr, Make(id, CkParticleBlock(id, p)));
            // A row count of 0 means as many rows as columns, so 4 by 0 is a sheet of 16 patterns.
            const double rows = c.rows > 0 ? c.rows : c.columns;
            for (size_t f = 0; f < c.shown.size(); ++f) {
                SCOPED_TRACE(f);
                const std::vector<AcmEntry> e = Frame();
                const int n = c.shown[f];
                const double uL = (n % c.columns) / double(c.columns), uR = (n % c.columns + 1) / double(c.columns);
                // The integer division picks the row and must happen before the division by the
                // row count. Pattern 6 on a 4 by 4 sheet is column 2, row 1: u from 0.5 to 0.75, v
                // from 0.25 to 0.5.
                const double vT = (n / c.columns) / rows, vB = (n / c.columns + 1) / rows;
                if (id == kEx) {
                    const auto v = Vertices(e);
                    ASSERT_EQ(4u, v.size());
                    // Ex's vertex order is top left, bottom left, top right, bottom right. PV
                    // stores just the two opposite corners of the same rectangle.
                    const double want[4][2] = {{uL, vT}, {uL, vB}, {uR, vT}, {uR, vB}};
                    for (int i = 0; i < 4; ++i) {
                        EXPECT_NEAR(want[i][0], v[size_t(i)].u, 1e-6);
                        EXPECT_NEAR(want[i][1], v[size_t(i)].v, 1e-6);
                    }
                } else {
                    const auto r = Records(e);
                    ASSERT_EQ(1u, r.size());
                    EXPECT_NEAR(uL, r[0].ua, 1e-6);
                    EXPECT_NEAR(vT, r[0].va, 1e-6);
                    EXPECT_NEAR(uR, r[0].ub, 1e-6);
                    EXPECT_NEAR(vB, r[0].vb, 1e-6);
                }
            }
        }
    }
}

// A random start draws the pattern inside the order's range and a part of the
// pattern time (PV: pattern first; Ex: time first).
TEST_F(ParticleTest, RandomStartPattern)
{
    for (uint32_t id : kBoth) {
        SCOPED_TRACE(Name(id));
        CkParticle p = Still();
        p.sheet = 1;
        p.columns = 4;
        p.rows = 0; // 4 x 4
        p.startPattern = 13;
        p.endPattern = 1; // wrapping up: 13, 14, 15, 0, 1
        p.randomStart = 1;
        p.frameTime = 4;
        p.interval = 100;
        // Several seeds are tried so that the draws land on different patterns and timers, on both
        // sides of the wrap from 15 to 0.
        for (unsigned int seed = 1; seed <= 12; ++seed) {
            std::srand(seed);
            ASSERT_NE(nullptr, Make(id, CkParticleBlock(id, p)));
            const std::vector<AcmEntry> e = Frame();
            ASSERT_FALSE(module_->Failed()) << "seed " << seed;
            ASSERT_EQ(1u, Places(id, e).size()) << "seed " << seed;
            const double u = id == kEx ? Vertices(e).at(0).u : Records(e).at(0).ua;
            const double v = id == kEx ? Vertices(e).at(0).v : Records(e).at(0).va;
            AcmDraws d(seed);
            for (int i = 0; i < 3; ++i) d.Random(0); // the box of size 0
            double timer;
            int n;
            if (id == kPV) {
                // Ranges of width 0 still take a draw each. Leaving these nine out would make the
                // replay read the pattern and timer from the wrong place in the sequence.
                for (int i = 0; i < 9; ++i) d.Random(0); // velocity, acceleration, size and angle ranges of 0
                // The range from 13 up to 1 on a 16-pattern sheet has 1 + 16 - 13 + 1 = 5 members.
                // The draw gives 13 to 17, and the numbers from 16 on are folded back below, so 17
                // becomes 1.
                n = 13 + d.RandomI(1 + 16 - 13 + 1);
                timer = d.Random(4);
            } else {
                timer = d.Random(4);
                n = 13 + d.RandomI(1 + 16 - 13 + 1);
            }
            if (n >= 16) n -= 16;
            // The first frame takes one unit off the drawn timer. A timer of 0.6 runs out, so
            // pattern 15 is already shown as 0; a timer of 3 leaves the pattern as drawn.
            if (timer <= 1 && n != 1) n = (n + 1) % 16; // stops at the end pattern
            EXPECT_NEAR((n % 4) / 4.0, u, 1e-6) << "seed " << seed;
            EXPECT_NEAR((n / 4) / 4.0, v, 1e-6) << "seed " << seed;
        }
    }
}

// Ex's corners by billboard type and rotation mode, as offsets of vertex 0 from the
// quad's centre (width 2, height 4), and PV's record angle.
TEST_F(ParticleTest, CornersAndAngles)
{
    // Turns the unrotated corner (-1, 2) by the angle about z: x becomes -cos - 2 sin, y becomes
    // -sin + 2 cos. Thirty degrees are 65536 / 12, cut to 5461 units.
    const auto turned = [](double units) {
        const double a = units * 2 * kPi / 65536;
        return Xyz{-std::cos(a) - 2 * std::sin(a), -std::sin(a) + 2 * std::cos(a), 0};
    };
    const double r2 = std::sqrt(0.5);
    struct Case {
        const char* name;
        int billboard, rotation;
        Xyz camera;
        float direction[3];
        float angle;
        float velocity[3];
        Xyz want;
    };
    // For the camera at (10, 10, 0), the facing quad tilts back by 45 degrees, which turns the
    // corner's height of 2 into (-1.414, 1.414). The upright type ignores the camera's height and
    // gives the same corner as a camera on +x.
    const Case cases[] = {
        {"facing a camera on +z", 0, 0, {0, 0, 10}, {}, 0, {}, {-1, 2, 0}},
        {"facing a camera on +x", 0, 0, {10, 0, 0}, {}, 0, {}, {0, 2, 1}},
        {"facing a raised camera", 0, 0, {10, 10, 0}, {}, 0, {}, {-2 * r2, 2 * r2, 1}},
        {"upright towards a raised camera", 1, 0, {10, 10, 0}, {}, 0, {}, {0, 2, 1}},
        {"billboard 9 faces the camera", 9, 0, {10, 0, 0}, {}, 0, {}, {0, 2, 1}},
        {"fixed towards +x", 2, 0, {0, 0, 10}, {1, 0, 0}, 0, {}, {0, 2, 1}},
        {"fixed towards +z is unturned", 2, 0, {0, 0, 10}, {0, 0, 1}, 0, {}, {-1, 2, 0}},
        {"fixed towards -z is unturned", 2, 0, {0, 0, 10}, {0, 0, -1}, 0, {}, {-1, 2, 0}},
        {"birth angle 30", 0, 0, {0, 0, 10}, {}, 30, {}, turned(5461)},
        {"corners turned by 30", 0, 1, {0, 0, 10}, {}, 30, {}, turned(5461)},
        {"velocity angle by arccos", 0, 2, {0, 0, 10}, {}, 0, {1, 1, 0}, turned(int(std::acos(-r2) * 10430.378))},
        {"velocity angle by the table", 0, 3, {0, 0, 10}, {}, 0, {1, 1, 0}, turned(int((1 + r2) * 14200))},
        {"velocity angle by the table, a x b < 0", 0, 3, {0, 0, 10}, {}, 0, {1, -1, 0}, turned(int((1 - r2) * 27000))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera(V3(float(c.camera.x), float(c.camera.y), float(c.camera.z)), V3(0, 0, 0));
        CkParticle p = Still();
        p.billboard = c.billboard;
        p.rotation = c.rotation;
        p.width[0] = p.width[1] = 2;
        p.height[0] = p.height[1] = 4;
        p.angle[0] = p.angle[1] = c.angle;
        for (int i = 0; i < 3; ++i) {
            p.direction[i][0] = p.direction[i][1] = c.direction[i];
            p.velocity[i][0] = p.velocity[i][1] = c.velocity[i];
        }
        ASSERT_NE(nullptr, Make(kEx, CkParticleBlock(kEx, p)));
        const auto v = Vertices(Frame());
        ASSERT_EQ(4u, v.size());
        // Some cases give the particle a velocity, so it has left the origin by the time it is
        // drawn. Taking the offset from the quad's own centre removes that movement.
        const Xyz centre = {(v[0].x + v[3].x) / 2.0, (v[0].y + v[3].y) / 2.0, (v[0].z + v[3].z) / 2.0};
        ExpectPlace(c.want, {v[0].x - centre.x, v[0].y - centre.y, v[0].z - centre.z}, 1e-3);
    }
    struct PvCase {
        int rotation;
        float velocity[2];
        int want;
    };
    // PV numbers its rotation modes differently from Ex: arccos is 1 and the table is 2, against 2
    // and 3. The birth angle of 30 counts in mode 0 alone. The table's scale depends on the
    // direction: (1, 1) gives 24241 units and (1, -1) gives 7908.
    const PvCase pv[] = {{0, {1, 1}, 5461},
                         {1, {1, 1}, int(std::acos(-r2) * 10430.378)},
                         {2, {1, 1}, int((1 + r2) * 14200)},
                         {2, {1, -1}, int((1 - r2) * 27000)},
                         {2, {0.1f, 1}, int((1 + 1 / std::sqrt(1.01)) * 16384)}};
    Camera(V3(0, 0, 10), V3(0, 0, 0));
    for (const PvCase& c : pv) {
        SCOPED_TRACE(c.rotation);
        CkParticle p = Still();
        p.rotation = c.rotation;
        p.angle[0] = p.angle[1] = 30;
        p.velocity[0][0] = p.velocity[0][1] = c.velocity[0];
        p.velocity[1][0] = p.velocity[1][1] = c.velocity[1];
        ASSERT_NE(nullptr, Make(kPV, CkParticleBlock(kPV, p)));
        const auto r = Records(Frame());
        ASSERT_EQ(1u, r.size());
        EXPECT_NEAR(c.want, r[0].rotation, 1);
    }
}

// The three life modes and the rest: frames in which the particle is still drawn.
TEST_F(ParticleTest, LifeModes)
{
    struct Case {
        const char* name;
        int mode;
        float value, velocity, accel;
        std::vector<int> drawn;
    };
    // Each ending case dies in frame 3 and is not drawn there. A life of 3 has reached 0, speeds
    // of 1, 2, 3 have passed 2.5, and speeds of 2, 1, 0 have fallen below 0.5. Mode 3 repeats the
    // last motion and lives on.
    const Case cases[] = {
        {"a life of 3", 0, 3, 0, 0, {1, 1, 0, 0}},
        {"dies on reaching speed 2.5", 1, 2.5f, 0, 1, {1, 1, 0, 0}},
        {"dies on falling to speed 0.5", 2, 0.5f, 3, -1, {1, 1, 0, 0}},
        {"mode 3 never dies", 3, 0.5f, 3, -1, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        for (uint32_t id : kBoth) {
            SCOPED_TRACE(std::string(c.name) + " " + Name(id));
            CkParticle p = Still();
            p.lifeMode = c.mode;
            p.lifeValue = c.value;
            p.velocity[0][0] = p.velocity[0][1] = c.velocity;
            p.accel[0][0] = p.accel[0][1] = c.accel;
            p.interval = 100;
            ASSERT_NE(nullptr, Make(id, CkParticleBlock(id, p)));
            for (size_t f = 0; f < c.drawn.size(); ++f) {
                EXPECT_EQ(size_t(c.drawn[f]), Places(id, Frame()).size()) << "frame " << f + 1;
            }
        }
    }
}

// Ex moves its particles in its draw, once a frame: a second draw of the frame puts
// them where the first did.
TEST_F(ParticleTest, ExSecondDrawOfAFrameDoesNotMove)
{
    CkParticle p = Still();
    p.velocity[0][0] = p.velocity[0][1] = 1;
    ASSERT_NE(nullptr, Make(kEx, CkParticleBlock(kEx, p)));
    Frame();
    SpMatrix m = Unit();
    // The frame is played by hand so that the draw can be called twice between the step and the
    // closing call. The entries are read after each draw, before the next one replaces them.
    module_->_serverExec(&m, 1.0f);
    module_->_serverDraw(&m, 1.0f);
    const std::vector<_spkPrimitivePolygon> first = Vertices(Entries());
    module_->_serverDraw(&m, 1.0f);
    const std::vector<_spkPrimitivePolygon> second = Vertices(Entries());
    module_->_serverPostExec(1.0f);
    ASSERT_EQ(8u, first.size());
    ASSERT_EQ(first.size(), second.size());
    // The sizes are asserted first, so the comparison stays inside both lists. It is bit for bit,
    // because a repeated draw should reuse the same positions and not merely come close.
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size() * sizeof first[0]));
    EXPECT_NEAR(1.0, (first[0].x + first[3].x) / 2, 1e-5) << "the newest particle, one step old";
    EXPECT_NEAR(2.0, (first[4].x + first[7].x) / 2, 1e-5) << "the older particle, two steps old";
}

// Each draw hands the drawable its blend mode and one entry; PV's draws in world space
// and carries the surface number. The particles end with the module's window.
TEST_F(ParticleTest, DrawEntriesAndRelease)
{
    for (uint32_t id : kBoth) {
        SCOPED_TRACE(Name(id));
        CkParticle p = Still();
        p.blend = 4;
        p.surface = 2;
        // Cleared before each emitter, so that the flag found after PV's draw was set by that draw
        // and is not left from an earlier one.
        spangle_->m_drawFlags = 0;
        // The last argument is the length of the module's window. A length of 2 still gives three
        // drawn frames, and the fourth call is the first to find the window closed.
        ASSERT_NE(nullptr, Make(id, CkParticleBlock(id, p), 0, 2.0f));
        for (int f = 0; f < 3; ++f) {
            const std::vector<AcmEntry> e = Frame();
            ASSERT_EQ(1u, e.size());
            EXPECT_EQ(id == kEx ? SPK_PRIM_ENTRY_TEX3D : SPK_PRIM_ENTRY_PARTICLE, e[0].kind);
            EXPECT_EQ(4u, spangle_->m_blendMode);
            if (id == kPV) {
                EXPECT_EQ(2u, Records(e).at(0).surface);
                EXPECT_NE(0u, spangle_->m_drawFlags & SPK_DRAW_ENTRIES_UNPLACED);
            } else {
                EXPECT_EQ(2, spangle_->GetTextureSurfaceNumber());
            }
        }
        EXPECT_TRUE(Frame().empty()) << "the window has closed";
        // The pool pointer must be null once the window has closed. The two pools have different
        // record types, so both are cast to void pointers to give the conditional one type.
        EXPECT_EQ(nullptr, id == kEx ? static_cast<void*>(static_cast<_acmParticleBillboardEx*>(module_)->m_pool)
                                     : static_cast<void*>(static_cast<_acmParticleBillboardPV*>(module_)->m_pool));
    }
}

// What fails an emitter (it then emits and draws nothing), and what does not.
TEST_F(ParticleTest, FailuresAndMends)
{
    struct Case {
        const char* name;
        void (*set)(CkParticle&);
        bool fails;
    };
    // The three pool cases fail for different reasons: no records at all, a byte size too large to
    // compute, and a valid size that the heap cannot supply. The cases marked false differ from
    // them in that the emitter still has to emit and draw one particle.
    const Case cases[] = {
        {"size curve 1 with one key", [](CkParticle& p) {
             p.sizeMode = 1;
             p.sizeKeys = {CkSizeKey{}};
         }, true},
        {"size curve 2 with one key", [](CkParticle& p) {
             p.sizeMode = 2;
             p.sizeKeys = {CkSizeKey{}};
         }, true},
        {"start pattern outside the sheet", [](CkParticle& p) {
             p.sheet = 1;
             p.columns = 2;
             p.startPattern = 4;
         }, true},
        {"end pattern below 0", [](CkParticle& p) {
             p.sheet = 1;
             p.endPattern = -1;
         }, true},
        {"texture index past the list", [](CkParticle& p) { p.textureIndex = 1; }, true},
        {"texture index below 0", [](CkParticle& p) { p.textureIndex = -1; }, true},
        {"pool of 0", [](CkParticle& p) { p.poolSize = 0; }, true},
        {"pool whose size overflows", [](CkParticle& p) { p.poolSize = 0x7FFFFFFF; }, true},
        {"pool bigger than the heap", [](CkParticle& p) { p.poolSize = 1000000; }, true},
        {"negative colour key time", [](CkParticle& p) { p.colorKeys = {{0, 1, 1, 1, 1}, {-1, 1, 1, 1, 1}}; }, true},
        {"no colour key", [](CkParticle& p) { p.colorKeys.clear(); }, true},
        {"sheet off ignores its patterns", [](CkParticle& p) { p.startPattern = 40; }, false},
        {"keep aspect with a width minimum of 0", [](CkParticle& p) {
             // An aspect ratio taken over a width of 0 would be infinite or undefined. The height
             // must stay at the 3 given here, which is checked on PV's record at the end.
             p.keepAspect = 1;
             p.width[0] = 0;
             p.height[0] = 3;
         }, false},
        {"velocity mode 5 is per axis", [](CkParticle& p) { p.velocityMode = 5; }, false},
    };
    for (const Case& c : cases) {
        for (uint32_t id : kBoth) {
            SCOPED_TRACE(std::string(c.name) + " " + Name(id));
            CkParticle p = Still();
            c.set(p);
            // Make returns a module even for bad parameters. The failure is read from Failed after
            // the first frame, so a null check alone would not notice it.
            ASSERT_NE(nullptr, Make(id, CkParticleBlock(id, p)));
            const std::vector<AcmEntry> e = Frame();
            EXPECT_EQ(c.fails, module_->Failed() != 0);
            EXPECT_EQ(c.fails ? 0u : 1u, module_->m_emitted);
            EXPECT_EQ(c.fails ? 0u : 1u, e.size());
            // A failing emitter drew no entries, so this loop has nothing to visit. For the others
            // it catches an infinite or undefined place that the counts above would let through.
            for (const Xyz& x : Places(id, e)) {
                EXPECT_TRUE(std::isfinite(x.x) && std::isfinite(x.y) && std::isfinite(x.z));
            }
            if (!c.fails && id == kPV && p.keepAspect) {
                EXPECT_FLOAT_EQ(3.0f, Records(e).at(0).height);
            }
        }
    }
}

} // namespace

// Screen configuration, projection and the clip tests, without a display: the
// answering GL table stands in for the driver. Clip classes are checked against
// planes extracted with glm from the same projection as GL would get it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "nnlib/System/nnSystem.h"
#include "nnlib/nnTypes.h"
#include "tests/fixtures/NnGlProbe.h"
#include "tools/contentkit/formats/CkNnImage.h"

namespace {

NNS_VECTOR V(float x, float y, float z) { return NNS_VECTOR{x, y, z}; }

// Configures a 640 x 480 screen once per program (capabilities are read once).
void Configure640()
{
    NnGlProbe probe;
    const int32_t size[2] = {640, 480};
    nnConfigureSystemGL(size);
}

// A 640 x 480 screen under a perspective projection from depth 1 to far.
void Perspective(int fovy, float zFar)
{
    Configure640();
    NnGlProbe probe;
    NNS_MATRIX p;
    nnMakePerspectiveMatrix(&p, fovy, 640.0f / 480.0f, 1.0f, zFar);
    nnSetProjection(&p, 0);
    nnSetClipZ(1.0f, zFar);
}

// ---------------------------------------------------------------------------

TEST(nnConfigureSystemGL, ScreenClipRecordsAndOneCapabilityProbe)
{
    _nnsys_configured = false; // as at program start, whichever test configured first
    NnGlProbe probe;
    const int32_t size[2] = {640, 480};
    nnConfigureSystemGL(size);
    nnConfigureSystemGL(size);
    EXPECT_EQ(1, probe.Count("glGetString"));
    EXPECT_EQ(1, probe.Count("glGetFloatv"));  // the shininess limit, as the extension is listed
    EXPECT_EQ(32, nngGLExtensions.textureImageUnits);
    EXPECT_EQ(1, nngGLExtensions.lightMaxExponent);
    EXPECT_FLOAT_EQ(128.0f, nngGLExtensions.maxShininess);

    const float screen[12] = {500, -500, 320, 240, 1.0f / 500, -1.0f / 500, 500, 1, 1, 1, 640, 480};
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(screen[i], nngScreen[i]) << i;
    const float clip2d[6] = {10000, 1, 639, 0, 479, 0};
    const float clip3d[6] = {10000, 1, 319, -320, 239, -240};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(clip2d[i], nngClip2d[i]) << i;
        EXPECT_FLOAT_EQ(clip3d[i], nngClip3d[i]) << i;
    }
    // Circles of unit radius, joined segment to segment.
    for (int k = 0; k < 120; ++k) {
        const float* p = nngCircumPoint[k];
        EXPECT_NEAR(1.0f, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1e-5f) << k;
    }
    for (int k = 1; k + 1 < 120; k += 2) {
        if ((k + 1) % 40 != 0) {
            EXPECT_EQ(0, std::memcmp(nngCircumPoint[k], nngCircumPoint[k + 1], 12)) << k;
        }
    }

    // A later configuration changes the screen but probes GL no more.
    probe.Clear();
    nnSetScreenFocusScale(2.0f);
    const int32_t wide[2] = {1360, 768};
    nnConfigureSystemGL(wide);
    EXPECT_EQ(0, probe.Count("glGetString"));
    EXPECT_FLOAT_EQ(680.0f, nngScreen[2]);
    EXPECT_FLOAT_EQ(1.0f, nnGetScreenFocusScale());
    nnConfigureSystemGL(size);
}

TEST(nnIsExtensionSupported, FirstWholeNameOnly)
{
    struct Case {
        const char* list;
        const char* name;
        int expected;
    } cases[] = {
        {"GL_AB GL_A", "GL_A", 1},
        {"GL_AB", "GL_A", 0},
        {"GL_A", "GL_A", 1},
        {"GL_A GL_B", "GL_A", 1},
        {"GL_ABC GL_AB GL_C", "GL_AB", 1},
        {"GL_ABC GL_ABD", "GL_AB", 0},
        {"", "GL_A", 0},
        {nullptr, "GL_A", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, nnIsExtensionSupported(c.list, c.name)) << (c.list ? c.list : "null");
}

TEST(nnSetProjection, LoadsTheDepthRemappedMatrixAndKeepsTheRenderersOwn)
{
    Configure640();
    NnGlProbe probe;
    NNS_MATRIX p;
    nnMakePerspectiveMatrix(&p, 0x2000, 640.0f / 480.0f, 1.0f, 100.0f);
    nnSetProjection(&p, 0);
    ASSERT_EQ(2u, probe.Calls().size());
    EXPECT_EQ("glMatrixMode", probe.Calls()[0].name);
    EXPECT_EQ(double(GL_PROJECTION), probe.Calls()[0].args[0]);
    EXPECT_EQ(0, std::memcmp(&nngProjectionMatrix, &p, sizeof p));
    // GL's depth row: -(f + n)/(f - n) and -2fn/(f - n), the usual GL frustum.
    for (int i = 0; i < 16; ++i) {
        const bool depthRow = i % 4 == 2;
        const float expected = depthRow ? 2 * p.m[i] + p.m[i + 1] : p.m[i];
        EXPECT_FLOAT_EQ(expected, nn_gl_probe::LoadedMatrix(i)) << i;
    }
    EXPECT_NEAR(-101.0f / 99.0f, nn_gl_probe::LoadedMatrix(10), 1e-5f);
    EXPECT_NEAR(-200.0f / 99.0f, nn_gl_probe::LoadedMatrix(14), 1e-4f);
}

// ---------------------------------------------------------------------------
// Clip classes against planes taken from the GL form of the projection.

struct Planes {
    glm::vec4 p[6];  // left, right, bottom, top, near, far; inside is positive
};

Planes Extract(const float* gl)
{
    const glm::mat4 m = glm::make_mat4(gl);
    const glm::mat4 t = glm::transpose(m);  // rows of m as columns
    Planes out;
    out.p[0] = t[3] + t[0];
    out.p[1] = t[3] - t[0];
    out.p[2] = t[3] + t[1];
    out.p[3] = t[3] - t[1];
    out.p[4] = t[3] + t[2];
    out.p[5] = t[3] - t[2];
    for (glm::vec4& v : out.p)
        v /= glm::length(glm::vec3(v));
    return out;
}

// Expected class of a volume centred at c (eye space) reaching reach(n) along a
// plane's unit normal n. Returns -1 when a distance lies too close to a border
// for float rounding to decide.
template <class ReachFn> int Expected(const Planes& pl, glm::vec3 c, ReachFn reach)
{
    bool side = false;
    uint32_t bits = 0;
    for (int k = 0; k < 6; ++k) {
        const glm::vec3 n(pl.p[k]);
        const float d = glm::dot(n, c) + pl.p[k].w;
        const float r = reach(n);
        const float tol = 1e-3f * (1.0f + std::fabs(d) + r);
        if (std::fabs(d + r) < tol || std::fabs(d - r) < tol)
            return -1;
        if (d < -r)
            return 0x10;
        if (d < r) {
            if (k == 4)
                bits |= 0x4;
            else if (k == 5)
                bits |= 0x8;
            else
                side = true;
        }
    }
    if (bits == 0 && !side)
        return 2;
    return int(bits);
}

struct ProjectionCase {
    const char* name;
    int type;
    NNS_MATRIX m;
    float zoom;  // the clip rectangle is the screen's central 1/zoom
};

std::vector<ProjectionCase> Projections()
{
    std::vector<ProjectionCase> v(4);
    v[0].name = "perspective";
    v[0].type = 0;
    nnMakePerspectiveMatrix(&v[0].m, 0x3000, 640.0f / 480.0f, 2.0f, 50.0f);
    v[0].zoom = 1;
    v[1].name = "orthographic";
    v[1].type = 1;
    nnMakeOrthoMatrix(&v[1].m, -16.0f, 16.0f, -12.0f, 12.0f, 2.0f, 50.0f);
    v[1].zoom = 1;
    v[2] = v[0];
    v[2].name = "perspective, central half";
    v[2].zoom = 2;
    v[3] = v[1];
    v[3].name = "orthographic, central half";
    v[3].zoom = 2;
    return v;
}

// Installs the projection with near 2 and far 50 and a clip rectangle of the
// central 1/zoom of the 640 x 480 screen, and returns the planes of the matrix
// GL was handed, its x and y rows scaled by zoom to narrow them to the rectangle.
Planes Install(const ProjectionCase& pc)
{
    NnGlProbe probe;
    const float hw = 320 / pc.zoom, hh = 240 / pc.zoom;
    const float rect[4] = {320 - hw, 240 - hh, 320 + hw, 240 + hh};
    nnSetProjection(&pc.m, pc.type);
    nnSetClipScreenCoordinates(rect);
    nnSetClipZ(2.0f, 50.0f);
    float gl[16];
    for (int i = 0; i < 16; ++i)
        gl[i] = nn_gl_probe::LoadedMatrix(i) * (i % 4 < 2 ? pc.zoom : 1.0f);
    return Extract(gl);
}

// Centres straddling every plane: a lattice that reaches past the frustum on
// all sides, at depths around the near and far distances too.
std::vector<glm::vec3> Centres()
{
    std::vector<glm::vec3> out;
    const float xs[] = {-40, -20, -15.5f, -9, 0, 7, 15.7f, 21, 44};
    const float ys[] = {-30, -13, -11.8f, -4, 0, 6, 12.3f, 30};
    const float zs[] = {3, 1.5f, -1, -2.4f, -5, -12, -30, -48.5f, -51, -60};
    for (float z : zs)
        for (float y : ys)
            for (float x : xs)
                out.emplace_back(x, y, z);
    return out;
}

TEST(nnCalcClip, SpheresAgainstExtractedPlanes)
{
    Configure640();
    for (const ProjectionCase& pc : Projections()) {
        const Planes pl = Install(pc);
        int counts[0x11] = {};
        for (float radius : {0.5f, 2.0f, 6.0f}) {
            for (glm::vec3 c : Centres()) {
                const int want = Expected(pl, c, [&](glm::vec3) { return radius; });
                if (want < 0)
                    continue;
                const NNS_VECTOR centre = V(c.x, c.y, c.z);
                const uint32_t got = nnCalcClipUniformScale(&centre, radius, &nngUnitMatrix, 1.0f);
                ASSERT_EQ(uint32_t(want), got) << pc.name << " r " << radius << " at " << c.x << ","
                                               << c.y << "," << c.z;
                ++counts[got];
            }
        }
        // Every class occurs, so the table reaches every plane.
        for (int cls : {0x10, 2, 0, 0x4, 0x8})
            EXPECT_GT(counts[cls], 0) << pc.name << " class " << cls;
    }
}

TEST(nnCalcClipBox, RotatedBoxesAgainstExtractedPlanes)
{
    Configure640();
    for (const ProjectionCase& pc : Projections()) {
        const Planes pl = Install(pc);
        int classes = 0;
        for (int turn : {0, 0x1800, 0x2C00}) {
            for (glm::vec3 c : Centres()) {
                // The box lies in model space at the origin, half extents (1.5, 0.5, 3),
                // turned and carried to c by the model-view matrix.
                NNS_MATRIX m;
                nnMakeTranslateMatrix(&m, c.x, c.y, c.z);
                nnRotateXYZMatrix(&m, &m, turn, turn / 2, -turn);
                const glm::vec3 axes[3] = {glm::vec3(m.m[0], m.m[1], m.m[2]) * 1.5f,
                                           glm::vec3(m.m[4], m.m[5], m.m[6]) * 0.5f,
                                           glm::vec3(m.m[8], m.m[9], m.m[10]) * 3.0f};
                const int want = Expected(pl, c, [&](glm::vec3 n) {
                    return std::fabs(glm::dot(n, axes[0])) + std::fabs(glm::dot(n, axes[1])) +
                           std::fabs(glm::dot(n, axes[2]));
                });
                if (want < 0)
                    continue;
                const NNS_VECTOR zero = V(0, 0, 0);
                ASSERT_EQ(uint32_t(want), nnCalcClipBox(&zero, 1.5f, 0.5f, 3.0f, &m))
                    << pc.name << " turn " << turn << " at " << c.x << "," << c.y << "," << c.z;
                classes |= 1 << want;
            }
        }
        EXPECT_EQ((1 << 0x10) | (1 << 2) | (1 << 0) | (1 << 4) | (1 << 8), classes) << pc.name;
    }
}

// The sphere test as first written, step by step: the scale estimate (a larger value,
// or the other one where one is not a number), the eye point, then depth and the side
// planes in the order 2, 3, 0, 1.
uint32_t FirstClip(const NNS_VECTOR& c, float radius, const NNS_MATRIX& m)
{
    if (radius == 0.0f)
        return 0;
    const auto max = [](float a, float b) { return a >= b || b != b ? a : b; };
    const float* e = m.m;
    const float a[3] = {e[0], e[1], e[2]}, b[3] = {e[4], e[5], e[6]}, k[3] = {e[8], e[9], e[10]};
    const auto dot = [](const float* u, const float* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    const float l = max(dot(a, a), max(dot(b, b), dot(k, k)));
    const float d = max(std::fabs(dot(a, b)), max(std::fabs(dot(a, k)), std::fabs(dot(b, k))));
    const float r = radius * std::sqrt(l + 2.0f * d);
    const float px = e[0] * c.x + e[4] * c.y + e[8] * c.z + e[12];
    const float py = e[1] * c.x + e[5] * c.y + e[9] * c.z + e[13];
    const float pz = e[2] * c.x + e[6] * c.y + e[10] * c.z + e[14];
    const float n = nngClip3d[1], f = nngClip3d[0];
    if (pz > r - n || pz < -f - r)
        return 0x10;
    uint32_t cross = 0;
    if (pz > -n - r)
        cross |= 0x4;
    if (pz < r - f)
        cross |= 0x8;
    bool side = false;
    const float* pl = nngClipPlane;
    if (nngProjectionType == 1) {
        const float dd[4] = {py - (pl[0] + pl[1]), py - (pl[2] + pl[3]), px - (pl[4] + pl[5]), px - (pl[6] + pl[7])};
        if (dd[0] > r || dd[1] < -r || dd[2] > r || dd[3] < -r)
            return 0x10;
        side = dd[0] > -r || dd[1] < r || dd[2] > -r || dd[3] < r;
    } else {
        for (int i : {2, 3, 0, 1}) {
            const float dd = pl[2 * i] * (i >= 2 ? px : py) + pl[2 * i + 1] * pz;
            if (dd > r)
                return 0x10;
            if (dd > -r)
                side = true;
        }
    }
    return cross == 0 && !side ? 2 : cross;
}

// Every entry point of the sphere test gives what the first form gave, under turned,
// scaled and sheared matrices, for both projections, with radii of 0 and NaN as well.
TEST(nnCalcClip, EntryPointsGiveTheFirstFormsResults)
{
    Configure640();
    std::vector<NNS_MATRIX> matrices;
    for (int i = 0; i < 6; ++i) {
        NNS_MATRIX m;
        nnMakeRotateXYZMatrix(&m, i * 0x1555, -i * 0x0999, i * 0x2345);
        nnScaleMatrix(&m, &m, 1.0f + i * 0.5f, i % 2 ? 0.25f : 1.0f, 1.0f);
        m.m[4] += i * 0.1f; // shear
        matrices.push_back(m);
    }
    NNS_MATRIX broken = nngUnitMatrix;
    broken.m[5] = std::numeric_limits<float>::quiet_NaN();
    matrices.push_back(broken);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    int classes = 0;
    for (const ProjectionCase& pc : Projections()) {
        Install(pc);
        for (const NNS_MATRIX& m : matrices) {
            for (float radius : {0.0f, 0.5f, 3.0f, nan}) {
                for (glm::vec3 g : Centres()) {
                    const NNS_VECTOR c = V(g.x, g.y, g.z);
                    const uint32_t want = FirstClip(c, radius, m);
                    ASSERT_EQ(want, nnCalcClip(&c, radius, &m)) << pc.name << " r " << radius << " at " << g.x
                                                               << "," << g.y << "," << g.z;
                    const float scaled = radius * nnEstimateMatrixScaling(&m);
                    ASSERT_EQ(want, nnCalcClipUniformScale(&c, radius, &m, nnEstimateMatrixScaling(&m)));
                    if (radius != 0.0f) {
                        ASSERT_EQ(want, nnCalcClipCore(&c, scaled, &m));
                    }
                    classes |= 1 << want;
                }
            }
        }
    }
    EXPECT_EQ((1 << 0x10) | (1 << 2) | (1 << 0) | (1 << 4) | (1 << 8), classes);
}

TEST(nnCalcClip, NearAndFarEdgesZeroRadiusAndMatrixScale)
{
    Perspective(0x4000, 10000.0f);
    struct Case {
        float z, r;
        uint32_t expected;
    } cases[] = {
        {0.5f, 1, 0x10},     // entirely nearer than the near plane
        {-1.5f, 1, 0x4},     // crossing near only
        {-9995.0f, 10, 0x8}, // crossing far
        {-10011.0f, 10, 0x10},
        {-100.0f, 1, 2},
    };
    for (const Case& c : cases) {
        const NNS_VECTOR centre = V(0, 0, c.z);
        EXPECT_EQ(c.expected, nnCalcClipUniformScale(&centre, c.r, &nngUnitMatrix, 1.0f)) << c.z;
        EXPECT_EQ(c.expected, nnCalcClip(&centre, c.r, &nngUnitMatrix)) << c.z;
    }
    const NNS_VECTOR behind = V(0, 0, 50);
    EXPECT_EQ(0u, nnCalcClip(&behind, 0.0f, &nngUnitMatrix));
    EXPECT_EQ(0u, nnCalcClipUniformScale(&behind, 0.0f, &nngUnitMatrix, 3.0f));

    // A matrix scaling by 4 makes a unit sphere at depth -3.5 reach the near plane.
    NNS_MATRIX m;
    nnMakeScaleMatrix(&m, 4, 4, 4);
    const NNS_VECTOR c = V(0, 0, -3.5f / 4);
    EXPECT_EQ(0x4u, nnCalcClip(&c, 1.0f, &m));
    EXPECT_EQ(2u, nnCalcClipUniformScale(&c, 1.0f, &m, 1.0f));
}

TEST(nnEstimateMatrixScaling, LongestAxisPlusShear)
{
    NNS_MATRIX m;
    nnMakeRotateXYZMatrix(&m, 0x1234, 0x2345, 0x3456);
    nnScaleMatrix(&m, &m, 3, 3, 3);
    EXPECT_NEAR(3.0f, nnEstimateMatrixScaling(&m), 2e-4f);
    nnMakeScaleMatrix(&m, 1, 2, 0.5f);
    EXPECT_NEAR(2.0f, nnEstimateMatrixScaling(&m), 1e-6f);
    // Columns (1,0,0), (1,1,0), (0,0,1): longest |b|^2 = 2, largest |a.b| = 1.
    m = nngUnitMatrix;
    m.m[4] = 1;
    EXPECT_NEAR(2.0f, nnEstimateMatrixScaling(&m), 1e-6f);
}

// The estimate takes its maxima as fmax does, so a column that is not a number
// gives way to the others, bit for bit.
TEST(nnEstimateMatrixScaling, MaximaAgreeWithFmaxBitForBit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto reference = [](const NNS_MATRIX& m) {
        const NNS_VECTOR a = {m.m[0], m.m[1], m.m[2]}, b = {m.m[4], m.m[5], m.m[6]}, c = {m.m[8], m.m[9], m.m[10]};
        auto dot = [](const NNS_VECTOR& p, const NNS_VECTOR& q) { return p.x * q.x + p.y * q.y + p.z * q.z; };
        const float l = std::fmax(dot(a, a), std::fmax(dot(b, b), dot(c, c)));
        const float d = std::fmax(std::fabs(dot(a, b)), std::fmax(std::fabs(dot(a, c)), std::fabs(dot(b, c))));
        return nnSqrt(l + 2.0f * d);
    };
    struct Case {
        int element;
        float value;
    } cases[] = {{0, nan}, {5, nan}, {10, nan}, {4, inf}, {1, -0.0f}, {9, 1e30f}, {2, 0.75f}, {6, -3.0f}};
    for (const Case& c : cases) {
        NNS_MATRIX m;
        nnMakeRotateXYZMatrix(&m, 0x1234, 0x2345, 0x3456);
        m.m[c.element] = c.value;
        const float want = reference(m), got = nnEstimateMatrixScaling(&m);
        uint32_t wb, gb;
        std::memcpy(&wb, &want, 4);
        std::memcpy(&gb, &got, 4);
        EXPECT_TRUE(wb == gb || (std::isnan(want) && std::isnan(got))) << c.element << " " << c.value << ": " << got;
    }
}

// ---------------------------------------------------------------------------
// Node status: a root with two children, the first with a child of its own.

struct StatusTree {
    std::vector<NNS_OBJECT_NODE> nodes;
    StatusTree()
    {
        nodes = {NnNode(0, 0), NnNode(0, 1), NnNode(0, 2), NnNode(0, 3)};
        NnLinkNodes(nodes, {-1, 0, 1, 0});
        for (auto& n : nodes)
            n.radius = 1;
    }
};

TEST(nnCalcClipSetNodeStatus, HidingCullingAndSubtrees)
{
    Perspective(0x4000, 1000.0f);
    NNS_MATRIX visible, behind;
    nnMakeTranslateMatrix(&visible, 0, 0, -10);
    nnMakeTranslateMatrix(&behind, 0, 0, 10);

    struct Case {
        const char* name;
        uint32_t nodeFlags;  // on node 1
        uint32_t flags;
        const NNS_MATRIX* m;
        uint32_t before;  // node 1's word beforehand
        uint32_t expected[4];
    } cases[] = {
        {"inside", 0, 0x2, &visible, 0, {0, 0x2, 0, 0}},
        {"flags 0 tests nothing", 0, 0, &behind, 0, {0, 0, 0, 0}},
        {"outside hidden", 0, 0x10, &behind, 0, {0, 0x11, 0, 0}},
        {"outside culled", 0, 0x2, &behind, 0, {0, 0x410, 0, 0}},
        {"culled subtree", 0, 0x2 | 0x8, &behind, 0, {0, 0x410, 0x410, 0}},
        {"hidden subtree", 0, 0x10 | 0x8, &behind, 0, {0, 0x11, 0x11, 0}},
        {"already culled untouched", 0, 0x2 | 0x8, &behind, 0x400, {0, 0x400, 0, 0}},
        {"already hidden untouched", 0, 0x2, &visible, 0x1, {0, 0x1, 0, 0}},
        {"node hide flag", NND_NODE_HIDE, 0x2, &visible, 0, {0, 0x3, 0, 0}},
        {"node family hide", NND_NODE_HIDE_FAMILY, 0x2, &visible, 0, {0, 0x1, 0x1, 0}},
    };
    for (const Case& c : cases) {
        StatusTree t;
        t.nodes[1].flags = c.nodeFlags;
        uint32_t status[4] = {0, c.before, 0, 0};
        nnCalcClipSetNodeStatus(status, t.nodes.data(), 1, c.m, 1.0f, c.flags);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.expected[i], status[i]) << c.name << " node " << i;
    }

    // A node without a matrix id is tested only with the subtree flag.
    StatusTree t;
    t.nodes[1].matrixId = -1;
    uint32_t status[4] = {};
    nnCalcClipSetNodeStatus(status, t.nodes.data(), 1, &behind, 1.0f, 0x2);
    EXPECT_EQ(0u, status[1]);
    nnCalcClipSetNodeStatus(status, t.nodes.data(), 1, &behind, 1.0f, 0x2 | 0x8);
    EXPECT_EQ(0x410u, status[1]);

    // The box is used when the node has one and the sphere is not forced: a long
    // thin box reaches the near plane where the unit sphere does not.
    StatusTree b;
    b.nodes[1].flags = NND_NODE_BBOX;
    b.nodes[1].boxSize = {0.1f, 0.1f, 9.5f};
    uint32_t box[4] = {};
    nnCalcClipSetNodeStatus(box, b.nodes.data(), 1, &visible, 1.0f, 0x2);
    EXPECT_EQ(0x4u, box[1]);
    uint32_t sphere[4] = {};
    nnCalcClipSetNodeStatus(sphere, b.nodes.data(), 1, &visible, 1.0f, 0x2 | 0x20);
    EXPECT_EQ(0x2u, sphere[1]);

    // The subtree marking covers siblings that follow, and their subtrees.
    uint32_t all[4] = {};
    nnCalcClipSetNodeStatus(all, b.nodes.data(), 0, &visible, 1.0f, 0);
    nnSetUpNodeStatusListFlag(1, 0x20000);
    EXPECT_EQ(0u, all[0]);
    EXPECT_EQ(0x20000u, all[1] & all[2] & all[3]);
}

TEST(nnCheckObjectClip, RootTransformAndObjectSphere)
{
    Perspective(0x4000, 1000.0f);
    std::vector<NNS_OBJECT_NODE> nodes = {NnNode(0, 0, 0, 0, -20)};
    NNS_OBJECT o{};
    o.radius = 2;
    o.nodeCount = 1;
    o.nodes = nodes.data();
    EXPECT_EQ(2, nnCheckObjectClip(&o, &nngUnitMatrix));
    nodes[0].rotation[1] = 0x8000;  // turned about Y: the sphere centre moves behind the eye
    o.center = {0, 0, 30};
    EXPECT_EQ(2, nnCheckObjectClip(&o, &nngUnitMatrix));
    nodes[0].flags = NND_NODE_NO_ROTATE;
    EXPECT_EQ(1, nnCheckObjectClip(&o, &nngUnitMatrix));
    o.center = {0, 0, 19.5f};
    EXPECT_EQ(0, nnCheckObjectClip(&o, &nngUnitMatrix));
}

} // namespace

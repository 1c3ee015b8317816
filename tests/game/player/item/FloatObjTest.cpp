// The floating mount: the soft-body cube against a double-precision model of the same
// springs, its rest depth, the mount matrix of a turned cube, the pause, and the shell
// of box kind 8 riding it.
#include "tests/game/player/item/ItemBoxKit.h"

#include <array>

namespace {

struct D3v {
    double x, y, z;
};

// The cube in double precision: gravity and buoyancy, the bottom face's damping, ten
// relaxation passes over the sixteen springs, velocities from the positions.
struct CubeModel {
    std::array<D3v, 8> pos, prev, vel;
    std::array<double, 16> rest;
    double surface;

    CubeModel(const CFloatObj& f) : surface(f.m_Surface)
    {
        for (int i = 0; i < 8; ++i) {
            pos[size_t(i)] = {f.m_Point[i].pos.x, f.m_Point[i].pos.y, f.m_Point[i].pos.z};
            prev[size_t(i)] = pos[size_t(i)];
            vel[size_t(i)] = {0, 0, 0};
        }
        for (int s = 0; s < 16; ++s)
            rest[size_t(s)] = Len(
                Diff(pos[size_t(CFloatObj::ControlPointBind[s][0])], pos[size_t(CFloatObj::ControlPointBind[s][1])]));
    }
    static D3v Diff(const D3v& a, const D3v& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    static double Len(const D3v& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

    void Step()
    {
        for (size_t i = 0; i < 8; ++i) {
            vel[i].y -= 0.0196;
            if (pos[i].y < surface)
                vel[i].y += 0.1 * (surface - pos[i].y);
            pos[i].x += vel[i].x, pos[i].y += vel[i].y, pos[i].z += vel[i].z;
        }
        for (size_t i = 0; i < 4; ++i)
            if (pos[i].y < surface)
                vel[i].y += 0.4 * std::fabs(vel[i].y);
        for (int pass = 0; pass < 10; ++pass)
            for (size_t s = 0; s < 16; ++s) {
                D3v& a = pos[size_t(CFloatObj::ControlPointBind[s][0])];
                D3v& b = pos[size_t(CFloatObj::ControlPointBind[s][1])];
                const D3v d = Diff(b, a);
                const double l = Len(d), e = (l - rest[s]) * 0.2;
                b.x -= e * d.x / l, b.y -= e * d.y / l, b.z -= e * d.z / l;
                a.x += e * d.x / l, a.y += e * d.y / l, a.z += e * d.z / l;
            }
        for (size_t i = 0; i < 8; ++i) {
            vel[i] = {(pos[i].x - prev[i].x) * 0.99, (pos[i].y - prev[i].y) * 0.99, (pos[i].z - prev[i].z) * 0.99};
            prev[i] = pos[i];
        }
    }
    // How deep the bottom face's middle lies below the surface.
    double Depth() const { return surface - (pos[0].y + pos[2].y) / 2; }
};

class FloatObjTest : public ItemBoxRig {};

TEST_F(FloatObjTest, TheCubeFallsInAndBobsAsTheDoublePrecisionModelDoes)
{
    KfRotationWIN rot{};
    rot.Set(0x200, -0x300, 0);
    CFloatObj cube(P(3, 3, -2), rot, -2.0f);
    CubeModel model(cube);
    // The bottom face starts about 1 above the surface (tilted a little).
    EXPECT_NEAR(-1.0, model.Depth(), 0.05);
    // The rocking of a tilted cube makes rounding grow a little every swing: the paths
    // are compared over the fall and the first plunge.
    double deepest = 0, maxError = 0;
    for (int f = 1; f <= 60; ++f) {
        cube.CalcOnly();
        model.Step();
        deepest = std::max(deepest, model.Depth());
        for (int i = 0; i < 8; ++i) {
            const D3v d = CubeModel::Diff(model.pos[size_t(i)],
                                          {cube.m_Point[i].pos.x, cube.m_Point[i].pos.y, cube.m_Point[i].pos.z});
            maxError = std::max(maxError, CubeModel::Len(d));
        }
    }
    EXPECT_LT(maxError, 1e-3) << "single precision stays on the model's path";
    EXPECT_GT(deepest, 0.392 + 0.3) << "it plunges past its rest depth first";
    for (int f = 0; f < 3000; ++f) {
        cube.CalcOnly();
        model.Step();
    }
    // Eight points' gravity against four bottom points' buoyancy.
    EXPECT_NEAR(0.392, model.Depth(), 0.01);
    EXPECT_NEAR(0.392, cube.m_Surface - (cube.m_Point[0].pos.y + cube.m_Point[2].pos.y) / 2, 0.01);
    // The mount matrix: the bottom face's middle, and the cube's own turn.
    KfMatrixNNGL m;
    cube.GetMountMatrix(5, &m);
    const D3v centre = {(cube.m_Point[0].pos.x + cube.m_Point[2].pos.x) / 2,
                        (cube.m_Point[0].pos.y + cube.m_Point[2].pos.y) / 2,
                        (cube.m_Point[0].pos.z + cube.m_Point[2].pos.z) / 2};
    EXPECT_NEAR(centre.x, m.m[12], 1e-5);
    EXPECT_NEAR(centre.y, m.m[13], 1e-5);
    EXPECT_NEAR(centre.z, m.m[14], 1e-5);
}

TEST_F(FloatObjTest, AFallingCubeKeepsItsTurnInTheMountMatrix)
{
    // Far above the surface the springs stay at rest: the matrix is the cube's placement
    // (turned about y) at the bottom face's middle.
    for (int yaw : {0, 0x2000, -0x5000}) {
        KfRotationWIN rot{};
        rot.Set(0, yaw, 0);
        CFloatObj cube(P(0, 100, 0), rot, -1000.0f);
        cube.CalcOnly();
        KfMatrixNNGL expect;
        KfUnitMatrix(&expect);
        KfRotateMatrixY(&expect, &expect, yaw);
        KfMatrixNNGL m;
        cube.GetMountMatrix(0, &m);
        for (int i = 0; i < 11; ++i)
            EXPECT_NEAR(expect.m[i], m.m[i], 1e-4) << yaw << " " << i;
        EXPECT_NEAR(96.0f - 0.0196f, m.m[13], 1e-3) << "one step of its fall";
    }
}

TEST_F(FloatObjTest, TheShellOfKind8RidesTheCubeAndStopsWithThePause)
{
    CITEM00* box = Box(ParamOf(ITEMBOX_FLOAT_KIND, 3), P(5, 10, 0));
    ASSERT_NE(nullptr, box->m_pFloat);
    CFloatObj* cube = box->m_pFloat;
    EXPECT_FLOAT_EQ(8.0f, cube->m_Surface) << "2 below the box";
    EXPECT_EQ(static_cast<CIArticle_Mount*>(cube), box->m_pEnclosure->m_pMount);
    // The cube stands 3 above the box, tilted by at most 4 degrees about x and y.
    KfVectorNNGL mid = P(0, 0, 0);
    for (const CFloatObj::Point& p : cube->m_Point)
        mid.x += p.pos.x / 8, mid.y += p.pos.y / 8, mid.z += p.pos.z / 8;
    EXPECT_NEAR(5.0f, mid.x, 0.05f);
    EXPECT_NEAR(13.0f - 0.0196f, mid.y, 0.05f) << "stepped once by the shell";
    EXPECT_EQ(0, box->m_pEnclosure->m_bDisable) << "the floating shell is shootable";

    Frames(20);
    box->Draw();
    KfMatrixNNGL seat;
    cube->GetMountMatrix(0, &seat);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(seat.m[i], box->m_pEnclosure->m_PlaceMatrix.m[i]);
    Frame();
    KfVectorNNGL a = P(0, 5, 0), expect;
    KfCalcPoint(&expect, &seat, &a);
    EXPECT_NEAR(expect.x, box->m_pEnclosure->m_Capsule.p0.x, 1e-5);
    EXPECT_NEAR(expect.y, box->m_pEnclosure->m_Capsule.p0.y, 1e-5) << "the collision follows the seat";

    const CFloatObj::Point before = cube->m_Point[0];
    frame.SetPause(1);
    Frames(3);
    EXPECT_EQ(before.pos.y, cube->m_Point[0].pos.y);
    frame.SetPause(0);
    Frame();
    EXPECT_NE(before.pos.y, cube->m_Point[0].pos.y);
}

} // namespace

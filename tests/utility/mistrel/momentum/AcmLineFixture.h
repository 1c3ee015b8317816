// The line emitter and the thunder on the particle emitters' leaf (a current
// environment with a camera, a textured primitive drawable whose queue the test
// takes), and a double-precision side to compute what they must write.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/utility/mistrel/momentum/AcmLineKit.h"
#include "tests/utility/mistrel/momentum/AcmParticleFixture.h"

struct AcmD3 {
    double x = 0, y = 0, z = 0;
    AcmD3 operator+(const AcmD3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    AcmD3 operator-(const AcmD3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    AcmD3 operator*(double s) const { return {x * s, y * s, z * s}; }
    AcmD3 Cross(const AcmD3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    AcmD3 Unit() const
    {
        const double l = std::sqrt(x * x + y * y + z * z);
        return l > 0 ? AcmD3{x / l, y / l, z / l} : *this;
    }
};

// A rigid leaf matrix (rotation and translation, column-major as the layer keeps it)
// and its inverse, in double precision.
struct AcmRigid {
    SpMatrix m;
    // The matrix turns a direction / places a point; the inverse undoes either.
    AcmD3 Turn(const AcmD3& v) const
    {
        return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z, m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z,
                m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z};
    }
    AcmD3 Place(const AcmD3& p) const { return Turn(p) + AcmD3{m.m[12], m.m[13], m.m[14]}; }
    AcmD3 UnTurn(const AcmD3& v) const
    {
        return {m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z, m.m[4] * v.x + m.m[5] * v.y + m.m[6] * v.z,
                m.m[8] * v.x + m.m[9] * v.y + m.m[10] * v.z};
    }
    AcmD3 UnPlace(const AcmD3& p) const { return UnTurn(p - AcmD3{m.m[12], m.m[13], m.m[14]}); }
};

inline AcmRigid AcmRigidMatrix(int angleY, float x, float y, float z)
{
    AcmRigid r;
    SpkMatrixUnit(&r.m);
    SpkMatrixTranslateXYZ(&r.m, x, y, z);
    SpkMatrixRotateY(&r.m, angleY);
    return r;
}

inline AcmD3 AcmD(const SpVector& v) { return {v.x, v.y, v.z}; }
inline AcmD3 AcmD(const _spkPrimitivePolygon& v) { return {v.x, v.y, v.z}; }

inline void AcmExpectNear(const AcmD3& want, const AcmD3& got, double tolerance)
{
    EXPECT_NEAR(want.x, got.x, tolerance);
    EXPECT_NEAR(want.y, got.y, tolerance);
    EXPECT_NEAR(want.z, got.z, tolerance);
}

// The packed colour of four doubles, as the drawer takes it (each channel x 255
// truncated).
inline uint32_t AcmPack(double r, double g, double b, double a)
{
    const auto c = [](double f) { return uint32_t(int(f * 255.0)) & 0xFFu; };
    return c(r) << 24 | c(g) << 16 | c(b) << 8 | c(a);
}

// Packed colours may differ by one step per channel: the module rounds in float.
inline void AcmExpectColour(uint32_t want, uint32_t got)
{
    for (int s = 0; s < 32; s += 8) {
        EXPECT_NEAR(double(want >> s & 0xFF), double(got >> s & 0xFF), 1.0) << std::hex << want << " " << got;
    }
}

class AcmLineTest : public AcmParticleTest {
protected:
    void SetUp() override
    {
        AcmParticleTest::SetUp();
        ASSERT_EQ(1, AcmAttachLineModules(server_));
    }
    // The kind 0 entries of one frame, each checked for its kind.
    static std::vector<const _spkPrimEntryTex3D*> Strips(const std::vector<AcmEntry>& entries)
    {
        std::vector<const _spkPrimEntryTex3D*> out;
        for (const AcmEntry& e : entries) {
            EXPECT_EQ(SPK_PRIM_ENTRY_TEX3D, e.kind);
            out.push_back(static_cast<const _spkPrimEntryTex3D*>(e.data));
        }
        return out;
    }
    // The camera's view direction in double precision.
    AcmD3 View() const
    {
        SpVector p, t;
        env_->m_camera->GetPosition(&p);
        env_->m_camera->GetTarget(&t);
        return AcmD(t) - AcmD(p);
    }
};

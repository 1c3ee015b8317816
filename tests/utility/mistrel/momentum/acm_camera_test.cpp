// The camera modules on a manual frame step against the current environment's
// camera: position and target put or carried, roll and perspective from sent values,
// and the turn toward the camera in each mode against glm in doubles.
#include <gtest/gtest.h>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "tests/utility/mistrel/momentum/AcmSceneKit.h"
#include "tests/utility/mistrel/momentum/AcmPi.h"
#include "tests/utility/mistrel/momentum/AcmSendFixture.h"

namespace {

glm::dmat4 ToGlm(const SpMatrix& m)
{
    glm::dmat4 g;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) g[c][r] = m.m[r + 4 * c];
    return g;
}

SpMatrix FromGlm(const glm::dmat4& g)
{
    SpMatrix m;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) m.m[r + 4 * c] = float(g[c][r]);
    return m;
}

glm::dvec3 Dvec3(const SpVector& v) { return {v.x, v.y, v.z}; }

::testing::AssertionResult Near(const glm::dvec3& want, const SpVector& got, double tolerance = 1e-4)
{
    const glm::dvec3 g = Dvec3(got);
    if (glm::length(want - g) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "want (" << want.x << ", " << want.y << ", " << want.z << ") got ("
                                         << g.x << ", " << g.y << ", " << g.z << ")";
}

::testing::AssertionResult Near(const glm::dmat4& want, const SpMatrix& got, double tolerance)
{
    for (int i = 0; i < 16; ++i) {
        const double w = want[i / 4][i % 4];
        if (!(std::fabs(w - got.m[i]) <= tolerance)) {
            return ::testing::AssertionFailure() << "element " << i << ": want " << w << " got " << got.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

class AcmCameraTest : public AcmSendTest {
protected:
    void SetUp() override
    {
        AcmSendTest::SetUp();
        ASSERT_EQ(1, AcmAttachSceneModules(server_));
        camera_ = _gpCurrentEnv->m_camera;
        ASSERT_NE(nullptr, camera_);
    }
    void Place(const glm::dvec3& eye, const glm::dvec3& at)
    {
        camera_->SetPosition(float(eye.x), float(eye.y), float(eye.z));
        camera_->SetTarget(float(at.x), float(at.y), float(at.z));
        camera_->SetUpVector(0, 1, 0);
    }
    SpkCamera* camera_ = nullptr;
};

// The leaf's matrix on frame k: moving and turning.
glm::dmat4 LeafAt(int k)
{
    glm::dmat4 m = glm::translate(glm::dmat4(1), glm::dvec3(k, 2.0 * k - 1, -0.5 * k));
    return glm::rotate(m, k * 20.0 * kPi / 180, glm::dvec3(0, 1, 0));
}

// Position (450) and target (451), put at the leaf or carried along by its matrix,
// inside a window of frames 1 to 3; after it the camera stays where it was left.
TEST_F(AcmCameraTest, PositionAndTargetFollowTheLeafInsideTheWindow)
{
    struct Case {
        unsigned int id;
        uint32_t carry;
    };
    const Case cases[] = {{450, 0}, {450, 1}, {451, 0}, {451, 1}};
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.id) + (c.carry ? " carried" : " put");
        Place({0, 3, 40}, {1, 0, -2});
        Load({AcmRecord(c.id, CkWord(c.carry), 1, 3)});
        glm::dvec3 eye{0, 3, 40}, at{1, 0, -2};
        glm::dvec3& moved = c.id == 450 ? eye : at;
        for (int k = 0; k < 6; ++k) {
            const glm::dmat4 leaf = LeafAt(k);
            Frame(FromGlm(leaf), 1);
            if (k >= 1 && k <= 3) {
                moved = c.carry ? glm::dvec3(leaf * glm::dvec4(moved, 1)) : glm::dvec3(leaf[3]);
            }
            EXPECT_TRUE(Near(eye, camera_->m_position)) << name << " frame " << k;
            EXPECT_TRUE(Near(at, camera_->m_target)) << name << " frame " << k;
        }
    }
}

// Without a camera in the environment, and with a block missing, the camera
// modules do nothing (the next camera is not touched either).
TEST_F(AcmCameraTest, NoCameraOrNoBlockDoesNothing)
{
    const unsigned int ids[] = {150, 450, 451, 452, 550};
    for (unsigned int id : ids) {
        Place({0, 3, 40}, {1, 0, -2});
        camera_->m_fovy = 5000;
        camera_->IsUpdateCamera();
        const SpkCamera before = *camera_;
        const SpMatrix leaf = FromGlm(LeafAt(2));
        // No camera: nothing to move, the leaf not turned.
        Load({AcmRecord(id, CkTurnCameraBlock(0, 5, 0))});
        _gpCurrentEnv->m_camera = nullptr;
        const SpMatrix out = Frame(leaf, 1);
        _gpCurrentEnv->m_camera = camera_;
        EXPECT_TRUE(Near(ToGlm(leaf), out, 0)) << id;
        // No block: 550 reads none and still sets its angle.
        Load({AcmRecord(id, nullptr)});
        ASSERT_EQ(1u, modules_.size());
        EXPECT_EQ(id != 550, (modules_[0]->m_status & ACM_STATUS_DISABLED) != 0) << id << ": disabled for good";
        const SpMatrix out2 = Frame(leaf, 1);
        EXPECT_TRUE(Near(ToGlm(leaf), out2, 0)) << id;
        EXPECT_TRUE(Near(Dvec3(before.m_position), camera_->m_position, 0)) << id;
        EXPECT_TRUE(Near(Dvec3(before.m_target), camera_->m_target, 0)) << id;
        EXPECT_TRUE(Near(Dvec3(before.m_up), camera_->m_up, 0)) << id;
        EXPECT_EQ(id == 550 ? 0 : 5000, camera_->m_fovy) << id;
        EXPECT_EQ(id == 550 ? 1u : 0u, camera_->IsUpdateCamera()) << id;
    }
}

// Roll (452) from one sender over frames 0 to 2 and perspective (550) from two
// senders adding up, each frame; the roll's add word adds what the camera reports.
TEST_F(AcmCameraTest, RollAndPerspectiveFromSentValues)
{
    const auto sender = [](float value, float end) {
        CkSendParam p;
        p.id = 700;
        p.numbers = {0};
        p.value = value;
        return AcmRecord(700, CkSendParamBlock(p), 0, end);
    };
    for (uint32_t add : {0u, 1u}) {
        Place({3, 4, 25}, {0, 1, 0});
        LoadLinked({sender(30, 2), AcmRecord(452, CkWord(add)), sender(20.5f, 1), sender(15, -1),
                    AcmRecord(550, nullptr)});
        for (int k = 0; k < 5; ++k) {
            const int stored = 0x1000; // a roll something else stored
            camera_->m_roll = stored;
            camera_->m_changed = 0;
            Frame(unit_, 1);
            const double degrees = k <= 2 ? 30 : 0;
            const int units = int(std::trunc(degrees * 182.04445)) + (add ? stored : 0);
            SpkCamera reference;
            reference.SetPosition(3, 4, 25);
            reference.SetTarget(0, 1, 0);
            reference.SetRoll(units);
            EXPECT_TRUE(Near(Dvec3(reference.m_up), camera_->m_up, 1e-6)) << "add " << add << " frame " << k;
            EXPECT_EQ(0, camera_->m_roll);
            const double angle = k <= 1 ? 35.5 : 15;
            EXPECT_EQ(int(std::trunc(angle * 182.04445)), camera_->m_fovy) << "frame " << k;
            EXPECT_EQ(1u, camera_->m_changed) << "frame " << k;
        }
    }
    // Nothing sent: the angle is 0 on every frame.
    camera_->m_fovy = 8190;
    LoadLinked({AcmRecord(550, nullptr)});
    Frame(unit_, 1);
    EXPECT_EQ(0, camera_->m_fovy);
}

// The turn in doubles, as the module's modes define it.
glm::dmat4 ExpectedTurn(const glm::dmat4& m, const glm::dvec3& eye, const glm::dvec3& at, uint32_t mode,
                        float distance, uint32_t axis)
{
    const glm::dvec3 p(m[3]), d = eye - p;
    glm::dmat4 out = m;
    if (mode == 0) {
        glm::dmat4 inverse = glm::inverse(m);
        inverse[3] = glm::dvec4(0, 0, 0, 1);
        const glm::dvec3 l = glm::normalize(glm::dvec3(inverse * glm::dvec4(d, 0)));
        const double s = std::sqrt((l.z + 1) * 2);
        const glm::dmat4 r = s < 0.01 ? glm::rotate(glm::dmat4(1), kPi, glm::dvec3(0, 1, 0))
                                      : glm::mat4_cast(glm::dquat(s / 2, glm::cross(glm::dvec3(0, 0, 1), l) / s));
        out = m * r;
    } else if (mode == 1) {
        const glm::dmat4 view = glm::lookAt(eye, at, glm::dvec3(0, 1, 0));
        const glm::dvec3 up = glm::normalize(glm::dvec3(view[0][1], view[1][1], view[2][1]));
        const glm::dvec3 f = glm::normalize(d), x = glm::normalize(glm::cross(up, f));
        out[0] = glm::dvec4(x, 0);
        out[1] = glm::dvec4(up, 0);
        out[2] = glm::dvec4(f, 0);
    } else {
        const glm::dvec3 l(glm::inverse(m) * glm::dvec4(d, 0));
        const double unit = 2 * kPi / 65536;
        switch (axis) {
        case 0: out = glm::rotate(m, -std::trunc(std::atan2(l.y, l.z) * 10430.378) * unit, glm::dvec3(1, 0, 0)); break;
        case 1: out = glm::rotate(m, std::trunc(std::atan2(l.x, l.z) * 10430.378) * unit, glm::dvec3(0, 1, 0)); break;
        default: out = glm::rotate(m, std::trunc(std::atan2(l.y, l.x) * 10430.378) * unit, glm::dvec3(0, 0, 1)); break;
        }
    }
    if (distance != 0) out[3] = glm::dvec4(p + glm::normalize(d) * double(distance), 1);
    return out;
}

// Each mode (and each fixed axis) with and without the distance move, for leaves
// turned, scaled and placed, and cameras in front, aside and straight behind.
TEST_F(AcmCameraTest, TurnCameraAgainstGlm)
{
    glm::dmat4 a = glm::translate(glm::dmat4(1), glm::dvec3(1, 2, 3));
    a = glm::rotate(a, 0.5, glm::dvec3(0, 1, 0));
    glm::dmat4 b = glm::translate(glm::dmat4(1), glm::dvec3(-4, 0.5, 2));
    b = glm::rotate(b, 0.9, glm::dvec3(1, 0, 0));
    b = glm::rotate(b, 0.35, glm::dvec3(0, 0, 1));
    b = glm::scale(b, glm::dvec3(2, 2, 2));
    const glm::dmat4 leaves[] = {a, b};
    struct Mode {
        uint32_t mode, axis;
    };
    const Mode modes[] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {7, 9}};
    for (int li = 0; li < 2; ++li) {
        const glm::dmat4& leaf = leaves[li];
        const glm::dvec3 p(leaf[3]), zAxis = glm::normalize(glm::dvec3(leaf[2]));
        const glm::dvec3 eyes[] = {{0, 0, 20}, {5, 8, -10}, p - zAxis * 12.0}; // the last straight behind
        for (int ei = 0; ei < 3; ++ei) {
            const glm::dvec3 eye = eyes[ei], at = eye + glm::dvec3(0.5, -0.25, -1);
            Place(eye, at);
            for (const Mode& md : modes) {
                // Straight behind, the Z axis's angle is atan2 of two rounding errors.
                if (ei == 2 && md.mode != 0 && md.mode != 1 && md.axis > 1) continue;
                for (float distance : {0.0f, 10.0f}) {
                    Load({AcmRecord(150, CkTurnCameraBlock(md.mode, distance, md.axis))});
                    const SpMatrix out = Frame(FromGlm(leaf), 1);
                    const glm::dmat4 want = ExpectedTurn(leaf, eye, at, md.mode, distance, md.axis);
                    const std::string name = "leaf " + std::to_string(li) + " eye " + std::to_string(ei) +
                                             " mode " + std::to_string(md.mode) + " axis " +
                                             std::to_string(md.axis) + " distance " + std::to_string(distance);
                    EXPECT_TRUE(Near(want, out, 2e-3)) << name;
                    const glm::dvec3 toCamera = glm::normalize(eye - p);
                    if (md.mode == 0 || md.mode == 1) {
                        // The leaf's Z axis now points at the camera.
                        const glm::dvec3 z = glm::normalize(glm::dvec3(ToGlm(out)[2]));
                        EXPECT_NEAR(1.0, glm::dot(z, toCamera), 1e-4) << name;
                    }
                    if (distance != 0) {
                        EXPECT_NEAR(glm::length(eye - p) - 10, glm::length(eye - glm::dvec3(ToGlm(out)[3])), 1e-3)
                            << name;
                    }
                    // The leaf also runs in the trunk's repeated pass.
                    EXPECT_NE(0, leaf_.flags & ACK_LEAF_SECOND_UPDATE) << name;
                    // The refresh turns any matrix the same way.
                    SpMatrix again = FromGlm(leaf);
                    static_cast<_acmTurnCamera*>(modules_[0])->RefreshDependCamera(&again);
                    EXPECT_TRUE(Near(ToGlm(out), again, 1e-6)) << name;
                }
            }
        }
    }
    // Straight behind, rotate-only: half a turn about Y.
    const glm::dvec3 behind = glm::dvec3(a[3]) - glm::normalize(glm::dvec3(a[2])) * 12.0;
    Place(behind, glm::dvec3(0, 0, 0));
    Load({AcmRecord(150, CkTurnCameraBlock(0, 0, 0))});
    EXPECT_TRUE(Near(glm::rotate(a, kPi, glm::dvec3(0, 1, 0)), Frame(FromGlm(a), 1), 1e-3));
}

} // namespace

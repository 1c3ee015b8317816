// Cameras: view matrices of every kind against glm's look-at and rotation
// builders, the perspective dispatch, conversion of every kind to the up-vector
// form (which must rebuild the same view), and the interactive operations
// against hand derivations and glm rotations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "nnlib/Camera/nnCamera.h"

namespace {

// Angles are integers with 65536 steps to a full turn, so 0x4000 is a quarter turn and 0x2000 is
// 45 degrees. Multiplying by kRad gives the radians glm takes.
constexpr float kRad = 6.283185307179586f / 65536.0f;
// The renderer's sine is a short polynomial, good to about 4e-5 of the value:
// results built from angles are compared with this relative tolerance.
constexpr float kTrig = 1e-4f;

glm::vec3 G(const NNS_VECTOR& v) { return glm::vec3(v.x, v.y, v.z); }

// Both matrices are read as sixteen floats in glm's column-major order, so elements 12 to 14 hold
// the translation. The tolerance is absolute up to magnitude 1 and relative above it: with tol
// 1e-4 an expected -20 may be off by 2e-3, while an expected 0 may be off by 1e-4.
void ExpectMatrixNear(const NNS_MATRIX& m, const glm::mat4& g, float tol, const char* what) {
    const float* e = glm::value_ptr(g);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(m.m[i], e[i], tol * std::fmax(1.0f, std::fabs(e[i])))
            << what << " element " << i;
    }
}

// The tolerance is absolute here. A tolerance of 0 demands equal components, which is how the
// tests state that an operation must leave a vector untouched.
void ExpectVectorNear(const NNS_VECTOR& v, const glm::vec3& g, float tol, const char* what) {
    EXPECT_NEAR(v.x, g.x, tol) << what;
    EXPECT_NEAR(v.y, g.y, tol) << what;
    EXPECT_NEAR(v.z, g.z, tol) << what;
}

// Every field gets a non-zero value, so a conversion that drops or clears one shows up when heads
// are compared byte by byte. All fields must be set here, because h starts uninitialised.
NNS_CAMERA_HEAD Head(NNS_VECTOR position) {
    NNS_CAMERA_HEAD h;
    h.user = 0xA5A5F00Du;
    h.fovy = 0x2000;
    h.aspect = 16.0f / 9.0f;
    h.znear = 0.5f;
    h.zfar = 900.0f;
    h.position = position;
    return h;
}

struct TargetCase {
    NNS_VECTOR eye, target, up;
};

// In each case the up vector must not be parallel to the view direction, or the look-at frame
// would have no defined side axis. The roll test reads only the eye and target of the first three.
const TargetCase kTargetCases[] = {
    {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}},
    {{3, 4, -5}, {-1, 0.5f, 2}, {0, 1, 0}},
    {{-7, 2, 1}, {4, -3, 6}, {0.3f, 2.0f, -0.4f}},  // unnormalised, tilted up
    {{10, 10, 10}, {0, 0, 0}, {0, 0, 1}},
};

TEST(nnCamera, TargetKindsMatchLookAt) {
    for (const TargetCase& c : kTargetCases) {
        // lookAt normalises the cross products it builds from the up vector, so the length and
        // tilt of up do not matter, only the plane it spans with the view direction. The tilted
        // third case relies on this.
        const glm::mat4 ref = glm::lookAt(G(c.eye), G(c.target), G(c.up));

        NNS_CAMERA_TARGET_UPVECTOR uv = {Head(c.eye), c.target, c.up};
        NNS_MATRIX m;
        nnMakeTargetUpVectorCameraViewMatrix(&m, &uv);
        ExpectMatrixNear(m, ref, 1e-5f, "up vector");

        // The up target is any point along the up direction from the eye.
        NNS_VECTOR upTarget = {c.eye.x + 3 * c.up.x, c.eye.y + 3 * c.up.y, c.eye.z + 3 * c.up.z};
        // The factor 3 in the up target proves that only its direction from the eye counts. In the
        // first case the up target is (0, 3, 10), which is the eye moved three units along +Y.
        NNS_CAMERA_TARGET_UPTARGET ut = {Head(c.eye), c.target, upTarget};
        NNS_CAMERAPTR p = {NN_CAMERA_KIND_TARGET_UPTARGET, &ut};
        nnMakeCameraPointerViewMatrix(&m, &p);
        ExpectMatrixNear(m, ref, 1e-5f, "up target");
    }
}

TEST(nnCamera, RollKindIsLevelLookAtTurnedInViewSpace) {
    const int rolls[] = {0, 0x1000, 0x4000, -0x2345, 0x9000};
    const TargetCase eyes[] = {kTargetCases[0], kTargetCases[1], kTargetCases[2]};
    for (const TargetCase& c : eyes) {
        for (int roll : rolls) {
            // The roll stands to the left of the look-at, so it acts after the world has been
            // brought into view space and turns about the view axis through the eye. Its sign is
            // negative because a camera rolled one way sees the scene turn the other way. The base
            // up is a fixed +Y, so the up stored in the case plays no part.
            const glm::mat4 ref =
                glm::rotate(glm::mat4(1.0f), -roll * kRad, glm::vec3(0, 0, 1)) *
                glm::lookAt(G(c.eye), G(c.target), glm::vec3(0, 1, 0));
            NNS_CAMERA_TARGET_ROLL cam = {Head(c.eye), c.target, roll};
            NNS_CAMERAPTR p = {NN_CAMERA_KIND_TARGET_ROLL, &cam};
            NNS_MATRIX m;
            nnMakeCameraPointerViewMatrix(&m, &p);
            ExpectMatrixNear(m, ref, kTrig, "roll");
        }
    }
}

// The comparison is bytewise, so a zero roll has to give exact ones and zeros. Even a -0.0f in
// place of 0.0f would fail it. The translation is the negated eye, hence -10 in element 14.
TEST(nnCamera, RollOfZeroAlongMinusZIsPureTranslation) {
    NNS_CAMERA_TARGET_ROLL cam = {Head({0, 0, 10}), {0, 0, 0}, 0};
    NNS_MATRIX m;
    nnMakeTargetRollCameraViewMatrix(&m, &cam);
    NNS_MATRIX expect = nngUnitMatrix;
    expect.m[14] = -10.0f;
    EXPECT_EQ(0, std::memcmp(&m, &expect, sizeof(m)));

    // A quarter roll turns the view's x axis onto its y axis.
    cam.roll = 0x4000;
    nnMakeTargetRollCameraViewMatrix(&m, &cam);
    const NNS_VECTOR right = {1, 0, 0};
    NNS_VECTOR v;
    // Turning the scene by minus 90 degrees about z takes (1, 0, 0) to (0, -1, 0). The
    // normal-vector transform leaves out the translation of -10 in depth, so only the rotation is
    // tested.
    nnTransformNormalVector(&v, &m, &right);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, -1.0f, 1e-6f);
}

TEST(nnCamera, RotationKindOrders) {
    struct Case {
        int32_t order;
        int rx, ry, rz;
    };
    // The first three cases share one set of angles and differ only in order, so mixing up two
    // orders gives a visibly different matrix. The last two leave angles at zero to single out
    // fewer axes.
    const Case cases[] = {
        {NN_CAMERA_ROTATE_XYZ, 0x1000, -0x2200, 0x0700},
        {NN_CAMERA_ROTATE_XZY, 0x1000, -0x2200, 0x0700},
        {NN_CAMERA_ROTATE_ZXY, 0x1000, -0x2200, 0x0700},
        {NN_CAMERA_ROTATE_XYZ, 0, 0x3000, 0},
        {NN_CAMERA_ROTATE_ZXY, 0x0123, 0, -0x4000},
    };
    const NNS_VECTOR pos = {2, -3, 7};
    for (const Case& c : cases) {
        // A view matrix is the inverse of the camera's own rotation, hence the negated angles.
        // Reading the products below from the right gives the order in which a world vector meets
        // them: XYZ applies z first and x last.
        const glm::mat4 rx = glm::rotate(glm::mat4(1.0f), -c.rx * kRad, glm::vec3(1, 0, 0));
        const glm::mat4 ry = glm::rotate(glm::mat4(1.0f), -c.ry * kRad, glm::vec3(0, 1, 0));
        const glm::mat4 rz = glm::rotate(glm::mat4(1.0f), -c.rz * kRad, glm::vec3(0, 0, 1));
        glm::mat4 r;
        if (c.order == NN_CAMERA_ROTATE_XYZ) {
            r = rx * ry * rz;
        } else if (c.order == NN_CAMERA_ROTATE_XZY) {
            r = rx * rz * ry;
        } else {
            r = rz * rx * ry;
        }
        // translate multiplies on the right, giving r * T(-pos): the eye is moved to the origin
        // first and the rotation follows. The other order would leave the eye away from the view's
        // origin.
        const glm::mat4 ref = glm::translate(r, -G(pos));
        NNS_CAMERA_ROTATION cam = {Head(pos), c.order, c.rx, c.ry, c.rz};
        NNS_CAMERAPTR p = {NN_CAMERA_KIND_ROTATION, &cam};
        NNS_MATRIX m;
        nnMakeCameraPointerViewMatrix(&m, &p);
        ExpectMatrixNear(m, ref, kTrig, "rotation");
    }
}

// The order value 2 selects no rotation, and the angles are non-zero so that any use of them would
// show. The matrix passed in is therefore an input in this case, and a caller must have set it
// beforehand.
TEST(nnCamera, RotationKindWithUnknownOrderOnlyTranslatesIncomingMatrix) {
    NNS_CAMERA_ROTATION cam = {Head({1, 2, 3}), 2, 0x1000, 0x2000, 0x3000};
    NNS_MATRIX m;
    nnMakeRotateYMatrix(&m, 0x4000);  // x -> -z
    const NNS_CAMERAPTR p = {NN_CAMERA_KIND_ROTATION, &cam};
    nnMakeCameraPointerViewMatrix(&m, &p);
    NNS_MATRIX expect;
    nnMakeRotateYMatrix(&expect, 0x4000);
    // Incoming rotation kept; translation = R . (-P).
    expect.m[12] = -3.0f;
    // The incoming quarter turn maps x to -z and z to x, so -P = (-1, -2, -3) becomes (-3, -2, 1).
    expect.m[13] = -2.0f;
    expect.m[14] = 1.0f;
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(m.m[i], expect.m[i], 1e-6f) << i;
    }
}

TEST(nnCamera, UnknownKindLeavesViewAndZeroesPerspectiveInputs) {
    NNS_CAMERA_TARGET_UPVECTOR cam = {Head({0, 0, 5}), {0, 0, 0}, {0, 1, 0}};
    NNS_CAMERAPTR p = {0x123, &cam};
    NNS_MATRIX m;
    // The fill pattern makes any write to the matrix detectable, since the view call must return
    // with all 64 bytes as they were.
    std::memset(&m, 0x5C, sizeof(m));
    NNS_MATRIX before = m;
    nnMakeCameraPointerViewMatrix(&m, &p);
    EXPECT_EQ(0, std::memcmp(&m, &before, sizeof(m)));

    NNS_MATRIX zero;
    // The reference is whatever the builder yields for all-zero inputs. Comparing bytes works even
    // if that includes a NaN, which would never compare equal to itself as a float.
    nnMakePerspectiveMatrix(&zero, 0, 0.0f, 0.0f, 0.0f);
    nnMakeCameraPointerPerspectiveMatrix(&m, &p);
    EXPECT_EQ(0, std::memcmp(&m, &zero, sizeof(m)));
}

TEST(nnCamera, PerspectiveReadsEveryKindsHead) {
    NNS_CAMERA_TARGET_ROLL roll = {Head({1, 2, 3}), {0, 0, 0}, 0x100};
    NNS_CAMERA_TARGET_UPVECTOR uv = {Head({1, 2, 3}), {0, 0, 0}, {0, 1, 0}};
    NNS_CAMERA_TARGET_UPTARGET ut = {Head({1, 2, 3}), {0, 0, 0}, {0, 9, 0}};
    NNS_CAMERA_ROTATION rot = {Head({1, 2, 3}), 0, 1, 2, 3};
    NNS_CAMERAPTR ptrs[] = {{NN_CAMERA_KIND_TARGET_ROLL, &roll},
                            {NN_CAMERA_KIND_TARGET_UPVECTOR, &uv},
                            {NN_CAMERA_KIND_TARGET_UPTARGET, &ut},
                            {NN_CAMERA_KIND_ROTATION, &rot}};
    int n = 0;
    for (NNS_CAMERAPTR& p : ptrs) {
        // The cast is valid because the head is the first member of every camera struct. The
        // conversion and the perspective dispatch depend on the same layout.
        NNS_CAMERA_HEAD* h = static_cast<NNS_CAMERA_HEAD*>(p.camera);
        // Each kind gets its own projection values, so a result left over from the previous pass
        // cannot match. The first pass uses 0x2000, 1.25, 0.25 and 100, the fourth 0x3800, 4.25, 1
        // and 400.
        h->fovy = 0x2000 + 0x800 * n;
        h->aspect = 1.25f + n;
        h->znear = 0.25f * (n + 1);
        h->zfar = 100.0f * (n + 1);
        ++n;
        NNS_MATRIX m, expect;
        nnMakePerspectiveMatrix(&expect, h->fovy, h->aspect, h->znear, h->zfar);
        nnMakeCameraPointerPerspectiveMatrix(&m, &p);
        EXPECT_EQ(0, std::memcmp(&m, &expect, sizeof(m))) << "kind " << p.kind;
    }
    // The head takes 32 bytes. Roll adds a target (12) and an angle (4), rotation adds an order
    // and three angles (16), and both reach 48. The two up forms add two vectors (24) for 56. Kind
    // 7 also answers 56, the larger size, so a buffer of that size holds any of the four forms.
    EXPECT_EQ(48u, nnEstimateCameraBufferSize(NN_CAMERA_KIND_TARGET_ROLL));
    EXPECT_EQ(48u, nnEstimateCameraBufferSize(NN_CAMERA_KIND_ROTATION));
    EXPECT_EQ(56u, nnEstimateCameraBufferSize(NN_CAMERA_KIND_TARGET_UPVECTOR));
    EXPECT_EQ(56u, nnEstimateCameraBufferSize(NN_CAMERA_KIND_TARGET_UPTARGET));
    EXPECT_EQ(56u, nnEstimateCameraBufferSize(7));
}

// Every kind converted to the up-vector form must rebuild its own view matrix.
TEST(nnCamera, ConversionRebuildsEveryKindsView) {
    NNS_CAMERA_TARGET_ROLL roll = {Head({3, 4, -5}), {-1, 0.5f, 2}, 0x1234};
    NNS_CAMERA_TARGET_UPVECTOR uv = {Head({-7, 2, 1}), {4, -3, 6}, {0.3f, 2.0f, -0.4f}};
    NNS_CAMERA_TARGET_UPTARGET ut = {Head({-7, 2, 1}), {4, -3, 6}, {-6, 5, 0.5f}};
    NNS_CAMERA_ROTATION rx = {Head({2, -3, 7}), NN_CAMERA_ROTATE_XYZ, 0x1000, -0x2200, 0x0700};
    NNS_CAMERA_ROTATION rz = {Head({2, -3, 7}), NN_CAMERA_ROTATE_XZY, -0x0800, 0x5000, 0x0300};
    NNS_CAMERA_ROTATION ry = {Head({2, -3, 7}), NN_CAMERA_ROTATE_ZXY, 0x0100, 0x2200, -0x3000};
    const NNS_CAMERAPTR ptrs[] = {
        {NN_CAMERA_KIND_TARGET_ROLL, &roll}, {NN_CAMERA_KIND_TARGET_UPVECTOR, &uv},
        {NN_CAMERA_KIND_TARGET_UPTARGET, &ut}, {NN_CAMERA_KIND_ROTATION, &rx},
        {NN_CAMERA_KIND_ROTATION, &rz}, {NN_CAMERA_KIND_ROTATION, &ry}};
    for (const NNS_CAMERAPTR& p : ptrs) {
        NNS_MATRIX original, rebuilt;
        nnMakeCameraPointerViewMatrix(&original, &p);
        NNS_CAMERA_TARGET_UPVECTOR out;
        // A field the conversion forgot to write would keep this pattern, which reads as a float
        // of about 5e33 and would wreck the rebuilt view.
        std::memset(&out, 0x77, sizeof(out));
        nnConvertCameraPointerUpVectorCamera(&out, &p);
        EXPECT_EQ(0, std::memcmp(&out.head, p.camera, sizeof(NNS_CAMERA_HEAD))) << p.kind;
        nnMakeTargetUpVectorCameraViewMatrix(&rebuilt, &out);
        for (int i = 0; i < 16; ++i) {
            // The rotation kind's matrix carries the sine's small scale error,
            // which the rebuilt, normalised frame does not.
            EXPECT_NEAR(rebuilt.m[i], original.m[i],
                        4 * kTrig * std::fmax(1.0f, std::fabs(original.m[i])))
                << "kind " << p.kind << " element " << i;
        }
    }
}

// Up-vector input is copied as it stands, so its length survives. Up-target input is turned into a
// unit direction: (1, 4, 5) minus the eye (1, 1, 1) is (0, 3, 4), and dividing by its length 5
// gives (0, 0.6, 0.8).
TEST(nnCamera, ConversionKeepsOrNormalisesUp) {
    NNS_CAMERA_TARGET_UPVECTOR uv = {Head({0, 0, 5}), {1, 2, 3}, {0, 4, 0.5f}};
    NNS_CAMERAPTR p = {NN_CAMERA_KIND_TARGET_UPVECTOR, &uv};
    NNS_CAMERA_TARGET_UPVECTOR out;
    nnConvertCameraPointerUpVectorCamera(&out, &p);
    EXPECT_EQ(0, std::memcmp(&out, &uv, sizeof(out)));

    NNS_CAMERA_TARGET_UPTARGET ut = {Head({1, 1, 1}), {1, 2, 3}, {1, 4, 5}};
    p = {NN_CAMERA_KIND_TARGET_UPTARGET, &ut};
    nnConvertCameraPointerUpVectorCamera(&out, &p);
    ExpectVectorNear(out.up, glm::vec3(0, 0.6f, 0.8f), 1e-6f, "up target");
    ExpectVectorNear(out.target, glm::vec3(1, 2, 3), 0.0f, "target");

    // A rotation camera with no rotation looks down -Z with +Y up.
    NNS_CAMERA_ROTATION rot = {Head({4, 5, 6}), NN_CAMERA_ROTATE_XYZ, 0, 0, 0};
    p = {NN_CAMERA_KIND_ROTATION, &rot};
    nnConvertCameraPointerUpVectorCamera(&out, &p);
    // A rotation camera stores no target, so the conversion places one a single unit ahead of the
    // eye: from (4, 5, 6) along -Z that is (4, 5, 5).
    ExpectVectorNear(out.target, glm::vec3(4, 5, 5), 1e-6f, "rotation target");
    ExpectVectorNear(out.up, glm::vec3(0, 1, 0), 1e-6f, "rotation up");

    // An unknown kind fills only the head.
    std::memset(&out, 0x3C, sizeof(out));
    NNS_CAMERA_TARGET_UPVECTOR before = out;
    // The pointer still leads to a real camera, because the head is copied whatever the kind says.
    p = {0x55, &uv};
    nnConvertCameraPointerUpVectorCamera(&out, &p);
    EXPECT_EQ(0, std::memcmp(&out.head, &uv.head, sizeof(out.head)));
    // The 24 bytes cover target and up together, as up follows target directly in the struct.
    EXPECT_EQ(0, std::memcmp(&out.target, &before.target, 24));
}

NNS_CAMERA_TARGET_UPVECTOR Cam(NNS_VECTOR eye, NNS_VECTOR target, NNS_VECTOR up) {
    return NNS_CAMERA_TARGET_UPVECTOR{Head(eye), target, up};
}

// The angle is in the library's units and turns counter-clockwise as seen from the tip of the
// axis. The fourth component is 0 because v is a direction.
glm::vec3 Rot(glm::vec3 axis, int angle, glm::vec3 v) {
    return glm::vec3(glm::rotate(glm::mat4(1.0f), angle * kRad, glm::normalize(axis)) *
                     glm::vec4(v, 0.0f));
}

// All three operations keep the eye fixed. Pitch turns the target about the view's right axis and
// yaw turns it about the negated up, so a positive yaw swings the view to the right. Roll turns up
// about the view direction. Pitch leaves up unchanged, so up need not stay perpendicular to the
// view. The target tolerance is 1e-3 because the view line is about 8.8 long, which scales the
// sine's relative error.
TEST(nnCamera, TurnsOfTheViewDirectionMatchAxisRotations) {
    const NNS_CAMERA_TARGET_UPVECTOR base = Cam({1, 2, 3}, {-2, 0, -5}, {0.1f, 1, 0.2f});
    const glm::vec3 p = G(base.head.position), t = G(base.target), u = G(base.up);
    for (int angle : {0x0800, -0x2000, 0x4000}) {
        NNS_CAMERA_TARGET_UPVECTOR c = base;
        nnPitchUpVectorCamera(&c, angle);
        ExpectVectorNear(c.target, p + Rot(glm::cross(t - p, u), angle, t - p), 1e-3f, "pitch");
        ExpectVectorNear(c.up, u, 0.0f, "pitch keeps up");

        c = base;
        nnYawUpVectorCamera(&c, angle);
        ExpectVectorNear(c.target, p + Rot(-u, angle, t - p), 1e-3f, "yaw");

        c = base;
        nnRollUpVectorCamera(&c, angle);
        ExpectVectorNear(c.up, Rot(t - p, angle, u), kTrig, "roll");
        ExpectVectorNear(c.target, t, 0.0f, "roll keeps target");
    }
    // Pitch by a quarter turn from a level view looks straight up.
    NNS_CAMERA_TARGET_UPVECTOR c = Cam({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    // The target keeps its distance of 10 from the eye, so it ends 10 above it.
    nnPitchUpVectorCamera(&c, 0x4000);
    ExpectVectorNear(c.target, glm::vec3(0, 10, 10), 1e-5f, "pitch up");
}

// The target is the fixed centre of all three orbits and the eye moves on a sphere around it. The
// level orbit must also keep the eye's height and return the camera it was given.
TEST(nnCamera, OrbitsKeepTheDistance) {
    const NNS_CAMERA_TARGET_UPVECTOR base = Cam({4, 3, 9}, {1, -1, 2}, {0, 1, 0});
    const float d0 = nnDistanceVector(&base.head.position, &base.target);
    for (int angle : {0x0400, 0x4000, -0x6000, 0x8000}) {
        NNS_CAMERA_TARGET_UPVECTOR h = base, v = base, l = base;
        nnRotateUpVectorCameraAroundTargetH(&h, angle);
        nnRotateUpVectorCameraAroundTargetV(&v, angle);
        EXPECT_EQ(&l, nnRotateUpVectorCameraLevelAroundTarget(&l, angle));
        for (const NNS_CAMERA_TARGET_UPVECTOR* c : {&h, &v, &l}) {
            EXPECT_NEAR(nnDistanceVector(&c->head.position, &c->target), d0, d0 * kTrig) << angle;
            ExpectVectorNear(c->target, G(base.target), 0.0f, "target fixed");
        }
        EXPECT_FLOAT_EQ(l.head.position.y, base.head.position.y);
        // The vertical orbit turns the up vector with the eye, so the view keeps
        // the target in the middle and stays upright relative to the orbit.
        const glm::vec3 d = G(base.head.position) - G(base.target);
        // The axis follows from the offset target-to-eye crossed with up. With the eye on +Z and
        // up on +Y it is -X, so a positive quarter turn takes up to -Z.
        const glm::vec3 axis = glm::cross(glm::normalize(d), G(base.up));
        ExpectVectorNear(v.up, Rot(axis, angle, G(base.up)), kTrig, "vertical up");
        ExpectVectorNear(h.head.position, G(base.target) + Rot(G(base.up), angle, d), 1e-3f, "H");
    }
    NNS_CAMERA_TARGET_UPVECTOR c = Cam({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    nnRotateUpVectorCameraLevelAroundTarget(&c, 0x4000);
    // A positive level turn carries +Z to +X, counter-clockwise as seen from above.
    ExpectVectorNear(c.head.position, glm::vec3(10, 0, 0), 1e-5f, "level quarter");
}

TEST(nnCamera, ApproachAndMoveAlongTheViewLine) {
    for (float distance : {2.0f, -3.0f, 0.0f}) {
        NNS_CAMERA_TARGET_UPVECTOR c = Cam({1, 2, 3}, {4, 6, 3}, {0, 1, 0});  // 5 apart
        nnApproachTargetUpVectorCamera(&c, distance);
        // The unit direction is (3, 4, 0) / 5. Distance 2 puts the eye at (2.2, 3.6, 3), -3 backs
        // it away to (-0.8, -0.4, 3), and 0 leaves it in place.
        ExpectVectorNear(c.head.position, glm::vec3(1, 2, 3) + distance * glm::vec3(0.6f, 0.8f, 0),
                         1e-5f, "approach");
        ExpectVectorNear(c.target, glm::vec3(4, 6, 3), 0.0f, "approach keeps target");

        c = Cam({1, 2, 3}, {4, 6, 3}, {0, 1, 0});
        // Here the target is what moves, and a positive distance pulls it towards the eye: 2 takes
        // it from (4, 6, 3) to (2.8, 4.4, 3).
        nnMoveTargetUpVectorCamera(&c, distance);
        ExpectVectorNear(c.target, glm::vec3(4, 6, 3) - distance * glm::vec3(0.6f, 0.8f, 0), 1e-5f,
                         "move target");

        // The level approach ignores height: offsets (3, 4) in x and z.
        c = Cam({1, 2, 3}, {4, -20, 7}, {0, 1, 0});
        // The target lies 22 below the eye, so a direction that included height would be far off.
        // Distance 2 gives (2.2, 2, 4.6), with the eye's height kept.
        nnApproachTargetUpVectorCameraLevel(&c, distance);
        ExpectVectorNear(c.head.position, glm::vec3(1 + 0.6f * distance, 2, 3 + 0.8f * distance),
                         1e-5f, "approach level");
    }
}

TEST(nnCamera, LocalMovesUseSideUpAndForward) {
    // Looking down -Z with +Y up: forward (0, 0, -1), side = up x forward = (-1, 0, 0).
    NNS_CAMERA_TARGET_UPVECTOR c = Cam({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    NNS_VECTOR out;
    // The result is x * side + y * up + z * forward, an offset without the eye position: (-1, 0,
    // 0) + (0, 2, 0) + (0, 0, -3).
    nnTransformUpVectorCameraLocal(&out, &c, 1, 2, 3);
    ExpectVectorNear(out, glm::vec3(-1, 2, -3), 1e-6f, "local");
    // The same offset is added to eye and target, so the view direction and the distance between
    // them stay as they were.
    nnMoveUpVectorCameraLocal(&c, 1, 2, 3);
    ExpectVectorNear(c.head.position, glm::vec3(-1, 2, 7), 1e-6f, "moved eye");
    ExpectVectorNear(c.target, glm::vec3(-1, 2, -3), 1e-6f, "moved target");

    // A tilted, unnormalised up scales the y move by its length.
    c = Cam({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    nnTransformUpVectorCameraLocal(&out, &c, 0, 1, 0);
    ExpectVectorNear(out, glm::vec3(0, 2, 0), 1e-6f, "unnormalised up");
}

}  // namespace

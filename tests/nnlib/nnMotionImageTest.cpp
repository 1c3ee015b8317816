// Motions, cameras and IK chains read from built data images: an image is
// written from code, checked, relocated, and its records evaluated in place
// against hand derivations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "nnlib/Camera/nnCamera.h"
#include "nnlib/Math/nnMotion.h"
#include "nnlib/Node/nnIK.h"
#include "nnlib/nnBinImage.h"
#include "nnlib/nnTypes.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnRelocatedImage.h"

namespace {

using Image = NnRelocatedImage;

// The node walk's evaluation of one sub-motion at a motion frame.
struct NodeValues {
    float t[3] = {0, 0, 0};
    int32_t angles[3] = {0, 0, 0};
    NNS_QUATERNION q = {0, 0, 0, 1};
    int rotate = 0, translate = 0, hide = 0;
    uint32_t user = 0;
    int userResult = 0;
};

NodeValues EvaluateNode(const NNS_MOTION* m, int32_t node, float frame) {
    NodeValues v;
    float f;
    if (!nnCalcMotionFrame(&f, m->type, m->start, m->end, frame)) return v;
    for (int32_t i = 0; i < m->subCount; ++i) {
        const NNS_SUBMOTION* s = &m->subs[i];
        float g;
        if (s->target != node || f < s->start || f > s->end ||
            !nnCalcMotionFrame(&g, s->interp, s->loopStart, s->loopEnd, f)) {
            continue;
        }
        if (s->channel & NN_MOTION_CH_ROTATE) v.rotate |= nnCalcMotionRotate(s, g, v.angles, &v.q, 0);
        if (s->channel & NN_MOTION_CH_TRANSLATE) v.translate |= nnCalcMotionTranslate(s, g, v.t);
        if (s->channel & NN_MOTION_CH_HIDE) v.hide = nnCalcMotionNodeHide(s, g);
        if (s->channel & NN_MOTION_CH_USER) {
            NNS_USERMOTION_CALLBACK_VAL val = {};
            v.userResult = nnCalcMotionUserData(&val, s, g);
            v.user = val.value;
        }
    }
    return v;
}

void NoCallback(NNS_USERMOTION_CALLBACK_VAL*) {}

TEST(nnMotionImage, ShortNodeMotionEvaluatesInPlace) {
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", NnShortNodeMotion());
    Image image(b);
    ASSERT_EQ(1u, image.mains.size());
    const NNS_MOTION* m = static_cast<const NNS_MOTION*>(image.mains[0]);
    ASSERT_EQ(NN_MOTION_KIND_NODE, m->type & 0x1F);
    nnSetNodeUserMotionCallback(NoCallback);

    // Node 0: Bezier handles on the chord from (0, 0) to (30, 10): x = frame / 3;
    // the motion repeats over [0, 30).
    for (float frame : {0.0f, 6.0f, 12.0f, 27.0f, 42.0f, -9.0f}) {
        const NodeValues v = EvaluateNode(m, 0, frame);
        const float mapped = frame - 30.0f * std::floor(frame / 30.0f);
        EXPECT_EQ(1, v.translate);
        EXPECT_NEAR(v.t[0], mapped / 3.0f, 1e-3f) << frame;
    }
    // Node 0's trigger keys at 5 and 25 fire for one frame after each.
    struct Trigger {
        float frame;
        int result;
        uint32_t value;
    };
    for (const Trigger& c : {Trigger{5.5f, 1, 0xABCD}, Trigger{7, 0, 0}, Trigger{25.9f, 1, 0x1234},
                             Trigger{2, 1, 0xABCD}}) {
        const NodeValues v = EvaluateNode(m, 0, c.frame);
        EXPECT_EQ(c.result, v.userResult) << c.frame;
        EXPECT_EQ(c.value, v.user) << c.frame;
    }
    // Node 1: Euler keys (0, 0, 0), (0x4000, 0, -0x2000), (0, 0x8000, 0) at 0, 10, 20.
    NodeValues v = EvaluateNode(m, 1, 5);
    EXPECT_EQ(1, v.rotate);
    EXPECT_EQ(0x2000, v.angles[0]);
    EXPECT_EQ(-0x1000, v.angles[2]);
    v = EvaluateNode(m, 1, 15);
    EXPECT_EQ(0x2000, v.angles[0]);
    EXPECT_EQ(0x4000, v.angles[1]);
    // Node 2: a quarter turn about Y by frame 15, slerped: an eighth at 7.5.
    v = EvaluateNode(m, 2, 7.5f);
    EXPECT_EQ(2, v.rotate);
    EXPECT_NEAR(v.q.y, std::sin(3.14159265f / 8), 2e-3f);
    EXPECT_NEAR(v.q.w, std::cos(3.14159265f / 8), 2e-3f);
    // Node 3: hidden from frame 20.
    EXPECT_EQ(0, EvaluateNode(m, 3, 19).hide);
    EXPECT_EQ(1, EvaluateNode(m, 3, 20).hide);
    nnSetNodeUserMotionCallback(nullptr);
}

// A target camera and a motion over every channel of it, as stored, with
// one-float keys where a channel takes one value.
void WriteCamera(NnImageBuilder& b) {
    NnWriteUpVectorCamera(b);
    NnWriteMotion(b, "NLMC", NnUpVectorCameraMotion());
}

TEST(nnMotionImage, CameraMotionFromAnImage) {
    NnImageBuilder b;
    WriteCamera(b);
    Image image(b);
    ASSERT_EQ(2u, image.mains.size());
    const NNS_CAMERAPTR* camera = static_cast<const NNS_CAMERAPTR*>(image.mains[0]);
    const NNS_MOTION* motion = static_cast<const NNS_MOTION*>(image.mains[1]);
    ASSERT_EQ(NN_CAMERA_KIND_TARGET_UPVECTOR, camera->kind);

    struct Case {
        float frame;
        glm::vec3 eye;
        int32_t fov;
        float znear, zfar, aspect;
    };
    const Case cases[] = {
        {5, {0, 5, 10}, 0x2800, 3.5f, 150, 1.5f},
        {10, {0, 10, 10}, 0x3000, 6, 200, 2.0f},
        {30, {0, 20, 10}, 0x4000, 11, 300, 2.0f},  // clamped at the end
    };
    for (const Case& c : cases) {
        alignas(8) uint8_t work[8 + 56];
        nnCalcCameraMotion(reinterpret_cast<NNS_CAMERAPTR*>(work), camera, motion, c.frame);
        const NNS_CAMERAPTR* w = reinterpret_cast<const NNS_CAMERAPTR*>(work);
        NNS_MATRIX view, proj, expectProj;
        nnMakeCameraPointerViewMatrix(&view, w);
        const glm::mat4 ref = glm::lookAt(c.eye, glm::vec3(1, 2, 3), glm::vec3(0, 1, 0));
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(view.m[i], glm::value_ptr(ref)[i], 1e-4f) << c.frame << " element " << i;
        }
        const auto* rec = static_cast<const NNS_CAMERA_TARGET_UPVECTOR*>(w->camera);
        EXPECT_EQ(c.fov, rec->head.fovy) << c.frame;
        EXPECT_NEAR(c.znear, rec->head.znear, 1e-3f) << c.frame;  // Bezier on the chord
        EXPECT_NEAR(c.zfar, rec->head.zfar, 1e-3f) << c.frame;    // spline with the chord's slope
        EXPECT_EQ(c.aspect, rec->head.aspect) << c.frame;
        nnMakeCameraPointerPerspectiveMatrix(&proj, w);
        nnMakePerspectiveMatrix(&expectProj, c.fov, c.aspect, rec->head.znear, rec->head.zfar);
        EXPECT_EQ(0, std::memcmp(&proj, &expectProj, sizeof proj));
    }
}

TEST(nnMotionImage, TwoBoneChainFromItsNodes) {
    NnImageBuilder b;
    NnWriteObject(b, NnTwoBoneChain());
    Image image(b);
    const NNS_OBJECT* o = static_cast<const NNS_OBJECT*>(image.mains[0]);
    ASSERT_EQ(4, o->nodeCount);
    const NNS_OBJECT_NODE& root = o->nodes[1];
    const NNS_OBJECT_NODE& joint = o->nodes[2];
    const NNS_OBJECT_NODE& eff = o->nodes[3];
    ASSERT_TRUE(root.flags & NND_NODE_IK_ROOT2);
    ASSERT_TRUE(joint.flags & NND_NODE_IK_JOINT2);
    const float len0 = root.boxSize.x, len1 = joint.boxSize.x;  // 2 and 1.5

    // The stored target (exactly at full reach) and two within reach.
    for (const NNS_VECTOR target :
         {eff.translation, NNS_VECTOR{1.0f, 2.5f, 0.5f}, NNS_VECTOR{0, -1, 2}}) {
        for (int bend = 0; bend < 2; ++bend) {
            NNS_MATRIX parent = nngUnitMatrix, l0, j, l1, e;
            nnMakeTranslateMatrix(&l0, root.translation.x, root.translation.y, root.translation.z);
            nnMakeTranslateMatrix(&l1, joint.translation.x, joint.translation.y, joint.translation.z);
            nnMakeTranslateMatrix(&e, target.x, target.y, target.z);
            nnCalc2BoneSIIK(&parent, &l0, &j, &l1, &e, len0, len1, bend);
            const NNS_VECTOR jt = {j.m[12], j.m[13], j.m[14]};
            const NNS_VECTOR et = {e.m[12], e.m[13], e.m[14]};
            EXPECT_NEAR(nnLengthVector(&jt), len0, 1e-4f);
            EXPECT_NEAR(nnDistanceVector(&jt, &target), len1, 1e-4f);
            EXPECT_NEAR(nnDistanceVector(&et, &target), 0.0f, 1e-5f);
        }
    }
    // At full reach the chain lies straight along X.
    NNS_MATRIX parent = nngUnitMatrix, l0 = nngUnitMatrix, j, l1 = nngUnitMatrix, e;
    nnMakeTranslateMatrix(&e, eff.translation.x, eff.translation.y, eff.translation.z);
    nnCalc2BoneSIIK(&parent, &l0, &j, &l1, &e, len0, len1, 0);
    EXPECT_NEAR(j.m[12], 2.0f, 1e-5f);
    EXPECT_NEAR(j.m[13], 0.0f, 1e-5f);
    EXPECT_NEAR(e.m[12], 3.5f, 1e-5f);
}

}  // namespace

// Camera motions: each channel lands in its field of each kind (and is dropped
// where the kind has no such field), windows and loop ranges decide which
// sub-motions apply, later sub-motions overwrite earlier ones, and the readers
// support exactly their key kinds.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "nnlib/Camera/nnCamera.h"

namespace {

// Both scalar keys serve every scalar channel in the tests. Linear play gives 20 at frame 5, while
// constant play holds the earlier key and gives 10, so the expected value also tells which
// interpolation ran.
const NNS_MOTION_KEY_F1 kCamF1[] = {{0, 10}, {10, 30}};              // 20 at frame 5
const NNS_MOTION_KEY_F3 kCamF3[] = {{0, {0, 10, 20}}, {10, {10, 30, 60}}};  // 5, 20, 40
// The handles (1, 2) and (-1, -2) lie on the straight line from 10 to 30, which rises 2 per frame,
// so the curve is that line and frame 5 gives 20, as with the linear keys.
const NNS_MOTION_KEY_BEZIER_F1 kBz[] = {{0, 10, 0, 0, 1, 2}, {10, 30, -1, -2, 0, 0}};
const NNS_MOTION_KEY_A32_1 kCamA32[] = {{0, 0x1000}, {10, 0x3000}};  // 0x2000 at frame 5
const NNS_MOTION_KEY_A16_1 kCamA16[] = {{0, -0x1000}, {10, -0x3000}};  // -0x2000 at frame 5
// Halfway between the keys, at frame 5, the three angles are 0x100, 0x200 and -0x200.
const NNS_MOTION_KEY_A32_3 kCamA32x3[] = {{0, {0, 0x100, 0}}, {10, {0x200, 0x300, -0x400}}};

// Builds a clamped sub-motion that loops over frames 0 to 10. The key count is fixed at 2, so a
// key array passed here must hold two keys of the layout that the channel and kind call for. The
// pointer is stored, not the keys, so the array must outlive the sub-motion.
NNS_SUBMOTION CamSub(uint32_t channel, uint32_t kind, const void* keys, float start = 0,
                  float end = 100) {
    NNS_SUBMOTION s = {};
    s.channel = channel;
    s.interp = kind | NN_MOTION_PLAY_CLAMP;
    s.start = start;
    s.end = end;
    s.loopStart = 0;
    s.loopEnd = 10;
    s.keyCount = 2;
    s.keys = const_cast<void*>(keys);
    return s;
}

// Output area for one evaluation: 8 bytes ahead of the record, 56 for the record itself, and 16
// spare bytes so that a write past the record's end lands in memory the test can inspect.
struct Buffer {
    alignas(8) uint8_t bytes[8 + 56 + 16];
    NNS_CAMERAPTR* ptr() { return reinterpret_cast<NNS_CAMERAPTR*>(bytes); }
};

NNS_CAMERA_HEAD Head() {
    // These values differ from the results the channels produce (near is 0.25 here and 20 when
    // animated), so a field left alone can be told from one that was written.
    NNS_CAMERA_HEAD h = {0xCAFE, 0x0800, 1.5f, 0.25f, 500.0f, {1, 2, 3}};
    return h;
}

// Runs one motion over a source camera and returns the evaluated copy.
template <class Record>
Record Evaluate(uint32_t kind, const Record& source, std::vector<NNS_SUBMOTION> subs, float frame,
                uint32_t motionType = NN_MOTION_KIND_CAMERA | NN_MOTION_PLAY_CLAMP) {
    // The motion spans frames 0 to 100. It points into subs, which is taken by value so that
    // data() gives a writable pointer that stays valid through the call.
    NNS_MOTION m = {motionType, 0, 100, static_cast<int32_t>(subs.size()), subs.data()};
    // The call gets a copy, so comparing it with the caller's record afterwards shows any write to
    // the source.
    Record src = source;
    NNS_CAMERAPTR s = {kind, &src};
    Buffer b;
    // The fill pattern marks untouched bytes; the check just past the record relies on finding it
    // still there.
    std::memset(b.bytes, 0xEE, sizeof(b.bytes));
    nnCalcCameraMotion(b.ptr(), &s, &m, frame);
    EXPECT_EQ(kind, b.ptr()->kind);
    EXPECT_EQ(static_cast<void*>(b.bytes + 8), b.ptr()->camera);
    EXPECT_EQ(0, std::memcmp(&src, &source, sizeof(src))) << "source changed";
    // Nothing written past the kind's record.
    EXPECT_EQ(0xEE, b.bytes[8 + nnEstimateCameraBufferSize(kind)]);
    Record out;
    std::memcpy(&out, b.bytes + 8, sizeof(out));
    return out;
}

// The same ten sub-motions run on all four camera kinds, so each kind also receives channels it
// has no field for. Those must change nothing, while the fields in the shared head come out alike
// for every kind.
TEST(nnCameraMotion, ChannelsLandInTheirFieldsOfEachKind) {
    const NNS_CAMERA_TARGET_UPVECTOR uv = {Head(), {4, 5, 6}, {0, 1, 0}};
    const NNS_CAMERA_TARGET_UPTARGET ut = {Head(), {4, 5, 6}, {7, 8, 9}};
    const NNS_CAMERA_TARGET_ROLL tr = {Head(), {4, 5, 6}, 0x0100};
    const NNS_CAMERA_ROTATION rot = {Head(), NN_CAMERA_ROTATE_XYZ, 0x10, 0x20, 0x30};
    const uint32_t L = NN_MOTION_IP_LINEAR;
    const std::vector<NNS_SUBMOTION> all = {
        CamSub(0x700, L, kCamF3),                           // position
        CamSub(0x1C0000, L, kCamF3),                        // target, all three
        CamSub(0x10000000 | 0x8, L, kCamA32),               // field of view, 32-bit angles
        CamSub(0x200000 | 0x10, L, kCamA16),                // roll, 16-bit angles sign-extended
        CamSub(0x800000, L, kCamF1),                        // up target y
        CamSub(0x8000000, L, kCamF1),                       // up vector z
        CamSub(0x20000000, L, kCamF1),                      // near
        CamSub(0x40000000, NN_MOTION_IP_BEZIER, kBz),    // far
        CamSub(0x80000000, NN_MOTION_IP_CONSTANT, kCamF1),  // aspect
        CamSub(0x3800 | 0x8, L, kCamA32x3),                 // rotation
    };

    // The user value has no sub-motion here and must come through from the source. Aspect is 10
    // rather than 20 because its sub-motion is constant and holds the key at frame 0.
    auto checkHead = [](const NNS_CAMERA_HEAD& h) {
        EXPECT_EQ(0xCAFEu, h.user);
        EXPECT_EQ(0x2000, h.fovy);
        EXPECT_FLOAT_EQ(10.0f, h.aspect);
        EXPECT_FLOAT_EQ(20.0f, h.znear);
        // Far comes from the Bezier keys, so it is compared with a tolerance instead of as an
        // exact result.
        EXPECT_NEAR(20.0f, h.zfar, 1e-3f);
        EXPECT_FLOAT_EQ(5.0f, h.position.x);
        EXPECT_FLOAT_EQ(20.0f, h.position.y);
        EXPECT_FLOAT_EQ(40.0f, h.position.z);
    };
    const NNS_VECTOR target = {5, 20, 40};

    NNS_CAMERA_TARGET_UPVECTOR o1 = Evaluate(NN_CAMERA_KIND_TARGET_UPVECTOR, uv, all, 5);
    checkHead(o1.head);
    // Compares the three floats bit for bit, so the interpolated target must be exactly 5, 20, 40.
    EXPECT_EQ(0, std::memcmp(&o1.target, &target, 12));
    // Only the z channel of the up vector is animated, so x and y keep the source's 0 and 1.
    EXPECT_FLOAT_EQ(0.0f, o1.up.x);
    EXPECT_FLOAT_EQ(1.0f, o1.up.y);
    EXPECT_FLOAT_EQ(20.0f, o1.up.z);

    NNS_CAMERA_TARGET_UPTARGET o2 = Evaluate(NN_CAMERA_KIND_TARGET_UPTARGET, ut, all, 5);
    checkHead(o2.head);
    EXPECT_EQ(0, std::memcmp(&o2.target, &target, 12));
    // Only y is animated here; 7 and 9 are the source's values.
    EXPECT_FLOAT_EQ(7.0f, o2.upTarget.x);
    EXPECT_FLOAT_EQ(20.0f, o2.upTarget.y);
    EXPECT_FLOAT_EQ(9.0f, o2.upTarget.z);

    NNS_CAMERA_TARGET_ROLL o3 = Evaluate(NN_CAMERA_KIND_TARGET_ROLL, tr, all, 5);
    checkHead(o3.head);
    EXPECT_EQ(0, std::memcmp(&o3.target, &target, 12));
    // Halfway from -0x1000 to -0x3000. Read without sign extension the keys would be 0xF000 and
    // 0xD000, and the result 0xE000.
    EXPECT_EQ(-0x2000, o3.roll);

    NNS_CAMERA_ROTATION o4 = Evaluate(NN_CAMERA_KIND_ROTATION, rot, all, 5);
    checkHead(o4.head);
    EXPECT_EQ(NN_CAMERA_ROTATE_XYZ, o4.order);
    EXPECT_EQ(0x100, o4.rx);
    EXPECT_EQ(0x200, o4.ry);
    EXPECT_EQ(-0x200, o4.rz);
}

// Each case animates only the near distance, so 0.25 means that no sub-motion applied and the
// source value stayed.
TEST(nnCameraMotion, WindowsLoopsAndOverwrites) {
    const NNS_CAMERA_TARGET_UPVECTOR uv = {Head(), {4, 5, 6}, {0, 1, 0}};
    const uint32_t K = NN_CAMERA_KIND_TARGET_UPVECTOR;
    const uint32_t L = NN_MOTION_IP_LINEAR;
    struct Case {
        std::vector<NNS_SUBMOTION> subs;
        float frame;
        float znear;
    };
    // Frame 25 lies two whole loops of 10 past frame 5, so repeating gives 20, where the clamped
    // twin below stops at frame 10 and gives 30.
    NNS_SUBMOTION repeat = CamSub(0x20000000, L, kCamF1);
    repeat.interp = L | NN_MOTION_PLAY_REPEAT;
    NNS_SUBMOTION none = CamSub(0x20000000, L, kCamF1);
    none.interp = L;  // no playback bit: the sub-motion gives no frame
    // The two cases that pair linear with constant differ only in order: the last one wins, giving
    // 10 or 20. In the case before them the first sub-motion is outside its window, and the second
    // must still apply.
    const Case cases[] = {
        {{CamSub(0x20000000, L, kCamF1, 0, 4)}, 5, 0.25f},   // window ends before the frame
        {{CamSub(0x20000000, L, kCamF1, 6, 9)}, 5, 0.25f},   // window starts after it
        {{CamSub(0x20000000, L, kCamF1, 5, 5)}, 5, 20.0f},   // both ends inclusive
        {{CamSub(0x20000000, L, kCamF1, 0, 4), CamSub(0x20000000, NN_MOTION_IP_CONSTANT, kCamF1)}, 5, 10.0f},
        {{CamSub(0x20000000, L, kCamF1), CamSub(0x20000000, NN_MOTION_IP_CONSTANT, kCamF1)}, 5, 10.0f},
        {{CamSub(0x20000000, NN_MOTION_IP_CONSTANT, kCamF1), CamSub(0x20000000, L, kCamF1)}, 5, 20.0f},
        {{repeat}, 25, 20.0f},                          // mapped over the loop range
        {{CamSub(0x20000000, L, kCamF1)}, 25, 30.0f},         // clamped at the loop end
        {{none}, 5, 0.25f},
        {{CamSub(0x20000000, NN_MOTION_IP_SLERP, kCamF1)}, 5, 0.25f},  // kind the reader lacks
    };
    for (const Case& c : cases) {
        NNS_CAMERA_TARGET_UPVECTOR o = Evaluate(K, uv, c.subs, c.frame);
        // The pointer difference prints the index of the failing case.
        EXPECT_FLOAT_EQ(c.znear, o.head.znear) << &c - cases;
        EXPECT_FLOAT_EQ(500.0f, o.head.zfar);
    }
    // A motion that is not a camera motion, or gives no frame, leaves the copy.
    const std::vector<NNS_SUBMOTION> one = {CamSub(0x20000000, L, kCamF1)};
    // The sub-motion would set near to 20 at this frame, so an unchanged record shows that the
    // motion's kind alone stopped it.
    NNS_CAMERA_TARGET_UPVECTOR o = Evaluate(K, uv, one, 5, NN_MOTION_KIND_LIGHT | NN_MOTION_PLAY_CLAMP);
    EXPECT_EQ(0, std::memcmp(&o, &uv, sizeof(o)));
    o = Evaluate(K, uv, one, 5, NN_MOTION_KIND_CAMERA | NN_MOTION_PLAY_TRIGGER);
    EXPECT_FLOAT_EQ(20.0f, o.head.znear);
    // Frame 150 is past the motion's end at 100, and trigger play gives no frame there, unlike at
    // frame 5 above.
    o = Evaluate(K, uv, one, 150, NN_MOTION_KIND_CAMERA | NN_MOTION_PLAY_TRIGGER);
    EXPECT_EQ(0, std::memcmp(&o, &uv, sizeof(o)));
    // The motion's own mapping comes first: repeat over [0, 100) takes 105 to 5.
    o = Evaluate(K, uv, one, 105, NN_MOTION_KIND_CAMERA | NN_MOTION_PLAY_REPEAT);
    // Frame 105 is outside the sub-motion's window of 0 to 100, so near would stay 0.25 if the
    // window were tested before the motion's mapping.
    EXPECT_FLOAT_EQ(20.0f, o.head.znear);
}

// Calls the three readers directly, one sub-motion at a time. Each output starts at a value the
// keys do not produce at frame 5, so finding it afterwards means the reader wrote nothing.
TEST(nnCameraMotion, ReadersSupportTheirKindsOnly) {
    struct AngleCase {
        uint32_t channel, kind;
        const void* keys;
        int32_t out;
    };
    // The slopes of 20 match the rise from 100 to 300 over 10 frames, so the spline is a straight
    // line and gives 200 at frame 5. The Bezier handles below follow the same line.
    const NNS_MOTION_KEY_SISPLINE_A16_1 si16[] = {{0, 100, 20, 20}, {10, 300, 20, 20}};
    const NNS_MOTION_KEY_BEZIER_A32_1 bz32[] = {{0, 100, 0, 0, 1, 20}, {10, 300, -1, -20, 0, 0}};
    const AngleCase angles[] = {
        {0x8, NN_MOTION_IP_LINEAR, kCamA32, 0x2000},
        {0x8, NN_MOTION_IP_CONSTANT, kCamA32, 0x1000},
        {0x8, NN_MOTION_IP_BEZIER, bz32, 200},
        {0x8, NN_MOTION_IP_SLERP, kCamA32, 77},
        {0x10, NN_MOTION_IP_LINEAR, kCamA16, -0x2000},
        {0x10, NN_MOTION_IP_SISPLINE, si16, 200},
        {0x10, NN_MOTION_IP_BEZIER, kCamA16, 77},  // 16-bit Bezier: unchanged
        {0x0, NN_MOTION_IP_LINEAR, kCamA32, 77},   // neither key width
    };
    for (const AngleCase& c : angles) {
        // The low bits pick the key width: 0x8 for 32-bit angles, 0x10 for 16-bit ones. With
        // neither set, the output stays 77.
        const NNS_SUBMOTION s = CamSub(0x10000000 | c.channel, c.kind, c.keys);
        int32_t out = 77;
        nnCalcMotionCameraAngle(&s, &out, 5);
        EXPECT_EQ(c.out, out) << c.channel << " " << c.kind;
    }

    struct XyzCase {
        uint32_t channel, kind;
        const void* keys;
        float out[3];
    };
    // Channels with all three component bits read vector keys, and single-bit channels read scalar
    // keys into one component. Bezier therefore works for y alone but leaves the output untouched
    // for a whole vector.
    const XyzCase xyz[] = {
        {0x1C0000, NN_MOTION_IP_LINEAR, kCamF3, {5, 20, 40}},
        {0x1C00000, NN_MOTION_IP_CONSTANT, kCamF3, {0, 10, 20}},
        {0xE000000, NN_MOTION_IP_LINEAR, kCamF3, {5, 20, 40}},
        {0xE000000, NN_MOTION_IP_BEZIER, kCamF3, {-1, -1, -1}},
        {0x40000, NN_MOTION_IP_LINEAR, kCamF1, {20, -1, -1}},
        {0x800000, NN_MOTION_IP_BEZIER, kBz, {-1, 20, -1}},
        {0x8000000, NN_MOTION_IP_CONSTANT, kCamF1, {-1, -1, 10}},
        {0x100000, NN_MOTION_IP_SLERP, kCamF1, {-1, -1, -1}},
        {0xC0000, NN_MOTION_IP_LINEAR, kCamF1, {20, -1, -1}},  // two bits: x wins
    };
    for (const XyzCase& c : xyz) {
        const NNS_SUBMOTION s = CamSub(c.channel, c.kind, c.keys);
        // A component still at -1 was not written, which checks that a single-bit channel leaves
        // its neighbours alone.
        float out[3] = {-1, -1, -1};
        nnCalcMotionCameraXYZ(&s, out, 5);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(c.out[i], out[i], 1e-3f) << std::hex << c.channel << " " << i;
        }
    }

    // The slopes of 2 equal the rise from 10 to 30 over 10 frames, so frame 5 gives 20 on a
    // straight line.
    const NNS_MOTION_KEY_SISPLINE_F1 siF1[] = {{0, 10, 2, 2}, {10, 30, 2, 2}};
    const struct {
        uint32_t kind;
        const void* keys;
        float out;
    } scalars[] = {{NN_MOTION_IP_LINEAR, kCamF1, 20}, {NN_MOTION_IP_CONSTANT, kCamF1, 10},
                   {NN_MOTION_IP_BEZIER, kBz, 20}, {NN_MOTION_IP_SISPLINE, siF1, 20},
                   {NN_MOTION_IP_SQUAD, kCamF1, -1}};
    for (const auto& c : scalars) {
        // The channel stays the same throughout, so only the interpolation kind decides the
        // outcome; squad is not supported and leaves -1.
        const NNS_SUBMOTION s = CamSub(0x80000000, c.kind, c.keys);
        float out = -1;
        nnCalcMotionCameraScalar(&s, &out, 5);
        EXPECT_NEAR(c.out, out, 1e-3f) << c.kind;
    }
}

}  // namespace

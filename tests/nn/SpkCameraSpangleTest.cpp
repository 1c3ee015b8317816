// Camera spangles driving the current environment's camera from camera motions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "nn/SpkCamera.h"
#include "nn/SpkCameraSpangle.h"
#include "nn/SpkEnv.h"
#include "nn/SpkEssence.h"
#include "nn/SpkHeap.h"
#include "nn/SpkServer.h"
#include "nnlib/Camera/nnCamera.h"
#include "tests/fixtures/NnSubMotion.h"
#include "tests/nn/SpkArena.h"

namespace {

// Linear keys over frames 0..10.
NNS_MOTION_KEY_F1 gNear[] = {{0, 2.0f}, {10, 4.0f}};        // 3 at frame 5
NNS_MOTION_KEY_F1 gFar[] = {{0, 1000.0f}, {10, 3000.0f}};   // 2000 at frame 5
NNS_MOTION_KEY_F1 gAspect[] = {{0, 1.0f}, {10, 2.0f}};      // 1.5 at frame 5
// Angles count 0x10000 to a full turn, so the value at frame 5 is 45 degrees. The same keys also
// drive the roll track.
NNS_MOTION_KEY_A32_1 gFovy[] = {{0, 0x1000}, {10, 0x3000}}; // 0x2000 at frame 5
NNS_MOTION_KEY_F3 gTarget[] = {{0, {0, 0, 0}}, {10, {100, 0, 0}}}; // (50, 0, 0) at frame 5
// The halfway value is deliberately not of unit length, so a test can tell whether the vector was
// normalized on its way to the camera. The keys serve for up vectors and up targets alike.
NNS_MOTION_KEY_F3 gUp[] = {{0, {0, 1, 0}}, {10, {0, 3, 4}}};       // (0, 2, 2) at frame 5

// The keys arrive untyped, so the caller must pair the channel with the matching key type. The
// fixed count of 2 is the length of every key array above; a longer array would be cut short.
NNS_SUBMOTION Track(uint32_t channel, void* keys)
{
    return NnSubMotion(channel, 0, NN_MOTION_IP_LINEAR, keys, 2);
}

// A tolerance of 0 demands exact equality, which is how the sentinel checks use it.
void ExpectNear(glm::vec3 want, const SpVector& got, float tolerance, const std::string& what)
{
    EXPECT_NEAR(want.x, got.x, tolerance) << what;
    EXPECT_NEAR(want.y, got.y, tolerance) << what;
    EXPECT_NEAR(want.z, got.z, tolerance) << what;
}

class SpkCameraSpangleTest : public SpkArenaTest {
protected:
    // The layer must be running before the environment is created, and TearDown undoes the steps
    // in reverse. The previous current environment is put back before this one is deleted, so the
    // global never points at a dead object.
    void SetUp() override
    {
        SpkArenaTest::SetUp();
        env_ = new SpkEnv(4, 3);
        ASSERT_NE(nullptr, env_);
        camera_ = env_->m_camera;
        saved_ = _gpCurrentEnv;
        _gpCurrentEnv = env_;
    }
    void TearDown() override
    {
        _gpCurrentEnv = saved_;
        delete env_;
        SpkArenaTest::TearDown();
    }

    // A camera-motion essence as the "NLIF" factory leaves it after attaching.
    void Essence(uint32_t kind, void* record, std::vector<NNS_SUBMOTION> tracks)
    {
        // The motion points into tracks_, so the vector has to be in its final place before
        // tracks_.data() is taken. A later call replaces both, and with them the motion that an
        // earlier essence described.
        tracks_ = std::move(tracks);
        motion_ = {NN_MOTION_KIND_CAMERA | NN_MOTION_PLAY_CLAMP, 0.0f, 10.0f, int32_t(tracks_.size()),
                   tracks_.data()};
        pointer_ = {kind, record};
        essence_.m_tag = SPK_TAG_ESSENCE_CAMERA_MOTION;
        essence_.m_motion = &motion_;
        essence_.m_camera = record ? &pointer_ : nullptr;
    }

    // Attaches the essence, then runs the spangle at frame 5: what attaching answered.
    int AttachAndRun(SpkSpangleBase* spangle)
    {
        // Attaching already writes to the camera. A test that wants to see only what the run
        // changed must therefore attach, set the sentinel and run as separate steps.
        const int attached = spangle->AttachResource(&essence_);
        spangle->SetMotionFrame(5.0f);
        spangle->ServerExec();
        return attached;
    }

    // The camera set to values no spangle writes, its changed flag cleared.
    void Sentinel()
    {
        camera_->SetPosition(7, 8, 9);
        camera_->SetTarget(-7, -8, -9);
        camera_->SetUpVector(0.5f, 0.5f, 0.5f);
        camera_->m_fovy = 1234;
        camera_->m_near = 0.125f;
        camera_->m_far = 777.0f;
        camera_->m_aspect = 0.75f;
        // Asking for the changed flag also clears it, so this comes last, after the setters that
        // may have raised it.
        camera_->IsUpdateCamera();
    }
    void ExpectSentinelPosition(const std::string& what)
    {
        ExpectNear({7, 8, 9}, camera_->m_position, 0.0f, what + ": position");
    }
    void ExpectSentinelUp(const std::string& what)
    {
        ExpectNear({0.5f, 0.5f, 0.5f}, camera_->m_up, 0.0f, what + ": up vector");
    }
    void ExpectUntouched(const std::string& what)
    {
        ExpectSentinelPosition(what);
        ExpectNear({-7, -8, -9}, camera_->m_target, 0.0f, what + ": target");
        ExpectSentinelUp(what);
        EXPECT_EQ(1234, camera_->m_fovy) << what;
        EXPECT_EQ(0.125f, camera_->m_near) << what;
        EXPECT_EQ(777.0f, camera_->m_far) << what;
        EXPECT_EQ(0.75f, camera_->m_aspect) << what;
        // This question clears the flag too, so a second check sees only changes made after the
        // first.
        EXPECT_EQ(0u, camera_->IsUpdateCamera()) << what << ": marked changed";
    }

    SpkEnv* env_ = nullptr;
    SpkEnv* saved_ = nullptr;
    SpkCamera* camera_ = nullptr;
    std::vector<NNS_SUBMOTION> tracks_;
    NNS_MOTION motion_{};
    NNS_CAMERAPTR pointer_{};
    SpkEssenceCameraMotion essence_;
};

NNS_CAMERA_HEAD Head(float x, float y, float z)
{
    return {0, 0x0800, 1.25f, 0.5f, 800.0f, {x, y, z}};
}

} // namespace

TEST(SpkCameraMotionChannels, EachTrackCountsForTheFirstGroupItsWordTouches)
{
    struct Case {
        std::vector<uint32_t> words;
        uint32_t channels;
    };
    // Each result bit stands for one group of channel bits, and a track sets at most one of them.
    // Which group wins is not a matter of bit height: 0x10000000 beats 0x80000000, but 0x200000
    // beats 0x1C00000. In the mixed case 0x1C0000 gives 0x4 and 0x20000000 gives 0x80, together
    // 0x84, while 0x0 and 0x1C add nothing. Ten tracks, one per group, fill 0x3FF.
    const Case cases[] = {
        {{0x100}, 0x1},           {{0x700}, 0x1},        {{0x800}, 0x2},
        {{0x4000}, 0x2},          {{0x40000}, 0x4},      {{0x1C0000}, 0x4},
        {{0x10000010}, 0x8},      {{0x200008}, 0x10},    {{0x400000}, 0x20},
        {{0x1C00000}, 0x20},      {{0x2000000}, 0x40},   {{0xE000000}, 0x40},
        {{0x20000000}, 0x80},     {{0x40000000}, 0x100}, {{0x80000000}, 0x200},
        // Several groups in one word: only the first counts.
        {{0x700 | 0x1C0000}, 0x1}, {{0x10000000 | 0x80000000}, 0x8}, {{0x200000 | 0x1C00000}, 0x10},
        // Tracks add up; empty words and angle-width bits alone add nothing.
        {{0x1C0000, 0x0, 0x20000000, 0x1C}, 0x84},
        {{0x700, 0x7800, 0x1C0000, 0x10000000, 0x200000, 0x1C00000, 0xE000000, 0x20000000, 0x40000000,
          0x80000000},
         0x3FF},
        {{}, 0x0},
    };
    for (const Case& c : cases) {
        std::vector<NNS_SUBMOTION> tracks;
        for (uint32_t w : c.words) {
            NNS_SUBMOTION s{};
            s.channel = w;
            tracks.push_back(s);
        }
        const NNS_MOTION motion = {NN_MOTION_KIND_CAMERA, 0, 10, int32_t(tracks.size()), tracks.data()};
        EXPECT_EQ(c.channels, SpkCameraMotionChannels(&motion)) << "first word 0x" << std::hex
                                                                << (c.words.empty() ? 0 : c.words[0]);
    }
    EXPECT_EQ(0u, SpkCameraMotionChannels(nullptr));
}

// A motion of the target alone moves the camera's target and nothing else.
TEST_F(SpkCameraSpangleTest, AMotionOfTheTargetAloneLeavesThePosition)
{
    NNS_CAMERA_TARGET_UPVECTOR record = {Head(0, 0, 100), {0, 0, 0}, {0, 1, 0}};
    Essence(NN_CAMERA_KIND_TARGET_UPVECTOR, &record, {Track(NN_CAMERA_CH_TARGET, gTarget)});
    SpkSpangleBase* spangle = SpkSpangleCamera::SetUp();
    ASSERT_NE(nullptr, spangle);
    ASSERT_EQ(1, spangle->AttachResource(&essence_));
    // Attaching has just applied the whole record, so the sentinel is set only now; whatever
    // differs afterwards came from the animated frame.
    Sentinel();
    spangle->SetMotionFrame(5.0f);
    spangle->ServerExec();

    ExpectSentinelPosition("target motion");
    // The aim lies 100 from the eye toward the animated target (50, 0, 0).
    const glm::vec3 eye(0, 0, 100);
    // The sight line is measured from the record's position, not from the camera's own, which is
    // the sentinel (7, 8, 9) here. From (0, 0, 100) to (50, 0, 0) is 111.8 long, so 100 along it
    // the aim is about (44.7, 0, 10.6).
    ExpectNear(eye + 100.0f * glm::normalize(glm::vec3(50, 0, 0) - eye), camera_->m_target, 0.02f, "aim");
    ExpectSentinelUp("target motion");
    EXPECT_EQ(1234, camera_->m_fovy);
    EXPECT_EQ(0.125f, camera_->m_near);
    EXPECT_EQ(1u, camera_->IsUpdateCamera());
    delete spangle;
}

// Eye and aim follow the spangle's world matrix: the eye is the record's position
// carried by it, the aim 100 further along the carried line of sight.
TEST_F(SpkCameraSpangleTest, EyeAndAimAreCarriedByTheWorldMatrix)
{
    struct Case {
        glm::vec3 position, target;
    };
    // The third case stops just short of vertical: the 0.001 in z still gives the line of sight a
    // heading, which an exactly vertical one would lack.
    const Case cases[] = {
        {{0, 0, 100}, {0, 0, 0}},      // looking down -z
        {{10, 20, 30}, {-40, 5, 80}},  // turned and tilted
        {{5, -5, 0}, {5, 95, 0.001f}}, // nearly straight up
        {{1, 2, 3}, {-200, -90, -4}},  // behind, below and to the left
    };
    const glm::mat4 world = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(10, -5, 30)), 0.7f,
                                        glm::normalize(glm::vec3(1, 2, 0.5f)));
    for (const Case& c : cases) {
        NNS_CAMERA_TARGET_UPVECTOR record = {Head(c.position.x, c.position.y, c.position.z),
                                             {c.target.x, c.target.y, c.target.z},
                                             {0, 1, 0}};
        Essence(NN_CAMERA_KIND_TARGET_UPVECTOR, &record, {});
        auto* spangle = new SpkSpangleCamera;
        ASSERT_NE(nullptr, spangle);
        // The matrix must be in place before attaching, because attaching alone already positions
        // the camera and no frame is run in this test. glm stores its matrices by column, and the
        // bytes are copied over unchanged.
        std::memcpy(spangle->m_world.m, glm::value_ptr(world), sizeof spangle->m_world.m);
        ASSERT_EQ(1, spangle->AttachResource(&essence_));

        const glm::vec3 eye = glm::vec3(world * glm::vec4(c.position, 1.0f));
        // Only the 3x3 part acts on the direction, as translation must not bend it. The matrix is
        // a pure rotation and shift, so the direction keeps length 1 and the aim stays 100 from
        // the eye. One angle unit is 2 * pi / 65536, about 0.0001 rad, or 0.01 at that distance,
        // which leaves the tolerance of 0.03 room for about three.
        const glm::vec3 sight = glm::mat3(world) * glm::normalize(c.target - c.position);
        const std::string what = "position (" + std::to_string(c.position.x) + ", " +
                                 std::to_string(c.position.y) + ", " + std::to_string(c.position.z) + ")";
        ExpectNear(eye, camera_->m_position, 1e-3f, what + ": eye");
        // Angles are whole 16-bit units, so the sight may be off by 1e-4 rad.
        ExpectNear(eye + 100.0f * sight, camera_->m_target, 0.03f, what + ": aim");
        delete spangle;
    }
}

TEST_F(SpkCameraSpangleTest, UpVectorByCameraKind)
{
    // Looking down -z: a quarter roll turns the up vector onto -x.
    NNS_CAMERA_TARGET_ROLL roll0 = {Head(0, 0, 10), {0, 0, 0}, 0};
    NNS_CAMERA_TARGET_ROLL roll90 = {Head(0, 0, 10), {0, 0, 0}, 0x4000};
    NNS_CAMERA_TARGET_UPVECTOR upVector = {Head(0, 0, 10), {0, 0, 0}, {0, 2, 0.5f}};
    NNS_CAMERA_TARGET_UPTARGET upTarget = {Head(0, 0, 10), {0, 0, 0}, {3, 40, 10}};
    const NNS_SUBMOTION target = Track(NN_CAMERA_CH_TARGET, gTarget);
    const NNS_SUBMOTION up = Track(NN_CAMERA_CH_UPVECTOR, gUp);
    const NNS_SUBMOTION upPoint = Track(NN_CAMERA_CH_UPTARGET, gUp);
    const NNS_SUBMOTION rollTrack = Track(NN_CAMERA_CH_ROLL | NN_MOTION_CH_ANGLE32, gFovy);
    const glm::vec3 none(0.5f); // the sentinel: no up vector given
    // Attaching applies the up information of the record's kind, whereas a run applies it only if
    // the motion has the track belonging to that kind. An up target track on an up vector camera,
    // or the reverse, therefore leaves the sentinel. Up targets are passed on as points: with the
    // eye at (0, 0, 10), subtracting it would turn (3, 40, 10) into (3, 40, 0), which is not what
    // is expected. The animated roll of 0x2000 is 45 degrees and gives (-sin 45, cos 45, 0).
    struct Case {
        const char* what;
        uint32_t kind;
        void* record;
        std::vector<NNS_SUBMOTION> tracks;
        bool exec; // false: what attaching gives
        glm::vec3 up;
    } cases[] = {
        {"roll 0 attached", NN_CAMERA_KIND_TARGET_ROLL, &roll0, {}, false, {0, 1, 0}},
        {"quarter roll attached", NN_CAMERA_KIND_TARGET_ROLL, &roll90, {}, false, {-1, 0, 0}},
        // Roll animated to 0x2000 (an eighth of a turn).
        {"roll track", NN_CAMERA_KIND_TARGET_ROLL, &roll0, {rollTrack}, true, {-0.70710678f, 0.70710678f, 0}},
        {"roll kind, no roll track", NN_CAMERA_KIND_TARGET_ROLL, &roll90, {target}, true, none},
        {"up vector attached, as it stands", NN_CAMERA_KIND_TARGET_UPVECTOR, &upVector, {}, false, {0, 2, 0.5f}},
        {"up vector track", NN_CAMERA_KIND_TARGET_UPVECTOR, &upVector, {up}, true, {0, 2, 2}},
        {"up vector kind, up target track", NN_CAMERA_KIND_TARGET_UPVECTOR, &upVector, {upPoint}, true, none},
        {"up target attached, as it stands", NN_CAMERA_KIND_TARGET_UPTARGET, &upTarget, {}, false, {3, 40, 10}},
        {"up target track", NN_CAMERA_KIND_TARGET_UPTARGET, &upTarget, {upPoint}, true, {0, 2, 2}},
        {"up target kind, up vector track", NN_CAMERA_KIND_TARGET_UPTARGET, &upTarget, {up}, true, none},
    };
    for (Case& c : cases) {
        // Without this reset an attach-only case could pass on the up vector left behind by the
        // case before it.
        Sentinel();
        Essence(c.kind, c.record, c.tracks);
        auto* spangle = new SpkSpangleCamera;
        ASSERT_NE(nullptr, spangle);
        ASSERT_EQ(1, spangle->AttachResource(&essence_));
        if (c.exec) {
            // The second reset wipes what attaching wrote, so a run that supplies no up vector
            // shows up as 0.5 in each component.
            Sentinel();
            spangle->SetMotionFrame(5.0f);
            spangle->ServerExec();
        }
        ExpectNear(c.up, camera_->m_up, 1e-4f, c.what);
        delete spangle;
    }
}

// Each scalar is copied only when its track is there, and marks the camera changed;
// the frame index is ignored.
TEST_F(SpkCameraSpangleTest, ScalarChannelsCopyTheirValueAndMarkTheCameraChanged)
{
    NNS_CAMERA_TARGET_UPVECTOR record = {Head(0, 0, 10), {0, 0, 0}, {0, 1, 0}};
    struct Case {
        NNS_SUBMOTION track;
        float frame;
        int32_t fovy;
        float znear, zfar, aspect;
    } cases[] = {
        {Track(NN_CAMERA_CH_FOVY | NN_MOTION_CH_ANGLE32, gFovy), 5.0f, 0x2000, 0.125f, 777.0f, 0.75f},
        {Track(NN_CAMERA_CH_ZNEAR, gNear), 5.0f, 1234, 3.0f, 777.0f, 0.75f},
        {Track(NN_CAMERA_CH_ZFAR, gFar), 10.0f, 1234, 0.125f, 3000.0f, 0.75f},
        {Track(NN_CAMERA_CH_ASPECT, gAspect), 5.0f, 1234, 0.125f, 777.0f, 1.5f},
    };
    for (const Case& c : cases) {
        Essence(NN_CAMERA_KIND_TARGET_UPVECTOR, &record, {c.track});
        auto* spangle = new SpkSpangleCamera;
        ASSERT_NE(nullptr, spangle);
        ASSERT_EQ(1, spangle->AttachResource(&essence_));
        EXPECT_EQ(0x0800, camera_->m_fovy) << "attaching applies every field";
        EXPECT_EQ(1.25f, camera_->m_aspect);
        EXPECT_EQ(0.5f, camera_->m_near);
        EXPECT_EQ(800.0f, camera_->m_far);
        // Attaching filled in all four lens fields, so they are reset before the run. Each row
        // then expects one animated value and three sentinels, for example near 3 beside 1234, 777
        // and 0.75.
        Sentinel();
        // Index 2 is passed to show that it makes no difference. The far plane row uses frame 10
        // and so also reads a value at the very end of the range, 3000.
        spangle->SetMotionFrame(2u, c.frame);
        spangle->ServerExec();
        const std::string what = "track 0x" + std::to_string(c.track.channel);
        EXPECT_EQ(c.fovy, camera_->m_fovy) << what;
        EXPECT_FLOAT_EQ(c.znear, camera_->m_near) << what;
        EXPECT_FLOAT_EQ(c.zfar, camera_->m_far) << what;
        EXPECT_FLOAT_EQ(c.aspect, camera_->m_aspect) << what;
        EXPECT_EQ(1u, camera_->IsUpdateCamera()) << what;
        ExpectSentinelPosition(what);
        delete spangle;
    }
}

TEST_F(SpkCameraSpangleTest, NothingIsAppliedWithoutMotionWorkBlockEnvironmentOrKnownKind)
{
    NNS_CAMERA_TARGET_UPVECTOR record = {Head(0, 0, 10), {0, 0, 0}, {0, 1, 0}};
    auto* spangle = new SpkSpangleCamera;
    ASSERT_NE(nullptr, spangle);
    // One sentinel serves the whole test. Every stage is expected to write nothing, so a stray
    // write in one also makes the later checks fail.
    Sentinel();
    spangle->ServerExec();
    ExpectUntouched("nothing attached");

    SpkEssenceMotion node(SPK_MOTION_NODE);
    EXPECT_EQ(0, spangle->AttachResource(&node));
    EXPECT_EQ(0, spangle->AttachResource(nullptr));
    ExpectUntouched("other essences");

    // Without a current environment the spangle still takes the camera.
    Essence(NN_CAMERA_KIND_TARGET_UPVECTOR, &record, {Track(NN_CAMERA_CH_ZNEAR, gNear)});
    _gpCurrentEnv = nullptr;
    // The near track would give 3 at frame 5 if it were applied, so an unchanged 0.125 shows that
    // the run really held back. The answer is still 1, since taking the motion does not depend on
    // an environment.
    EXPECT_EQ(1, AttachAndRun(spangle));
    _gpCurrentEnv = env_;
    ExpectUntouched("no environment");

    // A rotation camera has no eye and aim to place.
    NNS_CAMERA_ROTATION rotation = {Head(1, 2, 3), NN_CAMERA_ROTATE_XYZ, 0x100, 0x200, 0x300};
    Essence(NN_CAMERA_KIND_ROTATION, &rotation, {Track(NN_CAMERA_CH_ZNEAR, gNear)});
    // The position in the record and the near track are both ignored for this kind, not just the
    // eye and aim.
    EXPECT_EQ(1, AttachAndRun(spangle));
    ExpectUntouched("rotation kind");
    delete spangle;

    // A spangle that got no work block keeps the motion but applies nothing.
    spangle = new SpkSpangleCamera;
    ASSERT_NE(nullptr, spangle);
    // The block goes back to the heap and the pointer is cleared at once, so that neither the run
    // nor the delete below meets a freed block. This puts the spangle in the state it would have
    // if the allocation had failed.
    SpkHeapFree(spangle->m_work, 0);
    spangle->m_work = nullptr;
    Essence(NN_CAMERA_KIND_TARGET_UPVECTOR, &record, {Track(NN_CAMERA_CH_ZNEAR, gNear)});
    EXPECT_EQ(1, AttachAndRun(spangle));
    ExpectUntouched("no work block");
    delete spangle;
}

TEST_F(SpkCameraSpangleTest, AttachingReadsOnlyTheRecordOfTheCamerasKind)
{
    // A target-and-roll record is 8 bytes shorter than the work block's room.
    struct {
        NNS_CAMERA_TARGET_ROLL record;
        uint32_t after[2];
    } source = {{Head(0, 0, 10), {0, 0, 0}, 0x100}, {0xDEADBEEF, 0xDEADBEEF}};
    // The spangle is built once and attached twice, because the second attach has to cope with a
    // work block already filled by a longer record.
    auto* spangle = new SpkSpangleCamera;
    ASSERT_NE(nullptr, spangle);
    ASSERT_NE(nullptr, spangle->m_work);
    EXPECT_TRUE(InArena(spangle->m_work));
    EXPECT_EQ(NN_CAMERA_KIND_TARGET_ROLL, spangle->m_work->head.kind) << "a new spangle's camera kind";
    // Read as a target and up vector record, the source covers all 14 words, so 0xDEADBEEF ends up
    // in words 12 and 13 of the work block.
    Essence(NN_CAMERA_KIND_TARGET_UPVECTOR, &source.record, {}); // a full record first
    ASSERT_EQ(1, spangle->AttachResource(&essence_));
    Essence(NN_CAMERA_KIND_TARGET_ROLL, &source.record, {});
    ASSERT_EQ(1, spangle->AttachResource(&essence_));
    EXPECT_EQ(NN_CAMERA_KIND_TARGET_ROLL, spangle->m_work->head.kind);
    EXPECT_EQ(0, std::memcmp(spangle->m_work->record, &source.record, sizeof source.record));
    // The roll record fills words 0 to 11. Zeros here show two things at once: the marker words
    // behind the record were not copied, and the remains of the longer record were cleared.
    EXPECT_EQ(0u, spangle->m_work->record[12]);
    EXPECT_EQ(0u, spangle->m_work->record[13]);
    // The spangle works from its own copy, so the camera pointer has to lead into the work block
    // and not back to the caller's record.
    EXPECT_EQ(static_cast<void*>(spangle->m_work->record), spangle->m_work->head.camera);
    delete spangle;
}

TEST_F(SpkCameraSpangleTest, TheVMLSetupRegistersKind5)
{
    EXPECT_EQ(5u, SpkSpangleCamera::GetId());
    auto* spangles = new SpkSpangleServer(0);
    ASSERT_NE(nullptr, spangles);
    // The first argument may be null here; setup still answers 1 and fills the spangle server with
    // its kinds.
    EXPECT_EQ(1, SpkSetupCorvennaVMLSystem(nullptr, spangles));
    ASSERT_EQ(&SpkSpangleCamera::SetUp, spangles->_GetSpangleSetup(5));
    // The registered function is called straight from the table, which proves that the entry for
    // kind 5 creates a camera spangle and is not merely present. Teardown then runs in order: the
    // spangle, the VML system, and last the server that was handed to it.
    SpkSpangleBase* spangle = spangles->_GetSpangleSetup(5)();
    ASSERT_NE(nullptr, spangle);
    EXPECT_EQ(SPK_TAG_SPANGLE_CAMERA, spangle->m_tag);
    delete spangle;
    SpkExitCorvennaVMLSystem();
    delete spangles;
}

// The camera spangle: drives the current environment's camera from a camera-motion
// essence, placing the animated eye and aim through the spangle's world matrix.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nn/SpkSpangleBase.h"
#include "nnlib/Camera/nnCamera.h"

struct NNS_MOTION;

constexpr uint32_t SPK_TAG_SPANGLE_CAMERA = SpkMakeTag("SBCM");

// Which parts of the camera a camera motion animates: one bit per kind of track.
constexpr uint32_t SPK_CAMERA_CH_POSITION = 0x1;
constexpr uint32_t SPK_CAMERA_CH_ROTATION = 0x2;
constexpr uint32_t SPK_CAMERA_CH_TARGET = 0x4;
constexpr uint32_t SPK_CAMERA_CH_FOVY = 0x8;
constexpr uint32_t SPK_CAMERA_CH_ROLL = 0x10;
constexpr uint32_t SPK_CAMERA_CH_UPTARGET = 0x20;
constexpr uint32_t SPK_CAMERA_CH_UPVECTOR = 0x40;
constexpr uint32_t SPK_CAMERA_CH_ZNEAR = 0x80;
constexpr uint32_t SPK_CAMERA_CH_ZFAR = 0x100;
constexpr uint32_t SPK_CAMERA_CH_ASPECT = 0x200;
constexpr uint32_t SPK_CAMERA_CH_ALL = 0x3FF;

// The evaluated camera. Its head is a camera pointer aimed at the record right
// behind it, which is where the renderer's motion evaluation lays its copy.
struct _spkSpangleCameraWork {
    NNS_CAMERAPTR head;
    uint32_t record[14]; // the largest camera record: 56 bytes
};
static_assert(offsetof(_spkSpangleCameraWork, record) == sizeof(NNS_CAMERAPTR));
static_assert(sizeof(_spkSpangleCameraWork::record) == sizeof(NNS_CAMERA_TARGET_UPVECTOR));

// The channel bits of a camera motion's tracks. Each track's channel word counts
// for the first group it touches, in the order of the bits above; a track of no
// group adds nothing. 0 for a null motion.
uint32_t SpkCameraMotionChannels(const NNS_MOTION* motion);

class SpkSpangleCamera : public SpkSpangleBase {
public:
    SpkSpangleCamera();
    ~SpkSpangleCamera() override;

    // A new camera spangle from the layer heap; null without memory.
    static SpkSpangleBase* SetUp();
    static unsigned int GetId();

    // A camera-motion essence: keeps its motion and, when it has a camera, copies the
    // camera into the work block and applies all of it at once: 1. Other essences: 0.
    int AttachResource(SpkEssenceBase* essence) override;
    // The index is ignored: a camera has one frame.
    void SetMotionFrame(float frame) override;
    void SetMotionFrame(unsigned int index, float frame) override;
    // The motion at the frame into the work block, then the channels it animates
    // applied to the current environment's camera.
    void ServerExec() override;

    float m_frame;
    NNS_MOTION* m_motion;
    _spkSpangleCameraWork* m_work; // null when the layer heap had no room

private:
    void Apply(uint32_t channels);
};

#include "nn/SpkCameraSpangle.h"

#include <cstring>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nn/SpkEssence.h"
#include "nnlib/Math/nnMotion.h"

namespace {

// Channel groups of the renderer's camera tracks with the bit each one stands for,
// in the order a track's channel word is tested.
struct ChannelGroup {
    uint32_t trackBits;
    uint32_t channel;
};
constexpr ChannelGroup kGroups[] = {
    {NN_CAMERA_CH_POSITION, SPK_CAMERA_CH_POSITION}, {NN_CAMERA_CH_ROTATION, SPK_CAMERA_CH_ROTATION},
    {NN_CAMERA_CH_TARGET, SPK_CAMERA_CH_TARGET},     {NN_CAMERA_CH_FOVY, SPK_CAMERA_CH_FOVY},
    {NN_CAMERA_CH_ROLL, SPK_CAMERA_CH_ROLL},         {NN_CAMERA_CH_UPTARGET, SPK_CAMERA_CH_UPTARGET},
    {NN_CAMERA_CH_UPVECTOR, SPK_CAMERA_CH_UPVECTOR}, {NN_CAMERA_CH_ZNEAR, SPK_CAMERA_CH_ZNEAR},
    {NN_CAMERA_CH_ZFAR, SPK_CAMERA_CH_ZFAR},         {NN_CAMERA_CH_ASPECT, SPK_CAMERA_CH_ASPECT},
};

// Target-and-up-vector and target-and-up-target records share the target-and-roll
// layout up to the target; the fourth field is the roll or a vector.
const NNS_CAMERA_TARGET_UPVECTOR& Record(const _spkSpangleCameraWork& work)
{
    return *reinterpret_cast<const NNS_CAMERA_TARGET_UPVECTOR*>(work.record);
}

SpVector Point(const NNS_VECTOR& v)
{
    SpVector p;
    p.x = v.x;
    p.y = v.y;
    p.z = v.z;
    p.w = 1.0f;
    return p;
}

} // namespace

uint32_t SpkCameraMotionChannels(const NNS_MOTION* motion)
{
    if (motion == nullptr || motion->subs == nullptr)
        return 0;
    uint32_t channels = 0;
    for (int32_t i = 0; i < motion->subCount; ++i) {
        const uint32_t word = motion->subs[i].channel;
        for (const ChannelGroup& g : kGroups) {
            if (word & g.trackBits) {
                channels |= g.channel;
                break;
            }
        }
    }
    return channels;
}

SpkSpangleCamera::SpkSpangleCamera() : m_frame(0.0f), m_motion(nullptr), m_work(nullptr)
{
    m_tag = SPK_TAG_SPANGLE_CAMERA;
    m_work = static_cast<_spkSpangleCameraWork*>(SpkHeapAlloc(sizeof(_spkSpangleCameraWork), 0));
    if (m_work != nullptr) {
        SpkMemSet(m_work, 0, sizeof(_spkSpangleCameraWork));
        m_work->head.kind = NN_CAMERA_KIND_TARGET_ROLL;
        m_work->head.camera = m_work->record;
    }
}

SpkSpangleCamera::~SpkSpangleCamera() { SpkHeapFree(m_work, 0); }

SpkSpangleBase* SpkSpangleCamera::SetUp() { return new SpkSpangleCamera; }

unsigned int SpkSpangleCamera::GetId() { return 5; }

int SpkSpangleCamera::AttachResource(SpkEssenceBase* essence)
{
    if (essence == nullptr || essence->m_tag != SPK_TAG_ESSENCE_CAMERA_MOTION)
        return 0;
    auto* data = static_cast<SpkEssenceCameraMotion*>(essence);
    m_motion = data->m_motion;
    const NNS_CAMERAPTR* camera = data->m_camera;
    if (camera == nullptr || camera->camera == nullptr || m_work == nullptr)
        return 1;
    // Target-and-roll records are shorter than the block; only the record's own
    // bytes are read, the rest stays zero.
    uint32_t bytes = nnEstimateCameraBufferSize(camera->kind);
    if (bytes > sizeof m_work->record)
        bytes = sizeof m_work->record;
    std::memset(m_work->record, 0, sizeof m_work->record);
    std::memcpy(m_work->record, camera->camera, bytes);
    m_work->head.kind = camera->kind;
    Apply(SPK_CAMERA_CH_ALL);
    return 1;
}

void SpkSpangleCamera::SetMotionFrame(float frame) { m_frame = frame; }

void SpkSpangleCamera::SetMotionFrame(unsigned int, float frame) { m_frame = frame; }

void SpkSpangleCamera::ServerExec()
{
    if (m_motion == nullptr || m_work == nullptr)
        return;
    // The motion animates the record in place; the evaluation copies its source into
    // the work block first, so the source is a snapshot of the block.
    _spkSpangleCameraWork source = *m_work;
    source.head.camera = source.record;
    nnCalcCameraMotion(&m_work->head, &source.head, m_motion, m_frame);
    Apply(SpkCameraMotionChannels(m_motion));
}

void SpkSpangleCamera::Apply(uint32_t channels)
{
    const uint32_t kind = m_work->head.kind;
    if (kind != NN_CAMERA_KIND_TARGET_UPVECTOR && kind != NN_CAMERA_KIND_TARGET_UPTARGET &&
        kind != NN_CAMERA_KIND_TARGET_ROLL)
        return;
    if (_gpCurrentEnv == nullptr || _gpCurrentEnv->m_camera == nullptr)
        return;
    SpkCamera* camera = _gpCurrentEnv->m_camera;
    const NNS_CAMERA_TARGET_UPVECTOR& record = Record(*m_work);

    // The eye looks down its local +z at the target; the spangle's world matrix then
    // carries eye and line of sight together. The turn is Y = atan2(x, z) of the
    // direction to the target, which takes local +z onto that direction: a sight
    // along -z would aim the camera straight away from its own target.
    const SpVector position = Point(record.head.position);
    const SpVector target = Point(record.target);
    SpRotation turn;
    SpkVectorToRotation(&turn, &position, &target);
    SpMatrix eyeMatrix;
    SpkMatrixUnit(&eyeMatrix);
    SpkMatrixTranslate(&eyeMatrix, &position);
    SpkMatrixRotateZXY(&eyeMatrix, turn.x, turn.y, 0);
    SpkMatrixMul(&eyeMatrix, &m_world, &eyeMatrix);
    SpVector eye, aim;
    SpkMatrixGetTranslate(&eye, &eyeMatrix);
    eye.w = 1.0f;
    SpVector sight;
    sight.x = 0.0f;
    sight.y = 0.0f;
    sight.z = 100.0f;
    sight.w = 0.0f;
    SpkMatrixCalcVector(&sight, &eyeMatrix);
    SpkVectorAdd(&aim, &eye, &sight);

    if (channels & SPK_CAMERA_CH_POSITION)
        camera->SetPosition(&eye);
    if (channels & SPK_CAMERA_CH_TARGET)
        camera->SetTarget(&aim);
    auto take = [&](uint32_t channel, auto& field, auto value) {
        if (channels & channel) {
            field = value;
            camera->MarkChanged();
        }
    };
    take(SPK_CAMERA_CH_FOVY, camera->m_fovy, record.head.fovy);
    take(SPK_CAMERA_CH_ZNEAR, camera->m_near, record.head.znear);
    take(SPK_CAMERA_CH_ZFAR, camera->m_far, record.head.zfar);
    take(SPK_CAMERA_CH_ASPECT, camera->m_aspect, record.head.aspect);

    if (kind == NN_CAMERA_KIND_TARGET_ROLL && (channels & SPK_CAMERA_CH_ROLL)) {
        NNS_CAMERA_TARGET_UPVECTOR converted;
        nnConvertCameraPointerUpVectorCamera(&converted, &m_work->head);
        camera->SetUpVector(converted.up.x, converted.up.y, converted.up.z);
    } else if ((kind == NN_CAMERA_KIND_TARGET_UPTARGET && (channels & SPK_CAMERA_CH_UPTARGET)) ||
               (kind == NN_CAMERA_KIND_TARGET_UPVECTOR && (channels & SPK_CAMERA_CH_UPVECTOR))) {
        camera->SetUpVector(record.up.x, record.up.y, record.up.z);
    }
}

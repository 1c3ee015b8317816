// Lights of the framework: a light-context handle with a framework kind, the light
// packs the render environments copy into every queued entry, and light motions
// over model data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/HyContainer.h"
#include "kf_varn/KfContext.h"
#include "kf_varn/KfLight.h"
#include "nnlib/Light/nnLight.h"

enum HyLightType : int {
    HY_LIGHT_AMBIENT = 0,
    HY_LIGHT_TYPE_1 = 1, // no setter makes it; a pack neither types it nor gives it a slot
    HY_LIGHT_PARALLEL = 2,
    HY_LIGHT_PARALLEL_SPECULAR = 3,
    HY_LIGHT_POINT = 4,
    HY_LIGHT_POINT_SPECULAR = 5,
    HY_LIGHT_PSEUDO_POINT = 6,
    HY_LIGHT_TARGET_SPOT = 7,
};

// Type codes the setters write into the handle's first word.
constexpr uint32_t HY_LIGHT_CODE_AMBIENT = 0;
constexpr uint32_t HY_LIGHT_CODE_PARALLEL = 1;
constexpr uint32_t HY_LIGHT_CODE_POINT = 2;
constexpr uint32_t HY_LIGHT_CODE_TARGET_SPOT = 7;
constexpr uint32_t HY_LIGHT_CODE_PSEUDO_POINT = 18;

// Light-context slots a pack uses: 1 the ambient light, 3 upward the lights.
constexpr KfLightSlot HY_LIGHT_SLOT_AMBIENT = 1;
constexpr KfLightSlot HY_LIGHT_SLOT_FIRST = 3;
constexpr KfLightSlot HY_LIGHT_SLOT_LAST = 10;

constexpr int HY_LIGHT_PACK_LIGHTS = 8;

// Bits of a pack's mask.
constexpr uint32_t HY_LIGHT_MASK_AMBIENT = 0x1;
constexpr uint32_t HY_LIGHT_MASK_EMISSION = 0x2;
constexpr uint32_t HY_LIGHT_MASK_ALL = 0x3FF;
constexpr uint32_t HyLightMaskBit(int index) { return 0x4u << index; }

// Each channel into 0..1; a NaN becomes 0.
void _clipColor(KfColorNNGL* c);

class HyLightMotion;

// A light: a light-context handle and a framework kind.
class HyLight : public HyContainer {
public:
    HyLight();
    HyLight(void* chunk, HyLightType kind);
    ~HyLight() override;

    void PreMoveChunk(void*, const void*) override {}
    void PostMoveChunk(const void*, void*) override {}

    int SetLightAmbient(const KfColorNNGL* color);
    int SetLightParallel(const KfVectorNNGL* direction, const KfColorNNGL* color);
    void SetLightParallelSpecular(const KfVectorNNGL* direction, const KfColorNNGL* color,
                                  const KfColorNNGL* specular);
    void SetLightPoint(const KfVectorNNGL* position, const KfColorNNGL* color, float nearRange,
                       float farRange);
    void SetLightPointSpecular(const KfVectorNNGL* position, const KfColorNNGL* color,
                               const KfColorNNGL* specular, float nearRange, float farRange);
    void SetLightPseudoPoint(const KfVectorNNGL* position, const KfColorNNGL* color,
                             float nearRange, float farRange);
    void SetLightTargetSpot(const KfVectorNNGL* position, const KfVectorNNGL* target,
                            const KfColorNNGL* color, float nearRange, float farRange,
                            int innerAngle, int outerAngle);

    void SetLightType(HyLightType kind) { m_kind = kind; }
    HyLightType GetLightType() const { return HyLightType(m_kind); }
    void SetColor(const KfColorNNGL* c) { KflSetLightDiffuseColor(&m_handle, c); }
    void GetColor(KfColorNNGL* c) const { KflGetLightDiffuseColor(c, &m_handle); }
    void SetSpecular(const KfColorNNGL* c) { KflSetLightSpecularColor(&m_handle, c); }
    void GetSpecular(KfColorNNGL* c) const { KflGetLightSpecularColor(c, &m_handle); }
    void SetColorRGBA(float r, float g, float b, float a);
    void SetSpecularRGBA(float r, float g, float b, float a);
    void SetVector(const KfVectorNNGL* v) { KflSetLightVector(&m_handle, v); }
    void GetVector(KfVectorNNGL* v) const;
    void SetPoint(const KfVectorNNGL* v) { KflSetLightPosition(&m_handle, v); }
    void GetPoint(KfVectorNNGL* v) const;
    void SetTarget(const KfVectorNNGL* v) { KflSetLightTarget(&m_handle, v); }
    void GetTarget(KfVectorNNGL* v) const;
    void SetInnerAngle(int a) { KflSetLightInnerAngle(&m_handle, a); }
    int GetInnerAngle() const { return KflGetLightInnerAngle(&m_handle); }
    void SetOuterAngle(int a) { KflSetLightOuterAngle(&m_handle, a); }
    int GetOuterAngle() const { return KflGetLightOuterAngle(&m_handle); }
    void SetRange(float nearRange, float farRange);
    void SetRangeNear(float nearRange);
    void SetRangeFar(float farRange);
    void GetRange(float* nearRange, float* farRange) const;
    float GetRangeNear() const { return KflGetLightRangeNear(&m_handle); }
    float GetRangeFar() const { return KflGetLightRangeFar(&m_handle); }
    void SetIntensity(float i) { KflSetLightIntensity(&m_handle, i); }
    float GetIntensity() const { return KflGetLightIntensity(&m_handle); }

    // 0 when the light or the motion is not ready.
    int ExecMotion(HyLightMotion* motion);
    // Evaluates the motion at its frame and applies it; 0 without a work buffer.
    int _execNnMotion(HyLightMotion* motion);
    // Turns a model-renderer light into this light; 1 when its kind is handled.
    int _setNnLight(const NNS_LIGHTPTR* light);

    void _initialize();

    KfLightHandle m_handle;
    int m_kind;

private:
    void _store(const KfLightNNGL* record, HyLightType kind);
};

// The lights a render environment applies: an ambient light and up to eight lights,
// each on a numbered slot of the light context. Plain record, copied whole; it never
// owns its lights.
struct HyLightPack {
    uint32_t mask;
    HyLight* ambient;
    HyLight* emission; // kept, never applied
    HyLight* lights[HY_LIGHT_PACK_LIGHTS];
    int slots[HY_LIGHT_PACK_LIGHTS];

    void _setLightAmbient(HyLight* light) { ambient = light; }
    void _setLightEmission(HyLight* light) { emission = light; }
    void _setLight(int index, HyLight* light);
    int _updateLightSlot();
    void _setup(const KfMatrixNNGL* matrix, unsigned int mask) const;
    void _setupLightMask(unsigned int mask) const;
};
static_assert(sizeof(HyLightPack) == 4 + 4 + 4 + 8 * 4 + 8 * 4);
static_assert(offsetof(HyLightPack, lights) == 12);
static_assert(offsetof(HyLightPack, slots) == 44);

// The light record and light motion of a model-data chunk, left where they lie.
class HyNnLightMotion {
public:
    explicit HyNnLightMotion(void* chunk);
    ~HyNnLightMotion();

    int SetUp(void* chunk);
    int Cleanup();
    void init();

    NNS_LIGHTPTR* m_light;
    NNS_MOTION* m_motion;
};

// A light motion: a container over a model-data chunk holding a light and its motion,
// with its own current frame.
class HyLightMotion : public HyContainer {
public:
    // `length`, when not 0, bounds the chunk as the container's copy does.
    explicit HyLightMotion(void* chunk, unsigned int length = 0);
    ~HyLightMotion() override;

    void PreMoveChunk(void*, const void*) override {}
    void PostMoveChunk(const void*, void*) override {}

    void SetFrame(float frame) { m_frame = frame; }
    float GetFrame() const { return m_frame; }
    HyLightMotion* AddFrame(float amount);
    float GetMaxMotionFrame() const;
    float GetMinMotionFrame() const;

    HyNnLightMotion* m_nn;
    float m_frame;
};

extern "C" {
int _hyLightSystemOpenLibrary();
int _hyLightSystemCloseLibrary();
}
// Switches light-context slots 1 to 10 off.
void _lightOff();

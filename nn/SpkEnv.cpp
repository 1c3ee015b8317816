/*
 * Builds and owns one drawing environment: the constructor makes the matrix stack, camera and
 * light slots, and the destructor releases them. The matrix and camera calls test for a missing
 * part and then do nothing or answer null or 0, so an environment marked SPK_STATUS_PART_FAILED
 * can still be called. CheckInnerScreen works from the camera and screen size as they were last
 * set.
 */
#include "nn/SpkEnv.h"

#include <cstring>

#include "nn/SpkCamera.h"
#include "nn/SpkMath.h"
#include "nn/SpkMatrixStack.h"

namespace {

void SetLens(SpkCamera* camera, int fovy, float zNear, float zFar, float aspect)
{
    camera->m_fovy = fovy;
    camera->m_near = zNear;
    camera->m_far = zFar;
    camera->m_aspect = aspect;
}

// The application's camera is the reference the changed flag is measured from.
void Settle(SpkCamera* camera)
{
    camera->UpdateMatrix();
    camera->m_changed = 0;
}

} // namespace

SpkEnv::SpkEnv(int depth, unsigned int lights)
    : m_stack(nullptr), m_camera(nullptr), m_lightCount(lights), m_lights(nullptr), m_fogSwitch(0),
      m_fogColor{0.0f, 0.0f, 0.0f, 0.0f}, m_fogStart(300.0f), m_fogEnd(1000.0f), m_backColor(0),
      m_screenWidth(1024), m_screenHeight(768), m_shadowMapDraw(0), m_shadowMapKind(0),
      m_polygonOffsetFactor(0.0f), m_polygonOffsetUnits(0.0f), m_reserved2(0)
{
    m_tag = SPK_TAG_SPANGLE_BASE;
    m_ambient = SpColorReal{0.0f, 0.0f, 0.0f, 0.0f};
    SpkMatrixUnit(&m_projection);
    m_stack = new _spkMatrixStack(depth < 0 ? 64u : unsigned(depth));
    // A stack that failed inside is discarded, so a non-null m_stack can be used without looking
    // at its status.
    if (m_stack && (m_stack->m_status & SPK_STATUS_PART_FAILED)) {
        delete m_stack;
        m_stack = nullptr;
    }
    m_camera = new SpkCamera;
    if (!m_stack || !m_camera) {
        m_status |= SPK_STATUS_PART_FAILED;
    }
    // The slots live in the layer heap with everything else the layer makes.
    if (lights > 0 && lights <= 0xFFFFFFFFu / sizeof(_spkSpangleLightData)) {
        // The bound above keeps the byte count within 32 bits: at 72 bytes a slot, up to 59652323
        // slots pass.
        m_lights = static_cast<_spkSpangleLightData*>(_spkAlloc(lights * unsigned(sizeof(_spkSpangleLightData))));
    }
    if (m_lights) {
        std::memset(m_lights, 0, lights * sizeof(_spkSpangleLightData));
    } else {
        // A zero count keeps GetEmptyLightData from walking a null array. Missing lights do not
        // set the failed status.
        m_lightCount = 0;
    }
}

SpkEnv::~SpkEnv()
{
    delete m_stack;
    delete m_camera;
    _spkFree(m_lights);
}

SpMatrix* SpkEnv::GetCurrentMatrix() { return m_stack ? m_stack->m_current : nullptr; }

void SpkEnv::SetCurrentMatrix(const SpMatrix* m)
{
    if (m_stack) {
        *m_stack->m_current = *m;
    }
}

SpMatrix* SpkEnv::PushMatrix() { return m_stack ? m_stack->Push() : nullptr; }

SpMatrix* SpkEnv::PopMatrix() { return m_stack ? m_stack->Pop() : nullptr; }

void SpkEnv::SetApplicationCamera(SpVector* position, SpVector* target, SpVector* up, int fovy, float zNear,
                                  float zFar, float aspect)
{
    if (!m_camera) {
        return;
    }
    m_camera->SetPosition(position);
    m_camera->SetTarget(target);
    m_camera->SetUpVector(up);
    SetLens(m_camera, fovy, zNear, zFar, aspect);
    Settle(m_camera);
}

void SpkEnv::SetApplicationCamera(SpVector* position, SpVector* target, int fovy, float zNear, float zFar,
                                  float aspect, int roll)
{
    if (!m_camera) {
        return;
    }
    m_camera->SetPosition(position);
    m_camera->SetTarget(target);
    SetLens(m_camera, fovy, zNear, zFar, aspect);
    m_camera->SetRoll(roll);
    Settle(m_camera);
}

// The slot is not marked here: until the caller sets in_use, the next call answers the same slot.
_spkSpangleLightData* SpkEnv::GetEmptyLightData()
{
    for (unsigned int i = 0; i < m_lightCount; ++i) {
        if (m_lights[i].in_use == 0) {
            return &m_lights[i];
        }
    }
    return nullptr;
}

int SpkEnv::CheckInnerScreen(SpVector* centre, float radius, float* screenX, float* screenY)
{
    if (!m_camera) {
        return 0;
    }
    const float w = float(m_screenWidth), h = float(m_screenHeight);
    const float t = SpkTan(m_camera->m_fovy / 2);
    const float f = h / (2.0f * t);
    SpVector v;
    SpkMatrixCalcPoint(&v, m_camera->GetMatrix(), centre);
    // Scales by the depth of the sphere's far side. With h 768 and t 0.5, f is 768; a centre at z
    // -10 with radius 2 gives a = 768 / 12 = 64. On a screen 1024 wide, x = 10 still passes, as
    // (10 - 2) * 64 + 512 is exactly 1024.
    const float a = -f / (v.z - radius);
    if ((v.y - radius) * -a + h / 2.0f < 0.0f || (v.y + radius) * -a + h / 2.0f > h ||
        (v.x + radius) * a + w / 2.0f < 0.0f || (v.x - radius) * a + w / 2.0f > w) {
        return 0;
    }
    // The centre itself may be off the screen: in that case x comes out as 512 + 10 * 64 = 1152.
    // Both outputs stay untouched when the answer is 0.
    if (screenX) {
        *screenX = w / 2.0f + v.x * a;
    }
    if (screenY) {
        *screenY = h / 2.0f - v.y * a;
    }
    return 1;
}

void SpkEnv::SetCurentFogParam()
{
    // Colour and range are sent even when the switch is 0.
    SpkFogSetSwitch(m_fogSwitch);
    SpkFogSetColor(&m_fogColor);
    SpkFogSetRange(m_fogStart, m_fogEnd);
}

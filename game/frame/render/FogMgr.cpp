/*
 * Sets the game environment's fog at once or eases its colour and distances towards a goal. FogSet
 * either writes straight through Apply or records start and goal values, and Main then blends
 * between them until the time runs out. The free functions reach the manager through pFogMgr,
 * which the constructor sets.
 */
#include "game/frame/render/FogMgr.h"

#include <initializer_list>
#include <new>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HySystem.h"

CFogMgr* pFogMgr = nullptr;

namespace {

constexpr float kByteToUnit = 0.003921569f;

HyEnv* GameEnv() { return EnvMgr_GetEnvPtr(ENVMGR_GAME_ENV); }

// Packs as 0xRRGGBB and truncates, so 0.5 becomes 127. The mask keeps the low byte, so components
// have to lie in 0 to 1.
int32_t PackColor(const float rgb[3])
{
    return int32_t(uint32_t(int(rgb[0] * 255.0f) & 0xFF) << 16 | uint32_t(int(rgb[1] * 255.0f) & 0xFF) << 8 |
                   uint32_t(int(rgb[2] * 255.0f) & 0xFF));
}

void SetFogBit(HyEnv* env, bool on)
{
    // Runs before m_attribute is read, so the bit lands in the attribute that is current after the
    // call.
    env->_stackAttribute();
    for (HyAttribute* a : {env->m_attribute, &env->m_attributeB})
        a->control = on ? a->control | HY_ATTR_FOG : a->control & ~HY_ATTR_FOG;
}

} // namespace

CFogMgr::CFogMgr(MlTask* parent)
    : MlTask(parent), m_Active(0), m_Remaining(0), m_Duration(0), m_ToColor{0, 0, 0}, m_ToStart(0), m_ToEnd(0),
      m_FromColor{0, 0, 0}, m_FromStart(0), m_FromEnd(0)
{
    pFogMgr = this;
}

CFogMgr::~CFogMgr()
{
    if (pFogMgr == this)
        pFogMgr = nullptr;
}

// Needs a non-null environment; FogSet and Main both test for it first.
void CFogMgr::Apply(const float rgb[3], float start, float end)
{
    HyEnv* env = GameEnv();
    SetFogBit(env, true);
    const int32_t packed = PackColor(rgb);
    for (HyAttribute* a : {env->m_attribute, &env->m_attributeB}) {
        if (start != end) {
            a->fogFar = end;
            a->fogNear = start;
            a->fogParam3 = 0.0f;
            a->fogParam4 = 1.0f;
        }
        a->fogColor = packed;
    }
    HySystemSetBackColor(rgb);
}

int CFogMgr::FogSet(float r, float g, float b, float start, float end, unsigned ease, float frames)
{
    HyEnv* env = GameEnv();
    if (!env)
        return 0;
    const float rgb[3] = {r, g, b};
    // Easing needs fog that is already on, because the starting colour and distances are read back
    // from the current attribute. This branch only records the change; the next Main starts
    // applying it.
    if (ease && (env->m_attribute->control & HY_ATTR_FOG)) {
        const HyAttribute* a = env->m_attribute;
        const uint32_t packed = uint32_t(a->fogColor);
        m_Active = 1;
        m_Remaining = m_Duration = frames;
        for (int i = 0; i < 3; ++i)
            m_ToColor[i] = rgb[i];
        m_ToStart = start;
        m_ToEnd = end;
        m_FromColor[0] = float((packed >> 16) & 0xFF) * kByteToUnit;
        m_FromColor[1] = float((packed >> 8) & 0xFF) * kByteToUnit;
        m_FromColor[2] = float(packed & 0xFF) * kByteToUnit;
        m_FromStart = a->fogNear;
        m_FromEnd = a->fogFar;
        return 1;
    }
    Apply(rgb, start, end);
    // Cancels an ease in progress, which would otherwise overwrite these values on the next Main.
    m_Active = 0;
    return 1;
}

// Eases on through a pause as well: the scene keeps its atmosphere moving under the
// tutorial's captions and the continue countdown.
void CFogMgr::Main()
{
    HyEnv* env = GameEnv();
    // With the fog bit off an ease is held, not dropped: m_Remaining stays put and the change
    // resumes once SetFogEnable sets the bit again.
    if (!m_Active || !env || !(env->m_attribute->control & HY_ATTR_FOG))
        return;
    m_Remaining -= FrameRateMgr_GetDiffByVcntf();
    // c is the share of the old fog still left: 45 of 60 frames remaining gives 0.75. A duration
    // of 0 gives 0, so the goal is reached in one step.
    float c = m_Duration > 0.0f ? m_Remaining / m_Duration : 0.0f;
    if (!(c > 0.0f)) {
        c = 0.0f;
        m_Active = 0;
    }
    float rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = m_FromColor[i] * c + m_ToColor[i] * (1.0f - c);
    Apply(rgb, m_FromStart * c + m_ToStart * (1.0f - c), m_FromEnd * c + m_ToEnd * (1.0f - c));
}

int CFogMgr::FogOff()
{
    HyEnv* env = GameEnv();
    if (!env)
        return 0;
    SetFogBit(env, false);
    m_Active = 0;
    return 1;
}

void CFogMgr::SetFogEnable(unsigned on)
{
    if (HyEnv* env = GameEnv())
        SetFogBit(env, on != 0);
}

int CFogMgr::GetFogEnable() const
{
    HyEnv* env = GameEnv();
    return env && (env->m_attribute->control & HY_ATTR_FOG) ? 1 : 0;
}

void new_FogMgr(MlTask* parent) { new (std::nothrow) CFogMgr(parent); }

int FogMgr_FogOff() { return pFogMgr ? pFogMgr->FogOff() : 0; }

void FogMgr_SetFogEnable(unsigned on)
{
    if (pFogMgr)
        pFogMgr->SetFogEnable(on);
}

int FogMgr_GetFogEnable() { return pFogMgr ? pFogMgr->GetFogEnable() : 0; }

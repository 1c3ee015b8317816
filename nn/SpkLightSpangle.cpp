/*
 * Evaluates a light under its motion on a ServerExec call and copies the result into a slot of the
 * current environment. AttachResource supplies the light and motion, the constructor the work
 * block; ServerExec does nothing until all three are there. It then picks a setter by kind, and
 * the setter gets a slot from FreeSlot, has TakeHead fill the common part and adds its own fields.
 */
#include "nn/SpkLightSpangle.h"

#include <cstring>
#include <initializer_list>

#include "nn/SpkEnv.h"
#include "nn/SpkEssence.h"
#include "nnlib/Light/nnLight.h"

namespace {

// Room for the largest light record after the work block's head.
unsigned int WorkBytes()
{
    // The kind is not known until an essence is attached, so one block is sized for the largest: a
    // 16-byte head and records of 64 and 96 bytes would give 112.
    size_t largest = 0;
    for (uint32_t kind : {NND_LIGHT_PARALLEL, NND_LIGHT_POINT, NND_LIGHT_TARGET_SPOT, NND_LIGHT_ROTATION_SPOT,
                          NND_LIGHT_TARGET_DIRECTIONAL, NND_LIGHT_ROTATION_DIRECTIONAL, NND_LIGHT_STANDARD_GL}) {
        const size_t bytes = nnEstimateLightBufferSize(kind);
        largest = bytes > largest ? bytes : largest;
    }
    return unsigned(sizeof(NNS_LIGHTPTR) + largest);
}

_spkSpangleLightData* FreeSlot(const NNS_LIGHTPTR* light)
{
    if (light == nullptr || light->light == nullptr || _gpCurrentEnv == nullptr)
        return nullptr;
    return _gpCurrentEnv->GetEmptyLightData();
}

// The setters pass the slot's own kind number, 0 for parallel and 1 for point, not the NND_LIGHT_
// constant.
void TakeHead(_spkSpangleLightData* slot, uint32_t kind, const NNS_LIGHT_HEAD& head)
{
    slot->in_use = 1;
    slot->kind = kind;
    std::memcpy(slot->color, head.color, sizeof slot->color);
    slot->intensity = head.intensity;
}

} // namespace

SpkSpangleLight::SpkSpangleLight() : m_light(nullptr), m_lightMotion(nullptr), m_work(nullptr)
{
    m_tag = SPK_TAG_SPANGLE_LIGHT;
    const unsigned int bytes = WorkBytes();
    m_work = static_cast<NNS_LIGHTPTR*>(SpkHeapAlloc(bytes, 0));
    if (m_work != nullptr)
        SpkMemSet(m_work, 0, bytes);
}

// Only the work block is freed; the light and motion are borrowed from the essence.
SpkSpangleLight::~SpkSpangleLight() { SpkHeapFree(m_work, 0); }

SpkSpangleBase* SpkSpangleLight::SetUp() { return new SpkSpangleLight; }

unsigned int SpkSpangleLight::GetId() { return 7; }

int SpkSpangleLight::AttachResource(SpkEssenceBase* essence)
{
    // The tag stands in for a type check, as the static_cast below makes none. A refusal leaves an
    // earlier light attached.
    if (essence == nullptr || essence->m_tag != SPK_TAG_ESSENCE_LIGHT)
        return 0;
    auto* data = static_cast<SpkEssenceLightData*>(essence);
    m_light = data->m_light;
    m_lightMotion = data->m_motion;
    return 1;
}

void SpkSpangleLight::ServerExec()
{
    if (m_light == nullptr || m_lightMotion == nullptr || m_work == nullptr)
        return;
    nnCalcLightMotion(m_work, m_light, m_lightMotion, 0.0f);
    switch (m_work->kind & NND_LIGHT_KIND_MASK) {
    case NND_LIGHT_PARALLEL: SetParallelLight(m_work); break;
    case NND_LIGHT_POINT: SetPointLight(m_work); break;
    default: break;
    }
}

// Writes the direction only; the slot's position and falloff stay as found.
void SpkSpangleLight::SetParallelLight(NNS_LIGHTPTR* light)
{
    _spkSpangleLightData* slot = FreeSlot(light);
    if (slot == nullptr)
        return;
    const auto* p = static_cast<const NNS_LIGHT_PARALLEL*>(light->light);
    TakeHead(slot, 0, p->head);
    slot->direction[0] = p->direction.x;
    slot->direction[1] = p->direction.y;
    slot->direction[2] = p->direction.z;
}

void SpkSpangleLight::SetPointLight(NNS_LIGHTPTR* light)
{
    _spkSpangleLightData* slot = FreeSlot(light);
    if (slot == nullptr)
        return;
    const auto* p = static_cast<const NNS_LIGHT_POINT*>(light->light);
    TakeHead(slot, 1, p->head);
    slot->position[0] = p->position.x;
    slot->position[1] = p->position.y;
    slot->position[2] = p->position.z;
    slot->falloff_start = p->fallOffStart;
    slot->falloff_end = p->fallOffEnd;
}

void SpkSpangleLight::SetSpecularLight(NNS_LIGHTPTR*) {}

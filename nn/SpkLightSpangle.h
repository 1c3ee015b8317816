// The light spangle: publishes the light of a light essence, evaluated under its
// light motion, into a free light slot of the current environment every frame.
#pragma once

#include <cstdint>

#include "nn/SpkSpangleBase.h"

struct NNS_LIGHTPTR;
struct NNS_MOTION;

constexpr uint32_t SPK_TAG_SPANGLE_LIGHT = SpkMakeTag("SBLT");

class SpkSpangleLight : public SpkSpangleBase {
public:
    SpkSpangleLight();
    ~SpkSpangleLight() override;

    // A new light spangle from the layer heap; null without memory.
    static SpkSpangleBase* SetUp();
    static unsigned int GetId();

    // Keeps a light essence's light and light motion: 1. Other essences: 0.
    int AttachResource(SpkEssenceBase* essence) override;
    // With a light and its motion: the motion at frame 0 into the work block, which
    // is published by its kind (parallel or point; others are not published).
    void ServerExec() override;

    // Into the first free slot of the current environment; nothing when none is free.
    void SetPointLight(NNS_LIGHTPTR* light);
    void SetParallelLight(NNS_LIGHTPTR* light);
    void SetSpecularLight(NNS_LIGHTPTR* light);

    NNS_LIGHTPTR* m_light;
    NNS_MOTION* m_lightMotion;
    NNS_LIGHTPTR* m_work; // the evaluated light: its head, then the record
};

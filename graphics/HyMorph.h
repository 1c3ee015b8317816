// Morph containers: a morph-target list (HyMorphTarget), a morph motion that drives
// the targets' weights (HyMorphMotion), and a morph driven by rates set by hand
// (HyMorph). A morph binds an object (SetNnObj) and a target list (SetTarget), and
// owns the morphable copy of the object, the weights and the pliable object of the
// copy.
#pragma once

#include <cstdint>

#include "graphics/HyContainer.h"
#include "kf_varn/KfShape.h"
#include "nnlib/DrawObj/nnPliable.h"
#include "nnlib/nnTypes.h"

constexpr uint32_t HY_TAG_MORPH_TARGET = IzMakeTag("HMRT");
constexpr uint32_t HY_TAG_MORPH_MOTION = IzMakeTag("HMMT");
constexpr uint32_t HY_TAG_MORPH = IzMakeTag("HMRP");

// Per-component morph kinds of the math library; the calls that take one do nothing.
enum KfMorphType : int32_t {};

class HyMorphTarget : public HyContainer {
public:
    HyMorphTarget(void* file, unsigned int length = 0);
    ~HyMorphTarget() override;

    void PreMoveChunk(void*, const void*) override {}
    void PostMoveChunk(const void*, void*) override {}

    const NNS_MORPHTARGETLIST* GetTargetList() const
    {
        return static_cast<const NNS_MORPHTARGETLIST*>(m_shape);
    }

    KfShapeHandle m_shape;  // the target list in the copy
    int32_t m_valid;
};
static_assert(sizeof(HyMorphTarget) == 56);

// What the morph motion and the morph share: the handle, the bound object and the
// pliable object, and the building of the morph from a target list.
class HyMorphBase : public HyContainer {
public:
    void PreMoveChunk(void*, const void*) override {}
    void PostMoveChunk(const void* old_chunk, void* new_chunk) override;

    // Binds the object whose vertices are morphed.
    void SetNnObj(NNS_OBJECT* object) { m_nnObject = object; }

    KfMorphHandle m_handle;  // morph object, morph motion, target's shape, weights, count
    int32_t m_valid;
    NNS_OBJECT* m_nnObject;
    NNS_PLIABLEOBJ* m_pliable;

    void* GetMorphObject() const { return reinterpret_cast<void*>(uintptr_t(m_handle.reserved0)); }
    int32_t GetTargetCount() const { return int32_t(m_handle.reserved4); }

protected:
    HyMorphBase(void* file, unsigned int length, uint32_t tag);
    ~HyMorphBase() override;
    // Frees the pliable object (its GL buffers first when asked), the weights and the
    // morph object, and unbinds the target.
    void _FreeMorph(bool deleteBuffers);
    // Builds the morph of the bound object for the target: 1, or 0 with nothing built
    // and notification 68 (targets that do not fit the object) or 70.
    int _SetTarget(HyMorphTarget* target, bool deleteBuffers);
};
static_assert(sizeof(HyMorphBase) == 80);

class HyMorphMotion : public HyMorphBase {
public:
    HyMorphMotion(void* file, unsigned int length = 0);
    ~HyMorphMotion() override;

    int SetTarget(HyMorphTarget* target) { return _SetTarget(target, true); }
    // End frame of the morph motion; 0 when not valid.
    float GetMaxMotionFrame() const;
};

class HyMorph : public HyMorphBase {
public:
    HyMorph();
    ~HyMorph() override;

    // The weights are the blend rates, all 0 afterwards. The index is not used.
    int SetTarget(HyMorphTarget* target) { return _SetTarget(target, false); }
    int SetTarget(int, HyMorphTarget* target) { return _SetTarget(target, false); }
    // 1, or 0 for an index outside the targets.
    int SetRate(int index, float rate);
    int SetRateAll(float rate);
    // The rate of the target; 0 outside the targets. The float is not used.
    float GetRate(int index, float);
    int SetRate(int, KfMorphType, float) { return 1; }
    int GetRate(float*, int, KfMorphType) { return 1; }
};

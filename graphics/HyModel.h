// Containers of model data that data banks deliver: a model (HyModel) and a node
// motion (HyMotion). Each keeps its own relocated copy of its model data file and
// exposes the records 3D objects, shots and draw commands need.
//
// The copy comes from outside (banks, effect data): it is run through the image
// checker before anything relocates or reads it, and a refused copy leaves the
// container failed with the "bad chunk" notification.
#pragma once

#include <cstdint>

#include "graphics/HyContainer.h"
#include "graphics/HyNnObject.h"

class HyMotion;

constexpr uint32_t HY_TAG_MODEL = IzMakeTag("HMDL");
constexpr uint32_t HY_TAG_MOTION = IzMakeTag("HMOT");

// The container's chunk copy when it is a model data image the checker accepts and
// its first data chunk (when `firstTag` is not 0) carries that tag; null otherwise.
void* _hyCheckedNnChunk(const HyContainer* container, uint32_t firstTag);

class HyModel : public HyContainer {
public:
    // `length`, when not 0, is the number of bytes the file occupies (the bank item).
    HyModel(void* file, unsigned int bindBuffers, unsigned int length = 0);
    // Shares the source's geometry and animates its own copy of the materials.
    HyModel(HyModel* source, HyMotion* materialMotion);
    // A heap copy of the source's object.
    explicit HyModel(HyModel* source);
    ~HyModel() override;

    void PreMoveChunk(void*, const void*) override {}
    void PostMoveChunk(const void*, void*) override {}
    int GetVersion() const override { return 0; }

    NNS_OBJECT* GetNnObject();
    NNS_TEXFILELIST* GetNnTexFileList();
    NNS_MORPHTARGETLIST* GetMorphTarget();
    // The object's bounding radius; 0 without an object.
    float GetRadius();
    unsigned int GetVertexNum() const;
    // 1 when this is a material-motion model and the motion was applied at the frame.
    int ExecMaterialMotion(HyMotion* motion, float frame);
    int SearchNode(unsigned int) { return 0; }

    HyNnObject* GetNnObjectWrapper() const { return m_nnObject; }

    HyNnObject* m_nnObject;
    int32_t m_owned;  // the wrapper is this model's; the getters answer only then
    int32_t m_nodeCount;

private:
    void _Adopt(HyNnObject* wrapper);
};
static_assert(sizeof(HyModel) == 60);

class HyMotion : public HyContainer {
public:
    HyMotion(void* file, unsigned int length = 0);
    ~HyMotion() override;

    void PreMoveChunk(void*, const void*) override {}
    void PostMoveChunk(const void*, void*) override {}
    int GetVersion() const override { return 0; }

    // Start and end frame of the motion; 0 when the motion is not valid.
    float GetStartMotionFrame() const;
    float GetMaxMotionFrame() const;
    int GetMotionLoopType() const { return 0; }
    // The node's matrix under this motion at the frame (no base matrix): 1, or 0 when
    // the motion or the model's object is missing or the node is not the model's.
    int GetLocalMatrix(KfMatrixNNGL* out, const HyModel* model, float frame, int node) const;
    NNS_MOTION* GetNnMotion() const;

    HyNnMotion* m_nnMotion;
    int32_t m_valid;
};
static_assert(sizeof(HyMotion) == 56);

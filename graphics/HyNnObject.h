// The framework's wrappers of a model object (HyNnObject) and of a motion
// (HyNnMotion), with the global model-drawing state every model draw passes on and
// the two node matrix stacks all draws share.
#pragma once

#include <cstdint>

#include "graphics/HyMatrixShot.h"
#include "graphics/HyModelRagdoll.h"
#include "graphics/HyNnBin.h"
#include "graphics/HyNnMotion.h"
#include "kf_varn/KfGraphicsServices.h"
#include "kf_varn/KfShape.h"
#include "kf_varn/KfTypes.h"
#include "nnlib/DrawObj/nnObjectCopy.h"
#include "nnlib/DrawObj/nnPliable.h"
#include "nnlib/Texture/nnTexList.h"

// ---------------------------------------------------------------------------
// Global model-drawing state.

// Bit 34 (4 in the high word) of the draw flags holds back the CPU skinning step.
constexpr uint64_t HY_NNOBJ_DRAWFLAG_NO_PLIABLE = 1ULL << 34;

// Flags handed to every model object draw; 0xF0000 at program start.
uint64_t HyNnObjectGetDrawFlag();
// The framework's own mask-and-set of the flags: (flags AND mask) OR value. The
// libraries below reach it as HyNnObjectSetDrawFlag while the framework runs.
void _hyNnObjectSetDrawFlag(uint64_t mask, uint64_t value);
// The draw type handed to every draw; its low 3 bits pick the object kinds a pass draws.
void HyNnObjectSetDrawType(unsigned keep, unsigned set);
unsigned HyNnObjectGetDrawType();
unsigned HyNnObjectSetCsFlag(unsigned keep, unsigned set);
unsigned HyNnObjectGetCsFlag();
// Fragment lights for shaders: (a AND 3) at bit 16, (b AND 3) at bit 18.
void HyNnSetShaderFragmentLightNum(int a, int b);
// *a = bits 16-17; *b is always 0; returns 0.
int HyNnGetShaderFragmentLightNum(int* a, int* b);
uint64_t HyNnGetShaderFragmentLightFlag();
// 1: matrix palettes always calculated (opaque pass); 0: duplicates may reuse them.
void HyNnObjectSetCalcMtxFlag(unsigned flag);
unsigned HyNnObjectGetCalcMtxFlag();
void HyNnObjectSetDuplicateFlag(unsigned flag);
unsigned HyNnObjectGetDuplicateFlag();
// Frees the two stack buffers; the next HyNnObject sets the stacks up again.
void HyNnObjectFinish();

constexpr int HY_NNOBJ_STACK_DEPTH = 256;
extern NNS_MATRIX_STACK gMtxStack;
extern NNS_MATRIX_STACK gMtxRagStack;
extern NNS_MATRIX* pMtxStackBuf;
extern NNS_MATRIX* pMtxRagStackBuf;

// ---------------------------------------------------------------------------
// Wrappers.

class HyMorph;
class HyMorphMotion;

class HyNnObject {
public:
    HyNnObject();
    // Relocates the file (checked by its loader) and sets the object up from it.
    HyNnObject(void* file, unsigned bindBuffers);
    // A material-motion object: its own materials, animated by the motion, over the
    // source's geometry.
    HyNnObject(HyNnObject* source, HyNnMotion* materialMotion);
    // A heap copy of the object.
    explicit HyNnObject(NNS_OBJECT* object);
    ~HyNnObject();
    HyNnObject(const HyNnObject&) = delete;
    HyNnObject& operator=(const HyNnObject&) = delete;

    void init();
    int Setup(void* file, unsigned bindBuffers);
    void SetupMatMotObj(NNS_OBJECT* source, NNS_MOTION* motion);
    void SetupDuplicateNNSObject(NNS_OBJECT* object);
    void Cleanup();

    static void* _allocTexList(unsigned n);
    static void _freeTexList(void* buffer);

    void GetNodeMatrix(KfMatrixNNGL* out, int node);
    void GetNodeMatrixMotion(KfMatrixNNGL* out, int node, HyNnMotion* motion, float frame);
    int ExecMaterialMotion(HyNnMotion* motion, float frame);
    unsigned GetVertexNum();
    // 1 = calculate the palette, 0 = keep the earlier pass's: in a pass that does not
    // always calculate palettes, a duplicate with an object kind the pass does not
    // draw keeps them. `object` is the NNS_OBJECT's address (32-bit).
    static unsigned _hyNnGetModelCalcMtxFlag(unsigned object);

    // Pose into the shot's node matrices and palette under `base`; `pre` (optional)
    // multiplied in front of every palette matrix. Skipped by the skip rule.
    void Calc(const KfMatrixNNGL* pre, const KfMatrixNNGL* base, HyNnMatrixShot* shot);
    void CalcMotion(const KfMatrixNNGL* pre, const KfMatrixNNGL* base, HyNnMotion* motion, float frame,
                    HyNnMatrixShot* shot);
    // rate 0 gives motion A, 1 motion B. The pose lists come from the system allocator;
    // without them nothing is calculated.
    void CalcMotionLink(const KfMatrixNNGL* pre, const KfMatrixNNGL* base, HyNnMotion* motionA,
                        float frameA, HyNnMotion* motionB, float frameB, float rate, HyNnMatrixShot* shot);
    // Morphs the morph's object (built by its SetTarget) from this object with the
    // morph's rates; the morph-motion form evaluates the weights from the morph
    // motion at the frame first. Nothing before SetTarget or without a morph.
    void CalcMorph(HyMorph* morph, HyNnMatrixShot* shot);
    void CalcMorphMotion(HyMorphMotion* morphMotion, float frame, HyNnMatrixShot* shot);
    // The CPU skinning step into the pliable object, unless the draw flags hold it back.
    void CalcPliable(HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable);

    // Draws with the global draw type and flags and the shot's node status list.
    // With a pliable object (and the CPU skinning not held back) the skinned
    // subobjects come from the pliable object's work lists and the rest from the
    // palette.
    void DrawCalculated(HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable);
    // The posed object as a shadow volume (black, depth function GL_LEQUAL).
    void DrawCalculatedShadowVolume(HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable);
    // The same for the morph object of a morph or morph motion.
    void DrawCalculatedMorph(HyMorph* morph, HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable);
    void DrawCalculatedMorphMotion(HyMorphMotion* morphMotion, HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable);
    // Poses the palette and the status list by the motion at the frame with the
    // ragdoll overrides (table ended by node -1) taking nodes from `ragdollMatrices`,
    // then draws with the unmasked draw type; with a pliable object (and the CPU
    // skinning not held back) the pliable object is skinned from that palette and
    // drawn too. Uses the shared stacks.
    void DrawRagDoll(const KfMatrixNNGL* base, HyNnMotion* motion, float frame, HyNnMatrixShot* shot,
                     const KfMatrixNNGL* ragdollMatrices, const NnRagdollOverride* ragdollTable,
                     NNS_PLIABLEOBJ* pliable);
    void DrawInitialPose(HyNnMatrixShot* shot, const KfMatrixNNGL* base);
    // One draw of `count` initial-pose copies, copy i under base x matrices[i].
    void DrawMultitude(const KfMatrixNNGL* base, const KfMatrixNNGL* matrices, int count);
    void DrawMultitudeMatrixPalette(const NNS_MATRIX* const* palettes, int count);
    void DrawInitialPoseShadowVolume() {}
    void DrawChain() {}

    NNS_OBJECT* m_object;
    NNS_TEXFILELIST* m_texFileList;
    _NNS_TEXLIST* m_texList;
    NNS_OBJECT_MEASURE m_measure;
    void* m_texListBuf;
    int32_t m_matMotFlag;
    int32_t m_duplicateFlag;
    NNS_MORPHTARGETLIST* m_morphTargetList;
    NNS_OBJECT* m_sourceObject;
    // Read by the draw of a matrix shot: nodes first..last get the value as status,
    // the single node status 1; -1 = none.
    int32_t m_nodeStatusValue;
    int32_t m_nodeStatusFirst;
    int32_t m_nodeStatusLast;
    int32_t m_hiddenNode;
};

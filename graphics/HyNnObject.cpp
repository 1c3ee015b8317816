/*
 * Wraps one model object: takes it from a loaded file, or builds a material-motion object or a
 * duplicate, then poses and draws it. Posing fills a matrix shot with node matrices and makes the
 * palette from them; the DrawCalculated calls only read the shot, so it must be posed first.
 * Morphs are calculated from the model's object into the morph's own object and drawn with the
 * same palette. The two matrix stacks are shared between instances, and the draw type and draw
 * flags are read from global settings when a call needs them.
 */
#include "graphics/HyNnObject.h"

#include "graphics/HyDraw.h"

#include <cstring>

#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/Material/nnMaterialMotion.h"
#include "nnlib/Morph/nnMorph.h"
#include "nnlib/Node/nnNode.h"
#include "nnlib/Shader/nnShader.h"
#include "graphics/HyMorph.h"
#include "graphics/HyNnStandardShader.h"
#include "system/IzHeap.h"

namespace {

constexpr unsigned kStackBytes = HY_NNOBJ_STACK_DEPTH * sizeof(NNS_MATRIX);
// A change of stack depth or matrix layout that alters the 16 KiB total stops the build here.
static_assert(kStackBytes == 16384);

// The end entry of a shader flag table has both words set.
constexpr uint32_t kFlagTableEnd = 0xFFFFFFFFu;
// Bit 2 of a table entry's high word is for objects drawn with a matrix palette on
// the GPU side only.
constexpr uint32_t kHighFlagPaletteShader = 0x4;

// The system allocator logs a null pointer handed back to it.
void Free(void* p)
{
    if (p != nullptr)
        IzHeapFree(p, 0);
}

// Every constructor comes here through init, but once both buffers exist nothing more is done.
// After a failed allocation the next object tries again for the missing buffer only, and a stack
// that already had its buffer is set up anew on it.
void SetUpStacks()
{
    if (pMtxStackBuf != nullptr && pMtxRagStackBuf != nullptr)
        return;
    if (pMtxStackBuf == nullptr)
        pMtxStackBuf = static_cast<NNS_MATRIX*>(IzHeapAlloc(kStackBytes, 0));
    if (pMtxRagStackBuf == nullptr)
        pMtxRagStackBuf = static_cast<NNS_MATRIX*>(IzHeapAlloc(kStackBytes, 0));
    if (pMtxStackBuf != nullptr)
        nnSetUpMatrixStack(&gMtxStack, pMtxStackBuf, HY_NNOBJ_STACK_DEPTH);
    if (pMtxRagStackBuf != nullptr)
        nnSetUpMatrixStack(&gMtxRagStack, pMtxRagStackBuf, HY_NNOBJ_STACK_DEPTH);
}

// The palette from the node matrices, with `pre` in front of every entry.
void PaletteFromNodes(const KfMatrixNNGL* pre, const NNS_OBJECT* object, HyNnMatrixShot* shot)
{
    nnCalcMatrixPaletteMatrixList(shot->palette, object, shot->nodes, nullptr);
    // The product is written over the palette in place. shot->nodes is left alone, so node
    // matrices read from the shot do not include pre.
    if (pre != nullptr)
        nnCalcMatrixPaletteMultiplyMatrix(shot->palette, pre, shot->palette, object->matrixCount);
}

bool Calculates(const NNS_OBJECT* object)
{
    // The null test has to come first: the flag function answers 1 for a null object, which would
    // let the callers go on without one.
    return object != nullptr &&
           HyNnObject::_hyNnGetModelCalcMtxFlag(unsigned(reinterpret_cast<uintptr_t>(object))) != 0;
}

} // namespace

// ---------------------------------------------------------------------------
// HyNnObject.

HyNnObject::HyNnObject() { init(); }

HyNnObject::HyNnObject(void* file, unsigned bindBuffers)
{
    // init has to run before Setup, because the morph-target reader leaves m_morphTargetList
    // untouched when the file has no target list.
    init();
    Setup(file, bindBuffers);
}

HyNnObject::HyNnObject(HyNnObject* source, HyNnMotion* materialMotion)
{
    init();
    // Both wrappers must exist, but the object or motion inside them may be null; the result is
    // then a wrapper without an object.
    SetupMatMotObj(source->m_object, materialMotion->m_motion);
}

HyNnObject::HyNnObject(NNS_OBJECT* object)
{
    init();
    SetupDuplicateNNSObject(object);
}

HyNnObject::~HyNnObject() { Cleanup(); }

// Overwrites the pointers without releasing anything, so it is fit for constructors only; a
// wrapper already in use goes through Cleanup.
void HyNnObject::init()
{
    m_object = nullptr;
    m_texFileList = nullptr;
    m_texList = nullptr;
    m_texListBuf = nullptr;
    m_sourceObject = nullptr;
    m_morphTargetList = nullptr;
    SetUpStacks();
    nnSetUpObjectMeasure(&m_measure);
    m_matMotFlag = 0;
    m_duplicateFlag = 0;
    m_nodeStatusValue = -1;
    m_nodeStatusFirst = -1;
    m_nodeStatusLast = -1;
    m_hiddenNode = -1;
}

int HyNnObject::Setup(void* file, unsigned bindBuffers)
{
    // This call relocates the image and the next one expects it relocated, so the two cannot be
    // swapped.
    smpBinSetUpObject(&m_object, &m_texFileList, file);
    smpBinSetUpMorphTargetList3(&m_morphTargetList, file);

    // A file without an object has nothing to register, bind or measure.
    if (m_object != nullptr) {
        // The count is taken before registering so that new profiles show as a difference. With 12
        // before and 12 after, nothing is built; with 14 after and synch mode 0, the standard
        // shaders are built here.
        const int32_t profiles = nnGetCurrentShaderProfileNumberGL();
        HyNnRegistObjectShaderProfiles(m_object, HyNnGetShaderFlagTable());
        if (HyNnGetBuildShaderSynchMode() == 0 && nnGetCurrentShaderProfileNumberGL() != profiles)
            HyNNBuildStandardShader();
        // bindBuffers is not remembered: Cleanup goes by the object's NND_OBJECT_IN_BUFFER flag
        // when it decides whether buffers are to be deleted.
        if (bindBuffers != 0 && !(m_object->flags & NND_OBJECT_NO_BUFFER))
            nnBindBufferObjectDirectGL(m_object, 0);
    }

    if (m_texFileList != nullptr) {
        const int32_t n = m_texFileList->count;
        m_texListBuf = _allocTexList(unsigned(n));
        // If the buffer could not be allocated, m_texList stays as init or Cleanup left it, null,
        // while m_texFileList is still set.
        if (m_texListBuf != nullptr)
            nnSetUpTexlist(&m_texList, n, m_texListBuf);
    } else {
        m_texList = nullptr;
    }

    // Reset even for a file without an object, so that the measure of an earlier Setup does not
    // linger.
    nnSetUpObjectMeasure(&m_measure);
    if (m_object != nullptr)
        nnCalcObjectMeasure(&m_measure, nullptr, m_object, nullptr, nullptr, NND_SUBOBJ_ALL, 0, 0);
    return 1;
}

// Gives the wrapper an object of its own for a material motion to write to. The source is kept
// because ExecMaterialMotion calculates from it each time, so it must outlive this wrapper. With a
// null input or a failed allocation the flag is still set but m_object is null, and
// ExecMaterialMotion returns 0.
void HyNnObject::SetupMatMotObj(NNS_OBJECT* source, NNS_MOTION* motion)
{
    void* buffer = nullptr;
    if (source != nullptr && motion != nullptr) {
        buffer = IzHeapAlloc(unsigned(nnCalcMaterialMotionObjectBufferSize(source, motion)), 0);
        if (buffer != nullptr)
            nnInitMaterialMotionObject(static_cast<NNS_OBJECT*>(buffer), source, motion);
    }
    m_matMotFlag = 1;
    m_object = static_cast<NNS_OBJECT*>(buffer);
    m_sourceObject = source;
}

void HyNnObject::SetupDuplicateNNSObject(NNS_OBJECT* object)
{
    void* copy = nullptr;
    if (object != nullptr) {
        copy = IzHeapAlloc(unsigned(nnCalcObjectSize(object)), 0);
        if (copy != nullptr)
            nnCopyObject(copy, object, 0);
    }
    // Tells Cleanup that the object is this wrapper's own heap block; one from Setup lies in the
    // file's memory and must not be freed.
    m_duplicateFlag = 1;
    m_object = static_cast<NNS_OBJECT*>(copy);
}

void HyNnObject::Cleanup()
{
    if (m_matMotFlag) {
        // The pointer is cleared right after the free, so the duplicate branch below cannot free
        // the same block again.
        Free(m_object);
        m_object = nullptr;
        m_sourceObject = nullptr;
        m_matMotFlag = 0;
    } else if (m_object != nullptr && (m_object->flags & NND_OBJECT_IN_BUFFER)) {
        // An object from a file loses only its GL buffers. The file must still be loaded at this
        // point, as the object and its flags are read from it.
        nnDeleteBufferObjectGL(m_object);
    }
    if (m_duplicateFlag) {
        Free(m_object);
        m_duplicateFlag = 0;
    }
    m_object = nullptr;
    m_texFileList = nullptr;
    m_texList = nullptr;
    // The list lay in the released file.
    m_morphTargetList = nullptr;
    _freeTexList(m_texListBuf);
    // The flags and pointers are all reset, so the destructor can follow an explicit Cleanup
    // without freeing anything twice.
    m_texListBuf = nullptr;
    m_nodeStatusValue = -1;
    m_nodeStatusFirst = -1;
    m_nodeStatusLast = -1;
    m_hiddenNode = -1;
}

void* HyNnObject::_allocTexList(unsigned n) { return IzHeapAlloc(unsigned(nnEstimateTexlistSize(int32_t(n))), 0); }

void HyNnObject::_freeTexList(void* buffer) { Free(buffer); }

// With the unit matrix as base, the result is the node's matrix in the model's own space, without
// any placement in the world.
void HyNnObject::GetNodeMatrix(KfMatrixNNGL* out, int node) { nnCalcNodeMatrix(out, m_object, node, &nngUnitMatrix); }

void HyNnObject::GetNodeMatrixMotion(KfMatrixNNGL* out, int node, HyNnMotion* motion, float frame)
{
    nnCalcNodeMatrixMotion(out, m_object, node, motion->m_motion, frame, &nngUnitMatrix);
}

int HyNnObject::ExecMaterialMotion(HyNnMotion* motion, float frame)
{
    // Only an object built by SetupMatMotObj qualifies: one from a file or a duplicate has no
    // source to calculate from.
    if (!m_matMotFlag || m_object == nullptr)
        return 0;
    nnCalcMaterialMotion(m_object, m_sourceObject, motion->m_motion, frame);
    return 1;
}

unsigned HyNnObject::GetVertexNum()
{
    if (m_object == nullptr)
        return 0;
    // Measured afresh into a local, because Setup fills m_measure but the material-motion and
    // duplicate constructors do not.
    NNS_OBJECT_MEASURE measure;
    nnSetUpObjectMeasure(&measure);
    nnCalcObjectMeasure(&measure, nullptr, m_object, nullptr, nullptr, NND_SUBOBJ_ALL, 0, 0);
    return measure.vertices;
}

unsigned HyNnObject::_hyNnGetModelCalcMtxFlag(unsigned object)
{
    const auto* o = reinterpret_cast<const NNS_OBJECT*>(uintptr_t(object));
    if (o == nullptr)
        return 1;
    // The last test below looks for a kind the object has and this pass does not draw. Taking two
    // kinds as bits 1 and 2, an object with both gives 0 for a draw type of 2, since bit 1 is left
    // over, and 1 for a draw type of 3. All three conditions must hold for the palette to be kept.
    const uint32_t objectType = o->flags;
    // A duplicate drawn in the translucent pass keeps the palette its opaque pass
    // made, unless this pass draws a kind the object has.
    if (HyNnObjectGetCalcMtxFlag() == 0 && HyNnObjectGetDuplicateFlag() == 1 &&
        (objectType & NND_OBJECT_DRAWKINDS & ~HyNnObjectGetDrawType()) != 0)
        return 0;
    return 1;
}

void HyNnObject::Calc(const KfMatrixNNGL* pre, const KfMatrixNNGL* base, HyNnMatrixShot* shot)
{
    // When the calculation is skipped the shot is not written at all, so it must still hold the
    // palette of an earlier pass.
    if (!Calculates(m_object))
        return;
    nnCalcMatrixList(shot->nodes, m_object, base);
    PaletteFromNodes(pre, m_object, shot);
}

void HyNnObject::CalcMotion(const KfMatrixNNGL* pre, const KfMatrixNNGL* base, HyNnMotion* motion, float frame,
                            HyNnMatrixShot* shot)
{
    if (!Calculates(m_object))
        return;
    // Only the source of the node matrices differs from Calc; pre again goes into the palette
    // alone.
    nnCalcMatrixListMotion(shot->nodes, m_object, motion->m_motion, frame, base);
    PaletteFromNodes(pre, m_object, shot);
}

void HyNnObject::CalcMotionLink(const KfMatrixNNGL* pre, const KfMatrixNNGL* base, HyNnMotion* motionA,
                                float frameA, HyNnMotion* motionB, float frameB, float rate,
                                HyNnMatrixShot* shot)
{
    if (!Calculates(m_object))
        return;
    const int n = m_object->nodeCount > 0 ? m_object->nodeCount : 0;
    // Room for at least one entry is requested, so an object without nodes does not ask for 0
    // bytes.
    const unsigned bytes = unsigned(sizeof(NNS_TRS)) * unsigned(n > 0 ? n : 1);
    NNS_TRS* a = static_cast<NNS_TRS*>(IzHeapAlloc(bytes, 0));
    NNS_TRS* b = static_cast<NNS_TRS*>(IzHeapAlloc(bytes, 0));
    NNS_TRS* link = static_cast<NNS_TRS*>(IzHeapAlloc(bytes, 0));
    if (a != nullptr && b != nullptr && link != nullptr) {
        // Both motions become lists of translation, rotation and scale per node and are blended in
        // that form. Matrices are built only from the blend, because mixing finished matrices
        // would distort the rotations.
        nnCalcTRSListMotion(a, m_object, motionA->m_motion, frameA);
        nnCalcTRSListMotion(b, m_object, motionB->m_motion, frameB);
        nnLinkMotion(link, a, b, n, rate);
        nnCalcMatrixListTRSList(shot->nodes, m_object, link, base);
        PaletteFromNodes(pre, m_object, shot);
    }
    // Reached whether or not the allocations succeeded, as Free skips null. If one of them failed,
    // the shot keeps its earlier contents.
    Free(a);
    Free(b);
    Free(link);
}

// ---------------------------------------------------------------------------
// Morphs and the pliable object.

namespace {

// The morph handle's words: the morph object, the morph motion, the target's shape
// handle (holding its target list), the weights.
NNS_OBJECT* MorphObject(const KfMorphHandle* h) { return reinterpret_cast<NNS_OBJECT*>(uintptr_t(h->reserved0)); }

const NNS_MORPHTARGETLIST* MorphTargets(const KfMorphHandle* h)
{
    // The word points at the target container's shape handle, so one more step leads to the list.
    // It is 0 until a target is set and again after the morph is freed.
    const auto* shape = reinterpret_cast<const KfShapeHandle*>(uintptr_t(h->reserved2));
    return shape != nullptr ? static_cast<const NNS_MORPHTARGETLIST*>(*shape) : nullptr;
}

// The same mask with which HyMorph.cpp sizes and initialises the morph object; the two belong
// together.
constexpr uint32_t kMorphAll = 0x3FF;

// The calculation and the draws of a pliable object both ask here, so the draw flag should not
// change between them: clearing it after a skipped CalcPliable would draw a stale object.
bool Pliable(const NNS_PLIABLEOBJ* pliable)
{
    return pliable != nullptr && !(HyNnObjectGetDrawFlag() & HY_NNOBJ_DRAWFLAG_NO_PLIABLE);
}

// Draw flags are kept as 64 bits and passed on as two words: 0x0000000400000001 becomes low 1 and
// high 4.
uint32_t Low(uint64_t flags) { return uint32_t(flags); }
uint32_t High(uint64_t flags) { return uint32_t(flags >> 32); }

// A morph and a morph motion morph alike through their handle's words.
KfMorphHandle* HandleOf(HyMorphBase* morph) { return morph != nullptr ? &morph->m_handle : nullptr; }

// The morph is built (by SetTarget) and there is an object to morph from.
bool Morphable(const NNS_OBJECT* object, const KfMorphHandle* h)
{
    return object != nullptr && h != nullptr && MorphObject(h) != nullptr && MorphTargets(h) != nullptr;
}

void CalcMorphHandle(const NNS_OBJECT* object, const KfMorphHandle* h, HyNnMatrixShot*)
{
    if (!Morphable(object, h))
        return;
    // The weights are used as they stand, whether set by hand through SetRate or written by a
    // morph motion.
    nnCalcMorphObject(MorphObject(h), object, MorphTargets(h), h->blend_rates, kMorphAll);
}

} // namespace

void HyNnObject::CalcMorph(HyMorph* morph, HyNnMatrixShot* shot) { CalcMorphHandle(m_object, HandleOf(morph), shot); }

void HyNnObject::CalcMorphMotion(HyMorphMotion* morphMotion, float frame, HyNnMatrixShot* shot)
{
    KfMorphHandle* h = HandleOf(morphMotion);
    if (!Morphable(m_object, h))
        return;
    // The motion writes this frame's weights into blend_rates, replacing what was there, and the
    // call after it morphs with them, so the order is fixed.
    nnCalcMorphMotion(h->blend_rates, MorphTargets(h), static_cast<const NNS_MOTION*>(h->morph), frame);
    CalcMorphHandle(m_object, h, shot);
}

void HyNnObject::CalcPliable(HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable)
{
    // Works from shot->palette, so the pose must be calculated first.
    if (Pliable(pliable))
        nnCalcPliableObject(pliable, shot->palette, 0);
}

// ---------------------------------------------------------------------------
// Draws.

namespace {

// Subobject kinds of the draw type: 0x100 one matrix per mesh set, 0x200 skinned.
constexpr uint32_t kDrawRigid = NND_SUBOBJ_ONEMATRIX;
constexpr uint32_t kDrawSkinned = NND_SUBOBJ_SKINNED;

// The posed draw of `object` (the model object or a morph object of it), the skinned
// part from the pliable object when there is one.
void DrawPosed(const NNS_OBJECT* object, HyNnMatrixShot* shot, const NNS_PLIABLEOBJ* pliable,
               void (*draw)(const NNS_OBJECT*, const NNS_MATRIX*, const uint32_t*, uint32_t, uint32_t, uint32_t))
{
    const uint32_t type = HyNnObjectGetDrawType();
    const uint64_t flags = HyNnObjectGetDrawFlag();
    if (Pliable(pliable)) {
        // The type is split so that no part is drawn twice: 0x300 becomes 0x100 for the ordinary
        // draw and 0x200 for the pliable object. Other bits of the type go to both.
        draw(object, shot->palette, shot->nodeStatus, type & ~kDrawSkinned, Low(flags), High(flags));
        // No palette is passed, since nnCalcPliableObject was already given it.
        nnDrawPliableObject(pliable, nullptr, shot->nodeStatus, type & ~kDrawRigid, Low(flags), High(flags));
    } else {
        draw(object, shot->palette, shot->nodeStatus, type, Low(flags), High(flags));
    }
}

// The morph object of a built morph, posed like the model.
void DrawMorph(const KfMorphHandle* h, HyNnMatrixShot* shot, const NNS_PLIABLEOBJ* pliable)
{
    // A morph that is null or was not built draws nothing; there is no fallback to the plain
    // model.
    if (h != nullptr && MorphObject(h) != nullptr)
        DrawPosed(MorphObject(h), shot, pliable, &nnDrawMorphObject);
}

} // namespace

void HyNnObject::DrawCalculated(HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable)
{
    if (m_object != nullptr)
        DrawPosed(m_object, shot, pliable, &nnDrawObject);
}

void HyNnObject::DrawCalculatedShadowVolume(HyNnMatrixShot* shot, NNS_PLIABLEOBJ*)
{
    if (m_object != nullptr && shot != nullptr) _hyNnDrawObjectSV(m_object, shot->palette, shot->nodeStatus);
}

void HyNnObject::DrawCalculatedMorph(HyMorph* morph, HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable)
{
    DrawMorph(HandleOf(morph), shot, pliable);
}

void HyNnObject::DrawCalculatedMorphMotion(HyMorphMotion* morphMotion, HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable)
{
    DrawMorph(HandleOf(morphMotion), shot, pliable);
}

void HyNnObject::DrawRagDoll(const KfMatrixNNGL* base, HyNnMotion* motion, float frame, HyNnMatrixShot* shot,
                             const KfMatrixNNGL* ragdollMatrices, const NnRagdollOverride* ragdollTable,
                             NNS_PLIABLEOBJ* pliable)
{
    // The walk runs on the shared stacks; without them (or an object) nothing is posed.
    if (m_object == nullptr || shot == nullptr || pMtxStackBuf == nullptr || pMtxRagStackBuf == nullptr)
        return;
    // The palette and node status are written directly. shot->nodes is not passed, so it keeps
    // whatever an earlier Calc put there.
    nnCalcMatrixPaletteRagdoll(shot->palette, shot->nodeStatus, m_object, motion != nullptr ? motion->m_motion : nullptr,
                               frame, base, &gMtxStack, 0, ragdollMatrices, &gMtxRagStack, ragdollTable);
    const uint32_t type = HyNnObjectGetDrawType();
    const uint64_t flags = HyNnObjectGetDrawFlag();
    nnDrawObject(m_object, shot->palette, shot->nodeStatus, type, Low(flags), High(flags));
    if (Pliable(pliable)) {
        // The palette is new in this call, so the pliable object is calculated here and needs no
        // CalcPliable beforehand.
        nnCalcPliableObject(pliable, shot->palette, 0);
        nnDrawPliableObject(pliable, nullptr, shot->nodeStatus, type, Low(flags), High(flags));
    }
}

void HyNnObject::DrawInitialPose(HyNnMatrixShot* shot, const KfMatrixNNGL* base)
{
    if (m_object == nullptr)
        return;
    // No palette is read, so no Calc call is needed. The shot serves only for its node status and
    // may be null.
    nnDrawObjectInitialPose(m_object, base != nullptr ? base : &nngUnitMatrix,
                            shot != nullptr ? shot->nodeStatus : nullptr, HyNnObjectGetDrawType(), Low(HyNnObjectGetDrawFlag()),
                            High(HyNnObjectGetDrawFlag()));
}

void HyNnObject::DrawMultitude(const KfMatrixNNGL* base, const KfMatrixNNGL* matrices, int count)
{
    // A negative count must be turned away before the allocation, where the cast to unsigned would
    // make it a huge size.
    if (m_object == nullptr || matrices == nullptr || count <= 0)
        return;
    auto* list = static_cast<NNS_MATRIX*>(IzHeapAlign(unsigned(count) * unsigned(sizeof(NNS_MATRIX)), 16, 0));
    if (list == nullptr)
        return;
    const NNS_MATRIX* b = base != nullptr ? base : &nngUnitMatrix;
    // Each entry is base times the instance matrix, in that order; swapped, the product would
    // place the instances differently.
    for (int i = 0; i < count; ++i)
        nnMultiplyMatrix(&list[i], b, &matrices[i]);
    nnDrawMultiObjectInitialPoseBaseMatrixList(m_object, list, nullptr, HyNnObjectGetDrawType(),
                                               Low(HyNnObjectGetDrawFlag()), High(HyNnObjectGetDrawFlag()), count);
    Free(list);
}

void HyNnObject::DrawMultitudeMatrixPalette(const NNS_MATRIX* const* palettes, int count)
{
    // Nothing is posed here: the array must hold count pointers, each to a palette already
    // calculated for this object.
    if (m_object == nullptr || palettes == nullptr || count < 1)
        return;
    nnDrawMultiObject(m_object, palettes, nullptr, HyNnObjectGetDrawType(), Low(HyNnObjectGetDrawFlag()),
                      High(HyNnObjectGetDrawFlag()), count);
}

uint32_t HyNnObjectHighFlag(const NNS_OBJECT* object, uint32_t high)
{
    // Without NND_OBJECT_SHADER a high word of 0x6 becomes 0x2; with it, 0x6 stays.
    return (object->flags & NND_OBJECT_SHADER) ? high : high & ~kHighFlagPaletteShader;
}

void HyNnRegistObjectShaderProfiles(const NNS_OBJECT* object, const unsigned long long* table)
{
    // Without a table nothing is registered, so Setup sees an unchanged profile count and builds
    // no shaders.
    if (table == nullptr)
        return;
    for (const unsigned long long* e = table;; ++e) {
        const uint32_t low = uint32_t(*e);
        const uint32_t high = uint32_t(*e >> 32);
        // The table carries no count, so the end entry is required. An entry with only one word
        // all ones is still registered.
        if (low == kFlagTableEnd && high == kFlagTableEnd)
            break;
        nnRegistObjectShaderProfilesGL(object, low, HyNnObjectHighFlag(object, high));
    }
}

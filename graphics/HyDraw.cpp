// Draw commands for queued models, shadow volumes and effect trunks.
#include "graphics/HyDraw.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyMorph.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyObject3D.h"
#include "graphics/HySystem.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "kf_varn/KfContext.h"
#include "kf_varn/KfMath.h"
#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/Node/nnNode.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnGL.h"
#include "nnlib/nnMath.h"
#include "system/IzHeap.h"

// Receives the name of each draw form just before an entry function calls it. Null switches the
// tracing off.
void (*_hy_draw_trace)(const char* form) = nullptr;
// The texture and unit number stay set until the next setter call. The setters only store them;
// DrawScope applies them when a model form starts to draw.
HyTexture* _hy_draw_current_texture = nullptr;
int _hy_draw_current_texture_num = -1;

void HyDrawSetTexture(HyTexture* texture)
{
    _hy_draw_current_texture = texture;
    _hy_draw_current_texture_num = -1;
}

void HyDrawSetTextureNum(HyTexture* texture, int number)
{
    // The number is not checked here. DrawScope compares it with the texture's unit count at draw
    // time and skips a unit that does not exist.
    _hy_draw_current_texture = texture;
    _hy_draw_current_texture_num = number;
}

namespace {

void Trace(const char* form)
{
    if (_hy_draw_trace) _hy_draw_trace(form);
}

NNS_MOTION* Nn(const HyMotion* motion) { return motion ? motion->GetNnMotion() : nullptr; }
// A null motion stays null, so the forms can pass on a record's optional motion without testing it
// first.
HyNnMotion* Wrap(HyMotion* motion) { return motion ? motion->m_nnMotion : nullptr; }

// Steps 1 and 2 of every form: the texture and context, and the shader flag of the
// draw flags while this model draws. Undone by the destructor.
class DrawScope {
public:
    // The model may be null here: the object is then null too and the shader test below is
    // skipped. The forms still check the model first, because they use its wrapper directly.
    explicit DrawScope(HyModel* model) : m_object(model ? model->GetNnObject() : nullptr)
    {
        if (_hy_draw_current_texture) {
            _hy_draw_current_texture->_setup(1);
            const int n = _hy_draw_current_texture_num;
            // The number -1 set by HyDrawSetTexture fails the first test, so only the texture's
            // own set-up runs. With 4 units, numbers 0 to 3 can select a unit and 4 is ignored.
            if (n >= 0 && n < _hy_draw_current_texture->m_unitCount && _hy_draw_current_texture->m_units[n])
                _hy_draw_current_texture->m_units[n]->_setup(1);
        }
        KfSendContext();
        // The first argument is the mask of flags to keep and the second holds the flags to add,
        // so this adds one flag and leaves the others alone.
        if (m_object && (m_object->flags & NND_OBJECT_SHADER)) _hyNnObjectSetDrawFlag(~0ULL, HY_NNOBJ_DRAWFLAG_NO_PLIABLE);
    }
    // Clears the flag whether or not the constructor set it. The flag is therefore off after every
    // form that makes a DrawScope, even if it was on before, and early returns need no clean-up of
    // their own.
    ~DrawScope() { _hyNnObjectSetDrawFlag(~HY_NNOBJ_DRAWFLAG_NO_PLIABLE, 0); }
    const NNS_OBJECT* object() const { return m_object; }

private:
    const NNS_OBJECT* m_object;
};

// Whether the object's palette and status list are made in this sub-pass: by the
// object's own rule, in every sub-pass but for a duplicate in the translucent one that
// has a kind this sub-pass does not draw (the opaque sub-pass drew it and made them this
// frame). So a model drawn in the translucent sub-pass alone, a fading one among them,
// makes its own rather than showing those of whatever frame last drew it opaque, or none.
bool CalculatesHere(const NNS_OBJECT* object)
{
    return HyNnObject::_hyNnGetModelCalcMtxFlag(unsigned(reinterpret_cast<uintptr_t>(object))) != 0;
}

// In the sub-pass that calculates palettes, the shot's hide flags become the status list.
void HideFromFlags(const NNS_OBJECT* object, HyNnMatrixShot* shot)
{
    // Outside the calculating sub-pass the list is left alone, so the values made earlier stay in
    // use.
    if (!shot || !shot->nodeStatus || !CalculatesHere(object)) return;
    // Every entry is rewritten, so anything an earlier step left in the list is lost; steps that
    // add to the list must run after this one. Without a flag array all nodes become 0, which
    // means shown.
    for (int i = 0; i < shot->nodeCount; ++i)
        shot->nodeStatus[i] = (shot->nodeFlags && (shot->nodeFlags[i] & HY_SHOT_NODE_HIDDEN)) ? 1u : 0u;
}

void InitialPoseStatus(const NNS_OBJECT* object, HyNnMatrixShot* shot, const KfMatrixNNGL* mv, unsigned flags)
{
    // Has no CalculatesHere test, so it runs in each sub-pass that draws the model, after
    // HideFromFlags has filled the list.
    if (object && shot && shot->nodeStatus) nnCalcNodeStatusListInitialPose(shot->nodeStatus, object, mv, flags);
}

// nnDrawObject takes the 64-bit draw flags as two 32-bit halves, which this function and the next
// one supply.
uint32_t DrawLow() { return uint32_t(HyNnObjectGetDrawFlag()); }
uint32_t DrawHigh() { return uint32_t(HyNnObjectGetDrawFlag() >> 32); }

} // namespace

// ---------------------------------------------------------------------------
// Model forms.

int HyDrawModel(HyModel* model, const KfMatrixNNGL* mv, HyNnMatrixShot* shot, NNS_PLIABLEOBJ*)
{
    // In all the model forms, 0 means that nothing was drawn and 1 that the draw calls were made.
    if (!model || !model->GetNnObjectWrapper()) return 0;
    // 1 = wholly outside the view; partly visible objects are drawn.
    if (nnCheckObjectClip(model->GetNnObject(), mv) == 1) return 0;
    // Made only after the clip test, so a model outside the view changes neither the texture nor
    // the draw flags.
    DrawScope scope(model);
    HyNnObject* nn = model->GetNnObjectWrapper();
    // Calc must come first because the draw below reads the palette from the same shot. The status
    // steps sit between them: hide flags first, then the initial pose pass over the same list.
    nn->Calc(nullptr, mv, shot);
    HideFromFlags(scope.object(), shot);
    InitialPoseStatus(scope.object(), shot, mv, 17);
    nn->DrawInitialPose(shot, mv);
    return 1;
}

int HyDrawMotion(HyModel* model, HyMotion* motion, float frame, const KfMatrixNNGL* mv, HyNnMatrixShot* shot,
                 NNS_PLIABLEOBJ* pliable)
{
    if (!model || !model->GetNnObjectWrapper()) return 0;
    DrawScope scope(model);
    HyNnObject* nn = model->GetNnObjectWrapper();
    nn->CalcMotion(nullptr, mv, Wrap(motion), frame, shot);
    // Works on the shot that CalcMotion has just been given, so it belongs after the pose and
    // before the draw that takes both.
    if (pliable) nn->CalcPliable(shot, pliable);
    HideFromFlags(scope.object(), shot);
    nn->DrawCalculated(shot, pliable);
    return 1;
}

int HyDrawMotionLink(HyModel* model, HyMotion* link, float linkFrame, HyMotion* motion, float frame, float rate,
                     const KfMatrixNNGL* mv, HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable)
{
    if (!model || !model->GetNnObjectWrapper()) return 0;
    DrawScope scope(model);
    HyNnObject* nn = model->GetNnObjectWrapper();
    // The callee takes the complement of the blend rate: a rate of 0.25 is passed as 0.75. Every
    // linked form here does the same, so change them together.
    nn->CalcMotionLink(nullptr, mv, Wrap(link), linkFrame, Wrap(motion), frame, 1.0f - rate, shot);
    if (pliable) nn->CalcPliable(shot, pliable);
    HideFromFlags(scope.object(), shot);
    nn->DrawCalculated(shot, pliable);
    return 1;
}

int HyDrawRagdoll(HyModel* model, const HyEnvEntryModel* record, const KfMatrixNNGL* mv, HyNnMatrixShot* shot,
                  NNS_PLIABLEOBJ* pliable)
{
    if (!model || !model->GetNnObjectWrapper() || !record) return 0;
    DrawScope scope(model);
    // One call both calculates and draws, so there is no separate status step here and the shot's
    // hide flags are not applied by this form.
    model->GetNnObjectWrapper()->DrawRagDoll(mv, Wrap(record->motion), record->ragdollFrame, shot,
                                             static_cast<const KfMatrixNNGL*>(record->ragdollMatrices),
                                             static_cast<const NnRagdollOverride*>(record->ragdollTable), pliable);
    return 1;
}

int HyDrawModelMultitude(HyModel* model, const KfMatrixNNGL* matrices, int count, const KfMatrixNNGL* mv,
                         HyNnMatrixShot*, NNS_PLIABLEOBJ*)
{
    // A missing matrix array or a count of zero or less draws nothing, and it is refused before
    // any texture or flag is touched.
    if (!model || !model->GetNnObjectWrapper() || !matrices || count <= 0) return 0;
    DrawScope scope(model);
    model->GetNnObjectWrapper()->DrawMultitude(mv, matrices, count);
    return 1;
}

namespace {

// qsort hands no context to its comparison function, so the direction travels in this variable. It
// must be set before each sort.
bool g_translucentSort = false;

int CompareInstances(const void* a, const void* b)
{
    // The sorted elements are themselves pointers to palettes, so each argument is a pointer to a
    // pointer.
    const auto* pa = *static_cast<const NNS_MATRIX* const*>(a);
    const auto* pb = *static_cast<const NNS_MATRIX* const*>(b);
    // Dropped instances: first when drawing farthest first, last otherwise.
    if (!pa || !pb) {
        // Two dropped instances must compare equal; otherwise the answer would depend on the
        // argument order and qsort would have no consistent ordering to work with.
        if (pa == pb) return 0;
        return (!pa) == g_translucentSort ? -1 : 1;
    }
    // Element 14 is the z translation of the palette's first matrix, so an instance is placed by
    // that one matrix alone. For z of -10 and -5, the translucent order puts -10 first and the
    // other order puts -5 first.
    const float za = pa->m[14], zb = pb->m[14];
    if (za == zb) return 0;
    // View space looks down -z: the farther instance has the smaller z.
    if (g_translucentSort) return za < zb ? -1 : 1;
    return za > zb ? -1 : 1;
}

} // namespace

int HyDrawModelMultiMotion(HyModel* model, HyMotion* motion, float frame, const KfMatrixNNGL* matrices, int count,
                           const HyMotion* const* motions, const float* frames, const KfMatrixNNGL* mv)
{
    if (!model || !model->GetNnObjectWrapper() || !matrices || count <= 0) return 0;
    const NNS_OBJECT* object = model->GetNnObject();
    // At least one matrix per instance, so that the palettes do not overlap and the sort always
    // has a first matrix to read.
    const int nodes = object->matrixCount > 0 ? object->matrixCount : 1;
    // One block holds all palettes back to back, at 64 bytes for each 4x4 float matrix: 10
    // instances of 20 matrices need 12800 bytes. Instance i starts at matrix i * nodes.
    auto* palettes = static_cast<uint8_t*>(IzHeapAlign(unsigned(count) * unsigned(nodes) * 64, 16, 0));
    auto* pointers = static_cast<const NNS_MATRIX**>(IzHeapAlloc(unsigned(count) * sizeof(void*), 0));
    if (!palettes || !pointers) {
        // Either allocation can fail alone, so whichever succeeded is given back before leaving.
        if (palettes) IzHeapFree(palettes, 0);
        if (pointers) IzHeapFree(pointers, 0);
        return 0;
    }
    auto* base = reinterpret_cast<NNS_MATRIX*>(palettes);
    DrawScope scope(model);
    for (int i = 0; i < count; ++i) {
        NNS_MATRIX* palette = base + i * nodes;
        // Null marks a dropped instance. It is stored before either continue below, so the sort
        // never reads an unset pointer.
        pointers[i] = nullptr;
        // An instance with its own motion uses it, and its own frame too if there is a frame
        // array. An instance whose entry is null falls back to the shared motion and the shared
        // frame, even when frames has a value for it.
        const HyMotion* m = (motions && motions[i]) ? motions[i] : motion;
        const float f = (motions && motions[i] && frames) ? frames[i] : frame;
        if (!m) continue;
        KfMatrixNNGL world;
        nnMultiplyMatrix(&world, mv, &matrices[i]);
        // The palette is already built from the combined view and instance matrix, so
        // DrawMultitudeMatrixPalette needs no further matrix.
        nnCalcMatrixPaletteMotion(palette, nullptr, object, Nn(m), f, &world, &gMtxStack, 0);
        // Tests the object's bounding sphere under this instance's matrix. A result of 1 leaves
        // the pointer null, which drops the instance while its slot in the array remains.
        if (nnCalcClip(&object->center, object->radius, &world) == 1) continue;
        pointers[i] = palette;
    }
    // Only a draw type whose low three bits are exactly 2 sorts farthest first. A type such as 3
    // or 7, which mixes kinds, sorts nearest first.
    g_translucentSort = (HyNnObjectGetDrawType() & 7) == 2;
    std::qsort(pointers, size_t(count), sizeof(void*), CompareInstances);
    // The count still includes the dropped instances, whose null pointers the sort has gathered at
    // one end. The palettes are freed straight after this call, so nothing may hold on to them.
    model->GetNnObjectWrapper()->DrawMultitudeMatrixPalette(pointers, count);
    if (palettes) IzHeapFree(palettes, 0);
    if (pointers) IzHeapFree(pointers, 0);
    return 1;
}

int HyDrawModelChain(HyModel* model, const _tKfDrawChain*, const KfMatrixNNGL*, HyNnMatrixShot*, NNS_PLIABLEOBJ*)
{
    if (!model || !model->GetNnObjectWrapper()) return 0;
    DrawScope scope(model);
    model->GetNnObjectWrapper()->DrawChain();
    return 1;
}

int HyDrawMatrixShot(HyModel* model, HyNnMatrixShot* nodeShot, const KfMatrixNNGL* mv, HyNnMatrixShot*,
                     NNS_PLIABLEOBJ*)
{
    // The node matrices come ready made in nodeShot, which also receives the palette and status
    // list. The second shot is not used, so nodeShot is required.
    if (!model || !model->GetNnObjectWrapper() || !nodeShot) return 0;
    HyNnObject* nn = model->GetNnObjectWrapper();
    const NNS_OBJECT* object = model->GetNnObject();
    DrawScope scope(model);
    // In the other sub-passes the palette and status list already in nodeShot are drawn again as
    // they stand.
    if (CalculatesHere(object)) {
        HideFromFlags(object, nodeShot);
        nnCalcMatrixPaletteMatrixList(nodeShot->palette, object, nodeShot->nodes, mv);
        // Overwrites an inclusive range of nodes, after the hide flags and therefore stronger than
        // them. A first node of -1 turns it off. With first 3, last 5 and 5 nodes in the shot,
        // only nodes 3 and 4 are written.
        if (nodeShot->nodeStatus && nn->m_nodeStatusFirst >= 0) {
            for (int i = nn->m_nodeStatusFirst; i <= nn->m_nodeStatusLast && i < nodeShot->nodeCount; ++i)
                nodeShot->nodeStatus[i] = uint32_t(nn->m_nodeStatusValue);
        }
        // Written last, so this single node is hidden whatever the flags or the range above said
        // about it.
        if (nodeShot->nodeStatus && nn->m_hiddenNode >= 0 && nn->m_hiddenNode < nodeShot->nodeCount)
            nodeShot->nodeStatus[nn->m_hiddenNode] = 1;
    }
    nnDrawObject(object, nodeShot->palette, nodeShot->nodeStatus, HyNnObjectGetDrawType(), DrawLow(), DrawHigh());
    return 1;
}

namespace {

int MorphDraw(HyModel* model, HyMorphBase* morph, bool isMotion, float morphFrame, int pose, HyMotion* link,
              float linkFrame, HyMotion* motion, float frame, float rate, const KfMatrixNNGL* mv, HyNnMatrixShot* shot,
              NNS_PLIABLEOBJ* pliable)
{
    // Shared body of six morph forms. A pose of 0 is the initial pose, 1 a motion and 2 two linked
    // motions; arguments that the chosen pose does not need are ignored. The order is fixed: pose,
    // morph, pliable, status list, draw.
    if (!model || !model->GetNnObjectWrapper()) return 0;
    DrawScope scope(model);
    HyNnObject* nn = model->GetNnObjectWrapper();
    if (pose == 0)
        nn->Calc(nullptr, mv, shot);
    else if (pose == 1)
        nn->CalcMotion(nullptr, mv, Wrap(motion), frame, shot);
    else
        nn->CalcMotionLink(nullptr, mv, Wrap(link), linkFrame, Wrap(motion), frame, 1.0f - rate, shot);
    // The casts are unchecked, so isMotion has to match the real type of morph. The same flag
    // picks the calculation here and the draw below, which keeps the two in step.
    if (isMotion)
        nn->CalcMorphMotion(static_cast<HyMorphMotion*>(morph), morphFrame, shot);
    else
        nn->CalcMorph(static_cast<HyMorph*>(morph), shot);
    if (pliable) nn->CalcPliable(shot, pliable);
    HideFromFlags(scope.object(), shot);
    // Only the initial pose gets this extra pass, as in HyDrawModel but with another flag value; a
    // moving model keeps the list made from its hide flags.
    if (pose == 0) InitialPoseStatus(scope.object(), shot, mv, 49);
    if (isMotion)
        nn->DrawCalculatedMorphMotion(static_cast<HyMorphMotion*>(morph), shot, pliable);
    else
        nn->DrawCalculatedMorph(static_cast<HyMorph*>(morph), shot, pliable);
    return 1;
}

} // namespace

int HyDrawModelMorph(HyModel* model, HyMorph* morph, const KfMatrixNNGL* mv, HyNnMatrixShot* shot,
                     NNS_PLIABLEOBJ* pliable)
{
    // The zeros and nulls fill the motion and link arguments, which pose 0 never reads.
    return MorphDraw(model, morph, false, 0, 0, nullptr, 0, nullptr, 0, 0, mv, shot, pliable);
}
int HyDrawMotionMorph(HyModel* model, HyMotion* motion, float frame, HyMorph* morph, const KfMatrixNNGL* mv,
                      HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable)
{
    return MorphDraw(model, morph, false, 0, 1, nullptr, 0, motion, frame, 0, mv, shot, pliable);
}
int HyDrawMotionLinkMorph(HyModel* model, HyMotion* link, float linkFrame, HyMotion* motion, float frame, float rate,
                          HyMorph* morph, const KfMatrixNNGL* mv, HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable)
{
    return MorphDraw(model, morph, false, 0, 2, link, linkFrame, motion, frame, rate, mv, shot, pliable);
}
int HyDrawModelMorphMotion(HyModel* model, HyMorphMotion* morphMotion, float morphFrame, const KfMatrixNNGL* mv,
                           HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable)
{
    return MorphDraw(model, morphMotion, true, morphFrame, 0, nullptr, 0, nullptr, 0, 0, mv, shot, pliable);
}
int HyDrawMotionMorphMotion(HyModel* model, HyMotion* motion, float frame, HyMorphMotion* morphMotion,
                            float morphFrame, const KfMatrixNNGL* mv, HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable)
{
    return MorphDraw(model, morphMotion, true, morphFrame, 1, nullptr, 0, motion, frame, 0, mv, shot, pliable);
}
int HyDrawMotionLinkMorphMotion(HyModel* model, HyMotion* link, float linkFrame, HyMotion* motion, float frame,
                                float rate, HyMorphMotion* morphMotion, float morphFrame, const KfMatrixNNGL* mv,
                                HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable)
{
    return MorphDraw(model, morphMotion, true, morphFrame, 2, link, linkFrame, motion, frame, rate, mv, shot, pliable);
}
int HyDrawMatrixShotMorphMotion(HyModel* model, HyNnMatrixShot* nodeShot, HyMorphMotion* morphMotion,
                                float morphFrame, const KfMatrixNNGL* mv, HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable)
{
    if (!model || !model->GetNnObjectWrapper() || !nodeShot) return 0;
    DrawScope scope(model);
    HyNnObject* nn = model->GetNnObjectWrapper();
    // The palette is rebuilt on each call, without the CalculatesHere test that HyDrawMatrixShot
    // makes; only the hide flags below depend on it. Morph, status and draw all use nodeShot, and
    // the separate shot goes unused.
    nnCalcMatrixPaletteMatrixList(nodeShot->palette, model->GetNnObject(), nodeShot->nodes, mv);
    nn->CalcMorphMotion(morphMotion, morphFrame, nodeShot);
    HideFromFlags(scope.object(), nodeShot);
    nn->DrawCalculatedMorphMotion(morphMotion, nodeShot, pliable);
    (void)shot;
    return 1;
}

// ---------------------------------------------------------------------------
// The model entry.

namespace {

unsigned SubPassMask(uint32_t control, unsigned drawType, const NNS_OBJECT* object)
{
    // This bit moves the whole model into the translucent sub-pass: a draw type with bit 2 gives
    // 7, so all kinds are drawn there, and a type without it gives 0. It is tested first and so
    // wins over the two bits below.
    if (control & 0x8) return (drawType & 2) ? 7u : 0u;
    // The reverse case: all kinds are drawn in a sub-pass that has bit 1 or 4, and nothing in one
    // that has bit 2 alone.
    if (control & (0x2000000 | 0x8000000)) return (drawType & 5) ? 7u : 0u;
    // Otherwise the sub-pass draws just the kinds it shares with the object. Draw type 3 and an
    // object of kind 1 give 1; no shared kind, or no object, gives 0 and the record is skipped.
    return drawType & 7 & (object ? object->flags & NND_OBJECT_DRAWKINDS : 0);
}

void DrawRecord(const HyEnvEntryModel* r, const KfMatrixNNGL* mv)
{
    HyModel* model = r->model;
    HyNnMatrixShot* shot = r->drawShot;
    // A record may fill several fields, so the order of these tests decides which form draws it.
    // For example, a record with a motion and matrices but no motions array is drawn once by
    // HyDrawMotion, and its matrices are ignored. A link motion counts only together with a
    // motion.
    if (r->ragdollFlag || r->ragdollMatrices) {
        Trace("HyDrawRagdoll");
        HyDrawRagdoll(model, r, mv, shot, r->pliable);
    } else if (r->morphMotion) {
        if (r->nodeShot) {
            Trace("HyDrawMatrixShotMorphMotion");
            HyDrawMatrixShotMorphMotion(model, r->nodeShot, r->morphMotion, r->morphMotionFrame, mv, shot, r->pliable);
        } else if (r->motion && r->linkMotion) {
            Trace("HyDrawMotionLinkMorphMotion");
            HyDrawMotionLinkMorphMotion(model, r->linkMotion, r->linkFrame, r->motion, r->motionFrame, r->linkRate,
                                        r->morphMotion, r->morphMotionFrame, mv, shot, r->pliable);
        } else if (r->motion) {
            Trace("HyDrawMotionMorphMotion");
            HyDrawMotionMorphMotion(model, r->motion, r->motionFrame, r->morphMotion, r->morphMotionFrame, mv, shot,
                                    r->pliable);
        } else {
            Trace("HyDrawModelMorphMotion");
            HyDrawModelMorphMotion(model, r->morphMotion, r->morphMotionFrame, mv, shot, r->pliable);
        }
    } else if (r->morph) {
        if (r->nodeShot) {
            Trace("HyDrawMatrixShotMorph");
            HyDrawMatrixShotMorph(model, r->nodeShot, r->morph, mv, shot, r->pliable);
        } else if (r->motion && r->linkMotion) {
            Trace("HyDrawMotionLinkMorph");
            HyDrawMotionLinkMorph(model, r->linkMotion, r->linkFrame, r->motion, r->motionFrame, r->linkRate, r->morph,
                                  mv, shot, r->pliable);
        } else if (r->motion) {
            Trace("HyDrawMotionMorph");
            HyDrawMotionMorph(model, r->motion, r->motionFrame, r->morph, mv, shot, r->pliable);
        } else {
            Trace("HyDrawModelMorph");
            HyDrawModelMorph(model, r->morph, mv, shot, r->pliable);
        }
    } else if (r->chain) {
        Trace("HyDrawModelChain");
        HyDrawModelChain(model, r->chain, mv, shot, r->pliable);
    } else if (r->motions) {
        Trace("HyDrawModelMultiMotion");
        HyDrawModelMultiMotion(model, r->motion, r->motionFrame, r->matrices, r->count, r->motions, r->frames, mv);
    } else if (r->nodeShot) {
        Trace("HyDrawMatrixShot");
        HyDrawMatrixShot(model, r->nodeShot, mv, shot, r->pliable);
    } else if (r->motion && r->linkMotion) {
        Trace("HyDrawMotionLink");
        HyDrawMotionLink(model, r->linkMotion, r->linkFrame, r->motion, r->motionFrame, r->linkRate, mv, shot,
                         r->pliable);
    } else if (r->motion) {
        Trace("HyDrawMotion");
        HyDrawMotion(model, r->motion, r->motionFrame, mv, shot, r->pliable);
    } else if (r->matrices) {
        Trace("HyDrawModelMultitude");
        HyDrawModelMultitude(model, r->matrices, r->count, mv, shot, r->pliable);
    } else {
        Trace("HyDrawModel");
        HyDrawModel(model, mv, shot, r->pliable);
    }
}

} // namespace

int _hyEntryDrawModel(HyEnvEntry* entry, HyEnv* env)
{
    const auto* first = static_cast<const HyEnvEntryModel*>(entry->work->data);
    if (!first) return 1;
    // The first record's attribute serves the whole list, while lights, scroll, texture and
    // duplicate flag are set again for each record.
    env->_setupAttributeModel(first->attribute);
    const uint32_t control = first->attribute ? first->attribute->control : 0;
    // The loop narrows the global draw type for each record. Masks are therefore worked out from
    // this saved value; using the current one would lose the kinds that an earlier record had
    // masked away.
    const unsigned saved = HyNnObjectGetDrawType();
    const KfMatrixNNGL* mv = static_cast<const KfMatrixNNGL*>(static_cast<const NNS_MATRIX*>(&entry->matrix->modelView));
    for (const HyEnvEntryModel* r = first; r; r = r->next) {
        const NNS_OBJECT* object = r->model ? r->model->GetNnObject() : nullptr;
        const unsigned t = SubPassMask(control, saved, object);
        if (t == 0) continue;
        // Replaces the low three bits and keeps the rest: a type of 0x13 with a mask of 1 becomes
        // 0x11.
        HyNnObjectSetDrawType(~7u, t);
        env->_setupLight(r->lightPack, r->lightMask);
        // All slots are written for every record, so no scroll is left over from the record
        // before.
        for (int i = 0; i < HY_OBJECT3D_UV_SLOTS; ++i) KfSetTextureLayerScroll(i, r->u[i], r->v[i]);
        if (r->textureNum < 0)
            HyDrawSetTexture(r->texture);
        else
            HyDrawSetTextureNum(r->texture, r->textureNum);
        // Must be set before the draw, because the rule behind CalculatesHere treats duplicates
        // differently.
        HyNnObjectSetDuplicateFlag(unsigned(r->duplicateFlag));
        DrawRecord(r, mv);
    }
    // A keep mask of 0 discards the narrowed type completely and puts the caller's value back for
    // the next entry.
    HyNnObjectSetDrawType(0, saved);
    return 1;
}

// This entry kind and the two after it draw nothing and return 1 like the other entry functions.
int _hyEntryDrawShadowVolumeModel(HyEnvEntry*, HyEnv*) { return 1; }
int _hyEntryDrawDummyModel(HyEnvEntry*, HyEnv*) { return 1; }
int _hyEntryDrawModelCollision(HyEnvEntry*, HyEnv*) { return 1; }

// ---------------------------------------------------------------------------
// Shadow volumes.

namespace {

// The entry matrix squashed onto a plane just above the ground.
void Flatten(KfMatrixNNGL* out, const KfMatrixNNGL* mv)
{
    KfVectorNNGL up;
    up.x = 0;
    // The lift is applied in the model's own space, before the squash is added to the matrix. A
    // vertex at height 2 ends up at about 0.10002, and one at height 0 at 0.1.
    up.y = 0.1f;
    up.z = 0;
    KfTranslateMatrix(out, mv, &up);
    // The height factor is tiny but not zero, since a zero would make the matrix singular and
    // leave it without an inverse.
    nnScaleMatrix(out, out, 1.0f, 0.00001f, 1.0f);
}

} // namespace

int32_t _MaterialCB(NNS_DRAWCALLBACK_VAL* val)
{
    // The material goes first because the depth test set after it must be the one in force for the
    // draw. Equal depths pass, which matters for flattened geometry whose layers nearly coincide.
    // The material's own result is returned unchanged.
    const int32_t drawn = nnPutMaterialCore(val);
    nnGetGlTable().DepthFunc(GL_LEQUAL);
    return drawn;
}

namespace {

// One face of a stencil volume: the material, then the face culled, the count step on
// passing fragments, and the winding that makes the other face the front.
int32_t StencilFace(NNS_DRAWCALLBACK_VAL* val, GLenum cull, GLenum step, GLenum front)
{
    const int32_t drawn = nnPutMaterialCore(val);
    const NnGlTable& gl = nnGetGlTable();
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(cull);
    // The three arguments cover stencil failure, depth failure and a full pass, so only visible
    // fragments change the count. GL_INCR and GL_DECR stop at the largest value and at 0 instead
    // of wrapping.
    gl.StencilOp(GL_KEEP, GL_KEEP, step);
    gl.FrontFace(front);
    return drawn;
}

} // namespace

int32_t _MaterialCB1(NNS_DRAWCALLBACK_VAL* val) { return StencilFace(val, GL_FRONT, GL_INCR, GL_CW); }
int32_t _MaterialCB2(NNS_DRAWCALLBACK_VAL* val) { return StencilFace(val, GL_BACK, GL_DECR, GL_CCW); }

void _hyNnDrawObjectSV(const NNS_OBJECT* object, const NNS_MATRIX* palette, const uint32_t* status)
{
    if (!object) return;
    // The draw flags switch the colour overrides on; these make them black for this
    // draw only, as the attribute set-up of the next model expects its own.
    const NNS_MATCTRL_COLOR diffuse = nngMatCtrlDiffuse, ambient = nngMatCtrlAmbient;
    // The callback is global like the two colours, so whatever was installed before is remembered
    // and put back after the draw.
    const NNS_MATERIAL_CALLBACK previous = nnGetMaterialCallback();
    nnSetMaterialControlDiffuse(NND_MATCTRL_REPLACE, 0, 0, 0);
    nnSetMaterialControlAmbient(NND_MATCTRL_REPLACE, 0, 0, 0);
    nnSetMaterialCallback(_MaterialCB);
    // The extra flags are added to this call's argument only; the global draw flags stay as they
    // were and need no restoring.
    nnDrawObject(object, palette, status, HyNnObjectGetDrawType(), DrawLow() | 0x300880u, DrawHigh());
    nnSetMaterialCallback(previous);
    nngMatCtrlDiffuse = diffuse;
    nngMatCtrlAmbient = ambient;
}

int HyDrawShadowVolumeModel(HyModel* model, const KfMatrixNNGL* mv, HyNnMatrixShot* shot, NNS_PLIABLEOBJ*)
{
    // The shot is required here, unlike in HyDrawModel, because its palette is written directly
    // below.
    if (!model || !model->GetNnObjectWrapper() || !shot) return 0;
    DrawScope scope(model);
    KfMatrixNNGL flat;
    Flatten(&flat, mv);
    const NNS_OBJECT* object = model->GetNnObject();
    // Passes the squashed matrix, so the whole palette lies on the ground plane. The status pass
    // below must use the same matrix to agree with it.
    nnCalcMatrixPalette(shot->palette, shot->nodeStatus, object, &flat, &gMtxStack, 0);
    InitialPoseStatus(object, shot, &flat, 17);
    model->GetNnObjectWrapper()->DrawCalculatedShadowVolume(shot, nullptr);
    return 1;
}

int HyDrawShadowVolumeMotion(HyModel* model, HyMotion* motion, float frame, const KfMatrixNNGL* mv,
                             HyNnMatrixShot* shot, NNS_PLIABLEOBJ*)
{
    if (!model || !model->GetNnObjectWrapper() || !shot) return 0;
    DrawScope scope(model);
    model->GetNnObjectWrapper()->CalcMotion(nullptr, mv, Wrap(motion), frame, shot);
    model->GetNnObjectWrapper()->DrawCalculatedShadowVolume(shot, nullptr);
    return 1;
}

int HyDrawShadowVolumeMotionLink(HyModel* model, HyMotion* link, float linkFrame, HyMotion* motion, float frame,
                                 float rate, const KfMatrixNNGL* mv, HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable)
{
    if (!model || !model->GetNnObjectWrapper()) return 0;
    DrawScope scope(model);
    HyNnObject* nn = model->GetNnObjectWrapper();
    nn->CalcMotionLink(nullptr, mv, Wrap(link), linkFrame, Wrap(motion), frame, 1.0f - rate, shot);
    nn->DrawCalculated(shot, pliable);
    return 1;
}

int HyDrawShadowVolumeMatrixShot(HyModel* model, HyNnMatrixShot* nodeShot, const KfMatrixNNGL* mv, HyNnMatrixShot*,
                                 int duplicate)
{
    if (!model || !model->GetNnObjectWrapper() || !nodeShot) return 0;
    DrawScope scope(model);
    const NNS_OBJECT* object = model->GetNnObject();
    // A record that is not a duplicate always rebuilds its palette. A duplicate does so only while
    // the calculation flag is set, and otherwise draws the palette already in nodeShot.
    if (HyNnObjectGetCalcMtxFlag() || !duplicate) {
        KfMatrixNNGL flat;
        Flatten(&flat, mv);
        nnCalcMatrixPaletteMatrixList(nodeShot->palette, object, nodeShot->nodes, &flat);
    }
    // The status list is used as it stands; this form does not turn the hide flags into it.
    _hyNnDrawObjectSV(object, nodeShot->palette, nodeShot->nodeStatus);
    return 1;
}

int _hyEntryDrawVolumeModel(HyEnvEntry* entry, HyEnv* env)
{
    const auto* first = static_cast<const HyEnvEntryModel*>(entry->work->data);
    if (!first) return 1;
    // As in _hyEntryDrawModel, the first record's attribute covers the list. The draw type is not
    // narrowed here, so no record is skipped for its kinds.
    env->_setupAttributeModel(first->attribute);
    const KfMatrixNNGL* mv = static_cast<const KfMatrixNNGL*>(static_cast<const NNS_MATRIX*>(&entry->matrix->modelView));
    for (const HyEnvEntryModel* r = first; r; r = r->next) {
        HyNnObjectSetDuplicateFlag(unsigned(r->duplicateFlag));
        // Chains cast no volume. Ragdoll and morph fields are not looked at either, so such a
        // record is drawn from whichever of its node shot, motion or initial pose comes first
        // below.
        if (r->chain) continue;
        if (r->nodeShot) {
            Trace("HyDrawShadowVolumeMatrixShot");
            HyDrawShadowVolumeMatrixShot(r->model, r->nodeShot, mv, r->drawShot, r->duplicateFlag);
        } else if (r->motion && r->linkMotion) {
            Trace("HyDrawShadowVolumeMotionLink");
            HyDrawShadowVolumeMotionLink(r->model, r->linkMotion, r->linkFrame, r->motion, r->motionFrame,
                                         r->linkRate, mv, r->drawShot, r->pliable);
        } else if (r->motion) {
            Trace("HyDrawShadowVolumeMotion");
            HyDrawShadowVolumeMotion(r->model, r->motion, r->motionFrame, mv, r->drawShot, r->pliable);
        } else if (r->matrices) {
            Trace("HyDrawShadowVolumeModelMultitude");
            HyDrawShadowVolumeModelMultitude();
        } else {
            Trace("HyDrawShadowVolumeModel");
            HyDrawShadowVolumeModel(r->model, mv, r->drawShot, r->pliable);
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Effect trunks.

namespace {

// Starts with all hooks null, and each use tests its own pointer, so effect calls do nothing until
// hooks are installed.
HyMistrelHooks _hy_mistrel_hooks = {};

} // namespace

// The table is copied, so the caller's may go away afterwards. Passing null clears every hook.
void HySetMistrelHooks(const HyMistrelHooks* hooks) { _hy_mistrel_hooks = hooks ? *hooks : HyMistrelHooks{}; }

int HyMistrelDraw(AckTrunk* trunk, const KfMatrixNNGL* matrix, unsigned int value)
{
    HyEnv* env = _hy_env_current;
    // Queuing needs a current environment, whose attribute and lights the effect takes on.
    if (!env || !trunk) return 0;
    HyEnvEntry* entry = env->_getSpkEntryEx(HY_ENV_KIND, HY_ENV_SUB_ORDINARY);
    if (!entry) return 0;
    // Called as soon as an entry has been obtained, before the work is allocated, so it does not
    // prove that the trunk will be drawn.
    if (_hy_mistrel_hooks.trunkQueued) _hy_mistrel_hooks.trunkQueued(trunk);
    auto* work = static_cast<HyMistrelWork*>(HySystemGetEntryWork(sizeof(HyMistrelWork)));
    if (!work) {
        // The entry has already been taken from the environment and is not handed back, so it is
        // blanked: no data and no callback for the later pass.
        entry->work->data = nullptr;
        entry->work->callback = nullptr;
        entry->work->bounds = 0;
        return 0;
    }
    entry->work->callback = _hyDrawMistrel;
    entry->work->data = work;
    entry->work->bounds = 0;
    work->attribute = env->m_attribute;
    env->_keepAttribute();
    if (env->m_lightPack) env->m_lightPack->_updateLightSlot();
    // The light pack and trunk are stored as pointers and must still exist when the entry is
    // drawn. The matrix below is copied, so the caller's may be a local variable.
    work->lightPack = env->m_lightPack;
    env->_keepLight();
    if (matrix)
        work->matrix = *matrix;
    else
        KfUnitMatrix(&work->matrix);
    // Entry work is filled field by field; a field added to HyMistrelWork must be set here as
    // well.
    work->trunk = trunk;
    work->value = value;
    return 1;
}

int _hyDrawMistrel(HyEnvEntry* entry, HyEnv*)
{
    const auto* work = static_cast<const HyMistrelWork*>(entry->work->data);
    // A missing trunk or hook draws nothing, yet the entry still returns 1.
    if (work && work->trunk && _hy_mistrel_hooks.serverDraw) _hy_mistrel_hooks.serverDraw(work->trunk);
    return 1;
}

int HyMistrelDrawDirectTrunkInitial(AckTrunk* trunk, const KfMatrixNNGL* matrix)
{
    // Calls the hook at once instead of queuing an entry, so no environment is needed. The result
    // is 1 even when there is nothing to call.
    if (!trunk || !_hy_mistrel_hooks.directDrawInitial) return 1;
    KfMatrixNNGL id;
    KfUnitMatrix(&id);
    // Without a caller's matrix the hook gets a local identity matrix, which is gone once this
    // function returns, so the hook must not keep the pointer.
    _hy_mistrel_hooks.directDrawInitial(trunk, matrix ? matrix : &id);
    return 1;
}

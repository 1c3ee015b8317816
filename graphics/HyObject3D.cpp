// 3D objects: state, per-node buffers, lazy node shots and queueing.
#include "graphics/HyObject3D.h"

#include <GL/gl.h>

#include <cstring>

#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyMorph.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyNotify.h"
#include "graphics/HySystem.h"
#include "graphics/HyTexture.h"
#include "kf_varn/KfMath.h"
#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/nnGL.h"
#include "nnlib/nnMath.h"

namespace {

// The model's object when the model carries NN model data.
const NNS_OBJECT* ModelObject(HyModel* model) { return model ? model->GetNnObject() : nullptr; }

// A null motion gives a null result, so an unset link or blend motion can be passed through
// without a test at the call.
NNS_MOTION* NnMotion(const HyMotion* motion) { return motion ? motion->GetNnMotion() : nullptr; }

// The pure-top target of the calculation in progress (one calculation at a time).
KfMatrixNNGL* g_pureTopTarget = nullptr;

// Installed by _calculateNodeMatrix while a shot is being made. The value is the address of the
// node's HyObject3DNodeCalc row packed into an unsigned, which relies on 32-bit pointers.
void _calculateNodeCallbackFunction(unsigned node, KfMatrixNNGL* m, unsigned value)
{
    // Copied before the node's own adjustment below, so m_pureTop holds the root matrix as the
    // pose gave it.
    if (node == 0 && g_pureTopTarget) *g_pureTopTarget = *m;
    if (value == 0) return;
    const auto* entry = reinterpret_cast<const HyObject3DNodeCalc*>(uintptr_t(value));
    HyObject3DApplyCalculateType(m, entry->type, &entry->matrix);
}

// Changes the environment's current matrix in place, in the order translation, rotation, scale,
// and skips each part that is null. The callers wrap it in PushMatrix and PopMatrix to get the old
// matrix back.
void Transform(HyEnv* env, const KfVectorNNGL* pos, const KfRotationWIN* rot, const KfVectorNNGL* scale)
{
    KfMatrixNNGL* current = env->GetCurrentMatrix();
    if (pos) KfTranslateMatrix(current, current, pos);
    if (rot) KfRotateMatrixXYZ(current, current, rot->x, rot->y, rot->z);
    if (scale) nnScaleMatrix(current, current, scale->x, scale->y, scale->z);
}

} // namespace

// Adjusts m by one of the node calculation types, using s where the type needs a second matrix.
// Floats 0 to 11 hold the three axes and floats 12 to 15 the translation; HY_NODE_CALC_NONE and
// unknown types leave m as it is.
void HyObject3DApplyCalculateType(KfMatrixNNGL* m, int type, const KfMatrixNNGL* s)
{
    float* t = m->m + 12;
    switch (type) {
    case HY_NODE_CALC_MULTIPLY: {
        // The product goes into a temporary so that m is not overwritten while it is still an
        // input.
        KfMatrixNNGL r;
        nnMultiplyMatrix(&r, m, s);
        *m = r;
        break;
    }
    case HY_NODE_CALC_REPLACE: *m = *s; break;
    case HY_NODE_CALC_TRANSLATION: std::memcpy(t, s->m + 12, 4 * sizeof(float)); break;
    // The twelve floats carry any scale in the axes along with the rotation; the translation of m
    // stays.
    case HY_NODE_CALC_ROTATION: std::memcpy(m->m, s->m, 12 * sizeof(float)); break;
    // The fourth float is set back to 1 as well, so the row is a plain zero translation whatever
    // it held before.
    case HY_NODE_CALC_CLEAR_TRANSLATION: t[0] = t[1] = t[2] = 0; t[3] = 1; break;
    case HY_NODE_CALC_CLEAR_ROTATION: {
        KfMatrixNNGL id;
        KfUnitMatrix(&id);
        std::memcpy(m->m, id.m, 12 * sizeof(float));
        break;
    }
    // The KEEP types zero the other two axes and the CLEAR types below zero just the named one. A
    // translation of (3, 5, 7) becomes (0, 0, 7) with KEEP_Z and (3, 5, 0) with CLEAR_Z.
    case HY_NODE_CALC_KEEP_Z: t[0] = t[1] = 0; break;
    case HY_NODE_CALC_KEEP_X: t[1] = t[2] = 0; break;
    case HY_NODE_CALC_KEEP_Y: t[0] = t[2] = 0; break;
    case HY_NODE_CALC_CLEAR_X: t[0] = 0; break;
    case HY_NODE_CALC_CLEAR_Y: t[1] = 0; break;
    case HY_NODE_CALC_CLEAR_Z: t[2] = 0; break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Construction.

HyObject3D::HyObject3D() : HyContainer(nullptr)
{
    // Without a model there is no node count to size buffers by, so neither a draw shot nor a
    // callback table is made here.
    _initialize();
    m_status |= HY_CONTAINER_READY;
}

HyObject3D::HyObject3D(HyModel* model) : HyContainer(nullptr) { _construct(model, nullptr, nullptr); }
HyObject3D::HyObject3D(HyModel* model, HyMotion* motion) : HyContainer(nullptr) { _construct(model, motion, nullptr); }
HyObject3D::HyObject3D(HyModel* model, HyTexture* texture) : HyContainer(nullptr)
{
    _construct(model, nullptr, texture);
}
HyObject3D::HyObject3D(HyModel* model, HyMotion* motion, HyTexture* texture) : HyContainer(nullptr)
{
    _construct(model, motion, texture);
}

// Shares the model, motion and texture pointers of the source but gets its own buffers. Frames,
// links, morphs, scrolls and node settings start at their defaults instead of being copied. The
// source must not be null.
HyObject3D::HyObject3D(HyObject3D* source) : HyContainer(nullptr)
{
    _construct(source->m_model, source->m_motion, source->m_texture);
    if (IsFailed()) return;
    m_duplicateFlag = 1;
    m_copyFlag = 1;
}

// _initialize has to come first, because SetModel and SetMotion read the old members before
// replacing them. The buffers follow SetModel since their sizes come from the model. A failed
// allocation does not stop construction, so users of the draw shot and callback table must expect
// null.
void HyObject3D::_construct(HyModel* model, HyMotion* motion, HyTexture* texture)
{
    _initialize();
    if (IsFailed()) return;
    SetModel(model);
    SetMotion(motion);
    m_texture = texture;
    m_textureNum = -1;
    _allocMatrixShot();
    _allocNnNodeFlag();
    m_pliable = nullptr;
    m_status |= HY_CONTAINER_READY;
}

// Nulls the buffer pointers without freeing them, so it is meant for a freshly constructed object;
// on a live one it would leak what the object holds.
void HyObject3D::_initialize()
{
    m_tag = HY_TAG_OBJECT3D;
    m_dataType = 0;
    m_deleteDelay = 0;
    m_lightMask = 0x3FF;
    m_model = nullptr;
    m_texture = nullptr;
    m_motion = nullptr;
    m_motionFrame = 0;
    m_textureNum = -1;
    m_morph = nullptr;
    m_morphMotion = nullptr;
    m_morphMotionFrame = 0;
    m_linkMotion = nullptr;
    m_linkFrame = 0;
    m_linkRate = 0;
    for (int i = 0; i < HY_OBJECT3D_UV_SLOTS; ++i) m_u[i] = m_v[i] = 0;
    m_drawShot = nullptr;
    m_callbacks = nullptr;
    m_pliable = nullptr;
    m_duplicateFlag = 0;
    m_ragdollFlag = 0;
    m_ragdollMatrices = nullptr;
    m_ragdollTable = nullptr;
    m_ragdollFrame = 0;
    m_child = nullptr;
    m_nextObject = nullptr;
    m_higherRankLink = 0;
    m_blendMotion = nullptr;
    m_blendFrame = 0;
    m_prevMotion = nullptr;
    m_prevFrame = 0;
    m_nodeShot = nullptr;
    // Starts dirty so that the first calculation builds a pose even if no setter is called.
    m_poseDirty = 1;
    m_postureA = nullptr;
    m_postureB = nullptr;
    m_postureMotion = nullptr;
    m_postureLinkReady = 0;
    m_nodeFlags = nullptr;
    m_nodeCalc = nullptr;
    KfUnitMatrix(&m_pureTop);
    m_copyFlag = 0;
}

namespace {

// Buffers are made on first use (or never, without a model), so an object may hold
// none; without a global heap the system library reports a null free as an illegal
// call.
template <typename T>
void FreeHeld(T*& buffer)
{
    if (buffer)
        HySystemHeapFree(buffer);
    // With the pointer null, a second call does nothing and the allocators that test for null can
    // make the buffer again.
    buffer = nullptr;
}

} // namespace

// Frees the buffers this object allocated. The model, motions, texture, morphs and child objects
// are borrowed pointers and are left to their owners.
HyObject3D::~HyObject3D()
{
    // The GL buffers go first, because the call that deletes them needs the structure freed on the
    // next line.
    if (m_pliable) {
        nnDeleteBufferPliableObjectGL(m_pliable);
        HySystemHeapFree(m_pliable);
    }
    FreeHeld(m_callbacks);
    _freeAllMemory();
    FreeHeld(m_drawShot);
}

// Overwrites m_drawShot without looking at the old value, so callers make sure it is null first:
// the constructor through _initialize, SetModel through FreeHeld.
int HyObject3D::_allocMatrixShot()
{
    const NNS_OBJECT* object = ModelObject(m_model);
    if (!object) return 0;
    auto* shot = static_cast<HyNnMatrixShot*>(HySystemHeapAlloc(unsigned(HyMatrixShotGetSize(object))));
    if (!shot) return 0;
    HyInitMatrixShot(shot, object);
    m_drawShot = shot;
    return 1;
}

int HyObject3D::_allocNnNodeFlag()
{
    const int n = GetNodeCount();
    if (n <= 0) return 0;
    m_callbacks = static_cast<_tHyNnTree*>(HySystemHeapAlloc(unsigned(n) * sizeof(_tHyNnTree)));
    if (!m_callbacks) return 0;
    // Zeroed entries mean that no node has its callback flag set until one is asked for.
    std::memset(m_callbacks, 0, unsigned(n) * sizeof(_tHyNnTree));
    return 1;
}

// Makes the node shot on first use and keeps it afterwards, so a call with the shot in place
// returns 1 at once. It returns 0 without model data or memory.
int HyObject3D::_allocNodeMemory()
{
    if (m_nodeShot) return 1;
    const NNS_OBJECT* object = ModelObject(m_model);
    if (!object) return 0;
    m_nodeShot = static_cast<HyNnMatrixShot*>(HySystemHeapAlloc(unsigned(HyMatrixShotGetSize(object))));
    if (!m_nodeShot) return 0;
    HyInitMatrixShot(m_nodeShot, object);
    return 1;
}

int HyObject3D::_allocLinkMemory()
{
    const NNS_OBJECT* object = ModelObject(m_model);
    if (!object) return 0;
    const unsigned size = unsigned(HyPostureShotGetSize(object));
    if (!m_postureA) m_postureA = static_cast<HyPostureShot*>(HySystemHeapAlloc(size));
    if (m_postureA && !m_postureB) m_postureB = static_cast<HyPostureShot*>(HySystemHeapAlloc(size));
    // All or nothing: the posture route needs both posture shots and the node shot, so if one is
    // missing all three are given back.
    if (!m_postureA || !m_postureB || !_allocNodeMemory()) {
        _freeLinkMemory();
        FreeHeld(m_nodeShot);
        return 0;
    }
    // Runs on every successful call, so posture shots that already existed are initialised again
    // too.
    HyInitPostureShot(m_postureA, object);
    HyInitPostureShot(m_postureB, object);
    return 1;
}

void HyObject3D::_freeLinkMemory()
{
    FreeHeld(m_postureA);
    FreeHeld(m_postureB);
}

// Drops the buffers that are made on demand and sized by the model. The hide flags and node
// calculation rows are lost with them, while the draw shot and callback table are left to the
// caller.
void HyObject3D::_freeAllMemory()
{
    FreeHeld(m_nodeShot);
    _freeLinkMemory();
    FreeHeld(m_nodeCalc);
    FreeHeld(m_nodeFlags);
}

// ---------------------------------------------------------------------------
// Model and motion state.

int HyObject3D::GetNodeCount() const
{
    // The count is 0 without a model or without NN data, which makes the range checks elsewhere
    // refuse every node.
    const NNS_OBJECT* object = m_model ? m_model->GetNnObject() : nullptr;
    return object ? object->nodeCount : 0;
}

void HyObject3D::SetModel(HyModel* model)
{
    // Has to be read before m_model changes, since the count comes through the old model. That
    // model must therefore still be alive when it is replaced.
    const int before = GetNodeCount();
    const bool had = m_model != nullptr;
    m_model = model;
    const int after = GetNodeCount();
    // Going from a 20-node model to another with 20 keeps the buffers, hide flags and node
    // calculations; going to one with 35, or to null, drops them.
    if (had && (!model || after != before)) {
        _freeAllMemory();
        // The draw shot and callback table are sized by the node count: a model of
        // another count gets its own (the old ones would be overrun).
        if (m_drawShot || m_callbacks) {
            FreeHeld(m_drawShot);
            FreeHeld(m_callbacks);
            if (model) {
                _allocMatrixShot();
                _allocNnNodeFlag();
            }
        }
    }
    m_poseDirty = 1;
}

void HyObject3D::Set(HyModel* model, HyMotion* motion, HyTexture* texture)
{
    SetModel(model);
    SetMotion(motion);
    m_textureNum = -1;
    m_texture = texture;
}

void HyObject3D::SetTexture(HyTexture* texture)
{
    m_texture = texture;
    m_textureNum = -1;
}

void HyObject3D::SetMotion(HyMotion* motion)
{
    // Remembers the outgoing motion and its frame, from which the shorter SetLink forms start a
    // link. Call this before SetFrameMotion for the new motion, or the remembered frame is already
    // the new one. The frame itself is not reset here.
    m_prevMotion = m_motion;
    m_prevFrame = m_motionFrame;
    if (motion != m_motion) m_poseDirty = 1;
    m_motion = motion;
}

void HyObject3D::SetFrameMotion(float frame)
{
    // Setting the frame it already has leaves the pose valid and saves a recalculation.
    if (frame != m_motionFrame) m_poseDirty = 1;
    m_motionFrame = frame;
}

float HyObject3D::GetFrameMotionMax() const { return m_motion ? m_motion->GetMaxMotionFrame() : 0.0f; }

void HyObject3D::SetMorph(HyMorph* morph)
{
    // A morph and a morph motion exclude each other, so setting one drops the other, even when the
    // new one is null. The morph is bound to the object of the current model; SetModel does not
    // bind it again, so set the model first.
    m_morph = morph;
    m_morphMotion = nullptr;
    if (morph) morph->SetNnObj(m_model ? m_model->GetNnObject() : nullptr);
}

void HyObject3D::SetMorphMotion(HyMorphMotion* morphMotion)
{
    m_morphMotion = morphMotion;
    m_morph = nullptr;
    if (morphMotion) morphMotion->SetNnObj(m_model ? m_model->GetNnObject() : nullptr);
}

float HyObject3D::GetFrameMorphMotionMax() const { return m_morphMotion ? m_morphMotion->GetMaxMotionFrame() : 0.0f; }

void HyObject3D::SetLink(HyMotion* motion, float frame, float rate)
{
    // Keeps the rate within 0 to 1, so 1.5 becomes 1 and -0.2 becomes 0. The comparison below uses
    // the limited value, and repeating the same link does not dirty the pose.
    rate = rate < 0 ? 0.0f : rate > 1 ? 1.0f : rate;
    if (motion != m_linkMotion || frame != m_linkFrame || rate != m_linkRate) m_poseDirty = 1;
    m_linkMotion = motion;
    m_linkFrame = frame;
    m_linkRate = rate;
}

void HyObject3D::SetLink(float frame, float rate) { SetLink(m_prevMotion, frame, rate); }

void HyObject3D::SetLink(float rate)
{
    // Starts a link from the remembered motion only when none is set. With a link in place the
    // call changes nothing, the rate included.
    if (!m_linkMotion) SetLink(m_prevMotion, m_prevFrame, rate);
}

void HyObject3D::ResetLink()
{
    // Frame and rate stay as they were; a null link motion is what _calculateNodeMatrix takes as
    // no link.
    if (m_linkMotion) m_poseDirty = 1;
    m_linkMotion = nullptr;
}

void HyObject3D::SetMotionBlend(HyMotion* motion, float frame)
{
    // The blend works on a posture shot, so the posture buffers have to be requested before a
    // blend motion is of use.
    SetHigherRankMotionLink(1);
    m_blendMotion = motion;
    m_blendFrame = frame;
    m_poseDirty = 1;
}

void HyObject3D::SetMotionBlend(float frame)
{
    if (!m_blendMotion) return;
    SetHigherRankMotionLink(1);
    m_blendFrame = frame;
    m_poseDirty = 1;
}

void HyObject3D::ResetMotionBlend()
{
    // Also frees the posture shots, so later calculations go straight from motion to matrices.
    SetHigherRankMotionLink(0);
    m_blendMotion = nullptr;
    m_blendFrame = 0;
    m_poseDirty = 1;
}

void HyObject3D::SetHigherRankMotionLink(unsigned on)
{
    // The flag records the request even if the allocation fails, which is why the calculation
    // tests the posture pointers and not this flag.
    m_higherRankLink = int32_t(on);
    if (on) {
        if (!m_postureA || !m_postureB) _allocLinkMemory();
    } else {
        _freeLinkMemory();
    }
}

int HyObject3D::MakeHigherRankMotionLinkShot()
{
    if (!m_higherRankLink) return 0;
    const int r = _calculateNodeMatrix();
    if (!m_model) return r;
    const bool have = m_postureA && m_postureB;
    // m_postureMotion is set by a calculation that linked two motions through the posture shots.
    // Once ready, linked calculations take the posture-to-motion branch until an unlinked one on
    // the posture route resets both.
    if (have && m_postureMotion) m_postureLinkReady = 1;
    return have ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Texture scrolls: Set counts slots from 0, Get and Add count layers from 1 with 0
// meaning the first (Add(0) moves the first two).

void HyObject3D::SetUvOffset(float u, float v) { SetUvOffset(-1, u, v); }

void HyObject3D::SetUvOffset(int index, float u, float v)
{
    // A negative index sets all slots; an index past the last slot is ignored.
    if (index < 0) {
        for (int i = 0; i < HY_OBJECT3D_UV_SLOTS; ++i) m_u[i] = u, m_v[i] = v;
    } else if (index < HY_OBJECT3D_UV_SLOTS) {
        m_u[index] = u;
        m_v[index] = v;
    }
}

void HyObject3D::GetUvOffset(float* u, float* v) const { GetUvOffset(0, u, v); }

void HyObject3D::GetUvOffset(int index, float* u, float* v) const
{
    // Indexes 0 and 1 both read slot 0, and index 2 reads slot 1. A bad index leaves the outputs
    // untouched.
    const int slot = index <= 0 ? 0 : index - 1;
    if (index < 0 || slot >= HY_OBJECT3D_UV_SLOTS) return;
    if (u) *u = m_u[slot];
    if (v) *v = m_v[slot];
}

void HyObject3D::AddUvOffset(float du, float dv) { AddUvOffset(0, du, dv); }

void HyObject3D::AddUvOffset(int index, float du, float dv)
{
    if (index < 0) return;
    // Index 0 moves slots 0 and 1 together, while index 1 moves slot 0 alone: adding 0.25 with
    // index 1 leaves slot 1 where it was.
    if (index == 0) {
        for (int i = 0; i < 2; ++i) m_u[i] += du, m_v[i] += dv;
        return;
    }
    if (index - 1 < HY_OBJECT3D_UV_SLOTS) {
        m_u[index - 1] += du;
        m_v[index - 1] += dv;
    }
}

// ---------------------------------------------------------------------------
// Nodes.

int HyObject3D::GetNodeMatrix(KfMatrixNNGL* out, int node)
{
    // A failed call still fills the output, with the identity matrix, so a caller that ignores the
    // result does not read an unset matrix.
    if (!m_model || node < 0 || node >= GetNodeCount()) {
        if (out) KfUnitMatrix(out);
        return 0;
    }
    HyNnObject* nn = m_model->GetNnObjectWrapper();
    // An all-ones pointer counts as no motion and must not be followed. With a real motion the
    // node is worked out from that motion and frame alone, so links, blends and node calculations
    // do not show in the result. The node shot is used as last computed, without a refresh.
    if (m_motion && m_motion != reinterpret_cast<HyMotion*>(~uintptr_t(0))) {
        nn->GetNodeMatrixMotion(out, node, m_motion->m_nnMotion, m_motionFrame);
    } else if (m_nodeShot) {
        *out = m_nodeShot->nodes[node];
    } else {
        nn->GetNodeMatrix(out, node);
    }
    return 1;
}

int HyObject3D::GetNodeConverted(KfMatrixNNGL* out, const KfMatrixNNGL* m, int node)
{
    KfMatrixNNGL n;
    if (!GetNodeMatrix(&n, node)) return 0;
    // The node matrix is the right-hand factor, giving m times node. On failure out is not
    // written.
    nnMultiplyMatrix(out, m, &n);
    return 1;
}

int HyObject3D::GetNodeConverted(KfMatrixNNGL* out, const KfVectorNNGL* pos, const KfRotationWIN* rot,
                                 const KfVectorNNGL* scale, int node)
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    if (pos) KfTranslateMatrix(&m, &m, pos);
    if (rot) KfRotateMatrixXYZ(&m, &m, rot->x, rot->y, rot->z);
    if (scale) nnScaleMatrix(&m, &m, scale->x, scale->y, scale->z);
    return GetNodeConverted(out, &m, node);
}

int HyObject3D::CopyNodeMatrix(const KfMatrixNNGL* matrices, int n)
{
    if (!m_model) return 0;
    if (!_allocNodeMemory()) return 0;
    const int count = GetNodeCount();
    // With 20 nodes, a request for 25 matrices copies 20. A smaller number leaves the remaining
    // nodes as the shot held them.
    if (n > count) n = count;
    if (n < 0 || !matrices) n = 0;
    // Nothing to copy is a copy of nothing: the shot still becomes the pose.
    const int r = n > 0 ? HyCopyMatrixShotMatrix(m_nodeShot, 0, matrices, n) : 1;
    // Marks the supplied matrices as the current pose, so the next _calculateNodeMatrix keeps
    // them. A setter that dirties the pose afterwards causes them to be replaced.
    if (r) m_poseDirty = 0;
    return r;
}

void HyObject3D::GetNodePureTopMatrix(KfMatrixNNGL* out)
{
    // m_pureTop is filled by the node callback during a calculation, so the pose is brought up to
    // date first. If no calculation can run, the earlier value comes back, which is the identity
    // at first.
    _calculateNodeMatrix();
    *out = m_pureTop;
}

int HyObject3D::SetNodeHide(int node, unsigned hide)
{
    const int count = GetNodeCount();
    if (!m_model || node < 0 || node >= count) {
        HyNotify(3, 108);
        return 0;
    }
    // The table is made on the first call that names a valid node, with all nodes visible.
    if (!m_nodeFlags) {
        m_nodeFlags = static_cast<uint16_t*>(HySystemHeapAlloc(unsigned(count) * 2));
        if (!m_nodeFlags) return 0;
        std::memset(m_nodeFlags, 0, unsigned(count) * 2);
    }
    // The pose need not be dirtied: _calculateNodeMatrix copies these flags into the node shot
    // even when the matrices are still valid.
    if (hide)
        m_nodeFlags[node] |= HY_OBJECT3D_NODE_HIDE;
    else
        m_nodeFlags[node] &= uint16_t(~HY_OBJECT3D_NODE_HIDE);
    return 1;
}

int HyObject3D::AddCallback(int node, unsigned value)
{
    if (!m_callbacks || node < 0 || node >= GetNodeCount()) return 0;
    m_callbacks[node].flags |= HY_NNTREE_CALLBACK;
    m_callbacks[node].value = value;
    return 1;
}

int HyObject3D::DeleteAllCallback()
{
    if (!m_callbacks) return 0;
    // Just the flag bit goes, which is enough to switch a callback off; the values stay in the
    // table.
    for (int i = 0, n = GetNodeCount(); i < n; ++i) m_callbacks[i].flags &= ~HY_NNTREE_CALLBACK;
    return 1;
}

HyObject3DNodeCalc* HyObject3D::_nodeCalcTable()
{
    if (m_nodeCalc) return m_nodeCalc;
    const int n = GetNodeCount();
    if (n <= 0) return nullptr;
    m_nodeCalc = static_cast<HyObject3DNodeCalc*>(HySystemHeapAlloc(unsigned(n) * sizeof(HyObject3DNodeCalc)));
    if (!m_nodeCalc) return nullptr;
    for (int i = 0; i < n; ++i) {
        // An untouched row has no calculation and an identity matrix, so making the table does not
        // alter the pose.
        m_nodeCalc[i].type = HY_NODE_CALC_NONE;
        KfUnitMatrix(&m_nodeCalc[i].matrix);
    }
    return m_nodeCalc;
}

void HyObject3D::SetNodeCalculateMatrixType(int node, HyObject3DNodeCalculateType type)
{
    // The order of the tests matters: the table is made only for a valid node, and the lines below
    // rely on it being there.
    if (node < 0 || node >= GetNodeCount() || !_nodeCalcTable()) return;
    if (m_nodeCalc[node].type != type) m_poseDirty = 1;
    m_nodeCalc[node].type = type;
}

void HyObject3D::ResetNodeCalculateMatrixType(int node)
{
    // Uses the table as it is and does not create one, since without it there is nothing to reset.
    // The row's matrix is kept for a later type.
    if (!m_nodeCalc || node < 0 || node >= GetNodeCount()) return;
    if (m_nodeCalc[node].type != HY_NODE_CALC_NONE) m_poseDirty = 1;
    m_nodeCalc[node].type = HY_NODE_CALC_NONE;
}

void HyObject3D::ResetNodeCalculateMatrixTypeAll()
{
    for (int i = 0, n = GetNodeCount(); i < n; ++i) ResetNodeCalculateMatrixType(i);
}

// Returns a pointer into the table for the caller to fill in. The pose is dirtied here because a
// write through the pointer cannot be noticed; changing the matrix after a further calculation
// needs another call. The pointer lasts until the table is freed, for instance by SetModel with
// another node count.
KfMatrixNNGL* HyObject3D::GetNodeCalculateMatrix(int node, unsigned resetToIdentity, HyObject3DNodeCalculateType type)
{
    if (node < 0 || node >= GetNodeCount() || !_nodeCalcTable()) return nullptr;
    m_nodeCalc[node].type = type;
    m_poseDirty = 1;
    if (resetToIdentity) KfUnitMatrix(&m_nodeCalc[node].matrix);
    return &m_nodeCalc[node].matrix;
}

// Brings the node shot up to date and returns 1, also when there was nothing to do. A dirty pose
// is rebuilt from the model, the motion or a link of two motions, either directly as matrices or
// through posture shots when both exist. Hide flags are copied in at the end.
int HyObject3D::_calculateNodeMatrix()
{
    if (!m_model) return 0;
    const NNS_OBJECT* object = m_model->GetNnObject();
    const int count = GetNodeCount();
    if (m_poseDirty) {
        // Returns with the pose still dirty, so the next call tries again.
        if (!object || !_allocNodeMemory()) return 0;
        // The target and the callback have to be in place before one of the shot makers below
        // runs, as they reach this object through these globals alone.
        g_pureTopTarget = &m_pureTop;
        HyCallbackSetModelFunction(_calculateNodeCallbackFunction);
        if (m_nodeCalc && m_callbacks) {
            for (int i = 0; i < count; ++i) {
                if (m_nodeCalc[i].type == HY_NODE_CALC_NONE) continue;
                m_callbacks[i].flags |= HY_NNTREE_CALLBACK;
                // Hands the row's address to _calculateNodeCallbackFunction. The table must not be
                // freed or moved before the shot is finished.
                m_callbacks[i].value = unsigned(uintptr_t(&m_nodeCalc[i]));
            }
        }
        const bool link = m_postureA && m_postureB;
        NNS_MOTION* motion = NnMotion(m_motion);
        NNS_MOTION* linkMotion = NnMotion(m_linkMotion);
        // Blends into posture A in place, so it has to run after A is made and before A is turned
        // into matrices. The direct routes make no posture and so do not apply the blend.
        auto blend = [&] {
            if (m_blendMotion)
                HyPostureShotMakeByMotionBlend(m_postureA, object, m_postureA, NnMotion(m_blendMotion), m_blendFrame);
        };
        // Without a motion the model's own pose is used, and a link or blend that is set has no
        // effect.
        if (!m_motion) {
            HyMatrixShotMakeByModel(m_nodeShot, object, m_callbacks);
        } else if (!m_linkMotion) {
            if (!link) {
                HyMatrixShotMakeByMotion(m_nodeShot, object, motion, m_motionFrame, m_callbacks);
            } else {
                HyPostureShotMakeByMotion(m_postureA, object, motion, m_motionFrame);
                blend();
                HyMatrixShotMakeByPostureShot(m_nodeShot, object, m_postureA, m_callbacks);
                // An unlinked posture ends a prepared link, so a later link has to be made from
                // two motions again first.
                m_postureMotion = nullptr;
                m_postureLinkReady = 0;
            }
        } else if (m_postureLinkReady && link) {
            HyPostureShotMakeByPostureShotLink(m_postureA, object, m_postureB, motion, m_motionFrame, m_linkRate);
            blend();
            HyMatrixShotMakeByPostureShot(m_nodeShot, object, m_postureA, m_callbacks);
        } else if (!link) {
            HyMatrixShotMakeByMotionLink(m_nodeShot, object, linkMotion, m_linkFrame, motion, m_motionFrame,
                                         m_linkRate, m_callbacks);
        } else {
            HyPostureShotMakeByMotionLink(m_postureA, object, linkMotion, m_linkFrame, motion, m_motionFrame,
                                          m_linkRate);
            // Notes that posture A now comes from a link, which MakeHigherRankMotionLinkShot tests
            // for.
            m_postureMotion = m_motion;
            HyMatrixShotMakeByPostureShot(m_nodeShot, object, m_postureA, m_callbacks);
        }
        m_poseDirty = 0;
        // Takes the callback out again so that it does not run in unrelated traversals, and the
        // line below drops the pointer into this object.
        HyCallbackSetModelFunction(nullptr);
        g_pureTopTarget = nullptr;
        if (m_nodeCalc && m_callbacks)
            for (int i = 0; i < count; ++i) m_callbacks[i].flags &= ~HY_NNTREE_CALLBACK;
    }
    // Outside the dirty block on purpose of effect: a node hidden after the pose was built still
    // reaches the shot. Each flag takes two bytes, hence the size.
    if (m_nodeShot && m_nodeFlags && m_nodeShot->nodeFlags)
        std::memcpy(m_nodeShot->nodeFlags, m_nodeFlags, unsigned(count) * 2);
    return 1;
}

// ---------------------------------------------------------------------------
// Queueing.

HyEnvEntryModel* HyObject3D::_setEntryTree(HyEnv* env, HyEnvEntryModel* parent, const KfMatrixNNGL* matrices,
                                           int count, const _tKfDrawChain* chain, const HyMotion** motions,
                                           float* frames)
{
    // Children are entered with a parent, so just the top object refreshes its shot here; a
    // child's node shot is recorded as it stands.
    if ((m_nodeShot || m_nodeCalc || m_child) && !parent) _calculateNodeMatrix();
    auto* e = static_cast<HyEnvEntryModel*>(HySystemGetEntryWork(sizeof(HyEnvEntryModel)));
    if (!e) return nullptr;
    // The entry is a snapshot of the state: numbers and scroll offsets are copied, so the object
    // may change after queueing. Matrices, motions, frames, chain and shots are recorded as
    // pointers, so what they point at has to stay alive until the entry is drawn.
    e->attribute = env->m_attribute;
    env->_keepAttribute();
    if (env->m_lightPack) env->m_lightPack->_updateLightSlot();
    e->lightPack = env->m_lightPack;
    env->_keepLight();
    e->lightMask = m_lightMask;
    e->model = m_model;
    e->texture = m_texture;
    e->motion = m_motion;
    e->motionFrame = m_motionFrame;
    e->textureNum = m_textureNum;
    e->morph = m_morph;
    e->morphMotion = m_morphMotion;
    e->morphMotionFrame = m_morphMotionFrame;
    e->linkMotion = m_linkMotion;
    e->linkFrame = m_linkFrame;
    e->linkRate = m_linkRate;
    std::memcpy(e->u, m_u, sizeof(m_u));
    std::memcpy(e->v, m_v, sizeof(m_v));
    e->drawShot = m_drawShot;
    e->pliable = m_pliable;
    e->duplicateFlag = m_duplicateFlag;
    e->ragdollFlag = m_ragdollFlag;
    e->ragdollMatrices = m_ragdollMatrices;
    e->ragdollTable = m_ragdollTable;
    e->ragdollFrame = m_ragdollFrame;
    e->next = nullptr;
    e->nodeShot = m_nodeShot;
    e->motions = motions;
    e->frames = frames;
    e->matrices = matrices;
    e->count = count;
    e->chain = chain;
    // Children follow their parent, then the parent's siblings.
    HyEnvEntryModel* tail = e;
    for (HyObject3D* c = m_child; c; c = c->m_nextObject) {
        HyEnvEntryModel* sub = c->_setEntryTree(env, e, matrices, count, chain, motions, frames);
        // One child without entry work fails the whole tree, and _callDraw then empties the queued
        // entry instead of drawing a part of it.
        if (!sub) return nullptr;
        // A child returns its own descendants already chained, so the tail moves to the end of
        // that chain before the next sibling is added. With children A and B, and A1 under A, the
        // list is parent, A, A1, B.
        tail->next = sub;
        while (tail->next) tail = tail->next;
    }
    return e;
}

// Takes an entry from the current environment and attaches the recorded tree and the callback that
// draws it. Every path returns 0, so the result does not tell whether something was queued.
int HyObject3D::_callDraw(__DrawType type, const KfMatrixNNGL* matrices, int count, const _tKfDrawChain* chain,
                       const HyMotion** motions, float* frames)
{
    HyEnv* env = _hy_env_current;
    if (!env || !m_model || m_model->m_dataType != 3) return 0;
    // These two types have an entry kind and a callback below; other types return before an entry
    // is taken.
    if (type != DRAW_MODEL && type != DRAW_SHADOW_VOLUME) return 0;
    HyEnvEntry* entry = type == DRAW_MODEL ? env->_getEntryEx(HY_ENV_KIND, HY_ENV_SUB_ORDINARY)
                                           : env->_getEntryVolume();
    if (!entry) return 0;
    HyEnvEntryModel* first = _setEntryTree(env, nullptr, matrices, count, chain, motions, frames);
    if (!first) {
        // Nothing could be recorded: the entry must not draw anything.
        entry->work->data = nullptr;
        entry->work->callback = nullptr;
        entry->work->bounds = 0;
        return 0;
    }
    entry->work->data = first;
    entry->work->callback = type == DRAW_MODEL ? _hyEntryDrawModel : _hyEntryDrawVolumeModel;
    entry->work->bounds = type == DRAW_MODEL ? 1 : 0;
    return 0;
}

int HyObject3D::_drawMain(__DrawType type, const KfMatrixNNGL* matrices, int count, const _tKfDrawChain* chain,
                          const HyMotion** motions, float* frames)
{
    _callDraw(type, matrices, count, chain, motions, frames);
    return 0;
}

// Queues the object with m multiplied onto the current matrix from the right; a null m uses the
// current matrix alone. The queueing has to happen between the push and the pop, which gives the
// caller's matrix back.
int HyObject3D::_drawSub(__DrawType type, const KfMatrixNNGL* m)
{
    HyEnv* env = _hy_env_current;
    if (!env) return 0;
    env->PushMatrix();
    KfMatrixNNGL* current = env->GetCurrentMatrix();
    if (m) {
        KfMatrixNNGL r;
        nnMultiplyMatrix(&r, current, m);
        *current = r;
    }
    _drawMain(type, nullptr, 0, nullptr, nullptr, nullptr);
    env->PopMatrix();
    return 0;
}

int HyObject3D::_drawSub(__DrawType type, const KfVectorNNGL* pos, const KfRotationWIN* rot,
                         const KfVectorNNGL* scale)
{
    HyEnv* env = _hy_env_current;
    if (!env) return 0;
    env->PushMatrix();
    Transform(env, pos, rot, scale);
    _drawMain(type, nullptr, 0, nullptr, nullptr, nullptr);
    env->PopMatrix();
    return 0;
}

int HyObject3D::Draw() { return _drawMain(DRAW_MODEL, nullptr, 0, nullptr, nullptr, nullptr); }
int HyObject3D::Draw(const KfMatrixNNGL* m) { return _drawSub(DRAW_MODEL, m); }
int HyObject3D::Draw(const KfVectorNNGL* pos, const KfRotationWIN* rot, const KfVectorNNGL* scale)
{
    return _drawSub(DRAW_MODEL, pos, rot, scale);
}
// Queues one entry that carries the whole matrix array, of which only the address and count are
// recorded.
int HyObject3D::DrawMultitude(const KfMatrixNNGL* matrices, int count)
{
    return _drawMain(DRAW_MODEL, matrices, count, nullptr, nullptr, nullptr);
}
int HyObject3D::DrawMultiMotion(const KfMatrixNNGL* matrices, int count, const HyMotion** motions, float* frames)
{
    return _drawMain(DRAW_MODEL, matrices, count, nullptr, motions, frames);
}
int HyObject3D::DrawChain(const _tKfDrawChain* chain) { return _drawMain(DRAW_MODEL, nullptr, 0, chain, nullptr, nullptr); }
int HyObject3D::DrawShadowVolume() { return _drawMain(DRAW_SHADOW_VOLUME, nullptr, 0, nullptr, nullptr, nullptr); }
int HyObject3D::DrawShadowVolume(const KfMatrixNNGL* m) { return _drawSub(DRAW_SHADOW_VOLUME, m); }
int HyObject3D::DrawShadowVolume(const KfVectorNNGL* pos, const KfRotationWIN* rot, const KfVectorNNGL* scale)
{
    return _drawSub(DRAW_SHADOW_VOLUME, pos, rot, scale);
}
int HyObject3D::DrawVolume(const KfMatrixNNGL* m) { return _drawSub(DRAW_VOLUME, m); }
int HyObject3D::DrawVolume(const KfVectorNNGL* pos, const KfRotationWIN* rot, const KfVectorNNGL* scale)
{
    return _drawSub(DRAW_VOLUME, pos, rot, scale);
}
int HyObject3D::DrawVolumeEffector(const KfMatrixNNGL* m) { return _drawSub(DRAW_VOLUME, m); }
int HyObject3D::DrawVolumeEffector(const KfVectorNNGL* pos, const KfRotationWIN* rot, const KfVectorNNGL* scale)
{
    return _drawSub(DRAW_VOLUME, pos, rot, scale);
}

// Calls the NN draw function at once instead of queueing an entry, so it needs no current
// environment and applies no motion of this object.
int HyObject3D::DrawDirectInitialPose(KfMatrixNNGL* m, unsigned long long flags)
{
    const NNS_OBJECT* object = ModelObject(m_model);
    if (!object) return 0;
    // The texture has to be set up before the draw call below uses it.
    if (m_texture) m_texture->_setup(1);
    // The draw call takes the flags as two 32-bit halves. Flags of 0x200000001 give a low half of
    // 1 and a high half of 2, which becomes 6 when the object has flag 0x10.
    uint32_t high = uint32_t(flags >> 32);
    if (object->flags & 0x10) high |= 4;
    nnDrawObjectInitialPose(object, m, nullptr, 0x307, uint32_t(flags), high);
    nnGetGlTable().Flush();
    return 0;
}

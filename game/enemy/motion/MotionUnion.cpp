/*
 * Plays skeletal motions on an enemy model: a main layer over up to three fading older ones, each
 * with extra blend motions, is turned each frame into a pose and then into node matrices.
 * ChangeMotion starts a motion and may push the old one down the link layers. Pre must run before
 * Main, because it moves the clocks and fade weights that Main and GetMotionDiff read. The work
 * and skeleton poses are scratch buffers shared by the layer builders, so their contents do not
 * outlast the next build. CMotionPlay steps through a list of motions by watching the end flags
 * Pre leaves behind.
 */
#include "game/enemy/motion/MotionUnion.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/data/DataMgr.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "graphics/HySystem.h"
#include "nnlib/Node/nnTRS.h"

// Default blend length in frames. It comes back after every ChangeMotion, so a length set by
// SetHokanFrame serves one change only.
const float g_MotUnion_Hokan = 24.0f;

// A remap entry from this value on names no skeleton node (the owners' tables use it
// for target nodes that keep their initial pose).
constexpr int kRemapNone = 1000;

// Eases a linear weight with two parabolas that meet at 0.5: 0.25 gives 0.125, 0.5 gives 0.5 and
// 0.75 gives 0.875. There is no upper clamp, and above 1 the curve falls again, so callers must
// keep w at 1 or less.
float MotionUnion_Ease(float w)
{
    if (w <= 0.0f)
        return 0.0f;
    if (w <= 0.5f)
        return 2.0f * w * w;
    const float r = 1.0f - w;
    return 1.0f - 2.0f * r * r;
}

namespace {

// The system heap reports a null free as an error: buffers never made (before the
// first allocation, or a zako without mirror pairs) are not freed.
void FreeIfMade(void* p)
{
    if (p)
        HySystemHeapFree(p);
}

// A missing motion counts as the range 0 to 0, so frame arithmetic needs no null test of its own.
float MotionStart(const HyMotion* m) { return m ? m->GetStartMotionFrame() : 0.0f; }
float MotionEnd(const HyMotion* m) { return m ? m->GetMaxMotionFrame() : 0.0f; }

int ShotNodes(const HyNnMatrixShot* shot) { return shot ? shot->nodeCount : 0; }

// Matrices keep their translation in elements 12 to 14. w is cleared so that sums and differences
// of these vectors stay pure offsets.
void Translation(KfVectorNNGL* out, const KfMatrixNNGL& m)
{
    out->Set(m.m[12], m.m[13], m.m[14]);
    out->w = 0.0f;
}

void Zero(KfVectorNNGL* v) { v->Init(); }

} // namespace

// Loop kind 0 makes FrameInc drop the part when its motion runs out; 1 holds the last frame and 2
// wraps.
void SMotionBlendParts::Init()
{
    m_pMotion = nullptr;
    m_fFrame = 0.0f;
    m_nLoopKind = 0;
    m_bEnded = 0;
    m_bNoRemap = 0;
    m_fSpeed = 1.0f;
}

// With blends at 0 the blend parts survive the reset, which is how ChangeMotion carries them into
// the next motion when m_bKeepBlends is set. A fade rate of 0 keeps the weight from falling while
// the layer is the main one.
void SMotionLinkParts::Init(unsigned blends)
{
    m_pMotion = nullptr;
    m_fFrame = 0.0f;
    m_fPrevFrame = 0.0f;
    m_bEnded = 0;
    m_bNearEnd = 0;
    m_bNoRemap = 0;
    m_CycleDiff.Init();
    m_fBlendLength = g_MotUnion_Hokan;
    m_nLoopCount = 0;
    m_nLooped = 0;
    m_fSpeed = 1.0f;
    m_fFrameStep = 1.0f;
    m_fFadeWeight = 0.0f;
    m_fFadeRate = 0.0f;
    m_fEasedWeight = 0.0f;
    if (blends)
        BlendInit();
}

void SMotionLinkParts::BlendInit()
{
    for (SMotionBlendParts& b : m_Blend)
        b.Init();
}

// Looks one step ahead without moving the frame, and leaves m_fFrameStep and m_bEnded for
// FrameInc, so it must run first. Returns 1 whenever the step reaches the end of the range, even
// if more loops follow.
int SMotionLinkParts::LoopCheck()
{
    m_bEnded = 0;
    m_bNearEnd = 0;
    m_fFrameStep = FrameRateMgr_GetDiffByVcntf() * m_fSpeed;
    if (!m_pMotion)
        return 0;
    const float start = MotionStart(m_pMotion), end = MotionEnd(m_pMotion);
    const float next = m_fFrame + m_fFrameStep;
    // A loop count of 0 means endless, yet it counts as the last pass here: m_bEnded is then
    // raised on every pass, and FrameInc needs that flag to wrap an endless motion.
    const bool last = m_nLoopCount <= 1;
    if (m_fSpeed > 0.0f) {
        const bool reached = end <= next;
        m_bEnded = reached && last;
        // The near-end window is as long as the blend. With end 60, blend length 10 and a step of
        // 1, the flag rises at frame 49, leaving time for a linked successor to fade in.
        m_bNearEnd = end <= next + m_fBlendLength && last;
        return reached;
    }
    if (m_fSpeed < 0.0f) {
        const bool reached = start > next;
        m_bEnded = reached && last;
        m_bNearEnd = start > next - m_fBlendLength && last;
        return reached;
    }
    return 0;
}

// Advances the blend parts, the layer's own frame and its fade, using the results of LoopCheck
// from the same tick.
void SMotionLinkParts::FrameInc(int hold)
{
    // Set before the hold test, so a held layer has equal previous and current frames and
    // LayerDiff reports no root travel for it.
    m_fPrevFrame = m_fFrame;
    m_nLooped = 0;
    if (hold || !m_pMotion)
        return;
    const float step = FrameRateMgr_GetDiffByVcntf();
    // Blend parts run on their own speed and are not scaled by the speed of the layer.
    for (SMotionBlendParts& b : m_Blend) {
        if (!b.m_pMotion)
            continue;
        b.m_bEnded = 0;
        b.m_fFrame += step * b.m_fSpeed;
        const float s = MotionStart(b.m_pMotion), e = MotionEnd(b.m_pMotion);
        const bool out = b.m_fSpeed >= 0.0f ? b.m_fFrame >= e : b.m_fFrame < s;
        if (!out)
            continue;
        // Kind 1 clamps to the end it reached, kind 2 wraps by one length and keeps the overshoot,
        // and other kinds empty the slot, so that MotionUnion_AddBlend can use it again.
        if (b.m_nLoopKind == 1)
            b.m_fFrame = b.m_fSpeed >= 0.0f ? e : s;
        else if (b.m_nLoopKind == 2)
            b.m_fFrame += b.m_fSpeed >= 0.0f ? -(e - s) : (e - s);
        else
            b.m_pMotion = nullptr;
        b.m_bEnded = 1;
    }
    m_fFrame += m_fFrameStep;
    const float start = MotionStart(m_pMotion), end = MotionEnd(m_pMotion);
    const bool forward = m_fSpeed >= 0.0f;
    if (forward ? m_fFrame >= end : m_fFrame < start) {
        const float hold = forward ? end : start;
        if (m_nLoopCount == 1) {
            m_fFrame = hold;
        } else {
            // The count falls to 1 for the final pass and stays there. A count of 2 therefore
            // plays twice: the first end wraps, the second holds.
            if (m_nLoopCount > 1)
                --m_nLoopCount;
            // Wrapping keeps the overshoot: with range 0 to 30, frame 30.5 becomes 0.5. m_nLooped
            // records the direction so that LayerDiff can add the travel of a whole cycle.
            m_fFrame += forward ? start - end : end - start;
            if (m_bEnded || m_nLoopCount > 0)
                m_nLooped = forward ? 1 : -1;
            else
                m_fFrame = hold;
        }
    }
    if (m_fFadeWeight > 0.0f) {
        // With a rate of 1/24 and a step of 1, a weight of 0.999 runs out on the 24th step.
        // Clamping at 0 makes the eased weight exactly 0, which takes the layer out of the mix.
        m_fFadeWeight -= step * m_fFadeRate;
        if (m_fFadeWeight < 0.0f)
            m_fFadeWeight = 0.0f;
        m_fEasedWeight = MotionUnion_Ease(m_fFadeWeight);
    }
}

CMotionUnion::CMotionUnion()
{
    m_Main.Init(1);
    for (SMotionLinkParts& l : m_Link)
        l.Init(1);
    m_pMatShot = m_pPrevMatShot = m_pWorkMatShot = nullptr;
    m_RootPos.Init();
    m_PrevRootPos.Init();
    m_OwnerVec.Init();
    m_pPosture = m_pWorkPosture = m_pSkelPosture = nullptr;
    m_bStop = m_bNearEnd = m_bEnded = m_nEndCount = 0;
    m_fFirstFrameOffset = 0.0f;
    m_bLockHeight = 0;
    m_pHyObject = nullptr;
    m_nModelBank = 0;
    for (int32_t& n : m_nModelNo)
        n = 0;
    for (HyObject3D*& o : m_pDispObj)
        o = nullptr;
    m_pAltObj[0] = m_pAltObj[1] = nullptr;
    m_nOwnerWord0 = 0;
    m_pTarget = nullptr;
    m_fNextBlend = g_MotUnion_Hokan;
    m_fStartFrame = 0.0f;
    m_bChanged = 0;
    m_nDefaultBank = -1;
    m_nOwnerWord1 = 0;
    m_nMotionNo = -1;
    m_bFirstFrame = 1;
    m_bMirror = 0;
    m_pReference = nullptr;
    m_bRootLock = 1;
    m_bKeepBlends = 0;
    m_pRemap = nullptr;
    m_nRemap = 0;
    m_pMirror = nullptr;
    m_nMirror = 0;
}

CMotionUnion::~CMotionUnion()
{
    FreeShots();
    FreeIfMade(m_pMirror);
    // Released to the object manager, which deletes them once no queued draw needs them.
    for (HyObject3D* o : {m_pHyObject, m_pDispObj[0], m_pDispObj[1], m_pDispObj[2], m_pAltObj[0], m_pAltObj[1]})
        if (o)
            o->Destroy();
}

// Clears the pointers after freeing, so it can be called repeatedly and on a half-finished
// allocation. The mirror pairs are not touched.
void CMotionUnion::FreeShots()
{
    for (void* p : {static_cast<void*>(m_pMatShot), static_cast<void*>(m_pPrevMatShot),
                    static_cast<void*>(m_pWorkMatShot), static_cast<void*>(m_pPosture),
                    static_cast<void*>(m_pWorkPosture), static_cast<void*>(m_pSkelPosture),
                    static_cast<void*>(m_TargetRest.m_pList), static_cast<void*>(m_SkelRest.m_pList)})
        FreeIfMade(p);
    m_pMatShot = m_pPrevMatShot = m_pWorkMatShot = nullptr;
    m_pPosture = m_pWorkPosture = m_pSkelPosture = nullptr;
    m_TargetRest = m_SkelRest = SRestList{};
}

// Hands out a rest list only while the model still has the object the list was computed from.
// After a model swap it gives null, and the motion calls do without the list.
const NNS_TRS_REST* CMotionUnion::Rest(const SRestList& rest, HyModel* model)
{
    return rest.m_pList && model && model->GetNnObject() == rest.m_pOf ? rest.m_pList : nullptr;
}

HyModel* CMotionUnion::TargetModel() const { return m_pTarget ? m_pTarget->m_model : nullptr; }
HyModel* CMotionUnion::MotionModel() const { return m_pHyObject ? m_pHyObject->m_model : nullptr; }
// Node 1 carries the root motion; a model with a single node falls back to node 0.
int CMotionUnion::RootNode() const { return ShotNodes(m_pMatShot) > 1 ? 1 : 0; }

// Makes the buffers for the current target and skeleton, returning 1 on success. Missing models or
// bad sizes are refused before anything is freed, so the old buffers survive that; a failed
// allocation of a shot leaves none.
int CMotionUnion::AllocShots()
{
    HyModel* target = TargetModel();
    HyModel* skeleton = MotionModel();
    if (!target || !skeleton)
        return 0;
    const int matSize = HyMatrixShotGetSize(target);
    const int poseSize = HyPostureShotGetSize(target);
    const int skelSize = HyPostureShotGetSize(skeleton);
    if (matSize <= 0 || poseSize <= 0 || skelSize <= 0)
        return 0;
    FreeShots();
    m_pMatShot = static_cast<HyNnMatrixShot*>(HySystemHeapAlloc(unsigned(matSize)));
    m_pPrevMatShot = static_cast<HyNnMatrixShot*>(HySystemHeapAlloc(unsigned(matSize)));
    m_pWorkMatShot = static_cast<HyNnMatrixShot*>(HySystemHeapAlloc(unsigned(matSize)));
    m_pPosture = static_cast<HyPostureShot*>(HySystemHeapAlloc(unsigned(poseSize)));
    m_pWorkPosture = static_cast<HyPostureShot*>(HySystemHeapAlloc(unsigned(poseSize)));
    // The only pose shaped by the skeleton. The others follow the target, which is why
    // CopyWorkToPose can copy between them node by node.
    m_pSkelPosture = static_cast<HyPostureShot*>(HySystemHeapAlloc(unsigned(skelSize)));
    if (!m_pMatShot || !m_pPrevMatShot || !m_pWorkMatShot || !m_pPosture || !m_pWorkPosture || !m_pSkelPosture) {
        FreeShots();
        return 0;
    }
    HyInitMatrixShot(m_pMatShot, target);
    HyInitMatrixShot(m_pPrevMatShot, target);
    HyInitMatrixShot(m_pWorkMatShot, target);
    HyInitPostureShot(m_pPosture, target);
    HyInitPostureShot(m_pWorkPosture, target);
    HyInitPostureShot(m_pSkelPosture, skeleton);
    HyPostureShotMakeByModel(m_pPosture, target);
    HyPostureShotMakeByModel(m_pWorkPosture, target);
    HyPostureShotMakeByModel(m_pSkelPosture, skeleton);
    // Both matrix shots start from the model's initial pose, so current and previous node queries
    // have valid data before any motion plays.
    HyMatrixShotMakeByPostureShot(m_pMatShot, target, m_pPosture, nullptr);
    HyMatrixShotMakeByPostureShot(m_pPrevMatShot, target, m_pPosture, nullptr);
    // Without room for the rest lists the layers work the rotations out as they go.
    for (auto [list, model] : {std::pair{&m_TargetRest, target}, std::pair{&m_SkelRest, skeleton}}) {
        const NNS_OBJECT* object = model->GetNnObject();
        list->m_pList = static_cast<NNS_TRS_REST*>(
            HySystemHeapAlloc(unsigned(sizeof(NNS_TRS_REST) * size_t(object->nodeCount > 0 ? object->nodeCount : 1))));
        if (list->m_pList) {
            nnCalcTRSRestList(list->m_pList, object);
            list->m_pOf = object;
        }
    }
    return 1;
}

// Keeps the pointer, not a copy, so the table must outlive its use here. A null table forces the
// count to 0, which stops RemapSource from reading it.
void CMotionUnion::SetRemapTable(const int32_t* table, int count)
{
    m_pRemap = table;
    m_nRemap = table && count > 0 ? count : 0;
}

// Needs AllocShots first, since the node count comes from the pose. The new copy is complete
// before the old one is freed, so a refused call keeps the earlier pairs.
int CMotionUnion::SetMirrorPairs(const int32_t (*pairs)[2], int count)
{
    const int nodes = m_pPosture ? m_pPosture->nodeCount : 0;
    if (!nodes || count < 0)
        return 0;
    // An empty list is still a list: mirroring then flips the root alone.
    auto* copy = static_cast<int32_t(*)[2]>(HySystemHeapAlloc(unsigned(count > 0 ? count : 1) * sizeof(int32_t[2])));
    if (!copy)
        return 0;
    // An entry that names no node of the target would index past the pose: it is taken
    // as "no node", as a negative entry is.
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 2; ++k)
            copy[i][k] = pairs[i][k] >= 0 && pairs[i][k] < nodes ? pairs[i][k] : -1;
    FreeIfMade(m_pMirror);
    m_pMirror = copy;
    m_nMirror = count;
    return 1;
}

// The skeleton node that feeds target node i, or -1. The table is the owner's and may
// change under us, so every use checks the entry against both models.
int CMotionUnion::RemapSource(int target) const
{
    if (target >= m_nRemap || target >= m_pWorkPosture->nodeCount)
        return -1;
    const int g = m_pRemap[target];
    return g >= 0 && g < kRemapNone && g < m_pSkelPosture->nodeCount ? g : -1;
}

// Evaluates one motion into the work pose. With a remap table the motion is worked out on its own
// skeleton, then copied node by node over the target's initial pose, so target nodes without a
// source keep that pose.
int CMotionUnion::BuildLayer(HyMotion* motion, float frame, int noRemap)
{
    HyModel* target = TargetModel();
    if (noRemap || !m_pRemap)
        return HyPostureShotMakeByMotion(m_pWorkPosture, target, motion, frame, Rest(m_TargetRest, target));
    if (!HyPostureShotMakeByMotion(m_pSkelPosture, MotionModel(), motion, frame, Rest(m_SkelRest, MotionModel())))
        return 0;
    HyPostureShotMakeByModel(m_pWorkPosture, target);
    for (int i = 0; i < m_pWorkPosture->nodeCount; ++i) {
        const int g = RemapSource(i);
        if (g >= 0)
            m_pWorkPosture->trs[i] = m_pSkelPosture->trs[g];
    }
    return 1;
}

void CMotionUnion::ApplyBlend(const SMotionBlendParts& part)
{
    if (part.m_bNoRemap || !m_pRemap) {
        HyPostureShotMakeByMotionBlend(m_pWorkPosture, TargetModel(), m_pWorkPosture, part.m_pMotion, part.m_fFrame,
                                       Rest(m_TargetRest, TargetModel()));
        return;
    }
    const int n = m_pWorkPosture->nodeCount;
    // A blend works on top of the pose so far, so that pose is carried back onto the skeleton
    // first. If several target nodes share a source, the highest numbered one supplies the input
    // and all of them receive the result.
    for (int i = 0; i < n; ++i)
        if (const int g = RemapSource(i); g >= 0)
            m_pSkelPosture->trs[g] = m_pWorkPosture->trs[i];
    HyPostureShotMakeByMotionBlend(m_pSkelPosture, MotionModel(), m_pSkelPosture, part.m_pMotion, part.m_fFrame,
                                   Rest(m_SkelRest, MotionModel()));
    for (int i = 0; i < n; ++i)
        if (const int g = RemapSource(i); g >= 0)
            m_pWorkPosture->trs[i] = m_pSkelPosture->trs[g];
}

void CMotionUnion::BuildLayerWithBlends(const SMotionLinkParts& layer)
{
    BuildLayer(layer.m_pMotion, layer.m_fFrame, layer.m_bNoRemap);
    for (const SMotionBlendParts& b : layer.m_Blend)
        if (b.m_pMotion)
            ApplyBlend(b);
}

void CMotionUnion::CopyWorkToPose()
{
    std::memcpy(m_pPosture->trs, m_pWorkPosture->trs, size_t(m_pPosture->nodeCount) * sizeof(NNS_TRS));
}

// Reads the root position straight from the motion, before any layer mixing or root lock. On
// failure the output is zero, so callers may use it without testing the result.
int CMotionUnion::RootTranslation(KfVectorNNGL* out, HyMotion* motion, float frame) const
{
    KfMatrixNNGL m;
    Zero(out);
    if (!motion || !motion->GetLocalMatrix(&m, TargetModel(), frame, RootNode()))
        return 0;
    Translation(out, m);
    return 1;
}

// Advances the clocks for one tick; run it before Main. Every LoopCheck precedes its FrameInc
// because the latter uses the step and end flag computed there.
int CMotionUnion::Pre()
{
    for (SMotionLinkParts& l : m_Link)
        l.LoopCheck();
    if (m_Main.LoopCheck())
        ++m_nEndCount;
    m_bNearEnd = m_Main.m_bNearEnd;
    m_bEnded = m_Main.m_bEnded;
    m_fStartFrame = m_Main.m_fFrame;
    // The first tick is held even when not stopped, so the starting frame is shown before time
    // moves on.
    const int hold = m_bFirstFrame ? 1 : m_bStop;
    m_bFirstFrame = 0;
    for (SMotionLinkParts& l : m_Link)
        l.FrameInc(hold);
    m_Main.FrameInc(hold);
    return 1;
}

// Builds the pose and matrices for the frames set by Pre. Returns 0 and changes nothing without a
// pose or a target.
int CMotionUnion::Main()
{
    if (!m_pPosture || !m_pTarget)
        return 0;
    HyModel* target = TargetModel();
    // Has to come before the pose is rebuilt: m_pPosture still holds the last tick's result, which
    // becomes the previous matrix shot.
    HyMatrixShotMakeByPostureShot(m_pPrevMatShot, target, m_pPosture, nullptr);
    m_PrevRootPos = m_RootPos;
    SetUserCallBack();
    HyInitPostureShot(m_pPosture, target);
    const int n = m_pPosture->nodeCount;

    // Oldest first, each newer layer mixed over the older ones by the older one's
    // eased weight; an empty or faded layer breaks the chain.
    bool olderBuilt = false;
    for (int k = 2; k >= 0; --k) {
        const SMotionLinkParts& l = m_Link[k];
        if (!l.m_pMotion || l.m_fFadeWeight <= 0.0f) {
            olderBuilt = false;
            continue;
        }
        BuildLayerWithBlends(l);
        if (olderBuilt)
            nnLinkMotion(m_pPosture->trs, m_pWorkPosture->trs, m_pPosture->trs, n, m_Link[k + 1].m_fEasedWeight);
        else
            CopyWorkToPose();
        olderBuilt = true;
    }
    if (m_Main.m_pMotion) {
        BuildLayerWithBlends(m_Main);
        if (olderBuilt)
            nnLinkMotion(m_pPosture->trs, m_pWorkPosture->trs, m_pPosture->trs, n, m_Link[0].m_fEasedWeight);
        else
            CopyWorkToPose();
    }

    if (m_bMirror && m_pMirror) {
        NNS_TRS* trs = m_pPosture->trs;
        auto flip = [](NNS_TRS& t) {
            t.rotation.z = -t.rotation.z;
            t.rotation.w = -t.rotation.w;
        };
        // Negating z and w is the same rotation as negating x and y, since a quaternion and its
        // negative are equal rotations. A node without a partner must be paired with -1: paired
        // with itself it would be flipped twice and come out unchanged.
        for (int i = 0; i < m_nMirror; ++i) {
            const int a = m_pMirror[i][0], b = m_pMirror[i][1];
            if (a < 0)
                continue;
            if (b >= 0) {
                const NNS_TRS t = trs[a];
                trs[a] = trs[b];
                trs[b] = t;
                flip(trs[b]);
            }
            flip(trs[a]);
        }
        if (n > 1)
            trs[1].translation.x = -trs[1].translation.x;
    }

    EditPostureShotMaster(m_pPosture);
    HyMatrixShotMakeByPostureShot(m_pMatShot, target, m_pPosture, m_pTarget->m_callbacks);
    // Callbacks are set up again on every call, so they are dropped once the matrices are made and
    // do not pile up.
    m_pTarget->DeleteAllCallback();
    EditMatrixShot(m_pMatShot);
    if (m_Main.m_pMotion)
        m_pTarget->CopyNodeMatrix(m_pMatShot->nodes, m_pMatShot->nodeCount);
    m_bChanged = 0;
    return 1;
}

// Takes the root's travel out of the matrices so the model animates in place, and keeps it in
// m_RootPos. A root at (3, 10, 5) ends at (0, 10, 0), or at the origin with the height locked.
// Node 0 is left alone.
void CMotionUnion::EditMatrixShot(HyNnMatrixShot* shot)
{
    if (!m_bRootLock || ShotNodes(shot) <= 1)
        return;
    Translation(&m_RootPos, shot->nodes[1]);
    // With a reference set, its root is subtracted instead, so this model keeps its offset
    // relative to that one.
    const KfVectorNNGL off = m_pReference ? m_pReference->m_RootPos : m_RootPos;
    for (int i = 1; i < shot->nodeCount; ++i) {
        float* m = shot->nodes[i].m;
        m[12] -= off.x;
        m[14] -= off.z;
        if (m_bLockHeight)
            m[13] -= off.y;
    }
}

// Starts a motion and returns 1, or 0 if it is refused. start is a fraction of the motion's range,
// and a negative bank selects the default one. The fields written after the reset of m_Main must
// stay after it, or Init would wipe them.
int CMotionUnion::ChangeMotion(int motion, unsigned link, float start, float speed, int bank, unsigned noRemap)
{
    if (bank < 0)
        bank = m_nDefaultBank;
    // A motion number past the bank, or an item that is not a motion, is refused alike:
    // the playing motion stays and only the one-shot blend length is spent.
    HyMotion* item = motion >= 0 && motion < DataMgr_GetDataNum(bank) ? DataMgr_GetMotion(bank, motion) : nullptr;
    if (!item || !m_pPosture || !m_pTarget) {
        m_fNextBlend = g_MotUnion_Hokan;
        return 0;
    }
    const bool playing = m_Main.m_pMotion != nullptr;
    if (playing)
        Approach();
    m_nMotionNo = motion;
    const unsigned clearBlends = m_bKeepBlends ? 0u : 1u;
    if (playing) {
        if (link) {
            // Shifts the layers from the oldest down so none is overwritten before it is copied;
            // the oldest one drops out. The outgoing main layer starts to fade only now, when it
            // gets a rate.
            m_Link[2] = m_Link[1];
            m_Link[1] = m_Link[0];
            m_Link[0] = m_Main;
            m_Main.Init(clearBlends);
            m_Link[0].m_fFadeRate = 1.0f / m_fNextBlend;
        } else {
            LinkInit(clearBlends);
            m_Main.Init(clearBlends);
        }
    }
    m_Main.m_pMotion = item;
    m_Main.m_bNoRemap = int32_t(noRemap != 0);
    const float s = MotionStart(item), e = MotionEnd(item);
    // With a range of 10 to 50 a start of 0.25 gives frame 20. The offset in frames replaces the
    // fraction only for the first motion. Only the upper end is clamped, so start should not be
    // negative.
    float frame = !playing && m_fFirstFrameOffset >= 1.0f ? s + m_fFirstFrameOffset : s + start * (e - s);
    if (frame > e)
        frame = e;
    m_Main.m_fFrame = m_Main.m_fPrevFrame = frame;
    m_bChanged = 1;

    HyModel* target = TargetModel();
    BuildLayer(item, frame, m_Main.m_bNoRemap);
    CopyWorkToPose();
    EditPostureShotMaster(m_pPosture);
    // The previous matrices are rebuilt from the new motion's starting pose, so the cut between
    // two motions does not appear as movement of the nodes.
    HyMatrixShotMakeByPostureShot(m_pPrevMatShot, target, m_pPosture, m_pTarget->m_callbacks);
    EditMatrixShot(m_pPrevMatShot);
    m_PrevRootPos = m_RootPos;

    KfVectorNNGL atStart, atEnd;
    RootTranslation(&atEnd, item, e);
    RootTranslation(&atStart, item, s);
    // Root travel over one full cycle, which LayerDiff adds back when the frame wraps.
    m_Main.m_CycleDiff = atEnd - atStart;

    m_Main.m_fFadeWeight = 0.999f;
    m_Main.m_fSpeed = speed;
    m_Main.m_nLoopCount = 0;
    m_bNearEnd = m_bEnded = m_nEndCount = 0;
    m_PrevRootPos = m_RootPos;
    m_fNextBlend = g_MotUnion_Hokan;
    if (playing)
        return 1;

    // Nothing was playing, so the current matrices are filled at once and node queries work before
    // the next Main. The root is read before its travel is subtracted, so FirstApproach receives
    // the full position.
    BuildLayer(item, frame, m_Main.m_bNoRemap);
    CopyWorkToPose();
    EditPostureShotMaster(m_pPosture);
    HyMatrixShotMakeByPostureShot(m_pMatShot, target, m_pPosture, m_pTarget->m_callbacks);
    KfVectorNNGL root;
    Translation(&root, m_pMatShot->nodes[RootNode()]);
    if (m_pMatShot->nodeCount > 1) {
        Translation(&m_RootPos, m_pMatShot->nodes[1]);
        const KfVectorNNGL off = m_pReference ? m_pReference->m_RootPos : m_RootPos;
        for (int i = 1; i < m_pMatShot->nodeCount; ++i) {
            m_pMatShot->nodes[i].m[12] -= off.x;
            m_pMatShot->nodes[i].m[14] -= off.z;
        }
    }
    FirstApproach(&root);
    return 1;
}

// The loop count is applied after ChangeMotion, which resets it to 0. Negative counts become 0,
// meaning endless.
int CMotionUnion::ChangeMotion2(const SMotionParam& p)
{
    const int r = ChangeMotion(p.m_nMotion, p.m_bLink, p.m_fStart, p.m_fSpeed, p.m_nBank, p.m_bNoRemap);
    m_Main.m_nLoopCount = p.m_nLoopCount < 0 ? 0 : p.m_nLoopCount;
    return r;
}

// Root travel of one layer over the last tick. Take a cycle of 30 frames moving 2 per frame: a
// wrap from 29.5 to 0.5 gives 1 - 59 = -58, and adding the cycle's 60 restores the true 2.
void CMotionUnion::LayerDiff(KfVectorNNGL* out, const SMotionLinkParts& layer) const
{
    KfVectorNNGL now, before;
    RootTranslation(&now, layer.m_pMotion, layer.m_fFrame);
    RootTranslation(&before, layer.m_pMotion, layer.m_fPrevFrame);
    *out = now - before;
    if (layer.m_nLooped > 0)
        *out += layer.m_CycleDiff;
    else if (layer.m_nLooped < 0)
        *out -= layer.m_CycleDiff;
}

// Gives the blended root travel of the last tick. Returns 0 and leaves out untouched without a
// motion, or from ChangeMotion until the next Main, while the frames do not yet belong to a
// finished pose.
int CMotionUnion::GetMotionDiff(KfVectorNNGL* out)
{
    if (!m_Main.m_pMotion || m_bChanged)
        return 0;
    KfVectorNNGL acc, d;
    acc.Init();
    const float e0 = m_Link[0].m_fEasedWeight;
    if (e0 > 0.0f && m_Link[0].m_fSpeed != 0.0f) {
        bool first = true;
        for (int k = 2; k >= 0; --k) {
            if (m_Link[k].m_fEasedWeight <= 0.0f)
                continue;
            LayerDiff(&d, m_Link[k]);
            if (first) {
                acc = d;
                first = false;
            } else {
                // Same weighting as the poses in Main. A faded layer in between has weight 0,
                // which discards everything older than it.
                const float e = m_Link[k + 1].m_fEasedWeight;
                acc = acc * e + d * (1.0f - e);
            }
        }
    }
    LayerDiff(&d, m_Main);
    // If the old layer moved 4, the new one 2 and e0 is 0.25, the result is 4 * 0.25 + 2 * 0.75 =
    // 2.5.
    acc = acc * e0 + d * (1.0f - e0);
    if (m_bMirror)
        acc.x = -acc.x;
    acc.w = 0.0f;
    *out = acc;
    return 1;
}

HyObject3D* CMotionUnion::GetHyObject3D() { return m_pHyObject; }
HyNnMatrixShot* CMotionUnion::GetMatShot() { return m_pMatShot; }

namespace {

// Position relative to node 1. For nodes from 1 on the root lock cancels out, as it shifts them
// all equally. A bad node gives zero.
void NodeOffset(KfVectorNNGL& out, const HyNnMatrixShot* shot, int node, int mirror)
{
    Zero(&out);
    if (ShotNodes(shot) < 2 || node < 0 || node >= shot->nodeCount)
        return;
    const float* a = shot->nodes[node].m;
    const float* r = shot->nodes[1].m;
    out.Set(a[12] - r[12], a[13] - r[13], a[14] - r[14]);
    if (mirror)
        out.x = -out.x;
}

// Unlike NodeOffset, a bad node leaves out as it was, so the caller should fill it beforehand.
void NodeMatrix(KfMatrixNNGL& out, const HyNnMatrixShot* shot, int node)
{
    if (node >= 0 && node < ShotNodes(shot))
        out = shot->nodes[node];
}

} // namespace

void CMotionUnion::GetNodePos(KfVectorNNGL& out, int node) { NodeOffset(out, m_pMatShot, node, m_bMirror); }
void CMotionUnion::GetPrevNodePos(KfVectorNNGL& out, int node) { NodeOffset(out, m_pPrevMatShot, node, m_bMirror); }
void CMotionUnion::GetNodeMatrix(KfMatrixNNGL& out, int node) { NodeMatrix(out, m_pMatShot, node); }
void CMotionUnion::GetPrevNodeMatrix(KfMatrixNNGL& out, int node) { NodeMatrix(out, m_pPrevMatShot, node); }

void CMotionUnion::GetNodePostureShot(NNS_TRS& out, int node)
{
    if (m_pPosture && node >= 0 && node < m_pPosture->nodeCount)
        out = m_pPosture->trs[node];
}

// Finds where a node would be x frames after the start of the main motion. Apart from the current
// frame, which takes the finished matrices, only the main motion counts, without links or blend
// parts. The work pose is overwritten.
void CMotionUnion::GetNodePosByFrameNo(KfVectorNNGL& out, int node, float x)
{
    Zero(&out);
    HyMotion* m = m_Main.m_pMotion;
    if (!m || node < 0 || node >= ShotNodes(m_pMatShot))
        return;
    const float frame = MotionStart(m) + x;
    if (m_Main.m_fFrame == frame) {
        GetNodePos(out, node);
        return;
    }
    if (!BuildLayer(m, frame, m_Main.m_bNoRemap))
        return;
    HyMatrixShotMakeByPostureShot(m_pWorkMatShot, TargetModel(), m_pWorkPosture, nullptr);
    KfVectorNNGL root;
    // The root of the current frame is subtracted, not that of the requested one, so travel
    // between them stays in the result: a root at z 10 now and 14 then adds 4.
    RootTranslation(&root, m, m_Main.m_fFrame);
    if (!m_bLockHeight && m_pMatShot->nodeCount > 1)
        root.y = m_pMatShot->nodes[1].m[13];
    Translation(&out, m_pWorkMatShot->nodes[node]);
    out -= root;
    if (m_bMirror)
        out.x = -out.x;
}

// With all at 0 the first alternative object found is drawn in place of the display objects;
// otherwise the alternatives are ignored.
void CMotionUnion::DrawObjDisp(int all)
{
    if (!all) {
        for (HyObject3D* alt : m_pAltObj)
            if (alt) {
                alt->Draw();
                return;
            }
    }
    for (HyObject3D* o : m_pDispObj)
        if (o)
            o->Draw();
}

float CMotionUnion::GetFrameNo() const
{
    return m_Main.m_pMotion ? m_Main.m_fFrame - MotionStart(m_Main.m_pMotion) : 0.0f;
}

namespace {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

} // namespace

// x counts from the motion's start. The previous frame is not moved here; the next Pre copies it
// from the current one, so after that the jump does not count as root travel.
void CMotionUnion::SetFrameNo(float x)
{
    if (HyMotion* m = m_Main.m_pMotion)
        m_Main.m_fFrame = Clamp(MotionStart(m) + x, MotionStart(m), MotionEnd(m));
}

void CMotionUnion::SetFrameNo(int layer, float x)
{
    if (layer == 0)
        SetFrameNo(x);
}

float CMotionUnion::GetFramePer() const
{
    const float length = GetNowFrameLength();
    // A motion of one frame has no length to divide by: it is at its start.
    return length > 0.0f ? GetFrameNo() / length : 0.0f;
}

// The inverse of GetFramePer: with a range of 10 to 50, 0.5 gives frame 30. Values outside 0 to 1
// stop at the ends.
void CMotionUnion::SetFramePer(float x)
{
    if (HyMotion* m = m_Main.m_pMotion) {
        const float s = MotionStart(m), e = MotionEnd(m);
        m_Main.m_fFrame = Clamp(s + x * (e - s), s, e);
    }
}

float CMotionUnion::GetNowFrameLength() const
{
    return m_Main.m_pMotion ? MotionEnd(m_Main.m_pMotion) - MotionStart(m_Main.m_pMotion) : 0.0f;
}

// Sets the fade length for the next linked change and the near-end window of the motion now
// playing. The minimum of one step matters because ChangeMotion divides by this length.
void CMotionUnion::SetHokanFrame(float x)
{
    const float step = FrameRateMgr_GetDiffByVcntf();
    if (x < step)
        x = step;
    m_fNextBlend = x;
    m_Main.m_fBlendLength = x;
}

void CMotionUnion::SetBlendMotSpeed(float speed, int slot)
{
    if (slot >= 0 && slot < 5)
        m_Main.m_Blend[slot].m_fSpeed = speed;
}

float CMotionUnion::GetBlendMotSpeed(int slot) const
{
    return slot >= 0 && slot < 5 ? m_Main.m_Blend[slot].m_fSpeed : 0.0f;
}

int CMotionUnion::IsBlendMotionEnded(int slot) const
{
    return slot >= 0 && slot < 5 ? m_Main.m_Blend[slot].m_bEnded : 0;
}

void CMotionUnion::LinkInit(unsigned blends)
{
    for (SMotionLinkParts& l : m_Link)
        l.Init(blends);
}

void CMotionUnion::Init()
{
    LinkInit(1);
    MyInit(1);
}

// The list is not copied and must stay valid while playing. Its first entry is read at once, so a
// list that is not null needs at least one entry.
void CMotionPlay::Start(const SMotionParam* list, int count)
{
    m_pList = list;
    m_nCount = count;
    m_nIndex = 0;
    m_bRunning = 1;
    if (list)
        m_Motion.ChangeMotion2(list[0]);
}

// Call after Pre, which refreshes the end flags. A linked successor starts at the near-end flag so
// that the fade overlaps the tail of this motion; any other waits for the real end.
void CMotionPlay::Exec()
{
    if (!m_pList || !m_bRunning)
        return;
    const bool linkedNext = m_nIndex + 1 < m_nCount && m_pList[m_nIndex + 1].m_bLink == 1;
    const int flag = linkedNext ? m_Motion.m_bNearEnd : m_Motion.m_bEnded;
    // Only the final pass of a counted motion moves on. An endless entry, with count 0, also
    // raises the flags but stays until Next is called from elsewhere.
    if (flag && m_Motion.m_Main.m_nLoopCount == 1)
        Next();
}

void CMotionPlay::Next()
{
    if (m_nIndex + 1 < m_nCount) {
        ++m_nIndex;
        m_Motion.ChangeMotion2(m_pList[m_nIndex]);
    } else {
        // An index equal to the count marks the list as finished. The last motion stays in place
        // and no further entry is read.
        m_nIndex = m_nCount;
    }
}

int CMotionPlay::IsEnded() const
{
    if (!m_pList)
        return 1;
    // Having passed the last entry is not enough by itself: the motion must still report its near
    // end, so starting another one directly on m_Motion clears the result.
    return m_nIndex == m_nCount ? m_Motion.m_bNearEnd : 0;
}

// Puts a motion into the layer's first free blend slot and returns 1, or 0 for a null motion or
// when all slots are taken. Loop kind 1 holds the last frame, so the slot stays occupied after the
// motion ends.
int MotionUnion_AddBlend(SMotionLinkParts& layer, HyMotion* motion)
{
    if (!motion)
        return 0;
    for (SMotionBlendParts& part : layer.m_Blend) {
        if (part.m_pMotion)
            continue;
        part.Init();
        part.m_pMotion = motion;
        const float start = motion->GetStartMotionFrame(), end = motion->GetMaxMotionFrame();
        part.m_fFrame = start < end ? start : end;
        part.m_nLoopKind = 1;
        part.m_bNoRemap = 0;
        part.m_fSpeed = 1.0f;
        return 1;
    }
    return 0;
}

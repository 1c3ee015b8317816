/*
 * Turns a model's pose into one matrix per node and lays out the shots that hold such matrices or
 * poses. A pose is a TRS list taken from the model, a motion, a mix of two poses or a stored
 * posture shot; the matrix builders walk the node list with it, parents before children. A shot
 * lives in one block supplied by the caller: ask for the size, run the matching init, then a make
 * function. The second half takes containers instead, finds their raw records and forwards to the
 * first half.
 */
#include "graphics/HyMatrixShot.h"

#include <cstring>

#include "graphics/HyModel.h"
#include "system/IzHeap.h"

namespace {

HyModelCallback _hy_model_callback = nullptr;

constexpr uint32_t kShotHeader = sizeof(HyNnMatrixShot);
constexpr uint32_t kPostureHeader = sizeof(HyPostureShot);

// Node flags the walk reads.
constexpr uint32_t kIkRoot2 = NND_NODE_IK_ROOT2;
constexpr uint32_t kIkRoot1 = NND_NODE_IK_ROOT1;
constexpr uint32_t kUnchanged = NND_NODE_IK_EFFECTOR | NND_NODE_IK_JOINT2;
constexpr uint32_t kNoInheritRotScale = NND_NODE_NO_INHERIT_ROTSCALE;
constexpr uint32_t kNoInheritScale[3] = {NND_NODE_NO_INHERIT_SCALE_X, NND_NODE_NO_INHERIT_SCALE_Y,
                                         NND_NODE_NO_INHERIT_SCALE_Z};

// Work TRS lists of one builder, freed when it returns.
class TrsLists {
public:
    TrsLists(const NNS_OBJECT* object, int n) : count_(n)
    {
        const unsigned bytes = unsigned(sizeof(NNS_TRS)) * unsigned(object->nodeCount > 0 ? object->nodeCount : 0);
        ok_ = true;
        for (int i = 0; i < n; ++i) {
            // A zero-node model still needs a distinct pointer to hand on.
            list_[i] = static_cast<NNS_TRS*>(IzHeapAlloc(bytes > 0 ? bytes : 16, 0));
            // A failed allocation does not end the loop: ok() turns false, and the destructor
            // frees whichever lists were obtained, so a builder can just return.
            ok_ = ok_ && list_[i] != nullptr;
        }
    }
    ~TrsLists()
    {
        for (int i = 0; i < count_; ++i)
            if (list_[i] != nullptr)
                IzHeapFree(list_[i], 0);
    }
    TrsLists(const TrsLists&) = delete;
    TrsLists& operator=(const TrsLists&) = delete;
    bool ok() const { return ok_; }
    NNS_TRS* operator[](int i) const { return list_[i]; }

private:
    // There is room for two lists, so n may not exceed 2.
    NNS_TRS* list_[2] = {nullptr, nullptr};
    int count_;
    bool ok_;
};

NNS_MATRIX* Row(float (*out)[16], int i) { return reinterpret_cast<NNS_MATRIX*>(out[i]); }

// The ordinary step: M = parent x T, the 3 x 3 reset or the column normalising, then
// x R x S, then the callback.
void OrdinaryNode(NNS_MATRIX* m, const NNS_MATRIX* parent, const NNS_MATRIX* base,
                  const NNS_OBJECT_NODE& node, const NNS_TRS& trs, int index, const _tHyNnTree* records)
{
    // The translation goes through the whole parent matrix, so a node that drops its parent's
    // rotation and scale is still placed by the parent. It has to come first: the two cases below
    // change only the 3 x 3 part, and rotation and scale then multiply what is left.
    nnTranslateMatrix(m, parent, trs.translation.x, trs.translation.y, trs.translation.z);
    if (node.flags & kNoInheritRotScale) {
        // The 3 x 3 part falls back to the base's, not to identity, so the node still follows the
        // placement of the whole model.
        nnCopyMatrix33(m, base);
    } else {
        // Normalising a column takes the inherited scale off that axis and keeps its direction:
        // (0, 2, 0) becomes (0, 1, 0).
        for (int c = 0; c < 3; ++c)
            if (node.flags & kNoInheritScale[c])
                nnNormalizeColumn(m, c);
    }
    nnQuaternionMatrix(m, m, &trs.rotation);
    nnScaleMatrix(m, m, trs.scale.x, trs.scale.y, trs.scale.z);
    // The callback comes last and gets the finished matrix in place. Children read their parent's
    // row from the list later, so whatever it changes carries down to them.
    if (records != nullptr && (records[index].flags & (HY_NNTREE_CALLBACK | HY_NNTREE_CALLBACK2)) &&
        _hy_model_callback != nullptr)
        _hy_model_callback(unsigned(index), static_cast<KfMatrixNNGL*>(m), records[index].value);
}

} // namespace

void HyCallbackSetModelFunction(HyModelCallback func)
{
    // A null is ignored, so once set, a callback can be replaced but not removed.
    if (func != nullptr)
        _hy_model_callback = func;
}


int HyNnCalcMatrixListTRSList(float (*out)[16], const NNS_OBJECT* object, const NNS_TRS* trs,
                              const float (*base)[16], const _tHyNnTree* records)
{
    const NNS_MATRIX* b = base != nullptr ? reinterpret_cast<const NNS_MATRIX*>(base) : &nngUnitMatrix;
    const NNS_OBJECT_NODE* nodes = object->nodes;
    NNS_MATRIX scratch[2];
    // A single pass in index order relies on each parent standing before its children, because a
    // child reads its parent's finished row. Nodes without a parent start from the base, or from
    // the unit matrix when base is null.
    for (int i = 0; i < object->nodeCount; ++i) {
        const NNS_OBJECT_NODE& n = nodes[i];
        NNS_MATRIX* m = Row(out, i);
        const NNS_MATRIX* parent = n.parent >= 0 ? Row(out, n.parent) : b;
        if (n.flags & (kIkRoot2 | kIkRoot1)) {
            // The chain's solver writes the joint and effector below; a chain cut short
            // in the data writes into scratch instead of outside the list.
            const int child = n.child;
            const int grandchild = child >= 0 ? nodes[child].child : -1;
            NNS_MATRIX* c1 = child >= 0 ? Row(out, child) : &scratch[0];
            *m = *parent;
            // ROOT2 is tested first and fills two nodes below the root, ROOT1 one. The root's row
            // already holds the parent's matrix when the solver is called. This branch does not
            // run the callback.
            if (n.flags & kIkRoot2) {
                NNS_MATRIX* c2 = grandchild >= 0 ? Row(out, grandchild) : &scratch[1];
                nnCalcMatrixTRSList2BoneSIIK(m, c1, c2, object, trs, b, i);
            } else {
                nnCalcMatrixTRSList1BoneSIIK(m, c1, object, trs, b, i);
            }
        } else if (n.flags & kUnchanged) {
            // The solver called at the chain's root has already filled this row; an ordinary step
            // here would overwrite its result.
            continue;
        } else {
            OrdinaryNode(m, parent, b, n, trs[i], i, records);
        }
    }
    return object->nodeCount;
}

int HyMatrixShotGetSize(const NNS_OBJECT* object)
{
    // A node takes 70 bytes: 64 for its matrix, 2 for its flags and 4 for its status. A palette
    // entry takes 64. The 39 is 24 for the header plus 15 to round up to a multiple of 16. Three
    // nodes and two palette matrices need 24 + 210 + 128 = 362, and 377 & ~15 gives 368.
    return (70 * object->nodeCount + 64 * object->matrixCount + 39) & ~15;
}

void HyInitMatrixShot(HyNnMatrixShot* shot, const NNS_OBJECT* object)
{
    const int n = object->nodeCount;
    const int p = object->matrixCount;
    // The pointers set here lead into the shot's own block, which must hold at least
    // HyMatrixShotGetSize bytes; if the block moves they have to be set again.
    uint8_t* data = reinterpret_cast<uint8_t*>(shot) + kShotHeader;
    shot->nodeCount = n;
    shot->paletteCount = p;
    shot->nodes = reinterpret_cast<KfMatrixNNGL*>(data);
    shot->palette = shot->nodes + n;
    shot->nodeFlags = reinterpret_cast<uint16_t*>(shot->palette + p);
    // The u32 status list starts on a 4-byte boundary: after an odd count of u16
    // flags that takes 2 bytes, which the size's rounding always leaves.
    const uintptr_t status = reinterpret_cast<uintptr_t>(shot->nodeFlags + n);
    shot->nodeStatus = reinterpret_cast<uint32_t*>((status + 3) & ~uintptr_t(3));
    // Only the flags start from zero; the matrices and status words keep what the block held until
    // something writes them.
    memset(shot->nodeFlags, 0, sizeof(uint16_t) * size_t(n));
}

int HyMatrixShotMakeByModel(HyNnMatrixShot* shot, const NNS_OBJECT* object, const _tHyNnTree* records)
{
    TrsLists work(object, 1);
    // 0 comes back both here and after a full build; among the matrix builders only the posture
    // forms return 1 on success.
    if (!work.ok())
        return 0;
    nnCalcTRSList(work[0], object);
    HyNnCalcMatrixListTRSList(reinterpret_cast<float(*)[16]>(shot->nodes), object, work[0], nullptr, records);
    return 0;
}

int HyMatrixShotMakeByMotion(HyNnMatrixShot* shot, const NNS_OBJECT* object, const NNS_MOTION* motion,
                             float frame, const _tHyNnTree* records)
{
    TrsLists work(object, 1);
    if (!work.ok())
        return 0;
    nnCalcTRSListMotion(work[0], object, motion, frame);
    HyNnCalcMatrixListTRSList(reinterpret_cast<float(*)[16]>(shot->nodes), object, work[0], nullptr, records);
    return 0;
}

int HyMatrixShotMakeByMotionLink(HyNnMatrixShot* shot, const NNS_OBJECT* object,
                                 const NNS_MOTION* linkMotion, float linkFrame,
                                 const NNS_MOTION* motion, float frame, float rate,
                                 const _tHyNnTree* records)
{
    TrsLists work(object, 2);
    if (!work.ok())
        return 0;
    nnCalcTRSListMotion(work[0], object, linkMotion, linkFrame);
    nnCalcTRSListMotion(work[1], object, motion, frame);
    // Each motion is sampled at its own frame first, then mixed into work[0], whose old pose is
    // not needed again. The weight passed is 1 - rate, so rate 0.25 gives 0.75.
    nnLinkMotion(work[0], work[0], work[1], object->nodeCount, 1.0f - rate);
    HyNnCalcMatrixListTRSList(reinterpret_cast<float(*)[16]>(shot->nodes), object, work[0], nullptr, records);
    return 0;
}

int HyMatrixShotMakeByPostureShot(HyNnMatrixShot* shot, const NNS_OBJECT* object,
                                  const HyPostureShot* posture, const _tHyNnTree* records)
{
    HyNnCalcMatrixListTRSList(reinterpret_cast<float(*)[16]>(shot->nodes), object, posture->trs, nullptr,
                              records);
    return 1;
}

int HyMatrixShotMakeByPostureShotLink(HyNnMatrixShot* shot, const NNS_OBJECT* object,
                                      const HyPostureShot* posture, const NNS_MOTION* motion,
                                      float frame, float rate)
{
    TrsLists work(object, 1);
    if (!work.ok())
        return 0;
    nnCalcTRSListMotion(work[0], object, motion, frame);
    nnLinkMotion(work[0], posture->trs, work[0], object->nodeCount, 1.0f - rate);
    // This builder uses the renderer's own list function instead of HyNnCalcMatrixListTRSList, so
    // the node callback is not run and there is no records argument.
    nnCalcMatrixListTRSList(shot->nodes, object, work[0], &nngUnitMatrix);
    return 1;
}

int HyCopyMatrixShotMatrix(HyNnMatrixShot* shot, int first, const KfMatrixNNGL* matrices, int n)
{
    // A negative n copies nothing. The target range is not tested: first must be 0 or more and
    // first + n must stay within nodeCount, as the palette lies right behind the nodes.
    memcpy(shot->nodes + first, matrices, sizeof(KfMatrixNNGL) * size_t(n > 0 ? n : 0));
    return 1;
}

KfMatrixNNGL* HyMatrixShotGetMatrix(HyNnMatrixShot* shot, int node)
{
    if (node < 0 || node >= shot->nodeCount)
        return nullptr;
    return shot->nodes + node;
}

int HyMatrixShotSetMatrix() { return 0; }

// The 50 bytes a node cover one TRS and one u16; 31 is 16 for the header plus 15 for rounding up.
// Three nodes need 16 + 150 = 166, and 181 & ~15 gives 176.
int HyPostureShotGetSize(const NNS_OBJECT* object) { return (50 * object->nodeCount + 31) & ~15; }

void HyInitPostureShot(HyPostureShot* posture, const NNS_OBJECT* object)
{
    posture->nodeCount = object->nodeCount;
    posture->trs = reinterpret_cast<NNS_TRS*>(reinterpret_cast<uint8_t*>(posture) + kPostureHeader);
    posture->nodeData = reinterpret_cast<uint16_t*>(posture->trs + object->nodeCount);
}

int HyPostureShotMakeByModel(HyPostureShot* posture, const NNS_OBJECT* object)
{
    nnCalcTRSList(posture->trs, object);
    return 1;
}

int HyPostureShotMakeByMotion(HyPostureShot* posture, const NNS_OBJECT* object, const NNS_MOTION* motion,
                              float frame, const NNS_TRS_REST* rest)
{
    nnCalcTRSListMotion(posture->trs, object, motion, frame, rest);
    return 1;
}

int HyPostureShotMakeByMotionLink(HyPostureShot* posture, const NNS_OBJECT* object,
                                  const NNS_MOTION* linkMotion, float linkFrame,
                                  const NNS_MOTION* motion, float frame, float rate)
{
    TrsLists work(object, 2);
    if (!work.ok())
        return 0;
    nnCalcTRSListMotion(work[0], object, linkMotion, linkFrame);
    nnCalcTRSListMotion(work[1], object, motion, frame);
    // The posture is written only after both work lists were obtained, so a failed allocation
    // leaves its old pose in place.
    nnLinkMotion(posture->trs, work[0], work[1], object->nodeCount, 1.0f - rate);
    return 1;
}

int HyPostureShotMakeByPostureShotLink(HyPostureShot* dst, const NNS_OBJECT* object,
                                       const HyPostureShot* src, const NNS_MOTION* motion, float frame,
                                       float rate)
{
    TrsLists work(object, 1);
    if (!work.ok())
        return 0;
    nnCalcTRSListMotion(work[0], object, motion, frame);
    // dst may be src itself: HyMatrixShotMakeByMotionLink also mixes into its first source.
    nnLinkMotion(dst->trs, src->trs, work[0], object->nodeCount, 1.0f - rate);
    return 1;
}

int HyPostureShotMakeByMotionBlend(HyPostureShot* dst, const NNS_OBJECT* object, const HyPostureShot* src,
                                   const NNS_MOTION* motion, float frame, const NNS_TRS_REST* rest)
{
    nnBlendMotion(dst->trs, src->trs, object, motion, frame, NND_BLEND_REPLACE, rest);
    return 1;
}

// ---------------------------------------------------------------------------
// The container forms.

namespace {

// The model's object and the motions' records; ok when every one asked for is there.
struct Records {
    const NNS_OBJECT* object;
    const NNS_MOTION* first = nullptr;
    const NNS_MOTION* second = nullptr;
    // Members are initialised in declaration order, so object has to stay above ok, whose first
    // value is read from it.
    bool ok;

    explicit Records(HyModel* model)
        : object(model != nullptr ? model->GetNnObject() : nullptr), ok(object != nullptr)
    {
    }
    // The constructors delegate to the one with fewer motions and then narrow ok, so a missing
    // model or motion makes the whole set unusable.
    Records(HyModel* model, HyMotion* a) : Records(model)
    {
        first = a != nullptr ? a->GetNnMotion() : nullptr;
        ok = ok && first != nullptr;
    }
    Records(HyModel* model, HyMotion* a, HyMotion* b) : Records(model, a)
    {
        second = b != nullptr ? b->GetNnMotion() : nullptr;
        ok = ok && second != nullptr;
    }
};

} // namespace

int HyMatrixShotGetSize(HyModel* model)
{
    const Records r(model);
    // 0 cannot be mistaken for a real size: the raw form gives 32 even for an object with no nodes
    // and no palette.
    return r.ok ? HyMatrixShotGetSize(r.object) : 0;
}

void HyInitMatrixShot(HyNnMatrixShot* shot, HyModel* model)
{
    const Records r(model);
    if (r.ok)
        HyInitMatrixShot(shot, r.object);
}

int HyMatrixShotMakeByModel(HyNnMatrixShot* shot, HyModel* model, const _tHyNnTree* records)
{
    const Records r(model);
    return r.ok ? HyMatrixShotMakeByModel(shot, r.object, records) : 0;
}

int HyMatrixShotMakeByMotion(HyNnMatrixShot* shot, HyModel* model, HyMotion* motion, float frame,
                             const _tHyNnTree* records)
{
    const Records r(model, motion);
    return r.ok ? HyMatrixShotMakeByMotion(shot, r.object, r.first, frame, records) : 0;
}

int HyMatrixShotMakeByMotionLink(HyNnMatrixShot* shot, HyModel* model, HyMotion* linkMotion, float linkFrame,
                                 HyMotion* motion, float frame, float rate, const _tHyNnTree* records)
{
    const Records r(model, linkMotion, motion);
    // The order given to Records decides the pairing: first is the link motion and goes with
    // linkFrame, second is the motion and goes with frame.
    return r.ok ? HyMatrixShotMakeByMotionLink(shot, r.object, r.first, linkFrame, r.second, frame, rate, records) : 0;
}

int HyMatrixShotMakeByPostureShot(HyNnMatrixShot* shot, HyModel* model, const HyPostureShot* posture,
                                  const _tHyNnTree* records)
{
    const Records r(model);
    // The posture itself is not tested; it must already be initialised and filled for the same
    // model.
    return r.ok ? HyMatrixShotMakeByPostureShot(shot, r.object, posture, records) : 0;
}

int HyMatrixShotMakeByPostureShotLink(HyNnMatrixShot* shot, HyModel* model, const HyPostureShot* posture,
                                      HyMotion* motion, float frame, float rate)
{
    const Records r(model, motion);
    return r.ok ? HyMatrixShotMakeByPostureShotLink(shot, r.object, posture, r.first, frame, rate) : 0;
}

int HyPostureShotGetSize(HyModel* model)
{
    const Records r(model);
    return r.ok ? HyPostureShotGetSize(r.object) : 0;
}

void HyInitPostureShot(HyPostureShot* posture, HyModel* model)
{
    const Records r(model);
    if (r.ok)
        HyInitPostureShot(posture, r.object);
}

int HyPostureShotMakeByModel(HyPostureShot* posture, HyModel* model)
{
    const Records r(model);
    return r.ok ? HyPostureShotMakeByModel(posture, r.object) : 0;
}

int HyPostureShotMakeByMotion(HyPostureShot* posture, HyModel* model, HyMotion* motion, float frame,
                              const NNS_TRS_REST* rest)
{
    const Records r(model, motion);
    return r.ok ? HyPostureShotMakeByMotion(posture, r.object, r.first, frame, rest) : 0;
}

int HyPostureShotMakeByMotionLink(HyPostureShot* posture, HyModel* model, HyMotion* linkMotion, float linkFrame,
                                  HyMotion* motion, float frame, float rate)
{
    const Records r(model, linkMotion, motion);
    return r.ok ? HyPostureShotMakeByMotionLink(posture, r.object, r.first, linkFrame, r.second, frame, rate) : 0;
}

int HyPostureShotMakeByPostureShotLink(HyPostureShot* dst, HyModel* model, const HyPostureShot* src,
                                       HyMotion* motion, float frame, float rate)
{
    const Records r(model, motion);
    return r.ok ? HyPostureShotMakeByPostureShotLink(dst, r.object, src, r.first, frame, rate) : 0;
}

int HyPostureShotMakeByMotionBlend(HyPostureShot* dst, HyModel* model, const HyPostureShot* src, HyMotion* motion,
                                   float frame, const NNS_TRS_REST* rest)
{
    const Records r(model, motion);
    // The raw form allocates no work list, so 0 here means a missing object or motion.
    return r.ok ? HyPostureShotMakeByMotionBlend(dst, r.object, src, r.first, frame, rest) : 0;
}

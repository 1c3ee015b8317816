/*
 * Runs one branch of an effect: it emits leaves for the controls of its data record, places and
 * updates them, draws them, and deletes them once they have ended. A frame goes through
 * ServerExec, ServerDraw and ServerPostExec in that order, since the draw pass uses the clip flags
 * and primitive count left by the update, and the post pass deletes leaves and moves the clocks
 * on. Leaves sit either in one list per control, or, when nested, in a single tree under
 * m_lists[0] where the leaves of control a + 1 are children of those of control a. The trunk's
 * data instance is a shared cursor, so the code selects a control's data again before work that
 * reads it.
 */
#include "utility/mistrel/AckBranch.h"

#include <cmath>

#include "nn/SpkSpangleBase.h"
#include "utility/mistrel/AckClip.h"

namespace {

// Emission counts are kept in 16-bit leaf-status words; a count from the data is
// clamped into them before it is used (NaN and negative counts emit nothing).
constexpr float kMaxCount = 65535.0f;

uint32_t CountOf(float v)
{
    // Written as a negated test because comparisons with NaN are false, so NaN takes this exit
    // too.
    if (!(v > 0.0f)) {
        return 0;
    }
    // The cap must come before the cast, as converting a float outside the integer's range is
    // undefined. Fractions are dropped: 2.9 gives 2.
    return v > kMaxCount ? uint32_t(kMaxCount) : uint32_t(v);
}

template <typename T>
T* AllocArray(uint32_t n)
{
    // Raw heap storage filled by assignment; FreeArray runs no destructors, so T must be a plain
    // type. Null on failure is left to the caller to check.
    auto* p = static_cast<T*>(_spkAlloc(n * sizeof(T)));
    if (p) {
        for (uint32_t i = 0; i < n; ++i) {
            p[i] = T{};
        }
    }
    return p;
}

template <typename T>
void FreeArray(T*& p)
{
    // The pointer is taken by reference and nulled, so freeing the same member twice does nothing
    // the second time.
    if (p) {
        _spkFree(p);
        p = nullptr;
    }
}

// Calls f on every leaf of the list, children after their parent.
template <typename F>
void ForEachLeaf(_ackLeaf* list, F f)
{
    // f must not delete or unlink the leaf it gets: its children and next link are read after the
    // call.
    for (_ackLeaf* l = list; l; l = l->m_next) {
        f(l);
        ForEachLeaf(l->m_children, f);
    }
}

} // namespace

// The record is whatever branch the trunk's data instance has selected at this moment, so the
// right one must be current before construction. A missing record or a failed allocation marks the
// branch failed.
_ackBranch::_ackBranch(_ackTrunkStatus* trunk, _ackBranch** branches, uint32_t branchNum, const SpMatrix* placement)
    : m_branchStatus{}, m_trunkStatus(trunk), m_dataInst(trunk->dataInst),
      m_record(m_dataInst ? m_dataInst->m_curBranch : nullptr), m_branches(branches), m_branchNum(branchNum),
      m_lists(nullptr), m_flags(ACK_BRANCH_CREATION), m_startWait(0.0f), m_accum(nullptr), m_firstDone(nullptr),
      m_controls(nullptr), m_controlNum(0)
{
    m_tag = ACK_TAG_BRANCH;
    if (placement) {
        m_own = *placement;
        m_flags |= ACK_BRANCH_OWN_MATRIX;
    } else {
        SpkMatrixUnit(&m_own);
    }
    SpkMatrixUnit(&m_branchStatus.matrix);
    m_branchStatus.coordinate = trunk->coordinate;
    if (!m_record) {
        m_status |= ACK_BRANCH_FAILED;
        return;
    }
    m_branchStatus.loop = m_record->loop;
    m_branchStatus.priority = m_record->priority;
    m_branchStatus.flag004 = (m_record->flags & ACD_BRANCH_STATUS_A) ? 1 : 0;
    m_branchStatus.flag200 = (m_record->flags & ACD_BRANCH_STATUS_B) ? 1 : 0;
    const uint32_t n = m_record->leafNum;
    // A record without controls is not a failure: m_lists stays null, which the per-frame methods
    // take as nothing to do.
    if (n == 0) {
        return;
    }
    m_lists = AllocArray<_ackLeaf*>(n);
    m_accum = AllocArray<float>(n);
    m_firstDone = AllocArray<int32_t>(n);
    m_controls = AllocArray<_ackLeafControlRecord>(n);
    // The arrays exist all together or not at all, and m_controlNum is set only after this check,
    // so loops bounded by it do not index a null array.
    if (!m_lists || !m_accum || !m_firstDone || !m_controls) {
        FreeArrays();
        m_status |= ACK_BRANCH_FAILED;
        return;
    }
    m_controlNum = n;
}

_ackBranch::~_ackBranch()
{
    _end();
    m_status |= ACK_BRANCH_ENDED;
}

void _ackBranch::FreeArrays()
{
    FreeArray(m_lists);
    FreeArray(m_accum);
    FreeArray(m_firstDone);
    FreeArray(m_controls);
    m_controlNum = 0;
}

// Expects the frame to hold the root or own matrix already, and m_record to be set. Mode 2 takes
// its frame from the top leaf of another branch; other modes reaching here use the trunk's
// coordinate object. When the branch, leaf or node cannot be found, the frame keeps the value it
// came with.
void _ackBranch::Place()
{
    SpMatrix& frame = m_branchStatus.matrix;
    const _acdBranchControl* r = m_record;
    const bool named = r->nodeName != nullptr;
    const bool noNode = r->node == -1 && !named;
    if (r->coordinateMode == 2) {
        // The followed branch's index comes from the data: an index past the trunk's
        // branches follows nothing, as a missing branch does.
        if (r->coordinateBranch >= m_branchNum || !m_branches[r->coordinateBranch]) {
            return;
        }
        _ackLeaf* leaf = m_branches[r->coordinateBranch]->TopLeaf();
        if (!leaf) {
            return;
        }
        SpkSpangleBase* s = leaf->m_leafStatus.spangle;
        m_branchStatus.coordinate = s;
        SpMatrix node;
        // With no node asked for, or a leaf without an object, the leaf's matrix itself is the
        // frame.
        if (noNode || !s) {
            frame = leaf->m_matrix;
        } else if (named ? s->GetNodeMatrix(&node, r->nodeName) : s->GetNodeMatrix(&node, unsigned(r->node))) {
            SpkMatrixMul(&frame, &leaf->m_matrix, &node);
        } else {
            return;
        }
        if (!r->nodeRotation) {
            _ackPositionOnly(&frame);
        }
        return;
    }
    SpkSpangleBase* object = m_trunkStatus->coordinate;
    m_branchStatus.coordinate = object;
    if (!object || noNode) {
        return;
    }
    SpMatrix node;
    // With nodeRotation the converted node replaces the frame; without it only the node's
    // translation is used. Both go through a local, so a failed lookup leaves the frame untouched.
    if (r->nodeRotation) {
        if (named ? object->GetNodeConverted(&node, &frame, r->nodeName)
                  : object->GetNodeConverted(&node, &frame, r->node)) {
            frame = node;
        }
    } else if (named ? object->GetNodeMatrix(&node, r->nodeName) : object->GetNodeMatrix(&node, unsigned(r->node))) {
        SpVector p;
        SpkMatrixGetTranslate(&p, &node);
        SpkMatrixTranslate(&frame, &p);
    }
}

void _ackBranch::ClipTests()
{
    const SpMatrix* m = &m_branchStatus.matrix;
    const uint32_t flags = m_record->flags;
    // Both results are cleared first, so a branch that comes back into range resumes by itself.
    // This method only records them: separate update and draw flags in the record decide what
    // ServerExec and ServerDraw do, so a branch can keep updating while it is not drawn. A
    // farDistance of zero or less turns the distance test off.
    m_flags &= ~(ACK_BRANCH_OFF_SCREEN | ACK_BRANCH_BEYOND);
    if ((flags & (ACD_BRANCH_SCREEN_UPDATE | ACD_BRANCH_SCREEN_DRAW)) && _ackOffScreen(m, m_record->radius)) {
        m_flags |= ACK_BRANCH_OFF_SCREEN;
    }
    float d;
    if ((flags & (ACD_BRANCH_FAR_UPDATE | ACD_BRANCH_FAR_DRAW)) && m_record->farDistance > 0.0f &&
        _ackCameraDistance2(m, &d) && d > m_record->farDistance) {
        m_flags |= ACK_BRANCH_BEYOND;
    }
}

void _ackBranch::ServerExec()
{
    if (Ended() || Failed() || !m_lists) {
        return;
    }
    // Until the trunk is marked updated this counts as the first pass. The start delay, emission
    // and list switches belong to that pass alone; later passes only place and update the leaves
    // again.
    const bool first = !m_trunkStatus->updated;
    if (first && !Started()) {
        // The wait is tested before it grows. With a delay of 2 and a step of 1, the first two
        // passes raise it to 1 and 2, and the third starts the branch. A delay of 0 starts at
        // once.
        if (m_startWait >= m_record->delay) {
            m_status |= ACK_BRANCH_STARTED;
        } else {
            m_startWait += m_trunkStatus->frameStep;
        }
    }
    if (!Started() || Sleeping()) {
        return;
    }
    // The frame is built in layers: the trunk's root, then the branch's own matrix in its place,
    // then the coordinate target, which works on what the earlier layers left. With neither of the
    // first two it carries over from the last pass.
    if (!(m_record->flags & ACD_BRANCH_NO_ROOT)) {
        m_branchStatus.matrix = m_trunkStatus->root;
    }
    if (m_flags & ACK_BRANCH_OWN_MATRIX) {
        m_branchStatus.matrix = m_own;
    }
    if (m_record->coordinateMode != 0) {
        Place();
    }
    ClipTests();
    // Skips emission and updates only. ServerPostExec does not look at these flags, so the
    // branch's clock runs on meanwhile, and a first emission that fell due is made when updates
    // resume.
    if (((m_record->flags & ACD_BRANCH_SCREEN_UPDATE) && (m_flags & ACK_BRANCH_OFF_SCREEN)) ||
        ((m_record->flags & ACD_BRANCH_FAR_UPDATE) && (m_flags & ACK_BRANCH_BEYOND))) {
        return;
    }
    if (first) {
        // Emission comes before the update loop, so new leaves are updated in the frame they are
        // born. This one call goes on to the later controls by itself.
        Emit(0, &m_lists[0], nullptr);
        m_branchStatus.primitiveNum = 0;
    }
    for (uint32_t i = 0; i < m_controlNum; ++i) {
        _ackLeafControlRecord& c = m_controls[i];
        // Applied once to leaves already alive, those just emitted included. In a nested branch
        // they all hang under the first list, and Switch picks them out by control index.
        if (first && c.pending) {
            Switch(Nested() ? m_lists[0] : m_lists[i], i, c.listId);
            c.pending = 0;
        }
        UpdateChain(m_lists[i], &m_branchStatus.matrix, i);
    }
}

void _ackBranch::Switch(_ackLeaf* list, uint32_t control, uint32_t listId)
{
    const uint32_t leafId = m_controls[control].leafId;
    ForEachLeaf(list, [&](_ackLeaf* l) {
        if (l->m_controlIndex == control && l->m_control && l->m_control->id == leafId) {
            l->_setCurrentMomlistId(listId);
        }
    });
}

void _ackBranch::UpdateChain(_ackLeaf* list, SpMatrix* parent, uint32_t control)
{
    // The parent is updated before its children, which then follow this frame's matrix and not the
    // last one. Each level down is the next control, matching how Emit nests them.
    for (_ackLeaf* l = list; l; l = l->m_next) {
        m_dataInst->SetCurrentLeafData(control);
        l->ServerExec(parent);
        _ackLeaf* head = l->m_children;
        if (!head) {
            continue;
        }
        head->m_leafStatus.flags =
            uint16_t((head->m_leafStatus.flags & ~ACK_LEAF_SECOND_UPDATE) | (l->m_leafStatus.flags & ACK_LEAF_SECOND_UPDATE));
        // The head's control speaks for the whole child list, because Emit fills a child list from
        // one control only.
        const _acdLeafControl* hc = head->m_control;
        if (hc && hc->followNode == 1) {
            // Allocated on first need. If that fails the children are skipped for this pass, and
            // the next pass tries again.
            if (!l->m_coordMatrix) {
                l->m_coordMatrix = _ackNewMatrix();
            }
            if (!l->m_coordMatrix) {
                continue;
            }
            if (l->IsModel()) {
                SpMatrix node;
                if (!hc->nodeRotation) {
                    // When the node is not found, the coordinate matrix keeps its earlier value
                    // and the children still follow that.
                    if (l->NodeMatrix(&node, hc->nodeIndex)) {
                        SpVector p;
                        SpkMatrixGetTranslate(&p, &node);
                        SpkMatrixTranslate(l->m_coordMatrix, &p, &l->m_matrix);
                    }
                } else if (l->m_leafStatus.spangle->GetNodeConverted(&node, &l->m_matrix, int(hc->nodeIndex))) {
                    *l->m_coordMatrix = node;
                }
            }
            UpdateChain(head, l->m_coordMatrix, control + 1);
            continue;
        }
        // Children attached to a reference leaf follow it; the others follow this one.
        for (_ackLeaf* c = head; c; c = c->m_next) {
            const bool referenced = c->m_control && (c->m_control->flags & ACD_LEAF_ATTACH) && c->m_reference;
            // UpdateChain walks a whole list, so the sibling link is cut to make this child a list
            // of one, and restored afterwards. That lets each child have its own parent matrix.
            _ackLeaf* next = c->m_next;
            c->m_next = nullptr;
            UpdateChain(c, referenced ? &c->m_reference->m_matrix : &l->m_matrix, control + 1);
            c->m_next = next;
        }
    }
}

uint32_t _ackBranch::EmissionCount(const _acdLeafControl* c)
{
    float p = c->probability, lo = c->countMin, hi = c->countMax;
    float d;
    // A negative near or far distance turns the fade off. Between the two, values are blended:
    // near 10, far 20 and distance 15 give f = 0.5, so counts of 4 to 8 near and 0 to 2 far become
    // 2 to 5. If both distances are equal the division is never reached.
    if (c->nearDistance >= 0.0f && c->farDistance >= 0.0f && _ackCameraDistance2(&m_branchStatus.matrix, &d) &&
        d >= c->nearDistance) {
        if (d > c->farDistance) {
            p = c->farProbability, lo = c->farCountMin, hi = c->farCountMax;
        } else if (c->farDistance > c->nearDistance) {
            const float f = (d - c->nearDistance) / (c->farDistance - c->nearDistance);
            p = p - (p - c->farProbability) * f;
            lo = lo - (lo - c->farCountMin) * f;
            hi = hi - (hi - c->farCountMax) * f;
        }
    }
    if (SpkRandom(100.0f) > p) {
        return 0;
    }
    // A negative maximum means a fixed count: the minimum is used without a second draw.
    if (hi < 0.0f) {
        return CountOf(std::trunc(lo));
    }
    // The extra 1 lets the maximum itself be drawn. For 2 to 5 the span is 4, and a draw of 3.7 is
    // cut to 3, giving 5. A span that is not finite is drawn as 0.
    const float span = hi + 1.0f - lo;
    return CountOf(std::trunc(lo + std::trunc(SpkRandom(std::isfinite(span) ? span : 0.0f))));
}

void _ackBranch::Emit(uint32_t a, _ackLeaf** list, _ackLeaf* parent)
{
    // The index rises by one with each recursive call, so this ends the walk over the controls.
    if (a >= m_controlNum) {
        return;
    }
    m_dataInst->SetCurrentLeafData(a);
    const _acdLeafControl* c = m_dataInst->m_curLeaf;
    // Missing data for one control ends the walk here, so the controls after it emit nothing
    // either.
    if (!c) {
        return;
    }
    const bool nested = Nested() && a > 0;
    if (nested && !parent) {
        return;
    }
    // A nested control runs on its parent leaf's age, repeat counter and emitted mark, so each
    // parent has a schedule of its own. Otherwise the branch's timer and per-control arrays are
    // used.
    const float t = nested ? parent->m_age : m_branchStatus.timer;
    float& accum = nested ? parent->m_repeat : m_accum[a];
    const bool firstDone = nested ? (parent->m_clip & ACK_CLIP_NESTED_EMITTED) : m_firstDone[a] != 0;
    const float s = c->emitStart;
    bool emit = false;
    if (t < s) {
        emit = false;
    } else if (!firstDone) {
        // The first emission depends only on the start time: the creation flag, duration and
        // interval are not asked.
        emit = true;
        if (nested) {
            parent->m_clip |= ACK_CLIP_NESTED_EMITTED;
        }
        // The control's own word also tells the trunk's end poll that it has emitted.
        m_firstDone[a] = 1;
    } else if ((nested ? c->interval > 0.0f : c->interval != 0.0f) && accum >= c->interval) {
        // Keeps the remainder, so the rhythm does not drift: with an interval of 4, a count of 9
        // leaves 1 and gives one batch, not two. This happens even when creation is off, so missed
        // periods do not pile up into a burst later.
        accum = std::fmod(accum, c->interval);
        emit = (m_flags & ACK_BRANCH_CREATION) && (c->duration < 0.0f || t - s < c->duration) &&
               SpkRandom(1.0f) < c->probability;
    }
    if (emit) {
        // Sent once per batch and before the count is drawn, so it goes out even if the count
        // turns out to be 0.
        if ((c->flags & ACD_LEAF_MESSAGE) && m_trunkStatus->callback) {
            m_trunkStatus->callback(2, m_branchStatus.timer, c->messageA, c->messageB);
            // The callback may have moved the shared data cursor, so the control is selected
            // again.
            m_dataInst->SetCurrentLeafData(a);
        }
        const uint32_t n = EmissionCount(c);
        _ackLeaf* tail = *list;
        while (tail && tail->m_next) {
            tail = tail->m_next;
        }
        // The record holds the model, texture and list chosen at run time, so leaves born after
        // such a change take it over as well.
        const _ackLeafControlRecord& rec = m_controls[a];
        for (uint32_t i = 0; i < n; ++i) {
            m_dataInst->SetCurrentLeafData(a);
            const _ackLeafSetup setup = {n, i, a, rec.model, rec.texture};
            auto* leaf = new _ackLeaf(m_trunkStatus, &m_branchStatus, &setup);
            if (!leaf) {
                // The heap is exhausted: the rest of the batch would fail the same way.
                break;
            }
            if (leaf->m_control && leaf->m_control->id == rec.leafId) {
                // A new leaf already runs its control's first list: switching it to
                // that list again would only build the same modules a second time,
                // unless the list starts from a node matrix.
                const _acdMomentumList* to = m_dataInst->GetMomlist(int(rec.listId));
                if (!to || to != m_dataInst->GetMomlist(-1) || to->startMatrixMode == 2) {
                    leaf->_setCurrentMomlistId(rec.listId);
                }
            }
            leaf->m_prev = tail;
            leaf->m_parent = parent;
            if (tail) {
                tail->m_next = leaf;
            } else {
                *list = leaf;
            }
            tail = leaf;
            if (c->flags & ACD_LEAF_ATTACH) {
                Attach(leaf, a, parent);
            }
        }
    }
    // Goes over all living leaves of the list, not just the new ones, since older parents may have
    // emissions due too.
    if (Nested()) {
        for (_ackLeaf* l = *list; l; l = l->m_next) {
            Emit(a + 1, &l->m_children, l);
        }
    } else if (a + 1 < m_controlNum) {
        Emit(a + 1, &m_lists[a + 1], nullptr);
    }
}

void _ackBranch::Attach(_ackLeaf* leaf, uint32_t control, _ackLeaf* parent)
{
    // The target control's index comes from the data: one past the controls, or (when
    // nested) one that is not an ancestor's, attaches to nothing.
    const uint32_t target = leaf->m_control->attachControl;
    if (target >= m_controlNum) {
        return;
    }
    _ackLeaf* ancestor = nullptr;
    if (Nested()) {
        // An ancestor has a lower control index than its descendants, so an equal or higher target
        // cannot be one.
        if (target >= control) {
            return;
        }
        for (ancestor = parent; ancestor && ancestor->m_controlIndex != target; ancestor = ancestor->m_parent) {
        }
    } else {
        // Takes the head of the target's list, its oldest leaf still present. The new leaf is
        // already linked by now, so when the target is its own control the head can be the leaf
        // itself, which the test below turns away.
        ancestor = m_lists[target];
    }
    if (!ancestor || ancestor == leaf) {
        return;
    }
    // Two models are joined through their objects; any other pair is linked by m_reference, which
    // UpdateChain reads for the parent matrix. Either way the ancestor counts its followers, so
    // that DeleteFinished knows when it must look for them.
    if (!leaf->IsModel() || !ancestor->IsModel()) {
        leaf->m_reference = ancestor;
    } else {
        ancestor->m_leafStatus.spangle->Attach(leaf->m_leafStatus.spangle);
        leaf->m_attachedTo = ancestor;
    }
    ++ancestor->m_referenced;
}

void _ackBranch::Detach(_ackLeaf* leaf)
{
    if (leaf->m_attachedTo) {
        // The objects are separated only if both exist, but the link and the follower count are
        // dropped in any case.
        if (leaf->m_attachedTo->m_leafStatus.spangle && leaf->m_leafStatus.spangle) {
            leaf->m_attachedTo->m_leafStatus.spangle->Detach(leaf->m_leafStatus.spangle);
        }
        --leaf->m_attachedTo->m_referenced;
        leaf->m_attachedTo = nullptr;
    }
    if (leaf->m_reference) {
        --leaf->m_reference->m_referenced;
        leaf->m_reference = nullptr;
    }
}

void _ackBranch::ServerDraw()
{
    if (!Started() || Ended() || Failed() || Sleeping() || !m_lists) {
        return;
    }
    if (((m_record->flags & ACD_BRANCH_SCREEN_DRAW) && (m_flags & ACK_BRANCH_OFF_SCREEN)) ||
        ((m_record->flags & ACD_BRANCH_FAR_DRAW) && (m_flags & ACK_BRANCH_BEYOND))) {
        return;
    }
    // The old array goes even when nothing was counted this time, so primitives never points to an
    // earlier frame's entries.
    if (m_branchStatus.primitives) {
        _spkFree(m_branchStatus.primitives);
        m_branchStatus.primitives = nullptr;
    }
    if (m_branchStatus.primitiveNum > 0) {
        // The count from the update pass sets the size, then restarts at 0 before the leaves draw.
        // If the allocation fails, primitives is null while they do.
        m_branchStatus.primitives = AllocArray<_ackPrimitiveControl>(m_branchStatus.primitiveNum);
        m_branchStatus.primitiveNum = 0;
    }
    for (uint32_t i = 0; i < m_controlNum; ++i) {
        DrawChain(m_lists[i], i);
    }
}

void _ackBranch::DrawChain(_ackLeaf* list, uint32_t control)
{
    for (_ackLeaf* l = list; l; l = l->m_next) {
        m_dataInst->SetCurrentLeafData(control);
        l->ServerDraw(&l->m_matrix);
        DrawChain(l->m_children, control + 1);
    }
}

void _ackBranch::PostChain(_ackLeaf* list)
{
    for (_ackLeaf* l = list; l; l = l->m_next) {
        l->ServerPostExec();
        PostChain(l->m_children);
    }
}

void _ackBranch::ServerPostExec()
{
    if (!Started() || Ended() || Failed() || Sleeping() || !m_lists) {
        return;
    }
    for (uint32_t i = 0; i < m_controlNum; ++i) {
        PostChain(m_lists[i]);
    }
    // An ended top leaf may be deleted just below, so its matrix is saved first. A branch with
    // ACK_BRANCH_OWN_MATRIX is placed there from the next pass on.
    _ackLeaf* top = TopLeaf();
    if (top && top->Ended()) {
        m_own = top->m_matrix;
    }
    for (uint32_t i = 0; i < m_controlNum; ++i) {
        DeleteFinished(&m_lists[i]);
    }
    const float step = m_trunkStatus->frameStep;
    // With time as good as stopped, finished leaves are still deleted, but the clocks stand still
    // and the length test is not made.
    if (step < 0.01f) {
        return;
    }
    for (uint32_t i = 0; i < m_controlNum; ++i) {
        const _acdLeafControl* c = m_record->leaves[i];
        // Counting begins in the frame the start time is reached: start 2, interval 4 and step 1
        // emit at times 2 and 6. A local rate on the list's head scales only this counter, not the
        // branch's timer; a rate of 2 would halve that wait.
        if (m_branchStatus.timer >= c->emitStart) {
            const _ackLeaf* head = m_lists[i];
            const bool rate = head && (head->m_leafStatus.flags & ACK_LEAF_LOCAL_RATE);
            m_accum[i] += rate ? step * head->m_leafStatus.localRate : step;
        }
    }
    m_branchStatus.timer += step;
    // A negative length means no time limit, while 0 ends the branch the first time this is
    // reached.
    if (m_record->length >= 0.0f && m_branchStatus.timer >= m_record->length) {
        _end();
    }
}

void _ackBranch::DeleteFinished(_ackLeaf** list)
{
    for (_ackLeaf* l = *list; l;) {
        _ackLeaf* next = l->m_next;
        // Children go first, so a subtree that has ended completely disappears in one pass. An
        // ended leaf with living children stays in the list until they are gone, because they
        // still hang from it.
        DeleteFinished(&l->m_children);
        if (l->Ended() && !l->m_children) {
            if (l->m_prev) {
                l->m_prev->m_next = l->m_next;
            } else {
                *list = l->m_next;
            }
            if (l->m_next) {
                l->m_next->m_prev = l->m_prev;
            }
            Detach(l);
            // The search through all leaves is made only when the count says somebody follows this
            // one. Once its reference is cleared, UpdateChain places a nested follower by its
            // parent again.
            if (l->m_referenced) {
                // Leaves of other controls may still follow this one: they lose it.
                for (uint32_t i = 0; i < m_controlNum; ++i) {
                    ForEachLeaf(m_lists[i], [&](_ackLeaf* o) {
                        if (o->m_reference == l || o->m_attachedTo == l) {
                            o->m_reference = o->m_reference == l ? nullptr : o->m_reference;
                            o->m_attachedTo = o->m_attachedTo == l ? nullptr : o->m_attachedTo;
                        }
                    });
                }
            }
            delete l;
        }
        l = next;
    }
}

void _ackBranch::DeleteAll(_ackLeaf* list)
{
    // Repairs no sibling links or references on the way, so it suits only the discarding of whole
    // lists, as in _end.
    for (_ackLeaf* l = list; l;) {
        _ackLeaf* next = l->m_next;
        DeleteAll(l->m_children);
        delete l;
        l = next;
    }
}

void _ackBranch::_end()
{
    if (Ended()) {
        return;
    }
    // The matrix is copied before the loop below deletes the leaf it belongs to.
    if (m_record && m_record->chainNum && TopLeaf()) {
        m_own = TopLeaf()->m_matrix;
    }
    for (uint32_t i = 0; m_lists && i < m_controlNum; ++i) {
        DeleteAll(m_lists[i]);
        m_lists[i] = nullptr;
    }
    FreeArrays();
    if (m_branchStatus.primitives) {
        _spkFree(m_branchStatus.primitives);
        m_branchStatus.primitives = nullptr;
    }
    m_status |= ACK_BRANCH_ENDED;
}

int _ackBranch::_isLeafsRunning() const
{
    for (uint32_t i = 0; m_lists && i < m_controlNum; ++i) {
        // Looking at the list heads is enough: a parent stays until its children are gone, so a
        // living leaf at any depth keeps its head in place.
        if (m_lists[i]) {
            return 1;
        }
    }
    return 0;
}

int _ackBranch::HasUnemittedControl() const
{
    // Emit sets these marks for nested controls too, though their timing is kept on the parent
    // leaf. Once the arrays are freed the answer is 0.
    for (uint32_t i = 0; m_firstDone && i < m_controlNum; ++i) {
        if (!m_firstDone[i]) {
            return 1;
        }
    }
    return 0;
}

int _ackBranch::IsRunning() const
{
    // A positive length counts as running by itself, whatever the leaves are doing. Ended() is not
    // consulted here.
    return _isLeafsRunning() || (m_record && m_record->length > 0.0f) || HasUnemittedControl();
}

void _ackBranch::_setCurrentMomlistId(unsigned int leafId, unsigned int listId)
{
    for (uint32_t i = 0; m_controls && i < m_controlNum; ++i) {
        if (m_record->leaves[i]->id == leafId) {
            // Only noted here: pending makes the next first pass of ServerExec switch the living
            // leaves, while Emit reads the stored list for new ones. Model and texture are carried
            // over, and every control with this id is changed.
            m_controls[i] = {leafId, listId, m_controls[i].model, m_controls[i].texture, 1};
        }
    }
}

void _ackBranch::_setMomentumControlId(int control, int a, int b)
{
    for (uint32_t i = 0; m_lists && i < m_controlNum; ++i) {
        ForEachLeaf(m_lists[i], [&](_ackLeaf* l) { l->_setMomentumControlId(control, a, b); });
    }
}

void _ackBranch::_changeCurrentModel(int control, signed char model)
{
    for (uint32_t i = 0; m_controls && i < m_controlNum; ++i) {
        if (int(m_record->leaves[i]->id) != control) {
            continue;
        }
        // Stored for leaves still to be emitted, then applied to the living ones. The index test
        // is needed because a nested branch's first list holds the leaves of all controls.
        m_controls[i].model = model;
        ForEachLeaf(Nested() ? m_lists[0] : m_lists[i], [&](_ackLeaf* l) {
            if (l->m_controlIndex == i && !l->Failed()) {
                l->_setUpResources(model, m_controls[i].texture);
            }
        });
    }
}

void _ackBranch::_changeCurrentTexture(int control, signed char texture)
{
    for (uint32_t i = 0; m_controls && i < m_controlNum; ++i) {
        if (int(m_record->leaves[i]->id) != control) {
            continue;
        }
        // The stored model goes along with the new texture, so an earlier model change is not
        // undone.
        m_controls[i].texture = texture;
        ForEachLeaf(Nested() ? m_lists[0] : m_lists[i], [&](_ackLeaf* l) {
            if (l->m_controlIndex == i && !l->Failed()) {
                l->_setUpResources(m_controls[i].model, texture);
            }
        });
    }
}

void _ackBranch::DirectDrawInitial(const SpMatrix* m)
{
    if (Failed() || Ended() || !m_lists) {
        return;
    }
    // Emits without waiting for ServerExec or the start delay, but only while the first list is
    // empty, so repeated calls reuse the leaves. Emit's own start time still applies.
    if (!m_lists[0]) {
        m_branchStatus.matrix = *m;
        Emit(0, &m_lists[0], nullptr);
    }
    for (uint32_t i = 0; i < m_controlNum; ++i) {
        ForEachLeaf(m_lists[i], [&](_ackLeaf* l) { l->DirectDrawInitial(m); });
    }
}

SpMatrix* _ackBranch::_getTopMatrixPtr()
{
    // The pointer leads into the leaf itself and is good only until that leaf is deleted, at the
    // latest in _end.
    _ackLeaf* l = TopLeaf();
    return l ? &l->m_matrix : nullptr;
}

SpkSpangleBase* _ackBranch::_getTopObjectPtr()
{
    _ackLeaf* l = TopLeaf();
    return l ? l->m_leafStatus.spangle : nullptr;
}

void _ackBranch::_insertSort(_ackPrimitiveControl* e, unsigned int count)
{
    for (unsigned int i = 1; i < count; ++i) {
        const _ackPrimitiveControl x = e[i];
        unsigned int j = i;
        // Sorts by falling key: 1, 3, 2 becomes 3, 1, 2 and then 3, 2, 1. The strict comparison
        // leaves entries with equal keys in their order.
        for (; j > 0 && e[j - 1].key < x.key; --j) {
            e[j] = e[j - 1];
        }
        e[j] = x;
    }
}

void _ackBranch::_quickSort(_ackPrimitiveControl* e, unsigned int count)
{
    // Ranges of 11 entries or fewer leave the loop and are finished by the insertion sort.
    while (count > 11) {
        const float pivot = e[count / 2].key;
        unsigned int i = 0, j = count - 1;
        for (;;) {
            // Larger keys gather on the left. Both scans stop at a key equal to the pivot, and
            // swapped entries stop the later ones, so neither needs a bounds test.
            while (e[i].key > pivot) {
                ++i;
            }
            while (e[j].key < pivot) {
                --j;
            }
            if (i >= j) {
                break;
            }
            const _ackPrimitiveControl t = e[i];
            e[i] = e[j];
            e[j] = t;
            ++i;
            --j;
        }
        // Recurse into the smaller part, loop on the larger.
        const unsigned int left = j + 1;
        // The part recursed into has at most half the entries, which keeps the stack shallow even
        // on badly split input: 1000 entries nest at most as 500, 250, 125, 62, 31, 15, 7.
        if (left < count - left) {
            _quickSort(e, left);
            e += left;
            count -= left;
        } else {
            _quickSort(e + left, count - left);
            count = left;
        }
    }
    _insertSort(e, count);
}

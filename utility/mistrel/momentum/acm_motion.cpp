/*
 * Runs effect modules that change what a leaf shows, its time or its tie to the parent.
 * Constructors take a parameter block, and for the motion sequences an entry list, from effect
 * data and check them once; whatever does not pass sets a failed bit, which the later calls test
 * before they read the block. ExecCalling1st starts a module and ExecCallingNow steps it. In the
 * two sequence modules both go through _SetMotionInfo, which picks an entry, attaches its resource
 * and loads the frame range, loop count and waits that later updates use up. The model sequence
 * also gathers a node's movement, which Exec multiplies into the leaf's matrix.
 */
#include "utility/mistrel/momentum/acm_motion.h"

#include <cmath>
#include <cstring>

#include "nn/SpkEssence.h"
#include "nn/SpkSpangleBase.h"
#include "utility/mistrel/AckMath.h"

namespace {

// The common body of the static SetUp functions. The caller gets the raw pointer from new, even
// when the constructor has set the failed bit, so a non-null result does not mean that the
// module's data was accepted.
template <typename Module>
_ackMomBase* Make(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
{
    return new Module(trunk, branch, leaf);
}

// Tests for four-byte alignment. Null passes, since 0 % 4 is 0, so Block and CheckList test their
// first pointer for null on its own.
bool Aligned(const void* p) { return reinterpret_cast<uintptr_t>(p) % 4 == 0; }

// The entry at `index` of a list CheckList accepted.
template <typename Entry>
const Entry* ListEntry(const _acmGoalList* list, uint32_t index)
{
    return static_cast<const Entry*>(list->refs[index]->entry);
}

// A motion's frame count, from an essence of the kind a leaf type plays; the
// essence's tag is checked first, as data may name any resource.
bool MotionFrames(SpkEssenceBase* essence, uint32_t tag, float* frames)
{
    if (!essence || essence->m_tag != tag) {
        // `frames` is left as it was on this path, so callers use it only after a true result.
        return false;
    }
    *frames = tag == SPK_TAG_ESSENCE_CAMERA_MOTION ? SpkCameraMotionGetMaxFrame(essence) : SpkMotionGetMaxFrame(essence);
    return true;
}

// Reads the integer's bits as a float without converting the value: 0x3F800000 gives 1.0, not
// 1065353216.0. The copy through memcpy avoids the aliasing trouble of a pointer cast.
float FloatBits(int value)
{
    float f;
    std::memcpy(&f, &value, 4);
    return f;
}

} // namespace

// --- Shared ------------------------------------------------------------------------------

_acmLeafModule::_acmLeafModule(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag)
    : _ackMomBase(trunk, branch, leaf)
{
    m_tag = tag;
}

// Called from the constructors' initialiser lists. A null result goes together with the failed
// bit, so a method that has tested Failed() can read m_block without a null test of its own.
const void* _acmLeafModule::Block(unsigned int bytes)
{
    if (m_param && Aligned(m_param) && IsInsideData(m_param, bytes)) {
        return m_param;
    }
    Fail();
    return nullptr;
}

uint32_t _acmLeafModule::CheckList(const _acmGoalList* list, unsigned int bytes) const
{
    // The order matters: each pointer is checked before anything is read through it. The limit on
    // `num` keeps the byte count within 32 bits: 0x3FFFFFFF * 4 is 0xFFFFFFFC, while one entry
    // more would wrap to 0 and let a huge table pass as an empty one.
    if (!list || !Aligned(list) || !IsInsideData(list, sizeof(_acmGoalList)) || list->num == 0 ||
        list->num > 0x3FFFFFFFu || !Aligned(list->refs) || !IsInsideData(list->refs, list->num * 4u)) {
        return 0;
    }
    for (uint32_t i = 0; i < list->num; ++i) {
        const _acmGoalEntryRef* ref = list->refs[i];
        // Each reference and its entry are checked here, once, as ListEntry later follows both
        // without a test.
        if (!Aligned(ref) || !IsInsideData(ref, sizeof(_acmGoalEntryRef)) || !Aligned(ref->entry) ||
            !IsInsideData(ref->entry, bytes)) {
            return 0;
        }
    }
    return list->num;
}

// Sources 0 and 1 build a seed from a time plus the leaf's emit index, so the same time and index
// give the same result, and leaves emitted together still get different seeds. The mask keeps the
// number from 0 to 255 before the remainder: 200 with a count of 7 gives index 4. `count` must not
// be 0; the sequence modules keep to this by failing on an empty list.
uint32_t _acmLeafModule::RandomIndex(uint32_t source, uint32_t count, uint32_t current) const
{
    const uint32_t emit = m_leafStatus ? m_leafStatus->emitIndex : 0;
    switch (source) {
    case 0: return uint32_t(_ackGetEasyRndInteger(AcmTimeToSeed(GetMyCounter()) + emit) & 0xFF) % count;
    case 1: return uint32_t(_ackGetEasyRndInteger(AcmTimeToSeed(GetGTCounter(ACK_GT_BRANCH)) + emit) & 0xFF) % count;
    case 2: return SpkRandomI(count);
    default: return current;
    }
}

void _acmLeafModule::SendLoopMessage(uint32_t on, int32_t a, int32_t b) const
{
    if (on && m_trunkStatus && m_trunkStatus->callback) {
        m_trunkStatus->callback(3, GetMyCounter(), a, b);
    }
}

SpkEssenceBase* _acmLeafModule::ListResource(unsigned int list, uint32_t number, bool* inList) const
{
    // `inList` and the result answer different questions: an entry can exist while its essence is
    // null, for instance without a data instance. The cell-sprite case of _SetMotionInfo relies on
    // this and goes on with a null essence as long as the entry exists.
    const _acdResourceList* l = m_leafStatus && m_leafStatus->resource ? &m_leafStatus->resource->list[list] : nullptr;
    *inList = l && number < l->num;
    return *inList && m_dataInst ? m_dataInst->GetResourcePtr(*l->index[number]) : nullptr;
}

// --- Model set ---------------------------------------------------------------------------

_acmModelSet::_acmModelSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmLeafModule(trunk, branch, leaf, SpkMakeTag("MMDS")),
      m_block(static_cast<const _acmModelSetParam*>(Block(sizeof(_acmModelSetParam))))
{
}

_ackMomBase* _acmModelSet::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmModelSet>(t, b, l);
}

void _acmModelSet::Choose(bool draw)
{
    if (draw) {
        // The largest index has no index above it to count to.
        if (m_block->index == 0xFFFFFFFFu) {
            Fail();
            return;
        }
        // One is added so that the stored index can come up too: an index of 3 asks for a draw
        // among the four values 0 to 3.
        m_index = SpkRandomI(m_block->index + 1);
    }
    if (m_index >= GetLeafModelCount()) {
        Fail();
        return;
    }
    SpkEssenceBase* model = GetLeafModel(m_index);
    // Attaches only on a change, so a random draw that hits the same model again leaves the
    // spangle alone.
    if (model != m_attached) {
        Spangle()->AttachResource(model);
        m_attached = model;
    }
}

void _acmModelSet::ExecCalling1st(SpMatrix*, float)
{
    if (Failed()) {
        return;
    }
    if (GetLeafModelCount() == 0) {
        Fail();
        return;
    }
    const uint32_t mode = m_block->mode;
    // Only mode 0 takes the index from the block. Modes 1 and 2 overwrite this 0 with a draw in
    // Choose, and an unknown mode stays on model 0.
    m_index = mode == 0 ? m_block->index : 0;
    Choose(mode == 1 || mode == 2);
}

void _acmModelSet::ExecCallingNow(SpMatrix*, float step)
{
    if (Failed() || m_block->mode != 2) {
        return;
    }
    m_timer += step;
    if (m_timer >= m_block->interval) {
        Choose(true);
        // The timer restarts from 0 and drops the excess: with an interval of 10 and steps of 3
        // the draw comes at 12, and the next one 12 later.
        m_timer = 0.0f;
    }
}

void _acmModelSet::ControlCallback(int a, int)
{
    m_index = a >= 0 && uint32_t(a) < GetLeafModelCount() ? uint32_t(a) : 0;
}

// --- Motion set --------------------------------------------------------------------------

_acmMotionSet::_acmMotionSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmMotionSet(trunk, branch, leaf, SpkMakeTag("MMTS"))
{
}

// Does the work for both this class and a derived one, which passes its own tag. An empty or bad
// entry list fails the module, so past a Failed() test m_entryNum is at least 1 and index 0
// exists.
_acmMotionSet::_acmMotionSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag)
    : _acmLeafModule(trunk, branch, leaf, tag),
      m_block(static_cast<const _acmMotionSetParam*>(Block(sizeof(_acmMotionSetParam))))
{
    if (!m_block) {
        return;
    }
    m_repeatsLeft = m_block->repeats;
    m_entryNum = CheckList(m_block->entries, sizeof(_acmMotionSetEntry));
    if (m_entryNum == 0) {
        Fail();
    }
    // The blend rate gained per unit of step: a length of 20 gives 0.05, so the rate goes from 0
    // to 1 in about 20 units.
    m_blendStep = 1.0f / m_block->blendValue;
}

_ackMomBase* _acmMotionSet::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmMotionSet>(t, b, l);
}

void _acmMotionSet::_DetermineInfoNum()
{
    m_entryIndex = RandomIndex(m_block->randomSource, m_entryNum, m_entryIndex);
}

void _acmMotionSet::_SetMotionLink(float frameCount)
{
    m_momFlags &= ~ACM_MOTION_BLENDING;
    // Before the first update there is no earlier motion to blend from, so the first entry starts
    // unblended.
    if (m_block->blend && Own(ACM_MOTION_PAST_FIRST)) {
        m_blendRate = 0.0f;
        m_blendFrame = m_block->blendValue == -1.0f ? frameCount : m_block->blendValue;
        m_momFlags |= ACM_MOTION_BLENDING;
    }
}

// Loads an entry into the running state. With `select` it first moves to the next entry by the
// selection mode; without it, as from ControlCallback, it loads m_entryIndex as it stands and
// touches neither the repeats nor the selection hook. When the sequence runs out it returns before
// loading, so the last entry and its held frame remain.
void _acmMotionSet::_SetMotionInfo(bool select)
{
    if (select) {
        _OnSelectedStart();
        switch (m_block->selection) {
        case 0:
            // The flag is still clear at the first start, so entry 0 is played and not skipped.
            // With three entries and `repeats` 1 the order is 0, 1, 2, 0, 1, 2 and then the
            // finish; a negative count is neither 0 nor lowered, so the sequence goes on without
            // end.
            if (Own(ACM_MOTION_PAST_FIRST)) {
                if (m_entryIndex + 1 >= m_entryNum) {
                    if (m_repeatsLeft == 0) {
                        Finish();
                        return;
                    }
                    if (m_repeatsLeft > 0) {
                        --m_repeatsLeft;
                    }
                    m_entryIndex = 0;
                } else {
                    ++m_entryIndex;
                }
            }
            break;
        case 1: _DetermineInfoNum(); break;
        case 2:
            if (!Own(ACM_MOTION_PAST_FIRST)) {
                _DetermineInfoNum();
            }
            break;
        default: break;
        }
    }
    const _acmMotionSetEntry& e = *ListEntry<_acmMotionSetEntry>(m_block->entries, m_entryIndex);
    m_entry = &e;
    m_speed = e.speed;
    if (m_speed < 0.0f) {
        m_momFlags |= ACM_MOTION_BACKWARD;
    } else {
        m_momFlags &= ~ACM_MOTION_BACKWARD;
    }
    const bool backward = Own(ACM_MOTION_BACKWARD);

    SpkSpangleBase* spangle = Spangle();
    float frames = 0.0f;
    bool inList = false;
    switch (ResourceType()) {
    case ACK_RESOURCE_MODEL:
    case ACM_RESOURCE_CAMERA: {
        const bool model = ResourceType() == ACK_RESOURCE_MODEL;
        SpkEssenceBase* motion = ListResource(1, e.resource, &inList);
        if (!MotionFrames(motion, model ? SPK_TAG_ESSENCE_MOTION : SPK_TAG_ESSENCE_CAMERA_MOTION, &frames)) {
            Fail();
            return;
        }
        m_motion = motion;
        if (spangle) {
            spangle->AttachResource(motion);
        }
        if (model && e.subMotion == 0) {
            _SetMotionLink(frames);
        }
        break;
    }
    case ACM_RESOURCE_CELL_SPRITE: {
        SpkEssenceBase* sprite = ListResource(0, e.resource, &inList);
        // A null sprite essence is no failure here, only a missing list entry is; the spangle then
        // keeps the resource it has.
        if (!_PlaysCellSprites() || !inList) {
            Fail();
            return;
        }
        if (spangle) {
            if (sprite) {
                spangle->AttachResource(sprite);
            }
            frames = spangle->GetCellSpriteMotionMaxFrame();
            spangle->SetCellSpriteActionNo(e.subMotion);
        }
        break;
    }
    // A light brings no frame count, so its range has to come from the entry's own start and end.
    case ACM_RESOURCE_LIGHT: frames = 0.0f; break;
    default: Fail(); return;
    }

    float hold;
    // Forward, m_end is a count, one past the last frame, while `hold` is the frame to rest on.
    // With 30 frames, start 5 and end -1, play begins at 5, loops back to 5 (or 0 with
    // loopFromStart), ends at 30 and holds 29. Backward, m_end is itself the last frame shown: the
    // same motion with start -1 runs from 29 down to 0.
    if (!backward) {
        m_frame = e.start > 0.0f ? e.start : 0.0f;
        m_loopStart = e.loopFromStart ? 0.0f : m_frame;
        m_end = e.end >= 0.0f ? e.end : frames;
        hold = e.end >= 0.0f ? e.end : frames - 1.0f;
    } else {
        m_frame = e.start >= 0.0f ? e.start : frames - 1.0f;
        m_loopStart = e.loopFromStart ? frames - 1.0f : m_frame;
        m_end = hold = e.end > 0.0f ? e.end : 0.0f;
    }
    m_loopsLeft = e.loops;
    m_loopWait = e.loopWait;
    m_endWait = e.endWait;
    const float length = std::fabs(m_end - m_loopStart);
    // Starts the entry as if it had been playing since the counter began. With a length of 30,
    // speed 1 and a counter of 70, the frame moves on by 10; with countElapsed the two full loops
    // are also taken off, so 5 loops become 3, while an entry with 1 loop goes straight to its
    // hold frame.
    if (e.timeSource) {
        const float t = m_speed * GetGTCounter(_GT_COUNTER(e.timeSource));
        // A loop of no length has no place to wrap to: the frame stays.
        if (length != 0.0f) {
            m_frame += SpkMod(t, length);
        }
        if (e.countElapsed) {
            const double n = length != 0.0f ? std::trunc(std::fabs(double(t) / length)) : 0.0;
            // The negated test also sends a NaN to the hold branch. The cast below is then reached
            // only with `n` between 0 and m_loopsLeft, which fits an int32_t; doubles are used
            // because a float cannot hold each 32-bit count exactly.
            if (!(n <= double(m_loopsLeft))) {
                m_frame = hold;
                m_loopsLeft = 0;
            } else {
                m_loopsLeft -= int32_t(n);
            }
        }
    }
    SetFrame();
}

// Reads m_entry, so _SetMotionInfo must have loaded an entry first.
void _acmMotionSet::SetFrame()
{
    if (SpkSpangleBase* spangle = Spangle()) {
        spangle->SetMotionFrame(m_entry->subMotion, m_frame);
    }
}

void _acmMotionSet::ExecCalling1st(SpMatrix*, float)
{
    if (!Failed()) {
        _SetMotionInfo(true);
    }
}

// The message goes out before the next entry is chosen, so it is also sent for the last entry,
// where _SetMotionInfo only finishes the module.
void _acmMotionSet::EntryEnd()
{
    // Selection 2 stays on its entry for good, held at the end.
    if (m_block->selection != 2) {
        SendLoopMessage(m_block->message, m_block->messageA, m_block->messageB);
        _SetMotionInfo(true);
    }
}

void _acmMotionSet::ExecCallingNow(SpMatrix*, float s)
{
    if (Failed()) {
        return;
    }
    _OnUpdate();
    // Set before any EntryEnd of this update, so that the selection there moves on from the
    // current entry and may blend.
    m_momFlags |= ACM_MOTION_PAST_FIRST;
    // Shows the frame worked out by the update before, then advances it, so the first update shows
    // the start frame itself. A finished module skips the advance but still sends its held frame.
    SetFrame();
    if (!Finished()) {
        const float next = m_frame + m_speed * s;
        const float length = std::fabs(m_end - m_loopStart);
        const bool backward = Own(ACM_MOTION_BACKWARD);
        if (m_loopsLeft != 0) {
            const bool atEnd = backward ? next <= m_end : next >= m_end;
            if (!atEnd) {
                m_frame = next;
            } else if (m_loopWait > 0.0f) {
                // Forward rests one short of m_end, because m_end is a count there; backward rests
                // on m_end itself.
                m_frame = backward ? m_end : m_end - 1.0f;
                m_loopWait -= s;
            } else {
                m_frame = next;
                SendLoopMessage(m_block->message, m_block->messageA, m_block->messageB);
                // Going back by the loop's length, rather than to its start, keeps the overshoot
                // and so the pace: with a loop from 5 to 30, a next frame of 30.5 becomes 5.5.
                m_frame += backward ? length : -length;
                if (m_loopsLeft > 0) {
                    --m_loopsLeft;
                }
                m_loopWait = m_entry->loopWait;
            }
        } else if (!backward) {
            // The last pass stops on the last frame instead of wrapping. With an end of 30, going
            // from 28.5 at one frame a step gives 29.5, which is past 29, so the frame is set to
            // 29. The end wait then runs down before EntryEnd is called.
            if (next > m_end - 1.0f) {
                m_frame = m_end - 1.0f;
                if (m_endWait > 0.0f) {
                    m_endWait -= s;
                } else {
                    EntryEnd();
                }
            } else {
                m_frame = next;
            }
        } else {
            if (next >= m_end) {
                m_frame = next;
            } else {
                m_frame = m_end;
                if (m_endWait > 0.0f) {
                    m_endWait -= s;
                } else {
                    EntryEnd();
                }
            }
        }
    }
    SpkSpangleBase* spangle = Spangle();
    // Comes after the stepping so that a blend started by EntryEnd is applied at rate 0 in the
    // same update, without one update of the new motion unblended. The failed bit is tested again
    // because loading the new entry may have set it.
    if (Own(ACM_MOTION_BLENDING) && spangle && !Failed()) {
        spangle->m_drawFlags |= SPK_DRAW_LINK_MOTION;
        spangle->SetMotionLinkFrame(m_blendFrame, m_blendRate);
        m_blendRate += m_blendStep * s;
        if (m_blendRate > 1.0f) {
            spangle->m_drawFlags &= ~SPK_DRAW_LINK_MOTION;
            m_momFlags &= ~ACM_MOTION_BLENDING;
        }
    }
}

void _acmMotionSet::ExecCallingAfter(SpMatrix*, float)
{
    if (!Failed() && !Finished() && !_isKeepAffection()) {
        Finish();
    }
}

void _acmMotionSet::ControlCallback(int type, int value)
{
    if (Failed()) {
        return;
    }
    switch (type) {
    case 0:
        // An index past the list names no entry: the current one stays.
        if (value >= 0 && uint32_t(value) < m_entryNum) {
            m_entryIndex = uint32_t(value);
            _SetMotionInfo(false);
        }
        break;
    // A frame or speed sent this way lasts until _SetMotionInfo next loads an entry, which takes
    // both from the data again.
    case 1: m_frame = FloatBits(value); break;
    case 2: m_speed = FloatBits(value); break;
    default: break;
    }
}

// --- Model motion set --------------------------------------------------------------------

_acmModelMotionSet::_acmModelMotionSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmLeafModule(trunk, branch, leaf, SpkMakeTag("MMT2")),
      m_block(static_cast<const _acmModelMotionSetParam*>(Block(sizeof(_acmModelMotionSetParam))))
{
    // Unit matrices make Exec leave the leaf in place until something is carried. They are set
    // ahead of the null test so that a failed module has them as well.
    SpkMatrixUnit(&m_carried);
    SpkMatrixUnit(&m_stepMove);
    if (!m_block) {
        return;
    }
    m_repeatsLeft = m_block->repeats;
    m_extern[1] = m_block->speed;
    m_blendStep = 1.0f / m_block->blendLength;
    m_entryNum = CheckList(m_block->entries, sizeof(_acmModelMotionSetEntry));
    if (m_entryNum == 0) {
        Fail();
    }
}

_ackMomBase* _acmModelMotionSet::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmModelMotionSet>(t, b, l);
}

// Like its namesake in _acmMotionSet, but for model leaves only, with play starting from the sent
// start frame instead of one in the entry. The message is sent here, once the repeats are used up,
// and not at each loop.
void _acmModelMotionSet::_SetMotionInfo(bool select)
{
    if (ResourceType() != ACK_RESOURCE_MODEL) {
        Fail();
        return;
    }
    if (select) {
        switch (m_block->selection) {
        case 0:
            if (Own(ACM_MOTION_PAST_FIRST)) {
                if (m_entryIndex + 1 >= m_entryNum) {
                    if (m_repeatsLeft == 0) {
                        SendLoopMessage(m_block->message, m_block->messageA, m_block->messageB);
                        Finish();
                        return;
                    }
                    if (m_repeatsLeft > 0) {
                        --m_repeatsLeft;
                    }
                    m_entryIndex = 0;
                } else {
                    ++m_entryIndex;
                }
            }
            break;
        case 1: m_entryIndex = RandomIndex(m_block->randomSource, m_entryNum, m_entryIndex); break;
        case 2:
            if (!Own(ACM_MOTION_PAST_FIRST)) {
                m_entryIndex = RandomIndex(m_block->randomSource, m_entryNum, m_entryIndex);
            }
            break;
        default: break;
        }
    }
    const _acmModelMotionSetEntry& e = *ListEntry<_acmModelMotionSetEntry>(m_block->entries, m_entryIndex);
    m_entry = &e;
    bool inList = false;
    SpkEssenceBase* motion = ListResource(1, e.motion, &inList);
    float frames = 0.0f;
    if (!MotionFrames(motion, SPK_TAG_ESSENCE_MOTION, &frames)) {
        Fail();
        return;
    }
    // The old motion is held at its own last frame unless the block names one.
    m_momFlags &= ~ACM_MOTION_BLENDING;
    // Must run before m_frameCount is overwritten below: here it still holds the count of the
    // motion being left, which is the frame to blend from when the block gives -1.
    if (m_block->blend && Own(ACM_MOTION_PAST_FIRST)) {
        m_blendRate = 0.0f;
        m_blendFrame = m_block->blendFrame == -1.0f ? m_frameCount : m_block->blendFrame;
        m_momFlags |= ACM_MOTION_BLENDING;
    }
    SpkSpangleBase* spangle = Spangle();
    if (spangle) {
        spangle->AttachResource(motion);
    }
    m_motion = motion;
    m_frameCount = frames;
    m_frame = m_extern[0] > 0.0f ? m_extern[0] : 0.0f;
    m_end = e.end >= 0.0f ? e.end : frames;
    m_loopsLeft = e.loops;
    m_loopWait = e.loopWait;
    m_endWait = e.endWait;
    m_heldAtEnd = false;
    ++m_started;
    if (spangle) {
        spangle->SetMotionFrame(0u, m_frame);
    }
}

void _acmModelMotionSet::ExecCalling1st(SpMatrix*, float)
{
    if (Failed()) {
        return;
    }
    _SetMotionInfo(true);
    if (Failed()) {
        return;
    }
    m_frame = m_extern[0];
    // Folds a start frame past the end back into the motion: 70 with an end of 30 becomes 10. An
    // end of 0 is left out, as there is no length to divide by.
    if (m_frame >= m_end && m_end != 0.0f) {
        m_frame = SpkMod(m_frame, m_end);
    }
    m_momFlags |= ACM_MOTION_PAST_FIRST;
}

// Takes the node's matrix from the pose now on the spangle as the movement to hand to the leaf.
// ExecCallingNow therefore calls it before it sends frame 0 or attaches the next motion; later,
// the end pose would be gone.
void _acmModelMotionSet::Carry()
{
    SpkSpangleBase* spangle = Spangle();
    if (!m_block->carry || !spangle) {
        return;
    }
    spangle->GetNodeMatrix(&m_stepMove, m_block->node);
    const _acmModelMotionSetEntry& e = *m_entry;
    // With both modes 0 the node's matrix is used whole. Otherwise it is rebuilt from angles and a
    // position, and the node's rotation is known only by where its z axis points, so a roll about
    // that axis is lost.
    if (e.positionMode != 0 || e.rotationMode != 0) {
        SpVector forward{0.0f, 0.0f, 100.0f, 0.0f};
        SpkMatrixCalcVector(&forward, &m_stepMove, &forward);
        SpRotation r{};
        _ackVectorToRotation(&r, forward.x, forward.y, forward.z);
        int32_t fixed[3];
        for (int i = 0; i < 3; ++i) {
            // Multiplied as unsigned so that a large angle wraps instead of overflowing a signed
            // value. 90 degrees give 16380, and -90 come out as -16380 after the cast back.
            fixed[i] = int32_t(uint32_t(e.angle[i]) * 182u);
        }
        // Which of x, y and z come from the entry, by mode (bits 1 x, 2 y, 4 z); the
        // rest from the node. Both modes read the same way: 3 is z alone.
        static const uint8_t kFixed[7] = {0, 1, 2, 4, 3, 5, 6};
        SpMatrix m;
        SpkMatrixUnit(&m);
        // Keeps the table read in range; a mode of 7 or more leaves the rotation at unit, and
        // likewise the translation below. Mode 4 gives mask 3, so x and y come from the entry and
        // z from the node.
        if (e.rotationMode < 7) {
            const uint8_t mask = kFixed[e.rotationMode];
            SpkMatrixRotateXYZ(&m, mask & 1 ? fixed[0] : r.x, mask & 2 ? fixed[1] : r.y, mask & 4 ? fixed[2] : r.z);
        }
        if (e.positionMode < 7) {
            const uint8_t mask = kFixed[e.positionMode];
            SpVector p;
            SpkMatrixGetTranslate(&p, &m_stepMove);
            if (mask & 1) p.x = e.position[0];
            if (mask & 2) p.y = e.position[1];
            if (mask & 4) p.z = e.position[2];
            SpkMatrixSetTranslate(&m, &p);
        }
        m_stepMove = m;
    }
    m_pending = 1;
}

void _acmModelMotionSet::ExecCallingNow(SpMatrix*, float s)
{
    if (Failed()) {
        return;
    }
    SpkSpangleBase* spangle = Spangle();
    if (!Finished()) {
        if (spangle) {
            spangle->SetMotionFrame(0u, m_frame);
        }
        const float next = m_frame + m_extern[1] * s;
        // Play only ends at the top here, and a loop restarts at exactly 0 without keeping the
        // overshoot. During a wait m_frame does not change, so with the same speed and step each
        // update arrives here again until the wait is used up.
        if (next < m_end) {
            m_frame = next;
        } else if (m_loopsLeft != 0) {
            if (m_loopWait > 0.0f) {
                m_loopWait -= s;
            } else {
                Carry();
                m_frame = 0.0f;
                if (m_loopsLeft > 0) {
                    --m_loopsLeft;
                }
                m_loopWait = m_entry->loopWait;
                if (spangle) {
                    // Sent at once, because the movement is now in the carry matrix: with the end
                    // pose still on the spangle it would count twice.
                    spangle->SetMotionFrame(0u, 0.0f);
                }
            }
        } else if (m_endWait > 0.0f) {
            m_endWait -= s;
        } else if (!m_heldAtEnd) {
            // Held at the end for good (selection 2), the movement is carried once.
            Carry();
            m_frame = m_end;
            if (m_block->selection != 2) {
                _SetMotionInfo(true);
            } else {
                m_heldAtEnd = true;
            }
        }
    }
    if (Own(ACM_MOTION_BLENDING) && spangle && !Failed()) {
        spangle->m_drawFlags |= SPK_DRAW_LINK_MOTION;
        spangle->SetMotionLinkFrame(m_blendFrame, m_blendRate);
        m_blendRate += m_blendStep * s;
        if (m_blendRate > 1.0f) {
            spangle->m_drawFlags &= ~SPK_DRAW_LINK_MOTION;
            m_momFlags &= ~ACM_MOTION_BLENDING;
        }
    }
    m_momFlags |= ACM_MOTION_PAST_FIRST;
}

void _acmModelMotionSet::ExecCallingAfter(SpMatrix*, float)
{
    if (!Failed() && !Finished() && !_isKeepAffection()) {
        Finish();
    }
}

void _acmModelMotionSet::Exec(SpMatrix* matrix, float)
{
    if (Failed() || !Own(ACM_MOTION_PAST_FIRST)) {
        return;
    }
    if (m_entryIndex < m_entryNum && m_pending) {
        // Each new step is multiplied onto the total, so it starts from where the last one left
        // off: a straight walk of 100 units a loop puts the leaf 300 along after three loops.
        // Clearing m_pending makes each carry count once, while the total is applied at every
        // call.
        SpkMatrixMul(&m_carried, &m_carried, &m_stepMove);
        m_pending = 0;
    }
    SpkMatrixMul(matrix, matrix, &m_carried);
}

void _acmModelMotionSet::SetExternControlParam(unsigned int index, float value)
{
    if (index < 2) {
        m_extern[index] = value;
    }
}

void _acmModelMotionSet::ClearExternControlParam()
{
    m_extern[0] = 0.0f;
    // Runs without a Failed() test, so the block may be null here.
    m_extern[1] = m_block ? m_block->speed : 0.0f;
}

// --- Motion frame set --------------------------------------------------------------------

_acmMotionFrameSet::_acmMotionFrameSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmLeafModule(trunk, branch, leaf, SpkMakeTag("MBMT")),
      m_block(static_cast<const _acmMotionFrameSetParam*>(Block(sizeof(_acmMotionFrameSetParam))))
{
}

_ackMomBase* _acmMotionFrameSet::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmMotionFrameSet>(t, b, l);
}

void _acmMotionFrameSet::ExecCalling1st(SpMatrix*, float)
{
    if (!Failed() && Spangle()) {
        Spangle()->SetMotionFrame(0u, m_block->start);
    }
}

void _acmMotionFrameSet::ExecCallingNow(SpMatrix*, float s)
{
    SpkSpangleBase* spangle = Spangle();
    if (Failed() || !spangle) {
        return;
    }
    // The module keeps no frame of its own; it goes on from whatever frame the spangle reports,
    // including one set from elsewhere.
    const float frame = spangle->GetMotionFrame(0);
    const float end = m_block->end;
    // Reached in the direction of play.
    const bool reached = end != -1.0f && (m_block->speed < 0.0f ? frame <= end : frame >= end);
    if (!reached) {
        spangle->SetMotionFrame(0u, frame + m_block->speed * s);
    }
}

// --- Time rate ---------------------------------------------------------------------------

_acmTimeRate::_acmTimeRate(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmLeafModule(trunk, branch, leaf, SpkMakeTag("MTRN"))
{
}

// The rate is set on the leaf and not held in the module, so it is put back when the module goes.
_acmTimeRate::~_acmTimeRate()
{
    if (m_leafStatus) {
        ResetLocalTimeRate();
    }
}

_ackMomBase* _acmTimeRate::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTimeRate>(t, b, l);
}

void _acmTimeRate::ExecCallingNow(SpMatrix*, float)
{
    // A value of 0 is passed on as a rate too; only a negative sum leaves the leaf's present rate
    // alone.
    if (!Failed() && m_leafStatus && m_value >= 0.0f) {
        SetLocalTimeRate(m_value);
    }
}

void _acmTimeRate::SetExternControlParam(unsigned int index, float value)
{
    if (index == 0) {
        // Adding lets several senders act together: 0.5 and 0.25 give a rate of 0.75.
        m_value += value;
    }
}

void _acmTimeRate::ClearExternControlParam() { m_value = 0.0f; }

// --- Detach coordinate -------------------------------------------------------------------

_acmDetachCoordinate::_acmDetachCoordinate(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmLeafModule(trunk, branch, leaf, SpkMakeTag("MDEC")),
      m_block(static_cast<const _acmDetachCoordinateParam*>(Block(sizeof(_acmDetachCoordinateParam))))
{
}

_ackMomBase* _acmDetachCoordinate::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmDetachCoordinate>(t, b, l);
}

void _acmDetachCoordinate::Exec(SpMatrix*, float)
{
    if (Failed() || Finished() || !m_leafStatus) {
        return;
    }
    // Tests for at or past the time, as a counter that moves in steps may never equal it.
    // Finishing right after makes the detach happen once.
    if (GetGTCounter(_GT_COUNTER(m_block->counter)) >= m_block->time) {
        DetachCoordinate();
        Finish();
    }
}

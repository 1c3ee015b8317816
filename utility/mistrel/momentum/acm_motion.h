// Modules that act on a leaf's model and time rather than on its matrix: the model
// choice, motion sequences with loops, waits, backward play and blends, a model
// motion sequence that carries its leaf along the motion's root movement, a directly
// driven motion frame, the leaf's local time rate and detaching from the parent.
#pragma once

#include <cstdint>

#include "utility/mistrel/momentum/acm_animator.h"

class SpkEssenceBase;

// Parameter blocks and entries, as the effect data lays them out. Entry lists have
// the form of the goal modules' lists: a count and a table of references to
// {unused word, entry}.
struct _acmModelSetParam {
    uint32_t index; // the largest index in the random modes
    uint32_t mode;  // 0 fixed, 1 random once, 2 random again every interval
    float interval;
};
static_assert(sizeof(_acmModelSetParam) == 12);

struct _acmMotionSetParam {
    uint32_t selection;    // 0 in order, 1 random at every change, 2 random once
    int32_t repeats;       // of the whole sequence; negative: for ever
    uint32_t randomSource; // 0 own time, 1 branch timer, 2 the layer's random
    uint32_t blend;
    float blendValue; // the blend's length, and the old motion's held frame (-1: the new one's count)
    const _acmGoalList* entries;
    uint32_t message; // send message kind 3 at loop and entry ends
    int32_t messageA;
    int32_t messageB;
};
static_assert(sizeof(_acmMotionSetParam) == 0x24);

struct _acmMotionSetEntry {
    uint32_t resource; // in list 2 (model, camera) or list 1 (cell sprite)
    float speed;       // frames per unit of step; negative plays backward
    float start;       // negative: 0 forward, the last frame backward
    float end;         // negative: the frame count forward, 0 backward
    int32_t loops;     // 0 once, negative for ever
    uint32_t subMotion; // or the cell sprite's action; 0 blends a model from the previous motion
    uint32_t timeSource; // 0 none, else a counter kind giving a start offset
    uint32_t countElapsed;
    float loopWait;
    float endWait;
    uint32_t loopFromStart; // wrap to the motion's own start, not the start frame
};
static_assert(sizeof(_acmMotionSetEntry) == 0x2C);

struct _acmModelMotionSetParam {
    uint32_t selection;
    int32_t repeats;
    uint32_t randomSource;
    float speed; // the default, when nothing sends one
    uint32_t blend;
    float blendLength;
    float blendFrame; // of the old motion; -1: its last frame
    uint32_t carry;
    uint32_t node;
    uint32_t message; // send message kind 3 when the sequence ends
    int32_t messageA;
    int32_t messageB;
    const _acmGoalList* entries;
};
static_assert(sizeof(_acmModelMotionSetParam) == 0x34);

struct _acmModelMotionSetEntry {
    uint32_t motion; // in list 2
    float end;       // negative: the frame count
    int32_t loops;
    float loopWait;
    float endWait;
    uint32_t positionMode;
    float position[3];
    uint32_t rotationMode;
    int32_t angle[3]; // degrees, 182 units each
};
static_assert(sizeof(_acmModelMotionSetEntry) == 0x34);

struct _acmMotionFrameSetParam {
    uint32_t reserved;
    float speed;
    float start;
    float end; // -1: none
};
static_assert(sizeof(_acmMotionFrameSetParam) == 16);

struct _acmDetachCoordinateParam {
    float time;
    uint32_t counter;
};
static_assert(sizeof(_acmDetachCoordinateParam) == 8);

// Own flags of the motion modules.
constexpr uint16_t ACM_MOTION_PAST_FIRST = 0x1;
constexpr uint16_t ACM_MOTION_BLENDING = 0x2;
constexpr uint16_t ACM_MOTION_BACKWARD = 0x8;
// Status bits of the SpkBase part.
constexpr uint16_t ACM_STATUS_FAILED = 0x02;
constexpr uint16_t ACM_STATUS_FINISHED = 0x10;

// Resource types the motion modules tell apart.
constexpr uint32_t ACM_RESOURCE_CELL_SPRITE = 4;
constexpr uint32_t ACM_RESOURCE_CAMERA = 5;
constexpr uint32_t ACM_RESOURCE_LIGHT = 7;

// What the modules below share: failing and finishing, their parameter block and
// entry lists checked against the effect data, the random entry index, the loop
// message and the leaf's resources.
class _acmLeafModule : public _ackMomBase {
public:
    _acmLeafModule(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag);

    bool Failed() const { return m_status & ACM_STATUS_FAILED; }
    bool Finished() const { return m_status & ACM_STATUS_FINISHED; }

protected:
    void Fail() { m_status |= ACM_STATUS_FAILED; }
    void Finish() { m_status |= ACM_STATUS_FINISHED; }
    bool Own(uint16_t f) const { return m_momFlags & f; }
    SpkSpangleBase* Spangle() const { return m_leafStatus ? m_leafStatus->spangle : nullptr; }
    uint32_t ResourceType() const { return m_leafStatus ? m_leafStatus->resourceType : ~0u; }

    // The parameter block when its bytes lie inside the data, aligned; else null and
    // the module fails.
    const void* Block(unsigned int bytes);
    // The entry count of a list whose table, references and entries of `bytes` each
    // lie inside the data, aligned; 0 otherwise (an empty list, too).
    uint32_t CheckList(const _acmGoalList* list, unsigned int bytes) const;
    // A new index below `count` by the random source; other sources keep `current`.
    uint32_t RandomIndex(uint32_t source, uint32_t count, uint32_t current) const;
    // Kind 3 to the trunk's callback, with the module's time, when `on`.
    void SendLoopMessage(uint32_t on, int32_t a, int32_t b) const;
    // The essence of entry `number` of resource list `list` (0 to 3), and whether
    // that entry exists.
    SpkEssenceBase* ListResource(unsigned int list, uint32_t number, bool* inList) const;
};

// Chooses the leaf's model from its model list.
class _acmModelSet : public _acmLeafModule {
public:
    _acmModelSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 230; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    // Selects index a (0 when out of range) without attaching.
    void ControlCallback(int a, int b) override;

    uint32_t m_index = 0;
    float m_timer = 0.0f;
    SpkEssenceBase* m_attached = nullptr;

private:
    // Draws or takes the index by the mode, and attaches that model; fails past the list.
    void Choose(bool draw);

    const _acmModelSetParam* m_block;
};

// Plays a sequence of motion entries on a model, camera, cell-sprite or light leaf.
// The game's camera-cutting variant derives from it.
class _acmMotionSet : public _acmLeafModule {
public:
    _acmMotionSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 500; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void ExecCallingAfter(SpMatrix* matrix, float step) override;
    // 0 restarts at entry `value` (refused past the list); 1 and 2 take the value's
    // bits as the frame and the speed.
    void ControlCallback(int type, int value) override;

    void _SetMotionInfo(bool select);
    void _DetermineInfoNum();
    void _SetMotionLink(float frameCount);

    const _acmMotionSetEntry* m_entry = nullptr;
    uint32_t m_entryIndex = 0;
    uint32_t m_entryNum = 0;
    int32_t m_repeatsLeft = 0;
    float m_frame = 0.0f;
    float m_loopStart = 0.0f;
    float m_end = 0.0f;
    float m_speed = 0.0f;
    int32_t m_loopsLeft = 0;
    float m_loopWait = 0.0f;
    float m_endWait = 0.0f;
    float m_blendRate = 0.0f;
    float m_blendStep = 0.0f;
    float m_blendFrame = 0.0f;
    SpkEssenceBase* m_motion = nullptr;

protected:
    _acmMotionSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag);
    // Hooks of the camera-cutting variant: a start by selection, the beginning of an
    // update, and whether cell-sprite leaves are played.
    virtual void _OnSelectedStart() {}
    virtual void _OnUpdate() {}
    virtual bool _PlaysCellSprites() const { return true; }

private:
    void SetFrame();
    void EntryEnd();

    const _acmMotionSetParam* m_block;
};

// Plays a sequence of motions on a model leaf at a sent start frame and speed, and
// can carry the leaf along a node's movement at each loop and entry end.
class _acmModelMotionSet : public _acmLeafModule {
public:
    _acmModelMotionSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 501; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void ExecCallingAfter(SpMatrix* matrix, float step) override;
    // Moves the leaf by the movement carried so far.
    void Exec(SpMatrix* matrix, float step) override;
    // 0 the start frame, 1 the speed.
    void SetExternControlParam(unsigned int index, float value) override;
    void ClearExternControlParam() override;

    void _SetMotionInfo(bool select);

    const _acmModelMotionSetEntry* m_entry = nullptr;
    uint32_t m_entryIndex = 0;
    uint32_t m_entryNum = 0;
    int32_t m_repeatsLeft = 0;
    float m_frame = 0.0f;
    float m_end = 0.0f;
    float m_frameCount = 0.0f;
    int32_t m_loopsLeft = 0;
    float m_loopWait = 0.0f;
    float m_endWait = 0.0f;
    float m_blendRate = 0.0f;
    float m_blendStep = 0.0f;
    float m_blendFrame = 0.0f;
    float m_extern[2] = {0.0f, 0.0f};
    SpMatrix m_carried;
    SpMatrix m_stepMove;
    uint32_t m_pending = 0;
    uint32_t m_started = 0; // entries started
    bool m_heldAtEnd = false;
    SpkEssenceBase* m_motion = nullptr;

private:
    void Carry();

    const _acmModelMotionSetParam* m_block;
};

// Drives a model's motion frame directly.
class _acmMotionFrameSet : public _acmLeafModule {
public:
    _acmMotionFrameSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 502; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;

private:
    const _acmMotionFrameSetParam* m_block;
};

// Sets the leaf's local time rate from the value sent to it this frame.
class _acmTimeRate : public _acmLeafModule {
public:
    _acmTimeRate(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_acmTimeRate() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 650; }

    void ExecCallingNow(SpMatrix* matrix, float step) override;
    // Index 0 adds to the value; the post pass puts it back to 0.
    void SetExternControlParam(unsigned int index, float value) override;
    void ClearExternControlParam() override;

    float m_value = 0.0f;
};

// Stops the leaf following its parent once a time is reached.
class _acmDetachCoordinate : public _acmLeafModule {
public:
    _acmDetachCoordinate(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 602; }

    void Exec(SpMatrix* matrix, float step) override;

private:
    const _acmDetachCoordinateParam* m_block;
};

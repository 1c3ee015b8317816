// A branch: one emitter of a trunk. It waits for its start delay, follows its
// placement (the trunk's root, a node of the trunk's coordinate object or another
// branch's first leaf), emits leaves by the rules of its leaf controls and ends after
// its length. Leaf controls can be nested: each leaf of one control then emits the
// leaves of the next, which follow it.
#pragma once

#include <cstdint>

#include "utility/mistrel/AckLeaf.h"

constexpr uint32_t ACK_TAG_BRANCH = SpkMakeTag("AKBR");

// Status bits of the SpkBase part of a branch.
constexpr uint16_t ACK_BRANCH_FAILED = 0x02;
constexpr uint16_t ACK_BRANCH_STARTED = 0x08;
constexpr uint16_t ACK_BRANCH_ENDED = 0x10;
constexpr uint16_t ACK_BRANCH_SLEEPING = 0x20;

// Branch flags.
constexpr uint32_t ACK_BRANCH_OFF_SCREEN = 0x1;
constexpr uint32_t ACK_BRANCH_BEYOND = 0x2;
constexpr uint32_t ACK_BRANCH_OWN_MATRIX = 0x4;
constexpr uint32_t ACK_BRANCH_CREATION = 0x8;

// Branch record flags.
constexpr uint32_t ACD_BRANCH_AT_START = 0x001;
constexpr uint32_t ACD_BRANCH_NO_ROOT = 0x002;
constexpr uint32_t ACD_BRANCH_STATUS_A = 0x004;
constexpr uint32_t ACD_BRANCH_SCREEN_UPDATE = 0x008;
constexpr uint32_t ACD_BRANCH_SCREEN_DRAW = 0x010;
constexpr uint32_t ACD_BRANCH_MESSAGE = 0x020;
constexpr uint32_t ACD_BRANCH_FAR_UPDATE = 0x040;
constexpr uint32_t ACD_BRANCH_FAR_DRAW = 0x080;
constexpr uint32_t ACD_BRANCH_NESTED = 0x100;
constexpr uint32_t ACD_BRANCH_STATUS_B = 0x200;

// Per leaf control: the recorded list change and the model and texture choices.
struct _ackLeafControlRecord {
    uint32_t leafId;
    uint32_t listId;
    int8_t model;
    int8_t texture;
    uint8_t pending;
};

// An entry of the primitive buffer.
struct _ackPrimitiveControl {
    void* pointer;
    float key;
};
static_assert(sizeof(_ackPrimitiveControl) == 8);

class _ackBranch : public _ackBase {
public:
    // Takes its record from the data instance's branch cursor. `branchNum` is the
    // size of the trunk's branch array.
    _ackBranch(_ackTrunkStatus* trunk, _ackBranch** branches, uint32_t branchNum, const SpMatrix* placement);
    ~_ackBranch() override;

    void ServerExec();
    void ServerDraw();
    void ServerPostExec();
    void _end();
    void _endForBranchChain() { _end(); }
    int _isLeafsRunning() const;
    void _setCurrentMomlistId(unsigned int leafId, unsigned int listId);
    void _setMomentumControlId(int control, int a, int b);
    void _changeCurrentModel(int control, signed char model);
    void _changeCurrentTexture(int control, signed char texture);
    void DirectDrawInitial(const SpMatrix* m);
    SpMatrix* _getTopMatrixPtr();
    SpkSpangleBase* _getTopObjectPtr();
    // By key, largest first.
    static void _quickSort(_ackPrimitiveControl* entries, unsigned int count);
    static void _insertSort(_ackPrimitiveControl* entries, unsigned int count);

    bool Failed() const { return m_status & ACK_BRANCH_FAILED; }
    bool Started() const { return m_status & ACK_BRANCH_STARTED; }
    bool Ended() const { return m_status & ACK_BRANCH_ENDED; }
    bool Sleeping() const { return m_status & ACK_BRANCH_SLEEPING; }
    bool Nested() const { return m_record && (m_record->flags & ACD_BRANCH_NESTED); }
    // The first leaf of control 0 (null when none).
    _ackLeaf* TopLeaf() const { return m_lists && m_controlNum ? m_lists[0] : nullptr; }
    // 1 while a leaf control has not made its first emission.
    int HasUnemittedControl() const;
    // 1 while the branch has leaves, a positive length or an unemitted control.
    int IsRunning() const;

    SpMatrix m_own;
    _ackBranchStatus m_branchStatus;
    _ackTrunkStatus* m_trunkStatus;
    AckDataInst* m_dataInst;
    _acdBranchControl* m_record;
    _ackBranch** m_branches;
    uint32_t m_branchNum;
    _ackLeaf** m_lists;
    uint32_t m_flags;
    float m_startWait;
    float* m_accum;
    int32_t* m_firstDone;
    _ackLeafControlRecord* m_controls;
    uint32_t m_controlNum;

private:
    void Place();
    void ClipTests();
    void Emit(uint32_t control, _ackLeaf** list, _ackLeaf* parent);
    uint32_t EmissionCount(const _acdLeafControl* c);
    void UpdateChain(_ackLeaf* list, SpMatrix* parent, uint32_t control);
    void DrawChain(_ackLeaf* list, uint32_t control);
    void PostChain(_ackLeaf* list);
    void DeleteFinished(_ackLeaf** list);
    void DeleteAll(_ackLeaf* list);
    void Switch(_ackLeaf* list, uint32_t leafId, uint32_t listId);
    void Attach(_ackLeaf* leaf, uint32_t control, _ackLeaf* parent);
    void Detach(_ackLeaf* leaf);
    void FreeArrays();
};

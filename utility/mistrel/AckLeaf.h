// A leaf: one emitted element of a branch. It owns a drawable (model, cell sprite,
// camera, light or primitive quad) and the module list that moves and changes it
// every frame until its lifetime runs out. Leaves of nested leaf controls hang
// under a parent leaf and follow it.
#pragma once

#include <cstdint>

#include "utility/mistrel/AckMomBase.h"

constexpr uint32_t ACK_TAG_LEAF = SpkMakeTag("AKLF");

// Status bits of the SpkBase part of a leaf.
constexpr uint16_t ACK_LEAF_FAILED = 0x02;
constexpr uint16_t ACK_LEAF_ENDED = 0x10;

// Clip state of a leaf.
constexpr uint16_t ACK_CLIP_OFF_SCREEN = 0x1;
constexpr uint16_t ACK_CLIP_OUTSIDE = 0x2;
constexpr uint16_t ACK_CLIP_FIRST_UPDATE = 0x4;
constexpr uint16_t ACK_CLIP_NESTED_EMITTED = 0x8;

// Leaf-control flags.
constexpr uint32_t ACD_LEAF_MESSAGE = 0x001;
constexpr uint32_t ACD_LEAF_HIDDEN = 0x002;
constexpr uint32_t ACD_LEAF_SCREEN_UPDATE = 0x004;
constexpr uint32_t ACD_LEAF_SCREEN_DRAW = 0x008;
constexpr uint32_t ACD_LEAF_CLIP_UPDATE = 0x010;
constexpr uint32_t ACD_LEAF_CLIP_DRAW = 0x020;
constexpr uint32_t ACD_LEAF_NO_DEPTH_WRITE = 0x080;
constexpr uint32_t ACD_LEAF_BLEND = 0x100;
constexpr uint32_t ACD_LEAF_ATTACH = 0x200;
constexpr uint32_t ACD_LEAF_NO_ALPHA_WRITE = 0x400;
constexpr uint32_t ACD_LEAF_NO_DEPTH_TEST = 0x800;

constexpr uint32_t ACK_RESOURCE_CELL_SPRITE = 4;
constexpr uint32_t ACK_RESOURCE_CAMERA = 5;
constexpr uint32_t ACK_RESOURCE_LIGHT = 7;

struct _ackLeafSetup {
    uint32_t emitCount;
    uint32_t emitIndex;
    uint32_t controlIndex;
    int8_t model;
    int8_t texture;
};

class _ackLeaf : public _ackBase {
public:
    // Takes its leaf control from the data instance's leaf cursor.
    _ackLeaf(_ackTrunkStatus* trunk, _ackBranchStatus* branch, const _ackLeafSetup* setup);
    ~_ackLeaf() override;

    void ServerExec(SpMatrix* parent);
    void ServerDraw(SpMatrix* matrix);
    void ServerPostExec();

    int _setCurrentMomlistId(unsigned int listId);
    void _setMomentumControlId(int control, int a, int b);
    void DirectDrawInitial(const SpMatrix* m);
    void _clearControlStatus(unsigned int count, unsigned int index);
    void _colorRealClip(SpColorReal* color);
    // Makes the drawable again for the given model and texture choices.
    void _setUpResources(int8_t model, int8_t texture);

    bool Failed() const { return m_status & ACK_LEAF_FAILED; }
    bool Ended() const { return m_status & ACK_LEAF_ENDED; }
    bool IsModel() const { return m_leafStatus.spangle && m_leafStatus.resourceType == ACK_RESOURCE_MODEL; }
    // The node matrix of the leaf's drawable (0 when it has none).
    int NodeMatrix(SpMatrix* out, unsigned int node) const;

    SpMatrix m_matrix;
    _ackLeafStatus m_leafStatus;
    _acdLeafControl* m_control;
    _ackLeaf* m_prev;
    _ackLeaf* m_next;
    _ackLeaf* m_parent;
    _ackLeaf* m_children;
    _ackLeaf* m_reference;
    float m_age;
    float m_repeat;
    uint32_t m_controlIndex;
    _ackTrunkStatus* m_trunkStatus;
    _ackBranchStatus* m_branchStatus;
    AckDataInst* m_dataInst;
    float m_lifetime;
    _ackMomBase* m_modules;
    SpMatrix* m_listMatrix;
    SpMatrix* m_coordMatrix;
    SpMatrix* m_detachMatrix;
    int32_t m_listId; // -1: the control's first list
    uint16_t m_clip;
    // A model leaf attached to an ancestor model's drawable (no reference then), and
    // how many leaves follow or are attached to this one.
    _ackLeaf* m_attachedTo;
    uint32_t m_referenced;

private:
    void Fail() { m_status |= ACK_LEAF_FAILED; }
    void DeleteModules();
    // Builds the module list of the current list; fails the leaf when a module
    // cannot be had.
    void BuildModules();
    void ClipTests();
    SpkSpangleBase* MakeSpangle(unsigned int id, bool replace);
    SpkEssenceBase* Entry(unsigned int list, unsigned int index) const;
    void AttachEntry(unsigned int list, unsigned int index);
};

// A matrix made on demand on the spangle heap, unit; null without memory.
SpMatrix* _ackNewMatrix();
void _ackDeleteMatrix(SpMatrix*& m);
// m with its rotation part set to the identity (its position kept).
void _ackPositionOnly(SpMatrix* m);

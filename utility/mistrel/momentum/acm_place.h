// The place emitters: each leaf of an emission batch takes its own place from the
// batch size and its index in the batch, on a fan of angles, along a line, at one of
// a list of authored locations, or (acm_place_polygon_shaped) along a polygon or
// polyline. They change only the leaf's working matrix, so what the leaf draws and
// every module after them work from the placed frame.
#pragma once

#include <cstdint>

#include "utility/mistrel/AckMomBase.h"
#include "utility/mistrel/momentum/acm_animator.h"

// Module state, in the base's word for the module class's own flags.
constexpr uint16_t ACM_PLACE_DISABLED = 0x02; // nothing more happens
constexpr uint16_t ACM_PLACE_STOPPED = 0x10;
constexpr uint16_t ACM_PLACE_ACTIVE = 0x08; // Exec applies the placement

// Parameter blocks, as the effect data lays them out.
struct _acmPlaceFanShapedParam {
    uint32_t axis;   // 0 X, 1 Y, 2 Z
    int32_t start;   // 16-bit angle units
    int32_t end;     // equal to start: the batch spreads over a full turn
    float distance;  // per unit of the step passed in
    uint32_t turn;   // non-zero: turn the frame by the angle and move along its axis
};
static_assert(sizeof(_acmPlaceFanShapedParam) == 20);

struct _acmPlaceLineShapedParam {
    float start[3];
    float end[3];
};
static_assert(sizeof(_acmPlaceLineShapedParam) == 24);

struct _acmPlaceLocation {
    float translation[3];
    float rotation[3]; // degrees
    float scale[3];
};
static_assert(sizeof(_acmPlaceLocation) == 36);

struct _acmPlaceSelectLocationParam {
    const _acmGoalList* list; // of _acmPlaceLocation
    uint32_t mode;            // _ACM_PLACE_SELECT
};
static_assert(sizeof(_acmPlaceSelectLocationParam) == 8);

enum _ACM_PLACE_SELECT : uint32_t {
    ACM_PLACE_SELECT_INDEX = 0,        // the emission index, modulo the count
    ACM_PLACE_SELECT_MODULE_TABLE = 1, // easy table by module time + index
    ACM_PLACE_SELECT_BRANCH_TABLE = 2, // easy table by branch timer + index
    ACM_PLACE_SELECT_RAND = 3,         // rand, once
    ACM_PLACE_SELECT_RAND_EACH = 4,    // rand, again on every update with a step
};

// What the four share: the block check and the batch.
class _acmPlaceBase : public _ackMomBase {
public:
    _acmPlaceBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag);

protected:
    bool Disabled() const { return m_momFlags & ACM_PLACE_DISABLED; }
    // The parameter block when its `bytes` lie inside the effect data, aligned;
    // otherwise null, and the module is disabled for good.
    const void* Params(unsigned int bytes);
    unsigned int BatchSize() const { return m_leafStatus ? m_leafStatus->emitCount : 0; }
    unsigned int BatchIndex() const { return m_leafStatus ? m_leafStatus->emitIndex : 0; }
};

class _acmPlaceFanShaped : public _acmPlaceBase {
public:
    _acmPlaceFanShaped(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 60; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;

    int32_t m_angle = 0;

private:
    const _acmPlaceFanShapedParam* m_block;
};

// The leaf's angle on the fan: start + index * span / divisor with the product in 64
// bits (a 32-bit product overflows for large batches or spans and gives the same
// angles where it does not), wrapped to 32 bits. 0 for batches below 2.
int32_t AcmFanAngle(int32_t start, int32_t end, unsigned int count, unsigned int index);

class _acmPlaceLineShaped : public _acmPlaceBase {
public:
    _acmPlaceLineShaped(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 61; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;

    SpVector m_point{};

private:
    const _acmPlaceLineShapedParam* m_block;
};

class _acmPlaceSelectLocation : public _acmPlaceBase {
public:
    _acmPlaceSelectLocation(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 62; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void ExecCallingAfter(SpMatrix* matrix, float step) override;
    void Exec(SpMatrix* matrix, float step) override;
    // Picks a location by the selection mode and builds its matrix.
    void _SetRandomParam();

    SpMatrix m_location{};
    uint16_t m_selectFlags = 0; // ACM_PLACE_FIRST_CALL

private:
    const _acmPlaceSelectLocationParam* m_block;
};

constexpr uint16_t ACM_PLACE_FIRST_CALL = 0x02; // the first ExecCallingNow was made

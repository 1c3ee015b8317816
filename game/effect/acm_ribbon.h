// The game's two ribbons behind two points of the branch's coordinate object: the
// blur belt with a length pass that maps the texture along the ribbon's travelled
// length, and the scratch, a trail laid into a ring of vertices two at a time with a
// seeded random spread, which the running boss stage can hold back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nn/SpkPrimitive.h"
#include "utility/mistrel/momentum/acm_blur_belt.h"
#include "utility/mistrel/momentum/acm_status.h"

struct _acmBlurBelt2Param {
    _acmBlurBeltParam belt;
    float lengthScale; // length per unit of u; 0: u is the length itself
};
static_assert(sizeof(_acmBlurBelt2Param) == 0x98);
static_assert(offsetof(_acmBlurBelt2Param, lengthScale) == 0x94);

class _acmBlurBelt2 : public _acmBlurBelt {
public:
    _acmBlurBelt2(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 5031; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;

    float m_lengthScale = 1.0f;

protected:
    // Every vertex but the first and the last takes u from the length the B edge
    // travelled from the oldest end, divided by the length scale.
    void _AfterRibbon() override;
};

struct _acmScratchParam {
    int32_t bossParam;   // 0 or below: no boss check
    int32_t vertexNum;   // the ring: even, at least 2
    float start, end;    // on the module's counter
    uint32_t unused0;
    float offsetA[3];    // in node 0's frame
    uint32_t unused1;
    float offsetB[3];
    float uPerLength;
    int32_t seed;
    float spread;        // pushes the two vertices apart along A - B, times the random value
    float jitter;        // the travelled length of an update grows by (jitter x random value + 1)
};
static_assert(sizeof(_acmScratchParam) == 0x40);
static_assert(offsetof(_acmScratchParam, offsetB) == 0x24);
static_assert(offsetof(_acmScratchParam, seed) == 0x34);

// The boss stage whose parameter can hold the scratch back.
constexpr int32_t ACM_SCRATCH_BOSS_STAGE = 2;

class _acmScratch : public _acmStatusModule {
public:
    _acmScratch(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_acmScratch() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 5032; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void ExecCallingFinished(SpMatrix* matrix, float step) override;
    void ExecCallingAfter(SpMatrix*, float) override {}
    void DrawCallingNow(SpMatrix* matrix, float step) override;

    // The random value (0..1) of a seed: both random streams seeded with it, one
    // draw, both streams given back their states.
    static float SeedRandom(int32_t seed);

    _spkPrimitivePolygon* m_ring = nullptr;
    int32_t m_vertexNum = 0;
    int32_t m_write = 0;
    int32_t m_seed = 0;
    float m_length = 0.0f;
    _spkPrimEntryTex3D m_entry{};

private:
    const _acmScratchParam& P() const { return *static_cast<const _acmScratchParam*>(m_param); }
    void _Release();
};

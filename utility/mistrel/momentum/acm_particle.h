// Particle billboard emitters: modules that turn one primitive leaf into a fountain
// of textured particles. Each keeps a fixed pool, emits at an interval from a point,
// sphere or box (Ex and PV) or from listed nodes of the branch's coordinate object
// (ND), moves the particles by velocity and acceleration, ages them, and gives them
// a size curve, a colour curve and a texture-sheet animation. Ex builds four vertices
// a particle itself; PV and ND hand the primitive spangle one point-sprite record a
// particle, in world space.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "nn/SpkPrimitive.h"
#include "system/IzInterpolation.h"
#include "utility/mistrel/AckMomBase.h"
#include "utility/mistrel/momentum/acm_status.h"

// A key list of the effect data: a count, then a table of references to key
// references, each a word these modules do not read and the key's address.
struct _acmKeyRef {
    uint32_t unused;
    const void* data;
};
struct _acmKeyList {
    uint32_t num;
    const _acmKeyRef* const* refs;
};

struct _acmSizeKey {
    float time;
    float x, y;
    float shape[5]; // tension, continuity, bias, ease in, ease out
};
static_assert(sizeof(_acmSizeKey) == 32);

struct _acmColorKey {
    float time;
    float r, g, b, a;
};
static_assert(sizeof(_acmColorKey) == 20);

// The block PV reads; Ex's block is this behind 28 bytes of its own.
struct _acmParticleBillboardPVParam {
    int32_t shape;          // 1 sphere surface, 2 box volume, 3 box surface, else ball volume
    int32_t coordinate;     // Ex: 1 bakes the emitter's position at birth; PV: coordinate mode 0..3
    float origin[3];
    int32_t cameraOrigin;   // non-zero: the origin is placed relative to the camera
    float radius;
    float box[3];
    float width[2];
    float height[2];
    int32_t keepAspect;
    int32_t sizeMode;
    const _acmKeyList* sizeKeys;
    int32_t sizeLoop;       // 1 loops
    int32_t colorMode;      // 0 keys, 1 material, 2 keys + material, 3 keys x material
    int32_t blend;
    int32_t poolSize;
    float interval;
    int32_t perEmission;
    int32_t limitMode;      // 1 particles emitted, 2 elapsed time
    float limitValue;
    float angle[2];         // degrees
    int32_t rotation;
    int32_t velocityMode;   // 0 per axis, 1 radial
    float velocity[3][2];
    float speed[2];
    float accel[3][2];
    int32_t lifeMode;       // 0 time, 1 dies at a speed reached, 2 dies at a speed fallen to
    float lifeValue;
    float prewarm;
    const _acmKeyList* colorKeys;
    int32_t colorLoop;
    int32_t sheet;          // 1 animates the texture sheet
    int32_t textureIndex;
    int32_t surface;
    float frameTime;
    int32_t patternLoop;
    int32_t columns;
    int32_t rows;
    int32_t startPattern;
    int32_t endPattern;
    int32_t direction;      // 0 counting up, 1 counting down
    int32_t randomStart;
};
static_assert(sizeof(_acmParticleBillboardPVParam) == 0xEC);
static_assert(offsetof(_acmParticleBillboardPVParam, poolSize) == 0x50);
static_assert(offsetof(_acmParticleBillboardPVParam, lifeMode) == 0xAC);
static_assert(offsetof(_acmParticleBillboardPVParam, randomStart) == 0xE8);

struct _acmParticleBillboardExParam {
    int32_t billboard;      // 0 camera-facing, 1 about the world Y axis, 2 fixed random orientation
    float direction[3][2];  // orientation direction ranges, billboard 2 only
    _acmParticleBillboardPVParam common;
};
static_assert(sizeof(_acmParticleBillboardExParam) == 0x108);

// A node of ND's node list.
struct _acdMomParam {
    int32_t node;
    float radius;
    float direction[3];
    float pull;             // drawn this much nearer the camera
    int32_t count;          // particles per emission at this node
    int32_t turnVelocity;   // 1: a per-axis velocity is turned by the node
    int32_t turnAccel;      // 1: the acceleration is turned by the node
};
static_assert(sizeof(_acdMomParam) == 0x24);

struct _acmParticleBillboardNDParam {
    int32_t shape;          // 0 ball volume, else sphere surface
    float decay[2];         // follow weight lost per step
    float width[2];
    float height[2];
    int32_t keepAspect;
    int32_t sizeMode;
    const _acmKeyList* sizeKeys;
    int32_t sizeLoop;
    int32_t colorMode;
    int32_t blend;
    int32_t poolSize;
    float interval;
    int32_t limitMode;
    float limitValue;
    float angle[2];
    int32_t rotation;       // 0 birth angle, 1 follows the velocity (arccos), 2+ (table)
    int32_t velocityMode;   // 0 per axis, 1 radial (the x range is the speed range)
    float velocity[3][2];
    float accel[3][2];
    float velocityRate;     // k: the velocity factor is 1 + k x age
    int32_t velocityClamp;  // 1: the factor stays at 0 or more
    float life[2];          // a minimum below 0: immortal
    float fade;             // alpha falls over this last part of the life
    float prewarm;
    const _acmKeyList* colorKeys;
    int32_t colorLoop;
    int32_t sheet;
    int32_t textureIndex;
    int32_t surface;
    float frameTime;
    int32_t patternLoop;
    int32_t columns;
    int32_t rows;
    int32_t startPattern;
    int32_t endPattern;
    int32_t randomStart;
    const _acmKeyList* nodes; // key data are _acdMomParam
};
static_assert(sizeof(_acmParticleBillboardNDParam) == 0xD0);
static_assert(offsetof(_acmParticleBillboardNDParam, velocityRate) == 0x84);
static_assert(offsetof(_acmParticleBillboardNDParam, nodes) == 0xCC);

// What the three emitters share: the size curve, the colour curve, the texture
// sheet, the velocity angle and the checks of their start.
class _acmParticleBase : public _ackMomBase {
public:
    // The common fields of the block: the shape of the size and colour curves and of
    // the sheet, as each class finds them.
    struct Common {
        int32_t sizeMode;
        const _acmKeyList* sizeKeys;
        int32_t sizeLoop;
        int32_t colorMode;
        const _acmKeyList* colorKeys;
        int32_t colorLoop;
        int32_t sheet;
        int32_t textureIndex;
        float frameTime;
        int32_t patternLoop;
        int32_t columns, rows, startPattern, endPattern;
    };

    ~_acmParticleBase() override;

    int Failed() const { return (m_status & SPK_STATUS_PART_FAILED) != 0; }

    // Pattern orders of the sheet.
    enum : int { ORDER_UP = 0, ORDER_UP_WRAP = 1, ORDER_DOWN_WRAP = 2, ORDER_DOWN = 3 };

    SpkEssenceBase* m_texture = nullptr;
    IzInterpolationKBSpline* m_spline = nullptr;
    float m_slope[2] = {};      // two size keys: the scale per unit of age
    float m_sizeLength = 0.0f;
    float m_colorLength = 0.0f;
    int m_columns = 1, m_rows = 1;
    float m_invColumns = 1.0f, m_invRows = 1.0f;
    int m_patternNum = 1;
    int m_order = ORDER_UP;
    uint32_t m_emitted = 0;     // every particle ever emitted
    float m_emitTimer = 0.0f;
    float m_elapsed = 0.0f;
    uint32_t m_blend = SPK_PRIM_BLEND_NORMAL;
    uint32_t m_surface = 0;
    SpVector m_right{}, m_up{}; // the camera's, for the velocity angle

protected:
    _acmParticleBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag);

    void Fail() { m_status |= SPK_STATUS_PART_FAILED; }
    // The block when `bytes` of it lie inside the effect data, else null and failed.
    const void* Block(unsigned int bytes);
    // The list when it and every key lie inside the data (a null list is empty); else
    // null and `ok` cleared.
    const _acmKeyList* Keys(const _acmKeyList* list, unsigned int keyBytes, bool* ok) const;
    static uint32_t KeyNum(const _acmKeyList* list) { return list ? list->num : 0; }
    template <typename T>
    static const T& Key(const _acmKeyList* list, uint32_t i)
    {
        return *static_cast<const T*>(list->refs[i]->data);
    }

    // Start steps: the sheet (columns, rows, pattern range against the leaf's first
    // resource list), the texture by leaf type, the size curve and the colour curve.
    bool StartSheet(const Common& c, int direction);
    bool StartTexture(int32_t index);
    // Without `colorKeysNeeded` (a module that never reads them) an empty colour key
    // list is no failure.
    bool StartCurves(const Common& c, bool colorKeysNeeded = true);
    // The size curve: two slopes for two keys, a key spline for more (the sparkling
    // tail's _CreateScaleSplineObject).
    bool _CreateSplineObject(const Common& c);
    // Pool-size records of `bytes` each from the spangle heap; null (and failed) for
    // a size below 1, one that overflows or one the heap cannot give.
    void* Allocate(int32_t count, unsigned int bytes);
    // The camera's right and up, from its view direction.
    void CameraAxes();

    // The scale of the size curve at an age that moves on by dt (wrapped or held at
    // the curve's length).
    void SizeScale(const Common& c, float* age, float dt, float* sx, float* sy) const;
    // The scale of a two-key size curve at an age.
    void _GetLinearScale(const Common& c, float age, float* sx, float* sy) const;
    // Wraps (looping, length above 0.0001) or holds a colour age at the curve length.
    void _CheckColorFrame(const Common& c, float* age) const;
    // The packed colour of an age by the colour mode (Ex's _GetParticleColor); `initial`
    // stands for a single key (Ex keeps it packed and unpacked, PV and ND take the first key).
    uint32_t _getParticleColor(const Common& c, float age, const SpColorReal* initial) const;
    uint32_t MaterialColor() const;
    // The UV rectangle of a pattern (Ex's _SetUVParam).
    void _setUVParam(int n, float uv[4]) const;
    // The next pattern in the order.
    int _SetPatternAnimation(const Common& c, int n) const;
    int _getRandomPattern(const Common& c) const;
    // The angle of a velocity on the screen: arccos of the turned direction, or the
    // table's approximation.
    int _Vector2Angle(const SpVector& v, bool arccos) const;
    // The primitive spangle of the leaf, null for any other drawable.
    SpkSpanglePrimitive* Primitive() const;
    void ReleaseCurves();

    // The block's common fields with their key lists checked; failed when a list does
    // not lie inside the data or size curve 1 has fewer than two keys.
    void TakeCommon(const Common& c);
    // The sheet's step of a particle: its pattern advanced when its timer runs out,
    // and the UV rectangle of the pattern (the whole texture with the sheet off).
    void SheetStep(int32_t* pattern, float* timer, float dt, float uv[4]) const;
    // A new particle's first pattern and its timer: a random pattern with a random part
    // of its time, or the start pattern with the whole of it.
    void StartPattern(const Common& c, bool random, int32_t startPattern, float frameTime, int32_t* pattern,
                      float* timer) const;
    // PV's and ND's colour of a particle: the material colour, or the key walk at its
    // colour age moved on by dt.
    uint32_t RecordColor(float* colorAge, float dt) const;
    // PV's and ND's draw: the records queued in world space with the blend mode.
    void DrawRecords(_spkPrimitiveParticle* records, uint32_t count, _spkPrimEntryParticle* entry);
    // Frees each buffer that is there and clears its pointer.
    static void FreeBuffers(std::initializer_list<void**> buffers);

    Common m_common{};
};

// The inverse of AcmPackColor (acm_status.h).
void AcmUnpackColor(SpColorReal* out, uint32_t packed);
// Pre-warm stops after this many steps, however long it asks for.
constexpr int ACM_PREWARM_STEPS = 10000;

class _acmParticleBillboardEx : public _acmParticleBase {
public:
    struct _stParticle {
        float corner[4][2];
        SpVector accel, velocity, position;
        float sizeAge, colorAge, life;
        float patternTimer;
        int32_t index;
        int32_t pattern;
        int32_t angle;
        int32_t dead;
        _stParticle* prev;
        _stParticle* next;
    };

    _acmParticleBillboardEx(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_acmParticleBillboardEx() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 101; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void ExecCallingFinished(SpMatrix* matrix, float step) override;
    void DrawCallingNow(SpMatrix* matrix, float step) override;

    _stParticle* m_pool = nullptr;
    _stParticle* m_active = nullptr;
    _stParticle* m_free = nullptr;
    _spkPrimitivePolygon* m_vertices = nullptr;
    SpMatrix* m_orientations = nullptr;
    _spkPrimEntryTex3D m_entry{};
    float m_pending = 0.0f;
    SpMatrix m_billboard{};
    SpColorReal m_initial{};
    uint32_t m_vertexNum = 0;

private:
    const _acmParticleBillboardExParam& P() const { return *static_cast<const _acmParticleBillboardExParam*>(m_param); }
    int Billboard() const;
    void _InitParticleList();
    _stParticle* _GetIdlingParticle();
    int _CreateParticle(_stParticle* p, const SpMatrix* emitter);
    void _ParticlePreExec(_stParticle* p, float dt);
    int _CheckDelete(_stParticle* p, float dt);
    void _DeleteParticle();
    void _ParticleMainExec(_stParticle* p, float dt, const SpMatrix* matrix);
    void _createQuaternion(SpMatrix* out, const SpVector& d) const;
    void Emit(const SpMatrix* emitter, bool prewarm);
    void _Release();
};

class _acmParticleBillboardPV : public _acmParticleBase {
public:
    struct _stParticlePV {
        SpVector accel, velocity, position;
        float sizeAge, colorAge, life, patternTimer, width, height;
        int32_t pattern;
        int32_t angle;
        int32_t dead;
        _stParticlePV* prev;
        _stParticlePV* next;
    };

    _acmParticleBillboardPV(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_acmParticleBillboardPV() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 103; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void ExecCallingFinished(SpMatrix* matrix, float step) override;
    void DrawCallingNow(SpMatrix* matrix, float step) override;

    _stParticlePV* m_pool = nullptr;
    _stParticlePV* m_active = nullptr;
    _stParticlePV* m_free = nullptr;
    _spkPrimitiveParticle* m_records = nullptr;
    _spkPrimEntryParticle m_entry{};
    float m_scale[3] = {1.0f, 1.0f, 1.0f};
    uint32_t m_recordNum = 0;

private:
    const _acmParticleBillboardPVParam& P() const { return *static_cast<const _acmParticleBillboardPVParam*>(m_param); }
    void _InitParticleList();
    _stParticlePV* _GetIdlingParticle();
    int _CreateParticle(_stParticlePV* p, const SpMatrix* emitter);
    void _ParticlePreExec(_stParticlePV* p, float dt);
    int _CheckDelete(_stParticlePV* p, float dt);
    void _DeleteParticle();
    void _ParticleMainExec(_stParticlePV* p, const SpMatrix* matrix, float dt);
    void Emit(const SpMatrix* emitter);
    void _Release();
};

class _acmParticleBillboardND : public _acmParticleBase {
public:
    struct _stParticleND {
        SpVector accel, velocity, position;
        float age, sizeAge, colorAge, life, patternTimer, width, height;
        float decay, weight;
        int32_t pattern;
        int32_t slot;
        int32_t angle;
        int32_t flags; // 1 dead, 2 follow started
        _stParticleND* prev;
        _stParticleND* next;
    };
    static constexpr int32_t DEAD = 1, FOLLOWING = 2;

    _acmParticleBillboardND(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_acmParticleBillboardND() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 106; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void ExecCallingFinished(SpMatrix* matrix, float step) override;
    void DrawCallingNow(SpMatrix* matrix, float step) override;

    _stParticleND* m_pool = nullptr;
    _stParticleND* m_active = nullptr;
    _stParticleND* m_free = nullptr;
    _spkPrimitiveParticle* m_records = nullptr;
    _spkPrimEntryParticle m_entry{};
    float m_step = 0.0f;
    float m_scale[3] = {1.0f, 1.0f, 1.0f};
    uint32_t m_recordNum = 0;
    uint32_t m_nodesSeen = 0;
    uint32_t m_nodeNum = 0;
    SpVector* m_previous = nullptr; // per node: position at the last step
    SpVector* m_moved = nullptr;    // per node: movement in the last step
    SpVector* m_pull = nullptr;     // per node: offset towards the camera

private:
    const _acmParticleBillboardNDParam& P() const { return *static_cast<const _acmParticleBillboardNDParam*>(m_param); }
    const _acdMomParam& Node(uint32_t i) const { return Key<_acdMomParam>(P().nodes, i); }
    void _InitParticleList();
    _stParticleND* _GetIdlingParticle();
    int _CreateParticleND(_stParticleND* p, const SpVector& point, const _acdMomParam& node, int slot,
                          const SpMatrix& nodeMatrix);
    void _ParticlePreExec(_stParticleND* p, float dt);
    int _CheckDelete(_stParticleND* p, float dt);
    void _DeleteParticle();
    void _ParticleMainExec(_stParticleND* p, float dt);
    void _AddNodeMove(_stParticleND* p);
    void _GetUseMatrix(SpMatrix* out, const SpMatrix* leaf) const;
    // The nodes' step: movement, pull and (when `emit`) a burst at each node.
    void NodeStep(const SpMatrix* leaf, bool emit, bool prewarm);
    void _Release();
};

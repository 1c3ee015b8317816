// The line emitter: streaks whose head moves by velocity and acceleration while the
// other points trail one step behind along the head's earlier places, drawn as
// camera-facing ribbons of constant width in the leaf's own frame through the leaf's
// primitive drawable, coloured by a colour curve over each line's age.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nn/SpkPrimitive.h"
#include "utility/mistrel/momentum/acm_particle.h"

// The current camera's view direction turned by `inverse` (into a leaf's frame; as it
// is without one), normalised; zero without a camera.
void AcmCameraViewIn(SpVector* out, const SpMatrix* inverse);

struct _acmLineExParam {
    int32_t lineType;       // 0 points only (kept, not drawn), 1 ribbon
    int32_t points;         // per line, at least 2
    int32_t shape;          // 1 sphere surface, 2 box volume, 3 box surface, else ball volume
    float origin[3];
    int32_t cameraOrigin;   // non-zero: the origin is placed relative to the camera
    float radius;
    float box[3];
    float width;
    int32_t unused;
    int32_t blend;
    float emitEnd;          // on the module's counter; -1 = no end
    float interval;
    float life;
    float prewarm;
    int32_t perEmission;
    int32_t velocityMode;   // 0 per axis, 1 radial from the origin
    float velocity[3][2];
    float speed[2];
    float accel[3][2];
    float velocityRate;     // k: the velocity factor is 1 + k x age
    int32_t velocityClamp;  // 1: the factor stays at 0 or more
    const _acmKeyList* colorKeys;
    int32_t colorLoop;
};
static_assert(sizeof(_acmLineExParam) == 0x98);
static_assert(offsetof(_acmLineExParam, width) == 0x2C);
static_assert(offsetof(_acmLineExParam, emitEnd) == 0x38);
static_assert(offsetof(_acmLineExParam, velocityMode) == 0x4C);
static_assert(offsetof(_acmLineExParam, velocityRate) == 0x88);
static_assert(offsetof(_acmLineExParam, colorKeys) == 0x90);

class _acmLineEx : public _acmParticleBase {
public:
    struct _line {
        _line* prev;
        _line* next;
        int32_t dead;
        SpVector* point;
        int32_t pointNum;
        int32_t lineType;
        void* heap;
        _acmLineEx* owner;
        SpVector accel, velocity;
        uint32_t zero;
        float age, life, velocityRate;
        int32_t clamp;
        float halfWidth;

        void _setInitParam(_acmLineEx* owner, const SpVector& start, const SpVector& accel,
                           const SpVector& velocity);
        // One step of the line; `slot` is its place in the output buffer (null when
        // the buffer has no room for it).
        void _main(void* slot, const SpMatrix* matrix, float dt, bool geometry);
        void _refreshPolygonLine(_spkPrimitivePolygon* slot, uint32_t color, const SpMatrix* matrix) const;
        void _refreshPrimitiveLine(float* slot) const;
    };

    _acmLineEx(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_acmLineEx() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 102; }

    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void ExecCallingFinished(SpMatrix* matrix, float step) override;
    void DrawCallingNow(SpMatrix* matrix, float step) override;

    const _acmLineExParam& P() const { return *static_cast<const _acmLineExParam*>(m_param); }
    uint32_t _getLineColor(float age) const;

    _line* m_head = nullptr;
    _spkPrimitivePolygon* m_ribbon = nullptr;
    float* m_pointBuffer = nullptr;
    uint32_t m_slots = 0;
    _spkPrimEntryTex3D m_drawEntry{};
    bool m_geometry = false;
    uint32_t m_written = 0;

private:
    int _create();
    void _deleteCheck();
    void _release();
    void SetErrorAndRelease();
};

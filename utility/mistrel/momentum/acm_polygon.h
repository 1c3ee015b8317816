// The screen texture module (611): a textured four-corner polygon the module builds
// itself, whose corners move and change colour over authored times and whose UVs
// scroll, queued on the leaf's primitive drawable as a 2D draw entry every frame.
#pragma once

#include <cstdint>

#include "nn/SpkPrimitive.h"
#include "utility/mistrel/momentum/acm_status.h"

// The words before the key lists; the game's screen polygons share them.
struct _acmTexScreenHead {
    int32_t coordinate; // 0 or 1: drawn with the leaf's world matrix; else as it stands
    uint32_t word4;
    uint32_t blendMode; // written into the drawable's blend word before each draw
    uint32_t word12;
    uint32_t unused16;
    float scroll[2]; // U, V per frame, applied negated
    int32_t scrollStart, scrollEnd; // -1: no end
    uint32_t word36;
    float ua, va, ub, vb;
};
static_assert(sizeof(_acmTexScreenHead) == 56);

struct _acmTexScreenParam {
    _acmTexScreenHead head;
    const AcmKeyList* corners[4]; // only the first key of each is read
    uint32_t useLeafColor;         // nonzero: every corner takes the drawable's general colour
};
static_assert(sizeof(_acmTexScreenParam) == 76);

// A corner's movement and colour change; colour components on the 0..255 scale.
struct _acmTexScreenCornerKey {
    float start[2], end[2];
    int32_t moveStart, moveEnd;
    float startColor[4], endColor[4];
    int32_t colorStart, colorEnd;
};
static_assert(sizeof(_acmTexScreenCornerKey) == 64);

// One value of four components moving from its start to its end between two times.
struct _ElementCtrl {
    int32_t active;
    float start[4], end[4], current[4], delta[4];
    int32_t startTime, endTime, duration;
    float remaining;
    float lastStep;
};
static_assert(sizeof(_ElementCtrl) == 88);

class _acmTexScreen : public _acmStatusModule {
public:
    _acmTexScreen(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    ~_acmTexScreen() override;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 611; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
    void ExecCallingNow(SpMatrix* matrix, float step) override;
    void DrawCallingNow(SpMatrix* matrix, float step) override;

    static void _InitElement(_ElementCtrl* e);
    // The value at `time` (whole time units); the step given is counted one call late.
    static void _CalcCurElemnt(_ElementCtrl* e, int32_t time, float step);
    // Corners from the controllers; with `scroll` every UV moves by the negated speed,
    // all four shifting together by 1 whenever one leaves -1 .. 1.
    void _refreshPolygon(bool scroll);
    // Takes the buffers (once; failing marks the module disabled), copies the head's
    // words, starts corner i's controllers from keys[i] and builds the polygon
    // without scrolling. False when the module is disabled.
    bool _SetUpPolygon(const _acmTexScreenHead& head, const _acmTexScreenCornerKey keys[4], uint32_t useLeafColor);

    _spkPrimitivePolygon* m_vertices = nullptr;
    _ElementCtrl* m_position = nullptr;
    _ElementCtrl* m_color = nullptr;
    int32_t m_coordinate = 0;
    uint32_t m_word4 = 0, m_word12 = 0, m_word36 = 0;
    uint32_t m_blendMode = 0;
    float m_scroll[2] = {};
    int32_t m_scrollStart = 0, m_scrollEnd = 0;
    uint32_t m_useLeafColor = 0;
    uint32_t m_initialised = 0;
    uint32_t m_useMatrix = 0; // the draw entry's: coordinate modes 0 and 1
    _spkPrimEntryTex2D m_entry{};
};

// The game's screen polygons, built on the screen texture module's corner
// controllers, scrolling and draw entry: 5021 places an axis-aligned rectangle from
// one key's position (in percent of the screen) and size (in pixels, scaled in
// percent); 5022 moves four corners between positions in percent of the screen or,
// in coordinate modes 3 to 5, of the game's display resolution.
#pragma once

#include <cstdint>

#include "utility/mistrel/momentum/acm_polygon.h"

// The one key of 5021; positions in percent, the corner with the largest x and the
// smallest y.
struct _acmTexScreen2Key {
    float x, y;
    int32_t width, height; // pixels
    float widthScale, heightScale; // percent
    float endX, endY;
    int32_t moveStart, moveEnd;
    float startColor[4], endColor[4]; // 0..255
    int32_t colorStart, colorEnd;
};
static_assert(sizeof(_acmTexScreen2Key) == 80);

struct _acmTexScreen2Param {
    _acmTexScreenHead head;
    const AcmKeyList* key; // only its first key is read; it serves all four corners
    uint32_t useLeafColor;
};
static_assert(sizeof(_acmTexScreen2Param) == 64);

class _acmTexScreen_2 : public _acmTexScreen {
public:
    using _acmTexScreen::_acmTexScreen;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 5021; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
};

// The block is the screen texture module's; its keys are in percent.
class _acmTexScreenP : public _acmTexScreen {
public:
    using _acmTexScreen::_acmTexScreen;
    static _ackMomBase* SetUp(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf);
    static unsigned int GetId() { return 5022; }
    void ExecCalling1st(SpMatrix* matrix, float step) override;
};

// Width and height percentages are measured against: the current spangle
// environment's screen, or with `resolution` the game's display resolution.
void AcmTexScreenSize(bool resolution, float* width, float* height);

/*
 * Turns screen polygons placed in percent into four corner keys in pixels and hands these to the
 * inherited _SetUpPolygon. The first module derives all four corners from one key, the second
 * reads one key per corner, and both take their scale from AcmTexScreenSize. The conversion works
 * on local arrays, so the parameter block is only read.
 */
#include "game/effect/acm_tex_screen.h"

#include "game/frame/app/Resolution.h"
#include "nn/SpkEnv.h"

void AcmTexScreenSize(bool resolution, float* width, float* height)
{
    // On the environment path a missing environment gives 0 for both sizes, so positions in
    // percent collapse to the origin.
    if (resolution) {
        unsigned w = 0, h = 0;
        GetResolution(&w, &h);
        *width = float(w);
        *height = float(h);
        return;
    }
    *width = _gpCurrentEnv ? float(_gpCurrentEnv->m_screenWidth) : 0.0f;
    *height = _gpCurrentEnv ? float(_gpCurrentEnv->m_screenHeight) : 0.0f;
}

_ackMomBase* _acmTexScreen_2::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmTexScreen_2(t, b, l);
}

void _acmTexScreen_2::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    const _acmTexScreen2Param* p = Block<_acmTexScreen2Param>();
    if (!p) {
        return;
    }
    const AcmKeyList* list = Keys(p->key, sizeof(_acmTexScreen2Key));
    if (!list) {
        SetStatus(ACM_STATUS_DISABLED);
        return;
    }
    const _acmTexScreen2Key& k = *Key<_acmTexScreen2Key>(list, 0);
    float W, H;
    AcmTexScreenSize(false, &W, &H);
    const float X = k.x / 100.0f * W, Y = k.y / 100.0f * H;
    const float EX = k.endX / 100.0f * W, EY = k.endY / 100.0f * H;
    // Only positions scale with the screen: a width of 200 at widthScale 50 is 100 pixels on any
    // screen. With W 640 and x 50, the right edge starts at 320 and the left at 220.
    const float w = float(k.width) * k.widthScale / 100.0f, h = float(k.height) * k.heightScale / 100.0f;
    // The key's point is corner 2; the rectangle reaches to smaller x and larger y.
    const float dx[4] = {-w, -w, 0.0f, 0.0f}, dy[4] = {0.0f, h, 0.0f, h};
    _acmTexScreenCornerKey keys[4];
    // Start and end take the same offsets, so the rectangle keeps its size while it moves.
    for (int i = 0; i < 4; ++i) {
        _acmTexScreenCornerKey& c = keys[i];
        c.start[0] = X + dx[i];
        c.start[1] = Y + dy[i];
        c.end[0] = EX + dx[i];
        c.end[1] = EY + dy[i];
        c.moveStart = k.moveStart;
        c.moveEnd = k.moveEnd;
        for (int n = 0; n < 4; ++n) {
            c.startColor[n] = k.startColor[n];
            c.endColor[n] = k.endColor[n];
        }
        c.colorStart = k.colorStart;
        c.colorEnd = k.colorEnd;
    }
    _SetUpPolygon(p->head, keys, p->useLeafColor);
}

_ackMomBase* _acmTexScreenP::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmTexScreenP(t, b, l);
}

void _acmTexScreenP::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    const _acmTexScreenParam* p = Block<_acmTexScreenParam>();
    if (!p) {
        return;
    }
    const int32_t mode = p->head.coordinate;
    float W, H;
    AcmTexScreenSize(mode >= 3 && mode <= 5, &W, &H);
    _acmTexScreenCornerKey keys[4];
    for (int i = 0; i < 4; ++i) {
        const AcmKeyList* list = Keys(p->corners[i], sizeof(_acmTexScreenCornerKey));
        // One missing corner ends the setup before _SetUpPolygon can see a partly filled array.
        if (!list) {
            SetStatus(ACM_STATUS_DISABLED);
            return;
        }
        keys[i] = *Key<_acmTexScreenCornerKey>(list, 0);
        keys[i].start[0] = keys[i].start[0] / 100.0f * W;
        keys[i].start[1] = keys[i].start[1] / 100.0f * H;
        keys[i].end[0] = keys[i].end[0] / 100.0f * W;
        keys[i].end[1] = keys[i].end[1] / 100.0f * H;
    }
    // Mode 5 is also measured against the display resolution, but leaves the matrix flag alone.
    if (_SetUpPolygon(p->head, keys, p->useLeafColor) && (mode == 3 || mode == 4)) {
        m_useMatrix = 1;
    }
}

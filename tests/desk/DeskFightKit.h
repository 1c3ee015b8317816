// What the boss fight tests that play the desk player stand on: the desk's window for
// the test's life, and where a boss's point marker shows in it. Apart from BossKit.h:
// no collision headers, so display tests may take it too, nor Xlib's macros.
#pragma once

#include <cstdint>

#include "game/bosses/base/BossBase.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamMgr.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "tests/desk/DeskSight.h"

// The framework's display size (its header brings Xlib's macros, which break the
// collision headers).
float HySystemGetDisplayWidth();
float HySystemGetDisplayHeight();
void HySystemSetDisplayWidth(float width);
void HySystemSetDisplayHeight(float height);

// The desk's 640 x 480 window while it lives: the game's resolution (the cameras' screens
// are laid out for the one set when the frame opens) and the display's size. All of it
// is put back when it goes, the screen's width and the change flag too, which setting a
// resolution moves: the tests after it see the window they had.
class DeskWindow {
public:
    DeskWindow()
        : resolution_(eCurrentResolution), screenWidth_(GameScreenWidth), changing_(bIsChangeScreenMode),
          width_(HySystemGetDisplayWidth()), height_(HySystemGetDisplayHeight())
    {
        SetResolutionType(kResolution640);
        HySystemSetDisplayWidth(float(kDeskWidth));
        HySystemSetDisplayHeight(float(kDeskHeight));
    }
    ~DeskWindow()
    {
        eCurrentResolution = resolution_;
        GameScreenWidth = screenWidth_;
        bIsChangeScreenMode = changing_;
        HySystemSetDisplayWidth(width_);
        HySystemSetDisplayHeight(height_);
    }
    DeskWindow(const DeskWindow&) = delete;
    DeskWindow& operator=(const DeskWindow&) = delete;

    // The resolution type whose screen is 640 x 480.
    static constexpr unsigned kResolution640 = 1;

private:
    uint32_t resolution_, screenWidth_;
    int32_t changing_;
    float width_, height_;
};

// Where world point `at` stands in the window through the fight's camera 5. False when
// the point is behind the camera.
inline bool DeskWindowPlace(KfVectorNNGL at, float* x, float* y)
{
    at.w = 1.0f;
    return CamMgr_GetCameraPtr(5)->CalculateProjection(nullptr, &at, x, y, CamMgr_GetScreenPtr(5)) != 0;
}

// Where the boss's point marker stands in the window, as the boss base places it: its
// node (the model's root when the model lacks it) under the boss's draw matrix, then
// its offset, through the fight's camera 5. False when the point is behind the camera;
// whether the marker shows at all is the caller's to ask.
inline bool DeskMarkerPlace(const CBossBase* boss, float* x, float* y)
{
    KfMatrixNNGL node, m;
    if (!boss->m_pTarget || !boss->m_pTarget->GetNodeMatrix(&node, boss->m_PointMarkerNode))
        KfUnitMatrix(&node);
    nnMultiplyMatrix(&m, &boss->m_DrawMatrix, &node);
    KfTranslateMatrix(&m, &m, &boss->m_PointMarkerOffset);
    KfVectorNNGL at;
    KfGetMatrixTranslation(&at, &m);
    return DeskWindowPlace(at, x, y);
}

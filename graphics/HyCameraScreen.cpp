// The camera's screen tests measured on a screen: the given one, else the current
// render environment's.
#include "graphics/HyCamera.h"
#include "graphics/HyScreen.h"

namespace {

// A given screen wins; the hook is asked only for a null one. On false the area stays unfilled, so
// callers must return before measuring on it.
bool FindScreenArea(HyScreen* screen, HyCameraScreenArea* area)
{
    if (!screen && _hy_camera_current_screen)
        screen = _hy_camera_current_screen();
    // Tested again because the hook may be absent or may itself answer null.
    if (!screen)
        return false;
    screen->GetCenter(&area->cx, &area->cy);
    screen->GetRect(&area->x0, &area->y0, &area->x1, &area->y1);
    return true;
}

} // namespace

int HyNnCamera::CalculateProjection(const KfMatrixNNGL*, const KfVectorNNGL* point, float* x,
                                    float* y, HyScreen* screen)
{
    HyCameraScreenArea area;
    if (!FindScreenArea(screen, &area))
        return 0;
    return _projectOnArea(&area, point, x, y);
}

int HyNnCamera::CalculateProjection(const KfMatrixNNGL* matrix, const KfVectorNNGL* point,
                                    KfVectorNNGL* out, HyScreen* screen)
{
    // Outputs a failed depth test leaves unwritten keep the caller's values.
    float x = out->x;
    float y = out->y;
    // Works on local copies seeded from out, so x and y are written back unchanged when no screen
    // is found.
    const int inside = CalculateProjection(matrix, point, &x, &y, screen);
    out->x = x;
    out->y = y;
    // Cleared on failure too: unlike x and y, the caller's z never survives the call.
    out->z = 0.0f;
    return inside;
}

int HyNnCamera::CheckInnerProjection(const KfMatrixNNGL* matrix, const KfVectorNNGL* point,
                                     HyScreen* screen)
{
    // Needs no starting values: the coordinates are discarded and only the inside answer is
    // returned.
    float x, y;
    return CalculateProjection(matrix, point, &x, &y, screen);
}

int HyNnCamera::CheckInnerSphere(const KfMatrixNNGL*, const KfVectorNNGL* centre, float radius,
                                 HyScreen* screen)
{
    HyCameraScreenArea area;
    if (!FindScreenArea(screen, &area))
        return 0;
    return _sphereOnArea(&area, centre, radius);
}

// The generated scene the post-effect display tests look at, and the processor's
// version of what each one-pass effect makes of it. Environment 5 gets eight columns:
// the top half a colour bar each, the bottom half a grey ramp of sixteen steps (two a
// column); column i stands kDistance[i] in front of camera 5, so the depth image is a
// ramp of eight steps as well. Free functions, so that any display fixture with the
// game's render environments (the scene-service kit, the effect scene) can draw and
// check it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/frame/EnvMgr.h"
#include "graphics/HyPrimitive.h"

namespace post_effect_scene {

struct Rgb8 {
    int r, g, b;
};

constexpr int kColumns = 8;
constexpr Rgb8 kBar[kColumns] = {{250, 200, 30}, {20, 120, 220}, {128, 64, 200}, {90, 160, 60},
                                 {230, 40, 110}, {60, 60, 60},   {200, 200, 200}, {10, 240, 140}};
constexpr float kDistance[kColumns] = {2.0f, 3.0f, 4.5f, 6.0f, 8.0f, 11.0f, 15.0f, 20.0f};

// Column of screen pixel x, and the column's first pixel.
inline int ColumnOf(int x, int width) { return x * kColumns / width; }
inline int ColumnStart(int i, int width) { return (i * width + kColumns - 1) / kColumns; }
inline int RampLevel(int step) { return step * 17; }

// The scene's colour at (x, y), y down from the top.
inline Rgb8 SceneAt(int x, int y, int width, int height)
{
    if (y < height / 2)
        return kBar[ColumnOf(x, width)];
    const int steps = 2 * kColumns;
    const int step = x * steps / width;
    const int v = RampLevel(step);
    return {v, v, v};
}

inline void Rect(float x0, float y0, float x1, float y1, const Rgb8& c, float distance)
{
    const uint32_t argb = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
    const float z = -distance;
    const KfPolygonVertex q[4] = {{x0, y0, z, argb}, {x1, y0, z, argb}, {x0, y1, z, argb}, {x1, y1, z, argb}};
    HyPrimitiveBegin();
    HyPrimitiveSetType(KF_PRIMITIVE_POLYGON_2D, 0);
    HyPrimitiveSetPolygonVertex(q, 4, 4);
    HyPrimitiveEnd();
}

// Queues the scene in environment 5 for the next frame.
inline void DrawScene(int width, int height)
{
    EnvMgr_SetEnv(ENVMGR_GAME_ENV);
    const float half = float(height / 2);
    for (int i = 0; i < kColumns; ++i)
        Rect(float(ColumnStart(i, width)), 0.0f, float(ColumnStart(i + 1, width)), half, kBar[i], kDistance[i]);
    const int steps = 2 * kColumns;
    for (int s = 0; s < steps; ++s) {
        const int x0 = (s * width + steps - 1) / steps, x1 = ((s + 1) * width + steps - 1) / steps;
        const int v = RampLevel(s);
        Rect(float(x0), half, float(x1), float(height), {v, v, v}, kDistance[s / 2]);
    }
}

// ---- The one-pass effects on the processor, channels 0..1 ----

struct Rgbf {
    double r, g, b;
};

inline Rgbf ToF(const Rgb8& c) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0}; }
inline double Luma(const Rgbf& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }
inline Rgbf Mix(const Rgbf& a, const Rgbf& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

inline Rgbf Monochrome(const Rgbf& c, double rate)
{
    const double y = Luma(c);
    return Mix(c, {y, y, y}, rate);
}
inline Rgbf Sepia(const Rgbf& c, double rate)
{
    const double y = Luma(c);
    return Mix(c, {Clamp01(y * 1.07), Clamp01(y * 0.74), Clamp01(y * 0.43)}, rate);
}
inline Rgbf Solarize(const Rgbf& c, double tr, double tg, double tb)
{
    auto one = [](double v, double t) { return v >= t ? 1.0 - v : v; };
    return {one(c.r, tr), one(c.g, tg), one(c.b, tb)};
}
inline Rgbf Posterize(const Rgbf& c, double divs)
{
    const double n = std::max(std::floor(divs), 2.0);
    auto one = [n](double v) { return std::min(std::floor(v * n), n - 1.0) / (n - 1.0); };
    return {one(c.r), one(c.g), one(c.b)};
}

} // namespace post_effect_scene

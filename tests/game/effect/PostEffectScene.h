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

namespace post_effect_scene {

// ---- The Gaussian passes on the processor ----

// An RGB image, rows from the top, channels 0..1.
struct Image {
    int w = 0, h = 0;
    std::vector<float> rgb;
    Image(int width, int height) : w(width), h(height), rgb(size_t(width * height * 3), 0.0f) {}
    float* At(int x, int y) { return &rgb[size_t((y * w + x) * 3)]; }
    const float* Clamped(int x, int y) const
    {
        return &rgb[size_t((std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1)) * 3)];
    }
    // At (u, t), both 0..1 from the top left, nearest texel or bilinear between the
    // four around, clamped to the edge as the passes' textures are.
    void Sample(double u, double t, bool linear, float out[3]) const
    {
        if (!linear) {
            const float* c = Clamped(int(std::floor(u * w)), int(std::floor(t * h)));
            out[0] = c[0], out[1] = c[1], out[2] = c[2];
            return;
        }
        const double px = u * w - 0.5, py = t * h - 0.5;
        const int x0 = int(std::floor(px)), y0 = int(std::floor(py));
        const double fx = px - x0, fy = py - y0;
        const float *a = Clamped(x0, y0), *b = Clamped(x0 + 1, y0), *c = Clamped(x0, y0 + 1), *d = Clamped(x0 + 1, y0 + 1);
        for (int k = 0; k < 3; ++k)
            out[k] = float((a[k] * (1 - fx) + b[k] * fx) * (1 - fy) + (c[k] * (1 - fx) + d[k] * fx) * fy);
    }
};

inline Image SceneImage(int width, int height)
{
    Image img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgbf c = ToF(SceneAt(x, y, width, height));
            float* p = img.At(x, y);
            p[0] = float(c.r), p[1] = float(c.g), p[2] = float(c.b);
        }
    return img;
}

inline float Byte(double v) { return float(std::round(Clamp01(v) * 255.0) / 255.0); }

// One eight-tap pass of the blur programs over `src` into a target of tw x th: each
// target pixel snaps to the centre of the scene texel (sw x sh, the steps the manager
// gives) it lies in and adds the weighted taps (i + 0.5) scene texels to either side
// along the axis; within eight scene texels of the border it fades to the texel itself.
inline Image GaussPass(const Image& src, int tw, int th, int sw, int sh, bool across, const float weight[8],
                       bool linear)
{
    Image out(tw, th);
    const double sx = 1.0 / sw, sy = 1.0 / sh;
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            const double u = (x + 0.5) / tw, t = (y + 0.5) / th;
            const double cu = (std::floor(u / sx) + 0.5) * sx, ct = (std::floor(t / sy) + 0.5) * sy;
            const double du = across ? sx : 0.0, dt = across ? 0.0 : sy;
            double sum[3] = {0, 0, 0}, total = 0;
            float a[3], b[3];
            for (int i = 0; i < 8; ++i) {
                const double k = i + 0.5;
                src.Sample(cu + k * du, ct + k * dt, linear, a);
                src.Sample(cu - k * du, ct - k * dt, linear, b);
                for (int c = 0; c < 3; ++c)
                    sum[c] += weight[i] * (a[c] + b[c]);
                total += weight[i];
            }
            const double edge = std::min(std::clamp(std::min(u, 1 - u) / (8 * sx), 0.0, 1.0),
                                         std::clamp(std::min(t, 1 - t) / (8 * sy), 0.0, 1.0));
            src.Sample(cu, ct, linear, a);
            float* o = out.At(x, y);
            for (int c = 0; c < 3; ++c) {
                const double sharp = a[c] * 2 * total;
                o[c] = Byte(sharp + (sum[c] - sharp) * edge);
            }
        }
    return out;
}

} // namespace post_effect_scene

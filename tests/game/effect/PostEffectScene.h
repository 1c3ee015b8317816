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

#include "game/frame/render/EnvMgr.h"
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
        Sample(AxisAt(u, w, linear), AxisAt(t, h, linear), linear, out);
    }
    // Where a coordinate 0..1 falls on an axis of n texels: the nearest texel, or the
    // two around it and the second one's share, each clamped to the edge. A sample is
    // one of these per axis, so that a pass works out each column's and each row's once.
    struct Axis {
        int i0, i1;
        double f;
    };
    static Axis AxisAt(double v, int n, bool linear)
    {
        if (!linear) {
            const int i = std::clamp(int(std::floor(v * n)), 0, n - 1);
            return {i, i, 0.0};
        }
        const double p = v * n - 0.5;
        const int i = int(std::floor(p));
        return {std::clamp(i, 0, n - 1), std::clamp(i + 1, 0, n - 1), p - i};
    }
    void Sample(const Axis& across, const Axis& down, bool linear, float out[3]) const
    {
        const float* a = &rgb[size_t((down.i0 * w + across.i0) * 3)];
        if (!linear) {
            out[0] = a[0], out[1] = a[1], out[2] = a[2];
            return;
        }
        const float* b = &rgb[size_t((down.i0 * w + across.i1) * 3)];
        const float* c = &rgb[size_t((down.i1 * w + across.i0) * 3)];
        const float* d = &rgb[size_t((down.i1 * w + across.i1) * 3)];
        const double fx = across.f, fy = down.f;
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
    // A tap's place along one axis depends only on the pixel's place along that axis:
    // each column's and each row's texel itself (0) and taps (1 + 2 i at +(i + 0.5)
    // steps, 2 + 2 i at -(i + 0.5)) and fade towards the border are worked out once.
    struct Line {
        Image::Axis tap[17];
        double edge;
    };
    auto line = [&](int i, int n, int srcN, double step, double d) {
        Line l;
        const double v = (i + 0.5) / n;
        const double centre = (std::floor(v / step) + 0.5) * step;
        l.tap[0] = Image::AxisAt(centre, srcN, linear);
        for (int k = 0; k < 8; ++k) {
            const double off = k + 0.5;
            l.tap[1 + 2 * k] = Image::AxisAt(centre + off * d, srcN, linear);
            l.tap[2 + 2 * k] = Image::AxisAt(centre - off * d, srcN, linear);
        }
        l.edge = std::clamp(std::min(v, 1 - v) / (8 * step), 0.0, 1.0);
        return l;
    };
    const double sx = 1.0 / sw, sy = 1.0 / sh;
    std::vector<Line> columns, rows;
    for (int x = 0; x < tw; ++x)
        columns.push_back(line(x, tw, src.w, sx, across ? sx : 0.0));
    for (int y = 0; y < th; ++y)
        rows.push_back(line(y, th, src.h, sy, across ? 0.0 : sy));
    Image out(tw, th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            const Line &col = columns[size_t(x)], &row = rows[size_t(y)];
            double sum[3] = {0, 0, 0}, total = 0;
            float a[3], b[3];
            for (int i = 0; i < 8; ++i) {
                src.Sample(col.tap[1 + 2 * i], row.tap[1 + 2 * i], linear, a);
                src.Sample(col.tap[2 + 2 * i], row.tap[2 + 2 * i], linear, b);
                for (int c = 0; c < 3; ++c)
                    sum[c] += weight[i] * (a[c] + b[c]);
                total += weight[i];
            }
            const double edge = std::min(col.edge, row.edge);
            src.Sample(col.tap[0], row.tap[0], linear, a);
            float* o = out.At(x, y);
            for (int c = 0; c < 3; ++c) {
                const double sharp = a[c] * 2 * total;
                o[c] = Byte(sharp + (sum[c] - sharp) * edge);
            }
        }
    return out;
}

} // namespace post_effect_scene

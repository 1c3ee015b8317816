// The background collision item as bytes: the walk over its fields that both the mesh
// builder and the content checker take, so that what the checker passes is exactly what
// the game builds. Little-endian 32-bit words, floats IEEE single:
//   [-1]                  optional marker: every part carries a bounding sphere
//   cx cy cz r groups     header
//   per group:  parts
//   per part:   material [sx sy sz sr] strips
//   per strip:  entries
//   per entry:  n, then n + 1 points x y z
// The walk checks every count against the bytes left before it follows it, so a damaged
// item is refused before anything is built from it. Header only: the content tools
// include it without linking the game.
#pragma once

#include <cstdint>
#include <cstring>

struct BgColliPoint {
    float x, y, z;
};

struct BgColliItemCounts {
    int marker = 0;
    int groups = 0;
    int parts = 0;
    int strips = 0;
    int entries = 0;
    int points = 0;
    // Triangles the strips make (before triangles of no area are left out).
    int triangles = 0;
    // Bytes the walk read; an item may carry padding after them.
    uint32_t bytes = 0;
};

// The visitor of BgColliWalkItem gets:
//   Header(const float centre[3], float radius)
//   Part(int material, const float* sphere)   sphere: x y z r, or null without the marker
//   Point(int entry, const BgColliPoint& p)   entry: index within its strip
// in reading order.
template <class Visitor>
int BgColliWalkItem(const void* data, uint32_t size, Visitor& visitor, BgColliItemCounts* counts,
                    const char** why)
{
    const char* ignored = nullptr;
    if (!why)
        why = &ignored;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t left = data ? size : 0;
    BgColliItemCounts c;
    auto take = [&](void* out, uint32_t bytes) {
        if (left < bytes)
            return false;
        memcpy(out, p, bytes);
        p += bytes;
        left -= bytes;
        return true;
    };
    // A count of elements each at least `least` bytes long: never more than fit.
    auto count = [&](int32_t* out, uint32_t least, const char* what) {
        if (!take(out, 4)) {
            *why = what;
            return false;
        }
        if (*out < 0 || uint32_t(*out) > left / least) {
            *why = what;
            return false;
        }
        return true;
    };
    int32_t first = 0;
    if (!take(&first, 4)) {
        *why = "no header";
        return 0;
    }
    if (first == -1) {
        c.marker = 1;
    } else {
        p -= 4;
        left += 4;
    }
    float header[4];
    if (!take(header, 16)) {
        *why = "no header";
        return 0;
    }
    visitor.Header(header, header[3]);
    const uint32_t partLeast = c.marker ? 24 : 8;
    int32_t groups = 0;
    if (!count(&groups, 4, "group count"))
        return 0;
    c.groups = groups;
    for (int32_t g = 0; g < groups; ++g) {
        int32_t parts = 0;
        if (!count(&parts, partLeast, "part count"))
            return 0;
        c.parts += parts;
        for (int32_t i = 0; i < parts; ++i) {
            int32_t material = 0;
            float sphere[4];
            if (!take(&material, 4) || (c.marker && !take(sphere, 16))) {
                *why = "part";
                return 0;
            }
            visitor.Part(material, c.marker ? sphere : nullptr);
            int32_t strips = 0;
            if (!count(&strips, 4, "strip count"))
                return 0;
            c.strips += strips;
            for (int32_t s = 0; s < strips; ++s) {
                int32_t entries = 0;
                if (!count(&entries, 16, "entry count"))
                    return 0;
                c.entries += entries;
                for (int32_t e = 0; e < entries; ++e) {
                    int32_t n = 0;
                    // n + 1 points of 12 bytes follow.
                    if (!take(&n, 4) || n < 0 || uint32_t(n) >= left / 12) {
                        *why = "entry point count";
                        return 0;
                    }
                    c.points += n + 1;
                    if (e >= 2)
                        c.triangles += n + 1;
                    for (int32_t k = 0; k <= n; ++k) {
                        BgColliPoint pt;
                        take(&pt, 12);
                        visitor.Point(int(e), pt);
                    }
                }
            }
        }
    }
    c.bytes = size - left;
    if (counts)
        *counts = c;
    return 1;
}

// The walk alone: 1 and the counts when the item reads whole.
inline int BgColliCheckItem(const void* data, uint32_t size, BgColliItemCounts* counts, const char** why)
{
    struct {
        void Header(const float*, float) {}
        void Part(int, const float*) {}
        void Point(int, const BgColliPoint&) {}
    } none;
    return BgColliWalkItem(data, size, none, counts, why);
}

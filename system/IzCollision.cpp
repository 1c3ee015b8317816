// Distances and intersection tests between points, lines, segments, planes,
// triangles, spheres, capsules and boxes. Single precision throughout, with the
// tolerances the collision data were authored against.
#include "system/IzCollision.h"

#include <cmath>
#include <initializer_list>

#include "kf_varn/KfMath.h"

namespace {

// An absolute limit, applied to components, dot products and squared lengths alike, so its effect
// depends on the scale of the input. As a squared length it stands for 0.01.
constexpr float kParallelTolerance = 1e-4f;
// As a squared distance this stands for 0.1: PointLine reports anything up to that as exactly 0.
constexpr float kZeroSquared = 0.01f;

struct V3 {
    float x, y, z;
};

inline V3 Of(const KfVectorNNGL* v) { return {v->x, v->y, v->z}; }
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(V3 a) { return std::sqrt(Dot(a, a)); }
inline float Component(V3 a, int i) { return i == 0 ? a.x : (i == 1 ? a.y : a.z); }

// A null output is skipped, which lets callers leave out results they don't need. The w of the
// target is left as it was.
inline void Store(KfVectorNNGL* out, V3 v) {
    if (out != nullptr) {
        out->x = v.x;
        out->y = v.y;
        out->z = v.z;
    }
}

// KfNormalizeVector's rule: lengths 0 and 1 pass through unchanged.
inline V3 Normalize(V3 v) {
    KfVectorNNGL k;
    k.x = v.x;
    k.y = v.y;
    k.z = v.z;
    k.w = 0.0f;
    // Since a zero vector comes back as zero and not as NaN, callers can normalise a difference
    // that may vanish and still compare the result.
    KfNormalizeVector(&k, &k);
    return Of(&k);
}

inline bool Differ(V3 a, V3 b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

// Component of largest magnitude: x, then y, then z on ties.
inline int LargestAxis(V3 d) {
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax >= ay && ax >= az) {
        return 0;
    }
    return ay >= az ? 1 : 2;
}

float Mediation(V3 p, V3 o, V3 d) {
    // Dividing by the largest component of d keeps the quotient stable. For o = 0, d = (4, 1, 0)
    // and p = (2, 0.5, 0) it gives 2 / 4 = 0.5. p must lie on the line; a zero d gives NaN when p
    // equals o, which callers test for.
    const int i = LargestAxis(d);
    return (Component(p, i) - Component(o, i)) / Component(d, i);
}

// Parameter of the foot of p on the line o + t d, clamped to the segment.
V3 FootOnSegment(V3 p, V3 o, V3 d, bool* clamped) {
    // A zero d makes this 0 / 0, and the NaN test then picks the start point.
    const float t = Dot(p - o, d) / Dot(d, d);
    if (t < 0.0f || std::isnan(t)) {
        if (clamped != nullptr) *clamped = true;
        return o;
    }
    if (t > 1.0f) {
        if (clamped != nullptr) *clamped = true;
        return o + d;
    }
    if (clamped != nullptr) *clamped = false;
    return o + d * t;
}

// Distance from a point to an endless line by Pythagoras. For p = (3, 4, 0), o = 0 and d = (2, 0,
// 0), s is 25 and k is 3, so e is 16 and the result 4, with the foot at (3, 0, 0). The foot is
// exact even where the distance is reported as 0. A zero d puts the foot at o.
float PointLine(V3 p, V3 o, V3 d, V3* foot) {
    const V3 v = p - o;
    const float s = Dot(v, v);
    const V3 u = Normalize(d);
    const float k = Dot(v, u);
    const float e = s - k * k;
    if (foot != nullptr) {
        *foot = o + u * k;
    }
    return e > kZeroSquared ? std::sqrt(e) : 0.0f;
}

float PointSegment(V3 p, V3 o, V3 d, V3* nearest) {
    V3 foot;
    // The line's own distance is ignored, because it is rounded to 0 when small; the final length
    // is measured from the nearest point instead.
    PointLine(p, o, d, &foot);
    const float t = Mediation(foot, o, d);
    V3 n = foot;
    if (t < 0.0f || std::isnan(t)) {
        n = o;
    } else if (t > 1.0f) {
        n = o + d;
    }
    if (nearest != nullptr) {
        *nearest = n;
    }
    return Length(p - n);
}

// Compares the ratios of matching components, so length and sign do not matter: (1, 2, 0) and (2,
// 4, 0) give 0.5 and 0.5 with one empty component, which is parallel. A zero vector is not
// parallel to a vector that has length.
bool Parallel(V3 a, V3 b) {
    int empty = 0;
    float ratio[3];
    for (int i = 0; i < 3; ++i) {
        const float ai = Component(a, i), bi = Component(b, i);
        const bool aZero = std::fabs(ai) < kParallelTolerance;
        const bool bZero = std::fabs(bi) < kParallelTolerance;
        // A component that is near zero on one side must be exactly zero on the other. Past this
        // test the division below works on two values of at least the tolerance.
        if ((aZero && bi != 0.0f) || (bZero && ai != 0.0f)) {
            return false;
        }
        if (!aZero || !bZero) {
            ratio[i] = ai / bi;
        } else {
            ratio[i] = 0.0f;
            ++empty;
        }
    }
    const float dxy = std::fabs(ratio[0] - ratio[1]);
    const float dyz = std::fabs(ratio[1] - ratio[2]);
    const float dzx = std::fabs(ratio[2] - ratio[0]);
    if (dxy < kParallelTolerance && dyz < kParallelTolerance) {
        return true;
    }
    // With two empty components both vectors lie along the same axis, and there is no second ratio
    // to compare.
    if (empty >= 2) {
        return true;
    }
    // The placeholder ratio 0 of the empty component would spoil a three-way comparison, so one
    // agreeing pair is enough.
    return empty == 1 &&
           (dxy < kParallelTolerance || dyz < kParallelTolerance || dzx < kParallelTolerance);
}

float SegmentSegment(V3 a, V3 d1, V3 b, V3 d2, V3* outP, V3* outQ) {
    // Turns the second segment round when the two point against each other. The parallel branch
    // below needs a common direction to tell which ends face each other; only the local copies
    // change, and the points returned still lie on the given segments.
    if (Dot(d1, d2) < 0.0f) {
        b = b + d2;
        d2 = d2 * -1.0f;
    }
    const float a11 = Dot(d1, d1), a12 = Dot(d1, d2), a22 = Dot(d2, d2);
    const float e = Dot(a - b, d2);
    V3 p, q;
    // These are squared lengths, so a segment shorter than 0.01 is treated as its start point.
    if (a11 < kParallelTolerance && a22 < kParallelTolerance) {
        p = a;
        q = b;
    } else if (a11 < kParallelTolerance) {
        p = a;
        PointSegment(a, b, d2, &q);
    } else if (a22 < kParallelTolerance) {
        q = b;
        PointSegment(b, a, d1, &p);
    } else {
        // s and u minimise the distance between the two endless lines. For a = 0, d1 = (4, 0, 0),
        // b = (1, -1, 3) and d2 = (0, 2, 0): e = 2, f = -4 and det = 64, so s = 16 / 64 = 0.25 and
        // u = 32 / 64 = 0.5. The points are (1, 0, 0) and (1, 0, 3), 3 apart.
        const float det = a11 * a22 - a12 * a12;
        if (!Parallel(d1, d2) && std::fabs(det) >= kParallelTolerance) {
            const float f = Dot(a - b, d1);
            const float s = (e * a12 - a22 * f) / det;
            const float u = (e * a11 - a12 * f) / det;
            // The nearest point of the first line is off its segment, so take the end on that side
            // and drop it onto the second segment. If that had to be clamped too, the first point
            // is no longer the best one and is found again from the second.
            if (s < 0.0f || s > 1.0f) {
                p = s < 0.0f ? a : a + d1;
                bool clamped;
                q = FootOnSegment(p, b, d2, &clamped);
                if (clamped) {
                    p = FootOnSegment(q, a, d1, nullptr);
                }
            } else {
                p = a + d1 * s;
                if (u >= 0.0f && u <= 1.0f) {
                    q = b + d2 * u;
                } else {
                    // Moving q to an end changes the nearest point on the first segment, hence the
                    // second projection.
                    q = u < 0.0f ? b : b + d2;
                    p = FootOnSegment(q, a, d1, nullptr);
                }
            }
        } else {
            // Parallel segments: look for an end of one that lies beside the other. If neither
            // start does, the segments lie apart along their direction, and the facing ends are
            // the nearest points.
            const float uOnFirst = Dot(b - a, d1) / a11;
            const float tOnSecond = e / a22;
            if (uOnFirst >= 0.0f && uOnFirst <= 1.0f) {
                p = a + d1 * uOnFirst;
                q = b;
            } else if (tOnSecond >= 0.0f && tOnSecond <= 1.0f) {
                p = a;
                q = b + d2 * tOnSecond;
            } else if (uOnFirst < 0.0f) {
                // The second segment begins before the first and does not reach it, so its far end
                // faces a.
                p = a;
                q = b + d2;
            } else {
                p = a + d1;
                q = b;
            }
        }
    }
    if (outP != nullptr) *outP = p;
    if (outQ != nullptr) *outQ = q;
    return Length(p - q);
}

// Where the line crosses the plane; false when it runs parallel to it, in
// the plane or beside it.
bool LinePlaneCrossing(V3 o, V3 d, V3 point, V3 normal, V3* crossing) {
    const V3 n = Normalize(normal);
    const float dd = Dot(n, d);
    // d keeps its length here, so a very short segment counts as parallel at any angle. The
    // crossing is left unwritten in that case.
    if (std::fabs(dd) < kParallelTolerance) {
        return false;
    }
    *crossing = o + d * ((Dot(n, point) - Dot(n, o)) / dd);
    return true;
}

// The two-dimensional point-in-triangle test: drop the normal's largest axis
// and keep the point on the centroid's side of every edge (or on the edge).
bool InTriangle2D(V3 p, const V3 t[3]) {
    // Only the projection of p is tested, so the caller must make sure that p is in the triangle's
    // plane. Using the centroid as the reference for inside makes the corner order irrelevant.
    const V3 n = Cross(t[1] - t[0], t[2] - t[0]);
    const int drop = LargestAxis(n);
    // Dropping the largest axis of the normal keeps the projected triangle as wide as possible:
    // dropping x leaves y and z, dropping y leaves x and z, dropping z leaves x and y.
    const int iu = drop == 0 ? 1 : 0;
    const int iv = drop == 2 ? 1 : 2;
    auto U = [iu](V3 v) { return Component(v, iu); };
    auto W = [iv](V3 v) { return Component(v, iv); };
    const V3 g = (t[0] + t[1] + t[2]) * (1.0f / 3.0f);
    for (int i = 0; i < 3; ++i) {
        const V3 a = t[i], b = t[(i + 1) % 3];
        const float du = U(b) - U(a);
        // An edge with equal U at both ends has no slope, so it is handled below by comparing U
        // alone.
        if (du != 0.0f) {
            const float m = (W(b) - W(a)) / du;
            const float k = W(a) - m * U(a);
            const bool gAbove = W(g) > m * U(g) + k;
            const float line = m * U(p) + k;
            if (gAbove ? W(p) < line : W(p) > line) {
                return false;
            }
        } else {
            const float edge = U(a);
            if (U(g) > edge && U(p) < edge) return false;
            if (U(g) < edge && U(p) > edge) return false;
        }
    }
    return true;
}

bool PointOnSegment(V3 p, V3 o, V3 d) {
    // Needed because p - o would be the zero vector, which Parallel refuses against a direction
    // that has length.
    if (!Differ(p, o)) {
        return true;
    }
    if (!Parallel(p - o, d)) {
        return false;
    }
    // p is known to be along the line by now, so its parameter alone decides, both ends included.
    const float t = Mediation(p, o, d);
    return t >= 0.0f && t <= 1.0f;
}

struct TriangleShape {
    float g, d, c;  // squared edge lengths T0T1, T1T2, T2T0
    bool degenerate;
    V3 edgeOrigin, edgeDirection;  // the longest edge of a degenerate triangle
};

TriangleShape Classify(const V3 t[3], float pointLimit) {
    TriangleShape s;
    s.g = Dot(t[0] - t[1], t[0] - t[1]);
    s.d = Dot(t[1] - t[2], t[1] - t[2]);
    s.c = Dot(t[2] - t[0], t[2] - t[0]);
    // A triangle is degenerate when an edge is shorter than 0.1 or the third corner is so close to
    // the line through the first two that PointLine returns its exact 0. Its normal would then be
    // unreliable, so callers switch to a point or segment test.
    s.degenerate = s.g <= pointLimit || s.g < kZeroSquared || s.d < kZeroSquared ||
                   s.c < kZeroSquared || PointLine(t[2], t[0], t[1] - t[0], nullptr) == 0.0f;
    if (s.g > s.d && s.g > s.c) {
        s.edgeOrigin = t[0];
        s.edgeDirection = t[1] - t[0];
    } else if (s.d > s.g && s.d > s.c) {
        s.edgeOrigin = t[1];
        s.edgeDirection = t[2] - t[1];
    } else {
        s.edgeOrigin = t[2];
        s.edgeDirection = t[0] - t[2];
    }
    return s;
}

void LoadTriangle(const KfVectorNNGL* tri, V3 t[3]) {
    t[0] = Of(&tri[0]);
    t[1] = Of(&tri[1]);
    t[2] = Of(&tri[2]);
}

// Segment against a triangle: 1 on a crossing. A segment lying in the
// triangle's plane has no crossing point and misses.
int SegmentTriangle(V3 o, V3 d, const V3 t[3]) {
    const TriangleShape s = Classify(t, -1.0f);
    // Two neighbouring edges this short leave the three corners together, so the first corner
    // stands for the triangle.
    if (s.g < kZeroSquared && s.d < kZeroSquared) {
        return PointOnSegment(t[0], o, d) ? 1 : 0;
    }
    if (s.degenerate) {
        return SegmentSegment(s.edgeOrigin, s.edgeDirection, o, d, nullptr, nullptr) < kZeroSquared
                   ? 1 : 0;
    }
    V3 x;
    if (!LinePlaneCrossing(o, d, t[0], Cross(t[1] - t[0], t[2] - t[0]), &x)) {
        return 0;
    }
    const float u = Mediation(x, o, d);
    // LinePlaneCrossing works on the endless line; this keeps crossings within the segment. The
    // negated form also turns a NaN into a miss.
    if (!(u >= 0.0f && u <= 1.0f)) {
        return 0;
    }
    return InTriangle2D(x, t) ? 1 : 0;
}

// Distance from a segment to a triangle: 0 when it crosses, else the nearest
// of its ends over the face and the triangle's edges.
float SegmentTriangleDistance(V3 o, V3 d, const V3 t[3]) {
    if (SegmentTriangle(o, d, t)) {
        return 0.0f;
    }
    // Without a crossing, the smallest distance is either between the segment and an edge or from
    // one end straight down to the face, because the height over the plane changes evenly along
    // the segment.
    float best = INFINITY;
    for (int i = 0; i < 3; ++i) {
        const V3 a = t[i], b = t[(i + 1) % 3];
        const float e = SegmentSegment(o, d, a, b - a, nullptr, nullptr);
        best = e < best ? e : best;
    }
    const V3 n = Normalize(Cross(t[1] - t[0], t[2] - t[0]));
    for (const V3 end : {o, o + d}) {
        const float h = Dot(end - t[0], n);
        // end - n * h is the end's foot on the plane. The height counts only when that foot is
        // within the face.
        if (InTriangle2D(end - n * h, t)) {
            best = std::fabs(h) < best ? std::fabs(h) : best;
        }
    }
    return best;
}

// ---- Boxes ----

struct CornerBox {
    // Corners 0 to 3 go round one face and 4 to 7 round the opposite one, with corner i joined to
    // i + 4; the face and edge tables depend on this order.
    V3 c[8];
    V3 centre;
};

CornerBox LoadCornerBox(const KfVectorNNGL* box) {
    CornerBox b;
    V3 sum = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 8; ++i) {
        b.c[i] = Of(&box[i]);
        sum = sum + b.c[i];
    }
    b.centre = sum * 0.125f;
    return b;
}

// Faces as corner quadruples in order around them.
constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                              {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                               {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// Unit normal of a face turned to point away from the box's centre.
V3 OutwardNormal(const CornerBox& b, int face) {
    // Corners 1 and 3 of the quadruple are both neighbours of corner 0, so the two differences are
    // edges of the face. The sign test below then makes the result independent of the corner order
    // around it.
    const V3 p0 = b.c[kFaces[face][0]];
    V3 n = Normalize(Cross(b.c[kFaces[face][1]] - p0, b.c[kFaces[face][3]] - p0));
    if (Dot(b.centre - p0, n) > 0.0f) {
        n = n * -1.0f;
    }
    return n;
}

bool InsideCornerBox(const CornerBox& b, V3 p) {
    for (int f = 0; f < 6; ++f) {
        // A point exactly on a face has a distance of 0 and counts as inside.
        if (Dot(p - b.c[kFaces[f][0]], OutwardNormal(b, f)) > 0.0f) {
            return false;
        }
    }
    return true;
}

bool AnyPointInside(const CornerBox& of, const CornerBox& in) {
    for (const V3& c : of.c) {
        if (InsideCornerBox(in, c)) return true;
    }
    // Edge midpoints catch a box that pokes through the other one with its corners all outside.
    for (const auto& e : kEdges) {
        if (InsideCornerBox(in, (of.c[e[0]] + of.c[e[1]]) * 0.5f)) return true;
    }
    return false;
}

void FaceTriangles(const CornerBox& b, int face, V3 first[3], V3 second[3]) {
    // Splits the quad along the diagonal from its first to its third corner, so the two triangles
    // cover the face when its corners go round in order.
    const int* f = kFaces[face];
    first[0] = b.c[f[0]];
    first[1] = b.c[f[1]];
    first[2] = b.c[f[2]];
    second[0] = b.c[f[0]];
    second[1] = b.c[f[2]];
    second[2] = b.c[f[3]];
}

// The second box form: a corner followed by three edge vectors, turned into a centre, axes and
// half sizes for tests by projection.
struct EdgeBox {
    V3 centre;
    V3 axis[3];   // unit axes
    float half[3];
    V3 halfEdge[3];
};

EdgeBox LoadEdgeBox(const KfVectorNNGL* box) {
    EdgeBox b;
    const V3 corner = Of(&box[0]);
    V3 sum = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        const V3 e = Of(&box[i + 1]);
        sum = sum + e;
        const float len = Length(e);
        b.half[i] = len * 0.5f;
        // Each edge needs a length above 0, since it is divided by here.
        b.axis[i] = e * (1.0f / len);
        b.halfEdge[i] = e * 0.5f;
    }
    b.centre = corner + sum * 0.5f;
    return b;
}

}  // namespace

// ---- Distances and projections -------------------------------------------

float IzCollisionDistanceP2P(const KfVectorNNGL* a, const KfVectorNNGL* b) {
    return Length(Of(b) - Of(a));
}

float IzCollisionDistanceSquared(const KfVectorNNGL* a, const KfVectorNNGL* b) {
    // Differences and squares are taken in double and rounded to float once, at the end.
    const double dx = static_cast<double>(b->x) - a->x;
    const double dy = static_cast<double>(b->y) - a->y;
    const double dz = static_cast<double>(b->z) - a->z;
    return static_cast<float>(dx * dx + dy * dy + dz * dz);
}

float IzCollisionGetMediation(const KfVectorNNGL* p, const IzCollisionLine* seg) {
    return Mediation(Of(p), Of(&seg->origin), Of(&seg->direction));
}

float IzCollisionDistanceP2L(const KfVectorNNGL* p, const IzCollisionLine* line, KfVectorNNGL* foot) {
    V3 f;
    // The line is endless here, so the foot may lie beyond the direction's end. Distances up to
    // 0.1 come back as 0.
    const float d = PointLine(Of(p), Of(&line->origin), Of(&line->direction), &f);
    Store(foot, f);
    return d;
}

float IzCollisionDistanceP2SG(KfVectorNNGL* out, const KfVectorNNGL* p, const IzCollisionLine* seg) {
    V3 n;
    const float d = PointSegment(Of(p), Of(&seg->origin), Of(&seg->direction), &n);
    Store(out, n);
    return d;
}

float IzCollisionDistanceSG2SG(KfVectorNNGL* out1, KfVectorNNGL* out2, const IzCollisionLine* seg1,
                               const IzCollisionLine* seg2) {
    V3 p, q;
    const float d = SegmentSegment(Of(&seg1->origin), Of(&seg1->direction), Of(&seg2->origin),
                                   Of(&seg2->direction), &p, &q);
    Store(out1, p);
    Store(out2, q);
    return d;
}

float IzCollisionDistanceL2L(const IzCollisionLine* line1, const IzCollisionLine* line2,
                             KfVectorNNGL* out1, KfVectorNNGL* out2) {
    const V3 o1 = Of(&line1->origin), o2 = Of(&line2->origin);
    const V3 p = Normalize(Of(&line1->direction)), q = Normalize(Of(&line2->direction));
    const float c = Dot(p, q);
    // This is the squared sine of the angle between the unit directions, so lines less than about
    // 0.57 degrees apart count as parallel.
    const float denom = std::fabs(1.0f - c * c);
    if (denom >= kParallelTolerance) {
        const float b = Dot(o2 - o1, p);
        const float g = Dot(o1 - o2, q);
        // For o1 = 0 along x and o2 = (2, 3, 5) along y, c is 0, b is 2 and g is -3. That gives
        // the points (2, 0, 0) and (2, 0, 5), and a distance of 5.
        const V3 pp = o1 + p * ((c * g + b) / denom);
        const V3 qq = o2 + q * ((c * b + g) / denom);
        Store(out1, pp);
        Store(out2, qq);
        return Length(pp - qq);
    }
    // Parallel lines have no single nearest pair, so neither output point is written here, and the
    // distance follows as in PointLine.
    const V3 v = o1 - o2;
    const float vq = Dot(v, q);
    const float e = Dot(v, v) - vq * vq;
    return e > kZeroSquared ? std::sqrt(e) : 0.0f;
}

float IzCollisionDistanceL2PL(const IzCollisionLine* line, const IzCollisionPlane* plane,
                              KfVectorNNGL* out) {
    const V3 o = Of(&line->origin), point = Of(&plane->point), normal = Of(&plane->normal);
    V3 x;
    if (LinePlaneCrossing(o, Of(&line->direction), point, normal, &x)) {
        Store(out, x);
        return 0.0f;
    }
    // Reached when the line runs parallel to the plane, so its origin's height holds for the whole
    // line, and out stays unwritten. The normal must have a length above 0.
    const V3 n = normal * (1.0f / Length(normal));
    return std::fabs(Dot(n, o - point));
}

float IzCollisionDistanceP2PL(const KfVectorNNGL* p, const IzCollisionPlane* plane, KfVectorNNGL* foot) {
    const V3 pp = Of(p), point = Of(&plane->point), normal = Of(&plane->normal);
    const V3 n = normal * (1.0f / Length(normal));
    const float d = std::fabs(Dot(n, pp - point));
    // d has no sign, so the side of the plane is found by trial. For the plane z = 0 and a point
    // at z = 3, adding gives 6, which is off the plane, so the foot is taken by subtracting; at z
    // = -3 adding already lands on it.
    const V3 q = pp + n * d;
    Store(foot, std::fabs(Dot(q - point, normal)) < kParallelTolerance ? q : pp - n * d);
    return d;
}

void IzCollisionGetSegment(IzCollisionLine* seg, const KfVectorNNGL* a, const KfVectorNNGL* b) {
    // The direction is the full difference and not a unit vector, so parameters from 0 to 1 run
    // from a to b.
    const V3 d = Of(b) - Of(a);
    Store(&seg->origin, Of(a));
    Store(&seg->direction, d);
}

void IzCollisionGetPlaneNormal(KfVectorNNGL* n, const KfVectorNNGL* tri) {
    // The normal is not scaled to unit length: its length is twice the triangle's area, and its
    // side follows the corner order.
    Store(n, Cross(Of(&tri[1]) - Of(&tri[0]), Of(&tri[2]) - Of(&tri[0])));
}

void IzCollisionGetCapsuleMinMax(KfVectorNNGL* max, KfVectorNNGL* min, const IzCollisionCapsule* capsule) {
    const V3 a = Of(&capsule->p0), b = Of(&capsule->p1);
    const float r = capsule->radius;
    // Each bound comes from the spheres at the two ends. Both outputs are written directly and
    // must not be null.
    max->x = std::fmax(a.x, b.x) + r;
    max->y = std::fmax(a.y, b.y) + r;
    max->z = std::fmax(a.z, b.z) + r;
    min->x = std::fmin(a.x, b.x) - r;
    min->y = std::fmin(a.y, b.y) - r;
    min->z = std::fmin(a.z, b.z) - r;
}

// ---- Tests and push vectors ------------------------------------------------

int IzCollisionCheckSS(const IzCollisionSphere* a, const IzCollisionSphere* b) {
    return IzCollisionDistanceP2P(&a->center, &b->center) <= a->radius + b->radius ? 1 : 0;
}

// On a hit, out is where a's centre would be if the spheres just touched.
int IzCollisionCheckSSTV(const IzCollisionSphere* a, const IzCollisionSphere* b, KfVectorNNGL* out) {
    if (!IzCollisionCheckSS(a, b)) {
        return 0;
    }
    if (out != nullptr) {
        const V3 ca = Of(&a->center), cb = Of(&b->center);
        // With equal centres there is no direction to push along, so straight up is used.
        // Otherwise, a at (1, 0, 0) with radius 1 and b at the origin with radius 2 give (3, 0,
        // 0).
        const V3 dir = Differ(ca, cb) ? ca - cb : V3{0.0f, 1.0f, 0.0f};
        Store(out, cb + Normalize(dir) * (a->radius + b->radius));
    }
    return 1;
}

int IzCollisionCheckSCTV(const IzCollisionSphere* s, const IzCollisionCapsule* c, KfVectorNNGL* out) {
    const float r = s->radius + c->radius;
    const V3 centre = Of(&s->center), p0 = Of(&c->p0), p1 = Of(&c->p1);
    const V3 d = p1 - p0;
    V3 foot;
    // No point of the segment is nearer than the endless line, so a miss here is final; a hit
    // still needs the checks of the ends below.
    if (PointLine(centre, p0, d, &foot) > r) {
        return 0;
    }
    float t = Mediation(foot, p0, d);
    // NaN arises when both capsule ends coincide, and the capsule then acts as a sphere around p0.
    if (t < 0.0f || std::isnan(t)) {
        if (Length(centre - p0) > r) return 0;
        t = 0.0f;
    } else if (t > 1.0f) {
        if (Length(centre - p1) > r) return 0;
        t = 1.0f;
    }
    if (out != nullptr) {
        // This blend gives p1 at t = 1 and p0 at t = 0. The sphere is then placed at the sum of
        // the radii from q, so that it just touches.
        const V3 q = p1 * t + p0 * (1.0f - t);
        const V3 dir = Differ(centre, q) ? centre - q : V3{0.0f, 1.0f, 0.0f};
        Store(out, q + Normalize(dir) * r);
    }
    return 1;
}

int IzCollisionCheckSC(const IzCollisionSphere* s, const IzCollisionCapsule* c) {
    return IzCollisionCheckSCTV(s, c, nullptr);
}

int IzCollisionCheckCC(const IzCollisionCapsule* a, const IzCollisionCapsule* b) {
    const V3 a0 = Of(&a->p0), b0 = Of(&b->p0);
    const float d = SegmentSegment(a0, Of(&a->p1) - a0, b0, Of(&b->p1) - b0, nullptr, nullptr);
    return d <= a->radius + b->radius ? 1 : 0;
}

int IzCollisionGetRefVectorCC(KfVectorNNGL* out, const IzCollisionCapsule* a, const IzCollisionCapsule* b) {
    const V3 a0 = Of(&a->p0), b0 = Of(&b->p0);
    V3 p, q;
    const float d = SegmentSegment(a0, Of(&a->p1) - a0, b0, Of(&b->p1) - b0, &p, &q);
    // The overlap depth: radii of 1 and 1 with axes 1.5 apart give a vector of length 0.5 that
    // moves a away from b. Unlike the functions ending in SSTV and SCTV, this returns an offset,
    // not a position, and writes zero on a miss. If the axes meet, p - q is zero and so is the
    // vector, though the result is 1.
    const float k = a->radius + b->radius - d;
    if (k < 0.0f) {
        Store(out, V3{0.0f, 0.0f, 0.0f});
        return 0;
    }
    Store(out, Normalize(p - q) * k);
    return 1;
}

int IzCollisionCheckSG2T(const IzCollisionLine* seg, const KfVectorNNGL* tri) {
    V3 t[3];
    LoadTriangle(tri, t);
    return SegmentTriangle(Of(&seg->origin), Of(&seg->direction), t);
}

int IzCollisionCheckP2SG(const KfVectorNNGL* p, const IzCollisionLine* seg) {
    return PointOnSegment(Of(p), Of(&seg->origin), Of(&seg->direction)) ? 1 : 0;
}

int IzCollisionCheckPT(const KfVectorNNGL* p, const KfVectorNNGL* tri) {
    V3 t[3];
    LoadTriangle(tri, t);
    const V3 pp = Of(p);
    const TriangleShape s = Classify(t, kParallelTolerance);
    // Collapsed triangles are sorted out before the normal is needed: first to a point, then to
    // the longest edge.
    if (s.g < kParallelTolerance && s.d < kParallelTolerance) {
        return Length(pp - t[0]) < kZeroSquared ? 1 : 0;
    }
    if (s.degenerate) {
        return PointOnSegment(pp, s.edgeOrigin, s.edgeDirection) ? 1 : 0;
    }
    const V3 n = Normalize(Cross(t[1] - t[0], t[2] - t[0]));
    if (Dot(pp - t[0], n) != 0.0f) {
        return 0;
    }
    return InTriangle2D(pp, t) ? 1 : 0;
}

// ---- Parallel checks and further geometry ---------------------------------

int IzCollisionIsParallelL2L(const IzCollisionLine* line1, const IzCollisionLine* line2) {
    return Parallel(Of(&line1->direction), Of(&line2->direction)) ? 1 : 0;
}

int IzCollisionIsParallelPL2PL(const IzCollisionPlane* plane1, const IzCollisionPlane* plane2) {
    return Parallel(Of(&plane1->normal), Of(&plane2->normal)) ? 1 : 0;
}

int IzCollisionIsParallelL2PL(const IzCollisionLine* line, const IzCollisionPlane* plane) {
    // A line runs along a plane when its direction is perpendicular to the normal. Neither vector
    // is scaled, so longer inputs make the test stricter.
    return std::fabs(Dot(Of(&line->direction), Of(&plane->normal))) < kParallelTolerance ? 1 : 0;
}

// For crossing planes the line's origin is the point of both planes nearest
// the world origin's projection: the solution of the two plane equations and
// a third through the origin across the line.
float IzCollisionDistancePL2PL(const IzCollisionPlane* plane1, const IzCollisionPlane* plane2,
                               IzCollisionLine* line) {
    const V3 n1 = Of(&plane1->normal), n2 = Of(&plane2->normal);
    const V3 p1 = Of(&plane1->point), p2 = Of(&plane2->point);
    if (Parallel(n1, n2)) {
        if (line != nullptr) {
            Store(&line->origin, V3{0.0f, 0.0f, 0.0f});
            Store(&line->direction, V3{0.0f, 0.0f, 0.0f});
        }
        // Scaling by the length of n1 gives a true distance: with n1 = (0, 0, 2) and points at z =
        // 1 and z = 4 the result is 3. Both normals must have a length above 0.
        return std::fabs(Dot(n1 * (1.0f / Length(n1)), p2 - p1));
    }
    if (line != nullptr) {
        const V3 dir = Cross(n1, n2);
        const V3 rows[3] = {n1, n2, dir};
        // Row r of the system goes to elements r, 4 + r and 8 + r; the remaining elements keep
        // their unit values, so the matrix can be inverted.
        NNS_MATRIX m = nngUnitMatrix;
        for (int r = 0; r < 3; ++r) {
            m.m[r] = rows[r].x;
            m.m[4 + r] = rows[r].y;
            m.m[8 + r] = rows[r].z;
        }
        NNS_MATRIX inv;
        nnInvertMatrix(&inv, &m);
        // For the planes x = 2 and y = 3 with unit normals, the right side is (2, 3, 0). The
        // origin becomes (2, 3, 0) and the direction (0, 0, 1).
        const NNS_VECTOR rhs = {Dot(n1, p1), Dot(n2, p2), 0.0f};
        NNS_VECTOR origin;
        nnTransformNormalVector(&origin, &inv, &rhs);
        Store(&line->origin, V3{origin.x, origin.y, origin.z});
        Store(&line->direction, dir);
    }
    return 0.0f;
}

KfVectorNNGL* IzCollisionGetPlaneNormal2(KfVectorNNGL* n, const KfVectorNNGL* p0,
                                         const KfVectorNNGL* p1, const KfVectorNNGL* p2) {
    // The points are read before n is written, so n may be one of them.
    Store(n, Cross(Of(p1) - Of(p0), Of(p2) - Of(p0)));
    return n;
}

void IzCollisionGetSphereMinMax(KfVectorNNGL* max, KfVectorNNGL* min, const IzCollisionSphere* sphere) {
    const V3 c = Of(&sphere->center);
    const float r = sphere->radius;
    Store(max, c + V3{r, r, r});
    Store(min, c - V3{r, r, r});
}

namespace {

void MinMax(KfVectorNNGL* max, KfVectorNNGL* min, const V3* points, int n) {
    // Starting from the first point avoids an artificial extreme, but needs n to be at least 1.
    V3 hi = points[0], lo = points[0];
    for (int i = 1; i < n; ++i) {
        hi = {std::fmax(hi.x, points[i].x), std::fmax(hi.y, points[i].y), std::fmax(hi.z, points[i].z)};
        lo = {std::fmin(lo.x, points[i].x), std::fmin(lo.y, points[i].y), std::fmin(lo.z, points[i].z)};
    }
    Store(max, hi);
    Store(min, lo);
}

}  // namespace

void IzCollisionGetBoxMinMax(KfVectorNNGL* max, KfVectorNNGL* min, const KfVectorNNGL* box) {
    V3 c[8];
    for (int i = 0; i < 8; ++i) c[i] = Of(&box[i]);
    MinMax(max, min, c, 8);
}

void IzCollisionGetBox2MinMax(KfVectorNNGL* max, KfVectorNNGL* min, const KfVectorNNGL* box) {
    const V3 o = Of(&box[0]), e1 = Of(&box[1]), e2 = Of(&box[2]), e3 = Of(&box[3]);
    // All sums of the corner with none, one, two or three of the edges, which are the eight
    // corners of the box.
    const V3 c[8] = {o, o + e1, o + e2, o + e3, o + e1 + e2, o + e2 + e3, o + e3 + e1, o + e1 + e2 + e3};
    MinMax(max, min, c, 8);
}

// ---- Box tests -------------------------------------------------------------

int IzCollisionCheckBB(const KfVectorNNGL* a, const KfVectorNNGL* b) {
    const CornerBox ba = LoadCornerBox(a), bb = LoadCornerBox(b);
    // Both directions are needed: when a small box lies wholly inside a large one, only the small
    // one's points are inside the other.
    return AnyPointInside(ba, bb) || AnyPointInside(bb, ba) ? 1 : 0;
}

int IzCollisionCheckBS(const KfVectorNNGL* box, const IzCollisionSphere* sphere) {
    const CornerBox b = LoadCornerBox(box);
    const V3 centre = Of(&sphere->center);
    const float r = sphere->radius;
    for (const V3& c : b.c) {
        if (Length(c - centre) <= r) return 1;
    }
    float sumSquares = 0.0f;
    int outside = 0;
    for (int f = 0; f < 6; ++f) {
        const V3 n = OutwardNormal(b, f);
        const float s = Dot(centre - b.c[kFaces[f][0]], n);
        if (s < 0.0f) continue;
        // The whole box lies behind this face's plane, so a centre more than r in front of it
        // cannot reach the box.
        if (s > r) return 0;
        ++outside;
        sumSquares += s * s;
        V3 first[3], second[3];
        FaceTriangles(b, f, first, second);
        // The centre's foot on the face. Within the face it is a box point at most r away, which
        // is a hit.
        const V3 foot = centre - n * s;
        if (InTriangle2D(foot, first) || InTriangle2D(foot, second)) return 1;
    }
    if (outside == 0) return 1;
    // The centre is outside but over no face, so an edge or corner is nearest. On a right-angled
    // box the squared face distances add up to the squared distance: 0.3 and 0.4 give 0.25, which
    // a radius of 0.6 reaches with 0.36.
    return r * r >= sumSquares ? 1 : 0;
}

int IzCollisionCheckBC(const KfVectorNNGL* box, const IzCollisionCapsule* capsule) {
    const V3 p0 = Of(&capsule->p0), p1 = Of(&capsule->p1);
    // A capsule this short has no usable direction, so it is tested as a sphere at p0.
    if (Length(p1 - p0) < kParallelTolerance) {
        IzCollisionSphere s;
        s.center = capsule->p0;
        s.radius = capsule->radius;
        return IzCollisionCheckBS(box, &s);
    }
    const CornerBox b = LoadCornerBox(box);
    for (int f = 0; f < 6; ++f) {
        V3 first[3], second[3];
        FaceTriangles(b, f, first, second);
        if (SegmentTriangleDistance(p0, p1 - p0, first) <= capsule->radius ||
            SegmentTriangleDistance(p0, p1 - p0, second) <= capsule->radius) {
            return 1;
        }
    }
    // No face is within the radius, so the segment is wholly inside or wholly outside, and one end
    // settles which.
    return InsideCornerBox(b, p0) ? 1 : 0;
}

int IzCollisionCheckB2B2(const KfVectorNNGL* a, const KfVectorNNGL* b) {
    const EdgeBox ba = LoadEdgeBox(a), bb = LoadEdgeBox(b);
    const V3 t = ba.centre - bb.centre;
    const float minA = std::fmin(ba.half[0], std::fmin(ba.half[1], ba.half[2]));
    const float minB = std::fmin(bb.half[0], std::fmin(bb.half[1], bb.half[2]));
    // A sphere with the smallest half size fits inside each right-angled box. If these two spheres
    // touch, the boxes do too, and the axis tests can be skipped.
    if (Length(t) <= minA + minB) {
        return 1;
    }
    V3 axes[15];
    int n = 0;
    for (int i = 0; i < 3; ++i) axes[n++] = ba.axis[i];
    for (int i = 0; i < 3; ++i) axes[n++] = bb.axis[i];
    for (int i = 0; i < 3; ++i) {
        // Parallel edges give a zero cross product, which stays zero when normalised. Both sides
        // of the comparison below are then 0, so such an axis does not report a gap.
        for (int j = 0; j < 3; ++j) axes[n++] = Normalize(Cross(ba.axis[i], bb.axis[j]));
    }
    for (const V3& l : axes) {
        float reach = 0.0f;
        for (int i = 0; i < 3; ++i) {
            reach += std::fabs(Dot(ba.axis[i], l)) * ba.half[i];
            reach += std::fabs(Dot(bb.axis[i], l)) * bb.half[i];
        }
        // The boxes are apart if on some axis their centres are further from each other than both
        // half widths together; equality counts as touching.
        if (std::fabs(Dot(t, l)) > reach) {
            return 0;
        }
    }
    return 1;
}

int IzCollisionCheckB2S(const KfVectorNNGL* box, const IzCollisionSphere* sphere) {
    const EdgeBox b = LoadEdgeBox(box);
    const V3 offset = Of(&sphere->center) - b.centre;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // How far the centre sticks out beyond the box on each axis. With half sizes of 1 and an
        // offset of (1.3, 1.4, 0) the squares 0.09 and 0.16 give a distance of 0.5. Adding squares
        // relies on perpendicular edges.
        const float excess = std::fabs(Dot(offset, b.axis[i])) - b.half[i];
        if (excess > 0.0f) sum += excess * excess;
    }
    return std::sqrt(sum) <= sphere->radius ? 1 : 0;
}

int IzCollisionCheckB2C(const KfVectorNNGL* box, const IzCollisionCapsule* capsule) {
    const EdgeBox b = LoadEdgeBox(box);
    const V3 p0 = Of(&capsule->p0), p1 = Of(&capsule->p1);
    const V3 h = (p1 - p0) * 0.5f;
    const V3 t = p0 + h - b.centre;
    const float r = capsule->radius;
    for (int i = 0; i < 3; ++i) {
        // The capsule's reach along an axis is its radius plus the projection of half its segment.
        if (std::fabs(Dot(t, b.axis[i])) > b.half[i] + r + std::fabs(Dot(h, b.axis[i]))) {
            return 0;
        }
    }
    V3 nearest;
    PointLine(b.centre, p0, p1 - p0, &nearest);
    // The fourth axis runs from the box centre to the nearest point of the capsule's endless axis.
    // It is perpendicular to the segment, so h adds nothing to the reach. If the centre lies on
    // that axis, n is zero and no gap is found.
    const V3 n = Normalize(nearest - b.centre);
    float reach = r;
    for (int i = 0; i < 3; ++i) reach += std::fabs(Dot(b.halfEdge[i], n));
    return std::fabs(Dot(t, n)) > reach ? 0 : 1;
}

/*
 * Turns a plain description of collision shapes into the binary item: a header, the shape records
 * back to back, then three arrays over the nodes. The shape records are gathered in a string of
 * their own first, because the header in front of them carries their total length. Capsules,
 * triangles and rectangles get bounding spheres worked out on the way, the last two through
 * CkEncCircumsphere. The bytes are the memory images of the record structs, so a change to a
 * struct's layout changes the item.
 */
#include "tools/contentkit/writers/CkEnemyCollision.h"

#include <cmath>

#include "game/player/collision/EnemyColliData.h"

namespace {

EnColliVec V(const float* p) { return EnColliVec{p[0], p[1], p[2], 1.0f}; }
EnColliVec V(double x, double y, double z) { return EnColliVec{float(x), float(y), float(z), 1.0f}; }

template <class T>
void Put(std::string& out, const T& record)
{
    // Copies the record's memory as it stands, so T must be a flat struct or array; an int32_t[4]
    // goes out as 16 bytes.
    out.append(reinterpret_cast<const char*>(&record), sizeof record);
}

} // namespace

void CkEncCircumsphere(const float a[3], const float b[3], const float c[3], float centre[3], float* radius)
{
    // Centre = a + (|v|^2 (n x u) + |u|^2 (v x n)) / (2 |n|^2), with u = b - a, v = c - a,
    // n = u x v; a triangle of no area gets a.
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    auto cross = [](const double* x, const double* y, double* o) {
        o[0] = x[1] * y[2] - x[2] * y[1];
        o[1] = x[2] * y[0] - x[0] * y[2];
        o[2] = x[0] * y[1] - x[1] * y[0];
    };
    double n[3], un[3], nv[3];
    cross(u, v, n);
    cross(n, u, un);
    cross(v, n, nv);
    const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    double r2 = 0;
    for (int i = 0; i < 3; ++i) {
        // For corners (0,0,0), (2,0,0), (0,2,0): n = (0,0,4), uu = vv = 4 and nn = 16, so the
        // offsets are 1, 1, 0 and the radius is the root of 2. With nn at 0 the division is
        // skipped and the radius is 0.
        const double off = nn > 0 ? (vv * un[i] + uu * nv[i]) / (2 * nn) : 0;
        centre[i] = float(a[i] + off);
        r2 += off * off;
    }
    *radius = float(std::sqrt(r2));
}

std::string CkEnemyCollisionBytes(const CkEncItem& item)
{
    std::string shapes;
    for (const CkEncShape& s : item.shapes) {
        const EnColliCommon common{s.kind, s.node, V(s.offset)};
        switch (s.kind) {
        case ENCOLLI_CAPSULE: {
            EnColliCapsuleRec r{common, V(s.p[0]), V(s.p[1]), s.radius, 0, {}};
            // The bounding sphere sits midway between the ends and reaches past them by the
            // capsule's radius: ends (0,-3,0) and (0,3,0) with radius 2 give half = 3 and a bound
            // of 5.
            const double half = std::hypot(double(s.p[1][0]) - s.p[0][0], double(s.p[1][1]) - s.p[0][1],
                                           double(s.p[1][2]) - s.p[0][2]) / 2;
            r.m_BoundRadius = float(s.radius + half);
            r.m_BoundCentre = V((double(s.p[0][0]) + s.p[1][0]) / 2, (double(s.p[0][1]) + s.p[1][1]) / 2,
                                (double(s.p[0][2]) + s.p[1][2]) / 2);
            Put(shapes, r);
            break;
        }
        case ENCOLLI_SPHERE:
            Put(shapes, EnColliSphereRec{common, s.radius});
            break;
        case ENCOLLI_TRI: {
            EnColliTriRec r{common, {V(s.p[0]), V(s.p[1]), V(s.p[2])}, 0, {}};
            float c[3];
            CkEncCircumsphere(s.p[0], s.p[1], s.p[2], c, &r.m_BoundRadius);
            r.m_BoundCentre = V(c);
            Put(shapes, r);
            break;
        }
        case ENCOLLI_RECT: {
            EnColliRectRec r{common, V(s.p[0]), V(s.p[1]), 0, {}, 0, {}};
            const float* a = s.p[0];
            const float* b = s.p[1];
            // The corners are A, B, -A, -B; the diagonal from A to -A splits them into two
            // triangles, each with its own sphere. With A = (3,4,0) and B = (-3,4,0) both spheres
            // have their centre at 0 and radius 5.
            const float na[3] = {-a[0], -a[1], -a[2]}, nb[3] = {-b[0], -b[1], -b[2]};
            float c[3];
            CkEncCircumsphere(a, b, na, c, &r.m_Radius1);
            r.m_Centre1 = V(c);
            CkEncCircumsphere(a, nb, na, c, &r.m_Radius2);
            r.m_Centre2 = V(c);
            Put(shapes, r);
            break;
        }
        default:
            Put(shapes, common);
            break;
        }
    }
    std::string out;
    // The shapes' byte length is also the distance from the header's end to the node arrays; it
    // stays 0 when there are no nodes. The shape count is a 16-bit field, so an item holds at most
    // 65535 shapes.
    const EnColliHeader header{0, item.nodes > 0 ? int32_t(shapes.size()) : 0, item.nodes, 0,
                               uint16_t(item.shapes.size())};
    Put(out, header);
    out += shapes;
    if (item.nodes > 0) {
        // The first two arrays are kept by the game and never read: the node number
        // stands in them.
        for (int32_t n = 0; n < item.nodes; ++n) {
            const int32_t rec[4] = {n, 0, 0, 0};
            Put(out, rec);
        }
        for (int32_t n = 0; n < item.nodes; ++n) {
            const int32_t rec[3] = {n, 0, 0};
            Put(out, rec);
        }
        // Entries of hitSe past the node count are not written.
        for (int32_t n = 0; n < item.nodes; ++n) {
            const int32_t rec[3] = {size_t(n) < item.hitSe.size() ? item.hitSe[size_t(n)] : 0, 0, 0};
            Put(out, rec);
        }
    }
    return out;
}

#include "tools/contentkit/writers/CkEnemyCollision.h"

#include <cmath>
#include <cstring>

#include "game/player/collision/EnemyColliData.h"

namespace {

EnColliVec V(const float* p) { return EnColliVec{p[0], p[1], p[2], 1.0f}; }
EnColliVec V(double x, double y, double z) { return EnColliVec{float(x), float(y), float(z), 1.0f}; }

template <class T>
void Put(std::string& out, const T& record)
{
    out.append(reinterpret_cast<const char*>(&record), sizeof record);
}

CkEncShape Capsule(int node, float y0, float y1, float radius)
{
    CkEncShape s;
    s.kind = ENCOLLI_CAPSULE;
    s.node = node;
    s.offset[1] = (y0 + y1) / 2;
    s.p[0][1] = y0 - s.offset[1];
    s.p[1][1] = y1 - s.offset[1];
    s.radius = radius;
    return s;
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
        for (int32_t n = 0; n < item.nodes; ++n) {
            const int32_t rec[3] = {size_t(n) < item.hitSe.size() ? item.hitSe[size_t(n)] : 0, 0, 0};
            Put(out, rec);
        }
    }
    return out;
}

CkEncItem CkZakoCollision()
{
    CkEncItem item;
    item.nodes = CK_ZAKO_FIGURE_NODES;
    item.hitSe.assign(size_t(item.nodes), 0);
    // What a player shooting the figure meets is its block of cells: eight columns 0.6
    // apart (x -2.1 to 2.1) in rows 0.6 apart upward from y = 1.6, the head's cell
    // (node 31) in column 5 of row 3, at (0.9, 3.4), over a stem of two cells (nodes 0
    // and 1, at (0, 0) and (0, 1)). The body lies over the block's middle (x 0, its axis
    // from y 2.4 to 3.6), so a shot there hurts the zako next most to one at the head. It
    // rides the torso bone nearest the middle, 20 (column 2 of row 2, at (-0.9, 2.8)),
    // and its offset carries it the column and a half across; the motions turn each node
    // about its own place, which swings the body back over the node's column as the node
    // nears a quarter turn (a shot at the middle meets it while the node is turned less
    // than 60 degrees). The waist stands over the stem (its axis from y 0.4 to 1.6) on
    // torso bone 3 (column 1 of row 0, at (-1.5, 1.6)): of the nodes of the small
    // animals' four-node figures, whose every part takes damage, it is the only one
    // whose bone the other zako rate, and it covers their stem as it covers this one's
    // (turned a quarter, over the node's own cell). The arms hang either side on the
    // bones of parts 1 and 2 (24, column 6 of row 2; 35, column 1 of row 4), the legs
    // under the body on those of parts 5 and 6 (6 and 13, columns 4 and 3 of rows 0 and
    // 1). Every shape keeps 0.2 clear of the head's cell (x 0.65 to 1.15), turned or
    // not, so a shot at that cell meets the head first.
    CkEncShape body = Capsule(CK_ZAKO_BODY_NODE, -0.4f, 0.8f, 0.45f);
    body.offset[0] = 0.9f;
    item.shapes.push_back(body);
    CkEncShape head;
    head.kind = ENCOLLI_SPHERE;
    head.node = CK_ZAKO_HEAD_NODE;
    head.offset[1] = 0.2f;
    head.radius = 0.3f;
    item.shapes.push_back(head);
    for (int node : CK_ZAKO_ARM_NODES)
        item.shapes.push_back(Capsule(node, -0.4f, 0.4f, 0.15f));
    for (int node : CK_ZAKO_LEG_NODES)
        item.shapes.push_back(Capsule(node, -0.4f, 0.4f, 0.15f));
    CkEncShape waist = Capsule(CK_ZAKO_WAIST_NODE, -1.2f, 0.0f, 0.45f);
    waist.offset[0] = 1.5f;
    item.shapes.push_back(waist);
    // The triangle and the rectangle ride nodes past the bones (no part, no damage),
    // above the arm on the right and over the body, clear of the head's cell.
    CkEncShape chest;
    chest.kind = ENCOLLI_TRI;
    chest.node = 40;
    const float tri[3][3] = {{-0.3f, 0, 0}, {0.3f, 0, 0}, {0, 0.4f, 0}};
    memcpy(chest.p, tri, sizeof tri);
    item.shapes.push_back(chest);
    CkEncShape shield;
    shield.kind = ENCOLLI_RECT;
    shield.node = 45;
    shield.offset[2] = 0.3f;
    const float rect[2][3] = {{0.3f, 0.3f, 0}, {-0.3f, 0.3f, 0}};
    memcpy(shield.p, rect, sizeof rect);
    item.shapes.push_back(shield);
    // Head 1, body and waist 2, arms 3 and 4, legs 5 and 6.
    const int32_t kinds[][2] = {{CK_ZAKO_HEAD_NODE, 1},    {CK_ZAKO_BODY_NODE, 2},    {CK_ZAKO_WAIST_NODE, 2},
                                {CK_ZAKO_ARM_NODES[0], 3}, {CK_ZAKO_ARM_NODES[1], 4}, {CK_ZAKO_LEG_NODES[0], 5},
                                {CK_ZAKO_LEG_NODES[1], 6}};
    for (const auto& k : kinds)
        item.hitSe[size_t(k[0])] = k[1];
    return item;
}

CkEncItem CkGrenadeCollision()
{
    CkEncItem item;
    item.nodes = 1;
    item.hitSe.assign(1, 0);
    CkEncShape ball;
    ball.kind = ENCOLLI_SPHERE;
    ball.node = 0;
    ball.radius = CK_GRENADE_HIT_RADIUS;
    item.shapes.push_back(ball);
    return item;
}

/*
 * Stands the leaves of a batch along a polyline or closed polygon and turns each to suit the edge
 * it is on. ExecCalling1st does the work once: it copies the vertices, finds the leaf's edge and
 * the distance along it, and builds a side and a normal from the edge and the up reference.
 * _Establishment then turns normal and facing into m_rotation, using _TwoVectors_to_Quaternion for
 * its two partial turns. ExecCallingNow only applies the stored position and rotation.
 */
#include "utility/mistrel/momentum/acm_place_polygon_shaped.h"

#include <cmath>
#include <cstdint>

// Constant-initialised, so they hold before any other static initialiser runs.
SpVector VectorOrigin = {{0.0f, 0.0f, 0.0f, 1.0f}};
SpVector VectorAxisX = {{1.0f, 0.0f, 0.0f, 1.0f}};
SpVector VectorAxisY = {{0.0f, 1.0f, 0.0f, 1.0f}};
SpVector VectorAxisZ = {{0.0f, 0.0f, 1.0f, 1.0f}};

namespace {

// The up reference of each up word, before it is scaled to 10000.
const float kUp[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
// Has to match the rows of kUp; ExecCalling1st turns away larger up words before it indexes the
// table.
constexpr uint32_t kUpCount = 6;

// Reads vertex k + 1 as well, so k must stay below the number of work vertices less one.
float EdgeLength(_acmPlaceWorkVertex* v, int k)
{
    SpVector e;
    SpkVectorSub(&e, &v[k + 1].position, &v[k].position);
    return SpkVectorGetScalar(&e);
}

} // namespace

_acmPlacePolygonShaped::_acmPlacePolygonShaped(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                               _ackLeafStatus* leaf)
    : _acmPlaceBase(trunk, branch, leaf, SpkMakeTag("MPPS")),
      m_block(static_cast<const _acmPlacePolygonShapedParam*>(Params(sizeof(_acmPlacePolygonShapedParam))))
{
}

_acmPlacePolygonShaped::~_acmPlacePolygonShaped()
{
    if (m_vertices) {
        _spkFree(m_vertices);
    }
}

_ackMomBase* _acmPlacePolygonShaped::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmPlacePolygonShaped(t, b, l);
}

// Turns v in place about an axis through the origin, which is why its components are copied before
// the first write. A positive angle takes X to -Y about +Z: (1, 0, 0) at 0x4000 becomes (0, -1,
// 0). The axis is not normalised here, so its length affects the result.
void _acmPlacePolygonShaped::_ArbitraryRotation(SpVector* v, const SpVector* axis, int angle)
{
    const float c = SpkCos(angle), s = SpkSin(angle), g = 1.0f - c;
    const float x = axis->x, y = axis->y, z = axis->z;
    const float vx = v->x, vy = v->y, vz = v->z;
    v->x = (x * x * g + c) * vx + (x * y * g + z * s) * vy + (x * z * g - y * s) * vz;
    v->y = (x * y * g - z * s) * vx + (y * y * g + c) * vy + (y * z * g + x * s) * vz;
    v->z = (x * z * g + y * s) * vx + (y * z * g - x * s) * vy + (z * z * g + c) * vz;
}

void _acmPlacePolygonShaped::_TwoVectors_to_Quaternion(SpQuaternion* q, const SpVector* from, const SpVector* to,
                                                       const SpVector* axis)
{
    SpVector a = *from, b = *to;
    SpkVectorUnit(&a);
    SpkVectorUnit(&b);
    const float c = SpkVectorInnerProduct(&a, &b);
    // With c the cosine of the angle between the vectors, s is twice the cosine of half that
    // angle. At a right angle c = 0, s is about 1.414 and w about 0.707. Near opposite directions
    // s goes to zero and the cross product fades, so those cases take a half turn about an
    // explicit axis below.
    if (c >= -0.999f) {
        const float s = SpkSqrt((c + 1.0f) * 2.0f);
        SpVector cross;
        SpkVectorOuterProduct(&cross, &a, &b);
        SpkQuaternionCreate(q, cross.x / s, cross.y / s, cross.z / s, s / 2.0f);
        return;
    }
    SpVector turn;
    if (axis) {
        turn = *axis;
        SpkVectorUnit(&turn);
    } else if (std::fabs(SpkVectorInnerProduct(&a, &VectorAxisX)) > 0.999f) {
        turn = VectorAxisY;
    } else {
        SpkVectorOuterProduct(&turn, &a, &VectorAxisX);
        SpkVectorUnit(&turn);
    }
    SpkQuaternionCreate(q, &turn, 0x8000);
}

// Builds the rotation in two turns: q1 brings the Y axis onto n, then q2 brings the X axis, as q1
// left it, onto the side n x f. Only the directions of n and f matter, since the vectors are
// normalised on the way.
void _acmPlacePolygonShaped::_Establishment(const SpVector* n, const SpVector* f)
{
    SpVector up = *n, half;
    SpkVectorUnit(&up);
    SpkVectorOuterProduct(&half, &VectorAxisY, &VectorAxisX);
    SpkVectorUnit(&half);
    SpQuaternion q1, q2, q;
    _TwoVectors_to_Quaternion(&q1, &VectorAxisY, &up, &half);
    // The layer's quaternion matrix is the rotation of (x, y, -z, w): handed a
    // quaternion with z negated it gives that quaternion's own rotation, which both
    // the turned X axis and the frame's angles need for Y to follow n and Z f.
    const auto own = [](const SpQuaternion& a) {
        SpQuaternion b;
        SpkQuaternionCreate(&b, a.x, a.y, -a.z, a.w);
        return b;
    };
    SpMatrix turn;
    SpVector x;
    const SpQuaternion o1 = own(q1);
    SpkQuaternionQuaternionToMatrix(&turn, &o1);
    SpkMatrixCalcVector(&x, &turn, &VectorAxisX);
    SpVector side, along = *f, normal = *n;
    SpkVectorOuterProduct(&side, &normal, &along);
    _TwoVectors_to_Quaternion(&q2, &x, &side, &along);
    SpkQuaternionMul(&q, &q2, &q1);
    const SpQuaternion o = own(q);
    SpkQuaternionQuaternionToAngleXYZ(&m_rotation, &o);
}

void _acmPlacePolygonShaped::ExecCalling1st(SpMatrix*, float)
{
    const unsigned int n = BatchSize(), i = BatchIndex();
    // A batch of one, an up word outside the listed ones (which names no up
    // reference) or too few vertices: the leaf stays at the branch's frame.
    if (Disabled() || n < 2 || m_block->up >= kUpCount) {
        return;
    }
    const _acmGoalList* list = m_block->list;
    if (!AcmListFits(this, list, sizeof(_acmPlaceVertex))) {
        return;
    }
    const bool closed = m_block->closed != 0;
    const uint32_t m = list->num;
    if (closed ? m < 3 : m < 2) {
        return;
    }
    // A closed shape repeats its first vertex at the end, so the closing edge needs no special
    // case: 4 vertices give 5 work entries and 4 edges. The k % m below fetches the repeat.
    const uint32_t count = closed ? m + 1 : m;
    m_vertices = static_cast<_acmPlaceWorkVertex*>(_spkAlloc(count * unsigned(sizeof(_acmPlaceWorkVertex))));
    if (!m_vertices) {
        m_momFlags |= ACM_PLACE_DISABLED;
        return;
    }
    m_vertexCount = int32_t(count);
    for (uint32_t k = 0; k < count; ++k) {
        m_lastRead = static_cast<const _acmPlaceVertex*>(list->refs[k % m]->entry);
        m_vertices[k].position = {{m_lastRead->position[0], m_lastRead->position[1], m_lastRead->position[2], 1.0f}};
        m_vertices[k].count = m_lastRead->count;
        m_vertices[k].turn = m_lastRead->turn;
    }
    const int edges = int(count) - 1;

    int edge = -1;
    float d = 0.0f;
    if (m_block->spacing == 0) {
        float length = 0.0f;
        for (int k = 0; k < edges; ++k) {
            length += EdgeLength(m_vertices, k);
        }
        // On a closed shape the end is the start again, so the length is split n ways: 4 leaves on
        // a perimeter of 8 stand at 0, 2, 4 and 6. An open line is split n - 1 ways, so its last
        // leaf reaches the end.
        float r = closed ? float(i) * length / float(n) : float(i) * length / float(n - 1);
        for (int k = 0; k < edges; ++k) {
            // d keeps the distance left on entering the edge, r what is left after it. With edges
            // of 3 and 5 and a distance of 4, the first edge leaves 1, so the leaf stands 1 along
            // the second.
            d = r;
            r -= EdgeLength(m_vertices, k);
            if (r <= 0.0001f) {
                edge = k;
                break;
            }
        }
        if (edge < 0) {
            edge = 0;
        }
    } else {
        int64_t total = 0;
        for (int k = 0; k < edges; ++k) {
            const int32_t c = m_vertices[k].count;
            // A vertex's count is the number of leaves on the edge it starts. With counts 2 and 3,
            // leaf 3 passes the first edge and stands a third of the way along the second. total
            // never exceeds i here, so c is above zero when the test passes and can be divided by.
            // The 64-bit sum keeps large counts from overflowing.
            if (total + c > int64_t(i)) {
                edge = k;
                d = EdgeLength(m_vertices, k) * float(int64_t(i) - total) / float(c);
                break;
            }
            total += c;
        }
        if (edge < 0) {
            // Past every counted leaf: the first edge takes the rest; with no count of
            // its own the leaf stands at its start.
            edge = 0;
            const int32_t c = m_vertices[0].count;
            d = c == 0 ? 0.0f : EdgeLength(m_vertices, 0) * float(int64_t(i) - total) / float(c);
        }
    }

    SpVector along;
    SpkVectorSub(&along, &m_vertices[edge + 1].position, &m_vertices[edge].position);
    SpkVectorUnit(&along);
    // A leaf at the very start of an edge is set 0.1 along it, not on the vertex itself.
    if (d < 0.0001f) {
        d = 0.1f;
    }
    SpVector step;
    SpkVectorMul(&step, d, &along);
    SpkVectorAdd(&m_position, &m_vertices[edge].position, &step);
    m_position.w = 1.0f;

    const float* u = kUp[m_block->up];
    SpVector aim = {{m_position.x + u[0] * 10000.0f, m_position.y + u[1] * 10000.0f,
                     m_position.z + u[2] * 10000.0f, 0.0f}};
    SpkVectorOuterProduct(&m_side, &along, &aim);
    SpkVectorUnit(&m_side);
    SpkVectorMul(&m_side, 10.0f);
    // The normal is at right angles to both side and edge, so it leans with a sloping edge and
    // does not simply copy the up reference.
    SpkCollisionGetPlaneNormal2(&m_normal, &VectorOrigin, &m_side, &along);
    SpkVectorUnit(&m_normal);
    SpkVectorMul(&m_normal, 10.0f);

    switch (m_vertices[edge].turn) {
    case ACM_PLACE_TURN_ALONG:
        break;
    case ACM_PLACE_TURN_RIGHT:
        // m_normal has length 10 and is at right angles to along, so the quarter turn also makes
        // along ten times longer. That does no harm, as _Establishment uses only its direction.
        _ArbitraryRotation(&along, &m_normal, 0x4000);
        break;
    case ACM_PLACE_TURN_LEFT:
        _ArbitraryRotation(&along, &m_normal, -0x4000);
        break;
    // An unlisted turn value keeps the position but gives no rotation.
    default:
        m_rotation = SpRotation{};
        return;
    }
    _Establishment(&m_normal, &along);
}

void _acmPlacePolygonShaped::ExecCallingNow(SpMatrix* matrix, float)
{
    if (!Disabled()) {
        // Translating first makes the rotation turn the leaf on its own spot, not swing it around
        // the branch's origin.
        SpkMatrixTranslate(matrix, &m_position);
        SpkMatrixRotate(matrix, &m_rotation);
    }
}

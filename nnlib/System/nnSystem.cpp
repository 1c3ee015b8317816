// Screen configuration, projection, clip planes and the sphere and box tests.
#include "nnlib/System/nnSystem.h"

#include <cmath>
#include <cstring>

#include "nnlib/Math/nnVectorInline.h"
#include "nnlib/Node/nnNodeStep.h"
#include "nnlib/nnGL.h"
#include "nnlib/nnTypes.h"

// Keeps the screen, clip and projection state in globals and tests spheres and boxes against the
// view volume they describe. nnConfigureSystemGL fills in the screen values and nnSetProjection
// derives the side planes from them, so configuration has to come first, and a new screen size
// needs the projection set again. Each test moves a volume's centre to eye space, reduces its size
// to a reach per plane and lets Classify compare the two. The node test merges that answer into a
// status list and can hand it down to a node's descendants.
float nngScreen[12];
float nngClip2d[6];
float nngClip3d[6];
// Four pairs, in the order y, y, x, x. In perspective a pair is a unit normal (x or y part, then z
// part) of a plane through the eye, positive outside; in orthographic it is an extent and the
// centre offset to add to it.
float nngClipPlane[8];
NNS_MATRIX nngProjectionMatrix;
int32_t nngProjectionType;
NNS_GL_EXTENSIONS nngGLExtensions;
// Unit circles in three planes, as separate line segments: 3 planes * 20 segments * 2 ends = 120
// points.
float nngCircumPoint[120][3];

bool _nnsys_configured = false;

namespace {

// Index order shared by nngClip2d and nngClip3d.
enum { kFar, kNear, kRight, kLeft, kBottom, kTop };

// Status list and nodes of the last node-status call, for the subtree marking.
uint32_t* _nnsys_status = nullptr;
// Both pointers are borrowed and stay set after the call, so the arrays must still exist if
// nnSetUpNodeStatusListFlag is called on its own.
const NNS_OBJECT_NODE* _nnsys_nodes = nullptr;

// The larger of two values, or the other one when one is not a number: fmax's
// answer, without its call.
inline float Max(float a, float b) { return a >= b || b != b ? a : b; }

// Half axes may be combined with either sign, so the farthest corner along a direction lies at the
// sum of the absolute parts: 1, -2 and 0.5 reach 3.5.
float Reach3(float a, float b, float c) { return std::fabs(a) + std::fabs(b) + std::fabs(c); }

// Reaches of the tested volume along each test direction. A sphere reaches its
// radius every way; a box the sum over its half axes.
struct Reach {
    float depth;
    float plane[4];  // perspective planes 0..3, or the ortho y, y, x, x directions
};

// Taken in by each clip function: the sphere tests run for every node, and a call
// would cost each one more return and the global pointer set up again.
[[gnu::always_inline]] inline uint32_t Classify(const NNS_VECTOR& p, const Reach& r) {
    // Near and far are positive distances while the eye looks down negative z, hence the sign
    // changes below.
    const float n = nngClip3d[kNear];
    const float f = nngClip3d[kFar];
    // With near 1 and a reach of 2, a centre at z = 1.5 is outside (1.5 > 2 - 1), while one at z =
    // -2 crosses the near plane (-2 > -1 - 2).
    if (p.z > r.depth - n || p.z < -f - r.depth) {
        return NND_NODESTATUS_OUTSIDE;
    }
    uint32_t cross = 0;
    if (p.z > -n - r.depth) cross |= NND_NODESTATUS_CROSS_NEAR;
    if (p.z < r.depth - f) cross |= NND_NODESTATUS_CROSS_FAR;
    bool side = false;
    if (nngProjectionType == 1) {
        const float d[4] = {p.y - (nngClipPlane[0] + nngClipPlane[1]),
                            p.y - (nngClipPlane[2] + nngClipPlane[3]),
                            p.x - (nngClipPlane[4] + nngClipPlane[5]),
                            p.x - (nngClipPlane[6] + nngClipPlane[7])};
        // Pairs 0 and 2 are upper limits and pairs 1 and 3 lower ones, so the sign of the outside
        // comparison alternates.
        if (d[0] > r.plane[0] || d[1] < -r.plane[1] || d[2] > r.plane[2] || d[3] < -r.plane[3]) {
            return NND_NODESTATUS_OUTSIDE;
        }
        side = d[0] > -r.plane[0] || d[1] < r.plane[1] || d[2] > -r.plane[2] || d[3] < r.plane[3];
    } else {
        // The x planes go first; the order affects how soon an outside volume is dropped, not the
        // answer.
        static const int kOrder[4] = {2, 3, 0, 1};
        for (int k : kOrder) {
            const float a = nngClipPlane[2 * k];
            const float b = nngClipPlane[2 * k + 1];
            // The normal has unit length, so this is a true signed distance and can be compared
            // directly with the reach.
            const float d = a * (k >= 2 ? p.x : p.y) + b * p.z;
            if (d > r.plane[k]) return NND_NODESTATUS_OUTSIDE;
            if (d > -r.plane[k]) side = true;
        }
    }
    if (cross == 0 && !side) return NND_NODESTATUS_INSIDE;
    // Zero here means that just a side plane is crossed: the volume is neither outside nor wholly
    // inside, and callers must not read it as INSIDE.
    return cross;
}

// The sphere test's scale, inline in it: the test runs for every node.
inline float EstimateScaling(const NNS_MATRIX* m) {
    // Bounds the matrix's largest stretch from above by the longest axis squared plus twice the
    // largest dot product between axes, so a scaled radius is not too small even under shear. A
    // uniform scale of 2 gives sqrt(4 + 0) = 2; axes (1,0,0), (1,1,0), (0,0,1) give sqrt(2 + 2) =
    // 2, where the true stretch is about 1.62.
    const NNS_VECTOR a = {m->m[0], m->m[1], m->m[2]};
    const NNS_VECTOR b = {m->m[4], m->m[5], m->m[6]};
    const NNS_VECTOR c = {m->m[8], m->m[9], m->m[10]};
    const float l =
        Max(nnLengthSqVectorInline(&a), Max(nnLengthSqVectorInline(&b), nnLengthSqVectorInline(&c)));
    const float d = Max(std::fabs(nnDotProductVectorInline(&a, &b)),
                        Max(std::fabs(nnDotProductVectorInline(&a, &c)), std::fabs(nnDotProductVectorInline(&b, &c))));
    return nnSqrtInline(l + 2.0f * d);
}

[[gnu::always_inline]] inline NNS_VECTOR EyePoint(const NNS_VECTOR* c, const NNS_MATRIX* m) {
    NNS_VECTOR p;
    nnTransformVectorInline(&p, m, c);
    return p;
}

} // namespace

// ---- configuration ------------------------------------------------------

void nnConfigureSystemGL(const int32_t size[2]) {
    // The GL queries and the circle table are done once, so the first call needs a current GL
    // context; later calls just refresh the screen and clip values.
    if (!_nnsys_configured) {
        _nnsys_configured = true;
        nnCheckSupportedGLExtensions();
        nnInitCircumsphere();
    }
    const float w = static_cast<float>(size[0]);
    const float h = static_cast<float>(size[1]);
    // Elements 2 and 3, half the width and height, serve both as the screen centre and as the
    // divisor that turns clip edges into -1..1.
    const float s[12] = {500.0f, -500.0f, w * 0.5f, h * 0.5f, 1.0f / 500.0f, -1.0f / 500.0f,
                         500.0f, 1.0f, 1.0f, 1.0f, w, h};
    std::memcpy(nngScreen, s, sizeof s);
    nngClip2d[kFar] = 10000.0f;
    nngClip2d[kNear] = 1.0f;
    nngClip2d[kRight] = w - 1.0f;
    nngClip2d[kLeft] = 0.0f;
    nngClip2d[kBottom] = h - 1.0f;
    nngClip2d[kTop] = 0.0f;
    nngClip3d[kFar] = 10000.0f;
    nngClip3d[kNear] = 1.0f;
    // The 3D edges are measured from the screen centre: a width of 640 gives right = 639 - 320 =
    // 319 and left = -320. The side planes are not rebuilt here.
    nngClip3d[kRight] = nngClip2d[kRight] - nngScreen[2];
    nngClip3d[kLeft] = nngClip2d[kLeft] - nngScreen[2];
    nngClip3d[kBottom] = nngClip2d[kBottom] - nngScreen[3];
    nngClip3d[kTop] = nngClip2d[kTop] - nngScreen[3];
    nngScreenFocusScale = 1.0f;
}

int nnIsExtensionSupported(const char* list, const char* name) {
    // An empty name must be turned away: strstr would find it at the same place each time and the
    // loop would not advance.
    if (list == nullptr || name == nullptr || name[0] == '\0') return 0;
    const size_t n = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + n, name)) {
        const char next = at[n];
        // A hit counts when a space or the end of the list follows, so GL_EXT_texture is not taken
        // from GL_EXT_texture3D; otherwise the search goes on behind it.
        if (next == ' ' || next == '\0') return 1;
    }
    return 0;
}

void nnCheckSupportedGLExtensions() {
    const NnGlTable& gl = nnGetGlTable();
    const char* list = reinterpret_cast<const char*>(gl.GetString(GL_EXTENSIONS));
    GLint units = 0;
    gl.GetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    nngGLExtensions.textureImageUnits = units;
    nngGLExtensions.lightMaxExponent = nnIsExtensionSupported(list, "GL_NV_light_max_exponent");
    nngGLExtensions.maxShininess = 128.0f;
    // The NV limit may be asked for only where the extension is listed, as the enum is invalid
    // elsewhere. Without it, the fixed-function limit of 128 stands.
    if (nngGLExtensions.lightMaxExponent) {
        GLfloat v = 128.0f;
        gl.GetFloatv(GL_MAX_SHININESS_NV, &v);
        nngGLExtensions.maxShininess = v;
    }
}

void nnInitCircumsphere() {
    int k = 0;
    for (int plane = 0; plane < 3; ++plane) {
        for (int j = 0; j < 20; ++j) {
            for (int e = 0; e < 2; ++e) {
                // Multiplying before dividing keeps the rounding from adding up: the end of one
                // segment has the same angle as the start of the next, and the last end is exactly
                // 65536, a full turn.
                const int angle = (j + e) * 65536 / 20;  // 18 degrees a segment
                const float c = nnCos(angle);
                const float s = nnSin(angle);
                float* p = nngCircumPoint[k++];
                // XY, YZ, XZ planes.
                p[0] = plane == 0 ? c : (plane == 1 ? 0.0f : c);
                p[1] = plane == 0 ? s : (plane == 1 ? c : 0.0f);
                p[2] = plane == 0 ? 0.0f : s;
            }
        }
    }
}

// ---- projection ---------------------------------------------------------

void nnSetProjection(const NNS_MATRIX* m, int32_t type) {
    // Matrix and type must be stored before nnSetClipPlane, which reads both globals.
    nngProjectionMatrix = *m;
    nngProjectionType = type;
    nnSetClipPlane();
    nnLoadProjectionMatrixGL(m);
}

// The renderer's projections put depth -1 at the near plane and 0 at the far
// one; twice the depth row plus the w row spreads that over GL's -1..1.
void nnLoadProjectionMatrixGL(const NNS_MATRIX* m) {
    NNS_MATRIX g = *m;
    for (int c = 0; c < 4; ++c) {
        // Depth -1 with w 1 becomes 2 * -1 + 1 = -1, and depth 0 becomes 1. The change is made in
        // a copy, so nngProjectionMatrix keeps the renderer's own depth range.
        g.m[c * 4 + 2] = 2.0f * m->m[c * 4 + 2] + m->m[c * 4 + 3];
    }
    const NnGlTable& gl = nnGetGlTable();
    // GL_PROJECTION stays the current matrix mode afterwards.
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadMatrixf(g.m);
}

void nnSetScreenFocusScale(float scale) { nngScreenFocusScale = scale; }
float nnGetScreenFocusScale() { return nngScreenFocusScale; }

void nnSetClipScreenCoordinates(const float rect[4]) {
    // The rectangle is left, top, right, bottom in pixels, with y growing downward. A projection
    // must already be set, since rebuilding the planes divides by its scale terms;
    // nnConfigureSystemGL puts the full screen back.
    nngClip2d[kLeft] = rect[0];
    nngClip2d[kTop] = rect[1];
    nngClip2d[kRight] = rect[2];
    nngClip2d[kBottom] = rect[3];
    nngClip3d[kLeft] = rect[0] - nngScreen[2];
    nngClip3d[kTop] = rect[1] - nngScreen[3];
    nngClip3d[kRight] = rect[2] - nngScreen[2];
    nngClip3d[kBottom] = rect[3] - nngScreen[3];
    nnSetClipPlane();
}

void nnSetClipZ(float zNear, float zFar) {
    // No plane rebuild is needed: Classify reads near and far directly, and the side planes do not
    // depend on them. The projection matrix is left as it is.
    nngClip2d[kNear] = nngClip3d[kNear] = zNear;
    nngClip2d[kFar] = nngClip3d[kFar] = zFar;
}

void nnSetClipPlane() {
    const float* p = nngProjectionMatrix.m;
    const float cx = nngScreen[2];
    const float cy = nngScreen[3];
    const float l = nngClip3d[kLeft], r = nngClip3d[kRight];
    const float t = nngClip3d[kTop], b = nngClip3d[kBottom];
    if (nngProjectionType == 1) {
        // Undoes the projection's offset: the y that lands on the screen centre solves p[5] * y +
        // p[13] = 0.
        const float y = -p[13] / p[5];
        const float x = -p[12] / p[0];
        const float planes[8] = {-t / cy / p[5], y, -b / cy / p[5], y,
                                 -l / cx / p[0], x, -r / cx / p[0], x};
        std::memcpy(nngClipPlane, planes, sizeof planes);
        return;
    }
    // The first part is 1 or -1, so v * v + 1 is the squared length of the normal.
    auto unit = [](float* out, float a, float v) {
        const float k = 1.0f / std::sqrt(v * v + 1.0f);
        out[0] = a * k;
        out[1] = v * k;
    };
    // Screen y points down, so the top edge is negative and -t / cy is 1 for a full screen. With
    // p[5] = 1 the normal is (0.707, 0.707), and a point at y = 3, z = -1 lies 1.41 outside.
    unit(nngClipPlane + 0, 1.0f, -t / cy / p[5]);
    unit(nngClipPlane + 2, -1.0f, b / cy / p[5]);
    unit(nngClipPlane + 4, 1.0f, r / cx / p[0]);
    unit(nngClipPlane + 6, -1.0f, -l / cx / p[0]);
}

// ---- clip tests ---------------------------------------------------------

namespace {

[[gnu::always_inline]] inline uint32_t ClipSphere(const NNS_VECTOR* center, float radius, const NNS_MATRIX* m) {
    // Because the plane normals have unit length, one radius serves as the reach in every
    // direction.
    const Reach r = {radius, {radius, radius, radius, radius}};
    return Classify(EyePoint(center, m), r);
}

} // namespace

// Takes a radius already in eye-space units: no matrix scale is applied, and a radius of 0 is
// still tested, as a point.
uint32_t nnCalcClipCore(const NNS_VECTOR* center, float radius, const NNS_MATRIX* m) {
    return ClipSphere(center, radius, m);
}

uint32_t nnCalcClip(const NNS_VECTOR* center, float radius, const NNS_MATRIX* m) {
    // A volume without size is not tested; it gets the same 0 as one crossing a side plane, so it
    // is not reported as outside.
    if (radius == 0.0f) return 0;
    return ClipSphere(center, radius * EstimateScaling(m), m);
}

uint32_t nnCalcClipUniformScale(const NNS_VECTOR* center, float radius, const NNS_MATRIX* m,
                                float scale) {
    if (radius == 0.0f) return 0;
    // The caller vouches for the scale, which saves estimating it from the matrix; too small a
    // value would drop visible spheres.
    return ClipSphere(center, radius * scale, m);
}

uint32_t nnCalcClipBox(const NNS_VECTOR* center, float hx, float hy, float hz,
                       const NNS_MATRIX* m) {
    const float* a = m->m;
    // Half axes of the box in eye space.
    const float ax[3][3] = {{a[0] * hx, a[1] * hx, a[2] * hx},
                            {a[4] * hy, a[5] * hy, a[6] * hy},
                            {a[8] * hz, a[9] * hz, a[10] * hz}};
    Reach r;
    r.depth = Reach3(ax[0][2], ax[1][2], ax[2][2]);
    for (int k = 0; k < 4; ++k) {
        const int c = k >= 2 ? 0 : 1;  // planes 0, 1 bound y; 2, 3 bound x
        if (nngProjectionType == 1) {
            r.plane[k] = Reach3(ax[0][c], ax[1][c], ax[2][c]);
        } else {
            const float pa = nngClipPlane[2 * k];
            const float pb = nngClipPlane[2 * k + 1];
            // Each half axis is projected onto the plane normal. For a normal (0.6, 0.8) on y and
            // z and an unrotated box with half sizes 2, 1, 3, the reach is 0 + 0.6 + 2.4 = 3.
            r.plane[k] = Reach3(pa * ax[0][c] + pb * ax[0][2], pa * ax[1][c] + pb * ax[1][2],
                                pa * ax[2][c] + pb * ax[2][2]);
        }
    }
    return Classify(EyePoint(center, m), r);
}

// The node's boxSize is handed over as half extents, not full edge lengths.
uint32_t nnCalcClipBoxNode(const NNS_OBJECT_NODE* node, const NNS_MATRIX* m) {
    return nnCalcClipBox(&node->center, node->boxSize.x, node->boxSize.y, node->boxSize.z, m);
}

float nnEstimateMatrixScaling(const NNS_MATRIX* m) { return EstimateScaling(m); }

// ---- node status --------------------------------------------------------

void nnSetUpNodeStatusListFlag(int32_t index, uint32_t value) {
    // Marks the given node, the siblings after it and everything below them. Started at a node's
    // child it covers exactly that node's subtree; started at the node itself it would spill over
    // to its siblings. A negative index ends the chain.
    for (int32_t i = index; i >= 0; i = _nnsys_nodes[i].sibling) {
        _nnsys_status[i] |= value;
        if (_nnsys_nodes[i].child >= 0) nnSetUpNodeStatusListFlag(_nnsys_nodes[i].child, value);
    }
}

void nnCalcClipSetNodeStatus(uint32_t* list, const NNS_OBJECT_NODE* nodes, int32_t index,
                             const NNS_MATRIX* m, float scale, uint32_t flags) {
    // Set before any early return, as the subtree marking below works through these pointers.
    _nnsys_status = list;
    _nnsys_nodes = nodes;
    uint32_t s = list[index];
    // Already settled, for instance by an ancestor that marked its subtree, so visiting parents
    // first saves the children's tests.
    if (s & (NND_NODESTATUS_HIDE | NND_NODESTATUS_CULLED)) return;
    const NNS_OBJECT_NODE& node = nodes[index];
    // Hides this node alone and goes on, since the clip test may still rule out its subtree.
    if (node.flags & NND_NODE_HIDE) {
        s |= NND_NODESTATUS_HIDE;
        list[index] = s;
    }
    if (node.flags & NND_NODE_HIDE_FAMILY) {
        list[index] = s | NND_NODESTATUS_HIDE;
        if (node.child >= 0) nnSetUpNodeStatusListFlag(node.child, NND_NODESTATUS_HIDE);
        return;
    }
    // Without clip flags just the hide flags above are applied.
    if (flags == 0) return;
    // A node with a negative matrix index is tested only when its result can be passed on to its
    // subtree.
    if (node.matrixId < 0 && !(flags & NND_CLIPFLAG_SUBTREE)) return;

    uint32_t result;
    // The box is used if the node has one that is not marked unused and the caller does not insist
    // on spheres; otherwise the sphere is tested, with its scale taken from the matrix or from the
    // argument.
    if ((node.flags & (NND_NODE_BBOX | NND_NODE_BBOX_UNUSED)) == NND_NODE_BBOX &&
        !(flags & NND_CLIPFLAG_SPHERE)) {
        result = nnCalcClipBoxNode(&node, m);
    } else if (flags & NND_CLIPFLAG_MATRIXSCALE) {
        result = nnCalcClip(&node.center, node.radius, m);
    } else {
        result = nnCalcClipUniformScale(&node.center, node.radius, m, scale);
    }
    // Bits already in the list are kept; the result is added to them.
    s = list[index] | result;
    if (s & NND_NODESTATUS_OUTSIDE) {
        s |= (flags & NND_CLIPFLAG_CULL) ? NND_NODESTATUS_CULLED : NND_NODESTATUS_HIDE;
        list[index] = s;
        // The descendants inherit the outcome without a test of their own, so this flag suits only
        // nodes whose volume encloses everything below them.
        if ((flags & NND_CLIPFLAG_SUBTREE) && node.child >= 0) nnSetUpNodeStatusListFlag(node.child, s);
        return;
    }
    list[index] = s;
}

int nnCheckObjectClip(const NNS_OBJECT* object, const NNS_MATRIX* m) {
    // Worked on as a copy, leaving the caller's matrix untouched.
    NNS_MATRIX w = *m;
    // An object without nodes is tested where the matrix puts it.
    if (object->nodeCount > 0) {
        // The root node's translation, rotation and inverse bind matrix are brought in one after
        // another, each unless its flag excludes it, so the object's sphere is tested where the
        // root places it.
        const NNS_OBJECT_NODE& root = object->nodes[0];
        if (!(root.flags & NND_NODE_NO_TRANSLATE)) {
            nnTranslateMatrixFast(&w, root.translation.x, root.translation.y, root.translation.z);
        }
        if (!(root.flags & NND_NODE_NO_ROTATE)) nnRotateNodeOrderMatrixFast(&w, root.flags, root.rotation);
        if (!(root.flags & NND_NODE_NO_INVBIND)) nnMultiplyMatrix(&w, &w, &root.invBind);
    }
    const uint32_t r = nnCalcClip(&object->center, object->radius, &w);
    // Returns 1 for outside, 2 for wholly inside and 0 for anything between, which includes an
    // object of radius 0.
    if (r & NND_NODESTATUS_OUTSIDE) return 1;
    return r == NND_NODESTATUS_INSIDE ? 2 : 0;
}

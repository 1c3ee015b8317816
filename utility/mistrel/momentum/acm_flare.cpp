/*
 * Rebuilds a leaf matrix from the current camera and draws a flare in screen space. The contact
 * lens does its work in one per-frame call, where the block's mode picks the placement. The lens
 * flare works in stages: its start checks the element list and fills the colours and line
 * positions, the per-frame call stores the light's place, and the draw call projects that place
 * and draws the elements, then the overlay. m_count stays 0 until the start has succeeded, and
 * drawing stops at once while it is 0, so the buffers are not read before they are filled.
 */
#include "utility/mistrel/momentum/acm_flare.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nn/SpkEssenceTexture.h"
#include "nn/SpkSpangleBase.h"
#include "utility/mistrel/momentum/acm_particle.h"

namespace {

// Angles passed to the matrix rotation are integers with 65536 to a full turn, so this is 180
// degrees.
constexpr float kHalfTurn = 32768.0f;

SpkCamera* CurrentCamera() { return _gpCurrentEnv ? _gpCurrentEnv->m_camera : nullptr; }

SpVector Vec(float x, float y, float z)
{
    SpVector v;
    v.x = x, v.y = y, v.z = z, v.w = 1.0f;
    return v;
}

// The block when it lies inside the effect data and is word-aligned.
template <typename T>
const T* Block(const _ackMomBase* module)
{
    const void* p = module->m_param;
    if (!p || reinterpret_cast<uintptr_t>(p) % 4 != 0 || !module->IsInsideData(p, sizeof(T))) {
        return nullptr;
    }
    return static_cast<const T*>(p);
}

// Truncation toward zero; out-of-range values (and NaN) as the conversion gives them.
int Trunc(float v) { return nnTruncateToInt(double(v)); }

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

void Quad(_spkPrimitivePolygon v[4], float x0, float y0, float x1, float y1, uint32_t color)
{
    // The corners zigzag from the left edge to the right one, so that each run of three neighbours
    // forms a triangle and the four together cover the rectangle.
    v[0] = {x0, y0, 0.0f, color, 0.0f, 0.0f};
    v[1] = {x0, y1, 0.0f, color, 0.0f, 1.0f};
    v[2] = {x1, y0, 0.0f, color, 1.0f, 0.0f};
    v[3] = {x1, y1, 0.0f, color, 1.0f, 1.0f};
}

// The screen position of a point under the current camera; the matrix is not read.
int CalculateProjection(const SpMatrix*, SpVector* point, float* x, float* y)
{
    // Without a camera x and y are not written, so a caller has to give them a value first.
    SpkCamera* camera = CurrentCamera();
    return camera ? SpkCalculateProjection(camera, point, x, y) : 0;
}

} // namespace

// --- Contact lens ------------------------------------------------------------------------

_acmCameraContactLens::_acmCameraContactLens(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _ackMomBase(trunk, branch, leaf), m_block(Block<_acmCameraContactLensParam>(this))
{
    m_tag = SpkMakeTag("MTNO");
    SpkMatrixUnit(&m_orientation);
}

_ackMomBase* _acmCameraContactLens::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmCameraContactLens(t, b, l);
}

// Builds the half-angle quaternion without trigonometry. For unit vectors at angle t, s is
// 2cos(t/2) and the cross product has length sin(t), so dividing by s leaves sin(t/2) along the
// axis. At 90 degrees dot is 0, s is 1.414, and both w and the axis length come to 0.707.
int _acmCameraContactLens::_RotationArc(SpMatrix* out, const SpVector* from, const SpVector* to)
{
    const float cx = from->y * to->z - from->z * to->y;
    const float cy = from->z * to->x - from->x * to->z;
    const float cz = from->x * to->y - from->y * to->x;
    const float dot = from->x * to->x + from->y * to->y + from->z * to->z;
    const float s = std::sqrt((1.0f + dot) * 2.0f);
    // Near opposite vectors s goes to 0 and the division would blow up; the limit is met at a dot
    // of about -0.99995. The negated test also catches the NaN that the root gives when rounding
    // takes dot below -1.
    if (!(s >= 0.01f)) {
        SpkMatrixUnit(out);
        return 0;
    }
    SpQuaternion q;
    q.x = cx / s, q.y = cy / s, q.z = cz / s, q.w = s * 0.5f;
    SpkQuaternionQuaternionToMatrix(out, &q);
    return 1;
}

void _acmCameraContactLens::Place(SpMatrix* m) const
{
    SpkMatrixTranslate(m, &m_position);
    SpkMatrixMul(m, &m_orientation);
}

// With the eye at the origin, `toward` at (0, 0, 10) and a distance of 2, the position becomes (0,
// 0, 2). The direction is taken from the vector after scaling, so a negative distance puts the
// leaf behind the eye and turns +Z that way too.
void _acmCameraContactLens::Along(SpMatrix* m, const SpVector& eye, const SpVector& toward)
{
    SpVector v = Vec(toward.x - eye.x, toward.y - eye.y, toward.z - eye.z);
    SpkVectorUnit(&v);
    const float d = m_block->distance;
    v = Vec(v.x * d, v.y * d, v.z * d);
    m_position = Vec(eye.x + v.x, eye.y + v.y, eye.z + v.z);
    SpVector direction = v;
    SpkVectorUnit(&direction);
    const SpVector plusZ = Vec(0.0f, 0.0f, 1.0f);
    // A 0 means the direction is almost exactly -Z, where the arc has no definite axis; half a
    // turn about Y gives that direction.
    if (!_RotationArc(&m_orientation, &plusZ, &direction)) {
        SpkMatrixRotateY(&m_orientation, int(kHalfTurn));
    }
    Place(m);
}

void _acmCameraContactLens::_execMode1(SpMatrix* m, SpkCamera* camera)
{
    SpVector eye, target;
    camera->GetPosition(&eye);
    camera->GetTarget(&target);
    Along(m, eye, target);
}

void _acmCameraContactLens::_execMode2(SpMatrix* m, SpkCamera* camera)
{
    SpVector eye;
    camera->GetPosition(&eye);
    Along(m, eye, Vec(m_block->point[0], m_block->point[1], m_block->point[2]));
}

// The offset is added along the world axes, so the leaf follows the camera's movement but not its
// turning. If the limits cross, as with lowest 5 and highest 3, a height of 4 is first cut to 3
// and then raised to 5.
void _acmCameraContactLens::_execMode3(SpMatrix* m, SpkCamera* camera)
{
    SpVector eye;
    camera->GetPosition(&eye);
    m_position = Vec(eye.x + m_block->point[0], eye.y + m_block->point[1], eye.z + m_block->point[2]);
    // The lowest height is applied last, so it wins when the limits cross.
    m_position.y = std::fmax(std::fmin(m_position.y, m_block->highest), m_block->lowest);
    SpkMatrixUnit(&m_orientation);
    Place(m);
}

void _acmCameraContactLens::_execMode4(SpMatrix* m, SpkCamera* camera)
{
    SpVector eye, target;
    camera->GetPosition(&eye);
    camera->GetTarget(&target);
    SpVector view = Vec(target.x - eye.x, target.y - eye.y, target.z - eye.z);
    SpkVectorUnit(&view);
    const float d = m_block->distance;
    // The matrix's own translation serves as a world offset from the point on the view line, so it
    // has to be read here, before the last line of the method overwrites it.
    const SpVector g = Vec(eye.x + view.x * d + m->m[12], eye.y + view.y * d + m->m[13], eye.z + view.z * d + m->m[14]);
    SpMatrix axes;
    // Transposing brings elements 1, 5 and 9 of the camera's matrix into 4 to 6, where they are
    // read as its up axis.
    SpkMatrixTranspose(&axes, camera->GetMatrix());
    SpVector up = Vec(axes.m[4], axes.m[5], axes.m[6]);
    SpkVectorUnit(&up);
    // Forward runs from the new place back to the eye, so the leaf's +Z faces the camera.
    SpVector forward = Vec(eye.x - g.x, eye.y - g.y, eye.z - g.z);
    SpkVectorUnit(&forward);
    SpVector right;
    SpkVectorOuterProduct(&right, &up, &forward);
    SpkVectorUnit(&right);
    const SpVector* columns[3] = {&right, &up, &forward};
    // The three axes replace whatever rotation and scale the matrix had; elements 3, 7, 11 and 15
    // keep their values.
    for (int c = 0; c < 3; ++c) {
        m->m[4 * c] = columns[c]->x;
        m->m[4 * c + 1] = columns[c]->y;
        m->m[4 * c + 2] = columns[c]->z;
    }
    m->m[12] = g.x, m->m[13] = g.y, m->m[14] = g.z;
}

void _acmCameraContactLens::ExecCallingNow(SpMatrix* matrix, float)
{
    SpkCamera* camera = CurrentCamera();
    if (!m_block || !camera) {
        return;
    }
    // The method names count from 1 and the block's modes from 0, so mode 0 runs _execMode1. Any
    // other mode leaves the matrix as it came.
    switch (m_block->mode) {
    case 0:
        _execMode1(matrix, camera);
        break;
    case 1:
        _execMode2(matrix, camera);
        break;
    case 2:
        _execMode3(matrix, camera);
        break;
    case 3:
        _execMode4(matrix, camera);
        break;
    default:
        break;
    }
}

// --- Lens flare --------------------------------------------------------------------------

_acmLensFlare::_acmLensFlare(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _ackMomBase(trunk, branch, leaf), m_block(Block<_acmLensFlareParam>(this))
{
    m_tag = SpkMakeTag("MLFL");
    m_callFlags |= ACK_MOM_WANTS_DRAW;
    m_light = Vec(0.0f, 0.0f, 0.0f);
    // The later calls test this flag before they read m_block, so a missing block must set it.
    if (!m_block) {
        m_status |= SPK_STATUS_PART_FAILED;
    }
}

_acmLensFlare::~_acmLensFlare()
{
    // Colours and positions go back to the spangle heap and the records to the general one. Each
    // pointer is handled by itself, because a start that failed halfway leaves only some of them
    // set.
    if (m_colors) _spkFree(m_colors);
    if (m_positions) _spkFree(m_positions);
    std::free(m_records);
}

_ackMomBase* _acmLensFlare::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmLensFlare(t, b, l);
}

float _acmLensFlare::_GetValueRandom(float lowest, float highest) { return SpkRandomRange(lowest, highest); }

// Takes the two points in either order. Between {0, 1} and {100, 3}, a v of 25 gives 1 + 2 * 25 /
// 100 = 1.5.
float _acmLensFlare::Ramp(const float a[2], const float b[2], float v)
{
    const float* lo = a[0] <= b[0] ? a : b;
    const float* hi = a[0] <= b[0] ? b : a;
    // The second half of the test catches equal x values, which would otherwise divide by zero
    // further down.
    if (v > hi[0] || (v >= lo[0] && hi[0] == lo[0])) {
        return hi[1];
    }
    if (v >= lo[0]) {
        return lo[1] + (hi[1] - lo[1]) * (v - lo[0]) / (hi[0] - lo[0]);
    }
    return lo[1];
}

void _acmLensFlare::ExecCalling1st(SpMatrix*, float)
{
    if (Failed()) {
        return;
    }
    const _acmGoalList* list = m_block->elements;
    if (!list) {
        return; // no elements: nothing to draw
    }
    // The list header must be known to lie inside the data before its count is read.
    if (reinterpret_cast<uintptr_t>(list) % 4 != 0 || !IsInsideData(list, sizeof(_acmGoalList))) {
        m_status |= SPK_STATUS_PART_FAILED;
        return;
    }
    if (list->num == 0) {
        return;
    }
    if (list->num > ACM_LENS_FLARE_MAX_ELEMENTS || !AcmListFits(this, list, sizeof(_acmLensFlareElement))) {
        m_status |= SPK_STATUS_PART_FAILED;
        return;
    }
    const uint32_t n = list->num;
    m_records = static_cast<_acmLensFlareRecord*>(std::calloc(n, sizeof(_acmLensFlareRecord)));
    m_colors = static_cast<SpColorReal*>(_spkAlloc(n * sizeof(SpColorReal)));
    m_positions = static_cast<float*>(_spkAlloc(n * sizeof(float)));
    // Nothing is freed here: the destructor releases whichever allocations succeeded.
    if (!m_records || !m_colors || !m_positions) {
        m_status |= SPK_STATUS_PART_FAILED;
        return;
    }
    // Set only once all three buffers exist, since the draw call relies on the count alone to
    // index them.
    m_count = n;
    for (uint32_t i = 0; i < n; ++i) {
        const _acmLensFlareElement& e = Element(i);
        m_positions[i] = e.position;
        const float r = _GetValueRandom(e.red[0], e.red[1]);
        const float g = _GetValueRandom(e.green[0], e.green[1]);
        const float b = _GetValueRandom(e.blue[0], e.blue[1]);
        m_colors[i] = SpColorReal{r, g, b, 1.0f};
    }
    if (m_leafStatus && m_leafStatus->spangle) {
        m_leafStatus->spangle->m_drawFlags |= SPK_DRAW_ENTRIES_UNPLACED;
    }
}

void _acmLensFlare::ExecCallingNow(SpMatrix* matrix, float)
{
    if (!Failed()) {
        m_light = Vec(matrix->m[12], matrix->m[13], matrix->m[14]);
    }
}

// Blends between the band alphas. With a material alpha of 200, inner 1.0 at radius 0.25 and
// middle 0.5 at 0.5, an r of 0.375 gives 100 + 100 * 0.125 / 0.25 = 150. Each division is reached
// only when r lies below the larger radius and not below the smaller, so the divisor is above
// zero.
int _acmLensFlare::BandAlpha(const _acmLensFlareElement& e, float r, int materialAlpha)
{
    const float A = float(materialAlpha);
    if (r < e.innerRadius) {
        return Trunc(e.innerAlpha * A);
    }
    if (r < e.middleRadius) {
        const int spread = Trunc(e.innerAlpha * A - e.middleAlpha * A);
        return Trunc(e.middleAlpha * A + float(spread) * (e.middleRadius - r) / (e.middleRadius - e.innerRadius));
    }
    if (r < e.outerRadius) {
        // Falls to 0 at the outer radius, whatever the outer alpha.
        return Trunc(float(Trunc(e.middleAlpha * A)) * (e.outerRadius - r) / (e.outerRadius - e.middleRadius));
    }
    return Trunc(e.outerAlpha * A);
}

void _acmLensFlare::DrawCallingNow(SpMatrix* matrix, float dt)
{
    if (Failed() || m_count == 0) {
        return;
    }
    SpkEnv* env = _gpCurrentEnv;
    SpkCamera* camera = CurrentCamera();
    SpkSpangleBase* spangle = m_leafStatus ? m_leafStatus->spangle : nullptr;
    if (!camera || !spangle || spangle->m_tag != SPK_TAG_SPANGLE_PRIMITIVE) {
        return;
    }
    auto* primitive = static_cast<SpkSpanglePrimitive*>(spangle);
    auto* texture = static_cast<SpkEssenceBase*>(primitive->GetTexture());
    if (!_spkEssenceTextureList(texture)) {
        return;
    }
    const _acmLensFlareParam& p = *m_block;
    const float W = float(env->m_screenWidth), H = float(env->m_screenHeight);
    const float hw = float(env->m_screenWidth / 2), hh = float(env->m_screenHeight / 2);

    float lx = 0.0f, ly = 0.0f;
    CalculateProjection(matrix, &m_light, &lx, &ly);
    SpVector eye;
    camera->GetPosition(&eye);
    const int materialAlpha = Trunc(spangle->m_materialColor.a * 255.0f) & 0xFF;
    SpMatrix rotation;
    SpkMatrixGetRotate(&rotation, matrix);

    const float dc = std::hypot(lx - hw, ly - hh);
    SpVector toEye = Vec(eye.x - m_light.x, eye.y - m_light.y, eye.z - m_light.z);
    // The distance has to be measured now, because the facing test below shortens toEye to unit
    // length.
    const float cameraScale = Ramp(p.distance[0], p.distance[1], SpkVectorGetScalar(&toEye));
    float facing = 1.0f;
    if (p.facingWidth > 0) {
        SpkVectorUnit(&toEye);
        SpVector z = Vec(0.0f, 0.0f, 1.0f);
        SpkMatrixCalcVector(&z, &rotation);
        SpkVectorUnit(&z);
        // The absolute value lets the light's back count as much as its front.
        const float cosine = std::fabs(SpkVectorInnerProduct(&toEye, &z));
        // Linear in the cosine, not in the angle: with a width of 45, a cosine of 0.75 gives -0.25
        // * 90 / 45 + 1 = 0.5, and 0.5 or less gives 0.
        facing = std::fmax(0.0f, (cosine - 1.0f) * 90.0f / float(p.facingWidth) + 1.0f);
    }
    const bool combine = m_leafStatus->flags & ACK_LEAF_UPDATE_B;

    for (uint32_t i = 0; i < m_count; ++i) {
        const _acmLensFlareElement& e = Element(i);
        const float f = m_positions[i];
        // Values of f above 1 carry on past the centre. With a half width of 320 and the light at
        // x 100, an f of 2 gives 640 - 100 = 540, the light's mirror image.
        const float x = hw * f + lx * (1.0f - f), y = hh * f + ly * (1.0f - f);
        // Both axes are divided by the half width, so the radii describe circles on the screen and
        // not ellipses.
        const float r = std::hypot(x - lx, y - ly) / hw;
        const float scale = Ramp(e.size[0], e.size[1], r) * cameraScale;
        const float w = float(SpkTexGetSizeW(texture, e.surface)) * scale;
        const float h = float(SpkTexGetSizeH(texture, e.surface)) * scale;
        int a = BandAlpha(e, r, materialAlpha);
        if (p.facingWidth > 0) {
            a = Trunc(float(a) * facing);
        }
        a = a < 0 ? 0 : (a > 255 ? 255 : a);
        // Works on a copy, so the blend with the material colour starts from the drawn colour each
        // frame and does not build up.
        SpColorReal c = m_colors[i];
        if (combine) {
            // Modes outside 0 to 2 leave the element's own colour.
            SetColor(&c, _COLOR_BLEND_MODE(p.combine), &m_colors[i], &spangle->m_materialColor);
            c = SpColorReal{Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), c.a};
        }
        // The packed colour keeps alpha in its low byte; clearing it leaves that byte free for
        // `a`, which was limited to 0 to 255 so that it cannot spill into the colour bytes.
        c.a = 0.0f;
        const uint32_t color = AcmPackColor(c) | uint32_t(a);
        // Each element has its own record, because the entry points at the vertices beside it and
        // the next element must not overwrite them.
        _acmLensFlareRecord& rec = m_records[i];
        Quad(rec.vertices, x - w / 2.0f, y - h / 2.0f, x + w / 2.0f, y + h / 2.0f, color);
        rec.entry = {rec.vertices, 4, 0, int32_t(e.surface), 0};
        primitive->SetTextureSurfaceNumber(e.surface);
        primitive->m_blendMode = SPK_PRIM_BLEND_ADD;
        primitive->DrawPrimitiveEntry(SPK_PRIM_ENTRY_TEX2D, &rec.entry);
        // The move comes after the drawing, so it shows from the next drawn frame on.
        if (e.moveStart >= 0.0f && e.moveStart <= m_elapsed) {
            m_positions[i] += e.speed * dt;
        }
    }
    m_elapsed += dt;

    int o = 0;
    const float most = p.overlayAlpha * 255.0f;
    if (p.overlayRadius != 0.0f) {
        // With a radius of 1, a half width of 320, the light 160 from the centre and an overlay
        // alpha of 0.5, this gives 0.5 * 127.5, truncated to 63. Beyond the radius it turns
        // negative and is cut to 0 below.
        o = Trunc((1.0f - dc / (p.overlayRadius * hw)) * most);
    }
    o = Trunc(float(o) * facing);
    if (float(o) > most) {
        o = Trunc(most);
    }
    o = o < 0 ? 0 : (o > 255 ? 255 : o);
    Quad(m_overlay.vertices, 0.0f, 0.0f, W, H, 0xFFFFFF00u | uint32_t(o));
    // Indexing the last element is valid because a count of 0 returned at the top.
    m_overlay.entry = {m_overlay.vertices, 4, 0, int32_t(Element(m_count - 1).surface), 0};
    primitive->DrawPrimitiveEntry(SPK_PRIM_ENTRY_2D, &m_overlay.entry);
}

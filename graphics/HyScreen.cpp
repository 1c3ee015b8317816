/*
 * Holds a view onto the display: a draw rectangle, a display rectangle, centre, aspect, clip
 * planes and a projection distance. Perspective is kept only as that distance, derived from a
 * horizontal angle and the draw width; an angle of 0 selects an orthographic state in which
 * distance changes and relative angle changes are ignored. The projection and inner tests use
 * these values to map points to pixels and compare them with the draw rectangle. The setters only
 * store, and _setup passes the centre, size and display rectangle on to the renderer and GL.
 */
#include "graphics/HyScreen.h"

#include <GL/gl.h>

#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnGL.h"

namespace {

constexpr uint32_t kTagHSCR = IzMakeTag("HSCR");
// Half of the default 60-degree horizontal view, in 16-bit angle units.
constexpr int kDefaultHalfAngle = 5461;
// The renderer's screen record: centre x, y at 2 and 3, width and height at 10 and 11.
constexpr int kScreenCenterX = 2, kScreenCenterY = 3, kScreenWidth = 10, kScreenHeight = 11;
// Shader user uniform holding the last pixel column and row.
constexpr int kUniformScreenEdge = 3;

void Get(const IzVectorXY& v, float* x, float* y)
{
    *x = v.x;
    *y = v.y;
}

void Store(float* r, float x0, float y0, float x1, float y1)
{
    r[0] = x0;
    r[1] = y0;
    r[2] = x1;
    r[3] = y1;
}

} // namespace

HyScreen::HyScreen() : HyContainer(nullptr)
{
    m_tag = kTagHSCR;
    const float w = HySystemGetDisplayWidth();
    const float h = HySystemGetDisplayHeight();
    Store(m_rect, 0.0f, 0.0f, w, h);
    Store(m_dispRect, 0.0f, 0.0f, w, h);
    m_center = {w * 0.5f, h * 0.5f};
    m_aspect = {1.0f, 1.0f};
    // Distance at which the display width fills the default angle: a width of 640 gives 640 / (2 *
    // 0.577), about 554.
    m_distance = w / (2.0f * KfTan(kDefaultHalfAngle));
    m_clipNear = 1.0f;
    m_clipFar = 60000.0f;
    m_width = w;
    m_height = h;
    m_center2D = {0.0f, 0.0f};
    m_aspect2D = {1.0f, 1.0f};
    m_orthographic = 0;
    // The ready flag is set only when the base class did not fail.
    if (!IsFailed()) {
        m_deleteDelay = 0;
        m_status |= HY_CONTAINER_READY;
    }
}

HyScreen::~HyScreen() = default;

void HyScreen::PreMoveChunk(void*, const void*) {}

void HyScreen::PostMoveChunk(const void*, void*) {}

void HyScreen::SetRect(float x0, float y0, float x1, float y1)
{
    SetDrawRect(x0, y0, x1, y1);
    SetDispRect(x0, y0, x1, y1);
}

void HyScreen::SetRect(const IzVectorXY* p0, const IzVectorXY* p1) { SetRect(p0->x, p0->y, p1->x, p1->y); }

void HyScreen::SetDrawRect(float x0, float y0, float x1, float y1)
{
    Store(m_rect, x0, y0, x1, y1);
    // Width and height follow the rectangle and are stored here so that they cannot drift from it.
    // The distance is not recomputed, so a new width changes the angle that GetPerspective reports
    // until SetPerspective is called again.
    m_width = x1 - x0;
    m_height = y1 - y0;
}

void HyScreen::SetDrawRect(const IzVectorXY* p0, const IzVectorXY* p1) { SetDrawRect(p0->x, p0->y, p1->x, p1->y); }

// Affects only the viewport and scissor set in _setup; projection and the inside tests use the
// draw rectangle.
void HyScreen::SetDispRect(float x0, float y0, float x1, float y1) { Store(m_dispRect, x0, y0, x1, y1); }

void HyScreen::SetDispRect(const IzVectorXY* p0, const IzVectorXY* p1) { SetDispRect(p0->x, p0->y, p1->x, p1->y); }

void HyScreen::AddRect(float x0, float y0, float x1, float y1)
{
    // Each edge moves by its own offset, so equal offsets shift the rectangle and others resize
    // it: adding (10, 10, -10, -10) to (0, 0, 640, 480) gives (10, 10, 630, 470), 620 wide and 460
    // high. The display rectangle stays.
    SetDrawRect(m_rect[0] + x0, m_rect[1] + y0, m_rect[2] + x1, m_rect[3] + y1);
}

void HyScreen::AddRect(const IzVectorXY* p0, const IzVectorXY* p1) { AddRect(p0->x, p0->y, p1->x, p1->y); }

void HyScreen::GetRect(float* x0, float* y0, float* x1, float* y1) const
{
    *x0 = m_rect[0];
    *y0 = m_rect[1];
    *x1 = m_rect[2];
    *y1 = m_rect[3];
}

void HyScreen::GetRect(IzVectorXY* p0, IzVectorXY* p1) const { GetRect(&p0->x, &p0->y, &p1->x, &p1->y); }

void HyScreen::GetDispRect(float* x0, float* y0, float* x1, float* y1) const
{
    *x0 = m_dispRect[0];
    *y0 = m_dispRect[1];
    *x1 = m_dispRect[2];
    *y1 = m_dispRect[3];
}

void HyScreen::GetSize(float* width, float* height) const
{
    *width = m_width;
    *height = m_height;
}

float HyScreen::GetWidth() const { return m_width; }
float HyScreen::GetHeight() const { return m_height; }

void HyScreen::SetCenter(float x, float y) { m_center = {x, y}; }
void HyScreen::GetCenter(float* x, float* y) const { Get(m_center, x, y); }
void HyScreen::SetCenter2D(float x, float y) { m_center2D = {x, y}; }
void HyScreen::GetCenter2D(float* x, float* y) const { Get(m_center2D, x, y); }
void HyScreen::SetAspect(float x, float y) { m_aspect = {x, y}; }
void HyScreen::GetAspect(float* x, float* y) const { Get(m_aspect, x, y); }
void HyScreen::SetAspect2D(float x, float y) { m_aspect2D = {x, y}; }
void HyScreen::GetAspect2D(float* x, float* y) const { Get(m_aspect2D, x, y); }

void HyScreen::SetClippingNear(float z) { m_clipNear = z; }
float HyScreen::GetClippingNear() const { return m_clipNear; }
void HyScreen::SetClippingFar(float z) { m_clipFar = z; }
float HyScreen::GetClippingFar() const { return m_clipFar; }

void HyScreen::SetPerspective(int angle)
{
    // Angle 0 has no finite distance, so it selects the orthographic state; a later call with
    // another angle leaves it again.
    if (angle == 0) {
        m_orthographic = 1;
        m_distance = 0.0f;
        return;
    }
    m_orthographic = 0;
    // Angles are 16-bit units with 65536 to a full turn. For 16384 (90 degrees) the half angle's
    // tangent is 1, and a width of 640 gives a distance of 320.
    m_distance = m_width / (2.0f * KfTan(angle / 2));
}

int HyScreen::GetPerspective() const
{
    if (m_orthographic)
        return 0;
    // The inverse of SetPerspective with the present width: 640 / 320 * 0.5 is 1, whose arc
    // tangent is 8192, and doubled that is 16384.
    return 2 * KfArcTan(m_width / m_distance * 0.5f);
}

void HyScreen::AddPerspective(int angle)
{
    // A sum of exactly 0 switches to orthographic, after which further additions do nothing until
    // SetPerspective gets a non-zero angle.
    if (!m_orthographic)
        SetPerspective(GetPerspective() + angle);
}

void HyScreen::SetDistance(float distance)
{
    if (!m_orthographic)
        m_distance = distance;
}

void HyScreen::AddDistance(float distance)
{
    if (!m_orthographic)
        m_distance += distance;
}

float HyScreen::GetDistance() const { return m_orthographic ? 0.0f : m_distance; }

bool HyScreen::_project(const KfMatrixNNGL* matrix, const KfVectorNNGL* point, float* x, float* y) const
{
    KfVectorNNGL q;
    KfCalcPoint(&q, matrix, point);
    // The view looks down -z: visible depths are negative.
    if (q.z > -m_clipNear || q.z < -m_clipFar)
        return false;
    // A depth of 0 gets past the clip test only when the near distance is 0 or less; the branch
    // avoids dividing by it.
    if (q.z != 0.0f) {
        *y = m_center.y + m_aspect.y * (q.y * m_distance / q.z);
        *x = m_center.x - m_aspect.x * (q.x * m_distance / q.z);
    } else {
        *y = m_center.y + q.y * m_distance * m_aspect.y;
        *x = m_center.x - q.x * m_distance * m_aspect.x;
    }
    return true;
}

int HyScreen::_inside(float x, float y) const
{
    // All four edges count as inside, so with a rectangle from 0 to 640 an x of 640 still passes.
    return m_rect[0] <= x && x <= m_rect[2] && m_rect[1] <= y && y <= m_rect[3] ? 1 : 0;
}

int HyScreen::CalculateProjection(const KfMatrixNNGL* matrix, const KfVectorNNGL* point, float* x, float* y) const
{
    float sx, sy;
    // An answer of 0 has two meanings. Outside the clip planes the outputs are left untouched;
    // between them but off the draw rectangle they are still written. Callers that use the
    // position must allow for both.
    if (!_project(matrix, point, &sx, &sy))
        return 0;
    *x = sx;
    *y = sy;
    return _inside(sx, sy);
}

int HyScreen::CalculateProjection(const KfMatrixNNGL* matrix, const KfVectorNNGL* point, KfVectorNNGL* out) const
{
    float sx, sy;
    if (!_project(matrix, point, &sx, &sy))
        return 0;
    out->x = sx;
    out->y = sy;
    out->z = 0.0f;
    return _inside(sx, sy);
}

int HyScreen::CheckInnerProjection(const KfMatrixNNGL* matrix, const KfVectorNNGL* point) const
{
    float x, y;
    return CalculateProjection(matrix, point, &x, &y);
}

int HyScreen::CheckInnerSphere(const KfMatrixNNGL* matrix, const KfVectorNNGL* centre, float radius) const
{
    KfVectorNNGL q;
    KfCalcPoint(&q, matrix, centre);
    // The sphere is out when even its deepest point lies before the near plane, or when its
    // nearest point lies beyond the far plane. The second test is negated so that a NaN depth also
    // counts as out.
    if (q.z - radius > -m_clipNear || !(q.z + radius >= -m_clipFar))
        return 0;
    // Measured at the sphere's nearest depth, the four values below are the bottom,
    // top, right and left edges of its image (screen y grows downward).
    const float ky = m_aspect.y * m_distance / (q.z - radius);
    const float kx = -m_aspect.x * m_distance / (q.z - radius);
    if (m_center.y + (q.y - radius) * ky < m_rect[1] || m_center.y + (q.y + radius) * ky > m_rect[3])
        return 0;
    return m_center.x + (q.x + radius) * kx >= m_rect[0] && m_center.x + (q.x - radius) * kx <= m_rect[2] ? 1 : 0;
}

void HyScreen::_setup()
{
    nngScreen[kScreenCenterX] = m_center.x;
    nngScreen[kScreenCenterY] = m_center.y;
    nngScreen[kScreenWidth] = m_width;
    nngScreen[kScreenHeight] = m_height;
    // Clip coordinates name the last pixel rather than the size: a 640 by 480 screen ends at 639
    // and 479.
    const float clip[4] = {0.0f, 0.0f, m_width - 1.0f, m_height - 1.0f};
    nnSetClipScreenCoordinates(clip);
    nnSetUserUniformGL(kUniformScreenEdge, m_width - 1.0f, m_height - 1.0f, 0.0f, 0.0f);
    // The casts cut off fractions, and width and height are cut after the subtraction, from the
    // exact edges.
    const GLint x = GLint(m_dispRect[0]);
    const GLint y = GLint(m_dispRect[1]);
    const GLsizei w = GLsizei(m_dispRect[2] - m_dispRect[0]);
    const GLsizei h = GLsizei(m_dispRect[3] - m_dispRect[1]);
    const NnGlTable& gl = nnGetGlTable();
    gl.Viewport(x, y, w, h);
    gl.Scissor(x, y, w, h);
}

void HyScreen::_clippingRect(IzVectorXY* rect) const
{
    const float right = HySystemGetDisplayWidth() - 1.0f;
    const float bottom = HySystemGetDisplayHeight() - 1.0f;
    // Works in place, with rect[0] as the top left corner and rect[1] as the bottom right. Each
    // corner is limited on one side only: the first is raised to 0, the second lowered to the last
    // display pixel, so on a 640-wide display (-5, 700) becomes (0, 639) in x.
    if (rect[0].x < 0.0f)
        rect[0].x = 0.0f;
    if (rect[0].y < 0.0f)
        rect[0].y = 0.0f;
    if (rect[1].x > right)
        rect[1].x = right;
    if (rect[1].y > bottom)
        rect[1].y = bottom;
}

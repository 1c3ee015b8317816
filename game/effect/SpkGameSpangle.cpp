/*
 * Draw nodes that do work at their turn in the sorted draw, plus a texture-list copy. For the copy
 * node, SetCopyParam stores the settings, the sort-key queries run Place, which also writes the
 * node's colour and layer, and ServerDraw picks a rectangle by kind and copies frame-buffer pixels
 * into the buffer's texture. The light node overwrites the renderer's light 0, and the post-effect
 * node passes its matrix to its owner. The projection code reads the global current environment,
 * so that must be the one being drawn.
 */
#include "game/effect/SpkGameSpangle.h"

#include <cmath>
#include <cstring>

#include "game/frame/render/LightMgr.h"
#include "nn/SpkBufferManager.h"
#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nnlib/Camera/nnCamera.h"
#include "nnlib/Light/nnLight.h"
#include "nnlib/Texture/nnTexList.h"
#include "nnlib/nnGL.h"

namespace {

// Whole part toward zero; beyond the integer range clamped, NaN as 0, so that a
// projection through w = 0 gives a rectangle the clipping throws away.
int WholePart(float v)
{
    if (std::isnan(v)) {
        return 0;
    }
    // As a float this constant is 2^31, so the test also stops that value; the largest float below
    // it, 2147483520, still fits an int.
    if (v >= 2147483647.0f) {
        return INT32_MAX;
    }
    if (v <= -2147483648.0f) {
        return INT32_MIN;
    }
    return int(v);
}

float Distance(const SpMatrix& world, SpkCamera* camera)
{
    SpVector p;
    camera->GetPosition(&p);
    const float dx = world.m[12] - p.x, dy = world.m[13] - p.y, dz = world.m[14] - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Depth of the translation in front of the camera, at least 0.
float Depth(const SpMatrix& world, SpkCamera* camera)
{
    SpVector t, view;
    t.x = world.m[12];
    t.y = world.m[13];
    t.z = world.m[14];
    t.w = 1.0f;
    SpkMatrixCalcPoint(&view, camera->GetMatrix(), &t);
    // The camera looks down negative z in view space: a point at z = -5 has depth 5, and one at z
    // = 3 is behind and gives 0.
    return view.z < 0.0f ? -view.z : 0.0f;
}

// Copies w x h pixels from window (wx, wy) into the list's first texture at (tx, ty).
void CopyInto(const _NNS_TEXLIST* list, int tx, int ty, int wx, int wy, int w, int h)
{
    const NnGlTable& gl = nnGetGlTable();
    gl.Enable(GL_TEXTURE_2D);
    gl.BindTexture(GL_TEXTURE_2D, list->entries[0].texture);
    gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, tx, ty, wx, wy, w, h);
    gl.Disable(GL_TEXTURE_2D);
}

void Viewport(GLint out[4])
{
    out[0] = out[1] = out[2] = out[3] = 0;
    nnGetGlTable().GetIntegerv(GL_VIEWPORT, out);
}

// Clips [pos, pos + size) to [0, limit) the way the copy does: the far side first,
// then the near side; false when the size is then negative.
bool Clip(int64_t& pos, int64_t& size, int64_t limit)
{
    // With limit 640, pos 600 and size 100 give size 40; pos -10 and size 50 give pos 0 and size
    // 40; pos 700 and size 50 give size -60 and false. A size of exactly 0 still returns true.
    if (pos + size > limit) {
        size = limit - pos;
    }
    if (pos < 0) {
        size += pos;
        pos = 0;
    }
    return size >= 0;
}

// out = a * b over all four rows, as the GL matrix stack multiplies: a projection's
// last row is not the affine one the layer's own product assumes.
void Multiply44(SpMatrix* out, const SpMatrix& a, const SpMatrix& b)
{
    // The product is built in a local because out may be one of the inputs, as in CalcProjection's
    // second call.
    SpMatrix r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            r.m[row + 4 * c] = a.m[row] * b.m[4 * c] + a.m[row + 4] * b.m[4 * c + 1] + a.m[row + 8] * b.m[4 * c + 2] +
                               a.m[row + 12] * b.m[4 * c + 3];
        }
    }
    *out = r;
}

} // namespace

_NNS_TEXLIST* SpkGameBufferTexList(int buffer)
{
    // Only the texture kinds (texture, render texture, frame buffer: words 1 to 3) hold
    // a list; a program's entry holds its handle, which is no address.
    unsigned int word = 0;
    auto* list = static_cast<_NNS_TEXLIST*>(SpkBufferManagerGetData(buffer, &word));
    if (!list || word < 1 || word > 3 || list->count < 1 || !list->entries) {
        return nullptr;
    }
    return list;
}

void CopyTextureX(_NNS_TEXLIST* texlist, int w, int h)
{
    if (!texlist || texlist->count < 1 || !texlist->entries) {
        return;
    }
    CopyInto(texlist, 0, 0, 0, 0, w, h);
}

// --- Copy-texture node ------------------------------------------------------------------

SpkSpangleCopyTexture::SpkSpangleCopyTexture()
    : m_buffer(0), m_kind(0), m_scale(0.0f), m_width(0), m_height(0), m_sortMode(0), m_sortOffset(0.0f)
{
}

// Width and height are the whole rectangle for kind 0, but only the clipping limits for kinds 1
// and 2.
void SpkSpangleCopyTexture::SetCopyParam(int buffer, int kind, float scale, int sortMode, float sortOffset, int width,
                                         int height)
{
    m_buffer = buffer;
    m_kind = kind;
    m_scale = scale;
    m_sortMode = sortMode;
    m_sortOffset = sortOffset;
    m_width = width;
    m_height = height;
}

// Turns a distance into a sort key and, as a side effect, sets the colour and layer of the mode.
// For d = 50, mode 0 gives 50.01, mode 4 gives 0.01 whatever the distance, and mode 6 with
// m_sortOffset 2 gives 52.
float SpkSpangleCopyTexture::Place(float d)
{
    struct Mode {
        float offset;
        bool fixed; // the key is the offset alone
        float alpha;
        uint8_t layer;
    };
    // Modes 6 and 7 take the authored offset.
    static const Mode kModes[8] = {
        {0.01f, false, 0.99f, SPK_GAME_LAYER_TRANSLUCENT}, {-0.01f, false, 0.99f, SPK_GAME_LAYER_TRANSLUCENT},
        {-0.01f, false, 1.0f, SPK_GAME_LAYER_OPAQUE},      {0.01f, false, 1.0f, SPK_GAME_LAYER_OPAQUE},
        {0.01f, true, 0.99f, SPK_GAME_LAYER_TRANSLUCENT},  {999999.0f, true, 1.0f, SPK_GAME_LAYER_OPAQUE},
        {0.0f, false, 0.99f, SPK_GAME_LAYER_TRANSLUCENT},  {0.0f, false, 1.0f, SPK_GAME_LAYER_OPAQUE},
    };
    // An unknown mode must not index the table; it keeps the plain distance and leaves colour and
    // layer as they were.
    if (m_sortMode < 0 || m_sortMode > 7) {
        return d;
    }
    const Mode& m = kModes[m_sortMode];
    m_generalColor.r = m_generalColor.g = m_generalColor.b = 1.0f;
    m_generalColor.a = m.alpha;
    m_passFlags = m.layer;
    if (m.fixed) {
        return m.offset;
    }
    return d + (m_sortMode >= 6 ? m_sortOffset : m.offset);
}

float SpkSpangleCopyTexture::GetDistanceToCamera(SpkCamera* camera)
{
    return camera ? Place(Distance(m_world, camera)) : 0.0f;
}

float SpkSpangleCopyTexture::GetZDistanceToCamera(SpkCamera* camera)
{
    return camera ? Place(Depth(m_world, camera)) : 0.0f;
}

// On a screen 640 wide, row(0) / w = 0.5 gives x = 320 + 160 = 480. The result is written while in
// is still being read, so out and in must be different vectors. A w of 0 is not caught here: it
// yields infinities or NaN, which WholePart later turns into integers.
SpVector* SpkSpangleCopyTexture::SpVectorProjection(SpVector* out, const float m[16], const SpVector* in)
{
    const float W = _gpCurrentEnv ? float(_gpCurrentEnv->m_screenWidth) : 0.0f;
    const float H = _gpCurrentEnv ? float(_gpCurrentEnv->m_screenHeight) : 0.0f;
    auto row = [&](int i) { return m[i] * in->x + m[i + 4] * in->y + m[i + 8] * in->z + m[i + 12]; };
    const float w = row(3);
    out->z = row(2) / w;
    out->w = w;
    out->x = W * 0.5f + row(0) / w * (W * 0.5f);
    out->y = H * 0.5f + row(1) / w * (H * 0.5f);
    return out;
}

int SpkSpangleCopyTexture::CalcProjection(const SpMatrix* m, float* x, float* y, float* extentX, float* extentY)
{
    SpkEnv* env = _gpCurrentEnv;
    // On this early return the outputs are not written, so callers must initialise them, as
    // ServerDraw does.
    if (!env || !env->m_camera || !m) {
        return 0;
    }
    const SpkCamera* c = env->m_camera;
    NNS_CAMERA_TARGET_UPVECTOR camera{};
    camera.head.position = NNS_VECTOR{c->m_position.x, c->m_position.y, c->m_position.z};
    camera.target = NNS_VECTOR{c->m_target.x, c->m_target.y, c->m_target.z};
    camera.up = NNS_VECTOR{c->m_up.x, c->m_up.y, c->m_up.z};
    SpMatrix view, full;
    SpkMatrixUnit(&view);
    nnMakeTargetUpVectorCameraViewMatrix(&view, &camera);
    Multiply44(&full, env->m_projection, view);
    Multiply44(&full, full, *m);

    SpVector origin{}, p;
    origin.w = 1.0f;
    SpVectorProjection(&p, full.m, &origin);
    *x = p.x;
    *y = p.y;
    int flag = p.z < 0.0f;
    if (!extentX || !extentY) {
        return flag;
    }
    float ex = 0.0f, ey = 0.0f;
    bool ahead = false, behind = false;
    for (int i = 0; i < 8; ++i) {
        SpVector corner{}, q;
        // The low three bits of i choose the signs: i = 5 is the corner (1, -1, 1).
        corner.x = i & 1 ? 1.0f : -1.0f;
        corner.y = i & 2 ? 1.0f : -1.0f;
        corner.z = i & 4 ? 1.0f : -1.0f;
        corner.w = 1.0f;
        SpVectorProjection(&q, full.m, &corner);
        // Half extents, measured from the projected origin; fmax drops a NaN operand, so a corner
        // with an undefined position does not spoil the maximum.
        ex = std::fmax(ex, std::fabs(q.x - p.x));
        ey = std::fmax(ey, std::fabs(q.y - p.y));
        behind |= q.z < 0.0f;
        ahead |= q.z > 0.0f;
    }
    flag |= behind;
    // Corners on both sides of depth 0 make the projected size meaningless, so a huge one stands
    // in. At scale 1 with x = 320 the span is -499680 to 500320, which the clipping cuts to the
    // full width.
    if (ahead && behind) {
        ex = ey = 1000000.0f;
    }
    *extentX = ex;
    *extentY = ey;
    return flag;
}

int SpkSpangleCopyTexture::CopyTexture(void* texlist, int x, int y, int w, int h)
{
    auto* list = static_cast<_NNS_TEXLIST*>(texlist);
    if (!list || list->count < 1 || !list->entries) {
        return 0;
    }
    // 64-bit values, since a clamped INT32_MAX size added to a positive position would overflow an
    // int inside Clip.
    int64_t px = x, py = y, pw = w, ph = h;
    if (!Clip(px, pw, m_width) || !Clip(py, ph, m_height)) {
        return 0;
    }
    GLint vp[4];
    Viewport(vp);
    // The viewport offset goes only to the window side: a texel keeps the position its pixel has
    // inside the viewport.
    CopyInto(list, int(px), int(py), int(px + vp[0]), int(py + vp[1]), int(pw), int(ph));
    return 1;
}

void SpkSpangleCopyTexture::ServerDraw(unsigned char)
{
    _NNS_TEXLIST* list = SpkGameBufferTexList(m_buffer);
    if (!list) {
        return;
    }
    float x = 0.0f, y = 0.0f, ex = 0.0f, ey = 0.0f;
    switch (m_kind) {
    case 0: {
        // Kind 0 skips CopyTexture and its clipping, so negative sizes, which GL rejects, are
        // stopped here.
        if (m_width < 0 || m_height < 0) {
            return;
        }
        GLint vp[4];
        Viewport(vp);
        CopyInto(list, 0, 0, vp[0], vp[1], m_width, m_height);
        return;
    }
    case 1: {
        if (!CalcProjection(&m_world, &x, &y, &ex, &ey)) {
            return;
        }
        // ex is a half extent, so scale 2 covers the full projected cube: x = 320 and ex = 50 give
        // a width of 100 starting at 270.
        const float sw = ex * m_scale, sh = ey * m_scale;
        CopyTexture(list, WholePart(x - 0.5f * sw), WholePart(y - 0.5f * sh), WholePart(sw), WholePart(sh));
        return;
    }
    case 2: {
        if (!CalcProjection(&m_world, &x, &y, nullptr, nullptr)) {
            return;
        }
        const float s = m_scale;
        CopyTexture(list, WholePart(x - 0.5f * s), WholePart(y - 0.5f * s), WholePart(s), WholePart(s));
        return;
    }
    default:
        return;
    }
}

// --- Force-light node -------------------------------------------------------------------

SpkSpangleForceLight::SpkSpangleForceLight() : m_pass(8), m_model(nullptr) {}

float SpkSpangleForceLight::GetDistanceToCamera(SpkCamera* camera)
{
    if (!camera) {
        return 0.0f;
    }
    return Distance(m_world, camera) + (m_pass == 8 ? 0.001f : -0.001f);
}

float SpkSpangleForceLight::GetZDistanceToCamera(SpkCamera*) { return m_pass == 8 ? 100000.0f : 0.0f; }

// Nothing here restores the previous light, so later drawing uses this one until something else
// sets it.
void SpkSpangleForceLight::ServerDraw(unsigned char)
{
    if (!pLightMgr) {
        return;
    }
    float r = 0.0f, g = 0.0f, b = 0.0f;
    pLightMgr->GetGlobalAmbient(2, &r, &g, &b);
    nnSetAmbientColor(r, g, b);
    // A light that is off leaves the ambient colour as the light's and no direction.
    KfVectorNNGL dir{};
    float lr = r, lg = g, lb = b;
    if (pLightMgr->GetParallelLight(2, 0, &lr, &lg, &lb, &dir)) {
        r = lr, g = lg, b = lb;
    } else {
        dir = KfVectorNNGL{};
    }
    NNS_VECTOR d{-dir.x, -dir.y, -dir.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A zero direction, as from a light that is off, is left as it is rather than divided by zero.
    if (length > 0.0f) {
        d = NNS_VECTOR{d.x / length, d.y / length, d.z / length};
    }
    const float color[4] = {r, g, b, 1.0f};
    NNS_LIGHT_PARALLEL light{};
    nnSetUpParallelLight(&light, color, 1.0f, &d);
    nnSetLight(0, &light, NND_LIGHT_PARALLEL);
    nnSetLightSwitch(0, 1);
    nnPutLightSettings();
}

// --- Post-effect node -------------------------------------------------------------------

SpkSpanglePostEffect::SpkSpanglePostEffect() : m_owner(nullptr) {}

float SpkSpanglePostEffect::GetDistanceToCamera(SpkCamera* camera)
{
    return camera ? Distance(m_world, camera) : 0.0f;
}

void SpkSpanglePostEffect::ServerDraw(unsigned char)
{
    // m_owner is a plain pointer that the node does not own; an owner destroyed before the node
    // has to clear it first.
    if (m_owner) {
        m_owner->DrawSpangleCall(&m_world);
    }
}

// --- Texture-list copy ------------------------------------------------------------------

SpkEssenceTextureSwap::~SpkEssenceTextureSwap()
{
    // The records name the source's GL textures: the base would delete them.
    m_texList = nullptr;
}

bool SpkEssenceTextureSwap::CopyFrom(const SpkEssenceTextureBase* source)
{
    const _NNS_TEXLIST* from = source ? source->m_texList : nullptr;
    // Counts whose record block would not fit the 32-bit size are refused.
    if (!from || from->count < 0 || uint32_t(from->count) > (0xFFFFFFFFu - 8u) / sizeof(_NNS_TEXINFO) ||
        (from->count > 0 && !from->entries)) {
        return false;
    }
    const int n = from->count;
    const unsigned words = unsigned(n) * 4u;
    m_widths = static_cast<uint32_t*>(SpkHeapAlloc(words, 0));
    m_heights = static_cast<uint32_t*>(SpkHeapAlloc(words, 0));
    if (!_LayOutList(n) || (n > 0 && (!m_widths || !m_heights))) {
        // The records are not filled yet; dropping the list first keeps the release from deleting
        // textures named by them.
        m_texList = nullptr;
        _Release();
        return false;
    }
    std::memcpy(m_texList->entries, from->entries, size_t(n) * sizeof(_NNS_TEXINFO));
    for (int i = 0; i < n; ++i) {
        m_widths[i] = source->m_widths ? source->m_widths[i] : 0;
        m_heights[i] = source->m_heights ? source->m_heights[i] : 0;
    }
    AttachChunkData(nullptr);
    return true;
}

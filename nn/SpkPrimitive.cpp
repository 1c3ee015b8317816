/*
 * Draws effect primitives through the nn renderer and direct GL calls, and runs the spangle that
 * queues them. A draw goes in a fixed order: kind, texture and blend are recorded in
 * _gSpkPrimitive, SpkPrimitiveBegin starts the kind and applies the attribute bits, a draw
 * function sends vertices, and SpkPrimitiveEnd turns the masks and depth test back on. Texture and
 * blend requests that match the cache send nothing, so code that changes that state elsewhere has
 * to mark or clear the cache. SpkSpanglePrimitive wraps this sequence in its private SetUp and
 * plays its queue back in ServerDraw, emptying it as it goes.
 */
#include "nn/SpkPrimitive.h"

#include "nnlib/nnGL.h"

#include <cmath>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "nnlib/Fog/nnFog.h"
#include "nnlib/Texture/nnTexList.h"

// The null texture with number -1 makes the first real texture request miss the cache. Blend
// starts as normal, so a first request for normal blending sends nothing.
_spkPrimitiveState _gSpkPrimitive = {SPK_PRIM_NONE, 0, 0, 0, nullptr, -1, SPK_PRIM_BLEND_NORMAL, 0};

namespace {

const NnGlTable& GL() { return nnGetGlTable(); }

constexpr uint32_t kTagTexture = SpkMakeTag("TEX ");

void Color(uint32_t rgba)
{
    // Each cast keeps the low 8 bits: 0xFF8000C0 becomes red 255, green 128, blue 0, alpha 192.
    GL().Color4ub(GLubyte(rgba >> 24), GLubyte(rgba >> 16), GLubyte(rgba >> 8), GLubyte(rgba));
}

// The primitive mode of a kind, begun in the renderer.
void BeginKind(uint8_t kind)
{
    switch (kind) {
    case SPK_PRIM_3D_STRIP:
    case SPK_PRIM_3D_PARTICLE: {
        const float diffuse[4] = {1.0f, 1.0f, 1.0f, 0.7f};
        const float ambient[3] = {0.2f, 0.2f, 0.2f};
        nnSetPrimitive3DMaterial(diffuse, ambient, 0.5f);
        nnBeginDrawPrimitive3D(NND_PRIM3D_FORMAT_PCT, 1, 0, 0);
        break;
    }
    case SPK_PRIM_2D_TEXTURED: nnBeginDrawPrimitive2D(NND_PRIM2D_FORMAT_PCT, 1); break;
    case SPK_PRIM_2D_COLORED: nnBeginDrawPrimitive2D(NND_PRIM2D_FORMAT_PC, 1); break;
    // SPK_PRIM_NONE ends up here. SpkPrimitiveEnd leaves that kind behind, so every primitive
    // needs its own SpkPrimitiveSetType before SpkPrimitiveBegin.
    default: break;
    }
}

// Selects texture `number` of the essence's list for primitives. A number past the
// list's end selects nothing rather than reading beyond it.
void SelectTexture(SpkEssenceBase* essence, int32_t number)
{
    _NNS_TEXLIST* list = _spkEssenceTextureList(essence);
    // An essence without a texture list leaves the renderer's earlier selection in place.
    if (!list)
        return;
    if (number >= 0 && number < list->count)
        nnSetPrimitiveTexNum(list, number);
    else
        nnSetPrimitiveTexNum(nullptr, -1);
    nnSetPrimitiveTexState(0, 0, 0, 0);
}

// Depth writing and depth testing are only switched off here; SpkPrimitiveEnd switches them on
// again from the same bits. The colour mask is set both ways, which also overrides an earlier
// SpkPrimitiveSetUpAlphaMaskMode.
void ApplyAttributes(uint32_t attributes)
{
    if (attributes & SPK_PRIM_ATTR_NO_DEPTH_WRITE)
        GL().DepthMask(GL_FALSE);
    if (attributes & SPK_PRIM_ATTR_NO_ALPHA_WRITE)
        GL().ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    else
        GL().ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (attributes & SPK_PRIM_ATTR_NO_DEPTH_TEST)
        GL().Disable(GL_DEPTH_TEST);
}

// A model draw leaves its own texture and blend in GL: the cached state is sent again.
void Reestablish()
{
    _spkPrimitiveState& st = _gSpkPrimitive;
    // With no cached texture the objectDrawn mark stays set, so the work is put off to a later
    // SpkPrimitiveBegin that has one.
    if (!st.texture)
        return;
    SpkEssenceBase* texture = st.texture;
    const int32_t number = st.textureNumber;
    const uint32_t blend = st.blendMode;
    const uint32_t attributes = st.attributes;
    // Clearing the cache sets its blend mode to 0, so the next call sees a difference and really
    // sends the saved mode. Kind and savedFog survive the clearing.
    SpkPrimitiveCleanup();
    SpkPrimitiveSetUpBlendMode(blend);
    // SpkPrimitiveEnd reads these bits to decide what to turn back on; left at 0, a disabled depth
    // test or mask would stay disabled after the primitive.
    st.attributes = attributes;
    st.texture = texture;
    st.textureNumber = number;
    SelectTexture(texture, number);
    BeginKind(st.kind);
    st.objectDrawn = 0;
}

// Environment matrix times m (the environment's alone without m; identity for an
// environment without a stack).
void ModelView(SpMatrix* out, SpkEnv* env, const SpMatrix* m)
{
    SpMatrix unit;
    const SpMatrix* current = env->GetCurrentMatrix();
    if (!current) {
        SpkMatrixUnit(&unit);
        current = &unit;
    }
    if (m)
        SpkMatrixMul(out, current, m);
    else
        SpkMatrixCopy(out, current);
}

bool Drawing3D() { return _gpCurrentEnv && !_gpCurrentEnv->m_shadowMapDraw; }

float AxisLength(float a, float b, float c) { return std::sqrt(a * a + b * b + c * c); }

// The sprite quad of four pixel-space vertices: centred between vertex 0 and
// vertices 2 (x) and 1 (y), moved by m's translation and stretched by its X and Y axes.
void DrawSpriteQuad(const SpkEnv* env, const _spkPrimitivePolygon* v, const SpMatrix* m)
{
    float hx = (v[2].x - v[0].x) * 0.5f, hy = (v[1].y - v[0].y) * 0.5f;
    float cx = v[0].x + hx, cy = v[0].y + hy;
    if (m) {
        cx += m->m[12];
        cy += m->m[13];
        hx *= AxisLength(m->m[0], m->m[1], m->m[2]);
        hy *= AxisLength(m->m[4], m->m[5], m->m[6]);
    }
    _spkPrimitivePolygon q[4];
    const float sx[4] = {-1, -1, 1, 1}, sy[4] = {-1, 1, -1, 1};
    for (int i = 0; i < 4; ++i) {
        q[i] = v[i];
        q[i].x = cx + sx[i] * hx;
        q[i].y = cy + sy[i] * hy;
    }
    _spkDrawPixelStrip(env, q, 4);
}

} // namespace

_NNS_TEXLIST* _spkEssenceTextureList(SpkEssenceBase* essence)
{
    // The tag is tested before the read below, because only a texture essence holds a list pointer
    // at that place.
    if (!essence || reinterpret_cast<SpkBase*>(essence)->m_tag != kTagTexture)
        return nullptr;
    // The pointer is copied as bytes from a computed offset, so texture essences must keep the
    // list directly behind SpkBase.
    _NNS_TEXLIST* list;
    __builtin_memcpy(&list, reinterpret_cast<const char*>(essence) + sizeof(SpkBase), sizeof list);
    return list;
}

// Only records the kind; the renderer hears of it in SpkPrimitiveBegin.
void SpkPrimitiveSetType(unsigned char kind)
{
    if (_gSpkPrimitive.kind != kind) {
        _gSpkPrimitive.kind = kind;
        _gSpkPrimitive.changed = 1;
    }
}

// Kind, texture and blend must be set before this call: the kind selects what is begun, and the
// blend decides whether a 3D kind is begun without fog. Attributes are applied last, after any
// re-sending of state.
void SpkPrimitiveBegin(unsigned int attributes)
{
    _spkPrimitiveState& st = _gSpkPrimitive;
    st.changed = 1;
    st.attributes = attributes;
    st.savedFog = nnGetFogSwitch();
    const bool threeD = st.kind == SPK_PRIM_3D_STRIP || st.kind == SPK_PRIM_3D_PARTICLE;
    // Fog would tint screen-space work and brighten additive glows.
    if (st.kind == SPK_PRIM_2D_TEXTURED || st.kind == SPK_PRIM_2D_COLORED || (threeD && nnGetPrimitiveBlend() == 0))
        nnSetFogSwitch(0);
    BeginKind(st.kind);
    st.changed = 0;
    if (st.objectDrawn)
        Reestablish();
    ApplyAttributes(attributes);
    // Fog is off only while the kind is begun; the caller's setting is back before any vertex is
    // sent.
    nnSetFogSwitch(st.savedFog);
}

// Relies on the attributes stored by SpkPrimitiveBegin, so SpkPrimitiveCleanup must not run
// between the two: it zeroes them, and the switched-off states would not be turned on again.
void SpkPrimitiveEnd()
{
    _spkPrimitiveState& st = _gSpkPrimitive;
    if (st.attributes & SPK_PRIM_ATTR_NO_DEPTH_WRITE)
        GL().DepthMask(GL_TRUE);
    if (st.attributes & SPK_PRIM_ATTR_NO_ALPHA_WRITE)
        GL().ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (st.attributes & SPK_PRIM_ATTR_NO_DEPTH_TEST)
        GL().Enable(GL_DEPTH_TEST);
    st.kind = SPK_PRIM_NONE;
    nnSetFogSwitch(st.savedFog);
}

void SpkPrimitiveSetUpTexture(SpkEssenceBase* essence, unsigned int number, int, int)
{
    _spkPrimitiveState& st = _gSpkPrimitive;
    // The comparison goes by pointer and number. If the contents of a list change under the same
    // essence, call SpkPrimitiveCleanup to have the texture selected again.
    if (essence == st.texture && int32_t(number) == st.textureNumber)
        return;
    st.texture = essence;
    st.textureNumber = int32_t(number);
    st.changed = 1;
    SelectTexture(essence, int32_t(number));
}

void SpkPrimitiveSetUpBlendMode(unsigned int mode)
{
    _spkPrimitiveState& st = _gSpkPrimitive;
    if (mode == st.blendMode)
        return;
    st.changed = 1;
    switch (mode) {
    case SPK_PRIM_BLEND_NORMAL: nnSetPrimitiveBlend(1); break;
    case SPK_PRIM_BLEND_ADD: nnSetPrimitiveBlend(0); break;
    case SPK_PRIM_BLEND_SUB: nnSetPrimitiveBlend(2); break;
    // An unknown mode sends nothing but is still recorded, so the next known mode counts as a
    // change and is sent.
    default: break;
    }
    st.blendMode = mode;
}

// Forgets the cached state without touching GL or the renderer. Afterwards the next texture and
// the next of the three blend modes are sent even if they equal the last ones.
int SpkPrimitiveCleanup()
{
    _spkPrimitiveState& st = _gSpkPrimitive;
    st.textureNumber = -1;
    st.texture = nullptr;
    st.attributes = 0;
    st.blendMode = 0;
    st.changed = 0;
    return 0;
}

void SpkPrimitiveCleanup2(unsigned int) { SpkPrimitiveCleanup(); }

// To be called after a model draw: the mark makes the next SpkPrimitiveBegin send the cached
// texture and blend again.
void SpkPopCurrentTexParameter() { _gSpkPrimitive.objectDrawn = 1; }

void SpkPrimitiveSetUpAlphaMaskMode(unsigned int alphaWrite)
{
    GL().ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, alphaWrite ? GL_TRUE : GL_FALSE);
}

void SpkPrimitiveDrawPolygonStrip(_spkPrimitivePolygon* v, unsigned int count, SpMatrix* m)
{
    SpkPrimitiveDrawPolygonStrip(v, count, 0, m);
}

void SpkPrimitiveDrawPolygonStrip(_spkPrimitivePolygon* v, unsigned int count, unsigned int perStrip, SpMatrix* m)
{
    if (!Drawing3D() || !v)
        return;
    SpMatrix mv;
    ModelView(&mv, _gpCurrentEnv, m);
    nnChangePrimitive3DMatrix(&mv);
    GL().Normal3f(0.0f, 0.0f, 1.0f);
    if (perStrip == 0) {
        nnDrawPrimitive3D(1, v, int32_t(count));
        return;
    }
    // Only full strips are drawn: 10 vertices at 4 per strip give strips at 0 and 4, and the last
    // 2 are dropped.
    for (unsigned int i = 0; i + perStrip <= count; i += perStrip)
        nnDrawPrimitive3D(1, v + i, int32_t(perStrip));
}

void SpkPrimitiveDrawParticle(_spkPrimitiveParticle* p, unsigned int count, SpMatrix* m)
{
    if (!Drawing3D() || !p)
        return;
    SpMatrix mv, unit;
    ModelView(&mv, _gpCurrentEnv, m);
    SpkMatrixUnit(&unit);
    // Centres are moved to eye space here on the CPU, so the renderer gets an identity matrix;
    // otherwise the transform would apply twice. The corners are then offset in eye x and y, which
    // keeps each quad facing the camera and its size unaffected by m.
    nnChangePrimitive3DMatrix(&unit);
    GL().Begin(GL_QUADS);
    for (unsigned int i = 0; i < count; ++i) {
        const _spkPrimitiveParticle& q = p[i];
        SpVector in, c;
        in.x = q.x;
        in.y = q.y;
        in.z = q.z;
        in.w = 1.0f;
        SpkMatrixCalcPoint(&c, &mv, &in);
        float s, k;
        SpkSinCos(&s, &k, q.rotation);
        const float hw = q.width * 0.5f, hh = q.height * 0.5f;
        // These are the half extents turned by the angle. Width 4 and height 2 unrotated give a =
        // d = 2 and b = e = 1, so the corners run top left, bottom left, bottom right, top right.
        // A quarter turn moves the top left corner from (-2, 1) to (-1, -2), which is
        // counterclockwise.
        const float a = hh * s + hw * k, b = k * hh - s * hw;
        const float d = hw * k - hh * s, e = s * hw + k * hh;
        Color(q.color);
        GL().TexCoord2f(q.ua, q.va);
        GL().Vertex3f(c.x - a, c.y + b, c.z);
        GL().TexCoord2f(q.ua, q.vb);
        GL().Vertex3f(c.x - d, c.y - e, c.z);
        GL().TexCoord2f(q.ub, q.vb);
        GL().Vertex3f(c.x + a, c.y - b, c.z);
        GL().TexCoord2f(q.ub, q.va);
        GL().Vertex3f(c.x + d, c.y + e, c.z);
    }
    GL().End();
}

// Solves the projection backwards for a fixed z. On a 640 by 480 screen, pixel (480, 120) gives X
// = 0.5 and Y = 0.5; a usual perspective matrix has P[11] = -1 and P[15] = 0, so w is 1, and with
// P[0] = 2 and no offsets out[0] is 0.25. Screen size, P[0] and P[5] must not be zero, and P is
// taken to have no x-y shear.
void _spkUnprojectPixel(const SpkEnv* env, float px, float py, float out[3])
{
    const float* P = env->m_projection.m;
    const float W = float(env->m_screenWidth), H = float(env->m_screenHeight);
    const float X = (px - W * 0.5f) * 2.0f / W;
    const float Y = (H * 0.5f - py) * 2.0f / H;
    const float z = -1.0f;
    const float w = P[11] * z + P[15];
    out[0] = (X * w - P[8] * z - P[12]) / P[0];
    out[1] = (Y * w - P[9] * z - P[13]) / P[5];
    out[2] = z;
}

// The points are in eye space already, so they land on their pixels only under an identity
// modelview matrix and the same projection as the environment's.
void _spkDrawPixelStrip(const SpkEnv* env, const _spkPrimitivePolygon* v, unsigned int count)
{
    GL().Begin(GL_TRIANGLE_STRIP);
    for (unsigned int i = 0; i < count; ++i) {
        float p[3];
        _spkUnprojectPixel(env, v[i].x, v[i].y, p);
        Color(v[i].color);
        GL().TexCoord2f(v[i].u, v[i].v);
        GL().Vertex3f(p[0], p[1], p[2]);
    }
    GL().End();
}

void SpkPrimitiveDrawTexturePolygonStrip2D(_spkPrimitivePolygon* v, unsigned int count, SpMatrix* m)
{
    if (!_gpCurrentEnv || !v)
        return;
    // Four vertices are taken as a sprite quad that m moves and stretches; with other counts m is
    // not used.
    if (count == 4)
        DrawSpriteQuad(_gpCurrentEnv, v, m);
    else
        _spkDrawPixelStrip(_gpCurrentEnv, v, count);
}

void SpkPrimitiveDrawTexturePolygonStrip2D(_spkPrimitivePolygon* v, unsigned int count, unsigned int group,
                                           SpMatrix* m)
{
    // DrawSpriteQuad reads four vertices per group, hence the minimum. Larger groups draw just
    // their first four, and an incomplete last group is skipped.
    if (!_gpCurrentEnv || !v || group < 4)
        return;
    for (unsigned int i = 0; i + group <= count; i += group)
        DrawSpriteQuad(_gpCurrentEnv, v + i, m);
}

void SpkPrimitiveDrawPolygonStrip2D(_spkPrimitivePolygon* v, unsigned int count, SpMatrix* m)
{
    if (!_gpCurrentEnv || !v || count == 0)
        return;
    // Disabling texturing acts on the active unit, so unit 0 is selected first.
    GL().ActiveTexture(GL_TEXTURE0);
    GL().Disable(GL_TEXTURE_2D);
    auto* work = static_cast<NNS_PRIM2D_PC*>(_spkAlloc(count * unsigned(sizeof(NNS_PRIM2D_PC))));
    if (!work)
        return;
    // Only the translation of m is used; scale and rotation have no effect on coloured 2D strips.
    const float tx = m ? m->m[12] : 0.0f, ty = m ? m->m[13] : 0.0f;
    for (unsigned int i = 0; i < count; ++i)
        work[i] = {v[i].x + tx, v[i].y + ty, v[i].color};
    nnDrawPrimitive2D(1, work, int32_t(count), -1.0f);
    _spkFree(work);
}

void SpkPrimitiveDrawLineStrip(_spkPrimitivePoint* points, SpColorReal* color, unsigned int count, SpMatrix* m)
{
    if (!Drawing3D() || !points || !color)
        return;
    SpMatrix mv;
    ModelView(&mv, _gpCurrentEnv, m);
    nnSetPrimitive3DMatrix(&mv);
    nnSetPrimitiveBlend(1);
    nnBeginDrawPrimitiveLine3D(&color->r, 0);
    // Points are taken in pairs, one segment each, so an odd last point is dropped: 5 points draw
    // 2 segments. The cast needs _spkPrimitivePoint to keep the layout of three packed floats.
    nnDrawPrimitiveLine3D(0, reinterpret_cast<const NNS_PRIM3D_P*>(points), int32_t(count & ~1u));
    nnEndDrawPrimitiveLine3D();
}

// ---------------------------------------------------------------------------
// The primitive spangle

SpkSpanglePrimitive::SpkSpanglePrimitive()
    : m_first{0, nullptr, nullptr}, m_head(nullptr), m_tail(nullptr), m_texture(nullptr), m_surface(0),
      m_ua(0.0f), m_va(0.0f), m_ub(1.0f), m_vb(1.0f),
      m_leaf{{-10, 10, 0, 0xFFFFFFFFu, 0, 0},
             {-10, -10, 0, 0xFFFFFFFFu, 0, 1},
             {10, 10, 0, 0xFFFFFFFFu, 1, 0},
             {10, -10, 0, 0xFFFFFFFFu, 1, 1}},
      m_halfWidth(10.0f), m_halfHeight(10.0f), m_current2DTexture(-1), m_reserved3{-1, -1}, m_reserved4(0)
{
    m_tag = SPK_TAG_SPANGLE_PRIMITIVE;
}

SpkSpanglePrimitive::~SpkSpanglePrimitive()
{
    // Entries queued but never drawn still hold nodes of the layer heap.
    for (_spkPrimQueueNode* n = m_head; n;) {
        _spkPrimQueueNode* next = n->next;
        // m_first is a member of the spangle, not a heap block, so it must not be freed.
        if (n != &m_first)
            _spkFree(n);
        n = next;
    }
}

// The first entry uses the built-in node m_first and later ones are allocated, so three entries
// cost two allocations. m_first is free exactly when m_head is null. Entries are added at the tail
// and drawn in queue order; a failed allocation leaves the queue as it was.
int SpkSpanglePrimitive::DrawPrimitiveEntry(unsigned int kind, void* data)
{
    if (!data)
        return 0;
    _spkPrimQueueNode* node = &m_first;
    if (m_head) {
        node = static_cast<_spkPrimQueueNode*>(_spkAlloc(sizeof(_spkPrimQueueNode)));
        if (!node)
            return 0;
    }
    node->kind = kind;
    node->data = data;
    node->next = nullptr;
    if (m_head)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    return 1;
}

int SpkSpanglePrimitive::AttachResource(SpkEssenceBase* essence)
{
    // Any essence is accepted here; whether it is a texture is checked when drawing, in SetUp.
    m_texture = essence;
    return 1;
}

// Every entry is spent by the first call, whatever the pass: those skipped for want of a texture
// are removed too, and a second call draws only the leaf. Even untextured 2D entries need
// m_texture to be set.
void SpkSpanglePrimitive::ServerDraw(unsigned char)
{
    if (!(m_drawFlags & SPK_DRAW_NO_LEAF))
        DrawLeafPolygon();
    for (_spkPrimQueueNode* n = m_head; n;) {
        _spkPrimQueueNode* next = n->next;
        if (n->data && m_texture) {
            switch (n->kind) {
            case SPK_PRIM_ENTRY_TEX3D: DrawTexture3DPolygon(static_cast<_spkPrimEntryTex3D*>(n->data)); break;
            case SPK_PRIM_ENTRY_PARTICLE: DrawTextureParticle(static_cast<_spkPrimEntryParticle*>(n->data)); break;
            case SPK_PRIM_ENTRY_TEX2D: DrawTexture2DPolygon(static_cast<_spkPrimEntryTex2D*>(n->data)); break;
            case SPK_PRIM_ENTRY_2D: Draw2DPolygon(static_cast<_spkPrimEntryTex2D*>(n->data)); break;
            default: break;
            }
        }
        if (n != &m_first)
            _spkFree(n);
        n = next;
    }
    m_current2DTexture = -1;
    m_head = m_tail = nullptr;
}

float SpkSpanglePrimitive::GetDistanceToCamera(SpkCamera* camera)
{
    if (!camera)
        return 0.0f;
    SpVector p;
    camera->GetPosition(&p);
    return AxisLength(m_world.m[12] - p.x, m_world.m[13] - p.y, m_world.m[14] - p.z);
}

float SpkSpanglePrimitive::GetZDistanceToCamera(SpkCamera* camera)
{
    if (!camera)
        return 0.0f;
    SpVector t, view;
    t.x = m_world.m[12];
    t.y = m_world.m[13];
    t.z = m_world.m[14];
    t.w = 1.0f;
    SpkMatrixCalcPoint(&view, camera->GetMatrix(), &t);
    // The camera looks along negative z, so view.z = -12 gives 12, while a point behind the
    // camera, such as view.z = 3, gives 0.
    return view.z < 0.0f ? -view.z : 0.0f;
}

// Matches the strip order of the leaf: left vertices 0 and 1 take ua, right ones 2 and 3 take ub,
// upper ones 0 and 2 take va. Must follow each change of the four stored coordinates.
void SpkSpanglePrimitive::PutLeafUV()
{
    m_leaf[0].u = m_ua, m_leaf[0].v = m_va;
    m_leaf[1].u = m_ua, m_leaf[1].v = m_vb;
    m_leaf[2].u = m_ub, m_leaf[2].v = m_va;
    m_leaf[3].u = m_ub, m_leaf[3].v = m_vb;
}

// Spans one whole texture from the given corner: u = 0.25 covers 0.25 to 1.25. The stage is
// ignored, as there is one set of coordinates.
void SpkSpanglePrimitive::SetUV(unsigned int stage, float u, float v) { SetUV(stage, u, v, u + 1.0f, v + 1.0f); }

void SpkSpanglePrimitive::SetUV(unsigned int, float ua, float va, float ub, float vb)
{
    m_ua = ua, m_va = va, m_ub = ub, m_vb = vb;
    PutLeafUV();
}

// Moves both corners by the same amount, so the leaf scrolls over the texture without changing its
// extent.
void SpkSpanglePrimitive::AddUV(unsigned int stage, float u, float v) { AddUV(stage, u, v, u, v); }

void SpkSpanglePrimitive::AddUV(unsigned int, float ua, float va, float ub, float vb)
{
    m_ua += ua, m_va += va, m_ub += ub, m_vb += vb;
    PutLeafUV();
}

void* SpkSpanglePrimitive::GetTexture() { return m_texture; }

// Not checked against the texture list here; an unusable number makes SetUp refuse the textured
// draws.
void SpkSpanglePrimitive::SetTextureSurfaceNumber(unsigned int number) { m_surface = number; }

int SpkSpanglePrimitive::GetTextureSurfaceNumber() { return int(m_surface); }

namespace {

uint32_t PackColor(const SpColorReal& c)
{
    // The fraction is cut off, so 0.5 gives 127. Components should lie in 0 to 1, because the mask
    // keeps the low byte and does not clamp.
    const auto byte = [](float f) { return uint32_t(int32_t(f * 255.0f)) & 0xFFu; };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

} // namespace

// Call after changing m_halfWidth or m_halfHeight, since drawing does not rebuild the corners.
void SpkSpanglePrimitive::SetUpLeafPrimitive()
{
    const float w = m_halfWidth, h = m_halfHeight;
    const float x[4] = {-w, -w, w, w}, y[4] = {h, -h, h, -h};
    const uint32_t color = PackColor(m_materialColor);
    for (int i = 0; i < 4; ++i)
        m_leaf[i] = {x[i], y[i], 0.0f, color, 0.0f, 0.0f};
    // The loop has zeroed the texture coordinates, so they are put back from the stored ones.
    PutLeafUV();
}

// After true the caller must call SpkPrimitiveEnd; after false nothing was begun and it must not.
// Blend comes before SpkPrimitiveBegin because the fog choice there depends on it.
bool SpkSpanglePrimitive::SetUp(uint8_t kind, int32_t texture)
{
    SpkPrimitiveSetType(kind);
    if (kind != SPK_PRIM_2D_COLORED) {
        _NNS_TEXLIST* list = _spkEssenceTextureList(m_texture);
        if (!list || texture < 0 || texture >= list->count)
            return false;
        SpkPrimitiveSetUpTexture(m_texture, unsigned(texture), 0, 0);
    }
    SpkPrimitiveSetUpBlendMode(m_blendMode);
    SpkPrimitiveBegin(m_drawFlags);
    return true;
}

// Null places entries by the environment matrix alone in 3D and leaves pixel positions unshifted
// in 2D.
SpMatrix* SpkSpanglePrimitive::EntryMatrix() { return (m_drawFlags & SPK_DRAW_ENTRIES_UNPLACED) ? nullptr : &m_world; }

void SpkSpanglePrimitive::DrawTexture3DPolygon(_spkPrimEntryTex3D* entry)
{
    if (!SetUp(SPK_PRIM_3D_STRIP, int32_t(m_surface)))
        return;
    SpkPrimitiveDrawPolygonStrip(entry->vertices, entry->count, entry->perStrip, EntryMatrix());
    SpkPrimitiveEnd();
}

void SpkSpanglePrimitive::DrawTextureParticle(_spkPrimEntryParticle* entry)
{
    if (!SetUp(SPK_PRIM_3D_PARTICLE, int32_t(m_surface)))
        return;
    SpkPrimitiveDrawParticle(entry->particles, entry->count, EntryMatrix());
    SpkPrimitiveEnd();
}

void SpkSpanglePrimitive::DrawTexture2DPolygon(_spkPrimEntryTex2D* entry)
{
    const int32_t texture = entry->texture == -1 ? int32_t(m_surface) : entry->texture;
    m_current2DTexture = texture;
    if (!SetUp(SPK_PRIM_2D_TEXTURED, texture))
        return;
    SpkPrimitiveDrawTexturePolygonStrip2D(entry->vertices, entry->count, entry->useWorld ? EntryMatrix() : nullptr);
    SpkPrimitiveEnd();
}

void SpkSpanglePrimitive::Draw2DPolygon(_spkPrimEntryTex2D* entry)
{
    // The coloured kind needs no texture, so SetUp cannot return false here and its result is not
    // tested.
    SetUp(SPK_PRIM_2D_COLORED, -1);
    SpkPrimitiveDrawPolygonStrip2D(entry->vertices, entry->count, EntryMatrix());
    SpkPrimitiveEnd();
}

void SpkSpanglePrimitive::DrawLeafPolygon()
{
    if (!SetUp(SPK_PRIM_3D_STRIP, int32_t(m_surface)))
        return;
    // The colour is refreshed on each draw, so a new material colour shows without
    // SetUpLeafPrimitive. The leaf is placed by m_world even when SPK_DRAW_ENTRIES_UNPLACED is
    // set.
    const uint32_t color = PackColor(m_materialColor);
    for (auto& v : m_leaf)
        v.color = color;
    SpkPrimitiveDrawPolygonStrip(m_leaf, 4, &m_world);
    SpkPrimitiveEnd();
}

// The base destructor is virtual, so deleting through the returned pointer also frees queued
// nodes. This static SetUp hides the private two-argument one of the parent class.
SpkSpangleBase* SpkNNSpanglePrimitive::SetUp() { return new SpkNNSpanglePrimitive; }

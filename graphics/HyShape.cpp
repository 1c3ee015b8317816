/*
 * Queues polygons, lines and built shapes as entries of the current render environment, then draws
 * them later from a callback. The vertex-array functions and shape builders all end in one
 * template, which copies the vertices into the vertex pool and hangs a record on a new entry; the
 * callback reads that record back and issues the strips to nnDrawPrim. Circles, boxes, spheres and
 * capsules first compute their points in entry work memory and then go through the same path. The
 * kind number ties queueing to drawing: it picks the pool layout, the draw format, 2D or 3D
 * handling and texture use, so both sides must read it the same way. Attribute, texture unit and
 * flags are recorded when queueing, and a call made with no current environment returns 0.
 */
#include "graphics/HyShape.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "graphics/HyAttribute.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HySystem.h"
#include "graphics/HyTextureSystem.h"
#include "graphics/HyVector.h"
#include "kf_varn/KfContext.h"
#include "kf_varn/KfMath.h"
#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "nnlib/Texture/nnTexList.h"

namespace {

// Bit of an entry's control word that Queue sets for 2D kinds.
constexpr uint32_t kNoCameraControl = 0x800;

uint32_t AttributeColor(const HyAttribute* a)
{
    auto byte = [](float f) { return uint32_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(a->alpha) << 24 | byte(a->color[0]) << 16 | byte(a->color[1]) << 8 | byte(a->color[2]);
}

// The three ranges are the 2D polygons (6 to 9), 2D lines (16 to 21) and 2D polylines (36 to 41).
// A kind listed here takes its depth from the first vertex and loses the camera, so a new 2D kind
// has to be added here as well.
bool Is2D(int kind) { return (kind >= 6 && kind <= 9) || (kind >= 16 && kind <= 21) || (kind >= 36 && kind <= 41); }
bool Textured(int kind) { return kind == 2 || kind == 3 || kind == 5 || kind == 8 || kind == 9 || kind == 14 || kind == 15 || kind == 20 || kind == 21; }


// Writes one vertex in the pool layout of its kind. The number of floats written must equal
// PoolFloats for that kind, since Queue steps by that amount: kind 0 writes x, y, z and colour for
// 4, kind 6 writes x, y and colour for 3. Kinds without a pool layout never get here.
void Convert(const KfPolygonVertex& in, int kind, float* out)
{
    // Colours share the float array as raw 32-bit words; storing them through a float would
    // convert the number and lose the bit pattern.
    uint32_t* words = reinterpret_cast<uint32_t*>(out);
    if (kind <= 1) {
        out[0] = in.x, out[1] = in.y, out[2] = in.z, words[3] = HyPrimitiveRotateColor(in.color);
    } else if (kind <= 7) {
        out[0] = in.x, out[1] = in.y, words[2] = HyPrimitiveRotateColor(in.color);
    } else if (kind <= 13) {
        // Line kinds keep positions only. Their vertex colours are dropped, and the whole entry is
        // drawn in the first vertex's colour.
        out[0] = in.x, out[1] = in.y, out[2] = in.z;
    } else {
        out[0] = in.x, out[1] = in.y;
    }
}

// Only kinds 2, 3, 8 and 9 reach this overload, as textured lines and polylines have no pool
// layout. Hence one comparison is enough to tell the 6-float 3D layout from the 5-float 2D one.
void Convert(const KfTextureVertex& in, int kind, float* out)
{
    uint32_t* words = reinterpret_cast<uint32_t*>(out);
    if (kind <= 3) {
        out[0] = in.x, out[1] = in.y, out[2] = in.z, words[3] = HyPrimitiveRotateColor(in.color);
        out[4] = in.u, out[5] = in.v;
    } else {
        out[0] = in.x, out[1] = in.y, words[2] = HyPrimitiveRotateColor(in.color);
        out[3] = in.u, out[4] = in.v;
    }
}

// Plain points carry no colour; the entry takes it from the attribute through FirstColor. Kinds up
// to 13 are 3D here and keep z, the 2D ones leave it out.
void Convert(const KfVectorNNGL& in, int kind, float* out)
{
    out[0] = in.x, out[1] = in.y;
    if (kind <= 13) out[2] = in.z;
}

// Floats per pool vertex of a kind; 0 where the kind keeps none.
int PoolFloats(int kind)
{
    // These counts are the stride for Queue when writing and for the callback when reading, so a
    // change here must be matched in the Convert overloads and in the draw format chosen for the
    // kind.
    switch (kind) {
    case 0: case 1: return 4;
    case 2: case 3: return 6;
    case 6: case 7: return 3;
    case 8: case 9: return 5;
    case 10: case 11: case 12: case 13: return 3;
    case 16: case 17: case 18: case 19: return 2;
    default: return 0;
    }
}

// The one colour that stands for a whole entry: the vertex's own where the type has one, otherwise
// the current attribute's. Line kinds draw with it, polygon kinds use the colours stored per
// vertex.
template <class V> uint32_t FirstColor(const V& v, const HyAttribute* a)
{
    if constexpr (std::is_same_v<V, KfVectorNNGL>)
        return AttributeColor(a);
    else
        return v.color;
}

template <class V> float Depth(const V& v) { return v.z; }

// Common end of the drawing functions. Returns 1 once an entry is queued and 0 when the input is
// too short, there is no environment, or memory or an entry is refused. For a list, stripLength is
// the vertex count of each strip; strip forms pass count itself.
template <class V> int Queue(int kind, const V* v, int count, int stripLength, unsigned flags, int minimum)
{
    if (!v || count < minimum || stripLength < minimum) return 0;
    HyEnv* env = _hy_env_current;
    if (!env) return 0;
    auto* w = static_cast<HyPrimitiveEntryWork*>(HySystemGetEntryWork(sizeof(HyPrimitiveEntryWork)));
    if (!w) return 0;
    // Stays null when the kind has no pool layout or the pool gives no room. The entry is then
    // still queued and 1 returned, but the callback finds no vertices and issues no strips.
    w->vertices = nullptr;
    if (const int floats = PoolFloats(kind)) {
        // Size in bytes: 4 per float, so 12 vertices of kind 2 ask for 4 x 6 x 12 = 288. The end
        // call gets the address just past the last float written, which closes what the begin call
        // opened.
        auto* out = static_cast<float*>(HySystemVtxPoolBegin(unsigned(4 * floats * count)));
        if (out) {
            for (int i = 0; i < count; i++) Convert(v[i], kind, out + i * floats);
            HySystemVtxPoolEnd(out + floats * count);
            w->vertices = out;
        }
    }
    w->color = FirstColor(v[0], env->m_attribute);
    // 2D pool vertices have no z, so a single depth, that of the first vertex, serves the whole
    // entry.
    w->depth = Is2D(kind) ? Depth(v[0]) : 0.0f;
    // The record holds a pointer to the attribute, not a copy. Whoever changes the colour
    // afterwards has to move to another attribute first, as InColor does, or queued entries would
    // change with it.
    w->attribute = env->m_attribute;
    env->_keepAttribute();
    w->textureUnit = Textured(kind) ? env->m_textureUnit : nullptr;
    w->lightPack = nullptr;
    w->kind = kind;
    w->stripLength = stripLength;
    w->count = count;
    w->translucent = flags;
    // The entry is taken last, when the record is complete, so a refusal further up leaves no
    // entry pointing at unfinished data.
    HyEnvEntry* e = env->_getEntryEx(HY_ENV_KIND, HY_ENV_SUB_ORDINARY);
    if (!e) return 0;
    e->work->data = w;
    e->work->callback = _drawPrimitiveEntry;
    e->work->bounds = 0;
    // 2D entries ignore the camera: their model-view is their model matrix alone.
    if (Is2D(kind)) e->work->control |= kNoCameraControl;
    return 1;
}

constexpr int kPolygonMin = 3;
constexpr int kLineMin = 2;

// Splits packed ARGB into the red, green, blue, alpha order the line calls take: 0x80FF0000 gives
// 1, 0, 0 and about 0.502.
void ColorFloats(uint32_t argb, float out[4])
{
    out[0] = float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = float(argb & 0xFF) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

} // namespace

// The drawing functions, kind by kind: list forms take a strip length, strip forms
// draw one strip of every vertex.
#define HY_SHAPE_PAIR(Name, Type, listKind, minimum)                                                             \
    int Name##DrawList(const Type* v, int count, int stripLength, unsigned int flags)                            \
    {                                                                                                            \
        return Queue(listKind, v, count, stripLength, flags, minimum);                                           \
    }                                                                                                            \
    int Name##DrawStrip(const Type* v, int count, unsigned int flags)                                            \
    {                                                                                                            \
        return Queue(listKind + 1, v, count, count, flags, minimum);                                             \
    }

// Each line gives the list kind; the strip form is that number plus one, which is why the bases go
// up in twos. With a list of 12 vertices and a strip length of 4, three separate strips are drawn.
HY_SHAPE_PAIR(HyPolygon3D, KfPolygonVertex, 0, kPolygonMin)
HY_SHAPE_PAIR(HyPolygon3D, KfTextureVertex, 2, kPolygonMin)
HY_SHAPE_PAIR(HyPolygon2D, KfPolygonVertex, 6, kPolygonMin)
HY_SHAPE_PAIR(HyPolygon2D, KfTextureVertex, 8, kPolygonMin)
HY_SHAPE_PAIR(HyLine3D, KfVectorNNGL, 10, kLineMin)
HY_SHAPE_PAIR(HyLine3D, KfPolygonVertex, 12, kLineMin)
HY_SHAPE_PAIR(HyLine3D, KfTextureVertex, 14, kLineMin)
HY_SHAPE_PAIR(HyLine2D, KfVectorNNGL, 16, kLineMin)
HY_SHAPE_PAIR(HyLine2D, KfPolygonVertex, 18, kLineMin)
HY_SHAPE_PAIR(HyLine2D, KfTextureVertex, 20, kLineMin)
HY_SHAPE_PAIR(HyPolyLine3D, KfVectorNNGL, 30, kLineMin)
HY_SHAPE_PAIR(HyPolyLine3D, KfPolygonVertex, 32, kLineMin)
HY_SHAPE_PAIR(HyPolyLine3D, KfTextureVertex, 34, kLineMin)
HY_SHAPE_PAIR(HyPolyLine2D, KfVectorNNGL, 36, kLineMin)
HY_SHAPE_PAIR(HyPolyLine2D, KfPolygonVertex, 38, kLineMin)
HY_SHAPE_PAIR(HyPolyLine2D, KfTextureVertex, 40, kLineMin)
#undef HY_SHAPE_PAIR

int HyParticle3DDraw(const KfParticleVertex* v, int count, unsigned int flags)
{
    // Particles keep no vertices: the entry is queued and draws nothing.
    const KfPolygonVertex none = {0, 0, 0, 0};
    // The caller's array only decides whether to queue at all; its contents are not read, and one
    // zero vertex goes to Queue instead.
    if (!v || count <= 0) return 0;
    return Queue(HY_PRIM_PARTICLE3D, &none, 1, 1, flags, 1);
}

// Entry callback set by Queue. It returns 0 without touching the record when the draw type does
// not match, so the vertices are still there for a later pass that does.
int _drawPrimitiveEntry(HyEnvEntry* entry, HyEnv* env)
{
    auto* w = static_cast<HyPrimitiveEntryWork*>(entry->work->data);
    if (!w) return 0;
    KfSendContext();
    const unsigned drawType = HyNnObjectGetDrawType();
    // Translucent entries draw only when bit 0x2 of the draw type is set, others when bit 0x1 or
    // 0x4 is.
    if (!((w->translucent ? 0x2u : 0x5u) & drawType)) return 0;
    env->_setupAttributePrimitive(w->attribute);
    if (w->textureUnit) w->textureUnit->_setup(1);
    nnSetPrimitive3DMatrix(&entry->matrix->modelView);
    static const float kDiffuse[4] = {1, 1, 1, 1};
    static const float kAmbient[3] = {1, 1, 1};
    nnSetPrimitive3DMaterial(kDiffuse, kAmbient, 0);
    const int kind = w->kind;
    if (Textured(kind) && kind != 14 && kind != 15 && w->textureUnit) {
        if (_NNS_TEXINFO* held = w->textureUnit->_getTexInfo()) {
            // Works on a local copy of the texture info, wrapped in a list of one, so that texture
            // number 0 names the unit's own texture.
            _NNS_TEXINFO info = *held;
            _NNS_TEXLIST list = {1, &info};
            nnSetPrimitiveTexNum(&list, 0);
        }
    }
    const int n = w->stripLength;
    // Integer division drops an incomplete last strip: 10 vertices in strips of 4 draw 2 strips
    // and leave 2 vertices out. A strip length of 0 gives no strips rather than a division by
    // zero.
    const int strips = n > 0 ? w->count / n : 0;
    const int blend = w->translucent ? 1 : 0;
    const auto* f = static_cast<const float*>(w->vertices);
    const float near = env->m_camera ? env->m_camera->GetNNZNear() : 1.0f;
    // View depth is negative in front of the camera, so taking the smaller value keeps 2D shapes
    // on or beyond the near plane. With near at 1, a depth of 0 becomes -1 while -5 stays -5.
    const float depth = std::min(w->depth, -near);
    float color[4];
    ColorFloats(w->color, color);
    if (f) {
        switch (kind) {
        case 0: case 1: case 2: case 3: {
            const int floats = PoolFloats(kind);
            nnBeginDrawPrimitive3D(kind <= 1 ? NND_PRIM3D_FORMAT_PC : NND_PRIM3D_FORMAT_PCT, blend, 0, 0);
            // Strip s starts s x n vertices in, scaled by the kind's stride: for kind 2 with
            // strips of 4, strip 1 begins at float 24.
            for (int s = 0; s < strips; s++) nnDrawPrimitive3D(1, f + s * n * floats, n);
            nnEndDrawPrimitive3D();
            break;
        }
        case 6: case 7: case 8: case 9: {
            const int floats = PoolFloats(kind);
            nnBeginDrawPrimitive2D(kind <= 7 ? NND_PRIM2D_FORMAT_PC : NND_PRIM2D_FORMAT_PCT, blend);
            for (int s = 0; s < strips; s++) nnDrawPrimitive2D(1, f + s * n * floats, n, depth);
            nnEndDrawPrimitive2D();
            break;
        }
        // Positions are packed three floats to a point, which is what lets the pool be read as an
        // array of NNS_PRIM3D_P. The colour is given once for the batch.
        case 10: case 11: case 12: case 13:
            nnBeginDrawPrimitiveLine3D(color, blend);
            for (int s = 0; s < strips; s++)
                nnDrawPrimitiveLine3D(1, reinterpret_cast<const NNS_PRIM3D_P*>(f + s * n * 3), n);
            nnEndDrawPrimitiveLine3D();
            break;
        case 16: case 17: case 18: case 19:
            nnBeginDrawPrimitiveLine2D(color, blend);
            for (int s = 0; s < strips; s++)
                nnDrawPrimitiveLine2D(1, reinterpret_cast<const NNS_PRIM2D_P*>(f + s * n * 2), n, depth);
            nnEndDrawPrimitiveLine2D();
            break;
        default:
            break;
        }
    }
    // Opaque entries match two draw type bits, so the callback can pass the test more than once.
    // Clearing the pointer makes the strips go out only the first time.
    w->vertices = nullptr;
    return 1;
}

// Builds a disc, or a ring when either inner radius is non-zero, as one strip of inner and outer
// points in turn. A full turn is 65536 angle units, starting at +y and going toward +x: 4 segments
// step by 16384 through (0, Y), (X, 0), (0, -Y) and (-X, 0), and make 10 vertices with the closing
// pair.
int HyPolygon3DDrawCircle(const HyCircleData* c, unsigned int flags)
{
    if (!c || c->segments <= 2) return 0;
    const int n = c->segments;
    auto* v = static_cast<KfPolygonVertex*>(HySystemGetEntryWork(unsigned(sizeof(KfPolygonVertex) * 2 * (n + 1))));
    if (!v) return 0;
    const bool ring = c->innerX != 0.0f || c->innerY != 0.0f;
    const int step = 65536 / n;
    for (int i = 0; i < n; i++) {
        const float s = KfSin(i * step), co = KfCos(i * step);
        // On a disc each inner vertex is the centre itself, so every second triangle of the strip
        // has no area and the rest form the fan.
        v[2 * i] = ring ? KfPolygonVertex{c->innerX * s, c->innerY * co, 0, c->innerColor}
                        : KfPolygonVertex{0, 0, 0, c->innerColor};
        v[2 * i + 1] = {c->outerX * s, c->outerY * co, 0, c->outerColor};
    }
    // The first pair is copied rather than computed, because the step is rounded down: 7 segments
    // step by 9362 and reach only 65534, which would leave a sliver open.
    v[2 * n] = v[0];
    v[2 * n + 1] = v[1];
    return HyPolygon3DDrawStrip(v, 2 * n + 2, flags);
}

int HyPolygon3DDrawCircle(float outerX, float outerY, unsigned int outerColor, float innerX, float innerY,
                          unsigned int innerColor, int segments, unsigned int flags)
{
    const HyCircleData c = {outerX, outerY, outerColor, innerX, innerY, innerColor, segments};
    return HyPolygon3DDrawCircle(&c, flags);
}

int HyPolygon3DDrawCircle(const KfPolygonVertex* outer, const KfPolygonVertex* inner, int segments,
                          unsigned int flags)
{
    if (!outer || !inner) return 0;
    // Only x, y and colour of the two vertices are used: x and y are the radii, not a position,
    // and z is ignored.
    const HyCircleData c = {outer->x, outer->y, outer->color, inner->x, inner->y, inner->color, segments};
    return HyPolygon3DDrawCircle(&c, flags);
}

// ---------------------------------------------------------------------------
// Rims, boxes, spheres and capsules.

namespace {

// Both constants must name list kinds, because LineStrip adds one to reach the matching strip
// kind.
constexpr int kLineKind = HY_PRIM_LINE3D_VEC_LIST;
constexpr int kPolyLineKind = HY_PRIM_POLYLINE_FIRST;

// Room for n records in frame entry work; null when there is none or n is not a size
// the pool could ever hold.
template <class T> T* Room(int64_t n)
{
    // Dividing the limit instead of multiplying n keeps the test itself from overflowing. Callers
    // compute n in 64 bits, so a count that passes here also fits the int they later narrow it to.
    if (n <= 0 || n > int64_t(0x7FFFFFFF) / int64_t(sizeof(T))) return nullptr;
    return static_cast<T*>(HySystemGetEntryWork(unsigned(n * int64_t(sizeof(T)))));
}

KfVectorNNGL Point(float x, float y, float z)
{
    KfVectorNNGL p;
    p.x = x, p.y = y, p.z = z, p.w = 1.0f;
    return p;
}

KfPolygonVertex Vertex(const KfVectorNNGL& p, uint32_t color) { return {p.x, p.y, p.z, color}; }

int Lines(bool polyLine, const KfVectorNNGL* p, int count, int stripLength, unsigned flags)
{
    return Queue(polyLine ? kPolyLineKind : kLineKind, p, count, stripLength, flags, kLineMin);
}

int LineStrip(bool polyLine, const KfVectorNNGL* p, int count, unsigned flags)
{
    return Queue((polyLine ? kPolyLineKind : kLineKind) + 1, p, count, count, flags, kLineMin);
}

// Runs a shape's parts with `color` on a private copy of the current attribute, then
// gives the caller's colour back on a fresh copy, so that the entries just queued keep
// the shape's. Null colour: the parts draw in the attribute's own colour as it stands.
// Without room for a copy the colour goes on the current attribute and comes off it
// again all the same.
template <class Parts> int InColor(const uint32_t* color, Parts&& parts)
{
    HyEnv* env = _hy_env_current;
    if (!env) return 0;
    if (!color) return parts();
    env->_stackAttribute();
    // Read again after each _stackAttribute call, since that call can put another attribute in
    // place; a pointer kept from before would colour the wrong one.
    HyAttribute* a = env->m_attribute;
    const float saved[4] = {a->color[0], a->color[1], a->color[2], a->alpha};
    a->color[0] = float((*color >> 16) & 0xFF) / 255.0f;
    a->color[1] = float((*color >> 8) & 0xFF) / 255.0f;
    a->color[2] = float(*color & 0xFF) / 255.0f;
    a->alpha = float(*color >> 24) / 255.0f;
    const int queued = parts();
    env->_stackAttribute();
    a = env->m_attribute;
    a->color[0] = saved[0], a->color[1] = saved[1], a->color[2] = saved[2], a->alpha = saved[3];
    return queued;
}

// Fixes the attribute's colour at the time of the call for shapes that store it in their vertices.
// The 0 returned without an environment is never drawn, as nothing can be queued then.
uint32_t CurrentColor() { return _hy_env_current ? AttributeColor(_hy_env_current->m_attribute) : 0; }

// Points of a ring of `slices + 1` longitudes, the first repeated at the end.
struct Ring {
    float rx, ry;
    int32_t step;
    int64_t points; // slices + 1
    KfVectorNNGL At(int64_t j, float scale, float z) const
    {
        // Wrapping j makes the closing point equal the first exactly, even where the step is
        // rounded down. With slices = 3 there are 4 points a quarter turn apart, and j = 4 gives j
        // = 0 again.
        const int a = int((j % points) * step);
        return Point(KfSin(a) * rx * scale, KfCos(a) * ry * scale, z);
    }
};

Ring MakeRing(float rx, float ry, int slices)
{
    const int64_t points = int64_t(slices) + 1;
    return {rx, ry, int32_t(65536 / points), points};
}

// Past 32768 stacks or 65535 slices a step is under one angle unit: refused, which also
// keeps every count below far within range.
bool SphereArgs(const KfVectorNNGL* r, int stacks, int slices)
{
    return r && stacks > 0 && stacks <= 32768 && slices > 0 && slices < 65536 && r->x != 0.0f && r->y != 0.0f &&
           r->z != 0.0f;
}

// The ellipsoid's point at stack k (latitude k x 32768 / stacks from the +z pole) and
// longitude j; the poles are single points.
struct Globe {
    Ring ring;
    float rz, offset;
    int stacks;
    int32_t latStep;
    // Scales the ring by the sine of the latitude and places it by the cosine. With 4 stacks the
    // step is 8192, so k = 2 is 16384, a quarter turn: full radius, z equal to offset. The poles
    // are set directly, so rounding of the step cannot move them off the axis.
    KfVectorNNGL At(int k, int64_t j) const
    {
        if (k <= 0) return Point(0, 0, rz + offset);
        if (k >= stacks) return Point(0, 0, -rz + offset);
        const int phi = k * latStep;
        return ring.At(j, KfSin(phi), KfCos(phi) * rz + offset);
    }
};

Globe MakeGlobe(const KfVectorNNGL* r, int stacks, int slices, float offset)
{
    return {MakeRing(r->x, r->y, slices), r->z, offset, stacks, int32_t(32768 / stacks)};
}

// Requiring first below last gives every accepted range at least one band, and so at least two
// points on each meridian, the least Queue accepts for a line.
bool BandArgs(const KfVectorNNGL* r, int stacks, int slices, int first, int last)
{
    return SphereArgs(r, stacks, slices) && first >= 0 && first < last && last <= stacks;
}

} // namespace

// Draws stacks first to last of an ellipsoid as a wire grid, moved along z by offset. With 4
// stacks, 3 slices and the full range there are 3 parallels of 5 points and 4 meridians of 5
// points, 35 in one block. The two groups are queued apart because their strip lengths differ.
int _HyLine3DDrawSphereSub(const KfVectorNNGL* radii, int stacks, int slices, int first, int last, float offset,
                           int polyLine, unsigned int flags)
{
    if (!BandArgs(radii, stacks, slices, first, last)) return 0;
    const Globe g = MakeGlobe(radii, stacks, slices, offset);
    // Parallels on every stack of the range but the poles, each closed; meridians
    // from the first stack to the last on every longitude.
    const int k0 = std::max(first, 1), k1 = std::min(last, stacks - 1);
    const int64_t parallels = std::max(0, k1 - k0 + 1);
    const int64_t ring = g.ring.points + 1;
    const int64_t meridian = last - first + 1;
    auto* p = Room<KfVectorNNGL>(parallels * ring + g.ring.points * meridian);
    if (!p) return 0;
    KfVectorNNGL* out = p;
    for (int k = k0; k <= k1; k++)
        for (int64_t j = 0; j < ring; j++) *out++ = g.At(k, j);
    for (int64_t j = 0; j < g.ring.points; j++)
        for (int k = first; k <= last; k++) *out++ = g.At(k, j);
    int ok = 1;
    // A sphere of one stack has no parallels, and Queue would return 0 for an empty list, so that
    // case is skipped instead of being reported as a failure.
    if (parallels) ok &= Lines(polyLine, p, int(parallels * ring), int(ring), flags);
    ok &= Lines(polyLine, p + parallels * ring, int(g.ring.points * meridian), int(meridian), flags);
    return ok;
}

// With 4 stacks, 3 slices and the full range this makes 4 strips of 10 vertices. At a pole one
// edge of the band is the same point repeated, so half of that strip's triangles have no area.
int _HyPolygon3DDrawSphereSub(const KfVectorNNGL* radii, int stacks, int slices, int first, int last,
                              float offset, unsigned int color, unsigned int flags)
{
    if (!BandArgs(radii, stacks, slices, first, last)) return 0;
    const Globe g = MakeGlobe(radii, stacks, slices, offset);
    // One strip per band: each longitude's point on the band's upper and lower edge.
    const int64_t strip = 2 * (g.ring.points + 1);
    auto* v = Room<KfPolygonVertex>(strip * (last - first));
    if (!v) return 0;
    KfPolygonVertex* out = v;
    for (int k = first; k < last; k++)
        for (int64_t j = 0; j <= g.ring.points; j++) {
            *out++ = Vertex(g.At(k, j), color);
            *out++ = Vertex(g.At(k + 1, j), color);
        }
    return HyPolygon3DDrawList(v, int(strip * (last - first)), int(strip), flags);
}

namespace {

// The outline uses the outer radii only and refuses a zero one. The points are built before the
// colour is set, so a failure up to there leaves the attribute alone.
int LineCircle(const HyCircleData* c, bool polyLine, const uint32_t* color, unsigned flags)
{
    if (!c || c->segments <= 2 || c->outerX == 0.0f || c->outerY == 0.0f) return 0;
    const int n = c->segments;
    auto* p = Room<KfVectorNNGL>(int64_t(n) + 1);
    if (!p) return 0;
    const int step = 65536 / n;
    for (int i = 0; i < n; i++) p[i] = Point(c->outerX * KfSin(i * step), c->outerY * KfCos(i * step), 0);
    p[n] = p[0];
    return InColor(color, [&] { return LineStrip(polyLine, p, n + 1, flags); });
}

int LineCircle(const KfVectorNNGL* r, int segments, bool polyLine, unsigned flags)
{
    if (!r) return 0;
    // The zero colours and inner radii are placeholders: LineCircle does not read them, and the
    // null colour below means the attribute's own is used.
    const HyCircleData c = {r->x, r->y, 0, 0, 0, 0, segments};
    return LineCircle(&c, polyLine, nullptr, flags);
}

int LineBox(const KfVectorNNGL* a, const KfVectorNNGL* b, bool polyLine, const uint32_t* color, unsigned flags)
{
    if (!a || !b) return 0;
    // Ten points for the strip and six for the three separate edges. The strip covers four edges
    // of each x face plus the one joining them at (A.y, A.z), nine in all; the other three
    // complete the box's twelve.
    auto* p = Room<KfVectorNNGL>(16);
    if (!p) return 0;
    // Both x = A.x and x = B.x faces traced round, then the edges across x that the
    // tracing left out.
    int i = 0;
    for (float x : {a->x, b->x}) {
        p[i++] = Point(x, a->y, a->z);
        p[i++] = Point(x, a->y, b->z);
        p[i++] = Point(x, b->y, b->z);
        p[i++] = Point(x, b->y, a->z);
        p[i++] = Point(x, a->y, a->z);
    }
    const float across[3][2] = {{a->y, b->z}, {b->y, a->z}, {b->y, b->z}};
    for (const auto& yz : across) {
        p[i++] = Point(a->x, yz[0], yz[1]);
        p[i++] = Point(b->x, yz[0], yz[1]);
    }
    // Both calls are made before the results are combined, so one failing does not keep the other
    // from being queued. The result is 1 only if both were.
    return InColor(color, [&] {
        const int strip = LineStrip(polyLine, p, 10, flags);
        const int edges = Lines(polyLine, p + 10, 6, 2, flags);
        return strip && edges;
    });
}

int PolygonBox(const KfVectorNNGL* a, const KfVectorNNGL* b, uint32_t color, const uint32_t* paint,
                 unsigned flags)
{
    if (!a || !b) return 0;
    // Ten vertices wrap the four sides, with the first pair repeated to close them, and four more
    // make each of the faces at y = A.y and y = B.y.
    auto* v = Room<KfPolygonVertex>(18);
    if (!v) return 0;
    const float round[5][2] = {{a->x, a->z}, {b->x, a->z}, {b->x, b->z}, {a->x, b->z}, {a->x, a->z}};
    int i = 0;
    for (const auto& xz : round) {
        v[i++] = {xz[0], a->y, xz[1], color};
        v[i++] = {xz[0], b->y, xz[1], color};
    }
    for (float y : {a->y, b->y}) {
        // The corners go in zigzag order, as a strip needs; going round the edge instead would
        // make the two triangles overlap and leave part of the face open.
        v[i++] = {a->x, y, a->z, color};
        v[i++] = {b->x, y, a->z, color};
        v[i++] = {a->x, y, b->z, color};
        v[i++] = {b->x, y, b->z, color};
    }
    return InColor(paint, [&] {
        const int sides = HyPolygon3DDrawStrip(v, 10, flags);
        const int low = HyPolygon3DDrawStrip(v + 10, 4, flags);
        const int high = HyPolygon3DDrawStrip(v + 14, 4, flags);
        return sides && low && high;
    });
}

int LineSphere(const KfVectorNNGL* r, int stacks, int slices, bool polyLine, const uint32_t* color,
               unsigned flags)
{
    // The band function checks the same arguments again, but refusing here keeps a bad call from
    // stacking attribute copies for nothing.
    if (!SphereArgs(r, stacks, slices)) return 0;
    return InColor(color, [&] { return _HyLine3DDrawSphereSub(r, stacks, slices, 0, stacks, 0, polyLine, flags); });
}

int PolygonSphere(const KfVectorNNGL* r, int stacks, int slices, uint32_t color, const uint32_t* paint,
                  unsigned flags)
{
    if (!SphereArgs(r, stacks, slices)) return 0;
    return InColor(paint,
                   [&] { return _HyPolygon3DDrawSphereSub(r, stacks, slices, 0, stacks, 0, color, flags); });
}

// The capsule's parts under the model matrix turned from A toward B about their
// midpoint: the upper half sphere at +L/2, the lower at -L/2 and the side between.
template <class Halves, class Side>
int Capsule(const KfVectorNNGL* a, const KfVectorNNGL* b, const KfVectorNNGL* r, int stacks, int slices,
            const uint32_t* color, Halves&& halves, Side&& side)
{
    // A and B are the centres of the two half spheres, not the tips. With A and B 10 apart and a z
    // radius of 2, half is 5 and the poles lie at +7 and -7 along the axis.
    if (!a || !b || !SphereArgs(r, stacks, slices)) return 0;
    HyEnv* env = _hy_env_current;
    if (!env) return 0;
    // An even count lets both halves take the same number of stacks: 5 becomes 6, split as 0 to 3
    // and 3 to 6. The limit of 32768 is itself even, so rounding up cannot pass it.
    stacks += stacks & 1;
    const float half = _HyVectorToLength(a, b) / 2;
    KfRotationWIN turn;
    HyVectorToRotation(&turn, a, b);
    const KfVectorNNGL middle = Point((a->x + b->x) / 2, (a->y + b->y) / 2, (a->z + b->z) / 2);
    const Ring ring = MakeRing(r->x, r->y, slices);
    KfMatrixNNGL* m = env->PushMatrix();
    if (!m) return 0;
    // The parts are built round the origin along z. Translating before rotating turns them about
    // the midpoint; the other order would swing the midpoint itself round the old origin.
    KfTranslateMatrix(m, m, &middle);
    KfRotateMatrixXYZ(m, m, turn.x, turn.y, turn.z);
    const int queued = InColor(color, [&] {
        const int upper = halves(stacks, 0, stacks / 2, half);
        const int lower = halves(stacks, stacks / 2, stacks, -half);
        const int sides = side(ring, half);
        return upper && lower && sides;
    });
    // Must run on every path after a successful PushMatrix, so part failures are collected in the
    // result and not returned early.
    env->PopMatrix();
    return queued;
}

int LineCapsule(const KfVectorNNGL* a, const KfVectorNNGL* b, const KfVectorNNGL* r, int stacks, int slices,
                const uint32_t* color, unsigned flags)
{
    auto halves = [&](int n, int first, int last, float offset) {
        return _HyLine3DDrawSphereSub(r, n, slices, first, last, offset, 0, flags);
    };
    // One separate line per longitude, so no closing point is needed here. The rims at both ends
    // come from the halves, which each draw the middle parallel at their own offset.
    auto side = [&](const Ring& ring, float half) {
        auto* p = Room<KfVectorNNGL>(2 * ring.points);
        if (!p) return 0;
        for (int64_t j = 0; j < ring.points; j++) {
            p[2 * j] = ring.At(j, 1, half);
            p[2 * j + 1] = ring.At(j, 1, -half);
        }
        return Lines(false, p, int(2 * ring.points), 2, flags);
    };
    return Capsule(a, b, r, stacks, slices, color, halves, side);
}

int PolygonCapsule(const KfVectorNNGL* a, const KfVectorNNGL* b, const KfVectorNNGL* r, int stacks, int slices,
                   uint32_t color, const uint32_t* paint, unsigned flags)
{
    auto halves = [&](int n, int first, int last, float offset) {
        return _HyPolygon3DDrawSphereSub(r, n, slices, first, last, offset, color, flags);
    };
    // Unlike the line version this is one continuous strip, so the first longitude is repeated at
    // the end to close the tube.
    auto side = [&](const Ring& ring, float half) {
        const int64_t strip = 2 * (ring.points + 1);
        auto* v = Room<KfPolygonVertex>(strip);
        if (!v) return 0;
        for (int64_t j = 0; j <= ring.points; j++) {
            v[2 * j] = Vertex(ring.At(j, 1, half), color);
            v[2 * j + 1] = Vertex(ring.At(j, 1, -half), color);
        }
        return HyPolygon3DDrawStrip(v, int(strip), flags);
    };
    return Capsule(a, b, r, stacks, slices, paint, halves, side);
}

} // namespace

int HyLine3DDrawCircle(const KfVectorNNGL* radii, int segments, unsigned int flags)
{
    return LineCircle(radii, segments, false, flags);
}

int HyLine3DDrawCircle(const HyCircleData* c, unsigned int flags)
{
    // Null is tested first because the address of a field is taken from c. The outline takes the
    // outer colour, and the inner radii and colour have no effect.
    return c ? LineCircle(c, false, &c->outerColor, flags) : 0;
}

int HyPolyLine3DDrawCircle(const KfVectorNNGL* radii, int segments, unsigned int flags)
{
    return LineCircle(radii, segments, true, flags);
}

int HyPolyLine3DDrawCircle(const HyCircleData* c, unsigned int flags)
{
    return c ? LineCircle(c, true, &c->outerColor, flags) : 0;
}

int HyLine3DDrawSolid(const KfVectorNNGL* a, const KfVectorNNGL* b, unsigned int flags)
{
    return LineBox(a, b, false, nullptr, flags);
}

int HyLine3DDrawSolid(const HySolidData* s, unsigned int flags)
{
    return s ? LineBox(&s->a, &s->b, false, &s->color, flags) : 0;
}

int HyPolyLine3DDrawSolid(const KfVectorNNGL* a, const KfVectorNNGL* b, unsigned int flags)
{
    return LineBox(a, b, true, nullptr, flags);
}

int HyPolyLine3DDrawSolid(const HySolidData* s, unsigned int flags)
{
    return s ? LineBox(&s->a, &s->b, true, &s->color, flags) : 0;
}

int HyPolygon3DDrawSolid(const KfVectorNNGL* a, const KfVectorNNGL* b, unsigned int flags)
{
    // Without a colour of its own the box stores the attribute's present colour in its vertices
    // and leaves the attribute as it is.
    return PolygonBox(a, b, CurrentColor(), nullptr, flags);
}

int HyPolygon3DDrawSolid(const HySolidData* s, unsigned int flags)
{
    // The colour goes both into the vertices and, while the parts are queued, onto the attribute.
    return s ? PolygonBox(&s->a, &s->b, s->color, &s->color, flags) : 0;
}

int HyLine3DDrawSphere(const KfVectorNNGL* radii, int stacks, int slices, unsigned int flags)
{
    return LineSphere(radii, stacks, slices, false, nullptr, flags);
}

int HyLine3DDrawSphere(const HySphereData* s, unsigned int flags)
{
    return s ? LineSphere(&s->radii, s->stacks, s->slices, false, &s->color, flags) : 0;
}

int HyPolyLine3DDrawSphere(const KfVectorNNGL* radii, int stacks, int slices, unsigned int flags)
{
    return HyLine3DDrawSphere(radii, stacks, slices, flags);
}

int HyPolyLine3DDrawSphere(const HySphereData* s, unsigned int flags)
{
    return s ? LineSphere(&s->radii, s->stacks, s->slices, true, &s->color, flags) : 0;
}

int HyPolygon3DDrawSphere(const KfVectorNNGL* radii, int stacks, int slices, unsigned int flags)
{
    return PolygonSphere(radii, stacks, slices, CurrentColor(), nullptr, flags);
}

int HyPolygon3DDrawSphere(const HySphereData* s, unsigned int flags)
{
    return s ? PolygonSphere(&s->radii, s->stacks, s->slices, s->color, &s->color, flags) : 0;
}

int HyLine3DDrawCapsule(const KfVectorNNGL* a, const KfVectorNNGL* b, const KfVectorNNGL* radii, int stacks,
                        int slices, unsigned int flags)
{
    return LineCapsule(a, b, radii, stacks, slices, nullptr, flags);
}

int HyLine3DDrawCapsule(const HyCapsuleData* c, unsigned int flags)
{
    return c ? LineCapsule(&c->a, &c->b, &c->radii, c->stacks, c->slices, &c->color, flags) : 0;
}

int HyPolygon3DDrawCapsule(const KfVectorNNGL* a, const KfVectorNNGL* b, const KfVectorNNGL* radii, int stacks,
                           int slices, unsigned int flags)
{
    return PolygonCapsule(a, b, radii, stacks, slices, CurrentColor(), nullptr, flags);
}

int HyPolygon3DDrawCapsule(const HyCapsuleData* c, unsigned int flags)
{
    return c ? PolygonCapsule(&c->a, &c->b, &c->radii, c->stacks, c->slices, c->color, &c->color, flags) : 0;
}

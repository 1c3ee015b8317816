#include "graphics/HyShape.h"

#include <algorithm>
#include <type_traits>

#include "graphics/HyAttribute.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HySystem.h"
#include "graphics/HyTextureSystem.h"
#include "kf_varn/KfContext.h"
#include "kf_varn/KfMath.h"
#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "nnlib/Texture/nnTexList.h"

namespace {

constexpr uint32_t kNoCameraControl = 0x800;

uint32_t AttributeColor(const HyAttribute* a)
{
    auto byte = [](float f) { return uint32_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(a->alpha) << 24 | byte(a->color[0]) << 16 | byte(a->color[1]) << 8 | byte(a->color[2]);
}

bool Is2D(int kind) { return (kind >= 6 && kind <= 9) || (kind >= 16 && kind <= 21) || (kind >= 36 && kind <= 41); }
bool Textured(int kind) { return kind == 2 || kind == 3 || kind == 5 || kind == 8 || kind == 9 || kind == 14 || kind == 15 || kind == 20 || kind == 21; }


void Convert(const KfPolygonVertex& in, int kind, float* out)
{
    uint32_t* words = reinterpret_cast<uint32_t*>(out);
    if (kind <= 1) {
        out[0] = in.x, out[1] = in.y, out[2] = in.z, words[3] = HyPrimitiveRotateColor(in.color);
    } else if (kind <= 7) {
        out[0] = in.x, out[1] = in.y, words[2] = HyPrimitiveRotateColor(in.color);
    } else if (kind <= 13) {
        out[0] = in.x, out[1] = in.y, out[2] = in.z;
    } else {
        out[0] = in.x, out[1] = in.y;
    }
}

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

void Convert(const KfVectorNNGL& in, int kind, float* out)
{
    out[0] = in.x, out[1] = in.y;
    if (kind <= 13) out[2] = in.z;
}

// Floats per pool vertex of a kind; 0 where the kind keeps none.
int PoolFloats(int kind)
{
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

template <class V> uint32_t FirstColor(const V& v, const HyAttribute* a)
{
    if constexpr (std::is_same_v<V, KfVectorNNGL>)
        return AttributeColor(a);
    else
        return v.color;
}

template <class V> float Depth(const V& v) { return v.z; }

template <class V> int Queue(int kind, const V* v, int count, int stripLength, unsigned flags, int minimum)
{
    if (!v || count < minimum || stripLength < minimum) return 0;
    HyEnv* env = _hy_env_current;
    if (!env) return 0;
    auto* w = static_cast<HyPrimitiveEntryWork*>(HySystemGetEntryWork(sizeof(HyPrimitiveEntryWork)));
    if (!w) return 0;
    w->vertices = nullptr;
    if (const int floats = PoolFloats(kind)) {
        auto* out = static_cast<float*>(HySystemVtxPoolBegin(unsigned(4 * floats * count)));
        if (out) {
            for (int i = 0; i < count; i++) Convert(v[i], kind, out + i * floats);
            HySystemVtxPoolEnd(out + floats * count);
            w->vertices = out;
        }
    }
    w->color = FirstColor(v[0], env->m_attribute);
    w->depth = Is2D(kind) ? Depth(v[0]) : 0.0f;
    w->attribute = env->m_attribute;
    env->m_attributeShared = 1;
    w->textureUnit = Textured(kind) ? env->m_textureUnit : nullptr;
    w->lightPack = nullptr;
    w->kind = kind;
    w->stripLength = stripLength;
    w->count = count;
    w->translucent = flags;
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
    if (!v || count <= 0) return 0;
    return Queue(HY_PRIM_PARTICLE3D, &none, 1, 1, flags, 1);
}

int _drawPrimitiveEntry(HyEnvEntry* entry, HyEnv* env)
{
    auto* w = static_cast<HyPrimitiveEntryWork*>(entry->work->data);
    if (!w) return 0;
    KfSendContext();
    const unsigned drawType = HyNnObjectGetDrawType();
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
            _NNS_TEXINFO info = *held;
            _NNS_TEXLIST list = {1, &info};
            nnSetPrimitiveTexNum(&list, 0);
        }
    }
    const int n = w->stripLength;
    const int strips = n > 0 ? w->count / n : 0;
    const int blend = w->translucent ? 1 : 0;
    const auto* f = static_cast<const float*>(w->vertices);
    const float near = env->m_camera ? env->m_camera->GetNNZNear() : 1.0f;
    const float depth = std::min(w->depth, -near);
    float color[4];
    ColorFloats(w->color, color);
    if (f) {
        switch (kind) {
        case 0: case 1: case 2: case 3: {
            const int floats = PoolFloats(kind);
            nnBeginDrawPrimitive3D(kind <= 1 ? NND_PRIM3D_FORMAT_PC : NND_PRIM3D_FORMAT_PCT, blend, 0, 0);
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
    w->vertices = nullptr;
    return 1;
}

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
        v[2 * i] = ring ? KfPolygonVertex{c->innerX * s, c->innerY * co, 0, c->innerColor}
                        : KfPolygonVertex{0, 0, 0, c->innerColor};
        v[2 * i + 1] = {c->outerX * s, c->outerY * co, 0, c->outerColor};
    }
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
    const HyCircleData c = {outer->x, outer->y, outer->color, inner->x, inner->y, inner->color, segments};
    return HyPolygon3DDrawCircle(&c, flags);
}

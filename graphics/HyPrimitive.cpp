/*
 * Collects immediate-mode 2D and 3D primitives into a queued environment entry and draws them
 * later through OpenGL. HyPrimitiveBegin takes the entry and gives it a work block, the setters
 * append units to its linked list, and HyPrimitiveEnd marks it complete so that the callback
 * _hyDrawPrimitive will walk it. Three globals describe the open entry, so one entry is filled at
 * a time. State set before the first unit goes into the work; later changes go into the list,
 * where each unit carries a snapshot of the whole state. When drawing, neighbouring 2D units of
 * equal state are joined into one run.
 */
#include "graphics/HyPrimitive.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <cstring>

#include "graphics/HyAttribute.h"
#include "graphics/HyEnv.h"
#include "graphics/HyLight.h"
#include "graphics/HyNnObject.h"
#include "graphics/HySystem.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "kf_varn/KfContext.h"
#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/Texture/nnTexList.h"
#include "nnlib/nnGL.h"
#include "system/IzHeap.h"
#include "system/iz_const.h"

int _hy_prim_begin = 0;
HyPrimitiveWork* _hy_prim_current_work = nullptr;
// Null until the open entry has its first unit. The setters branch on this: while it is null they
// write to the work, afterwards they compare with this unit and append to it.
HyPrimitiveEntryUnit* _hy_prim_last_unit = nullptr;

namespace {

const NnGlTable& GL() { return nnGetGlTable(); }

// Forgets the open entry without freeing it: the work and its units stay reachable through the
// environment entry that was given the work.
void Reset()
{
    _hy_prim_begin = 0;
    _hy_prim_current_work = nullptr;
    _hy_prim_last_unit = nullptr;
}

bool Open() { return _hy_prim_begin && _hy_prim_current_work; }

// The clamp mode sits in bits 3 to 5 of the attribute's texture byte.
int ClampOf(const HyAttribute* a) { return (a->textureByte >> 3) & 7; }
// The primitive's blend and clamp modes go into the attribute its entry keeps, where
// the next unit reads them.
void SetClamp(HyAttribute* a, int clamp)
{
    // Clears bits 3 to 5 and leaves the others alone: clamp 3 turns a byte of 0x81 into 0x99, from
    // which ClampOf reads 3 again.
    a->textureByte = uint8_t((a->textureByte & ~0x38) | ((clamp & 7) << 3));
    // The mask must name the same bits as the line above changed, here 0x38; SetBlend replaces a
    // whole byte and so passes 0xFF.
    _hyEnvKeptStateFollows(a, offsetof(HyAttribute, textureByte), 0x38);
}

void SetBlend(HyAttribute* a, KfBlendMode mode)
{
    a->blendMode = uint8_t(mode);
    _hyEnvKeptStateFollows(a, offsetof(HyAttribute, blendMode), 0xFF);
}

// Appends a state-only unit and makes the given state the work's current state too, because
// SetVertices builds its next unit from the work. SetVertices fills in the vertices afterwards;
// the other callers leave the unit as it is or change its texture.
int _addPrimitiveUnit(int type, unsigned translucent, int blend, int clamp, const HyPrimitiveShader* shader)
{
    HyPrimitiveWork* w = _hy_prim_current_work;
    // Allocated before anything is changed, so a failure leaves the work, the list and the last
    // unit as they were.
    auto* u = static_cast<HyPrimitiveEntryUnit*>(HySystemGetEntryWork(sizeof(HyPrimitiveEntryUnit)));
    if (!u) return 0;
    // The block may be the work's own: copy before anything is overwritten.
    const HyPrimitiveShader block = *shader;
    w->type = type;
    w->translucent = translucent;
    w->blendMode = blend;
    w->clampMode = clamp;
    w->shader = block;
    // Once a unit exists, the texture setters write to units and no longer to the work, so the
    // newest textures are those of the last unit. The work's textures serve the first unit only.
    u->texture = _hy_prim_last_unit ? _hy_prim_last_unit->texture : w->texture;
    if (_hy_prim_last_unit)
        _hy_prim_last_unit->next = u;
    else
        w->first = u;
    _hy_prim_last_unit = u;
    u->vertices = nullptr;
    u->count = 0;
    u->stripLength = 0;
    u->blendMode = blend;
    u->model = IZ_UNIT_MATRIX;
    u->next = nullptr;
    u->type = type;
    u->translucent = translucent;
    u->clampMode = clamp;
    u->shader = block;
    return 1;
}

// A new unit with the last unit's state.
int AddUnitLikeLast()
{
    // Needs an existing last unit, which the callers check first. The shader pointer leads into
    // that unit, and _addPrimitiveUnit copies the block before it links the new one.
    const HyPrimitiveEntryUnit* l = _hy_prim_last_unit;
    return _addPrimitiveUnit(l->type, l->translucent, l->blendMode, l->clampMode, &l->shader);
}

// Shared by the single-texture setters. Units already queued keep their texture: a different one
// goes into a fresh unit, and the same one adds nothing.
int SetMainUnit(HyTextureUnit* unit)
{
    if (!Open()) return 0;
    if (!_hy_prim_last_unit) {
        _hy_prim_current_work->texture.main = unit;
        return 1;
    }
    if (_hy_prim_last_unit->texture.main == unit) return 1;
    if (!AddUnitLikeLast()) return 0;
    // The last unit is now the one just added, which inherited the old texture; the unit before it
    // is not touched.
    _hy_prim_last_unit->texture.main = unit;
    return 1;
}

// Starts the unit and copies n records into the pool through `put`.
template <class In, class Out, class Put>
int SetVertices(const In* v, int count, int stripLength, const KfMatrixNNGL* matrix, Put put)
{
    if (!Open()) return 0;
    HyPrimitiveWork* w = _hy_prim_current_work;
    // The unit is added before the array is checked, so a null array or a count of 0 answers 0 but
    // still leaves a state-only unit in the list.
    if (!_addPrimitiveUnit(w->type, w->translucent, w->blendMode, w->clampMode, &w->shader)) return 0;
    HyPrimitiveEntryUnit* u = _hy_prim_last_unit;
    if (!v || count <= 0) return 0;
    u->count = count;
    u->stripLength = stripLength;
    // A successful Begin is paired with the End below, which is told where the written records
    // stop. When Begin gives null, End is not called and the unit goes back to being state-only.
    auto* out = static_cast<Out*>(HySystemVtxPoolBegin(unsigned(sizeof(Out) * unsigned(count))));
    if (!out) {
        u->count = 0;
        u->stripLength = 0;
        return 0;
    }
    for (int i = 0; i < count; i++) put(v[i], out[i]);
    // Set only once the records are copied, since a non-null pointer is what makes a unit
    // drawable.
    u->vertices = out;
    u->model = matrix ? *matrix : IZ_UNIT_MATRIX;
    HySystemVtxPoolEnd(out + count);
    return 1;
}

void PutTexture(const KfTextureVertex& in, HyPrimitivePoolTexture& out)
{
    // The colour moves from 0xAARRGGBB to 0xRRGGBBAA: 0x80FF4020 is stored as 0xFF402080.
    out = {in.x, in.y, in.z, HyPrimitiveRotateColor(in.color), in.u, in.v};
}

void PutPolygon(const KfPolygonVertex& in, HyPrimitivePoolPolygon& out)
{
    out = {in.x, in.y, in.z, HyPrimitiveRotateColor(in.color)};
}

// Pool colours are 0xRRGGBBAA.
void Color4ub(uint32_t rgba)
{
    // Each cast keeps the low 8 bits of its shift, so 0xFF402080 is sent as 255, 64, 32, 128.
    GL().Color4ub(GLubyte(rgba >> 24), GLubyte(rgba >> 16), GLubyte(rgba >> 8), GLubyte(rgba));
}

void ColorFloats(uint32_t rgba, float out[4])
{
    // The shifts run 24, 16, 8, 0, giving red, green, blue and alpha scaled to 0 to 1; a byte of
    // 0x80 becomes about 0.502.
    for (int i = 0; i < 4; i++) out[i] = float((rgba >> (24 - 8 * i)) & 0xFF) * (1.0f / 255.0f);
}

void Vertex2D(float x, float y, float z)
{
    // x and y are pixels, turned into the view-space point that lands on them, so 2D vertices go
    // through the projection in force.
    float p[3];
    _hyPrimitive2DPosition(x, y, z, p);
    GL().Vertex3f(p[0], p[1], p[2]);
}

// Quads come as strips of four: drawn in the order 0, 1, 3, 2.
constexpr int kQuadOrder[4] = {0, 1, 3, 2};

// Vertices that do not fill a strip are dropped: 10 vertices with strip length 4 give 2 strips,
// and the last two are not drawn. A length of 0 or less gives 0, which also guards the division.
int StripsOf(const HyPrimitiveEntryUnit* u) { return u->stripLength > 0 ? u->count / u->stripLength : 0; }

// The strips of the units from `u` to `last`, which share their strip length: quads
// all between one Begin and End, other strips each on its own.
template <class V, class Emit>
void Draw2DStrips(const HyPrimitiveEntryUnit* u, const HyPrimitiveEntryUnit* last, Emit emit)
{
    const int length = u->stripLength;
    // A strip zigzags across the quad while GL_QUADS walks round its edge, hence kQuadOrder.
    // Separate quads can share one Begin, but triangle strips would be joined to each other, so
    // those get a Begin each.
    if (length == 4) GL().Begin(GL_QUADS);
    for (;; u = u->next) {
        const auto* v = static_cast<const V*>(u->vertices);
        // A state-only unit inside the run has count 0 and so no strips, and its null vertex
        // pointer is never read.
        const int strips = StripsOf(u);
        for (int s = 0; s < strips; s++) {
            const V* q = v + s * length;
            if (length == 4) {
                // The depth of the strip's first vertex is passed for each of its vertices, so a
                // 2D strip is flat in z.
                for (int k : kQuadOrder) emit(q, k, q[0].z);
                continue;
            }
            GL().Begin(GL_TRIANGLE_STRIP);
            for (int k = 0; k < length; k++) emit(q, k, q[0].z);
            GL().End();
        }
        // Tested after the unit is drawn, so that `last` itself is included and a run of one unit
        // works.
        if (u == last) break;
    }
    if (length == 4) GL().End();
}

void DrawRun(const HyPrimitiveEntryUnit* u, const KfMatrixNNGL* modelView, const HyPrimitiveEntryUnit* last);

// Whether `b` can be drawn in one go with `a` (and the units before it that can):
// 2D units with the same state, matrix and strip length, so that only the vertex
// stream continues. Text sends each character as a unit of its own, and sets the
// type again before each, which leaves a state-only unit of the same state between
// two characters: such a unit draws nothing and joins the run, its matrix unused.
bool DrawnTogether(const HyPrimitiveEntryUnit* a, const HyPrimitiveEntryUnit* b)
{
    // `a` must have vertices because DrawRun returns at once when the first unit of its run has
    // none, which would lose the units joined behind it. The blocks are compared byte by byte; a
    // difference only ends the run, and the next unit is then drawn by itself.
    return (a->type == KF_PRIMITIVE_TEXTURE_2D || a->type == KF_PRIMITIVE_POLYGON_2D) && a->vertices &&
           a->type == b->type && a->translucent == b->translucent && a->blendMode == b->blendMode &&
           a->clampMode == b->clampMode && std::memcmp(&a->texture, &b->texture, sizeof a->texture) == 0 &&
           std::memcmp(&a->shader, &b->shader, sizeof a->shader) == 0 &&
           (!b->vertices ||
            (a->stripLength == b->stripLength && std::memcmp(&a->model, &b->model, sizeof a->model) == 0));
}

// Binds the further textures to consecutive units from `first`. From GL_TEXTURE4 it only binds
// them; from another unit, as DrawShaderUnit asks, it also enables texturing and sets the
// environment mode and clamping. The last unit touched stays active, so callers select GL_TEXTURE0
// again when they are done.
void BindStages(const HyPrimitiveTextureState& t, GLenum first)
{
    // Caps the count at the array size. A count of -1 passes through and the loop does not run.
    const int n = t.stageCount > HY_PRIMITIVE_STAGES ? HY_PRIMITIVE_STAGES : t.stageCount;
    for (int i = 0; i < n; i++) {
        GL().ActiveTexture(first + GLenum(i));
        if (first == GL_TEXTURE4) GL().ClientActiveTexture(first + GLenum(i));
        const _NNS_TEXINFO* info = t.stage[i] ? t.stage[i]->_getTexInfo() : nullptr;
        if (first != GL_TEXTURE4) GL().Enable(GL_TEXTURE_2D);
        // An empty stage binds texture 0, so nothing left over from an earlier draw is sampled
        // there.
        GL().BindTexture(GL_TEXTURE_2D, info ? info->texture : 0);
        if (first != GL_TEXTURE4) {
            GL().TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
            GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
            GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        }
    }
}

constexpr int kBlendAdd = 4;

// Draws one shader unit: begin, program and uniforms, one draw call for each strip, then end and
// clean up. It handles a single unit, since DrawnTogether does not join shader units.
void DrawShaderUnit(const HyPrimitiveEntryUnit* u, const HyPrimitivePoolTexture* v, int strips)
{
    const HyPrimitiveShader& s = u->shader;
    // A screen pass drawn with blend mode 4 adds its output to what the target holds
    // (the glare over the scene and over any post effect already on the screen), as
    // mode 4 adds for models and cell sprites; the begin below would otherwise blend it
    // as normal alpha, and an opaque output would replace the screen.
    const int32_t storedBlend = nnGetPrimitiveBlend();
    // The stored mode is changed only around the begin call and put back straight after it, so
    // later primitives still find the value they had.
    if (u->blendMode == kBlendAdd) nnSetPrimitiveBlend(0);
    nnBeginDrawPrimitive2D(NND_PRIM2D_FORMAT_PCT, 1);
    nnSetPrimitiveBlend(storedBlend);
    GL().UseProgramObjectARB(GLhandleARB(s.program));
    // A program that failed to build is 0: the unit is drawn without one, and uniforms
    // without a program would be a GL error.
    if (s.program != 0) {
        // The sampler reads texture unit 0, where the main texture is; the further stages follow
        // from unit 1.
        GL().Uniform1iARB(s.samplerLocation, 0);
        const int ints = s.intCount > HY_PRIMITIVE_INT_UNIFORMS ? HY_PRIMITIVE_INT_UNIFORMS : s.intCount;
        const int floats = s.floatCount > HY_PRIMITIVE_FLOAT_UNIFORMS ? HY_PRIMITIVE_FLOAT_UNIFORMS : s.floatCount;
        for (int i = 0; i < ints; i++) GL().Uniform1iARB(s.intLocation[i], s.intValue[i]);
        for (int i = 0; i < floats; i++) GL().Uniform1fARB(s.floatLocation[i], s.floatValue[i]);
    }
    GL().ShadeModel(GL_FLAT);
    // Scratch space for one strip, refilled for each. If the allocation fails nothing is drawn,
    // but the end call and the state clean-up below still run, so the begin is not left open.
    auto* strip = static_cast<NNS_PRIM2D_PCT*>(IzHeapAlloc(unsigned(sizeof(NNS_PRIM2D_PCT) * unsigned(u->stripLength)), 0));
    if (strip) {
        for (int k = 0; k < strips; k++) {
            const HyPrimitivePoolTexture* in = v + k * u->stripLength;
            for (int i = 0; i < u->stripLength; i++) strip[i] = {in[i].x, in[i].y, in[i].rgba, in[i].u, in[i].v};
            if (u->texture.stageCount > 0) BindStages(u->texture, GL_TEXTURE1);
            nnDrawPrimitive2D(1, strip, u->stripLength, in[0].z);
        }
    }
    nnEndDrawPrimitive2D();
    GL().UseProgramObjectARB(0);
    // The further textures leave their units as they found them, and unit 0 active:
    // a later fixed-function draw must not texture through them.
    if (u->texture.stageCount > 0) {
        const int n = u->texture.stageCount > HY_PRIMITIVE_STAGES ? HY_PRIMITIVE_STAGES : u->texture.stageCount;
        for (int i = 0; i < n; i++) {
            GL().ActiveTexture(GL_TEXTURE1 + GLenum(i));
            GL().BindTexture(GL_TEXTURE_2D, 0);
            GL().Disable(GL_TEXTURE_2D);
        }
        GL().ActiveTexture(GL_TEXTURE0);
    }
    if (strip) IzHeapFree(strip, 0);
}

} // namespace

void HyPrimitiveShaderDefault(HyPrimitiveShader* s)
{
    // With both counts at 0 no integer or float uniform is sent. A location of -1 is one that GL
    // silently ignores, so an unset slot does no harm if it is reached.
    s->program = -1;
    s->samplerLocation = -1;
    s->intCount = 0;
    s->floatCount = 0;
    for (int i = 0; i < HY_PRIMITIVE_INT_UNIFORMS; i++) s->intLocation[i] = s->intValue[i] = -1;
    for (int i = 0; i < HY_PRIMITIVE_FLOAT_UNIFORMS; i++) {
        s->floatLocation[i] = -1;
        s->floatValue[i] = -1.0f;
    }
}

int _hyPrimitiveLowOpenLibrary()
{
    Reset();
    return 1;
}

int _hyPrimitiveLowCloseLibrary()
{
    Reset();
    return 1;
}

int HyPrimitiveBegin()
{
    HyEnv* env = _hy_env_current;
    if (!env) return 0;
    HyEnvEntry* e = env->_getEntryEx(HY_ENV_KIND, HY_ENV_SUB_ORDINARY);
    if (!e) return 0;
    auto* w = static_cast<HyPrimitiveWork*>(HySystemGetEntryWork(sizeof(HyPrimitiveWork)));
    // The entry has already been taken from the environment and cannot be left half set up, so its
    // data and callback are cleared and it has nothing to draw.
    if (!w) {
        e->work->data = nullptr;
        e->work->callback = nullptr;
        e->work->bounds = 0;
        return 0;
    }
    e->work->data = w;
    e->work->callback = _hyDrawPrimitive;
    e->work->bounds = 0;
    // The entry draws with this attribute, and SetBlend and SetClamp write through the same
    // pointer while the entry is open.
    w->attribute = env->m_attribute;
    env->_keepAttribute();
    // The slot is updated before the pack is stored in the work. An environment without lights
    // leaves lightPack null, and the draw callback then skips the light setup.
    if (env->m_lightPack) env->m_lightPack->_updateLightSlot();
    w->lightPack = env->m_lightPack;
    env->_keepLight();
    // Stays 0 until HyPrimitiveEnd; until then the draw callback returns without drawing.
    w->complete = 0;
    w->first = nullptr;
    w->texture.main = nullptr;
    for (auto& s : w->texture.stage) s = nullptr;
    w->texture.stageCount = -1;
    w->type = KF_PRIMITIVE_NONE;
    w->translucent = 0;
    w->blendMode = 8;
    w->clampMode = 0;
    HyPrimitiveShaderDefault(&w->shader);
    // The globals are set last, so none of the early returns above leaves a half-filled entry
    // open.
    _hy_prim_begin = 1;
    _hy_prim_current_work = w;
    _hy_prim_last_unit = nullptr;
    return 1;
}

int HyPrimitiveEnd()
{
    if (!Open()) return 0;
    // The entry still points to the work, so closing it only lets the callback draw it and stops
    // the setters from reaching it.
    _hy_prim_current_work->complete = 1;
    Reset();
    return 1;
}

int HyPrimitiveSetType(KfPrimitiveType type, unsigned int translucent)
{
    if (!Open()) return 0;
    HyPrimitiveWork* w = _hy_prim_current_work;
    w->type = type;
    w->translucent = translucent;
    // Before the first unit the type is just stored. Afterwards each call adds a unit, even for an
    // unchanged type; DrawnTogether lets such units join a run so that they do not split it.
    if (!_hy_prim_last_unit) return 1;
    // Blend and clamp modes are read from the kept attribute, which their setters write along with
    // the unit or the work.
    return _addPrimitiveUnit(type, translucent, w->attribute->blendMode, ClampOf(w->attribute), &w->shader);
}

int HyPrimitiveSetTexture(HyTexture* texture, int i)
{
    if (!texture || i < 0 || i >= texture->m_unitCount) return 0;
    return SetMainUnit(texture->m_units[i]);
}

int HyPrimitiveSetTextureSurface(HyTextureSurface* surface)
{
    if (!surface) return 0;
    return SetMainUnit(surface->m_unit);
}

int HyPrimitiveSetTextureSurfaceMulti(HyTextureSurface* surface, int stage)
{
    if (!Open() || !surface || stage < 0 || stage >= HY_PRIMITIVE_STAGES) return 0;
    if (!_hy_prim_last_unit) {
        _hy_prim_current_work->texture.stage[stage] = surface->m_unit;
        return 1;
    }
    HyTextureUnit* held = _hy_prim_last_unit->texture.stage[stage];
    // A new unit is needed only when the stage already holds a different texture. An empty stage
    // is filled in the last unit itself, as is one that holds the same texture.
    if (held && held != surface->m_unit && !AddUnitLikeLast()) return 0;
    _hy_prim_last_unit->texture.stage[stage] = surface->m_unit;
    return 1;
}

int HyPrimitiveSetTextureMultiNum(int count)
{
    if (!Open() || count < -1 || count > HY_PRIMITIVE_STAGES) return 0;
    if (!_hy_prim_last_unit) {
        _hy_prim_current_work->texture.stageCount = count;
        return 1;
    }
    const int held = _hy_prim_last_unit->texture.stageCount;
    // A held count of -1 means that none was set, so the count is written into the last unit.
    // Going from 2 to 3, or from 2 back to -1, adds a unit, and the earlier one keeps 2.
    if (count != held && held != -1 && !AddUnitLikeLast()) return 0;
    _hy_prim_last_unit->texture.stageCount = count;
    return 1;
}

int HyPrimitiveSetBlendMode(KfBlendMode mode)
{
    if (!Open()) return 0;
    HyPrimitiveWork* w = _hy_prim_current_work;
    if (!_hy_prim_last_unit) {
        w->blendMode = mode;
        SetBlend(w->attribute, mode);
        return 1;
    }
    if (_hy_prim_last_unit->blendMode == mode) return 1;
    const HyPrimitiveEntryUnit* l = _hy_prim_last_unit;
    // The attribute is changed only after the unit was added, so when no memory is left the old
    // mode stays in the unit, the work and the attribute alike.
    if (!_addPrimitiveUnit(l->type, l->translucent, mode, l->clampMode, &l->shader)) return 0;
    SetBlend(w->attribute, mode);
    return 1;
}

int HyPrimitiveSetTextureClampMode(KfTextureClampMode mode)
{
    if (!Open()) return 0;
    HyPrimitiveWork* w = _hy_prim_current_work;
    if (!_hy_prim_last_unit) {
        w->clampMode = mode;
        SetClamp(w->attribute, mode);
        return 1;
    }
    // Works like the blend setter: an unchanged mode adds no unit, and a failed allocation leaves
    // the attribute alone.
    if (_hy_prim_last_unit->clampMode == mode) return 1;
    const HyPrimitiveEntryUnit* l = _hy_prim_last_unit;
    if (!_addPrimitiveUnit(l->type, l->translucent, l->blendMode, mode, &l->shader)) return 0;
    SetClamp(w->attribute, mode);
    return 1;
}

int HyPrimitiveSetShader(const HyPrimitiveShader* shader)
{
    if (!Open() || !shader) return 0;
    HyPrimitiveWork* w = _hy_prim_current_work;
    if (!_hy_prim_last_unit) {
        w->shader = *shader;
        return 1;
    }
    // Blocks are told apart by their program alone.
    if (shader->program == _hy_prim_last_unit->shader.program) return 1;
    _hy_prim_last_unit->shader = *shader;
    // The work gets the block too, because SetVertices takes the shader of its next unit from
    // there.
    w->shader = *shader;
    return 1;
}

// Takes no mode and stores nothing; the answer only tells whether an entry is open.
int HyPrimitiveSetTextureFilterMode() { return Open() ? 1 : 0; }

int HyPrimitiveSetTextureVertex(const KfTextureVertex* v, int count, int stripLength)
{
    return HyPrimitiveSetTextureVertex(v, count, stripLength, nullptr);
}

int HyPrimitiveSetTextureVertex(const KfTextureVertex* v, int count, int stripLength, const KfMatrixNNGL* matrix)
{
    return SetVertices<KfTextureVertex, HyPrimitivePoolTexture>(v, count, stripLength, matrix, PutTexture);
}

int HyPrimitiveSetPolygonVertex(const KfPolygonVertex* v, int count, int stripLength)
{
    return HyPrimitiveSetPolygonVertex(v, count, stripLength, nullptr);
}

int HyPrimitiveSetPolygonVertex(const KfPolygonVertex* v, int count, int stripLength, const KfMatrixNNGL* matrix)
{
    return SetVertices<KfPolygonVertex, HyPrimitivePoolPolygon>(v, count, stripLength, matrix, PutPolygon);
}

// From here to HyPrimitiveStorePolygonNormalVertex the calls answer 1 even with no entry open, so
// their result says nothing about whether something was queued.
int HyPrimitiveSetParticleVertex(const void*, int) { return 1; }
int HyPrimitiveSetParticleVertex(const void*, int, const KfMatrixNNGL*) { return 1; }
int HyPrimitiveSetVector(const KfVectorNNGL*, int, int) { return 1; }
int HyPrimitiveSetVector(const KfVectorNNGL*, int, int, const KfMatrixNNGL*) { return 1; }
int HyPrimitiveSetTextureNormalVertex(const void*, int, int) { return 1; }
int HyPrimitiveSetTextureNormalVertex(const void*, int, int, const KfMatrixNNGL*) { return 1; }
int HyPrimitiveSetPolygonNormalVertex(const void*, int, int) { return 1; }
int HyPrimitiveSetPolygonNormalVertex(const void*, int, int, const KfMatrixNNGL*) { return 1; }
int HyPrimitiveSetSprite(const void*) { return 1; }
int HyPrimitiveBeginTextureVertex(int) { return 1; }
int HyPrimitiveBeginPolygonVertex(int) { return 1; }
int HyPrimitiveBeginParticleVertex(int) { return 1; }
int HyPrimitiveBeginTextureNormalVertex(int) { return 1; }
int HyPrimitiveBeginPolygonNormalVertex(int) { return 1; }
int HyPrimitiveEndTextureVertex() { return 1; }
int HyPrimitiveEndPolygonVertex() { return 1; }
int HyPrimitiveEndParticleVertex() { return 1; }
int HyPrimitiveEndTextureNormalVertex() { return 1; }
int HyPrimitiveEndPolygonNormalVertex() { return 1; }
int HyPrimitiveStoreTextureVertex(const KfTextureVertex*) { return 1; }
int HyPrimitiveStoreTextureVertex(const KfTextureVertex*, const KfMatrixNNGL*) { return 1; }
int HyPrimitiveStorePolygonVertex(const KfPolygonVertex*) { return 1; }
int HyPrimitiveStorePolygonVertex(const KfPolygonVertex*, const KfMatrixNNGL*) { return 1; }
int HyPrimitiveStoreParticleVertex(const void*) { return 1; }
int HyPrimitiveStoreParticleVertex(const void*, const KfMatrixNNGL*) { return 1; }
int HyPrimitiveStoreTextureNormalVertex(const void*) { return 1; }
int HyPrimitiveStoreTextureNormalVertex(const void*, const KfMatrixNNGL*) { return 1; }
int HyPrimitiveStorePolygonNormalVertex(const void*) { return 1; }
int HyPrimitiveStorePolygonNormalVertex(const void*, const KfMatrixNNGL*) { return 1; }

void _hyPrimitive2DPosition(float x, float y, float z, float out[3]) { nnCalcPrimitive2DPosition(x, y, z, out); }

// Draws the units that belong to the current draw type. The attribute and lights are set once for
// the whole entry; DrawRun then applies each run's own texture, clamp and blend state.
int _hyDrawPrimitive(HyEnvEntry* entry, HyEnv* env)
{
    const auto* w = static_cast<const HyPrimitiveWork*>(entry->work->data);
    if (!w || !w->complete) return 0;
    env->_setupAttributePrimitive(w->attribute);
    if (w->lightPack) env->_setupLight(w->lightPack, 0x3FF);
    const uint32_t control = entry->work->control;
    const unsigned drawType = HyNnObjectGetDrawType();
    const HyTextureUnit* bound = nullptr;
    bool first = true;
    for (const HyPrimitiveEntryUnit* u = w->first; u; u = u->next) {
        const bool opaque =
            (u->translucent == 0 && !(control & 0x8)) || (control & 0x2000000) || (control & 0x8000000);
        // An opaque unit matches draw-type bits 0 and 2 (mask 5), any other matches bit 1 (mask
        // 2). A unit with translucent 0 is opaque unless control has 0x8, and either of the two
        // high control bits makes it opaque regardless. With translucent 1 and control 0 the mask
        // is 2, so a draw type of 1 skips the unit.
        if (!((opaque ? 5u : 2u) & drawType)) continue;
        if (first || u->texture.main != bound) {
            if (u->texture.main) u->texture.main->_setup(1);
            bound = u->texture.main;
            first = false;
        }
        // Each candidate is compared with the run's first unit. Sharing its translucent value and
        // texture, it needs neither the pass test nor the texture setup again. Two characters with
        // a state-only unit between them become one run of three units.
        const HyPrimitiveEntryUnit* last = u;
        while (last->next && DrawnTogether(u, last->next)) last = last->next;
        DrawRun(u, &entry->matrix->modelView, last);
        // The loop step then moves on to the unit behind the run.
        u = last;
    }
    return 1;
}

void _drawPrimitiveUnit(const HyPrimitiveEntryUnit* u, const KfMatrixNNGL* modelView) { DrawRun(u, modelView, u); }

namespace {

// The units from `u` to `last`, which share every piece of state, drawn as one.
void DrawRun(const HyPrimitiveEntryUnit* u, const KfMatrixNNGL* modelView, const HyPrimitiveEntryUnit* last)
{
    // Leaves before any state is sent, so a state-only unit costs no GL work.
    if (!u->vertices) return;
    KfSendContext();
    const int type = u->type;
    if (type == KF_PRIMITIVE_TEXTURE_3D || type == KF_PRIMITIVE_TEXTURE_2D || type == KF_PRIMITIVE_SHADER_2D) {
        if (u->texture.stageCount > 0) {
            BindStages(u->texture, GL_TEXTURE4);
            // BindStages leaves its last unit active, while the main texture belongs on unit 0.
            GL().ActiveTexture(GL_TEXTURE0);
        }
        _NNS_TEXINFO info = {};
        const _NNS_TEXINFO* held = u->texture.main ? u->texture.main->_getTexInfo() : nullptr;
        if (held) info = *held;
        _NNS_TEXLIST list = {1, &info};
        nnSetPrimitiveTexNum(held ? &list : nullptr, held ? 0 : -1);
    }
    KfMatrixNNGL m;
    // The unit's matrix is combined with the entry's. Only the 3D cases use the result; the 2D
    // cases place their vertices by pixel.
    nnMultiplyMatrix(&m, modelView, &u->model);
    const int strips = StripsOf(u);
    // Bit 1 of the clamp mode goes to the third argument and bit 0 to the fourth: mode 2 passes 1
    // and 0, mode 3 passes 1 and 1.
    nnSetPrimitiveTexState(0, 0, (u->clampMode >> 1) & 1, u->clampMode & 1);
    // A temporary attribute carries the unit's own blend mode. The entry's attribute holds the
    // mode that was set last, which would be wrong for units queued before that change.
    HyAttribute blend;
    blend.blendMode = uint8_t(u->blendMode);
    blend._setupBlendModePrimitive();

    static const float kDiffuse[4] = {1, 1, 1, 0.7f};
    static const float kAmbient[3] = {0.2f, 0.2f, 0.2f};
    // Two views of the same memory, of which the type picks one: 24-byte records for the texture
    // and shader types, 16-byte records for polygons and lines. Nothing checks that the type fits
    // the call that stored the vertices, so callers must set a matching type first.
    const auto* tv = static_cast<const HyPrimitivePoolTexture*>(u->vertices);
    const auto* pv = static_cast<const HyPrimitivePoolPolygon*>(u->vertices);
    const int n = u->stripLength;
    switch (type) {
    case KF_PRIMITIVE_TEXTURE_3D:
    case KF_PRIMITIVE_POLYGON_3D: {
        const bool textured = type == KF_PRIMITIVE_TEXTURE_3D;
        nnSetPrimitive3DMatrix(&m);
        nnSetPrimitive3DMaterial(kDiffuse, kAmbient, 0.5f);
        nnBeginDrawPrimitive3D(textured ? NND_PRIM3D_FORMAT_PCT : NND_PRIM3D_FORMAT_PC, 1, 0, 0);
        for (int s = 0; s < strips; s++)
            nnDrawPrimitive3D(1, textured ? static_cast<const void*>(tv + s * n) : pv + s * n, n);
        nnEndDrawPrimitive3D();
        break;
    }
    case KF_PRIMITIVE_TEXTURE_2D:
        nnBeginDrawPrimitive2D(NND_PRIM2D_FORMAT_PCT, 1);
        GL().Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, nngColorWhite);
        Draw2DStrips<HyPrimitivePoolTexture>(u, last, [](const HyPrimitivePoolTexture* q, int k, float z) {
            // Textured vertices each send their own colour, while the polygon case below sends one
            // for the whole strip.
            Color4ub(q[k].rgba);
            GL().TexCoord2f(q[k].u, q[k].v);
            Vertex2D(q[k].x, q[k].y, z);
        });
        nnEndDrawPrimitive2D();
        break;
    case KF_PRIMITIVE_POLYGON_2D:
        nnBeginDrawPrimitive2D(NND_PRIM2D_FORMAT_PC, 1);
        GL().Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, nngColorWhite);
        GL().ShadeModel(GL_FLAT);
        Draw2DStrips<HyPrimitivePoolPolygon>(u, last, [](const HyPrimitivePoolPolygon* q, int k, float z) {
            if (k == 0) Color4ub(q[0].rgba);
            Vertex2D(q[k].x, q[k].y, z);
        });
        nnEndDrawPrimitive2D();
        break;
    case KF_PRIMITIVE_LINE_3D: {
        float color[4];
        // The begin call gets the colour of the first strip; inside the loop each strip then sets
        // the colour of its own first vertex.
        ColorFloats(pv[0].rgba, color);
        nnSetPrimitive3DMatrix(&m);
        nnBeginDrawPrimitiveLine3D(color, 1);
        GL().ShadeModel(GL_FLAT);
        for (int s = 0; s < strips; s++) {
            Color4ub(pv[s * n].rgba);
            // The stride is the whole 16-byte record, so GL reads the three position floats and
            // steps over the colour.
            GL().VertexPointer(3, GL_FLOAT, sizeof(HyPrimitivePoolPolygon), pv + s * n);
            GL().DrawArrays(GL_LINE_STRIP, 0, n);
        }
        nnEndDrawPrimitive3D();
        break;
    }
    case KF_PRIMITIVE_LINE_2D: {
        float color[4];
        ColorFloats(pv[0].rgba, color);
        nnBeginDrawPrimitiveLine2D(color, 1);
        GL().Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, nngColorWhite);
        GL().ShadeModel(GL_FLAT);
        for (int s = 0; s < strips; s++) {
            const HyPrimitivePoolPolygon* q = pv + s * n;
            GL().Begin(GL_LINE_STRIP);
            Color4ub(q[0].rgba);
            // All points of the line use the first vertex's depth, as in Draw2DStrips.
            for (int k = 0; k < n; k++) Vertex2D(q[k].x, q[k].y, q[0].z);
            GL().End();
        }
        nnEndDrawPrimitiveLine2D();
        break;
    }
    case KF_PRIMITIVE_SHADER_2D:
        DrawShaderUnit(u, tv, strips);
        break;
    // Types without a case, such as KF_PRIMITIVE_NONE, draw nothing even when the unit has
    // vertices.
    default:
        break;
    }
}

} // namespace

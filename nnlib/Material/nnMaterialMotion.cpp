/*
 * Animates the materials of an object without touching the shared model data. One buffer receives
 * a copy of the object plus just those material blocks the motion can change; the rest stays
 * shared with the source. Each frame the copied blocks are reset from the source, then every
 * applicable sub-motion writes its interpolated value over them. Sizing and building go through
 * the same planning helpers, so they must be given the same object and motion. Whether a block is
 * a private copy is recorded nowhere: it is read off the pointers, which differ between copy and
 * source exactly where a block was copied.
 */
#include "nnlib/Material/nnMaterialMotion.h"

#include <cmath>
#include <cstring>

#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/Math/nnMotionRead.h"
#include "nnlib/nnTypes.h"

namespace {

constexpr uint32_t kAnyChannel = NND_MATMOTION_CH_COLORS | NND_MATMOTION_CH_TEXTURES |
                                 NND_MATMOTION_CH_USER;

// The five low bits are compared as a whole, so a type that has a further bit set among them does
// not count as a material motion.
bool IsMaterialMotion(const NNS_MOTION* motion)
{
    return (motion->type & 0x1F) == NN_MOTION_KIND_MATERIAL;
}

// target packs two signed 16-bit numbers, the material in the low half and the texture slot in the
// high half: 0x00020005 is material 5, slot 2. A half of 0xFFFF reads as -1, which the range
// checks of the callers reject.
int32_t TargetMaterial(const NNS_SUBMOTION* sub) { return int16_t(uint32_t(sub->target) & 0xFFFF); }
int32_t TargetSlot(const NNS_SUBMOTION* sub) { return int16_t(uint32_t(sub->target) >> 16); }

// What one material's descriptor looks like, whatever its kind.
struct MaterialView {
    bool std;          // standard-shader kind
    size_t descSize;   // 0: neither kind, nothing of it is copied
    size_t texSize;
    int32_t texCount;
};

// The standard-shader bit is tested first. The size has to follow the user-profile bit, or the
// extra word at the end of the 32-byte descriptor would be lost in the copy.
MaterialView View(const NNS_MATERIALPTR& m)
{
    if (m.kind & NND_MATERIAL_STDSHADER)
        return {true, m.kind & NND_MATERIAL_USERPROFILE ? 32u : 28u,
                sizeof(NNS_TEXTURE_STDSHADER_DESC), m.std->texCount};
    if (m.kind & NND_MATERIAL_GL)
        return {false, sizeof(NNS_MATERIAL_GL_DESC), sizeof(NNS_TEXTURE_GL_DESC), m.gl->texCount};
    return {false, 0, 0, 0};
}

// Returns a reference to the pointer inside the descriptor, so that nnInitMaterialMotionObject can
// redirect it to a copied block. Which descriptor is changed depends on where m.desc points at
// that moment.
NNS_MATERIAL_COLOR*& ColorOf(const NNS_MATERIALPTR& m, bool std)
{
    return std ? m.std->color : m.gl->color;
}

void*& TexturesOf(const NNS_MATERIALPTR& m, bool std)
{
    return std ? reinterpret_cast<void*&>(m.std->textures)
               : reinterpret_cast<void*&>(m.gl->textures);
}

// The channel classes a motion animates on one material, with the texture slots
// whose offset it animates.
struct Animated {
    uint32_t channels;
    uint32_t offsetSlots;  // bit per slot below 32
};

Animated Classify(const NNS_MOTION* motion, int32_t material, int32_t texCount)
{
    Animated a{0, 0};
    for (int32_t i = 0; i < motion->subCount; ++i) {
        const NNS_SUBMOTION* sub = &motion->subs[i];
        if (TargetMaterial(sub) != material)
            continue;
        const uint32_t ch = sub->channel & kAnyChannel;
        a.channels |= ch;
        const int32_t slot = TargetSlot(sub);
        // The mask has one bit for each of 32 slots; the last test also keeps the shift within the
        // width of the word.
        if ((ch & NND_MATMOTION_CH_OFFSET) && slot >= 0 && slot < texCount && slot < 32)
            a.offsetSlots |= 1u << slot;
    }
    return a;
}

// The bytes of the copies one material gets: with no motion everything, with a
// material motion what it animates.
struct CopyPlan {
    bool desc, color, textures;
};

// The colour and texture pointers live in the descriptor, so a plan that copies either block
// copies the descriptor too. A motion that animates just the user word of a material needs the
// descriptor alone, and a material it does not animate stays fully shared.
CopyPlan Plan(const NNS_MOTION* motion, const Animated& a, const MaterialView& v)
{
    if (v.descSize == 0)
        return {false, false, false};
    if (!motion)
        return {true, true, true};
    if (!IsMaterialMotion(motion) || a.channels == 0)
        return {false, false, false};
    return {true, (a.channels & NND_MATMOTION_CH_COLORS) != 0,
            (a.channels & NND_MATMOTION_CH_TEXTURES) != 0};
}

// For a 28-byte standard-shader material with two textures and everything copied this gives 28 +
// 76 + 2 * 64 = 232 bytes. It must count the same blocks that nnInitMaterialMotionObject writes.
size_t PlanSize(const CopyPlan& p, const MaterialView& v)
{
    size_t n = 0;
    if (p.desc)
        n += v.descSize;
    if (p.color)
        n += sizeof(NNS_MATERIAL_COLOR);
    if (p.textures && v.texCount > 0)
        n += size_t(v.texCount) * v.texSize;
    return n;
}

Animated ClassifyFor(const NNS_MOTION* motion, int32_t material, const MaterialView& v)
{
    return motion && IsMaterialMotion(motion) ? Classify(motion, material, v.texCount)
                                              : Animated{0, 0};
}

// Depends on the numeric order of the channel constants: the ambient group has to lie at or above
// its red channel and the diffuse group below it.
float* DiffuseOrAmbient(NNS_MATERIAL_COLOR* c, uint32_t ch)
{
    return ch >= NND_MATMOTION_CH_AMBIENT_R ? c->ambient : c->diffuse;
}

} // namespace

// A null motion is allowed and asks for room to copy every block of each material of a known kind.
size_t nnCalcMaterialMotionObjectBufferSize(const NNS_OBJECT* object, const NNS_MOTION* motion)
{
    size_t size = sizeof(NNS_OBJECT) + size_t(object->materialCount) * sizeof(NNS_MATERIALPTR);
    for (int32_t i = 0; i < object->materialCount; ++i) {
        const MaterialView v = View(object->materials[i]);
        size += PlanSize(Plan(motion, ClassifyFor(motion, i, v), v), v);
    }
    return size;
}

void nnInitMaterialMotionObject(NNS_OBJECT* dst, const NNS_OBJECT* src, const NNS_MOTION* motion)
{
    uint8_t* p = reinterpret_cast<uint8_t*>(dst);
    // A shallow copy: pointers other than materials still lead into the source object, which
    // therefore has to outlive this one.
    std::memcpy(p, src, sizeof(NNS_OBJECT));
    p += sizeof(NNS_OBJECT);
    dst->materials = reinterpret_cast<NNS_MATERIALPTR*>(p);
    std::memcpy(p, src->materials, size_t(src->materialCount) * sizeof(NNS_MATERIALPTR));
    p += size_t(src->materialCount) * sizeof(NNS_MATERIALPTR);

    for (int32_t i = 0; i < src->materialCount; ++i) {
        const MaterialView v = View(src->materials[i]);
        const Animated a = ClassifyFor(motion, i, v);
        const CopyPlan plan = Plan(motion, a, v);
        if (!plan.desc)
            continue;
        NNS_MATERIALPTR& m = dst->materials[i];
        // m.desc still points at the source descriptor here, so the bytes must be copied before
        // the pointer is moved to the new block.
        std::memcpy(p, m.desc, v.descSize);
        m.desc = p;
        p += v.descSize;
        if (plan.color) {
            // Runs after m.desc was redirected, so the pointer being replaced is the one in the
            // copied descriptor and the source keeps its own.
            NNS_MATERIAL_COLOR*& color = ColorOf(m, v.std);
            std::memcpy(p, color, sizeof(NNS_MATERIAL_COLOR));
            color = reinterpret_cast<NNS_MATERIAL_COLOR*>(p);
            p += sizeof(NNS_MATERIAL_COLOR);
        }
        if (plan.textures && v.texCount > 0) {
            void*& textures = TexturesOf(m, v.std);
            const size_t bytes = size_t(v.texCount) * v.texSize;
            std::memcpy(p, textures, bytes);
            textures = p;
            // An animated offset has to apply even where the model data opted out.
            for (int32_t t = 0; t < v.texCount && t < 32; ++t) {
                if (!(a.offsetSlots & (1u << t)))
                    continue;
                // flags is the first word of both texture descriptor kinds, so one cast at the
                // start of entry t serves either.
                uint32_t* flags = reinterpret_cast<uint32_t*>(p + size_t(t) * v.texSize);
                *flags &= ~NND_TEXFLAG_NO_OFFSET;
            }
            p += bytes;
        }
    }
}

namespace {

// Puts back what the motion may have written, so values never compound.
void Reset(const NNS_MATERIALPTR& d, const NNS_MATERIALPTR& s, const MaterialView& v)
{
    // Equal descriptor pointers mean this material was not copied, so there is nothing of its own
    // to restore.
    if (d.desc == s.desc)
        return;
    if (v.std)
        d.std->shader = s.std->shader;
    else
        d.gl->user = s.gl->user;

    NNS_MATERIAL_COLOR* dc = ColorOf(d, v.std);
    const NNS_MATERIAL_COLOR* sc = ColorOf(s, v.std);
    if (dc != sc) {
        // One copy runs from ambient through diffuse to specular and relies on the three arrays
        // being adjacent. Emission is left out because ApplyColor does not write it.
        std::memcpy(dc->ambient, sc->ambient, 12 * sizeof(float));  // words 1 to 12
        dc->shininess = sc->shininess;
        if (v.std)
            dc->specularLevel = sc->specularLevel;
    }

    if (TexturesOf(d, v.std) == TexturesOf(s, v.std))
        return;
    // The flags are not restored, so an offset opt-out cleared when the copy was built stays
    // cleared.
    for (int32_t t = 0; t < v.texCount; ++t) {
        if (v.std) {
            NNS_TEXTURE_STDSHADER_DESC& dt = d.std->textures[t];
            const NNS_TEXTURE_STDSHADER_DESC& st = s.std->textures[t];
            dt.texIndex = st.texIndex;
            dt.param = st.param;
            dt.offset[0] = st.offset[0];
            dt.offset[1] = st.offset[1];
        } else {
            NNS_TEXTURE_GL_DESC& dt = d.gl->textures[t];
            const NNS_TEXTURE_GL_DESC& st = s.gl->textures[t];
            dt.texIndex = st.texIndex;
            std::memcpy(dt.envColor, st.envColor, sizeof(dt.envColor));
            dt.offset[0] = st.offset[0];
            dt.offset[1] = st.offset[1];
        }
    }
}

// Each case needs an exact channel value, so a word that combines bits in a way not listed here
// changes nothing.
void ApplyColor(NNS_MATERIAL_COLOR* c, bool std, const NNS_SUBMOTION* sub, uint32_t ch, float f)
{
    float v;
    switch (ch) {
    case NND_MATMOTION_CH_DIFFUSE_R:
    case NND_MATMOTION_CH_DIFFUSE_G:
    case NND_MATMOTION_CH_DIFFUSE_B:
        nnInterpolateFloat(&c->diffuse[ch == NND_MATMOTION_CH_DIFFUSE_R   ? 0
                                       : ch == NND_MATMOTION_CH_DIFFUSE_G ? 1
                                                                          : 2],
                           sub, f);
        break;
    case NND_MATMOTION_CH_AMBIENT_R:
    case NND_MATMOTION_CH_AMBIENT_G:
    case NND_MATMOTION_CH_AMBIENT_B:
        nnInterpolateFloat(&c->ambient[ch == NND_MATMOTION_CH_AMBIENT_R   ? 0
                                       : ch == NND_MATMOTION_CH_AMBIENT_G ? 1
                                                                          : 2],
                           sub, f);
        break;
    case NND_MATMOTION_CH_SPECULAR_R:
    case NND_MATMOTION_CH_SPECULAR_G:
    case NND_MATMOTION_CH_SPECULAR_B:
        nnInterpolateFloat(&c->specular[ch == NND_MATMOTION_CH_SPECULAR_R   ? 0
                                        : ch == NND_MATMOTION_CH_SPECULAR_G ? 1
                                                                            : 2],
                           sub, f);
        break;
    case NND_MATMOTION_CH_DIFFUSE:
    case NND_MATMOTION_CH_AMBIENT:
        nnInterpolateFloat3(DiffuseOrAmbient(c, ch), sub, f);
        break;
    case NND_MATMOTION_CH_SPECULAR:
        nnInterpolateFloat3(c->specular, sub, f);
        break;
    case NND_MATMOTION_CH_ALPHA:
        nnInterpolateFloat(&c->diffuse[3], sub, f);
        break;
    case NND_MATMOTION_CH_SPECULAR_LEVEL:
        if (!nnInterpolateFloat(&v, sub, f))
            break;
        // For the fixed-function kind the order of sub-motions matters: the level scales whatever
        // specular an earlier one wrote, and a specular track that comes later replaces the scaled
        // result.
        if (std) {
            c->specularLevel = v;
        } else {
            // Scales the reset value, so the product never compounds over frames.
            for (int i = 0; i < 3; ++i)
                c->specular[i] *= v;
        }
        break;
    case NND_MATMOTION_CH_GLOSS:
        // Maps the gloss value to an exponent on a power-of-two scale: 0 gives 4, 0.5 gives 128
        // and 1 gives 4096.
        if (nnInterpolateFloat(&v, sub, f))
            c->shininess = std::pow(2.0f, 10.0f * v + 2.0f);
        break;
    default:
        break;
    }
}

// The caller has already checked that slot is in range and that the texture array is a copy. The
// texture parameter is handled per kind: one float for standard shaders, a grey in the environment
// colour for fixed function, whose alpha is kept.
void ApplyTexture(const NNS_MATERIALPTR& m, bool std, int32_t slot, const NNS_SUBMOTION* sub,
                  uint32_t ch, float f)
{
    int32_t* index;
    float* offset;
    if (std) {
        NNS_TEXTURE_STDSHADER_DESC& t = m.std->textures[slot];
        index = &t.texIndex;
        offset = t.offset;
        if (ch == NND_MATMOTION_CH_TEXPARAM) {
            nnInterpolateFloat(&t.param, sub, f);
            return;
        }
    } else {
        NNS_TEXTURE_GL_DESC& t = m.gl->textures[slot];
        index = &t.texIndex;
        offset = t.offset;
        float v;
        if (ch == NND_MATMOTION_CH_TEXPARAM) {
            if (nnInterpolateFloat(&v, sub, f))
                t.envColor[0] = t.envColor[1] = t.envColor[2] = v;
            return;
        }
    }
    switch (ch) {
    case NND_MATMOTION_CH_TEXINDEX:
        nnInterpolateSint32(index, sub, f);
        break;
    case NND_MATMOTION_CH_OFFSET_U:
        nnInterpolateFloat(&offset[0], sub, f);
        break;
    case NND_MATMOTION_CH_OFFSET_V:
        nnInterpolateFloat(&offset[1], sub, f);
        break;
    case NND_MATMOTION_CH_OFFSET:
        nnInterpolateFloat2(offset, sub, f);
        break;
    default:
        break;
    }
}

} // namespace

// dst must have been built from src by nnInitMaterialMotionObject. Unlike there, motion must not
// be null, as its type is read at once.
void nnCalcMaterialMotion(NNS_OBJECT* dst, const NNS_OBJECT* src, const NNS_MOTION* motion,
                          float frame)
{
    if (!IsMaterialMotion(motion))
        return;
    const int32_t count = src->materialCount;
    // The reset comes before the frame is mapped, so a frame the motion does not cover leaves the
    // source values in place and not those of the last call.
    for (int32_t i = 0; i < count; ++i)
        Reset(dst->materials[i], src->materials[i], View(src->materials[i]));

    float f;
    if (!nnCalcMotionFrame(&f, motion->type, motion->start, motion->end, frame))
        return;

    // Writes go only to blocks that are copies: a sub-motion naming a material, slot
    // or block the copy does not own would otherwise write into the shared model data.
    for (int32_t i = 0; i < motion->subCount; ++i) {
        const NNS_SUBMOTION* sub = &motion->subs[i];
        const int32_t mi = TargetMaterial(sub);
        if (mi < 0 || mi >= count)
            continue;
        const NNS_MATERIALPTR& d = dst->materials[mi];
        const NNS_MATERIALPTR& s = src->materials[mi];
        const MaterialView v = View(s);
        if (v.descSize == 0 || d.desc == s.desc)
            continue;
        // The low byte is cleared because the code below compares the channel word for equality,
        // and stray bits there would make those tests fail.
        const uint32_t ch = sub->channel & 0xFFFFFF00u;
        if (ch == NND_MATMOTION_CH_USER) {
            nnInterpolateUint32(v.std ? &d.std->shader : &d.gl->user, sub, f);
        } else if (ch & NND_MATMOTION_CH_COLORS) {
            NNS_MATERIAL_COLOR* c = ColorOf(d, v.std);
            if (c != ColorOf(s, v.std))
                ApplyColor(c, v.std, sub, ch, f);
        } else if (ch & NND_MATMOTION_CH_TEXTURES) {
            const int32_t slot = TargetSlot(sub);
            if (slot >= 0 && slot < v.texCount && TexturesOf(d, v.std) != TexturesOf(s, v.std))
                ApplyTexture(d, v.std, slot, sub, ch, f);
        }
    }
}

// ---------------------------------------------------------------------------
// Track readers: the frame is mapped through the sub-motion's own window first.

namespace {

// A false result makes the readers below return 0 without writing, which callers that read into a
// local depend on.
bool MapFrame(const NNS_SUBMOTION* sub, float frame, float* out)
{
    return nnCalcMotionFrame(out, sub->interp, sub->start, sub->end, frame) != 0;
}

uint32_t Kind(const NNS_SUBMOTION* sub) { return sub->interp & NN_MOTION_IP_MASK; }

} // namespace

int nnInterpolateFloat(float* out, const NNS_SUBMOTION* sub, float frame)
{
    float f;
    return MapFrame(sub, frame, &f) ? nnMotionReadF1(sub, f, out) : 0;
}

// Handles linear and constant keys; for another interpolation kind it returns 0 and leaves out
// unchanged.
int nnInterpolateFloat2(float* out, const NNS_SUBMOTION* sub, float frame)
{
    float f;
    if (!MapFrame(sub, frame, &f))
        return 0;
    const auto* keys = static_cast<const NNS_MOTION_KEY_F2*>(sub->keys);
    const uint32_t n = uint32_t(sub->keyCount);
    switch (Kind(sub)) {
    case NN_MOTION_IP_LINEAR:
        nnInterpolateLinearF2(keys, n, f, out);
        return 1;
    case NN_MOTION_IP_CONSTANT:
        nnInterpolateConstantF2(keys, n, f, out);
        return 1;
    default:
        return 0;
    }
}

int nnInterpolateFloat3(float* out, const NNS_SUBMOTION* sub, float frame)
{
    float f;
    return MapFrame(sub, frame, &f) ? nnMotionReadF3(sub, f, out) : 0;
}

int nnInterpolateUint32(uint32_t* out, const NNS_SUBMOTION* sub, float frame)
{
    float f;
    if (!MapFrame(sub, frame, &f))
        return 0;
    const auto* keys = static_cast<const NNS_MOTION_KEY_U1*>(sub->keys);
    const uint32_t n = uint32_t(sub->keyCount);
    switch (Kind(sub)) {
    case NN_MOTION_IP_LINEAR:
        nnInterpolateLinearU1(keys, n, f, out);
        return 1;
    case NN_MOTION_IP_CONSTANT:
        nnInterpolateConstantU1(keys, n, f, out);
        return 1;
    case NN_MOTION_IP_TRIGGER:
        // Passes on the helper's own result, so a trigger track can report 0 even though its frame
        // was mapped.
        return nnInterpolateTriggerU1(keys, n, f, out);
    default:
        return 0;
    }
}

// Accepts constant keys alone, so a texture index steps from key to key and is not blended into an
// index between two textures.
int nnInterpolateSint32(int32_t* out, const NNS_SUBMOTION* sub, float frame)
{
    float f;
    if (!MapFrame(sub, frame, &f) || Kind(sub) != NN_MOTION_IP_CONSTANT)
        return 0;
    nnInterpolateConstantS32_1(static_cast<const NNS_MOTION_KEY_S32_1*>(sub->keys),
                               uint32_t(sub->keyCount), f, out);
    return 1;
}

// The animated copy is a complete NNS_OBJECT whose materials pointer leads to the copied blocks,
// so the ordinary object draw takes it with the arguments unchanged.
void nnDrawMaterialMotionObject(const NNS_OBJECT* object, const NNS_MATRIX* matrixList, const uint32_t* statusList,
                                uint32_t kindMask, uint32_t drawFlagLow, uint32_t drawFlagHigh)
{
    nnDrawObject(object, matrixList, statusList, kindMask, drawFlagLow, drawFlagHigh);
}

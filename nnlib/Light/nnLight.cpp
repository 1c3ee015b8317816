/*
 * Holds the light state in nngLight and turns it into fixed-function GL lights plus tables for
 * shaders. Records are built by the nnSetUp functions, nnSetLight unpacks one into a slot, and the
 * single-field setters can adjust the slot afterwards. Apart from the matrix mode, matrix and
 * light calls in nnPutLightSettings, nothing here reaches GL, so changes stay pending until it
 * runs. Loading a record does not switch its slot on; nnSetLightSwitch does that. The light matrix
 * must be set before sending, since GL transforms positions and directions with it.
 */
#include "nnlib/Light/nnLight.h"

#include <cmath>
#include <cstring>

#include "nnlib/nnGL.h"

NNS_LIGHT_BLOCK nngLight;
NNS_MATRIX nngLightMtx;

int32_t nngNumParallelLight;
int32_t nngNumPointLight;
int32_t nngNumSpotLight;
// Entries at or beyond the matching light count keep values from earlier sends, so readers must
// stop at the count.
float nngPointLightFallOffEnd[NND_LIGHT_CLASS_MAX];
float nngPointLightFallOffScale[NND_LIGHT_CLASS_MAX];
float nngSpotLightFallOffEnd[NND_LIGHT_CLASS_MAX];
float nngSpotLightFallOffScale[NND_LIGHT_CLASS_MAX];
float nngSpotLightAngleScale[NND_LIGHT_CLASS_MAX];

namespace {

// Stand-in for reciprocals of differences too small to divide by.
constexpr float kHuge = 1e12f;
// A double, so the differences below are compared and inverted in double precision before being
// narrowed to float.
constexpr double kTiny = 1e-12;
// Degrees per angle unit.
constexpr float kDegreePerAngle = 0.0054931640625f;

// Gives null for an index past the last slot, which turns the setters into no-ops. The index is
// unsigned, so a negative argument wraps to a large value and is rejected too.
NNS_LIGHT_SLOT* Slot(uint32_t index) { return index < NND_LIGHT_SLOTS ? &nngLight.slot[index] : nullptr; }

// Leaves a fourth component alone, so changing a colour keeps the alpha that was set before.
void Rgb(float* dst, float r, float g, float b)
{
    dst[0] = r;
    dst[1] = g;
    dst[2] = b;
}

void Copy4(float* dst, const float* src) { std::memcpy(dst, src, 4 * sizeof(float)); }

// Light classes as the fixed-function sort sees them: the stored kind word whole.
enum LightClass { kParallel, kPoint, kSpot, kOther };

// Compares the unmasked word, so a kind with extra bits set falls into kOther even if nnSetLight
// recognised it through the mask. NND_LIGHT_STANDARD_GL is also kOther: such lights have no limit
// of four and no table entries.
LightClass ClassOf(uint32_t kind)
{
    switch (kind) {
    case NND_LIGHT_PARALLEL:
    case NND_LIGHT_TARGET_DIRECTIONAL:
    case NND_LIGHT_ROTATION_DIRECTIONAL:
        return kParallel;
    case NND_LIGHT_POINT:
        return kPoint;
    case NND_LIGHT_TARGET_SPOT:
    case NND_LIGHT_ROTATION_SPOT:
        return kSpot;
    default:
        return kOther;
    }
}

// Reciprocal length of the fall-off range: start 10 and end 30 give 1/20 = 0.05. An empty or
// reversed range gives kHuge instead of an infinity or a negative scale.
float FallOffScale(float start, float end)
{
    const double d = double(end) - double(start);
    return d > kTiny ? float(1.0 / d) : kHuge;
}

// The outer cone is wider, so its cosine is the smaller one and the scale negative.
// Equal cosines (or an outer cone narrower than the inner one) get the same large
// negative stand-in rather than an infinity.
float AngleScale(int32_t inner, int32_t outer)
{
    // An inner angle of 0x2000 (45 degrees) and an outer angle of 0x4000 (90 degrees) give 0 -
    // 0.7071, so the scale is about -1.414.
    const double d = double(nnCos(outer)) - double(nnCos(inner));
    return d < -kTiny ? float(1.0 / d) : -kHuge;
}

// Applies the intensity to red, green and blue only, because GL has no separate intensity for a
// light. Alpha passes through unscaled.
void SendScaled(GLenum light, GLenum pname, const float* rgba, float intensity)
{
    float v[4] = {rgba[0] * intensity, rgba[1] * intensity, rgba[2] * intensity, rgba[3]};
    nnGetGlTable().Lightfv(light, pname, v);
}

// Unit vector pointing from the second point towards the first; the argument order decides the
// sign.
void Normalized(NNS_VECTOR* out, const NNS_VECTOR& to, const NNS_VECTOR& from)
{
    NNS_VECTOR d;
    nnSubtractVector(&d, &to, &from);
    nnNormalizeVector(out, &d);
}

} // namespace

// Bits outside the mask are ignored. The two target records have equal sizes, as do the two
// rotation records, so each pair shares a case. An unknown kind gets the size of the GL record,
// which at 100 bytes is the largest, so the result is enough for whichever record type is stored.
size_t nnEstimateLightBufferSize(uint32_t kind)
{
    switch (kind & NND_LIGHT_KIND_MASK) {
    case NND_LIGHT_PARALLEL:
        return sizeof(NNS_LIGHT_PARALLEL);
    case NND_LIGHT_POINT:
        return sizeof(NNS_LIGHT_POINT);
    case NND_LIGHT_TARGET_SPOT:
    case NND_LIGHT_TARGET_DIRECTIONAL:
        return sizeof(NNS_LIGHT_TARGET_SPOT);
    case NND_LIGHT_ROTATION_SPOT:
    case NND_LIGHT_ROTATION_DIRECTIONAL:
        return sizeof(NNS_LIGHT_ROTATION_SPOT);
    default:
        return sizeof(NNS_LIGHT_STANDARD_GL);
    }
}

void nnSetLightSwitch(uint32_t index, int32_t on)
{
    if (NNS_LIGHT_SLOT* s = Slot(index))
        s->on = uint32_t(on);
}

void nnSetLightType(uint32_t index, uint32_t kind)
{
    if (NNS_LIGHT_SLOT* s = Slot(index))
        s->kind = kind;
}

void nnSetLightIntensity(uint32_t index, float value)
{
    if (NNS_LIGHT_SLOT* s = Slot(index))
        s->intensity = value;
}

// Sets diffuse and specular together; ambient is left as it was. Use the separate GL setters
// afterwards to make the two differ.
void nnSetLightColor(uint32_t index, float r, float g, float b)
{
    if (NNS_LIGHT_SLOT* s = Slot(index)) {
        Rgb(s->diffuse, r, g, b);
        Rgb(s->specular, r, g, b);
    }
}

void nnSetLightDiffuseGL(uint32_t index, float r, float g, float b)
{
    if (NNS_LIGHT_SLOT* s = Slot(index))
        Rgb(s->diffuse, r, g, b);
}

void nnSetLightSpecularGL(uint32_t index, float r, float g, float b)
{
    if (NNS_LIGHT_SLOT* s = Slot(index))
        Rgb(s->specular, r, g, b);
}

void nnSetLightAmbientGL(uint32_t index, float r, float g, float b)
{
    if (NNS_LIGHT_SLOT* s = Slot(index))
        Rgb(s->ambient, r, g, b);
}

void nnSetLightAlpha(uint32_t index, float alpha)
{
    if (NNS_LIGHT_SLOT* s = Slot(index))
        s->diffuse[3] = alpha;
}

void nnSetLightDirection(uint32_t index, float x, float y, float z)
{
    if (NNS_LIGHT_SLOT* s = Slot(index))
        s->direction = {x, y, z};
}

// The fourth component of 1 marks a positional light for GL. Directional kinds use the stored
// position only to derive a direction, or not at all, and are sent with 0 there.
void nnSetLightPosition(uint32_t index, float x, float y, float z)
{
    if (NNS_LIGHT_SLOT* s = Slot(index)) {
        s->position[0] = x;
        s->position[1] = y;
        s->position[2] = z;
        s->position[3] = 1.0f;
    }
}

void nnSetLightTarget(uint32_t index, float x, float y, float z)
{
    if (NNS_LIGHT_SLOT* s = Slot(index))
        s->target = {x, y, z};
}

// The direction is the light's -Z axis after the rotation in the given order
// (1 XZY, 4 ZXY, anything else XYZ).
void nnSetLightRotation(uint32_t index, int32_t order, int32_t x, int32_t y, int32_t z)
{
    NNS_LIGHT_SLOT* s = Slot(index);
    if (!s)
        return;
    // The order and angles are stored for reference; sending uses only the direction computed
    // here. Setting the direction later therefore overrides the rotation without changing these
    // fields.
    s->order = order;
    s->rotation[0] = x;
    s->rotation[1] = y;
    s->rotation[2] = z;
    float sx, cx, sy, cy, sz, cz;
    nnSinCos(x, &sx, &cx);
    nnSinCos(y, &sy, &cy);
    nnSinCos(z, &sz, &cz);
    // With all angles zero each case gives (0, 0, -1). A y angle of 0x4000 alone, a quarter turn,
    // gives (-1, 0, 0).
    switch (order) {
    case 1:
        s->direction = {-cy * sz * sx - sy * cx, cz * sx, sy * sz * sx - cy * cx};
        break;
    case 4:
        // The z angle has no effect in this order: it turns the light about its own Z axis first,
        // which leaves the -Z axis where it is.
        s->direction = {-sy * cx, sx, -cy * cx};
        break;
    default:
        s->direction = {-cz * sy * cx - sz * sx, cz * sx - sz * sy * cx, -cy * cx};
        break;
    }
}

// Fills both descriptions of the cone: the two angles feed the shader table, the cutoff feeds GL.
// GL has no inner cone, so the exponent is reset to 0, which gives even brightness up to the
// cutoff. An outer angle of 0x2000 becomes 8192 * 360 / 65536 = 45 degrees.
void nnSetLightAngle(uint32_t index, int32_t inner, int32_t outer)
{
    if (NNS_LIGHT_SLOT* s = Slot(index)) {
        s->innerAngle = inner;
        s->outerAngle = outer;
        s->spotExponent = 0.0f;
        s->spotCutoff = float(outer) * kDegreePerAngle;
    }
}

// Approximates the range for fixed-function GL, whose attenuation is 1 / (constant + linear * d +
// quadratic * d * d). With start 10 the quadratic term is 0.01, so the light is at half strength
// at distance 10 and keeps fading without ever reaching zero at the end distance. A start of about
// zero gets kHuge instead of a division by zero.
void nnSetLightFallOff(uint32_t index, float start, float end)
{
    if (NNS_LIGHT_SLOT* s = Slot(index)) {
        s->fallOffStart = start;
        s->fallOffEnd = end;
        s->constant = 1.0f;
        s->linear = 0.0f;
        s->quadratic = start > kTiny ? 1.0f / (start * start) : kHuge;
    }
}

void nnSetLightRange(uint32_t index, float a, float b)
{
    if (NNS_LIGHT_SLOT* s = Slot(index)) {
        s->rangeA = a;
        s->rangeB = b;
    }
}

// Changes only the GL view of the cone; the inner and outer angles behind the shader table stay as
// they are. A later nnSetLightAngle overwrites both values.
void nnSetLightSpotEffectGL(uint32_t index, float exponent, float cutoff)
{
    if (NNS_LIGHT_SLOT* s = Slot(index)) {
        s->spotExponent = exponent;
        s->spotCutoff = cutoff;
    }
}

// Replaces the GL factors that nnSetLightFallOff derives, without touching the fall-off range used
// for the shader tables. Whichever of the two is called last decides what GL gets.
void nnSetLightAttenuationGL(uint32_t index, float constant, float linear, float quadratic)
{
    if (NNS_LIGHT_SLOT* s = Slot(index)) {
        s->constant = constant;
        s->linear = linear;
        s->quadratic = quadratic;
    }
}

void nnSetAmbientColor(float r, float g, float b) { Rgb(nngLight.ambient, r, g, b); }

// A null pointer selects the unit matrix, which means light positions and directions are already
// in view space.
void nnSetLightMatrix(const NNS_MATRIX* m) { nnCopyMatrix(&nngLightMtx, m ? m : &nngUnitMatrix); }

// ---------------------------------------------------------------------------

namespace {

void SetUpHead(NNS_LIGHT_HEAD* h, const float color[4], float intensity)
{
    Copy4(h->color, color);
    h->intensity = intensity;
}

} // namespace

// The direction is the way the light travels, not the way towards the light; sending negates it
// for GL. Like the other set-ups, this copies its inputs, so the caller's arrays need not outlive
// the call.
void nnSetUpParallelLight(NNS_LIGHT_PARALLEL* l, const float color[4], float intensity,
                          const NNS_VECTOR* direction)
{
    SetUpHead(&l->head, color, intensity);
    l->direction = *direction;
}

void nnSetUpPointLight(NNS_LIGHT_POINT* l, const float color[4], float intensity,
                       const NNS_VECTOR* position, float start, float end)
{
    SetUpHead(&l->head, color, intensity);
    l->position = *position;
    l->fallOffStart = start;
    l->fallOffEnd = end;
}

// Angles and distances are stored raw; cosines, cutoff and attenuation are derived only when the
// record goes through nnSetLight and nnPutLightSettings.
void nnSetUpTargetSpotLight(NNS_LIGHT_TARGET_SPOT* l, const float color[4], float intensity,
                            const NNS_VECTOR* position, const NNS_VECTOR* target, int32_t inner,
                            int32_t outer, float start, float end)
{
    SetUpHead(&l->head, color, intensity);
    l->position = *position;
    l->target = *target;
    l->innerAngle = inner;
    l->outerAngle = outer;
    l->fallOffStart = start;
    l->fallOffEnd = end;
}

void nnSetUpRotationSpotLight(NNS_LIGHT_ROTATION_SPOT* l, const float color[4], float intensity,
                              const NNS_VECTOR* position, int32_t order,
                              const int32_t rotation[3], int32_t inner, int32_t outer,
                              float start, float end)
{
    SetUpHead(&l->head, color, intensity);
    l->position = *position;
    l->order = order;
    // The size is taken from the record's array: the parameter is really a pointer, so its own
    // sizeof would not be 12 bytes.
    std::memcpy(l->rotation, rotation, sizeof(l->rotation));
    l->innerAngle = inner;
    l->outerAngle = outer;
    l->fallOffStart = start;
    l->fallOffEnd = end;
}

void nnSetUpTargetDirectionalLight(NNS_LIGHT_TARGET_DIRECTIONAL* l, const float color[4],
                                   float intensity, const NNS_VECTOR* position,
                                   const NNS_VECTOR* target, float rangeA, float rangeB,
                                   float start, float end)
{
    SetUpHead(&l->head, color, intensity);
    l->position = *position;
    l->target = *target;
    l->rangeA = rangeA;
    l->rangeB = rangeB;
    l->fallOffStart = start;
    l->fallOffEnd = end;
}

void nnSetUpRotationDirectionalLight(NNS_LIGHT_ROTATION_DIRECTIONAL* l, const float color[4],
                                     float intensity, const NNS_VECTOR* position, int32_t order,
                                     const int32_t rotation[3], float rangeA, float rangeB,
                                     float start, float end)
{
    SetUpHead(&l->head, color, intensity);
    l->position = *position;
    l->order = order;
    std::memcpy(l->rotation, rotation, sizeof(l->rotation));
    l->rangeA = rangeA;
    l->rangeB = rangeB;
    l->fallOffStart = start;
    l->fallOffEnd = end;
}

// This record has no common head: its colours start where other records keep colour and intensity,
// so it must not be read as an NNS_LIGHT_HEAD.
void nnSetUpStandardLightGL(NNS_LIGHT_STANDARD_GL* l, const float ambient[4],
                            const float diffuse[4], const float specular[4],
                            const float position[4], const float direction[3], float exponent,
                            float cutoff, float constant, float linear, float quadratic)
{
    Copy4(l->ambient, ambient);
    Copy4(l->diffuse, diffuse);
    Copy4(l->specular, specular);
    Copy4(l->position, position);
    std::memcpy(l->direction, direction, sizeof(l->direction));
    l->spotExponent = exponent;
    l->spotCutoff = cutoff;
    l->constant = constant;
    l->linear = linear;
    l->quadratic = quadratic;
}

// The record must have the type that the kind names, because it is cast without a check. The
// slot's on flag is left alone, and so are fields the kind does not supply, which keep their
// values from the previous light.
void nnSetLight(uint32_t index, const void* record, uint32_t kind)
{
    NNS_LIGHT_SLOT* s = Slot(index);
    if (!s)
        return;
    s->kind = kind;
    const uint32_t k = kind & NND_LIGHT_KIND_MASK;
    if (k == NND_LIGHT_STANDARD_GL) {
        const auto* l = static_cast<const NNS_LIGHT_STANDARD_GL*>(record);
        // GL records carry no intensity, so a factor of 1 sends their colours unchanged and clears
        // one left by an earlier light.
        s->intensity = 1.0f;
        Copy4(s->ambient, l->ambient);
        Copy4(s->diffuse, l->diffuse);
        Copy4(s->specular, l->specular);
        // All four components are copied, so the record itself chooses between a positional light
        // (w nonzero) and a directional one (w of 0).
        Copy4(s->position, l->position);
        s->direction = {l->direction[0], l->direction[1], l->direction[2]};
        s->spotExponent = l->spotExponent;
        s->spotCutoff = l->spotCutoff;
        s->constant = l->constant;
        s->linear = l->linear;
        s->quadratic = l->quadratic;
        return;
    }
    // Must come before the cast to the common head. An unknown kind, or several kind bits at once,
    // changes nothing in the slot but the kind.
    if (k != NND_LIGHT_PARALLEL && k != NND_LIGHT_POINT && k != NND_LIGHT_TARGET_SPOT &&
        k != NND_LIGHT_ROTATION_SPOT && k != NND_LIGHT_TARGET_DIRECTIONAL &&
        k != NND_LIGHT_ROTATION_DIRECTIONAL)
        return;

    const auto* h = static_cast<const NNS_LIGHT_HEAD*>(record);
    nnSetLightColor(index, h->color[0], h->color[1], h->color[2]);
    nnSetLightIntensity(index, h->intensity);
    switch (k) {
    case NND_LIGHT_PARALLEL: {
        const auto* l = static_cast<const NNS_LIGHT_PARALLEL*>(record);
        s->direction = l->direction;
        break;
    }
    case NND_LIGHT_POINT: {
        const auto* l = static_cast<const NNS_LIGHT_POINT*>(record);
        nnSetLightPosition(index, l->position.x, l->position.y, l->position.z);
        nnSetLightFallOff(index, l->fallOffStart, l->fallOffEnd);
        break;
    }
    case NND_LIGHT_TARGET_SPOT: {
        const auto* l = static_cast<const NNS_LIGHT_TARGET_SPOT*>(record);
        nnSetLightPosition(index, l->position.x, l->position.y, l->position.z);
        s->target = l->target;
        nnSetLightAngle(index, l->innerAngle, l->outerAngle);
        nnSetLightFallOff(index, l->fallOffStart, l->fallOffEnd);
        break;
    }
    case NND_LIGHT_ROTATION_SPOT: {
        const auto* l = static_cast<const NNS_LIGHT_ROTATION_SPOT*>(record);
        nnSetLightPosition(index, l->position.x, l->position.y, l->position.z);
        nnSetLightRotation(index, l->order, l->rotation[0], l->rotation[1], l->rotation[2]);
        nnSetLightAngle(index, l->innerAngle, l->outerAngle);
        nnSetLightFallOff(index, l->fallOffStart, l->fallOffEnd);
        break;
    }
    // Directional kinds copy the range pair but not the record's fall-off distances; those would
    // go unused, as parallel-class lights are sent without attenuation.
    case NND_LIGHT_TARGET_DIRECTIONAL: {
        const auto* l = static_cast<const NNS_LIGHT_TARGET_DIRECTIONAL*>(record);
        nnSetLightPosition(index, l->position.x, l->position.y, l->position.z);
        s->target = l->target;
        nnSetLightRange(index, l->rangeA, l->rangeB);
        break;
    }
    // Only the rotation directional kind can get here, since the test above has returned for
    // unknown kinds.
    default: {
        const auto* l = static_cast<const NNS_LIGHT_ROTATION_DIRECTIONAL*>(record);
        nnSetLightPosition(index, l->position.x, l->position.y, l->position.z);
        nnSetLightRotation(index, l->order, l->rotation[0], l->rotation[1], l->rotation[2]);
        nnSetLightRange(index, l->rangeA, l->rangeB);
        break;
    }
    }
    // These records have no ambient colour, so one left by an earlier GL record or
    // nnSetLightAmbientGL is cleared. To give such a light an ambient part, set it after
    // nnSetLight.
    Rgb(s->ambient, 0.0f, 0.0f, 0.0f);
}

// Resets the block to eight switched-off white parallel lights shining along -Z. The light matrix
// and the shader tables are not touched.
void nnInitLight()
{
    nngLight.ambient[0] = nngLight.ambient[1] = nngLight.ambient[2] = 0.2f;
    nngLight.ambient[3] = 1.0f;
    for (NNS_LIGHT_SLOT& s : nngLight.slot) {
        s.on = 0;
        s.kind = NND_LIGHT_PARALLEL;
        s.intensity = 1.0f;
        const float black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
        Copy4(s.ambient, black);
        Copy4(s.diffuse, white);
        Copy4(s.specular, white);
        s.direction = {0.0f, 0.0f, -1.0f};
        Copy4(s.position, black);
        s.target = {0.0f, 0.0f, 0.0f};
        s.order = 0;
        s.rotation[0] = s.rotation[1] = s.rotation[2] = 0;
        s.innerAngle = s.outerAngle = 0x4000;
        s.rangeA = s.rangeB = kHuge;
        s.fallOffStart = s.fallOffEnd = kHuge;
        s.constant = 1.0f;
        s.linear = 0.0f;
        s.quadratic = 0.0f;
    }
}

void nnPutLightSettings()
{
    const NnGlTable& gl = nnGetGlTable();
    // The matrix must be loaded before the lights are sent, because GL transforms a position or
    // spot direction by the modelview matrix current at the time of the call. The caller's
    // modelview matrix is overwritten and not restored, and the matrix mode stays on modelview.
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadMatrixf(nngLightMtx.m);
    gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, nngLight.ambient);

    // The first pass only counts. The totals must be known before sending, because where the point
    // and spot lights start depends on how many lights come before them.
    int32_t count[4] = {};
    for (NNS_LIGHT_SLOT& s : nngLight.slot) {
        if (!s.on)
            continue;
        const LightClass c = ClassOf(s.kind);
        if (c == kOther)
            continue;
        // The fifth and later lights of a class are switched off in the slot itself. They stay off
        // in later sends, even when places become free, until nnSetLightSwitch turns them on
        // again.
        if (count[c] == NND_LIGHT_CLASS_MAX)
            s.on = 0;
        else
            ++count[c];
    }
    nngNumParallelLight = count[kParallel];
    nngNumPointLight = count[kPoint];
    nngNumSpotLight = count[kSpot];

    // Two parallel lights, one point light and one spot light give starts of 0, 2, 3 and 4. The
    // kOther lights come last, so they need no count of their own.
    const int32_t first[4] = {0, count[kParallel], count[kParallel] + count[kPoint],
                              count[kParallel] + count[kPoint] + count[kSpot]};
    int32_t used[4] = {};
    int32_t enabled = 0;
    for (const NNS_LIGHT_SLOT& s : nngLight.slot) {
        if (!s.on)
            continue;
        const LightClass c = ClassOf(s.kind);
        const int32_t inClass = used[c]++;
        // Slot order is kept within a class. Each slot takes one number and there are eight slots,
        // so the number stays within GL_LIGHT0 to GL_LIGHT7.
        const int32_t number = first[c] + inClass;
        ++enabled;
        const GLenum light = GLenum(GL_LIGHT0 + number);
        gl.Enable(light);
        SendScaled(light, GL_AMBIENT, s.ambient, s.intensity);
        SendScaled(light, GL_DIFFUSE, s.diffuse, s.intensity);
        SendScaled(light, GL_SPECULAR, s.specular, s.intensity);

        float position[4];
        // A w of 0 tells GL that the light is directional, and xyz then points towards the light.
        // That is the opposite of the stored travel direction, hence the minus signs.
        if (s.kind == NND_LIGHT_PARALLEL || s.kind == NND_LIGHT_ROTATION_DIRECTIONAL) {
            position[0] = -s.direction.x;
            position[1] = -s.direction.y;
            position[2] = -s.direction.z;
            position[3] = 0.0f;
        } else if (s.kind == NND_LIGHT_TARGET_DIRECTIONAL) {
            NNS_VECTOR d;
            // Already points from the target back to the light, so it needs no negation: position
            // (0, 10, 0) with target (0, 0, 0) gives (0, 1, 0).
            Normalized(&d, {s.position[0], s.position[1], s.position[2]}, s.target);
            position[0] = d.x;
            position[1] = d.y;
            position[2] = d.z;
            position[3] = 0.0f;
        } else {
            Copy4(position, s.position);
        }
        gl.Lightfv(light, GL_POSITION, position);

        // Unlike the position, the spot direction follows the light's travel, so a target spot
        // aims from its position to its target. Other kinds send the stored direction, which has
        // no effect while the cutoff is 180.
        NNS_VECTOR spot = s.direction;
        if (s.kind == NND_LIGHT_TARGET_SPOT)
            Normalized(&spot, s.target, {s.position[0], s.position[1], s.position[2]});
        // GL reads three floats from this address, so it relies on x, y and z being adjacent in
        // NNS_VECTOR.
        gl.Lightfv(light, GL_SPOT_DIRECTION, &spot.x);

        // The remaining kinds get GL's defaults, where a cutoff of 180 means light in all
        // directions. Sending them explicitly matters because a GL light number may have served a
        // spot light in the previous send.
        const bool cone = s.kind == NND_LIGHT_TARGET_SPOT || s.kind == NND_LIGHT_ROTATION_SPOT ||
                          s.kind == NND_LIGHT_STANDARD_GL;
        gl.Lightf(light, GL_SPOT_EXPONENT, cone ? s.spotExponent : 0.0f);
        gl.Lightf(light, GL_SPOT_CUTOFF, cone ? s.spotCutoff : 180.0f);
        const bool attenuated = cone || s.kind == NND_LIGHT_POINT;
        gl.Lightf(light, GL_CONSTANT_ATTENUATION, attenuated ? s.constant : 1.0f);
        gl.Lightf(light, GL_LINEAR_ATTENUATION, attenuated ? s.linear : 0.0f);
        gl.Lightf(light, GL_QUADRATIC_ATTENUATION, attenuated ? s.quadratic : 0.0f);

        // Indexed by the number within the class, not by slot or GL light, so each table is filled
        // from 0 without gaps.
        if (c == kPoint) {
            nngPointLightFallOffEnd[inClass] = s.fallOffEnd;
            nngPointLightFallOffScale[inClass] = FallOffScale(s.fallOffStart, s.fallOffEnd);
        } else if (c == kSpot) {
            nngSpotLightFallOffEnd[inClass] = s.fallOffEnd;
            nngSpotLightFallOffScale[inClass] = FallOffScale(s.fallOffStart, s.fallOffEnd);
            nngSpotLightAngleScale[inClass] = AngleScale(s.innerAngle, s.outerAngle);
        }
    }
    // The lights sent above occupy numbers 0 to enabled - 1 without gaps, so this turns off the
    // rest, including those left on by an earlier send with more lights.
    for (int32_t n = enabled; n < int32_t(NND_LIGHT_SLOTS); ++n)
        gl.Disable(GLenum(GL_LIGHT0 + n));
}

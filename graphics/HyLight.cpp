/*
 * Builds light-context handles from caller parameters or model-renderer lights and puts packs of
 * them on the context's slots. The setters that take a whole light fill a record, replace the
 * handle with one made from it and note the framework kind, which a pack later reads to choose
 * type and slot. A motion is evaluated into a work buffer, then applied through the same setters.
 * IZ_STATUS_DONE marks a finished light or motion and guards its release. A pack needs _setLight,
 * then _updateLightSlot, then _setup; _setupLightMask afterwards changes only the switches.
 */
#include "graphics/HyLight.h"

#include <cstring>
#include <initializer_list>

#include "graphics/HyModel.h"
#include "graphics/HyNnBin.h"
#include "graphics/HyNotify.h"
#include "kf_varn/KfMath.h"
#include "system/IzHeap.h"

namespace {

constexpr uint32_t kTagHLIT = IzMakeTag("HLIT");
constexpr uint32_t kTagHLMT = IzMakeTag("HLMT");

KfVectorNNGL DefaultPoint;
KfColorNNGL DefaultColor;
KfColorNNGL DefaultSpecular;
KfColorNNGL _col_zero;

// File-level constants filled once at start, as every light reads them.
struct HyLightDefaults {
    HyLightDefaults()
    {
        DefaultPoint.x = 0.0f;
        DefaultPoint.y = 0.0f;
        DefaultPoint.z = -1.0f;
        DefaultPoint.w = 1.0f;
        DefaultColor = {1.0f, 1.0f, 1.0f, 1.0f};
        DefaultSpecular = {1.0f, 1.0f, 1.0f, 1.0f};
        _col_zero = {0.0f, 0.0f, 0.0f, 0.0f};
    }
} const hyLightDefaults;

bool IsReady(const IzBase* b) { return (b->GetStatus() & IZ_STATUS_DONE) != 0; }

// A motion whose chunk lacked the light or its motion counts as not ready.
bool Usable(const HyLightMotion* m)
{
    return IsReady(m) && m->m_nn && m->m_nn->m_light && m->m_nn->m_motion;
}

void PutPoint(float* out, const KfVectorNNGL* v)
{
    out[0] = v->x;
    out[1] = v->y;
    out[2] = v->z;
    out[3] = 1.0f;
}

void PutColor(float* out, const KfColorNNGL* c)
{
    out[0] = c->r;
    out[1] = c->g;
    out[2] = c->b;
    out[3] = c->a;
}

// A whole record as the setters build it: the given vector (w 1.0), no target, no cone,
// intensity 1.0 and an unbounded range (near 0, far 1). Setters write the rest.
KfLightNNGL Record(uint32_t code, const KfVectorNNGL* vector, const KfColorNNGL* color,
                   const KfColorNNGL* specular)
{
    KfLightNNGL l;
    // Clearing the whole record gives the target, cone, near range and squared range words their
    // zeros, so a setter writes only what its kind uses.
    std::memset(&l, 0, sizeof l);
    l.kind = code;
    if (vector) {
        PutPoint(l.vector, vector);
    } else {
        l.vector[3] = 1.0f;
    }
    PutColor(l.color, color);
    PutColor(l.specular, specular ? specular : &_col_zero);
    l.intensity = 1.0f;
    l.far_range = 1.0f;
    return l;
}

void SetRangeWords(KfLightNNGL* l, float nearRange, float farRange)
{
    // Point kinds carry the squared range next to the plain one: near 10 and far 20 give 100 and
    // 400.
    l->near2 = nearRange * nearRange;
    l->far2 = farRange * farRange;
    l->near_range = nearRange;
    l->far_range = farRange;
}

KfVectorNNGL Negated(const KfVectorNNGL* v)
{
    // The parallel setters take a direction and the record holds its reverse: (0, -1, 0) is stored
    // as (0, 1, 0).
    KfVectorNNGL n;
    n.x = -v->x;
    n.y = -v->y;
    n.z = -v->z;
    n.w = 1.0f;
    return n;
}

KfVectorNNGL Vector(const NNS_VECTOR& v)
{
    KfVectorNNGL out;
    out.x = v.x;
    out.y = v.y;
    out.z = v.z;
    out.w = 1.0f;
    return out;
}

KfColorNNGL Color(const NNS_LIGHT_HEAD& head)
{
    return {head.color[0], head.color[1], head.color[2], head.color[3]};
}

// Direction of a light posed by three angles in one of the renderer's rotation orders.
KfVectorNNGL RotationDirection(int32_t order, const int32_t angle[3])
{
    float sx, cx, sy, cy, sz, cz;
    nnSinCos(angle[0], &sx, &cx);
    nnSinCos(angle[1], &sy, &cy);
    nnSinCos(angle[2], &sz, &cz);
    KfVectorNNGL d;
    // In each order the result is the +z axis after the turns. Order 1 turns it about x, then z,
    // then y. Order 4 turns about z first, which leaves the z axis where it is, so the third angle
    // drops out; x and y follow. The rest go x, y, z. With all angles zero each branch gives (0,
    // 0, 1), and a quarter turn about y alone gives (1, 0, 0).
    if (order == 1) {
        d.x = sy * cx + cy * sx * sz;
        d.y = -sx * cz;
        d.z = cy * cx - sy * sx * sz;
    } else if (order == 4) {
        d.x = sy * cx;
        d.y = -sx;
        d.z = cy * cx;
    } else {
        d.x = cz * sy * cx + sz * sx;
        d.y = sz * sy * cx - cz * sx;
        d.z = cy * cx;
    }
    d.w = 1.0f;
    KfNormalizeVector(&d, &d);
    return d;
}

// The vector getters write only x, y and z of the caller's vector.
void GetXYZ(KfVectorNNGL* out, void (*get)(KfVectorNNGL*, const KfLightHandle*),
            const KfLightHandle* h)
{
    KfVectorNNGL v;
    get(&v, h);
    out->x = v.x;
    out->y = v.y;
    out->z = v.z;
}

float AtLeastZero(float v) { return v < 0.0f ? 0.0f : v; }

} // namespace

void _clipColor(KfColorNNGL* c)
{
    for (float* v : {&c->r, &c->g, &c->b, &c->a}) {
        // Written as a negated test because an ordered comparison with NaN is false, so a NaN
        // lands here instead of passing through. -0.2 becomes 0 and 1.5 becomes 1.
        if (!(*v >= 0.0f))
            *v = 0.0f;
        else if (*v > 1.0f)
            *v = 1.0f;
    }
}

int _hyLightSystemOpenLibrary()
{
    _lightOff();
    return 1;
}

int _hyLightSystemCloseLibrary() { return 1; }

void _lightOff()
{
    // Slot 2 is included, though no pack function switches it on. Both pack setups call this
    // first, so a light left by an earlier pack cannot stay on.
    for (KfLightSlot slot = HY_LIGHT_SLOT_AMBIENT; slot <= HY_LIGHT_SLOT_LAST; ++slot)
        KfSetLightSwitch(slot, 0);
}

// ---------------------------------------------------------------------------

HyLight::HyLight() : HyContainer(nullptr)
{
    _initialize();
    // DONE goes on only when the container base did not fail. Without it ExecMotion refuses the
    // light, and neither the setters nor the destructor destroy the handle.
    if (!IsFailed()) {
        m_deleteDelay = 0;
        SetStatus(GetStatus() | IZ_STATUS_DONE);
    }
}

// The chunk is only kept; neither it nor the kind is read.
HyLight::HyLight(void* chunk, HyLightType) : HyContainer(chunk)
{
    _initialize();
    if (!IsFailed()) {
        m_deleteDelay = 0;
        SetStatus(GetStatus() | IZ_STATUS_DONE);
    }
}

HyLight::~HyLight()
{
    if (IsReady(this))
        KflDestroyLightHandle(&m_handle);
}

void HyLight::_initialize()
{
    SetTag(kTagHLIT);
    SetStatus(GetStatus() & ~IZ_STATUS_DONE);
    // The handle has to be initialised before the Kfl setters below write into it.
    KflInitLightHandle(&m_handle);
    m_kind = HY_LIGHT_PARALLEL;
    KflSetLightPosition(&m_handle, &DefaultPoint);
    KflSetLightDiffuseColor(&m_handle, &DefaultColor);
    KflSetLightSpecularColor(&m_handle, &DefaultSpecular);
    KflSetLightRange(&m_handle, 10.0f, 20.0f);
    KflSetLightIntensity(&m_handle, 1.0f);
}

void HyLight::_store(const KfLightNNGL* record, HyLightType kind)
{
    // The old handle is released before a new one is made in its place. The ambient and parallel
    // setters repeat these steps because they return the create result, which is dropped here.
    if (IsReady(this))
        KflDestroyLightHandle(&m_handle);
    KflCreateLightHandle(&m_handle, record);
    m_kind = kind;
}

int HyLight::SetLightAmbient(const KfColorNNGL* color)
{
    const KfLightNNGL l = Record(HY_LIGHT_CODE_AMBIENT, nullptr, color, nullptr);
    if (IsReady(this))
        KflDestroyLightHandle(&m_handle);
    const int result = KflCreateLightHandle(&m_handle, &l);
    m_kind = HY_LIGHT_AMBIENT;
    return result;
}

int HyLight::SetLightParallel(const KfVectorNNGL* direction, const KfColorNNGL* color)
{
    const KfVectorNNGL toward = Negated(direction);
    const KfLightNNGL l = Record(HY_LIGHT_CODE_PARALLEL, &toward, color, nullptr);
    if (IsReady(this))
        KflDestroyLightHandle(&m_handle);
    const int result = KflCreateLightHandle(&m_handle, &l);
    m_kind = HY_LIGHT_PARALLEL;
    return result;
}

void HyLight::SetLightParallelSpecular(const KfVectorNNGL* direction, const KfColorNNGL* color,
                                       const KfColorNNGL* specular)
{
    const KfVectorNNGL toward = Negated(direction);
    const KfLightNNGL l = Record(HY_LIGHT_CODE_PARALLEL, &toward, color, specular);
    // The record has the same code as a plain parallel light. Only the kind tells them apart, and
    // HyLightPack::_setLight uses it to keep this one's specular and clear the other's.
    _store(&l, HY_LIGHT_PARALLEL_SPECULAR);
}

void HyLight::SetLightPoint(const KfVectorNNGL* position, const KfColorNNGL* color,
                            float nearRange, float farRange)
{
    KfLightNNGL l = Record(HY_LIGHT_CODE_POINT, position, color, nullptr);
    SetRangeWords(&l, nearRange, farRange);
    _store(&l, HY_LIGHT_POINT);
}

void HyLight::SetLightPointSpecular(const KfVectorNNGL* position, const KfColorNNGL* color,
                                    const KfColorNNGL* specular, float nearRange, float farRange)
{
    KfLightNNGL l = Record(HY_LIGHT_CODE_POINT, position, color, specular);
    SetRangeWords(&l, nearRange, farRange);
    _store(&l, HY_LIGHT_POINT_SPECULAR);
}

void HyLight::SetLightPseudoPoint(const KfVectorNNGL* position, const KfColorNNGL* color,
                                  float nearRange, float farRange)
{
    KfLightNNGL l = Record(HY_LIGHT_CODE_PSEUDO_POINT, position, color, nullptr);
    SetRangeWords(&l, nearRange, farRange);
    _store(&l, HY_LIGHT_PSEUDO_POINT);
}

void HyLight::SetLightTargetSpot(const KfVectorNNGL* position, const KfVectorNNGL* target,
                                 const KfColorNNGL* color, float nearRange, float farRange,
                                 int innerAngle, int outerAngle)
{
    KfLightNNGL l = Record(HY_LIGHT_CODE_TARGET_SPOT, position, color, nullptr);
    PutPoint(l.target, target);
    l.inner_angle = innerAngle;
    l.outer_angle = outerAngle;
    // The spot's range terms are the linear fall-off from near to far, not squares.
    l.near2 = -1.0f / (farRange - nearRange);
    // Distance times near2 plus far2 runs from 1 at near to 0 at far. With near 10 and far 20 the
    // terms are -0.1 and 2, so distance 15 gives 0.5. Near and far must differ, since their
    // difference is the divisor.
    l.far2 = farRange / (farRange - nearRange);
    l.near_range = nearRange;
    l.far_range = farRange;
    _store(&l, HY_LIGHT_TARGET_SPOT);
}

void HyLight::SetColorRGBA(float r, float g, float b, float a)
{
    KfColorNNGL c = {r, g, b, a};
    // SetColor passes channels on as they are; the RGBA forms clip a local copy first.
    _clipColor(&c);
    SetColor(&c);
}

void HyLight::SetSpecularRGBA(float r, float g, float b, float a)
{
    KfColorNNGL c = {r, g, b, a};
    _clipColor(&c);
    SetSpecular(&c);
}

void HyLight::GetVector(KfVectorNNGL* v) const { GetXYZ(v, KflGetLightVector, &m_handle); }
void HyLight::GetPoint(KfVectorNNGL* v) const { GetXYZ(v, KflGetLightPosition, &m_handle); }
void HyLight::GetTarget(KfVectorNNGL* v) const { GetXYZ(v, KflGetLightTarget, &m_handle); }

void HyLight::SetRange(float nearRange, float farRange)
{
    KflSetLightRange(&m_handle, AtLeastZero(nearRange), AtLeastZero(farRange));
}

void HyLight::SetRangeNear(float nearRange)
{
    KflSetLightRangeNear(&m_handle, AtLeastZero(nearRange));
}

void HyLight::SetRangeFar(float farRange) { KflSetLightRangeFar(&m_handle, AtLeastZero(farRange)); }

void HyLight::GetRange(float* nearRange, float* farRange) const
{
    *nearRange = GetRangeNear();
    *farRange = GetRangeFar();
}

int HyLight::ExecMotion(HyLightMotion* motion)
{
    // Usable comes last because it reads through the motion pointer. The 1 returned below means
    // that both sides were ready; it does not carry the result of _execNnMotion.
    if (!IsReady(this) || !motion || !Usable(motion))
        return 0;
    _execNnMotion(motion);
    return 1;
}

int HyLight::_execNnMotion(HyLightMotion* motion)
{
    // There is no readiness test here: m_nn and its two pointers are read straight away, so a
    // direct caller has to know that the motion is usable.
    const HyNnLightMotion* nn = motion->m_nn;
    const unsigned size =
        unsigned(sizeof(NNS_LIGHTPTR) + nnEstimateLightBufferSize(nn->m_light->kind));
    NNS_LIGHTPTR* work = static_cast<NNS_LIGHTPTR*>(IzHeapAlloc(size, 0));
    if (!work)
        return 0;
    nnCalcLightMotion(work, nn->m_light, nn->m_motion, motion->m_frame);
    // The evaluated light is read out of the work buffer here, so the buffer can go only
    // afterwards.
    _setNnLight(work);
    IzHeapFree(work, 0);
    return 1;
}

int HyLight::_setNnLight(const NNS_LIGHTPTR* light)
{
    const NNS_LIGHT_HEAD* head = static_cast<const NNS_LIGHT_HEAD*>(light->light);
    const KfColorNNGL color = Color(*head);
    switch (light->kind) {
    case NND_LIGHT_PARALLEL: {
        const auto* l = static_cast<const NNS_LIGHT_PARALLEL*>(light->light);
        const KfVectorNNGL d = Vector(l->direction);
        SetLightParallel(&d, &color);
        break;
    }
    case NND_LIGHT_POINT: {
        const auto* l = static_cast<const NNS_LIGHT_POINT*>(light->light);
        const KfVectorNNGL p = Vector(l->position);
        SetLightPoint(&p, &color, l->fallOffStart, l->fallOffEnd);
        break;
    }
    case NND_LIGHT_TARGET_SPOT: {
        const auto* l = static_cast<const NNS_LIGHT_TARGET_SPOT*>(light->light);
        const KfVectorNNGL p = Vector(l->position);
        const KfVectorNNGL t = Vector(l->target);
        SetLightTargetSpot(&p, &t, &color, l->fallOffStart, l->fallOffEnd, l->innerAngle,
                           l->outerAngle);
        break;
    }
    case NND_LIGHT_ROTATION_SPOT:
        return 1;
    case NND_LIGHT_TARGET_DIRECTIONAL: {
        const auto* l = static_cast<const NNS_LIGHT_TARGET_DIRECTIONAL*>(light->light);
        // The direction is target minus position and is not normalised here. Position (0, 10, 0)
        // with target (0, 0, 0) gives (0, -10, 0), which SetLightParallel stores reversed as (0,
        // 10, 0).
        KfVectorNNGL d = Vector(l->target);
        d.x -= l->position.x;
        d.y -= l->position.y;
        d.z -= l->position.z;
        SetLightParallel(&d, &color);
        break;
    }
    case NND_LIGHT_ROTATION_DIRECTIONAL: {
        const auto* l = static_cast<const NNS_LIGHT_ROTATION_DIRECTIONAL*>(light->light);
        const KfVectorNNGL d = RotationDirection(l->order, l->rotation);
        SetLightParallel(&d, &color);
        break;
    }
    default:
        return 0;
    }
    // The setters above rebuild the handle at intensity 1.0, so the light's own intensity has to
    // go in after the switch.
    KflSetLightIntensity(&m_handle, head->intensity);
    return 1;
}

// ---------------------------------------------------------------------------

void HyLightPack::_setLight(int index, HyLight* light)
{
    // The index is not tested and must be 0 to 7; a null light empties the entry. The type and
    // specular below go into the light's own handle, so they also show in other packs that hold
    // it.
    lights[index] = light;
    if (!light)
        return;
    int32_t type;
    // Kinds without a specular colour get theirs set to zero. This matters for a light fresh from
    // its constructor, which is of the parallel kind but has white specular.
    bool clearSpecular = false;
    switch (light->m_kind) {
    case HY_LIGHT_PARALLEL:
        clearSpecular = true;
        [[fallthrough]];
    case HY_LIGHT_PARALLEL_SPECULAR:
        type = KF_LIGHT_TYPE_PARALLEL;
        break;
    case HY_LIGHT_POINT:
        clearSpecular = true;
        [[fallthrough]];
    case HY_LIGHT_POINT_SPECULAR:
        type = KF_LIGHT_TYPE_POINT;
        break;
    case HY_LIGHT_PSEUDO_POINT:
        clearSpecular = true;
        type = KF_LIGHT_TYPE_7;
        break;
    case HY_LIGHT_TARGET_SPOT:
        type = KF_LIGHT_TYPE_TARGET_SPOT;
        break;
    default:
        return;
    }
    KflSetLightType(&light->m_handle, type);
    if (clearSpecular)
        KflSetLightSpecularColor(&light->m_handle, &_col_zero);
}

namespace {
bool TakesSlot(const HyLight* light)
{
    // This tests a span of the enum, kinds 2 to 7, so a new kind placed inside it would take a
    // slot too.
    return light && light->m_kind >= HY_LIGHT_PARALLEL && light->m_kind <= HY_LIGHT_TARGET_SPOT;
}
} // namespace

int HyLightPack::_updateLightSlot()
{
    int next = HY_LIGHT_SLOT_FIRST;
    // Slots are handed out without gaps, not by index: with only lights 0 and 2 set to slot-taking
    // kinds, they get slots 3 and 4, and 5 is returned. An entry that takes no slot keeps its old
    // slots value. Eight lights fill slots 3 to 10.
    for (int i = 0; i < HY_LIGHT_PACK_LIGHTS; ++i) {
        if (TakesSlot(lights[i]))
            slots[i] = next++;
    }
    return next;
}

void HyLightPack::_setup(const KfMatrixNNGL* matrix, unsigned int mask) const
{
    // A light has to be enabled in the pack's mask and in the caller's. Bit 0 is the ambient
    // light, and light i has bit i + 2, so light 0 is 0x4 and light 7 is 0x200.
    const uint32_t m = this->mask & mask;
    _lightOff();
    nnSetLightMatrix(matrix);
    if (ambient && (m & HY_LIGHT_MASK_AMBIENT)) {
        KfSetLightSwitch(HY_LIGHT_SLOT_AMBIENT, 1);
        KfSetLight(HY_LIGHT_SLOT_AMBIENT, &ambient->m_handle);
    }
    for (int i = 0; i < HY_LIGHT_PACK_LIGHTS; ++i) {
        if (lights[i] && (m & HyLightMaskBit(i))) {
            // The slot numbers must be current: _updateLightSlot has to run after the last
            // _setLight and before this.
            KfSetLightSwitch(slots[i], 1);
            KfSetLight(slots[i], &lights[i]->m_handle);
        }
    }
}

void HyLightPack::_setupLightMask(unsigned int mask) const
{
    const uint32_t m = this->mask & mask;
    // Only switches change here. The matrix and handles from an earlier _setup are not sent again,
    // so that call has to come first.
    _lightOff();
    if (ambient && (m & HY_LIGHT_MASK_AMBIENT))
        KfSetLightSwitch(HY_LIGHT_SLOT_AMBIENT, 1);
    for (int i = 0; i < HY_LIGHT_PACK_LIGHTS; ++i) {
        if (lights[i] && (m & HyLightMaskBit(i)))
            KfSetLightSwitch(slots[i], 1);
    }
}

// ---------------------------------------------------------------------------

HyNnLightMotion::HyNnLightMotion(void* chunk)
{
    // The pointers are nulled before the chunk is read, so whatever smpBinSetUpLight does not set
    // stays null and Usable can tell.
    init();
    SetUp(chunk);
}

HyNnLightMotion::~HyNnLightMotion() { init(); }

void HyNnLightMotion::init()
{
    m_light = nullptr;
    m_motion = nullptr;
}

int HyNnLightMotion::SetUp(void* chunk)
{
    smpBinSetUpLight(&m_light, &m_motion, chunk);
    return 1;
}

int HyNnLightMotion::Cleanup()
{
    init();
    return 0;
}

HyLightMotion::HyLightMotion(void* chunk, unsigned int length)
    : HyContainer(chunk, length), m_nn(nullptr), m_frame(0.0f)
{
    SetTag(kTagHLMT);
    if (IsFailed())
        return;
    // The copy is bounded by the item, but the relocation list inside it is not:
    // the image is checked before anything follows it.
    if (!_hyCheckedNnChunk(this, 0)) {
        HyNotify(3, 21);
        // With DONE off and m_nn null, Usable refuses the motion and the destructor deletes
        // nothing.
        m_status |= HY_CONTAINER_FAILED;
        return;
    }
    m_nn = new HyNnLightMotion(m_chunk);
    m_deleteDelay = 0;
    SetStatus(GetStatus() | IZ_STATUS_DONE);
}

HyLightMotion::~HyLightMotion()
{
    if (IsReady(this))
        delete m_nn;
    m_nn = nullptr;
}

HyLightMotion* HyLightMotion::AddFrame(float amount)
{
    // The frame is neither clamped nor wrapped; a caller that needs limits takes them from
    // GetMinMotionFrame and GetMaxMotionFrame.
    m_frame += amount;
    return this;
}

float HyLightMotion::GetMaxMotionFrame() const
{
    if (!Usable(this))
        return 0.0f;
    return m_nn->m_motion->end;
}

float HyLightMotion::GetMinMotionFrame() const
{
    if (!Usable(this))
        return 0.0f;
    return m_nn->m_motion->start;
}

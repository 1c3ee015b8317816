/*
 * Runs an effect module against the time window of its record and gives module classes shared
 * tools: counters, steps, colour and translation arithmetic, goal curves and the leaf's resources.
 * The exec pass compares the module's time with the window and keeps the result in m_callFlags;
 * the draw pass goes by those flags and the post pass moves the time on, so exec has to come
 * before draw. The last part holds the registry of module factories and a default registry pointer
 * that is not owned.
 */
#include "utility/mistrel/AckMomBase.h"

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"

namespace {

// Status bit of SpkBase that destructors set.
constexpr uint16_t kDead = 0x10;

// A turn is 65536 angle units, so this is 65536 / 360; 90 degrees come to 16384.
constexpr float kAnglePerDegree = 182.04445f;

// x to the power p, with a negative x taken as 0 where the power has no real value
// (a fractional power), so that rates never come out NaN.
float Power(float x, float p)
{
    // A whole power takes x as it is: -0.5 to the power 2 is 0.25, while -0.5 to the power 1.5 is
    // taken as 0.
    if (x < 0.0f && SpkFloor(p) != p) {
        x = 0.0f;
    }
    return SpkPow(x, p);
}

} // namespace

// The data instance's cursors must stand on this module's record and leaf control before
// construction. Members are initialised in declaration order, so m_dataInst is ready for m_mom,
// and m_mom for m_param.
_ackMomBase::_ackMomBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : m_dataInst(trunk ? trunk->dataInst : nullptr), m_mom(m_dataInst ? m_dataInst->m_curMom : nullptr),
      m_leafControl(m_dataInst ? m_dataInst->m_curLeaf : nullptr), m_callFlags(0), m_time(0.0f), m_next(nullptr),
      m_trunkStatus(trunk), m_branchStatus(branch), m_leafStatus(leaf), m_momFlags(0),
      m_param(m_mom ? m_mom->param : nullptr)
{
    m_tag = ACK_TAG_MOM_BASE;
}

_ackMomBase::~_ackMomBase() { m_status |= kDead; }

void _ackMomBase::ExecCalling1st(SpMatrix*, float) {}
void _ackMomBase::ExecCallingNow(SpMatrix*, float) {}
void _ackMomBase::ExecCallingFinished(SpMatrix*, float) {}
void _ackMomBase::ExecCallingAfter(SpMatrix*, float) {}
void _ackMomBase::Exec(SpMatrix*, float) {}
void _ackMomBase::DrawCalling1st(SpMatrix*, float) {}
void _ackMomBase::DrawCallingNow(SpMatrix*, float) {}
void _ackMomBase::DrawCallingFinished(SpMatrix*, float) {}
void _ackMomBase::DrawCallingAfter(SpMatrix*, float) {}
void _ackMomBase::Draw(SpMatrix*, float) {}
void _ackMomBase::ControlCallback(int, int) {}
void _ackMomBase::SetExternControlParam(unsigned int, float) {}
void _ackMomBase::ClearExternControlParam() {}

// The window includes both ends, and a negative end never closes it. With start 10, end 20 and
// times 8, 12, 16, 20, 24, the first call and a Now call come at 12, Now calls at 16 and 20, and
// the Finished call at 24. A step that jumps over the whole window gives no window calls.
void _ackMomBase::_serverExec(SpMatrix* matrix, float step)
{
    const bool keepCalling = MomentumFlags() & ACD_MOM_KEEP_CALLING;
    if (m_mom) {
        const float t = m_time;
        const bool inside = m_mom->start <= t && (m_mom->end < 0.0f || t <= m_mom->end);
        if (inside) {
            if (!(m_callFlags & ACK_MOM_STARTED)) {
                ExecCalling1st(matrix, step);
                m_callFlags |= ACK_MOM_STARTED | ACK_MOM_INSIDE;
            }
            ExecCallingNow(matrix, step);
        } else if (m_callFlags & ACK_MOM_STARTED) {
            if (!(m_callFlags & ACK_MOM_FINISHED)) {
                ExecCallingFinished(matrix, step);
                m_callFlags = (m_callFlags & ~ACK_MOM_INSIDE) | ACK_MOM_FINISHED;
            }
            if (keepCalling) {
                ExecCallingAfter(matrix, step);
            }
        }
    }
    // Tested after the window calls, so the pass that finishes the module gives it no Exec unless
    // the record keeps calling; such a record gets Exec before its start as well.
    if ((m_callFlags & ACK_MOM_INSIDE) || keepCalling) {
        Exec(matrix, step);
    }
}

// Goes by the inside bit from the exec pass instead of the time. A window that closes before a
// draw has happened gets no Finished draw call.
void _ackMomBase::_serverDraw(SpMatrix* matrix, float step)
{
    if (!(m_callFlags & ACK_MOM_WANTS_DRAW)) {
        return;
    }
    const bool keepCalling = MomentumFlags() & ACD_MOM_KEEP_CALLING;
    if (m_callFlags & ACK_MOM_INSIDE) {
        if (!(m_callFlags & ACK_MOM_DRAW_STARTED)) {
            DrawCalling1st(matrix, step);
            m_callFlags |= ACK_MOM_DRAW_STARTED;
        }
        DrawCallingNow(matrix, step);
    } else if (m_callFlags & ACK_MOM_DRAW_STARTED) {
        if (!(m_callFlags & ACK_MOM_DRAW_FINISHED)) {
            DrawCallingFinished(matrix, step);
            m_callFlags |= ACK_MOM_DRAW_FINISHED;
        }
        if (keepCalling) {
            DrawCallingAfter(matrix, step);
        }
    }
    if ((m_callFlags & ACK_MOM_INSIDE) || keepCalling) {
        Draw(matrix, step);
    }
}

void _ackMomBase::_serverPostExec(float step)
{
    ClearExternControlParam();
    m_time += step;
}

// Fixed-step records return before the local rate is looked at, so slowing a leaf does not slow
// them. For others a frame step of 2 at local rate 0.5 gives 1.
float _ackMomBase::_getStep() const
{
    if (!m_trunkStatus) {
        return 0.0f;
    }
    if (MomentumFlags() & ACD_MOM_FIXED_STEP) {
        return m_trunkStatus->fixedStep;
    }
    float step = m_trunkStatus->frameStep;
    if (m_leafStatus && (m_leafStatus->flags & ACK_LEAF_LOCAL_RATE)) {
        step *= m_leafStatus->localRate;
    }
    return step;
}

// Negative until the window opens: start 10 at time 4 gives -6. A negative start counts as 0.
float _ackMomBase::GetMyCounter() const
{
    const float start = m_mom && m_mom->start > 0.0f ? m_mom->start : 0.0f;
    return m_time - start;
}

// The other kinds count from the branch timer, not the module's own time. Timer 50, emitStart 20
// and start 5 give 50, 30 and 25; here a negative start is subtracted as it is.
float _ackMomBase::GetGTCounter(_GT_COUNTER kind) const
{
    if (kind == ACK_GT_MY_COUNTER) {
        return GetMyCounter();
    }
    const float timer = m_branchStatus ? m_branchStatus->timer : 0.0f;
    if (kind == ACK_GT_BRANCH) {
        return timer;
    }
    const float emission = timer - (m_leafControl ? m_leafControl->emitStart : 0.0f);
    if (kind == ACK_GT_EMISSION) {
        return emission;
    }
    return emission - (m_mom ? m_mom->start : 0.0f);
}

int _ackMomBase::_isKeepAffection() const { return (MomentumFlags() & ACD_MOM_KEEP_AFFECTION) != 0; }

int _ackMomBase::IsDebug() const
{
    return m_trunkStatus && m_trunkStatus->debug && (MomentumFlags() & ACD_MOM_DEBUG);
}

// The rate sits on the leaf status, so it reaches the leaf's other modules too, except those on
// the fixed step.
void _ackMomBase::SetLocalTimeRate(float rate)
{
    m_leafStatus->localRate = rate;
    m_leafStatus->flags |= ACK_LEAF_LOCAL_RATE;
}

void _ackMomBase::ResetLocalTimeRate() { m_leafStatus->flags &= ~ACK_LEAF_LOCAL_RATE; }

void _ackMomBase::DetachCoordinate() { m_leafStatus->flags |= ACK_LEAF_DETACHED; }

void _ackMomBase::SetColor(SpColorReal* out, _COLOR_BLEND_MODE mode, const SpColorReal* a, const SpColorReal* b)
{
    // Both inputs are copied first, so out may be the same colour as a or b. Subtraction takes a
    // from b: 0.2 from 0.5 leaves 0.3.
    const SpColorReal x = *a;
    const SpColorReal y = b ? *b : *out;
    switch (mode) {
    case ACK_COLOR_MUL:
        *out = SpColorReal{y.r * x.r, y.g * x.g, y.b * x.b, y.a * x.a};
        break;
    case ACK_COLOR_ADD:
        *out = SpColorReal{x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
        break;
    case ACK_COLOR_SUB:
        *out = SpColorReal{y.r - x.r, y.g - x.g, y.b - x.b, y.a - x.a};
        break;
    default:
        break;
    }
}

void _ackMomBase::CalcTranslateVectorMain(SpMatrix* m, _TRANS_VEC_TYPE type, const SpVector* v, int)
{
    // Declared outside the camera block because v points at it during the switch.
    SpVector turned;
    if (type == ACK_TRANS_CAMERA_ADD || type == ACK_TRANS_CAMERA_SET) {
        SpkCamera* camera = _gpCurrentEnv ? _gpCurrentEnv->m_camera : nullptr;
        if (!camera) {
            return;
        }
        // The view's rotation is orthonormal: its inverse is its transpose.
        SpMatrix inverse;
        SpkMatrixTranspose(&inverse, camera->GetMatrix());
        SpkMatrixCalcVector(&turned, &inverse, v);
        v = &turned;
    }
    switch (type) {
    case ACK_TRANS_MUL:
        SpkMatrixTranslate(m, v);
        break;
    case ACK_TRANS_ADD:
    case ACK_TRANS_CAMERA_ADD:
        // Adds to the position elements directly, so the rotation and scale of m do not affect the
        // move.
        m->m[12] += v->x;
        m->m[13] += v->y;
        m->m[14] += v->z;
        break;
    case ACK_TRANS_SET:
    case ACK_TRANS_CAMERA_SET:
        SpkMatrixSetTranslate(m, v);
        break;
    default:
        break;
    }
}

void _ackMomBase::CalcTranslateVectorDraw(SpMatrix*, _TRANS_VEC_TYPE, const SpVector*, int) {}

// With a power above 1, a non-zero flag starts slowly and 0 ends slowly: halfway with power 2 they
// give 0.25 and 0.75, and the sine gives about 0.29 and 0.71. The result is not limited, so t
// beyond T takes the linear rate above 1.
float _ackMomBase::CalcGoalInterpolationRate(_GOAL_INTERPOLATION type, float t, float T, unsigned int flag, float power)
{
    // A goal with no time to reach it is reached at once (t / 0 has no value).
    if (T <= 0.0f) {
        return 1.0f;
    }
    const float r = t / T;
    switch (type) {
    case ACK_GOAL_LINEAR:
        return r;
    case ACK_GOAL_SIN: {
        const int angle = int(r * 90.0f * kAnglePerDegree);
        return flag ? 1.0f - SpkCos(angle) : SpkSin(angle);
    }
    default:
        return flag ? Power(r, power) : 1.0f - Power((T - t) / T, power);
    }
}

const _acdResourceList* _ackMomBase::LeafList(unsigned int list) const
{
    if (!m_leafStatus || !m_leafStatus->resource) {
        return nullptr;
    }
    return &m_leafStatus->resource->list[list];
}

SpkEssenceBase* _ackMomBase::LeafEntry(unsigned int list, unsigned int index) const
{
    const _acdResourceList* l = LeafList(list);
    if (!l || index >= l->num || !m_dataInst) {
        return nullptr;
    }
    return m_dataInst->GetResourcePtr(*l->index[index]);
}

namespace {

bool IsModelLeaf(const _ackLeafStatus* leaf)
{
    return leaf && leaf->spangle && leaf->resourceType == ACK_RESOURCE_MODEL;
}

// Primitives take their textures from list 1, every other leaf from list 4.
unsigned int TextureList(const _ackLeafStatus* leaf)
{
    // The lists named above are counted from 1, the array from 0.
    return leaf && leaf->spangle && leaf->resourceType == ACK_RESOURCE_PRIMITIVE ? 0 : 3;
}

} // namespace

// A primitive keeps textures in list 0, so the type test stops them from being handed out as
// models.
SpkEssenceBase* _ackMomBase::GetLeafModel(unsigned int index)
{
    return IsModelLeaf(m_leafStatus) ? LeafEntry(0, index) : nullptr;
}

uint32_t _ackMomBase::GetLeafModelCount()
{
    const _acdResourceList* l = IsModelLeaf(m_leafStatus) ? LeafList(0) : nullptr;
    return l ? l->num : 0;
}

SpkEssenceBase* _ackMomBase::GetLeafTexture(unsigned int index) { return LeafEntry(TextureList(m_leafStatus), index); }

uint32_t _ackMomBase::GetLeafTextureCount()
{
    const _acdResourceList* l = LeafList(TextureList(m_leafStatus));
    return l ? l->num : 0;
}

void _ackMomBase::_setMomentumControlId(int control, int a, int b)
{
    if (m_mom && uint32_t(control) == m_mom->control) {
        ControlCallback(a, b);
    }
}

int _ackMomBase::IsInsideData(const void* p, unsigned int bytes) const
{
    return m_dataInst && m_dataInst->IsInsideData(p, bytes);
}

// --- Module server -------------------------------------------------------------------

namespace {

AckMomServer* g_defaultMomServer = nullptr;

} // namespace

AckMomServer::AckMomServer()
{
    m_tag = ACK_TAG_MOM_SERVER;
    m_buckets.Init();
}

AckMomServer::~AckMomServer() { m_buckets.Clear(); }

int AckMomServer::AttachMomentum(AckMomSetup factory, SpkMatchingId getId) { return m_buckets.Attach(factory, getId); }

AckMomSetup AckMomServer::_GetMomentumSetup(unsigned int id) const { return m_buckets.Find(id); }

// A second server is refused until the first has been erased. Null is accepted and leaves the
// place free.
int AckSetDefaultMomentumServer(AckMomServer* server)
{
    if (g_defaultMomServer) {
        return 0;
    }
    g_defaultMomServer = server;
    return 1;
}

AckMomServer* _ackGetDefaultMomentumServer() { return g_defaultMomServer; }

void AckEraseDefaultMomentumServer() { g_defaultMomServer = nullptr; }

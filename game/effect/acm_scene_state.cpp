/*
 * Effect modules that carry their leaf's colour and matrix, their parameter block and the values
 * sent to them into scene-wide state. SetUp makes a module, and the constructors that take a block
 * keep a pointer to it for the module's life. ExecCalling1st does one-off switching,
 * ExecCallingNow repeats the settings on every update, and DrawCallingNow does the work that
 * belongs to drawing. Outside the destructors, a block is read only once Disabled() has returned
 * false. The managers and globals written here are shared, so the module that writes last decides.
 */
#include "game/effect/acm_scene_state.h"

#include <cmath>

#include "game/effect/PEffectMgr.h"
#include "game/effect/SpkGameSpangle.h"
#include "game/frame/render/FogMgr.h"
#include "game/frame/render/GlareMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "nn/SpkEnv.h"
#include "nn/SpkNnObject.h"
#include "nn/SpkServer.h"
#include "nn/SpkSortManager.h"

// Borrowed pointers: the table deletes nothing, and a slot is emptied by writing null to it.
SpkSpangleBase* zellgetobjSpSpBase[ZELLGETOBJ_SLOTS];
// Copies by value, which zellgetobjInit leaves alone, so a matrix means something only while the
// drawable in the same slot is not null.
SpMatrix zellgetobjSpMatrix[ZELLGETOBJ_SLOTS];

namespace {

// The common body of the SetUp factories. Module has to derive from _ackMomBase and take the three
// status pointers, or the instantiation does not compile.
template <typename Module>
_ackMomBase* Make(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
{
    return new Module(trunk, branch, leaf);
}

constexpr int kEffectLightScene = 4;
// The border between the two ways a parallel light works: a block value below 98 goes to the light
// manager, 98 and up uses a node of the module's own.
constexpr uint32_t kFirstNodeMode = 98;
constexpr uint32_t kNodeFirstMode = 99; // the node draws ahead of the model
constexpr uint8_t kNodeAhead = 8, kNodeBehind = 4;
constexpr float kAmbientFrames = 60.0f;
constexpr float kUniformFrames = 60.0f;
constexpr float kFogRate = 10.0f;
// Degrees to 16-bit angle units as the shadow caster has always converted them (a
// hair under the runtime's own factor, so 45 degrees gives 8191).
constexpr float kShadowAngleUnits = 182.04443f;
constexpr float kOffsetLimit = 1000.0f;
constexpr int kPerspectiveCaster = 1;

enum : int32_t {
    kModeGlare = 7,
};

// The tag is tested before the static_cast because a leaf may hold another kind of drawable. That
// case and a null pointer both give null, so callers need a single test.
SpkNNSpangleObject* ModelSpangle(SpkSpangleBase* s)
{
    return s && s->m_tag == SPK_TAG_SPANGLE_NN_OBJECT ? static_cast<SpkNNSpangleObject*>(s) : nullptr;
}

bool InSlots(int slot) { return slot >= 0 && slot < ZELLGETOBJ_SLOTS; }

} // namespace

// --- The shared base ----------------------------------------------------------------------

_zellacmSceneState::_zellacmSceneState(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf,
                                       uint32_t tag)
    : _acmStatusModule(trunk, branch, leaf, tag)
{
    // Set here once for all derived modules, including those that leave DrawCallingNow alone.
    m_callFlags |= ACK_MOM_WANTS_DRAW;
}

SpkSpangleBase* _zellacmSceneState::LeafSpangle() const { return m_leafStatus ? m_leafStatus->spangle : nullptr; }

// The result points into the drawable itself, so it shows the colour of the moment and must not be
// kept beyond the call.
const SpColorReal* _zellacmSceneState::LeafColor() const
{
    const SpkSpangleBase* s = LeafSpangle();
    return s ? &s->m_materialColor : nullptr;
}

// --- Parallel light (371) ------------------------------------------------------------------

_zellacmParallelLightDirect::_zellacmParallelLightDirect(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                         _ackLeafStatus* leaf)
    : _zellacmSceneState(trunk, branch, leaf, SpkMakeTag("MPRD")),
      m_block(Block<_zellacmParallelLightDirectParam>())
{
}

// The node is owned by the module and made on demand; deleting the null pointer of a module that
// never needed one does nothing.
_zellacmParallelLightDirect::~_zellacmParallelLightDirect() { delete m_node; }

_ackMomBase* _zellacmParallelLightDirect::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_zellacmParallelLightDirect>(t, b, l);
}

// Either sets a manager light from the leaf or prepares the node that DrawCallingNow queues later.
// A light of 2 takes the first way, 98 or 99 the second.
void _zellacmParallelLightDirect::ExecCallingNow(SpMatrix* matrix, float)
{
    if (Disabled()) {
        return;
    }
    if (m_block->light < kFirstNodeMode) {
        const SpColorReal* c = LeafColor();
        if (!pLightMgr || !c) {
            return;
        }
        // The leaf's translation, elements 12 to 14, serves as the light's direction and is passed
        // on without normalising. A leaf at (0, -2, 0) gives the direction (0, -2, 0).
        KfVectorNNGL dir;
        dir.Init();
        dir.Set(matrix->m[12], matrix->m[13], matrix->m[14]);
        // Lights past 3 are refused by the manager; no source light, so at once.
        pLightMgr->SetParallelLight(kEffectLightScene, int(m_block->light), c->r, c->g, c->b, &dir, 1, 0.0f, -1, -1);
        return;
    }
    // Made on the first update that needs it and then kept, so later frames queue the same node.
    // The pass set here is a starting value that DrawCallingNow replaces.
    if (!m_node) {
        m_node = new SpkSpangleForceLight;
        if (!m_node) {
            return;
        }
        m_node->m_pass = kNodeAhead;
        m_node->m_passFlags = kNodeAhead;
        m_node->m_model = nullptr;
    }
    // Looked up on every update, so the node follows a leaf whose model is exchanged.
    if (SpkNNSpangleObject* model = ModelSpangle(LeafSpangle())) {
        m_node->m_model = model->m_drawObject;
    }
}

// Queues the node for this frame. It relies on ExecCallingNow having made the node, and returns
// without drawing until then.
void _zellacmParallelLightDirect::DrawCallingNow(SpMatrix*, float)
{
    if (Disabled() || !m_node || m_block->light < kFirstNodeMode) {
        return;
    }
    // Only 99 gives pass 8; 98 and anything from 100 up give pass 4.
    const uint8_t pass = m_block->light == kNodeFirstMode ? kNodeAhead : kNodeBehind;
    m_node->m_pass = pass;
    m_node->m_passFlags = pass;
    // World matrix and priority are copied afresh each time so that the node is sorted with the
    // leaf's drawable as it stands now.
    if (const SpkSpangleBase* s = LeafSpangle()) {
        m_node->m_world = s->m_world;
        m_node->m_priority = s->m_priority;
    }
    SpkSpangleServer* server = _spkGetDefaultSpangleServer();
    if (server && server->m_sortManager) {
        server->m_sortManager->AttachSpangle(m_node);
    }
}

// --- Ambient light (372) -------------------------------------------------------------------

_zellacmAmbientLightDirect::_zellacmAmbientLightDirect(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                       _ackLeafStatus* leaf)
    : _zellacmSceneState(trunk, branch, leaf, SpkMakeTag("MALD")),
      m_block(Block<_zellacmAmbientLightDirectParam>())
{
}

_ackMomBase* _zellacmAmbientLightDirect::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_zellacmAmbientLightDirect>(t, b, l);
}

// Returns either the drawable's own colour or the caller's buffer filled from the block. The
// buffer must therefore live as long as the result is used. Null comes back only when the leaf
// colour is asked for and there is no drawable.
const SpColorReal* _zellacmAmbientLightDirect::Color(SpColorReal* own) const
{
    if (m_block->useLeafColor) {
        return LeafColor();
    }
    *own = SpColorReal{m_block->color[0], m_block->color[1], m_block->color[2], 0.0f};
    return own;
}

// The first update eases the scene's ambient there as well.
void _zellacmAmbientLightDirect::ExecCalling1st(SpMatrix*, float)
{
    // Declared outside Color() because c may point to it.
    SpColorReal own;
    const SpColorReal* c = Disabled() ? nullptr : Color(&own);
    if (c && _gpCurrentEnv && pLightMgr) {
        pLightMgr->SetGlobalAmbient(kEffectLightScene, c->r, c->g, c->b, kAmbientFrames);
    }
}

// Writes the environment's ambient directly and at once on every update, while the first update
// goes through the light manager and takes 60 frames. Only the environment is needed here, not the
// manager.
void _zellacmAmbientLightDirect::ExecCallingNow(SpMatrix*, float)
{
    SpColorReal own;
    const SpColorReal* c = Disabled() ? nullptr : Color(&own);
    if (c && _gpCurrentEnv) {
        _gpCurrentEnv->m_ambient = *c;
    }
}

// --- Fog (400) ------------------------------------------------------------------------------

_zellacmFogSetR::_zellacmFogSetR(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _zellacmSceneState(trunk, branch, leaf, SpkMakeTag("MFGS"))
{
}

_ackMomBase* _zellacmFogSetR::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_zellacmFogSetR>(t, b, l);
}

// Sent values 2 and 3 act purely as a switch. With 10, 200, 0, 1 the fog runs from 10 to 200; with
// 10, 200, 0, 0 it goes off. The off case comes first, so it needs neither a drawable nor the
// manager.
void _zellacmFogSetR::DrawCallingNow(SpMatrix*, float)
{
    const float* sent = m_control.value;
    if (sent[2] == 0.0f && sent[3] == 0.0f) {
        FogMgr_FogOff();
        return;
    }
    const SpColorReal* c = LeafColor();
    if (!pFogMgr || !c) {
        return;
    }
    pFogMgr->SetFogEnable(1);
    pFogMgr->FogSet(c->r, c->g, c->b, sent[0], sent[1], 0, kFogRate);
}

// --- Post effect and glare (5001) ----------------------------------------------------------

_zellacmPostEffect2::_zellacmPostEffect2(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _zellacmSceneState(trunk, branch, leaf, SpkMakeTag("MALD")),
      m_block(Block<_zellacmPostEffect2Param>())
{
}

_ackMomBase* _zellacmPostEffect2::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_zellacmPostEffect2>(t, b, l);
}

// Makes the switch once, and ExecCallingNow then only feeds parameters. Choosing a post effect
// leaves the glare as it was and the other way round; only a mode outside both turns the two off.
void _zellacmPostEffect2::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    const int32_t mode = m_block->mode;
    // The range test depends on the enumerators staying in order, with monochrome the lowest and
    // the Laplacian the highest.
    if (mode >= POSTEFFECT_EFFECT_MONOCHROME && mode <= POSTEFFECT_EFFECT_LAPLACIAN) {
        PEffectMgr_On();
        PEffectMgr_SelectEffect(POSTEFFECT_EFFECT_TYPE_ENUM(mode));
    } else if (mode == kModeGlare) {
        if (CGlareMgr* glare = GlareMgr_Instance()) {
            glare->m_On = 1;
        }
    } else {
        PEffectMgr_Off();
        GlareMgr_Off();
    }
}

void _zellacmPostEffect2::ExecCallingNow(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    const float* e = m_control.value;
    switch (m_block->mode) {
    case POSTEFFECT_EFFECT_MONOCHROME:
        PEffectMgr_SetMonoParam(e[0]);
        break;
    case POSTEFFECT_EFFECT_SEPIA:
        PEffectMgr_SetSepiaParam(e[0]);
        break;
    case POSTEFFECT_EFFECT_SOLARIZATION:
        PEffectMgr_SetSolarizationParam(e[0], e[1], e[2]);
        break;
    case POSTEFFECT_EFFECT_POSTERIZATION:
        PEffectMgr_SetPostarizationParam(e[0]);
        break;
    case POSTEFFECT_EFFECT_BLUR: {
        BlurParam p{e[0], e[1]};
        PEffectMgr_SetBlurParam(&p);
        break;
    }
    case POSTEFFECT_EFFECT_DOF: {
        DoFParam p{e[0], e[1], e[2], e[3], e[4]};
        PEffectMgr_SetDoFParam(&p);
        break;
    }
    case kModeGlare: {
        // The order is rotated: sent value 0 goes last. Sent values 1, 2, 3 arrive as 2, 3, 1.
        GlareParam p{e[1], e[2], e[0]};
        GlareMgr_SetParam(&p);
        break;
    }
    default: // the Laplacian has nothing to set; other modes switched both off
        break;
    }
}

// --- Published object (5002) ---------------------------------------------------------------

void zellgetobjInit()
{
    for (SpkSpangleBase*& s : zellgetobjSpSpBase) {
        s = nullptr;
    }
}

// A null spangle is accepted and empties the slot.
void zellgetobjSet(int slot, SpkSpangleBase* spangle)
{
    if (InSlots(slot)) {
        zellgetobjSpSpBase[slot] = spangle;
    }
}

// A null matrix leaves the slot's earlier matrix in place.
void zellgetobjSetMatrix(int slot, const SpMatrix* matrix)
{
    if (InSlots(slot) && matrix) {
        zellgetobjSpMatrix[slot] = *matrix;
    }
}

_zellacmZellgetobject::_zellacmZellgetobject(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _zellacmSceneState(trunk, branch, leaf, SpkMakeTag("MALD")),
      m_block(Block<_zellacmZellgetobjectParam>())
{
}

_zellacmZellgetobject::~_zellacmZellgetobject()
{
    // The destructor does not ask Disabled(), so it tests the block itself before reading the
    // slot. Emptying the slot keeps the table from pointing at a drawable after its publisher is
    // gone.
    if (m_block) {
        zellgetobjSet(m_block->slot, nullptr);
    }
}

_ackMomBase* _zellacmZellgetobject::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_zellacmZellgetobject>(t, b, l);
}

// Empties all the slots, not just this module's. Another running module's entry is missing until
// its next ExecCallingNow writes it again.
void _zellacmZellgetobject::ExecCalling1st(SpMatrix*, float)
{
    if (!Disabled()) {
        zellgetobjInit();
    }
}

void _zellacmZellgetobject::ExecCallingNow(SpMatrix* matrix, float)
{
    if (Disabled()) {
        return;
    }
    // Without a drawable this publishes null, though the matrix is still stored.
    zellgetobjSet(m_block->slot, LeafSpangle());
    zellgetobjSetMatrix(m_block->slot, matrix);
}

// --- Shadow caster (5003) ------------------------------------------------------------------

_zellacmShadowSet::_zellacmShadowSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _zellacmSceneState(trunk, branch, leaf, SpkMakeTag("MPRD")),
      m_block(Block<_zellacmShadowSetParam>())
{
    // The usual marker of -1 would be a valid offset, so index 3 has a marker of its own, written
    // to both arrays so that the current and the cleared value agree.
    m_control.cleared[3] = m_control.value[3] = -1001.0f; // below the offset range: not sent
}

_ackMomBase* _zellacmShadowSet::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_zellacmShadowSet>(t, b, l);
}

// Works out the settings, writes the shared offset, then either switches the caster off or fills a
// ShadowParam and switches it on.
void _zellacmShadowSet::ExecCallingNow(SpMatrix* matrix, float)
{
    if (Disabled()) {
        return;
    }
    const float* sent = m_control.value;
    // Each value falls back to the block on its own, so sending only the angle keeps the block's
    // near and far. Exactly -1 cannot be sent, as it is the marker.
    const float degrees = sent[0] != ZELLACM_NOT_SENT ? sent[0] : m_block->angle;
    const float nearRange = sent[1] != ZELLACM_NOT_SENT ? sent[1] : m_block->nearRange;
    const float farRange = sent[2] != ZELLACM_NOT_SENT ? sent[2] : m_block->farRange;
    const float units = degrees * kShadowAngleUnits;
    // Truncated toward zero; beyond any angle the caster takes, or NaN, is no angle.
    const int angle = std::fabs(units) < 2147483520.0f ? int(units) : 0;

    // A sent 5 is used as 5. The marker -1001 with a block offset of 2 gives 2, and with a block
    // offset of 1500 changes nothing. A sent 1500 also changes nothing, whatever the block holds.
    // This runs before the angle test, so the offset is set even when the caster goes off.
    if (sent[3] >= -kOffsetLimit && sent[3] <= kOffsetLimit) {
        g_shadowOffset = sent[3];
    } else if (sent[3] < -kOffsetLimit && m_block->offset <= kOffsetLimit) {
        g_shadowOffset = m_block->offset;
    }

    // Tiny angles end here too: 0.005 degrees is about 0.91 units, which truncates to 0.
    if (angle == 0) {
        ShadowMgr_Disable(m_block->caster);
        return;
    }
    const SpColorReal* c = LeafColor();
    const SpColorReal none{0.0f, 0.0f, 0.0f, 0.0f};
    // A leaf without a drawable still casts, with all three factors 0.
    if (!c) {
        c = &none;
    }
    ShadowParam p{};
    p.kind = kPerspectiveCaster;
    p.position.Set(matrix->m[12], matrix->m[13], matrix->m[14]);
    // Along the leaf's z axis, tipped a hair towards y so that a caster looking
    // straight down still has an up direction.
    const float v[3] = {0.0f, 0.0001f, 1.0f};
    float d[3];
    // Only the three axis columns are used, so the leaf's position has no part in the direction.
    // An identity matrix gives (0, 0.0001, 1) before normalising.
    for (int r = 0; r < 3; ++r) {
        d[r] = matrix->m[r] * v[0] + matrix->m[r + 4] * v[1] + matrix->m[r + 8] * v[2];
    }
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A matrix scaled to zero has no direction; skipping the division keeps NaN out of the
    // parameters.
    if (len > 0.0f) {
        p.direction.Set(d[0] / len, d[1] / len, d[2] / len);
    }
    p.fov = angle;
    p.nearRange = nearRange;
    p.farRange = farRange;
    p.factor[0] = c->r;
    p.factor[1] = c->g;
    p.factor[2] = c->b;
    // Parameters go in before the caster is enabled, so it does not come on with the settings of
    // an earlier use.
    ShadowMgr_SetParam(&p, m_block->caster);
    ShadowMgr_Enable(m_block->caster);
}

// Switches off the block's caster only; g_shadowOffset keeps the last value written.
void _zellacmShadowSet::ExecCallingFinished(SpMatrix*, float)
{
    if (!Disabled()) {
        ShadowMgr_Disable(m_block->caster);
    }
}

// --- Shadow switches (5004) ----------------------------------------------------------------

_zellacmShadowCtrl::_zellacmShadowCtrl(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _zellacmSceneState(trunk, branch, leaf, SpkMakeTag("MPRD")),
      m_block(Block<_zellacmShadowCtrlParam>())
{
}

_ackMomBase* _zellacmShadowCtrl::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_zellacmShadowCtrl>(t, b, l);
}

void _zellacmShadowCtrl::ExecCallingNow(SpMatrix*, float)
{
    SpkNNSpangleObject* model = Disabled() ? nullptr : ModelSpangle(LeafSpangle());
    if (!model) {
        return;
    }
    // The order here must match the indices of the sent values and the three assignments at the
    // end.
    const uint32_t block[3] = {m_block->cast, m_block->animatedOut, m_block->noReceive};
    uint32_t on[3];
    for (int i = 0; i < 3; ++i) {
        const float sent = m_control.value[i];
        // A sent value counts as on from 1.0, so 0.5 is off, and -1 hands the choice to the block.
        // Any nonzero block word becomes 1.
        on[i] = sent != ZELLACM_NOT_SENT ? sent >= 1.0f : block[i] != 0;
    }
    model->m_castShadow = on[0];
    model->m_shadowAnimatedOut = on[1];
    model->m_shadowNoReceive = on[2];
}

// --- User uniforms (5008) ------------------------------------------------------------------

_zellacmUserUniformSet::_zellacmUserUniformSet(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                               _ackLeafStatus* leaf)
    : _zellacmSceneState(trunk, branch, leaf, SpkMakeTag("MPRD")),
      m_block(Block<_zellacmUserUniformSetParam>())
{
}

_ackMomBase* _zellacmUserUniformSet::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_zellacmUserUniformSet>(t, b, l);
}

// A smooth move starts again every frame from where the uniforms stand.
void _zellacmUserUniformSet::ExecCallingNow(SpMatrix*, float)
{
    if (Disabled() || !pLightMgr) {
        return;
    }
    float v[7];
    for (int i = 0; i < 7; ++i) {
        // Chosen value by value: if only index 4 is sent, the other six come from the block.
        v[i] = m_control.value[i] != ZELLACM_NOT_SENT ? m_control.value[i] : m_block->value[i];
    }
    const float frames = m_block->smooth ? kUniformFrames : 0.0f;
    // The seven values are split three and four, and both sets get the same frame count so that
    // they move together.
    pLightMgr->SetLightUniform1(v[0], v[1], v[2], frames);
    pLightMgr->SetLightUniform2(v[3], v[4], v[5], v[6], frames);
}

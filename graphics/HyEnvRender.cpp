// Rendering of an environment: model-view matrices and sort keys, the sort, the
// clears, and the three layer passes with their opaque and translucent sub-passes
// woven together with the spangle layer's sort manager. Also the cached attribute
// groups and lights the draw callbacks apply.
#include <GL/gl.h>

#include <cstring>

#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyPBuffer.h"
#include "graphics/HyScreen.h"
#include "graphics/HyVector.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nn/SpkPrimitive.h"
#include "nn/SpkServer.h"
#include "nn/SpkSortManager.h"
#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnGL.h"
#include "nnlib/nnMath.h"

namespace {

// Draws an environment's queued entries in three passes split by layer, below, at and above the
// default one. Each Render form ends in _renderMain, which updates the cameras, computes
// model-view matrices and depth keys, sorts both queues, clears, and then calls _pass three times
// with a pair of cursors that walk the sorted queues once. The _setup methods remember the last
// attribute and light pack by address and skip what is already applied. Those caches are shared
// with _prepareSpangle, which has to reset them whenever the spangle drawers take over the GL
// state.
enum Pass { kLow, kMid, kHigh };

// The volume entries tell the sub-passes apart by the low bits: 0x305 has bits 1 and 4 but not 2,
// while 0x302 has 2 but neither of the others. The 0x307 in _pass is the union of both values.
constexpr unsigned kOpaqueDrawType = 0x305;
constexpr unsigned kTranslucentDrawType = 0x302;

// The high pass takes whatever is left. That works only because the queues are sorted by layer and
// the cursors have already moved past the lower layers.
bool InPass(const HyEnvEntry& e, int pass)
{
    const unsigned layer = e.Layer();
    if (pass == kLow) return layer < HY_ATTR_LAYER_DEFAULT;
    if (pass == kMid) return layer == HY_ATTR_LAYER_DEFAULT;
    return true;
}

// The end of the run of entries from `cursor` that belong to the pass.
int RunEnd(const HyEnvQueue& q, int cursor, int pass)
{
    // With five sorted entries, two below the default layer, two on it and one above, the three
    // passes get the runs 0 to 2, 2 to 4 and 4 to 5. An empty run returns the cursor unchanged.
    int end = cursor;
    while (end < q.used && InPass(q.entries[end], pass)) end++;
    return end;
}

SpkSpangleSortManager* SortManager()
{
    return _gpDefSpangleServer ? _gpDefSpangleServer->m_sortManager : nullptr;
}

int RunCallback(HyEnvEntry* e, HyEnv* env)
{
    // An entry without a callback counts as drawn and gives 1.
    return e->work->callback ? e->work->callback(e, env) : 1;
}

void ModelView(const KfMatrixNNGL* view, HyEnvMatrixPair* pair, uint32_t control)
{
    KfMatrixNNGL* mv = &pair->modelView;
    // The branches go from the common case to the rare one. No bit of 0x7F00 set means a plain
    // view times model. The face fixes apply only while all of 0x0F00 is clear, so a control of
    // 0x1100 goes on to the later branches and gets none of them.
    if (!(control & 0x7F00)) {
        nnMultiplyMatrix(mv, view, &pair->model);
    } else if (!(control & 0x0F00)) {
        nnMultiplyMatrix(mv, view, &pair->model);
        if (control & HY_ATTR_FACE_X) HyMatrixFixCameraAxisX(mv, mv);
        if (control & HY_ATTR_FACE_Y) HyMatrixFixCameraAxisY(mv, mv);
        if (control & HY_ATTR_FACE_Z) HyMatrixFixCameraAxisZ(mv, mv);
    } else if (control & HY_ATTR_NO_CAMERA) {
        std::memcpy(mv, &pair->model, sizeof(KfMatrixNNGL));
    } else {
        // The full product comes first, then the model matrix's own translation or rotation
        // overwrites that part of it, so the order cannot be swapped.
        nnMultiplyMatrix(mv, view, &pair->model);
        if (control & HY_ATTR_MODEL_TRANSLATION) KfCopyMatrixTranslation(mv, &pair->model);
        if (control & HY_ATTR_MODEL_ROTATION) KfCopyMatrixRotation(mv, &pair->model);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Attribute groups and lights.

namespace {

void CommonGroup(const HyAttribute* a, bool full)
{
    _hy_attribute_setup_count[0]++;
    a->_setupFogMode();
    a->_setupBufferMode();
    a->_setupStencil();
    if (full) a->_setupMaterialCallBack();
    a->_setupTextureLODBias();
    if (full) {
        a->_setupTextureDisable();
        a->_setupShaderUserProfile();
    }
    a->_setupUser4ReflectVector();
}

} // namespace

// Applies an attribute in two parts, the common group and the group for models or primitives, each
// skipped when its last address matches. Only addresses are compared, so new values written into
// the same attribute are not sent until a cache is reset.
int HyEnv::_setupAttributeGroup(const HyAttribute* a, const HyAttribute** last, const HyAttribute** other,
                                bool model)
{
    if (a != m_lastCommon) {
        m_lastCommon = a;
        CommonGroup(a, model);
    }
    // The other kind's cache is cleared because both kinds write overlapping state. For one
    // attribute used by a model, then a primitive, then a model again, the model group is sent a
    // second time instead of being taken as still in place.
    if (a == *last) return 1;
    *other = nullptr;
    *last = a;
    if (model) {
        _hy_attribute_setup_count[1]++;
        a->_setupTextureMode();
        // The control part rewrites the blend bit, so the blend part comes after it.
        a->_setupControlModel();
        a->_setupBlendModeModel();
    } else {
        _hy_attribute_setup_count[2]++;
        a->_setupTextureModePrimitive();
        a->_setupBlendModePrimitive();
        a->_setupParameterPrimitive();
    }
    return 1;
}

int HyEnv::_setupAttributeModel(const HyAttribute* a)
{
    return _setupAttributeGroup(a, &m_lastModel, &m_lastPrimitive, true);
}

int HyEnv::_setupAttributePrimitive(const HyAttribute* a)
{
    return _setupAttributeGroup(a, &m_lastPrimitive, &m_lastModel, false);
}

int HyEnv::_setupAttributeMistrel(const HyAttribute* a)
{
    if (a != m_lastCommon) {
        m_lastCommon = a;
        CommonGroup(a, true);
    }
    return 1;
}

// A new pack gets the full setup against the camera matrix, while the same pack with another mask
// only has its mask resent. A null pack leaves the lights as they are and still returns 1.
int HyEnv::_setupLight(HyLightPack* pack, unsigned mask)
{
    if (!pack) return 1;
    if (pack != m_lastLight) {
        m_lastLight = pack;
        m_lastLightMask = mask;
        pack->_setup(m_camera ? m_camera->GetMatrix() : GetUnitMatrix(), mask);
    } else if (mask != m_lastLightMask) {
        m_lastLightMask = mask;
        pack->_setupLightMask(mask);
    }
    return 1;
}

void HyEnv::_prepareSpangle()
{
    const NnGlTable& gl = nnGetGlTable();
    // Lights: pack B, set up for the spangle camera.
    m_lastLight = &m_lightB;
    m_lastLightMask = 0x3FF;
    m_lightB._updateLightSlot();
    const KfMatrixNNGL* matrix = GetUnitMatrix();
    if (m_spkEnv && m_spkEnv->m_camera)
        matrix = reinterpret_cast<const KfMatrixNNGL*>(m_spkEnv->m_camera->GetMatrix());
    m_lightB._setup(matrix, 0x3FF);
    KfSendContextLight();
    // Attributes: attribute B's fog, then a clean slate for the spangle drawers.
    m_attributeB._setupFogMode();
    KfSendContextSystemFog();
    // The spangle drawers change GL state behind the caches, so the next entry must send its
    // attribute in full even if it was the last one applied.
    m_lastCommon = m_lastModel = m_lastPrimitive = nullptr;
    SpkPopCurrentTexParameter();
    for (int i = 0; i < NND_MATCTRL_SLOTS; i++) {
        nnSetMaterialControlTextureOffsetGL(i, NND_MATCTRL_OFF, 0.0f, 0.0f);
        nnSetMaterialControlTextureLodBiasGL(i, NND_MATCTRL_OFF, 0.0f);
    }
    // Earlier callbacks may have left these changed; an open volume entry, for one, has colour
    // writes switched off.
    gl.ColorMask(1, 1, 1, 1);
    gl.Enable(GL_DEPTH_TEST);
    nnSetPrimitive2DDepthMaskGL(1);
    nnSetPrimitive3DDepthMaskGL(1);
    nnSetPrimitive2DDepthFuncGL(GL_LEQUAL);
    nnSetPrimitive3DDepthFuncGL(GL_LEQUAL);
}

// ---------------------------------------------------------------------------
// Render.

int HyEnv::_skipEmpty()
{
    // An environment that has just become empty is still rendered once, so its clears run, and is
    // then skipped until something is queued. Queued, empty, empty gives render, render, skip.
    if (m_main.used == 0 && m_spk.used == 0) {
        if (m_emptyRendered) return 1;
        m_emptyRendered = 1;
    } else {
        m_emptyRendered = 0;
    }
    return 0;
}

int HyEnv::Render(unsigned flags)
{
    if (_skipEmpty()) return 1;
    HySetPBufferDeactive();
    _releaseRenderTexture();
    // The 0 leaves the colour buffer uncleared; nonzero flags add a depth clear.
    return _renderMain(flags, 0);
}

int HyEnv::_drawOpaque(int first, int end)
{
    int result = 1;
    // Walks the run from the largest key down, the reverse of the translucent walk. The result is
    // that of the last callback run, the entry at first, or 1 for an empty run.
    for (int i = end - 1; i >= first; i--) result = RunCallback(&m_main.entries[i], this);
    return result;
}

int HyEnv::_drawTranslucent(int first, int end, int interleave)
{
    int result = 1;
    SpkSpangleSortManager* manager = SortManager();
    for (int i = first; i < end; i++) {
        HyEnvEntry* e = &m_main.entries[i];
        if (interleave && manager) {
            const float d = e->work->GetDistance(&e->matrix->modelView, unsigned(m_distanceMode));
            const float t = manager->GetNextTranslucentDistance(0, 0);
            // Both values are compared on the scale of d, so t is negated. With t = 50, an entry
            // at d = -20 has spangles drawn before it since -20 > -50, while one at d = -80 is
            // drawn first. A negative t skips the spangles.
            if (-t <= 0.0f && d > -t) {
                _prepareSpangle();
                manager->DrawTranslucent(d, 0, 0);
            }
        }
        result = RunCallback(e, this);
    }
    return result;
}

int HyEnv::_pass(int pass, int* mainCursor, int* spkCursor, float zFar)
{
    const int mainFirst = *mainCursor, mainEnd = RunEnd(m_main, mainFirst, pass);
    const int spkFirst = *spkCursor, spkEnd = RunEnd(m_spk, spkFirst, pass);
    *mainCursor = mainEnd;
    *spkCursor = spkEnd;
    for (int i = spkFirst; i < spkEnd; i++) RunCallback(&m_spk.entries[i], this);
    // Leaves before Sort, so that Sort and the Release at the end stay paired.
    if (mainFirst == mainEnd && spkFirst == spkEnd) return 1;
    const bool spangles = spkFirst != spkEnd;
    SpkSpangleSortManager* manager = SortManager();
    if (manager) manager->Sort(m_spkEnv ? m_spkEnv->m_camera : nullptr);
    auto spkOpaque = [&](bool cls) {
        if (!manager || !spangles) return;
        _prepareSpangle();
        if (cls)
            manager->DrawOpaque(zFar, 1, 0);
        else
            manager->DrawOpaque(zFar, 1);
    };
    auto spkTranslucent = [&]() {
        if (!manager || !spangles) return;
        _prepareSpangle();
        manager->DrawTranslucent(-2.0f, 0);
    };
    auto opaque = [&]() {
        // The flag is on for the opaque walk alone and is off again before anything translucent is
        // drawn.
        HyNnObjectSetCalcMtxFlag(1);
        HyNnObjectSetDrawType(~0x307u, kOpaqueDrawType);
        const int r = _drawOpaque(mainFirst, mainEnd);
        HyNnObjectSetCalcMtxFlag(0);
        return r;
    };
    auto translucent = [&](int interleave) {
        HyNnObjectSetDrawType(~0x307u, kTranslucentDrawType);
        return _drawTranslucent(mainFirst, mainEnd, interleave);
    };
    int result = 1;
    // The order differs by pass. The middle one draws spangle opaques first and weaves translucent
    // spangles between the entries by distance; the high one draws translucent spangles before its
    // own translucent entries. Low and high return the translucent walk's result, the middle pass
    // always 1.
    switch (pass) {
    case kLow:
        result = opaque();
        spkOpaque(false);
        result = translucent(0);
        spkTranslucent();
        break;
    case kMid:
        spkOpaque(true);
        spkOpaque(false);
        opaque();
        translucent(1);
        spkTranslucent();
        result = 1;
        break;
    default:
        spkOpaque(false);
        result = opaque();
        spkTranslucent();
        result = translucent(0);
        break;
    }
    if (manager) manager->Release();
    return result;
}

int HyEnv::_renderMain(unsigned depthClear, int colorClear)
{
    _hyEnvCheckKeptStates(this);
    const NnGlTable& gl = nnGetGlTable();
    // Spangle camera link.
    if (m_spkEnv) {
        _gpCurrentEnv = m_spkEnv;
        if (m_screen) {
            m_spkEnv->m_screenWidth = unsigned(m_screen->GetWidth());
            m_spkEnv->m_screenHeight = unsigned(m_screen->GetHeight());
        }
        SpkCamera* c = m_spkEnv->m_camera;
        // Has to come before the camera block below, which reads the view and projection from
        // m_camera.
        if (!m_spkEnv->m_shadowMapDraw && c && c->IsUpdateCamera() && m_camera) {
            m_camera->SetPosition(c->m_position.x, c->m_position.y, c->m_position.z);
            m_camera->SetTarget(c->m_target.x, c->m_target.y, c->m_target.z);
            m_camera->SetUpVector(c->m_up.x, c->m_up.y, c->m_up.z);
            m_camera->SetNNFovy(c->m_fovy);
            m_camera->SetNNZNear(c->m_near);
            m_camera->SetNNZFar(c->m_far);
        }
    }
    // Camera.
    float zNear = 0.0f, zFar = 1000000.0f;
    if (m_camera) {
        zNear = m_camera->GetNNZNear();
        zFar = m_camera->GetNNZFar();
        std::memcpy(&m_view, m_camera->GetMatrix(), sizeof(KfMatrixNNGL));
        nnSetClipZ(zNear, zFar);
        // GL clamps this value to the range 0 to 1, so a far plane of 1 or more clears to the
        // farthest depth.
        gl.ClearDepth(zFar);
        NNS_MATRIX projection;
        const int fovy = m_camera->GetNNFovy();
        nnMakePerspectiveMatrix(&projection, fovy, m_camera->GetNNAspect(), zNear, zFar);
        nnSetProjection(&projection, fovy == 0);
        if (m_spkEnv) {
            m_spkEnv->SetCurrentMatrix(reinterpret_cast<const SpMatrix*>(&m_view));
            std::memcpy(&m_spkEnv->m_projection, &projection, sizeof(projection));
        }
    }
    (void)zNear;
    // Screen.
    GLint viewport[4] = {}, scissor[4] = {};
    if (m_screen) {
        gl.GetIntegerv(GL_VIEWPORT, viewport);
        gl.GetIntegerv(GL_SCISSOR_BOX, scissor);
        m_screen->_setup();
    }
    // Keys.
    for (int i = 0; i < m_main.used; i++) {
        // The distance is measured from the model-view matrix, so that matrix must be computed
        // before the key.
        HyEnvEntry* e = &m_main.entries[i];
        ModelView(&m_view, e->matrix, e->work->control);
        const uint64_t code =
            _hyEnvDepthCode(e->work->GetDistance(&e->matrix->modelView, unsigned(m_distanceMode)));
        e->keyLow = uint32_t(code);
        // The code's low 32 bits fill keyLow and the next 8 the bottom byte of keyHigh, whose
        // upper 24 bits keep the layer and so outrank distance. Code 0x123456789A with keyHigh
        // 0xABCDEF00 gives keyLow 0x3456789A and keyHigh 0xABCDEF12.
        e->keyHigh = (e->keyHigh & 0xFFFFFF00u) | uint32_t(code >> 32 & 0xFF);
    }
    _hyQuickSort(m_main.entries, m_main.used);
    _hyQuickSort(m_spk.entries, m_spk.used);
    // Caches.
    m_lastLight = nullptr;
    m_lastLightMask = 0x3FF;
    m_lastCommon = m_lastModel = m_lastPrimitive = nullptr;
    NNS_MATRIX inverse;
    nnInvertMatrix(&inverse, &m_view);
    nnSetDualParaboloidMatrixGL(&inverse);
    // Clears. The passes write stencil bit 0 alone (mask 1), so the other bits are
    // never anything but 0 and the clear may write them too: under a partial mask the
    // software rasteriser reads back and rewrites every pixel instead of filling.
    gl.DepthMask(1);
    gl.StencilMask(0xFF);
    gl.Enable(GL_STENCIL_TEST);
    gl.Enable(GL_DEPTH_TEST);
    gl.ClearStencil(0);
    GLbitfield mask = GL_STENCIL_BUFFER_BIT;
    if (depthClear) mask |= GL_DEPTH_BUFFER_BIT;
    if (colorClear == 1) {
        const KfColorNNGL back = HySystemGetBackColor();
        gl.ClearColor(back.r, back.g, back.b, 1.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    gl.Clear(mask);
    gl.StencilMask(1);
    // Passes.
    int mainCursor = 0, spkCursor = 0;
    const int low = _pass(kLow, &mainCursor, &spkCursor, zFar);
    const int mid = _pass(kMid, &mainCursor, &spkCursor, zFar);
    const int high = _pass(kHigh, &mainCursor, &spkCursor, zFar);
    _hySystemNextPath();
    // The mask goes back to every bit once the passes are drawn, so that a clear
    // between renders (the frame's own, at its start) fills as well. Nothing tests
    // against the stencil other than always, so the bits it lets through change no
    // pixel.
    gl.StencilMask(0xFF);
    if (m_screen) {
        gl.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        gl.Scissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    }
    // Only bit 0 counts: results of 3, 1 and 1 give 1, while a 2 from the high pass gives 0.
    return (low & 1) & mid & high;
}

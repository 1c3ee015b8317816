/*
 * Poses and draws a model through the nn renderer for a spangle that is given its model, motions,
 * textures and morph targets one at a time. The pose and palette buffers belong to the model
 * essence, so spangles on one model share them and ServerDraw refills them before it draws. It
 * turns motion frames into a pose, node matrices and palettes, then sets flags and textures and
 * draws. Morph targets need the model first, and attaching them can replace the model's drawable,
 * so drawing and node queries begin by catching up with the essence.
 */
#include "nn/SpkNnObject.h"

#include <GL/gl.h>

#include <cmath>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nn/SpkEssence.h"
#include "nn/SpkEssenceTexture.h"
#include "nn/SpkNnu.h"
#include "nn/SpkPrimitive.h"
#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/DrawObj/nnObjectCopy.h"
#include "nnlib/Material/nnMaterialMotion.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/Morph/nnMorph.h"
#include "nnlib/Node/nnNode.h"
#include "nnlib/Node/nnTRS.h"
#include "nnlib/Texture/nnTexList.h"
#include "nnlib/nnBinImage.h"
#include "nnlib/nnGL.h"
#include "nnlib/nnTypes.h"

// Carries the drawing spangle's flags to UserMaterialCallBack, whose argument comes from the
// renderer; at 0 that callback switches nothing.
uint32_t g_nMaterialFlag = 0;
int SpkFragParaLight = 1;

namespace {

// One slot serves all spangles. ServerDraw calls it after its own draw, before the masks changed
// by the material callback are switched back on.
SpkObjectCallback s_postDraw = nullptr;
void* s_postDrawUser = nullptr;

// Has to be the same when the morph buffer is sized, set up and recalculated.
constexpr uint32_t kMorphMask = 0x3FF;
constexpr uint32_t kClipStatus = 0x11;
constexpr int kUvStages = 8;

// Low draw-flag words of the model renderer the spangle sets.
constexpr uint32_t kDrawVertexLight = 0x10000;
constexpr uint32_t kDrawFragmentLight = 0x20000;
constexpr uint32_t kDrawShadowMapPass = 0xCC0;
// High word: the object's shader palette.
constexpr uint32_t kDrawHighShader = 0x4;

// Spangle draw flags that need the material callback.
constexpr uint32_t kCallbackFlags = SPK_DRAW_NO_ALPHA_WRITE | SPK_DRAW_NO_DEPTH_WRITE | SPK_DRAW_NO_DEPTH_TEST;

constexpr unsigned int kCordinateNodeLimit = 5000;

// Sizes are worked out in 64 bits and refused here when they do not fit the 32 of _spkAlloc:
// 4294967296 would otherwise be cut to 0. A size of 0 also gives null, so callers treat it as a
// failed allocation.
void* Alloc(uint64_t bytes)
{
    if (bytes == 0 || bytes > 0xFFFFFFFFu)
        return nullptr;
    return _spkAlloc(uint32_t(bytes));
}

// Takes the pointer by reference and nulls it, so a release can run twice and null tests keep
// telling what is held.
template <class T> void Free(T*& p)
{
    if (p)
        _spkFree(p);
    p = nullptr;
}

// The pose of a node motion at a frame; motions of another kind give the initial pose.
void PoseAt(NNS_TRS* list, const NNS_OBJECT* object, const NNS_MOTION* motion, float frame)
{
    if (motion->type & NN_MOTION_KIND_NODE)
        nnCalcTRSListMotion(list, object, motion, frame);
    else
        nnCalcTRSList(list, object);
}

// Turns a model essence whose drawable is its GL-buffer copy into a morphing one:
// the copy goes and the source object is drawn, as the morph object needs.
void TurnMorphing(SpkEssenceModel* model)
{
    // Equal pointers mean there is no separate copy, so a later call leaves the model alone.
    if (model->m_drawObject == model->m_sourceObject)
        return;
    // The GL buffers go before the memory of the object that names them. Other spangles on this
    // model hold the old pointer until their _FollowModel runs, so that call has to come before
    // they read m_drawObject.
    nnDeleteBufferObjectGL(model->m_drawObject);
    _spkFree(model->m_drawObject);
    model->m_drawObject = model->m_sourceObject;
    SpkRegistObjectShaderProfilesGL(model->m_drawObject);
}

uint32_t BlendOverride(uint32_t blendMode)
{
    // Modes 4 and 6 share override 1 and mode 5 gives 2. Other modes give 0, which ControlMaterial
    // still sends when the blend flag is set.
    switch (blendMode) {
    case 4:
    case 6: return 1;
    case 5: return 2;
    default: return 0;
    }
}

// A negative count becomes 0, so the unsigned test node >= NodeCount refuses every index instead
// of comparing with a huge number.
unsigned int NodeCount(const NNS_OBJECT* object) { return object->nodeCount > 0 ? unsigned(object->nodeCount) : 0; }

// out = base x node when the node matrix was found.
int Converted(SpMatrix* out, const SpMatrix* base, int found, const SpMatrix& node)
{
    // On failure out keeps its old contents, unlike in GetNodeMatrix, which writes the unit
    // matrix.
    if (!found)
        return 0;
    SpkMatrixMul(out, base, &node);
    return 1;
}

// Stage 0 is every stage, 1 to 8 one of them; higher stages change nothing.
void PutUV(float (*uv)[2], uint32_t* on, unsigned int stage, float u, float v, bool add)
{
    if (stage > unsigned(kUvStages))
        return;
    // Stage 3 touches entry 2 alone, stage 0 all eight. Sums are not wrapped: adding 0.5 to 0.75
    // stores 1.25.
    for (unsigned int i = 0; i < unsigned(kUvStages); ++i) {
        if (stage != 0 && i != stage - 1)
            continue;
        uv[i][0] = add ? uv[i][0] + u : u;
        uv[i][1] = add ? uv[i][1] + v : v;
    }
    *on = 1;
}

} // namespace

// ---------------------------------------------------------------------------
// Model spangle base.

SpkSpangleObject::SpkSpangleObject()
    : m_reserved3{0, 0}, m_motionFrame{0, 0, 0}, m_linkFrame(0), m_linkRate(0), m_reserved4(0), m_surface(-1),
      m_castShadow(0), m_shadowAnimatedOut(0), m_shadowNoReceive(0)
{
    m_tag = SPK_TAG_SPANGLE_MODEL;
}

int SpkSpangleObject::AttachResource(SpkEssenceBase*) { return 0; }

void SpkSpangleObject::SetMotionFrame(float frame) { m_motionFrame[0] = frame; }

void SpkSpangleObject::SetMotionFrame(unsigned int index, float frame)
{
    // ServerDraw reads index 0 for the node motion, 1 for the morph motion and 2 for the material
    // motion; higher indices are ignored.
    if (index < 3)
        m_motionFrame[index] = frame;
}

float SpkSpangleObject::GetMotionFrame(unsigned int index) { return index < 3 ? m_motionFrame[index] : 0.0f; }

void SpkSpangleObject::SetMotionLinkFrame(float frame, float rate)
{
    m_linkFrame = frame;
    m_linkRate = rate;
}

float SpkSpangleObject::GetMotionLinkFrame() { return m_linkFrame; }
float SpkSpangleObject::GetMotionLinkRate() { return m_linkRate; }
// Only numbers from 1 up pick a surface; 0 and the initial -1 leave the list's first texture in
// place.
void SpkSpangleObject::SetTextureSurfaceNumber(unsigned int number) { m_surface = int32_t(number); }
int SpkSpangleObject::GetTextureSurfaceNumber() { return m_surface; }

// ---------------------------------------------------------------------------
// NN object spangle: construction and attachment.

SpkNNSpangleObject::SpkNNSpangleObject()
    : m_drawObject(nullptr), m_texList(nullptr), m_ownTexBuffer(nullptr), m_ownTexList(nullptr), m_trsPose(nullptr),
      m_trsBlendA(nullptr), m_trsBlendB(nullptr), m_nodeMatrices(nullptr), m_paletteObject(nullptr),
      m_paletteView(nullptr), m_nodeStatus(nullptr), m_morphWeights(nullptr), m_morphObject(nullptr),
      m_morphTargets(nullptr), m_nodeNames(nullptr), m_ownsMorphObject(0), m_ownsMorphWeights(0), m_motionKind(0),
      m_nodeMotion(nullptr), m_morphMotion(nullptr), m_materialMotion(nullptr), m_materialObject(nullptr),
      m_nnDrawFlagLow(0), m_nnDrawFlagHigh(0), m_uv{}, m_uvOn(0), m_linkMotion(nullptr), m_multiCount(0),
      m_multiPalettes(nullptr), m_multiStatus(nullptr), m_multiBase(nullptr), m_model(nullptr)
{
    m_tag = SPK_TAG_SPANGLE_NN_OBJECT;
    SpkMatrixUnit(&m_drawMatrix);
}

SpkNNSpangleObject::~SpkNNSpangleObject()
{
    // Frees what the spangle made itself. Pose buffers, node names, motions and a morph object
    // taken from the essence are borrowed.
    _ReleaseOwnMorph();
    Free(m_materialObject);
    Free(m_ownTexBuffer);
    // The list was set up inside m_ownTexBuffer, so it is cleared and not freed.
    m_ownTexList = nullptr;
    _ReleaseMultiDraw();
}

SpkSpangleBase* SpkNNSpangleObject::SetUp() { return new SpkNNSpangleObject; }

unsigned int SpkNNSpangleObject::GetId() { return 0; }

void SpkNNSpangleObject::_ReleaseOwnMorph()
{
    // The flags tell a morph object made here from one taken over from the model essence, which is
    // not this spangle's to free.
    if (m_ownsMorphObject)
        Free(m_morphObject);
    if (m_ownsMorphWeights)
        Free(m_morphWeights);
    m_ownsMorphObject = 0;
    m_ownsMorphWeights = 0;
}

void SpkNNSpangleObject::_ReleaseMultiDraw()
{
    // Each pointer array's first entry is the start of the block behind it.
    if (m_multiPalettes)
        Free(m_multiPalettes[0]);
    if (m_multiStatus)
        Free(m_multiStatus[0]);
    // The pointer arrays go last because their first entries lead to the blocks. m_multiBase is
    // the caller's array and is merely forgotten.
    Free(m_multiPalettes);
    Free(m_multiStatus);
    m_multiCount = 0;
    m_multiBase = nullptr;
}

int SpkNNSpangleObject::AttachResource(SpkEssenceBase* essence)
{
    if (essence == nullptr)
        return 0;
    // The tag alone decides the cast, so an essence must carry the tag of its real class. Unknown
    // tags return 0.
    switch (essence->m_tag) {
    case SPK_TAG_ESSENCE_MODEL: return _AttachModel(static_cast<SpkEssenceModel*>(essence));
    case SPK_TAG_ESSENCE_MOTION: return _AttachMotion(static_cast<SpkEssenceMotion*>(essence));
    case SPK_TAG_ESSENCE_TEXTURE: return _AttachTexture(essence);
    case SPK_TAG_ESSENCE_MORPH_TARGET: return _AttachMorphTarget(static_cast<SpkEssenceMorphTarget*>(essence));
    default: return 0;
    }
}

int SpkNNSpangleObject::_AttachModel(SpkEssenceModel* model)
{
    if (model->m_drawObject == nullptr)
        return 0;
    // The morph object this spangle made for the same model stays.
    const bool keepMorph = m_model == model && m_ownsMorphObject;
    if (m_model != nullptr && m_model != model) {
        // What was built for the previous model does not fit this one.
        _ReleaseOwnMorph();
        _ReleaseMultiDraw();
    }
    m_model = model;
    m_drawObject = model->m_drawObject;
    m_nodeNames = model->m_nodeNames;
    m_trsPose = model->m_trsPose;
    m_trsBlendA = model->m_trsBlendA;
    m_trsBlendB = model->m_trsBlendB;
    m_nodeMatrices = model->m_nodeMatrices;
    m_paletteObject = model->m_paletteObject;
    m_paletteView = model->m_paletteView;
    m_nodeStatus = model->m_nodeStatus;
    // Taking the essence's fields over an own morph object would lose the only pointers through
    // which it can be freed.
    if (!keepMorph) {
        m_morphTargets = model->m_morphTargets;
        m_morphObject = model->m_morphObject;
        m_morphWeights = model->m_morphWeights;
    }
    // The material object was built from the earlier drawable, so it is made again from the one
    // just set.
    if (m_materialObject) {
        Free(m_materialObject);
        _MakeMaterialObject();
    }
    return 1;
}

int SpkNNSpangleObject::_AttachMotion(SpkEssenceMotion* essence)
{
    NNS_MOTION* motion = essence->m_motion;
    m_motionKind = essence->m_kind;
    switch (essence->m_kind) {
    case SPK_MOTION_MORPH: m_morphMotion = motion; break;
    case SPK_MOTION_MATERIAL: m_materialMotion = motion; break;
    case SPK_MOTION_NODE:
        // Attaching A, then B, then B again keeps A as the link motion; without this test the
        // repeat would make B link from itself.
        if (motion != m_nodeMotion) {
            // The first node motion links from itself.
            m_linkMotion = m_nodeMotion ? m_nodeMotion : motion;
            m_nodeMotion = motion;
        }
        break;
    default: break;
    }
    if (m_materialObject == nullptr && essence->m_kind == SPK_MOTION_MATERIAL)
        _MakeMaterialObject();
    return 1;
}

void SpkNNSpangleObject::_MakeMaterialObject()
{
    // With a part missing or no memory, m_materialObject stays null and ServerDraw draws without
    // the material motion.
    if (m_drawObject == nullptr || m_materialMotion == nullptr)
        return;
    m_materialObject = Alloc(nnCalcMaterialMotionObjectBufferSize(m_drawObject, m_materialMotion));
    if (m_materialObject == nullptr)
        return;
    auto* object = static_cast<NNS_OBJECT*>(m_materialObject);
    nnInitMaterialMotionObject(object, m_drawObject, m_materialMotion);
    SpkRegistObjectShaderProfilesGL(object);
    _spkBuildPendingShaders();
}

int SpkNNSpangleObject::_AttachTexture(SpkEssenceBase* texture)
{
    _NNS_TEXLIST* list = _spkEssenceTextureList(texture);
    // The same list again keeps the buffer already made for it.
    if (list == m_texList)
        return 1;
    m_texList = list;
    Free(m_ownTexBuffer);
    m_ownTexList = nullptr;
    // A private list of the same length lets a surface be swapped in without writing to the
    // essence's list. If the buffer cannot be had, the surface number has no effect.
    if (list != nullptr && list->count > 0) {
        m_ownTexBuffer = Alloc(nnEstimateTexlistSize(list->count));
        if (m_ownTexBuffer)
            nnSetUpTexlist(&m_ownTexList, list->count, m_ownTexBuffer);
    }
    return 1;
}

int SpkNNSpangleObject::_AttachMorphTarget(SpkEssenceMorphTarget* essence)
{
    // Nothing to morph before the model.
    if (m_model == nullptr)
        return 0;
    // Another spangle may have switched the model to its source object since this one attached it,
    // so the drawable is brought up to date first.
    _FollowModel();
    if (m_morphObject != nullptr)
        return 1;
    NNS_MORPHTARGETLIST* targets = essence->m_targets;
    uint32_t length = 0;
    const void* data = _spkChunkData(essence->m_chunk, &length);
    // Checked against the source object before TurnMorphing, which discards the GL copy for good;
    // targets that do not fit leave the model as it was.
    if (!nnCheckMorphTargetsForObject(targets, data, length, m_model->m_sourceObject))
        return 0;
    TurnMorphing(m_model);
    // TurnMorphing changed the essence only. This brings m_drawObject along, so the morph object
    // is sized and set up from the source object.
    _FollowModel();
    m_morphObject = Alloc(uint32_t(nnCalcMorphObjectBufferSize(m_drawObject, targets, kMorphMask)));
    m_morphWeights = static_cast<float*>(Alloc(uint64_t(uint32_t(targets->count)) * 4));
    // If either half is missing the other is freed and 1 is still returned; ServerDraw then finds
    // no morph object and draws the shape unmorphed.
    if (m_morphObject == nullptr || m_morphWeights == nullptr) {
        Free(m_morphObject);
        Free(m_morphWeights);
        return 1;
    }
    SpkMemSet(m_morphWeights, 0, uint32_t(targets->count) * 4);
    nnInitMorphObject(m_morphObject, m_drawObject, targets, kMorphMask);
    m_morphTargets = targets;
    m_ownsMorphObject = 1;
    m_ownsMorphWeights = 1;
    _spkBuildPendingShaders();
    return 1;
}

void SpkNNSpangleObject::_FollowModel()
{
    // Differing pointers show that TurnMorphing swapped the drawable, perhaps through another
    // spangle. The material object was made from the old drawable, so it is rebuilt as well.
    if (m_model == nullptr || m_model->m_drawObject == m_drawObject)
        return;
    m_drawObject = m_model->m_drawObject;
    if (m_materialObject) {
        Free(m_materialObject);
        _MakeMaterialObject();
    }
}

// ---------------------------------------------------------------------------
// Drawing.

bool SpkNNSpangleObject::_CanPose() const
{
    if (m_drawObject == nullptr || m_paletteObject == nullptr || m_paletteView == nullptr)
        return false;
    // An object without nodes can do without the pose buffers, but not without the palettes tested
    // above.
    return m_drawObject->nodeCount <= 0 ||
           (m_trsPose && m_trsBlendA && m_trsBlendB && m_nodeMatrices && m_nodeStatus);
}

void SpkNNSpangleObject::_Pose()
{
    const NNS_OBJECT* object = m_drawObject;
    if (m_nodeMotion == nullptr) {
        nnCalcTRSList(m_trsPose, object);
    } else if ((m_drawFlags & SPK_DRAW_LINK_MOTION) && m_linkMotion) {
        PoseAt(m_trsBlendA, object, m_nodeMotion, m_motionFrame[0]);
        // The link motion is held one frame before its end: with an end of 30 it is posed at 29,
        // whatever the node motion's frame.
        PoseAt(m_trsBlendB, object, m_linkMotion, m_linkMotion->end - 1.0f);
        // Rate 0 is the link motion's pose, 1 the node motion's.
        nnLinkMotion(m_trsPose, m_trsBlendB, m_trsBlendA, object->nodeCount, m_linkRate);
    } else {
        PoseAt(m_trsPose, object, m_nodeMotion, m_motionFrame[0]);
    }
}

void SpkNNSpangleObject::_SelectTextureList()
{
    _NNS_TEXLIST* list = m_texList;
    // A surface number past the essence's list draws with the list as it stands
    // rather than reading beyond it.
    if (m_surface > 0 && list != nullptr && m_ownTexList != nullptr && m_surface < list->count) {
        // Copying the whole list at each draw undoes the swap of the draw before. Surface 2 of a
        // four-entry list gives entries 2, 1, 2, 3.
        for (int32_t i = 0; i < list->count; ++i)
            m_ownTexList->entries[i] = list->entries[i];
        m_ownTexList->entries[0] = list->entries[m_surface];
        list = m_ownTexList;
    }
    nnSetTextureList(list);
}

void SpkNNSpangleObject::ControlMaterial()
{
    if (m_uvOn) {
        m_nnDrawFlagLow |= NND_DRAW_CTRL_TEXOFFSET;
        // Once one offset is set all eight are sent, so a stage that was never set gets 0.
        for (int i = 0; i < kUvStages; ++i)
            nnSetMaterialControlTextureOffset(i, NND_MATCTRL_REPLACE, m_uv[i][0], m_uv[i][1]);
    } else {
        m_nnDrawFlagLow &= ~NND_DRAW_CTRL_TEXOFFSET;
    }
    if (m_drawFlags & SPK_DRAW_MATERIAL_COLOR) {
        const SpColorReal& c = m_materialColor;
        // The colour, alpha and blend bits are not cleared in this method; ServerDraw rebuilds the
        // word before the call, so they last for one draw.
        m_nnDrawFlagLow |= NND_DRAW_CTRL_DIFFUSE;
        nnSetMaterialControlDiffuse(NND_MATCTRL_REPLACE, c.r, c.g, c.b);
        nnSetMaterialControlAmbient(NND_MATCTRL_REPLACE, c.r, c.g, c.b);
        m_nnDrawFlagLow |= NND_DRAW_CTRL_ALPHA;
        nnSetMaterialControlAlpha(NND_MATCTRL_REPLACE, c.a);
    }
    if (m_drawFlags & SPK_DRAW_BLEND_MODE) {
        m_nnDrawFlagLow |= NND_DRAW_CTRL_BLEND;
        nnSetMaterialControlBlendMode(int32_t(BlendOverride(m_blendMode)));
    }
}

void SpkNNSpangleObject::_MultiDraw(uint32_t kinds)
{
    const NNS_OBJECT* object = m_drawObject;
    // Each copy is placed by its own m_multiBase matrix under the environment's current one, and
    // m_world takes no part. All copies share one pose, since their palettes come from the same
    // object-space palette. Their node statuses are set to 0 here and not worked out from the
    // palette.
    for (int32_t i = 0; i < m_multiCount; ++i) {
        SpMatrix m;
        SpkMatrixMul(&m, _gpCurrentEnv->GetCurrentMatrix(), &m_multiBase[i]);
        nnCalcMatrixPaletteMultiplyMatrix(m_multiPalettes[i], &m, m_paletteObject, object->matrixCount);
        nnSetUpNodeStatusList(m_multiStatus[i], object->nodeCount, 0);
    }
    nnDrawMultiObject(object, m_multiPalettes, m_multiStatus, kinds, m_nnDrawFlagLow, m_nnDrawFlagHigh,
                      m_multiCount);
}

void SpkNNSpangleObject::ServerDraw(unsigned char pass)
{
    _FollowModel();
    SpkEnv* env = _gpCurrentEnv;
    if (env == nullptr || !_CanPose())
        return;
    const bool shadowMap = env->m_shadowMapDraw != 0;
    // Without a node motion the spangle adds nothing to the shadow map.
    if (shadowMap && m_nodeMotion == nullptr)
        return;
    const NNS_OBJECT* object = m_drawObject;
    // As bits, opaque is 4 + 1 and translucent 2, so the two passes together make the 7 used for
    // other pass values, with no bit in both.
    const uint32_t kinds = (pass == SPK_DRAW_PASS_OPAQUE ? 5u : pass == SPK_DRAW_PASS_TRANSLUCENT ? 2u : 7u) |
                           NND_SUBOBJ_MATRIXKINDS;

    SpkMatrixCopy(&m_drawMatrix, &m_world);
    SpMatrix view;
    SpkMatrixMul(&view, env->GetCurrentMatrix(), &m_drawMatrix);
    nnSetUpNodeStatusList(m_nodeStatus, object->nodeCount, 0);

    _Pose();
    const bool morphs = m_morphMotion && m_morphTargets && m_morphObject && m_morphWeights;
    if (morphs) {
        // The weights come first, because the morph object is calculated from them.
        nnCalcMorphMotion(m_morphWeights, m_morphTargets, m_morphMotion, m_motionFrame[1]);
        nnCalcMorphObject(static_cast<NNS_OBJECT*>(m_morphObject), object, m_morphTargets, m_morphWeights,
                          kMorphMask);
    }
    if (m_materialMotion && m_materialObject)
        nnCalcMaterialMotion(static_cast<NNS_OBJECT*>(m_materialObject), object, m_materialMotion,
                             m_motionFrame[2]);

    // Each step feeds the next: pose to node matrices, those to an object-space palette, and that
    // times the view matrix. The object-space palette stays in a buffer of its own because
    // _MultiDraw multiplies it again for each copy.
    nnCalcMatrixListTRSList(m_nodeMatrices, object, m_trsPose, nullptr);
    nnCalcMatrixPaletteMatrixList(m_paletteObject, object, m_nodeMatrices, nullptr);
    nnCalcMatrixPaletteMultiplyMatrix(m_paletteView, &view, m_paletteObject, object->matrixCount);
    // Only an object in its initial pose gets statuses from its palette; with a node motion they
    // stay at the 0 set above.
    if (m_nodeMotion == nullptr)
        nnCalcNodeStatusListMatrixPalette(m_nodeStatus, m_paletteView, object, kClipStatus);

    _SelectTextureList();

    const bool callback = (m_drawFlags & kCallbackFlags) != 0;
    if (callback) {
        g_nMaterialFlag = m_drawFlags;
        nnSetMaterialCallback(UserMaterialCallBack);
    } else {
        // The renderer would otherwise go on using the callback set by an earlier spangle.
        nnSetMaterialCallback(nullptr);
    }

    // Both flag words start afresh at each draw, so no control or shadow bit is carried over from
    // the last one.
    m_nnDrawFlagLow = SpkFragParaLight > 1 ? kDrawFragmentLight : kDrawVertexLight;
    m_nnDrawFlagHigh = 0;
    // Needs the model's own object to be the one drawn, with neither a morph motion nor a material
    // copy in play.
    if (m_morphMotion == nullptr && m_materialObject == nullptr && (object->flags & NND_OBJECT_SHADER))
        m_nnDrawFlagHigh = kDrawHighShader;
    const NnGlTable& gl = nnGetGlTable();
    if (shadowMap) {
        m_nnDrawFlagLow |= kDrawShadowMapPass;
        m_nnDrawFlagHigh |= NND_DRAW_HIGH_NO_COLOR_WRITE;
        // Shifts the depths written to the shadow map. It is disabled straight after the draw, or
        // later polygons would be shifted too.
        gl.Enable(GL_POLYGON_OFFSET_FILL);
        gl.PolygonOffset(env->m_polygonOffsetFactor, env->m_polygonOffsetUnits);
    } else if (!(m_drawFlags & SPK_DRAW_NO_DEPTH_WRITE)) {
        // Reached only by spangles that write depth, outside the shadow map pass; kinds other than
        // 1 and 2 add no bit.
        if (env->m_shadowMapKind == 1)
            m_nnDrawFlagLow |= NND_DRAW_SHADOWMAP_ONE;
        else if (env->m_shadowMapKind == 2)
            m_nnDrawFlagLow |= NND_DRAW_SHADOWMAP_TWO;
    }

    // Has to stand between the flag setup and the draw, since it adds bits to the word passed on
    // below.
    ControlMaterial();

    // Multi-drawing wins over morphing, and morphing over material motion. The copies show the
    // plain object even if a morph was calculated above.
    if (m_multiCount > 0 && m_multiPalettes && m_multiStatus && m_multiBase)
        _MultiDraw(kinds);
    else if (morphs)
        nnDrawMorphObject(static_cast<const NNS_OBJECT*>(m_morphObject), m_paletteView, m_nodeStatus, kinds,
                          m_nnDrawFlagLow, m_nnDrawFlagHigh);
    else if (m_materialMotion && m_materialObject)
        nnDrawMaterialMotionObject(static_cast<const NNS_OBJECT*>(m_materialObject), m_paletteView, m_nodeStatus,
                                   kinds, m_nnDrawFlagLow, m_nnDrawFlagHigh);
    else
        nnDrawObject(object, m_paletteView, m_nodeStatus, kinds, m_nnDrawFlagLow, m_nnDrawFlagHigh);
    if (shadowMap)
        gl.Disable(GL_POLYGON_OFFSET_FILL);

    if (s_postDraw)
        s_postDraw(this, s_postDrawUser);
    if (callback)
        BackUserMaterialCallBack();
    SpkPopCurrentTexParameter();
}

const NNS_OBJECT* SpkNNSpangleObject::_InitialPoseObject() const
{
    // The morph or material object is returned as ServerDraw last calculated it; nothing is
    // brought to the current frame here.
    if (m_morphMotion && m_morphObject)
        return static_cast<const NNS_OBJECT*>(m_morphObject);
    if (m_materialMotion && m_materialObject)
        return static_cast<const NNS_OBJECT*>(m_materialObject);
    return m_drawObject;
}

void SpkNNSpangleObject::DirectDrawInitial(SpMatrix* m)
{
    _FollowModel();
    if (m_drawObject == nullptr)
        return;
    nnSetTextureList(m_texList);
    nnSetMaterialCallback(nullptr);
    // The matrix must hold the whole transform, as neither m_world nor the environment's matrix is
    // applied; null draws with the unit matrix.
    nnDrawObjectInitialPose(_InitialPoseObject(), m ? m : &nngUnitMatrix, nullptr,
                            NND_SUBOBJ_DRAWKINDS | NND_SUBOBJ_MATRIXKINDS, kDrawVertexLight, 0);
    SpkPopCurrentTexParameter();
}

int SpkNNSpangleObject::InitMultiDrawObject(int count, SpMatrix* matrices)
{
    // Arrays already in place are kept and the call fails, so the number of copies cannot be
    // changed by calling again.
    if (m_multiPalettes || m_multiStatus)
        return 0;
    if (count < 1 || matrices == nullptr || m_drawObject == nullptr)
        return 0;
    const uint64_t n = uint64_t(count);
    // At least one matrix and one word per copy, so every entry has a block.
    const uint64_t palette = uint64_t(m_drawObject->matrixCount > 0 ? m_drawObject->matrixCount : 1) * 64;
    // For 3 copies of an object with 10 matrices and 20 nodes, the palettes fill one block of 3 x
    // 640 = 1920 bytes, where copy 2 starts at 1280, and the statuses 3 x 80 = 240 bytes.
    const uint64_t status = uint64_t(m_drawObject->nodeCount > 0 ? m_drawObject->nodeCount : 1) * 4;
    m_multiPalettes = static_cast<NNS_MATRIX**>(Alloc(n * sizeof(NNS_MATRIX*)));
    m_multiStatus = static_cast<uint32_t**>(Alloc(n * sizeof(uint32_t*)));
    auto* palettes = static_cast<uint8_t*>(Alloc(n * palette));
    auto* statuses = static_cast<uint8_t*>(Alloc(n * status));
    // It is all or nothing: _ReleaseMultiDraw reads entry 0 of each array it finds, so an array
    // must not stay behind unfilled.
    if (!m_multiPalettes || !m_multiStatus || !palettes || !statuses) {
        Free(palettes);
        Free(statuses);
        Free(m_multiPalettes);
        Free(m_multiStatus);
        return 0;
    }
    for (uint64_t i = 0; i < n; ++i) {
        m_multiPalettes[i] = reinterpret_cast<NNS_MATRIX*>(palettes + i * palette);
        m_multiStatus[i] = reinterpret_cast<uint32_t*>(statuses + i * status);
    }
    m_multiCount = count;
    // Kept by pointer and read at each draw, so the caller can move the copies by changing the
    // matrices and must keep all of them alive.
    m_multiBase = matrices;
    return 1;
}

// ---------------------------------------------------------------------------
// Queries.

float SpkNNSpangleObject::GetDistanceToCamera(SpkCamera* camera)
{
    if (camera == nullptr)
        return 0.0f;
    // Measured in a straight line from the spangle's origin, the translation of m_world, and not
    // from the object's centre.
    const float dx = camera->m_position.x - m_world.m[12], dy = camera->m_position.y - m_world.m[13],
                dz = camera->m_position.z - m_world.m[14];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float SpkNNSpangleObject::GetZDistanceToCamera(SpkCamera* camera)
{
    _FollowModel();
    if (camera == nullptr || m_drawObject == nullptr)
        return 0.0f;
    SpVector centre;
    centre.x = m_drawObject->center.x;
    centre.y = m_drawObject->center.y;
    centre.z = m_drawObject->center.z;
    centre.w = 1.0f;
    SpVector world, eye;
    SpkMatrixCalcPoint(&world, &m_world, &centre);
    SpkMatrixCalcPoint(&eye, camera->GetMatrix(), &world);
    // The view looks down negative z: a centre at eye z -12 gives 12, and one behind the camera,
    // at 3, gives 0.
    return -eye.z > 0.0f ? -eye.z : 0.0f;
}

int SpkNNSpangleObject::GetNodeMatrix(SpMatrix* out, unsigned int node)
{
    _FollowModel();
    // A negative node from GetNodeConverted arrives as a huge unsigned number and is refused here.
    if (m_drawObject == nullptr || node == ~0u || node >= NodeCount(m_drawObject)) {
        SpkMatrixUnit(out);
        return 0;
    }
    // The matrix is relative to the object; m_world is not in it, so callers supply their own base
    // through GetNodeConverted.
    if (m_nodeMotion && (m_nodeMotion->type & NN_MOTION_KIND_NODE))
        nnCalcNodeMatrixMotion(out, m_drawObject, int32_t(node), m_nodeMotion, m_motionFrame[0], nullptr);
    else
        nnCalcNodeMatrix(out, m_drawObject, int32_t(node), nullptr);
    return 1;
}

int SpkNNSpangleObject::GetNodeMatrix(SpMatrix* out, char* name)
{
    const int32_t index = (m_nodeNames && name) ? nnGetNodeIndex(m_nodeNames, name) : -1;
    if (index < 0) {
        SpkMatrixUnit(out);
        return 0;
    }
    return GetNodeMatrix(out, unsigned(index));
}

int SpkNNSpangleObject::GetNodeConverted(SpMatrix* out, const SpMatrix* base, int node)
{
    SpMatrix m;
    // Works because m goes by reference: GetNodeMatrix fills it before the body of Converted reads
    // it. By value, the copy could be taken too early.
    return Converted(out, base, GetNodeMatrix(&m, unsigned(node)), m);
}

int SpkNNSpangleObject::GetNodeConverted(SpMatrix* out, const SpMatrix* base, char* name)
{
    SpMatrix m;
    return Converted(out, base, GetNodeMatrix(&m, name), m);
}

int SpkNNSpangleObject::GetCalculateMotionMoved(SpMatrix* out, unsigned int node, float frame)
{
    _FollowModel();
    // SpkMatrixTranslateXYZ is called without a source and so works on out itself, which must hold
    // the unit matrix by then. A refused node also returns it.
    SpkMatrixUnit(out);
    if (m_drawObject == nullptr || node >= NodeCount(m_drawObject))
        return 0;
    NNS_TRS trs;
    nnCalcTRS(&trs, m_drawObject, int32_t(node));
    // The motion is laid over the initial pose at the caller's frame, not at the stored one. Only
    // the translation is used afterwards.
    if (m_nodeMotion)
        nnCalcTRSMotion(&trs, m_drawObject, int32_t(node), m_nodeMotion, frame);
    SpkMatrixTranslateXYZ(out, trs.translation.x, trs.translation.y, trs.translation.z);
    return 1;
}

int SpkCordinateObject::GetNodeMatrix(SpMatrix* out, unsigned int node)
{
    // A refused index leaves out as it was. The array's length is not known here, so it must reach
    // the highest node asked for.
    if (node > kCordinateNodeLimit)
        return 0;
    if (m_nodeMatrixArray == nullptr)
        return SpkNNSpangleObject::GetNodeMatrix(out, node);
    SpkMatrixCopy(out, &m_nodeMatrixArray[node]);
    return 1;
}

// ---------------------------------------------------------------------------
// UV offsets.

void SpkNNSpangleObject::SetUV(unsigned int stage, float u, float v) { PutUV(m_uv, &m_uvOn, stage, u, v, false); }

void SpkNNSpangleObject::AddUV(unsigned int stage, float u, float v) { PutUV(m_uv, &m_uvOn, stage, u, v, true); }

void SpkNNSpangleObject::ClearUV()
{
    if (!m_uvOn)
        return;
    // Zeroing makes a later AddUV start from 0 and not from the old sum.
    for (auto& uv : m_uv)
        uv[0] = uv[1] = 0.0f;
    m_uvOn = 0;
}

// ---------------------------------------------------------------------------
// Module functions.

namespace {

// The GL state of the spangle flags the material callback serves: switched off
// for the draw, or back on afterwards.
void PutMaterialFlags(uint32_t flags, bool on)
{
    // No state is read back from GL, so switching on means plainly enabled, whatever stood before
    // the draw.
    const NnGlTable& gl = nnGetGlTable();
    const GLboolean write = on ? GL_TRUE : GL_FALSE;
    if (flags & SPK_DRAW_NO_ALPHA_WRITE)
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, write);
    if (flags & SPK_DRAW_NO_DEPTH_TEST)
        (on ? gl.Enable : gl.Disable)(GL_DEPTH_TEST);
    if (flags & SPK_DRAW_NO_DEPTH_WRITE)
        gl.DepthMask(write);
}

} // namespace

int UserMaterialCallBack(NNS_DRAWCALLBACK_VAL* val)
{
    // The core goes first, so the switches below have the last word over state set for the
    // material.
    const NNE_BOOL result = nnPutMaterialCore(val);
    PutMaterialFlags(g_nMaterialFlag, false);
    return result;
}

void BackUserMaterialCallBack()
{
    // GL clears obey these masks, so a depth mask left off would also stop the next depth clear.
    // Zeroing the flags then keeps a callback that is still installed from switching anything.
    PutMaterialFlags(g_nMaterialFlag, true);
    g_nMaterialFlag = 0;
}

void SpkObjectSetCallback(SpkObjectCallback callback, void* user)
{
    // Replaces the previous callback; null ends the calls.
    s_postDraw = callback;
    s_postDrawUser = user;
}

// Read at the next ServerDraw: 2 or more selects fragment light, 1 or less vertex light.
void SpkFragParaLightSet(int value) { SpkFragParaLight = value; }
int SpkFragParaLightGet() { return SpkFragParaLight; }
void SpkFragParaLightInit() { SpkFragParaLight = 1; }

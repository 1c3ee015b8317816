// Render environments: a camera, a screen, a model matrix stack, the current draw
// attribute and light pack, and two per-frame queues of draw entries (main and
// spangle). Drawing code only queues; Render sorts the queues by their 64-bit keys
// and draws them in three layer passes, each with an opaque and a translucent
// sub-pass, interleaved with the spangle layer's sort manager.
#pragma once

#include <GL/glx.h>

#include <cstddef>
#include <cstdint>

#include "graphics/HyAttribute.h"
#include "graphics/HyLight.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfTypes.h"
#include "system/IzBase.h"

class HyCamera;
class HyScreen;
class HyTexture;
class HyTextureUnit;
class HyTextureSurface;
class HyMatrixStack;
class HyPBuffer;
class SpkEnv;
class HyEnv;
struct HyEnvEntry;
struct KfDofParameter;
struct HyColorFilterData;

constexpr uint32_t HY_ENV_TAG = IzMakeTag("HENV");
constexpr uint32_t HY_ENV_KIND = 7;
constexpr uint32_t HY_ENV_SUB_ORDINARY = 2;
constexpr uint32_t HY_ENV_SUB_VOLUME = 6;
constexpr uint32_t HY_ENV_SUB_VOLUME_EFFECTOR = 10;
constexpr int HY_ENV_MATRIX_DEPTH = 64;
constexpr int HY_ENV_STACK_UNIT_SLOTS = 30;
constexpr int HY_ENV_VOLUME_SLOTS = 8;

using HyEnvDrawCallback = int (*)(HyEnvEntry* entry, HyEnv* env);

struct HyEnvEntryWork {
    void* data; // the draw command's own record in frame entry work
    HyEnvDrawCallback callback;
    uint32_t control; // the current attribute's control word at capture time
    uint32_t bounds;  // non-zero: the data's model bounds may give the distance

    // View-space depth of the entry: the model-view's z, or with bounds the sphere's
    // centre z (modes 0, 3, 4, 5), front (1) or back (2).
    float GetDistance(const KfMatrixNNGL* modelView, unsigned mode) const;
};

struct HyEnvMatrixPair {
    KfMatrixNNGL model;
    KfMatrixNNGL modelView;
};

struct HyEnvEntry {
    uint32_t keyLow;
    uint32_t keyHigh;
    HyEnvEntryWork* work;
    HyEnvMatrixPair* matrix;

    uint64_t Key() const { return uint64_t(keyHigh) << 32 | keyLow; }
    unsigned Layer() const { return (keyHigh >> 12) & 0xFFFF; }
};
static_assert(sizeof(HyEnvEntry) == 16);

struct HyEnvStackUnit {
    HyEnvStackUnit* next;
    int32_t count;
    void* slot[HY_ENV_STACK_UNIT_SLOTS];
};

struct HyEnvQueue {
    void* block;
    int32_t capacity;
    HyEnvEntry* entries;
    HyEnvEntryWork* works;
    HyEnvMatrixPair* matrices;
    int32_t used;
};

struct HyEnvVolumeSlot {
    uint32_t status; // bit 31 in use, low bits the kind
    uint32_t layer;
};

// The model-renderer object of a queued model (the second word of an entry's data),
// whose first four floats are its bounding sphere; installed by the 3D objects. Null,
// or a null answer, leaves the distance at the model-view's z.
extern const NNS_OBJECT* (*_hy_env_model_object)(const void* model);

// The 40-bit depth code of a view-space z: it never falls as z grows.
uint64_t _hyEnvDepthCode(float z);
// Ascending by the unsigned 64-bit key; whole entries move; equal keys in no set order.
void _hyQuickSort(HyEnvEntry* entries, int count);

class HyEnv : public IzBase {
public:
    HyEnv();
    HyEnv(int n, int m);
    ~HyEnv() override;

    // m < 0 means m = n. 1, or 0 with notification (3, 87) and status bit 30.
    int Create(int n, int m);
    int Destroy();

    int Render(unsigned flags);
    int Render(HyTextureSurface* color, HyTextureSurface* depth, HyFrameBufferMode mode, unsigned word,
               unsigned clearFlags, unsigned copyFromFrame);
    int Render(HyTextureSurface* color, HyTextureSurface* depth, HyFrameBufferMode mode, unsigned word,
               unsigned clearFlags, HyPBuffer* pbuffer);

    KfMatrixNNGL* PushMatrix();
    int PopMatrix();
    KfMatrixNNGL* GetCurrentMatrix();
    void SetCurrentMatrix(const KfMatrixNNGL* m);

    int PushAttribute();
    int PopAttribute();
    int PushLight();
    int PopLight();
    // Make the current attribute or light pack private before the caller changes it.
    void _stackAttribute();
    void _stackLight();
    // A draw command that keeps a pointer to the current attribute or light pack in its
    // record says so here: the next change then works on a copy.
    void _keepAttribute();
    void _keepLight();

    int SetSpkCamera();
    void SetSpkDrawShadowMap(int on);
    void SetSpkMapShadowMap(unsigned value);
    void SetSpkDrawShadowPolygonOffset(float factor, float units);

    int SetTexture(HyTexture* texture);
    int SetTexture(HyTexture* texture, int i);
    int SetTextureSurface(HyTextureSurface* surface);
    int SetTextureUnit(HyTextureUnit* unit);
    int _setupTexture(HyTexture* texture);
    int _setupTextureUnit(HyTextureUnit* unit);

    HyEnvEntry* _getEntryEx(unsigned kind, unsigned sub);
    HyEnvEntry* _getSpkEntryEx(unsigned kind, unsigned sub);
    HyEnvEntry* _getEntryVolume() { return _getEntryEx(HY_ENV_KIND, HY_ENV_SUB_VOLUME); }
    HyEnvEntry* _getEntryVolumeEffector() { return _getEntryEx(HY_ENV_KIND, HY_ENV_SUB_VOLUME_EFFECTOR); }

    // Volume declarations of a layer (graphics/HyEnvVolume.h): the first free of the
    // eight slots; 1, or 0 with notification (3, 92), or (2, 92) for an effector, when
    // every slot is taken or the entries could not be queued.
    int UseVolumeCheapShadow(const KfColorNNGL* color, HyTextureSurface* surface, unsigned layer, unsigned stencil);
    int UseVolumeEffector(HyTextureSurface* surface, unsigned layer, unsigned stencil);
    // The kind of the slot in use for the layer, or 0.
    unsigned GetVolumeStatus(unsigned layer) const;

    // Depth clears, depth of field and colour filters are not done here: 0, nothing set.
    int ClearZBuffer(unsigned) { return 0; }
    int SetDof(const KfDofParameter*) { return 0; }
    int SetColorFilterNNGL(int, const HyColorFilterData*) { return 0; }

    // Attribute groups and lights for the draw callbacks; each answers 1.
    int _setupAttributeModel(const HyAttribute* attribute);
    int _setupAttributePrimitive(const HyAttribute* attribute);
    int _setupAttributeMistrel(const HyAttribute* attribute);
    int _setupLight(HyLightPack* pack, unsigned mask);

    void _cleanupEntry();

    int _setRenderTextureSurface(HyTextureSurface* color, HyTextureSurface* depth, unsigned copyFromFrame);
    int _makePbuffer(HyTextureSurface* color, HyTextureSurface* depth);

    HyAttribute* GetAttribute() const { return m_attribute; }
    HyLightPack* GetLightPack() const { return m_lightPack; }

    HyEnv* m_prev;
    HyEnv* m_next;
    HyTexture* m_texture;
    HyTextureUnit* m_textureUnit;
    HyCamera* m_camera;
    HyScreen* m_screen;
    KfMatrixNNGL m_view;
    HyAttribute m_attributeA;
    HyAttribute* m_attribute;
    int32_t m_attributeShared;
    const HyAttribute* m_lastCommon;
    const HyAttribute* m_lastModel;
    const HyAttribute* m_lastPrimitive;
    HyLightPack m_lightA;
    HyLightPack* m_lightPack;
    int32_t m_lightShared;
    HyLightPack* m_lastLight;
    uint32_t m_lastLightMask;
    HyLightPack m_lightB;
    HyMatrixStack* m_matrixStack;
    HyEnvStackUnit* m_attributeStack;
    HyEnvStackUnit* m_lightStack;
    HyEnvQueue m_main;
    HyEnvQueue m_spk;
    HyEnvVolumeSlot m_volume[HY_ENV_VOLUME_SLOTS];
    HyTextureSurface* m_rttColor;
    HyTextureSurface* m_rttDepth;
    uint32_t m_rttCopyFromFrame;
    GLXPbuffer m_rttPbuffer;
    GLXContext m_rttContext;
    SpkEnv* m_spkEnv;
    HyAttribute m_attributeB;
    int32_t m_distanceMode;
    int32_t m_emptyRendered;

private:
    void _initEnv();
    void _resetParameter();
    int _allocQueue(HyEnvQueue* queue, int capacity);
    HyEnvEntry* _takeEntry(HyEnvQueue* queue, unsigned kind, unsigned sub);
    template <class T> void _own(T** current, int32_t* shared);
    template <class T> int _pushState(HyEnvStackUnit** head, T** current, int32_t* shared, const char* over);
    template <class T> int _popState(HyEnvStackUnit** head, T** current, int32_t* shared, const char* under);
    int _setupAttributeGroup(const HyAttribute* attribute, const HyAttribute** last, const HyAttribute** other,
                             bool model);
    void _releaseRenderTexture();
    // 1 when both queues are empty and an empty frame was already drawn.
    int _skipEmpty();
    int _renderMain(unsigned depthClear, int colorClear);
    int _pass(int which, int* mainCursor, int* spkCursor, float zFar);
    int _drawOpaque(int first, int end);
    int _drawTranslucent(int first, int end, int interleave);
    void _prepareSpangle();
    int _useVolume(uint32_t kind, HyTextureSurface* surface, unsigned layer, unsigned stencil, int level);
};

extern HyEnv* _hy_env_current;
extern HyEnv* _hy_env_top;

// What a queued entry keeps is what is drawn: a change written into a kept attribute or
// light pack between the draw call and the render (in place, without `_stackAttribute`
// or `_stackLight`) would reach every entry queued from it. With the check on, each
// kept state is copied when it is first kept and compared whenever a later draw keeps it
// again and when its environment renders; a difference is reported, by default as a
// line on the error stream and an abort. on: 1 or 0, or -1 for the setting VARN_CHECK_QUEUED_STATE (non-empty and not
// "0": on), which the tests set; report: null for the default. Off in the shipped
// program, where it costs one test per kept state.
using HyEnvKeptStateReport = void (*)(const HyEnv* env, const char* message);
void HyEnvSetKeptStateCheck(int on, HyEnvKeptStateReport report);
// Compares the environment's kept states with their copies; the number that changed,
// each reported. Render runs it; 0 when the check is off.
int _hyEnvCheckKeptStates(const HyEnv* env);
// A draw that keeps a state and then writes into it itself, as the immediate
// primitives write their blend and clamp modes into their attribute: the copy follows
// the bits `mask` of the byte at `offset`, and only those.
void _hyEnvKeptStateFollows(const void* state, size_t offset, unsigned mask);
// Forgets the environment's kept states (its queues were emptied, or it dies).
void _hyEnvForgetKeptStates(const HyEnv* env);

int _hyEnvSystemOpenLibrary();
int _hyEnvSystemCloseLibrary();
void _hyEnvSystemCleanupAll();
int HyEnvSetDebugDrawTypeMask(unsigned);

// Draw commands: the callbacks the render passes run for queued model, shadow-volume
// and effect entries, and the functions that put one model on screen with the model
// renderer. Each callback runs in the opaque and in the translucent sub-pass and draws
// only the part of a model that belongs to the current one.
#pragma once

#include <cstdint>

#include "graphics/HyMatrixShot.h"
#include "kf_varn/KfTypes.h"
#include "nnlib/DrawObj/nnPliable.h"

class HyModel;
class HyMotion;
class HyMorph;
class HyMorphMotion;
class HyTexture;
class HyEnv;
class AckTrunk;
struct HyEnvEntry;
struct HyEnvEntryModel;
struct HyAttribute;
struct HyLightPack;
struct _tKfDrawChain;
struct NNS_DRAWCALLBACK_VAL;

// Effect draw work: what HyMistrelDraw keeps for the pass.
struct HyMistrelWork {
    HyAttribute* attribute;
    HyLightPack* lightPack;
    KfMatrixNNGL matrix;
    AckTrunk* trunk;
    uint32_t value;
};
static_assert(sizeof(HyMistrelWork) == 80);

// When set, told the name of each HyDraw* form a model entry record is drawn with.
extern void (*_hy_draw_trace)(const char* form);

extern HyTexture* _hy_draw_current_texture;
extern int _hy_draw_current_texture_num;
void HyDrawSetTexture(HyTexture* texture);
void HyDrawSetTextureNum(HyTexture* texture, int number);

int _hyEntryDrawModel(HyEnvEntry* entry, HyEnv* env);
int _hyEntryDrawVolumeModel(HyEnvEntry* entry, HyEnv* env);
int _hyEntryDrawShadowVolumeModel(HyEnvEntry* entry, HyEnv* env);
int _hyEntryDrawDummyModel(HyEnvEntry* entry, HyEnv* env);
int _hyEntryDrawModelCollision(HyEnvEntry* entry, HyEnv* env);
int _hyDrawMistrel(HyEnvEntry* entry, HyEnv* env);

// What the framework asks of an effect trunk. The effect runtime lies above the
// framework and installs these at its start; with none installed a queued trunk is
// neither marked nor drawn.
struct HyMistrelHooks {
    void (*trunkQueued)(AckTrunk* trunk); // sets the trunk's draw-request word
    void (*serverDraw)(AckTrunk* trunk);
    void (*directDrawInitial)(AckTrunk* trunk, const KfMatrixNNGL* matrix);
};
// Copies the hooks in (an entry may be null); null clears them.
void HySetMistrelHooks(const HyMistrelHooks* hooks);

int HyMistrelDraw(AckTrunk* trunk, const KfMatrixNNGL* matrix, unsigned int value);
int HyMistrelDrawDirectTrunkInitial(AckTrunk* trunk, const KfMatrixNNGL* matrix);

int HyDrawModel(HyModel* model, const KfMatrixNNGL* mv, HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable);
int HyDrawMotion(HyModel* model, HyMotion* motion, float frame, const KfMatrixNNGL* mv, HyNnMatrixShot* shot,
                 NNS_PLIABLEOBJ* pliable);
// rate weighs the link motion.
int HyDrawMotionLink(HyModel* model, HyMotion* link, float linkFrame, HyMotion* motion, float frame, float rate,
                     const KfMatrixNNGL* mv, HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable);
int HyDrawRagdoll(HyModel* model, const HyEnvEntryModel* record, const KfMatrixNNGL* mv, HyNnMatrixShot* shot,
                  NNS_PLIABLEOBJ* pliable);
int HyDrawModelMultitude(HyModel* model, const KfMatrixNNGL* matrices, int count, const KfMatrixNNGL* mv,
                         HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable);
int HyDrawModelMultiMotion(HyModel* model, HyMotion* motion, float frame, const KfMatrixNNGL* matrices, int count,
                           const HyMotion* const* motions, const float* frames, const KfMatrixNNGL* mv);
int HyDrawModelChain(HyModel* model, const _tKfDrawChain* chain, const KfMatrixNNGL* mv, HyNnMatrixShot* shot,
                     NNS_PLIABLEOBJ* pliable);
int HyDrawMatrixShot(HyModel* model, HyNnMatrixShot* nodeShot, const KfMatrixNNGL* mv, HyNnMatrixShot* shot,
                     NNS_PLIABLEOBJ* pliable);
int HyDrawModelMorph(HyModel* model, HyMorph* morph, const KfMatrixNNGL* mv, HyNnMatrixShot* shot,
                     NNS_PLIABLEOBJ* pliable);
int HyDrawMotionMorph(HyModel* model, HyMotion* motion, float frame, HyMorph* morph, const KfMatrixNNGL* mv,
                      HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable);
int HyDrawMotionLinkMorph(HyModel* model, HyMotion* link, float linkFrame, HyMotion* motion, float frame, float rate,
                          HyMorph* morph, const KfMatrixNNGL* mv, HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable);
int HyDrawModelMorphMotion(HyModel* model, HyMorphMotion* morphMotion, float morphFrame, const KfMatrixNNGL* mv,
                           HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable);
int HyDrawMotionMorphMotion(HyModel* model, HyMotion* motion, float frame, HyMorphMotion* morphMotion,
                            float morphFrame, const KfMatrixNNGL* mv, HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable);
int HyDrawMotionLinkMorphMotion(HyModel* model, HyMotion* link, float linkFrame, HyMotion* motion, float frame,
                                float rate, HyMorphMotion* morphMotion, float morphFrame, const KfMatrixNNGL* mv,
                                HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable);
int HyDrawMatrixShotMorphMotion(HyModel* model, HyNnMatrixShot* nodeShot, HyMorphMotion* morphMotion,
                                float morphFrame, const KfMatrixNNGL* mv, HyNnMatrixShot* shot,
                                NNS_PLIABLEOBJ* pliable);
inline int HyDrawMatrixShotMorph(HyModel*, HyNnMatrixShot*, HyMorph*, const KfMatrixNNGL*, HyNnMatrixShot*,
                                 NNS_PLIABLEOBJ*)
{
    return 0;
}

int HyDrawShadowVolumeModel(HyModel* model, const KfMatrixNNGL* mv, HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable);
int HyDrawShadowVolumeMotion(HyModel* model, HyMotion* motion, float frame, const KfMatrixNNGL* mv,
                             HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable);
int HyDrawShadowVolumeMotionLink(HyModel* model, HyMotion* link, float linkFrame, HyMotion* motion, float frame,
                                 float rate, const KfMatrixNNGL* mv, HyNnMatrixShot* shot, NNS_PLIABLEOBJ* pliable);
int HyDrawShadowVolumeMatrixShot(HyModel* model, HyNnMatrixShot* nodeShot, const KfMatrixNNGL* mv,
                                 HyNnMatrixShot* shot, int duplicate);
inline int HyDrawShadowVolumeModelMultitude() { return 0; }
// Draws the object with the palette, unlit and untextured with diffuse and ambient
// forced to black, through _MaterialCB; the renderer's callback and colour overrides
// are back as they were afterwards.
void _hyNnDrawObjectSV(const NNS_OBJECT* object, const NNS_MATRIX* palette, const uint32_t* status);

// Material callbacks (the renderer's NNS_MATERIAL_CALLBACK form): each applies the mesh
// set's material, then its own state over it, and answers what the material step did.
// _MaterialCB: depth function GL_LEQUAL, so a shadow lying on a surface passes.
int32_t _MaterialCB(NNS_DRAWCALLBACK_VAL* val);
// Stencil volumes, the two faces counted in turn: _MaterialCB1 culls front faces and
// increments, front face clockwise; _MaterialCB2 culls back faces and decrements, front
// face counter-clockwise. Nothing installs them.
int32_t _MaterialCB1(NNS_DRAWCALLBACK_VAL* val);
int32_t _MaterialCB2(NNS_DRAWCALLBACK_VAL* val);

inline void HyDrawVolumeModel() {}
inline void HyDrawVolumeMotion() {}
inline void HyDrawVolumeMotionLink() {}
inline void HyDrawVolumeModelMultitude() {}
inline void HyDrawVolumeMatrixShot() {}
inline void HyDrawCollisionModel() {}
inline void HyDrawCollisionMotion() {}
inline void HyDrawCollisionMotionLink() {}
inline void HyDrawCollisionModelMultitude() {}
inline void HyDrawCollisionModelChain() {}
inline void HyDrawCollisionMatrixShot() {}
inline int HyVolumeCalcTextureBufferSize(unsigned* a, unsigned* b)
{
    if (a) *a = 0;
    if (b) *b = 0;
    return 0;
}

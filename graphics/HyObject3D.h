// The drawable instance of a model: a model with its texture list, motion and frame,
// morph or morph motion, motion link and overlay (blend) motion, texture scrolls, and
// per-node hide flags, callbacks and matrix overrides. Draw only queues a model entry
// that captures this state; the model draw command renders it later. When the object
// holds a node shot (calculated lazily at queue time, or copied in by the caller), the
// draw uses those matrices.
#pragma once

#include <cstdint>

#include "graphics/HyContainer.h"
#include "graphics/HyMatrixShot.h"
#include "kf_varn/KfTypes.h"
#include "nnlib/DrawObj/nnPliable.h"

// Declares a scene object whose setters keep state between draws, and the record that carries this
// state to the renderer. The draw forms share one parameter set, which _drawMain, _callDraw and
// _setEntryTree take alike: matrices with a count, a chain, and motions with frames. An entry has
// its own copies of frame numbers, rates and UV offsets, so these no longer depend on the object
// once filled in. Models, motions, textures and shots are plain pointers in both types, so what
// they point to must stay valid until the entry has been rendered.
class HyModel;
class HyMotion;
class HyTexture;
class HyMorph;
class HyMorphMotion;
class HyEnv;
struct HyAttribute;
struct HyLightPack;
struct HyEnvEntry;
struct _tKfDrawChain;

constexpr uint32_t HY_TAG_OBJECT3D = IzMakeTag("HOBJ");
constexpr int HY_OBJECT3D_UV_SLOTS = 20;
// A single bit (bit 2) in the same 16-bit type as the elements of m_nodeFlags, so it can be set or
// cleared without disturbing the other bits of a node.
constexpr uint16_t HY_OBJECT3D_NODE_HIDE = 4;

// The fixed int32_t base matches HyObject3DNodeCalc::type, so values convert without loss. "None"
// is -1 and not 0: a zero-filled table entry would read as HY_NODE_CALC_MULTIPLY with an all-zero
// matrix, so unused entries need their type set explicitly.
enum HyObject3DNodeCalculateType : int32_t {
    HY_NODE_CALC_NONE = -1,
    HY_NODE_CALC_MULTIPLY = 0,
    HY_NODE_CALC_REPLACE = 1,
    HY_NODE_CALC_TRANSLATION = 2,
    HY_NODE_CALC_ROTATION = 3,
    HY_NODE_CALC_CLEAR_TRANSLATION = 4,
    HY_NODE_CALC_CLEAR_ROTATION = 5,
    HY_NODE_CALC_KEEP_Z = 6,
    HY_NODE_CALC_KEEP_X = 7,
    HY_NODE_CALC_KEEP_Y = 8,
    HY_NODE_CALC_CLEAR_X = 9,
    HY_NODE_CALC_CLEAR_Y = 10,
    HY_NODE_CALC_CLEAR_Z = 11,
};

struct HyObject3DNodeCalc {
    int32_t type;
    KfMatrixNNGL matrix;
};
// A 4-byte type plus a 64-byte matrix leaves no padding, so entry 1 of a table starts at byte 68
// and its matrix at byte 72. That is not a multiple of 16, so these matrices can't be read with
// loads that demand 16-byte alignment.
static_assert(sizeof(HyObject3DNodeCalc) == 68);

// M after the calculate type with the node's stored matrix S.
void HyObject3DApplyCalculateType(KfMatrixNNGL* m, int type, const KfMatrixNNGL* s);

// One queued object's state, read by the model draw command.
struct HyEnvEntryModel {
    // From here to ragdollFrame the fields run in the same order as m_lightMask to m_ragdollFrame
    // in HyObject3D, except that the object has m_callbacks between the draw shot and the pliable
    // object. A block copy across that point would shift every later field, so copy by member.
    uint32_t lightMask;
    HyModel* model;
    HyTexture* texture;
    HyMotion* motion;
    float motionFrame;
    int32_t textureNum;
    HyMorph* morph;
    HyMorphMotion* morphMotion;
    float morphMotionFrame;
    HyMotion* linkMotion;
    float linkFrame;
    float linkRate;
    // Held by value: changing the object's offsets after the entry is filled leaves the entry's
    // own 20 pairs as they were.
    float u[HY_OBJECT3D_UV_SLOTS];
    float v[HY_OBJECT3D_UV_SLOTS];
    HyNnMatrixShot* drawShot;
    NNS_PLIABLEOBJ* pliable;
    int32_t duplicateFlag;
    int32_t ragdollFlag;
    void* ragdollMatrices;
    void* ragdollTable;
    float ragdollFrame;
    HyEnvEntryModel* next;
    HyAttribute* attribute;
    HyLightPack* lightPack;
    HyNnMatrixShot* nodeShot;
    // This and the next two fields are pointers to arrays, not storage. The arrays must still
    // exist when the draw command reads them, which may be after the draw call has returned.
    const HyMotion* const* motions;
    float* frames;
    const KfMatrixNNGL* matrices;
    int32_t count;
    const _tKfDrawChain* chain;
};
// Holds only with 4-byte pointers: 28 single fields of 4 bytes make 112, and the two arrays of 20
// floats make 160, together 272. Adding, removing or widening a field breaks the check.
static_assert(sizeof(HyEnvEntryModel) == 272);

class HyObject3D : public HyContainer {
public:
    HyObject3D();
    explicit HyObject3D(HyModel* model);
    HyObject3D(HyModel* model, HyMotion* motion);
    HyObject3D(HyModel* model, HyTexture* texture);
    HyObject3D(HyModel* model, HyMotion* motion, HyTexture* texture);
    // Shares model, motion and texture; its own per-node buffers; duplicate and copy flags set.
    explicit HyObject3D(HyObject3D* source);
    ~HyObject3D() override;

    // The manager calls these hooks around moving a container's chunk and then updates m_chunk
    // itself. This class has no further addresses to adjust, so both are empty.
    void PreMoveChunk(void*, const void*) override {}
    void PostMoveChunk(const void*, void*) override {}

    void _initialize();

    void SetModel(HyModel* model);
    void Set(HyModel* model, HyMotion* motion, HyTexture* texture);
    void SetTexture(HyTexture* texture);
    void SetTextureSurfaceNumber(int n) { m_textureNum = n; }
    int GetTextureSurfaceNumber() const { return m_textureNum; }
    int GetNodeCount() const;

    void SetMotion(HyMotion* motion);
    void SetFrameMotion(float frame);
    float GetFrameMotionMax() const;
    void SetMorph(HyMorph* morph);
    void SetMorphMotion(HyMorphMotion* morphMotion);
    // Stores the frame as given, without clamping it to GetFrameMorphMotionMax and without
    // touching m_poseDirty.
    void SetFrameMorphMotion(float frame) { m_morphMotionFrame = frame; }
    float GetFrameMorphMotionMax() const;
    void SetLink(HyMotion* motion, float frame, float rate);
    void SetLink(float frame, float rate);
    void SetLink(float rate);
    void ResetLink();
    void SetMotionBlend(HyMotion* motion, float frame);
    void SetMotionBlend(float frame);
    void ResetMotionBlend();
    void SetHigherRankMotionLink(unsigned on);
    unsigned GetHigherRankMotionLink() const { return unsigned(m_higherRankLink); }
    int MakeHigherRankMotionLinkShot();

    void SetUvOffset(float u, float v);
    void SetUvOffset(int index, float u, float v);
    void GetUvOffset(float* u, float* v) const;
    void GetUvOffset(int index, float* u, float* v) const;
    void AddUvOffset(float du, float dv);
    void AddUvOffset(int index, float du, float dv);

    int GetNodeMatrix(KfMatrixNNGL* out, int node);
    int GetNodeConverted(KfMatrixNNGL* out, const KfMatrixNNGL* m, int node);
    int GetNodeConverted(KfMatrixNNGL* out, const KfVectorNNGL* pos, const KfRotationWIN* rot,
                         const KfVectorNNGL* scale, int node);
    int CopyNodeMatrix(const KfMatrixNNGL* matrices, int n);
    void GetNodePureTopMatrix(KfMatrixNNGL* out);
    int SetNodeHide(int node, unsigned hide);
    int AddCallback(int node, unsigned value);
    int DeleteAllCallback();
    void SetNodeCalculateMatrixType(int node, HyObject3DNodeCalculateType type);
    void ResetNodeCalculateMatrixType(int node);
    void ResetNodeCalculateMatrixTypeAll();
    KfMatrixNNGL* GetNodeCalculateMatrix(int node, unsigned resetToIdentity, HyObject3DNodeCalculateType type);

    int Attach(HyObject3D*) { return 1; }
    int Detach(HyObject3D*) { return 0; }
    int DetachAll() { return 1; }

    int Draw();
    int Draw(const KfMatrixNNGL* m);
    int Draw(const KfVectorNNGL* pos, const KfRotationWIN* rot, const KfVectorNNGL* scale);
    int DrawMultitude(const KfMatrixNNGL* matrices, int count);
    // The single count covers all three arrays: matrices, motions and frames each need that many
    // elements.
    int DrawMultiMotion(const KfMatrixNNGL* matrices, int count, const HyMotion** motions, float* frames);
    int DrawChain(const _tKfDrawChain* chain);
    int DrawShadowVolume();
    int DrawShadowVolume(const KfMatrixNNGL* m);
    int DrawShadowVolume(const KfVectorNNGL* pos, const KfRotationWIN* rot, const KfVectorNNGL* scale);
    int DrawVolume() { return 0; }
    int DrawVolume(const KfMatrixNNGL* m);
    int DrawVolume(const KfVectorNNGL* pos, const KfRotationWIN* rot, const KfVectorNNGL* scale);
    int DrawVolumeEffector() { return 0; }
    int DrawVolumeEffector(const KfMatrixNNGL* m);
    int DrawVolumeEffector(const KfVectorNNGL* pos, const KfRotationWIN* rot, const KfVectorNNGL* scale);
    int DrawDirectInitialPose(KfMatrixNNGL* m, unsigned long long flags);

    // Declared ahead of _drawMain because a parameter type must be known before the member
    // declaration that uses it. The value travels through _drawSub, _drawMain and _callDraw to
    // tell the three kinds of drawing apart.
    enum __DrawType { DRAW_MODEL = 0, DRAW_VOLUME = 1, DRAW_SHADOW_VOLUME = 2 };
    int _drawMain(__DrawType type, const KfMatrixNNGL* matrices, int count, const _tKfDrawChain* chain,
                  const HyMotion** motions, float* frames);
    int _drawSub(__DrawType type, const KfMatrixNNGL* m);
    int _drawSub(__DrawType type, const KfVectorNNGL* pos, const KfRotationWIN* rot, const KfVectorNNGL* scale);
    int _callDrawCollision() { return 0; }
    int _calculateNodeMatrix();

    uint32_t m_lightMask;
    HyModel* m_model;
    HyTexture* m_texture;
    HyMotion* m_motion;
    float m_motionFrame;
    int32_t m_textureNum;
    HyMorph* m_morph;
    HyMorphMotion* m_morphMotion;
    float m_morphMotionFrame;
    HyMotion* m_linkMotion;
    float m_linkFrame;
    float m_linkRate;
    // Slot i is the pair m_u[i], m_v[i], with i from 0 to 19. The size is shared with
    // HyEnvEntryModel through HY_OBJECT3D_UV_SLOTS, so changing it also changes the entry's
    // checked size.
    float m_u[HY_OBJECT3D_UV_SLOTS];
    float m_v[HY_OBJECT3D_UV_SLOTS];
    HyNnMatrixShot* m_drawShot;
    _tHyNnTree* m_callbacks;
    NNS_PLIABLEOBJ* m_pliable;
    int32_t m_duplicateFlag;
    int32_t m_ragdollFlag;
    void* m_ragdollMatrices;
    void* m_ragdollTable;
    float m_ragdollFrame;
    HyObject3D* m_child;
    HyObject3D* m_nextObject;
    int32_t m_higherRankLink;
    HyMotion* m_blendMotion;
    float m_blendFrame;
    HyMotion* m_prevMotion;
    float m_prevFrame;
    HyNnMatrixShot* m_nodeShot;
    int32_t m_poseDirty;
    HyPostureShot* m_postureA;
    HyPostureShot* m_postureB;
    HyMotion* m_postureMotion;
    int32_t m_postureLinkReady;
    uint16_t* m_nodeFlags;
    HyObject3DNodeCalc* m_nodeCalc;
    KfMatrixNNGL m_pureTop;
    int32_t m_copyFlag;

private:
    void _construct(HyModel* model, HyMotion* motion, HyTexture* texture);
    int _allocMatrixShot();
    int _allocNnNodeFlag();
    int _allocNodeMemory();
    int _allocLinkMemory();
    void _freeLinkMemory();
    void _freeAllMemory();
    HyObject3DNodeCalc* _nodeCalcTable();
    // Takes a parent entry and returns an entry of the same type, which lets a call's result serve
    // as the parent of another.
    HyEnvEntryModel* _setEntryTree(HyEnv* env, HyEnvEntryModel* parent, const KfMatrixNNGL* matrices, int count,
                                   const _tKfDrawChain* chain, const HyMotion** motions, float* frames);
    int _callDraw(__DrawType type, const KfMatrixNNGL* matrices, int count, const _tKfDrawChain* chain,
               const HyMotion** motions, float* frames);
};

// The draw callbacks the queued entries carry (the model draw commands).
int _hyEntryDrawModel(HyEnvEntry* entry, HyEnv* env);
// Has the same signature as _hyEntryDrawModel, so one function pointer type in an entry can hold
// either.
int _hyEntryDrawVolumeModel(HyEnvEntry* entry, HyEnv* env);

// Model spangles: the NN object spangle (kind 0), which poses and draws a model
// essence under optional node, morph and material motions, with texture swap and
// UV scrolling, and the coordinate object effects use to follow a posed model's
// nodes.
#pragma once

#include <cstdint>

#include "nn/SpkSpangleBase.h"

struct NNS_OBJECT;
struct NNS_TRS;
struct NNS_MOTION;
struct NNS_MORPHTARGETLIST;
struct NNS_NODENAMELIST;
struct NNS_DRAWCALLBACK_VAL;
struct _NNS_TEXLIST;
class SpkEssenceModel;
class SpkEssenceMotion;
class SpkEssenceMorphTarget;

// The model spangles share the primitive spangle's tag at the model-spangle level.
constexpr uint32_t SPK_TAG_SPANGLE_MODEL = SpkMakeTag("SBPM");
constexpr uint32_t SPK_TAG_SPANGLE_NN_OBJECT = SpkMakeTag("SBOB");

// Base of model spangles: motion frames (0 node, 1 morph, 2 material), the link
// frame and rate, and the texture surface number.
class SpkSpangleObject : public SpkSpangleBase {
public:
    SpkSpangleObject();
    ~SpkSpangleObject() override = default;

    int AttachResource(SpkEssenceBase* essence) override;
    void SetMotionFrame(float frame) override;
    // Indexes 0 to 2; others are ignored (and read as 0).
    void SetMotionFrame(unsigned int index, float frame) override;
    float GetMotionFrame(unsigned int index) override;
    void SetMotionLinkFrame(float frame, float rate) override;
    float GetMotionLinkFrame() override;
    float GetMotionLinkRate() override;
    void SetTextureSurfaceNumber(unsigned int number) override;
    int GetTextureSurfaceNumber() override;

    uint32_t m_reserved3[2];
    float m_motionFrame[3];
    float m_linkFrame;
    float m_linkRate;
    uint32_t m_reserved4;
    int32_t m_surface; // -1: the texture essence's list as it stands
    // Shadow switches that effects set: drawn into the shadow maps, kept out of them
    // while animated, and not receiving shadows. All off when made.
    uint32_t m_castShadow;
    uint32_t m_shadowAnimatedOut;
    uint32_t m_shadowNoReceive;
};

// Spangle kind 0.
class SpkNNSpangleObject : public SpkSpangleObject {
public:
    SpkNNSpangleObject();
    // Frees what the spangle made: its own morph object and weights, the
    // material-motion object, the private texture list and the multi-draw arrays.
    ~SpkNNSpangleObject() override;

    // A new spangle from the layer heap; null without memory.
    static SpkSpangleBase* SetUp();
    static unsigned int GetId();

    // By the essence's tag: model, motion, texture or morph target; 1 when taken.
    // Refused (0): other tags, a model essence without data, a morph target before
    // the model.
    int AttachResource(SpkEssenceBase* essence) override;
    // Poses and draws the model for the pass (1 opaque, 2 translucent, others all
    // subobject kinds); in a shadow-map pass only spangles with a node motion draw.
    void ServerDraw(unsigned char pass) override;

    // Distance from the camera's position to the placement; 0 without a camera.
    float GetDistanceToCamera(SpkCamera* camera) override;
    using SpkSpangleBase::GetDistanceToCamera;
    // Depth of the model's bounding centre in front of the camera; 0 behind it or
    // without a camera.
    float GetZDistanceToCamera(SpkCamera* camera) override;

    // Model-space node matrices under the node motion at frame 0 (the initial pose
    // without one); 0 for index -1, an index past the nodes or an unknown name.
    int GetNodeMatrix(SpMatrix* out, unsigned int node) override;
    int GetNodeMatrix(SpMatrix* out, char* name) override;
    // out = base x node matrix; 0 when the node matrix is not available.
    int GetNodeConverted(SpMatrix* out, const SpMatrix* base, int node) override;
    int GetNodeConverted(SpMatrix* out, const SpMatrix* base, char* name) override;
    // A translation by the node's translation under the node motion at the frame;
    // 0 (and the unit matrix) for a node the model does not have.
    int GetCalculateMotionMoved(SpMatrix* out, unsigned int node, float frame) override;

    // Stage 0: all eight offsets; stages 1 to 8: offset stage - 1; higher stages
    // are ignored. Setting or adding switches the offsets on.
    void SetUV(unsigned int stage, float u, float v) override;
    void AddUV(unsigned int stage, float u, float v) override;
    using SpkSpangleBase::SetUV;
    using SpkSpangleBase::AddUV;
    void ClearUV() override;

    // The model in its initial pose under the matrix, without the material callback.
    void DirectDrawInitial(SpMatrix* m) override;
    // count copies drawn under count base matrices of the caller's (read at every
    // draw), sharing the pose. Refused once arrays exist, for a count below 1 and
    // before the model.
    int InitMultiDrawObject(int count, SpMatrix* matrices) override;

    // Texture offsets, material colour and blend overrides into the draw flags.
    void ControlMaterial();

    NNS_OBJECT* m_drawObject;
    _NNS_TEXLIST* m_texList;   // the texture essence's
    void* m_ownTexBuffer;
    _NNS_TEXLIST* m_ownTexList; // same count, entry 0 swapped for the surface number
    NNS_TRS* m_trsPose;
    NNS_TRS* m_trsBlendA;
    NNS_TRS* m_trsBlendB;
    NNS_MATRIX* m_nodeMatrices;
    NNS_MATRIX* m_paletteObject;
    NNS_MATRIX* m_paletteView;
    uint32_t* m_nodeStatus;
    float* m_morphWeights;
    void* m_morphObject;
    NNS_MORPHTARGETLIST* m_morphTargets;
    NNS_NODENAMELIST* m_nodeNames;
    uint32_t m_ownsMorphObject;
    uint32_t m_ownsMorphWeights;
    uint32_t m_motionKind;
    NNS_MOTION* m_nodeMotion;
    NNS_MOTION* m_morphMotion;
    NNS_MOTION* m_materialMotion;
    void* m_materialObject;
    SpMatrix m_drawMatrix;
    uint32_t m_nnDrawFlagLow;
    uint32_t m_nnDrawFlagHigh;
    float m_uv[8][2];
    uint32_t m_uvOn;
    NNS_MOTION* m_linkMotion;
    int32_t m_multiCount;
    NNS_MATRIX** m_multiPalettes;
    uint32_t** m_multiStatus;
    SpMatrix* m_multiBase;
    SpkEssenceModel* m_model;

private:
    int _AttachModel(SpkEssenceModel* model);
    int _AttachMotion(SpkEssenceMotion* motion);
    int _AttachTexture(SpkEssenceBase* texture);
    int _AttachMorphTarget(SpkEssenceMorphTarget* targets);
    // Takes the model essence's drawable object again when another spangle turned
    // the shared essence morphing, and rebuilds what was built on the old one.
    void _FollowModel();
    void _MakeMaterialObject();
    void _ReleaseOwnMorph();
    void _ReleaseMultiDraw();
    bool _CanPose() const;
    void _Pose();
    void _SelectTextureList();
    const NNS_OBJECT* _InitialPoseObject() const;
    void _MultiDraw(uint32_t kinds);
};

// A model spangle whose node matrices may come from the caller's array (an
// effect following a model posed elsewhere).
class SpkCordinateObject : public SpkNNSpangleObject {
public:
    SpkCordinateObject() : m_nodeMatrixArray(nullptr) {}

    // 0 for a node above 5000; entry `node` of the array when there is one, else as
    // the NN object spangle.
    int GetNodeMatrix(SpMatrix* out, unsigned int node) override;
    using SpkNNSpangleObject::GetNodeMatrix;

    SpMatrix* m_nodeMatrixArray;
};

// The draw flags of the model being drawn, for the material callback.
extern uint32_t g_nMaterialFlag;
// Above 1, models draw with the renderer's per-fragment lighting flag.
extern int SpkFragParaLight;

// Applies the mesh set's material, then the spangle's no-alpha-write, no-depth-test
// and no-depth-write flags from g_nMaterialFlag.
int UserMaterialCallBack(NNS_DRAWCALLBACK_VAL* val);
// Undoes those and clears g_nMaterialFlag.
void BackUserMaterialCallBack();

// Called with the spangle and the user pointer after every NN object draw.
typedef void (*SpkObjectCallback)(SpkNNSpangleObject* spangle, void* user);
void SpkObjectSetCallback(SpkObjectCallback callback, void* user);
void SpkFragParaLightSet(int value);
int SpkFragParaLightGet();
void SpkFragParaLightInit();

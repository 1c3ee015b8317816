// Essences: resources built once from a chunk and shared by every spangle that
// draws with them. The layer's factory for model-renderer data files ("NLIF")
// classifies a file by its data chunks and makes one of five essences from it.
#pragma once

#include <cstdint>

#include "nn/SpChunk.h"
#include "nn/SpkBase.h"

struct NNS_OBJECT;
struct NNS_TEXFILELIST;
struct NNS_MORPHTARGETLIST;
struct NNS_NODENAMELIST;
struct NNS_MOTION;
struct NNS_TRS;
struct NNS_MATRIX;
struct NNS_CAMERAPTR;
struct NNS_LIGHTPTR;

constexpr uint32_t SPK_TAG_ESSENCE_MODEL = SpkMakeTag("NXOB");
constexpr uint32_t SPK_TAG_ESSENCE_MOTION = SpkMakeTag("NXMO");
constexpr uint32_t SPK_TAG_ESSENCE_CAMERA_MOTION = SpkMakeTag("NXMC");
constexpr uint32_t SPK_TAG_ESSENCE_LIGHT = SpkMakeTag("NXLD");
constexpr uint32_t SPK_TAG_ESSENCE_MORPH_TARGET = SpkMakeTag("NXMT");

// Registry ids are a chunk's four tag bytes read big-endian.
constexpr uint32_t SPK_ID_NLIF = 0x4E4C4946u;
constexpr uint32_t SPK_ID_NXIF = 0x4E584946u;

class SpkEssenceBase : public SpkBase {
public:
    SpkEssenceBase();
    ~SpkEssenceBase() override = default;

    virtual unsigned int GetMatchingId() = 0;
    // 1 when the chunk's data is now held.
    virtual int AttachChunkData(SpChunk* chunk) = 0;
};
static_assert(sizeof(SpkEssenceBase) == 16);

// Motion kinds, by the chunk the record came from.
constexpr uint32_t SPK_MOTION_NODE = 0;      // "NLMO"
constexpr uint32_t SPK_MOTION_MORPH = 1;     // "NLMM"
constexpr uint32_t SPK_MOTION_MATERIAL = 2;  // "NLMA"

class SpkEssenceModel : public SpkEssenceBase {
public:
    SpkEssenceModel();
    ~SpkEssenceModel() override;

    unsigned int GetMatchingId() override;
    int AttachChunkData(SpChunk* chunk) override;
    // Takes an object that belongs to someone else; it is not released here.
    virtual int AttachModelData(NNS_OBJECT* object, NNS_MORPHTARGETLIST* targets,
                                NNS_TEXFILELIST* texFiles);

    uint32_t m_external;
    NNS_OBJECT* m_drawObject;  // GL-buffer copy, or the source object when it morphs
    NNS_TEXFILELIST* m_texFileList;
    NNS_MORPHTARGETLIST* m_morphTargets;
    NNS_NODENAMELIST* m_nodeNames;
    NNS_OBJECT* m_sourceObject;
    NNS_TRS* m_trsPose;
    NNS_TRS* m_trsBlendA;
    NNS_TRS* m_trsBlendB;
    NNS_MATRIX* m_nodeMatrices;
    NNS_MATRIX* m_paletteObject;
    NNS_MATRIX* m_paletteView;
    uint32_t* m_nodeStatus;
    void* m_morphObject;
    float* m_morphWeights;

private:
    int _AttachObject(NNS_OBJECT* object, NNS_MORPHTARGETLIST* targets, uint32_t morphLow);
    int _AllocWorkAreas(const NNS_OBJECT* object);
    void _Release();
};
// The fields follow the base part in declaration order; spangles and the motion
// queries read them by that order.
static_assert(sizeof(SpkEssenceModel) == 76);

class SpkEssenceMotion : public SpkEssenceBase {
public:
    explicit SpkEssenceMotion(uint32_t kind);

    unsigned int GetMatchingId() override;
    int AttachChunkData(SpChunk* chunk) override;

    NNS_MOTION* m_motion;
    uint32_t m_kind;
};
static_assert(sizeof(SpkEssenceMotion) == 24);

class SpkEssenceCameraMotion : public SpkEssenceBase {
public:
    SpkEssenceCameraMotion();

    unsigned int GetMatchingId() override;
    int AttachChunkData(SpChunk* chunk) override;

    NNS_MOTION* m_motion;
    NNS_CAMERAPTR* m_camera;
};
static_assert(sizeof(SpkEssenceCameraMotion) == 24);

class SpkEssenceLightData : public SpkEssenceBase {
public:
    SpkEssenceLightData();

    unsigned int GetMatchingId() override;
    int AttachChunkData(SpChunk* chunk) override;

    NNS_LIGHTPTR* m_light;
    NNS_MOTION* m_motion;
};
static_assert(sizeof(SpkEssenceLightData) == 24);

class SpkEssenceMorphTarget : public SpkEssenceBase {
public:
    SpkEssenceMorphTarget();

    unsigned int GetMatchingId() override;
    int AttachChunkData(SpChunk* chunk) override;

    NNS_MORPHTARGETLIST* m_targets;
    // The chunk the list lies in: a file of targets alone is checked against the
    // model it morphs only when a spangle attaches it, within these bytes.
    SpChunk* m_chunk;
};
static_assert(sizeof(SpkEssenceMorphTarget) == 24);

// Classification: the tag (memory order, as NND_CHUNK_*) of the chunk that decides
// the essence, or 0 when the data is no model-renderer file.
unsigned int AnalyzeNNData(const void* file);
// The same for a chunk's data. Data that the renderer's image checker refuses
// classifies as 0, as do data offsets that leave the chunk.
unsigned int GetNNDataInstanceType(SpChunk* chunk);
// The factory registered for "NLIF": a new, empty essence of the file's class from
// the layer heap, or null.
SpkEssenceBase* SetUpNNDataInstance(SpChunk* chunk);
unsigned int essenceModel_GetMatchingID();

// End frames of the motion records essences hold.
float SpkMotionGetMaxFrame(SpkEssenceBase* essence);
float SpkCameraMotionGetMaxFrame(SpkEssenceBase* essence);
float SpkLightMotionGetMaxFrame(SpkEssenceBase* essence);
float SpkCellSpriteMotionGetMaxFrame(SpkEssenceBase* essence);

// The data of a chunk and its length, when the data lies inside the chunk: the
// model-renderer file of an "NLIF" chunk. Null otherwise.
void* _spkChunkData(SpChunk* chunk, uint32_t* length);

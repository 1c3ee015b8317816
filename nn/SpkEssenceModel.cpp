/*
 * Fills a model essence with what drawing needs and holds the factory that picks an essence class
 * for a file. AttachChunkData takes the object from a chunk and, unless it morphs, makes a
 * GL-buffer copy of it; AttachModelData borrows an object from the caller. Both then allocate the
 * morph and work areas, and on failure undo everything through _Release, which the destructor also
 * uses. SPK_STATUS_DATA_ATTACHED is set last and bars a second attach.
 */
#include <cstring>

#include "nn/SpkEssence.h"
#include "nn/SpkNnu.h"
#include "nnlib/DrawObj/nnObjectCopy.h"
#include "nnlib/Morph/nnMorph.h"
#include "nnlib/Node/nnTRS.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/nnBinImage.h"
#include "nnlib/nnTypes.h"

namespace {

// The size query and the initialisation of the morph object must be given the same mask, or the
// buffer may not fit.
constexpr uint32_t kMorphMask = 0x3FF;

// Takes 64 bits so that a product too large for the heap is refused instead of wrapping:
// 0x40000000 weights of 4 bytes would wrap to 0. Zero bytes also give null, so callers must treat
// an empty count apart from a failure.
template <class T> T* Alloc(uint64_t bytes)
{
    if (bytes == 0 || bytes > 0xFFFFFFFFu)
        return nullptr;
    return static_cast<T*>(_spkAlloc(uint32_t(bytes)));
}

// Clearing the pointer lets _Release run again, as it does when a failed essence is later
// destroyed.
template <class T> void Free(T*& p)
{
    if (p)
        _spkFree(p);
    p = nullptr;
}

} // namespace

SpkEssenceModel::SpkEssenceModel()
    : m_external(0), m_drawObject(nullptr), m_texFileList(nullptr), m_morphTargets(nullptr), m_nodeNames(nullptr),
      m_sourceObject(nullptr), m_trsPose(nullptr), m_trsBlendA(nullptr), m_trsBlendB(nullptr),
      m_nodeMatrices(nullptr), m_paletteObject(nullptr), m_paletteView(nullptr), m_nodeStatus(nullptr),
      m_morphObject(nullptr), m_morphWeights(nullptr)
{
    m_tag = SPK_TAG_ESSENCE_MODEL;
}

SpkEssenceModel::~SpkEssenceModel() { _Release(); }

void SpkEssenceModel::_Release()
{
    // A borrowed object is left alone; just the work areas go. The GL buffers are deleted while
    // the structure that refers to them still exists.
    if (!m_external && m_drawObject) {
        nnDeleteBufferObjectGL(m_drawObject);
        // A morphing model draws the source object itself, which lies in the chunk and not in a
        // heap block of its own.
        if (m_drawObject != m_sourceObject)
            _spkFree(m_drawObject);
    }
    m_drawObject = nullptr;
    Free(m_trsPose);
    Free(m_trsBlendA);
    Free(m_trsBlendB);
    Free(m_nodeMatrices);
    Free(m_paletteObject);
    Free(m_paletteView);
    Free(m_nodeStatus);
    Free(m_morphObject);
    Free(m_morphWeights);
}

// On failure the areas already made stay in their fields, for the caller to free through _Release.
int SpkEssenceModel::_AllocWorkAreas(const NNS_OBJECT* object)
{
    const uint64_t palette = uint64_t(uint32_t(object->matrixCount)) * sizeof(NNS_MATRIX);
    // A model without palette entries still gets (empty) palettes: spangles test the
    // pointers, not the count.
    m_paletteObject = Alloc<NNS_MATRIX>(palette ? palette : sizeof(NNS_MATRIX));
    m_paletteView = Alloc<NNS_MATRIX>(palette ? palette : sizeof(NNS_MATRIX));
    if (!m_paletteObject || !m_paletteView)
        return 0;
    // Without nodes the per-node pointers stay null, and that counts as success.
    if (object->nodeCount == 0)
        return 1;
    const uint64_t nodes = uint32_t(object->nodeCount);
    m_nodeStatus = Alloc<uint32_t>(nodes * 4);
    m_trsPose = Alloc<NNS_TRS>(nodes * sizeof(NNS_TRS));
    m_trsBlendA = Alloc<NNS_TRS>(nodes * sizeof(NNS_TRS));
    m_trsBlendB = Alloc<NNS_TRS>(nodes * sizeof(NNS_TRS));
    m_nodeMatrices = Alloc<NNS_MATRIX>(nodes * sizeof(NNS_MATRIX));
    return m_nodeStatus && m_trsPose && m_trsBlendA && m_trsBlendB && m_nodeMatrices;
}

// The morph object and weights of a morphing model, its profiles registered: with
// the list when morphLow is ~0, else under (morphLow, 0).
int SpkEssenceModel::_AttachObject(NNS_OBJECT* object, NNS_MORPHTARGETLIST* targets, uint32_t morphLow)
{
    if (targets) {
        m_morphObject = Alloc<void>(uint32_t(nnCalcMorphObjectBufferSize(object, targets, kMorphMask)));
        m_morphWeights = Alloc<float>(uint64_t(uint32_t(targets->count)) * 4);
        // With a count of 0, null weights are expected, because Alloc refuses zero bytes.
        if (!m_morphObject || (targets->count > 0 && !m_morphWeights))
            return 0;
        if (m_morphWeights)
            memset(m_morphWeights, 0, size_t(targets->count) * 4);
        // Initialisation has to precede the registration below, which reads the buffer as an
        // NNS_OBJECT.
        nnInitMorphObject(m_morphObject, object, targets, kMorphMask);
        const auto* morph = static_cast<const NNS_OBJECT*>(m_morphObject);
        if (morphLow == ~0u)
            SpkRegistObjectShaderProfilesGL(morph);
        else
            nnRegistObjectShaderProfilesGL(morph, morphLow, 0);
    }
    return _AllocWorkAreas(object);
}

int SpkEssenceModel::AttachChunkData(SpChunk* chunk)
{
    if (m_status & SPK_STATUS_DATA_ATTACHED)
        return 0;
    uint32_t length = 0;
    void* data = _spkChunkData(chunk, &length);
    if (!data || !nnCheckBinImage(data, length))
        return 0;
    NNS_OBJECT* object = nullptr;
    nnuBinSetUpObject(&object, &m_texFileList, data);
    smpBinSetUpMorphTargetList2(&m_morphTargets, data);
    nnuBinSetUpNodeNameList2(&m_nodeNames, data);
    // The other lookups may have found something even without an object; clearing them keeps the
    // essence empty.
    if (!object) {
        m_texFileList = nullptr;
        m_morphTargets = nullptr;
        m_nodeNames = nullptr;
        return 0;
    }
    m_sourceObject = object;
    int ok;
    if (m_morphTargets) {
        m_drawObject = object;
        // The source object is registered under its own pair, apart from the morph object that
        // _AttachObject registers.
        nnRegistObjectShaderProfilesGL(object, 0x10000, 0);
        ok = _AttachObject(object, m_morphTargets, ~0u);
    } else {
        m_drawObject = Alloc<NNS_OBJECT>(uint32_t(nnCalcBindBufferObjectSizeGL(object, 0)));
        if (m_drawObject) {
            nnBindBufferObjectGL(m_drawObject, object, 0);
            SpkRegistObjectShaderProfilesGL(m_drawObject);
        }
        // Work areas are sized from the source object, and not tried at all when the copy failed.
        ok = m_drawObject && _AllocWorkAreas(object);
    }
    if (!ok) {
        // Nothing half-built is left: the essence stays empty.
        _Release();
        // Cleared only after _Release, which compares m_drawObject with it: cleared earlier, a
        // morphing model's object inside the chunk would be passed to _spkFree.
        m_sourceObject = nullptr;
        m_texFileList = nullptr;
        m_morphTargets = nullptr;
        m_nodeNames = nullptr;
        return 0;
    }
    // Comes after the registrations above, and is reached only when the whole attach succeeded.
    _spkBuildPendingShaders();
    m_status |= SPK_STATUS_DATA_ATTACHED;
    return 1;
}

int SpkEssenceModel::AttachModelData(NNS_OBJECT* object, NNS_MORPHTARGETLIST* targets, NNS_TEXFILELIST* texFiles)
{
    if ((m_status & SPK_STATUS_DATA_ATTACHED) || !object)
        return 0;
    // Set before anything can fail, so that _Release spares the caller's object. The pointers are
    // kept, not copied, so object, targets and texture list must outlive their use here.
    m_external = 1;
    m_drawObject = object;
    m_sourceObject = object;
    m_morphTargets = targets;
    m_texFileList = texFiles;
    if (!_AttachObject(object, targets, 0)) {
        _Release();
        // Reset only after _Release; the other order would delete the caller's GL buffers.
        m_external = 0;
        m_sourceObject = nullptr;
        m_morphTargets = nullptr;
        m_texFileList = nullptr;
        return 0;
    }
    m_status |= SPK_STATUS_DATA_ATTACHED;
    return 1;
}

unsigned int essenceModel_GetMatchingID() { return SPK_ID_NLIF; }

// The chunk is only classified here: the essence comes back empty and its AttachChunkData must
// follow. A file with both an object and morph targets becomes a model, which picks up the targets
// itself. Class 0 and unlisted tags give null.
SpkEssenceBase* SetUpNNDataInstance(SpChunk* chunk)
{
    switch (GetNNDataInstanceType(chunk)) {
    case NND_CHUNK_OBJECT: return new SpkEssenceModel;
    case NND_CHUNK_MOTION: return new SpkEssenceMotion(SPK_MOTION_NODE);
    case NND_CHUNK_MORPHMOTION: return new SpkEssenceMotion(SPK_MOTION_MORPH);
    case NND_CHUNK_MATMOTION: return new SpkEssenceMotion(SPK_MOTION_MATERIAL);
    case NND_CHUNK_CAMMOTION: return new SpkEssenceCameraMotion;
    case NND_CHUNK_LIGHT:
    case NND_CHUNK_LIGHTMOTION: return new SpkEssenceLightData;
    case NND_CHUNK_MORPHTARGET: return new SpkEssenceMorphTarget;
    default: return nullptr;
    }
}

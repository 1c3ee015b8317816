/*
 * Turns checked chunk copies into ready model and motion containers. A file constructor hands the
 * file to the base container, passes the resulting copy through the image check and only then
 * builds the wrapper that reads it; the two model constructors that start from another model skip
 * the check and build from its wrapper or object. A container becomes ready only once its wrapper
 * holds an object or motion, and until then the getters answer null or 0.
 */
#include "graphics/HyModel.h"

#include <cstring>
#include <new>

#include "graphics/HyNotify.h"
#include "graphics/HyObjectManager.h"
#include "nnlib/Node/nnNode.h"
#include "nnlib/nnBinImage.h"

namespace {

constexpr int kBadModel = 62;
constexpr int kBadMotion = 64;

// Deletion delays: a model outlives the frame after its release, so draws queued in
// that frame still find it.
constexpr int32_t kModelDelay = 1;

} // namespace

// The length comes from the copy's own record rather than from the file, and the order matters: no
// header field is read here until the image check has passed. A firstTag of 0 accepts whatever
// data chunk comes first.
void* _hyCheckedNnChunk(const HyContainer* container, uint32_t firstTag)
{
    void* copy = container->GetChunk();
    if (!copy)
        return nullptr;
    // The copy is exactly as long as the stored sizes said when it was made.
    const unsigned int length = _hyObjectManagerChunkCopySize(copy, 0);
    if (length == 0 || !nnCheckBinImage(copy, length))
        return nullptr;
    if (firstTag != 0) {
        NNS_BINCNK_INFOHEADER info;
        // The header and the tag are copied out as bytes, so neither read depends on the copy's
        // alignment.
        memcpy(&info, copy, sizeof info);
        uint32_t tag;
        memcpy(&tag, static_cast<const uint8_t*>(copy) + info.dataOffset, sizeof tag);
        if (info.dataCount < 1 || tag != firstTag)
            return nullptr;
    }
    return copy;
}

// ---------------------------------------------------------------------------
// HyModel.

HyModel::HyModel(void* file, unsigned int bindBuffers, unsigned int length)
    : HyContainer(file, length, kBadModel), m_nnObject(nullptr), m_owned(0), m_nodeCount(0)
{
    m_tag = HY_TAG_MODEL;
    m_dataType = 3;
    if (IsFailed())
        return;
    void* copy = _hyCheckedNnChunk(this, 0);
    HyNnObject* wrapper = copy ? new (std::nothrow) HyNnObject(copy, bindBuffers) : nullptr;
    // A file without an object is no model: nothing was registered for it.
    if (!wrapper || !wrapper->m_object) {
        delete wrapper;
        HyNotify(3, kBadModel);
        m_status |= HY_CONTAINER_FAILED;
        return;
    }
    _Adopt(wrapper);
}

// Unlike the file form, this one sends no notification and sets no failed bit itself when the
// source or motion is unusable: the model just stays without a wrapper, unowned and not ready.
HyModel::HyModel(HyModel* source, HyMotion* materialMotion)
    : HyContainer(nullptr), m_nnObject(nullptr), m_owned(0), m_nodeCount(0)
{
    m_tag = HY_TAG_MODEL;
    m_dataType = 3;
    if (IsFailed() || !source || !source->m_nnObject || !source->m_nnObject->m_object || !materialMotion ||
        !materialMotion->GetNnMotion())
        return;
    HyNnObject* wrapper = new (std::nothrow) HyNnObject(source->m_nnObject, materialMotion->m_nnMotion);
    if (!wrapper || !wrapper->m_object) {
        delete wrapper;
        return;
    }
    _Adopt(wrapper);
}

HyModel::HyModel(HyModel* source) : HyContainer(nullptr), m_nnObject(nullptr), m_owned(0), m_nodeCount(0)
{
    m_tag = HY_TAG_MODEL;
    m_dataType = 3;
    if (IsFailed() || !source || !source->m_nnObject || !source->m_nnObject->m_object)
        return;
    HyNnObject* wrapper = new (std::nothrow) HyNnObject(source->m_nnObject->m_object);
    if (!wrapper || !wrapper->m_object) {
        delete wrapper;
        return;
    }
    _Adopt(wrapper);
}

// The one place a model becomes ready. It takes ownership of the wrapper and reads the node count
// through it, so callers must first have ruled out a null wrapper or object.
void HyModel::_Adopt(HyNnObject* wrapper)
{
    m_nnObject = wrapper;
    m_owned = 1;
    m_nodeCount = wrapper->m_object->nodeCount;
    m_deleteDelay = kModelDelay;
    m_status |= HY_CONTAINER_READY;
}

HyModel::~HyModel()
{
    if (m_owned)
        delete m_nnObject;
    m_nnObject = nullptr;
}

NNS_OBJECT* HyModel::GetNnObject() { return m_owned && m_nnObject ? m_nnObject->m_object : nullptr; }

NNS_TEXFILELIST* HyModel::GetNnTexFileList() { return m_owned && m_nnObject ? m_nnObject->m_texFileList : nullptr; }

NNS_MORPHTARGETLIST* HyModel::GetMorphTarget()
{
    return m_owned && m_nnObject ? m_nnObject->m_morphTargetList : nullptr;
}

float HyModel::GetRadius()
{
    const NNS_OBJECT* object = GetNnObject();
    return object ? object->radius : 0.0f;
}

// No ownership test is needed here, because _Adopt sets m_nnObject and m_owned together.
unsigned int HyModel::GetVertexNum() const { return m_nnObject ? m_nnObject->GetVertexNum() : 0; }

int HyModel::ExecMaterialMotion(HyMotion* motion, float frame)
{
    if (!m_owned || !m_nnObject || !motion || !motion->GetNnMotion())
        return 0;
    return m_nnObject->ExecMaterialMotion(motion->m_nnMotion, frame);
}

// ---------------------------------------------------------------------------
// HyMotion.

HyMotion::HyMotion(void* file, unsigned int length)
    : HyContainer(file, length, kBadMotion), m_nnMotion(nullptr), m_valid(0)
{
    m_tag = HY_TAG_MOTION;
    m_dataType = 3;
    if (IsFailed())
        return;
    void* copy = _hyCheckedNnChunk(this, 0);
    HyNnMotion* wrapper = copy ? new (std::nothrow) HyNnMotion(copy) : nullptr;
    // A file without a motion would leave the frame getters nothing to read.
    if (!wrapper || !wrapper->m_motion) {
        delete wrapper;
        HyNotify(3, kBadMotion);
        m_status |= HY_CONTAINER_FAILED;
        return;
    }
    m_nnMotion = wrapper;
    // A set m_valid implies a wrapper with a motion, which is why the frame getters follow both
    // pointers without testing them.
    m_valid = 1;
    m_deleteDelay = 0;
    m_status |= HY_CONTAINER_READY;
}

HyMotion::~HyMotion()
{
    if (m_valid)
        delete m_nnMotion;
    m_nnMotion = nullptr;
}

float HyMotion::GetStartMotionFrame() const { return m_valid ? m_nnMotion->m_motion->start : 0.0f; }

float HyMotion::GetMaxMotionFrame() const { return m_valid ? m_nnMotion->m_motion->end : 0.0f; }

NNS_MOTION* HyMotion::GetNnMotion() const { return m_valid ? m_nnMotion->m_motion : nullptr; }

int HyMotion::GetLocalMatrix(KfMatrixNNGL* out, const HyModel* model, float frame, int node) const
{
    const NNS_OBJECT* object =
        model && model->m_owned && model->m_nnObject ? model->m_nnObject->m_object : nullptr;
    // With 20 nodes, 0 to 19 pass; -1 or 20 answers 0 and leaves out unwritten.
    if (!m_valid || !object || node < 0 || node >= object->nodeCount)
        return 0;
    nnCalcNodeMatrixMotion(out, object, node, m_nnMotion->m_motion, frame, nullptr);
    return 1;
}

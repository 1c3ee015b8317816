/*
 * Works out one placement per leaf from its index in the emission batch and applies it to the
 * leaf's working matrix. The fan and the line fix an angle or a point in ExecCalling1st and apply
 * it in ExecCallingNow. The location list builds a whole matrix instead, which Exec multiplies in
 * while ACM_PLACE_ACTIVE is set. A parameter block that fails its check sets ACM_PLACE_DISABLED in
 * the constructor, and the later steps respect that flag before they read the block.
 */
#include "utility/mistrel/momentum/acm_place.h"

#include "utility/mistrel/AckMath.h"

namespace {

template <typename Module>
_ackMomBase* Make(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
{
    return new Module(trunk, branch, leaf);
}

} // namespace

_acmPlaceBase::_acmPlaceBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf, uint32_t tag)
    : _ackMomBase(trunk, branch, leaf)
{
    m_tag = tag;
}

// The derived constructors call this while initialising m_block, so a null block and the disabled
// flag come together. That is why a test of Disabled() is enough before m_block is read.
const void* _acmPlaceBase::Params(unsigned int bytes)
{
    if (!IsInsideData(m_param, bytes) || reinterpret_cast<uintptr_t>(m_param) % 4 != 0) {
        m_momFlags |= ACM_PLACE_DISABLED;
        return nullptr;
    }
    return m_param;
}

// --- Fan -----------------------------------------------------------------------------

int32_t AcmFanAngle(int32_t start, int32_t end, unsigned int count, unsigned int index)
{
    // This also keeps the divisor below from being zero: a batch of one on an open fan would
    // divide by 1 - 1.
    if (count < 2) {
        return 0;
    }
    // A full turn divides by the count, so the last leaf stops one share short of the first: 4
    // leaves from 0 stand at 0, 0x4000, 0x8000 and 0xC000. An open fan divides by the gaps between
    // leaves and reaches both ends: 4 leaves from 0 to 0x3000 stand at 0, 0x1000, 0x2000 and
    // 0x3000.
    const bool full = start == end;
    const int64_t span = full ? 0x10000 : int64_t(end) - int64_t(start);
    const int64_t divisor = full ? int64_t(count) : int64_t(count) - 1;
    const int64_t angle = int64_t(start) + int64_t(index) * span / divisor;
    return int32_t(uint32_t(uint64_t(angle)));
}

_acmPlaceFanShaped::_acmPlaceFanShaped(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmPlaceBase(trunk, branch, leaf, SpkMakeTag("MPFS")),
      m_block(static_cast<const _acmPlaceFanShapedParam*>(Params(sizeof(_acmPlaceFanShapedParam))))
{
}

_ackMomBase* _acmPlaceFanShaped::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmPlaceFanShaped>(t, b, l);
}

void _acmPlaceFanShaped::ExecCalling1st(SpMatrix*, float)
{
    if (!Disabled()) {
        m_angle = AcmFanAngle(m_block->start, m_block->end, BatchSize(), BatchIndex());
    }
}

void _acmPlaceFanShaped::ExecCallingNow(SpMatrix* matrix, float step)
{
    if (Disabled()) {
        return;
    }
    const float r = m_block->distance * step;
    // The frame is turned first and then moved, so the leaf goes out along its own turned axis and
    // faces outward. Moving first would send the whole batch to the same spot and merely turn it
    // there.
    if (m_block->turn) {
        switch (m_block->axis) {
        case 0:
            SpkMatrixRotateX(matrix, m_angle);
            SpkMatrixTranslateZ(matrix, r);
            break;
        case 1:
            SpkMatrixRotateY(matrix, m_angle);
            SpkMatrixTranslateZ(matrix, r);
            break;
        case 2:
            SpkMatrixRotateZ(matrix, m_angle);
            SpkMatrixTranslateX(matrix, r);
            break;
        default:
            break;
        }
        return;
    }
    // Without turn the leaf goes to a point on the circle but keeps its orientation. For axis 2,
    // an angle of 0x4000 and r = 5 the offset is (0, 5, 0).
    const float s = SpkSin(m_angle), c = SpkCos(m_angle);
    SpVector offset{};
    switch (m_block->axis) {
    case 0:
        offset.y = s * r;
        offset.z = c * r;
        break;
    case 1:
        offset.x = s * r;
        offset.z = c * r;
        break;
    case 2:
        offset.x = c * r;
        offset.y = s * r;
        break;
    default:
        return; // no listed axis: the leaf stays where the branch put it
    }
    SpkMatrixTranslate(matrix, &offset);
}

// --- Line ----------------------------------------------------------------------------

_acmPlaceLineShaped::_acmPlaceLineShaped(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmPlaceBase(trunk, branch, leaf, SpkMakeTag("MPLS")),
      m_block(static_cast<const _acmPlaceLineShapedParam*>(Params(sizeof(_acmPlaceLineShapedParam))))
{
}

_ackMomBase* _acmPlaceLineShaped::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmPlaceLineShaped>(t, b, l);
}

void _acmPlaceLineShaped::ExecCalling1st(SpMatrix*, float)
{
    if (Disabled()) {
        return;
    }
    const unsigned int n = BatchSize();
    // Dividing by n - 1 puts the first leaf on start and the last on end: with 5 leaves, index 1
    // gets 0.25, which is x = 2 on a line from 0 to 8. A lone leaf takes the midpoint.
    const float f = n > 1 ? float(BatchIndex()) / float(n - 1) : 0.5f;
    const float* a = m_block->start;
    const float* b = m_block->end;
    if (n > 1) {
        m_point.x = a[0] * (1.0f - f) + b[0] * f;
        m_point.y = a[1] * (1.0f - f) + b[1] * f;
        m_point.z = a[2] * (1.0f - f) + b[2] * f;
    } else {
        m_point.x = (a[0] + b[0]) * 0.5f;
        m_point.y = (a[1] + b[1]) * 0.5f;
        m_point.z = (a[2] + b[2]) * 0.5f;
    }
    m_point.w = 0.0f;
}

void _acmPlaceLineShaped::ExecCallingNow(SpMatrix* matrix, float)
{
    if (!Disabled()) {
        SpkMatrixTranslate(matrix, &m_point);
    }
}

// --- Select location -----------------------------------------------------------------

_acmPlaceSelectLocation::_acmPlaceSelectLocation(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                 _ackLeafStatus* leaf)
    : _acmPlaceBase(trunk, branch, leaf, SpkMakeTag("MPSL")),
      m_block(static_cast<const _acmPlaceSelectLocationParam*>(Params(sizeof(_acmPlaceSelectLocationParam))))
{
    // Keeps m_location a valid matrix until a location has been chosen.
    SpkMatrixUnit(&m_location);
    // An empty list (or one reaching outside the data) has nothing to choose from.
    if (m_block && !AcmListFits(this, m_block->list, sizeof(_acmPlaceLocation))) {
        m_momFlags |= ACM_PLACE_DISABLED;
    }
}

_ackMomBase* _acmPlaceSelectLocation::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmPlaceSelectLocation>(t, b, l);
}

void _acmPlaceSelectLocation::_SetRandomParam()
{
    // Never zero here: the constructor disables the module on an empty list, and the callers check
    // that first. The modulo operations below depend on it.
    const unsigned int count = m_block->list->num;
    const unsigned int i = BatchIndex();
    unsigned int index = 0;
    switch (m_block->mode) {
    case ACM_PLACE_SELECT_INDEX:
        index = i % count;
        break;
    case ACM_PLACE_SELECT_MODULE_TABLE:
        // Adding the index to the seed lets leaves that share the same time draw different table
        // entries. The cast to unsigned keeps a negative table value from giving a negative index.
        index = unsigned(_ackGetEasyRndInteger(AcmTimeToSeed(GetMyCounter()) + i)) % count;
        break;
    case ACM_PLACE_SELECT_BRANCH_TABLE:
        index = unsigned(_ackGetEasyRndInteger(AcmTimeToSeed(m_branchStatus ? m_branchStatus->timer : 0.0f) + i)) %
                count;
        break;
    case ACM_PLACE_SELECT_RAND:
    case ACM_PLACE_SELECT_RAND_EACH:
        index = SpkRandomI(count);
        break;
    // An unlisted mode keeps index 0, the first location.
    default:
        break;
    }
    const auto* l = static_cast<const _acmPlaceLocation*>(m_block->list->refs[index]->entry);
    // Translation comes first, so rotation and scale act about the chosen point and do not shift
    // it.
    SpkMatrixUnit(&m_location);
    SpkMatrixTranslateXYZ(&m_location, l->translation[0], l->translation[1], l->translation[2]);
    SpkMatrixRotateXYZ(&m_location, AcmDegreeToAngle(l->rotation[0]), AcmDegreeToAngle(l->rotation[1]),
                       AcmDegreeToAngle(l->rotation[2]));
    SpkMatrixScaleXYZ(&m_location, l->scale[0], l->scale[1], l->scale[2]);
}

void _acmPlaceSelectLocation::ExecCalling1st(SpMatrix*, float)
{
    if (!Disabled()) {
        _SetRandomParam();
        m_momFlags |= ACM_PLACE_ACTIVE;
    }
}

void _acmPlaceSelectLocation::ExecCallingNow(SpMatrix*, float step)
{
    if (Disabled()) {
        return;
    }
    // The first call keeps the choice made in ExecCalling1st; later calls choose again. A step of
    // zero, as in a pause, keeps the current location.
    if (m_block->mode == ACM_PLACE_SELECT_RAND_EACH && (m_selectFlags & ACM_PLACE_FIRST_CALL) && step != 0.0f) {
        _SetRandomParam();
    }
    m_selectFlags |= ACM_PLACE_FIRST_CALL;
}

void _acmPlaceSelectLocation::ExecCallingAfter(SpMatrix*, float)
{
    // Once ACTIVE is cleared Exec leaves the matrix alone, since only ExecCalling1st sets the
    // flag.
    if (!_isKeepAffection()) {
        m_momFlags &= uint16_t(~ACM_PLACE_ACTIVE);
    }
}

void _acmPlaceSelectLocation::Exec(SpMatrix* matrix, float)
{
    if (m_momFlags & ACM_PLACE_ACTIVE) {
        SpkMatrixMul(matrix, matrix, &m_location);
    }
}

/*
 * Checks the parameter block once in the constructor, then overwrites the chosen translation
 * components of the matrix in place on each update. A block that fails the check leaves a status
 * bit that makes updates return early.
 */
#include "game/effect/acm_translate_erase.h"

namespace {

constexpr uint16_t kFailed = 0x02;

} // namespace

_acmTranslateErase::_acmTranslateErase(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _ackMomBase(trunk, branch, leaf), m_block(nullptr)
{
    m_tag = SpkMakeTag("MRER");
    // The block is read in place later, so null, alignment and extent are all tested before the
    // pointer is kept.
    if (m_param && reinterpret_cast<uintptr_t>(m_param) % 4 == 0 && IsInsideData(m_param, sizeof(_acmTranslateEraseParam))) {
        m_block = static_cast<const _acmTranslateEraseParam*>(m_param);
    } else {
        m_status |= kFailed;
    }
}

_ackMomBase* _acmTranslateErase::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmTranslateErase(t, b, l);
}

void _acmTranslateErase::ExecCallingNow(SpMatrix* matrix, float)
{
    if (m_status & kFailed) {
        return;
    }
    SpVector p;
    SpkMatrixGetTranslate(&p, matrix);
    SpVector q{};
    // Without a branch status q stays zero, as if the branch had not been asked for.
    if (m_block->branch && m_branchStatus) {
        SpkMatrixGetTranslate(&q, &m_branchStatus->matrix);
    }
    // Bits 1 x, 2 y, 4 z by axis mode; modes outside 1 to 6 take all three.
    static const uint8_t kAxes[7] = {7, 1, 2, 4, 3, 6, 5};
    // Mode 5 gives 6, bits 2 and 4, so y and z are replaced and x stays.
    const uint8_t axes = m_block->axis < 7 ? kAxes[m_block->axis] : 7;
    if (axes & 1) p.x = q.x;
    if (axes & 2) p.y = q.y;
    if (axes & 4) p.z = q.z;
    SpkMatrixSetTranslate(matrix, &p);
}

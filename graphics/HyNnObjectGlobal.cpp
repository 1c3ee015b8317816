/*
 * Keeps the process-wide state that model draws share: the flag words, the draw type, and the two
 * matrix stacks with their buffers. The draw flags, draw type and cs flags are changed by a keep
 * mask and a set value, so a caller can alter some bits and leave the rest. The other setters
 * replace the whole value. Nothing here locks, and a value stays until the next set.
 */
#include "graphics/HyNnObject.h"

#include "system/IzHeap.h"

NNS_MATRIX_STACK gMtxStack;
NNS_MATRIX_STACK gMtxRagStack;
NNS_MATRIX* pMtxStackBuf = nullptr;
NNS_MATRIX* pMtxRagStackBuf = nullptr;

namespace {

uint64_t _nnobj_drawflag = 0xF0000;
uint32_t _nnobj_drawtype = 0x307;
uint32_t _nnobj_drawcs = 0;
uint64_t _nnobj_shader_fraglight = 0xF0000;
uint32_t _nnobj_calcmtxpaletteflag = 1;
uint32_t _nnobj_duplicateflag = 0;

} // namespace

// ---------------------------------------------------------------------------
// Global state.

void _hyNnObjectSetDrawFlag(uint64_t mask, uint64_t value) { _nnobj_drawflag = (_nnobj_drawflag & mask) | value; }
uint64_t HyNnObjectGetDrawFlag() { return _nnobj_drawflag; }
// With the starting type 0x307, keep 0xFFFFFFF8 and set 1 give 0x301: only the low three bits
// change.
void HyNnObjectSetDrawType(unsigned keep, unsigned set) { _nnobj_drawtype = (_nnobj_drawtype & keep) | set; }
unsigned HyNnObjectGetDrawType() { return _nnobj_drawtype; }

unsigned HyNnObjectSetCsFlag(unsigned keep, unsigned set)
{
    _nnobj_drawcs = (_nnobj_drawcs & keep) | set;
    return _nnobj_drawcs;
}

unsigned HyNnObjectGetCsFlag() { return _nnobj_drawcs; }

void HyNnSetShaderFragmentLightNum(int a, int b)
{
    // Both counts are replaced together and wrap at 4; a = 2 and b = 1 store 0x60000.
    _nnobj_shader_fraglight = uint64_t((uint32_t(a) & 3) << 16 | (uint32_t(b) & 3) << 18);
}

int HyNnGetShaderFragmentLightNum(int* a, int* b)
{
    *a = int((_nnobj_shader_fraglight >> 16) & 3);
    *b = 0;
    return 0;
}

uint64_t HyNnGetShaderFragmentLightFlag() { return _nnobj_shader_fraglight & 0xF0000; }
void HyNnObjectSetCalcMtxFlag(unsigned flag) { _nnobj_calcmtxpaletteflag = flag; }
unsigned HyNnObjectGetCalcMtxFlag() { return _nnobj_calcmtxpaletteflag; }
void HyNnObjectSetDuplicateFlag(unsigned flag) { _nnobj_duplicateflag = flag; }
unsigned HyNnObjectGetDuplicateFlag() { return _nnobj_duplicateflag; }

void HyNnObjectFinish()
{
    if (pMtxStackBuf != nullptr)
        IzHeapFree(pMtxStackBuf, 0);
    if (pMtxRagStackBuf != nullptr)
        IzHeapFree(pMtxRagStackBuf, 0);
    // Nulling the pointers makes a second call free nothing.
    pMtxStackBuf = nullptr;
    pMtxRagStackBuf = nullptr;
}


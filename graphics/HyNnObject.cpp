#include "graphics/HyNnObject.h"

#include <cstring>

#include "nnlib/Material/nnMaterialMotion.h"
#include "nnlib/Node/nnNode.h"
#include "nnlib/Shader/nnShader.h"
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

constexpr unsigned kStackBytes = HY_NNOBJ_STACK_DEPTH * sizeof(NNS_MATRIX);
static_assert(kStackBytes == 16384);

// The end entry of a shader flag table has both words set.
constexpr uint32_t kFlagTableEnd = 0xFFFFFFFFu;
// Bit 2 of a table entry's high word is for objects drawn with a matrix palette on
// the GPU side only.
constexpr uint32_t kHighFlagPaletteShader = 0x4;

// The system allocator logs a null pointer handed back to it.
void Free(void* p)
{
    if (p != nullptr)
        IzHeapFree(p, 0);
}

} // namespace

// ---------------------------------------------------------------------------
// Global state.

void HyNnObjectSetDrawFlag(uint64_t mask, uint64_t value) { _nnobj_drawflag = (_nnobj_drawflag & mask) | value; }
uint64_t HyNnObjectGetDrawFlag() { return _nnobj_drawflag; }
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
    Free(pMtxStackBuf);
    Free(pMtxRagStackBuf);
    pMtxStackBuf = nullptr;
    pMtxRagStackBuf = nullptr;
}


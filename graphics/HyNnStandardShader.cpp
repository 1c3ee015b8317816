/*
 * Manages the memory behind the renderer's shader building and passes the build calls on to it.
 * Configuring supplies the manager buffer, and loading supplies heap copies of the two sources
 * plus a work buffer. Both build functions then read those three through file-level globals, and
 * return 0 when no sources are loaded. Replacements are allocated before the old blocks go, so a
 * failed allocation leaves the previous setup working. The flag table and the build mode are
 * separate settings, kept here for other code to read.
 */
#include "graphics/HyNnStandardShader.h"

#include "nn/SpkNnu.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/nnGL.h"
#include "system/IzError.h"
#include "system/IzHeap.h"
#include "system/IzMemory.h"

namespace {

constexpr unsigned long long Pair(uint32_t low, uint32_t high) { return uint64_t(high) << 32 | low; }

struct HyStdShaderSource {
    char* vertex;
    unsigned int vertexLength;
    char* fragment;
    unsigned int fragmentLength;
};

void* g_pShaderManager = nullptr;
HyStdShaderSource g_StdShaderSourceBuf = {nullptr, 0, nullptr, 0};
void* g_StdShaderSourceWork = nullptr;

void FreeIf(void* p)
{
    if (p)
        IzHeapFree(p, 0);
}

// A zero-ended private copy of a source of the given length.
char* CopySource(const char* source, unsigned int length)
{
    // The extra byte holds the terminator, so a source of length 0 still gives a valid empty
    // string; null means only that the allocation failed.
    char* copy = static_cast<char*>(IzHeapAlloc(length + 1, 0));
    if (copy) {
        if (length)
            IzMemCopy(copy, source, length);
        copy[length] = '\0';
    }
    return copy;
}

void PrintInfoLog(uint32_t object)
{
    if (object == 0)
        return;
    const NnGlTable& gl = nnGetGlTable();
    // Stays 0 if the query writes nothing, which the check below treats as having no log to print.
    GLint length = 0;
    gl.GetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length <= 0)
        return;
    char* log = static_cast<char*>(IzHeapAlloc(unsigned(length) + 1, 0));
    if (!log)
        return;
    gl.GetInfoLogARB(object, length, nullptr, log);
    log[length] = '\0';
    IzErrorPrint("%s\n", log);
    IzHeapFree(log, 0);
}

} // namespace

// The macro yields 12 entries and is used three times, which with the two single entries makes the
// 38 of HY_DEFAULT_SHADER_FLAG_COUNT; the all-ones entry after them ends the table. As an example,
// Pair(0x10000 + 0x20000000, 4) is 0x420010000. Adding or removing an entry means changing the
// constant too, since it sizes the array.
unsigned long long defaultDrawObjShaderFlagTbl[HY_DEFAULT_SHADER_FLAG_COUNT + 1] = {
#define HY_FLAG_PAIRS(add)                                                                                         \
    Pair(0 + (add), 0), Pair(0 + (add), 4), Pair(0x10000 + (add), 0), Pair(0x10000 + (add), 4),                    \
        Pair(0x20000 + (add), 0), Pair(0x20000 + (add), 4), Pair(0x40000 + (add), 0), Pair(0x40000 + (add), 4),    \
        Pair(0x50000 + (add), 0), Pair(0x50000 + (add), 4), Pair(0x60000 + (add), 0), Pair(0x60000 + (add), 4)
    // Each set again for the two shadow-map kinds.
    HY_FLAG_PAIRS(0),
    HY_FLAG_PAIRS(0x20000000),
    HY_FLAG_PAIRS(0x40000000),
#undef HY_FLAG_PAIRS
    Pair(0xCC0, 1),
    Pair(0xCC0, 5),
    ~0ull,
};

unsigned long long* _nnobj_drawObjShaderFlagTbl = defaultDrawObjShaderFlagTbl;
uint32_t g_bBuildShaderNotSynch = 0;

int HyNNShaderConfigure(NNS_SHADER_CONFIG* config, unsigned int count)
{
    void* buffer = IzHeapAlloc(unsigned(nnCalcShaderManageBufferSizeGL(int32_t(count))), 0);
    // Without a new buffer the renderer keeps the configuration it has.
    if (!buffer)
        return -1;
    FreeIf(g_pShaderManager);
    g_pShaderManager = buffer;
    nnConfigureShaderGL(config, buffer, int32_t(count));
    return 0;
}

int HyNNLoadStandardShaderSource(char* vertexSource, unsigned int vertexLength, char* fragmentSource,
                                 unsigned int fragmentLength)
{
    char* vertex = CopySource(vertexSource, vertexLength);
    char* fragment = CopySource(fragmentSource, fragmentLength);
    // The size depends on both source lengths, so a work buffer belongs to the pair it was
    // allocated with and is replaced along with it.
    void* work =
        IzHeapAlloc(unsigned(nnCalcBuildShaderWorkBufferSizeGL(int32_t(vertexLength), int32_t(fragmentLength))), 0);
    if (!vertex || !fragment || !work) {
        // The sources loaded before stay in use.
        FreeIf(vertex);
        FreeIf(fragment);
        FreeIf(work);
        return -1;
    }
    // The new copies are already complete here, so the old ones can go even if the caller passed
    // in the very sources held until now.
    FreeIf(g_StdShaderSourceBuf.vertex);
    FreeIf(g_StdShaderSourceBuf.fragment);
    FreeIf(g_StdShaderSourceWork);
    g_StdShaderSourceBuf = {vertex, vertexLength, fragment, fragmentLength};
    g_StdShaderSourceWork = work;
    // The renderer is given the private copies, not the caller's pointers, so the caller may free
    // its own buffers after this returns.
    nnaSetShaderSource(work, vertex, int32_t(vertexLength), fragment, int32_t(fragmentLength));
    return 0;
}

int HyNNReleaseStandardShaderSource()
{
    // The renderer lets go of the sources before their memory is freed; the other order would
    // leave it holding freed pointers.
    nnaReleaseShaderSource();
    FreeIf(g_StdShaderSourceBuf.vertex);
    FreeIf(g_StdShaderSourceBuf.fragment);
    FreeIf(g_StdShaderSourceWork);
    g_StdShaderSourceBuf = {nullptr, 0, nullptr, 0};
    g_StdShaderSourceWork = nullptr;
    return 0;
}

int HyNNBuildStandardShader()
{
    // Without sources there is nothing to build from; the profiles stay pending.
    if (!g_StdShaderSourceWork)
        return 0;
    const int result = nnBuildShaderGL(g_StdShaderSourceWork, g_StdShaderSourceBuf.vertex,
                                       int32_t(g_StdShaderSourceBuf.vertexLength), g_StdShaderSourceBuf.fragment,
                                       int32_t(g_StdShaderSourceBuf.fragmentLength));
    if (result >= 0)
        return result;
    // The code tells which stage failed, and so which GL object holds the log: -1 the vertex
    // shader, -2 the fragment shader, -3 the linked program.
    switch (result) {
    case -1:
        IzErrorPrint("Compile error in vertex shader.\n");
        PrintInfoLog(nnGetErrorVertexShaderObjectGL());
        break;
    case -2:
        IzErrorPrint("Compile error in fragment shader.\n");
        PrintInfoLog(nnGetErrorFragmentShaderObjectGL());
        break;
    case -3:
        IzErrorPrint("Link error in shader program.\n");
        PrintInfoLog(nnGetErrorShaderProgramObjectGL());
        break;
    default:
        // No GL object to ask for a log.
        IzErrorPrint("Shader build error %d.\n", result);
        break;
    }
    // Only a failed build gets this far, since success returned above; the caller still receives
    // the negative code.
    nnClearShaderProfilesGL();
    return result;
}

int HyNnExecBuild1Shader()
{
    if (!g_StdShaderSourceWork)
        return 0;
    // The result goes straight to the caller: unlike the full build, this prints no log and clears
    // no profiles on failure.
    return nnBuild1ShaderGL(g_StdShaderSourceWork, g_StdShaderSourceBuf.vertex,
                            int32_t(g_StdShaderSourceBuf.vertexLength), g_StdShaderSourceBuf.fragment,
                            int32_t(g_StdShaderSourceBuf.fragmentLength));
}

int HyNNShaderRelease()
{
    // Programs and profiles are dropped while the manager buffer still exists; the buffer is freed
    // only after that.
    nnReleaseShaderGL();
    nnClearShaderProfilesGL();
    FreeIf(g_pShaderManager);
    g_pShaderManager = nullptr;
    // The renderer must not keep registering into the freed buffer: it is left with
    // a table of no entries until the next configuration.
    nnConfigureShaderGL(&nngShaderConfig, nullptr, 0);
    return 0;
}

int HyNnSetShaderFlagTable(unsigned long long* table)
{
    if (!table)
        return 0;
    // Only the pointer is kept, so the table must outlive its use and end with the all-ones entry.
    // A null table is refused with 0 and the current one stays.
    _nnobj_drawObjShaderFlagTbl = table;
    return 1;
}

unsigned long long* HyNnGetShaderFlagTable() { return _nnobj_drawObjShaderFlagTbl; }

int HyNnSetBuildShaderSynchMode(unsigned int mode)
{
    g_bBuildShaderNotSynch = mode;
    // The mode is held in two places, the global here and the Spk side, so change it through this
    // function to keep them equal.
    SpkSetBuildShaderSynchMode(mode);
    return 1;
}

unsigned int HyNnGetBuildShaderSynchMode() { return g_bBuildShaderNotSynch; }

void HyNnStandardShaderInit(char*, char*) {}

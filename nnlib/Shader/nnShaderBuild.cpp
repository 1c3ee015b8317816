// Compiling and linking registered profiles, with the step-down fallback, sorting
// and search.
#include "nnlib/Shader/nnShader.h"

#include "nnlib/nnGL.h"

#include <cstdlib>
#include <cstring>

float nngUserUniform[NND_SHADER_MAX_USER_UNIFORM][4];
NNS_PRESET_SHADER g_PresetShader;
uint32_t nngShaderProgram;
uint32_t nngVertexshaderhandle;
uint32_t nngFragmentshaderhandle;
const char* nngErrVtxShaderSource;
const char* nngErrFragShaderSource;
uint32_t nngErrVtxShaderObject;
uint32_t nngErrFragShaderObject;
uint32_t nngErrProgramObject;

const char* const nngShaderUniformNames[NND_SHU_COUNT] = {
    "nngluNumParallelLight", "nngluNumPointLight", "nngluNumSpotLight",
    "nngluPointLightFallOffEnd", "nngluPointLightFallOffScale", "nngluSpotLightFallOffEnd",
    "nngluSpotLightFallOffScale", "nngluSpotLightAngleScale",
    "nngluTexBaseAlpha", "nngluTexDecalAlpha", "nngluTexDecal2Alpha", "nngluTexDecal3Alpha",
    "nngluTexShininessLevel", "nngluTexDualParaboloidLevel", "nngluTexAddLevel",
    "nngluTexShadowColor", "nngluTexShadow2Color",
    "nngluTexUser1Param", "nngluTexUser2Param", "nngluTexUser3Param", "nngluTexUser4Param",
    "nngluTexUser5Param", "nngluTexUser6Param", "nngluTexUser7Param", "nngluTexUser8Param",
    "nngltexNormal", "nngltexBase", "nngltexDecal", "nngltexDecal2", "nngltexDecal3",
    "nngltexSpecular", "nngltexShininess", "nngltexDualParaboloid", "nngltexEnvMask",
    "nngltexModulate", "nngltexAdd", "nngltexOpacity", "nngltexShadow", "nngltexShadow2",
    "nngltexUser1", "nngltexUser2", "nngltexUser3", "nngltexUser4",
    "nngltexUser5", "nngltexUser6", "nngltexUser7", "nngltexUser8",
    "nngluDualParaboloidMatrix", "nngluUserUniform", "nngluPositionMatrix", "nngluNormalMatrix",
};

namespace {

// The two texts of the build in progress: each a 3000-byte header area followed by
// its source and a zero byte.
struct Texts {
    char* vertex;
    char* fragment;
};

char* LayOut(void* buffer, const char* vs, int32_t vl, const char* fs, int32_t fl, Texts* t)
{
    char* b = static_cast<char*>(buffer);
    t->vertex = b;
    memcpy(b + NND_SHADER_HEADER_SIZE, vs, size_t(vl));
    b[NND_SHADER_HEADER_SIZE + vl] = '\0';
    t->fragment = b + NND_SHADER_HEADER_SIZE + vl + 1;
    memcpy(t->fragment + NND_SHADER_HEADER_SIZE, fs, size_t(fl));
    t->fragment[NND_SHADER_HEADER_SIZE + fl] = '\0';
    return b;
}

Texts Prepare(void* work, const char* vs, int32_t vl, const char* fs, int32_t fl)
{
    Texts t;
    if (g_PresetShader.vertexText) {
        t.vertex = g_PresetShader.vertexText;
        t.fragment = g_PresetShader.fragmentText;
    } else {
        LayOut(work, vs, vl, fs, fl, &t);
    }
    return t;
}

void WriteHeaders(const Texts& t, NNS_SHADER_NAME key)
{
    NNS_SHADER_PROFILE p;
    nnGetShaderProfile(&p, key.low, key.high);
    nnMakeShaderHeader(t.vertex, &p);
    memcpy(t.fragment, t.vertex, NND_SHADER_HEADER_SIZE);
}

bool Compile(uint32_t program, GLenum kind, const char* text, uint32_t* handle)
{
    const NnGlTable& gl = nnGetGlTable();
    const uint32_t shader = gl.CreateShaderObjectARB(kind);
    *handle = shader;
    const GLcharARB* src = text;
    gl.ShaderSourceARB(shader, 1, &src, nullptr);
    gl.CompileShaderARB(shader);
    GLint ok = 0;
    gl.GetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &ok);
    if (!ok) {
        gl.DeleteObjectARB(shader);
        return false;
    }
    gl.AttachObjectARB(program, shader);
    gl.DeleteObjectARB(shader);  // goes with the program
    return true;
}

// One compile and link of the record's profile; false when either fails (the
// objects made are deleted).
bool CompileAndLink(NNS_SHADER_MANAGER* rec, const Texts& t)
{
    const NnGlTable& gl = nnGetGlTable();
    WriteHeaders(t, rec->name);
    nngErrVtxShaderSource = t.vertex;
    nngErrFragShaderSource = t.fragment;
    const uint32_t program = gl.CreateProgramObjectARB();
    nngShaderProgram = program;
    if (!Compile(program, GL_VERTEX_SHADER_ARB, t.vertex, &nngVertexshaderhandle) ||
        !Compile(program, GL_FRAGMENT_SHADER_ARB, t.fragment, &nngFragmentshaderhandle)) {
        gl.DeleteObjectARB(program);
        return false;
    }
    NNS_SHADER_PROFILE p;
    nnGetShaderProfile(&p, rec->name.low, rec->name.high);
    if (p.normalMap != 0) {
        gl.BindAttribLocationARB(program, NND_SHADER_ATTR_TANGENT, "nnglaTangent");
        gl.BindAttribLocationARB(program, NND_SHADER_ATTR_BINORMAL, "nnglaBinormal");
    }
    if (p.vertexBlend >= 1)
        gl.BindAttribLocationARB(program, NND_SHADER_ATTR_MTXIDX, "nnglaMtxIdx");
    if (p.vertexBlend >= 2)
        gl.BindAttribLocationARB(program, NND_SHADER_ATTR_WEIGHT, "nnglaWeight");
    gl.LinkProgramARB(program);
    GLint ok = 0;
    gl.GetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &ok);
    if (!ok) {
        gl.DeleteObjectARB(program);
        return false;
    }
    rec->program = program;
    for (int i = 0; i < NND_SHU_COUNT; ++i)
        rec->uniform[i] = gl.GetUniformLocationARB(program, nngShaderUniformNames[i]);
    return true;
}

int32_t FindAny(NNS_SHADER_NAME key)
{
    for (int32_t i = 0; i < nngShaderCurrentNum; ++i)
        if (nngShaderManager[i].name.low == key.low && nngShaderManager[i].name.high == key.high)
            return i;
    return -1;
}

bool BuildRecord(int32_t index, const Texts& t);

// A profile that did not build borrows the program of the nearest simpler one that
// is registered: shadow maps go first, then fragment point lights, then fragment
// parallel lights. With nothing left to take away, the build stops at this record
// (false).
bool FallBack(int32_t index, const Texts& t)
{
    NNS_SHADER_MANAGER* rec = &nngShaderManager[index];
    const NNS_SHADER_NAME own = rec->name;
    NNS_SHADER_PROFILE p;
    nnGetShaderProfile(&p, own.low, own.high);
    for (;;) {
        if (p.shadowMap > 0)
            --p.shadowMap;
        else if (p.fragPointLight > 0)
            --p.fragPointLight;
        else if (p.fragParallelLight > 0)
            --p.fragParallelLight;
        else
            return false;
        const int32_t j = FindAny(nnGetShaderName(&p));
        if (j < 0)
            continue;
        // A simpler profile still waiting its turn is built now, so the program
        // borrowed is a real one; when it stops the build, so does this record.
        if (nngShaderManager[j].program == 0 && !BuildRecord(j, t))
            return false;
        memcpy(rec, &nngShaderManager[j], sizeof *rec);
        rec->name = own;
        return true;
    }
}

// True when the record ends with a program of its own or a borrowed one; false when
// the build stops at it.
bool BuildRecord(int32_t index, const Texts& t)
{
    if (CompileAndLink(&nngShaderManager[index], t))
        return true;
    return FallBack(index, t);
}

void SortAndMirror(int32_t count)
{
    qsort(nngShaderManager, size_t(count), sizeof(NNS_SHADER_MANAGER), nnCompareShaderManager);
    for (int32_t i = 0; i < count; ++i)
        nngShaderNameList[i] = nngShaderManager[i].name;
}

// A build that stopped leaves the error texts on the failing record's header; a
// finished one empties them.
void FinishTexts(const Texts& t, const NNS_SHADER_MANAGER* stoppedAt)
{
    if (stoppedAt) {
        WriteHeaders(t, stoppedAt->name);
        nngErrVtxShaderSource = t.vertex;
        nngErrFragShaderSource = t.fragment;
    } else {
        nngErrVtxShaderSource = nullptr;
        nngErrFragShaderSource = nullptr;
    }
}

bool UsedBy(uint32_t program, int32_t from, int32_t to)
{
    for (int32_t i = from; i < to; ++i)
        if (nngShaderManager[i].program == program)
            return true;
    return false;
}

} // namespace

int32_t nnCalcBuildShaderWorkBufferSizeGL(int32_t vertexLength, int32_t fragmentLength)
{
    return vertexLength + fragmentLength + 2 * NND_SHADER_HEADER_SIZE + 2;
}

void nnaSetShaderSource(void* buffer, const char* vertexSource, int32_t vertexLength,
                        const char* fragmentSource, int32_t fragmentLength)
{
    Texts t;
    LayOut(buffer, vertexSource, vertexLength, fragmentSource, fragmentLength, &t);
    g_PresetShader.vertexText = t.vertex;
    g_PresetShader.vertexSource = t.vertex + NND_SHADER_HEADER_SIZE;
    g_PresetShader.fragmentText = t.fragment;
    g_PresetShader.fragmentSource = t.fragment + NND_SHADER_HEADER_SIZE;
}

void nnaReleaseShaderSource() { g_PresetShader = NNS_PRESET_SHADER{}; }

int32_t nnaIsSetShaderSource() { return g_PresetShader.vertexText != nullptr; }

int32_t nnBuildShaderGL(void* work, const char* vertexSource, int32_t vertexLength,
                        const char* fragmentSource, int32_t fragmentLength)
{
    nngErrVtxShaderObject = 0;
    nngErrFragShaderObject = 0;
    nngErrProgramObject = 0;
    const Texts t = Prepare(work, vertexSource, vertexLength, fragmentSource, fragmentLength);
    nngErrVtxShaderSource = t.vertex;
    nngErrFragShaderSource = t.fragment;
    for (int32_t i = nngBuildShaderCurrentNum; i < nngShaderCurrentNum; ++i) {
        if (nngShaderManager[i].program != 0)
            continue;
        // A record with nothing to fall back to stops the build: nothing more counts
        // as built and the records keep their order; the programs made so far stay.
        if (!BuildRecord(i, t)) {
            FinishTexts(t, &nngShaderManager[i]);
            return 0;
        }
    }
    nngBuildShaderCurrentNum = nngShaderCurrentNum;
    SortAndMirror(nngShaderCurrentNum);
    FinishTexts(t, nullptr);
    return 0;
}

int32_t nnBuild1ShaderGL(void* work, const char* vertexSource, int32_t vertexLength,
                         const char* fragmentSource, int32_t fragmentLength)
{
    if (nngBuildShaderCurrentNum >= nngShaderCurrentNum)
        return 0;
    const int32_t i = nngBuildShaderCurrentNum;
    Texts t{};
    if (nngShaderManager[i].program == 0) {
        t = Prepare(work, vertexSource, vertexLength, fragmentSource, fragmentLength);
        // A stop leaves the record waiting: the next call tries it again.
        if (!BuildRecord(i, t)) {
            FinishTexts(t, &nngShaderManager[i]);
            return 0;
        }
    }
    ++nngBuildShaderCurrentNum;
    SortAndMirror(nngBuildShaderCurrentNum);
    FinishTexts(t, nullptr);
    return 0;
}

void nnReleaseShaderGL()
{
    const NnGlTable& gl = nnGetGlTable();
    // Records that borrowed a program share its name: each program goes once.
    for (int32_t i = 0; i < nngShaderCurrentNum; ++i) {
        const uint32_t program = nngShaderManager[i].program;
        if (program == 0)
            continue;
        gl.DeleteObjectARB(program);
        for (int32_t j = i; j < nngShaderCurrentNum; ++j)
            if (nngShaderManager[j].program == program)
                nngShaderManager[j].program = 0;
    }
    nngBuildShaderCurrentNum = 0;
    nngCurrentShaderManager = nullptr;
    nngPreShaderName = {0xFFFFFFFFu, 0xFFFFFFFFu};
}

void nnClearShaderProfilesGL()
{
    // A pending record may hold a program built early as another's fallback, or
    // before a build stopped.
    for (int32_t i = nngBuildShaderCurrentNum; i < nngShaderCurrentNum; ++i) {
        const uint32_t program = nngShaderManager[i].program;
        if (program != 0 && !UsedBy(program, 0, nngBuildShaderCurrentNum) &&
            !UsedBy(program, nngBuildShaderCurrentNum, i)) {
            nnGetGlTable().DeleteObjectARB(program);
        }
    }
    nngShaderCurrentNum = nngBuildShaderCurrentNum;
    nnRegistDefaultShader();
}

int nnCompareShaderManager(const void* a, const void* b)
{
    const NNS_SHADER_NAME& x = static_cast<const NNS_SHADER_MANAGER*>(a)->name;
    const NNS_SHADER_NAME& y = static_cast<const NNS_SHADER_MANAGER*>(b)->name;
    const uint64_t kx = uint64_t(x.high) << 32 | x.low;
    const uint64_t ky = uint64_t(y.high) << 32 | y.low;
    return kx < ky ? -1 : kx > ky ? 1 : 0;
}

NNS_SHADER_MANAGER* nnSearchShaderManager(uint32_t low, uint32_t high)
{
    const uint64_t key = uint64_t(high) << 32 | low;
    // The last built entry whose key is not above the given one.
    int32_t lo = 0;
    int32_t hi = nngBuildShaderCurrentNum;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const uint64_t k = uint64_t(nngShaderNameList[mid].high) << 32 | nngShaderNameList[mid].low;
        if (k <= key)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0)
        return nullptr;
    const NNS_SHADER_NAME& n = nngShaderNameList[lo - 1];
    return n.low == low && n.high == high ? &nngShaderManager[lo - 1] : nullptr;
}

const char* nnGetErrorVertexShaderSourceGL() { return nngErrVtxShaderSource; }
const char* nnGetErrorFragmentShaderSourceGL() { return nngErrFragShaderSource; }
uint32_t nnGetErrorVertexShaderObjectGL() { return nngErrVtxShaderObject; }
uint32_t nnGetErrorFragmentShaderObjectGL() { return nngErrFragShaderObject; }
uint32_t nnGetErrorShaderProgramObjectGL() { return nngErrProgramObject; }

/*
 * Brings the standard shaders up in two stages and also compiles separate vertex and fragment
 * pairs into GL programs. NNInitStandardShader loads the sources, configures the renderer and
 * rewinds a shared cursor. InitialShaderBuildExecServer must then be called repeatedly, each call
 * registering and building one batch until the cursor reaches the end of the list. A second,
 * terminated copy of the sources stays attached for the spangle runtime until
 * NNFinishStandardShader or another set-up releases it. SetShadersFromFile stands apart from this
 * sequence and uses only the text reader and the GL helpers.
 */
#include "game/frame/render/ShaderMgr.h"

#include "game/frame/render/ShaderFlagTbl.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyNnStandardShader.h"
#include "nn/SpkDataTransfer.h"
#include "nn/SpkNnu.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/nnGL.h"
#include "system/IzError.h"
#include "system/IzFile.h"
#include "system/IzHeap.h"

#include <cstdio>
#include <cstring>

namespace {

struct InitialShaderBuildWork {
    // Index of the first list row not yet registered; progress and readiness are both derived from
    // it alone.
    int next;
    int step;
};
InitialShaderBuildWork _initialShaderBuildWork = {0, SHADER_INITIAL_BUILD_STEP};

constexpr const char* kShaderAssign = "shader+";
constexpr const char* kStdVertexFile = "std.dat0";
constexpr const char* kStdFragmentFile = "std.dat1";
constexpr const char* kStdShaderRecordName = "STD_SHADER_DATA_BUFF";

// What the spangle runtime reads under kStdShaderRecordName; its three buffers stay
// allocated while it is registered.
struct StdShaderDataBuff {
    void* work;
    char* vertex;
    char* fragment;
    uint32_t vertexSize;
    uint32_t fragmentSize;
};
// Three 4-byte pointers and two 4-byte sizes make 20, so this holds only in a 32-bit build. The
// runtime gets the record as a bare pointer, so the layout must not shift.
static_assert(sizeof(StdShaderDataBuff) == 20);
// Owns the record and its three buffers; non-null only while the record is attached.
StdShaderDataBuff* g_StdShaderDataBuff = nullptr;

// A whole shader text read synchronously into a cleared buffer of its size plus `extra`
// bytes (1 keeps it NUL-terminated). A file that is missing or cannot be read gives an
// empty text; the size is 0 then.
struct ShaderText {
    char* bytes;
    uint32_t size;
};

// The caller owns the returned buffer and gives it back through FreeShaderText.
ShaderText ReadShaderText(const char* name, uint32_t extra, bool reportMissing)
{
    IzFile file(kShaderAssign, name);
    uint32_t size = 0;
    if (file.ReadSizeSynch() && !file.CheckError())
        size = uint32_t(file.GetSize());
    else if (reportMissing)
        IzErrorPrint("%s is missing under %s: the standard shaders will not build", name, kShaderAssign);
    char* bytes = static_cast<char*>(IzHeapAlloc(size + extra, 0));
    if (!bytes)
        return {nullptr, 0};
    // Clearing the extra bytes too is what terminates the text: with 100 bytes read and an extra
    // of 1, byte 100 stays zero.
    memset(bytes, 0, size + extra);
    if (size > 0 && !file.ReadSynch(bytes, 0, size))
        memset(bytes, 0, size + extra);
    return {bytes, size};
}

void FreeShaderText(ShaderText& text)
{
    if (text.bytes)
        IzHeapFree(text.bytes, 0);
    // Emptying the struct makes a second call on the same text do nothing.
    text = {nullptr, 0};
}

void ReleaseStdShaderDataBuff()
{
    if (!g_StdShaderDataBuff)
        return;
    // The name is withdrawn before the buffers go, so that nobody can look up a record whose
    // memory is already freed.
    SpkTransferDetachData(kStdShaderRecordName);
    IzHeapFree(g_StdShaderDataBuff->work, 0);
    IzHeapFree(g_StdShaderDataBuff->vertex, 0);
    IzHeapFree(g_StdShaderDataBuff->fragment, 0);
    IzHeapFree(g_StdShaderDataBuff, 0);
    g_StdShaderDataBuff = nullptr;
}

void FillStdShaderConfig(NNS_SHADER_CONFIG* config)
{
    // The caller's struct is uninitialised, so the basic set-up has to come first; the assignments
    // below then override single fields.
    nnSetUpShaderConfigBasicGL(config);
    config->normalizeVtxNormal = 1;
    config->rescaleNormal = 0;
    config->maxParallelLight = 2;
    config->maxPointLight = 1;
    config->maxSpotLight = 0;
    config->lightAmbient = 0;
    config->pointLightDistAtten = 0;
    config->spotLightDistAtten = 0;
    config->fogModel = 1;
    config->distanceFog = 0;
    config->fragFog = 0;
    config->maxUserUniform = 4;
    config->noScaleEnvelope = 0;
    config->vtxSpecular = 0;
    config->calcVtxBinormal = 0;
}

// Compiles one stage; 1 when its compile status is set.
int CompileStage(uint32_t shader, const unsigned char* text)
{
    const NnGlTable& gl = nnGetGlTable();
    const GLcharARB* source = reinterpret_cast<const GLcharARB*>(text);
    // The length comes from strlen, so the text must end in a NUL; this is why SetShadersFromFile
    // reads with one extra byte.
    const GLint length = GLint(strlen(source));
    gl.ShaderSourceARB(shader, 1, &source, &length);
    gl.CompileShaderARB(shader);
    GLint compiled = 0;
    gl.GetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    return compiled != 0;
}

void PrintProgramLog(uint32_t program)
{
    const NnGlTable& gl = nnGetGlTable();
    GLint length = 0;
    gl.GetObjectParameterivARB(program, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    // GL counts the terminator in this length, so 0 means that there is no log at all.
    if (length <= 0)
        return;
    char* log = static_cast<char*>(IzHeapAlloc(uint32_t(length), 0));
    if (!log)
        return;
    GLsizei written = 0;
    gl.GetInfoLogARB(program, length, &written, log);
    log[length - 1] = '\0';
    IzErrorPrint("%s\n", log);
    IzHeapFree(log, 0);
}

} // namespace

// Registers nothing from the list itself; it puts the cursor back to row 0, so calling it again
// makes the server walk the whole list once more.
void InitialShaderBuild()
{
    HyNNBuildStandardShader();
    _initialShaderBuildWork.next = 0;
    _initialShaderBuildWork.step = SHADER_INITIAL_BUILD_STEP;
}

// One batch per call: 311 rows in steps of 15 take 21 calls, twenty full ones and a last one of 11
// rows. Further calls skip the block and just return 1.
int InitialShaderBuildExecServer()
{
    if (_initialShaderBuildWork.next < SHADER_INITIAL_LIST_NUM) {
        int end = _initialShaderBuildWork.next + _initialShaderBuildWork.step;
        // With the cursor at 300 the end would be 315, past the table; it is cut to 311.
        if (end > SHADER_INITIAL_LIST_NUM)
            end = SHADER_INITIAL_LIST_NUM;
        while (_initialShaderBuildWork.next < end) {
            const uint32_t* row = initialShaderListTable[_initialShaderBuildWork.next];
            nnRegistShaderNameGL(row[0], row[1]);
            ++_initialShaderBuildWork.next;
        }
        // Runs once per batch, after all its names are registered, rather than once per row.
        HyNNBuildStandardShader();
    }
    return IsInitialShaderBuildReady();
}

int InitialShaderBuildGetStatus(tagSHADER_INITIAL_BUILD_STATUS* status)
{
    status->ready = IsInitialShaderBuildReady();
    // After the first batch this is 15 / 311, about 0.05; it reaches exactly 1 when the list is
    // done.
    status->ratio = float(double(_initialShaderBuildWork.next) / double(SHADER_INITIAL_LIST_NUM));
    return status->ready;
}

int IsInitialShaderBuildReady() { return _initialShaderBuildWork.next > SHADER_INITIAL_LIST_NUM - 1; }

int NNInitStandardShader()
{
    // Stays on from here until NNFinishStandardShader sets it back to 0.
    HyNnSetBuildShaderSynchMode(1);

    // The loader below is given explicit sizes, so these copies need no terminator; both are freed
    // right after the call.
    ShaderText vertex = ReadShaderText(kStdVertexFile, 0, true);
    IzErrorPrint("STDSHADER SIZE %d", int(vertex.size));
    ShaderText fragment = ReadShaderText(kStdFragmentFile, 0, true);
    IzErrorPrint("STDSHADER SIZE %d", int(fragment.size));
    HyNNLoadStandardShaderSource(vertex.bytes, vertex.size, fragment.bytes, fragment.size);
    FreeShaderText(vertex);
    FreeShaderText(fragment);

    NNS_SHADER_CONFIG config;
    FillStdShaderConfig(&config);
    HyNnSetShaderFlagTable(zellDefaultDrawObjShaderFlagTbl);
    // Of the 512 places, 311 go to the initial list, which leaves 201 for everything else.
    HyNNShaderConfigure(&config, SHADER_PROFILE_CAPACITY);

    InitialShaderBuild();
    SetUpStdShaderSpk();
    HyNnSetShaderFragmentLightNum(1, 0);
    nnSetUserUniformGL(1, 1.0f, 1.0f, 1.0f, 1.0f);
    nnSetUserUniformGL(2, 1.0f, 1.0f, 1.0f, 4.0f);
    SpkSetShaderRegistDrawObj(ShaderFlagTbl_STANDARD);
    return 1;
}

// Reads both sources a second time, now terminated, because this copy has to outlive the call. The
// result is 1 even when nothing was attached.
int SetUpStdShaderSpk()
{
    // A second set-up replaces the first record; the table would refuse the name.
    ReleaseStdShaderDataBuff();
    ShaderText vertex = ReadShaderText(kStdVertexFile, 1, false);
    ShaderText fragment = ReadShaderText(kStdFragmentFile, 1, false);
    const int32_t workSize = nnCalcBuildShaderWorkBufferSizeGL(int32_t(vertex.size), int32_t(fragment.size));
    void* work = IzHeapAlloc(uint32_t(workSize), 0);
    auto* record = static_cast<StdShaderDataBuff*>(IzHeapAlloc(sizeof(StdShaderDataBuff), 0));
    // All or nothing: if one allocation failed the others are freed, and the global stays null, so
    // a later release has nothing to do.
    if (!vertex.bytes || !fragment.bytes || !work || !record) {
        FreeShaderText(vertex);
        FreeShaderText(fragment);
        if (work)
            IzHeapFree(work, 0);
        if (record)
            IzHeapFree(record, 0);
        return 1;
    }
    *record = {work, vertex.bytes, fragment.bytes, vertex.size, fragment.size};
    // From here the record owns both texts and the work buffer, which is why they are not freed on
    // this path.
    g_StdShaderDataBuff = record;
    SpkTransferAttachData(record, kStdShaderRecordName, 0, 0);
    return 1;
}

// Undoes NNInitStandardShader. The batch cursor is left as it stands; the next initialisation
// rewinds it.
int NNFinishStandardShader()
{
    HyNNReleaseStandardShaderSource();
    HyNNShaderRelease();
    HyNnSetBuildShaderSynchMode(0);
    // Immediate building reads the record; with it gone a late model skips the build
    // instead of reading freed sources.
    ReleaseStdShaderDataBuff();
    return 1;
}

void* SetShadersFromFile(char* name)
{
    char vertexName[SHADER_PAIR_NAME_SIZE];
    char fragmentName[SHADER_PAIR_NAME_SIZE];
    // A name "foo" gives "foo.dat0" and "foo.dat1". Names of up to 4090 characters keep their
    // whole suffix.
    snprintf(vertexName, sizeof vertexName, "%s.dat0", name);
    snprintf(fragmentName, sizeof fragmentName, "%s.dat1", name);
    vertexName[SHADER_PAIR_NAME_SIZE - 1] = '\0';
    fragmentName[SHADER_PAIR_NAME_SIZE - 1] = '\0';

    ShaderText vertex = ReadShaderText(vertexName, 1, false);
    ShaderText fragment = ReadShaderText(fragmentName, 1, false);
    IzErrorPrint("SHADER_SIZE %s:0x%x  %s:0x%x", vertexName, vertex.size, fragmentName, fragment.size);

    const NnGlTable& gl = nnGetGlTable();
    uint32_t program = 0;
    // Only a failed allocation is stopped here; a missing file arrives as an empty text, and the
    // compile and link results decide.
    if (vertex.bytes && fragment.bytes) {
        program = gl.CreateProgramObjectARB();
        if (!handShadersToOpenGL(program, reinterpret_cast<unsigned char*>(vertex.bytes),
                                 reinterpret_cast<unsigned char*>(fragment.bytes))) {
            gl.DeleteObjectARB(program);
            program = 0;
        }
    }
    FreeShaderText(vertex);
    FreeShaderText(fragment);
    // The pointer carries the GL program number, not an address, and must not be dereferenced.
    return reinterpret_cast<void*>(uintptr_t(program));
}

int handShadersToOpenGL(unsigned program, unsigned char* vertex, unsigned char* fragment)
{
    const NnGlTable& gl = nnGetGlTable();
    const uint32_t vertexShader = gl.CreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    const uint32_t fragmentShader = gl.CreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
    // Both stages are compiled before either result is looked at, so one run reports the errors of
    // both.
    const int vertexOk = CompileStage(vertexShader, vertex);
    const int fragmentOk = CompileStage(fragmentShader, fragment);
    if (!vertexOk)
        IzErrorPrint("--Error VERT COMPILE ---");
    if (!fragmentOk)
        IzErrorPrint("--Error FRAG COMPILE ---");

    // Linking goes ahead even after a failed compile, so the program log can still be printed; the
    // return value covers all three results.
    gl.AttachObjectARB(program, vertexShader);
    gl.AttachObjectARB(program, fragmentShader);
    gl.LinkProgramARB(program);
    GLint linked = 0;
    gl.GetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (const GLenum error = gl.GetError(); error != GL_NO_ERROR)
        IzErrorPrint("glLinkErr:%0x\n", unsigned(error));
    if (!linked)
        PrintProgramLog(program);

    // Once linked, the program no longer needs the shader objects. GL would only mark a shader for
    // deletion while it is attached, so they are detached first.
    gl.DetachObjectARB(program, vertexShader);
    gl.DetachObjectARB(program, fragmentShader);
    gl.DeleteObjectARB(vertexShader);
    gl.DeleteObjectARB(fragmentShader);
    return vertexOk && fragmentOk && linked;
}

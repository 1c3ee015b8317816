/*
 * Reads chunked model files where they lie in memory and hands out pointers to the records inside
 * them, then registers and builds the shaders that draw the models. A reader opens the file,
 * usually relocates its stored offsets into addresses, and walks the chunks with a visitor that
 * picks records by tag. Relocation rewrites the caller's buffer, so the file must outlive the
 * pointers and must be relocated only once; the readers that skip it suit an image already
 * resolved. The shader half shares a flag list, a build switch and a path prefix, all set by
 * callers beforehand.
 */
#include "nn/SpkNnu.h"

#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nn/SpkDataTransfer.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/nnTypes.h"
#include "platform/PlSystem.h"

namespace {

// The parts of a file the readers need. Fields are read with memcpy: a file image
// is only known to be 4-byte aligned.
struct NnuFile {
    // Also the origin that record offsets and relocation entries count from.
    uint8_t* first;  // first data chunk
    const uint8_t* nof0;
    int32_t count;
};

// Leaves the file unchanged; on a null file or a wrong leading tag, out is not written either.
bool NnuOpen(void* file, NnuFile* out)
{
    if (!file)
        return false;
    NNS_BINCNK_INFOHEADER info;
    memcpy(&info, file, sizeof info);
    if (info.tag != NND_CHUNK_INFO)
        return false;
    uint8_t* base = static_cast<uint8_t*>(file);
    out->first = base + info.dataOffset;
    out->nof0 = base + info.nof0Offset;
    out->count = info.dataCount;
    return true;
}

// Calls visit(tag, record) for the data chunks in order, at most the counted ones
// and never past "NEND"; a visit that answers true ends the walk.
template <class Visit> void NnuWalk(const NnuFile& f, Visit visit)
{
    uint8_t* chunk = f.first;
    for (int32_t i = 0; i < f.count; ++i) {
        NNS_BINCNK_DATAHEADER head;
        memcpy(&head, chunk, sizeof head);
        // Tested before the visit, so a visitor never sees the end chunk even when the count
        // covers it.
        if (head.tag == NND_CHUNK_END)
            return;
        // The record offset counts from the first chunk, not from the current one.
        if (visit(head.tag, f.first + head.mainOffset))
            return;
        // The stored size leaves out the 8 bytes of tag and size: a chunk at offset 0 with size 56
        // is followed by one at 64.
        chunk += 8 + head.size;
    }
}

// Opens and relocates the file; false when it is no model-renderer file.
bool NnuOpenRelocated(void* file, NnuFile* out)
{
    if (!NnuOpen(file, out))
        return false;
    // Must come before any walk, so that records are handed out with their inner pointers usable.
    nnuBinResolvePointer(out->first, out->nof0);
    return true;
}

// A null out means the caller does not want that record; the walk goes on regardless.
template <class T> void Store(T** out, void* record)
{
    if (out)
        *out = static_cast<T*>(record);
}

bool IsMotionChunk(uint32_t tag)
{
    return tag == NND_CHUNK_MOTION || tag == NND_CHUNK_MORPHMOTION || tag == NND_CHUNK_MATMOTION ||
           tag == NND_CHUNK_CAMMOTION;
}

// Every relocating reader that looks for one tag and keeps the last one found.
template <class T> void ReadLast(T** out, void* file, uint32_t tag)
{
    NnuFile f;
    if (!NnuOpenRelocated(file, &f))
        return;
    // Answering false for every chunk keeps the walk going, so a later match overwrites an earlier
    // one. Without a match, out keeps its old value.
    NnuWalk(f, [&](uint32_t t, void* record) {
        if (t == tag)
            Store(out, record);
        return false;
    });
}

// ... and those that stop at the first.
template <class T> void ReadFirst(T** out, void* file, uint32_t tag, bool relocate)
{
    NnuFile f;
    if (!(relocate ? NnuOpenRelocated(file, &f) : NnuOpen(file, &f)))
        return;
    NnuWalk(f, [&](uint32_t t, void* record) {
        if (t != tag)
            return false;
        Store(out, record);
        return true;
    });
}

// Each entry packs two 32-bit flag words, low word first: the second entry splits into 0x10000 and
// 4.
unsigned long long _spkDefaultShaderFlags[] = {
    0x10000ull,
    0x10000ull | 4ull << 32,
    SPK_SHADER_FLAG_END,
};
// Borrowed, not copied: a list set by a caller has to stay alive while it is current.
unsigned long long* _spkShaderFlags = _spkDefaultShaderFlags;

char _spkCustomShaderPath[260] = "";

} // namespace

// The directories are the callers' (relative to the working directory in the game),
// so the path is used as it stands.
char* _spkReadWholeFile(const char* path, int32_t* length)
{
    // The caller frees the result. An empty file still gives a buffer, holding just the
    // terminator, with length 0; on failure length is not written.
    FILE* fp = PlFopenRegular(path);
    if (!fp)
        return nullptr;
    char* text = nullptr;
    long size = -1;
    if (fseek(fp, 0, SEEK_END) == 0)
        size = ftell(fp);
    // The upper bound keeps the size within the int32_t length.
    if (size >= 0 && size < 0x7FFFFFFF && fseek(fp, 0, SEEK_SET) == 0) {
        text = static_cast<char*>(malloc(size_t(size) + 1));
        if (text && fread(text, 1, size_t(size), fp) != size_t(size)) {
            free(text);
            text = nullptr;
        }
    }
    fclose(fp);
    if (text) {
        text[size] = '\0';
        *length = int32_t(size);
    }
    return text;
}

// Nonzero makes _spkBuildPendingShaders return without building.
unsigned int g_SpkBuildShaderNotSynch = 0;

void nnuBinResolvePointer(void* firstData, const void* nof0)
{
    uint8_t* first = static_cast<uint8_t*>(firstData);
    const uint8_t* list = static_cast<const uint8_t*>(nof0);
    int32_t count;
    memcpy(&count, list + 8, sizeof count);
    const uint32_t base = uint32_t(reinterpret_cast<uintptr_t>(first));
    for (int32_t i = 0; i < count; ++i) {
        uint32_t entry;
        memcpy(&entry, list + sizeof(NNS_BINCNK_NOF0HEADER) + 4 * size_t(i), sizeof entry);
        // The low two bits of an entry are masked off. With the first chunk at 0x1000, entry 0x22
        // selects the word at 0x1020, and a 0x40 stored there becomes 0x1040.
        uint8_t* word = first + (entry & ~3u);
        uint32_t value;
        memcpy(&value, word, sizeof value);
        // Every listed word gets the base added, even a zero, so a pointer meant to stay null must
        // not be in the list. A second pass would add the base again.
        value += base;
        memcpy(word, &value, sizeof value);
    }
}

void nnuBinSetUpObject(NNS_OBJECT** object, NNS_TEXFILELIST** texFiles, void* file)
{
    NnuFile f;
    if (!NnuOpenRelocated(file, &f))
        return;
    NnuWalk(f, [&](uint32_t tag, void* record) {
        if (tag == NND_CHUNK_OBJECT)
            Store(object, record);
        else if (tag == NND_CHUNK_TEXLIST)
            Store(texFiles, record);
        return false;
    });
}

void nnuBinSetUpMotion(NNS_MOTION** motion, void* file)
{
    NnuFile f;
    if (!NnuOpenRelocated(file, &f))
        return;
    // The four kinds share one output, so the last motion chunk wins whatever its kind.
    NnuWalk(f, [&](uint32_t tag, void* record) {
        if (IsMotionChunk(tag))
            Store(motion, record);
        return false;
    });
}

void nnuBinSetUpMorphMotion(NNS_MOTION** motion, void* file) { ReadLast(motion, file, NND_CHUNK_MORPHMOTION); }

void nnuBinSetUpMorphTargetList(NNS_MORPHTARGETLIST** targets, void* file)
{
    ReadLast(targets, file, NND_CHUNK_MORPHTARGET);
}

void nnuBinSetUpMaterialMotion(NNS_MOTION** motion, void* file)
{
    // Returns before the file is opened, so with a null output the file is not relocated.
    if (!motion)
        return;
    *motion = nullptr;
    ReadFirst(motion, file, NND_CHUNK_MATMOTION, true);
}

void nnuBinSetUpLightMotion(NNS_LIGHTPTR** light, NNS_MOTION** motion, void* file)
{
    NnuFile f;
    if (!NnuOpenRelocated(file, &f))
        return;
    // The walk ends at the first light motion, so a light chunk counts only when it comes before
    // it.
    NnuWalk(f, [&](uint32_t tag, void* record) {
        if (tag == NND_CHUNK_LIGHT)
            Store(light, record);
        if (tag != NND_CHUNK_LIGHTMOTION)
            return false;
        Store(motion, record);
        return true;
    });
}

void nnuBinSetUpCameraMotion(NNS_CAMERAPTR** camera, NNS_MOTION** motion, void* file)
{
    NnuFile f;
    if (!NnuOpenRelocated(file, &f))
        return;
    // Same order rule as for lights: a camera after the first camera motion is not seen.
    NnuWalk(f, [&](uint32_t tag, void* record) {
        if (tag == NND_CHUNK_CAMERA)
            Store(camera, record);
        if (tag != NND_CHUNK_CAMMOTION)
            return false;
        Store(motion, record);
        return true;
    });
}

void nnuBinSetUpNodeNameList(NNS_NODENAMELIST** names, void* file)
{
    // Cleared up front, so null afterwards also covers a file that could not be opened.
    if (names)
        *names = nullptr;
    ReadFirst(names, file, NND_CHUNK_NODENAME, true);
}

void nnuBinSetUpLightPtr(NNS_LIGHTPTR** light, void* file) { ReadFirst(light, file, NND_CHUNK_LIGHT, true); }

void nnuBinSetUpCameraPtr(NNS_CAMERAPTR** camera, void* file) { ReadFirst(camera, file, NND_CHUNK_CAMERA, true); }

void smpBinSetUpMorphTargetList2(NNS_MORPHTARGETLIST** targets, void* file)
{
    NnuFile f;
    if (!NnuOpen(file, &f))
        return;
    // Walks without relocating, and keeps the last list found.
    NnuWalk(f, [&](uint32_t tag, void* record) {
        if (tag == NND_CHUNK_MORPHTARGET)
            Store(targets, record);
        return false;
    });
}

void nnuBinSetUpNodeNameList2(NNS_NODENAMELIST** names, void* file)
{
    if (names)
        *names = nullptr;
    ReadFirst(names, file, NND_CHUNK_NODENAME, false);
}

int SpkRegistObjectShaderProfilesGL(const NNS_OBJECT* object)
{
    if (!object)
        return -1;
    int result = -1;
    for (const unsigned long long* e = _spkShaderFlags; *e != SPK_SHADER_FLAG_END; ++e) {
        const int count = nnRegistObjectShaderProfilesGL(object, uint32_t(*e), uint32_t(*e >> 32));
        // Keeps the latest positive count, not a sum: 3 then 2 gives 2, 3 then 0 gives 3. With no
        // positive count the result stays -1.
        if (count > 0)
            result = count;
    }
    return result;
}

int SpkSetShaderRegistDrawObj(unsigned long long* list)
{
    if (!list)
        return 0;
    // The end mark must lie within the first SPK_SHADER_FLAG_MAX + 1 entries, because registration
    // runs until it meets the mark. A list without it is refused and the current one stays.
    for (int i = 0; i <= SPK_SHADER_FLAG_MAX; ++i) {
        if (list[i] == SPK_SHADER_FLAG_END) {
            _spkShaderFlags = list;
            return 1;
        }
    }
    return 0;
}

unsigned long long* SpkGetShaderRegistDrawObj() { return _spkShaderFlags; }

void SpkSetBuildShaderSynchMode(unsigned int mode) { g_SpkBuildShaderNotSynch = mode; }

unsigned int SpkGetBuildShaderSynchMode() { return g_SpkBuildShaderNotSynch; }

int _spkBuildPendingShaders()
{
    if (g_SpkBuildShaderNotSynch != 0)
        return 0;
    // The game's record: work buffer, vertex and fragment texts, their sizes.
    struct StdShaderRecord {
        void* work;
        const char* vertex;
        const char* fragment;
        uint32_t vertexSize;
        uint32_t fragmentSize;
    };
    // The work buffer and both texts belong to the record; nothing is freed here.
    const auto* rec = static_cast<const StdShaderRecord*>(SpkTransferGetData("STD_SHADER_DATA_BUFF", nullptr, nullptr));
    if (!rec)
        return 0;
    nnBuildShaderGL(rec->work, rec->vertex, int32_t(rec->vertexSize), rec->fragment, int32_t(rec->fragmentSize));
    return 1;
}

void nnuCustomShaderSetFilePath(const char* path)
{
    // Null resets the prefix to empty, and a path beyond 259 characters is cut.
    snprintf(_spkCustomShaderPath, sizeof _spkCustomShaderPath, "%s", path ? path : "");
}

const char* nnuCustomShaderGetFilePath() { return _spkCustomShaderPath; }

int nnuBuildShader()
{
    // The 32 extra bytes hold the 16-character file name and the terminator after the longest
    // prefix.
    char path[sizeof _spkCustomShaderPath + 32];
    int32_t vertexLength = 0, fragmentLength = 0;
    // No separator is inserted, so the prefix must bring its own: "shaders/" gives
    // "shaders/nnstdshader.vert".
    snprintf(path, sizeof path, "%snnstdshader.vert", _spkCustomShaderPath);
    char* vertex = _spkReadWholeFile(path, &vertexLength);
    snprintf(path, sizeof path, "%snnstdshader.frag", _spkCustomShaderPath);
    char* fragment = _spkReadWholeFile(path, &fragmentLength);
    int result = -1;
    if (vertex && fragment) {
        void* work = malloc(size_t(nnCalcBuildShaderWorkBufferSizeGL(vertexLength, fragmentLength)));
        if (work) {
            nnBuildShaderGL(work, vertex, vertexLength, fragment, fragmentLength);
            free(work);
            // Says that both texts were read and the build was called; the build's own outcome is
            // not looked at.
            result = 1;
        }
    }
    // Reached on every path, since free accepts the null left by a failed read.
    free(vertex);
    free(fragment);
    return result;
}

void* nnuMemAlloc(unsigned int size) { return malloc(size); }

void nnuMemFree(void* ptr) { free(ptr); }

void nnuMemSet(void* ptr, int value, unsigned int size) { memset(ptr, value, size); }

void nnuTmrInit() {}

unsigned int nnuTmrGet()
{
    struct timeval tv;
    PlGetTimeOfDay(&tv);
    // Runs from 0 to 999999, so a value means something only as an argument to nnuTmrDiff.
    return unsigned(tv.tv_usec);
}

// From 999900 to 100 the result is 200. Whole seconds are lost, so only spans under one second are
// measured.
unsigned int nnuTmrDiff(unsigned int earlier, unsigned int later)
{
    // The values are the microsecond part of the time of day: it wraps each second.
    return later >= earlier ? later - earlier : later + 1000000u - earlier;
}

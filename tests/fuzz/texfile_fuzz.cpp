// fuzz-libs: nn mistrel cellsprite system kf_varn nnlib platform
// Texture-file entries from untrusted model data: any name (zero-ended, as the data
// holds it) and any filter codes, loaded from a texture directory that holds one
// file, t.dds, whose bytes are the rest of the input; a copy of a sound image lies
// outside the directory. A name that loads must resolve inside the directory; the
// levels handed to the upload are read whole; GL goes to a table that only counts.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "nn/SpkDdsImage.h"
#include "nn/SpkTexFile.h"
#include "tests/fuzz/DdsFuzzUpload.h"
#include "tests/fixtures/NnGlCounter.h"

namespace {

void ReadLevel(const SpkDdsFormat&, int glLevel, const SpkDdsLevel& l, const void* data, int)
{
    DdsFuzzReadLevel(glLevel, l, data);
}

const SpkDdsUploader kReading = {ReadLevel, DdsFuzzMaxLevel};

GLuint g_nextName = 1;
void GenTextures(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; i++)
        names[i] = g_nextName++;
}

NnGlTable MakeTable()
{
    NnGlTable t = NnMakeCountingGlTable();
    t.GenTextures = &GenTextures;
    return t;
}
const NnGlTable kTable = MakeTable();

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        abort();
    if (size != 0 && fwrite(data, 1, size, f) != size)
        abort();
    fclose(f);
}

// <tmp>/texfile-XXXXXX/tex is the texture directory; out.dds lies beside tex.
struct Folders {
    std::string tex, texReal;
    Folders()
    {
        const char* base = getenv("TMPDIR");
        std::string root = std::string(base && *base ? base : "/tmp") + "/texfile-XXXXXX";
        if (!mkdtemp(root.data()))
            abort();
        tex = root + "/tex";
        if (mkdir(tex.c_str(), 0700) != 0)
            abort();
        // 4 x 4, 32-bit BGRA, one level: a sound image, so escaping would load it.
        uint8_t outside[128 + 64] = {'D', 'D', 'S', ' ', 124};
        const uint32_t words[] = {4, 4, 0, 0, 1};  // height, width at +12 and +16
        std::memcpy(outside + 12, words, 8);
        const uint32_t pf[] = {32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        std::memcpy(outside + 76, pf, sizeof pf);
        WriteFile(root + "/out.dds", outside, sizeof outside);
        char real[PATH_MAX];
        if (!realpath(tex.c_str(), real))
            abort();
        texReal = std::string(real) + "/";
        nnSetGlTable(&kTable);
        SpkDdsSetUploader(&kReading);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Folders folders;
    if (size < 4)
        return 0;
    const uint8_t flags = data[0], minCode = data[1], magCode = data[2];
    size_t nameLength = data[3];
    data += 4;
    size -= 4;
    if (nameLength > size)
        nameLength = size;
    std::string name(reinterpret_cast<const char*>(data), nameLength);
    data += nameLength;
    size -= nameLength;
    if (flags & 1)
        name = "t.dds";
    WriteFile(folders.tex + "/t.dds", data, size);

    if (nnuTexSetFilePath(flags & 2 ? (folders.tex + "/").c_str() : folders.tex.c_str()) != 1)
        __builtin_trap();
    NNS_TEXFILE entry{};
    entry.type = (flags & 4) ? NND_TEXFILE_TYPE_TEXTURE : NND_TEXFILE_TYPE_FILE;
    if (entry.type == NND_TEXFILE_TYPE_FILE)
        entry.fileName = name.c_str();  // zero-ended, as in relocated model data
    else
        entry.texture = minCode;
    entry.minFilter = minCode;
    entry.magFilter = magCode;
    NNS_TEXFILELIST files = {1, &entry};
    _NNS_TEXINFO info = {};
    _NNS_TEXLIST list = {1, &info};
    const int levels = nnuTexLoadFile(&list, &files);
    if (levels < 0 || levels > 1 || (levels == 1) != (info.texture != 0))
        __builtin_trap();
    if (levels == 1 && entry.type == NND_TEXFILE_TYPE_FILE) {
        // What loaded lies inside the texture directory.
        char real[PATH_MAX];
        const std::string joined = folders.tex + "/" + name.c_str();
        if (!realpath(joined.c_str(), real) || std::strncmp(real, folders.texReal.c_str(), folders.texReal.size()) != 0)
            __builtin_trap();
    }
    return 0;
}

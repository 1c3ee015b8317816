/*
 * Fills a texture list from a list of file descriptions, either by loading a DDS image from one
 * configured directory or by taking over a GL texture name already present in the description. The
 * directory must be set before any file can load, and it is shared by all loads. Each file name is
 * checked and joined to the directory, then the image is read, uploaded and given its filters. All
 * the GL work goes through the texture bound to GL_TEXTURE_2D, so a current context is needed and
 * that binding changes.
 */
#include "nn/SpkTexFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nn/SpChunk.h"
#include "nn/SpkEssenceTexture.h"
#include "nn/SpkNnu.h"
#include "nnlib/nnGL.h"

namespace {

char gTexDirectory[SPK_TEXFILE_PATH_MAX] = "";
// This flag, not the directory text, decides whether file loads are allowed.
bool gTexDirectorySet = false;

GLint MinFilter(uint32_t code)
{
    static const GLint kFilters[] = {GL_NEAREST,
                                     GL_LINEAR,
                                     GL_NEAREST_MIPMAP_NEAREST,
                                     GL_LINEAR_MIPMAP_NEAREST,
                                     GL_NEAREST_MIPMAP_LINEAR,
                                     GL_LINEAR_MIPMAP_LINEAR};
    // The table position is the code: 5 gives GL_LINEAR_MIPMAP_LINEAR, while 6 is out of range and
    // falls back to GL_LINEAR.
    return code < sizeof kFilters / sizeof kFilters[0] ? kFilters[code] : GL_LINEAR;
}

GLint MagFilter(uint32_t code) { return code == NND_TEXFILTER_NEAREST ? GL_NEAREST : GL_LINEAR; }

void SetFilters(const NNS_TEXFILE& file)
{
    const NnGlTable& gl = nnGetGlTable();
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter(file.minFilter));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, MagFilter(file.magFilter));
}

// A name stays inside the directory: not empty, not absolute, no ".." component,
// and short enough to be joined at all.
bool NameStaysInside(const char* name)
{
    if (name == nullptr) {
        return false;
    }
    // The bounded scan never reads past the limit; a result equal to it means no terminator was
    // found in range.
    const size_t length = strnlen(name, SPK_TEXFILE_PATH_MAX);
    if (length == 0 || length == SPK_TEXFILE_PATH_MAX || name[0] == '/') {
        return false;
    }
    // Checks one component per turn. For "a/../b" the second turn has start 2 and end 4, finds
    // ".." and rejects the name; "a..b" passes, being a single longer component.
    for (size_t start = 0; start <= length;) {
        const char* slash = static_cast<const char*>(std::memchr(name + start, '/', length - start));
        const size_t end = slash != nullptr ? size_t(slash - name) : length;
        if (end - start == 2 && name[start] == '.' && name[start + 1] == '.') {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// The directory joined with the name into `path`; false when it does not fit.
bool JoinPath(const char* name, char (&path)[SPK_TEXFILE_PATH_MAX])
{
    const size_t dirLength = std::strlen(gTexDirectory);
    // "tex" gains a slash and "tex/" does not. An empty directory gets none either, since a
    // leading slash would make the path absolute.
    const char* separator = dirLength > 0 && gTexDirectory[dirLength - 1] != '/' ? "/" : "";
    const int written = std::snprintf(path, sizeof path, "%s%s%s", gTexDirectory, separator, name);
    // snprintf returns the length it needed, so a value at or above the buffer size means the path
    // was cut short.
    return written > 0 && size_t(written) < sizeof path;
}

// A new GL texture from the named DDS file, filters set; its level count, or -1
// with no texture left behind.
int LoadFile(const NNS_TEXFILE& file, uint32_t* texture)
{
    char path[SPK_TEXFILE_PATH_MAX];
    // The name check must come before the join, which reads the name as a terminated string.
    if (!gTexDirectorySet || !NameStaysInside(file.fileName) || !JoinPath(file.fileName, path)) {
        return -1;
    }
    int32_t length = 0;
    char* image = _spkReadWholeFile(path, &length);
    if (image == nullptr) {
        return -1;
    }
    const NnGlTable& gl = nnGetGlTable();
    GLuint name = 0;
    gl.GenTextures(1, &name);
    gl.BindTexture(GL_TEXTURE_2D, name);
    const int levels = nnuTexLoadDDSTexImage2D(reinterpret_cast<SpChunk*>(image), nullptr, nullptr, size_t(length));
    // Freed before the result is tested, so success and failure both release the file image.
    std::free(image);
    if (levels < 1) {
        gl.DeleteTextures(1, &name);
        return -1;
    }
    SetFilters(file);
    *texture = name;
    return levels;
}

} // namespace

int nnuTexSetFilePath(const char* path)
{
    // The old directory is dropped first, so a rejected path leaves file loading disabled rather
    // than still using the previous one.
    gTexDirectorySet = false;
    gTexDirectory[0] = '\0';
    if (path == nullptr || std::strlen(path) >= sizeof gTexDirectory) {
        return 0;
    }
    std::snprintf(gTexDirectory, sizeof gTexDirectory, "%s", path);
    gTexDirectorySet = true;
    return 1;
}

int nnuTexLoadFileOne(_NNS_TEXLIST* list, const NNS_TEXFILELIST* files, int index)
{
    if (list == nullptr || files == nullptr || index < 0 || index >= list->count || index >= files->count) {
        return -1;
    }
    _NNS_TEXINFO& entry = list->entries[index];
    const NNS_TEXFILE& file = files->files[index];
    // Cleared up front so that a failed load leaves 0 in the entry.
    entry.texture = 0;
    switch (file.type) {
    case NND_TEXFILE_TYPE_FILE:
        return LoadFile(file, &entry.texture);
    case NND_TEXFILE_TYPE_TEXTURE:
        if (file.texture == 0) {
            return -1;
        }
        nnGetGlTable().BindTexture(GL_TEXTURE_2D, file.texture);
        // The filters are set on the existing texture itself, so other users of that name see them
        // too.
        SetFilters(file);
        entry.texture = file.texture;
        return 1;
    default:
        return -1;
    }
}

int nnuTexLoadFile(_NNS_TEXLIST* list, const NNS_TEXFILELIST* files)
{
    if (list == nullptr || files == nullptr || files->count < 0 || list->count < files->count) {
        return -1;
    }
    int loaded = 0;
    for (int i = 0; i < files->count; i++) {
        // Adds 1 per success, not the level count. With three files and one failure the result is
        // 2, so compare it with files->count to detect a partial load.
        loaded += nnuTexLoadFileOne(list, files, i) > 0;
    }
    return loaded;
}

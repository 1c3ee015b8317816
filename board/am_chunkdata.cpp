#include "board/am_chunkdata.h"

#include "platform/PlSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

const char* amChunkDataVersion = "am_chunkdata ver.1.00 build:" VARN_BOARD_BUILD_DATE;
int amChunkDataDebugLevel = 0;

namespace {

int g_started = 0;

// Files larger than this are not chunk-data files.
constexpr size_t kFileLimit = 16u << 20;

std::string Resolve(const char* path)
{
    char buf[4096];
    return PlResolvePath(path, buf, sizeof buf) ? std::string(buf) : std::string();
}

// The whole file; -2 when it cannot be read.
int Slurp(const std::string& file, std::vector<uint8_t>& out)
{
    std::string text;
    if (!PlReadWholeFile(file.c_str(), &text, kFileLimit))
        return AM_CHUNKDATA_ERR_FILE;
    out.assign(text.begin(), text.end());
    return 0;
}

uint32_t GetBig32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The bytes of the file's whole chunks, walked from the start. A last chunk cut short
// (a writer that died, a full disk) ends the sound part: lookups stop before it, and
// the next store drops it first, so that no chunk written after it is read as its data.
size_t SoundLength(const std::vector<uint8_t>& bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8 || GetBig32(bytes.data() + at + 4) > bytes.size() - at - 8)
            return at;
        at += 8 + size_t(GetBig32(bytes.data() + at + 4));
    }
    return at;
}

void PutBig32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

} // namespace

int amChunkDataInit()
{
    g_started = 1;
    return 0;
}

int amChunkDataExit()
{
    g_started = 0;
    return 0;
}

int amChunkDataGetDirectoryPath(const char* path, char* out, size_t cap)
{
    if (!out || cap == 0)
        return AM_CHUNKDATA_ERR_ARGUMENT;
    out[0] = '\0';
    const char* slash = path ? strrchr(path, '/') : nullptr;
    if (!slash)
        return AM_CHUNKDATA_ERR_OTHER;
    size_t n = static_cast<size_t>(slash - path);
    if (n >= cap)
        return AM_CHUNKDATA_ERR_ARGUMENT;
    memcpy(out, path, n);
    out[n] = '\0';
    return 0;
}

int amChunkDataCheckFile(const char* path)
{
    if (!path)
        return AM_CHUNKDATA_ERR_ARGUMENT;
    int fd = PlOpenRegularFile(Resolve(path).c_str(), O_RDONLY);
    if (fd < 0)
        return AM_CHUNKDATA_ERR_FILE;
    close(fd);
    return 0;
}

int amChunkDataCreateFile(const char* path)
{
    if (!path || !*path)
        return AM_CHUNKDATA_ERR_ARGUMENT;
    // An existing file is not replaced: creating is for a file that is not there yet.
    if (PlFileExists(path))
        return AM_CHUNKDATA_ERR_FILE;
    return PlWriteFileAtomic(path, "", 0) ? 0 : AM_CHUNKDATA_ERR_FILE;
}

int amChunkDataDeleteFile(const char* path)
{
    if (!path)
        return AM_CHUNKDATA_ERR_ARGUMENT;
    return PlRemoveFile(path) ? 0 : AM_CHUNKDATA_ERR_FILE;
}

int amChunkDataFind(const uint8_t* bytes, size_t length, const char* name, uint32_t* start, uint32_t* size)
{
    if (!bytes && length)
        return AM_CHUNKDATA_ERR_ARGUMENT;
    if (!name)
        return AM_CHUNKDATA_ERR_ARGUMENT;
    // The window slides by one byte, so a name also matches inside another chunk's
    // data; the boot system writes its files the same way and relies on the order.
    for (size_t at = 0; at + 4 <= length; ++at) {
        if (memcmp(bytes + at, name, 4) != 0)
            continue;
        if (at + 8 > length)
            return AM_CHUNKDATA_ERR_NOT_FOUND;
        uint32_t n = GetBig32(bytes + at + 4);
        if (start)
            *start = static_cast<uint32_t>(at);
        if (size)
            *size = n;
        if (n > length - (at + 8))
            return AM_CHUNKDATA_ERR_SHORT;
        return 0;
    }
    return AM_CHUNKDATA_ERR_NOT_FOUND;
}

int amChunkDataGetWithPosition(const char* path, const char* name, void* buffer, uint32_t capacity,
                               uint32_t* size, uint32_t* start, uint32_t* end)
{
    if (!path || !name || (!buffer && capacity))
        return AM_CHUNKDATA_ERR_ARGUMENT;
    std::vector<uint8_t> bytes;
    if (int r = Slurp(Resolve(path), bytes); r < 0)
        return r;
    const size_t sound = SoundLength(bytes);
    uint32_t at = 0, n = 0;
    int r = amChunkDataFind(bytes.data(), sound, name, &at, &n);
    if (r == AM_CHUNKDATA_ERR_NOT_FOUND && bytes.size() - sound >= 8 && memcmp(bytes.data() + sound, name, 4) == 0) {
        // The torn chunk itself: named, but shorter than its size.
        at = static_cast<uint32_t>(sound);
        n = GetBig32(bytes.data() + sound + 4);
        r = AM_CHUNKDATA_ERR_SHORT;
    }
    if (r == AM_CHUNKDATA_ERR_NOT_FOUND)
        return r;
    if (size)
        *size = n;
    if (start)
        *start = at;
    if (n > capacity)
        return AM_CHUNKDATA_ERR_TOO_LARGE;
    if (r < 0)
        return r;
    if (n)
        memcpy(buffer, bytes.data() + at + 8, n);
    if (end)
        *end = at + 8 + n;
    return 0;
}

int amChunkDataGet(const char* path, const char* name, void* buffer, uint32_t capacity, uint32_t* size)
{
    return amChunkDataGetWithPosition(path, name, buffer, capacity, size, nullptr, nullptr);
}

int amChunkDataSet(const char* path, const char* name, const void* data, uint32_t size)
{
    if (!path || !name || (!data && size) || size > AM_CHUNKDATA_MAX_SIZE)
        return AM_CHUNKDATA_ERR_ARGUMENT;
    std::string file = Resolve(path);
    std::vector<uint8_t> bytes;
    if (Slurp(file, bytes) < 0) {
        if (amChunkDataDebugLevel > 0)
            printf("amChunkDataSet : Failed Open Data File\n");
        return AM_CHUNKDATA_ERR_FILE;
    }
    const size_t sound = SoundLength(bytes);
    uint32_t at = 0, old = 0;
    int r = amChunkDataFind(bytes.data(), sound, name, &at, &old);
    if (r < 0 && r != AM_CHUNKDATA_ERR_NOT_FOUND)
        return r;
    bytes.resize(sound); // a torn last chunk is not copied into a replacement

    uint8_t head[8];
    memcpy(head, name, 4);
    PutBig32(head + 4, size);
    // A new chunk goes after the others, a stored one is replaced where it stands; both
    // as one replacement of the whole file, so that a reader (the boot system) and a
    // writer killed half-way leave the old or the new file, never a half-written one.
    const size_t before = r == AM_CHUNKDATA_ERR_NOT_FOUND ? bytes.size() : size_t(at);
    const size_t after = r == AM_CHUNKDATA_ERR_NOT_FOUND ? bytes.size() : size_t(at) + 8 + old;
    const PlBytes parts[] = {
        {bytes.data(), before}, {head, 8}, {data, size}, {bytes.data() + after, bytes.size() - after}};
    if (!PlWriteFileAtomicParts(path, parts, 4)) {
        if (amChunkDataDebugLevel > 0)
            printf("amChunkDataSet : Failed Write Data File\n");
        return AM_CHUNKDATA_ERR_FILE;
    }
    return 0;
}

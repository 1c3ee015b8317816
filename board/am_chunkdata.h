// Chunk-data files: small named records ("chunks") in ordinary files, each a 4-byte
// name, a 4-byte big-endian size and that many data bytes. The boot system outside
// the programs uses them to describe the installed game and to take markers.
//
// Absolute paths are resolved under the platform root (PlResolvePath), so the files
// the boot system shares live in one configurable place.
#pragma once

#include <cstddef>
#include <cstdint>

extern const char* amChunkDataVersion;
extern int amChunkDataDebugLevel;

enum {
    AM_CHUNKDATA_OK = 0,
    AM_CHUNKDATA_ERR_OTHER = -1,
    AM_CHUNKDATA_ERR_FILE = -2,
    AM_CHUNKDATA_ERR_NOT_FOUND = -3,
    AM_CHUNKDATA_ERR_SHORT = -5,     // the file ends inside the chunk's data
    AM_CHUNKDATA_ERR_ARGUMENT = -6,
    AM_CHUNKDATA_ERR_TOO_LARGE = -7, // the chunk does not fit the caller's buffer
};

// A stored chunk holds at most this many data bytes.
constexpr uint32_t AM_CHUNKDATA_MAX_SIZE = 4096;

// The boot system's files.
constexpr const char* AM_CHUNKDATA_BOOT_FILE = "/tmp/orvoboot/orvoboot";
constexpr const char* AM_CHUNKDATA_TESTMODE_FILE = "/tmp/orvoboot/testmode";

int amChunkDataInit();
int amChunkDataExit();
int amChunkDataCheckFile(const char* path);
int amChunkDataCreateFile(const char* path);
int amChunkDataDeleteFile(const char* path);
// Reads a chunk's data into the buffer, which holds capacity bytes; a chunk larger
// than that is refused with AM_CHUNKDATA_ERR_TOO_LARGE and nothing is read.
int amChunkDataGet(const char* path, const char* name, void* buffer, uint32_t capacity, uint32_t* size);
int amChunkDataGetWithPosition(const char* path, const char* name, void* buffer, uint32_t capacity,
                               uint32_t* size, uint32_t* start, uint32_t* end);
int amChunkDataSet(const char* path, const char* name, const void* data, uint32_t size);
// The text before the path's last '/'; -1 (and an empty text) without one.
int amChunkDataGetDirectoryPath(const char* path, char* out, size_t cap);

// Finds a chunk in bytes already in memory, the way the file lookup does: a name is
// matched at any offset. 0 with the data's offset and size, or the lookup's codes.
int amChunkDataFind(const uint8_t* bytes, size_t length, const char* name, uint32_t* start, uint32_t* size);

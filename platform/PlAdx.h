// The audio middleware kit as the system calls it: framework, file system (ADXF),
// archive partitions and the stream layer's start and end.
//
// The board's kit is not available here, so this library answers the same calls
// itself: files are read with ordinary buffered reads, archive tables are parsed from
// the common AFS layout, and the kit's asynchronous behaviour is kept exact enough
// for its callers: a non-waiting read or partition load is only started by its call
// and is carried out by a later ADXM_ExecMain, so every poller sees the busy state
// at least once. Streams and movies (decoded through FFmpeg) are added to this same
// header as their callers arrive.
//
// Everything runs on the caller's thread; the framework's worker threads are not
// imitated because every result the system relies on is produced by ADXM_ExecMain.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Framework (ADXM) and platform set-up (ADXLINUX)

// The kit reports its faults as texts through one callback.
typedef void (*ADXM_ErrCallback)(void* object, const char* text);

// The one-field record of ADXLINUX_SetupAnsiFs: the folder that relative file names
// are taken from (none: the process's current folder).
struct PlAdxAnsiFsParam {
    const char* root;
};

void ADXLINUX_SetupAnsiFs(PlAdxAnsiFsParam* param);
void ADXLINUX_ShutdownAnsiFs();
void ADXLINUX_ShutdownSound();
void ADXM_SetupFramework(int mode, void* param);
void ADXM_ShutdownFramework();
// One step of the kit's server work: started reads and partition loads complete here.
void ADXM_ExecMain();
// Waits one display period (on the platform clock, so a manual clock does not sleep).
void ADXM_WaitVsync();
void ADXM_SetCbErr(ADXM_ErrCallback callback, void* object);

// ---------------------------------------------------------------------------
// Stream layer (ADXT): start and end only so far.

void ADXT_Init();
void ADXT_Finish();
// Read retries of the stream layer; -1 retries without limit.
void ADXT_SetNumRetry(int count);

// ---------------------------------------------------------------------------
// File system (ADXF)

constexpr int ADXF_SECTOR_SIZE = 2048;

// File states (ADXF_GetStat).
enum : int {
    ADXF_STAT_STOP = 1,
    ADXF_STAT_READING = 2,
    ADXF_STAT_READEND = 3,
    ADXF_STAT_ERROR = 4,
};

// Partition states (ADXF_GetPtStat). A partition id never loaded reports NONE.
enum : int {
    ADXF_PTSTAT_NONE = 0,
    ADXF_PTSTAT_LOADING = 2,
    ADXF_PTSTAT_READY = 3,
    ADXF_PTSTAT_ERROR = 4,
};

// Seek origins (ADXF_Seek).
enum : int {
    ADXF_SEEK_SET = 0,
    ADXF_SEEK_CUR = 1,
    ADXF_SEEK_END = 2,
};

// Partition ids run from 0 to ADXF_MAX_PARTITION - 1.
constexpr int ADXF_MAX_PARTITION = 256;

struct PlAdxFile;
typedef PlAdxFile* ADXF;

// Opens a file by name (the attribute is not used). Null on failure.
ADXF ADXF_Open(const char* path, void* attribute);
// Opens entry `entry` of a loaded partition. Null on failure.
ADXF ADXF_OpenAfs(int partition, int entry);
void ADXF_Close(ADXF file);
// File size in whole sectors (a last partial sector counts); negative for a bad handle.
int ADXF_GetFsizeSct(ADXF file);
// Moves the read position (in sectors, clamped to the file); the new position, or
// negative for a bad handle or while a read runs.
int ADXF_Seek(ADXF file, int sector, int origin);
// Starts a read of `sectors` whole sectors into `buffer` at the read position; it is
// clipped at the file's last sector. Every sector read is written whole (bytes past
// the end of the data read as 0). Returns the number of sectors that will be read,
// or negative when the read cannot start.
int ADXF_ReadNw(ADXF file, int sectors, void* buffer);
int ADXF_GetStat(ADXF file);
// Position after the reads done so far, in sectors.
int ADXF_Tell(ADXF file);
// Starts loading the table of the archive `path` as partition `partition`. The folder
// argument is not used; `table` is the caller's work area for the table, which this
// implementation keeps to itself instead. 1 when the load started, 0 otherwise.
int ADXF_LoadPartitionNw(int partition, const char* path, void* folder, void* table);
int ADXF_GetPtStat(int partition);
// Number of entries of a loaded partition, else 0.
int ADXF_GetNumFiles(int partition);

// ---------------------------------------------------------------------------
// Archives (AFS): "AFS\0", the entry count (u32), then per entry its byte offset and
// byte size (u32 each), all little-endian. Entries usually start on sector
// boundaries; the reader accepts any offset that lies inside the archive.

struct PlAfsHeader {
    char magic[4];
    uint32_t count;
};
static_assert(sizeof(PlAfsHeader) == 8);
struct PlAfsEntry {
    uint32_t offset;
    uint32_t size;
};
static_assert(sizeof(PlAfsEntry) == 8);
static_assert(offsetof(PlAfsEntry, size) == 4);

// Where entry `entry` of a loaded partition lies: the archive's path (owned by the
// kit, valid while the partition stays loaded), its offset and size. 1 when found.
// The stream and movie parts of the kit read archive entries through it.
int PlAdxFindAfsEntry(int partition, int entry, const char** path, uint32_t* offset,
                      uint32_t* size);

// ---------------------------------------------------------------------------
// Observation and fault injection, for tests.

// Receives the name of every set-up, framework and stream-layer start and end call
// ("ADXT_Init", "ADXM_SetupFramework", ...) in the order they are made; null stops it.
typedef void (*PlAdxTraceCallback)(const char* call);
void PlAdxSetTrace(PlAdxTraceCallback trace);
// Handles open now.
int PlAdxGetOpenFileCount();
// The next `count` reads end in the error state instead of reading.
void PlAdxFailReads(int count);
// Whether the framework and the file system are set up (1) or not (0).
int PlAdxIsFrameworkUp();
int PlAdxIsAnsiFsUp();

// Stand-in internals shared by the kit's source files.
void PlAdxReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PlAdxTraceCall(const char* call);

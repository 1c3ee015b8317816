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
// Stream layer (ADXT)
//
// A stream handle plays one ADX stream at a time into the sound mixer (PlSound.h):
// from a file, an archive entry, memory, or a seamless list of files and entries.
// Samples are decoded with libavcodec's ADX decoder; the loop points, which that
// decoder ignores, are read from the stream header here. Every call may be made while
// the mixer thread runs: they take the mixer's lock, so when ADXT_Stop or
// ADXT_Destroy returns the mixer no longer touches the stream or its data.

void ADXT_Init();
void ADXT_Finish();
// Read retries of the stream layer; -1 retries without limit.
void ADXT_SetNumRetry(int count);

struct PlAdxStream;
typedef PlAdxStream* ADXT;

// Stream states (ADXT_GetStat).
enum : int {
    ADXT_STAT_STOP = 0,
    ADXT_STAT_DECINFO = 1, // not reported: the header is read when the start is made
    ADXT_STAT_PREP = 2,    // started, nothing pulled by the mixer yet
    ADXT_STAT_PLAYING = 3,
    ADXT_STAT_DECEND = 4, // not reported
    ADXT_STAT_PLAYEND = 5,
    ADXT_STAT_ERROR = 6,
};

// Error codes (ADXT_GetErrCode).
enum : int {
    ADXT_ERR_OK = 0,
    ADXT_ERR_READ = -1, // the stream's bytes could not be read
    ADXT_ERR_DATA = -2, // the bytes are no ADX stream this player decodes
};

// Volumes in 0.1 dB (0 full, -960 and below silent); pans -15 (left) .. 15 (right),
// or automatic.
constexpr int ADXT_VOL_MIN = -960;
constexpr int ADXT_PAN_AUTO = -128;
constexpr int ADXT_MAX_ENTRY = 16;

// A handle for up to `channels` channels. The work area is the caller's and is not
// used by this implementation (it keeps its own state); null only when out of memory.
ADXT ADXT_Create(int channels, void* work, int worksize);
ADXT ADXT_Create3D(void* work, int worksize);
void ADXT_Destroy(ADXT handle);
void ADXT_SetReloadSct(ADXT handle, int sectors);
// Plain starts stop at the end, or repeat between the header's loop points while the
// loop-point flag is set; the Lp forms repeat the whole stream.
void ADXT_StartFname(ADXT handle, const char* path);
void ADXT_StartFnameLp(ADXT handle, const char* path);
void ADXT_StartAfs(ADXT handle, int partition, int entry);
void ADXT_StartAfsLp(ADXT handle, int partition, int entry);
// An ADX image in memory; its length is taken from its header.
void ADXT_StartMem(ADXT handle, void* data);
// Entry `index` of an AFS archive image in memory.
void ADXT_StartMemIdx(ADXT handle, void* afs, int index);
void ADXT_Stop(ADXT handle);
int ADXT_GetStat(ADXT handle);
int ADXT_GetErrCode(ADXT handle);
void ADXT_SetOutVol(ADXT handle, int volume);
int ADXT_GetOutVol(ADXT handle);
void ADXT_SetOutPan(ADXT handle, int channel, int pan);
int ADXT_GetOutPan(ADXT handle, int channel);
void ADXT_Pause(ADXT handle, int on);
// Seamless play: entries queued with EntryFname/EntryAfs play one after the other
// without a gap; with the seamless loop set the list starts over after its last one.
void ADXT_EntryFname(ADXT handle, const char* path);
void ADXT_EntryAfs(ADXT handle, int partition, int entry);
void ADXT_SetSeamlessLp(ADXT handle, int on);
void ADXT_StartSeamless(ADXT handle);
void ADXT_ResetEntry(ADXT handle);
// Ends the seamless list's repetition: the entry playing now is the last.
void ADXT_ReleaseSeamless(ADXT handle);
// AHX is not decoded: the work area is only held until detached, and a stream whose
// header says AHX ends in the error state with ADXT_ERR_DATA.
void ADXT_AttachAhx(ADXT handle, void* work, int worksize);
void ADXT_DetachAhx(ADXT handle);
// The loop-point flag (set on a new handle).
void ADXT_SetLpFlg(ADXT handle, int on);
// Passes repeated since the start: loop-point jumps or repetitions of the stream.
int ADXT_GetLpCnt(ADXT handle);

// Sets up the sound output: the mixer thread writing to ALSA (see PlSound.h).
void ADXLINUX_SetupSound();

// Starts an ADX image of known length (what ADXT_StartMem does once the header has
// told the length); for callers that hold a byte count, such as fuzzing.
void PlAdxStartMemSized(ADXT handle, const void* data, size_t size);
// The same from sample `sample` on (a movie's sound joined at a later picture).
void PlAdxStartMemSizedAt(ADXT handle, const void* data, size_t size, uint32_t sample);
// Starts an ADX image of known length played once (loop 0), or repeated until stopped
// (loop 1): between the header's loop points when it has them, else whole. What the
// cue players start.
void PlAdxStartMemCue(ADXT handle, const void* data, size_t size, int loop);
// A linear gain (0 .. 1) applied on top of the handle's volume in 0.1 dB; 1 on a new
// handle. The cue players' volumes are linear.
void PlAdxSetOutGain(ADXT handle, float gain);
// Output frames (at the mixer's rate) the mixer has taken from the handle since its
// last start: where its sound has got to, which a movie's pictures follow.
int64_t PlAdxGetMixedFrames(ADXT handle);

// The stream header as this player reads it, from the bytes of a stream's start.
struct PlAdxHeader {
    int encoding;    // 3 ADX; 0x10 and 0x11 AHX
    int channels;
    int rate;
    uint32_t samples; // per channel
    uint32_t dataOffset;
    int loop;         // loop points present and enabled
    uint32_t loopStart; // first sample of the repeated part
    uint32_t loopEnd;   // first sample after it
};
// Parses `size` bytes; ADXT_ERR_OK, or ADXT_ERR_DATA with *why naming the fault.
int PlAdxParseHeader(const void* data, size_t size, PlAdxHeader* header, const char** why);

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

// Stand-in internals shared by the kit's source files.
void PlAdxReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PlAdxTraceCall(const char* call);
// A file name as ADXF_Open takes it (relative names under the file system's folder);
// 1 when it fits in `cap`.
int PlAdxResolveName(const char* path, char* out, size_t cap);

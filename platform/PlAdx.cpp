/*
 * Emulates sector-based, non-blocking file reading and AFS archive partitions on top of C stdio.
 * All state sits in one shared Kit, which owns every open handle and the table of each partition.
 * Starting a read or a partition load only records the request; ADXM_ExecMain later does the work
 * in a blocking way and sets the final state, so callers must keep calling it while they poll. A
 * partition must reach its ready state before its entries can be opened, and an entry then becomes
 * a handle like that of a plain file, with a byte base inside the archive. Failures go through
 * PlAdxReportError to the registered callback.
 */
#include "platform/PlAdx.h"

#include "platform/PlSystem.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct PlAdxFile {
    FILE* fp = nullptr;
    uint64_t base = 0;      // first byte of the file (or entry) in the underlying file
    uint64_t size = 0;      // bytes of the file or entry
    uint64_t available = 0; // bytes the underlying file held when opened
    int position = 0;       // in sectors
    // Moves to READING in ADXF_ReadNw, then to READEND or ERROR in FinishRead. While it is
    // READING, seeks and further reads are refused, so position and pending stay as the request
    // left them.
    int state = ADXF_STAT_STOP;
    int pending = 0; // sectors of the read under way
    // Caller's buffer, borrowed from ADXF_ReadNw until the read finishes; it is never freed here.
    unsigned char* target = nullptr;
};

namespace {

constexpr uint32_t kSector = ADXF_SECTOR_SIZE;
// One display period at 60 Hz.
constexpr uint32_t kVsyncMicro = 16667;

// The state goes from NONE to LOADING on request, then to READY or ERROR in LoadPartition. Entries
// may be used only in READY.
struct Partition {
    int state = ADXF_PTSTAT_NONE;
    std::string path;
    std::vector<PlAfsEntry> entries;
};

struct Kit {
    ADXM_ErrCallback error_callback = nullptr;
    void* error_object = nullptr;
    PlAdxTraceCallback trace = nullptr;
    std::string root;
    int framework_up = 0;
    int stream_layer_up = 0;
    int retries = 0;
    int fail_reads = 0;
    std::vector<PlAdxFile*> files; // in opening order
    std::array<Partition, ADXF_MAX_PARTITION> partitions;
};

// The state is built on first use, so it exists however early another static initializer calls in.
Kit& K()
{
    static Kit kit;
    return kit;
}

// Compares the pointer with the list and never dereferences it, so a null or already closed handle
// can be rejected without touching freed memory.
bool Known(ADXF file)
{
    auto& v = K().files;
    return file && std::find(v.begin(), v.end(), file) != v.end();
}

std::string ResolveName(const char* path)
{
    const std::string& root = K().root;
    if (root.empty() || path[0] == '/')
        return path;
    // Adds a slash only where the root lacks one: root "data" or "data/" with "a.bin" both give
    // "data/a.bin".
    return root.back() == '/' ? root + path : root + "/" + path;
}

// Size of an open stream, or -1.
int64_t StreamSize(FILE* fp)
{
    // Leaves the stream at its end, so callers must seek before they read.
    if (fseeko(fp, 0, SEEK_END) != 0)
        return -1;
    off_t end = ftello(fp);
    return end < 0 ? -1 : static_cast<int64_t>(end);
}

// Rounds up, so a partly filled last sector counts: kSector + 1 bytes give 2 sectors, and 0 bytes
// give 0.
int SectorsOf(uint64_t bytes) { return static_cast<int>((bytes + kSector - 1) / kSector); }

ADXF AddFile(FILE* fp, uint64_t base, uint64_t size, uint64_t available)
{
    auto* f = new PlAdxFile;
    f->fp = fp;
    f->base = base;
    f->size = size;
    f->available = available;
    K().files.push_back(f);
    return f;
}

// Expects a handle that is still in the list. It is unlinked as well as deleted, which is what
// lets the loop in ADXLINUX_ShutdownAnsiFs end and Known refuse it later.
void FreeFile(ADXF file)
{
    auto& v = K().files;
    v.erase(std::remove(v.begin(), v.end(), file), v.end());
    if (file->fp)
        fclose(file->fp);
    delete file;
}

// Carries out a started read: whole sectors land in the target, bytes beyond the
// underlying file's end read as 0 (as a padded medium would give them).
void FinishRead(PlAdxFile* f)
{
    Kit& k = K();
    size_t want = static_cast<size_t>(f->pending) * kSector;
    // A forced failure uses up one count per read and leaves the position alone, so the same
    // sectors can be asked for again.
    if (k.fail_reads > 0) {
        --k.fail_reads;
        f->state = ADXF_STAT_ERROR;
        PlAdxReportError("ADXF: read error (injected)");
        return;
    }
    uint64_t start = f->base + static_cast<uint64_t>(f->position) * kSector;
    size_t have = 0;
    // The limit is the end of the underlying file, not of the entry. The last sector of an archive
    // entry may therefore carry the archive bytes that follow it, and only what lies past the
    // archive's end becomes 0.
    if (start < f->available)
        have = static_cast<size_t>(std::min<uint64_t>(want, f->available - start));
    size_t got = 0;
    if (have > 0) {
        // Drops an error flag left by an earlier read, so that the ferror test below speaks for
        // this read alone.
        clearerr(f->fp);
        if (fseeko(f->fp, static_cast<off_t>(start), SEEK_SET) != 0) {
            f->state = ADXF_STAT_ERROR;
            PlAdxReportError("ADXF: seek error at byte %llu", static_cast<unsigned long long>(start));
            return;
        }
        got = fread(f->target, 1, have, f->fp);
        // A short count without a stream error is not a failure; the missing bytes are zeroed
        // below.
        if (got < have && ferror(f->fp)) {
            f->state = ADXF_STAT_ERROR;
            PlAdxReportError("ADXF: read error at byte %llu", static_cast<unsigned long long>(start));
            return;
        }
    }
    memset(f->target + got, 0, want - got);
    // The position moves only on success, by the count already cut to the file's length, so it
    // cannot pass the last sector.
    f->position += f->pending;
    f->pending = 0;
    f->target = nullptr;
    f->state = ADXF_STAT_READEND;
}

void LoadPartition(int id, Partition& p)
{
    p.entries.clear();
    FILE* fp = PlFopenRegular(p.path.c_str());
    if (!fp) {
        p.state = ADXF_PTSTAT_ERROR;
        PlAdxReportError("ADXF: cannot open archive '%s'", p.path.c_str());
        return;
    }
    int64_t size = StreamSize(fp);
    PlAfsHeader head;
    // The signed comparison matters: StreamSize gives -1 on failure, which as an unsigned value
    // would pass for a huge file. The seek is needed because sizing left the stream at its end.
    bool ok = size >= static_cast<int64_t>(sizeof head) && fseeko(fp, 0, SEEK_SET) == 0 &&
              fread(&head, sizeof head, 1, fp) == 1 && memcmp(head.magic, "AFS\0", 4) == 0;
    // The table must lie inside the archive before its count is trusted for a read.
    if (ok && static_cast<uint64_t>(head.count) * sizeof(PlAfsEntry) + sizeof head >
                  static_cast<uint64_t>(size))
        ok = false;
    if (ok) {
        p.entries.resize(head.count);
        ok = head.count == 0 ||
             fread(p.entries.data(), sizeof(PlAfsEntry), head.count, fp) == head.count;
    }
    fclose(fp);
    if (!ok) {
        // A table that was read only in part must not stay behind with the failed state.
        p.entries.clear();
        p.state = ADXF_PTSTAT_ERROR;
        PlAdxReportError("ADXF: '%s' is not an AFS archive (partition %d)", p.path.c_str(), id);
        return;
    }
    p.state = ADXF_PTSTAT_READY;
}

bool ValidPartition(int id) { return id >= 0 && id < ADXF_MAX_PARTITION; }

} // namespace

void PlAdxReportError(const char* format, ...)
{
    Kit& k = K();
    if (!k.error_callback)
        return;
    // Longer messages are cut to 511 characters and a terminating zero. The text lives only for
    // the length of the callback.
    char text[512];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    k.error_callback(k.error_object, text);
}

int PlAdxResolveName(const char* path, char* out, size_t cap)
{
    std::string name = ResolveName(path);
    // snprintf returns the full length needed, so a cut name is detected: with cap 8, 7 characters
    // fit and give 1, while 8 characters give 0 and a shortened name in out.
    return snprintf(out, cap, "%s", name.c_str()) < static_cast<int>(cap) ? 1 : 0;
}

void PlAdxTraceCall(const char* call)
{
    if (K().trace)
        K().trace(call);
}

// ---------------------------------------------------------------------------

void ADXLINUX_SetupAnsiFs(PlAdxAnsiFsParam* param)
{
    PlAdxTraceCall("ADXLINUX_SetupAnsiFs");
    // The root is copied into the kit. A null param or root leaves it empty, and names are then
    // used as given.
    K().root = param && param->root ? param->root : "";
}

void ADXLINUX_ShutdownAnsiFs()
{
    PlAdxTraceCall("ADXLINUX_ShutdownAnsiFs");
    Kit& k = K();
    // Closes handles that callers left open, which makes them invalid. Callbacks and the framework
    // flags are kept.
    while (!k.files.empty())
        FreeFile(k.files.back());
    for (auto& p : k.partitions)
        p = Partition{};
    k.root.clear();
}

void ADXM_SetupFramework(int, void*)
{
    PlAdxTraceCall("ADXM_SetupFramework");
    K().framework_up = 1;
}

void ADXM_ShutdownFramework()
{
    PlAdxTraceCall("ADXM_ShutdownFramework");
    K().framework_up = 0;
}

void ADXM_ExecMain()
{
    Kit& k = K();
    // A copy: an error callback may close files.
    std::vector<PlAdxFile*> files = k.files;
    // Each file is checked again because a callback raised by an earlier one may have closed it. A
    // read under way is finished in full here, in one blocking step.
    for (PlAdxFile* f : files)
        if (Known(f) && f->state == ADXF_STAT_READING)
            FinishRead(f);
    for (int id = 0; id < ADXF_MAX_PARTITION; ++id)
        if (k.partitions[id].state == ADXF_PTSTAT_LOADING)
            LoadPartition(id, k.partitions[id]);
}

void ADXM_WaitVsync() { PlSleepMicro(kVsyncMicro); }

void ADXM_SetCbErr(ADXM_ErrCallback callback, void* object)
{
    PlAdxTraceCall("ADXM_SetCbErr");
    K().error_callback = callback;
    K().error_object = object;
}

void ADXT_Init()
{
    PlAdxTraceCall("ADXT_Init");
    K().stream_layer_up = 1;
}

void ADXT_Finish()
{
    PlAdxTraceCall("ADXT_Finish");
    K().stream_layer_up = 0;
}

void ADXT_SetNumRetry(int count)
{
    PlAdxTraceCall("ADXT_SetNumRetry");
    K().retries = count;
}

// ---------------------------------------------------------------------------

ADXF ADXF_Open(const char* path, void*)
{
    if (!path || !*path) {
        PlAdxReportError("ADXF_Open: no file name");
        return nullptr;
    }
    std::string name = ResolveName(path);
    FILE* fp = PlFopenRegular(name.c_str());
    if (!fp) {
        PlAdxReportError("ADXF_Open: cannot open '%s'", name.c_str());
        return nullptr;
    }
    int64_t size = StreamSize(fp);
    // Sector counts and positions are ints.
    if (size < 0 || static_cast<uint64_t>(size) > 0x7FFFFFFFull) {
        fclose(fp);
        PlAdxReportError("ADXF_Open: cannot size '%s'", name.c_str());
        return nullptr;
    }
    // A plain file is its own container, so it starts at byte 0 and its size equals the available
    // bytes.
    return AddFile(fp, 0, static_cast<uint64_t>(size), static_cast<uint64_t>(size));
}

ADXF ADXF_OpenAfs(int partition, int entry)
{
    const char* path;
    uint32_t offset, size;
    if (!PlAdxFindAfsEntry(partition, entry, &path, &offset, &size)) {
        PlAdxReportError("ADXF_OpenAfs: no entry %d in partition %d", entry, partition);
        return nullptr;
    }
    FILE* fp = PlFopenRegular(path);
    if (!fp) {
        PlAdxReportError("ADXF_OpenAfs: cannot open '%s'", path);
        return nullptr;
    }
    int64_t available = StreamSize(fp);
    // The sum is taken in 64 bits; two large 32-bit values could otherwise wrap around and appear
    // to lie inside the archive.
    if (available < 0 || static_cast<uint64_t>(offset) + size > static_cast<uint64_t>(available)) {
        fclose(fp);
        PlAdxReportError("ADXF_OpenAfs: entry %d of partition %d lies outside '%s'", entry,
                         partition, path);
        return nullptr;
    }
    // Every entry gets its own stream on the archive, so handles on the same partition do not
    // disturb each other's file position.
    return AddFile(fp, offset, size, static_cast<uint64_t>(available));
}

void ADXF_Close(ADXF file)
{
    if (!Known(file)) {
        PlAdxReportError("ADXF_Close: bad handle");
        return;
    }
    FreeFile(file);
}

int ADXF_GetFsizeSct(ADXF file)
{
    if (!Known(file))
        return -1;
    return SectorsOf(file->size);
}

int ADXF_Seek(ADXF file, int sector, int origin)
{
    if (!Known(file) || file->state == ADXF_STAT_READING)
        return -1;
    int64_t total = SectorsOf(file->size);
    int64_t from = origin == ADXF_SEEK_CUR ? file->position : origin == ADXF_SEEK_END ? total : 0;
    // The sum is 64-bit and is then held within the file: with 10 sectors, -3 from the end gives 7
    // and +5 from the end gives 10. ADXF_ReadNw relies on this for a count that is not negative.
    int64_t to = std::clamp<int64_t>(from + sector, 0, total);
    file->position = static_cast<int>(to);
    return file->position;
}

int ADXF_ReadNw(ADXF file, int sectors, void* buffer)
{
    if (!Known(file)) {
        PlAdxReportError("ADXF_ReadNw: bad handle");
        return -1;
    }
    if (file->state == ADXF_STAT_READING) {
        PlAdxReportError("ADXF_ReadNw: a read is already under way");
        return -1;
    }
    if (sectors < 0 || (sectors > 0 && !buffer)) {
        PlAdxReportError("ADXF_ReadNw: bad arguments");
        return -1;
    }
    int left = SectorsOf(file->size) - file->position;
    // Cuts the request to what remains: 5 sectors asked for at position 8 of 10 become 2, and at
    // the end 0. The caller learns this from the return value.
    file->pending = std::min(sectors, left);
    // The buffer must stay valid until the state leaves READING, and must hold the returned number
    // of whole sectors, since the tail is zero-filled.
    file->target = static_cast<unsigned char*>(buffer);
    file->state = ADXF_STAT_READING;
    return file->pending;
}

int ADXF_GetStat(ADXF file) { return Known(file) ? file->state : ADXF_STAT_ERROR; }

// While a read is under way this still gives the sector where it started.
int ADXF_Tell(ADXF file) { return Known(file) ? file->position : -1; }

int ADXF_LoadPartitionNw(int partition, const char* path, void*, void*)
{
    if (!ValidPartition(partition) || !path || !*path) {
        PlAdxReportError("ADXF_LoadPartitionNw: bad partition %d", partition);
        return 0;
    }
    Partition& p = K().partitions[partition];
    p.entries.clear();
    // The name is resolved now, so a later change of root does not affect a load that is waiting.
    // Returning 1 means only that the load was queued; a missing or malformed archive shows up as
    // the partition's ERROR state.
    p.path = ResolveName(path);
    p.state = ADXF_PTSTAT_LOADING;
    return 1;
}

int ADXF_GetPtStat(int partition)
{
    return ValidPartition(partition) ? K().partitions[partition].state : ADXF_PTSTAT_ERROR;
}

int ADXF_GetNumFiles(int partition)
{
    if (!ValidPartition(partition) || K().partitions[partition].state != ADXF_PTSTAT_READY)
        return 0;
    return static_cast<int>(K().partitions[partition].entries.size());
}

// On success path points into the partition's own string, so it lasts only until that partition is
// loaded again or the file system is shut down. On failure the outputs are left untouched.
int PlAdxFindAfsEntry(int partition, int entry, const char** path, uint32_t* offset,
                      uint32_t* size)
{
    if (!ValidPartition(partition))
        return 0;
    const Partition& p = K().partitions[partition];
    if (p.state != ADXF_PTSTAT_READY || entry < 0 || static_cast<size_t>(entry) >= p.entries.size())
        return 0;
    *path = p.path.c_str();
    *offset = p.entries[entry].offset;
    *size = p.entries[entry].size;
    return 1;
}

// ---------------------------------------------------------------------------

void PlAdxSetTrace(PlAdxTraceCallback trace) { K().trace = trace; }

int PlAdxGetOpenFileCount() { return static_cast<int>(K().files.size()); }

// Makes the next count started reads fail as they finish; 0 turns this off.
void PlAdxFailReads(int count) { K().fail_reads = count; }

int PlAdxIsFrameworkUp() { return K().framework_up; }

/*
 * Maps paths onto a state folder and does the file work there: a path starting with '/' goes under
 * the root, any other is used as it stands. Host file calls resolve through PlResolveHostPath
 * instead, which applies the root only in simulated device mode. Atomic writes of both kinds end
 * in WriteAtomicResolved, and the guarded readers open through PlOpenRegularFile. The root is
 * chosen on first use behind one lock; the record of failing state files has another.
 */
#include "platform/PlSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex g_root_lock;
// Empty means not chosen yet: the next PlGetRoot fills it from the environment.
std::string g_root;

// The first non-empty source wins; a variable set to nothing counts as unset. With only
// HOME=/home/a the root is /home/a/.local/state/varn, and with none of them it is relative to the
// working directory.
std::string RootFromEnvironment()
{
    if (const char* r = PlGetSetting("VARN_ROOT"); r && *r)
        return r;
    if (const char* x = getenv("XDG_STATE_HOME"); x && *x)
        return std::string(x) + "/varn";
    if (const char* h = getenv("HOME"); h && *h)
        return std::string(h) + "/.local/state/varn";
    return "./varn-state";
}

// Creates each missing level in turn. For "/a/b" it makes "/a" at i = 2 and "/a/b" at i = 4; the i
// > 0 test skips the leading slash, whose prefix would be empty.
int MakeDirsResolved(const std::string& dir)
{
    // ParentOf returns an empty name when there is no folder to make, so this counts as success.
    if (dir.empty())
        return 1;
    std::string part;
    for (size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || (dir[i] == '/' && i > 0)) {
            part = dir.substr(0, i);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                return 0;
        }
    }
    struct stat st;
    // EEXIST does not tell a folder from a file in its place, so the final path is checked. stat
    // follows links, so a link to a folder passes.
    if (stat(dir.c_str(), &st) != 0)
        return 0;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return 0;
    }
    return 1;
}

// An empty result stands for failure: a null path, or one longer than 4095 characters once
// resolved.
std::string Resolve(const char* path)
{
    char buf[4096];
    if (!PlResolvePath(path, buf, sizeof buf))
        return {};
    return buf;
}

// Empty for a bare name and for a file directly under "/", where the slash is at 0; "/a/b" gives
// "/a".
std::string ParentOf(const std::string& p)
{
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : p.substr(0, slash);
}

// Guards both FailingStateFiles and LatestStateFile. As function statics, all three are built on
// their first call, whatever the order of static initialisation.
std::mutex& StateFileLock()
{
    static std::mutex lock;
    return lock;
}

std::set<std::string>& FailingStateFiles() // resolved paths
{
    static std::set<std::string> failing;
    return failing;
}

// Stays set after that file recovers, so a reader has to check it against the failing set.
std::string& LatestStateFile()
{
    static std::string latest;
    return latest;
}

} // namespace

const char* PlGetSetting(const char* name)
{
    return name ? getenv(name) : nullptr;
}

// Null or an empty string clears the root, and the next PlGetRoot chooses it anew.
void PlSetRoot(const char* dir)
{
    std::lock_guard<std::mutex> lock(g_root_lock);
    g_root = dir ? dir : "";
}

const char* PlGetRoot()
{
    std::lock_guard<std::mutex> lock(g_root_lock);
    if (g_root.empty())
        g_root = RootFromEnvironment();
    return g_root.c_str();
}

int PlResolvePath(const char* path, char* out, size_t cap)
{
    if (!path || !out || cap == 0)
        return 0;
    int n;
    // With the root /srv/s, "/a.ini" becomes "/srv/s/a.ini" while "a.ini" stays relative to the
    // working directory.
    if (path[0] == '/')
        n = snprintf(out, cap, "%s%s", PlGetRoot(), path);
    else
        n = snprintf(out, cap, "%s", path);
    // snprintf returns the length it needed without the terminator, so n == cap already means a
    // character was cut.
    return n >= 0 && static_cast<size_t>(n) < cap;
}

FILE* PlFopen(const char* path, const char* mode)
{
    std::string r = Resolve(path);
    if (r.empty()) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    // Only modes that create a file get its folders made; reading a missing path leaves no folders
    // behind.
    if (mode && (strchr(mode, 'w') || strchr(mode, 'a')))
        MakeDirsResolved(ParentOf(r));
    return fopen(r.c_str(), mode);
}

int PlMakeDirs(const char* path)
{
    std::string r = Resolve(path);
    return !r.empty() && MakeDirsResolved(r);
}

int PlCreateEmptyFile(const char* path)
{
    FILE* f = PlFopen(path, "wb");
    if (!f)
        return 0;
    return fclose(f) == 0;
}

int PlCreateMarkerFile(const char* path)
{
    std::string r = Resolve(path);
    if (r.empty())
        return 0;
    size_t slash = r.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirsResolved(r.substr(0, slash)))
        return 0;
    // O_NOFOLLOW refuses a link as the last component, so the truncation cannot empty the file a
    // link points to.
    int fd = open(r.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return 0;
    return close(fd) == 0;
}

int PlFileExists(const char* path)
{
    std::string r = Resolve(path);
    struct stat st;
    return !r.empty() && stat(r.c_str(), &st) == 0;
}

int PlRemoveFile(const char* path)
{
    std::string r = Resolve(path);
    return !r.empty() && unlink(r.c_str()) == 0;
}

namespace {
int WriteAtomicResolved(const std::string& r, const PlBytes* parts, int count);
} // namespace

int PlWriteFileAtomic(const char* path, const void* data, size_t size)
{
    const PlBytes whole = {data, size};
    return PlWriteFileAtomicParts(path, &whole, 1);
}

// The parts land one after another in a single file, so a caller need not join them in memory
// first.
int PlWriteFileAtomicParts(const char* path, const PlBytes* parts, int count)
{
    std::string r = Resolve(path);
    if (r.empty()) {
        errno = ENAMETOOLONG;
        return 0;
    }
    return WriteAtomicResolved(r, parts, count);
}

namespace {

// Fills a temporary file and renames it over the target, so a reader finds the old contents or the
// new, not a mix. The data is synced before the rename; otherwise a crash could leave the name on
// an incomplete file.
int WriteAtomicResolved(const std::string& r, const PlBytes* parts, int count)
{
    std::string parent = ParentOf(r);
    if (!MakeDirsResolved(parent))
        return 0;
    // The temporary file sits beside the target because rename cannot cross file systems.
    std::string tmpl = r + ".XXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd < 0)
        return 0;
    // Readable by the other programs, as a file made by open() with mode 0644 would be.
    bool ok = fchmod(fd, 0644) == 0;
    for (int i = 0; ok && i < count; ++i)
        ok = PlWriteFull(fd, parts[i].data, parts[i].size);
    ok = ok && fsync(fd) == 0;
    // close stands first so that an earlier failure does not skip it and leak the descriptor.
    ok = (close(fd) == 0) && ok;
    if (ok && rename(tmpl.c_str(), r.c_str()) == 0) {
        // The rename itself must reach the disk before the write counts as done.
        int dfd = open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            fsync(dfd);
            close(dfd);
        }
        return 1;
    }
    // unlink may change errno, so the cause of the failure is carried across it.
    int e = errno;
    unlink(tmpl.c_str());
    errno = e;
    return 0;
}

} // namespace

int PlResolveHostPath(const char* path, char* out, size_t cap)
{
    if (!path || path[0] != '/' || !out || cap == 0)
        return 0;
    if (PlGetDeviceMode() == PL_DEVICE_SIMULATED)
        return PlResolvePath(path, out, cap);
    int n = snprintf(out, cap, "%s", path);
    return n >= 0 && static_cast<size_t>(n) < cap;
}

// Returns the number of bytes kept, at most cap - 1; a longer file is cut without an error. The
// loop is needed because one read may return less than was asked for.
int PlReadHostFile(const char* path, char* out, size_t cap)
{
    if (!out || cap == 0)
        return -1;
    out[0] = '\0';
    char r[4096];
    if (!PlResolveHostPath(path, r, sizeof r))
        return -1;
    int fd = PlOpenRegularFile(r, O_RDONLY);
    if (fd < 0)
        return -1;
    size_t have = 0;
    bool bad = false;
    while (have < cap - 1) {
        ssize_t n = read(fd, out + have, cap - 1 - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            bad = true;
        if (n <= 0)
            break;
        have += size_t(n);
    }
    close(fd);
    // Text read before an error is dropped, so a failed read leaves an empty string.
    out[bad ? 0 : have] = '\0';
    return bad ? -1 : static_cast<int>(have);
}

int PlHostFileExists(const char* path)
{
    char r[4096];
    struct stat st;
    return PlResolveHostPath(path, r, sizeof r) && stat(r, &st) == 0 ? 1 : 0;
}

// Names come in the order the folder yields them, unsorted. A folder that cannot be opened gives 0
// and an empty list.
int PlListHostFolder(const char* path, std::vector<std::string>* names)
{
    char r[4096];
    if (!names || !PlResolveHostPath(path, r, sizeof r))
        return 0;
    names->clear();
    DIR* d = opendir(r);
    if (!d)
        return 0;
    while (struct dirent64* e = readdir64(d)) {
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
            names->push_back(e->d_name);
    }
    closedir(d);
    return 1;
}

int PlWriteHostFileAtomic(const char* path, const void* data, size_t size)
{
    char r[4096];
    if (!PlResolveHostPath(path, r, sizeof r)) {
        errno = ENAMETOOLONG;
        return 0;
    }
    const PlBytes whole = {data, size};
    return WriteAtomicResolved(r, &whole, 1);
}

int PlOpenRegularFile(const char* path, int flags)
{
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer. The type is checked on
    // the descriptor, so the file tested is the file used.
    int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int e = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = e;
        return -1;
    }
    // Regular files never block; the flag is dropped so the descriptor reads as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

namespace {

// A missing file is an ordinary case and stays silent. EINVAL is what PlOpenRegularFile sets for a
// pipe or a device, hence the wording.
void SayRefused(const char* path, int err)
{
    if (err == ENOENT)
        return;
    fprintf(stderr, "%s: %s\n", path ? path : "(null)", err == EINVAL ? "not a regular file" : strerror(err));
}

} // namespace

FILE* PlFopenRegular(const char* path)
{
    int fd = PlOpenRegularFile(path, O_RDONLY);
    if (fd < 0) {
        int e = errno;
        SayRefused(path, e);
        errno = e;
        return nullptr;
    }
    // On success the stream owns the descriptor and fclose closes it; on failure it still has to
    // be closed here.
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        int e = errno;
        close(fd);
        errno = e;
    }
    return f;
}

// The path is opened as given, without the root. On failure out is left empty, so a caller never
// sees part of a file.
int PlReadWholeFile(const char* path, std::string* out, size_t limit)
{
    if (!out) {
        errno = EINVAL;
        return 0;
    }
    out->clear();
    int fd = PlOpenRegularFile(path, O_RDONLY);
    if (fd < 0) {
        int e = errno;
        SayRefused(path, e);
        errno = e;
        return 0;
    }
    struct stat st;
    int e = 0;
    if (fstat(fd, &st) != 0) {
        e = errno;
    } else if (static_cast<unsigned long long>(st.st_size) > limit) {
        e = EFBIG;
    } else {
        // The size is a hint: a file that grows while it is read is cut at the limit.
        char buf[65536];
        for (;;) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                e = errno;
                break;
            }
            if (n == 0)
                break;
            // With a limit of 100, 90 bytes held and 20 more read make 110 and the whole read
            // fails with EFBIG; exactly 100 passes.
            if (out->size() + size_t(n) > limit) {
                e = EFBIG;
                break;
            }
            out->append(buf, size_t(n));
        }
    }
    close(fd);
    if (e) {
        out->clear();
        SayRefused(path, e);
        errno = e;
        return 0;
    }
    return 1;
}

void PlReportStateFile(const char* path, const char* what, int err)
{
    std::set<std::string>& failing = FailingStateFiles();
    std::string& latest = LatestStateFile();
    std::string r = Resolve(path);
    if (r.empty())
        r = path;
    std::lock_guard<std::mutex> hold(StateFileLock());
    if (err == 0) {
        failing.erase(r);
        return;
    }
    // insert tells whether the path was new to the set, so a file that keeps failing is printed
    // once, and again only after a report with err 0 has removed it.
    if (failing.insert(r).second)
        fprintf(stderr, "%s: %s: %s\n", r.c_str(), what, strerror(err));
    latest = r;
}

// Prefers the file reported last if it still fails, else the first in sorted order: when a and
// then b fail and b recovers, a is named. A null out only asks whether there is one.
int PlFailingStateFile(char* out, size_t cap)
{
    std::lock_guard<std::mutex> hold(StateFileLock());
    const std::string* name = nullptr;
    if (FailingStateFiles().count(LatestStateFile()))
        name = &LatestStateFile();
    else if (!FailingStateFiles().empty())
        name = &*FailingStateFiles().begin();
    if (!name)
        return 0;
    if (out && cap)
        snprintf(out, cap, "%s", name->c_str());
    return 1;
}

#include "platform/PlSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr const char* kLockFile = "/state.lock";

std::mutex g_lock_mutex;
int g_lock_fd = -1;
pid_t g_lock_pid = 0; // a forked child inherits the descriptor, not the lock's ownership

} // namespace

int PlLockStateFolder(const char* program, char* holder, size_t cap)
{
    std::lock_guard<std::mutex> guard(g_lock_mutex);
    if (holder && cap)
        holder[0] = '\0';
    if (g_lock_fd >= 0 && g_lock_pid == getpid())
        return 1;
    if (g_lock_fd >= 0) {
        // Closing the inherited copy leaves the parent's lock in place.
        close(g_lock_fd);
        g_lock_fd = -1;
    }
    char path[4096];
    if (!PlResolvePath(kLockFile, path, sizeof path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    if (!PlMakeDirs("/"))
        return -1;
    // Never truncated on open: a holder's name must survive a second program's look.
    const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err != EWOULDBLOCK) {
            close(fd);
            errno = err;
            return -1;
        }
        if (holder && cap) {
            ssize_t n = pread(fd, holder, cap - 1, 0);
            n = n < 0 ? 0 : n;
            while (n > 0 && (holder[n - 1] == '\n' || holder[n - 1] == '\0'))
                --n;
            holder[n] = '\0';
            // The holder may not have written its name yet.
            if (n == 0)
                snprintf(holder, cap, "another program");
        }
        close(fd);
        return 0;
    }
    char name[256];
    const int len = snprintf(name, sizeof name, "%s (pid %ld)\n", program ? program : "?", static_cast<long>(getpid()));
    const size_t size = len < 0 ? 0 : (static_cast<size_t>(len) < sizeof name ? static_cast<size_t>(len) : sizeof name - 1);
    // The name is only for the message of a second program; a failure to write it
    // leaves the lock held.
    if (ftruncate(fd, 0) == 0)
        (void)!pwrite(fd, name, size, 0);
    g_lock_fd = fd;
    g_lock_pid = getpid();
    return 1;
}

int PlTakeStateFolder(const char* program)
{
    char holder[128];
    const int locked = PlLockStateFolder(program, holder, sizeof holder);
    if (locked == 0) {
        fprintf(stderr, "%s: the state folder %s is in use by %s; exiting\n", program, PlGetRoot(), holder);
        return 0;
    }
    if (locked < 0)
        fprintf(stderr, "%s: the state folder %s cannot be locked (%s); going on without the lock\n", program,
                PlGetRoot(), strerror(errno));
    return 1;
}

void PlUnlockStateFolder()
{
    std::lock_guard<std::mutex> guard(g_lock_mutex);
    if (g_lock_fd < 0)
        return;
    if (g_lock_pid != getpid()) {
        close(g_lock_fd); // a forked child's copy: the parent keeps its lock
        g_lock_fd = -1;
        return;
    }
    // The name is left behind: the file is only meaningful while locked.
    flock(g_lock_fd, LOCK_UN);
    close(g_lock_fd);
    g_lock_fd = -1;
}

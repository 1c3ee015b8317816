#include "platform/PlSystem.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::mutex g_lock;
PlProgramRunner g_runner;

int RunReal(const char* const argv[], char* out, size_t cap)
{
    if (out && cap)
        out[0] = '\0';
    if (!argv || !argv[0])
        return -1;
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return -1;
    pid_t pid = fork();
    if (pid < 0) {
        close(pipefd[0]);
        close(pipefd[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(pipefd[1], STDOUT_FILENO);
        dup2(pipefd[1], STDERR_FILENO);
        close(pipefd[0]);
        close(pipefd[1]);
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    close(pipefd[1]);
    size_t used = 0;
    char scratch[512];
    for (;;) {
        ssize_t n = read(pipefd[0], scratch, sizeof scratch);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Keep reading past the capacity so the child never blocks on a full pipe.
        if (out && cap > 1 && used < cap - 1) {
            size_t take = std::min(static_cast<size_t>(n), cap - 1 - used);
            memcpy(out + used, scratch, take);
            used += take;
        }
    }
    close(pipefd[0]);
    if (out && cap)
        out[used] = '\0';
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (!WIFEXITED(status))
        return -1;
    int code = WEXITSTATUS(status);
    return code == 127 ? -1 : code;
}
} // namespace

void PlSetProgramRunner(PlProgramRunner runner)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_runner = std::move(runner);
}

int PlRunProgram(const char* const argv[], char* out, size_t cap)
{
    PlProgramRunner r;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        r = g_runner;
    }
    return r ? r(argv, out, cap) : RunReal(argv, out, cap);
}

#include "platform/PlSystem.h"


#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::mutex g_lock;
PlProgramRunner g_runner;
PlProgramStarter g_starter;

constexpr size_t kOutputKeep = 64 * 1024;
constexpr int kRunWaitMs = 10;

class RealProgram : public PlStartedProgram {
public:
    RealProgram(pid_t pid, int fd, uint32_t limit) : pid_(pid), fd_(fd), limit_(limit), start_(PlMonotonicMicro()) {}
    ~RealProgram() override
    {
        if (pid_ > 0) {
            kill(-pid_, SIGKILL);
            Reap(0);
        }
        if (fd_ >= 0)
            close(fd_);
    }

    int Poll(int* status) override
    {
        if (pid_ <= 0) {
            *status = status_;
            return 0;
        }
        Drain();
        int raw = 0;
        pid_t r = waitpid(pid_, &raw, WNOHANG);
        if (r == 0) {
            if (!limit_ || PlMonotonicMicro() - start_ <= limit_)
                return 1;
            // Over its time: the whole group goes, so nothing it started lingers.
            kill(-pid_, SIGKILL);
            Reap(0);
            status_ = -1;
        } else {
            pid_ = 0;
            status_ = r < 0 ? -1 : Decode(raw);
        }
        Drain();
        close(fd_);
        fd_ = -1;
        *status = status_;
        return 0;
    }

    const std::string& Output() const override { return output_; }

    // Blocks (in real time) until output comes, the program closes its end or
    // timeout_ms pass; a run to the end waits here instead of spinning.
    void Await(int timeout_ms)
    {
        if (fd_ < 0)
            return;
        pollfd p = {fd_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) > 0 && !(p.revents & POLLIN))
            usleep(1000); // the pipe is closed: the program is about to end
    }

private:
    static int Decode(int raw)
    {
        if (!WIFEXITED(raw))
            return -1;
        int code = WEXITSTATUS(raw);
        return code == 127 ? -1 : code;
    }

    void Reap(int flags)
    {
        int raw = 0;
        while (waitpid(pid_, &raw, flags) < 0 && errno == EINTR) {
        }
        pid_ = 0;
    }

    // Reads what is there without waiting; past the kept part it is read and dropped
    // so that the program never blocks on a full pipe.
    void Drain()
    {
        char buf[4096];
        for (;;) {
            ssize_t n = read(fd_, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            size_t take = std::min(static_cast<size_t>(n), kOutputKeep - std::min(kOutputKeep, output_.size()));
            output_.append(buf, take);
        }
    }

    pid_t pid_;
    int fd_;
    uint32_t limit_;
    uint64_t start_;
    int status_ = -1;
    std::string output_;
};

// The programs the system runs are the machine's own (network, clock and hardware
// tools run as root on a cabinet): they are looked up in the system folders only, and
// run with that PATH, whatever the caller's environment says.
constexpr const char* kSystemPath = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

std::string FindSystemProgram(const char* name)
{
    if (strchr(name, '/'))
        return name;
    const char* dirs = kSystemPath;
    while (*dirs) {
        const char* end = strchr(dirs, ':');
        std::string dir(dirs, end ? size_t(end - dirs) : strlen(dirs));
        std::string full = dir + "/" + name;
        if (access(full.c_str(), X_OK) == 0)
            return full;
        if (!end)
            break;
        dirs = end + 1;
    }
    return {};
}

std::unique_ptr<RealProgram> StartReal(const char* const argv[], uint32_t limit)
{
    if (!argv || !argv[0])
        return nullptr;
    // Everything the child needs is made before the fork: it only duplicates
    // descriptors and executes.
    const std::string program = FindSystemProgram(argv[0]);
    std::vector<std::string> envText;
    for (char** e = environ; e && *e; ++e)
        if (strncmp(*e, "PATH=", 5) != 0)
            envText.push_back(*e);
    envText.push_back(std::string("PATH=") + kSystemPath);
    std::vector<char*> envp;
    for (std::string& t : envText)
        envp.push_back(t.data());
    envp.push_back(nullptr);
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0)
        return nullptr;
    pid_t pid = fork();
    if (pid < 0) {
        close(pipefd[0]);
        close(pipefd[1]);
        return nullptr;
    }
    if (pid == 0) {
        setpgid(0, 0);
        int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (in >= 0)
            dup2(in, STDIN_FILENO);
        dup2(pipefd[1], STDOUT_FILENO);
        dup2(pipefd[1], STDERR_FILENO);
        if (!program.empty())
            execve(program.c_str(), const_cast<char* const*>(argv), envp.data());
        _exit(127);
    }
    setpgid(pid, pid); // also here, so that a kill right after the start reaches the group
    close(pipefd[1]);
    fcntl(pipefd[0], F_SETFL, fcntl(pipefd[0], F_GETFL) | O_NONBLOCK);
    return std::make_unique<RealProgram>(pid, pipefd[0], limit);
}

} // namespace

void PlSetProgramRunner(PlProgramRunner runner)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_runner = std::move(runner);
}

void PlSetProgramStarter(PlProgramStarter starter)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_starter = std::move(starter);
}

std::unique_ptr<PlStartedProgram> PlStartProgram(const char* const argv[], uint32_t limit_usec)
{
    PlProgramStarter s;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        s = g_starter;
    }
    return s ? s(argv, limit_usec) : StartReal(argv, limit_usec);
}

int PlRunProgram(const char* const argv[], char* out, size_t cap, uint32_t limit_usec)
{
    PlProgramRunner r;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        r = g_runner;
    }
    if (r)
        return r(argv, out, cap);
    if (out && cap)
        out[0] = '\0';
    std::unique_ptr<RealProgram> p = StartReal(argv, limit_usec ? limit_usec : PL_PROGRAM_LIMIT_USEC);
    if (!p)
        return -1;
    int status = -1;
    while (p->Poll(&status) == 1)
        p->Await(kRunWaitMs);
    if (out && cap)
        snprintf(out, cap, "%s", p->Output().c_str());
    return status;
}

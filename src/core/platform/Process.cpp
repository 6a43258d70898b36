#include "platform/Process.h"

#include "text/TextFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace cs {
namespace {

std::string AbsoluteFromCurrent(const std::string& path) {
    if (path.empty() || path[0] == '/')
        return path;
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer))
        return path;
    return JoinPath(buffer, path);
}

// posix_spawn's helpers, released whatever happens.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    bool actionsReady = false;
    bool attributesReady = false;
    ~SpawnSetup() {
        if (actionsReady)
            posix_spawn_file_actions_destroy(&actions);
        if (attributesReady)
            posix_spawnattr_destroy(&attributes);
    }
};

} // namespace

ChildProcess::~ChildProcess() {
    if (Running())
        TerminateGroup();
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingFolder, std::string* error) {
    auto fail = [&](int code, const char* what) {
        if (error)
            *error = std::string(what) + ": " + std::strerror(code);
        return false;
    };
    if (Running())
        return fail(EBUSY, "already running");
    status_ = -1;

    // The child changes folder before exec, so a relative program must be made absolute first.
    const std::string path = AbsoluteFromCurrent(program);
    SpawnSetup setup;
    int rc = posix_spawn_file_actions_init(&setup.actions);
    if (rc != 0)
        return fail(rc, "posix_spawn_file_actions_init");
    setup.actionsReady = true;
    rc = posix_spawnattr_init(&setup.attributes);
    if (rc != 0)
        return fail(rc, "posix_spawnattr_init");
    setup.attributesReady = true;

    for (int fd = 0; fd <= 2; ++fd) {
        rc = posix_spawn_file_actions_addopen(&setup.actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                              0);
        if (rc != 0)
            return fail(rc, "posix_spawn_file_actions_addopen");
    }
    if (!workingFolder.empty()) {
        rc = posix_spawn_file_actions_addchdir_np(&setup.actions, workingFolder.c_str());
        if (rc != 0)
            return fail(rc, "posix_spawn_file_actions_addchdir_np");
    }
    rc = posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
    if (rc != 0)
        return fail(rc, "posix_spawn_file_actions_addclosefrom_np");

    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &all);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setflags(&setup.attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(path);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    rc = posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (rc != 0)
        return fail(rc, ("cannot start " + path).c_str());
    pid_ = pid;
#ifdef SYS_pidfd_open
    // Lets a wait sleep until the end itself instead of looking every few milliseconds (close-on-exec
    // by its nature). Without it the waits fall back to looking.
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
    return true;
}

void ChildProcess::Reaped(int status) {
    status_ = status;
    pid_ = -1;
    if (pidfd_ >= 0)
        close(pidfd_);
    pidfd_ = -1;
}

void ChildProcess::WaitForAny(const std::vector<ChildProcess*>& processes, int milliseconds) {
    std::vector<pollfd> fds;
    for (const ChildProcess* p : processes) {
        if (!p || !p->Running())
            continue;
        if (p->pidfd_ < 0) { // no descriptor to sleep on: look again shortly
            std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(milliseconds, 0, 2)));
            return;
        }
        fds.push_back({p->pidfd_, POLLIN, 0});
    }
    if (fds.empty())
        return;
    while (poll(fds.data(), fds.size(), std::max(milliseconds, 0)) < 0 && errno == EINTR) {
    }
}

bool ChildProcess::WaitFor(int milliseconds) {
    if (!Running())
        return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_ || (r < 0 && errno != EINTR)) {
            // Whatever it left running in its group (a background child) goes with it.
            kill(-pid_, SIGKILL);
            Reaped(r == pid_ ? status : -1);
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        WaitForAny({this}, static_cast<int>(left));
    }
}

void ChildProcess::TerminateGroup() {
    if (!Running())
        return;
    // The child leads its own group, so this reaches everything it started too.
    if (kill(-pid_, SIGKILL) != 0)
        kill(pid_, SIGKILL);
    int status = 0;
    pid_t r;
    while ((r = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    Reaped(r == pid_ ? status : -1);
}

namespace {

// The process groups of the engines being waited for, for the interrupt handler. Plain atomics: the
// handler may only read them and call kill.
constexpr int kWatchedEngines = 8;
std::atomic<pid_t> g_watched[kWatchedEngines];

} // namespace

WatchedEngine::WatchedEngine(pid_t pid) {
    for (int i = 0; i < kWatchedEngines; ++i) {
        pid_t none = 0;
        if (g_watched[i].compare_exchange_strong(none, pid)) {
            slot_ = i;
            break;
        }
    }
}

WatchedEngine::~WatchedEngine() {
    if (slot_ >= 0)
        g_watched[slot_].store(0);
}

EngineRunOutcome EndedEngineOutcome(int waitStatus) {
    EngineRunOutcome out;
    out.result = EngineRunResult::Ended;
    if (waitStatus == -1)
        return out;
    if (WIFSIGNALED(waitStatus)) {
        out.result = EngineRunResult::Crashed;
        out.detail = WTERMSIG(waitStatus);
    } else if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) != 0) {
        out.result = EngineRunResult::Failed;
        out.detail = WEXITSTATUS(waitStatus);
    }
    return out;
}

void KillRunningEngines() {
    for (auto& watched : g_watched) {
        const pid_t pid = watched.load();
        if (pid > 0)
            kill(-pid, SIGKILL);
    }
}

std::vector<std::string> EngineArguments() {
    return {"D1.dat", ">", "mirt.txt"};
}

bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

bool ResolveEngineProgram(const std::string& programFolder, const std::string& program, std::string& path,
                          std::string& error) {
    path.clear();
    if (!IsPlainFileName(program)) {
        error = "the engine \"" + program +
                "\" named by the data archive is not a file name of the program folder";
        return false;
    }
    std::string candidate = JoinPath(programFolder, program);
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = "the engine \"" + candidate + "\" is not a regular file";
        return false;
    }
    path = std::move(candidate);
    return true;
}

EngineRunResult RunEngineProcess(const std::string& program, const std::string& workingFolder,
                                 IEngineProgress* progress, std::string* error,
                                 const EngineRunSettings& settings, EngineRunOutcome* outcome) {
    EngineRunOutcome none{};
    EngineRunOutcome& out = outcome ? *outcome : none;
    out = {};
    IEngineProgress noBar;
    IEngineProgress& bar = progress ? *progress : noBar;
    bar.Begin(0, EngineRunSettings::kBarHigh, EngineRunSettings::kBarStep);

    ChildProcess engine;
    if (!engine.Start(program, EngineArguments(), workingFolder, error)) {
        bar.End();
        out.result = EngineRunResult::NotStarted;
        return out.result;
    }
    WatchedEngine watched(engine.Pid());
    EngineRunResult result = EngineRunResult::Ended;
    int position = 0;
    bool restarted = false;
    while (!engine.WaitFor(settings.sliceMilliseconds)) {
        position += EngineRunSettings::kBarStep;
        bar.Position(position);
        if (position >= EngineRunSettings::kBarHigh) {
            if (restarted) {
                engine.TerminateGroup();
                result = EngineRunResult::Terminated;
                break;
            }
            restarted = true;
            position = 0;
        }
    }
    bar.End();
    if (result == EngineRunResult::Ended)
        out = EndedEngineOutcome(engine.WaitStatus());
    else
        out.result = result;
    return out.result;
}

} // namespace cs

// The floor of the sweep benchmark: the engine run COUNT times on one input, JOBS at once, started by a
// bare loop (posix_spawn and waitpid, nothing else). Each engine runs in its own folder, given after the
// counts; the folders hold the engine's input. What this loop gains from a second processor is what the
// machine allows for runs of this size; the sweep's own ratio is measured against it.
//
//   engine_loop COUNT JOBS ENGINE FOLDER...        (at least JOBS folders)

#include <cstdio>
#include <cstdlib>
#include <limits.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

int main(int argc, char* argv[]) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: engine_loop COUNT JOBS ENGINE FOLDER...\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const int jobs = std::atoi(argv[2]);
    // The engine's path must hold inside each folder.
    char* resolved = realpath(argv[3], nullptr);
    if (!resolved) {
        std::fprintf(stderr, "engine_loop: no engine at %s\n", argv[3]);
        return 2;
    }
    const std::string engine = resolved;
    std::free(resolved);
    std::vector<std::string> folders(argv + 4, argv + argc);
    if (count < 1 || jobs < 1 || static_cast<int>(folders.size()) < jobs) {
        std::fprintf(stderr, "engine_loop: COUNT and JOBS must be positive, with a folder per job\n");
        return 2;
    }
    std::vector<bool> free(folders.size(), true);
    std::map<pid_t, size_t> running;
    int started = 0;
    int failed = 0;
    while (started < count || !running.empty()) {
        while (started < count && static_cast<int>(running.size()) < jobs) {
            size_t f = 0;
            while (!free[f])
                ++f;
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addchdir_np(&actions, folders[f].c_str());
            char* args[] = {const_cast<char*>(engine.c_str()), const_cast<char*>("D1.dat"),
                            const_cast<char*>(">"), const_cast<char*>("mirt.txt"), nullptr};
            pid_t pid = 0;
            const int rc = posix_spawn(&pid, engine.c_str(), &actions, nullptr, args, environ);
            posix_spawn_file_actions_destroy(&actions);
            if (rc != 0) {
                std::fprintf(stderr, "engine_loop: cannot start %s\n", engine.c_str());
                return 1;
            }
            free[f] = false;
            running[pid] = f;
            ++started;
        }
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0)
            break;
        auto it = running.find(pid);
        if (it == running.end())
            continue;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failed;
        free[it->second] = true;
        running.erase(it);
    }
    if (failed > 0) {
        std::fprintf(stderr, "engine_loop: %d engine runs failed\n", failed);
        return 1;
    }
    return 0;
}

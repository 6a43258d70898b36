// The floor of the sweep benchmark: the engine run once in each folder given, JOBS at once, started by a
// bare loop (posix_spawn and waitpid, nothing else); each folder holds one of the sweep's engine inputs.
// What this loop gains from a second processor is what the machine allows for these runs; the sweep's
// own ratio is measured against it.
//
//   engine_loop JOBS ENGINE FOLDER...

#include "platform/Process.h"

#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

int main(int argc, char* argv[]) {
    if (argc < 4 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: engine_loop JOBS ENGINE FOLDER...   (JOBS at least 1)\n");
        return 2;
    }
    const int jobs = std::atoi(argv[1]);
    // The engine's path must hold inside each folder.
    char* resolved = realpath(argv[2], nullptr);
    if (!resolved) {
        std::fprintf(stderr, "engine_loop: no engine at %s\n", argv[2]);
        return 2;
    }
    std::vector<std::string> arguments{resolved};
    std::free(resolved);
    // The command line the program gives its engines.
    for (const std::string& argument : cs::EngineArguments())
        arguments.push_back(argument);
    std::vector<char*> engineArgv;
    for (std::string& argument : arguments)
        engineArgv.push_back(argument.data());
    engineArgv.push_back(nullptr);

    int next = 3;
    int running = 0;
    int failed = 0;
    while (next < argc || running > 0) {
        for (; next < argc && running < jobs; ++next, ++running) {
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addchdir_np(&actions, argv[next]);
            pid_t pid = 0;
            const int rc = posix_spawn(&pid, engineArgv[0], &actions, nullptr, engineArgv.data(), environ);
            posix_spawn_file_actions_destroy(&actions);
            if (rc != 0) {
                std::fprintf(stderr, "engine_loop: cannot start %s\n", engineArgv[0]);
                return 1;
            }
        }
        int status = 0;
        if (waitpid(-1, &status, 0) < 0)
            break;
        --running;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failed;
    }
    if (failed > 0) {
        std::fprintf(stderr, "engine_loop: %d engine runs failed\n", failed);
        return 1;
    }
    return 0;
}

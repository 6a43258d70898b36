#pragma once
// Running the calculation engine: a child process started with its own argument words (never through a
// shell), waited for in slices, and stopped with everything it started when it takes too long.

#include "platform/TimingOverrides.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace cs {

// One child process in a process group of its own. Destroying a running process terminates its group
// and reaps it, so no child outlives its owner unnoticed.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program (a path; no search along PATH; a relative path is taken from the current folder)
    // with arguments as argv[1..], in workingFolder, with standard input, output and error on
    // /dev/null, no other descriptors, and the caller's environment. On failure returns false and puts
    // the reason in error.
    [[nodiscard]] bool Start(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& workingFolder, std::string* error = nullptr);

    // Waits at most milliseconds for the process to end; true when it has ended (and was reaped). The
    // rest of its process group is then killed, so nothing it started outlives it.
    [[nodiscard]] bool WaitFor(int milliseconds);

    // Waits at most milliseconds until one of processes (running ones; others are skipped) has ended,
    // without reaping it: WaitFor(0) then says which. Returns at once when one has already ended.
    static void WaitForAny(const std::vector<ChildProcess*>& processes, int milliseconds);

    // Kills the whole process group and reaps the process.
    void TerminateGroup();

    [[nodiscard]] bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // The wait status of the ended process (as waitpid gives it); -1 while running or never started.
    int WaitStatus() const { return status_; }

private:
    void Reaped(int status);

    pid_t pid_ = -1;
    int pidfd_ = -1; // becomes readable when the process ends (-1 where the system offers none)
    int status_ = -1;
};

// What the wait shows: a progress bar with range 0..200 and step 5.
class IEngineProgress {
public:
    virtual ~IEngineProgress() = default;
    // The bar appears with its range, position 0 and step (and the wait cursor).
    virtual void Begin(int /*low*/, int /*high*/, int /*step*/) {}
    // After each 100 ms slice that did not see the end: the bar's new position, to be painted now.
    virtual void Position(int /*position*/) {}
    // The bar disappears (and the cursor is restored).
    virtual void End() {}
};

enum class EngineRunResult {
    Ended,      // the engine ended by itself with exit status 0
    Failed,     // it ended with another exit status (the detail)
    Crashed,    // it was ended by a signal (the detail)
    Terminated, // still running after the last slice: its process group was killed
    NotStarted, // it could not be started
};

// How the engine ended: the result, and the exit status or signal number where one applies.
struct EngineRunOutcome {
    EngineRunResult result = EngineRunResult::NotStarted;
    int detail = 0;
};

// How an engine that ended by itself ended, from its wait status (-1: unknown, taken as a normal end).
EngineRunOutcome EndedEngineOutcome(int waitStatus);

// While it lives, the engine's process group is among those KillRunningEngines ends (up to eight at once).
class WatchedEngine {
public:
    explicit WatchedEngine(pid_t pid);
    ~WatchedEngine();
    WatchedEngine(const WatchedEngine&) = delete;
    WatchedEngine& operator=(const WatchedEngine&) = delete;

private:
    int slot_ = -1;
};

// Safe to call from a signal handler: kills the process group of every engine now being waited for, so
// that a program ended by an interrupt leaves no engine running in its working folder.
void KillRunningEngines();

struct EngineRunSettings {
    static constexpr int kSliceMilliseconds = 100;
    static constexpr int kBarHigh = 200;
    static constexpr int kBarStep = 5;
    int sliceMilliseconds = EngineSliceMilliseconds(); // tests may shorten the slices; the count stays
};

// The engine's argument words: "D1.dat", ">", "mirt.txt" (the ">" is an ordinary word).
std::vector<std::string> EngineArguments();

// A file name without any folder part: not empty, no "/" or "\\", not "." or "..".
[[nodiscard]] bool IsPlainFileName(const std::string& name);

// The engine program named in the catalogue, a file of the program folder. The data archive may come
// from anyone, so the name must be a plain file name and the file a regular one: false with the reason
// in error otherwise. A missing or non-executable file is left for the start to report.
[[nodiscard]] bool ResolveEngineProgram(const std::string& programFolder, const std::string& program,
                                        std::string& path, std::string& error);

// Starts the engine in workingFolder and waits in slices, moving the bar one step after each: it fills
// in 40 slices, starts again from 0 once, and when it fills the second time (80 slices) the engine's
// process group is terminated. error receives the reason when the engine could not be started.
// outcome, when given, also receives the exit status or signal number.
[[nodiscard]] EngineRunResult RunEngineProcess(const std::string& program, const std::string& workingFolder,
                                               IEngineProgress* progress, std::string* error = nullptr,
                                               const EngineRunSettings& settings = {},
                                               EngineRunOutcome* outcome = nullptr);

} // namespace cs

#include "platform/ParallelRunner.h"

#include "platform/FolderLock.h"
#include "text/TextFile.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <sched.h>
#include <stdlib.h>
#include <thread>
#include <vector>

namespace cs {
namespace {

using Clock = std::chrono::steady_clock;

// A folder of private run folders inside the working folder, removed with everything in it.
class PrivateFolders {
public:
    PrivateFolders(const std::string& working, int count) {
        std::string pattern = JoinPath(working, ".runs-XXXXXX");
        if (!mkdtemp(pattern.data()))
            return;
        base_ = pattern;
        for (int i = 0; i < count; ++i) {
            std::string folder = JoinPath(base_, std::to_string(i + 1));
            std::error_code error;
            if (!std::filesystem::create_directory(folder, error))
                return;
            folders_.push_back(folder);
        }
    }
    ~PrivateFolders() {
        if (base_.empty())
            return;
        std::error_code error;
        std::filesystem::remove_all(base_, error);
    }
    PrivateFolders(const PrivateFolders&) = delete;
    PrivateFolders& operator=(const PrivateFolders&) = delete;

    const std::vector<std::string>& Folders() const { return folders_; }

private:
    std::string base_;
    std::vector<std::string> folders_;
};

struct Slot {
    std::string folder;
    ChildProcess engine;
    std::unique_ptr<WatchedEngine> watched;
    std::string program; // a prepared run's engine, until it starts
    bool busy = false;
    bool waiting = false; // prepared, its engine not started yet
    bool ended = false;
    EngineRunOutcome outcome;
    std::string error;
    Clock::time_point deadline;
};

} // namespace

ParallelRunner::ParallelRunner(std::string workingFolder, int jobs)
    : working_(std::move(workingFolder)), jobs_(jobs < 1 ? 1 : jobs) {}

int ParallelRunner::DefaultJobs() {
    // The processors this process may run on (a container or taskset may offer fewer than exist).
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

bool ParallelRunner::Run(size_t count, IEngineRuns& runs, IEngineProgress* progress,
                         const EngineRunSettings& settings, std::string* busy) {
    if (count == 0)
        return true;
    IEngineProgress none;
    IEngineProgress& bar = progress ? *progress : none;

    // One run at a time uses the working folder itself, taking turns with other calculations there;
    // side by side, every engine gets a private folder, since the engine's file names are fixed. There
    // are twice as many folders as engines: a run whose engine has ended keeps its folder until the runs
    // before it are finished, and meanwhile the next engine already runs in another folder, so no
    // processor waits for a slower run ahead of it. A free folder receives the next run's input while
    // the engines run, so the next engine starts the moment one ends.
    int jobs = static_cast<int>(std::min<size_t>(static_cast<size_t>(jobs_), count));
    int folders = static_cast<int>(std::min<size_t>(static_cast<size_t>(jobs) * 2, count));
    std::unique_ptr<PrivateFolders> privateFolders;
    if (jobs > 1) {
        privateFolders = std::make_unique<PrivateFolders>(working_, folders);
        if (static_cast<int>(privateFolders->Folders().size()) != folders) {
            privateFolders.reset();
            jobs = 1;
        }
    }
    if (!privateFolders)
        folders = 1;
    // One after another in the working folder: the whole series holds its turn there.
    std::unique_ptr<FolderLock> turn;
    if (!privateFolders) {
        turn = std::make_unique<FolderLock>(working_);
        if (turn->Busy()) {
            if (busy)
                *busy = turn->BusyMessage();
            return false;
        }
    }
    std::vector<Slot> slots(static_cast<size_t>(folders));
    for (size_t i = 0; i < slots.size(); ++i)
        slots[i].folder = privateFolders ? privateFolders->Folders()[i] : working_;

    const auto slice = std::chrono::milliseconds(settings.sliceMilliseconds);
    const auto limit = slice * (2 * EngineRunSettings::kBarHigh / EngineRunSettings::kBarStep);
    bar.Begin(0, EngineRunSettings::kBarHigh, EngineRunSettings::kBarStep);
    int position = 0;
    auto nextStep = Clock::now() + slice;

    std::deque<size_t> order; // slots in the order of their runs
    size_t prepared = 0;
    size_t finished = 0;
    int running = 0;
    // Starts the prepared runs' engines, oldest first, while fewer than jobs engines run.
    auto startWaiting = [&] {
        for (size_t index : order) {
            if (running >= jobs)
                return;
            Slot& slot = slots[index];
            if (!slot.waiting)
                continue;
            slot.waiting = false;
            if (slot.engine.Start(slot.program, EngineArguments(), slot.folder, &slot.error)) {
                slot.watched = std::make_unique<WatchedEngine>(slot.engine.Pid());
                slot.ended = false;
                slot.deadline = Clock::now() + limit;
                ++running;
            }
        }
    };
    // Prepares the next run in a free folder: its engine starts as soon as a processor is free, so an
    // engine that ends is followed at once by the next, without waiting for a run to be written.
    auto prepareNext = [&] {
        if (prepared >= count || !runs.Ready(prepared))
            return false;
        auto free = std::find_if(slots.begin(), slots.end(), [](const Slot& slot) { return !slot.busy; });
        if (free == slots.end())
            return false;
        Slot& slot = *free;
        slot.busy = true;
        slot.ended = true;
        slot.outcome = {};
        slot.error.clear();
        slot.program.clear();
        slot.waiting = runs.Prepare(prepared, slot.folder, slot.program, slot.error);
        order.push_back(static_cast<size_t>(&slot - slots.data()));
        ++prepared;
        return true;
    };
    while (finished < count) {
        // Engines that ended or ran out of time, whose processors the prepared runs take at once; then
        // the oldest run's output; then the input of the runs to come; then sleep.
        const auto now = Clock::now();
        auto wake = nextStep;
        std::vector<ChildProcess*> engines;
        for (Slot& slot : slots) {
            if (!slot.busy || slot.ended)
                continue;
            if (slot.engine.WaitFor(0)) {
                slot.outcome = EndedEngineOutcome(slot.engine.WaitStatus());
            } else if (now >= slot.deadline) {
                slot.engine.TerminateGroup();
                slot.outcome = {EngineRunResult::Terminated, 0};
            } else {
                engines.push_back(&slot.engine);
                wake = std::min(wake, slot.deadline);
                continue;
            }
            slot.ended = true;
            slot.watched.reset();
            --running;
        }
        const int before = running;
        startWaiting();
        if (running != before)
            continue;
        if (!order.empty()) {
            Slot& oldest = slots[order.front()];
            if (oldest.ended && !oldest.waiting) {
                runs.Finish(finished, oldest.folder, oldest.outcome, oldest.error);
                oldest.busy = false;
                order.pop_front();
                ++finished;
                continue;
            }
        }
        if (prepareNext())
            continue;
        if (now >= nextStep) {
            position = position >= EngineRunSettings::kBarHigh ? EngineRunSettings::kBarStep
                                                               : position + EngineRunSettings::kBarStep;
            bar.Position(position);
            nextStep += slice;
            continue;
        }
        // Sleep until an engine ends, the bar's next step or the nearest time limit.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
        ChildProcess::WaitForAny(engines, static_cast<int>(std::max<long long>(left, 0)));
    }
    bar.End();
    return true;
}

} // namespace cs

#pragma once
// Runs the engine for a numbered series of calculations, several at once, each in a private folder.
//
// The caller prepares each run (its scripts and engine input) and finishes it (reads the output) on the
// calling thread, in the order of the series: run k is always prepared before run k + 1 and finished
// before run k + 1 is finished, so the files and messages that come out are in the same order as when
// the runs are made one after another. Only the engines run side by side, as separate processes.

#include "platform/Process.h"

#include <cstddef>
#include <string>

namespace cs {

// What the runner asks of the series.
class IEngineRuns {
public:
    virtual ~IEngineRuns() = default;
    // Writes run k's engine input into folder and names its engine program. False when the engine is
    // not to run for it (a script stopped it, the input could not be written); the run is then
    // finished without an engine. error may say why the program cannot run.
    virtual bool Prepare(size_t k, const std::string& folder, std::string& program, std::string& error) = 0;
    // False while run k must wait for runs before it to be finished (it starts from their answers).
    virtual bool Ready(size_t k) {
        (void)k;
        return true;
    }
    // Reads run k's output from folder. engine says how its engine ended; error why it did not start.
    virtual void Finish(size_t k, const std::string& folder, const EngineRunOutcome& engine,
                        const std::string& error) = 0;
};

class ParallelRunner {
public:
    // jobs: how many engines may run at once (1 runs them one after another in workingFolder itself).
    ParallelRunner(std::string workingFolder, int jobs);

    // The number of processors this machine offers (at least 1).
    static int DefaultJobs();

    // Runs count calculations, keeping up to jobs engines running (with up to twice as many run folders,
    // so a finished engine never waits for a slower one ahead of it, and the next runs are prepared
    // while the engines run). Each engine gets the same time as a single calculation: 80 slices of
    // settings.sliceMilliseconds from its own start, then its process group is terminated. The bar moves
    // one step per slice in which no engine ended. One run at a time takes turns with other
    // calculations in the working folder: false, with nothing run and busy saying who holds it, when
    // the folder stayed busy for the whole wait.
    [[nodiscard]] bool Run(size_t count, IEngineRuns& runs, IEngineProgress* progress = nullptr,
                           const EngineRunSettings& settings = {}, std::string* busy = nullptr);

    int Jobs() const { return jobs_; }

private:
    std::string working_;
    int jobs_;
};

} // namespace cs

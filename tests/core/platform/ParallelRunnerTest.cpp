#include "platform/ParallelRunner.h"

#include "TestArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A series whose engine copies its input to its output after a pause that makes later runs end first;
// it records the order of the calls and the folders in use at the same time.
class RecordingRuns : public cs::IEngineRuns {
public:
    explicit RecordingRuns(std::string engine) : engine_(std::move(engine)) {}

    bool Prepare(size_t k, const std::string& folder, std::string& program, std::string&) override {
        calls.push_back("prepare " + std::to_string(k));
        EXPECT_TRUE(inUse_.insert(folder).second) << "two runs share " << folder;
        folders.insert(folder);
        program = engine_;
        if (k == 2)
            return false; // no engine for this one
        std::ofstream(folder + "/D1.dat") << k << "\n";
        return true;
    }
    bool Ready(size_t k) override { return !ready || ready(k); }
    void Finish(size_t k, const std::string& folder, const cs::EngineRunOutcome& engine,
                const std::string&) override {
        calls.push_back("finish " + std::to_string(k));
        inUse_.erase(folder);
        results.push_back(engine.result);
        outputs.push_back(engine.result == cs::EngineRunResult::Ended ? ReadAll(folder + "/mirt.txt") : "");
    }

    std::function<bool(size_t)> ready; // none: every run is ready
    std::vector<std::string> calls;
    std::vector<cs::EngineRunResult> results;
    std::vector<std::string> outputs;
    std::set<std::string> folders;

private:
    std::string engine_;
    std::set<std::string> inUse_;
};

class ParallelRunnerTest : public ::testing::Test {
protected:
    ParallelRunnerTest() { fs::create_directories(work_); }
    std::string Engine(const std::string& body) {
        const std::string path = dir_.File("engine.sh");
        std::ofstream(path) << "#!/bin/sh\n" << body;
        chmod(path.c_str(), 0755);
        return path;
    }
    testutil::TempDir dir_;
    std::string work_ = dir_.File("work");
};

TEST_F(ParallelRunnerTest, RunsArePreparedAndFinishedInOrderWhateverOrderTheEnginesEnd) {
    // Run 0 is the slowest, so later engines end first. Each engine notes how many engines were running
    // when it started (itself included) after its copy of the input.
    const std::string running = dir_.File("running");
    fs::create_directories(running);
    const std::string engine = Engine("touch \"" + running +
                                      "/$$\"\nn=$(cat D1.dat)\n[ \"$n\" = 0 ] && sleep 0.3\n"
                                      "{ cat D1.dat; ls \"" +
                                      running + "\" | wc -l; } > mirt.txt\nrm \"" + running + "/$$\"\n");
    for (int jobs : {1, 2}) {
        SCOPED_TRACE(jobs);
        RecordingRuns runs(engine);
        EXPECT_TRUE(cs::ParallelRunner(work_, jobs).Run(5, runs));
        std::vector<std::string> finishes;
        size_t prepared = 0;
        size_t preparedBeforeFirstFinish = 0;
        for (const std::string& call : runs.calls) {
            if (call.rfind("finish", 0) == 0) {
                if (finishes.empty())
                    preparedBeforeFirstFinish = prepared;
                finishes.push_back(call);
                // A run is prepared before it is finished, and never more than two folders per engine
                // ahead.
                EXPECT_LT(finishes.size() - 1, prepared);
                EXPECT_LE(prepared - (finishes.size() - 1), static_cast<size_t>(jobs == 1 ? 1 : 2 * jobs));
            } else {
                ++prepared;
            }
        }
        EXPECT_EQ(finishes,
                  (std::vector<std::string>{"finish 0", "finish 1", "finish 2", "finish 3", "finish 4"}));
        // Never more engines at once than jobs, and the fast runs went on while run 0 was still running.
        for (size_t k : {0u, 1u, 3u, 4u}) {
            std::istringstream out(runs.outputs[k]);
            size_t n = 0, atOnce = 0;
            out >> n >> atOnce;
            EXPECT_EQ(n, k);
            EXPECT_GE(atOnce, 1u);
            EXPECT_LE(atOnce, static_cast<size_t>(jobs)) << "run " << k;
        }
        EXPECT_EQ(runs.outputs[2], "");
        EXPECT_EQ(preparedBeforeFirstFinish, jobs == 1 ? 1u : 4u);
        EXPECT_EQ(runs.results[2], cs::EngineRunResult::NotStarted);
        // One engine at a time runs in the working folder itself; several each get private folders
        // (two per engine), removed afterwards.
        EXPECT_EQ(runs.folders.size(), jobs == 1 ? 1u : 4u);
        EXPECT_EQ(runs.folders.count(work_), jobs == 1 ? 1u : 0u);
        for (const auto& entry : fs::directory_iterator(work_))
            EXPECT_EQ(entry.path().filename().string().rfind(".runs-", 0), std::string::npos);
    }
}

TEST_F(ParallelRunnerTest, ARunThatBuildsOnAnEarlierOneWaitsForItsFinishWhileOthersGoOn) {
    // Run 0 is slow; runs 3 and 4 start from its answer, runs 1 and 2 do not.
    const std::string engine = Engine("[ \"$(cat D1.dat)\" = 0 ] && sleep 0.3\ncp D1.dat mirt.txt\n");
    for (int jobs : {1, 2}) {
        SCOPED_TRACE(jobs);
        RecordingRuns runs(engine);
        runs.ready = [&](size_t k) {
            return k < 3 || std::find(runs.calls.begin(), runs.calls.end(), "finish 0") != runs.calls.end();
        };
        EXPECT_TRUE(cs::ParallelRunner(work_, jobs).Run(5, runs));
        auto at = [&](const std::string& call) {
            return std::find(runs.calls.begin(), runs.calls.end(), call) - runs.calls.begin();
        };
        EXPECT_LT(at("finish 0"), at("prepare 3"));
        if (jobs > 1) { // the others went on meanwhile
            EXPECT_LT(at("prepare 1"), at("finish 0"));
        }
        EXPECT_EQ(runs.outputs[3], "3\n");
        EXPECT_EQ(runs.outputs[4], "4\n");
    }
}

TEST_F(ParallelRunnerTest, EachEngineGetsItsOwnTimeLimit) {
    // Every engine but run 1 ends at once; run 1 never does and is stopped after 80 slices of its own.
    const std::string engine = Engine("[ \"$(cat D1.dat)\" = 1 ] && exec sleep 1000\ncp D1.dat mirt.txt\n");
    cs::EngineRunSettings slices;
    slices.sliceMilliseconds = 5;
    RecordingRuns runs(engine);
    EXPECT_TRUE(cs::ParallelRunner(work_, 2).Run(4, runs, nullptr, slices));
    EXPECT_EQ(runs.results, (std::vector<cs::EngineRunResult>{
                                cs::EngineRunResult::Ended, cs::EngineRunResult::Terminated,
                                cs::EngineRunResult::NotStarted, cs::EngineRunResult::Ended}));
}

TEST_F(ParallelRunnerTest, AnEngineThatCannotStartIsFinishedWithoutOutput) {
    RecordingRuns runs(dir_.File("no-such-engine"));
    EXPECT_TRUE(cs::ParallelRunner(work_, 2).Run(2, runs));
    EXPECT_EQ(runs.results, (std::vector<cs::EngineRunResult>{cs::EngineRunResult::NotStarted,
                                                              cs::EngineRunResult::NotStarted}));
}

} // namespace

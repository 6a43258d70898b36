// Engine runs that need more than one step or a look at the processes afterwards: an engine that never
// ends, and a calculation repeated after the engine has gone.

#include "PipelineSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

using namespace clitest;

const std::string kPipelineFixtures = std::string(COILSIZER_FIXTURES) + "/pipeline";
const std::string kOkOutput = "RESULTS\n 36000,27000,55.37,12,250,36000,0.4567,1.5\n@";

// Gone, or a zombie that only waits for its new parent to reap it: either way no longer running.
bool ProcessGone(int pid) {
    const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    if (stat.empty())
        return true;
    const size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z';
}

// A killed process takes a moment to die on a busy machine: allow it two seconds.
bool ProcessEnded(const std::string& pidText) {
    const int pid = std::atoi(pidText.c_str());
    if (pid <= 0)
        return false;
    for (int i = 0; i < 200; ++i) {
        if (ProcessGone(pid))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class PipelineEngineRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(box.BuildArchive(kPipelineFixtures + "/archive"));
        box.WriteEngine("now");
        CliResult made = box.Run({"new", "Test Coil - British", "-o", box.Sheet()});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    std::string ExpectedResults() const {
        return ReadAll(kPipelineFixtures + "/cases/calc-british/expected.stdout");
    }

    Sandbox box;
};

// The engine writes its output and then never ends (nor does the child it started): after the bar has
// filled twice its whole process group is killed, and what it left is not read.
TEST_F(PipelineEngineRun, EngineThatNeverEndsIsTerminatedAndItsOutputNotRead) {
    box.WriteEngine("forever");
    box.SetEngineOutput("RESULTS\n 36000,27000,55.37,12,250,36000,0.4567,1.5,");
    const auto start = std::chrono::steady_clock::now();
    const CliResult r = box.Run({"calc", box.Sheet()});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "Error: The calculation engine did not finish within 8 seconds and was stopped.\\nNo results "
              "were read.\n");
    // 80 slices of 100 ms: the tool cannot have given up on the engine before that.
    EXPECT_GE(seconds, 7.9);
    const std::string enginePid = ReadAll(box.Work() + "/engine.pid");
    const std::string childPid = ReadAll(box.Work() + "/child.pid");
    ASSERT_FALSE(enginePid.empty());
    ASSERT_FALSE(childPid.empty());
    EXPECT_TRUE(ProcessEnded(enginePid)) << "engine " << enginePid;
    EXPECT_TRUE(ProcessEnded(childPid)) << "engine's child " << childPid;
    // Leave nothing behind should the check above have failed.
    kill(std::atoi(childPid.c_str()), SIGKILL);
}

// Ctrl-C while the engine runs: the engine and what it started end with the tool, and the working
// folder is free at once for the next calculation.
TEST_F(PipelineEngineRun, InterruptEndsTheEngineAndReleasesTheFolder) {
    box.WriteEngine("forever");
    box.SetEngineOutput(kOkOutput);
    std::vector<std::string> words{CliPath(),    "--program-dir", box.Program(), "--data",   box.DataFile(),
                                   "--work-dir", box.Work(),      "calc",        box.Sheet()};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t tool = -1;
    ASSERT_EQ(posix_spawn(&tool, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    const std::string childPidFile = box.Work() + "/child.pid";
    for (int i = 0; i < 1000 && ReadAll(childPidFile).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string enginePid = ReadAll(box.Work() + "/engine.pid");
    const std::string childPid = ReadAll(childPidFile);
    ASSERT_FALSE(childPid.empty()) << "the engine never started";

    kill(tool, SIGINT);
    int status = 0;
    while (waitpid(tool, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_TRUE(ProcessEnded(enginePid)) << "engine " << enginePid;
    EXPECT_TRUE(ProcessEnded(childPid)) << "engine's child " << childPid;
    kill(std::atoi(childPid.c_str()), SIGKILL);

    box.WriteEngine("now");
    const auto start = std::chrono::steady_clock::now();
    const CliResult again = box.Run({"calc", box.Sheet()});
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, ExpectedResults());
}

// Two calculations in a row, the engine gone the second time: the first run's output is not shown
// again (it is removed before the engine starts), and standard error says why the engine did not run.
TEST_F(PipelineEngineRun, MissingEngineShowsNoEarlierResults) {
    box.SetEngineOutput(kOkOutput);
    const CliResult first = box.Run({"calc", box.Sheet()});
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(first.out, ExpectedResults());

    box.RemoveEngine();
    box.SetEngineOutput("RESULTS\n 1,2,3,4,5,6,7,8\n@"); // would differ, were any engine to run
    const CliResult second = box.Run({"calc", box.Sheet()});
    EXPECT_EQ(second.status, 4);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(
        box.Neutral(second.err),
        "Error: The calculation engine could not be started:\\ncannot start $PROGRAM/engine: No such file "
        "or directory\\nNo results were read.\n");
    EXPECT_FALSE(fs::exists(box.Work() + "/mirt.txt"));
}

// An engine file that exists but cannot be executed is no engine either.
TEST_F(PipelineEngineRun, EngineWithoutExecutePermissionCountsAsMissing) {
    box.SetEngineOutput(kOkOutput);
    chmod((box.Program() + "/engine").c_str(), 0644);
    const CliResult r = box.Run({"calc", box.Sheet()});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(box.Neutral(r.err), "Error: The calculation engine could not be started:\\ncannot start "
                                  "$PROGRAM/engine: Permission denied\\nNo results were read.\n");
}

// The engine starts in the working folder with the caller's environment, its standard streams on
// /dev/null and none of the tool's other descriptors (the open data archive among them).
TEST_F(PipelineEngineRun, EngineGetsTheWorkingFolderTheEnvironmentAndNoOtherDescriptors) {
    box.SetEngineOutput(kOkOutput);
    const std::string script =
        "#!/bin/sh\n"
        "pwd > probe.txt\n"
        "echo \"mark=$COILSIZER_PIPELINE_MARK\" >> probe.txt\n"
        "for fd in 3 4 5 6 7 8 9; do [ -e /proc/$$/fd/$fd ] && echo \"open $fd\" >> probe.txt; done\n"
        "[ \"$(readlink /proc/$$/fd/1)\" = /dev/null ] && echo 'stdout null' >> probe.txt\n"
        "cp '" +
        box.OutputSource() + "' \"$3\"\n";
    WriteAll(box.Program() + "/engine", script);
    chmod((box.Program() + "/engine").c_str(), 0755);
    setenv("COILSIZER_PIPELINE_MARK", "seen", 1);
    const CliResult r = box.Run({"calc", box.Sheet()});
    unsetenv("COILSIZER_PIPELINE_MARK");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(box.Work() + "/probe.txt"),
              fs::canonical(box.Work()).string() + "\nmark=seen\nstdout null\n");
}

// A working folder that does not exist is refused before anything runs.
TEST_F(PipelineEngineRun, UnwritableWorkingFolderStopsBeforeTheEngine) {
    box.SetEngineOutput(kOkOutput);
    const std::string missing = box.Work() + "/missing";
    const CliResult r = RunProgram(CliPath(),
                                   {"--program-dir", box.Program(), "--data", box.DataFile(), "--work-dir",
                                    missing, "calc", box.Sheet()},
                                   box.Work());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(box.Neutral(r.err),
              "coilsizer-cli: the working folder \"$WORK/missing\" does not exist; nothing was calculated\n");
    EXPECT_FALSE(fs::exists(box.Work() + "/engine-input.txt")) << "the engine ran";
}

// Two calculations in one working folder take turns: the first engine writes its output at once and
// keeps running; the second calculation, started meanwhile, must not let its engine overwrite that
// output before the first has read it.
TEST_F(PipelineEngineRun, CalculationsSharingAWorkingFolderTakeTurns) {
    Sandbox other;
    ASSERT_TRUE(other.BuildArchive(kPipelineFixtures + "/archive"));
    other.WriteEngine("now");
    ASSERT_EQ(other.Run({"new", "Test Coil - British", "-o", other.Sheet()}).status, 0);
    other.SetEngineOutput("RESULTS\n 1,2,3,4,5,6,7,8\n@");
    const CliResult alone = other.Run({"calc", other.Sheet()});
    ASSERT_EQ(alone.status, 0) << alone.err;
    ASSERT_NE(alone.out, ExpectedResults());

    box.WriteEngine("hold");
    box.SetEngineOutput(kOkOutput);
    CliResult first;
    std::thread firstRun([&] { first = box.Run({"calc", box.Sheet()}); });
    const std::string holding = box.Work() + "/engine-holding";
    for (int i = 0; i < 1000 && !fs::exists(holding); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(holding)) << "the first engine never started";
    const CliResult second = other.Run({"calc", other.Sheet()}, box.Work());
    firstRun.join();

    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, ExpectedResults());
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, alone.out);
}

} // namespace

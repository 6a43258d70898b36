// What the tool writes never replaces what it should not: a read-only worksheet, the worksheet itself
// named as an output, a pipe in place of an output file. And nothing the engine started outlives it.

#include "PipelineSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

namespace {

using namespace clitest;

const std::string kPipelineFixtures = std::string(COILSIZER_FIXTURES) + "/pipeline";
const std::string kOkOutput = "RESULTS\n 36000,27000,55.37,12,250,36000,0.4567,1.5\n@";

class SavedOutputs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(box.BuildArchive(kPipelineFixtures + "/archive"));
        box.WriteEngine("now");
        box.SetEngineOutput(kOkOutput);
        CliResult made = box.Run({"new", "Test Coil - British", "-o", box.Sheet()});
        ASSERT_EQ(made.status, 0) << made.err;
        sheet = ReadAll(box.Sheet());
    }

    Sandbox box;
    std::string sheet;
};

TEST_F(SavedOutputs, OutputsThatWouldReplaceTheWrongFileAreRefused) {
    const std::string dir = fs::path(box.Sheet()).parent_path().string();
    const std::string fifo = dir + "/pipe.html";
    const std::string link = dir + "/same.html";
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::function<void()> prepare;
        const char* err;
    } cases[] = {
        {"read-only worksheet",
         {"set", box.Sheet(), "1=5"},
         [&] { chmod(box.Sheet().c_str(), 0444); },
         "is read-only"},
        {"sweep into the worksheet",
         {"sweep", box.Sheet(), "--field", "X", "--values", "1", "-o", box.Sheet()},
         [] {},
         "is the worksheet itself"},
        {"export into the worksheet",
         {"export", box.Sheet(), "-o", box.Sheet()},
         [] {},
         "is the worksheet itself"},
        {"report into a link to the worksheet",
         {"report", box.Sheet(), "-o", link},
         [&] { fs::create_symlink(box.Sheet(), link); },
         "is the worksheet itself"},
        {"report into a pipe",
         {"report", box.Sheet(), "-o", fifo},
         [&] { mkfifo(fifo.c_str(), 0600); },
         "Can't Open File"},
        {"sweep into a pipe",
         {"sweep", box.Sheet(), "--field", "Entering air temperature", "--values", "1", "-o", fifo},
         [&] { mkfifo(fifo.c_str(), 0600); },
         "Can't Write OutputFile"},
    };
    for (const auto& c : cases) {
        fs::remove(fifo);
        fs::remove(link);
        chmod(box.Sheet().c_str(), 0644);
        c.prepare();
        // A reader on the pipe, so that a tool that did write into it would not hang the test.
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        const CliResult r = box.Run(c.args);
        if (reader >= 0)
            close(reader);
        EXPECT_EQ(r.status, 2) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(ReadAll(box.Sheet()), sheet) << c.what << ": the worksheet changed";
    }
}

// The engine ends but leaves a child running in the background: the child is ended with it.
TEST_F(SavedOutputs, EnginesBackgroundChildIsEndedWithIt) {
    WriteAll(box.Program() + "/engine",
             "#!/bin/sh\nsleep 1000 &\necho $! > child.pid\ncp '" + box.OutputSource() + "' \"$3\"\n");
    chmod((box.Program() + "/engine").c_str(), 0755);
    const CliResult r = box.Run({"calc", box.Sheet()});
    EXPECT_EQ(r.status, 0) << r.err;
    const int child = std::atoi(ReadAll(box.Work() + "/child.pid").c_str());
    ASSERT_GT(child, 0);
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        const std::string stat = ReadAll("/proc/" + std::to_string(child) + "/stat");
        const size_t paren = stat.rfind(')');
        gone =
            stat.empty() || (paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z');
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the engine's child " << child << " outlived it";
    if (!gone)
        kill(child, SIGKILL);
}

} // namespace

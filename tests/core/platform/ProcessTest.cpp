/*
 * Exercises the engine-process layer: RunEngineProcess on small /bin/sh scripts written by the
 * EngineRunTest fixture, ResolveEngineProgram's vetting of program names, the ChildProcess
 * destructor, and the environment overrides of the wait timings. Engines report what they observe
 * by writing mirt.txt in the working folder, which the tests read back with ReadAll. Each run's
 * Begin, Position and End calls land in a RecordingProgress, where the tests compare them with the
 * expected slice counting.
 */
#include "platform/Process.h"

#include "TestArchive.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the file's bytes; a missing or unreadable file gives an empty string, which the /proc
// probe in the endless-engine test takes to mean the child is gone.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Records what the wait showed.
struct RecordingProgress : cs::IEngineProgress {
    void Begin(int low, int high, int step) override { begun = {low, high, step}; }
    void Position(int position) override { positions.push_back(position); }
    // A counter rather than a flag, so tests can require exactly one End, even for a run that
    // never started.
    void End() override { ++ended; }
    std::vector<int> begun;
    std::vector<int> positions;
    int ended = 0;
};

// A working folder whose name needs quoting in a shell, and engines written as shell scripts.
class EngineRunTest : public ::testing::Test {
protected:
    // A run that handed this path to a shell unquoted would split it at the space or execute $(x),
    // and the engine's pwd would then not match work_.
    EngineRunTest() {
        work_ = dir_.File("work folder; $(x)");
        std::filesystem::create_directories(work_);
    }
    // Writes body after a #!/bin/sh line, replacing any earlier script of that name, with mode
    // 0755, or 0644 so that starting it must fail; returns the full path.
    std::string Engine(const std::string& name, const std::string& body, bool executable = true) {
        const std::string path = dir_.File(name);
        std::ofstream(path) << "#!/bin/sh\n" << body;
        chmod(path.c_str(), executable ? 0755 : 0644);
        return path;
    }
    testutil::TempDir dir_;
    std::string work_;
};

// The script logs its argument count and first three arguments, its working folder, where
// descriptors 0 to 2 point, whether the test's descriptor was inherited, and whether it leads its
// own process group.
TEST_F(EngineRunTest, EngineSeesItsWordsFolderAndNothingElse) {
    // A descriptor the test leaves inheritable, and an environment variable to find it.
    const int leaked = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    setenv("COILSIZER_TEST_FD", std::to_string(leaked).c_str(), 1);
    // Field 5 of /proc/PID/stat is the process-group id; it equals $$ only when the engine is the
    // leader of its own group.
    const std::string engine = Engine(
        "engine.sh", "if [ -e /proc/$$/fd/$COILSIZER_TEST_FD ]; then fds=leaked; else fds=closed; fi\n"
                     "links=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
                     "[ \"$(cut -d' ' -f5 /proc/$$/stat)\" = \"$$\" ] && group=own-group\n"
                     "printf '%s|' \"$#\" \"$1\" \"$2\" \"$3\" > mirt.txt\n"
                     "printf '\\n%s\\n%s\\n%s\\n%s\\n' \"$(pwd)\" \"$links\" $fds $group >> mirt.txt\n");
    RecordingProgress progress;
    std::string error;
    EXPECT_EQ(cs::RunEngineProcess(engine, work_, &progress, &error), cs::EngineRunResult::Ended) << error;
    close(leaked);
    unsetenv("COILSIZER_TEST_FD");
    // The three words arrive verbatim, with > as a plain argument, and all standard descriptors
    // lead to /dev/null.
    EXPECT_EQ(ReadAll(work_ + "/mirt.txt"),
              "3|D1.dat|>|mirt.txt|\n" + work_ + "\n/dev/null\n/dev/null\n/dev/null\nclosed\nown-group\n");
    EXPECT_FALSE(std::filesystem::exists(work_ + "/D1.dat")); // ">" redirected nothing
    // A range of 0 to 200 in steps of 5 gives 40 positions per pass.
    EXPECT_EQ(progress.begun, (std::vector<int>{0, 200, 5}));
    EXPECT_EQ(progress.ended, 1);
}

TEST_F(EngineRunTest, RelativeProgramResolvesAgainstProgramFolder) {
    Engine("rel.sh", "echo ran > mirt.txt\n");
    std::string path, error;
    // A bare name is joined with the program folder, and the result can be run directly; the
    // progress sink may be null and the error pointer omitted.
    ASSERT_TRUE(cs::ResolveEngineProgram(dir_.Path(), "rel.sh", path, error)) << error;
    EXPECT_EQ(path, dir_.File("rel.sh"));
    EXPECT_EQ(cs::RunEngineProcess(path, work_, nullptr), cs::EngineRunResult::Ended);
    EXPECT_EQ(ReadAll(work_ + "/mirt.txt"), "ran\n");
}

// The data archive names the engine: only a regular file of the program folder is taken. A missing
// file is left for the start to report as such.
TEST_F(EngineRunTest, EngineNameFromTheArchiveIsAPlainFileOfTheProgramFolder) {
    Engine("rel.sh", "exit 0\n");
    std::filesystem::create_directories(dir_.File("sub"));
    mkfifo(dir_.File("pipe").c_str(), 0600);
    const struct {
        const char* name;
        bool taken;
        const char* reason;
    } cases[] = {
        {"rel.sh", true, ""},
        {"absent", true, ""},
        {"/bin/sh", false, "not a file name of the program folder"},
        {"../rel.sh", false, "not a file name of the program folder"},
        {"sub/../rel.sh", false, "not a file name of the program folder"},
        {"..", false, "not a file name of the program folder"},
        {"", false, "not a file name of the program folder"},
        {"sub\\x", false, "not a file name of the program folder"},
        {"sub", false, "not a regular file"},
        {"pipe", false, "not a regular file"},
    };
    // For taken names the reason is empty and find("") returns 0, so any error text passes;
    // refused names must carry the reason and leave path empty.
    for (const auto& c : cases) {
        std::string path, error;
        EXPECT_EQ(cs::ResolveEngineProgram(dir_.Path(), c.name, path, error), c.taken) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(path.empty(), !c.taken) << c.name;
    }
}

// A missing file, a file without execute permission, a folder, and a nonexistent working folder
// each give NotStarted with an error text and no positions, yet exactly one End.
TEST_F(EngineRunTest, EngineThatCannotStart) {
    const struct {
        std::string program;
        std::string folder;
    } cases[] = {
        {dir_.File("absent"), work_},
        {Engine("plain.sh", "exit 0\n", false), work_},
        {dir_.Path(), work_}, // a folder
        {Engine("ok.sh", "exit 0\n"), dir_.File("no-such-folder")},
    };
    for (const auto& c : cases) {
        RecordingProgress progress;
        std::string error;
        EXPECT_EQ(cs::RunEngineProcess(c.program, c.folder, &progress, &error),
                  cs::EngineRunResult::NotStarted)
            << c.program;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(progress.positions.empty());
        EXPECT_EQ(progress.ended, 1);
    }
}

// How the engine ended decides whether its output may be read at all.
TEST_F(EngineRunTest, ExitStatusAndSignalAreReported) {
    const struct {
        const char* body;
        cs::EngineRunResult result;
        int detail;
    } cases[] = {
        {"exit 0\n", cs::EngineRunResult::Ended, 0},
        {"echo partial > mirt.txt\nexit 3\n", cs::EngineRunResult::Failed, 3},
        {"echo partial > mirt.txt\nkill -SEGV $$\n", cs::EngineRunResult::Crashed, SIGSEGV},
        {"kill -ABRT $$\n", cs::EngineRunResult::Crashed, SIGABRT},
    };
    for (const auto& c : cases) {
        cs::EngineRunOutcome outcome;
        EXPECT_EQ(cs::RunEngineProcess(Engine("status.sh", c.body), work_, nullptr, nullptr, {}, &outcome),
                  c.result)
            << c.body;
        EXPECT_EQ(outcome.result, c.result) << c.body;
        EXPECT_EQ(outcome.detail, c.detail) << c.body;
    }
}

// The wait's slices are shortened (the count stays): a slow engine takes a few of them.
TEST_F(EngineRunTest, SlowEngineMovesTheBar) {
    // A 0.3 second engine against 20 ms slices lasts roughly 15 slices, each reported as the next
    // multiple of 5.
    const std::string engine = Engine("slow.sh", "sleep 0.3\necho done > mirt.txt\n");
    RecordingProgress progress;
    cs::EngineRunSettings slices;
    slices.sliceMilliseconds = 20;
    EXPECT_EQ(cs::RunEngineProcess(engine, work_, &progress, nullptr, slices), cs::EngineRunResult::Ended);
    EXPECT_EQ(ReadAll(work_ + "/mirt.txt"), "done\n");
    ASSERT_FALSE(progress.positions.empty());
    for (size_t i = 0; i < progress.positions.size(); ++i)
        EXPECT_EQ(progress.positions[i], static_cast<int>(5 * (i + 1)));
}

// 80 shortened slices (the command-line tests wait the real 8 seconds once).
TEST_F(EngineRunTest, EndlessEngineIsTerminatedWithItsChildren) {
    const std::string engine = Engine("endless.sh", "sleep 1000 &\necho $! > child.pid\n"
                                                    "echo partial > mirt.txt\nwhile :; do sleep 1; done\n");
    RecordingProgress progress;
    cs::EngineRunSettings slices;
    slices.sliceMilliseconds = 10;
    EXPECT_EQ(cs::RunEngineProcess(engine, work_, &progress, nullptr, slices),
              cs::EngineRunResult::Terminated);
    // Two full passes of 5 to 200 make the 80 positions after which the run is stopped and
    // reported as Terminated.
    std::vector<int> expected;
    for (int round = 0; round < 2; ++round)
        for (int p = 5; p <= 200; p += 5)
            expected.push_back(p);
    EXPECT_EQ(progress.positions, expected);
    EXPECT_EQ(progress.ended, 1);
    EXPECT_EQ(ReadAll(work_ + "/mirt.txt"), "partial\n");

    // The background child went with the group (gone, or a zombie waiting for its new parent).
    const int child = std::atoi(ReadAll(work_ + "/child.pid").c_str());
    ASSERT_GT(child, 0);
    bool alive = false;
    // Polls up to 100 times at 10 ms, about one second, for the child to leave /proc or show state
    // Z.
    for (int i = 0; i < 100; ++i) {
        const std::string stat = ReadAll("/proc/" + std::to_string(child) + "/stat");
        // The state letter follows the last ')' and a space; searching from the last parenthesis
        // copes with a command name that contains one.
        const size_t close = stat.rfind(')');
        alive =
            !stat.empty() && close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
        if (!alive)
            break;
        usleep(10000);
    }
    EXPECT_FALSE(alive);
    if (alive)
        kill(child, SIGKILL);
}

TEST(ChildProcessTest, DestructorStopsARunningChild) {
    pid_t pid = -1;
    {
        cs::ChildProcess child;
        ASSERT_TRUE(child.Start("/bin/sleep", {"1000"}, "/"));
        pid = child.Pid();
        // WaitFor(10) returning false shows sleep is still running when the scope ends, so the
        // destructor has to stop and reap it.
        EXPECT_FALSE(child.WaitFor(10));
    }
    EXPECT_NE(kill(pid, 0), 0); // reaped: the pid no longer names our child
}

// The environment may only shorten the engine's slice and the folder wait, never lengthen them or set
// them to nonsense.
TEST(TimingOverrides, OnlyShortenTheWaits) {
    struct Case {
        const char* text; // nullptr: unset
        int slice;
        int lockWait;
    } cases[] = {
        {nullptr, 100, 5000}, {"", 100, 5000},    {"20", 20, 20},       {"0", 100, 0},
        {"100", 100, 100},    {"500", 100, 500},  {"99999", 100, 5000}, {"-5", 100, 5000},
        {"20ms", 100, 5000},  {" 20", 100, 5000},
    };
    // Traced cases: "20" shortens both waits; "500" is longer than the slice default of 100, so
    // only the folder wait takes it; "0" is refused for the slice but gives a zero folder wait;
    // "99999", "-5", "20ms" and " 20" leave both defaults.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(unset)");
        for (const char* name : {"COILSIZER_ENGINE_SLICE_MS", "COILSIZER_LOCK_WAIT_MS"}) {
            if (c.text)
                setenv(name, c.text, 1);
            else
                unsetenv(name);
        }
        EXPECT_EQ(cs::EngineSliceMilliseconds(), c.slice);
        // A default-constructed EngineRunSettings reads the variable too, so runs that pass no
        // settings still get the override.
        EXPECT_EQ(cs::EngineRunSettings{}.sliceMilliseconds, c.slice);
        EXPECT_EQ(cs::FolderLockWaitMilliseconds(), c.lockWait);
    }
    unsetenv("COILSIZER_ENGINE_SLICE_MS");
    unsetenv("COILSIZER_LOCK_WAIT_MS");
}

} // namespace

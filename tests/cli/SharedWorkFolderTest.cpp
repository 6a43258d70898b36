// A working folder shared by two users: the lock on it holds between them, a busy folder is waited for
// a few seconds and then named with its holder, and a program folder of another user is not used as
// the working folder.

#include "PipelineSupport.h"

#include "platform/ProgramFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <pwd.h>
#include <spawn.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace clitest;

const std::string kPipelineFixtures = std::string(COILSIZER_FIXTURES) + "/pipeline";
const std::string kOkOutput = "RESULTS\n 36000,27000,55.37,12,250,36000,0.4567,1.5\n@";

// Starts "flock" as user nobody: it takes the lock on folder, leaves a mark and keeps the lock for the
// given seconds. Returns its process id (the leader of a process group of its own, so that killing the
// group also ends the shell and its sleep, which would otherwise keep the test's output open) once the
// lock is held, -1 when that cannot be arranged.
pid_t HoldLockAsNobody(const std::string& folder, int seconds) {
    const std::string mark = folder + "/held-by-nobody";
    std::vector<std::string> words{"/usr/bin/setpriv",
                                   "--reuid=nobody",
                                   "--regid=nogroup",
                                   "--clear-groups",
                                   "/usr/bin/flock",
                                   "-n",
                                   folder,
                                   "/bin/sh",
                                   "-c",
                                   "touch '" + mark + "'; sleep " + std::to_string(seconds)};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0)
        return -1;
    for (int i = 0; i < 500 && !fs::exists(mark); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!fs::exists(mark)) {
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

TEST(SharedWorkFolder, LockHoldsBetweenUsersAndNamesItsHolder) {
    if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv") || !fs::exists("/usr/bin/flock") ||
        !getpwnam("nobody"))
        GTEST_SKIP() << "needs root, setpriv, flock and the user nobody";
    struct Case {
        int holdSeconds;
        int status;
        const char* err; // part of standard error; "" for none at all
    } cases[] = {
        {1, 0, ""},             // freed within the wait: the calculation goes ahead
        {30, 3, "user nobody"}, // held throughout: a message naming the holder, no results
    };
    // The wait shortened from 5 s to 2 s: long enough for the first holder, short for the second.
    setenv("COILSIZER_LOCK_WAIT_MS", "2000", 1);
    for (const auto& c : cases) {
        Sandbox box;
        ASSERT_TRUE(box.BuildArchive(kPipelineFixtures + "/archive"));
        box.WriteEngine("now");
        box.SetEngineOutput(kOkOutput);
        ASSERT_EQ(box.Run({"new", "Test Coil - British", "-o", box.Sheet()}).status, 0);
        // A folder every user may write in, as a shared working folder is.
        chmod(fs::path(box.Work()).parent_path().c_str(), 0755);
        chmod(box.Work().c_str(), 0777);

        const pid_t holder = HoldLockAsNobody(box.Work(), c.holdSeconds);
        ASSERT_GT(holder, 0) << "cannot hold the lock as nobody";
        const auto start = std::chrono::steady_clock::now();
        const CliResult r = box.Run({"calc", box.Sheet()});
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        kill(-holder, SIGKILL);
        waitpid(holder, nullptr, 0);

        EXPECT_EQ(r.status, c.status) << c.holdSeconds << " s: " << r.err;
        if (*c.err == 0) {
            EXPECT_EQ(r.err, "");
            EXPECT_GE(seconds, 0.5) << "the calculation did not wait for the lock";
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("is in use"), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_LT(seconds, 20) << "waited far longer than a few seconds";
            EXPECT_FALSE(fs::exists(box.Work() + "/engine-input.txt")) << "the engine ran anyway";
        }
    }
    unsetenv("COILSIZER_LOCK_WAIT_MS");
}

// The default working folder: the program folder only when it is the user's own.
TEST(SharedWorkFolder, ProgramFolderOfAnotherUserIsNotTheWorkingFolder) {
    testutil::TempDir dir;
    const std::string program = dir.File("program");
    fs::create_directories(program);
    chmod(program.c_str(), 0777);
    setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);
    EXPECT_EQ(cs::ProgramFolders::DefaultWorkingFolder(program), program);
    if (geteuid() == 0) {
        struct passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(chown(program.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        EXPECT_EQ(cs::ProgramFolders::DefaultWorkingFolder(program), dir.File("state") + "/coilsizer");
    }
    unsetenv("XDG_STATE_HOME");
}

} // namespace

// Saving over an existing file keeps what makes it that file: its mode, its symbolic link, its hard
// links; a read-only file, a pipe or a folder is refused; a failed write leaves the old contents.

#include "text/TextFile.h"

#include "TestArchive.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every name in the folder, so a left-over temporary or backup file shows.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SaveFile, KeepsTheFilesIdentity) {
    enum class Setup { None, Mode600, Symlink, HardLink, Group };
    const struct {
        const char* what;
        Setup setup;
    } cases[] = {
        {"new file", Setup::None},
        {"private file", Setup::Mode600},
        {"symbolic link", Setup::Symlink},
        {"hard link", Setup::HardLink},
        {"file of another group", Setup::Group},
    };
    for (const auto& c : cases) {
        testutil::TempDir dir;
        const std::string path = dir.File("sheet.tav");
        const std::string target = dir.File("real.tav");
        const std::string other = dir.File("other-name.tav");
        struct stat before {};
        switch (c.setup) {
        case Setup::None:
            break;
        case Setup::Mode600:
            WriteAll(path, "old");
            chmod(path.c_str(), 0600);
            break;
        case Setup::Symlink:
            WriteAll(target, "old");
            chmod(target.c_str(), 0640);
            fs::create_symlink("real.tav", path);
            break;
        case Setup::HardLink:
            WriteAll(path, "old");
            fs::create_hard_link(path, other);
            break;
        case Setup::Group:
            WriteAll(path, "old");
            if (geteuid() != 0 || chown(path.c_str(), static_cast<uid_t>(-1), 65534) != 0)
                continue; // only root can give a file to another group
            break;
        }
        const std::string finalPath = c.setup == Setup::Symlink ? target : path;
        const bool existed = stat(finalPath.c_str(), &before) == 0;
        std::string error;
        ASSERT_TRUE(cs::SaveFile(path, "new", &error)) << c.what << ": " << error;
        EXPECT_EQ(ReadAll(path), "new") << c.what;
        struct stat after {};
        ASSERT_EQ(stat(finalPath.c_str(), &after), 0);
        if (existed) {
            EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
            EXPECT_EQ(after.st_gid, before.st_gid) << c.what;
            EXPECT_EQ(after.st_nlink, before.st_nlink) << c.what;
        }
        if (c.setup == Setup::Symlink) {
            EXPECT_TRUE(fs::is_symlink(path)) << "the link became a file";
            EXPECT_EQ(ReadAll(target), "new");
        }
        if (c.setup == Setup::HardLink) {
            EXPECT_EQ(ReadAll(other), "new") << "the other name lost the save";
        }
        const std::vector<std::string> expected =
            c.setup == Setup::Symlink    ? std::vector<std::string>{"real.tav", "sheet.tav"}
            : c.setup == Setup::HardLink ? std::vector<std::string>{"other-name.tav", "sheet.tav"}
                                         : std::vector<std::string>{"sheet.tav"};
        EXPECT_EQ(Names(dir.Path()), expected) << c.what << ": something was left behind";
    }
}

TEST(SaveFile, RefusesWhatIsNoWritableRegularFile) {
    testutil::TempDir dir;
    const std::string readOnly = dir.File("read-only.tav");
    WriteAll(readOnly, "old");
    chmod(readOnly.c_str(), 0444);
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {readOnly, "is read-only"},
        {fifo, "is not a regular file"}, // must not wait for a reader
        {dir.Path(), "is not a regular file"},
        {dir.File("missing/x.tav"), "cannot be written"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(cs::CanSaveFile(c.path, &error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        error.clear();
        EXPECT_FALSE(cs::SaveFile(c.path, "new", &error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(ReadAll(readOnly), "old");
}

// Under a file size limit the write fails (the signal is ignored, as the programs do): the old file
// stays whole and no temporary file is left, whichever way the file is written.
TEST(SaveFile, FileSizeLimitLeavesTheOldFileAndNoTemporary) {
    for (const bool hardLinked : {false, true}) {
        testutil::TempDir dir;
        const std::string path = dir.File("report.html");
        const std::string old(3000, 'o');
        WriteAll(path, old);
        if (hardLinked)
            fs::create_hard_link(path, dir.File("link.html"));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {
                8192, 8192
            };
            setrlimit(RLIMIT_FSIZE, &limit);
            std::string error;
            const bool saved = cs::SaveFile(path, std::string(100000, 'n'), &error);
            _exit(saved ? 1 : error.find("cannot be written") != std::string::npos ? 0 : 2);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "the size limit ended the process";
        EXPECT_EQ(WEXITSTATUS(status), 0) << (hardLinked ? "hard-linked" : "single");
        EXPECT_EQ(ReadAll(path), old);
        EXPECT_EQ(Names(dir.Path()).size(), hardLinked ? 2u : 1u) << "a temporary or backup file was left";
    }
}

} // namespace

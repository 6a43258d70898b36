#include "platform/Desktop.h"

#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace cs {

namespace {

constexpr size_t kMaxRecordedBytes = 16 * 1024 * 1024;

std::string FileBytes(const std::string& path) {
    std::string bytes;
    (void)ReadFileBytes(path, kMaxRecordedBytes, bytes);
    return bytes;
}

IDesktopServices& RecordingDefault() {
    static RecordingDesktopServices services;
    return services;
}

IDesktopServices* g_desktop = nullptr;

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// xdg-email's documented exit codes.
constexpr int kXdgToolMissing = 3;

} // namespace

bool RecordingDesktopServices::Print(const std::string& path) {
    calls.push_back({"print", path, std::string(), FileBytes(path)});
    return printResult;
}

MailResult RecordingDesktopServices::MailAttachment(const std::string& path,
                                                    const std::string& attachmentName) {
    calls.push_back({"mail", path, attachmentName, FileBytes(path)});
    return mailResult;
}

bool PosixDesktopServices::Print(const std::string& /*path*/) {
    return false;
}

std::string PosixDesktopServices::FindProgram(const std::string& name) {
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return IsExecutableFile(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    for (const std::string& folder :
         SplitString(path && *path ? path : "/usr/local/bin:/usr/bin:/bin", ':')) {
        // An empty entry stands for the current folder.
        std::string candidate = folder.empty() ? std::string("./") : folder + '/';
        candidate += name;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return {};
}

MailResult PosixDesktopServices::MailSupport() {
    return FindProgram(mailTool).empty() ? MailResult::NoMailSupport : MailResult::Sent;
}

int RunAndWait(const std::string& program, const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    // No input for the program; its output and errors stay with ours.
    (void)posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0)
        return -1;

    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    if (r != pid || !WIFEXITED(status))
        return -2;
    return WEXITSTATUS(status);
}

MailResult PosixDesktopServices::MailAttachment(const std::string& path,
                                                const std::string& /*attachmentName*/) {
    const std::string tool = FindProgram(mailTool);
    if (tool.empty())
        return MailResult::NoMailSupport;
    const int status = RunAndWait(tool, {"--attach", path});
    if (status == -1)
        return MailResult::NoMailSupport;
    if (status < 0)
        return MailResult::Failed;
    switch (status) {
    case 0:
        return MailResult::Sent;
    case kXdgToolMissing:
        return MailResult::NoMailProgram;
    default:
        return MailResult::Failed;
    }
}

IDesktopServices& Desktop() {
    return g_desktop ? *g_desktop : RecordingDefault();
}

IDesktopServices* SetDesktop(IDesktopServices* services) {
    IDesktopServices* previous = g_desktop;
    g_desktop = services;
    return previous;
}

} // namespace cs

#include "platform/FolderLock.h"

#include "text/SafeFormat.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace cs {
namespace {

// The process holding a lock on the file: found in the kernel's lock table by device and inode, then
// named by the owner of its /proc entry.
std::string LockHolder(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return {};
    std::string table;
    if (!ReadFileBytes("/proc/locks", 1u << 20, table))
        return {};
    const std::string id = FormatInteger("%02x:", major(st.st_dev)) +
                           FormatInteger("%02x:", minor(st.st_dev)) +
                           FormatInteger("%lld", static_cast<long long>(st.st_ino));
    for (const std::string& line : SplitString(table, '\n')) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
        std::vector<std::string> words;
        for (const std::string& w : SplitString(line, ' '))
            if (!w.empty())
                words.push_back(w);
        if (words.size() < 6 || words[1] != "FLOCK" || words[5] != id)
            continue;
        const std::string pid = words[4];
        struct stat proc {};
        if (stat(("/proc/" + pid).c_str(), &proc) != 0)
            return "process " + pid;
        struct passwd* user = getpwuid(proc.st_uid);
        std::string name = user ? user->pw_name : FormatInteger("%lld", static_cast<long long>(proc.st_uid));
        return "user " + name + ", process " + pid;
    }
    return {};
}

} // namespace

FolderLock::FolderLock(const std::string& folder, int waitMilliseconds) : folder_(folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            if (errno == EWOULDBLOCK) {
                busy_ = true;
                holder_ = LockHolder(fd);
            }
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    fd_ = fd;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

std::string FolderLock::BusyMessage() const {
    std::string who = holder_.empty() ? "another calculation" : "another calculation (" + holder_ + ")";
    return "The working folder \"" + folder_ + "\" is in use by " + who +
           ". Try again when it has ended, or choose another working folder.";
}

} // namespace cs

#include "text/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace cs {

bool ReadFileBytes(const std::string& path, size_t maxBytes, std::string& out, bool* truncated) {
    out.clear();
    if (truncated)
        *truncated = false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buffer[65536];
    while (out.size() < maxBytes) {
        size_t want = std::min(sizeof buffer, maxBytes - out.size());
        size_t got = std::fread(buffer, 1, want, f);
        out.append(buffer, got);
        if (got < want)
            break;
    }
    if (truncated && out.size() >= maxBytes) {
        int c = std::fgetc(f);
        *truncated = c != EOF;
    }
    std::fclose(f);
    return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
    std::string tmpl = path + ".XXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd < 0)
        return false;
    const char* p = bytes.data();
    size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // mkstemp creates the file private (0600); a document is as readable as any file the user writes.
    mode_t mask = umask(0);
    umask(mask);
    if (ok && fchmod(fd, 0666 & ~mask) != 0)
        ok = false;
    if (ok && fsync(fd) != 0)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    if (ok && std::rename(tmpl.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok)
        ::unlink(tmpl.c_str());
    return ok;
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::string Reason(const std::string& path, const std::string& what) {
    return "The file \"" + path + "\" " + what;
}

std::string SystemReason(const std::string& path, int code) {
    return Reason(path, std::string("cannot be written: ") + std::strerror(code) + ".");
}

// The file a path finally names: symbolic links followed (a dangling one to where its target would be).
std::string FinalTarget(const std::string& path) {
    std::string target = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        std::string link(4096, '\0');
        ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n <= 0)
            break;
        link.resize(static_cast<size_t>(n));
        target = JoinPath(DirectoryOf(target), link);
    }
    return target;
}

// Checks an existing target; st receives its status. False with the reason otherwise.
bool CheckExisting(const std::string& target, const struct stat& st, std::string* error) {
    if (!S_ISREG(st.st_mode)) {
        if (error)
            *error = Reason(target, "is not a regular file; nothing was written.");
        return false;
    }
    if ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) {
        if (error)
            *error = Reason(target, "is read-only; it was not changed.");
        return false;
    }
    return true;
}

// A temporary copy beside target with the given contents, mode and group, renamed over it.
bool ReplaceByRename(const std::string& target, std::string_view bytes, mode_t mode, gid_t group,
                     bool setGroup, std::string* error) {
    std::string tmpl = DirectoryOf(target) + "/." + FileNameOf(target) + ".XXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd < 0) {
        if (error)
            *error = SystemReason(target, errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    int code = ok ? 0 : errno;
    if (ok && setGroup && fchown(fd, static_cast<uid_t>(-1), group) != 0)
        ok = false, code = errno;
    if (ok && fchmod(fd, mode) != 0)
        ok = false, code = errno;
    if (ok && fsync(fd) != 0)
        ok = false, code = errno;
    if (::close(fd) != 0 && ok)
        ok = false, code = errno;
    if (ok && std::rename(tmpl.c_str(), target.c_str()) != 0)
        ok = false, code = errno;
    if (!ok) {
        ::unlink(tmpl.c_str());
        if (error)
            *error = SystemReason(target, code);
    }
    return ok;
}

bool WriteInPlace(const std::string& target, std::string_view bytes, int& code) {
    int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        code = errno;
        return false;
    }
    bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
    code = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    return ok;
}

// Writes target in place: the old contents go to a backup copy beside it first (kept in memory only
// where the folder takes no new file) and are put back when the write fails.
bool ReplaceInPlace(const std::string& target, std::string_view bytes, std::string* error) {
    std::string old;
    if (!ReadFileBytes(target, SIZE_MAX, old)) {
        if (error)
            *error = SystemReason(target, errno);
        return false;
    }
    std::string backup = DirectoryOf(target) + "/." + FileNameOf(target) + ".backup-XXXXXX";
    int fd = mkstemp(backup.data());
    if (fd >= 0) {
        bool kept = WriteAll(fd, old) && fsync(fd) == 0;
        if (::close(fd) != 0 || !kept) {
            ::unlink(backup.c_str());
            backup.clear();
        }
    } else {
        backup.clear();
    }
    int code = 0;
    if (WriteInPlace(target, bytes, code)) {
        if (!backup.empty())
            ::unlink(backup.c_str());
        return true;
    }
    int restoreCode = 0;
    const bool restored = WriteInPlace(target, old, restoreCode);
    if (restored && !backup.empty())
        ::unlink(backup.c_str());
    if (error) {
        *error = SystemReason(target, code);
        if (!restored)
            *error += backup.empty() ? " Its old contents could not be put back."
                                     : " Its old contents are in \"" + backup + "\".";
    }
    return false;
}

} // namespace

bool SaveFile(const std::string& path, std::string_view bytes, std::string* error) {
    if (path.empty()) {
        if (error)
            *error = "No file name was given.";
        return false;
    }
    const std::string target = FinalTarget(path);
    struct stat st {};
    if (stat(target.c_str(), &st) != 0) {
        if (WriteFileAtomic(target, bytes))
            return true;
        if (error)
            *error = SystemReason(target, errno);
        return false;
    }
    if (!CheckExisting(target, st, error))
        return false;
    // A rename gives a new file: right only when nobody else's link, owner or group is lost by it.
    const bool ownOnlyLink = st.st_nlink == 1 && st.st_uid == geteuid();
    if (ownOnlyLink && access(DirectoryOf(target).c_str(), W_OK) == 0) {
        const bool setGroup = st.st_gid != getegid();
        std::string renameError;
        if (ReplaceByRename(target, bytes, st.st_mode & 07777, st.st_gid, setGroup, &renameError))
            return true;
        // The same disk fails the same way in place; a group that cannot be given is not a disk fault.
        if (!setGroup) {
            if (error)
                *error = renameError;
            return false;
        }
    }
    return ReplaceInPlace(target, bytes, error);
}

bool CanSaveFile(const std::string& path, std::string* error) {
    if (path.empty()) {
        if (error)
            *error = "No file name was given.";
        return false;
    }
    const std::string target = FinalTarget(path);
    struct stat st {};
    if (stat(target.c_str(), &st) == 0)
        return CheckExisting(target, st, error);
    if (access(DirectoryOf(target).c_str(), W_OK) != 0) {
        if (error)
            *error = SystemReason(target, errno);
        return false;
    }
    return true;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool CreatePrivateFile(std::string pathTemplate, int suffixLength, std::string& path) {
    int fd = mkstemps(pathTemplate.data(), suffixLength);
    if (fd < 0)
        return false;
    ::close(fd);
    path = std::move(pathTemplate);
    return true;
}

std::string ToCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (name.empty())
        return folder;
    if (name[0] == '/' || folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

} // namespace cs

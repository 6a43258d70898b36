#include "text/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

#include "platform/ProgramFolders.h"

#include "text/TextFile.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace cs {

std::string UserFolder(const char* envVar, const char* homeRelative) {
    std::string base;
    if (const char* xdg = std::getenv(envVar); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/" + homeRelative;
    else
        base = "/tmp";
    return base + "/coilsizer";
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path.empty() ? "." : path, ec);
    if (ec)
        return path;
    return p.lexically_normal().string();
}

std::string ProgramFolders::ProgramFolderOf(const std::string& executablePath) {
    std::string folder = DirectoryOf(AbsolutePath(executablePath));
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // A build folder named "Release" holds only the executables; the data sit in the folder above.
    // Only that last component is dropped: "Release" elsewhere in the path (~/Releases/...,
    // /opt/ReleaseTools/..., /srv/Release/bin) is part of where the program is installed.
    constexpr std::string_view kBuildFolder = "/Release";
    if (folder.size() > kBuildFolder.size() && folder.ends_with(kBuildFolder))
        folder.resize(folder.size() - kBuildFolder.size());
    return folder;
}

std::string ProgramFolders::RunningProgramFolder(const std::string& argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ProgramFolderOf(ec ? argv0 : self.string());
}

std::string ProgramFolders::DefaultWorkingFolder(const std::string& programFolder) {
    // A shared program folder is not a shared working folder: each user gets a private one unless the
    // program folder is the user's own.
    struct stat st {};
    if (stat(programFolder.c_str(), &st) == 0 && st.st_uid == geteuid() &&
        access(programFolder.c_str(), W_OK) == 0)
        return programFolder;
    std::string folder = UserFolder("XDG_STATE_HOME", ".local/state");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    chmod(folder.c_str(), 0700);
    return folder;
}

} // namespace cs

#pragma once
// Where the program's files are: the program folder (executables, engine, data archive, loose files;
// possibly read-only once installed) and the working folder (engine input and output, temporary
// copies, print files).

#include <string>

namespace cs {

struct ProgramFolders {
    std::string program;
    std::string working;

    // The folder of the executable; when that folder is itself named "Release" (a build folder), the
    // folder above it. A "Release" anywhere else in the path is kept.
    static std::string ProgramFolderOf(const std::string& executablePath);
    // The folder of the running executable (argv0 when the system does not tell).
    static std::string RunningProgramFolder(const std::string& argv0);
    // The program folder when it is the user's own and writable, otherwise a per-user folder
    // ($XDG_STATE_HOME/coilsizer or ~/.local/state/coilsizer), created when missing.
    static std::string DefaultWorkingFolder(const std::string& programFolder);
};

// The program's own folder under an XDG base folder: $envVar when it is an absolute path, otherwise
// $HOME/homeRelative; e.g. UserFolder("XDG_CONFIG_HOME", ".config") -> ~/.config/coilsizer.
std::string UserFolder(const char* envVar, const char* homeRelative);

// The absolute, normalised form of a path (relative paths against the current folder).
std::string AbsolutePath(const std::string& path);

} // namespace cs

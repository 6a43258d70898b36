#pragma once
// The tool's session: the global options, the headless platform, the program and working folders and
// the opened data archive.

#include "platform/HeadlessPlatform.h"
#include "platform/ProgramFolders.h"

#include <string>
#include <vector>

namespace cs {

struct GlobalOptions {
    std::string executable;
    std::string programDir;
    std::string dataFile;
    std::string workDir;
    std::vector<std::string> words; // the command and its arguments, the global options taken out
};

// Takes the global options (--program-dir, --data, --work-dir) out of args wherever they stand. False
// with a problem when one lacks its value.
[[nodiscard]] bool ParseGlobalOptions(const std::vector<std::string>& args, GlobalOptions& options,
                                      std::string& problem);

class Session {
public:
    explicit Session(const GlobalOptions& options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the data archive; tells why not and returns false when it cannot.
    [[nodiscard]] bool OpenArchive();
    // Whether the working folder exists and can be written; tells why not when it cannot.
    [[nodiscard]] bool WorkingFolderUsable() const;

    const ProgramFolders& Folders() const { return folders_; }
    const std::string& ExecutablePath() const { return executable_; }
    HeadlessPlatform& Platform() { return platform_; }

private:
    HeadlessPlatform platform_;
    ScopedPlatform scoped_;
    ProgramFolders folders_;
    std::string dataFile_;
    std::string executable_;
};

} // namespace cs

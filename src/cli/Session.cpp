#include "Session.h"

#include "Console.h"

#include "archive/DataArchive.h"
#include "calculation/MultipleCalculation.h"
#include "platform/CodePageSetting.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <cstdio>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace cs {
namespace {

bool FolderExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool ParseGlobalOptions(const std::vector<std::string>& args, GlobalOptions& options, std::string& problem) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string* target = a == "--program-dir" ? &options.programDir
                              : a == "--data"      ? &options.dataFile
                              : a == "--work-dir"  ? &options.workDir
                                                   : nullptr;
        if (!target) {
            options.words.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) {
            problem = "option " + a + " needs a value";
            return false;
        }
        *target = args[++i];
    }
    return true;
}

Session::Session(const GlobalOptions& options) : scoped_(platform_), executable_(options.executable) {
    platform_.messages.echo = true;
    folders_.program = AbsolutePath(options.programDir);
    folders_.working = options.workDir.empty() ? ProgramFolders::DefaultWorkingFolder(folders_.program)
                                               : AbsolutePath(options.workDir);
    dataFile_ = options.dataFile.empty() ? JoinPath(folders_.program, "Data.Dat") : options.dataFile;
    // The archive's code page and the CSV encoding, as the user set them for the desktop program.
    IniSettings user(IniSettings::DefaultPath());
    for (auto [key, def] : {std::pair{kCodePageKey, kDefaultCodePage}, std::pair{kCsvInCodePageKey, "0"}})
        (void)platform_.settings.WriteProfileString(key, user.GetProfileString(key, def, 81));
}

Session::~Session() {
    // What the program's messages said stays for a failure told as JSON.
    for (const auto& message : platform_.messages.messages)
        Remember(Out(message.text));
    DataArchive::Instance().Reset();
}

bool Session::OpenArchive() {
    std::string error;
    if (DataArchive::Instance().Open(dataFile_, &error))
        return true;
    std::fprintf(stderr, "Error !!!: %s\n", ShownText(error).c_str());
    return false;
}

bool Session::WorkingFolderUsable() const {
    const std::string& folder = folders_.working;
    if (FolderExists(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0)
        return true;
    Tell("the working folder \"" + folder + "\" " +
         (FolderExists(folder) ? "cannot be written" : "does not exist") + "; nothing was calculated");
    return false;
}

} // namespace cs

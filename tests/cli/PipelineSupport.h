#pragma once
// Runs the real coilsizer-cli executable in a private folder: a program folder with a data archive and
// a scripted engine, a working folder for the engine files, and the captured output of each run.

#include "TestArchive.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace clitest {

namespace fs = std::filesystem;

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

inline std::string ReplaceAllText(std::string text, const std::string& from, const std::string& to) {
    if (from.empty())
        return text;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct CliResult {
    std::string out;
    std::string err;
    int status = -1; // exit status; -1 when the tool did not exit normally
};

// Starts program with args (no shell), standard output and error into files, and waits.
inline CliResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::string& captureFolder) {
    CliResult result;
    const std::string outPath = captureFolder + "/cli.stdout";
    const std::string errPath = captureFolder + "/cli.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        result.err = "cannot start " + program;
        return result;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}

inline std::string CliPath() {
    return COILSIZER_CLI;
}

// The scripted engines. Each checks that it got its three words as they are ("D1.dat", ">",
// "mirt.txt": no shell took the ">"), keeps a copy of the input it was given, and writes the case's
// output (OUTPUT) as its output file; without that file it removes any earlier output. "quiet" leaves
// the output file alone; "fail" and "crash" write the output and then exit with status 3 or die by
// SIGSEGV; "forever" writes it and never ends.
inline std::string EngineScript(const std::string& kind, const std::string& outputSource) {
    std::string write =
        "if [ -f '" + outputSource + "' ]; then cp '" + outputSource + "' \"$3\"; else rm -f \"$3\"; fi\n";
    std::string script = "#!/bin/sh\n"
                         "[ \"$1\" = D1.dat ] && [ \"$2\" = '>' ] && [ \"$3\" = mirt.txt ] || exit 9\n"
                         "cp \"$1\" engine-input.txt\n";
    if (kind == "slow") // longer than 40 slices of 50 ms, when the bar starts again, and well within 80
        return script + "sleep 2.5\n" + write;
    if (kind == "hold") // writes its output at once, then keeps the folder busy for a second
        return script + write + "touch engine-holding\nsleep 1\n";
    if (kind == "quiet") // ends at once and leaves whatever output is there
        return script;
    if (kind == "fail") // writes its output, then reports failure through its exit status
        return script + write + "exit 3\n";
    if (kind == "crash") // writes part of its output, then dies by a signal
        return script + write + "kill -SEGV $$\n";
    if (kind == "forever")
        return script + write + "echo $$ > engine.pid\nsleep 1000 &\necho $! > child.pid\nwait\n";
    return script + write;
}

// A private program folder (data archive and engine) and working folder for one test.
class Sandbox {
public:
    Sandbox() {
        program_ = dir_.File("program");
        work_ = dir_.File("work");
        fs::create_directories(program_);
        fs::create_directories(work_);
    }

    const std::string& Program() const { return program_; }
    const std::string& Work() const { return work_; }
    std::string Sheet() const { return dir_.File("sheet.tav"); }
    std::string DataFile() const { return program_ + "/Data.Dat"; }
    std::string OutputSource() const { return program_ + "/engine-output.txt"; }

    // The fixture archive: every file of the folder becomes a member of the same name.
    bool BuildArchive(const std::string& sourceFolder) {
        std::map<std::string, std::string> members;
        for (const auto& entry : fs::directory_iterator(sourceFolder))
            if (entry.is_regular_file())
                members[entry.path().filename().string()] = ReadAll(entry.path().string());
        return testutil::WriteZip(DataFile(), members);
    }

    // Writes the engine ("engine" in the program folder, as the fixture catalogue names it).
    void WriteEngine(const std::string& kind) {
        const std::string path = program_ + "/engine";
        WriteAll(path, EngineScript(kind, OutputSource()));
        chmod(path.c_str(), 0755);
    }
    void RemoveEngine() { fs::remove(program_ + "/engine"); }
    void SetEngineOutput(const std::string& bytes) { WriteAll(OutputSource(), bytes); }

    // One run of the tool with the sandbox's folders (another working folder when workFolder is given).
    CliResult Run(const std::vector<std::string>& command, const std::string& workFolder = {}) const {
        std::vector<std::string> args{"--program-dir", program_,     "--data",
                                      DataFile(),      "--work-dir", workFolder.empty() ? work_ : workFolder};
        args.insert(args.end(), command.begin(), command.end());
        return RunProgram(CliPath(), args, dir_.Path());
    }

    // Folder paths in a text replaced by $PROGRAM, $WORK and $SHEET, so expected texts do not depend
    // on where the test runs.
    std::string Neutral(const std::string& text) const {
        std::string s = ReplaceAllText(text, Sheet(), "$SHEET");
        s = ReplaceAllText(s, program_, "$PROGRAM");
        return ReplaceAllText(s, work_, "$WORK");
    }

private:
    testutil::TempDir dir_;
    std::string program_;
    std::string work_;
};

#ifdef COILSIZER_PROGRAM_DIR
// The tool on the bundled program folder (data archive and engine), with a working folder and the
// worksheet's path in a fresh temporary folder.
class BundledProgram {
public:
    BundledProgram() : work_(dir_.File("work")) { fs::create_directories(work_); }
    CliResult Run(const std::vector<std::string>& command) const {
        std::vector<std::string> args{"--program-dir", COILSIZER_PROGRAM_DIR, "--work-dir", work_};
        args.insert(args.end(), command.begin(), command.end());
        return RunProgram(CliPath(), args, dir_.Path());
    }
    std::string Sheet() const { return dir_.File("dx.tav"); }

protected:
    testutil::TempDir dir_;
    std::string work_;
};
#endif

} // namespace clitest

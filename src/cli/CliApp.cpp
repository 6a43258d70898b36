#include "CliApp.h"

#include <cstdio>

namespace cs {

namespace {
const char* kUsage = "Usage: coilsizer-cli [--program-dir DIR] [--data FILE] [--work-dir DIR] COMMAND ...\n";
}

int RunCli(const std::string& /*executablePath*/, const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace cs

#pragma once
// The headless command-line tool.

#include <string>
#include <vector>

namespace cs {

// Runs the tool with the given argument words (without the program name); returns the exit status.
// executablePath locates the default program folder.
int RunCli(const std::string& executablePath, const std::vector<std::string>& args);

} // namespace cs

#pragma once
// The select command: every coil of a family that meets the worksheet's duty and the given limits, as a
// CSV table (or JSON) in the worksheet's unit system.

#include <string>
#include <vector>

class Worksheet;

namespace cs {

struct SelectionRequest;

// Reads the select command's words after the worksheet (words[0] "select", words[1] the worksheet) into
// request, jobs, output and format. False with a problem for bad usage. Fin type names are resolved later.
[[nodiscard]] bool ParseSelectArguments(const std::vector<std::string>& words, SelectionRequest& request,
                                        std::vector<std::string>& finTypes, int& jobs, std::string& output,
                                        std::string& format, std::string& problem);

// Runs the selection and writes the table. Returns the exit status: 0 coils were listed, 2 bad usage or
// an unwritable output, 3 no coil qualifies (the reasons counted on standard error).
int RunSelect(Worksheet& doc, const std::string& sheet, const std::vector<std::string>& words);

} // namespace cs

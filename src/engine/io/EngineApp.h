#pragma once
// Entry point of the engine program, independent of main() so that tests can run it.

#include <ostream>
#include <string>
#include <vector>

namespace coilengine {

/// Runs the engine with its argument words (without the program name). The calculation mode
/// ("D1.dat > mirt.txt") reads the first word's file and writes the last word's file in the current
/// folder; "--sat" and "--psychro" answer on out/err. Returns the exit status.
int runEngine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// The calculation alone: output text for an input text.
std::string calculate(const std::string& inputText);

/// Writes text to path through a temporary file in the same folder and a rename.
bool writeFileAtomically(const std::string& path, const std::string& text);

} // namespace coilengine

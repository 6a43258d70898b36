#pragma once
// Reading the engine input file (layout in README.md) into a CoilInput.

#include "model/CoilInput.h"

#include <string>
#include <vector>

namespace coilengine {

struct InputProblem {
    enum class Kind { None, DataError, RifledTube } kind = Kind::None;
    std::string message; // explanation of a data error
};

/// Lines of values: CR LF or LF line ends, values cut at commas.
std::vector<std::vector<std::string>> splitInputText(const std::string& text);

/// Converts and checks the values; on a problem the returned input is not usable.
CoilInput readInputDeck(const std::string& text, InputProblem& problem);

/// Value read like the C library's atof (0 when it does not start with a number).
double readNumber(const std::string& s);

} // namespace coilengine

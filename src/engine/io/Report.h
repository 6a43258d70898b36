#pragma once
// The engine output: a readable report, the application's results marker and the result numbers.
// Lines end with CR LF.

#include "model/CoilInput.h"
#include "model/CoilModel.h"

#include <string>
#include <vector>

namespace coilengine {

/// Results marker of an application, e.g. "RESULTS DXEVAP".
std::string resultsMarker(Application app);

/// Result numbers in British units, in the order documented in README.md. A value the engine cannot
/// give is NaN (written as "****" for the condenser's subcooling, -99999 otherwise).
std::vector<double> resultNumbers(const CoilInput& in, const CoilGeometry& g, const RatingResult& r);

/// Whole output for a successful calculation.
std::string formatResults(const CoilInput& in, const CoilGeometry& g, const RatingResult& r,
                          const std::vector<std::string>& notes);
/// The per-circuit results of a coil circuited tube by tube, written after the result numbers: a line
/// "CIRCUITS n", then per circuit " k,tubes,flow share %,outlet,capacity,pressure drop" (empty without
/// a tube-by-tube circuitry).
std::string circuitLines(const CoilInput& in, const RatingResult& r);
/// Output for an input error: a "FIN" line followed by the explanation.
std::string formatInputError(const std::string& message);
/// Output of a calculation that gives no result (no converged solution, no coil meets the duty): the
/// inputs echoed, then a "FIN" line and the reason, which the program shows.
std::string formatFailure(const CoilInput& in, const std::vector<std::string>& reason);
/// Output without results (rifled tubes, impossible subcooling).
/// designLimit, when given (a failed design's category word), stands on a line `DESIGN LIMIT <word>` at
/// the end of the report, before the blank line that opens the message.
std::string formatNoResult(const CoilInput& in, const std::vector<std::string>& lines,
                           const std::string& designLimit = {});

/// Number as written in the result list.
std::string formatNumber(double v);

} // namespace coilengine

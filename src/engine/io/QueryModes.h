#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace coilengine {

/// "--sat FLUID TEMP_C": saturation values as key=value lines. Returns the exit status (0, or 2 with
/// a message on err for an unknown fluid or bad arguments).
int runSaturationQuery(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
/// "--fluids": the fluids the engine offers, one a line.
int runFluidsQuery(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
/// "--psychro DRY_BULB_C WET_BULB_C [PRESSURE_KPA]": moist-air state as key=value lines.
int runPsychroQuery(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace coilengine

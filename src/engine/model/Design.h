#pragma once
// Design mode: the smallest finned length (or number of rows) that meets the required duty.

#include "model/CoilModel.h"

#include <chrono>

namespace coilengine {

struct DesignOutcome {
    bool ok = false;
    std::string failure;
    CoilGeometry geometry; // the designed coil
    RatingResult rating;   // its rating
    int ratings = 0;       // ratings tried
};

/// Heat the design must reach (W): required capacity raised by the safety factor; for a condenser
/// the compressor power is added.
double designDuty(const CoilInput& in);

/// deadline: when reached, the design stops and reports that it ran out of time.
DesignOutcome
designCoil(const CoilInput& in,
           std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

} // namespace coilengine

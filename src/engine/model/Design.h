#pragma once
// Design mode: the smallest finned length (or number of rows) that meets the required duty.

#include "model/CoilModel.h"

namespace coilengine {

struct DesignOutcome {
    bool ok = false;
    std::string failure;
    std::string note;      // a warning when the designed coil is larger than the duty needs
    CoilGeometry geometry; // the designed coil
    RatingResult rating;   // its rating
    int ratings = 0;       // ratings tried
};

/// Heat the design must reach (W): required capacity raised by the safety factor; for a condenser
/// the compressor power is added.
double designDuty(const CoilInput& in);

/// The work is bounded by counts of ratings and iterations, never by the clock: the same input
/// gives the same coil on any machine under any load.
DesignOutcome designCoil(const CoilInput& in);

} // namespace coilengine

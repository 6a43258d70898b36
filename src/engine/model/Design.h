#pragma once
// Design mode: the smallest finned length (or number of rows) that meets the required duty.

#include "model/CoilModel.h"

namespace coilengine {

/// What ended a design that found no coil; the output names it (`DESIGN LIMIT` and the word) so that a
/// caller can tell which other coils miss as well without reading the message.
enum class DesignLimit {
    None,
    Air,          // "air": the duty is more than the air can give to an endless coil: every coil misses
    FaceVelocity, // "face-velocity": the maximum face velocity needs a coil longer than the limit
    Circuits,     // "circuits": no circuit of any length can carry the flow the duty needs
    Size,         // "size": every coil rated up to the limit falls short, and no rating failed
    Rating,       // "rating": a rating failed on the way; nothing is known of other coils
};
const char* designLimitWord(DesignLimit limit);

struct DesignOutcome {
    bool ok = false;
    std::string failure;
    DesignLimit limit = DesignLimit::None;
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

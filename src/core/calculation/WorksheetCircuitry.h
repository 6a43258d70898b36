#pragma once
// The circuitry a worksheet holds (its circuitry field), checked against the coil its rows, tubes and
// circuits fields describe. A circuitry that no longer fits is never calculated with, nor dropped: the
// field keeps it and says why it does not fit until the user edits it or the coil again.

#include "calculation/Circuitry.h"

#include <optional>
#include <string>

class ScreenSet;

namespace cs {

struct WorksheetCircuitry {
    int slot = -1;                   // the circuitry field's slot, -1 when the worksheet has none
    std::string text;                // its value in the engine's form, empty for equal circuits
    std::string profile;             // the face velocity profile in the engine's form, empty for none
    std::optional<Circuitry> parsed; // the circuitry, when it fits the coil
    std::string problem;  // why it or the profile does not fit (names the field), empty when they do
    int problemSlot = -1; // the field the problem is about
    [[nodiscard]] bool Given() const { return !text.empty(); }
};

/// The worksheet's circuitry and face velocity profile as its fields hold them now.
[[nodiscard]] WorksheetCircuitry ReadWorksheetCircuitry(ScreenSet& set);

} // namespace cs

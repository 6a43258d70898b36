#pragma once
// The results of each circuit of a coil rated with its circuitry written tube by tube.
//
// The engine writes them after the coil's results line (the one that ends with "@"): a line
// "CIRCUITS n", then one line per circuit "k,tubes,flow share %,outlet,capacity,pressure drop", where
// the outlet is the superheat (DX evaporator; 0 while still two-phase), the subcooling (condenser;
// "****" while not fully condensed) or the leaving fluid temperature (water coils), the capacity in
// BTU/h and the pressure drop in the unit of the coil's tube-side pressure drop.

#include "calculation/Circuitry.h"
#include "calculation/ProgramOptions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FormulaTable;

namespace cs {

// One circuit as the engine gave it, in calculation units.
struct CircuitResult {
    int circuit = 0;
    int tubes = 0;
    double flowShare = 0; // % of the coil's flow
    double outlet = 0;
    bool outletDefined = true; // false for a condenser circuit that leaves not fully condensed
    double capacity = 0;
    double pressureDrop = 0;
};

/// Reads the section that follows the results line: from the text after its "@". False with the
/// reason in error when there is no "CIRCUITS n" line or fewer or other circuit lines than it says
/// (numbered 1 to n, six values each).
[[nodiscard]] bool ParseCircuitSection(std::string_view afterResults, std::vector<CircuitResult>& circuits,
                                       std::string* error);

/// Reads the section from the engine's output file, after the results line of marker (as the
/// catalogue gives it).
[[nodiscard]] bool ReadCircuitResults(const std::string& outputPath, const std::string& marker,
                                      std::vector<CircuitResult>& circuits, std::string* error);

/// The circuits as shown: texts in the worksheet's units, the column heads in English (the program's
/// texts translate them where they are shown).
struct CircuitTable {
    struct Row {
        int circuit = 0;
        int tubes = 0;
        std::string flowShare, outlet, capacity, pressureDrop; // numbers as shown; outlet may be a word
    };
    std::optional<Circuitry> circuitry; // what was rated, for the drawing
    std::string outletLabel;            // "Superheat", "Subcooling" or "Leaving fluid temperature"
    std::string outletUnit, capacityUnit, pressureDropUnit;
    std::vector<Row> rows;
    [[nodiscard]] bool Empty() const { return rows.empty(); }
};

/// The engine's circuits in the units the options rows give the coil's own results of the same kind
/// (marker: the catalogue's results marker, which names the application).
[[nodiscard]] CircuitTable FormatCircuitTable(const std::vector<CircuitResult>& circuits,
                                              const std::string& marker,
                                              const std::vector<ProgramOptionRow>& rows,
                                              const FormulaTable& formulas);

/// The text shown for an outlet that has no number: a condenser circuit whose refrigerant leaves
/// not fully condensed.
inline constexpr const char* kOutletTwoPhase = "two-phase";

} // namespace cs

#pragma once
// The coil's circuitry on the command line: `calc --circuitry FILE`, the check after `set`, and the
// results per circuit in JSON.

#include <string>

class ResultsTable;
class Worksheet;

namespace cs {

/// Puts the circuitry of a text file (the engine's form "2001,2002,0,..." or the worksheet's
/// "2001 2002 / ...") into the worksheet's circuitry field, for this run only. Empty when it did;
/// otherwise why not.
[[nodiscard]] std::string UseCircuitryFile(Worksheet& doc, const std::string& path);

/// Why the worksheet's circuitry or face velocity profile does not fit its coil; empty when they do
/// or there is none. field (when given) receives the number (from 1) of the field concerned.
[[nodiscard]] std::string CircuitryMisfit(Worksheet& doc, int* field = nullptr);

/// The results per circuit as a JSON array (UTF-8), "[]" when the coil was rated without its
/// circuitry: {circuit, tubes, flow_share, outlet_label, outlet, outlet_unit, capacity, capacity_unit,
/// pressure_drop, pressure_drop_unit}, outlet null for a circuit that leaves two-phase.
[[nodiscard]] std::string CircuitsJson(const ResultsTable& results);

} // namespace cs

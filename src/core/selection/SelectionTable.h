#pragma once
// A selection's coils as a table in the worksheet's unit system: one header row of "name (unit)" cells
// and one row per coil, all text in UTF-8. The command-line tool writes it as CSV or JSON, the desktop
// shows it; both read the same cells.

#include "selection/FamilySelection.h"

#include <string>
#include <vector>

namespace cs {

struct SelectionTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> numeric; // per column: the cells are numbers (written without quotes in JSON)
};

SelectionTable MakeSelectionTable(const FamilySelection& selection, const SelectionOutcome& outcome);

// The duty in the worksheet's unit system: "60000 BTU/h", "17.580 kW".
std::string SelectionDutyText(const FamilySelection& selection);

// RFC 4180: the header row, then one record per coil, CR LF line ends.
std::string SelectionCsv(const SelectionTable& table);

// "42 coils of 224 meet the duty; 182 miss: 120 No finned length ..., 62 air pressure drop above the limit"
std::string SelectionSummary(const SelectionOutcome& outcome);

} // namespace cs

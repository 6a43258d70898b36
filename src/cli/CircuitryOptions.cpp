#include "CircuitryOptions.h"

#include "Console.h"
#include "JsonText.h"

#include "archive/ProgramTexts.h"
#include "calculation/ResultsTable.h"
#include "calculation/WorksheetCircuitry.h"
#include "definitions/CircuitryField.h"
#include "definitions/FieldEntry.h"
#include "definitions/ScreenSet.h"
#include "document/Worksheet.h"
#include "text/TextFile.h"

namespace cs {
namespace {

// A circuitry file holds tube numbers: a few characters per tube of even the largest coil.
constexpr size_t kMaxCircuitryFileBytes = 1024 * 1024;

} // namespace

std::string UseCircuitryFile(Worksheet& doc, const std::string& path) {
    ScreenSet* set = doc.Calculation().GetScreenSet();
    const WorksheetCircuitry circuitry = set ? ReadWorksheetCircuitry(*set) : WorksheetCircuitry{};
    if (circuitry.slot < 0)
        return "the worksheet's application has no circuitry";
    std::string bytes;
    bool truncated = false;
    if (!ReadFileBytes(path, kMaxCircuitryFileBytes, bytes, &truncated))
        return "cannot read the circuitry file \"" + path + "\"";
    if (truncated)
        return "the circuitry file \"" + path + "\" is too large to be a circuitry";
    const std::string text = CircuitryField::StoredForm(bytes);
    if (text.empty())
        return "the circuitry file \"" + path + "\" names no tubes";
    const std::string refusal = EnterFieldValue(*set->FieldAt(circuitry.slot), text);
    if (!refusal.empty())
        return refusal;
    return CircuitryMisfit(doc);
}

std::string CircuitryMisfit(Worksheet& doc, int* field) {
    ScreenSet* set = doc.Calculation().GetScreenSet();
    const WorksheetCircuitry circuitry = set ? ReadWorksheetCircuitry(*set) : WorksheetCircuitry{};
    if (field)
        *field = circuitry.problemSlot + 1;
    return circuitry.problem;
}

std::string CircuitsJson(const ResultsTable& results) {
    const CircuitTable& table = results.Circuits();
    std::string json = "[";
    const std::string outletLabel = JsonString(Out(ProgramText(table.outletLabel)));
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const CircuitTable::Row& row = table.rows[i];
        json += std::string(i ? "," : "") + "\n    {\"circuit\": " + std::to_string(row.circuit) +
                ", \"tubes\": " + std::to_string(row.tubes) +
                ", \"flow_share\": " + JsonNumber(row.flowShare) + ", \"outlet_label\": " + outletLabel +
                ", \"outlet\": " + JsonNumber(row.outlet) +
                ", \"outlet_unit\": " + JsonString(Out(table.outletUnit)) +
                ", \"capacity\": " + JsonNumber(row.capacity) +
                ", \"capacity_unit\": " + JsonString(Out(table.capacityUnit)) +
                ", \"pressure_drop\": " + JsonNumber(row.pressureDrop) +
                ", \"pressure_drop_unit\": " + JsonString(Out(table.pressureDropUnit)) + "}";
    }
    return json + (table.rows.empty() ? "]" : "\n  ]");
}

} // namespace cs

#include "calculation/WorksheetCircuitry.h"

#include "definitions/CircuitryField.h"
#include "definitions/ScreenSet.h"
#include "text/StringUtil.h"

namespace cs {

WorksheetCircuitry ReadWorksheetCircuitry(ScreenSet& set) {
    WorksheetCircuitry result;
    for (int slot = 0; slot < set.FieldCount(); ++slot) {
        auto* field = dynamic_cast<CircuitryField*>(set.FieldAt(slot));
        if (!field)
            continue;
        result.slot = slot;
        result.text = field->GetDisplayValue();
        if (!result.Given())
            return result;
        const CircuitryField::CoilSize size = field->Size();
        std::string why;
        result.parsed = Circuitry::Parse(result.text, size.rows, size.tubesPerRow, size.circuits, &why);
        if (!result.parsed) {
            std::string label = Trim(field->Label());
            while (!label.empty() && label.back() == ':')
                label.pop_back();
            result.problem = "The " + label + " (field " + std::to_string(slot + 1) +
                             ") does not fit the coil of " + std::to_string(size.rows) + " rows, " +
                             std::to_string(size.tubesPerRow) + " tubes in face and " +
                             std::to_string(size.circuits) + " circuits: " + why +
                             ". Edit the circuitry, or empty it for equal circuits.";
        }
        return result;
    }
    return result;
}

} // namespace cs

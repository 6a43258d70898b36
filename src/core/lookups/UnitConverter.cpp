#include "lookups/UnitConverter.h"

void UnitConverter::Initialise() {
    entries_.clear();
    unitList_.clear();
    unitText.clear();
    cs::UnitsTable table;
    if (!table.Load(unitsFileName))
        return;
    entries_ = table.ConversionsTo(targetUnit);
    for (const cs::UnitConversion& entry : entries_) {
        unitList_.push_back(entry.sourceUnit);
        unitText = entry.sourceUnit;
    }
}

PickerEnd UnitConverter::Ok() {
    for (const cs::UnitConversion& entry : entries_) {
        if (entry.sourceUnit == unitText) {
            value = cs::ConvertValueText(entry.format, value);
            break;
        }
    }
    return PickerEnd::Ok;
}

std::string ConvertUnitScripted(const std::string& targetUnit, const std::string& value,
                                const std::string& answer) {
    if (answer == "Cancel")
        return value;
    const size_t bar = answer.find('|');
    if (bar == std::string::npos)
        return answer;
    UnitConverter dialog;
    dialog.targetUnit = targetUnit;
    dialog.value = bar == 0 ? value : answer.substr(0, bar);
    dialog.Initialise();
    if (bar + 1 < answer.size())
        dialog.unitText = answer.substr(bar + 1);
    (void)dialog.Ok();
    return dialog.value;
}

#pragma once
// The unit conversion (F2 in a numeric field): offers the units from which a value
// can be converted into the field's unit, and on OK converts the typed number with the chosen unit's
// formula from the units table.
//
// Toolkit-free: the caller sets targetUnit and value, the dialog window shows UnitList() in its
// editable combo with UnitText() in the edit part, copies the edit part back into unitText before OK,
// and the caller takes value afterwards, whichever button ended the dialog.

#include "definitions/UnitsTable.h"
#include "lookups/PickerButton.h"

#include <string>
#include <vector>

class UnitConverter {
public:
    static constexpr const char* kCaption = "Unit Conversion";
    static constexpr const char* kPrompt = "From Units:";
    static constexpr int kUnitCombo = 1010;

    // Set by the caller: the text of the field's unit label, and the field's value.
    std::string targetUnit;
    // The value; after OK with a known unit, the converted value written with "%g".
    std::string value;
    // The combo's edit part (the user may type a unit too).
    std::string unitText;

    std::string unitsFileName = cs::kUnitsTableFile;

    // When the dialog is shown: reads the units table and offers every source unit that converts into
    // targetUnit, in file order; the edit part shows the last of them. A missing table, or a unit that
    // no line names, gives an empty list and an empty edit part.
    void Initialise();

    const std::vector<cs::UnitConversion>& Entries() const { return entries_; }
    const std::vector<std::string>& UnitList() const { return unitList_; }

    // OK: converts value with the first entry whose source unit equals unitText; without one the value
    // stays. Ends with OK.
    PickerEnd Ok();
    // Cancel: the value stays.
    PickerEnd Cancel() { return PickerEnd::Cancel; }

private:
    std::vector<cs::UnitConversion> entries_;
    std::vector<std::string> unitList_;
};

// The conversion without a window, for scripted runs: answer "value|unit" converts value (the given
// value when that part is empty) from unit (the dialog's initial unit when that part is empty) into
// targetUnit; "Cancel" leaves value as it is; any answer without "|" is taken as the converted value
// itself. Returns the text the field receives.
std::string ConvertUnitScripted(const std::string& targetUnit, const std::string& value,
                                const std::string& answer);

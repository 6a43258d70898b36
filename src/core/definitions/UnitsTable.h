#pragma once
// The units table "UnitsTable.csv": which units a value can be converted from into a field's unit, and
// how. Each line holds the target unit (exactly as a field's unit label shows it), a source unit and a
// printf-style format whose "%s" receives the number as typed; the formatted text is a unit formula.

#include <string>
#include <string_view>
#include <vector>

namespace cs {

inline constexpr const char* kUnitsTableFile = "UnitsTable.csv";

// One usable line of the table (fields after the third are ignored).
struct UnitConversion {
    std::string targetUnit;
    std::string sourceUnit;
    std::string format;
};

class UnitsTable {
public:
    // Reads the table (up to its end or a byte 0xFF). False, and no lines, when it cannot be opened.
    [[nodiscard]] bool Load(const std::string& fileName = kUnitsTableFile);

    // Every line whose field 0 equals targetUnit byte for byte, in file order. Lines with fewer than three
    // fields name no source unit or no format and are left out.
    std::vector<UnitConversion> ConversionsTo(const std::string& targetUnit) const;

    // The lines as read, each cut at commas (a CR before the LF stays in the last field).
    const std::vector<std::vector<std::string>>& Lines() const { return lines_; }

private:
    std::vector<std::vector<std::string>> lines_;
};

// Whether text is one decimal number as a user types it (sign, digits, point, exponent), blanks
// around it allowed.
bool IsPlainNumber(std::string_view text);

// Puts valueText into format's "%s" (safely: no other conversion is honoured), evaluates the result
// as a unit formula and writes it with "%g". A plain number is written in the formula language's
// own form (a negative number as a group, no exponent); any other text is inserted as typed.
std::string ConvertValueText(const std::string& format, const std::string& valueText);

} // namespace cs

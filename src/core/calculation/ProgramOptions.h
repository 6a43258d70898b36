#pragma once
// The program options file: one row per engine output number, saying what the number is called, how it
// is converted and where it is shown; derived rows compute values of their own after the run.

#include "scripting/Expression.h"

#include <functional>
#include <string>
#include <vector>

class ArchiveReader;
class FormulaTable;

// Indexed by display slot: value lines ("label:|||value\tunit"), undefined lines
// ("label\tUndefined\tunit") or empty texts. Only entries holding "|||" are shown.
using ResultLines = std::vector<std::string>;

inline constexpr double kUndefinedValue = -99999.0;
// Slots above this are not shown: a stray number in the file must not make the list absurdly long.
inline constexpr int kMaxResultSlot = 10000;
// Derived expressions are read up to this many characters.
inline constexpr size_t kMaxDerivedExpression = 319;

struct ProgramOptionRow {
    std::vector<std::string> columns;

    // At least the five columns label, unit, conversion, slot and decimals.
    bool IsComplete() const { return columns.size() >= 5; }
    // Column 5 is "-1" and the expression and kind columns are present.
    bool IsDerived() const { return columns.size() >= 8 && columns[5] == "-1"; }
    const std::string& Label() const { return columns[0]; }
    const std::string& Unit() const { return columns[1]; }
    int Conversion() const;
    int Slot() const;     // -1 (not shown) for slots below -1 or above kMaxResultSlot
    int Decimals() const; // -1 (six) for decimals below -1
};

// Rows of an opened options file: one per non-empty line, cut at every comma; a carriage return stays
// in the last column. Reading ends at the end of the data or a byte 0xFF.
std::vector<ProgramOptionRow> ReadProgramOptions(ArchiveReader& reader);

// "label:|||value\tunit" with decimals fixed decimals (six when -1).
std::string FormatValueLine(const std::string& label, double value, int decimals, const std::string& unit);
std::string FormatUndefinedLine(const std::string& label, const std::string& unit);

// What the result rows need from the worksheet: the expression context and each field's GetText.
struct ResultFieldAccess {
    IExpressionContext& fields;
    std::function<std::string(int slot)> text;
};

// Turns numbers into result lines with rows (converted in place by table). optionsFileName chooses the
// leaving-fluid formula. Returns 0, or 157 when no usable result remains.
[[nodiscard]] int BuildResultLines(std::vector<double>& numbers, const std::vector<ProgramOptionRow>& rows,
                                   const FormulaTable& table, ResultFieldAccess& access,
                                   const std::string& optionsFileName, ResultLines& lines);

// The leaving-fluid temperature rule, on converted numbers. Returns false when fields 0, 2 and 3 or six
// numbers are missing (the row then shows as undefined).
[[nodiscard]] bool LeavingFluidTemperature(const std::vector<double>& numbers, ResultFieldAccess& access,
                                           const std::string& optionsFileName, double& value);

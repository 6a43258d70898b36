#include "calculation/ProgramOptions.h"

#include "archive/ArchiveReader.h"
#include "platform/Platform.h"
#include "scripting/FormulaTable.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"

int ProgramOptionRow::Conversion() const {
    return columns.size() > 2 ? CAtoi(columns[2]) : -1;
}

int ProgramOptionRow::Slot() const {
    const int slot = columns.size() > 3 ? CAtoi(columns[3]) : -1;
    return slot < -1 || slot > kMaxResultSlot ? -1 : slot;
}

int ProgramOptionRow::Decimals() const {
    const int decimals = columns.size() > 4 ? CAtoi(columns[4]) : -1;
    return decimals < -1 ? -1 : decimals;
}

std::vector<ProgramOptionRow> ReadProgramOptions(ArchiveReader& reader) {
    std::vector<ProgramOptionRow> rows;
    std::string line;
    bool more = true;
    while (more) {
        reader.ReadLine(line, more);
        if (!line.empty())
            rows.push_back({SplitString(line, ',')});
    }
    return rows;
}

std::string FormatValueLine(const std::string& label, double value, int decimals, const std::string& unit) {
    return label + ":|||" + cs::FormatDecimals(value, decimals < 0 ? 6 : decimals) + "\t" + unit;
}

std::string FormatUndefinedLine(const std::string& label, const std::string& unit) {
    return label + "\tUndefined\t" + unit;
}

bool LeavingFluidTemperature(const std::vector<double>& numbers, ResultFieldAccess& access,
                             const std::string& optionsFileName, double& value) {
    IExpressionContext& fields = access.fields;
    if (numbers.size() < 6 || fields.FieldCount() < 4 || !fields.HasField(0) || !fields.HasField(2) ||
        !fields.HasField(3) || !access.text)
        return false;
    const std::string circuit = access.text(3);
    if (std::string("40,41,42").find(circuit) == std::string::npos) {
        value = 0.0;
        return true;
    }
    const bool metric = optionsFileName.find('m') != std::string::npos;
    const double d = metric ? numbers[5] * 859.8 / (numbers[3] * 60.0) : numbers[5] / (numbers[3] * 500.0);
    const double a = CAtof(access.text(2));
    const double b = CAtof(access.text(0));
    if (b < a + d) {
        Platform().Messages().Beep();
        value = b;
    } else {
        value = a + d;
    }
    return true;
}

namespace {

void StoreLine(ResultLines& lines, int slot, std::string line, size_t growTo) {
    if (static_cast<size_t>(slot) >= lines.size())
        lines.resize(growTo);
    lines[static_cast<size_t>(slot)] = std::move(line);
}

} // namespace

int BuildResultLines(std::vector<double>& numbers, const std::vector<ProgramOptionRow>& rows,
                     const FormulaTable& table, ResultFieldAccess& access, const std::string& optionsFileName,
                     ResultLines& lines) {
    lines.assign(numbers.size(), std::string());

    // Engine rows: row j describes number j.
    for (size_t j = 0; j < numbers.size() && j < rows.size(); ++j) {
        const ProgramOptionRow& row = rows[j];
        if (!row.IsComplete())
            continue; // outside the format: the number is neither converted nor shown
        const int conversion = row.Conversion();
        if (conversion >= 0 && numbers[j] != kUndefinedValue)
            numbers[j] = ConvertByFormula(table, numbers[j], conversion);
        const int slot = row.Slot();
        if (slot == -1)
            continue;
        std::string line = numbers[j] == kUndefinedValue
                               ? FormatUndefinedLine(row.Label(), row.Unit())
                               : FormatValueLine(row.Label(), numbers[j], row.Decimals(), row.Unit());
        StoreLine(lines, slot, std::move(line), static_cast<size_t>(slot) + 10);
    }

    // Derived rows, computed from the fields and the converted numbers.
    for (const ProgramOptionRow& row : rows) {
        if (!row.IsComplete() || !row.IsDerived())
            continue;
        double value = 0.0;
        bool defined = true;
        if (row.columns[7] == "LTF") {
            defined = LeavingFluidTemperature(numbers, access, optionsFileName, value);
        } else {
            value = EvaluateExpression(row.columns[6].substr(0, kMaxDerivedExpression), access.fields);
        }
        const int slot = row.Slot();
        if (slot <= 0)
            continue;
        StoreLine(lines, slot,
                  defined ? FormatValueLine(row.Label(), value, row.Decimals(), row.Unit())
                          : FormatUndefinedLine(row.Label(), row.Unit()),
                  static_cast<size_t>(slot) + 1);
    }

    return lines.size() > 1 ? 0 : 157;
}

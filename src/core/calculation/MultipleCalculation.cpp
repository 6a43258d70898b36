#include "calculation/MultipleCalculation.h"

#include "calculation/CalculationSeries.h"
#include "calculation/HtmlReport.h"
#include "calculation/ReportCommands.h"
#include "calculation/WorksheetCalculation.h"
#include "definitions/Field.h"
#include "definitions/FieldEntry.h"
#include "definitions/ScreenSet.h"
#include "platform/CodePageSetting.h"
#include "platform/Platform.h"
#include "text/CodePage.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <unistd.h>

namespace {

std::string LabelText(const Field& field) {
    const LabelControl* label = field.LabelWindow();
    return label ? label->Text() : std::string();
}

std::string UnitText(const Field& field) {
    const LabelControl* unit = field.UnitWindow();
    return unit ? unit->Text() : std::string();
}

std::string WithoutColons(std::string text) {
    return cs::ReplaceAll(std::move(text), ":", "");
}

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string NumberText(const std::string& text) {
    return cs::FormatDouble("%g", CAtof(text));
}

// The cell of a result row: its number, or nothing when the engine had no value for it.
std::string ResultCell(const ResultRow& row) {
    return row.defined ? NumberText(row.value) : std::string();
}

// Cells are quoted where their text needs it, and every line gets the same number of cells.
std::string CsvLines(const std::vector<std::vector<std::string>>& lines) {
    size_t width = 0;
    for (const auto& cells : lines)
        width = std::max(width, cells.size());
    std::string text;
    for (const auto& cells : lines) {
        for (size_t i = 0; i < width; ++i) {
            if (i > 0)
                text += ',';
            if (i < cells.size())
                text += cs::CsvCell(cs::CsvTextCell(cells[i]));
        }
        text += '\n';
    }
    return text;
}

// The header cell of the tidy table: "name (unit)", or the name alone.
std::string TidyHeader(const std::string& label, const std::string& unit) {
    return cs::NameWithUnit(cs::Trim(WithoutColons(label)), unit);
}

} // namespace

namespace cs {

std::string ShownNumber(const std::string& valueText) {
    const std::string text = Trim(valueText);
    size_t end = 0;
    while (end < text.size() && !IsWhiteSpace(text[end]))
        ++end;
    const std::string number = text.substr(0, end);
    // The whole token must read as a finite number: "N/A", "---", "nan" or "12abc" are not numbers.
    const char* first = number.data() + (number.rfind('+', 0) == 0 ? 1 : 0);
    const char* last = number.data() + number.size();
    double value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    const bool numeric = first != last && ec == std::errc() && ptr == last && std::isfinite(value);
    return numeric ? number : std::string();
}

std::string ResultUnit(const std::string& valueText) {
    size_t space = 0;
    while (space < valueText.size() && !IsWhiteSpace(valueText[space]))
        ++space;
    return Trim(valueText.substr(space));
}

} // namespace cs

bool MultipleCalculation::IsCandidate(const Field& field) {
    return field.Position() != -1 && field.IsTextKind();
}

// The field a sweep sets: a number field itself, or the number of a field that pairs a number with a
// list (air flow, fluid flow); nullptr for any other field.
static Field* SweptPart(Field& field) {
    if (MultipleCalculation::IsCandidate(field))
        return &field;
    Field* number = field.TextPart();
    if (field.Position() != -1 && number && number->IsTextKind())
        return number;
    return nullptr;
}

std::vector<std::string> MultipleCalculation::LabelList() const {
    std::vector<std::string> labels;
    if (!screenSet)
        return labels;
    for (int slot = 0; slot < screenSet->FieldCount(); ++slot) {
        Field* field = screenSet->FieldAt(slot);
        if (Field* part = field ? SweptPart(*field) : nullptr)
            labels.push_back(WithoutColons(LabelText(*part)));
    }
    return labels;
}

void MultipleCalculation::Choose(const std::string& comboText, const std::string& values,
                                 const std::string& minimum, const std::string& maximum,
                                 const std::string& increment) {
    valuesText = values;
    minimumText = minimum;
    maximumText = maximum;
    incrementText = increment;
    chosenLabel = comboText;
    chosenField = nullptr;
    chosenOwner = nullptr;
    if (!screenSet)
        return;
    for (int slot = 0; slot < screenSet->FieldCount(); ++slot) {
        Field* field = screenSet->FieldAt(slot);
        Field* part = field ? SweptPart(*field) : nullptr;
        if (part && LabelText(*part) == chosenLabel + ":") {
            chosenField = part;
            chosenOwner = field;
            return;
        }
    }
}

std::string MultipleCalculation::ChosenUnit() const {
    if (!chosenField)
        return {};
    std::string unit = cs::Trim(UnitText(*chosenField));
    if (unit.empty() && chosenOwner && chosenOwner != chosenField)
        unit = cs::Trim(cs::ShownInput(*chosenOwner).choice);
    return unit;
}

ValueListResult MultipleCalcValues(const std::string& values, const std::string& minimum,
                                   const std::string& maximum, const std::string& increment,
                                   std::vector<std::string>& list) {
    list.clear();
    if (!values.empty()) {
        list = SplitString(values, ',');
        return list.size() > cs::kMaxMultipleRuns ? ValueListResult::TooMany : ValueListResult::Ok;
    }
    double low = 0, high = 0, step = 0;
    if (!cs::ReadTypedNumber(minimum, &low) || !cs::ReadTypedNumber(maximum, &high) ||
        !cs::ReadTypedNumber(increment, &step))
        return ValueListResult::BadNumber;
    if (!(step > 0))
        return ValueListResult::BadIncrement;
    if (high < low)
        return ValueListResult::Ok;
    // The maximum is reached when it lies within a millionth of a step of a whole number of steps.
    const double steps = std::floor((high - low) / step + 1e-6);
    if (!(steps < static_cast<double>(cs::kMaxMultipleRuns)))
        return ValueListResult::TooMany;
    for (long k = 0; k <= static_cast<long>(steps); ++k) {
        double v = low + static_cast<double>(k) * step;
        if (std::fabs(v) < step * 1e-9)
            v = 0; // -0.1 + 0.1 is 0, not a rounding residue
        list.push_back(cs::FormatDouble("%.12g", v));
    }
    // Steps lost in the rounding of huge values would repeat one value.
    if (list.size() > 1 && list[0] == list[1]) {
        list.clear();
        return ValueListResult::TooMany;
    }
    return ValueListResult::Ok;
}

std::string ResultHeaderCell(const std::string& label, const std::string& value) {
    const std::string unit = cs::ResultUnit(value);
    return WithoutColons(label) + (unit.empty() ? "" : "( " + unit + " )");
}

std::string ResultsCsvLine(const ResultsTable& results) {
    std::string line;
    for (const ResultRow& row : results.Rows())
        line += (&row == &results.Rows().front() ? "" : ",") + ResultCell(row);
    return line + "\n";
}

std::string ResultsCsvHeader(const ResultsTable& results) {
    std::string line;
    for (const ResultRow& row : results.Rows())
        line += (&row == &results.Rows().front() ? "" : ",") +
                cs::CsvCell(cs::CsvTextCell(TidyHeader(row.label, cs::ResultUnit(row.value))));
    return line + "\n";
}

// Text for a spreadsheet: UTF-8 with a byte-order mark, or the archive's code page as it stands when the
// settings ask for it.
static std::string SpreadsheetText(const std::string& text) {
    const bool inCodePage = Platform().Settings().GetProfileString(cs::kCsvInCodePageKey, "0", 8) == "1";
    return inCodePage ? text : "\xEF\xBB\xBF" + cs::CodePageToUtf8(text, cs::CodePageFromSettings());
}

namespace {

// The series is refused before anything runs: why, in the standard message box.
MultipleCalcResult Refused(MultipleCalcResult& result, const std::string& refusal) {
    result.code = MultipleCalcResult::Code::BadValues;
    result.refusal = refusal;
    result.told.push_back({refusal, cs::kApplicationName, true});
    return result;
}

} // namespace

MultipleCalcResult MultipleCalc(WorksheetCalculation& calculation, const MultipleCalculation& request,
                                const std::string& path, int jobs) {
    MultipleCalcResult result;
    Field* chosen = request.chosenField;
    if (!chosen || !calculation.GetScreenSet()) {
        result.code = MultipleCalcResult::Code::NoField;
        return result;
    }

    // The series is checked before the file is touched, so a refused series leaves no empty file.
    std::vector<std::string> list;
    switch (MultipleCalcValues(request.valuesText, request.minimumText, request.maximumText,
                               request.incrementText, list)) {
    case ValueListResult::Ok:
        break;
    case ValueListResult::BadIncrement:
        return Refused(result, cs::kIncrementMessage);
    case ValueListResult::TooMany:
        return Refused(result, cs::kTooManyRunsMessage);
    case ValueListResult::BadNumber:
        return Refused(result, cs::kSeriesNumberMessage);
    }
    // Every value is one the field takes as typed; one it does not would be calculated as another.
    for (const std::string& value : list) {
        const cs::EntryCheck check = cs::CheckEntry(*chosen, value);
        if (!check.accepted)
            return Refused(result, check.refusal);
    }

    auto cannotWrite = [&result] {
        result.told.push_back({"Error Can't Write OutputFile", cs::kApplicationName, true});
        result.code = MultipleCalcResult::Code::CannotWrite;
        return result;
    };
    if (!cs::CanSaveFile(path))
        return cannotWrite();

    // One column per result row, by its slot: a row that a run leaves undefined (or a run that fails)
    // leaves its cells empty, and the header comes from the first run that had the row.
    std::map<int, std::string> headers;
    std::map<int, std::string> tidyHeaders;
    std::vector<std::pair<std::string, std::map<int, std::string>>> runs;
    const ResultsTable& results = calculation.Results();
    // The worksheet as the user left it: every run starts from it (a script's correction in one run
    // does not carry into the next), and it comes back when the series ends.
    ScreenSet& fields = *calculation.GetScreenSet();
    std::vector<cs::FieldState> userStates;
    for (int slot = 0; slot < fields.FieldCount(); ++slot)
        userStates.push_back(fields.FieldAt(slot) ? cs::StateOf(*fields.FieldAt(slot)) : cs::FieldState{});
    auto restoreUserStates = [&] {
        for (int slot = 0; slot < fields.FieldCount(); ++slot)
            if (Field* field = fields.FieldAt(slot))
                cs::RestoreState(*field, userStates[static_cast<size_t>(slot)]);
        fields.RestoreScriptChoices();
        fields.RefreshAll();
    };
    CalculationSeries series;
    series.prepare = [&](size_t k) {
        restoreUserStates();
        chosen->SetText(list[k]);
        return &calculation;
    };
    series.finish = [&](size_t k, WorksheetCalculation*, const CalculateResult* run) {
        if (run && request.tell)
            request.tell(run->told);
        ++result.runs;
        std::map<int, std::string> cells;
        if (!run || run->outcome != CalculateOutcome::ResultsShown) {
            ++result.failedRuns;
        } else {
            for (const ResultRow& row : results.Rows()) {
                headers.emplace(row.slot, ResultHeaderCell(row.label, row.value));
                tidyHeaders.emplace(row.slot, TidyHeader(row.label, cs::ResultUnit(row.value)));
                cells[row.slot] = ResultCell(row);
            }
        }
        runs.emplace_back(list[k], std::move(cells));
    };
    std::string busy;
    const bool ran = RunCalculationSeries(list.size(), jobs, calculation.Folders().working, series,
                                          calculation.progress, calculation.engineSettings, &busy);
    restoreUserStates();
    calculation.Results().Clear();
    if (!ran) {
        // Another calculation kept the working folder: nothing was calculated, no file is written.
        result.told.push_back({busy, cs::kApplicationName, true});
        result.code = MultipleCalcResult::Code::FolderBusy;
        return result;
    }

    const std::string chosenUnit = request.ChosenUnit();
    result.chosenUnit = chosenUnit;
    const std::map<int, std::string>& columns = request.tidy ? tidyHeaders : headers;
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> header{request.tidy ? TidyHeader(request.chosenLabel, chosenUnit)
                                                 : request.chosenLabel +
                                                       (chosenUnit.empty() ? "" : "( " + chosenUnit + " )")};
    for (const auto& [slot, cell] : columns)
        header.push_back(cell);
    lines.push_back(std::move(header));
    for (const auto& [value, cells] : runs) {
        std::vector<std::string> line{value};
        for (const auto& column : columns) {
            auto cell = cells.find(column.first);
            line.push_back(cell == cells.end() ? std::string() : cell->second);
        }
        lines.push_back(std::move(line));
    }
    // The tidy table is the table alone; otherwise the other inputs follow as the user sees them:
    // item texts of combos, a composite's chosen unit.
    if (!request.tidy) {
        lines.push_back({});
        lines.push_back({" Static Data "});
        ScreenSet& set = *calculation.GetScreenSet();
        for (int slot = 0; slot < set.FieldCount(); ++slot) {
            Field* field = set.FieldAt(slot);
            if (!field || field == chosen || field->TextPart() == chosen)
                continue;
            const std::string unit = UnitText(*field);
            const cs::InputAsShown shown = cs::ShownInput(*field);
            lines.push_back({LabelText(*field), shown.value,
                             unit.find("Max") != std::string::npos ? WithoutColons(unit) : shown.choice,
                             std::string()});
        }
    }
    const std::string text = CsvLines(lines);

    const std::string bytes = cs::ToCrLf(SpreadsheetText(text));
    if (!cs::SaveFile(path, bytes))
        return cannotWrite();
    for (const auto& [slot, header] : tidyHeaders)
        result.columns.push_back(header);
    for (const auto& [value, cells] : runs) {
        MultipleCalcResult::Run run{value, {}};
        for (const auto& column : tidyHeaders) {
            auto cell = cells.find(column.first);
            run.cells.push_back(cell == cells.end() ? std::string() : cell->second);
        }
        result.table.push_back(std::move(run));
    }
    result.code = MultipleCalcResult::Code::Done;
    return result;
}

bool ExportResults(const ResultsTable& results, const std::string& path) {
    if (results.Rows().empty())
        return true; // no results: nothing to append
    // The line is appended to a copy that then replaces the file: a failed write keeps every earlier line.
    std::string bytes;
    if (!cs::CanSaveFile(path) ||
        (access(path.c_str(), F_OK) == 0 && !cs::ReadFileBytes(path, SIZE_MAX, bytes)))
        return false;
    // A new file starts with the names and units of its columns.
    if (bytes.empty())
        bytes = cs::ToCrLf(SpreadsheetText(ResultsCsvHeader(results)));
    return cs::SaveFile(path, bytes + cs::ToCrLf(ResultsCsvLine(results)));
}

#include "calculation/MultipleCalculation.h"

#include "calculation/HtmlReport.h"
#include "calculation/ReportCommands.h"
#include "calculation/WorksheetCalculation.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "platform/Platform.h"
#include "text/CodePage.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>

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

// The header cell of the tidy table: "name (unit)", or the name alone.
std::string TidyHeader(const std::string& label, const std::string& unit) {
    std::string name = cs::Trim(WithoutColons(label));
    return cs::CsvCell(unit.empty() ? name : name + " (" + unit + ")");
}

// The tidy table: the columns are the results of the first run that gave any, each later run's values
// are found by their label, so a run with other result lines never shifts a value into another column.
class TidyTable {
public:
    TidyTable(const std::string& label, const std::string& unit) : firstHeader_(TidyHeader(label, unit)) {}

    void AddRun(const std::string& value, const ResultsTable& results) {
        Run run{value, {}};
        for (int p = 1; p <= results.PairCount() && static_cast<size_t>(p) < results.Labels().size(); ++p)
            run.pairs.emplace_back(results.Labels()[static_cast<size_t>(p)].text,
                                   results.Values()[static_cast<size_t>(p - 1)].text);
        if (columns_.empty())
            for (const auto& [label, text] : run.pairs) {
                columns_.push_back(label);
                headers_.push_back(TidyHeader(label, cs::ResultUnit(text)));
            }
        runs_.push_back(std::move(run));
    }

    std::string Text() const {
        std::string text = firstHeader_;
        for (const std::string& header : headers_)
            text += "," + header;
        text += "\n";
        for (const Run& run : runs_) {
            text += cs::CsvCell(run.value);
            for (const std::string& column : columns_) {
                text += ",";
                for (const auto& [label, valueText] : run.pairs)
                    if (label == column) {
                        text += cs::ShownNumber(valueText);
                        break;
                    }
            }
            text += "\n";
        }
        return text;
    }

private:
    std::string firstHeader_;
    std::vector<std::string> columns_;
    std::vector<std::string> headers_;
    struct Run {
        std::string value;
        std::vector<std::pair<std::string, std::string>> pairs; // label and value text of each result
    };
    std::vector<Run> runs_;
};

} // namespace

namespace cs {

std::string CsvCell(const std::string& text) {
    const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote)
        return text;
    return "\"" + ReplaceAll(text, "\"", "\"\"") + "\"";
}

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
    return field.Position() != -1 && field.KindName() == "text";
}

std::vector<std::string> MultipleCalculation::LabelList() const {
    std::vector<std::string> labels;
    if (!screenSet)
        return labels;
    for (int slot = 0; slot < screenSet->FieldCount(); ++slot) {
        Field* field = screenSet->FieldAt(slot);
        if (field && IsCandidate(*field))
            labels.push_back(WithoutColons(LabelText(*field)));
    }
    return labels;
}

void MultipleCalculation::OnOK(const std::string& comboText, const std::string& values,
                               const std::string& minimum, const std::string& maximum,
                               const std::string& increment) {
    valuesText = values;
    minimumText = minimum;
    maximumText = maximum;
    incrementText = increment;
    chosenLabel = comboText;
    chosenField = nullptr;
    if (!screenSet)
        return;
    for (int slot = 0; slot < screenSet->FieldCount(); ++slot) {
        Field* field = screenSet->FieldAt(slot);
        if (field && IsCandidate(*field) && LabelText(*field) == chosenLabel + ":") {
            chosenField = field;
            return;
        }
    }
}

ValueListResult MultipleCalcValues(const std::string& values, const std::string& minimum,
                                   const std::string& maximum, const std::string& increment,
                                   std::vector<std::string>& list) {
    list.clear();
    if (!values.empty()) {
        list = SplitString(values, ',');
        return list.size() > cs::kMaxMultipleRuns ? ValueListResult::TooMany : ValueListResult::Ok;
    }
    const double low = CAtof(minimum);
    const double high = CAtof(maximum);
    const double step = CAtof(increment);
    if (!(step > 0))
        return ValueListResult::BadIncrement;
    for (double v = low; v < high; v += step) {
        // Also ends a series whose sums stop growing (a step lost in the rounding of huge values).
        if (list.size() >= cs::kMaxMultipleRuns) {
            list.clear();
            return ValueListResult::TooMany;
        }
        list.push_back(cs::FormatDouble("%g", v));
    }
    return ValueListResult::Ok;
}

std::string ResultHeaderCell(const std::string& label, const std::string& value) {
    const std::string unit = cs::ResultUnit(value);
    return WithoutColons(label) + (unit.empty() ? "" : "( " + unit + " )");
}

std::string ResultsCsvLine(const ResultsTable& results) {
    std::string line;
    for (const ResultStatic& value : results.Values())
        line += NumberText(value.text) + ",";
    return line + "\n";
}

MultipleCalcResult MultipleCalc(WorksheetCalculation& view, const MultipleCalculation& dialog,
                                const std::string& path) {
    MultipleCalcResult result;
    Field* chosen = dialog.chosenField;
    if (!chosen || !view.GetScreenSet()) {
        result.code = MultipleCalcResult::Code::NoField;
        return result;
    }

    // The series is checked before the file is touched, so a refused series leaves no empty file.
    std::vector<std::string> list;
    switch (MultipleCalcValues(dialog.valuesText, dialog.minimumText, dialog.maximumText,
                               dialog.incrementText, list)) {
    case ValueListResult::Ok:
        break;
    case ValueListResult::BadIncrement:
        (void)Platform().Messages().MessageBox(cs::kIncrementMessage, cs::kApplicationName,
                                               MessageButtons::Ok);
        result.code = MultipleCalcResult::Code::BadValues;
        return result;
    case ValueListResult::TooMany:
        (void)Platform().Messages().MessageBox(cs::kTooManyRunsMessage, cs::kApplicationName,
                                               MessageButtons::Ok);
        result.code = MultipleCalcResult::Code::BadValues;
        return result;
    }

    std::FILE* file = std::fopen(path.c_str(), "wb");
    auto cannotWrite = [&result] {
        (void)Platform().Messages().MessageBox("Error Can't Write OutputFile", cs::kApplicationName,
                                               MessageButtons::Ok);
        result.code = MultipleCalcResult::Code::CannotWrite;
        return result;
    };
    if (!file)
        return cannotWrite();

    const std::string chosenUnit = cs::Trim(UnitText(*chosen));
    std::string text = dialog.chosenLabel + (chosenUnit.empty() ? "" : "( " + chosenUnit + " )");
    TidyTable tidy(dialog.chosenLabel, chosenUnit);
    const ResultsTable& results = view.Results();
    for (size_t k = 0; k < list.size(); ++k) {
        chosen->SetText(list[k]);
        CalculateResult run = view.Calculate();
        ++result.runs;
        if (run.outcome != CalculateOutcome::ResultsShown)
            ++result.failedRuns;
        if (dialog.tidy) {
            tidy.AddRun(list[k], results);
            continue;
        }
        if (k == 0) {
            for (int p = 1; p <= results.PairCount() && static_cast<size_t>(p) < results.Labels().size(); ++p)
                text += "," + ResultHeaderCell(results.Labels()[static_cast<size_t>(p)].text,
                                               results.Values()[static_cast<size_t>(p - 1)].text);
        }
        text += "\n" + list[k];
        for (const ResultStatic& value : results.Values())
            text += "," + NumberText(value.text);
    }

    if (dialog.tidy) {
        text = tidy.Text();
    } else {
        // The other inputs as the user sees them: item texts of combos, a composite's chosen unit.
        text += "\n\n Static Data \n";
        ScreenSet& set = *view.GetScreenSet();
        for (int slot = 0; slot < set.FieldCount(); ++slot) {
            Field* field = set.FieldAt(slot);
            if (!field || field == chosen)
                continue;
            const std::string unit = UnitText(*field);
            const cs::InputAsShown shown = cs::ShownInput(*field);
            text += LabelText(*field) + "," + shown.value + ",";
            if (unit.find("Max") != std::string::npos)
                text += WithoutColons(unit) + ",";
            else if (!shown.choice.empty())
                text += shown.choice + ",";
            else
                text += ",";
            text += "\n";
        }
    }

    const bool inCodePage = Platform().Settings().GetProfileString(cs::kCsvInCodePageKey, "0", 8) == "1";
    const std::string bytes =
        cs::ToCrLf(inCodePage ? text : "\xEF\xBB\xBF" + cs::CodePageToUtf8(text, cs::CodePageFromSettings()));
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0)
        ok = false;
    if (!ok)
        return cannotWrite();
    result.code = MultipleCalcResult::Code::Done;
    return result;
}

bool ExportResults(const ResultsTable& results, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
        return false;
    const std::string bytes = cs::ToCrLf(ResultsCsvLine(results));
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0)
        ok = false;
    return ok;
}

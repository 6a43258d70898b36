#include "calculation/MultipleCalculation.h"

#include "calculation/ReportCommands.h"
#include "calculation/WorksheetCalculation.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "platform/Platform.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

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

} // namespace

bool MultipleCalculation::IsCandidate(const Field& field) {
    return field.Position() != -1 && field.KindName() == "text";
}

// The field a sweep sets: a number field itself, or the number of a field that pairs a number with a
// list (air flow, fluid flow); nullptr for any other field.
static Field* SweptPart(Field& field) {
    if (MultipleCalculation::IsCandidate(field))
        return &field;
    Field* number = field.TextPart();
    if (field.Position() != -1 && number && number->KindName() == "text")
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
        Field* part = field ? SweptPart(*field) : nullptr;
        if (part && LabelText(*part) == chosenLabel + ":") {
            chosenField = part;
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
    size_t space = 0;
    while (space < value.size() && !IsWhiteSpace(value[space]))
        ++space;
    const std::string unit = space < value.size() ? value.substr(space) : value;
    return WithoutColons(label) + "( " + unit + " )";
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

    std::string text = dialog.chosenLabel + "( " + UnitText(*chosen) + " )";
    const ResultsTable& results = view.Results();
    for (size_t k = 0; k < list.size(); ++k) {
        chosen->SetText(list[k]);
        CalculateResult run = view.Calculate();
        ++result.runs;
        if (run.outcome != CalculateOutcome::ResultsShown)
            ++result.failedRuns;
        if (k == 0) {
            for (int p = 1; p <= results.PairCount() && static_cast<size_t>(p) < results.Labels().size(); ++p)
                text += "," + ResultHeaderCell(results.Labels()[static_cast<size_t>(p)].text,
                                               results.Values()[static_cast<size_t>(p - 1)].text);
        }
        text += "\n" + list[k];
        for (const ResultStatic& value : results.Values())
            text += "," + NumberText(value.text);
    }

    text += "\n\n Static Data \n";
    ScreenSet& set = *view.GetScreenSet();
    for (int slot = 0; slot < set.FieldCount(); ++slot) {
        Field* field = set.FieldAt(slot);
        if (!field || field == chosen || field->TextPart() == chosen)
            continue;
        const std::string unit = UnitText(*field);
        text += LabelText(*field) + "," + field->GetOutputText() + ",";
        if (unit.find("Max") != std::string::npos)
            text += WithoutColons(unit) + ",";
        else
            text += ",";
        text += "\n";
    }

    const std::string bytes = cs::ToCrLf(text);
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

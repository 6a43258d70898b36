#include "calculation/ResultsTable.h"

#include "archive/ProgramTexts.h"

#include "definitions/Catalogue.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "platform/Platform.h"
#include "scripting/Expression.h"
#include "text/StringUtil.h"

#include <string>

void ResultsTable::Place(const cs::Rect& area, int ownerWidth) {
    area_ = area;
    ownerWidth_ = ownerWidth;
    baseCell_ = {50, area.top, 420, area.top + 20};
}

void ResultsTable::Clear() {
    labels_.clear();
    values_.clear();
    rows_.clear();
    notes_.clear();
    circuits_ = {};
    if (onChanged)
        onChanged();
}

void ResultsTable::SetCircuits(cs::CircuitTable circuits) {
    circuits_ = std::move(circuits);
    if (onChanged)
        onChanged();
}

void ResultsTable::SetNotes(std::vector<std::string> notes) {
    notes_ = std::move(notes);
    if (onChanged)
        onChanged();
}

void ResultsTable::AddLine(const std::string& text) {
    if (labels_.empty()) {
        ResultStatic caption;
        caption.text = text;
        caption.font = {"Arial", 20};
        caption.bold = true;
        int w = Platform().TextMeasurer().MeasureBold(text, caption.font.face, caption.font.height).width;
        caption.rect = {(ownerWidth_ - w) / 2, baseCell_.top, ownerWidth_, baseCell_.bottom};
        labels_.push_back(std::move(caption));
    } else {
        size_t mark = text.find("|||");
        if (mark == std::string::npos)
            return;
        cs::FontSpec font{"Arial", 15};
        if (!Platform().TextMeasurer().HasFont(font.face))
            font.face = "Tahoma";
        int n = static_cast<int>(labels_.size());
        int column = (n + 1) % 2;
        int row = (n + 1) / 2;
        int top = baseCell_.top + 20 * row;
        ResultStatic label{
            text.substr(0, mark), {50 + 430 * column, top, 420 + 430 * column, top + 20}, font, false, {}};
        ResultStatic value{
            text.substr(mark + 3), {300 + 430 * column, top, 670 + 430 * column, top + 20}, font, false, {}};
        labels_.push_back(std::move(label));
        values_.push_back(std::move(value));
    }
    if (onChanged)
        onChanged();
}

void ResultsTable::NoteValue(int pair, const std::string& note) {
    if (pair < 1 || pair > PairCount())
        return;
    values_[static_cast<size_t>(pair - 1)].note = note;
    if (onChanged)
        onChanged();
}

void ResultsTable::AddRow(int slot, const std::string& line) {
    ResultRow row;
    row.slot = slot;
    const size_t mark = line.find("|||");
    if (mark != std::string::npos) {
        row.label = line.substr(0, mark);
        row.value = line.substr(mark + 3);
        row.defined = true;
    } else {
        static const std::string kUndefined = "\tUndefined\t";
        const size_t undefined = line.find(kUndefined);
        if (undefined == std::string::npos)
            return;
        row.label = line.substr(0, undefined);
        row.value = "\t" + line.substr(undefined + kUndefined.size());
    }
    rows_.push_back(std::move(row));
}

ModelNumbers PresetModelNumbers() {
    return {11, 12, 12, 31, 13, 13, 12, 31};
}

int EvaluateList(const std::string& text, ModelNumbers& numbers, IExpressionContext& context) {
    int count = 0;
    for (const std::string& piece : SplitString(text, '|')) {
        if (piece.empty())
            continue;
        if (count >= static_cast<int>(numbers.size()))
            break;
        numbers[static_cast<size_t>(count++)] = EvaluateExpression(piece.substr(0, 79), context);
    }
    return count;
}

namespace {

SlotText TextsOf(ScreenSet& screenSet) {
    return [&screenSet](int slot) {
        Field* field = screenSet.FieldAt(slot);
        return field ? field->GetText() : std::string();
    };
}

} // namespace

std::string FormatModel(const std::string& pattern, const std::string& letters, const ModelNumbers& numbers,
                        ScreenSet& screenSet) {
    return FormatModel(pattern, letters, numbers, TextsOf(screenSet));
}

std::string FormatModel(const std::string& pattern, const std::string& letters, const ModelNumbers& numbers,
                        const SlotText& text) {
    std::string result;
    size_t number = 0;
    size_t letter = 0;
    for (char c : pattern) {
        switch (c) {
        case ' ':
            result += ' ';
            break;
        case 'd':
        case 'g':
            if (number < numbers.size()) {
                double v = numbers[number++];
                result += std::to_string(cs::TruncateToInt(c == 'd' ? v + 0.5 : v));
            }
            break;
        case 's':
            result += text(32);
            break;
        default:
            if (letter < letters.size())
                result += letters[letter++];
            break;
        }
    }
    return result;
}

std::string ModelCaption(const CatalogueLine& line, ScreenSet& screenSet) {
    return ModelCaption(line, screenSet, TextsOf(screenSet));
}

std::string ModelCaption(const CatalogueLine& line, IExpressionContext& values, const SlotText& text) {
    ModelNumbers numbers = PresetModelNumbers();
    int k = EvaluateList(line.Field(9), numbers, values);
    std::string suffix;
    int limitField = line.LimitField();
    if (limitField != -1 && values.HasField(limitField)) {
        double v = CAtof(text(limitField));
        if (k >= 1 && v < numbers[static_cast<size_t>(k - 1)])
            suffix = " > " + std::to_string(cs::TruncateToInt(v + 0.5));
    }
    const std::string& pattern = line.ModelPattern();
    std::string designation = FormatModel(pattern, line.ModelLetters(), numbers, text) + suffix;
    if (pattern == "%s" && suffix.empty())
        return designation;
    if (designation.empty())
        return {};
    return cs::ProgramText("Coil Model: ") + designation;
}

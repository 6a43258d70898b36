#include "document/WorksheetFile.h"

#include "controls/ComboControl.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

namespace {

constexpr size_t kMaxWorksheetBytes = 4u * 1024u * 1024u;

std::string ShownComboText(Field* combo) {
    if (!combo || !combo->Combo())
        return {};
    return combo->Combo()->SelectedText();
}

// A value never breaks the line: commas become "`", line breaks blanks.
std::string Protect(std::string value) {
    for (char& c : value) {
        if (c == ',')
            c = '`';
        else if (c == '\r' || c == '\n')
            c = ' ';
    }
    return value;
}

} // namespace

std::string WorksheetValue(Field& field) {
    const std::string& kind = field.KindName();
    if (kind == "text" || kind == "coil")
        return field.GetText();
    if (kind == "combo")
        return ShownComboText(&field);
    if (kind == "ExtraEditBox" || kind == "ExtraEditBoxN") {
        std::string text = field.TextPart() ? field.TextPart()->GetText() : std::string();
        return text + "-" + ShownComboText(field.ComboPart());
    }
    return {};
}

std::string FormatWorksheet(ScreenSet& screenSet) {
    std::string out = Protect(screenSet.ModelTitle()) + "\n";
    for (int slot = 0; slot < screenSet.FieldCount(); ++slot)
        if (Field* field = screenSet.FieldAt(slot))
            out += Protect(WorksheetValue(*field)) + ",";
    return out;
}

bool WriteWorksheet(ScreenSet& screenSet, const std::string& path, std::string* error) {
    return cs::SaveFile(path, cs::ToCrLf(FormatWorksheet(screenSet)), error);
}

bool ReadWorksheet(const std::string& path, WorksheetContent& content) {
    content = {};
    std::string bytes;
    bool truncated = false;
    if (!cs::ReadFileBytes(path, kMaxWorksheetBytes, bytes, &truncated) || truncated)
        return false;
    size_t lf = bytes.find('\n');
    std::string first = bytes.substr(0, lf);
    for (char c : first)
        if (c != '\r')
            content.modelKey += c;
    if (lf == std::string::npos)
        return true;
    size_t end = bytes.find('\n', lf + 1);
    // The line end is no part of the last value (a hand-edited file may lack the final comma).
    size_t count = end == std::string::npos ? std::string::npos : end - lf - 1;
    std::string list = cs::TrimLineEnd(bytes.substr(lf + 1, count));
    // An empty line 2 holds no values at all (the writer ends every value with a comma).
    if (list.empty())
        return true;
    content.values = SplitString(list, ',');
    for (auto& value : content.values)
        for (char& c : value)
            if (c == '`')
                c = ',';
    return true;
}

void ApplyWorksheetValues(ScreenSet& screenSet, const std::vector<std::string>& values) {
    size_t k = 0;
    for (int slot = 0; slot < screenSet.FieldCount() && k < values.size(); ++slot)
        if (Field* field = screenSet.FieldAt(slot))
            field->SetText(values[k++]);
}

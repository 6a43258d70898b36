#include "document/WorksheetFile.h"

#include "controls/ComboControl.h"
#include "definitions/ComboField.h"
#include "definitions/Field.h"
#include "definitions/ScreenSet.h"
#include "text/StringUtil.h"
#include "text/TextFile.h"

#include <algorithm>

namespace {

constexpr size_t kMaxWorksheetBytes = 4u * 1024u * 1024u;

// A value never breaks the line: commas become "`", line breaks "\r" and "\n" (the lines of an advanced
// data choice come back as lines), and the characters that would then be ambiguous are marked with a
// backslash ("\`" a backquote, "\\" a backslash).
std::string Protect(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == ',')
            out += '`';
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '`' || c == '\\')
            out += {'\\', c};
        else
            out += c;
    }
    return out;
}

// A combo's saved value: the selected item's value when it reads back as that same item in any
// language (no item text begins with it and it breaks no composite); otherwise the shown item text.
std::string ComboValue(Field* field) {
    auto* combo = dynamic_cast<ComboField*>(field);
    if (!combo || !combo->Combo())
        return {};
    ComboControl* box = combo->Combo();
    std::string text = box->SelectedText();
    const std::vector<std::string>& values = combo->Values();
    int index = box->ValueIndex();
    if (values.size() < 2 || index < 0 || index >= static_cast<int>(values.size()))
        return text;
    const std::string& value = values[static_cast<size_t>(index)];
    if (value.empty() || value == text || value.find('-') != std::string::npos ||
        std::count(values.begin(), values.end(), value) != 1)
        return text;
    for (const auto& item : box->MainItems())
        if (cs::StartsWithNoCase(item, value))
            return text;
    for (const auto& item : box->SubItems())
        if (cs::StartsWithNoCase(item, value))
            return text;
    if (cs::StartsWithNoCase(ComboControl::kSubListEntry, value))
        return text;
    return value;
}

} // namespace

std::string WorksheetValue(Field& field) {
    if (field.IsTextKind() || field.Kind() == FieldKind::Coil || field.Kind() == FieldKind::Circuitry ||
        field.Kind() == FieldKind::Profile)
        return field.OwnText();
    if (field.Kind() == FieldKind::List)
        return ComboValue(&field);
    if (field.IsComposite()) {
        std::string text = field.TextPart() ? field.TextPart()->OwnText() : std::string();
        return text + "-" + ComboValue(field.ComboPart());
    }
    return {};
}

std::string FormatWorksheet(ScreenSet& screenSet) {
    std::string title = screenSet.ModelTitle();
    for (char& c : title)
        if (c == '\r' || c == '\n')
            c = ' ';
    std::string out = title + "\n";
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
    // The line end is no part of the last value.
    size_t count = end == std::string::npos ? std::string::npos : end - lf - 1;
    std::string list = cs::TrimLineEnd(bytes.substr(lf + 1, count));
    // An empty line 2 holds no values at all (the writer ends every value with a comma).
    if (list.empty())
        return true;
    content.values = SplitString(list, ',');
    content.complete = list.back() == ',';
    if (content.complete)
        content.values.pop_back();
    for (auto& value : content.values)
        value = UnprotectWorksheetValue(value);
    return true;
}

std::string UnprotectWorksheetValue(const std::string& stored) {
    std::string value;
    value.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        char c = stored[i];
        const char next = i + 1 < stored.size() ? stored[i + 1] : '\0';
        if (c == '\\' && (next == '`' || next == '\\'))
            value += stored[++i];
        else if (c == '\\' && (next == 'r' || next == 'n'))
            value += stored[++i] == 'r' ? '\r' : '\n';
        else
            value += c == '`' ? ',' : c;
    }
    return value;
}

#pragma once
// The worksheet file (".tav"): line 1 the model title, line 2 one value per field followed by ",".
//
// Values are written as the fields show them. A value must not break the line's structure, so a comma
// inside a value is stored as "`" and a line break as a blank; reading turns "`" back into a comma.
// Files without such characters are byte for byte what older versions wrote.

#include <string>
#include <vector>

class ScreenSet;
class Field;

// The value text a field is saved with (by its kind name): "text" and "coil" their text, "combo" the
// shown item, the composite kinds text part "-" shown combo item; any other kind an empty text.
std::string WorksheetValue(Field& field);

// The whole file's text (line ends as "\n"; written in text mode).
std::string FormatWorksheet(ScreenSet& screenSet);

// Saves the worksheet as the file at path keeping the file's link, mode and hard links (cs::SaveFile),
// so a failed save keeps the old file. False with the reason in error when it cannot be written.
[[nodiscard]] bool WriteWorksheet(ScreenSet& screenSet, const std::string& path,
                                  std::string* error = nullptr);

struct WorksheetContent {
    std::string modelKey; // line 1 without CR
    std::vector<std::string>
        values; // line 2 without its line end, cut at commas, "`" read as ","; none when empty
};

// Reads a worksheet file. False when it cannot be opened or is not plausibly a worksheet (larger than
// a few megabytes).
[[nodiscard]] bool ReadWorksheet(const std::string& path, WorksheetContent& content);

// Gives value k to the k-th field of the table (empty slots skipped, as the writer skips them).
void ApplyWorksheetValues(ScreenSet& screenSet, const std::vector<std::string>& values);

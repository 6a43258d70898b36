#pragma once
// The worksheet file (".tav"): line 1 the model title, line 2 one value per field followed by ",".
//
// Values are written as the user left them (an inactive field keeps its own text). A value must not
// break the line's structure, so a comma inside a value is stored as "`" and a carriage return or line
// feed as "\r" or "\n"; a backquote is stored as "\`" and a backslash as "\\". Reading turns them
// back. Files without such characters are byte for byte what older versions wrote.

#include <string>
#include <vector>

class ScreenSet;
class Field;

// The value text a field is saved with, by its kind: "text", "coil", "profile" and "circuitry" (tubes
// separated by blanks, circuits by "/": "2001 2002 1002 1001 / 2003 2004 1004 1003") their own text, "combo"
// the item's value where it names the item unambiguously (so the worksheet opens in every language)
// and the shown item text otherwise, the composite kinds text part "-" combo item; any other kind an
// empty text.
std::string WorksheetValue(Field& field);

// The whole file's text (line ends as "\n"; written in text mode).
std::string FormatWorksheet(ScreenSet& screenSet);

// Saves the worksheet as the file at path keeping the file's link, mode and hard links (cs::SaveFile),
// so a failed save keeps the old file. False with the reason in error when it cannot be written.
[[nodiscard]] bool WriteWorksheet(ScreenSet& screenSet, const std::string& path,
                                  std::string* error = nullptr);

struct WorksheetContent {
    std::string modelKey; // line 1 without CR
    // Line 2 without its line end, cut at commas, "`" read as ","; none when empty. The empty piece
    // after the comma that ends the last value is not a value.
    std::vector<std::string> values;
    // Line 2 ends with the comma that ends every value. A file cut short inside its values does not.
    bool complete = false;
};

// Reads a worksheet file. False when it cannot be opened or is not plausibly a worksheet (larger than
// a few megabytes).
[[nodiscard]] bool ReadWorksheet(const std::string& path, WorksheetContent& content);

// One stored value as it was before it was protected.
std::string UnprotectWorksheetValue(const std::string& stored);

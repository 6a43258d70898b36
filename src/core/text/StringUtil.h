#pragma once
// Byte-string helpers shared by every reader of the data files.

#include <string>
#include <string_view>
#include <vector>

// Cuts text at every occurrence of sep and keeps every piece, empty ones included.
// "a,b," gives {"a","b",""}; "" gives {""}.
std::vector<std::string> SplitString(std::string_view text, char sep);

// Number reading with the C library's rules: leading white space skipped, the longest numeric prefix
// taken, 0 when there is none. Safe for any input (no locale surprises, no out-of-range faults).
double CAtof(std::string_view text);
int CAtoi(std::string_view text);
long long CAtol(std::string_view text);

namespace cs {

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
std::string ToLowerAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool ContainsNoCase(std::string_view text, std::string_view part);
// A number typed with a decimal comma ("48,6", "-,5") with a decimal point instead; any other text
// (several commas, a point as well, letters) unchanged.
std::string DecimalCommaAsPoint(std::string text);
// A number as a user types it: blanks around it allowed, a decimal comma read as a point, and nothing
// else: the whole text must be one finite number ("59in", "1 500", "2*750", "nan", "1e400" and an empty
// text are not). True with the number in value when it is one.
[[nodiscard]] bool ReadTypedNumber(std::string_view typed, double* value = nullptr);
// A text cell for a CSV file: one that a spreadsheet would run as a formula ("=", "+", "-" or "@"
// followed by anything but a number) gets an apostrophe in front; numbers and other texts are unchanged.
std::string CsvTextCell(std::string text);
// Text for a message: control characters (line breaks included) shown as escapes ("\n", "\x1b"), so
// no text from a file can steer the terminal.
std::string EscapeControls(std::string_view text);
// Removes trailing CR and LF bytes.
std::string TrimLineEnd(std::string_view text);
// Removes leading and trailing spaces, tabs, CR and LF.
std::string Trim(std::string_view text);
// A column header "name (unit)", or the name alone when there is no unit.
std::string NameWithUnit(const std::string& name, const std::string& unit);

// A double as an integer, truncated toward zero; not-a-number gives 0 and values beyond the int range
// are clamped.
int TruncateToInt(double value);
} // namespace cs

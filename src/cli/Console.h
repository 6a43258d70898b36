#pragma once
// What the tool prints: text leaves as UTF-8 (inside it is in the data archive's code page), messages go
// to standard error as "coilsizer-cli: text" with control characters escaped.

#include <string>
#include <vector>

namespace cs {

// Archive text (code page) as UTF-8, and UTF-8 from the command line in the archive's code page.
std::string Out(const std::string& text);
std::string In(const std::string& text);
// A text as a message shows it: control characters escaped.
std::string ShownText(const std::string& text);

// A message's text on one line, as a warning or a JSON message holds it: line breaks and runs of blanks
// as one blank, an "Error !!!" in front dropped (the status says it is an error).
std::string OneLineText(const std::string& text);

// Prints one line of archive text on standard output.
void PrintLine(const std::string& text);
// Prints bytes on standard output as they are.
void PrintBytes(const std::string& bytes);

// Tells text (UTF-8) on standard error and remembers it for a failure reported as JSON.
void Tell(const std::string& text);
// Tells a usage problem with the hint to the help; returns the usage exit status.
int Usage(const std::string& problem);
// Tells that a file could not be written, with the reason when there is one; returns the usage status.
int CannotWrite(const std::string& what, const std::string& path, const std::string& reason);
// An output file that is the worksheet itself would replace it: told, and true.
bool OutputIsTheWorksheet(const std::string& output, const std::string& sheet);

// What was told during the run (and what the program's messages said), oldest first.
const std::vector<std::string>& Told();
void Remember(const std::string& text);
// Whether results were printed on standard output.
bool ResultsPrinted();
void MarkResultsPrinted();

} // namespace cs

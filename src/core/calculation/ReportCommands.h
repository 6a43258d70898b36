#pragma once
// The report commands of a worksheet: Make HTML, Print and Send HTML as Mail. The file dialog of Make
// HTML belongs to the desktop program; these take over once a name has been chosen.

#include <chrono>
#include <string>

class Worksheet;
class WorksheetCalculation;

namespace cs {
// The program's name, the caption of its standard message boxes.
inline constexpr const char* kApplicationName = "Coil sizing program";
// Mailed reports stay at least this long, then a later mail removes them.
inline constexpr std::chrono::hours kMailAttachmentKeptFor{24 * 7};
// The per-user folder of mailed reports: $XDG_CACHE_HOME/coilsizer/mail (~/.cache/coilsizer/mail).
std::string MailAttachmentFolder();
} // namespace cs

// Make HTML: writes the report to the chosen name with its extension replaced by ".html".
void MakeHtml(WorksheetCalculation& view, const std::string& chosenPath);

// Print: writes the report to a private file in the working folder, hands it to the desktop's print
// service and removes it afterwards. Nothing is printed when the project data dialog is cancelled or
// the file cannot be written.
void PrintReport(WorksheetCalculation& view);

// Send HTML as Mail: marks the document modified, checks that a mail program can be reached, writes the
// report into a private folder of its own under the per-user mail folder, with the attachment name, and
// hands it to the desktop's mail service. A handed-over attachment stays for the mail program to read
// (removed by a mail a week later); one that was not handed over is removed at once.
void SendHtmlAsMail(Worksheet& doc);

// The name the mailed report carries: the worksheet file's name up to its first "." (or the document
// title when there is no file) followed by ".html"; characters other than letters, digits, blank, ".",
// "-" and "_" become "_".
std::string MailAttachmentName(const Worksheet& doc);

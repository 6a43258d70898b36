#pragma once
// The report commands of a worksheet: Make HTML and Print (Send HTML as Mail is in document/ReportMail.h).
// The file dialog of Make HTML belongs to the desktop program; these take over once a name has been chosen.

#include "platform/Platform.h"

#include <string>
#include <vector>

class WorksheetCalculation;

namespace cs {
// The program's name, the caption of its standard message boxes.
inline constexpr const char* kApplicationName = "Coil sizing program";
} // namespace cs

// The commands show nothing themselves: each returns what the user is to be told (nothing when all went
// well), for the front end to show.

// Make HTML: writes the report to the chosen name with its extension replaced by ".html".
[[nodiscard]] std::vector<UserMessage> MakeHtml(WorksheetCalculation& view, const std::string& chosenPath);

// Print: writes the report to a private file in the working folder, hands it to the desktop's print
// service and removes it afterwards. Nothing is printed when the project data dialog is cancelled or
// the file cannot be written.
[[nodiscard]] std::vector<UserMessage> PrintReport(WorksheetCalculation& view);

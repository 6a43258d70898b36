#pragma once
// The HTML report of a worksheet: the project data, the results shown in the results table and every
// input field, screen by screen in two columns. One writer serves Make HTML, Print and Send as Mail.
//
// Every text that comes from the worksheet, the data archive, the settings or the project data is
// HTML-escaped before it goes into the page, so no value can change the page's structure. The page is
// built in the archive's code page and written as UTF-8.

#include "platform/Platform.h"

#include <string>
#include <string_view>
#include <vector>

class Field;
class ScreenSet;
class WorksheetCalculation;
class ResultsTable;

namespace cs {

// Settings (section "ZV Program") of the maker's logo address and contact line at the page's foot.
inline constexpr const char* kLogoUrlKey = "LogoUrl";
inline constexpr const char* kLogoUrlDefault = ""; // no logo: nothing on the page refers outside it
inline constexpr const char* kContactLineKey = "ContactLine";
inline constexpr const char* kContactLineDefault = "Coil sizing program";
inline constexpr size_t kReportSettingLength = 1024;

// & < > " ' as character references; every other byte unchanged.
std::string HtmlEscape(std::string_view text);

// The date a report is made, as "2026-12-17": today's local date, or the UTC date of the time in the
// environment variable SOURCE_DATE_EPOCH (seconds since 1970) when it is set, so that a report can be
// made again byte for byte (the reproducible-builds convention).
std::string ReportDate();

// The logo element for an address: "<img src=ADDRESS width=100>", empty for an empty address. The
// address is escaped, and white space and "`" in it are percent-encoded, since the attribute has no
// quotes around it.
std::string LogoElement(std::string_view address);

// An input as the user sees it on the screen: a combo's item text rather than the value the engine gets;
// a composite field as one input, its number with the item chosen in its combo part (choice).
struct InputAsShown {
    std::string label;
    std::string value;
    std::string unit;
    std::string choice;
};
InputAsShown ShownInput(Field& field);
// The unit the report shows after an input's value: no limit note ("Max ..."), eighths of an inch as
// "/8 inch", and a composite's chosen item once, even where the unit label names it too.
std::string ShownUnit(const InputAsShown& input);

} // namespace cs

enum class HtmlReportResult {
    Written,    // the whole page was written
    NoResults,  // no results are shown: the file holds the page head only
    Cancelled,  // the project data dialog was cancelled; no file was touched
    CannotOpen, // the file could not be created or written (ReportTold says so)
};

// Asks for the project data (the view's ProjectData), then writes the page to path. Shows nothing: what
// the user is to be told of the result is ReportTold's.
HtmlReportResult WriteHtmlReportFile(WorksheetCalculation& view, const std::string& path);
// True when the page was written completely.
[[nodiscard]] bool WriteHtmlReport(WorksheetCalculation& view, const std::string& path);
// What the user is told of a report's result: "Can't Open File" for CannotOpen, nothing otherwise.
std::vector<UserMessage> ReportTold(HtmlReportResult result);

// The row estimate that decides where the input table breaks into its second column: one per field
// whose output is not "N/A", plus 3.
int ReportRowCount(ScreenSet& set);
// The results rows: pairs 1, 3, 5, ... (left column of the display), then 2, 4, 6, ...; pairs with an
// empty label or value are left out.
void WriteResultsRows(std::string& page, const ResultsTable& results);
// The results of each circuit when the coil was rated with its circuitry: the drawing of the
// circuitry beside a table of the circuits; nothing otherwise.
void WriteCircuitRows(std::string& page, const ResultsTable& results);
// The title row of screen s, then its fields: the left column (even positions) top to bottom, then the
// right column. Returns the running row count.
int WriteScreenRows(std::string& page, WorksheetCalculation& view, int screen, int count, int rows);
// The row of one input field, preceded by the column break when rows is exactly half of count. Returns
// the new row count.
int WriteInputRow(std::string& page, Field& field, int count, int rows);

// The file name Make HTML writes: the chosen name with its extension replaced by ".html" (".html"
// appended to a name without one). Only the file-name part is looked at, never the folders.
std::string MakeHtmlFileName(const std::string& chosenPath);

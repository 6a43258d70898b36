#pragma once
// Multiple calculation: the calculation repeated over a series of values of one input field, with one
// CSV line of result values per run, followed by the other inputs. And the small export that appends the
// results shown to a CSV file as one line.
//
// The dialogs (the "Multiple run" dialog's widgets, the file dialogs) belong to the desktop program;
// MultipleCalculation here is the series run: the fields it can vary, and the field and values chosen
// (from the dialog's OK, or from the command line's sweep).

#include "platform/Platform.h"
#include "text/Csv.h"

#include <functional>
#include <string>
#include <vector>

class Field;
class ScreenSet;
class WorksheetCalculation;
class ResultsTable;

class MultipleCalculation {
public:
    explicit MultipleCalculation(ScreenSet* set = nullptr) : screenSet(set) {}

    // Fields that can be varied: placed on a screen (position not -1) and text boxes (IsTextKind).
    static bool IsCandidate(const Field& field);
    // The drop-down list: the label text of every candidate in field table order, without any ":".
    std::vector<std::string> LabelList() const;
    // Chooses the series: stores the texts and finds the chosen field, the first candidate whose label
    // text is the chosen label followed by ":" (none when there is no such field).
    void Choose(const std::string& comboText, const std::string& values, const std::string& minimum,
                const std::string& maximum, const std::string& increment);

    // The unit of the chosen field: its unit label, or for a number paired with a unit list (air flow)
    // the unit chosen in the list; trimmed, empty when it has none.
    std::string ChosenUnit() const;

    ScreenSet* screenSet = nullptr;
    Field* chosenField = nullptr;
    // The field on the screen that holds chosenField: itself, or the composite it is the number of.
    Field* chosenOwner = nullptr;
    std::string chosenLabel;
    std::string valuesText;
    std::string minimumText;
    std::string maximumText;
    std::string incrementText;
    // Only the table: one header row "name (unit)", one row per run, RFC 4180 quoting.
    bool tidy = false;
    // Shows what a run has to tell the user (CalculateResult::told) as the run ends: the front end's.
    std::function<void(const std::vector<UserMessage>&)> tell;
};

namespace cs {
// More runs than this are refused (each run starts the engine).
inline constexpr size_t kMaxMultipleRuns = 10000;
inline constexpr const char* kIncrementMessage =
    "The increment must be greater than zero: the multiple calculation would never end.";
inline constexpr const char* kSeriesNumberMessage =
    "The minimum, maximum and increment must each be a number.";
inline constexpr const char* kTooManyRunsMessage =
    "Too many values: a multiple calculation makes at most 10000 runs.";
// Settings key: "1" writes the multiple run file in the archive's code page, for spreadsheets that
// cannot read UTF-8; otherwise it is UTF-8 with a byte-order mark.
inline constexpr const char* kCsvInCodePageKey = "CsvInCodePage";

// The number at the start of a result's value text as it is shown, empty when the text does not begin
// with a number (a result the engine left undefined is not written as 0).
std::string ShownNumber(const std::string& valueText);
// The unit of a result's value text: what follows the number, without surrounding white space.
std::string ResultUnit(const std::string& valueText);
} // namespace cs

enum class ValueListResult {
    Ok,
    BadIncrement, // minimum, maximum and increment with an increment of zero or below
    TooMany,      // more than kMaxMultipleRuns values
    BadNumber,    // the minimum, maximum or increment is not a number
};

// The value texts of the runs: the values text cut at every "," when it is not empty; otherwise
// minimum, minimum + increment, ... up to the maximum itself, which is run when the steps reach it
// within rounding (0 to 0.3 by 0.1 runs 0.3). Each value is the minimum plus a whole number of steps,
// so rounding does not add up over the series.
[[nodiscard]] ValueListResult MultipleCalcValues(const std::string& values, const std::string& minimum,
                                                 const std::string& maximum, const std::string& increment,
                                                 std::vector<std::string>& list);

struct MultipleCalcResult {
    enum class Code {
        Done,        // the file was written (runs may have failed)
        NoField,     // no field was chosen; nothing happened
        BadValues,   // the value list was refused (told, and in refusal); no file was touched
        FolderBusy,  // another calculation kept the working folder (told); no file was touched
        CannotWrite, // "Error Can't Write OutputFile" is told
    };
    Code code = Code::NoField;
    int runs = 0;
    int failedRuns = 0;
    std::string refusal; // BadValues: why
    // What the series as a whole has to tell the user, for the front end to show when it returns (each
    // run's own messages went to the request's tell as the run ended).
    std::vector<UserMessage> told;
    // The table as written (Done): the result columns headed "name (unit)", and per run the value of
    // the chosen input and one cell per column (empty where the run gave no value).
    std::vector<std::string> columns;
    // The unit of the swept input (MultipleCalculation::ChosenUnit).
    std::string chosenUnit;
    struct Run {
        std::string value;
        std::vector<std::string> cells;
    };
    std::vector<Run> table;
};

// Runs the calculation for each value of the series and writes the multiple run CSV file to
// path. Up to jobs engines run at once, each in a private folder; the file is the same whatever jobs is.
// Every value must be one the chosen field takes (else nothing runs: BadValues, with the refusal told).
// Each run starts from the worksheet as the user left it with only the chosen field changed, and
// afterwards every field is as the user left it again (the results of the last run are not shown as
// the worksheet's).
MultipleCalcResult MultipleCalc(WorksheetCalculation& calculation, const MultipleCalculation& request,
                                const std::string& path, int jobs = 1);

// The header cell of a result pair: label without ":", then "( unit )" when the value has a unit.
std::string ResultHeaderCell(const std::string& label, const std::string& value);

// The line of the results CSV file: for each result row its number with "%g" (nothing when the row is
// undefined), separated by ",", then a line feed.
std::string ResultsCsvLine(const ResultsTable& results);
// The header of the results CSV file: "name (unit)" of each result row, separated by ",", a line feed.
std::string ResultsCsvHeader(const ResultsTable& results);
// Appends the results line to the file at path; a file that is missing or empty gets the header first
// (UTF-8 with a byte-order mark unless the settings ask for the code page). Without results nothing is
// appended. False when it cannot be written.
[[nodiscard]] bool ExportResults(const ResultsTable& results, const std::string& path);

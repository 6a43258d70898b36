#pragma once
// The compressor selection ("Compressor"): searches the compressor table "comp.csv" by refrigerant,
// make, model, operating temperature, capacity range (BTU per hour) and power range (watts), lists the
// matching compressors and returns the identifier of the one the user activates.
//
// Toolkit-free: the dialog window copies its controls into the criteria members before "Search",
// shows Rows() in its list, forwards row activations with the index of the row under the mouse pointer
// (-1 for none) and header clicks with the column, and shows the rows again after a header click.

#include "lookups/PickerButton.h"
#include "platform/Platform.h"

#include <string>
#include <vector>

// What a search filters by. A bound of -1 is not given; a range filters only when both bounds are given,
// and then excludes the bounds themselves.
struct CompressorSearchCriteria {
    std::string refrigerant = "All"; // "All" switches a text filter off
    std::string make = "All";
    std::string operatingTemp = "All"; // "None" stands for an empty field 7
    std::string model;                 // empty switches the model filter off
    int btuMin = -1;
    int btuMax = -1;
    int powerMin = -1;
    int powerMax = -1;
};

// Whether one line of the compressor table, cut at commas, matches the criteria.
[[nodiscard]] bool CompressorLineMatches(const std::vector<std::string>& fields,
                                         const CompressorSearchCriteria& criteria);

// A bound typed into one of the range boxes: -1 (not given) when the text is empty, else atoi.
int CompressorBoundFromText(const std::string& text);

// One listed compressor: its identifier (atoi of field 0) and its cells in column order "Comp Model",
// "Company", "Arst BTUH", "Watts", "Shell", "REF", "APPLIC".
struct CompressorRow {
    int identifier = 0;
    std::vector<std::string> cells;
};

class CompressorSelection {
public:
    static constexpr const char* kCaption = "Compressor";
    static constexpr const char* kCompressorFile = "comp.csv";
    static constexpr const char* kAll = "All";
    static constexpr const char* kNone = "None";
    static constexpr const char* kNoRowsMessage = "Check your Spelling\nAnd Compressor Data";
    static constexpr const char* kBtuRangeMessage = "The Minimum Btu Can't be great then the Maximum Btu";
    static constexpr const char* kPowerRangeMessage =
        "The Minimum Watts Can't be great then the Maximum Watts";
    static constexpr const char* kRangeCaption = "Error !";
    // The numeric columns of the list.
    static constexpr size_t kCapacityColumn = 2;
    static constexpr size_t kPowerColumn = 3;

    // The combos' entries in the order they are added (each combo keeps its list sorted).
    static const std::vector<std::string>& OperatingTempEntries();
    static const std::vector<std::string>& MakeEntries(); // holds "ROTOREX" twice, as the dialog always did
    static const std::vector<std::string>& RefrigerantEntries();
    // The list's column headers, left-aligned.
    static const std::vector<std::string>& ColumnHeaders();

    std::string compressorFileName = kCompressorFile;

    // The controls' contents, read at every search.
    std::string refrigerantText = kAll;
    std::string makeText = kAll;
    std::string operatingTempText = kAll;
    std::string modelText;
    std::string btuMinText;
    std::string btuMaxText;
    std::string powerMinText;
    std::string powerMaxText;

    // When the dialog is initialised: the three combos show "All", the list is empty and hidden; no
    // search runs yet.
    void Initialise();

    // The criteria as the controls hold them now.
    CompressorSearchCriteria Criteria() const;

    // "Search": warns about inverted ranges (the search still runs), reads the compressor table and
    // lists every matching line; with no row listed, tells "Check your Spelling\nAnd Compressor Data".
    // Returns what the user is to be told, in order, for the dialog to show.
    [[nodiscard]] std::vector<UserMessage> Search();

    bool ListVisible() const { return listVisible_; }
    const std::vector<CompressorRow>& Rows() const { return rows_; }

    // One-click activation of a row: with a hot row, the result becomes its identifier and the dialog
    // ends with OK; without one nothing happens (Open).
    PickerEnd OnActivate(int hotRow);
    // A click on a column header sorts the listed rows by that column: ascending, or the other way
    // round when it is already the sort column; "Arst BTUH" and "Watts" by number, the others by text
    // without regard to letter case. The result stays as it is and the dialog stays open. Later
    // searches list their rows in the same order.
    PickerEnd OnHeaderClick(int column);
    // The column the rows are sorted by (-1: the table's order) and the direction.
    int SortColumn() const { return sortColumn_; }
    bool SortAscending() const { return sortAscending_; }
    // "Close": ends with OK, the result unchanged (-1 unless a row was chosen).
    PickerEnd OnClose() { return PickerEnd::Ok; }
    // Escape: ends with Cancel.
    PickerEnd OnEscape() { return PickerEnd::Cancel; }

    // The chosen identifier; -1 until a row is chosen.
    int Result() const { return result_; }

private:
    void SortRows();

    std::vector<CompressorRow> rows_;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    bool listVisible_ = false;
    int result_ = -1;
};

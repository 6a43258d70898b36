#pragma once
// The coil selection ("Select Coil"): filters the coil table "coil.txt" by tube diameter, height and
// depth ranges and an optional maker-only filter, lists the matching rows and returns the line number
// of the row the user activates.
//
// Toolkit-free: the dialog window copies its controls into the criteria members before calling a
// command, shows Rows() in its list and forwards row activations and header clicks with the index of
// the row under the mouse pointer (-1 for none).

#include "lookups/PickerButton.h"
#include "platform/Platform.h"

#include <string>
#include <vector>

// What a search filters by. A bound of -1 is not given; a range filters only when both bounds are given.
struct CoilSearchCriteria {
    std::string diameter = "All"; // "All" switches the diameter filter off
    double heightMin = -1;
    double heightMax = -1;
    double depthMin = -1;
    double depthMax = -1;
    bool makerOnly = false; // only lines whose fields 0 and 1 differ
};

// Whether one line of the coil table, cut at "|", matches the criteria.
[[nodiscard]] bool CoilLineMatches(const std::vector<std::string>& fields,
                                   const CoilSearchCriteria& criteria);

// A bound typed into one of the range boxes: -1 (not given) when the text is empty, else atof.
double CoilBoundFromText(const std::string& text);

// One listed coil: the line number it came from (counted from 1, empty lines included) and its cells
// in column order "Text", "O.D", "HEIGHT", "DEPTH", "FIN", "WAVE HEIGHT", "NOTES" (always seven; fields
// the line lacks are empty).
struct CoilTableRow {
    int lineNumber = 0;
    std::vector<std::string> cells;
};

class CoilSelection {
public:
    static constexpr const char* kCaption = "Select Coil";
    static constexpr const char* kMakerOnlyCaption = " Show tavrin Only               ";
    static constexpr const char* kCoilFile = "coil.txt";
    static constexpr const char* kSettingKey = "IsTavrin";
    static constexpr const char* kNoRowsMessage = "Check your Spelling\nAnd Compressor Data";
    static constexpr const char* kAll = "All";

    // The diameter combo's entries in the order they are added (the combo keeps them sorted).
    static const std::vector<std::string>& DiameterEntries();
    // The list's column headers, left-aligned.
    static const std::vector<std::string>& ColumnHeaders();

    // Set by the creator: the maker mode of this run (shows the maker-only check box, and every closing
    // then stores "IsTavrin" = "True").
    bool makerMode = false;
    std::string coilFileName = kCoilFile;

    // The controls' contents, read at every search.
    std::string diameterText = kAll;
    std::string heightMinText;
    std::string heightMaxText;
    std::string depthMinText;
    std::string depthMaxText;
    bool makerOnlyChecked = false;

    // When the dialog is shown: diameter text "All", the maker-only state from "IsTavrin" (default
    // "True": checked when it begins with "T"), then a search. Like every search below, it returns what
    // the user is to be told, for the dialog to show.
    [[nodiscard]] std::vector<UserMessage> Initialise();
    // Whether check box 1018 is shown (only in the maker mode).
    bool MakerOnlyVisible() const { return makerMode; }

    // The criteria as the controls hold them now.
    CoilSearchCriteria Criteria() const;

    // "Search": stores the maker-only state in "IsTavrin", reads the coil table and lists every matching
    // line; with no row listed, tells "Check your Spelling\nAnd Compressor Data" (empty caption).
    [[nodiscard]] std::vector<UserMessage> Search();
    // The check box was clicked (makerOnlyChecked already holds its new state): search.
    [[nodiscard]] std::vector<UserMessage> OnMakerOnlyClicked() { return Search(); }
    // Alt+F3: toggles the maker-only filter (visible or not) and searches.
    [[nodiscard]] std::vector<UserMessage> OnToggleMakerOnly();

    // Whether the list is shown (hidden until the first search).
    bool ListVisible() const { return listVisible_; }
    const std::vector<CoilTableRow>& Rows() const { return rows_; }

    // One-click activation of a row, or a click on a column header, with the index of the hot row (the
    // row under the mouse pointer; -1 for none). With a hot row: the result becomes its line number and
    // the dialog ends with OK. Without one nothing happens (Open).
    PickerEnd OnActivate(int hotRow);
    PickerEnd OnHeaderClick(int hotRow) { return OnActivate(hotRow); }
    // "Close" (and Escape): ends with Cancel.
    PickerEnd OnClose();

    // The chosen row's line number, 0 until a row is activated.
    int Result() const { return result_; }

private:
    void StoreMakerModeDefault();

    std::vector<CoilTableRow> rows_;
    bool listVisible_ = false;
    int result_ = 0;
};

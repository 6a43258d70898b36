#pragma once
// The multiple-choice dialog: a main list whose entries each name a file of values; closing the main
// list fills the sub list with the selected entry's values, and OK returns the sub list's text.
//
// List file (a data archive member): one main entry per line, "text,value file"; the piece after the
// last LF is not a line, so a file without a final line break loses its last line. Value file (also a
// member): the whole text cut at every comma, line breaks included in the values, the piece after the
// last comma being the last value.
//
// Toolkit-free: the dialog window shows MainEntries() and SubEntries(), forwards the main list's close-up
// with its selected index, copies the sub combo's edit part into subText and forwards OK.

#include "lookups/PickerButton.h"

#include <string>
#include <vector>

class MultipleChoice {
public:
    static constexpr const char* kMainPrompt = "Main Select";
    static constexpr const char* kSubPrompt = "Sub Select";
    static constexpr int kMainCombo = 1010;
    static constexpr int kSubCombo = 1002;
    static constexpr int kSubPromptId = 1015;

    // The list file's name (a field's look-up data).
    std::string listFileName;
    // The sub combo's edit part (the user may type a value too).
    std::string subText;

    // On initialisation: reads the list file and every value file it names. Files that cannot be read
    // give empty lists.
    void Initialise();

    const std::vector<std::string>& MainEntries() const { return mainEntries_; }
    // The values of main entry index (empty for an index outside the list).
    const std::vector<std::string>& ValuesOf(int index) const;

    // The main list closed with selectedIndex selected (-1 for none): the sub list is emptied (its edit
    // part too) and filled with that entry's values.
    void OnMainCloseUp(int selectedIndex);
    const std::vector<std::string>& SubEntries() const { return subEntries_; }

    // OK: the chosen value is the sub combo's text. Ends with OK.
    PickerEnd Ok();
    const std::string& Chosen() const { return chosen_; }

private:
    std::vector<std::string> mainEntries_;
    std::vector<std::vector<std::string>> valueLists_; // one per main entry, in list file order
    std::vector<std::string> subEntries_;
    std::string chosen_;
};

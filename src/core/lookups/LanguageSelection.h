#pragma once
// The interface language choice. An interface language is a data archive written in that language plus
// the screen font that suits it; the language list "lang.dat" (a loose file in the program folder) names
// them, one line each: name, archive file name (relative to the program folder), font name, font height
// in pixels.
//
// Toolkit-free: the dialog window shows Names() in its list box and forwards OK with the selected
// index; the start screen applies the chosen line with ApplyLanguageChoice and, when it closes, opens
// the archive with OpenLanguageArchive.

#include "lookups/PickerButton.h"
#include "platform/Platform.h"

#include <string>
#include <vector>

class LanguageSelection {
public:
    static constexpr const char* kCaption = "Select Language";
    static constexpr const char* kPrompt = "Select your Language Interface";
    static constexpr int kList = 1014;
    static constexpr const char* kLanguageFile = "lang.dat";
    // More of the file than this is not read.
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    // Path of the language list; the caller gives the program folder's "lang.dat".
    std::string languageFilePath = kLanguageFile;

    // When the window is shown: reads the list (up to its end or a byte 0xFF) and cuts it into lines. A
    // list that cannot be opened leaves the list empty; what the user is then told (in a message box)
    // is returned, for the dialog to show.
    [[nodiscard]] std::vector<UserMessage> Initialise();

    // The lines in file order (a list ending with LF has a last, empty line) and their field 0, the
    // entries of the list box.
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::vector<std::string>& Names() const { return names_; }

    // OK with the list box's selected index: the chosen line becomes that line and the dialog ends with
    // OK. Without a selection (or with an index beyond the list) the dialog stays open.
    PickerEnd Ok(int selectedIndex);
    PickerEnd Cancel() { return PickerEnd::Cancel; }

    // The whole chosen line; empty until OK.
    const std::string& ChosenLine() const { return chosenLine_; }

private:
    std::vector<std::string> lines_;
    std::vector<std::string> names_;
    std::string chosenLine_;
};

// A chosen line of the language list applied on the start screen: field 1 becomes archiveFileName,
// field 2 is written as "FontName" and field 3 as "FontSize". A trailing CR is dropped from each. Fields
// the line lacks, or that are empty, change nothing. Returns whether an archive name was taken.
bool ApplyLanguageChoice(const std::string& chosenLine, std::string& archiveFileName);

// When the start screen closes: opens programFolder/archiveFileName as the data archive for every later
// definition file read and writes archiveFileName as "DataFile1" (also when the archive cannot be
// opened, as the choice still stands). False, with error set, when the archive cannot be opened.
[[nodiscard]] bool OpenLanguageArchive(const std::string& programFolder, const std::string& archiveFileName,
                                       std::string* error = nullptr);

#pragma once
// The line picker: one button per non-empty line of a list file; a click chooses that line's value
// (field 1) and label (field 0). Toolkit-free: the dialog window shows Buttons() and forwards clicks.

#include "lookups/PickerButton.h"

#include <string>
#include <vector>

class ScriptedAnswers;

class LinePicker {
public:
    static constexpr int kLineCommand = 1002;
    static constexpr const char* kSelectLineFile = "SelectLine.txt";

    std::string listFileName;

    // When the dialog is initialised: reads the list file and creates the buttons.
    void Initialise();

    const std::vector<PickerButton>& Buttons() const { return buttons_; }
    const std::vector<std::vector<std::string>>& Entries() const { return entries_; }

    // A click on button index chooses the first line whose label is the button's caption and ends
    // with OK. A line without a value field gives an empty value.
    PickerEnd Click(size_t index);
    PickerEnd Ok() { return PickerEnd::Ok; }
    PickerEnd Cancel() { return PickerEnd::Cancel; }

    const std::string& ClickedCaption() const { return clickedCaption_; }
    const std::string& ChosenValue() const { return chosenValue_; }
    const std::string& ChosenLabel() const { return chosenLabel_; }

private:
    std::vector<std::vector<std::string>> entries_;
    std::vector<PickerButton> buttons_;
    std::string clickedCaption_;
    std::string chosenValue_;
    std::string chosenLabel_;
};

// Runs a line picker without a window: "OK" and "Cancel" end it, any other answer clicks the first
// button with that caption. Without answers left it cancels.
PickerEnd RunLinePickerScripted(LinePicker& picker, ScriptedAnswers& answers);

#pragma once
// The model picker: one button per line of a menu file (applications and groups of applications), and a
// choice of unit system. Toolkit-free: the dialog window shows Buttons() and forwards clicks.

#include "definitions/Catalogue.h"
#include "lookups/PickerButton.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class ScriptedAnswers;

class ApplicationPicker {
public:
    static constexpr const char* kCaption = "Select an Application";
    static constexpr const char* kPrompt = "Select Units And Click On The relevant Application.";
    static constexpr int kBritishRadio = 1007;
    static constexpr int kMetricRadio = 1008;
    static constexpr int kApplicationCommand = 1002;
    static constexpr int kGroupCommand = 1003;

    // Shows a nested picker modally and returns how it ended. The desktop program installs one that
    // opens a dialog; without one, a group button opens nothing.
    using NestedRunner = std::function<PickerEnd(ApplicationPicker& nested)>;

    std::string menuFileName = kMenuFile;
    std::string unitSuffix = kBritishSuffix;
    NestedRunner runNested;

    // When the window is shown: reads the menu file and creates the buttons.
    void Initialise();

    bool BritishChecked() const { return unitSuffix == kBritishSuffix; }
    void SelectBritish() { unitSuffix = kBritishSuffix; }
    void SelectMetric() { unitSuffix = kMetricSuffix; }

    const std::vector<PickerButton>& Buttons() const { return buttons_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::vector<std::pair<std::string, std::string>>& Groups() const { return groups_; }

    // A click on button index: an application ends with OK; a group opens a nested picker and ends
    // with OK when that one does; otherwise the picker stays open.
    PickerEnd Click(size_t index);
    PickerEnd Ok() { return PickerEnd::Ok; }
    PickerEnd Cancel() { return PickerEnd::Cancel; }

    const std::string& Result() const { return result_; }

private:
    std::vector<std::string> lines_;
    std::vector<std::pair<std::string, std::string>> groups_; // (caption, sub-menu file)
    std::vector<PickerButton> buttons_;
    std::string result_;
};

// Runs a picker without a window from scripted answers, one per action: "British" or "Metric" selects
// the unit, "OK" and "Cancel" end the picker, any other answer clicks the first button with that
// caption. Group buttons run their nested picker the same way. Without answers left it cancels.
PickerEnd RunPickerScripted(ApplicationPicker& picker, ScriptedAnswers& answers);

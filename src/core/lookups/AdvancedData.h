#pragma once
// The advanced data dialog ("Advanced Data"): shows any screen definition file as one extra input
// screen and, on OK, gives the entered values as text laid out by that file's own definition header
// (the engine input layout, a "\" item starting a new line).
//
// Toolkit-free: the dialog window calls Initialise with its client rectangle, makes one widget per
// control object of GetScreenSet() on Page() (as a worksheet view does), keeps its "OK" button
// above the screen window and forwards OK.

#include "controls/ControlTypes.h"
#include "lookups/PickerButton.h"
#include "platform/Platform.h"

#include <memory>
#include <string>
#include <vector>

class ScreenSet;
class ScreenPage;

class AdvancedData {
public:
    static constexpr const char* kCaption = "Advanced Data";
    // The template's size in dialog units.
    static constexpr int kTemplateWidth = 566;
    static constexpr int kTemplateHeight = 366;

    AdvancedData();
    ~AdvancedData();
    AdvancedData(const AdvancedData&) = delete;
    AdvancedData& operator=(const AdvancedData&) = delete;

    // Input: the screen definition file (a data archive member).
    std::string definitionFileName;

    // When the window is shown: builds a fresh screen set with the screen font of the settings and one
    // screen window over clientRect, reads the definition file into it (a file that cannot be read
    // gives an empty screen) and widens the right column to 1.25 times the definitions' width.
    void Initialise(const cs::Rect& clientRect);

    ScreenSet* GetScreenSet() const { return screenSet_.get(); }
    // What Initialise has to tell the user (a missing definition file), for the dialog to show.
    std::vector<UserMessage> Told() const;
    ScreenPage* Page() const { return page_; }
    // The screen area the definitions took.
    const cs::Rect& DefinitionArea() const { return definitionArea_; }

    // OK: the output becomes the values laid out by the screen set's definition header. Ends with OK.
    PickerEnd Ok();
    const std::string& Output() const { return output_; }

private:
    std::unique_ptr<ScreenSet> screenSet_;
    ScreenPage* page_ = nullptr;
    cs::Rect definitionArea_;
    std::string output_;
};

// The advanced data dialog without a window, for scripted runs: answer "OK" builds the screen of
// definitionFile and takes its output unchanged; "Cancel" (or no answer) cancels; any other answer is
// taken as the output itself. True when the dialog ended with OK.
[[nodiscard]] bool RunAdvancedDataScripted(const std::string& definitionFile, const std::string& answer,
                                           std::string& result);

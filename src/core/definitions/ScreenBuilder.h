#pragma once
// Builds a worksheet's screens from a catalogue line, without any window toolkit: the screen set with
// its screen windows, fields and layout, the screen titles and their windows, the screen area. A view
// shows the result by creating one widget per control object.

#include "controls/ControlTypes.h"
#include "definitions/ScreenSet.h"

#include <memory>
#include <string>
#include <vector>

class LabelControl;

struct ScreenBuildOptions {
    // The frame window's client size, in view coordinates; its width becomes the view's client width.
    int frameWidth = 1000;
    int frameHeight = 700;
    // The width of the view window the titles are centred in (the frame width when 0 or less).
    int viewWidth = 0;
};

// A value of a worksheet that could not be taken as it was saved. The field keeps the saved value.
struct SavedValueProblem {
    int slot = -1;
    // False: the value does not read as the field's (message says why). True: the field's script would
    // change it (to scriptValue), so the worksheet does not say what would be calculated.
    bool ruleBroken = false;
    std::string message;
    std::string saved;
    std::string scriptValue;
};

struct BuiltScreens {
    // The catalogue line cut at commas; always at least 14 fields (missing ones are empty).
    std::vector<std::string> catalogueFields;
    std::string modelTitle;

    cs::FontSpec screenFont;
    cs::FontSpec titleFont;
    int clientWidth = 0;
    cs::Rect screenArea;

    std::unique_ptr<ScreenSet> screenSet;
    std::vector<std::string> screenTitles;
    // One title static per title, each on its screen window. Declared after the screen set so that
    // they go first.
    std::vector<std::unique_ptr<LabelControl>> titleWindows;

    // The worksheet's values that are not what their fields take, in slot order (opened worksheets).
    std::vector<SavedValueProblem> savedValueProblems;
    // How many of the worksheet's values went to a field.
    size_t savedValuesApplied = 0;

    int shownScreen = 0;
    // Hides the shown screen window and shows the one at index; false (nothing changes) when index is
    // not a screen.
    bool ShowScreen(int index);

    BuiltScreens();
    ~BuiltScreens();
    BuiltScreens(BuiltScreens&&) noexcept;
    BuiltScreens& operator=(BuiltScreens&&) noexcept;
};

// Number of screens when catalogue field 11 says 0 (or anything below 1).
inline constexpr int kDefaultScreenCount = 2;
// More screens than this are not built.
inline constexpr int kMaxScreenCount = 100;

// The screen font from the settings "FontName" (default "Arial") and "FontSize" (default "15"), with
// "Tahoma" 15 when that font is not available.
cs::FontSpec ScreenFontFromSettings();

// Builds everything for a catalogue line. values is empty for a new worksheet (the default values file
// is applied) or line 2 of a worksheet file (applied slot by slot). The scripts run their first check on
// these values. worksheetValues, when given, are the values of a worksheet file read already: after that
// check they go to the fields unchanged (value k to the k-th field), and each is checked against its
// field: a value that does not read as the field's, or that the field's script would change, is kept
// and listed in savedValueProblems; the scripts' derived texts then follow the saved values.
// Gives a worksheet's values to the built fields unchanged and checks them (see BuildScreens).
void ApplySavedValues(BuiltScreens& built, const std::vector<std::string>& values);

std::unique_ptr<BuiltScreens> BuildScreens(const std::string& catalogueLine, const std::string& values,
                                           const ScreenBuildOptions& options = {},
                                           const std::vector<std::string>* worksheetValues = nullptr);

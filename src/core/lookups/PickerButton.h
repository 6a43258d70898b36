#pragma once
// A push button that a picker creates at run time: caption, command and place in the dialog's client
// area (pixels). The desktop program makes one widget per button.

#include <string>

struct PickerButton {
    std::string caption;
    int commandId = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

enum class PickerEnd { Open, Ok, Cancel };

inline constexpr int kPickerButtonWidth = 220;
inline constexpr int kPickerButtonHeight = 40;
inline constexpr int kPickerRowPitch = 70;
inline constexpr int kPickerTop = 50;
inline constexpr int kPickerLeftColumn = 30;
inline constexpr int kPickerRightColumn = 290;

inline PickerButton MakePickerButton(std::string caption, int commandId, bool rightColumn, int row) {
    const int left = rightColumn ? kPickerRightColumn : kPickerLeftColumn;
    const int top = kPickerTop + kPickerRowPitch * row;
    return {std::move(caption), commandId, left, top, left + kPickerButtonWidth, top + kPickerButtonHeight};
}

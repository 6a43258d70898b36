#include "lookups/LinePicker.h"

#include "definitions/Catalogue.h"
#include "platform/Platform.h"
#include "text/StringUtil.h"

void LinePicker::Initialise() {
    buttons_.clear();
    entries_.clear();
    const std::vector<std::string> lines = ReadCatalogueLines(listFileName);
    const size_t wrap = lines.size() / 2 + 1;
    size_t row = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (row == wrap)
            row = 0;
        std::vector<std::string> fields = SplitString(lines[i], ',');
        if (fields[0].empty())
            continue;
        buttons_.push_back(MakePickerButton(fields[0], kLineCommand, i != row, static_cast<int>(row)));
        ++row;
        entries_.push_back(std::move(fields));
    }
}

PickerEnd LinePicker::Click(size_t index) {
    if (index >= buttons_.size())
        return PickerEnd::Open;
    clickedCaption_ = buttons_[index].caption;
    for (const auto& entry : entries_) {
        if (entry[0] != clickedCaption_)
            continue;
        chosenLabel_ = entry[0];
        chosenValue_ = entry.size() > 1 ? entry[1] : std::string();
        return PickerEnd::Ok;
    }
    return PickerEnd::Open;
}

PickerEnd RunLinePickerScripted(LinePicker& picker, ScriptedAnswers& answers) {
    picker.Initialise();
    std::string answer;
    while (answers.Take(answer)) {
        if (answer == "OK")
            return picker.Ok();
        if (answer == "Cancel")
            return picker.Cancel();
        const auto& buttons = picker.Buttons();
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i].caption == answer) {
                if (picker.Click(i) == PickerEnd::Ok)
                    return PickerEnd::Ok;
                break;
            }
        }
    }
    return picker.Cancel();
}

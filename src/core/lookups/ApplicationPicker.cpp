#include "lookups/ApplicationPicker.h"

#include "platform/Platform.h"
#include "text/StringUtil.h"

void ApplicationPicker::Initialise() {
    buttons_.clear();
    groups_.clear();
    lines_ = ReadCatalogueLines(menuFileName);
    const size_t half = lines_.size() / 2;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::vector<std::string> fields = SplitString(lines_[i], ',');
        const bool right = i >= half;
        const int row = static_cast<int>(right ? i - half : i);
        if (fields[0] == "0") {
            // A group line short of fields has an empty caption or sub-menu file.
            const std::string caption = fields.size() > 1 ? fields[1] : std::string();
            groups_.emplace_back(caption, fields.size() > 2 ? fields[2] : std::string());
            buttons_.push_back(MakePickerButton(caption, kGroupCommand, right, row));
        } else {
            buttons_.push_back(
                MakePickerButton(SplitString(fields[0], '-')[0], kApplicationCommand, right, row));
        }
    }
}

PickerEnd ApplicationPicker::Click(size_t index) {
    if (index >= buttons_.size())
        return PickerEnd::Open;
    const PickerButton& button = buttons_[index];
    if (button.commandId == kApplicationCommand) {
        result_ = button.caption + unitSuffix;
        return PickerEnd::Ok;
    }
    for (const auto& [caption, file] : groups_) {
        if (caption != button.caption)
            continue;
        if (file.empty() || !runNested)
            return PickerEnd::Open; // a group without a sub-menu file opens nothing
        ApplicationPicker nested;
        nested.menuFileName = file;
        nested.unitSuffix = unitSuffix;
        nested.runNested = runNested;
        if (runNested(nested) == PickerEnd::Ok) {
            result_ = nested.Result();
            return PickerEnd::Ok;
        }
        return PickerEnd::Open;
    }
    return PickerEnd::Open;
}

PickerEnd RunPickerScripted(ApplicationPicker& picker, ScriptedAnswers& answers) {
    picker.runNested = [&answers](ApplicationPicker& nested) { return RunPickerScripted(nested, answers); };
    picker.Initialise();
    std::string answer;
    while (answers.Take(answer)) {
        if (answer == "British") {
            picker.SelectBritish();
        } else if (answer == "Metric") {
            picker.SelectMetric();
        } else if (answer == "OK") {
            return picker.Ok();
        } else if (answer == "Cancel") {
            return picker.Cancel();
        } else {
            const auto& buttons = picker.Buttons();
            for (size_t i = 0; i < buttons.size(); ++i) {
                if (buttons[i].caption != answer)
                    continue;
                if (picker.Click(i) == PickerEnd::Ok)
                    return PickerEnd::Ok;
                break;
            }
        }
    }
    return picker.Cancel();
}

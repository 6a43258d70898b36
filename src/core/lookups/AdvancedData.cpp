#include "lookups/AdvancedData.h"

#include "calculation/EngineInput.h"
#include "controls/ScreenPage.h"
#include "definitions/ScreenBuilder.h"
#include "definitions/ScreenSet.h"

AdvancedData::AdvancedData() = default;
AdvancedData::~AdvancedData() = default;

void AdvancedData::Initialise(const cs::Rect& clientRect) {
    page_ = nullptr;
    screenSet_ = std::make_unique<ScreenSet>();
    screenSet_->SetScreenFont(ScreenFontFromSettings());
    page_ = screenSet_->AddPage(clientRect);
    page_->SetVisible(true);
    definitionArea_ = screenSet_->ParseDefinitions(definitionFileName);
}

std::vector<UserMessage> AdvancedData::Told() const {
    return screenSet_ ? screenSet_->Told() : std::vector<UserMessage>{};
}

PickerEnd AdvancedData::Ok() {
    output_ = screenSet_ ? FormatEngineInput(*screenSet_) : std::string();
    return PickerEnd::Ok;
}

bool RunAdvancedDataScripted(const std::string& definitionFile, const std::string& answer,
                             std::string& result) {
    if (answer == "Cancel")
        return false;
    if (answer != "OK") {
        result = answer;
        return true;
    }
    AdvancedData dialog;
    dialog.definitionFileName = definitionFile;
    dialog.Initialise({0, 0, 1000, 700});
    // The scripted dialog stands where the desktop's would, and tells what it would.
    ShowMessages(Platform().Messages(), dialog.Told());
    (void)dialog.Ok();
    result = dialog.Output();
    return true;
}

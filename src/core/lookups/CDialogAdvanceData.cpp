#include "lookups/CDialogAdvanceData.h"

#include "calculation/EngineInput.h"
#include "controls/CScreenWindow.h"
#include "definitions/CScreenSet.h"
#include "definitions/ScreenBuilder.h"

CDialogAdvanceData::CDialogAdvanceData() = default;
CDialogAdvanceData::~CDialogAdvanceData() = default;

void CDialogAdvanceData::Initialise(const cs::Rect& clientRect) {
    screenWindow_ = nullptr;
    screenSet_ = std::make_unique<CScreenSet>();
    screenSet_->SetScreenFont(ScreenFontFromSettings());
    screenWindow_ = screenSet_->AddScreenWindow(clientRect);
    screenWindow_->SetVisible(true);
    definitionArea_ = screenSet_->ParseDefinitions(definitionFileName);
    screenSet_->ShiftRightColumn(static_cast<int>(definitionArea_.Width() * 1.25), definitionArea_.Height());
}

PickerEnd CDialogAdvanceData::Ok() {
    output_ = screenSet_ ? FormatEngineInput(*screenSet_) : std::string();
    return PickerEnd::Ok;
}

bool RunAdvanceDataScripted(const std::string& definitionFile, const std::string& answer,
                            std::string& result) {
    if (answer == "Cancel")
        return false;
    if (answer != "OK") {
        result = answer;
        return true;
    }
    CDialogAdvanceData dialog;
    dialog.definitionFileName = definitionFile;
    dialog.Initialise({0, 0, 1000, 700});
    (void)dialog.Ok();
    result = dialog.Output();
    return true;
}

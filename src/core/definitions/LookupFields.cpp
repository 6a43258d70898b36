#include "definitions/LookupFields.h"

#include "controls/LabelControl.h"
#include "controls/LookupButton.h"
#include "platform/Dialogs.h"
#include "text/SafeFormat.h"

LookupField::~LookupField() = default;

void LookupField::Create(const FieldCreateArgs& args) {
    TextField::Create(args);
    const cs::Rect& cr = args.controlRect;
    button_ = std::make_unique<LookupButton>(screen_, ButtonRect(cr), this);
    PlaceUnitAfter(*button_);
}

void LookupField::ShowActiveState() {
    Field::ShowActiveState();
    if (button_)
        button_->SetEnabled(IsActive());
}

std::vector<Control*> LookupField::Windows() const {
    std::vector<Control*> windows = Field::Windows();
    if (button_)
        windows.push_back(button_.get());
    return windows;
}

void CompressorLookupField::OnLookup() {
    // "Close" ends the selection without a compressor (-1): the field keeps what it holds.
    int identifier = -1;
    if (Dialogs().SelectCompressor(identifier) && identifier >= 0)
        SetText(cs::FormatInteger("%d", identifier));
}

void ChoiceLookupField::OnLookup() {
    std::string chosen;
    if (Dialogs().ChooseItem(lookupData_, chosen))
        SetText(chosen);
}

void ChoiceLookupField::SetText(const std::string& text) {
    LookupField::SetText(text);
    if (Edit() && button_)
        FitBoxToText(*Edit(), *button_);
}

void LineLookupField::Create(const FieldCreateArgs& args) {
    LookupField::Create(args);
    script_ = kFixedScript;
}

std::string LineLookupField::GetText() {
    return chosen_;
}

std::string LineLookupField::OwnText() {
    return chosen_;
}

void LineLookupField::SetOwnText(const std::string& text) {
    // The value a worksheet kept is the value the field reports, as after a choice.
    chosen_ = text;
    SetText(text);
}

std::string LineLookupField::GetDisplayValue() {
    return GetText();
}

void LineLookupField::OnLookup() {
    std::string value;
    std::string label;
    if (!Dialogs().PickLine(lookupData_, value, label))
        return;
    std::string result;
    if (!Dialogs().EnterAdvancedData(value, result))
        return;
    chosen_ = result;
    SetText(label);
}

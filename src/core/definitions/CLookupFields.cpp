#include "definitions/CLookupFields.h"

#include "controls/CLookupButton.h"
#include "controls/CMyStatic.h"
#include "platform/Dialogs.h"
#include "text/SafeFormat.h"

CLookupFieldBase::~CLookupFieldBase() = default;

void CLookupFieldBase::Create(const FieldCreateArgs& args) {
    CTextField::Create(args);
    const cs::Rect& cr = args.controlRect;
    cs::Rect label = labelWindow_ ? labelWindow_->Rect() : args.labelRect;
    button_ = std::make_unique<CLookupButton>(screen_, cs::Rect{cr.right + 3, label.top, cr.right + 18, label.bottom},
                                              this);
}

void CCompressorLookupField::OnLookup() {
    int identifier = -1;
    if (Dialogs().SelectCompressor(identifier))
        SetText(cs::FormatInteger("%d", identifier));
}

void CChoiceLookupField::OnLookup() {
    std::string chosen;
    if (Dialogs().MultipleChoice(lookupData_, chosen))
        SetText(chosen);
}

void CLineLookupField::Create(const FieldCreateArgs& args) {
    CLookupFieldBase::Create(args);
    script_ = kFixedScript;
}

std::string CLineLookupField::GetText() { return chosen_; }

std::string CLineLookupField::GetDisplayValue() { return GetText(); }

void CLineLookupField::OnLookup() {
    std::string value;
    std::string label;
    if (!Dialogs().PickLine(lookupData_, value, label))
        return;
    std::string result;
    if (!Dialogs().AdvancedData(value, result))
        return;
    chosen_ = result;
    SetText(label);
}

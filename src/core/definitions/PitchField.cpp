#include "definitions/PitchField.h"

#include "controls/EditControl.h"
#include "controls/LabelControl.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"

#include <algorithm>
#include <cmath>

PitchField::PitchField() : Field(FieldKind::Millimetre) {}

PitchField::~PitchField() = default;

void PitchField::Create(const FieldCreateArgs& args) {
    CreateBase(args);
    const cs::Rect& cr = args.controlRect;
    int left = (labelWindow_ ? labelWindow_->Rect().right : cr.left) + 20;
    cs::Rect valueRect{left, cr.top, left + cr.Width(), cr.bottom};
    valueEdit_ = std::make_unique<EditControl>(screen_, valueRect, this, EditControl::kValueId, true);
    valueEdit_->SetTabStop(true);
    valueEdit_->SetColour(args.colour);
    // value box, its unit, the millimetre box, "mm": the unit stands between the two boxes so that
    // neither box covers it.
    int mmLeft = valueRect.right + 15;
    if (unitWindow_) {
        const cs::Rect& ur = unitWindow_->Rect();
        int unitLeft = valueRect.right + 4;
        unitWindow_->SetRect({unitLeft, cr.top + 3, unitLeft + ur.Width(), cr.top + 3 + ur.Height()});
        if (ur.Width() > 0)
            mmLeft = unitLeft + ur.Width() + 15;
    }
    cs::Rect mmRect{mmLeft, cr.top, mmLeft + cr.Width(), cr.bottom};
    mmEdit_ = std::make_unique<EditControl>(screen_, mmRect, this, EditControl::kValueId, true);
    mmEdit_->SetText("1");
    cs::Rect mmText = MeasuredRect("mm", mmRect.right + 10, cr.top + 3);
    mmText.right = std::max(mmText.right, mmText.left + 25);
    mmLabel_ = std::make_unique<LabelControl>(screen_, "mm", mmText);
    script_.clear();
}

void PitchField::OnEdited(EditControl* edited) {
    if (!edited || !valueEdit_ || !mmEdit_)
        return;
    // A zero (or unreadable) value has no inverse: the other box keeps what it shows.
    if (edited == mmEdit_.get()) {
        double mm = CAtof(cs::DecimalCommaAsPoint(mmEdit_->Text()));
        double value = 25.4 / mm;
        if (mm != 0 && std::isfinite(value))
            valueEdit_->SetText(cs::FormatDouble("%.0lf", value));
    } else if (edited == valueEdit_.get()) {
        double v = CAtof(cs::DecimalCommaAsPoint(valueEdit_->Text()));
        double mm = 25.4 / v;
        if (v != 0 && std::isfinite(mm))
            mmEdit_->SetText(cs::FormatDouble("%.2lf", mm));
    }
}

std::string PitchField::SwitchedText(bool switchedOn) {
    if (!valueEdit_)
        return {};
    return switchedOn ? cs::DecimalCommaAsPoint(valueEdit_->Text()) : "0";
}

std::string PitchField::GetText() {
    return SwitchedText(IsActive());
}

std::string PitchField::OwnText() {
    return valueEdit_ ? valueEdit_->Text() : std::string();
}

void PitchField::ShowActiveState() {
    Field::ShowActiveState();
    if (mmEdit_)
        mmEdit_->SetEnabled(IsActive());
}

void PitchField::SetText(const std::string& text) {
    if (!valueEdit_)
        return;
    valueEdit_->SetText(text);
    // The millimetre box shows the pitch of the value it stands beside from the start.
    OnEdited(valueEdit_.get());
}

std::vector<Control*> PitchField::Windows() const {
    std::vector<Control*> windows = Field::Windows();
    for (Control* window : {static_cast<Control*>(mmEdit_.get()), static_cast<Control*>(mmLabel_.get())})
        if (window)
            windows.push_back(window);
    return windows;
}

Control* PitchField::MainControl() const {
    return valueEdit_.get();
}

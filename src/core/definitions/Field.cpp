#include "definitions/Field.h"

#include "controls/ComboControl.h"
#include "controls/Control.h"
#include "controls/LabelControl.h"
#include "controls/ScreenPage.h"
#include "platform/Platform.h"
#include "scripting/Expression.h"
#include "scripting/FormulaTable.h"
#include "scripting/ScriptCommands.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

Field::~Field() = default;

void Field::Focus() {
    if (Control* control = MainControl())
        control->RequestFocus();
}

void Field::ShiftRight(int dx) {
    if (side_ != 2)
        return;
    for (Control* window : Windows())
        window->MoveBy(dx, 0);
}

cs::Rect Field::ButtonRect(const cs::Rect& control) {
    const int width = std::max(15, control.Height() - 5);
    return {control.right + 3, control.top, control.right + 3 + width, control.bottom};
}

void Field::FitBoxToText(Control& box, Control& button) {
    const cs::Rect laidOut = box.Rect();
    if (laidOutBoxWidth_ < 0)
        laidOutBoxWidth_ = laidOut.Width();
    const cs::FontSpec font = screen_ ? screen_->Font() : cs::FontSpec{};
    ITextMeasurer& measurer = Platform().TextMeasurer();
    const int needed = measurer.Measure(box.Text(), font.face, font.height).width + 10;
    // The room: up to the nearest window of another field on this row, right of the box.
    int limit = screen_ ? screen_->Rect().Width() - 10 : laidOut.left + laidOutBoxWidth_;
    for (int slot = 0; owner_ && slot < owner_->FieldCount(); ++slot) {
        Field* other = owner_->FieldAt(slot);
        if (!other || other == this || other->Screen() != screen_)
            continue;
        for (Control* window : other->Windows()) {
            const cs::Rect& r = window->Rect();
            if (r.bottom > laidOut.top && r.top < laidOut.bottom && r.left > laidOut.left)
                limit = std::min(limit, r.left);
        }
    }
    const cs::Rect buttonRect = button.Rect();
    const int buttonWidth = buttonRect.Width();
    const int unitWidth = unitWindow_ && !unitWindow_->Text().empty() ? unitWindow_->Rect().Width() + 4 : 0;
    const int widest = limit - 10 - unitWidth - buttonWidth - 3 - laidOut.left;
    const int width = std::max(laidOutBoxWidth_, std::min(needed, widest));
    if (width == laidOut.Width())
        return;
    const int dx = laidOut.left + width - laidOut.right;
    box.SetRect({laidOut.left, laidOut.top, laidOut.left + width, laidOut.bottom});
    button.MoveBy(dx, 0);
    if (unitWindow_)
        unitWindow_->MoveBy(dx, 0);
}

void Field::PlaceUnitAfter(const Control& button) {
    if (!unitWindow_)
        return;
    cs::Rect r = unitWindow_->Rect();
    if (r.left < button.Rect().right + 4)
        unitWindow_->MoveBy(button.Rect().right + 4 - r.left, 0);
}

std::vector<Control*> Field::Windows() const {
    std::vector<Control*> windows;
    for (Control* window :
         {static_cast<Control*>(LabelWindow()), MainControl(), static_cast<Control*>(UnitWindow())})
        if (window)
            windows.push_back(window);
    return windows;
}

std::string Field::KindName() const {
    switch (kind_) {
    case FieldKind::Text:
        return "text";
    case FieldKind::Millimetre:
        return placedInTabOrder_ ? "text" : "textb";
    case FieldKind::List:
        return "combo";
    case FieldKind::TextThenList:
        return "ExtraEditBox";
    case FieldKind::ListThenText:
        return placedInTabOrder_ ? "ExtraEditBox" : "ExtraEditBoxN";
    case FieldKind::Coil:
        return "coil";
    case FieldKind::Circuitry:
        return "circuitry";
    case FieldKind::Profile:
        return "profile";
    }
    return {};
}

void Field::PlaceInTabOrder(Control* previous) {
    Control* control = MainControl();
    if (auto* page = control ? dynamic_cast<ScreenPage*>(control->Parent()) : nullptr)
        page->PlaceAfter(control, previous);
}

bool Field::RunScript(int event) {
    if (!owner_)
        return true;
    return RunCommandLine(*owner_, this, script_, event);
}

bool Field::TakeCaptionIfLabelClicked(std::string& caption) {
    LabelControl* label = LabelWindow();
    if (!label || !label->TakeClicked())
        return false;
    caption = caption_;
    return true;
}

Control* Field::MainControl() const {
    return nullptr;
}

void Field::SetPosition(int position) {
    position_ = position;
    side_ = position % 2 + 1;
}

void Field::SetOutputRule(int field, int value, bool sense) {
    outputRuleField_ = field;
    outputRuleValue_ = value;
    outputRuleSense_ = sense;
}

std::string Field::DerivedTextLine() const {
    return script_.rfind("CalcDef|", 0) == 0 ? script_ : std::string();
}

bool Field::IsActive() {
    return !owner_ || owner_->IsFieldActive(*this);
}

cs::Rect Field::MeasuredRect(const std::string& text, int left, int top) const {
    cs::FontSpec font = screen_ ? screen_->Font() : cs::FontSpec{};
    TextExtent extent = Platform().TextMeasurer().Measure(text, font.face, font.height);
    return {left, top, left + extent.width, top + extent.height};
}

cs::Rect Field::CreateBase(const FieldCreateArgs& args) {
    const cs::Rect& lr = args.labelRect;
    const cs::Rect& cr = args.controlRect;
    area_ = {lr.left, cr.top, cr.right + 25, cr.bottom};
    screen_ = args.screen;
    labelWindow_ = std::make_unique<LabelControl>(screen_, args.label + ":",
                                                  MeasuredRect(args.label + ":", lr.left, lr.top), this);
    unitWindow_ = std::make_unique<LabelControl>(screen_, args.unit,
                                                 MeasuredRect(args.unit, cr.right + 4, cr.top + 3), this);
    label_ = args.label;
    unit_ = args.unit;
    script_ = args.script;
    lookupData_ = args.lookupData;
    colour_ = args.colour;
    conversionIndex_ = args.conversionIndex;
    conversionFormula_.clear();
    if (conversionIndex_ != -1 && args.formulas) {
        long long index = std::llabs(static_cast<long long>(conversionIndex_));
        if (index < static_cast<long long>(args.formulas->Size()))
            conversionFormula_ = args.formulas->Lines()[static_cast<size_t>(index)];
    }
    return {2 * cr.left - cr.right, cr.top, cr.left, cr.bottom};
}

int Field::CompareRulingField() {
    return owner_ ? owner_->CompareRulingField(*this) : -1;
}

std::string Field::ApplyOutputRules(std::string value) {
    if (outputRuleField_ == kRuleZeroIsNA) {
        if (value == "0")
            value = "N/A";
    } else if (outputRuleField_ == kRuleAlwaysNA) {
        value = "N/A";
    } else if (outputRuleField_ >= 0) {
        int equal = CompareRulingField();
        if (equal >= 0 && (equal == 1) == outputRuleSense_)
            value = "N/A";
    }
    return value;
}

std::string Field::GetOutputText() {
    std::string value = GetText();
    if (label_.find("from evaporated condensate") != std::string::npos && CAtof(value) < 1.1)
        value = "N/A";
    return ApplyOutputRules(value);
}

std::string Field::ConvertForDisplay(std::string value) const {
    // A formula index beyond the table names no formula: the value is not converted.
    if (!conversionFormula_.empty())
        value = cs::FormatDecimals(EvaluateFormulaWith(conversionFormula_, CAtof(value)), decimals_);
    if (conversionIndex_ == -4 || conversionIndex_ == -3)
        value = cs::FormatInteger("%dFT", cs::TruncateToInt(CAtof(value)));
    return value;
}

std::string Field::GetDisplayValue() {
    if (!IsActive())
        return "0";
    return ConvertForDisplay(GetText());
}

void Field::ShowActiveState() {
    if (Control* control = MainControl())
        control->SetEnabled(IsActive());
}

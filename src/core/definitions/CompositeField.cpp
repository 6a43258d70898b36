#include "definitions/CompositeField.h"

#include "controls/ComboControl.h"
#include "controls/EditControl.h"
#include "controls/ScreenPage.h"
#include "definitions/ScreenSet.h"
#include "scripting/Expression.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"

namespace {

// Cuts text at its first "+" into the text part's and the combo part's share.
std::pair<std::string, std::string> CutAtPlus(const std::string& text) {
    auto plus = text.find('+');
    if (plus == std::string::npos)
        return {text, std::string()};
    return {text.substr(0, plus), text.substr(plus + 1)};
}

} // namespace

CompositeField::CompositeField(bool comboFirst)
    : Field(comboFirst ? FieldKind::ListThenText : FieldKind::TextThenList), comboFirst_(comboFirst) {}

CompositeField::~CompositeField() = default;

void CompositeField::Create(const FieldCreateArgs& args) {
    // The composite's own bookkeeping; its label and unit windows are those of the text part.
    const cs::Rect& lr = args.labelRect;
    const cs::Rect& cr = args.controlRect;
    area_ = {lr.left, cr.top, cr.right + 25, cr.bottom + args.rowStep};
    screen_ = args.screen;
    label_ = args.label;
    unit_ = args.unit;
    script_ = args.script;
    lookupData_ = args.lookupData;
    colour_ = args.colour;
    conversionIndex_ = args.conversionIndex;
    conversionFormula_.clear();
    if (conversionIndex_ != -1 && args.formulas) {
        long long index = conversionIndex_ < 0 ? -static_cast<long long>(conversionIndex_) : conversionIndex_;
        if (index < static_cast<long long>(args.formulas->Size()))
            conversionFormula_ = args.formulas->Lines()[static_cast<size_t>(index)];
    }

    auto [textLabel, comboLabel] = CutAtPlus(args.label);
    auto [textCaption, comboCaption] = CutAtPlus(caption_);
    FieldCreateArgs first = args;
    FieldCreateArgs second = args;
    second.labelRect.Offset(0, args.rowStep);
    second.controlRect.Offset(0, args.rowStep);
    FieldCreateArgs textArgs = comboFirst_ ? second : first;
    FieldCreateArgs comboArgs = comboFirst_ ? first : second;
    textArgs.label = textLabel;
    comboArgs.label = comboLabel;

    textPart_ = std::make_unique<TextField>();
    comboPart_ = std::make_unique<ComboField>();
    textPart_->SetOwner(owner_);
    comboPart_->SetOwner(owner_);
    textPart_->SetCaption(textCaption);
    comboPart_->SetCaption(comboCaption);
    if (comboFirst_) {
        comboPart_->Create(comboArgs);
        textPart_->Create(textArgs);
    } else {
        textPart_->Create(textArgs);
        comboPart_->Create(comboArgs);
    }
    third_ = comboPart_->ThirdList();
}

std::vector<Control*> CompositeField::Windows() const {
    std::vector<Control*> windows;
    for (Field* part : {static_cast<Field*>(textPart_.get()), static_cast<Field*>(comboPart_.get())})
        if (part)
            for (Control* window : part->Windows())
                windows.push_back(window);
    return windows;
}

void CompositeField::PlaceInTabOrder(Control* previous) {
    if (!textPart_ || !comboPart_)
        return;
    if (comboFirst_) {
        comboPart_->PlaceInTabOrder(previous);
        textPart_->PlaceInTabOrder(comboPart_->MainControl());
    } else {
        textPart_->PlaceInTabOrder(previous);
        comboPart_->PlaceInTabOrder(textPart_->MainControl());
    }
}

void CompositeField::Focus() {
    if (textPart_)
        textPart_->Focus();
}

bool CompositeField::RunScript(int /*event*/) {
    return true;
}

std::string CompositeField::GetText() {
    return textPart_ ? textPart_->GetText() : std::string();
}

std::string CompositeField::GetOutputText() {
    std::string value = GetText();
    ComboControl* combo = comboPart_ ? comboPart_->Combo() : nullptr;
    if (outputRuleField_ == kRuleAlwaysNA) {
        bool equal = combo && combo->Selection() == outputRuleValue_;
        if (equal != outputRuleSense_)
            value = "N/A";
    } else if (outputRuleField_ == kRuleZeroIsNA) {
        if (CAtof(value) == 0)
            value = "N/A";
    } else if (outputRuleField_ >= 0) {
        int equal = CompareRulingField();
        if (equal >= 0 && (equal == 1) == outputRuleSense_)
            value = "N/A";
    }
    return value;
}

std::string CompositeField::GetDisplayValue() {
    if (!textPart_ || !comboPart_)
        return {};
    std::string comboValue = comboPart_->GetText();
    std::string number = textPart_->GetText();
    if (conversionIndex_ != -1) {
        int selected = comboPart_->Combo() ? comboPart_->Combo()->Selection() : 0;
        if (selected < 0)
            selected = 0;
        std::string formula = conversionFormula_;
        if (static_cast<size_t>(selected) < third_.size() && !third_[static_cast<size_t>(selected)].empty())
            formula = third_[static_cast<size_t>(selected)];
        // The text is read as a number as every edit is (empty: 0; "1e3": 1000) before it goes into the
        // formula. A formula index beyond the table names no formula: the value is not converted.
        if (!formula.empty()) {
            std::string expression = cs::ReplaceAll(formula, "%s", FormulaValueText(CAtof(number)));
            number = cs::FormatDecimals(EvaluateFormula(expression), decimals_);
        }
    }
    return cs::ReplaceAll(comboValue, "%s", number);
}

void CompositeField::SetText(const std::string& text) {
    // The number and the unit are joined by "-"; a "-" in front of a number is its sign, not the
    // joint, so "-5-m3/h" is the number -5 with the unit m3/h (and "-m3/h" no number with that unit).
    const bool signed_ =
        text.size() > 1 && text[0] == '-' && ((text[1] >= '0' && text[1] <= '9') || text[1] == '.');
    const size_t joint = text.find('-', signed_ ? 1 : 0);
    if (textPart_)
        textPart_->SetText(text.substr(0, joint));
    if (comboPart_ && joint != std::string::npos) {
        const size_t end = text.find('-', joint + 1);
        comboPart_->SetText(text.substr(joint + 1, end == std::string::npos ? end : end - joint - 1));
    }
}

Control* CompositeField::MainControl() const {
    return textPart_ ? textPart_->MainControl() : nullptr;
}

EditControl* CompositeField::Edit() const {
    return textPart_ ? textPart_->Edit() : nullptr;
}

LabelControl* CompositeField::LabelWindow() const {
    return textPart_ ? textPart_->LabelWindow() : nullptr;
}

LabelControl* CompositeField::UnitWindow() const {
    return textPart_ ? textPart_->UnitWindow() : nullptr;
}

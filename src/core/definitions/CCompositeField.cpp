#include "definitions/CCompositeField.h"

#include "controls/CMyCombo.h"
#include "controls/CMyEdit.h"
#include "controls/CScreenWindow.h"
#include "definitions/CScreenSet.h"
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

constexpr int kRowStep = 30;

} // namespace

CCompositeField::CCompositeField(bool comboFirst) : comboFirst_(comboFirst) {
    kindName_ = comboFirst ? "ExtraEditBoxN" : "ExtraEditBox";
}

CCompositeField::~CCompositeField() = default;

void CCompositeField::Create(const FieldCreateArgs& args) {
    // The composite's own bookkeeping; its label and unit windows are those of the text part.
    const cs::Rect& lr = args.labelRect;
    const cs::Rect& cr = args.controlRect;
    area_ = {lr.left, cr.top, cr.right + 25, cr.bottom + kRowStep};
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
    second.labelRect.Offset(0, kRowStep);
    second.controlRect.Offset(0, kRowStep);
    FieldCreateArgs textArgs = comboFirst_ ? second : first;
    FieldCreateArgs comboArgs = comboFirst_ ? first : second;
    textArgs.label = textLabel;
    comboArgs.label = comboLabel;

    textPart_ = std::make_unique<CTextField>();
    comboPart_ = std::make_unique<CComboField>();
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

void CCompositeField::ShiftRight(int dx) {
    if (side_ != 2)
        return;
    for (CField* part : {static_cast<CField*>(textPart_.get()), static_cast<CField*>(comboPart_.get())}) {
        if (!part)
            continue;
        if (part->LabelWindow())
            part->LabelWindow()->MoveBy(dx, 0);
        if (part->UnitWindow())
            part->UnitWindow()->MoveBy(dx, 0);
        if (part->Control())
            part->Control()->MoveBy(dx, 0);
    }
}

void CCompositeField::PlaceInTabOrder(CControl* previous) {
    if (!textPart_ || !comboPart_)
        return;
    if (comboFirst_) {
        comboPart_->PlaceInTabOrder(previous);
        textPart_->PlaceInTabOrder(comboPart_->Control());
    } else {
        textPart_->PlaceInTabOrder(previous);
        comboPart_->PlaceInTabOrder(textPart_->Control());
    }
}

void CCompositeField::Focus() {
    if (textPart_)
        textPart_->Focus();
}

bool CCompositeField::RunScript(int /*event*/) { return true; }

std::string CCompositeField::GetText() { return textPart_ ? textPart_->GetText() : std::string(); }

std::string CCompositeField::GetOutputText() {
    std::string value = GetText();
    CMyCombo* combo = comboPart_ ? comboPart_->Combo() : nullptr;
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

std::string CCompositeField::GetDisplayValue() {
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
        std::string expression = cs::ReplaceAll(formula, "%s", number);
        number = cs::FormatDecimals(EvaluateFormula(expression), decimals_);
    }
    return cs::ReplaceAll(comboValue, "%s", number);
}

void CCompositeField::SetText(const std::string& text) {
    std::vector<std::string> pieces = SplitString(text, '-');
    if (textPart_)
        textPart_->SetText(pieces[0]);
    if (comboPart_ && pieces.size() > 1)
        comboPart_->SetText(pieces[1]);
}

CControl* CCompositeField::Control() const { return textPart_ ? textPart_->Control() : nullptr; }

CMyEdit* CCompositeField::Edit() const { return textPart_ ? textPart_->Edit() : nullptr; }

CMyStatic* CCompositeField::LabelWindow() const { return textPart_ ? textPart_->LabelWindow() : nullptr; }

CMyStatic* CCompositeField::UnitWindow() const { return textPart_ ? textPart_->UnitWindow() : nullptr; }

#include "definitions/ComboField.h"

#include "controls/ComboControl.h"
#include "controls/ComboListFile.h"
#include "platform/Platform.h"
#include "scripting/ScriptCommands.h"
#include "text/StringUtil.h"

#include <algorithm>

ComboField::ComboField() : Field(FieldKind::List) {}

ComboField::~ComboField() = default;

void ComboField::Create(const FieldCreateArgs& args) {
    CreateBase(args);
    const cs::Rect& cr = args.controlRect;
    combo_ = std::make_unique<ComboControl>(
        screen_, cs::Rect{cr.left, cr.top, cr.left + kInitialWidth, cr.top + kHeight}, this);
    ComboListSections sections = ReadComboListFile(args.lookupData);
    combo_->SetListItems(sections.items);
    values_ = std::move(sections.values);
    third_ = std::move(sections.formulas);
    // As wide as its widest item, the sub-list's too (the box shows it in place of the main list),
    // plus the frame and arrow of a list in this font.
    int widest = 0;
    cs::FontSpec font = combo_->Font();
    ITextMeasurer& measurer = Platform().TextMeasurer();
    for (const auto* list : {&combo_->Items(), &combo_->SubItems()})
        for (const auto& item : *list)
            widest = std::max(widest, measurer.Measure(item, font.face, font.height).width);
    if (combo_->HasSubList())
        widest = std::max(widest, measurer.Measure(ComboControl::kReturnEntry, font.face, font.height).width);
    int margin = std::max(kWidthMargin, measurer.MeasureControls(font.face, font.height).comboMargin);
    combo_->SetRect({cr.left, cr.top, cr.left + widest + margin, cr.top + kHeight});
    combo_->SetVisible(true);
}

bool ComboField::RunScript(int /*event*/) {
    if (owner_)
        owner_->RefreshAll();
    return true;
}

std::string ComboField::GetText() {
    return SwitchedText(IsActive());
}

std::string ComboField::SwitchedText(bool switchedOn) {
    if (!combo_)
        return {};
    if (!switchedOn)
        return "0";
    if (combo_->Selection() < 0)
        return {};
    if (values_.size() >= 2) {
        int index = combo_->ValueIndex();
        if (index >= 0 && index < static_cast<int>(values_.size()))
            return values_[static_cast<size_t>(index)];
    }
    return combo_->SelectedText();
}

void ComboField::SetText(const std::string& text) {
    if (!combo_ || combo_->SelectItem(text) || values_.size() < 2)
        return;
    // Not an item text (a worksheet saved in another language, or with the item's value): the item of
    // that value.
    for (size_t i = 0; i < values_.size(); ++i)
        if (values_[i] == text) {
            (void)combo_->SelectValueIndex(static_cast<int>(i));
            return;
        }
}

// The list closed on a choice: SetLine or SetOutFile, then CheckAll and RefreshAll for any command
// (ReDoSameThing names a script that wants only that).
void ComboField::OnComboChosen() {
    if (!owner_)
        return;
    RestoreScriptChoice();
    (void)owner_->CheckAll();
    owner_->RefreshAll();
}

// A plain list: the fields it enables or disables follow the choice at once, and a SetLine or
// SetOutFile script makes its choice for the new item (no check run: that waits for Calculate).
void ComboField::OnComboSelected() {
    if (!owner_)
        return;
    RestoreScriptChoice();
    owner_->RefreshAll();
}

void ComboField::RestoreScriptChoice() {
    if (!owner_)
        return;
    std::vector<std::string> t = SplitString(Script(), '|');
    int selection = combo_ ? combo_->Selection() : -1;
    if (t[0] == "SetLine") {
        std::vector<std::string> lines = ReadSetLineFile(ScriptToken(t, 1));
        if (selection >= 0 && selection < static_cast<int>(lines.size()))
            owner_->SetDefinitionHeader(lines[static_cast<size_t>(selection)]);
    } else if (t[0] == "SetOutFile") {
        owner_->SetOptionsFileName(selection == 0 ? ScriptToken(t, 1) : ScriptToken(t, 2));
    }
}

Control* ComboField::MainControl() const {
    return combo_.get();
}

#include "definitions/CoilField.h"

#include "archive/ArchiveReader.h"
#include "controls/CoilButton.h"
#include "controls/EditControl.h"
#include "controls/LabelControl.h"
#include "scripting/ScriptCommands.h"
#include "text/StringUtil.h"

CoilField::CoilField() : Field(FieldKind::Coil) {}

CoilField::~CoilField() = default;

std::vector<CoilField::Row> CoilField::ReadTranslationFile(const std::string& name) {
    std::vector<Row> rows;
    ArchiveReader reader;
    if (!reader.Open(name))
        return rows;
    std::string line;
    bool more = false;
    do {
        reader.ReadLine(line, more);
        rows.push_back(SplitString(line, ','));
    } while (more && !line.empty());
    return rows;
}

void CoilField::Create(const FieldCreateArgs& args) {
    std::vector<std::string> parts = SplitString(args.script, '+');
    std::string translationFile = parts[0];
    setTranslateLine_ = parts.size() > 1 ? parts[1] : std::string();
    followUpLine_ = parts.size() > 2 ? parts[2] : std::string();

    CreateBase(args);
    const cs::Rect& cr = args.controlRect;
    // The edit raises no script events and ignores F2: it has no field link.
    edit_ = std::make_unique<EditControl>(screen_, cr, nullptr, EditControl::kValueId);
    edit_->SetTabStop(true);
    edit_->SetColour(args.colour);
    button_ = std::make_unique<CoilButton>(screen_, ButtonRect(cr), this);
    PlaceUnitAfter(*button_);
    button_->LoadTable(args.lookupData);
    translationRows_ = ReadTranslationFile(translationFile);
    script_.clear();
}

// The translation: reselect the coil row by the field's text, apply the matching translation rows, run
// the SetTranslate command line, then the follow-up line with event 0.
bool CoilField::RunScript(int /*event*/) {
    if (!owner_)
        return true;
    (void)GetText(); // selects the coil row for the field's text
    const Row& row = coilRow_;
    bool chosen = !row.empty();
    if (chosen) {
        const std::string& coilKey = row.size() > 2 ? row[2] : std::string();
        for (const auto& translation : translationRows_) {
            if (translation.size() < 3)
                continue;
            if (coilKey.find(translation[2]) == std::string::npos)
                continue;
            if (Field* target = owner_->FieldAt(CAtoi(translation[0]) - 1))
                target->SetText(translation[1]);
        }
    }
    std::vector<std::string> t = SplitString(setTranslateLine_, '|');
    if (t[0] == "SetTranslate") {
        const std::string coilReference = chosen ? row[0] : std::string();
        bool listed = false;
        for (const auto& name : SplitString(ScriptToken(t, 1), ']'))
            if (name == coilReference)
                listed = true;
        if (Field* target = owner_->FieldAt(CAtoi(ScriptToken(t, 2))))
            target->SetConversionFormula(listed ? ScriptToken(t, 3) : ScriptToken(t, 4));
    }
    (void)RunCommandLine(*owner_, nullptr, followUpLine_, EVT_NONE);
    return true;
}

std::string CoilField::DerivedTextLine() const {
    return followUpLine_.rfind("CalcDef|", 0) == 0 ? followUpLine_ : std::string();
}

std::string CoilField::GetText() {
    if (!edit_)
        return {};
    std::string text = edit_->Text();
    if (button_)
        (void)button_->SelectByText(text);
    return text;
}

void CoilField::SetText(const std::string& text) {
    if (edit_)
        edit_->SetText(text);
    if (edit_ && button_)
        FitBoxToText(*edit_, *button_);
}

std::vector<Control*> CoilField::Windows() const {
    std::vector<Control*> windows = Field::Windows();
    if (button_)
        windows.push_back(button_.get());
    return windows;
}

Control* CoilField::MainControl() const {
    return edit_.get();
}

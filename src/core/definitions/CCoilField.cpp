#include "definitions/CCoilField.h"

#include "archive/CDataFileReader.h"
#include "controls/CCoilButton.h"
#include "controls/CMyEdit.h"
#include "controls/CMyStatic.h"
#include "definitions/CScreenSet.h"
#include "scripting/ScriptCommands.h"
#include "text/StringUtil.h"

CCoilField::CCoilField() { kindName_ = "coil"; }

CCoilField::~CCoilField() = default;

std::vector<CCoilField::Row> CCoilField::ReadTranslationFile(const std::string& name) {
    std::vector<Row> rows;
    CDataFileReader reader;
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

void CCoilField::Create(const FieldCreateArgs& args) {
    std::vector<std::string> parts = SplitString(args.script, '+');
    std::string translationFile = parts[0];
    setTranslateLine_ = parts.size() > 1 ? parts[1] : std::string();
    followUpLine_ = parts.size() > 2 ? parts[2] : std::string();

    CreateBase(args);
    const cs::Rect& cr = args.controlRect;
    // The edit raises no script events and ignores F2: it has no field link.
    edit_ = std::make_unique<CMyEdit>(screen_, cr, nullptr, CMyEdit::kValueId);
    edit_->SetTabStop(true);
    edit_->SetColour(args.colour);
    cs::Rect label = labelWindow_ ? labelWindow_->Rect() : args.labelRect;
    button_ = std::make_unique<CCoilButton>(screen_, cs::Rect{cr.right + 3, label.top, cr.right + 18, label.bottom},
                                            this);
    button_->LoadTable(args.lookupData);
    translationRows_ = ReadTranslationFile(translationFile);
    kindName_ = "coil";
    script_.clear();
}

bool CCoilField::RunScript(int /*event*/) {
    if (owner_)
        RunSetTranslate(*owner_, *this);
    return true;
}

std::string CCoilField::GetText() {
    if (!edit_)
        return {};
    std::string text = edit_->Text();
    if (button_)
        (void)button_->SelectByText(text);
    return text;
}

void CCoilField::SetText(const std::string& text) {
    if (edit_)
        edit_->SetText(text);
}

CControl* CCoilField::Control() const { return edit_.get(); }

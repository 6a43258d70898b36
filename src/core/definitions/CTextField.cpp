#include "definitions/CTextField.h"

#include "controls/CMyEdit.h"
#include "controls/CMyStatic.h"

CTextField::CTextField() { kindName_ = "text"; }

CTextField::~CTextField() = default;

void CTextField::Create(const FieldCreateArgs& args) {
    CreateBase(args);
    cs::Rect rect = args.controlRect;
    if (args.label == kUnitModelLabel && labelWindow_) {
        int left = labelWindow_->Rect().right + 25;
        rect.Offset(left - rect.left, 0);
    }
    edit_ = std::make_unique<CMyEdit>(screen_, rect, this, CMyEdit::kTextId);
    edit_->SetTabStop(true);
    edit_->SetColour(args.colour);
}

std::string CTextField::EditText(CMyEdit* edit) {
    if (!edit)
        return {};
    if (IsActive())
        return edit->Text();
    edit->SetText("0");
    return "0";
}

std::string CTextField::GetText() { return EditText(edit_.get()); }

void CTextField::SetText(const std::string& text) {
    if (edit_)
        edit_->SetText(text);
}

CControl* CTextField::Control() const { return edit_.get(); }

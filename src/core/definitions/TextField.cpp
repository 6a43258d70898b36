#include "definitions/TextField.h"

#include "controls/EditControl.h"
#include "controls/LabelControl.h"
#include "text/StringUtil.h"

TextField::TextField() : Field(FieldKind::Text) {}
TextField::TextField(FieldKind kind) : Field(kind) {}

TextField::~TextField() = default;

void TextField::Create(const FieldCreateArgs& args) {
    CreateBase(args);
    cs::Rect rect = args.controlRect;
    if (args.label == kUnitModelLabel && labelWindow_) {
        int left = labelWindow_->Rect().right + 25;
        rect.Offset(left - rect.left, 0);
    }
    edit_ = std::make_unique<EditControl>(screen_, rect, this, EditControl::kTextId);
    edit_->SetTabStop(true);
    edit_->SetColour(args.colour);
}

std::string TextField::SwitchedText(bool switchedOn) {
    if (!edit_)
        return {};
    return switchedOn ? cs::DecimalCommaAsPoint(edit_->Text()) : "0";
}

std::string TextField::GetText() {
    return SwitchedText(IsActive());
}

std::string TextField::OwnText() {
    return edit_ ? edit_->Text() : std::string();
}

void TextField::SetText(const std::string& text) {
    if (edit_)
        edit_->SetText(text);
}

Control* TextField::MainControl() const {
    return edit_.get();
}

#include "controls/CMyEdit.h"

#include "controls/CMyStatic.h"
#include "definitions/CField.h"
#include "platform/Dialogs.h"
#include "scripting/ScriptEvents.h"

CMyEdit::CMyEdit(CScreenWindow* parent, const cs::Rect& rect, CField* field, int controlId, bool paired)
    : CControl(parent, controlId), field_(field), paired_(paired) {
    SetRect(rect);
}

void CMyEdit::OnKeyUp() {
    if (!field_)
        return;
    if (paired_) {
        field_->OnEdited(this);
        return;
    }
    field_->SetArmed(true);
    (void)field_->RunScript(EVT_KEYUP);
}

void CMyEdit::OnFocusIn() {
    if (field_)
        (void)field_->RunScript(EVT_ENTER);
}

void CMyEdit::OnFocusOut() {
    if (!field_)
        return;
    if (paired_) {
        field_->OnEdited(this);
        return;
    }
    (void)field_->RunScript(EVT_LEAVE);
}

void CMyEdit::OnF2() {
    if (!field_)
        return;
    std::string unit = field_->UnitWindow() ? field_->UnitWindow()->Text() : std::string();
    std::string value = Dialogs().ConvertUnit(unit, field_->GetText());
    field_->SetText(value);
}

#include "controls/EditControl.h"

#include "controls/ControlOwner.h"
#include "controls/LabelControl.h"
#include "controls/ScreenPage.h"
#include "controls/ScriptEvents.h"
#include "platform/Dialogs.h"

EditControl::EditControl(ScreenPage* parent, const cs::Rect& rect, ControlOwner* field, int controlId,
                         bool paired)
    : Control(parent, controlId), field_(field), paired_(paired) {
    SetRect(rect);
}

void EditControl::OnKeyUp() {
    if (!field_)
        return;
    if (paired_) {
        field_->OnEdited(this);
        return;
    }
    field_->SetArmed(true);
    (void)field_->RunScript(EVT_KEYUP);
}

void EditControl::OnFocusIn() {
    if (field_)
        (void)field_->RunScript(EVT_ENTER);
}

void EditControl::OnFocusOut() {
    if (!field_)
        return;
    if (paired_) {
        field_->OnEdited(this);
        return;
    }
    (void)field_->RunScript(EVT_LEAVE);
}

void EditControl::OnF2() {
    if (!field_)
        return;
    std::string unit = field_->UnitWindow() ? field_->UnitWindow()->Text() : std::string();
    std::string value = Dialogs().ConvertUnit(unit, field_->GetText());
    field_->SetText(value);
}

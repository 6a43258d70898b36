#include "controls/LabelControl.h"

#include "controls/ControlOwner.h"
#include "controls/ScreenPage.h"
#include "text/StringUtil.h"

LabelControl::LabelControl(ScreenPage* parent, const std::string& text, const cs::Rect& rect,
                           ControlOwner* owner, int controlId)
    : Control(parent, controlId), owner_(owner) {
    SetText(text);
    SetRect(rect);
    if (owner_)
        tooltip_ = cs::ReplaceAll(owner_->Caption(), "|", "\n");
}

void LabelControl::SetTransparent(bool transparent) {
    if (transparent_ == transparent)
        return;
    transparent_ = transparent;
    Changed();
}

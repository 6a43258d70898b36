#include "controls/LookupButton.h"

#include "controls/ControlOwner.h"
#include "controls/ScreenPage.h"

LookupButton::LookupButton(ScreenPage* parent, const cs::Rect& rect, ControlOwner* owner)
    : Control(parent, kControlId), owner_(owner) {
    SetText("=>");
    SetRect(rect);
}

void LookupButton::OnClick() {
    if (owner_)
        owner_->OnLookup();
}

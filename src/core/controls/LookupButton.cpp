#include "controls/LookupButton.h"

#include "definitions/Field.h"

LookupButton::LookupButton(ScreenPage* parent, const cs::Rect& rect, Field* owner)
    : Control(parent, kControlId), owner_(owner) {
    SetText("=>");
    SetRect(rect);
}

void LookupButton::OnClick() {
    if (owner_)
        owner_->OnLookup();
}

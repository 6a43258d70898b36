#include "controls/CLookupButton.h"

#include "definitions/CField.h"

CLookupButton::CLookupButton(CScreenWindow* parent, const cs::Rect& rect, CField* owner)
    : CControl(parent, kControlId), owner_(owner) {
    SetText("=>");
    SetRect(rect);
}

void CLookupButton::OnClick() {
    if (owner_)
        owner_->OnLookup();
}

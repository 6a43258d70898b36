#include "controls/CControl.h"

#include "controls/CScreenWindow.h"

CControl::CControl(CScreenWindow* parent, int controlId) : parent_(parent), controlId_(controlId) {
    if (parent_)
        parent_->Attach(this);
}

CControl::~CControl() {
    if (parent_)
        parent_->Detach(this);
}

void CControl::SetText(const std::string& text) {
    if (text_ == text)
        return;
    text_ = text;
    Changed();
}

void CControl::SetRect(const cs::Rect& rect) {
    if (rect_ == rect)
        return;
    rect_ = rect;
    Changed();
}

void CControl::MoveBy(int dx, int dy) {
    if (dx == 0 && dy == 0)
        return;
    rect_.Offset(dx, dy);
    Changed();
}

void CControl::SetVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    Changed();
}

void CControl::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Changed();
}

void CControl::SetTabStop(bool tabStop) {
    if (tabStop_ == tabStop)
        return;
    tabStop_ = tabStop;
    Changed();
}

cs::FontSpec CControl::Font() const {
    if (hasFont_ || !parent_)
        return font_;
    return parent_->Font();
}

void CControl::SetFont(const cs::FontSpec& font) {
    hasFont_ = true;
    font_ = font;
    Changed();
}

void CControl::RequestFocus() {
    if (onFocusRequested)
        onFocusRequested();
}

void CControl::Changed() {
    if (onChanged)
        onChanged();
}

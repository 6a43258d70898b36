#include "controls/Control.h"

#include <algorithm>

Control::Control(Control* parent, int controlId) : parent_(parent), controlId_(controlId) {
    if (parent_)
        parent_->children_.push_back(this);
}

Control::~Control() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // Children that outlive their parent must not reach back into it.
    for (Control* child : children_)
        child->parent_ = nullptr;
}

void Control::SetText(const std::string& text) {
    if (text_ == text)
        return;
    text_ = text;
    Changed();
}

void Control::SetRect(const cs::Rect& rect) {
    if (rect_ == rect)
        return;
    rect_ = rect;
    Changed();
}

void Control::MoveBy(int dx, int dy) {
    if (dx == 0 && dy == 0)
        return;
    rect_.Offset(dx, dy);
    Changed();
}

void Control::SetVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    Changed();
}

void Control::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Changed();
}

void Control::SetTabStop(bool tabStop) {
    if (tabStop_ == tabStop)
        return;
    tabStop_ = tabStop;
    Changed();
}

cs::FontSpec Control::Font() const {
    if (hasFont_ || !parent_)
        return font_;
    return parent_->Font();
}

void Control::SetFont(const cs::FontSpec& font) {
    hasFont_ = true;
    font_ = font;
    Changed();
}

void Control::RequestFocus() {
    if (onFocusRequested)
        onFocusRequested();
}

void Control::Changed() {
    if (onChanged)
        onChanged();
}

#include "controls/ScreenPage.h"

#include <algorithm>

ScreenPage::ScreenPage(ScreenSet* screenSet) : Control(nullptr, kControlId), screenSet_(screenSet) {
    SetVisible(false);
}

ScreenPage::~ScreenPage() = default;

std::vector<Control*> ScreenPage::TabOrder() const {
    std::vector<Control*> order;
    for (Control* child : children_)
        if (child->TabStop() && child->Visible() && child->Enabled())
            order.push_back(child);
    return order;
}

void ScreenPage::PlaceAfter(Control* child, Control* previous) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end() || child == previous)
        return;
    children_.erase(it);
    auto prev = previous ? std::find(children_.begin(), children_.end(), previous) : children_.end();
    if (prev == children_.end())
        children_.insert(children_.begin(), child);
    else
        children_.insert(prev + 1, child);
}

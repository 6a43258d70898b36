#include "controls/CScreenWindow.h"

#include <algorithm>

CScreenWindow::CScreenWindow(CScreenSet* screenSet) : CControl(nullptr, kControlId), screenSet_(screenSet) {
    SetVisible(false);
}

CScreenWindow::~CScreenWindow() {
    // Children that outlive their screen window must not reach back into it.
    for (CControl* child : children_)
        child->parent_ = nullptr;
}

std::vector<CControl*> CScreenWindow::TabOrder() const {
    std::vector<CControl*> order;
    for (CControl* child : children_)
        if (child->TabStop() && child->Visible() && child->Enabled())
            order.push_back(child);
    return order;
}

void CScreenWindow::PlaceAfter(CControl* child, CControl* previous) {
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

void CScreenWindow::Attach(CControl* child) { children_.push_back(child); }

void CScreenWindow::Detach(CControl* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

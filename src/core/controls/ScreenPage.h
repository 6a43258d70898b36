#pragma once
// One screen page: the parent of the labels, edits, combos and buttons of the fields on that screen.
// Its child list is the tab order (the order a dialog manager walks with the Tab key).

#include "controls/Control.h"

#include <vector>

class ScreenSet;

class ScreenPage : public Control {
public:
    static constexpr int kControlId = 1234;

    explicit ScreenPage(ScreenSet* screenSet = nullptr);
    ~ScreenPage() override;

    ScreenSet* GetScreenSet() const { return screenSet_; }
    void SetScreenSet(ScreenSet* set) { screenSet_ = set; }

    // Children in tab order (creation order until PlaceAfter moves them).
    const std::vector<Control*>& Children() const { return children_; }
    // The children that take part in Tab navigation: visible, enabled, with the tab-stop flag.
    std::vector<Control*> TabOrder() const;

    // Moves child right after previous in the order; to the top when previous is null or is not a
    // child of this window. Does nothing when child is not a child of this window.
    void PlaceAfter(Control* child, Control* previous);

    // Key releases that reach the screen window itself are ignored.
    void OnKeyUp() {}

private:
    ScreenSet* screenSet_;
};

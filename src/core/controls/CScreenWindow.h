#pragma once
// One screen page: the parent of the labels, edits, combos and buttons of the fields on that screen.
// Its child list is the tab order (the order a dialog manager walks with the Tab key).

#include "controls/CControl.h"

#include <vector>

class CScreenSet;

class CScreenWindow : public CControl {
public:
    static constexpr int kControlId = 1234;

    explicit CScreenWindow(CScreenSet* screenSet = nullptr);
    ~CScreenWindow() override;

    CScreenSet* ScreenSet() const { return screenSet_; }
    void SetScreenSet(CScreenSet* set) { screenSet_ = set; }

    // Children in tab order (creation order until PlaceAfter moves them).
    const std::vector<CControl*>& Children() const { return children_; }
    // The children that take part in Tab navigation: visible, enabled, with the tab-stop flag.
    std::vector<CControl*> TabOrder() const;

    // Moves child right after previous in the order; to the top when previous is null or is not a
    // child of this window. Does nothing when child is not a child of this window.
    void PlaceAfter(CControl* child, CControl* previous);

    // Key releases that reach the screen window itself are ignored.
    void OnKeyUp() {}

private:
    friend class CControl;
    void Attach(CControl* child);
    void Detach(CControl* child);

    CScreenSet* screenSet_;
    std::vector<CControl*> children_;
};

#pragma once
// A label or unit text of a field, or a screen title. Shows its caption-derived tooltip; a unit label
// can be highlighted (drawn on the highlight colour) by the CalcDef script command.

#include "controls/Control.h"

class ControlOwner;
class ScreenPage;

class LabelControl : public Control {
public:
    static constexpr int kControlId = 1234;
    static constexpr cs::Rgb kHighlight{251, 149, 255};

    LabelControl(ScreenPage* parent, const std::string& text, const cs::Rect& rect,
                 ControlOwner* owner = nullptr, int controlId = kControlId);

    ControlOwner* Owner() const { return owner_; }

    // 1: text on a transparent background; 0: on the highlight colour.
    bool Transparent() const { return transparent_; }
    bool Highlighted() const { return !transparent_; }
    void SetTransparent(bool transparent);

    // The tooltip text: the owner's caption with every "|" as a line break; empty without an owner.
    const std::string& Tooltip() const { return tooltip_; }

    // A click on the label marks it; TakeClicked reads and clears the mark.
    void OnClick() { clicked_ = true; }
    [[nodiscard]] bool TakeClicked() {
        bool was = clicked_;
        clicked_ = false;
        return was;
    }

private:
    ControlOwner* owner_;
    std::string tooltip_;
    bool transparent_ = true;
    bool clicked_ = false;
};

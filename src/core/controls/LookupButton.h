#pragma once
// The small "=>" button beside the edit of a look-up field (compressor, multiple choice, line picker).
// Its click opens the field's look-up dialog; the field writes the choice into itself.

#include "controls/Control.h"

class ControlOwner;
class ScreenPage;

class LookupButton : public Control {
public:
    static constexpr int kControlId = 123;

    LookupButton(ScreenPage* parent, const cs::Rect& rect, ControlOwner* owner);

    ControlOwner* Owner() const { return owner_; }
    void OnClick();

private:
    ControlOwner* owner_;
};

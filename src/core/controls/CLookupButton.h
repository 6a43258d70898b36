#pragma once
// The small "=>" button beside the edit of a look-up field (compressor, multiple choice, line picker).
// Its click opens the field's look-up dialog; the field writes the choice into itself.

#include "controls/CControl.h"

class CField;

class CLookupButton : public CControl {
public:
    static constexpr int kControlId = 123;

    CLookupButton(CScreenWindow* parent, const cs::Rect& rect, CField* owner);

    CField* Owner() const { return owner_; }
    void OnClick();

private:
    CField* owner_;
};

#pragma once
// The edit box of a field. Raises the field's script events: key released (the field is armed first),
// focus gained, focus lost; F2 opens the unit conversion for the field's value.
//
// The paired variant (the two boxes of a millimetre field) calls the field's OnEdited instead of
// raising the key-released and focus-lost events.

#include "controls/Control.h"

class ControlOwner;
class ScreenPage;

class EditControl : public Control {
public:
    static constexpr int kTextId = 24;
    static constexpr int kValueId = 11;

    EditControl(ScreenPage* parent, const cs::Rect& rect, ControlOwner* field, int controlId = kTextId,
                bool paired = false);

    ControlOwner* GetField() const { return field_; }
    bool Paired() const { return paired_; }
    const cs::Rgb& Colour() const { return colour_; }
    void SetColour(const cs::Rgb& colour) { colour_ = colour; }

    // Events. The GUI puts the typed text into the object (SetText) before calling them.
    void OnKeyUp();
    void OnFocusIn();
    void OnFocusOut();
    // F2: the unit conversion dialog with the unit label's text and the field's value; the field
    // receives the dialog's value when it closes.
    void OnF2();

private:
    ControlOwner* field_;
    bool paired_;
    cs::Rgb colour_;
};

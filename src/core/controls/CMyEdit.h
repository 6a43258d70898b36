#pragma once
// The edit box of a field. Raises the field's script events: key released (the field is armed first),
// focus gained, focus lost; F2 opens the unit conversion for the field's value.
//
// The paired variant (the two boxes of a millimetre field) calls the field's OnEdited instead of
// raising the key-released and focus-lost events.

#include "controls/CControl.h"

class CField;

class CMyEdit : public CControl {
public:
    static constexpr int kTextId = 24;
    static constexpr int kValueId = 11;

    CMyEdit(CScreenWindow* parent, const cs::Rect& rect, CField* field, int controlId = kTextId,
            bool paired = false);

    CField* Field() const { return field_; }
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
    CField* field_;
    bool paired_;
    cs::Rgb colour_;
};

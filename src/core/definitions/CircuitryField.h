#pragma once
// Kind "r": the coil's circuitry written tube by tube, an edit box with a "=>" button that opens the
// circuit editor.
//
// The worksheet keeps the circuitry without commas (its values are comma separated): the tubes of each
// circuit in flow order as row x 1000 + tube, separated by blanks, circuits separated by "/", e.g.
// "2001 2002 1002 1001 / 2003 2004 1004 1003". The engine gets it as its own input line, commas
// between the tubes and 0 between circuits. An empty field leaves the line out: the engine then lays
// out equal circuits from the circuit count.
//
// Column 8 of the definition names the fields the circuitry must agree with, by field number: rows,
// tubes in face and circuits ("10|11|13").

#include "definitions/LookupFields.h"

#include <string>
#include <string_view>

class CircuitryField : public LookupField {
public:
    CircuitryField();

    // The edit's text in the worksheet's form (the user's tubes and circuits, never a comma).
    std::string OwnText() override;
    std::string GetDisplayValue() override;
    bool FillsEngineLine() const override { return true; }
    void OnLookup() override;

    /// The slots of the rows, tubes-in-face and circuits fields named in column 8 (-1 where none).
    struct CoilSlots {
        int rows = -1;
        int tubesPerRow = -1;
        int circuits = -1;
    };
    [[nodiscard]] CoilSlots Slots() const;
    /// The whole numbers those fields hold now (0 for a field that is missing).
    struct CoilSize {
        int rows = 0;
        int tubesPerRow = 0;
        int circuits = 0;
    };
    [[nodiscard]] CoilSize Size() const;

    /// A circuitry in either form (the engine's commas and 0 between circuits, or the worksheet's
    /// blanks and "/"; any mix of blanks, line breaks and commas between tubes) in the engine's form.
    /// Pieces that are no tube number stay as they are for the circuitry's check to name.
    [[nodiscard]] static std::string EngineForm(std::string_view text);
    /// The same in the worksheet's form.
    [[nodiscard]] static std::string StoredForm(std::string_view text);

protected:
    // The trimmed edit text while switched on, empty while not.
    std::string SwitchedText(bool switchedOn) override;
};

// Kind "u": the face velocity profile that goes with a circuitry, one factor per tube of the face from
// the top, mean 1 (a coil with uneven air). The worksheet keeps the factors separated by blanks; the
// engine gets them as the line after the circuitry's, with commas. Column 8 names the tubes-in-face
// field by number. Empty: the same air on every tube.
class FaceProfileField : public TextField {
public:
    FaceProfileField();

    std::string OwnText() override;
    std::string GetDisplayValue() override;
    bool TakesNumber() const override { return false; }
    bool FillsEngineLine() const override { return true; }

    /// The tubes in face the profile must cover (0 when the field named in column 8 is missing).
    [[nodiscard]] int TubesInFace() const;

protected:
    // The trimmed edit text while switched on, empty while not.
    std::string SwitchedText(bool switchedOn) override;
};

#pragma once
// How a value given for a field is read and entered, the same for every front end: a box of the desktop
// program as the user types, the command line's set, a series' values, a batch's value sets.
//
// A number field (kinds t and f with a unit, the number part of the composite kinds) takes one finite number
// written in full, in the field's own unit: blanks around it and a decimal comma are fine, anything
// else ("59in", "1 500", "2*750", "nan", "1e400", "abc", nothing) is refused, never read as 0 or as the
// number it begins with. A list takes an item text or an item of its second-level list (letter case and
// blanks around forgiven) or an item's value (the form the worksheet reports). A refusal names the
// field, quotes what was given and, for a list, lists its items.

#include <string>

class Field;

namespace cs {

struct EntryCheck {
    // The entry that opens a list's second level ("Commercial Rifled"): a valid choice of no item.
    static constexpr int kSubListSwitch = -2;

    bool accepted = false;
    // A number field's number (a composite's number part); 0 otherwise.
    double number = 0;
    bool hasNumber = false;
    // A list's item, counted over the main items then the second-level items (as its values are), or
    // kSubListSwitch; a composite's unit item, -1 when the value names no unit (the unit stays).
    int item = -1;
    // Why the value was refused: the field named and the value quoted. Empty when accepted.
    std::string refusal;
};

// Whether field takes numbers: a box of kind t or f with a unit or a unit conversion, or the number
// part of a composite. A box without either holds text (notes, a model name).
bool IsNumberField(const Field& field);

// The field as messages name it: its number in the screen definitions and its label, as in
// `field 4 (Refrigerant)`. The number part of a composite is named as the composite.
std::string FieldName(const Field& field);

// Reads text as a value of field without changing anything: what a box marks as it is typed into.
// Fields that hold free text (look-ups, the coil pattern) accept any text here.
EntryCheck CheckEntry(const Field& field, const std::string& text);

// Enters text into field as a user would: into the box (a list: as a choice from its drop-down), then
// leaving the field, so its script runs. Returns why the value was not taken as given, empty when it
// was: a value CheckEntry refuses, a switched-off field, a field only its look-up button fills (nothing
// changes then), or a script that changed what was entered (the field then holds the script's value).
[[nodiscard]] std::string EnterFieldValue(Field& field, const std::string& text);

// Why a value a worksheet kept does not read as a value of field (empty when it does): as CheckEntry,
// except that a list also takes the beginning of an item's text, as worksheets were always read.
std::string SavedValueRefusal(const Field& field, const std::string& saved);

// What a field holds as the user left it (its own text, its list's item), to put back after a script
// changed it.
struct FieldState {
    std::string text;
    int item = -1;
    std::string itemText;
    bool operator==(const FieldState& other) const { return text == other.text && item == other.item; }
};
FieldState StateOf(Field& field);
void RestoreState(Field& field, const FieldState& state);
// The state as the worksheet shows it: the text, a list's item text, or both joined by "-".
std::string ShownState(Field& field, const FieldState& state);

} // namespace cs

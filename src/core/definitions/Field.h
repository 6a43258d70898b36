#pragma once
// One input field of a worksheet: the abstract base of the field classes.
//
// A field owns the windows that show it (label, unit, edit or combo, buttons) and answers what the rest
// of the program asks: its text (GetText), its text for reports (GetOutputText, with the "N/A" rules),
// its value in calculation units (GetDisplayValue), whether it is switched on (IsActive). Consumers walk
// the screen set's field table, skip empty slots and branch on Kind() where a kind needs special
// reading (the composite kinds are read through TextPart() and ComboPart()).

#include "controls/ControlOwner.h"
#include "controls/ControlTypes.h"
#include "controls/LabelControl.h"
#include "definitions/FieldOwner.h"

#include <memory>
#include <string>
#include <vector>

class Control;
class ComboControl;
class EditControl;
class ScreenPage;
class FormulaTable;

// A field's kind, fixed when the definition record's kind letter makes the field.
enum class FieldKind {
    Text,         // t, and the look-ups v, m and p: one box
    Millimetre,   // f: a pitch in its own unit and in millimetres
    List,         // c
    TextThenList, // s: a box with a list after it
    ListThenText, // n: a list with a box after it
    Coil,         // b
    Circuitry,    // r: the coil's circuits tube by tube, with the circuit editor
    Profile,      // u: a face velocity factor per tube
};

// What a field's Create receives.
struct FieldCreateArgs {
    cs::Rect labelRect;
    cs::Rect controlRect;
    std::string label;
    std::string unit;
    std::string lookupData; // definition column 8
    std::string script;     // definition column 9
    ScreenPage* screen = nullptr;
    cs::Rgb colour;
    const FormulaTable* formulas = nullptr;
    int conversionIndex = -1;
    int rowStep = 30; // distance between the screen's rows (a field of two rows takes two)
};

class Field : public ControlOwner {
public:
    // Output-rule field values below 0.
    static constexpr int kRuleZeroIsNA = -1;
    static constexpr int kRuleAlwaysNA = -2;
    static constexpr int kNoRule = -3;

    explicit Field(FieldKind kind) : kind_(kind) {}
    virtual ~Field();
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    // Gives the keyboard focus to the field's control.
    virtual void Focus();
    // Creates the field's windows on args.screen (layout in the screen builder).
    virtual void Create(const FieldCreateArgs& args) = 0;
    // Fields of the right column move their windows right by dx.
    virtual void ShiftRight(int dx);
    // Every window the field made on its screen (label, boxes, unit, buttons, its parts' windows).
    virtual std::vector<Control*> Windows() const;
    // Puts the field's windows after previous in the tab order (at the top when previous is null).
    virtual void PlaceInTabOrder(Control* previous);
    // Runs the field's script for an event; false stops a check run.
    [[nodiscard]] bool RunScript(int event) override;
    // The millimetre field brings its other box in line; other fields do nothing.
    void OnEdited(EditControl* /*edited*/) override {}
    // Reads and clears the label's clicked mark; when it was set, gives the caption.
    [[nodiscard]] bool TakeCaptionIfLabelClicked(std::string& caption);

    // The field's text ("0" for a switched-off field; its control keeps what the user entered).
    std::string GetText() override = 0;
    // What the user entered, whether the field is switched on or not (what a worksheet keeps);
    // GetText for kinds that have no text of their own.
    virtual std::string OwnText() { return GetText(); }
    // Gives the field what OwnText gave when the worksheet was saved.
    virtual void SetOwnText(const std::string& text) { SetText(text); }
    // Shows whether the field is switched on: its controls are disabled while it is not.
    virtual void ShowActiveState();
    // After a worksheet's values are in place: a combo whose script chooses the engine input layout or
    // the options file makes that choice again for its item. Other kinds do nothing.
    virtual void RestoreScriptChoice() {}
    // GetText with the "N/A" output rules, for reports.
    virtual std::string GetOutputText();
    // The value converted to calculation units and formatted with the field's decimals.
    virtual std::string GetDisplayValue();
    // True when the value is a piece of engine input laid out by a screen of its own (several values
    // with their commas), written as it stands.
    virtual bool HoldsEngineInputText() const { return false; }
    // True when the value is a whole optional line of the engine input, its values with their commas
    // (the circuitry): an empty value leaves its line out where nothing follows it.
    virtual bool FillsEngineLine() const { return false; }
    // True for a field whose box takes one number (kinds t and f; the composites' number part).
    virtual bool TakesNumber() const { return false; }
    // Sets the field from a value string (a combo selects the first item beginning with it).
    void SetText(const std::string& text) override = 0;

    // The enabling rule, as the owning screen set applies it: inactive while the enabling field's text
    // occurs in the disabling values. A field without an owner is active.
    [[nodiscard]] bool IsActive();
    bool SwitchedOn() override { return IsActive(); }
    // True for the kinds whose text reads "0" (or empty) while switched off.
    virtual bool TextFollowsSwitch() const { return false; }
    // The text GetText gives when the field is switched on or off as given (GetText itself for kinds
    // whose text does not follow the switch), for the enabling rule that reads it.
    std::string TextWhen(bool switchedOn) {
        return TextFollowsSwitch() ? SwitchedText(switchedOn) : GetText();
    }

    // A combo's list closed on a choice (runs the combo command line).
    void OnComboChosen() override {}
    // The look-up button was clicked.
    void OnLookup() override {}

    // Windows and parts.
    virtual Control* MainControl() const;                   // main input window (composites: first part's)
    EditControl* Edit() const override { return nullptr; }  // the edit of the edit kinds and the coil field
    virtual ComboControl* Combo() const { return nullptr; } // the list of a combo field
    virtual Field* TextPart() const { return nullptr; }     // composite kinds: the text sub-field
    virtual Field* ComboPart() const { return nullptr; }    // composite kinds: the combo sub-field
    // A coil field's chosen coil row (empty until chosen); nullptr for other kinds.
    virtual const std::vector<std::string>* CoilRow() const { return nullptr; }
    virtual LabelControl* LabelWindow() const { return labelWindow_.get(); }
    LabelControl* UnitWindow() const override { return unitWindow_.get(); }

    // Members.
    FieldKind Kind() const { return kind_; }
    // The kind's name, as show prints it and scripts compare it: "text", "combo", "coil", "ExtraEditBox".
    // Until the screen set places it in the tab order, a millimetre field is named "textb" and a
    // list-then-text composite "ExtraEditBoxN"; placed, they read as "text" and "ExtraEditBox" and are
    // treated as those kinds (IsTextKind, IsTextListKind).
    std::string KindName() const;
    // A text box: kind Text, or a placed millimetre field.
    bool IsTextKind() const {
        return kind_ == FieldKind::Text || (kind_ == FieldKind::Millimetre && placedInTabOrder_);
    }
    // A composite read with its list last: kind TextThenList, or a placed ListThenText.
    bool IsTextListKind() const {
        return kind_ == FieldKind::TextThenList || (kind_ == FieldKind::ListThenText && placedInTabOrder_);
    }
    bool IsComposite() const { return kind_ == FieldKind::TextThenList || kind_ == FieldKind::ListThenText; }
    // The screen set placed the field in its screen's tab order.
    void MarkPlacedInTabOrder() { placedInTabOrder_ = true; }
    const std::string& Label() const { return label_; }
    const std::string& Unit() const { return unit_; }
    const std::string& Script() const { return script_; }
    // The command line that shows a value derived from other fields beside this one (a CalcDef line:
    // "now 468 fpm"), empty when the field has none.
    virtual std::string DerivedTextLine() const;
    void SetScript(const std::string& script) { script_ = script; }
    const std::string& Caption() const override { return caption_; }
    void SetCaption(const std::string& caption) { caption_ = caption; }
    int Position() const { return position_; }
    void SetPosition(int position);
    int Side() const { return side_; }
    int Decimals() const { return decimals_; }
    void SetDecimals(int decimals) { decimals_ = decimals; }
    int EnablingField() const { return enablingField_; }
    void SetEnablingField(int number) { enablingField_ = number; }
    const std::string& DisablingValues() const { return disablingValues_; }
    void SetDisablingValues(const std::string& values) { disablingValues_ = values; }
    int OutputRuleField() const { return outputRuleField_; }
    int OutputRuleValue() const { return outputRuleValue_; }
    bool OutputRuleSense() const { return outputRuleSense_; }
    void SetOutputRule(int field, int value, bool sense);
    int ConversionIndex() const { return conversionIndex_; }
    // The application version that added the field (definition column 21); empty for original fields.
    const std::string& AddedIn() const { return addedIn_; }
    void SetAddedIn(const std::string& version) { addedIn_ = version; }
    const std::string& ConversionFormula() const { return conversionFormula_; }
    void SetConversionFormula(const std::string& formula) { conversionFormula_ = formula; }
    const cs::Rgb& Colour() const { return colour_; }
    void SetColour(const cs::Rgb& colour) { colour_ = colour; }
    FieldOwner* Owner() const { return owner_; }
    void SetOwner(FieldOwner* owner) { owner_ = owner; }
    ScreenPage* Screen() const { return screen_; }
    const cs::Rect& Area() const { return area_; }
    const std::string& LookupData() const { return lookupData_; }
    bool Armed() const override { return armed_; }
    void SetArmed(bool armed) override { armed_ = armed; }

protected:
    // The creation every kind shares: area, label and unit windows, label, unit, script, conversion.
    // Returns the rectangle of the control's width just left of the control.
    cs::Rect CreateBase(const FieldCreateArgs& args);
    // Moves the unit window right of a button that stands where the unit would (a unit has no text
    // in most look-up fields, but one that has must not hide under the button).
    void PlaceUnitAfter(const Control& button);
    // The look-up button beside a control: as high as the control, 15 pixels wide in the 15 pixel
    // font and wider as the rows grow.
    static cs::Rect ButtonRect(const cs::Rect& control);
    // A chosen text (a coil's name, a fan) longer than its box: the box grows to show it whole, as far
    // as the next control on its row (or the screen's edge) allows, with the button and the unit text
    // moving along; a shorter text gives the box back its laid-out width.
    void FitBoxToText(Control& box, Control& button);
    // Text size of a window text in the screen's font.
    cs::Rect MeasuredRect(const std::string& text, int left, int top) const;
    // The kinds whose text follows the switch: their text when switched on or off as given.
    virtual std::string SwitchedText(bool /*switchedOn*/) { return GetText(); }
    // The "N/A" rules of the edit kinds applied to value.
    std::string ApplyOutputRules(std::string value);
    // The display rules of the edit kinds applied to value (conversion, decimals, whole feet).
    std::string ConvertForDisplay(std::string value) const;
    // The ruling field's comparison of the output rule, as the owner makes it: 1 equal, 0 different,
    // -1 not decidable (or no owner).
    int CompareRulingField();

    const FieldKind kind_;
    bool placedInTabOrder_ = false;
    std::string label_;
    std::string unit_;
    std::string script_;
    std::string caption_;
    std::string lookupData_;
    int position_ = -1;
    int side_ = 0;
    int decimals_ = 2;
    int enablingField_ = -1;
    std::string disablingValues_;
    int outputRuleField_ = kNoRule;
    int outputRuleValue_ = 0;
    bool outputRuleSense_ = false;
    int conversionIndex_ = -1;
    std::string addedIn_;
    std::string conversionFormula_;
    cs::Rgb colour_;
    FieldOwner* owner_ = nullptr;
    ScreenPage* screen_ = nullptr;
    cs::Rect area_;
    bool armed_ = false;
    std::unique_ptr<LabelControl> labelWindow_;
    std::unique_ptr<LabelControl> unitWindow_;

private:
    int laidOutBoxWidth_ = -1; // the box's width as the layout made it
};

// Creates the field class of a kind letter (t f c s n v m p b r u); nullptr for any other letter.
std::unique_ptr<Field> CreateFieldOfKind(char kindLetter);

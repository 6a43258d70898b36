#pragma once
// The look-up kinds: an edit box like kind "t" with a "=>" button beside it.
//   "v" CompressorLookupField: the compressor selection writes the chosen identifier;
//   "m" ChoiceLookupField: the multiple-choice dialog, fed with column 8, writes the chosen text;
//   "p" LineLookupField: the line picker on the list file of column 8, then the advanced data dialog;
//       the field reports the advanced data result (saved and reopened as such) and must not be left
//       empty.

#include "definitions/TextField.h"

#include "controls/LookupButton.h"

class LookupField : public TextField {
public:
    LookupField() = default;
    ~LookupField() override;
    void Create(const FieldCreateArgs& args) override;
    LookupButton* Button() const { return button_.get(); }
    // The button follows the edit: disabled while the field is switched off.
    void ShowActiveState() override;
    std::vector<Control*> Windows() const override;
    // A look-up field holds the text its button chose (a compressor, a choice, a line's data).
    bool TakesNumber() const override { return false; }

protected:
    explicit LookupField(FieldKind kind) : TextField(kind) {}

    std::unique_ptr<LookupButton> button_;
};

class CompressorLookupField : public LookupField {
public:
    void OnLookup() override;
};

class ChoiceLookupField : public LookupField {
public:
    void OnLookup() override;
    // The chosen text shown whole where the row leaves room.
    void SetText(const std::string& text) override;
};

class LineLookupField : public LookupField {
public:
    static constexpr const char* kFixedScript = "Empty?|Error!!! Must Enter Data in Line6";

    void Create(const FieldCreateArgs& args) override;
    // The value of the last choice made with the button (empty until then); the edit is never read.
    std::string GetText() override;
    bool TextFollowsSwitch() const override { return false; }
    std::string OwnText() override;
    // A reopened worksheet's value: reported and shown (a choice shows the picked line's label instead).
    void SetOwnText(const std::string& text) override;
    std::string GetDisplayValue() override;
    bool HoldsEngineInputText() const override { return true; }
    void OnLookup() override;

    const std::string& ChosenValue() const { return chosen_; }
    void SetChosenValue(const std::string& value) { chosen_ = value; }

private:
    std::string chosen_;
};

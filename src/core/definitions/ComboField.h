#pragma once
// Kind "c": a drop-down list filled from the list file of definition column 8.

#include "definitions/Field.h"

#include "controls/ComboControl.h"

class ComboField : public Field {
public:
    // The box is this wide and high (the height includes the drop-down list) before it is fitted to its
    // widest item plus kWidthMargin.
    static constexpr int kInitialWidth = 190;
    static constexpr int kHeight = 137;
    static constexpr int kWidthMargin = 20;

    ComboField();
    ~ComboField() override;

    void Create(const FieldCreateArgs& args) override;
    // A check run only refreshes every field.
    [[nodiscard]] bool RunScript(int event) override;
    // The selected item's value (section 2 of the list file) when there are at least two values,
    // otherwise its text; "0" while inactive.
    std::string GetText() override;
    bool TextFollowsSwitch() const override { return true; }
    // Selects the first item beginning with text (letter case ignored; the sub-list too), failing that
    // the item whose value is text; no match keeps the selection.
    void SetText(const std::string& text) override;
    void OnComboChosen() override;
    void OnComboSelected() override;
    void RestoreScriptChoice() override;
    Control* MainControl() const override;
    ComboControl* Combo() const override { return combo_.get(); }

    const std::vector<std::string>& Values() const { return values_; }
    // Section 3 of the list file (per-item conversion formulas of the composite kinds).
    const std::vector<std::string>& ThirdList() const { return third_; }

protected:
    std::string SwitchedText(bool switchedOn) override;

private:
    std::unique_ptr<ComboControl> combo_;
    std::vector<std::string> values_;
    std::vector<std::string> third_;
};

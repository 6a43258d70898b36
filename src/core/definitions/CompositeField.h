#pragma once
// The composite kinds: a text part and a combo part read and written as one value "text-combo".
// Kind "s" (TextComboField) shows the text part on its row and the combo part below; kind "n"
// (ComboTextField) the other way round. The sub-fields are not in the field table.

#include "definitions/ComboField.h"
#include "definitions/TextField.h"

class CompositeField : public Field {
public:
    ~CompositeField() override;

    void Create(const FieldCreateArgs& args) override;
    std::vector<Control*> Windows() const override;
    void PlaceInTabOrder(Control* previous) override;
    void Focus() override;
    // The composite runs no script of its own.
    [[nodiscard]] bool RunScript(int event) override;
    // The text part's text.
    std::string GetText() override;
    // The text part's text with the output rules of the composite kinds.
    std::string GetOutputText() override;
    // The combo part's value with every "%s" replaced by the converted number of the text part.
    std::string GetDisplayValue() override;
    // Cut at every "-": the text part gets the first piece, the combo part the second when there is one.
    void SetText(const std::string& text) override;

    Control* MainControl() const override;
    EditControl* Edit() const override;
    Field* TextPart() const override { return textPart_.get(); }
    Field* ComboPart() const override { return comboPart_.get(); }
    LabelControl* LabelWindow() const override;
    LabelControl* UnitWindow() const override;
    // Section 3 of the list file: one conversion formula per combo item.
    const std::vector<std::string>& ThirdList() const { return third_; }

protected:
    explicit CompositeField(bool comboFirst);

private:
    bool comboFirst_;
    std::unique_ptr<TextField> textPart_;
    std::unique_ptr<ComboField> comboPart_;
    std::vector<std::string> third_;
};

class TextComboField : public CompositeField {
public:
    TextComboField() : CompositeField(false) {}
};

class ComboTextField : public CompositeField {
public:
    ComboTextField() : CompositeField(true) {}
};

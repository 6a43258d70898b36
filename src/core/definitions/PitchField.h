#pragma once
// Kind "f": a value box and a millimetre box; editing either sets the other to 25.4 divided by its value.

#include "definitions/Field.h"

#include "controls/EditControl.h"

class PitchField : public Field {
public:
    PitchField();
    ~PitchField() override;

    void Create(const FieldCreateArgs& args) override;
    void OnEdited(EditControl* edited) override;
    std::string GetText() override;
    bool TextFollowsSwitch() const override { return true; }
    std::string OwnText() override;
    void ShowActiveState() override;
    void SetText(const std::string& text) override;
    Control* MainControl() const override;
    bool TakesNumber() const override { return true; }
    std::vector<Control*> Windows() const override;
    EditControl* Edit() const override { return valueEdit_.get(); }
    EditControl* MillimetreEdit() const { return mmEdit_.get(); }
    LabelControl* MillimetreLabel() const { return mmLabel_.get(); }

protected:
    std::string SwitchedText(bool switchedOn) override;

private:
    std::unique_ptr<EditControl> valueEdit_;
    std::unique_ptr<EditControl> mmEdit_;
    std::unique_ptr<LabelControl> mmLabel_;
};

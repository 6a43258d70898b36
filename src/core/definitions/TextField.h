#pragma once
// Kind "t": one edit box.

#include "definitions/Field.h"

#include "controls/EditControl.h"

class TextField : public Field {
public:
    static constexpr const char* kUnitModelLabel = "Unit Model (UM)";

    TextField();
    ~TextField() override;

    void Create(const FieldCreateArgs& args) override;
    // The edit's text while active; "0" while not (the edit keeps the user's text).
    std::string GetText() override;
    bool TextFollowsSwitch() const override { return true; }
    std::string OwnText() override;
    void SetText(const std::string& text) override;
    Control* MainControl() const override;
    bool TakesNumber() const override { return true; }
    EditControl* Edit() const override { return edit_.get(); }

protected:
    // A kind built on the edit box (a look-up, the face velocity profile).
    explicit TextField(FieldKind kind);
    std::string SwitchedText(bool switchedOn) override;

    std::unique_ptr<EditControl> edit_;
};

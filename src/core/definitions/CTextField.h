#pragma once
// Kind "t": one edit box.

#include "definitions/CField.h"

#include "controls/CMyEdit.h"

class CTextField : public CField {
public:
    static constexpr const char* kUnitModelLabel = "Unit Model (UM)";

    CTextField();
    ~CTextField() override;

    void Create(const FieldCreateArgs& args) override;
    std::string GetText() override;
    void SetText(const std::string& text) override;
    CControl* Control() const override;
    CMyEdit* Edit() const override { return edit_.get(); }

protected:
    // The edit of the edit kinds: the edit's text while active; "0" (shown too) while not.
    std::string EditText(CMyEdit* edit);

    std::unique_ptr<CMyEdit> edit_;
};

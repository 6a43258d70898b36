#pragma once
// Kind "f": a value box and a millimetre box; editing either sets the other to 25.4 divided by its value.

#include "definitions/CField.h"

#include "controls/CMyEdit.h"

class CTextBField : public CField {
public:
    CTextBField();
    ~CTextBField() override;

    void Create(const FieldCreateArgs& args) override;
    void PlaceInTabOrder(CControl* previous) override;
    void OnEdited(CMyEdit* edited) override;
    std::string GetText() override;
    void SetText(const std::string& text) override;
    CControl* Control() const override;
    CMyEdit* Edit() const override { return valueEdit_.get(); }
    CMyEdit* MillimetreEdit() const { return mmEdit_.get(); }
    CMyStatic* MillimetreLabel() const { return mmLabel_.get(); }

private:
    std::unique_ptr<CMyEdit> valueEdit_;
    std::unique_ptr<CMyEdit> mmEdit_;
    std::unique_ptr<CMyStatic> mmLabel_;
};

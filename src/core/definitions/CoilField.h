#pragma once
// Kind "b": an edit for the coil's name and a coil button that chooses a row of the coil table. The
// choice can set other fields through the translation file and switch a field's conversion formula
// (the SetTranslate command line), then runs a follow-up command line.

#include "definitions/Field.h"

#include "controls/CoilButton.h"
#include "controls/EditControl.h"

class CoilField : public Field {
public:
    using Row = std::vector<std::string>;

    CoilField();
    ~CoilField() override;

    // Column 9 is the translation specification: translation file "+" SetTranslate command line "+"
    // follow-up command line; the field keeps no script.
    void Create(const FieldCreateArgs& args) override;
    // Runs the translation (SetTranslate) for any event.
    [[nodiscard]] bool RunScript(int event) override;
    // Selects the coil row whose column 1 or column 0 equals the edit's text and reports that row's
    // column 0 (the edit keeps the name); without a match, the edit's text.
    std::string GetText() override;
    void SetText(const std::string& text) override;
    Control* MainControl() const override;
    std::vector<Control*> Windows() const override;
    EditControl* Edit() const override { return edit_.get(); }
    const std::vector<std::string>* CoilRow() const override { return &coilRow_; }

    CoilButton* Button() const { return button_.get(); }
    void SetCoilRow(const Row& row) override { coilRow_ = row; }
    const std::vector<Row>& TranslationRows() const { return translationRows_; }
    void SetTranslationRows(std::vector<Row> rows) { translationRows_ = std::move(rows); }
    const std::string& SetTranslateLine() const { return setTranslateLine_; }
    const std::string& FollowUpLine() const { return followUpLine_; }
    std::string DerivedTextLine() const override;

    // Reads a translation file: rows cut at ",", up to and including the first empty line (kept as a
    // row of one empty cell) or the end of the data. A file that cannot be read gives no rows.
    static std::vector<Row> ReadTranslationFile(const std::string& name);

private:
    std::unique_ptr<EditControl> edit_;
    std::unique_ptr<CoilButton> button_;
    Row coilRow_;
    std::vector<Row> translationRows_;
    std::string setTranslateLine_;
    std::string followUpLine_;
};

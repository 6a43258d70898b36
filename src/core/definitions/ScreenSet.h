#pragma once
// The model of one worksheet's screens and fields.
//
// Field table: slot i holds the field whose definition record has field number i + 1; unused numbers
// leave empty slots (FieldAt gives nullptr for them and for any slot outside the table). The set owns
// its fields and its screen windows.

#include "controls/ControlTypes.h"
#include "definitions/FieldOwner.h"
#include "definitions/ScreenLayout.h"
#include "platform/Platform.h"
#include "scripting/Expression.h"
#include "scripting/FormulaTable.h"

#include <memory>
#include <string>
#include <vector>

class Field;
class ScreenPage;

class ScreenSet : public FieldOwner {
public:
    // Field numbers above this are refused, so an absurd number cannot allocate a huge table.
    static constexpr int kMaxFieldNumber = 10000;

    // Loads the conversion formula list ("functions.ptr") unless loadFormulas is false.
    explicit ScreenSet(bool loadFormulas = true);
    ~ScreenSet() override;
    ScreenSet(const ScreenSet&) = delete;
    ScreenSet& operator=(const ScreenSet&) = delete;

    // Field table.
    int FieldCount() const override { return static_cast<int>(fields_.size()); }
    Field* FieldAt(int slot) const override;
    const std::vector<std::unique_ptr<Field>>& Fields() const { return fields_; }
    // Puts field into slot (growing the table); a field already there is destroyed with its windows.
    // Returns the field placed, or nullptr when slot is outside 0 to kMaxFieldNumber - 1.
    Field* SetField(int slot, std::unique_ptr<Field> field);

    // Screen windows, in screen order.
    ScreenPage* AddPage(const cs::Rect& rect);
    int ScreenCount() const { return static_cast<int>(screens_.size()); }
    ScreenPage* PageAt(int index) const;
    const std::vector<std::unique_ptr<ScreenPage>>& Pages() const { return screens_; }

    // The font the labels are measured in and the screens use.
    const cs::FontSpec& ScreenFont() const { return font_; }
    void SetScreenFont(const cs::FontSpec& font) { font_ = font; }

    // Reads the screen definition file: measures, lays out and creates every field on the screen windows
    // added before, places them in tab order and, with runCheck, runs CheckAll and RefreshAll (a caller
    // that applies values first runs them itself). Returns the screen area {15, 25, 0, lowest label
    // bottom + 55}. A missing file creates nothing, and Told then holds "Error Open File".
    cs::Rect ParseDefinitions(const std::string& fileName, bool runCheck = true);
    // What the last ParseDefinitions has to tell the user, for the front end to show.
    const std::vector<UserMessage>& Told() const { return told_; }

    // Assigns a comma-separated value list to the field table (value i to slot i). With isList the
    // source is line 2 of a worksheet itself; otherwise it names a default values file whose line 2 is
    // used (a missing file or a file without a line 2 changes nothing).
    void ApplyValues(const std::string& source, bool isList);
    // Gives value k to the k-th field of the table (empty slots skipped, as the worksheet writer skips
    // them).
    void ApplyValueList(const std::vector<std::string>& values);
    // After values were applied: every combo whose script chooses the engine input layout or the
    // options file makes that choice again for its selected item (no check run).
    void RestoreScriptChoices();

    // For each field in slot order: arm it and run its script for the check event; false at the first
    // field that says stop.
    [[nodiscard]] bool CheckAll() override;
    // The slot of the field whose script stopped the last CheckAll (-1 when none did).
    int StoppingSlot() const { return stoppingSlot_; }
    // Brings every field's windows in line: inactive fields are shown disabled (keeping their text),
    // coil fields reselect their row.
    void RefreshAll() override;
    // Shows every value derived from other fields ("now 468 fpm") again from the values as they are
    // now, so that such a hint follows any input at once; nothing else runs (no checks, no messages).
    void RefreshDerivedTexts();

    // The enabling rule. A field's enabling field may itself be switched off (it then reads "0") by its
    // own enabling field, and so on: the chain is walked up to a field without an enabling field, a field
    // whose text does not follow its switch, or a field met before in the chain (a circle of fields in a
    // definition file), which counts as switched on there.
    [[nodiscard]] bool IsFieldActive(Field& field) override;
    // The output rule's ruling field (by slot) compared with the rule's value: a list by its selection,
    // a text box by its number; 1 equal, 0 different, -1 not decidable.
    [[nodiscard]] int CompareRulingField(const Field& field) override;

    // Worksheet data.
    const std::string& DefinitionHeader() const { return definitionHeader_; }
    void SetDefinitionHeader(const std::string& header) override { definitionHeader_ = header; }
    const std::string& ModelTitle() const { return modelTitle_; }
    void SetModelTitle(const std::string& title) { modelTitle_ = title; }
    const std::string& OptionsFileName() const { return optionsFileName_; }
    void SetOptionsFileName(const std::string& name) override { optionsFileName_ = name; }
    const std::string& CompanionName() const { return companionName_; }
    void SetCompanionName(const std::string& name) override { companionName_ = name; }
    const FormulaTable& Formulas() const { return formulas_; }
    FormulaTable& Formulas() { return formulas_; }

    // Layout results.
    int ContentWidth() const { return contentWidth_; }
    int ContentHeight() const { return contentHeight_; }
    const std::vector<ScreenLayout>& Layouts() const { return layouts_; }
    // The rows and boxes of the screen font.
    const RowMetrics& Rows() const { return rowMetrics_; }

    // ScriptTarget.
    ControlOwner* ScriptField(int slot) override;

    // IExpressionContext.
    bool HasField(int slot) const override { return FieldAt(slot) != nullptr; }
    std::string FieldDisplayValue(int slot) override;
    std::string FieldKindName(int slot) const override;
    const std::vector<std::string>* FieldCoilRow(int slot) override;

private:
    // The enabling field named by field, nullptr when it names none, an empty slot or itself.
    Field* EnablingFieldOf(const Field& field) const;
    void PlaceFieldsInTabOrder();
    // Moves the right column of a screen clear of its left column.
    void SeparateColumns(size_t screen, const RowMetrics& rows);
    // The right and bottom edges of the windows of a screen's placed fields.
    cs::Rect ContentBounds(size_t screen, const RowMetrics& rows) const;

    // Screen windows are declared first so that the fields (and their windows) go first.
    std::vector<std::unique_ptr<ScreenPage>> screens_;
    std::vector<std::unique_ptr<Field>> fields_;
    int stoppingSlot_ = -1;
    std::vector<UserMessage> told_;
    std::vector<ScreenLayout> layouts_;
    RowMetrics rowMetrics_;
    cs::FontSpec font_;
    FormulaTable formulas_;
    std::string definitionHeader_;
    std::string modelTitle_;
    std::string optionsFileName_;
    std::string companionName_;
    int contentWidth_ = 0;
    int contentHeight_ = 0;
};

#pragma once
// The field values a calculation's results are computed from, taken when its engine input is written.
//
// Several calculations of one worksheet may be under way at once (a multiple calculation runs engines
// side by side); each reads its results against the fields as they were for its own input, not as the
// next run has already set them.

#include "scripting/Expression.h"

#include <string>
#include <vector>

class ScreenSet;

class FieldSnapshot : public IExpressionContext {
public:
    FieldSnapshot() = default;
    explicit FieldSnapshot(ScreenSet& set);

    int FieldCount() const override { return static_cast<int>(fields_.size()); }
    bool HasField(int slot) const override { return Entry(slot) != nullptr; }
    std::string FieldDisplayValue(int slot) override;
    std::string FieldKindName(int slot) const override;
    const std::vector<std::string>* FieldCoilRow(int slot) override;
    // The field's GetText.
    std::string Text(int slot) const;
    // Gives a present field another value (text and display value alike): what a design found.
    void SetValue(int slot, const std::string& value);

private:
    struct Field {
        bool present = false;
        std::string text;
        std::string display;
        std::string kind;
        bool hasCoilRow = false;
        std::vector<std::string> coilRow;
    };
    const Field* Entry(int slot) const;

    std::vector<Field> fields_;
};

#pragma once
// The coil button of a coil field: keeps the rows of the field's coil table and the chosen row, opens
// the coil selection and takes the chosen coil over into its field.

#include "controls/Control.h"

#include <string>
#include <vector>

class ControlOwner;
class ScreenPage;

class CoilButton : public Control {
public:
    using Row = std::vector<std::string>;

    CoilButton(ScreenPage* parent, const cs::Rect& rect, ControlOwner* owner);

    // Reads the coil table file: one row per line, cut at "|"; reading stops after the first empty line
    // (kept as a last row with one empty string), at the end of the data or at a line starting with a
    // byte 0xFF. A file that cannot be read leaves no rows.
    void LoadTable(const std::string& fileName);
    void SetRows(std::vector<Row> rows) { rows_ = std::move(rows); }
    const std::vector<Row>& Rows() const { return rows_; }

    // The chosen row number counted from 1; 0 while none is chosen.
    int Selected() const { return selected_; }

    // Chooses the first row whose column 1 or column 0 equals text exactly; text becomes that row's
    // column 0. A row with fewer than two columns ends the search. Returns whether a row was chosen;
    // without a match nothing changes.
    bool SelectByText(std::string& text);

    // The coil selection; on OK with a row of this table, the field gets the coil's name and runs its
    // translation.
    void OnClick();

private:
    void Choose(size_t index);

    ControlOwner* owner_;
    std::vector<Row> rows_;
    int selected_ = 0;
};

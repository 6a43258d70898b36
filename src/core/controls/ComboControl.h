#pragma once
// The drop-down list of a combo field, with the two-level list of tube types: a divider item "---" in
// the list file puts the items after it into a sub-list reached through the entry "Commercial Rifled"
// and left through the entry "Return".

#include "controls/Control.h"

#include <string>
#include <vector>

class ControlOwner;
class ScreenPage;

class ComboControl : public Control {
public:
    static constexpr int kControlId = 10;
    static constexpr const char* kDivider = "---";
    static constexpr const char* kSubListEntry = "Commercial Rifled";
    static constexpr const char* kReturnEntry = "Return";

    ComboControl(ScreenPage* parent, const cs::Rect& rect, ControlOwner* field);

    ControlOwner* GetField() const { return field_; }

    // Fills the box from section 1 of a list file: items before the divider are shown and kept as the
    // main items; the divider shows as "Commercial Rifled"; items after it go to the sub-list only.
    // Selects entry 0 and leaves sub mode.
    void SetListItems(const std::vector<std::string>& section);

    // The entries the box shows now.
    const std::vector<std::string>& Items() const { return items_; }
    int Selection() const { return selection_; }
    // Selects an entry (-1 for none); out-of-range indexes select nothing.
    void SetSelection(int index);
    // The text of the selected entry, empty when nothing is selected.
    std::string SelectedText() const;
    // Selects the first entry that begins with prefix, letter case ignored; returns false and keeps the
    // selection when none does.
    bool SelectString(const std::string& prefix);
    // Index of the first entry beginning with prefix (letter case ignored), -1 when none.
    int FindString(const std::string& prefix) const;
    // Selects the first item beginning with prefix (letter case ignored) among the main list (with its
    // "Commercial Rifled" entry) and then the sub-list, showing the list that holds it; false and the
    // selection kept when none does.
    bool SelectItem(const std::string& prefix);
    // Selects the item counted as ValueIndex counts (main items, then sub items), showing its list;
    // false when there is no such item.
    bool SelectValueIndex(int index);

    const std::vector<std::string>& MainItems() const { return mainItems_; }
    const std::vector<std::string>& SubItems() const { return subItems_; }
    bool HasSubList() const { return hasSubList_; }
    bool SubMode() const { return subMode_; }
    // The index of the selection counted over main items then sub items (as the value list counts).
    int ValueIndex() const;

    // Whether the drop-down list is open; the close-up logic opens it again when it switches lists.
    bool DroppedDown() const { return droppedDown_; }
    void ShowDropDown(bool show);

    // Close-up of the drop-down list on the current selection.
    void OnCloseUp();
    // The user moved the selection of the closed box with the keys. A plain combo tells its owner at
    // once; the two-level list waits for its close-up.
    void SelectByKeys(int index);

private:
    void ShowMainList();
    // Fills the box with the main list (and its "Commercial Rifled" entry) or with "Return" and the
    // sub-list, and selects an entry of it.
    void ShowList(bool sub, int selection);

    ControlOwner* field_;
    std::vector<std::string> items_;
    std::vector<std::string> mainItems_;
    std::vector<std::string> subItems_;
    int selection_ = -1;
    bool hasSubList_ = false;
    bool subMode_ = false;
    bool droppedDown_ = false;
};

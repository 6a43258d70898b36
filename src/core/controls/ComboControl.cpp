#include "controls/ComboControl.h"

#include "controls/ControlOwner.h"
#include "controls/ScreenPage.h"
#include "text/StringUtil.h"

ComboControl::ComboControl(ScreenPage* parent, const cs::Rect& rect, ControlOwner* field)
    : Control(parent, kControlId), field_(field) {
    SetRect(rect);
    SetTabStop(true);
}

void ComboControl::SetListItems(const std::vector<std::string>& section) {
    items_.clear();
    mainItems_.clear();
    subItems_.clear();
    hasSubList_ = false;
    for (const auto& item : section) {
        if (item == kDivider) {
            // Every divider shows as an entry; the items after the first one form the sub-list.
            items_.push_back(kSubListEntry);
            hasSubList_ = true;
        } else if (!hasSubList_) {
            items_.push_back(item);
            mainItems_.push_back(item);
        } else {
            subItems_.push_back(item);
        }
    }
    subMode_ = false;
    selection_ = items_.empty() ? -1 : 0;
    Changed();
}

void ComboControl::SetSelection(int index) {
    int sel = (index >= 0 && index < static_cast<int>(items_.size())) ? index : -1;
    if (sel == selection_)
        return;
    selection_ = sel;
    Changed();
}

std::string ComboControl::SelectedText() const {
    if (selection_ < 0 || selection_ >= static_cast<int>(items_.size()))
        return {};
    return items_[static_cast<size_t>(selection_)];
}

int ComboControl::FindString(const std::string& prefix) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (cs::StartsWithNoCase(items_[i], prefix))
            return static_cast<int>(i);
    return -1;
}

bool ComboControl::SelectString(const std::string& prefix) {
    int index = FindString(prefix);
    if (index < 0)
        return false;
    SetSelection(index);
    return true;
}

int ComboControl::ValueIndex() const {
    if (selection_ < 0)
        return -1;
    if (subMode_)
        return selection_ + static_cast<int>(mainItems_.size()) - 1;
    return selection_;
}

void ComboControl::ShowDropDown(bool show) {
    if (droppedDown_ == show)
        return;
    droppedDown_ = show;
    Changed();
}

void ComboControl::ShowMainList() {
    items_ = mainItems_;
    items_.push_back(kSubListEntry);
    selection_ = static_cast<int>(mainItems_.size());
    subMode_ = false;
    droppedDown_ = true;
    Changed();
}

void ComboControl::OnCloseUp() {
    droppedDown_ = false;
    if (!hasSubList_) {
        Changed();
        return;
    }
    int s = selection_;
    if (!subMode_) {
        int c = FindString(kSubListEntry);
        if (s == c && s >= 0) {
            items_.clear();
            items_.push_back(kReturnEntry);
            items_.insert(items_.end(), subItems_.begin(), subItems_.end());
            selection_ = -1;
            subMode_ = true;
            droppedDown_ = true;
            Changed();
            return;
        }
        Changed();
        if (field_)
            field_->OnComboChosen();
        return;
    }
    if (s != 0) {
        Changed();
        if (field_)
            field_->OnComboChosen();
        return;
    }
    ShowMainList();
}

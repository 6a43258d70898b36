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

void ComboControl::SelectByKeys(int index) {
    const int before = selection_;
    SetSelection(index);
    if (!hasSubList_ && selection_ != before && field_)
        field_->OnComboSelected();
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

bool ComboControl::SelectItem(const std::string& prefix) {
    if (!hasSubList_)
        return SelectString(prefix);
    int main = static_cast<int>(mainItems_.size());
    for (int i = 0; i < main; ++i)
        if (cs::StartsWithNoCase(mainItems_[static_cast<size_t>(i)], prefix))
            return SelectValueIndex(i);
    if (cs::StartsWithNoCase(kSubListEntry, prefix)) {
        if (subMode_)
            ShowList(false, main);
        else
            SetSelection(FindString(kSubListEntry));
        return true;
    }
    for (size_t j = 0; j < subItems_.size(); ++j)
        if (cs::StartsWithNoCase(subItems_[j], prefix))
            return SelectValueIndex(main + static_cast<int>(j));
    return false;
}

bool ComboControl::SelectValueIndex(int index) {
    int main = static_cast<int>(mainItems_.size());
    if (!hasSubList_) {
        if (index < 0 || index >= static_cast<int>(items_.size()))
            return false;
        SetSelection(index);
        return true;
    }
    if (index < 0 || index >= main + static_cast<int>(subItems_.size()))
        return false;
    if (index < main && !subMode_)
        SetSelection(index);
    else if (index < main)
        ShowList(false, index);
    else
        ShowList(true, index - main + 1); // after "Return"
    return true;
}

void ComboControl::ShowList(bool sub, int selection) {
    items_.clear();
    if (sub) {
        items_.push_back(kReturnEntry);
        items_.insert(items_.end(), subItems_.begin(), subItems_.end());
    } else {
        items_ = mainItems_;
        items_.push_back(kSubListEntry);
    }
    subMode_ = sub;
    selection_ = selection;
    Changed();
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
    droppedDown_ = true;
    ShowList(false, static_cast<int>(mainItems_.size()));
}

void ComboControl::OnCloseUp() {
    droppedDown_ = false;
    if (!hasSubList_) {
        Changed();
        if (field_)
            field_->OnComboSelected();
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

#include "controls/CoilButton.h"

#include "archive/ArchiveReader.h"
#include "controls/ControlOwner.h"
#include "controls/ScreenPage.h"
#include "platform/Dialogs.h"
#include "text/StringUtil.h"

CoilButton::CoilButton(ScreenPage* parent, const cs::Rect& rect, ControlOwner* owner)
    : Control(parent, ScreenPage::kControlId), owner_(owner) {
    SetRect(rect);
}

void CoilButton::LoadTable(const std::string& fileName) {
    rows_.clear();
    ArchiveReader reader;
    if (!reader.Open(fileName))
        return;
    for (;;) {
        char first = 0;
        if (!reader.ReadByte(first) || static_cast<unsigned char>(first) == 0xFF)
            break;
        std::string line;
        bool more = false;
        if (first == '\n') {
            more = true;
        } else {
            reader.ReadLine(line, more);
            line.insert(line.begin(), first);
        }
        rows_.push_back(SplitString(line, '|'));
        if (line.empty() || !more)
            break;
    }
}

void CoilButton::Choose(size_t index) {
    selected_ = static_cast<int>(index) + 1;
    if (owner_)
        owner_->SetCoilRow(rows_[index]);
}

bool CoilButton::SelectByText(std::string& text) {
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        if (row.size() < 2)
            return false;
        if (row[1] == text || row[0] == text) {
            Choose(i);
            text = row[0];
            return true;
        }
    }
    return false;
}

void CoilButton::OnClick() {
    int line = 0;
    if (Dialogs().SelectCoil(line) && line >= 1 && static_cast<size_t>(line) <= rows_.size()) {
        selected_ = line;
        const Row& row = rows_[static_cast<size_t>(line) - 1];
        if (owner_) {
            owner_->SetCoilRow(row);
            owner_->SetText(row.size() > 1 ? row[1] : std::string());
            (void)owner_->RunScript(0);
        }
    }
    if (Parent())
        Parent()->RequestFocus();
}

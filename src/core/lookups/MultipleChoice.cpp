#include "lookups/MultipleChoice.h"

#include "definitions/Catalogue.h"
#include "text/StringUtil.h"

namespace {

// The values of a value file; none when it cannot be read.
std::vector<std::string> ReadValues(const std::string& name) {
    std::string text;
    if (!ReadCatalogueText(name, text))
        return {};
    return SplitString(text, ',');
}

} // namespace

void MultipleChoice::Initialise() {
    mainEntries_.clear();
    valueLists_.clear();
    subEntries_.clear();
    subText.clear();
    std::string text;
    if (!ReadCatalogueText(listFileName, text))
        return;
    std::vector<std::string> lines = SplitString(text, '\n');
    lines.pop_back(); // the piece after the last LF is not a line
    for (const std::string& line : lines) {
        const std::vector<std::string> fields = SplitString(line, ',');
        // Each entry keeps the values of its own line, also when several entries begin alike.
        mainEntries_.push_back(fields[0]);
        std::string valueFile = fields.size() > 1 ? fields[1] : std::string();
        valueFile = valueFile.substr(0, valueFile.find_first_of("\r\n"));
        valueLists_.push_back(valueFile.empty() ? std::vector<std::string>() : ReadValues(valueFile));
    }
}

const std::vector<std::string>& MultipleChoice::ValuesOf(int index) const {
    static const std::vector<std::string> none;
    if (index < 0 || static_cast<size_t>(index) >= valueLists_.size())
        return none;
    return valueLists_[static_cast<size_t>(index)];
}

void MultipleChoice::OnMainCloseUp(int selectedIndex) {
    subText.clear();
    subEntries_ = ValuesOf(selectedIndex);
}

PickerEnd MultipleChoice::Ok() {
    chosen_ = subText;
    return PickerEnd::Ok;
}

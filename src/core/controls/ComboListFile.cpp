#include "controls/ComboListFile.h"

#include "archive/ArchiveReader.h"

namespace {

// Reads one section from position: items up to the next "|" or the end of the data.
std::vector<std::string> ReadSection(const std::string& bytes, size_t& position) {
    std::vector<std::string> items;
    std::string item;
    while (position < bytes.size()) {
        char c = bytes[position];
        if (static_cast<unsigned char>(c) == 0xFF) {
            position = bytes.size(); // the rest of the data is never seen
            break;
        }
        ++position;
        if (c == '|')
            break;
        if (c == ',' || c == '\n') {
            items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    items.push_back(item);
    return items;
}

} // namespace

ComboListSections ParseComboList(const std::string& bytes) {
    ComboListSections sections;
    size_t position = 0;
    sections.items = ReadSection(bytes, position);
    sections.values = ReadSection(bytes, position);
    sections.formulas = ReadSection(bytes, position);
    return sections;
}

ComboListSections ReadComboListFile(const std::string& name) {
    ArchiveReader reader;
    if (!reader.Open(name))
        return ParseComboList({});
    return ParseComboList(reader.Data());
}

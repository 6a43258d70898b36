#pragma once
// The list file of a combo field: sections ended by "|", items separated by "," or line feeds.
// Section 1: the items shown (an item "---" is the divider of the two-level list); section 2: the value
// of each item; section 3: one conversion formula per item (composite kinds only).

#include <string>
#include <vector>

struct ComboListSections {
    std::vector<std::string> items;
    std::vector<std::string> values;
    std::vector<std::string> formulas;
};

// Reads the three sections of a list file from the data archive. Every section holds at least one
// item: the item being collected when a section ends is appended even when empty, so a file that
// cannot be read gives three sections of one empty item each.
ComboListSections ReadComboListFile(const std::string& name);

// The same from the file's bytes (a byte 0xFF ends the data).
ComboListSections ParseComboList(const std::string& bytes);

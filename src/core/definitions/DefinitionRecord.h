#pragma once
// One record of a screen definition file, its columns read with their types and defaults.

#include "controls/ControlTypes.h"

#include <string>
#include <vector>

struct DefinitionRecord {
    // A line with fewer columns is not a record.
    static constexpr size_t kMinColumns = 12;

    std::string label;           // col 0
    int fieldNumber = 0;         // col 1 (1-based)
    std::string shortCaption;    // col 2
    cs::Rgb colour;              // cols 3-5, low 8 bits
    std::string unit;            // col 6
    std::string initialValue;    // col 7
    std::string lookupData;      // col 8
    std::string script;          // col 9
    char kind = 0;               // first character of col 10 (0 when empty)
    int screen = 0;              // col 11
    int conversionIndex = -1;    // col 12; -1 when absent
    int position = -1;           // col 13; -1 when absent
    std::string caption;         // col 14 with "`" as ",", else col 2
    int decimals = 2;            // col 15
    int enablingField = -1;      // col 16; -1 when absent or empty
    std::string disablingValues; // col 17
    int outputRuleField = -3;    // cols 18-20, only with 21 columns and cols 18 and 19 non-empty
    int outputRuleValue = 0;
    bool outputRuleSense = false;
    // col 21: the version of the application that added the field, empty for the fields it always had.
    // Worksheets saved before that version end just before the first field of that version (the
    // worksheet reading takes such a file as whole and gives those fields their defaults).
    std::string addedIn;

    // Reads the columns of a record; false (and nothing read) when there are fewer than 12 columns.
    [[nodiscard]] bool Read(const std::vector<std::string>& columns);
};

// The default values file of a screen definition file: the name up to its first ".", then ".def".
std::string DefaultValuesFileName(const std::string& definitionFile);

#include "definitions/DefinitionRecord.h"

#include "text/StringUtil.h"

bool DefinitionRecord::Read(const std::vector<std::string>& c) {
    if (c.size() < kMinColumns)
        return false;
    label = c[0];
    fieldNumber = CAtoi(c[1]);
    shortCaption = c[2];
    colour = {static_cast<std::uint8_t>(CAtoi(c[3]) & 0xFF), static_cast<std::uint8_t>(CAtoi(c[4]) & 0xFF),
              static_cast<std::uint8_t>(CAtoi(c[5]) & 0xFF)};
    unit = c[6];
    initialValue = c[7];
    lookupData = c[8];
    script = c[9];
    kind = c[10].empty() ? '\0' : c[10][0];
    screen = CAtoi(c[11]);
    conversionIndex = c.size() > 12 ? CAtoi(c[12]) : -1;
    position = c.size() > 13 ? CAtoi(c[13]) : -1;
    caption = (c.size() > 14 && !c[14].empty()) ? cs::ReplaceAll(c[14], "`", ",") : c[2];
    decimals = c.size() > 15 ? CAtoi(c[15]) : 2;
    enablingField = (c.size() > 16 && !c[16].empty()) ? CAtoi(c[16]) : -1;
    disablingValues = c.size() > 17 ? c[17] : std::string();
    if (c.size() >= 21 && !c[18].empty() && !c[19].empty()) {
        outputRuleField = CAtoi(c[18]);
        outputRuleValue = CAtoi(c[19]);
        outputRuleSense = c[20] == "1";
    } else {
        outputRuleField = -3;
        outputRuleValue = 0;
        outputRuleSense = false;
    }
    addedIn = c.size() > 21 ? cs::Trim(c[21]) : std::string();
    return true;
}

std::string DefaultValuesFileName(const std::string& definitionFile) {
    return definitionFile.substr(0, definitionFile.find('.')) + ".def";
}

#include "lookups/LookupDialogs.h"

#include "lookups/AdvancedData.h"
#include "lookups/CompressorSelection.h"
#include "lookups/UnitConverter.h"
#include "text/StringUtil.h"

bool ScriptedLookupDialogs::SelectCompressor(int& identifier) {
    std::string answer;
    if (!TakeAnswer(answer))
        return false;
    if (answer == "Close") {
        CompressorSelection dialog;
        dialog.Initialise();
        if (dialog.OnClose() != PickerEnd::Ok)
            return false;
        identifier = dialog.Result();
        return true;
    }
    identifier = CAtoi(answer);
    return true;
}

bool ScriptedLookupDialogs::EnterAdvancedData(const std::string& definitionFile, std::string& result) {
    std::string answer;
    if (!TakeAnswer(answer))
        return false;
    return RunAdvancedDataScripted(definitionFile, answer, result);
}

std::string ScriptedLookupDialogs::ConvertUnit(const std::string& unit, const std::string& value) {
    std::string answer;
    if (!TakeAnswer(answer))
        return value;
    return ConvertUnitScripted(unit, value, answer);
}

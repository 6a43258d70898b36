#include "lookups/LookupDialogs.h"

#include "lookups/CComproserSelect.h"
#include "lookups/CDialogAdvanceData.h"
#include "lookups/CTranslateItemDlg.h"
#include "text/StringUtil.h"

bool ScriptedLookupDialogs::SelectCompressor(int& identifier) {
    std::string answer;
    if (!TakeAnswer(answer))
        return false;
    if (answer == "Close") {
        CComproserSelect dialog;
        dialog.Initialise();
        if (dialog.OnClose() != PickerEnd::Ok)
            return false;
        identifier = dialog.Result();
        return true;
    }
    identifier = CAtoi(answer);
    return true;
}

bool ScriptedLookupDialogs::AdvancedData(const std::string& definitionFile, std::string& result) {
    std::string answer;
    if (!TakeAnswer(answer))
        return false;
    return RunAdvanceDataScripted(definitionFile, answer, result);
}

std::string ScriptedLookupDialogs::ConvertUnit(const std::string& unit, const std::string& value) {
    std::string answer;
    if (!TakeAnswer(answer))
        return value;
    return ConvertUnitScripted(unit, value, answer);
}

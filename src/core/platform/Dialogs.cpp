#include "platform/Dialogs.h"

#include "platform/Platform.h"
#include "text/StringUtil.h"

namespace {

IDialogs& HeadlessDialogs() {
    static IDialogs dialogs;
    return dialogs;
}

IDialogs* g_dialogs = nullptr;

} // namespace

bool IDialogs::TakeAnswer(std::string& answer) {
    if (!Platform().Answers().Take(answer))
        return false;
    return answer != kCancel;
}

bool IDialogs::SelectCoil(int& lineNumber) {
    std::string answer;
    if (!TakeAnswer(answer))
        return false;
    lineNumber = CAtoi(answer);
    return true;
}

bool IDialogs::SelectCompressor(int& identifier) {
    std::string answer;
    if (!TakeAnswer(answer))
        return false;
    identifier = CAtoi(answer);
    return true;
}

bool IDialogs::ChooseItem(const std::string& /*lookupData*/, std::string& chosen) {
    return TakeAnswer(chosen);
}

bool IDialogs::PickLine(const std::string& /*listFile*/, std::string& value, std::string& label) {
    std::string answer;
    if (!TakeAnswer(answer))
        return false;
    auto bar = answer.find('|');
    value = answer.substr(0, bar);
    label = bar == std::string::npos ? value : answer.substr(bar + 1);
    return true;
}

bool IDialogs::EditCircuitry(int /*rows*/, int /*tubesPerRow*/, int& circuits, std::string& text) {
    std::string answer;
    if (!TakeAnswer(answer))
        return false;
    text = answer;
    // Its circuits: one more than the circuit ends ("/" or a 0 between commas or blanks).
    int ends = 0;
    bool tubes = false;
    std::string piece;
    for (size_t i = 0; i <= answer.size(); ++i) {
        const char c = i < answer.size() ? answer[i] : ' ';
        if (c != ' ' && c != ',' && c != '/' && c != '\n' && c != '\r') {
            piece += c;
            continue;
        }
        ends += (piece == "0" || c == '/') ? 1 : 0;
        tubes = tubes || (!piece.empty() && piece != "0");
        piece.clear();
    }
    circuits = tubes ? ends + 1 : 0;
    return true;
}

bool IDialogs::EnterAdvancedData(const std::string& /*definitionFile*/, std::string& result) {
    return TakeAnswer(result);
}

std::string IDialogs::ConvertUnit(const std::string& /*unit*/, const std::string& value) {
    std::string answer;
    if (!TakeAnswer(answer))
        return value;
    return answer;
}

IDialogs& Dialogs() {
    return g_dialogs ? *g_dialogs : HeadlessDialogs();
}

IDialogs* SetDialogs(IDialogs* dialogs) {
    IDialogs* previous = g_dialogs;
    g_dialogs = dialogs;
    return previous;
}

bool IDialogs::EnterProjectData(std::string& projectName, std::string& customerReference,
                                std::string& customer, std::string& makerReference) {
    std::string answer;
    if (!TakeAnswer(answer))
        return false;
    std::vector<std::string> texts = SplitString(answer, '\n');
    texts.resize(4);
    projectName = texts[0];
    customerReference = texts[1];
    customer = texts[2];
    makerReference = texts[3];
    return true;
}

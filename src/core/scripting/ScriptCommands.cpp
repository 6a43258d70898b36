#include "scripting/ScriptCommands.h"

#include "archive/ArchiveReader.h"
#include "controls/ControlOwner.h"
#include "controls/EditControl.h"
#include "controls/LabelControl.h"
#include "platform/Platform.h"
#include "scripting/Expression.h"
#include "scripting/ScriptTarget.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"

#include <cmath>

namespace {

const std::string& Token(const std::vector<std::string>& tokens, size_t i) {
    return ScriptToken(tokens, i);
}

ControlOwner* Referenced(ScriptTarget& set, const std::string& token) {
    return set.ScriptField(CAtoi(token));
}

std::string TextOf(ScriptTarget& set, const std::string& token) {
    ControlOwner* field = Referenced(set, token);
    return field ? field->GetText() : std::string();
}

double NumberOf(ScriptTarget& set, const std::string& token) {
    return CAtof(TextOf(set, token));
}

void ShowScriptMessage(const std::string& text) {
    Platform().Messages().ShowMessage(text, "");
}

bool IsLeaveOrEnter(int event) {
    return event == EVT_LEAVE || event == EVT_ENTER;
}

void CalcDef(ScriptTarget& set, const std::vector<std::string>& t) {
    double value = EvaluateExpression(CutScriptExpression(Token(t, 1)), set);
    std::string text = DerivedValueText(Token(t, 3), value);
    ControlOwner* target = Referenced(set, Token(t, 2));
    if (!target || !target->UnitWindow())
        return;
    LabelControl* unit = target->UnitWindow();
    unit->SetTransparent(false);
    unit->SetText(text);
    unit->Repaint();
}

void SetOutFile(ScriptTarget& set, const std::vector<std::string>& t) {
    double a = NumberOf(set, Token(t, 1));
    double b = NumberOf(set, Token(t, 2));
    if (b < a) {
        set.SetOptionsFileName(Token(t, 3));
        set.SetCompanionName(Token(t, 4));
    } else {
        set.SetOptionsFileName(Token(t, 5));
        set.SetCompanionName(Token(t, 6));
    }
}

bool Alert(ScriptTarget& set, ControlOwner* field, const std::vector<std::string>& t, int event) {
    if (event != EVT_LEAVE || !field || !field->Armed())
        return true;
    field->SetArmed(false);
    double a = NumberOf(set, Token(t, 1));
    double b = NumberOf(set, Token(t, 2));
    if (b < a) {
        ShowScriptMessage(Token(t, 3));
        return false;
    }
    return true;
}

void SetValue(ScriptTarget& set, ControlOwner* field, const std::vector<std::string>& t, int event) {
    if (!IsLeaveOrEnter(event))
        return;
    if (field)
        field->SetArmed(false);
    // A switched-off field reads "0" whatever its box holds: the box keeps what the user entered.
    ControlOwner* target = Referenced(set, Token(t, 1));
    if (target && target->SwitchedOn() && CAtof(target->GetText()) == CAtof(Token(t, 2)))
        target->SetText(Token(t, 3));
}

bool Empty(ControlOwner* field, const std::vector<std::string>& t) {
    if (!field || !field->Armed())
        return true;
    if (field->GetText().empty()) {
        ShowScriptMessage(Token(t, 1));
        return false;
    }
    return true;
}

bool CheckEval(ScriptTarget& set, ControlOwner* field, const std::vector<std::string>& t, int event) {
    if (!IsLeaveOrEnter(event))
        return true;
    double limit = EvaluateExpression(CutScriptExpression(Token(t, 1)), set);
    double test = EvaluateExpression(CutScriptExpression(Token(t, 2)), set);
    if (!(test > limit))
        return true;
    EditControl* edit = field ? field->Edit() : nullptr;
    int own = CAtoi(edit ? edit->Text() : std::string());
    // Above the limit the field takes the limit and the partner nothing; otherwise the partner
    // takes what is left.
    const bool above = own > limit;
    if (above && edit)
        edit->SetText(cs::FormatInteger("%d", cs::TruncateToInt(limit)));
    std::string partnerValue = cs::FormatInteger("%d", above ? 0 : cs::TruncateToInt(limit - own));
    if (Token(t, 3) != "-1") {
        ControlOwner* partner = Referenced(set, Token(t, 3));
        if (partner)
            partner->SetText(partnerValue);
    }
    if (edit)
        edit->Repaint();
    return false;
}

} // namespace

const std::string& ScriptToken(const std::vector<std::string>& tokens, size_t i) {
    static const std::string empty;
    return i < tokens.size() ? tokens[i] : empty;
}

std::string CutScriptExpression(const std::string& expression) {
    return expression.substr(0, expression.find('\0'));
}

std::string DerivedValueText(const std::string& format, double value) {
    // A format with a floating conversion ("now %.2f m/s") shows the value with its decimals; any
    // other shows it floored to a whole number, as "%d" always has.
    const std::string withZero = cs::FormatDouble(format, 0.0);
    const std::string withNan = cs::FormatDouble(format, std::nan(""));
    if (withZero != withNan) {
        if (std::isfinite(value))
            return cs::FormatDouble(format, value);
        // The text around the conversion, with the undefined mark in its place.
        size_t head = 0;
        while (head < withZero.size() && head < withNan.size() && withZero[head] == withNan[head])
            ++head;
        size_t tail = 0;
        while (tail < withZero.size() - head && tail < withNan.size() - head &&
               withZero[withZero.size() - 1 - tail] == withNan[withNan.size() - 1 - tail])
            ++tail;
        return withNan.substr(0, head) + kUndefinedMark + withNan.substr(withNan.size() - tail);
    }
    const double floored = std::floor(value);
    // Beyond this a double no longer converts to a 64-bit integer.
    constexpr double kIntegerRange = 9.2e18;
    if (!std::isfinite(floored) || std::fabs(floored) >= kIntegerRange)
        return cs::FormatIntegerAsText(format, kUndefinedMark);
    return cs::FormatInteger(format, static_cast<long long>(floored));
}

bool RunCommandLine(ScriptTarget& set, ControlOwner* field, const std::string& script, int event) {
    std::vector<std::string> t = SplitString(script, '|');
    const std::string& command = t[0];
    if (command == "CalcDef") {
        CalcDef(set, t);
    } else if (command == "SetOutFile") {
        SetOutFile(set, t);
    } else if (command == "Alert") {
        return Alert(set, field, t, event);
    } else if (command == "SetValue") {
        SetValue(set, field, t, event);
    } else if (command == "Empty?") {
        return Empty(field, t);
    } else if (command == "CheckEval") {
        return CheckEval(set, field, t, event);
    }
    return true;
}

std::vector<std::string> ReadSetLineFile(const std::string& name) {
    ArchiveReader reader;
    if (!reader.Open(name))
        return {std::string()};
    const std::string& data = reader.Data();
    size_t end = data.find('\xFF');
    return SplitString(std::string_view(data).substr(0, end), '\n');
}

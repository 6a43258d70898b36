#include "JsonText.h"

#include "Console.h"
#include "ExitCodes.h"
#include "PrintedResults.h"

#include "calculation/MultipleCalculation.h"
#include "selection/FamilySelection.h"
#include "selection/SelectionTable.h"
#include "text/CodePage.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"

#include <cctype>
#include <cstdio>
#include <map>

namespace cs {

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string JsonNumber(const std::string& valueText) {
    std::string number = ShownNumber(valueText);
    if (number.empty())
        return "null";
    if (number[0] == '+')
        number.erase(0, 1);
    const size_t digits = number[0] == '-' ? 1 : 0;
    if (number[digits] == '.')
        number.insert(digits, "0");
    const size_t dot = number.find('.');
    if (dot != std::string::npos &&
        (dot + 1 == number.size() || !std::isdigit(static_cast<unsigned char>(number[dot + 1]))))
        number.insert(dot + 1, "0");
    // Leading zeros ("007") are not JSON: such a number is written again.
    if (number.size() > digits + 1 && number[digits] == '0' &&
        std::isdigit(static_cast<unsigned char>(number[digits + 1])))
        number = FormatDouble("%.17g", CAtof(number));
    return number;
}

std::string ResultsJson(const PrintedResults& printed) {
    std::string text = "{\n  \"caption\": " + JsonString(printed.caption) + ",\n  \"results\": [";
    const auto& results = printed.results;
    for (size_t i = 0; i < results.size(); ++i)
        text += std::string(i ? "," : "") + "\n    {\"label\": " + JsonString(results[i].label) +
                ", \"value\": " + results[i].value + ", \"unit\": " + JsonString(results[i].unit) + "}";
    text += std::string(results.empty() ? "" : "\n  ") + "],\n";
    // A coil rated with its circuitry has results per circuit as well.
    if (!printed.circuits.empty())
        text += "  \"circuits\": " + printed.circuits + ",\n";
    text += "  \"warnings\": [";
    const auto& warnings = printed.warnings;
    for (size_t i = 0; i < warnings.size(); ++i)
        text += std::string(i ? "," : "") + "\n    " + JsonString(warnings[i]);
    text += std::string(warnings.empty() ? "" : "\n  ") + "]\n}\n";
    return text;
}

std::string SelectionJson(const std::string& duty, const SelectionTable& table,
                          const SelectionOutcome& outcome, const std::string& codePage) {
    std::string text = "{\n  \"duty\": " + JsonString(duty) +
                       ",\n  \"family\": " + std::to_string(outcome.family) +
                       ",\n  \"listed\": " + std::to_string(outcome.coils.size()) + ",\n  \"coils\": [";
    for (size_t r = 0; r < table.rows.size(); ++r) {
        text += std::string(r ? "," : "") + "\n    {";
        for (size_t c = 0; c < table.header.size(); ++c)
            text += std::string(c ? ", " : "") + JsonString(table.header[c]) + ": " +
                    (table.numeric[c] ? table.rows[r][c] : JsonString(table.rows[r][c]));
        text += "}";
    }
    text += std::string(table.rows.empty() ? "" : "\n  ") + "],\n  \"missed\": [";
    for (size_t i = 0; i < outcome.missReasons.size(); ++i)
        text += std::string(i ? "," : "") +
                "\n    {\"reason\": " + JsonString(CodePageToUtf8(outcome.missReasons[i].first, codePage)) +
                ", \"count\": " + std::to_string(outcome.missReasons[i].second) + "}";
    return text + std::string(outcome.missReasons.empty() ? "" : "\n  ") + "]\n}\n";
}

std::string FailureJson(int status, const std::vector<std::string>& told) {
    static const std::map<int, std::string> kStatus = {{kExitUsage, "refused"},
                                                       {kExitNoResults, "no results"},
                                                       {kExitEngineError, "engine error"},
                                                       {kExitStopped, "stopped by a script"}};
    std::string message;
    for (const std::string& text : told) {
        const std::string line = OneLineText(text);
        if (!line.empty())
            message += (message.empty() ? "" : "; ") + line;
    }
    auto found = kStatus.find(status);
    return "{\n  \"status\": " + JsonString(found == kStatus.end() ? "failed" : found->second) +
           ",\n  \"message\": " + JsonString(message) + ",\n  \"results\": []\n}\n";
}

} // namespace cs

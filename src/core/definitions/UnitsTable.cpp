#include "definitions/UnitsTable.h"

#include "definitions/Catalogue.h"
#include "scripting/Expression.h"
#include "text/SafeFormat.h"
#include "text/StringUtil.h"

namespace cs {

bool UnitsTable::Load(const std::string& fileName) {
    lines_.clear();
    std::string text;
    if (!ReadCatalogueText(fileName, text))
        return false;
    for (const std::string& line : SplitString(text, '\n'))
        lines_.push_back(SplitString(line, ','));
    return true;
}

std::vector<UnitConversion> UnitsTable::ConversionsTo(const std::string& targetUnit) const {
    std::vector<UnitConversion> result;
    for (const auto& fields : lines_) {
        if (fields.size() < 3 || fields[0] != targetUnit)
            continue;
        result.push_back({fields[0], fields[1], fields[2]});
    }
    return result;
}

bool IsPlainNumber(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < n && blank(text[i]))
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < n && digit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && digit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j >= n || !digit(text[j]))
            return false;
        while (j < n && digit(text[j]))
            ++j;
        i = j;
    }
    while (i < n && blank(text[i]))
        ++i;
    return i == n;
}

std::string ConvertValueText(const std::string& format, const std::string& valueText) {
    // A number goes in as the formula language writes it, so a sign or an exponent reads back as
    // the same value wherever "%s" stands; anything else goes in as typed.
    const double result = IsPlainNumber(valueText) ? EvaluateFormulaWith(format, CAtof(valueText))
                                                   : EvaluateFormula(FormatText(format, valueText));
    return FormatDouble("%g", result);
}

} // namespace cs

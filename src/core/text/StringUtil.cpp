#include "text/StringUtil.h"

#include "text/CLocale.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

std::vector<std::string> SplitString(std::string_view text, char sep) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == sep) {
            pieces.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

namespace {

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Copies the numeric prefix candidate into a NUL-terminated buffer so strtod never reads past the view.
std::string Terminated(std::string_view text) {
    // A number longer than this is nonsense; strtod on the bounded copy keeps results sane.
    constexpr size_t kMax = 512;
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    std::string s(text.substr(i, kMax));
    return s;
}

} // namespace

double CAtof(std::string_view text) {
    std::string s = Terminated(text);
    // strtod also accepts "inf", "nan" and hex floats as atof does; keep the C library's behaviour, but
    // always with the decimal point of the "C" locale.
    return strtod_l(s.c_str(), nullptr, cs::CLocale());
}

long long CAtol(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int d = text[i] - '0';
        if (value > (LLONG_MAX - d) / 10) {
            overflow = true;
            continue;
        }
        value = value * 10 + d;
    }
    if (overflow)
        return negative ? LLONG_MIN : LLONG_MAX;
    return negative ? -value : value;
}

int CAtoi(std::string_view text) {
    long long v = CAtol(text);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

namespace cs {

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty())
        return text;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ToLowerAscii(a) == ToLowerAscii(b);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
    return ToLowerAscii(text).find(ToLowerAscii(part)) != std::string::npos;
}

std::string TrimLineEnd(std::string_view text) {
    size_t n = text.size();
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n'))
        --n;
    return std::string(text.substr(0, n));
}

std::string NameWithUnit(const std::string& name, const std::string& unit) {
    return unit.empty() ? name : name + " (" + unit + ")";
}

std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsCSpace(text[b]))
        ++b;
    while (e > b && IsCSpace(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

int TruncateToInt(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

std::string DecimalCommaAsPoint(std::string text) {
    size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        return text;
    size_t begin = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ') + 1;
    if (text[begin] == '+' || text[begin] == '-')
        ++begin;
    bool digits = false;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits = true;
        else if (i != comma)
            return text;
    }
    if (digits)
        text[comma] = '.';
    return text;
}

bool ReadTypedNumber(std::string_view typed, double* value) {
    const std::string text = DecimalCommaAsPoint(Trim(typed));
    // from_chars takes no "+", and reads "inf" and "nan": a sign is skipped here, and only a finite
    // number counts.
    const char* first = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    if (first == last || (text[0] == '+' && (*first == '+' || *first == '-')))
        return false;
    double number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last || !std::isfinite(number))
        return false;
    if (value)
        *value = number;
    return true;
}

namespace {

// A plain decimal number: sign, digits with at most one point, an optional exponent.
bool IsPlainNumber(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i == start)
            return false;
    }
    return i == text.size();
}

} // namespace

std::string CsvTextCell(std::string text) {
    if (text.size() < 2 || std::string_view("=+-@").find(text[0]) == std::string_view::npos)
        return text;
    if ((text[0] == '+' || text[0] == '-') && IsPlainNumber(text))
        return text;
    return "'" + text;
}

std::string EscapeControls(std::string_view text) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace cs

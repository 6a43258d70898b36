#include "text/SafeFormat.h"

#include "text/CLocale.h"

#include <cstdio>
#include <string>

namespace cs {
namespace {

enum class Kind { Double, Integer, Text };

struct Spec {
    size_t length = 0;   // characters of the conversion, '%' included
    std::string cleaned; // specification rebuilt for snprintf with a normalised length modifier
    char conversion = 0;
    bool valid = false;
};

bool IsFlag(char c) {
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Parses the conversion that starts at format[pos] == '%'.
Spec ParseSpec(std::string_view format, size_t pos, Kind kind) {
    Spec spec;
    size_t i = pos + 1;
    std::string flags;
    while (i < format.size() && IsFlag(format[i]))
        flags += format[i++];
    int width = -1;
    size_t digits = 0;
    while (i < format.size() && IsDigit(format[i])) {
        width = (width < 0 ? 0 : width) * 10 + (format[i] - '0');
        if (width > 1000)
            width = 1000;
        ++i;
        ++digits;
    }
    int precision = -1;
    if (i < format.size() && format[i] == '.') {
        ++i;
        precision = 0;
        while (i < format.size() && IsDigit(format[i])) {
            precision = precision * 10 + (format[i] - '0');
            if (precision > 1000)
                precision = 1000;
            ++i;
        }
    }
    // Length modifiers; they only tell the argument's size, which we normalise below.
    while (i < format.size() && (format[i] == 'l' || format[i] == 'L' || format[i] == 'h'))
        ++i;
    if (i >= format.size())
        return spec;
    char conv = format[i];
    bool ok = false;
    switch (kind) {
    case Kind::Double:
        ok = conv == 'f' || conv == 'F' || conv == 'g' || conv == 'G' || conv == 'e' || conv == 'E';
        break;
    case Kind::Integer:
        ok = conv == 'd' || conv == 'i' || conv == 'u' || conv == 'x' || conv == 'X' || conv == 'o';
        break;
    case Kind::Text:
        ok = conv == 's';
        break;
    }
    if (!ok || width > 100 || precision > 100)
        return spec;
    spec.valid = true;
    spec.length = i + 1 - pos;
    spec.conversion = conv;
    spec.cleaned = "%" + flags;
    if (width >= 0)
        spec.cleaned += std::to_string(width);
    if (precision >= 0)
        spec.cleaned += "." + std::to_string(precision);
    if (kind == Kind::Integer)
        spec.cleaned += "ll";
    spec.cleaned += conv;
    return spec;
}

template <typename Emit> std::string Format(std::string_view format, Kind kind, Emit emit) {
    std::string out;
    bool used = false;
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        if (!used) {
            Spec spec = ParseSpec(format, i, kind);
            if (spec.valid) {
                out += emit(spec.cleaned);
                used = true;
                i += spec.length;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

template <typename T> std::string Snprintf(const std::string& spec, T value) {
    const ScopedCLocale numbers;
    char buffer[512];
    int n = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
    if (n < 0)
        return {};
    if (static_cast<size_t>(n) < sizeof buffer)
        return std::string(buffer, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    big.resize(static_cast<size_t>(n));
    return big;
}

} // namespace

std::string FormatDouble(std::string_view format, double value) {
    return Format(format, Kind::Double, [&](const std::string& spec) { return Snprintf(spec, value); });
}

std::string FormatInteger(std::string_view format, long long value) {
    return Format(format, Kind::Integer, [&](const std::string& spec) { return Snprintf(spec, value); });
}

std::string FormatIntegerAsText(std::string_view format, std::string_view text) {
    return Format(format, Kind::Integer, [&](const std::string&) { return std::string(text); });
}

std::string FormatText(std::string_view format, std::string_view text) {
    std::string owned(text);
    return Format(format, Kind::Text, [&](const std::string& spec) {
        if (spec == "%s")
            return owned;
        return Snprintf(spec, owned.c_str());
    });
}

std::string FormatDecimals(double value, int decimals) {
    if (decimals < 0)
        decimals = 0;
    if (decimals > 100)
        decimals = 100;
    return Snprintf("%0." + std::to_string(decimals) + "f", value);
}

} // namespace cs

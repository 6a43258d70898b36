#pragma once
// printf-style formatting for formats that come from data files.
//
// A format from a data archive may be written by anyone, so it is never handed to printf as it stands.
// Each function accepts exactly one conversion of the expected type (with flags, width and precision),
// formats it with the C library so results match printf to the byte, and copies every other character
// literally. "%%" gives "%". A conversion of another type, a second conversion, '*' widths and
// unterminated specifications are copied literally. Widths and precisions are capped at 100.

#include <string>
#include <string_view>

namespace cs {

// One floating conversion: f F g G e E (optionally with the length modifier l or L), e.g. "%0.2lf", "%g".
std::string FormatDouble(std::string_view format, double value);

// One integer conversion: d i u x X o (optionally with h, hh, l, ll), e.g. "%d", "%5ld".
std::string FormatInteger(std::string_view format, long long value);

// The format with its one integer conversion (as FormatInteger takes it) replaced by text as it
// stands: for a value that has no integer to show, e.g. FormatIntegerAsText("%d kW", "Undefined").
std::string FormatIntegerAsText(std::string_view format, std::string_view text);

// One string conversion: s (flags, width, precision allowed), e.g. "%s".
std::string FormatText(std::string_view format, std::string_view text);

// "%0.<decimals>lf" applied to value, the program's usual display format.
std::string FormatDecimals(double value, int decimals);

} // namespace cs

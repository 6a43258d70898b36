#include "text/StringUtil.h"
#include "text/SafeFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct SplitCase {
    std::string text;
    char sep;
    std::vector<std::string> pieces;
};

TEST(SplitString, KeepsEveryPieceIncludingEmptyOnes) {
    const SplitCase cases[] = {
        {"", ',', {""}},
        {"a", ',', {"a"}},
        {"a,b", ',', {"a", "b"}},
        {"a,,b", ',', {"a", "", "b"}},
        {"a,b,", ',', {"a", "b", ""}},
        {",", ',', {"", ""}},
        {"x|y|", '|', {"x", "y", ""}},
        {"1+2", '+', {"1", "2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitString(c.text, c.sep), c.pieces) << "text: " << c.text;
}

TEST(NumberReading, FollowsTheCLibrary) {
    const char* texts[] = {"",    "  12.5abc", "-3",   "+4.", ".5",    "1e3",     "1e",
                           "abc", "\t 7",      "0x1A", "-",   "1.2.3", "   -0.0", "99999999999999999999"};
    for (const char* t : texts) {
        double expected = std::atof(t);
        double got = CAtof(t);
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got)) << t;
        else
            EXPECT_EQ(got, expected) << t;
    }
    const char* ints[] = {"", "12abc", "  -7x", "+3", "abc", "2147483647", "0012"};
    for (const char* t : ints)
        EXPECT_EQ(CAtoi(t), std::atoi(t)) << t;
}

TEST(NumberReading, SaturatesInsteadOfOverflowing) {
    EXPECT_EQ(CAtoi("99999999999999999999999"), 2147483647);
    EXPECT_EQ(CAtoi("-99999999999999999999999"), -2147483647 - 1);
}

TEST(NumberReading, StopsAtTheEndOfAView) {
    std::string text = "12345";
    EXPECT_EQ(CAtof(std::string_view(text).substr(0, 2)), 12.0);
    EXPECT_EQ(CAtoi(std::string_view(text).substr(0, 3)), 123);
}

std::string CFormat(const char* fmt, double v) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

TEST(SafeFormat, MatchesPrintfForValidConversions) {
    const char* formats[] = {"%g",       "%0.2lf",    "%0.0lf", "%.3f", "%10.1f",
                             "%-8.2lf|", "x=%g unit", "%e",     "%G",   "%+.1f"};
    const double values[] = {0.0, 1.5, -2.25, 1234567.0, 0.0001234, 25.4 / 2};
    for (const char* f : formats)
        for (double v : values)
            EXPECT_EQ(cs::FormatDouble(f, v), CFormat(f, v)) << f << " " << v;
    EXPECT_EQ(cs::FormatInteger("%d", -42), "-42");
    EXPECT_EQ(cs::FormatInteger("%5d|", 7), "    7|");
    EXPECT_EQ(cs::FormatInteger("%ld kW", 12), "12 kW");
    EXPECT_EQ(cs::FormatText("%s*25.4", "2"), "2*25.4");
    EXPECT_EQ(cs::FormatText("(%s-32)/1.8", "50"), "(50-32)/1.8");
}

TEST(SafeFormat, TreatsEverythingElseLiterally) {
    struct Case {
        const char* format;
        std::string expected;
    };
    // Formats a hostile data file could hold: none may read a missing argument.
    const Case doubles[] = {
        {"%s", "%s"},         {"%n", "%n"},     {"%d", "%d"}, {"%g %g", "2 %g"},
        {"100%%", "100%"},    {"%*d", "%*d"},   {"%", "%"},   {"abc%", "abc%"},
        {"%.999f", "%.999f"}, {"%lld", "%lld"}, {"%p", "%p"}, {"%%g", "%g"},
    };
    for (const auto& c : doubles)
        EXPECT_EQ(cs::FormatDouble(c.format, 2.0), c.expected) << c.format;
    EXPECT_EQ(cs::FormatInteger("%s and %d", 3), "%s and 3");
    EXPECT_EQ(cs::FormatInteger("%f", 3), "%f");
    EXPECT_EQ(cs::FormatText("%s+%s", "1"), "1+%s");
    EXPECT_EQ(cs::FormatText("%d%s", "1"), "%d1");
}

TEST(SafeFormat, Decimals) {
    EXPECT_EQ(cs::FormatDecimals(3.14159, 2), "3.14");
    EXPECT_EQ(cs::FormatDecimals(2.5, 0), "2");
    EXPECT_EQ(cs::FormatDecimals(1.0, -3), "1");
}

// Text leaving the program for a spreadsheet or a terminal cannot act there: a CSV cell a spreadsheet
// would run as a formula is quoted, numbers stay numbers; a message shows control characters escaped.
TEST(OutgoingText, CsvFormulaCellsAndMessageControls) {
    const std::pair<const char*, const char*> cells[] = {
        {"=1+1", "'=1+1"},
        {"=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"},
        {"+cmd", "'+cmd"},
        {"-cmd|' /C calc'!A0", "'-cmd|' /C calc'!A0"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"-5", "-5"},
        {"+1.5e3", "+1.5e3"},
        {"-0.25", "-0.25"},
        {"-", "-"},
        {"Air flow( CFM )", "Air flow( CFM )"},
        {"", ""},
        {"12", "12"},
    };
    for (const auto& [in, out] : cells)
        EXPECT_EQ(cs::CsvTextCell(in), out) << in;

    const std::pair<std::string, const char*> messages[] = {
        {"plain text", "plain text"},
        {"a\nb\tc\r", "a\\nb\\tc\\r"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {"del\x7f", "del\\x7f"},
        {"caf\xc3\xa9", "caf\xc3\xa9"}, // UTF-8 passes
    };
    for (const auto& [in, out] : messages)
        EXPECT_EQ(cs::EscapeControls(in), out) << in;
}

// A decimal comma reads as a decimal point wherever it can only be one.
TEST(OutgoingText, DecimalComma) {
    const std::pair<const char*, const char*> cases[] = {
        {"48,6", "48.6"},   {"-0,5", "-0.5"}, {",5", ".5"}, {"5,", "5."},       {"1,2,3", "1,2,3"},
        {"1.5,2", "1.5,2"}, {"a,b", "a,b"},   {",", ","},   {"48 ,6", "48 ,6"}, {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(cs::DecimalCommaAsPoint(in), out) << in;
}

} // namespace

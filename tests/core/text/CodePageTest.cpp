#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CodePageCase {
    const char* codePage;
    std::string bytes; // in the code page
    std::string utf8;
};

TEST(CodePage, ConvertsBothWays) {
    const CodePageCase cases[] = {
        {"Windows-1252", "", ""},
        {"Windows-1252", "Air flow 3000", "Air flow 3000"},
        {"Windows-1252",
         "52.2 \xB0"
         "F",
         "52.2 \u00B0F"},
        {"Windows-1252", "Berippte L\xE4nge", "Berippte L\u00E4nge"},
        {"Windows-1252", "m\xB3/h", "m\u00B3/h"},
        {"Windows-1252", "\x80 \x96 \x85 \x99", "\u20AC \u2013 \u2026 \u2122"},
        {"cp1252", "\xDF\xFC\xD6", "\u00DF\u00FC\u00D6"},
        {"ISO-8859-2",
         "\xB3\xF3"
         "d\xBF",
         "\u0142\u00F3d\u017C"},
        {"CP1251", "\xCC\xE8\xF0", "\u041C\u0438\u0440"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.codePage) + " " + c.utf8);
        EXPECT_EQ(cs::CodePageToUtf8(c.bytes, c.codePage), c.utf8);
        EXPECT_EQ(cs::Utf8ToCodePage(c.utf8, c.codePage), c.bytes);
        EXPECT_TRUE(cs::IsValidUtf8(c.utf8));
    }
}

TEST(CodePage, OddInput) {
    // Undefined Windows-1252 bytes come out as their C1 controls, so nothing is lost.
    EXPECT_EQ(cs::CodePageToUtf8("\x81\x9D"), "\u0081\u009D");
    // Characters the code page cannot hold become "?".
    EXPECT_EQ(cs::Utf8ToCodePage("\u0142 \u4E2D \U0001F600"), "? ? ?");
    EXPECT_EQ(cs::Utf8ToCodePage("\u4E2D", "ISO-8859-2"), "?");
    // Text that is not UTF-8 (an argument typed in the code page) passes unchanged.
    EXPECT_EQ(cs::Utf8ToCodePage("L\xE4nge"), "L\xE4nge");
    // An unknown code page reads as Windows-1252.
    EXPECT_FALSE(cs::IsKnownCodePage("no-such-page"));
    EXPECT_EQ(cs::CodePageToUtf8("\xE4", "no-such-page"), "\u00E4");
    EXPECT_TRUE(cs::IsKnownCodePage("windows_1252"));
}

TEST(CodePage, RecognisesUtf8) {
    const std::pair<std::string, bool> cases[] = {
        {"plain", true},
        {"\xC3\xA4", true},
        {"\xE4", false},
        {"\xC3", false},
        {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
        {"\xF0\x9F\x98\x80", true},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(cs::IsValidUtf8(text), valid) << text;
}

} // namespace

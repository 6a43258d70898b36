#pragma once
// The 8-bit code page of the data archive and the worksheets, and UTF-8 where text leaves the program
// (terminal, reports, CSV files) or comes in from outside (command-line arguments). Windows-1252 is
// built in; other code pages go through the C library's iconv.

#include <string>
#include <string_view>

namespace cs {

inline constexpr const char* kDefaultCodePage = "Windows-1252";
// The settings key that names the archive's code page (the desktop program reads the same key).
inline constexpr const char* kCodePageKey = "CodePage";

// True for "Windows-1252", "CP1252", "windows_1252" and the like.
bool IsWindows1252(std::string_view codePage);
// True when text can be converted from and to the code page.
bool IsKnownCodePage(std::string_view codePage);

// Code-page bytes to UTF-8. An unknown code page is read as Windows-1252. The five bytes Windows-1252
// leaves undefined become the C1 control of the same number.
std::string CodePageToUtf8(std::string_view bytes, std::string_view codePage = kDefaultCodePage);
// UTF-8 to code-page bytes; characters the code page cannot hold become "?". Text that is not valid
// UTF-8 is taken as code-page bytes already and returned unchanged.
std::string Utf8ToCodePage(std::string_view utf8, std::string_view codePage = kDefaultCodePage);

// True when text is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

} // namespace cs
